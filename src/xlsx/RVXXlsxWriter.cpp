/*
 * Turns a TRVXXlsxWorkbook into the XML parts of an XLSX package and saves them through
 * TRVXXlsxPackage. Each part (content types, relationships, document properties, workbook, one
 * worksheet per sheet, styles) is built to bytes by its own function, and WriteXlsxWorkbook calls
 * them in turn and writes each result under its path. The parts are tied together only by
 * numbering: sheet i, counted from 1, is part sheet{i}.xml, sheetId i and relationship rId{i}, and
 * the styles take the next relationship id after the last sheet. Fonts, borders and styles are
 * lists on the workbook that cells and styles point into by index, so a list's order is the order
 * its entries are written.
 */
#include "xlsx/RVXXlsxWriter.h"

#include "xlsx/RVXXlsxPackage.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <algorithm>
#include <tuple>

namespace {

// Default namespace of the workbook, worksheet and styles parts.
const QString kMain = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kRelationships = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
// Has no trailing slash: it serves both as the relationships parts' namespace and, with
// "/metadata/core-properties" appended, as a relationship type.
const QString kPackageRelationships = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
// Ends in a slash so that relationship types are formed by appending a name, as in kOffice +
// "worksheet".
const QString kOffice = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");

// Text as XML 1.0 may carry it: the control characters it forbids left out.
QString XmlText(const QString& iText)
{
    // Works on UTF-16 code units: everything from 0x20 up passes, surrogate halves included, so
    // "a\x01b" becomes "ab" while a tab or line break stays.
    QString clean;
    clean.reserve(iText.size());
    for (const QChar c : iText)
        if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
            clean.append(c);
    return clean;
}

// A sheet's name as a reference writes it: quoted unless it is letters, digits and underscores that start
// with a letter and cannot be read as a cell ("A1", "R1C1").
QString SheetReference(const QString& iName)
{
    // Static, so it is compiled once. It matches names such as "R", "C", "RC" or "r12c3" that read
    // as R1C1 references, which would therefore need quoting.
    static const QRegularExpression rowColumn(QStringLiteral("^[Rr][0-9]*[Cc][0-9]*$"));
    // For example "Summary" stays as it is, "Evidence Schedule" (a space) becomes 'Evidence
    // Schedule', and "Bob's" becomes 'Bob''s', with the inner quote doubled.
    const bool plain =
        !iName.isEmpty() && (iName.front().isLetter() || iName.front() == u'_') &&
        std::all_of(iName.begin(), iName.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'_'; }) &&
        !TRVXCellRef::Parse(iName).IsValid() && !rowColumn.match(iName).hasMatch();
    if (plain)
        return iName;
    // A copy, because QString::replace changes the string in place and iName is const.
    QString quoted = iName;
    return u'\'' + quoted.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Content types of the package: Default entries by extension for .rels and .xml, then an Override
// for each part. The part names must match the paths WriteXlsxWorkbook writes, so a part added
// there needs its entry here.
QByteArray ContentTypes(const TRVXXlsxWorkbook& iWorkbook)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
    xml.writeStartElement(QStringLiteral("Types"));
    const auto fallback = [&](const char* iExtension, const char* iType) {
        xml.writeEmptyElement(QStringLiteral("Default"));
        xml.writeAttribute(QStringLiteral("Extension"), QLatin1String(iExtension));
        xml.writeAttribute(QStringLiteral("ContentType"), QLatin1String(iType));
    };
    const auto part = [&](const QString& iPart, const char* iType) {
        xml.writeEmptyElement(QStringLiteral("Override"));
        xml.writeAttribute(QStringLiteral("PartName"), iPart);
        xml.writeAttribute(QStringLiteral("ContentType"), QLatin1String(iType));
    };
    fallback("rels", "application/vnd.openxmlformats-package.relationships+xml");
    fallback("xml", "application/xml");
    part(QStringLiteral("/xl/workbook.xml"),
         "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
    // Counts from 1 up to the sheet count inclusive, so that the names match sheet1.xml onward.
    for (int i = 1; i <= iWorkbook.Sheets.size(); ++i)
        part(QStringLiteral("/xl/worksheets/sheet%1.xml").arg(i),
             "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
    part(QStringLiteral("/xl/styles.xml"), "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
    part(QStringLiteral("/docProps/core.xml"), "application/vnd.openxmlformats-package.core-properties+xml");
    part(QStringLiteral("/docProps/app.xml"), "application/vnd.openxmlformats-officedocument.extended-properties+xml");
    // writeEndDocument also closes the Types element that is still open.
    xml.writeEndDocument();
    return out;
}

// Each tuple is (Id, Type, Target), written in list order; a Target is resolved relative to the
// folder of the part that owns the relationships, so the workbook's list says
// "worksheets/sheet1.xml".
QByteArray Relationships(const QList<std::tuple<QString, QString, QString>>& iRelationships)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeDefaultNamespace(kPackageRelationships);
    xml.writeStartElement(QStringLiteral("Relationships"));
    for (const auto& [id, type, target] : iRelationships) {
        xml.writeEmptyElement(QStringLiteral("Relationship"));
        xml.writeAttribute(QStringLiteral("Id"), id);
        xml.writeAttribute(QStringLiteral("Type"), type);
        xml.writeAttribute(QStringLiteral("Target"), target);
    }
    xml.writeEndDocument();
    return out;
}

// Builds the core properties (creator and title) when iCore is set, otherwise the extended
// properties naming the application. The XML is assembled by string concatenation rather than
// QXmlStreamWriter, so the title is first cleaned of forbidden characters and then escaped with
// toHtmlEscaped before it is encoded as UTF-8; an empty title yields an empty dc:title.
QByteArray DocumentProperties(const TRVXXlsxWorkbook& iWorkbook, bool iCore)
{
    if (iCore)
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
               "<cp:coreProperties "
               "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
               "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:creator>RVX Shopwise</dc:creator>"
               "<dc:title>" +
               XmlText(iWorkbook.Title).toHtmlEscaped().toUtf8() + "</dc:title></cp:coreProperties>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
           "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
           "<Application>RVX Shopwise</Application></Properties>";
}

// Formula wins over value: a cell with a formula is written with only its f element and no cached
// value. Otherwise non-empty text becomes an inline string and a double becomes v. A cell with no
// value or an empty string still gets a c element carrying r and, if set, s, so a blank cell keeps
// its style.
void WriteCell(QXmlStreamWriter& ioXml, const TRVXXlsxCell& iCell)
{
    ioXml.writeStartElement(QStringLiteral("c"));
    ioXml.writeAttribute(QStringLiteral("r"), iCell.Ref.ToString());
    // Style 0 is the workbook's first style, the one a cell with no s takes, so it is left
    // unwritten.
    if (iCell.Style != 0)
        ioXml.writeAttribute(QStringLiteral("s"), QString::number(iCell.Style));
    if (!iCell.Formula.isEmpty()) {
        ioXml.writeTextElement(QStringLiteral("f"), XmlText(iCell.Formula));
    } else if (const auto* text = std::get_if<QString>(&iCell.Value); text && !text->isEmpty()) {
        const QString clean = XmlText(*text);
        // Set before the child elements are opened, because QXmlStreamWriter only adds attributes
        // to the element that has just been started.
        ioXml.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
        ioXml.writeStartElement(QStringLiteral("is"));
        ioXml.writeStartElement(QStringLiteral("t"));
        // Blanks at either end, runs of them, tabs and line breaks are kept only where the text says so.
        if (clean != clean.trimmed() || clean.contains(u'\n') || clean.contains(u'\r') || clean.contains(u'\t') ||
            clean.contains(QStringLiteral("  ")))
            ioXml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        ioXml.writeCharacters(clean);
        ioXml.writeEndElement();
        ioXml.writeEndElement();
    } else if (const auto* number = std::get_if<double>(&iCell.Value)) {
        // Seventeen significant digits give back the same double when read: 0.1 is written as
        // 0.10000000000000001.
        ioXml.writeTextElement(QStringLiteral("v"), QString::number(*number, 'g', 17));
    }
    ioXml.writeEndElement();
}

} // namespace

// Searches the list linearly using the defaulted operator==, so equal styles share one index. On a
// fresh workbook the default style returns 0, a new bold style is appended and returns 1, and
// asking for the same bold style again returns 1. The index is the style's position in Styles,
// which is the position XlsxStylesXml gives it in cellXfs.
int TRVXXlsxWorkbook::StyleIndex(const TRVXXlsxStyle& iStyle)
{
    const qsizetype found = Styles.indexOf(iStyle);
    if (found >= 0)
        return static_cast<int>(found);
    Styles.append(iStyle);
    return static_cast<int>(Styles.size()) - 1;
}

// iSheet counts from 0. Cells are grouped by row and then by column in QMaps, so rows come out in
// ascending order and cells in ascending column order whatever the order of Cells. A second cell
// with the same reference replaces the first in the map. The pointers stay valid because the sheet
// is const for the whole call.
QByteArray XlsxSheetXml(const TRVXXlsxWorkbook& iWorkbook, int iSheet)
{
    const TRVXXlsxSheet& sheet = iWorkbook.Sheets.at(iSheet);
    QMap<int, QMap<int, const TRVXXlsxCell*>> rows;
    for (const TRVXXlsxCell& cell : sheet.Cells)
        rows[cell.Ref.Row].insert(cell.Ref.Column, &cell);
    // Indexing creates an empty row map, so a row that has a height but no cells still gets a row
    // element carrying that height.
    for (auto height = sheet.RowHeights.cbegin(); height != sheet.RowHeights.cend(); ++height)
        rows[height.key()];
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeDefaultNamespace(kMain);
    xml.writeStartElement(QStringLiteral("worksheet"));
    // The schema fixes the order of the worksheet's children (sheetPr, dimension, sheetViews,
    // sheetFormatPr, cols, sheetData, pageMargins, pageSetup), which the writes below follow.
    // fitToPage here goes with the fitToWidth and fitToHeight written in pageSetup at the end.
    const bool printed = sheet.Print != TRVXXlsxPrint::AsTheReaderChooses;
    if (printed) {
        xml.writeStartElement(QStringLiteral("sheetPr"));
        xml.writeEmptyElement(QStringLiteral("pageSetUpPr"));
        xml.writeAttribute(QStringLiteral("fitToPage"), QStringLiteral("1"));
        xml.writeEndElement();
    }
    // firstRow and firstColumn use 0 to mean "no cell seen yet", which holds because rows and
    // columns count from 1. Cells at row 3 column 4 and row 7 column 2 give the range from row 3
    // column 2 to row 7 column 4; a sheet with no cells is given "A1".
    int lastRow = 1, lastColumn = 1, firstRow = 0, firstColumn = 0;
    for (const TRVXXlsxCell& cell : sheet.Cells) {
        firstRow = firstRow == 0 ? cell.Ref.Row : std::min(firstRow, cell.Ref.Row);
        firstColumn = firstColumn == 0 ? cell.Ref.Column : std::min(firstColumn, cell.Ref.Column);
        lastRow = std::max(lastRow, cell.Ref.Row);
        lastColumn = std::max(lastColumn, cell.Ref.Column);
    }
    xml.writeEmptyElement(QStringLiteral("dimension"));
    xml.writeAttribute(QStringLiteral("ref"),
                       firstRow == 0 ? QStringLiteral("A1")
                                     : TRVXCellRange{{firstRow, firstColumn}, {lastRow, lastColumn}}.ToString());
    xml.writeStartElement(QStringLiteral("sheetViews"));
    // With FrozenRows 2 the split falls below row 2 and the pane's top-left cell is row 3, column
    // 1; with no frozen rows a plain view is written.
    if (sheet.FrozenRows > 0) {
        xml.writeStartElement(QStringLiteral("sheetView"));
        xml.writeAttribute(QStringLiteral("workbookViewId"), QStringLiteral("0"));
        xml.writeEmptyElement(QStringLiteral("pane"));
        xml.writeAttribute(QStringLiteral("ySplit"), QString::number(sheet.FrozenRows));
        xml.writeAttribute(QStringLiteral("topLeftCell"), TRVXCellRef{sheet.FrozenRows + 1, 1}.ToString());
        xml.writeAttribute(QStringLiteral("activePane"), QStringLiteral("bottomLeft"));
        xml.writeAttribute(QStringLiteral("state"), QStringLiteral("frozen"));
        xml.writeEndElement();
    } else {
        xml.writeEmptyElement(QStringLiteral("sheetView"));
        xml.writeAttribute(QStringLiteral("workbookViewId"), QStringLiteral("0"));
    }
    xml.writeEndElement();
    xml.writeEmptyElement(QStringLiteral("sheetFormatPr"));
    xml.writeAttribute(QStringLiteral("defaultRowHeight"), QString::number(sheet.DefaultRowHeight));
    // The cols element is left out when there are no widths. Each col covers a single column (min
    // equals max), and the columns come in ascending order from the QMap.
    if (!sheet.ColumnWidths.isEmpty()) {
        xml.writeStartElement(QStringLiteral("cols"));
        for (auto width = sheet.ColumnWidths.cbegin(); width != sheet.ColumnWidths.cend(); ++width) {
            xml.writeEmptyElement(QStringLiteral("col"));
            xml.writeAttribute(QStringLiteral("min"), QString::number(width.key()));
            xml.writeAttribute(QStringLiteral("max"), QString::number(width.key()));
            xml.writeAttribute(QStringLiteral("width"), QString::number(width.value()));
            xml.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
        }
        xml.writeEndElement();
    }
    xml.writeStartElement(QStringLiteral("sheetData"));
    for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
        xml.writeStartElement(QStringLiteral("row"));
        xml.writeAttribute(QStringLiteral("r"), QString::number(row.key()));
        // Only rows listed in RowHeights get ht and customHeight; other rows take the default
        // height.
        if (const auto height = sheet.RowHeights.constFind(row.key()); height != sheet.RowHeights.cend()) {
            xml.writeAttribute(QStringLiteral("ht"), QString::number(height.value()));
            xml.writeAttribute(QStringLiteral("customHeight"), QStringLiteral("1"));
        }
        for (const TRVXXlsxCell* cell : row.value())
            WriteCell(xml, *cell);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEmptyElement(QStringLiteral("pageMargins"));
    // Always written, with all six attributes in inches, because the sheet's defaults supply every
    // value.
    for (const auto& [side, inches] :
         {std::pair{"left", sheet.MarginLeft}, std::pair{"right", sheet.MarginRight}, std::pair{"top", sheet.MarginTop},
          std::pair{"bottom", sheet.MarginBottom}, std::pair{"header", sheet.MarginHeader},
          std::pair{"footer", sheet.MarginFooter}})
        xml.writeAttribute(QLatin1String(side), QString::number(inches));
    if (printed) {
        // A4 (paper size 9), as wide as one page and as many pages long as it takes.
        xml.writeEmptyElement(QStringLiteral("pageSetup"));
        // Only Portrait and Landscape reach this point, because printed excludes
        // AsTheReaderChooses.
        const char* orientation = sheet.Print == TRVXXlsxPrint::Portrait ? "portrait" : "landscape";
        for (const auto& [name, value] : {std::pair{"paperSize", "9"}, std::pair{"orientation", orientation},
                                          std::pair{"fitToWidth", "1"}, std::pair{"fitToHeight", "0"}})
            xml.writeAttribute(QLatin1String(name), QLatin1String(value));
    }
    xml.writeEndDocument();
    return out;
}

// Writes each list in its own order, so that a position in Fonts, Borders or Styles is the id that
// styles and cells refer to. Custom number formats appear only when the workbook has any. Each
// font differs only in size, bold and underline. The two fills are fixed, and every style uses
// fill 0. A single all-zero base xf is written, and every cell xf points to it.
QByteArray XlsxStylesXml(const TRVXXlsxWorkbook& iWorkbook)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeDefaultNamespace(kMain);
    xml.writeStartElement(QStringLiteral("styleSheet"));
    if (!iWorkbook.NumberFormats.isEmpty()) {
        xml.writeStartElement(QStringLiteral("numFmts"));
        xml.writeAttribute(QStringLiteral("count"), QString::number(iWorkbook.NumberFormats.size()));
        for (const auto& [id, code] : iWorkbook.NumberFormats) {
            xml.writeEmptyElement(QStringLiteral("numFmt"));
            xml.writeAttribute(QStringLiteral("numFmtId"), QString::number(id));
            xml.writeAttribute(QStringLiteral("formatCode"), code);
        }
        xml.writeEndElement();
    }
    xml.writeStartElement(QStringLiteral("fonts"));
    xml.writeAttribute(QStringLiteral("count"), QString::number(iWorkbook.Fonts.size()));
    // The typeface name and family are the same for every font; Size, Bold and Underline are the
    // only fields that vary.
    for (const TRVXXlsxFont& font : iWorkbook.Fonts) {
        xml.writeStartElement(QStringLiteral("font"));
        if (font.Bold)
            xml.writeEmptyElement(QStringLiteral("b"));
        if (font.Underline)
            xml.writeEmptyElement(QStringLiteral("u"));
        xml.writeEmptyElement(QStringLiteral("sz"));
        xml.writeAttribute(QStringLiteral("val"), QString::number(font.Size));
        xml.writeEmptyElement(QStringLiteral("name"));
        xml.writeAttribute(QStringLiteral("val"), QStringLiteral("Calibri"));
        xml.writeEmptyElement(QStringLiteral("family"));
        xml.writeAttribute(QStringLiteral("val"), QStringLiteral("2"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("fills"));
    xml.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
    for (const char* pattern : {"none", "gray125"}) {
        xml.writeStartElement(QStringLiteral("fill"));
        xml.writeEmptyElement(QStringLiteral("patternFill"));
        xml.writeAttribute(QStringLiteral("patternType"), QLatin1String(pattern));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("borders"));
    xml.writeAttribute(QStringLiteral("count"), QString::number(iWorkbook.Borders.size()));
    // Box is thin on all four sides, Bottom is thin underneath only, and None has every side
    // empty. A side that is off is still written as an empty element, so the sides always come in
    // the order left, right, top, bottom, diagonal.
    for (const TRVXXlsxBorder border : iWorkbook.Borders) {
        xml.writeStartElement(QStringLiteral("border"));
        const bool box = border == TRVXXlsxBorder::Box;
        for (const auto& [side, on] : {std::pair{"left", box}, std::pair{"right", box}, std::pair{"top", box},
                                       std::pair{"bottom", border != TRVXXlsxBorder::None}}) {
            if (!on) {
                xml.writeEmptyElement(QLatin1String(side));
                continue;
            }
            xml.writeStartElement(QLatin1String(side));
            xml.writeAttribute(QStringLiteral("style"), QStringLiteral("thin"));
            xml.writeEmptyElement(QStringLiteral("color"));
            xml.writeAttribute(QStringLiteral("indexed"), QStringLiteral("64"));
            xml.writeEndElement();
        }
        xml.writeEmptyElement(QStringLiteral("diagonal"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("cellStyleXfs"));
    xml.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    xml.writeEmptyElement(QStringLiteral("xf"));
    for (const char* attribute : {"numFmtId", "fontId", "fillId", "borderId"})
        xml.writeAttribute(QLatin1String(attribute), QStringLiteral("0"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("cellXfs"));
    xml.writeAttribute(QStringLiteral("count"), QString::number(iWorkbook.Styles.size()));
    for (const TRVXXlsxStyle& style : iWorkbook.Styles) {
        xml.writeStartElement(QStringLiteral("xf"));
        xml.writeAttribute(QStringLiteral("numFmtId"), QString::number(style.NumberFormat));
        xml.writeAttribute(QStringLiteral("fontId"), QString::number(style.Font));
        xml.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("borderId"), QString::number(style.Border));
        xml.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
        // The apply flags are written only for non-zero ids, so the default style at index 0
        // carries none.
        if (style.NumberFormat)
            xml.writeAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
        if (style.Font)
            xml.writeAttribute(QStringLiteral("applyFont"), QStringLiteral("1"));
        if (style.Border)
            xml.writeAttribute(QStringLiteral("applyBorder"), QStringLiteral("1"));
        // The alignment element is written only when Horizontal, Top or Wrap is set, so Indent
        // takes effect only together with one of them.
        if (!style.Horizontal.isEmpty() || style.Top || style.Wrap) {
            xml.writeAttribute(QStringLiteral("applyAlignment"), QStringLiteral("1"));
            xml.writeEmptyElement(QStringLiteral("alignment"));
            if (!style.Horizontal.isEmpty())
                xml.writeAttribute(QStringLiteral("horizontal"), style.Horizontal);
            if (style.Indent > 0)
                xml.writeAttribute(QStringLiteral("indent"), QString::number(style.Indent));
            if (style.Top)
                xml.writeAttribute(QStringLiteral("vertical"), QStringLiteral("top"));
            if (style.Wrap)
                xml.writeAttribute(QStringLiteral("wrapText"), QStringLiteral("1"));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("cellStyles"));
    xml.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    xml.writeEmptyElement(QStringLiteral("cellStyle"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Normal"));
    xml.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("builtinId"), QStringLiteral("0"));
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

// Lists the sheets in order, with sheetId i+1 and r:id rId{i+1}, which must match the workbook
// relationships that WriteXlsxWorkbook builds. Defined names are written only when there is a
// first sheet and either print titles or first-sheet names. Both refer to the first sheet by its
// quoted-if-needed name.
QByteArray XlsxWorkbookXml(const TRVXXlsxWorkbook& iWorkbook)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeDefaultNamespace(kMain);
    // A namespace declared before writeStartElement is placed on the next element, so the r prefix
    // is declared on workbook.
    xml.writeNamespace(kRelationships, QStringLiteral("r"));
    xml.writeStartElement(QStringLiteral("workbook"));
    xml.writeEmptyElement(QStringLiteral("workbookPr"));
    xml.writeStartElement(QStringLiteral("bookViews"));
    xml.writeEmptyElement(QStringLiteral("workbookView"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("sheets"));
    for (int i = 0; i < iWorkbook.Sheets.size(); ++i) {
        xml.writeEmptyElement(QStringLiteral("sheet"));
        xml.writeAttribute(QStringLiteral("name"), iWorkbook.Sheets.at(i).Name);
        xml.writeAttribute(QStringLiteral("sheetId"), QString::number(i + 1));
        xml.writeAttribute(kRelationships, QStringLiteral("id"), QStringLiteral("rId%1").arg(i + 1));
    }
    xml.writeEndElement();
    // Both bounds must make sense: with first 2 and last 1, or with first 0, no print titles are
    // written. A first sheet called "Schedule" with rows 1 to 3 gives "Schedule!$1:$3".
    const bool titles = iWorkbook.PrintTitleFirst > 0 && iWorkbook.PrintTitleLast >= iWorkbook.PrintTitleFirst;
    if (!iWorkbook.Sheets.isEmpty() && (titles || !iWorkbook.FirstSheetNames.isEmpty())) {
        const QString first = SheetReference(iWorkbook.Sheets.first().Name);
        xml.writeStartElement(QStringLiteral("definedNames"));
        if (titles) {
            xml.writeStartElement(QStringLiteral("definedName"));
            xml.writeAttribute(QStringLiteral("name"), QStringLiteral("_xlnm.Print_Titles"));
            xml.writeAttribute(QStringLiteral("localSheetId"), QStringLiteral("0"));
            xml.writeCharacters(
                QStringLiteral("%1!$%2:$%3").arg(first).arg(iWorkbook.PrintTitleFirst).arg(iWorkbook.PrintTitleLast));
            xml.writeEndElement();
        }
        // Each range is parsed and both of its corners are marked absolute on row and column
        // before it is formatted, so the name points at fixed cells of the first sheet.
        for (const auto& [name, range] : iWorkbook.FirstSheetNames) {
            TRVXCellRange cells = TRVXCellRange::Parse(range);
            for (TRVXCellRef* ref : {&cells.First, &cells.Last})
                ref->AbsoluteRow = ref->AbsoluteColumn = true;
            xml.writeStartElement(QStringLiteral("definedName"));
            xml.writeAttribute(QStringLiteral("name"), name);
            xml.writeCharacters(first + u'!' + cells.ToString());
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEmptyElement(QStringLiteral("calcPr"));
    xml.writeAttribute(QStringLiteral("calcId"), QStringLiteral("191029"));
    xml.writeEndDocument();
    return out;
}

// Writes every part into the package and then saves it under iFileName. The root relationships are
// fixed as rId1 to rId3, for the workbook and the two property parts.
void WriteXlsxWorkbook(const TRVXXlsxWorkbook& iWorkbook, const QString& iFileName)
{
    TRVXXlsxPackage package;
    package.Write(QStringLiteral("[Content_Types].xml"), ContentTypes(iWorkbook));
    package.Write(
        QStringLiteral("_rels/.rels"),
        Relationships(
            {{QStringLiteral("rId1"), kOffice + QStringLiteral("officeDocument"), QStringLiteral("xl/workbook.xml")},
             {QStringLiteral("rId2"), kPackageRelationships + QStringLiteral("/metadata/core-properties"),
              QStringLiteral("docProps/core.xml")},
             {QStringLiteral("rId3"), kOffice + QStringLiteral("extended-properties"),
              QStringLiteral("docProps/app.xml")}}));
    package.Write(QStringLiteral("docProps/core.xml"), DocumentProperties(iWorkbook, true));
    package.Write(QStringLiteral("docProps/app.xml"), DocumentProperties(iWorkbook, false));
    package.Write(QStringLiteral("xl/workbook.xml"), XlsxWorkbookXml(iWorkbook));
    // Sheet relationships take rId1 to rIdN in sheet order; each sheet's XML is built from its
    // 0-based index i - 1 while its part and id use i.
    QList<std::tuple<QString, QString, QString>> workbookRelationships;
    for (int i = 1; i <= iWorkbook.Sheets.size(); ++i) {
        workbookRelationships.append({QStringLiteral("rId%1").arg(i), kOffice + QStringLiteral("worksheet"),
                                      QStringLiteral("worksheets/sheet%1.xml").arg(i)});
        package.Write(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i), XlsxSheetXml(iWorkbook, i - 1));
    }
    // Styles take the id after the last sheet: with three sheets that is rId4, so this id never
    // collides with a sheet's r:id in workbook.xml.
    workbookRelationships.append({QStringLiteral("rId%1").arg(iWorkbook.Sheets.size() + 1),
                                  kOffice + QStringLiteral("styles"), QStringLiteral("styles.xml")});
    package.Write(QStringLiteral("xl/_rels/workbook.xml.rels"), Relationships(workbookRelationships));
    package.Write(QStringLiteral("xl/styles.xml"), XlsxStylesXml(iWorkbook));
    package.SaveAs(iFileName);
}
