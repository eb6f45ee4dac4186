// The sales-slip screen when its customer changes in the file while the
// slip is on the screen: another program deletes the customer the slip was
// made for. Real keys, real message boxes.
#include "message_boxes.h"
#include "slip_fixture.h"
#include "uden_driver.h"

#include <QSqlRecord>
#include <QTest>

using namespace uden;

namespace {

QStringList texts(const KeyedMessageBoxes& boxes)
{
    QStringList t;
    for (const auto& b : boxes.seen) t << b.text;
    return t;
}

int count(Db& db, const QString& table) { return db.scalar(QString(R"(SELECT count(*) FROM %1)").arg(Db::ident(table))).toInt(); }

}  // namespace

class TestUdenCustomer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerSlipScreens(); }
    void init() { d = std::make_unique<Driver>(); }
    void cleanup() { d.reset(); }

    void deletedCustomerIsAskedFirst_data();
    void deletedCustomerIsAskedFirst();

private:
    std::unique_ptr<Driver> d;
};

void TestUdenCustomer::deletedCustomerIsAskedFirst_data()
{
    QTest::addColumn<bool>("anotherOfTheName");
    QTest::newRow("registered again under a new code") << false;
    QTest::newRow("another customer of the name") << true;
}

// The customer picked on the slip is deleted by another program before the
// save: the save asks where the slip goes instead (No preselected); No
// writes nothing and keeps the slip on the screen, Yes saves it there.
void TestUdenCustomer::deletedCustomerIsAskedFirst()
{
    QFETCH(bool, anotherOfTheName);
    G.g自社顧客登録 = true;
    d->customer(5, "山田商店", {{"ふりがな", "やまだ"}, {"支払日", 25}, {"支払月", "翌月"}, {"締日", 20}});
    d->product(1, "りんご", "個", 100);
    SalesSlipScreen* s = d->open();
    d->focus(s->combo("cmb顧客名"));
    typeJapanese("山田商店");
    key(Qt::Key_Return);
    QCOMPARE(s->customerCode(), QString("5"));
    d->cell(0, k商品名, "りんご", true);
    d->cell(0, k数量, "3");

    // Another program deletes the customer (and registers another of the name).
    {
        Db other = d->fx->data();
        other.exec(R"(DELETE FROM "顧客マスタ" WHERE "code" = 5)");
        if (anotherOfTheName) other.exec(R"(INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな", "電話番号", "締日") VALUES (7, '山田商店', 'やまだしょうてん', '03-0007', 10))");
    }
    const QString gone = "顧客「山田商店」（コード 5）は顧客マスタから削除されています。\n";
    const QString question = anotherOfTheName
        ? gone + "この伝票を、同じ名称の顧客（コード 7）の伝票として登録します（その顧客の登録内容は変更しません）。よろしいですか"
        : gone + "この伝票の顧客を、新しいコードの顧客として登録し直します（支払日・支払月など、画面にない項目は登録されません）。よろしいですか";

    KeyedMessageBoxes boxes;
    d->save();
    QVERIFY(reactivate(s));
    QCOMPARE(texts(boxes), QStringList{question});
    QCOMPARE(boxes.seen[0].preselected, noCaption());
    Db db = d->fx->data();
    QCOMPARE(count(db, "顧客元帳ヘッダ"), 0);
    QCOMPARE(count(db, "顧客元帳"), 0);
    QCOMPARE(count(db, "顧客マスタ"), anotherOfTheName ? 1 : 0);
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("山田商店"));
    QCOMPARE(d->cellText(0, k商品名), QString("りんご"));
    QCOMPARE(QApplication::focusWidget(), s->combo("cmb顧客名"));

    boxes.seen.clear();
    boxes.queue(Qt::Key_Y);
    d->save();
    QVERIFY(reactivate(s));
    QCOMPARE(texts(boxes), (QStringList{question, "データ   山田商店 を登録しました。"}));
    const int code = anotherOfTheName ? 7 : 1;  // none left: the first code
    QCOMPARE(db.scalar(R"(SELECT "顧客コード" FROM "顧客元帳ヘッダ")").toInt(), code);
    QCOMPARE(count(db, "顧客マスタ"), 1);
    QCOMPARE(db.scalar(R"(SELECT "名称" FROM "顧客マスタ" WHERE "code" = ?)", {code}).toString(), QString("山田商店"));
    // What the slip read for the customer gone is not written over the other.
    if (anotherOfTheName) QCOMPARE(db.scalar(R"(SELECT "ふりがな" || '|' || "電話番号" || '|' || "締日" FROM "顧客マスタ" WHERE "code" = 7)").toString(), QString("やまだしょうてん|03-0007|10"));
}

QTEST_MAIN(TestUdenCustomer)
#include "tst_uden_customer.moc"
