#pragma once

#include "analysis/RVXAccommodation.h"

#include <QString>

#include <optional>

// The calculation report of shopwise-cli: every total of an analysis, its rows and adjustments,
// and the solved rates when a back-solve ran.
QString CalcReportJson(const TRVXAccommodationList& iAnalysis, const std::optional<TShopwiseRec>& iSolved);
QString CalcReportTable(const TRVXAccommodationList& iAnalysis, const std::optional<TShopwiseRec>& iSolved);
