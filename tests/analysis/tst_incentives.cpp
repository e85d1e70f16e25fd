// Incentives: rent free, fit-out, capital contribution and fit-out allowance as annual deductions.

#include "support/RVXAnalysisBuilders.h"

#include <QTest>

// Checks the incentive figures of an accommodation list and how they feed its totals. Rent free,
// fit-out, capital contribution and fit-out allowance each become an annual deduction from a
// target rent. The data-driven case sets the six incentive inputs on an empty list, then compares
// all five deduction getters at once as a list, along with AreThereIncentives. Later cases build
// the worked example through shared builders. They then read the list's totals, the target stored
// by the Zone A back-solve, or the record that CalculateZoneARateFromTargetRent returns, and
// finally count notifications.
class TestIncentives : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deductions_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<double>("rentFree");
        QTest::addColumn<double>("fitOut");
        QTest::addColumn<bool>("explicitFitOut");
        QTest::addColumn<double>("capital");
        QTest::addColumn<double>("allowance");
        QTest::addColumn<double>("target");
        // expected: rent free, fit-out, capital, allowance, total, any incentives
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<bool>("incentives");
        // Each deduction is spread over the 60-month period. Rent free: 50,000 × 12 / 60 = 10,000.
        // Explicit fit-out: −50,000 × 3 / 60 = −2,500. Capital: 10,000 × 12 / 60 = 2,000.
        // Allowance: 5,000 × 12 / 60 = 1,000. Total: 10,500.
        QTest::newRow("worked example, explicit") << 60 << 12.0 << 3.0 << true << 10000.0 << 5000.0 << 50000.0
                                                  << QList<double>{10000, -2500, 2000, 1000, 10500} << true;
        // Without an explicit fit-out period, the fit-out and allowance deductions are 0. Nine
        // months free give 50,000 × 9 / 60 = 7,500.
        QTest::newRow("worked example, implicit") << 60 << 9.0 << 0.0 << false << 10000.0 << 5000.0 << 50000.0
                                                  << QList<double>{7500, 0, 2000, 0, 9500} << true;
        QTest::newRow("six months free") << 60 << 6.0 << 0.0 << false << 0.0 << 0.0 << 40000.0
                                         << QList<double>{4000, 0, 0, 0, 4000} << true;
        // A zero or negative period zeroes every deduction, though incentives are still reported.
        QTest::newRow("no period") << 0 << 6.0 << 3.0 << true << 10000.0 << 5000.0 << 40000.0
                                   << QList<double>{0, 0, 0, 0, 0} << true;
        QTest::newRow("negative period") << -12 << 6.0 << 0.0 << false << 10000.0 << 0.0 << 40000.0
                                         << QList<double>{0, 0, 0, 0, 0} << true;
        // Fit-out months alone, when not explicit, count as no incentive. An allowance alone does
        // count, although it deducts nothing.
        QTest::newRow("implicit fit-out months only")
            << 60 << 0.0 << 3.0 << false << 0.0 << 0.0 << 40000.0 << QList<double>{0, 0, 0, 0, 0} << false;
        QTest::newRow("implicit allowance only")
            << 60 << 0.0 << 0.0 << false << 0.0 << 5000.0 << 40000.0 << QList<double>{0, 0, 0, 0, 0} << true;
        QTest::newRow("fit-out longer than rent free")
            << 60 << 3.0 << 6.0 << true << 0.0 << 0.0 << 60000.0 << QList<double>{3000, -6000, 0, 0, -3000} << true;
        QTest::newRow("three-year period")
            << 36 << 0.0 << 0.0 << false << 9000.0 << 0.0 << 0.0 << QList<double>{0, 0, 3000, 0, 3000} << true;
        // Capital is annualised over the period: 9,000 × 12 / 6 = 18,000, against 9,000 × 12 / 36
        // = 3,000 over three years.
        QTest::newRow("six-month period")
            << 6 << 0.0 << 0.0 << false << 9000.0 << 0.0 << 0.0 << QList<double>{0, 0, 18000, 0, 18000} << true;
    }
    void deductions()
    {
        QFETCH(int, period);
        QFETCH(double, rentFree);
        QFETCH(double, fitOut);
        QFETCH(bool, explicitFitOut);
        QFETCH(double, capital);
        QFETCH(double, allowance);
        QFETCH(double, target);
        QFETCH(QList<double>, values);
        QFETCH(bool, incentives);
        TRVXAccommodationList list;
        list.SetAmortisationPeriodInMonths(period);
        list.SetRentFreePeriodInMonths(rentFree);
        list.SetFitOutPeriodInMonths(fitOut);
        list.SetFitOutPeriodExplicit(explicitFitOut);
        list.SetCapitalContributionCurrency(capital);
        list.SetFitOutAllowanceCurrency(allowance);
        const QList<double> actual{
            list.GetValueOfRentFreeDeductionFromRent(target), list.GetValueOfFitOutRentFreeDeductionFromRent(target),
            list.GetValueOfCapitalContribution(), list.GetValueOfFitOutAllowance(), list.GetTotalOfDeductions(target)};
        QCOMPARE(actual, values);
        QCOMPARE(list.AreThereIncentives(), incentives);
    }

    // Deductions are added only once a target rent is stored. Six months free on 40,000 over the
    // 60-month default is 4,000, giving 34,000 on top of the 30,000 income.
    void headlineRentAddsDeductionsOnTheStoredTarget()
    {
        TRVXAccommodationList list;
        AddIncome(list, 30000);
        list.SetRentFreePeriodInMonths(6);
        QCOMPARE(list.GetTotalERVDeductionsAndAdjustments(), 30000.0);
        list.SetTargetRentForDeductions(TRVXCurrency::FromDouble(40000));
        QCOMPARE(list.GetTotalERVAndAdjustments(), 30000.0);
        QCOMPARE(list.GetTotalERVAndDeductions(), 34000.0);
        QCOMPARE(list.GetTotalERVDeductionsAndAdjustments(), 34000.0);
    }

    // The back-solve stores 12,345.67891 as the four-decimal 12,345.6789. It marks the list
    // modified without raising a data-changed notification.
    void backSolveStoresTheTargetToFourDecimals()
    {
        TRVXAccommodationList list;
        BuildWorkedExample(list);
        list.SetModified(false);
        int changes = 0;
        list.SetOnDataChanged([&changes](TRVXObject*) { ++changes; });
        list.CalculateZoneARateFromTargetRent(12345.67891, false);
        QCOMPARE(list.TargetRentForDeductions(), TRVXCurrency::FromRaw(123456789));
        QCOMPARE(changes, 0);
        QVERIFY(list.Modified());
    }

    void explicitFitOutLongerThanRentFreeRaisesTheNetRate()
    {
        TRVXAccommodationList list;
        BuildWorkedExample(list);
        list.SetFitOutPeriodExplicit(true);
        list.SetFitOutPeriodInMonths(6);
        list.SetRentFreePeriodInMonths(3);
        // With fit-out longer than rent free, the total deduction is 3,000 − 6,000 = −3,000. The
        // rate with deductions is then (60,000 + 3,000) / 725, above the plain 60,000 / 725.
        const TShopwiseRec rec = list.CalculateZoneARateFromTargetRent(60000, true);
        QVERIFY(rec.AreDeductions);
        QCOMPARE(rec.ZoneAWithDeductions, 63000 / 725.0);
        QCOMPARE(rec.ZoneAWithoutDeductions, 60000 / 725.0);
        QVERIFY(rec.ZoneAWithDeductions > rec.ZoneAWithoutDeductions);
    }

    // Eight setter calls, one of them a repeat of the 48-month period, must raise exactly six
    // notifications.
    void incentiveSettersRaiseDataChanged()
    {
        TRVXAccommodationList list;
        int changes = 0;
        list.SetOnDataChanged([&changes](TRVXObject*) { ++changes; });
        list.SetRentFreePeriodInMonths(6);
        list.SetFitOutPeriodInMonths(3);
        list.SetFitOutPeriodExplicit(true);
        list.SetCapitalContributionCurrency(1000);
        list.SetFitOutAllowanceCurrency(500);
        list.SetAmortisationPeriodInMonths(48);
        list.SetAmortisationPeriodInMonths(48);
        list.SetTargetRentForDeductions(TRVXCurrency::FromDouble(100));
        QCOMPARE(changes, 6);
    }
};

QTEST_APPLESS_MAIN(TestIncentives)
#include "tst_incentives.moc"
