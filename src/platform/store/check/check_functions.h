#pragma once
// The SQL functions the check's passes add to each of their connections
// (ozk_index_walk, ozk_entries, ozk_row_faults, ozk_numeric_text), and what a
// connection of the check tells while it runs (PassContext).
#include <QtGlobal>
#include <atomic>

struct sqlite3;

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

// Adds the functions of the passes to the connection h; their counts go to
// context, which outlives the connection.
void addCheckFunctions(sqlite3* h, PassContext* context);

}  // namespace integrity
