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

// Where a text item's ink lies across the page, in millimetres: its measured width placed as its
// alignment puts it in its rectangle.
inline std::pair<double, double> TextExtent(const TRVXPageItem& iItem)
{
    const double width = ReportTextWidth(iItem.Font, iItem.Text);
    switch (iItem.Align) {
    case TRVXTextAlign::Right:
        return {iItem.Rect.right() - width, iItem.Rect.right()};
    case TRVXTextAlign::Center:
        return {iItem.Rect.center().x() - width / 2, iItem.Rect.center().x() + width / 2};
    case TRVXTextAlign::Left:
        break;
    }
    return {iItem.Rect.left(), iItem.Rect.left() + width};
}

// The texts of a page that print outside their element's box or over another text, one sentence each;
// empty for a clean page.
inline QStringList TextsOutOfPlace(const TRVXReportPage& iPage)
{
    constexpr double kTolerance = 0.02; // millimetres
    QStringList faults;
    QList<TRVXPageItem> texts;
    for (const TRVXPageItem& item : iPage.Items)
        if (item.Kind == TRVXPageItem::piText && !item.Text.trimmed().isEmpty())
            texts.append(item);
    for (int i = 0; i < texts.size(); ++i) {
        const TRVXPageItem& item = texts.at(i);
        const auto [left, right] = TextExtent(item);
        if (left < item.Rect.left() - kTolerance || right > item.Rect.right() + kTolerance)
            faults.append(QStringLiteral("%1 \"%2\" runs out of its %3 mm box")
                              .arg(item.Element, item.Text)
                              .arg(item.Rect.width()));
        const double lineHeight = ReportLineHeight(item.Font);
        for (int j = i + 1; j < texts.size(); ++j) {
            const TRVXPageItem& other = texts.at(j);
            const auto [otherLeft, otherRight] = TextExtent(other);
            const double otherHeight = ReportLineHeight(other.Font);
            const bool sameLine = item.Rect.top() < other.Rect.top() + otherHeight - kTolerance &&
                                  other.Rect.top() < item.Rect.top() + lineHeight - kTolerance;
            if (sameLine && left < otherRight - kTolerance && otherLeft < right - kTolerance)
                faults.append(QStringLiteral("%1 \"%2\" prints over %3 \"%4\"")
                                  .arg(item.Element, item.Text, other.Element, other.Text));
        }
    }
    return faults;
}
