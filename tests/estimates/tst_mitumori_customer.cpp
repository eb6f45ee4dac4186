// The estimate screen when its customer changes in the file while the
// estimate is on the screen: another program deletes the customer the
// estimate was made for. Real keys, real message boxes.
#include "mitumori_driver.h"

#include <QTest>

using namespace mitumori;

namespace {

QStringList texts(const KeyedMessageBoxes& boxes)
{
    QStringList t;
    for (const auto& b : boxes.seen) t << b.text;
    return t;
}

int count(Db& db, const QString& table) { return db.scalar(QString(R"(SELECT count(*) FROM %1)").arg(Db::ident(table))).toInt(); }

// F5, then the save panel's 印刷なし登録 (two Tabs below 登録＋印刷).
void saveWithKeys(EstimateScreen* s)
{
    key(Qt::Key_F5);
    QVERIFY(s->savePanel()->isVisible());
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), s->button("Command1_2"));
    key(Qt::Key_Return);
}

enum class Goes { Again, Other, Nowhere };

}  // namespace

Q_DECLARE_METATYPE(Goes)

class TestMitumoriCustomer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerEstimateScreens(); }
    void init() { d = std::make_unique<Driver>(); }
    void cleanup() { d.reset(); }

    void deletedCustomerIsAskedFirst_data();
    void deletedCustomerIsAskedFirst();

private:
    std::unique_ptr<Driver> d;
};

void TestMitumoriCustomer::deletedCustomerIsAskedFirst_data()
{
    QTest::addColumn<Goes>("goes");
    QTest::newRow("registered again under a new code") << Goes::Again;
    QTest::newRow("another customer of the name") << Goes::Other;
    QTest::newRow("no customer, registration off") << Goes::Nowhere;
}

// The customer picked on the estimate is deleted by another program before
// the save: the save asks where the estimate goes instead (No preselected);
// No writes nothing and keeps the estimate on the screen, Yes saves it there.
void TestMitumoriCustomer::deletedCustomerIsAskedFirst()
{
    QFETCH(Goes, goes);
    G.g自社顧客登録 = goes != Goes::Nowhere;
    {
        Db db = d->data();
        estfx::addCustomer(db, 5, "山田商店", {{"ふりがな", "やまだ"}, {"支払日", 25}, {"締日", 20}});
        estfx::addProduct(db, 1, "りんご", "個", 100);
    }
    EstimateScreen* s = d->open();
    Driver::retypeBox(s->combo("cmb顧客名"), "山田商店", true);
    QCOMPARE(s->customerCode(), QString("5"));
    d->cell(0, k商品名, "りんご", true);
    d->cell(0, k数量, "3");
    {
        Db other = d->data();
        other.exec(R"(DELETE FROM "顧客マスタ" WHERE "code" = 5)");
        if (goes == Goes::Other) other.exec(R"(INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな", "電話番号", "締日") VALUES (7, '山田商店', 'やまだしょうてん', '03-0007', 10))");
    }
    const QString gone = "顧客「山田商店」（コード 5）は顧客マスタから削除されています。\n";
    const QString question =
        goes == Goes::Other ? gone + "この見積書を、同じ名称の顧客（コード 7）の見積書として登録します（その顧客の登録内容は変更しません）。よろしいですか"
        : goes == Goes::Again
            ? gone + "この見積書の顧客を、新しいコードの顧客として登録し直します（支払日・支払月など、画面にない項目は登録されません）。よろしいですか"
            : gone + "この見積書を、顧客なしで登録します。よろしいですか";

    KeyedMessageBoxes boxes;
    saveWithKeys(s);
    QVERIFY(reactivate(s));
    QCOMPARE(texts(boxes), QStringList{question});
    QCOMPARE(boxes.seen[0].preselected, noCaption());
    Db db = d->data();
    QCOMPARE(count(db, "見積書ヘッダ"), 0);
    QCOMPARE(count(db, "見積書"), 0);
    QCOMPARE(count(db, "顧客マスタ"), goes == Goes::Other ? 1 : 0);
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("山田商店"));
    QCOMPARE(d->cellText(0, k商品名), QString("りんご"));
    QCOMPARE(QApplication::focusWidget(), s->combo("cmb顧客名"));

    boxes.seen.clear();
    boxes.queue(Qt::Key_Y);
    saveWithKeys(s);
    QVERIFY(reactivate(s));
    QCOMPARE(texts(boxes), (QStringList{question, "データ   山田商店 を登録しました。"}));
    const QVariant code = db.scalar(R"(SELECT "顧客コード" FROM "見積書ヘッダ")");
    switch (goes) {
    case Goes::Other: QCOMPARE(code.toInt(), 7); break;
    case Goes::Again: QCOMPARE(code.toInt(), 1); break;  // none left: the first code
    case Goes::Nowhere: QVERIFY(code.isNull()); break;
    }
    QCOMPARE(count(db, "顧客マスタ"), goes == Goes::Nowhere ? 0 : 1);
    // What the estimate read for the customer gone is not written over the other.
    if (goes == Goes::Other) QCOMPARE(db.scalar(R"(SELECT "ふりがな" || '|' || "電話番号" || '|' || "締日" FROM "顧客マスタ" WHERE "code" = 7)").toString(), QString("やまだしょうてん|03-0007|10"));
}

QTEST_MAIN(TestMitumoriCustomer)
#include "tst_mitumori_customer.moc"
