/*
 * Fills an Excel workbook template with the tables of a TdmdSWC data module and saves it, and
 * keeps the template copies that live in a folder. Tables turns each Excel range role of the data
 * module into a TRVXXlsxTable. Export checks the output file, takes the user's template file or a
 * built-in one read from the Qt resources, expands it with those tables and saves it. TemplateFile
 * writes the built-in template into the folder when the file is missing or when
 * IsUnchangedEarlierTemplate finds it identical, part by part, to one of the two earlier built-in
 * versions.
 */
#include "reports/dmZoneAXlsxReport.h"

#include "data/dmSWC.h"
#include "desktop/RVXDesktop.h"
#include "objects/RVXError.h"
#include "xlsx/RVXXlsxPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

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
    // With no data module the workbook is filled with no tables rather than failing.
    if (!fHistDM)
        return tables;
    for (const TSWCTableRole& role : fHistDM->ExcelRanges()) {
        TRVXXlsxTable table;
        table.Name = role.Name;
        for (const TRVXColumnDef& column : role.Table->Columns()) {
            table.Columns.append(column.Name);
            // Date-time columns become date cells, float and integer columns become numbers, and
            // any other column type becomes text.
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
    // The workbook replaces a file by renaming a new one over it, which a read-only file would not stop (nor,
    // for the administrator, would the file's permissions).
    const QFileInfo output(iOutput);
    // An existing file that reports itself unwritable, or lacks the owner's write bit, stops the
    // export before any work is done; a file that does not exist yet passes.
    if (output.exists() && (!output.isWritable() || !(output.permissions() & QFileDevice::WriteOwner)))
        throw TRVXError(QStringLiteral("The workbook %1 is read-only, so it was not replaced. Choose another name, "
                                       "or allow changes to the file and export again.")
                            .arg(QDir::toNativeSeparators(output.absoluteFilePath())));
    // An empty template path means the built-in template named iBuiltIn, given a file name with
    // ".xlsx" added; BuiltInTemplate throws when iBuiltIn is empty too.
    TRVXXlsxTemplate workbook = iTemplatePath.isEmpty()
                                    ? TRVXXlsxTemplate(BuiltInTemplate(iBuiltIn), iBuiltIn + QStringLiteral(".xlsx"))
                                    : TRVXXlsxTemplate(iTemplatePath);
    workbook.Expand(Tables());
    workbook.SaveAs(iOutput);
    if (iOpenAfterwards)
        OpenWrittenFile(iOutput, QStringLiteral("The workbook"));
}

void TdmdZoneAXlsx::GenerateReport(TdmdSWC* AHistDM, const QString& AReportTemplatePath, bool OpenAfterwards)
{
    // A module on the stack carries the data module for this one export. No built-in name is
    // passed, so AReportTemplatePath must name a template file.
    TdmdZoneAXlsx module;
    module.SetHistDM(AHistDM);
    module.Export(AReportTemplatePath, OutputFileName(), OpenAfterwards);
}

QString TdmdZoneAXlsx::OutputFileName()
{
    return GetDocumentsFolder(dfExport, QStringLiteral("Shopwise"), true) + QStringLiteral("RentalAnalysis.xlsx");
}

QString TdmdZoneAXlsx::DefaultOutputFileName(const QString& iAddress)
{
    // A blank or all-space address falls back to the fixed name; otherwise the trimmed address,
    // passed through AddressForFileName, sits between "Analysis - " and ".xlsx".
    if (iAddress.trimmed().isEmpty())
        return OutputFileName();
    return GetDocumentsFolder(dfExport, QStringLiteral("Shopwise"), true) + QStringLiteral("Analysis - ") +
           AddressForFileName(iAddress.trimmed()) + QStringLiteral(".xlsx");
}

QByteArray TdmdZoneAXlsx::BuiltInTemplate(const QString& iName)
{
    InitialiseXlsxResources();
    QFile file(QStringLiteral(":/reports/xlsx/") + iName);
    // An empty name is refused before anything else, as is any name the resources do not hold.
    if (iName.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw TRVXError(QStringLiteral("The program carries no Excel template named %1.").arg(iName));
    return file.readAll();
}

namespace {

// True when the two packages hold the same parts with the same bytes.
bool SameParts(const TRVXXlsxPackage& iOne, const TRVXXlsxPackage& iOther)
{
    // Part order may differ between two packages, so both name lists are sorted before they are
    // compared; after that, every part's bytes must match.
    QStringList parts = iOne.PartNames();
    QStringList others = iOther.PartNames();
    parts.sort();
    others.sort();
    if (parts != others)
        return false;
    return std::all_of(parts.begin(), parts.end(),
                       [&](const QString& iPart) { return iOne.Read(iPart) == iOther.Read(iPart); });
}

} // namespace

bool TdmdZoneAXlsx::IsUnchangedEarlierTemplate(const QString& iFileName, const QString& iName)
{
    // Any TRVXError, whether from reading the user's file or from a missing earlier built-in
    // template, ends the search with false.
    try {
        const TRVXXlsxPackage copy(iFileName);
        // Only the versions suffixed "-1" and "-2" are compared, for example "ZoneATemplate-1" and
        // "ZoneATemplate-2". The current built-in template is not among them, so a copy that
        // already matches it is kept as it is.
        for (const QString& earlier : {iName + QStringLiteral("-1"), iName + QStringLiteral("-2")})
            if (SameParts(copy, TRVXXlsxPackage(BuiltInTemplate(earlier), earlier)))
                return true;
    } catch (const TRVXError&) {
        // A file that is no workbook is the user's business, not an earlier template.
    }
    return false;
}

QString TdmdZoneAXlsx::TemplateFile(const QString& iName, const QString& iFolder)
{
    QString folder = iFolder.isEmpty() ? GetDocumentsFolder(dfTemplates, QStringLiteral("Shopwise"), true) : iFolder;
    // The slash is added only when it is missing, so "C:/T" and "C:/T/" both give
    // "C:/T/ZoneATemplate.xlsx".
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const QString path = folder + iName + QStringLiteral(".xlsx");
    // A copy the user changed is theirs to keep; one an earlier release wrote and nobody changed becomes
    // this release's.
    if (QFileInfo::exists(path) && !IsUnchangedEarlierTemplate(path, iName))
        return path;
    const QByteArray bytes = BuiltInTemplate(iName);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves any existing copy as it was. Comparing the count written with the byte
    // count catches a short write.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw TRVXError(QStringLiteral("The Excel template %1 cannot be written: %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
    return path;
}
