// Running the check of a file's being whole (integrityFindings, file_check.h):
// the passes side by side on their own connections, SQLite's checks and the
// steps of one check, from the plan to the findings.
#include "file_check.h"
#include "check_findings.h"
#include "check_functions.h"
#include "check_lines.h"
#include "check_plan.h"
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

namespace integrity {
namespace {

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
    addCheckFunctions(h, context);
    return db;
}

// Steps through the rows of one statement, handing each row to each until
// it answers false; stops quietly when the statement is interrupted. Throws the connection's DbError, whose fault is that of
// SQLite's result code (Corrupt for a damaged page), and the disk failure
// that the disk met meanwhile, whatever the rows said: a page SQLite's check
// could not read is a line of its result ("Main freelist: failed to get page
// 55"), told as the disk's read error, never as damage.
void stepRows(Db& db, const QString& sql, const std::function<bool(const RawStatement&)>& each)
{
    RawStatement st(db, sql);
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW)
        if (!each(st)) break;
    if (rc == SQLITE_INTERRUPT) return;
    if (rc != SQLITE_ROW) st.check(rc);
    st.checkDisk();
}

// The same, each row's first column as a text.
void rowsOf(Db& db, const QString& sql, const std::function<bool(const QString&)>& each)
{
    stepRows(db, sql, [&each](const RawStatement& st) { return each(st.text()); });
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
        .arg(what, (lacked.collation ? QStringLiteral("照合順序「%1」")
                    : lacked.module  ? QStringLiteral("モジュール「%1」")
                                     : QStringLiteral("関数「%1」"))
                       .arg(shownName(lacked.name)));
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
                    // Per value its NULL values and its wrong types, call by
                    // call; the first call's rows out of order.
                    QStringList faults;
                    qint64 disorder = 0;
                    try {
                        stepRows(db, r.sql, [&](const RawStatement& st) {
                            for (int c = 0; c < sqlite3_column_count(st.s); ++c) {
                                QStringList call = st.text(c).split(QLatin1Char(' '));
                                if (c == 0) disorder = call.value(call.size() - 1).toLongLong();
                                call.removeLast();
                                faults << call;
                            }
                            return false;
                        });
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
                    if (r.keyOrder && disorder > 0)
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
}  // namespace integrity

FileFindings integrityFindings(const QString& path, DbKind kind, int limit, const std::atomic<bool>* stop, CheckProgress* progress)
{
    integrity::FileCheck check(path, kind, limit, stop, progress);
    if (!check.plan()) return {};
    check.runFirstPasses();
    if (!check.stopped()) check.readRowsTheQuickCheckLeft();
    if (!check.stopped()) check.checkHandedOverTables();
    if (!check.stopped()) check.checkTablesInTheWholeFile();
    if (!check.stopped()) check.compareIndexesWithTheirRows();
    return check.findings();
}
