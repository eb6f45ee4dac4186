#include "data_folder.h"

#include "db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

QString withSlash(QString p)
{
    p = QDir::fromNativeSeparators(p);
    if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return p;
}

QString seedScript()
{
    QFile f(QStringLiteral(":/schema/seed/template.sql"));
    if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("テンプレートの初期データを読めません"));
    return QString::fromUtf8(f.readAll());
}

}  // namespace

ProgramFolders resolveFolders(const QString& programDir)
{
    ProgramFolders f;
    const QString app = withSlash(programDir);
    if (QFileInfo::exists(app + QString::fromUtf16(kDevMarkerName))) {
        f.dataDir = withSlash(QStringLiteral(OZK_DEV_DATA_DIR));
        f.appDir = withSlash(QStringLiteral(OZK_DEV_APP_DIR));
        f.yubinFile = QStringLiteral(OZK_DEV_YUBIN_FILE);
    } else {
        f.appDir = app;
        f.dataDir = app + QStringLiteral("data/");
        f.yubinFile = f.dataDir + QString::fromUtf16(kYubinFileName);
    }
    return f;
}

QString dataFileNameForSlot(int fno) { return QStringLiteral("OzkData%1.mdb").arg(fno); }

void createTemplateFile(const QString& path)
{
    Db db = Db::create(path, DbKind::Data);
    db.transaction([&] { db.execScript(seedScript()); });
}

void createDataFileFromTemplate(const QString& templatePath, const QString& targetPath)
{
    if (QFileInfo::exists(targetPath))
        throw DbError(QStringLiteral("データは既に存在します。") + QDir::toNativeSeparators(targetPath));
    checkDbFile(templatePath, DbKind::Data);
    const QString temp = targetPath + QStringLiteral(".part-") + QUuid::createUuid().toString(QUuid::Id128);
    QFile src(templatePath);
    if (!src.copy(temp)) {
        QFile::remove(temp);
        throw DbError(QStringLiteral("テンプレートをコピーできません: ") + src.errorString());
    }
    if (!QFile::rename(temp, targetPath)) {
        QFile::remove(temp);
        throw DbError(QStringLiteral("データファイルを作成できません: ") + QDir::toNativeSeparators(targetPath));
    }
    // Opening brings the copy's tables up to date when the template is older.
    Db check = Db::open(targetPath, DbKind::Data);
}

namespace {

const QString kSetupPrefix = QStringLiteral(".setup-");

// Removes what an interrupted start or copy left behind: the build folders
// of a set-up (inside the data folder, and beside it from older versions)
// and unfinished copies of the template.
void removeLeftovers(const QString& dataDir)
{
    QDir dir(dataDir);
    for (const QString& d : dir.entryList({kSetupPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(dataDir + d).removeRecursively();
    for (const QString& f : dir.entryList({QStringLiteral("*.part-*")}, QDir::Files | QDir::Hidden))
        QFile::remove(dataDir + f);
    const QFileInfo self(dataDir.chopped(1));
    QDir parent = self.dir();
    for (const QString& d : parent.entryList({self.fileName() + QStringLiteral(".new-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(parent.filePath(d)).removeRecursively();
}

// False when the work file is damaged, is not a work file, or is one of a
// newer version of the program (left by it before this one was started
// again): it holds nothing but scratch rows and may be made again. Opening
// it checks that it is a work file of this version, and its pages are read
// through. Other failures (the file is in use, cannot be opened, the disk
// fails a read: the operator is to hear of that disk) are thrown.
bool workFileUsable(const QString& path)
{
    try {
        Db db = Db::open(path, DbKind::Work);
        return db.scalar(QStringLiteral("PRAGMA quick_check")).toString() == QStringLiteral("ok");
    } catch (const DbError& e) {
        if (e.fault() == DbFault::Corrupt || e.fault() == DbFault::WrongKind || e.fault() == DbFault::Newer) return false;
        throw;
    }
}

// Removes a database file with the journal SQLite may have left beside it,
// so that a file made in its place never meets the old file's journal.
void removeDbFile(const QString& path)
{
    for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm"), QString()}) {
        const QString p = path + suffix;
        if (QFileInfo::exists(p) && !QFile::remove(p))
            throw DbError(DbFault::ReadOnly, QStringLiteral("ファイルを削除できません: ") + QDir::toNativeSeparators(p));
    }
}

// The registered data files a folder holds: "OzkData<n>.mdb" for each slot.
QList<int> dataFileSlots(const QString& dataDir)
{
    QList<int> used;
    for (int fno = 1; fno <= kDataSlots; ++fno)
        if (QFileInfo::exists(dataDir + dataFileNameForSlot(fno))) used << fno;
    return used;
}

QString titleForSlot(int fno)
{
    return fno == 1 ? QStringLiteral("New Data") : QStringLiteral("New Data %1").arg(fno);
}

void createMainFileFor(const QString& path, const QList<int>& used)
{
    Db db = Db::create(path, DbKind::Main);
    db.transaction([&] {
        for (int fno = 1; fno <= kDataSlots; ++fno) {
            const bool inUse = used.contains(fno);
            db.exec(QStringLiteral(R"(INSERT INTO "DbName" ("fno", "Title", "MDBName") VALUES (?, ?, ?))"),
                    {fno, inUse ? titleForSlot(fno) : QString(), inUse ? QVariant(dataFileNameForSlot(fno)) : dbNullText()});
        }
        const int first = used.value(0, 1);
        db.exec(QStringLiteral(R"(INSERT INTO "CurrentMDB" ("CurrentDbName", "currentDbTitle") VALUES (?, ?))"),
                {dataFileNameForSlot(first), titleForSlot(first)});
    });
}

// A folder of its own inside the data folder where new files are made
// before they are moved into place (one rename each, on the same disk).
class BuildFolder {
public:
    explicit BuildFolder(const QString& dataDir)
        : path_(dataDir + kSetupPrefix + QUuid::createUuid().toString(QUuid::Id128) + QLatin1Char('/'))
    {
        if (!QDir().mkpath(path_))
            throw DbError(DbFault::ReadOnly, QStringLiteral("フォルダを作成できません: ") + QDir::toNativeSeparators(path_));
    }
    ~BuildFolder() { QDir(path_).removeRecursively(); }
    const QString& path() const { return path_; }

private:
    QString path_;
};

// Moves the built files into the data folder, in the order given. When one
// cannot be moved, the ones already moved are taken out again: they were
// missing before, so the folder is as it was.
void moveIntoPlace(const QString& from, const QString& dataDir, const QStringList& names)
{
    QStringList moved;
    for (const QString& n : names) {
        if (QFileInfo::exists(dataDir + n) || !QFile::rename(from + n, dataDir + n)) {
            for (const QString& m : moved) QFile::remove(dataDir + m);
            throw DbError(DbFault::ReadOnly, QStringLiteral("データファイルを作成できません: ") + QDir::toNativeSeparators(dataDir + n));
        }
        moved << n;
    }
}

// Replaces a damaged work file with a new one, made aside and moved over it.
void remakeWorkFile(const QString& dataDir)
{
    const QString work = dataDir + QString::fromUtf16(kWorkFileName);
    BuildFolder build(dataDir);
    Db::create(build.path() + QString::fromUtf16(kWorkFileName), DbKind::Work);
    removeDbFile(work);
    moveIntoPlace(build.path(), dataDir, {QString::fromUtf16(kWorkFileName)});
}

// A folder without a main file: what is missing is made aside, then moved
// in, the main file last, since its presence marks the folder as set up.
// Data files found in the folder are kept and registered in their slots.
void completeFolder(const QString& dataDir)
{
    const QString workName = QString::fromUtf16(kWorkFileName);
    const QString orgName = QString::fromUtf16(kOrgDataFileName);
    const QString mainName = QString::fromUtf16(kMainFileName);
    BuildFolder build(dataDir);
    const QString& b = build.path();
    QStringList names;

    const QString work = dataDir + workName;
    if (QFileInfo::exists(work) && !workFileUsable(work)) removeDbFile(work);
    if (!QFileInfo::exists(work)) {
        Db::create(b + workName, DbKind::Work);
        names << workName;
    }
    QString templ = dataDir + orgName;
    if (!QFileInfo::exists(templ)) {
        templ = b + orgName;
        createTemplateFile(templ);
        names << orgName;
    }
    QList<int> used = dataFileSlots(dataDir);
    if (used.isEmpty()) {
        createDataFileFromTemplate(templ, b + dataFileNameForSlot(1));
        names << dataFileNameForSlot(1);
        used << 1;
    }
    createMainFileFor(b + mainName, used);
    names << mainName;
    moveIntoPlace(b, dataDir, names);
}

}  // namespace

void prepareDataFolder(const QString& dataDirIn)
{
    const QString dataDir = withSlash(dataDirIn);
    const bool existed = QDir(dataDir).exists();
    if (!existed && !QDir().mkpath(dataDir))
        throw DbError(DbFault::ReadOnly, QStringLiteral("データフォルダを作成できません: ") + QDir::toNativeSeparators(dataDir));
    try {
        removeLeftovers(dataDir);
        if (QFileInfo::exists(dataDir + QString::fromUtf16(kMainFileName))) {
            // Set up already: only the work file (scratch rows) is made
            // again, when it is missing or damaged. A run that ended left
            // a new one (WorkFileInUse), so its pages are read through at
            // every start in about a millisecond. One that the run before
            // may have left half written is made again outright: that run
            // did not end (its mark is still there), or a write's journal
            // lies beside it.
            const QString work = dataDir + QString::fromUtf16(kWorkFileName);
            const bool halfWritten = QFileInfo::exists(dataDir + QString::fromUtf16(kWorkInUseName))
                                     || QFileInfo::exists(work + QStringLiteral("-journal"));
            if (halfWritten || !QFileInfo::exists(work) || !workFileUsable(work)) remakeWorkFile(dataDir);
            return;
        }
        completeFolder(dataDir);
    } catch (...) {
        // A folder this start made is taken away again when nothing could be put in it.
        if (!existed) QDir(dataDir).removeRecursively();
        throw;
    }
}

WorkFileInUse::WorkFileInUse(const QString& dataDir)
    : dataDir_(withSlash(dataDir)), path_(dataDir_ + QString::fromUtf16(kWorkInUseName))
{
    QFile f(path_);
    if (!f.open(QIODevice::WriteOnly))
        throw DbError(DbFault::ReadOnly, QStringLiteral("ファイルを作成できません: ") + QDir::toNativeSeparators(path_));
}

WorkFileInUse::~WorkFileInUse()
{
    // The run's scratch rows are not kept: the next start finds a new work
    // file, whatever damage this run met in the old one, and checks it
    // quickly. When it cannot be made, the mark stays, and the next start
    // makes it.
    try {
        remakeWorkFile(dataDir_);
    } catch (const DbError&) {
        return;  // the mark left says so to the next start
    }
    QFile::remove(path_);
}
