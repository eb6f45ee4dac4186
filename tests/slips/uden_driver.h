#pragma once
// Driving the sales-slip screen as the operator does: its own data folder
// with the company settings of the template, customers and products in the
// masters, typing into boxes and cells, choosing from lists, and the real
// lookup dialogs of the screen kit.
#include "bound_grid.h"
#include "clock.h"
#include "company.h"
#include "inputs.h"
#include "message_seam.h"
#include "picture_button.h"
#include "screen_fixture.h"
#include "slip_screens.h"
#include "typing.h"
#include "uden.h"

#include <QTest>
#include <memory>

namespace uden {

// Columns of the line grid.
enum Col { k行番号 = 0, k商品コード, k商品名, k数量, k単位, k単価, k金額, k非課税, kメモ, kBold };

class Driver {
public:
    Driver()
    {
        fx = std::make_unique<ScreenFixture>();
        msgs = &fx->messages;
        Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(10, 15, 30)));
        Load自社情報();
    }
    ~Driver()
    {
        Clock::reset();
        fx.reset();
    }

    SalesSlipScreen* open()
    {
        s = static_cast<SalesSlipScreen*>(ScreenRegistry::show(ScreenName::Uden));
        if (!QTest::qWaitForWindowActive(s)) qWarning("screen not active");
        return s;
    }

    // The slip the print tests print: customer 1 山田商店 (with the details
    // given) buying 3 りんご at 100, both registered first; 300, tax 30, 330.
    SalesSlipScreen* openAppleSlip(const QVariantMap& customerDetails)
    {
        customer(1, QStringLiteral("山田商店"), customerDetails);
        product(1, QStringLiteral("りんご"), QStringLiteral("個"), 100);
        open();
        focus(s->combo(QStringLiteral("cmb顧客名")));
        typeJapanese(QStringLiteral("山田商店"));
        key(Qt::Key_Return);
        cell(0, k商品名, QStringLiteral("りんご"), true);
        cell(0, k数量, QStringLiteral("3"));
        return s;
    }

    // --- The masters ---
    void customer(CustomerCode code, const QString& name, const QVariantMap& more = {})
    {
        QStringList cols{"\"code\"", "\"名称\"", "\"クイック読込\""};
        QVariantList vals{code, name, "する"};
        for (auto it = more.begin(); it != more.end(); ++it) {
            const int at = static_cast<int>(cols.indexOf(Db::ident(it.key())));
            if (at >= 0) {
                vals[at] = it.value();
                continue;
            }
            cols << Db::ident(it.key());
            vals << it.value();
        }
        fx->data().exec(QString(R"(INSERT INTO "顧客マスタ" (%1) VALUES (%2))")
                            .arg(cols.join(','), QStringList(vals.size(), "?").join(',')),
                        vals);
    }
    void product(ProductCode code, const QString& name, const QString& unit, std::optional<qint64> price, bool exempt = false)
    {
        fx->data().exec(R"(INSERT INTO "商品マスタ" ("code", "名称", "単位", "単価", "非課税") VALUES (?, ?, ?, ?, ?))",
                        {code, name, unit.isEmpty() ? dbNullText() : QVariant(unit),
                         price ? Currency::fromInt(*price).toDb() : dbNullInt(), exempt ? 1 : 0});
    }
    void codeName(const QString& kind, const QString& slot, const QString& name)
    {
        fx->data().exec(R"(UPDATE "コードマスタ" SET "sname" = ? WHERE "kcode" = ? AND "code" = ?)", {name, kind, slot});
    }

    // --- Typing ---
    // Puts the focus into a box as a click would.
    void focus(QWidget* w)
    {
        w->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), w);
    }
    // Types into the grid cell and takes it with Enter.
    void cell(int row, int col, const QString& text, bool japanese = false)
    {
        BoundGrid* g = s->grid();
        g->setFocus();
        g->setCurrentCell(row, col);
        if (japanese) typeJapanese(text);
        else type(text);
        key(Qt::Key_Return);
    }
    // Double-clicks a cell, as the operator does to open its editor.
    void doubleClick(int row, int col)
    {
        BoundGrid* g = s->grid();
        const QPoint at = g->visualRect(g->model()->index(row, col)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    }
    // Opens the cell's editor with a double click, selects what it holds,
    // types over it and takes it with Enter.
    void retype(int row, int col, const QString& text, bool japanese = false)
    {
        BoundGrid* g = s->grid();
        g->setFocus();
        g->setCurrentCell(row, col);
        doubleClick(row, col);
        QVERIFY(g->isEditing());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        if (japanese) typeJapanese(text);
        else type(text);
        key(Qt::Key_Return);
    }
    // Chooses an entry of a list-only combo with the arrow keys.
    void choose(ComboBox* box, const QString& text)
    {
        focus(box);
        const int target = box->findText(text);
        QVERIFY2(target >= 0, qPrintable(text));
        for (int guard = 0; box->currentIndex() != target && guard < 10; ++guard)
            key(box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(box->text(), text);
    }
    // Walks a combo's list with the Down key to the entry (each step is a pick).
    static void pickWithKeys(QComboBox* box, int index)
    {
        QCOMPARE(QApplication::focusWidget(), box);
        for (int guard = 0; box->currentIndex() < index && guard < 50; ++guard) key(Qt::Key_Down);
        QCOMPARE(box->currentIndex(), index);
    }
    void press(const QString& button) { QTest::mouseClick(s->button(button), Qt::LeftButton); }
    // F5, then the save panel's 印刷なし登録 (two Tabs below 登録＋印刷).
    void save()
    {
        key(Qt::Key_F5);
        QVERIFY(s->savePanel()->isVisible());
        QCOMPARE(QApplication::focusWidget(), s->button("Command1_0"));
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s->button("Command1_2"));
        key(Qt::Key_Return);
    }

    // --- Reading ---
    QString cellText(int row, int col) const
    {
        return s->grid()->model()->index(row, col).data().toString();
    }
    static QString show(const std::optional<Currency>& v) { return v ? v->toString() : QStringLiteral("空"); }
    QString totals() const
    {
        return QStringList{show(s->numberBoxNamed("txt税抜計")->value()), show(s->numberBoxNamed("txt税計")->value()),
                           show(s->numberBoxNamed("txt合計")->value())}
            .join('/');
    }

    std::unique_ptr<ScreenFixture> fx;
    ScriptedMessages* msgs = nullptr;
    SalesSlipScreen* s = nullptr;
};

}  // namespace uden
