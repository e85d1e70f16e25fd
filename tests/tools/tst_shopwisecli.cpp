// shopwise-cli as a user runs it: reports, solving, PDF reports read back by independent readers, and
// what it says about bad files.

#include "objects/RVXDisplayFormat.h"
#include "reports/RVXReportSettings.h"
#include "support/RVXSampleLettings.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// What one shopwise-cli run left behind: its exit status, its standard output as bytes and its
// standard error as UTF-8 text.
struct TRun
{
    int ExitCode = -1;
    QByteArray Out;
    QString Err;
};

// The user's folders of every run are in one temporary home, so no run reads the real user's templates.
QString TestHome()
{
    // The function-local static is created on the first call and lasts until the program exits.
    // Every run in the test case therefore shares one empty home.
    static QTemporaryDir home;
    return home.path();
}

TRun RunCli(const QStringList& iArguments, const QByteArray& iInput = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), TestHome());
    environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    process.setProcessEnvironment(environment);
    process.start(SHOPWISE_CLI, iArguments);
    // Input is written and the write channel is closed before waiting. A command that reads
    // standard input sees the end of it instead of waiting up to the 30 s limit.
    process.write(iInput);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return {process.exitCode(), process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

QString Example(const char* iName)
{
    // Resolves an example file name through ExamplePath. The three examples used here are the
    // shop, the store and the office suite.
    return ExamplePath(QString::fromLatin1(iName));
}

void WriteFile(const QString& iPath, const QByteArray& iBytes)
{
    QFile file(iPath);
    // Inside a helper, QVERIFY records a failure and returns only from this function, so the
    // calling test carries on and fails later.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(iBytes);
}

// Runs one of the independent PDF readers (poppler-utils, qpdf) and gives what it printed.
QString ReadPdfWith(const QString& iProgram, const QStringList& iArguments, int* oExitCode = nullptr)
{
    QProcess process;
    process.start(iProgram, iArguments);
    // A reader that does not finish within 30 s only produces a warning. The caller then checks
    // whatever output, and exit code if one was asked for, QProcess holds at that point.
    if (!process.waitForFinished(30000))
        qWarning("%s did not run: %s", qPrintable(iProgram), qPrintable(process.errorString()));
    if (oExitCode)
        *oExitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString Money(double iValue)
{
    return FormatFloat(QStringLiteral("£###,##0;-£###,##0;-"), iValue, QLocale::c());
}

// The texts a report must show, in order: the figures of "calc --json" in the report's formats.
QStringList ExpectedReportTexts(const QJsonObject& iCalc, bool iOverall)
{
    QStringList texts;
    // The first expected text is the report's title. The zoned and overall templates name their
    // reports differently.
    texts << (iOverall ? QStringLiteral("Valuation Report") : QStringLiteral("Rental Analysis Report"));
    // Offices value every area (a basic area) at its own rate: no rate in the header.
    if (iCalc.value("BasicAccommodationTotalArea").toDouble() == 0)
        texts << (iOverall ? QStringLiteral("Overall Rate:") : QStringLiteral("Zone A Rate:"))
              << FormatFloat(QStringLiteral("£###,##0.00"), iCalc.value("ZoneARate").toDouble(), QLocale::c());
    const QJsonArray rows = iCalc.value("Rows").toArray();
    const QJsonArray adjustments = iCalc.value("Adjustments").toArray();
    // Adds each row whose List is one of those named, in calc's order: its AccUnitName, then its
    // TotalERV as money. A block's rows are therefore expected in the same order as calc lists
    // them.
    const auto rowsOf = [&](const QStringList& iLists) {
        for (const QJsonValue& row : rows)
            if (iLists.contains(row.toObject().value("List").toString()))
                texts << row.toObject().value("AccUnitName").toString()
                      << Money(row.toObject().value("TotalERV").toDouble());
    };
    const auto adjustmentsOf = [&](const QString& iList) {
        for (const QJsonValue& adjustment : adjustments)
            if (adjustment.toObject().value("List").toString() == iList)
                texts << adjustment.toObject().value("Description").toString()
                      << Money(adjustment.toObject().value("Value").toDouble());
    };
    // The zone block is expected only on the zoned report, and only with ground-floor area. It
    // reads as its four headings, the zones, then the weighted area to one decimal and the
    // ground-floor rent.
    if (!iOverall && iCalc.value("GFArea").toDouble() > 0) {
        texts << QStringLiteral("Ground Floor") << QStringLiteral("Area") << QStringLiteral("ITZA")
              << QStringLiteral("Rent");
        rowsOf({QStringLiteral("Zones")});
        texts << FormatFloat(QStringLiteral("#,##0.0"), iCalc.value("GFWeightedArea").toDouble(), QLocale::c())
              << Money(iCalc.value("GFERV").toDouble());
    }
    // Ground-floor adjustments are expected only on the zoned report. The overall report leaves
    // them out.
    if (!iOverall)
        adjustmentsOf(QStringLiteral("GF"));
    rowsOf({QStringLiteral("Ancillary"), QStringLiteral("Basic")});
    // The report prints a single total for the ancillary and basic areas, so one sum of their two
    // ERVs is expected after their rows.
    texts << Money(iCalc.value("AncillaryERV").toDouble() + iCalc.value("BasicAccommodationTotalERV").toDouble());
    rowsOf({QStringLiteral("OtherIncome")});
    adjustmentsOf(QStringLiteral("Other"));
    // The Rent Say comes last. Whatever the report prints after it (incentives, for instance) is
    // not checked here.
    texts << QStringLiteral("Rent Say") << Money(iCalc.value("TargetRentForDeductions").toDouble());
    return texts;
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
        // The last column is the number of rows that calc --json must list for each example.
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
        // A clean calculation writes nothing to standard error, so any warning fails the row.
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
        // QCOMPARE on doubles compares fuzzily, so this identity between the three totals holds up
        // to rounding.
        QCOMPARE(report.value("TotalERVDeductionsAndAdjustments").toDouble(),
                 report.value("TotalERVAndAdjustments").toDouble() + report.value("TotalOfDeductions").toDouble());
        // Plain calc output carries no Solve object. Only the solve command adds one.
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
        // An exact weighted-area figure that the shop example's zones must produce.
        QCOMPARE(report.value("TotalWeightedGroundFloorArea").toDouble(), 731.25);
        const QJsonArray adjustments = report.value("Adjustments").toArray();
        // The example has three adjustments: the first is on the ground floor and the third is the
        // overall Quantum.
        QCOMPARE(adjustments.size(), 3);
        QCOMPARE(adjustments.at(0).toObject().value("List").toString(), QStringLiteral("GF"));
        QCOMPARE(adjustments.at(2).toObject().value("Description").toString(), QStringLiteral("Quantum"));
        // The raw text is matched so the printed digits are checked: 55112612780971297 has 17
        // significant digits.
        QVERIFY(run.Out.contains("\"ZoneARate\": 55.112612780971297"));
    }

    void solveSetsTheRateWhenAsked()
    {
        const TRun run =
            RunCli({"solve", Example("high-street-shop.rvxacc"), "--target", "60000", "--set-rate", "--json"});
        QCOMPARE(run.ExitCode, 0);
        const QJsonObject report = QJsonDocument::fromJson(run.Out).object();
        const QJsonObject solve = report.value("Solve").toObject();
        // AreDeductions must be true, because the example has incentives to deduct.
        QVERIFY(solve.value("AreDeductions").toBool());
        // With --set-rate, the rate written into the report is the one solved with deductions, and
        // the target becomes the Rent Say.
        QCOMPARE(report.value("ZoneARate").toDouble(), solve.value("ZoneAWithDeductions").toDouble());
        QCOMPARE(report.value("TargetRentForDeductions").toDouble(), 60000.0);
        // The total is held to within one penny of the target here, against half a penny in the
        // plain shop check.
        QVERIFY(qAbs(report.value("TotalERVDeductionsAndAdjustments").toDouble() - 60000) < 0.01);

        const TRun unset = RunCli({"solve", Example("high-street-shop.rvxacc"), "--target", "60000", "--json"});
        const QJsonObject kept = QJsonDocument::fromJson(unset.Out).object();
        // Without --set-rate, the file's own rate is kept. The rate without incentives is compared
        // against the first run's solve result, so both runs must agree on it.
        QCOMPARE(kept.value("ZoneARate").toDouble(), 55.112612780971297);
        QCOMPARE(kept.value("ZoneARateNoIncentives").toDouble(), solve.value("ZoneAWithoutDeductions").toDouble());
    }

    void tableForATerminal()
    {
        const TRun run = RunCli({"calc", Example("overall-store.rvxacc")});
        QCOMPARE(run.ExitCode, 0);
        // A terminal table opens with the analysis name on its own line. Figures are right-aligned
        // and printed to two decimals.
        QVERIFY(run.Out.startsWith("Unit 3 - homeware store\n"));
        QVERIFY(run.Out.contains("  TotalERVDeductionsAndAdjustments            179999.64\n"));
        QVERIFY(run.Out.contains("  Ancillary    Garden Centre"));
    }

    void tenancyFileReportsItsFirstAnalysis()
    {
        // A transaction (.edacc) file is accepted where an analysis is expected, and the figures
        // come from its first analysis.
        const TRun run = RunCli({"calc", RVX_FIXTURES_DIR "/tenancy.edacc", "--json"});
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(run.Out).object().value("GFERV").toDouble(), 20000.0);
    }

    void tablesOfEachExampleCarryTheCalcTotals_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("zones");
        QTest::addColumn<int>("areas");
        // The second and third columns give how many rows cdZones and cdAncillary must hold for
        // each example.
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
        // The row counts are read through byName, so a table that is missing gives zero rows and
        // fails here.
        QCOMPARE(byName.value("cdZones").value("rows").toArray().size(), zones);
        QCOMPARE(byName.value("cdAncillary").value("rows").toArray().size(), areas);

        const QJsonObject keyTable = byName.value("cdKeyReportData");
        const QJsonArray columns = keyTable.value("columns").toArray();
        // The key table has 62 columns, declared in a fixed order. The first is ID, 15 wide, and
        // the one at index 51 is the calculated TransactionTypeDisplay.
        QCOMPARE(columns.size(), 62);
        QCOMPARE(columns.first().toObject().value("name").toString(), QStringLiteral("ID"));
        QCOMPARE(columns.first().toObject().value("width").toInt(), 15);
        QCOMPARE(columns.at(51).toObject().value("name").toString(), QStringLiteral("TransactionTypeDisplay"));
        QVERIFY(columns.at(51).toObject().value("calculated").toBool());
        const QJsonArray keyRows = keyTable.value("rows").toArray();
        // There is exactly one key row per analysis.
        QCOMPARE(keyRows.size(), 1);
        const QJsonObject key = keyRows.first().toObject();
        // Rows list their columns in declared order.
        QVERIFY(run.Out.indexOf("\"ID\": \"") < run.Out.indexOf("\"BreakWithOwnerName\": "));

        // The same file is calculated again, so the key table's figures can be compared with
        // calc's under their different names.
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
        // An unset lease start is JSON null, not an empty string, while an unset disclaimer is an
        // empty string.
        QCOMPARE(key.value("LeaseStart"), QJsonValue(QJsonValue::Null));
        QCOMPARE(key.value("DisclaimerText").toString(), QString());
    }

    void tablesForATerminal()
    {
        const TRun run = RunCli({"tables", Example("high-street-shop.rvxacc")});
        QCOMPARE(run.ExitCode, 0);
        // Each column name is padded to a fixed width, so all values start in the same column.
        QVERIFY(run.Out.startsWith("cdKeyReportData: 1 row\n  row 1\n    ID                           "));
        // The terminal prints the unrounded total, 52499.9988934874. That is 0.0011 below 52500,
        // within the half penny allowed in shopReportHasItsFigures.
        QVERIFY(run.Out.contains("\n    TotalRent                    52499.9988934874\n"));
        QVERIFY(run.Out.contains("\n    TransactionTypeDisplay       New Letting\n"));
        QVERIFY(run.Out.contains("\ncdZones: 4 rows\n"));
        QVERIFY(run.Out.contains("\n    RateOrWeightingDisplay       A/15\n"));
        QVERIFY(run.Out.contains("\n    AppliesToLabelStandalone     Zone D\n"));
        // A table that only a database fills is left out entirely, not listed with zero rows.
        QVERIFY(!run.Out.contains("cdEstateData"));

        // Argument errors exit with 2. A missing file exits with 1 and writes nothing to standard
        // output.
        QCOMPARE(RunCli({"tables"}).ExitCode, 2);
        QCOMPARE(RunCli({"tables", Example("high-street-shop.rvxacc"), "--target", "5"}).ExitCode, 2);
        QTemporaryDir dir;
        const TRun missing = RunCli({"tables", dir.filePath("missing.rvxacc")});
        QCOMPARE(missing.ExitCode, 1);
        QVERIFY(missing.Out.isEmpty());
    }

    void pdfOfEachExampleReadBackByIndependentReaders_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<bool>("overall");
        QTest::newRow("shop") << Example("high-street-shop.rvxacc") << QString() << false;
        QTest::newRow("store") << Example("overall-store.rvxacc") << QString() << true;
        // Offices print on the overall report: a zoned one would print an empty zone block for them.
        QTest::newRow("offices") << Example("office-suite.rvxacc") << QString() << true;
        // The template is chosen by its listed name, "2. overall". The zoned shop printed this way
        // must warn about what the template leaves out.
        QTest::newRow("shop, overall template")
            << Example("high-street-shop.rvxacc") << QStringLiteral("2. overall") << true;
    }
    void pdfOfEachExampleReadBackByIndependentReaders()
    {
        QFETCH(QString, file);
        QFETCH(QString, templateName);
        QFETCH(bool, overall);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        QStringList arguments{QStringLiteral("pdf"), file, pdf};
        if (!templateName.isEmpty())
            arguments << QStringLiteral("--template") << templateName;
        const TRun run = RunCli(arguments);
        // The overall report has no zones: it says so, as the preview does.
        QCOMPARE(run.Err, QString(file.endsWith(QStringLiteral("high-street-shop.rvxacc")) && overall
                                      ? QStringLiteral("shopwise-cli: This template leaves out the zones and the "
                                                       "ground-floor adjustments of this analysis; choose a template "
                                                       "that prints them.\n")
                                      : QString()));
        QCOMPARE(run.ExitCode, 0);
        // Standard output reports the path and the page count, and each example fits on one page.
        QCOMPARE(run.Out, pdf + QStringLiteral(": 1 page\n"));

        const QString info = ReadPdfWith(QStringLiteral("pdfinfo"), {pdf});
        // pdfinfo pads its field names, so each expected line includes the exact spacing it
        // prints.
        for (const char* line :
             {"Title:           Shopwise Analysis", "Subject:         Analysis", "Author:          RVX Shopwise",
              "Creator:         RVX Shopwise", "(A4)", "Pages:           1"})
            QVERIFY2(info.contains(QLatin1String(line)), qPrintable(info));
        const QStringList fonts = ReadPdfWith(QStringLiteral("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(fonts.size() >= 3);
        for (const QString& font : fonts.mid(2)) // past the two heading lines: embedded, as a subset, with Unicode
            QVERIFY2(font.contains(QRegularExpression(QStringLiteral("\\byes\\s+yes\\s+yes\\b"))), qPrintable(font));
        int checked = -1;
        // qpdf --check must exit with 0. Its own output is not read.
        ReadPdfWith(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &checked);
        QCOMPARE(checked, 0);

        const QJsonObject calc = QJsonDocument::fromJson(RunCli({"calc", file, "--json"}).Out).object();
        // In the order the page paints its lines, a name wrapped onto two lines reads as one.
        const QString text =
            ReadPdfWith(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}).simplified();
        qsizetype at = 0;
        for (const QString& expected : ExpectedReportTexts(calc, overall)) {
            const qsizetype found = text.indexOf(expected, at);
            QVERIFY2(found >= 0,
                     qPrintable(QStringLiteral("\"%1\" after position %2 of:\n%3").arg(expected).arg(at).arg(text)));
            // The next search starts just after this match, so the expected texts must appear in
            // order. Repeats of earlier texts are allowed.
            at = found + expected.size();
        }
    }

    // A value that cannot fit its box even at the smallest size is cut with "…", never printed over its
    // neighbour, and the command says so; the report is written all the same.
    void aValueCutToFitIsSaid()
    {
        QTemporaryDir dir;
        const QString layout = dir.filePath(QStringLiteral("narrow.xml"));
        // The address box is 12 wide and the Rent Say box 6 wide, both too narrow for their
        // values. The two boxes touch, so printing past the box edge would overlap the neighbour.
        WriteFile(layout, "<Report><Detail height=\"20\">"
                          "<DBText name=\"dbAddress\" left=\"10\" top=\"0\" width=\"12\" height=\"5\" "
                          "pipeline=\"KeyData\" field=\"Address\"/>"
                          "<DBText name=\"dbRentSay\" left=\"22\" top=\"0\" width=\"6\" height=\"5\" align=\"right\" "
                          "pipeline=\"KeyData\" field=\"RentSay\" format=\"£###,##0\"/>"
                          "</Detail></Report>");
        const QString pdf = dir.filePath(QStringLiteral("narrow.pdf"));
        const TRun run = RunCli({"pdf", Example("high-street-shop.rvxacc"), pdf, "--template", layout});
        // The cut values only produce warnings: the exit code stays 0 and the PDF is written.
        QCOMPARE(run.ExitCode, 0);
        QVERIFY2(run.Err.contains(QStringLiteral("The element \"dbAddress\" cannot show \"14 Market Street\" in full "
                                                 "within its 12 mm")),
                 qPrintable(run.Err));
        QVERIFY2(run.Err.contains(QStringLiteral("The element \"dbRentSay\" cannot show \"£52,500\"")),
                 qPrintable(run.Err));
        const QString text = ReadPdfWith(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // The readers may or may not put a space between the kept "14" and the ellipsis, so either
        // form passes.
        QVERIFY2(text.contains(QStringLiteral("14…")) || text.contains(QStringLiteral("14 …")), qPrintable(text));
    }

    void pdfFailuresLeaveNoFileBehind()
    {
        QTemporaryDir dir;
        const QString shop = Example("high-street-shop.rvxacc");
        const QString existing = dir.filePath(QStringLiteral("kept.pdf"));
        // A file already at the output path, so the test can check that a failed run leaves it
        // untouched.
        WriteFile(existing, "an earlier report");

        TRun run = RunCli({"pdf", shop, existing, "--template", "No Such Layout"});
        QCOMPARE(run.ExitCode, 1);
        QVERIFY2(run.Err.contains(QStringLiteral("no template named \"No Such Layout\"")), qPrintable(run.Err));
        // The error for an unknown template also lists the templates that do exist.
        QVERIFY2(run.Err.contains(QStringLiteral("1. Zoned, 2. Overall")), qPrintable(run.Err));
        QFile kept(existing);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("an earlier report"));

        // A plain file named "folder" means the output's parent is not a directory, so the PDF
        // cannot be written.
        WriteFile(dir.filePath(QStringLiteral("folder")), "a file where a folder should be");
        const QString unwritable = dir.filePath(QStringLiteral("folder/report.pdf"));
        run = RunCli({"pdf", shop, unwritable});
        QCOMPARE(run.ExitCode, 1);
        QVERIFY2(run.Err.contains(QStringLiteral("cannot be written")), qPrintable(run.Err));
        QVERIFY(!QFile::exists(unwritable));

        const QString damagedTemplate = dir.filePath(QStringLiteral("layout.xml"));
        // A non-numeric position fails the template before anything is written, and the message
        // quotes the attribute.
        WriteFile(damagedTemplate, "<Report><Detail><Label left=\"x\"/></Detail></Report>");
        const QString out = dir.filePath(QStringLiteral("out.pdf"));
        run = RunCli({"pdf", shop, out, "--template", damagedTemplate});
        QCOMPARE(run.ExitCode, 1);
        QVERIFY2(run.Err.contains(QStringLiteral("left=\"x\" is not a number")), qPrintable(run.Err));
        QVERIFY(!QFile::exists(out));

        // A missing output path, --json on pdf and --template on calc are all argument errors
        // (exit 2).
        QCOMPARE(RunCli({"pdf", shop}).ExitCode, 2);
        QCOMPARE(RunCli({"pdf", shop, out, "--json"}).ExitCode, 2);
        QCOMPARE(RunCli({"calc", shop, "--template", "x"}).ExitCode, 2);
        // After all these failures, kept.pdf is still the only PDF in the folder.
        QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*.pdf")}).size() == 1);
    }

    void pdfWithATemplateFile()
    {
        QTemporaryDir dir;
        const QString layout = dir.filePath(QStringLiteral("layout.xml"));
        // A header that prints the town and a detail band that asks for a column the key data does
        // not have.
        WriteFile(layout, R"(<Report><Header height="10"><DBText pipeline="KeyData" field="Town"/></Header>
            <Detail><DBText pipeline="KeyData" field="Postcode"/></Detail></Report>)");
        const QString out = dir.filePath(QStringLiteral("out.pdf"));
        const TRun run = RunCli({"pdf", Example("high-street-shop.rvxacc"), out, "--template", layout});
        QCOMPARE(run.ExitCode, 0);
        // A column the data do not have prints empty and is named; the rest prints.
        QVERIFY2(run.Err.contains(QStringLiteral("reads the column \"Postcode\" of \"KeyData\"")), qPrintable(run.Err));
        // The postcode prints as nothing, so the page's entire text is the example's town.
        QCOMPARE(ReadPdfWith(QStringLiteral("pdftotext"), {out, QStringLiteral("-")}).trimmed(),
                 QStringLiteral("Harrogate"));
    }

    void xlsxOfAnExampleReadBackByOpenpyxl()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("shop.xlsx"));
        TRun run = RunCli({"xlsx", Example("high-street-shop.rvxacc"), out});
        QCOMPARE(run.Err, QString());
        QCOMPARE(run.ExitCode, 0);
        QProcess dump;
        // The dump script prints JSON with sheets, then Sheet1, then cells, where each cell has a
        // value. Those are the keys read below.
        dump.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(XLSX_DUMP_SCRIPT), out});
        dump.waitForFinished(60000);
        const QJsonObject cells = QJsonDocument::fromJson(dump.readAllStandardOutput())
                                      .object()
                                      .value("sheets")
                                      .toObject()
                                      .value("Sheet1")
                                      .toObject()
                                      .value("cells")
                                      .toObject();
        // Cell addresses are fixed by the workbook template. B6 holds the address, C10 the rate,
        // F13 the first row's rent, F18 the ground-floor rent and F49 the Rent Say.
        const auto value = [&](const char* iCell) {
            return cells.value(QLatin1String(iCell)).toObject().value("value");
        };
        const QJsonObject calc =
            QJsonDocument::fromJson(RunCli({"calc", Example("high-street-shop.rvxacc"), "--json"}).Out).object();
        QCOMPARE(value("B6").toString(), QStringLiteral("14 Market Street"));
        // Exact fuzzy comparisons here, so the workbook must store calc's figures unrounded.
        QCOMPARE(value("C10").toDouble(), calc.value("ZoneARate").toDouble());
        QCOMPARE(value("F13").toDouble(), calc.value("Rows").toArray().at(0).toObject().value("TotalERV").toDouble());
        // The ground floor's rent is the calculation's own (the zones' lines carry the rate to four decimals).
        QCOMPARE(value("F18").toDouble(), calc.value("GFERV").toDouble());
        QCOMPARE(value("F49").toDouble(), calc.value("TargetRentForDeductions").toDouble());

        // A template file of one's own, and one that cannot be used: then no workbook is left behind.
        const QString mine = dir.filePath(QStringLiteral("mine.xlsx"));
        // The shop's finished workbook is reused as the template for the store.
        QVERIFY(QFile::copy(out, mine));
        run = RunCli(
            {"xlsx", Example("overall-store.rvxacc"), dir.filePath(QStringLiteral("store.xlsx")), "--template", mine});
        QCOMPARE(run.ExitCode, 0);
        const QString bad = dir.filePath(QStringLiteral("bad.xlsx"));
        // A text file posing as a workbook is refused with exit 1, and no output file is created.
        WriteFile(bad, "not a workbook");
        const QString refused = dir.filePath(QStringLiteral("refused.xlsx"));
        run = RunCli({"xlsx", Example("overall-store.rvxacc"), refused, "--template", bad});
        QCOMPARE(run.ExitCode, 1);
        QVERIFY2(run.Err.contains(QStringLiteral("not an Excel workbook")), qPrintable(run.Err));
        QVERIFY(!QFile::exists(refused));
        // Leaving out the output path is an argument error (exit 2).
        QCOMPARE(RunCli({"xlsx", Example("overall-store.rvxacc")}).ExitCode, 2);
    }

    void aFileThatIsNoAnalysisSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty") << QByteArray() << "is not an analysis file: it is empty";
        QTest::newRow("text") << QByteArray("Dear Sir,\r\nthe rent is agreed.\r\n")
                              << "is not an analysis file: it holds none of the sections an analysis file is made of";
        // The size is given explicitly because these bytes contain NULs, which would cut a plain
        // string literal short.
        QTest::newRow("picture")
            << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
            << "is not an analysis file: it holds none of the sections an analysis file is made of";
    }
    // Once it exited 1 without a word.
    void aFileThatIsNoAnalysisSaysWhy()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString file = dir.filePath("letter.rvxacc");
        WriteFile(file, bytes);
        const TRun run = RunCli({"calc", file});
        QCOMPARE(run.ExitCode, 1);
        // The whole message is compared: program prefix, file path and reason, after trimming the
        // trailing newline.
        QCOMPARE(run.Err.trimmed(), "shopwise-cli: " + file + " " + why);
        QVERIFY(run.Out.isEmpty());
    }

    // A file cut off before its closing FileCreated= line stops every command with a warning, unless
    // --lenient asks for what it holds (once it was read as a smaller analysis, with exit status 0).
    void aCutOffFileNeedsLenient()
    {
        QTemporaryDir dir;
        QFile example(Example("high-street-shop.rvxacc"));
        QVERIFY(example.open(QIODevice::ReadOnly));
        const QByteArray bytes = example.readAll();
        const QString cut = dir.filePath("cut.rvxacc");
        // Keeping the first half of the bytes cuts the file off before its final FileCreated=
        // line.
        WriteFile(cut, bytes.left(bytes.size() / 2));
        const QString why =
            cut + " looks incomplete: it does not end with the FileCreated= line every save writes, so it may "
                  "have been cut off or damaged";
        // calc, tables and pdf all refuse the cut file with the same message and exit 1, and pdf
        // leaves no file behind.
        for (const QStringList& command :
             {QStringList{"calc", cut}, QStringList{"tables", cut}, QStringList{"pdf", cut, dir.filePath("cut.pdf")}}) {
            const TRun run = RunCli(command);
            QCOMPARE(run.ExitCode, 1);
            QCOMPARE(run.Err.trimmed(), "shopwise-cli: " + why + " (--lenient reads what it holds)");
            QVERIFY(run.Out.isEmpty());
        }
        QVERIFY(!QFile::exists(dir.filePath("cut.pdf")));

        const TRun lenient = RunCli({"calc", cut, "--json", "--lenient"});
        QCOMPARE(lenient.ExitCode, 0);
        // With --lenient the same reason comes back as a warning, and valid JSON is still printed.
        QCOMPARE(lenient.Err.trimmed(), "shopwise-cli: warning: " + why);
        QVERIFY(QJsonDocument::fromJson(lenient.Out).isObject());

        // The whole file needs nothing of the sort.
        const TRun whole = RunCli({"calc", Example("high-street-shop.rvxacc")});
        QCOMPARE(whole.ExitCode, 0);
        QVERIFY(whole.Err.isEmpty());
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
        // A section header with no RVXID entry makes the file unusable (exit 1).
        WriteFile(noId, "[TRVXAccommodationList:X]\r\nTown=Leeds\r\n");
        run = RunCli({"calc", noId, "--json"});
        QCOMPARE(run.ExitCode, 1);
        QVERIFY(run.Err.contains("has no RVXID entry"));

        const QString estate = dir.filePath("estate.rvxacc");
        // A file that holds only an estate section has no analysis to calculate.
        WriteFile(estate, "[TRVXEstate:E]\r\nRVXID=E\r\n");
        run = RunCli({"calc", estate});
        QCOMPARE(run.ExitCode, 1);
        QVERIFY(run.Err.contains("holds no analysis"));

        const QString damaged = dir.filePath("damaged.rvxacc");
        // A non-numeric ZoneARate in a complete file is reported as "class; field; value" on
        // standard error. The run still exits 0, with the rate read as 0.
        WriteFile(damaged, "[TRVXAccommodationList:X]\r\nRVXID=X\r\nZoneARate=fifty\r\nERVSay=100\r\n\r\n"
                           "FileCreated=16/12/2026\r\n");
        run = RunCli({"calc", damaged, "--json"});
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.Err.trimmed(), QStringLiteral("shopwise-cli: TRVXAccommodationList; ZoneARate; fifty"));
        QCOMPARE(QJsonDocument::fromJson(run.Out).object().value("ZoneARate").toDouble(), 0.0);

        // solve needs --target, and the target must be a number. Both are argument errors, as are
        // an unknown command and no arguments at all.
        QCOMPARE(RunCli({"solve", damaged}).ExitCode, 2);
        QCOMPARE(RunCli({"solve", damaged, "--target", "lots"}).ExitCode, 2);
        QCOMPARE(RunCli({"frobnicate"}).ExitCode, 2);
        QCOMPARE(RunCli({}).ExitCode, 2);
        run = RunCli({"--version"});
        QCOMPARE(run.ExitCode, 0);
        QVERIFY(run.Out.startsWith("shopwise-cli "));
        QCOMPARE(RunCli({"--help"}).ExitCode, 0);
    }

    // The designer password is read from the standard input and kept as a salted hash: the new one
    // opens the designer in any case, MARBLE no longer does; an empty line changes nothing.
    void designerPasswordIsKeptHashed()
    {
        QTemporaryDir folder;
        const QString ini = folder.filePath("Settings/Shopwise.ini");
        // An empty line exits with 2 and creates no settings file.
        const TRun empty = RunCli({"designer-password", "--settings", ini}, "\n");
        QCOMPARE(empty.ExitCode, 2);
        QVERIFY(!QFile::exists(ini));
        const TRun run = RunCli({"designer-password", "--settings", ini}, "Granite 7\n");
        QCOMPARE(run.ExitCode, 0);
        QVERIFY(run.Out.contains("salted hash"));
        QFile kept(ini);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The stored file must not contain the password in any letter case.
        QVERIFY(!kept.readAll().toUpper().contains("GRANITE"));
        const TRVXReportSettings settings(ini);
        // The check passes with the password in lower case, so matching ignores case.
        QVERIFY(settings.IsDesignerPassword("granite 7"));
        QVERIFY(!settings.IsDesignerPassword("MARBLE"));
        // A password given on the command line is refused (exit 2).
        QCOMPARE(RunCli({"designer-password", "granite"}).ExitCode, 2); // no password on the command line
    }

    // The code is three digits 0 to 8, as the window draws them; "--code -" reads it from the standard
    // input, a code on the command line is used with a warning that other users can see it.
    void sendTakesTheCodeAsTheWindowDraws_data()
    {
        QTest::addColumn<QStringList>("code");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("said");
        // "159" fails because of its 9. "12" from standard input fails as two digits. Giving no
        // code fails too.
        QTest::newRow("a nine") << QStringList{"--code", "159"} << QByteArray() << "three digits (0 to 8)";
        QTest::newRow("two digits from the input")
            << QStringList{"--code", "-"} << QByteArray("12\n") << "three digits (0 to 8)";
        QTest::newRow("no code") << QStringList{} << QByteArray() << "three digits (0 to 8)";
        // "158" passes the code check, so the expected text is the warning about a code on the
        // command line.
        QTest::newRow("on the command line")
            << QStringList{"--code", "158"} << QByteArray() << "visible to other users";
    }
    void sendTakesTheCodeAsTheWindowDraws()
    {
        QFETCH(QStringList, code);
        QFETCH(QByteArray, input);
        QFETCH(QString, said);
        // No analysis file: a code that passes still stops there, before anything goes on the network.
        const TRun run = RunCli(QStringList{"send"} + code, input);
        // Every row exits with 2, because no analysis file is given.
        QCOMPARE(run.ExitCode, 2);
        QVERIFY2(run.Err.contains(said), qPrintable(run.Err));
    }

    // Zone rows from width and depth, as one JSON object.
    void zoneFromDimensions()
    {
        // With 20-deep zones, a 75 depth gives A, B and C, plus a remainder 75 - 60 = 15 deep. At
        // a width of 20 that is the 300 checked below, at the given A/16.
        const TRun run = RunCli({"zone", "--width", "20", "--depth", "75", "--remainder", "16", "--json"});
        QCOMPARE(run.ExitCode, 0);
        const QJsonArray zones = QJsonDocument::fromJson(run.Out).object().value("Zones").toArray();
        QCOMPARE(zones.size(), 4);
        QCOMPARE(zones[0].toObject().value("Name").toString(), QStringLiteral("Zone A"));
        QCOMPARE(zones[3].toObject().value("Name").toString(), QStringLiteral("Remainder"));
        QCOMPARE(zones[3].toObject().value("Area").toDouble(), 300.0);
        QCOMPARE(zones[3].toObject().value("Denominator").toDouble(), 16.0);
        const TRun metric = RunCli({"zone", "--width", "6", "--depth", "10", "--metric", "--json"});
        const QJsonArray two = QJsonDocument::fromJson(metric.Out).object().value("Zones").toArray();
        QCOMPARE(two.size(), 2);
        // The expected second zone is 6 × (10 - 6.1), taken from the 6.1 m metric zone depth.
        QCOMPARE(two[1].toObject().value("Area").toDouble(), 6 * (10 - 6.1));

        // A masked part of Zone B goes beneath it at A/3.
        const TRun masked = RunCli({"zone", "--width", "20", "--depth", "70", "--masked", "zone b = 150", "--json"});
        QCOMPARE(masked.ExitCode, 0);
        QStringList rows;
        for (const QJsonValue& row : QJsonDocument::fromJson(masked.Out).object().value("Zones").toArray())
            rows << QStringLiteral("%1 %2 A/%3")
                        .arg(row.toObject().value("Name").toString())
                        .arg(row.toObject().value("Area").toDouble())
                        .arg(row.toObject().value("Denominator").toDouble());
        // Worked through at 20 wide and 70 deep: A is 400 and B is 400 - 150 = 250. The masked 150
        // sits just below B at A/3, then C is 400, then the 10-deep remainder is 200 at A/8 when
        // no divisor is given.
        QCOMPARE(rows, (QStringList{"Zone A 400 A/1", "Zone B 250 A/2", "Zone B masked 150 A/3", "Zone C 400 A/4",
                                    "Remainder 200 A/8"}));

        // As a table, every area ends in the same column, the masked row's too.
        const TRun table = RunCli({"zone", "--width", "20", "--depth", "70", "--masked", "zone b = 150"});
        const QStringList lines = QString::fromUtf8(table.Out).split(u'\n', Qt::SkipEmptyParts);
        // One line per zone row, with the masked row third.
        QCOMPARE(lines.size(), 5);
        for (const QString& line : lines)
            QCOMPARE(line.indexOf(u" sq ft"), lines.constFirst().indexOf(u" sq ft"));
        QVERIFY(lines.at(2).startsWith("  Zone B masked "));
    }

    void badZoneAndDiscountInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("width not a number")
            << QStringList{"zone", "--width", "wide", "--depth", "40"} << "--width needs a number, not \"wide\"";
        QTest::newRow("no depth") << QStringList{"zone", "--width", "10", "--depth", "0"}
                                  << "The depth must be a number above 0.";
        QTest::newRow("negative zone depth")
            << QStringList{"zone", "--width", "10", "--depth", "40", "--zone-depth", "-5"}
            << "The zone depth must be a number above 0.";
        QTest::newRow("remainder divisor 0")
            << QStringList{"zone", "--width", "10", "--depth", "90", "--remainder", "0"}
            << "The remainder's divisor must be a number above 0.";
        // Zone C is 400.0 at this size, so 401 is over the limit.
        QTest::newRow("masked more than the zone")
            << QStringList{"zone", "--width", "20", "--depth", "70", "--masked", "Zone C=401"}
            << "The masked area must be a number above 0 and no more than the 400.0 of Zone C.";
        // At a depth of 30 only A and B exist, so Zone C cannot be named.
        QTest::newRow("masked zone not there")
            << QStringList{"zone", "--width", "20", "--depth", "30", "--masked", "Zone C=10"}
            << "There is no zone named \"Zone C\".";
        QTest::newRow("masked without an area")
            << QStringList{"zone", "--width", "20", "--depth", "30", "--masked", "Zone B"}
            << "--masked needs ZONE=AREA, not \"Zone B\"";
        // The last four rows check option limits: --sensitivity only for calc and solve,
        // --discount-rate only for calc, solve and pdf, and a rate only from 0 to 100.
        QTest::newRow("sensitivity on a pdf")
            << QStringList{"pdf", Example("high-street-shop.rvxacc"), "out.pdf", "--sensitivity"}
            << "only calc and solve take --sensitivity";
        QTest::newRow("discount rate on tables")
            << QStringList{"tables", Example("high-street-shop.rvxacc"), "--discount-rate", "7"}
            << "only calc, solve and pdf take --discount-rate";
        QTest::newRow("discount rate above 100")
            << QStringList{"calc", Example("high-street-shop.rvxacc"), "--discount-rate", "150"}
            << "The discount rate must be from 0 to 100 %.";
        QTest::newRow("discount rate not a number")
            << QStringList{"calc", Example("high-street-shop.rvxacc"), "--discount-rate", "lots"}
            << "The discount rate \"lots\" is not a number.";
    }
    void badZoneAndDiscountInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const TRun run = RunCli(arguments);
        // Every bad input exits with 2, prints nothing on standard output and gives exactly one
        // message.
        QCOMPARE(run.ExitCode, 2);
        QCOMPARE(run.Err.trimmed(), QStringLiteral("shopwise-cli: ") + message);
        QVERIFY(run.Out.isEmpty());
    }

    // Both units, the discounted net effective rent and the sensitivity strip in the calculation report.
    void calcWithBothUnitsDiscountAndSensitivity()
    {
        const TRun run =
            RunCli({"calc", Example("high-street-shop.rvxacc"), "--json", "--discount-rate", "0", "--sensitivity"});
        QCOMPARE(run.ExitCode, 0);
        const QJsonObject report = QJsonDocument::fromJson(run.Out).object();
        QCOMPARE(report.value("ZoneARatePerSqFt").toDouble(), report.value("ZoneARate").toDouble());
        // 0.09290304 is the number of square metres in a square foot. A rate per square metre is
        // the rate per square foot divided by it: £55.11 becomes about £593.2.
        QCOMPARE(report.value("ZoneARatePerSqM").toDouble(), report.value("ZoneARate").toDouble() / 0.09290304);
        QCOMPARE(report.value("TotalAreaSqM").toDouble(), report.value("TotalArea").toDouble() * 0.09290304);
        QCOMPARE(report.value("DiscountRate").toDouble(), 0.0);
        // The offices' both-unit totals count their basic areas, which the model's own total leaves out.
        const QJsonObject offices =
            QJsonDocument::fromJson(RunCli({"calc", Example("office-suite.rvxacc"), "--json"}).Out).object();
        // The offices' model total is 0, while the both-unit total counts their 5800 of basic
        // area.
        QCOMPARE(offices.value("TotalArea").toDouble(), 0.0);
        QCOMPARE(offices.value("TotalAreaSqFt").toDouble(), 5800.0);
        QCOMPARE(offices.value("TotalAreaSqM").toDouble(), 5800 * 0.09290304);
        // At 0 % the discounted rent is the straight-line one.
        QVERIFY(std::abs(report.value("DiscountedNetEffectiveRent").toDouble() -
                         report.value("StraightLineNetEffectiveRent").toDouble()) < 1e-6);
        QStringList changes;
        for (const QJsonValue& row : report.value("Sensitivity").toArray())
            changes << row.toObject().value("Change").toString();
        // The sensitivity strip lists its changes in this fixed order.
        QCOMPARE(changes,
                 (QStringList{"RentFree-1", "RentFree+1", "Amortisation-12", "Amortisation+12", "ItzaRoundingOn"}));
        // Without the options the report has none of their figures.
        const QJsonObject plain =
            QJsonDocument::fromJson(RunCli({"calc", Example("high-street-shop.rvxacc"), "--json"}).Out).object();
        // The per-square-metre figures are always present. The discount and sensitivity figures
        // appear only when their options are given.
        QVERIFY(plain.contains("ZoneARatePerSqM"));
        QVERIFY(!plain.contains("DiscountedNetEffectiveRent") && !plain.contains("Sensitivity"));
        QVERIFY(!plain.contains("LargeShopNotice"));
    }

    // The evidence schedule of a folder and a transaction file: every analysis once, the unreadable file
    // listed with its error and left out, the figures in the unit asked for, the tone as given.
    void scheduleOfAFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("street/older")));
        QVERIFY(QFile::copy(Example("high-street-shop.rvxacc"), dir.filePath("street/shop.rvxacc")));
        QVERIFY(QFile::copy(Example("overall-store.rvxacc"), dir.filePath("street/older/store.rvxacc")));
        WriteFile(dir.filePath("street/notes.rvxacc"), "a note about the letting\n");
        const QString tenancy = QStringLiteral(RVX_FIXTURES_DIR "/tenancy.edacc");
        // The street folder is searched, including its older subfolder, alongside the shop named
        // again and the transaction file. The shop therefore appears once, not twice.
        TRun run = RunCli({"schedule", dir.filePath("street"), dir.filePath("street/shop.rvxacc"), tenancy, "--json"});
        QCOMPARE(run.ExitCode, 0);
        QVERIFY2(run.Err.isEmpty(), qPrintable(run.Err));
        const QJsonObject schedule = QJsonDocument::fromJson(run.Out).object();
        QCOMPARE(schedule.value("Unit").toString(), QStringLiteral("sqft"));
        const QJsonArray rows = schedule.value("Rows").toArray();
        QStringList analyses;
        for (const QJsonValue& row : rows)
            analyses << row.toObject().value("Analysis").toString();
        QCOMPARE(analyses.size(), 5);
        QCOMPARE(analyses.at(0), QStringLiteral("notes.rvxacc"));
        // The unreadable note keeps a row that carries its error, and it is left out of the
        // summary.
        QVERIFY(rows.at(0).toObject().value("Error").toString().contains(QStringLiteral("is not an analysis file")));
        QCOMPARE(analyses.at(1), QStringLiteral("Unit 3 - homeware store"));
        QCOMPARE(analyses.at(2), QStringLiteral("Unit 14 - fashion retailer letting"));
        QVERIFY(analyses.at(3).startsWith(QStringLiteral("Lease Renewal ")));
        const double shop = rows.at(2).toObject().value("ZoneARate").toDouble();
        const double store = rows.at(1).toObject().value("ZoneARate").toDouble();
        // The schedule's rate for the shop must equal calc's rate for the same example.
        QCOMPARE(shop, QJsonDocument::fromJson(RunCli({"calc", Example("high-street-shop.rvxacc"), "--json"}).Out)
                           .object()
                           .value("ZoneARate")
                           .toDouble());
        // Counted: the shop and the renewal at £40; the second opinion has no rate, and the store's overall rate
        // (an overall analysis, gross internal) is listed but not on the basis of the Zone A rates.
        const QJsonObject summary = schedule.value("Summary").toObject();
        QCOMPARE(summary.value("Count").toInt(), 2);
        QCOMPARE(rows.at(1).toObject().value("Included").toBool(), false);
        QVERIFY(rows.at(1).toObject().value("Basis").toString().startsWith(QStringLiteral("model Overall")));
        QVERIFY(store > 0);
        // With only two counted rates, the median, mean tone and range follow directly from the
        // £40 renewal and the shop's rate.
        QCOMPARE(summary.value("Median").toDouble(), (40.0 + shop) / 2);
        QCOMPARE(summary.value("Min").toDouble(), 40.0);
        QCOMPARE(summary.value("Max").toDouble(), shop);
        QCOMPARE(summary.value("Tone").toDouble(), (40.0 + shop) / 2);
        QCOMPARE(rows.at(4).toObject().value("Basis").toString(), QStringLiteral("no Zone A rate"));

        run = RunCli({"schedule", dir.filePath("street"), "--metric", "--tone", "600", "--json"});
        const QJsonObject metric = QJsonDocument::fromJson(run.Out).object();
        QCOMPARE(metric.value("Unit").toString(), QStringLiteral("sqm"));
        // In the metric schedule, each rate is the per-square-foot rate divided by 0.09290304, and
        // a --tone that is given replaces the median.
        QCOMPARE(metric.value("Rows").toArray().at(2).toObject().value("ZoneARate").toDouble(), shop / 0.09290304);
        QCOMPARE(metric.value("Summary").toObject().value("Tone").toDouble(), 600.0);

        run = RunCli({"schedule", dir.filePath("street"), "--csv"});
        QCOMPARE(run.ExitCode, 0);
        const QList<QByteArray> lines = run.Out.trimmed().split('\n');
        // Three rows here, because the transaction file is not named. The summary starts at index
        // 5 and ends with the tone at index 11.
        QCOMPARE(lines.size(), 4 + 1 + 7); // heading, three rows, a blank line, the summary
        QVERIFY(lines.at(0).startsWith("File,Analysis,Address,Town,"));
        QCOMPARE(lines.at(5).trimmed(), QByteArray("Count,2")); // one of each model: neither stands for most
        // \xC2\xA3 is the UTF-8 encoding of £.
        QVERIFY(lines.at(11).startsWith("Tone (the median) (\xC2\xA3 per sq ft),"));
        run = RunCli({"schedule", dir.filePath("street")});
        // Without --json or --csv, the summary prints as one text line.
        QVERIFY2(run.Out.contains("Count 2  Mean "), run.Out.constData());
    }

    void badScheduleInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("tone not a number")
            << QStringList{"schedule", RVX_EXAMPLES_DIR, "--tone", "high"} << 2
            << "shopwise-cli: The tone \"high\" is neither \"median\" nor a rate of 0 or more.";
        QTest::newRow("nothing named") << QStringList{"schedule", "--json"} << 2
                                       << "shopwise-cli: schedule needs at least one file or folder";
        QTest::newRow("both forms") << QStringList{"schedule", RVX_EXAMPLES_DIR, "--json", "--csv"} << 2
                                    << "shopwise-cli: schedule takes --json or --csv, not both";
        // A missing path exits with 1, not 2, and is followed by a second line saying there is
        // nothing to schedule.
        QTest::newRow("a missing path") << QStringList{"schedule", "/no/such/folder"} << 1
                                        << "shopwise-cli: /no/such/folder does not exist.\n"
                                           "shopwise-cli: there is nothing to schedule";
    }

    void badScheduleInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const TRun run = RunCli(arguments);
        // The exit code varies by row, but standard output is always empty.
        QCOMPARE(run.ExitCode, exitCode);
        QCOMPARE(run.Err.trimmed(), message);
        QVERIFY(run.Out.isEmpty());
    }

    // An empty folder beside a readable one is said; the rest is scheduled.
    void scheduleWithAnEmptyFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("empty")));
        const TRun run = RunCli({"schedule", dir.filePath("empty"), Example("high-street-shop.rvxacc"), "--json"});
        QCOMPARE(run.ExitCode, 0);
        // The empty folder only produces a message, exit 0, and the named shop still makes one
        // row.
        QCOMPARE(run.Err.trimmed(),
                 QStringLiteral("shopwise-cli: The folder %1 holds no analysis or transaction files.")
                     .arg(dir.filePath("empty")));
        QCOMPARE(QJsonDocument::fromJson(run.Out).object().value("Rows").toArray().size(), 1);
    }

    // A shop too large for zoning gets the notice in both forms of the calculation report.
    void largeShopNotice()
    {
        QTemporaryDir dir;
        QFile example(Example("high-street-shop.rvxacc"));
        QVERIFY(example.open(QIODevice::ReadOnly));
        QByteArray text = example.readAll();
        const qsizetype zoneA = text.indexOf("Area=400");
        QVERIFY(zoneA > 0);
        // The eight bytes "Area=400" of the first match become "Area=20000", which raises the
        // ground floor by 19,600. The other zones' 1,050 then brings it to the 21,050 quoted
        // below.
        text.replace(zoneA, 8, "Area=20000");
        const QString large = dir.filePath(QStringLiteral("large.rvxacc"));
        WriteFile(large, text);
        const QString expected =
            QStringLiteral("The ground floor is 21,050 sq ft, above 19,913 sq ft: the overall model "
                           "may suit this shop better than zoning.");
        TRun run = RunCli({"calc", large, "--json"});
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(run.Out).object().value("LargeShopNotice").toString(), expected);
        run = RunCli({"calc", large});
        // The terminal form prefixes the same notice with "Note: ".
        QVERIFY2(QString::fromUtf8(run.Out).contains(QStringLiteral("Note: ") + expected), qPrintable(run.Out));
    }

    // The report prints the net effective rents beneath the incentives when a discount rate is given.
    void pdfWithTheDiscountedNetEffectiveRent()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("ner.pdf"));
        const TRun run = RunCli({"pdf", Example("high-street-shop.rvxacc"), out, "--discount-rate", "7"});
        QCOMPARE(run.ExitCode, 0);
        const QString text =
            ReadPdfWith(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), out, QStringLiteral("-")});
        // With -layout, columns are separated by runs of spaces, so " +" lets each label be any
        // distance from its figure.
        QVERIFY2(
            QRegularExpression(QStringLiteral("Net Effective Rent, straight-line +£47,250")).match(text).hasMatch(),
            qPrintable(text));
        QVERIFY(QRegularExpression(QStringLiteral("NER discounted at +7 % p.a. +£46,416")).match(text).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("Zone A Rate it implies +£54.11")).match(text).hasMatch());
        // The same output is rewritten without --discount-rate, and "NER" must then be absent.
        QVERIFY(RunCli({"pdf", Example("high-street-shop.rvxacc"), out}).ExitCode == 0);
        QVERIFY(!ReadPdfWith(QStringLiteral("pdftotext"), {out, QStringLiteral("-")}).contains(QStringLiteral("NER")));
    }
};

QTEST_GUILESS_MAIN(TestShopwiseCli)
#include "tst_shopwisecli.moc"
