#pragma once

#include <QList>
#include <QString>

#include <optional>

// Zone rows worked out from a shop's internal width and depth: zones of equal depth from the frontage
// back (Zone A, Zone B, ...), each weighted half the one before, then the remainder behind them.

// The zoning convention: the depth of each zone (in the analysis's unit), how many zones come before
// the remainder, and the remainder's divisor (0: the next halving after the last zone, A/8 after three).
struct TRVXZoningConvention
{
    double ZoneDepth = 20;
    int Zones = 3;
    double RemainderDivisor = 0;
};

// One row the zoning gives: its name, area and weighting divisor (A/1, A/2, ...).
struct TRVXAutoZoneRow
{
    QString Name;
    double Area = 0;
    double Denominator = 1;
};

// The common zone depths: 20 ft or 6.1 m, and 30 ft or 9.14 m.
double DefaultZoneDepth(bool iMetric);
double ThirtyFootZoneDepth(bool iMetric);

// The rows for a shop of the given internal width and depth; rows with no area are left out. Nullopt
// with a message for a width, depth or zone depth that is not above 0, a number of zones below 1, or a
// negative remainder divisor.
std::optional<QList<TRVXAutoZoneRow>> AutoZoneRows(double iWidth, double iDepth,
                                                   const TRVXZoningConvention& iConvention, QString& oError);
