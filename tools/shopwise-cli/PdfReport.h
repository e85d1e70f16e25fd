#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class TRVXAccommodationList;

// Prints the analysis to a PDF file as the program's report page would: the template named (a name in
// the user's template store, or a template file), else the one the analysis records or falls back to.
// The net effective rents print beneath the incentives at iDiscountRatePercent when one is given, else
// at the settings' rate when the settings ask for them. Nothing is left at iOutFile on failure; messages
// go to oMessages (warnings too: a value cut to fit, a section the template leaves out); the number of
// pages written goes to oPages. Returns the exit code.
int WriteReportPdfFile(TRVXAccommodationList& ioAnalysis, const QString& iOutFile, const QString& iTemplate,
                       std::optional<double> iDiscountRatePercent, QStringList& oMessages, int& oPages);
