// The check of a file in a restore, a copy-in and a copy-out, through the
// real runs: its progress moves with the check (a share of its work between
// its start and its end, never only 0 and then all of it), and 中止 during
// the check ends it within a moment: the run ends Cancelled with nothing
// changed, the check short of its end.
#include "backup_fixture.h"

#include <QFileInfo>
#include <QTest>

namespace {

// A book whose check takes long enough to be seen on its way: 200,000
// customers, made once and copied for each test.
QString bookOfManyCustomers()
{
    static QTemporaryDir dir;
    static QString made;
    if (made.isEmpty()) {
        DataFolderFixture fx;
        fillText(G.gDataFile, 200000);
        made = dir.filePath(QStringLiteral("OzkData1.mdb"));
        if (!QFile::copy(G.gDataFile, made)) qFatal("the book could not be kept");
    }
    return made;
}

// The run whose check is watched: a restore of a backup of the book over
// the book changed since, a copy-in of the book over the book changed since,
// or a copy-out of the book.
enum class Run { Restore, CopyIn, CopyOut };

struct Prepared {
    std::function<BackupResult(const BackupCallbacks&)> run;
    QString target;  // the file a copy-out would make
};

Prepared prepare(Run run, const DataFolderFixture& fx)
{
    if (!QFile::remove(G.gDataFile) || !QFile::copy(bookOfManyCustomers(), G.gDataFile)) qFatal("the book could not be copied");
    const QString folder = madeFolder(fx.dir.filePath(QStringLiteral("backup")));
    const QString source = madeFolder(fx.dir.filePath(QStringLiteral("disk"))) + QStringLiteral("/読み込むファイル.mdb");
    Prepared p;
    switch (run) {
    case Run::Restore: {
        ScriptedOperator saving;
        if (!FDDBuckUp(G.gDataFile, folder, false, saving.callbacks()).done()) qFatal("the backup was not made");
        fillText(G.gDataFile, 10, 700000);
        p.run = [folder](const BackupCallbacks& cb) { return RestoreKT(G.gDataFile, folder, false, cb); };
        break;
    }
    case Run::CopyIn:
        if (!QFile::copy(G.gDataFile, source)) qFatal("the source could not be made");
        fillText(G.gDataFile, 10, 700000);
        p.run = [source](const BackupCallbacks& cb) { return ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, cb); };
        break;
    case Run::CopyOut:
        p.target = fx.dir.filePath(QStringLiteral("持ち出し.mdb"));
        p.run = [target = p.target](const BackupCallbacks& cb) { return SaveDataFileToHdd(G.gDataFile, DbKind::Data, target, cb); };
        break;
    }
    return p;
}

void addRunRows()
{
    QTest::addColumn<Run>("run");
    QTest::newRow("restore") << Run::Restore;
    QTest::newRow("copy-in") << Run::CopyIn;
    QTest::newRow("copy-out") << Run::CopyOut;
}

bool checking(const BackupProgress& p) { return p.stage.contains(QStringLiteral("検査中")); }

}  // namespace

Q_DECLARE_METATYPE(Run)

class TestCheckProgress : public QObject {
    Q_OBJECT

private slots:
    // The book is made before any test's own data folder.
    void initTestCase() { bookOfManyCustomers(); }
    void checkShowsHowFarItCame_data() { addRunRows(); }
    void checkShowsHowFarItCame();
    void stopDuringTheCheckEndsItAndChangesNothing_data() { addRunRows(); }
    void stopDuringTheCheckEndsItAndChangesNothing();
};

// The check's reports climb through the shares between its start and its
// end (at least three of them), in order.
void TestCheckProgress::checkShowsHowFarItCame()
{
    QFETCH(Run, run);
    DataFolderFixture fx;
    const Prepared p = prepare(run, fx);
    std::vector<qint64> shares;
    ScriptedOperator op;
    op.progress = [&](const BackupProgress& r) {
        if (checking(r) && r.total > 0 && (shares.empty() || shares.back() != r.done)) shares.push_back(r.done * 1000 / r.total);
        return true;
    };
    const BackupResult r = p.run(op.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QVERIFY(!shares.empty());
    QCOMPARE(shares.back(), 1000);
    QVERIFY(std::is_sorted(shares.begin(), shares.end()));
    const auto between = std::count_if(shares.begin(), shares.end(), [](qint64 s) { return s > 0 && s < 1000; });
    QVERIFY2(between >= 3, qPrintable(QString::number(between)));
}

// 中止 at the first report that shows the check on its way: the run ends
// Cancelled, the check short of its end, with the book, the folders and the
// target as they were.
void TestCheckProgress::stopDuringTheCheckEndsItAndChangesNothing()
{
    QFETCH(Run, run);
    DataFolderFixture fx;
    const Prepared p = prepare(run, fx);
    const QByteArray before = bytesOf(G.gDataFile);
    const QStringList dataFolder = filesIn(fx.dataDir);
    const QStringList outside = filesIn(fx.dir.path());
    qint64 stoppedAt = -1, afterStop = -1;
    ScriptedOperator op;
    op.progress = [&](const BackupProgress& r) {
        if (!checking(r) || r.total <= 0) return true;
        const qint64 share = r.done * 1000 / r.total;
        if (stoppedAt < 0 && share > 0) stoppedAt = share;
        else if (stoppedAt >= 0) afterStop = std::max(afterStop, share);
        return stoppedAt < 0;
    };
    const BackupResult r = p.run(op.callbacks());
    QCOMPARE(r.status, BackupStatus::Cancelled);
    QVERIFY2(stoppedAt > 0 && stoppedAt < 500, qPrintable(QString::number(stoppedAt)));
    // The check ended within a moment of the stop, far short of its end.
    QVERIFY2(afterStop < stoppedAt + 500, qPrintable(QStringLiteral("%1 then %2").arg(stoppedAt).arg(afterStop)));
    QVERIFY(op.asked.empty());
    QCOMPARE(bytesOf(G.gDataFile), before);
    QCOMPARE(filesIn(fx.dataDir), dataFolder);
    QCOMPARE(filesIn(fx.dir.path()), outside);
    if (!p.target.isEmpty()) QVERIFY(!QFileInfo::exists(p.target));
}

QTEST_GUILESS_MAIN(TestCheckProgress)
#include "tst_check_progress.moc"
