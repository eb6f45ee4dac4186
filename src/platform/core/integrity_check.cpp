// Whether a file is whole: SQLite's quick check and every index against its
// rows, in passes side by side (file_check.h).
#include "file_check.h"
#include "db.h"
#include "raw_statement.h"
#include "sql_tokens.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---- The entries of an index, hashed and compared as SQLite orders them ----

// 64-bit mixing (the finaliser of splitmix64).
quint64 mix(quint64 x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

quint64 hashBytes(quint64 h, const unsigned char* p, int n)
{
    h = mix(h ^ static_cast<quint64>(n));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 chunk;
        std::memcpy(&chunk, p + i, 8);
        h = mix(h ^ chunk);
    }
    quint64 tail = 0;
    if (n > i) std::memcpy(&tail, p + i, static_cast<size_t>(n - i));
    return mix(h ^ tail ^ 0x5bd1e995ULL);
}

// A real that is a whole number within 64 bits: SQLite compares it equal to
// that whole number, and stores it so where it can.
bool wholeReal(double d, sqlite3_int64* out)
{
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || std::floor(d) != d) return false;
    *out = static_cast<sqlite3_int64>(d);
    return true;
}

// The hash of one entry: its values in order.
quint64 entryHash(int argc, sqlite3_value** argv)
{
    quint64 h = 0x2545f4914f6cdd1dULL;
    for (int i = 0; i < argc; ++i) {
        sqlite3_value* v = argv[i];
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: h = mix(h ^ 1); break;
        case SQLITE_INTEGER: h = mix(mix(h ^ 2) ^ static_cast<quint64>(sqlite3_value_int64(v))); break;
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(v);
            sqlite3_int64 whole = 0;
            if (wholeReal(d, &whole)) {
                h = mix(mix(h ^ 2) ^ static_cast<quint64>(whole));
            } else {
                quint64 bits;
                std::memcpy(&bits, &d, 8);
                h = mix(mix(h ^ 3) ^ bits);
            }
            break;
        }
        case SQLITE_TEXT:
            h = hashBytes(h ^ 4, sqlite3_value_text(v), sqlite3_value_bytes(v));
            break;
        default:
            h = hashBytes(h ^ 5, static_cast<const unsigned char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
            break;
        }
    }
    return mix(h);
}

// One value of an entry kept for comparing with the next entry.
struct Kept {
    int type = SQLITE_NULL;  // SQLITE_INTEGER also for a whole real
    sqlite3_int64 i = 0;
    double d = 0;
    std::string bytes;

    void keep(sqlite3_value* v)
    {
        type = sqlite3_value_type(v);
        if (type == SQLITE_INTEGER) {
            i = sqlite3_value_int64(v);
        } else if (type == SQLITE_FLOAT) {
            d = sqlite3_value_double(v);
            if (wholeReal(d, &i)) type = SQLITE_INTEGER;
        } else if (type == SQLITE_TEXT) {
            bytes.assign(reinterpret_cast<const char*>(sqlite3_value_text(v)), static_cast<size_t>(sqlite3_value_bytes(v)));
        } else if (type == SQLITE_BLOB) {
            bytes.assign(static_cast<const char*>(sqlite3_value_blob(v)), static_cast<size_t>(sqlite3_value_bytes(v)));
        }
    }
};

// A whole number against a real with a fraction (whole reals are kept as
// whole numbers): never equal.
int compareWholeReal(sqlite3_int64 i, double r)
{
    if (r < -9223372036854775808.0) return 1;
    if (r >= 9223372036854775808.0) return -1;
    return i <= static_cast<sqlite3_int64>(std::floor(r)) ? -1 : 1;
}

// Compares two values as SQLite's BINARY collation orders them: NULL, then
// numbers by their value, then texts, then blobs, each by their bytes.
int compareKept(const Kept& a, const Kept& b)
{
    const auto rank = [](int type) {
        return type == SQLITE_NULL ? 0 : type == SQLITE_INTEGER || type == SQLITE_FLOAT ? 1 : type == SQLITE_TEXT ? 2 : 3;
    };
    if (rank(a.type) != rank(b.type)) return rank(a.type) < rank(b.type) ? -1 : 1;
    switch (rank(a.type)) {
    case 0: return 0;
    case 1:
        if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER) return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
        if (a.type == SQLITE_FLOAT && b.type == SQLITE_FLOAT) return a.d < b.d ? -1 : a.d > b.d ? 1 : 0;
        return a.type == SQLITE_INTEGER ? compareWholeReal(a.i, b.d) : -compareWholeReal(b.i, a.d);
    default: {
        const int c = a.bytes.compare(b.bytes);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    }
}

// ozk_index_walk(flags, key…, rowid) over an index in its order: the count
// and the sum of the hashes of its entries, the entries not after the one
// before them, and in a UNIQUE index the entries whose key (without NULL)
// equals the one before. flags: "a" or "d" per key column, then "u" for a
// UNIQUE index. Gives "count sum disorder duplicates".
struct IndexWalk {
    qint64 count = 0;
    quint64 sum = 0;
    qint64 disorder = 0;
    qint64 duplicates = 0;
    std::vector<Kept> previous, current;
};

void indexWalkStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto** slot = static_cast<IndexWalk**>(sqlite3_aggregate_context(ctx, sizeof(IndexWalk*)));
    if (!slot) return sqlite3_result_error_nomem(ctx);
    if (!*slot) *slot = new IndexWalk;
    IndexWalk& w = **slot;
    const std::string_view flags(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), static_cast<size_t>(sqlite3_value_bytes(argv[0])));
    const int values = argc - 1;  // the keys and the rowid
    ++w.count;
    w.sum += entryHash(values, argv + 1);
    w.current.resize(static_cast<size_t>(values));
    for (int i = 0; i < values; ++i) w.current[static_cast<size_t>(i)].keep(argv[i + 1]);
    if (w.count > 1) {
        const int keys = values - 1;
        int order = 0;
        bool nullKey = false;
        for (int i = 0; i < keys; ++i) {
            const Kept& c = w.current[static_cast<size_t>(i)];
            nullKey = nullKey || c.type == SQLITE_NULL;
            if (order == 0) {
                order = compareKept(w.previous[static_cast<size_t>(i)], c);
                if (i < static_cast<int>(flags.size()) && flags[static_cast<size_t>(i)] == 'd') order = -order;
            }
        }
        if (order == 0 && !nullKey && flags.find('u') != std::string_view::npos) ++w.duplicates;
        if (order == 0) order = compareKept(w.previous.back(), w.current.back());
        if (order >= 0) ++w.disorder;
    }
    std::swap(w.previous, w.current);
}

void indexWalkFinal(sqlite3_context* ctx)
{
    auto** slot = static_cast<IndexWalk**>(sqlite3_aggregate_context(ctx, 0));
    IndexWalk w;
    if (slot && *slot) {
        w = std::move(**slot);
        delete *slot;
        *slot = nullptr;
    }
    const QByteArray r = QByteArray::number(w.count) + ' ' + QByteArray::number(w.sum) + ' ' + QByteArray::number(w.disorder) + ' '
                         + QByteArray::number(w.duplicates);
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

// ozk_entries(key…, rowid) over a table's rows: the count and the sum of the
// hashes of the entries an index should hold. Gives "count sum".
struct Entries {
    qint64 count;
    quint64 sum;
};

void entriesStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* e = static_cast<Entries*>(sqlite3_aggregate_context(ctx, sizeof(Entries)));
    if (!e) return sqlite3_result_error_nomem(ctx);
    ++e->count;
    e->sum += entryHash(argc, argv);
}

void entriesFinal(sqlite3_context* ctx)
{
    const auto* e = static_cast<Entries*>(sqlite3_aggregate_context(ctx, 0));
    const QByteArray r = e ? QByteArray::number(e->count) + ' ' + QByteArray::number(e->sum) : QByteArray("0 0");
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

// ---- Collations and functions of other tools -------------------------------

// What the file's indexes or tables need that the program's connections do
// not define: a collation or a function that another tool (the sqlite3 shell,
// an extension of the operator's) registers on its own connections. SQLite
// cannot check an index that needs one: its check stops at once with "no such
// collation sequence: uint" or "unknown function: decimal()". The check's
// connections get a stand-in of each (BINARY order for a collation, NULL for a
// function), so that SQLite's checks run over everything else; what they say
// of an index that needs one is not taken, and that index is named as not
// checked instead (FileFinding::Kind::Unchecked).
struct Unknown {
    QStringList collations;  // as SQLite named them
    QStringList functions;
    bool empty() const { return collations.isEmpty() && functions.isEmpty(); }
};

int standInCollation(void*, int n1, const void* s1, int n2, const void* s2)
{
    const int c = std::memcmp(s1, s2, static_cast<size_t>(std::min(n1, n2)));
    return c != 0 ? c : n1 - n2;
}

void standInFunction(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); }

void registerStandIns(sqlite3* h, const Unknown& unknown)
{
    for (const QString& c : unknown.collations)
        sqlite3_create_collation_v2(h, c.toUtf8().constData(), SQLITE_UTF8, nullptr, standInCollation, nullptr);
    for (const QString& f : unknown.functions)
        sqlite3_create_function_v2(h, f.toUtf8().constData(), -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, standInFunction,
                                   nullptr, nullptr, nullptr);
}

// The collations and functions SQLite's full check of the file open in db
// needs and the connection lacks, each given its stand-in on db. SQLite names
// the first one it misses when it prepares the check; the check is prepared
// again until it needs no other. A failure of another kind is left for the
// check itself to meet and tell.
Unknown unknownNames(Db& db)
{
    static const QRegularExpression collation(QStringLiteral("^no such collation sequence: (.+)$"));
    static const QRegularExpression function(QStringLiteral("^(?:unknown function: (.+)\\(\\)|no such function: (.+))$"));
    Unknown unknown;
    sqlite3* h = db.handle();
    for (;;) {
        sqlite3_stmt* s = nullptr;
        const int rc = sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &s, nullptr);
        sqlite3_finalize(s);
        if (rc == SQLITE_OK) break;
        const QString words = QString::fromUtf8(sqlite3_errmsg(h));
        Unknown one;
        if (const QRegularExpressionMatch m = collation.match(words); m.hasMatch()) one.collations << m.captured(1);
        else if (const QRegularExpressionMatch f = function.match(words); f.hasMatch()) one.functions << f.captured(f.lastCapturedIndex());
        else break;
        // A name met again has its stand-in already: the check fails for another reason.
        const QString name = one.collations.value(0, one.functions.value(0));
        if (unknown.collations.contains(name, Qt::CaseInsensitive) || unknown.functions.contains(name, Qt::CaseInsensitive)) break;
        registerStandIns(h, one);
        unknown.collations << one.collations;
        unknown.functions << one.functions;
    }
    return unknown;
}

// The functions among unknown that an index's statement calls (a name
// followed by "("), past the name of the table it indexes.
QStringList unknownCalls(const QString& sql, const Unknown& unknown)
{
    QStringList calls;
    const QList<SqlToken> tokens = sqlTokens(sql);
    bool pastTable = false;
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].type != SqlToken::Type::Name || tokens[i + 1].text != QLatin1String("(")) continue;
        if (!pastTable) {
            pastTable = true;
            continue;
        }
        for (const QString& f : unknown.functions)
            if (sqlNameKey(f) == sqlNameKey(tokens[i].text) && !calls.contains(f)) calls << f;
    }
    return calls;
}

// An index of the file that needs what the program lacks, and which
// therefore is not checked. (A CHECK constraint, which may call a function
// too, is not checked on the read-only connections of the check at all.)
struct Unchecked {
    QString table;
    QString index;
    QStringList needs;  // "照合順序「uint」", "関数「decimal」"
};

// ---- What the passes read --------------------------------------------------

struct IndexPlan {
    QString name;
    QString keys;   // the key columns, quoted, separated by commas
    QString flags;  // see indexWalkStep
    QString where;  // a partial index's condition, as written; empty for a full one
    // The entries of the table's rows and of the index: "count sum".
    QString fromTable;
    QString fromIndex;
    qint64 disorder = 0;
    qint64 duplicates = 0;
};

struct TablePlan {
    QString name;
    QString rowid;  // the name that reads the rowid
    std::vector<size_t> indexes;
    qint64 size = 0;  // the highest rowid: how long its passes take, roughly
};

struct Plan {
    std::vector<TablePlan> tables;
    std::vector<IndexPlan> indexes;
    QStringList byTable;  // tables whose indexes SQLite's full check of the table checks
    std::map<QString, QString> tableOf;  // every index of the file by name key: its table
    QStringList tableNames;  // every table of the file
    Unknown unknown;
    std::vector<Unchecked> unchecked;
    std::set<QString> uncheckedIndexes;  // by name key
    bool mapped = false;  // the passes read the file through a memory map
};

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

// What the passes read of the file open in db, of the kind: the indexes that
// the schema steps make, as they make them, whose shapes the passes are built
// for and tested on. A table that carries any other index (an older
// program's, the operator's own) is checked whole by SQLite's check of the
// table: a difference between the passes and SQLite there may never refuse a
// sound file.
Plan planOf(Db& db, DbKind kind)
{
    Plan plan;
    const std::set<QString> known = indexesAsStepsMakeThem(db, kind);
    const bool utf8 = db.scalar(QStringLiteral("PRAGMA encoding")).toString().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
    std::vector<std::pair<QString, QString>> tables;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'table' ORDER BY rowid"));
        while (db.next(q)) tables.emplace_back(q.value(0).toString(), q.value(1).toString());
    }
    std::map<QString, QString> indexSql;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'index'"));
        while (db.next(q)) indexSql.emplace(q.value(0).toString(), q.value(1).toString());
    }
    plan.unknown = unknownNames(db);
    const auto needWords = [](const QStringList& collations, const QStringList& functions) {
        QStringList needs;
        for (const QString& c : collations) needs << QStringLiteral("照合順序「%1」").arg(c);
        for (const QString& f : functions) needs << QStringLiteral("関数「%1」").arg(f);
        return needs;
    };
    for (const auto& [table, sql] : tables) {
        plan.tableNames << table;
        if (canonicalSql(sql).startsWith(QLatin1String("\"create\" \"virtual\""))) continue;
        struct Listed {
            QString name;
            bool unique;
            bool partial;
        };
        std::vector<Listed> listed;
        QSqlQuery l = db.exec(QStringLiteral(R"(SELECT name, "unique", partial FROM pragma_index_list(?))"), {table});
        while (db.next(l)) listed.push_back({l.value(0).toString(), l.value(1).toInt() != 0, l.value(2).toInt() != 0});
        if (listed.empty()) continue;
        for (const Listed& i : listed) {
            plan.tableOf.emplace(sqlNameKey(i.name), table);
            if (plan.unknown.empty()) continue;
            QStringList collations;
            QSqlQuery x = db.exec(QStringLiteral("SELECT DISTINCT coll FROM pragma_index_xinfo(?) WHERE coll IS NOT NULL"), {i.name});
            while (db.next(x))
                for (const QString& c : plan.unknown.collations)
                    if (sqlNameKey(c) == sqlNameKey(x.value(0).toString())) collations << c;
            const auto s = indexSql.find(i.name);
            const QStringList calls = s == indexSql.end() ? QStringList() : unknownCalls(s->second, plan.unknown);
            if (collations.isEmpty() && calls.isEmpty()) continue;
            plan.unchecked.push_back({table, i.name, needWords(collations, calls)});
            plan.uncheckedIndexes.insert(sqlNameKey(i.name));
        }

        // The rowid by a name no column takes; a WITHOUT ROWID table has none.
        TablePlan t;
        t.name = table;
        QStringList columns;
        QSqlQuery c = db.exec(QStringLiteral("SELECT name FROM pragma_table_xinfo(?)"), {table});
        while (db.next(c)) columns << sqlNameKey(c.value(0).toString());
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
        std::vector<IndexPlan> planned;
        bool whole = utf8 && !t.rowid.isEmpty();
        for (const Listed& i : listed) {
            whole = whole && known.count(sqlNameKey(i.name)) > 0;
            if (!whole) break;
            IndexPlan p;
            const auto s = indexSql.find(i.name);
            whole = planIndex(db, i.name, s == indexSql.end() ? QString() : s->second, i.unique, i.partial, p);
            planned.push_back(p);
        }
        if (!whole) {
            plan.byTable << table;
            continue;
        }
        for (IndexPlan& p : planned) {
            t.indexes.push_back(plan.indexes.size());
            plan.indexes.push_back(std::move(p));
        }
        plan.tables.push_back(t);
    }
    return plan;
}

// ---- Running the passes ----------------------------------------------------

// The most passes that run at once: beyond four, more threads made the
// check of a large book no faster (they meet on the memory and the disk).
constexpr int kMostThreads = 4;

// Reads the file through a memory map: its pages are taken where the system
// keeps them, not copied into each connection's cache. Only for a copy of the
// run's own on the data file's disk (CheckReading::OwnFile): a read error of
// the disk under a map ends the process with a signal instead of failing the
// read, which may never be the end of a run.
void readMapped(Db& db, const QString& path)
{
    db.exec(QStringLiteral("PRAGMA mmap_size = %1").arg(QFileInfo(path).size() + (1 << 20)));
}

// A connection of a pass, with the functions of the passes, the stand-ins of
// what other tools define and, when there is a stop flag, a stop when it
// becomes true.
Db passConnection(const QString& path, DbKind kind, const Plan& plan, const std::atomic<bool>* stop)
{
    Db db = Db::openReadOnly(path, kind);
    if (plan.mapped) readMapped(db, path);
    db.exec(QStringLiteral("PRAGMA cache_size = -16384"));
    sqlite3* h = db.handle();
    registerStandIns(h, plan.unknown);
    if (stop)
        sqlite3_progress_handler(
            h, 100000, [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
            const_cast<std::atomic<bool>*>(stop));
    sqlite3_create_function_v2(h, "ozk_index_walk", -1, SQLITE_UTF8, nullptr, nullptr, indexWalkStep, indexWalkFinal, nullptr);
    sqlite3_create_function_v2(h, "ozk_entries", -1, SQLITE_UTF8, nullptr, nullptr, entriesStep, entriesFinal, nullptr);
    return db;
}

// The rows of one statement's first column as texts; stops quietly when the
// statement is interrupted. Throws the connection's DbError, whose fault is
// that of SQLite's result code (Corrupt for a damaged page).
QStringList rowsOf(Db& db, const QString& sql)
{
    RawStatement st(db, sql);
    QStringList rows;
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) rows << st.text();
    if (rc != SQLITE_INTERRUPT) st.check(rc);
    // A page SQLite's check could not read is a line of its result ("unable
    // to get the page"): a disk that failed is told as such, never as damage.
    st.checkDisk();
    return rows;
}

using Pass = std::function<void(Db&)>;

// Runs the passes on up to one thread each, every thread with its connection.
void runPasses(const QString& path, DbKind kind, const Plan& plan, const std::vector<Pass>& passes, const std::atomic<bool>* stop)
{
    std::atomic<size_t> next{0};
    const int threads = std::min({QThread::idealThreadCount(), kMostThreads, static_cast<int>(passes.size())});
    std::vector<std::future<void>> running;
    for (int t = 0; t < threads; ++t)
        running.push_back(std::async(std::launch::async, [&] {
            Db db = passConnection(path, kind, plan, stop);
            for (size_t i = next++; i < passes.size() && !(stop && stop->load()); i = next++) passes[i](db);
        }));
    std::exception_ptr failed;
    for (std::future<void>& r : running) {
        try {
            r.get();
        } catch (...) {
            if (!failed) failed = std::current_exception();
        }
    }
    if (failed) std::rethrow_exception(failed);
}

// ---- Findings --------------------------------------------------------------

class Collector {
public:
    Collector(int limit, const Plan& plan) : limit_(limit), plan_(plan) {}

    void damage(const QString& line)
    {
        add({FileFinding::Kind::Damage, QStringLiteral("データベースの検査で異常が見つかりました"), line});
    }
    void disagrees(const QString& index)
    {
        add({FileFinding::Kind::IndexRows, QStringLiteral("索引が表の行と一致しません"),
             QStringLiteral("索引「%1」が表「%2」の行と一致しません").arg(index, tableOf(index))});
    }
    void disordered(const QString& index)
    {
        add({FileFinding::Kind::IndexRows, QStringLiteral("索引が表の行と一致しません"),
             QStringLiteral("索引「%1」の並び順が壊れています（表「%2」）").arg(index, tableOf(index))});
    }
    void duplicated(const QString& index)
    {
        add({FileFinding::Kind::IndexRows, QStringLiteral("一意の索引に同じ値の行があります"),
             QStringLiteral("一意の索引「%1」に同じ値の行が複数あります（表「%2」）").arg(index, tableOf(index))});
    }
    // A line of SQLite's integrity check. What it says of an index that
    // needs another tool's collation or function is not taken: the check ran
    // with a stand-in of it. False when the line is taken as a finding.
    bool checked(const QString& line)
    {
        static const QRegularExpression indexLine(QStringLiteral("^(?:row \\d+ missing from|wrong # of entries in|(non-unique entry in)) index (.+)$"));
        if (line == QLatin1String("ok")) return true;
        const QRegularExpressionMatch m = indexLine.match(line);
        if (!m.hasMatch()) {
            damage(line);
            return false;
        }
        if (plan_.uncheckedIndexes.count(sqlNameKey(m.captured(2)))) return true;
        if (m.capturedLength(1) > 0) duplicated(m.captured(2));
        else disagrees(m.captured(2));
        return false;
    }
    // The indexes and tables not checked, named with what they need.
    void unchecked(const Unchecked& u)
    {
        const QString words = QStringLiteral("表「%1」の索引「%2」は、ほかのツールの%3が必要なため検査できません").arg(u.table, u.index, u.needs.join(u'、'));
        add({FileFinding::Kind::Unchecked, QStringLiteral("検査できない索引があります"), words});
    }
    FileFindings take()
    {
        // Damage first, what was not checked last.
        const auto rank = [](const FileFinding& f) { return f.kind == FileFinding::Kind::Damage ? 0 : f.kind == FileFinding::Kind::Unchecked ? 2 : 1; };
        std::stable_sort(found_.begin(), found_.end(), [&](const FileFinding& a, const FileFinding& b) { return rank(a) < rank(b); });
        FileFindings kept = found_.mid(0, limit_);
        // What was not checked is always told, past the limit too.
        for (qsizetype i = limit_; i < found_.size(); ++i)
            if (found_[i].kind == FileFinding::Kind::Unchecked) kept << found_[i];
        return kept;
    }

private:
    void add(const FileFinding& f)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (const FileFinding& g : found_)
            if (g.words == f.words) return;
        found_ << f;
    }
    QString tableOf(const QString& index) const
    {
        const auto it = plan_.tableOf.find(sqlNameKey(index));
        return it == plan_.tableOf.end() ? QString() : it->second;
    }

    int limit_;
    const Plan& plan_;
    std::mutex mutex_;
    FileFindings found_;
};

// The table a line of SQLite's quick check is about ("NULL value in 在庫.倉庫",
// "CHECK constraint failed in 在庫"), when it names one of the file's tables;
// empty otherwise (a page, the free list).
QString tableNamedBy(const QString& line, const QStringList& tables)
{
    QString named;
    for (const QString& t : tables) {
        const bool names = line.startsWith(QStringLiteral("NULL value in ") + t + QLatin1Char('.'))
                           || line == QStringLiteral("CHECK constraint failed in ") + t;
        if (names && t.size() > named.size()) named = t;
    }
    return named;
}

}  // namespace

FileFindings integrityFindings(const QString& path, DbKind kind, CheckReading reading, int limit, const std::atomic<bool>* stop)
{
    Plan plan;
    {
        Db db = Db::openReadOnly(path, kind);
        plan = planOf(db, kind);
        plan.mapped = reading == CheckReading::OwnFile;
    }

    Collector found(limit, plan);
    // SQLite's full check of one table with all its indexes; whether it found
    // the table sound is kept for the quick check's lines about the table.
    std::mutex keeping;
    std::map<QString, bool> soundByTable;
    const auto byTable = [&](const QString& table) {
        return [&found, &keeping, &soundByTable, table](Db& db) {
            bool sound = true;
            for (const QString& line : rowsOf(db, QStringLiteral("PRAGMA integrity_check(%1)").arg(Db::ident(table))))
                sound = found.checked(line) && sound;
            const std::lock_guard<std::mutex> lock(keeping);
            soundByTable[table] = sound;
        };
    };
    // The quick check's lines, taken when the pass is done (one pass writes them).
    QStringList quickLines;
    // Each pass with how long it takes, roughly, and the table whose indexes
    // it reads (none for SQLite's own checks).
    struct Planned {
        qint64 size;
        std::optional<size_t> table;
        Pass pass;
    };
    std::vector<Planned> passes;
    const qint64 everything = std::numeric_limits<qint64>::max();
    passes.push_back({everything, std::nullopt, [&](Db& db) {
                          for (const QString& line : rowsOf(db, QStringLiteral("PRAGMA quick_check(%1)").arg(limit)))
                              if (line != QLatin1String("ok")) quickLines << line;
                      }});
    for (const QString& table : plan.byTable) passes.push_back({everything, std::nullopt, byTable(table)});
    for (size_t k = 0; k < plan.tables.size(); ++k) {
        const TablePlan& t = plan.tables[k];
        passes.push_back({t.size, k, [&, k](Db& db) {
                              const TablePlan& t = plan.tables[k];
                              QStringList sums;
                              for (size_t i : t.indexes) {
                                  const IndexPlan& p = plan.indexes[i];
                                  sums << QStringLiteral("ozk_entries(%1, %2)").arg(p.keys, t.rowid)
                                              + (p.where.isEmpty() ? QString() : QStringLiteral(" FILTER (WHERE %1)").arg(p.where));
                              }
                              const QStringList rows = rowsOf(db, QStringLiteral("SELECT %1 FROM %2 NOT INDEXED")
                                                                      .arg(sums.join(QStringLiteral(" || '/' || ")), Db::ident(t.name)));
                              const QStringList each = rows.value(0).split(QLatin1Char('/'));
                              for (size_t j = 0; j < t.indexes.size(); ++j)
                                  plan.indexes[t.indexes[j]].fromTable = each.value(qsizetype(j));
                          }});
        for (size_t i : t.indexes)
            passes.push_back({t.size, k, [&, k, i](Db& db) {
                                  const TablePlan& t = plan.tables[k];
                                  IndexPlan& p = plan.indexes[i];
                                  const QString sql = QStringLiteral("SELECT ozk_index_walk('%1', %2, %3) FROM %4 INDEXED BY %5")
                                                          .arg(p.flags, p.keys, t.rowid, Db::ident(t.name), Db::ident(p.name))
                                                      + (p.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + p.where);
                                  const QStringList r = rowsOf(db, sql).value(0).split(QLatin1Char(' '));
                                  p.fromIndex = r.mid(0, 2).join(QLatin1Char(' '));
                                  p.disorder = r.value(2).toLongLong();
                                  p.duplicates = r.value(3).toLongLong();
                              }});
    }
    // The longest first, so that they do not end last on one thread.
    std::stable_sort(passes.begin(), passes.end(), [](const Planned& a, const Planned& b) { return a.size > b.size; });

    // A table whose pass fails for any reason but damage found or a disk error
    // (a statement that will not prepare or run) is handed to SQLite's check
    // of the table.
    std::mutex handing;
    std::set<size_t> handedOver;
    std::vector<Pass> ordered;
    for (Planned& p : passes)
        ordered.push_back([&, table = p.table, pass = std::move(p.pass)](Db& db) {
            try {
                pass(db);
            } catch (const DbError& e) {
                // A disk that fails a read ends the check: it says nothing of the file.
                if (e.fault() == DbFault::DiskError) throw;
                if (e.fault() == DbFault::Corrupt) {
                    // A page a pass cannot read: the quick check names it too.
                    found.damage(e.reason());
                } else if (table) {
                    const std::lock_guard<std::mutex> lock(handing);
                    handedOver.insert(*table);
                } else {
                    throw;
                }
            }
        });
    runPasses(path, kind, plan, ordered, stop);
    if (!handedOver.empty() && !(stop && stop->load())) {
        std::vector<Pass> checks;
        for (size_t k : handedOver) checks.push_back(byTable(plan.tables[k].name));
        runPasses(path, kind, plan, checks, stop);
    }
    if (stop && stop->load()) return found.take();

    // A line of the quick check about a table stands when SQLite's full
    // check of that table finds it unsound too: the quick check of SQLite
    // 3.40 finds NULL values in a WITHOUT ROWID table whose primary key takes
    // its columns in another order than the table declares them, where there
    // are none.
    std::map<QString, QStringList> aboutTable;
    for (const QString& line : quickLines) {
        const QString table = tableNamedBy(line, plan.tableNames);
        if (table.isEmpty()) found.damage(line);
        else aboutTable[table] << line;
    }
    std::vector<Pass> confirming;
    for (const auto& [table, lines] : aboutTable)
        if (!soundByTable.count(table)) confirming.push_back(byTable(table));
    if (!confirming.empty()) runPasses(path, kind, plan, confirming, stop);
    if (stop && stop->load()) return found.take();
    for (const auto& [table, lines] : aboutTable)
        if (!soundByTable[table])
            for (const QString& line : lines) found.damage(line);

    for (size_t k = 0; k < plan.tables.size(); ++k) {
        if (handedOver.count(k)) continue;
        for (size_t i : plan.tables[k].indexes) {
            const IndexPlan& p = plan.indexes[i];
            if (p.disorder > 0) found.disordered(p.name);
            else if (!p.fromTable.isEmpty() && !p.fromIndex.isEmpty() && p.fromTable != p.fromIndex) found.disagrees(p.name);
            if (p.duplicates > 0) found.duplicated(p.name);
        }
    }
    for (const Unchecked& u : plan.unchecked) found.unchecked(u);
    return found.take();
}
