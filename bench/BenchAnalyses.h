#pragma once

// Analyses of a chosen size for the benchmarks.

#include "analysis/RVXAccommodation.h"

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
