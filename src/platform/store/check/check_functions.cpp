// The SQL functions of the check's passes: the entries of an index hashed
// and compared as SQLite orders them, and the values of a table's rows
// tested as SQLite's check tests them.
#include "check_functions.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <string_view>
#include <vector>

namespace integrity {
namespace {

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
// (takesValue). Gives "nulls wrong … disorder". A call takes at most
// SQLite's limit of arguments: the values of a wider table are read by
// several calls over the same rows (RowsPlan), the key's by the first; the
// further calls' keys are NULL, and count no rows of the check's progress.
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
    if (sqlite3_value_type(argv[1]) != SQLITE_NULL) countOne(ctx);
    const char* tests = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string_view keys(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])), static_cast<size_t>(sqlite3_value_bytes(argv[1])));
    const int values = std::min(argc - 2, sqlite3_value_bytes(argv[0]) / 2);
    f.counts.resize(2 * static_cast<size_t>(values));
    // The key's values first, as they are stored: the test of a value of a
    // numeric affinity turns a text that reads as a number into that number
    // where it stands (sqlite3_value_numeric_type).
    if (!keys.empty() && int(keys.size()) <= values) {
        f.current.resize(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) f.current[i].keep(argv[i + 2]);
        if (f.rows++ > 0) {
            int order = 0;
            for (size_t i = 0; i < keys.size() && order == 0; ++i)
                order = keys[i] == 'd' ? -compareKept(f.previous[i], f.current[i]) : compareKept(f.previous[i], f.current[i]);
            if (order >= 0) ++f.disorder;
        }
        std::swap(f.previous, f.current);
    }
    for (int i = 0; i < values; ++i) {
        sqlite3_value* v = argv[i + 2];
        if (sqlite3_value_type(v) == SQLITE_NULL) {
            if (tests[2 * i] == 'n') ++f.counts[2 * size_t(i)];
        } else if (!takesValue(tests[2 * i + 1], v)) {
            ++f.counts[2 * size_t(i) + 1];
        }
    }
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

// ozk_numeric_text(x): whether the text x is one SQLite's NUMERIC affinity
// turns into a number (what "TEXT value in T.C" says of a row).
void numericText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const bool text = sqlite3_value_type(argv[0]) == SQLITE_TEXT;
    sqlite3_result_int(ctx, text && sqlite3_value_numeric_type(argv[0]) != SQLITE_TEXT ? 1 : 0);
}

}  // namespace

void addCheckFunctions(sqlite3* h, PassContext* context)
{
    sqlite3_create_function_v2(h, "ozk_index_walk", -1, SQLITE_UTF8, context, nullptr, indexWalkStep, indexWalkFinal, nullptr);
    sqlite3_create_function_v2(h, "ozk_entries", -1, SQLITE_UTF8, context, nullptr, entriesStep, entriesFinal, nullptr);
    sqlite3_create_function_v2(h, "ozk_row_faults", -1, SQLITE_UTF8, context, nullptr, rowFaultsStep, rowFaultsFinal, nullptr);
    sqlite3_create_function_v2(h, "ozk_numeric_text", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, numericText, nullptr, nullptr, nullptr);
}

}  // namespace integrity
