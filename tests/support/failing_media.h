#pragma once
// A folder on a disk that fails as real media fail: the file system
// failing_media_fs (failing_media_fs.c) mounted over a folder of the test's
// own, so that a chosen read, write or sync fails with EIO (or ENOSPC) in
// the kernel, under SQLite's own unix VFS and Qt's files, just as a USB
// stick with a bad sector fails them. Its files are read directly (no file
// can be mapped into memory), or through the kernel's page cache, so that
// SQLite may map them and a failing read meets a mapped page. Needs FUSE
// (/dev/fuse and fusermount3) and the file system built
// (ozk_failing_media_test in tests/CMakeLists.txt); where it cannot be
// mounted, mounted() is false and the test is skipped.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <sys/vfs.h>

class FailingMedia {
public:
    // How the files on the media are read (failing_media_fs.c).
    enum class Reading {
        Direct,            // every read goes to the file system: nothing is mapped
        ThroughPageCache,  // as a local disk is read: files may be mapped into memory
    };
    // Mounts the file system over folder + "/.under" at folder.
    explicit FailingMedia(const QString& folder, Reading reading = Reading::Direct) : mount_(folder)
    {
        const QString under = folder + QStringLiteral(".under");
        QDir().mkpath(under);
        QDir().mkpath(folder);
#ifndef OZK_FAILING_MEDIA_FS
        why_ = QStringLiteral("the failing file system is not built here (fuse3 was not found)");
        return;
#else
        if (!QFile::exists(QStringLiteral("/dev/fuse")) || QStandardPaths::findExecutable(QStringLiteral("fusermount3")).isEmpty()) {
            why_ = QStringLiteral("FUSE is not available here (/dev/fuse, fusermount3)");
            return;
        }
        fs_.setProgram(QStringLiteral(OZK_FAILING_MEDIA_FS));
        // The file system ends with this process, whichever way it ends.
        QStringList arguments{under, folder, QStringLiteral("--parent"), QString::number(QCoreApplication::applicationPid()),
                              QStringLiteral("-f")};
        if (reading == Reading::ThroughPageCache) arguments << QStringLiteral("--page-cache");
        fs_.setArguments(arguments);
        fs_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        fs_.start();
        QElapsedTimer t;
        t.start();
        while (!onFuse() && fs_.state() != QProcess::NotRunning && t.elapsed() < 20000) QThread::msleep(20);
        if (!onFuse()) {
            why_ = QStringLiteral("the failing file system could not be mounted here");
            fs_.kill();
            fs_.waitForFinished(5000);
        }
#endif
    }
    ~FailingMedia()
    {
        if (fs_.state() == QProcess::NotRunning) return;
        QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), QStringLiteral("-z"), mount_});
        if (!fs_.waitForFinished(20000)) fs_.kill();
        fs_.waitForFinished(5000);
    }
    FailingMedia(const FailingMedia&) = delete;
    FailingMedia& operator=(const FailingMedia&) = delete;

    bool mounted() const { return why_.isEmpty(); }
    const QString& whyNot() const { return why_; }
    const QString& folder() const { return mount_; }

    // The next fault (see failing_media_fs.c): "read <fragment> <offset>
    // once|always", "write <fragment> EIO|ENOSPC", "fsync <fragment>", "off".
    void fail(const QString& fault) const { control(fault.toUtf8()); }
    void heal() const { control("off"); }
    // How many operations failed so far.
    int failures() const
    {
        QFile f(mount_ + QStringLiteral("/.fault"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : -1;
    }

private:
    bool onFuse() const
    {
        struct statfs st {};
        return ::statfs(QFile::encodeName(mount_).constData(), &st) == 0 && st.f_type == 0x65735546;  // FUSE_SUPER_MAGIC
    }
    void control(const QByteArray& line) const
    {
        QFile f(mount_ + QStringLiteral("/.fault"));
        if (!f.open(QIODevice::WriteOnly) || f.write(line + '\n') != line.size() + 1) qFatal("the failing media take no fault");
    }

    QString mount_;
    QString why_;
    QProcess fs_;
};
