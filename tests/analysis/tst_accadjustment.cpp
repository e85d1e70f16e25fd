// Adjustments: values from base rents, codes, blanks, applies-to choices and re-keying.

#include "support/RVXAnalysisBuilders.h"

#include <QTest>

Q_DECLARE_METATYPE(TRVXAccAdjustmentType)
Q_DECLARE_METATYPE(TRVXAccommodationType)

namespace {

// Copies each entry's Name in list order, so that a whole choice list can be checked with one
// QStringList comparison.
QStringList Names(const TRVXNamedObjectList& iList)
{
    QStringList names;
    for (const auto& entry : iList)
        names << entry.Name;
    return names;
}

// A zoned analysis at a Zone A rate of 50: zones of 100 at A/1 (5,000) and 100 at A/2 (2,500),
// a linked basement 500 at A/10 (2,500), an own-rate store 100 at 4 (400), income of 1,000 and 600,
// and a basic row 10 at 3 (30). Ground-floor rent 7,500; total rent without adjustments 12,000.
struct TAdjustmentFixture
{
    // Rows created in the constructor are kept as typed pointers so that tests can rename them,
    // re-key them or look up their external references.
    TRVXAccommodationList List;
    TRVXZonedAccommodation* ZoneA;
    TRVXZonedAccommodation* ZoneB;
    TRVXAncillaryAccommodation* Basement;
    TRVXAncillaryAccommodation* Store;
    TRVXOtherAccommodation* Advert;
    TRVXOtherAccommodation* Mast;
    TRVXBasicAccommodation* Office;

    // The Zone A rate is set last, after every row exists; the rate tests show that SetZoneARate
    // passes the new rate on to rows already in the list.
    TAdjustmentFixture()
    {
        List.SetAccommodationType(accZoned);
        ZoneA = AddZone(List, 100, 1);
        ZoneB = AddZone(List, 100, 2);
        Basement = AddLinkedArea(List, 500, 10);
        Store = AddOwnRateArea(List, 100, 4);
        Advert = AddIncome(List, 1000);
        Mast = AddIncome(List, 600);
        // The basic row is built directly, with its own area and rate: 10 at 3 gives 30.
        Office = List.AddBasicAccommodation();
        Office->SetArea(10);
        Office->SetOtherRate(3);
        List.SetZoneARate(50);
    }
};

} // namespace

class TestAccAdjustment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Zone A is 100 at A/1 and rate 50, so the ground floor is worth 5,000 and -10 % gives -500.
    void groundFloorPercentageTakesTheWholeGroundFloorOrOneZone()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        TRVXZonedAccommodation* zone = AddZone(list, 100, 1);
        list.SetZoneARate(50);
        // Percentages are held as fractions, so -0.1 means minus 10 %.
        TRVXAccAdjustment* adj = AddGFAdj(list, atGroundFloor, amPercentage, -0.1);
        QCOMPARE(adj->GetValue(), -500.0);

        // The value is worked out again on each read. Zone B adds 100 / 2 × 50 = 2,500, so the
        // base becomes 7,500 and the result is -750.
        AddZone(list, 100, 2);
        QCOMPARE(adj->GetValue(), -750.0);
        adj->SetAppliesTo(atParticularZone);
        adj->SetParticularAccID(zone->ExternalReference());
        // Restricting the adjustment to Zone A's key brings the base back to 5,000 alone.
        QCOMPARE(adj->GetValue(), -500.0);
        // An unknown key gives 0; it does not fall back to the whole ground floor.
        adj->SetParticularAccID("no such zone");
        QCOMPARE(adj->GetValue(), 0.0);
    }

    // Bases: overall 12,000; overall with the -1,000 GF amount 11,000; ancillary 2,500 + 400 =
    // 2,900; income 1,000 + 600 = 1,600; basic 30. The "overall" base of 12,000 leaves the
    // ground-floor adjustment out.
    void baseRentOfOtherAdjustments_data()
    {
        QTest::addColumn<TRVXAccAdjustmentType>("type");
        QTest::addColumn<QString>("row");
        QTest::addColumn<double>("value");
        // 10 % of each base of the fixture.
        QTest::newRow("overall") << atOverall << "" << 1200.0;
        QTest::newRow("overall and GF adjustments") << atOverallAndGFAdj << "" << 1100.0;
        QTest::newRow("all ancillary") << atAncillary << "" << 290.0;
        QTest::newRow("all other income") << atOtherIncome << "" << 160.0;
        QTest::newRow("all basic") << atBasicIncome << "" << 3.0;
        QTest::newRow("one ancillary") << atParticularAncillary << "Store" << 40.0;
        QTest::newRow("one income") << atParticularOther << "Mast" << 60.0;
        QTest::newRow("one basic") << atParticularBasic << "Office" << 3.0;
        QTest::newRow("missing ancillary") << atParticularAncillary << "gone" << 0.0;
        QTest::newRow("missing income") << atParticularOther << "gone" << 0.0;
        QTest::newRow("missing basic") << atParticularBasic << "gone" << 0.0;
        // A particular-ancillary adjustment looks only among ancillary rows, so an income row's
        // key matches nothing.
        QTest::newRow("income named as ancillary") << atParticularAncillary << "Mast" << 0.0;
        // Free text has no base, so a percentage of it is 0.
        QTest::newRow("free text") << atUserSpecifiedText << "" << 0.0;
    }
    void baseRentOfOtherAdjustments()
    {
        QFETCH(TRVXAccAdjustmentType, type);
        QFETCH(QString, row);
        QFETCH(double, value);
        TAdjustmentFixture f;
        // This -1,000 ground-floor amount is what separates the "overall" base (12,000) from the
        // "overall and GF adjustments" base (11,000).
        AddGFAdj(f.List, atGroundFloor, amAmount, -1000);
        // External references are made when the rows are created, so row names are mapped to the
        // live keys here.
        const QHash<QString, TRVXObject*> rows{{"Store", f.Store}, {"Mast", f.Mast}, {"Office", f.Office}};
        // Names not in the map, such as "" and "gone", are passed on as literal keys and match no
        // row.
        const QString id = rows.contains(row) ? rows.value(row)->ExternalReference() : row;
        TRVXAccAdjustment* adj = AddOtherAdj(f.List, type, amPercentage, 0.1, id);
        QCOMPARE(adj->GetValue(), value);
    }

    // One zone of 400 at A/1 and rate 50 is worth 20,000, and 10 % of that is 2,000. After the
    // -1,000 ground-floor amount the base is 19,000, giving 1,900.
    void overallAndGroundFloorAdjustmentsActsOnAdjustedGroundFloor()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        AddZone(list, 400, 1);
        list.SetZoneARate(50);
        TRVXAccAdjustment* overall = AddOtherAdj(list, atOverallAndGFAdj, amPercentage, 0.1);
        QCOMPARE(overall->GetValue(), 2000.0);
        AddGFAdj(list, atGroundFloor, amAmount, -1000);
        QCOMPARE(overall->GetValue(), 1900.0);
    }

    // Under the amount model, the 2,000 counts even for free text, which has no base.
    void amountsCountWhateverTheyApplyTo()
    {
        TAdjustmentFixture f;
        TRVXAccAdjustment* adj = AddOtherAdj(f.List, atUserSpecifiedText, amAmount, 2000);
        QCOMPARE(adj->GetValue(), 2000.0);
        // With no percentage set and no base for free text, the percentage model gives 0.
        adj->SetAdjustmentModel(amPercentage);
        QCOMPARE(adj->GetValue(), 0.0);
    }

    // 5 % of the fixture's 12,000 overall base is 600.
    void switchingModelKeepsBothValues()
    {
        TAdjustmentFixture f;
        TRVXAccAdjustment* adj = AddOtherAdj(f.List, atOverall, amPercentage, 0.05);
        // The amount is stored beside the percentage rather than in its place; the model decides
        // which of the two is used.
        adj->SetAmountAdjustment(-300);
        QCOMPARE(adj->GetValue(), 600.0);
        // Changing the model changes both GetValue and the figure returned by
        // GetAdjustmentPercentageOrAmount.
        adj->SetAdjustmentModel(amAmount);
        QCOMPARE(adj->GetValue(), -300.0);
        QCOMPARE(adj->GetAdjustmentPercentageOrAmount(), -300.0);
        adj->SetAdjustmentModel(amPercentage);
        QCOMPARE(adj->GetValue(), 600.0);
        QCOMPARE(adj->GetAdjustmentPercentageOrAmount(), 0.05);
    }

    // A default-constructed adjustment belongs to no analysis, so even 50 % of nothing is 0.
    void adjustmentOutsideAnyListHasNoBase()
    {
        TRVXAccAdjustment adj;
        adj.SetPercentageAdjustment(0.5);
        QCOMPARE(adj.GetValue(), 0.0);
        QCOMPARE(adj.AppliesTo(), atGroundFloor);
        QCOMPARE(adj.AdjustmentModel(), amPercentage);
    }

    // Each type has a code for a negative figure and one for zero or more. Ancillary and basic
    // share C/D, and the particular ancillary and particular basic types share I/J. The last three
    // types use one code whatever the sign.
    void databaseCodes_data()
    {
        QTest::addColumn<TRVXAccAdjustmentType>("type");
        QTest::addColumn<QString>("negative");
        QTest::addColumn<QString>("zeroOrPositive");
        QTest::newRow("ground floor") << atGroundFloor << "A"
                                      << "B";
        QTest::newRow("ancillary") << atAncillary << "C"
                                   << "D";
        QTest::newRow("basic") << atBasicIncome << "C"
                               << "D";
        QTest::newRow("overall") << atOverall << "E"
                                 << "F";
        QTest::newRow("zone") << atParticularZone << "G"
                              << "H";
        QTest::newRow("one ancillary") << atParticularAncillary << "I"
                                       << "J";
        QTest::newRow("one basic") << atParticularBasic << "I"
                                   << "J";
        QTest::newRow("other income") << atOtherIncome << "K"
                                      << "L";
        QTest::newRow("one income") << atParticularOther << "M"
                                    << "N";
        QTest::newRow("overall and GF") << atOverallAndGFAdj << "O"
                                        << "O";
        QTest::newRow("GF free text") << atGFUserSpecifiedText << "P"
                                      << "P";
        QTest::newRow("free text") << atUserSpecifiedText << "Q"
                                   << "Q";
    }
    void databaseCodes()
    {
        QFETCH(TRVXAccAdjustmentType, type);
        QFETCH(QString, negative);
        QFETCH(QString, zeroOrPositive);
        TRVXAccAdjustment adj;
        adj.SetAppliesTo(type);
        adj.SetPercentageAdjustment(-0.05);
        QCOMPARE(adj.GetEDAdjustmentType(), negative);
        // Zero takes the same code as a positive figure.
        adj.SetPercentageAdjustment(0);
        QCOMPARE(adj.GetEDAdjustmentType(), zeroOrPositive);
        // The sign test follows the model: a negative amount under a percentage model does not count.
        adj.SetAmountAdjustment(-10);
        QCOMPARE(adj.GetEDAdjustmentType(), zeroOrPositive);
        adj.SetAdjustmentModel(amAmount);
        QCOMPARE(adj.GetEDAdjustmentType(), negative);
    }

    // The "cancelling" row shows that a percentage of 0.05 with an amount of -0.05 also counts as
    // blank.
    void blankWhenPercentageAndAmountCancel_data()
    {
        QTest::addColumn<double>("percentage");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("blank");
        QTest::newRow("both zero") << 0.0 << 0.0 << true;
        QTest::newRow("cancelling") << 0.05 << -0.05 << true;
        QTest::newRow("percentage only") << 0.05 << 0.0 << false;
        QTest::newRow("amount only") << 0.0 << 100.0 << false;
    }
    void blankWhenPercentageAndAmountCancel()
    {
        QFETCH(double, percentage);
        QFETCH(double, amount);
        QFETCH(bool, blank);
        TRVXAccAdjustment adj;
        adj.SetPercentageAdjustment(percentage);
        adj.SetAmountAdjustment(amount);
        QCOMPARE(adj.IsBlank(), blank);
    }

    void groundFloorChoices()
    {
        TAdjustmentFixture f;
        f.ZoneA->SetAccUnitName("Front");
        // The "stale" entry checks that the list is emptied before it is filled.
        TRVXNamedObjectList list{{"stale", nullptr}};
        f.List.GetListOfGroundFloorZones(list, true);
        // Passing true adds a leading "All Ground Floor" entry. Zones appear under their current
        // names, so the renamed Zone A shows as "Front".
        QCOMPARE(Names(list), (QStringList{"All Ground Floor", "Front", "Zone B"}));
        // Each zone entry carries a pointer to its zone, which the "All Ground Floor" entry at
        // index 0 does not need.
        QCOMPARE(list.at(1).Object, f.ZoneA);
        f.List.GetListOfGroundFloorZones(list, false);
        QCOMPARE(Names(list), (QStringList{"Front", "Zone B"}));
        // Under manual ITZA, no single zone can be chosen; only the whole ground floor is offered.
        f.List.SetManualITZA(true);
        f.List.GetListOfGroundFloorZones(list, true);
        QCOMPARE(Names(list), QStringList{"All Ground Floor"});
    }

    // Only the zoned model offers "All Ancillary"; the other models offer "All Areas". The offices
    // model lists its basic row "Suite" instead of the ancillary areas, and the others list the
    // areas instead of the suite.
    void otherAdjustmentChoices_data()
    {
        QTest::addColumn<TRVXAccommodationType>("model");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("zoned") << accZoned << QStringList{"Overall excl. GF Adj",
                                                          "Overall",
                                                          "All Ancillary",
                                                          "All Other Income",
                                                          "Area 1",
                                                          "Area 2",
                                                          "Income"};
        QTest::newRow("generic")
            << accGeneric
            << QStringList{"Overall excl. GF Adj", "All Areas", "All Other Income", "Area 1", "Area 2", "Income"};
        QTest::newRow("A3")
            << accA3
            << QStringList{"Overall excl. GF Adj", "All Areas", "All Other Income", "Area 1", "Area 2", "Income"};
        QTest::newRow("offices") << accOffices
                                 << QStringList{"Overall excl. GF Adj", "All Areas", "All Other Income", "Suite",
                                                "Income"};
    }
    void otherAdjustmentChoices()
    {
        QFETCH(TRVXAccommodationType, model);
        QFETCH(QStringList, expected);
        TRVXAccommodationList list;
        list.SetAccommodationType(model);
        list.AddAncillaryAccommodation()->SetAccUnitName("Area 1");
        list.AddAncillaryAccommodation()->SetAccUnitName("Area 2");
        list.AddBasicAccommodation()->SetAccUnitName("Suite");
        list.AddOtherIncome()->SetAccUnitName("Income");
        TRVXNamedObjectList choices;
        // With all three flags true, the group entries come first; they carry no row, so the first
        // entry's Object is null.
        list.GetListOfOtherAdjustments(choices, true, true, true);
        QCOMPARE(Names(choices), expected);
        QCOMPARE(choices.first().Object, nullptr);
        QCOMPARE(choices.last().Object, list.OtherIncome(0));

        // With all flags false, the group entries up to and including "All Other Income" are
        // dropped. For the zoned model that leaves "Area 1", "Area 2" and "Income".
        list.GetListOfOtherAdjustments(choices, false, false, false);
        QCOMPARE(Names(choices), expected.mid(expected.indexOf("All Other Income") + 1));
    }

    void rekeyingKeepsParticularAdjustmentsPointingAtTheirRows()
    {
        TAdjustmentFixture f;
        // Keys as they come from the property-management database.
        f.ZoneB->SetExternalReference("ED-Z2");
        f.Store->SetExternalReference("ED-A2");
        f.Mast->SetExternalReference("ED-O2");
        f.Office->SetExternalReference("ED-B1");
        TRVXAccAdjustment* zoneAdj = AddGFAdj(f.List, atParticularZone, amPercentage, 0.1, "ED-Z2");
        TRVXAccAdjustment* storeAdj = AddOtherAdj(f.List, atParticularAncillary, amPercentage, 0.1, "ED-A2");
        TRVXAccAdjustment* mastAdj = AddOtherAdj(f.List, atParticularOther, amPercentage, 0.1, "ED-O2");
        TRVXAccAdjustment* officeAdj = AddOtherAdj(f.List, atParticularBasic, amPercentage, 0.1, "ED-B1");
        // This key matches no row. It checks that clearing references leaves an unmatched key as
        // it was.
        TRVXAccAdjustment* dangling = AddOtherAdj(f.List, atParticularOther, amPercentage, 0.1, "ED-GONE");
        const QList<double> before{zoneAdj->GetValue(), storeAdj->GetValue(), mastAdj->GetValue(),
                                   officeAdj->GetValue()};
        QCOMPARE(before, (QList<double>{250.0, 40.0, 60.0, 3.0}));

        // Clearing resets each object's external reference to its RVXID and rewrites particular
        // keys that matched a row to that row's new key. Because of this, values are the same
        // before and after.
        f.List.ClearExternalReferences();

        QCOMPARE(zoneAdj->ParticularAccID(), f.ZoneB->RVXID());
        QCOMPARE(storeAdj->ParticularAccID(), f.Store->RVXID());
        QCOMPARE(mastAdj->ParticularAccID(), f.Mast->RVXID());
        QCOMPARE(officeAdj->ParticularAccID(), f.Office->RVXID());
        QCOMPARE(dangling->ParticularAccID(), QStringLiteral("ED-GONE"));
        QCOMPARE(f.ZoneB->ExternalReference(), f.ZoneB->RVXID());
        QCOMPARE(f.List.ExternalReference(), f.List.RVXID());
        QCOMPARE(zoneAdj->ExternalReference(), zoneAdj->RVXID());
        const QList<double> after{zoneAdj->GetValue(), storeAdj->GetValue(), mastAdj->GetValue(),
                                  officeAdj->GetValue()};
        QCOMPARE(after, before);
    }
};

QTEST_APPLESS_MAIN(TestAccAdjustment)
#include "tst_accadjustment.moc"
