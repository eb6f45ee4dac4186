// Cost of one A4 invoice of 100 lines (four pages): the layout run over
// w請求明細 and written to a PDF file, as printing to a file or the preview
// does it. Goal: under 100 ms.
#include "currency.h"
#include "data_folder.h"
#include "db.h"
#include "invoice_report.h"
#include "shared_state.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 100;
constexpr int kPages = 4;

// Sets up a throwaway data folder, points the shared state at its work file, sets the company
// fields the invoice prints and fills w請求明細 with exactly kLines rows.
struct Folder {
    Folder()
    {
        const QString dataDir = dir.path() + QStringLiteral("/data/");
        prepareDataFolder(dataDir);
        G.gWorkFile = dataDir + QStringLiteral("OzkWork.mdb");
        G.g自社年号 = QStringLiteral("西暦");
        G.g自社顧客名 = QStringLiteral("株式会社大和文具");
        G.g自社住所1 = QStringLiteral("大阪府大阪市北区梅田1-2-3");
        G.g自社請求書顧客名 = G.g自社請求書住所1 = true;
        header.名称 = QStringLiteral("株式会社青葉商事");
        header.敬称 = QStringLiteral("御中");
        header.日付 = QStringLiteral("2024/03/25");
        header.開始日 = QStringLiteral("2024/02/21");
        header.終了日 = QStringLiteral("2024/03/20");
        header.繰越 = Currency::fromInt(52000);
        header.残高 = Currency::fromInt(52000);
        Db db = Db::open(G.gWorkFile, DbKind::Work);
        db.transaction([&] {
            // Empties the table first, so the invoice holds only the kLines rows below, whatever
            // the folder already had.
            db.exec(QStringLiteral(R"(DELETE FROM "w請求明細")"));
            for (int i = 1; i <= kLines; ++i)
                db.exec(QStringLiteral(R"(INSERT INTO "w請求明細" ("日付", "伝票番号", "商品名", "単位", "数量", "単価", "金額")
                                          VALUES ('2024/03/05', ?, ?, '個', ?, ?, ?))"),
                        {1000 + i / 5, QStringLiteral("事務用品　サンプル商品　第%1号").arg(i), Currency::fromInt(3).toDb(),
                         Currency::fromInt(i * 37).toDb(), Currency::fromInt(i * 111).toDb()});
        });
        header.行数 = kLines;
    }
    QTemporaryDir dir;
    InvoiceHeader header;
};

void BM_InvoiceA4ToPdf(benchmark::State& state)
{
    Folder f;
    const QString out = f.dir.filePath(QStringLiteral("invoice.pdf"));
    for (auto _ : state) {
        // A new report each iteration, so every pass times the whole layout and not a cached
        // result.
        rpt請求書 r(G, bookOf(G));
        r.setHeader(f.header);
        r.run();
        if (r.producedPages() != kPages) state.SkipWithError("unexpected page count");
        if (!r.exportPdf(out)) state.SkipWithError("PDF not written");
    }
}
BENCHMARK(BM_InvoiceA4ToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform only when none is set, so the run needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Exits with 1 when an argument is not one of the benchmark library's.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
