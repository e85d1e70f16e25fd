#include "objects/RVXClock.h"

#include "objects/RVXDateTime.h"

#include <QRandomGenerator>

namespace {
std::function<QDateTime()>& clockOverride()
{
    static std::function<QDateTime()> theClock;
    return theClock;
}

QRandomGenerator& letters()
{
    // Seeded once per thread from the system's entropy source.
    thread_local QRandomGenerator theGenerator(QRandomGenerator::system()->generate());
    return theGenerator;
}
} // namespace

namespace rvx {

namespace {

// Milliseconds of local wall-clock time since 1970. The local offset is looked up once a minute: a
// local-time conversion on every call costs a time-zone check, and identifiers are made by the
// thousand when files are read.
qint64 localMSecsSinceEpoch(int& oOffsetSeconds)
{
    thread_local qint64 offsetValidUntil = 0;
    thread_local int offsetSeconds = 0;
    const qint64 utc = QDateTime::currentMSecsSinceEpoch();
    if (utc >= offsetValidUntil) {
        offsetSeconds = QDateTime::fromMSecsSinceEpoch(utc).offsetFromUtc();
        offsetValidUntil = utc + 60 * 1000 - utc % (60 * 1000);
    }
    oOffsetSeconds = offsetSeconds;
    return utc + offsetSeconds * qint64(1000);
}

} // namespace

QDateTime currentDateTime()
{
    if (clockOverride())
        return clockOverride()();
    int offsetSeconds = 0;
    const qint64 local = localMSecsSinceEpoch(offsetSeconds);
    return QDateTime::fromMSecsSinceEpoch(local - offsetSeconds * qint64(1000), Qt::OffsetFromUTC, offsetSeconds);
}

double currentDayCount()
{
    if (clockOverride())
        return DateTimeToDayCount(clockOverride()());
    // 25,569 days lie between 30 December 1899 and 1 January 1970.
    int offsetSeconds = 0;
    return 25569.0 + static_cast<double>(localMSecsSinceEpoch(offsetSeconds)) / 86400000.0;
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
