// The database mode: a tenancy of 50 analyses (each of 25 sections: zones, areas, other income and
// adjustments) opened into a transaction manager, and one analysis saved back after a change, on SQLite
// and on a throwaway PostgreSQL server (scripts/postgres-test-server; skipped when it cannot start);
// on PostgreSQL also through a proxy that delays each way by 0, 5 and 15 ms (bench/delaying_proxy.py,
// a network link's latency), with the host's list of 20,000 tenancies (its first page, and all of it).
//
//   bench_database [RUNS]

#include "../tools/shopwise-host/HostCommands.h"
#include "BenchAnalyses.h"

#include "analysis/RVXAnalysisRegistry.h"
#include "data/RVXDatabaseSchema.h"
#include "data/dmSWC.h"
#include "objects/RVXError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Measure picks the analysis to change as run % kAnalyses, so run 0 edits analysis 0 and run 51
// edits analysis 1, always one of the analyses FillTenancy wrote.
constexpr int kAnalyses = 50;

// Writes the tenancy's analyses through the module, as a host importing them would.
void FillTenancy(QSqlDatabase& ioDatabase)
{
    // The module works on the caller's open connection. Moving to TEN001 first gives it the
    // manager of the tenancy that Measure later reopens by the same code.
    TdmdSWC module(nullptr, ioDatabase);
    module.MoveToTenancyRecord(QStringLiteral("TEN001"), true);
    TRVXAccTransaction* transaction = module.TransactionManager()->AddTransaction(false, 46000);
    transaction->SetEventType(QStringLiteral("Rent Review"));
    for (int a = 0; a < kAnalyses; ++a) {
        TRVXAccommodationList* analysis = transaction->AddAnalysis(false);
        // Each analysis gets 25 sections and its own ERV: 40000 for the first, 40049 for the last.
        // Only the first is marked as the master analysis.
        BuildAnalysisOfSections(*analysis, 25);
        analysis->SetERVSay(40000 + a);
        analysis->SetIsMasterAnalysis(a == 0);
    }
    // The whole transaction, with all 50 analyses, is written in this one call after it is built.
    module.SaveTransactionToDB(*transaction);
}

// Adds 20,000 tenancies over 2,000 estates, each with a transaction and a master analysis.
void AddManyTenancies(QSqlDatabase& ioDatabase)
{
    // generate_series is PostgreSQL-only, which is why Measure calls this only on PostgreSQL.
    // Tenancy g goes to estate 1 + g % 2000, so T1 goes to E2 and T2000 to E1, and each estate
    // gets ten tenancies. ANALYZE refreshes the planner statistics after the bulk insert, so the
    // listing queries are planned on the real table sizes.
    for (const char* statement :
         {"INSERT INTO Estates_v (EstateCode, Address1, TownCode) SELECT 'E' || g, g || ' High Street', 'TWN001' "
          "FROM generate_series(1, 2000) g",
          "INSERT INTO Tenancy_v (TenancyCode, EstateCode, UnitName, TenantName, PrintOrder) SELECT 'T' || g, "
          "'E' || (1 + g % 2000), 'Unit ' || g, 'Tenant ' || g, g FROM generate_series(1, 20000) g",
          "INSERT INTO AccTransactions_v (TransactionCode, TenancyCode, EstateCode, EventType) SELECT 'X' || g, "
          "'T' || g, 'E' || (1 + g % 2000), 'Letting' FROM generate_series(1, 20000) g",
          "INSERT INTO AccMaster_v (AccommodationCode, TransactionCode, TenancyCode, MasterAnalysis) SELECT 'A' || "
          "g, 'X' || g, 'T' || g, 'T' FROM generate_series(1, 20000) g",
          "ANALYZE"})
        ExecSql(ioDatabase, QString::fromLatin1(statement), QStringLiteral("Adding the tenancies"));
}

// Prints the best time of iRuns runs for each measurement. With iFill false it reuses the data
// already on the server, which is how the proxied runs reach the database the plain PostgreSQL run
// seeded.
void Measure(const char* iName, const TRVXDatabaseLocation& iLocation, int iRuns, bool iFill = true)
{
    // The connection is registered under iName, the same name main later passes to removeDatabase.
    QSqlDatabase db = OpenDatabase(iLocation, QString::fromLatin1(iName));
    if (iFill) {
        SeedDemoDatabase(db);
        FillTenancy(db);
        if (IsPostgreSQL(db))
            AddManyTenancies(db);
    }
    // Starting the minima at 1e9 ms means the first run's time always replaces them.
    double bestOpen = 1e9;
    double bestSave = 1e9;
    int analyses = 0;
    // one module for all runs, as a host window keeps one: its statements are prepared on first use
    TdmdSWC module(nullptr, db);
    // This untimed open lets the module prepare its statements, so the timed opens below measure
    // only the reads.
    module.MoveToTenancyRecord(QStringLiteral("TEN001"), true);
    for (int run = 0; run < iRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        // Reopening re-reads the tenancy, so the analysis changed in the previous run comes back
        // from the database, not from memory.
        module.MoveToTenancyRecord(QStringLiteral("TEN001"), true);
        bestOpen = std::min(bestOpen, clock.nsecsElapsed() / 1e6);
        analyses = module.TransactionManager()->NumberOfAnalyses();
        TRVXAccommodationList* analysis = module.TransactionManager()->Transaction(0)->Analysis(run % kAnalyses);
        // Raising the ERV by one gives the save a real change to write.
        analysis->SetERVSay(analysis->ERVSay() + 1);
        clock.restart();
        module.SaveSingleAnalysis(*analysis, QStringLiteral("TEN001"));
        bestSave = std::min(bestSave, clock.nsecsElapsed() / 1e6);
    }
    // No newline is printed here, so the PostgreSQL listing figures land on the same line, which
    // is ended below.
    std::printf("%-22s open a tenancy of %d analyses: %7.1f ms   save one back: %6.1f ms", iName, analyses, bestOpen,
                bestSave);
    if (IsPostgreSQL(db)) {
        double bestPage = 1e9;
        double bestAll = 1e9;
        qsizetype listed = 0;
        for (int run = 0; run < iRuns; ++run) {
            QElapsedTimer clock;
            clock.start();
            ReadTenancies(db, QString(), 0, 201);
            bestPage = std::min(bestPage, clock.nsecsElapsed() / 1e6);
            clock.restart();
            // With only the database given, every tenancy is read; listed keeps the count for
            // printing.
            listed = ReadTenancies(db).size();
            bestAll = std::min(bestAll, clock.nsecsElapsed() / 1e6);
        }
        std::printf("   list: first page %6.1f ms, all %lld %6.1f ms", bestPage, static_cast<long long>(listed),
                    bestAll);
    }
    std::printf("   (best of %d)\n", iRuns);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    RegisterAnalysisClasses();
    // Runs come from the first argument, default 5. A non-number reads as 0 and is lifted to 1.
    const int runs = std::max(1, app.arguments().value(1, QStringLiteral("5")).toInt());
    // Holds the SQLite file; it is removed when main returns.
    QTemporaryDir dir;
    try {
        Measure("SQLite", {TRVXDatabaseLocation::dkSQLite, dir.filePath(QStringLiteral("bench.sqlite")), {}}, runs);
        const QString server = QStringLiteral(RVX_SOURCE_DIR "/scripts/postgres-test-server");
        // The process id in the folder name keeps concurrent runs from sharing a server folder.
        const QString pgDir = QStringLiteral("/tmp/shopwise-bench-pg-%1").arg(QCoreApplication::applicationPid());
        // If the server does not start, the run still exits with 0, and the SQLite line already
        // printed stands.
        if (QProcess::execute(server, {QStringLiteral("start"), pgDir}) != 0) {
            std::printf("PostgreSQL  not measured: the test server could not start\n");
            return 0;
        }
        // The start script leaves the connection string in this file.
        QFile conninfo(pgDir + QStringLiteral("/conninfo"));
        conninfo.open(QIODevice::ReadOnly);
        // Any failure below stops the server first, then rethrows to the outer handler, which
        // prints it and returns 1.
        try {
            Measure("PostgreSQL",
                    {TRVXDatabaseLocation::dkPostgreSQL, QString::fromUtf8(conninfo.readAll()).trimmed(), {}}, runs);
            // the same database behind a link of each latency
            for (const int delay : {0, 5, 15}) {
                QProcess proxy;
                proxy.start(QStringLiteral("python3"),
                            {QStringLiteral(RVX_SOURCE_DIR "/bench/delaying_proxy.py"), QString::number(delay),
                             pgDir + QStringLiteral("/.s.PGSQL.5432")});
                // The proxy's first output line is the port it listens on. Without it within 10 s,
                // the run fails.
                if (!proxy.waitForReadyRead(10000))
                    throw TRVXError(QStringLiteral("the delaying proxy did not start"));
                const QString port = QString::fromLatin1(proxy.readLine()).trimmed();
                // The name is used both for printing and as the connection name. The byte array
                // stays alive while Measure uses its characters.
                const QByteArray name = QStringLiteral("PostgreSQL %1 ms each way").arg(delay).toLatin1();
                Measure(name.constData(),
                        {TRVXDatabaseLocation::dkPostgreSQL,
                         QStringLiteral("host=127.0.0.1 port=%1 dbname=shopwise_test user=postgres").arg(port),
                         {}},
                        runs, false);
                // By now Measure's handle is gone, so the named connection can be dropped before
                // the next delay.
                QSqlDatabase::removeDatabase(QString::fromLatin1(name));
                // The proxy is killed and waited for before the next delay starts its own.
                proxy.kill();
                proxy.waitForFinished();
            }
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
