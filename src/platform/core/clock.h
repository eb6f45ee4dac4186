#pragma once
// The program's clock. Tests set a fixed time; the program reads the system clock.
#include <QDate>
#include <QDateTime>

namespace Clock {
QDateTime now();
QDate today();
// Fixes the clock at t (an invalid t returns to the system clock).
void setFixed(const QDateTime& t);
void reset();
}  // namespace Clock
