// Whether a file is whole: SQLite's quick check and every index against its
// rows, in passes side by side (file_check.h).
#include "file_check.h"
#include "db.h"
#include "other_tools.h"
#include "raw_statement.h"
#include "sql_tokens.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---- How far the passes have come, and their stop -------------------------

// What one connection of the check tells while it runs: the units of work it
// did (rows and entries its functions took, steps of SQLite's own checks
// turned into the rows they stand for) go to the check's count in batches,
// and whether to stop. It outlives the connection (SQLite calls into it).
struct PassContext {
    const std::atomic<bool>* stop = nullptr;
    std::atomic<qint64>* done = nullptr;
    qint64 pending = 0;
    // While one of SQLite's checks runs: the units one step of its program
    // stands for, the fraction not yet counted, and units counted at its
    // first report (its check of every page, which runs as one step).
    double unitsPerStep = 0;
    double fraction = 0;
    qint64 atFirstReport = 0;
    // The units this connection counted in its current pass.
    qint64 inPass = 0;

    void count(qint64 units)
    {
        pending += units;
        inPass += units;
        if (pending >= 4096) flush();
    }
    void flush()
    {
        if (done && pending) done->fetch_add(pending);
        pending = 0;
    }
    bool stopped() const { return stop && stop->load(); }
};

void countOne(sqlite3_context* ctx)
{
    if (auto* c = static_cast<PassContext*>(sqlite3_user_data(ctx))) c->count(1);
}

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
    countOne(ctx);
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
    countOne(ctx);
    ++e->count;
    e->sum += entryHash(argc, argv);
}

void entriesFinal(sqlite3_context* ctx)
{
    const auto* e = static_cast<Entries*>(sqlite3_aggregate_context(ctx, 0));
    const QByteArray r = e ? QByteArray::number(e->count) + ' ' + QByteArray::number(e->sum) : QByteArray("0 0");
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

// ---- The values of a table's rows, tested as SQLite's check tests them ----

// Whether a value that is not NULL is of a type its column takes, by the
// column's test (RowsPlan): a STRICT table's INT or INTEGER ('i'), REAL
// ('r'), TEXT ('t'), BLOB ('b'); a column of TEXT affinity holds no number
// ('x'); one of a numeric affinity no text that the affinity makes a number
// ('c'); anything else ('-').
bool takesValue(char test, sqlite3_value* v)
{
    const int type = sqlite3_value_type(v);
    switch (test) {
    case 'i': return type == SQLITE_INTEGER;
    case 'r': return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    case 't': return type == SQLITE_TEXT;
    case 'b': return type == SQLITE_BLOB;
    case 'x': return type == SQLITE_TEXT || type == SQLITE_BLOB;
    case 'c': return type != SQLITE_TEXT || sqlite3_value_numeric_type(v) == SQLITE_TEXT;
    default: return true;
    }
}

// ozk_row_faults(tests, keys, value…) over a table's rows in the order of
// its b-tree: per value, the rows where it is NULL though its column is NOT
// NULL, and those where it is of a type its column does not take; then the
// rows whose key is not after the one before (keys: "a" or "d" per key
// column, its values first, in the key's order; empty for none). tests: two
// letters per value, 'n' (NOT NULL) or '-', then its column's test
// (takesValue). Gives "nulls wrong … disorder".
struct RowFaults {
    std::vector<qint64> counts;
    qint64 rows = 0;
    qint64 disorder = 0;
    std::vector<Kept> previous, current;
};

void rowFaultsStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto** slot = static_cast<RowFaults**>(sqlite3_aggregate_context(ctx, sizeof(RowFaults*)));
    if (!slot) return sqlite3_result_error_nomem(ctx);
    if (!*slot) *slot = new RowFaults;
    RowFaults& f = **slot;
    countOne(ctx);
    const char* tests = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string_view keys(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])), static_cast<size_t>(sqlite3_value_bytes(argv[1])));
    const int values = std::min(argc - 2, sqlite3_value_bytes(argv[0]) / 2);
    f.counts.resize(2 * static_cast<size_t>(values));
    for (int i = 0; i < values; ++i) {
        sqlite3_value* v = argv[i + 2];
        if (sqlite3_value_type(v) == SQLITE_NULL) {
            if (tests[2 * i] == 'n') ++f.counts[2 * size_t(i)];
        } else if (!takesValue(tests[2 * i + 1], v)) {
            ++f.counts[2 * size_t(i) + 1];
        }
    }
    if (keys.empty() || int(keys.size()) > argc - 2) return;
    f.current.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) f.current[i].keep(argv[i + 2]);
    if (f.rows++ > 0) {
        int order = 0;
        for (size_t i = 0; i < keys.size() && order == 0; ++i) order = keys[i] == 'd' ? -compareKept(f.previous[i], f.current[i]) : compareKept(f.previous[i], f.current[i]);
        if (order >= 0) ++f.disorder;
    }
    std::swap(f.previous, f.current);
}

void rowFaultsFinal(sqlite3_context* ctx)
{
    auto** slot = static_cast<RowFaults**>(sqlite3_aggregate_context(ctx, 0));
    QByteArray r;
    qint64 disorder = 0;
    if (slot && *slot) {
        for (qint64 n : (*slot)->counts) r += QByteArray::number(n) + ' ';
        disorder = (*slot)->disorder;
        delete *slot;
        *slot = nullptr;
    }
    r += QByteArray::number(disorder);
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

// ---- What the check reads --------------------------------------------------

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

// A table whose indexes the passes read.
struct TablePlan {
    QString name;
    QString rowid;  // the name that reads the rowid
    std::vector<size_t> indexes;
    qint64 size = 0;  // its rows, about: how long its passes take
};

// What SQLite's checks do for one table of the file, for the progress of
// those that run as one statement: its rows (about), the columns its row
// loop tests (NOT NULL or of a type), and per index the columns it holds.
struct TableSize {
    qint64 rows = 0;
    int testedColumns = 0;
    std::vector<int> indexColumns;

    // Steps of SQLite's program per row: the quick check's, and its check
    // of the table with the indexes.
    qint64 quickSteps() const { return rows * (4 + 2 * qint64(testedColumns)); }
    qint64 fullSteps() const
    {
        qint64 perRow = 4 + 2 * qint64(testedColumns);
        for (int k : indexColumns) perRow += k + 8;
        return rows * perRow;
    }
    qint64 fullUnits() const { return rows * (1 + qint64(indexColumns.size())); }
};

// How the check reads a table's rows itself, from the table's own b-tree
// (never an index that covers the columns): each column SQLite's check
// tests in its rows (NOT NULL, the type of a STRICT table's column, the
// affinity of another's) and, for a WITHOUT ROWID table whose primary key
// orders by BINARY, that key's order. What it finds is told in SQLite's words.
struct RowsPlan {
    QString table;
    QString sql;  // empty when nothing is to be read
    // Per value of ozk_row_faults: the words of a NULL, of a wrong type.
    std::vector<std::pair<QString, QString>> words;
    bool keyOrder = false;  // the first values are the primary key's, read for its order
    qint64 rows = 0;
};

struct Plan {
    std::vector<TablePlan> tables;
    std::vector<IndexPlan> indexes;
    // Tables whose indexes SQLite's check of the table checks.
    QStringList byTable;
    // Tables SQLite's check of the whole file checks, its lines about others
    // left aside: SQLite reads a table's name that begins with digits as the
    // number of lines to give, and checks the whole file with it.
    QStringList byWholeCheck;
    std::map<QString, QString> tableOf;      // every index of the file by name key: its table
    std::map<QString, QString> tableByKey;   // every table of the file by name key
    std::map<QString, TableSize> sizes;      // by table name key
    // Every column of the file by the words SQLite's lines name it with
    // ("T.C", which more than one table and column may fit): its table and name.
    std::multimap<QString, std::pair<QString, QString>> columnsNamed;
    std::map<qint64, QString> tableByRoot;   // every table of the file by its root page (1: sqlite_master)
    std::map<QString, RowsPlan> rows;        // every table by name key: how the check reads its rows itself
    // Tables (name key) whose rows the check reads itself from the start,
    // every WITHOUT ROWID table (SQLite 3.40's checks misread their columns):
    // SQLite's lines of NULL values and types about them are left aside.
    std::set<QString> readItself;
    qint64 pages = 0;
    OtherTools other;
    std::set<QString> uncheckedIndexes;          // by name key
    std::set<QString> uncheckedKeys;             // tables (name key) whose primary key order is not checked
    std::set<QString> uncheckedColumns;          // "table key/column key"
};

QString columnKey(const QString& table, const QString& column) { return sqlNameKey(table) + QLatin1Char('/') + sqlNameKey(column); }

// Whether SQLite's integrity_check(T) reads T as the number of lines to give
// (sqlite3GetInt32: a sign, then a digit): such a table is never handed to it.
bool readAsNumber(const QString& table)
{
    const qsizetype at = table.startsWith(u'+') || table.startsWith(u'-') ? 1 : 0;
    return at < table.size() && table[at] >= u'0' && table[at] <= u'9';
}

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
// orderable and the key orders by BINARY. A NOT NULL column that needs
// another tool's function is not read for its NULL values.
RowsPlan rowsPlanOf(Db& db, const Plan& plan, const QString& table, bool strict, qint64 rows, const QString& keyIndex, bool orderable)
{
    RowsPlan r;
    r.table = table;
    r.rows = rows;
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
        r.keyOrder = binary && !keys.isEmpty();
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
    QString tests;
    QStringList values;
    for (const Read& read : reads) {
        tests += read.tests;
        values << Db::ident(read.name);
        r.words.push_back(read.words);
    }
    const QString from = keyIndex.isEmpty() ? QStringLiteral("%1 NOT INDEXED").arg(Db::ident(table))
                                            : QStringLiteral("%1 INDEXED BY %2").arg(Db::ident(table), Db::ident(keyIndex));
    r.sql = QStringLiteral("SELECT ozk_row_faults('%1', '%2', %3) FROM %4").arg(tests, flags, values.join(QStringLiteral(", ")), from);
    return r;
}

// The check was stopped while it planned.
struct PlanStopped {};

// What the check reads of the file open in db, of the kind. The passes read
// the indexes that the schema steps make, as they make them, whose shapes
// they are built for and tested on; an index that needs another tool's
// collation or function is read by nobody (its table's other indexes are).
// A table that carries any other index (an older program's, the operator's
// own) is checked whole by SQLite's check of the table: a difference between
// the passes and SQLite there may never refuse a sound file. The rows of a
// WITHOUT ROWID table are read by the check itself (RowsPlan); SQLite's
// check of such a table only reads what that does not: an index beside its
// primary key, the order of a key not ordered by BINARY.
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

// ---- The lines of SQLite's checks ------------------------------------------

// What one line of SQLite's integrity or quick check tells of the file.
enum class LineMeaning {
    Sound,       // "ok"
    DiskError,   // SQLite could not read a page for an error of the disk
    FalseValue,  // a NULL or a value of another type than the column takes where the table, read directly, holds none
    ReadItself,  // a NULL or a value of another type in a table whose rows the check reads itself (Plan::readItself)
    NotChecked,  // about something that needs another tool's collation or function (the check ran with a stand-in of it)
    OtherTable,  // about a table the check at hand is not for
    Damage,      // anything else: damage found
};

struct CheckLine {
    LineMeaning meaning = LineMeaning::Damage;
    QString table;   // the table it is about, when it names one or an index of one
    QString index;   // an index line's index
    bool duplicate = false;  // "non-unique entry in index …"
    bool oneTable = true;    // the words fit one table only
    int diskCode = 0;        // SQLite's result code for a DiskError
};

// Whether a column of a table with rowids really holds what a line of
// SQLite's check says of it, read directly from the table (NOT INDEXED),
// once per line's kind, table and column. (The lines about a WITHOUT ROWID
// table, whose columns SQLite 3.40's checks misread, are left to the check's
// own reading of its rows: RowsPlan.)
class ColumnValues {
public:
    // kind: "NULL", "NUMERIC", "TEXT" or "non-INTEGER" and the like.
    bool holds(Db& db, const QString& kind, const QString& table, const QString& column)
    {
        const QString key = kind + QLatin1Char('|') + columnKey(table, column);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            const auto it = known_.find(key);
            if (it != known_.end()) return it->second;
        }
        const QString c = Db::ident(column);
        QString condition;
        // typeof(): SQLite takes "C IS NULL" of a NOT NULL column for false unread.
        if (kind == QLatin1String("NULL")) condition = QStringLiteral("typeof(%1) = 'null'").arg(c);
        else if (kind == QLatin1String("NUMERIC")) condition = QStringLiteral("typeof(%1) IN ('integer', 'real')").arg(c);
        else if (kind == QLatin1String("TEXT")) condition = QStringLiteral("typeof(%1) = 'text' AND ozk_numeric_text(%1)").arg(c);
        else {
            // A STRICT table's column: the types its declared type takes.
            static const std::map<QString, QString> takes = {{QStringLiteral("non-INT"), QStringLiteral("'integer'")},
                                                             {QStringLiteral("non-INTEGER"), QStringLiteral("'integer'")},
                                                             {QStringLiteral("non-REAL"), QStringLiteral("'integer', 'real'")},
                                                             {QStringLiteral("non-TEXT"), QStringLiteral("'text'")},
                                                             {QStringLiteral("non-BLOB"), QStringLiteral("'blob'")}};
            const auto t = takes.find(kind);
            if (t == takes.end()) return true;
            condition = QStringLiteral("typeof(%1) NOT IN ('null', %2)").arg(c, t->second);
        }
        RawStatement st(db, QStringLiteral("SELECT 1 FROM %1 NOT INDEXED WHERE %2 LIMIT 1").arg(Db::ident(table), condition));
        const int rc = sqlite3_step(st.s);
        st.check(rc);
        const bool held = rc == SQLITE_ROW;
        const std::lock_guard<std::mutex> lock(mutex_);
        known_[key] = held;
        return held;
    }

private:
    std::mutex mutex_;
    std::map<QString, bool> known_;
};

// ozk_numeric_text(x): whether the text x is one SQLite's NUMERIC affinity
// turns into a number (what "TEXT value in T.C" says of a row).
void numericText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const bool text = sqlite3_value_type(argv[0]) == SQLITE_TEXT;
    sqlite3_result_int(ctx, text && sqlite3_value_numeric_type(argv[0]) != SQLITE_TEXT ? 1 : 0);
}

// What a line of SQLite's check means (the one place that tells): a page
// SQLite could not read for the disk's error; what it says of anything that
// needs another tool's collation or function; a NULL or a value of a wrong
// type in a table whose rows the check reads itself, or that the table,
// read directly, does not hold; a line about a table outside `concerned`
// (when given); else damage. A line is matched against every table, index
// and column the file has, names taken whole: words that fit none stand as
// damage, and so do words that fit several tables' columns unless what the
// line says is left aside for each of them. Reads the column a line names on
// db when it must.
CheckLine classifyCheckLine(const QString& line, const Plan& plan, ColumnValues& values, Db& db, const std::set<QString>* concerned)
{
    static const QRegularExpression indexLine(QStringLiteral("^(?:row \\d+ missing from|wrong # of entries in|(non-unique entry in)) index (.+)$"),
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression columnLine(QStringLiteral("^(NULL|NUMERIC|TEXT|non-[A-Z]+) value in (.+)$"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression keyOrder(QStringLiteral("^row not in PRIMARY KEY order for (.+)$"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression constraint(QStringLiteral("^CHECK constraint failed in (.+)$"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression pageError(QStringLiteral("error code[= ](\\d+)"));
    const auto outside = [concerned](const QString& table) { return concerned && !concerned->count(sqlNameKey(table)); };
    CheckLine l;
    if (line == QLatin1String("ok")) {
        l.meaning = LineMeaning::Sound;
        return l;
    }
    if (const QRegularExpressionMatch c = columnLine.match(line); c.hasMatch()) {
        // "T.C": every table and column of the file the words fit. The line
        // is left aside only when it is for each of them.
        const QString kind = c.captured(1);
        const auto [first, last] = plan.columnsNamed.equal_range(c.captured(2));
        l.oneTable = first != last && std::next(first) == last;
        for (auto fit = first; fit != last; ++fit) {
            const auto& [table, column] = fit->second;
            l.table = table;
            if (outside(table)) {
                l.meaning = LineMeaning::OtherTable;
            } else if (plan.uncheckedColumns.count(columnKey(table, column))) {
                l.meaning = LineMeaning::NotChecked;
            } else if (plan.readItself.count(sqlNameKey(table))) {
                l.meaning = LineMeaning::ReadItself;
            } else {
                bool held = true;
                try {
                    held = values.holds(db, kind, table, column);
                } catch (const DbError& e) {
                    // A disk that fails a read ends the check; a table that cannot be
                    // read directly leaves the line standing (its damage is found too).
                    if (e.fault() == DbFault::DiskError) throw;
                }
                l.meaning = held ? LineMeaning::Damage : LineMeaning::FalseValue;
            }
            if (l.meaning == LineMeaning::Damage) return l;
        }
        if (first == last) l.meaning = LineMeaning::Damage;
        return l;
    }
    if (const QRegularExpressionMatch m = indexLine.match(line); m.hasMatch()) {
        l.index = m.captured(2);
        l.duplicate = m.capturedLength(1) > 0;
        const auto t = plan.tableOf.find(sqlNameKey(l.index));
        if (t != plan.tableOf.end()) l.table = t->second;
    } else if (const QRegularExpressionMatch k = keyOrder.match(line); k.hasMatch()) {
        if (plan.tableByKey.count(sqlNameKey(k.captured(1)))) l.table = k.captured(1);
    } else if (const QRegularExpressionMatch x = constraint.match(line); x.hasMatch()) {
        if (plan.tableByKey.count(sqlNameKey(x.captured(1)))) l.table = x.captured(1);
    } else if (const QRegularExpressionMatch p = pageError.match(line); p.hasMatch() && (p.captured(1).toInt() & 0xff) == SQLITE_IOERR) {
        l.meaning = LineMeaning::DiskError;
        l.diskCode = p.captured(1).toInt();
        return l;
    }
    // A line that names no table of the file stands, whatever check gave it.
    if (!l.table.isEmpty() && outside(l.table)) {
        l.meaning = LineMeaning::OtherTable;
    } else if (!l.index.isEmpty() && plan.uncheckedIndexes.count(sqlNameKey(l.index))) {
        l.meaning = LineMeaning::NotChecked;
    } else if (keyOrder.match(line).hasMatch() && plan.uncheckedKeys.count(sqlNameKey(l.table))) {
        l.meaning = LineMeaning::NotChecked;
    }
    return l;
}

// The lines of one row of SQLite's check: its check of the pages comes as
// one row of lines under a heading ("*** in database main ***"), naming no
// table or index; each other row is one line, whatever line breaks the names
// in it hold.
QStringList linesOfRow(const QString& row)
{
    if (!row.startsWith(QLatin1String("*** in database "))) return {row};
    QStringList lines = row.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeFirst();
    return lines;
}

// ---- Findings --------------------------------------------------------------

QString needWords(const OtherToolNames& needs)
{
    QStringList words;
    for (const QString& c : needs.collations) words << QStringLiteral("照合順序「%1」").arg(shownName(c));
    for (const QString& f : needs.functions) words << QStringLiteral("関数「%1」").arg(shownName(f));
    return QStringLiteral("ほかのツールの") + words.join(u'、');
}

// What needs another tool's collation or function, in words for the
// operator: the table, and the index, key, constraint, column, trigger or
// the table's definition as the operator wrote it; where it is in the way of
// saving, the program's tables it cannot save into while it stays.
QString partWords(const OtherToolUse& p)
{
    QString named, what;
    switch (p.kind) {
    case OtherToolUse::Kind::Index: named = QStringLiteral("索引「%1」").arg(p.name), what = QStringLiteral("索引"); break;
    case OtherToolUse::Kind::PrimaryKey: named = QStringLiteral("主キー（%1）").arg(p.name), what = QStringLiteral("主キー"); break;
    case OtherToolUse::Kind::Unique: named = QStringLiteral("一意の制約（%1）").arg(p.name), what = QStringLiteral("一意の制約"); break;
    case OtherToolUse::Kind::Column: named = QStringLiteral("項目「%1」").arg(p.name), what = QStringLiteral("項目"); break;
    case OtherToolUse::Kind::Trigger: named = QStringLiteral("トリガー「%1」").arg(p.name), what = QStringLiteral("トリガー"); break;
    case OtherToolUse::Kind::Table: named = QStringLiteral("定義（CHECK 制約など）"), what = QStringLiteral("定義"); break;
    }
    const bool uses = p.kind == OtherToolUse::Kind::Trigger || p.kind == OtherToolUse::Kind::Table;
    QString words = uses ? QStringLiteral("表「%1」の%2は、%3を使います").arg(p.table, named, needWords(p.needs))
                         : QStringLiteral("表「%1」の%2は、%3が必要なため検査できません").arg(p.table, named, needWords(p.needs));
    if (p.blocksSaving()) {
        const QString tables = QStringLiteral("表「%1」").arg(p.blocks.join(QStringLiteral("」、表「")));
        words += p.kind == OtherToolUse::Kind::Trigger
                     ? QStringLiteral("。このトリガーがある間は、このプログラムから%1に保存できません（トリガーを作ったツールで削除してください）").arg(tables)
                 : p.kind == OtherToolUse::Kind::Table
                     ? QStringLiteral("。この定義がある間は、このプログラムから%1に保存できません（定義を変えたツールで元に戻してください）").arg(tables)
                     : QStringLiteral("。この%1がある間は、このプログラムから%2に保存でき%3（%1を作ったツールで削除してください）")
                           .arg(what, tables,
                                // Reading its own table may go through it; another table's read never does.
                                p.blocks.contains(p.table) ? QStringLiteral("ず、読み込めないこともあります") : QStringLiteral("ません"));
    }
    return words;
}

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
    // A line of SQLite's check found to be damage (classifyCheckLine).
    void found(const CheckLine& l, const QString& line)
    {
        if (l.index.isEmpty()) damage(line);
        else if (l.duplicate) duplicated(l.index);
        else disagrees(l.index);
    }
    // What was not checked, or is in the way of saving.
    void usesOtherTool(const OtherToolUse& p)
    {
        add({FileFinding::Kind::Unchecked,
             p.kind == OtherToolUse::Kind::Trigger ? QStringLiteral("ほかのツールの関数を使うトリガーがあります")
             : p.kind == OtherToolUse::Kind::Table ? QStringLiteral("ほかのツールの照合順序や関数を使う表の定義があります")
                                                   : QStringLiteral("検査できない部分があります"),
             partWords(p), p.blocksSaving()});
    }
    // A table, or the whole file, that SQLite's check could not be prepared for.
    void notCheckable(const QString& words) { add({FileFinding::Kind::Unchecked, QStringLiteral("検査できない部分があります"), words}); }

    // Enough has been found for the caller: `limit` findings besides what was not checked.
    bool enough() const { return faults_.load() >= limit_; }

    FileFindings take()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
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
        const bool fault = f.kind != FileFinding::Kind::Unchecked;
        if (fault && enough()) return;
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!words_.insert(f.words).second) return;
        found_ << f;
        if (fault) ++faults_;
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
    std::set<QString> words_;
    std::atomic<int> faults_{0};
};

// ---- Running the passes ----------------------------------------------------

// The most passes that run at once: each copies the pages it reads out of
// the system's cache (no memory map), which six threads share out better
// than four; beyond that they meet on the memory and the disk.
constexpr int kMostThreads = 6;
// Steps of SQLite's program between two reports of a connection (its progress handler).
constexpr int kStepsPerReport = 1000;
// SQLite's checks with no practical limit of lines: the check stops reading
// them once it has enough.
const QString kNoLimit = QStringLiteral("2147483647");
// The lines SQLite's check of one table gives at most (SQLITE_INTEGRITY_CHECK_ERROR_MAX).
constexpr int kTableCheckLines = 100;

int reportProgress(void* context)
{
    auto* c = static_cast<PassContext*>(context);
    if (c->atFirstReport > 0) {
        c->count(c->atFirstReport);
        c->atFirstReport = 0;
    }
    if (c->unitsPerStep > 0) {
        c->fraction += kStepsPerReport * c->unitsPerStep;
        const auto whole = static_cast<qint64>(c->fraction);
        c->fraction -= double(whole);
        if (whole > 0) c->count(whole);
    }
    return c->stopped() ? 1 : 0;
}

// A connection of a pass, with the functions of the passes, the stand-ins of
// what other tools define, and the reports of context.
Db passConnection(const QString& path, DbKind kind, const Plan& plan, PassContext* context)
{
    // SQLite's own page cache (2 MB): a pass reads most pages once, and a
    // larger cache made the check of a large book slower, not faster.
    Db db = Db::openReadOnly(path, kind);
    sqlite3* h = db.handle();
    registerStandIns(h, plan.other.lacking);
    sqlite3_progress_handler(h, kStepsPerReport, reportProgress, context);
    sqlite3_create_function_v2(h, "ozk_index_walk", -1, SQLITE_UTF8, context, nullptr, indexWalkStep, indexWalkFinal, nullptr);
    sqlite3_create_function_v2(h, "ozk_entries", -1, SQLITE_UTF8, context, nullptr, entriesStep, entriesFinal, nullptr);
    sqlite3_create_function_v2(h, "ozk_row_faults", -1, SQLITE_UTF8, context, nullptr, rowFaultsStep, rowFaultsFinal, nullptr);
    sqlite3_create_function_v2(h, "ozk_numeric_text", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, numericText, nullptr, nullptr, nullptr);
    return db;
}

// Steps through the rows of one statement, handing each row's first column
// to each until it answers false; stops quietly when the statement is
// interrupted. Throws the connection's DbError, whose fault is that of
// SQLite's result code (Corrupt for a damaged page), and the disk failure
// that the disk met meanwhile, whatever the rows said: a page SQLite's check
// could not read is a line of its result ("Main freelist: failed to get page
// 55"), told as the disk's read error, never as damage.
void rowsOf(Db& db, const QString& sql, const std::function<bool(const QString&)>& each)
{
    RawStatement st(db, sql);
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW)
        if (!each(st.text())) break;
    if (rc == SQLITE_INTERRUPT) return;
    if (rc != SQLITE_ROW) st.check(rc);
    st.checkDisk();
}

// The same, the rows as texts.
QStringList rowsOf(Db& db, const QString& sql)
{
    QStringList rows;
    rowsOf(db, sql, [&rows](const QString& row) {
        rows << row;
        return true;
    });
    return rows;
}

using Pass = std::function<void(Db&, PassContext&)>;

// The connections that run passes now, for a stop to interrupt: SQLite's
// check of the pages runs as one step, which only an interrupt ends early.
class Interrupts {
public:
    void add(sqlite3* h)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        handles_.push_back(h);
    }
    void remove(sqlite3* h)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        handles_.erase(std::remove(handles_.begin(), handles_.end(), h), handles_.end());
    }
    void interruptAll()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (sqlite3* h : handles_) sqlite3_interrupt(h);
    }

private:
    std::mutex mutex_;
    std::vector<sqlite3*> handles_;
};

// Runs the passes on up to one thread each, every thread with its connection;
// a stop interrupts them within a moment. Each pass is counted up to its
// units when it ends (its count is about).
void runPasses(const QString& path, DbKind kind, const Plan& plan, const std::vector<std::pair<qint64, Pass>>& passes,
               const std::atomic<bool>* stop, std::atomic<qint64>* done)
{
    std::atomic<size_t> next{0};
    Interrupts running;
    const int threads = std::min({QThread::idealThreadCount(), kMostThreads, static_cast<int>(passes.size())});
    std::vector<std::future<void>> workers;
    for (int t = 0; t < threads; ++t)
        workers.push_back(std::async(std::launch::async, [&] {
            PassContext context;
            context.stop = stop;
            context.done = done;
            Db db = passConnection(path, kind, plan, &context);
            running.add(db.handle());
            struct Leave {
                Interrupts& running;
                sqlite3* h;
                ~Leave() { running.remove(h); }
            } leave{running, db.handle()};
            for (size_t i = next++; i < passes.size() && !context.stopped(); i = next++) {
                context.inPass = 0;
                passes[i].second(db, context);
                context.unitsPerStep = 0;
                context.atFirstReport = 0;
                if (!context.stopped() && context.inPass < passes[i].first) context.count(passes[i].first - context.inPass);
                context.flush();
            }
            context.flush();
        }));
    std::exception_ptr failed;
    for (std::future<void>& w : workers) {
        while (w.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            if (stop && stop->load()) running.interruptAll();
        try {
            w.get();
        } catch (...) {
            if (!failed) failed = std::current_exception();
        }
    }
    if (failed && !(stop && stop->load())) std::rethrow_exception(failed);
}

// The lines of one of SQLite's checks, as far as it ran: how many it counted
// against its limit, and whether any was left out (a false value, something not
// checked) so that a limit it reached may have hidden others.
struct SqliteCheckRun {
    int lines = 0;
    bool leftOut = false;
    // The table whose rows the check reads itself where the check was left
    // (untilRowsReadItself).
    QString leftAt;
};

// Runs one of SQLite's checks on db and takes its lines as findings, until
// enough are kept. concerned: the tables whose lines are taken (all when
// null). untilRowsReadItself: the check is left at its first line of a NULL
// value or a type in a table whose rows the check reads itself (the quick
// check reads the rows of one table after another: what it read before was
// read whole). The lines of values, told the same for every row where SQLite
// 3.40 misreads a column, are told apart once each.
SqliteCheckRun runSqliteCheck(Db& db, const QString& sql, const Plan& plan, Collector& found, ColumnValues& values,
                              const std::set<QString>* concerned, bool untilRowsReadItself = false)
{
    SqliteCheckRun run;
    QString diskLine;
    QHash<QString, CheckLine> valueLines;
    rowsOf(db, sql, [&](const QString& row) {
        for (const QString& line : linesOfRow(row)) {
            CheckLine l;
            if (line.contains(QLatin1String(" value in "))) {
                const auto known = valueLines.constFind(line);
                l = known != valueLines.cend() ? *known : *valueLines.insert(line, classifyCheckLine(line, plan, values, db, concerned));
            } else {
                l = classifyCheckLine(line, plan, values, db, concerned);
            }
            if (l.meaning != LineMeaning::Sound) ++run.lines;
            switch (l.meaning) {
            case LineMeaning::Sound:
            case LineMeaning::OtherTable: break;
            case LineMeaning::DiskError: diskLine = line; return false;  // the disk's own failure follows from rowsOf
            case LineMeaning::ReadItself:
                run.leftOut = true;
                if (untilRowsReadItself && l.oneTable) {
                    run.leftAt = l.table;
                    return false;
                }
                break;
            case LineMeaning::FalseValue:
            case LineMeaning::NotChecked: run.leftOut = true; break;
            case LineMeaning::Damage: found.found(l, line); break;
            }
        }
        return !found.enough();
    });
    // A page SQLite could not read for the disk, where no failure was recorded
    // with its file: still the disk's read error.
    if (!diskLine.isEmpty()) throw db.failure(SQLITE_IOERR_READ, diskLine);
    return run;
}

// The tables whose rows SQLite's quick check reads after those of table, in
// the order of its program (each table's b-tree opened for reading in turn);
// every table of the file when its program does not show table.
std::vector<QString> rowsReadAfter(Db& db, const Plan& plan, const QString& table)
{
    std::vector<QString> order;
    RawStatement st(db, QStringLiteral("EXPLAIN PRAGMA quick_check(%1)").arg(kNoLimit));
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        if (st.text(1) != QLatin1String("OpenRead") || sqlite3_column_int(st.s, 4) != 0) continue;
        const auto t = plan.tableByRoot.find(sqlite3_column_int64(st.s, 3));
        if (t != plan.tableByRoot.end() && std::find(order.begin(), order.end(), t->second) == order.end()) order.push_back(t->second);
    }
    st.check(rc);
    const auto at = std::find(order.begin(), order.end(), table);
    if (at != order.end()) return {at + 1, order.end()};
    std::vector<QString> all;
    for (const auto& [root, name] : plan.tableByRoot) all.push_back(name);
    return all;
}

// What the operator is told of a table, or of the file, that SQLite's check
// cannot be prepared for: it needs a collation or a function that no
// stand-in can be given for.
QString unpreparableWords(const QString& what, const LackedDefinition& lacked)
{
    return QStringLiteral("%1は、検査にほかのツールの%2が必要なため検査できません")
        .arg(what, (lacked.collation ? QStringLiteral("照合順序「%1」") : QStringLiteral("関数「%1」")).arg(shownName(lacked.name)));
}

using Passes = std::vector<std::pair<qint64, Pass>>;

// One check of a file (integrityFindings), step by step.
class FileCheck {
public:
    FileCheck(const QString& path, DbKind kind, int limit, const std::atomic<bool>* stop, CheckProgress* progress)
        : path_(path), kind_(kind), limit_(limit), stop_(stop), progress_(progress ? progress : &ownProgress_)
    {
    }

    bool stopped() const { return stop_ && stop_->load(); }

    // Reads what the check reads (planOf); false when it was stopped meanwhile.
    bool plan()
    {
        try {
            // For writing: what the program's writes need is asked of it (other_tools.h); nothing is written.
            Db db = Db::openAsIs(path_, kind_);
            // A stop ends a statement of the plan too (counting a large WITHOUT ROWID table's rows).
            if (stop_)
                sqlite3_progress_handler(
                    db.handle(), kStepsPerReport, [](void* stop) { return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0; },
                    const_cast<std::atomic<bool>*>(stop_));
            plan_ = planOf(db, kind_, stop_);
        } catch (const PlanStopped&) {
            return false;
        } catch (const DbError&) {
            if (stopped()) return false;
            throw;
        }
        found_ = std::make_unique<Collector>(limit_, plan_);
        for (const OtherToolUse& p : plan_.other.uses) found_->usesOtherTool(p);
        for (const QString& table : plan_.byWholeCheck) wholeCheck_.insert(sqlNameKey(table));
        if (!wholeCheck_.empty()) countWholeCheck();
        return true;
    }

    // The first passes side by side: SQLite's quick check, its check of each
    // table whose indexes the passes do not read, and the passes over the
    // tables and indexes they read, the longest first (so that they do not
    // end last on one thread). A table whose pass fails for any reason but
    // damage found or a disk error (a statement that will not prepare or
    // run) is handed to SQLite's check of the table.
    void runFirstPasses()
    {
        Passes passes;
        std::vector<std::optional<size_t>> tableOfPass;
        if (plan_.other.quickCheckNeeds.isEmpty()) {
            passes.push_back(quickCheck());
        } else {
            found_->notCheckable(unpreparableWords(QStringLiteral("ファイルのページとレコード"), {false, plan_.other.quickCheckNeeds}));
        }
        for (const QString& table : plan_.byTable) passes.push_back(sqliteTableCheck(table));
        for (const QString& key : plan_.readItself) passes.push_back(readRows(key));
        tableOfPass.resize(passes.size());
        for (size_t k = 0; k < plan_.tables.size(); ++k) {
            passes.push_back(entriesOfRows(k));
            tableOfPass.push_back(k);
            for (size_t i : plan_.tables[k].indexes) {
                passes.push_back(entriesOfIndex(k, i));
                tableOfPass.push_back(k);
            }
        }
        std::vector<size_t> order(passes.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return passes[a].first > passes[b].first; });
        Passes ordered;
        for (size_t i : order)
            ordered.emplace_back(passes[i].first, [this, table = tableOfPass[i], pass = passes[i].second](Db& db, PassContext& context) {
                try {
                    pass(db, context);
                } catch (const DbError& e) {
                    // A disk that fails a read ends the check: it says nothing of the file.
                    if (e.fault() == DbFault::DiskError || context.stopped()) throw;
                    if (e.fault() == DbFault::Corrupt) {
                        // A page a pass cannot read: the quick check names it too.
                        found_->damage(e.reason());
                    } else if (table) {
                        const std::lock_guard<std::mutex> lock(keeping_);
                        handedOver_.insert(*table);
                    } else {
                        throw;
                    }
                }
            });
        run(ordered);
    }

    // SQLite's check of each table whose passes could not run (one whose
    // name SQLite reads as a number goes to the check of the whole file).
    void checkHandedOverTables()
    {
        Passes checks;
        for (size_t k : handedOver_) {
            const QString& table = plan_.tables[k].name;
            if (readAsNumber(table)) {
                wholeCheck_.insert(sqlNameKey(table));
                countWholeCheck();
            } else {
                checks.push_back(sqliteTableCheck(table));
            }
        }
        run(checks);
    }

    // The rows of the tables SQLite's quick check left unread, read as the
    // check reads them itself.
    void readRowsTheQuickCheckLeft()
    {
        Passes reads;
        for (const QString& key : rowsLeft_) reads.push_back(readRows(key));
        run(reads, true);
    }

    // SQLite's check of the whole file for the tables no check of a table
    // can check whole, their lines taken and every other left aside: it has
    // no practical limit of lines.
    void checkTablesInTheWholeFile()
    {
        if (wholeCheck_.empty() || found_->enough()) return;
        countWholeCheck();
        const qint64 units = wholeCheckUnits();
        qint64 steps = 0;
        for (const auto& [key, size] : plan_.sizes) steps += size.fullSteps();
        run({{units, [this, steps, units](Db& db, PassContext& context) {
                  context.atFirstReport = plan_.pages;
                  context.unitsPerStep = steps > 0 ? double(units - plan_.pages) / double(steps) : 0;
                  try {
                      runSqliteCheck(db, QStringLiteral("PRAGMA integrity_check(%1)").arg(kNoLimit), plan_, *found_, values_, &wholeCheck_);
                  } catch (const DbError& e) {
                      if (e.fault() != DbFault::OtherTool) throw;
                      for (const QString& key : wholeCheck_)
                          found_->notCheckable(unpreparableWords(QStringLiteral("表「%1」の索引").arg(plan_.tableByKey.at(key)), lackedDefinitionOf(e.reason())));
                  }
              }}},
            true);
    }

    // The entries each index of the passes should hold, from its table's
    // rows, against those it holds, in order and unique where it is UNIQUE.
    void compareIndexesWithTheirRows()
    {
        for (size_t k = 0; k < plan_.tables.size(); ++k) {
            if (handedOver_.count(k)) continue;
            for (size_t i : plan_.tables[k].indexes) {
                const IndexPlan& p = plan_.indexes[i];
                if (p.disorder > 0) found_->disordered(p.name);
                else if (!p.fromTable.isEmpty() && !p.fromIndex.isEmpty() && p.fromTable != p.fromIndex) found_->disagrees(p.name);
                if (p.duplicates > 0) found_->duplicated(p.name);
            }
        }
        progress_->done = progress_->total.load();
    }

    FileFindings findings() { return found_ ? found_->take() : FileFindings(); }

private:
    // Runs passes side by side, their units added to the check's total
    // unless counted there already.
    void run(const Passes& passes, bool counted = false)
    {
        if (passes.empty()) return;
        if (!counted)
            for (const auto& p : passes) progress_->total += p.first;
        runPasses(path_, kind_, plan_, passes, stop_, &progress_->done);
    }

    // The units of SQLite's check of the whole file: every page, then every
    // row and index entry.
    qint64 wholeCheckUnits() const
    {
        qint64 units = plan_.pages;
        for (const auto& [key, size] : plan_.sizes) units += size.fullUnits();
        return units;
    }
    // The check of the whole file counted in the check's total as soon as it
    // is known to come (a table's check that reached its limit does so at
    // its first rows), so that the bar goes on moving through it.
    void countWholeCheck()
    {
        if (!wholeCheckCounted_.exchange(true)) progress_->total += wholeCheckUnits();
    }

    // SQLite's quick check: every page (one step of its program), then every
    // row of every table.
    std::pair<qint64, Pass> quickCheck()
    {
        qint64 rows = 0, steps = 0;
        for (const auto& [key, size] : plan_.sizes) {
            rows += size.rows;
            steps += size.quickSteps();
        }
        return {plan_.pages + rows, [this, rows, steps](Db& db, PassContext& context) {
                    context.atFirstReport = plan_.pages;
                    context.unitsPerStep = steps > 0 ? double(rows) / double(steps) : 0;
                    const SqliteCheckRun checked =
                        runSqliteCheck(db, QStringLiteral("PRAGMA quick_check(%1)").arg(kNoLimit), plan_, *found_, values_, nullptr, true);
                    if (checked.leftAt.isEmpty()) return;
                    // Left at a table whose rows the check reads itself: the
                    // rows of the tables after it are read as it reads them.
                    const std::vector<QString> after = rowsReadAfter(db, plan_, checked.leftAt);
                    const std::lock_guard<std::mutex> lock(keeping_);
                    for (const QString& table : after)
                        if (!plan_.readItself.count(sqlNameKey(table)) && rowsLeft_.insert(sqlNameKey(table)).second)
                            progress_->total += plan_.rows.at(sqlNameKey(table)).rows;
                }};
    }

    // SQLite's check of one table with all its indexes. Its limit of lines
    // cannot be raised: a check that reached it with lines left out is done
    // again by the check of the whole file.
    std::pair<qint64, Pass> sqliteTableCheck(const QString& table)
    {
        // Read while passes run beside: every table of the plan has its size.
        return {plan_.sizes.at(sqlNameKey(table)).fullUnits(), [this, table](Db& db, PassContext& context) {
                    const TableSize& s = plan_.sizes.at(sqlNameKey(table));
                    context.unitsPerStep = s.fullSteps() > 0 ? double(s.fullUnits()) / double(s.fullSteps()) : 0;
                    SqliteCheckRun checked;
                    try {
                        checked = runSqliteCheck(db, QStringLiteral("PRAGMA integrity_check(%1)").arg(Db::ident(table)), plan_, *found_, values_, nullptr);
                    } catch (const DbError& e) {
                        if (e.fault() != DbFault::OtherTool) throw;
                        found_->notCheckable(unpreparableWords(QStringLiteral("表「%1」の索引").arg(table), lackedDefinitionOf(e.reason())));
                        return;
                    }
                    if (checked.lines >= kTableCheckLines && checked.leftOut && !found_->enough()) {
                        const std::lock_guard<std::mutex> lock(keeping_);
                        wholeCheck_.insert(sqlNameKey(table));
                        countWholeCheck();
                    }
                }};
    }

    // The check's own reading of a table's rows (RowsPlan), its findings in
    // SQLite's words.
    std::pair<qint64, Pass> readRows(const QString& key)
    {
        const RowsPlan& r = plan_.rows.at(key);
        return {r.rows, [this, key](Db& db, PassContext& context) {
                    const RowsPlan& r = plan_.rows.at(key);
                    if (r.sql.isEmpty()) return;
                    QStringList faults;
                    try {
                        faults = rowsOf(db, r.sql).value(0).split(QLatin1Char(' '));
                    } catch (const DbError& e) {
                        if (e.fault() == DbFault::DiskError || context.stopped()) throw;
                        if (e.fault() == DbFault::Corrupt) return found_->damage(e.reason());
                        if (e.fault() != DbFault::OtherTool) throw;
                        return found_->notCheckable(unpreparableWords(QStringLiteral("表「%1」の行").arg(r.table), lackedDefinitionOf(e.reason())));
                    }
                    if (context.stopped()) return;
                    for (size_t i = 0; i < r.words.size(); ++i) {
                        if (faults.value(qsizetype(2 * i)).toLongLong() > 0) found_->damage(r.words[i].first);
                        if (faults.value(qsizetype(2 * i + 1)).toLongLong() > 0) found_->damage(r.words[i].second);
                    }
                    if (r.keyOrder && faults.value(qsizetype(2 * r.words.size())).toLongLong() > 0)
                        found_->damage(QStringLiteral("row not in PRIMARY KEY order for %1").arg(r.table));
                }};
    }

    // One pass over a table's rows: the count and the sum of the hashes of
    // the entries each of its indexes should hold.
    std::pair<qint64, Pass> entriesOfRows(size_t k)
    {
        const TablePlan& t = plan_.tables[k];
        return {t.size * qint64(t.indexes.size()), [this, k](Db& db, PassContext&) {
                    const TablePlan& t = plan_.tables[k];
                    QStringList sums;
                    for (size_t i : t.indexes) {
                        const IndexPlan& p = plan_.indexes[i];
                        sums << QStringLiteral("ozk_entries(%1, %2)").arg(p.keys, t.rowid)
                                    + (p.where.isEmpty() ? QString() : QStringLiteral(" FILTER (WHERE %1)").arg(p.where));
                    }
                    const QStringList rows =
                        rowsOf(db, QStringLiteral("SELECT %1 FROM %2 NOT INDEXED").arg(sums.join(QStringLiteral(" || '/' || ")), Db::ident(t.name)));
                    const QStringList each = rows.value(0).split(QLatin1Char('/'));
                    for (size_t j = 0; j < t.indexes.size(); ++j) plan_.indexes[t.indexes[j]].fromTable = each.value(qsizetype(j));
                }};
    }

    // One walk over an index in its order: the same count and sum of the
    // entries it holds, those out of order, and the duplicates of a UNIQUE one.
    std::pair<qint64, Pass> entriesOfIndex(size_t k, size_t i)
    {
        return {plan_.tables[k].size, [this, k, i](Db& db, PassContext&) {
                    const TablePlan& t = plan_.tables[k];
                    IndexPlan& p = plan_.indexes[i];
                    const QString sql = QStringLiteral("SELECT ozk_index_walk('%1', %2, %3) FROM %4 INDEXED BY %5")
                                            .arg(p.flags, p.keys, t.rowid, Db::ident(t.name), Db::ident(p.name))
                                        + (p.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + p.where);
                    const QStringList r = rowsOf(db, sql).value(0).split(QLatin1Char(' '));
                    p.fromIndex = r.mid(0, 2).join(QLatin1Char(' '));
                    p.disorder = r.value(2).toLongLong();
                    p.duplicates = r.value(3).toLongLong();
                }};
    }

    QString path_;
    DbKind kind_;
    int limit_;
    const std::atomic<bool>* stop_;
    CheckProgress ownProgress_;
    CheckProgress* progress_;
    Plan plan_;
    std::unique_ptr<Collector> found_;
    ColumnValues values_;
    std::mutex keeping_;
    std::set<size_t> handedOver_;  // tables of the passes (plan_.tables) handed to SQLite's check
    std::set<QString> wholeCheck_;  // tables SQLite's check of the whole file checks (name keys)
    std::set<QString> rowsLeft_;    // tables (name keys) whose rows SQLite's quick check left unread
    std::atomic<bool> wholeCheckCounted_{false};
};

}  // namespace

FileFindings integrityFindings(const QString& path, DbKind kind, int limit, const std::atomic<bool>* stop, CheckProgress* progress)
{
    FileCheck check(path, kind, limit, stop, progress);
    if (!check.plan()) return {};
    check.runFirstPasses();
    if (!check.stopped()) check.readRowsTheQuickCheckLeft();
    if (!check.stopped()) check.checkHandedOverTables();
    if (!check.stopped()) check.checkTablesInTheWholeFile();
    if (!check.stopped()) check.compareIndexesWithTheirRows();
    return check.findings();
}
