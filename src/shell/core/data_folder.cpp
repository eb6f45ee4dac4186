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

void createMainFile(const QString& path, const QString& firstDataName, const QString& firstTitle)
{
    Db db = Db::create(path, DbKind::Main);
    db.transaction([&] {
        for (int fno = 1; fno <= kDataSlots; ++fno) {
            const bool used = fno == 1;
            db.exec(QStringLiteral(R"(INSERT INTO "DbName" ("fno", "Title", "MDBName") VALUES (?, ?, ?))"),
                    {fno, used ? firstTitle : QString(), used ? firstDataName : dbNullText()});
        }
        db.exec(QStringLiteral(R"(INSERT INTO "CurrentMDB" ("CurrentDbName", "currentDbTitle") VALUES (?, ?))"),
                {firstDataName, firstTitle});
    });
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

// True when the folder holds none of the program's own files yet (it may
// hold the postal database put there by the set-up).
bool holdsNoBooks(const QString& dataDir)
{
    QDir dir(dataDir);
    const QStringList own = dir.entryList({QString::fromUtf16(kMainFileName), QString::fromUtf16(kOrgDataFileName),
                                           QStringLiteral("OzkData*.mdb")},
                                          QDir::Files);
    return own.isEmpty();
}

// Makes the main file, the work file, the template and the first data file
// in an empty folder of its own.
void makeFirstFiles(const QString& folder)
{
    const QString firstData = dataFileNameForSlot(1);
    createMainFile(folder + QString::fromUtf16(kMainFileName), firstData, QStringLiteral("New Data"));
    Db::create(folder + QString::fromUtf16(kWorkFileName), DbKind::Work);
    createTemplateFile(folder + QString::fromUtf16(kOrgDataFileName));
    createDataFileFromTemplate(folder + QString::fromUtf16(kOrgDataFileName), folder + firstData);
}

}  // namespace

void prepareDataFolder(const QString& dataDirIn)
{
    const QString dataDir = withSlash(dataDirIn);
    QDir dir(dataDir);
    const bool exists = dir.exists();
    if (exists && !holdsNoBooks(dataDir)) {
        const QString work = dataDir + QString::fromUtf16(kWorkFileName);
        if (!QFileInfo::exists(work)) Db::create(work, DbKind::Work);
        return;
    }

    // Build the files in a folder of their own and move them into place, so
    // that an interrupted first start leaves nothing half-made.
    const QString parent = QFileInfo(dataDir.chopped(1)).absolutePath();
    if (!QDir().mkpath(parent))
        throw DbError(QStringLiteral("フォルダを作成できません: ") + QDir::toNativeSeparators(parent));
    const QString temp = withSlash(dataDir.chopped(1) + QStringLiteral(".new-") + QUuid::createUuid().toString(QUuid::Id128));
    if (!QDir().mkpath(temp))
        throw DbError(QStringLiteral("フォルダを作成できません: ") + QDir::toNativeSeparators(temp));
    try {
        makeFirstFiles(temp);
        if (!exists) {
            if (!QDir().rename(temp.chopped(1), dataDir.chopped(1)))
                throw DbError(QStringLiteral("データフォルダを作成できません: ") + QDir::toNativeSeparators(dataDir));
            return;
        }
        // The folder is there already (holding only other files, such as
        // the postal database): the new files go into it, the main file
        // last, since its presence marks the folder as set up.
        QStringList names = QDir(temp).entryList(QDir::Files);
        names.removeAll(QString::fromUtf16(kMainFileName));
        names.append(QString::fromUtf16(kMainFileName));
        for (const QString& n : names) {
            if (QFileInfo::exists(dataDir + n) || !QFile::rename(temp + n, dataDir + n))
                throw DbError(QStringLiteral("データファイルを作成できません: ") + QDir::toNativeSeparators(dataDir + n));
        }
        QDir(temp).removeRecursively();
    } catch (...) {
        QDir(temp).removeRecursively();
        throw;
    }
}
