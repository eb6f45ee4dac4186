// What the check reads of a file: planOf and the plans of its indexes and
// of a table's rows.
#include "check_plan.h"
#include "file_check.h"
#include "sql_tokens.h"

#include <QSqlQuery>
#include <algorithm>
#include <sqlite3.h>

namespace integrity {

QString columnKey(const QString& table, const QString& column) { return sqlNameKey(table) + QLatin1Char('/') + sqlNameKey(column); }

// Whether SQLite's integrity_check(T) reads T as the number of lines to give
// (sqlite3GetInt32: a sign, then a digit): such a table is never handed to it.
bool readAsNumber(const QString& table)
{
    const qsizetype at = table.startsWith(u'+') || table.startsWith(u'-') ? 1 : 0;
    return at < table.size() && table[at] >= u'0' && table[at] <= u'9';
}

namespace {

// The condition of a partial index's statement, its tokens as written
// (comments left out).
QString partialCondition(const QString& sql)
{
    const QList<SqlToken> tokens = sqlTokens(sql);
    int depth = 0;
    bool columnsSeen = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        if (t.type == SqlToken::Type::Operator && t.text == QLatin1String("(")) {
            ++depth;
        } else if (t.type == SqlToken::Type::Operator && t.text == QLatin1String(")")) {
            columnsSeen = --depth == 0;
        } else if (columnsSeen && depth == 0 && t.type == SqlToken::Type::Name && sqlNameKey(t.text) == QLatin1String("where")) {
            QStringList condition;
            for (qsizetype j = i + 1; j < tokens.size(); ++j) condition << sql.mid(tokens[j].begin, tokens[j].end - tokens[j].begin);
            return condition.join(QLatin1Char(' '));
        }
    }
    return {};
}

// How one index of a rowid table is read by the passes; false when SQLite's
// full check of the table must check it.
bool planIndex(Db& db, const QString& name, const QString& sql, bool unique, bool partial, IndexPlan& p)
{
    QStringList keys;
    QString flags;
    QSqlQuery c = db.exec(QStringLiteral(R"(SELECT cid, name, "desc", coll FROM pragma_index_xinfo(?) WHERE key ORDER BY seqno)"), {name});
    while (db.next(c)) {
        if (c.value(0).toInt() < 0 || sqlNameKey(c.value(3).toString()) != QLatin1String("binary")) return false;
        keys << Db::ident(c.value(1).toString());
        flags += c.value(2).toInt() ? QLatin1Char('d') : QLatin1Char('a');
    }
    if (keys.isEmpty()) return false;
    if (unique) flags += QLatin1Char('u');
    p.name = name;
    p.keys = keys.join(QStringLiteral(", "));
    p.flags = flags;
    if (partial) {
        p.where = partialCondition(sql);
        if (p.where.isEmpty()) return false;
    }
    return true;
}

// How SQLite's check tests the values of a column of the declared type:
// the test of takesValue, and the words of a value the column does not take
// ("non-INTEGER", "TEXT", "NUMERIC"). A STRICT table's column by its type
// (ANY takes every value); another's by the affinity SQLite gives the type.
std::pair<char, QString> columnTest(const QString& declared, bool strict)
{
    const QString type = sqlNameKey(declared);
    if (strict) {
        static const std::map<QString, char> tests = {{QStringLiteral("int"), 'i'}, {QStringLiteral("integer"), 'i'}, {QStringLiteral("real"), 'r'},
                                                      {QStringLiteral("text"), 't'}, {QStringLiteral("blob"), 'b'}};
        const auto t = tests.find(type);
        if (t == tests.end()) return {'-', QString()};
        return {t->second, QStringLiteral("non-") + type.toUpper()};
    }
    const auto has = [&type](const char* part) { return type.contains(QLatin1String(part)); };
    if (has("int")) return {'c', QStringLiteral("TEXT")};
    if (has("char") || has("clob") || has("text")) return {'x', QStringLiteral("NUMERIC")};
    if (has("blob") || type.isEmpty()) return {'-', QString()};
    return {'c', QStringLiteral("TEXT")};
}

// How the check reads the rows of table itself (RowsPlan), rows of them:
// through its primary key's b-tree keyIndex (a WITHOUT ROWID table), else
// through the table's own (NOT INDEXED); the key's order only when
// orderable, the key orders by BINARY and its columns fit one call of
// ozk_row_faults (else SQLite's check of the table reads it, as it reads a
// key of another order). A NOT NULL column that needs another tool's
// function is not read for its NULL values.
RowsPlan rowsPlanOf(Db& db, const Plan& plan, const QString& table, bool strict, qint64 rows, const QString& keyIndex, bool orderable)
{
    RowsPlan r;
    r.table = table;
    r.rows = rows;
    // The values one call takes: SQLite's limit of arguments (127 unless
    // lowered) but the tests and the key's order. A table may have 2,000
    // columns: its values are shared out over as many calls as they need.
    const qsizetype perCall = std::max(1, sqlite3_limit(db.handle(), SQLITE_LIMIT_FUNCTION_ARG, -1) - 2);
    // The key's columns first, in its order.
    QStringList keys;
    QString flags;
    if (!keyIndex.isEmpty() && orderable) {
        bool binary = true;
        QSqlQuery k = db.exec(QStringLiteral(R"(SELECT name, "desc", coll FROM pragma_index_xinfo(?) WHERE key ORDER BY seqno)"), {keyIndex});
        while (db.next(k)) {
            keys << k.value(0).toString();
            flags += k.value(1).toInt() ? QLatin1Char('d') : QLatin1Char('a');
            binary = binary && sqlNameKey(k.value(2).toString()) == QLatin1String("binary");
        }
        r.keyOrder = binary && !keys.isEmpty() && keys.size() <= perCall;
        if (!r.keyOrder) {
            keys.clear();
            flags.clear();
        }
    }
    struct Read {
        QString name;
        QString tests;
        std::pair<QString, QString> words;
    };
    std::vector<Read> reads(size_t(keys.size()));
    QSqlQuery c = db.exec(QStringLiteral(R"(SELECT name, type, "notnull" FROM pragma_table_xinfo(?))"), {table});
    while (db.next(c)) {
        const QString name = c.value(0).toString();
        const bool notNull = c.value(2).toBool() && !plan.uncheckedColumns.count(columnKey(table, name));
        const auto [test, kind] = columnTest(c.value(1).toString(), strict);
        const qsizetype key = keys.indexOf(name);
        if (!notNull && test == '-' && key < 0) continue;
        const QString in = QStringLiteral(" value in %1.%2").arg(table, name);
        Read read{name, QString(notNull ? QLatin1Char('n') : QLatin1Char('-')) + QLatin1Char(test),
                  {notNull ? QStringLiteral("NULL") + in : QString(), test == '-' ? QString() : kind + in}};
        if (key >= 0) reads[size_t(key)] = read;
        else reads.push_back(read);
    }
    if (reads.empty()) return r;
    QStringList calls;
    for (size_t first = 0; first < reads.size(); first += size_t(perCall)) {
        QString tests;
        QStringList values;
        for (size_t i = first; i < std::min(reads.size(), first + size_t(perCall)); ++i) {
            tests += reads[i].tests;
            values << Db::ident(reads[i].name);
            r.words.push_back(reads[i].words);
        }
        const QString keys = first == 0 ? QStringLiteral("'%1'").arg(flags) : QStringLiteral("NULL");
        calls << QStringLiteral("ozk_row_faults('%1', %2, %3)").arg(tests, keys, values.join(QStringLiteral(", ")));
    }
    const QString from = keyIndex.isEmpty() ? QStringLiteral("%1 NOT INDEXED").arg(Db::ident(table))
                                            : QStringLiteral("%1 INDEXED BY %2").arg(Db::ident(table), Db::ident(keyIndex));
    r.sql = QStringLiteral("SELECT %1 FROM %2").arg(calls.join(QStringLiteral(", ")), from);
    return r;
}

}  // namespace

Plan planOf(Db& db, DbKind kind, const std::atomic<bool>* stop)
{
    const auto stopped = [stop] {
        if (stop && stop->load()) throw PlanStopped();
    };
    Plan plan;
    const std::set<QString> known = indexesAsStepsMakeThem(db, kind);
    plan.other = otherToolsOf(db, tablesAsStepsMakeThem(db, kind));
    for (const OtherToolUse& p : plan.other.uses) {
        if (!p.index.isEmpty()) plan.uncheckedIndexes.insert(sqlNameKey(p.index));
        if (p.kind == OtherToolUse::Kind::PrimaryKey) plan.uncheckedKeys.insert(sqlNameKey(p.table));
        if (p.kind == OtherToolUse::Kind::Column) plan.uncheckedColumns.insert(columnKey(p.table, p.name));
    }
    stopped();
    const bool utf8 = db.scalar(QStringLiteral("PRAGMA encoding")).toString().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
    plan.pages = db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    struct Table {
        QString name;
        QString sql;
        qint64 root;
    };
    std::vector<Table> tables;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT name, sql, rootpage FROM sqlite_schema WHERE type = 'table' ORDER BY rowid"));
        while (db.next(q)) tables.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong()});
    }
    std::map<QString, QString> indexSql;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'index'"));
        while (db.next(q)) indexSql.emplace(q.value(0).toString(), q.value(1).toString());
    }
    for (const Table& each : tables) {
        const QString& table = each.name;
        stopped();
        plan.tableByKey.emplace(sqlNameKey(table), table);
        if (canonicalSql(each.sql).startsWith(QLatin1String("\"create\" \"virtual\""))) continue;
        plan.tableByRoot.emplace(each.root, table);
        struct Listed {
            QString name;
            bool unique;
            bool partial;
            int columns;
            bool primaryKey;  // a WITHOUT ROWID table's own b-tree
        };
        std::vector<Listed> listed;
        QSqlQuery l = db.exec(QStringLiteral(R"(SELECT l.name, l."unique", l.partial, (SELECT count(*) FROM pragma_index_xinfo(l.name)), l.origin = 'pk'
                                                FROM pragma_index_list(?) AS l)"),
                              {table});
        while (db.next(l))
            listed.push_back({l.value(0).toString(), l.value(1).toInt() != 0, l.value(2).toInt() != 0, l.value(3).toInt(), l.value(4).toBool()});
        TableSize& size = plan.sizes[sqlNameKey(table)];
        for (const Listed& i : listed) {
            plan.tableOf.emplace(sqlNameKey(i.name), table);
            size.indexColumns.push_back(i.columns);
        }

        // The rowid by a name no column takes; a WITHOUT ROWID table has none.
        TablePlan t;
        t.name = table;
        QStringList columns;
        QSqlQuery c = db.exec(QStringLiteral(R"(SELECT name, "notnull" OR type <> '' FROM pragma_table_xinfo(?))"), {table});
        while (db.next(c)) {
            columns << sqlNameKey(c.value(0).toString());
            size.testedColumns += c.value(1).toBool() ? 1 : 0;
            plan.columnsNamed.emplace(table + QLatin1Char('.') + c.value(0).toString(), std::make_pair(table, c.value(0).toString()));
        }
        for (const char* alias : {"rowid", "_rowid_", "oid"}) {
            if (columns.contains(QLatin1String(alias))) continue;
            try {
                t.size = db.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(QLatin1String(alias), Db::ident(table))).toLongLong();
                t.rowid = QLatin1String(alias);
            } catch (const DbError&) {
                // No rowid under this name: a WITHOUT ROWID table.
            }
            break;
        }
        size.rows = t.rowid.isEmpty() ? db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(Db::ident(table))).toLongLong() : t.size;

        // The rows as the check reads them itself: a WITHOUT ROWID table's
        // from the start (and SQLite's check of it only for what that does
        // not read: an index beside its primary key, a key not ordered by
        // BINARY), a rowid table's when SQLite's quick check leaves them.
        if (t.rowid.isEmpty()) {
            const auto key = std::find_if(listed.begin(), listed.end(), [](const Listed& i) { return i.primaryKey; });
            const bool strict = db.scalar(QStringLiteral(R"(SELECT "strict" FROM pragma_table_list(?) WHERE "schema" = 'main')"), {table}).toBool();
            const RowsPlan& r = plan.rows[sqlNameKey(table)] =
                rowsPlanOf(db, plan, table, strict, size.rows, key == listed.end() ? QString() : key->name, utf8 && !plan.uncheckedKeys.count(sqlNameKey(table)));
            plan.readItself.insert(sqlNameKey(table));
            const bool besideKey = std::any_of(listed.begin(), listed.end(), [](const Listed& i) { return !i.primaryKey; });
            if (besideKey || (!r.keyOrder && !plan.uncheckedKeys.count(sqlNameKey(table)))) (readAsNumber(table) ? plan.byWholeCheck : plan.byTable) << table;
            continue;
        }
        plan.rows[sqlNameKey(table)] =
            rowsPlanOf(db, plan, table, db.scalar(QStringLiteral(R"(SELECT "strict" FROM pragma_table_list(?) WHERE "schema" = 'main')"), {table}).toBool(),
                       size.rows, QString(), false);
        if (listed.empty()) continue;

        std::vector<IndexPlan> planned;
        bool whole = utf8 && !t.rowid.isEmpty();
        for (const Listed& i : listed) {
            if (!whole) break;
            if (plan.uncheckedIndexes.count(sqlNameKey(i.name))) continue;
            whole = known.count(sqlNameKey(i.name)) > 0;
            if (!whole) break;
            IndexPlan p;
            const auto s = indexSql.find(i.name);
            whole = planIndex(db, i.name, s == indexSql.end() ? QString() : s->second, i.unique, i.partial, p);
            planned.push_back(p);
        }
        if (!whole) {
            (readAsNumber(table) ? plan.byWholeCheck : plan.byTable) << table;
            continue;
        }
        for (IndexPlan& p : planned) {
            t.indexes.push_back(plan.indexes.size());
            plan.indexes.push_back(std::move(p));
        }
        if (!t.indexes.empty()) plan.tables.push_back(t);
    }
    // The schema's own table, whose rows SQLite's quick check reads too.
    const QString schema = QStringLiteral("sqlite_master");
    {
        QSqlQuery c = db.exec(QStringLiteral("SELECT name FROM pragma_table_xinfo(?)"), {schema});
        while (db.next(c)) plan.columnsNamed.emplace(schema + QLatin1Char('.') + c.value(0).toString(), std::make_pair(schema, c.value(0).toString()));
    }
    plan.tableByRoot.emplace(1, schema);
    plan.rows[schema] = rowsPlanOf(db, plan, schema, false, qint64(tables.size()), QString(), false);
    return plan;
}

}  // namespace integrity
