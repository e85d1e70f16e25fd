#pragma once

// What changes in a template just before it prints, by the names of its elements: the incentive blocks
// that apply, the ITZA line for an analysis without zones, the comments, the footer text and logo, and
// the notes region placed under the last block. A template without one of the names skips its rule.

#include "reports/RVXReportData.h"
#include "reports/RVXReportLayout.h"
#include "reports/RVXReportPages.h"
#include "reports/RVXReportTemplate.h"

struct TRVXPrintContext
{
    bool AreThereIncentives = false; // of the analysis being printed
    QString FooterText;
    QString LogoPath; // a picture file; anything else leaves the template's own picture
};

// Applies the print-time rules to a template about to print; values come from the key report row, the
// analysis row, the row counts of the zones and specifications, and the net effective rents when their
// pipeline is there.
void ApplyPrintTimeRules(TRVXReportTemplate& ioTemplate, const TRVXReportData& iData, const TRVXPrintContext& iContext);

// Where a label's text names the analysis's unit of area: "sq ft" or "m²" at print time.
inline const QString kAreaUnitField = QStringLiteral("{AreaUnit}");

// The key report columns whose figures are the incentives' values.
inline constexpr const char* kIncentiveValueColumns[] = {"RentFreeInMonthsValue", "FitOutInMonthsValue",
                                                         "FitOutAllowanceValue", "CapitalContributionValue"};

// What the analysis fills and the template, as the rules left it, does not print ("the zones", "the
// incentives" ...), in the order a report shows them.
QStringList ReportLeftOutSections(const TRVXReportTemplate& iTemplate, const TRVXReportData& iData);

// A copy of the template with the print-time rules applied, laid out over the data; a template that
// leaves out what the analysis fills says so first among the pages' problems.
TRVXReportPages ProduceReport(const TRVXReportTemplate& iTemplate, const TRVXReportData& iData,
                              const TRVXPrintContext& iContext, const TRVXLayoutOptions& iOptions = {});
