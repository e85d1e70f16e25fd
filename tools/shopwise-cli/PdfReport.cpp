/*
 * Prints an analysis to PDF. It fills the data module the program prints from, picks a template
 * from the user's template store or from a file, and runs the report producer over the module's
 * data. OpenStore falls back to the built-in templates. TemplateText resolves a name by trying the
 * store, then a file, then raising an error. WriteReportPdfFile ties these together and turns any
 * TRVXError into a message and exit code 1.
 */
#include "PdfReport.h"

#include "analysis/RVXAccommodation.h"
#include "data/dmSWC.h"
#include "objects/RVXError.h"
#include "reports/RVXPrintTimeRules.h"
#include "reports/RVXReportFonts.h"
#include "reports/RVXReportPdf.h"
#include "reports/RVXReportSettings.h"
#include "reports/RVXReportTemplateStore.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The user's template store as the program would find it; the built-in templates when there is none
// (the command line never creates one) or when it cannot be read.
void OpenStore(TRVXReportTemplateStore& ioStore, QStringList& oMessages)
{
    // A store file that does not exist is not an error: the in-memory store is used, so the
    // lookups below can still find the fallback template.
    if (!QFileInfo::exists(ioStore.FileName())) {
        ioStore.OpenInMemory();
        return;
    }
    try {
        ioStore.Open();
    } catch (const TRVXError& e) {
        oMessages.append(e.Message() + QStringLiteral(" The built-in templates are used."));
        ioStore.OpenInMemory();
    }
}

QByteArray TemplateText(const TRVXReportTemplateStore& iStore, const QString& iName, const QString& iFallback)
{
    // With no name given, the template the analysis records or falls back to is taken straight
    // from the store.
    if (iName.isEmpty())
        return iStore.Row(iStore.IndexOf(iFallback)).Report;
    const int index = iStore.IndexOf(iName);
    if (index >= 0)
        return iStore.Row(index).Report;
    // A name the store does not know is tried as a path; a folder, or a file that cannot be
    // opened, falls through to the error.
    QFile file(iName);
    if (QFileInfo(iName).isFile() && file.open(QIODevice::ReadOnly))
        return file.readAll();
    // The error lists every template code in the store, so the user can see the names they could
    // have given.
    QStringList names;
    for (int i = 0; i < iStore.Count(); ++i)
        names.append(iStore.Row(i).ReportCode);
    throw TRVXError(QStringLiteral("there is no template named \"%1\" (the templates are: %2)")
                        .arg(iName, names.join(QStringLiteral(", "))));
}

} // namespace

int WriteReportPdfFile(TRVXAccommodationList& ioAnalysis, const QString& iOutFile, const QString& iTemplate,
                       std::optional<double> iDiscountRatePercent, QStringList& oMessages, int& oPages)
{
    oPages = 0;
    try {
        RegisterReportFonts();
        TdmdSWC module;
        module.SetShopwiseMode(swcmStandAlone);
        module.PopulateDatasetsWithAnalysisForPrinting(&ioAnalysis);

        TRVXReportTemplateStore store;
        OpenStore(store, oMessages);
        // The fallback is worked out even when a template is named, because TemplateText uses it
        // only when the name is empty.
        const QString fallback =
            TemplateCodeForAnalysis(store, ioAnalysis.TemplateCode(), ioAnalysis.AccommodationType());
        const TRVXReportTemplate report = TRVXReportTemplate::FromXml(TemplateText(store, iTemplate, fallback));

        const TRVXReportSettings settings(TRVXReportSettings::DefaultIniFileName());
        TRVXPrintContext context;
        context.AreThereIncentives = ioAnalysis.AreThereIncentives();
        context.FooterText = settings.FooterText();
        context.LogoPath = settings.LogoFilePath();
        TRVXReportData data = ReportDataFromModule(module);
        // An explicit --discount-rate wins; the settings' rate is used only when none was given
        // and the settings ask for discounted net effective rents.
        if (!iDiscountRatePercent && settings.ShowDiscountedNER())
            iDiscountRatePercent = settings.DiscountRatePercent();
        if (iDiscountRatePercent)
            data.Add(DiscountedRentPipeline(ioAnalysis, *iDiscountRatePercent));
        const TRVXReportPages pages = ProduceReport(report, data, context);
        // Problems the producer reports, such as a value cut to fit, are passed on as messages and
        // do not fail the run.
        oMessages.append(pages.Problems);
        WriteReportPdf(pages, iOutFile);
        // oPages is set only after the PDF is written, so it stays 0 on any failure.
        oPages = static_cast<int>(pages.Pages.size());
        return 0;
    } catch (const TRVXError& e) {
        oMessages.append(e.Message());
        return 1;
    }
}
