#pragma once
// A data folder with the current data file filled to a chosen size, a data
// file damaged by garbage bytes, an operator who answers the backup's
// questions from a script and keeps what was asked, and byte comparisons of
// database files.
#include "backup.h"
#include "fixture.h"
#include "lha_writer.h"
#include "spoiled_index.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <vector>

// Adds about `bytes` of random, incompressible content to a data file
// (customers whose address is a random blob), from customer code `first` on.
inline void fillRandom(const QString& dataFile, qint64 bytes, int first = 1)
{
    Db db = Db::open(dataFile, DbKind::Data);
    db.transaction([&] {
        db.exec(QStringLiteral(R"(
            WITH RECURSIVE "n"("i") AS (SELECT 0 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < ? - 1)
            INSERT INTO "顧客マスタ" ("code", "名称", "住所1") SELECT ? + "i", '顧客' || "i", randomblob(3800) FROM "n")"),
                {bytes / 3800 + 1, first});
    });
}

// Adds `rows` customers with ordinary text, which compresses well.
inline void fillText(const QString& dataFile, int rows, int first = 1)
{
    Db db = Db::open(dataFile, DbKind::Data);
    db.transaction([&] {
        db.exec(QStringLiteral(R"(
            WITH RECURSIVE "n"("i") AS (SELECT 0 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < ? - 1)
            INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな", "住所1", "電話番号")
            SELECT ? + "i", printf('株式会社 顧客%05d', "i"), printf('かぶしきがいしゃ こきゃく%05d', "i"),
                   printf('東京都千代田区丸の内%d丁目%d番%d号', "i" % 9 + 1, "i" % 30 + 1, "i" % 17 + 1),
                   printf('03-%04d-%04d', "i" % 9999, ("i" * 7) % 9999) FROM "n")"),
                {rows, first});
    });
}

// The customers of a data file, counted from the table itself (an index
// another tool made may need what the program lacks).
inline int customerCount(const QString& dataFile)
{
    Db db = Db::open(dataFile, DbKind::Data);
    return db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "顧客マスタ" NOT INDEXED)")).toInt();
}

// Writes 21 garbage bytes over the start of the page in the middle of a
// database file (a page of the tables or indexes): the file still opens, its
// header and schema are intact, and SQLite's integrity check fails.
inline void writeGarbageInTheMiddle(const QString& dbFile)
{
    qint64 pageSize = 0;
    {
        Db db = Db::openReadOnly(dbFile, DbKind::Data);
        pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    QFile f(dbFile);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 pages = f.size() / pageSize;
    QVERIFY(pages >= 4);
    QVERIFY(f.seek(pages / 2 * pageSize));
    QCOMPARE(f.write("\xde\xad\xbe\xefGARBAGE-GARBAGE!!", 21), qint64(21));
}

// Spoils the data file at the path it is given.
using Spoil = std::function<void(const QString& dataFile)>;
Q_DECLARE_METATYPE(Spoil)

// A spoiling by a script of statements.
inline Spoil spoilBy(const QString& script)
{
    return [script](const QString& dataFile) {
        Db db = Db::openAsIs(dataFile, DbKind::Data);
        db.execScript(script);
    };
}

// Slip header 1 renumbered 77 while its entry in the unique index
// "顧客元帳ヘッダ_伝票番号" stays 1: saving slip 77 would then add a second
// header 77.
inline void renumberHeaderBehindItsIndex(const QString& dataFile)
{
    spoilBy(QStringLiteral(R"(INSERT INTO "顧客元帳ヘッダ" ("伝票番号", "日付", "顧客コード") VALUES (1, '2026/01/05', 1), (2, '2026/01/06', 1))"))(
        dataFile);
    changeRowsBehindIndex(dataFile, DbKind::Data, QStringLiteral("顧客元帳ヘッダ_伝票番号"),
                          QStringLiteral(R"(UPDATE "顧客元帳ヘッダ" SET "伝票番号" = 77 WHERE "伝票番号" = 1)"));
}

// The code table made again without its UNIQUE ("kcode", "code"), its rows
// and counting triggers as they were.
inline void rebuildCodeTableWithoutItsUnique(const QString& dataFile)
{
    QStringList triggers;
    {
        Db db = Db::openAsIs(dataFile, DbKind::Data);
        QSqlQuery q = db.exec(QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = 'コードマスタ'"));
        while (q.next()) triggers << q.value(0).toString() + QLatin1Char(';');
    }
    QVERIFY(!triggers.isEmpty());
    spoilBy(QStringLiteral(R"(
        CREATE TABLE "コードマスタ_new" ("kcode" TEXT NOT NULL, "code" TEXT NOT NULL, "sname" TEXT);
        INSERT INTO "コードマスタ_new" SELECT "kcode", "code", "sname" FROM "コードマスタ";
        DROP TABLE "コードマスタ";
        ALTER TABLE "コードマスタ_new" RENAME TO "コードマスタ";
    )") + triggers.join(QLatin1Char('\n')))(dataFile);
}

// The spoiled data files that a restore or a copy read in must refuse, as
// rows of a data-driven test: "spoil" spoils the file, "why" is the kind of
// fault the refusal gives in brackets, "named" what it names as wrong.
inline void addSpoiledFileRows()
{
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("named");
    const QString damaged = QStringLiteral("データベースの検査で異常が見つかりました");
    QTest::newRow("garbage over a page") << Spoil(writeGarbageInTheMiddle) << damaged << QString();
    QTest::newRow("the ledger renamed") << spoilBy(QStringLiteral(R"(ALTER TABLE "顧客元帳" RENAME TO "顧客元帳_旧")"))
                                        << QStringLiteral("このプログラムに必要な表がありません") << QStringLiteral("表「顧客元帳」がありません");
    QTest::newRow("a column dropped") << spoilBy(QStringLiteral(R"(ALTER TABLE "顧客元帳ヘッダ" DROP COLUMN "金額")"))
                                      << QStringLiteral("このプログラムに必要な項目がありません")
                                      << QStringLiteral("表「顧客元帳ヘッダ」に項目「金額」がありません");
    QTest::newRow("a unique index dropped") << spoilBy(QStringLiteral(R"(DROP INDEX "顧客元帳ヘッダ_伝票番号")"))
                                            << QStringLiteral("このプログラムに必要な索引がありません")
                                            << QStringLiteral("索引「顧客元帳ヘッダ_伝票番号」がありません");
    QTest::newRow("a change-counter trigger dropped") << spoilBy(QStringLiteral(R"(DROP TRIGGER "商品マスタ_count_update")"))
                                                      << QStringLiteral("このプログラムに必要なトリガーがありません")
                                                      << QStringLiteral("トリガー「商品マスタ_count_update」がありません");
    QTest::newRow("a change-counter trigger kept with the body SELECT 1")
        << spoilBy(QStringLiteral(R"(DROP TRIGGER "商品マスタ_count_update";
                                     CREATE TRIGGER "商品マスタ_count_update" AFTER UPDATE ON "商品マスタ" BEGIN SELECT 1; END;)"))
        << QStringLiteral("トリガーの定義がこのプログラムのものと異なります") << QStringLiteral("トリガー「商品マスタ_count_update」の定義が異なります");
    QTest::newRow("the unique index of slip numbers made again without UNIQUE")
        << spoilBy(QStringLiteral(R"(DROP INDEX "顧客元帳ヘッダ_伝票番号";
                                     CREATE INDEX "顧客元帳ヘッダ_伝票番号" ON "顧客元帳ヘッダ" ("伝票番号");)"))
        << QStringLiteral("索引の定義がこのプログラムのものと異なります")
        << QStringLiteral("索引「顧客元帳ヘッダ_伝票番号」の定義が異なります（一意の索引ではありません）");
    QTest::newRow("the code table rebuilt without its UNIQUE")
        << Spoil(rebuildCodeTableWithoutItsUnique) << QStringLiteral("このプログラムに必要な一意の制約がありません")
        << QStringLiteral("表「コードマスタ」に一意の制約（kcode、code）がありません");
    QTest::newRow("slip header 1 renumbered 77 behind its unique index")
        << Spoil(renumberHeaderBehindItsIndex) << QStringLiteral("索引が表の行と一致しません")
        << QStringLiteral("索引「顧客元帳ヘッダ_伝票番号」が表「顧客元帳ヘッダ」の行と一致しません");
}

// The folder at path, made when it is not there yet.
inline QString madeFolder(const QString& path)
{
    QDir().mkpath(path);
    return path;
}

inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Where two files of equal length differ, as "offset: a/b" lines (at most a few).
inline QString differences(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return QStringLiteral("sizes %1 and %2").arg(a.size()).arg(b.size());
    QStringList d;
    for (qsizetype i = 0; i < a.size() && d.size() < 8; ++i)
        if (a[i] != b[i]) d << QStringLiteral("%1: %2/%3").arg(i).arg(quint8(a[i])).arg(quint8(b[i]));
    return d.join(QStringLiteral(", "));
}

// The files of a folder, sorted, hidden ones included.
inline QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Every file of a folder with its bytes (hidden ones and folders included:
// a folder counts with empty content).
inline QMap<QString, QByteArray> contentsOf(const QString& folder)
{
    QMap<QString, QByteArray> m;
    for (const QString& f : filesIn(folder)) m.insert(f, bytesOf(QDir(folder).filePath(f)));
    return m;
}

// Answers every question through `answer` (OK unless it says otherwise) and
// keeps the questions in the order they came.
struct ScriptedOperator {
    std::vector<BackupAsk> asked;
    std::function<bool(BackupAsk&)> answer = [](BackupAsk&) { return true; };
    std::function<bool(const BackupProgress&)> progress;
    std::function<void(const QString&)> checkpoint;

    BackupCallbacks callbacks()
    {
        BackupCallbacks cb;
        cb.ask = [this](BackupAsk& q) {
            const bool ok = answer(q);
            asked.push_back(q);
            return ok;
        };
        cb.progress = [this](const BackupProgress& p) { return progress ? progress(p) : true; };
        cb.checkpoint = checkpoint;
        return cb;
    }
    QList<BackupQuestion> kinds() const
    {
        QList<BackupQuestion> k;
        for (const BackupAsk& q : asked) k << q.kind;
        return k;
    }
};

// Whether two database files hold the same pages. SQLite's online backup
// writes the pages of its copy as they are but for three counters in the
// file's header: the change counter (bytes 24-27), the schema cookie (40-43)
// and the version-valid-for number (92-95). Everything else must be equal
// bit for bit.
inline QString databaseDifferences(QByteArray a, QByteArray b)
{
    if (a.size() == b.size() && a.size() >= 100) {
        for (int at : {24, 40, 92}) {
            a.replace(at, 4, QByteArray(4, '\0'));
            b.replace(at, 4, QByteArray(4, '\0'));
        }
    }
    return differences(a, b);
}

// Makes folder hold a backup of one part whose archive holds file under the
// data file's name "OzkData1.mdb".
inline void putOneFileBackup(const QString& file, const QString& folder)
{
    LhaWriter w(QDir(folder).filePath(QStringLiteral("ozkdata.lzh")));
    w.addFile(file, QStringLiteral("OzkData1.mdb"), QDateTime::currentDateTime());
    w.finish();
    QFile control(QDir(folder).filePath(QStringLiteral("ktctl")));
    QVERIFY(control.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(control.write("OZKFddNum = 1") == 13);
}
