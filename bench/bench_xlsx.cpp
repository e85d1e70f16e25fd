// The Excel export of an example: print preparation, the template filled and the workbook written, as
// "Export to Excel..." does them; and the same for an analysis of 200 rows.

#include "analysis/RVXAccommodation.h"
#include "analysis/RVXAnalysisRegistry.h"
#include "data/dmSWC.h"
#include "objects/RVXObjectLoader.h"
#include "reports/dmZoneAXlsxReport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A Qt Test benchmark; QBENCHMARK may run each block many times, so every slot must leave state
// that lets the block run again.
class BenchXlsx : public QObject
{
    Q_OBJECT

private:
    // Holds the template and every output workbook; QTemporaryDir removes the folder and its
    // contents when the benchmark object is destroyed.
    QTemporaryDir fFolder;

    // A fresh data module and exporter on each call, so each timed iteration repeats the print
    // preparation as well as the workbook write.
    void Export(TRVXAccommodationList& ioList, const QString& iTemplate, const QString& iOutput)
    {
        TdmdSWC module;
        module.SetShopwiseMode(swcmStandAlone);
        module.PopulateDatasetsWithAnalysisForPrinting(&ioList);
        TdmdZoneAXlsx exporter;
        exporter.SetHistDM(&module);
        exporter.Export(iTemplate, iOutput, false);
    }

private Q_SLOTS:
    // The analysis classes are registered before the loader has to create the example's objects.
    void initTestCase() { RegisterAnalysisClasses(); }

    void exportExample()
    {
        auto root = TRVXObjectLoader::LoadObject(QStringLiteral(RVX_EXAMPLES_DIR "/high-street-shop.rvxacc"));
        auto* shop = dynamic_cast<TRVXAccommodationList*>(root.get());
        // Fails the slot when the example's root object is not an analysis.
        QVERIFY(shop);
        const QString templateFile = TdmdZoneAXlsx::TemplateFile(QStringLiteral("ZoneATemplate"), fFolder.path());
        const QString output = fFolder.filePath(QStringLiteral("RentalAnalysis.xlsx"));
        QBENCHMARK
        {
            Export(*shop, templateFile, output);
        }
        // Each iteration overwrites the same file; a size above 1000 bytes only shows that a
        // workbook was written.
        QVERIFY(QFileInfo(output).size() > 1000);
    }

    void exportTwoHundredRows()
    {
        // 80 ground-floor, 100 ancillary and 20 other-income rows make 200; the first other-income
        // rent is 0.
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        for (int i = 0; i < 80; ++i)
            list.AddGFAccommodation()->SetArea(50 + i);
        for (int i = 0; i < 100; ++i)
            list.AddAncillaryAccommodation()->SetArea(100 + i);
        for (int i = 0; i < 20; ++i)
            list.AddOtherIncome()->SetRent(100 * i);
        list.SetZoneARate(40);
        const QString templateFile = TdmdZoneAXlsx::TemplateFile(QStringLiteral("ZoneATemplate"), fFolder.path());
        const QString output = fFolder.filePath(QStringLiteral("Large.xlsx"));
        QBENCHMARK
        {
            Export(list, templateFile, output);
        }
    }
};

QTEST_GUILESS_MAIN(BenchXlsx)
#include "bench_xlsx.moc"
