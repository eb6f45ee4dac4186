// The save panel's print choices of the sales-slip screen, chosen with the
// keys: 登録＋印刷 and 日付なし印刷 check, ask, save and then print (a refusal
// or failure of the save prints nothing); 登録なし印刷 prints what the screen
// shows without a check; 印刷プレビュー shows it. Printing goes through the
// printer dialog into a PDF file that is read back; a file that cannot take
// the pages is told to the operator.
#include "report_preview.h"
#include "uden_driver.h"

#include <QPointer>
#include <QPrinter>
#include <QTest>

#include "report_pdf.h"

using namespace uden;

namespace {

// The A4 page: the date field and the first line place.
constexpr int kLeft = 1200;
constexpr int kTop = 1440;

double pt(double twips) { return twips / 20.0; }

// The words of the first page on one line of a box of twips, left to right.
QString wordsIn(std::vector<PdfWord> words, const QRect& twips)
{
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) { return a.xMin < b.xMin; });
    QString out;
    const QRectF box(pt(twips.x()), pt(twips.y()), pt(twips.width()), pt(twips.height()));
    for (const PdfWord& w : words)
        if (w.page == 1 && box.contains(QPointF((w.xMin + w.xMax) / 2, (w.yMin + w.yMax) / 2))) out += w.text;
    return out;
}

QList<QPointer<ReportPreview>> previews()
{
    QList<QPointer<ReportPreview>> out;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(t)) out << p;
    return out;
}

}  // namespace

class TestSlipPrintScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerSlipScreens(); }
    void init() { d = std::make_unique<Driver>(); }
    void cleanup()
    {
        for (const auto& p : previews()) delete p.data();
        setReportPrintDialog({});
        d.reset();
    }

    void printChoices_data();
    void printChoices();
    void printNotTakenIsTold_data();
    void printNotTakenIsTold();

private:
    std::unique_ptr<Driver> d;
};

void TestSlipPrintScreen::printChoices_data()
{
    QTest::addColumn<int>("choice");        // index in the save panel
    QTest::addColumn<QString>("customer");  // typed into the name box
    QTest::addColumn<QString>("paper");     // the company's slip paper
    QTest::addColumn<QString>("answer");    // to the save question: "Yes", "No"
    QTest::addColumn<bool>("saveFails");    // the data file cannot be written
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("sheets");        // printed through the dialog (-1: previewed)
    QTest::addColumn<QString>("date");      // on the printed page
    QTest::addColumn<bool>("panelShown");
    QTest::addColumn<QString>("lastMessage");

    const QString done = QStringLiteral("データ   山田商店 を登録しました。");
    const QString a4 = QStringLiteral("Ａ４白紙");
    QTest::newRow("登録＋印刷") << 0 << "山田商店" << a4 << "Yes" << false << true << 1 << "24/05/10" << false << done;
    QTest::newRow("登録＋印刷 on the pre-printed form")
        << 0 << "山田商店" << "専用伝票" << "Yes" << false << true << 1 << "" << false << done;
    QTest::newRow("登録＋印刷 answered No")
        << 0 << "山田商店" << a4 << "No" << false << false << 0 << "" << true << "山田商店  を登録します。よろしいですか";
    QTest::newRow("登録＋印刷 without a customer")
        << 0 << "" << a4 << "Yes" << false << false << 0 << "" << false << "入力必須項目が空白です。";
    QTest::newRow("登録＋印刷 of an unknown customer, registration off")
        << 0 << "未登録商店" << a4 << "Yes" << false << false << 0 << "" << false
        << "登録済みの顧客名が指定されていません。確認してください";
    QTest::newRow("登録＋印刷, the save fails") << 0 << "山田商店" << a4 << "Yes" << true << false << 0 << "" << false << "";
    QTest::newRow("日付なし印刷") << 3 << "山田商店" << a4 << "Yes" << false << true << 1 << "" << false << done;
    QTest::newRow("登録なし印刷 without a customer") << 1 << "" << a4 << "" << false << false << 1 << "24/05/10" << false << "";
    QTest::newRow("印刷プレビュー") << 4 << "山田商店" << a4 << "" << false << false << -1 << "" << false << "";
}

void TestSlipPrintScreen::printChoices()
{
    QFETCH(int, choice);
    QFETCH(QString, customer);
    QFETCH(QString, paper);
    QFETCH(QString, answer);
    QFETCH(bool, saveFails);
    QFETCH(bool, saved);
    QFETCH(int, sheets);
    QFETCH(QString, date);
    QFETCH(bool, panelShown);
    QFETCH(QString, lastMessage);

    d->customer(1, "山田商店", {{"住所1", "東京都千代田区"}, {"敬称", "様"}});
    d->product(1, "りんご", "個", 100);
    G.g自社売上伝票用紙 = paper;
    G.g自社顧客登録 = false;
    const QString out = d->fx->dir.filePath("printer.pdf");
    int dialogs = 0;
    setReportPrintDialog([&](QPrinter& printer, QWidget*) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        return true;
    });

    SalesSlipScreen* s = d->open();
    if (!customer.isEmpty()) {
        d->focus(s->combo("cmb顧客名"));
        typeJapanese(customer);
        key(Qt::Key_Return);
    }
    d->cell(0, k商品名, "りんご", true);
    d->cell(0, k数量, "3");
    QCOMPARE(d->totals(), QString("300/30/330"));
    if (saveFails) QVERIFY(QFile::rename(G.gDataFile, G.gDataFile + ".away"));
    d->msgs->clear();
    if (!answer.isEmpty()) d->msgs->queue(answer == "Yes" ? MsgAnswer::Yes : MsgAnswer::No);

    // F5 puts the focus on 登録＋印刷; Tab walks down the choices.
    key(Qt::Key_F5);
    QCOMPARE(QApplication::focusWidget(), s->button("Command1_0"));
    for (int i = 0; i < choice; ++i) key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), s->button(QString("Command1_%1").arg(choice)));
    key(Qt::Key_Return);

    if (saveFails) {
        QFile::remove(G.gDataFile);  // in case the failed open left one
        QVERIFY(QFile::rename(G.gDataFile + ".away", G.gDataFile));
        QCOMPARE(d->msgs->shown.back().title, QString("書込みエラー"));
    } else if (!lastMessage.isEmpty()) {
        QCOMPARE(d->msgs->shown.back().text, lastMessage);
    }
    // Only the save choices ask, after the check.
    const bool asked = (choice == 0 || choice == 3) && !customer.isEmpty();
    QCOMPARE(d->msgs->shown.size() > 0 && d->msgs->shown.front().text == customer + "  を登録します。よろしいですか", asked);
    QCOMPARE(s->savePanel()->isVisible(), panelShown);
    QCOMPARE(d->fx->data().scalar(R"(SELECT count(*) FROM "顧客元帳" WHERE "伝票番号" = 1)").toInt() > 0, saved);
    // A saved slip leaves a new one; otherwise the slip stays on the screen.
    QCOMPARE(s->numberBox()->text(), QString(saved ? "2" : "1"));
    QCOMPARE(d->cellText(0, k商品名).isEmpty(), saved);

    QCOMPARE(dialogs, sheets > 0 ? 1 : 0);
    QCOMPARE(previews().size(), sheets < 0 ? 1 : 0);
    if (sheets < 0) {
        QCOMPARE(previews()[0]->windowTitle(), QString("納品書"));
        QCOMPARE(previews()[0]->pageCount(), 1);
    }
    QCOMPARE(QFile::exists(out), sheets > 0);
    if (sheets > 0) {
        QString error;
        const auto words = pdfWords(out, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        if (paper == "専用伝票") {
            QVERIFY(std::any_of(words.begin(), words.end(), [](const PdfWord& w) { return w.text == "りんご"; }));
            return;
        }
        QCOMPARE(wordsIn(words, QRect(kLeft + 7920, kTop + 615, 2070, 255)), date);
        QCOMPARE(wordsIn(words, QRect(kLeft + 195, kTop + 4290, 9705, 270)), QString("りんご3個100300"));
        QCOMPARE(wordsIn(words, QRect(kLeft + 270, kTop + 1800, 4770, 540)), customer);
    }
}

void TestSlipPrintScreen::printNotTakenIsTold_data()
{
    QTest::addColumn<QString>("paper");
    QTest::newRow("A4") << "Ａ４白紙";
    QTest::newRow("pre-printed form") << "専用伝票";
}

// 登録＋印刷 into a file that cannot take the pages: the slip is saved, and
// the operator is told that the note did not print, and why.
void TestSlipPrintScreen::printNotTakenIsTold()
{
    QFETCH(QString, paper);
    G.g自社売上伝票用紙 = paper;
    setReportPrintDialog([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QStringLiteral("/dev/full"));
        return true;
    });
    SalesSlipScreen* s = d->openAppleSlip({{"住所1", "東京都千代田区"}, {"敬称", "様"}});
    d->msgs->clear();
    d->msgs->queue(MsgAnswer::Yes);
    key(Qt::Key_F5);
    QCOMPARE(QApplication::focusWidget(), s->button("Command1_0"));
    key(Qt::Key_Return);

    QVERIFY(d->fx->data().scalar(R"(SELECT count(*) FROM "顧客元帳" WHERE "伝票番号" = 1)").toInt() > 0);
    const auto failed = std::find_if(d->msgs->shown.begin(), d->msgs->shown.end(),
                                     [](const MsgRequest& m) { return m.title == QStringLiteral("印刷エラー"); });
    QVERIFY(failed != d->msgs->shown.end());
    QVERIFY2(failed->text.startsWith("印刷できませんでした。\r\n理由: 「/dev/full」を最後まで書き込めません。ディスクの空き容量が足りません。"),
             qPrintable(failed->text));
    QCOMPARE(std::count_if(d->msgs->shown.begin(), d->msgs->shown.end(),
                           [](const MsgRequest& m) { return m.title == QStringLiteral("印刷エラー"); }),
             1);
}

QTEST_MAIN(TestSlipPrintScreen)
#include "tst_slip_print_screen.moc"
