// calculator-preview: opens an analysis file in the calculator screen alone, for developers, until the
// main window takes the screen over. With --screenshot it saves a picture of the window and exits.
//
//   calculator-preview [FILE] [--screenshot PNG] [--width PIXELS] [--both-units] [--sensitivity]
//   calculator-preview --worked-example rate|solved [--screenshot PNG] [--width PIXELS] [--both-units]
//                      [--sensitivity]
//
// The worked example is the user guide's: a shop of three zones and a basement, valued at a Zone A rate
// of £50 ("rate"), then with the agreed rent of £40,000 and six months rent free typed in and the rate
// recalculated from them ("solved"). --width sets the window's width; --both-units and --sensitivity tick
// those views.

#include "analysis/RVXAccTransaction.h"
#include "calculator/frShopwise.h"
#include "desktop/RVXDialogs.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectLoader.h"

#include "RVXPreviewStart.h"
#include "RVXWindowShot.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <memory>

namespace {

// The analysis a file stands for: the file's own, or the first of a transaction file.
TRVXAccommodationList* AnalysisOf(TRVXSaveableObject* iRoot)
{
    if (auto* analysis = dynamic_cast<TRVXAccommodationList*>(iRoot))
        return analysis;
    auto* manager = dynamic_cast<TRVXAccTransactionManager*>(iRoot);
    return manager ? manager->AnalysisToOpen() : nullptr;
}

// The user guide's worked example, at the rate typed in.
void BuildWorkedExample(TRVXAccommodationList& ioList)
{
    ioList.SetAccommodationType(accZoned);
    ioList.SetAddress(QStringLiteral("8 Market Place"));
    ioList.SetTown(QStringLiteral("Ripon"));
    for (double area : {400.0, 400.0, 300.0})
        ioList.AddGFAccommodation()->SetArea(area);
    TRVXAncillaryAccommodation* basement = ioList.AddAncillaryAccommodation();
    basement->SetArea(500);
    ioList.SetZoneARate(50);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    StartPreviewTool();

    QString file;
    QString screenshot;
    QString workedExample;
    int width = 0;
    bool bothUnits = false;
    bool sensitivity = false;
    const QStringList args = QApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"--screenshot")
            screenshot = args.value(++i);
        else if (args.at(i) == u"--worked-example")
            workedExample = args.value(++i);
        else if (args.at(i) == u"--width")
            width = args.value(++i).toInt();
        else if (args.at(i) == u"--both-units")
            bothUnits = true;
        else if (args.at(i) == u"--sensitivity")
            sensitivity = true;
        else
            file = args.at(i);
    }

    // Whatever is read belongs to this scope and outlives the window below.
    std::unique_ptr<TRVXSaveableObject> root;
    auto blank = std::make_unique<TRVXAccommodationList>();
    blank->SetAccommodationType(accZoned);
    TRVXAccommodationList* analysis = blank.get();
    if (!workedExample.isEmpty())
        BuildWorkedExample(*blank);
    if (!file.isEmpty()) {
        const TRVXLoadMessages messages;
        QStringList problems;
        try {
            root = TRVXObjectLoader::LoadObject(file);
        } catch (const TRVXError& error) {
            problems << error.Message();
        }
        problems = messages.List() + problems;
        if (TRVXAccommodationList* loaded = AnalysisOf(root.get()))
            analysis = loaded;
        else if (problems.isEmpty())
            problems << QStringLiteral("%1 holds no analysis.").arg(file);
        if (!problems.isEmpty())
            Dialogs().ShowError(problems.join(QLatin1Char('\n')));
    }

    QMainWindow window;
    window.setWindowTitle(file.isEmpty() ? QStringLiteral("Calculator preview")
                                         : QStringLiteral("Calculator preview - %1").arg(QFileInfo(file).fileName()));
    auto* frame = new TShopwiseFrame(&window);
    window.setCentralWidget(frame);
    frame->SetAccList(analysis);

    // As tall as the sections need, within the screen.
    const QRect available = window.screen()->availableGeometry();
    auto* holder = frame->findChild<QWidget*>(QStringLiteral("pnlSectionHolder"));
    auto* totals = frame->findChild<QWidget*>(QStringLiteral("pnlTotals"));
    const int wanted = holder->sizeHint().height() + totals->sizeHint().height() + 8;
    window.resize(width > 0 ? width : qMin(qMax(holder->minimumWidth() + 40, 1120), available.width() - 40),
                  qMin(wanted, available.height() - 60));
    window.move(available.topLeft() + QPoint(20, 30));
    window.show();
    frame->DoOnShow();

    int shotDelayMs = 900;
    if (workedExample == u"solved") {
        // Typed as a user types them, then the rate recalculated with the button; its flash is let finish.
        auto* rentSay = frame->findChild<QLineEdit*>(QStringLiteral("edRentSay"));
        rentSay->setFocus();
        rentSay->selectAll();
        rentSay->insert(QStringLiteral("40000"));
        auto* rentFree = frame->findChild<QAbstractSpinBox*>(QStringLiteral("edRentFree"));
        rentFree->findChild<QLineEdit*>()->selectAll();
        rentFree->findChild<QLineEdit*>()->insert(QStringLiteral("6"));
        frame->findChild<QToolButton*>(QStringLiteral("btnGetZoneA"))->click();
        shotDelayMs = 3500;
    }
    if (bothUnits)
        frame->findChild<QCheckBox*>(QStringLiteral("chkBothUnits"))->setChecked(true);
    if (sensitivity)
        frame->findChild<QCheckBox*>(QStringLiteral("chkSensitivity"))->setChecked(true);
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(shotDelayMs, &app, [&] { app.exit(SaveWindowShot(&window, screenshot) ? 0 : 1); });
    }
    return app.exec();
}
