#include "write_guard.h"

#include <QStringList>

#include <algorithm>

#include <exception>

namespace {

// The step the screen's reads belong to now (screens read on the GUI thread).
ReadStep* currentStep = nullptr;

}  // namespace

ReadStep::ReadStep(Reads reads) : outer_(currentStep), reads_(reads), exceptions_(std::uncaught_exceptions())
{
    // The file found held in the step around this one: nothing of it is tried here either.
    if (outer_ && reads_ == Reads::SameFile) inUse_ = outer_->inUse_;
    currentStep = this;
}

ReadStep::~ReadStep()
{
    currentStep = outer_;
    if (failures_.empty() || std::uncaught_exceptions() > exceptions_) return;
    if (outer_) {
        for (const Failure& f : failures_) outer_->failures_.push_back(f);
        if (outer_->inUse_.isEmpty() && reads_ == Reads::SameFile) outer_->inUse_ = inUse_;
        return;
    }
    // One box for each reason, naming in order what it kept from being read
    // (and what follows for the operator).
    struct Told {
        QString reason;
        QStringList whats;
        QStringList afters;
    };
    std::vector<Told> byReason;
    for (const Failure& f : failures_) {
        auto same = std::find_if(byReason.begin(), byReason.end(), [&](const Told& t) { return t.reason == f.reason; });
        if (same == byReason.end()) same = byReason.insert(byReason.end(), Told{f.reason, {}, {}});
        if (!same->whats.contains(f.what)) same->whats << f.what;
        if (!f.after.isEmpty() && !same->afters.contains(f.after)) same->afters << f.after;
    }
    for (const Told& t : byReason)
        ShowMsg読込失敗(t.whats.join(QStringLiteral("、")), t.reason, t.afters.join(QStringLiteral("\r\n")));
}

ReadStep* ReadStep::current() { return currentStep; }

bool ReadStep::skips(const QString& what)
{
    if (inUse_.isEmpty()) return false;
    failures_.push_back({what, inUse_, QString()});
    return true;
}

void ReadStep::failed(const QString& what, const DbError& e, const QString& after)
{
    failures_.push_back({what, e.explained(), after});
    if (e.fault() == DbFault::Locked && inUse_.isEmpty()) inUse_ = e.explained();
}

void TellReadFailure(const QString& what, const DbError& e, const QString& after)
{
    if (ReadStep* step = ReadStep::current()) step->failed(what, e, after);
    else ShowMsg読込失敗(what, e, after);
}
