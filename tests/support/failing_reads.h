#pragma once
// Reads of the data file that fail while a screen is in use, by either
// cause met in use: the disk under the data folder cannot read a page of a
// table (the tests' failing file system, failing_media.h), or another
// program holds the file locked past the busy timeout (other_program_lock.h).
//
//   FailingReads reads(*fx, ReadFault::Disk);    // before the screen opens
//   if (!reads.ready()) QSKIP(qPrintable(reads.whyNot()));
//   reads.failTable("顧客マスタ");                // Disk: that table; Lock: the whole file
//   ...                                          // the screen meets the failure
//   reads.heal();
//
// A test target that uses it calls ozk_uses_other_programs() (tests/CMakeLists.txt).
#include "db.h"
#include "failing_media.h"
#include "fixture.h"
#include "other_program_lock.h"
#include "screen.h"

#include <QCoreApplication>

#include <QMetaType>
#include <memory>

enum class ReadFault { Disk, Lock };
Q_DECLARE_METATYPE(ReadFault)

class FailingReads {
public:
    // With Disk, the fixture's data folder is made again on failing media:
    // construct it before anything reads the data folder.
    FailingReads(DataFolderFixture& fx, ReadFault fault) : fault_(fault)
    {
        if (fault_ != ReadFault::Disk) return;
        media_ = std::make_unique<FailingMedia>(fx.dir.filePath(QStringLiteral("media")));
        if (media_->mounted()) fx.useDataFolder(media_->folder() + QStringLiteral("/data/"));
    }
    // The screens are closed first: the media are unmounted once no file
    // on them is open.
    ~FailingReads()
    {
        heal();
        ScreenRegistry::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;

    bool ready() const { return fault_ == ReadFault::Lock || media_->mounted(); }
    QString whyNot() const { return !why_.isEmpty() ? why_ : media_ ? media_->whyNot() : QString(); }

    // From now on every read of a page of the table (Disk), or of the whole
    // data file (Lock), fails. False (with the reason in whyNot) when the
    // fault could not be set.
    bool failTable(const QString& table)
    {
        if (fault_ == ReadFault::Lock) {
            lock_ = std::make_unique<OtherProgramLock>(G.gDataFile);
            if (!lock_->holding()) why_ = lock_->whyNot();
            return lock_->holding();
        }
        media_->fail(QStringLiteral("read /data/OzkData1.mdb %1 always").arg(pageOf(table)));
        return true;
    }
    // From now on every read of the data file's first page (Disk), which
    // every opening of it reads, or of the whole file (Lock), fails.
    bool failFile()
    {
        if (fault_ == ReadFault::Lock) return failTable(QString());
        media_->fail(QStringLiteral("read /data/OzkData1.mdb 0 always"));
        return true;
    }
    // The next read of a page of the table fails, once (Disk only).
    void failTableOnce(const QString& table)
    {
        media_->fail(QStringLiteral("read /data/OzkData1.mdb %1 once").arg(pageOf(table)));
    }
    // The disk reads again; the other program lets go of the file.
    void heal()
    {
        if (media_ && media_->mounted()) media_->heal();
        if (lock_) lock_->release();
    }
    // How many reads the disk failed (Disk); -1 for a lock.
    int diskFailures() const { return media_ ? media_->failures() : -1; }

    // What the operator reads as the reason of the failure.
    QString reason() const
    {
        return fault_ == ReadFault::Disk ? QStringLiteral("読み込みエラー") : QStringLiteral("他のプログラムが使用中です");
    }

private:
    // A byte inside the first page of the table (or index) that holds rows.
    static qint64 pageOf(const QString& table)
    {
        Db db = Db::openReadOnly(G.gDataFile, DbKind::Data);
        const qint64 size = db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
        const qint64 page = db.scalar(QStringLiteral(R"(SELECT "pageno" FROM "dbstat" WHERE "name" = ? AND "pagetype" = 'leaf' ORDER BY "pageno" LIMIT 1)"),
                                      {table})
                                .toLongLong();
        return (page - 1) * size + 200;
    }

    ReadFault fault_;
    std::unique_ptr<FailingMedia> media_;
    std::unique_ptr<OtherProgramLock> lock_;
    QString why_;
};
