// The billing list and the bulk invoice run on the million-row book of
// ledger_book.h: the list of all 5,000 customers (and of the 500 of closing
// day 20) with their balances at a period end, and the bulk run per invoice
// to PDF: 50 customers of closing day 20 over one billing period (a few
// rows each), and customer 1 alone (about 80 rows in the period).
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

namespace {

using namespace ledgerbook;

void list(benchmark::State& state, std::optional<int> day, int atLeast)
{
    book();
    Db work = OpenSalesListWork(bookOf(G));
    BillingListQuery q;
    q.締日 = day;
    q.終了日 = QDate(2024, 11, 20);
    int rows = 0;
    for (auto _ : state) rows = Calc請求一覧(work, q);
    if (rows < atLeast) throw std::runtime_error("billing list too short");
    state.counters["customers"] = rows;
}

void BM_BillingListAllCustomers(benchmark::State& state) { list(state, std::nullopt, 4900); }
BENCHMARK(BM_BillingListAllCustomers)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BillingListClosingDay20(benchmark::State& state) { list(state, 20, 490); }
BENCHMARK(BM_BillingListClosingDay20)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

// One bulk run, timed per invoice: every invoice's pages collected and
// written to one PDF.
void run(benchmark::State& state, const std::vector<std::int32_t>& customers)
{
    book();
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
                                                       [&](std::int32_t, const InvoiceHeader& h, const Report&) { lines += h.行数; });
        if (result.invoices != int(customers.size()) || !result.pages) throw std::runtime_error("bulk run failed");
        if (!result.pages->exportPdf(out.filePath(QStringLiteral("invoices.pdf")))) throw std::runtime_error("no PDF");
        nanoseconds += timer.nsecsElapsed();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(customers.size()));
    state.counters["ms_per_invoice"] = double(nanoseconds) / 1e6 / double(state.iterations()) / double(customers.size());
    state.counters["lines_per_invoice"] = double(lines) / double(customers.size());
}

void BM_BulkRun50Invoices(benchmark::State& state)
{
    std::vector<std::int32_t> codes;
    for (int c = 11; codes.size() < 50; c += 10) codes.push_back(c);
    run(state, codes);
}
BENCHMARK(BM_BulkRun50Invoices)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BulkRunCustomer1(benchmark::State& state) { run(state, {1}); }
BENCHMARK(BM_BulkRunCustomer1)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
