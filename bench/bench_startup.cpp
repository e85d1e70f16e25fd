// Program start to the main window shown: each run starts a fresh process that sets up the application
// as the program does, builds the main window (on a new analysis, or opening an example file) and shows
// it; the time runs from starting the process to the end of the window's first paint. The window system
// is the one QT_QPA_PLATFORM names (offscreen when there is no display). The process gets a private
// home folder, as on a first start.
//
//   bench_startup [RUNS]

#include "shell/RVXApplication.h"
#include "shell/fmShopwise.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

const char* const kChild = "--start-and-report";

// In the measured process: the program's start-up, then "shown" once the first paint is done.
class TFirstPaintReporter : public QObject
{
public:
    bool eventFilter(QObject* iWatched, QEvent* iEvent) override
    {
        if (iEvent->type() == QEvent::Paint && !fReported) {
            fReported = true;
            // After the paint event returns the window's contents reach the screen.
            QTimer::singleShot(0, qApp, [] {
                std::puts("shown");
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return QObject::eventFilter(iWatched, iEvent);
    }

private:
    bool fReported = false;
};

int RunMeasuredProcess(int argc, char** argv, const QString& iFile)
{
    QApplication app(argc, argv);
    SetUpShopwiseApplication();
    int result = 0;
    {
        TShopwiseQuickCalcForm form(nullptr, iFile);
        TFirstPaintReporter reporter;
        form.installEventFilter(&reporter);
        form.show();
        result = QApplication::exec();
    }
    TShopwiseQuickCalcForm::WaitForFileTypeRegistration();
    return result;
}

// Milliseconds from starting the process to its "shown" line; -1 when it failed.
double MeasureOneStart(const QString& iFile)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")) && !environment.contains(QStringLiteral("DISPLAY")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QString::fromLatin1(kChild)};
    if (!iFile.isEmpty())
        arguments << iFile;
    QElapsedTimer timer;
    timer.start();
    process.start(QCoreApplication::applicationFilePath(), arguments);
    double elapsed = -1;
    while (process.waitForReadyRead(20000)) {
        if (process.readAllStandardOutput().contains("shown")) {
            elapsed = timer.nsecsElapsed() / 1e6;
            break;
        }
    }
    process.waitForFinished(20000);
    return elapsed;
}

void Report(const char* iCase, const QString& iFile, int iRuns)
{
    QList<double> times;
    for (int i = 0; i < iRuns; ++i) {
        const double ms = MeasureOneStart(iFile);
        if (ms < 0) {
            std::printf("%-44s FAILED\n", iCase);
            return;
        }
        times.append(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-44s median %7.1f ms   best %7.1f ms   worst %7.1f ms   (%d runs, budget 500 ms)\n", iCase,
                times.at(times.size() / 2), times.constFirst(), times.constLast(), iRuns);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kChild) == 0)
        return RunMeasuredProcess(argc, argv, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 10;
    Report("start to main window shown: getting started", QString(), runs);
    Report("start to main window shown: opening a file", QStringLiteral(RVX_EXAMPLES_DIR "/high-street-shop.rvxacc"),
           runs);
    return 0;
}
