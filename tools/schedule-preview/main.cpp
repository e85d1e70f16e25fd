// schedule-preview: opens the "Evidence Schedule" window, for developers, on a street of sample
// lettings with the example analyses and a note that is no analysis, or on the folders given. With
// --table or --chart it saves a picture of the window with that tab showing, with --pdf the schedule's
// PDF report, with --xlsx its workbook, and exits.
//
//   schedule-preview [FOLDER...] [--table PNG] [--chart PNG] [--pdf PDF] [--xlsx XLSX] [--width PIXELS]
//                    [--height PIXELS]
//
// Under the offscreen platform the window paints itself into the picture; on a screen the picture is
// the window as the window manager framed it.

#include "analysis/RVXAccommodation.h"
#include "objects/RVXDateTime.h"
#include "objects/RVXObjectSaver.h"
#include "schedule/RVXScheduleExport.h"
#include "schedule/RVXScheduleTableModel.h"
#include "schedule/fmEvidenceSchedule.h"

#include "RVXPreviewStart.h"
#include "RVXWindowShot.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

struct TSampleLetting
{
    const char* Name;
    const char* Address;
    double Rate;
    QDate Date;
    const char* Transaction;
};

// A zoned shop of three zones and a remainder, let at the rate on the date.
void WriteSampleLetting(const QString& iFolder, const TSampleLetting& iLetting)
{
    TRVXAccommodationList analysis;
    analysis.SetAccommodationType(accZoned);
    analysis.SetDescription(QString::fromUtf8(iLetting.Name));
    analysis.SetAddress(QString::fromUtf8(iLetting.Address));
    analysis.SetTown(QStringLiteral("Harrogate"));
    analysis.SetTransaction(QString::fromUtf8(iLetting.Transaction));
    analysis.SetTransactionDate(DateToDayCount(iLetting.Date));
    for (double area : {420.0, 400.0, 380.0, 260.0})
        analysis.AddGFAccommodation()->SetArea(area);
    analysis.SetZoneARate(iLetting.Rate);
    TRVXObjectSaver::SaveObject(&analysis, QDir(iFolder).filePath(QString::fromUtf8(iLetting.Name) + ".rvxacc"));
}

// The sample street: lettings and reviews over three years, the examples and an agent's note.
void WriteSampleStreet(const QString& iFolder)
{
    const TSampleLetting lettings[] = {
        {"12-james-street", "12 James Street", 61.50, QDate(2023, 2, 14), "New Letting"},
        {"18-james-street", "18 James Street", 58.00, QDate(2023, 6, 1), "Rent Review"},
        {"3-parliament-street", "3 Parliament Street", 66.25, QDate(2023, 9, 29), "New Letting"},
        {"27-james-street", "27 James Street", 63.00, QDate(2024, 1, 19), "Lease Renewal"},
        {"9-cambridge-street", "9 Cambridge Street", 55.75, QDate(2024, 4, 8), "New Letting"},
        {"41-oxford-street", "41 Oxford Street", 59.50, QDate(2024, 8, 30), "Rent Review"},
        {"6-james-street", "6 James Street", 64.80, QDate(2025, 1, 10), "New Letting"},
        {"22-cambridge-street", "22 Cambridge Street", 57.20, QDate(2025, 5, 22), "New Letting"},
    };
    for (const TSampleLetting& letting : lettings)
        WriteSampleLetting(iFolder, letting);
    QDir(iFolder).mkpath(QStringLiteral("examples"));
    for (const QString& example : QDir(QStringLiteral(RVX_EXAMPLES_DIR)).entryList({QStringLiteral("*.rvxacc")}))
        QFile::copy(QStringLiteral(RVX_EXAMPLES_DIR "/") + example, iFolder + QStringLiteral("/examples/") + example);
    QFile note(QDir(iFolder).filePath(QStringLiteral("viewing-notes.rvxacc")));
    if (note.open(QIODevice::WriteOnly))
        note.write("Viewed 3 March; the agent will send the lease.\n");
}

// Shows the tab and saves the picture.
bool SaveShot(TEvidenceScheduleForm& iForm, int iTab, const QString& iFile)
{
    iForm.findChild<QTabWidget*>(QStringLiteral("pcSchedule"))->setCurrentIndex(iTab);
    QEventLoop settle;
    QTimer::singleShot(400, &settle, &QEventLoop::quit);
    settle.exec();
    if (QGuiApplication::platformName() != u"offscreen")
        return SaveWindowShot(&iForm, iFile);
    const bool saved = iForm.grab().save(iFile);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(iFile));
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    StartPreviewTool();

    QStringList folders;
    QString table;
    QString chart;
    QString pdf;
    QString xlsx;
    int width = 1200;
    int height = 800;
    const QStringList args = QApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"--table")
            table = args.value(++i);
        else if (args.at(i) == u"--chart")
            chart = args.value(++i);
        else if (args.at(i) == u"--pdf")
            pdf = args.value(++i);
        else if (args.at(i) == u"--xlsx")
            xlsx = args.value(++i);
        else if (args.at(i) == u"--width")
            width = args.value(++i).toInt();
        else if (args.at(i) == u"--height")
            height = args.value(++i).toInt();
        else if (args.at(i).startsWith(u"-")) {
            std::fprintf(stderr, "usage: schedule-preview [FOLDER...] [--table PNG] [--chart PNG] [--pdf PDF] "
                                 "[--xlsx XLSX] [--width PIXELS] [--height PIXELS]\n");
            return args.at(i) == u"--help" ? 0 : 2;
        } else
            folders << args.at(i);
    }

    QTemporaryDir street;
    if (folders.isEmpty()) {
        WriteSampleStreet(street.path());
        folders << street.path();
    }

    TEvidenceScheduleForm form;
    form.resize(width, height);
    form.move(20, 30);
    form.show();
    QEventLoop loading;
    QObject::connect(&form, &TEvidenceScheduleForm::LoadFinished, &loading, &QEventLoop::quit);
    form.AddPaths(folders);
    if (form.IsLoading())
        loading.exec();
    if (table.isEmpty() && chart.isEmpty() && pdf.isEmpty() && xlsx.isEmpty())
        return QApplication::exec();
    bool ok = true;
    const auto write = [&](const QString& iFile, void (*iWrite)(const TRVXEvidenceSchedule&, const QString&)) {
        if (iFile.isEmpty())
            return;
        try {
            iWrite(form.ShownSchedule(), iFile);
            std::printf("wrote %s\n", qPrintable(iFile));
        } catch (const std::exception& error) {
            std::printf("FAILED %s: %s\n", qPrintable(iFile), error.what());
            ok = false;
        }
    };
    write(pdf, WriteSchedulePdf);
    write(xlsx, WriteScheduleXlsx);
    if (!table.isEmpty())
        ok = SaveShot(form, 0, table) && ok;
    if (!chart.isEmpty())
        ok = SaveShot(form, 1, chart) && ok;
    return ok ? 0 : 1;
}
