// The customer ledger on a book of 5,000 customers and 1,000,000 ledger rows:
// saving a 100-line slip (with its period tax and balance walk), re-saving it
// a year back, deleting it, opening it, and walking the balances of one
// customer of 10,000 rows from its start, and changing that customer's
// closing day (every period tax again); and building that customer's sales
// list; the recalculation of every balance of the book (残高再計算) and the
// data file's size as made. Each on the book written customer by customer
// and on the one written in date order.
//
// The books and how they are made: ledger_book.h.
#include "clock.h"
#include "company.h"
#include "counters.h"
#include "customer_table.h"
#include "data_folder.h"
#include "db.h"
#include "ledger.h"
#include "ledger_book.h"
#include "sales_list.h"
#include "sales_slip.h"
#include "shared_state.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

using namespace ledgerbook;

// The 100-line slip of customer 1, taxed on the invoice.
売上伝票 hundredLines(const QDate& date)
{
    売上伝票 s;
    s.伝票番号 = QString::number(kSlipNumber);
    s.日付 = date;
    s.時刻 = QTime(10, 30, 0);
    s.顧客名 = QStringLiteral("顧客00001");
    s.ふりがな = QStringLiteral("こきゃく00001");
    s.クイック読込 = クイック読込::する.toString();
    s.締日 = 20;
    s.担当者 = QStringLiteral("鈴木");
    s.税区分 = 税区分::外税.toString();
    s.税処理 = 税処理::請求書.toString();
    s.税端数 = 税端数::切り捨て.toString();
    s.入金 = Currency::fromInt(1000);
    for (int i = 1; i <= 100; ++i) {
        売上明細 l;
        if (i % 10 == 0) {
            l.商品名 = QStringLiteral("   メモ %1").arg(i);
            l.メモ = true;
        } else {
            l.商品名 = QStringLiteral(" 商品%1").arg(i, 4, 10, QLatin1Char('0'));
            l.数量 = Currency::fromInt(2);
            l.単位 = QStringLiteral("個");
            l.単価 = Currency::fromInt(150 + i);
            l.金額 = Currency::fromInt(2 * (150 + i));
        }
        s.明細.push_back(l);
    }
    Calc明細(s, G);
    return s;
}

const QDate kRecent(2024, 12, 10);
const QDate kYearBack(2023, 12, 10);

void save(const QDate& date)
{
    auto s = hundredLines(date);
    if (!Entry売上伝票(bookOf(G), G, s).done) throw std::runtime_error("save failed");
}

void BM_Save100Lines(benchmark::State& state, Order order)
{
    book(order);
    for (auto _ : state) save(kRecent);
}

void BM_ResaveBackdatedYear(benchmark::State& state, Order order)
{
    book(order);
    for (auto _ : state) {
        state.PauseTiming();
        save(kRecent);
        state.ResumeTiming();
        save(kYearBack);
    }
}

void BM_Delete(benchmark::State& state, Order order)
{
    book(order);
    for (auto _ : state) {
        state.PauseTiming();
        save(kRecent);
        state.ResumeTiming();
        Db db = Db::open(G.gDataFile, DbKind::Data);
        DeleteUden(db, G, kSlipNumber);
    }
}

void BM_Open(benchmark::State& state, Order order)
{
    book(order);
    save(kRecent);
    const QString number = QString::number(kSlipNumber);
    for (auto _ : state) {
        auto s = Read売上伝票(bookOf(G), G, number);
        if (!s || s->明細.size() != 100) throw std::runtime_error("open failed");
        benchmark::DoNotOptimize(s);
    }
}

// The customer's closing day changed on the customer screen: the tax of
// every one of its 120 periods is computed again and its 10,000 balances
// walked, in the save.
void BM_ClosingDayChange(benchmark::State& state, Order order)
{
    book(order);
    Db db = Db::open(G.gDataFile, DbKind::Data);
    auto c = *ReadCustomer(db, 1);
    for (auto _ : state) {
        c.締日 = c.締日 == 20 ? 25 : 20;
        SaveCustomer(db, G, c, false);
    }
}

// Every one of the 10,000 rows gets a new balance: the opening balance
// changes by one yen before each walk.
void BM_Walk10000Rows(benchmark::State& state, Order order)
{
    book(order);
    Db db = Db::open(G.gDataFile, DbKind::Data);
    qint64 step = 10000;
    for (auto _ : state) {
        db.transaction([&] {
            db.exec(QStringLiteral(R"(UPDATE "顧客元帳" SET "金額" = "金額" + ? WHERE "顧客コード" = 1 AND "伝票区分" = 0)"),
                    {step});
            Calc残高(db, 1, QStringLiteral("1990/01/01 00:00:00"), Currency());
        });
        step = -step;
    }
}

// The same walk when every balance is right already: read and compare only.
void BM_Walk10000RowsUnchanged(benchmark::State& state, Order order)
{
    book(order);
    Db db = Db::open(G.gDataFile, DbKind::Data);
    for (auto _ : state)
        db.transaction([&] { Calc残高(db, 1, QStringLiteral("1990/01/01 00:00:00"), Currency()); });
}

// The sales list of customer 1 over its ten years (about 10,000 rows) with
// its figures, as the sales-list screen builds it.
void BM_SalesList10000Rows(benchmark::State& state, Order order)
{
    book(order);
    const SalesListQuery q{QDate(2015, 1, 1), QDate(2024, 12, 31), 1};
    for (auto _ : state) {
        Db work = OpenSalesListWork(bookOf(G));
        const int rows = Read売上一覧(work, G, q);
        if (rows < 9000) throw std::runtime_error("sales list too short");
        benchmark::DoNotOptimize(Calc売上一覧集計(work, q));
    }
}

// 残高再計算 when every balance changes: each customer's opening balance
// moves by one yen first, so every row after it gets a new balance.
void BM_RecalcEveryBalanceChanged(benchmark::State& state, Order order)
{
    book(order);
    Db db = Db::open(G.gDataFile, DbKind::Data);
    qint64 step = 10000;
    for (auto _ : state) {
        state.PauseTiming();
        db.transaction([&] {
            db.exec(QStringLiteral(R"(UPDATE "顧客元帳" SET "金額" = "金額" + ? WHERE "伝票区分" = 0)"), {step});
        });
        step = -step;
        state.ResumeTiming();
        if (Recalc残高(db) != kCustomers) throw std::runtime_error("customers missed");
    }
}

// The data file's size as the book was made (counter MB; the time is nothing).
void BM_DataFileSize(benchmark::State& state, Order order)
{
    const auto& b = book(order);
    for (auto _ : state) benchmark::DoNotOptimize(b.bytes);
    state.counters["MB"] = double(b.bytes) / 1e6;
}

// Each benchmark on both books, one after the other: name/customer_order
// and name/date_order. iterations 0: as many as the benchmark needs.
struct Entry {
    const char* name;
    void (*fn)(benchmark::State&, Order);
    int iterations;
    int repetitions;
};
const Entry kEntries[] = {
    {"BM_DataFileSize", BM_DataFileSize, 1, 1},
    {"BM_Save100Lines", BM_Save100Lines, 1, 30},
    {"BM_ResaveBackdatedYear", BM_ResaveBackdatedYear, 1, 20},
    {"BM_Delete", BM_Delete, 1, 20},
    {"BM_Open", BM_Open, 0, 5},
    {"BM_ClosingDayChange", BM_ClosingDayChange, 1, 10},
    {"BM_Walk10000Rows", BM_Walk10000Rows, 1, 10},
    {"BM_Walk10000RowsUnchanged", BM_Walk10000RowsUnchanged, 1, 10},
    {"BM_SalesList10000Rows", BM_SalesList10000Rows, 1, 10},
    {"BM_RecalcEveryBalanceChanged", BM_RecalcEveryBalanceChanged, 1, 5},
};

}  // namespace

int main(int argc, char** argv)
{
    for (const Entry& e : kEntries) {
        for (Order order : {Order::Customer, Order::Date}) {
            auto* b = benchmark::RegisterBenchmark((std::string(e.name) + "/" + orderName(order)).c_str(), e.fn, order);
            if (e.iterations) b->Iterations(e.iterations);
            b->Repetitions(e.repetitions)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
