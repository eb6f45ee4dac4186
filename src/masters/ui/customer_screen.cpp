#include "customer_screen.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "button_row.h"
#include "code_helpers.h"
#include "customer.h"
#include "focus_chain.h"
#include "inputs.h"
#include "messages.h"
#include "navigation.h"
#include "picture_button.h"
#include "shared_state.h"
#include "twips.h"
#include "write_guard.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

namespace {

CustomerScreen::Services g_services;

QFrame* raisedPanel(QWidget* parent, const QString& name, const QRect& r)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    f->setAutoFillBackground(true);
    f->setGeometry(r);
    return f;
}

QLabel* label(QWidget* parent, const QString& text, const QRect& r)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    return l;
}

const QStringList kTaxKinds = {QStringLiteral("外税"), QStringLiteral("内税"), QStringLiteral("非課税")};
const QStringList kRoundings = {QStringLiteral("切り捨て"), QStringLiteral("四捨五入"), QStringLiteral("切り上げ")};
const QStringList kTaxPlaces = {QStringLiteral("伝票"), QStringLiteral("請求書")};
const QStringList kPayMonths = {QStringLiteral("当月"), QStringLiteral("翌月"), QStringLiteral("翌々月"), QStringLiteral("３カ月"),
                                QStringLiteral("６カ月")};

}  // namespace

void CustomerScreen::setServices(Services s) { g_services = std::move(s); }

CustomerScreen::CustomerScreen() : Screen(QStringLiteral("Kokyaku"))
{
    setWindowTitle(QStringLiteral("顧客情報"));
    setSizeTwips(12600, 9300);
    build();
    buildDetail();
    buildPrintPanel();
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
    const int x = 120 + 12 * 975;
    auto* hint = new PictureButton(QString(), QStringLiteral("hint"), this);
    hint->setObjectName(QStringLiteral("cmdHint"));
    hint->setGeometry(twRect(x + 60, 120, 600, 840));

    label(this, QStringLiteral("表示順"), twRect(120, 1380, 720, 300));
    cmb表示順 = new ComboBox(true, this);
    cmb表示順->setObjectName(QStringLiteral("cmb表示順"));
    cmb表示順->setGeometry(twRect(840, 1350, 1800, 360));
    label(this, QStringLiteral("顧客数"), twRect(2880, 1380, 720, 300));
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
    connect(Grid顧客一覧, &BoundGrid::cellDoubleClicked, this, [this](int row, int) { Grid顧客一覧->toggleTick(row, 0); });
    Grid顧客一覧->installEventFilter(this);

    lblMsg = new BusyPanel(this);
    lblMsg->setCentredOver(Grid顧客一覧);

    connect(button(QStringLiteral("cmd読込")), &PictureButton::clicked, this, [this] { Read顧客一覧(); });
    connect(button(QStringLiteral("cmd戻る")), &PictureButton::clicked, this, [this] { BackForm(this); });
    connect(button(QStringLiteral("cmdメニュー")), &PictureButton::clicked, this, [this] { ShowMenu(this); });
    connect(button(QStringLiteral("cmd顧客参照")), &PictureButton::clicked, this, [this] { lookUp(false); });
    connect(button(QStringLiteral("cmd顧客参照50")), &PictureButton::clicked, this, [this] { lookUp(true); });
    connect(button(QStringLiteral("cmd削除")), &PictureButton::clicked, this, [this] { Delete顧客削除(); });
    connect(button(QStringLiteral("cmd印刷")), &PictureButton::clicked, this, [this] { showPrintChoice(); });
    connect(button(QStringLiteral("cmd詳細")), &PictureButton::clicked, this, [this] { openDetail(); });
    connect(button(QStringLiteral("cmdクリア")), &PictureButton::clicked, this, [this] {
        Clear顧客一覧();
        cmb表示順->setFocus();
    });
    connect(button(QStringLiteral("cmd全選択")), &PictureButton::clicked, this, [this] { OnOff顧客リスト(true); });
    connect(button(QStringLiteral("cmd全解除")), &PictureButton::clicked, this, [this] { OnOff顧客リスト(false); });
    connect(button(QStringLiteral("cmd閉じる")), &PictureButton::clicked, this, [this] { CloseForm(this); });
    connect(hint, &PictureButton::clicked, this, [this] { ShowHint(this, QStringLiteral("cmdHint")); });
}

void CustomerScreen::buildDetail()
{
    Frm顧客詳細 = raisedPanel(this, QStringLiteral("Frm顧客詳細"), twRect(1500, 1860, 9600, 6300));
    auto* title = label(Frm顧客詳細, QStringLiteral("顧客詳細"), twRect(120, 90, 3000, 360));
    title->setFont(pGothic(12, true));

    auto text = [&](const QString& name, CharClass cls, int max, int x, int y, int w) {
        auto* t = new TextBox(cls, max, Frm顧客詳細);
        t->setObjectName(name);
        t->setGeometry(twRect(x, y, w, 360));
        return t;
    };
    auto choice = [&](const QString& name, bool listOnly, int x, int y, int w) {
        auto* c = new ComboBox(listOnly, Frm顧客詳細);
        c->setObjectName(name);
        c->setGeometry(twRect(x, y, w, 360));
        c->setSideArrowNavigation(listOnly);
        return c;
    };
    const int lx = 240, vx = 1560;
    int y = 600;
    label(Frm顧客詳細, QStringLiteral("コード"), twRect(lx, y, 1200, 330));
    auto* code = text(QStringLiteral("txt顧客コード"), CharClass::Digits, 10, vx, y, 1500);
    y += 450;
    label(Frm顧客詳細, QStringLiteral("顧客名"), twRect(lx, y, 1200, 330));
    auto* name = text(QStringLiteral("txt顧客名"), CharClass::Any, 40, vx, y, 5400);
    auto* honor = choice(QStringLiteral("cmb敬称"), false, vx + 5520, y, 1500);
    honor->setEnterTakesFirstItem(true);
    y += 450;
    label(Frm顧客詳細, QStringLiteral("ふりがな"), twRect(lx, y, 1200, 330));
    auto* kana = text(QStringLiteral("txtふりがな"), CharClass::Any, 30, vx, y, 4200);
    y += 450;
    label(Frm顧客詳細, QStringLiteral("クイック読込"), twRect(lx, y, 1300, 330));
    auto* qc = choice(QStringLiteral("cmbQC"), true, vx, y, 1500);
    qc->setItems({QStringLiteral("する"), QStringLiteral("しない")});
    y += 450;
    label(Frm顧客詳細, QStringLiteral("電話番号"), twRect(lx, y, 1200, 330));
    auto* tel = text(QStringLiteral("txt電話番号"), CharClass::Any, 14, vx, y, 2400);
    y += 450;
    label(Frm顧客詳細, QStringLiteral("郵便番号"), twRect(lx, y, 1200, 330));
    auto* zip = text(QStringLiteral("txt郵便番号"), CharClass::Digits, 14, vx, y, 1500);
    auto* postalButton = new PictureButton(QStringLiteral("郵便"), QStringLiteral("postal"), Frm顧客詳細);
    postalButton->setObjectName(QStringLiteral("cmd郵便番号"));
    postalButton->setFont(pGothic(9));
    postalButton->setGeometry(twRect(vx + 1620, y - 180, 960, 780));
    y += 690;
    label(Frm顧客詳細, QStringLiteral("住所１"), twRect(lx, y, 1200, 330));
    auto* addr1 = text(QStringLiteral("txt住所1"), CharClass::Any, 40, vx, y, 6600);
    y += 450;
    label(Frm顧客詳細, QStringLiteral("住所２"), twRect(lx, y, 1200, 330));
    auto* addr2 = text(QStringLiteral("txt住所2"), CharClass::Any, 40, vx, y, 6600);
    y += 450;
    label(Frm顧客詳細, QStringLiteral("税処理"), twRect(lx, y, 1200, 330));
    auto* taxKind = choice(QStringLiteral("cmb税区分"), true, vx, y, 1300);
    auto* rounding = choice(QStringLiteral("cmb税端数"), true, vx + 1380, y, 1500);
    auto* taxPlace = choice(QStringLiteral("cmb税処理"), true, vx + 2960, y, 1300);
    y += 450;
    label(Frm顧客詳細, QStringLiteral("締日"), twRect(lx, y, 1200, 330));
    auto* closing = text(QStringLiteral("txt締日"), CharClass::Digits, 0, vx, y, 720);
    closing->setSideArrowNavigation(true);
    label(Frm顧客詳細, QStringLiteral("支払月"), twRect(vx + 960, y, 900, 330));
    auto* payMonth = choice(QStringLiteral("cmb支払月"), true, vx + 1860, y, 1300);
    // The payment day is kept with the customer but its box is never shown.
    auto* payDay = text(QStringLiteral("txt支払日"), CharClass::Digits, 0, vx + 3300, y, 600);
    payDay->hide();

    const int by = 5100;
    const std::tuple<const char16_t*, const char16_t*, const char*, const char16_t*> buttons[] = {
        {u"cmd顧客詳細クリア", u"クリア", "clear", u""}, {u"cmd登録", u"登録", "save", u"F5"}, {u"Command2", u"閉じる", "close", u"ESC"}};
    int bx = 5400;
    for (const auto& [n, cap, pic, key] : buttons) {
        auto* b = new PictureButton(QString::fromUtf16(cap), QString::fromLatin1(pic), Frm顧客詳細);
        b->setObjectName(QString::fromUtf16(n));
        b->setFont(pGothic(9.75));
        b->setGeometry(twRect(bx, by, 960, 840));
        auto* k = label(Frm顧客詳細, QString::fromUtf16(key), twRect(bx, by + 870, 960, 240));
        k->setAlignment(Qt::AlignCenter);
        bx += 975;
    }
    auto* hint1 = new PictureButton(QString(), QStringLiteral("hint"), Frm顧客詳細);
    hint1->setObjectName(QStringLiteral("cmdHint1"));
    hint1->setGeometry(twRect(bx + 60, by, 540, 840));

    detailOrder_ = {code, name, honor, kana, qc, tel, zip, addr1, addr2, taxKind, rounding, taxPlace, closing, payMonth};
    for (int i = 1; i < detailOrder_.size(); ++i) setTabOrder(detailOrder_[i - 1], detailOrder_[i]);
    setTabOrder(detailOrder_.last(), code);
    for (QWidget* w : {static_cast<QWidget*>(code), static_cast<QWidget*>(honor), static_cast<QWidget*>(zip)})
        w->installEventFilter(this);
    if (honor->lineEdit()) honor->lineEdit()->installEventFilter(this);

    connect(postalButton, &PictureButton::clicked, this, [this] { postal(); });
    connect(button(QStringLiteral("cmd顧客詳細クリア")), &PictureButton::clicked, this, [this] {
        顧客詳細クリア(true);
        box(QStringLiteral("txt顧客コード"))->setFocus();
        box(QStringLiteral("txt顧客名"))->setFocus();
    });
    connect(button(QStringLiteral("cmd登録")), &PictureButton::clicked, this, [this] {
        const qint64 keep = Grid顧客一覧->currentRowId();
        Entry顧客詳細();
        if (keep >= 0) Grid顧客一覧->restoreBookmark(keep);
    });
    connect(button(QStringLiteral("Command2")), &PictureButton::clicked, this, [this] { closeDetail(); });
    connect(hint1, &PictureButton::clicked, this, [this] { ShowHint(this, QStringLiteral("cmdHint1")); });
    Frm顧客詳細->hide();
}

void CustomerScreen::buildPrintPanel()
{
    frm印刷選択 = raisedPanel(this, QStringLiteral("frm印刷選択"), twRect(3300, 2700, 5400, 3600));
    auto* title = label(frm印刷選択, QStringLiteral("印刷選択"), twRect(120, 90, 3000, 360));
    title->setFont(pGothic(12, true));
    const QStringList captions = {QStringLiteral("タックシール"), QStringLiteral("顧客リスト"), QStringLiteral("顧客リスト詳細"),
                                  QStringLiteral("タックシールプレビュー"), QStringLiteral("顧客リストプレビュー"),
                                  QStringLiteral("詳細プレビュー")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* r = new QRadioButton(captions[i], frm印刷選択);
        r->setObjectName(QStringLiteral("opt印刷種類1_%1").arg(i));
        r->setGeometry(twRect(360 + (i / 3) * 2520, 600 + (i % 3) * 420, 2500, 360));
        opt印刷種類1 << r;
    }
    const std::tuple<const char16_t*, const char16_t*, const char*> buttons[] = {
        {u"cmd印刷開始", u"印刷開始", "print"}, {u"cmdオプション", u"オプション", "edit"}, {u"cmd選択閉じる", u"閉じる", "close"}};
    int bx = 600;
    for (const auto& [n, cap, pic] : buttons) {
        auto* b = new PictureButton(QString::fromUtf16(cap), QString::fromLatin1(pic), frm印刷選択);
        b->setObjectName(QString::fromUtf16(n));
        b->setFont(pGothic(9.75));
        b->setGeometry(twRect(bx, 2100, 1320, 900));
        bx += 1440;
    }
    connect(button(QStringLiteral("cmd印刷開始")), &PictureButton::clicked, this, [this] { startPrint(); });
    connect(button(QStringLiteral("cmdオプション")), &PictureButton::clicked, this, [this] {
        if (g_services.showLabelPositions) g_services.showLabelPositions(this);
    });
    connect(button(QStringLiteral("cmd選択閉じる")), &PictureButton::clicked, this, [this] {
        frm印刷選択->hide();
        cmb表示順->setFocus();
    });
    frm印刷選択->hide();
}

PictureButton* CustomerScreen::button(const QString& name) const { return findChild<PictureButton*>(name); }
TextBox* CustomerScreen::box(const QString& name) const { return findChild<TextBox*>(name); }
ComboBox* CustomerScreen::combo(const QString& name) const { return findChild<ComboBox*>(name); }
bool CustomerScreen::detailOpen() const { return Frm顧客詳細->isVisible(); }

void CustomerScreen::FormInit()
{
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
    G.gTackStart = 0;
    // The detail panel's choice lists are ready also on an empty table.
    顧客詳細クリア(true);
    setWindowTitle(screenCaption(QStringLiteral("顧客情報  ")));
}

void CustomerScreen::setListMode(bool on)
{
    for (const char16_t* n : {u"cmdクリア", u"cmd詳細", u"cmd削除", u"cmd全解除", u"cmd全選択", u"cmd読込"})
        button(QString::fromUtf16(n))->setEnabled(on);
    cmb表示順->setEnabled(on);
    button(QStringLiteral("cmd顧客参照"))->setEnabled(true);
}

void CustomerScreen::Read顧客一覧()
{
    BusyScope busy(*lblMsg, QStringLiteral("読み込み中です･････"));
    int count = 0;
    try {
        count = ::Read顧客一覧(cmb表示順->text());
    } catch (const DbError&) {
        count = 0;
    }
    Grid顧客一覧->refresh();
    txt顧客数->setValue(Currency::fromInt(count));
    Grid顧客一覧->setFocus();
}

void CustomerScreen::Clear顧客一覧()
{
    RunWrite(QStringLiteral("顧客一覧"), [] { Clear顧客一覧Work(); });
    Grid顧客一覧->refresh();
    Frm顧客詳細->hide();
    setListMode(true);
}

void CustomerScreen::OnOff顧客リスト(bool on)
{
    RunWrite(QStringLiteral("顧客一覧"), [on] { ::OnOff顧客リスト(on); });
    Grid顧客一覧->refresh();
    Grid顧客一覧->setFocus();
}

void CustomerScreen::SetFocusTargetLine顧客リスト(const QString& code)
{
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
    const int row = Grid顧客一覧->row();
    if (row >= 0) {
        const QVariant code = Grid顧客一覧->value(row, QStringLiteral("code"));
        if (!code.isNull()) box(QStringLiteral("txt顧客コード"))->setText(code.toString());
    }
    setListMode(false);
    box(QStringLiteral("txt顧客コード"))->setFocus();
    box(QStringLiteral("txt顧客名"))->setFocus();  // leaving the code box loads the customer
}

void CustomerScreen::closeDetail()
{
    Frm顧客詳細->hide();
    setListMode(true);
    Grid顧客一覧->setFocus();
}

void CustomerScreen::codeBoxLeft()
{
    TextBox* code = box(QStringLiteral("txt顧客コード"));
    if (!code->text().isEmpty()) {
        Read顧客詳細();
        return;
    }
    try {
        code->setText(QString::number(GetNew顧客コード()));
    } catch (const DbError&) {
    }
}

void CustomerScreen::Read顧客詳細()
{
    TextBox* codeBox = box(QStringLiteral("txt顧客コード"));
    const QString text = codeBox->text();
    if (text.isEmpty()) return;
    顧客詳細クリア(false);
    bool ok = false;
    const qlonglong code = text.toLongLong(&ok);
    if (!ok || code < 1 || code > 2147483647) {
        // Only whole numbers from 1 are codes.
        ShowMsg入力(QStringLiteral("範囲外"), QStringLiteral("コード"));
        codeBox->clear();
        codeBox->setFocus();
        return;
    }
    std::optional<CustomerRecord> c;
    try {
        c = ReadCustomer(static_cast<std::int32_t>(code));
    } catch (const DbError&) {
    }
    if (!c) return;  // a new customer under the typed code
    codeBox->setText(QString::number(c->code));
    box(QStringLiteral("txt顧客名"))->setText(c->名称);
    box(QStringLiteral("txt住所1"))->setText(c->住所1);
    box(QStringLiteral("txt住所2"))->setText(c->住所2);
    combo(QStringLiteral("cmb敬称"))->setText(c->敬称, false);
    box(QStringLiteral("txtふりがな"))->setText(c->ふりがな);
    if (!c->税区分.isNull()) combo(QStringLiteral("cmb税区分"))->setText(c->税区分, false);
    if (!c->税端数.isNull()) combo(QStringLiteral("cmb税端数"))->setText(c->税端数, false);
    if (!c->税処理.isNull()) combo(QStringLiteral("cmb税処理"))->setText(c->税処理, false);
    if (c->締日) box(QStringLiteral("txt締日"))->setText(QString::number(*c->締日));
    box(QStringLiteral("txt電話番号"))->setText(c->電話番号);
    box(QStringLiteral("txt郵便番号"))->setText(c->郵便番号);
    if (c->支払日) box(QStringLiteral("txt支払日"))->setText(QString::number(*c->支払日));
    if (!c->支払月.isNull()) combo(QStringLiteral("cmb支払月"))->setText(c->支払月, false);
    if (!c->クイック読込.isNull()) combo(QStringLiteral("cmbQC"))->setText(c->クイック読込, false);
}

void CustomerScreen::顧客詳細クリア(bool clearCode)
{
    if (clearCode) box(QStringLiteral("txt顧客コード"))->clear();
    for (const char16_t* n : {u"txtふりがな", u"txt顧客名", u"txt電話番号", u"txt郵便番号", u"txt住所1", u"txt住所2"})
        box(QString::fromUtf16(n))->clear();
    combo(QStringLiteral("cmb敬称"))->setText(QString(), false);
    combo(QStringLiteral("cmbQC"))->setText(G.g自社クイック読込, false);
    combo(QStringLiteral("cmb税区分"))->setItems(kTaxKinds);
    combo(QStringLiteral("cmb税区分"))->setText(QStringLiteral("外税"), false);
    combo(QStringLiteral("cmb税端数"))->setItems(kRoundings);
    combo(QStringLiteral("cmb税端数"))->setText(QStringLiteral("切り捨て"), false);
    combo(QStringLiteral("cmb税処理"))->setItems(kTaxPlaces);
    combo(QStringLiteral("cmb税処理"))->setText(QStringLiteral("伝票"), false);
    box(QStringLiteral("txt締日"))->clear();
    box(QStringLiteral("txt支払日"))->clear();
    combo(QStringLiteral("cmb支払月"))->setItems(kPayMonths);
    combo(QStringLiteral("cmb支払月"))->setText(QString(), false);
    SetComb顧客();
}

void CustomerScreen::SetComb顧客()
{
    QStringList names;
    try {
        Db data = Db::open(G.gDataFile, DbKind::Data);
        QSqlQuery q = data.exec(QStringLiteral(R"(SELECT "sname" FROM "コードマスタ" WHERE "kcode" = ? AND "sname" IS NOT NULL ORDER BY "code")"),
                                {QStringLiteral("敬称")});
        while (q.next()) names << q.value(0).toString();
    } catch (const DbError&) {
    }
    combo(QStringLiteral("cmb敬称"))->setItems(names);
}

void CustomerScreen::honorificLeft()
{
    ComboBox* honor = combo(QStringLiteral("cmb敬称"));
    BoxTextControl control(honor);
    if (!ChkInputLen(control, 40)) return;
    const QString t = honor->text();
    if (t.isEmpty() || !G.g自社敬称登録) return;
    RunWrite(QStringLiteral("敬称"), [&] {
        if (AutoEntryコードマスタ(QStringLiteral("敬称"), t).value_or(false)) {
            SetComb顧客();
            honor->setText(t, false);
        }
    });
}

void CustomerScreen::postalBoxLeft()
{
    const QString zip = box(QStringLiteral("txt郵便番号"))->text();
    TextBox* addr1 = box(QStringLiteral("txt住所1"));
    if (zip.isEmpty() || !addr1->text().isEmpty()) return;
    addr1->setText(Seek住所with郵便番号(zip).value_or(QString()));
}

void CustomerScreen::Entry顧客詳細()
{
    TextBox* codeBox = box(QStringLiteral("txt顧客コード"));
    if (codeBox->text().isEmpty()) return;
    bool ok = false;
    const qlonglong code = codeBox->text().toLongLong(&ok);
    if (!ok || code < 1 || code > 2147483647) {
        ShowMsg入力(QStringLiteral("範囲外"), QStringLiteral("コード"));
        codeBox->setFocus();
        return;
    }
    if (!ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), box(QStringLiteral("txt顧客名"))->text())) return;
    CustomerRecord c;
    c.code = static_cast<std::int32_t>(code);
    c.名称 = box(QStringLiteral("txt顧客名"))->text();
    c.住所1 = box(QStringLiteral("txt住所1"))->text();
    c.住所2 = box(QStringLiteral("txt住所2"))->text();
    c.敬称 = combo(QStringLiteral("cmb敬称"))->text();
    c.電話番号 = box(QStringLiteral("txt電話番号"))->text();
    c.郵便番号 = box(QStringLiteral("txt郵便番号"))->text();
    c.ふりがな = box(QStringLiteral("txtふりがな"))->text();
    c.税区分 = combo(QStringLiteral("cmb税区分"))->text();
    c.税端数 = combo(QStringLiteral("cmb税端数"))->text();
    c.税処理 = combo(QStringLiteral("cmb税処理"))->text();
    c.クイック読込 = combo(QStringLiteral("cmbQC"))->text();
    // A closing or payment day the 16-bit field cannot hold is left empty.
    auto day = [](const QString& t) -> std::optional<int> {
        bool okDay = false;
        const int v = t.toInt(&okDay);
        return okDay && v >= -32768 && v <= 32767 ? std::optional<int>(v) : std::nullopt;
    };
    c.締日 = day(box(QStringLiteral("txt締日"))->text());
    c.支払日 = day(box(QStringLiteral("txt支払日"))->text());
    c.支払月 = combo(QStringLiteral("cmb支払月"))->text();
    if (!RunWrite(QStringLiteral("顧客情報"), [&] { SaveCustomer(c); })) return;
    顧客詳細クリア(true);
    codeBox->setFocus();
}

void CustomerScreen::Delete顧客削除()
{
    if (Grid顧客一覧->row() < 0) return;
    Grid顧客一覧->commitPendingEdit();
    Grid顧客一覧->setRow(0);
    bool ticked = false;
    try {
        Db work = Db::open(G.gWorkFile, DbKind::Work);
        ticked = SeekTrueRow(work, QStringLiteral("w顧客一覧"), QStringLiteral("チェック")) == 1;
    } catch (const DbError&) {
    }
    if (!ticked) {
        cmb表示順->setFocus();
        return;
    }
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票確認2"), QStringLiteral("指定された顧客"))) return;
    CustomerDeletion result;
    if (!RunWrite(QStringLiteral("顧客情報"), [&] { result = DeleteTickedCustomers(); })) return;
    for (const QString& name : result.refused)
        ShowMsg(QStringLiteral("削除"), QStringLiteral("削除不可能"), name + QStringLiteral("は売上一覧で登録済みなので"));
    Read顧客一覧();
}

void CustomerScreen::lookUp(bool byKana)
{
    const auto& pick = byKana ? g_services.pickCustomerByKana : g_services.pickCustomer;
    if (!pick) return;
    const QString code = pick();
    if (code.isEmpty()) return;
    G.g顧客コード = code.toInt();
    Read顧客情報(QStringLiteral("code"));
    SetFocusTargetLine顧客リスト(code);
    if (detailOpen()) {
        box(QStringLiteral("txt顧客コード"))->setText(code);
        box(QStringLiteral("txt顧客コード"))->setFocus();
        box(QStringLiteral("txt顧客名"))->setFocus();
    } else {
        Grid顧客一覧->setFocus();
    }
}

void CustomerScreen::postal()
{
    if (!QFileInfo::exists(G.gYubinFile)) {
        ShowMsg(QStringLiteral("その他"), QStringLiteral("ファイルなし"), QStringLiteral("郵便番号辞書"));
        return;
    }
    if (!g_services.pickPostal) return;
    // Closed without a choice: the screen keeps what it holds.
    if (const auto chosen = g_services.pickPostal()) {
        box(QStringLiteral("txt郵便番号"))->setText(chosen->first);
        box(QStringLiteral("txt住所1"))->setText(chosen->second);
    }
    box(QStringLiteral("txt住所1"))->setFocus();
}

void CustomerScreen::showPrintChoice()
{
    Frm顧客詳細->hide();
    setListMode(true);
    frm印刷選択->show();
    frm印刷選択->raise();
    opt印刷種類1[0]->setChecked(true);
    button(QStringLiteral("cmdオプション"))->setEnabled(true);
    button(QStringLiteral("cmd印刷開始"))->setEnabled(true);
}

void CustomerScreen::startPrint()
{
    bool ticked = false;
    try {
        Db work = Db::open(G.gWorkFile, DbKind::Work);
        std::int64_t rowid = -1;
        ticked = SeekTrueRow(work, QStringLiteral("w顧客一覧"), QStringLiteral("チェック"), &rowid) == 1;
        if (ticked) Grid顧客一覧->restoreBookmark(rowid);
    } catch (const DbError&) {
    }
    if (!ticked) {
        ShowMsg(QStringLiteral("行指定"), QStringLiteral("指定なし"), QString());
        return;
    }
    int option = 0;
    for (int i = 0; i < opt印刷種類1.size(); ++i)
        if (opt印刷種類1[i]->isChecked()) option = i;
    if (g_services.print) g_services.print(option % 3, option >= 3);
    frm印刷選択->hide();
}

bool CustomerScreen::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::FocusOut && detailOpen()) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        const bool real = reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
        ComboBox* honor = combo(QStringLiteral("cmb敬称"));
        if (real && obj == box(QStringLiteral("txt顧客コード"))) codeBoxLeft();
        else if (real && obj == box(QStringLiteral("txt郵便番号"))) postalBoxLeft();
        else if (real && (obj == honor || obj == honor->lineEdit()) && !honor->isAncestorOf(QApplication::focusWidget()))
            honorificLeft();
    }
    if (obj == Grid顧客一覧 && e->type() == QEvent::FocusIn) OnOffIme(Grid顧客一覧, false);
    if (e->type() == QEvent::KeyPress && obj == combo(QStringLiteral("cmb敬称"))
        && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete)
        return true;
    return Screen::eventFilter(obj, e);
}

bool CustomerScreen::previewKey(QKeyEvent* e)
{
    auto click = [this](const char16_t* name) { return pressButton(this, QString::fromUtf16(name)); };
    const bool open = detailOpen();
    switch (e->key()) {
    case Qt::Key_F1: return click(u"cmd戻る");
    case Qt::Key_F2: return click(u"cmdメニュー");
    case Qt::Key_F3: return click(u"cmd顧客参照");
    case Qt::Key_F4: return click(u"cmd顧客参照50");
    case Qt::Key_F5:
        if (open) return click(u"cmd登録");
        Grid顧客一覧->setFocus();
        return true;
    case Qt::Key_F6: return open ? true : click(u"cmd削除");
    case Qt::Key_F7: return click(u"cmd印刷");
    case Qt::Key_F8: return open ? true : click(u"cmd詳細");
    case Qt::Key_F9: return open ? click(u"cmd顧客詳細クリア") : click(u"cmdクリア");
    case Qt::Key_F11: return open ? true : click(u"cmd全選択");
    case Qt::Key_F12: return open ? true : click(u"cmd全解除");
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
    return false;
}
