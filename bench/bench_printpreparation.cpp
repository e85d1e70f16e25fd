// The print preparation: an analysis of 200 rows and 40 adjustments written into the report tables
// with its key report row, as each showing of the report page does.

#include "data/dmSWC.h"

#include <QTest>

namespace {

// iRows rows (40% zones, 50% ancillary areas, a third of them at their own rate, 10% other income),
// iRows / 5 adjustments and two specifications.
void BuildPrintedAnalysis(TRVXAccommodationList& ioList, int iRows)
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
    ioList.SetERVSay(500000);
    ioList.CalculateZoneARateFromTargetRent(500000, true);
}

} // namespace

class BenchPrintPreparation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void populateTablesForPrinting_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("200 rows") << 200;
        QTest::newRow("400 rows") << 400;
        QTest::newRow("800 rows") << 800;
    }
    void populateTablesForPrinting()
    {
        QFETCH(int, rows);
        TRVXAccommodationList list;
        BuildPrintedAnalysis(list, rows);
        TdmdSWC module;
        module.SetShopwiseMode(swcmStandAlone);
        QBENCHMARK
        {
            module.PopulateDatasetsWithAnalysisForPrinting(&list);
        }
        QCOMPARE(module.cdZones.RecordCount(), rows * 2 / 5);
        QCOMPARE(module.cdKeyReportData.AsFloat("TotalRent"), list.GetTotalERVDeductionsAndAdjustments());
    }
};

QTEST_APPLESS_MAIN(BenchPrintPreparation)
#include "bench_printpreparation.moc"
