// The report of an example: print preparation, the print-time rules and layout, and the PDF written to
// a file, as the report page's PDF button does them; each step alone as well.

#include "analysis/RVXAccommodation.h"
#include "analysis/RVXAnalysisRegistry.h"
#include "data/dmSWC.h"
#include "objects/RVXObjectLoader.h"
#include "reports/RVXPrintTimeRules.h"
#include "reports/RVXReportFonts.h"
#include "reports/RVXReportPdf.h"
#include "reports/dmSWCReportTemplates.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// initTestCase loads the example once. Every benchmark then reads the same analysis through fShop
// and the same zoned template.
class BenchReport : public QObject
{
    Q_OBJECT

private:
    // fRoot owns the loaded object, and fShop points into it without owning it, so fShop is valid
    // only while fRoot holds it.
    std::unique_ptr<TRVXSaveableObject> fRoot;
    TRVXAccommodationList* fShop = nullptr;
    TRVXReportTemplate fZoned;
    QTemporaryDir fFolder;

    // Expects the module to be populated from fShop already; each benchmark does that before
    // calling here.
    TRVXReportPages Produce(TdmdSWC& ioModule)
    {
        TRVXPrintContext context;
        context.AreThereIncentives = fShop->AreThereIncentives();
        context.FooterText = QStringLiteral("Signed by");
        return ProduceReport(fZoned, ReportDataFromModule(ioModule), context);
    }

private Q_SLOTS:
    void initTestCase()
    {
        RegisterAnalysisClasses();
        RegisterReportFonts();
        fRoot = TRVXObjectLoader::LoadObject(QStringLiteral(RVX_EXAMPLES_DIR "/high-street-shop.rvxacc"));
        // If the example is not an analysis list, the cast gives null and QVERIFY stops the run.
        fShop = dynamic_cast<TRVXAccommodationList*>(fRoot.get());
        QVERIFY(fShop);
        fZoned = TRVXReportTemplate::FromXml(TdmdSWCReportTemplates::ZonedReport());
    }

    void prepareLayOutAndWritePdf()
    {
        const QString file = fFolder.filePath(QStringLiteral("report.pdf"));
        // The module is built and populated inside each iteration, so preparation is part of every
        // timing.
        QBENCHMARK
        {
            TdmdSWC module;
            module.SetShopwiseMode(swcmStandAlone);
            module.PopulateDatasetsWithAnalysisForPrinting(fShop);
            WriteReportPdf(Produce(module), file);
        }
        // A file over 1000 bytes shows that a PDF was actually written.
        QVERIFY(QFileInfo(file).size() > 1000);
    }

    void layOutOnly()
    {
        TdmdSWC module;
        module.SetShopwiseMode(swcmStandAlone);
        module.PopulateDatasetsWithAnalysisForPrinting(fShop);
        // Preparation happens before the loop, so only the layout is timed.
        QBENCHMARK
        {
            Produce(module);
        }
    }

    void pdfOnly()
    {
        TdmdSWC module;
        module.SetShopwiseMode(swcmStandAlone);
        module.PopulateDatasetsWithAnalysisForPrinting(fShop);
        const TRVXReportPages pages = Produce(module);
        // The pages are laid out once. Each iteration builds the PDF bytes in memory and writes no
        // file.
        QBENCHMARK
        {
            ReportPdfBytes(pages);
        }
    }
};

int main(int argc, char* argv[])
{
    // Fonts need a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QGuiApplication suffices, since the fonts need the GUI layer but no widgets are created.
    QGuiApplication application(argc, argv);
    BenchReport bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_report.moc"
