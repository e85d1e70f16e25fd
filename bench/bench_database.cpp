// The database mode: a tenancy of 50 analyses (each of 25 sections: zones, areas, other income and
// adjustments) opened into a transaction manager, and one analysis saved back after a change, on SQLite
// and on a throwaway PostgreSQL server (scripts/postgres-test-server; skipped when it cannot start).
//
//   bench_database [RUNS]

#include "BenchAnalyses.h"

#include "analysis/RVXAnalysisRegistry.h"
#include "data/RVXDatabaseSchema.h"
#include "data/dmSWC.h"
#include "objects/RVXError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kAnalyses = 50;

// Writes the tenancy's analyses through the module, as a host importing them would.
void FillTenancy(QSqlDatabase& ioDatabase)
{
    TdmdSWC module(nullptr, ioDatabase);
    module.MoveToTenancyRecord(QStringLiteral("TEN001"), true);
    TRVXAccTransaction* transaction = module.TransactionManager()->AddTransaction(false, 46000);
    transaction->SetEventType(QStringLiteral("Rent Review"));
    for (int a = 0; a < kAnalyses; ++a) {
        TRVXAccommodationList* analysis = transaction->AddAnalysis(false);
        BuildAnalysisOfSections(*analysis, 25);
        analysis->SetERVSay(40000 + a);
        analysis->SetIsMasterAnalysis(a == 0);
    }
    module.SaveTransactionToDB(*transaction);
}

void Measure(const char* iName, const TRVXDatabaseLocation& iLocation, int iRuns)
{
    QSqlDatabase db = OpenDatabase(iLocation, QString::fromLatin1(iName));
    SeedDemoDatabase(db);
    FillTenancy(db);
    double bestOpen = 1e9;
    double bestSave = 1e9;
    int analyses = 0;
    for (int run = 0; run < iRuns; ++run) {
        TdmdSWC module(nullptr, db);
        QElapsedTimer clock;
        clock.start();
        module.MoveToTenancyRecord(QStringLiteral("TEN001"), true);
        bestOpen = std::min(bestOpen, clock.nsecsElapsed() / 1e6);
        analyses = module.TransactionManager()->NumberOfAnalyses();
        TRVXAccommodationList* analysis = module.TransactionManager()->Transaction(0)->Analysis(run % kAnalyses);
        analysis->SetERVSay(analysis->ERVSay() + 1);
        clock.restart();
        module.SaveSingleAnalysis(*analysis, QStringLiteral("TEN001"));
        bestSave = std::min(bestSave, clock.nsecsElapsed() / 1e6);
    }
    std::printf("%-11s open a tenancy of %d analyses: %7.1f ms   save one back: %6.1f ms   (best of %d)\n", iName,
                analyses, bestOpen, bestSave, iRuns);
    db.close();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    RegisterAnalysisClasses();
    const int runs = std::max(1, app.arguments().value(1, QStringLiteral("5")).toInt());
    QTemporaryDir dir;
    try {
        Measure("SQLite", {TRVXDatabaseLocation::dkSQLite, dir.filePath(QStringLiteral("bench.sqlite")), {}}, runs);
        const QString server = QStringLiteral(RVX_SOURCE_DIR "/scripts/postgres-test-server");
        const QString pgDir = QStringLiteral("/tmp/shopwise-bench-pg-%1").arg(QCoreApplication::applicationPid());
        if (QProcess::execute(server, {QStringLiteral("start"), pgDir}) != 0) {
            std::printf("PostgreSQL  not measured: the test server could not start\n");
            return 0;
        }
        QFile conninfo(pgDir + QStringLiteral("/conninfo"));
        conninfo.open(QIODevice::ReadOnly);
        try {
            Measure("PostgreSQL",
                    {TRVXDatabaseLocation::dkPostgreSQL, QString::fromUtf8(conninfo.readAll()).trimmed(), {}}, runs);
        } catch (...) {
            QProcess::execute(server, {QStringLiteral("stop"), pgDir});
            throw;
        }
        QProcess::execute(server, {QStringLiteral("stop"), pgDir});
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_database: %s\n", qPrintable(ErrorText(error)));
        return 1;
    }
    return 0;
}
