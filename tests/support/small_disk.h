#pragma once
// A small disk of its own for a test: a tmpfs of a few kilobytes mounted on
// a fresh temporary folder, so that a file written there fills it up the way
// a full disk does. Mounting needs root (or the right to mount); where it is
// refused, refusal() says why and the test skips. The disk is unmounted when
// the object goes, whichever way the test leaves.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

class SmallDisk {
public:
    explicit SmallDisk(int kilobytes)
    {
        if (!dir_.isValid()) {
            refusal_ = QStringLiteral("no temporary folder for the disk: ") + dir_.errorString();
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + 'k';
        if (::mount("tmpfs", mountPoint().constData(), "tmpfs", 0, options.constData()) != 0) {
            refusal_ = QStringLiteral("mounting a tmpfs of %1 KB was refused (%2): the test needs root")
                           .arg(kilobytes)
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk()
    {
        // A file the test left open keeps the disk busy: it goes when that closes.
        if (mounted_ && ::umount(mountPoint().constData()) != 0) ::umount2(mountPoint().constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const QString& refusal() const { return refusal_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // Makes the disk read-only from now on (its files stay as they are).
    bool makeReadOnly()
    {
        return mounted_ && ::mount(nullptr, mountPoint().constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray mountPoint() const { return QFile::encodeName(dir_.path()); }

    QTemporaryDir dir_;
    bool mounted_ = false;
    QString refusal_;
};
