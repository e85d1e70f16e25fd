// The zoning calculation: ITZA, totals per model, and the closed-form back-solve.

#include "support/RVXAnalysisBuilders.h"

#include <QRandomGenerator>
#include <QTest>

// Checks the zoning calculation of TRVXAccommodationList: ITZA with rounding, a manual figure and
// excluded zones, the totals each accommodation model gives, and the back-solve of the Zone A rate
// from a target rent. Fixed analyses come from BuildWorkedExample and BuildEveryRowKind, and
// random ones from BuildRandomAnalysis, which is driven by seeded generators so each run sees the
// same samples. The back-solve tests set the rate through CalculateZoneARateFromTargetRent and
// read the rent back through GetTotalERVDeductionsAndAdjustments, measuring the gap with
// RelativeGap. The metatype declaration lets the accommodation model serve as a QTest data column.
Q_DECLARE_METATYPE(TRVXAccommodationType)

namespace {

// Every kind of row and adjustment, for the model comparison: zones 100 at A/1 and 200 at A/2,
// a linked area of 400 at A/10 and 50 %, an own-rate area of 100 at 5, a basic row of 50 at 10,
// income of 300, a ground-floor amount of -200 and another adjustment of 1,000.
void BuildEveryRowKind(TRVXAccommodationList& ioList, TRVXAccommodationType iModel)
{
    // Rows are added under the zoned model and the model is switched only afterwards, so every
    // model in totalsPerModel sees the same zones, areas and ground-floor amount and differs only
    // in which of them it counts.
    ioList.SetAccommodationType(accZoned);
    AddZone(ioList, 100, 1);
    AddZone(ioList, 200, 2);
    AddLinkedArea(ioList, 400, 10, 50);
    AddOwnRateArea(ioList, 100, 5);
    TRVXBasicAccommodation* basic = ioList.AddBasicAccommodation();
    basic->SetArea(50);
    basic->SetOtherRate(10);
    AddIncome(ioList, 300);
    AddGFAdj(ioList, atGroundFloor, amAmount, -200);
    AddOtherAdj(ioList, atUserSpecifiedText, amAmount, 1000);
    ioList.SetAccommodationType(iModel);
    ioList.SetZoneARate(20);
}

double RelativeGap(double iActual, double iExpected)
{
    // Divides by the expected value but never by less than 1, so a target near zero is checked as
    // an absolute gap: expected 0.4 and actual 0.5 give 0.1, not 0.25.
    return qAbs(iActual - iExpected) / qMax(1.0, qAbs(iExpected));
}

// A random zoned, generic or A3 analysis with every adjustment kind and incentives, without
// excluded zones or ITZA rounding.
void BuildRandomAnalysis(TRVXAccommodationList& ioList, QRandomGenerator& ioRandom)
{
    // Draws evenly from iLow up to iHigh, since generateDouble lies in [0, 1).
    const auto uniform = [&ioRandom](double iLow, double iHigh) {
        return iLow + ioRandom.generateDouble() * (iHigh - iLow);
    };
    // Returns an index from 0 to iCount - 1, as bounded excludes its argument.
    const auto pick = [&ioRandom](int iCount) { return static_cast<int>(ioRandom.bounded(iCount)); };
    const TRVXAccommodationType models[] = {accZoned, accGeneric, accA3};
    ioList.SetAccommodationType(models[pick(3)]);
    // The denominators a zone or linked area can be drawn with; pick(8) reaches all eight.
    const double denominators[] = {1, 2, 4, 8, 10, 12, 15, 20};

    // Ground-floor rows belong to the zoned model only.
    const bool zoned = ioList.AccommodationType() == accZoned;
    // A zoned analysis gets one to six zones, the other models none.
    const int zones = zoned ? 1 + pick(6) : 0;
    for (int i = 0; i < zones; ++i)
        AddZone(ioList, uniform(10, 800), denominators[pick(8)]);
    // Zero to five ancillary rows, about one in three at its own rate and the rest linked to Zone
    // A at a drawn denominator and percentage.
    for (int i = 0, n = pick(6); i < n; ++i) {
        if (pick(3) == 0)
            AddOwnRateArea(ioList, uniform(10, 2000), uniform(1, 30));
        else
            AddLinkedArea(ioList, uniform(10, 2000), denominators[pick(8)], uniform(5, 100));
    }
    // An analysis left with neither zones nor ancillary rows gets one linked area at A/1 and 100
    // %, so its rent has a part tied to the Zone A rate.
    if (!zoned && ioList.NumberOfAncillaryAccommodations() == 0)
        AddLinkedArea(ioList, uniform(100, 2000), 1, 100);
    // Zero to two income rows, some of them negative.
    for (int i = 0, n = pick(3); i < n; ++i)
        AddIncome(ioList, uniform(-500, 5000));

    // Gives the external reference of a random row of the kind the type names; when no row comes
    // back, or one draw in eight, it gives the text "dangling", so adjustments pointing at no row
    // are covered too.
    const auto randomRowID = [&](TRVXAccAdjustmentType iType) -> QString {
        TRVXAccommodation* row = nullptr;
        if (iType == atParticularZone)
            row = ioList.GFAccommodation(pick(qMax(1, ioList.NumberOfGFAccommodations())));
        else if (iType == atParticularAncillary)
            row = ioList.AncillaryAccommodation(pick(qMax(1, ioList.NumberOfAncillaryAccommodations())));
        else if (iType == atParticularOther)
            row = ioList.OtherIncome(pick(qMax(1, ioList.NumberOfOtherIncomes())));
        if (!row || pick(8) == 0)
            return QStringLiteral("dangling");
        return row->ExternalReference();
    };
    const TRVXAccAdjustmentType gfTypes[] = {atGroundFloor, atParticularZone, atGFUserSpecifiedText};
    // Zero to three ground-floor adjustments, only for the zoned model; two in three are
    // percentages drawn as fractions between -0.2 and 0.2, the rest amounts between -2,000 and
    // 2,000, and only a particular-zone adjustment names a row.
    for (int i = 0, n = zoned ? pick(4) : 0; i < n; ++i) {
        const TRVXAccAdjustmentType type = gfTypes[pick(3)];
        const bool percentage = pick(3) != 0;
        const QString id = type == atParticularZone ? randomRowID(type) : QString();
        AddGFAdj(ioList, type, percentage ? amPercentage : amAmount,
                 percentage ? uniform(-0.2, 0.2) : uniform(-2000, 2000), id);
    }
    const TRVXAccAdjustmentType otherTypes[] = {atAncillary,        atOverall,         atParticularAncillary,
                                                atOtherIncome,      atParticularOther, atOverallAndGFAdj,
                                                atUserSpecifiedText};
    // Zero to four other adjustments of any of the seven kinds; each gets a reference from
    // randomRowID even when its kind names no row.
    for (int i = 0, n = pick(5); i < n; ++i) {
        const TRVXAccAdjustmentType type = otherTypes[pick(7)];
        const bool percentage = pick(3) != 0;
        AddOtherAdj(ioList, type, percentage ? amPercentage : amAmount,
                    percentage ? uniform(-0.2, 0.2) : uniform(-2000, 2000), randomRowID(type));
    }

    const int periods[] = {0, 36, 60, 120};
    ioList.SetAmortisationPeriodInMonths(periods[pick(4)]);
    // Rent free, capital contribution and fit-out allowance are each on about half the time; the
    // fit-out months are always set while the explicit flag is drawn on its own.
    ioList.SetRentFreePeriodInMonths(pick(2) ? uniform(0, 12) : 0);
    ioList.SetFitOutPeriodExplicit(pick(2) != 0);
    ioList.SetFitOutPeriodInMonths(uniform(0, 6));
    ioList.SetCapitalContributionCurrency(pick(2) ? uniform(0, 50000) : 0);
    ioList.SetFitOutAllowanceCurrency(pick(2) ? uniform(0, 20000) : 0);
}

} // namespace

// Each _data slot feeds its rows into the slot of the same name without the suffix.
class TestZoningCalculation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workedExample()
    {
        TRVXAccommodationList list;
        BuildWorkedExample(list);
        // With no zone excluded and no rounding, the shown total and the weighted area both give
        // the ITZA of 675.
        QCOMPARE(list.GetTotalWeightedGroundFloorArea(false), 675.0);
        QCOMPARE(list.GetGFWeightedArea(), 675.0);

        // With no incentives the rate is 40,000 over 725 weighted units, the ITZA of 675 plus 50
        // beyond the ground floor, which is 55.1724 to four places.
        TShopwiseRec rec = list.CalculateZoneARateFromTargetRent(40000, true);
        QCOMPARE(rec.ZoneAWithDeductions, 40000 / 725.0);
        QCOMPARE(rec.ZoneAWithoutDeductions, 40000 / 725.0);
        // Without incentives there is nothing to deduct, so both rates agree and AreDeductions
        // stays false.
        QVERIFY(!rec.AreDeductions);
        QCOMPARE(list.ZoneARate(), 40000 / 725.0);
        QCOMPARE(QString::number(list.ZoneARate(), 'f', 4), QStringLiteral("55.1724"));

        // Six months rent free make 4,000 of the 40,000 into deductions, so the rate falls to
        // 36,000 / 725 = 49.6552 while the rate without incentives stays at 55.1724.
        list.SetRentFreePeriodInMonths(6);
        rec = list.CalculateZoneARateFromTargetRent(40000, true);
        QVERIFY(rec.AreDeductions);
        QCOMPARE(rec.ZoneAWithDeductions, 36000 / 725.0);
        QCOMPARE(QString::number(rec.ZoneAWithDeductions, 'f', 4), QStringLiteral("49.6552"));
        QCOMPARE(rec.ZoneAWithoutDeductions, 40000 / 725.0);
        QCOMPARE(list.ZoneARateNoIncentives(), 40000 / 725.0);
        QCOMPARE(list.GetTotalOfDeductions(40000), 4000.0);
        // The headline total adds the deductions back and reaches the target, while the total
        // before deductions is the 36,000 left after them.
        QVERIFY(RelativeGap(list.GetTotalERVDeductionsAndAdjustments(), 40000) < 1e-6);
        QVERIFY(RelativeGap(list.GetTotalERVAndAdjustments(), 36000) < 1e-6);
    }

    void rentSayRefreshesTargetAndRateWithoutIncentivesOnly()
    {
        TRVXAccommodationList list;
        BuildWorkedExample(list);
        // Working from a rent "say" refreshes only the rate without incentives and the target
        // rent; the rate of 10 set here must be kept.
        list.SetZoneARate(10);
        list.SetERVSay(40000);
        list.CalculateZoneARateFromERVSay();
        QCOMPARE(list.ZoneARate(), 10.0);
        QCOMPARE(list.ZoneARateNoIncentives(), 40000 / 725.0);
        QCOMPARE(list.TargetRentForDeductions(), TRVXCurrency::FromDouble(40000));
    }

    void roundedITZA_data()
    {
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::addColumn<double>("runningTotal");
        QTest::addColumn<double>("finalSum");
        // Both zones sit at A/1, so each weighted area equals its area. The running total rounds
        // each zone half to even (2.5 to 2, plus 1 gives 3) and the final sum rounds the whole
        // (3.5 to 4); likewise 100 + 50 gives 150 against 150.8 rounded to 151.
        QTest::newRow("2.5 and 1.0") << 2.5 << 1.0 << 3.0 << 4.0;
        QTest::newRow("100.4 and 50.4") << 100.4 << 50.4 << 150.0 << 151.0;
        // Each 0.25 rounds to 0, and the sum of 0.5 rounds to the even 0 as well.
        QTest::newRow("half to even down") << 0.25 << 0.25 << 0.0 << 0.0;
    }
    void roundedITZA()
    {
        QFETCH(double, first);
        QFETCH(double, second);
        QFETCH(double, runningTotal);
        QFETCH(double, finalSum);
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        AddZone(list, first, 1);
        AddZone(list, second, 1);
        list.SetRoundITZAValue(true);
        QCOMPARE(list.GetTotalWeightedGroundFloorArea(false), runningTotal);
        QCOMPARE(list.GetGFWeightedArea(), finalSum);
        list.SetZoneARate(10);
        // The ERV follows the rounded final sum, not the running total.
        QCOMPARE(list.GetGFERV(), finalSum * 10);
    }

    void manualITZAReplacesTheZones()
    {
        TRVXAccommodationList list;
        BuildWorkedExample(list);
        list.SetZoneARate(50);
        // A manual figure of 700 replaces the ITZA of 675 in the weighted area, the ERV (700 x 50)
        // and the shown total, while the unweighted 1,100 is untouched.
        list.SetManualITZA(true);
        list.SetManualITZAFigure(700);
        QCOMPARE(list.GetGFWeightedArea(), 700.0);
        QCOMPARE(list.GetGFERV(), 35000.0);
        QCOMPARE(list.GetTotalWeightedGroundFloorArea(false), 700.0);
        QCOMPARE(list.GetTotalWeightedGroundFloorArea(true), 1100.0);
        QCOMPARE(list.GetGFArea(), 1100.0);
        // Switching the manual figure off brings the zones' 675 back.
        list.SetManualITZA(false);
        QCOMPARE(list.GetGFERV(), 675 * 50.0);
    }

    void excludedZoneCountsOnlyInTheShownITZA()
    {
        TRVXAccommodationList list;
        BuildWorkedExample(list);
        list.SetZoneARate(50);
        // The third zone, 300 at A/4, is excluded: the area drops to 800 and the weighted area by
        // 75 to 600, giving 30,000 at 50, yet the shown total keeps 675.
        list.GFAccommodation(2)->SetExcludeAreaFromTotal(true);
        QCOMPARE(list.GetGFArea(), 800.0);
        QCOMPARE(list.GetGFWeightedArea(), 600.0);
        QCOMPARE(list.GetGFERV(), 30000.0);
        QCOMPARE(list.GetTotalWeightedGroundFloorArea(false), 675.0);
        QCOMPARE(list.GetTotalWeightedGroundFloorArea(true), 1100.0);
        // Excluding the ancillary row takes its area out of the total but leaves its unweighted
        // area and its ERV of 2,500.
        list.AncillaryAccommodation(0)->SetExcludeAreaFromTotal(true);
        QCOMPARE(list.GetAncillaryArea(), 0.0);
        QCOMPARE(list.GetTotalUnweightedAncillaryArea(), 500.0);
        QCOMPARE(list.GetAncillaryERV(), 2500.0);
    }

    void totalsPerModel_data()
    {
        QTest::addColumn<TRVXAccommodationType>("model");
        QTest::addColumn<double>("totalArea");
        QTest::addColumn<double>("totalERV");
        QTest::addColumn<double>("totalAdjustments");
        // Zoned: ITZA 200 x 20 + 400 x 0.1 x 20 + 100 x 5 + 300. Overall: 400 x 50 % x 20 + 500 + 300.
        QTest::newRow("zoned") << accZoned << 800.0 << 5600.0 << 800.0;
        // Generic and A3 drop the zones and the ground-floor amount: the area is 400 + 100 and the
        // adjustments only the 1,000.
        QTest::newRow("generic") << accGeneric << 500.0 << 4800.0 << 1000.0;
        QTest::newRow("A3") << accA3 << 500.0 << 4800.0 << 1000.0;
        // Offices and industrial count only the own-rate area and the income, 500 + 300; the
        // linked area adds nothing to their ERV.
        QTest::newRow("offices") << accOffices << 500.0 << 800.0 << 1000.0;
        QTest::newRow("industrial") << accIndustrial << 500.0 << 800.0 << 1000.0;
    }
    void totalsPerModel()
    {
        QFETCH(TRVXAccommodationType, model);
        QFETCH(double, totalArea);
        QFETCH(double, totalERV);
        QFETCH(double, totalAdjustments);
        TRVXAccommodationList list;
        BuildEveryRowKind(list, model);
        QCOMPARE(list.GetTotalArea(), totalArea);
        QCOMPARE(list.GetTotalERV(), totalERV);
        QCOMPARE(list.GetTotalAdjustments(), totalAdjustments);
        // In every model the basic row stays out of the total area and ERV but is counted on its
        // own: 50 at 10 gives 500.
        QCOMPARE(list.GetTotalERVAndAdjustments(), totalERV + totalAdjustments);
        QCOMPARE(list.GetBasicAccommodationTotalArea(), 50.0);
        QCOMPARE(list.GetBasicAccommodationTotalERV(), 500.0);
        QCOMPARE(list.GetOtherIncomeTotal(), 300.0);
    }

    void backSolveIsNotPerformedForOwnRateModels_data()
    {
        QTest::addColumn<TRVXAccommodationType>("model");
        QTest::newRow("offices") << accOffices;
        QTest::newRow("industrial") << accIndustrial;
    }
    void backSolveIsNotPerformedForOwnRateModels()
    {
        QFETCH(TRVXAccommodationType, model);
        TRVXAccommodationList list;
        BuildEveryRowKind(list, model);
        // Rates set beforehand must survive: for offices and industrial the back-solve returns
        // zeros and leaves both rates alone, though the target of 25,000 is still stored.
        list.SetZoneARateNoIncentives(7);
        list.SetRentFreePeriodInMonths(6);
        const TShopwiseRec rec = list.CalculateZoneARateFromTargetRent(25000, true);
        QCOMPARE(rec.ZoneAWithDeductions, 0.0);
        QCOMPARE(rec.ZoneAWithoutDeductions, 0.0);
        QVERIFY(!rec.AreDeductions);
        QCOMPARE(list.ZoneARate(), 20.0);
        QCOMPARE(list.ZoneARateNoIncentives(), 7.0);
        QCOMPARE(list.TargetRentForDeductions(), TRVXCurrency::FromDouble(25000));
    }

    void backSolveWithoutRateLinkedAreaGivesZeros()
    {
        TRVXAccommodationList list;
        // A generic analysis with only an own-rate area has nothing tied to the Zone A rate; here
        // the back-solve returns zeros and also clears both rates, unlike the own-rate models.
        list.SetAccommodationType(accGeneric);
        AddOwnRateArea(list, 100, 5);
        list.SetZoneARate(12);
        const TShopwiseRec rec = list.CalculateZoneARateFromTargetRent(1000, true);
        QCOMPARE(rec.ZoneAWithDeductions, 0.0);
        QCOMPARE(rec.ZoneAWithoutDeductions, 0.0);
        QCOMPARE(list.ZoneARate(), 0.0);
        QCOMPARE(list.ZoneARateNoIncentives(), 0.0);
    }

    void backSolveAccountsForEveryAdjustmentKind()
    {
        TRVXAccommodationList list;
        BuildWorkedExample(list);
        // A row of each kind an adjustment can name is made available, so every adjustment kind
        // below has something to act on.
        TRVXZonedAccommodation* zoneB = list.GFAccommodation(1);
        TRVXAncillaryAccommodation* store = AddOwnRateArea(list, 200, 6);
        TRVXOtherAccommodation* advert = AddIncome(list, 1500);
        AddGFAdj(list, atGroundFloor, amPercentage, -0.05);
        AddGFAdj(list, atParticularZone, amPercentage, 0.1, zoneB->ExternalReference());
        AddGFAdj(list, atGFUserSpecifiedText, amPercentage, -0.025);
        AddGFAdj(list, atGroundFloor, amAmount, -750);
        AddOtherAdj(list, atOverall, amPercentage, -0.02);
        AddOtherAdj(list, atOverallAndGFAdj, amPercentage, 0.03);
        AddOtherAdj(list, atAncillary, amPercentage, -0.1);
        // The two particular-ancillary adjustments name different rows, the new store and the
        // first ancillary row of the worked example.
        AddOtherAdj(list, atParticularAncillary, amPercentage, 0.15, store->ExternalReference());
        AddOtherAdj(list, atParticularAncillary, amPercentage, 0.15,
                    list.AncillaryAccommodation(0)->ExternalReference());
        AddOtherAdj(list, atOtherIncome, amPercentage, -0.2);
        AddOtherAdj(list, atParticularOther, amPercentage, 0.1, advert->ExternalReference());
        AddOtherAdj(list, atUserSpecifiedText, amAmount, 400);
        // A long amortisation period, rent free and a capital contribution put deductions into the
        // solve.
        list.SetAmortisationPeriodInMonths(120);
        list.SetRentFreePeriodInMonths(9);
        list.SetCapitalContributionCurrency(25000);

        // An uneven target keeps round numbers from hiding a gap; the rent read back must lie
        // within one millionth of it.
        const TShopwiseRec rec = list.CalculateZoneARateFromTargetRent(87654.32, true);
        QVERIFY(rec.AreDeductions);
        QCOMPARE(list.ZoneARate(), rec.ZoneAWithDeductions);
        QVERIFY2(RelativeGap(list.GetTotalERVDeductionsAndAdjustments(), 87654.32) < 1e-6,
                 qPrintable(QString::number(list.GetTotalERVDeductionsAndAdjustments(), 'f', 6)));
    }

    void listsOfAdjustmentValuesMatchEachAdjustment()
    {
        // The values worked out for a whole list at once are those of each adjustment on its own, also for
        // rows named twice, named rows that are gone and amounts.
        QRandomGenerator random(20261217);
        for (int sample = 0; sample < 500; ++sample) {
            TRVXAccommodationList list;
            BuildRandomAnalysis(list, random);
            // Percentage adjustments depend on the rate, so one is set before the values are read.
            list.SetZoneARate(10 + random.generateDouble() * 90);
            const QList<double> groundFloor = list.GroundFloorAdjustmentValues();
            QCOMPARE(groundFloor.size(), list.NumberOfGFAdjustments());
            for (int i = 0; i < groundFloor.size(); ++i)
                QCOMPARE(groundFloor.at(i), list.GFAdjustment(i)->GetValue());
            const QList<double> other = list.OtherAdjustmentValues();
            QCOMPARE(other.size(), list.NumberOfAncillaryAdjustments());
            double total = 0;
            for (int i = 0; i < other.size(); ++i) {
                QCOMPARE(other.at(i), list.AncillaryAdjustment(i)->GetValue());
                total += other.at(i);
            }
            // The ancillary-adjustments total must equal the sum of the listed values, each
            // adjustment counted once.
            QCOMPARE(list.GetAncillaryAdjustmentsTotal(), total);
        }
    }

    void backSolveReproducesTheTargetRent()
    {
        // For random analyses the rate solved from a headline rent gives that headline rent back,
        // up to the four decimals of the rate the rows carry (0.01 per 10,000 of rent).
        QRandomGenerator random(20261216);
        int solved = 0;
        for (int sample = 0; sample < 2000; ++sample) {
            TRVXAccommodationList list;
            BuildRandomAnalysis(list, random);
            // The headline rent of a realistic rate: rent at the rate plus deductions on that rent.
            list.SetZoneARate(20 + random.generateDouble() * 180);
            // The deductions are treated as linear in the rent: their value at 0 is the fixed part
            // and the step from 0 to 1 the share per unit of rent. Solving H = E + fixed + share x
            // H gives H = (E + fixed) / (1 - share); with E 36,000, fixed 0 and share 0.1 that is
            // 40,000.
            const double fixedPart = list.GetTotalOfDeductions(0);
            const double perUnitTarget = list.GetTotalOfDeductions(1) - fixedPart;
            const double target = (list.GetTotalERVAndAdjustments() + fixedPart) / (1 - perUnitTarget);
            // Negative incomes and adjustments can make the headline rent zero or less; such
            // samples are skipped.
            if (target <= 0)
                continue;
            const TShopwiseRec rec = list.CalculateZoneARateFromTargetRent(target, true);
            QCOMPARE(list.ZoneARate(), rec.ZoneAWithDeductions);
            const double total = list.GetTotalERVDeductionsAndAdjustments();
            // 0.01 per 10,000 of target is a relative tolerance of one millionth.
            QVERIFY2(qAbs(total - target) <= 0.01 * target / 10000,
                     qPrintable(QStringLiteral("sample %1: target %2, total %3, rate %4")
                                    .arg(sample)
                                    .arg(target, 0, 'f', 6)
                                    .arg(total, 0, 'f', 6)
                                    .arg(rec.ZoneAWithDeductions, 0, 'f', 6)));
            ++solved;
        }
        // At least three quarters of the samples must be solved, so skipped samples cannot empty
        // the test.
        QVERIFY(solved > 1500);
    }
};

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestZoningCalculation)
#include "tst_zoningcalculation.moc"
