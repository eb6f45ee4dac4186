#pragma once
// The check of a database file of the program before it becomes the current
// one or leaves the program (backup, restore, the copy to and from another
// disk): whether it holds what the schema steps up to its own step make, as
// they make it, and whether it is whole by SQLite's full integrity check.
//
// Definitions (schemaFindings): each table with each of its columns (name,
// declared type, NOT NULL, default, place in the primary key), its primary
// key, its options (WITHOUT ROWID, STRICT) and its UNIQUE constraints; each
// index, trigger and view by its statement. Statements are compared as SQLite
// reads them: spaces, line breaks and comments, the quoting of names and the
// case of keywords and names (ASCII letters) do not count, texts in quotes
// and numbers do. What a file holds beyond what the steps make (tables,
// columns, indexes, triggers, constraints of an older program or of the
// operator) is allowed. A step whose script changed after it was released
// only stopped making an index that the next step drops, so what the step
// made before is a file with one index more, allowed as above.
//
// Whole (integrityFindings): SQLite's quick check of every page (each b-tree's
// pages and cells, the order of the rows, overflow chains, the free list, NOT
// NULL constraints; the check's connections read only, and SQLite evaluates
// no CHECK constraint on such a connection) and, for every index, that its entries are those
// of its table's rows, in order, and unique where it is UNIQUE: what SQLite's
// full integrity check finds beyond the quick check. The file checked is
// always a copy of the run's own, which nobody else writes meanwhile (a file
// restored or read in, the backup's or the copy-out's copy of the data file:
// what is checked is what is written), and the check runs as passes side by
// side on their own connections: the quick check, with no practical limit of
// lines (the check stops reading them once it has enough findings); one pass
// over each table that counts and sums a 64-bit hash of every entry each of
// its indexes should hold (a partial index only for the rows its WHERE
// takes); one pass over each index in its order that counts and sums the
// same hashes of the entries it holds and finds entries out of order and, in
// a UNIQUE index, two with the same values (two different sets of entries
// give the same count and sum once in 2^64). The passes read only the indexes
// the schema steps make, as they make them, whose shapes they are built for
// and tested on. A table that carries any other index (an older program's or
// the operator's own, of whatever shape SQLite takes), of a kind the passes
// do not read (an index of a WITHOUT ROWID table beside its primary key, a
// file not in UTF-8), or whose pass fails for any reason but damage found (a
// statement that will not prepare or run) is checked with all its indexes by
// SQLite's full check of that table: a gap between the passes and SQLite may
// cost time, never refuse a sound file. That check gives at most 100 lines: one that reaches them with
// a line left aside (below) is done again by SQLite's check of the whole
// file with no practical limit, its lines about other tables left aside, and
// so is at once a table whose name SQLite would read as a number of lines
// ("1月"). No limit hides a finding.
//
// The rows of a WITHOUT ROWID table are read by the check itself, through
// the table's own b-tree (never an index that covers the columns read): each
// NOT NULL column, the type of each column of a STRICT table, the affinity of
// the others' values, and the order of its primary key when that orders by
// BINARY, as SQLite's check tests them (SQLite 3.40's checks read a column
// stored after the last one declared as that column's default: they find a
// NULL in every row of such a NOT NULL column without one, and miss a real
// NULL or a value of a wrong type). SQLite's quick check is left at its
// first such line about such a table, and the rows of the tables it reads
// after that one are read by the check the same way.
//
// Every line of SQLite's checks means one thing (classifyCheckLine in
// integrity_check.cpp), matched against every table, index and column of
// the file, each name whole (a dot or a line break in a name splits
// nothing; only SQLite's check of the pages gives lines under one heading):
// a page SQLite could not read for the disk's error ends the check
// (DbFault::DiskError); a line about anything that needs another tool's name
// (below) is left aside; so is a NULL value or a value of another type than
// its column takes in a WITHOUT ROWID table (the check's own reading
// decides), and in a table with rowids where the table, read directly,
// holds none; a line that fits no table, index or column of the file, or
// several columns one of which holds what it says, is damage, and so is
// anything else.
//
// Whatever needs a collation or a function another tool defines (the
// sqlite3 shell's "uint", "decimal()" or REGEXP, an extension of the
// operator's) cannot be checked by this program: an index, a table's primary
// key or UNIQUE constraint, a NOT NULL generated column computed when read.
// The names and what needs them are asked of SQLite itself (other_tools.h:
// the collations of the indexes' columns, statements prepared, never run,
// on a connection that lacks the names), the checks run with a stand-in of
// each, so that everything else is checked as always, and each is named as
// the operator wrote it in a finding of its own (Unchecked) instead of what
// SQLite says of it. Whatever the program's writes into a table of its own
// cannot be prepared without (such an index, a trigger, the table's own
// CHECK constraint) is named too (Unchecked, blocksSaving), with the words
// that the program cannot save into the table while it stays. The caller
// decides whether a file with such things goes on.
//
// The check tells how far it has come (CheckProgress) and ends within a
// moment when it is stopped, whatever it is doing.
//
// The text encoding: the program reads its files with others attached, which
// SQLite allows only for files of one text encoding, UTF-8 for the program's
// own. A file in another cannot be used (fileEncoding).
#include "db.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <map>
#include <set>

// One thing found wrong with a file, in words for the operator.
struct FileFinding {
    enum class Kind {
        Missing,    // something the schema steps make is not in the file
        Differs,    // it is in the file with another definition
        IndexRows,  // an index does not agree with its table's rows
        Damage,     // pages, records or constraints that SQLite finds broken
        Unchecked,  // something that needs another tool's collation or function: not checked, or in the way of saving
    };
    Kind kind = Kind::Damage;
    // What kind of thing is wrong, the same for every finding of the kind:
    // "このプログラムに必要な索引がありません", "索引が表の行と一致しません".
    QString summary;
    // This finding: "索引「顧客元帳ヘッダ_伝票番号」が表「顧客元帳ヘッダ」の行と一致しません".
    QString words;
    // Unchecked: the program cannot save into a table of its own while this stays.
    bool blocksSaving = false;
};
using FileFindings = QList<FileFinding>;

// The definitions of the file open in db, of the kind, against what the
// schema steps up to its own step make. Empty when it holds all of it as
// made. Throws DbError (a file of a newer step among them).
FileFindings schemaFindings(Db& db, DbKind kind);

// The indexes of the file open in db, of the kind, that the schema steps up
// to its own step make, as they make them (the same statement, or for an
// index of a table's UNIQUE or PRIMARY KEY, the same columns, order and
// collations), by their names as sqlNameKey gives them. Throws DbError.
std::set<QString> indexesAsStepsMakeThem(Db& db, DbKind kind);

// The tables the schema steps up to the file's own step make, by their
// names as sqlNameKey gives them, with the columns the steps give each (no
// generated ones). Throws DbError.
std::map<QString, QStringList> tablesAsStepsMakeThem(Db& db, DbKind kind);

// How far a check running on another thread has come: done of total, in
// units of its own (rows and pages read, about); total is 0 until the check
// knows what it reads, and may grow when it must read more.
struct CheckProgress {
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
};

// Whether the file at path, a database of the kind, is whole (see above);
// at most about limit findings besides what was not checked. When *stop
// becomes true, the check ends within a moment in whatever it does and what
// it found so far comes back (a caller that stops does not use it). Throws
// DbError when the file cannot be opened as a file of the kind, or for a
// disk that fails a read: the file is read through SQLite's reads, never a
// memory map, under which a read error would end the program with a signal.
FileFindings integrityFindings(const QString& path, DbKind kind, int limit = 20, const std::atomic<bool>* stop = nullptr,
                               CheckProgress* progress = nullptr);

// The text encoding the header of the database file at path names: "UTF-8",
// "UTF-16le" or "UTF-16be"; empty when the file has no database header to
// read (the check says what is wrong with it). Read from the header, so that
// a file a hot journal lies beside is not opened for it. Throws DbError when
// the file cannot be read.
QString fileEncoding(const QString& path);
inline bool inProgramEncoding(const QString& encoding) { return encoding.isEmpty() || encoding == QLatin1String("UTF-8"); }
