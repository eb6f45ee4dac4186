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
// With Disk alone (a test of the failing media, ozk_failing_media_test()),
// media() takes faults of any kind on any file of the data folder.
//
// A test target that uses it calls ozk_uses_other_programs() (tests/CMakeLists.txt).
#include "db.h"
#include "failing_media.h"
#include "fixture.h"
#include "other_program_lock.h"
#include "screen.h"
#include "table_page.h"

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
    // The media under the data folder (Disk only).
    FailingMedia& media() { return *media_; }
    // How many reads the disk failed (Disk); -1 for a lock.
    int diskFailures() const { return media_ ? media_->failures() : -1; }

    // What the operator reads as the reason of the failure.
    QString reason() const
    {
        return fault_ == ReadFault::Disk ? QStringLiteral("読み込みエラー") : QStringLiteral("他のプログラムが使用中です");
    }

private:
    // A byte inside the first leaf of the table (or index) that holds rows.
    static qint64 pageOf(const QString& table) { return byteInTable(G.gDataFile, DbKind::Data, table, Leaf::First); }

    ReadFault fault_;
    std::unique_ptr<FailingMedia> media_;
    std::unique_ptr<OtherProgramLock> lock_;
    QString why_;
};
