// Reading, writing and deep-copying tenancy files of 1,000 to 200,000 sections. Prints the median
// time of several runs for each size, and the time ratio between each size and half of it.
// bench_objectfiles --write-file N PATH writes such a file of N sections for outside comparisons.

#include "BenchAnalyses.h"

#include "analysis/RVXAnalysisRegistry.h"
#include "objects/RVXObjectCopier.h"
#include "objects/RVXObjectLoader.h"
#include "objects/RVXObjectSaver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// Runs iWork iRuns times and returns the middle of the sorted times: index 3 of 7 runs, or index 1
// of 3. iRuns must be at least 1, because times is indexed.
double MedianMilliseconds(int iRuns, const std::function<void()>& iWork)
{
    std::vector<double> times;
    for (int i = 0; i < iRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        iWork();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    RegisterAnalysisClasses();
    const QStringList args = app.arguments();
    // With --write-file, arguments 2 and 3 are N and PATH. The program writes the one file and
    // exits without timing anything.
    if (args.value(1) == u"--write-file") {
        TRVXAccTransactionManager tenancy;
        BuildTenancyOfSections(tenancy, args.value(2).toInt());
        TRVXObjectSaver::SaveObject(&tenancy, args.value(3));
        return 0;
    }

    QTemporaryDir dir;
    // The sizes come in pairs where the second is twice the first (1000/2000, 10000/20000,
    // 100000/200000). The ratio loop below looks up exactly these pairs.
    const int sizes[] = {1000, 2000, 10000, 20000, 100000, 200000};
    std::map<int, std::array<double, 3>> results;
    std::printf("%10s %12s %12s %12s\n", "sections", "read ms", "write ms", "copy ms");
    for (int sections : sizes) {
        TRVXAccTransactionManager analysis;
        BuildTenancyOfSections(analysis, sections);
        const QString path = dir.filePath(QStringLiteral("bench-%1.rvxacc").arg(sections));
        // The two largest sizes get 3 runs instead of 7 to keep the total time down.
        const int runs = sections >= 100000 ? 3 : 7;
        // Writing is timed before reading, so the file exists when LoadObject runs.
        const double write = MedianMilliseconds(runs, [&] { TRVXObjectSaver::SaveObject(&analysis, path); });
        const double read = MedianMilliseconds(runs, [&] { TRVXObjectLoader::LoadObject(path); });
        const double copy = MedianMilliseconds(runs, [&] { TRVXObjectCopier::CopyObject(&analysis); });
        // Stored as read, write, copy, the order of the printed columns and of indices 0, 1 and 2
        // below.
        results[sections] = {read, write, copy};
        std::printf("%10d %12.1f %12.1f %12.1f\n", sections, read, write, copy);
    }
    std::printf("\nratio of the time at twice the sections (linear is 2.0):\n");
    for (int sections : {1000, 10000, 100000}) {
        const auto& small = results[sections];
        // Dividing the doubled size's time by the smaller size's gives the ratio: 2.0 means the
        // time grows linearly.
        const auto& large = results[sections * 2];
        std::printf("%6d -> %6d: read %.2f, write %.2f, copy %.2f\n", sections, sections * 2, large[0] / small[0],
                    large[1] / small[1], large[2] / small[2]);
    }
    return 0;
}
