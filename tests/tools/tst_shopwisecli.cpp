// shopwise-cli as a user runs it: reports, solving, and what it says about bad files.

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct TRun
{
    int ExitCode = -1;
    QByteArray Out;
    QString Err;
};

TRun RunCli(const QStringList& iArguments)
{
    QProcess process;
    process.start(SHOPWISE_CLI, iArguments);
    process.waitForFinished(30000);
    return {process.exitCode(), process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

QString Example(const char* iName)
{
    return QDir(RVX_EXAMPLES_DIR).filePath(QString::fromLatin1(iName));
}

void WriteFile(const QString& iPath, const QByteArray& iBytes)
{
    QFile file(iPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(iBytes);
}

} // namespace

class TestShopwiseCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void jsonReportOfEachExample_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("rows");
        QTest::newRow("shop") << Example("high-street-shop.rvxacc") << "accZoned" << 7;
        QTest::newRow("store") << Example("overall-store.rvxacc") << "accGeneric" << 4;
        QTest::newRow("offices") << Example("office-suite.rvxacc") << "accOffices" << 3;
    }
    void jsonReportOfEachExample()
    {
        QFETCH(QString, file);
        QFETCH(QString, model);
        QFETCH(int, rows);
        const TRun run = RunCli({"calc", file, "--json"});
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.Err, QString());
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(run.Out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject report = doc.object();
        QCOMPARE(report.value("AccommodationType").toString(), model);
        const QStringList keys{"ZoneARate",
                               "GFArea",
                               "GFWeightedArea",
                               "TotalWeightedGroundFloorArea",
                               "TotalGroundFloorArea",
                               "GFERV",
                               "AncillaryArea",
                               "TotalUnweightedAncillaryArea",
                               "AncillaryERV",
                               "BasicAccommodationTotalArea",
                               "BasicAccommodationTotalERV",
                               "OtherIncomeTotal",
                               "TotalArea",
                               "TotalERV",
                               "GFAdjustmentsTotal",
                               "AncillaryAdjustmentsTotal",
                               "TotalAdjustments",
                               "TotalERVAndAdjustments",
                               "TotalOfDeductions",
                               "TotalERVAndDeductions",
                               "TotalERVDeductionsAndAdjustments",
                               "TargetRentForDeductions",
                               "ZoneARateNoIncentives"};
        for (const QString& key : keys)
            QVERIFY2(report.value(key).isDouble(), qPrintable(key));
        QVERIFY(report.value("AreThereIncentives").isBool());
        QCOMPARE(report.value("Rows").toArray().size(), rows);
        QCOMPARE(report.value("TotalERVDeductionsAndAdjustments").toDouble(),
                 report.value("TotalERVAndAdjustments").toDouble() + report.value("TotalOfDeductions").toDouble());
        QVERIFY(!report.contains("Solve"));
        // Keys come in the report's own order, numbers with 17 significant digits.
        QVERIFY(run.Out.indexOf("\"ZoneARate\"") < run.Out.indexOf("\"TotalERVDeductionsAndAdjustments\""));
        QVERIFY(run.Out.indexOf("\"Rows\"") < run.Out.indexOf("\"Adjustments\""));
    }

    void shopReportHasItsFigures()
    {
        const TRun run = RunCli({"calc", Example("high-street-shop.rvxacc"), "--json"});
        const QJsonObject report = QJsonDocument::fromJson(run.Out).object();
        // The rows carry the rate to four decimals, so the total meets the Rent Say to the penny.
        QVERIFY(qAbs(report.value("TotalERVDeductionsAndAdjustments").toDouble() - 52500) < 0.005);
        QCOMPARE(report.value("TotalWeightedGroundFloorArea").toDouble(), 731.25);
        const QJsonArray adjustments = report.value("Adjustments").toArray();
        QCOMPARE(adjustments.size(), 3);
        QCOMPARE(adjustments.at(0).toObject().value("List").toString(), QStringLiteral("GF"));
        QCOMPARE(adjustments.at(2).toObject().value("Description").toString(), QStringLiteral("Quantum"));
        QVERIFY(run.Out.contains("\"ZoneARate\": 55.112612780971297"));
    }

    void solveSetsTheRateWhenAsked()
    {
        const TRun run =
            RunCli({"solve", Example("high-street-shop.rvxacc"), "--target", "60000", "--set-rate", "--json"});
        QCOMPARE(run.ExitCode, 0);
        const QJsonObject report = QJsonDocument::fromJson(run.Out).object();
        const QJsonObject solve = report.value("Solve").toObject();
        QVERIFY(solve.value("AreDeductions").toBool());
        QCOMPARE(report.value("ZoneARate").toDouble(), solve.value("ZoneAWithDeductions").toDouble());
        QCOMPARE(report.value("TargetRentForDeductions").toDouble(), 60000.0);
        QVERIFY(qAbs(report.value("TotalERVDeductionsAndAdjustments").toDouble() - 60000) < 0.01);

        const TRun unset = RunCli({"solve", Example("high-street-shop.rvxacc"), "--target", "60000", "--json"});
        const QJsonObject kept = QJsonDocument::fromJson(unset.Out).object();
        QCOMPARE(kept.value("ZoneARate").toDouble(), 55.112612780971297);
        QCOMPARE(kept.value("ZoneARateNoIncentives").toDouble(), solve.value("ZoneAWithoutDeductions").toDouble());
    }

    void tableForATerminal()
    {
        const TRun run = RunCli({"calc", Example("overall-store.rvxacc")});
        QCOMPARE(run.ExitCode, 0);
        QVERIFY(run.Out.startsWith("Unit 3 - homeware store\n"));
        QVERIFY(run.Out.contains("  TotalERVDeductionsAndAdjustments            179999.64\n"));
        QVERIFY(run.Out.contains("  Ancillary    Garden Centre"));
    }

    void tenancyFileReportsItsFirstAnalysis()
    {
        const TRun run = RunCli({"calc", RVX_EXAMPLES_DIR "/../tests/analysis/data/tenancy.edacc", "--json"});
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(run.Out).object().value("GFERV").toDouble(), 20000.0);
    }

    void tablesOfEachExampleCarryTheCalcTotals_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("zones");
        QTest::addColumn<int>("areas");
        QTest::newRow("shop") << Example("high-street-shop.rvxacc") << 4 << 2;
        QTest::newRow("store") << Example("overall-store.rvxacc") << 0 << 4;
        QTest::newRow("offices") << Example("office-suite.rvxacc") << 0 << 2;
    }
    void tablesOfEachExampleCarryTheCalcTotals()
    {
        QFETCH(QString, file);
        QFETCH(int, zones);
        QFETCH(int, areas);
        const TRun run = RunCli({"tables", file, "--json"});
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.Err, QString());
        QJsonParseError error;
        const QJsonArray tables = QJsonDocument::fromJson(run.Out, &error).object().value("tables").toArray();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QStringList names;
        QHash<QString, QJsonObject> byName;
        for (const QJsonValue& table : tables) {
            names << table.toObject().value("name").toString();
            byName.insert(names.last(), table.toObject());
        }
        // Every open table, the key report first; the tables only a database fills stay closed.
        QCOMPARE(names, QStringList({"cdKeyReportData", "cdAccMaster", "cdZones", "cdAncillary", "cdGFDisabilities",
                                     "cdSpecifications", "cdOtherDisabilities", "cdMiscIncome"}));
        QCOMPARE(byName.value("cdZones").value("rows").toArray().size(), zones);
        QCOMPARE(byName.value("cdAncillary").value("rows").toArray().size(), areas);

        const QJsonObject keyTable = byName.value("cdKeyReportData");
        const QJsonArray columns = keyTable.value("columns").toArray();
        QCOMPARE(columns.size(), 60);
        QCOMPARE(columns.first().toObject().value("name").toString(), QStringLiteral("ID"));
        QCOMPARE(columns.first().toObject().value("width").toInt(), 15);
        QCOMPARE(columns.at(51).toObject().value("name").toString(), QStringLiteral("TransactionTypeDisplay"));
        QVERIFY(columns.at(51).toObject().value("calculated").toBool());
        const QJsonArray keyRows = keyTable.value("rows").toArray();
        QCOMPARE(keyRows.size(), 1);
        const QJsonObject key = keyRows.first().toObject();
        // Rows list their columns in declared order.
        QVERIFY(run.Out.indexOf("\"ID\": \"") < run.Out.indexOf("\"BreakWithOwnerName\": "));

        const QJsonObject calc = QJsonDocument::fromJson(RunCli({"calc", file, "--json"}).Out).object();
        const QList<std::pair<const char*, const char*>> same{{"TotalRent", "TotalERVDeductionsAndAdjustments"},
                                                              {"TotalRentBeforeIncentives", "TotalERVAndAdjustments"},
                                                              {"ZoneARate", "ZoneARate"},
                                                              {"ZoneARateNoIncentives", "ZoneARateNoIncentives"},
                                                              {"TotalITZAFigure", "TotalWeightedGroundFloorArea"},
                                                              {"TotalOfIncentives", "TotalOfDeductions"},
                                                              {"RentSay", "TargetRentForDeductions"}};
        for (const auto& [keyName, calcName] : same)
            QVERIFY2(key.value(keyName).toDouble() == calc.value(calcName).toDouble(), keyName);
        QCOMPARE(key.value("LeaseStart"), QJsonValue(QJsonValue::Null));
        QCOMPARE(key.value("DisclaimerText").toString(), QString());
    }

    void tablesForATerminal()
    {
        const TRun run = RunCli({"tables", Example("high-street-shop.rvxacc")});
        QCOMPARE(run.ExitCode, 0);
        QVERIFY(run.Out.startsWith("cdKeyReportData: 1 row\n  row 1\n    ID                           "));
        QVERIFY(run.Out.contains("\n    TotalRent                    52499.9988934874\n"));
        QVERIFY(run.Out.contains("\n    TransactionTypeDisplay       New Letting\n"));
        QVERIFY(run.Out.contains("\ncdZones: 4 rows\n"));
        QVERIFY(run.Out.contains("\n    RateOrWeightingDisplay       A/15\n"));
        QVERIFY(run.Out.contains("\n    AppliesToLabelStandalone     Zone D\n"));
        QVERIFY(!run.Out.contains("cdEstateData"));

        QCOMPARE(RunCli({"tables"}).ExitCode, 2);
        QCOMPARE(RunCli({"tables", Example("high-street-shop.rvxacc"), "--target", "5"}).ExitCode, 2);
        QTemporaryDir dir;
        const TRun missing = RunCli({"tables", dir.filePath("missing.rvxacc")});
        QCOMPARE(missing.ExitCode, 1);
        QVERIFY(missing.Out.isEmpty());
    }

    void badFilesAndArguments()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath("missing.rvxacc");
        TRun run = RunCli({"calc", missing});
        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(run.Err.trimmed(), "shopwise-cli: File " + missing + " does not exist");
        QVERIFY(run.Out.isEmpty());

        const QString noId = dir.filePath("noid.rvxacc");
        WriteFile(noId, "[TRVXAccommodationList:X]\r\nTown=Leeds\r\n");
        run = RunCli({"calc", noId, "--json"});
        QCOMPARE(run.ExitCode, 1);
        QVERIFY(run.Err.contains("has no RVXID entry"));

        const QString estate = dir.filePath("estate.rvxacc");
        WriteFile(estate, "[TRVXEstate:E]\r\nRVXID=E\r\n");
        run = RunCli({"calc", estate});
        QCOMPARE(run.ExitCode, 1);
        QVERIFY(run.Err.contains("holds no analysis"));

        const QString damaged = dir.filePath("damaged.rvxacc");
        WriteFile(damaged, "[TRVXAccommodationList:X]\r\nRVXID=X\r\nZoneARate=fifty\r\nERVSay=100\r\n");
        run = RunCli({"calc", damaged, "--json"});
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.Err.trimmed(), QStringLiteral("shopwise-cli: TRVXAccommodationList; ZoneARate; fifty"));
        QCOMPARE(QJsonDocument::fromJson(run.Out).object().value("ZoneARate").toDouble(), 0.0);

        QCOMPARE(RunCli({"solve", damaged}).ExitCode, 2);
        QCOMPARE(RunCli({"solve", damaged, "--target", "lots"}).ExitCode, 2);
        QCOMPARE(RunCli({"frobnicate"}).ExitCode, 2);
        QCOMPARE(RunCli({}).ExitCode, 2);
        run = RunCli({"--version"});
        QCOMPARE(run.ExitCode, 0);
        QVERIFY(run.Out.startsWith("shopwise-cli "));
        QCOMPARE(RunCli({"--help"}).ExitCode, 0);
    }
};

QTEST_GUILESS_MAIN(TestShopwiseCli)
#include "tst_shopwisecli.moc"
