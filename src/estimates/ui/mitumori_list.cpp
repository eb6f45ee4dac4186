#include "mitumori_list.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "button_row.h"
#include "calc.h"
#include "dates.h"
#include "estimate_list.h"
#include "estimate_list_report.h"
#include "estimate_work.h"
#include "form_layout.h"
#include "function_keys.h"
#include "inputs.h"
#include "lookups.h"
#include "messages.h"
#include "navigation.h"
#include "picture_button.h"
#include "shared_state.h"
#include "twips.h"
#include "write_guard.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

namespace {

// The print choice's buttons, by index.
struct PrintChoice {
    enum : int { kPrint = 0, kPreview = 1, kCancel = 2 };
};

}  // namespace

EstimateListScreen::EstimateListScreen() : Screen(ScreenName::MitumoriList)
{
    setWindowTitle(QStringLiteral("見積一覧"));
    setSizeTwips(11700, 8520);
    build();
    buildPrintPanel();
}

void EstimateListScreen::build()
{
    const QList<PictureButton*> bar = addButtonRow(
        this,
        {{u"cmd戻る", u"戻る", "back", u"F1"}, {u"cmdメニュー", u"メニュー", "menu", u"F2"},
         {u"cmd顧客参照", u"顧客", "customer", u"F3"}, {u"cmd顧客参照50", u"顧客50", "customer", u"F4"},
         {u"cmd削除", u"削除", "delete", u"F6"}, {u"cmd印刷", u"印刷", "print", u"F7"},
         {u"cmd見積書", u"見積", "estimate", u"F8"}, {u"cmdクリア", u"クリア", "clear", u"F9"},
         {u"cmd全選択", u"全選択", "list", u"F11"}, {u"cmd全解除", u"全解除", "list", u"F12"},
         {u"cmd閉じる", u"閉じる", "close", u"ESC"}},
        120, 120, 960, 840, 975);
    for (PictureButton* b : bar) {
        b->setFont(pGothic(9.75));
        b->setFocusPolicy(Qt::ClickFocus);
    }
    PictureButton* hint = addPictureButton(this, QStringLiteral("cmdHint"), QString(), QStringLiteral("hint"), 120 + 11 * 975 + 60, 120, 600, 840);
    hint->setFocusPolicy(Qt::ClickFocus);

    addLabel(this, QStringLiteral("顧客名"), 120, 1380, 720, 300);
    cmb顧客名 = addComboBox(this, QStringLiteral("cmb顧客名"), true, 840, 1350, 4200, 360);
    addLabel(this, QStringLiteral("表示順"), 5220, 1380, 720, 300);
    cmb表示順 = addComboBox(this, QStringLiteral("cmb表示順"), true, 5940, 1350, 1560, 360);
    for (ComboBox* c : {cmb顧客名, cmb表示順}) c->setSideArrowNavigation(true);

    ImFrame3D3 = new QWidget(this);
    ImFrame3D3->setObjectName(QStringLiteral("ImFrame3D3"));
    addLabel(ImFrame3D3, QStringLiteral("期 間"), 60, 30, 900, 300);
    txt開始 = new DateBox(ImFrame3D3);
    txt開始->setObjectName(QStringLiteral("txt開始"));
    txt開始->setFieldName(QStringLiteral("期間"));
    txt終了 = new DateBox(ImFrame3D3);
    txt終了->setObjectName(QStringLiteral("txt終了"));
    txt終了->setFieldName(QStringLiteral("期間"));
    txt終了->setArrowNavigation(false);  // Down and Left are the screen's (previewKey)
    Label15 = addLabel(ImFrame3D3, QStringLiteral("～"), 0, 30, 270, 300);

    PictureButton* read = addPictureButton(this, QStringLiteral("cmd_ENT"), QStringLiteral("読込"), QStringLiteral("search"), 7560, 1650, 960, 750);
    PictureButton* before = addPictureButton(this, QStringLiteral("cmdMonBef"), QString(), QStringLiteral("back"), 8640, 1650, 600, 750);
    before->setToolTip(QStringLiteral("前月"));
    PictureButton* next = addPictureButton(this, QStringLiteral("cmdMonNext"), QString(), QStringLiteral("forward"), 9255, 1650, 600, 750);
    next->setToolTip(QStringLiteral("次月"));
    for (PictureButton* b : {read, before, next}) {
        b->setFocusPolicy(Qt::ClickFocus);
        b->setFont(pGothic(9));
    }

    Grid見積一覧 = new BoundGrid(this);
    Grid見積一覧->setObjectName(QStringLiteral("Grid見積一覧"));
    Grid見積一覧->setWriteSubject(QStringLiteral("見積一覧"));
    Grid見積一覧->setGeometry(twRect(120, 2460, 11460, 5940));
    Grid見積一覧->setClickTogglesTicks(false);  // a double click toggles
    // Typing changes nothing in the list.
    Grid見積一覧->keyPress = [](const QString&) { return true; };
    connect(Grid見積一覧, &BoundGrid::cellDoubleClicked, this, [this](int row, int) { Grid見積一覧->toggleTick(row, 0); });
    Grid見積一覧->installEventFilter(this);

    lblMsg = new BusyPanel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setCentredOver(Grid見積一覧);

    setTabOrder(cmb顧客名, cmb表示順);
    setTabOrder(cmb表示順, txt開始);
    setTabOrder(txt開始, txt終了);
    setTabOrder(txt終了, Grid見積一覧);
    for (QWidget* w : {static_cast<QWidget*>(cmb表示順), static_cast<QWidget*>(txt開始), static_cast<QWidget*>(txt終了)})
        w->installEventFilter(this);

    connect(read, &PictureButton::clicked, this, [this] { Read見積一覧(); });
    connect(before, &PictureButton::clicked, this, [this] { stepMonth(-1); });
    connect(next, &PictureButton::clicked, this, [this] { stepMonth(1); });
    connect(button(QStringLiteral("cmd戻る")), &PictureButton::clicked, this, [this] { BackForm(this); });
    connect(button(QStringLiteral("cmdメニュー")), &PictureButton::clicked, this, [this] { ShowMenu(this); });
    connect(button(QStringLiteral("cmd顧客参照")), &PictureButton::clicked, this, [this] { lookUpCustomer(false); });
    connect(button(QStringLiteral("cmd顧客参照50")), &PictureButton::clicked, this, [this] { lookUpCustomer(true); });
    connect(button(QStringLiteral("cmd削除")), &PictureButton::clicked, this, [this] { Delete見積一覧(); });
    connect(button(QStringLiteral("cmd印刷")), &PictureButton::clicked, this, [this] { showPrintChoice(); });
    connect(button(QStringLiteral("cmd見積書")), &PictureButton::clicked, this, [this] { openEstimate(); });
    connect(button(QStringLiteral("cmdクリア")), &PictureButton::clicked, this, [this] {
        Clear見積一覧();
        cmb顧客名->setFocus();
    });
    connect(button(QStringLiteral("cmd全選択")), &PictureButton::clicked, this, [this] { OnOff見積一覧(true); });
    connect(button(QStringLiteral("cmd全解除")), &PictureButton::clicked, this, [this] { OnOff見積一覧(false); });
    connect(button(QStringLiteral("cmd閉じる")), &PictureButton::clicked, this, [this] { CloseForm(this); });
    connect(hint, &PictureButton::clicked, this, [this] { ShowHint(this, QStringLiteral("cmdHint")); });
}

void EstimateListScreen::buildPrintPanel()
{
    SelEnt = addPanel(this, QStringLiteral("SelEnt"), 4200, 3300, 2235, 1560);
    const std::pair<const char16_t*, const char*> choices[] = {
        {u"印刷開始", "print"}, {u"印刷プレビュー", "search"}, {u"キャンセル", "close"}};
    for (int i = 0; i < 3; ++i) {
        PictureButton* b = addPictureButton(SelEnt, QStringLiteral("Command1_%1").arg(i), QString::fromUtf16(choices[i].first),
                                            QString::fromLatin1(choices[i].second), 90, 90 + i * 465, 2055, 420);
        b->setFont(pGothic(9));
        connect(b, &PictureButton::clicked, this, [this, i] { printChoice(i); });
    }
    SelEnt->hide();
}

PictureButton* EstimateListScreen::button(const QString& name) const { return findChild<PictureButton*>(name); }

void EstimateListScreen::FormInit()
{
    GridColumn tick = GridColumn::of(QStringLiteral("チェック"), QString(), 360);
    tick.tick = true;
    auto text = [](const QString& field, const QString& caption, int width, bool hidden = false) {
        GridColumn c = GridColumn::of(field, caption, width);
        c.readOnly = true;
        c.hidden = hidden;
        return c;
    };
    GridColumn amount = text(QStringLiteral("金額"), QStringLiteral("金額"), 1800);
    amount.currency = true;
    amount.numberFormat = QStringLiteral("##,###,###,###");
    amount.alignment = Qt::AlignRight | Qt::AlignVCenter;
    GridColumn number = text(QStringLiteral("伝票番号"), QStringLiteral("番  号"), 1050);
    number.alignment = Qt::AlignRight | Qt::AlignVCenter;
    Grid見積一覧->bind(G.gWorkFile, DbKind::Work, QStringLiteral("w見積一覧"));
    Grid見積一覧->setColumns({tick, text(QStringLiteral("表示日付"), QStringLiteral("日  付"), 1440), number,
                              text(QStringLiteral("顧客コード"), QStringLiteral("顧客コード"), 900, true),
                              text(QStringLiteral("名称"), QStringLiteral("名     称"), 3780),
                              text(QStringLiteral("担当者"), QStringLiteral("担当者"), 1440), amount,
                              text(QStringLiteral("ランク"), QStringLiteral("ランク"), 1080),
                              text(QStringLiteral("売上伝票番号"), QStringLiteral("売上伝票番号"), 900, true),
                              text(QStringLiteral("日付"), QStringLiteral("日付"), 900, true)});

    const bool era = G.g自社年号 == QStringLiteral("和暦");
    for (DateBox* d : {txt開始, txt終了}) {
        if (era) d->setFormats(QStringLiteral("ggg ee年mm月dd日"), QStringLiteral("ggg ee年 mm月"));
        else d->setFormats(QStringLiteral("yy/mm/dd"), QStringLiteral("yyyy年 mm月"));
    }
    const int box = era ? 2325 : 1335;
    ImFrame3D3->setGeometry(twRect(120, 1860, era ? 6300 : 4455, 420));
    txt開始->setGeometry(twRect(1125, 15, box, 360));
    Label15->setGeometry(twRect(era ? 3555 : 2580, 45, 270, 300));
    txt終了->setGeometry(twRect(era ? 3885 : 2985, 15, box, 360));
}

void EstimateListScreen::onLoad()
{
    FormInit();
    Clear見積一覧();
    setWindowTitle(screenCaption(QStringLiteral("見積一覧  ")));
}

void EstimateListScreen::onActivate()
{
    const auto handed = Take見積一覧HandOver();
    if (!handed) return;
    // The estimates are selected by the name handed over.
    cmb顧客名->setText(handed->顧客名, false);
    txt開始->setDate(handed->period.開始日);
    txt終了->setDate(handed->period.終了日);
    Read見積一覧();
}

void EstimateListScreen::Read見積一覧()
{
    Grid見積一覧->commitPendingEdit();
    const EstimateListPeriod period =
        Fill見積一覧期間(txt開始->date().value_or(QDate()), txt終了->date().value_or(QDate()));
    txt開始->setDate(period.開始日);
    txt終了->setDate(period.終了日);
    EstimateListQuery query;
    query.名称 = cmb顧客名->text();
    query.開始日 = period.開始日;
    query.終了日 = period.終了日;
    query.表示順 = cmb表示順->text();
    int count = 0;
    {
        BusyScope busy(*lblMsg, QStringLiteral("読み込み中です･････"));
        // On failure the list shows what the work table holds.
        RunRead(QStringLiteral("見積一覧"), [&] {
            Db work = OpenEstimateListWork();
            count = ::Read見積一覧(work, query);
        });
        Grid見積一覧->refresh();
    }
    if (count > 0) Grid見積一覧->setFocus();
}

void EstimateListScreen::Clear見積一覧()
{
    FormInit();
    RunWrite(QStringLiteral("見積一覧"), [] {
        Db work = Db::open(G.gWorkFile, DbKind::Work);
        Clear見積一覧Work(work);
    });
    Grid見積一覧->refresh();
    txt開始->clear();
    txt終了->clear();
    cmb表示順->clear();
    cmb表示順->setItems(EstimateListOrders());
    AddCmd顧客名in見積一覧();
}

void EstimateListScreen::AddCmd顧客名in見積一覧()
{
    std::vector<NamedCustomer> list;
    if (!RunRead(QStringLiteral("顧客マスタ"), [&] { list = ReadEstimateCustomers(); })) return;
    // Without customers the box keeps its list and its text.
    if (list.empty()) return;
    QStringList names;
    for (const NamedCustomer& c : list) names << c.name;
    cmb顧客名->clear();
    cmb顧客名->setItems(names);
}

void EstimateListScreen::Delete見積一覧()
{
    Grid見積一覧->commitPendingEdit();
    if (Grid見積一覧->rowCount() == 0) {
        cmb顧客名->setFocus();
        return;
    }
    std::vector<std::int32_t> ticked;
    if (!RunRead(QStringLiteral("見積一覧"), [&] {
            Db work = Db::open(G.gWorkFile, DbKind::Work);
            ticked = TickedEstimates(work);
        }))
        return;
    if (ticked.empty()) {
        ShowMsg(QStringLiteral("行指定"), QStringLiteral("指定なし"), QString());
        cmb顧客名->setFocus();
        return;
    }
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票確認2"), QStringLiteral("指定された見積書"))) return;
    if (!RunWrite(QStringLiteral("見積書の削除"), [&] {
            Db data = Db::open(G.gDataFile, DbKind::Data);
            DeleteEstimates(data, ticked);
        }))
        return;
    Read見積一覧();
    Grid見積一覧->setFocus();
}

void EstimateListScreen::OnOff見積一覧(bool on)
{
    RunWrite(QStringLiteral("見積一覧"), [on] {
        Db work = Db::open(G.gWorkFile, DbKind::Work);
        ::OnOff見積一覧(work, on);
    });
    Grid見積一覧->refresh();
    cmb顧客名->setFocus();
}

void EstimateListScreen::stepMonth(int n)
{
    const auto period = Step見積一覧期間(txt開始->date().value_or(QDate()), txt終了->date().value_or(QDate()), n);
    if (!period) return;
    txt開始->setDate(period->開始日);
    txt終了->setDate(period->終了日);
    Read見積一覧();
}

void EstimateListScreen::openEstimate()
{
    const int row = Grid見積一覧->row();
    if (row < 0) return;
    const QVariant number = Grid見積一覧->value(row, QStringLiteral("伝票番号"));
    if (number.isNull() || !number.isValid() || number.toString().isEmpty()) return;
    if (!ScreenRegistry::isRegistered(ScreenName::Mitumori)) return;
    G.gOpen見積書番号 = number.toString();
    OpenForm(this, ScreenName::Mitumori);
}

void EstimateListScreen::lookUpCustomer(bool byKana)
{
    // The picked customer is the current customer; its name selects the list.
    const auto code = byKana ? PickCustomerByKana() : PickCustomer();
    if (code) cmb顧客名->setText(G.g顧客名称, false);
    if (code && !byKana) cmb表示順->setFocus();
    else cmb顧客名->setFocus();
}

void EstimateListScreen::showPrintChoice()
{
    SelEnt->show();
    SelEnt->raise();
    button(QStringLiteral("Command1_0"))->setFocus(Qt::OtherFocusReason);
}

void EstimateListScreen::printChoice(int index)
{
    SelEnt->hide();
    if (index == PrintChoice::kPrint) Prn見積一覧(false);
    else if (index == PrintChoice::kPreview) Prn見積一覧(true);
    cmb顧客名->setFocus();
}

void EstimateListScreen::Prn見積一覧(bool preview)
{
    G.gPrnList顧客名 = cmb顧客名->text();
    G.gPrnList開始日 = txt開始->date() ? dateText(*txt開始->date()) : QString();
    G.gPrnList終了日 = txt終了->date() ? dateText(*txt終了->date()) : QString();
    Prn見積一覧Report(preview, this);
}

// Leaving an empty period box: the first (start) or last (end) day of the
// current month. Runs before the box takes what was typed, so the text tells.
void EstimateListScreen::fromLeft()
{
    if (txt開始->text().trimmed().isEmpty()) txt開始->setDate(dateFromText(Get月初日()));
}

void EstimateListScreen::toLeft()
{
    if (txt終了->text().trimmed().isEmpty()) txt終了->setDate(dateFromText(Get月末日()));
}

bool EstimateListScreen::previewKey(QKeyEvent* e)
{
    QWidget* focus = QApplication::focusWidget();
    const FunctionKeys keys(this, {
        {Qt::Key_F1, u"cmd戻る"}, {Qt::Key_F2, u"cmdメニュー"}, {Qt::Key_F3, u"cmd顧客参照"}, {Qt::Key_F4, u"cmd顧客参照50"},
        {Qt::Key_F5}, {Qt::Key_F6, u"cmd削除"}, {Qt::Key_F7, u"cmd印刷"}, {Qt::Key_F8, u"cmd見積書"},
        {Qt::Key_F9, u"cmdクリア"}, {Qt::Key_F10}, {Qt::Key_F11, u"cmd全選択"}, {Qt::Key_F12, u"cmd全解除"},
    });
    if (const auto taken = keys.press(e)) return *taken;
    switch (e->key()) {
    case Qt::Key_Escape:
        if (txt開始->isCalendarVisible() || txt終了->isCalendarVisible()) return false;
        // Also while the print choice is shown.
        ScreenRegistry::unload(this);
        return true;
    default: break;
    }
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (focus == cmb顧客名 && e->key() == Qt::Key_Delete) {
        // The name comes from the list, a lookup or the hand-over; Delete erases it.
        cmb顧客名->setText(QString(), false);
        return true;
    }
    if (focus == txt終了) {
        if (enter) {
            cmb顧客名->setFocus(Qt::TabFocusReason);
            if (txt開始->date() && txt終了->date()) Read見積一覧();
            return true;
        }
        if (e->key() == Qt::Key_Down) {
            cmb顧客名->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (e->key() == Qt::Key_Left) {
            txt開始->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

bool EstimateListScreen::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (obj == cmb表示順 && cmb表示順->text().isEmpty())
                cmb表示順->setText(見積一覧表示順::日付順.toString(), false);
            else if (obj == txt開始) fromLeft();
            else if (obj == txt終了) toLeft();
        }
    }
    if (obj == Grid見積一覧 && e->type() == QEvent::FocusIn) OnOffIme(Grid見積一覧, false);
    return Screen::eventFilter(obj, e);
}
