#pragma once
// Access to the program's database files (SQLite).
//
// Every file belongs to one kind (main, work, data, postal) that is written
// into the file's application id; a file is only opened as its own kind, so
// a postal file is never taken for a set of books. Opening never creates a
// file: only Db::create does, and the program calls it for its own set-up
// and for a new data file made from the template. The schema of each kind
// is a numbered list of SQL scripts built into the program; opening a file
// brings an older file up to date in one transaction.
//
// Values always reach SQL as bound parameters. Statements that fail throw
// DbError, and so does a row that cannot be read (Db::next). Writes are grouped with transaction(): the work happens whole or
// not at all.
//
// A disk that fails a read, a write or a sync is known where it happens, not
// guessed from SQLite's words (which call a read error "database disk image
// is malformed"): every connection reads and writes through the program's
// VFS (disk_watch.h), and a statement that fails after the disk failed it
// throws a DbError of fault DiskError (Full for a full disk) that names the
// database file whose disk failed (a journal or log counting as its file).
#include "disk_watch.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class QSqlError;
struct sqlite3;

enum class DbKind { Main, Work, Data, Postal };

// What kind of failure a DbError reports, as far as the operator can act on it.
enum class DbFault {
    Other,
    Locked,       // another program (or another copy of this one) holds the file
    ReadOnly,     // the file or its folder cannot be written
    Full,         // the disk is full
    Corrupt,      // the file is damaged or is not a database
    Duplicate,    // a key that must be unique already exists
    Missing,      // the file does not exist
    WrongKind,    // a database, but not the kind of file expected
    Unreadable,   // the file exists but cannot be opened
    MissingTable, // a table (or a column of one) the program reads is not in the file
    OutOfRange,   // an amount, a sum or a running balance beyond what the program computes exactly (money_limits.h)
    Newer,        // a file of the kind, of a schema step a newer program made (the reason says which file)
    DiskError,    // the disk failed a read or a write (SQLITE_IOERR): nothing is known to be wrong with the file
    OtherTool,    // the file needs a collation, a function or a module of virtual tables only another tool
                  // defines (an index, a trigger or a virtual table made with it): statements that need it
                  // cannot be prepared; the reason names it
};

class DbError : public std::runtime_error {
public:
    // The fault is read from the reason's wording when not given.
    DbError(const QString& reason, const QString& sql = {});
    DbError(DbFault fault, const QString& reason, const QString& sql = {});
    // A failed statement or connection: the database's own words (SQLite's
    // message, or the program's own from a function such as OZK_BALANCE),
    // without Qt's note of which step failed ("Unable to fetch row"); Qt's
    // words only when the database gave none. The fault is SQLite's result
    // code's (dbFaultOfCode).
    explicit DbError(const QSqlError& error, const QString& sql = {});
    // A failure SQLite reported with its result code and its words.
    static DbError ofSqlite(int code, const QString& reason, const QString& sql = {});
    // The database's own words for what went wrong; for a disk's failure,
    // the system's error in the program's words (systemErrorText) and the file.
    const QString& reason() const { return reason_; }
    const QString& sql() const { return sql_; }
    DbFault fault() const { return fault_; }
    // SQLite's result code for the failure, 0 when it did not come from SQLite.
    int sqliteCode() const { return sqliteCode_; }
    // The disk failed a read (DiskError, SQLITE_IOERR_READ): whatever the
    // statement was to do, what failed is a read.
    bool isReadError() const;
    // For the operator: what happened and what to do, in Japanese, with the
    // reason on a last line "詳細: …" where it says more than that: not
    // SQLite's words for a fault the sentences tell ("database is locked",
    // "no such collation sequence: uint"), and a disk's error in the
    // program's own words (systemErrorText). A damaged work file is named, and
    // the operator is told that starting the program again makes it anew; a
    // disk error, and a full disk, name the folder of the file whose disk
    // failed when it is known ("フォルダ「…」のあるディスクで読み込みエラーが
    // 発生しました。…"), with no word of damage or of a backup to restore.
    QString explained() const;

    // The file a Corrupt, DiskError or Full fault was met in, when it could
    // be told (empty otherwise), and its kind.
    const QString& faultFile() const { return faultFile_; }
    std::optional<DbKind> faultKind() const { return faultKind_; }
    void setFaultFile(const QString& path, DbKind kind);
    // The system's error number of a disk failure (EIO, ENOSPC, …) when it
    // is known, 0 otherwise.
    int systemError() const { return systemError_; }
    void setSystemError(int error) { systemError_ = error; }

private:
    // The reason, unless the sentences of explained() already tell it.
    QString detail() const;

    QString reason_;
    QString sql_;
    DbFault fault_;
    int sqliteCode_ = 0;
    // The reason is SQLite's words (the fault was read from them or from its code).
    bool sqliteWords_ = false;
    QString faultFile_;
    std::optional<DbKind> faultKind_;
    int systemError_ = 0;
};

// The fault a database reason names ("database is locked", …), for a
// failure whose result code is not known.
DbFault dbFaultOf(const QString& reason);
// The fault of a failure SQLite reported with a result code (primary or
// extended; 0 when not known): the code decides it, and the wording only
// tells apart what one code stands for (SQLITE_ERROR for a missing table or
// a sum beyond the limit, SQLITE_CONSTRAINT for a duplicate key).
DbFault dbFaultOfCode(int code, const QString& reason);
// The Japanese sentences for a fault: what happened and what to do.
QString dbFaultText(DbFault fault);

// The collation, the function or the module of virtual tables a failure
// says the connection lacks ("no such collation sequence: uint", "no such
// function: myfn", "unknown function: myfn()", "no such module: zipfile");
// no name when it names none.
struct LackedDefinition {
    bool collation = false;
    QString name;
    bool module = false;
};
LackedDefinition lackedDefinitionOf(const QString& reason);
// The Japanese sentences for a statement that failed for want of another
// tool's collation, function or module (DbFault::OtherTool), naming it: an
// index, a trigger, a column or a virtual table another tool made needs it, the
// program cannot do this while that stays (a save, or a read SQLite does
// through such an index), and it is removed with the tool that made it. The
// file is unchanged.
QString otherToolText(const LackedDefinition& lacked);
// The same for a damaged work file at path: it holds scratch rows only and
// is made again when the program starts.
QString workFileDamagedText(const QString& path);

// The program's own words for an error number of the system that a disk or
// a file system gives (EIO, ENOSPC, EDQUOT, EROFS, EACCES, …), with its
// name: "入出力エラー（EIO）". Never the system's words, which are English
// on many machines.
QString systemErrorText(int error);

// The words for a place: "フォルダ「…」" for the folder of the file at path.
QString folderOfFile(const QString& path);

// What a disk error stopped, as SQLite's extended code tells it
// (SQLITE_IOERR_READ, SQLITE_IOERR_WRITE, SQLITE_IOERR_FSYNC, …).
enum class DiskAccess { Read, Write, ReadOrWrite };
DiskAccess diskAccessOf(int sqliteCode);
// The Japanese sentences for a disk error (DbFault::DiskError) that SQLite
// reported with sqliteCode: a read or a write error as the code tells, of the
// disk that holds place (the operator's words for a file or a folder:
// "「…」", "フォルダ「…」"; no place when empty), and to check that disk.
// No word of damage: the file may well be whole.
QString diskErrorText(int sqliteCode, const QString& place = {});
// The same for a read or a write that failed.
QString diskErrorText(DiskAccess access, const QString& place = {});

class Db {
public:
    // Opens an existing file of the given kind. Throws DbError when the file
    // is missing, is not a database, or is a file of another kind.
    static Db open(const QString& path, DbKind kind);
    // Opens an existing postal or other file for reading only.
    static Db openReadOnly(const QString& path, DbKind kind);
    // Opens an existing file of the kind for reading and writing as it is:
    // an older file is not brought up to date. Its first read rolls back a
    // save that a journal beside it shows unfinished, as every opening for
    // writing does (a file opened for reading only cannot). For a copy of
    // the program's own that is checked before it is used.
    static Db openAsIs(const QString& path, DbKind kind);
    // Creates a new, empty file of the kind with its whole schema.
    // Throws DbError when a file already exists at the path.
    static Db create(const QString& path, DbKind kind);

    Db(Db&& o) noexcept;
    Db& operator=(Db&& o) noexcept;
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    ~Db();

    // Runs one statement with its bound values; the query is positioned
    // before the first row. Queries must not outlive the Db.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {});
    // Steps a query of this connection to its next row: false after its
    // last row. A step that fails (a damaged page met partway, a read error
    // of the disk) throws DbError as a failed statement does, the damaged
    // file named: a read cut short is never taken for the end of the rows.
    // Every loop over a query's rows steps through here.
    bool next(QSqlQuery& q);
    // Binds values to a prepared query's placeholders in order, as exec
    // does: a text as storableText gives it.
    static void bind(QSqlQuery& q, const QVariantList& params);
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Runs a script of several statements without values.
    void execScript(const QString& script);

    // Runs f inside a transaction (a savepoint when one is already open):
    // committed when f returns, rolled back when it throws; the exception
    // goes on to the caller.
    template <class F>
    decltype(auto) transaction(F&& f)
    {
        begin();
        try {
            if constexpr (std::is_void_v<decltype(f())>) {
                f();
                commit();
            } else {
                decltype(auto) r = f();
                commit();
                return r;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }
    bool inTransaction() const { return depth_ > 0; }

    // Makes another database file reachable as alias.table in statements.
    // The file must exist and be a database of the given kind. A schema that
    // cannot be read, of this file or of one already open, fails it with the
    // damaged file named, in the reason as well.
    void attach(const QString& path, const QString& alias, DbKind kind);
    void detach(const QString& alias);

    // Whether this connection runs triggers: statements prepared while they
    // are off write without running any (other connections still run them).
    void setTriggersEnabled(bool on);

    const QString& path() const { return path_; }
    QSqlDatabase& connection() { return db_; }
    // SQLite's own connection under this one, for the platform's passes that
    // step through rows without Qt (raw_statement.h). Throws DbError when the
    // driver gives none.
    sqlite3* handle();

    // The DbError for a statement of this connection that failed with the
    // database's result code and reason, the statement begun at the moment
    // since marks (without it: where the last statement of this connection
    // through exec, next or execScript began). When the disk failed a read,
    // a write or a sync on this thread since then, that is the failure,
    // whatever code and words SQLite gave (diskFailure). Otherwise, when the
    // fault is a damaged file, the file is named where it can be told: the
    // connection's only file, the work file among its files (a file being
    // attached counts among them) when that one fails its check, or the one
    // file left when every work file among them passes it (a work file is
    // small; the other files are not read through for this; a check that
    // the disk fails names none). A disk error SQLite gave without one
    // recorded names the connection's file when it has only one.
    DbError failure(int sqliteCode, const QString& reason, const QString& sql = {});
    DbError failure(const QSqlError& error, const QString& sql = {});
    DbError failure(int sqliteCode, const QString& reason, const QString& sql, const DiskWatch& since);
    DbError failure(const QSqlError& error, const QString& sql, const DiskWatch& since);
    // The DbError of a disk failure met by a statement of this connection:
    // fault DiskError with SQLite's code of what failed (SQLITE_IOERR_READ,
    // _WRITE or _FSYNC), or Full for a full disk; the database file it
    // belongs to named as this connection was given it (faultFile); the
    // reason names the system's error in the program's words
    // (systemErrorText) and the file that failed.
    DbError diskFailure(const DiskFailure& failed, const QString& sql = {}) const;

    // A new database in memory holding what the schema steps of the kind up
    // to this file's own step (its user_version) make: what the file is
    // compared with (file_check.h). Throws DbError, also when the file is of
    // a step newer than this program knows.
    Db schemaReference(DbKind kind);

    // A quoted SQL identifier for a program-chosen table or column name.
    static QString ident(const QString& name);

    // Last insert's rowid.
    qint64 lastRowId();

    // Copies this database whole into a new file at targetPath through
    // SQLite's online backup, a few pages at a time, as one moment of it: a
    // read transaction of this connection is held across all the steps (a
    // program saving into the file meanwhile waits for the copy, as it waits
    // for any reader), so that the copy never starts again. progress(pages
    // copied, pages in all) is called after every step; when it returns false
    // the copy stops, the new file is removed and false comes back. The copy
    // is a file with a rollback journal, whatever journal mode the source
    // keeps, and nothing is left beside it. Throws DbError when the target
    // exists or the copy fails (the new file is removed then too): Locked
    // naming this file when another program held it locked for writing past
    // the busy timeout; a disk failure naming the file whose disk failed
    // (this one or the copy). The copy is not synced to the disk: the caller
    // does that when it needs to.
    bool backupTo(const QString& targetPath, const std::function<bool(qint64, qint64)>& progress = {},
                  int pagesPerStep = 64);

    // ---- Passes over very many rows of whole numbers ---------------------
    // One row of forEachRow: its columns as whole numbers (64 bits) or Null,
    // straight from SQLite without Qt's value conversions.
    class Row {
    public:
        bool isNull(int column) const;
        std::int64_t int64(int column) const;

    private:
        friend class Db;
        explicit Row(void* statement) : s_(statement) {}
        void* s_;
    };
    // Runs the query with its bound values (whole numbers, texts or Null)
    // and calls f with each row, in the order the query returns them.
    // Throws DbError when the query fails (rows already passed stay passed).
    void forEachRow(const QString& sql, const std::function<void(const Row&)>& f, const QVariantList& params = {});
    // A function of one whole number that a statement may call by its name
    // while execWithFunctions runs it: it gives a whole number or Null, and
    // must not throw (SQLite calls it).
    struct IntFunction {
        const char* name;
        std::function<std::optional<std::int64_t>(std::int64_t)> fn;
    };
    // Runs sql (no rows) with the functions registered on this connection
    // for its run only. Throws DbError.
    void execWithFunctions(const QString& sql, const std::vector<IntFunction>& functions);
    // Runs sql (no rows) once per list of bound whole numbers or Nulls, the
    // statement prepared once. Throws DbError.
    void execForEach(const QString& sql, const std::vector<std::vector<std::optional<std::int64_t>>>& rows);

private:
    Db() = default;
    static Db openImpl(const QString& path, DbKind kind, bool create, bool readOnly, bool bringUpToDate = true);
    void begin();
    void commit();
    void rollback();
    void close();

    // A DbError of a statement with the file of its fault named (failure()).
    DbError located(DbError e, const DiskWatch& since);

    struct Attached {
        QString alias;
        QString path;
        DbKind kind;
    };

    QSqlDatabase db_;
    QString name_;
    QString path_;
    DbKind kind_ = DbKind::Data;
    std::vector<Attached> attached_;
    // The connection's file that SQLite names path (its own full path of it).
    std::optional<Attached> fileNamed(const QString& path) const;

    // The file attach() is attaching, while its statement runs.
    std::optional<Attached> attaching_;
    int depth_ = 0;
    // Where the last statement through exec, next or execScript began.
    DiskWatch started_;
};

// Attaches a file to a connection for the life of the scope: detached again
// on every way out (closing the connection ends the attachment as well).
class DbAttachment {
public:
    DbAttachment(Db& db, const QString& path, const QString& alias, DbKind kind) : db_(db), alias_(alias)
    {
        db_.attach(path, alias, kind);
    }
    ~DbAttachment()
    {
        try {
            db_.detach(alias_);
        } catch (const DbError&) {
            // The connection's close ends it.
        }
    }
    DbAttachment(const DbAttachment&) = delete;
    DbAttachment& operator=(const DbAttachment&) = delete;

private:
    Db& db_;
    QString alias_;
};

// Checks that a file is a database of the kind without keeping it open.
// Throws DbError as Db::open would.
void checkDbFile(const QString& path, DbKind kind);

// A text as a database file stores it: a UTF-16 surrogate without its
// partner becomes U+FFFD (SQLite would otherwise join it with the character
// after it, so that this character is lost). Every text bound through Db
// passes here.
QString storableText(const QString& text);

// A NULL of the given column kind, for binding.
inline QVariant dbNullText() { return QVariant(QMetaType::fromType<QString>()); }
inline QVariant dbNullInt() { return QVariant(QMetaType::fromType<qlonglong>()); }
// Text or NULL: an empty text binds as itself, a null QString as NULL.
inline QVariant dbText(const QString& s) { return s.isNull() ? dbNullText() : QVariant(s); }
// Text that is never NULL: a null QString binds as the empty text.
inline QVariant dbStr(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }
// A text column's value for binding: the empty text binds as NULL.
inline QVariant textOrNull(const QString& s) { return s.isEmpty() ? dbNullText() : QVariant(s); }
// A text column read back: NULL reads as the empty text.
inline QString textOf(const QVariant& v) { return v.isNull() ? QStringLiteral("") : v.toString(); }
// A whole-number column read back: no value for NULL.
inline std::optional<std::int32_t> intOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return static_cast<std::int32_t>(v.toLongLong());
}
// The same, whole (a customer code may pass 32 bits).
inline std::optional<qint64> int64Of(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toLongLong();
}
inline QVariant dbBool(bool b) { return QVariant(static_cast<int>(b ? 1 : 0)); }
// A yes/no column: on when the value is non-zero; NULL is off.
inline bool dbOn(const QVariant& v) { return !v.isNull() && v.toLongLong() != 0; }
