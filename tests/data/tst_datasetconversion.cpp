// Conversion between analyses and the tables: the print preparation, the key report row, the
// transaction tables, and reading an analysis back from the tables.

#include "DataBuilders.h"

#include "analysis/RVXAnalysisRegistry.h"
#include "data/dmCDSUtils.h"
#include "data/dmSWC.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectLoader.h"
#include "support/RVXSampleLettings.h"

#include <QDir>
#include <QTest>

#include <memory>

namespace {

// A module in the mode the program prints in.
struct TStandAlone
{
    // The module every print test writes into; being a member, it is built before the constructor
    // body runs, so the mode is set before any table can be filled.
    TdmdSWC Module;
    // A module left in its default mode refuses to print and throws TRVXError, as
    // databaseModePrintWithoutAConnectionIsRefusedClearly shows, so each print test goes through
    // this wrapper to reach the tables.
    TStandAlone() { Module.SetShopwiseMode(swcmStandAlone); }
};

// Reads the analysis back as the database mode does: the tables do not carry the target rent of
// the incentives nor the rate without them, so both are worked out again from the Rent Say.
std::unique_ptr<TRVXAccommodationList> ReadBack(TdmdSWC& ioModule)
{
    // A fresh list, so every figure the copy holds must have come from the tables and none from
    // the analysis that was printed.
    auto copy = std::make_unique<TRVXAccommodationList>();
    // The conversion reads the current rows of the tables; in transactionManagerToTables, locating
    // a transaction and an analysis row first is what picks the analysis that is read.
    ioModule.ConvertDatasetsToAnalysis(*copy);
    // This runs after the conversion because it works from the Rent Say just read; called before
    // it, there would be no Rent Say to work from.
    copy->CalculateZoneARateFromERVSay();
    // Ownership passes to the caller; the module keeps nothing of the copy.
    return copy;
}

// Every figure the calculation report shows: the totals, and each row's and adjustment's values.
QList<double> EveryFigure(const TRVXAccommodationList& a)
{
    // The totals come first and the per-item figures follow in a fixed order, so the same index
    // names the same figure in any two lists built here from matching analyses.
    QList<double> figures = AllTotals(a);
    // Two figures per zone, weighted area then rent; an area change shows in the first, a rate or
    // adjustment change in the second.
    for (int i = 0; i < a.NumberOfGFAccommodations(); ++i)
        figures << a.GFAccommodation(i)->WeightedArea() << a.GFAccommodation(i)->TotalERV();
    for (int i = 0; i < a.NumberOfAncillaryAccommodations(); ++i)
        figures << a.AncillaryAccommodation(i)->WeightedArea() << a.AncillaryAccommodation(i)->TotalERV();
    // Other-income items have no area, so only their rent is taken.
    for (int i = 0; i < a.NumberOfOtherIncomes(); ++i)
        figures << a.OtherIncome(i)->TotalERV();
    // BasicAcommodation is the accessor's own spelling. Basic areas exist only in the offices and
    // industrial models, so this loop adds nothing for zoned or overall analyses.
    for (int i = 0; i < a.NumberOfBasicAccommodations(); ++i)
        figures << a.BasicAcommodation(i)->WeightedArea() << a.BasicAcommodation(i)->TotalERV();
    // Adjustments add one value each, taken after all the areas, ground-floor ones before the
    // ancillary ones.
    for (int i = 0; i < a.NumberOfGFAdjustments(); ++i)
        figures << a.GFAdjustment(i)->GetValue();
    for (int i = 0; i < a.NumberOfAncillaryAdjustments(); ++i)
        figures << a.AncillaryAdjustment(i)->GetValue();
    // The length is the number of totals, plus two per zone, ancillary area and basic area, plus
    // one per other-income item and per adjustment.
    return figures;
}

// Walks the table from its first record until Eof and collects one column as text, in table order.
// The cursor is left past the last row, so a caller that reads a single row afterwards must move
// to it first, as First and Last do in the tests.
QStringList Column(TRVXDataTable& ioTable, const QString& iColumn)
{
    QStringList values;
    // Because the loop moves the cursor, a row still being inserted is posted by it; in
    // transactionManagerToTables the analysis row count goes from 1 to 2 across a call.
    for (ioTable.First(); !ioTable.Eof(); ioTable.Next())
        values << ioTable.AsText(iColumn);
    return values;
}

} // namespace

// A Qt Test suite: each private slot is a test, and a slot ending in _data fills the rows that
// QFETCH reads in the slot of the same name without the suffix.
class TestDatasetConversion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The display tests compare formatted money and numbers, such as £1,234.57 with a comma
        // and a pound sign, so the default locale is fixed once before any test runs.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // Done once for the whole suite, before LoadExampleAnalysis first reads an example file.
        RegisterAnalysisClasses();
    }

    // --- round trip: analysis -> tables -> analysis keeps every figure ---

    void roundTripKeepsEveryFigure_data()
    {
        // An empty example means the analysis is built in code in the given model; a file row
        // gives -1 as its model, which is then not read.
        QTest::addColumn<QString>("example");
        QTest::addColumn<int>("model");
        // Only the zoned builder takes this flag; the other rows pass false.
        QTest::addColumn<bool>("manualITZA");
        QTest::newRow("high-street-shop") << "high-street-shop.rvxacc" << -1 << false;
        QTest::newRow("overall-store") << "overall-store.rvxacc" << -1 << false;
        QTest::newRow("office-suite") << "office-suite.rvxacc" << -1 << false;
        // One row per model, each built with every kind of item, so each table the print writes
        // gets rows.
        QTest::newRow("zoned, every kind") << "" << int(accZoned) << false;
        QTest::newRow("zoned, manual ITZA") << "" << int(accZoned) << true;
        QTest::newRow("generic, every kind") << "" << int(accGeneric) << false;
        QTest::newRow("A3, every kind") << "" << int(accA3) << false;
        QTest::newRow("offices, every kind") << "" << int(accOffices) << false;
        QTest::newRow("industrial, every kind") << "" << int(accIndustrial) << false;
    }
    // Prints an analysis, reads it back through ReadBack and demands that every figure match
    // exactly, not within a tolerance; a value that changes in its last bit fails.
    void roundTripKeepsEveryFigure()
    {
        QFETCH(QString, example);
        QFETCH(int, model);
        QFETCH(bool, manualITZA);
        std::unique_ptr<TRVXAccommodationList> original;
        // A named example is loaded from its file; otherwise the model picks the builder.
        if (!example.isEmpty()) {
            original = LoadExampleAnalysis(example);
            QVERIFY(original);
        } else {
            original = std::make_unique<TRVXAccommodationList>();
            // The data column holds an int, so the enum is cast back here.
            const auto type = static_cast<TRVXAccommodationType>(model);
            // Zoned analyses have their own builder, generic and A3 share the overall builder, and
            // offices and industrial fall to the basic builder.
            if (type == accZoned)
                BuildEveryKindZoned(*original, manualITZA);
            else if (type == accGeneric || type == accA3)
                BuildEveryKindOverall(*original, type);
            else
                BuildEveryKindBasic(*original, type);
        }
        // A file keeps the rate without incentives to 15 digits; worked out afresh, as the copy's is.
        original->CalculateZoneARateFromERVSay();
        // A stand-alone module, so printing fills the tables without needing a connection.
        TStandAlone print;
        print.Module.PopulateDatasetsWithAnalysisForPrinting(original.get());
        // The copy is built only from what the tables hold.
        std::unique_ptr<TRVXAccommodationList> copy = ReadBack(print.Module);

        // Both lists are built by EveryFigure, so they can be compared index by index.
        const QList<double> before = EveryFigure(*original);
        const QList<double> after = EveryFigure(*copy);
        // Sizes first, so the loop below cannot index past the end of the copy's list.
        QCOMPARE(after.size(), before.size());
        // Written with 17 significant digits, the failure message shows a difference even when it
        // lies only in the last bit of a double.
        for (int i = 0; i < before.size(); ++i)
            QVERIFY2(after.at(i) == before.at(i), qPrintable(QStringLiteral("figure %1: %2 read back as %3")
                                                                 .arg(i)
                                                                 .arg(before.at(i), 0, 'g', 17)
                                                                 .arg(after.at(i), 0, 'g', 17)));

        // The descriptive data travels too, and every item keeps its code.
        QCOMPARE(copy->AccommodationType(), original->AccommodationType());
        // Reference, description, notes, floor type, review clause, analysis date, rent-free
        // months and parking all pass through the tables as well as the figures.
        QCOMPARE(copy->ExternalReference(), original->ExternalReference());
        QCOMPARE(copy->Description(), original->Description());
        QCOMPARE(copy->Notes(), original->Notes());
        QCOMPARE(copy->FloorType(), original->FloorType());
        QCOMPARE(copy->ReviewClause(), original->ReviewClause());
        QCOMPARE(copy->AnalysisDate(), original->AnalysisDate());
        QCOMPARE(copy->RentFreePeriodInMonths(), original->RentFreePeriodInMonths());
        QCOMPARE(copy->ParkingSpaces(), original->ParkingSpaces());
        // The counts are checked first, so that Specification(i) on the copy is valid within the
        // loop.
        QCOMPARE(copy->NumberOfSpecifications(), original->NumberOfSpecifications());
        for (int i = 0; i < original->NumberOfSpecifications(); ++i) {
            // Both the specification's text and its own code must survive.
            QCOMPARE(copy->Specification(i)->Specification(), original->Specification(i)->Specification());
            QCOMPARE(copy->Specification(i)->ExternalReference(), original->Specification(i)->ExternalReference());
        }
        // Adjustments are matched by position, so the tables must keep their order; the target
        // kind, the model, the particular item's id and the code are checked for each.
        for (int i = 0; i < original->NumberOfAncillaryAdjustments(); ++i) {
            // Adjustments are matched by position, so the tables must keep their order; the target
            // kind, the model, the particular item's id and the code are checked for each.
            const TRVXAccAdjustment* was = original->AncillaryAdjustment(i);
            const TRVXAccAdjustment* is = copy->AncillaryAdjustment(i);
            QCOMPARE(is->AppliesTo(), was->AppliesTo());
            QCOMPARE(is->AdjustmentModel(), was->AdjustmentModel());
            QCOMPARE(is->ParticularAccID(), was->ParticularAccID());
            QCOMPARE(is->ExternalReference(), was->ExternalReference());
        }
        // For ground-floor adjustments only the target kind is checked here; their values are
        // already in EveryFigure.
        for (int i = 0; i < original->NumberOfGFAdjustments(); ++i)
            QCOMPARE(copy->GFAdjustment(i)->AppliesTo(), original->GFAdjustment(i)->AppliesTo());
    }

    // Printing the same analysis twice into one module must give the same key codes, so the codes
    // come from the analysis and not from a counter in the module.
    void secondPrintGivesTheSameCodes()
    {
        TRVXAccommodationList analysis;
        BuildEveryKindZoned(analysis, false);
        TStandAlone print;
        print.Module.PopulateDatasetsWithAnalysisForPrinting(&analysis);
        QList<QStringList> first;
        // AllTables returns every table, including ones this print does not fill; only open tables
        // with a key column are compared.
        for (TRVXDataTable* table : print.Module.AllTables()) {
            if (table->Active() && !table->KeyColumn().isEmpty())
                first << Column(*table, table->KeyColumn());
        }
        // The second print goes into the same module, so its rows take the place of the first
        // print's rows.
        print.Module.PopulateDatasetsWithAnalysisForPrinting(&analysis);
        QList<QStringList> second;
        for (TRVXDataTable* table : print.Module.AllTables()) {
            if (table->Active() && !table->KeyColumn().isEmpty())
                second << Column(*table, table->KeyColumn());
        }
        // Compared as ordered lists, so the order of the tables and of the rows within each must
        // match too.
        QCOMPARE(second, first);
        QCOMPARE(first.size(), 8); // the key report and the seven analysis tables
        // The first list is the key report's, and its one code is the analysis's own reference.
        QCOMPARE(first.at(0), QStringList{analysis.ExternalReference()});
        // Zone rows take their codes from the zones' references, row by row; the second row
        // carries the second zone's code.
        QCOMPARE(Column(print.Module.cdZones, "ZoneCode").at(1), analysis.GFAccommodation(1)->ExternalReference());
        // Every code in every table is 15 characters long, the same length as the transaction code
        // in analysisRowCodesAndTexts.
        for (const QStringList& codes : first) {
            for (const QString& code : codes)
                QCOMPARE(code.size(), 15);
        }
        // Only the analysis last printed is shown.
        QCOMPARE(print.Module.cdZones.RecordCount(), analysis.NumberOfGFAccommodations());
        // The analysis table holds a single row, the analysis just printed.
        QCOMPARE(print.Module.cdAccMaster.RecordCount(), 1);
    }

    // Opens the empty tables directly and converts, without going through the print.
    void anObjectWithoutCodeTakesTheRowsCode()
    {
        TStandAlone print;
        print.Module.CreateEmptyAnalysisDatasets();
        TRVXAccommodationList analysis;
        TRVXZonedAccommodation* zone = AddZone(analysis, 100, 1);
        // An object read from an older file may carry an empty reference; the row's new code is kept.
        const QString before = zone->ExternalReference();
        print.Module.ConvertAnalysisToDatasets(analysis);
        // The zone row's code is the reference the zone had before the conversion.
        QCOMPARE(print.Module.cdZones.AsText("ZoneCode"), before);
        // Each zone row also carries its analysis's code, which links it to the analysis row.
        QCOMPARE(print.Module.cdZones.AsText("AccommodationCode"), analysis.ExternalReference());
    }

    // Printing with no analysis must not clear what an earlier print wrote.
    void absentAnalysisLeavesTheTables()
    {
        TRVXAccommodationList analysis;
        BuildEveryKindZoned(analysis, false);
        TStandAlone print;
        print.Module.PopulateDatasetsWithAnalysisForPrinting(&analysis);
        // A null analysis is accepted without an exception.
        print.Module.PopulateDatasetsWithAnalysisForPrinting(nullptr);
        // The four zones of the earlier print are still there, as is the key report row.
        QCOMPARE(print.Module.cdZones.RecordCount(), 4);
        QCOMPARE(print.Module.cdKeyReportData.AsText("ID"), analysis.ExternalReference());
    }

    // A module in its default mode, with no connection set.
    void databaseModePrintWithoutAConnectionIsRefusedClearly()
    {
        TRVXAccommodationList analysis;
        TdmdSWC module;
        // The print is refused with TRVXError rather than writing partial tables.
        QVERIFY_THROWS_EXCEPTION(TRVXError, module.PopulateDatasetsWithAnalysisForPrinting(&analysis));
        // The key report table is still closed, so the refusal comes before any table is opened.
        QVERIFY(!module.cdKeyReportData.Active());
    }

    // --- the analysis row ---

    void rentFreeWrittenWholeAndExact_data()
    {
        // Months as set, and the whole number the integer column should hold.
        QTest::addColumn<double>("months");
        QTest::addColumn<int>("whole");
        // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4; 7.25 gives 7, the
        // nearer whole number.
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("3.5") << 3.5 << 4;
        QTest::newRow("7.25") << 7.25 << 7;
        QTest::newRow("0") << 0.0 << 0;
    }
    // The whole months go to an integer column for older readers, while a float column, the key
    // report and the read-back keep the exact value.
    void rentFreeWrittenWholeAndExact()
    {
        QFETCH(double, months);
        QFETCH(int, whole);
        TRVXAccommodationList analysis;
        analysis.SetRentFreePeriodInMonths(months);
        TStandAlone print;
        print.Module.PopulateDatasetsWithAnalysisForPrinting(&analysis);
        TRVXDataTable& master = print.Module.cdAccMaster;
        // The whole number in the integer column, rounded half to even.
        QCOMPARE(master.Value("RentFreeInMonths"), QVariant(whole));
        // The float column keeps the exact value, so 2.5 stays 2.5.
        QCOMPARE(master.AsFloat("RentFreeMonthsFloat"), months);
        QCOMPARE(print.Module.cdKeyReportData.AsFloat("RentFreeInMonths"), months);
        // Reading back prefers the exact column, so the half months are not lost.
        QCOMPARE(ReadBack(print.Module)->RentFreePeriodInMonths(), months);
    }

    // A row written without an exact rent-free figure, with 0 in the float column and 3 in the
    // integer one; reading takes the whole figure when the exact one is zero.
    void storedWholeRentFreeReadWhenNoExactOne()
    {
        TStandAlone print;
        print.Module.CreateEmptyAnalysisDatasets();
        TRVXDataTable& master = print.Module.cdAccMaster;
        // Append starts a new row; the values are only in the table once Post is called, before
        // the conversion reads them.
        master.Append();
        master.SetFloat("RentFreeMonthsFloat", 0);
        master.SetInteger("RentFreeInMonths", 3);
        // A lower-case code is read: "f" gives offices here and the fitted review clause.
        master.SetText("AccType", "f");
        master.SetText("FloorType", "X"); // an unknown code leaves the floor type as it was
        master.SetText("ReviewClause", "f");
        // This column holds the opposite of the manual ITZA flag: false here reads back as manual
        // ITZA.
        master.SetBoolean("LockITZA", false);
        master.Post();
        TRVXAccommodationList analysis;
        // Set beforehand so that it can be seen that the unknown code does not change it.
        analysis.SetFloorType(aftGrossExt);
        print.Module.ConvertDatasetsToAnalysis(analysis);
        QCOMPARE(analysis.RentFreePeriodInMonths(), 3.0);
        QCOMPARE(analysis.AccommodationType(), accOffices);
        QCOMPARE(analysis.FloorType(), aftGrossExt);
        QCOMPARE(analysis.ReviewClause(), arcFitted);
        QVERIFY(analysis.ManualITZA());
    }

    // Checks how the analysis row encodes the enum values, flags and texts.
    void analysisRowCodesAndTexts()
    {
        TRVXAccommodationList analysis;
        analysis.SetAccommodationType(accIndustrial);
        analysis.SetFloorType(aftGrossExt);
        analysis.SetReviewClause(arcUnknown);
        // Sixty characters, of which the description column keeps the first fifty.
        analysis.SetDescription(QString(60, u'd'));
        analysis.SetIsMasterAnalysis(true);
        analysis.SetTransactionCode(QStringLiteral("46000000000ABCD"));
        TStandAlone print;
        print.Module.PopulateDatasetsWithAnalysisForPrinting(&analysis);
        TRVXDataTable& master = print.Module.cdAccMaster;
        QCOMPARE(master.AsText("AccType"), QStringLiteral("I"));
        QCOMPARE(master.AsText("FloorType"), QStringLiteral("E"));
        // An unknown review clause is written as an empty text, not as a code.
        QCOMPARE(master.AsText("ReviewClause"), QString());
        QCOMPARE(master.AsText("Description"), QString(50, u'd'));
        QCOMPARE(master.AsText("MasterAnalysis"), QStringLiteral("T"));
        // Manual ITZA was not set here, and the lock flag reads T.
        QCOMPARE(master.AsText("LockITZA"), QStringLiteral("T"));
        QCOMPARE(master.AsText("IsBudgetRent"), QStringLiteral("F"));
        // The transaction code set on the analysis is written as given.
        QCOMPARE(master.AsText("TransactionCode"), QStringLiteral("46000000000ABCD"));
        QCOMPARE(master.AsText("TenancyCode"), QString());
        // The analysis sets no amortisation period, and the row gets 60.
        QCOMPARE(master.AsInteger("AmortisationPeriodInMonths"), 60);
    }

    // --- child rows ---

    void rateOrWeightingDisplay_data()
    {
        // The model, whether the area has its own rate, the rate or the weighting, and the text
        // expected.
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("ownRate");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("display");
        // Zoned linked areas show A/ and their denominator with at most three decimals and
        // trailing zeros dropped: 3.33333 gives A/3.333, 10 gives A/10, 12.5 gives A/12.5.
        QTest::newRow("A/3.333") << int(accZoned) << false << 3.33333 << "A/3.333";
        QTest::newRow("A/10") << int(accZoned) << false << 10.0 << "A/10";
        QTest::newRow("A/12.5") << int(accZoned) << false << 12.5 << "A/12.5";
        QTest::newRow("A/1000000") << int(accZoned) << false << 1000000.0 << "A/10000";
        // An own rate is shown as money with two decimals: 12.5 gives £12.50, and 1234.567 gives
        // £1,234.57 with the separator the locale in initTestCase sets.
        QTest::newRow("own rate") << int(accZoned) << true << 12.5 << QString::fromUtf8("\u00A312.50");
        QTest::newRow("own rate, overall")
            << int(accGeneric) << true << 1234.567 << QString::fromUtf8("\u00A31,234.57");
        // In the generic and A3 models a linked area shows its percentage: 50 gives 50%, 12.5
        // gives 12.5%.
        QTest::newRow("50%") << int(accGeneric) << false << 50.0 << "50%";
        QTest::newRow("12.5%") << int(accA3) << false << 12.5 << "12.5%";
    }
    // Checks the free display function and the column the print writes, so both give the same
    // text.
    void rateOrWeightingDisplay()
    {
        QFETCH(int, model);
        QFETCH(bool, ownRate);
        QFETCH(double, value);
        QFETCH(QString, display);
        const auto type = static_cast<TRVXAccommodationType>(model);
        TRVXAccommodationList analysis;
        analysis.SetAccommodationType(type);
        // A zoned linked area takes the value as its denominator; in the other models the third
        // argument is 0 and the value goes in as a percentage.
        if (ownRate)
            AddOwnRateArea(analysis, 100, value);
        else if (type == accZoned)
            AddLinkedArea(analysis, 100, value);
        else
            AddLinkedArea(analysis, 100, 0, value);
        // Takes the first ancillary area, the only one added above.
        QCOMPARE(RateOrWeightingDisplay(*analysis.AncillaryAccommodation(0), type), display);
        TStandAlone print;
        print.Module.PopulateDatasetsWithAnalysisForPrinting(&analysis);
        QCOMPARE(print.Module.cdAncillary.AsText("RateOrWeightingDisplay"), display);
    }

    // Checks that a percentage is written both as a fraction and as itself, and that it survives
    // when only the fraction is stored.
    void areaWeightingsWrittenAndReadBack_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<double>("percentage");
        QTest::addColumn<double>("weighting");
        // The weighting is the percentage divided by 100: 29 gives 0.29 and 12.5 gives 0.125.
        QTest::newRow("29 percent") << int(accGeneric) << 29.0 << 0.29;
        QTest::newRow("12.5 percent") << int(accGeneric) << 12.5 << 0.125;
        QTest::newRow("57 percent, A3") << int(accA3) << 57.0 << 0.57;
        QTest::newRow("100 percent") << int(accGeneric) << 100.0 << 1.0;
    }
    // Checks that a percentage is written both as a fraction and as itself, and that it survives
    // when only the fraction is stored.
    void areaWeightingsWrittenAndReadBack()
    {
        QFETCH(int, model);
        QFETCH(double, percentage);
        QFETCH(double, weighting);
        TRVXAccommodationList analysis;
        analysis.SetAccommodationType(static_cast<TRVXAccommodationType>(model));
        AddLinkedArea(analysis, 640, 0, percentage);
        TStandAlone print;
        print.Module.PopulateDatasetsWithAnalysisForPrinting(&analysis);
        QCOMPARE(print.Module.cdAncillary.AsFloat("Weighting"), weighting);
        QCOMPARE(print.Module.cdAncillary.AsFloat("WeightingPercentage"), percentage);
        // The database keeps no calculated column: the percentage comes from the weighting alone.
        print.Module.cdAncillary.Edit();
        print.Module.cdAncillary.Clear("WeightingPercentage");
        print.Module.cdAncillary.Post();
        const std::unique_ptr<TRVXAccommodationList> copy = ReadBack(print.Module);
        const TRVXAncillaryAccommodation* area = copy->AncillaryAccommodation(0);
        // Read back from 0.125 alone, the percentage is 12.5 again, exactly.
        QCOMPARE(area->PercentageWeighting(), percentage);
        // An area read back from a weighting counts as linked to Zone A.
        QVERIFY(area->LinkedToZoneA());
    }

    // Checks what an own-rate area writes, then what basic areas write after the same module is
    // printed again.
    void ownRateAndBasicAreas()
    {
        TRVXAccommodationList zoned;
        zoned.SetAccommodationType(accZoned);
        AddOwnRateArea(zoned, 250, 7.5);
        TStandAlone print;
        print.Module.PopulateDatasetsWithAnalysisForPrinting(&zoned);
        TRVXDataTable& areas = print.Module.cdAncillary;
        // An own-rate area is not weighted, so its weighting is 0.
        QCOMPARE(areas.AsFloat("Weighting"), 0.0);
        QCOMPARE(areas.AsFloat("AncillaryPSF"), 7.5);
        // The value is area times rate: 250 times 7.5 gives 1875.
        QCOMPARE(areas.AsFloat("StandaloneValue"), 1875.0);
        std::unique_ptr<TRVXAccommodationList> copy = ReadBack(print.Module);
        // Reading back restores the own rate and its figure.
        QVERIFY(copy->AncillaryAccommodation(0)->UseOtherRate());
        QCOMPARE(copy->AncillaryAccommodation(0)->OtherRate(), 7.5);

        TRVXAccommodationList offices;
        // The offices builder gives two basic areas, and they are written to the same ancillary
        // table.
        BuildEveryKindBasic(offices, accOffices);
        print.Module.PopulateDatasetsWithAnalysisForPrinting(&offices);
        // Two rows: the zoned area of the first print is gone.
        QCOMPARE(areas.RecordCount(), 2);
        areas.First();
        QCOMPARE(areas.AsFloat("AncillaryPSF"), 18.5);
        // Floor value is area times rate: 4200 times 18.5 gives 77700.
        QCOMPARE(areas.AsFloat("FloorValue"), 4200 * 18.5);
        // Offices and industrial units print each area's own rate.
        QCOMPARE(areas.AsText("RateOrWeightingDisplay"), QStringLiteral("£18.50"));
        // Basic areas leave usage and weighting empty, not zero.
        QVERIFY(areas.IsNull("Usage"));
        QVERIFY(areas.IsNull("Weighting"));
    }

    void adjustmentCodes_data()
    {
        // The target kind, the model, the value, which table the row lands in, and the one-letter
        // code expected.
        QTest::addColumn<int>("appliesTo");
        QTest::addColumn<int>("model");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("code");
        // The sign chooses the code: at ground floor zero gives B where -10 gives A, and a
        // particular zone gives G for -0.1 and H for 0.1.
        QTest::newRow("ground floor, zero") << int(atGroundFloor) << int(amPercentage) << 0.0 << "gf"
                                            << "B";
        QTest::newRow("ground floor, negative") << int(atGroundFloor) << int(amAmount) << -10.0 << "gf"
                                                << "A";
        QTest::newRow("one zone, negative") << int(atParticularZone) << int(amPercentage) << -0.1 << "gf"
                                            << "G";
        QTest::newRow("one zone, positive") << int(atParticularZone) << int(amPercentage) << 0.1 << "gf"
                                            << "H";
        QTest::newRow("worded ground floor") << int(atGFUserSpecifiedText) << int(amAmount) << -5.0 << "gf"
                                             << "P";
        // Overall adjustments split by sign as well: -0.025 gives E and 500 gives F.
        QTest::newRow("overall, negative") << int(atOverall) << int(amPercentage) << -0.025 << "other"
                                           << "E";
        QTest::newRow("overall, positive") << int(atOverall) << int(amAmount) << 500.0 << "other"
                                           << "F";
        QTest::newRow("ancillary") << int(atAncillary) << int(amPercentage) << -0.05 << "other"
                                   << "C";
        QTest::newRow("one area") << int(atParticularAncillary) << int(amPercentage) << 0.05 << "other"
                                  << "J";
        QTest::newRow("other income") << int(atOtherIncome) << int(amPercentage) << -0.2 << "other"
                                      << "K";
        QTest::newRow("one income item") << int(atParticularOther) << int(amAmount) << 0.0 << "other"
                                         << "N";
        QTest::newRow("with ground floor") << int(atOverallAndGFAdj) << int(amPercentage) << 0.03 << "other"
                                           << "O";
        QTest::newRow("worded") << int(atUserSpecifiedText) << int(amAmount) << -1.0 << "other"
                                << "Q";
    }
    // Adds one adjustment of the given kind to a one-zone analysis and checks its table, code,
    // basis, value and target id.
    void adjustmentCodes()
    {
        QFETCH(int, appliesTo);
        QFETCH(int, model);
        QFETCH(double, value);
        QFETCH(QString, table);
        QFETCH(QString, code);
        TRVXAccommodationList analysis;
        analysis.SetAccommodationType(accZoned);
        AddZone(analysis, 400, 1);
        const auto type = static_cast<TRVXAccAdjustmentType>(appliesTo);
        const auto kind = static_cast<TRVXAccAdjustmentModel>(model);
        const QString zone = analysis.GFAccommodation(0)->ExternalReference();
        // Ground-floor kinds go through AddGFAdj; a particular zone also gets the zone's code as
        // its target.
        if (table == u"gf")
            AddGFAdj(analysis, type, kind, value, type == atParticularZone ? zone : QString());
        else
            AddOtherAdj(analysis, type, kind, value);
        TStandAlone print;
        print.Module.PopulateDatasetsWithAnalysisForPrinting(&analysis);
        // The table chosen from the data row; each must hold exactly the one adjustment.
        TRVXDataTable& rows = table == u"gf" ? print.Module.cdGFDisabilities : print.Module.cdOtherDisabilities;
        QCOMPARE(rows.RecordCount(), 1);
        QCOMPARE(rows.AsText("DisabilityType"), code);
        // The code alone tells whether a row belongs to the ground-floor table: it is true for A,
        // B, G, H and P here and false for the rest.
        QCOMPARE(IsGroundFloorEDAdjustmentCode(code), table == u"gf");
        // The basis is 1 for an amount and 0 for a percentage.
        QCOMPARE(rows.AsText("AdjustmentBasis"), kind == amAmount ? QStringLiteral("1") : QStringLiteral("0"));
        // An amount is written as is, a percentage times 100: -0.1 is written as -10.
        QCOMPARE(rows.AsFloat("DisabilityActualValue"), kind == amAmount ? value : value * 100);
        // Only a particular-zone row names its target; every other row here leaves the id empty.
        QCOMPARE(rows.AsText("IndividualAdjustmentID"), type == atParticularZone ? zone : QString());
    }

    // Checks the figures written on adjustment and zone rows, and that the ground-floor total
    // reaches the analysis row.
    void adjustmentRowsCarryTheirFigures()
    {
        TRVXAccommodationList analysis;
        BuildEveryKindZoned(analysis, false);
        analysis.GFAdjustment(0)->SetDescription(QString::fromLatin1("Return frontage to Church Lane, both sides"));
        // The description is 42 characters long, longer than the column keeps.
        QCOMPARE(analysis.GFAdjustment(0)->Description().size(), 42);
        TStandAlone print;
        print.Module.PopulateDatasetsWithAnalysisForPrinting(&analysis);
        TRVXDataTable& gf = print.Module.cdGFDisabilities;
        gf.First();
        // Cut to its first 30 characters, which end after "Lane".
        QCOMPARE(gf.AsText("DisabilityDescription"), QStringLiteral("Return frontage to Church Lane"));
        QCOMPARE(gf.AsFloat("ValueStandalone"), analysis.GFAdjustment(0)->GetValue());
        QCOMPARE(gf.AsFloat("AdjustmentPercentStandalone"), 5.0);
        TRVXDataTable& other = print.Module.cdOtherDisabilities;
        // Last moves to the final other-adjustment row.
        other.Last();
        QCOMPARE(other.AsFloat("ValueStandalone"), 1234.5678);
        // An amount adjustment writes 0 as its percentage.
        QCOMPARE(other.AsFloat("AdjustmentPercentStandalone"), 0.0);
        TRVXDataTable& zones = print.Module.cdZones;
        zones.Last();
        QCOMPARE(zones.AsFloat("DenominatorStandaloneOnly"), 3.33333);
        // The weighting is the reciprocal of the denominator, 1 / 3.33333.
        QCOMPARE(zones.AsFloat("ZoneWeighting"), 1 / 3.33333);
        QCOMPARE(zones.AsFloat("WeightedArea"), analysis.GFAccommodation(3)->WeightedArea());
        QCOMPARE(zones.AsFloat("ZoneValue"), analysis.GFAccommodation(3)->TotalERV());
        // Zone indexes start at 0, so the fourth zone has index 3.
        QCOMPARE(zones.AsInteger("ZoneIndex"), 3);
        QCOMPARE(print.Module.cdAccMaster.AsFloat("cTotalGFArea"), analysis.GetGFArea());
    }

    // Labels set on the adjustments are replaced at print time by those the handlers work out,
    // except where the existing comment below says otherwise.
    void appliesToLabelsSettledByTheHandlers()
    {
        TRVXAccommodationList analysis;
        BuildEveryKindZoned(analysis, false);
        for (int i = 0; i < analysis.NumberOfAncillaryAdjustments(); ++i)
            analysis.AncillaryAdjustment(i)->SetAppliesToDisplayLabel(QStringLiteral("Label %1").arg(i));
        for (int i = 0; i < analysis.NumberOfGFAdjustments(); ++i) {
            // The worded ground-floor adjustment keeps its own text; the others get a stale label
            // the print must not show.
            if (analysis.GFAdjustment(i)->AppliesTo() != atGFUserSpecifiedText)
                analysis.GFAdjustment(i)->SetAppliesToDisplayLabel(QStringLiteral("Stale"));
        }
        TStandAlone print;
        print.Module.PopulateDatasetsWithAnalysisForPrinting(&analysis);
        // Every stale label is replaced: ground-floor-wide, zone and worded labels.
        QCOMPARE(Column(print.Module.cdGFDisabilities, "AppliesToLabelStandalone"),
                 QStringList({"All Ground Floor", "All Ground Floor", "Zone B", "Zone B", "Frontage"}));
        // The other-income rows are written after the other adjustments, so an adjustment of one
        // income item keeps the analysis's own label; one of a single area shows the area's name.
        QCOMPARE(Column(print.Module.cdOtherDisabilities, "AppliesToLabelStandalone"),
                 QStringList({"All Ancillary", "Overall excl. GF Adj", "Overall excl. GF Adj", "Yard store",
                              "All Other Income", "Label 5", "Label 6", "Label 7"}));

        TRVXAccommodationList store;
        BuildEveryKindOverall(store, accGeneric);
        // The same module is printed with an overall analysis, so its rows take the place of the
        // zoned ones.
        print.Module.PopulateDatasetsWithAnalysisForPrinting(&store);
        print.Module.cdOtherDisabilities.First();
        // Here the first other-adjustment row reads All Areas.
        QCOMPARE(print.Module.cdOtherDisabilities.AsText("AppliesToLabelStandalone"), QStringLiteral("All Areas"));
    }

    // Checks the other-income and specification rows, in the order the analysis holds them.
    void otherIncomeAndSpecificationRows()
    {
        TRVXAccommodationList analysis;
        BuildEveryKindZoned(analysis, false);
        // Only the second specification gets a name.
        analysis.Specification(1)->SetAccUnitName(QStringLiteral("Services"));
        TStandAlone print;
        print.Module.PopulateDatasetsWithAnalysisForPrinting(&analysis);
        QCOMPARE(Column(print.Module.cdMiscIncome, "Description"),
                 QStringList({"Advertising hoarding", "Service charge shortfall"}));
        // Rent is written as a whole number, with no decimals, and a negative figure keeps its
        // sign.
        QCOMPARE(Column(print.Module.cdMiscIncome, "Rent"), QStringList({"1200", "-350"}));
        QCOMPARE(Column(print.Module.cdSpecifications, "Specification"),
                 QStringList({"Rear servicing", "Air conditioning"}));
        // The name becomes the Description column; the unnamed specification shows New
        // Specification.
        QCOMPARE(Column(print.Module.cdSpecifications, "Description"), QStringList({"New Specification", "Services"}));
        // SortIndex is each specification's position, starting at 0.
        QCOMPARE(Column(print.Module.cdSpecifications, "SortIndex"), QStringList({"0", "1"}));
    }

    // --- the key report row ---

    void keyReportTotalsAreTheModelsTotals_data()
    {
        QTest::addColumn<QString>("example");
        QTest::newRow("high-street-shop") << "high-street-shop.rvxacc";
        QTest::newRow("overall-store") << "overall-store.rvxacc";
        QTest::newRow("office-suite") << "office-suite.rvxacc";
    }
    // The key report row must hold the same totals the analysis itself gives, for each example
    // file.
    void keyReportTotalsAreTheModelsTotals()
    {
        QFETCH(QString, example);
        std::unique_ptr<TRVXAccommodationList> analysis = LoadExampleAnalysis(example);
        QVERIFY(analysis);
        TStandAlone print;
        print.Module.PopulateDatasetsWithAnalysisForPrinting(analysis.get());
        TRVXDataTable& key = print.Module.cdKeyReportData;
        // One row, already posted, since the table is in browse state.
        QCOMPARE(key.RecordCount(), 1);
        QCOMPARE(key.State(), tsBrowse);
        QCOMPARE(key.AsText("ID"), analysis->ExternalReference());
        QCOMPARE(key.AsFloat("ZoneARate"), analysis->ZoneARate());
        QCOMPARE(key.AsFloat("ZoneARateNoIncentives"), analysis->ZoneARateNoIncentives());
        QCOMPARE(key.AsFloat("RentSay"), analysis->ERVSay());
        // Total rent is net of deductions; the rent before incentives is with adjustments only.
        QCOMPARE(key.AsFloat("TotalRent"), analysis->GetTotalERVDeductionsAndAdjustments());
        QCOMPARE(key.AsFloat("TotalRentBeforeIncentives"), analysis->GetTotalERVAndAdjustments());
        QCOMPARE(key.AsFloat("TotalITZAFigure"), analysis->GetGFWeightedArea());
        QCOMPARE(key.AsFloat("TotalGroundFloorValue"), analysis->GetGFERV());
        // The straight-line figure is the target rent less the deductions worked out on that same
        // target rent.
        QCOMPARE(key.AsFloat("StraightLineNER"),
                 analysis->TargetRentForDeductions().ToDouble() -
                     analysis->GetTotalOfDeductions(analysis->TargetRentForDeductions().ToDouble()));
        // The example files are in square feet; metric analyses print m², as in
        // adjustmentsAsFractionOrAmount.
        QCOMPARE(key.AsText("AreaUnit"), QStringLiteral("sq ft"));
        // The deductions here are worked out on the Rent Say, not on the target rent.
        QCOMPARE(key.AsFloat("TotalOfIncentives"), analysis->GetTotalOfDeductions(analysis->ERVSay()));
        QCOMPARE(key.AsText("Town"), analysis->Town());
        QCOMPARE(key.AsText("TransactionTypeDisplay"), analysis->Transaction());
        QCOMPARE(key.AsDateTime("TransactionDate"), analysis->TransactionDate());
        QCOMPARE(key.AsDateTime("AnalysisDate"), analysis->AnalysisDate());
        QCOMPARE(key.AsText("DisclaimerText"), QString()); // stand-alone: nobody is represented
        // Stand-alone printing fills no lease or event dates, so they stay null.
        QVERIFY(key.IsNull("LeaseStart"));
        QVERIFY(key.IsNull("NextBreakAfterEvent"));
    }

    // The ITZA and ground-floor rent the report prints are those the total rent is made of: a zone left out
    // of the totals adds nothing (its own line shows no ITZA or rent), ITZA is rounded once at the end, and a
    // manual ITZA figure stands for the zones.
    void groundFloorLineMatchesTheRent_data()
    {
        // Zone A takes this area at A/1, Zone B the next column's area at A/2, and Zone C is
        // always 100 at A/4.
        QTest::addColumn<double>("zoneA"); // at A/1; Zone B at A/2, Zone C 100 at A/4
        QTest::addColumn<double>("zoneB");
        QTest::addColumn<bool>("excludeZoneB");
        QTest::addColumn<bool>("roundITZA");
        QTest::addColumn<bool>("manualITZA");
        QTest::addColumn<double>("itza");
        QTest::addColumn<double>("zoneBITZA");
        // All zones: 400 / 1 + 300 / 2 + 100 / 4 = 400 + 150 + 25 = 575, and Zone B's line shows
        // 150.
        QTest::newRow("all zones") << 400.0 << 300.0 << false << false << false << 575.0 << 150.0;
        // Leaving out Zone B gives 400 + 25 = 425, and Zone B's own line shows 0.
        QTest::newRow("zone B left out") << 400.0 << 300.0 << true << false << false << 425.0 << 0.0;
        // Rounded at each step the ITZA would be 225 (100.5 to 100, 200.5 to 200); the rent rounds once.
        QTest::newRow("rounded once, half to even") << 100.5 << 201.0 << false << true << false << 226.0 << 100.5;
        // With manual ITZA the figure 500 replaces the sum, and the zone's line shows no ITZA.
        QTest::newRow("manual ITZA") << 400.0 << 300.0 << false << false << true << 500.0 << 0.0;
    }
    // Builds three zones from the data, prints them and compares the key report and Zone B's row.
    void groundFloorLineMatchesTheRent()
    {
        QFETCH(double, zoneA);
        QFETCH(double, zoneB);
        QFETCH(bool, excludeZoneB);
        QFETCH(bool, roundITZA);
        QFETCH(bool, manualITZA);
        QFETCH(double, itza);
        QFETCH(double, zoneBITZA);
        TRVXAccommodationList analysis;
        analysis.SetAccommodationType(accZoned);
        // Each pair is an area and its denominator.
        for (const auto& [area, denominator] : {std::pair{zoneA, 1.0}, std::pair{zoneB, 2.0}, std::pair{100.0, 4.0}}) {
            TRVXZonedAccommodation* zone = analysis.AddGFAccommodation();
            zone->SetArea(area);
            zone->SetDenominator(denominator);
        }
        // Only Zone B is ever left out.
        analysis.GFAccommodation(1)->SetExcludeAreaFromTotal(excludeZoneB);
        analysis.SetRoundITZAValue(roundITZA);
        analysis.SetManualITZA(manualITZA);
        // The manual figure is always set; only the flag decides whether it counts.
        analysis.SetManualITZAFigure(500);
        // A Zone A rate of 40, so ground-floor rent is ITZA times 40: 575 gives 23000.
        analysis.SetZoneARate(40);
        TStandAlone print;
        print.Module.PopulateDatasetsWithAnalysisForPrinting(&analysis);
        const TRVXDataTable& key = print.Module.cdKeyReportData;
        QCOMPARE(key.AsFloat("TotalITZAFigure"), itza);
        QCOMPARE(key.AsFloat("TotalGroundFloorValue"), itza * 40);
        // The printed figure equals the analysis's own ground-floor rent, so the report and the
        // total cannot differ.
        QCOMPARE(key.AsFloat("TotalGroundFloorValue"), analysis.GetGFERV());
        TRVXDataTable& zones = print.Module.cdZones;
        zones.First();
        // First then Next lands on the second row, Zone B.
        zones.Next();
        QCOMPARE(zones.AsFloat("WeightedArea"), zoneBITZA);
        // The zone's size is written even when the zone is left out.
        QCOMPARE(zones.AsFloat("ZoneSize"), zoneB);
    }

    // The workbook shows a percentage adjustment as a fraction in a percent cell and an amount adjustment as
    // an amount in a money cell; each leaves the other cell empty.
    void adjustmentsAsFractionOrAmount()
    {
        TRVXAccommodationList analysis;
        analysis.SetAccommodationType(accZoned);
        // A single zone, so that the two adjustments are the only rows in their tables.
        analysis.AddGFAccommodation()->SetArea(400);
        analysis.SetZoneARate(40);
        // A ground-floor adjustment of -10 percent, kept as the fraction -0.1.
        analysis.AddGFAdjustment()->SetPercentageAdjustment(-0.1);
        TRVXAccAdjustment* amount = analysis.AddAncillaryAdjustment();
        amount->SetAdjustmentModel(amAmount);
        amount->SetAmountAdjustment(-2500);
        // Metric dimensions only change the unit the key report names.
        analysis.SetDimensionsAreMetric(true);
        TStandAlone print;
        print.Module.PopulateDatasetsWithAnalysisForPrinting(&analysis);
        TRVXDataTable& groundFloor = print.Module.cdGFDisabilities;
        groundFloor.First();
        // A percentage is written as a fraction, not times 100 as in DisabilityActualValue.
        QCOMPARE(groundFloor.AsFloat("AdjustmentFraction"), -0.1);
        QVERIFY(groundFloor.IsNull("AdjustmentAmount"));
        TRVXDataTable& other = print.Module.cdOtherDisabilities;
        other.First();
        QCOMPARE(other.AsFloat("AdjustmentAmount"), -2500.0);
        QVERIFY(other.IsNull("AdjustmentFraction"));
        QCOMPARE(print.Module.cdKeyReportData.AsText("AreaUnit"), QStringLiteral("m²"));
    }

    // Checks the incentive values on the key report row against the analysis's own calculation.
    void keyReportIncentives()
    {
        TRVXAccommodationList analysis;
        BuildEveryKindZoned(analysis, false);
        TStandAlone print;
        print.Module.PopulateDatasetsWithAnalysisForPrinting(&analysis);
        TRVXDataTable& key = print.Module.cdKeyReportData;
        // Rent-free and fit-out values are both worked out on the Rent Say.
        const double rent = analysis.ERVSay();
        // The zoned builder gives an amortisation period of 120 months.
        QCOMPARE(key.AsFloat("AmortisationPeriodInMonths"), 120.0);
        QCOMPARE(key.AsFloat("RentFreeInMonthsValue"), analysis.GetValueOfRentFreeDeductionFromRent(rent));
        QCOMPARE(key.AsFloat("FitOutInMonthsValue"), analysis.GetValueOfFitOutRentFreeDeductionFromRent(rent));
        QCOMPARE(key.AsFloat("CapitalContribution"), 15000.0);
        // Each value is a tenth of its sum here: 15000 gives 1500 and 2500.25 gives 250.025.
        QCOMPARE(key.AsFloat("CapitalContributionValue"), 1500.0);
        QCOMPARE(key.AsFloat("FitOutAllowance"), 2500.25);
        QCOMPARE(key.AsFloat("FitOutAllowanceValue"), 250.025);
        // The total of incentives is the sum of the four values.
        QCOMPARE(key.AsFloat("TotalOfIncentives"),
                 key.AsFloat("FitOutAllowanceValue") + key.AsFloat("RentFreeInMonthsValue") +
                     key.AsFloat("CapitalContributionValue") + key.AsFloat("FitOutInMonthsValue"));
        QCOMPARE(key.AsText("Comments"), analysis.Notes());
    }

    void keyReportFitOutMonths_data()
    {
        // Months as set, whether the period was set explicitly, the whole number written and the
        // exact figure written.
        QTest::addColumn<double>("months");
        QTest::addColumn<bool>("explicitPeriod");
        QTest::addColumn<int>("whole");
        QTest::addColumn<double>("actual");
        // Whole months round half to even: 4.5 gives 4, 5.5 gives 6.
        QTest::newRow("4.5 explicit") << 4.5 << true << 4 << 4.5;
        QTest::newRow("5.5 explicit") << 5.5 << true << 6 << 5.5;
        // A period that was not set explicitly still writes its whole months, but its exact figure
        // is 0.
        QTest::newRow("4.5 implicit") << 4.5 << false << 4 << 0.0;
        QTest::newRow("3 implicit") << 3.0 << false << 3 << 0.0;
    }
    // Prints an analysis with only a fit-out period set and checks both key report columns.
    void keyReportFitOutMonths()
    {
        QFETCH(double, months);
        QFETCH(bool, explicitPeriod);
        QFETCH(int, whole);
        QFETCH(double, actual);
        TRVXAccommodationList analysis;
        analysis.SetFitOutPeriodInMonths(months);
        analysis.SetFitOutPeriodExplicit(explicitPeriod);
        TStandAlone print;
        print.Module.PopulateDatasetsWithAnalysisForPrinting(&analysis);
        QCOMPARE(print.Module.cdKeyReportData.Value("FitOutInMonths"), QVariant(whole));
        QCOMPARE(print.Module.cdKeyReportData.AsFloat("FitOutMonthsActual"), actual);
    }

    void keyReportFloorTypeAndReviewClause_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("floorType");
        QTest::addColumn<int>("reviewClause");
        QTest::addColumn<QString>("floor");
        QTest::addColumn<QString>("shortForm");
        QTest::addColumn<QString>("review");
        // A zoned analysis writes neither a floor type nor a review clause, whatever is set.
        QTest::newRow("zoned shows neither") << int(accZoned) << int(aftGrossInt) << int(arcFitted) << ""
                                             << ""
                                             << "";
        // Other models write the floor type in full with Areas, a short form without it, and the
        // review clause's name.
        QTest::newRow("offices") << int(accOffices) << int(aftGrossInt) << int(arcFitted) << "Gross Internal Areas"
                                 << "Gross Internal"
                                 << "Fitted";
        QTest::newRow("generic") << int(accGeneric) << int(aftNetInt) << int(arcShell) << "Net Internal Areas"
                                 << "Net Internal"
                                 << "Shell";
        QTest::newRow("industrial") << int(accIndustrial) << int(aftGrossExt) << int(arcUnknown)
                                    << "Gross External Areas"
                                    << "Gross External"
                                    << "Unknown";
    }
    // Sets the model, floor type and review clause from the data row and checks the three key
    // report texts.
    void keyReportFloorTypeAndReviewClause()
    {
        QFETCH(int, model);
        QFETCH(int, floorType);
        QFETCH(int, reviewClause);
        QFETCH(QString, floor);
        QFETCH(QString, shortForm);
        QFETCH(QString, review);
        TRVXAccommodationList analysis;
        analysis.SetAccommodationType(static_cast<TRVXAccommodationType>(model));
        analysis.SetFloorType(static_cast<TRVXAccFloorType>(floorType));
        analysis.SetReviewClause(static_cast<TRVXAccReviewClause>(reviewClause));
        TStandAlone print;
        print.Module.PopulateDatasetsWithAnalysisForPrinting(&analysis);
        TRVXDataTable& key = print.Module.cdKeyReportData;
        QCOMPARE(key.AsText("FloorType"), floor);
        QCOMPARE(key.AsText("FloorTypeShortForm"), shortForm);
        QCOMPARE(key.AsText("ReviewClause"), review);
    }

    void keyReportDatesAndManualITZA()
    {
        TRVXAccommodationList analysis;
        BuildEveryKindZoned(analysis, true);
        // A date of 0 means no date, and the key report leaves it null.
        analysis.SetAnalysisDate(0);
        analysis.SetTransactionDate(0);
        analysis.SetTransaction(QStringLiteral("Lease Start"));
        TStandAlone print;
        print.Module.PopulateDatasetsWithAnalysisForPrinting(&analysis);
        TRVXDataTable& key = print.Module.cdKeyReportData;
        QVERIFY(key.IsNull("AnalysisDate"));
        QVERIFY(key.IsNull("TransactionDate"));
        // Built with manual ITZA, so the total is the builder's manual figure 650.5 and not the
        // sum of the zones.
        QCOMPARE(key.AsFloat("TotalITZAFigure"), 650.5);
        QCOMPARE(key.AsFloat("TotalGroundFloorValue"), analysis.ZoneARate() * 650.5);
        QCOMPARE(key.AsText("TransactionType"), QStringLiteral("Lease Start"));
        // The transaction type is written as set, while its display form reads Letting.
        QCOMPARE(key.AsText("TransactionTypeDisplay"), QStringLiteral("Letting"));
    }

    // Checks the key report columns that come from the estate, event and transaction tables, and
    // the disclaimer chosen from the agent codes.
    void keyReportDatabaseColumnsFromTheTables()
    {
        // The database mode fills the estate, event and transaction tables; here they are filled by hand.
        TdmdSWC module;
        // The company name and code set here are what the agent codes below are matched against.
        module.SetCompanyName(QStringLiteral("Carter Jonas"));
        module.SetThisCompanyCode(QStringLiteral("AG01"));
        // Opens every table empty, as the tables are filled here rather than by a connection.
        for (TRVXDataTable* table : module.AllTables())
            TdmdCDSUtils::cp_CloseAndCreateDataset(*table);
        TRVXDataTable& estate = module.cdEstateData;
        estate.Append();
        // Values are day numbers, compared only with one another here.
        estate.SetDateTime("LeaseStart", 45000);
        estate.SetDateTime("LeaseEnd", 48650);
        estate.SetText("BreakOwner", "tenant");
        // The review period is read back as ReviewPatternYearly.
        estate.SetFloat("RR_period", 5);
        estate.SetFloat("LeaseLength", 10);
        estate.SetText("FRI", "Full repairing");
        estate.SetText("ReviewNotes", "Upward only");
        estate.SetText("Planning_1", "Class E");
        estate.SetText("Primaryuse", "Retail");
        estate.SetFloat("RPICap", 4);
        estate.Post();
        TRVXDataTable& events = module.cdEventsForTenancy;
        // Only the 45500 event falls before the analysis's date of 46000 set below; the last
        // event's type is "review" in lower case.
        const QList<std::pair<double, QString>> rows{{45500, "Rent Review"},
                                                     {46200, "Tenant Break"},
                                                     {46900, "Rent Review"},
                                                     {47000, "Break"},
                                                     {47100, "review"}};
        for (const auto& [date, type] : rows) {
            events.Append();
            events.SetDateTime("EventDate", date);
            events.SetText("EventType", type);
            events.Post();
        }
        TRVXDataTable& transaction = module.cdAccTransactions;
        transaction.Append();
        // The row has its own date, but the analysis's date is the one the report uses.
        transaction.SetDateTime("EventDate", 45990);
        transaction.SetText("LandlordAgentCode", "AG01");
        transaction.SetText("LandlordAgentName", "Carter Jonas");
        transaction.SetFloat("NewRent", 52000);
        transaction.Post();

        TRVXAccommodationList analysis;
        analysis.SetTransactionDate(46000);
        // Fills only the key report row, from the analysis and the open tables.
        module.PopulateKeyReportData(analysis);
        TRVXDataTable& key = module.cdKeyReportData;
        QCOMPARE(key.AsDateTime("LeaseStart"), 45000.0);
        QCOMPARE(key.AsDateTime("NextReviewAfterEvent"), 46900.0); // "review" differs in case
        // The first break after 46000 is the Tenant Break at 46200.
        QCOMPARE(key.AsDateTime("NextBreakAfterEvent"), 46200.0);
        // The break date is written with (T), since the break owner is the tenant.
        QCOMPARE(key.AsText("BreakWithOwnerName"), QStringLiteral("27-Jun-2026 (T)"));
        QCOMPARE(key.AsDateTime("TransactionDate"), 46000.0); // the analysis's date wins
        QCOMPARE(key.AsText("NameOfCompany"), QStringLiteral("Carter Jonas"));
        QCOMPARE(key.AsText("RepairTerms"), QStringLiteral("Full repairing"));
        QCOMPARE(key.AsText("ReviewTerms"), QStringLiteral("Upward only"));
        QCOMPARE(key.AsText("UserPlanning"), QStringLiteral("Class E"));
        QCOMPARE(key.AsText("PrimaryUse"), QStringLiteral("Retail"));
        QCOMPARE(key.AsFloat("ReviewPatternYearly"), 5.0);
        QCOMPARE(key.AsFloat("RPICap"), 4.0);
        // The landlord agent's name comes from the transaction row.
        QCOMPARE(key.AsText("LandlordAgent"), QStringLiteral("Carter Jonas"));
        QCOMPARE(key.AsFloat("NewRent"), 52000.0);
        // Only the landlord agent code matches this company's code, so the landlord disclaimer is
        // used.
        QCOMPARE(key.AsText("DisclaimerText"),
                 QStringLiteral("I confirm that I represented the Landlord in respect of the above mentioned "
                                "transaction and I verify that, to the best of my knowledge, the above particulars "
                                "are true and accurate."));

        // Tenant wins when both agents are this company; nobody when neither is.
        transaction.Edit();
        transaction.SetText("TenantAgentCode", "AG01");
        transaction.Post();
        // Both agent codes now match this company.
        module.PopulateKeyReportData(analysis);
        QVERIFY(key.AsText("DisclaimerText").startsWith(u"I confirm that I represented the Tenant in respect"));
        transaction.Edit();
        transaction.SetText("TenantAgentCode", "X");
        transaction.SetText("LandlordAgentCode", "Y");
        // Neither code matches, and the transaction is a budget rent.
        transaction.SetBoolean("IsBudgetRent", true);
        transaction.Post();
        analysis.SetAnalysisDate(45123.5);
        // No break event lies after 47050, so the break date and the owner text come out empty.
        analysis.SetTransactionDate(47050);
        module.PopulateKeyReportData(analysis);
        QCOMPARE(key.AsText("DisclaimerText"), QStringLiteral("We did not represent either party in this transaction"));
        QCOMPARE(key.AsDateTime("TransactionDate"), 45123.5); // a budget rent is dated by its analysis
        QVERIFY(key.AsDateTime("NextBreakAfterEvent") == 0);
        QCOMPARE(key.AsText("BreakWithOwnerName"), QString());

        // With the events table closed, the review date is 0 and no exception is raised.
        module.cdEventsForTenancy.Close(); // no events: no dates
        analysis.SetTransactionDate(0);
        module.PopulateKeyReportData(analysis);
        QCOMPARE(key.AsDateTime("NextReviewAfterEvent"), 0.0);
    }

    // --- transactions ---

    void transactionManagerToTables()
    {
        // Checks how a transaction manager is laid out over the transaction, analysis and child
        // tables, and that one analysis can be read back.
        TdmdSWC module;
        module.SetShopwiseMode(swcmStandAlone);
        module.cdAccTransactions.CreateDataSet();
        module.CreateEmptyAnalysisDatasets();
        TRVXAccTransactionManager& manager = *module.TransactionManager();
        // A letting with no event type, a landlord, a new rent and a reverse premium, holding one
        // zoned analysis.
        TRVXAccTransaction* letting = manager.AddTransaction(false, 46000);
        letting->SetEventType(QString());
        letting->SetLandlordCode(QStringLiteral("LL01"));
        letting->SetNewRent(52000);
        letting->SetReversePremium(true);
        auto* analysis = new TRVXAccommodationList();
        BuildEveryKindZoned(*analysis, false);
        letting->AddAnalysis(analysis, false);
        TRVXAccTransaction* review = manager.AddTransaction(false, 47000);
        review->SetEventType(QStringLiteral("Rent Review"));
        // The budget-rent transaction's event type is set but not used; its row reads Budget
        // Rents.
        manager.BudgetRent()->SetEventType(QStringLiteral("Anything"));
        auto* budget = new TRVXAccommodationList();
        BuildEveryKindBasic(*budget, accOffices);
        manager.BudgetRent()->AddAnalysis(budget, false);

        // With true as its first argument the key report table is opened but left with no rows;
        // with false, in singleAnalysisBecomesMaster, it stays closed.
        module.ConvertTransactionManagerToDatasets(true, false);
        QVERIFY(module.GetKeyData());
        QVERIFY(module.cdKeyReportData.Active());
        QCOMPARE(module.cdKeyReportData.RecordCount(), 0);
        TRVXDataTable& transactions = module.cdAccTransactions;
        // Transactions in the order they were added, then the budget rents; an empty event type is
        // written as Not Set.
        QCOMPARE(Column(transactions, "EventType"), QStringList({"Not Set", "Rent Review", "Budget Rents"}));
        QCOMPARE(Column(transactions, "IsBudgetRent"), QStringList({"F", "F", "T"}));
        // The transaction row's code is the transaction's own reference.
        QCOMPARE(Column(transactions, "TransactionCode").at(0), letting->ExternalReference());
        transactions.First();
        QCOMPARE(transactions.AsText("LandlordAtThatTimeCode"), QStringLiteral("LL01"));
        QCOMPARE(transactions.AsFloat("NewRent"), 52000.0);
        // The reverse premium flag is written as T.
        QCOMPARE(transactions.AsText("ReversePremium"), QStringLiteral("T"));

        // Each analysis row names its transaction; its child rows name the analysis.
        // The last analysis row is still being added until the next row operation posts it.
        TRVXDataTable& analyses = module.cdAccMaster;
        QCOMPARE(analyses.State(), tsInsert);
        // Only one row is posted while the last one is still being inserted.
        QCOMPARE(analyses.RecordCount(), 1);
        QCOMPARE(Column(analyses, "TransactionCode"),
                 QStringList({letting->ExternalReference(), manager.BudgetRent()->ExternalReference()}));
        // Reading the column moved the cursor, which posted the pending row.
        QCOMPARE(analyses.RecordCount(), 2);
        QCOMPARE(Column(analyses, "IsBudgetRent"), QStringList({"F", "T"}));
        QCOMPARE(Column(analyses, "MasterAnalysis"), QStringList({"F", "F"})); // two analyses: no master
        // Four zone rows, all of them the letting's, since the budget analysis has none.
        QCOMPARE(module.cdZones.RecordCount(), 4);
        // Three ancillary rows from the zoned analysis and two basic rows from the offices one.
        QCOMPARE(module.cdAncillary.RecordCount(), 3 + 2);
        // Exactly the budget analysis's two rows carry its code.
        QCOMPARE(Column(module.cdAncillary, "AccommodationCode").count(budget->ExternalReference()), 2);

        // Reading one analysis back takes only the rows of that analysis.
        QVERIFY(transactions.Locate("TransactionCode", manager.BudgetRent()->ExternalReference()));
        QVERIFY(analyses.Locate("AccommodationCode", budget->ExternalReference()));
        TRVXAccommodationList copy;
        module.ConvertDatasetsToAnalysis(copy);
        // Only the rows of the located analysis are read: basic areas and no zones.
        QCOMPARE(copy.AccommodationType(), accOffices);
        QCOMPARE(copy.NumberOfBasicAccommodations(), 2);
        QCOMPARE(copy.NumberOfGFAccommodations(), 0);
        // The total of the copy matches the total of the budget analysis.
        QCOMPARE(copy.GetTotalERVAndAdjustments(), budget->GetTotalERVAndAdjustments());
        QCOMPARE(copy.Transaction(), QStringLiteral("Budget Rents")); // the current transaction row
    }

    void singleAnalysisBecomesMaster_data()
    {
        QTest::addColumn<bool>("inBudget");
        QTest::newRow("of a transaction") << false;
        QTest::newRow("of the budget rents") << true;
    }
    // A single analysis in the manager becomes the master, whether it belongs to a transaction or
    // to the budget rents, and a transaction with no analyses does not count.
    void singleAnalysisBecomesMaster()
    {
        QFETCH(bool, inBudget);
        TdmdSWC module;
        module.cdAccTransactions.CreateDataSet();
        module.CreateEmptyAnalysisDatasets();
        TRVXAccTransactionManager& manager = *module.TransactionManager();
        TRVXAccTransaction* letting = manager.AddTransaction(false, 46000);
        // A second transaction with no analyses.
        manager.AddTransaction(false, 46100); // a transaction without analyses
        auto* analysis = new TRVXAccommodationList();
        (inBudget ? manager.BudgetRent() : letting)->AddAnalysis(analysis, false);
        // With false the key report table is not opened.
        module.ConvertTransactionManagerToDatasets(false, false);
        // The flag is set on the analysis object itself as well as on its row.
        QVERIFY(analysis->IsMasterAnalysis());
        QCOMPARE(Column(module.cdAccMaster, "MasterAnalysis"), QStringList{"T"});
        QVERIFY(!module.cdKeyReportData.Active());
    }
};

// Runs the suite without a GUI application; the moc include that follows is needed because the
// test class is declared in this source file.
QTEST_GUILESS_MAIN(TestDatasetConversion)
#include "tst_datasetconversion.moc"
