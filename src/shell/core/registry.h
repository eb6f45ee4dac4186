#pragma once
// The registry of data files in the main file: the titles the operator
// chooses from and the choice in use.
#include <QList>
#include <QString>
#include <optional>

struct RegisteredDataFile {
    int fno = 0;
    QString title;     // null when the row has no title
    QString fileName;  // never empty
};

struct DataFileListing {
    QList<RegisteredDataFile> files;  // slots with a file name, in slot order
    // The choice recorded in CurrentMDB; no value when the table has no row.
    std::optional<std::pair<QString, QString>> current;  // file name, title
};

// Reads the slots and the current choice; throws DbError when the main file
// cannot be read.
DataFileListing ReadDataFileListing(const QString& mainFile);
// The file name of the first slot with that title and a file name (a free
// slot that kept a title is never chosen); no value when none has it.
// Throws DbError when the main file cannot be read.
std::optional<QString> FindDataFileByTitle(const QString& mainFile, const QString& title);
// Records the choice in the first CurrentMDB row (a table without a row
// records nothing). One transaction; throws DbError.
void RecordCurrentDataFile(const QString& mainFile, const QString& fileName, const QString& title);
