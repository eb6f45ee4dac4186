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

// a.f1 IS b.f1 AND ... (equal, NULL equal to NULL), or its negation. With
// stored, a is a row of 商品マスタ compared with the copy (b): its fields
// are read as the copy loads them, a product stored without a code (Null)
// as code 0.
QString sameValues(const QString& a, const QString& b, bool same = true, bool stored = false)
{
    QStringList out;
    for (const char16_t* f : kFieldNames) {
        const QString id = Db::ident(QString::fromUtf16(f));
        const QString left = stored && QStringView(f) == u"code" ? QStringLiteral("coalesce(%1.%2, 0)").arg(a, id)
                                                                 : a + QLatin1Char('.') + id;
        out << QStringLiteral("%1 %3 %2.%4").arg(left, b, same ? QStringLiteral("IS") : QStringLiteral("IS NOT"), id);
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

// Makes 商品マスタ hold exactly the named rows of the work table under their
// work rowids, writing only the rows that differ; returns the number of rows
// written.
int syncWithWork(Db& data)
{
    int written = write(data, QStringLiteral(R"(DELETE FROM main."商品マスタ" WHERE rowid NOT IN (SELECT rowid FROM w."w商品マスタ" WHERE "名称" IS NOT NULL))"));
    written += write(data, QStringLiteral(R"(UPDATE main."商品マスタ" AS t SET %1 FROM w."w商品マスタ" AS x
                                             WHERE x.rowid = t.rowid AND x."名称" IS NOT NULL AND %2)")
                               .arg(setList(QStringLiteral("x")), sameValues(QStringLiteral("t"), QStringLiteral("x"), false)));
    written += write(data, QStringLiteral(R"(INSERT INTO main."商品マスタ" (rowid, %1) SELECT x.rowid, %2 FROM w."w商品マスタ" AS x
                                             WHERE x."名称" IS NOT NULL AND x.rowid NOT IN (SELECT rowid FROM main."商品マスタ") ORDER BY x.rowid)")
                               .arg(fieldList(), fieldList(QStringLiteral("x"))));
    return written;
}

// The work table's rows touched since the copy was loaded or saved
// (ProductEdits), each with its row of the work table when that has a name:
// e (the entry) LEFT JOIN x.
const QString kTouchedRows = QStringLiteral(
    R"(w."ProductEdits" AS e LEFT JOIN w."w商品マスタ" AS x ON x.rowid = e."storedRowid" AND x."名称" IS NOT NULL)");
// The same, only the touched rows that have a name.
const QString kTouchedNamedRows =
    QStringLiteral(R"(w."ProductEdits" AS e CROSS JOIN w."w商品マスタ" AS x ON x.rowid = e."storedRowid" AND x."名称" IS NOT NULL)");
// The touched rows whose code or name changed, or that were removed (found
// by their index), each with its named row of the work table.
const QString kKeyTouchedRows = QStringLiteral(
    R"((SELECT "storedRowid", "loaded" FROM w."ProductEdits" WHERE "keyTouched") AS e
       LEFT JOIN w."w商品マスタ" AS x ON x.rowid = e."storedRowid" AND x."名称" IS NOT NULL)");

// Brings 商品マスタ, as loaded and unchanged since (its change counter says
// so), to the named rows of the work table. Only the rows touched on the
// screen are read, and of those only the ones that differ are written:
// rows whose unit, price or tax flag differ are rewritten and new rows added
// in one statement; the indexed fields (code, 名称) are written only for
// the rows where they differ, so that a change of prices leaves the indexes
// alone; loaded rows removed or left without a name are deleted. A product
// stored without a code was loaded as 0: it keeps its stored Null until its
// row is edited, and is then written whole. Returns the number of rows
// written.
int writeEditedProducts(Db& data)
{
    const QString otherDiffers = QStringLiteral(R"((%1."単位" IS NOT t."単位" OR %1."単価" IS NOT t."単価" OR %1."非課税" IS NOT t."非課税"))");
    int written = write(data, QStringLiteral(R"(INSERT INTO main."商品マスタ" AS t (rowid, %1) SELECT e."storedRowid", %2 FROM %3 WHERE true
                                                ON CONFLICT DO UPDATE SET "単位" = excluded."単位", "単価" = excluded."単価", "非課税" = excluded."非課税"
                                                WHERE excluded."code" IS t."code" AND excluded."名称" IS t."名称" AND %4)")
                                  .arg(fieldList(), fieldList(QStringLiteral("x")), kTouchedNamedRows, otherDiffers.arg(QStringLiteral("excluded"))));
    written += write(data, QStringLiteral(R"(UPDATE main."商品マスタ" AS t SET %1 FROM %2
                                             WHERE t.rowid = e."storedRowid" AND x."名称" IS NOT NULL AND (x."code" IS NOT t."code" OR x."名称" IS NOT t."名称")
                                               AND (x."code" IS NOT coalesce(t."code", 0) OR x."名称" IS NOT t."名称" OR %3))")
                               .arg(setList(QStringLiteral("x")), kKeyTouchedRows, otherDiffers.arg(QStringLiteral("x"))));
    written += write(data, QStringLiteral(R"(DELETE FROM main."商品マスタ" WHERE rowid IN (SELECT e."storedRowid" FROM %1 WHERE e."loaded" AND x."名称" IS NULL))")
                               .arg(kKeyTouchedRows));
    return written;
}

// Enters the stored products that the work table cannot hold as they are,
// with the values they were loaded with: those without a code (the copy
// holds 0, so that a save must look at them), and, when withoutName, those
// without a name (removed already: a save drops them). Both are found by
// their index. Returns the number of rows without a name.
int enterRowsNotCopiedAsStored(Db& data, bool withoutName)
{
    const QString loadedValues = QStringLiteral(R"(rowid, 1, 1, coalesce("code", 0), "名称", "単位", "単価", coalesce("非課税", 0))");
    const QString into = QStringLiteral(R"(INSERT OR IGNORE INTO w."ProductEdits" ("storedRowid", "loaded", "keyTouched", %1))").arg(fieldList());
    const int unnamed =
        withoutName ? write(data, QStringLiteral(R"(%1 SELECT %2 FROM main."商品マスタ" WHERE "名称" IS NULL)").arg(into, loadedValues)) : 0;
    data.exec(QStringLiteral(R"(%1 SELECT %2 FROM main."商品マスタ" WHERE "code" IS NULL)").arg(into, loadedValues));
    return unnamed;
}

// After a save that made 商品マスタ hold the named rows of the work table:
// every row of the copy is as stored, but for its rows without a name,
// which are not stored and count as added on the screen, and the stored
// products without a code.
void markCopySaved(Db& data)
{
    data.exec(QStringLiteral(R"(DELETE FROM w."ProductEdits")"));
    data.exec(QStringLiteral(R"(INSERT INTO w."ProductEdits" ("storedRowid", "loaded") SELECT rowid, 0 FROM w."w商品マスタ" WHERE "名称" IS NULL)"));
    enterRowsNotCopiedAsStored(data, false);
}

// The operator's edits applied to what is stored now (see SaveProducts); s
// is what was loaded of the rows touched since, p the stored row, compared
// as loaded (a product stored without a code is unchanged while it has
// none: the copy holds it as 0).
int applyEdits(Db& data)
{
    const QString loaded = QStringLiteral(R"((SELECT * FROM w."ProductEdits" WHERE "loaded"))");
    // Rows removed on the screen (gone, or their name emptied), while unchanged.
    int written = write(data, QStringLiteral(R"(DELETE FROM main."商品マスタ" WHERE rowid IN (
                                  SELECT s."storedRowid" FROM %1 AS s JOIN main."商品マスタ" AS p ON p.rowid = s."storedRowid"
                                  WHERE %2 AND NOT EXISTS (SELECT 1 FROM w."w商品マスタ" AS x WHERE x.rowid = s."storedRowid" AND x."名称" IS NOT NULL)))")
                                  .arg(loaded, sameValues(QStringLiteral("p"), QStringLiteral("s"), true, true)));
    // Rows edited on the screen replace their stored row while it is unchanged.
    written += write(data, QStringLiteral(R"(UPDATE main."商品マスタ" AS p SET %1 FROM %2 AS s CROSS JOIN w."w商品マスタ" AS x ON x.rowid = s."storedRowid"
                                WHERE p.rowid = s."storedRowid" AND x."名称" IS NOT NULL AND %3 AND %4)")
                               .arg(setList(QStringLiteral("x")), loaded, sameValues(QStringLiteral("x"), QStringLiteral("s"), false),
                                    sameValues(QStringLiteral("p"), QStringLiteral("s"), true, true)));
    // Rows added on the screen, and edited rows whose stored row changed or
    // went meanwhile, are added after the stored rows, in work order.
    written += write(data, QStringLiteral(R"(INSERT INTO main."商品マスタ" (%1) SELECT %2
                                FROM w."ProductEdits" AS s CROSS JOIN w."w商品マスタ" AS x ON x.rowid = s."storedRowid"
                                WHERE x."名称" IS NOT NULL
                                  AND (NOT s."loaded"
                                       OR (%3 AND NOT EXISTS (SELECT 1 FROM main."商品マスタ" AS p WHERE p.rowid = x.rowid AND %4)))
                                ORDER BY x.rowid)")
                               .arg(fieldList(), fieldList(QStringLiteral("x")), sameValues(QStringLiteral("x"), QStringLiteral("s"), false),
                                    sameValues(QStringLiteral("p"), QStringLiteral("x"), true, true)));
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

// Switches the connection's triggers off while it lives. For the program's
// own writes of its work tables: loading the copy is not an edit of it.
class TriggersOff {
public:
    explicit TriggersOff(Db& db, bool off = true) : db_(db), off_(off)
    {
        if (off_) db_.setTriggersEnabled(false);
    }
    ~TriggersOff()
    {
        if (!off_) return;
        try {
            db_.setTriggersEnabled(true);
        } catch (const DbError&) {
            // Only a connection without its SQLite handle refuses, and such a
            // connection runs no statement either.
        }
    }
    TriggersOff(const TriggersOff&) = delete;
    TriggersOff& operator=(const TriggersOff&) = delete;

private:
    Db& db_;
    bool off_;
};

// True when 商品マスタ has no triggers but its change-counting ones. A save
// holds those (countedOnce), so that they would only look at the hold for
// every row written; the save then runs without them.
bool onlyCountingTriggers(Db& data)
{
    return !data
                .scalar(QStringLiteral(R"(SELECT 1 FROM main.sqlite_schema WHERE "type" = 'trigger' AND "tbl_name" = ? AND "name" NOT IN (?, ?, ?))"),
                        {kSubject, QStringLiteral("商品マスタ_count_insert"), QStringLiteral("商品マスタ_count_update"),
                         QStringLiteral("商品マスタ_count_delete")})
                .isValid();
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
    TriggersOff loading(data);
    // A stored product without a code reads as 0 ("no number yet"), as the
    // work table keeps it.
    data.exec(QStringLiteral(R"(DELETE FROM w."w商品マスタ")"));
    data.exec(QStringLiteral(R"(INSERT INTO w."w商品マスタ" (rowid, %1)
                                SELECT rowid, coalesce("code", 0), "名称", "単位", "単価", coalesce("非課税", 0) FROM main."商品マスタ" ORDER BY rowid)")
                  .arg(fieldList()));
    const int rows = data.scalar(QStringLiteral("SELECT changes()")).toInt();
    // Nothing is touched yet.
    data.exec(QStringLiteral(R"(DELETE FROM w."ProductEdits")"));
    const int unnamed = enterRowsNotCopiedAsStored(data, true);
    copy.counter = ProductsCounter(data);
    copy.loaded = true;
    return rows - unnamed;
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
    // A touched row is an edit when it was loaded and is now gone, without a
    // name or different, or when it was added and has a name.
    return data
        .scalar(QStringLiteral(R"(SELECT 1 FROM %1
                                  WHERE CASE WHEN e."loaded" THEN x.rowid IS NULL OR %2 ELSE x.rowid IS NOT NULL END LIMIT 1)")
                    .arg(kTouchedRows, sameValues(QStringLiteral("x"), QStringLiteral("e"), false)))
        .isValid();
}

SaveOutcome SaveProducts(Db& data, ProductCopy& copy, SaveMode mode, qint64 expectedCounter)
{
    if (ProductsCounter(data) != expectedCounter) return SaveOutcome::ChangedMeanwhile;
    if (mode == SaveMode::Overwrite) {
        if (expectedCounter == copy.counter) {
            // 商品マスタ is as loaded: only the rows touched since are read.
            TriggersOff held(data, onlyCountingTriggers(data));
            countedOnce(data, [&] { return writeEditedProducts(data); });
        } else {
            countedOnce(data, [&] { return syncWithWork(data); });
        }
        markCopySaved(data);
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
    work.transaction([&] {
        // Every row goes: the rows not yet touched are entered as removed in
        // one statement rather than one by one.
        TriggersOff emptying(work);
        work.exec(QStringLiteral(R"(INSERT OR IGNORE INTO "ProductEdits" ("storedRowid", "loaded", "keyTouched", %1)
                                    SELECT rowid, 1, 1, %1 FROM "w商品マスタ")")
                      .arg(fieldList()));
        work.exec(QStringLiteral(R"(UPDATE "ProductEdits" SET "keyTouched" = 1 WHERE NOT "keyTouched")"));
        work.exec(QStringLiteral(R"(DELETE FROM "w商品マスタ")"));
    });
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
             AND EXISTS (SELECT 1 FROM "ProductEdits" AS e WHERE e."storedRowid" = x.rowid AND NOT e."loaded")
           ORDER BY x.rowid LIMIT 1)"));
    if (!id.isValid()) return std::nullopt;
    return id.toLongLong();
}
