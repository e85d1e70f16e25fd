/*
 * Exports an analysis to an Excel workbook by filling the print data module and handing it to the
 * Zone A Excel exporter. The built-in template is chosen by whether the analysis is zoned. A
 * TRVXError becomes a message and exit code 1.
 */
#include "XlsxReport.h"

#include "analysis/RVXAccommodation.h"
#include "data/dmSWC.h"
#include "desktop/RVXDesktop.h"
#include "objects/RVXError.h"
#include "reports/dmZoneAXlsxReport.h"

#include <QFileInfo>

int WriteXlsxFile(TRVXAccommodationList& ioAnalysis, const QString& iOutFile, const QString& iTemplate,
                  QStringList& oMessages)
{
    try {
        TdmdSWC module;
        module.SetShopwiseMode(swcmStandAlone);
        module.PopulateDatasetsWithAnalysisForPrinting(&ioAnalysis);
        const QString builtIn = ioAnalysis.AccommodationType() == accZoned ? QStringLiteral("ZoneATemplate")
                                                                           : QStringLiteral("OverallTemplate");
        QString path = iTemplate;
        if (path.isEmpty()) {
            // The user's copy when there is one; the command line never writes one.
            const QString copy =
                GetDocumentsFolder(dfTemplates, QStringLiteral("Shopwise"), false) + builtIn + QStringLiteral(".xlsx");
            // When the user's copy is absent, the path stays empty and the exporter is given only
            // the built-in name.
            if (QFileInfo::exists(copy))
                path = copy;
        }
        TdmdZoneAXlsx exporter;
        exporter.SetHistDM(&module);
        // The built-in name travels with the path, so the exporter has it whether a file was given
        // or not.
        exporter.Export(path, iOutFile, false, builtIn);
        return 0;
    } catch (const TRVXError& e) {
        oMessages.append(e.Message());
        return 1;
    }
}
