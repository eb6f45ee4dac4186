#pragma once
// The files of one book: the main file (the list of books), the book's data
// file and the work file the screens fill. A library function that reads or
// writes a book takes this handle and opens what it needs from it.
#include "db.h"

#include <QString>

struct Book {
    QString mainFile;
    QString dataFile;
    QString workFile;

    Db openData() const { return Db::open(dataFile, DbKind::Data); }
    Db openWork() const { return Db::open(workFile, DbKind::Work); }
    Db openMain() const { return Db::open(mainFile, DbKind::Main); }
    // The work file with the data file attached as "d".
    Db openWorkWithData() const
    {
        Db db = openWork();
        db.attach(dataFile, QStringLiteral("d"), DbKind::Data);
        return db;
    }
    // The data file with the work file attached as "w".
    Db openDataWithWork() const
    {
        Db db = openData();
        db.attach(workFile, QStringLiteral("w"), DbKind::Work);
        return db;
    }
};
