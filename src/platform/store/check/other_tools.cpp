// What a file's schema needs of other tools' collations and functions
// (other_tools.h).
#include "other_tools.h"
#include "raw_statement.h"
#include "sql_tokens.h"

#include <QByteArray>
#include <QSqlQuery>
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <utility>

namespace {

// Names, each once as SQLite compares names, as first given.
class NameSet {
public:
    // False when the name was there already.
    bool add(const QString& name)
    {
        if (!keys_.insert(sqlNameKey(name)).second) return false;
        names_ << name;
        return true;
    }
    void add(const QStringList& names)
    {
        for (const QString& n : names) add(n);
    }
    bool has(const QString& name) const { return keys_.count(sqlNameKey(name)) > 0; }
    const QStringList& names() const { return names_; }

private:
    QStringList names_;
    std::set<QString> keys_;
};

// Collations, functions and modules of virtual tables, each once.
struct Names {
    NameSet collations;
    NameSet functions;
    NameSet modules;  // no stand-in can be given for one

    NameSet& of(bool collation) { return collation ? collations : functions; }
    void add(const Names& other)
    {
        collations.add(other.collations.names());
        functions.add(other.functions.names());
        modules.add(other.modules.names());
    }
    // Those of these that other lacks.
    Names without(const Names& other) const
    {
        Names left;
        for (const QString& c : collations.names())
            if (!other.collations.has(c)) left.collations.add(c);
        for (const QString& f : functions.names())
            if (!other.functions.has(f)) left.functions.add(f);
        for (const QString& m : modules.names())
            if (!other.modules.has(m)) left.modules.add(m);
        return left;
    }
    // Those of these that other has too.
    Names within(const Names& other) const { return without(without(other)); }
    bool empty() const { return collations.names().isEmpty() && functions.names().isEmpty() && modules.names().isEmpty(); }
    OtherToolNames list() const { return {collations.names(), functions.names(), modules.names()}; }
};

// ---- Stand-ins --------------------------------------------------------------

int standInOrder(void*, int n1, const void* s1, int n2, const void* s2)
{
    const int c = std::memcmp(s1, s2, static_cast<size_t>(std::min(n1, n2)));
    return c != 0 ? c : n1 - n2;
}

void standInValue(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); }

// Gives h the stand-in of one name; false when SQLite refuses to define one
// of the name (a function's past 255 bytes).
bool standIn(sqlite3* h, bool collation, const QString& name)
{
    const QByteArray n = name.toUtf8();
    const int rc = collation ? sqlite3_create_collation_v2(h, n.constData(), SQLITE_UTF8, nullptr, standInOrder, nullptr)
                             : sqlite3_create_function_v2(h, n.constData(), -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, standInValue,
                                                          nullptr, nullptr, nullptr);
    return rc == SQLITE_OK;
}

// Takes the stand-in of one name from h again.
void withdraw(sqlite3* h, bool collation, const QString& name)
{
    const QByteArray n = name.toUtf8();
    if (collation) sqlite3_create_collation_v2(h, n.constData(), SQLITE_UTF8, nullptr, nullptr, nullptr);
    else sqlite3_create_function_v2(h, n.constData(), -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// The names the connections of the check lack, as SQLite names them, each
// given its stand-in on h as it is found.
class Lacking {
public:
    explicit Lacking(sqlite3* h) : h_(h) {}
    // False when the name was known already: a connection that still lacks it
    // refused its stand-in.
    bool add(bool collation, const QString& name)
    {
        if (!names_.of(collation).add(name)) return false;
        standIn(h_, collation, name);
        return true;
    }
    void add(const Names& names)
    {
        for (const QString& c : names.collations.names()) add(true, c);
        for (const QString& f : names.functions.names()) add(false, f);
    }
    const Names& names() const { return names_; }

private:
    sqlite3* h_;
    Names names_;
};

// ---- Asking SQLite -----------------------------------------------------------

// A statement prepared (never run) to learn what it needs: the lacking names
// its prepares failed for, and whether it prepared in the end.
struct Probe {
    QString sql;
    Names failedFor;
    bool prepared = false;
};

// Prepares the probe's statement on p until it prepares: each failure for a
// lacking name is handed to given, which gives the name its stand-in (false
// when it was given one already: SQLite refused it), and the statement is
// prepared again. A module of virtual tables has no stand-in: a failure for
// one leaves the statement unprepared, the module among the names it failed
// for. A failure for anything else leaves it unprepared (a trigger that
// names a table the file lacks is not for this to tell); one of the disk's
// ends the check.
template <class Give>
void prepareProbe(Db& p, Probe& probe, Give&& given)
{
    const QByteArray sql = probe.sql.toUtf8();
    sqlite3* h = p.handle();
    for (;;) {
        const DiskWatch watch;
        sqlite3_stmt* s = nullptr;
        const int rc = sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &s, nullptr);
        const QString reason = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(s);
        if (rc == SQLITE_OK) {
            probe.prepared = true;
            return;
        }
        const LackedDefinition lacked = lackedDefinitionOf(reason);
        if (lacked.module) {
            probe.failedFor.modules.add(lacked.name);
            return;
        }
        if (lacked.name.isEmpty()) {
            const DbError e = p.failure(rc, reason, probe.sql, watch);
            if (e.fault() == DbFault::Other || e.fault() == DbFault::MissingTable) return;
            throw e;
        }
        probe.failedFor.of(lacked.collation).add(lacked.name);
        if (!given(lacked.collation, lacked.name)) return;
    }
}

// The same on p with no stand-in but those of given and of the names the
// statement fails for, taken from p again when it is done: the names it
// fails for are all it needs besides given.
void prepareAlone(Db& p, Probe& probe, const Names& given)
{
    sqlite3* h = p.handle();
    for (const QString& c : given.collations.names()) standIn(h, true, c);
    NameSet tried;
    prepareProbe(p, probe, [&](bool collation, const QString& name) {
        if (!tried.add((collation ? QStringLiteral("c:") : QStringLiteral("f:")) + name)) return false;
        standIn(h, collation, name);
        return true;
    });
    for (const QString& c : given.collations.names()) withdraw(h, true, c);
    for (const QString& c : probe.failedFor.collations.names()) withdraw(h, true, c);
    for (const QString& f : probe.failedFor.functions.names()) withdraw(h, false, f);
}

// Whether the connection defines the collation: a comparison by it prepares.
bool defines(sqlite3* h, const QString& collation)
{
    const QByteArray sql = (QStringLiteral("SELECT '' < '' COLLATE ") + Db::ident(collation)).toUtf8();
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &s, nullptr);
    sqlite3_finalize(s);
    return rc == SQLITE_OK;
}

// The first name a statement of SQLite's check needs and the connection
// lacks, from its failure to prepare; false when it prepares or fails for
// another reason.
bool lackedBy(sqlite3* h, const char* sql, LackedDefinition& lacked)
{
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v2(h, sql, -1, &s, nullptr);
    const QString reason = QString::fromUtf8(sqlite3_errmsg(h));
    sqlite3_finalize(s);
    if (rc == SQLITE_OK) return false;
    lacked = lackedDefinitionOf(reason);
    return !lacked.name.isEmpty();
}

// The virtual tables of the file whose module the connection lacks, by
// sqlNameKey, each with its module as SQLite names it when a read of the
// table is prepared.
std::map<QString, QString> lackingModulesOf(Db& db)
{
    QStringList virtuals;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT name FROM pragma_table_list WHERE schema = 'main' AND type = 'virtual'"));
        while (db.next(q)) virtuals << q.value(0).toString();
    }
    std::map<QString, QString> lacking;
    for (const QString& v : virtuals) {
        Probe read{QStringLiteral("SELECT * FROM main.") + Db::ident(v), {}, false};
        prepareProbe(db, read, [](bool, const QString&) { return false; });
        if (!read.failedFor.modules.names().isEmpty()) lacking.emplace(sqlNameKey(v), read.failedFor.modules.names().first());
    }
    return lacking;
}

// While it lives, an INSERT into a virtual table whose module the
// connection lacks is left out of every program SQLite makes on it (the
// authorizer's SQLITE_IGNORE, asked before SQLite looks for the module), and
// the trigger it is in is noted with the module; the rest of the statement
// is prepared as always. Any other use of such a table (an UPDATE, a
// DELETE, a read) still fails the prepare for the module.
class VirtualInserts {
public:
    VirtualInserts(sqlite3* h, const std::map<QString, QString>& lacking) : h_(h), lacking_(lacking)
    {
        if (!lacking_.empty()) sqlite3_set_authorizer(h_, &VirtualInserts::authorize, this);
    }
    ~VirtualInserts()
    {
        if (!lacking_.empty()) sqlite3_set_authorizer(h_, nullptr, nullptr);
    }
    VirtualInserts(const VirtualInserts&) = delete;
    VirtualInserts& operator=(const VirtualInserts&) = delete;

    // Where the triggers are noted (by their names as SQLite gives them,
    // with the modules): none when null.
    std::map<QString, Names>* noted = nullptr;

private:
    static int authorize(void* self, int action, const char* table, const char*, const char* database, const char* trigger)
    {
        auto* v = static_cast<VirtualInserts*>(self);
        if (action != SQLITE_INSERT || !table || !database || std::strcmp(database, "main") != 0) return SQLITE_OK;
        const auto m = v->lacking_.find(sqlNameKey(QString::fromUtf8(table)));
        if (m == v->lacking_.end()) return SQLITE_OK;
        if (v->noted && trigger) (*v->noted)[QString::fromUtf8(trigger)].modules.add(m->second);
        return SQLITE_IGNORE;
    }

    sqlite3* h_;
    const std::map<QString, QString>& lacking_;
};

// One part of the program SQLite makes of a statement: the statement's own,
// or a trigger's that it runs.
struct ProgramPart {
    QString trigger;  // empty for the statement's own part
    // The lacking names its expressions, comparisons and sorters use, and
    // those of the order of the b-trees it reads.
    Names used;
    Names readThrough;
    // The b-trees of the file it opens, by their root pages, and whether to write.
    std::vector<std::pair<qint64, bool>> opened;
};

QByteArray asciiLower(QByteArray b)
{
    for (char& c : b)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return b;
}

// The lacking names as SQLite's programs show them (EXPLAIN): a function by
// its first 16 bytes ("myfn(-1)"), the collation of a comparison by its
// first 18 ("uint-8"), those of a b-tree or a sorter whole ("k(2,uint,-B)");
// ASCII letters without case. Names cut alike are all taken.
class ShownNames {
public:
    explicit ShownNames(const Names& lacking)
    {
        for (const QString& f : lacking.functions.names()) functions_.emplace(asciiLower(f.toUtf8()).left(16), f);
        for (const QString& c : lacking.collations.names()) {
            const QByteArray k = asciiLower(c.toUtf8());
            compared_.emplace(k.left(18), c);
            whole_.emplace(k, c);
            // A name with a comma or a bracket cannot be told apart in a b-tree's list: looked for as a part of it.
            if (k.contains(',') || k.contains(')')) odd_.emplace_back(k, c);
        }
    }

    // What one step of a program (opcode, p2, p3, p4) uses, into part.
    void read(const QByteArray& opcode, qint64 p2, int p3, const QByteArray& p4, ProgramPart& part) const
    {
        if (opcode == "Function" || opcode == "PureFunc" || opcode.startsWith("Agg")) {
            const qsizetype open = p4.lastIndexOf('(');
            if (open > 0) take(functions_, asciiLower(p4.left(open)), part.used.functions);
            return;
        }
        if (opcode == "Eq" || opcode == "Ne" || opcode == "Lt" || opcode == "Le" || opcode == "Gt" || opcode == "Ge" || opcode == "CollSeq") {
            const qsizetype dash = p4.lastIndexOf('-');
            if (dash > 0) take(compared_, asciiLower(p4.left(dash)).left(18), part.used.collations);
            return;
        }
        const bool opensFile = (opcode == "OpenRead" || opcode == "OpenWrite" || opcode == "ReopenIdx") && p3 == 0;
        if (opensFile) part.opened.emplace_back(p2, opcode == "OpenWrite");
        if (!p4.startsWith("k(") || !p4.endsWith(')')) return;
        // The order of an index the part writes is the index's own (its root tells which).
        if (opcode == "OpenWrite") return;
        NameSet& into = opensFile ? part.readThrough.collations : part.used.collations;
        const QByteArray list = asciiLower(p4.mid(2, p4.size() - 3));
        const QList<QByteArray> pieces = list.split(',');
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            QByteArray piece = pieces[i];
            take(whole_, piece, into);
            if (piece.startsWith('-')) take(whole_, piece = piece.mid(1), into);
            if (piece.startsWith("n.")) take(whole_, piece.mid(2), into);
        }
        for (const auto& [key, name] : odd_)
            if (list.contains(key)) into.add(name);
    }

private:
    static void take(const std::multimap<QByteArray, QString>& names, const QByteArray& key, NameSet& into)
    {
        const auto [from, to] = names.equal_range(key);
        for (auto it = from; it != to; ++it) into.add(it->second);
    }

    std::multimap<QByteArray, QString> functions_;
    std::multimap<QByteArray, QString> compared_;
    std::multimap<QByteArray, QString> whole_;
    std::vector<std::pair<QByteArray, QString>> odd_;
};

// The program SQLite makes of sql on p, which prepares, part by part (the
// statement's own first).
std::vector<ProgramPart> programOf(Db& p, const QString& sql, const ShownNames& shown)
{
    RawStatement st(p, QStringLiteral("EXPLAIN ") + sql);
    std::vector<ProgramPart> parts(1);
    const auto bytes = [&st](int column) {
        return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st.s, column)), sqlite3_column_bytes(st.s, column));
    };
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        const QByteArray opcode = bytes(1);
        const QByteArray p4 = bytes(5);
        if (opcode == "Init" && p4.startsWith("-- TRIGGER ")) {
            parts.emplace_back();
            parts.back().trigger = QString::fromUtf8(p4.mid(11));
            continue;
        }
        shown.read(opcode, sqlite3_column_int64(st.s, 3), sqlite3_column_int(st.s, 4), p4, parts.back());
    }
    st.check(rc);
    st.checkDisk();
    return parts;
}

// ---- The file's tables and indexes -----------------------------------------

// An index of a table with its columns as pragma_index_xinfo gives them.
struct ListedIndex {
    QString name;
    QString origin;  // "c" CREATE INDEX, "u" UNIQUE, "pk" PRIMARY KEY
    bool partial = false;
    bool expression = false;  // a key column is an expression
    QStringList keyColumns;
    NameSet collations;  // of all its columns
    qint64 root = 0;
    // What computes its entries (REINDEX), when its columns' collations do not tell all.
    std::optional<Probe> probe;
    Names needs;  // the lacking ones
};

// A generated column computed when read.
struct ComputedColumn {
    QString name;
    bool notNull = false;
    Probe probe;  // a read of it from the table's own rows
    // What of it the program's writes into its table compute (SQLite computes
    // every generated column of a row it writes).
    Names written;
};

// A column the schema steps make whose collation, as the file declares it,
// the connection lacks: the program's reads that compare or order by it
// cannot be prepared.
struct CollatedColumn {
    QString name;
    QString collation;
};

// A table of the file.
struct ListedTable {
    QString name;
    bool withoutRowid = false;
    qint64 root = 0;
    std::vector<ListedIndex> indexes;  // in SQLite's order: the last made first
    QStringList columns;               // those a row is given (no generated ones)
    QStringList key;                   // its primary key's columns, in key order
    std::vector<ComputedColumn> computed;
    std::vector<Probe> writes;  // of a table the steps make: the program's writes into it
    // Of a table the steps make: its columns of a collation the connection lacks.
    std::vector<CollatedColumn> collated;
    // The triggers whose INSERT into a virtual table of a module the
    // connection lacks the program's writes into it run, with the modules.
    std::map<QString, Names> virtualInserts;
};

std::vector<ListedTable> tablesOf(Db& db)
{
    std::vector<ListedTable> tables;
    {
        // Virtual tables apart: SQLite's checks read none.
        QSqlQuery q = db.exec(QStringLiteral(R"(SELECT s.name, l.wr, s.rootpage FROM sqlite_schema AS s JOIN pragma_table_list AS l
                                                ON l.schema = 'main' AND l.name = s.name AND l.type IN ('table', 'shadow')
                                                WHERE s.type = 'table' ORDER BY s.rowid)"));
        while (db.next(q)) {
            ListedTable t;
            t.name = q.value(0).toString();
            t.withoutRowid = q.value(1).toBool();
            t.root = q.value(2).toLongLong();
            tables.push_back(t);
        }
    }
    std::map<QString, qint64> roots;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT name, rootpage FROM sqlite_schema WHERE type = 'index'"));
        while (db.next(q)) roots.emplace(sqlNameKey(q.value(0).toString()), q.value(1).toLongLong());
    }
    for (ListedTable& t : tables) {
        QSqlQuery x = db.exec(QStringLiteral(R"(SELECT l.name, l.origin, l.partial, x.cid, x.name, x.coll, x.key
                                                FROM pragma_index_list(?) AS l, pragma_index_xinfo(l.name) AS x ORDER BY l.seq, x.seqno)"),
                              {t.name});
        while (db.next(x)) {
            const QString index = x.value(0).toString();
            if (t.indexes.empty() || t.indexes.back().name != index) {
                ListedIndex i;
                i.name = index;
                i.origin = x.value(1).toString();
                i.partial = x.value(2).toBool();
                const auto r = roots.find(sqlNameKey(index));
                // A WITHOUT ROWID table is its primary key's b-tree.
                i.root = r != roots.end() ? r->second : i.origin == QLatin1String("pk") && t.withoutRowid ? t.root : 0;
                t.indexes.push_back(i);
            }
            ListedIndex& i = t.indexes.back();
            const bool key = x.value(6).toBool();
            if (key && x.value(3).toInt() == -2) i.expression = true;
            if (key && !x.value(4).isNull()) i.keyColumns << x.value(4).toString();
            if (!x.value(5).toString().isEmpty()) i.collations.add(x.value(5).toString());
        }
        QSqlQuery c = db.exec(QStringLiteral(R"(SELECT name, hidden, "notnull", pk FROM pragma_table_xinfo(?) ORDER BY cid)"), {t.name});
        std::map<int, QString> key;
        while (db.next(c)) {
            const QString name = c.value(0).toString();
            const int hidden = c.value(1).toInt();
            if (hidden == 0) t.columns << name;
            if (hidden == 2) t.computed.push_back({name, c.value(2).toBool(), {}, {}});
            if (c.value(3).toInt() > 0) key.emplace(c.value(3).toInt(), name);
        }
        for (const auto& [at, name] : key) t.key << name;
    }
    return tables;
}

// The statements that read what SQLite computes for the table: each index's
// entries where its columns' collations do not tell all it needs (an
// expression, a condition, a generated column computed when read), and
// each such column from the table's own rows (through its primary key in a
// WITHOUT ROWID table: SQLite reads a covering index for NOT INDEXED there).
void planProbes(ListedTable& t)
{
    std::set<QString> computed;
    for (const ComputedColumn& c : t.computed) computed.insert(sqlNameKey(c.name));
    QString primaryKey;
    for (ListedIndex& i : t.indexes) {
        if (i.origin == QLatin1String("pk")) primaryKey = i.name;
        const bool readsComputed =
            std::any_of(i.keyColumns.begin(), i.keyColumns.end(), [&](const QString& c) { return computed.count(sqlNameKey(c)) > 0; });
        if (i.partial || i.expression || readsComputed) i.probe = Probe{QStringLiteral("REINDEX main.") + Db::ident(i.name), {}, false};
    }
    const QString from = QStringLiteral("main.") + Db::ident(t.name)
                         + (t.withoutRowid ? QStringLiteral(" INDEXED BY ") + Db::ident(primaryKey) : QStringLiteral(" NOT INDEXED"));
    for (ComputedColumn& c : t.computed) c.probe.sql = QStringLiteral("SELECT %1 FROM %2").arg(Db::ident(c.name), from);
}

// The writes the program makes into a table of its own, of the columns the
// steps give it (those the file holds): an INSERT of them, an UPDATE of
// them and a DELETE, both by the table's key. Between them they compute
// every index, constraint and generated value of the table and run every
// trigger on it.
void planWrites(ListedTable& t, const QStringList& programColumns)
{
    QStringList columns, values, sets, where;
    for (const QString& c : t.columns) {
        if (!programColumns.contains(c, Qt::CaseInsensitive)) continue;
        columns << Db::ident(c);
        values << QStringLiteral("?");
        sets << Db::ident(c) + QStringLiteral(" = ?");
    }
    if (columns.isEmpty()) return;
    for (const QString& k : t.key) where << Db::ident(k) + QStringLiteral(" = ?");
    if (where.isEmpty()) where << QStringLiteral("rowid = ?");
    const QString table = QStringLiteral("main.") + Db::ident(t.name);
    const QString byKey = where.join(QStringLiteral(" AND "));
    t.writes.push_back({QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))), {}, false});
    t.writes.push_back({QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), byKey), {}, false});
    t.writes.push_back({QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, byKey), {}, false});
}

// What a trigger that a program's write runs needs, and the tables whose
// writes run it.
struct TriggerNeeds {
    Names needs;
    QStringList blocks;
};

}  // namespace

void registerStandIns(sqlite3* h, const OtherToolNames& names)
{
    for (const QString& c : names.collations) standIn(h, true, c);
    for (const QString& f : names.functions) standIn(h, false, f);
}

QString shownName(const QString& name)
{
    constexpr int kShown = 40;
    return name.size() <= kShown ? name : name.left(kShown) + QStringLiteral("…（%1文字）").arg(name.size());
}

OtherTools otherToolsOf(Db& db, const std::map<QString, QStringList>& programTables)
{
    std::vector<ListedTable> tables = tablesOf(db);
    sqlite3* h = db.handle();

    // The collations of the indexes' columns that the connection lacks
    // (pragma_collation_list names those the schema names too).
    std::map<QString, bool> defined{{QStringLiteral("binary"), true}};
    for (ListedTable& t : tables)
        for (ListedIndex& i : t.indexes)
            for (const QString& c : i.collations.names()) {
                auto d = defined.find(sqlNameKey(c));
                if (d == defined.end()) d = defined.emplace(sqlNameKey(c), defines(h, c)).first;
                if (!d->second) i.needs.collations.add(c);
            }
    // The same of the columns the steps make, each collation as the file
    // declares it (a column's own: one inside its CHECK or DEFAULT is none).
    for (ListedTable& t : tables) {
        const auto program = programTables.find(sqlNameKey(t.name));
        if (program == programTables.end()) continue;
        const QByteArray table = t.name.toUtf8();
        for (const QString& c : t.columns) {
            if (!program->second.contains(c, Qt::CaseInsensitive)) continue;
            const char* collation = nullptr;
            const DiskWatch watch;
            const int rc = sqlite3_table_column_metadata(h, "main", table.constData(), c.toUtf8().constData(), nullptr, &collation, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) throw db.failure(rc, QString::fromUtf8(sqlite3_errmsg(h)), QString(), watch);
            if (!collation) continue;
            const QString named = QString::fromUtf8(collation);
            auto d = defined.find(sqlNameKey(named));
            if (d == defined.end()) d = defined.emplace(sqlNameKey(named), defines(h, named)).first;
            if (!d->second) t.collated.push_back({c, named});
        }
    }

    // What SQLite computes for an index or a column, each prepared alone with
    // the stand-ins of the collations of the b-trees it reads only (those of
    // the index, and of a WITHOUT ROWID table's primary key): the names it
    // fails for are those it needs besides. Each fails one prepare per name.
    for (ListedTable& t : tables) {
        planProbes(t);
        Names key;
        for (const ListedIndex& i : t.indexes)
            if (t.withoutRowid && i.origin == QLatin1String("pk")) key = i.needs;
        for (ListedIndex& i : t.indexes) {
            if (!i.probe) continue;
            Names given = key;
            given.add(i.needs);
            prepareAlone(db, *i.probe, given);
            i.needs.add(i.probe->failedFor);
        }
        for (ComputedColumn& c : t.computed) prepareAlone(db, c.probe, key);
    }

    // Every name found gets its stand-in; then the program's writes are
    // prepared until they prepare, each name they still lack given its
    // stand-in in turn.
    Lacking lacking(h);
    for (const ListedTable& t : tables) {
        for (const ListedIndex& i : t.indexes) lacking.add(i.needs);
        for (const ComputedColumn& c : t.computed) lacking.add(c.probe.failedFor);
        for (const CollatedColumn& c : t.collated) lacking.add(true, c.collation);
    }
    const auto give = [&lacking](bool collation, const QString& name) { return lacking.add(collation, name); };
    // A trigger's INSERT into a virtual table of a module the connection
    // lacks is noted and left out while the writes are prepared and read.
    const std::map<QString, QString> lackingModules = lackingModulesOf(db);
    VirtualInserts inserts(h, lackingModules);
    for (ListedTable& t : tables) {
        const auto program = programTables.find(sqlNameKey(t.name));
        if (program == programTables.end()) continue;
        planWrites(t, program->second);
        inserts.noted = &t.virtualInserts;
        for (Probe& w : t.writes) prepareProbe(db, w, give);
        inserts.noted = nullptr;
    }

    // SQLite's checks, prepared with the stand-ins as the check's connections
    // prepare them (reading only, with no CHECK constraint), confirm that
    // none is missed (a name that was gets its stand-in all the same).
    OtherTools found;
    db.exec(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    for (const char* check : {"PRAGMA quick_check", "PRAGMA integrity_check"}) {
        LackedDefinition lacked;
        while (lackedBy(h, check, lacked)) {
            if (!lacking.add(lacked.collation, lacked.name)) {
                // Its stand-in was refused (a function's name past 255 bytes): the check cannot be prepared.
                if (std::strcmp(check, "PRAGMA quick_check") == 0) found.quickCheckNeeds = lacked.name;
                break;
            }
        }
    }
    db.exec(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
    found.lacking = lacking.names().list();
    const bool modulesLacked = std::any_of(tables.begin(), tables.end(), [](const ListedTable& t) {
        return !t.virtualInserts.empty()
               || std::any_of(t.writes.begin(), t.writes.end(), [](const Probe& w) { return !w.failedFor.modules.names().isEmpty(); });
    });
    if (found.lacking.empty() && !modulesLacked) return found;

    const ShownNames shown(lacking.names());
    std::map<qint64, const ListedIndex*> byRoot;
    for (const ListedTable& t : tables)
        for (const ListedIndex& i : t.indexes)
            if (i.root > 0) byRoot.emplace(i.root, &i);

    // The program's writes into each of its tables, part by part: the
    // indexes a part opens are in the way of the write when they need a
    // name; what the write's own part uses beyond them and the table's
    // computed columns is the table's definition's (a CHECK constraint, a
    // default); what a trigger's part uses beyond the indexes it writes is
    // the trigger's.
    std::map<const ListedIndex*, QStringList> indexBlocks;
    std::map<QString, TriggerNeeds> triggers;  // by sqlNameKey
    std::map<QString, Names> tableOwn;         // by sqlNameKey
    std::map<QString, std::pair<QString, QStringList>> moduleBlocks;  // the module and the tables, by its sqlNameKey
    for (ListedTable& t : tables) {
        if (t.writes.empty()) continue;
        const auto blocking = [&t](QStringList& blocks) {
            if (!blocks.contains(t.name)) blocks << t.name;
        };
        // Every index of the table is written by an INSERT into it.
        for (const ListedIndex& i : t.indexes)
            if (!i.needs.empty()) blocking(indexBlocks[&i]);
        Names own, explained, failed, ownUses;
        for (const ComputedColumn& c : t.computed) explained.add(c.probe.failedFor);
        for (const Probe& w : t.writes) {
            failed.add(w.failedFor);
            if (!w.prepared) continue;
            for (const ProgramPart& part : programOf(db, w.sql, shown)) {
                Names opened;
                for (const auto& [root, writes] : part.opened) {
                    const auto i = byRoot.find(root);
                    if (i == byRoot.end() || i->second->needs.empty()) continue;
                    if (!writes && !part.trigger.isEmpty()) continue;  // a trigger reading through it: the trigger's
                    opened.add(i->second->needs);
                    blocking(indexBlocks[i->second]);
                }
                explained.add(opened);
                if (part.trigger.isEmpty()) {
                    own.add(part.used.without(opened));
                    ownUses.add(part.used);
                    explained.add(part.used);
                    explained.add(part.readThrough);
                    continue;
                }
                Names uses = part.used;
                uses.add(part.readThrough);
                explained.add(uses);
                uses = uses.without(opened);
                if (uses.empty()) continue;
                TriggerNeeds& n = triggers[sqlNameKey(part.trigger)];
                n.needs.add(uses);
                blocking(n.blocks);
            }
        }
        // What the writes compute of a generated column: the column's, in the way of the write.
        for (ComputedColumn& c : t.computed) {
            c.written = c.probe.failedFor.within(ownUses);
            own = own.without(c.probe.failedFor);
        }
        // A trigger's INSERT into a virtual table of a module the connection lacks.
        for (const auto& [trigger, modules] : t.virtualInserts) {
            TriggerNeeds& n = triggers[sqlNameKey(trigger)];
            n.needs.add(modules);
            blocking(n.blocks);
        }
        // A name a write failed for that no part shows (or of a write that
        // cannot be prepared at all): the table's; a module, the virtual
        // tables' of it that a trigger the write runs uses.
        const Names unexplained = failed.without(explained);
        for (const QString& m : unexplained.modules.names()) {
            auto& b = moduleBlocks[sqlNameKey(m)];
            b.first = m;
            blocking(b.second);
        }
        own.add(unexplained);
        own.modules = {};
        if (!own.empty()) tableOwn[sqlNameKey(t.name)] = own;
    }

    for (const ListedTable& t : tables) {
        const bool programs = programTables.count(sqlNameKey(t.name)) > 0;
        // In the order they were made (SQLite lists the last made first).
        for (auto it = t.indexes.rbegin(); it != t.indexes.rend(); ++it) {
            const ListedIndex& i = *it;
            if (i.needs.empty()) continue;
            OtherToolUse p;
            p.kind = i.origin == QLatin1String("pk") ? OtherToolUse::Kind::PrimaryKey
                     : i.origin == QLatin1String("u") ? OtherToolUse::Kind::Unique
                                                      : OtherToolUse::Kind::Index;
            p.table = t.name;
            p.name = p.kind == OtherToolUse::Kind::Index ? i.name : i.keyColumns.join(QStringLiteral("、"));
            p.index = i.name;
            p.needs = i.needs.list();
            const auto b = indexBlocks.find(&i);
            if (b != indexBlocks.end()) p.blocks = b->second;
            found.uses.push_back(p);
        }
        // A NOT NULL generated column computed when read: SQLite's checks
        // compute it with the stand-ins. Any such column that the program's
        // writes compute: in the way of them.
        for (const ComputedColumn& c : t.computed) {
            if (c.probe.failedFor.empty() || (!c.notNull && c.written.empty())) continue;
            OtherToolUse p;
            p.kind = OtherToolUse::Kind::Column;
            p.table = t.name;
            p.name = c.name;
            p.needs = c.probe.failedFor.list();
            if (programs) p.blocks << t.name;
            found.uses.push_back(p);
        }
        // A column of the program's of a collation the connection lacks.
        for (const CollatedColumn& c : t.collated) {
            OtherToolUse p;
            p.kind = OtherToolUse::Kind::Collation;
            p.table = t.name;
            p.name = c.name;
            p.needs.collations << c.collation;
            p.blocks << t.name;
            found.uses.push_back(p);
        }
    }
    // The triggers in the order they were made.
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT name, tbl_name FROM sqlite_schema WHERE type = 'trigger' ORDER BY rowid"));
        while (db.next(q)) {
            const auto n = triggers.find(sqlNameKey(q.value(0).toString()));
            if (n == triggers.end()) continue;
            OtherToolUse p;
            p.kind = OtherToolUse::Kind::Trigger;
            p.table = q.value(1).toString();
            p.name = q.value(0).toString();
            p.needs = n->second.needs.list();
            p.blocks = n->second.blocks;
            found.uses.push_back(p);
        }
    }
    // The virtual tables of a module the connection lacks that a trigger
    // the program's writes run uses, where no trigger was told.
    NameSet told;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY rowid"));
        while (db.next(q)) {
            const QString name = q.value(0).toString();
            const auto m = lackingModules.find(sqlNameKey(name));
            if (m == lackingModules.end()) continue;
            const auto b = moduleBlocks.find(sqlNameKey(m->second));
            if (b == moduleBlocks.end()) continue;
            OtherToolUse p;
            p.kind = OtherToolUse::Kind::VirtualTable;
            p.table = name;
            p.needs.modules << m->second;
            p.blocks = b->second.second;
            found.uses.push_back(p);
            told.add(m->second);
        }
    }
    // A module no virtual table of the file is of (SQLite named it all the same): the tables' whose writes need it.
    for (const auto& [key, module] : moduleBlocks) {
        if (told.has(module.first)) continue;
        for (const QString& b : module.second) {
            OtherToolUse p;
            p.kind = OtherToolUse::Kind::Table;
            p.table = b;
            p.needs.modules << module.first;
            p.blocks << b;
            found.uses.push_back(p);
        }
    }
    for (const ListedTable& t : tables) {
        const auto own = tableOwn.find(sqlNameKey(t.name));
        if (own == tableOwn.end()) continue;
        OtherToolUse p;
        p.kind = OtherToolUse::Kind::Table;
        p.table = t.name;
        p.needs = own->second.list();
        p.blocks << t.name;
        found.uses.push_back(p);
    }
    return found;
}
