// The delivery note of a slip: the A4 page rpt納品書A401 and the three-part
// pre-printed form rpt売上伝票 with its copies rpt売上伝票明細, read back from
// the PDF and from the engine's record; the split of numbers, the byte cut
// of names, the paper choice, printing and preview as the screen calls them.
//
// With OZK_REPORT_PDF_DIR set, the PDF files of the pages as printed are
// kept there (the pictures in docs/ come from them).
#include "delivery_note_a4.h"
#include "message_seam.h"
#include "numfmt.h"
#include "report_preview.h"
#include "slip_fixture.h"
#include "slip_form.h"
#include "slip_print.h"

#include <QApplication>
#include <QPointer>
#include <QPrinter>
#include <QTest>

#include <cmath>

#include "report_pdf.h"

namespace {

constexpr double kHalfMm = 72.0 / 25.4 / 2.0;
double pt(double twips) { return twips / 20.0; }

// The A4 page: margins 1200 left and 1440 top, the page header 4290 high,
// lines of 285, the page footer 885 high above the bottom margin of 200.
constexpr int kA4Left = 1200;
constexpr int kA4Top = 1440;
constexpr int kA4PaperHeight = 16838;
constexpr int kA4FooterTop = kA4PaperHeight - 200 - 885;
int a4Row(int i) { return kA4Top + 4290 + i * 285; }

// The pre-printed form before the company's margins; the copies' lines
// under their 2355-high header, 290 apart.
constexpr int kFormLeft = 1030;
constexpr int kFormTop = 380;
constexpr int kCopyTops[] = {100, 5754, 11378};
constexpr int kTitleTops[] = {30, 5674, 11318};

// The named lines "品001", "品002", ...: quantity 1 to 3, prices from 100.
std::vector<売上明細> products(int n, int from = 1)
{
    std::vector<売上明細> out;
    for (int i = from; i < from + n; ++i)
        out.push_back(slipfx::item(QStringLiteral("品%1").arg(i, 3, 10, QLatin1Char('0')), i % 3 + 1, 100 * i));
    return out;
}

QString shown(const std::optional<Currency>& v, const char16_t* format)
{
    return v ? formatNumber(*v, format) : QString();
}

// A slip of a stationery dealer's customer with the given lines, as the
// screen hands it over: its date and totals as the boxes show them.
DeliveryNote note(std::vector<売上明細> lines)
{
    DeliveryNote n;
    n.slip = slipfx::slip(1234, QStringLiteral("2024/05/10"), QStringLiteral("株式会社青葉商事"), std::move(lines));
    n.slip.敬称 = QStringLiteral("御中");
    n.slip.郵便番号 = QStringLiteral("9800811");
    n.slip.住所1 = QStringLiteral("宮城県仙台市青葉区一番町2-4-1");
    n.slip.住所2 = QStringLiteral("青葉ビル5階");
    n.slip.電話番号 = QStringLiteral("022-261-4410");
    n.slip.担当者 = QStringLiteral("鈴木");
    n.slip.入金 = Currency::fromInt(5000);
    n.dateText = G.g自社年号 == QStringLiteral("西暦") ? formatDate(n.slip.日付, u"yy/mm/dd")
                                                      : formatDate(n.slip.日付, u"ggg ee年mm月dd日");
    n.税抜計 = shown(n.slip.税抜計, u"#,##0");
    n.税計 = shown(n.slip.税計, u"#,##0");
    n.合計 = shown(n.slip.合計, u"#,##0");
    n.入金 = shown(n.slip.入金, u"#,###");
    return n;
}

// Every text item of a page drawn from the control of that name.
QStringList texts(const ReportPage& p, const QString& name)
{
    QStringList out;
    for (const ReportItem* it : p.itemsNamed(name)) out << it->text;
    return out;
}

// The copy (0 to 2) an item of a form sheet belongs to, by where it stands.
int copyOf(const ReportItem& it, int top)
{
    const int y = it.kind == ReportItem::Kind::Line ? it.line.y1() : it.rect.y();
    for (int c = 2; c >= 0; --c)
        if (y >= top + kCopyTops[c]) return c;
    return -1;
}

}  // namespace

class TestSlipPrint : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DataFolderFixture> fx_;
    std::unique_ptr<ScriptedMessages> msgs_;

    // The pages as a PDF file, read back by pdftotext.
    std::vector<PdfWord> pdf(const ReportDocument& doc, const QString& name, int* pages = nullptr)
    {
        const QString file = fx_->dir.filePath(name + QStringLiteral(".pdf"));
        if (!doc.exportPdf(file)) {
            QTest::qFail("PDF not written", __FILE__, __LINE__);
            return {};
        }
        const QString keep = qEnvironmentVariable("OZK_REPORT_PDF_DIR");
        if (!keep.isEmpty()) {
            QFile::remove(keep + QLatin1Char('/') + name + QStringLiteral(".pdf"));
            QFile::copy(file, keep + QLatin1Char('/') + name + QStringLiteral(".pdf"));
        }
        if (pages) *pages = static_cast<int>(pdfPages(file).size());
        QString error;
        auto words = pdfWords(file, &error);
        if (!error.isEmpty()) QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        return words;
    }
    static const PdfWord* find(const std::vector<PdfWord>& words, int page, const QString& text)
    {
        for (const PdfWord& w : words)
            if (w.page == page && w.text == text) return &w;
        return nullptr;
    }
    static bool at(const PdfWord* w, double x, double y)
    {
        return w && std::abs(w->xMin - pt(x)) <= kHalfMm && std::abs(w->yMin - pt(y)) <= kHalfMm;
    }
    // The words of a page whose middle lies in a box of twips, joined in reading order.
    static QString wordsIn(const std::vector<PdfWord>& words, int page, const QRect& twips)
    {
        QString out;
        const QRectF box(pt(twips.x()), pt(twips.y()), pt(twips.width()), pt(twips.height()));
        for (const PdfWord& w : words)
            if (w.page == page && box.contains(QPointF((w.xMin + w.xMax) / 2, (w.yMin + w.yMax) / 2))) out += w.text;
        return out;
    }
    static QList<QPointer<ReportPreview>> previews()
    {
        QList<QPointer<ReportPreview>> out;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ReportPreview*>(t)) out << p;
        return out;
    }

private slots:
    void init()
    {
        fx_ = std::make_unique<DataFolderFixture>();
        msgs_ = std::make_unique<ScriptedMessages>();
        G.g自社年号 = QStringLiteral("西暦");
        G.g自社顧客名 = QStringLiteral("株式会社大和文具");
        G.g自社名称2 = QStringLiteral("本社営業部");
        G.g自社郵便番号 = QStringLiteral("5300001");
        G.g自社住所1 = QStringLiteral("大阪府大阪市北区梅田1-2-3");
        G.g自社電話番号 = QStringLiteral("06-6345-0001");
        G.g自社fax = QStringLiteral("06-6345-0002");
        G.g自社取引銀行1 = QStringLiteral("三井住友銀行 梅田支店 普通 1234567");
        G.g自社取引銀行2 = QStringLiteral("りそな銀行 本町支店 当座 7654321");
        G.g自社取引銀行3 = QStringLiteral("ゆうちょ銀行 00900-1-234567");
        G.g自社売伝顧客名 = G.g自社売伝名称2 = true;
        for (bool* on : {&G.g自社請求書郵便番号, &G.g自社請求書住所1, &G.g自社請求書電話番号, &G.g自社請求書FAX,
                         &G.g自社請求書取引銀行1, &G.g自社請求書取引銀行2, &G.g自社請求書取引銀行3, &G.g自社売伝郵便番号,
                         &G.g自社売伝住所1, &G.g自社売伝電話番号, &G.g自社売伝FAX, &G.g自社売伝取引銀行1,
                         &G.g自社売伝取引銀行2, &G.g自社売伝取引銀行3})
            *on = true;
        G.g自社税率 = Currency::fromInt(8);
        G.g自社税率2 = Currency::fromInt(10);
        G.g自社税実施 = QDate(2019, 10, 1);
        G.g自社売上伝票用紙 = QStringLiteral("Ａ４白紙");
    }
    void cleanup()
    {
        for (const auto& p : previews()) delete p.data();
        setReportPrintDialog({});
        msgs_.reset();
        fx_.reset();
    }

    // ---------------------------------------------------------- A4 paper

    // n lines print on exactly ceil(n / 30) pages of 30 line places (at
    // least one), the last padded with blank ruled lines; "Page k / N" on
    // each, the totals on the last only.
    void a4Pages_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        QTest::newRow("no line") << 0 << 1;
        QTest::newRow("5 lines") << 5 << 1;
        QTest::newRow("30 lines") << 30 << 1;
        QTest::newRow("31 lines") << 31 << 2;
        QTest::newRow("35 lines") << 35 << 2;
        QTest::newRow("60 lines") << 60 << 2;
        QTest::newRow("61 lines") << 61 << 3;
        QTest::newRow("90 lines") << 90 << 3;
        QTest::newRow("91 lines") << 91 << 4;
        QTest::newRow("100 lines") << 100 << 4;
    }
    void a4Pages()
    {
        QFETCH(int, lines);
        QFETCH(int, pages);
        const DeliveryNote n = note(products(lines));
        const auto doc = Make納品書A4(G, bookOf(G), n, true);
        QVERIFY(doc);
        QCOMPARE(doc->pageCount(), pages);
        QStringList printed;
        for (int p = 0; p < pages; ++p) {
            const ReportPage& page = doc->page(p);
            QCOMPARE(int(page.itemsNamed(QStringLiteral("Line13")).size()), 30);  // 30 ruled line places
            printed << texts(page, QStringLiteral("txt商品名"));
            const bool last = p == pages - 1;
            // Without a line the totals are empty too.
            QCOMPARE(texts(page, QStringLiteral("txt合計")), last && lines > 0 ? QStringList{n.合計} : QStringList{});
            QCOMPARE(texts(page, QStringLiteral("txt税抜計")), last ? QStringList{n.税抜計} : QStringList{});
        }
        QStringList expected;
        for (const 売上明細& l : n.slip.明細) expected << l.商品名;
        QCOMPARE(printed, expected);

        int pdfPageCount = 0;
        const auto words = pdf(*doc, QStringLiteral("a4-%1").arg(lines), &pdfPageCount);
        QCOMPARE(pdfPageCount, pages);
        for (int p = 1; p <= pages; ++p) {
            QCOMPARE(wordsIn(words, p, QRect(kA4Left + 180, kA4FooterTop + 180, 1260, 270)), QStringLiteral("Page%1/%2").arg(p).arg(pages));
            const PdfWord* total = find(words, p, n.合計);
            QCOMPARE(total != nullptr, p == pages && lines > 0);
            // Right-aligned, 60 twips clear of the frame's right rule.
            if (total) QVERIFY(std::abs(total->xMax - pt(kA4Left + 9900 - 60)) <= kHalfMm);
        }
        // The first line of the last page stands in its first line place.
        if (lines > 0) {
            const int first = (pages - 1) * 30 + 1;
            QVERIFY(at(find(words, pages, QStringLiteral("品%1").arg(first, 3, 10, QLatin1Char('0'))), kA4Left + 195, a4Row(0)));
        }
    }

    // The lines printed are the lines saved: a blank line among them is
    // skipped and the next one takes its place, so 39 of 40 line places
    // print on two pages without a gap.
    void a4BlankLineLeavesNoGap()
    {
        std::vector<売上明細> lines = products(40);
        lines[3] = 売上明細{};
        lines[3].商品名 = QStringLiteral("   ");  // blanks alone make no name
        const auto doc = Make納品書A4(G, bookOf(G), note(lines), true);
        QCOMPARE(doc->pageCount(), 2);
        const auto words = pdf(*doc, QStringLiteral("a4-gap"));
        int slot = 0;
        for (int i = 1; i <= 40; ++i) {
            if (i == 4) continue;
            const int page = slot / 30 + 1;
            QVERIFY2(at(find(words, page, QStringLiteral("品%1").arg(i, 3, 10, QLatin1Char('0'))), kA4Left + 195, a4Row(slot % 30)),
                     qPrintable(QString::number(i)));
            ++slot;
        }
        QCOMPARE(slot, 39);
        QCOMPARE(texts(doc->page(1), QStringLiteral("txt商品名")).size(), 9);
        QCOMPARE(int(doc->page(1).itemsNamed(QStringLiteral("Line13")).size()), 30);
    }

    // The page header as printed: title, the customer's block and name, the
    // date, number and staff, the company's name and block (by the invoice
    // switches), the column heads.
    void a4HeaderAsPrinted()
    {
        // The slip switches do not rule the A4 company block.
        G.g自社売伝郵便番号 = G.g自社売伝取引銀行1 = false;
        G.g自社請求書取引銀行3 = false;
        const auto doc = Make納品書A4(G, bookOf(G), note(products(3)), true);
        const auto words = pdf(*doc, QStringLiteral("a4-header"));
        QVERIFY(at(find(words, 1, QStringLiteral("納品書")), kA4Left + 8100, kA4Top));
        QCOMPARE(wordsIn(words, 1, QRect(kA4Left + 283, kA4Top + 567, 5528, 1205)),
                 QStringLiteral("〒980-0811宮城県仙台市青葉区一番町2-4-1青葉ビル5階TEL022-261-4410"));
        QCOMPARE(wordsIn(words, 1, QRect(kA4Left + 7200, kA4Top + 615, 2790, 270)), QStringLiteral("日付24/05/10"));
        QCOMPARE(wordsIn(words, 1, QRect(kA4Left + 7200, kA4Top + 900, 2790, 270)), QStringLiteral("番号1234"));
        QCOMPARE(wordsIn(words, 1, QRect(kA4Left + 7200, kA4Top + 1170, 2790, 270)), QStringLiteral("担当鈴木"));
        QVERIFY(at(find(words, 1, QStringLiteral("株式会社大和文具")), kA4Left + 5953, kA4Top + 1488));
        QVERIFY(at(find(words, 1, QStringLiteral("株式会社青葉商事")), kA4Left + 270, kA4Top + 1800));
        QVERIFY(at(find(words, 1, QStringLiteral("御中")), kA4Left + 5040, kA4Top + 1800));
        const PdfWord* name2 = find(words, 1, QStringLiteral("本社営業部"));
        QVERIFY(name2 && std::abs((name2->xMin + name2->xMax) / 2 - pt(kA4Left + 6024 + 4181 / 2)) <= kHalfMm);
        QCOMPARE(texts(doc->page(0), QStringLiteral("txt自社情報")).join(""),
                 QStringLiteral("〒530-0001\n大阪府大阪市北区梅田1-2-3\nTEL 06-6345-0001  FAX 06-6345-0002\n"
                                "取引銀行 三井住友銀行 梅田支店 普通 1234567\n　　　　　　 りそな銀行 本町支店 当座 7654321\n"));
        QVERIFY(find(words, 1, QStringLiteral("〒530-0001")));
        for (const char16_t* head : {u"単位", u"税抜計", u"税計"}) QVERIFY(find(words, 1, QString::fromUtf16(head)));
        QVERIFY(at(find(words, 1, QStringLiteral("品001")), kA4Left + 195, a4Row(0)));
    }

    // No postal code (empty, or blanks) prints no postal mark: neither in
    // the customer's block of the A4 paper nor in the company's blocks of
    // either paper; the address lines stand alone.
    void blocksWithoutPostalCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    void blocksWithoutPostalCode()
    {
        QFETCH(QString, code);
        G.g自社郵便番号 = code;
        DeliveryNote n = note(products(1));
        n.slip.郵便番号 = code;
        const auto a4 = Make納品書A4(G, bookOf(G), n, true);
        const auto words = pdf(*a4, QStringLiteral("a4-no-postal"));
        QCOMPARE(wordsIn(words, 1, QRect(kA4Left + 283, kA4Top + 567, 5528, 1205)),
                 QStringLiteral("宮城県仙台市青葉区一番町2-4-1青葉ビル5階TEL022-261-4410"));
        QVERIFY(texts(a4->page(0), QStringLiteral("txt自社情報")).join("").startsWith(QStringLiteral("大阪府")));
        for (const PdfWord& w : words) QVERIFY2(!w.text.startsWith(QStringLiteral("〒")), qPrintable(w.text));
        const auto sheets = Make売上伝票(G, bookOf(G), n, true);
        QVERIFY(texts(sheets.at(0)->page(0), QStringLiteral("txt自社情報")).at(0).startsWith(QStringLiteral("大阪府")));
    }

    // The date as the date box shows it: Western, era, or none.
    void a4Dates_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("printed");
        QTest::newRow("西暦") << "西暦" << true << "24/05/10";
        QTest::newRow("和暦") << "和暦" << true << "令和06年05月10日";
        QTest::newRow("日付なし印刷") << "西暦" << false << "";
    }
    void a4Dates()
    {
        QFETCH(QString, setting);
        QFETCH(bool, dated);
        QFETCH(QString, printed);
        G.g自社年号 = setting;
        const auto doc = Make納品書A4(G, bookOf(G), note(products(31)), dated);
        const auto words = pdf(*doc, QStringLiteral("a4-date"));
        for (int p = 1; p <= 2; ++p) QCOMPARE(wordsIn(words, p, QRect(kA4Left + 7920, kA4Top + 615, 2070, 255)), printed);
    }

    // Names longer than 40 Shift-JIS bytes are cut to 40 and set in 9 point.
    void a4LongNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<double>("points");
        const QString kanji20 = QStringLiteral("事務用品文具用紙封筒付箋帳簿伝票名刺印鑑");
        QTest::newRow("20 double-byte") << kanji20 << kanji20 << 12.0;
        QTest::newRow("21 double-byte") << kanji20 + QStringLiteral("箱") << kanji20 << 9.0;
        QTest::newRow("40 single-byte") << QString(40, QLatin1Char('A')) << QString(40, QLatin1Char('A')) << 12.0;
        QTest::newRow("41 single-byte") << QString(41, QLatin1Char('B')) << QString(40, QLatin1Char('B')) << 9.0;
        QTest::newRow("a double-byte straddles byte 40")
            << QString(39, QLatin1Char('C')) + QStringLiteral("箱") << QString(39, QLatin1Char('C')) << 9.0;
        QTest::newRow("half-width kana count one")
            << QStringLiteral("ｶﾞﾑﾃｰﾌﾟ").repeated(5) + QStringLiteral("ﾃｰﾌﾟ") << QStringLiteral("ｶﾞﾑﾃｰﾌﾟ").repeated(5) + QStringLiteral("ﾃｰﾌﾟ") << 12.0;
        QTest::newRow("wave dash counts two") << QStringLiteral("〜").repeated(21) << QStringLiteral("〜").repeated(20) << 9.0;
    }
    void a4LongNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, printed);
        QFETCH(double, points);
        auto lines = products(2);
        lines[0].商品名 = name;
        const auto doc = Make納品書A4(G, bookOf(G), note(lines), true);
        const auto items = doc->page(0).itemsNamed(QStringLiteral("txt商品名"));
        QCOMPARE(items.at(0)->text, printed);
        QCOMPARE(items.at(0)->font.points, points);
        QCOMPARE(items.at(1)->font.points, 12.0);  // the next line is set again
        const auto words = pdf(*doc, QStringLiteral("a4-name"));
        QCOMPARE(wordsIn(words, 1, QRect(kA4Left + 195, a4Row(0), 4305, 270)), printed);
    }

    // Quantity and price by the decimals setting; the amount always whole;
    // a memo line bold only with the memo-bold setting.
    void a4LineValues_data()
    {
        QTest::addColumn<bool>("decimals");
        QTest::addColumn<bool>("memoBold");
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<QStringList>("prices");
        // "#,###" prints 0 as nothing.
        QTest::newRow("no decimals") << false << false << QStringList{"2", "1,235"} << QStringList{"3", "-12"};
        QTest::newRow("decimals") << true << true << QStringList{"1.50", "0.00", "1,234.50"} << QStringList{"0.00", "2.50", "-12.25"};
    }
    void a4LineValues()
    {
        QFETCH(bool, decimals);
        QFETCH(bool, memoBold);
        QFETCH(QStringList, quantities);
        QFETCH(QStringList, prices);
        G.g自社chk小数点 = decimals;
        G.g自社メモ太字 = memoBold;
        auto line = [](const QString& name, qint64 qty, qint64 price) {
            売上明細 l;
            l.商品名 = name;
            l.数量 = Currency::fromRaw(qty);
            l.単価 = Currency::fromRaw(price);
            l.金額 = Currency::fromRaw(0);
            return l;
        };
        std::vector<売上明細> lines{line("鉛筆", 15000, 0), line("消しゴム", 0, 25000), line("ノート", 12345000, -122500)};
        lines.push_back(slipfx::memo(QStringLiteral("  5月分")));
        const auto doc = Make納品書A4(G, bookOf(G), note(lines), true);
        const ReportPage& p = doc->page(0);
        QCOMPARE(texts(p, QStringLiteral("txt数量")), quantities);
        QCOMPARE(texts(p, QStringLiteral("txt単価")), prices);
        QCOMPARE(texts(p, QStringLiteral("txt金額")), (QStringList{"0", "0", "0"}));
        const auto names = p.itemsNamed(QStringLiteral("txt商品名"));
        QCOMPARE(names.at(3)->text, QStringLiteral("  5月分"));
        QCOMPARE(names.at(3)->font.bold, memoBold);
        QVERIFY(!names.at(0)->font.bold);
    }

    // --------------------------------------------------- the pre-printed form

    // Six lines to a sheet: the lines of each sheet in order (blank lines
    // skipped), "k / N" on every copy, the totals on the last sheet only.
    void formSheets_data()
    {
        QTest::addColumn<int>("places");
        QTest::addColumn<QList<int>>("blank");  // line places left blank
        QTest::addColumn<QList<QList<int>>>("sheets");
        QTest::newRow("1 line") << 1 << QList<int>{} << QList<QList<int>>{{1}};
        QTest::newRow("6 lines") << 6 << QList<int>{} << QList<QList<int>>{{1, 2, 3, 4, 5, 6}};
        QTest::newRow("7 lines") << 7 << QList<int>{} << QList<QList<int>>{{1, 2, 3, 4, 5, 6}, {7}};
        QTest::newRow("12 lines") << 12 << QList<int>{} << QList<QList<int>>{{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
        QTest::newRow("13 lines") << 13 << QList<int>{}
                                  << QList<QList<int>>{{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, {13}};
        QTest::newRow("lines 1-3, a blank, 5-8") << 8 << QList<int>{4} << QList<QList<int>>{{1, 2, 3, 5, 6, 7}, {8}};
    }
    void formSheets()
    {
        QFETCH(int, places);
        QFETCH(QList<int>, blank);
        QFETCH(QList<QList<int>>, sheets);
        std::vector<売上明細> lines = products(places);
        for (int b : blank) lines[size_t(b - 1)] = 売上明細{};
        const DeliveryNote n = note(lines);
        const auto docs = Make売上伝票(G, bookOf(G), n, true);
        QCOMPARE(int(docs.size()), int(sheets.size()));
        const int total = int(sheets.size());
        for (int k = 1; k <= total; ++k) {
            QCOMPARE(docs[size_t(k - 1)]->pageCount(), 1);
            const ReportPage& p = docs[size_t(k - 1)]->page(0);
            QStringList expected;
            for (int i : sheets[k - 1]) expected << QStringLiteral("品%1").arg(i, 3, 10, QLatin1Char('0'));
            // The three copies print the same lines.
            QCOMPARE(texts(p, QStringLiteral("txt商品名")), expected + expected + expected);
            QCOMPARE(texts(p, QStringLiteral("txtカレントページ")), QStringList(3, QString::number(k)));
            QCOMPARE(texts(p, QStringLiteral("txtトータルページ")), QStringList(3, QString::number(total)));
            const bool last = k == total;
            QCOMPARE(texts(p, QStringLiteral("txt合計")), last ? QStringList(3, n.合計) : QStringList{});
            QCOMPARE(texts(p, QStringLiteral("txt入金計")), last ? QStringList(3, QStringLiteral("5,000")) : QStringList{});
            QCOMPARE(texts(p, QStringLiteral("txt税抜計")), QStringList(3, last ? n.税抜計 : QStringLiteral("　")));
        }
    }

    // A slip without a named line prints no sheet.
    void formWithoutLines()
    {
        QVERIFY(Make売上伝票(G, bookOf(G), note({}), true).empty());
        int dialogs = 0;
        setReportPrintDialog([&](QPrinter&, QWidget*) { return ++dialogs, true; });
        G.g自社売上伝票用紙 = QStringLiteral("専用伝票");
        QVERIFY(Exec納品書印刷(G, bookOf(G), note({}), true, false).empty());
        QVERIFY(Exec納品書印刷(G, bookOf(G), note({}), true, true).empty());
        QCOMPARE(dialogs, 0);
        QVERIFY(previews().isEmpty());
    }

    // Fourteen lines as printed: three sheets marked 1/3, 2/3 and 3/3 in
    // each of the three copies under their titles; the totals and the
    // payment on the third sheet only, at the foot of each copy.
    void formFourteenLinesAsPrinted()
    {
        const DeliveryNote n = note(products(14));
        const auto docs = Make売上伝票(G, bookOf(G), n, true);
        QCOMPARE(docs.size(), size_t(3));
        int pages = 0;
        const auto words = pdf(*JoinSheets(docs), QStringLiteral("form-14"), &pages);
        QCOMPARE(pages, 3);
        const char16_t* titles[] = {u"納品書", u"請求書", u"納品書(控)"};
        for (int k = 1; k <= 3; ++k) {
            for (int c = 0; c < 3; ++c) {
                const int top = kFormTop + kCopyTops[c];
                QCOMPARE(wordsIn(words, k, QRect(kFormLeft + 180, kFormTop + kTitleTops[c], 3270, 360)), QString::fromUtf16(titles[c]));
                QCOMPARE(wordsIn(words, k, QRect(kFormLeft + 3780, top + 360, 885, 270)), QStringLiteral("%1/3").arg(k));
                QCOMPARE(wordsIn(words, k, QRect(kFormLeft + 7380, top, 1305, 270)), QStringLiteral("1234"));
                QCOMPARE(wordsIn(words, k, QRect(kFormLeft + 4770, top, 1950, 270)), QStringLiteral("2024/05/10"));
                QCOMPARE(wordsIn(words, k, QRect(kFormLeft + 630, top + 1260, 4410, 630)), QStringLiteral("株式会社青葉商事御中"));
                QCOMPARE(wordsIn(words, k, QRect(kFormLeft + 5220, top + 795, 5310, 220)), QStringLiteral("〒530-0001"));
                // The sheet's first line in the first line place.
                const QString first = QStringLiteral("品%1").arg((k - 1) * 6 + 1, 3, 10, QLatin1Char('0'));
                QCOMPARE(wordsIn(words, k, QRect(kFormLeft + 660, top + 2355, 4830, 270)), first);
                // The totals' band: t = 290 × (6 − lines of the sheet) below the lines.
                const int y = top + 2355 + 1740;
                const bool last = k == 3;
                QCOMPARE(wordsIn(words, k, QRect(kFormLeft + 1455, y, 1560, 270)), last ? QStringLiteral("5,000") : QString());
                QCOMPARE(wordsIn(words, k, QRect(kFormLeft + 3780, y, 1650, 270)), last ? n.税抜計 : QString());
                QCOMPARE(wordsIn(words, k, QRect(kFormLeft + 6315, y, 1560, 270)), last ? n.税計 : QString());
                QCOMPARE(wordsIn(words, k, QRect(kFormLeft + 8640, y, 1560, 270)), last ? n.合計 : QString());
            }
        }
    }

    // A sheet of one line prints its totals at the same height as a sheet
    // of six lines.
    void formTotalsAtOneHeight()
    {
        const auto one = Make売上伝票(G, bookOf(G), note(products(1)), true);
        const auto six = Make売上伝票(G, bookOf(G), note(products(6)), true);
        const auto oneWords = pdf(*one[0], QStringLiteral("form-1"));
        const auto sixWords = pdf(*six[0], QStringLiteral("form-6"));
        const ReportItem* a = one[0]->page(0).itemsNamed(QStringLiteral("txt合計")).at(0);
        const ReportItem* b = six[0]->page(0).itemsNamed(QStringLiteral("txt合計")).at(0);
        QCOMPARE(a->rect.y(), kFormTop + kCopyTops[0] + 2355 + 1740);
        QCOMPARE(a->rect, b->rect);
        for (const auto* words : {&oneWords, &sixWords}) {
            const PdfWord* total = nullptr;
            for (const PdfWord& w : *words)
                if (w.text == note(products(words == &oneWords ? 1 : 6)).合計 && (!total || w.yMin < total->yMin)) total = &w;
            QVERIFY(total);
            QVERIFY(std::abs(total->yMin - pt(kFormTop + kCopyTops[0] + 2355 + 1740)) <= kHalfMm);
        }
    }

    // The company's margins shift the whole sheet; a top margin that would
    // push the third copy off the sheet is held at the largest that fits.
    // The copies never overlap and the third ends inside the sheet.
    void formMarginsAndCopies_data()
    {
        QTest::addColumn<int>("leftSetting");
        QTest::addColumn<int>("topSetting");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::newRow("no settings, 6 lines") << 0 << 0 << 6 << 1030 << 380;
        QTest::newRow("no settings, 1 line") << 0 << 0 << 1 << 1030 << 380;
        QTest::newRow("up and left") << -200 << -100 << 6 << 830 << 280;
        QTest::newRow("the largest top that fits") << 300 << 706 << 6 << 1330 << 1086;
        QTest::newRow("too low: held") << 0 << 2000 << 6 << 1030 << 1086;
    }
    void formMarginsAndCopies()
    {
        QFETCH(int, leftSetting);
        QFETCH(int, topSetting);
        QFETCH(int, lines);
        QFETCH(int, left);
        QFETCH(int, top);
        G.g自社売伝LeftMargin = leftSetting;
        G.g自社売伝TopMargin = topSetting;
        const auto docs = Make売上伝票(G, bookOf(G), note(products(lines)), true);
        QCOMPARE(docs.size(), size_t(1));
        const ReportDocument& doc = *docs[0];
        QCOMPARE(doc.pageCount(), 1);
        const ReportPage& p = doc.page(0);
        for (int c = 0; c < 3; ++c) {
            const ReportItem* title = p.itemsNamed(QStringLiteral("txt売伝タイトル%1").arg(c + 1)).at(0);
            QCOMPARE(title->rect.topLeft(), QPoint(left + 180, top + kTitleTops[c]));
            QCOMPARE(p.itemsNamed(QStringLiteral("txt伝票番号")).at(size_t(c))->rect.topLeft(), QPoint(left + 7380, top + kCopyTops[c]));
        }
        // Every item of a copy lies below its top and above the next copy's title.
        int bottom = 0;
        for (const ReportItem& it : p.items) {
            if (it.name.startsWith(QStringLiteral("txt売伝タイトル"))) continue;
            const int c = copyOf(it, top);
            QVERIFY2(c >= 0, qPrintable(it.name));
            const int end = it.kind == ReportItem::Kind::Line ? it.line.y2() : it.rect.bottom() + 1;
            if (c < 2) QVERIFY2(end <= top + kTitleTops[c + 1], qPrintable(it.name));
            bottom = std::max(bottom, end);
        }
        QVERIFY(bottom <= doc.paperTwips().height());
        // The three copies are the same, one under the other.
        QStringList copies[3];
        for (const ReportItem& it : p.items)
            if (!it.name.startsWith(QStringLiteral("txt売伝タイトル")))
                copies[copyOf(it, top)] << QStringLiteral("%1@%2,%3").arg(it.name, it.text).arg(it.rect.y() - top - kCopyTops[copyOf(it, top)]);
        QCOMPARE(copies[1], copies[0]);
        QCOMPARE(copies[2], copies[0]);
    }

    // The slip date in the company's form on every copy, or none.
    void formDates_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("printed");
        QTest::newRow("西暦") << "西暦" << true << "2024/05/10";
        QTest::newRow("和暦") << "和暦" << true << "R06/05/10";
        QTest::newRow("日付なし印刷") << "和暦" << false << "";
    }
    void formDates()
    {
        QFETCH(QString, setting);
        QFETCH(bool, dated);
        QFETCH(QString, printed);
        G.g自社年号 = setting;
        const auto docs = Make売上伝票(G, bookOf(G), note(products(7)), dated);
        const auto words = pdf(*JoinSheets(docs), QStringLiteral("form-date"));
        for (int k = 1; k <= 2; ++k)
            for (int c = 0; c < 3; ++c)
                QCOMPARE(wordsIn(words, k, QRect(kFormLeft + 4770, kFormTop + kCopyTops[c], 1950, 270)), printed);
        if (dated && setting == QStringLiteral("和暦"))
            QCOMPARE(texts(docs[0]->page(0), QStringLiteral("txt日付")).at(0), QStringLiteral("R 06/05/10"));
    }

    // Quantity and price split into their whole part and decimal digits,
    // both with the value's sign; no digits with the decimals setting off.
    void formNumbers_data()
    {
        QTest::addColumn<bool>("decimals");
        QTest::addColumn<qint64>("raw");  // scaled by 10,000
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("digits");  // "-": not printed
        QTest::newRow("2.5, decimals off") << false << qint64(25000) << "2" << "-";
        QTest::newRow("2.5") << true << qint64(25000) << "2" << "5";
        QTest::newRow("-2.5") << true << qint64(-25000) << "-2" << "5";
        QTest::newRow("-0.5") << true << qint64(-5000) << "-0" << "5";
        QTest::newRow("-0.5, decimals off") << false << qint64(-5000) << "-0" << "-";
        QTest::newRow("0.25") << true << qint64(2500) << "" << "25";
        QTest::newRow("0.05") << true << qint64(500) << "" << "05";
        QTest::newRow("0.125") << true << qint64(1250) << "" << "12";
        QTest::newRow("0.105") << true << qint64(1050) << "" << "10";
        QTest::newRow("1234.5") << true << qint64(12345000) << "1,234" << "5";
        QTest::newRow("3") << true << qint64(30000) << "3" << "  ";
        QTest::newRow("-1") << true << qint64(-10000) << "-1" << "  ";
    }
    void formNumbers()
    {
        QFETCH(bool, decimals);
        QFETCH(qint64, raw);
        QFETCH(QString, whole);
        QFETCH(QString, digits);
        const Currency v = Currency::fromRaw(raw);
        QCOMPARE(WholePartText(v), whole);
        if (digits != QStringLiteral("-")) QCOMPARE(DecimalDigits(v), digits);

        G.g自社chk小数点 = decimals;
        売上明細 l;
        l.商品名 = QStringLiteral("ボールペン");
        l.数量 = v;
        l.単価 = v;
        l.金額 = Currency::fromInt(1);
        const auto docs = Make売上伝票(G, bookOf(G), note({l, slipfx::memo(QStringLiteral("  お届け物"))}), true);
        const ReportPage& p = docs.at(0)->page(0);
        const QStringList wholeTexts = whole.isEmpty() ? QStringList{} : QStringList{whole};
        const QStringList digitTexts = digits == QStringLiteral("-") ? QStringList{} : QStringList{digits};
        // The first copy: the line, then the memo line with its text alone.
        QCOMPARE(texts(p, QStringLiteral("txt数量")).mid(0, wholeTexts.size()), wholeTexts);
        QCOMPARE(texts(p, QStringLiteral("txt数量")).size(), 3 * wholeTexts.size());
        QCOMPARE(texts(p, QStringLiteral("txt単価")).mid(0, wholeTexts.size()), wholeTexts);
        QCOMPARE(texts(p, QStringLiteral("txt数量小数部")), digitTexts + digitTexts + digitTexts);
        QCOMPARE(texts(p, QStringLiteral("txt単価小数部")), digitTexts + digitTexts + digitTexts);
        QCOMPARE(texts(p, QStringLiteral("txt商品名")).mid(0, 2), (QStringList{"ボールペン", "  お届け物"}));
    }

    // Shift-JIS bytes: half-width characters one, every other two.
    void sjisBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("cutAt5");
        QTest::newRow("ASCII") << "ABCDEFG" << 7 << "ABCDE";
        QTest::newRow("kanji") << "事務用品" << 8 << "事務";
        QTest::newRow("straddling") << "AB事務" << 6 << "AB事";
        QTest::newRow("half-width kana") << "ｶﾞﾑﾃｰﾌﾟ" << 7 << "ｶﾞﾑﾃｰ";
        QTest::newRow("yen sign") << "¥100" << 4 << "¥100";
        QTest::newRow("full-width blank and wave dash") << "　〜A" << 5 << "　〜A";
        QTest::newRow("outside the basic plane") << QString::fromUtf8("A\U00020B9F") + "B" << 4 << QString::fromUtf8("A\U00020B9F") + "B";
    }
    void sjisBytes()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QFETCH(QString, cutAt5);
        QCOMPARE(SjisBytes(text), bytes);
        QCOMPARE(CutToSjisBytes(text, 5), cutAt5);
    }

    // The titles and the company's blocks on the copies.
    void formTitlesAndCompany()
    {
        G.g自社売伝タイトル2 = QStringLiteral("請求明細書");
        G.g自社売伝顧客名 = false;   // the second name alone, on the second line
        G.g自社売伝FAX = false;      // the bank follows the telephone number
        G.g自社売伝取引銀行3 = false;
        auto docs = Make売上伝票(G, bookOf(G), note(products(2)), true);
        const ReportPage& p = docs.at(0)->page(0);
        QCOMPARE(texts(p, QStringLiteral("txt売伝タイトル1")), QStringList{"納品書"});
        QCOMPARE(texts(p, QStringLiteral("txt売伝タイトル2")), QStringList{"請求明細書"});
        QCOMPARE(texts(p, QStringLiteral("txt売伝タイトル3")), QStringList{"納品書(控)"});
        QCOMPARE(texts(p, QStringLiteral("txt自社名")), QStringList(3, QStringLiteral("\n本社営業部")));
        // Both lines print: the empty first and the second name under it.
        const ReportItem* name = p.itemsNamed(QStringLiteral("txt自社名")).at(0);
        QCOMPARE(name->lines.size(), size_t(2));
        QCOMPARE(name->lines[1].text, QStringLiteral("本社営業部"));
        QCOMPARE(name->font.points, 10.0);  // two lines inside the block's 450 twips
        QVERIFY(name->lines[1].origin.y() + 10 * 20 * 0.25 <= name->rect.bottom());
        QCOMPARE(texts(p, QStringLiteral("txt自社情報")).at(0),
                 QStringLiteral("〒530-0001\n大阪府大阪市北区梅田1-2-3\nTEL 06-6345-0001取引銀行 三井住友銀行 梅田支店 普通 1234567\n"
                                "　　　　　　 りそな銀行 本町支店 当座 7654321\n"));
        QCOMPARE(texts(p, QStringLiteral("txt郵便番号")).at(0), QStringLiteral("980-0811"));
        // The name alone stays at 12 point.
        G.g自社売伝顧客名 = true;
        G.g自社売伝名称2 = false;
        QCOMPARE(Make売上伝票(G, bookOf(G), note(products(2)), true).at(0)->page(0).itemsNamed(QStringLiteral("txt自社名")).at(0)->font.points, 12.0);
        // Every switch off: the blocks print nothing.
        for (bool* on : {&G.g自社売伝顧客名, &G.g自社売伝郵便番号, &G.g自社売伝住所1, &G.g自社売伝電話番号,
                         &G.g自社売伝取引銀行1, &G.g自社売伝取引銀行2})
            *on = false;
        docs = Make売上伝票(G, bookOf(G), note(products(2)), true);
        QVERIFY(texts(docs.at(0)->page(0), QStringLiteral("txt自社名")).isEmpty());
        QVERIFY(texts(docs.at(0)->page(0), QStringLiteral("txt自社情報")).isEmpty());
    }

    // One slip of a stationery dealer on both papers: the same lines in the
    // same order (the blank line skipped, the memo line its text alone), the
    // same totals. (docs/delivery-note-a4.png and docs/delivery-note-form.png
    // are these pages.)
    void bothPapersOfOneSlip()
    {
        using slipfx::item;
        std::vector<売上明細> lines{item("ボールペン　黒", 12, 120),       item("コピー用紙　A4　500枚", 5, 480),
                                    item("クリアファイル　A4", 50, 30), 売上明細{},
                                    slipfx::memo("  5月分　追加のご注文"),   item("ホッチキス針　No.10", 10, 110),
                                    item("トナーカートリッジ　黒", 1, 12800), item("配送料", 1, 800),
                                    item("値引", -1, 500)};
        lines[5].単位 = "箱";
        lines[7].単位 = "式";
        lines[8].単位 = "式";
        G.g自社メモ太字 = true;
        const DeliveryNote n = note(lines);
        const QStringList names{"ボールペン　黒", "コピー用紙　A4　500枚", "クリアファイル　A4", "  5月分　追加のご注文",
                                "ホッチキス針　No.10", "トナーカートリッジ　黒", "配送料", "値引"};

        const auto a4 = Make納品書A4(G, bookOf(G), n, true);
        QCOMPARE(a4->pageCount(), 1);
        QCOMPARE(texts(a4->page(0), QStringLiteral("txt商品名")), names);
        QCOMPARE(texts(a4->page(0), QStringLiteral("txt数量")), (QStringList{"12", "5", "50", "10", "1", "1", "-1"}));
        QCOMPARE(texts(a4->page(0), QStringLiteral("txt金額")), (QStringList{"1,440", "2,400", "1,500", "1,100", "12,800", "800", "-500"}));
        pdf(*a4, QStringLiteral("delivery-note-a4"));

        const auto sheets = Make売上伝票(G, bookOf(G), n, true);
        QCOMPARE(sheets.size(), size_t(2));
        QStringList onForm;
        for (const auto& sheet : sheets) {
            const QStringList all = texts(sheet->page(0), QStringLiteral("txt商品名"));
            onForm << all.mid(0, all.size() / 3);
        }
        QCOMPARE(onForm, names);
        QCOMPARE(texts(sheets[0]->page(0), QStringLiteral("txt数量")).mid(0, 5), (QStringList{"12", "5", "50", "10", "1"}));
        QCOMPARE(texts(sheets[1]->page(0), QStringLiteral("txt数量")).mid(0, 2), (QStringList{"1", "-1"}));
        QCOMPARE(texts(sheets[1]->page(0), QStringLiteral("txt合計")).at(0), n.合計);
        pdf(*JoinSheets(sheets), QStringLiteral("delivery-note-form"));
    }

    // -------------------------------------------------- paper and printing

    // The company's paper setting chooses the form; anything but exactly
    // "専用伝票" is A4 paper. The print asks for the printer once; a
    // cancelled dialog prints no sheet; the preview shows every sheet in one
    // window.
    void paperAndPrinting_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("runs");       // documents run
        QTest::addColumn<int>("pages");      // pages printed / of the preview
        QTest::addColumn<QString>("title");
        QTest::newRow("A4, printed") << "Ａ４白紙" << false << true << 1 << 2 << "納品書";
        QTest::newRow("no setting, preview") << "" << true << true << 1 << 2 << "納品書";
        QTest::newRow("another word, cancelled") << "専用伝票 " << false << false << 1 << 2 << "納品書";
        QTest::newRow("pre-printed, printed") << "専用伝票" << false << true << 6 << 6 << "売上伝票";
        QTest::newRow("pre-printed, preview") << "専用伝票" << true << true << 6 << 6 << "売上伝票";
        QTest::newRow("pre-printed, cancelled") << "専用伝票" << false << false << 1 << 1 << "売上伝票";
    }
    void paperAndPrinting()
    {
        QFETCH(QString, paper);
        QFETCH(bool, preview);
        QFETCH(bool, accept);
        QFETCH(int, runs);
        QFETCH(int, pages);
        QFETCH(QString, title);
        G.g自社売上伝票用紙 = paper;
        const QString out = fx_->dir.filePath(QStringLiteral("printer.pdf"));
        int dialogs = 0;
        setReportPrintDialog([&](QPrinter& printer, QWidget*) {
            ++dialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            return accept;
        });
        const auto docs = Exec納品書印刷(G, bookOf(G), note(products(35)), true, preview);
        QCOMPARE(int(docs.size()), runs);
        QCOMPARE(docs.back()->title, title);
        QCOMPARE(dialogs, preview ? 0 : 1);
        const auto windows = previews();
        QCOMPARE(windows.size(), preview ? 1 : 0);
        if (preview) {
            QCOMPARE(windows[0]->windowTitle(), title);
            QCOMPARE(windows[0]->pageCount(), pages);
            return;
        }
        QCOMPARE(QFile::exists(out), accept);
        if (!accept) return;
        // Every sheet in one print job: the file holds them all, in order.
        QCOMPARE(int(pdfPages(out).size()), pages);
        QString error;
        const auto words = pdfWords(out, &error);
        if (title == QStringLiteral("売上伝票"))
            for (int k = 1; k <= pages; ++k)
                QCOMPARE(wordsIn(words, k, QRect(kFormLeft + 3780, kFormTop + 100 + 360, 885, 270)), QStringLiteral("%1/6").arg(k));
    }

    // The work table cannot be written: the operator is told and nothing is
    // printed or shown.
    void workTableFailure_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::newRow("A4") << "Ａ４白紙";
        QTest::newRow("pre-printed") << "専用伝票";
    }
    void workTableFailure()
    {
        QFETCH(QString, paper);
        G.g自社売上伝票用紙 = paper;
        fx_->work().exec(QStringLiteral(R"(DROP TABLE "w売伝明細印刷")"));
        int dialogs = 0;
        setReportPrintDialog([&](QPrinter&, QWidget*) { return ++dialogs, true; });
        QVERIFY(Exec納品書印刷(G, bookOf(G), note(products(3)), true, false).empty());
        QVERIFY(Exec納品書印刷(G, bookOf(G), note(products(3)), true, true).empty());
        QCOMPARE(dialogs, 0);
        QVERIFY(previews().isEmpty());
        QCOMPARE(msgs_->shown.size(), size_t(2));
        QVERIFY(msgs_->shown[0].text.startsWith(QStringLiteral("納品書の印刷データ")));
    }
};

QTEST_MAIN(TestSlipPrint)
#include "tst_slip_print.moc"
