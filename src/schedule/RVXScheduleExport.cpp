#include "schedule/RVXScheduleExport.h"

#include "objects/RVXDisplayFormat.h"
#include "objects/RVXError.h"
#include "reports/RVXReportLayout.h"
#include "reports/RVXReportPdf.h"
#include "schedule/RVXScheduleTableModel.h"
#include "xlsx/RVXCellRef.h"
#include "xlsx/RVXXlsxPackage.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <iterator>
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

// A cell of the worksheet: a text, a number or nothing, in one of the sheet's styles.
using TValue = std::variant<std::monostate, QString, double>;

enum TCellStyle
{
    csPlain,
    csHeader, // bold, wrapped, ruled underneath
    csDate,
    csArea,
    csRent,
    csRate,
    csLabel, // bold
    csCount,
    csWrapped // a long text kept within its column, on more lines
};

struct TCell
{
    TValue Value;
    TCellStyle Style = csPlain;

    TCell() = default;
    TCell(const QString& iText, TCellStyle iStyle = csPlain) : Value(iText), Style(iStyle) {}
    TCell(double iNumber, TCellStyle iStyle) : Value(iNumber), Style(iStyle) {}
};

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
    const QString ref = ColumnName(iColumn + 1) + QString::number(iRow);
    const QString style = iCell.Style == csPlain ? QString() : QStringLiteral(" s=\"%1\"").arg(int(iCell.Style));
    if (const auto* text = std::get_if<QString>(&iCell.Value))
        return QStringLiteral("<c r=\"%1\"%2 t=\"inlineStr\"><is><t xml:space=\"preserve\">%3</t></is></c>")
            .arg(ref, style, XmlText(*text));
    if (const auto* number = std::get_if<double>(&iCell.Value))
        return QStringLiteral("<c r=\"%1\"%2><v>%3</v></c>").arg(ref, style, QString::number(*number, 'g', 17));
    return {};
}

QString RowXml(const QList<TCell>& iCells, int iRow, double iHeight = 0)
{
    QString xml = iHeight > 0 ? QStringLiteral("<row r=\"%1\" ht=\"%2\" customHeight=\"1\">").arg(iRow).arg(iHeight)
                              : QStringLiteral("<row r=\"%1\">").arg(iRow);
    for (int column = 0; column < iCells.size(); ++column)
        xml += CellXml(iCells.at(column), column, iRow);
    return xml + QStringLiteral("</row>");
}

// A date as the spreadsheet counts days (from 30 December 1899), shown in its date form.
TCell DateCell(const QDate& iDate)
{
    return iDate.isValid() ? TCell(double(QDate(1899, 12, 30).daysTo(iDate)), csDate) : TCell();
}

// The styles of the sheet, in the order of TCellStyle.
const QString kStyles = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"&quot;£&quot;#,##0;\\-&quot;£&quot;#,##0\"/>"
    "<numFmt numFmtId=\"166\" formatCode=\"&quot;£&quot;#,##0.00;\\-&quot;£&quot;#,##0.00\"/></numFmts>"
    "<fonts count=\"2\"><font><sz val=\"10\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
    "<font><b/><sz val=\"10\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border>"
    "<border><left/><right/><top/><bottom style=\"thin\"><color indexed=\"64\"/></bottom><diagonal/></border>"
    "</borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"9\">"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyFont=\"1\" applyBorder=\"1\" "
    "applyAlignment=\"1\"><alignment vertical=\"top\" wrapText=\"1\"/></xf>"
    "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"3\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"166\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
    "<xf numFmtId=\"1\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" "
    "applyAlignment=\"1\"><alignment horizontal=\"left\"/></xf>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\">"
    "<alignment vertical=\"top\" wrapText=\"1\"/></xf>"
    "</cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>");

// The widths of the columns, in characters, in the order the header names them.
constexpr double kColumnWidths[] = {28, 30, 28, 14, 14, 11, 10, 13, 11, 11, 12, 12, 13, 13, 18, 9, 36, 36};
constexpr double kRowHeight = 13;      // points, for one line of 10-point type
constexpr int kWrappedLineLength = 40; // characters of a wrapped text on one line of its column

// The height of a row whose wrapped texts take so many characters, so the spreadsheet need not guess it.
double RowHeightFor(std::initializer_list<QString> iWrapped)
{
    qsizetype longest = 0;
    for (const QString& text : iWrapped)
        longest = std::max(longest, text.size());
    return kRowHeight * std::max<qsizetype>(1, (longest + kWrappedLineLength - 1) / kWrappedLineLength);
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
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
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
                   "<definedNames><definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">"
                   "'Evidence Schedule'!$1:$1</definedName></definedNames>"
                   "</workbook>");

const QString kWorkbookRelationships =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" "
                   "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                   "Target=\"worksheets/sheet1.xml\"/>"
                   "<Relationship Id=\"rId2\" "
                   "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                   "Target=\"styles.xml\"/>"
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
    QList<TCell> header;
    for (const QString& title :
         {QStringLiteral("File"), QStringLiteral("Analysis"), QStringLiteral("Address"), QStringLiteral("Town"),
          QStringLiteral("Transaction type"), QStringLiteral("Date"), QStringLiteral("Model"),
          QStringLiteral("Floor type"), QStringLiteral("Total area (%1)").arg(per),
          QStringLiteral("ITZA or area (%1)").arg(per), QStringLiteral("Headline rent"),
          QStringLiteral("Net effective rent"), QStringLiteral("Zone A rate (£ per %1)").arg(per),
          QStringLiteral("Zone A rate without incentives (£ per %1)").arg(per), QStringLiteral("Pattern"),
          QStringLiteral("Included"), QStringLiteral("Basis"), QStringLiteral("Error")})
        header.append(TCell(title, csHeader));
    rows += RowXml(header, row++, 4 * kRowHeight);
    for (const TRVXScheduleEntry& e : iSchedule.Entries()) {
        QList<TCell> cells{TCell(e.File), TCell(e.Analysis)};
        if (e.IsReadable())
            cells << TCell(e.Address) << TCell(e.Town) << TCell(e.TransactionType) << DateCell(e.Date) << TCell(e.Model)
                  << TCell(e.FloorType) << TCell(e.AreaIn(unit, e.TotalArea), csArea)
                  << TCell(e.AreaIn(unit, e.ItzaOrArea), csArea) << TCell(e.HeadlineRent, csRent)
                  << TCell(e.NetEffectiveRent, csRent) << TCell(iSchedule.ZoneARate(e), csRate)
                  << TCell(iSchedule.ZoneARateNoIncentives(e), csRate) << TCell(e.Pattern);
        else
            for (int i = 0; i < 13; ++i)
                cells << TCell();
        cells << TCell(e.Counts() ? QStringLiteral("yes") : QStringLiteral("no")) << TCell(e.Basis, csWrapped)
              << TCell(e.Error, csWrapped);
        const double height = RowHeightFor({e.Basis, e.Error});
        rows += RowXml(cells, row++, height > kRowHeight ? height : 0);
    }
    // The summary of the rows above, a label and its figure a row, under a blank row.
    ++row;
    for (const TRVXScheduleSummaryLine& line : iSchedule.SummaryLines()) {
        const QString label =
            line.IsRate ? QStringLiteral("%1 (£ per %2)").arg(line.Label, ScheduleUnitLabel(unit)) : line.Label;
        rows += RowXml(
            {TCell(label, csLabel), line.Value ? TCell(*line.Value, line.IsRate ? csRate : csCount) : TCell()}, row++);
    }
    QString columns;
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column)
        columns += QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"%2\" customWidth=\"1\"/>")
                       .arg(column + 1)
                       .arg(kColumnWidths[column]);
    // The header row stays in view and heads every printed page; a page is one sheet wide, landscape.
    const QString sheet =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>"
            "<sheetViews><sheetView workbookViewId=\"0\">"
            "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
            "</sheetView></sheetViews>"
            "<sheetFormatPr defaultRowHeight=\"13\"/><cols>%1</cols>"
            "<sheetData>%2</sheetData>"
            "<pageMargins left=\"0.4\" right=\"0.4\" top=\"0.6\" bottom=\"0.6\" header=\"0.3\" footer=\"0.3\"/>"
            "<pageSetup paperSize=\"9\" orientation=\"landscape\" fitToWidth=\"1\" fitToHeight=\"0\"/>"
            "</worksheet>")
            .arg(columns, rows);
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
    package.Write(QStringLiteral("xl/styles.xml"), kStyles.toUtf8());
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
