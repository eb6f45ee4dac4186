/*
 * Shows the customer list from the work table w顧客一覧, filled by ::Read顧客一覧 in the chosen display
 * order, with a tick column for delete and print. The detail panel covers the list while open.
 * setListMode(false) disables the list's buttons, and the function keys check detailOpen() to
 * choose between the list's and the detail's actions. A print panel offers three kinds, each
 * printed or previewed. Deletion and printing act on the ticked rows in the work table, so a
 * pending grid edit is committed before they search it.
 */
#include "customer_screen.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "code_helpers.h"
#include "customer_detail.h"
#include "customer_reports.h"
#include "customers.h"
#include "function_keys.h"
#include "left_box.h"
#include "picture_button.h"
#include "screen_kit.h"
#include "shared_state.h"
#include "tack_form.h"
#include "twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

namespace {

// Presses a button from the screen's key table when it is enabled; the key is taken either way.
bool press(PictureButton* b)
{
    // A key bound to a disabled button is still consumed, so it does nothing further on the
    // screen.
    if (b->isEnabled()) b->click();
    return true;
}

}  // namespace

CustomerScreen::CustomerScreen() : Screen(ScreenName::Kokyaku)
{
    setWindowTitle(QStringLiteral("顧客情報"));
    setSizeTwips(12600, 9300);
    build();
    // Created after the list so it lies above the grid, the print panel after it.
    Frm顧客詳細 = new CustomerDetailPanel(this);
    buildPrintPanel();

    connect(Frm顧客詳細->clearButton(), &PictureButton::clicked, this, [this] {
        // Clearing with the code drops the key, so loadCodeBox() finds the box empty and fetches
        // the next free code.
        Frm顧客詳細->顧客詳細クリア(true);
        // As leaving the empty code box: it gets the next free code.
        Frm顧客詳細->loadCodeBox();
        Frm顧客詳細->focusName();
    });
    connect(Frm顧客詳細->saveButton(), &PictureButton::clicked, this, [this] { save(); });
    connect(Frm顧客詳細->closeButton(), &PictureButton::clicked, this, [this] { closeDetail(); });
    connect(Frm顧客詳細->hintButton(), &PictureButton::clicked, this, [this] { ShowHint(this, QStringLiteral("cmdHint1")); });
}

void CustomerScreen::build()
{
    const QList<PictureButton*> bar = addButtonRow(
        this,
        {{u"cmd読込", u"読込", "search"}, {u"cmd戻る", u"戻る", "back", u"F1"}, {u"cmdメニュー", u"メニュー", "menu", u"F2"},
         {u"cmd顧客参照", u"顧客", "customer", u"F3"}, {u"cmd顧客参照50", u"顧客50", "customer", u"F4"},
         {u"cmd削除", u"行削除", "delete", u"F6"}, {u"cmd印刷", u"印刷", "print", u"F7"}, {u"cmd詳細", u"詳細", "edit", u"F8"},
         {u"cmdクリア", u"クリア", "clear", u"F9"}, {u"cmd全選択", u"全選択", "list", u"F11"},
         {u"cmd全解除", u"全解除", "list", u"F12"}, {u"cmd閉じる", u"閉じる", "close", u"ESC"}},
        120, 120, 960, 840, 975);
    for (PictureButton* b : bar) b->setFont(pGothic(9.75));
    // Must stay in the order of the row's entries: bar[i] is stored through fields[i].
    PictureButton** const fields[] = {&cmd読込, &cmd戻る, &cmdメニュー, &cmd顧客参照, &cmd顧客参照50, &cmd削除,
                                     &cmd印刷, &cmd詳細, &cmdクリア, &cmd全選択, &cmd全解除, &cmd閉じる};
    for (qsizetype i = 0; i < bar.size(); ++i) *fields[i] = bar[i];
    // Placed after the twelve buttons: 120 + 12 × 975 + 60 = 11880 twips.
    PictureButton* hint = addPictureButton(this, QStringLiteral("cmdHint"), QString(), QStringLiteral("hint"), 120 + 12 * 975 + 60, 120, 600, 840);

    addLabel(this, QStringLiteral("表示順"), 120, 1380, 720, 300);
    cmb表示順 = addComboBox(this, QStringLiteral("cmb表示順"), true, 840, 1350, 1800, 360);
    addLabel(this, QStringLiteral("顧客数"), 2880, 1380, 720, 300);
    txt顧客数 = new NumberBox(this);
    txt顧客数->setObjectName(QStringLiteral("txt顧客数"));
    txt顧客数->setReadOnly(true);
    txt顧客数->setFocusPolicy(Qt::NoFocus);
    txt顧客数->setDisplayFormat(QStringLiteral("#,##0"));
    txt顧客数->setGeometry(twRect(3600, 1350, 1080, 360));

    Grid顧客一覧 = new BoundGrid(this);
    Grid顧客一覧->setObjectName(QStringLiteral("Grid顧客一覧"));
    Grid顧客一覧->setWriteSubject(QStringLiteral("顧客一覧"));
    Grid顧客一覧->setGeometry(twRect(120, 1860, 12360, 7320));
    Grid顧客一覧->setClickTogglesTicks(false);  // a double click toggles
    Grid顧客一覧->keyPress = [](const QString&) { return true; };  // typing changes nothing
    // Column 0 is the tick column set up in FormInit(); a double click toggles it on any cell of
    // the row.
    connect(Grid顧客一覧, &BoundGrid::cellDoubleClicked, this, [this](int row, int) { Grid顧客一覧->toggleTick(row, 0); });
    KeepImeOffOnFocus(Grid顧客一覧);

    lblMsg = new BusyPanel(this);
    lblMsg->setCentredOver(Grid顧客一覧);

    connect(cmd読込, &PictureButton::clicked, this, [this] { Read顧客一覧(); });
    connect(cmd戻る, &PictureButton::clicked, this, [this] { BackForm(this); });
    connect(cmdメニュー, &PictureButton::clicked, this, [this] { ShowMenu(this); });
    connect(cmd顧客参照, &PictureButton::clicked, this, [this] { lookUp(false); });
    connect(cmd顧客参照50, &PictureButton::clicked, this, [this] { lookUp(true); });
    connect(cmd削除, &PictureButton::clicked, this, [this] { Delete顧客削除(); });
    connect(cmd印刷, &PictureButton::clicked, this, [this] { showPrintChoice(); });
    connect(cmd詳細, &PictureButton::clicked, this, [this] { openDetail(); });
    connect(cmdクリア, &PictureButton::clicked, this, [this] {
        Clear顧客一覧();
        cmb表示順->setFocus();
    });
    connect(cmd全選択, &PictureButton::clicked, this, [this] { OnOff顧客リスト(true); });
    connect(cmd全解除, &PictureButton::clicked, this, [this] { OnOff顧客リスト(false); });
    connect(cmd閉じる, &PictureButton::clicked, this, [this] { CloseForm(this); });
    connect(hint, &PictureButton::clicked, this, [this] { ShowHint(this, QStringLiteral("cmdHint")); });
}

void CustomerScreen::buildPrintPanel()
{
    frm印刷選択 = addPanel(this, QStringLiteral("frm印刷選択"), 3300, 2700, 5400, 3600);
    addLabel(frm印刷選択, QStringLiteral("印刷選択"), 120, 90, 3000, 360)->setFont(pGothic(12, true));
    const QStringList captions = {QStringLiteral("タックシール"), QStringLiteral("顧客リスト"), QStringLiteral("顧客リスト詳細"),
                                  QStringLiteral("タックシールプレビュー"), QStringLiteral("顧客リストプレビュー"),
                                  QStringLiteral("詳細プレビュー")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* r = new QRadioButton(captions[i], frm印刷選択);
        r->setObjectName(QStringLiteral("opt印刷種類1_%1").arg(i));
        // Three per column: option 4 is column 1, row 1, at (2880, 1020). Options 0–2 print and
        // 3–5 preview, as startPrint() reads them.
        r->setGeometry(twRect(360 + (i / 3) * 2520, 600 + (i % 3) * 420, 2500, 360));
        opt印刷種類1 << r;
    }
    auto button = [&](const QString& name, const QString& caption, const QString& picture, int x) {
        PictureButton* b = addPictureButton(frm印刷選択, name, caption, picture, x, 2100, 1320, 900);
        b->setFont(pGothic(9.75));
        return b;
    };
    cmd印刷開始 = button(QStringLiteral("cmd印刷開始"), QStringLiteral("印刷開始"), QStringLiteral("print"), 600);
    cmdオプション = button(QStringLiteral("cmdオプション"), QStringLiteral("オプション"), QStringLiteral("edit"), 2040);
    PictureButton* close = button(QStringLiteral("cmd選択閉じる"), QStringLiteral("閉じる"), QStringLiteral("close"), 3480);
    connect(cmd印刷開始, &PictureButton::clicked, this, [this] { startPrint(); });
    connect(cmdオプション, &PictureButton::clicked, this, [this] { ShowTackForm2601(this, G.gTackStart); });
    connect(close, &PictureButton::clicked, this, [this] {
        frm印刷選択->hide();
        cmb表示順->setFocus();
    });
    frm印刷選択->hide();
}

bool CustomerScreen::detailOpen() const { return Frm顧客詳細->isVisible(); }

void CustomerScreen::FormInit()
{
    // The tick column must stay first: double clicks toggle column 0.
    GridColumn tick = GridColumn::of(QStringLiteral("チェック"), QString(), 360);
    tick.tick = true;
    GridColumn code = GridColumn::of(QStringLiteral("code"), QStringLiteral("code"), 720);
    code.alignment = Qt::AlignRight | Qt::AlignVCenter;
    QList<GridColumn> cols = {tick, code};
    const std::pair<const char16_t*, const char16_t*> texts[] = {{u"名称", u"名　　称"}, {u"ふりがな", u"ふりがな"},
                                                                 {u"郵便番号", u"郵便番号"}, {u"住所1", u"住 所 1"},
                                                                 {u"住所2", u"住 所 2"}, {u"電話番号", u"電話番号"}};
    const int widths[] = {2400, 1680, 1080, 2400, 1740, 1500};
    for (int i = 0; i < 6; ++i) {
        GridColumn c = GridColumn::of(QString::fromUtf16(texts[i].first), QString::fromUtf16(texts[i].second), widths[i]);
        c.readOnly = true;
        cols << c;
    }
    // The grid shows the work table, so refresh() picks up what ::Read顧客一覧 and the tick writes put
    // there.
    Grid顧客一覧->bind(G.gWorkFile, DbKind::Work, QStringLiteral("w顧客一覧"));
    Grid顧客一覧->setColumns(cols);
    cmb表示順->setItems({QStringLiteral("登録順"), QStringLiteral("ふりがな")});
    setListMode(true);
}

void CustomerScreen::onLoad()
{
    FormInit();
    cmb表示順->setText(QStringLiteral("登録順"), false);
    Read顧客一覧();
    // The tack-label start position restarts at 0 each time the screen loads.
    G.gTackStart = 0;
    // The detail panel's choice lists are ready also on an empty table.
    Frm顧客詳細->顧客詳細クリア(true);
    setWindowTitle(screenCaption(QStringLiteral("顧客情報  ")));
}

void CustomerScreen::setListMode(bool on)
{
    // 顧客参照 stays enabled in both modes so a lookup can load a code into the open detail.
    for (PictureButton* b : {cmdクリア, cmd詳細, cmd削除, cmd全解除, cmd全選択, cmd読込}) b->setEnabled(on);
    cmb表示順->setEnabled(on);
    cmd顧客参照->setEnabled(true);
}

void CustomerScreen::Read顧客一覧()
{
    int count = 0;
    {
        BusyScope busy(*lblMsg, QStringLiteral("読み込み中です･････"));
        // The returned count is the number of rows read and fills the count box.
        if (RunRead(QStringLiteral("顧客マスタ"), [&] { count = ::Read顧客一覧(bookOf(G), cmb表示順->text()); })) {
            Grid顧客一覧->refresh();
            txt顧客数->setValue(Currency::fromInt(count));
        } else {
            // Told. No earlier reading's rows stay on show (nor are ticked,
            // deleted or printed), and a count that was not read is blank.
            try {
                // Emptying the work table keeps the failed reading's rows from later deletes or
                // prints.
                Clear顧客一覧Work(bookOf(G));
            } catch (const DbError&) {
                // The reading's failure is told already, and the grid shows
                // no rows whatever the work file still holds.
            }
            Grid顧客一覧->showNoRows();
            txt顧客数->setValue(std::nullopt);
        }
    }
    Grid顧客一覧->setFocus();
}

void CustomerScreen::Clear顧客一覧()
{
    RunWrite(QStringLiteral("顧客一覧"), [] { Clear顧客一覧Work(bookOf(G)); });
    Grid顧客一覧->refresh();
    Frm顧客詳細->hide();
    setListMode(true);
}

void CustomerScreen::OnOff顧客リスト(bool on)
{
    RunWrite(QStringLiteral("顧客一覧"), [on] { ::OnOff顧客リスト(bookOf(G), on); });
    Grid顧客一覧->refresh();
    Grid顧客一覧->setFocus();
}

void CustomerScreen::SetFocusTargetLine顧客リスト(const QString& code)
{
    // The first row whose code text matches becomes current.
    for (int r = 0; r < Grid顧客一覧->rowCount(); ++r) {
        if (Grid顧客一覧->value(r, QStringLiteral("code")).toString() == code) {
            Grid顧客一覧->setRow(r);
            return;
        }
    }
    Grid顧客一覧->setCurrentIndex(QModelIndex());  // past the last row: no current row
}

void CustomerScreen::openDetail()
{
    frm印刷選択->hide();
    Frm顧客詳細->show();
    Frm顧客詳細->raise();
    setListMode(false);
    const int row = Grid顧客一覧->row();
    const QVariant code = row >= 0 ? Grid顧客一覧->value(row, QStringLiteral("code")) : QVariant();
    // The row's code, else the code box's previous text, is loaded as a typed code is when the box is left.
    Frm顧客詳細->dropUnsavedInput();
    // A row without a code value falls back to the code box's own text, which may be empty and so
    // fetch the next free code.
    if (!code.isNull() && code.isValid()) Frm顧客詳細->loadCode(code.toString());
    else Frm顧客詳細->loadCodeBox();
    Frm顧客詳細->focusName();
}

void CustomerScreen::closeDetail()
{
    Frm顧客詳細->hide();
    setListMode(true);
    Grid顧客一覧->setFocus();
}

void CustomerScreen::save()
{
    // The grid's current row is kept by row id and restored after the save; a negative id means
    // there was none.
    const qint64 keep = Grid顧客一覧->currentRowId();
    Frm顧客詳細->Entry顧客詳細();
    if (keep >= 0) Grid顧客一覧->restoreBookmark(keep);
}

void CustomerScreen::Delete顧客削除()
{
    if (Grid顧客一覧->row() < 0) return;
    // The pending edit is written first, so a tick just made is in the work table when it is
    // searched.
    Grid顧客一覧->commitPendingEdit();
    Grid顧客一覧->setRow(0);
    bool ticked = false;
    if (!RunRead(QStringLiteral("顧客一覧"), [&] {
            Db work = Db::open(G.gWorkFile, DbKind::Work);
            // A result of 1 means a ticked row was found.
            ticked = SeekTrueRow(work, QStringLiteral("w顧客一覧"), QStringLiteral("チェック")) == 1;
        }))
        return;
    if (!ticked) {
        cmb表示順->setFocus();
        return;
    }
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票確認2"), QStringLiteral("指定された顧客"))) return;
    CustomerDeletion result;
    if (!RunWrite(QStringLiteral("顧客情報"), [&] { result = DeleteTickedCustomers(bookOf(G)); })) return;
    // Each customer refused because 売上一覧 uses it is named in its own message; the others are
    // deleted.
    for (const QString& name : result.refused)
        ShowMsg(QStringLiteral("削除"), QStringLiteral("削除不可能"), name + QStringLiteral("は売上一覧で登録済みなので"));
    // The list is read again so deleted customers leave the grid and the count.
    Read顧客一覧();
}

void CustomerScreen::lookUp(bool byKana)
{
    const std::optional<CustomerCode> pick = byKana ? PickCustomerByKana() : PickCustomer();
    // The screen's code box takes codes up to 最大コード: a longer one is told and not taken.
    const std::optional<CustomerCode> picked = pick ? DocumentCustomerCode(*pick) : std::nullopt;
    if (!picked) return;
    const QString code = QString::number(*picked);
    SetFocusTargetLine顧客リスト(code);
    if (detailOpen()) {
        // Loaded here: the focus moves made while the dialog closed left no box.
        Frm顧客詳細->loadCode(code);
        Frm顧客詳細->focusName();
    } else {
        Grid顧客一覧->setFocus();
    }
}

void CustomerScreen::showPrintChoice()
{
    Frm顧客詳細->hide();
    setListMode(true);
    frm印刷選択->show();
    frm印刷選択->raise();
    // The panel always opens on タックシール with both buttons enabled.
    opt印刷種類1[0]->setChecked(true);
    cmdオプション->setEnabled(true);
    cmd印刷開始->setEnabled(true);
}

void CustomerScreen::startPrint()
{
    bool ticked = false;
    if (!RunRead(QStringLiteral("顧客一覧"), [&] {
            Db work = Db::open(G.gWorkFile, DbKind::Work);
            std::int64_t rowid = -1;
            ticked = SeekTrueRow(work, QStringLiteral("w顧客一覧"), QStringLiteral("チェック"), &rowid) == 1;
            // The grid moves to the first ticked row before printing.
            if (ticked) Grid顧客一覧->restoreBookmark(rowid);
        }))
        return;
    if (!ticked) {
        ShowMsg(QStringLiteral("行指定"), QStringLiteral("指定なし"), QString());
        return;
    }
    int option = 0;
    for (int i = 0; i < opt印刷種類1.size(); ++i)
        if (opt印刷種類1[i]->isChecked()) option = i;
    const bool preview = option >= 3;
    // For example, 詳細プレビュー is option 5: 5 ≥ 3 gives a preview, and 5 % 3 = 2 gives the detail
    // print.
    switch (option % 3) {
    case 0: ExecTackPrn(bookOf(G), G.gTackStart, preview, this); break;
    case 1: Prn顧客一覧(G, bookOf(G), preview, this); break;
    default: Prn顧客詳細(G, bookOf(G), preview, this); break;
    }
    frm印刷選択->hide();
}

bool CustomerScreen::previewKey(QKeyEvent* e)
{
    // The keys click the buttons as they are (the detail's boxes check their
    // own input). With the detail open the keys of the list do nothing;
    // 登録 and クリア are the detail's.
    auto click = [](PictureButton* b) { return [b] { return press(b); }; };
    // With the detail open, such keys are consumed without pressing anything.
    auto listOnly = [this](PictureButton* b) { return [this, b] { return detailOpen() || press(b); }; };
    const FunctionKeys keys(this, {
        {Qt::Key_F1, click(cmd戻る)}, {Qt::Key_F2, click(cmdメニュー)}, {Qt::Key_F3, click(cmd顧客参照)},
        {Qt::Key_F4, click(cmd顧客参照50)},
        {Qt::Key_F5, [this] {
             // F5 saves only when the detail is open; otherwise it moves focus to the list.
             if (detailOpen()) return press(Frm顧客詳細->saveButton());
             Grid顧客一覧->setFocus();
             return true;
         }},
        {Qt::Key_F6, listOnly(cmd削除)}, {Qt::Key_F7, click(cmd印刷)}, {Qt::Key_F8, listOnly(cmd詳細)},
        {Qt::Key_F9, [this] { return press(detailOpen() ? Frm顧客詳細->clearButton() : cmdクリア); }},
        {Qt::Key_F11, listOnly(cmd全選択)}, {Qt::Key_F12, listOnly(cmd全解除)},
    });
    if (const auto taken = keys.press(e)) return *taken;
    const bool open = detailOpen();
    switch (e->key()) {
    // Escape closes the topmost layer: the print panel first, then the detail, and only then the
    // screen.
    case Qt::Key_Escape:
        if (frm印刷選択->isVisible()) {
            frm印刷選択->hide();
            cmb表示順->setFocus();
        } else if (open) {
            closeDetail();
        } else {
            ScreenRegistry::unload(this);
        }
        return true;
    default: break;
    }
    // Other keys go on to their widgets.
    return false;
}
