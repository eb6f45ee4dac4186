#pragma once
// What a line of SQLite's integrity or quick check means (classifyCheckLine,
// the one place that tells), and the lines of one row of its result.
#include "check_plan.h"

#include <QString>
#include <QStringList>
#include <map>
#include <mutex>
#include <set>

namespace integrity {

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
    bool holds(Db& db, const QString& kind, const QString& table, const QString& column);

private:
    std::mutex mutex_;
    std::map<QString, bool> known_;
};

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
CheckLine classifyCheckLine(const QString& line, const Plan& plan, ColumnValues& values, Db& db, const std::set<QString>* concerned);

// The lines of one row of SQLite's check: its check of the pages comes as
// one row of lines under a heading ("*** in database main ***"), naming no
// table or index; each other row is one line, whatever line breaks the names
// in it hold.
QStringList linesOfRow(const QString& row);

}  // namespace integrity
