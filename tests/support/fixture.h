#pragma once
// A data folder of its own for each test: made as on the program's first
// start, with the shared paths pointing into it.
#include "company.h"
#include "data_folder.h"
#include "db.h"
#include "shared_state.h"

#include <QTemporaryDir>
#include <QTest>

class DataFolderFixture {
public:
    DataFolderFixture()
    {
        resetSharedState();
        useDataFolder(dir.path() + QStringLiteral("/data/"));
        G.gCurrentDbName = QStringLiteral("OzkData1.mdb");
        G.g自社情報Loaded = true;  // the company values a test sets stand as loaded
    }
    ~DataFolderFixture() { resetSharedState(); }

    // Makes a data folder at folder (as on a first start) the one the shared
    // paths point into.
    void useDataFolder(const QString& folder)
    {
        dataDir = folder;
        prepareDataFolder(dataDir);
        G.gDataDir = dataDir;
        G.gMainFile = dataDir + QStringLiteral("OzkMain.mdb");
        G.gWorkFile = dataDir + QStringLiteral("OzkWork.mdb");
        G.gOrgDataFile = dataDir + QStringLiteral("OzkOrgData.mdb");
        G.gDataFile = G.gCopyDataFile = G.gHintDataFile = dataDir + QStringLiteral("OzkData1.mdb");
        G.gYubinFile = dataDir + QStringLiteral("yubin.mdb");
    }

    Db data() { return Db::open(G.gDataFile, DbKind::Data); }
    Db work() { return Db::open(G.gWorkFile, DbKind::Work); }

    // The whole content of a file as bytes, to show that a failed write changed nothing.
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString dataDir;
};
