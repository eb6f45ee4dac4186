#pragma once
// Taking a customer in the real lookup dialogs, as the operator does.
#include "modal_driver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

// The customer picker (顧客): a search text, Enter, the first row taken with Enter.
inline void takeByReference(QDialog* d, const QString& text)
{
    auto* box = d->findChild<QLineEdit*>(QStringLiteral("txt検索"));
    typeText(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(d->findChild<QTableView*>(QStringLiteral("Grid参照")), Qt::Key_Return);
}

// The kana lookup (顧客50): a kana button, the first row taken with Enter.
inline void takeByKana(QDialog* d, int button)
{
    auto* b = d->findChild<QPushButton*>(QStringLiteral("cmd50_%1").arg(button));
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
    auto* grid = d->findChild<QTableView*>(QStringLiteral("Grid参照"));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
}
