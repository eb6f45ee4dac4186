#pragma once
// Typing as the operator does, into whatever has the focus: Japanese as an
// input method commits it, letters and digits as key presses.
#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

inline void typeJapanese(const QString& text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(QApplication::focusWidget(), &e);
}

inline void type(const QString& text)
{
    for (QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

inline void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
