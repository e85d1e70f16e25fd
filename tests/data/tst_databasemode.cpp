// The database mode against a real SQLite file and a real PostgreSQL server (started by the test
// command; its connection string is in the file RVX_TEST_PG_CONNINFO_FILE names): the schema, reading a
// tenancy, the master analysis, saving, the tenancy update, the host's import and export, two users at
// once, and the database's refusals reaching the caller.

#include "DatabaseTestFixture.h"
#include "RandomAnalyses.h"
#include "support/RVXAnalysisBuilders.h"

#include "analysis/RVXAccTransaction.h"
#include "analysis/RVXAnalysisRegistry.h"
#include "data/RVXDatabaseSchema.h"
#include "data/RVXSqlProvider.h"
#include "data/dmADOSWC.h"
#include "data/dmSWC.h"
#include "objects/RVXDateTime.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectLoader.h"
#include "objects/RVXObjectSaver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

// Every test below runs once for each database kind that initTestCase_data adds, and it builds its
// own database through Seeded, Open or FreshLocation. Each TdmdSWC module is built on the
// QSqlDatabase handle it is given, so two modules on two handles to one location act as two users.
// The host commands are run through Host against the same TRVXDatabaseLocation, and files go into
// the temporary directory fDir.
class TestDatabaseMode : public TDatabaseTestFixture
{
    Q_OBJECT

    // Imports the file into a tenancy and exports it again: shopwise-cli calculates every figure of the
    // exported file as it does those of the expected one.
    void CheckRoundTrip(const QString& iFile, const QString& iExpected)
    {
        // Seeded fills location, so the host commands below reach the very database it seeded.
        TRVXDatabaseLocation location;
        Seeded(&location);
        // The file is imported into TEN002 and then exported from TEN002, so the exported file
        // holds what the database kept, not a copy of the input file.
        Host(location, {QStringLiteral("import"), iFile, QStringLiteral("--tenancy"), QStringLiteral("TEN002")});
        const QString out = fDir.filePath(QStringLiteral("exported.rvxacc"));
        Host(location, {QStringLiteral("export"), QStringLiteral("--tenancy"), QStringLiteral("TEN002"), out});
        // The lambda runs shopwise-cli with calc and --json, waits up to 60 seconds and parses
        // standard output; if the tool fails or prints no JSON, the result is an empty object.
        const auto calc = [](const QString& iCalculated) {
            QProcess process;
            process.start(QStringLiteral(SHOPWISE_CLI),
                          {QStringLiteral("calc"), iCalculated, QStringLiteral("--json")});
            process.waitForFinished(60000);
            return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        };
        const QJsonObject before = calc(iExpected);
        const QJsonObject after = calc(out);
        // Guards against an empty result: with no keys in before, the loop would compare nothing
        // and the test would pass on a tool that printed nothing.
        QVERIFY(!before.isEmpty());
        // Each figure is compared on its own so that a failure names the figure. Each value is
        // wrapped in a one-element array because QJsonDocument can only serialise an array or an
        // object, and a bare number or string could not otherwise be printed.
        for (auto it = before.begin(); it != before.end(); ++it)
            QVERIFY2(
                after.value(it.key()) == it.value(),
                qPrintable(QStringLiteral("%1: %2 became %3")
                               .arg(it.key(), QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact),
                                    QJsonDocument(QJsonArray{after.value(it.key())}).toJson(QJsonDocument::Compact))));
        // The whole-object comparison also catches keys that appear only in the exported file's
        // figures, which the loop over before never visits.
        QCOMPARE(after, before);
    }

private Q_SLOTS:
    void initTestCase()
    {
        RegisterAnalysisClasses();
        // The expected texts below, such as "01/05/2026" and "£52,500" in the tenancy update
        // messages, are written for this default locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // fDir receives every file the tests write; without it no round trip could be saved.
        QVERIFY(fDir.isValid());
    }

    // Each row added here makes every test run once for that kind; tests that need the kind read
    // it with QFETCH_GLOBAL(QString, kind), and one of the kinds is "sqlite".
    void initTestCase_data() { AddDatabaseKinds(); }
    // Runs after each test, so no connection opened by one test is still open when the next one
    // seeds its database.
    void cleanup() { CloseConnections(); }

    void theSchemaHasEveryColumnOfTheTablesAndAVersion()
    {
        // FreshLocation gives a database that has no schema yet, so the version reads 0 before the
        // first upgrade.
        QSqlDatabase db = Open(FreshLocation());
        QCOMPARE(DatabaseSchemaVersion(db), 0);
        UpgradeDatabaseSchema(db);
        QCOMPARE(DatabaseSchemaVersion(db), LatestDatabaseSchemaVersion());
        // The count below shows that ShopwiseSchema holds one row per version. A repeated upgrade
        // that added rows again would push the count past LatestDatabaseSchemaVersion().
        UpgradeDatabaseSchema(db); // nothing left to do
        QCOMPARE(Count(db, QStringLiteral("SELECT COUNT(*) FROM ShopwiseSchema")), LatestDatabaseSchemaVersion());

        // every stored column of every table comes back from its query
        TdmdSWC module(nullptr, db);
        // Tables without a provider have no query to run and are skipped. Each other table is
        // closed and opened again, so its query runs against the freshly upgraded schema, and a
        // column the query names that the schema lacks leaves it inactive, reported by name.
        for (TRVXDataTable* table : module.AllTables()) {
            if (!table->Provider())
                continue;
            table->Close();
            table->Open();
            QVERIFY2(table->Active(), qPrintable(table->Name()));
        }
        QSqlQuery tenancy(db);
        // WHERE 1 = 0 returns no rows but still the column list, so record().count() gives the
        // width of the view.
        QVERIFY(tenancy.exec(QStringLiteral("SELECT * FROM Tenancy_v WHERE 1 = 0")));
        // These fixed counts pin the view's columns and the dataset's columns: adding or dropping
        // a column in either changes them.
        QCOMPARE(tenancy.record().count(), 303);
        QCOMPARE(module.cdEstateData.ColumnCount(), 366);

        // a database of a later release is refused
        QSqlQuery later(db);
        // A version row the build does not know is added directly, so the next upgrade has to
        // throw instead of running its steps.
        QVERIFY(later.exec(QStringLiteral("INSERT INTO ShopwiseSchema (Version) VALUES (99)")));
        try {
            UpgradeDatabaseSchema(db);
            // Reached only if the upgrade returned normally; the catch below checks the refusal's
            // wording.
            QFAIL("a newer schema must be refused");
        } catch (const TRVXError& error) {
            QVERIFY2(error.Message().contains(u"newer release"), qPrintable(error.Message()));
        }
    }

    void aTenancyOpensAsATransactionManager()
    {
        QSqlDatabase db = Seeded();
        TdmdSWC module(nullptr, db);
        // Loading TEN003 builds the module's transaction manager, which every check below reads.
        module.MoveToTenancyRecord(QStringLiteral("TEN003"), true);
        QCOMPARE(module.EstateCode(), QStringLiteral("EST001"));
        QCOMPARE(module.PrintOrder(), 3.0);
        TRVXAccTransactionManager* manager = module.TransactionManager();
        QCOMPARE(manager->Tenant(), QStringLiteral("Kestrel Opticians Ltd"));
        QCOMPARE(manager->Landlord(), QStringLiteral("Harbour Property Holdings Ltd"));
        QCOMPARE(manager->Town(), QStringLiteral("Guildford"));
        QCOMPARE(manager->NumberOfTransactions(), 1);
        TRVXAccTransaction* letting = manager->Transaction(0);
        QCOMPARE(letting->EventType(), QStringLiteral("Letting"));
        // EventDate is a day count, so it is turned into a QDate before the comparison.
        QCOMPARE(DayCountToDate(letting->EventDate()), QDate(2026, 5, 1));
        QCOMPARE(letting->NumberOfAnalyses(), 1);
        TRVXAccommodationList* analysis = letting->Analysis(0);
        QVERIFY(analysis->IsMasterAnalysis());
        QCOMPARE(analysis->NumberOfGFAccommodations(), 3);
        // The seeded analysis has three zones, whose areas total 1050.
        QCOMPARE(analysis->GetGFArea(), 1050.0);
        QCOMPARE(analysis->GetOtherIncomeTotal(), 750.0);
        QCOMPARE(analysis->Address(), QStringLiteral("12-20 High Street"));
        QCOMPARE(module.cdEventsForTenancy.RecordCount(), 1);
        QCOMPARE(module.GetCompanyName(QStringLiteral("CO004")), QStringLiteral("Tilly's Coffee House Ltd"));
        // An unknown company code gives an empty name instead of an error.
        QCOMPARE(module.GetCompanyName(QStringLiteral("NONE")), QString());
        // The seeded events of TEN003 include one that is not completed, but none that counts as
        // current.
        QVERIFY(module.GetFirstUncompletedEvent());
        QVERIFY(!module.GetCurrentEvent());
    }

    void savingAMasterClearsTheOthersAndARemovedItemLosesItsRow()
    {
        TRVXDatabaseLocation location;
        QSqlDatabase db = Seeded(&location);
        // The import prints the code of the analysis it created; trimmed of its line break, that
        // code finds the new row in the queries below.
        const QString first =
            Host(location, {QStringLiteral("import"), QStringLiteral(RVX_EXAMPLES_DIR "/high-street-shop.rvxacc"),
                            QStringLiteral("--tenancy"), QStringLiteral("TEN003")})
                .trimmed();
        // The import made the new analysis master and cleared ACC001, so the tenancy still has
        // only one 'T' row.
        QCOMPARE(
            TextOf(db, QStringLiteral("SELECT MasterAnalysis FROM AccMaster_v WHERE AccommodationCode = 'ACC001'")),
            QStringLiteral("F"));
        QCOMPARE(
            TextOf(db,
                   QStringLiteral("SELECT MasterAnalysis FROM AccMaster_v WHERE AccommodationCode = '%1'").arg(first)),
            QStringLiteral("T"));

        // the seeded analysis made master again, and one zone taken out of it
        TdmdSWC module(nullptr, db);
        module.MoveToTenancyRecord(QStringLiteral("TEN003"), true);
        TRVXAccommodationList* seeded = module.TransactionManager()->GetAnalysisForID(QStringLiteral("ACC001"), true);
        QVERIFY(seeded);
        seeded->SetIsMasterAnalysis(true);
        // Index 2 is the third of the three seeded zones; after the save its row, ZON003, is gone,
        // and ACC001 keeps two zone rows, ZON001 among them.
        seeded->DeleteGFAccommodation(2);
        // Saving with the master flag set clears the flag of the imported analysis in the same
        // tenancy, as the checks below show: one 'T' row, and the imported one reads 'F'.
        module.SaveSingleAnalysis(*seeded, QStringLiteral("TEN003"));
        QCOMPARE(Count(db, QStringLiteral("SELECT COUNT(*) FROM AccMaster_v WHERE MasterAnalysis = 'T' AND "
                                          "TenancyCode = 'TEN003'")),
                 1);
        QCOMPARE(
            TextOf(db,
                   QStringLiteral("SELECT MasterAnalysis FROM AccMaster_v WHERE AccommodationCode = '%1'").arg(first)),
            QStringLiteral("F"));
        QCOMPARE(Count(db, QStringLiteral("SELECT COUNT(*) FROM AccZones_v WHERE AccommodationCode = 'ACC001'")), 2);
        QCOMPARE(Count(db, QStringLiteral("SELECT COUNT(*) FROM AccZones_v WHERE ZoneCode = 'ZON003'")), 0);
        QCOMPARE(Count(db, QStringLiteral("SELECT COUNT(*) FROM AccZones_v WHERE ZoneCode = 'ZON001'")), 1);
    }

    void theTenancyUpdateLooksForTheEventOfTheDate_data()
    {
        QTest::addColumn<QString>("eventType");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("eventCode");
        QTest::addColumn<QString>("message");
        // This shared tail ends both expected messages.
        const QString closing = QStringLiteral(
            " and update the Tenancy Record with the most recently completed event. Do you wish to proceed?");
        // The tenancy TEN003 has event EVT005 ("Lease Start") on 01/05/2026, so a Letting that day
        // marks that event completed. A Rent Review on 01/06/2026 finds no event, leaves EventCode
        // empty and offers to add one. Both rents come from SetERVSay(52500), shown as "£52,500".
        QTest::newRow("a letting is a lease start") << "Letting" << QDate(2026, 5, 1) << "EVT005"
                                                    << "This will mark Event \"Lease Start\" on Date \"01/05/2026\" as "
                                                       "completed with a New Rent of \"£52,500\"" +
                                                           closing;
        QTest::newRow("no event that day") << "Rent Review" << QDate(2026, 6, 1) << ""
                                           << "This will add a new Event \"Rent Review\" on Date \"01/06/2026\", "
                                              "marked completed with a New Rent of \"£52,500\"" +
                                                  closing;
    }
    void theTenancyUpdateLooksForTheEventOfTheDate()
    {
        QFETCH(QString, eventType);
        QFETCH(QDate, date);
        QFETCH(QString, eventCode);
        QFETCH(QString, message);
        QSqlDatabase db = Seeded();
        TdmdSWC module(nullptr, db);
        module.MoveToTenancyRecord(QStringLiteral("TEN003"), true);
        // The transaction and the analysis exist only in memory: the update reads only the event
        // type, the date and the ERVSay set here.
        TRVXAccTransaction transaction;
        transaction.SetEventType(eventType);
        transaction.SetEventDate(DateToDayCount(date));
        TRVXAccommodationList analysis;
        analysis.SetERVSay(52500);
        TUpdateFromAccomRecord record;
        // record is filled in place, and its fields are checked directly.
        module.GetUpdateTenancyFromAccomRec(record, &transaction, &analysis);
        QVERIFY(record.Successful);
        QCOMPARE(record.EventCode, eventCode);
        QCOMPARE(record.Message, message);

        // Without a transaction there is no event to look for, and the record comes back marked
        // unsuccessful.
        module.GetUpdateTenancyFromAccomRec(record, nullptr, &analysis);
        QVERIFY(!record.Successful);
    }

    void anAnalysisFromTheMasterOrANewOne()
    {
        QSqlDatabase db = Seeded();
        TdmdSWC module(nullptr, db);
        module.MoveToTenancyRecord(QStringLiteral("TEN001"), true);
        std::unique_ptr<TRVXAccommodationList> fresh =
            module.AddAnalysisForTransactionFromMaster(QStringLiteral("TRN999"), QStringLiteral("TEN001"));
        QCOMPARE(fresh->AccommodationType(), accZoned);
        QCOMPARE(fresh->NumberOfGFAccommodations(), 0);
        QCOMPARE(fresh->TransactionCode(), QStringLiteral("TRN999"));

        std::unique_ptr<TRVXAccommodationList> copy =
            module.AddAnalysisForTransactionFromMaster(QStringLiteral("TRN001"), QStringLiteral("TEN003"));
        QVERIFY(!copy->IsMasterAnalysis());
        QCOMPARE(copy->NumberOfGFAccommodations(), 3);
        QCOMPARE(copy->ExternalReference(), copy->RVXID()); // a cleared reference is the object's own
        // The same rule holds for the zones, checked here on the first one.
        QCOMPARE(copy->GFAccommodation(0)->ExternalReference(), copy->GFAccommodation(0)->RVXID());
        QCOMPARE(copy->ERVSay(), 52500.0);
    }

    void anAnalysisPrintsFromItsRowsInTheDatabase()
    {
        QSqlDatabase db = Seeded();
        TdmdSWC module(nullptr, db);
        std::unique_ptr<TRVXAccommodationList> analysis =
            module.GetAccListForAnalysisCode(QStringLiteral("ACC001"), false);
        analysis->SetERVSay(60000); // typed, not saved: the report shows it, the database keeps its own
        // Printing fills cdZones with one record per zone, and cdKeyReportData with one record
        // that joins the analysis figures to tenancy data such as Town and LeaseStart.
        module.PopulateDatasetsWithAnalysisForPrinting(analysis.get());
        QCOMPARE(module.cdZones.RecordCount(), 3);
        QCOMPARE(module.cdKeyReportData.AsFloat("RentSay"), 60000.0);
        QCOMPARE(module.cdKeyReportData.AsText("Town"), QStringLiteral("Guildford"));
        // AsDateTime gives a day count, so the date is converted with DateToDayCount before the
        // comparison.
        QCOMPARE(module.cdKeyReportData.AsDateTime("LeaseStart"), DateToDayCount(QDate(2026, 5, 1)));
        // Count reads the single value the query returns; 52500 shows that the 60000 typed into
        // memory never reached the database.
        QCOMPARE(Count(db, QStringLiteral("SELECT ERVSay FROM AccMaster_v WHERE AccommodationCode = 'ACC001'")), 52500);
    }

    void aTenancyCopiedToAnotherUnitAndOneAnalysisSent()
    {
        TRVXDatabaseLocation location;
        QSqlDatabase db = Seeded(&location);
        TdmdSWC module(nullptr, db);
        module.MoveToTenancyRecord(QStringLiteral("TEN003"), true);
        // The pointer points into the module's own manager; it is const because the analysis is
        // only read to build what is sent.
        const TRVXAccommodationList* analysis =
            module.TransactionManager()->GetAnalysisForID(QStringLiteral("ACC001"), true);

        // the data file of an e-mail: the analysis as saved, in a transaction of the tenancy's parties
        std::unique_ptr<TRVXAccTransactionManager> single = module.GetSingleAnalysisToSend(*analysis);
        QCOMPARE(single->NumberOfTransactions(), 1);
        QCOMPARE(single->Transaction(0)->EventType(), QStringLiteral("Letting"));
        QCOMPARE(single->Transaction(0)->NumberOfAnalyses(), 1);
        QCOMPARE(single->Transaction(0)->Analysis(0)->NumberOfGFAccommodations(), 3);
        QCOMPARE(single->Tenant(), QStringLiteral("Kestrel Opticians Ltd"));

        // such a transaction file imported into another tenancy brings its analysis as the master
        const QString file = fDir.filePath(QStringLiteral("sent.edacc"));
        // The sent manager is written as a file and imported into TEN002; the count then finds
        // exactly one master there with the ERVSay 52500 it carried.
        TRVXObjectSaver::SaveObject(single.get(), file);
        Host(location, {QStringLiteral("import"), file, QStringLiteral("--tenancy"), QStringLiteral("TEN002")});
        QCOMPARE(Count(db, QStringLiteral("SELECT COUNT(*) FROM AccMaster_v WHERE TenancyCode = 'TEN002' AND "
                                          "MasterAnalysis = 'T' AND ERVSay = 52500")),
                 1);

        // the whole tenancy copied to unit 1: new rows there, the source as it was
        module.CopyAccommodationToNewUnit(QStringLiteral("EST001"), QStringLiteral("TEN003"),
                                          QStringLiteral("Unit 3/4"), 3, QStringLiteral("EST001"),
                                          QStringLiteral("TEN001"), QStringLiteral("Unit 1"), 1);
        // TEN001 gains one transaction, and the join finds three zones under its analyses, while
        // ACC001 keeps its three zones and TEN003 its single analysis row.
        QCOMPARE(Count(db, QStringLiteral("SELECT COUNT(*) FROM AccTransactions_v WHERE TenancyCode = 'TEN001'")), 1);
        QCOMPARE(Count(db, QStringLiteral("SELECT COUNT(*) FROM AccZones_v Z, AccMaster_v A WHERE "
                                          "Z.AccommodationCode = A.AccommodationCode AND A.TenancyCode = 'TEN001'")),
                 3);
        QCOMPARE(Count(db, QStringLiteral("SELECT COUNT(*) FROM AccZones_v WHERE AccommodationCode = 'ACC001'")), 3);
        QCOMPARE(Count(db, QStringLiteral("SELECT COUNT(*) FROM AccMaster_v WHERE TenancyCode = 'TEN003'")), 1);
    }

    // Other income keeps no position but the order it was written in: a change to one row, or none, leaves
    // the rows in their order; rows left as they were are not written again.
    void otherIncomeKeepsItsOrderThroughSaves()
    {
        QSqlDatabase db = Seeded();
        // The lambda lists the AccUnitName of each other income in stored order; comparing these
        // lists across reloads checks the order.
        const auto names = [](TRVXAccommodationList& iAnalysis) {
            QStringList list;
            for (int i = 0; i < iAnalysis.NumberOfOtherIncomes(); ++i)
                list.append(iAnalysis.OtherIncome(i)->AccUnitName());
            return list;
        };
        TdmdSWC module(nullptr, db);
        module.MoveToTenancyRecord(QStringLiteral("TEN003"), true);
        TRVXAccommodationList* analysis = module.TransactionManager()->GetAnalysisForID(QStringLiteral("ACC001"), true);
        // The three named rows of rent 100 are appended after the incomes the analysis already
        // has; the earlier test shows other income totalling 750 on ACC001.
        for (const char* name : {"First", "Second", "Third"})
            AddIncome(*analysis, 100)->SetAccUnitName(QString::fromLatin1(name));
        // The list is captured after the additions, so it includes any earlier rows. With N
        // earlier rows the list has N + 3 names, and index size() - 2, that is N + 1, is "Second".
        const QStringList written = names(*analysis);
        module.SaveSingleAnalysis(*analysis, QStringLiteral("TEN003"));
        // Each round reloads the tenancy and saves again. Rounds 0 and 2 change nothing, and round
        // 1 changes one rent.
        for (int round = 0; round < 3; ++round) {
            module.MoveToTenancyRecord(QStringLiteral("TEN003"), true);
            analysis = module.TransactionManager()->GetAnalysisForID(QStringLiteral("ACC001"), true);
            QCOMPARE(names(*analysis), written);
            // The smallest row version of ACC001's income rows is taken before and after the save;
            // the same value afterwards shows the save left these rows as they were.
            const QString before =
                TextOf(db, QStringLiteral("SELECT MIN(ShopwiseRowVersion) FROM AccMisc_v WHERE AccommodationCode = "
                                          "'ACC001'"));
            if (round == 1)
                analysis->OtherIncome(written.size() - 2)->SetRent(250); // the second of the new rows
            module.SaveSingleAnalysis(*analysis, QStringLiteral("TEN003"));
            const QString after =
                TextOf(db, QStringLiteral("SELECT MIN(ShopwiseRowVersion) FROM AccMisc_v WHERE AccommodationCode = "
                                          "'ACC001'"));
            // The comparison is expected to be true in rounds 0 and 2 and false in round 1.
            QCOMPARE(after == before, round != 1); // written again only when one of them changed
        }
    }

    void otherIncomeReadsAtMostAHundredRows()
    {
        QSqlDatabase db = Seeded();
        QSqlQuery insert(db);
        // A prepared statement with bound values writes 120 income rows straight into ACC001, on
        // top of the seeded ones.
        QVERIFY(insert.prepare(QStringLiteral(
            "INSERT INTO AccMisc_v (AccMiscCode, AccommodationCode, Description, Rent) VALUES (?, ?, ?, ?)")));
        for (int i = 0; i < 120; ++i) {
            // The codes run from MSCX000 to MSCX119, zero-padded to three digits so the codes
            // differ.
            insert.addBindValue(QStringLiteral("MSCX%1").arg(i, 3, 10, QLatin1Char('0')));
            insert.addBindValue(QStringLiteral("ACC001"));
            insert.addBindValue(QStringLiteral("Income %1").arg(i));
            insert.addBindValue(10.0);
            QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        }
        TdmdSWC module(nullptr, db);
        std::unique_ptr<TRVXAccommodationList> analysis =
            module.GetAccListForAnalysisCode(QStringLiteral("ACC001"), false);
        // The read stops at 100 rows, although more than 120 rows are stored for ACC001.
        QCOMPARE(analysis->NumberOfOtherIncomes(), 100);
    }

    void aFileTravelsThroughTheDatabaseWithEveryFigure_data()
    {
        QTest::addColumn<QString>("file");
        // One data row is added for each file in the examples directory, named after the file.
        for (const QString& name : QDir(QStringLiteral(RVX_EXAMPLES_DIR)).entryList(QDir::Files))
            QTest::newRow(qPrintable(name)) << QStringLiteral(RVX_EXAMPLES_DIR "/") + name;
        // The shop measured in metres keeps its unit (the master row's ImperialOrMetric).
        const std::unique_ptr<TRVXSaveableObject> shop =
            TRVXObjectLoader::LoadObject(QStringLiteral(RVX_EXAMPLES_DIR "/high-street-shop.rvxacc"));
        // The cast checks that the loaded object is an analysis; a failed QVERIFY here ends the
        // data function.
        auto* metric = dynamic_cast<TRVXAccommodationList*>(shop.get());
        QVERIFY(metric);
        // The metric flag is set on the saved copy, so the round trip must also carry the unit
        // through the master row.
        metric->SetDimensionsAreMetric(true);
        const QString metricFile = fDir.filePath(QStringLiteral("metric-shop.rvxacc"));
        TRVXObjectSaver::SaveObject(metric, metricFile);
        QTest::newRow("metric shop") << metricFile;
    }
    void aFileTravelsThroughTheDatabaseWithEveryFigure()
    {
        QFETCH(QString, file);
        // The input file is also the expected one: every figure of an example must survive the
        // database unchanged.
        CheckRoundTrip(file, file);
    }

    // Analyses drawn at random over every model, unit, adjustment target and incentive kind travel through
    // the database and come back with every figure shopwise-cli calculates.
    void aRandomAnalysisTravelsThroughTheDatabase_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        // seed % 5 picks the model, so seeds 1 to 30 give each of the five models six times; for
        // example, seed 1 gives accGeneric and seed 5 gives accZoned.
        const TRVXAccommodationType models[] = {accZoned, accGeneric, accA3, accOffices, accIndustrial};
        QSet<int> targets;
        QSet<bool> units;
        int excludedZones = 0;
        for (quint32 seed = 1; seed <= 30; ++seed) {
            TRVXAccommodationList analysis;
            TRandomAnalysis(seed).Build(analysis, models[seed % 5]);
            // The adjustment targets, the units and the excluded zones drawn over all seeds are
            // collected here and checked for coverage after the loop.
            for (int i = 0; i < analysis.NumberOfGFAdjustments(); ++i)
                targets.insert(analysis.GFAdjustment(i)->AppliesTo());
            for (int i = 0; i < analysis.NumberOfAncillaryAdjustments(); ++i)
                targets.insert(analysis.AncillaryAdjustment(i)->AppliesTo());
            for (int i = 0; i < analysis.NumberOfGFAccommodations(); ++i)
                excludedZones += analysis.GFAccommodation(i)->ExcludeAreaFromTotal() ? 1 : 0;
            units.insert(analysis.DimensionsAreMetric());
            const QString file = fDir.filePath(QStringLiteral("random-%1.rvxacc").arg(seed));
            // The input file is saved as drawn, zones left out of the totals included, before the
            // changes below.
            TRVXObjectSaver::SaveObject(&analysis, file);
            // The database has no column for a zone left out of the totals: it comes back counted.
            for (int i = 0; i < analysis.NumberOfGFAccommodations(); ++i)
                analysis.GFAccommodation(i)->SetExcludeAreaFromTotal(false);
            analysis.CalculateZoneARateFromERVSay(); // as opening the tenancy does
            // The expected file is saved after those changes, so its calculated figures are the
            // ones the database can give back.
            const QString expected = fDir.filePath(QStringLiteral("random-%1-expected.rvxacc").arg(seed));
            TRVXObjectSaver::SaveObject(&analysis, expected);
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << file << expected;
        }
        // the seeds cover every adjustment target, both units and a zone left out of the totals
        for (int target = atGroundFloor; target <= atGFUserSpecifiedText; ++target)
            QVERIFY2(targets.contains(target), qPrintable(QStringLiteral("no adjustment aimed at %1").arg(target)));
        // The seeds between them must draw both metric and imperial dimensions.
        QCOMPARE(units.size(), 2);
        // At least one zone must be left out of the totals, or the flag reset above would go
        // untested.
        QVERIFY(excludedZones > 0);
    }
    void aRandomAnalysisTravelsThroughTheDatabase()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        CheckRoundTrip(file, expected);
    }

    void theHostListsTheTenancies()
    {
        TRVXDatabaseLocation location;
        QSqlDatabase db = Seeded(&location);
        // A tenant's name holding a terminal's escape sequence and a line break is listed with them shown.
        QSqlQuery rename(db);
        // The name goes in as a bound value, so the escape sequence and the line break are stored
        // exactly as written.
        QVERIFY(rename.prepare(QStringLiteral("UPDATE Tenancy_v SET TenantName = ? WHERE TenancyCode = 'TEN004'")));
        rename.addBindValue(QStringLiteral("Marsh\x1b]0;owned\x07 &\nPartners"));
        QVERIFY(rename.exec());
        // The plain listing must print neither the escape character nor the bell, and must show
        // them as \x escapes, with the line break shown as \x0a.
        const QString table = Host(location, {QStringLiteral("list")});
        QVERIFY2(!table.contains(QChar(0x1b)) && !table.contains(QChar(0x07)), qPrintable(table));
        QVERIFY2(table.contains(u"Marsh\\x1b]0;owned\\x07 &\\x0aPartners"), qPrintable(table));
        const QJsonArray tenancies =
            QJsonDocument::fromJson(Host(location, {QStringLiteral("list"), QStringLiteral("--json")}).toUtf8())
                .array();
        // The JSON listing holds the four seeded tenancies, and TEN003 is the third, with its
        // address and its master analysis code.
        QCOMPARE(tenancies.size(), 4);
        QCOMPARE(tenancies.at(2).toObject().value(u"TenancyCode").toString(), QStringLiteral("TEN003"));
        QCOMPARE(tenancies.at(2).toObject().value(u"Address").toString(), QStringLiteral("12-20 High Street"));
        QCOMPARE(tenancies.at(2).toObject().value(u"MasterAnalysis").toString(), QStringLiteral("ACC001"));
        // Exporting an unknown tenancy fails. Host is given a trailing 1 in the calls that are
        // meant to fail, and the output is checked for the error text.
        QVERIFY(Host(location,
                     {QStringLiteral("export"), QStringLiteral("--tenancy"), QStringLiteral("NOPE"),
                      fDir.filePath(QStringLiteral("x.rvxacc"))},
                     1)
                    .contains(u"no tenancy \"NOPE\""));
    }

    void twoUsersAtOnce()
    {
        TRVXDatabaseLocation location;
        Seeded(&location);
        // Two connections to one location, each with its own module, so each side holds its own
        // loaded copy of ACC001.
        QSqlDatabase mine = Open(location);
        QSqlDatabase theirs = Open(location);
        TdmdSWC me(nullptr, mine);
        TdmdSWC them(nullptr, theirs);
        me.MoveToTenancyRecord(QStringLiteral("TEN003"), true);
        them.MoveToTenancyRecord(QStringLiteral("TEN003"), true);
        TRVXAccommodationList* myCopy = me.TransactionManager()->GetAnalysisForID(QStringLiteral("ACC001"), true);
        TRVXAccommodationList* theirCopy = them.TransactionManager()->GetAnalysisForID(QStringLiteral("ACC001"), true);

        // they save first; my save of the same analysis is refused and theirs stays
        theirCopy->SetERVSay(60000);
        // Their save changes the stored analysis after my copy was loaded, so my save of that
        // older copy is refused with "saved by another user".
        them.SaveSingleAnalysis(*theirCopy, QStringLiteral("TEN003"));
        myCopy->SetERVSay(50000);
        try {
            me.SaveSingleAnalysis(*myCopy, QStringLiteral("TEN003"));
            QFAIL("the older copy must not overwrite the newer save");
        } catch (const TRVXError& error) {
            QVERIFY2(error.Message().contains(u"saved by another user"), qPrintable(error.Message()));
        }
        // Read through my connection, the stored row still holds their 60000 and its three zones:
        // nothing of the refused save was written.
        QCOMPARE(Count(mine, QStringLiteral("SELECT ERVSay FROM AccMaster_v WHERE AccommodationCode = 'ACC001'")),
                 60000);
        QCOMPARE(Count(mine, QStringLiteral("SELECT COUNT(*) FROM AccZones_v WHERE AccommodationCode = 'ACC001'")), 3);

        // they may save again over their own save; different tenancies never collide
        theirCopy->SetERVSay(61000);
        // Saving again from the module that made the last save is not taken as a conflict.
        them.SaveSingleAnalysis(*theirCopy, QStringLiteral("TEN003"));
        me.MoveToTenancyRecord(QStringLiteral("TEN001"), true);
        TRVXAccTransaction* mine1 = me.TransactionManager()->AddTransaction(false, DateToDayCount(QDate(2026, 3, 25)));
        mine1->SetEventType(QStringLiteral("Rent Review"));
        TRVXAccommodationList* review = mine1->AddAnalysis(false);
        AddZone(*review, 250);
        review->SetERVSay(41000);
        me.SaveTransactionToDB(*mine1);
        // Their next save on TEN003 still goes through after my save on another tenancy, and both
        // values are stored.
        theirCopy->SetERVSay(62000);
        them.SaveSingleAnalysis(*theirCopy, QStringLiteral("TEN003"));
        QCOMPARE(Count(mine, QStringLiteral("SELECT ERVSay FROM AccMaster_v WHERE AccommodationCode = 'ACC001'")),
                 62000);
        QCOMPARE(Count(mine, QStringLiteral("SELECT ERVSay FROM AccMaster_v WHERE TenancyCode = 'TEN001'")), 41000);
    }

    void ownSavesAreNeverTakenForAnotherUsers()
    {
        TRVXDatabaseLocation location;
        QSqlDatabase db = Seeded(&location);
        // The import gives TEN003 a second analysis in its own transaction, and makes it master.
        Host(location, {QStringLiteral("import"), QStringLiteral(RVX_EXAMPLES_DIR "/office-suite.rvxacc"),
                        QStringLiteral("--tenancy"), QStringLiteral("TEN003")});
        TdmdSWC module(nullptr, db);
        module.MoveToTenancyRecord(QStringLiteral("TEN003"), true);
        TRVXAccTransactionManager* manager = module.TransactionManager();
        QCOMPARE(manager->NumberOfAnalyses(), 2);
        TRVXAccommodationList* seeded = manager->GetAnalysisForID(QStringLiteral("ACC001"), true);
        // The imported analysis is whichever of the two transactions' first analyses is not the
        // seeded one, since their order is not fixed here.
        TRVXAccommodationList* imported = manager->Transaction(0)->Analysis(0) == seeded
                                              ? manager->Transaction(1)->Analysis(0)
                                              : manager->Transaction(0)->Analysis(0);
        QVERIFY(imported->IsMasterAnalysis());

        // the seeded analysis saved as master first clears the imported one; saving that one next is no conflict
        seeded->SetIsMasterAnalysis(true);
        // This save clears the imported analysis's flag in the database. Because the module made
        // that change itself, saving the imported analysis next is not taken as another user's
        // change.
        module.SaveSingleAnalysis(*seeded, QStringLiteral("TEN003"));
        imported->SetERVSay(150000);
        module.SaveSingleAnalysis(*imported, QStringLiteral("TEN003"));
        QCOMPARE(Count(db, QStringLiteral("SELECT COUNT(*) FROM AccMaster_v WHERE TenancyCode = 'TEN003' AND "
                                          "MasterAnalysis = 'T'")),
                 1);

        // clearing the masters by hand clears them all
        module.ClearMasterAnalysisForTenancy(QStringLiteral("TEN003"));
        QCOMPARE(Count(db, QStringLiteral("SELECT COUNT(*) FROM AccMaster_v WHERE TenancyCode = 'TEN003' AND "
                                          "MasterAnalysis = 'T'")),
                 0);
        seeded->SetERVSay(53000);
        module.SaveSingleAnalysis(*seeded, QStringLiteral("TEN003"));

        // an analysis another user deleted is not brought back
        QSqlQuery remove(db);
        // The row is deleted through a separate query, as another user would delete it; the save
        // must then throw instead of inserting the analysis again.
        QVERIFY(remove.exec(QStringLiteral("DELETE FROM AccMaster_v WHERE AccommodationCode = 'ACC001'")));
        try {
            module.SaveSingleAnalysis(*seeded, QStringLiteral("TEN003"));
            QFAIL("a deleted analysis must not come back");
        } catch (const TRVXError& error) {
            QVERIFY2(error.Message().contains(u"deleted by another user"), qPrintable(error.Message()));
        }
        QCOMPARE(Count(db, QStringLiteral("SELECT COUNT(*) FROM AccMaster_v WHERE AccommodationCode = 'ACC001'")), 0);
    }

    void textWithQuotesAndSqlIsStoredAsText()
    {
        QSqlDatabase db = Seeded();
        TdmdSWC module(nullptr, db);
        module.MoveToTenancyRecord(QStringLiteral("TEN003"), true);
        TRVXAccommodationList* analysis = module.TransactionManager()->GetAnalysisForID(QStringLiteral("ACC001"), true);
        // The text mixes quotes with SQL statements. The description is given only its first 50
        // characters, and the notes get the whole text with more added.
        const QString nasty = QStringLiteral("O'Brien's \"corner\"'); DROP TABLE AccZones_v; --");
        analysis->SetDescription(nasty.left(50));
        analysis->SetNotes(nasty + QStringLiteral(" ' OR '1'='1"));
        analysis->GFAccommodation(0)->SetAccUnitName(QStringLiteral("Zone ' A; DELETE FROM AccMaster_v"));
        module.SaveSingleAnalysis(*analysis, QStringLiteral("TEN003"));
        std::unique_ptr<TRVXAccommodationList> back = module.GetAccListForAnalysisCode(QStringLiteral("ACC001"), false);
        QCOMPARE(back->Description(), nasty.left(50));
        QCOMPARE(back->Notes(), nasty + QStringLiteral(" ' OR '1'='1"));
        QCOMPARE(back->GFAccommodation(0)->AccUnitName(), QStringLiteral("Zone ' A; DELETE FROM AccMaster_v"));
        // AccZones_v still has three rows across the whole table, so neither the DROP nor the
        // DELETE in the text ran as a statement, and each value reads back exactly as it was set.
        QCOMPARE(Count(db, QStringLiteral("SELECT COUNT(*) FROM AccZones_v")), 3);

        // the unit name of the long form travels as a value too
        module.MoveToTenancyRecord(QStringLiteral("EST001"), QStringLiteral("TEN003"), QStringLiteral("Unit 'A'; --"),
                                   3, true);
        // The long form takes the estate, the tenancy, the unit name and the print order; with the
        // quoted unit name it still opens TEN003's single transaction.
        QCOMPARE(module.TransactionManager()->NumberOfTransactions(), 1);
    }

    void theDatabaseRefusalsReachTheCaller()
    {
        // kind chooses the drop statement below: on SQLite AccTransactions_v is dropped as a
        // table, on the server as a view with CASCADE.
        QFETCH_GLOBAL(QString, kind);
        QSqlDatabase db = Seeded();
        TdmdSWC module(nullptr, db);
        module.MoveToTenancyRecord(QStringLiteral("TEN003"), true);

        // a constraint: a zone whose code a zone of another analysis already has; nothing of the table is kept
        QSqlQuery other(db);
        // A zone row with code ZONX is put under another analysis code, ACC999, directly in the
        // table.
        QVERIFY(other.exec(QStringLiteral("INSERT INTO AccZones_v (ZoneCode, AccommodationCode, ZoneName) VALUES "
                                          "('ZONX', 'ACC999', 'Elsewhere')")));
        TRVXAccommodationList* analysis = module.TransactionManager()->GetAnalysisForID(QStringLiteral("ACC001"), true);
        AddZone(*analysis, 50);
        // The second added zone takes ZONX as its external reference, so the save tries to write a
        // zone code that is already in the table.
        TRVXZonedAccommodation* zone = AddZone(*analysis, 100);
        zone->SetExternalReference(QStringLiteral("ZONX"));
        try {
            module.SaveSingleAnalysis(*analysis, QStringLiteral("TEN003"));
            QFAIL("a duplicate key must be refused");
        } catch (const TRVXError& error) {
            // what failed and that nothing was written, the database's words in the details
            QVERIFY2(error.Message().startsWith(u"Saving the analysis \"Agreed letting\" of tenancy TEN003 failed: "
                                                u"the database refused it. Nothing of it was written."),
                     qPrintable(error.Message()));
            QVERIFY2(error.Message().contains(u"\n\nDetails: Saving cdZones: "), qPrintable(error.Message()));
        }
        // ACC001 still has its three zone rows: the zone of 50 added before the refused one was
        // not kept either.
        QCOMPARE(Count(db, QStringLiteral("SELECT COUNT(*) FROM AccZones_v WHERE AccommodationCode = 'ACC001'")), 3);
        QVERIFY(module.cdZones.ChangeCount() > 0); // still pending, not reported as saved
        // mended, the same analysis saves: its own analysis row written before the refusal is no conflict
        zone->SetExternalReference(QString());
        // With the reference cleared, both added zones are written, so the three seeded rows plus
        // two new rows give 5.
        module.SaveSingleAnalysis(*analysis, QStringLiteral("TEN003"));
        QCOMPARE(Count(db, QStringLiteral("SELECT COUNT(*) FROM AccZones_v WHERE AccommodationCode = 'ACC001'")), 5);

        // a table the query cannot read: the message with the tenancy's codes
        QSqlQuery drop(db);
        QVERIFY(drop.exec(kind == u"sqlite" ? QStringLiteral("DROP TABLE AccTransactions_v")
                                            : QStringLiteral("DROP VIEW AccTransactions_v CASCADE")));
        try {
            // The message carries the codes passed here: EC for the estate, TC for the tenancy, PO
            // for the print order (2.5) and UN for the unit name.
            module.MoveToTenancyRecord(QStringLiteral("EST001"), QStringLiteral("TEN003"), QStringLiteral("Unit 3/4"),
                                       2.5, false);
            QFAIL("the transactions query must fail");
        } catch (const TRVXError& error) {
            QVERIFY2(error.Message().endsWith(
                         u" / Error opening transactions table: EC=EST001,TC=TEN003,PO=2.5,UN=Unit 3/4"),
                     qPrintable(error.Message()));
        }
    }

    // A server that cannot be reached is named by database, server, port and user: the password given in
    // the connection string never appears in the message.
    void aRefusedConnectionNeverShowsThePassword()
    {
        QFETCH_GLOBAL(QString, kind);
        // The location is built by hand and needs no server, so only the sqlite row runs it.
        if (kind != u"sqlite")
            QSKIP("needs no server: run once");
        TRVXDatabaseLocation refused;
        refused.Kind = TRVXDatabaseLocation::dkPostgreSQL;
        refused.Target = QStringLiteral("host=127.0.0.1 port=1 dbname=estates user=surveyor password=Secret1");
        const QString said = Host(refused, {QStringLiteral("list")}, 1);
        QVERIFY2(!said.contains(u"Secret1"), qPrintable(said));
        // The message names the database, the host, the port and the user in this form, and never
        // the password.
        QVERIFY2(said.contains(u"\"estates\" on 127.0.0.1 port 1 as user surveyor"), qPrintable(said));
        QVERIFY2(said.contains(u"visible to other users"), qPrintable(said));
    }

    void aLockedOrLostDatabaseSaysWhy()
    {
        QFETCH_GLOBAL(QString, kind);
        TRVXDatabaseLocation location;
        QSqlDatabase db = Seeded(&location);
        TdmdSWC module(nullptr, db);
        module.MoveToTenancyRecord(QStringLiteral("TEN003"), true);
        TRVXAccommodationList* analysis = module.TransactionManager()->GetAnalysisForID(QStringLiteral("ACC001"), true);
        analysis->SetERVSay(70000);

        // A second connection to the same database either holds a lock on it or ends the other
        // sessions.
        QSqlDatabase other = Open(location);
        QSqlQuery hold(other);
        if (kind == u"sqlite") {
            // Connect options take effect when the connection opens, so the handle is closed and
            // opened again; the 50 ms busy timeout makes the blocked save fail quickly.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=50"));
            db.close();
            QVERIFY(db.open());
            // The exclusive transaction on the other connection keeps the module's save from
            // writing.
            QVERIFY(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        } else {
            // the server ends this program's session, as a lost connection does
            QVERIFY(hold.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> "
                                             "pg_backend_pid() AND datname = current_database()")));
        }
        if (kind == u"sqlite") {
            try {
                module.SaveSingleAnalysis(*analysis, QStringLiteral("TEN003"));
                QFAIL("the save must fail");
            } catch (const TRVXError& error) {
                QVERIFY2(error.Message().contains(u"another user was saving at the same moment; try again"),
                         qPrintable(error.Message()));
                QVERIFY2(error.Message().contains(u"Details: ") && error.Message().contains(u"locked"),
                         qPrintable(error.Message()));
            }
            // Rolling back releases the lock; the stored 52500, the seeded value, shows the failed
            // save wrote nothing.
            QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
            QCOMPARE(Count(other, QStringLiteral("SELECT ERVSay FROM AccMaster_v WHERE AccommodationCode = 'ACC001'")),
                     52500);
        } else {
            // a session the server ended before the save: the save opens a new one
            module.SaveSingleAnalysis(*analysis, QStringLiteral("TEN003"));
            // 70000 shows that the save went through on a new session after the server ended the
            // old one.
            QCOMPARE(Count(other, QStringLiteral("SELECT ERVSay FROM AccMaster_v WHERE AccommodationCode = 'ACC001'")),
                     70000);
        }
    }
};

// Builds a main that runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestDatabaseMode)
#include "tst_databasemode.moc"
