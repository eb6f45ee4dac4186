/*
 * Builds and runs the estimate list screen: a button bar, customer-name and order boxes, a period
 * bar with month steps, a read button, and a grid bound to the work table w見積一覧 with a tick
 * column. Read見積一覧 turns the boxes into a query, fills the work table under a busy message and
 * refreshes the grid. Delete, tick all or none, and print all work from that same table, then
 * re-read or refresh it. A waiting hand-over is taken on activation: it sets the name and period
 * and reads at once.
 */
#include "mitumori_list.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "button_row.h"
#include "calc.h"
#include "dates.h"
#include "estimate_handover.h"
#include "estimate_list_report.h"
#include "estimate_work.h"
#include "form_layout.h"
#include "function_keys.h"
#include "inputs.h"
#include "left_box.h"
#include "list_screen.h"
#include "lookups.h"
#include "messages.h"
#include "navigation.h"
#include "period_bar.h"
#include "picture_button.h"
#include "print_panel.h"
#include "shared_state.h"
#include "twips.h"
#include "write_guard.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

EstimateListScreen::EstimateListScreen() : ListScreen(ScreenName::MitumoriList, QStringLiteral("見積一覧"), 11700, 8520, false)
{
    build();
    // The print choice panel is made after build(); the F7 action reads SelEnt only when the key
    // is pressed, so the panel already exists by then. Each of the panel's buttons passes its
    // index to printChoice.
    const PrintChoiceShape choice{.x = 4200, .y = 3300, .width = 2235, .height = 1560, .buttonStep = 465,
        .buttonWidth = 2055, .buttonHeight = 420, .fontSize = 9};
    SelEnt = addPrintChoicePanel(this, QStringLiteral("SelEnt"), QStringLiteral("Command1"), choice, [this](int i) { printChoice(i); });
}

void EstimateListScreen::build()
{
    addListButtonBar(this,
                     {{u"cmd顧客参照", u"顧客", "customer", u"F3"}, {u"cmd顧客参照50", u"顧客50", "customer", u"F4"},
                      {u"cmd削除", u"削除", "delete", u"F6"}, {u"cmd見積書", u"見積", "estimate", u"F8"},
                      {u"cmd全選択", u"全選択", "list", u"F11"}, {u"cmd全解除", u"全解除", "list", u"F12"}},
                     {.x = 120, .y = 120, .w = 960, .h = 840, .step = 975, .withRead = false});
    // The hint button sits past the bar: 120 + 11 × 975 + 60 = 10845 twips from the left.
    PictureButton* hint = addPictureButton(this, QStringLiteral("cmdHint"), QString(), QStringLiteral("hint"), 120 + 11 * 975 + 60, 120, 600, 840);
    hint->setFocusPolicy(Qt::ClickFocus);

    addLabel(this, QStringLiteral("顧客名"), 120, 1380, 720, 300);
    cmb顧客名 = addComboBox(this, QStringLiteral("cmb顧客名"), true, 840, 1350, 4200, 360);
    addLabel(this, QStringLiteral("表示順"), 5220, 1380, 720, 300);
    cmb表示順 = addComboBox(this, QStringLiteral("cmb表示順"), true, 5940, 1350, 1560, 360);
    for (ComboBox* c : {cmb顧客名, cmb表示順}) c->setSideArrowNavigation(true);

    const PeriodBarShape period{.x = 120, .y = 1860, .height = 420, .width = {4455, 6300}, .caption = QStringLiteral("期 間"),
        .captionY = 30, .captionWidth = 900, .captionHeight = 300, .boxY = 15, .startX = 1125, .boxWidth = {1335, 2325},
        .endX = {2985, 3885}, .tildeX = {2580, 3555}, .tildeWidth = 270, .tildeHeight = 300,
        .startField = QStringLiteral("期間"), .endField = QStringLiteral("期間"), .fillBeforeInput = true, .monthY = 1650,
        .beforeX = 8640, .nextX = 9255, .monthWidth = 600, .monthHeight = 750, .monthFontSize = 9};
    makePeriod(period);
    txt終了->setArrowNavigation(false);  // Down and Left are the screen's (previewKey)

    PictureButton* read = addPictureButton(this, QStringLiteral("cmd_ENT"), QStringLiteral("読込"), QStringLiteral("search"), 7560, 1650, 960, 750);
    read->setFocusPolicy(Qt::ClickFocus);
    read->setFont(pGothic(9));

    Grid見積一覧 = addListGrid(this, QStringLiteral("Grid見積一覧"), QStringLiteral("見積一覧"), 120, 2460, 11460, 5940, false);
    Grid見積一覧->setClickTogglesTicks(false);  // a double click toggles
    // Typing changes nothing in the list.
    Grid見積一覧->keyPress = [](const QString&) { return true; };
    // The double click ticks or unticks column 0 of the row, the tick column FormInit puts first.
    connect(Grid見積一覧, &BoundGrid::cellDoubleClicked, this, [this](int row, int) { Grid見積一覧->toggleTick(row, 0); });

    // lblMsg is the panel over the grid that BusyScope uses for the reading message in Read見積一覧.
    lblMsg = addReadingPanel(this, Grid見積一覧);

    setTabOrder(cmb顧客名, cmb表示順);
    setTabOrder(cmb表示順, txt開始);
    setTabOrder(txt開始, txt終了);
    setTabOrder(txt終了, Grid見積一覧);
    // Leaving the order box empty puts 日付順 back into it.
    OnBoxLeft(cmb表示順, [this] {
        if (cmb表示順->text().isEmpty()) cmb表示順->setText(見積一覧表示順::日付順.toString(), false);
    });

    connectNavigation();
    connect(read, &PictureButton::clicked, this, [this] { Read見積一覧(); });
    setListKeys({{Qt::Key_F3, u"cmd顧客参照", [this] { lookUpCustomer(false); }},
                 {Qt::Key_F4, u"cmd顧客参照50", [this] { lookUpCustomer(true); }}, {Qt::Key_F5},
                 {Qt::Key_F6, u"cmd削除", [this] { Delete見積一覧(); }},
                 {Qt::Key_F7, u"cmd印刷", [this] { showPrintPanel(SelEnt, button(QStringLiteral("Command1_0"))); }},
                 {Qt::Key_F8, u"cmd見積書", [this] { openEstimate(); }}, {Qt::Key_F10},
                 {Qt::Key_F11, u"cmd全選択", [this] { OnOff見積一覧(true); }},
                 {Qt::Key_F12, u"cmd全解除", [this] { OnOff見積一覧(false); }}},
                cmb顧客名);
}

void EstimateListScreen::FormInit()
{
    // The tick column has no caption. The hidden columns (顧客コード, 売上伝票番号, 日付) are still bound, so
    // their values can be read by field name.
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
    // The grid is bound to the work table before its columns are set. Clear見積一覧 calls FormInit
    // again on each clear.
    Grid見積一覧->bind(G.gWorkFile, DbKind::Work, QStringLiteral("w見積一覧"));
    Grid見積一覧->setColumns({tick, text(QStringLiteral("表示日付"), QStringLiteral("日  付"), 1440), number,
                              text(QStringLiteral("顧客コード"), QStringLiteral("顧客コード"), 900, true),
                              text(QStringLiteral("名称"), QStringLiteral("名     称"), 3780),
                              text(QStringLiteral("担当者"), QStringLiteral("担当者"), 1440), amount,
                              text(QStringLiteral("ランク"), QStringLiteral("ランク"), 1080),
                              text(QStringLiteral("売上伝票番号"), QStringLiteral("売上伝票番号"), 900, true),
                              text(QStringLiteral("日付"), QStringLiteral("日付"), 900, true)});
    period_->applyDateForm();
}

// A hand-over is waiting while G.gList顧客コード holds a code.
bool EstimateListScreen::handOverWaiting() const { return !G.gList顧客コード.isEmpty(); }

void EstimateListScreen::onActivate()
{
    clearListLeftByLoading();
    const auto handed = Take見積一覧HandOver();
    // Without a hand-over the screen keeps what it shows.
    if (!handed) return;
    // The estimates are selected by the name handed over.
    cmb顧客名->setText(handed->顧客名, false);
    period_->setPeriod(handed->period.開始日, handed->period.終了日);
    Read見積一覧();
}

void EstimateListScreen::Read見積一覧()
{
    Grid見積一覧->commitPendingEdit();
    // Empty date boxes go in as null dates. The filled-in period is written back to the boxes, so
    // the period shown is the one queried.
    const EstimateListPeriod period =
        Fill見積一覧期間(txt開始->date().value_or(QDate()), txt終了->date().value_or(QDate()));
    period_->setPeriod(period.開始日, period.終了日);
    EstimateListQuery query;
    query.名称 = cmb顧客名->text();
    query.開始日 = period.開始日;
    query.終了日 = period.終了日;
    query.表示順 = cmb表示順->text();
    // count stays 0 when the read fails. Focus moves to the grid only when rows were read.
    int count = 0;
    {
        // The busy message lives only inside this block, so it is gone before the focus moves.
        BusyScope busy(*lblMsg, QStringLiteral("読み込み中です･････"));
        const bool read = RunRead(QStringLiteral("見積一覧"), [&] {
            Db work = OpenEstimateListWork(bookOf(G));
            count = ::Read見積一覧(work, G, query);
        });
        if (read) Grid見積一覧->refresh();
        else listReadFailed(Grid見積一覧, Clear見積一覧Work);
    }
    if (count > 0) Grid見積一覧->setFocus();
}

void EstimateListScreen::Clear見積一覧()
{
    // Clearing rebuilds the columns, empties the work table, clears the period, and refills the
    // order list and the customer names.
    FormInit();
    writeWork(QStringLiteral("見積一覧"), Clear見積一覧Work);
    Grid見積一覧->refresh();
    period_->clear();
    cmb表示順->clear();
    cmb表示順->setItems(EstimateListOrders());
    AddCmd顧客名in見積一覧();
}

void EstimateListScreen::AddCmd顧客名in見積一覧()
{
    std::vector<NamedCustomer> list;
    // If the customer read fails, the box keeps its list and its text.
    if (!RunRead(QStringLiteral("顧客マスタ"), [&] { list = ReadEstimateCustomers(bookOf(G)); })) return;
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
    // With an empty list nothing is asked; the focus goes back to the name box.
    if (Grid見積一覧->rowCount() == 0) {
        cmb顧客名->setFocus();
        return;
    }
    std::vector<std::int32_t> ticked;
    // The ticked estimates come from the work table, not from the grid's cells. If that read
    // fails, nothing is deleted.
    if (!readWork(QStringLiteral("見積一覧"), [&](Db& work) { ticked = TickedEstimates(work); })) return;
    if (ticked.empty()) {
        ShowMsg(QStringLiteral("行指定"), QStringLiteral("指定なし"), QString());
        cmb顧客名->setFocus();
        return;
    }
    // If the user refuses the confirmation, nothing is deleted.
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票確認2"), QStringLiteral("指定された見積書"))) return;
    if (!RunWrite(QStringLiteral("見積書の削除"), [&] {
            // The deletion writes the data file, not the work table. When it fails, the list is
            // not re-read.
            Db data = Db::open(G.gDataFile, DbKind::Data);
            DeleteEstimates(data, ticked);
        }))
        return;
    // The list is re-read, so the deleted estimates drop out of the work table and the grid.
    Read見積一覧();
    Grid見積一覧->setFocus();
}

void EstimateListScreen::OnOff見積一覧(bool on)
{
    // The ticks are written to the work table; the grid only shows them after refresh().
    writeWork(QStringLiteral("見積一覧"), [on](Db& work) { ::OnOff見積一覧(work, on); });
    Grid見積一覧->refresh();
    cmb顧客名->setFocus();
}

void EstimateListScreen::stepMonth(int n)
{
    // When the period bar does not move by n months, nothing is re-read.
    if (!period_->step(n, std::nullopt)) return;
    Read見積一覧();
}

void EstimateListScreen::openEstimate()
{
    const int row = Grid見積一覧->row();
    // A row below 0 means there is no current row.
    if (row < 0) return;
    const QVariant number = Grid見積一覧->value(row, QStringLiteral("伝票番号"));
    // A row without a 伝票番号 opens nothing.
    if (number.isNull() || !number.isValid() || number.toString().isEmpty()) return;
    if (!ScreenRegistry::isRegistered(ScreenName::Mitumori)) return;
    // The estimate screen finds its number in G.gOpen見積書番号, so the number is set before OpenForm.
    G.gOpen見積書番号 = number.toString();
    OpenForm(this, ScreenName::Mitumori);
}

void EstimateListScreen::lookUpCustomer(bool byKana)
{
    // The picked customer is the current customer; its name selects the list.
    const auto code = byKana ? PickCustomerByKana() : PickCustomer();
    if (code) cmb顧客名->setText(G.g顧客名称, false);
    // After a plain lookup the focus moves on to the order box. After a kana lookup, or when
    // nothing was picked, it returns to the name box.
    if (code && !byKana) cmb表示順->setFocus();
    else cmb顧客名->setFocus();
}

void EstimateListScreen::printChoice(int index)
{
    // The panel is hidden first. An index that is neither print nor preview only closes it.
    SelEnt->hide();
    if (index == PrintChoice::kPrint) Prn見積一覧(false);
    else if (index == PrintChoice::kPreview) Prn見積一覧(true);
    cmb顧客名->setFocus();
}

void EstimateListScreen::Prn見積一覧(bool preview)
{
    ListPrintHeader header;
    header.顧客名 = cmb顧客名->text();
    // An empty date box gives an empty header text.
    header.開始日 = txt開始->date() ? dateText(*txt開始->date()) : QString();
    header.終了日 = txt終了->date() ? dateText(*txt終了->date()) : QString();
    Prn見積一覧Report(G, bookOf(G), header, preview, this);
}

// Esc (the base's, also while the print choice is shown) closes the screen.
bool EstimateListScreen::fieldKey(QKeyEvent* e)
{
    // A key held with any modifier other than the keypad's is left to the base.
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (QApplication::focusWidget() == cmb顧客名 && e->key() == Qt::Key_Delete) {
        // The name comes from the list, a lookup or the hand-over; Delete erases it.
        cmb顧客名->setText(QString(), false);
        return true;
    }
    // The action given to endDateKey moves the focus to the name box and reads the list only when
    // both dates are filled.
    return endDateKey(e, cmb顧客名, [this] {
        cmb顧客名->setFocus(Qt::TabFocusReason);
        if (txt開始->date() && txt終了->date()) Read見積一覧();
    });
}
