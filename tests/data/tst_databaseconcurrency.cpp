// The database mode under several users, faults in the middle of a save, and databases this release did
// not make, on a real SQLite file and the throwaway PostgreSQL server: saves are whole, no update is
// lost, no read mixes two saves, a tenancy never has two masters, and every refusal says what happened.

#include "DatabaseTestFixture.h"
#include "support/RVXAnalysisBuilders.h"

#include "analysis/RVXAccTransaction.h"
#include "analysis/RVXAnalysisRegistry.h"
#include "data/RVXDatabaseSchema.h"
#include "data/RVXDatabaseThread.h"
#include "data/RVXSqlProvider.h"
#include "data/dmSWC.h"
#include "objects/RVXError.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// Drives the data module from several threads, each on its own connection, to check that
// concurrent saves of one tenancy's analyses lose no update, tear no read and never leave two
// masters, and that every refusal carries one of a few known messages. Each test function runs
// once per database kind from the global data, seeds a database through the fixture and works
// through TdmdSWC modules opened on a connection. Helper threads come from OnOwnConnection, and
// TJoinAll joins them even when a check returns early. kTenancy and kMasters name the tenancy
// every check uses and the query that counts its masters. Further functions cut a save off midway,
// count the statements that opening a tenancy costs, lose the answer to a commit, drive
// TRVXDatabaseThread's ordering and cancelling, and open databases of foreign or older schemas.
const QString kTenancy = QStringLiteral("TEN003");
// Counts the rows of TEN003's transactions flagged 'T' as master: the checks expect exactly 1, and
// 0 or 2 means the one-master rule was broken.
const QString kMasters = QStringLiteral("SELECT COUNT(*) FROM AccMaster_v A JOIN AccTransactions_v X ON "
                                        "A.TransactionCode = X.TransactionCode WHERE X.TenancyCode = 'TEN003' AND "
                                        "A.MasterAnalysis = 'T'");

// The tenancy read again and its analysis of that code.
TRVXAccommodationList* OpenAnalysis(TdmdSWC& ioModule, const QString& iCode)
{
    // Re-reading the tenancy on each call means every round starts from the latest committed
    // state. A save is then refused only when another user's save lands between this open and that
    // save.
    ioModule.MoveToTenancyRecord(kTenancy, true);
    TRVXAccommodationList* analysis = ioModule.TransactionManager()->GetAnalysisForID(iCode, true);
    if (!analysis)
        throw TRVXError(QStringLiteral("no analysis %1").arg(iCode));
    return analysis;
}

// Sets the rent said and every zone's area to one figure: a read that mixes two saves shows two figures.
void Mark(TRVXAccommodationList& ioAnalysis, double iFigure)
{
    // A figure of 1000 on an analysis with three zones gives a rent said of 1000 and three areas
    // of 1000, so any area that differs shows a half-applied save.
    ioAnalysis.SetERVSay(iFigure);
    for (int z = 0; z < ioAnalysis.NumberOfGFAccommodations(); ++z)
        ioAnalysis.GFAccommodation(z)->SetArea(iFigure);
}

// A read is whole only when every zone's area equals the rent said. For example, a rent said of
// 1005 with areas 1005, 1005 and 1004 returns false.
bool IsMarked(const TRVXAccommodationList& iAnalysis)
{
    for (int z = 0; z < iAnalysis.NumberOfGFAccommodations(); ++z) {
        if (iAnalysis.GFAccommodation(z)->Area() != iAnalysis.ERVSay())
            return false;
    }
    // An analysis read with no zones counts as torn too, because a read that misses the zone rows
    // entirely must not pass.
    return iAnalysis.NumberOfGFAccommodations() > 0;
}

// Runs the work on a thread of its own with a connection of its own (Qt's connections belong to a thread).
std::thread OnOwnConnection(const TRVXDatabaseLocation& iLocation, const QString& iName,
                            std::function<void(QSqlDatabase&)> iWork)
{
    // The location and name are captured by value because the thread outlives this call, and the
    // work is moved in so it stays alive for the whole thread.
    return std::thread([iLocation, iName, work = std::move(iWork)] {
        try {
            // Each concurrent thread passes a different name, because Qt keeps one registered
            // connection per name.
            QSqlDatabase db = OpenDatabase(iLocation, iName);
            work(db);
            db.close();
        } catch (const std::exception& error) { // a thread that throws would end the whole test run
            // The failure is only logged. The test judges the outcome from its own counters and
            // notes, not from this thread.
            qWarning("%s: %s", qPrintable(iName), qPrintable(ErrorText(error)));
        }
        // This runs after the try block has destroyed the local QSqlDatabase handle, because Qt
        // expects no handle to remain when the connection is removed. It also runs after a
        // failure, so the name is freed either way.
        QSqlDatabase::removeDatabase(iName);
    });
}

// Joins the threads however the test function ends (a thread left joinable would end the test run).
struct TJoinAll
{
    // Holds a reference, so threads pushed after the guard is built are still joined when it is
    // destroyed.
    std::vector<std::thread>& Threads;
    ~TJoinAll()
    {
        for (std::thread& thread : Threads) {
            // Threads already joined by the test's own loop are skipped, because calling join on a
            // thread that is not joinable throws std::system_error.
            if (thread.joinable())
                thread.join();
        }
    }
};

} // namespace

// Uses the fixture's seeding, connection and query helpers. Qt's test runner calls each private
// slot in turn.
class TestDatabaseConcurrency : public TDatabaseTestFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before any test function, so the analysis classes are known to every module
        // built afterwards.
        RegisterAnalysisClasses();
        QVERIFY(fDir.isValid());
    }
    // Supplies the global "kind" column that QFETCH_GLOBAL reads. Each test function therefore
    // runs once per database kind, such as "sqlite" or "postgresql".
    void initTestCase_data() { AddDatabaseKinds(); }
    // Runs after every test function, including one that stopped on a failed check.
    void cleanup() { CloseConnections(); }

    // Two users raise one analysis's figure, three make their own analyses of the tenancy its master, one
    // reads the analysis and one counts the masters, all at once for a fixed number of rounds.
    void severalUsersAtOnce()
    {
        TRVXDatabaseLocation location;
        // The location is filled in so the worker threads can open their own connections to the
        // same database.
        QSqlDatabase db = Seeded(&location);
        QStringList own;
        {
            TdmdSWC module(nullptr, db);
            TRVXAccommodationList* shared = OpenAnalysis(module, QStringLiteral("ACC001"));
            // Gives the shared analysis a consistent starting figure of 1000, so every read is
            // marked from the start and the final figure can be checked against 1000 plus the
            // successful raises.
            Mark(*shared, 1000);
            module.SaveSingleAnalysis(*shared, kTenancy);
            // The tenancy's first transaction receives the three users' own analyses.
            TRVXAccTransaction* transaction = module.TransactionManager()->Transaction(0);
            for (int user = 1; user <= 3; ++user) {
                std::unique_ptr<TRVXAccommodationList> analysis =
                    module.AddNewAnalysisForTransaction(transaction->ExternalReference());
                analysis->SetDescription(QStringLiteral("User %1's analysis").arg(user));
                AddZone(*analysis, 10 * user);
                // The raw pointer is kept before release hands ownership to the transaction, so
                // the same analysis can still be saved and its reference read.
                TRVXAccommodationList* added = analysis.get();
                transaction->AddAnalysis(analysis.release(), false);
                module.SaveSingleAnalysis(*added, kTenancy);
                own.append(added->ExternalReference());
            }
        }
        // The three added analyses left the seeded single master alone, so the concurrent phase
        // starts from a count of 1.
        QCOMPARE(Count(db, kMasters), 1);

        std::atomic<int> raised{0};
        std::atomic<int> mastersChosen{0};
        std::atomic<int> reads{0};
        std::atomic<int> tornReads{0};
        std::atomic<int> samples{0};
        std::atomic<int> wrongMasterCounts{0};
        // Two raisers plus three choosers. The reader and the monitor keep looping until every
        // writer has counted itself down.
        std::atomic<int> writersLeft{5};
        QStringList untruthful; // refusals that do not say what happened, or failures
        std::mutex noting;
        // Called from several threads at once, so appends go through the mutex. The list is read
        // only after all threads are joined.
        const auto note = [&](const QString& iWho, const QString& iMessage) {
            const std::lock_guard<std::mutex> lock(noting);
            untruthful.append(iWho + QStringLiteral(": ") + iMessage);
        };
        const auto isTruthfulRefusal = [](const QString& iMessage) {
            // Refusals are expected under contention and are not failures. Only these three
            // wordings count: a stale copy, a master changed after opening, and a save colliding
            // with another.
            return iMessage.contains(u"was saved by another user after you opened it; your changes were not saved") ||
                   iMessage.contains(u"the master analysis of tenancy TEN003 after you opened") ||
                   iMessage.contains(u"another user was saving at the same moment; try again");
        };

        std::vector<std::thread> users;
        // Covers leaving the function by an exception before the explicit joins further down.
        const TJoinAll joinUsers{users};
        for (int w = 0; w < 2; ++w) {
            // w is captured by value because the loop variable changes before the thread runs.
            users.push_back(OnOwnConnection(location, QStringLiteral("raiser%1").arg(w), [&, w](QSqlDatabase& ioDb) {
                TdmdSWC module(nullptr, ioDb);
                for (int round = 0; round < 10; ++round) {
                    try {
                        TRVXAccommodationList* analysis = OpenAnalysis(module, QStringLiteral("ACC001"));
                        // This read-then-add on a freshly opened copy is the step that a lost
                        // update would break: two saves both built on the same old figure would
                        // raise it only once.
                        Mark(*analysis, analysis->ERVSay() + 1);
                        module.SaveSingleAnalysis(*analysis, kTenancy);
                        // Counted only when the save returned without throwing. This count is what
                        // the final figure is checked against.
                        ++raised;
                    } catch (const std::exception& error) {
                        if (!isTruthfulRefusal(ErrorText(error)))
                            note(QStringLiteral("raiser %1").arg(w), ErrorText(error));
                    }
                }
                --writersLeft;
            }));
        }
        for (int c = 0; c < 3; ++c) {
            // The analysis reference is copied out before the thread starts, so each chooser works
            // on its own analysis.
            const QString code = own.at(c);
            users.push_back(
                OnOwnConnection(location, QStringLiteral("chooser%1").arg(c), [&, c, code](QSqlDatabase& ioDb) {
                    TdmdSWC module(nullptr, ioDb);
                    for (int round = 0; round < 8; ++round) {
                        try {
                            TRVXAccommodationList* analysis = OpenAnalysis(module, code);
                            // Each successful save makes this user's analysis the tenancy's
                            // master. With three choosers racing, the monitor checks that the
                            // count never leaves 1.
                            analysis->SetIsMasterAnalysis(true);
                            module.SaveSingleAnalysis(*analysis, kTenancy);
                            ++mastersChosen;
                        } catch (const std::exception& error) {
                            if (!isTruthfulRefusal(ErrorText(error)))
                                note(QStringLiteral("chooser %1").arg(c), ErrorText(error));
                        }
                    }
                    --writersLeft;
                }));
        }
        users.push_back(OnOwnConnection(location, QStringLiteral("reader"), [&](QSqlDatabase& ioDb) {
            TdmdSWC module(nullptr, ioDb);
            // Reads continue only while a writer might still change the analysis, so every read
            // overlaps the saves.
            while (writersLeft > 0) {
                try {
                    const std::unique_ptr<TRVXAccommodationList> analysis =
                        module.GetAccListForAnalysisCode(QStringLiteral("ACC001"), false);
                    ++reads;
                    if (!IsMarked(*analysis))
                        ++tornReads;
                } catch (const std::exception& error) {
                    if (!isTruthfulRefusal(ErrorText(error)))
                        note(QStringLiteral("reader"), ErrorText(error));
                }
            }
        }));
        users.push_back(OnOwnConnection(location, QStringLiteral("monitor"), [&](QSqlDatabase& ioDb) {
            while (writersLeft > 0) {
                const int masters = Count(ioDb, kMasters);
                ++samples;
                // Any other value, 0 or 2, means the monitor saw a moment with no master or with
                // two masters.
                if (masters != 1 && masters != -1) // -1: the count waited too long for a lock
                    ++wrongMasterCounts;
            }
        }));
        // Joining here also gives the test thread a consistent view of the atomics and of the
        // untruthful list before they are checked.
        for (std::thread& user : users)
            user.join();

        // The notes list every failure that did not use a known refusal wording, one per line.
        QVERIFY2(untruthful.isEmpty(), qPrintable(untruthful.join(u'\n')));
        // Without at least one success of each kind, the later equalities would hold trivially.
        QVERIFY(raised > 0);
        QVERIFY(mastersChosen > 0);
        QVERIFY(reads > 0 && samples > 0);
        // no lost update: the figure rose once for every save reported done
        QCOMPARE(Count(db, QStringLiteral("SELECT ERVSay FROM AccMaster_v WHERE AccommodationCode = 'ACC001'")),
                 1000 + raised.load());
        QCOMPARE(tornReads.load(), 0);
        QCOMPARE(wrongMasterCounts.load(), 0);
        QCOMPARE(Count(db, kMasters), 1);
    }

    // A save cut off midway (the server ends the session while the save waits on a lock, or the disk
    // fills): the analysis is entirely the old one afterwards, the message says why, and the retry saves.
    void aSaveCutOffMidwayLeavesTheOldAnalysis()
    {
        QFETCH_GLOBAL(QString, kind);
        TRVXDatabaseLocation location;
        QSqlDatabase db = Seeded(&location);
        // Reads the three figures a save touches as text: the rent said, the total zone area and
        // the ancillary row count. Comparing them shows whether any part of a save was written.
        const auto state = [&db] {
            return QStringList{
                TextOf(db, QStringLiteral("SELECT ERVSay FROM AccMaster_v WHERE AccommodationCode = 'ACC001'")),
                TextOf(db, QStringLiteral("SELECT SUM(ZoneSize) FROM AccZones_v WHERE AccommodationCode = 'ACC001'")),
                TextOf(db, QStringLiteral("SELECT COUNT(*) FROM AccAncillary_v WHERE AccommodationCode = 'ACC001'"))};
        };
        const QStringList before = state();
        // the analysis row and the zones are changed where they are, before the new areas need new pages
        const auto change = [](TRVXAccommodationList& ioAnalysis) {
            Mark(ioAnalysis, 77);
            // Three hundred new areas make the save need more pages than the database has, so it
            // fails after the row and zone changes were already issued.
            for (int area = 0; area < 300; ++area)
                AddOwnRateArea(ioAnalysis, 1, 10)->SetAccUnitName(QStringLiteral("Store %1").arg(area));
        };

        QString first;
        QString second;
        if (kind == u"sqlite") {
            TdmdSWC module(nullptr, db);
            TRVXAccommodationList* analysis = OpenAnalysis(module, QStringLiteral("ACC001"));
            change(*analysis);
            // Setting the page limit to the file's present size stops the file from growing, so
            // any write that needs a new page fails with SQLite's disk-full error.
            const int pages = Count(db, QStringLiteral("PRAGMA page_count"));
            QSqlQuery full(db);
            QVERIFY(full.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages))); // the disk is full
            try {
                module.SaveSingleAnalysis(*analysis, kTenancy);
                first = QStringLiteral("saved");
            } catch (const TRVXError& error) {
                first = error.Message();
            }
            // The failed save must leave all three figures as they were before, with no zone or
            // row change kept.
            QCOMPARE(state(), before);
            // Lifting the limit lets the retry use the same module and the same in-memory analysis
            // that failed.
            QVERIFY(full.exec(QStringLiteral("PRAGMA max_page_count = 1000000")));
            module.SaveSingleAnalysis(*analysis, kTenancy);
            second = QStringLiteral("saved");
            QVERIFY2(first.contains(u"the disk that holds the database is full"), qPrintable(first));
        } else {
            // The lock is held on the test's own connection, while the save runs on a separate
            // thread and connection so that it can block.
            QSqlQuery hold(db);
            QVERIFY(hold.exec(QStringLiteral("BEGIN")));
            QVERIFY(hold.exec(QStringLiteral("LOCK TABLE AccAncillary IN SHARE MODE"))); // reads pass, writes wait
            QSemaphore firstDone;
            QSemaphore mayRetry;
            // The guards are destroyed in reverse order of declaration. The lock is rolled back
            // first so a blocked save can finish, then the saver is let past its wait, and only
            // then is it joined, so an early return cannot deadlock on the join.
            std::vector<std::thread> threads;
            const TJoinAll joinSaver{threads};
            const auto releaseSaver = qScopeGuard([&] { mayRetry.release(); });
            const auto releaseLock = qScopeGuard([&] { hold.exec(QStringLiteral("ROLLBACK")); }); // first of the three
            threads.push_back(OnOwnConnection(location, QStringLiteral("saver"), [&](QSqlDatabase& ioDb) {
                TdmdSWC module(nullptr, ioDb);
                TRVXAccommodationList* analysis = OpenAnalysis(module, QStringLiteral("ACC001"));
                change(*analysis);
                // The same changed copy is saved twice: once to be cut off, then as the retry.
                // Between the two, the thread reports back and waits so the test can read the
                // database in between.
                for (QString* outcome : {&first, &second}) {
                    try {
                        module.SaveSingleAnalysis(*analysis, kTenancy);
                        *outcome = QStringLiteral("saved");
                    } catch (const TRVXError& error) {
                        *outcome = error.Message();
                    }
                    if (outcome == &first) {
                        firstDone.release();
                        mayRetry.acquire();
                    }
                }
            }));
            QSqlDatabase watcher = Open(location);
            // Waits, up to 30 seconds, until exactly one session in this database is waiting on a
            // lock, which is the saver blocked on the share-locked table.
            QTRY_VERIFY_WITH_TIMEOUT(Count(watcher, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE "
                                                                   "wait_event_type = 'Lock' AND datname = "
                                                                   "current_database()")) == 1,
                                     30000);
            QSqlQuery end(watcher);
            // Ending that session makes the server drop the save's transaction while it is still
            // open.
            QVERIFY(end.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                            "wait_event_type = 'Lock' AND datname = current_database()")));
            // Waits for the saver to record its first outcome before releasing the lock.
            firstDone.acquire();
            QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
            const QStringList after = state(); // before the retry
            mayRetry.release();
            // Joining before the checks makes the saver's writes to first and second visible to
            // this thread.
            threads.front().join();
            QCOMPARE(after, before);
            QVERIFY2(first.contains(u"the connection to the database server was lost"), qPrintable(first));
        }
        // Both database kinds must give the same message shape, naming the analysis and the
        // tenancy before the cause.
        QVERIFY2(first.startsWith(u"Saving the analysis \"Agreed letting\" of tenancy TEN003 failed: "),
                 qPrintable(first));
        QVERIFY2(first.contains(u"Nothing of it was written.") && first.contains(u"Details: "), qPrintable(first));
        QCOMPARE(second, QStringLiteral("saved"));
        // The expected figures after the retry are 77 for the rent said, three zones of 77 for
        // 231, and the 300 added areas plus one already there for 301.
        QCOMPARE(state(), (QStringList{QStringLiteral("77"), QStringLiteral("231"), QStringLiteral("301")}));
    }

    // Opening a tenancy costs the same statements whether it has 1, 10 or 50 analyses (each with rows in
    // every view), counted by the server.
    void openingATenancyCostsTheSameStatementsHoweverManyAnalyses()
    {
        QFETCH_GLOBAL(QString, kind);
        if (kind != u"postgresql")
            QSKIP("the statements are counted by the PostgreSQL server");
        // No location is needed, because every step here runs on the test's own connection.
        QSqlDatabase db = Seeded();
        QSqlQuery sql(db);
        // Counting needs the extension's functions to work on this server. If either step fails,
        // the test is skipped rather than failed.
        if (!sql.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_stat_statements")) ||
            !sql.exec(QStringLiteral("SELECT pg_stat_statements_reset()")))
            QSKIP("the test server does not count statements (pg_stat_statements is not loaded)");
        const QList<int> sizes{1, 10, 50};
        QStringList tenancies;
        {
            TdmdSWC module(nullptr, db);
            TRVXAccommodationList* master = OpenAnalysis(module, QStringLiteral("ACC001"));
            // The master gets rows in the income, adjustment and specification views, so each copy
            // below brings rows from every view.
            AddIncome(*master, 500);
            AddGFAdj(*master, atGroundFloor, amPercentage, -5);
            AddOtherAdj(*master, atOverall, amPercentage, -3);
            master->AddSpecification()->SetSpecification(QStringLiteral("Air conditioning"));
            module.SaveSingleAnalysis(*master, kTenancy);
            for (const int size : sizes) {
                // Builds tenancies TENN1, TENN10 and TENN50, each with one transaction named after
                // its size, for example TRNN10.
                const QString tenancy = QStringLiteral("TENN%1").arg(size);
                QVERIFY(sql.exec(QStringLiteral("INSERT INTO Tenancy_v (TenancyCode, EstateCode, UnitName) VALUES "
                                                "('%1', 'EST001', 'Unit %2')")
                                     .arg(tenancy)
                                     .arg(size)));
                QVERIFY(sql.exec(QStringLiteral("INSERT INTO AccTransactions_v (TransactionCode, EventType, "
                                                "TenancyCode, EstateCode) VALUES ('TRNN%1', 'Letting', '%2', "
                                                "'EST001')")
                                     .arg(size)
                                     .arg(tenancy)));
                module.MoveToTenancyRecord(tenancy, true);
                TRVXAccTransaction* transaction = module.TransactionManager()->Transaction(0);
                for (int a = 0; a < size; ++a) {
                    std::unique_ptr<TRVXAccommodationList> copy =
                        module.AddAnalysisForTransactionFromMaster(transaction->ExternalReference(), kTenancy);
                    TRVXAccommodationList* added = copy.get();
                    transaction->AddAnalysis(copy.release(), false);
                    module.SaveSingleAnalysis(*added, tenancy);
                }
                tenancies.append(tenancy);
            }
        }
        // Sums the calls made in this database, leaving out statements that mention
        // pg_stat_statements, which are the resets and this count itself.
        const QString counted = QStringLiteral(
            "SELECT COALESCE(SUM(calls), 0) FROM pg_stat_statements WHERE dbid = (SELECT oid FROM pg_database WHERE "
            "datname = current_database()) AND query NOT LIKE '%pg_stat_statements%'");
        // The master is read before the counting loop, so its statements fall outside every
        // counted window.
        TdmdSWC reader(nullptr, db);
        const std::unique_ptr<TRVXAccommodationList> master =
            reader.GetAccListForAnalysisCode(QStringLiteral("ACC001"), false);
        QList<int> statements;
        for (const QString& tenancy : std::as_const(tenancies)) {
            TdmdSWC module(nullptr, db);
            // The reset comes after the module is constructed, so each count covers only the
            // opening of the tenancy.
            QVERIFY(sql.exec(QStringLiteral("SELECT pg_stat_statements_reset()")));
            module.MoveToTenancyRecord(tenancy, true);
            statements.append(Count(db, counted));
            const int analyses = module.TransactionManager()->NumberOfAnalyses();
            // Tenancies were appended in the order of sizes, so the number of counts taken so far
            // gives the index. On the second pass, for example, the index is 1 and the expected
            // size is 10.
            QCOMPARE(analyses, sizes.at(statements.size() - 1));
            // every row of every analysis came with them
            TRVXAccommodationList* last = module.TransactionManager()->Transaction(0)->Analysis(analyses - 1);
            // The last analysis of each tenancy must carry as many rows in each list as the
            // master, so an equal statement count cannot come from loading fewer rows.
            QCOMPARE(last->NumberOfGFAccommodations(), master->NumberOfGFAccommodations());
            QCOMPARE(last->NumberOfAncillaryAccommodations(), master->NumberOfAncillaryAccommodations());
            QCOMPARE(last->NumberOfGFAdjustments(), master->NumberOfGFAdjustments());
            QCOMPARE(last->NumberOfAncillaryAdjustments(), master->NumberOfAncillaryAdjustments());
            QCOMPARE(last->NumberOfOtherIncomes(), master->NumberOfOtherIncomes());
            QCOMPARE(last->NumberOfSpecifications(), master->NumberOfSpecifications());
            QCOMPARE(last->ERVSay(), master->ERVSay());
        }
        // Equal counts for 1, 10 and 50 analyses mean the number of statements does not grow with
        // the number of analyses.
        QVERIFY2(statements.at(0) == statements.at(1) && statements.at(1) == statements.at(2),
                 qPrintable(QStringLiteral("statements for 1, 10 and 50 analyses: %1, %2, %3")
                                .arg(statements.at(0))
                                .arg(statements.at(1))
                                .arg(statements.at(2))));
        // Rules out three equal zeros from a counter that counted nothing.
        QVERIFY(statements.at(0) > 0);
    }

    // Databases this release did not make, or made in a way that needs care.
    // A commit the server kept but whose answer was lost (a proxy cuts the connection after passing the
    // COMMIT on): the save finds its own version on the analysis row and counts as done, and the next save
    // of the same copy is not taken for another user's.
    void aCommitWhoseAnswerWasLostIsFoundKept()
    {
        QFETCH_GLOBAL(QString, kind);
        if (kind != u"postgresql")
            QSKIP("the connection is cut between the PostgreSQL client and its server");
        TRVXDatabaseLocation location;
        QSqlDatabase db = Seeded(&location);
        // Looks up one key in the space-separated key=value target. For example, with "host=/tmp
        // port=5433" the key "port" gives "5433". A missing key gives the default.
        const auto setting = [&location](const QString& iKey, const QString& iDefault) {
            for (const QString& word : location.Target.split(u' ', Qt::SkipEmptyParts))
                if (word.startsWith(iKey + u'='))
                    return word.mid(iKey.size() + 1);
            return iDefault;
        };
        QProcess proxy;
        // The proxy is given the server's Unix socket path, which is the socket directory followed
        // by "/.s.PGSQL." and the port, and it prints its own TCP port as its first line.
        proxy.start(QStringLiteral("python3"),
                    {QStringLiteral(COMMIT_CUTTING_PROXY),
                     setting(QStringLiteral("host"), QStringLiteral("/var/run/postgresql")) +
                         QStringLiteral("/.s.PGSQL.") + setting(QStringLiteral("port"), QStringLiteral("5432"))});
        const auto stopProxy = qScopeGuard([&proxy] {
            proxy.kill();
            proxy.waitForFinished();
        });
        QTRY_VERIFY_WITH_TIMEOUT(proxy.canReadLine(), 10000);
        TRVXDatabaseLocation throughProxy = location;
        // The proxy's host and port are appended after the original settings, so this connection
        // reaches the server through the proxy.
        throughProxy.Target +=
            QStringLiteral(" host=127.0.0.1 port=") + QString::fromLatin1(proxy.readLine()).trimmed();
        QSqlDatabase cut = Open(throughProxy);
        const QString ervSay = QStringLiteral("SELECT ERVSay FROM AccMaster_v WHERE AccommodationCode = 'ACC001'");

        TdmdSWC module(nullptr, cut);
        TRVXAccommodationList* analysis = OpenAnalysis(module, QStringLiteral("ACC001"));
        analysis->SetERVSay(61000);
        // The proxy answers "armed" once it will let the next COMMIT through and then cut the
        // connection before the reply comes back.
        proxy.write("arm\n"); // the save's commit is cut off
        QTRY_VERIFY_WITH_TIMEOUT(proxy.canReadLine(), 10000);
        QCOMPARE(proxy.readLine().trimmed(), QByteArrayLiteral("armed"));
        // The save must find its own version on the analysis row and count as done instead of
        // reporting a failure.
        module.SaveSingleAnalysis(*analysis, kTenancy); // no error: the database kept it
        QCOMPARE(Count(db, ervSay), 61000);
        analysis->SetERVSay(62000);
        // The version the module holds after the lost answer must match the row, or this second
        // save would be refused as another user's.
        module.SaveSingleAnalysis(*analysis, kTenancy);
        QCOMPARE(Count(db, ervSay), 62000);

        // a commit the server refuses (a check deferred to it): nothing of it was written, and says so; the
        // retry, the check gone, saves
        QSqlQuery sql(db);
        QVERIFY(sql.exec(QStringLiteral("CREATE FUNCTION RefuseAtCommit() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                        "BEGIN RAISE EXCEPTION 'refused at commit'; END $$")));
        // A deferred constraint trigger fires only at COMMIT, so every statement of the save
        // succeeds and only the commit itself is refused.
        QVERIFY(sql.exec(QStringLiteral("CREATE CONSTRAINT TRIGGER RefuseAtCommit AFTER UPDATE ON AccMaster "
                                        "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION "
                                        "RefuseAtCommit()")));
        analysis->SetERVSay(63000);
        try {
            module.SaveSingleAnalysis(*analysis, kTenancy);
            QFAIL("the refused commit must be told");
        } catch (const TRVXError& error) {
            QVERIFY2(error.Message().contains(u"Nothing of it was written"), qPrintable(error.Message()));
        }
        // The refused commit must leave the figure from the previous save untouched.
        QCOMPARE(Count(db, ervSay), 62000);
        QVERIFY(sql.exec(QStringLiteral("DROP TRIGGER RefuseAtCommit ON AccMaster")));
        module.SaveSingleAnalysis(*analysis, kTenancy);
        QCOMPARE(Count(db, ervSay), 63000);
    }

    // The database's own thread: work runs there in the order sent, its outcome comes back on the sender's
    // thread; work cancelled before it starts never runs; a statement running is stopped by the database,
    // and the connection serves the next work.
    void aDatabaseThreadRunsWorkInOrderAndCancelsIt()
    {
        QFETCH_GLOBAL(QString, kind);
        const TRVXDatabaseLocation location = FreshLocation();
        // The thread opens its own connection to this location and runs each piece of work there.
        TRVXDatabaseThread thread(location);
        QStringList ran;
        QList<bool> onSenderThread;
        QList<std::exception_ptr> outcomes;
        // Called once per posted piece of work with its failure, or with no failure on success. It
        // records whether it ran on the test object's thread.
        const auto record = [&](std::exception_ptr iFailure) {
            onSenderThread.append(QThread::currentThread() == this->thread());
            outcomes.append(iFailure);
        };
        // Maps an outcome to text: no failure gives an empty string, and a cancellation gives
        // "cancelled". TRVXCancelled is caught first so it is told apart from other failures.
        const auto failureText = [](std::exception_ptr iFailure) -> QString {
            try {
                if (iFailure)
                    std::rethrow_exception(iFailure);
            } catch (const TRVXCancelled&) {
                return QStringLiteral("cancelled");
            } catch (const std::exception& error) {
                return ErrorText(error);
            }
            return QString();
        };
        // a statement that runs until it is stopped
        const QString endless = kind == u"sqlite" ? QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                                                                   "SELECT x + 1 FROM c) SELECT count(*) FROM c")
                                                  : QStringLiteral("SELECT pg_sleep(600)");
        QSemaphore started;
        // Post returns an id that Cancel uses later to name this work.
        const quint64 running = thread.Post(
            [&](QSqlDatabase& ioConnection) {
                ran.append(QStringLiteral("endless"));
                // The release comes before the statement starts. This lets the test cancel the
                // queued work while the endless work is surely occupying the thread.
                started.release();
                QSqlQuery query(ioConnection);
                if (!query.exec(endless))
                    throw TRVXError(query.lastError().text());
            },
            record);
        // This work is queued behind the endless one and is cancelled before it can start, so
        // "never" must not appear in ran.
        const quint64 waiting = thread.Post([&](QSqlDatabase&) { ran.append(QStringLiteral("never")); }, record);
        thread.Post(
            [&](QSqlDatabase& ioConnection) {
                QSqlQuery query(ioConnection);
                // Records "42" when the query works, otherwise the database's error text, so the
                // later comparison also shows why it failed.
                ran.append(query.exec(QStringLiteral("SELECT 6 * 7")) && query.next() ? query.value(0).toString()
                                                                                      : query.lastError().text());
            },
            record);
        QVERIFY(started.tryAcquire(1, 30000));
        // The cancel comes while this work is still queued behind the endless statement, so it
        // must never run.
        thread.Cancel(waiting);
        // asked again until it lands: a cancel that comes before the statement starts is not kept for it
        QTRY_VERIFY_WITH_TIMEOUT((thread.Cancel(running), !outcomes.isEmpty()), 30000);
        // The outcomes come back through the test thread's event loop, which the QTRY macros spin
        // while they wait.
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 3, 30000);
        QCOMPARE(ran, (QStringList{QStringLiteral("endless"), QStringLiteral("42")}));
        QCOMPARE(onSenderThread, (QList<bool>{true, true, true}));
        // The endless work throws TRVXError with the database's text when its statement fails, yet
        // the outcome must still read as a cancellation.
        QCOMPARE(failureText(outcomes.at(0)), QStringLiteral("cancelled"));
        QCOMPARE(failureText(outcomes.at(1)), QStringLiteral("cancelled"));
        QCOMPARE(failureText(outcomes.at(2)), QString());
        // the connection serves the next work, and a failure says what failed
        thread.Run([](QSqlDatabase&) {});
        QVERIFY_THROWS_EXCEPTION(TRVXError, thread.Run([](QSqlDatabase& ioConnection) {
            QSqlQuery query(ioConnection);
            if (!query.exec(QStringLiteral("SELECT * FROM NoSuchTable")))
                throw TRVXError(query.lastError().text());
        }));
    }

    // A database thread on a database that cannot be opened says why with each work.
    void aDatabaseThreadOnADatabaseThatCannotOpen()
    {
        QFETCH_GLOBAL(QString, kind);
        TRVXDatabaseLocation location = FreshLocation();
        // The folder does not exist, so SQLite cannot create the file.
        if (kind == u"sqlite")
            location.Target = fDir.filePath(QStringLiteral("no such folder/db.sqlite"));
        else
            location.Target += QStringLiteral(" dbname=no_such_database");
        TRVXDatabaseThread thread(location);
        bool ran = false;
        try {
            // The failure to open must be thrown before the work is called, so ran stays false.
            thread.Run([&ran](QSqlDatabase&) { ran = true; });
            QFAIL("the work ran without a database");
        } catch (const TRVXError& error) {
            QVERIFY2(error.Message().contains(u"cannot be opened"), qPrintable(error.Message()));
        }
        QVERIFY(!ran);
    }

    void aDatabaseThisReleaseDidNotMake_data()
    {
        QTest::addColumn<QString>("situation");
        // Each of these rows runs once per global database kind.
        for (const char* situation :
             {"newer schema", "views another program made", "rows without a version", "two upgrades at once"})
            QTest::newRow(situation) << QString::fromLatin1(situation);
    }
    void aDatabaseThisReleaseDidNotMake()
    {
        QFETCH_GLOBAL(QString, kind);
        QFETCH(QString, situation);
        const bool postgres = kind == u"postgresql";
        TRVXDatabaseLocation location;
        QSqlDatabase db = Seeded(&location);
        QSqlQuery sql(db);
        const QString ervSay = QStringLiteral("SELECT ERVSay FROM AccMaster_v WHERE AccommodationCode = 'ACC001'");

        if (situation == u"newer schema") {
            // A schema row newer than any this module knows must make the module refuse to be
            // built at all.
            QVERIFY(sql.exec(QStringLiteral("INSERT INTO ShopwiseSchema (Version) VALUES (99)")));
            try {
                TdmdSWC module(nullptr, db);
                QFAIL("the module must refuse a newer schema");
            } catch (const TRVXDatabaseRefusal& error) {
                QVERIFY2(error.Message().contains(u"made by a newer release of Shopwise (schema 99"),
                         qPrintable(error.Message()));
            }
            // The host tool's "list" command must report the same cause.
            QVERIFY(Host(location, {QStringLiteral("list")}, 1).contains(u"newer release"));
        } else if (situation == u"views another program made") {
            // the same views without this program's schema table, row versions or one-master index; on
            // PostgreSQL over tables of the other program's own names
            QVERIFY(sql.exec(QStringLiteral("DROP TABLE ShopwiseSchema")));
            QVERIFY(sql.exec(QStringLiteral("DROP INDEX AccMaster_OneMaster")));
            for (const char* table : {"AccTransactions", "AccMaster", "AccZones", "AccAncillary", "AccDisab",
                                      "AccSpecifications", "AccMisc", "Events"}) {
                const QString name = QString::fromLatin1(table);
                if (postgres) {
                    // CASCADE also drops the views that depend on the column. They are rebuilt
                    // below over the renamed tables.
                    QVERIFY(
                        sql.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN ShopwiseRowVersion CASCADE").arg(name)));
                    // names only quoting finds: capitals and a space
                    QVERIFY(sql.exec(QStringLiteral("ALTER TABLE %1 RENAME TO \"Shared %1\"").arg(name)));
                    QVERIFY(sql.exec(QStringLiteral("CREATE VIEW %1_v AS SELECT * FROM \"Shared %1\"").arg(name)));
                } else {
                    // On SQLite the _v names are altered directly as tables.
                    QVERIFY(sql.exec(QStringLiteral("ALTER TABLE %1_v DROP COLUMN ShopwiseRowVersion").arg(name)));
                }
            }
            // With the schema table gone, the version reads as 0.
            QCOMPARE(DatabaseSchemaVersion(db), 0);
            const QString listed = Host(location, {QStringLiteral("list")}, 1);
            QVERIFY2(listed.contains(u"views, made by another program") && listed.contains(u"--upgrade"),
                     qPrintable(listed));
            {
                // never written unprotected
                TdmdSWC module(nullptr, db);
                TRVXAccommodationList* analysis = OpenAnalysis(module, QStringLiteral("ACC001"));
                analysis->SetERVSay(61000);
                try {
                    module.SaveSingleAnalysis(*analysis, kTenancy);
                    QFAIL("a view without row versions must not be written");
                } catch (const TRVXDatabaseRefusal& error) {
                    QVERIFY2(error.Message().contains(u"has no ShopwiseRowVersion column"),
                             qPrintable(error.Message()));
                }
                // The refused save must leave the seeded figure of 52500.
                QCOMPARE(Count(db, ervSay), 52500);
            }
            // After the upgrade, every view must carry row versions again before the module is
            // used to write.
            QVERIFY(Host(location, {QStringLiteral("--upgrade")}).contains(u"schema 2"));
            QVERIFY(ViewsWithoutRowVersion(db).isEmpty());
            TdmdSWC module(nullptr, db);
            TRVXAccommodationList* analysis = OpenAnalysis(module, QStringLiteral("ACC001"));
            analysis->SetERVSay(61000);
            module.SaveSingleAnalysis(*analysis, kTenancy);
            QCOMPARE(Count(db, ervSay), 61000);
            // The save just made must have written a row version, so later saves can detect
            // conflicts.
            QVERIFY(!TextOf(db, QStringLiteral("SELECT ShopwiseRowVersion FROM AccMaster_v WHERE AccommodationCode = "
                                               "'ACC001'"))
                         .isEmpty());
            // the database itself refuses a second master, wherever the other program keeps the analyses
            QVERIFY(!sql.exec(QStringLiteral("INSERT INTO AccMaster_v (AccommodationCode, TransactionCode, "
                                             "TenancyCode, MasterAnalysis) VALUES ('ACC900', 'TRN001', 'TEN003', "
                                             "'T')")));
        } else if (situation == u"rows without a version") {
            // the demonstration rows carry no version: the first of two copies saved wins, the second is told
            QVERIFY(TextOf(db, QStringLiteral("SELECT ShopwiseRowVersion FROM AccMaster_v WHERE AccommodationCode = "
                                              "'ACC001'"))
                        .isEmpty());
            // Two modules on one connection stand for two users who opened the same unversioned
            // analysis.
            TdmdSWC first(nullptr, db);
            TdmdSWC second(nullptr, db);
            TRVXAccommodationList* mine = OpenAnalysis(first, QStringLiteral("ACC001"));
            TRVXAccommodationList* theirs = OpenAnalysis(second, QStringLiteral("ACC001"));
            theirs->SetERVSay(60000);
            second.SaveSingleAnalysis(*theirs, kTenancy);
            mine->SetERVSay(65000);
            try {
                first.SaveSingleAnalysis(*mine, kTenancy);
                QFAIL("the older copy must be refused");
            } catch (const TRVXSaveConflict& error) {
                QVERIFY2(error.Message().contains(u"was saved by another user"), qPrintable(error.Message()));
            }
            // The second user's figure stays, and the refused save wrote nothing.
            QCOMPARE(Count(db, ervSay), 60000);
        } else if (situation == u"two upgrades at once") {
            // a database of schema 1, whose tenancy earlier saves left with two masters
            QVERIFY(sql.exec(QStringLiteral("DELETE FROM ShopwiseSchema WHERE Version = 2")));
            QVERIFY(sql.exec(QStringLiteral("DROP INDEX AccMaster_OneMaster")));
            QVERIFY(sql.exec(QStringLiteral("INSERT INTO AccMaster_v (AccommodationCode, TransactionCode, TenancyCode, "
                                            "MasterAnalysis) VALUES ('ACC900', 'TRN001', 'TEN003', 'T')")));
            QCOMPARE(Count(db, kMasters), 2);
            QProcess upgrades[2];
            // Both upgrades start back to back, so they run at the same time on the same database.
            for (QProcess& upgrade : upgrades)
                upgrade.start(QStringLiteral(SHOPWISE_HOST),
                              {postgres ? QStringLiteral("--pg") : QStringLiteral("--sqlite"), location.Target,
                               QStringLiteral("--upgrade")});
            for (QProcess& upgrade : upgrades) {
                QVERIFY(upgrade.waitForFinished(60000));
                // On failure, the upgrade's error output is shown.
                QVERIFY2(upgrade.exitCode() == 0, upgrade.readAllStandardError().constData());
            }
            // Exactly two schema rows must remain, so the racing upgrades recorded version 2 only
            // once.
            QCOMPARE(Count(db, QStringLiteral("SELECT COUNT(*) FROM ShopwiseSchema")), 2);
            // The upgrade must also remove the surplus master left by the earlier saves.
            QCOMPARE(Count(db, kMasters), 1);
            // the one the tenancy list showed stays; the other gets a version no earlier copy has
            QCOMPARE(TextOf(db, QStringLiteral("SELECT AccommodationCode FROM AccMaster_v WHERE MasterAnalysis = 'T' "
                                               "AND TenancyCode = 'TEN003'")),
                     QStringLiteral("ACC001"));
            QCOMPARE(TextOf(db, QStringLiteral("SELECT ShopwiseRowVersion FROM AccMaster_v WHERE AccommodationCode = "
                                               "'ACC900'")),
                     QStringLiteral("schema-2"));
            // the database itself now refuses a second master
            QVERIFY(!sql.exec(QStringLiteral("UPDATE AccMaster_v SET MasterAnalysis = 'T' WHERE AccommodationCode = "
                                             "'ACC900'")));
        }
    }
};

// Creates a QCoreApplication without a GUI, so the event loop that delivers the database thread's
// outcomes exists.
QTEST_GUILESS_MAIN(TestDatabaseConcurrency)
#include "tst_databaseconcurrency.moc"
