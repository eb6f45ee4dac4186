#pragma once
// RunWrite runs an operation that writes to the database. The operation groups its
// statements in one transaction; when it fails nothing was saved, and the
// operator is told what could not be saved and the database's reason.
#include "db.h"
#include "messages.h"

#include <vector>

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

// The reads a screen makes as one step (its lists and its number as it
// opens), while the step lasts: a read that fails is told once, when the step
// ends, in one box naming everything of the step that could not be read (a
// box for each reason, should the reasons differ). Once a read found the file
// held by another program, the reads after it in the step are not tried
// (each would wait for that program again) and are named with it. Steps nest:
// the outer one tells what the inner ones met, and an inner step begun after
// the file was found held tries nothing either.
class ReadStep {
public:
    // What the step reads against the step around it: an inner step that
    // reads another file (the main file amid reads of the data file) is not
    // kept from it by the data file being held, nor keeps the outer step
    // from anything for its own file being held; what it could not read is
    // told with the outer step's all the same.
    enum class Reads { SameFile, AnotherFile };
    explicit ReadStep(Reads reads = Reads::SameFile);
    // Tells what could not be read (not while an exception leaves the step).
    ~ReadStep();
    ReadStep(const ReadStep&) = delete;
    ReadStep& operator=(const ReadStep&) = delete;

    // The step the reads of the screen belong to now; none outside a step.
    static ReadStep* current();
    // Whether the read of what is not tried (it is noted as not read).
    bool skips(const QString& what);
    // The read of what failed; after, when given, is what follows for the
    // operator (told on a line of its own under the reason).
    void failed(const QString& what, const DbError& e, const QString& after = QString());

private:
    struct Failure {
        QString what;
        QString reason;
        QString after;
    };
    std::vector<Failure> failures_;
    // The reason of the read that found the file held by another program.
    QString inUse_;
    ReadStep* outer_ = nullptr;
    Reads reads_;
    int exceptions_ = 0;
};

// A read of what failed: the step it belongs to notes it (ReadStep), or
// the operator is told at once. For reads that do not go through RunRead
// (a grid's rows).
void TellReadFailure(const QString& what, const DbError& e, const QString& after = QString());

// Runs an operation that reads what a screen shows or edits. When it fails the
// operator is told what could not be read and why (and `after`, what follows
// for the operator, on a line of its own), or the step it belongs to notes it
// (ReadStep), and false comes back: the caller must not go on to write
// anything based on that read.
template <class F>
bool RunRead(const QString& what, F&& f, const QString& after = QString())
{
    ReadStep* step = ReadStep::current();
    if (step && step->skips(what)) return false;
    try {
        f();
        return true;
    } catch (const DbError& e) {
        TellReadFailure(what, e, after);
        return false;
    }
}
