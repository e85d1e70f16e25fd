/*
 * Builds fully populated analyses for the data layer tests, with one builder for each group of
 * models. Each builder sets the accommodation type first, then adds rows, then adjustments,
 * because particular adjustments take the ExternalReference of a row built earlier in the same
 * call. All three builders then call AddIncentives and finish by setting ERVSay and deriving the
 * Zone A rate from it, so that derivation sees every row and adjustment. The values mix whole
 * numbers with fractions, negatives and zero.
 */
#pragma once

// Analyses for the data layer tests: one of each model with every row kind and adjustment type
// that model uses.

#include "support/RVXAnalysisBuilders.h"

// Sets the same incentives for every model. The values 7.5 months and 2500.25 are fractional, and
// the fit-out period is marked explicit before its months are set.
inline void AddIncentives(TRVXAccommodationList& ioList)
{
    ioList.SetAmortisationPeriodInMonths(120);
    ioList.SetRentFreePeriodInMonths(7.5);
    ioList.SetFitOutPeriodExplicit(true);
    ioList.SetFitOutPeriodInMonths(3);
    ioList.SetCapitalContributionCurrency(15000);
    ioList.SetFitOutAllowanceCurrency(2500.25);
}

// A zoned shop: zones, linked and own-rate ancillary areas, other income, specifications, and
// every ground-floor and other adjustment a zoned analysis uses.
inline void BuildEveryKindZoned(TRVXAccommodationList& ioList, bool iManualITZA)
{
    ioList.SetAccommodationType(accZoned);
    // The description holds a non-ASCII dash, built through fromUtf8.
    ioList.SetDescription(QString::fromUtf8("Unit 7 \u2013 the arcade"));
    AddZone(ioList, 400, 1);
    // Zone B is kept so that two ground-floor adjustments can point at it through its
    // ExternalReference.
    TRVXZonedAccommodation* zoneB = AddZone(ioList, 400, 2);
    AddZone(ioList, 300, 4);
    // A denominator of 3.33333 gives a weighting that is not a short decimal.
    AddZone(ioList, 212.5, 3.33333);
    AddLinkedArea(ioList, 500, 10);
    AddLinkedArea(ioList, 320, 15);
    // The yard store is rated at its own rate, and the particular ancillary adjustment below
    // points at it.
    TRVXAncillaryAccommodation* store = AddOwnRateArea(ioList, 250.75, 7.125);
    store->SetAccUnitName(QStringLiteral("Yard store"));
    TRVXOtherAccommodation* hoarding = AddIncome(ioList, 1200);
    hoarding->SetAccUnitName(QStringLiteral("Advertising hoarding"));
    AddIncome(ioList, -350)->SetAccUnitName(QStringLiteral("Service charge shortfall"));
    ioList.AddSpecification()->SetSpecification(QStringLiteral("Rear servicing"));
    ioList.AddSpecification()->SetSpecification(QStringLiteral("Air conditioning"));
    AddGFAdj(ioList, atGroundFloor, amPercentage, 0.05);
    // A zero percentage adjustment sits alongside the non-zero ones.
    AddGFAdj(ioList, atGroundFloor, amPercentage, 0);
    AddGFAdj(ioList, atParticularZone, amPercentage, -0.1, zoneB->ExternalReference());
    AddGFAdj(ioList, atParticularZone, amAmount, 250, zoneB->ExternalReference());
    // User-specified adjustments carry their text in the display label, here "Frontage" and, for
    // the other adjustments, "Lift".
    AddGFAdj(ioList, atGFUserSpecifiedText, amAmount, -500)->SetAppliesToDisplayLabel(QStringLiteral("Frontage"));
    AddOtherAdj(ioList, atAncillary, amPercentage, -0.05);
    AddOtherAdj(ioList, atOverall, amPercentage, 0.025);
    AddOtherAdj(ioList, atOverall, amPercentage, -0.01);
    AddOtherAdj(ioList, atParticularAncillary, amPercentage, 0.1, store->ExternalReference());
    AddOtherAdj(ioList, atOtherIncome, amPercentage, 0.2);
    AddOtherAdj(ioList, atParticularOther, amPercentage, 0.5, hoarding->ExternalReference());
    AddOtherAdj(ioList, atOverallAndGFAdj, amPercentage, -0.03);
    AddOtherAdj(ioList, atUserSpecifiedText, amAmount, 1234.5678)->SetAppliesToDisplayLabel(QStringLiteral("Lift"));
    AddIncentives(ioList);
    ioList.SetRoundITZAValue(true);
    // The manual ITZA figure is set only when the caller asks for manual ITZA.
    if (iManualITZA) {
        ioList.SetManualITZA(true);
        ioList.SetManualITZAFigure(650.5);
    }
    ioList.SetERVSay(45678.9);
    // The Zone A rate is derived from the ERVSay target only after every row and adjustment is in
    // place.
    ioList.CalculateZoneARateFromTargetRent(ioList.ERVSay(), true);
}

// An overall analysis (generic or A3): areas weighted by percentages, one at its own rate.
inline void BuildEveryKindOverall(TRVXAccommodationList& ioList, TRVXAccommodationType iModel)
{
    ioList.SetAccommodationType(iModel);
    // The four linked areas differ in their last argument, from 100 down to 12.5.
    AddLinkedArea(ioList, 1500, 0, 100);
    AddLinkedArea(ioList, 800, 0, 50);
    AddLinkedArea(ioList, 640, 0, 29);
    AddLinkedArea(ioList, 275, 0, 12.5);
    TRVXAncillaryAccommodation* garden = AddOwnRateArea(ioList, 900, 3.5);
    TRVXOtherAccommodation* mast = AddIncome(ioList, 2400);
    ioList.AddSpecification()->SetSpecification(QStringLiteral("Loading bay"));
    AddOtherAdj(ioList, atAncillary, amPercentage, -0.05);
    AddOtherAdj(ioList, atOverall, amAmount, -1500);
    AddOtherAdj(ioList, atParticularAncillary, amPercentage, -0.1, garden->ExternalReference());
    AddOtherAdj(ioList, atOtherIncome, amPercentage, 0.15);
    AddOtherAdj(ioList, atParticularOther, amAmount, 100, mast->ExternalReference());
    AddOtherAdj(ioList, atOverallAndGFAdj, amPercentage, 0.075);
    AddOtherAdj(ioList, atUserSpecifiedText, amPercentage, -0.025);
    AddIncentives(ioList);
    ioList.SetFloorType(aftGrossInt);
    ioList.SetReviewClause(arcFitted);
    ioList.SetERVSay(180000);
    ioList.CalculateZoneARateFromTargetRent(ioList.ERVSay(), true);
}

// An offices or industrial analysis: areas at their own rates.
inline void BuildEveryKindBasic(TRVXAccommodationList& ioList, TRVXAccommodationType iModel)
{
    ioList.SetAccommodationType(iModel);
    TRVXBasicAccommodation* ground = ioList.AddBasicAccommodation();
    ground->SetArea(4200);
    ground->SetOtherRate(18.5);
    TRVXBasicAccommodation* first = ioList.AddBasicAccommodation();
    first->SetArea(3900.25);
    first->SetOtherRate(17.75);
    // 12 * 950 gives an income of 11,400.
    TRVXOtherAccommodation* parking = AddIncome(ioList, 12 * 950);
    AddOtherAdj(ioList, atBasicIncome, amPercentage, -0.025);
    AddOtherAdj(ioList, atParticularBasic, amPercentage, 0.05, first->ExternalReference());
    AddOtherAdj(ioList, atParticularBasic, amAmount, -750, ground->ExternalReference());
    AddOtherAdj(ioList, atOverall, amPercentage, 0.01);
    AddOtherAdj(ioList, atOtherIncome, amPercentage, -0.2);
    AddOtherAdj(ioList, atParticularOther, amPercentage, 0.1, parking->ExternalReference());
    AddOtherAdj(ioList, atOverallAndGFAdj, amPercentage, -0.015);
    AddOtherAdj(ioList, atUserSpecifiedText, amAmount, 500);
    AddIncentives(ioList);
    ioList.SetFloorType(aftNetInt);
    ioList.SetReviewClause(arcUnknown);
    ioList.SetERVSay(160000);
    // Basic analyses derive the rate with CalculateZoneARateFromERVSay, not the target rent call
    // that the other two builders use.
    ioList.CalculateZoneARateFromERVSay();
}
