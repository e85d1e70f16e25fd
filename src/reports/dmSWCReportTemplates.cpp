/*
 * Reads built-in report templates from the program's Qt resources by name, throwing TRVXError for
 * a name it lacks. It also gathers the two earlier versions of the zoned or overall report.
 */
#include "reports/dmSWCReportTemplates.h"

#include "objects/RVXError.h"

#include <QFile>

// Outside any namespace: the resource's start-up function is global.
static void InitialiseTemplateResources()
{
    // The static's initialiser runs only on the first call, so the resource is registered before
    // the first open and never again.
    static const bool done = [] {
        Q_INIT_RESOURCE(ReportTemplates);
        return true;
    }();
    Q_UNUSED(done);
}

QByteArray TdmdSWCReportTemplates::BuiltInReport(const QString& iResourceName)
{
    InitialiseTemplateResources();
    QFile file(QStringLiteral(":/reports/templates/") + iResourceName);
    if (!file.open(QIODevice::ReadOnly))
        throw TRVXError(QStringLiteral("The program carries no report named %1.").arg(iResourceName));
    return file.readAll();
}

QList<QByteArray> TdmdSWCReportTemplates::EarlierReports(bool iZoned)
{
    const QString base = iZoned ? QStringLiteral("REPORT_ZONED_") : QStringLiteral("REPORT_OVERALL_");
    return {BuiltInReport(base + u'1'), BuiltInReport(base + u'2')};
}
