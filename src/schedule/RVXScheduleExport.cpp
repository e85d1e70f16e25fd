#include "schedule/RVXScheduleExport.h"

#include "objects/RVXDisplayFormat.h"
#include "objects/RVXError.h"
#include "reports/RVXReportLayout.h"
#include "reports/RVXReportPdf.h"
#include "schedule/RVXScheduleTableModel.h"
#include "xlsx/RVXXlsxWriter.h"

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

// The sheet's styles, in the order the workbook lists them.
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

// A cell of the worksheet: a text, a number or nothing, in one of the sheet's styles.
struct TCell
{
    std::variant<std::monostate, QString, double> Value;
    TCellStyle Style = csPlain;

    TCell() = default;
    TCell(const QString& iText, TCellStyle iStyle = csPlain) : Value(iText), Style(iStyle) {}
    TCell(double iNumber, TCellStyle iStyle) : Value(iNumber), Style(iStyle) {}
};

// A date as the spreadsheet counts days (from 30 December 1899), shown in its date form.
TCell DateCell(const QDate& iDate)
{
    return iDate.isValid() ? TCell(double(QDate(1899, 12, 30).daysTo(iDate)), csDate) : TCell();
}

TRVXXlsxCell XlsxCell(int iRow, int iColumn, const TCell& iCell)
{
    TRVXXlsxCell cell;
    cell.Ref.Row = iRow;
    cell.Ref.Column = iColumn;
    cell.Value = iCell.Value;
    cell.Style = iCell.Style;
    return cell;
}

// The workbook's fonts (10 points, then bold), its number forms, borders and styles, in TCellStyle's
// order.
TRVXXlsxWorkbook ScheduleWorkbookStyles()
{
    TRVXXlsxWorkbook workbook;
    workbook.Title = QStringLiteral("Evidence Schedule");
    workbook.Fonts = {{10, false, false}, {10, true, false}};
    workbook.NumberFormats = {{164, QStringLiteral("dd/mm/yyyy")},
                              {165, QStringLiteral("\"£\"#,##0;\\-\"£\"#,##0")},
                              {166, QStringLiteral("\"£\"#,##0.00;\\-\"£\"#,##0.00")}};
    workbook.Borders = {TRVXXlsxBorder::None, TRVXXlsxBorder::Bottom};
    // A style of the sheet: a font, a number form, a border, and a long text wrapped from the top.
    const auto style = [](int iFont, int iNumberFormat, int iBorder = 0, bool iWrapped = false) {
        TRVXXlsxStyle result;
        result.Font = iFont;
        result.NumberFormat = iNumberFormat;
        result.Border = iBorder;
        result.Top = result.Wrap = iWrapped;
        return result;
    };
    TRVXXlsxStyle count = style(0, 1);
    count.Horizontal = QStringLiteral("left");
    workbook.Styles = {style(0, 0),   style(1, 0, 1, true), style(0, 164), style(0, 3),         style(0, 165),
                       style(0, 166), style(1, 0),          count,         style(0, 0, 0, true)};
    return workbook;
}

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

} // namespace

void WriteScheduleCsv(const TRVXEvidenceSchedule& iSchedule, const QString& iFileName)
{
    QSaveFile file(iFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(iSchedule.ToCsv().toUtf8()) < 0 || !file.commit())
        throw TRVXError(
            QStringLiteral("The schedule could not be exported to %1: %2").arg(iFileName, file.errorString()));
}

TRVXXlsxWorkbook ScheduleWorkbook(const TRVXEvidenceSchedule& iSchedule)
{
    const TRVXScheduleUnit unit = iSchedule.Unit();
    const QString per = ScheduleUnitLabel(unit);
    TRVXXlsxSheet sheet;
    sheet.Name = QStringLiteral("Evidence Schedule");
    int row = 1;
    // A row of cells from column A on, its height set when it is not the sheet's own.
    const auto addRow = [&sheet, &row](const QList<TCell>& iCells, double iHeight = 0) {
        for (int column = 0; column < iCells.size(); ++column)
            if (!std::holds_alternative<std::monostate>(iCells.at(column).Value))
                sheet.Cells.append(XlsxCell(row, column + 1, iCells.at(column)));
        if (iHeight > 0)
            sheet.RowHeights.insert(row, iHeight);
        ++row;
    };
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
    addRow(header, 4 * kRowHeight);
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
        addRow(cells, height > kRowHeight ? height : 0);
    }
    // The summary of the rows above, a label and its figure a row, under a blank row.
    ++row;
    for (const TRVXScheduleSummaryLine& line : iSchedule.SummaryLines()) {
        const QString label =
            line.IsRate ? QStringLiteral("%1 (£ per %2)").arg(line.Label, ScheduleUnitLabel(unit)) : line.Label;
        addRow({TCell(label, csLabel), line.Value ? TCell(*line.Value, line.IsRate ? csRate : csCount) : TCell()});
    }
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column)
        sheet.ColumnWidths.insert(column + 1, kColumnWidths[column]);
    // The header row stays in view and heads every printed page; a page is one sheet wide, landscape.
    sheet.DefaultRowHeight = kRowHeight;
    sheet.FrozenRows = 1;
    sheet.Print = TRVXXlsxPrint::Landscape;
    sheet.MarginLeft = sheet.MarginRight = 0.4;
    sheet.MarginTop = sheet.MarginBottom = 0.6;
    TRVXXlsxWorkbook workbook = ScheduleWorkbookStyles();
    workbook.Sheets = {sheet};
    workbook.PrintTitleFirst = workbook.PrintTitleLast = 1;
    return workbook;
}

void WriteScheduleXlsx(const TRVXEvidenceSchedule& iSchedule, const QString& iFileName)
{
    WriteXlsxWorkbook(ScheduleWorkbook(iSchedule), iFileName);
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
