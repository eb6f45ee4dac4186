// The tab "データコピー" in a plain window, driven by mouse clicks and keys,
// its message boxes and file dialogs real modal dialogs answered as the
// operator answers them: a save and a restore through the tab into a folder
// chosen in the folder dialog, a restore from a damaged part that fails with
// the current file untouched, the disk copy that refuses a file that is not a
// data file and reads in a good one (the other screens unloaded, the
// settings read again), the event loop served while the tab works, a damaged
// book told to the operator who chooses, 中止 during a save that leaves
// the previous backup as it was, and 中止 during each run's check, told
// with what stays as it was.
//
// With OZK_SHOTS set to a folder the test also saves pictures of the tab there.
#include "backup_fixture.h"
#include "backup_tab.h"
#include "company.h"
#include "lha_volumes.h"
#include "message_boxes.h"
#include "modal_driver.h"
#include "picture_button.h"
#include "screen.h"
#include "twips.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QProcess>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <deque>
#include <set>

namespace {

// Answers the modal dialogs of a run in the order they come, each by its own
// step; a dialog with no step left is noted and closed, so a test never hangs.
class ModalScript {
public:
    using Step = std::function<void(QWidget*)>;
    ModalScript()
    {
        poll_.setInterval(5);
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start();
    }
    void then(Step s) { steps_.push_back(std::move(s)); }
    bool finished() const { return steps_.empty() && unexpected.isEmpty(); }
    QString report() const
    {
        return QStringLiteral("%1 steps left; shown: %2; unexpected: %3")
            .arg(steps_.size())
            .arg(titles.join(QStringLiteral(" | ")), unexpected.join(QStringLiteral(" | ")));
    }

    QStringList titles;
    QStringList texts;
    QStringList defaults;  // the preselected button of each message box answered
    QStringList unexpected;

    // A message box answered with the button b, clicked with the mouse.
    void answer(QMessageBox::StandardButton b)
    {
        then([this, b](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box) return fail(w);
            titles << box->windowTitle();
            texts << box->text();
            defaults << (box->defaultButton() ? box->defaultButton()->text() : QString());
            QAbstractButton* button = box->button(b);
            if (!button) return fail(w);
            QTest::mouseClick(button, Qt::LeftButton);
        });
    }
    // A message box answered with the button b after the operator did something (changed the disk).
    void answerAfter(std::function<void()> before, QMessageBox::StandardButton b)
    {
        then([this, before, b](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->button(b)) return fail(w);
            titles << box->windowTitle();
            texts << box->text();
            before();
            QTest::mouseClick(box->button(b), Qt::LeftButton);
        });
    }
    // A file or folder dialog: the path typed into its name box, then Enter.
    void choose(const QString& path)
    {
        then([this, path](QWidget* w) {
            auto* dlg = qobject_cast<QFileDialog*>(w);
            auto* edit = dlg ? dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!edit) return fail(w);
            titles << dlg->windowTitle();
            // Pasted whole, as typing it would be taken over by the name completion.
            edit->setFocus();
            edit->setText(path);
            QTest::keyClick(edit, Qt::Key_Return);
            if (dlg->isVisible()) fail(w);
        });
    }

private:
    void fail(QWidget* w)
    {
        unexpected << w->windowTitle() + QStringLiteral(": ") + (qobject_cast<QMessageBox*>(w) ? qobject_cast<QMessageBox*>(w)->text() : QString());
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    }
    void look()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        for (const auto& h : handled_)
            if (h == w) return;
        handled_ << w;
        if (steps_.empty()) return fail(w);
        Step s = std::move(steps_.front());
        steps_.pop_front();
        s(w);
    }

    QTimer poll_;
    std::deque<Step> steps_;
    QList<QPointer<QWidget>> handled_;
};

// A screen of the program that is only there to be unloaded.
class PlainScreen : public Screen {
public:
    explicit PlainScreen(const QString& name) : Screen(name) {}
};

template <class T = QWidget>
T* child(QWidget* tab, const char* name)
{
    T* w = tab->findChild<T*>(QString::fromLatin1(name));
    if (!w) qFatal("no control %s", name);
    return w;
}

void click(QWidget* tab, const char* name) { QTest::mouseClick(child(tab, name), Qt::LeftButton); }

void shot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("OZK_SHOTS");
    if (dir.isEmpty()) return;
    QCoreApplication::processEvents();
    w->window()->grab().save(QDir(dir).filePath(name));
}

// The same of the whole screen, the run's message box over the tab (on a
// display: offscreen there is no screen to grab).
void screenShot(const QString& name)
{
    const QString dir = qEnvironmentVariable("OZK_SHOTS");
    if (dir.isEmpty() || !QGuiApplication::primaryScreen()) return;
    QCoreApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(name));
}

// The tab on a window of its own, as the maintenance screen's tab page holds it.
struct TabWindow {
    QWidget window;
    BackupTab* tab;
    int replaced = 0;
    TabWindow() : tab(new BackupTab(&window))
    {
        window.setWindowTitle(QStringLiteral("データコピー"));
        auto* l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(tab);
        QObject::connect(tab, &BackupTab::dataFileReplaced, [this] { ++replaced; });
        window.show();
        if (!QTest::qWaitForWindowActive(&window)) qWarning("the window did not become active");
    }
    // Chooses the folder through "フォルダを選択..." and the folder dialog.
    void chooseFolder(const QString& folder)
    {
        ModalScript s;
        s.choose(folder);
        pick(child<QComboBox>(tab, "cmbFDD"), QStringLiteral("フォルダを選択..."));
        QTRY_VERIFY2(s.finished(), qPrintable(s.report()));
        QCOMPARE(tab->chosenFolder(), QDir::cleanPath(folder));
    }
};

}  // namespace

class TestBackupTab : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void savedAndRestoredThroughTheTab();
    void diskCopyRefusesWhatIsNotADataFileAndReadsInAGoodOne();
    void eventLoopIsServedWhileTheTabWorks();
    void stopButtonEndsTheRunAndKeepsTheFile();
    void damagedBookIsToldAndTheOperatorChooses();
    void stopDuringASaveKeepsThePreviousBackup();
    void stopDuringALongStepIsTold_data();
    void stopDuringALongStepIsTold();
    void eachPartGoesOnItsOwnRemovableMedium();
    void barMovesWithTheCheckAndAQuestionSaysWhatItWaitsFor();
};

void TestBackupTab::initTestCase()
{
    installFontSubstitutions();
    installMessageBoxes();
}

void TestBackupTab::savedAndRestoredThroughTheTab()
{
    DataFolderFixture fx;
    fillRandom(G.gDataFile, 3000000);  // three parts
    fillText(G.gDataFile, 2000, 100000);
    const int saved = customerCount(G.gDataFile);
    const QString folder = madeFolder(fx.dir.filePath(QStringLiteral("backup folder")));
    TabWindow w;
    shot(&w.window, QStringLiteral("BackupTab.png"));
    w.chooseFolder(folder);

    // 保存: all parts into the folder, no question between them.
    {
        ModalScript s;
        s.answer(QMessageBox::Ok);
        click(w.tab, "Command7");
        QTRY_VERIFY2(s.finished(), qPrintable(s.report()));
        QCOMPARE(s.titles, QStringList{QStringLiteral("フロッピーディスクへの保存")});
        QCOMPARE(s.texts, QStringList{QStringLiteral("保存が終了しました。")});
    }
    QVERIFY2(filesIn(folder).contains(QStringLiteral("kt_d003")), qPrintable(filesIn(folder).join(u' ')));
    QCOMPARE(readVolumeControl(QDir(folder).filePath(QStringLiteral("ktctl"))), 3);
    QVERIFY(!child(w.tab, "FddMsg")->isVisible());
    QVERIFY(!child(w.tab, "progressBar")->isVisible());

    // The book changes; 読込む brings back what was saved.
    fillText(G.gDataFile, 500, 200000);
    {
        ModalScript s;
        s.answer(QMessageBox::Ok);
        click(w.tab, "Command8");
        QTRY_VERIFY2(s.finished(), qPrintable(s.report()));
        QCOMPARE(s.texts, QStringList{QStringLiteral("読込が終了しました。")});
    }
    QCOMPARE(customerCount(G.gDataFile), saved);
    QCOMPARE(w.replaced, 1);

    // A damaged part: the restore fails, says so, and the current file stays as it is.
    fillText(G.gDataFile, 300, 300000);
    const QByteArray before = bytesOf(G.gDataFile);
    {
        QFile part(QDir(folder).filePath(QStringLiteral("kt_d002")));
        QVERIFY(part.open(QIODevice::ReadWrite));
        part.seek(700000);
        char c = 0;
        part.getChar(&c);
        part.seek(700000);
        part.putChar(static_cast<char>(c ^ 0x10));
    }
    {
        ModalScript s;
        s.answer(QMessageBox::Ok);
        click(w.tab, "Command8");
        QTRY_VERIFY2(s.finished(), qPrintable(s.report()));
        QCOMPARE(s.titles, QStringList{QStringLiteral("フロッピーディスクの読込")});
        QVERIFY2(s.texts.value(0).contains(QStringLiteral("壊れています")), qPrintable(s.texts.value(0)));
        QVERIFY2(s.texts.value(0).contains(QStringLiteral("現在のデータファイルは変更されていません。")), qPrintable(s.texts.value(0)));
        QVERIFY(!s.texts.value(0).contains(QStringLiteral("読込が終了しました。")));
    }
    QVERIFY(bytesOf(G.gDataFile) == before);
    QCOMPARE(w.replaced, 1);
    // Nothing of the run is left beside the data file.
    QCOMPARE(filesIn(fx.dataDir).filter(QStringLiteral(".ozk")), QStringList());
}

void TestBackupTab::diskCopyRefusesWhatIsNotADataFileAndReadsInAGoodOne()
{
    DataFolderFixture fx;
    fillText(G.gDataFile, 3000);
    const int count = customerCount(G.gDataFile);
    const QString folder = madeFolder(fx.dir.filePath(QStringLiteral("other disk")));

    // The tab on the maintenance screen, with another screen loaded beside it.
    auto* hosyu = new PlainScreen(ScreenName::Hosyu);
    auto* layout = new QVBoxLayout(hosyu);
    auto* tab = new BackupTab(hosyu);
    layout->addWidget(tab);
    int replaced = 0;
    QObject::connect(tab, &BackupTab::dataFileReplaced, [&] {
        ++replaced;
        reloadAfterDataFileReplaced(ScreenName::Hosyu);
    });
    ScreenRegistry::load(new PlainScreen(ScreenName::Uden));
    ScreenRegistry::show(ScreenRegistry::load(hosyu));
    QVERIFY(QTest::qWaitForWindowActive(hosyu));
    auto* panel = child(tab, "CnSelSaveHdd");

    // Read mode, then キャンセル: nothing happens, the focus goes back to Command11.
    click(tab, "Command11");
    QVERIFY(panel->isVisible());
    shot(hosyu, QStringLiteral("BackupTab-choice.png"));
    QCOMPARE(QApplication::focusWidget(), child(tab, "cmdSaveUsing"));
    click(tab, "Command15");
    QVERIFY(!panel->isVisible());
    QCOMPARE(QApplication::focusWidget(), child(tab, "Command11"));
    QVERIFY(!G.gHddSaveMode);

    // Save mode: the current data file copied to the other disk under its own name.
    {
        ModalScript s;
        s.choose(folder + QStringLiteral("/") + G.gCurrentDbName);
        s.answer(QMessageBox::Ok);
        click(tab, "Command9");
        QVERIFY(G.gHddSaveMode);
        QTest::keyClick(child(tab, "cmdSaveUsing"), Qt::Key_Space);
        QTRY_VERIFY2(s.finished(), qPrintable(s.report()));
        QCOMPARE(s.titles, (QStringList{QStringLiteral("ファイルの保存..."), QStringLiteral("コピー完了")}));
        QVERIFY2(s.texts.value(0).endsWith(QStringLiteral(" にコピーしました。")), qPrintable(s.texts.value(0)));
    }
    const QString copy = QDir(folder).filePath(G.gCurrentDbName);
    QCOMPARE(customerCount(copy), count);

    // A file that is not a data file of this program is refused, and the current file stays.
    const QString notData = QDir(folder).filePath(QStringLiteral("家計簿.mdb"));
    {
        QFile f(notData);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("これはデータファイルではありません").repeated(100));
    }
    fillText(G.gDataFile, 10, 500000);
    const QByteArray before = bytesOf(G.gDataFile);
    {
        ModalScript s;
        s.choose(notData);
        s.answer(QMessageBox::Ok);
        click(tab, "Command11");
        click(tab, "cmdSaveUsing");
        QTRY_VERIFY2(s.finished(), qPrintable(s.report()));
        QCOMPARE(s.titles.value(0), QStringLiteral("ファイルの読込..."));
        QVERIFY2(s.texts.value(0).contains(QStringLiteral("ではないため読み込めません")), qPrintable(s.texts.value(0)));
        QVERIFY2(s.texts.value(0).contains(QStringLiteral("は変更されていません。")), qPrintable(s.texts.value(0)));
    }
    QVERIFY(bytesOf(G.gDataFile) == before);
    QCOMPARE(replaced, 0);
    QVERIFY(ScreenRegistry::find(ScreenName::Uden));

    // The copy read back: asked before the current file is replaced; then the
    // other screens are unloaded and the settings read again.
    G.g自社情報Loaded = false;
    {
        ModalScript s;
        s.choose(copy);
        s.answer(QMessageBox::Yes);
        s.answer(QMessageBox::Ok);
        click(tab, "Command11");
        click(tab, "cmdSaveUsing");
        QTRY_VERIFY2(s.finished(), qPrintable(s.report()));
        QCOMPARE(s.titles, (QStringList{QStringLiteral("ファイルの読込..."), QStringLiteral("ファイルの読込..."), QStringLiteral("読込完了")}));
        QVERIFY2(s.texts.value(0).contains(QStringLiteral("置き換えます。よろしいですか。")), qPrintable(s.texts.value(0)));
        QVERIFY2(s.texts.value(1).endsWith(QStringLiteral(" に読込みしました。")), qPrintable(s.texts.value(1)));
    }
    QCOMPARE(customerCount(G.gDataFile), count);
    QCOMPARE(replaced, 1);
    QVERIFY(!ScreenRegistry::find(ScreenName::Uden));
    QCOMPARE(ScreenRegistry::find(ScreenName::Hosyu), hosyu);
    QVERIFY(自社情報Loaded());
    ScreenRegistry::unloadAll();
}

void TestBackupTab::eventLoopIsServedWhileTheTabWorks()
{
    DataFolderFixture fx;
    fillRandom(G.gDataFile, 12000000);
    fillText(G.gDataFile, 100000, 100000);  // a compressible part: the lh5 coder runs too
    const QString folder = madeFolder(fx.dir.filePath(QStringLiteral("backup")));
    TabWindow w;
    w.chooseFolder(folder);
    // The folders chosen in the tests before are offered too; typing (which
    // would jump to the next entry beginning with "/") and Delete change nothing.
    auto* fdd = child<QComboBox>(w.tab, "cmbFDD");
    QVERIFY(fdd->count() >= 3);
    fdd->setFocus();
    QTest::keyClick(fdd, '/');
    QTest::keyClick(fdd, Qt::Key_Delete);
    QCOMPARE(w.tab->chosenFolder(), folder);

    // A timer of the window's event loop and the longest wait between its ticks;
    // the time the system kept this thread waiting for a processor (other
    // programs share the machine while tests run) is left out.
    const auto runQueueWaitMs = [] {
        QFile f(QStringLiteral("/proc/thread-self/schedstat"));
        if (!f.open(QIODevice::ReadOnly)) return qint64(0);
        const QList<QByteArray> fields = f.readAll().simplified().split(' ');
        return fields.size() >= 2 ? fields[1].toLongLong() / 1000000 : qint64(0);
    };
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0, lastQueued = 0, longest = 0;
    int ticks = 0, barShown = 0, clicksTaken = 0;
    bool shotTaken = false;
    auto* bar = child<QProgressBar>(w.tab, "progressBar");
    QObject::connect(w.tab, &BackupTab::hintRequested, [&] { ++clicksTaken; });
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed(), queued = runQueueWaitMs();
        longest = std::max(longest, now - last - (queued - lastQueued));
        last = now;
        lastQueued = queued;
        ++ticks;
        if (bar->isVisible()) {
            ++barShown;
            // A click on the tab while it works is not taken.
            if (barShown == 5) QTest::mouseClick(child(w.tab, "cmdHint2"), Qt::LeftButton);
            if (!shotTaken && bar->value() > 300) {
                shotTaken = true;
                shot(&w.window, QStringLiteral("BackupTab-progress.png"));
            }
        }
    });
    ModalScript s;
    s.answer(QMessageBox::Ok);
    s.answer(QMessageBox::Ok);
    lastQueued = runQueueWaitMs();
    timer.start(5);
    clock.start();
    click(w.tab, "Command7");
    QTRY_VERIFY(s.titles.size() == 1);
    last = clock.elapsed();
    lastQueued = runQueueWaitMs();
    click(w.tab, "Command8");
    QTRY_VERIFY2(s.finished(), qPrintable(s.report()));
    timer.stop();
    QCOMPARE(s.texts, (QStringList{QStringLiteral("保存が終了しました。"), QStringLiteral("読込が終了しました。")}));
    qInfo("longest wait of the event loop: %lld ms, %d ticks, %d with the progress bar shown", longest, ticks, barShown);
    QVERIFY2(longest <= 100, qPrintable(QStringLiteral("the event loop waited %1 ms").arg(longest)));
    QVERIFY(barShown >= 10);
    QCOMPARE(clicksTaken, 0);
    QVERIFY(!child(w.tab, "CnSelSaveHdd")->isVisible());
}

void TestBackupTab::stopButtonEndsTheRunAndKeepsTheFile()
{
    DataFolderFixture fx;
    fillRandom(G.gDataFile, 6000000);
    const QString folder = madeFolder(fx.dir.filePath(QStringLiteral("backup")));
    TabWindow w;
    w.chooseFolder(folder);
    {
        ModalScript s;
        s.answer(QMessageBox::Ok);
        click(w.tab, "Command7");
        QTRY_VERIFY2(s.finished(), qPrintable(s.report()));
    }
    fillText(G.gDataFile, 100, 100000);
    const QByteArray before = bytesOf(G.gDataFile);
    // 中止 pressed while the restore runs: it says so, the file as it was, nothing replaced.
    auto* bar = child<QProgressBar>(w.tab, "progressBar");
    auto* stop = child(w.tab, "cmdStop");
    bool pressed = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!pressed && bar->isVisible() && stop->isVisible() && bar->value() > 0) {
            pressed = true;
            QTest::mouseClick(stop, Qt::LeftButton);
        }
    });
    timer.start(2);
    ModalScript s;
    s.answer(QMessageBox::Ok);
    click(w.tab, "Command8");
    timer.stop();
    QVERIFY(pressed);
    QVERIFY2(s.finished(), qPrintable(s.report()));
    QCOMPARE(s.texts, QStringList{QStringLiteral("読込を中止しました。\n現在のデータファイルは変更されていません。")});
    QVERIFY(bytesOf(G.gDataFile) == before);
    QCOMPARE(w.replaced, 0);
    QVERIFY(!stop->isVisible());
    QVERIFY(child(w.tab, "Command8")->isEnabled());
    QCOMPARE(filesIn(fx.dataDir).filter(QStringLiteral(".ozk")), QStringList());
}

void TestBackupTab::damagedBookIsToldAndTheOperatorChooses()
{
    DataFolderFixture fx;
    fillText(G.gDataFile, 3000);
    const QString folder = madeFolder(fx.dir.filePath(QStringLiteral("backup folder")));
    TabWindow w;
    w.chooseFolder(folder);
    {
        ModalScript s;
        s.answer(QMessageBox::Ok);
        click(w.tab, "Command7");
        QTRY_VERIFY2(s.finished(), qPrintable(s.report()));
    }
    const QByteArray good = bytesOf(G.gDataFile);
    const QMap<QString, QByteArray> previous = contentsOf(folder);
    writeGarbageInTheMiddle(G.gDataFile);

    // 保存 of the damaged book: a real question, いいえ preselected; いいえ leaves the previous backup.
    {
        ModalScript s;
        s.answer(QMessageBox::No);
        click(w.tab, "Command7");
        QTRY_VERIFY2(s.finished(), qPrintable(s.report()));
        QCOMPARE(s.titles, QStringList{QStringLiteral("フロッピーディスクへの保存")});
        QVERIFY2(s.texts.value(0).contains(QStringLiteral("」は壊れています")) && s.texts.value(0).contains(QStringLiteral("続けてよろしいですか。")),
                 qPrintable(s.texts.value(0)));
        QCOMPARE(s.defaults, QStringList{QStringLiteral("いいえ(&N)")});
    }
    QCOMPARE(contentsOf(folder), previous);
    // はい: the operator's choice, the book is saved as it is.
    {
        ModalScript s;
        s.answer(QMessageBox::Yes);
        s.answer(QMessageBox::Ok);
        click(w.tab, "Command7");
        QTRY_VERIFY2(s.finished(), qPrintable(s.report()));
        QCOMPARE(s.texts.value(1), QStringLiteral("保存が終了しました。"));
    }
    QVERIFY(contentsOf(folder) != previous);

    // 読込む of that backup over a good book: refused in Japanese, the book stays byte for byte.
    {
        QFile f(G.gDataFile);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(good), good.size());
    }
    {
        ModalScript s;
        s.answer(QMessageBox::Ok);
        click(w.tab, "Command8");
        QTRY_VERIFY2(s.finished(), qPrintable(s.report()));
        QCOMPARE(s.titles, QStringList{QStringLiteral("フロッピーディスクの読込")});
        QVERIFY2(s.texts.value(0).contains(QStringLiteral("「OzkData1.mdb」は壊れています")), qPrintable(s.texts.value(0)));
        QVERIFY2(s.texts.value(0).contains(QStringLiteral("現在のデータファイルは変更されていません。")), qPrintable(s.texts.value(0)));
    }
    QVERIFY(bytesOf(G.gDataFile) == good);
    QCOMPARE(w.replaced, 0);

    // The copy of a damaged book to another disk asks the same; いいえ writes nothing.
    writeGarbageInTheMiddle(G.gDataFile);
    const QString disk = madeFolder(fx.dir.filePath(QStringLiteral("other disk")));
    {
        ModalScript s;
        s.choose(disk + QStringLiteral("/") + G.gCurrentDbName);
        s.answer(QMessageBox::No);
        click(w.tab, "Command9");
        click(w.tab, "cmdSaveUsing");
        QTRY_VERIFY2(s.finished(), qPrintable(s.report()));
        QCOMPARE(s.titles, (QStringList{QStringLiteral("ファイルの保存..."), QStringLiteral("ファイルの保存...")}));
        QVERIFY2(s.texts.value(0).contains(QStringLiteral("」は壊れています")), qPrintable(s.texts.value(0)));
        QCOMPARE(s.defaults, QStringList{QStringLiteral("いいえ(&N)")});
    }
    QCOMPARE(filesIn(disk), QStringList());
}

void TestBackupTab::stopDuringASaveKeepsThePreviousBackup()
{
    DataFolderFixture fx;
    fillRandom(G.gDataFile, 6500000);  // five parts
    const QString folder = madeFolder(fx.dir.filePath(QStringLiteral("backup")));
    TabWindow w;
    w.chooseFolder(folder);
    {
        ModalScript s;
        s.answer(QMessageBox::Ok);
        click(w.tab, "Command7");
        QTRY_VERIFY2(s.finished(), qPrintable(s.report()));
    }
    QCOMPARE(readVolumeControl(QDir(folder).filePath(QStringLiteral("ktctl"))), 5);
    const QMap<QString, QByteArray> previous = contentsOf(folder);
    const int saved = customerCount(G.gDataFile);
    fillText(G.gDataFile, 2000, 100000);

    // 中止 once the new set is being written into the folder.
    auto* msg = child<QLabel>(w.tab, "FddMsg");
    auto* bar = child<QProgressBar>(w.tab, "progressBar");
    auto* stop = child(w.tab, "cmdStop");
    bool pressed = false;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!pressed && stop->isVisible() && msg->text() == QStringLiteral("バックアップファイルを保存中です･･･") && bar->value() > 0) {
            pressed = true;
            QTest::mouseClick(stop, Qt::LeftButton);
        }
    });
    timer.start();
    {
        ModalScript s;
        s.answer(QMessageBox::Ok);
        click(w.tab, "Command7");
        timer.stop();
        QVERIFY(pressed);
        QVERIFY2(s.finished(), qPrintable(s.report()));  // stopped: it says so, and what stays as it was
        QCOMPARE(s.texts, QStringList{QStringLiteral("保存を中止しました。\nデータファイル「%1」と前回のバックアップは変更されていません。")
                                          .arg(QDir::toNativeSeparators(G.gDataFile))});
    }
    QCOMPARE(contentsOf(folder), previous);         // the previous set as it was, no work folder left
    QCOMPARE(filesIn(fx.dataDir).filter(QStringLiteral(".ozk")), QStringList());

    // And it reads back.
    {
        ModalScript r;
        r.answer(QMessageBox::Ok);
        click(w.tab, "Command8");
        QTRY_VERIFY2(r.finished(), qPrintable(r.report()));
        QCOMPARE(r.texts, QStringList{QStringLiteral("読込が終了しました。")});
    }
    QCOMPARE(customerCount(G.gDataFile), saved);
}

void TestBackupTab::stopDuringALongStepIsTold_data()
{
    QTest::addColumn<QString>("run");
    // What the tab shows while the run checks the file: the backup checks its
    // copy beside the packing of it.
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("title");
    // %1: the data file, %2: the copy-out's target.
    QTest::addColumn<QString>("text");
    QTest::newRow("backup, the first into the folder") << "backup" << "書庫ファイルを作成中です" << "フロッピーディスクへの保存"
                                                       << "保存を中止しました。\nデータファイル「%1」は変更されていません。";
    QTest::newRow("backup over a previous one") << "backup again" << "書庫ファイルを作成中です" << "フロッピーディスクへの保存"
                                                << "保存を中止しました。\nデータファイル「%1」と前回のバックアップは変更されていません。";
    QTest::newRow("restore") << "restore" << "検査中です" << "フロッピーディスクの読込"
                             << "読込を中止しました。\n現在のデータファイルは変更されていません。";
    QTest::newRow("copy-out") << "copy-out" << "検査中です" << "データコピー"
                              << "コピーを中止しました。\n「%2」は作成されていません。";
    QTest::newRow("copy-out: the target being written") << "copy-out" << "コピー先に書き込み中です" << "データコピー"
                                                         << "コピーを中止しました。\n「%2」は作成されていません。";
    QTest::newRow("copy-in") << "copy-in" << "検査中です" << "データコピー" << "読込を中止しました。\n「%1」は変更されていません。";
}

// 中止 pressed while a run checks the file, or while the copy-out writes its
// target (the long step on a slow stick): the run ends in a real box that
// says it was stopped and what stays as it was, and so it does: the data
// file, the backup folder, no target, nothing left of the run.
void TestBackupTab::stopDuringALongStepIsTold()
{
    QFETCH(QString, run);
    QFETCH(QString, stage);
    QFETCH(QString, title);
    QFETCH(QString, text);
    DataFolderFixture fx;
    // A book whose check takes long enough to be stopped on its way, made once.
    static QTemporaryDir made;
    const QString book = made.filePath(QStringLiteral("OzkData1.mdb"));
    if (!QFileInfo::exists(book)) {
        fillText(G.gDataFile, 200000);
        QVERIFY(QFile::copy(G.gDataFile, book));
    } else {
        QVERIFY(QFile::remove(G.gDataFile) && QFile::copy(book, G.gDataFile));
    }
    const QString folder = madeFolder(fx.dir.filePath(QStringLiteral("backup")));
    const QString disk = madeFolder(fx.dir.filePath(QStringLiteral("other disk")));
    const QString target = QDir(disk).filePath(QStringLiteral("持ち出し.mdb"));
    const QString source = QDir(disk).filePath(QStringLiteral("読み込むファイル.mdb"));
    TabWindow w;
    w.chooseFolder(folder);
    if (run == "restore" || run == "backup again") {
        ModalScript s;
        s.answer(QMessageBox::Ok);
        click(w.tab, "Command7");
        QTRY_VERIFY2(s.finished(), qPrintable(s.report()));
    }
    if (run == "copy-in") QVERIFY(QFile::copy(G.gDataFile, source));
    fillText(G.gDataFile, 10, 500000);
    const QByteArray before = bytesOf(G.gDataFile);
    const QMap<QString, QByteArray> backups = contentsOf(folder);
    const QMap<QString, QByteArray> onDisk = contentsOf(disk);

    auto* msg = child<QLabel>(w.tab, "FddMsg");
    auto* bar = child<QProgressBar>(w.tab, "progressBar");
    auto* stop = child(w.tab, "cmdStop");
    QString stoppedAt;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (stoppedAt.isEmpty() && stop->isVisible() && msg->text().contains(stage) && bar->value() > 0) {
            stoppedAt = msg->text();
            QTest::mouseClick(stop, Qt::LeftButton);
        }
    });
    ModalScript s;
    if (run == "copy-out") s.choose(target);
    if (run == "copy-in") s.choose(source);
    s.answer(QMessageBox::Ok);
    timer.start();
    if (run.startsWith("backup")) click(w.tab, "Command7");
    else if (run == "restore") click(w.tab, "Command8");
    else {
        click(w.tab, run == "copy-out" ? "Command9" : "Command11");
        click(w.tab, "cmdSaveUsing");
    }
    QTRY_VERIFY2(s.finished(), qPrintable(s.report()));
    timer.stop();
    QVERIFY2(!stoppedAt.isEmpty(), "the run was not stopped during the step");
    QCOMPARE(s.titles.last(), title);
    QCOMPARE(s.texts.last(), QString(text).replace("%1", QDir::toNativeSeparators(G.gDataFile)).replace("%2", QDir::toNativeSeparators(target)));
    QVERIFY(bytesOf(G.gDataFile) == before);
    QCOMPARE(contentsOf(folder), backups);
    QCOMPARE(contentsOf(disk), onDisk);
    QCOMPARE(w.replaced, 0);
    QCOMPARE(filesIn(fx.dataDir).filter(QStringLiteral(".ozk")), QStringList());
}

void TestBackupTab::eachPartGoesOnItsOwnRemovableMedium()
{
    // A medium mounted where the desktop mounts removable media; one medium
    // stands for every disk of the set: the operator changes the disk by
    // taking its files off to a shelf and putting another disk's files on.
    const QString medium = QStringLiteral("/media/ozk-test-%1").arg(QCoreApplication::applicationPid());
    DataFolderFixture fx;
    TabWindow w;
    auto* fdd = child<QComboBox>(w.tab, "cmbFDD");
    QCOMPARE(fdd->findData(medium), -1);
    QDir().mkpath(medium);
    const auto run = [](const QStringList& args) { return QProcess::execute(QStringLiteral("mount"), args) == 0; };
    if (!run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=3m"), QStringLiteral("tmpfs"), medium})) {
        QDir().rmdir(medium);
        QSKIP("mounting a medium needs root");
    }
    struct Unmount {
        QString path;
        ~Unmount()
        {
            QProcess::execute(QStringLiteral("umount"), {path});
            QDir().rmdir(path);
        }
    } unmount{medium};

    fillRandom(G.gDataFile, 3000000);
    const int saved = customerCount(G.gDataFile);
    const QString shelf = madeFolder(fx.dir.filePath(QStringLiteral("shelf")));
    const auto takeOff = [&](int disk) {
        const QString to = madeFolder(QStringLiteral("%1/%2").arg(shelf).arg(disk));
        for (const QString& f : filesIn(medium)) QVERIFY(QFile::rename(medium + u'/' + f, to + u'/' + f) || (QFile::copy(medium + u'/' + f, to + u'/' + f) && QFile::remove(medium + u'/' + f)));
    };
    const auto putOn = [&](int disk) {
        for (const QString& f : filesIn(medium)) QFile::remove(medium + u'/' + f);
        const QString from = QStringLiteral("%1/%2").arg(shelf).arg(disk);
        for (const QString& f : filesIn(from)) QVERIFY(QFile::copy(from + u'/' + f, medium + u'/' + f));
    };
    {
        QFile photo(medium + QStringLiteral("/photo.jpg"));
        QVERIFY(photo.open(QIODevice::WriteOnly));
        photo.write("not ours");
    }

    // The medium mounted while the tab was open is offered the next time it is shown, first, and chosen.
    w.window.hide();
    w.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QCOMPARE(fdd->itemData(0).toString(), medium);
    QVERIFY(fdd->itemText(0).contains(QStringLiteral("リムーバブルディスク")));
    QCOMPARE(w.tab->chosenFolder(), medium);
    shot(&w.window, QStringLiteral("BackupTab-media.png"));

    {
        ModalScript s;
        s.answer(QMessageBox::Ok);                         // 3 枚…準備
        s.answer(QMessageBox::Ok);                         // 1/ 3
        s.answerAfter([&] { takeOff(1); }, QMessageBox::Ok);  // 2/ 3
        s.answerAfter([&] { takeOff(2); }, QMessageBox::Ok);  // 3/ 3
        s.answerAfter([&] { takeOff(3); }, QMessageBox::Ok);  // 保存が終了しました。
        click(w.tab, "Command7");
        QTRY_VERIFY2(s.finished(), qPrintable(s.report()));
        // Each medium takes one part: the question before it says its previous backup is replaced.
        const QString replaced = QStringLiteral("\nセットしたディスクの前回のバックアップは、このバックアップで置き換えられます。");
        QCOMPARE(s.texts, (QStringList{QStringLiteral("3 枚のフロッピーディスクを準備してださい。"),
                                       QStringLiteral("1/ 3枚目のフロッピーディスクをセットしてください。") + replaced,
                                       QStringLiteral("2/ 3枚目のフロッピーディスクをセットしてください。") + replaced,
                                       QStringLiteral("3/ 3枚目のフロッピーディスクをセットしてください。") + replaced,
                                       QStringLiteral("保存が終了しました。")}));
    }
    QCOMPARE(filesIn(shelf + QStringLiteral("/1")), (QStringList{QStringLiteral("kt_d001"), QStringLiteral("ktctl"), QStringLiteral("photo.jpg")}));
    QCOMPARE(filesIn(shelf + QStringLiteral("/2")), QStringList{QStringLiteral("kt_d002")});
    QCOMPARE(filesIn(shelf + QStringLiteral("/3")), QStringList{QStringLiteral("kt_d003")});

    fillText(G.gDataFile, 500, 200000);
    {
        ModalScript s;
        s.answerAfter([&] { putOn(1); }, QMessageBox::Ok);  // 「1」をセット
        s.answerAfter([] { shot(QApplication::activeModalWidget(), QStringLiteral("BackupTab-question.png")); },
                      QMessageBox::Ok);  // 3 枚です
        s.answer(QMessageBox::Ok);                          // 1/ 3
        s.answerAfter([&] { putOn(3); }, QMessageBox::Ok);  // 2/ 3, the wrong disk put in
        s.answerAfter([&] { putOn(2); }, QMessageBox::Ok);  // これは 2 枚目…ではありません
        s.answer(QMessageBox::Ok);                          // 2/ 3 again
        s.answerAfter([&] { putOn(3); }, QMessageBox::Ok);  // 3/ 3
        s.answer(QMessageBox::Ok);                          // 読込が終了しました。
        click(w.tab, "Command8");
        QTRY_VERIFY2(s.finished(), qPrintable(s.report()));
        QCOMPARE(s.texts, (QStringList{QStringLiteral("販売管理OZKをバックアップしたフロッピーディスクの「1」をセットしてださい。"),
                                       QStringLiteral("フロッピーディスクは 3 枚です。よろしいですか。"),
                                       QStringLiteral("1/ 3枚目のフロッピーディスクをセットしてください。"),
                                       QStringLiteral("2/ 3枚目のフロッピーディスクをセットしてください。"),
                                       QStringLiteral("これは 2 枚目のフロッピーディスクではありません。確認してください。"),
                                       QStringLiteral("2/ 3枚目のフロッピーディスクをセットしてください。"),
                                       QStringLiteral("3/ 3枚目のフロッピーディスクをセットしてください。"),
                                       QStringLiteral("読込が終了しました。")}));
        QCOMPARE(s.titles.value(4), QStringLiteral("フロッピーディスクのチェック"));
    }
    QCOMPARE(customerCount(G.gDataFile), saved);
    QCOMPARE(w.replaced, 1);
}

// The copy of a damaged book of 200,000 customers to another disk: while
// the copy is checked the bar climbs through the check (never only 0, then
// all of it); while the question waits, the line beneath it says what the
// run waits for, with neither the bar nor 中止.
void TestBackupTab::barMovesWithTheCheckAndAQuestionSaysWhatItWaitsFor()
{
    DataFolderFixture fx;
    fillText(G.gDataFile, 200000);
    writeGarbageInTheMiddle(G.gDataFile);
    const QString disk = madeFolder(fx.dir.filePath(QStringLiteral("other disk")));
    TabWindow w;
    auto* bar = child<QProgressBar>(w.tab, "progressBar");
    auto* message = child<QLabel>(w.tab, "FddMsg");
    auto* stop = child(w.tab, "cmdStop");
    std::set<int> checked;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!bar->isVisible() || !message->text().contains(QStringLiteral("検査中"))) return;
        if (checked.insert(bar->value()).second && bar->value() > 400 && bar->value() < 600) shot(&w.window, QStringLiteral("BackupTab-check.png"));
    });
    timer.start(2);
    QString waiting;
    bool barShown = true, stopShown = true;
    ModalScript s;
    s.choose(disk + QStringLiteral("/") + G.gCurrentDbName);
    s.then([&](QWidget* box) {
        screenShot(QStringLiteral("BackupTab-question.png"));
        waiting = message->isVisible() ? message->text() : QString();
        barShown = bar->isVisible();
        stopShown = stop->isVisible();
        QTest::mouseClick(qobject_cast<QMessageBox*>(box)->button(QMessageBox::No), Qt::LeftButton);
    });
    click(w.tab, "Command9");
    click(w.tab, "cmdSaveUsing");
    QTRY_VERIFY2(s.finished(), qPrintable(s.report()));
    timer.stop();
    QCOMPARE(waiting, QStringLiteral("検査が終わりました。続けるかどうかの返事を待っています。"));
    QVERIFY(!barShown);
    QVERIFY(!stopShown);
    const auto between = std::count_if(checked.begin(), checked.end(), [bar](int v) { return v > bar->minimum() && v < bar->maximum(); });
    QVERIFY2(between >= 3, qPrintable(QString::number(between)));
    QCOMPARE(filesIn(disk), QStringList());
}

QTEST_MAIN(TestBackupTab)
#include "tst_backup_tab.moc"
