#include "schedule/RVXScheduleExport.h"

#include "objects/RVXDisplayFormat.h"
#include "objects/RVXError.h"
#include "reports/RVXReportLayout.h"
#include "reports/RVXReportPdf.h"
#include "schedule/RVXScheduleTableModel.h"
#include "xlsx/RVXXlsxPackage.h"

#include <QFile>
#include <QSaveFile>

#include <variant>

// Outside any namespace: the resource's start-up function is global.
static void InitialiseScheduleTemplateResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(ScheduleTemplates);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

// A cell of the worksheet: a text, a number or nothing.
using TCell = std::variant<std::monostate, QString, double>;

// The column letters of a spreadsheet: A … Z, AA …
QString ColumnLetters(int iColumn)
{
    QString letters;
    for (int n = iColumn + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

// Text as XML carries it: markup escaped, and the control characters XML 1.0 forbids left out.
QString XmlText(const QString& iText)
{
    QString clean;
    clean.reserve(iText.size());
    for (const QChar c : iText)
        if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
            clean.append(c);
    return clean.toHtmlEscaped();
}

QString CellXml(const TCell& iCell, int iColumn, int iRow)
{
    const QString ref = ColumnLetters(iColumn) + QString::number(iRow);
    if (const auto* text = std::get_if<QString>(&iCell))
        return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">%2</t></is></c>")
            .arg(ref, XmlText(*text));
    if (const auto* number = std::get_if<double>(&iCell))
        return QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(ref, QString::number(*number, 'g', 17));
    return {};
}

QString RowXml(const QList<TCell>& iCells, int iRow)
{
    QString xml = QStringLiteral("<row r=\"%1\">").arg(iRow);
    for (int column = 0; column < iCells.size(); ++column)
        xml += CellXml(iCells.at(column), column, iRow);
    return xml + QStringLiteral("</row>");
}

QString UnitText(TRVXScheduleUnit iUnit)
{
    return QStringLiteral("Rates in £ per %1, areas in %1").arg(ScheduleUnitLabel(iUnit));
}

QString ToneText(const TRVXEvidenceSchedule& iSchedule)
{
    return iSchedule.ToneFigure() ? QStringLiteral("as set") : QStringLiteral("the median");
}

// The note the report prints beside an entry: its error, that it is left out, or why its basis differs.
QString EntryNote(const TRVXScheduleEntry& iEntry)
{
    if (!iEntry.IsReadable())
        return iEntry.Error;
    if (!iEntry.Included)
        return QStringLiteral("Left out");
    if (!iEntry.Basis.isEmpty() && iEntry.Basis != u"ok")
        return iEntry.Basis;
    return {};
}

const QString kContentTypes = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "</Types>");

const QString kRootRelationships =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" "
                   "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                   "Target=\"xl/workbook.xml\"/>"
                   "</Relationships>");

const QString kWorkbook =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                   "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                   "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                   "<sheets><sheet name=\"Evidence Schedule\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                   "</workbook>");

const QString kWorkbookRelationships =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" "
                   "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                   "Target=\"worksheets/sheet1.xml\"/>"
                   "</Relationships>");

} // namespace

void WriteScheduleCsv(const TRVXEvidenceSchedule& iSchedule, const QString& iFileName)
{
    QSaveFile file(iFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(iSchedule.ToCsv().toUtf8()) < 0 || !file.commit())
        throw TRVXError(
            QStringLiteral("The schedule could not be exported to %1: %2").arg(iFileName, file.errorString()));
}

QByteArray ScheduleSheetXml(const TRVXEvidenceSchedule& iSchedule)
{
    const TRVXScheduleUnit unit = iSchedule.Unit();
    const QString per = ScheduleUnitLabel(unit);
    QString rows;
    int row = 1;
    rows += RowXml({QStringLiteral("File"), QStringLiteral("Analysis"), QStringLiteral("Address"),
                    QStringLiteral("Town"), QStringLiteral("Transaction type"), QStringLiteral("Date"),
                    QStringLiteral("Model"), QStringLiteral("Floor type"), QStringLiteral("Total area (%1)").arg(per),
                    QStringLiteral("ITZA or area (%1)").arg(per), QStringLiteral("Headline rent"),
                    QStringLiteral("Net effective rent"), QStringLiteral("Zone A rate (£ per %1)").arg(per),
                    QStringLiteral("Zone A rate without incentives (£ per %1)").arg(per), QStringLiteral("Pattern"),
                    QStringLiteral("Included"), QStringLiteral("Basis"), QStringLiteral("Error")},
                   row++);
    for (const TRVXScheduleEntry& e : iSchedule.Entries()) {
        QList<TCell> cells{e.File, e.Analysis};
        if (e.IsReadable())
            cells << e.Address << e.Town << e.TransactionType
                  << (e.Date.isValid() ? TCell(e.Date.toString(Qt::ISODate)) : TCell()) << e.Model << e.FloorType
                  << e.AreaIn(unit, e.TotalArea) << e.AreaIn(unit, e.ItzaOrArea) << e.HeadlineRent << e.NetEffectiveRent
                  << iSchedule.ZoneARate(e) << iSchedule.ZoneARateNoIncentives(e) << e.Pattern;
        else
            for (int i = 0; i < 13; ++i)
                cells << TCell();
        cells << QString(e.Counts() ? QStringLiteral("yes") : QStringLiteral("no")) << e.Basis << e.Error;
        rows += RowXml(cells, row++);
    }
    ++row;
    const TRVXScheduleSummary s = iSchedule.Summary();
    const QList<QPair<QString, TCell>> summary{
        {QStringLiteral("Unit"), QStringLiteral("£ per %1").arg(per)},
        {QStringLiteral("Count"), double(s.Count)},
        {QStringLiteral("Mean"), s.Count > 0 ? TCell(s.Mean) : TCell()},
        {QStringLiteral("Median"), s.Count > 0 ? TCell(s.Median) : TCell()},
        {QStringLiteral("Min"), s.Count > 0 ? TCell(s.Min) : TCell()},
        {QStringLiteral("Max"), s.Count > 0 ? TCell(s.Max) : TCell()},
        {QStringLiteral("Standard deviation"), s.Count > 0 ? TCell(s.StdDev) : TCell()},
        {QStringLiteral("Tone"), s.Count > 0 || iSchedule.ToneFigure() ? TCell(s.Tone) : TCell()}};
    for (const auto& [label, value] : summary)
        rows += RowXml({label, value}, row++);
    const QString sheet =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                       "<sheetData>%1</sheetData></worksheet>")
            .arg(rows);
    return sheet.toUtf8();
}

void WriteScheduleXlsx(const TRVXEvidenceSchedule& iSchedule, const QString& iFileName)
{
    TRVXXlsxPackage package;
    package.Write(QStringLiteral("[Content_Types].xml"), kContentTypes.toUtf8());
    package.Write(QStringLiteral("_rels/.rels"), kRootRelationships.toUtf8());
    package.Write(QStringLiteral("xl/workbook.xml"), kWorkbook.toUtf8());
    package.Write(QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRelationships.toUtf8());
    package.Write(QStringLiteral("xl/worksheets/sheet1.xml"), ScheduleSheetXml(iSchedule));
    package.SaveAs(iFileName);
}

TRVXReportTemplate ScheduleReportTemplate()
{
    InitialiseScheduleTemplateResources();
    QFile file(QStringLiteral(":/schedule/templates/EVIDENCE_SCHEDULE"));
    if (!file.open(QIODevice::ReadOnly))
        throw TRVXError(QStringLiteral("The evidence schedule's report template is missing from the program."));
    return TRVXReportTemplate::FromXml(file.readAll());
}

TRVXReportData ScheduleReportData(const TRVXEvidenceSchedule& iSchedule)
{
    const TRVXScheduleUnit unit = iSchedule.Unit();
    const TRVXScheduleSummary s = iSchedule.Summary();
    TRVXReportPipeline schedule;
    schedule.Name = QStringLiteral("Schedule");
    schedule.Columns = {TextColumn(QStringLiteral("UnitText"), 80), TextColumn(QStringLiteral("SummaryTitle"), 120),
                        IntegerColumn(QStringLiteral("Count")),     FloatColumn(QStringLiteral("Mean")),
                        FloatColumn(QStringLiteral("Median")),      FloatColumn(QStringLiteral("Min")),
                        FloatColumn(QStringLiteral("Max")),         FloatColumn(QStringLiteral("StdDev")),
                        FloatColumn(QStringLiteral("Tone")),        TextColumn(QStringLiteral("ToneText"), 40)};
    const QString title =
        QStringLiteral("Zone A rates of the %1 entries counted (£ per %2)").arg(s.Count).arg(ScheduleUnitLabel(unit));
    schedule.Rows.append(QVariantList{UnitText(unit), title, s.Count, s.Mean, s.Median, s.Min, s.Max, s.StdDev, s.Tone,
                                      QStringLiteral("Tone: %1").arg(ToneText(iSchedule))});

    TRVXReportPipeline entries;
    entries.Name = QStringLiteral("Entries");
    entries.Columns = {TextColumn(QStringLiteral("Analysis"), 200),
                       TextColumn(QStringLiteral("Address"), 200),
                       TextColumn(QStringLiteral("Town"), 100),
                       TextColumn(QStringLiteral("TransactionType"), 60),
                       TextColumn(QStringLiteral("Date"), 20),
                       TextColumn(QStringLiteral("Model"), 30),
                       FloatColumn(QStringLiteral("Area")),
                       FloatColumn(QStringLiteral("HeadlineRent")),
                       FloatColumn(QStringLiteral("NetEffectiveRent")),
                       FloatColumn(QStringLiteral("ZoneARate")),
                       FloatColumn(QStringLiteral("ZoneARateNoIncentives")),
                       TextColumn(QStringLiteral("Note"), 200)};
    for (const TRVXScheduleEntry& e : iSchedule.Entries()) {
        const bool readable = e.IsReadable();
        entries.Rows.append(QVariantList{ScheduleEntryTitle(e), e.Address, e.Town, e.TransactionType,
                                         e.Date.isValid() ? FormatDate(kDateFormNumeric, e.Date) : QString(), e.Model,
                                         readable ? e.AreaIn(unit, e.TotalArea) : 0.0, readable ? e.HeadlineRent : 0.0,
                                         readable ? e.NetEffectiveRent : 0.0, readable ? iSchedule.ZoneARate(e) : 0.0,
                                         readable ? iSchedule.ZoneARateNoIncentives(e) : 0.0, EntryNote(e)});
    }
    TRVXReportData data;
    data.Add(schedule);
    data.Add(entries);
    return data;
}

void WriteSchedulePdf(const TRVXEvidenceSchedule& iSchedule, const QString& iFileName)
{
    TRVXPdfInfo info;
    info.Title = QStringLiteral("Evidence Schedule");
    info.Subject = QStringLiteral("Evidence schedule");
    WriteReportPdf(LayoutReport(ScheduleReportTemplate(), ScheduleReportData(iSchedule)), iFileName, info);
}
