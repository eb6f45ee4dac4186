// The database layer: files are opened only as their own kind and never
// created by opening, writes happen whole or not at all, values are bound,
// readings sort with kana folded, and every file carries its whole schema.
#include "failing_calls.h"
#include "failing_disk.h"
#include "fixture.h"
#include "spoiled_page.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(DbKind)
Q_DECLARE_METATYPE(DbFault)
Q_DECLARE_METATYPE(FailingDisk::Op)

class TestDb : public QObject {
    Q_OBJECT

private slots:
    // Under the program's own VFS, before the first connection.
    void initTestCase() { FailingDisk::install(); }
    void openingMissingFileFailsWithoutCreatingIt_data();
    void openingMissingFileFailsWithoutCreatingIt();
    void foreignFilesAreRefusedUntouched_data();
    void foreignFilesAreRefusedUntouched();
    void fileOfAnotherKindIsRefused();
    void fileFromNewerProgramIsRefused();
    void failedTransactionLeavesFileAsItWas();
    void innerSavepointRollsBackAlone();
    void valuesAreBoundNotSpliced();
    void loneSurrogatesAreStoredAsReplacement_data();
    void loneSurrogatesAreStoredAsReplacement();
    void readingsSortWithKanaFolded();
    void everyTableHasItsFields_data();
    void everyTableHasItsFields();
    void attachReachesAnotherFile();
    void realFailuresAreExplainedInJapanese();
    void damageIsPlacedInTheFileThatHasIt_data();
    void damageIsPlacedInTheFileThatHasIt();
    void damagePlacedByACheckTheDiskFailsNamesNoFile();
    void headerTheDiskCannotReadIsADiskError();
    void damageMetPartwayIsNotTheEndOfTheRows_data();
    void damageMetPartwayIsNotTheEndOfTheRows();
    void diskErrorMetPartwayIsToldAsADiskError_data();
    void diskErrorMetPartwayIsToldAsADiskError();
    void aDiskErrorIsOnlyTheStatementsThatMetIt();
};

void TestDb::openingMissingFileFailsWithoutCreatingIt_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::newRow("main") << DbKind::Main;
    QTest::newRow("work") << DbKind::Work;
    QTest::newRow("data") << DbKind::Data;
    QTest::newRow("postal") << DbKind::Postal;
}

void TestDb::openingMissingFileFailsWithoutCreatingIt()
{
    QFETCH(DbKind, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("なし.mdb"));
    QVERIFY_THROWS_EXCEPTION(DbError, Db::open(path, kind));
    QVERIFY_THROWS_EXCEPTION(DbError, Db::openReadOnly(path, kind));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

void TestDb::foreignFilesAreRefusedUntouched_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text") << QByteArray("顧客一覧,1,2,3\n").repeated(50);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("other database") << QByteArray("\x00\x01\x00\x00Standard Old DB\x00", 20).repeated(40);
}

void TestDb::foreignFilesAreRefusedUntouched()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OzkData1.mdb"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    try {
        Db::open(path, DbKind::Data);
        QFAIL("a file that is not a database was opened");
    } catch (const DbError& e) {
        QVERIFY2(e.reason().contains(QStringLiteral("データベースファイルではありません")), qPrintable(e.reason()));
    }
    QCOMPARE(DataFolderFixture::bytes(path), content);
}

void TestDb::fileOfAnotherKindIsRefused()
{
    DataFolderFixture fx;
    const QByteArray before = DataFolderFixture::bytes(G.gWorkFile);
    QVERIFY_THROWS_EXCEPTION(DbError, Db::open(G.gWorkFile, DbKind::Data));
    QVERIFY_THROWS_EXCEPTION(DbError, Db::open(G.gDataFile, DbKind::Main));
    QVERIFY_THROWS_EXCEPTION(DbError, Db::open(G.gMainFile, DbKind::Postal));
    QCOMPARE(DataFolderFixture::bytes(G.gWorkFile), before);
}

void TestDb::fileFromNewerProgramIsRefused()
{
    DataFolderFixture fx;
    fx.data().exec(QStringLiteral("PRAGMA user_version = 999"));
    QVERIFY_THROWS_EXCEPTION(DbError, Db::open(G.gDataFile, DbKind::Data));
}

void TestDb::failedTransactionLeavesFileAsItWas()
{
    DataFolderFixture fx;
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    {
        Db db = fx.data();
        QVERIFY_THROWS_EXCEPTION(DbError, db.transaction([&] {
            db.exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (?, ?))"), {1, QStringLiteral("一")});
            db.exec(QStringLiteral(R"(DELETE FROM "コードマスタ")"));
            db.exec(QStringLiteral(R"(INSERT INTO "存在しない表" VALUES (1))"));
        }));
        QVERIFY(!db.inTransaction());
    }
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
}

void TestDb::innerSavepointRollsBackAlone()
{
    DataFolderFixture fx;
    Db db = fx.data();
    db.transaction([&] {
        db.exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (1, '外'))"));
        try {
            db.transaction([&] {
                db.exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (2, '内'))"));
                throw DbError(QStringLiteral("中断"));
            });
        } catch (const DbError&) {
        }
    });
    QCOMPARE(db.scalar(QStringLiteral(R"(SELECT group_concat("名称") FROM "顧客マスタ")")).toString(), QStringLiteral("外"));
}

void TestDb::valuesAreBoundNotSpliced()
{
    DataFolderFixture fx;
    Db db = fx.data();
    const QString name = QStringLiteral("O'Neil \"商店\"'); DROP TABLE \"顧客マスタ\"; --");
    db.exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (?, ?))"), {7, name});
    QCOMPARE(db.scalar(QStringLiteral(R"(SELECT "code" FROM "顧客マスタ" WHERE "名称" = ?)"), {name}).toInt(), 7);
}

void TestDb::loneSurrogatesAreStoredAsReplacement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    const QString high(QChar(0xD83D)), low(QChar(0xDE00)), fffd(QChar(0xFFFD));
    const QString pair = high + low;  // 😀
    auto t = [](const char* s) { return QString::fromUtf8(s); };
    QTest::newRow("上位のみ、次の文字") << t("A") + high + t("B商店") << t("A") + fffd + t("B商店");
    QTest::newRow("上位のみ、末尾") << t("商店") + high << t("商店") + fffd;
    QTest::newRow("下位のみ") << low + t("C") << fffd + t("C");
    QTest::newRow("上位が二つ") << high + high + low + t("D") << fffd + pair + t("D");
    QTest::newRow("対はそのまま") << t("E") + pair + t("F") << t("E") + pair + t("F");
}

// A pasted text with half of a surrogate pair: the half is stored as U+FFFD
// and the character after it stays, through every way a text is bound.
void TestDb::loneSurrogatesAreStoredAsReplacement()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    DataFolderFixture fx;
    Db db = fx.data();
    db.exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (1, ?))"), {text});
    QCOMPARE(db.scalar(QStringLiteral(R"(SELECT "名称" FROM "顧客マスタ" WHERE "code" = 1)")).toString(), stored);
    QCOMPARE(db.scalar(QStringLiteral(R"(SELECT "code" FROM "顧客マスタ" WHERE "名称" = ?)"), {text}).toInt(), 1);
    QSqlQuery q(db.connection());
    QVERIFY(q.prepare(QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (?, ?))")));
    Db::bind(q, {2, text});
    QVERIFY(q.exec());
    QCOMPARE(db.scalar(QStringLiteral(R"(SELECT "名称" FROM "顧客マスタ" WHERE "code" = 2)")).toString(), stored);
    int found = 0;
    db.forEachRow(QStringLiteral(R"(SELECT "code" FROM "顧客マスタ" WHERE "名称" = ?)"), [&](const Db::Row&) { ++found; },
                  {text});
    QCOMPARE(found, 2);
}

void TestDb::readingsSortWithKanaFolded()
{
    DataFolderFixture fx;
    Db db = fx.data();
    // Readings typed in every form: hiragana, katakana, half-width katakana.
    const QList<std::pair<int, QVariant>> rows = {
        {1, QStringLiteral("さとう")}, {2, QStringLiteral("ｱｵｷ")}, {3, QStringLiteral("カトウ")},
        {4, dbNullText()},             {5, QStringLiteral("がっこう")}, {6, QStringLiteral("ｶﾞｯｺｳ ﾆ")},
        {7, QStringLiteral("いとう")},
    };
    for (const auto& [code, reading] : rows)
        db.exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "ふりがな") VALUES (?, ?))"), {code, reading});
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "code" FROM "顧客マスタ" ORDER BY "ふりがな" COLLATE KANA, "code")"));
    QList<int> order;
    while (q.next()) order << q.value(0).toInt();
    // No reading first; then ア, イ, カ, ガ (voiced after plain), サ.
    QCOMPARE(order, (QList<int>{4, 2, 7, 3, 5, 6, 1}));

    QCOMPARE(db.scalar(QStringLiteral("SELECT KANA_FOLD(?)"), {QStringLiteral("ｶﾞｯｺｳＡ１")}).toString(), QStringLiteral("ガッコウA1"));
    QCOMPARE(db.scalar(QStringLiteral(R"(SELECT count(*) FROM "顧客マスタ" WHERE "ふりがな" = ? COLLATE KANA)"),
                       {QStringLiteral("ガッコウ")}).toInt(), 1);
}

void TestDb::everyTableHasItsFields_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fields");
    const int main = int(DbKind::Main), work = int(DbKind::Work), data = int(DbKind::Data);
    QTest::newRow("DbName") << main << "DbName" << "fno Title MDBName";
    QTest::newRow("CurrentMDB") << main << "CurrentMDB" << "CurrentDbName currentDbTitle";
    QTest::newRow("wDbName") << main << "wDbName" << "fno check Title MDBName";
    QTest::newRow("w商品マスタ") << work << "w商品マスタ" << "チェック code 名称 単位 単価 非課税";
    QTest::newRow("顧客マスタ") << data << "顧客マスタ"
        << "code 名称 ふりがな 郵便番号 住所1 住所2 電話番号 敬称 税区分 税端数 税処理 クイック読込 締日 支払日 支払月";
    QTest::newRow("商品マスタ") << data << "商品マスタ" << "code 名称 単位 単価 非課税";
    QTest::newRow("コードマスタ") << data << "コードマスタ" << "kcode code sname";
    QTest::newRow("顧客元帳") << data << "顧客元帳"
        << "伝票番号 顧客コード 担当者 日付 行番号 伝票区分 商品コード 単位 単価 数量 金額 商品名 メモ 非課税 税区分 税処理 入金額 残高";
    QTest::newRow("顧客元帳ヘッダ") << data << "顧客元帳ヘッダ"
        << "伝票番号 日付 顧客コード 名称 ふりがな 担当者 見積番号 郵便番号 住所1 住所2 税区分 税処理 税端数 電話番号 クイック読込 締日 敬称 消費税 税抜計 金額";
    QTest::newRow("見積書") << data << "見積書"
        << "伝票番号 顧客コード 担当者 伝票区分 日付 行番号 商品コード 商品名 単位 単価 数量 金額 非課税 メモ";
    QTest::newRow("見積書ヘッダ") << data << "見積書ヘッダ"
        << "伝票番号 日付 顧客コード 名称 ふりがな 担当者 郵便番号 住所1 住所2 税区分 税端数 電話番号 敬称 クイック読込 ランク 消費税 税抜計 金額 納期 売上伝票番号 支払条件 受渡場所 有効期限";
    QTest::newRow("自社情報") << data << "自社情報"
        << "顧客名 名称2 住所1 クイック読込 税実施 税率 税率2 電話番号 fax 取引銀行1 取引銀行2 取引銀行3 郵便番号 "
           "売伝名称2 請求書名称2 敬称登録 顧客登録 商品登録 請求書FAX 請求書顧客名 請求書取引銀行1 請求書取引銀行2 "
           "請求書取引銀行3 請求書住所1 請求書電話番号 請求書郵便番号 単位登録 担当登録 売伝FAX 売伝顧客名 売伝取引銀行1 "
           "売伝取引銀行2 売伝取引銀行3 売伝住所1 売伝電話番号 売伝郵便番号 入金金種 chk小数点 税計算 税区分 税処理 税端数 "
           "年号 売上伝票番号MAX 見積書番号MAX 単価数量ゼロ表示 YubinLocalEriaSw YubinLocalEria 請求書用紙 売上伝票用紙 "
           "売伝タイトル1 売伝タイトル2 売伝タイトル3 メモインデント数 商品インデント数 メモ太字 請求書タイトル "
           "請求書LeftMargin 売伝LeftMargin 請求書TopMargin 売伝TopMargin 顧客番号MAX 仕入先番号MAX 発注伺番号MAX 支払伺番号MAX";
    QTest::newRow("伝票価格表") << data << "伝票価格表" << "型番 品名 数量 単価";
    QTest::newRow("KtHint") << data << "KtHint" << "FormName CtlName FormTitle Contents";
    QTest::newRow("都道府県") << data << "都道府県" << "都道府県コード 都道府県";
}

void TestDb::everyTableHasItsFields()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QString, fields);
    DataFolderFixture fx;
    const QString path = kind == int(DbKind::Main) ? G.gMainFile
                         : kind == int(DbKind::Work) ? G.gWorkFile
                                                     : G.gDataFile;
    // The template and every data file made from it carry the same tables.
    for (const QString& p : {path, kind == int(DbKind::Data) ? G.gOrgDataFile : path}) {
        Db db = Db::open(p, DbKind(kind));
        QSqlQuery q = db.exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
        QStringList got;
        while (q.next()) got << q.value(0).toString();
        QCOMPARE(got, fields.split(QLatin1Char(' ')));
    }
}

void TestDb::attachReachesAnotherFile()
{
    DataFolderFixture fx;
    Db work = fx.work();
    work.attach(G.gDataFile, QStringLiteral("d"), DbKind::Data);
    QCOMPARE(work.scalar(QStringLiteral(R"(SELECT count(*) FROM d."都道府県")")).toInt(), 47);
    work.detach(QStringLiteral("d"));
    QVERIFY_THROWS_EXCEPTION(DbError, work.attach(G.gMainFile, QStringLiteral("m"), DbKind::Data));
}

// Each failure the operator meets is provoked for real and comes back with
// Japanese words for what happened and the database's own words as detail.
void TestDb::realFailuresAreExplainedInJapanese()
{
    DataFolderFixture fx;
    auto caught = [](auto&& f) -> DbError {
        try {
            f();
        } catch (const DbError& e) {
            return e;
        }
        return DbError(DbFault::Other, QStringLiteral("no failure"));
    };

    Db a = fx.data();
    a.exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (1, 'A'))"));
    const DbError dup = caught([&] {
        a.exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (1, 'B'))"));
    });
    QCOMPARE(dup.fault(), DbFault::Duplicate);
    QVERIFY(dup.explained().startsWith(QStringLiteral("同じコードのデータが既に登録されています")));
    // SQLite's words for what the sentences tell are not shown after them.
    const QRegularExpression english(QStringLiteral("[A-Za-z]{3,}"));
    QVERIFY2(!dup.explained().contains(english), qPrintable(dup.explained()));

    const DbError locked = caught([&] {
        a.transaction([&] {
            Db b = fx.data();
            b.exec(QStringLiteral(R"(DELETE FROM "顧客マスタ")"));
        });
    });
    QCOMPARE(locked.fault(), DbFault::Locked);
    QVERIFY(locked.explained().contains(QStringLiteral("他のプログラムが使用中")));
    QVERIFY2(!locked.explained().contains(english), qPrintable(locked.explained()));

    Db ro = Db::openReadOnly(G.gDataFile, DbKind::Data);
    const DbError readOnly = caught([&] { ro.exec(QStringLiteral(R"(DELETE FROM "顧客マスタ")")); });
    QCOMPARE(readOnly.fault(), DbFault::ReadOnly);
    QVERIFY(readOnly.explained().contains(QStringLiteral("読み取り専用")));
    QVERIFY2(!readOnly.explained().contains(english), qPrintable(readOnly.explained()));

    const DbError otherTool = caught([&] { a.exec(QStringLiteral(R"(SELECT "名称" FROM "顧客マスタ" ORDER BY "名称" COLLATE uint)")); });
    QCOMPARE(otherTool.fault(), DbFault::OtherTool);
    QVERIFY2(otherTool.explained().contains(QStringLiteral("「uint」")), qPrintable(otherTool.explained()));
    QVERIFY2(!otherTool.explained().contains(QStringLiteral("no such collation")), qPrintable(otherTool.explained()));

    const QString damaged = fx.dir.filePath(QStringLiteral("damaged.mdb"));
    {
        QFile f(damaged);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\x5a'));
    }
    const DbError corrupt = caught([&] { Db::open(damaged, DbKind::Data); });
    QCOMPARE(corrupt.fault(), DbFault::Corrupt);
    QVERIFY(corrupt.explained().contains(QStringLiteral("壊れています")));

    const DbError missing = caught([&] { Db::open(fx.dir.filePath(QStringLiteral("none.mdb")), DbKind::Data); });
    QCOMPARE(missing.fault(), DbFault::Missing);
}

void TestDb::damageIsPlacedInTheFileThatHasIt_data()
{
    // How the connection is opened (the work file alone, the work file with
    // the data file attached as "d", the data file with the work file as
    // "w", the data file alone), which file has a spoiled page (a table's
    // root page, the first page, or the schema's page after the file's
    // header), the statement that meets it, and
    // whether the work file is named as the damaged one.
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("spoiled");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("workNamed");
    const QString lines = QStringLiteral(R"(DELETE FROM "w売伝明細")");
    QTest::newRow("work alone") << "work" << "work w売伝明細" << lines << true;
    QTest::newRow("work with data") << "work+data" << "work w売伝明細"
                                    << R"(UPDATE "w売伝明細" SET "商品名" = (SELECT max("名称") FROM d."商品マスタ"))" << true;
    QTest::newRow("data with work") << "data+work" << "work w売上一覧" << R"(SELECT count(*) FROM w."w売上一覧")" << true;
    QTest::newRow("work, its first page") << "work" << "work 1" << lines << true;
    QTest::newRow("attaching the work file") << "data+work" << "work 1" << "SELECT 1" << true;
    QTest::newRow("data damaged, work attached") << "data+work" << "data 顧客マスタ"
                                                 << R"(UPDATE main."顧客マスタ" SET "名称" = "名称")" << false;
    QTest::newRow("data damaged, work first") << "work+data" << "data 顧客マスタ"
                                              << R"(UPDATE d."顧客マスタ" SET "名称" = "名称")" << false;
    QTest::newRow("data alone") << "data" << "data 顧客マスタ" << R"(UPDATE "顧客マスタ" SET "名称" = "名称")" << false;
    // A schema that cannot be read is met by the attaching itself, whose
    // words from SQLite name the file being attached, whichever has it.
    QTest::newRow("work's schema, attaching data") << "work+data" << "work schema" << "SELECT 1" << true;
    QTest::newRow("work's schema, attached to data") << "data+work" << "work schema" << "SELECT 1" << true;
    QTest::newRow("data's schema, attached to work") << "work+data" << "data schema" << "SELECT 1" << false;
    QTest::newRow("data's schema, attaching work") << "data+work" << "data schema" << "SELECT 1" << false;
}

// A statement that meets a damaged page tells which file has it: the work
// file (scratch rows only) is named in the operator's words and is never
// one to restore from a backup; damage in the data file keeps the advice to
// restore it.
void TestDb::damageIsPlacedInTheFileThatHasIt()
{
    QFETCH(QString, shape);
    QFETCH(QString, spoiled);
    QFETCH(QString, statement);
    QFETCH(bool, workNamed);
    DataFolderFixture fx;
    fx.work().exec(R"(INSERT INTO "w売上一覧" ("伝票番号") VALUES (1))");
    const Book book = bookOf(G);
    const QString file = spoiled.section(' ', 0, 0) == "work" ? G.gWorkFile : G.gDataFile;
    const QString page = spoiled.section(' ', 1);
    if (page == "1") QVERIFY(spoilPage(file, 1));
    else if (page == "schema") QVERIFY(spoilSchemaPage(file));
    else QVERIFY(spoilTablePage(file, file == G.gWorkFile ? DbKind::Work : DbKind::Data, page));

    std::optional<DbError> met;
    try {
        Db db = shape == "work" ? book.openWork()
            : shape == "work+data" ? book.openWorkWithData()
            : shape == "data+work" ? book.openDataWithWork()
                                   : book.openData();
        db.transaction([&] { db.exec(statement); });
    } catch (const DbError& e) {
        met = e;
    }
    QVERIFY(met);
    QCOMPARE(met->fault(), DbFault::Corrupt);
    const QString told = met->explained();
    const QString shownWork = QDir::toNativeSeparators(G.gWorkFile);
    if (workNamed) {
        QVERIFY2(!told.contains(QDir::toNativeSeparators(G.gDataFile)), qPrintable(told));
        QVERIFY2(told.startsWith(QStringLiteral("ワークファイル「") + shownWork + QStringLiteral("」が壊れています。")),
                 qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("もう一度起動してください")), qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("復元")), qPrintable(told));
    } else {
        QVERIFY2(told.startsWith(QStringLiteral("ファイルが壊れています。バックアップから復元してください。")), qPrintable(told));
        QVERIFY2(!told.contains(shownWork), qPrintable(told));
    }
    QVERIFY(told.contains(QStringLiteral("詳細: ") + met->reason()));
}

// A damaged data file with the work file attached: the damage is placed by
// SQLite's check of the work file, which a bad sector of the work file's disk
// fails (its result names a page it could not read). That tells nothing of
// the work file: no file is named as the damaged one.
void TestDb::damagePlacedByACheckTheDiskFailsNamesNoFile()
{
    DataFolderFixture fx;
    fx.work().exec(R"(INSERT INTO "w売上一覧" ("伝票番号") VALUES (1))");
    qint64 page = 0, pageSize = 0;
    {
        Db work = fx.work();
        page = work.scalar(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = 'w売上一覧'")).toLongLong();
        pageSize = work.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    QVERIFY(spoilTablePage(G.gDataFile, DbKind::Data, QStringLiteral("顧客マスタ")));
    std::optional<DbError> met;
    int failed = 0;
    try {
        Db db = bookOf(G).openDataWithWork();
        const FailingDisk disk(FailingDisk::OneRead{QFileInfo(G.gWorkFile).fileName(), (page - 1) * pageSize});
        try {
            db.transaction([&] { db.exec(QStringLiteral(R"(UPDATE main."顧客マスタ" SET "名称" = "名称")")); });
        } catch (...) {
            failed = disk.failed();
            throw;
        }
    } catch (const DbError& e) {
        met = e;
    }
    QVERIFY(met);
    QCOMPARE(failed, 1);
    QCOMPARE(met->fault(), DbFault::Corrupt);
    QCOMPARE(met->faultFile(), QString());
    QVERIFY2(!met->explained().contains(QDir::toNativeSeparators(G.gWorkFile)), qPrintable(met->explained()));
}

// The first bytes of a file, read before SQLite sees it, that the disk fails
// to read (EIO): a read error of the disk in the file's folder, not a file
// that is no database.
void TestDb::headerTheDiskCannotReadIsADiskError()
{
    DataFolderFixture fx;
    std::optional<DbError> met;
    {
        const FailingCalls calls(FailingCalls::Call::Read, QStringLiteral("/data/OzkData1\\.mdb$"));
        try {
            Db::open(G.gDataFile, DbKind::Data);
        } catch (const DbError& e) {
            met = e;
        }
        QVERIFY(calls.failed() > 0);
    }
    QVERIFY(met);
    QCOMPARE(met->fault(), DbFault::DiskError);
    QCOMPARE(met->faultFile(), G.gDataFile);
    QVERIFY2(met->explained().startsWith(QStringLiteral("フォルダ「%1」のあるディスクで読み込みエラーが発生しました。")
                                             .arg(QDir::toNativeSeparators(QFileInfo(G.gDataFile).absolutePath()))),
             qPrintable(met->explained()));
}

void TestDb::damageMetPartwayIsNotTheEndOfTheRows_data()
{
    // How the connection is opened (as in the test above), the file whose
    // table has a spoiled leaf in the middle of its b-tree ("" for none),
    // and the statement whose rows are stepped through.
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("spoiled");
    QTest::addColumn<QString>("statement");
    const QString customers = QStringLiteral(R"(SELECT "code", "名称" FROM %1"顧客マスタ" ORDER BY rowid)");
    const QString lines = QStringLiteral(R"(SELECT "伝票番号", "商品名" FROM %1"w売上一覧" ORDER BY rowid)");
    QTest::newRow("data alone") << "data" << "data" << customers.arg("");
    QTest::newRow("data, work attached") << "data+work" << "data" << customers.arg("main.");
    QTest::newRow("work, data attached") << "work+data" << "data" << customers.arg("d.");
    QTest::newRow("work's list, data attached") << "work+data" << "work" << lines.arg("");
    QTest::newRow("work's list, attached to data") << "data+work" << "work" << lines.arg("w.");
    QTest::newRow("nothing spoiled") << "work+data" << "" << customers.arg("d.");
}

// A step that meets a damaged page after the first rows were read is a
// failure of the read, with the file that has the damage named, never the
// end of a shorter list.
void TestDb::damageMetPartwayIsNotTheEndOfTheRows()
{
    QFETCH(QString, shape);
    QFETCH(QString, spoiled);
    QFETCH(QString, statement);
    DataFolderFixture fx;
    constexpr int kRows = 3000;
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) ");
    fx.data().exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "名称") )") + numbers
                       + QStringLiteral("SELECT i, printf('株式会社 得意先 %05d 様', i) FROM n"),
                   {kRows});
    fx.work().exec(QStringLiteral(R"(INSERT INTO "w売上一覧" ("伝票番号", "商品名") )") + numbers
                       + QStringLiteral("SELECT i, printf('商品 %05d 事務用品', i) FROM n"),
                   {kRows});
    const QString file = spoiled == "work" ? G.gWorkFile : G.gDataFile;
    if (!spoiled.isEmpty())
        QVERIFY(spoilMiddleLeaf(file, spoiled == "work" ? DbKind::Work : DbKind::Data,
                                spoiled == "work" ? QStringLiteral("w売上一覧") : QStringLiteral("顧客マスタ")));

    const Book book = bookOf(G);
    Db db = shape == "work+data" ? book.openWorkWithData() : shape == "data+work" ? book.openDataWithWork() : book.openData();
    int read = 0;
    std::optional<DbError> met;
    try {
        QSqlQuery q = db.exec(statement);
        while (db.next(q)) ++read;
    } catch (const DbError& e) {
        met = e;
    }
    if (spoiled.isEmpty()) {
        QVERIFY(!met);
        QCOMPARE(read, kRows);
        return;
    }
    QVERIFY2(read > 0 && read < kRows, qPrintable(QString::number(read)));
    QVERIFY(met);
    QCOMPARE(met->fault(), DbFault::Corrupt);
    QCOMPARE(met->faultFile(), file);
    QCOMPARE(met->sql(), statement);
    const QString told = met->explained();
    if (spoiled == "work")
        QVERIFY2(told.startsWith(QStringLiteral("ワークファイル「") + QDir::toNativeSeparators(G.gWorkFile)
                                 + QStringLiteral("」が壊れています。")),
                 qPrintable(told));
    else
        QVERIFY2(told.startsWith(QStringLiteral("ファイルが壊れています。バックアップから復元してください。")), qPrintable(told));
}

void TestDb::diskErrorMetPartwayIsToldAsADiskError_data()
{
    // How the connection is opened (as in the tests above), what the disk
    // fails (as SQLite's unix VFS fails it: a read of EIO reaches the program
    // as SQLITE_CORRUPT, "database disk image is malformed"; a write of the
    // file or its journal with EIO, or with ENOSPC as a full disk), and what
    // the operator is told of the data file's folder.
    QTest::addColumn<QString>("shape");
    QTest::addColumn<FailingDisk::Op>("failing");
    QTest::addColumn<int>("error");
    QTest::addColumn<DbFault>("fault");
    QTest::addColumn<QString>("told");
    const QString read = QStringLiteral("のあるディスクで読み込みエラーが発生しました。");
    const QString write = QStringLiteral("のあるディスクで書き込みエラーが発生しました。");
    const QString full = QStringLiteral("のあるディスクの空き容量が足りません。");
    QTest::newRow("data alone, a read partway") << "data" << FailingDisk::Op::Read << EIO << DbFault::DiskError << read;
    QTest::newRow("data, work attached, a read partway") << "data+work" << FailingDisk::Op::Read << EIO << DbFault::DiskError << read;
    QTest::newRow("data, work attached, a write of a save") << "data+work" << FailingDisk::Op::Write << EIO << DbFault::DiskError << write;
    QTest::newRow("data, work attached, a save on a full disk") << "data+work" << FailingDisk::Op::Write << ENOSPC << DbFault::Full << full;
}

// A read or a write of the data file (or its journal) that the disk fails in
// daily work (EIO, as a disk going bad gives; ENOSPC, a full disk) is a read
// or write error of the disk, or a full disk, in the data file's folder:
// never a damaged file to restore from a backup. The file is named whichever
// files the connection has: the program's VFS saw which one failed.
void TestDb::diskErrorMetPartwayIsToldAsADiskError()
{
    QFETCH(QString, shape);
    QFETCH(FailingDisk::Op, failing);
    QFETCH(int, error);
    QFETCH(DbFault, fault);
    QFETCH(QString, told);
    DataFolderFixture fx;
    constexpr int kRows = 3000;
    fx.data().exec(QStringLiteral(R"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
                                     INSERT INTO "顧客マスタ" ("code", "名称") SELECT i, printf('株式会社 得意先 %05d 様', i) FROM n)"),
                   {kRows});
    const Book book = bookOf(G);
    Db db = shape == "data+work" ? book.openDataWithWork() : book.openData();
    std::optional<DbError> met;
    if (failing == FailingDisk::Op::Read) {
        const QString statement = QStringLiteral(R"(SELECT "code", "名称" FROM main."顧客マスタ" ORDER BY rowid)");
        int read = 0;
        try {
            QSqlQuery q = db.exec(statement);
            QVERIFY(db.next(q));
            ++read;
            const FailingDisk disk(failing, QFileInfo(G.gDataFile).fileName(), 1, error);
            while (db.next(q)) ++read;
        } catch (const DbError& e) {
            met = e;
        }
        QVERIFY2(read > 0 && read < kRows, qPrintable(QString::number(read)));
    } else {
        try {
            const FailingDisk disk(failing, QFileInfo(G.gDataFile).fileName(), 1, error);
            db.transaction([&] { db.exec(QStringLiteral(R"(UPDATE main."顧客マスタ" SET "住所1" = '保存できない住所')")); });
        } catch (const DbError& e) {
            met = e;
        }
        QCOMPARE(db.scalar(QStringLiteral(R"(SELECT count(*) FROM main."顧客マスタ" WHERE "住所1" = '保存できない住所')")).toInt(), 0);
    }
    QVERIFY(met);
    QCOMPARE(met->fault(), fault);
    QCOMPARE(met->faultFile(), G.gDataFile);
    QCOMPARE(met->systemError(), error);
    const QString explained = met->explained();
    QVERIFY2(explained.startsWith(QStringLiteral("フォルダ「%1」").arg(QDir::toNativeSeparators(QFileInfo(G.gDataFile).absolutePath())) + told), qPrintable(explained));
    QVERIFY2(!explained.contains(QStringLiteral("壊れ")) && !explained.contains(QStringLiteral("復元")), qPrintable(explained));
    QVERIFY(explained.contains(QStringLiteral("詳細: ") + met->reason()));
    QVERIFY2(met->reason().contains(QDir::toNativeSeparators(G.gDataFile)), qPrintable(met->reason()));
    // The system's error in the program's words, not the system's (English here).
    QVERIFY2(met->reason().startsWith(systemErrorText(error)), qPrintable(met->reason()));
    QVERIFY2(!explained.contains(qt_error_string(error)), qPrintable(explained));
}

// A statement that the disk failed is that statement's failure only: the
// next statement through exec starts a window of its own, and a duplicate
// key it meets once the disk works again is a duplicate key, not the disk
// error before it.
void TestDb::aDiskErrorIsOnlyTheStatementsThatMetIt()
{
    DataFolderFixture fx;
    fx.data().exec(QStringLiteral(R"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
                                     INSERT INTO "顧客マスタ" ("code", "名称") SELECT i, printf('株式会社 得意先 %05d 様', i) FROM n)"));
    Db db = bookOf(G).openData();
    try {
        const FailingDisk disk(FailingDisk::Op::Read, QFileInfo(G.gDataFile).fileName());
        db.exec(QStringLiteral(R"(SELECT sum(length("名称")) FROM "顧客マスタ")"));
        QFAIL("the disk failed no read");
    } catch (const DbError& e) {
        QCOMPARE(e.fault(), DbFault::DiskError);
    }
    try {
        db.exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (1, '同じコード'))"));
        QFAIL("a duplicate code was saved");
    } catch (const DbError& e) {
        QCOMPARE(e.fault(), DbFault::Duplicate);
    }
}

QTEST_GUILESS_MAIN(TestDb)
#include "tst_db.moc"
