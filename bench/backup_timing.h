#pragma once
// What the backup benchmarks share: gzip run on a file for comparison,
// where a backup or restore run's time goes, stage by stage, and the memory
// a process holds.
#include "backup.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <stdexcept>
#include <utility>
#include <vector>

// gzip with args, reading in and writing out.
inline void gzip(const QStringList& args, const QString& in, const QString& out)
{
    QProcess p;
    p.setStandardInputFile(in);
    p.setStandardOutputFile(out);
    p.start(QStringLiteral("gzip"), args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0) throw std::runtime_error("gzip failed");
}

// Where a run's time goes: the seconds from the first report of each stage
// to the first report of the next (the last stage to the end).
struct StageClock {
    QElapsedTimer clock;
    std::vector<std::pair<QString, qint64>> starts;
    bool report(const BackupProgress& p)
    {
        if (starts.empty() || starts.back().first != p.stage) starts.emplace_back(p.stage, clock.nsecsElapsed());
        return true;
    }
    double seconds(const QString& prefix) const
    {
        double total = 0;
        for (size_t i = 0; i < starts.size(); ++i)
            if (starts[i].first.startsWith(prefix))
                total += ((i + 1 < starts.size() ? starts[i + 1].second : clock.nsecsElapsed()) - starts[i].second) / 1e9;
        return total;
    }
};

// A figure of this process's memory from /proc/self/status, in KiB: "VmHWM"
// (the most it has held so far), "VmRSS" (what it holds now); -1 where the
// system does not give it.
inline qint64 memoryKib(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    // Read whole: the system gives such a file no size, so atEnd() holds at once.
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
