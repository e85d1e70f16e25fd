/*
 * Helpers for the analysis tests. Each one adds a single accommodation row or adjustment to a
 * TRVXAccommodationList, sets its figures and returns it so that a test can set more on it.
 * BuildWorkedExample combines them into a zoned list of three zones and one linked area.
 */
#pragma once

// Small builders shared by the analysis tests.

#include "analysis/RVXAccommodation.h"

#include <initializer_list>

inline TRVXZonedAccommodation* AddZone(TRVXAccommodationList& ioList, double iArea, double iDenominator)
{
    TRVXZonedAccommodation* zone = ioList.AddGFAccommodation();
    zone->SetArea(iArea);
    zone->SetDenominator(iDenominator);
    return zone;
}

// The percentage weighting defaults to 100, which is the value passed when a test gives none.
inline TRVXAncillaryAccommodation* AddLinkedArea(TRVXAccommodationList& ioList, double iArea, double iDenominator,
                                                 double iPercentage = 100)
{
    TRVXAncillaryAccommodation* row = ioList.AddAncillaryAccommodation();
    row->SetArea(iArea);
    row->SetDenominator(iDenominator);
    row->SetPercentageWeighting(iPercentage);
    return row;
}

// Sets UseOtherRate and OtherRate and leaves the denominator unset.
inline TRVXAncillaryAccommodation* AddOwnRateArea(TRVXAccommodationList& ioList, double iArea, double iRate)
{
    TRVXAncillaryAccommodation* row = ioList.AddAncillaryAccommodation();
    row->SetUseOtherRate(true);
    row->SetArea(iArea);
    row->SetOtherRate(iRate);
    return row;
}

inline TRVXOtherAccommodation* AddIncome(TRVXAccommodationList& ioList, double iRent)
{
    TRVXOtherAccommodation* row = ioList.AddOtherIncome();
    row->SetRent(iRent);
    return row;
}

// Only one of the two figures is set: amPercentage stores iValue as a percentage, and any other
// model stores it as an amount. An empty iRowID is still passed to SetParticularAccID.
inline TRVXAccAdjustment* SetUpAdjustment(TRVXAccAdjustment* ioAdj, TRVXAccAdjustmentType iType,
                                          TRVXAccAdjustmentModel iModel, double iValue, const QString& iRowID = {})
{
    ioAdj->SetAppliesTo(iType);
    ioAdj->SetAdjustmentModel(iModel);
    if (iModel == amPercentage)
        ioAdj->SetPercentageAdjustment(iValue);
    else
        ioAdj->SetAmountAdjustment(iValue);
    ioAdj->SetParticularAccID(iRowID);
    return ioAdj;
}

inline TRVXAccAdjustment* AddGFAdj(TRVXAccommodationList& ioList, TRVXAccAdjustmentType iType,
                                   TRVXAccAdjustmentModel iModel, double iValue, const QString& iRowID = {})
{
    return SetUpAdjustment(ioList.AddGFAdjustment(), iType, iModel, iValue, iRowID);
}

// Adds the adjustment to the ancillary adjustments, where AddGFAdj adds it to the GF adjustments.
inline TRVXAccAdjustment* AddOtherAdj(TRVXAccommodationList& ioList, TRVXAccAdjustmentType iType,
                                      TRVXAccAdjustmentModel iModel, double iValue, const QString& iRowID = {})
{
    return SetUpAdjustment(ioList.AddAncillaryAdjustment(), iType, iModel, iValue, iRowID);
}

// The worked example: zones 400 at A/1, 400 at A/2, 300 at A/4 (ITZA 675) and a basement of 500 at A/10.
inline void BuildWorkedExample(TRVXAccommodationList& ioList)
{
    // The type is set before any rows are added.
    ioList.SetAccommodationType(accZoned);
    AddZone(ioList, 400, 1);
    AddZone(ioList, 400, 2);
    AddZone(ioList, 300, 4);
    AddLinkedArea(ioList, 500, 10);
}
