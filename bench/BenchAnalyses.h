#pragma once

// Analyses of a chosen size for the benchmarks.

#include "analysis/RVXAccTransaction.h"

// A zoned analysis written as iSections sections: the analysis and iSections - 1 rows and adjustments
// of every kind in turn.
inline void BuildAnalysisOfSections(TRVXAccommodationList& ioList, int iSections)
{
    ioList.SetAccommodationType(accZoned);
    ioList.SetDescription(QStringLiteral("Benchmark analysis"));
    for (int i = 1; i < iSections; ++i) {
        switch (i % 6) {
        case 0: {
            TRVXZonedAccommodation* zone = ioList.AddGFAccommodation();
            zone->SetArea(100 + i % 97);
            break;
        }
        case 1:
        case 2: {
            TRVXAncillaryAccommodation* row = ioList.AddAncillaryAccommodation();
            row->SetArea(250.5 + i % 31);
            if (i % 5 == 0) {
                row->SetUseOtherRate(true);
                row->SetOtherRate(4.75);
            }
            break;
        }
        case 3:
            ioList.AddOtherIncome()->SetRent(1000 + i);
            break;
        case 4:
            ioList.AddGFAdjustment()->SetPercentageAdjustment(-0.01);
            break;
        default:
            ioList.AddAncillaryAdjustment()->SetPercentageAdjustment(0.005);
            break;
        }
    }
    ioList.SetZoneARate(42.125);
}

// A tenancy written as exactly iSections sections: the manager, its budget-rent transaction, and
// transactions of ten analyses of about 25 sections each (a realistic export of a busy tenancy).
inline void BuildTenancyOfSections(TRVXAccTransactionManager& ioManager, int iSections)
{
    ioManager.SetTenancyCode(QStringLiteral("T-1"));
    ioManager.SetAddress(QStringLiteral("Unit 1, Market Place"));
    int remaining = iSections - 2; // the manager and its budget-rent transaction
    TRVXAccTransaction* transaction = nullptr;
    while (remaining > 0) {
        if (!transaction || transaction->NumberOfAnalyses() == 10) {
            transaction = ioManager.AddTransaction(true, 46000 + ioManager.NumberOfTransactions());
            --remaining;
            continue;
        }
        const int size = remaining < 50 ? remaining : 25;
        TRVXAccommodationList* analysis = transaction->AddAnalysis(false);
        BuildAnalysisOfSections(*analysis, size);
        remaining -= size;
    }
}

// A zoned analysis of iRows rows and iRows / 5 adjustments: 40 % zones, 50 % ancillary areas (every
// third at its own rate), 10 % other income, ground-floor adjustments (half on one zone each) and other
// adjustments of four kinds, two specifications, rent free and a Zone A rate. 200 rows give the
// analysis of the calculator's budgets.
inline void BuildAnalysisOfRows(TRVXAccommodationList& ioList, int iRows)
{
    ioList.SetAccommodationType(accZoned);
    for (int i = 0; i < iRows * 2 / 5; ++i) {
        TRVXZonedAccommodation* zone = ioList.AddGFAccommodation();
        zone->SetArea(50 + i);
        zone->SetDenominator(1 + i % 4);
    }
    for (int i = 0; i < iRows / 2; ++i) {
        TRVXAncillaryAccommodation* row = ioList.AddAncillaryAccommodation();
        row->SetArea(100 + i);
        if (i % 3 == 0) {
            row->SetUseOtherRate(true);
            row->SetOtherRate(5);
        }
    }
    for (int i = 0; i < iRows / 10; ++i)
        ioList.AddOtherIncome()->SetRent(100 * i);
    for (int i = 0; i < iRows / 10; ++i) {
        TRVXAccAdjustment* gf = ioList.AddGFAdjustment();
        gf->SetPercentageAdjustment(-0.01);
        if (i % 2)
            gf->SetParticularAccID(ioList.GFAccommodation(i)->ExternalReference());
        gf->SetAppliesTo(i % 2 ? atParticularZone : atGroundFloor);
        TRVXAccAdjustment* other = ioList.AddAncillaryAdjustment();
        const TRVXAccAdjustmentType types[] = {atOverall, atOverallAndGFAdj, atAncillary, atParticularAncillary};
        other->SetAppliesTo(types[i % 4]);
        other->SetParticularAccID(ioList.AncillaryAccommodation(i)->ExternalReference());
        other->SetPercentageAdjustment(0.01);
    }
    ioList.AddSpecification()->SetSpecification(QStringLiteral("Air conditioning"));
    ioList.AddSpecification()->SetSpecification(QStringLiteral("Rear servicing"));
    ioList.SetRentFreePeriodInMonths(6);
    ioList.SetZoneARate(50);
}
