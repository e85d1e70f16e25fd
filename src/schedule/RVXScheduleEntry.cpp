/*
 * Converts schedule units to and from their short names, and turns an entry's area or rate into
 * the unit asked for, using the entry's Metric flag as the unit it was measured in.
 */
#include "schedule/RVXScheduleEntry.h"

#include "analytics/RVXAreaUnits.h"

QString ScheduleUnitName(TRVXScheduleUnit iUnit)
{
    // Any unit other than SquareMetres gives "sqft".
    return iUnit == TRVXScheduleUnit::SquareMetres ? QStringLiteral("sqm") : QStringLiteral("sqft");
}

bool ScheduleUnitFromName(const QString& iName, TRVXScheduleUnit& oUnit)
{
    // Matched regardless of case, so "SQM" is accepted; on an unknown name oUnit is left as it
    // was.
    if (iName.compare(QStringLiteral("sqft"), Qt::CaseInsensitive) == 0)
        oUnit = TRVXScheduleUnit::SquareFeet;
    else if (iName.compare(QStringLiteral("sqm"), Qt::CaseInsensitive) == 0)
        oUnit = TRVXScheduleUnit::SquareMetres;
    else
        return false;
    return true;
}

double TRVXScheduleEntry::AreaIn(TRVXScheduleUnit iUnit, double iArea) const
{
    // The entry's Metric flag tells the area helper which unit iArea is already in.
    return iUnit == TRVXScheduleUnit::SquareMetres ? AreaInSquareMetres(iArea, Metric)
                                                   : AreaInSquareFeet(iArea, Metric);
}

double TRVXScheduleEntry::RateIn(TRVXScheduleUnit iUnit, double iRate) const
{
    return iUnit == TRVXScheduleUnit::SquareMetres ? RatePerSquareMetre(iRate, Metric)
                                                   : RatePerSquareFoot(iRate, Metric);
}
