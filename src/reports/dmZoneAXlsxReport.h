#pragma once

// The Excel export: a workbook template filled with the tables of the analysis data module and written
// to "RentalAnalysis.xlsx" in the product's Export folder. The program carries two templates,
// "ZoneATemplate" and "OverallTemplate", and copies them to the Templates folder on first use, where
// the user may edit them; an existing copy is never overwritten.

#include "xlsx/RVXXlsxTemplate.h"

#include <QObject>
#include <QString>

class TdmdSWC;

class TdmdZoneAXlsx : public QObject
{
    Q_OBJECT

public:
    explicit TdmdZoneAXlsx(QObject* AOwner = nullptr);

    TdmdSWC* HistDM() const { return fHistDM; }
    void SetHistDM(TdmdSWC* Value) { fHistDM = Value; }

    // The six tables under the names the templates' tags use ("KeyData", "Zones", "GFAdjustments",
    // "Ancillary", "OtherIncome", "OtherAdjustments").
    QList<TRVXXlsxTable> Tables() const;
    // Fills the template file (or, when it is empty, the program's own iBuiltIn template) and writes
    // the workbook whole or not at all; opens it afterwards when asked. Throws TRVXError saying why it
    // could not (the template, the output file, no program to open it).
    void Export(const QString& iTemplatePath, const QString& iOutput, bool iOpenAfterwards,
                const QString& iBuiltIn = {});

    // Exports with the template at AReportTemplatePath to the Export folder's "RentalAnalysis.xlsx".
    static void GenerateReport(TdmdSWC* AHistDM, const QString& AReportTemplatePath, bool OpenAfterwards);
    static QString OutputFileName();
    // The workbook offered for an analysis at that address: "Analysis - 14MarketStreet.xlsx" in the
    // Export folder, as the report's PDF is named, or "RentalAnalysis.xlsx" for one without an address.
    static QString DefaultOutputFileName(const QString& iAddress);

    // The template the program carries under that name ("ZoneATemplate" or "OverallTemplate").
    static QByteArray BuiltInTemplate(const QString& iName);
    // The template's file in the folder (the Templates folder when empty), written from the program's
    // copy when it is missing or is an unchanged copy of the template an earlier release carried.
    static QString TemplateFile(const QString& iName, const QString& iFolder = {});
    // True when the file holds exactly the template of that name an earlier release carried
    // ("ZoneATemplate-1", "ZoneATemplate-2" ...).
    static bool IsUnchangedEarlierTemplate(const QString& iFileName, const QString& iName);

private:
    TdmdSWC* fHistDM = nullptr;
};
