// The billing list screen driven by keys and the mouse on the book of
// billing_fixture.h: the closing day read with Enter into the last
// completed period, the closing-day and date checks, the month buttons from
// billing period to billing period, ticks by click and by F11/F12, the
// print panel with the bulk run (one invoice per ticked customer billing
// the listed amount, the printer dialog once; the system's printer dialog
// printing every invoice, in list order, into one PDF file on each paper,
// and printing nothing when cancelled) and its refusal after the period
// changed, a print into a file that cannot take it or with a page range past
// the end told to the operator (leaving no cut file), the list report
// printed and previewed,
// クリア and Esc,
// and the sales list of a row handed over once that list is part of the
// program.
//
// With OZK_DOCS_DIR set, the screen is saved there as SeikyuList.png and
// with its print panel as SeikyuList-print.png.
#include "billing_fixture.h"
#include "bound_grid.h"
#include "busy_panel.h"
#include "clock.h"
#include "dates.h"
#include "main_menu.h"
#include "picture_button.h"
#include "report.h"
#include "report_preview.h"
#include "screen_fixture.h"
#include "seikyu_list.h"
#include "seikyu_screens.h"
#include "small_disk.h"

#include "report_pdf.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <optional>
#include <sys/stat.h>

using namespace billfx;

namespace {

using S = BillingListScreen;

inline void typeDate(DateBox* box, const QString& text)
{
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    type(text);
    key(Qt::Key_Return);
}

QString shownCell(BoundGrid* g, int row, int col) { return g->model()->index(row, col).data().toString(); }

void clickCell(BoundGrid* g, int row, int col)
{
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, col)).center());
}

QString shownDate(DateBox* box) { return box->date() ? dateText(*box->date()) : QString(); }

// Types a number into a spin box of the printer dialog.
void typeNumber(QSpinBox* box, int n)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QString::number(n));
}

// In the system's printer dialog: output to a PDF file at path, the pages
// from..to under its options when from > 0, then Print. A file that is there
// already gets the dialog's question whether to write over it: Yes.
void printToFile(QDialog* d, const QString& path, int from = 0, int to = 0)
{
    auto* printers = d->findChild<QComboBox*>(QStringLiteral("printers"));
    QVERIFY(printers);
    pick(printers, QStringLiteral("Print to File (PDF)"));
    auto* name = d->findChild<QLineEdit*>(QStringLiteral("filename"));
    QVERIFY(name && name->isEnabled());
    name->setFocus();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, path);
    if (from > 0) {
        // "Options >>" shows the options; the range is on their "Copies" tab.
        auto* buttons = d->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        for (QAbstractButton* b : buttons->buttons())
            if (b->text().startsWith(QStringLiteral("&Options"))) QTest::mouseClick(b, Qt::LeftButton);
        auto* tabs = d->findChild<QTabWidget*>(QStringLiteral("tabs"));
        QVERIFY(tabs && tabs->isVisible());
        const int copies = tabs->indexOf(d->findChild<QWidget*>(QStringLiteral("copiesTab")));
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(copies).center());
        QCOMPARE(tabs->currentIndex(), copies);
        auto* range = d->findChild<QRadioButton*>(QStringLiteral("printRange"));
        auto* fromBox = d->findChild<QSpinBox*>(QStringLiteral("from"));
        auto* toBox = d->findChild<QSpinBox*>(QStringLiteral("to"));
        QVERIFY(range && fromBox && toBox);
        QVERIFY(range->isVisible());
        QTest::mouseClick(range, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(range->isChecked());
        typeNumber(toBox, to);
        typeNumber(fromBox, from);
        QCOMPARE(fromBox->value(), from);
        QCOMPARE(toBox->value(), to);
    }
    QString question;
    const bool there = QFileInfo::exists(path);
    if (there) answerNextMessageBox(&question, QMessageBox::Yes);
    auto* buttons = d->findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    if (there) QVERIFY2(question.contains(path), qPrintable(question));
}

// The words of a PDF page whose middle lies in a box given in twips from
// the paper's corner, in reading order and joined.
QString wordsIn(const std::vector<PdfWord>& words, int page, const QRect& twips)
{
    const QRectF box(twips.x() / 20.0, twips.y() / 20.0, twips.width() / 20.0, twips.height() / 20.0);
    QString out;
    for (const PdfWord& w : words)
        if (w.page == page && box.contains(QPointF((w.xMin + w.xMax) / 2, (w.yMin + w.yMax) / 2))) out += w.text;
    return out;
}

// A stand-in for the sales list: it only has to be there to be opened.
class SalesListStandIn : public Screen {
public:
    SalesListStandIn() : Screen(ScreenName::UriageList) { setSizeTwips(3000, 2000); }
};

}  // namespace

class TestSeikyuList : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerShellScreens();
        registerBillingListScreen();
    }
    void init()
    {
        fx = std::make_unique<ScreenFixture>();
        buildBook(*fx);
        companySettings();
        Clock::setFixed(QDateTime(QDate(2024, 4, 5), QTime(9, 0)));
        s = fx->open<S>(ScreenName::SeikyuList);
        QVERIFY(s);
    }
    void cleanup()
    {
        setReportPrintDialog({});
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ReportPreview*>(w)) delete w;
        fx.reset();
        Clock::reset();
    }

    void closingDayWithEnter();
    void closingDayOutOfRange_data();
    void closingDayOutOfRange();
    void eachCustomerInOneList_data();
    void eachCustomerInOneList();
    void missingEndDate();
    void monthButtons();
    void ticksAndBulkRun();
    void bulkRunToAPdfFile_data();
    void bulkRunToAPdfFile();
    void bulkRunDialogCancelled();
    void printNotTakenIsTold_data();
    void printNotTakenIsTold();
    void bulkRunRefusedAfterThePeriodChanged();
    void listReport();
    void clearAndEscape();
    void fromTheMenu();
    void salesListOfARow();

private:
    QStringList rows()
    {
        QStringList out;
        BoundGrid* g = s->grid();
        for (int r = 0; r < g->rowCount(); ++r) {
            const bool ticked = g->model()->index(r, S::kPrn).data(Qt::CheckStateRole).toInt() == Qt::Checked;
            out << QStringLiteral("%1%2 %3").arg(ticked ? "✓" : "", shownCell(g, r, S::k名称), shownCell(g, r, S::k金額));
        }
        return out;
    }
    // March for every customer, typed and read with Enter in the closing day.
    void readMarch()
    {
        typeDate(s->startBox(), "24/03/01");
        QCOMPARE(QApplication::focusWidget(), s->endBox());
        typeDate(s->endBox(), "24/03/31");
        QCOMPARE(QApplication::focusWidget(), s->closingDayBox());
        key(Qt::Key_Return);
        QCOMPARE(s->grid()->rowCount(), 9);
    }

    // Closing day 20 over March: three customers, every one ticked, and the
    // print panel open (F11, F7).
    void tickTheTwentiethOfMarch()
    {
        type("20");
        typeDate(s->startBox(), "24/03/01");
        typeDate(s->endBox(), "24/03/31");
        key(Qt::Key_Return);
        QCOMPARE(rows(), (QStringList{"山田商店 13,100", "佐藤商会 2,050", "小林書店 1,000"}));
        key(Qt::Key_F11);
        key(Qt::Key_F7);
    }

    std::unique_ptr<ScreenFixture> fx;
    S* s = nullptr;
};

// Closing day 20 and Enter: the last completed period (today 2024/04/05)
// and its customers with their balances; the screen as it loads.
void TestSeikyuList::closingDayWithEnter()
{
    QCOMPARE(s->windowTitle(), QString("請求一覧  "));
    QCOMPARE(QApplication::focusWidget(), s->closingDayBox());
    QCOMPARE(s->grid()->rowCount(), 0);
    QVERIFY(!s->button("cmd元帳")->isEnabled());  // no sales list in this program
    QVERIFY(!s->printPanel()->isVisible());
    type("20");
    key(Qt::Key_Return);
    QCOMPARE(shownDate(s->startBox()), QString("2024/02/21"));
    QCOMPARE(shownDate(s->endBox()), QString("2024/03/20"));
    QCOMPARE(s->startBox()->text(), QString("24/02/21"));
    QCOMPARE(rows(), (QStringList{"山田商店 12,000", "佐藤商会 2,050"}));
    QCOMPARE(shownCell(s->grid(), 0, S::k住所1), QString("東京都千代田区丸の内1-1"));
    QCOMPARE(shownCell(s->grid(), 1, S::kCode), QString("2"));
    QCOMPARE(QApplication::focusWidget(), s->startBox());
    QVERIFY(!s->readingPanel()->isVisible());
    // Up and Down walk the closing day and the period round.
    s->closingDayBox()->setFocus();
    key(Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), s->endBox());
    key(Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), s->startBox());
    s->endBox()->setFocus();
    key(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), s->closingDayBox());
    key(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), s->startBox());
    // 31 without dates: the month before, the customers closing at its end.
    s->closingDayBox()->setFocus();
    QTest::keyClick(s->closingDayBox(), Qt::Key_A, Qt::ControlModifier);
    type("31");
    fx->click("cmdクリア");
    QCOMPARE(s->closingDayBox()->text(), QString());
    type("31");
    fx->click("cmd_ENT");
    QCOMPARE(shownDate(s->startBox()), QString("2024/03/01"));
    QCOMPARE(shownDate(s->endBox()), QString("2024/03/31"));
    QCOMPARE(rows(), (QStringList{"田中物産 8,000", "伊藤電機 6,000", "吉田工務店 -3,000"}));
    // A closing day nobody has empties the list.
    s->closingDayBox()->setFocus();
    QTest::keyClick(s->closingDayBox(), Qt::Key_A, Qt::ControlModifier);
    type("12");
    key(Qt::Key_Return);
    QCOMPARE(s->grid()->rowCount(), 0);
    QVERIFY(fx->messages.shown.empty());
}

void TestSeikyuList::closingDayOutOfRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("monthButton");
    QTest::newRow("32") << "32" << false;
    QTest::newRow("-1") << "-1" << false;
    QTest::newRow("abc") << "abc" << false;
    QTest::newRow("abc, 次月") << "abc" << true;
}

// A closing day that is no whole number from 0 to 31 is refused, the box
// emptied and focused; nothing is read, the month buttons included.
void TestSeikyuList::closingDayOutOfRange()
{
    QFETCH(QString, text);
    QFETCH(bool, monthButton);
    readMarch();
    s->closingDayBox()->setFocus();
    type(text);
    if (monthButton) fx->click("cmdMonNext");
    else key(Qt::Key_Return);
    QCOMPARE(int(fx->messages.shown.size()), 1);
    QCOMPARE(fx->messages.shown.back().title, QString("入力注意"));
    QCOMPARE(fx->messages.shown.back().text, QString("締日が指定範囲外です。確認してください"));
    QCOMPARE(s->closingDayBox()->text(), QString());
    QCOMPARE(QApplication::focusWidget(), s->closingDayBox());
    QCOMPARE(s->grid()->rowCount(), 9);
    QCOMPARE(shownDate(s->endBox()), QString("2024/03/31"));
}

void TestSeikyuList::eachCustomerInOneList_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QStringList>("rows");
    // Stored: 田中物産 and 吉田工務店 31, 高橋商事 0, 伊藤電機 none (Null),
    // 月末商会 45, 負日商店 -1, 大数物産 99999.
    QTest::newRow("31") << "31"
                        << QStringList{"田中物産 8,000", "伊藤電機 6,000", "吉田工務店 -3,000", "月末商会 5,000",
                                       "負日商店 5,000", "大数物産 5,000"};
    QTest::newRow("0") << "0" << QStringList{"高橋商事 7,000"};
    QTest::newRow("30") << "30" << QStringList{"鈴木工業 5,000"};
}

// Each customer is in one closing day's list, so that an operator who runs
// every list bills nobody twice. The 31 list takes the customers closing at
// the month's end: 31, no closing day, and a stored day outside 0 to 31 (an
// old file's 45, -1 or 99999); a stored 0 has the 0 list alone.
void TestSeikyuList::eachCustomerInOneList()
{
    QFETCH(QString, day);
    QFETCH(QStringList, rows);
    {
        Db db = fx->data();
        db.transaction([&] {
            const struct {
                int code;
                const char* name;
                int closingDay;
            } odd[] = {{12, "月末商会", 45}, {13, "負日商店", -1}, {14, "大数物産", 99999}};
            for (const auto& c : odd) {
                db.exec(R"(INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな", "締日") VALUES (?, ?, ?, ?))",
                        {c.code, QString::fromUtf8(c.name), QString::fromUtf8(c.name), c.closingDay});
                addRow(db, {c.code, "2024/03/15 10:00:00", 50 + c.code, 1, 1, "箱", 1, 5000, 5000, {}, "非課税"});
                Calc残高(db, c.code, QStringLiteral("1990/01/01"));
            }
        });
    }
    typeDate(s->startBox(), "24/03/01");
    typeDate(s->endBox(), "24/03/31");
    type(day);
    key(Qt::Key_Return);
    QCOMPARE(this->rows(), rows);
    QVERIFY(fx->messages.shown.empty());
}

// With a closing day and only the end date empty there is no default.
void TestSeikyuList::missingEndDate()
{
    type("20");
    typeDate(s->startBox(), "24/03/01");
    QCOMPARE(QApplication::focusWidget(), s->endBox());
    fx->click("cmd_ENT");  // the end box keeps the focus
    QCOMPARE(int(fx->messages.shown.size()), 1);
    QCOMPARE(fx->messages.shown.back().text, QString("終了日付指定されていません。確認してください"));
    QCOMPARE(QApplication::focusWidget(), s->endBox());
    QCOMPARE(s->grid()->rowCount(), 0);
}

// From billing period to billing period of the closing day, read each time;
// the calendar month when the shown dates are no billing period.
void TestSeikyuList::monthButtons()
{
    fx->click("cmdMonNext");  // empty dates: nothing
    QVERIFY(!s->startBox()->date());
    s->closingDayBox()->setFocus();
    type("20");
    key(Qt::Key_Return);
    fx->click("cmdMonNext");
    QCOMPARE(shownDate(s->startBox()), QString("2024/03/21"));
    QCOMPARE(shownDate(s->endBox()), QString("2024/04/20"));
    QCOMPARE(rows(), (QStringList{"山田商店 13,100", "佐藤商会 2,050", "小林書店 1,000"}));
    fx->click("cmdMonBef");
    fx->click("cmdMonBef");
    QCOMPARE(shownDate(s->startBox()), QString("2024/01/21"));
    QCOMPARE(shownDate(s->endBox()), QString("2024/02/20"));
    QCOMPARE(rows(), (QStringList{"山田商店 3,300"}));
    typeDate(s->startBox(), "24/03/01");
    typeDate(s->endBox(), "24/03/31");
    fx->click("cmdMonNext");
    QCOMPARE(shownDate(s->startBox()), QString("2024/04/01"));
    QCOMPARE(shownDate(s->endBox()), QString("2024/04/30"));
    // 31: the months' ends, February of a leap year included.
    s->closingDayBox()->setFocus();
    QTest::keyClick(s->closingDayBox(), Qt::Key_A, Qt::ControlModifier);
    type("31");
    typeDate(s->startBox(), "24/02/01");
    typeDate(s->endBox(), "24/02/29");
    fx->click("cmdMonNext");
    QCOMPARE(shownDate(s->startBox()), QString("2024/03/01"));
    QCOMPARE(shownDate(s->endBox()), QString("2024/03/31"));
    QCOMPARE(s->grid()->rowCount(), 3);
    QVERIFY(fx->messages.shown.empty());
}

// Ticks by click, F11 and F12; the bulk run of the ticked customers from
// the print panel: one invoice each, in code order, billing the listed
// amount, after one printer dialog.
void TestSeikyuList::ticksAndBulkRun()
{
    fx->click("cmd全選択");  // an empty list: the focus to the start date
    QCOMPARE(QApplication::focusWidget(), s->startBox());
    readMarch();
    clickCell(s->grid(), 0, S::kPrn);
    clickCell(s->grid(), 1, S::kPrn);
    clickCell(s->grid(), 8, S::kPrn);
    QCOMPARE(rows().at(0), QString("✓山田商店 13,100"));
    QCOMPARE(rows().at(8), QString("✓吉田工務店 -3,000"));
    s->grid()->setFocus();
    if (const QString dir = qEnvironmentVariable("OZK_DOCS_DIR"); !dir.isEmpty())
        QVERIFY(ScreenFixture::saveShot(s, dir + "/SeikyuList.png"));

    int dialogs = 0;
    const QString out = fx->dir.filePath("invoices.pdf");
    setReportPrintDialog([&](QPrinter& printer, QWidget*) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        return true;
    });
    QStringList billed;
    s->setInvoiceObserver([&](qint64 customer, const InvoiceHeader& h, const Report&) {
        billed << QStringLiteral("%1 %2 %3").arg(customer).arg(h.名称, h.残高.toString());
        QCOMPARE(h.開始日, QString("2024/03/01"));
        QCOMPARE(h.終了日, QString("2024/03/31"));
    });
    key(Qt::Key_F7);
    QVERIFY(s->printPanel()->isVisible());
    QVERIFY(s->printOption(0)->isChecked());
    QCOMPARE(QApplication::focusWidget(), s->button("cmd印刷開始"));
    if (const QString dir = qEnvironmentVariable("OZK_DOCS_DIR"); !dir.isEmpty())
        QVERIFY(ScreenFixture::saveShot(s, dir + "/SeikyuList-print.png"));
    fx->click("cmd印刷開始");
    QCOMPARE(billed, (QStringList{"1 山田商店 13100", "2 佐藤商会 2050", "11 吉田工務店 -3000"}));
    QCOMPARE(dialogs, 1);
    QVERIFY(!s->printPanel()->isVisible());
    QCOMPARE(QApplication::focusWidget(), s->startBox());
    // The ticks stay; F12 and F11 change them all.
    QCOMPARE(rows().at(1), QString("✓佐藤商会 2,050"));
    key(Qt::Key_F12);
    QVERIFY(!rows().join("").contains("✓"));
    QCOMPARE(QApplication::focusWidget(), s->grid());
    key(Qt::Key_F11);
    QCOMPARE(rows().join("").count("✓"), 9);
    // Nothing ticked prints nothing and says nothing.
    key(Qt::Key_F12);
    billed.clear();
    key(Qt::Key_F7);
    fx->click("cmd印刷開始");
    QVERIFY(billed.isEmpty());
    QCOMPARE(dialogs, 1);
    QVERIFY(fx->messages.shown.empty());
}

void TestSeikyuList::bulkRunToAPdfFile_data()
{
    // Where each paper prints the addressee and the amount billed, twips
    // from the paper's corner (the layout's margin added).
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QRect>("name");
    QTest::addColumn<QRect>("billed");
    QTest::newRow("A4") << "Ａ４白紙" << QRect(900 + 270, 1440 + 1620, 4860, 360) << QRect(900 + 9090, 1440 + 3240, 1440, 270);
    QTest::newRow("101") << "専用101" << QRect(880 + 450, 500 + 2070, 4590, 540) << QRect(880 + 8910, 500 + 4050, 1440, 270);
    QTest::newRow("102") << "専用102" << QRect(880 + 450, 500 + 2070, 4590, 540) << QRect(880 + 8910, 500 + 4050, 1440, 270);
}

// Closing day 20 over March, F11, F7, 印刷開始, and in the system's printer
// dialog a PDF file: the file holds the three invoices, one page each, in
// the list's order, each with its customer and the amount listed.
void TestSeikyuList::bulkRunToAPdfFile()
{
    QFETCH(QString, paper);
    QFETCH(QRect, name);
    QFETCH(QRect, billed);
    G.g自社請求書用紙 = paper;
    tickTheTwentiethOfMarch();
    QCOMPARE(QApplication::focusWidget(), s->button("cmd印刷開始"));
    const QString out = fx->dir.filePath("invoices.pdf");
    int dialogs = 0;
    ScreenFixture::withDialog([&] { key(Qt::Key_Space); }, [&](QDialog* d) {
        ++dialogs;
        printToFile(d, out);
    });
    QCOMPARE(dialogs, 1);
    QVERIFY(fx->messages.shown.empty());
    QString error;
    const std::vector<PdfWord> words = pdfWords(out, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(int(pdfPages(out).size()), 3);
    const QStringList names{"山田商店", "佐藤商会", "小林書店"};
    const QStringList amounts{"13,100", "2,050", "1,000"};
    for (int page = 1; page <= 3; ++page) {
        QVERIFY2(wordsIn(words, page, name).startsWith(names.at(page - 1)), qPrintable(wordsIn(words, page, name)));
        QCOMPARE(wordsIn(words, page, billed), amounts.at(page - 1));
    }
}

// Cancel in the system's printer dialog: nothing is printed, nothing said.
void TestSeikyuList::bulkRunDialogCancelled()
{
    readMarch();
    key(Qt::Key_F11);
    key(Qt::Key_F7);
    QStringList billed;
    s->setInvoiceObserver([&](qint64 customer, const InvoiceHeader&, const Report&) { billed << QString::number(customer); });
    ScreenFixture::withDialog([&] { key(Qt::Key_Space); }, [&](QDialog* d) {
        auto* buttons = d->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QCOMPARE(billed, QStringList{"1"});  // the dialog came on the first invoice's paper
    QVERIFY(fx->messages.shown.empty());
    QVERIFY(!s->printPanel()->isVisible());
    QCOMPARE(QDir(fx->dir.path()).entryList({"*.pdf"}), QStringList());
}

void TestSeikyuList::printNotTakenIsTold_data()
{
    QTest::addColumn<int>("option");  // of the print panel: 0 the bulk run, 1 請求リスト
    QTest::addColumn<QString>("file");  // "@": the test's folder, "%": a disk of 12 KB of its own
    QTest::addColumn<int>("from");    // the pages chosen in the dialog, 0: every page
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("told");

    const QString full = QStringLiteral("「/dev/full」を最後まで書き込めません。ディスクの空き容量が足りません。");
    const QString filled = QStringLiteral("「%1」を最後まで書き込めません。書きかけのファイルを削除したため、何も書き込まれていません。ディスクの空き容量が足りません。");
    const QString range = QStringLiteral("指定されたページ範囲（%1～%2ページ）に印刷するページがありません。この印刷は全部で %3ページです。");
    const QString bulk = QStringLiteral("請求書 3件のうち 3件を印刷できませんでした。\r\n理由: ");
    const QString list = QStringLiteral("印刷できませんでした。\r\n理由: ");
    QTest::newRow("bulk run into a full device") << 0 << "/dev/full" << 0 << 0 << bulk + full;
    QTest::newRow("list into a full device") << 1 << "/dev/full" << 0 << 0 << list + full;
    QTest::newRow("bulk run onto a disk that fills up") << 0 << "%/invoices.pdf" << 0 << 0 << bulk + filled.arg("%/invoices.pdf");
    QTest::newRow("list onto a disk that fills up") << 1 << "%/list.pdf" << 0 << 0 << list + filled.arg("%/list.pdf");
    QTest::newRow("bulk run, pages past the end") << 0 << "@/invoices.pdf" << 4 << 5 << bulk + range.arg(4).arg(5).arg(3);
    QTest::newRow("list, pages past the end") << 1 << "@/list.pdf" << 2 << 3 << list + range.arg(2).arg(3).arg(1);
}

// The bulk run and the list, printed in the system's printer dialog into a
// file that cannot take the pages, or with a page range past the last page:
// the operator is told why; the bulk run counts every invoice as not
// printed. No file is left under the name chosen: a range past the end
// writes none, and the part written of a file the disk had no room for is
// removed. A device is left as it is.
void TestSeikyuList::printNotTakenIsTold()
{
    QFETCH(int, option);
    QFETCH(QString, file);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, told);
    std::optional<SmallDisk> disk;
    if (file.contains(QLatin1Char('%'))) {
        disk.emplace(12);
        if (!disk->mounted()) QSKIP(qPrintable(disk->refusal()));
        file.replace(QLatin1Char('%'), disk->path());
        told.replace(QLatin1Char('%'), disk->path());
    }
    file.replace(QLatin1Char('@'), fx->dir.path());
    tickTheTwentiethOfMarch();
    QTest::mouseClick(s->printOption(option), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(s->printOption(option)->isChecked());
    int dialogs = 0;
    ScreenFixture::withDialog([&] { fx->click("cmd印刷開始"); }, [&](QDialog* d) {
        ++dialogs;
        printToFile(d, file, from, to);
    });
    QCOMPARE(dialogs, 1);
    QCOMPARE(int(fx->messages.shown.size()), 1);
    QCOMPARE(fx->messages.shown[0].title, QString("印刷エラー"));
    QVERIFY2(fx->messages.shown[0].text.startsWith(told), qPrintable(fx->messages.shown[0].text));
    struct stat left {};
    if (file == QStringLiteral("/dev/full")) {
        QCOMPARE(::lstat("/dev/full", &left), 0);
        QVERIFY(S_ISCHR(left.st_mode));
    } else {
        QVERIFY2(::lstat(QFile::encodeName(file).constData(), &left) != 0, qPrintable(file + QStringLiteral(" is still there")));
    }
    QVERIFY(!s->printPanel()->isVisible());
}

// Changing a period box after the reading: the run refuses and asks for a
// new reading; after it the run prints the new period.
void TestSeikyuList::bulkRunRefusedAfterThePeriodChanged()
{
    setReportPrintDialog([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fx->dir.filePath("invoices.pdf"));
        return true;
    });
    QStringList billed;
    s->setInvoiceObserver([&](qint64 customer, const InvoiceHeader& h, const Report&) {
        billed << QStringLiteral("%1 %2 %3").arg(customer).arg(h.終了日, h.残高.toString());
    });
    readMarch();
    clickCell(s->grid(), 0, S::kPrn);
    typeDate(s->endBox(), "24/03/20");
    key(Qt::Key_F7);
    fx->click("cmd印刷開始");
    QVERIFY(billed.isEmpty());
    QCOMPARE(int(fx->messages.shown.size()), 1);
    QCOMPARE(fx->messages.shown.back().text, QString("期間が読込みの後に変更されています。読込をしてから印刷してください。"));
    fx->click("cmd_ENT");
    clickCell(s->grid(), 0, S::kPrn);
    key(Qt::Key_F7);
    fx->click("cmd印刷開始");
    QCOMPARE(billed, QStringList{"1 2024/03/20 12000"});
    QCOMPARE(rows().at(0), QString("✓山田商店 12,000"));
}

// 請求リスト prints after the printer dialog; 請求リストプレビュー shows the
// list in a preview; 閉じる closes the panel.
void TestSeikyuList::listReport()
{
    readMarch();
    int dialogs = 0;
    setReportPrintDialog([&](QPrinter& printer, QWidget*) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fx->dir.filePath("list.pdf"));
        return true;
    });
    fx->click("cmd印刷");
    QTest::mouseClick(s->printOption(1), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(s->printOption(1)->isChecked());
    fx->click("cmd印刷開始");
    QCOMPARE(dialogs, 1);
    QVERIFY(QFileInfo(fx->dir.filePath("list.pdf")).size() > 0);
    fx->click("cmd印刷");
    QVERIFY(s->printOption(0)->isChecked());  // the panel opens on the bulk run every time
    QTest::mouseClick(s->printOption(2), Qt::LeftButton, {}, QPoint(5, 5));
    fx->click("cmd印刷開始");
    ReportPreview* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible()) preview = p;
    QVERIFY(preview);
    QCOMPARE(preview->document().page(0).itemsNamed("txt名称").size(), size_t(9));
    QCOMPARE(preview->document().page(0).itemsNamed("txt開始日付").at(0)->text, QString("2024/03/01"));
    QCOMPARE(dialogs, 1);
    fx->click("cmd印刷");
    fx->click("cmd選択閉じる");
    QVERIFY(!s->printPanel()->isVisible());
    QCOMPARE(QApplication::focusWidget(), s->startBox());
}

void TestSeikyuList::clearAndEscape()
{
    readMarch();
    key(Qt::Key_F9);
    QCOMPARE(s->grid()->rowCount(), 0);
    QVERIFY(!s->startBox()->date() && !s->endBox()->date());
    QVERIFY(fx->messages.shown.empty());  // クリア asks nothing
    QPointer<Screen> screen = s;
    key(Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ScreenRegistry::find(ScreenName::SeikyuList));
}

// The main menu's 請求一覧 opens the list; メニュー shows the menu without
// pushing the list, 戻る goes back to the menu and unloads the list.
void TestSeikyuList::fromTheMenu()
{
    ScreenRegistry::unload(s);
    resetSharedState();  // the menu sets every path itself
    MainMenu::setProgramDir(fx->dir.path());
    auto* menu = static_cast<MainMenu*>(ScreenRegistry::show(QString::fromUtf16(kMainMenuName)));
    QVERIFY(QTest::qWaitForWindowActive(menu));
    QVERIFY(menu->button("Command4")->isEnabled());
    QTest::mouseClick(menu->button("Command4"), Qt::LeftButton);
    auto* list = dynamic_cast<S*>(ScreenRegistry::find(ScreenName::SeikyuList));
    QVERIFY(list);
    QVERIFY(QTest::qWaitForWindowActive(list));
    QVERIFY(list->windowTitle().startsWith("請求一覧  "));
    s = list;
    s->closingDayBox()->setFocus();
    type("20");
    key(Qt::Key_Return);
    QCOMPARE(s->grid()->rowCount(), 2);
    key(Qt::Key_F2);
    QTRY_COMPARE(QApplication::activeWindow(), menu);
    QTest::mouseClick(menu->button("Command4"), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowActive(list));
    QCOMPARE(list->grid()->rowCount(), 2);  // as it was left
    key(Qt::Key_F1);
    QCOMPARE(ScreenRegistry::find(ScreenName::SeikyuList), nullptr);
    QVERIFY(menu->isVisible());
    s = nullptr;
}

// Once the sales list is part of the program, 売上一覧 (F8, or a double
// click on a row) hands over the row's customer and the two dates.
void TestSeikyuList::salesListOfARow()
{
    ScreenRegistry::unload(s);
    QVERIFY(!ScreenRegistry::isRegistered(ScreenName::UriageList));
    ScreenRegistry::registerScreen(ScreenName::UriageList, [] { return new SalesListStandIn; });
    s = fx->open<S>(ScreenName::SeikyuList);
    QVERIFY(s->button("cmd元帳")->isEnabled());
    readMarch();
    G.gList基準日 = QDate(2024, 1, 1);
    clickCell(s->grid(), 1, S::k名称);
    key(Qt::Key_F8);
    QCOMPARE(G.gList顧客コード, QString("2"));
    QCOMPARE(G.gList顧客名, QString("佐藤商会"));
    QCOMPARE(G.gList開始日, QDate(2024, 3, 1));
    QCOMPARE(G.gList終了日, QDate(2024, 3, 31));
    QVERIFY(!G.gList基準日.isValid());
    QVERIFY(ScreenRegistry::find(ScreenName::UriageList));
    QTRY_COMPARE(ScreenRegistry::activeScreen(), ScreenRegistry::find(ScreenName::UriageList));
    // A double click on another row.
    ScreenRegistry::show(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    const QPoint at = s->grid()->visualRect(s->grid()->model()->index(8, S::k名称)).center();
    QTest::mouseClick(s->grid()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(s->grid()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(G.gList顧客コード, QString("11"));
    // An empty list hands over no customer.
    ScreenRegistry::show(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    fx->click("cmdクリア");
    fx->click("cmd元帳");
    QCOMPARE(G.gList顧客コード, QString());
    QCOMPARE(G.gList顧客名, QString());
    QVERIFY(!G.gList開始日.isValid());
}

QTEST_MAIN(TestSeikyuList)
#include "tst_seikyu_list.moc"
