// The analysis: defaults, row lists, notifications, model codes, unit conversion and linking.

#include "support/RVXAnalysisBuilders.h"

#include "objects/RVXClock.h"

#include <QTest>

// Registering the enum lets it be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(TRVXAccommodationType)

namespace {

// Counts the four events of an analysis.
struct TEventCounts
{
    // Each count is raised by one handler the constructor installs. The handlers capture this, so
    // the struct must stay where it was built for as long as the list may fire them.
    int Data = 0;
    int Display = 0;
    int Type = 0;
    int Master = 0;

    explicit TEventCounts(TRVXAccommodationList& ioList)
    {
        ioList.SetOnDataChanged([this](TRVXObject*) { ++Data; });
        ioList.SetOnAnlysisDisplayChanged([this](TRVXObject*) { ++Display; });
        ioList.SetOnAccommodationTypeChanged([this](TRVXObject*) { ++Type; });
        ioList.SetOnMakeMasterAnalysis([this](TRVXObject*) { ++Master; });
    }
};

// Member-function pointers let one helper read the names of any row list through its count and
// item accessors, in list order.
template <class Row>
QStringList RowNames(const TRVXAccommodationList& iList, int (TRVXAccommodationList::*iCount)() const,
                     Row* (TRVXAccommodationList::*iItem)(int) const)
{
    QStringList names;
    for (int i = 0; i < (iList.*iCount)(); ++i)
        names << (iList.*iItem)(i)->AccUnitName();
    return names;
}

} // namespace

class TestAccommodationList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function and clears the fixed clock set in newAnalysisDefaults, so
    // later tests do not see it.
    void cleanup() { rvx::setClockForTesting({}); }

    void newAnalysisDefaults()
    {
        // Fixed at 15:30, so AnalysisDate is expected to hold the day count plus 15.5 / 24 of a
        // day, while TransactionDate holds only the day.
        rvx::setClockForTesting([] { return QDateTime(QDate(2026, 12, 16), QTime(15, 30)); });
        TRVXAccommodationList list;
        QCOMPARE(list.Description(), QStringLiteral("New Analysis"));
        QCOMPARE(list.AccommodationType(), accGeneric);
        QCOMPARE(list.AmortisationPeriodInMonths(), 60);
        QCOMPARE(list.TransactionDate(), DateToDayCount(QDate(2026, 12, 16)));
        QCOMPARE(list.AnalysisDate(), DateToDayCount(QDate(2026, 12, 16)) + 15.5 / 24);
        // A new analysis starts out marked as modified.
        QVERIFY(list.Modified());
        QCOMPARE(list.ExternalReference(), list.RVXID());
    }

    void defaultZoneNamesAndWeightings()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        QStringList names;
        QList<double> denominators;
        QList<int> sortIndexes;
        // Six zones go past the named defaults, showing what a zone added after "Remainder" is
        // called.
        for (int i = 0; i < 6; ++i) {
            TRVXZonedAccommodation* zone = list.AddGFAccommodation();
            names << zone->AccUnitName();
            denominators << zone->Denominator();
            sortIndexes << zone->SortIndex();
            QCOMPARE(zone->Parent(), &list);
        }
        QCOMPARE(names, (QStringList{"Zone A", "Zone B", "Zone C", "Zone D", "Remainder", "New Zone"}));
        // Denominators run 1, 2, 4, 8, 12, and zones past the fifth go back to 1. The ERV
        // weighting is the reciprocal: 1/12 for the remainder.
        QCOMPARE(denominators, (QList<double>{1, 2, 4, 8, 12, 1}));
        QCOMPARE(sortIndexes, (QList<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(list.GFAccommodation(4)->ERVWeighting(), 1 / 12.0);
    }

    void defaultAncillaryNamesAndUses_data()
    {
        QTest::addColumn<TRVXAccommodationType>("model");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("use");
        QTest::addColumn<double>("multiplier");
        // Only the zoned model starts with "Basement", weighted at 0.1. The others start at
        // "Ground Floor", weighted at 1, and generic rows default to "Sales". After "Third Floor",
        // every new row is named "New Area".
        QTest::newRow("zoned") << accZoned << QStringList{"Basement",     "Ground Floor", "First Floor",
                                                          "Second Floor", "Third Floor",  "New Area"}
                               << "Ancillary" << 0.1;
        const QStringList overall{"Ground Floor", "First Floor", "Second Floor", "Third Floor", "New Area", "New Area"};
        QTest::newRow("generic") << accGeneric << overall << "Sales" << 1.0;
        QTest::newRow("A3") << accA3 << overall << "Ancillary" << 1.0;
        QTest::newRow("offices") << accOffices << overall << "Ancillary" << 1.0;
    }
    void defaultAncillaryNamesAndUses()
    {
        QFETCH(TRVXAccommodationType, model);
        QFETCH(QStringList, names);
        QFETCH(QString, use);
        QFETCH(double, multiplier);
        TRVXAccommodationList list;
        list.SetAccommodationType(model);
        for (int i = 0; i < names.size(); ++i) {
            TRVXAncillaryAccommodation* row = list.AddAncillaryAccommodation();
            QCOMPARE(row->Use(), use);
            QCOMPARE(row->ERVWeighting(), multiplier);
            QCOMPARE(row->PercentageWeighting(), 100.0);
            QCOMPARE(row->AccommodationType(), model);
            // Sort indexes start at 1 and rise with each added row.
            QCOMPARE(row->SortIndex(), i + 1);
        }
        QCOMPARE(RowNames(list, &TRVXAccommodationList::NumberOfAncillaryAccommodations,
                          &TRVXAccommodationList::AncillaryAccommodation),
                 names);
    }

    void otherRowDefaults()
    {
        TRVXAccommodationList list;
        TRVXOtherAccommodation* income = list.AddOtherIncome();
        QCOMPARE(income->AccUnitName(), QStringLiteral("New Income"));
        // Here the first income row and the first specification each get sort index 2, unlike
        // ancillary rows, which start at 1.
        QCOMPARE(income->SortIndex(), 2);
        QCOMPARE(list.AddOtherIncome()->SortIndex(), 3);
        TRVXAccSpecification* spec = list.AddSpecification();
        QCOMPARE(spec->AccUnitName(), QStringLiteral("New Specification"));
        QCOMPARE(spec->SortIndex(), 2);
        QVERIFY(spec->IsBlank());
        QCOMPARE(list.AddBasicAccommodation()->AccUnitName(), QStringLiteral("New Accommodation"));
        TRVXAccAdjustment* gf = list.AddGFAdjustment();
        QCOMPARE(gf->Description(), QStringLiteral("New Adjustment"));
        QCOMPARE(gf->AppliesTo(), atGroundFloor);
        QCOMPARE(gf->Parent(), &list);
        // A new ancillary adjustment defaults to the overall-and-GF type, while a ground-floor one
        // defaults to ground floor.
        QCOMPARE(list.AddAncillaryAdjustment()->AppliesTo(), atOverallAndGFAdj);
    }

    void listsAnswerNullAndIgnoreWhatTheyDoNotHold()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        TRVXZonedAccommodation* zone = list.AddGFAccommodation();
        TRVXZonedAccommodation stranger;
        // Index 1 is past the single zone, and negative or out-of-range indexes give null rather
        // than failing.
        QCOMPARE(list.GFAccommodation(1), nullptr);
        QCOMPARE(list.GFAccommodation(-1), nullptr);
        QCOMPARE(list.GFAdjustment(0), nullptr);
        QCOMPARE(list.AncillaryAccommodation(0), nullptr);
        QCOMPARE(list.AncillaryAdjustment(0), nullptr);
        QCOMPARE(list.OtherIncome(0), nullptr);
        QCOMPARE(list.BasicAcommodation(0), nullptr);
        QCOMPARE(list.Specification(0), nullptr);
        QCOMPARE(list.GetGFAccomForID("nothing"), nullptr);
        // Deleting or moving by an out-of-range index or by a row from elsewhere does nothing; the
        // count and order checks below confirm it.
        list.DeleteGFAccommodation(3);
        list.DeleteGFAccommodation(&stranger);
        list.MoveGFAccom(&stranger, zone);
        list.DeleteAncillaryAdjustment(0);
        QCOMPARE(list.NumberOfGFAccommodations(), 1);
        QCOMPARE(list.GFAccommodation(0), zone);
    }

    void moveAndDeleteRows()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        for (int i = 0; i < 4; ++i)
            list.AddGFAccommodation();
        // Moving row D to row B's position puts D at index 1 and shifts B and C down, giving A, D,
        // B, C.
        list.MoveGFAccom(list.GFAccommodation(3), list.GFAccommodation(1));
        const auto names = [&list] {
            return RowNames(list, &TRVXAccommodationList::NumberOfGFAccommodations,
                            &TRVXAccommodationList::GFAccommodation);
        };
        QCOMPARE(names(), (QStringList{"Zone A", "Zone D", "Zone B", "Zone C"}));
        // Moving row A to the last row's position gives D, B, C, A.
        list.MoveGFAccom(list.GFAccommodation(0), list.GFAccommodation(3));
        QCOMPARE(names(), (QStringList{"Zone D", "Zone B", "Zone C", "Zone A"}));
        // Deleting B by pointer, then index 0 (D), leaves C and A.
        list.DeleteGFAccommodation(list.GFAccommodation(1));
        list.DeleteGFAccommodation(0);
        QCOMPARE(names(), (QStringList{"Zone C", "Zone A"}));
    }

    // Adding, deleting and clearing rows raise no data-changed event and do not set the modified
    // flag.
    void addingAndRemovingRowsRaisesNothing()
    {
        TRVXAccommodationList list;
        list.SetModified(false);
        TEventCounts events(list);
        list.AddGFAccommodation();
        list.AddAncillaryAccommodation();
        list.AddGFAdjustment();
        list.AddOtherIncome();
        list.DeleteOtherIncome(0);
        list.ClearAll();
        QCOMPARE(events.Data, 0);
        QVERIFY(!list.Modified());
    }

    void rowEditsRaiseDataChangedFromTheAnalysis()
    {
        TRVXAccommodationList list;
        TRVXAncillaryAccommodation* row = list.AddAncillaryAccommodation();
        TRVXAccAdjustment* adj = list.AddAncillaryAdjustment();
        list.SetModified(false);
        // Records the sender so the test can check that row edits are reported with the analysis
        // as sender, not the row.
        TRVXObject* sender = nullptr;
        int changes = 0;
        list.SetOnDataChanged([&](TRVXObject* iSender) {
            sender = iSender;
            ++changes;
        });
        row->SetArea(1200);
        QCOMPARE(changes, 1);
        QCOMPARE(sender, &list);
        QVERIFY(list.Modified());
        // Writing the same area again raises nothing, so only the adjustment edit adds the second
        // event.
        row->SetArea(1200);
        adj->SetPercentageAdjustment(0.1);
        QCOMPARE(changes, 2);
    }

    void changedZoneARateGivesExactlyOneDataChanged()
    {
        TRVXAccommodationList list;
        BuildWorkedExample(list);
        AddLinkedArea(list, 200, 10);
        TEventCounts events(list);
        // The rate is held at four decimal places, giving 55.1724 (raw 551724). Every row is
        // updated, but only one data event and one display event are raised in all.
        list.SetZoneARate(55.17241379);
        QCOMPARE(events.Data, 1);
        QCOMPARE(events.Display, 1);
        for (int i = 0; i < list.NumberOfGFAccommodations(); ++i)
            QCOMPARE(list.GFAccommodation(i)->ERVPerSqUnit(), 55.1724);
        QCOMPARE(list.AncillaryAccommodation(1)->ParentZoneARate(), TRVXCurrency::FromRaw(551724));

        // Setting an unchanged rate while every row already agrees raises no event.
        list.SetZoneARate(55.17241379);
        QCOMPARE(events.Data, 1);
        QCOMPARE(events.Display, 1);

        // Re-applying an unchanged rate re-synchronises rows that fell out of step, one event each.
        list.GFAccommodation(0)->SetParentZoneARate(TRVXCurrency::FromDouble(1));
        list.AncillaryAccommodation(0)->SetParentZoneARate(TRVXCurrency::FromDouble(1));
        // Zeroed so that the next check counts only the events from re-applying the rate, not any
        // the row edits above may have raised.
        events.Data = 0;
        list.SetZoneARate(55.17241379);
        QCOMPARE(events.Data, 2);
        // No new display event: the analysis rate itself did not change.
        QCOMPARE(events.Display, 1);
        QCOMPARE(list.GFAccommodation(0)->ERVPerSqUnit(), 55.1724);
    }

    void rowsAddedLaterTakeTheCurrentRate()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        // Stored at four decimal places as raw 201234, which new rows take over when they are
        // attached.
        list.SetZoneARate(20.12345);
        TEventCounts events(list);
        TRVXZonedAccommodation* zone = list.AddGFAccommodation();
        QCOMPARE(zone->ParentZoneARate(), TRVXCurrency::FromRaw(201234));
        QCOMPARE(list.AddOtherIncome()->ParentZoneARate(), TRVXCurrency::FromRaw(201234));
        // Attaching rows raises no data event, even though they take a rate.
        QCOMPARE(events.Data, 0);
    }

    // Each row names a property-table entry, a value that differs from the default, the expected
    // data and display event counts, and whether the modified flag is set. The last five
    // properties leave the flag unset.
    void settersNotifyAsTheirKindSays_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("data");
        QTest::addColumn<int>("display");
        QTest::addColumn<bool>("modified");
        QTest::newRow("ERVSay") << "ERVSay" << QVariant(40000.0) << 1 << 1 << true;
        QTest::newRow("Description") << "Description" << QVariant("Unit 4") << 0 << 1 << true;
        QTest::newRow("IsMasterAnalysis") << "IsMasterAnalysis" << QVariant(true) << 0 << 1 << true;
        QTest::newRow("ManualITZA") << "ManualITZA" << QVariant(true) << 1 << 0 << true;
        QTest::newRow("ManualITZAFigure") << "ManualITZAFigure" << QVariant(700.0) << 1 << 0 << true;
        QTest::newRow("RoundITZAValue") << "RoundITZAValue" << QVariant(true) << 1 << 0 << true;
        QTest::newRow("AreasLocked") << "AreasLocked" << QVariant(true) << 1 << 0 << true;
        QTest::newRow("AmortisationPeriod") << "AmortisationPeriodInMonths" << QVariant(36) << 1 << 0 << true;
        QTest::newRow("RentFree") << "RentFreePeriodInMonths" << QVariant(6.0) << 1 << 0 << true;
        QTest::newRow("FitOut") << "FitOutPeriodInMonths" << QVariant(3.0) << 1 << 0 << true;
        QTest::newRow("FitOutExplicit") << "FitOutPeriodExplicit" << QVariant(true) << 1 << 0 << true;
        QTest::newRow("Capital") << "CapitalContributionCurrency" << QVariant(10000.0) << 1 << 0 << true;
        QTest::newRow("Allowance") << "FitOutAllowanceCurrency" << QVariant(5000.0) << 1 << 0 << true;
        QTest::newRow("Target") << "TargetRentForDeductions" << QVariant(qint64(400000000)) << 0 << 0 << true;
        QTest::newRow("Address") << "Address" << QVariant("12 High Street") << 0 << 0 << true;
        QTest::newRow("Town") << "Town" << QVariant("Leeds") << 0 << 0 << true;
        QTest::newRow("TransactionDate") << "TransactionDate" << QVariant(46000.0) << 0 << 0 << true;
        QTest::newRow("FloorType") << "FloorType" << QVariant(int(aftGrossExt)) << 0 << 0 << true;
        QTest::newRow("ReviewClause") << "ReviewClause" << QVariant(int(arcUnknown)) << 0 << 0 << true;
        QTest::newRow("ParkingSpaces") << "ParkingSpaces" << QVariant(4) << 0 << 0 << true;
        QTest::newRow("ShopDepthInches") << "ShopDepthInches" << QVariant(6.0) << 0 << 0 << true;
        QTest::newRow("SurveyorName") << "SurveyorName" << QVariant("J Smith") << 0 << 0 << true;
        QTest::newRow("TemplateCode") << "TemplateCode" << QVariant("Zoned") << 0 << 0 << true;
        QTest::newRow("AccommodationType") << "AccommodationType" << QVariant(int(accA3)) << 0 << 0 << false;
        QTest::newRow("ZoneARateNoIncentives") << "ZoneARateNoIncentives" << QVariant(12.0) << 0 << 0 << false;
        QTest::newRow("DimensionsAreMetric") << "DimensionsAreMetric" << QVariant(true) << 0 << 0 << false;
        QTest::newRow("Notes") << "Notes" << QVariant("Corner unit") << 0 << 0 << false;
        QTest::newRow("TransactionCode") << "TransactionCode" << QVariant("T1") << 0 << 0 << false;
    }
    void settersNotifyAsTheirKindSays()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QFETCH(int, data);
        QFETCH(int, display);
        QFETCH(bool, modified);
        TRVXAccommodationList list;
        list.SetModified(false);
        TEventCounts events(list);
        // Writing through the property table drives the same setter that code would call by name.
        const TRVXPropertyInfo* info = list.PropertyTable().Find(property);
        QVERIFY(info);
        info->Write(list, value);
        QCOMPARE(events.Data, data);
        QCOMPARE(events.Display, display);
        QCOMPARE(list.Modified(), modified);
        list.SetModified(false);
        info->Write(list, value); // the same value again changes nothing
        QCOMPARE(events.Data, data);
        QCOMPARE(events.Display, display);
        QVERIFY(!list.Modified());
        // The value read back must equal what was written, so each setter keeps the value as
        // given.
        QCOMPARE(info->Read(list), value);
    }

    void masterFlagAnnouncesOnlyBecomingMaster()
    {
        TRVXAccommodationList list;
        TEventCounts events(list);
        list.SetIsMasterAnalysis(true);
        list.SetIsMasterAnalysis(false);
        // Only becoming master raises the master event, but both changes raise a display event.
        QCOMPARE(events.Master, 1);
        QCOMPARE(events.Display, 2);
    }

    void modelChangeRewritesAncillaryRowsEvenWhenUnchanged()
    {
        TRVXAccommodationList list;
        TRVXAncillaryAccommodation* row = list.AddAncillaryAccommodation();
        row->SetAccommodationType(accOffices);
        list.SetModified(false);
        TEventCounts events(list);
        // The list already uses the generic model, yet the row's model is still rewritten, and no
        // type event fires.
        list.SetAccommodationType(accGeneric);
        QCOMPARE(row->AccommodationType(), accGeneric);
        QCOMPARE(events.Type, 0);
        list.SetAccommodationType(accZoned);
        QCOMPARE(row->AccommodationType(), accZoned);
        // A real change of model raises one type event, but no data event, and leaves the modified
        // flag and the rows as they were.
        QCOMPARE(events.Type, 1);
        QCOMPARE(events.Data, 0);
        QVERIFY(!list.Modified());
        QCOMPARE(list.NumberOfAncillaryAccommodations(), 1);
    }

    void manualITZAReachesEveryZone()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        TRVXZonedAccommodation* before = list.AddGFAccommodation();
        // The zone added before the switch is updated as well as the one added after it.
        list.SetManualITZA(true);
        TRVXZonedAccommodation* after = list.AddGFAccommodation();
        QVERIFY(before->ManualITZA());
        QVERIFY(after->ManualITZA());
        TRVXAncillaryAccommodation* ancillary = list.AddAncillaryAccommodation();
        QVERIFY(ancillary->ManualITZA()); // every row takes the switch when attached
        list.SetManualITZA(false);
        QVERIFY(!before->ManualITZA());
        QVERIFY(ancillary->ManualITZA()); // later switches reach the zones only
    }

    void modelCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<TRVXAccommodationType>("model");
        // Codes are read without regard to case. Both "S" and "O" give the generic model, and an
        // empty or unknown code gives zoned.
        QTest::newRow("S") << "S" << accGeneric;
        QTest::newRow("o") << "o" << accGeneric;
        QTest::newRow("a") << "a" << accA3;
        QTest::newRow("F") << "F" << accOffices;
        QTest::newRow("I") << "I" << accIndustrial;
        QTest::newRow("Z") << "Z" << accZoned;
        QTest::newRow("empty") << "" << accZoned;
        QTest::newRow("unknown") << "X" << accZoned;
    }
    void modelCodes()
    {
        QFETCH(QString, code);
        QFETCH(TRVXAccommodationType, model);
        QCOMPARE(TRVXAccommodationList::GetAccTypeFromEDCode(code), model);
    }

    void codesOfModels()
    {
        QStringList codes;
        for (auto model : {accZoned, accGeneric, accA3, accOffices, accIndustrial})
            codes << TRVXAccommodationList::GetEDCodeFromAccType(model);
        // The reverse mapping always gives upper case, and "S" for the generic model.
        QCOMPARE(codes, (QStringList{"Z", "S", "A", "F", "I"}));
    }

    void dummyBudgetAnalysis_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<double>("rentSay");
        QTest::addColumn<double>("income");
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("dummy");
        // The description must be exactly "Budget Rents", with matching case. A Rent Say, rent or
        // rate other than zero each make it a real analysis. The empty budget still has one income
        // row, with a rent of 0.
        QTest::newRow("empty budget") << "Budget Rents" << 0.0 << 0.0 << 0.0 << true;
        QTest::newRow("other case") << "Budget rents" << 0.0 << 0.0 << 0.0 << false;
        QTest::newRow("with Rent Say") << "Budget Rents" << 100.0 << 0.0 << 0.0 << false;
        QTest::newRow("with rent") << "Budget Rents" << 0.0 << 500.0 << 0.0 << false;
        // The rate alone, with no rent, is enough to rule out a dummy.
        QTest::newRow("with rate only") << "Budget Rents" << 0.0 << 0.0 << 20.0 << false;
        QTest::newRow("not a budget") << "Letting" << 0.0 << 0.0 << 0.0 << false;
    }
    void dummyBudgetAnalysis()
    {
        QFETCH(QString, description);
        QFETCH(double, rentSay);
        QFETCH(double, income);
        QFETCH(double, rate);
        QFETCH(bool, dummy);
        TRVXAccommodationList list;
        list.SetDescription(description);
        list.SetERVSay(rentSay);
        AddIncome(list, income);
        list.SetZoneARate(rate);
        QCOMPARE(list.IsDummyAnalysis(), dummy);
    }

    void imperialAndMetricConversion()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        TRVXZonedAccommodation* zone = AddZone(list, 1000, 1);
        TRVXAncillaryAccommodation* store = AddOwnRateArea(list, 100, 4);
        TRVXOtherAccommodation* income = AddIncome(list, 500);
        list.SetZoneARate(50);

        // 1,000 sq ft × 0.0929 = 92.9 m². The Zone A rate is divided by 0.0929 (about 538.21), and
        // the zone's rate is held to four places as 538.2131. The store's own rate and the income
        // rent stay as they were.
        list.ConvertFromImperialToMetric();
        QVERIFY(list.DimensionsAreMetric());
        QCOMPARE(zone->Area(), 92.9);
        QCOMPARE(list.ZoneARate(), 50 / 0.0929);
        QCOMPARE(zone->ERVPerSqUnit(), 538.2131);
        QCOMPARE(store->OtherRate(), 4.0);
        QCOMPARE(income->Rent(), 500.0);

        list.ConvertFromMetricToImperial();
        QVERIFY(!list.DimensionsAreMetric());
        // Converting back is checked within 1e-9 rather than exactly, because of floating-point
        // rounding. The zone's stored rate, however, returns to exactly 50.
        QVERIFY(qAbs(zone->Area() - 1000) < 1e-9);
        QVERIFY(qAbs(list.ZoneARate() - 50) < 1e-9);
        QCOMPARE(zone->ERVPerSqUnit(), 50.0);
        QVERIFY(qAbs(store->Area() - 100) < 1e-9);
    }

    void sortOutIndexesNumbersEachList()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        for (int i = 0; i < 3; ++i)
            list.AddGFAccommodation();
        list.AddAncillaryAccommodation();
        list.AddGFAdjustment();
        list.AddGFAdjustment();
        list.MoveGFAccom(list.GFAccommodation(2), list.GFAccommodation(0));
        // Renumbers each list on its own, from 0, in its current order; the moved Zone C now has
        // index 0.
        list.SortOutIndexes();
        QCOMPARE(list.GFAccommodation(0)->AccUnitName(), QStringLiteral("Zone C"));
        QCOMPARE(list.GFAccommodation(0)->AccommodationIndex(), 0);
        QCOMPARE(list.GFAccommodation(2)->AccommodationIndex(), 2);
        QCOMPARE(list.AncillaryAccommodation(0)->AccommodationIndex(), 0);
        QCOMPARE(list.GFAdjustment(1)->AdjustmentIndex(), 1);
    }

    // The setup covers what reset clears (rows, rate, manual ITZA and its figure, rent free,
    // amortisation, target rent, Rent Say, template) and what it keeps (description, model, ITZA
    // rounding, explicit fit-out).
    void resetKeepsDescriptionModelAndSwitches()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        list.SetDescription("Unit 4");
        BuildWorkedExample(list);
        list.AddGFAdjustment();
        list.SetZoneARate(50);
        list.SetManualITZA(true);
        list.SetManualITZAFigure(700);
        list.SetRoundITZAValue(true);
        list.SetFitOutPeriodExplicit(true);
        list.SetRentFreePeriodInMonths(6);
        list.SetAmortisationPeriodInMonths(36);
        list.SetERVSay(40000);
        list.SetTemplateCode("Zoned");
        list.CalculateZoneARateFromTargetRent(40000, false);

        list.ResetAccommodationList();
        QCOMPARE(
            list.NumberOfGFAccommodations() + list.NumberOfAncillaryAccommodations() + list.NumberOfGFAdjustments(), 0);
        QCOMPARE(list.ZoneARate(), 0.0);
        QVERIFY(!list.ManualITZA());
        QCOMPARE(list.ManualITZAFigure(), 0.0);
        QCOMPARE(list.RentFreePeriodInMonths(), 0.0);
        // Amortisation goes back to its default of 60 months rather than to zero.
        QCOMPARE(list.AmortisationPeriodInMonths(), 60);
        QCOMPARE(list.TargetRentForDeductions(), TRVXCurrency());
        QCOMPARE(list.ERVSay(), 0.0);
        QCOMPARE(list.TemplateCode(), QString());
        QCOMPARE(list.Description(), QStringLiteral("Unit 4"));
        QCOMPARE(list.AccommodationType(), accZoned);
        QVERIFY(list.RoundITZAValue());
        QVERIFY(list.FitOutPeriodExplicit());
    }

    void linkingPutsEachRowInItsListInReadingOrder()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        QList<TRVXSaveableObject*> loose;
        const auto make = [&](TRVXSaveableObject* iObject) {
            // The parent key is given in lower case, so linking must match the analysis key
            // without regard to case.
            iObject->SetParentID(list.RVXID().toLower());
            loose << iObject;
        };
        auto* zone1 = new TRVXZonedAccommodation;
        auto* basic = new TRVXBasicAccommodation;
        auto* ancillary = new TRVXAncillaryAccommodation;
        auto* zone2 = new TRVXZonedAccommodation;
        auto* income = new TRVXOtherAccommodation;
        auto* spec = new TRVXAccSpecification;
        auto* gfFree = new TRVXAccAdjustment;
        gfFree->SetAppliesTo(atGFUserSpecifiedText);
        auto* zoneAdj = new TRVXAccAdjustment;
        zoneAdj->SetAppliesTo(atParticularZone);
        auto* freeText = new TRVXAccAdjustment;
        freeText->SetAppliesTo(atUserSpecifiedText);
        // Rows are added in mixed order, so the checks show that each kind is sorted into its own
        // list while keeping reading order within that list.
        for (TRVXSaveableObject* object : std::initializer_list<TRVXSaveableObject*>{
                 zone1, basic, ancillary, zone2, income, spec, gfFree, zoneAdj, freeText})
            make(object);

        // Every object is indexed before any of them links, so each lookup of the parent can
        // succeed.
        TRVXObjectIndex index;
        index.Add(list.RVXID(), &list);
        for (TRVXSaveableObject* object : loose)
            index.Add(object->RVXID(), object);
        for (TRVXSaveableObject* object : loose)
            object->SetChildren(index);

        QCOMPARE(list.NumberOfGFAccommodations(), 2);
        QCOMPARE(list.GFAccommodation(0), zone1);
        QCOMPARE(list.GFAccommodation(1), zone2);
        QCOMPARE(list.BasicAcommodation(0), basic);
        QCOMPARE(list.AncillaryAccommodation(0), ancillary);
        QCOMPARE(list.NumberOfAncillaryAccommodations(), 1);
        QCOMPARE(list.OtherIncome(0), income);
        QCOMPARE(list.Specification(0), spec);
        // Ground-floor free text and particular-zone adjustments join the ground-floor
        // adjustments; plain free text joins the ancillary adjustments.
        QCOMPARE(list.GFAdjustment(0), gfFree);
        QCOMPARE(list.GFAdjustment(1), zoneAdj);
        QCOMPARE(list.AncillaryAdjustment(0), freeText);
        QCOMPARE(zone1->Parent(), &list);
        // Linked rows go into the typed lists, not the general child list.
        QCOMPARE(list.NumberOfChildren(), 0);

        TRVXNamedObjectList contained;
        list.GetListOfContainedObjects(contained);
        QList<TRVXSaveableObject*> order;
        for (const auto& entry : contained)
            order << entry.Object;
        // Contained objects are listed by kind: zones, ground-floor adjustments, ancillary rows,
        // ancillary adjustments, income, basic rows, then specifications.
        QCOMPARE(order,
                 (QList<TRVXSaveableObject*>{zone1, zone2, gfFree, zoneAdj, ancillary, freeText, income, basic, spec}));
    }
};

QTEST_APPLESS_MAIN(TestAccommodationList)
#include "tst_accommodationlist.moc"
