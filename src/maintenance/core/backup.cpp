#include "backup.h"

#include "lha_reader.h"
#include "lha_volumes.h"
#include "lha_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

const QString kProduct = QStringLiteral("販売管理OZK");
const QString kCopyFailTitle = QStringLiteral("データコピー");

QString native(const QString& path) { return QDir::toNativeSeparators(path); }
QString str(const char16_t* s) { return QString::fromUtf16(s); }
QByteArray encoded(const QString& path) { return QFile::encodeName(path); }
QString systemReason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Ends a run with a failure: what the operator is told.
struct Failure {
    QString message;
};
// Ends a run because the operator answered Cancel or stopped the work.
struct Stop {};

class Run {
public:
    Run(const BackupCallbacks& cb, QString failTitle, QString keptNote = {})
        : cb_(cb), failTitle_(std::move(failTitle)), keptNote_(std::move(keptNote))
    {
    }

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

    template <class F>
    BackupResult guard(F&& f) const
    {
        try {
            return f();
        } catch (const Stop&) {
            return cancelled();
        } catch (const ArchiveCancelled&) {
            return cancelled();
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

// A folder of the run's own beside the data file (same disk, so that the
// restored file is moved into place, not copied); removed with everything in
// it. Work folders that a run cut short by a crash left behind are removed
// first: the program runs once at a time, so no other run is using them.
class WorkFolder {
public:
    WorkFolder(const QString& besideFolder, ProgressPacer* pacer)
        : staleRemoved_(removeStale(besideFolder, pacer)),
          dir_(QDir(besideFolder).filePath(QStringLiteral(".ozkwork-XXXXXX")))
    {
        if (!dir_.isValid())
            throw Failure{QStringLiteral("作業用のフォルダを「%1」に作成できません。データフォルダに書き込めるか、空き容量があるか確認してください。\r\n詳細: %2")
                              .arg(native(besideFolder), dir_.errorString())};
    }
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Removes the folder with what is left in it while the progress is served
    // (a large file takes a while to go).
    void remove(ProgressPacer* pacer)
    {
        removeServed(dir_.path(), pacer);
        dir_.setAutoRemove(false);
    }

private:
    static bool removeStale(const QString& folder, ProgressPacer* pacer)
    {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({QStringLiteral(".ozkwork-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            removeServed(dir.filePath(name), pacer);
        return true;
    }

    bool staleRemoved_;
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

// Deletes the backup's own files on a medium, never any other.
void deleteOwnFiles(const QString& folder)
{
    for (const QString& f : ownFiles(folder)) {
        QFile file(f);
        if (!file.remove())
            throw Failure{fileFailureText(QStringLiteral("削除できません"), f, file.errorString())};
    }
}

// Puts newPath in target's place. The old target stays (linked aside, or
// moved aside where the file system has no links) until the new file is in
// place, and comes back when that fails. The journals SQLite may have left
// beside the old file belong to it and would damage the new one: they go
// aside with it.
void replaceFile(const QString& newPath, const QString& target, ProgressPacer* pacer)
{
    const QString aside = freeSibling(target, QStringLiteral("ozkold"));
    const QStringList journals = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    bool linked = false;
    bool moved = false;
    QStringList movedJournals;
    if (QFileInfo::exists(target)) {
        if (::link(encoded(target).constData(), encoded(aside).constData()) == 0) {
            linked = true;
        } else if (::rename(encoded(target).constData(), encoded(aside).constData()) == 0) {
            moved = true;
        } else {
            throw Failure{fileFailureText(QStringLiteral("退避できません"), target, systemReason(errno))};
        }
    }
    const auto undo = [&] {
        for (const QString& j : movedJournals) ::rename(encoded(aside + j).constData(), encoded(target + j).constData());
        if (moved) ::rename(encoded(aside).constData(), encoded(target).constData());
        if (linked) QFile::remove(aside);
    };
    for (const QString& j : journals) {
        if (!QFileInfo::exists(target + j)) continue;
        if (::rename(encoded(target + j).constData(), encoded(aside + j).constData()) != 0) {
            const int err = errno;
            undo();
            throw Failure{fileFailureText(QStringLiteral("退避できません"), target + j, systemReason(err))};
        }
        movedJournals << j;
    }
    if (::rename(encoded(newPath).constData(), encoded(target).constData()) != 0) {
        const int err = errno;
        undo();
        throw Failure{fileFailureText(QStringLiteral("新しいファイルに置き換えられません"), target, systemReason(err))};
    }
    try {
        syncPathToDisk(QFileInfo(target).absolutePath(), pacer);
    } catch (const ArchiveError&) {
        // The rename is done; a folder that cannot be synced only leaves that to the system.
    }
    // The new file is in place: the old one and its journals go.
    removeServed(aside, pacer);
    for (const QString& j : movedJournals) QFile::remove(aside + j);
}

QString kindWords(DbKind kind)
{
    return kind == DbKind::Main ? QStringLiteral("管理データ（%1）").arg(QStringLiteral("OzkMain.mdb"))
                                : QStringLiteral("データファイル");
}

// The file at source copied through SQLite's backup into copyPath (a new
// file), the source opened for reading only as a file of the kind.
void copyDatabase(const QString& source, DbKind kind, const QString& copyPath, const ProgressFn& progress,
                  const QString& refusal)
{
    std::unique_ptr<Db> src;
    try {
        src = std::make_unique<Db>(Db::openReadOnly(source, kind));
    } catch (const DbError& e) {
        throw Failure{refusal + QStringLiteral("\r\n") + e.explained()};
    }
    try {
        if (!src->backupTo(copyPath, progress)) throw Stop();
    } catch (const DbError& e) {
        throw Failure{QStringLiteral("「%1」をコピーできません。").arg(native(source)) + QStringLiteral("\r\n") + e.explained()};
    }
}

// Packs the copy of the data file into the archive under the data file's name.
void CreateLzhFile(const QString& copy, const QString& name, const QDateTime& modified, const QString& archive,
                   const ProgressFn& progress)
{
    try {
        LhaWriter w(archive);
        w.addFile(copy, name, modified, progress);
        w.finish(progress);
    } catch (const ArchiveError& e) {
        throw Failure{QStringLiteral("[書庫ファイル　作成エラー]\r\n") + e.message()};
    }
}

void writeToMedia(const Run& run, QFile& archive, int n, const QString& folder)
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
            BackupAsk insert = question(BackupQuestion::InsertMedium, title, mediumText(k, n), k, n, where);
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
        deleteOwnFiles(where);
        const QDir dir(where);
        writeVolumePart(archive, k, n, dir.filePath(n == 1 ? str(kVolumeArchiveName) : volumePartName(k)), &pacer);
        if (k == 1) writeVolumeControl(dir.filePath(str(kVolumeControlName)), n, &pacer);
        pacer.finish();
    }
}

void writeToFolder(const Run& run, QFile& archive, int n, const QString& folder)
{
    if (!mediumReadable(folder))
        throw Failure{QStringLiteral("保存先のフォルダ「%1」が見つかりません。フォルダを確認してください。").arg(native(folder))};
    if (!mediumWritable(folder))
        throw Failure{QStringLiteral("保存先のフォルダ「%1」に書き込めません。書き込み禁止になっていないか確認してください。").arg(native(folder))};
    qint64 total = 0;
    for (int k = 1; k <= n; ++k) total += volumePart(archive.size(), k, n).length;
    const qint64 room = roomFor(folder);
    if (room < total + volumeControlText(n).size())
        throw Failure{QStringLiteral("保存先のディスクの空き容量が足りません（必要 %1 KB、空き %2 KB）。不要なファイルを削除するか、別の保存先を選んでください。")
                          .arg((total + 1023) / 1024)
                          .arg(room / 1024)};
    ProgressPacer pacer(run.stage(QStringLiteral("バックアップファイルを保存中です･･･")), total);
    pacer.report(0);
    deleteOwnFiles(folder);
    const QDir dir(folder);
    for (int k = 1; k <= n; ++k)
        writeVolumePart(archive, k, n, dir.filePath(n == 1 ? str(kVolumeArchiveName) : volumePartName(k)), &pacer);
    // The control file last: a save that ends early leaves no set that looks whole.
    writeVolumeControl(dir.filePath(str(kVolumeControlName)), n, &pacer);
    pacer.finish();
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

// Unpacks the joined archive's one file into restored and checks it is a
// data file of this program; an archive of another data file goes on only
// when the operator agrees.
void DefrostKT(const Run& run, const QString& archive, const QString& currentName, const QString& restored)
{
    const QString error = QStringLiteral("[書庫解凍　エラー]\r\n");
    std::vector<LhaEntry> files;
    try {
        for (const LhaEntry& e : listLha(archive))
            if (!e.isFolder()) files.push_back(e);
    } catch (const ArchiveError& e) {
        throw Failure{error + e.message()};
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
        throw Failure{error + e.message()};
    }
    try {
        checkDbFile(restored, DbKind::Data);
    } catch (const DbError& e) {
        if (e.fault() == DbFault::WrongKind || e.fault() == DbFault::Corrupt)
            throw Failure{QStringLiteral("バックアップのファイル「%1」は%2のデータファイルではありません。別のバックアップを使用してください。")
                              .arg(entry.name, kProduct)};
        throw Failure{QStringLiteral("バックアップのファイル「%1」を使用できません。").arg(entry.name) + QStringLiteral("\r\n")
                      + e.explained()};
    }
}

// Brings a file that is about to become the current one up to date with this
// program (it may come from an older one).
void bringUpToDate(const QString& path, DbKind kind)
{
    try {
        Db up = Db::open(path, kind);
    } catch (const DbError& e) {
        throw Failure{QStringLiteral("読み込んだ%1をこのプログラムの形式に更新できません。").arg(kindWords(kind)) + QStringLiteral("\r\n")
                      + e.explained()};
    }
}

BackupResult copyFile(const QString& source, DbKind kind, const QString& target, const BackupCallbacks& cb, bool readIn)
{
    const Run run(cb, kCopyFailTitle,
                  readIn ? QStringLiteral("「%1」は変更されていません。").arg(native(target)) : QString());
    return run.guard([&] {
        if (source.isEmpty() || target.isEmpty()) throw Stop();
        const QFileInfo from(source), to(target);
        if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath())
            throw Failure{QStringLiteral("コピー元とコピー先が同じファイルです: %1").arg(native(target))};
        if (to.exists() && !to.isFile())
            throw Failure{QStringLiteral("「%1」はファイルではありません。別の名前を指定してください。").arg(native(target))};
        if (!QFileInfo(to.absolutePath()).isDir())
            throw Failure{QStringLiteral("フォルダ「%1」が見つかりません。").arg(native(to.absolutePath()))};
        const QString refusal = readIn ? QStringLiteral("「%1」は%2の%3ではないため読み込めません。").arg(native(source), kProduct, kindWords(kind))
                                       : QStringLiteral("「%1」を読み込めません。").arg(native(source));
        // The source is checked before anything is asked or written.
        try {
            checkDbFile(source, kind);
        } catch (const DbError& e) {
            throw Failure{refusal + QStringLiteral("\r\n") + e.explained()};
        }
        if (to.exists()) {
            BackupAsk q = question(BackupQuestion::ReplaceFile, readIn ? QStringLiteral("ファイルの読込...") : QStringLiteral("ファイルの保存..."),
                                   readIn ? QStringLiteral("「%1」を「%2」の内容で置き換えます。よろしいですか。").arg(native(target), native(source))
                                          : QStringLiteral("「%1」は既にあります。上書きしてよろしいですか。").arg(native(target)),
                                   0, 0, QString());
            run.ask(q);
        }
        TempFile copy(freeSibling(target, QStringLiteral("ozkcopy")));
        const ProgressFn progress = run.stage(QStringLiteral("コピー中です･･･"));
        copyDatabase(source, kind, copy.path(), progress, refusal);
        if (readIn) bringUpToDate(copy.path(), kind);
        ProgressPacer pacer(progress, 1);
        syncPathToDisk(copy.path(), &pacer);
        replaceFile(copy.path(), target, &pacer);
        copy.release();
        return readIn ? Run::done(QStringLiteral("読込完了"), native(target) + QStringLiteral(" に読込みしました。"))
                      : Run::done(QStringLiteral("コピー完了"), native(target) + QStringLiteral(" にコピーしました。"));
    });
}

}  // namespace

BackupResult FDDBuckUp(const QString& dataFile, const QString& folder, bool removable, const BackupCallbacks& cb)
{
    const Run run(cb, str(kBackupSaveTitle));
    return run.guard([&] {
        const QFileInfo data(dataFile);
        const ProgressFn copying = run.stage(QStringLiteral("データファイルをコピー中です･･･"));
        ProgressPacer starting(copying, 1);
        WorkFolder work(data.absolutePath(), &starting);
        const QString copy = work.path(data.fileName());
        copyDatabase(dataFile, DbKind::Data, copy, copying,
                     QStringLiteral("データファイル「%1」を読み込めません。").arg(native(dataFile)));
        const QString archivePath = work.path(str(kVolumeArchiveName));
        const ProgressFn packing = run.stage(QStringLiteral("書庫ファイルを作成中です･･･"));
        CreateLzhFile(copy, data.fileName(), data.lastModified(), archivePath, packing);
        ProgressPacer cleaning(packing, 1);
        removeServed(copy, &cleaning);
        QFile archive(archivePath);
        if (!archive.open(QIODevice::ReadOnly)) throwFileFailure(QStringLiteral("開けません"), archive);
        const int n = volumeCount(archive.size());
        if (removable) writeToMedia(run, archive, n, folder);
        else writeToFolder(run, archive, n, folder);
        archive.close();
        ProgressPacer closing(run.stage(str(kBackupSaveDone)), 1);
        work.remove(&closing);
        return Run::done(str(kBackupSaveTitle), str(kBackupSaveDone), n);
    });
}

BackupResult RestoreKT(const QString& dataFile, const QString& folder, bool removable, const BackupCallbacks& cb)
{
    const Run run(cb, str(kBackupReadTitle), QStringLiteral("現在のデータファイルは変更されていません。"));
    return run.guard([&] {
        const QFileInfo data(dataFile);
        QString where = folder;
        const QString control = findControl(run, removable, where);
        const int n = readVolumeControl(control);
        if (removable) {
            BackupAsk q = question(BackupQuestion::ConfirmMediaCount, str(kBackupCheckTitle),
                                   QStringLiteral("フロッピーディスクは %1 枚です。よろしいですか。").arg(n), 0, n, where);
            run.ask(q);
            where = q.folder;
        }
        ProgressPacer starting(run.stage(QStringLiteral("バックアップファイルを読込中です･･･")), 1);
        WorkFolder work(data.absolutePath(), &starting);
        const QString joinedPath = work.path(str(kVolumeArchiveName));
        {
            QFile joined(joinedPath);
            if (!joined.open(QIODevice::WriteOnly)) throwFileFailure(QStringLiteral("作成できません"), joined);
            for (int k = 1; k <= n; ++k) {
                const QString part = findPart(run, removable, k, n, where);
                ProgressPacer pacer(run.stage(removable ? QStringLiteral("%1/ %2 枚目のフロッピーディスクを読込中です･･･").arg(k).arg(n)
                                                        : QStringLiteral("バックアップファイルを読込中です･･･（%1/ %2）").arg(k).arg(n)),
                                    QFileInfo(part).size());
                pacer.report(0);
                appendVolumePart(part, k, n, joined, &pacer);
                pacer.finish();
            }
            if (!joined.flush()) throwFileFailure(QStringLiteral("書き込めません"), joined);
        }
        const QString restored = work.path(QStringLiteral("restored.mdb"));
        DefrostKT(run, joinedPath, data.fileName(), restored);
        bringUpToDate(restored, DbKind::Data);
        ProgressPacer pacer(run.stage(QStringLiteral("データファイルを置き換え中です･･･")), 1);
        syncPathToDisk(restored, &pacer);
        replaceFile(restored, dataFile, &pacer);
        work.remove(&pacer);
        return Run::done(str(kBackupReadTitle), str(kBackupReadDone), n);
    });
}

BackupResult SaveDataFileToHdd(const QString& source, DbKind kind, const QString& target, const BackupCallbacks& cb)
{
    return copyFile(source, kind, target, cb, false);
}

BackupResult ReadDataFileFromHdd(const QString& source, DbKind kind, const QString& target, const BackupCallbacks& cb)
{
    return copyFile(source, kind, target, cb, true);
}
