#pragma once
// The collations and functions that the schema of a database file needs and
// only another tool defines (the sqlite3 shell's collation "uint" and its
// function "regexp()" behind REGEXP, an extension of the operator's), and the
// indexes, keys and columns of the file that need them: for the file check
// (file_check.h), which gives its connections a stand-in of each name, names
// those as not checked, and tells where the program cannot save while they
// stay.
//
// Found in about one pass over the schema: the names each statement calls or
// collates by are read with the tokenizer (a column's type such as
// NUMERIC(10,2), a table's name before its columns, the name of a common
// table expression are no calls), those the connection lacks
// (pragma_function_list, pragma_collation_list) are given stand-ins all at
// once, and SQLite's checks are prepared once to confirm; only a name they
// still miss is looked for again. Platform-private: it needs SQLite's header
// in its source only.
#include "db.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <set>
#include <vector>

struct sqlite3;

// Collations and functions by their names as the schema writes them.
struct OtherToolNames {
    QStringList collations;
    QStringList functions;
    bool empty() const { return collations.isEmpty() && functions.isEmpty(); }
};

// One index, key, column or trigger of the file that needs another tool's
// collation or function.
struct OtherToolUse {
    enum class Kind {
        Index,       // an index made by CREATE INDEX: its entries cannot be checked
        PrimaryKey,  // a table's primary key: the order of a WITHOUT ROWID table's rows, or its index
        Unique,      // a table's UNIQUE constraint: its index
        Column,      // a NOT NULL generated column computed when read: its NULL check
        Trigger,     // a trigger on a table of the program's: saving into the table fails
    };
    Kind kind = Kind::Index;
    QString table;
    // The index or trigger by its name, the column by its name, a key or
    // constraint by its columns as the operator wrote them ("a、b").
    QString name;
    // The index SQLite's check names in its lines (for a key or constraint,
    // SQLite's own "sqlite_autoindex_…"); empty for a column or a trigger.
    QString index;
    OtherToolNames needs;
    // On a table the schema steps make: while it stays, the program cannot
    // save into the table (SQLite prepares every write with it).
    bool blocksSaving = false;
};

struct OtherTools {
    // Given a stand-in on every connection of the check.
    OtherToolNames lacking;
    std::vector<OtherToolUse> uses;
    // A name SQLite's quick check needs that no stand-in can be given for
    // (SQLite refuses to define a function of a name past 255 bytes): the
    // quick check cannot be prepared. Empty when it can.
    QString quickCheckNeeds;
};

// What the file open in db needs of other tools, its stand-ins given to db.
// programTables: the tables the schema steps make, by sqlNameKey. Throws
// DbError.
OtherTools otherToolsOf(Db& db, const std::set<QString>& programTables);

// Gives the connection a stand-in of each name: BINARY order for a
// collation, NULL for a function.
void registerStandIns(sqlite3* h, const OtherToolNames& names);

// A name as the operator's words show it: a very long one shortened.
QString shownName(const QString& name);
