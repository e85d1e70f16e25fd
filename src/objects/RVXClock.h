#pragma once

#include <QDateTime>

#include <functional>

// The program's one seam for "now" and for random letters, so tests can pin both.
namespace rvx {

QDateTime currentDateTime();
// The current local date-time as a day count from 30 December 1899 (see RVXDateTime.h).
double currentDayCount();
void setClockForTesting(std::function<QDateTime()> iClock); // an empty function restores the system clock

int randomLetterIndex(); // uniformly 0..25
void seedRandomLettersForTesting(quint32 iSeed);

} // namespace rvx
