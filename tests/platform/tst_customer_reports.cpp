// The customer screen's printouts of the ticked customers: address labels
// from a chosen start position, the customer list and the detail sheet,
// read back from the engine's record and from the PDF; the label position
// form driven with the mouse; failures that print nothing.
#include "clock.h"
#include "customer_reports.h"
#include "fixture.h"
#include "message_seam.h"
#include "picture_button.h"
#include "report_preview.h"
#include "tack_form.h"

#include <QApplication>
#include <QFrame>
#include <QPointer>
#include <QPrinter>
#include <QTest>

#include <cmath>
#include <functional>

#include "report_pdf.h"

namespace {

constexpr double kHalfMm = 72.0 / 25.4 / 2.0;
// Twips to PDF points at 20 twips per point, so 1440 twips (one inch) gives 72 pt.
double pt(double twips) { return twips / 20.0; }

// The label sheet: margins 1059 left and 1207 top, labels 4895 × 2408.
constexpr int kSheetLeft = 1059;
// kSheetTop and the two label sizes below are also in twips, like every position this test
// compares.
constexpr int kSheetTop = 1207;
constexpr int kLabelWidth = 4895;
constexpr int kLabelHeight = 2408;
QPoint labelCorner(int position)
{
    // Positions are counted row by row, two across. Position 5 is column 1, row 2, so its corner
    // is (1059 + 4895, 1207 + 2 × 2408) = (5954, 6023).
    return {kSheetLeft + (position % 2) * kLabelWidth, kSheetTop + (position / 2) * kLabelHeight};
}

// The two lists: left margin 1000, top 1440.
constexpr int kLeft = 1000;
constexpr int kTop = 1440;

// One customer of the fixture, with fields in the same order as the columns in kColumns. An empty
// address2 stays an empty text; only the two day numbers turn into Null.
struct Customer {
    int code;
    const char16_t* name;
    const char16_t* kana;
    const char16_t* postal;
    const char16_t* address1;
    const char16_t* address2;
    const char16_t* phone;
    const char16_t* honorific;
    const char16_t* tax;       // 税区分
    const char16_t* rounding;  // 税端数
    const char16_t* taxWay;    // 税処理
    int closing;               // 締日, 0: Null
    const char16_t* payMonth;  // 支払月
    int payDay;                // 支払日, 0: Null
};

// Customers of a stationery dealer, in the order of their readings (the
// list's order); their codes are not in that order.
const Customer kCustomers[] = {
    {14, u"株式会社青葉商事", u"あおばしょうじ", u"9800811", u"宮城県仙台市青葉区一番町2-4-1", u"青葉ビル5階", u"022-261-4410", u"御中",
     u"外税", u"切り捨て", u"伝票", 20, u"翌月", 10},
    {3, u"有限会社石川印刷", u"いしかわいんさつ", u"9200031", u"石川県金沢市広岡1-3-9", u"", u"076-223-5501", u"御中", u"外税",
     u"四捨五入", u"請求書", 31, u"翌月", 25},
    {27, u"上田文具店", u"うえだぶんぐてん", u"3860012", u"長野県上田市中央3-7-15", u"", u"0268-22-1187", u"様", u"内税", u"切り捨て",
     u"伝票", 0, u"", 0},
    {8, u"株式会社エコー物産", u"えこーぶっさん", u"5300001", u"大阪府大阪市北区梅田1-12-17", u"梅田スクエア12F", u"06-6345-2200", u"御中",
     u"外税", u"切り上げ", u"請求書", 25, u"翌々月", 5},
    {41, u"大村設計事務所", u"おおむらせっけいじむしょ", u"7300011", u"広島県広島市中区基町11-13", u"", u"082-228-3391", u"御中",
     u"外税", u"切り捨て", u"伝票", 10, u"当月", 28},
    {5, u"加藤　健一", u"かとうけんいち", u"4600008", u"愛知県名古屋市中区栄3-5-12", u"サカエマンション301", u"052-251-7780", u"様",
     u"非課税", u"切り捨て", u"伝票", 0, u"", 0},
    {19, u"北山工業株式会社", u"きたやまこうぎょう", u"0600042", u"北海道札幌市中央区大通西4-1", u"", u"011-231-6650", u"御中", u"外税",
     u"四捨五入", u"請求書", 20, u"翌月", 20},
    {2, u"久保田医院", u"くぼたいいん", u"8100001", u"福岡県福岡市中央区天神2-8-30", u"", u"092-711-0345", u"様", u"内税", u"切り捨て",
     u"伝票", 0, u"", 0},
    {33, u"小林建設株式会社", u"こばやしけんせつ", u"3300063", u"埼玉県さいたま市浦和区高砂2-6-18", u"", u"048-822-4001", u"御中",
     u"外税", u"切り捨て", u"請求書", 31, u"翌月", 31},
    {12, u"佐藤税理士事務所", u"さとうぜいりしじむしょ", u"1000005", u"東京都千代田区丸の内1-6-5", u"丸の内北口ビル8階", u"03-3211-5678",
     u"先生", u"外税", u"切り捨て", u"伝票", 0, u"", 0},
    {6, u"株式会社しらさぎ観光", u"しらさぎかんこう", u"6700012", u"兵庫県姫路市本町68", u"", u"079-222-8811", u"御中", u"外税",
     u"四捨五入", u"伝票", 15, u"翌月", 15},
    {21, u"鈴木商店", u"すずきしょうてん", u"2310023", u"神奈川県横浜市中区山下町1", u"", u"045-201-3322", u"様", u"内税", u"切り捨て",
     u"伝票", 0, u"", 0},
    {9, u"瀬戸内水産株式会社", u"せとうちすいさん", u"7600023", u"香川県高松市寿町1-1-8", u"", u"087-851-6100", u"御中", u"外税",
     u"切り捨て", u"請求書", 20, u"翌月", 10},
    {17, u"田中歯科クリニック", u"たなかしかくりにっく", u"9000015", u"沖縄県那覇市久茂地3-21-1", u"", u"098-862-4418", u"様", u"非課税",
     u"切り捨て", u"伝票", 0, u"", 0},
    {1, u"中部電材株式会社", u"ちゅうぶでんざい", u"4200857", u"静岡県静岡市葵区御幸町11-30", u"", u"054-255-9030", u"御中", u"外税",
     u"切り上げ", u"請求書", 25, u"翌月", 25},
};
// There are 15 fixture customers, so customer(i) generates rows for every index from 15 on.
constexpr int kFixture = int(std::size(kCustomers));

// Customer i of the list: the fixture's, then numbered ones.
struct Row {
    QVariantList values;  // in the order of the columns of kColumns
    // These accessors index values by the position of each column in kColumns: 1 名称, 3 郵便番号, 5
    // 住所2, 7 敬称.
    QString name() const { return values[1].toString(); }
    QString postal() const { return values[3].toString(); }
    QString address2() const { return values[5].toString(); }
    QString honorific() const { return values[7].toString(); }
};
// Fourteen columns, matching the fourteen placeholders of the INSERT into 顧客マスタ and the fourteen
// values customer() builds; the quoted names keep the Japanese identifiers intact in SQL.
const char* const kColumns = "code, \"名称\", \"ふりがな\", \"郵便番号\", \"住所1\", \"住所2\", \"電話番号\", \"敬称\", "
                             "\"税区分\", \"税端数\", \"税処理\", \"締日\", \"支払月\", \"支払日\"";
// Returns the same row for the same index on every call, so a test can rebuild the expected values
// of any row it inserted.
Row customer(int i)
{
    auto text = [](const char16_t* s) { return QVariant(QString::fromUtf16(s)); };
    // A zero day becomes the engine's Null integer. This lets the detail sheet test check that
    // customers without a closing day print no closing day at all.
    auto number = [](int n) { return n ? QVariant(n) : dbNullInt(); };
    if (i < kFixture) {
        const Customer& c = kCustomers[i];
        return {{c.code, text(c.name), text(c.kana), text(c.postal), text(c.address1), text(c.address2), text(c.phone), text(c.honorific),
                 text(c.tax), text(c.rounding), text(c.taxWay), number(c.closing), text(c.payMonth), number(c.payDay)}};
    }
    // Generated rows combine a family name and a trade, chosen by the index modulo 11 and modulo
    // 5. For example, i = 15 picks 山崎 and 商店, giving 山崎商店 with the reading やまざきしょうてん.
    static const char16_t* const families[][2] = {
        {u"松本", u"まつもと"}, {u"井上", u"いのうえ"}, {u"木村", u"きむら"}, {u"清水", u"しみず"}, {u"山崎", u"やまざき"},
        {u"森田", u"もりた"},   {u"阿部", u"あべ"},     {u"池田", u"いけだ"}, {u"橋本", u"はしもと"}, {u"石井", u"いしい"},
        {u"前田", u"まえだ"},
    };
    static const char16_t* const trades[][2] = {
        {u"商店", u"しょうてん"}, {u"工務店", u"こうむてん"}, {u"薬局", u"やっきょく"}, {u"電機", u"でんき"}, {u"不動産", u"ふどうさん"},
    };
    // Since 11 and 5 share no factor, the name pattern only repeats after 55 indices.
    const auto& f = families[i % std::size(families)];
    const auto& t = trades[i % std::size(trades)];
    // Code 100 + i puts every generated customer after all fixture codes (the highest is 41) in
    // code order. For i = 15 this gives code 115, postal 1500165, address 神南1-16 and phone
    // 03-5400-1015. 住所2 is always empty, and the closing day is 20 with payment on day 10.
    return {{100 + i, QString::fromUtf16(f[0]) + QString::fromUtf16(t[0]), QString::fromUtf16(f[1]) + QString::fromUtf16(t[1]),
             QString::number(1500000 + i * 11), QStringLiteral("東京都渋谷区神南1-%1").arg(i + 1), QStringLiteral(""),
             QStringLiteral("03-5400-%1").arg(1000 + i), QStringLiteral("様"), QStringLiteral("外税"), QStringLiteral("切り捨て"),
             QStringLiteral("伝票"), 20, QStringLiteral("翌月"), 10}};
}

// Joins the texts of the items with '|' so a whole column compares as one string. No items give an
// empty string, and an item with empty text would leave a doubled '|'.
QString texts(const std::vector<const ReportItem*>& items)
{
    QStringList out;
    for (const ReportItem* it : items) out << it->text;
    return out.join(QLatin1Char('|'));
}

}  // namespace

class TestCustomerReports : public QObject {
    Q_OBJECT

private:
    // Created afresh in init() and destroyed in cleanup(), so every test function starts from new
    // data and work files.
    std::unique_ptr<DataFolderFixture> fx_;

    // n customers in 顧客マスタ and in the list in the list's order (the
    // fixture first, then numbered ones); every row whose list index is in
    // `ticked` is ticked (-1, as the grid ticks), or every row when empty.
    void fillCustomers(int n, const QList<int>& ticked = {})
    {
        // Both transactions are nested, so the master rows and the list rows are written together.
        Db data = fx_->data();
        Db work = fx_->work();
        data.transaction([&] {
            work.transaction([&] {
                // Only the list is emptied here; 顧客マスタ is filled on top of whatever the fixture
                // already holds.
                work.exec(QStringLiteral("DELETE FROM \"w顧客一覧\""));
                for (int i = 0; i < n; ++i) {
                    const QVariantList v = customer(i).values;
                    data.exec(QStringLiteral("INSERT INTO \"顧客マスタ\" (") + QString::fromUtf8(kColumns) +
                                  QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              v);
                    // An empty `ticked` ticks every row. The list row copies the tick and the
                    // first eight values (code through 敬称) of the master row.
                    const bool on = ticked.isEmpty() || ticked.contains(i);
                    work.exec(QStringLiteral("INSERT INTO \"w顧客一覧\" (\"チェック\", code, \"名称\", \"ふりがな\", \"郵便番号\", \"住所1\", "
                                             "\"住所2\", \"電話番号\", \"敬称\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              {on ? -1 : 0, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
                }
            });
        });
    }

    // One row of the list only (not in 顧客マスタ), ticked.
    void listRow(int code, const QVariant& name, const QVariant& postal, const QVariant& honorific)
    {
        // Writes straight into the work list with a fixed first address line. Only the columns
        // named here are set, so ふりがな, 住所2 and 電話番号 are left to the table's defaults.
        Db work = fx_->work();
        work.exec(QStringLiteral("INSERT INTO \"w顧客一覧\" (\"チェック\", code, \"名称\", \"郵便番号\", \"住所1\", \"敬称\") "
                                 "VALUES (-1, ?, ?, ?, ?, ?)"),
                  {code, name, postal, QStringLiteral("東京都港区芝公園4-2-8"), honorific});
    }

    // The pages as a PDF file, read back by pdftotext. With OZK_REPORT_PDF_DIR
    // set the file is kept there as well (for the pictures of the manual).
    std::vector<PdfWord> pdf(const ReportDocument& doc, const QString& name, QString* path = nullptr)
    {
        // Written into the fixture's folder. If export fails, the test is failed and an empty word
        // list is returned, so callers' lookups find nothing.
        const QString file = fx_->dir.filePath(name + QStringLiteral(".pdf"));
        if (!doc.exportPdf(file)) {
            QTest::qFail("PDF not written", __FILE__, __LINE__);
            return {};
        }
        const QString keep = qEnvironmentVariable("OZK_REPORT_PDF_DIR");
        if (!keep.isEmpty()) {
            // The old copy is removed first because QFile::copy does not overwrite an existing
            // file.
            QFile::remove(keep + QLatin1Char('/') + name + QStringLiteral(".pdf"));
            QFile::copy(file, keep + QLatin1Char('/') + name + QStringLiteral(".pdf"));
        }
        if (path) *path = file;
        QString error;
        // A read error fails the test, but whatever words were read are still returned.
        auto words = pdfWords(file, &error);
        if (!error.isEmpty()) QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        return words;
    }

    // Returns the first word on the given page whose text matches exactly, or null. Page numbers
    // here start at 1, as the callers pass them.
    static const PdfWord* find(const std::vector<PdfWord>& words, int page, const QString& text)
    {
        for (const PdfWord& w : words)
            if (w.page == page && w.text == text) return &w;
        return nullptr;
    }
    // Checks the word's top-left corner against a twips position on both axes. For example, x =
    // 1180 twips is 59 pt, which accepts xMin from about 57.58 to 60.42. A null word always fails.
    static bool at(const PdfWord* w, double x, double y)
    {
        return w && std::abs(w->xMin - pt(x)) <= kHalfMm && std::abs(w->yMin - pt(y)) <= kHalfMm;
    }
    // The words of a page whose middle lies in a box of twips, joined in reading order.
    static QString wordsIn(const std::vector<PdfWord>& words, int page, const QRect& twips)
    {
        // Words are joined with no separator, so a text that the PDF splits into several words
        // comes back as one string.
        QString out;
        const QRectF box(pt(twips.x()), pt(twips.y()), pt(twips.width()), pt(twips.height()));
        for (const PdfWord& w : words)
            if (w.page == page && box.contains(QPointF((w.xMin + w.xMax) / 2, (w.yMin + w.yMax) / 2))) out += w.text;
        return out;
    }

    // The pointers are guarded, so cleanup() can delete each window without touching a preview
    // that has already been destroyed.
    static QList<QPointer<ReportPreview>> previews()
    {
        QList<QPointer<ReportPreview>> out;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ReportPreview*>(t)) out << p;
        return out;
    }

private slots:
    // Fixing the clock at 2024-05-01 09:30 and setting 西暦 makes the printed date 2024/05/01 unless
    // a test changes the setting.
    void init()
    {
        fx_ = std::make_unique<DataFolderFixture>();
        G.g自社年号 = QStringLiteral("西暦");
        Clock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(9, 30)));
    }
    void cleanup()
    {
        // Closes any preview windows and the open label-position form, so no later test counts
        // windows left over from this one. The fixture goes last, after the print dialog hook is
        // cleared.
        for (const auto& p : previews()) delete p.data();
        if (TackForm2601* f = openTackForm2601()) delete f;
        Clock::reset();
        setReportPrintDialog({});
        fx_.reset();
    }

    // ---------------------------------------------------------- labels

    // The ticked customers fill the labels from the start position on, two
    // across and six down, continuing on further sheets; the labels before
    // the start position stay blank. Unticked rows between them are left out.
    void labelsFromTheStartPosition_data()
    {
        // Each row gives the start position, how many customers are ticked, and the expected sheet
        // and label of each one.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("customers");
        QTest::addColumn<QStringList>("labels");  // "sheet:label" of each customer in the list's order
        QTest::newRow("start 0, three customers") << 0 << 3 << QStringList{"1:0", "1:1", "1:2"};
        // Start 11 is the last label of sheet 1, so the second and third customers move to the top
        // of sheet 2.
        QTest::newRow("start 11, three customers") << 11 << 3 << QStringList{"1:11", "2:0", "2:1"};
        QTest::newRow("start 5, fifteen customers")
            << 5 << 15
            << QStringList{"1:5", "1:6", "1:7", "1:8", "1:9", "1:10", "1:11", "2:0", "2:1", "2:2", "2:3", "2:4", "2:5", "2:6", "2:7"};
        QTest::newRow("start 0, a full sheet") << 0 << 12
                                              << QStringList{"1:0", "1:1", "1:2", "1:3", "1:4", "1:5", "1:6", "1:7", "1:8", "1:9",
                                                             "1:10", "1:11"};
        // Starting at 1 leaves room for only eleven labels on sheet 1, so the twelfth customer
        // goes to label 0 of sheet 2.
        QTest::newRow("start 1, twelve: one over") << 1 << 12
                                                  << QStringList{"1:1", "1:2", "1:3", "1:4", "1:5", "1:6", "1:7", "1:8", "1:9", "1:10",
                                                                 "1:11", "2:0"};
    }
    void labelsFromTheStartPosition()
    {
        QFETCH(int, start);
        QFETCH(int, customers);
        QFETCH(QStringList, labels);
        // Every other row of the list ticked: 2 × customers rows.
        QList<int> ticked;
        // Ticks the even list indices, so the k-th printed customer is list index 2k and an
        // unticked row lies between each pair.
        for (int i = 0; i < customers; ++i) ticked << 2 * i;
        fillCustomers(2 * customers, ticked);
        G.gTackStart = static_cast<std::int16_t>(start);

        // The start position is passed in from the global, as the screen does.
        const auto doc = MakeTackPrn(bookOf(G), G.gTackStart);
        QVERIFY(doc);
        QCOMPARE(doc->title, QStringLiteral("A4 2x6 (42.3mm x 86.4mm) "));
        // The expected sheet count is the sheet of the last customer, because labels fill in
        // order.
        const int sheets = labels.back().section(QLatin1Char(':'), 0, 0).toInt();
        QCOMPARE(doc->pageCount(), sheets);

        // From the record: each customer's name line at its label; nothing
        // else is drawn on the sheets.
        QStringList placed;
        QStringList names;
        int items = 0;
        for (int p = 0; p < doc->pageCount(); ++p) {
            items += int(doc->page(p).items.size());
            for (const ReportItem* it : doc->page(p).itemsNamed(QStringLiteral("txt名称"))) {
                // Works back from the name item's position, which is offset (270, 1260) from its
                // label corner. Label 5, for example, has x = 1059 + 4895 + 270, giving column 1,
                // and y = 1207 + 4816 + 1260, giving row 2. The exact comparison that follows
                // catches any offset that integer division would hide.
                const int col = (it->rect.x() - kSheetLeft - 270) / kLabelWidth;
                const int row = (it->rect.y() - kSheetTop - 1260) / kLabelHeight;
                const int label = row * 2 + col;
                QCOMPARE(it->rect.topLeft(), labelCorner(label) + QPoint(270, 1260));
                placed << QStringLiteral("%1:%2").arg(p + 1).arg(label);
                names << it->text;
            }
        }
        QCOMPARE(placed, labels);
        for (int i = 0; i < customers; ++i) {
            const Row c = customer(2 * i);
            QCOMPARE(names[i], c.name() + QStringLiteral("　") + c.honorific());
        }
        const int perLabel = 4 + 1;  // mark, postal code, two address lines (the second may be empty), name
        int expected = 0;
        // A customer with an empty 住所2 adds one item fewer. For start 0 with three customers, that
        // is indices 0, 2 and 4: 青葉 has 住所2, giving 5 items, and 上田 and 大村 give 4 each, for 13 in
        // total.
        for (int i = 0; i < customers; ++i) expected += customer(2 * i).address2().isEmpty() ? perLabel - 1 : perLabel;
        QCOMPARE(items, expected);

        // From the PDF: each customer's postal code at its label, the name in its box.
        const auto words = pdf(*doc, QStringLiteral("labels-start%1-%2").arg(start).arg(customers));
        for (int i = 0; i < customers; ++i) {
            const Row c = customer(2 * i);
            const int sheet = labels[i].section(QLatin1Char(':'), 0, 0).toInt();
            const QPoint corner = labelCorner(labels[i].section(QLatin1Char(':'), 1, 1).toInt());
            const QString postal = c.postal();
            // A stored code like 9800811 is expected to print as 980-0811.
            const QString shown = postal.left(3) + QLatin1Char('-') + postal.mid(3);
            // On each label the postal code's top-left sits 540 twips right and 90 twips down from
            // the corner.
            QVERIFY2(at(find(words, sheet, shown), corner.x() + 540, corner.y() + 90), qPrintable(shown));
            // Full-width and ASCII blanks are removed on both sides, so the check does not depend
            // on how the PDF splits the name line into words.
            QCOMPARE(wordsIn(words, sheet, QRect(corner + QPoint(270, 1260), QSize(4545, 885))).remove(QChar(0x3000)).remove(QLatin1Char(' ')),
                     QString(c.name()).remove(QChar(0x3000)) + c.honorific());
        }
    }

    // What a label shows of a customer: a seven-character postal code without
    // a hyphen gets one after the third character, any other code prints as
    // it is, and without a code neither the mark nor a code is printed; the
    // name line is the name, a full-width blank and the honorific without
    // its outer blanks.
    void labelTexts_data()
    {
        QTest::addColumn<QVariant>("postal");
        QTest::addColumn<QString>("shownPostal");
        QTest::addColumn<QVariant>("honorific");
        QTest::addColumn<QString>("nameLine");
        const QString name = QStringLiteral("芝公園商会");
        // Plain seven digits gain a hyphen after the third: 1234567 becomes 123-4567.
        QTest::newRow("1234567") << QVariant(QStringLiteral("1234567")) << QStringLiteral("123-4567") << QVariant(QStringLiteral("様"))
                                 << name + QStringLiteral("　様");
        QTest::newRow("already hyphenated") << QVariant(QStringLiteral("105-0011")) << QStringLiteral("105-0011")
                                            << QVariant(QStringLiteral("様 ")) << name + QStringLiteral("　様");
        // Any length other than seven prints unchanged, and leading and trailing blanks, including
        // full-width ones, are trimmed from the honorific.
        QTest::newRow("six digits") << QVariant(QStringLiteral("105001")) << QStringLiteral("105001")
                                    << QVariant(QStringLiteral("  御中　")) << name + QStringLiteral("　御中");
        QTest::newRow("eight digits") << QVariant(QStringLiteral("10500112")) << QStringLiteral("10500112") << QVariant(QStringLiteral(""))
                                      << name + QStringLiteral("　");
        // An empty code and a Null code both print no mark and no code. A Null honorific still
        // leaves the full-width blank after the name.
        QTest::newRow("empty postal code") << QVariant(QStringLiteral("")) << QString() << QVariant(dbNullText()) << name + QStringLiteral("　");
        QTest::newRow("no postal code") << QVariant(dbNullText()) << QString() << QVariant(QStringLiteral("殿"))
                                        << name + QStringLiteral("　殿");
    }
    void labelTexts()
    {
        QFETCH(QVariant, postal);
        QFETCH(QString, shownPostal);
        QFETCH(QVariant, honorific);
        QFETCH(QString, nameLine);
        // Code 77 exists only in the list, which is enough for the labels because they read the
        // list rows.
        listRow(77, QStringLiteral("芝公園商会"), postal, honorific);
        G.gTackStart = 3;
        const auto doc = MakeTackPrn(bookOf(G), G.gTackStart);
        QVERIFY(doc);
        const ReportPage& p = doc->page(0);
        QCOMPARE(texts(p.itemsNamed(QStringLiteral("txt名称"))), nameLine);
        QCOMPARE(texts(p.itemsNamed(QStringLiteral("txt郵便番号"))), shownPostal);
        // The 〒 mark appears only when a code is shown, which is one item or none.
        QCOMPARE(p.itemsNamed(QStringLiteral("lbl郵便マーク")).size(), size_t(shownPostal.isEmpty() ? 0 : 1));

        const auto words = pdf(*doc, QStringLiteral("label"));
        const QPoint corner = labelCorner(3);
        // The strip at the top of label 3 holds the mark and the code, read back as one string
        // such as 〒123-4567.
        const QString top = wordsIn(words, 1, QRect(corner + QPoint(200, 60), QSize(2000, 300)));
        QCOMPARE(top, shownPostal.isEmpty() ? QString() : QStringLiteral("〒") + shownPostal);
        QVERIFY(wordsIn(words, 1, QRect(corner + QPoint(200, 330), QSize(4600, 450))).startsWith(QStringLiteral("東京都港区芝公園")));
    }

    // ---------------------------------------------------------- the customer list

    // The ticked customers in the list's order, two lines each under a rule;
    // postal codes as stored; "Page n / N" on every page.
    void customerList()
    {
        // Ticking indices 0, 1, 3, 5, 9 and 10 selects codes 14, 3, 8, 5, 12 and 6. The list keeps
        // the reading order, not the code order.
        fillCustomers(kFixture, {0, 1, 3, 5, 9, 10});
        const auto doc = Make顧客一覧(G, bookOf(G));
        QVERIFY(doc);
        QCOMPARE(doc->title, QStringLiteral("顧客一覧"));
        QCOMPARE(doc->pageCount(), 1);
        const ReportPage& p = doc->page(0);
        QCOMPARE(texts(p.itemsNamed(QStringLiteral("txtCode"))), QStringLiteral("14|3|8|5|12|6"));
        QCOMPARE(texts(p.itemsNamed(QStringLiteral("txt郵便番号"))), QStringLiteral("9800811|9200031|5300001|4600008|1000005|6700012"));
        QVERIFY(p.itemsNamed(QStringLiteral("txt名称")).at(0)->font.bold);
        QVERIFY(!p.itemsNamed(QStringLiteral("txt住所1")).at(0)->font.bold);
        QCOMPARE(int(p.itemsNamed(QStringLiteral("lin区切り")).size()), 6);
        // Rows start 1410 twips below the top margin and are 555 twips apart. The fourth row's top
        // is 1440 + 1410 + 1665 = 4515, and its rule lies 540 twips below that.
        const int row4 = kTop + 1410 + 3 * 555;  // 加藤　健一, the fourth ticked
        QCOMPARE(p.itemsNamed(QStringLiteral("lin区切り")).at(3)->line, QLine(kLeft + 90, row4 + 540, kLeft + 9990, row4 + 540));
        // The heading band spans 9990 twips, starting 90 twips in from the left margin and 720
        // twips below the top.
        QCOMPARE(p.itemsNamed(QStringLiteral("shp見出し")).at(0)->rect, QRect(kLeft + 90, kTop + 720, 9990, 450));
        // The column heads fit their box on one line.
        const ReportItem* heads = p.itemsNamed(QStringLiteral("lbl見出し")).at(0);
        // A heading that wrapped onto a second line or lost its end to clipping would fail one of
        // these two checks.
        QCOMPARE(heads->lines.size(), size_t(1));
        QVERIFY(!heads->clipped);

        const auto words = pdf(*doc, QStringLiteral("customer-list"));
        QVERIFY(at(find(words, 1, QStringLiteral("顧客一覧")), kLeft + 180, kTop + 90));
        QVERIFY(at(find(words, 1, QStringLiteral("印刷日")), kLeft + 4860, kTop + 90));
        QVERIFY(at(find(words, 1, QStringLiteral("2024/05/01")), kLeft + 5760, kTop + 90));
        QVERIFY(at(find(words, 1, QStringLiteral("Page")), kLeft + 8370, kTop + 90));
        // Only the presence of the page number word is checked, not its position.
        QVERIFY(find(words, 1, QStringLiteral("1/")));
        QVERIFY(at(find(words, 1, QStringLiteral("コード")), kLeft + 180, kTop + 810));
        // Code 5 is the fourth ticked customer, so its code sits at the row4 line.
        QVERIFY(at(find(words, 1, QStringLiteral("5")), kLeft + 120, row4));
        QCOMPARE(wordsIn(words, 1, QRect(kLeft + 990, row4, 4950, 270)), QStringLiteral("加藤　健一").remove(QChar(0x3000)));
        QVERIFY(at(find(words, 1, QStringLiteral("052-251-7780")), kLeft + 6030, row4));
        QVERIFY(at(find(words, 1, QStringLiteral("4600008")), kLeft + 8280, row4));
        QVERIFY(wordsIn(words, 1, QRect(kLeft + 990, row4 + 270, 4920, 270)).startsWith(QStringLiteral("愛知県名古屋市中区栄")));
        QVERIFY(wordsIn(words, 1, QRect(kLeft + 6030, row4 + 240, 3960, 270)).startsWith(QStringLiteral("サカエマンション")));
        // List index 2 is not ticked, so its postal code must not appear anywhere on the page.
        QVERIFY(!find(words, 1, QStringLiteral("3860012")));  // 上田文具店 is not ticked
    }

    // 24 customers fill a page; the header repeats on every page.
    void customerListPages_data()
    {
        QTest::addColumn<int>("customers");
        QTest::addColumn<int>("pages");
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("a full page") << 24 << 1;
        // At 24 rows per page, 25 customers need a second page, and 50 need three (24 + 24 + 2).
        QTest::newRow("one more") << 25 << 2;
        QTest::newRow("fifty") << 50 << 3;
    }
    void customerListPages()
    {
        QFETCH(int, customers);
        QFETCH(int, pages);
        fillCustomers(customers);
        const auto doc = Make顧客一覧(G, bookOf(G));
        QVERIFY(doc);
        QCOMPARE(doc->pageCount(), pages);
        int rows = 0;
        for (const ReportPage& p : doc->pages) {
            rows += int(p.itemsNamed(QStringLiteral("txtCode")).size());
            // Each page's own number comes from p.number, while the total appears on every page.
            QCOMPARE(texts(p.itemsNamed(QStringLiteral("txtPage"))), QString::number(p.number));
            QCOMPARE(p.itemsNamed(QStringLiteral("txtPages")).at(0)->text, QString::number(pages));
            // The title in the page header is checked on every page, not just the first.
            QVERIFY(p.findText(QStringLiteral("顧客一覧")));
        }
        QCOMPARE(rows, customers);
    }

    // ---------------------------------------------------------- the detail sheet

    // Every field of each ticked customer, in code order whatever the list's
    // order; a ticked row whose customer is gone prints nothing; captions
    // plain, values bold.
    void detailSheet()
    {
        // Indices 0, 3, 5, 9 and 14 are codes 14, 8, 5, 12 and 1, and they are expected on the
        // sheet sorted as 1, 5, 8, 12, 14.
        fillCustomers(kFixture, {0, 3, 5, 9, 14});  // codes 14, 8, 5, 12, 1
        // Code 999 exists only in the list, so it has no master row to print; the five rules below
        // count only the five real customers.
        listRow(999, QStringLiteral("削除済みの顧客"), QStringLiteral("1000001"), QStringLiteral("様"));
        const auto doc = Make顧客詳細(G, bookOf(G));
        QVERIFY(doc);
        QCOMPARE(doc->title, QStringLiteral("顧客一覧"));
        QCOMPARE(doc->pageCount(), 1);
        const ReportPage& p = doc->page(0);
        QCOMPARE(texts(p.itemsNamed(QStringLiteral("txtcode"))), QStringLiteral("1|5|8|12|14"));
        // One separator rule per printed customer.
        QCOMPARE(int(p.itemsNamed(QStringLiteral("lin区切り")).size()), 5);
        QCOMPARE(p.itemsNamed(QStringLiteral("lin見出し")).at(0)->line, QLine(kLeft + 180, kTop + 810, kLeft + 10080, kTop + 810));

        // 佐藤税理士事務所 (code 12), the fourth.
        const int top = kTop + 840 + 3 * 1485;
        // Each customer block is 1485 twips tall and starts 840 twips below the margin, so the
        // fourth block starts at 1440 + 840 + 4455 = 6735. Every entry gives a caption and its
        // left edge, the value's left edge, and the row's offset inside the block.
        struct Expect {
            const char16_t* caption;
            int captionLeft;
            QString value;
            int left;
            int rowTop;
        };
        const Expect fields[] = {
            {u"コード", 180, QStringLiteral("12"), 990, 0},
            {u"ふりがな", 6750, QStringLiteral("さとうぜいりしじむしょ"), 7740, 0},
            {u"郵便番号", 1260, QStringLiteral("1000005"), 2520, 270},
            {u"電話番号", 1260, QStringLiteral("03-3211-5678"), 2520, 810},
            {u"敬称", 4200, QStringLiteral("先生"), 4860, 810},
            {u"税区分", 5670, QStringLiteral("外税"), 6570, 810},
            {u"税端数", 7740, QStringLiteral("切り捨て"), 8640, 810},
            {u"税処理", 1260, QStringLiteral("伝票"), 2520, 1080},
        };
        const auto words = pdf(*doc, QStringLiteral("customer-detail"));
        for (const Expect& e : fields) {
            const QString caption = QString::fromUtf16(e.caption);
            // A caption counts as found either as a single word at its position or as the words in
            // its box, in case the PDF splits it.
            QVERIFY2(at(find(words, 1, caption), kLeft + e.captionLeft, top + e.rowTop) ||
                         wordsIn(words, 1, QRect(kLeft + e.captionLeft, top + e.rowTop, e.left - e.captionLeft, 270)) == caption,
                     qPrintable(caption));
            // The value box starts 30 twips left of the value's edge. Only the expected length is
            // compared, so words further right in the 2000-twip box do not matter.
            QCOMPARE(wordsIn(words, 1, QRect(kLeft + e.left - 30, top + e.rowTop, 2000, 270)).left(e.value.size()), e.value);
        }
        const ReportItem* name = p.itemsNamed(QStringLiteral("txt名称")).at(3);
        QCOMPARE(name->text, QStringLiteral("佐藤税理士事務所"));
        QVERIFY(name->font.bold);
        QCOMPARE(name->rect, QRect(kLeft + 2520, top, 4140, 270));
        QVERIFY(!p.itemsNamed(QStringLiteral("lbl名称")).at(0)->font.bold);
        const ReportItem* address2 = nullptr;
        // 住所2 items exist for every customer; the one 540 twips into the fourth block is code
        // 12's.
        for (const ReportItem* it : p.itemsNamed(QStringLiteral("txt住所2")))
            if (it->rect.top() == top + 540) address2 = it;
        QVERIFY(address2);
        QCOMPARE(address2->text, QStringLiteral("丸の内北口ビル8階"));
        QCOMPARE(address2->rect.left(), kLeft + 4410);
        // Numbers as stored; a customer without closing day shows none.
        QCOMPARE(texts(p.itemsNamed(QStringLiteral("txt締日"))), QStringLiteral("25|25|20"));  // codes 5 and 12 have none
        // The payment months follow the same pattern: the empty texts of codes 5 and 12 leave no
        // item either.
        QCOMPARE(texts(p.itemsNamed(QStringLiteral("txt支払月"))), QStringLiteral("翌月|翌々月|翌月"));
        QVERIFY(!find(words, 1, QStringLiteral("削除済みの顧客")));
    }

    // Nine customers fill a page of the detail sheet.
    void detailSheetPages()
    {
        // Nineteen customers at nine per page give 9, 9 and 1. The last page holds the highest
        // code, 118 (index 18).
        fillCustomers(19);
        const auto doc = Make顧客詳細(G, bookOf(G));
        QVERIFY(doc);
        QCOMPARE(doc->pageCount(), 3);
        QStringList perPage;
        for (const ReportPage& p : doc->pages) {
            perPage << QString::number(p.itemsNamed(QStringLiteral("txtcode")).size());
            QCOMPARE(p.itemsNamed(QStringLiteral("txtPages")).at(0)->text, QStringLiteral("3"));
        }
        QCOMPARE(perPage, (QStringList{"9", "9", "1"}));
        QCOMPARE(doc->page(0).itemsNamed(QStringLiteral("txtcode")).at(0)->text, QStringLiteral("1"));
        // Page 1 starts with code 1, the lowest code in the fixture, because the sheet runs in
        // code order.
        QCOMPARE(doc->page(2).itemsNamed(QStringLiteral("txtcode")).at(0)->text, QStringLiteral("118"));
    }

    // The print date of both lists by the company's year setting, on every page.
    void printDate_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("shown");
        QTest::newRow("西暦") << QStringLiteral("西暦") << QStringLiteral("2024/05/01");
        // 2024 falls in Reiwa 6, so the Japanese-era setting prints R06. An unset value gives the
        // same date format.
        QTest::newRow("和暦") << QStringLiteral("和暦") << QStringLiteral("R06/05/01");
        QTest::newRow("unset") << QString() << QStringLiteral("R06/05/01");
    }
    void printDate()
    {
        QFETCH(QString, setting);
        QFETCH(QString, shown);
        G.g自社年号 = setting;
        // Thirty customers give the list two pages (24 per page) and the detail sheet four (9 per
        // page), so the date is checked on more than one page of each.
        fillCustomers(30);
        // Both printouts are built from the same data and checked the same way.
        for (const auto& doc : {Make顧客一覧(G, bookOf(G)), Make顧客詳細(G, bookOf(G))}) {
            QVERIFY(doc && doc->pageCount() > 1);
            for (const ReportPage& p : doc->pages) QCOMPARE(texts(p.itemsNamed(QStringLiteral("txt印刷日"))), shown);
        }
    }

    // ---------------------------------------------------------- commands

    // The screen's six print choices: the preview window with the
    // printout's title, or the printer after its dialog (cancel prints nothing).
    void printCommands_data()
    {
        QTest::addColumn<int>("printout");  // 0 labels, 1 list, 2 detail sheet
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("pages");
        const QString labels = QStringLiteral("A4 2x6 (42.3mm x 86.4mm) ");
        const QString list = QStringLiteral("顧客一覧");
        // Fifteen labels starting at 0 fill two sheets (12 + 3). Fifteen list rows fit one page,
        // and fifteen detail blocks need two (9 + 6).
        QTest::newRow("タックシールプレビュー") << 0 << true << true << labels << 2;
        QTest::newRow("タックシール") << 0 << false << true << labels << 2;
        QTest::newRow("タックシール, cancelled") << 0 << false << false << labels << 2;
        QTest::newRow("顧客リストプレビュー") << 1 << true << true << list << 1;
        QTest::newRow("顧客リスト") << 1 << false << true << list << 1;
        // The detail sheet's preview carries the same 顧客一覧 title as the list.
        QTest::newRow("詳細プレビュー") << 2 << true << true << list << 2;
        QTest::newRow("顧客リスト詳細") << 2 << false << true << list << 2;
        QTest::newRow("顧客リスト詳細, cancelled") << 2 << false << false << list << 2;
    }
    void printCommands()
    {
        QFETCH(int, printout);
        QFETCH(bool, preview);
        QFETCH(bool, accept);
        QFETCH(QString, title);
        QFETCH(int, pages);
        fillCustomers(kFixture);
        G.gTackStart = 0;
        const QString out = fx_->dir.filePath(QStringLiteral("printer.pdf"));
        int dialogs = 0;
        // Sends the printer's output to a PDF file and answers the dialog with `accept`. The count
        // shows whether the dialog was shown at all.
        setReportPrintDialog([&](QPrinter& printer, QWidget*) {
            ++dialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            return accept;
        });
        // Any message box shown during the command is recorded here instead of appearing, and none
        // is expected.
        ScriptedMessages msgs;
        const std::function<void(bool, QWidget*)> commands[] = {
            [](bool preview, QWidget* parent) { ExecTackPrn(bookOf(G), G.gTackStart, preview, parent); },
            [](bool preview, QWidget* parent) { Prn顧客一覧(G, bookOf(G), preview, parent); },
            [](bool preview, QWidget* parent) { Prn顧客詳細(G, bookOf(G), preview, parent); }};
        // No parent window is given, so any preview must be a top-level window of its own.
        commands[printout](preview, nullptr);
        QCOMPARE(msgs.shown.size(), size_t(0));
        const auto windows = previews();
        if (preview) {
            QCOMPARE(dialogs, 0);
            QCOMPARE(windows.size(), 1);
            QCOMPARE(windows[0]->windowTitle(), title);
            QCOMPARE(windows[0]->pageCount(), pages);
            QVERIFY(windows[0]->isVisible());
        } else {
            QCOMPARE(windows.size(), 0);
            QCOMPARE(dialogs, 1);
            // The file exists only when the dialog was accepted; a cancelled dialog writes
            // nothing.
            QCOMPARE(QFile::exists(out), accept);
            if (accept) QCOMPARE(int(pdfPages(out).size()), pages);
        }
    }

    // Data that cannot be read: the failure message, nothing printed or
    // shown, and the work table as it was.
    void unreadableDataPrintsNothing_data()
    {
        QTest::addColumn<int>("printout");
        QTest::addColumn<QString>("broken");  // "work" or "data"
        QTest::addColumn<QString>("table");
        QTest::newRow("labels, no work file") << 0 << QStringLiteral("work") << QStringLiteral("wタックシール印刷");
        QTest::newRow("list, no work file") << 1 << QStringLiteral("work") << QStringLiteral("w顧客一覧印刷");
        QTest::newRow("detail sheet, no work file") << 2 << QStringLiteral("work") << QStringLiteral("w顧客マスタ");
        QTest::newRow("detail sheet, no data file") << 2 << QStringLiteral("data") << QStringLiteral("w顧客マスタ");
        QTest::newRow("detail sheet, data file not a data file") << 2 << QStringLiteral("other") << QStringLiteral("w顧客マスタ");
    }
    void unreadableDataPrintsNothing()
    {
        QFETCH(int, printout);
        QFETCH(QString, broken);
        QFETCH(QString, table);
        // Five customers, all ticked, give the earlier printout its five rows.
        fillCustomers(5);
        const std::function<std::shared_ptr<const ReportDocument>()> makes[] = {
            [] { return MakeTackPrn(bookOf(G), G.gTackStart); }, [] { return Make顧客一覧(G, bookOf(G)); },
            [] { return Make顧客詳細(G, bookOf(G)); }};
        const std::function<void(bool, QWidget*)> commands[] = {
            [](bool preview, QWidget* parent) { ExecTackPrn(bookOf(G), G.gTackStart, preview, parent); },
            [](bool preview, QWidget* parent) { Prn顧客一覧(G, bookOf(G), preview, parent); },
            [](bool preview, QWidget* parent) { Prn顧客詳細(G, bookOf(G), preview, parent); }};
        // This first build succeeds while the files are intact and fills the printout's work
        // table. That table's five rows must still be there once the failing calls are over.
        QVERIFY(makes[printout]());  // an earlier printout's rows
        const QString workFile = G.gWorkFile;
        // The work file's bytes are saved before any path is broken, so any write by the failing
        // calls would show up in the comparison.
        const QByteArray before = DataFolderFixture::bytes(workFile);
        if (broken == QLatin1String("work")) G.gWorkFile = fx_->dir.filePath(QStringLiteral("missing.mdb"));
        if (broken == QLatin1String("data")) G.gDataFile = fx_->dir.filePath(QStringLiteral("missing.mdb"));
        // The main file stands in for the data file, which makes an existing file that does not
        // hold the customer data.
        if (broken == QLatin1String("other")) G.gDataFile = G.gMainFile;

        int dialogs = 0;
        // The hook counts calls and cancels, so a failing print that still opened its dialog would
        // show up as a nonzero count.
        setReportPrintDialog([&](QPrinter&, QWidget*) {
            ++dialogs;
            return false;
        });
        ScriptedMessages msgs;
        QVERIFY(!makes[printout]());
        commands[printout](true, nullptr);
        commands[printout](false, nullptr);
        // The three failing calls (build, preview and print) together show three messages, all
        // with this title and icon.
        QCOMPARE(msgs.shown.size(), size_t(3));
        for (const MsgRequest& m : msgs.shown) {
            QCOMPARE(m.title, QStringLiteral("書込みエラー"));
            QCOMPARE(m.icon, MsgIcon::Exclamation);
        }
        QCOMPARE(dialogs, 0);
        QCOMPARE(previews().size(), 0);
        QCOMPARE(DataFolderFixture::bytes(workFile), before);
        // The real work file is restored before its table is counted.
        G.gWorkFile = workFile;
        // The table still holds the five rows of the first build, so the failed runs neither
        // emptied nor refilled it.
        QCOMPARE(fx_->work().scalar(QStringLiteral("SELECT count(*) FROM ") + Db::ident(table)).toInt(), 5);
    }

    // ---------------------------------------------------------- TackForm2601

    // The form opens, beside the screen, on the label position now chosen; a
    // click on a cell makes it the start position (green, the others white);
    // the next labels start there; 閉じる closes it. One form at a time.
    void tackForm_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("click");
        QTest::newRow("from 0 to the bottom right") << 0 << 11;
        QTest::newRow("from 7 to the top left") << 7 << 0;
        QTest::newRow("from 4 to the right of row 2") << 4 << 5;
        QTest::newRow("the chosen cell again") << 6 << 6;
    }
    void tackForm()
    {
        QFETCH(int, current);
        QFETCH(int, click);
        // A shown parent window gives the form a frame to centre on.
        QWidget screen;
        screen.resize(800, 600);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        G.gTackStart = static_cast<std::int16_t>(current);

        // Opening the form goes through the same call the screen uses. openTackForm2601 returns
        // the open form, or null when none is open.
        ShowTackForm2601(&screen, G.gTackStart);
        QPointer<TackForm2601> form = openTackForm2601();
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->windowTitle(), QStringLiteral("タックシール印字位置指定"));
        QVERIFY(form->isWindow());
        QVERIFY(!form->isModal());
        // The title bar has no close, minimise or maximise buttons, so 閉じる is the only way out.
        QVERIFY(!(form->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
        QVERIFY(!QApplication::activeModalWidget());
        // The form is centred horizontally on the screen within two pixels.
        QVERIFY(std::abs(form->frameGeometry().center().x() - screen.frameGeometry().center().x()) <= 2);
        // Builds one letter per cell from its background: G for the chosen colour, w for white, ?
        // for anything else. This makes the whole grid comparable as one string.
        auto colours = [&] {
            QString out;
            for (int k = 0; k < TackForm2601::kCells; ++k) {
                const QColor c = form->cell(k)->palette().color(QPalette::Window);
                out += c == TackForm2601::chosenColor() ? QLatin1Char('G') : c == QColor(Qt::white) ? QLatin1Char('w') : QLatin1Char('?');
            }
            return out;
        };
        QString expected(TackForm2601::kCells, QLatin1Char('w'));
        expected[current] = QLatin1Char('G');
        QCOMPARE(colours(), expected);
        // The cells lie as the labels on the sheet.
        QVERIFY(form->cell(1)->geometry().left() > form->cell(0)->geometry().right());
        QCOMPARE(form->cell(1)->geometry().top(), form->cell(0)->geometry().top());
        QVERIFY(form->cell(2)->geometry().top() > form->cell(0)->geometry().bottom());

        // Clicking the cell's centre makes it the start position. Clicking the already chosen cell
        // keeps it chosen.
        QTest::mouseClick(form->cell(click), Qt::LeftButton, {}, form->cell(click)->rect().center());
        QCOMPARE(int(G.gTackStart), click);
        expected.fill(QLatin1Char('w'));
        expected[click] = QLatin1Char('G');
        QCOMPARE(colours(), expected);
        // A press that leaves the cell before the release is no click.
        const int other = (click + 1) % TackForm2601::kCells;
        QTest::mousePress(form->cell(other), Qt::LeftButton, {}, QPoint(2, 2));
        // Releasing at a point outside the cell must leave the start position where the earlier
        // click put it.
        QTest::mouseRelease(form->cell(other), Qt::LeftButton, {}, QPoint(-20, -20));
        QCOMPARE(int(G.gTackStart), click);

        // Asked again while it is open: the same form.
        ShowTackForm2601(&screen, G.gTackStart);
        // A second request while the form is open returns the same form instead of a new one.
        QCOMPARE(openTackForm2601(), form.data());
        int forms = 0;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (qobject_cast<TackForm2601*>(t) && t->isVisible()) ++forms;
        // Exactly one label-position form must be visible among the top-level windows.
        QCOMPARE(forms, 1);

        // The next labels start at the chosen cell.
        fillCustomers(1);
        // A single customer is enough to show where the first label now starts.
        const auto doc = MakeTackPrn(bookOf(G), G.gTackStart);
        QVERIFY(doc);
        QCOMPARE(doc->page(0).itemsNamed(QStringLiteral("txt名称")).at(0)->rect.topLeft(), labelCorner(click) + QPoint(270, 1260));

        // Closing the form deletes it, which QTRY_VERIFY waits for through the guarded pointer.
        // The chosen position stays in the global afterwards.
        QTest::mouseClick(form->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(form.isNull());
        QVERIFY(!openTackForm2601());
        QCOMPARE(int(G.gTackStart), click);
        QVERIFY(screen.isVisible());
    }
};

// Creates the application object and runs every private slot as a test. The moc include is needed
// because Q_OBJECT appears in this .cpp file.
QTEST_MAIN(TestCustomerReports)
#include "tst_customer_reports.moc"
