#pragma once
// The SQL functions the check's passes add to each of their connections
// (ozk_index_walk, ozk_entries, ozk_numeric_text), the check's own test of a
// table's rows (RowFaults), and what a connection of the check tells while
// it runs (PassContext).
#include <QByteArray>
#include <QtGlobal>
#include <atomic>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace integrity {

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

// The rows of a table in the order of its b-tree, tested as SQLite's check
// tests them, one row at a time from a statement whose columns are the
// values read (RowsPlan; as many as the table has columns, where a call of
// a function takes at most 127): per value, the rows where it is NULL
// though its column is NOT NULL, and those where it is of a type its column
// does not take; and the rows whose key is not after the one before.
class RowFaults {
public:
    // tests: two letters per value, 'n' (NOT NULL) or '-', then its
    // column's test (takesValue in the source). keys: "a" or "d" per key
    // column, whose values come first, in the key's order; empty for none.
    RowFaults(const QByteArray& tests, const QByteArray& keys);
    ~RowFaults();
    RowFaults(const RowFaults&) = delete;
    RowFaults& operator=(const RowFaults&) = delete;

    // The current row of row.
    void take(sqlite3_stmt* row);

    qint64 nulls(size_t value) const { return counts_[2 * value]; }
    qint64 wrongType(size_t value) const { return counts_[2 * value + 1]; }
    qint64 disorder() const { return disorder_; }

private:
    struct Keys;
    QByteArray tests_;
    QByteArray keyFlags_;
    std::vector<qint64> counts_;
    qint64 disorder_ = 0;
    std::unique_ptr<Keys> keys_;
};

// Adds the functions of the passes to the connection h; their counts go to
// context, which outlives the connection.
void addCheckFunctions(sqlite3* h, PassContext* context);

}  // namespace integrity
