// The print preparation: analyses of 200, 400 and 800 rows (and a fifth as many adjustments) written into
// the report tables with their key report row, as each showing of the report page does; each doubling
// should cost about twice as much.

#include "BenchAnalyses.h"

#include "data/dmSWC.h"

#include <QTest>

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
        BuildAnalysisOfRows(list, rows);
        list.SetERVSay(500000);
        list.CalculateZoneARateFromTargetRent(500000, true);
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
