/*
 * Splits a masked part off a zone row at one and a half times the zone's divisor. It also gives a
 * reason text when a zoned analysis has a ground floor above 1,850 m², or a remainder row holding
 * more than half the ITZA.
 */
#include "analytics/RVXShopChecks.h"

#include "analysis/RVXAccommodation.h"
#include "analytics/RVXAreaUnits.h"
#include "objects/RVXDisplayFormat.h"

double MaskedAreaDenominator(double iZoneDenominator)
{
    // For example, Zone B at A/2 gives a masked part at A/3, and Zone C at A/4 gives A/6.
    return iZoneDenominator * 1.5;
}

bool SplitMaskedArea(QList<TRVXAutoZoneRow>& ioRows, const QString& iZoneName, double iArea, QString& oError)
{
    for (qsizetype i = 0; i < ioRows.size(); ++i) {
        TRVXAutoZoneRow& zone = ioRows[i];
        if (zone.Name.compare(iZoneName, Qt::CaseInsensitive) != 0)
            continue;
        // The negated test also rejects NaN. An area equal to the zone's is accepted and leaves
        // the zone row at 0.
        if (!(iArea > 0) || iArea > zone.Area) {
            oError = QStringLiteral("The masked area must be a number above 0 and no more than the %1 of %2.")
                         .arg(FormatNumberStyle(zone.Area, 1), zone.Name);
            return false;
        }
        zone.Area -= iArea;
        const TRVXAutoZoneRow masked{zone.Name + QStringLiteral(" masked"), iArea,
                                     MaskedAreaDenominator(zone.Denominator)};
        // The masked row goes directly after its zone. Only the first row whose name matches is
        // split.
        ioRows.insert(i + 1, masked);
        return true;
    }
    oError = QStringLiteral("There is no zone named \"%1\".").arg(iZoneName);
    return false;
}

QString LargeShopReason(const TRVXAccommodationList& iAnalysis)
{
    if (iAnalysis.AccommodationType() != accZoned)
        return {};
    const bool metric = iAnalysis.DimensionsAreMetric();
    const double groundFloor = iAnalysis.GetTotalWeightedGroundFloorArea(true);
    // Converting to square metres lets one limit serve both units; 1850 / 0.09290304 is about
    // 19,913 sq ft, as the message shows.
    if (AreaInSquareMetres(groundFloor, metric) > kLargeShopSquareMetres)
        return QStringLiteral("The ground floor is %1 %2, above %3: the overall model may suit this shop better "
                              "than zoning.")
            .arg(FormatNumberStyle(groundFloor, 0), metric ? QStringLiteral("m²") : QStringLiteral("sq ft"),
                 metric ? QStringLiteral("1,850 m²") : QStringLiteral("19,913 sq ft"));
    const double itza = iAnalysis.GetTotalWeightedGroundFloorArea(false);
    // The loop is skipped when the ITZA is 0 or less. It returns the first remainder whose
    // weighted area is above half the ITZA.
    for (int i = 0; i < iAnalysis.NumberOfGFAccommodations() && itza > 0; ++i) {
        const TRVXZonedAccommodation* zone = iAnalysis.GFAccommodation(i);
        if (zone->AccUnitName().contains(QStringLiteral("remainder"), Qt::CaseInsensitive) &&
            zone->WeightedArea() > itza / 2)
            return QStringLiteral("%1 holds most of the ITZA: the overall model may suit this shop better than "
                                  "zoning.")
                .arg(zone->AccUnitName());
    }
    return {};
}
