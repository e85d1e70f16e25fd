#pragma once

#include <QDateTime>

#include <functional>

// The program's one seam for "now" and for random letters, so tests can pin both.
namespace rvx {

QDateTime currentDateTime();
void setClockForTesting(std::function<QDateTime()> iClock); // an empty function restores the system clock

int randomLetterIndex(); // uniformly 0..25
void seedRandomLettersForTesting(quint32 iSeed);

} // namespace rvx
