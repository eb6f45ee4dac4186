// The payment list's commands: reading and clearing the list, the period
// and its month buttons, the customer by name, list or lookup, opening the
// slip of a row, the hand-over from the payment slip screen, and the print
// choice.
#include "nyukin_list.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "clock.h"
#include "customer_table.h"
#include "dates.h"
#include "inputs.h"
#include "list_screen.h"
#include "payment_handover.h"
#include "payment_list_report.h"
#include "period_bar.h"
#include "picture_button.h"
#include "print_panel.h"
#include "screen_kit.h"
#include "shared_state.h"

#include <QFrame>

namespace {

const QString kByDate = QStringLiteral("日付順");
const QString kByCustomer = QStringLiteral("顧客順");


}  // namespace

void PaymentListScreen::connectButtons()
{
    connectNavigation();
    connect(button(QStringLiteral("cmd_ENT")), &PictureButton::clicked, this, [this] { cmd読込(); });
    setListKeys({{Qt::Key_F3, u"cmd顧客参照", [this] { lookUp(false); }}, {Qt::Key_F4, u"Command2", [this] { lookUp(true); }},
                 {Qt::Key_F7, u"cmd印刷", [this] { showPrintPanel(SelEnt, button(QStringLiteral("Command1_0"))); }},
                 {Qt::Key_F8, u"cmd伝票", [this] { cmd伝票(); }}},
                cmb顧客名);
}

// --- Load and activation ---------------------------------------------------------

void PaymentListScreen::FormInit()
{
    applyDateForm();
    GridColumn tick = listColumn(QStringLiteral("チェック"), QString(), 360, true);
    tick.tick = true;
    GridColumn kind = listColumn(QStringLiteral("伝票区分"), QStringLiteral("伝票区分"), 1200);
    kind.alignment = Qt::AlignCenter;
    Grid明細->bind(G.gWorkFile, DbKind::Work, QStringLiteral("w入金一覧"));
    Grid明細->setColumns({tick, listColumn(QStringLiteral("日付"), QStringLiteral("日付"), 1200, true),
                          listColumn(QStringLiteral("表示日付"), QStringLiteral("日 付"), 1320),
                          listColumn(QStringLiteral("顧客コード"), QStringLiteral("顧客コード"), 1000, true),
                          listColumn(QStringLiteral("名称"), QStringLiteral("名    称"), 3900),
                          listColumn(QStringLiteral("金種"), QStringLiteral("金    種"), 1800),
                          amountColumn(QStringLiteral("入金額"), QStringLiteral("入金額"), 1560, QStringLiteral("#,###")),
                          amountColumn(QStringLiteral("残高"), QStringLiteral("残  高"), 1560, QStringLiteral("#,##0")),
                          listColumn(QStringLiteral("伝票番号"), QStringLiteral("伝票番号"), 1000, true), kind});
    // With zeros not shown, a total of 0 is shown empty too.
    txt合計->setDisplayFormat(G.g自社単価数量ゼロ表示 ? QStringLiteral("#,###") : QStringLiteral("#,##0"));
}

void PaymentListScreen::loaded()
{
    cmb顧客名->setFocus();
}

bool PaymentListScreen::handOverWaiting() const { return !G.gList顧客コード.isEmpty(); }

// The payment slip screen's 入金一覧 hands over a customer and a day: the
// customer's billing period around the day is read. Nothing else waits:
// the list stays as it was left.
void PaymentListScreen::onActivate()
{
    clearListLeftByLoading();
    const auto h = Take入金一覧HandOver();
    if (!h) return;
    period_->setPeriod(h->query.開始日, h->query.終了日);
    cmb顧客名->setText(h->顧客名, false);
    chosen_->choose(h->query.顧客コード.value_or(0), h->顧客名);
    cmd読込();
}

// --- Clearing and reading --------------------------------------------------------

void PaymentListScreen::Clear入金一覧()
{
    FormInit();
    writeWork(QStringLiteral("入金一覧"), Clear入金一覧Work);
    Grid明細->refresh();
    period_->clear();
    txt合計->setValue(std::nullopt);
    cmb表示順->setItems({kByDate, kByCustomer});
    cmb表示順->setText(kByDate, false);
    AddCmd顧客名in入金一覧();
    SelEnt->hide();
}

void PaymentListScreen::AddCmd顧客名in入金一覧()
{
    // A new list and an empty box, no customer chosen; without customers
    // the box keeps what it held.
    if (chosen_->readNames()) chosen_->forget();
}

bool PaymentListScreen::customerCode(std::optional<CustomerCode>& code)
{
    const QString name = cmb顧客名->text();
    code.reset();
    if (name.isEmpty()) return true;
    if (const auto shown = chosen_->shownCode()) {
        code = shown;
        return true;
    }
    return RunRead(QStringLiteral("顧客マスタ"), [&] {
        Db data = Db::open(G.gDataFile, DbKind::Data);
        // The list takes codes whole: a name that only a customer of a code
        // past 最大コード has lists that customer, as a pick of it does.
        code = FindCustomerByName(data, name);
        if (!code) code = FindLongCodeCustomerByName(data, name).value_or(0);
    });
}

void PaymentListScreen::Read入金一覧()
{
    const PaymentListPeriod p = Fill入金一覧期間(txt開始->date().value_or(QDate()), txt終了->date().value_or(QDate()));
    period_->setPeriod(p.開始日, p.終了日);
    repaint();
    PaymentListQuery q;
    q.開始日 = p.開始日;
    q.終了日 = p.終了日;
    q.order = cmb表示順->text() == kByCustomer ? PaymentListOrder::ByCustomer : PaymentListOrder::ByDate;
    if (!customerCode(q.顧客コード)) return;
    const auto result = ::Read入金一覧(bookOf(G), G, q);
    if (!result) {
        // Told. Neither the rows nor the total of an earlier reading stay.
        txt合計->setValue(std::nullopt);
        listReadFailed(Grid明細, Clear入金一覧Work);
        return;
    }
    Grid明細->refresh();
    txt合計->setValue(result->合計);
    if (result->件数 > 0) {
        Grid明細->setCurrentCell(0, k表示日付);
        Grid明細->setFocus();
    }
}

void PaymentListScreen::cmd読込()
{
    BusyScope busy(*lblMsg, kBusyReading);
    Read入金一覧();
}

// The calendar month before or after the month of the start date, read.
void PaymentListScreen::stepMonth(int n)
{
    const auto p = period_->stepped(n, std::nullopt);
    if (!p) return;
    BusyScope busy(*lblMsg, kBusyReading);
    period_->setPeriod(p->first, p->second);
    txt合計->setValue(std::nullopt);
    Read入金一覧();
}

// --- Opening a row's slip, lookups --------------------------------------------

void PaymentListScreen::cmd伝票()
{
    const int row = Grid明細->row();
    if (row < 0 || row >= Grid明細->rowCount()) return;
    const QVariant number = Grid明細->value(row, QStringLiteral("伝票番号"));
    const ListSlipTarget target = Set伝票HandOver(
        Grid明細->value(row, QStringLiteral("伝票区分")).toString(),
        number.isNull() ? std::nullopt : std::optional(static_cast<std::int32_t>(number.toLongLong())),
        Grid明細->value(row, QStringLiteral("日付")).toString());
    switch (target) {
    case ListSlipTarget::SalesSlip: OpenForm(this, ScreenName::Uden); break;
    case ListSlipTarget::PaymentSlip: OpenForm(this, ScreenName::Nden); break;
    case ListSlipTarget::None: break;
    }
}

// 顧客 and 顧客50: the picked customer's name into the name box, standing
// for its code; the list is read with 読込.
void PaymentListScreen::lookUp(bool byKana)
{
    const std::optional<CustomerCode> picked = byKana ? PickCustomerByKana() : PickCustomer();
    std::optional<CustomerRecord> customer;
    if (picked) RunRead(QStringLiteral("顧客マスタ"), [&] { customer = ReadCustomer(bookOf(G), *picked); });
    if (customer) {
        cmb顧客名->setText(customer->名称, false);
        chosen_->choose(customer->code, customer->名称);
    }
    if (customer && !byKana) txt開始->setFocus();
    else cmb顧客名->setFocus();
}

// --- Printing ----------------------------------------------------------------------

// 印刷開始 (0) prints, 印刷プレビュー (1) previews, キャンセル (2) does
// neither; the panel goes in every case.
void PaymentListScreen::printChoice(int index)
{
    SelEnt->hide();
    if (index == PrintChoice::kPrint || index == PrintChoice::kPreview) Prn入金一覧(index == PrintChoice::kPreview);
    cmb顧客名->setFocus();
}

// The list as the last reading left it, under the customer, period and
// total the screen shows now.
void PaymentListScreen::Prn入金一覧(bool preview)
{
    printedList_.顧客名 = cmb顧客名->text();
    printedList_.開始日 = dateText(txt開始->date().value_or(QDate()));
    printedList_.終了日 = dateText(txt終了->date().value_or(QDate()));
    printedList_.合計 = txt合計->formattedText();
    Print入金一覧(G, bookOf(G), printedList_, preview, this);
}
