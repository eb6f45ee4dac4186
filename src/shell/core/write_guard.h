#pragma once
// RunWrite runs an operation that writes to the database. The operation groups its
// statements in one transaction; when it fails nothing was saved, and the
// operator is told what could not be saved and the database's reason.
#include "db.h"
#include "messages.h"

template <class F>
bool RunWrite(const QString& what, F&& f)
{
    try {
        f();
        return true;
    } catch (const DbError& e) {
        ShowMsg書込失敗(what, e);
        return false;
    }
}

// Runs an operation that reads what a screen shows or edits. When it fails the
// operator is told what could not be read and why, and false comes back: the
// caller must not go on to write anything based on that read.
template <class F>
bool RunRead(const QString& what, F&& f)
{
    try {
        f();
        return true;
    } catch (const DbError& e) {
        ShowMsg読込失敗(what, e);
        return false;
    }
}
