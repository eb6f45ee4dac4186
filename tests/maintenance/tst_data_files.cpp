// The registry of data files: a new file from the template reaches the
// menu's list, titles are saved, and only a file the registry made and that
// is not in use can be removed.
#include "data_files.h"
#include "data_folder.h"
#include "fixture.h"
#include "registry.h"

#include <QFile>
#include <QTest>

class TestDataFiles : public QObject {
    Q_OBJECT
private slots:
    void newFileReachesTheMenu();
    void removal();
};

void TestDataFiles::newFileReachesTheMenu()
{
    DataFolderFixture fx;
    Db main = Db::open(G.gMainFile, DbKind::Main);
    auto registry = ReadRegistrySlots(main);
    // The template registry has slot 0 taken and slot 1 free, so a new data file is expected to
    // land in slot 1.
    QVERIFY(registry.size() > 2);
    QVERIFY(!registry[0].free());
    QVERIFY(registry[1].free());

    registry[0].title = QStringLiteral("本店");  // typed before 新規作成: saved with it
    const NewDataFile made = AddNewDataFile(main, registry, fx.dataDir, G.gOrgDataFile);
    QCOMPARE(int(made.outcome), int(NewDataFileOutcome::Created));
    QCOMPARE(made.fno, registry[1].fno);
    QVERIFY(QFile::exists(fx.dataDir + dataFileNameForSlot(made.fno)));
    checkDbFile(fx.dataDir + dataFileNameForSlot(made.fno), DbKind::Data);
    QCOMPARE(ReadRegistrySlots(main), registry);

    const DataFileListing listing = ReadDataFileListing(G.gMainFile);
    QCOMPARE(listing.files.size(), 2);
    QCOMPARE(listing.files[0].title, QStringLiteral("本店"));
    QCOMPARE(listing.files[1].title, QStringLiteral("New Data"));
    QCOMPARE(listing.files[1].fileName, dataFileNameForSlot(made.fno));
    QCOMPARE(listing.current->second, QStringLiteral("New Data"));  // only 登録 carries the title

    // SaveRegistryTitles returns the current file's title, and from then on the listing reports
    // that title as current.
    QCOMPARE(SaveRegistryTitles(main, registry, G.gCurrentDbName), QStringLiteral("本店"));
    QCOMPARE(ReadDataFileListing(G.gMainFile).current->second, QStringLiteral("本店"));

    // A file of the slot's name already there: refused, nothing registered.
    QFile stray(fx.dataDir + dataFileNameForSlot(registry[2].fno));
    QVERIFY(stray.open(QIODevice::WriteOnly));
    stray.close();
    // Because the slot's file name is already taken on disk, the add is refused; the next two
    // checks show that neither the in-memory nor the stored registry changed.
    QCOMPARE(int(AddNewDataFile(main, registry, fx.dataDir, G.gOrgDataFile).outcome), int(NewDataFileOutcome::AlreadyExists));
    QVERIFY(registry[2].free());
    QCOMPARE(ReadRegistrySlots(main), registry);
    // A template path that does not exist gives NoTemplate rather than an empty file.
    QCOMPARE(int(AddNewDataFile(main, registry, fx.dataDir, fx.dataDir + QStringLiteral("none.mdb")).outcome),
             int(NewDataFileOutcome::NoTemplate));
}

void TestDataFiles::removal()
{
    DataFolderFixture fx;
    Db main = Db::open(G.gMainFile, DbKind::Main);
    auto registry = ReadRegistrySlots(main);
    const int fno = AddNewDataFile(main, registry, fx.dataDir, G.gOrgDataFile).fno;
    const QString made = fx.dataDir + dataFileNameForSlot(fno);

    // Slot 0 holds the file in use, so removal is refused and its file stays on disk.
    QCOMPARE(int(RemoveDataFile(main, registry, 0, fx.dataDir, G.gCurrentDbName)), int(RemoveOutcome::InUse));
    QVERIFY(QFile::exists(G.gDataFile));
    // Slot 5 holds no file, so there is nothing to remove.
    QCOMPARE(int(RemoveDataFile(main, registry, 5, fx.dataDir, G.gCurrentDbName)), int(RemoveOutcome::FreeSlot));

    // The change goes to a copy: the real registry keeps its slot 1 for the successful removal
    // below.
    auto foreign = registry;
    foreign[1].fileName = QStringLiteral("../OzkMain.mdb");
    // A slot whose name leads outside the data folder by a relative path is not a file the
    // registry made.
    QCOMPARE(int(RemoveDataFile(main, foreign, 1, fx.dataDir, G.gCurrentDbName)), int(RemoveOutcome::NotRegistryFile));

    // Removal deletes the file and frees the slot both in memory and in the stored registry,
    // leaving one listed file.
    QCOMPARE(int(RemoveDataFile(main, registry, 1, fx.dataDir, G.gCurrentDbName)), int(RemoveOutcome::Removed));
    QVERIFY(!QFile::exists(made));
    QVERIFY(registry[1].free());
    QCOMPARE(ReadRegistrySlots(main), registry);
    QCOMPARE(ReadDataFileListing(G.gMainFile).files.size(), 1);

    // The freed slot is taken again.
    QCOMPARE(AddNewDataFile(main, registry, fx.dataDir, G.gOrgDataFile).fno, fno);
}

QTEST_GUILESS_MAIN(TestDataFiles)
#include "tst_data_files.moc"
