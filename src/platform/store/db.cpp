#include "db.h"

#include "kana.h"
#include "money_limits.h"
#include "raw_statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

std::atomic<int> g_connectionSerial{0};

// A name of its own for each new connection. The counter's address keeps the
// names of each shared library (the lookup components carry their own copy
// of this code) apart.
QString newConnectionName()
{
    return QStringLiteral("ozk-%1-%2").arg(reinterpret_cast<quintptr>(&g_connectionSerial), 0, 16).arg(++g_connectionSerial);
}

const char* kindName(DbKind k)
{
    switch (k) {
    case DbKind::Main: return "main";
    case DbKind::Work: return "work";
    case DbKind::Data: return "data";
    case DbKind::Postal: return "postal";
    }
    return "";
}

// Written into each file's header so that one kind is never opened as another.
int applicationId(DbKind k)
{
    switch (k) {
    case DbKind::Main: return 0x4F5A4B4D;    // "OZKM"
    case DbKind::Work: return 0x4F5A4B57;    // "OZKW"
    case DbKind::Data: return 0x4F5A4B44;    // "OZKD"
    case DbKind::Postal: return 0x4F5A4B59;  // "OZKY"
    }
    return 0;
}

QString kindLabel(DbKind k)
{
    switch (k) {
    case DbKind::Main: return QStringLiteral("メインファイル");
    case DbKind::Work: return QStringLiteral("ワークファイル");
    case DbKind::Data: return QStringLiteral("データファイル");
    case DbKind::Postal: return QStringLiteral("郵便番号辞書");
    }
    return {};
}

// The schema scripts of a kind, in order: ":/schema/<kind>/NNN_*.sql".
QStringList readSchemaScripts(DbKind kind)
{
    QDir dir(QStringLiteral(":/schema/") + QLatin1String(kindName(kind)));
    QStringList names = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    QStringList scripts;
    for (const QString& n : names) {
        QFile f(dir.filePath(n));
        if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("スキーマを読めません: ") + n);
        scripts << QString::fromUtf8(f.readAll());
    }
    return scripts;
}

// The same, read once per kind: the scripts are built into the program and
// every open of a file compares its step with their number.
const QStringList& schemaScripts(DbKind kind)
{
    static const QStringList scripts[] = {readSchemaScripts(DbKind::Main), readSchemaScripts(DbKind::Work),
                                          readSchemaScripts(DbKind::Data), readSchemaScripts(DbKind::Postal)};
    return scripts[static_cast<int>(kind)];
}

int kanaCollate(void*, int n1, const void* s1, int n2, const void* s2)
{
    const QString a = QString::fromUtf8(static_cast<const char*>(s1), n1);
    const QString b = QString::fromUtf8(static_cast<const char*>(s2), n2);
    return kanaCompare(a, b);
}

void kanaFoldFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArray r = kanaFold(QString::fromUtf8(t, sqlite3_value_bytes(argv[0]))).toUtf8();
    sqlite3_result_text(ctx, r.constData(), static_cast<int>(r.size()), SQLITE_TRANSIENT);
}

sqlite3* rawHandle(QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

// OZK_BALANCE(balance, customer): a running balance as it is stored: NULL
// stays NULL, a whole number within ±MoneyLimits::kBalance comes back as it
// is; anything else (beyond the limit, or a floating value that an
// overflowing sum gave) fails the statement, naming the customer.
void balanceFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::int64_t limit = MoneyLimits::kBalance.raw();
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
        if (v <= limit && v >= -limit) {
            sqlite3_result_int64(ctx, v);
            return;
        }
    }
    const QByteArray reason = MoneyLimits::balanceBeyondReason(sqlite3_value_int64(argv[1])).toUtf8();
    sqlite3_result_error(ctx, reason.constData(), int(reason.size()));
}

// Sets up a new connection: a double-quoted name must name a table or
// column (never silently becomes a text), and the reading collation "KANA"
// and the functions KANA_FOLD(text) and OZK_BALANCE(balance, customer) are
// registered.
void configureConnection(QSqlDatabase& db)
{
    sqlite3* h = rawHandle(db);
    if (!h) throw DbError(QStringLiteral("SQLite の接続を取得できません"));
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_create_collation_v2(h, "KANA", SQLITE_UTF8, nullptr, kanaCollate, nullptr);
    sqlite3_create_function_v2(h, "KANA_FOLD", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               kanaFoldFn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "OZK_BALANCE", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, balanceFn, nullptr,
                               nullptr, nullptr);
}

// Refuses what is not an SQLite file, before SQLite sees it. A disk that
// fails the read is a read error of the file's disk, not a file of another
// kind.
void checkHeader(const QString& path, DbKind kind)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        throw DbError(DbFault::Unreadable, QStringLiteral("ファイルを開けません: ") + QDir::toNativeSeparators(path) + QStringLiteral(" (")
                                               + systemErrorText(error) + QStringLiteral(")"));
    }
    char head[16];
    ssize_t n;
    do n = ::pread(fd, head, sizeof head, 0);
    while (n < 0 && errno == EINTR);
    const int error = errno;
    ::close(fd);
    if (n < 0) {
        DbError e = DbError::ofSqlite(SQLITE_IOERR_READ, systemErrorText(error) + QStringLiteral(": ") + QDir::toNativeSeparators(path));
        e.setFaultFile(path, kind);
        e.setSystemError(error);
        throw e;
    }
    if (n != sizeof head || std::memcmp(head, "SQLite format 3\0", sizeof head) != 0) {
        DbError e(DbFault::Corrupt, QStringLiteral("データベースファイルではありません: ") + QDir::toNativeSeparators(path));
        e.setFaultFile(path, kind);
        throw e;
    }
}

// A failed statement's reason: the database's own words when it gave some.
QString reasonOf(const QSqlError& e)
{
    const QString own = e.databaseText();
    return own.isEmpty() ? e.text() : own;
}

// SQLite's result code, which the QSQLITE driver gives as the native code; 0
// when the failure is the driver's own.
int codeOf(const QSqlError& e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok && code > 0 ? code : 0;
}

// SQLite's words for a result code ("database disk image is malformed").
QString wordsOf(int code) { return QString::fromUtf8(sqlite3_errstr(code)); }

// What SQLite's check tells of a file: damaged, or not known to be (sound, or
// a check that the disk failed, which tells nothing of the file).
enum class Soundness { Sound, Damaged, DiskFailed };

// SQLite's check of the file attached to h as schema: a check that cannot
// read the file for its damage finds it damaged, any other failure (a lock,
// for one) tells nothing about the file, and neither does a check that the
// disk failed a read of (its lines and its codes are not the file's).
Soundness soundSchema(sqlite3* h, const QString& schema)
{
    const DiskWatch watch;
    const QByteArray sql = (QStringLiteral("PRAGMA ") + Db::ident(schema) + QStringLiteral(".integrity_check(1)")).toUtf8();
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    bool sound = true;
    if (rc == SQLITE_ROW)
        sound = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok") == 0;
    else if (rc != SQLITE_DONE)
        sound = (rc & 0xff) != SQLITE_CORRUPT && (rc & 0xff) != SQLITE_NOTADB;
    sqlite3_finalize(s);
    if (watch.failure()) return Soundness::DiskFailed;
    return sound ? Soundness::Sound : Soundness::Damaged;
}

// The same for a file that no connection has open, read on a connection of
// its own for reading only.
Soundness soundFile(const QString& path)
{
    installDiskWatch();
    sqlite3* h = nullptr;
    const QByteArray name = QFile::encodeName(path);
    Soundness sound = Soundness::Sound;
    if (sqlite3_open_v2(name.constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(h, 3000);
        sound = soundSchema(h, QStringLiteral("main"));
    }
    sqlite3_close_v2(h);
    return sound;
}

// Whether the main file of the connection keeps a write-ahead log.
bool keepsLog(sqlite3* h)
{
    sqlite3_stmt* s = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(h, "PRAGMA main.journal_mode", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        wal = sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal") == 0;
    sqlite3_finalize(s);
    return wal;
}

// Whether SQLite's full path of a file (symbolic links resolved) and a path
// the program was given name one file.
bool namesFile(const QString& sqlitePath, const QString& given)
{
    if (sqlitePath.isEmpty() || given.isEmpty()) return false;
    const QFileInfo a(sqlitePath), b(given);
    if (a.absoluteFilePath() == b.absoluteFilePath()) return true;
    const QString canonical = a.canonicalFilePath();
    return !canonical.isEmpty() && canonical == b.canonicalFilePath();
}

}  // namespace

DbError::DbError(const QString& reason, const QString& sql)
    : DbError(dbFaultOf(reason), reason, sql)
{
    sqliteWords_ = fault_ != DbFault::Other;
}

DbError::DbError(DbFault fault, const QString& reason, const QString& sql)
    : std::runtime_error(reason.toStdString()), reason_(reason), sql_(sql), fault_(fault)
{
}

DbError::DbError(const QSqlError& error, const QString& sql) : DbError(ofSqlite(codeOf(error), reasonOf(error), sql)) {}

bool DbError::isReadError() const { return fault_ == DbFault::DiskError && sqliteCode_ == SQLITE_IOERR_READ; }

DbError DbError::ofSqlite(int code, const QString& reason, const QString& sql)
{
    DbError e(dbFaultOfCode(code, reason), reason, sql);
    e.sqliteCode_ = code;
    e.sqliteWords_ = true;
    return e;
}

void DbError::setFaultFile(const QString& path, DbKind kind)
{
    faultFile_ = path;
    faultKind_ = kind;
}

QString DbError::explained() const
{
    QString what;
    if (fault_ == DbFault::Corrupt && faultKind_ == DbKind::Work)
        what = workFileDamagedText(faultFile_);
    else if (fault_ == DbFault::DiskError)
        what = diskErrorText(sqliteCode_, faultFile_.isEmpty() ? QString() : folderOfFile(faultFile_));
    else if (fault_ == DbFault::Full && !faultFile_.isEmpty())
        what = folderOfFile(faultFile_) + QStringLiteral("のある") + dbFaultText(fault_);
    else if (fault_ == DbFault::OtherTool)
        what = otherToolText(lackedDefinitionOf(reason_));
    else
        what = dbFaultText(fault_);
    if (what.isEmpty()) return reason_;
    const QString more = detail();
    return more.isEmpty() ? what : what + QStringLiteral("\r\n詳細: ") + more;
}

QString DbError::detail() const
{
    switch (fault_) {
    case DbFault::DiskError:
    case DbFault::Full:
        // The system's error and the file, in the program's words (Db::diskFailure);
        // without it, SQLite's words say no more than the sentences.
        return systemError_ != 0 ? reason_ : QString();
    case DbFault::Locked:
    case DbFault::ReadOnly:
    case DbFault::Duplicate:
    case DbFault::OtherTool:
        // "database is locked", "UNIQUE constraint failed: …", "no such
        // collation sequence: uint": the sentences say it in Japanese.
        return sqliteWords_ ? QString() : reason_;
    default:
        return reason_;
    }
}

DbFault dbFaultOf(const QString& reason)
{
    // SQLite's own wordings (sqlite3_errstr), which do not change between versions.
    const QString r = reason.toLower();
    if (r.contains(QLatin1String("database is locked")) || r.contains(QLatin1String("database table is locked")))
        return DbFault::Locked;
    if (r.contains(QLatin1String("readonly database")) || r.contains(QLatin1String("read-only")))
        return DbFault::ReadOnly;
    if (r.contains(QLatin1String("database or disk is full")) || r.contains(QLatin1String("no space left")))
        return DbFault::Full;
    if (r.contains(QLatin1String("malformed")) || r.contains(QLatin1String("file is not a database")))
        return DbFault::Corrupt;
    if (r.contains(QLatin1String("disk i/o error")))
        return DbFault::DiskError;
    if (r.contains(QLatin1String("unique constraint failed")) || r.contains(QLatin1String("primary key must be unique")))
        return DbFault::Duplicate;
    if (r.contains(QLatin1String("unable to open database file")))
        return DbFault::Unreadable;
    if (r.contains(QLatin1String("no such table")) || r.contains(QLatin1String("no such column")))
        return DbFault::MissingTable;
    if (!lackedDefinitionOf(reason).name.isEmpty())
        return DbFault::OtherTool;
    // SQLite's SUM beyond 64 bits, and the balance check of OZK_BALANCE.
    if (r.contains(QLatin1String("integer overflow")) || reason.contains(QStringView(MoneyLimits::kBeyondWords)))
        return DbFault::OutOfRange;
    return DbFault::Other;
}

DbFault dbFaultOfCode(int code, const QString& reason)
{
    switch (code & 0xff) {
    case SQLITE_OK:
        return dbFaultOf(reason);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbFault::Locked;
    case SQLITE_READONLY:
        return DbFault::ReadOnly;
    case SQLITE_FULL:
        return DbFault::Full;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return DbFault::Corrupt;
    case SQLITE_IOERR:  // every extended code of it: the disk failed, the file need not be damaged
        return DbFault::DiskError;
    case SQLITE_CANTOPEN:
        return DbFault::Unreadable;
    case SQLITE_CONSTRAINT:
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) return DbFault::Duplicate;
        break;
    default:
        break;
    }
    // A code of many faults: its wording tells the ones the operator can act on.
    const DbFault worded = dbFaultOf(reason);
    return worded == DbFault::Duplicate || worded == DbFault::MissingTable || worded == DbFault::OutOfRange || worded == DbFault::OtherTool
               ? worded
               : DbFault::Other;
}

QString dbFaultText(DbFault fault)
{
    switch (fault) {
    case DbFault::Locked:
        return QStringLiteral("ファイルを他のプログラムが使用中です。他のプログラムを終了してから、もう一度操作してください。");
    case DbFault::ReadOnly:
        return QStringLiteral("ファイルが読み取り専用のため書き込めません。ファイルやフォルダの読み取り専用の設定を解除してください。");
    case DbFault::Full:
        return QStringLiteral("ディスクの空き容量が足りません。不要なファイルを削除して空き容量を確保してください。");
    case DbFault::Corrupt:
        return QStringLiteral("ファイルが壊れています。バックアップから復元してください。");
    case DbFault::Duplicate:
        return QStringLiteral("同じコードのデータが既に登録されています。コードを確認してください。");
    case DbFault::Missing:
        return QStringLiteral("ファイルが見つかりません。データフォルダを確認してください。");
    case DbFault::WrongKind:
        return QStringLiteral("このプログラムのファイルではありません。データフォルダを確認してください。");
    case DbFault::Unreadable:
        return QStringLiteral("ファイルを開けません。ファイルの権限やディスクの状態を確認してください。");
    case DbFault::MissingTable:
        return QStringLiteral("ファイルに必要な表または項目がありません。ほかのプログラムのファイルか、表の名前が変えられています。"
                              "正しいファイルを使うか、バックアップから復元してください。");
    case DbFault::OutOfRange:
        return QStringLiteral("金額または合計が、このプログラムで正確に計算できる範囲を超えます。金額を確認してください。");
    case DbFault::DiskError:
        return diskErrorText(SQLITE_IOERR);
    case DbFault::OtherTool:
        return otherToolText({});
    case DbFault::Newer:  // the reason says it in Japanese, naming the file
    case DbFault::Other:
        break;
    }
    return {};
}

LackedDefinition lackedDefinitionOf(const QString& reason)
{
    // SQLite's own wordings (resolve.c, expr.c, callback.c, vtab.c).
    static const QRegularExpression lacked(QStringLiteral(
        "(?:^|: )(?:no such collation sequence: (.+)|no such function: (.+)|unknown function: (.+)\\(\\)|no such module: (.+))$"));
    const QRegularExpressionMatch m = lacked.match(reason);
    LackedDefinition d;
    if (!m.hasMatch()) return d;
    d.collation = m.capturedLength(1) > 0;
    d.module = m.capturedLength(4) > 0;
    d.name = m.captured(m.lastCapturedIndex());
    return d;
}

QString otherToolText(const LackedDefinition& lacked)
{
    if (lacked.module)
        return QStringLiteral("ファイルには、ほかのツール（sqlite3 など）で作られた仮想表があり、ほかのツールのモジュール「%1」を使います。"
                              "このプログラムにはモジュール「%1」がないため、この操作はできません。"
                              "その仮想表や、それに書き込むトリガーを、作ったツールで削除してください。")
            .arg(lacked.name);
    const QString what = lacked.name.isEmpty() ? QStringLiteral("照合順序または関数")
                         : lacked.collation   ? QStringLiteral("照合順序「%1」").arg(lacked.name)
                                              : QStringLiteral("関数「%1」").arg(lacked.name);
    return QStringLiteral("ファイルには、ほかのツール（sqlite3 など）で作られた索引、トリガーまたは項目があり、ほかのツールの%1を使います。"
                          "このプログラムには%1がないため、この操作はできません。"
                          "その索引、トリガーまたは項目を、作ったツールで削除してください（項目の照合順序を変えたときは元に戻してください）。")
        .arg(what);
}

QString workFileDamagedText(const QString& path)
{
    return QStringLiteral("ワークファイル「") + QDir::toNativeSeparators(path) + QStringLiteral("」が壊れています。")
        + QStringLiteral("ワークファイルは画面と印刷の作業用のファイルで、登録したデータは入っていません（データファイルはそのままです）。")
        + QStringLiteral("プログラムを終了して、もう一度起動してください。起動のときにワークファイルを作り直します。");
}

QString systemErrorText(int error)
{
    const char* name = strerrorname_np(error);
    QString words;
    switch (error) {
    case EIO: words = QStringLiteral("入出力エラー"); break;
    case ENOSPC: words = QStringLiteral("ディスクの空き容量がありません"); break;
    case EDQUOT: words = QStringLiteral("ディスクの使用量の上限を超えています"); break;
    case EROFS: words = QStringLiteral("ディスクが読み取り専用です"); break;
    case EACCES: words = QStringLiteral("アクセスが許可されていません"); break;
    case EPERM: words = QStringLiteral("操作が許可されていません"); break;
    case ENOENT: words = QStringLiteral("ファイルまたはフォルダがありません"); break;
    case ENOTDIR: words = QStringLiteral("フォルダではありません"); break;
    case EISDIR: words = QStringLiteral("フォルダです"); break;
    case EEXIST: words = QStringLiteral("同じ名前のファイルが既にあります"); break;
    case EFBIG: words = QStringLiteral("ファイルが大きすぎます"); break;
    case ENAMETOOLONG: words = QStringLiteral("名前が長すぎます"); break;
    case EMFILE:
    case ENFILE: words = QStringLiteral("開いているファイルが多すぎます"); break;
    case EBUSY: words = QStringLiteral("ファイルまたはディスクが使用中です"); break;
    case ENXIO:
    case ENODEV: words = QStringLiteral("ディスクが見つかりません"); break;
    case ENOTCONN: words = QStringLiteral("ディスクとの接続が切れています"); break;
    case ESTALE: words = QStringLiteral("ファイルの参照が無効になりました"); break;
    case ETIMEDOUT: words = QStringLiteral("ディスクが時間内に応答しません"); break;
    case ENOMEM: words = QStringLiteral("メモリが足りません"); break;
    default: words = QStringLiteral("システムのエラー（番号 %1）").arg(error); break;
    }
    return name ? words + QStringLiteral("（%1）").arg(QLatin1String(name)) : words;
}

QString folderOfFile(const QString& path)
{
    return QStringLiteral("フォルダ「%1」").arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
}

DiskAccess diskAccessOf(int sqliteCode)
{
    switch (sqliteCode) {
    case SQLITE_IOERR_READ:
    case SQLITE_IOERR_SHORT_READ:
        return DiskAccess::Read;
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
    case SQLITE_IOERR_DELETE:
    case SQLITE_IOERR_DIR_CLOSE:
    case SQLITE_IOERR_BEGIN_ATOMIC:
    case SQLITE_IOERR_COMMIT_ATOMIC:
    case SQLITE_IOERR_ROLLBACK_ATOMIC:
        return DiskAccess::Write;
    default:
        return DiskAccess::ReadOrWrite;
    }
}

QString diskErrorText(int sqliteCode, const QString& place) { return diskErrorText(diskAccessOf(sqliteCode), place); }

QString diskErrorText(DiskAccess access, const QString& place)
{
    QString error;
    switch (access) {
    case DiskAccess::Read: error = QStringLiteral("読み込みエラー"); break;
    case DiskAccess::Write: error = QStringLiteral("書き込みエラー"); break;
    case DiskAccess::ReadOrWrite: error = QStringLiteral("読み書きのエラー"); break;
    }
    const QString where = place.isEmpty() ? QStringLiteral("ディスクで") : place + QStringLiteral("のあるディスクで");
    return where + error + QStringLiteral("が発生しました。")
           + QStringLiteral("ディスク（USB メモリなどの記録媒体）の状態や接続を確認してください。");
}

Db Db::open(const QString& path, DbKind kind) { return openImpl(path, kind, false, false); }
Db Db::openReadOnly(const QString& path, DbKind kind) { return openImpl(path, kind, false, true); }
Db Db::create(const QString& path, DbKind kind) { return openImpl(path, kind, true, false); }
Db Db::openAsIs(const QString& path, DbKind kind) { return openImpl(path, kind, false, false, false); }

Db Db::openImpl(const QString& path, DbKind kind, bool create, bool readOnly, bool bringUpToDate)
{
    const QFileInfo fi(path);
    if (path.isEmpty()) throw DbError(kindLabel(kind) + QStringLiteral("が指定されていません"));
    if (create) {
        if (fi.exists()) throw DbError(QStringLiteral("ファイルは既に存在します: ") + QDir::toNativeSeparators(path));
    } else {
        if (!fi.exists() || !fi.isFile())
            throw DbError(DbFault::Missing, kindLabel(kind) + QStringLiteral("が見つかりません: ") + QDir::toNativeSeparators(path));
        checkHeader(path, kind);
    }

    installDiskWatch();
    Db d;
    d.path_ = path;
    d.kind_ = kind;
    d.name_ = newConnectionName();
    d.db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d.name_);
    d.db_.setDatabaseName(path);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000");
    if (readOnly) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    d.db_.setConnectOptions(options);
    d.started_.restart();
    if (!d.db_.open()) {
        if (const std::optional<DiskFailure> failed = d.started_.failure()) throw d.diskFailure(*failed);
        DbError e(d.db_.lastError());
        if (e.fault() == DbFault::DiskError) {
            // Opening reads the file's header and writes nothing; SQLite
            // gives its extended code only once a file is open.
            e = DbError::ofSqlite(SQLITE_IOERR_READ, e.reason());
            e.setFaultFile(path, kind);
        }
        throw e;
    }
    configureConnection(d.db_);

    const int appId = applicationId(kind);
    if (create) {
        d.exec(QStringLiteral("PRAGMA application_id = %1").arg(appId));
    } else {
        const int stored = d.scalar(QStringLiteral("PRAGMA application_id")).toInt();
        if (stored != appId)
            throw DbError(DbFault::WrongKind, QStringLiteral("このプログラムの") + kindLabel(kind) + QStringLiteral("ではありません: ")
                          + QDir::toNativeSeparators(path));
    }

    if (kind != DbKind::Postal || create) {
        const QStringList& scripts = schemaScripts(kind);
        const int version = d.scalar(QStringLiteral("PRAGMA user_version")).toInt();
        if (version > scripts.size())
            throw DbError(DbFault::Newer, kindLabel(kind) + QStringLiteral("が新しい版のプログラムで作られています: ")
                          + QDir::toNativeSeparators(path));
        if (version < scripts.size() && !readOnly && bringUpToDate) {
            d.transaction([&] {
                for (int i = version; i < scripts.size(); ++i) d.execScript(scripts[i]);
                d.exec(QStringLiteral("PRAGMA user_version = %1").arg(scripts.size()));
            });
        }
    }
    return d;
}

Db::Db(Db&& o) noexcept
    : db_(std::move(o.db_)), name_(std::move(o.name_)), path_(std::move(o.path_)), kind_(o.kind_),
      attached_(std::move(o.attached_)), depth_(o.depth_), started_(o.started_)
{
    o.db_ = QSqlDatabase();
    o.name_.clear();
    o.attached_.clear();
    o.depth_ = 0;
}

Db& Db::operator=(Db&& o) noexcept
{
    if (this != &o) {
        close();
        db_ = std::move(o.db_);
        name_ = std::move(o.name_);
        path_ = std::move(o.path_);
        kind_ = o.kind_;
        attached_ = std::move(o.attached_);
        depth_ = o.depth_;
        started_ = o.started_;
        o.db_ = QSqlDatabase();
        o.name_.clear();
        o.attached_.clear();
        o.depth_ = 0;
    }
    return *this;
}

Db::~Db() { close(); }

void Db::close()
{
    if (name_.isEmpty()) return;
    if (depth_ > 0) {
        QSqlQuery q(db_);
        q.exec(QStringLiteral("ROLLBACK"));
        depth_ = 0;
    }
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    name_.clear();
    attached_.clear();
}

QSqlQuery Db::exec(const QString& sql, const QVariantList& params)
{
    started_.restart();
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw failure(q.lastError(), sql);
    bind(q, params);
    if (!q.exec()) throw failure(q.lastError(), sql);
    return q;
}

bool Db::next(QSqlQuery& q)
{
    started_.restart();
    if (q.next()) return true;
    // The driver gives no row both at the end and on a failed step; only
    // the failure leaves an error.
    if (q.lastError().type() != QSqlError::NoError) throw failure(q.lastError(), q.lastQuery());
    return false;
}

sqlite3* Db::handle()
{
    sqlite3* h = rawHandle(db_);
    if (!h) throw DbError(QStringLiteral("SQLite の接続を取得できません"));
    return h;
}

DbError Db::failure(int sqliteCode, const QString& reason, const QString& sql)
{
    return located(DbError::ofSqlite(sqliteCode, reason, sql), started_);
}
DbError Db::failure(const QSqlError& error, const QString& sql) { return located(DbError(error, sql), started_); }
DbError Db::failure(int sqliteCode, const QString& reason, const QString& sql, const DiskWatch& since)
{
    return located(DbError::ofSqlite(sqliteCode, reason, sql), since);
}
DbError Db::failure(const QSqlError& error, const QString& sql, const DiskWatch& since)
{
    return located(DbError(error, sql), since);
}

std::optional<Db::Attached> Db::fileNamed(const QString& path) const
{
    if (namesFile(path, path_)) return Attached{QStringLiteral("main"), path_, kind_};
    for (const Attached& a : attached_)
        if (namesFile(path, a.path)) return a;
    if (attaching_ && namesFile(path, attaching_->path)) return attaching_;
    return std::nullopt;
}

DbError Db::diskFailure(const DiskFailure& failed, const QString& sql) const
{
    QString reason = failed.systemWords();
    if (!failed.file.isEmpty()) reason += QStringLiteral(": ") + QDir::toNativeSeparators(failed.file);
    DbError e = DbError::ofSqlite(failed.sqliteCode(), reason, sql);
    e.setSystemError(failed.error);
    if (const std::optional<Attached> own = fileNamed(failed.databaseFile)) e.setFaultFile(own->path, own->kind);
    else if (!failed.databaseFile.isEmpty()) e.setFaultFile(failed.databaseFile, kind_);
    return e;
}

DbError Db::located(DbError e, const DiskWatch& since)
{
    // The disk failed under the statement: SQLite's code and words tell
    // nothing more (a read error reaches the program as "malformed").
    if (const std::optional<DiskFailure> failed = since.failure()) return diskFailure(*failed, e.sql());
    const bool disk = e.fault() == DbFault::DiskError;
    if ((e.fault() != DbFault::Corrupt && !disk) || !e.faultFile().isEmpty() || name_.isEmpty()) return e;
    std::vector<Attached> files{{QStringLiteral("main"), path_, kind_}};
    files.insert(files.end(), attached_.begin(), attached_.end());
    if (attaching_) files.push_back(*attaching_);
    if (files.size() == 1) {
        e.setFaultFile(path_, kind_);
        return e;
    }
    // Which of the files the disk failed under is not told; reading them
    // through on a failing disk would not tell it either.
    if (disk) return e;
    sqlite3* h = rawHandle(db_);
    if (!h) return e;
    // The work files are checked: the damage is in the first one that
    // fails, or else in the one other file. A check the disk fails tells
    // neither.
    std::vector<const Attached*> others;
    for (const Attached& f : files) {
        if (f.kind != DbKind::Work) {
            others.push_back(&f);
            continue;
        }
        const bool beingAttached = attaching_ && &f == &files.back();
        const Soundness found = beingAttached ? soundFile(f.path) : soundSchema(h, f.alias);
        if (found == Soundness::DiskFailed) return e;
        if (found == Soundness::Damaged) {
            e.setFaultFile(f.path, f.kind);
            return e;
        }
    }
    if (others.size() == 1) e.setFaultFile(others.front()->path, others.front()->kind);
    return e;
}

void Db::bind(QSqlQuery& q, const QVariantList& params)
{
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QVariant& p = params[i];
        if (p.typeId() == QMetaType::QString && !p.isNull()) q.bindValue(int(i), storableText(p.toString()));
        else q.bindValue(int(i), p);
    }
}

QString storableText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate()) continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        // A lone one: the whole text through UCS-4, which gives U+FFFD for it.
        const QList<uint> chars = text.toUcs4();
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), chars.size());
    }
    return text;
}

QVariant Db::scalar(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = exec(sql, params);
    if (!next(q)) return {};
    return q.value(0);
}

void Db::execScript(const QString& script)
{
    started_.restart();
    sqlite3* h = rawHandle(db_);
    if (!h) throw DbError(QStringLiteral("SQLite の接続を取得できません"));
    char* err = nullptr;
    const QByteArray utf8 = script.toUtf8();
    if (const int rc = sqlite3_exec(h, utf8.constData(), nullptr, nullptr, &err); rc != SQLITE_OK) {
        const QString reason = err ? QString::fromUtf8(err) : wordsOf(rc);
        sqlite3_free(err);
        throw failure(rc, reason, script.left(200));
    }
}

void Db::begin()
{
    if (depth_ == 0) exec(QStringLiteral("BEGIN IMMEDIATE"));
    else exec(QStringLiteral("SAVEPOINT sp%1").arg(depth_));
    ++depth_;
}

void Db::commit()
{
    --depth_;
    if (depth_ == 0) {
        try {
            exec(QStringLiteral("COMMIT"));
        } catch (...) {
            ++depth_;  // still open: the caller's rollback ends it
            throw;
        }
    } else {
        exec(QStringLiteral("RELEASE sp%1").arg(depth_));
    }
}

void Db::rollback()
{
    if (depth_ == 0) return;
    --depth_;
    QSqlQuery q(db_);
    if (depth_ == 0) {
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        q.exec(QStringLiteral("ROLLBACK TO sp%1").arg(depth_));
        q.exec(QStringLiteral("RELEASE sp%1").arg(depth_));
    }
}

void Db::attach(const QString& path, const QString& alias, DbKind kind)
{
    checkDbFile(path, kind);
    attaching_ = Attached{alias, path, kind};
    try {
        exec(QStringLiteral("ATTACH DATABASE ? AS ") + ident(alias), {path});
    } catch (const DbError& e) {
        attaching_.reset();
        if (e.fault() != DbFault::Corrupt) throw;
        // SQLite words a schema it cannot read while attaching as "unable to
        // open database: <the file being attached>", whichever file's schema
        // it was: its words for the code instead, with the file found damaged.
        QString reason = wordsOf(e.sqliteCode());
        if (!e.faultFile().isEmpty()) reason += QStringLiteral(": ") + QDir::toNativeSeparators(e.faultFile());
        DbError placed = DbError::ofSqlite(e.sqliteCode(), reason, e.sql());
        if (e.faultKind()) placed.setFaultFile(e.faultFile(), *e.faultKind());
        throw placed;
    }
    attaching_.reset();
    attached_.push_back({alias, path, kind});
}

void Db::setTriggersEnabled(bool on)
{
    sqlite3* h = rawHandle(db_);
    if (!h || sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_TRIGGER, on ? 1 : 0, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("トリガーの設定を変更できません"));
}

void Db::detach(const QString& alias)
{
    exec(QStringLiteral("DETACH DATABASE ") + ident(alias));
    std::erase_if(attached_, [&](const Attached& a) { return a.alias == alias; });
}

QString Db::ident(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

qint64 Db::lastRowId() { return scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong(); }

Db Db::schemaReference(DbKind kind)
{
    const int version = scalar(QStringLiteral("PRAGMA user_version")).toInt();
    const QStringList& scripts = schemaScripts(kind);
    if (version > scripts.size())
        throw DbError(DbFault::Newer, kindLabel(kind) + QStringLiteral("が新しい版のプログラムで作られています: ") + QDir::toNativeSeparators(path_));
    Db mem;
    mem.kind_ = kind;
    mem.name_ = newConnectionName();
    mem.db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mem.name_);
    mem.db_.setDatabaseName(QStringLiteral(":memory:"));
    if (!mem.db_.open()) throw DbError(mem.db_.lastError());
    configureConnection(mem.db_);
    for (int i = 0; i < version; ++i) mem.execScript(scripts[i]);
    return mem;
}

void checkDbFile(const QString& path, DbKind kind)
{
    Db d = Db::openReadOnly(path, kind);
}

bool Db::backupTo(const QString& targetPath, const std::function<bool(qint64, qint64)>& progress, int pagesPerStep)
{
    sqlite3* src = rawHandle(db_);
    if (!src) throw DbError(QStringLiteral("SQLite の接続を取得できません"));
    installDiskWatch();
    const QString shown = QDir::toNativeSeparators(targetPath);
    if (QFileInfo::exists(targetPath)) throw DbError(QStringLiteral("ファイルは既に存在します: ") + shown);

    // Each call below is watched from its start: a disk that failed under it
    // is the failure, of the source or of the new file as the failed file says.
    DiskWatch watch;
    const auto diskFailed = [&]() -> std::optional<DbError> {
        const std::optional<DiskFailure> failed = watch.failure();
        if (!failed) return std::nullopt;
        DbError e = diskFailure(*failed);
        if (namesFile(failed->databaseFile, targetPath)) e.setFaultFile(targetPath, kind_);
        return e;
    };

    // One moment of the source: a read transaction held across all the steps
    // (SQLite's backup uses it instead of one of its own per step, so that a
    // save by another program between two steps never makes it start again).
    // A save under way meanwhile keeps it out for the busy timeout at most.
    bool reading = false;
    if (sqlite3_get_autocommit(src)) {
        watch.restart();
        const int rc = sqlite3_exec(src, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            const int code = sqlite3_extended_errcode(src);
            const QString reason = QString::fromUtf8(sqlite3_errmsg(src)) + QStringLiteral(": ") + QDir::toNativeSeparators(path_);
            DbError e = failure(code, reason, QStringLiteral("BEGIN"), watch);
            sqlite3_exec(src, "ROLLBACK", nullptr, nullptr, nullptr);
            throw e;
        }
        reading = true;
    }
    const bool sourceKeepsLog = keepsLog(src);

    sqlite3* dst = nullptr;
    const auto discard = [&] {
        if (dst) sqlite3_close_v2(dst);
        dst = nullptr;
        if (reading) sqlite3_exec(src, "ROLLBACK", nullptr, nullptr, nullptr);
        reading = false;
        for (const char* beside : {"", "-journal", "-wal", "-shm"}) QFile::remove(targetPath + QLatin1String(beside));
    };
    // A failure of the new file: its disk is the one an error is told of.
    const auto ofTarget = [&](int code, const QString& reason) {
        if (std::optional<DbError> disk = diskFailed()) return *disk;
        DbError e = DbError::ofSqlite(code, reason + QStringLiteral(": ") + shown);
        e.setFaultFile(targetPath, kind_);
        return e;
    };
    const QByteArray name = QFile::encodeName(targetPath);
    watch.restart();
    int rc = sqlite3_open_v2(name.constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString reason = dst ? QString::fromUtf8(sqlite3_errmsg(dst)) : wordsOf(rc);
        const int code = dst ? sqlite3_extended_errcode(dst) : rc;
        const DbError e = ofTarget(code, reason);
        discard();
        throw e;
    }
    // A new file that nobody else reads: no journal for its steps, and the
    // caller syncs it once it is whole (a copy cut short is removed). Its
    // header is read here, before the copy: the steps then read only the
    // source (the new file is read at the first step's lock, and a disk
    // that failed that read has failed this one first).
    watch.restart();
    rc = sqlite3_exec(dst, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; SELECT count(*) FROM sqlite_schema", nullptr, nullptr,
                      nullptr);
    sqlite3_backup* b = rc == SQLITE_OK ? sqlite3_backup_init(dst, "main", src, "main") : nullptr;
    if (!b) {
        const DbError e = ofTarget(sqlite3_extended_errcode(dst), QString::fromUtf8(sqlite3_errmsg(dst)));
        discard();
        throw e;
    }
    bool stopped = false;
    std::optional<DbError> disk;
    for (;;) {
        watch.restart();
        rc = sqlite3_backup_step(b, pagesPerStep);
        if (rc != SQLITE_OK && rc != SQLITE_DONE) {
            disk = diskFailed();
            break;
        }
        const qint64 total = sqlite3_backup_pagecount(b);
        const qint64 done = total - sqlite3_backup_remaining(b);
        if (progress && !progress(done, total)) {
            stopped = true;
            break;
        }
        if (rc == SQLITE_DONE) break;
    }
    watch.restart();
    const int finished = sqlite3_backup_finish(b);
    if (!disk && finished != SQLITE_OK) disk = diskFailed();
    if (stopped) {
        discard();
        return false;
    }
    if (disk) {
        discard();
        throw *disk;
    }
    if (rc != SQLITE_DONE || finished != SQLITE_OK) {
        // The step's own code names the cause (a full disk, …). Damage is
        // met in the source, which alone is read for its pages, and so is
        // another program's lock (the new file is the copy's own).
        const int code = rc != SQLITE_DONE ? rc : finished;
        discard();
        const DbFault fault = dbFaultOfCode(code, wordsOf(code));
        const bool ofSource = fault == DbFault::Corrupt || fault == DbFault::Locked;
        DbError e = DbError::ofSqlite(code, wordsOf(code) + QStringLiteral(": ") + (ofSource ? QDir::toNativeSeparators(path_) : shown));
        e.setFaultFile(ofSource ? path_ : targetPath, kind_);
        throw e;
    }
    if (reading) sqlite3_exec(src, "COMMIT", nullptr, nullptr, nullptr);
    reading = false;
    // The copy of a source that keeps a write-ahead log says so in its
    // header, and would make a log and an index of it beside itself once
    // opened: it becomes a file with a rollback journal (its first read
    // opens the empty log, which the change of mode takes in and removes).
    watch.restart();
    if (sourceKeepsLog) {
        rc = sqlite3_exec(dst, "SELECT count(*) FROM sqlite_schema; PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            const DbError e = ofTarget(sqlite3_extended_errcode(dst), QString::fromUtf8(sqlite3_errmsg(dst)));
            discard();
            throw e;
        }
    }
    watch.restart();
    rc = sqlite3_close_v2(dst);
    if (rc != SQLITE_OK) {
        const DbError e = ofTarget(rc, wordsOf(rc));
        dst = nullptr;
        discard();
        throw e;
    }
    dst = nullptr;
    return true;
}

// ---- Passes over very many rows --------------------------------------------

namespace {

void intFunctionFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* f = static_cast<const Db::IntFunction*>(sqlite3_user_data(ctx));
    const std::optional<std::int64_t> r = f->fn(sqlite3_value_int64(argv[0]));
    if (r) sqlite3_result_int64(ctx, *r);
    else sqlite3_result_null(ctx);
}

}  // namespace

bool Db::Row::isNull(int column) const
{
    return sqlite3_column_type(static_cast<sqlite3_stmt*>(s_), column) == SQLITE_NULL;
}

std::int64_t Db::Row::int64(int column) const
{
    return sqlite3_column_int64(static_cast<sqlite3_stmt*>(s_), column);
}

void Db::forEachRow(const QString& sql, const std::function<void(const Row&)>& f, const QVariantList& params)
{
    RawStatement st(*this, sql);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        if (v.isNull()) {
            st.check(sqlite3_bind_null(st.s, i + 1));
        } else if (v.typeId() == QMetaType::QString) {
            const QByteArray text = storableText(v.toString()).toUtf8();
            st.check(sqlite3_bind_text(st.s, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT));
        } else {
            bool whole = false;
            const qlonglong n = v.toLongLong(&whole);
            if (!whole) throw DbError(QStringLiteral("整数でも文字でもない値は渡せません"), sql);
            st.check(sqlite3_bind_int64(st.s, i + 1, n));
        }
    }
    const Row row(st.s);
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) f(row);
    st.check(rc);
}

void Db::execWithFunctions(const QString& sql, const std::vector<IntFunction>& functions)
{
    sqlite3* h = rawHandle(db_);
    if (!h) throw DbError(QStringLiteral("SQLite の接続を取得できません"));
    // Registered for this run only: removed again on every way out.
    struct Registered {
        sqlite3* h;
        std::vector<const char*> names;
        ~Registered()
        {
            for (const char* n : names)
                sqlite3_create_function_v2(h, n, 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
        }
    } registered{h, {}};
    for (const IntFunction& f : functions) {
        if (sqlite3_create_function_v2(h, f.name, 1, SQLITE_UTF8, const_cast<IntFunction*>(&f), intFunctionFn,
                                       nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DbError::ofSqlite(sqlite3_extended_errcode(h), QString::fromUtf8(sqlite3_errmsg(h)), sql);
        registered.names.push_back(f.name);
    }
    RawStatement st(*this, sql);
    st.run();
}

void Db::execForEach(const QString& sql, const std::vector<std::vector<std::optional<std::int64_t>>>& rows)
{
    RawStatement st(*this, sql);
    for (const auto& params : rows) {
        st.bind(params);
        st.run();
    }
}
