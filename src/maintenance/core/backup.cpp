#include "backup.h"

#include "file_check.h"
#include "file_copy.h"
#include "lha_reader.h"
#include "lha_volumes.h"
#include "lha_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kProduct = QStringLiteral("販売管理OZK");
const QString kCopyFailTitle = QStringLiteral("データコピー");

QString native(const QString& path) { return QDir::toNativeSeparators(path); }
QString str(const char16_t* s) { return QString::fromUtf16(s); }
QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

const QString kWorkPattern = QStringLiteral(".ozkwork-*");
// The journals SQLite may keep beside a database file.
const QStringList kJournals = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

using Checkpoint = std::function<void(const QString& step)>;
void reach(const Checkpoint& checkpoint, const QString& step)
{
    if (checkpoint) checkpoint(step);
}

// Ends a run with a failure: what the operator is told.
struct Failure {
    QString message;
};
// Ends a run because the operator answered Cancel (or no one was there to
// ask). A stop through the progress (中止) is WorkCancelled.
struct Stop {};

class Run {
public:
    Run(const BackupCallbacks& cb, QString failTitle, QString keptNote = {})
        : cb_(cb), failTitle_(std::move(failTitle)), keptNote_(std::move(keptNote))
    {
    }

    // What the operator is told when the run is stopped through its progress
    // (中止): that it was stopped, and what stays as it was. Set when the run
    // begins, and again where a stop would leave something changed.
    void whenStopped(const QString& text) const { stopped_ = text; }

    // Asks; Cancel ends the run.
    void ask(BackupAsk& q) const
    {
        if (!cb_.ask || !cb_.ask(q)) throw Stop();
    }

    ProgressFn stage(const QString& text) const
    {
        if (!cb_.progress) return {};
        const auto& progress = cb_.progress;
        return [&progress, text](qint64 done, qint64 total) { return progress(BackupProgress{text, done, total}); };
    }
    // A stage that is not stopped midway (files being put in place): the
    // progress is shown, a stop asked for meanwhile is not taken.
    ProgressFn steadyStage(const QString& text) const
    {
        if (!cb_.progress) return {};
        const auto& progress = cb_.progress;
        return [&progress, text](qint64 done, qint64 total) {
            progress(BackupProgress{text, done, total});
            return true;
        };
    }
    const Checkpoint& checkpoint() const { return cb_.checkpoint; }

    template <class F>
    BackupResult guard(F&& f) const
    {
        try {
            return f();
        } catch (const Stop&) {
            return cancelled();
        } catch (const WorkCancelled&) {
            return stopped();
        } catch (const Failure& e) {
            return failed(e.message);
        } catch (const ArchiveError& e) {
            return failed(e.message());
        } catch (const DbError& e) {
            return failed(e.explained());
        } catch (const std::exception& e) {
            return failed(QStringLiteral("予期しないエラーが発生しました。\r\n詳細: ") + QString::fromLocal8Bit(e.what()));
        }
    }

    static BackupResult done(const QString& title, const QString& message, int media = 0)
    {
        BackupResult r;
        r.status = BackupStatus::Done;
        r.title = title;
        r.message = message;
        r.media = media;
        return r;
    }

private:
    static BackupResult cancelled()
    {
        BackupResult r;
        r.status = BackupStatus::Cancelled;
        return r;
    }
    BackupResult stopped() const
    {
        BackupResult r = cancelled();
        r.title = failTitle_;
        r.message = stopped_;
        return r;
    }
    BackupResult failed(const QString& message) const
    {
        BackupResult r;
        r.status = BackupStatus::Failed;
        r.title = failTitle_;
        r.message = keptNote_.isEmpty() ? message : message + QStringLiteral("\r\n") + keptNote_;
        return r;
    }

    const BackupCallbacks& cb_;
    QString failTitle_;
    QString keptNote_;
    mutable QString stopped_;
};

BackupAsk question(BackupQuestion kind, const QString& title, const QString& text, int k, int n, const QString& folder)
{
    BackupAsk q;
    q.kind = kind;
    q.title = title;
    q.text = text;
    q.medium = k;
    q.media = n;
    q.folder = folder;
    return q;
}

QString mediumText(int k, int n)
{
    return QStringLiteral("%1/ %2枚目のフロッピーディスクをセットしてください。").arg(k).arg(n);
}

bool mediumReadable(const QString& folder)
{
    const QFileInfo fi(folder);
    return !folder.isEmpty() && fi.isDir() && fi.isReadable() && fi.isExecutable();
}

bool mediumWritable(const QString& folder) { return ::access(encoded(folder).constData(), W_OK) == 0; }

QStringList ownFiles(const QString& folder)
{
    QStringList own;
    const QDir dir(folder);
    for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (isVolumeFileName(f)) own << dir.filePath(f);
    return own;
}

// Room on the medium for the backup: what is free plus what its own old files take.
qint64 roomFor(const QString& folder)
{
    QStorageInfo storage(folder);
    qint64 room = storage.isValid() ? storage.bytesAvailable() : 0;
    for (const QString& f : ownFiles(folder)) room += QFileInfo(f).size();
    return room;
}

void removeOrFail(const QString& path)
{
    QFile file(path);
    if (!file.remove()) throw Failure{fileFailureText(QStringLiteral("削除できません"), path, file.errorString())};
}

void renameOrFail(const QString& from, const QString& to)
{
    if (::rename(encoded(from).constData(), encoded(to).constData()) != 0)
        throw Failure{fileFailureText(QStringLiteral("移動できません"), from, errno)};
}

// Deletes the backup's own files on a medium, never any other.
void deleteOwnFiles(const QString& folder)
{
    for (const QString& f : ownFiles(folder)) removeOrFail(f);
}

// The names of the files of a set of n parts besides the control file.
QStringList setFileNames(int n)
{
    if (n == 1) return {str(kVolumeArchiveName)};
    QStringList names;
    for (int k = 1; k <= n; ++k) names << volumePartName(k);
    return names;
}

// Puts the whole set in work (its control file is written last) in place of
// the set in folder. The folder's control file goes first: from then on the
// folder holds no set that looks whole, and a run cut short is finished from
// work the next time (removeLeftovers). Then the files of the previous set
// that the new one does not replace go, the parts move in (each replacing its
// namesake at once), and the control file last. The caller then syncs the
// folder: the new set is in place whether or not that succeeds. The folder
// is synced once the control file is gone, so that the disk holds no
// control file with parts of two sets; a disk that fails that sync does not
// stop the set from going in place (the folder then holds no whole set
// until it has): the failure goes to unsynced, when given.
void putSetInPlace(const QString& work, const QString& folder, ProgressPacer* pacer, const Checkpoint& checkpoint = {},
                   std::optional<ArchiveError>* unsynced = nullptr)
{
    const QDir from(work), to(folder);
    const QString ctl = str(kVolumeControlName);
    const QStringList names = setFileNames(readVolumeControl(from.filePath(ctl)));
    if (const QString old = findFileNoCase(folder, ctl); !old.isEmpty()) {
        reach(checkpoint, QStringLiteral("remove the previous control file"));
        removeOrFail(old);
        try {
            syncPathToDisk(folder, pacer);
        } catch (const ArchiveError& e) {
            if (unsynced && !*unsynced) *unsynced = e;
        }
    }
    for (const QString& f : ownFiles(folder)) {
        if (names.contains(QFileInfo(f).fileName())) continue;
        reach(checkpoint, QStringLiteral("remove the previous ") + QFileInfo(f).fileName());
        removeOrFail(f);
    }
    for (const QString& name : names) {
        if (!QFileInfo::exists(from.filePath(name))) continue;  // moved in before the run was cut short
        reach(checkpoint, QStringLiteral("move in ") + name);
        renameOrFail(from.filePath(name), to.filePath(name));
    }
    reach(checkpoint, QStringLiteral("move in ") + ctl);
    renameOrFail(from.filePath(ctl), to.filePath(ctl));
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    return ::stat(encoded(a).constData(), &sa) == 0 && ::stat(encoded(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
}

// A file beside a database file "<name>" that replaceFile put aside
// (".<name>.ozkold-<8 hex digits>") or a copy that was to take its place
// (".<name>.ozkcopy-…"), each maybe with a journal.
const QRegularExpression& besideName()
{
    static const QRegularExpression re(QStringLiteral(R"(^\.(.+)\.(ozkold|ozkcopy)-[0-9a-f]{8}(-journal|-wal|-shm)?$)"));
    return re;
}

// A work folder inside folder that a run left: removed, but a whole set in
// it whose putting in place was cut short after the folder's own control file
// went is put in place first (when that fails too, the work folder stays for
// the next time).
void settleWorkFolder(const QString& work, const QString& folder, ProgressPacer* pacer)
{
    const QString ctl = str(kVolumeControlName);
    if (QFileInfo(QDir(work).filePath(ctl)).isFile() && findFileNoCase(folder, ctl).isEmpty()) {
        try {
            putSetInPlace(work, folder, pacer);
        } catch (const Failure&) {
            return;
        } catch (const ArchiveError&) {
            return;
        }
        try {
            syncPathToDisk(folder, pacer);
        } catch (const ArchiveError&) {
            // The set is in place; the system writes the folder in its own time.
        }
    }
    removeServed(work, pacer);
}

// What a run cut short left in folder; see RemoveBackupLeftovers.
void removeLeftovers(const QString& folder, ProgressPacer* pacer)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) return;
    for (const QString& name : dir.entryList({kWorkPattern}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        settleWorkFolder(dir.filePath(name), folder, pacer);
    const QStringList beside = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : beside) {
        const QRegularExpressionMatch m = besideName().match(name);
        if (!m.hasMatch() || !m.captured(3).isEmpty()) continue;
        const QString aside = dir.filePath(name);
        const QString target = dir.filePath(m.captured(1));
        const bool old = m.captured(2) == QLatin1String("ozkold");
        if (old && !QFileInfo::exists(target)) {
            // Put aside and not replaced: the file comes back with its journals.
            if (::rename(encoded(aside).constData(), encoded(target).constData()) != 0) continue;
            for (const QString& j : kJournals)
                if (QFileInfo::exists(aside + j)) ::rename(encoded(aside + j).constData(), encoded(target + j).constData());
            continue;
        }
        // Linked aside before the replacing began: the journals are the file's own.
        const bool itself = old && sameFile(aside, target);
        for (const QString& j : kJournals) {
            if (!QFileInfo::exists(aside + j)) continue;
            if (itself && !QFileInfo::exists(target + j)) ::rename(encoded(aside + j).constData(), encoded(target + j).constData());
            else QFile::remove(aside + j);
        }
        removeServed(aside, pacer);
    }
    // Journals whose file went before them.
    for (const QString& name : beside) {
        const QRegularExpressionMatch m = besideName().match(name);
        if (m.hasMatch() && !m.captured(3).isEmpty() && !QFileInfo::exists(dir.filePath(name.chopped(m.captured(3).size()))))
            QFile::remove(dir.filePath(name));
    }
}

// A folder of the run's own inside folder (beside the data file: same disk,
// so that the restored file is moved into place, not copied; in a backup
// folder: the new set written beside the previous one); removed with
// everything in it. A run clears what runs cut short left in its folders
// before it makes one (the program runs once at a time, so no other run is
// using them).
class WorkFolder {
public:
    explicit WorkFolder(const QString& folder) : dir_(QDir(folder).filePath(QStringLiteral(".ozkwork-XXXXXX")))
    {
        if (!dir_.isValid())
            throw Failure{QStringLiteral("作業用のフォルダを「%1」に作成できません。フォルダに書き込めるか、空き容量があるか確認してください。\r\n詳細: %2")
                              .arg(native(folder), dir_.errorString())};
    }
    QString path(const QString& name = {}) const { return name.isEmpty() ? dir_.path() : dir_.filePath(name); }
    // Removes the folder with what is left in it while the progress is served
    // (a large file takes a while to go).
    void remove(ProgressPacer* pacer)
    {
        removeServed(dir_.path(), pacer);
        dir_.setAutoRemove(false);
    }
    // The folder stays whatever happens: what is in it is needed.
    void keep() { dir_.setAutoRemove(false); }

private:
    QTemporaryDir dir_;
};

// A file of the run's own that is removed unless the run keeps it.
class TempFile {
public:
    explicit TempFile(QString path) : path_(std::move(path)) {}
    ~TempFile()
    {
        if (!path_.isEmpty()) {
            QFile::remove(path_);
            QFile::remove(path_ + QStringLiteral("-journal"));
        }
    }
    const QString& path() const { return path_; }
    void release() { path_.clear(); }

private:
    QString path_;
};

// A name beside path that is not taken: ".<name>.<tag>-<random>".
QString freeSibling(const QString& path, const QString& tag)
{
    const QFileInfo fi(path);
    for (;;) {
        const QString candidate = fi.dir().filePath(QStringLiteral(".%1.%2-%3")
                                                         .arg(fi.fileName(), tag)
                                                         .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

// Puts newPath in target's place. The old target stays (linked aside, or
// moved aside where the file system has no links) until the new file is in
// place, and comes back when that fails (or, after a crash, through
// removeLeftovers). The journals SQLite may have left beside the old file
// belong to it and would damage the new one: they go aside with it.
void replaceFile(const QString& newPath, const QString& target, ProgressPacer* pacer, const Checkpoint& checkpoint)
{
    const QString aside = freeSibling(target, QStringLiteral("ozkold"));
    bool linked = false;
    bool moved = false;
    QStringList movedJournals;
    if (QFileInfo::exists(target)) {
        reach(checkpoint, QStringLiteral("put the old file aside"));
        if (::link(encoded(target).constData(), encoded(aside).constData()) == 0) {
            linked = true;
        } else if (::rename(encoded(target).constData(), encoded(aside).constData()) == 0) {
            moved = true;
        } else {
            throw Failure{fileFailureText(QStringLiteral("退避できません"), target, errno)};
        }
    }
    const auto undo = [&] {
        for (const QString& j : movedJournals) ::rename(encoded(aside + j).constData(), encoded(target + j).constData());
        if (moved) ::rename(encoded(aside).constData(), encoded(target).constData());
        if (linked) QFile::remove(aside);
    };
    for (const QString& j : kJournals) {
        if (!QFileInfo::exists(target + j)) continue;
        reach(checkpoint, QStringLiteral("put the old file's journal aside"));
        if (::rename(encoded(target + j).constData(), encoded(aside + j).constData()) != 0) {
            const int err = errno;
            undo();
            throw Failure{fileFailureText(QStringLiteral("退避できません"), target + j, err)};
        }
        movedJournals << j;
    }
    reach(checkpoint, QStringLiteral("put the new file in place"));
    if (::rename(encoded(newPath).constData(), encoded(target).constData()) != 0) {
        const int err = errno;
        undo();
        throw Failure{fileFailureText(QStringLiteral("新しいファイルに置き換えられません"), target, err)};
    }
    try {
        syncPathToDisk(QFileInfo(target).absolutePath(), pacer);
    } catch (const ArchiveError&) {
        // The rename is done; a folder that cannot be synced only leaves that to the system.
    }
    // The new file is in place: the old one and its journals go.
    reach(checkpoint, QStringLiteral("remove the old file"));
    for (const QString& j : movedJournals) QFile::remove(aside + j);
    removeServed(aside, pacer);
}

QString kindWords(DbKind kind)
{
    return kind == DbKind::Main ? QStringLiteral("管理データ（%1）").arg(QStringLiteral("OzkMain.mdb"))
                                : QStringLiteral("データファイル");
}

// The findings a message shows at most, a screenful; it says how many more there are.
constexpr qsizetype kShownFindings = 10;

// Words of findings, one per line: every one of first, then as many of rest
// as a screenful holds with them, then how many more.
QStringList screenful(const QStringList& first, const QStringList& rest)
{
    const qsizetype room = std::max<qsizetype>(kShownFindings - first.size(), 0);
    QStringList shown = first + rest.mid(0, room);
    if (rest.size() > room) shown << QStringLiteral("（ほか %1 件）").arg(rest.size() - room);
    return shown;
}

// Words of findings, one per line, at most a screenful, then how many more.
QStringList screenful(const QStringList& words) { return screenful({}, words); }

// Words as sentences: each ends with "。".
QStringList sentences(QStringList words)
{
    for (QString& w : words) w += QStringLiteral("。");
    return words;
}

// What keeps a file from serving as a file of the kind, found by checkFile.
struct Findings {
    // What is missing or made otherwise than the schema steps up to the
    // file's own step make it, then what SQLite's full check finds.
    FileFindings found;

    // Something is wrong with the file: more than what could not be checked.
    bool damaged() const
    {
        return std::any_of(found.begin(), found.end(), [](const FileFinding& f) { return f.kind != FileFinding::Kind::Unchecked; });
    }
    // What needs another tool's collation or function, in words: what keeps
    // the program from saving into a table of its own (blocking), or the rest.
    QStringList unchecked(bool blocking) const
    {
        QStringList words;
        for (const FileFinding& f : found)
            if (f.kind == FileFinding::Kind::Unchecked && f.blocksSaving == blocking) words << f.words;
        return words;
    }
    // Why the file is refused, for the words in brackets of the messages:
    // each kind of thing found ("このプログラムに必要な索引がありません").
    QString why() const
    {
        QStringList kinds;
        for (const FileFinding& f : found)
            if (f.kind != FileFinding::Kind::Unchecked && !kinds.contains(f.summary)) kinds << f.summary;
        return kinds.join(QStringLiteral("、"));
    }
    // Each thing found, named, at most a screenful: "詳細: 索引「…」の定義が異なります / …".
    QString details() const
    {
        QStringList words;
        for (const FileFinding& f : found) words << f.words;
        return QStringLiteral("詳細: ") + screenful(words).join(QStringLiteral(" / "));
    }
};

// The check of a copy of the run's own of a file of the kind (file_check.h),
// run on the caller's thread: its kind and version (as
// opening does, for writing, so that SQLite rolls back a save that a journal
// beside it shows unfinished, as the program itself does when it opens a
// file; DbError when it cannot be opened as a file of the kind), then its definitions against the
// schema steps up to its own step, then its being whole (the passes that
// find what SQLite's full check finds, side by side). When *stop becomes
// true the check ends within a moment (its findings are then not to be used).
Findings checkFileHere(const QString& path, DbKind kind, const std::atomic<bool>* stop, CheckProgress* progress)
{
    Findings found;
    std::optional<Db> db(Db::openAsIs(path, kind));
    try {
        found.found = schemaFindings(*db, kind);
        db.reset();
        if (!found.found.isEmpty()) return found;
        found.found = integrityFindings(path, kind, 20, stop, progress);
    } catch (const DbError& e) {
        // A damaged file may stop the check itself ("database disk image is malformed").
        if (e.fault() != DbFault::Corrupt) throw;
        found.found << FileFinding{FileFinding::Kind::Damage, QStringLiteral("データベースの検査で異常が見つかりました"), e.reason()};
    }
    return found;
}

// The check of an own copy on a thread of its own, while the caller does
// other work with the same file (reads only): result() waits for it. A check
// not waited for is stopped and waited for when this goes.
class CheckBeside {
public:
    CheckBeside(const QString& path, DbKind kind)
        : running_(std::async(std::launch::async, [this, path, kind] { return checkFileHere(path, kind, &stop_, &progress_); }))
    {
    }
    ~CheckBeside()
    {
        stop_ = true;
        if (running_.valid()) running_.wait();
    }
    CheckBeside(const CheckBeside&) = delete;
    CheckBeside& operator=(const CheckBeside&) = delete;

    // The findings, while the check's progress goes to pacer (as a share of
    // its total). A stop the pacer answers ends the check within a moment,
    // the event loop served meanwhile, and the run (WorkCancelled); DbError
    // as checkFileHere.
    Findings result(ProgressPacer* pacer)
    {
        qint64 shown = 0;
        while (running_.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            if (!pacer) continue;
            try {
                const qint64 total = progress_.total.load();
                // Short of the end until the check ends: the estimate of its work may fall short.
                if (total > 0) shown = std::max(shown, std::min(progress_.done.load(), total) * (pacer->total() - 1) / total);
                pacer->report(shown);
            } catch (const WorkCancelled&) {
                // The operator stopped the run: the check ends at once, and the screen is still served until it has.
                stop_ = true;
            }
        }
        if (stop_) {
            try {
                running_.get();
            } catch (const DbError&) {
                // A check stopped midway may fail at what it was doing: it is not used.
            }
            throw WorkCancelled();
        }
        Findings found = running_.get();
        if (pacer) pacer->finish();
        return found;
    }

private:
    std::atomic<bool> stop_{false};
    CheckProgress progress_;
    std::future<Findings> running_;
};

// The check of an own copy (CheckBeside) while the caller waits.
Findings checkFile(const QString& path, DbKind kind, ProgressPacer* pacer)
{
    CheckBeside check(path, kind);
    return check.result(pacer);
}

// The check's progress as a share of a thousand.
constexpr qint64 kCheckShares = 1000;

// A folder as the messages name it: "フォルダ「…」".
QString folderWords(const QString& folder) { return QStringLiteral("フォルダ「%1」").arg(native(folder)); }

// The folder the operator knows a file of a run by: its own folder, or for a
// file in a work folder of the run's own (".ozkwork-…"), the folder that
// holds that one. The copy-out's copy beside the target lies in the
// target's folder.
QString knownFolderOf(const QString& file)
{
    const QFileInfo folder(QFileInfo(file).absolutePath());
    return QDir::match(kWorkPattern, folder.fileName()) ? folder.absolutePath() : folder.absoluteFilePath();
}

// What the disk did, for a failure of its (DbFault::DiskError, or Full):
// they are told as the disk's, never as the file's damage.
bool diskFault(const DbError& e) { return e.fault() == DbFault::DiskError || e.fault() == DbFault::Full; }

// A disk failure met while a run copied or checked a file of the kind at
// source (which it only reads), for the operator: a read or write error, or
// a full disk, of the folder the operator knows the failed file by (the data
// file's folder, the target's, or the data folder for the run's own copies
// there; folder when the file is not known), that the source is as it was,
// and the system's error in the program's words (no hidden path of the
// run's own).
QString diskErrorOfCopy(const DbError& e, const QString& folder, DbKind kind, const QString& source)
{
    const QString place = folderWords(e.faultFile().isEmpty() ? folder : knownFolderOf(e.faultFile()));
    const QString what = e.fault() == DbFault::Full ? place + QStringLiteral("のある") + dbFaultText(DbFault::Full)
                                                    : diskErrorText(e.sqliteCode(), place);
    const QString detail = e.systemError() != 0 ? systemErrorText(e.systemError()) : e.reason();
    return what + QStringLiteral("%1「%2」は変更されていません。").arg(kindWords(kind), native(source)) + QStringLiteral("\r\n詳細: ")
           + detail;
}

// The words of a source another program kept out of reach: held locked for
// writing, or changed while it was read (copy-in's refusal of a file in use).
QString inUseText(bool lockedForWriting)
{
    return dbFaultText(DbFault::Locked)
           + (lockedForWriting ? QStringLiteral("\r\n詳細: 他のプログラムが書き込みのためにファイルをロックしています。")
                               : QStringLiteral("\r\n詳細: 読み込む間に、ファイルが書き換えられています。"));
}

// A step on a file of a run that the system failed (an ArchiveError with its
// error number), for the operator: what the disk did in the folder the
// operator knows the file by (a full disk, a folder that may not be written,
// a read or write error of a failing disk), kept (what is as it was), and the
// error in the program's words; never a hidden path of the run's own.
Failure fileStepFailed(const ArchiveError& e, const QString& kept)
{
    return Failure{diskFailureText(e.systemError(), e.step(), folderWords(knownFolderOf(e.path()))) + kept
                   + QStringLiteral("\r\n詳細: ") + systemErrorText(e.systemError())};
}

// Runs a step of a run's work on its files: a file the system failed is told
// as above.
template <class F>
void onDisk(const QString& kept, F&& step)
{
    try {
        step();
    } catch (const ArchiveError& e) {
        if (e.systemError() == 0) throw;
        throw fileStepFailed(e, kept);
    }
}

// Why a run that copies the file of the kind at source stops when the check
// of its copy in folder failed: a disk failure is of folder's disk (or of the
// data file's, when the data file's was), with the source as it was;
// anything else follows refusal.
Failure checkFailed(const DbError& e, const QString& folder, DbKind kind, const QString& source, const QString& refusal)
{
    if (diskFault(e)) return Failure{diskErrorOfCopy(e, folder, kind, source)};
    return Failure{refusal + QStringLiteral("\r\n") + e.explained()};
}

// A file with indexes, keys or columns the program cannot check, or a table
// it cannot save into (they need a collation or a function of another tool),
// goes on only when the operator says so: the question names first every
// one that keeps the program from saving into a table of its own, then the
// rest up to a screenful and how many more. named: the file as the operator
// knows it ("データファイル「…」").
void askIfUnchecked(const Run& run, const Findings& found, const QString& named, const QString& title)
{
    const QStringList blocking = found.unchecked(true), rest = found.unchecked(false);
    if (blocking.isEmpty() && rest.isEmpty()) return;
    BackupAsk q = question(BackupQuestion::UncheckedIndex, title,
                           QStringLiteral("%1には、ほかのツールの照合順序や関数を使う部分があります。\r\n%2\r\n"
                                          "ほかの部分は%3で検査して、異常はありませんでした。\r\n"
                                          "これらの部分はそのままにして続けてよろしいですか。")
                               .arg(named, screenful(sentences(blocking), sentences(rest)).join(QStringLiteral("\r\n")), kProduct),
                           0, 0, QString());
    run.ask(q);
}

// A file that fails the check goes on only when the operator says so (a
// damaged copy would be all there is to restore from); so does one with
// indexes that could not be checked.
void askIfDamaged(const Run& run, const Findings& found, const QString& path, DbKind kind, const QString& title)
{
    if (!found.damaged()) return askIfUnchecked(run, found, QStringLiteral("%1「%2」").arg(kindWords(kind), native(path)), title);
    BackupAsk q = question(BackupQuestion::DamagedFile, title,
                           QStringLiteral("%1「%2」は壊れています（%3）。\r\n"
                                          "このまま続けると、壊れたデータが保存されます。続けてよろしいですか。\r\n%4")
                               .arg(kindWords(kind), native(path), found.why(), found.details()),
                           0, 0, QString());
    run.ask(q);
}

// The file at source copied through SQLite's backup into copyPath (a new
// file in the folder writtenIn, or in a work folder there), the source
// opened for reading only as a file of the kind, as one moment of it. A disk
// failure names the folder of the file the disk failed under (Db::backupTo
// tells the source from the copy); a source another program held locked for
// writing is refused as in use, as a copy-in refuses it.
void copyDatabase(const QString& source, DbKind kind, const QString& copyPath, const QString& writtenIn,
                  const ProgressFn& progress, const QString& refusal)
{
    const auto why = [&](const DbError& e) {
        if (diskFault(e)) return diskErrorOfCopy(e, writtenIn, kind, source);
        if (e.fault() == DbFault::Locked) return inUseText(true);
        return e.explained();
    };
    std::unique_ptr<Db> src;
    try {
        src = std::make_unique<Db>(Db::openReadOnly(source, kind));
    } catch (const DbError& e) {
        throw Failure{refusal + QStringLiteral("\r\n") + why(e)};
    }
    try {
        if (!src->backupTo(copyPath, progress)) throw WorkCancelled();
    } catch (const DbError& e) {
        const QString cannot = e.fault() == DbFault::Locked ? refusal : QStringLiteral("「%1」をコピーできません。").arg(native(source));
        throw Failure{cannot + QStringLiteral("\r\n") + why(e)};
    }
}

// Packs the copy of the data file into the archive under the data file's name.
// An archive that cannot be made for a reason of the archiver's own (a file
// of 4 GB or more, a name it cannot store) is told under its heading; a file
// the system failed goes on to the caller (onDisk).
void CreateLzhFile(const QString& copy, const QString& name, const QDateTime& modified, const QString& archive,
                   const ProgressFn& progress)
{
    try {
        LhaWriter w(archive);
        w.addFile(copy, name, modified, progress);
        w.finish(progress);
    } catch (const ArchiveError& e) {
        if (e.systemError() != 0) throw;
        throw Failure{QStringLiteral("[書庫ファイル　作成エラー]\r\n") + e.message()};
    }
}

// Writes the set on removable media, a part on each medium (what the medium
// held of a previous backup goes first). kept: what a disk failure leaves as
// it was.
void writeToMedia(const Run& run, QFile& archive, int n, const QString& folder, const QString& kept)
{
    const QString title = str(kBackupSaveTitle);
    const QString check = str(kBackupCheckTitle);
    BackupAsk prepare = question(BackupQuestion::PrepareMedia, title,
                                 QStringLiteral("%1 枚のフロッピーディスクを準備してださい。").arg(n), 0, n, folder);
    run.ask(prepare);
    QString where = prepare.folder;
    for (int k = 1; k <= n; ++k) {
        const qint64 need = volumePart(archive.size(), k, n).length + (k == 1 ? volumeControlText(n).size() : 0);
        for (;;) {
            // Each medium takes one part: what it held of a previous backup goes.
            BackupAsk insert = question(BackupQuestion::InsertMedium, title,
                                        mediumText(k, n) + QStringLiteral("\r\nセットしたディスクの前回のバックアップは、このバックアップで置き換えられます。"),
                                        k, n, where);
            run.ask(insert);
            where = insert.folder;
            BackupAsk problem;
            if (!mediumReadable(where))
                problem = question(BackupQuestion::NoMedium, check,
                                   QStringLiteral("フロッピーディスクがセットされていません。確認してください。"), k, n, where);
            else if (!mediumWritable(where))
                problem = question(BackupQuestion::MediumNotWritable, check,
                                   QStringLiteral("フロッピーディスクが書き込み可能ではありません。確認してください。"), k, n, where);
            else if (roomFor(where) < need)
                problem = question(BackupQuestion::MediumFull, check,
                                   QStringLiteral("ディスクの空き容量が足りません。空き容量のあるディスクをセットしてください。"), k, n,
                                   where);
            else
                break;
            run.ask(problem);
            where = problem.folder;
        }
        ProgressPacer pacer(run.stage(QStringLiteral("%1/ %2 枚目のフロッピーディスクに保存中です･･･").arg(k).arg(n)),
                            volumePart(archive.size(), k, n).length);
        pacer.report(0);
        // From here a stop leaves media that held the previous backup rewritten.
        run.whenStopped(QStringLiteral("保存を中止しました。\r\n") + kept + QStringLiteral("\r\n")
                        + (k == 1 ? QStringLiteral("1 枚目") : QStringLiteral("1～%1 枚目").arg(k))
                        + QStringLiteral("のフロッピーディスクは書き換えたため、前回のバックアップは残っていません。"
                                         "このバックアップもそろっていないため、読込には使えません。もう一度保存してください。"));
        deleteOwnFiles(where);
        const QDir dir(where);
        onDisk(kept, [&] {
            writeVolumePart(archive, k, n, dir.filePath(n == 1 ? str(kVolumeArchiveName) : volumePartName(k)), &pacer);
            if (k == 1) writeVolumeControl(dir.filePath(str(kVolumeControlName)), n, &pacer);
        });
        if (k < n) {
            pacer.finish();
            continue;
        }
        try {
            pacer.finish();
        } catch (const WorkCancelled&) {
            // The last part is written: the backup is whole, and a stop asked for now changes nothing.
        }
    }
}

// Writes the set into folder: whole into a work folder there, then in place
// of the previous set. kept: what a disk failure while the set is written
// leaves as it was (the previous set among it).
void writeToFolder(const Run& run, QFile& archive, int n, const QString& folder, const QString& kept)
{
    if (!mediumReadable(folder))
        throw Failure{QStringLiteral("保存先のフォルダ「%1」が見つかりません。フォルダを確認してください。").arg(native(folder))};
    if (!mediumWritable(folder))
        throw Failure{QStringLiteral("保存先のフォルダ「%1」に書き込めません。書き込み禁止になっていないか確認してください。").arg(native(folder))};
    qint64 total = volumeControlText(n).size();
    for (int k = 1; k <= n; ++k) total += volumePart(archive.size(), k, n).length;
    const QString stage = QStringLiteral("バックアップファイルを保存中です･･･");
    ProgressPacer pacer(run.stage(stage), total);
    pacer.report(0);
    // The new set is written whole beside the previous one, which stays as it is until then.
    WorkFolder work(folder);
    const QStorageInfo storage(folder);
    const qint64 room = storage.isValid() ? storage.bytesAvailable() : 0;
    if (room < total)
        throw Failure{QStringLiteral("保存先のディスクの空き容量が足りません（必要 %1 KB、空き %2 KB）。前回のバックアップは新しいバックアップがそろうまで残すため、その分の空きも必要です。不要なファイルを削除するか、別の保存先を選んでください。")
                          .arg((total + 1023) / 1024)
                          .arg(room / 1024)};
    const QStringList names = setFileNames(n);
    onDisk(kept, [&] {
        for (int k = 1; k <= n; ++k) {
            reach(run.checkpoint(), QStringLiteral("write ") + names[k - 1]);
            writeVolumePart(archive, k, n, work.path(names[k - 1]), &pacer);
        }
        // The control file last: a set without it is not whole.
        reach(run.checkpoint(), QStringLiteral("write ") + str(kVolumeControlName));
        writeVolumeControl(work.path(str(kVolumeControlName)), n, &pacer);
        syncPathToDisk(work.path(), &pacer);
    });
    pacer.finish();

    // The new set takes the previous one's place: a few renames, not stopped midway.
    ProgressPacer placing(run.steadyStage(stage), 1);
    const bool hadSet = !findFileNoCase(folder, str(kVolumeControlName)).isEmpty();
    work.keep();
    // A sync of the folder that fails: the new set is in place and the
    // previous one gone all the same, which the operator is told.
    std::optional<ArchiveError> unsynced;
    try {
        putSetInPlace(work.path(), folder, &placing, run.checkpoint(), &unsynced);
    } catch (...) {
        // The work folder goes when the previous set is still whole; otherwise
        // it stays, and the next run in this folder finishes putting it in place.
        settleWorkFolder(work.path(), folder, nullptr);
        throw;
    }
    // The new set is in place and the previous one gone, whether or not the
    // disk confirms the folder's new entries.
    try {
        syncPathToDisk(folder, &placing);
    } catch (const ArchiveError& e) {
        if (!unsynced) unsynced = e;
    }
    reach(run.checkpoint(), QStringLiteral("remove the work folder"));
    work.remove(&placing);
    if (unsynced)
        throw Failure{QStringLiteral("新しいバックアップをフォルダ「%1」に保存%2ましたが、ディスクに書き込まれたことを確認できませんでした。"
                                     "ディスク（USB メモリなどの記録媒体）の状態や接続を確認してから、もう一度保存してください。")
                          .arg(native(folder), hadSet ? QStringLiteral("して前回のバックアップと置き換え") : QStringLiteral("し"))
                      + QStringLiteral("\r\n詳細: ") + (unsynced->systemError() != 0 ? systemErrorText(unsynced->systemError()) : unsynced->message())};
}

// The control file of the backup on the first medium (or in the folder), and
// the folder it was found in.
QString findControl(const Run& run, bool removable, QString& where)
{
    const QString ctl = str(kVolumeControlName);
    if (!removable) {
        if (!mediumReadable(where))
            throw Failure{QStringLiteral("フォルダ「%1」を読み込めません。フォルダを確認してください。").arg(native(where))};
        const QString control = findFileNoCase(where, ctl);
        if (control.isEmpty())
            throw Failure{QStringLiteral("フォルダ「%1」にバックアップがありません（%2 が見つかりません）。フォルダを確認してください。")
                              .arg(native(where), ctl)};
        return control;
    }
    const QString check = str(kBackupCheckTitle);
    BackupAsk first = question(BackupQuestion::InsertFirstMedium, str(kBackupReadTitle),
                               kProduct + QStringLiteral("をバックアップしたフロッピーディスクの「1」をセットしてださい。"), 1, 0,
                               where);
    run.ask(first);
    where = first.folder;
    while (!mediumReadable(where)) {
        BackupAsk q = question(BackupQuestion::NoMedium, check,
                               QStringLiteral("フロッピーディスクがセットされていません。確認してください。"), 1, 0, where);
        run.ask(q);
        where = q.folder;
    }
    QString control;
    while ((control = findFileNoCase(where, ctl)).isEmpty()) {
        BackupAsk q = question(BackupQuestion::NotABackupMedium, check,
                               QStringLiteral("フロッピーディスクが違います。確認してください。"), 1, 0, where);
        run.ask(q);
        where = q.folder;
    }
    return control;
}

// The path of part k of n: asked for medium by medium on removable media.
QString findPart(const Run& run, bool removable, int k, int n, QString& where)
{
    const QString name = n > 1 ? volumePartName(k) : str(kVolumeArchiveName);
    if (!removable) {
        const QString part = findFileNoCase(where, name);
        if (part.isEmpty())
            throw Failure{QStringLiteral("%1 枚目のファイル「%2」がフォルダ「%3」にありません。バックアップがそろっているか確認してください。")
                              .arg(k)
                              .arg(name, native(where))};
        return part;
    }
    const QString check = str(kBackupCheckTitle);
    for (;;) {
        BackupAsk insert = question(BackupQuestion::InsertMedium, str(kBackupReadTitle), mediumText(k, n), k, n, where);
        run.ask(insert);
        where = insert.folder;
        BackupAsk problem;
        QString part;
        if (!mediumReadable(where))
            problem = question(BackupQuestion::NoMedium, check,
                               QStringLiteral("フロッピーディスクがセットされていません。確認してください。"), k, n, where);
        else if ((part = findFileNoCase(where, name)).isEmpty())
            problem = question(BackupQuestion::WrongMedium, check,
                               QStringLiteral("これは %1 枚目のフロッピーディスクではありません。確認してください。").arg(k), k, n,
                               where);
        else
            return part;
        run.ask(problem);
        where = problem.folder;
    }
}

// A run that reads a file in to become the current one: a copy-in of a file
// the operator chose, or a restore of the file in a backup.
enum class ReadIn { Copy, Restore };

// Whether a file begins as every SQLite database file does.
bool startsAsDatabase(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// The reason of a failure met in the run's own copy of a file read in, with
// the copy's path (in a hidden work folder) given as the name the operator
// knows the file by.
QString reasonForCopy(const DbError& e, const QString& copy, const QString& name)
{
    return QString(e.reason()).replace(native(copy), name);
}

// What went wrong in the run's own copy of a file read in, for the operator:
// dbFaultText's words without its advice to restore from a backup (the
// current file is untouched when a read-in fails), and the reason. A disk
// error is of the disk the copy was written on: the folder that holds the
// run's work folder (the source itself is read by a plain copy).
QString explainedForCopy(const DbError& e, const QString& copy, const QString& name)
{
    QString what;
    const QString place = folderWords(knownFolderOf(e.faultFile().isEmpty() ? copy : e.faultFile()));
    switch (e.fault()) {
    case DbFault::Corrupt: what = QStringLiteral("ファイルが壊れています。"); break;
    case DbFault::MissingTable: what = QStringLiteral("ファイルに必要な表または項目がありません。"); break;
    case DbFault::DiskError: what = diskErrorText(e.sqliteCode(), place); break;
    case DbFault::Full: what = place + QStringLiteral("のある") + dbFaultText(e.fault()); break;
    default: what = dbFaultText(e.fault()); break;
    }
    const QString reason = e.systemError() != 0 ? systemErrorText(e.systemError()) : reasonForCopy(e, copy, name);
    return what.isEmpty() ? reason : what + QStringLiteral("\r\n詳細: ") + reason;
}

// Why a file read in cannot become the current file, from what its check met
// in the run's own copy at copy. name is the file as the operator knows it:
// the path chosen (copy-in) or its name in the backup (restore).
QString refusalText(const DbError& e, ReadIn how, DbKind kind, const QString& name, const QString& copy)
{
    const bool restore = how == ReadIn::Restore;
    const QString named = restore ? QStringLiteral("バックアップのファイル「%1」").arg(name) : QStringLiteral("「%1」").arg(name);
    const QString another = restore ? QStringLiteral("別のバックアップを使用してください。") : QString();
    const QString notOfTheKind = (restore ? QStringLiteral("%1は%2の%3ではありません") : QStringLiteral("%1は%2の%3ではないため読み込めません"))
                                     .arg(named, kProduct, kindWords(kind));
    switch (e.fault()) {
    case DbFault::WrongKind:
        return notOfTheKind + QStringLiteral("。") + another;
    case DbFault::Newer:
        return named + QStringLiteral("は新しい版の%1で作られた%2のため、この版では読み込めません。新しい版の%1で読み込んでください。")
                           .arg(kProduct, kindWords(kind));
    case DbFault::Corrupt:
        if (!startsAsDatabase(copy))
            return notOfTheKind + QStringLiteral("（データベースの形式ではありません。壊れているか、別の種類のファイルです）。") + another;
        return named + (restore ? QStringLiteral("は壊れています。") : QStringLiteral("は壊れているため読み込めません。")) + another
               + QStringLiteral("\r\n詳細: ") + reasonForCopy(e, copy, name);
    default:
        return named + (restore ? QStringLiteral("を使用できません。") : QStringLiteral("を読み込めません。")) + QStringLiteral("\r\n")
               + explainedForCopy(e, copy, name);
    }
}

// A file read in keeps its texts in UTF-8 as every file of the program does
// (file_check.h). Refuses one in another encoding (a copy made through another
// tool) before anything else is read of it; copy and name as for refusalText.
void refuseOtherEncoding(const QString& copy, ReadIn how, DbKind kind, const QString& name)
{
    QString encoding;
    try {
        encoding = fileEncoding(copy);
    } catch (const DbError& e) {
        throw Failure{refusalText(e, how, kind, name, copy)};
    }
    if (inProgramEncoding(encoding)) return;
    const bool restore = how == ReadIn::Restore;
    throw Failure{(restore ? QStringLiteral("バックアップのファイル「%1」は文字コードが %2 のため使用できません。") : QStringLiteral("「%1」は文字コードが %2 のため読み込めません。"))
                      .arg(name, encoding)
                  + QStringLiteral("%1のファイルの文字コードは UTF-8 です。").arg(kProduct) + (restore ? QStringLiteral("別のバックアップを使用してください。") : QString())};
}

// Unpacks the joined archive's one file into restored and checks it is a
// data file of this program; an archive of another data file goes on only
// when the operator agrees. Gives the file's name in the archive.
QString DefrostKT(const Run& run, const QString& archive, const QString& currentName, const QString& restored)
{
    // The heading is for an archive that cannot be unpacked for a reason of
    // its own (its data, its method, cut short); a file the system failed is
    // what the disk did (onDisk).
    const QString error = QStringLiteral("[書庫解凍　エラー]\r\n");
    const auto unpackable = [&](const ArchiveError& e) {
        return e.systemError() != 0 ? fileStepFailed(e, {}) : Failure{error + e.message()};
    };
    std::vector<LhaEntry> files;
    try {
        for (const LhaEntry& e : listLha(archive))
            if (!e.isFolder()) files.push_back(e);
    } catch (const ArchiveError& e) {
        throw unpackable(e);
    }
    if (files.empty())
        throw Failure{error + QStringLiteral("書庫にファイルがありません。バックアップが壊れているか、別のファイルです。")};
    if (files.size() > 1)
        throw Failure{error + QStringLiteral("書庫にファイルが %1 個あります。%2 のバックアップではありません。").arg(files.size()).arg(kProduct)};
    const LhaEntry& entry = files.front();
    if (entry.name.compare(currentName, Qt::CaseInsensitive) != 0) {
        BackupAsk q = question(BackupQuestion::OtherDataFile, str(kBackupReadTitle),
                               QStringLiteral("このバックアップは別のデータファイル「%1」のものです。現在のデータファイル「%2」をこの内容で置き換えます。よろしいですか。")
                                   .arg(entry.name, currentName),
                               0, 0, QString());
        run.ask(q);
    }
    try {
        LhaReader r(archive);
        while (r.next() && r.entry().isFolder()) {
        }
        r.extractTo(restored, run.stage(QStringLiteral("書庫ファイルを解凍中です･･･")));
    } catch (const ArchiveError& e) {
        throw unpackable(e);
    }
    // A data file of this program, in its text encoding, of a version it reads, with all it needs, and whole.
    refuseOtherEncoding(restored, ReadIn::Restore, DbKind::Data, entry.name);
    ProgressPacer pacer(run.stage(QStringLiteral("データファイルを検査中です･･･")), kCheckShares);
    pacer.report(0);
    Findings found;
    try {
        found = checkFile(restored, DbKind::Data, &pacer);
    } catch (const DbError& e) {
        throw Failure{refusalText(e, ReadIn::Restore, DbKind::Data, entry.name, restored)};
    }
    pacer.finish();
    if (found.damaged())
        throw Failure{QStringLiteral("バックアップのファイル「%1」は壊れています（%2）。別のバックアップを使用してください。\r\n")
                          .arg(entry.name, found.why())
                      + found.details()};
    askIfUnchecked(run, found, QStringLiteral("バックアップのファイル「%1」").arg(entry.name), str(kBackupReadTitle));
    return entry.name;
}

// Brings a file that is about to become the current one up to date with this
// program (it may come from an older one). name: the file as the operator
// knows it (see refusalText).
void bringUpToDate(const QString& path, DbKind kind, const QString& name)
{
    try {
        Db up = Db::open(path, kind);
        // A file another program kept with a write-ahead log goes back to the
        // rollback journal this program uses (the log is written into it).
        if (up.scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
            up.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    } catch (const DbError& e) {
        throw Failure{QStringLiteral("読み込んだ%1をこのプログラムの形式に更新できません。").arg(kindWords(kind)) + QStringLiteral("\r\n")
                      + explainedForCopy(e, path, name)};
    }
}

// ---- The copy of a database file to and from another disk -----------------

const QString kCopying = QStringLiteral("コピー中です･･･");

// What a copy either way does first: what a copy cut short left beside the
// target is settled (a file put aside comes back), and a target that cannot
// take the copy is refused.
void beginCopy(const QString& source, const QString& target, const ProgressFn& progress)
{
    {
        ProgressPacer starting(progress, 1);
        removeLeftovers(QFileInfo(target).absolutePath(), &starting);
    }
    const QFileInfo from(source), to(target);
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath())
        throw Failure{QStringLiteral("コピー元とコピー先が同じファイルです: %1").arg(native(target))};
    if (to.exists() && !to.isFile())
        throw Failure{QStringLiteral("「%1」はファイルではありません。別の名前を指定してください。").arg(native(target))};
    if (!QFileInfo(to.absolutePath()).isDir())
        throw Failure{QStringLiteral("フォルダ「%1」が見つかりません。").arg(native(to.absolutePath()))};
}

// Before a file replaces target: an existing target goes only when the
// operator agrees to the question (title and text).
void askToReplace(const Run& run, const QString& target, const QString& title, const QString& text)
{
    if (!QFileInfo::exists(target)) return;
    BackupAsk q = question(BackupQuestion::ReplaceFile, title, text, 0, 0, QString());
    run.ask(q);
}

// Puts the whole copy at copy in target's place: synced to the disk while
// progress is served, then the renames, served through placing (a steady
// stage: they are not stopped midway).
// kept: what a disk that fails the sync leaves as it was.
void putCopyInPlace(const Run& run, const QString& copy, const QString& target, const ProgressFn& progress, ProgressPacer* placing,
                    const QString& kept)
{
    ProgressPacer pacer(progress, 1);
    onDisk(kept, [&] { syncPathToDisk(copy, &pacer); });
    replaceFile(copy, target, placing, run.checkpoint());
}

// A copy as one moment (file_copy.h) that the system failed, for the
// operator: a read or write error (a full disk, …) of the folder the
// operator knows the failed file by, what it left as it was (kept), and the
// error in the program's words; a name of the copy's that was taken, in the
// file's words.
QString fileCopyFailed(const FileCopyError& e, const QString& kept)
{
    if (e.systemError() == 0 || e.systemError() == EEXIST) return fileFailureText(e.action(), e.path(), e.reason());
    return diskFailureText(e.systemError(), e.reading() ? FileStep::Read : FileStep::Write, folderWords(knownFolderOf(e.path()))) + kept
           + QStringLiteral("\r\n詳細: ") + e.reason();
}

// The bytes a copy of the database file at path takes: a copy through
// SQLite's backup holds every page of the file as the log beside it (another
// tool's WAL) leaves it. A log keeps its length after its pages went into
// the file, so its size says nothing of the copy: SQLite's count of pages
// does. When the file cannot be read for that, the file and the whole log
// are counted (the copy's own opening then tells why it cannot be read).
qint64 databaseBytes(const QString& path, DbKind kind)
{
    const qint64 file = QFileInfo(path).size();
    const QString log = path + QStringLiteral("-wal");
    if (!QFileInfo::exists(log)) return file;
    try {
        Db db = Db::openReadOnly(path, kind);
        return std::max(file, db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong()
                                  * db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong());
    } catch (const DbError&) {
        return file + QFileInfo(log).size();
    }
}

// What is free for the files of a run on the disk that holds folder; none
// when the system cannot tell (the run then goes on as if there were room).
std::optional<qint64> freeRoomIn(const QString& folder)
{
    const QStorageInfo storage(folder);
    if (!storage.isValid() || !storage.isReady()) return std::nullopt;
    return storage.bytesAvailable();
}

// Whether two folders lie on one disk (one file system).
bool sameDisk(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    return ::stat(encoded(a).constData(), &sa) == 0 && ::stat(encoded(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

QString kilobytes(qint64 bytes) { return QLocale(QLocale::Japanese).toString((bytes + 1023) / 1024); }

// The words of a disk with too little room for a run's files in folder: where,
// what for, how much is needed at least and how much is free.
QString tooLittleRoomText(const QString& folder, const QString& forWhat, qint64 need, qint64 room)
{
    return QStringLiteral("%1のあるディスクの空き容量が足りません。%2には少なくとも %3 KB の空きが必要です（空き %4 KB）。")
        .arg(folderWords(folder), forWhat, kilobytes(need), kilobytes(room));
}

// Copies the file source, checked to be a file of the kind, out to target
// (the source may be open in the program meanwhile). One moment of the
// source is taken through SQLite's backup into a work folder beside it, on
// its own disk, which is fast: a program that saves into the source waits
// only for that, never for a slow target (a USB stick). That moment is then
// written beside the target, checked there and put in place. Where the data
// folder has no room for that moment, the moment is taken straight into the
// copy beside the target, as one read of the source: another program then
// cannot save into the source until the target is written (its save waits,
// and past its wait is refused), and the operator is told so.
BackupResult copyOut(const QString& source, DbKind kind, const QString& target, const BackupCallbacks& cb)
{
    const Run run(cb, kCopyFailTitle);
    // Every stop comes before the copy takes the target's place.
    const auto stoppedBeforeTarget = [&] {
        run.whenStopped(QStringLiteral("コピーを中止しました。\r\n「%1」は%2").arg(native(target),
            QFileInfo::exists(target) ? QStringLiteral("変更されていません。") : QStringLiteral("作成されていません。")));
    };
    return run.guard([&] {
        if (source.isEmpty() || target.isEmpty()) throw Stop();
        const ProgressFn progress = run.stage(kCopying);
        stoppedBeforeTarget();
        beginCopy(source, target, progress);
        stoppedBeforeTarget();  // a file put aside by a copy cut short may have come back
        const QString refusal = QStringLiteral("「%1」を読み込めません。").arg(native(source));
        const QString title = QStringLiteral("ファイルの保存...");
        const QString folder = QFileInfo(target).absolutePath();
        const QString kept = QStringLiteral("%1「%2」は変更されていません。").arg(kindWords(kind), native(source));
        const QFileInfo from(source);
        {
            ProgressPacer starting(progress, 1);
            removeLeftovers(from.absolutePath(), &starting);
        }
        // The copy beside the target takes the file's room there (the target
        // it replaces stays until the copy is whole).
        const qint64 need = databaseBytes(source, kind);
        if (const std::optional<qint64> room = freeRoomIn(folder); room && *room < need)
            throw Failure{QStringLiteral("「%1」をコピーできません。\r\n").arg(native(source))
                          + tooLittleRoomText(folder, QStringLiteral("コピー"), need, *room) + kept
                          + QStringLiteral("\r\n不要なファイルを削除するか、別のコピー先を選んでください。")};
        TempFile copy(freeSibling(target, QStringLiteral("ozkcopy")));
        // The moment beside the data file and the copy beside the target: on
        // one disk, that disk holds both at once.
        const qint64 momentNeeds = sameDisk(from.absolutePath(), folder) ? 2 * need : need;
        const bool besideSource = freeRoomIn(from.absolutePath()).value_or(momentNeeds) >= momentNeeds;
        if (besideSource) {
            WorkFolder work(from.absolutePath());
            const QString moment = work.path(from.fileName());
            copyDatabase(source, kind, moment, from.absolutePath(), progress, refusal);
            MomentCopy written = MomentCopy::InUse;
            try {
                written = copyAsOneMoment(moment, copy.path(), run.stage(QStringLiteral("コピー先に書き込み中です･･･")));
            } catch (const FileCopyError& e) {
                throw Failure{QStringLiteral("「%1」をコピーできません。").arg(native(source)) + QStringLiteral("\r\n") + fileCopyFailed(e, kept)};
            }
            // A stop through the progress (中止): nothing of the copy is left beside the target.
            if (written == MomentCopy::Stopped) throw WorkCancelled();
            // Nobody else writes the run's own moment.
            if (written != MomentCopy::Taken) throw Failure{QStringLiteral("「%1」をコピーできません。").arg(native(source))};
            ProgressPacer cleaning(progress, 1);
            work.remove(&cleaning);
        } else {
            // The one line the tab shows says why a save by another program waits meanwhile.
            copyDatabase(source, kind, copy.path(), folder,
                         run.stage(QStringLiteral("コピー先に書き込み中です（その間、ほかのプログラムからは保存できません）･･･")), refusal);
        }
        // The copy beside the target, one moment of the source, is what is
        // checked: a damaged one goes out only when the operator says so.
        ProgressPacer checking(run.stage(QStringLiteral("%1を検査中です･･･").arg(kindWords(kind))), kCheckShares);
        checking.report(0);
        Findings found;
        try {
            found = checkFile(copy.path(), kind, &checking);
        } catch (const DbError& e) {
            throw checkFailed(e, folder, kind, source, refusal);
        }
        checking.finish();
        askIfDamaged(run, found, source, kind, title);
        askToReplace(run, target, title, QStringLiteral("「%1」は既にあります。上書きしてよろしいですか。").arg(native(target)));
        ProgressPacer placing(run.steadyStage(kCopying), 1);
        putCopyInPlace(run, copy.path(), target, progress, &placing, kept);
        copy.release();
        QString done = native(target) + QStringLiteral(" にコピーしました。");
        if (!besideSource)
            done += QStringLiteral("\r\nデータのフォルダ「%1」に空き容量が足りないため、コピー先に直接書き込みました。"
                                   "その間、ほかのプログラムからは保存できませんでした。")
                        .arg(native(from.absolutePath()));
        return Run::done(QStringLiteral("コピー完了"), done);
    });
}

// Reads the file source in over target. The source is read as the program
// opens a file: copied with the journals beside it as one moment of it
// (file_copy.h) into a work folder of the run's own beside the target (the
// source's folder is only read), where SQLite rolls back a save left
// unfinished. That copy is checked, brought up to date and put in place.
BackupResult readIn(const QString& source, DbKind kind, const QString& target, const BackupCallbacks& cb)
{
    const QString kept = QStringLiteral("「%1」は変更されていません。").arg(native(target));
    const Run run(cb, kCopyFailTitle, kept);
    // Every stop comes before the copy takes the target's place.
    run.whenStopped(QStringLiteral("読込を中止しました。\r\n") + kept);
    return run.guard([&] {
        if (source.isEmpty() || target.isEmpty()) throw Stop();
        const ProgressFn progress = run.stage(kCopying);
        beginCopy(source, target, progress);
        const QFileInfo to(target);
        WorkFolder work(to.absolutePath());
        const QString copy = work.path(to.fileName());
        MomentCopy copied = MomentCopy::InUse;
        try {
            copied = copyAsOneMoment(source, copy, progress);
        } catch (const FileCopyError& e) {
            // A read of the source, or a write of the copy in the data folder, that the system failed.
            throw Failure{QStringLiteral("%1として「%2」を読み込めません。").arg(kindWords(kind), native(source)) + QStringLiteral("\r\n")
                          + fileCopyFailed(e, {})};
        }
        if (copied == MomentCopy::Stopped) throw WorkCancelled();
        if (copied == MomentCopy::Locked || copied == MomentCopy::InUse)
            throw Failure{QStringLiteral("「%1」を読み込めません。").arg(native(source)) + QStringLiteral("\r\n")
                          + inUseText(copied == MomentCopy::Locked)};
        refuseOtherEncoding(copy, ReadIn::Copy, kind, native(source));
        ProgressPacer checking(run.stage(QStringLiteral("%1を検査中です･･･").arg(kindWords(kind))), kCheckShares);
        checking.report(0);
        Findings found;
        try {
            found = checkFile(copy, kind, &checking);
        } catch (const DbError& e) {
            throw Failure{refusalText(e, ReadIn::Copy, kind, native(source), copy)};
        }
        checking.finish();
        if (found.damaged())
            throw Failure{QStringLiteral("「%1」は壊れているため読み込めません（%2）。\r\n").arg(native(source), found.why())
                          + found.details()};
        askIfUnchecked(run, found, QStringLiteral("ファイル「%1」").arg(native(source)), QStringLiteral("ファイルの読込..."));
        askToReplace(run, target, QStringLiteral("ファイルの読込..."),
                     QStringLiteral("「%1」を「%2」の内容で置き換えます。よろしいですか。").arg(native(target), native(source)));
        bringUpToDate(copy, kind, native(source));
        ProgressPacer placing(run.steadyStage(kCopying), 1);
        putCopyInPlace(run, copy, target, progress, &placing, {});
        work.remove(&placing);
        return Run::done(QStringLiteral("読込完了"), native(target) + QStringLiteral(" に読込みしました。"));
    });
}

}  // namespace

BackupResult FDDBuckUp(const QString& dataFile, const QString& folder, bool removable, const BackupCallbacks& cb)
{
    const Run run(cb, str(kBackupSaveTitle));
    return run.guard([&] {
        const QFileInfo data(dataFile);
        const QString refusal = QStringLiteral("データファイル「%1」を読み込めません。").arg(native(dataFile));
        // Until the set is written, the data file and the previous set are as
        // they were; a folder that holds no set (or cannot be read) is told
        // of no previous set. A removable medium is known only once it is in.
        const bool previous = removable || !findFileNoCase(folder, str(kVolumeControlName)).isEmpty();
        const QString kept = previous ? QStringLiteral("データファイル「%1」と前回のバックアップは変更されていません。").arg(native(dataFile))
                                      : QStringLiteral("データファイル「%1」は変更されていません。").arg(native(dataFile));
        run.whenStopped(QStringLiteral("保存を中止しました。\r\n") + kept);
        const ProgressFn copying = run.stage(QStringLiteral("データファイルをコピー中です･･･"));
        {
            ProgressPacer starting(copying, 1);
            removeLeftovers(data.absolutePath(), &starting);
            if (!removable) removeLeftovers(folder, &starting);
        }
        // The copy of the data file and its archive are made in the data folder.
        const qint64 need = databaseBytes(dataFile, DbKind::Data);
        if (const std::optional<qint64> room = freeRoomIn(data.absolutePath()); room && *room < need)
            throw Failure{QStringLiteral("バックアップを作成できません。\r\n")
                          + tooLittleRoomText(data.absolutePath(),
                                              QStringLiteral("バックアップではデータファイルのコピーとその書庫ファイルをこのフォルダに作るため、コピー"),
                                              need, *room)
                          + kept
                          + QStringLiteral("\r\n不要なファイルを削除してください。データコピーは、コピー先に空き容量があればできます。")};
        WorkFolder work(data.absolutePath());
        const QString copy = work.path(data.fileName());
        copyDatabase(dataFile, DbKind::Data, copy, data.absolutePath(), copying, refusal);
        // The copy, one moment of the data file, is checked while it is
        // packed; a damaged one is saved only when the operator says so.
        const QString archivePath = work.path(str(kVolumeArchiveName));
        const ProgressFn packing = run.stage(QStringLiteral("書庫ファイルを作成中です･･･"));
        {
            CheckBeside check(copy, DbKind::Data);
            onDisk(kept, [&] { CreateLzhFile(copy, data.fileName(), data.lastModified(), archivePath, packing); });
            ProgressPacer checking(run.stage(QStringLiteral("データファイルを検査中です･･･")), kCheckShares);
            Findings found;
            try {
                found = check.result(&checking);
            } catch (const DbError& e) {
                // The copy checked lies in a work folder beside the data file.
                throw checkFailed(e, data.absolutePath(), DbKind::Data, dataFile, refusal);
            }
            checking.finish();
            askIfDamaged(run, found, dataFile, DbKind::Data, str(kBackupSaveTitle));
        }
        ProgressPacer cleaning(packing, 1);
        removeServed(copy, &cleaning);
        QFile archive(archivePath);
        onDisk(kept, [&] {
            if (!archive.open(QIODevice::ReadOnly)) throwFileFailure(FileStep::Open, archive);
        });
        const int n = volumeCount(archive.size());
        // On removable media a medium's previous backup goes before its part is written.
        if (removable) writeToMedia(run, archive, n, folder, QStringLiteral("データファイル「%1」は変更されていません。").arg(native(dataFile)));
        else writeToFolder(run, archive, n, folder, kept);
        archive.close();
        // The backup is made: a stop asked for now changes nothing.
        ProgressPacer closing(run.steadyStage(str(kBackupSaveDone)), 1);
        work.remove(&closing);
        return Run::done(str(kBackupSaveTitle), str(kBackupSaveDone), n);
    });
}

BackupResult RestoreKT(const QString& dataFile, const QString& folder, bool removable, const BackupCallbacks& cb)
{
    const QString kept = QStringLiteral("現在のデータファイルは変更されていません。");
    const Run run(cb, str(kBackupReadTitle), kept);
    // Every stop comes before the restored file takes the current one's place.
    run.whenStopped(QStringLiteral("読込を中止しました。\r\n") + kept);
    return run.guard([&] {
        const QFileInfo data(dataFile);
        QString where = folder;
        ProgressPacer starting(run.stage(QStringLiteral("バックアップファイルを読込中です･･･")), 1);
        removeLeftovers(data.absolutePath(), &starting);
        // A save into this folder that was cut short is finished or cleared first.
        if (!removable) removeLeftovers(where, &starting);
        const QString control = findControl(run, removable, where);
        const int n = readVolumeControl(control);
        // In a folder every part the control file names is looked for before
        // any is read, so that a missing one is named as missing.
        if (!removable)
            for (int k = 1; k <= n; ++k) findPart(run, removable, k, n, where);
        if (removable) {
            BackupAsk q = question(BackupQuestion::ConfirmMediaCount, str(kBackupCheckTitle),
                                   QStringLiteral("フロッピーディスクは %1 枚です。よろしいですか。").arg(n), 0, n, where);
            run.ask(q);
            where = q.folder;
        }
        WorkFolder work(data.absolutePath());
        const QString joinedPath = work.path(str(kVolumeArchiveName));
        {
            // The parts are read where the backup is and joined in the data folder.
            QFile joined(joinedPath);
            onDisk({}, [&] {
                if (!joined.open(QIODevice::WriteOnly)) throwFileFailure(FileStep::Create, joined);
            });
            for (int k = 1; k <= n; ++k) {
                const QString part = findPart(run, removable, k, n, where);
                ProgressPacer pacer(run.stage(removable ? QStringLiteral("%1/ %2 枚目のフロッピーディスクを読込中です･･･").arg(k).arg(n)
                                                        : QStringLiteral("バックアップファイルを読込中です･･･（%1/ %2）").arg(k).arg(n)),
                                    QFileInfo(part).size());
                pacer.report(0);
                onDisk({}, [&] { appendVolumePart(part, k, n, joined, &pacer); });
                pacer.finish();
            }
            onDisk({}, [&] {
                if (!joined.flush()) throwFileFailure(FileStep::Write, joined);
            });
        }
        const QString restored = work.path(QStringLiteral("restored.mdb"));
        const QString name = DefrostKT(run, joinedPath, data.fileName(), restored);
        bringUpToDate(restored, DbKind::Data, name);
        const QString replacing = QStringLiteral("データファイルを置き換え中です･･･");
        ProgressPacer pacer(run.stage(replacing), 1);
        onDisk({}, [&] { syncPathToDisk(restored, &pacer); });
        // From here the restored file takes the current one's place: not stopped midway.
        ProgressPacer placing(run.steadyStage(replacing), 1);
        replaceFile(restored, dataFile, &placing, run.checkpoint());
        work.remove(&placing);
        return Run::done(str(kBackupReadTitle), str(kBackupReadDone), n);
    });
}

void RemoveBackupLeftovers(const QString& folder) { removeLeftovers(folder, nullptr); }

BackupResult SaveDataFileToHdd(const QString& source, DbKind kind, const QString& target, const BackupCallbacks& cb)
{
    return copyOut(source, kind, target, cb);
}

BackupResult ReadDataFileFromHdd(const QString& source, DbKind kind, const QString& target, const BackupCallbacks& cb)
{
    return readIn(source, kind, target, cb);
}
