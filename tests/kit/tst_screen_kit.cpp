// The screen kit: each lookup as one call with its real dialog, what it
// hands back and what it does when nothing is picked or the component is
// missing; the boxes' range refusal speaking the program's message.
#include "customers_fixture.h"
#include "screen_fixture.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// A picker of PrjSansyo: a search text, Enter, down `downs` rows, Enter.
void searchAndTake(QDialog* d, const QString& text, int downs)
{
    auto* box = d->findChild<QLineEdit*>(QStringLiteral("txt検索"));
    typeText(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    auto* grid = d->findChild<QTableView*>(QStringLiteral("Grid参照"));
    for (int i = 0; i < downs; ++i) QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return);
}

void escape(QDialog*) { QTest::keyClick(focused(), Qt::Key_Escape); }

template <class T>
std::optional<T> pickWith(const std::function<std::optional<T>()>& pick, const Drive& drive)
{
    std::optional<T> got;
    ScreenFixture::withDialog([&] { got = pick(); }, drive);
    return got;
}

}  // namespace

class TestScreenKit : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        fx = std::make_unique<ScreenFixture>();
        Db data = fx->data();
        addFixtureCustomers(data);
        data.exec(R"(UPDATE "コードマスタ" SET "sname" = '午前中配達' WHERE "kcode" = 'メモ' AND "code" = '01')");
        data.exec(R"(INSERT INTO "商品マスタ" ("code", "名称", "単位", "単価", "非課税") VALUES
                     (1, 'ボールペン', '本', 1205000, 0), (2, '切手', '枚', 840000, 1))");
        caller = std::make_unique<QWidget>();
        caller->resize(300, 200);
        caller->show();
        QVERIFY(QTest::qWaitForWindowActive(caller.get()));
    }
    void cleanup()
    {
        caller.reset();
        fx.reset();
    }

    // 顧客: the code, made the current customer; the caller active again.
    void customer()
    {
        const auto code = pickWith<CustomerCode>(PickCustomer, [](QDialog* d) { searchAndTake(d, "ヤマモト", 0); });
        QCOMPARE(code, std::optional<CustomerCode>(2));
        QCOMPARE(G.g顧客コード, 2);
        QCOMPARE(G.g顧客名称, QStringLiteral("ヤマモト工業"));
        QTRY_COMPARE(QApplication::activeWindow(), caller.get());
        QCOMPARE(pickWith<CustomerCode>(PickCustomer, escape), std::nullopt);
        QCOMPARE(G.g顧客コード, 2);
    }

    // 顧客50: the same through the kana dialog.
    void customerByKana()
    {
        const auto code = pickWith<CustomerCode>(PickCustomerByKana, [](QDialog* d) {
            auto* b = d->findChild<QWidget*>(QStringLiteral("cmd50_38"));  // ゑ
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Space);
            auto* grid = d->findChild<QTableView*>(QStringLiteral("Grid参照"));
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);
        });
        QCOMPARE(code, std::optional<CustomerCode>(9));  // ｴｸﾞﾁ, then ゑびす
        QCOMPARE(G.g顧客名称, QStringLiteral("恵比寿"));
    }

    void memoAndProduct()
    {
        QCOMPARE(pickWith<QString>(PickMemo, [](QDialog* d) { searchAndTake(d, QString(), 0); }),
                 std::optional<QString>(QStringLiteral("午前中配達")));
        QCOMPARE(pickWith<QString>(PickMemo, escape), std::nullopt);
        const auto product = pickWith<ProductPick>(PickProduct, [](QDialog* d) { searchAndTake(d, QString(), 1); });
        QVERIFY(product);
        QCOMPARE(product->code, 2);
        QCOMPARE(product->名称, QStringLiteral("切手"));
        QCOMPARE(product->単位, QStringLiteral("枚"));
        QCOMPARE(product->単価, Currency::fromRaw(840000));
        QVERIFY(product->非課税);
        QVERIFY(!pickWith<ProductPick>(PickProduct, escape));
    }

    // 郵便: the pick put into the boxes under their limits; nothing picked,
    // the boxes untouched; no postal database, the message and no dialog.
    void postal()
    {
        TextBox zip(CharClass::Digits, 14, caller.get());
        TextBox address(CharClass::Any, 12, caller.get());
        zip.setText("9999999");
        address.setText("元の住所");
        QVERIFY(!PickPostalInto(&zip, &address));
        QCOMPARE(fx->messages.shown.back().text, QStringLiteral("郵便番号辞書がありません。確認してください。"));
        fx->makePostal();
        bool chosen = false;
        ScreenFixture::withDialog([&] { chosen = PickPostalInto(&zip, &address); },
                                  [](QDialog* d) { QTest::mouseClick(d->findChild<QWidget*>("CMD_ESC"), Qt::LeftButton); });
        QVERIFY(!chosen);
        QCOMPARE(zip.text(), QStringLiteral("9999999"));
        QCOMPARE(address.text(), QStringLiteral("元の住所"));
        ScreenFixture::withDialog([&] { chosen = PickPostalInto(&zip, &address); }, [](QDialog* d) {
            auto* code = d->findChild<QLineEdit*>(QStringLiteral("TXT郵便番号"));
            QTest::keyClicks(code, "1000001");
            QTest::keyClick(code, Qt::Key_Return);
            auto* banchi = d->findChild<QLineEdit*>(QStringLiteral("TXT番地"));
            typeText(banchi, QStringLiteral("1-1-1"));
            QTest::keyClick(banchi, Qt::Key_F10);
        });
        QVERIFY(chosen);
        QCOMPARE(zip.text(), QStringLiteral("1000001"));
        QCOMPARE(address.text(), QStringLiteral("東京都千代田区千代田1-"));  // 12 characters
        QCOMPARE(fx->beeps, 1);
    }

    // A component that is not registered: the operator is told, nothing picked.
    void missingComponent()
    {
        const QString registry = ComponentRegistry::path();
        QTemporaryDir empty;
        ComponentRegistry::setPath(empty.path() + QStringLiteral("/none.json"));
        QCOMPARE(PickCustomer(), std::nullopt);
        ComponentRegistry::setPath(registry);
        QVERIFY(fx->messages.shown.back().text.contains(QStringLiteral("部品が登録されていません")));
    }

    // A date out of its box's range: the input check's "範囲外" with the field's name.
    void dateRangeMessage()
    {
        DateBox box(caller.get());
        box.setRange(QDate(1990, 1, 1), QDate(9998, 12, 31));
        box.setFieldName(QStringLiteral("伝票日付"));
        box.show();
        box.setFocus();
        QTRY_VERIFY(box.hasFocus());
        QTest::keyClicks(&box, "1989/12/31");
        QTest::keyClick(&box, Qt::Key_Return);
        QTRY_VERIFY(!fx->messages.shown.empty());
        QCOMPARE(fx->messages.shown.back().text, QStringLiteral("伝票日付が指定範囲外です。確認してください"));
        QVERIFY(!box.date());
    }

private:
    std::unique_ptr<ScreenFixture> fx;
    std::unique_ptr<QWidget> caller;
};

QTEST_MAIN(TestScreenKit)
#include "tst_screen_kit.moc"
