#include "write_guard.h"

#include <QStringList>

#include <algorithm>

#include <exception>

namespace {

// The step the screen's reads belong to now (screens read on the GUI thread).
ReadStep* currentStep = nullptr;

}  // namespace

ReadStep::ReadStep() : outer_(currentStep), exceptions_(std::uncaught_exceptions()) { currentStep = this; }

ReadStep::~ReadStep()
{
    currentStep = outer_;
    if (failures_.empty() || std::uncaught_exceptions() > exceptions_) return;
    if (outer_) {
        for (const Failure& f : failures_) outer_->failures_.push_back(f);
        if (outer_->inUse_.isEmpty()) outer_->inUse_ = inUse_;
        return;
    }
    // One box for each reason, naming in order what it kept from being read.
    std::vector<std::pair<QString, QStringList>> byReason;
    for (const Failure& f : failures_) {
        auto same = std::find_if(byReason.begin(), byReason.end(), [&](const auto& r) { return r.first == f.reason; });
        if (same == byReason.end()) byReason.push_back({f.reason, {f.what}});
        else if (!same->second.contains(f.what)) same->second << f.what;
    }
    for (const auto& [reason, whats] : byReason) ShowMsg読込失敗(whats.join(QStringLiteral("、")), reason);
}

ReadStep* ReadStep::current() { return currentStep; }

bool ReadStep::skips(const QString& what)
{
    if (inUse_.isEmpty()) return false;
    failures_.push_back({what, inUse_});
    return true;
}

void ReadStep::failed(const QString& what, const DbError& e)
{
    failures_.push_back({what, e.explained()});
    if (e.fault() == DbFault::Locked && inUse_.isEmpty()) inUse_ = e.explained();
}
