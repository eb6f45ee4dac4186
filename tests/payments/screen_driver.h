#pragma once
// Driving the payment screens as the operator does: the screen fixture (its
// own data folder, scripted message boxes, the real lookup dialogs) with the
// payment screens, the sales-slip screen and the main menu registered, the
// worked book of the payment tests, typing into the grid's cells and
// clicking them.
#include "bound_grid.h"
#include "busy_panel.h"
#include "clock.h"
#include "main_menu.h"
#include "nden.h"
#include "nyukin_list.h"
#include "payment_fixture.h"
#include "payment_screens.h"
#include "picture_button.h"
#include "screen_fixture.h"
#include "slip_screens.h"

#include <QTableView>
#include <QTest>

namespace payfx {

// Registers every screen the payment screens open, once per test program.
inline void registerScreens()
{
    registerShellScreens();
    registerSlipScreens();
    registerPaymentScreens();
}

// Puts a date into a date box as typed text, taken with Enter.
inline void typeDate(DateBox* box, const QString& text)
{
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    type(text);
    key(Qt::Key_Return);
}

// The text a grid cell shows.
inline QString shownCell(BoundGrid* g, int row, int col) { return g->model()->index(row, col).data().toString(); }

// Clicks a cell of a grid with the mouse.
inline void clickCell(BoundGrid* g, int row, int col, bool twice = false)
{
    const QPoint at = g->visualRect(g->model()->index(row, col)).center();
    if (twice) {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    } else {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    }
}

// The customer picker (顧客): a search text, Enter, the first row taken with Enter.
inline void takeByReference(QDialog* d, const QString& text)
{
    auto* box = d->findChild<QLineEdit*>(QStringLiteral("txt検索"));
    typeText(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(d->findChild<QTableView*>(QStringLiteral("Grid参照")), Qt::Key_Return);
}

// A lookup dialog closed with its 閉じる button.
inline void closeLookup(QDialog* d) { QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("cmd閉じる")), Qt::LeftButton); }

}  // namespace payfx
