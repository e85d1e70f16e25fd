// report-preview: shows the report page, or the report designer, on an analysis file, for developers
// and for scripts/screenshots. With --screenshot it saves a picture of the window and exits.
//
//   report-preview FILE [--zoom actual|width|page] [--designer] [--screenshot PNG]

#include "analysis/RVXAccTransaction.h"
#include "data/dmSWC.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectLoader.h"
#include "reports/fmReportDesigner.h"
#include "reports/frStandaloneCalcReport.h"

#include "RVXPreviewStart.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Accepts either an analysis itself or a transaction manager, whose AnalysisToOpen is used. Any
// other object gives null, and main then exits with status 1.
TRVXAccommodationList* AnalysisOf(TRVXSaveableObject* iRoot)
{
    if (auto* analysis = dynamic_cast<TRVXAccommodationList*>(iRoot))
        return analysis;
    auto* manager = dynamic_cast<TRVXAccTransactionManager*>(iRoot);
    return manager ? manager->AnalysisToOpen() : nullptr;
}

// With no file given, nothing is scheduled and the window stays open until closed. Otherwise the
// picture is taken 900 ms after the event loop starts, and the program exits with 0 or 1 depending
// on whether the save worked.
void ScreenshotLater(QApplication& ioApp, QWidget& iWindow, const QString& iFile)
{
    if (iFile.isEmpty())
        return;
    // The window and the application are captured by reference. They must outlive the timer, and
    // they do, because both live in main until exec returns.
    QTimer::singleShot(900, &ioApp, [&ioApp, &iWindow, iFile] {
        const bool saved = iWindow.grab().save(iFile);
        std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(iFile));
        ioApp.exit(saved ? 0 : 1);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    StartPreviewTool();

    QString file, zoom, screenshot;
    bool designer = false;
    const QStringList args = QApplication::arguments().mid(1);
    // Any argument that is not an option is taken as the file, and the last one wins. An option at
    // the end with no value gets an empty string from value().
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"--screenshot")
            screenshot = args.value(++i);
        else if (args.at(i) == u"--zoom")
            zoom = args.value(++i);
        else if (args.at(i) == u"--designer")
            designer = true;
        else
            file = args.at(i);
    }
    std::unique_ptr<TRVXSaveableObject> root;
    try {
        root = TRVXObjectLoader::LoadObject(file);
    } catch (const TRVXError& error) {
        std::fprintf(stderr, "report-preview: %s\n", qPrintable(error.Message()));
        return 1;
    }
    TRVXAccommodationList* analysis = AnalysisOf(root.get());
    if (!analysis) {
        std::fprintf(stderr, "report-preview: %s holds no analysis\n", qPrintable(file));
        return 1;
    }

    // The data module is filled with the analysis before the frame reads it in RefreshReport.
    TdmdSWC module;
    module.SetShopwiseMode(swcmStandAlone);
    module.PopulateDatasetsWithAnalysisForPrinting(analysis);
    TZoneAReportFrame frame;
    frame.setWindowTitle(QStringLiteral("Report preview - %1").arg(QFileInfo(file).fileName()));
    frame.resize(1100, 900);
    frame.SetColor(QColor(0xE3, 0xEC, 0xF7));
    // A report error is printed but does not stop the program; the window still opens.
    try {
        frame.RefreshReport(&module, analysis);
    } catch (const TRVXError& error) {
        std::fprintf(stderr, "report-preview: %s\n", qPrintable(error.Message()));
    }
    // In designer mode the frame is never shown, but its templates feed the form, so it must stay
    // alive through exec.
    if (designer) {
        TReportDesignerForm form(frame.Templates(), analysis->TemplateCode(), ReportDataFromModule(module));
        form.show();
        form.SelectElement(QStringLiteral("lbTitle"));
        ScreenshotLater(app, form, screenshot);
        return app.exec();
    }
    frame.show();
    // Only "width" and "page" are recognised. Anything else, including no --zoom at all, gives
    // actual size.
    frame.SetZoomMode(zoom == u"width"  ? TZoneAReportFrame::zmPageWidth
                      : zoom == u"page" ? TZoneAReportFrame::zmWholePage
                                        : TZoneAReportFrame::zmActualSize);
    ScreenshotLater(app, frame, screenshot);
    return app.exec();
}
