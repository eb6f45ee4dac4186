#pragma once
// Driving a component's modal dialog from a test: the call that shows it
// runs, and once the dialog is shown and active the drive acts on it with
// keys and clicks. A dialog the drive leaves open counts as a failure and
// is closed, so a test never hangs.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using Drive = std::function<void(QDialog*)>;

inline QWidget* focused() { return QApplication::focusWidget(); }

// Text as an input method commits it (Japanese cannot go through keyClicks).
inline void typeText(QWidget* w, const QString& text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

// Makes the window active again (the offscreen platform does not give the
// activation back by itself after a popup).
inline bool reactivate(QWidget* w)
{
    w = w->window();
    return QTest::qWaitFor([w] {
        w->activateWindow();
        return QApplication::activeWindow() == w;
    });
}

// Picks an entry of a list-only combo as the operator does: open the list,
// move to the entry, Enter.
inline void pick(QComboBox* box, const QString& text)
{
    const int target = box->findText(text);
    QVERIFY2(target >= 0, qPrintable(text));
    box->setFocus();
    box->showPopup();
    QAbstractItemView* view = box->view();
    QTRY_VERIFY(view->isVisible());
    view->setCurrentIndex(box->model()->index(target, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());
    QVERIFY(reactivate(box));
}

// Answers the next message box that comes up (a dialog's own report) with
// its default button, or the button given, once it is shown, keeping its
// text in *text.
inline void answerNextMessageBox(QString* text, QMessageBox::StandardButton answer = QMessageBox::NoButton)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, text, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        *text = box->text();
        QAbstractButton* b = answer == QMessageBox::NoButton ? box->defaultButton() : box->button(answer);
        if (b) b->click();
        else box->done(0);
    });
    poll->start();
}

// Runs show() (FormShow, SansyoShow) with drive acting on its dialog.
// Returns show()'s status. expectDialog false: no dialog may appear.
inline int runModal(const std::function<int()>& show, const Drive& drive, bool expectDialog = true)
{
    bool seen = false;
    // Loading the dialog lets events run (the search panel), so wait until
    // it is shown modally before driving it.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || seen) return;
        seen = true;
        poll.stop();
        if (reactivate(d)) drive(d);
        else QTest::qFail("the dialog did not become active", __FILE__, __LINE__);
        if (d->isVisible()) {
            QTest::qFail("the dialog is still open", __FILE__, __LINE__);
            d->reject();
        }
    });
    poll.start();
    const int rc = show();
    poll.stop();
    if (expectDialog != seen)
        QTest::qFail(expectDialog ? "no dialog was shown" : "a dialog was shown", __FILE__, __LINE__);
    return rc;
}
