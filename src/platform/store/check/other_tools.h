#pragma once
// The collations and functions that the schema of a database file needs and
// only another tool defines (the sqlite3 shell's collation "uint" and its
// function "regexp()" behind REGEXP, an extension of the operator's), and the
// indexes, keys, columns, triggers and tables of the file that need them:
// for the file check (file_check.h), which gives its connections a stand-in
// of each name, names those as not checked, and tells where the program
// cannot save while they stay.
//
// Read from SQLite itself, never from the words of the statements:
// - the collations of every index's columns from pragma_index_xinfo (SQLite
//   gives them whether the collation is defined or not);
// - what an index's expressions and condition, and a generated column
//   computed when read, need: a statement that computes them (REINDEX of the
//   index, a read of the column from its table's own rows) is prepared,
//   never run, on a connection of the file that lacks the other tools'
//   names; each failure names one ("no such collation sequence: uint", a
//   collation written as a string among them), which is given a stand-in
//   there, and the statement is prepared again;
// - whether the program can still save into each of its own tables: the
//   writes it makes into the table (an INSERT of its columns, an UPDATE of
//   them, a DELETE by the table's key) are prepared the same way, on a
//   connection that may write, for SQLite leaves a table's CHECK
//   constraints out on one that reads only;
// - what in such a statement needs which name: the program SQLite makes of
//   it (EXPLAIN) tells it part by part, the statement's own and each
//   trigger's, with the b-trees each part opens; a generated column is in
//   the way of a write whose own part uses what the column needs;
// - the collation of each column of the program's tables, as the file
//   declares it (sqlite3_table_column_metadata), whether it is defined;
// - the virtual tables whose module the connection lacks: a read of each is
//   prepared, and SQLite names the module ("no such module: zipfile"). No
//   stand-in can be given for a module: while the writes are prepared, a
//   trigger's INSERT into such a table is left out by the authorizer, which
//   SQLite asks before it looks for the module, and the trigger is named;
//   any other use of one fails the write, and the table is named.
// SQLite's checks are then prepared once to confirm; a name they still miss
// gets its stand-in all the same. A file naming many collations or
// functions is read in about the time of one with as many plain indexes:
// each name fails one prepare, once. Platform-private: it needs SQLite's
// header in its source only.
#include "db.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

struct sqlite3;

// Collations, functions and modules of virtual tables by their names as
// SQLite gives them.
struct OtherToolNames {
    QStringList collations;
    QStringList functions;
    QStringList modules;  // no stand-in is given for one: SQLite's checks read no virtual table
    bool empty() const { return collations.isEmpty() && functions.isEmpty() && modules.isEmpty(); }
};

// One index, key, column, trigger or table definition of the file that
// needs another tool's collation or function.
struct OtherToolUse {
    enum class Kind {
        Index,       // an index made by CREATE INDEX: its entries cannot be checked
        PrimaryKey,  // a table's primary key: the order of a WITHOUT ROWID table's rows, or its index
        Unique,      // a table's UNIQUE constraint: its index
        Column,        // a generated column computed when read: the NULL check of a NOT NULL one; a save
                       // into its table of the program's computes it and fails
        Trigger,       // a trigger that a save of the program's runs: the save fails
        Table,         // a table's own definition (a CHECK constraint, a column's default or
                       // computed value) that a save into it needs: the save fails
        Collation,     // a column of a table of the program's declared with another tool's collation:
                       // the program's reads that compare or order by it fail
        VirtualTable,  // a virtual table of another tool's module that a trigger a save runs uses
                       // (other than by an INSERT, where the trigger is named): the save fails
    };
    Kind kind = Kind::Index;
    QString table;
    // The index or trigger by its name, the column by its name, a key or
    // constraint by its columns as the operator wrote them ("a、b"); empty
    // for a table's definition and a virtual table (named by table).
    QString name;
    // The index SQLite's check names in its lines (for a key or constraint,
    // SQLite's own "sqlite_autoindex_…"); empty for a column, a trigger or a
    // table's definition.
    QString index;
    OtherToolNames needs;
    // The tables the schema steps make that the program cannot save into
    // while it stays (SQLite prepares every write with it), in the order of
    // the file's tables; for a column's collation, its table, which the
    // program cannot read in full.
    QStringList blocks;
    bool blocksSaving() const { return !blocks.isEmpty(); }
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

// What the file open in db needs of other tools, its stand-ins given to db,
// on which statements are prepared, never run: db is opened for writing,
// for SQLite reads a table's CHECK constraints only on such a connection.
// programTables: the tables the schema steps make, by sqlNameKey, with the
// columns they give each. Throws DbError (a disk that fails a read).
OtherTools otherToolsOf(Db& db, const std::map<QString, QStringList>& programTables);

// Gives the connection a stand-in of each name: BINARY order for a
// collation, NULL for a function.
void registerStandIns(sqlite3* h, const OtherToolNames& names);

// A name as the operator's words show it: a very long one shortened.
QString shownName(const QString& name);
