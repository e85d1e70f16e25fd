#pragma once

#include <QList>
#include <QString>

class TRVXAccommodationList;

// The Zone A rate re-solved from the same target rent with one assumption changed at a time.
struct TRVXSensitivityRow
{
    QString Change; // "RentFree-1", "RentFree+1", "Amortisation-12", "Amortisation+12", "Remainder16" or
                    // "Remainder8" (where a remainder is weighted A/8 or A/16), "ItzaRoundingOn" or "ItzaRoundingOff"
    double ZoneARate = 0;
};

QList<TRVXSensitivityRow> SensitivityRows(const TRVXAccommodationList& iAnalysis);
// Whether the analysis has a zone row named as a remainder and weighted A/8 or A/16.
bool HasRemainderToReweight(const TRVXAccommodationList& iAnalysis);
