// Accommodation rows: weightings, the pushed Zone A rate, weighted areas, rents, blanks and notifications.

#include "support/RVXAnalysisBuilders.h"

#include <QTest>

#include <memory>

// Exercises each accommodation row class on its own, with no analysis around it. Each test builds
// one row, sets values through its setters or its property table, then checks the derived
// weighting, weighted area, rent and blank state. Notifications are counted by a counter hooked
// into the row's data-changed callback before the setters run. Each data-driven test pairs a _data
// method, which fills QTest columns, with a test that fetches one row of them at a time. The
// metatype declaration lets the accommodation model enum be one of those columns.
Q_DECLARE_METATYPE(TRVXAccommodationType)

namespace {

// Counts a row's change notifications.
template <class Row> int* CountChanges(Row& ioRow)
{
    // The counter lives on the heap so the lambda can keep a pointer to it. The caller owns it,
    // and each test here wraps it in a unique_ptr.
    auto* count = new int(0);
    // Each data-changed notification adds one, whatever object it names.
    ioRow.SetOnDataChanged([count](TRVXObject*) { ++*count; });
    return count;
}

// Builds an empty row of the class named by a test's kind column. Any kind other than the four
// listed, such as "spec", gives a specification row.
std::unique_ptr<TRVXAccommodation> MakeRow(const QString& iKind)
{
    if (iKind == u"zone")
        return std::make_unique<TRVXZonedAccommodation>();
    if (iKind == u"ancillary")
        return std::make_unique<TRVXAncillaryAccommodation>();
    if (iKind == u"basic")
        return std::make_unique<TRVXBasicAccommodation>();
    if (iKind == u"income")
        return std::make_unique<TRVXOtherAccommodation>();
    return std::make_unique<TRVXAccSpecification>();
}

} // namespace

class TestAccommodationRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newRowsHaveTheirDefaults()
    {
        TRVXZonedAccommodation zone;
        zone.SetArea(250);
        // With no denominator, a new zone row has a multiplier of 1 and Weighting reports 0. Its
        // weighted area is then the bare area, 250.
        QCOMPARE(zone.ERVWeighting(), 1.0);
        QCOMPARE(zone.Denominator(), 0.0);
        QCOMPARE(zone.WeightedArea(), 250.0);
        QCOMPARE(zone.Weighting(), 0.0);
        QCOMPARE(zone.Use(), QStringLiteral("Retail (Zone A)"));

        TRVXAncillaryAccommodation ancillary;
        QCOMPARE(ancillary.PercentageWeighting(), 100.0);
        QVERIFY(!ancillary.GetUseOtherRate());

        TRVXBasicAccommodation basic;
        // Basic rows keep using their own rate: clearing the flag leaves it set.
        QVERIFY(basic.GetUseOtherRate());
        basic.SetUseOtherRate(false);
        QVERIFY(basic.GetUseOtherRate());
        QVERIFY(!basic.LinkedToZoneA());
    }

    // A positive denominator n gives a multiplier and weighting of 1/n, so A/4 gives 0.25. Zero or
    // a negative value falls back to a multiplier of 1 with a weighting of 0.
    void denominatorSetsTheMultiplier_data()
    {
        QTest::addColumn<double>("denominator");
        QTest::addColumn<double>("multiplier");
        QTest::addColumn<double>("weighting");
        QTest::newRow("A/4") << 4.0 << 0.25 << 0.25;
        QTest::newRow("A/10") << 10.0 << 0.1 << 0.1;
        QTest::newRow("A/12") << 12.0 << 1 / 12.0 << 1 / 12.0;
        QTest::newRow("zero") << 0.0 << 1.0 << 0.0;
        QTest::newRow("negative") << -2.0 << 1.0 << 0.0;
    }
    void denominatorSetsTheMultiplier()
    {
        QFETCH(double, denominator);
        QFETCH(double, multiplier);
        QFETCH(double, weighting);
        TRVXZonedAccommodation zone;
        zone.SetDenominator(3); // start away from every case
        // Because the row starts at A/3, the zero and negative cases show that the setter resets
        // the multiplier to 1, not merely that the default survived.
        zone.SetDenominator(denominator);
        QCOMPARE(zone.ERVWeighting(), multiplier);
        QCOMPARE(zone.Weighting(), weighting);
    }

    // Setting the same denominator again is not a change. It raises no notification and leaves
    // alone an ERVWeighting set directly in between. The two counted notifications are the first
    // SetDenominator and the SetERVWeighting.
    void unchangedDenominatorKeepsAMultiplierSetOnItsOwn()
    {
        TRVXZonedAccommodation zone;
        std::unique_ptr<int> changes(CountChanges(zone));
        zone.SetDenominator(4);
        zone.SetERVWeighting(0.3);
        zone.SetDenominator(4);
        QCOMPARE(zone.ERVWeighting(), 0.3);
        QCOMPARE(zone.Denominator(), 4.0);
        QCOMPARE(*changes, 2);
    }

    void ownRateRowsIgnoreTheDenominator()
    {
        // A row on its own rate drops any denominator, keeping 0 and a multiplier of 1. A basic
        // row does so without being asked, since it always uses its own rate.
        TRVXAncillaryAccommodation ownRate;
        ownRate.SetUseOtherRate(true);
        ownRate.SetDenominator(4);
        QCOMPARE(ownRate.Denominator(), 0.0);
        QCOMPARE(ownRate.ERVWeighting(), 1.0);

        TRVXBasicAccommodation basic;
        basic.SetDenominator(4);
        QCOMPARE(basic.Denominator(), 0.0);
        QCOMPARE(basic.ERVWeighting(), 1.0);
    }

    // A positive pushed Zone A rate is copied into ERVPerSqUnit and notifies once; FromRaw(201235)
    // reads as 20.1235. The same rate again notifies nothing. An empty rate is stored as the
    // parent rate and notifies, but the row rate keeps its last value.
    void parentZoneARateBecomesTheRowRateWhenPositive()
    {
        TRVXZonedAccommodation zone;
        std::unique_ptr<int> changes(CountChanges(zone));
        zone.SetParentZoneARate(TRVXCurrency::FromRaw(201235));
        QCOMPARE(zone.ERVPerSqUnit(), 20.1235);
        QCOMPARE(*changes, 1);

        zone.SetParentZoneARate(TRVXCurrency::FromRaw(201235));
        QCOMPARE(*changes, 1);

        zone.SetParentZoneARate(TRVXCurrency());
        QCOMPARE(zone.ERVPerSqUnit(), 20.1235);
        QCOMPARE(zone.ParentZoneARate(), TRVXCurrency());
        QCOMPARE(*changes, 2);
    }

    // A zone of 100 at 50 gives 5,000 until manual ITZA zeroes its weighted area and rent. The
    // ancillary row at A/10 gives 100 × 0.1 × 50 = 500, and manual ITZA leaves that figure as it
    // is.
    void manualITZAZeroesZonesButNotAncillaryRows()
    {
        TRVXZonedAccommodation zone;
        zone.SetArea(100);
        zone.SetParentZoneARate(TRVXCurrency::FromDouble(50));
        QCOMPARE(zone.TotalERV(), 5000.0);
        zone.SetManualITZA(true);
        QCOMPARE(zone.WeightedArea(), 0.0);
        QCOMPARE(zone.TotalERV(), 0.0);

        TRVXAncillaryAccommodation ancillary;
        ancillary.SetArea(100);
        ancillary.SetDenominator(10);
        ancillary.SetParentZoneARate(TRVXCurrency::FromDouble(50));
        ancillary.SetManualITZA(true);
        QCOMPARE(ancillary.TotalERV(), 500.0);
    }

    // Linked zoned rows weight by the A/10 multiplier, 1,000 × 0.1 = 100, and rent at 100 × 20 =
    // 2,000. Generic and A3 rows weight by the 50 %, giving 500 and 500 × 20 = 10,000. Offices
    // report the A/10 area of 100 yet rent on the 50 %: 1,000 × 0.5 × 20 = 10,000. Own-rate rows
    // rent at 1,000 × 4 = 4,000 for each model listed.
    void ancillaryWeightedAreaAndRentByModel_data()
    {
        QTest::addColumn<TRVXAccommodationType>("model");
        QTest::addColumn<bool>("ownRate");
        QTest::addColumn<double>("weightedArea");
        QTest::addColumn<double>("rent");
        // Area 1,000 at A/10 or 50 %, Zone A rate 20, own rate 4.
        QTest::newRow("zoned, linked") << accZoned << false << 100.0 << 2000.0;
        QTest::newRow("generic, linked") << accGeneric << false << 500.0 << 10000.0;
        QTest::newRow("A3, linked") << accA3 << false << 500.0 << 10000.0;
        QTest::newRow("offices, linked") << accOffices << false << 100.0 << 10000.0;
        QTest::newRow("zoned, own rate") << accZoned << true << 100.0 << 4000.0;
        QTest::newRow("generic, own rate") << accGeneric << true << 500.0 << 4000.0;
        QTest::newRow("A3, own rate") << accA3 << true << 500.0 << 4000.0;
        QTest::newRow("offices, own rate") << accOffices << true << 100.0 << 4000.0;
        QTest::newRow("industrial, own rate") << accIndustrial << true << 100.0 << 4000.0;
    }
    void ancillaryWeightedAreaAndRentByModel()
    {
        QFETCH(TRVXAccommodationType, model);
        QFETCH(bool, ownRate);
        QFETCH(double, weightedArea);
        QFETCH(double, rent);
        TRVXAncillaryAccommodation row;
        row.SetAccommodationType(model);
        row.SetArea(1000);
        row.SetDenominator(10); // before the own rate, so only linked rows keep it
        row.SetUseOtherRate(ownRate);
        row.SetPercentageWeighting(50);
        row.SetOtherRate(4);
        row.SetParentZoneARate(TRVXCurrency::FromDouble(20));
        QCOMPARE(row.WeightedArea(), weightedArea);
        QCOMPARE(row.TotalERV(), rent);
    }

    // The pushed Zone A rate of 50 plays no part: 300 × 12 = 3,600, and the weighted area stays
    // the full 300.
    void basicRowsAreValuedAtTheirOwnRate()
    {
        TRVXBasicAccommodation row;
        row.SetArea(300);
        row.SetOtherRate(12);
        row.SetParentZoneARate(TRVXCurrency::FromDouble(50));
        QCOMPARE(row.TotalERV(), 3600.0);
        QCOMPARE(row.WeightedArea(), 300.0);
    }

    // An other-income row is valued at its rent, negative values included, whatever its area. A
    // zero rent makes it blank even with an area of 10.
    void otherIncomeIsItsRentWithItsSign()
    {
        TRVXOtherAccommodation row;
        row.SetArea(10);
        row.SetRent(-1500);
        QVERIFY(!row.IsBlank());
        QCOMPARE(row.TotalERV(), -1500.0);
        row.SetRent(0);
        QVERIFY(row.IsBlank());
    }

    // A zone row is blank only when it has no area. A specification row is blank when its name is
    // empty or exactly "New Specification" and it has no text. The name comparison is
    // case-sensitive, so the lower-case default counts as content.
    void blankRows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("area");
        QTest::addColumn<bool>("blank");
        QTest::newRow("zone without area") << "zone"
                                           << "Zone A"
                                           << "" << 0.0 << true;
        QTest::newRow("zone with area") << "zone"
                                        << "Zone A"
                                        << "" << 12.5 << false;
        QTest::newRow("spec, default name") << "spec"
                                            << "New Specification"
                                            << "" << 0.0 << true;
        QTest::newRow("spec, no name") << "spec"
                                       << ""
                                       << "" << 0.0 << true;
        QTest::newRow("spec, own name") << "spec"
                                        << "Shop front"
                                        << "" << 0.0 << false;
        QTest::newRow("spec, default name in other case") << "spec"
                                                          << "new specification"
                                                          << "" << 0.0 << false;
        QTest::newRow("spec, with text") << "spec"
                                         << "New Specification"
                                         << "Glazed" << 0.0 << false;
    }
    void blankRows()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(double, area);
        QFETCH(bool, blank);
        std::unique_ptr<TRVXAccommodation> row = MakeRow(kind);
        row->SetAccUnitName(name);
        row->SetArea(area);
        // Only specification rows carry text, so other kinds skip this step.
        if (auto* spec = dynamic_cast<TRVXAccSpecification*>(row.get()))
            spec->SetSpecification(text);
        QCOMPARE(row->IsBlank(), blank);
    }

    // Each property is written twice with the same value. Notifying properties notify once, on the
    // first write. The rest, such as Use, SortIndex and ManualITZA, never notify, though the value
    // is still stored.
    void settersNotifyOnlyOnARealChange_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("notifications");
        QTest::newRow("AccUnitName") << "ancillary"
                                     << "AccUnitName" << QVariant("Basement") << 1;
        QTest::newRow("Area") << "ancillary"
                              << "Area" << QVariant(12.5) << 1;
        QTest::newRow("ERVPerSqUnit") << "ancillary"
                                      << "ERVPerSqUnit" << QVariant(3.0) << 1;
        QTest::newRow("ExcludeAreaFromTotal") << "ancillary"
                                              << "ExcludeAreaFromTotal" << QVariant(true) << 1;
        QTest::newRow("ERVWeighting") << "ancillary"
                                      << "ERVWeighting" << QVariant(0.5) << 1;
        QTest::newRow("Denominator") << "ancillary"
                                     << "Denominator" << QVariant(2.0) << 1;
        QTest::newRow("UseOtherRate") << "ancillary"
                                      << "UseOtherRate" << QVariant(true) << 1;
        QTest::newRow("OtherRate") << "ancillary"
                                   << "OtherRate" << QVariant(7.0) << 1;
        QTest::newRow("PercentageWeighting") << "ancillary"
                                             << "PercentageWeighting" << QVariant(50.0) << 1;
        QTest::newRow("Rent") << "income"
                              << "Rent" << QVariant(900.0) << 1;
        QTest::newRow("Use") << "ancillary"
                             << "Use" << QVariant("Sales") << 0;
        QTest::newRow("SortIndex") << "ancillary"
                                   << "SortIndex" << QVariant(3) << 0;
        QTest::newRow("EstdeckID") << "ancillary"
                                   << "EstdeckID" << QVariant("E1") << 0;
        QTest::newRow("ManualITZA") << "zone"
                                    << "ManualITZA" << QVariant(true) << 0;
        QTest::newRow("AccommodationIndex") << "ancillary"
                                            << "AccommodationIndex" << QVariant(4) << 0;
        // The model goes through QVariant as a plain int.
        QTest::newRow("AccommodationType") << "ancillary"
                                           << "AccommodationType" << QVariant(int(accA3)) << 0;
        QTest::newRow("Specification") << "spec"
                                       << "Specification" << QVariant("Glazed") << 0;
    }
    void settersNotifyOnlyOnARealChange()
    {
        QFETCH(QString, kind);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QFETCH(int, notifications);
        std::unique_ptr<TRVXAccommodation> row = MakeRow(kind);
        std::unique_ptr<int> changes(CountChanges(*row));
        // Reaching properties by name through the row's property table lets one test cover every
        // setter. A name the table lacks fails at the QVERIFY.
        const TRVXPropertyInfo* info = row->PropertyTable().Find(property);
        QVERIFY(info);
        info->Write(*row, value);
        // This second, unchanged write must add nothing to the count.
        info->Write(*row, value);
        QCOMPARE(*changes, notifications);
        // Silent and notifying properties alike must read back the value written.
        QCOMPARE(info->Read(*row), value);
    }
};

QTEST_APPLESS_MAIN(TestAccommodationRows)
#include "tst_accommodationrows.moc"
