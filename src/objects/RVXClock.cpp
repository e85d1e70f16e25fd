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
    if (clockOverride())
        return clockOverride()();
    // The local offset is looked up once a minute: a local-time conversion on every call costs a
    // time-zone check each time, and identifiers are made by the thousand when files are read.
    static qint64 offsetValidUntil = 0;
    static int offsetSeconds = 0;
    const qint64 utc = QDateTime::currentMSecsSinceEpoch();
    if (utc >= offsetValidUntil) {
        offsetSeconds = QDateTime::fromMSecsSinceEpoch(utc).offsetFromUtc();
        offsetValidUntil = utc + 60 * 1000 - utc % (60 * 1000);
    }
    return QDateTime::fromMSecsSinceEpoch(utc, Qt::OffsetFromUTC, offsetSeconds);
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
