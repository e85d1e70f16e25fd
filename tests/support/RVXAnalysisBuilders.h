/*
 * Builds accommodation lists for tests by adding rows and adjustments through the list's own Add
 * methods and setting their fields. Each helper returns the new row so a test can set more on it.
 * SetUpAdjustment fills in an adjustment that AddGFAdj or AddOtherAdj has just added to the
 * ground-floor or ancillary list. BuildWorkedExample gives a small zoned letting, and
 * BuildEveryKindAnalysis layers onto it every row kind, adjustment type and awkward text.
 * AllTotals reads the totals back in a fixed order so that two analyses compare entry by entry.
 */
#pragma once

// Builders of analyses shared by the tests of every layer.

#include "analysis/RVXAccommodation.h"

#include <initializer_list>

// A zone of that area; a denominator of 0 keeps the one the analysis gives a new zone in its place.
inline TRVXZonedAccommodation* AddZone(TRVXAccommodationList& ioList, double iArea, double iDenominator = 0)
{
    TRVXZonedAccommodation* zone = ioList.AddGFAccommodation();
    zone->SetArea(iArea);
    if (iDenominator != 0)
        zone->SetDenominator(iDenominator);
    return zone;
}

// A row weighted against the zones: its area is divided by iDenominator, and iPercentage defaults
// to 100, the full weighting.
inline TRVXAncillaryAccommodation* AddLinkedArea(TRVXAccommodationList& ioList, double iArea, double iDenominator,
                                                 double iPercentage = 100)
{
    TRVXAncillaryAccommodation* row = ioList.AddAncillaryAccommodation();
    row->SetArea(iArea);
    row->SetDenominator(iDenominator);
    row->SetPercentageWeighting(iPercentage);
    return row;
}

// The row is marked as using another rate, then given its area and that rate; no denominator or
// weighting is set on it.
inline TRVXAncillaryAccommodation* AddOwnRateArea(TRVXAccommodationList& ioList, double iArea, double iRate)
{
    TRVXAncillaryAccommodation* row = ioList.AddAncillaryAccommodation();
    row->SetUseOtherRate(true);
    row->SetArea(iArea);
    row->SetOtherRate(iRate);
    return row;
}

// An other-income row carries only a rent; no area is set.
inline TRVXOtherAccommodation* AddIncome(TRVXAccommodationList& ioList, double iRent)
{
    TRVXOtherAccommodation* row = ioList.AddOtherIncome();
    row->SetRent(iRent);
    return row;
}

inline TRVXAccAdjustment* SetUpAdjustment(TRVXAccAdjustment* ioAdj, TRVXAccAdjustmentType iType,
                                          TRVXAccAdjustmentModel iModel, double iValue, const QString& iRowID = {})
{
    ioAdj->SetAppliesTo(iType);
    ioAdj->SetAdjustmentModel(iModel);
    // Only the field that matches the model is set: a percentage model stores iValue as its
    // percentage, and any other model stores it as its amount. The other field keeps whatever the
    // new adjustment had.
    if (iModel == amPercentage)
        ioAdj->SetPercentageAdjustment(iValue);
    else
        ioAdj->SetAmountAdjustment(iValue);
    // Set even when no row ID is given; the atParticular types pass the chosen row's
    // ExternalReference here.
    ioAdj->SetParticularAccID(iRowID);
    return ioAdj;
}

inline TRVXAccAdjustment* AddGFAdj(TRVXAccommodationList& ioList, TRVXAccAdjustmentType iType,
                                   TRVXAccAdjustmentModel iModel, double iValue, const QString& iRowID = {})
{
    return SetUpAdjustment(ioList.AddGFAdjustment(), iType, iModel, iValue, iRowID);
}

inline TRVXAccAdjustment* AddOtherAdj(TRVXAccommodationList& ioList, TRVXAccAdjustmentType iType,
                                      TRVXAccAdjustmentModel iModel, double iValue, const QString& iRowID = {})
{
    // Every adjustment that is not a ground-floor one goes in this list, including the overall,
    // other-income and basic ones, as BuildEveryKindAnalysis uses it.
    return SetUpAdjustment(ioList.AddAncillaryAdjustment(), iType, iModel, iValue, iRowID);
}

// The worked example: zones 400 at A/1, 400 at A/2, 300 at A/4 (ITZA 675) and a basement of 500 at A/10.
inline void BuildWorkedExample(TRVXAccommodationList& ioList)
{
    ioList.SetAccommodationType(accZoned);
    // The ITZA traced: 400/1 + 400/2 + 300/4 = 400 + 200 + 75 = 675. The basement's 500 is a
    // linked area, not a zone.
    AddZone(ioList, 400, 1);
    AddZone(ioList, 400, 2);
    AddZone(ioList, 300, 4);
    AddLinkedArea(ioList, 500, 10);
}

// A zoned analysis with every row kind, every adjustment type and texts that test the file form.
inline void BuildEveryKindAnalysis(TRVXAccommodationList& ioList)
{
    // Starting from the worked example makes GFAccommodation(1) below the second zone, 400 at A/2.
    BuildWorkedExample(ioList);
    // Non-ASCII characters in the description, and backslashes, CR/LF and a marker-like prefix in
    // the notes, exercise how the file form escapes text.
    ioList.SetDescription(QString::fromUtf8("Unit 7 \u2013 \u00A3 rents"));
    ioList.SetNotes(QStringLiteral("First line\nSecond line with C:\\path\r\n\\ml:not a marker"));
    ioList.SetAddress(QStringLiteral("Unit 7\nThe Arcade"));
    ioList.SetManualITZAFigure(12.5);
    ioList.SetFitOutPeriodExplicit(true);
    ioList.SetFitOutPeriodInMonths(3);
    ioList.SetRentFreePeriodInMonths(7.5);
    ioList.SetCapitalContributionCurrency(15000);
    ioList.SetFitOutAllowanceCurrency(2500.25);
    ioList.SetFloorType(aftGrossExt);
    ioList.SetReviewClause(arcFitted);
    ioList.SetParkingSpaces(3);
    TRVXZonedAccommodation* zoneB = ioList.GFAccommodation(1);
    zoneB->SetExcludeAreaFromTotal(false);
    TRVXAncillaryAccommodation* store = AddOwnRateArea(ioList, 250.75, 7.125);
    // A negative rent checks that income rows are not required to be positive.
    TRVXOtherAccommodation* income = AddIncome(ioList, -350);
    income->SetAccUnitName(QStringLiteral("Service charge shortfall"));
    TRVXBasicAccommodation* basic = ioList.AddBasicAccommodation();
    // Extreme magnitudes, a tiny area and a huge rate, exercise how numbers are written and read
    // back.
    basic->SetArea(1e-5);
    basic->SetOtherRate(1.5e20);
    ioList.AddSpecification()->SetSpecification(QStringLiteral("Rear servicing"));
    AddGFAdj(ioList, atGroundFloor, amPercentage, 0.05);
    // Particular-row adjustments name their row by its ExternalReference, which the row has once
    // it is added.
    AddGFAdj(ioList, atParticularZone, amPercentage, -0.1, zoneB->ExternalReference());
    AddGFAdj(ioList, atGFUserSpecifiedText, amAmount, -500)->SetAppliesToDisplayLabel(QStringLiteral("Frontage"));
    AddOtherAdj(ioList, atAncillary, amPercentage, -0.05);
    AddOtherAdj(ioList, atOverall, amPercentage, 0.025);
    AddOtherAdj(ioList, atParticularAncillary, amPercentage, 0.1, store->ExternalReference());
    AddOtherAdj(ioList, atOtherIncome, amPercentage, 0.2);
    AddOtherAdj(ioList, atParticularOther, amPercentage, 0.5, income->ExternalReference());
    AddOtherAdj(ioList, atBasicIncome, amPercentage, 0.01);
    AddOtherAdj(ioList, atParticularBasic, amAmount, 10, basic->ExternalReference());
    AddOtherAdj(ioList, atOverallAndGFAdj, amPercentage, -0.03);
    AddOtherAdj(ioList, atUserSpecifiedText, amAmount, 1234.5678);
    // Coming last, the Zone A rate is solved from this target rent with every row and adjustment
    // already in place.
    ioList.SetERVSay(45678.9);
    ioList.CalculateZoneARateFromTargetRent(ioList.ERVSay(), true);
}

// Every total of an analysis, for comparing two analyses figure by figure.
inline QList<double> AllTotals(const TRVXAccommodationList& a)
{
    // The order is fixed and no entry is named, so a mismatch is reported only by its index.
    // TargetRentForDeductions feeds both its own entry and the deductions total.
    return {a.ZoneARate(),
            a.ZoneARateNoIncentives(),
            a.TargetRentForDeductions().ToDouble(),
            a.GetGFArea(),
            a.GetGFWeightedArea(),
            a.GetTotalWeightedGroundFloorArea(false),
            a.GetTotalWeightedGroundFloorArea(true),
            a.GetGFERV(),
            a.GetAncillaryArea(),
            a.GetTotalUnweightedAncillaryArea(),
            a.GetAncillaryERV(),
            a.GetBasicAccommodationTotalArea(),
            a.GetBasicAccommodationTotalERV(),
            a.GetOtherIncomeTotal(),
            a.GetTotalArea(),
            a.GetTotalERV(),
            a.GetGFAdjustmentsTotal(),
            a.GetAncillaryAdjustmentsTotal(),
            a.GetTotalAdjustments(),
            a.GetTotalERVAndAdjustments(),
            a.GetTotalOfDeductions(a.TargetRentForDeductions().ToDouble()),
            a.GetTotalERVAndDeductions(),
            a.GetTotalERVDeductionsAndAdjustments()};
}
