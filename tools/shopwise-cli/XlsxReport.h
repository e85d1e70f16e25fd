#pragma once

#include <QString>
#include <QStringList>

class TRVXAccommodationList;

// Exports the analysis to an Excel workbook as the program's "Export to Excel..." does: with the
// template file given, else the user's copy of the template for the analysis's model in the Templates
// folder, else the program's own. Nothing is left at iOutFile on failure. Returns the exit code.
int WriteXlsxFile(TRVXAccommodationList& ioAnalysis, const QString& iOutFile, const QString& iTemplate,
                  QStringList& oMessages);
