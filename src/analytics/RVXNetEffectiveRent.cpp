/*
 * Computes net effective rent from an analysis in two ways. The straight-line figure comes from
 * the analysis's own deductions; the discounted figure comes from monthly annuity factors. The
 * file also turns a net effective rent back into a Zone A rate, and reads the discount rate from
 * typed or stored text, falling back to 7 %.
 */
#include "RVXNetEffectiveRent.h"

#include "analysis/RVXAccommodation.h"

#include <cmath>

namespace {

// The present value of x monthly payments of 1 in advance, v being one month's discount factor.
double Annuity(double iMonths, double iV)
{
    // At a rate of 0, v is exactly 1 and the closed form would divide by zero, so the annuity is
    // just the number of months.
    return iV == 1 ? iMonths : (1 - std::pow(iV, iMonths)) / (1 - iV);
}

} // namespace

double DiscountedNetEffectiveRent(double iTargetRent, int iPeriodMonths, double iRentFreeMonths, double iPaidAtStart,
                                  double iAnnualRate)
{
    if (iPeriodMonths <= 0)
        return iTargetRent;
    // This is the monthly discount factor: 7 % a year gives v = 1.07^(-1/12), about 0.99438.
    const double v = std::pow(1 + iAnnualRate, -1.0 / 12);
    const double whole = Annuity(iPeriodMonths, v);
    // Worked at a rate of 0: T = 12000, P = 60, R = 6 and L = 0 give 12 × (1000 × 54) / 60 =
    // 10800.
    return 12 * ((iTargetRent / 12) * (whole - Annuity(iRentFreeMonths, v)) - iPaidAtStart) / whole;
}

double DiscountedNetEffectiveRent(const TRVXAccommodationList& iAnalysis, double iAnnualRate)
{
    const bool explicitFitOut = iAnalysis.FitOutPeriodExplicit();
    // Explicit fit-out months are taken out of the rent-free months. The fit-out allowance is
    // instead added to the sum paid at the start.
    const double rentFree =
        iAnalysis.RentFreePeriodInMonths() - (explicitFitOut ? iAnalysis.FitOutPeriodInMonths() : 0);
    const double paidAtStart =
        iAnalysis.CapitalContributionCurrency() + (explicitFitOut ? iAnalysis.FitOutAllowanceCurrency() : 0);
    return DiscountedNetEffectiveRent(iAnalysis.TargetRentForDeductions().ToDouble(),
                                      iAnalysis.AmortisationPeriodInMonths(), rentFree, paidAtStart, iAnnualRate);
}

double StraightLineNetEffectiveRent(const TRVXAccommodationList& iAnalysis)
{
    const double target = iAnalysis.TargetRentForDeductions().ToDouble();
    return target - iAnalysis.GetTotalOfDeductions(target);
}

double ZoneARateForNetEffectiveRent(const TRVXAccommodationList& iAnalysis, double iNetEffectiveRent)
{
    // As the back-solve: the rent left for the rate-linked weighted area, less the incentives' value.
    const double target = iAnalysis.TargetRentForDeductions().ToDouble();
    const double w = iAnalysis.RateLinkedWeightedArea();
    // A weighted area of 0 or less returns 0 rather than dividing by it.
    return w > 0 ? (iAnalysis.TargetRentAtZoneARate(target) - (target - iNetEffectiveRent)) / w : 0;
}

bool ParseDiscountRatePercent(const QString& iText, double& oPercent, QString& oError)
{
    QString text = iText.trimmed();
    // Only one trailing percent sign is dropped. The second trim then lets "7.5 %" parse.
    if (text.endsWith(u'%'))
        text.chop(1);
    bool ok = false;
    const double percent = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(percent)) {
        oError = QStringLiteral("The discount rate \"%1\" is not a number.").arg(iText);
        return false;
    }
    if (percent < 0 || percent > 100) {
        oError = QStringLiteral("The discount rate must be from 0 to 100 %.");
        return false;
    }
    oPercent = percent;
    return true;
}

namespace {
constexpr double kDefaultDiscountRatePercent = 7;
} // namespace

double DiscountRatePercentFromSetting(const QString& iStored)
{
    double percent = 0;
    QString error;
    // Empty text and text that fails to parse both give the default, and the parse message is
    // dropped.
    return !iStored.isEmpty() && ParseDiscountRatePercent(iStored, percent, error) ? percent
                                                                                   : kDefaultDiscountRatePercent;
}
