/*
 * Keeps the program's report templates in one XML file: rows with a code, type, description,
 * creator and the template's XML, sorted by code without regard to case, with one row marked
 * current. Open and RestoreBuiltIns tie the store to its file and OpenInMemory does not; after
 * that each change calls Save, which rewrites the whole file through QSaveFile only when the store
 * is tied to a file. Reading copies each row's Report element unchanged, and Open replaces
 * templates that are unchanged copies of an earlier built-in with the current one.
 */
#include "reports/RVXReportTemplateStore.h"

#include "desktop/RVXDesktop.h"
#include "objects/RVXError.h"
#include "reports/RVXReportTemplate.h"
#include "reports/dmSWCReportTemplates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

const QString kStoreFileName = QStringLiteral("ReportTemplatesED5_2022.xml");
constexpr int kStoreVersion = 1;

QString Shown(const QString& iPath)
{
    return QDir::toNativeSeparators(iPath);
}

// Copies the element the reader stands on, with everything inside it, to the writer.
void CopyElement(QXmlStreamReader& ioReader, QXmlStreamWriter& ioWriter)
{
    // depth counts start tags minus end tags from the element the reader stands on, so reaching 0
    // means its own end tag has just been copied, and the reader is left on that end tag. Document
    // and DTD tokens are skipped so the copy can sit inside another document.
    int depth = 0;
    do {
        if (ioReader.isStartElement())
            ++depth;
        else if (ioReader.isEndElement())
            --depth;
        if (!ioReader.isStartDocument() && !ioReader.isEndDocument() && !ioReader.isDTD())
            ioWriter.writeCurrentToken(ioReader);
        if (depth == 0)
            break;
        ioReader.readNext();
    } while (!ioReader.atEnd() && !ioReader.hasError());
}

// A template in the one form the program writes, so that two texts of the same template compare equal
// whatever spacing and attribute order they were kept in; empty for a text that is no template.
QByteArray CanonicalTemplate(const QByteArray& iReport)
{
    // A text that is no template gives empty, which NewerBuiltIn treats as no match.
    try {
        return TRVXReportTemplate::FromXml(iReport).ToXml();
    } catch (const TRVXError&) {
        return {};
    }
}

// The built-in report of that kind ("Zoned" or "Overall") when the text is one an earlier release carried,
// unchanged; empty otherwise.
QByteArray NewerBuiltIn(const QString& iReportType, const QByteArray& iReport)
{
    const bool zoned = iReportType == u"Zoned";
    if (!zoned && iReportType != u"Overall")
        return {};
    // Comparing canonical forms lets an unchanged earlier built-in match even when stored with
    // other spacing or attribute order, while a template edited in any value keeps its own text.
    const QByteArray mine = CanonicalTemplate(iReport);
    if (mine.isEmpty())
        return {};
    for (const QByteArray& earlier : TdmdSWCReportTemplates::EarlierReports(zoned))
        if (CanonicalTemplate(earlier) == mine)
            return zoned ? TdmdSWCReportTemplates::ZonedReport() : TdmdSWCReportTemplates::OverallReport();
    return {};
}

// A template's text as one XML element of its own.
QByteArray ElementText(QXmlStreamReader& ioReader)
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    CopyElement(ioReader, writer);
    return out;
}

} // namespace

QString TRVXReportTemplateStore::DefaultFileName()
{
    return GetDocumentsFolder(dfTemplates, QStringLiteral("Shopwise"), false) + kStoreFileName;
}

TRVXReportTemplateStore::TRVXReportTemplateStore(const QString& iFileName) : fFileName(iFileName) {}

void TRVXReportTemplateStore::Open()
{
    // Set before Read and Save so that the Save calls below write the file.
    fSavesToFile = true;
    if (QFileInfo::exists(fFileName)) {
        // Read throws when the file cannot be read or parsed, and Open stops with that error.
        Read();
        // A store emptied by hand gets the zoned report back, so there is always something to print with.
        if (fRows.isEmpty()) {
            fRows.append({QStringLiteral("Zoned"),
                          TdmdSWCReportTemplates::ZonedReport(),
                          TdmdSWCReportTemplates::ZonedDescription(),
                          {},
                          QStringLiteral("1. Zoned")});
            Save();
        } else if (UpdateBuiltInRows()) {
            Save();
        }
    } else {
        // A missing file is created holding both built-in rows.
        fRows.clear();
        AddBuiltInRows();
        Save();
    }
    fCurrent = fRows.isEmpty() ? -1 : 0;
}

void TRVXReportTemplateStore::OpenInMemory()
{
    // Save does nothing from here on, so changes last only as long as this object.
    fSavesToFile = false;
    fRows.clear();
    AddBuiltInRows();
    fCurrent = 0;
}

QString TRVXReportTemplateStore::RestoreBuiltIns()
{
    // The old file is renamed to its name plus ".damaged", or ".damaged2", ".damaged3" and so on
    // up to the first unused name, so no copy set aside earlier is overwritten. Returns the name
    // used, or an empty string when there was no file.
    QString aside;
    if (QFileInfo::exists(fFileName)) {
        const QString base = fFileName + QStringLiteral(".damaged");
        aside = base;
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = base + QString::number(n);
        // When the rename fails, the rows in memory and the old file are both left as they were.
        if (!QFile::rename(fFileName, aside))
            throw TRVXError(QStringLiteral("The template store %1 could not be moved aside to %2.")
                                .arg(Shown(fFileName), Shown(aside)));
    }
    fSavesToFile = true;
    fRows.clear();
    AddBuiltInRows();
    Save();
    fCurrent = 0;
    return aside;
}

void TRVXReportTemplateStore::Reload()
{
    // The current row's code is taken before reading so that the same template stays current after
    // rows move; when it is gone, the first row becomes current.
    const QString current = CurrentRow() ? CurrentRow()->ReportCode : QString();
    if (!fSavesToFile)
        return;
    if (QFileInfo::exists(fFileName))
        Read();
    const int index = IndexOf(current);
    fCurrent = index >= 0 ? index : (fRows.isEmpty() ? -1 : 0);
}

QList<TRVXReportTemplateRow> TRVXReportTemplateStore::BuiltInRows()
{
    return {{QStringLiteral("Zoned"),
             TdmdSWCReportTemplates::ZonedReport(),
             TdmdSWCReportTemplates::ZonedDescription(),
             {},
             QStringLiteral("1. Zoned")},
            {QStringLiteral("Overall"),
             TdmdSWCReportTemplates::OverallReport(),
             TdmdSWCReportTemplates::OverallDescription(),
             {},
             QStringLiteral("2. Overall")}};
}

void TRVXReportTemplateStore::AddBuiltInRows()
{
    fRows.append(BuiltInRows());
}

// Reports whether any row changed, so Open rewrites the file only then.
bool TRVXReportTemplateStore::UpdateBuiltInRows()
{
    bool changed = false;
    for (TRVXReportTemplateRow& row : fRows) {
        const QByteArray newer = NewerBuiltIn(row.ReportType, row.Report);
        if (!newer.isEmpty()) {
            row.Report = newer;
            changed = true;
        }
        // The built-in rows of an earlier store had no description; one a user wrote stays.
        if (row.Description.isEmpty() && row.ReportCode == u"1. Zoned" && row.ReportType == u"Zoned") {
            row.Description = TdmdSWCReportTemplates::ZonedDescription();
            changed = true;
        } else if (row.Description.isEmpty() && row.ReportCode == u"2. Overall" && row.ReportType == u"Overall") {
            row.Description = TdmdSWCReportTemplates::OverallDescription();
            changed = true;
        }
    }
    return changed;
}

void TRVXReportTemplateStore::Read()
{
    QFile file(fFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TRVXError(
            QStringLiteral("The template store %1 cannot be read: %2").arg(Shown(fFileName), file.errorString()));
    QXmlStreamReader xml(&file);
    QList<TRVXReportTemplateRow> rows;
    const auto fail = [&](const QString& iWhat) {
        throw TRVXError(QStringLiteral("The template store %1 cannot be read: %2 (line %3).")
                            .arg(Shown(fFileName), iWhat)
                            .arg(xml.lineNumber()));
    };
    // The root must be cdReports; a version that is missing or not a number reads as 0 and is
    // accepted.
    if (!xml.readNextStartElement() || xml.name() != u"cdReports")
        fail(xml.hasError() ? xml.errorString() : QStringLiteral("it is not a template store"));
    if (xml.attributes().value(QStringLiteral("version")).toInt() > kStoreVersion)
        fail(QStringLiteral("it was written by a newer version of the program"));
    while (xml.readNextStartElement()) {
        if (xml.name() != u"Row")
            fail(QStringLiteral("<%1> found where <Row> was expected").arg(xml.name()));
        TRVXReportTemplateRow row;
        const QXmlStreamAttributes attributes = xml.attributes();
        row.ReportCode = attributes.value(QStringLiteral("ReportCode")).toString();
        row.ReportType = attributes.value(QStringLiteral("ReportType")).toString();
        row.Description = attributes.value(QStringLiteral("Description")).toString();
        row.CreatedBy = attributes.value(QStringLiteral("CreatedBy")).toString();
        if (row.ReportCode.isEmpty())
            fail(QStringLiteral("a row has no ReportCode"));
        // Only Report children are allowed; with several the last one wins, and a row without any
        // keeps an empty Report.
        while (xml.readNextStartElement()) {
            if (xml.name() != u"Report")
                fail(QStringLiteral("<%1> found where <Report> was expected").arg(xml.name()));
            // ElementText leaves the reader on the Report end tag, so the next
            // readNextStartElement moves past it.
            row.Report = ElementText(xml);
        }
        if (xml.hasError())
            break;
        rows.append(row);
    }
    if (xml.hasError())
        fail(xml.errorString());
    // Rows are replaced only after the whole file has been read, so a failed read keeps the
    // earlier rows.
    fRows = rows;
    // An empty code makes SortKeeping only sort and clamp the current index; each caller sets the
    // current row afterwards.
    SortKeeping({});
}

void TRVXReportTemplateStore::Save()
{
    if (!fSavesToFile)
        return;
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("cdReports"));
    xml.writeAttribute(QStringLiteral("version"), QString::number(kStoreVersion));
    for (const TRVXReportTemplateRow& row : fRows) {
        xml.writeStartElement(QStringLiteral("Row"));
        xml.writeAttribute(QStringLiteral("ReportCode"), row.ReportCode);
        xml.writeAttribute(QStringLiteral("ReportType"), row.ReportType);
        xml.writeAttribute(QStringLiteral("Description"), row.Description);
        xml.writeAttribute(QStringLiteral("CreatedBy"), row.CreatedBy);
        // Each template is parsed and copied as an element, so it nests in the file as XML rather
        // than as escaped text; a Report holding no element is saved as a row without one.
        QXmlStreamReader report(row.Report);
        if (report.readNextStartElement())
            CopyElement(report, xml);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();

    // The folder is created first; QSaveFile writes to a temporary file and replaces the store
    // only on commit, so a failed write leaves the old file whole.
    QDir().mkpath(QFileInfo(fFileName).absolutePath());
    QSaveFile file(fFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        throw TRVXError(
            QStringLiteral("The template store %1 cannot be written: %2").arg(Shown(fFileName), file.errorString()));
}

void TRVXReportTemplateStore::SortKeeping(const QString& iCurrentCode)
{
    // A stable sort keeps rows whose codes differ only in case in their existing order.
    std::stable_sort(fRows.begin(), fRows.end(), [](const TRVXReportTemplateRow& a, const TRVXReportTemplateRow& b) {
        return a.ReportCode.compare(b.ReportCode, Qt::CaseInsensitive) < 0;
    });
    // With an empty code the current index is kept as a number, so after sorting it may point at
    // another row; it is only clamped to the last row.
    if (!iCurrentCode.isEmpty())
        fCurrent = IndexOf(iCurrentCode);
    if (fCurrent >= fRows.size())
        fCurrent = static_cast<int>(fRows.size()) - 1;
}

int TRVXReportTemplateStore::IndexOf(const QString& iReportCode) const
{
    if (iReportCode.isEmpty())
        return -1;
    for (int i = 0; i < fRows.size(); ++i)
        if (fRows.at(i).ReportCode.compare(iReportCode, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TRVXReportTemplateStore::SetCurrent(int iIndex)
{
    if (iIndex >= 0 && iIndex < fRows.size())
        fCurrent = iIndex;
}

const TRVXReportTemplateRow* TRVXReportTemplateStore::CurrentRow() const
{
    return fCurrent >= 0 && fCurrent < fRows.size() ? &fRows.at(fCurrent) : nullptr;
}

void TRVXReportTemplateStore::Rename(int iIndex, const QString& iNewCode)
{
    const QString code = iNewCode.trimmed();
    if (iIndex < 0 || iIndex >= fRows.size())
        return;
    if (code.isEmpty())
        throw TRVXError(QStringLiteral("A template needs a name."));
    // Renaming a row to a different case of its own code is allowed, since IndexOf then finds that
    // same row.
    const int other = IndexOf(code);
    if (other >= 0 && other != iIndex)
        throw TRVXError(QStringLiteral("There is already a template named %1.").arg(fRows.at(other).ReportCode));
    const QString current = CurrentRow() ? CurrentRow()->ReportCode : QString();
    const bool renamingCurrent = iIndex == fCurrent;
    fRows[iIndex].ReportCode = code;
    // A renamed current row is followed by its new code; otherwise the current row's code, taken
    // before the change, is followed through the re-sort.
    SortKeeping(renamingCurrent ? code : current);
    Save();
}

void TRVXReportTemplateStore::SetDescription(int iIndex, const QString& iDescription)
{
    if (iIndex < 0 || iIndex >= fRows.size() || fRows.at(iIndex).Description == iDescription)
        return;
    fRows[iIndex].Description = iDescription;
    Save();
}

int TRVXReportTemplateStore::SaveTemplate(const QString& iReportCode, const QByteArray& iReport,
                                          const QString& iReportType)
{
    const QString code = iReportCode.trimmed();
    if (code.isEmpty())
        throw TRVXError(QStringLiteral("A template needs a name."));
    int index = IndexOf(code);
    // An existing code, matched without regard to case, gets its template replaced while its code,
    // type, description and creator stay; a new code adds a row.
    if (index >= 0) {
        fRows[index].Report = iReport;
    } else {
        TRVXReportTemplateRow row;
        row.ReportCode = code;
        row.ReportType = iReportType;
        row.Report = iReport;
        try {
            row.CreatedBy = GetWindowsUserName();
        } catch (const TRVXError&) {
            // A row without its maker's name is still a good row.
        }
        fRows.append(row);
    }
    // The saved row becomes current, so the index returned is where it sits after sorting.
    SortKeeping(code);
    Save();
    return fCurrent;
}

void TRVXReportTemplateStore::Remove(int iIndex)
{
    if (iIndex < 0 || iIndex >= fRows.size())
        return;
    fRows.removeAt(iIndex);
    // Rows after the removed one move up, so a later current index follows them down; removing the
    // current row leaves the next row current, or the one before when it was last. Example: three
    // rows, current 2, removing 2 leaves size 2, so the index becomes 1.
    if (fCurrent > iIndex || fCurrent >= fRows.size())
        --fCurrent;
    // Only the removal of the only row leaves the index at -1, and then no row is current.
    if (fCurrent < 0 && !fRows.isEmpty())
        fCurrent = 0;
    Save();
}

void TRVXReportTemplateStore::PutBackBuiltIns()
{
    const QString current = CurrentRow() ? CurrentRow()->ReportCode : QString();
    // Built-in rows are matched by code: a match has its type, template and description reset but
    // keeps its creator, and a missing one is added.
    for (const TRVXReportTemplateRow& builtIn : BuiltInRows()) {
        const int index = IndexOf(builtIn.ReportCode);
        if (index < 0) {
            fRows.append(builtIn);
        } else {
            fRows[index].ReportType = builtIn.ReportType;
            fRows[index].Report = builtIn.Report;
            fRows[index].Description = builtIn.Description;
        }
    }
    SortKeeping(current);
    Save();
}

QString TRVXReportTemplateStore::NewTemplateName(QDate iToday)
{
    // The date is written as eight digits, year then month then day, after "New ".
    return QStringLiteral("New ") + iToday.toString(QStringLiteral("yyyyMMdd"));
}

// A template named in the analysis wins, matched without regard to case and returned in the
// store's spelling; otherwise the first row, in sorted order, whose code contains the word;
// otherwise the current row, or an empty string when no row is current.
QString TemplateCodeForAnalysis(const TRVXReportTemplateStore& iStore, const QString& iTemplateCode,
                                TRVXAccommodationType iModel)
{
    const int named = iStore.IndexOf(iTemplateCode);
    if (named >= 0)
        return iStore.Row(named).ReportCode;
    // The fallback looks for the words as the built-in names spell them; every model without zones prints
    // on the overall report (a zoned report would print an empty zone block for it).
    const QString word = iModel == accZoned ? QStringLiteral("Zone") : QStringLiteral("Overall");
    for (int i = 0; i < iStore.Count(); ++i)
        if (iStore.Row(i).ReportCode.contains(word, Qt::CaseSensitive))
            return iStore.Row(i).ReportCode;
    return iStore.CurrentRow() ? iStore.CurrentRow()->ReportCode : QString();
}
