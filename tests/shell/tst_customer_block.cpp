// The customer block of the entry screens: a stored customer shown (its
// empty settings the company's), the fields a document carries gathered
// back (the tax place and closing day only where the screen has them),
// clearing, and the postal code box filling an empty address when left.
#include "customer_block.h"

#include "customer_table.h"
#include "screen_fixture.h"
#include "shared_state.h"

#include <QTest>

namespace {

struct SlipLike {
    QString ふりがな, 郵便番号, 住所1, 住所2, 電話番号, 敬称, クイック読込, 税区分, 税端数, 税処理;
    std::optional<int> 締日;
    unsigned registers = ~0u;
};
struct EstimateLike {
    QString ふりがな, 郵便番号, 住所1, 住所2, 電話番号, 敬称, クイック読込, 税区分, 税端数;
};

class BlockForm : public QWidget {
public:
    explicit BlockForm(bool full)
    {
        auto text = [this](int y) {
            auto* t = new TextBox(CharClass::Any, 40, this);
            t->setGeometry(0, y, 200, 22);
            return t;
        };
        auto combo = [this](int y) {
            auto* c = new ComboBox(false, this);
            c->setGeometry(210, y, 120, 22);
            return c;
        };
        b.kana = text(0);
        b.phone = text(24);
        b.postalCode = text(48);
        b.address1 = text(72);
        b.address2 = text(96);
        b.honorific = combo(0);
        b.taxKind = combo(24);
        b.taxRounding = combo(48);
        b.quickList = combo(72);
        if (full) {
            b.taxPlace = combo(96);
            b.closingDay = new NumberBox(this);
        }
        b.postalCode->installEventFilter(this);
        block.emplace(b);
    }
    CustomerBoxes b;
    std::optional<CustomerBlock> block;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (obj == b.postalCode && e->type() == QEvent::FocusOut) block->postalCodeLeft();
        return QWidget::eventFilter(obj, e);
    }
};

CustomerRecord customer()
{
    CustomerRecord c;
    c.code = 7;
    c.名称 = QStringLiteral("山田商店");
    c.ふりがな = QStringLiteral("やまだ");
    c.電話番号 = QStringLiteral("03-1111-2222");
    c.郵便番号 = QStringLiteral("1000001");
    c.住所1 = QStringLiteral("本店");
    c.敬称 = QStringLiteral("御中");
    c.税区分 = QStringLiteral("内税");
    c.税処理 = QString();  // the company's
    c.締日 = 20;
    return c;
}

}  // namespace

class TestCustomerBlock : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        fx = std::make_unique<ScreenFixture>();
        G.g自社税区分 = QStringLiteral("外税");
        G.g自社税端数 = QStringLiteral("四捨五入");
        G.g自社税処理 = QStringLiteral("請求書");
        G.g自社クイック読込 = QStringLiteral("しない");
    }
    void cleanup() { fx.reset(); }

    void showAndGather()
    {
        BlockForm f(true);
        f.block->resetTax(G);
        QCOMPARE(f.b.taxKind->text(), QStringLiteral("外税"));
        QCOMPARE(f.b.taxPlace->count(), 2);

        f.block->show(customer(), G);
        SlipLike slip;
        f.block->gather(slip);
        QCOMPARE(slip.ふりがな, QStringLiteral("やまだ"));
        QCOMPARE(slip.電話番号, QStringLiteral("03-1111-2222"));
        QCOMPARE(slip.郵便番号, QStringLiteral("1000001"));
        QCOMPARE(slip.住所1, QStringLiteral("本店"));
        QCOMPARE(slip.敬称, QStringLiteral("御中"));
        QCOMPARE(slip.税区分, QStringLiteral("内税"));      // the customer's own
        QCOMPARE(slip.税端数, QStringLiteral("四捨五入"));  // empty: the company's
        QCOMPARE(slip.税処理, QStringLiteral("請求書"));
        QCOMPARE(slip.クイック読込, QStringLiteral("しない"));  // never set: the company's
        QCOMPARE(slip.締日, std::optional<int>(20));

        // A closing day of 0 is none.
        CustomerRecord zero = customer();
        zero.締日 = 0;
        f.block->show(zero, G);
        QCOMPARE(f.b.closingDay->value(), std::nullopt);

        f.block->clear();
        SlipLike cleared;
        f.block->gather(cleared);
        QCOMPARE(cleared.ふりがな, QString());
        QCOMPARE(cleared.税区分, QString());
        QCOMPARE(cleared.税処理, QString());
        QCOMPARE(cleared.締日, std::nullopt);

        // A block without a tax place or closing day.
        BlockForm e(false);
        e.block->show(customer(), G);
        EstimateLike estimate;
        e.block->gather(estimate);
        QCOMPARE(estimate.住所1, QStringLiteral("本店"));
        QCOMPARE(estimate.税端数, QStringLiteral("四捨五入"));
    }

    // What the block read and what the operator typed decide what a
    // registration may write over the stored customer: read and not empty,
    // or typed (emptied too); never a setting the customer leaves to the
    // company. After a failed read a customer read again fills what was not
    // typed since; what was typed while the customer before was shown is
    // not the new one's.
    void whereTheValuesCameFrom()
    {
        namespace F = CustomerField;
        BlockForm f(true);
        f.resize(340, 130);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        const unsigned shown = F::ふりがな | F::電話番号 | F::郵便番号 | F::住所1 | F::敬称 | F::税区分 | F::締日;
        f.block->show(customer(), G);
        QCOMPARE(f.block->registers(), shown);
        QCOMPARE(f.block->origins().company, unsigned(F::税端数 | F::税処理 | F::クイック読込));
        QVERIFY(!f.block->changedUnseen());
        f.b.phone->setFocus();
        f.b.phone->selectAll();
        key(Qt::Key_Delete);
        SlipLike slip;
        slip.registers = 0;
        f.block->gather(slip);
        QCOMPARE(slip.電話番号, QString());
        QCOMPARE(slip.registers, shown);  // the phone emptied by the operator

        f.block->clear();
        QCOMPARE(f.block->registers(), 0u);
        QVERIFY(!f.block->unread());

        // The phone corrected for this customer; then the name of another,
        // whose read fails: nothing the block shows is that one's.
        f.block->show(customer(), G);
        f.b.phone->setFocus();
        f.b.phone->selectAll();
        type("03-9999-0000");
        QCOMPARE(f.block->registers(), shown);
        f.block->customerUnread();
        QVERIFY(f.block->unread());
        QCOMPARE(f.block->registers(), 0u);
        QCOMPARE(f.b.phone->text(), QStringLiteral("03-9999-0000"));
        f.b.address2->setFocus();
        type("annex");
        QCOMPARE(f.block->registers(), unsigned(F::住所2));

        // Read now: every box but the one typed since is the customer's, and
        // the block changed under the operator's eyes.
        CustomerRecord other = customer();
        other.code = 8;
        other.名称 = QStringLiteral("佐藤商会");
        other.電話番号 = QStringLiteral("06-2222-3333");
        other.税端数 = QStringLiteral("切り上げ");
        f.block->show(other, G);
        QVERIFY(!f.block->unread());
        QVERIFY(f.block->changedUnseen());
        QCOMPARE(f.b.phone->text(), QStringLiteral("06-2222-3333"));
        QCOMPARE(f.b.address2->text(), QStringLiteral("annex"));
        QCOMPARE(f.b.kana->text(), QStringLiteral("やまだ"));
        QCOMPARE(f.block->registers(), shown | F::住所2 | F::税端数);
        f.block->seen();
        QVERIFY(!f.block->changedUnseen());

        // A block handed over by another screen keeps where its values came from.
        f.block->shownFrom({F::ふりがな, F::電話番号, F::税区分 | F::税端数, true});
        QVERIFY(f.block->unread());
        QCOMPARE(f.block->registers(), unsigned(F::ふりがな | F::電話番号));
        QCOMPARE(f.block->origins().company, unsigned(F::税区分 | F::税端数));
    }

    void postalCodeFillsAnEmptyAddress()
    {
        fx->makePostal();
        BlockForm f(false);
        f.resize(340, 130);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.b.postalCode->setFocus();
        type("1000001");
        key(Qt::Key_Tab);
        QCOMPARE(f.b.address1->text(), QStringLiteral("東京都千代田区千代田"));
        QCOMPARE(f.block->registers(), unsigned(CustomerField::郵便番号 | CustomerField::住所1));  // the operator's

        // An address already there stays.
        f.b.address1->setText(QStringLiteral("本店"));
        f.b.postalCode->setFocus();
        f.b.postalCode->selectAll();
        type("1010021");
        key(Qt::Key_Tab);
        QCOMPARE(f.b.address1->text(), QStringLiteral("本店"));
    }

private:
    std::unique_ptr<ScreenFixture> fx;
};

QTEST_MAIN(TestCustomerBlock)
#include "tst_customer_block.moc"
