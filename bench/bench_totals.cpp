// Totals stay linear when an analysis has many overall adjustments: `shopwise-cli calc` timed on two
// analyses of 10,000 sections, one of rows only and one in which a quarter of the sections are
// adjustments on the overall rent and the ground-floor adjustments.
//
//   bench_totals [RUNS]   (SHOPWISE_CLI_PATH names another build of the command line to time)

#include "analysis/RVXAccommodation.h"
#include "analysis/RVXAnalysisRegistry.h"
#include "objects/RVXObjectSaver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// An analysis of iSections sections: rows of three kinds in turn and, when asked, every fourth section
// an adjustment on the overall rent and the ground-floor adjustments.
void Build(TRVXAccommodationList& ioList, int iSections, bool iAdjustments)
{
    ioList.SetAccommodationType(accZoned);
    for (int i = 1; i < iSections; ++i) {
        if (iAdjustments && i % 4 == 0) {
            TRVXAccAdjustment* adjustment = ioList.AddAncillaryAdjustment();
            adjustment->SetAppliesTo(atOverallAndGFAdj);
            adjustment->SetPercentageAdjustment(0.0001);
            continue;
        }
        switch (i % 3) {
        case 0:
            ioList.AddGFAccommodation()->SetArea(100 + i % 97);
            break;
        case 1:
            ioList.AddAncillaryAccommodation()->SetArea(250 + i % 31);
            break;
        default:
            ioList.AddOtherIncome()->SetRent(1000 + i);
            break;
        }
    }
    ioList.SetZoneARate(42.125);
}

double BestCalcSeconds(const QString& iFile, int iRuns)
{
    double best = 1e9;
    for (int run = 0; run < iRuns; ++run) {
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        process.start(qEnvironmentVariable("SHOPWISE_CLI_PATH", QStringLiteral(SHOPWISE_CLI)),
                      {QStringLiteral("calc"), iFile, QStringLiteral("--json")});
        process.waitForFinished(600000);
        best = std::min(best, clock.nsecsElapsed() / 1e9);
        if (process.exitCode() != 0)
            std::fprintf(stderr, "shopwise-cli failed on %s\n", qPrintable(iFile));
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    RegisterAnalysisClasses();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir folder;
    double seconds[2] = {0, 0};
    for (int withAdjustments = 0; withAdjustments < 2; ++withAdjustments) {
        TRVXAccommodationList list;
        Build(list, 10000, withAdjustments);
        const QString file = folder.filePath(QStringLiteral("analysis-%1.rvxacc").arg(withAdjustments));
        TRVXObjectSaver::SaveObject(&list, file);
        seconds[withAdjustments] = BestCalcSeconds(file, runs);
        std::printf("shopwise-cli calc, 10,000 sections, %-36s %8.3f s (best of %d)\n",
                    withAdjustments ? "a quarter overall-and-GF adjustments:" : "rows only:", seconds[withAdjustments],
                    runs);
    }
    std::printf("ratio (linear totals: at most 1.5): %.2f\n", seconds[1] / seconds[0]);
    return 0;
}
