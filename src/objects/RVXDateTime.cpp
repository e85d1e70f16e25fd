/*
 * Converts between Qt dates and day counts from 30 December 1899. The whole part counts days and
 * the fraction is the time of day, and the fraction counts forward even before day zero.
 */
#include "objects/RVXDateTime.h"

#include <cmath>

namespace {
constexpr double kMsecsPerDay = 86400000.0;

QDate DayZero()
{
    return QDate(1899, 12, 30);
}
} // namespace

TDateTime DateToDayCount(QDate iDate)
{
    return static_cast<double>(DayZero().daysTo(iDate));
}

TDateTime DateTimeToDayCount(const QDateTime& iDateTime)
{
    // Six in the morning of the day before day zero gives days -1 and fraction 0.25, which makes
    // -1.25 and not -0.75.
    const double days = DateToDayCount(iDateTime.date());
    const double fraction = iDateTime.time().msecsSinceStartOfDay() / kMsecsPerDay;
    // Before day zero the whole part counts back while the fraction still counts forward.
    return days < 0 ? days - fraction : days + fraction;
}

QDate DayCountToDate(TDateTime iDayCount)
{
    // trunc, not floor, so -1.25 maps to day -1, matching how DateTimeToDayCount built the count.
    return DayZero().addDays(static_cast<qint64>(std::trunc(iDayCount)));
}

QDateTime DayCountToDateTime(TDateTime iDayCount)
{
    // Taking the absolute fraction undoes the sign rule: -1.25 gives the day before day zero plus
    // a quarter of a day, which is 06:00. Rounding to whole milliseconds absorbs binary error.
    const double fraction = std::fabs(iDayCount - std::trunc(iDayCount));
    const int msecs = static_cast<int>(std::llround(fraction * kMsecsPerDay));
    return QDateTime(DayCountToDate(iDayCount), QTime(0, 0)).addMSecs(msecs);
}
