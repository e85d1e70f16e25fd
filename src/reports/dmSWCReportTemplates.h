#pragma once

// The design masters of the two built-in reports, carried by the program as resources: "REPORT_ZONED"
// (the zoned report) and "REPORT_OVERALL" (the overall report).

#include <QByteArray>
#include <QString>

class TdmdSWCReportTemplates
{
public:
    // The template text of a built-in report; throws TRVXError for a name the program does not carry.
    static QByteArray BuiltInReport(const QString& iResourceName);
    static QByteArray ZonedReport() { return BuiltInReport(QStringLiteral("REPORT_ZONED")); }
    static QByteArray OverallReport() { return BuiltInReport(QStringLiteral("REPORT_OVERALL")); }
};
