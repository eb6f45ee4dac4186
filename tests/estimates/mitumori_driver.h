#pragma once
// Driving the estimate screens as the operator does: the screen fixture's
// data folder with the company settings of the template (tax calculation
// on), typing into boxes and cells, choosing from lists, reading what the
// screen shows.
#include "bound_grid.h"
#include "clock.h"
#include "company.h"
#include "estimate_fixture.h"
#include "estimate_screens.h"
#include "inputs.h"
#include "mitumori.h"
#include "mitumori_list.h"
#include "picture_button.h"
#include "report_preview.h"
#include "screen_fixture.h"
#include "slip_screens.h"
#include "uden.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace mitumori {

// Columns of the line grid.
enum Col { k行番号 = 0, k商品コード, k商品名, k数量, k単位, k単価, k金額, k非課税, kメモ, kBold };

class Driver {
public:
    Driver()
    {
        fx = std::make_unique<ScreenFixture>();
        Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(10, 15, 30)));
        Load自社情報();  // 西暦; 8 % before 2019/10/01, 10 % from it; registration on
        G.g自社税計算 = true;
        G.g自社クイック読込 = QStringLiteral("する");
    }
    ~Driver()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ReportPreview*>(w)) w->close();
        fx.reset();
        Clock::reset();
    }

    EstimateScreen* open()
    {
        s = fx->open<EstimateScreen>(ScreenName::Mitumori);
        return s;
    }
    EstimateListScreen* openList() { return fx->open<EstimateListScreen>(ScreenName::MitumoriList); }
    SalesSlipScreen* slipScreen() const
    {
        return dynamic_cast<SalesSlipScreen*>(ScreenRegistry::find(ScreenName::Uden));
    }

    Db data() { return fx->data(); }

    // --- Typing ---
    static void focus(QWidget* w)
    {
        w->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), w);
    }
    // Replaces what a box holds by typing, and leaves it with Enter.
    static void retypeBox(QWidget* w, const QString& text, bool japanese = false)
    {
        focus(w);
        selectAll(w);
        if (japanese) typeJapanese(text);
        else type(text);
        key(Qt::Key_Return);
    }
    static void selectAll(QWidget* w)
    {
        if (auto* line = qobject_cast<QLineEdit*>(w)) line->selectAll();
        else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) combo->lineEdit()->selectAll();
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
    // Chooses an entry of a list-only combo with the arrow keys.
    static void choose(ComboBox* box, const QString& text)
    {
        focus(box);
        const int target = box->findText(text);
        QVERIFY2(target >= 0, qPrintable(text));
        for (int guard = 0; box->currentIndex() != target && guard < 40; ++guard)
            key(box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(box->text(), text);
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    void press(const QString& button) { click(s->button(button)); }

    // --- Reading ---
    QString cellText(int row, int col) const { return s->grid()->model()->index(row, col).data().toString(); }
    static QString shown(const std::optional<Currency>& v) { return v ? v->toString() : QStringLiteral("空"); }
    QString totals() const
    {
        return QStringList{shown(s->numberBoxNamed("txt税抜計")->value()), shown(s->numberBoxNamed("txt税計")->value()),
                           shown(s->numberBoxNamed("txt合計")->value())}
            .join('/');
    }
    QString lastMessage() const { return fx->messages.shown.empty() ? QString() : fx->messages.shown.back().text; }
    static ReportPreview* openPreview()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible()) return p;
        return nullptr;
    }

    std::unique_ptr<ScreenFixture> fx;
    EstimateScreen* s = nullptr;
};

}  // namespace mitumori
