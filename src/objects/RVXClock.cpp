#include "objects/RVXClock.h"

#include <QRandomGenerator>

namespace {
std::function<QDateTime()>& clockOverride()
{
    static std::function<QDateTime()> theClock;
    return theClock;
}

QRandomGenerator& letters()
{
    // Seeded once per process from the system's entropy source.
    static QRandomGenerator theGenerator(QRandomGenerator::system()->generate());
    return theGenerator;
}
} // namespace

namespace rvx {

QDateTime currentDateTime()
{
    return clockOverride() ? clockOverride()() : QDateTime::currentDateTime();
}

void setClockForTesting(std::function<QDateTime()> iClock)
{
    clockOverride() = std::move(iClock);
}

int randomLetterIndex()
{
    return static_cast<int>(letters().bounded(26u));
}

void seedRandomLettersForTesting(quint32 iSeed)
{
    letters().seed(iSeed);
}

} // namespace rvx
