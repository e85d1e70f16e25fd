#pragma once

#include "analysis/RVXAccommodation.h"

#include <QString>

#include <optional>

// What the calculation report shows beyond the totals: the discounted net effective rent at a rate (in
// percent), and the sensitivity of the Zone A rate.
struct TCalcReportExtras
{
    std::optional<double> DiscountRatePercent;
    bool Sensitivity = false;
};

// The calculation report of shopwise-cli: every total of an analysis (the Zone A rate and the total area
// in both units too), its rows and adjustments, and the solved rates when a back-solve ran.
QString CalcReportJson(const TRVXAccommodationList& iAnalysis, const std::optional<TShopwiseRec>& iSolved,
                       const TCalcReportExtras& iExtras = {});
QString CalcReportTable(const TRVXAccommodationList& iAnalysis, const std::optional<TShopwiseRec>& iSolved,
                        const TCalcReportExtras& iExtras = {});
