#pragma once
// Files as earlier versions of the program wrote them: a new file made by
// the schema steps of its version, each step's script as that version had
// it, with the rows every new set of books starts with.
#include "db.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The schema scripts of the data file, in order, as this program has them.
inline QStringList dataSchemaScripts()
{
    const QDir dir(QStringLiteral(":/schema/data"));
    QStringList scripts;
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly)) scripts << QString::fromUtf8(f.readAll());
    }
    return scripts;
}

// Data step 5 as it was released: it made the list index that step 6 drops
// again (the script was emptied afterwards, so that files brought up past it
// skip building the index).
inline const char* const kReleasedDataStep5 = R"(
CREATE INDEX IF NOT EXISTS "顧客元帳_一覧" ON "顧客元帳" (
  "顧客コード", "日付", "伝票番号", "伝票区分", "行番号",
  "残高", "金額", "入金額", "税区分", "メモ", "商品コード", "商品名", "単位", "数量", "単価")
  WHERE "行番号" IS NOT NULL;
)";

// Makes at path a new data file of the given step as the version that
// stopped there wrote it: the scripts of steps 1 … steps (a script of
// `released` in place of this program's for its step, counted from 1), the
// step in user_version and the template's rows.
inline void makeDataFileOfStep(const QString& path, int steps, const QMap<int, QString>& released = {})
{
    const QStringList scripts = dataSchemaScripts();
    QVERIFY(steps >= 1 && steps <= scripts.size());
    int applicationId = 0;
    {
        QTemporaryDir scratch;
        Db made = Db::create(scratch.filePath(QStringLiteral("new.mdb")), DbKind::Data);
        applicationId = made.scalar(QStringLiteral("PRAGMA application_id")).toInt();
    }
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older-step"));
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        QVERIFY(q.exec(QStringLiteral("PRAGMA application_id = %1").arg(applicationId)));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("older-step"));
    Db db = Db::openAsIs(path, DbKind::Data);
    db.transaction([&] {
        for (int step = 1; step <= steps; ++step) db.execScript(released.value(step, scripts[step - 1]));
        QFile seed(QStringLiteral(":/schema/seed/template.sql"));
        QVERIFY(seed.open(QIODevice::ReadOnly));
        db.execScript(QString::fromUtf8(seed.readAll()));
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(steps));
    });
}

// Rows of a data-driven test: a data file of every step of the schema as the
// version that stopped there wrote it, with data step 5 also as released.
inline void addEarlierStepRows()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("releasedStep5");
    const qsizetype n = dataSchemaScripts().size();
    for (int k = 1; k <= n; ++k) QTest::addRow("step %d", k) << k << false;
    QTest::newRow("step 5 as released") << 5 << true;
    if (n >= 6) QTest::newRow("step 6 over step 5 as released") << 6 << true;
}

// The file of a row of addEarlierStepRows at path, with a few customers.
inline void makeEarlierStepFile(const QString& path, int steps, bool releasedStep5)
{
    makeDataFileOfStep(path, steps, releasedStep5 ? QMap<int, QString>{{5, QString::fromUtf8(kReleasedDataStep5)}} : QMap<int, QString>{});
    Db db = Db::openAsIs(path, DbKind::Data);
    db.exec(QStringLiteral(R"(
        WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 40)
        INSERT INTO "顧客マスタ" ("code", "名称") SELECT "i", '顧客' || "i" FROM "n")"));
}
