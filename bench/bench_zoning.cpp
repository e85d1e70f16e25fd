// All totals of a 200-row analysis with 40 adjustments, plus one back-solve.

#include "BenchAnalyses.h"

#include <QTest>

// Times the analysis totals in one block, so a slower getter shows up only in the combined time.
class BenchZoning : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void allTotalsAndOneBackSolve()
    {
        TRVXAccommodationList list;
        BuildAnalysisOfRows(list, 200);

        // Every result is added into sink and checked afterwards, so the calls cannot be dropped
        // as unused work.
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

// Runs the slots without creating any application object.
QTEST_APPLESS_MAIN(BenchZoning)
#include "bench_zoning.moc"
