#include "products.h"

#include "db.h"
#include "shared_state.h"

namespace {

const QString kSubject = QStringLiteral("商品マスタ");

// The stored fields, in order.
const char16_t* const kFieldNames[] = {u"code", u"名称", u"単位", u"単価", u"非課税"};

// "a"."f1", "a"."f2", ... for a table alias (the bare fields without one).
QString fieldList(const QString& alias = {})
{
    QStringList out;
    for (const char16_t* f : kFieldNames)
        out << (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) + Db::ident(QString::fromUtf16(f));
    return out.join(QStringLiteral(", "));
}

// a.f1 IS b.f1 AND ... (equal, NULL equal to NULL), or its negation.
QString sameValues(const QString& a, const QString& b, bool same = true)
{
    QStringList out;
    for (const char16_t* f : kFieldNames) {
        const QString id = Db::ident(QString::fromUtf16(f));
        out << QStringLiteral("%1.%3 %4 %2.%3").arg(a, b, id, same ? QStringLiteral("IS") : QStringLiteral("IS NOT"));
    }
    return QLatin1Char('(') + out.join(same ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString setList(const QString& from)
{
    QStringList out;
    for (const char16_t* f : kFieldNames) {
        const QString id = Db::ident(QString::fromUtf16(f));
        out << id + QStringLiteral(" = ") + from + QLatin1Char('.') + id;
    }
    return out.join(QStringLiteral(", "));
}

// Runs a statement and returns the number of rows it wrote.
int write(Db& data, const QString& sql)
{
    return data.exec(sql).numRowsAffected();
}

// Makes a table keyed by rowid hold exactly the named rows of the work table
// under their work rowids, writing only the rows that differ; returns the
// number of rows written.
int syncWithWork(Db& data, const QString& table)
{
    int written = write(data, QStringLiteral(R"(DELETE FROM %1 WHERE rowid NOT IN (SELECT rowid FROM w."w商品マスタ" WHERE "名称" IS NOT NULL))")
                                  .arg(table));
    written += write(data, QStringLiteral(R"(UPDATE %1 AS t SET %2 FROM w."w商品マスタ" AS x
                                             WHERE x.rowid = t.rowid AND x."名称" IS NOT NULL AND %3)")
                               .arg(table, setList(QStringLiteral("x")), sameValues(QStringLiteral("t"), QStringLiteral("x"), false)));
    written += write(data, QStringLiteral(R"(INSERT INTO %1 (rowid, %2) SELECT x.rowid, %3 FROM w."w商品マスタ" AS x
                                             WHERE x."名称" IS NOT NULL AND x.rowid NOT IN (SELECT rowid FROM %1) ORDER BY x.rowid)")
                               .arg(table, fieldList(), fieldList(QStringLiteral("x"))));
    return written;
}

// What became of each row of the work table or of what was loaded, in
// temp."EditedRows" ("kind", flags): its code or 名称 differs from what was
// loaded (kEditedKey), another field does (kEditedOther), it was added with a
// name (kAdded), or it was removed or its name emptied (kRemoved). Rows alike
// are left out. One pass over the list; the writes then read only these rows.
constexpr int kEditedOther = 1, kEditedKey = 2, kAdded = 4, kRemoved = 8;

void collectEditedRows(Db& data)
{
    data.exec(QStringLiteral(R"(CREATE TEMP TABLE IF NOT EXISTS "EditedRows" ("storedRowid" INTEGER PRIMARY KEY, "kind" INTEGER NOT NULL))"));
    data.exec(QStringLiteral(R"(DELETE FROM temp."EditedRows")"));
    data.exec(QStringLiteral(R"(INSERT INTO temp."EditedRows" ("storedRowid", "kind")
                                SELECT rowid, kind FROM (
                                  SELECT x.rowid AS rowid,
                                         CASE WHEN s."storedRowid" IS NULL THEN %1
                                              ELSE (CASE WHEN x."code" IS NOT s."code" OR x."名称" IS NOT s."名称" THEN %2 ELSE 0 END)
                                                 | (CASE WHEN x."単位" IS NOT s."単位" OR x."単価" IS NOT s."単価" OR x."非課税" IS NOT s."非課税"
                                                         THEN %3 ELSE 0 END) END AS kind
                                  FROM w."w商品マスタ" AS x LEFT JOIN w."LoadedProducts" AS s ON s."storedRowid" = x.rowid
                                  WHERE x."名称" IS NOT NULL)
                                WHERE kind <> 0
                                UNION ALL
                                SELECT s."storedRowid", %4 FROM w."LoadedProducts" AS s
                                WHERE NOT EXISTS (SELECT 1 FROM w."w商品マスタ" AS x WHERE x.rowid = s."storedRowid" AND x."名称" IS NOT NULL))")
                  .arg(kAdded).arg(kEditedKey).arg(kEditedOther).arg(kRemoved));
}

// The rows of temp."EditedRows" of a given kind, read with their work row.
QString editedRowsOf(int kinds)
{
    return QStringLiteral(R"(temp."EditedRows" AS c CROSS JOIN w."w商品マスタ" AS x ON x.rowid = c."storedRowid" AND c."kind" & %1)").arg(kinds);
}

// Brings the rows of temp."EditedRows" of a table keyed by rowid, as loaded
// and unchanged since, to what the work table holds: removed, rewritten or
// added under the work rowid; returns the number of rows written. In
// 商品マスタ (stored) the indexed fields (code, 名称) are written only for
// rows where they were edited, so that a change of prices leaves the indexes
// alone.
int applyEditedRows(Db& data, const QString& table, bool stored)
{
    int written = write(data, QStringLiteral(R"(DELETE FROM %1 WHERE rowid IN (SELECT "storedRowid" FROM temp."EditedRows" WHERE "kind" & %2))")
                                  .arg(table).arg(kRemoved));
    const auto rewrite = [&](const QStringList& fields, int kinds) {
        QStringList set;
        for (const QString& f : fields) set << QStringLiteral("%1 = x.%1").arg(Db::ident(f));
        written += write(data, QStringLiteral(R"(UPDATE %1 AS t SET %2 FROM %3 WHERE t.rowid = c."storedRowid")")
                                   .arg(table, set.join(QStringLiteral(", ")), editedRowsOf(kinds)));
    };
    const QStringList key{QStringLiteral("code"), QStringLiteral("名称")};
    const QStringList other{QStringLiteral("単位"), QStringLiteral("単価"), QStringLiteral("非課税")};
    if (stored) {
        rewrite(key, kEditedKey);
        rewrite(other, kEditedOther);
        // A product stored without a code was loaded with code 0: an edited
        // row is written whole, so it gets the 0 as well. (Found by the code
        // index.)
        written += write(data, QStringLiteral(R"(UPDATE %1 AS t SET "code" = x."code" FROM %2
                                                 WHERE t."code" IS NULL AND t.rowid = c."storedRowid")")
                                   .arg(table, editedRowsOf(kEditedOther)));
    } else {
        rewrite(key + other, kEditedKey | kEditedOther);
    }
    written += write(data, QStringLiteral(R"(INSERT INTO %1 (rowid, %2) SELECT x.rowid, %3 FROM %4
                                             WHERE NOT EXISTS (SELECT 1 FROM %1 AS t WHERE t.rowid = x.rowid)
                                             ORDER BY x.rowid)")
                               .arg(table, fieldList(), fieldList(QStringLiteral("x")), editedRowsOf(kAdded)));
    return written;
}

// The operator's edits applied to what is stored now (see SaveProducts).
int applyEdits(Db& data)
{
    // Rows removed on the screen (gone, or their name emptied), while unchanged.
    int written = write(data, QStringLiteral(R"(DELETE FROM main."商品マスタ" WHERE rowid IN (
                                  SELECT s."storedRowid" FROM w."LoadedProducts" AS s JOIN main."商品マスタ" AS p ON p.rowid = s."storedRowid"
                                  WHERE %1 AND NOT EXISTS (SELECT 1 FROM w."w商品マスタ" AS x WHERE x.rowid = s."storedRowid" AND x."名称" IS NOT NULL)))")
                  .arg(sameValues(QStringLiteral("p"), QStringLiteral("s"))));
    // Rows edited on the screen replace their stored row while it is unchanged.
    written += write(data, QStringLiteral(R"(UPDATE main."商品マスタ" AS p SET %1 FROM w."w商品マスタ" AS x
                                WHERE x.rowid = p.rowid AND x."名称" IS NOT NULL
                                  AND EXISTS (SELECT 1 FROM w."LoadedProducts" AS s WHERE s."storedRowid" = x.rowid AND %2 AND %3))")
                  .arg(setList(QStringLiteral("x")), sameValues(QStringLiteral("x"), QStringLiteral("s"), false),
                       sameValues(QStringLiteral("p"), QStringLiteral("s"))));
    // Rows added on the screen, and edited rows whose stored row changed or
    // went meanwhile, are added after the stored rows, in work order.
    written += write(data, QStringLiteral(R"(INSERT INTO main."商品マスタ" (%1) SELECT %2
                                FROM w."w商品マスタ" AS x LEFT JOIN w."LoadedProducts" AS s ON s."storedRowid" = x.rowid
                                WHERE x."名称" IS NOT NULL
                                  AND (s."storedRowid" IS NULL
                                       OR (%3 AND NOT EXISTS (SELECT 1 FROM main."商品マスタ" AS p WHERE p.rowid = x.rowid AND %4)))
                                ORDER BY x.rowid)")
                  .arg(fieldList(), fieldList(QStringLiteral("x")), sameValues(QStringLiteral("x"), QStringLiteral("s"), false),
                       sameValues(QStringLiteral("p"), QStringLiteral("x"))));
    return written;
}

// Runs a save's writes of 商品マスタ (write returns the number of rows it
// wrote) with the row triggers held, and counts the save once when it wrote
// a row. A savepoint of its own: a failure takes the hold back with the
// writes.
template <class F>
void countedOnce(Db& data, F&& writes)
{
    data.transaction([&] {
        data.exec(QStringLiteral(R"(INSERT INTO main."ChangeCounterHold" ("subject") VALUES (?))"), {kSubject});
        const int written = writes();
        data.exec(QStringLiteral(R"(DELETE FROM main."ChangeCounterHold" WHERE "subject" = ?)"), {kSubject});
        if (written > 0)
            data.exec(QStringLiteral(R"(INSERT INTO main."ChangeCounter" ("subject", "counter") VALUES (?, 1)
                                        ON CONFLICT ("subject") DO UPDATE SET "counter" = "counter" + 1)"),
                      {kSubject});
    });
}

}  // namespace

Db OpenDataWithWork(const Book& book)
{
    // Opening the data file itself (not only attaching it) brings its schema,
    // and so the change counter, up to date.
    Db data = book.openDataWithWork();
    // The work file holds scratch copies only: it is not synced to the disk
    // at each commit, its rollback journal is kept in memory (a transaction
    // that fails is still undone whole; a work file that a run ending
    // half-way through a write left damaged is made again at the next
    // start), and its freed pages are not overwritten. Both files get room
    // for a whole product list in memory, so that a load or save does not
    // spill to the disk half-way.
    data.exec(QStringLiteral("PRAGMA w.journal_mode = MEMORY"));
    data.exec(QStringLiteral("PRAGMA w.synchronous = OFF"));
    data.exec(QStringLiteral("PRAGMA w.secure_delete = OFF"));
    data.exec(QStringLiteral("PRAGMA w.cache_size = -16000"));
    data.exec(QStringLiteral("PRAGMA main.cache_size = -16000"));
    data.exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    return data;
}

qint64 ProductsCounter(Db& data)
{
    return data.scalar(QStringLiteral(R"(SELECT "counter" FROM main."ChangeCounter" WHERE "subject" = ?)"), {kSubject}).toLongLong();
}

int LoadProducts(Db& data, ProductCopy& copy)
{
    const QString fields = fieldList();
    // A stored product without a code reads as 0 ("no number yet"), as the
    // work table keeps it.
    const QString select = QStringLiteral(R"(SELECT rowid, coalesce("code", 0), "名称", "単位", "単価", coalesce("非課税", 0)
                                             FROM main."商品マスタ" ORDER BY rowid)");
    data.exec(QStringLiteral(R"(DELETE FROM w."w商品マスタ")"));
    data.exec(QStringLiteral(R"(INSERT INTO w."w商品マスタ" (rowid, %1) %2)").arg(fields, select));
    const int rows = data.scalar(QStringLiteral("SELECT changes()")).toInt();
    // What was loaded, from the copy just made (the data file is read once).
    data.exec(QStringLiteral(R"(DELETE FROM w."LoadedProducts")"));
    data.exec(QStringLiteral(R"(INSERT INTO w."LoadedProducts" ("storedRowid", %1) SELECT rowid, %1 FROM w."w商品マスタ" ORDER BY rowid)")
                  .arg(fields));
    copy.counter = ProductsCounter(data);
    copy.loaded = true;
    // The named rows: all rows but the few without a name (found by the name index).
    return rows - data.scalar(QStringLiteral(R"(SELECT count(*) FROM main."商品マスタ" WHERE "名称" IS NULL)")).toInt();
}

int Read商品マスタ(const Book& book, ProductCopy& copy)
{
    Db data = OpenDataWithWork(book);
    ProductCopy read;
    const int n = data.transaction([&] { return LoadProducts(data, read); });
    copy = read;
    return n;
}

bool ProductsEdited(Db& data)
{
    collectEditedRows(data);
    return data.scalar(QStringLiteral(R"(SELECT 1 FROM temp."EditedRows" LIMIT 1)")).isValid();
}

SaveOutcome SaveProducts(Db& data, ProductCopy& copy, SaveMode mode, qint64 expectedCounter)
{
    if (ProductsCounter(data) != expectedCounter) return SaveOutcome::ChangedMeanwhile;
    if (mode == SaveMode::Overwrite) {
        if (expectedCounter == copy.counter) {
            // 商品マスタ is as loaded: only the rows edited since are written.
            collectEditedRows(data);
            countedOnce(data, [&] { return applyEditedRows(data, QStringLiteral(R"(main."商品マスタ")"), true); });
            // What was loaded follows: row by row after a few edits, made
            // again from the work table (appended in order) after many.
            const qint64 edited = data.scalar(QStringLiteral(R"(SELECT count(*) FROM temp."EditedRows")")).toLongLong();
            if (edited * 4 > data.scalar(QStringLiteral(R"(SELECT count(*) FROM w."LoadedProducts")")).toLongLong()) {
                data.exec(QStringLiteral(R"(DELETE FROM w."LoadedProducts")"));
                data.exec(QStringLiteral(R"(INSERT INTO w."LoadedProducts" ("storedRowid", %1)
                                            SELECT rowid, %1 FROM w."w商品マスタ" WHERE "名称" IS NOT NULL ORDER BY rowid)")
                              .arg(fieldList()));
            } else {
                applyEditedRows(data, QStringLiteral(R"(w."LoadedProducts")"), false);
            }
        } else {
            countedOnce(data, [&] { return syncWithWork(data, QStringLiteral(R"(main."商品マスタ")")); });
            syncWithWork(data, QStringLiteral(R"(w."LoadedProducts")"));
        }
        copy.counter = ProductsCounter(data);
        copy.loaded = true;
    } else {
        countedOnce(data, [&] { return applyEdits(data); });
        LoadProducts(data, copy);
    }
    return SaveOutcome::Saved;
}

void Read商品マスタ単位(const Book& book)
{
    Db work = book.openWorkWithData();
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w商品マスタ単位")"));
        work.exec(QStringLiteral(R"(INSERT INTO "w商品マスタ単位" ("sname") SELECT "sname" FROM d."コードマスタ"
                                    WHERE "kcode" = ? AND "sname" IS NOT NULL ORDER BY "code")"),
                  {QStringLiteral("単位")});
    });
}

void Clear商品マスタWork(const Book& book)
{
    Db work = book.openWork();
    work.transaction([&] { work.exec(QStringLiteral(R"(DELETE FROM "w商品マスタ")")); });
}

void AddNewRec商品情報(const Book& book)
{
    Db work = book.openWork();
    work.transaction([&] { work.exec(QStringLiteral(R"(INSERT INTO "w商品マスタ" DEFAULT VALUES)")); });
}

int Count商品マスタWork(const Book& book)
{
    Db work = book.openWork();
    return work.scalar(QStringLiteral(R"(SELECT count("名称") FROM "w商品マスタ")")).toInt();
}

bool AnyProductRowTicked(const Book& book)
{
    Db work = book.openWork();
    return work.scalar(QStringLiteral(R"(SELECT 1 FROM "w商品マスタ" WHERE "チェック" <> 0 LIMIT 1)")).isValid();
}

void DeleteTickedProductRows(const Book& book)
{
    Db work = book.openWork();
    work.transaction([&] { work.exec(QStringLiteral(R"(DELETE FROM "w商品マスタ" WHERE "チェック" <> 0)")); });
}

std::optional<qint64> FirstNewProductRowWithoutCode(const Book& book)
{
    Db work = book.openWork();
    const QVariant id = work.scalar(QStringLiteral(
        R"(SELECT x.rowid FROM "w商品マスタ" AS x
           WHERE x."名称" IS NOT NULL AND ifnull(x."code", 0) = 0
             AND NOT EXISTS (SELECT 1 FROM "LoadedProducts" AS s WHERE s."storedRowid" = x.rowid)
           ORDER BY x.rowid LIMIT 1)"));
    if (!id.isValid()) return std::nullopt;
    return id.toLongLong();
}
