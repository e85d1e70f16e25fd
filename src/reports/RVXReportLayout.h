#pragma once

// The layout pass: a template over the report data, laid out as pages.
//
// The header band heads every page and the footer band ends it; the detail band prints once per row of
// the main pipeline. Inside a band, an element naming another in Below starts directly under it (a
// hidden or empty one takes no room), sub-reports grow with their rows and stretching memos with their
// text. A page breaks between lines, never inside one; a sub-report that carries on over a page break
// repeats its heading, and its total line stays with its last row.

#include "reports/RVXReportData.h"
#include "reports/RVXReportPages.h"
#include "reports/RVXReportTemplate.h"

#include <QDateTime>

struct TRVXLayoutOptions
{
    QDateTime PrintedAt; // shown by the print date and time; empty: now
};

TRVXReportPages LayoutReport(const TRVXReportTemplate& iTemplate, const TRVXReportData& iData,
                             const TRVXLayoutOptions& iOptions = {});

// A value as a data element shows it: through the element's display format (numbers and dates), blank
// for an empty value and, when the element asks, for zero.
QString FormatReportValue(const TRVXReportElement& iElement, const QVariant& iValue, TRVXColumnType iType);
