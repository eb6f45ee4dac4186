#pragma once
// What the check reads of a file (planOf): the indexes its passes read and
// how, the tables handed to SQLite's checks, how the check reads a table's
// rows itself, the names SQLite's lines may give, and what needs another
// tool's names.
#include "db.h"
#include "other_tools.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace integrity {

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
// orders by BINARY (and has no more columns than one call of ozk_row_faults
// takes), that key's order. What it finds is told in SQLite's words.
struct RowsPlan {
    QString table;
    // The values read by calls of ozk_row_faults over the same rows, one
    // column each, as many values to a call as SQLite takes; empty when
    // nothing is to be read.
    QString sql;
    // Per value, in the order of the calls: the words of a NULL, of a wrong type.
    std::vector<std::pair<QString, QString>> words;
    bool keyOrder = false;  // the first call's first values are the primary key's, read for its order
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

// A table's column by name key ("table key/column key").
QString columnKey(const QString& table, const QString& column);

// Whether SQLite's integrity_check(T) reads T as the number of lines to give
// (sqlite3GetInt32: a sign, then a digit): such a table is never handed to it.
bool readAsNumber(const QString& table);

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
Plan planOf(Db& db, DbKind kind, const std::atomic<bool>* stop);

}  // namespace integrity
