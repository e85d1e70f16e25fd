#pragma once

#include "analysis/RVXAccommodation.h"

#include <QStringList>

// The names of an analysis's rows, in order, for comparing with what a screen built.

inline QStringList ZoneNames(const TRVXAccommodationList& iList)
{
    QStringList names;
    for (int i = 0; i < iList.NumberOfGFAccommodations(); ++i)
        names << iList.GFAccommodation(i)->AccUnitName();
    return names;
}

inline QStringList AreaNames(const TRVXAccommodationList& iList)
{
    QStringList names;
    for (int i = 0; i < iList.NumberOfAncillaryAccommodations(); ++i)
        names << iList.AncillaryAccommodation(i)->AccUnitName();
    return names;
}
