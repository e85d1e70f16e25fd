#pragma once

#include "analytics/RVXAutoZoning.h"

#include <QList>
#include <QString>

class TRVXAccommodationList;

// Two helpers around the zones: splitting a masked part off a zone, and telling when a shop is too
// large or too deep for zoning to suit it.

// The divisor of the masked part of a zone: halfway between the zone's divisor and the next zone's,
// which halves it again (A/3 in Zone B at A/2, A/6 in Zone C at A/4).
double MaskedAreaDenominator(double iZoneDenominator);

// Splits iArea off the row named iZoneName (compared without regard to case) into a row of its own
// right beneath it, "<zone> masked" at MaskedAreaDenominator. False with a message, the rows unchanged,
// for a zone that is not there or an area not above 0 or above the zone's.
bool SplitMaskedArea(QList<TRVXAutoZoneRow>& ioRows, const QString& iZoneName, double iArea, QString& oError);

// Above this ground floor area a zoned analysis is unusual.
constexpr double kLargeShopSquareMetres = 1850;

// Why the overall model may suit the analysis better than zoning: a ground floor above 1,850 m²
// (19,913 sq ft), or a remainder holding more than half the ITZA; empty when neither or for an
// analysis that is not zoned.
QString LargeShopReason(const TRVXAccommodationList& iAnalysis);
