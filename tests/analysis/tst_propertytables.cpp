// The persisted-property tables that fix the layout of object files: names, kinds and order.

#include "analysis/RVXAccommodation.h"

#include <QTest>

namespace {

// Checks the static property tables of the accommodation classes against expected lists, so any
// change to a persisted name, kind or position fails here. Describe turns a table into "Name:kind"
// strings through KindName, and tables compares those strings, in order, with lists built from a
// shared object prefix plus per-class entries. Further tests look up single entries with Find.
// They pin enumeration identifier lists, check that Notes written through the table lands in the
// analysis's own field and not the base object's, and read back values written through Write with
// the class accessors.
QString KindName(TRVXPropertyKind iKind)
{
    switch (iKind) {
    case pkText:
        return "text";
    case pkInteger:
        return "integer";
    case pkBoolean:
        return "Boolean";
    case pkEnumeration:
        return "enumeration";
    case pkDouble:
        return "double";
    case pkDateTime:
        return "date-time";
    case pkCurrency:
        return "currency";
    }
    // Reached only for a kind value outside the listed cases; the placeholder then shows up as a
    // mismatch in the comparison instead of stopping the test.
    return "?";
}

QStringList Describe(const TRVXPropertyTable& iTable)
{
    // Entries keep the table's iteration order, so QCOMPARE on the result checks position as well
    // as name and kind, and a swapped pair of properties fails.
    QStringList entries;
    for (const TRVXPropertyInfo& info : iTable)
        entries << info.Name + ":" + KindName(info.Kind);
    return entries;
}

// Every expected list below starts with these entries, so a table that drops or reorders one of
// them fails in every data row at once.
const QStringList kObjectPrefix{"Name:text",
                                "Tag:integer",
                                "RVXID:text",
                                "ParentID:text",
                                "DestroyChildrenOnFree:Boolean",
                                "Notes:text",
                                "ValuationSettingsIndex:integer",
                                "NoValuationWarnings:Boolean",
                                "ExternalReference:text"};

// These follow the prefix in the row, zone, ancillary, basic, income and specification tables; the
// adjustment and analysis tables go straight from the prefix to their own entries.
const QStringList kRowEntries{"AccUnitName:text",         "Area:double",
                              "ERVPerSqUnit:double",      "Use:text",
                              "SortIndex:integer",        "ExcludeAreaFromTotal:Boolean",
                              "ERVWeighting:double",      "Denominator:double",
                              "ParentZoneARate:currency", "EstdeckID:text",
                              "ManualITZA:Boolean",       "AccommodationIndex:integer"};

// Appended after the row entries for the ancillary and basic tables only.
const QStringList kAncillaryEntries{"UseOtherRate:Boolean", "OtherRate:double", "PercentageWeighting:double",
                                    "AccommodationType:enumeration"};

} // namespace

class TestPropertyTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tables_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("expected");
        // Row and zone expect the same list, as do ancillary and basic, so a property added to
        // only one class of a pair breaks its row.
        QTest::newRow("row") << "TRVXAccommodation" << kObjectPrefix + kRowEntries;
        QTest::newRow("zone") << "TRVXZonedAccommodation" << kObjectPrefix + kRowEntries;
        QTest::newRow("ancillary") << "TRVXAncillaryAccommodation" << kObjectPrefix + kRowEntries + kAncillaryEntries;
        QTest::newRow("basic") << "TRVXBasicAccommodation" << kObjectPrefix + kRowEntries + kAncillaryEntries;
        // Income and specification each add one property after the row entries.
        QTest::newRow("income") << "TRVXOtherAccommodation" << kObjectPrefix + kRowEntries + QStringList{"Rent:double"};
        QTest::newRow("specification") << "TRVXAccSpecification"
                                       << kObjectPrefix + kRowEntries + QStringList{"Specification:text"};
        QTest::newRow("adjustment") << "TRVXAccAdjustment" << kObjectPrefix + QStringList{"PercentageAdjustment:double",
                                                                                          "AmountAdjustment:double",
                                                                                          "AdjustmentModel:enumeration",
                                                                                          "AppliesTo:enumeration",
                                                                                          "Description:text",
                                                                                          "AppliesToDisplayLabel:text",
                                                                                          "ParticularAccID:text",
                                                                                          "AdjustmentIndex:integer"};
        QTest::newRow("analysis") << "TRVXAccommodationList"
                                  << kObjectPrefix + QStringList{"Description:text",
                                                                 "IsMasterAnalysis:Boolean",
                                                                 "AnalysisDate:date-time",
                                                                 "SurveyorName:text",
                                                                 "SurveyorCode:text",
                                                                 "PreviousRent:double",
                                                                 "ShopDepthFeet:double",
                                                                 "ShopDepthInches:double",
                                                                 "ShopIntWidthFeet:double",
                                                                 "ShopIntWidthInches:double",
                                                                 "AreasAgreed:Boolean",
                                                                 "AnalysisAgreed:Boolean",
                                                                 "AreasLocked:Boolean",
                                                                 "ERVSay:double",
                                                                 "AmortisationPeriodInMonths:integer",
                                                                 "RentFreePeriodInMonths:double",
                                                                 "FitOutPeriodInMonths:double",
                                                                 "FitOutPeriodExplicit:Boolean",
                                                                 "CapitalContributionCurrency:double",
                                                                 "FitOutAllowanceCurrency:double",
                                                                 "TargetRentForDeductions:currency",
                                                                 "ZoneARate:double",
                                                                 "ZoneARateNoIncentives:double",
                                                                 "DimensionsAreMetric:Boolean",
                                                                 "AccommodationType:enumeration",
                                                                 "ManualITZA:Boolean",
                                                                 "ManualITZAFigure:double",
                                                                 "RoundITZAValue:Boolean",
                                                                 "Address:text",
                                                                 "Town:text",
                                                                 "TransactionDate:date-time",
                                                                 "Transaction:text",
                                                                 "ParkingSpaces:integer",
                                                                 "ParkingNotes:text",
                                                                 "FloorType:enumeration",
                                                                 "ReviewClause:enumeration",
                                                                 "TemplateCode:text",
                                                                 "TransactionCode:text",
                                                                 "Modified:Boolean"};
    }
    void tables()
    {
        QFETCH(QString, className);
        QFETCH(QStringList, expected);
        // Each className used in tables_data needs a key here, because the looked-up pointer is
        // dereferenced directly in the comparison.
        const QHash<QString, const TRVXPropertyTable*> tables{
            {"TRVXAccommodation", &TRVXAccommodation::StaticPropertyTable()},
            {"TRVXZonedAccommodation", &TRVXZonedAccommodation::StaticPropertyTable()},
            {"TRVXAncillaryAccommodation", &TRVXAncillaryAccommodation::StaticPropertyTable()},
            {"TRVXBasicAccommodation", &TRVXBasicAccommodation::StaticPropertyTable()},
            {"TRVXOtherAccommodation", &TRVXOtherAccommodation::StaticPropertyTable()},
            {"TRVXAccSpecification", &TRVXAccSpecification::StaticPropertyTable()},
            {"TRVXAccAdjustment", &TRVXAccAdjustment::StaticPropertyTable()},
            {"TRVXAccommodationList", &TRVXAccommodationList::StaticPropertyTable()}};
        QCOMPARE(Describe(*tables.value(className)), expected);
    }

    void enumerationsCarryTheirIdentifiers()
    {
        const TRVXPropertyTable& analysis = TRVXAccommodationList::StaticPropertyTable();
        // Identifiers are compared as whole ordered lists, so their order is fixed as well as
        // their spelling.
        QCOMPARE(analysis.Find("AccommodationType")->EnumIdentifiers,
                 (QStringList{"accZoned", "accGeneric", "accA3", "accOffices", "accIndustrial"}));
        QCOMPARE(analysis.Find("FloorType")->EnumIdentifiers, (QStringList{"aftNetInt", "aftGrossInt", "aftGrossExt"}));
        QCOMPARE(analysis.Find("ReviewClause")->EnumIdentifiers, (QStringList{"arcShell", "arcFitted", "arcUnknown"}));
        const TRVXPropertyTable& adjustment = TRVXAccAdjustment::StaticPropertyTable();
        QCOMPARE(adjustment.Find("AdjustmentModel")->EnumIdentifiers, (QStringList{"amPercentage", "amAmount"}));
        // Only the count of twelve and the final identifier are pinned for AppliesTo; the entries
        // in between can change without this test noticing.
        QCOMPARE(adjustment.Find("AppliesTo")->EnumIdentifiers.size(), 12);
        QCOMPARE(adjustment.Find("AppliesTo")->EnumIdentifiers.last(), QStringLiteral("atGFUserSpecifiedText"));
    }

    void analysisNotesAreItsOwnField()
    {
        TRVXAccommodationList list;
        // Writing through the table entry, not a setter, checks that the Notes entry in the
        // analysis table targets the analysis's own value.
        list.PropertyTable().Find("Notes")->Write(list, QStringLiteral("Corner unit"));
        QCOMPARE(list.Notes(), QStringLiteral("Corner unit"));
        // Viewed as a TRVXObject, the same instance still reports an empty Notes, showing the
        // write did not reach the base-class value.
        QCOMPARE(static_cast<TRVXObject&>(list).Notes(), QString());
    }

    void readingAccessorsRunTheirSideEffects()
    {
        // A stored denominator overwrites the stored multiplier; a stored rate overwrites the row rate.
        TRVXZonedAccommodation zone;
        // Writes go through table entries in this order: multiplier, weighting, then denominator
        // and rate; the reads after them show the later stored values taking over.
        const TRVXPropertyTable& table = zone.PropertyTable();
        table.Find("ERVPerSqUnit")->Write(zone, 12.0);
        table.Find("ERVWeighting")->Write(zone, 0.3);
        table.Find("Denominator")->Write(zone, 4.0);
        // The currency entry takes a scaled integer: 201235 reads back as 20.1235, a scale of ten
        // thousand per unit.
        table.Find("ParentZoneARate")->Write(zone, qint64(201235));
        // A weighting of 0.3 was stored, but with denominator 4.0 it reads as 1 / 4.0 = 0.25.
        QCOMPARE(zone.ERVWeighting(), 0.25);
        QCOMPARE(zone.ERVPerSqUnit(), 20.1235);

        TRVXBasicAccommodation basic;
        // On the basic class the same two writes leave the weighting at 0.3, so the denominator
        // does not replace it here.
        basic.PropertyTable().Find("ERVWeighting")->Write(basic, 0.3);
        basic.PropertyTable().Find("Denominator")->Write(basic, 4.0);
        QCOMPARE(basic.ERVWeighting(), 0.3);
        // UseOtherRate was never written on this fresh object, yet it reads true.
        QCOMPARE(basic.PropertyTable().Find("UseOtherRate")->Read(basic), QVariant(true));
    }
};

QTEST_APPLESS_MAIN(TestPropertyTables)
#include "tst_propertytables.moc"
