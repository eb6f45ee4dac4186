#pragma once
// Removable media as the desktop mounts them (USB sticks, memory cards,
// floppy disks), for the backup to offer first and to know whether a folder
// stands for one medium of several or for all of them.
#include <QString>
#include <QStringList>

// The folders where removable media are mounted now, in the order of their mounts.
QStringList removableMediaFolders();
// Whether the folder lies on removable media.
bool isRemovableFolder(const QString& folder);
