#include "media.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

QByteArray readSys(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

// A block device is removable when the kernel says so of its disk, or when
// the disk hangs on USB (USB hard disks do not call themselves removable).
bool isRemovableDevice(const QByteArray& device)
{
    if (!device.startsWith("/dev/")) return false;
    const QString dev = QFileInfo(QString::fromLocal8Bit(device)).canonicalFilePath();
    const QString name = QFileInfo(dev.isEmpty() ? QString::fromLocal8Bit(device) : dev).fileName();
    QString sys = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (sys.isEmpty()) return false;
    if (QFileInfo::exists(sys + QStringLiteral("/partition"))) sys = QFileInfo(sys).path();  // the whole disk
    return readSys(sys + QStringLiteral("/removable")) == "1" || sys.contains(QLatin1String("/usb"));
}

bool isRemovableVolume(const QStorageInfo& v)
{
    if (!v.isValid() || !v.isReady()) return false;
    const QString root = v.rootPath();
    // The places desktops mount removable media.
    if (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/"))) return true;
    return isRemovableDevice(v.device());
}

}  // namespace

QStringList removableMediaFolders()
{
    QStringList folders;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (isRemovableVolume(v)) folders << v.rootPath();
    return folders;
}

bool isRemovableFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    return isRemovableVolume(QStorageInfo(folder));
}
