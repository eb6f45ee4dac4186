#pragma once
// Runs an operation that writes to the database. The operation groups its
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
        ShowMsg書込失敗(what, e.reason());
        return false;
    }
}
