// The billing list's commands: reading and clearing the list, the closing
// day and the period with their defaults and month buttons, ticking every
// row, the sales-list hand-over, and the print panel with the bulk invoice
// run and the list report.
#include "seikyu_list.h"

#include "billing_list_report.h"
#include "bound_grid.h"
#include "busy_panel.h"
#include "clock.h"
#include "dates.h"
#include "inputs.h"
#include "list_screen.h"
#include "invoice_data.h"
#include "period_bar.h"
#include "picture_button.h"
#include "print_panel.h"
#include "sales_list.h"
#include "screen_kit.h"
#include "shared_state.h"

#include <QFrame>
#include <QRadioButton>

namespace {

const QString kReading = QStringLiteral("読み込み中です･････");
const QString kPrinting = QStringLiteral("印刷中です･････");
const QString kList = QStringLiteral("請求一覧");

}  // namespace

void BillingListScreen::connectButtons()
{
    // メニュー shows the menu without pushing this screen.
    connectNavigation(false);
    connect(button(QStringLiteral("cmd_ENT")), &PictureButton::clicked, this, [this] { cmd読込(); });
    setListKeys({{Qt::Key_F7, u"cmd印刷", [this] { printOptions_->show(); }}, {Qt::Key_F8, u"cmd元帳", [this] { cmd元帳(); }},
                 {Qt::Key_F11, u"cmd全選択", [this] { OnOff請求一覧(true); }},
                 {Qt::Key_F12, u"cmd全解除", [this] { OnOff請求一覧(false); }}},
                txt締日);
}

// --- Load ---------------------------------------------------------------------------

void BillingListScreen::FormInit()
{
    period_->applyDateForm();
    // The tick is the one column the operator changes.
    GridColumn tick = listColumn(QStringLiteral("prn"), QString(), 360);
    tick.tick = true;
    tick.readOnly = false;
    // Wide enough for a code of ten digits (2147483647, or a longer one of a file written elsewhere).
    GridColumn code = listColumn(QStringLiteral("code"), QStringLiteral("code"), 1100);
    code.alignment = Qt::AlignRight | Qt::AlignVCenter;
    Grid請求一覧->bind(G.gWorkFile, DbKind::Work, QStringLiteral("w請求一覧"));
    Grid請求一覧->setColumns({tick, listColumn(QStringLiteral("名称"), QStringLiteral("名称"), 2400),
                              amountColumn(QStringLiteral("金額"), QStringLiteral("金   額"), 1300, QStringLiteral("#,###")),
                              listColumn(QStringLiteral("住所1"), QStringLiteral("住    所"), 2600),
                              listColumn(QStringLiteral("電話番号"), QStringLiteral("電話番号"), 1500), code});
}

void BillingListScreen::loaded()
{
    // The sales list's hand-over is offered once that list is part of the program.
    button(QStringLiteral("cmd元帳"))->setEnabled(ScreenRegistry::isRegistered(ScreenName::UriageList));
    txt締日->setFocus();
}

// --- Clearing and reading --------------------------------------------------------

void BillingListScreen::Clear請求一覧()
{
    FormInit();
    writeWork(kList, Clear請求一覧Work);
    Grid請求一覧->refresh();
    period_->clear();
    txt締日->clear();
    readPeriod_.reset();
    Sel印刷->hide();
}

// The closing day as a whole number 0 to 31 (none when the box is empty);
// anything else is refused with the "範囲外" message, the box emptied and
// focused.
bool BillingListScreen::readClosingDay(std::optional<int>& day)
{
    const ClosingDayInput in = Parse締日(txt締日->text());
    if (!in.valid) {
        ShowMsg入力(QStringLiteral("範囲外"), QStringLiteral("締日"));
        txt締日->clear();
        txt締日->setFocus();
        return false;
    }
    day = in.day;
    return true;
}

bool BillingListScreen::Chk請求条件()
{
    std::optional<int> day;
    if (!readClosingDay(day)) return false;
    std::optional<QDate> from = txt開始->date();
    std::optional<QDate> to = txt終了->date();
    Fill請求期間(day, from, to);
    period_->setPeriod(from, to);
    if (!from) {
        ShowMsg入力(QStringLiteral("必須入力なし"), QStringLiteral("開始日付"));
        txt開始->setFocus();
        return false;
    }
    if (!to) {
        ShowMsg入力(QStringLiteral("必須入力なし"), QStringLiteral("終了日付"));
        txt終了->setFocus();
        return false;
    }
    return true;
}

void BillingListScreen::Calc請求書()
{
    std::optional<int> day;
    if (!readClosingDay(day)) return;
    const auto from = txt開始->date();
    const auto to = txt終了->date();
    if (!from || !to) return;
    BillingListQuery q;
    q.締日 = day;
    q.終了日 = *to;
    readPeriod_.reset();
    const bool read = RunRead(kList, [&] {
        Db work = OpenSalesListWork(bookOf(G));
        Calc請求一覧(work, q);
    });
    if (!read) {
        listReadFailed(Grid請求一覧, Clear請求一覧Work);
        return;
    }
    Grid請求一覧->refresh();
    readPeriod_ = std::pair(*from, *to);
}

void BillingListScreen::cmd読込()
{
    if (!Chk請求条件()) return;
    BusyScope busy(*lblMsg, kReading);
    Calc請求書();
}

// From billing period to billing period of the closing day (the calendar
// month when the shown dates are no billing period), then read.
void BillingListScreen::stepMonth(int n)
{
    if (!txt開始->date() || !txt終了->date()) return;
    std::optional<int> day;
    if (!readClosingDay(day)) return;
    const auto p = period_->stepped(n, day);
    if (!p) return;
    BusyScope busy(*lblMsg, kReading);
    period_->setPeriod(p->first, p->second);
    Calc請求書();
}

void BillingListScreen::OnOff請求一覧(bool on)
{
    writeWork(kList, [on](Db& work) { OnOff請求一覧Work(work, on); });
    Grid請求一覧->refresh();
    if (Grid請求一覧->rowCount() > 0) Grid請求一覧->setFocus();
    else txt開始->setFocus();
}

// --- The sales list of a row ----------------------------------------------------

void BillingListScreen::cmd元帳()
{
    if (!ScreenRegistry::isRegistered(ScreenName::UriageList)) return;
    const int row = Grid請求一覧->row();
    const QVariant code = row >= 0 && row < Grid請求一覧->rowCount() ? Grid請求一覧->value(row, QStringLiteral("code")) : QVariant();
    if (code.isNull() || !code.isValid()) {
        G.gList顧客コード.clear();
        G.gList顧客名.clear();
    } else {
        G.gList顧客コード = QString::number(code.toLongLong());
        const QVariant name = Grid請求一覧->value(row, QStringLiteral("名称"));
        G.gList顧客名 = name.isNull() ? QString() : name.toString();
    }
    // An empty box hands over no date.
    G.gList開始日 = txt開始->date().value_or(QDate());
    G.gList終了日 = txt終了->date().value_or(QDate());
    G.gList基準日 = QDate();  // the two dates, not a closing-day period
    OpenForm(this, ScreenName::UriageList, false);
}

// --- Printing ----------------------------------------------------------------------

void BillingListScreen::closePrintPanel()
{
    Sel印刷->hide();
    txt開始->setFocus();
}

void BillingListScreen::startPrint()
{
    if (printOption(0)->isChecked()) Prn一括請求書();
    else if (printOption(1)->isChecked()) Prn請求リスト(false);
    else if (printOption(2)->isChecked()) Prn請求リスト(true);
    closePrintPanel();
}

void BillingListScreen::Prn請求リスト(bool preview)
{
    ListPrintHeader header;
    header.開始日 = dateText(txt開始->date().value_or(QDate()));
    header.終了日 = dateText(txt終了->date().value_or(QDate()));
    Print請求一覧(G, bookOf(G), header, preview, this);
}

// Every ticked customer's invoice for the period of the last reading, on
// the company's paper. Nothing ticked: nothing happens.
void BillingListScreen::Prn一括請求書()
{
    Grid請求一覧->commitPendingEdit();
    std::vector<qint64> ticked;
    if (!readWork(kList, [&](Db& work) { ticked = Ticked請求一覧(work); })) return;
    if (ticked.empty()) return;
    const std::pair<QDate, QDate> shown{txt開始->date().value_or(QDate()), txt終了->date().value_or(QDate())};
    if (!readPeriod_ || *readPeriod_ != shown) {
        ShowMsgその他(QStringLiteral("メッセージ"),
                      QStringLiteral("期間が読込みの後に変更されています。読込をしてから印刷してください。"));
        return;
    }
    BulkInvoiceRequest request;
    request.company = G;
    request.book = bookOf(G);
    request.customers = std::move(ticked);
    request.開始日 = readPeriod_->first;
    request.終了日 = readPeriod_->second;
    request.paper = CurrentInvoicePaper(G);
    BusyScope busy(*lblMsg, kPrinting);
    ::Prn一括請求書(request, BulkInvoiceOutput::Print, this, [this](qint64 customer, const InvoiceHeader& header,
                                                                      const Report& layout) {
        // The grid's current row follows the run.
        for (int r = 0; r < Grid請求一覧->rowCount(); ++r)
            if (Grid請求一覧->value(r, QStringLiteral("code")).toLongLong() == customer) {
                Grid請求一覧->setCurrentCell(r, k名称);
                break;
            }
        if (invoiceObserver_) invoiceObserver_(customer, header, layout);
    });
}
