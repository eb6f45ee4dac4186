// What copy-in (ReadDataFileFromHdd) and restore (RestoreKT) tell when they
// refuse a file: each case through both, with real files. The message names
// the file the operator knows (the path chosen, or the file's name in the
// backup) and the real reason, never the run's own copy in its hidden work
// folder; the current file is untouched, so no message advises a restore.
#include "backup_fixture.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>

namespace {

void putFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray randomBytes(qsizetype n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (char& c : b) c = static_cast<char>(QRandomGenerator::global()->generate());
    return b;
}

// Makes the file at path as the row says, from a whole data file of the
// book, or the main file for "main".
void makeRefused(const QString& make, const QString& path)
{
    const QByteArray data = bytesOf(G.gDataFile);
    if (make == QLatin1String("cut in its first page")) putFile(path, data.left(1000));
    else if (make == QLatin1String("cut in half")) putFile(path, data.left(data.size() / 2));
    else if (make == QLatin1String("garbage")) putFile(path, randomBytes(64 * 1024));
    else if (make == QLatin1String("garbage after the header")) putFile(path, data.left(100) + randomBytes(data.size() - 100));
    else if (make == QLatin1String("main")) putFile(path, bytesOf(G.gMainFile));
    else if (make == QLatin1String("newer")) {
        putFile(path, data);
        Db db = Db::open(path, DbKind::Data);
        db.exec(QStringLiteral("PRAGMA user_version = 99"));
    } else {
        QFAIL("unknown case");
    }
}

}  // namespace

class TestReadInRefusals : public QObject {
    Q_OBJECT

private slots:
    void refusalNamesTheFileAndTheReason_data();
    void refusalNamesTheFileAndTheReason();
};

void TestReadInRefusals::refusalNamesTheFileAndTheReason_data()
{
    QTest::addColumn<QString>("make");     // the file read in
    QTest::addColumn<bool>("restore");     // through a restore of a backup holding it, else a copy-in of it
    QTest::addColumn<QString>("reason");   // what the message says of it after its name
    const struct {
        const char* make;
        const char16_t* copyIn;
        const char16_t* restore;
    } cases[] = {
        {"cut in its first page", u"は壊れているため読み込めません", u"は壊れています"},
        {"cut in half", u"は壊れているため読み込めません", u"は壊れています"},
        {"garbage", u"は販売管理OZKのデータファイルではないため読み込めません（データベースの形式ではありません",
         u"は販売管理OZKのデータファイルではありません（データベースの形式ではありません"},
        {"garbage after the header", u"は壊れているため読み込めません", u"は壊れています"},
        {"newer", u"は新しい版の販売管理OZKで作られたデータファイルのため、この版では読み込めません",
         u"は新しい版の販売管理OZKで作られたデータファイルのため、この版では読み込めません"},
        {"main", u"は販売管理OZKのデータファイルではないため読み込めません", u"は販売管理OZKのデータファイルではありません"},
    };
    for (const auto& c : cases) {
        QTest::addRow("%s, copied in", c.make) << QString::fromLatin1(c.make) << false << QString::fromUtf16(c.copyIn);
        QTest::addRow("%s, restored", c.make) << QString::fromLatin1(c.make) << true << QString::fromUtf16(c.restore);
    }
}

void TestReadInRefusals::refusalNamesTheFileAndTheReason()
{
    QFETCH(QString, make);
    QFETCH(bool, restore);
    QFETCH(QString, reason);
    DataFolderFixture fx;
    fillText(G.gDataFile, 2000);
    const QString disk = fx.dir.filePath(QStringLiteral("外部ディスク"));
    QVERIFY(QDir().mkpath(disk));
    const QString chosen = disk + QStringLiteral("/持ち込み.mdb");
    makeRefused(make, chosen);
    if (restore) putOneFileBackup(chosen, disk);
    fillText(G.gDataFile, 10, 500000);
    const QByteArray before = bytesOf(G.gDataFile);
    const QStringList dataFolder = filesIn(fx.dataDir);

    ScriptedOperator op;
    const BackupResult r = restore ? RestoreKT(G.gDataFile, disk, false, op.callbacks())
                                   : ReadDataFileFromHdd(chosen, DbKind::Data, G.gDataFile, op.callbacks());
    QCOMPARE(r.status, BackupStatus::Failed);
    const QString named = restore ? QStringLiteral("バックアップのファイル「OzkData1.mdb」")
                                  : QStringLiteral("「%1」").arg(QDir::toNativeSeparators(chosen));
    QVERIFY2(r.message.startsWith(named + reason), qPrintable(r.message));
    QVERIFY2(!r.message.contains(QStringLiteral(".ozkwork-")) && !r.message.contains(QStringLiteral("restored.mdb")), qPrintable(r.message));
    QVERIFY2(!r.message.contains(QStringLiteral("復元")), qPrintable(r.message));
    QVERIFY2(r.message.endsWith(restore ? QStringLiteral("現在のデータファイルは変更されていません。")
                                        : QStringLiteral("「%1」は変更されていません。").arg(QDir::toNativeSeparators(G.gDataFile))),
             qPrintable(r.message));
    QVERIFY(op.asked.empty());
    QCOMPARE(bytesOf(G.gDataFile), before);
    QCOMPARE(filesIn(fx.dataDir), dataFolder);
}

QTEST_GUILESS_MAIN(TestReadInRefusals)
#include "tst_read_in_refusals.moc"
