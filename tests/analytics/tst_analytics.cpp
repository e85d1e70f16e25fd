// Analytics beyond the calculator: zone rows from width and depth, both units, the discounted net
// effective rent against hand-worked figures, and the sensitivity strip against the back-solve run on
// the analysis with each change made.

#include "analytics/RVXAreaUnits.h"
#include "analytics/RVXAutoZoning.h"
#include "analytics/RVXNetEffectiveRent.h"
#include "analytics/RVXSensitivity.h"
#include "analytics/RVXShopChecks.h"

#include "analysis/RVXAnalysisRegistry.h"
#include "objects/RVXObjectLoader.h"
#include "support/RVXAnalysisBuilders.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Tests the analytics helpers built on TRVXAccommodationList: AutoZoneRows and SplitMaskedArea
// make zone rows from a frontage width and depth, the unit helpers convert between square feet and
// square metres, and DiscountedNetEffectiveRent is checked against hand-worked figures and against
// an analysis's own incentives. SensitivityRows is compared row by row with the back-solve run on
// a fresh analysis with that row's change made. Analyses come from the high-street example file
// through LoadAnalysis, once initTestCase has registered the classes, or from BuildWithIncentives.
// Zone rows are compared as "name:area:denominator" text, so a whole list is checked in one
// comparison.
const QString kHighStreet = QStringLiteral(RVX_EXAMPLES_DIR "/high-street-shop.rvxacc");

// Takes the loaded root object and returns it as an analysis; any other kind of object stops the
// run with a fatal message.
std::unique_ptr<TRVXAccommodationList> LoadAnalysis(const QString& iFile)
{
    auto root = TRVXObjectLoader::LoadObject(iFile);
    auto* analysis = dynamic_cast<TRVXAccommodationList*>(root.get());
    if (!analysis)
        qFatal("%s holds no analysis", qPrintable(iFile));
    // Released only after the cast has succeeded: ownership passes from the root to the returned
    // pointer, and keeping both would delete the object twice.
    root.release();
    return std::unique_ptr<TRVXAccommodationList>(analysis);
}

// A zoned analysis with a remainder at A/8 and every kind of incentive.
void BuildWithIncentives(TRVXAccommodationList& ioList)
{
    BuildWorkedExample(ioList);
    // A fourth ground-floor row, which the sensitivity change Remainder16 reaches as
    // GFAccommodation(3).
    TRVXZonedAccommodation* remainder = AddZone(ioList, 250, 8);
    remainder->SetAccUnitName(QStringLiteral("Remainder"));
    ioList.SetAmortisationPeriodInMonths(60);
    ioList.SetRentFreePeriodInMonths(6);
    ioList.SetFitOutPeriodExplicit(true);
    ioList.SetFitOutPeriodInMonths(2);
    ioList.SetCapitalContributionCurrency(10000);
    ioList.SetFitOutAllowanceCurrency(3000);
    // The target of 60,000 is the rent the sensitivity test reads back and the discounted-rent
    // test works from.
    ioList.SetTargetRentForDeductions(TRVXCurrency::FromDouble(60000));
}

} // namespace

class TestAnalytics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Registers the analysis classes once, before any test loads the example file.
    void initTestCase() { RegisterAnalysisClasses(); }
    void zoneRows_data();
    void zoneRows();
    void badDimensionsAreRefused_data();
    void badDimensionsAreRefused();
    void maskedAreaSplits_data();
    void maskedAreaSplits();
    void bothUnits();
    void discountedNetEffectiveRent_data();
    void discountedNetEffectiveRent();
    void discountedRentOfAnAnalysis();
    void discountRates_data();
    void discountRates();
    void sensitivityEqualsTheBackSolveOnTheChangedAnalysis_data();
    void sensitivityEqualsTheBackSolveOnTheChangedAnalysis();
};

void TestAnalytics::zoneRows_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("depth");
    QTest::addColumn<double>("zoneDepth");
    QTest::addColumn<int>("zones");
    QTest::addColumn<double>("divisor");
    QTest::addColumn<QString>("rows"); // name:area:denominator, ...
    // Each zone is width x zone depth; 12.5 deep is less than one 20 deep zone, so a single Zone A
    // of 18 x 12.5 = 225 holds the whole shop.
    QTest::newRow("shallower than one zone") << 18.0 << 12.5 << 20.0 << 3 << 0.0 << "Zone A:225:1";
    QTest::newRow("exactly two zones") << 15.0 << 40.0 << 20.0 << 3 << 0.0 << "Zone A:300:1, Zone B:300:2";
    // Three 20 deep zones on a 75 deep shop leave 15, so the remainder is 20 x 15 = 300; a divisor
    // of 0 gives it twice the last zone's denominator, A/8.
    QTest::newRow("a long shop with a remainder")
        << 20.0 << 75.0 << 20.0 << 3 << 0.0 << "Zone A:400:1, Zone B:400:2, Zone C:400:4, Remainder:300:8";
    // With 6.1 m zones each is 6 x 6.1 = 36.6, and the 6.7 m left after 18.3 gives a remainder of
    // 40.2.
    QTest::newRow("metric, 6.1 m zones") << 6.0 << 25.0 << DefaultZoneDepth(true) << 3 << 0.0
                                         << "Zone A:36.6:1, Zone B:36.6:2, Zone C:36.6:4, Remainder:40.2:8";
    // 30 ft zones on a 70 deep shop give two full zones and a third of only 10 deep, 100, with no
    // remainder.
    QTest::newRow("30 ft zones") << 10.0 << 70.0 << ThirtyFootZoneDepth(false) << 3 << 0.0
                                 << "Zone A:300:1, Zone B:300:2, Zone C:100:4";
    // A divisor of 16 replaces the default for the remainder.
    QTest::newRow("a remainder at A/16") << 20.0 << 75.0 << 20.0 << 3 << 16.0
                                         << "Zone A:400:1, Zone B:400:2, Zone C:400:4, Remainder:300:16";
    // With two zones the remainder follows Zone B and takes A/4.
    QTest::newRow("two zones before the remainder")
        << 10.0 << 50.0 << 20.0 << 2 << 0.0 << "Zone A:200:1, Zone B:200:2, Remainder:100:4";
}

void TestAnalytics::zoneRows()
{
    QFETCH(double, width);
    QFETCH(double, depth);
    QFETCH(double, zoneDepth);
    QFETCH(int, zones);
    QFETCH(double, divisor);
    QFETCH(QString, rows);
    QString error;
    const auto made = AutoZoneRows(width, depth, {zoneDepth, zones, divisor}, error);
    QVERIFY2(made, qPrintable(error));
    QStringList texts;
    for (const TRVXAutoZoneRow& row : *made)
        texts << QStringLiteral("%1:%2:%3").arg(row.Name).arg(QString::number(row.Area, 'g', 10)).arg(row.Denominator);
    QCOMPARE(texts.join(QStringLiteral(", ")), rows);
}

void TestAnalytics::badDimensionsAreRefused_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("depth");
    QTest::addColumn<double>("zoneDepth");
    QTest::addColumn<double>("divisor");
    QTest::addColumn<QString>("message");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero, negative and NaN dimensions are refused; a divisor of 0 stands for the default, so
    // only a negative one is refused.
    QTest::newRow("no width") << 0.0 << 40.0 << 20.0 << 0.0 << "The width must be a number above 0.";
    QTest::newRow("negative depth") << 10.0 << -1.0 << 20.0 << 0.0 << "The depth must be a number above 0.";
    QTest::newRow("depth not a number") << 10.0 << nan << 20.0 << 0.0 << "The depth must be a number above 0.";
    QTest::newRow("no zone depth") << 10.0 << 40.0 << 0.0 << 0.0 << "The zone depth must be a number above 0.";
    QTest::newRow("negative divisor") << 10.0 << 40.0 << 20.0 << -16.0
                                      << "The remainder's divisor must be a number above 0.";
}

void TestAnalytics::badDimensionsAreRefused()
{
    QFETCH(double, width);
    QFETCH(double, depth);
    QFETCH(double, zoneDepth);
    QFETCH(double, divisor);
    QFETCH(QString, message);
    QString error;
    // A refusal is a null result, with the reason left in error.
    QVERIFY(!AutoZoneRows(width, depth, {zoneDepth, 3, divisor}, error));
    QCOMPARE(error, message);
}

// A masked part of a zone goes right beneath it, halfway between its divisor and the next zone's; a
// refused split leaves the rows as they were.
void TestAnalytics::maskedAreaSplits_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<double>("area");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("error");
    // 20 x 70 with three 20 deep zones gives 400, 400, 400 and a remainder of 20 x 10 = 200 at
    // A/8.
    const QString untouched = QStringLiteral("Zone A:400:1, Zone B:400:2, Zone C:400:4, Remainder:200:8");
    QTest::newRow("Zone B at A/3") << "Zone B" << 150.0
                                   << "Zone A:400:1, Zone B:250:2, Zone B masked:150:3, Zone C:400:4, Remainder:200:8"
                                   << "";
    // The zone name is matched ignoring case, but the new row is named after the zone as stored;
    // masking a whole zone leaves it at 0.
    QTest::newRow("Zone C at A/6, any case") << "zone c" << 400.0
                                             << "Zone A:400:1, Zone B:400:2, Zone C:0:4, Zone C masked:400:6, "
                                                "Remainder:200:8"
                                             << "";
    // Zone A's masked part sits halfway between 1 and 2.
    QTest::newRow("Zone A at A/1.5") << "Zone A" << 0.5
                                     << "Zone A:399.5:1, Zone A masked:0.5:1.5, Zone B:400:2, Zone C:400:4, "
                                        "Remainder:200:8"
                                     << "";
    // An area above the zone's or of 0 is refused with the zone's area in the message, and the
    // rows stay as they were.
    QTest::newRow("more than the zone") << "Zone B" << 400.5 << untouched
                                        << "The masked area must be a number above 0 and no more than the 400.0 of "
                                           "Zone B.";
    QTest::newRow("nothing masked") << "Zone B" << 0.0 << untouched
                                    << "The masked area must be a number above 0 and no more than the 400.0 of "
                                       "Zone B.";
    QTest::newRow("no such zone") << "Zone D" << 10.0 << untouched << "There is no zone named \"Zone D\".";
}

void TestAnalytics::maskedAreaSplits()
{
    QFETCH(QString, zone);
    QFETCH(double, area);
    QFETCH(QString, rows);
    QFETCH(QString, error);
    QString message;
    auto made = AutoZoneRows(20, 70, {20, 3, 0}, message);
    QVERIFY(made);
    // The split must report success exactly when no error is expected, and the message is compared
    // either way, empty on success.
    QCOMPARE(SplitMaskedArea(*made, zone, area, message), error.isEmpty());
    QCOMPARE(message, error);
    QStringList texts;
    for (const TRVXAutoZoneRow& row : *made)
        texts << QStringLiteral("%1:%2:%3").arg(row.Name).arg(QString::number(row.Area, 'g', 10)).arg(row.Denominator);
    QCOMPARE(texts.join(QStringLiteral(", ")), rows);
}

void TestAnalytics::bothUnits()
{
    // The flag says whether the value given is already metric: 1,000 sq ft is 92.90304 sq m,
    // 92.90304 given in metres is 1,000 sq ft, and a value already in the wanted unit passes
    // through.
    QCOMPARE(AreaInSquareMetres(1000, false), 92.90304);
    QCOMPARE(AreaInSquareFeet(92.90304, true), 1000.0);
    QCOMPARE(AreaInSquareFeet(250, false), 250.0);
    // £10 a square foot is £107.639... a square metre, and back.
    QCOMPARE(RatePerSquareMetre(10, false), 10 / 0.09290304);
    // A rate converts by the inverse of the area factor, so there and back gives 10 again.
    QCOMPARE(RatePerSquareFoot(RatePerSquareMetre(10, false), true), 10.0);
    QCOMPARE(RatePerSquareMetre(120, true), 120.0);
}

void TestAnalytics::discountedNetEffectiveRent_data()
{
    QTest::addColumn<double>("target");
    QTest::addColumn<int>("period");
    QTest::addColumn<double>("rentFree"); // net of explicit fit-out months
    QTest::addColumn<double>("paidAtStart");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("expected"); // worked by hand
    QTest::newRow("6 months free in 5 years at 7 %") << 100000.0 << 60 << 6.0 << 0.0 << 0.07 << 88410.4845911266;
    // At 0 % the rent is straight-line: 100,000 x (1 - 6/60) less 12,000 spread over 5 years,
    // 90,000 - 2,400 = 87,600.
    QTest::newRow("at 0 % the straight-line rent") << 100000.0 << 60 << 6.0 << 12000.0 << 0.0 << 87600.0;
    // With no amortisation period nothing is spread and the target comes back unchanged.
    QTest::newRow("no amortisation period") << 100000.0 << 0 << 6.0 << 0.0 << 0.07 << 100000.0;
    // Rent free net of a longer explicit fit-out is negative, and the effective rent then exceeds
    // the target.
    QTest::newRow("explicit fit-out longer than the rent free")
        << 80000.0 << 60 << -3.0 << 0.0 << 0.07 << 84754.76058152839;
    QTest::newRow("a capital contribution only") << 50000.0 << 120 << 0.0 << 20000.0 << 0.05 << 47477.71130536151;
    QTest::newRow("both at 10 %") << 36000.0 << 36 << 3.0 << 5000.0 << 0.10 << 30682.7709504737;
}

void TestAnalytics::discountedNetEffectiveRent()
{
    QFETCH(double, target);
    QFETCH(int, period);
    QFETCH(double, rentFree);
    QFETCH(double, paidAtStart);
    QFETCH(double, rate);
    QFETCH(double, expected);
    const double actual = DiscountedNetEffectiveRent(target, period, rentFree, paidAtStart, rate);
    // The tolerance is an absolute 1e-6; on failure the actual value is printed to 17 digits.
    QVERIFY2(std::abs(actual - expected) < 1e-6, qPrintable(QString::number(actual, 'g', 17)));
}

void TestAnalytics::discountedRentOfAnAnalysis()
{
    TRVXAccommodationList analysis;
    BuildWithIncentives(analysis);
    // A rate of 30 is set so the last check can show the analysis is left unchanged.
    analysis.SetZoneARate(30);
    // R net of the explicit fit-out: 6 − 2 months; paid at the start: 10,000 + 3,000.
    QCOMPARE(DiscountedNetEffectiveRent(analysis, 0.07), DiscountedNetEffectiveRent(60000, 60, 4, 13000, 0.07));
    // At 0 % the discounted rent is the straight-line one, and so is the rate it implies.
    const double straight = StraightLineNetEffectiveRent(analysis);
    QVERIFY(std::abs(DiscountedNetEffectiveRent(analysis, 0) - straight) < 1e-6);
    QCOMPARE(straight, 60000 - analysis.GetTotalOfDeductions(60000));
    // The back-solve runs on a second analysis built the same way, so the rate of 30 on analysis
    // stays untouched.
    TRVXAccommodationList solved;
    BuildWithIncentives(solved);
    const TShopwiseRec rates = solved.CalculateZoneARateFromTargetRent(60000, false);
    // Solving for the straight-line rent gives the rate with deductions, and solving for the
    // target of 60,000 the rate without them.
    QVERIFY(std::abs(ZoneARateForNetEffectiveRent(analysis, straight) - rates.ZoneAWithDeductions) < 1e-9);
    QVERIFY(std::abs(ZoneARateForNetEffectiveRent(analysis, 60000) - rates.ZoneAWithoutDeductions) < 1e-9);
    // Discounting costs the landlord more than spreading: a lower rent, a lower rate.
    QVERIFY(DiscountedNetEffectiveRent(analysis, 0.07) < straight);
    // The analysis is left as it was.
    QCOMPARE(analysis.ZoneARate(), 30.0);
}

void TestAnalytics::discountRates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("percent");
    QTest::newRow("plain") << "7" << true << 7.0;
    // Spaces and a percent sign are accepted; 0 and 100 are both valid, while values outside that
    // range and text that is no number are refused.
    QTest::newRow("with a percent sign") << " 7.5 % " << true << 7.5;
    QTest::newRow("nothing") << "0" << true << 0.0;
    QTest::newRow("all") << "100" << true << 100.0;
    QTest::newRow("above 100") << "100.5" << false << 0.0;
    QTest::newRow("negative") << "-1" << false << 0.0;
    QTest::newRow("words") << "seven" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
}

void TestAnalytics::discountRates()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // Starts at -1 so a valid parse is seen to write the value.
    double percent = -1;
    QString error;
    QCOMPARE(ParseDiscountRatePercent(text, percent, error), valid);
    if (valid)
        QTEST(percent, "percent");
    else
        QVERIFY(!error.isEmpty());
    // a rate kept in the settings is read by the same rule, 7 % standing in for none
    QCOMPARE(DiscountRatePercentFromSetting(text), valid ? percent : 7.0);
}

void TestAnalytics::sensitivityEqualsTheBackSolveOnTheChangedAnalysis_data()
{
    QTest::addColumn<int>("which"); // 0: the high-street example, 1: an analysis with a remainder at A/8
    QTest::newRow("high-street example") << 0;
    QTest::newRow("remainder at A/8, rounding on") << 1;
}

void TestAnalytics::sensitivityEqualsTheBackSolveOnTheChangedAnalysis()
{
    QFETCH(int, which);
    // Builds a new analysis at each call, so each change starts from the unchanged original and
    // the original can be checked against a fresh one afterwards.
    const auto fresh = [which] {
        if (which == 0)
            return LoadAnalysis(kHighStreet);
        auto analysis = std::make_unique<TRVXAccommodationList>();
        BuildWithIncentives(*analysis);
        analysis->SetRoundITZAValue(true);
        return analysis;
    };
    const auto original = fresh();
    const QList<TRVXSensitivityRow> rows = SensitivityRows(*original);
    // The change each strip row names, applied by hand; a row whose name is missing here fails the
    // test.
    QHash<QString, std::function<void(TRVXAccommodationList&)>> changes{
        {QStringLiteral("RentFree-1"),
         [](TRVXAccommodationList& a) { a.SetRentFreePeriodInMonths(std::max(0.0, a.RentFreePeriodInMonths() - 1)); }},
        {QStringLiteral("RentFree+1"),
         [](TRVXAccommodationList& a) { a.SetRentFreePeriodInMonths(a.RentFreePeriodInMonths() + 1); }},
        {QStringLiteral("Amortisation-12"),
         [](TRVXAccommodationList& a) {
             a.SetAmortisationPeriodInMonths(std::max(0, a.AmortisationPeriodInMonths() - 12));
         }},
        {QStringLiteral("Amortisation+12"),
         [](TRVXAccommodationList& a) { a.SetAmortisationPeriodInMonths(a.AmortisationPeriodInMonths() + 12); }},
        {QStringLiteral("Remainder16"), [](TRVXAccommodationList& a) { a.GFAccommodation(3)->SetDenominator(16); }},
        {QStringLiteral("ItzaRoundingOn"), [](TRVXAccommodationList& a) { a.SetRoundITZAValue(true); }},
        {QStringLiteral("ItzaRoundingOff"), [](TRVXAccommodationList& a) { a.SetRoundITZAValue(false); }}};
    QStringList names;
    for (const TRVXSensitivityRow& row : rows) {
        names << row.Change;
        QVERIFY2(changes.contains(row.Change), qPrintable(row.Change));
        auto changed = fresh();
        // The target is taken before the change is made and passed to the back-solve explicitly.
        const double target = changed->TargetRentForDeductions().ToDouble();
        changes[row.Change](*changed);
        // QCOMPARE on doubles allows a relative fuzz, so the strip must match the back-solve
        // closely, not bit for bit.
        QCOMPARE(row.ZoneARate, changed->CalculateZoneARateFromTargetRent(target, false).ZoneAWithDeductions);
    }
    // The high-street example offers no Remainder16 and turns rounding on; the built analysis,
    // with rounding already on, offers turning it off instead.
    const QStringList expected =
        which == 0 ? QStringList{"RentFree-1", "RentFree+1", "Amortisation-12", "Amortisation+12", "ItzaRoundingOn"}
                   : QStringList{"RentFree-1",      "RentFree+1",  "Amortisation-12",
                                 "Amortisation+12", "Remainder16", "ItzaRoundingOff"};
    QCOMPARE(names, expected);
    // Each change moves the rate the way a surveyor expects.
    QVERIFY(rows[0].ZoneARate > rows[1].ZoneARate);
    QVERIFY(rows[2].ZoneARate < rows[3].ZoneARate);
    // The analysis the strip was worked out from is left as it was.
    QCOMPARE(original->RentFreePeriodInMonths(), fresh()->RentFreePeriodInMonths());
    QCOMPARE(original->ZoneARate(), fresh()->ZoneARate());
}

// Creates a core application without a GUI before running the slots.
QTEST_GUILESS_MAIN(TestAnalytics)
#include "tst_analytics.moc"
