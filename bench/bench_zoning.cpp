// All totals of a 200-row analysis with 40 adjustments, plus one back-solve.

#include "analysis/RVXAccommodation.h"

#include <QTest>

class BenchZoning : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void allTotalsAndOneBackSolve()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        for (int i = 0; i < 80; ++i) {
            TRVXZonedAccommodation* zone = list.AddGFAccommodation();
            zone->SetArea(50 + i);
            zone->SetDenominator(1 + i % 4);
        }
        for (int i = 0; i < 100; ++i) {
            TRVXAncillaryAccommodation* row = list.AddAncillaryAccommodation();
            row->SetArea(100 + i);
            if (i % 3 == 0) {
                row->SetUseOtherRate(true);
                row->SetOtherRate(5);
            }
        }
        for (int i = 0; i < 20; ++i)
            list.AddOtherIncome()->SetRent(100 * i);
        for (int i = 0; i < 20; ++i) {
            TRVXAccAdjustment* gf = list.AddGFAdjustment();
            gf->SetPercentageAdjustment(-0.01);
            if (i % 2)
                gf->SetParticularAccID(list.GFAccommodation(i)->ExternalReference());
            gf->SetAppliesTo(i % 2 ? atParticularZone : atGroundFloor);
            TRVXAccAdjustment* other = list.AddAncillaryAdjustment();
            const TRVXAccAdjustmentType types[] = {atOverall, atOverallAndGFAdj, atAncillary, atOtherIncome};
            other->SetAppliesTo(types[i % 4]);
            other->SetPercentageAdjustment(0.01);
        }
        list.SetRentFreePeriodInMonths(6);
        list.SetZoneARate(50);

        double sink = 0;
        QBENCHMARK
        {
            sink += list.GetGFArea() + list.GetGFWeightedArea() + list.GetTotalWeightedGroundFloorArea(false) +
                    list.GetTotalWeightedGroundFloorArea(true) + list.GetGFERV() + list.GetAncillaryArea() +
                    list.GetTotalUnweightedAncillaryArea() + list.GetAncillaryERV() +
                    list.GetBasicAccommodationTotalArea() + list.GetBasicAccommodationTotalERV() +
                    list.GetOtherIncomeTotal() + list.GetTotalArea() + list.GetTotalERV() +
                    list.GetGFAdjustmentsTotal() + list.GetAncillaryAdjustmentsTotal() + list.GetTotalAdjustments() +
                    list.GetTotalERVAndAdjustments() + list.GetTotalERVAndDeductions() +
                    list.GetTotalERVDeductionsAndAdjustments();
            sink += list.CalculateZoneARateFromTargetRent(500000, false).ZoneAWithDeductions;
        }
        QVERIFY(sink != 0);
    }
};

QTEST_APPLESS_MAIN(BenchZoning)
#include "bench_zoning.moc"
