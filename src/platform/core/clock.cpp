/*
 * Gives the fixed time when one is set, otherwise the system time with its milliseconds dropped.
 */
#include "clock.h"

namespace {
QDateTime g_fixed;
}

QDateTime Clock::now()
{
    if (g_fixed.isValid()) return g_fixed;
    QDateTime t = QDateTime::currentDateTime();
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

QDate Clock::today() { return now().date(); }
void Clock::setFixed(const QDateTime& t) { g_fixed = t; }
void Clock::reset() { g_fixed = QDateTime(); }
