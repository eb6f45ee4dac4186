#pragma once
// The progress of long work (copies, archives, checks) handed to a caller
// that serves its event loop from the callback, and the stop it may ask for.
#include <QElapsedTimer>
#include <QtGlobal>
#include <exception>
#include <functional>

// The operator stopped the work (the progress callback answered false).
class WorkCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// Called while long work runs with how far it has come (done of total; bytes,
// or pages for a database copy). Answering false stops the work.
using ProgressFn = std::function<bool(qint64 done, qint64 total)>;

// Hands progress on to a ProgressFn at most once per interval (and always for
// the first and the last report), so that a caller serving its event loop from
// the callback is called often without being flooded. The work between two
// reports must stay short (a block of 64 KiB or so): that is what keeps the
// caller's event loop served. Throws WorkCancelled when the callback answers
// false.
class ProgressPacer {
public:
    ProgressPacer(ProgressFn fn, qint64 total, int intervalMs = 10);
    void report(qint64 done);
    // Reports the total whatever the time since the last report.
    void finish();
    // Adds bytes to the last value and reports it (paced): for work done in
    // several calls that share one pacer.
    void advance(qint64 bytes) { report(last_ + bytes); }
    // Reports the last value again (paced): for waits that make no progress.
    void keepAlive() { report(last_); }
    qint64 total() const { return total_; }

private:
    void call(qint64 done);
    ProgressFn fn_;
    qint64 total_;
    int intervalMs_;
    QElapsedTimer timer_;
    bool started_ = false;
    qint64 last_ = 0;
};
