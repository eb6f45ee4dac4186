// The data folder: made whole on the first start, never replaced after, and
// chosen by the development marker.
#include "fixture.h"
#include "line_work.h"
#include "message_seam.h"
#include "spoiled_page.h"
#include "write_guard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Qt Test runs each private slot as a test, and a slot with a _data twin is run once for each row
// the twin adds, with its columns read by QFETCH.
class TestDataFolder : public QObject {
    Q_OBJECT

private slots:
    void firstStartMakesAReadyFolder();
    void existingFolderIsNeverReplaced();
    void missingWorkFileIsMadeAgain();
    void folderWithOnlyPostalDatabaseIsSetUp();
    void failedFirstStartLeavesNoHalfFolder();
    void halfSetUpFolderIsCompleted_data();
    void halfSetUpFolderIsCompleted();
    void failedCompletionLeavesFolderAsItWas();
    void damagedWorkFileIsMadeAgain_data();
    void damagedWorkFileIsMadeAgain();
    void newerWorkFileIsMadeAgain_data();
    void newerWorkFileIsMadeAgain();
    void workFileCheckedAtEveryStart_data();
    void workFileCheckedAtEveryStart();
    void damageMetDuringARunNamesTheWorkFile();
    void markerFileSwitchesToDevelopmentFolders();
    void newDataFileFromTemplate();
};

// Starting from an empty folder, resolveFolders puts the program folder, with a trailing slash,
// above data/. prepareDataFolder must then leave exactly four database files there and no other
// folder.
void TestDataFolder::firstStartMakesAReadyFolder()
{
    // QTemporaryDir deletes its folder when it goes out of scope, so every test starts from
    // nothing on disk.
    QTemporaryDir dir;
    const ProgramFolders f = resolveFolders(dir.path());
    QCOMPARE(f.dataDir, dir.path() + QStringLiteral("/data/"));
    QCOMPARE(f.appDir, dir.path() + QStringLiteral("/"));
    QCOMPARE(f.yubinFile, dir.path() + QStringLiteral("/data/yubin.mdb"));
    prepareDataFolder(f.dataDir);

    QStringList files = QDir(f.dataDir).entryList(QDir::Files, QDir::Name);
    // entryList sorts by name, so the expected list is written in that order.
    QCOMPARE(files, (QStringList{"OzkData1.mdb", "OzkMain.mdb", "OzkOrgData.mdb", "OzkWork.mdb"}));
    // Only the data folder may appear under the program folder; no build or leftover folder stays
    // beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"data"});

    Db main = Db::open(f.dataDir + "OzkMain.mdb", DbKind::Main);
    QSqlQuery q = main.exec(R"(SELECT "fno", "Title", "MDBName" FROM "DbName" ORDER BY "fno")");
    // slotRows counts every slot row in DbName, and used counts only the rows whose MDBName is
    // filled. All kDataSlots slots must exist, but only one may name a file.
    int slotRows = 0, used = 0;
    while (q.next()) {
        ++slotRows;
        if (!q.value(2).toString().isEmpty()) {
            ++used;
            QCOMPARE(q.value(1).toString(), QStringLiteral("New Data"));
            QCOMPARE(q.value(2).toString(), QStringLiteral("OzkData1.mdb"));
        }
    }
    QCOMPARE(slotRows, int(kDataSlots));
    QCOMPARE(used, 1);
    // The current-file table must hold one row, the registered file; the final next() returning
    // false proves there is no second row.
    QSqlQuery cur = main.exec(R"(SELECT "CurrentDbName", "currentDbTitle" FROM "CurrentMDB")");
    QVERIFY(cur.next());
    QCOMPARE(cur.value(0).toString(), QStringLiteral("OzkData1.mdb"));
    QCOMPARE(cur.value(1).toString(), QStringLiteral("New Data"));
    QVERIFY(!cur.next());

    // The data file can be used at once: prefectures, code slots, price
    // table and a company record with tax rates.
    Db data = Db::open(f.dataDir + "OzkData1.mdb", DbKind::Data);
    QCOMPARE(data.scalar(R"(SELECT count(*) FROM "都道府県")").toInt(), 47);
    QCOMPARE(data.scalar(R"(SELECT "都道府県" FROM "都道府県" WHERE "都道府県コード" = 13)").toString(), QStringLiteral("東京都"));
    // Nine kinds of codes with thirty codes each make 9 * 30 = 270 rows.
    QCOMPARE(data.scalar(R"(SELECT count(*) FROM "コードマスタ")").toInt(), 9 * 30);
    QCOMPARE(data.scalar(R"(SELECT count(DISTINCT "kcode") FROM "コードマスタ")").toInt(), 9);
    // Codes are text padded to two digits, so min and max joined with a dash give "01-30" for the
    // 単位 kind.
    QCOMPARE(data.scalar(R"(SELECT min("code") || '-' || max("code") FROM "コードマスタ" WHERE "kcode" = '単位')").toString(),
             QStringLiteral("01-30"));
    QVERIFY(data.scalar(R"(SELECT count(*) FROM "伝票価格表" WHERE "数量" = 10000)").toInt() > 0);
    QCOMPARE(data.scalar(R"(SELECT count(*) FROM "自社情報")").toInt(), 1);
}

// A folder already set up is left alone. Removing only the template does not start a new set-up:
// the data file keeps its bytes, with the inserted customer, and no template is made again.
void TestDataFolder::existingFolderIsNeverReplaced()
{
    DataFolderFixture fx;
    fx.data().exec(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (1, '既存'))");
    QFile::remove(G.gOrgDataFile);
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    prepareDataFolder(fx.dataDir);
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    QVERIFY(!QFile::exists(G.gOrgDataFile));
}

// Only the missing work file is made again, and it is made empty.
void TestDataFolder::missingWorkFileIsMadeAgain()
{
    DataFolderFixture fx;
    QVERIFY(QFile::remove(G.gWorkFile));
    prepareDataFolder(fx.dataDir);
    QCOMPARE(fx.work().scalar(R"(SELECT count(*) FROM "w商品マスタ")").toInt(), 0);
}

// A folder that holds nothing but the postal database still counts as not set up. The other four
// files are made, and yubin.mdb keeps its bytes.
void TestDataFolder::folderWithOnlyPostalDatabaseIsSetUp()
{
    QTemporaryDir dir;
    const QString data = dir.path() + "/data/";
    QVERIFY(QDir().mkpath(data));
    Db::create(data + "yubin.mdb", DbKind::Postal);
    const QByteArray postal = DataFolderFixture::bytes(data + "yubin.mdb");
    prepareDataFolder(data);
    QCOMPARE(QDir(data).entryList(QDir::Files, QDir::Name),
             (QStringList{"OzkData1.mdb", "OzkMain.mdb", "OzkOrgData.mdb", "OzkWork.mdb", "yubin.mdb"}));
    QCOMPARE(DataFolderFixture::bytes(data + "yubin.mdb"), postal);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"data"});
}

// prog is a plain file, so prog/data/ cannot be made. The call throws DbError, and the temporary
// folder still holds only that file.
void TestDataFolder::failedFirstStartLeavesNoHalfFolder()
{
    QTemporaryDir dir;
    // A file where the data folder's parent should be: nothing can be made.
    QFile block(dir.filePath("prog"));
    QVERIFY(block.open(QIODevice::WriteOnly));
    block.close();
    QVERIFY_THROWS_EXCEPTION(DbError, prepareDataFolder(dir.filePath("prog/data/")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"prog"});
}

// The marker file in the program folder sends the data folder and the postal file to the paths
// fixed at build time.
void TestDataFolder::markerFileSwitchesToDevelopmentFolders()
{
    QTemporaryDir dir;
    QFile marker(dir.filePath("vbqdevelop.txt"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    const ProgramFolders f = resolveFolders(dir.path());
    // cleanPath lets the two paths match whether or not they end in a slash; the next line still
    // requires the resolved one to end in a slash.
    QCOMPARE(QDir::cleanPath(f.dataDir), QDir::cleanPath(QStringLiteral(OZK_DEV_DATA_DIR)));
    QVERIFY(f.dataDir.endsWith(QLatin1Char('/')));
    QCOMPARE(f.yubinFile, QStringLiteral(OZK_DEV_YUBIN_FILE));
    QVERIFY(!f.dataDir.startsWith(dir.path()));
}

// dataFileNameForSlot turns slot 3 into OzkData3.mdb, and a file copied from the template is
// usable at once.
void TestDataFolder::newDataFileFromTemplate()
{
    DataFolderFixture fx;
    const QString target = fx.dataDir + dataFileNameForSlot(3);
    QCOMPARE(dataFileNameForSlot(3), QStringLiteral("OzkData3.mdb"));
    createDataFileFromTemplate(G.gOrgDataFile, target);
    QCOMPARE(Db::open(target, DbKind::Data).scalar(R"(SELECT count(*) FROM "都道府県")").toInt(), 47);
    // Never over an existing file; never from something that is not a template.
    const QByteArray before = DataFolderFixture::bytes(target);
    // A second copy onto the same target throws and leaves its bytes as they were.
    QVERIFY_THROWS_EXCEPTION(DbError, createDataFileFromTemplate(G.gOrgDataFile, target));
    QCOMPARE(DataFolderFixture::bytes(target), before);
    // The work file is not accepted as a template: the call throws and no OzkData4.mdb is left.
    QVERIFY_THROWS_EXCEPTION(DbError, createDataFileFromTemplate(G.gWorkFile, fx.dataDir + "OzkData4.mdb"));
    QVERIFY(!QFile::exists(fx.dataDir + "OzkData4.mdb"));
    // No file matching *.part-* stays after the failed copies.
    QCOMPARE(QDir(fx.dataDir).entryList({"*.part-*"}, QDir::Files).size(), 0);
}

// left lists the files placed in the data folder before the start, some under a subfolder.
// registered lists the data files DbName must then name, in slot order.
void TestDataFolder::halfSetUpFolderIsCompleted_data()
{
    // What an interrupted first start, or a lost main file, leaves behind.
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("registered");
    const QStringList first{"OzkData1.mdb"};
    QTest::newRow("work file only") << QStringList{"OzkWork.mdb"} << first;
    QTest::newRow("template only") << QStringList{"OzkOrgData.mdb"} << first;
    QTest::newRow("work and template") << QStringList{"OzkWork.mdb", "OzkOrgData.mdb"} << first;
    QTest::newRow("all but the main file") << QStringList{"OzkWork.mdb", "OzkOrgData.mdb", "OzkData1.mdb"} << first;
    QTest::newRow("data file only") << QStringList{"OzkData1.mdb"} << first;
    // Both data files are registered, OzkData1 first, so it becomes the current file.
    QTest::newRow("two data files") << QStringList{"OzkWork.mdb", "OzkData1.mdb", "OzkData3.mdb"}
                                    << QStringList{"OzkData1.mdb", "OzkData3.mdb"};
    QTest::newRow("build folder left") << QStringList{".setup-left/OzkWork.mdb", "OzkWork.mdb"} << first;
    // An unfinished copy is removed and not registered. OzkData1 is not in left, so it is made new
    // and its company name stays empty.
    QTest::newRow("unfinished copy left") << QStringList{"OzkData2.mdb.part-1234"} << first;
}

// A complete folder is built under whole/, and the files a row names are copied from it into data/
// before the start.
void TestDataFolder::halfSetUpFolderIsCompleted()
{
    QFETCH(QStringList, left);
    QFETCH(QStringList, registered);
    QTemporaryDir dir;
    const QString whole = dir.filePath("whole/");
    prepareDataFolder(whole);
    createDataFileFromTemplate(whole + "OzkOrgData.mdb", whole + "OzkData3.mdb");
    // Each data file gets its own company name, so a kept file can be told from one made new.
    for (const QString& f : QStringList{"OzkData1.mdb", "OzkData3.mdb"})
        Db(Db::open(whole + f, DbKind::Data)).exec(R"(UPDATE "自社情報" SET "顧客名" = ?)", {QString("残した ") + f});
    const QString data = dir.filePath("data/");
    QHash<QString, QByteArray> kept;
    for (const QString& f : left) {
        // section('/', -1) takes the last part of the path, so ".setup-left/OzkWork.mdb" gives
        // "OzkWork.mdb".
        const QString name = f.section('/', -1);
        QVERIFY(QDir().mkpath(QFileInfo(data + f).path()));
        // whole has no OzkData2, so a part file named for it is filled with OzkData1's bytes.
        QVERIFY(QFile::copy(whole + (name.startsWith("OzkData2") ? QString("OzkData1.mdb") : name), data + f));
        // Only top-level files that are not part files are expected to survive; kept maps each one
        // to its bytes.
        if (!f.contains('/') && !f.contains(".part-")) kept.insert(f, DataFolderFixture::bytes(data + f));
    }

    prepareDataFolder(data);

    // The expected listing is the three fixed files plus the registered data files, sorted to
    // match QDir::Name. QDir::Hidden makes dot-named leftovers show up too.
    QStringList expected = QStringList{"OzkMain.mdb", "OzkOrgData.mdb", "OzkWork.mdb"} + registered;
    expected.sort();
    QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    QCOMPARE(QDir(data).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // What was there is kept as it was, and every data file is registered.
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) QCOMPARE(DataFolderFixture::bytes(data + it.key()), it.value());
    Db main = Db::open(data + "OzkMain.mdb", DbKind::Main);
    QSqlQuery q = main.exec(R"(SELECT "MDBName" FROM "DbName" WHERE "MDBName" <> '' ORDER BY "fno")");
    QStringList listed;
    while (q.next()) listed << q.value(0).toString();
    QCOMPARE(listed, registered);
    QCOMPARE(main.scalar(R"(SELECT "CurrentDbName" FROM "CurrentMDB")").toString(), registered.first());
    for (const QString& f : registered) {
        const QString company = Db::open(data + f, DbKind::Data).scalar(R"(SELECT "顧客名" FROM "自社情報")").toString();
        // A data file that was left keeps its company name; one the start made has none.
        QCOMPARE(company, left.contains(f) ? QString("残した ") + f : QString());
    }
    // Opening each remaining file as its own kind must not throw.
    Db::open(data + "OzkWork.mdb", DbKind::Work);
    Db::open(data + "OzkOrgData.mdb", DbKind::Data);
}

// A folder named OzkOrgData.mdb stands where the template belongs, so completion fails. Afterwards
// the folder holds exactly its two entries, and the work file keeps its bytes.
void TestDataFolder::failedCompletionLeavesFolderAsItWas()
{
    QTemporaryDir dir;
    const QString data = dir.filePath("data/");
    QVERIFY(QDir().mkpath(data + "OzkOrgData.mdb"));  // a folder where the template belongs
    Db::create(data + "OzkWork.mdb", DbKind::Work);
    const QByteArray work = DataFolderFixture::bytes(data + "OzkWork.mdb");
    QVERIFY_THROWS_EXCEPTION(DbError, prepareDataFolder(data));
    QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"OzkOrgData.mdb", "OzkWork.mdb"}));
    QCOMPARE(DataFolderFixture::bytes(data + "OzkWork.mdb"), work);
}

void TestDataFolder::damagedWorkFileIsMadeAgain_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not a database") << QByteArray(3000, 'x');
    // The 16-byte SQLite header is followed by pages of 0xff, so the file looks like a database
    // but cannot be read.
    QTest::newRow("damaged pages") << QByteArray("SQLite format 3\0", 16) + QByteArray(3000, '\xff');
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("another kind of file") << QByteArray("data file");
}

void TestDataFolder::damagedWorkFileIsMadeAgain()
{
    QFETCH(QByteArray, content);
    DataFolderFixture fx;
    fx.work().exec(R"(INSERT INTO "w商品マスタ" ("code") VALUES (1))");
    const QByteArray dataBefore = DataFolderFixture::bytes(G.gDataFile);
    QVERIFY(QFile::remove(G.gWorkFile));
    if (content == "data file") {
        QVERIFY(QFile::copy(G.gDataFile, G.gWorkFile));
    } else {
        QFile f(G.gWorkFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // A journal of the damaged file must not be played into the new one.
    QFile journal(G.gWorkFile + "-journal");
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.write(QByteArray(512, 'j'));
    journal.close();

    prepareDataFolder(fx.dataDir);

    QCOMPARE(fx.work().scalar(R"(SELECT count(*) FROM "w商品マスタ")").toInt(), 0);
    QVERIFY(!QFile::exists(G.gWorkFile + "-journal"));
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), dataBefore);
    // No hidden folder used while the file was made again may remain.
    QCOMPARE(QDir(fx.dataDir).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// Without its main file, the folder is also being completed when the newer work file is met.
void TestDataFolder::newerWorkFileIsMadeAgain_data()
{
    QTest::addColumn<bool>("setUp");
    QTest::newRow("set-up folder") << true;
    QTest::newRow("folder without its main file") << false;
}

// A work file that a newer version of the program left (the operator went
// back to this one) holds scratch rows only: the start makes it again, as
// it makes a damaged one, and leaves the data file as it is.
void TestDataFolder::newerWorkFileIsMadeAgain()
{
    QFETCH(bool, setUp);
    DataFolderFixture fx;
    {
        Db work = fx.work();
        work.exec(R"(INSERT INTO "w商品マスタ" ("code") VALUES (1))");
        // The work handle closes when the block ends, before fx.work() opens the file again and
        // throws on the raised user_version.
        work.exec("PRAGMA user_version = 9999");
    }
    QVERIFY_THROWS_EXCEPTION(DbError, fx.work());
    if (!setUp) QVERIFY(QFile::remove(G.gMainFile));
    const QByteArray data = DataFolderFixture::bytes(G.gDataFile);

    prepareDataFolder(fx.dataDir);

    Db work = fx.work();
    QCOMPARE(work.scalar(R"(SELECT count(*) FROM "w商品マスタ")").toInt(), 0);
    // The file made again carries the program's own user_version, lower than 9999.
    QVERIFY(work.scalar("PRAGMA user_version").toInt() < 9999);
    QVERIFY(QFile::exists(G.gMainFile));
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), data);
    QCOMPARE(QDir(fx.dataDir).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// The four rows cross how the last run ended with whether a work page is spoiled.
void TestDataFolder::workFileCheckedAtEveryStart_data()
{
    QTest::addColumn<bool>("ended");
    QTest::addColumn<bool>("spoiled");
    QTest::newRow("ended, page spoiled after") << true << true;
    QTest::newRow("ended, sound") << true << false;
    QTest::newRow("did not end, page spoiled") << false << true;
    QTest::newRow("did not end, sound") << false << false;
}

// What a start finds of the work file: after a run that ended, a new one,
// which the start reads through (a page spoiled meanwhile makes it new
// again; a sound one is left as it is); after a run that did not end (its
// mark left in the folder), one the run may have left half written, which
// is made again. The data file is never touched.
void TestDataFolder::workFileCheckedAtEveryStart()
{
    QFETCH(bool, ended);
    QFETCH(bool, spoiled);
    DataFolderFixture fx;
    // fill inserts 2000 rows, each with a 200-digit zero-padded name (7 gives 199 zeros then 7),
    // so the work file spans many pages.
    const auto fill = [&] {
        fx.work().exec(R"(INSERT INTO "w商品マスタ" ("code", "名称")
                          WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
                          SELECT i, printf('%0200d', i) FROM n)");
    };
    const QString mark = fx.dataDir + QString::fromUtf16(kWorkInUseName);
    {
        // WorkFileInUse puts the mark in the folder while it lives. When the run did not end, a
        // copy of the mark is saved before the scope removes it.
        WorkFileInUse run(fx.dataDir);
        QVERIFY(QFile::exists(mark));
        fill();
        if (!ended) QVERIFY(QFile::copy(mark, mark + ".left"));
    }
    if (ended) {
        // The run's scratch rows went with its end.
        QCOMPARE(fx.work().scalar(R"(SELECT count(*) FROM "w商品マスタ")").toInt(), 0);
        fill();
    } else {
        // Renaming the saved copy back leaves the mark behind, as a run that did not end would.
        QVERIFY(QFile::rename(mark + ".left", mark));
    }
    QCOMPARE(QFile::exists(mark), !ended);
    if (spoiled) QVERIFY(spoilTablePage(G.gWorkFile, DbKind::Work, "w売伝明細"));
    const QByteArray before = DataFolderFixture::bytes(G.gWorkFile);
    const QByteArray data = DataFolderFixture::bytes(G.gDataFile);

    prepareDataFolder(fx.dataDir);

    // Only a work file from a run that ended, with no spoiled page, keeps its bytes. Every other
    // case must give an empty, whole work file.
    if (ended && !spoiled) {
        QCOMPARE(DataFolderFixture::bytes(G.gWorkFile), before);
    } else {
        QCOMPARE(fx.work().scalar(R"(SELECT count(*) FROM "w商品マスタ")").toInt(), 0);
        QCOMPARE(fx.work().scalar("PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(fx.work().scalar(R"(SELECT count(*) FROM "w売伝明細")").toInt(), 0);
    }
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), data);
    QCOMPARE(QDir(fx.dataDir).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A page of the work file spoiled while the program runs: the slip screen's
// write and read of its lines fail, and the operator is told that the work
// file is damaged and made again at the next start (never to restore the
// data file). The run's end makes it again; the data file is not touched.
void TestDataFolder::damageMetDuringARunNamesTheWorkFile()
{
    DataFolderFixture fx;
    const Book book = bookOf(G);
    const LineWorkTables slipLines{"w売伝明細", "w売伝商品", "w売伝単位参照", 100};
    const QByteArray data = DataFolderFixture::bytes(G.gDataFile);
    {
        WorkFileInUse run(fx.dataDir);
        // RunWrite returns true on success; the first clear runs before any page is spoiled.
        QVERIFY(RunWrite("売上伝票の明細", [&] { slipLines.clear(book); }));
        QVERIFY(spoilTablePage(G.gWorkFile, DbKind::Work, "w売伝明細"));
        ScriptedMessages msgs;
        QVERIFY(!RunWrite("売上伝票の明細", [&] { slipLines.clear(book); }));
        QVERIFY(!RunRead("売上伝票の明細", [&] { slipLines.read<EntryLine>(book); }));
        // The failed write and the failed read each show one message, in that order.
        QCOMPARE(msgs.shown.size(), size_t(2));
        QCOMPARE(msgs.shown[0].title, QString("書込みエラー"));
        QCOMPARE(msgs.shown[1].title, QString("読込みエラー"));
        // The message names the work file with native separators.
        const QString named = "ワークファイル「" + QDir::toNativeSeparators(G.gWorkFile) + "」が壊れています。";
        for (const MsgRequest& m : msgs.shown) {
            QVERIFY2(m.text.contains(named), qPrintable(m.text));
            QVERIFY2(m.text.contains("もう一度起動してください"), qPrintable(m.text));
            // The message must not tell the operator to restore anything.
            QVERIFY2(!m.text.contains("復元"), qPrintable(m.text));
        }
    }
    // The end of the run removes the mark and makes the work file again, so clearing and reading
    // the lines work once more.
    QVERIFY(!QFile::exists(fx.dataDir + QString::fromUtf16(kWorkInUseName)));
    QCOMPARE(fx.work().scalar("PRAGMA integrity_check").toString(), QString("ok"));
    slipLines.clear(book);
    QCOMPARE(slipLines.read<EntryLine>(book).size(), size_t(100));
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), data);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_data_folder.moc"
