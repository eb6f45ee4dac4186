/*
 * Passes progress on to fn_ at most once per intervalMs_; report always records the value, and
 * finish always calls with the total.
 */
#include "progress.h"

#include <utility>

ProgressPacer::ProgressPacer(ProgressFn fn, qint64 total, int intervalMs)
    : fn_(std::move(fn)), total_(total), intervalMs_(intervalMs)
{
}

void ProgressPacer::report(qint64 done)
{
    if (!fn_) return;
    last_ = done;
    // The first report always calls.
    if (started_ && timer_.elapsed() < intervalMs_) return;
    call(done);
}

void ProgressPacer::finish()
{
    if (fn_) call(total_);
}

void ProgressPacer::call(qint64 done)
{
    started_ = true;
    timer_.start();
    if (!fn_(done, total_)) throw WorkCancelled();
}
