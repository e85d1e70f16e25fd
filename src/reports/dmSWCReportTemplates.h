#pragma once

// The design masters of the two built-in reports, carried by the program as resources: "REPORT_ZONED"
// (the zoned report) and "REPORT_OVERALL" (the overall report), with the versions earlier releases of the
// program carried, so that a user's store still holding one of them unchanged can be brought up to date.

#include <QByteArray>
#include <QList>
#include <QString>

class TdmdSWCReportTemplates
{
public:
    // The template text of a built-in report; throws TRVXError for a name the program does not carry.
    static QByteArray BuiltInReport(const QString& iResourceName);
    static QByteArray ZonedReport() { return BuiltInReport(QStringLiteral("REPORT_ZONED")); }
    static QByteArray OverallReport() { return BuiltInReport(QStringLiteral("REPORT_OVERALL")); }
    // The texts earlier releases carried for the zoned (iZoned) or the overall report, oldest first.
    static QList<QByteArray> EarlierReports(bool iZoned);

    // What the template list says of the built-in reports.
    static QString ZonedDescription() { return QStringLiteral("Zoned shop: zones, ITZA, areas and incentives"); }
    static QString OverallDescription() { return QStringLiteral("Overall, food, offices and industrial lettings"); }
};
