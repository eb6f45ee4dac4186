// The billing list and the bulk invoice run on the million-row book of
// ledger_book.h: the list of all 5,000 customers (and of the 500 of closing
// day 20) with their balances at a period end, and the bulk run per invoice
// to PDF: 50 customers of closing day 20 over one billing period (a few
// rows each), and customer 1 alone (about 80 rows in the period). Each on
// the book written customer by customer and on the one in date order.
//
// The invoice layouts are measured as they are in this build; the run's own
// part (lines, header and sums, the layout run, the PDF) is what the
// figures show when the layouts print nothing yet.
#include "billing_list.h"
#include "bulk_invoice.h"
#include "ledger_book.h"
#include "sales_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace ledgerbook;

void list(benchmark::State& state, Order order, std::optional<int> day, int atLeast)
{
    book(order);
    Db work = OpenSalesListWork(bookOf(G));
    BillingListQuery q;
    q.締日 = day;
    q.終了日 = QDate(2024, 11, 20);
    int rows = 0;
    for (auto _ : state) rows = Calc請求一覧(work, q);
    if (rows < atLeast) throw std::runtime_error("billing list too short");
    state.counters["customers"] = rows;
}

void BM_BillingListAllCustomers(benchmark::State& state, Order order) { list(state, order, std::nullopt, 4900); }
void BM_BillingListClosingDay20(benchmark::State& state, Order order) { list(state, order, 20, 490); }

// One bulk run, timed per invoice: every invoice's pages collected and
// written to one PDF.
void run(benchmark::State& state, Order order, const std::vector<qint64>& customers)
{
    book(order);
    QTemporaryDir out;
    BulkInvoiceRequest r;
    r.customers = customers;
    r.開始日 = QDate(2024, 10, 21);
    r.終了日 = QDate(2024, 11, 20);
    r.paper = InvoicePaper::A4;
    r.company = G;
    r.book = bookOf(G);
    int lines = 0;
    QElapsedTimer timer;
    qint64 nanoseconds = 0;
    for (auto _ : state) {
        lines = 0;
        timer.start();
        const BulkInvoiceResult result = Prn一括請求書(r, BulkInvoiceOutput::Collect, nullptr,
                                                       [&](qint64, const InvoiceHeader& h, const Report&) { lines += h.行数; });
        if (result.invoices != int(customers.size()) || !result.pages) throw std::runtime_error("bulk run failed");
        if (!result.pages->exportPdf(out.filePath(QStringLiteral("invoices.pdf")))) throw std::runtime_error("no PDF");
        nanoseconds += timer.nsecsElapsed();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(customers.size()));
    state.counters["ms_per_invoice"] = double(nanoseconds) / 1e6 / double(state.iterations()) / double(customers.size());
    state.counters["lines_per_invoice"] = double(lines) / double(customers.size());
}

void BM_BulkRun50Invoices(benchmark::State& state, Order order)
{
    std::vector<qint64> codes;
    for (int c = 11; codes.size() < 50; c += 10) codes.push_back(c);
    run(state, order, codes);
}

void BM_BulkRunCustomer1(benchmark::State& state, Order order) { run(state, order, {1}); }

// Each benchmark on both books, one after the other: name/customer_order
// and name/date_order.
struct Entry {
    const char* name;
    void (*fn)(benchmark::State&, Order);
    int repetitions;
};
const Entry kEntries[] = {
    {"BM_BillingListAllCustomers", BM_BillingListAllCustomers, 10},
    {"BM_BillingListClosingDay20", BM_BillingListClosingDay20, 10},
    {"BM_BulkRun50Invoices", BM_BulkRun50Invoices, 5},
    {"BM_BulkRunCustomer1", BM_BulkRunCustomer1, 10},
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const Entry& e : kEntries)
        for (Order order : {Order::Customer, Order::Date})
            benchmark::RegisterBenchmark((std::string(e.name) + "/" + orderName(order)).c_str(), e.fn, order)
                ->Iterations(1)
                ->Repetitions(e.repetitions)
                ->ReportAggregatesOnly(true)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
