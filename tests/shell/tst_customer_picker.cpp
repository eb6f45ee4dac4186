// The customer picker: a typed name of a stored customer loads it when the
// name box is left, a name of no customer empties the code, an emptied box
// asks the screen to clear its block, a pick in the 顧客 dialog loads its
// customer, and the key the picker holds (what a save posts under) follows
// the name box.
#include "customer_picker.h"

#include "customers_fixture.h"
#include "left_box.h"
#include "screen_fixture.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

class PickerForm : public QWidget {
public:
    PickerForm()
    {
        code = new TextBox(CharClass::Digits, 10, this);
        code->hide();
        name = new ComboBox(false, this);
        name->setGeometry(0, 0, 200, 24);
        next = new TextBox(CharClass::Any, 10, this);
        next->setGeometry(0, 40, 200, 24);
        name->installEventFilter(this);
        name->lineEdit()->installEventFilter(this);
        picker.emplace(code, name, 10,
                       CustomerPicker::Hooks{[this](const CustomerRecord& c) { loaded << c.code; }, [this] { ++emptied; }});
    }
    TextBox* code = nullptr;
    ComboBox* name = nullptr;
    TextBox* next = nullptr;
    std::optional<CustomerPicker> picker;
    QList<int> loaded;
    int emptied = 0;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (LeftBox(obj, e, {name})) picker->nameLeft();
        return QWidget::eventFilter(obj, e);
    }
};

// Types a name into the name box and leaves it with Tab.
void typeName(PickerForm& f, const QString& text)
{
    f.name->setFocus();
    f.name->lineEdit()->selectAll();
    key(Qt::Key_Delete);
    if (!text.isEmpty()) typeJapanese(text);
    key(Qt::Key_Tab);
}

}  // namespace

class TestCustomerPicker : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        fx = std::make_unique<ScreenFixture>();
        Db data = fx->data();
        addFixtureCustomers(data);
        // Two customers of one name: the lowest code is the one a name loads.
        data.exec(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (30, '加藤'))");
    }
    void cleanup() { fx.reset(); }

    void typedNamesAndTheHeldKey()
    {
        PickerForm f;
        f.resize(220, 80);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));

        typeName(f, QStringLiteral("加藤"));
        QCOMPARE(f.loaded, QList<int>{6});
        QCOMPARE(f.code->text(), QStringLiteral("6"));
        QCOMPARE(G.g顧客コード, 6);
        QVERIFY(f.picker->holds(6, QStringLiteral("加藤")));
        QVERIFY(!f.picker->holds(30, QStringLiteral("加藤")));

        // Leaving the box again with the same name loads nothing over it.
        typeName(f, QStringLiteral("加藤"));
        QCOMPARE(f.loaded.size(), 1);

        // A name of no customer: no code, nothing held.
        typeName(f, QStringLiteral("新しいお客"));
        QCOMPARE(f.code->text(), QString());
        QCOMPARE(f.picker->code(), std::nullopt);
        QVERIFY(!f.picker->holds(6, QStringLiteral("加藤")));
        QCOMPARE(f.loaded.size(), 1);

        // Too long a name is refused where it is; an empty box clears the block.
        typeName(f, QStringLiteral("あいうえおかきくけこさ"));
        QCOMPARE(f.loaded.size(), 1);
        QCOMPARE(f.emptied, 0);
        typeName(f, QString());
        QCOMPARE(f.emptied, 1);
    }

    void lookupAndListPick()
    {
        PickerForm f;
        f.resize(220, 80);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));

        // 顧客: the customer picked in the real dialog is loaded.
        bool picked = false;
        ScreenFixture::withDialog([&] { picked = f.picker->lookUp(false); }, [](QDialog* d) {
            auto* box = d->findChild<QLineEdit*>(QStringLiteral("txt検索"));
            typeText(box, QStringLiteral("ヤマモト"));
            QTest::keyClick(box, Qt::Key_Return);
            QTest::keyClick(d->findChild<QTableView*>(QStringLiteral("Grid参照")), Qt::Key_Return);
        });
        QVERIFY(picked);
        QCOMPARE(f.name->text(), QStringLiteral("ヤマモト工業"));
        QCOMPARE(f.code->text(), QStringLiteral("2"));
        QVERIFY(f.picker->holds(2, QStringLiteral("ヤマモト工業")));
        QTRY_VERIFY(f.name->hasFocus());

        // A pick from the list loads the entry's own customer, not the
        // first of its name.
        f.picker->setList({{6, QStringLiteral("加藤")}, {30, QStringLiteral("加藤")}});
        f.name->setFocus();
        key(Qt::Key_Down);
        QCOMPARE(f.loaded.last(), 6);
        key(Qt::Key_Down);
        QCOMPARE(f.loaded.last(), 30);
        QVERIFY(f.picker->holds(30, QStringLiteral("加藤")));
        // Leaving the box keeps the picked customer of that name.
        key(Qt::Key_Tab);
        QCOMPARE(f.code->text(), QStringLiteral("30"));

        // A stored document's customer, held as it came.
        f.picker->showCode(std::nullopt);
        QCOMPARE(f.picker->code(), std::nullopt);
        f.picker->forget();
        QVERIFY(!f.picker->holds(30, QStringLiteral("加藤")));
    }

private:
    std::unique_ptr<ScreenFixture> fx;
};

QTEST_MAIN(TestCustomerPicker)
#include "tst_customer_picker.moc"
