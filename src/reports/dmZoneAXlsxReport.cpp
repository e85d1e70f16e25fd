#include "reports/dmZoneAXlsxReport.h"

#include "data/dmSWC.h"
#include "desktop/RVXDesktop.h"
#include "objects/RVXError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Outside any namespace: the resource's start-up function is global.
static void InitialiseXlsxResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(XlsxTemplates);
        return true;
    }();
    Q_UNUSED(done);
}

TdmdZoneAXlsx::TdmdZoneAXlsx(QObject* AOwner) : QObject(AOwner) {}

QList<TRVXXlsxTable> TdmdZoneAXlsx::Tables() const
{
    QList<TRVXXlsxTable> tables;
    if (!fHistDM)
        return tables;
    for (const TSWCTableRole& role : fHistDM->ExcelRanges()) {
        TRVXXlsxTable table;
        table.Name = role.Name;
        for (const TRVXColumnDef& column : role.Table->Columns()) {
            table.Columns.append(column.Name);
            table.Kinds.append(column.Type == ctDateTime                            ? xvDate
                               : column.Type == ctFloat || column.Type == ctInteger ? xvNumber
                                                                                    : xvText);
        }
        table.Rows = role.Table->VisibleRows();
        tables.append(table);
    }
    return tables;
}

void TdmdZoneAXlsx::Export(const QString& iTemplatePath, const QString& iOutput, bool iOpenAfterwards,
                           const QString& iBuiltIn)
{
    TRVXXlsxTemplate workbook = iTemplatePath.isEmpty()
                                    ? TRVXXlsxTemplate(BuiltInTemplate(iBuiltIn), iBuiltIn + QStringLiteral(".xlsx"))
                                    : TRVXXlsxTemplate(iTemplatePath);
    workbook.Expand(Tables());
    workbook.SaveAs(iOutput);
    if (iOpenAfterwards)
        LaunchFile(iOutput);
}

void TdmdZoneAXlsx::GenerateReport(TdmdSWC* AHistDM, const QString& AReportTemplatePath, bool OpenAfterwards)
{
    TdmdZoneAXlsx module;
    module.SetHistDM(AHistDM);
    module.Export(AReportTemplatePath, OutputFileName(), OpenAfterwards);
}

QString TdmdZoneAXlsx::OutputFileName()
{
    return GetDocumentsFolder(dfExport, QStringLiteral("Shopwise"), true) + QStringLiteral("RentalAnalysis.xlsx");
}

QByteArray TdmdZoneAXlsx::BuiltInTemplate(const QString& iName)
{
    InitialiseXlsxResources();
    QFile file(QStringLiteral(":/reports/xlsx/") + iName);
    if (iName.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw TRVXError(QStringLiteral("The program carries no Excel template named %1.").arg(iName));
    return file.readAll();
}

QString TdmdZoneAXlsx::TemplateFile(const QString& iName, const QString& iFolder)
{
    QString folder = iFolder.isEmpty() ? GetDocumentsFolder(dfTemplates, QStringLiteral("Shopwise"), true) : iFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const QString path = folder + iName + QStringLiteral(".xlsx");
    if (QFileInfo::exists(path))
        return path;
    const QByteArray bytes = BuiltInTemplate(iName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw TRVXError(QStringLiteral("The Excel template %1 cannot be written: %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
    return path;
}
