#pragma once
// The fixture of every screen test: a data folder of its own (as on the
// program's first start), the program's message boxes answered from a
// script and recorded, beeps counted, the screen kit installed and the real
// lookup components of the build registered, so that 顧客, 顧客50, 郵便,
// メモ and 商品 open their real modal dialogs.
//
//   // CMakeLists: ozk_add_test(tst_x ...) then ozk_screen_test(tst_x)
//   std::unique_ptr<ScreenFixture> fx;            // made in init(), reset in cleanup()
//   auto* s = fx->open<CustomerScreen>(ScreenName::Kokyaku);
//   fx->find<TextBox>("txt顧客コード")->setFocus();
//   type("12"); key(Qt::Key_Return);             // typing.h
//   fx->withDialog([] { key(Qt::Key_F3); },      // a key that opens a lookup
//                  [](QDialog* d) { ... });       // drives the real dialog
//   QCOMPARE(fx->messages.shown.back().text, ...);
//   fx->messages.queue(MsgAnswer::No);           // the answer to the next question
//
// Destroying the fixture unloads every screen and deletes it.
#include "component.h"
#include "fixture.h"
#include "inputs.h"
#include "message_boxes.h"
#include "message_seam.h"
#include "modal_driver.h"
#include "postal_fixture.h"
#include "screen.h"
#include "screen_kit.h"
#include "typing.h"

#include <QDialog>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <deque>

// The program's real message boxes, answered with keys as the operator
// presses them: each box that comes up gets the next key queued (Enter when
// none is), after its text and the caption of its preselected button are
// noted. Replaces the fixture's scripted answers for the rest of the test.
class KeyedMessageBoxes {
public:
    struct Seen {
        QString text;
        QString preselected;
    };

    KeyedMessageBoxes()
    {
        installMessageBoxes();
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A button's accelerator clicks it a moment after the key: one key a box.
            if (!box || !box->isVisible() || box == answered_) return;
            answered_ = box;
            seen.push_back({box->text(), box->defaultButton() ? box->defaultButton()->text() : QString()});
            const Qt::Key k = keys_.empty() ? Qt::Key_Return : keys_.front();
            if (!keys_.empty()) keys_.pop_front();
            QTest::keyClick(box, k);
        });
        poll_.start(10);
    }
    ~KeyedMessageBoxes() { setMessageSeam({}); }
    KeyedMessageBoxes(const KeyedMessageBoxes&) = delete;
    KeyedMessageBoxes& operator=(const KeyedMessageBoxes&) = delete;

    void queue(Qt::Key k) { keys_.push_back(k); }

    std::vector<Seen> seen;

private:
    QTimer poll_;
    std::deque<Qt::Key> keys_;
    QPointer<QMessageBox> answered_;
};

class ScreenFixture : public DataFolderFixture {
public:
    ScreenFixture()
    {
        registerComponents();
        installScreenKit();
        setInputBeepHook([this] { ++beeps; });
    }
    ~ScreenFixture()
    {
        ScreenRegistry::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setInputBeepHook({});
    }
    ScreenFixture(const ScreenFixture&) = delete;
    ScreenFixture& operator=(const ScreenFixture&) = delete;

    // Shows the screen (loading it first) and waits until it is active.
    template <class S = Screen>
    S* open(const QString& formName)
    {
        auto* s = dynamic_cast<S*>(ScreenRegistry::show(formName));
        if (!s) qWarning("screen %s is not registered", qPrintable(formName));
        else if (!QTest::qWaitForWindowActive(s)) qWarning("screen %s did not become active", qPrintable(formName));
        return s;
    }

    // A control of the loaded screens by its control name (objectName).
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (Screen* s : ScreenRegistry::loaded())
            if (T* w = s->findChild<T*>(name)) return w;
        qWarning("no control %s", qPrintable(name));
        return nullptr;
    }

    // Clicks a button of the loaded screens with the mouse.
    void click(const QString& name) { QTest::mouseClick(find<QWidget>(name), Qt::LeftButton); }

    // Runs act (a key or a click that opens a modal dialog, such as a
    // lookup) and drives the dialog once it is shown and active; the dialog
    // must be closed by the drive.
    static void withDialog(const std::function<void()>& act, const Drive& drive)
    {
        runModal([&] {
            act();
            return 0;
        }, drive);
    }

    // Puts the small postal database of the tests at G.gYubinFile.
    void makePostal() { makeFixturePostal(G.gYubinFile); }

    // A picture of a window (for the docs, or to look at a layout).
    static bool saveShot(QWidget* w, const QString& path) { return w->window()->grab().save(path); }

    ScriptedMessages messages;
    int beeps = 0;

private:
    // The lookup components of the build, in a registry file of the test's
    // own, once per process.
    static void registerComponents()
    {
        static QTemporaryDir dir;
        static bool done = false;
        if (done) return;
        done = true;
        const QString registry = dir.path() + QStringLiteral("/ozk-components.json");
#ifdef OZK_TEST_PRJTORVO
        for (const char* library : {OZK_TEST_PRJTORVO, OZK_TEST_PRJPELSA, OZK_TEST_PRJSANSYO})
            ComponentRegistry::registerLibrary(registry, QString::fromUtf8(library));
#endif
        ComponentRegistry::setPath(registry);
    }
};
