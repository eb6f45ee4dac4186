// The program itself, started as the operator starts it: each test copies
// the executable into a program folder of its own (its data folder is
// "data/" beside it) and runs it as a separate process.
//
// The tests that press buttons run it on a virtual X display (Xvfb) and send
// real mouse and key input with xdotool; the others run it on the offscreen
// platform. Both tools are installed by tools/install-deps.sh.
//
// The program gets an environment of its own (programEnv), the same on every
// machine, and a test clicks on the menu only once the menu has been seen to
// take input.
#include "data_folder.h"
#include "db.h"
#include "spoiled_page.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#ifndef OZK_EXE
#error "OZK_EXE names the program under test"
#endif

namespace {

// The main menu's size in twips; button centres are given in the same units.
constexpr int kMenuW = 6180;
constexpr int kMenuH = 5385;
const QPoint k終了(3765 + 45 + 1125 + 562, 720 + 45 + 442);
const QPoint k戻る(3765 + 45 + 562, 720 + 45 + 442);
const QPoint k顧客情報(150 + 45 + 570, 2790 + 45 + 442);
const QPoint k売上伝票(135 + 45 + 570, 720 + 45 + 442);
const QPoint k売上一覧(135 + 45 + 570, 1755 + 45 + 442);

const QPoint kBanner(300 + 2790, 4500 + 360);  // the banner, which has a tool tip
const QPoint kBare(60, 60);                   // a corner of the menu without a control

QString menuTitle() { return QStringLiteral("  メインメニュー") + QString(32, QLatin1Char(' ')); }

// The environment the program runs in: the test's own, less what the desktop
// the tests happen to run from would add to the program's start. No session
// bus: where dbus-x11 is installed and none runs, the bus library would start
// one for the display and the program would wait on it (and on the services
// it offers) while its menu is up. No session manager, input method,
// platform theme, style or scaling of that desktop; a runtime folder of the
// test's own. The caller adds the platform.
QProcessEnvironment programEnv(const QString& runtimeDir)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "SESSION_MANAGER", "DESKTOP_SESSION", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE",
          "QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_IM_MODULE", "XMODIFIERS",
          "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING",
          "QT_FONT_DPI", "QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_DEBUG_PLUGINS"})
        e.remove(QString::fromLatin1(name));
    e.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    e.insert("NO_AT_BRIDGE", "1");
    e.insert("XDG_RUNTIME_DIR", runtimeDir);
    return e;
}

// A program folder holding a copy of the executable.
QString placeProgram(const QString& dir)
{
    QDir().mkpath(dir);
    const QString exe = dir + QStringLiteral("/ozk");
    // A hard link when the disk allows it (quick), else a copy.
    if (::link(OZK_EXE, QFile::encodeName(exe).constData()) != 0) QFile::copy(QStringLiteral(OZK_EXE), exe);
    return exe;
}

QPair<QString, QString> currentMdb(const QString& dataDir)
{
    Db db = Db::open(dataDir + QStringLiteral("OzkMain.mdb"), DbKind::Main);
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "CurrentDbName", "currentDbTitle" FROM "CurrentMDB")"));
    q.next();
    return {q.value(0).toString(), q.value(1).toString()};
}

// Checks that a data folder is whole: every file opens as its kind, the
// main file registers the first data file, and nothing of a set-up is left.
void verifyWholeFolder(const QString& dataDir)
{
    QCOMPARE(QDir(dataDir).entryList(QDir::Files, QDir::Name),
             (QStringList{"OzkData1.mdb", "OzkMain.mdb", "OzkOrgData.mdb", "OzkWork.mdb"}));
    QCOMPARE(QDir(dataDir).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(currentMdb(dataDir).first, QStringLiteral("OzkData1.mdb"));
    Db::open(dataDir + "OzkWork.mdb", DbKind::Work);
    Db::open(dataDir + "OzkOrgData.mdb", DbKind::Data);
    QCOMPARE(Db::open(dataDir + "OzkData1.mdb", DbKind::Data).scalar(R"(SELECT count(*) FROM "自社情報")").toInt(), 1);
}

// A virtual X display of its own, with xdotool driving it.
class Display {
public:
    ~Display()
    {
        if (xvfb_.state() != QProcess::NotRunning) {
            xvfb_.terminate();
            if (!xvfb_.waitForFinished(3000)) xvfb_.kill();
        }
    }

    // Empty when the display cannot be had; why goes to the test log.
    bool start()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
            return false;
        // Xvfb takes a free display number and writes it once it accepts clients.
        xvfb_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
        QElapsedTimer t;
        t.start();
        while (!xvfb_.canReadLine() && t.elapsed() < 10000) xvfb_.waitForReadyRead(200);
        const QString n = QString::fromLatin1(xvfb_.readLine()).trimmed();
        if (n.isEmpty()) return false;
        name_ = QLatin1Char(':') + n;
        return true;
    }

    QProcessEnvironment env(const QString& runtimeDir) const
    {
        QProcessEnvironment e = programEnv(runtimeDir);
        e.insert("DISPLAY", name_);
        e.insert("QT_QPA_PLATFORM", "xcb");
        return e;
    }

    QString xdo(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("DISPLAY", name_);
        p.setProcessEnvironment(e);
        p.start("xdotool", args);
        p.waitForFinished(10000);
        QString out = QString::fromUtf8(p.readAllStandardOutput());
        if (out.endsWith('\n')) out.chop(1);  // window names keep their own blanks
        return out;
    }

    // The visible top-level windows of a process.
    QStringList windowsOf(qint64 pid) const
    {
        return xdo({"search", "--onlyvisible", "--pid", QString::number(pid)}).split('\n', Qt::SkipEmptyParts);
    }
    QString windowName(const QString& id) const { return xdo({"getwindowname", id}); }
    QRect geometry(const QString& id) const
    {
        QRect r;
        for (const QString& line : xdo({"getwindowgeometry", "--shell", id}).split('\n')) {
            const QString v = line.section('=', 1);
            if (line.startsWith("X=")) r.moveLeft(v.toInt());
            if (line.startsWith("Y=")) r.moveTop(v.toInt());
            if (line.startsWith("WIDTH=")) r.setWidth(v.toInt());
            if (line.startsWith("HEIGHT=")) r.setHeight(v.toInt());
        }
        return r;
    }
    // The visible window of the process with that title (or, with prefix
    // set, a title that begins so), once it shows.
    QString waitForWindow(qint64 pid, const QString& title, int ms = 10000, bool prefix = false) const
    {
        QElapsedTimer t;
        t.start();
        do {
            for (const QString& id : windowsOf(pid)) {
                const QString name = windowName(id);
                if (prefix ? name.startsWith(title) : name == title) return id;
            }
            QThread::msleep(100);
        } while (t.elapsed() < ms);
        return {};
    }
    // The titles of the visible windows of a process.
    QStringList windowNames(qint64 pid) const
    {
        QStringList names;
        for (const QString& id : windowsOf(pid)) names << windowName(id);
        names.sort();
        return names;
    }
    // The pointer moved to a point of the menu given in twips.
    void pointAt(const QString& menuId, QPoint twips) const
    {
        const QRect g = geometry(menuId);
        const int x = g.x() + twips.x() * g.width() / kMenuW;
        const int y = g.y() + twips.y() * g.height() / kMenuH;
        xdo({"mousemove", "--sync", QString::number(x), QString::number(y)});
    }
    // A real click at a point of the menu given in twips.
    void clickMenu(const QString& menuId, QPoint twips) const
    {
        pointAt(menuId, twips);
        xdo({"click", "1"});
    }
    // The menu window of the process once it shows and takes input: the
    // pointer rests on the banner until its tool tip shows (the program has
    // handled the pointer's moves), then leaves it until the tip is gone.
    // Empty when either does not happen in time.
    QString waitForMenu(qint64 pid, int ms = 30000) const
    {
        QElapsedTimer t;
        t.start();
        const QString menu = waitForWindow(pid, menuTitle(), ms);
        if (menu.isEmpty()) return {};
        auto others = [&] { return windowsOf(pid).size() > 1; };
        bool tip = false;
        while (!tip && t.elapsed() < ms) {
            pointAt(menu, kBare);
            pointAt(menu, kBanner);
            for (QElapsedTimer hover; !tip && hover.elapsed() < 2000 && t.elapsed() < ms; QThread::msleep(50))
                tip = others();
        }
        pointAt(menu, kBare);
        while (tip && t.elapsed() < ms) {
            if (!others()) return menu;
            QThread::msleep(50);
        }
        return {};
    }

private:
    QProcess xvfb_;
    QString name_;
};

class Run {
public:
    Run(const QString& exe, const QProcessEnvironment& env)
    {
        p.setProcessEnvironment(env);
        p.setProgram(exe);
    }
    ~Run()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(3000);
        }
    }
    void start() { p.start(); }
    qint64 pid() const { return p.processId(); }
    bool ended(int ms) { return p.state() == QProcess::NotRunning || p.waitForFinished(ms); }
    // Waits for the program's end, which comes as an event: the limit is one
    // a loaded machine meets, never the time the end is expected to take.
    bool endedAfterClose() { return ended(30000); }
    QProcess p;
};

QProcessEnvironment offscreenEnv(const QString& runtimeDir)
{
    QProcessEnvironment e = programEnv(runtimeDir);
    e.insert("QT_QPA_PLATFORM", "offscreen");
    return e;
}

}  // namespace

class TestProgram : public QObject {
    Q_OBJECT

private slots:
    void init();
    void exitEndsTheProgramAndTheNextStartShowsTheMenu();
    void backOnTheMenuEndsTheProgram();
    void halfSetUpFolderStartsWithoutMessage_data();
    void halfSetUpFolderStartsWithoutMessage();
    void folderInUseIsSaidInJapanese();
    void twoStartsAtOnceLeaveOneRunning();
    void startKilledDuringSetUpIsCompletedNextTime();
    void spoiledWorkFileIsMadeAgainAtTheNextStart();

private:
    bool needDisplay()
    {
        display = std::make_unique<Display>();
        return display->start();
    }
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Display> display;
    QString runtime;
};

void TestProgram::init()
{
    dir = std::make_unique<QTemporaryDir>();
    runtime = dir->filePath("runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    display.reset();
}

void TestProgram::exitEndsTheProgramAndTheNextStartShowsTheMenu()
{
    if (!needDisplay()) QSKIP("Xvfb and xdotool are needed (tools/install-deps.sh)");
    const QString exe = placeProgram(dir->filePath("prog"));
    const QString data = dir->filePath("prog/data/");
    prepareDataFolder(data);
    {
        // No choice recorded yet: the menu takes the first data file.
        Db db = Db::open(data + "OzkMain.mdb", DbKind::Main);
        db.exec(R"(UPDATE "CurrentMDB" SET "CurrentDbName" = '', "currentDbTitle" = '')");
    }
    const auto env = display->env(runtime);

    Run first(exe, env);
    first.start();
    const QString menu = display->waitForMenu(first.pid());
    QVERIFY2(!menu.isEmpty(), "the menu does not show or takes no input");

    // A start while it runs shows nothing and ends.
    Run second(exe, env);
    second.start();
    QVERIFY(second.p.waitForStarted());
    const qint64 secondPid = second.pid();
    QElapsedTimer t;
    t.start();
    while (!second.ended(50)) {
        QVERIFY2(display->windowsOf(secondPid).isEmpty(), "a second start showed a window");
        QVERIFY(t.elapsed() < 10000);
    }
    QCOMPARE(second.p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.p.exitCode(), 0);
    QCOMPARE(display->windowsOf(first.pid()).size(), 1);

    // 終了 ends it, with the choice recorded.
    display->clickMenu(menu, k終了);
    QVERIFY2(first.endedAfterClose(), "the program is still running after 終了");
    QCOMPARE(first.p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.p.exitCode(), 0);
    QCOMPARE(currentMdb(data), qMakePair(QString("OzkData1.mdb"), QString("New Data")));

    // The next start shows the menu again.
    Run third(exe, env);
    third.start();
    const QString again = display->waitForMenu(third.pid());
    QVERIFY2(!again.isEmpty(), qPrintable(QString("the menu does not show or takes no input after the program ended "
                                                  "(running: %1; windows: %2)")
                                              .arg(third.ended(0) ? "no" : "yes", display->windowNames(third.pid()).join(" | "))));
    display->clickMenu(again, k終了);
    QVERIFY(third.endedAfterClose());
}

void TestProgram::backOnTheMenuEndsTheProgram()
{
    if (!needDisplay()) QSKIP("Xvfb and xdotool are needed (tools/install-deps.sh)");
    const QString exe = placeProgram(dir->filePath("prog"));
    Run run(exe, display->env(runtime));
    run.start();
    const QString menu = display->waitForMenu(run.pid());
    QVERIFY(!menu.isEmpty());
    // 戻る with the menu alone does nothing.
    display->clickMenu(menu, k戻る);
    QVERIFY(!run.ended(500));
    // 顧客情報 opens the customer screen from the menu (the menu's name goes on the stack).
    display->clickMenu(menu, k顧客情報);
    QElapsedTimer t;
    t.start();
    while (display->windowsOf(run.pid()).size() < 2 && t.elapsed() < 10000) QThread::msleep(100);
    QCOMPARE(display->windowsOf(run.pid()).size(), 2);
    // The operator brings the menu forward and presses 戻る: the program ends.
    display->xdo({"windowraise", menu});
    QThread::msleep(200);
    display->clickMenu(menu, k戻る);
    QVERIFY2(run.endedAfterClose(), "the program is still running after 戻る");
    QCOMPARE(run.p.exitCode(), 0);
    QCOMPARE(currentMdb(dir->filePath("prog/data/")), qMakePair(QString("OzkData1.mdb"), QString("New Data")));
}

void TestProgram::halfSetUpFolderStartsWithoutMessage_data()
{
    // What an interrupted first start can leave: the files moved in before
    // the main file, and the build folder.
    QTest::addColumn<QStringList>("left");
    QTest::newRow("work file only") << QStringList{"OzkWork.mdb"};
    QTest::newRow("work and template") << QStringList{"OzkWork.mdb", "OzkOrgData.mdb"};
    QTest::newRow("all but the main file") << QStringList{"OzkWork.mdb", "OzkOrgData.mdb", "OzkData1.mdb"};
    QTest::newRow("data file only") << QStringList{"OzkData1.mdb"};
    QTest::newRow("damaged work file") << QStringList{"damaged OzkWork.mdb", "OzkOrgData.mdb", "OzkData1.mdb"};
}

void TestProgram::halfSetUpFolderStartsWithoutMessage()
{
    QFETCH(QStringList, left);
    if (!needDisplay()) QSKIP("Xvfb and xdotool are needed (tools/install-deps.sh)");
    const QString exe = placeProgram(dir->filePath("prog"));
    const QString data = dir->filePath("prog/data/");
    // A whole set made elsewhere supplies the files left behind.
    const QString whole = dir->filePath("whole/");
    prepareDataFolder(whole);
    Db(Db::open(whole + "OzkData1.mdb", DbKind::Data)).exec(R"(UPDATE "自社情報" SET "顧客名" = '残った会社')");
    QDir().mkpath(data + ".setup-0123/");
    QFile::copy(whole + "OzkWork.mdb", data + ".setup-0123/OzkWork.mdb");
    for (const QString& f : left) {
        if (f.startsWith("damaged ")) {
            QFile bad(data + f.mid(8));
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write(QByteArray("SQLite format 3\0", 16) + QByteArray(2000, '\xff'));
        } else {
            QVERIFY(QFile::copy(whole + f, data + f));
        }
    }

    Run run(exe, display->env(runtime));
    run.start();
    const QString menu = display->waitForMenu(run.pid());
    QVERIFY(!menu.isEmpty());
    // No message box comes up beside the menu.
    QThread::msleep(700);
    const QStringList shown = display->windowsOf(run.pid());
    QVERIFY2(shown.size() == 1, qPrintable(display->windowName(shown.value(1))));
    display->clickMenu(menu, k終了);
    QVERIFY(run.endedAfterClose());
    verifyWholeFolder(data);
    // A data file that was left is kept, not made again.
    if (left.contains("OzkData1.mdb"))
        QCOMPARE(Db::open(data + "OzkData1.mdb", DbKind::Data).scalar(R"(SELECT "顧客名" FROM "自社情報")").toString(),
                 QString("残った会社"));
}

void TestProgram::folderInUseIsSaidInJapanese()
{
    if (!needDisplay()) QSKIP("Xvfb and xdotool are needed (tools/install-deps.sh)");
    const QString exe = placeProgram(dir->filePath("prog"));
    const QString data = dir->filePath("prog/data/");
    QDir().mkpath(data);
    // Another copy holds the folder but never answers.
    const int fd = ::open(QFile::encodeName(data + ".ozk-lock").constData(), O_RDWR | O_CREAT, 0666);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    Run run(exe, display->env(runtime));
    run.start();
    const QString box = display->waitForWindow(run.pid(), "データは使用中です", 15000);
    ::close(fd);
    QVERIFY2(!box.isEmpty(), "no message that the data is in use");
    QVERIFY(display->waitForWindow(run.pid(), menuTitle(), 200).isEmpty());
    display->xdo({"windowfocus", "--sync", box});
    display->xdo({"key", "Return"});
    QVERIFY(run.ended(2000));
    QCOMPARE(run.p.exitCode(), 1);
    // Nothing was set up in a folder another copy holds.
    QCOMPARE(QDir(data).entryList(QDir::Files), QStringList());
}

void TestProgram::twoStartsAtOnceLeaveOneRunning()
{
    // Two program folders on one data folder: B's "data" is a symbolic link
    // to A's.
    const QString exeA = placeProgram(dir->filePath("a"));
    const QString exeB = placeProgram(dir->filePath("b"));
    QDir().mkpath(dir->filePath("a/data"));
    QVERIFY(QFile::link(dir->filePath("a/data"), dir->filePath("b/data")));
    const auto env = offscreenEnv(runtime);
    for (int round = 0; round < 10; ++round) {
        Run a(exeA, env), b(exeB, env);
        if (round % 2) {
            a.start();
            b.start();
        } else {
            b.start();
            a.start();
        }
        QVERIFY(a.p.waitForStarted() && b.p.waitForStarted());
        QElapsedTimer t;
        t.start();
        while (a.p.state() != QProcess::NotRunning && b.p.state() != QProcess::NotRunning) {
            QVERIFY2(t.elapsed() < 15000, "both copies stayed up");
            a.p.waitForFinished(20);
            b.p.waitForFinished(20);
        }
        Run& ended = a.p.state() == QProcess::NotRunning ? a : b;
        Run& running = &ended == &a ? b : a;
        QCOMPARE(ended.p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(ended.p.exitCode(), 0);  // it brought the other forward
        QVERIFY2(!running.ended(500), qPrintable(QString("round %1: no copy kept running").arg(round)));
        // Killed outright: the system releases the lock for the next round.
        running.p.kill();
        QVERIFY(running.p.waitForFinished(3000));
    }
    verifyWholeFolder(dir->filePath("a/data/"));
}

void TestProgram::startKilledDuringSetUpIsCompletedNextTime()
{
    const QString exe = placeProgram(dir->filePath("prog"));
    const QString data = dir->filePath("prog/data/");
    const auto env = offscreenEnv(runtime);
    int interrupted = 0;
    for (int delay = 0; delay <= 320; delay += 8) {
        QDir(data).removeRecursively();
        Run run(exe, env);
        run.start();
        QVERIFY(run.p.waitForStarted());
        QThread::msleep(delay);
        run.p.kill();
        QVERIFY(run.p.waitForFinished(3000));
        const QStringList files = QDir(data).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        if (!files.contains("OzkMain.mdb") && files.size() > 1) ++interrupted;
        // Whatever the kill left, the next start completes it.
        prepareDataFolder(data);
        verifyWholeFolder(data);
        if (QTest::currentTestFailed()) {
            qWarning() << "killed after" << delay << "ms leaving" << files;
            return;
        }
    }
    qInfo() << "starts killed half-way through the set-up:" << interrupted;
}

// A page of the work file spoiled after the program ended with 終了 (the
// slip screen's lines and the sales list's rows): the next start makes the
// work file again, so the slip screen and the sales list open without a
// message, and the data file stays byte for byte as it was.
void TestProgram::spoiledWorkFileIsMadeAgainAtTheNextStart()
{
    if (!needDisplay()) QSKIP("Xvfb and xdotool are needed (tools/install-deps.sh)");
    const QString exe = placeProgram(dir->filePath("prog"));
    const QString data = dir->filePath("prog/data/");
    const QString work = data + "OzkWork.mdb";
    const auto env = display->env(runtime);
    {
        Run first(exe, env);
        first.start();
        const QString menu = display->waitForMenu(first.pid());
        QVERIFY(!menu.isEmpty());
        display->clickMenu(menu, k終了);
        QVERIFY(first.endedAfterClose());
        QCOMPARE(first.p.exitCode(), 0);
    }
    for (const char* table : {"w売伝明細", "w売上一覧"}) QVERIFY(spoilTablePage(work, DbKind::Work, table));
    const QByteArray dataFile = [&] {
        QFile f(data + "OzkData1.mdb");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!dataFile.isEmpty());

    Run run(exe, env);
    run.start();
    const QString menu = display->waitForMenu(run.pid());
    QVERIFY(!menu.isEmpty());
    // Each screen opens with no message beside it: the windows shown are
    // the menu and the screens opened (each stays loaded under the menu).
    QStringList expected{menuTitle()};
    const auto opens = [&](QPoint button, const QString& title) {
        display->xdo({"windowraise", menu});
        QThread::msleep(200);
        display->clickMenu(menu, button);
        const QString screen = display->waitForWindow(run.pid(), title, 10000, true);
        if (!screen.isEmpty()) expected << display->windowName(screen);
        expected.sort();
        QThread::msleep(700);
        const QStringList shown = display->windowNames(run.pid());
        return !screen.isEmpty() && shown == expected ? QString() : shown.join(" / ");
    };
    const QString slip = opens(k売上伝票, "売上伝票");
    QVERIFY2(slip.isEmpty(), qPrintable(slip));
    // The slip screen wrote its 100 blank lines into the new work file.
    QCOMPARE(Db::openReadOnly(work, DbKind::Work).scalar(R"(SELECT count(*) FROM "w売伝明細")").toInt(), 100);
    const QString list = opens(k売上一覧, "売上一覧");
    QVERIFY2(list.isEmpty(), qPrintable(list));
    display->xdo({"windowraise", menu});
    QThread::msleep(200);
    display->clickMenu(menu, k終了);
    QVERIFY(run.ended(2000));
    QCOMPARE(run.p.exitCode(), 0);

    QFile f(data + "OzkData1.mdb");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY2(f.readAll() == dataFile, "the data file changed");
    QCOMPARE(Db::openReadOnly(work, DbKind::Work).scalar("PRAGMA integrity_check").toString(), QString("ok"));
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
