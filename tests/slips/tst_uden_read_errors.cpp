// The sales-slip screen when reads of the data file fail, by both causes met
// in use: the disk under the data folder (the tests' failing file system)
// and another program holding the file locked. Real message boxes answered
// with Enter, real keys. A read that failed is never taken for "nothing
// there": nothing the screen could not read is saved, what the operator typed
// stays where it was, and one failure is told once.
#include "failing_reads.h"
#include "report_document.h"
#include "slip_fixture.h"
#include "uden_driver.h"

#include <QSqlRecord>
#include <QTest>

using namespace uden;

namespace {

// Every column of a customer's row, as one text.
QString customerRow(Db db, CustomerCode code)
{
    QSqlQuery q = db.exec(R"(SELECT * FROM "顧客マスタ" WHERE "code" = ?)", {code});
    if (!q.next()) return "none";
    QStringList c;
    for (int i = 0; i < q.record().count(); ++i)
        c << q.record().fieldName(i) + "=" + (q.value(i).isNull() ? QString("NULL") : q.value(i).toString());
    return c.join('|');
}

int storedSlips(Db db) { return db.scalar(R"(SELECT count(*) FROM "顧客元帳ヘッダ")").toInt(); }

QStringList texts(const KeyedMessageBoxes& boxes)
{
    QStringList t;
    for (const auto& b : boxes.seen) t << b.text;
    return t;
}

// Two customers: 顧客3商店 with ledger rows (slip 9), 新規商会
// without; every field of both filled.
void twoCustomers(Driver& d)
{
    const QVariantMap third{{"ふりがな", "こきゃく"}, {"締日", 20}, {"住所1", "東京都千代田区3"}, {"住所2", "三番館"},
                            {"郵便番号", "100-0003"}, {"電話番号", "03-0000-0003"}, {"敬称", "様"},
                            {"税区分", "内税"}, {"税端数", "四捨五入"}, {"税処理", "請求書"}};
    d.customer(3, "顧客3商店", third);
    d.customer(99, "新規商会", {{"ふりがな", "しんきしょうかい"}, {"締日", 15}, {"住所1", "大阪市北区"}, {"住所2", "九十九ビル"},
                              {"郵便番号", "530-0099"}, {"電話番号", "06-0000-0099"}, {"敬称", "御中"},
                              {"税区分", "外税"}, {"税端数", "切り上げ"}, {"税処理", "伝票"}});
    d.product(1, "りんご", "個", 100);
    Db db = d.fx->data();
    auto earlier = slipfx::slip(9, "2024/05/01", "顧客3商店", {slipfx::item("りんご", 1, 100)}, "内税", "請求書", 20);
    QCOMPARE(Entry売上伝票(db, G, earlier), SlipRefusal::None);
    db.exec(R"(UPDATE "自社情報" SET "売上伝票番号MAX" = 9)");
    // The customer's record completed since.
    for (auto it = third.begin(); it != third.end(); ++it)
        db.exec(QString(R"(UPDATE "顧客マスタ" SET %1 = ? WHERE "code" = 3)").arg(Db::ident(it.key())), {it.value()});
}

}  // namespace

class TestUdenReadErrors : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerSlipScreens(); }
    void init() { d = std::make_unique<Driver>(); }
    void cleanup() { d.reset(); }

    void unreadCustomerIsNeverSavedOver_data();
    void unreadCustomerIsNeverSavedOver();
    void registrationKeepsWhatTheScreenDidNotGive();
    void typedForOneCustomerIsNotAnothers_data();
    void typedForOneCustomerIsNotAnothers();
    void printOnlyReadsTheCustomerFirst();
    void openingTellsAFailureOnce_data();
    void openingTellsAFailureOnce();
    void lineReadErrorKeepsTheOperatorsPlace_data();
    void lineReadErrorKeepsTheOperatorsPlace();

private:
    std::unique_ptr<Driver> d;
};

void TestUdenReadErrors::unreadCustomerIsNeverSavedOver_data()
{
    QTest::addColumn<ReadFault>("fault");
    QTest::addColumn<int>("code");
    // Whether the reads still fail when the operator saves.
    QTest::addColumn<bool>("stillFailing");
    QTest::newRow("disk, a customer with ledger rows, read again at the save") << ReadFault::Disk << 3 << false;
    QTest::newRow("disk, a customer without ledger rows, still failing at the save") << ReadFault::Disk << 99 << true;
    QTest::newRow("lock, a customer without ledger rows, read again at the save") << ReadFault::Lock << 99 << false;
    QTest::newRow("lock, a customer with ledger rows, still held at the save") << ReadFault::Lock << 3 << true;
}

// The customer's name typed while its reads fail: told, and the block holds
// nothing read for it. A save reads the customer again first: still failing,
// it is refused with the reason in the same box, the slip kept on the
// screen; read, the customer is shown and the save waits for the operator to
// look. The customer's record never changes.
void TestUdenReadErrors::unreadCustomerIsNeverSavedOver()
{
    QFETCH(ReadFault, fault);
    QFETCH(int, code);
    QFETCH(bool, stillFailing);
    FailingReads reads(*d->fx, fault);
    if (!reads.ready()) QSKIP(qPrintable(reads.whyNot()));
    Load自社情報();
    G.g自社顧客登録 = true;
    twoCustomers(*d);
    const QString name = code == 3 ? "顧客3商店" : "新規商会";
    const QString before = customerRow(d->fx->data(), code);
    const QString kana = code == 3 ? "こきゃく" : "しんきしょうかい";

    KeyedMessageBoxes boxes;
    SalesSlipScreen* s = d->open();
    d->cell(0, k商品名, "りんご", true);
    d->cell(0, k数量, "3");
    QVERIFY2(reads.failTable("顧客マスタ"), qPrintable(reads.whyNot()));
    d->focus(s->combo("cmb顧客名"));
    typeJapanese(name);
    key(Qt::Key_Return);
    QVERIFY(reactivate(s));
    QVERIFY2(boxes.seen.size() == 1, qPrintable(texts(boxes).join("\n---\n")));
    QVERIFY2(boxes.seen[0].text.startsWith("顧客マスタ を読み込めませんでした。"), qPrintable(boxes.seen[0].text));
    QVERIFY2(boxes.seen[0].text.contains(reads.reason()), qPrintable(boxes.seen[0].text));
    QCOMPARE(s->customerCode(), QString());
    QCOMPARE(s->box("txtふりがな")->text(), QString());

    if (stillFailing) {
        d->save();
        QVERIFY(reactivate(s));
        QCOMPARE(boxes.seen.size(), size_t(2));
        const QString told = boxes.seen[1].text;
        QVERIFY2(told.startsWith("顧客マスタ を読み込めませんでした。") && told.contains(reads.reason()), qPrintable(told));
        QVERIFY2(told.contains("売上伝票 は登録していません。入力した内容は画面に残っています。"), qPrintable(told));
        QVERIFY(!s->savePanel()->isVisible());
        QCOMPARE(QApplication::focusWidget(), s->combo("cmb顧客名"));
    }
    reads.heal();
    QCOMPARE(customerRow(d->fx->data(), code), before);
    QCOMPARE(storedSlips(d->fx->data()), 1);
    QCOMPARE(s->combo("cmb顧客名")->text(), name);
    QVERIFY(d->cellText(0, k商品名).contains("りんご"));

    {
        // The disk reads again (the other program let go): the save reads the
        // customer first (after a refused save, leaving the name box for the
        // save panel reads it), shows it and saves nothing yet.
        boxes.seen.clear();
        d->save();
        QVERIFY(reactivate(s));
        QCOMPARE(texts(boxes), QStringList{"顧客マスタ を読み込み直して、画面に表示しました。\n"
                                           "売上伝票 はまだ登録していません。内容を確かめてから、もう一度登録してください。"});
        QCOMPARE(storedSlips(d->fx->data()), 1);
        QCOMPARE(s->customerCode(), QString::number(code));
        QCOMPARE(s->box("txtふりがな")->text(), kana);
        QCOMPARE(QApplication::focusWidget(), s->combo("cmb顧客名"));
        QVERIFY(d->cellText(0, k商品名).contains("りんご"));
    }
    // Saved now: the slip carries the customer's block, whose record is as it was.
    boxes.seen.clear();
    d->save();
    QVERIFY(reactivate(s));
    QCOMPARE(texts(boxes), QStringList{"データ   " + name + " を登録しました。"});
    QCOMPARE(storedSlips(d->fx->data()), 2);
    QCOMPARE(d->fx->data().scalar(R"(SELECT "ふりがな" FROM "顧客元帳ヘッダ" WHERE "伝票番号" = 10)").toString(), kana);
    QCOMPARE(customerRow(d->fx->data(), code), before);
    if (fault == ReadFault::Disk) QVERIFY(reads.diskFailures() > 0);
}

// A slip read back whose block lacks what the customer's record has gained
// since, saved again: the record keeps all of it but the field the operator
// emptied; the closing day the slip lacks is not changed, and nothing is asked.
void TestUdenReadErrors::registrationKeepsWhatTheScreenDidNotGive()
{
    G.g自社顧客登録 = true;
    d->customer(1, "山田商店", {{"電話番号", "03-1111-2222"}});
    d->product(1, "りんご", "個", 100);
    {
        Db db = d->fx->data();
        auto earlier = slipfx::slip(1, "2024/05/01", "山田商店", {slipfx::item("りんご", 1, 100)});
        earlier.電話番号 = "03-1111-2222";
        QCOMPARE(Entry売上伝票(db, G, earlier), SlipRefusal::None);
        db.exec(R"(UPDATE "顧客マスタ" SET "ふりがな" = 'やまだ', "住所1" = '本店', "敬称" = '御中', "締日" = 20,
                                         "郵便番号" = '100-0001' WHERE "code" = 1)");
    }
    SalesSlipScreen* s = d->open();
    d->focus(s->numberBox());
    s->numberBox()->selectAll();
    type("1");
    key(Qt::Key_Return);
    QCOMPARE(s->box("txt電話番号")->text(), QString("03-1111-2222"));
    QCOMPARE(s->box("txtふりがな")->text(), QString());
    d->focus(s->box("txt電話番号"));
    s->box("txt電話番号")->selectAll();
    key(Qt::Key_Delete);
    d->cell(0, k数量, "2");
    d->msgs->clear();
    d->save();
    QCOMPARE(d->msgs->shown.size(), size_t(1));
    QCOMPARE(d->msgs->shown[0].text, QString("データ   山田商店 を登録しました。"));
    QCOMPARE(customerRow(d->fx->data(), 1).section('|', 0, 7),
             QString("code=1|名称=山田商店|ふりがな=やまだ|郵便番号=100-0001|住所1=本店|住所2=|電話番号=|敬称=御中"));
    QCOMPARE(d->fx->data().scalar(R"(SELECT "締日" FROM "顧客マスタ" WHERE "code" = 1)").toInt(), 20);
}

void TestUdenReadErrors::typedForOneCustomerIsNotAnothers_data()
{
    QTest::addColumn<ReadFault>("fault");
    QTest::newRow("disk") << ReadFault::Disk;
    QTest::newRow("lock") << ReadFault::Lock;
}

// A customer picked and its phone corrected; then the name of another typed
// while the file cannot be read. Once it reads again, the other customer is
// shown with its own phone, and the slip saved for it writes nothing of the
// first customer's into its record.
void TestUdenReadErrors::typedForOneCustomerIsNotAnothers()
{
    QFETCH(ReadFault, fault);
    FailingReads reads(*d->fx, fault);
    if (!reads.ready()) QSKIP(qPrintable(reads.whyNot()));
    Load自社情報();
    G.g自社顧客登録 = true;
    twoCustomers(*d);
    const QString before = customerRow(d->fx->data(), 99);

    KeyedMessageBoxes boxes;
    SalesSlipScreen* s = d->open();
    d->focus(s->combo("cmb顧客名"));
    typeJapanese("顧客3商店");
    key(Qt::Key_Return);
    QCOMPARE(s->customerCode(), QString("3"));
    d->focus(s->box("txt電話番号"));
    s->box("txt電話番号")->selectAll();
    type("03-9999-0003");
    d->cell(0, k商品名, "りんご", true);
    d->cell(0, k数量, "3");
    QVERIFY(boxes.seen.empty());

    QVERIFY2(reads.failFile(), qPrintable(reads.whyNot()));
    d->focus(s->combo("cmb顧客名"));
    s->combo("cmb顧客名")->lineEdit()->selectAll();
    typeJapanese("新規商会");
    key(Qt::Key_Return);
    QVERIFY(reactivate(s));
    QVERIFY2(boxes.seen.size() == 1, qPrintable(texts(boxes).join("\n---\n")));
    QVERIFY2(boxes.seen[0].text.startsWith("顧客マスタ を読み込めませんでした。"), qPrintable(boxes.seen[0].text));
    reads.heal();

    boxes.seen.clear();
    d->save();
    QVERIFY(reactivate(s));
    QCOMPARE(texts(boxes), QStringList{"顧客マスタ を読み込み直して、画面に表示しました。\n"
                                       "売上伝票 はまだ登録していません。内容を確かめてから、もう一度登録してください。"});
    QCOMPARE(s->customerCode(), QString("99"));
    QCOMPARE(s->box("txt電話番号")->text(), QString("06-0000-0099"));
    QCOMPARE(s->box("txtふりがな")->text(), QString("しんきしょうかい"));

    boxes.seen.clear();
    d->save();
    QVERIFY(reactivate(s));
    QCOMPARE(texts(boxes), QStringList{"データ   新規商会 を登録しました。"});
    QCOMPARE(customerRow(d->fx->data(), 99), before);
    QCOMPARE(d->fx->data().scalar(R"(SELECT "電話番号" FROM "顧客元帳ヘッダ" WHERE "伝票番号" = 10)").toString(),
             QString("06-0000-0099"));
    QCOMPARE(d->fx->data().scalar(R"(SELECT "電話番号" FROM "顧客マスタ" WHERE "code" = 3)").toString(),
             QString("03-0000-0003"));
}

// 登録なし印刷 of a slip whose customer could not be read: the customer is
// read first and shown, and nothing is printed yet.
void TestUdenReadErrors::printOnlyReadsTheCustomerFirst()
{
    FailingReads reads(*d->fx, ReadFault::Disk);
    if (!reads.ready()) QSKIP(qPrintable(reads.whyNot()));
    Load自社情報();
    twoCustomers(*d);
    KeyedMessageBoxes boxes;
    SalesSlipScreen* s = d->open();
    d->cell(0, k商品名, "りんご", true);
    d->cell(0, k数量, "3");
    QVERIFY2(reads.failFile(), qPrintable(reads.whyNot()));
    d->focus(s->combo("cmb顧客名"));
    typeJapanese("新規商会");
    key(Qt::Key_Return);
    QVERIFY(reactivate(s));
    QCOMPARE(boxes.seen.size(), size_t(1));
    reads.heal();

    boxes.seen.clear();
    int printDialogs = 0;
    setReportPrintDialog([&](QPrinter&, QWidget*) {
        ++printDialogs;
        return false;
    });
    key(Qt::Key_F5);
    QVERIFY(s->savePanel()->isVisible());
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), s->button("Command1_1"));
    key(Qt::Key_Return);
    QVERIFY(reactivate(s));
    setReportPrintDialog({});
    QCOMPARE(printDialogs, 0);
    QCOMPARE(texts(boxes), QStringList{"顧客マスタ を読み込み直して、画面に表示しました。\n"
                                       "売上伝票 はまだ印刷していません。内容を確かめてから、もう一度印刷してください。"});
    QCOMPARE(s->customerCode(), QString("99"));
    QCOMPARE(s->box("txtふりがな")->text(), QString("しんきしょうかい"));
    QCOMPARE(QApplication::focusWidget(), s->combo("cmb顧客名"));
}

void TestUdenReadErrors::openingTellsAFailureOnce_data()
{
    QTest::addColumn<ReadFault>("fault");
    QTest::addColumn<bool>("wholeFile");  // every read of the file fails, else one read of the customers
    QTest::addColumn<QString>("named");
    const QString all = "顧客マスタ、担当、敬称、商品マスタ、単位、売伝番号";
    QTest::newRow("disk, one read of the customers") << ReadFault::Disk << false << "顧客マスタ";
    QTest::newRow("disk, the file's first page") << ReadFault::Disk << true << all;
    QTest::newRow("lock") << ReadFault::Lock << true << all;
}

// What the screen reads as it opens (its lists and the next number) is told
// in one box that names what could not be read: the lists that could be
// read are shown, and so is the number when it could be read.
void TestUdenReadErrors::openingTellsAFailureOnce()
{
    QFETCH(ReadFault, fault);
    QFETCH(bool, wholeFile);
    QFETCH(QString, named);
    FailingReads reads(*d->fx, fault);
    if (!reads.ready()) QSKIP(qPrintable(reads.whyNot()));
    Load自社情報();
    d->customer(1, "山田商店");
    d->codeName("担当", "01", "鈴木");
    KeyedMessageBoxes boxes;
    if (wholeFile) QVERIFY2(reads.failFile(), qPrintable(reads.whyNot()));
    else reads.failTableOnce("顧客マスタ");
    SalesSlipScreen* s = d->open();
    reads.heal();
    QVERIFY(reactivate(s));
    QVERIFY2(boxes.seen.size() == 1, qPrintable(texts(boxes).join("\n---\n")));
    const QString told = boxes.seen[0].text;
    QVERIFY2(told.startsWith(named + " を読み込めませんでした。\n理由: ") && told.contains(reads.reason()), qPrintable(told));
    QCOMPARE(s->numberBox()->text(), wholeFile ? QString() : QString("1"));
    QCOMPARE(s->combo("cmb担当")->items().contains("鈴木"), !wholeFile);
    QCOMPARE(s->combo("cmb顧客名")->items().contains("山田商店"), false);
}

void TestUdenReadErrors::lineReadErrorKeepsTheOperatorsPlace_data()
{
    QTest::addColumn<ReadFault>("fault");
    QTest::newRow("disk") << ReadFault::Disk;
    QTest::newRow("lock") << ReadFault::Lock;
}

// A product name taken in a line while the products cannot be read: told
// once, and the focus is back in the line, where the operator's next keys
// go on with the slip.
void TestUdenReadErrors::lineReadErrorKeepsTheOperatorsPlace()
{
    QFETCH(ReadFault, fault);
    FailingReads reads(*d->fx, fault);
    if (!reads.ready()) QSKIP(qPrintable(reads.whyNot()));
    Load自社情報();
    d->product(1, "りんご", "個", 100);
    d->product(2, "みかん", "個", 50);
    KeyedMessageBoxes boxes;
    SalesSlipScreen* s = d->open();
    const QString number = s->numberBox()->text();
    d->cell(0, k商品名, "りんご", true);
    d->cell(0, k数量, "2");
    QVERIFY2(reads.failTable("商品マスタ"), qPrintable(reads.whyNot()));
    d->cell(1, k商品名, "みかん", true);
    QVERIFY(reactivate(s));
    QVERIFY2(boxes.seen.size() == 1, qPrintable(texts(boxes).join("\n---\n")));
    QVERIFY2(boxes.seen[0].text.startsWith("商品マスタ を読み込めませんでした。") && boxes.seen[0].text.contains(reads.reason()),
             qPrintable(boxes.seen[0].text));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->grid()));
    QCOMPARE(s->grid()->row(), 1);
    reads.heal();

    // The next keys: the quantity, then the price the product could not bring.
    QCOMPARE(s->grid()->col(), int(k数量));
    type("3");
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    type("50");
    key(Qt::Key_Return);
    QCOMPARE(boxes.seen.size(), size_t(1));
    QCOMPARE(s->numberBox()->text(), number);
    QCOMPARE(d->cellText(0, k商品名), QString("りんご"));
    QCOMPARE(d->cellText(1, k商品名), QString("みかん"));
    QCOMPARE(d->cellText(1, k金額), QString("150"));
}

QTEST_MAIN(TestUdenReadErrors)
#include "tst_uden_read_errors.moc"
