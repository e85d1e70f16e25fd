// The evidence schedule of 1,000 analysis files: `shopwise-cli schedule FOLDER --json` timed as a whole
// process (start, reading every file on all cores, the summary, the JSON), the schedule library's
// reading of the same files inside one process, and the "Evidence Schedule" window's load of the folder
// (from adding it to the rows, summary and chart shown).
//
//   bench_schedule [RUNS]   (SHOPWISE_CLI_PATH names another build of the command line to time)

#include "analysis/RVXAccommodation.h"
#include "analysis/RVXAnalysisRegistry.h"
#include "objects/RVXObjectLoader.h"
#include "objects/RVXObjectSaver.h"
#include "schedule/RVXEvidenceSchedule.h"
#include "schedule/fmEvidenceSchedule.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// The three example analyses copied to iCount files with their Zone A rates varied, in ten folders.
void WriteFiles(const QString& iFolder, int iCount)
{
    std::vector<std::unique_ptr<TRVXSaveableObject>> examples;
    for (const char* name : {"high-street-shop.rvxacc", "overall-store.rvxacc", "office-suite.rvxacc"})
        examples.push_back(TRVXObjectLoader::LoadObject(QStringLiteral(RVX_EXAMPLES_DIR "/") + QLatin1String(name)));
    for (int i = 0; i < iCount; ++i) {
        auto* analysis = static_cast<TRVXAccommodationList*>(examples.at(i % 3).get());
        analysis->SetZoneARate(20 + i % 50);
        const QString folder = QStringLiteral("%1/street-%2").arg(iFolder).arg(i % 10);
        QDir().mkpath(folder);
        TRVXObjectSaver::SaveObject(analysis, QStringLiteral("%1/letting-%2.rvxacc").arg(folder).arg(i));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The offscreen platform's notes about window hints are no part of the timings.
    qInstallMessageHandler([](QtMsgType iType, const QMessageLogContext&, const QString& iMessage) {
        if (iType != QtWarningMsg && iType != QtDebugMsg && iType != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(iMessage));
    });
    RegisterAnalysisClasses();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir folder;
    WriteFiles(folder.path(), 1000);

    std::vector<double> process, library, window;
    for (int run = 0; run < runs; ++run) {
        QProcess cli;
        QElapsedTimer clock;
        clock.start();
        cli.start(qEnvironmentVariable("SHOPWISE_CLI_PATH", QStringLiteral(SHOPWISE_CLI)),
                  {QStringLiteral("schedule"), folder.path(), QStringLiteral("--json")});
        cli.waitForFinished(600000);
        process.push_back(clock.nsecsElapsed() / 1e6);
        if (cli.exitCode() != 0 || cli.readAllStandardOutput().count("\"ZoneARate\"") != 1000)
            std::fprintf(stderr, "shopwise-cli schedule failed: %s\n", cli.readAllStandardError().constData());

        clock.restart();
        QStringList messages;
        TRVXEvidenceSchedule schedule;
        schedule.Add(ReadScheduleFiles(ScheduleFiles({folder.path()}, messages)));
        const TRVXScheduleSummary summary = schedule.Summary();
        library.push_back(clock.nsecsElapsed() / 1e6);
        if (schedule.Entries().size() != 1000 || summary.Count == 0)
            std::fprintf(stderr, "the schedule read %lld entries\n", static_cast<long long>(schedule.Entries().size()));

        TEvidenceScheduleForm form;
        form.resize(1200, 800);
        form.show();
        QEventLoop loading;
        QObject::connect(&form, &TEvidenceScheduleForm::LoadFinished, &loading, &QEventLoop::quit);
        clock.restart();
        form.AddPaths({folder.path()});
        if (form.IsLoading())
            loading.exec();
        QCoreApplication::processEvents(); // the table and the chart painted once
        window.push_back(clock.nsecsElapsed() / 1e6);
        if (form.Schedule().Entries().size() != 1000)
            std::fprintf(stderr, "the window read %lld entries\n",
                         static_cast<long long>(form.Schedule().Entries().size()));
    }
    std::sort(process.begin(), process.end());
    std::sort(library.begin(), library.end());
    std::sort(window.begin(), window.end());
    std::printf("shopwise-cli schedule, 1,000 files, whole process   median %7.1f ms  best %7.1f ms  (budget 300 ms)\n",
                process[process.size() / 2], process.front());
    std::printf("reading and summing the schedule, 1,000 files      median %7.1f ms  best %7.1f ms\n",
                library[library.size() / 2], library.front());
    std::printf("the Evidence Schedule window's load of the folder     median %7.1f ms  best %7.1f ms\n",
                window[window.size() / 2], window.front());
    return 0;
}
