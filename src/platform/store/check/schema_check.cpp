// The definitions of a file against what the schema steps make (file_check.h).
#include "file_check.h"
#include "db.h"
#include "sql_tokens.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QtEndian>
#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace {

struct ColumnDef {
    QString name;
    QString type;  // as declared
    bool notNull = false;
    QString byDefault;  // the default's expression as written; empty: none
    int hidden = 0;     // 2 or 3: a generated column

    // The definition as SQLite reads it.
    QString key() const
    {
        return canonicalSql(type) + QLatin1Char('|') + QLatin1Char(notNull ? '1' : '0') + QLatin1Char('|')
               + canonicalSql(byDefault) + QLatin1Char('|') + QString::number(hidden);
    }
    // The definition for the operator: "INTEGER NOT NULL DEFAULT 0".
    QString shown() const
    {
        QStringList parts;
        parts << (type.isEmpty() ? QStringLiteral("（型なし）") : type);
        if (notNull) parts << QStringLiteral("NOT NULL");
        if (!byDefault.isEmpty()) parts << QStringLiteral("DEFAULT ") + byDefault;
        if (hidden >= 2) parts << QStringLiteral("GENERATED");
        return parts.join(QLatin1Char(' '));
    }
};

// A UNIQUE constraint or index of a table that takes every row: its key columns.
struct UniqueKey {
    QString key;    // the columns with their order and collation, as SQLite compares them
    QString shown;  // "kcode、code"
    bool constraint = false;  // made by the table's UNIQUE or PRIMARY KEY, not by CREATE INDEX
};

// One object of a schema: a table, index, trigger or view.
struct Definition {
    QString type;
    QString name;
    QString sql;  // canonicalSql of its statement
    // A table's parts.
    std::vector<ColumnDef> columns;
    QStringList primaryKey;  // its columns in key order
    QString options;         // what follows the columns ("WITHOUT ROWID", "STRICT"), as written
    std::vector<UniqueKey> uniqueKeys;
};
using Schema = std::vector<Definition>;

QString typeWords(const QString& type)
{
    if (type == QLatin1String("table")) return QStringLiteral("表");
    if (type == QLatin1String("index")) return QStringLiteral("索引");
    if (type == QLatin1String("trigger")) return QStringLiteral("トリガー");
    return QStringLiteral("ビュー");
}

// What follows the column list of a CREATE TABLE statement, as written.
QString tableOptions(const QString& sql)
{
    const QList<SqlToken> tokens = sqlTokens(sql);
    int depth = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        if (t.type != SqlToken::Type::Operator) continue;
        if (t.text == QLatin1String("(")) ++depth;
        else if (t.text == QLatin1String(")") && --depth == 0) {
            QStringList words;
            for (qsizetype j = i + 1; j < tokens.size(); ++j) words << tokens[j].text.toUpper();
            return words.join(QLatin1Char(' ')).replace(QStringLiteral(" ,"), QStringLiteral(","));
        }
    }
    return {};
}

std::vector<UniqueKey> uniqueKeysOf(Db& db, const QString& table)
{
    std::vector<UniqueKey> keys;
    std::vector<std::pair<QString, bool>> indexes;
    QSqlQuery l = db.exec(QStringLiteral(R"(SELECT name, origin <> 'c' FROM pragma_index_list(?) WHERE "unique" AND NOT partial)"), {table});
    while (db.next(l)) indexes.emplace_back(l.value(0).toString(), l.value(1).toBool());
    for (const auto& [index, constraint] : indexes) {
        UniqueKey k;
        k.constraint = constraint;
        QStringList shown;
        QSqlQuery c = db.exec(QStringLiteral(R"(SELECT name, "desc", coll FROM pragma_index_xinfo(?) WHERE key ORDER BY seqno)"), {index});
        while (db.next(c)) {
            // An expression has no name; its statement then tells it apart.
            const QString column = c.value(0).isNull() ? QStringLiteral("(式)") : c.value(0).toString();
            k.key += sqlNameKey(column) + QLatin1Char('/') + c.value(1).toString() + QLatin1Char('/')
                     + sqlNameKey(c.value(2).toString()) + QLatin1Char('|');
            shown << column;
        }
        k.shown = shown.join(QStringLiteral("、"));
        keys.push_back(k);
    }
    return keys;
}

// The objects of the file open in db (SQLite's own "sqlite_…" ones aside), in
// the order they were made.
Schema describe(Db& db)
{
    Schema schema;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT type, name, sql FROM sqlite_schema WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY rowid"));
    while (db.next(q)) {
        Definition d;
        d.type = q.value(0).toString();
        d.name = q.value(1).toString();
        const QString sql = q.value(2).toString();
        d.sql = canonicalSql(sql);
        if (d.type == QLatin1String("table")) d.options = tableOptions(sql);
        schema.push_back(d);
    }
    for (Definition& d : schema) {
        if (d.type != QLatin1String("table") || d.sql.startsWith(QLatin1String("\"create\" \"virtual\""))) continue;
        std::vector<std::pair<int, QString>> key;
        QSqlQuery c = db.exec(QStringLiteral(R"(SELECT name, type, "notnull", dflt_value, pk, hidden FROM pragma_table_xinfo(?) ORDER BY cid)"),
                              {d.name});
        while (db.next(c)) {
            ColumnDef col;
            col.name = c.value(0).toString();
            col.type = c.value(1).toString();
            col.notNull = c.value(2).toInt() != 0;
            col.byDefault = c.value(3).toString();
            col.hidden = c.value(5).toInt();
            if (const int pk = c.value(4).toInt(); pk > 0) key.emplace_back(pk, col.name);
            d.columns.push_back(col);
        }
        std::sort(key.begin(), key.end());
        for (const auto& k : key) d.primaryKey << k.second;
        d.uniqueKeys = uniqueKeysOf(db, d.name);
    }
    return schema;
}

QString namesKey(const QStringList& names)
{
    QStringList keys;
    for (const QString& n : names) keys << sqlNameKey(n);
    return keys.join(QLatin1Char('|'));
}

FileFinding missing(const QString& what, const QString& words)
{
    return {FileFinding::Kind::Missing, QStringLiteral("このプログラムに必要な%1がありません").arg(what), words};
}

FileFinding differs(const QString& what, const QString& words)
{
    return {FileFinding::Kind::Differs, QStringLiteral("%1の定義がこのプログラムのものと異なります").arg(what), words};
}

QString shownOrNone(const QString& s) { return s.isEmpty() ? QStringLiteral("なし") : s; }

void compareTable(const Definition& expected, const Definition& held, FileFindings& found)
{
    const QString& table = expected.name;
    if (canonicalSql(expected.options) != canonicalSql(held.options))
        found << differs(QStringLiteral("表"),
                             QStringLiteral("表「%1」の定義が異なります（このプログラム: %2、ファイル: %3）")
                                 .arg(table, shownOrNone(expected.options), shownOrNone(held.options)));
    if (namesKey(expected.primaryKey) != namesKey(held.primaryKey))
        found << differs(QStringLiteral("主キー"),
                             QStringLiteral("表「%1」の主キーが異なります（このプログラム: %2、ファイル: %3）")
                                 .arg(table, shownOrNone(expected.primaryKey.join(QStringLiteral("、"))),
                                      shownOrNone(held.primaryKey.join(QStringLiteral("、")))));
    std::map<QString, const ColumnDef*> columns;
    for (const ColumnDef& c : held.columns) columns.emplace(sqlNameKey(c.name), &c);
    for (const ColumnDef& c : expected.columns) {
        const auto it = columns.find(sqlNameKey(c.name));
        if (it == columns.end())
            found << missing(QStringLiteral("項目"), QStringLiteral("表「%1」に項目「%2」がありません").arg(table, c.name));
        else if (it->second->key() != c.key())
            found << differs(QStringLiteral("項目"),
                                 QStringLiteral("表「%1」の項目「%2」の定義が異なります（このプログラム: %3、ファイル: %4）")
                                     .arg(table, c.name, c.shown(), it->second->shown()));
    }
    // A constraint of the steps is kept by a UNIQUE index on the same columns as well.
    for (const UniqueKey& k : expected.uniqueKeys) {
        if (!k.constraint) continue;
        const bool kept = std::any_of(held.uniqueKeys.begin(), held.uniqueKeys.end(), [&](const UniqueKey& h) { return h.key == k.key; });
        if (!kept)
            found << missing(QStringLiteral("一意の制約"),
                                 QStringLiteral("表「%1」に一意の制約（%2）がありません").arg(table, k.shown));
    }
}

// Whether a canonical CREATE INDEX statement makes a UNIQUE index.
bool uniqueIndex(const QString& sql) { return sql.startsWith(QLatin1String("\"create\" \"unique\"")); }

FileFindings compare(const Schema& expected, const Schema& held)
{
    std::map<QString, const Definition*> byName;
    for (const Definition& d : held) byName.emplace(d.type + QLatin1Char('/') + sqlNameKey(d.name), &d);
    FileFindings found;
    for (const Definition& e : expected) {
        const auto it = byName.find(e.type + QLatin1Char('/') + sqlNameKey(e.name));
        const QString what = typeWords(e.type);
        if (it == byName.end()) {
            found << missing(what, QStringLiteral("%1「%2」がありません").arg(what, e.name));
            continue;
        }
        const Definition& h = *it->second;
        if (e.type == QLatin1String("table")) {
            compareTable(e, h, found);
            continue;
        }
        if (h.sql == e.sql) continue;
        QString note;
        if (e.type == QLatin1String("index") && uniqueIndex(e.sql) != uniqueIndex(h.sql))
            note = uniqueIndex(e.sql) ? QStringLiteral("（一意の索引ではありません）") : QStringLiteral("（一意の索引になっています）");
        found << differs(what, QStringLiteral("%1「%2」の定義が異なります").arg(what, e.name) + note);
    }
    return found;
}

// Each index of the file open in db by its name (sqlNameKey), with what tells
// it apart as SQLite reads it: its statement (canonicalSql: its name, table,
// columns, order, collations and condition); for an index SQLite made for a
// UNIQUE or PRIMARY KEY constraint of a table, which has none, its table and
// its columns with their order and collations.
std::map<QString, QString> indexShapes(Db& db)
{
    std::vector<std::pair<QString, QString>> statements;
    std::map<QString, QString> shapes;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT name, tbl_name, sql FROM sqlite_schema WHERE type = 'index'"));
        while (db.next(q)) {
            const QString sql = q.value(2).toString();
            if (sql.isEmpty()) statements.emplace_back(q.value(0).toString(), q.value(1).toString());
            else shapes.emplace(sqlNameKey(q.value(0).toString()), QStringLiteral("statement ") + canonicalSql(sql));
        }
    }
    for (const auto& [index, table] : statements) {
        QString shape = QStringLiteral("constraint ") + sqlNameKey(table);
        QSqlQuery c = db.exec(QStringLiteral(R"(SELECT name, "desc", coll, key FROM pragma_index_xinfo(?) ORDER BY seqno)"), {index});
        while (db.next(c))
            shape += QLatin1Char('|') + (c.value(0).isNull() ? QStringLiteral("(rowid)") : sqlNameKey(c.value(0).toString()))
                     + QLatin1Char('/') + c.value(1).toString() + QLatin1Char('/') + sqlNameKey(c.value(2).toString())
                     + QLatin1Char('/') + c.value(3).toString();
        shapes.emplace(sqlNameKey(index), shape);
    }
    return shapes;
}

// What the schema steps of a kind up to a step make: the definitions, and
// the shapes of the indexes (indexShapes).
struct StepsMake {
    Schema schema;
    std::set<QString> indexes;
};

// The same for the file open in db, of the kind, at its own step: the steps
// are run on an empty database in memory, once per kind and step.
const StepsMake& stepsMake(Db& db, DbKind kind)
{
    const int version = db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
    static std::mutex mutex;
    static std::map<std::pair<int, int>, StepsMake> made;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto key = std::make_pair(static_cast<int>(kind), version);
    auto it = made.find(key);
    if (it == made.end()) {
        Db reference = db.schemaReference(kind);
        StepsMake m;
        m.schema = describe(reference);
        for (const auto& [name, shape] : indexShapes(reference)) m.indexes.insert(shape);
        it = made.emplace(key, std::move(m)).first;
    }
    // Entries of a std::map stay where they are while others are added.
    return it->second;
}

}  // namespace

FileFindings schemaFindings(Db& db, DbKind kind) { return compare(stepsMake(db, kind).schema, describe(db)); }

std::set<QString> indexesAsStepsMakeThem(Db& db, DbKind kind)
{
    const std::set<QString>& made = stepsMake(db, kind).indexes;
    std::set<QString> found;
    for (const auto& [name, shape] : indexShapes(db))
        if (made.count(shape)) found.insert(name);
    return found;
}

std::map<QString, QStringList> tablesAsStepsMakeThem(Db& db, DbKind kind)
{
    std::map<QString, QStringList> tables;
    for (const Definition& d : stepsMake(db, kind).schema) {
        if (d.type != QLatin1String("table")) continue;
        QStringList& columns = tables[sqlNameKey(d.name)];
        for (const ColumnDef& c : d.columns)
            if (c.hidden < 2) columns << c.name;
    }
    return tables;
}

QString fileEncoding(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(DbFault::Unreadable, QStringLiteral("ファイルを開けません: ") + QDir::toNativeSeparators(path) + QStringLiteral(" (")
                                                + f.errorString() + QStringLiteral(")"));
    const QByteArray head = f.read(60);
    if (head.size() < 60 || !head.startsWith(QByteArray("SQLite format 3\0", 16))) return {};
    // The header's text encoding at offset 56, big-endian: 1 UTF-8, 2 UTF-16le, 3 UTF-16be
    // (0 in a file no page of which was written yet: SQLite's default, UTF-8).
    switch (qFromBigEndian<quint32>(head.constData() + 56)) {
    case 0:
    case 1: return QStringLiteral("UTF-8");
    case 2: return QStringLiteral("UTF-16le");
    case 3: return QStringLiteral("UTF-16be");
    default: return {};
    }
}
