// The estimate screen when reads of the data file fail, by both causes met
// in use: the disk under the data folder (the tests' failing file system)
// and another program holding the file locked. Real message boxes answered
// with Enter, real keys. Nothing the screen could not read is saved, and the
// registration of the estimate's customer leaves what the screen did not
// give as stored.
#include "failing_reads.h"
#include "mitumori_driver.h"
#include "report_document.h"

#include <QSqlRecord>
#include <QTest>

using namespace mitumori;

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

int storedEstimates(Db db) { return db.scalar(R"(SELECT count(*) FROM "見積書ヘッダ")").toInt(); }

QStringList texts(const KeyedMessageBoxes& boxes)
{
    QStringList t;
    for (const auto& b : boxes.seen) t << b.text;
    return t;
}

// F5, then the save panel's 印刷なし登録 (two Tabs below 登録＋印刷).
void saveWithKeys(EntryScreen* s)
{
    key(Qt::Key_F5);
    QVERIFY(s->savePanel()->isVisible());
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), s->button("Command1_2"));
    key(Qt::Key_Return);
}

}  // namespace

class TestMitumoriReadErrors : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerEstimateScreens();
        registerSlipScreens();
    }
    void init() { d = std::make_unique<Driver>(); }
    void cleanup() { d.reset(); }

    void unreadCustomerIsNeverSavedOver_data();
    void unreadCustomerIsNeverSavedOver();
    void registrationKeepsWhatTheScreenDidNotGive();
    void transferNeverSavesUnreadValues_data();
    void transferNeverSavesUnreadValues();
    void printOnlyReadsTheCustomerFirst();

private:
    std::unique_ptr<Driver> d;
};

void TestMitumoriReadErrors::unreadCustomerIsNeverSavedOver_data()
{
    QTest::addColumn<ReadFault>("fault");
    // Whether the reads still fail when the operator saves.
    QTest::addColumn<bool>("stillFailing");
    QTest::newRow("disk, read again at the save") << ReadFault::Disk << false;
    QTest::newRow("lock, still held at the save") << ReadFault::Lock << true;
}

// The customer's name typed while its reads fail: told, and the block holds
// nothing read for it. A save reads the customer again first: still failing,
// it is refused with the reason in the same box, the estimate kept on the
// screen; read, the customer is shown and the save waits for the operator to
// look. The customer's record never changes.
void TestMitumoriReadErrors::unreadCustomerIsNeverSavedOver()
{
    QFETCH(ReadFault, fault);
    QFETCH(bool, stillFailing);
    FailingReads reads(*d->fx, fault);
    if (!reads.ready()) QSKIP(qPrintable(reads.whyNot()));
    Load自社情報();
    G.g自社税計算 = true;
    G.g自社顧客登録 = true;
    {
        Db db = d->data();
        estfx::addCustomer(db, 99, "新規商会",
                           {{"ふりがな", "しんきしょうかい"}, {"締日", 15}, {"住所1", "大阪市北区"}, {"住所2", "九十九ビル"},
                            {"郵便番号", "530-0099"}, {"電話番号", "06-0000-0099"}, {"敬称", "御中"}, {"税区分", "外税"},
                            {"税端数", "切り上げ"}, {"税処理", "伝票"}, {"クイック読込", "する"}});
        estfx::addProduct(db, 1, "りんご", "個", 100);
    }
    const QString before = customerRow(d->data(), 99);

    KeyedMessageBoxes boxes;
    EstimateScreen* s = d->open();
    d->cell(0, k商品名, "りんご", true);
    d->cell(0, k数量, "3");
    QVERIFY2(reads.failTable("顧客マスタ"), qPrintable(reads.whyNot()));
    Driver::focus(s->combo("cmb顧客名"));
    typeJapanese("新規商会");
    key(Qt::Key_Return);
    QVERIFY(reactivate(s));
    QVERIFY2(boxes.seen.size() == 1, qPrintable(texts(boxes).join("\n---\n")));
    QVERIFY2(boxes.seen[0].text.startsWith("顧客マスタ を読み込めませんでした。"), qPrintable(boxes.seen[0].text));
    QVERIFY2(boxes.seen[0].text.contains(reads.reason()), qPrintable(boxes.seen[0].text));
    QCOMPARE(s->customerCode(), QString());
    QCOMPARE(s->box("txtふりがな")->text(), QString());

    if (stillFailing) {
        saveWithKeys(s);
        QVERIFY(reactivate(s));
        QCOMPARE(boxes.seen.size(), size_t(2));
        const QString told = boxes.seen[1].text;
        QVERIFY2(told.startsWith("顧客マスタ を読み込めませんでした。") && told.contains(reads.reason()), qPrintable(told));
        QVERIFY2(told.contains("見積書 は登録していません。入力した内容は画面に残っています。"), qPrintable(told));
        QVERIFY(!s->savePanel()->isVisible());
        QCOMPARE(QApplication::focusWidget(), s->combo("cmb顧客名"));
    }
    reads.heal();
    QCOMPARE(customerRow(d->data(), 99), before);
    QCOMPARE(storedEstimates(d->data()), 0);
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("新規商会"));
    QVERIFY(d->cellText(0, k商品名).contains("りんご"));

    {
        // The disk reads again: the save reads the customer first (after a
        // refused save, leaving the name box for the save panel reads it),
        // shows it and saves nothing yet.
        boxes.seen.clear();
        saveWithKeys(s);
        QVERIFY(reactivate(s));
        QCOMPARE(texts(boxes), QStringList{"顧客マスタ を読み込み直して、画面に表示しました。\n"
                                           "見積書 はまだ登録していません。内容を確かめてから、もう一度登録してください。"});
        QCOMPARE(storedEstimates(d->data()), 0);
        QCOMPARE(s->customerCode(), QString("99"));
        QCOMPARE(s->box("txtふりがな")->text(), QString("しんきしょうかい"));
        QCOMPARE(s->combo("cmb敬称")->text(), QString("御中"));
        QCOMPARE(QApplication::focusWidget(), s->combo("cmb顧客名"));
    }
    // Saved now: the estimate carries the customer's block, whose record is as it was.
    boxes.seen.clear();
    saveWithKeys(s);
    QVERIFY(reactivate(s));
    QCOMPARE(texts(boxes), QStringList{"データ   新規商会 を登録しました。"});
    QCOMPARE(storedEstimates(d->data()), 1);
    QCOMPARE(d->data().scalar(R"(SELECT "敬称" FROM "見積書ヘッダ")").toString(), QString("御中"));
    QCOMPARE(customerRow(d->data(), 99), before);
    if (fault == ReadFault::Disk) QVERIFY(reads.diskFailures() > 0);
}

// An estimate read back whose block lacks what the customer's record has
// gained since, saved again: the record keeps all of it but the field the
// operator emptied.
void TestMitumoriReadErrors::registrationKeepsWhatTheScreenDidNotGive()
{
    G.g自社顧客登録 = true;
    {
        Db db = d->data();
        estfx::addCustomer(db, 1, "山田商店", {{"電話番号", "03-1111-2222"}});
        estfx::addProduct(db, 1, "りんご", "個", 100);
        auto earlier = estfx::estimate(1, "2024/05/01", "山田商店", {estfx::item("りんご", 1, 100)});
        earlier.電話番号 = "03-1111-2222";
        QCOMPARE(Entry見積書(db, G, earlier), EstimateRefusal::None);
        db.exec(R"(UPDATE "顧客マスタ" SET "ふりがな" = 'やまだ', "住所1" = '本店', "敬称" = '御中',
                                         "郵便番号" = '100-0001' WHERE "code" = 1)");
    }
    EstimateScreen* s = d->open();
    Driver::retypeBox(s->numberBox(), "1");
    QCOMPARE(s->box("txt電話番号")->text(), QString("03-1111-2222"));
    QCOMPARE(s->box("txtふりがな")->text(), QString());
    Driver::focus(s->box("txt電話番号"));
    s->box("txt電話番号")->selectAll();
    key(Qt::Key_Delete);
    d->cell(0, k数量, "2");
    d->fx->messages.clear();
    saveWithKeys(s);
    QCOMPARE(d->fx->messages.shown.size(), size_t(1));
    QCOMPARE(d->lastMessage(), QString("データ   山田商店 を登録しました。"));
    QCOMPARE(customerRow(d->data(), 1).section('|', 0, 7),
             QString("code=1|名称=山田商店|ふりがな=やまだ|郵便番号=100-0001|住所1=本店|住所2=|電話番号=|敬称=御中"));
}

void TestMitumoriReadErrors::transferNeverSavesUnreadValues_data()
{
    QTest::addColumn<ReadFault>("fault");
    // Whether the customer is stored when the estimate is transferred, or
    // only by the time the slip is saved (another program registered it).
    QTest::addColumn<bool>("storedAtTransfer");
    QTest::newRow("disk") << ReadFault::Disk << true;
    QTest::newRow("lock") << ReadFault::Lock << true;
    QTest::newRow("disk, the customer registered after the transfer") << ReadFault::Disk << false;
}

// The estimate's customer typed while it cannot be read, then 転記 once the
// disk reads again: the transfer reads the customer first and shows it (or,
// of no customer yet, hands the block over as still unread, which the slip's
// save reads again). The slip takes from the estimate only what was read or
// typed for the customer, and a value the company's settings filled is never
// written over the stored customer: its row stays as it was, and the slip is
// taxed by the customer's own settings (内税, 四捨五入).
void TestMitumoriReadErrors::transferNeverSavesUnreadValues()
{
    QFETCH(ReadFault, fault);
    QFETCH(bool, storedAtTransfer);
    FailingReads reads(*d->fx, fault);
    if (!reads.ready()) QSKIP(qPrintable(reads.whyNot()));
    Load自社情報();
    G.g自社税計算 = true;
    G.g自社顧客登録 = true;
    G.g自社税区分 = "外税";
    G.g自社税端数 = "切り捨て";
    G.g自社税処理 = "伝票";
    G.g自社クイック読込 = "する";
    // No 税処理 of its own: the company's fills the slip's box.
    const QVariantMap details{{"ふりがな", "しんきしょうかい"}, {"締日", 15}, {"住所1", "大阪市北区"},
                              {"電話番号", "06-0000-0099"}, {"敬称", "御中"}, {"税区分", "内税"},
                              {"税端数", "四捨五入"}, {"クイック読込", "しない"}};
    {
        Db db = d->data();
        estfx::addProduct(db, 1, "りんご", "個", 70);
        if (storedAtTransfer) estfx::addCustomer(db, 99, "新規商会", details);
    }

    KeyedMessageBoxes boxes;
    EstimateScreen* s = d->open();
    QVERIFY2(reads.failFile(), qPrintable(reads.whyNot()));
    Driver::focus(s->combo("cmb顧客名"));
    typeJapanese("新規商会");
    key(Qt::Key_Return);
    QVERIFY(reactivate(s));
    QVERIFY2(boxes.seen.size() == 1, qPrintable(texts(boxes).join("\n---\n")));
    QVERIFY2(boxes.seen[0].text.startsWith("顧客マスタ を読み込めませんでした。"), qPrintable(boxes.seen[0].text));
    reads.heal();
    d->cell(0, k商品名, "りんご", true);
    d->cell(0, k数量, "3");

    boxes.seen.clear();
    if (storedAtTransfer) {
        // 転記 reads the customer first, shows it and hands nothing over yet.
        key(Qt::Key_F4);
        QVERIFY(reactivate(s));
        QCOMPARE(texts(boxes), QStringList{"顧客マスタ を読み込み直して、画面に表示しました。\n"
                                           "見積書 はまだ転記していません。内容を確かめてから、もう一度転記してください。"});
        QCOMPARE(s->customerCode(), QString("99"));
        QCOMPARE(s->combo("cmb税区分")->text(), QString("内税"));
        QCOMPARE(QApplication::focusWidget(), s->combo("cmb顧客名"));
        boxes.seen.clear();
    }
    boxes.queue(Qt::Key_Y);
    key(Qt::Key_F4);
    SalesSlipScreen* slip = d->slipScreen();
    QVERIFY(slip);
    QTRY_COMPARE(QApplication::activeWindow(), slip);
    QCOMPARE(texts(boxes), QStringList{"見積書を売上伝票 に転記します。よろしいですか"});
    QCOMPARE(slip->combo("cmb顧客名")->text(), QString("新規商会"));

    if (!storedAtTransfer) {
        // Registered by another program meanwhile: the slip's save reads it first.
        Db db = d->data();
        estfx::addCustomer(db, 99, "新規商会", details);
        boxes.seen.clear();
        saveWithKeys(slip);
        QVERIFY(reactivate(slip));
        QCOMPARE(texts(boxes), QStringList{"顧客マスタ を読み込み直して、画面に表示しました。\n"
                                           "売上伝票 はまだ登録していません。内容を確かめてから、もう一度登録してください。"});
        QCOMPARE(slip->customerCode(), QString("99"));
    }
    const QString before = customerRow(d->data(), 99);
    QCOMPARE(slip->combo("cmb税区分")->text(), QString("内税"));
    QCOMPARE(slip->combo("cmb税端数")->text(), QString("四捨五入"));
    QCOMPARE(slip->combo("cmbQC")->text(), QString("しない"));
    QCOMPARE(slip->combo("cmb税処理")->text(), QString("伝票"));

    boxes.seen.clear();
    saveWithKeys(slip);
    QVERIFY(reactivate(slip));
    QCOMPARE(texts(boxes), QStringList{"データ   新規商会 を登録しました。"});
    QCOMPARE(customerRow(d->data(), 99), before);
    QVERIFY2(before.contains("|税区分=内税|") && before.contains("|税処理=NULL|"), qPrintable(before));
    QSqlQuery h = d->data().exec(R"(SELECT "顧客コード", "税区分", "税端数", "金額", "消費税" FROM "顧客元帳ヘッダ")");
    QVERIFY(h.next());
    QCOMPARE(QStringList({h.value(0).toString(), h.value(1).toString(), h.value(2).toString(), estfx::money(h.value(3)),
                          estfx::money(h.value(4))})
                 .join('|'),
             QString("99|内税|四捨五入|210|19"));
    QVERIFY(!h.next());
    if (fault == ReadFault::Disk) QVERIFY(reads.diskFailures() > 0);
}

// 登録なし印刷 of an estimate whose customer could not be read: the
// customer is read first and shown, and nothing is printed yet.
void TestMitumoriReadErrors::printOnlyReadsTheCustomerFirst()
{
    FailingReads reads(*d->fx, ReadFault::Disk);
    if (!reads.ready()) QSKIP(qPrintable(reads.whyNot()));
    Load自社情報();
    {
        Db db = d->data();
        estfx::addCustomer(db, 99, "新規商会", {{"ふりがな", "しんきしょうかい"}, {"税区分", "内税"}});
        estfx::addProduct(db, 1, "りんご", "個", 70);
    }
    KeyedMessageBoxes boxes;
    EstimateScreen* s = d->open();
    QVERIFY2(reads.failFile(), qPrintable(reads.whyNot()));
    Driver::focus(s->combo("cmb顧客名"));
    typeJapanese("新規商会");
    key(Qt::Key_Return);
    QVERIFY(reactivate(s));
    QCOMPARE(boxes.seen.size(), size_t(1));
    reads.heal();
    d->cell(0, k商品名, "りんご", true);
    d->cell(0, k数量, "3");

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
                                       "見積書 はまだ印刷していません。内容を確かめてから、もう一度印刷してください。"});
    QCOMPARE(s->customerCode(), QString("99"));
    QCOMPARE(s->box("txtふりがな")->text(), QString("しんきしょうかい"));
    QCOMPARE(QApplication::focusWidget(), s->combo("cmb顧客名"));
}

QTEST_MAIN(TestMitumoriReadErrors)
#include "tst_mitumori_read_errors.moc"
