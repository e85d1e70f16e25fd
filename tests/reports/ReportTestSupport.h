#pragma once

// Helpers of the report tests: the example analyses prepared for printing, the built-in templates,
// and the texts a page shows.

#include "analysis/RVXAccTransaction.h"
#include "analysis/RVXAccommodation.h"
#include "analysis/RVXAnalysisRegistry.h"
#include "data/dmSWC.h"
#include "objects/RVXObjectLoader.h"
#include "reports/RVXPrintTimeRules.h"
#include "reports/RVXReportData.h"
#include "reports/RVXReportFonts.h"
#include "reports/RVXReportTemplate.h"
#include "reports/dmSWCReportTemplates.h"

#include <QDateTime>
#include <QLocale>
#include <QProcess>
#include <QTest>

#include <memory>

// An example analysis file read from the examples folder.
struct TExample
{
    std::unique_ptr<TRVXSaveableObject> Root;
    TRVXAccommodationList* Analysis = nullptr;
};

inline TExample LoadExample(const QString& iName)
{
    RegisterAnalysisClasses();
    TExample example;
    example.Root = TRVXObjectLoader::LoadObject(QStringLiteral(RVX_EXAMPLES_DIR "/") + iName);
    example.Analysis = dynamic_cast<TRVXAccommodationList*>(example.Root.get());
    return example;
}

// The report pipelines of an analysis, as the report page fills them.
inline TRVXReportData ReportDataOf(TRVXAccommodationList& ioAnalysis)
{
    TdmdSWC module;
    module.SetShopwiseMode(swcmStandAlone);
    module.PopulateDatasetsWithAnalysisForPrinting(&ioAnalysis);
    return ReportDataFromModule(module);
}

inline TRVXReportTemplate BuiltInZoned()
{
    return TRVXReportTemplate::FromXml(TdmdSWCReportTemplates::ZonedReport());
}

inline TRVXReportTemplate BuiltInOverall()
{
    return TRVXReportTemplate::FromXml(TdmdSWCReportTemplates::OverallReport());
}

inline TRVXLayoutOptions FixedPrintTime()
{
    return {QDateTime(QDate(2026, 3, 4), QTime(9, 30))};
}

// The report of an analysis with a template, as the report page would print it (default footer, no logo).
inline TRVXReportPages ReportOf(TRVXAccommodationList& ioAnalysis, const TRVXReportTemplate& iTemplate)
{
    TRVXPrintContext context;
    context.AreThereIncentives = ioAnalysis.AreThereIncentives();
    context.FooterText = QStringLiteral("Signed for the firm");
    return ProduceReport(iTemplate, ReportDataOf(ioAnalysis), context, FixedPrintTime());
}

// The texts of one element on a page, in print order.
inline QStringList TextsOf(const TRVXReportPages& iPages, const QString& iElement, int iPage = 0)
{
    QStringList texts;
    for (const TRVXPageItem& item : iPages.ItemsOf(iElement, iPage))
        texts.append(item.Text);
    return texts;
}

// Runs a program of poppler-utils or qpdf and gives what it printed; a failure to run fails the test.
inline QString RunTool(const QString& iProgram, const QStringList& iArguments, int* oExitCode = nullptr)
{
    QProcess process;
    process.start(iProgram, iArguments);
    if (!process.waitForFinished(60000))
        qWarning("%s did not run: %s", qPrintable(iProgram), qPrintable(process.errorString()));
    if (oExitCode)
        *oExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Test programs pin the locale the figures are written in and carry the report fonts.
inline void PrepareReportTests()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    RegisterReportFonts();
}
