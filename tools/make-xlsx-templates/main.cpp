// make-xlsx-templates: builds an Excel workbook template from its description, one cell a line, so the
// templates the program carries are made from readable text at build time, never edited as binaries.
//
//   make-xlsx-templates DESCRIPTION OUT.xlsx
//
// The description: "sheets NAME..." (the workbook's sheets, the first one described), "band NAME RANGE"
// (a workbook name over cells of the first sheet), "width COLUMN CHARACTERS", "print portrait" (every
// sheet prints on A4 portrait, one page wide), "titles FIRST:LAST" (rows of the first sheet repeated at
// the top of each printed page), and cell lines "REF CONTENT FORMAT...", where CONTENT is "text" (quotes
// doubled inside) or =FORMULA, and the formats are title, bold, small (fonts), left, right, centre
// (alignment), indent (left, one character in), money, pounds, number, date, percent, weighting ("A/" and
// the number) (number formats), box and bottom (borders). "#" starts a comment.

#include "objects/RVXError.h"
#include "xlsx/RVXCellRef.h"
#include "xlsx/RVXXlsxPackage.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace {

const QString kMain = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kRelationships = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kPackageRelationships = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");

// Accounting forms: the pound sign at the left, thousands separated, a dash for zero.
const QString kMoney = QStringLiteral("_-\"£\"* #,##0.00_-;\\-\"£\"* #,##0.00_-;_-\"£\"* \"-\"??_-;_-@_-");
const QString kPounds = QStringLiteral("_-\"£\"* #,##0_-;\\-\"£\"* #,##0_-;_-\"£\"* \"-\"??_-;_-@_-");
const QString kNumber = QStringLiteral("_-* #,##0.00_-;\\-* #,##0.00_-;_-* \"-\"??_-;_-@_-");
const QString kDate = QStringLiteral("dd/mm/yyyy");
const QString kWeighting = QStringLiteral("\"A/\"General");

struct TStyle
{
    int Font = 0;   // 0 normal, 1 bold, 2 title, 3 small
    int Format = 0; // number format id
    int Border = 0; // 0 none, 1 box, 2 bottom
    QString Align;  // left, right, center
    int Indent = 0; // characters from the left edge

    bool operator<(const TStyle& o) const
    {
        return std::tie(Font, Format, Border, Align, Indent) < std::tie(o.Font, o.Format, o.Border, o.Align, o.Indent);
    }
};

struct TCell
{
    TRVXCellRef Ref;
    QString Text;
    QString Formula;
    int Style = 0;
};

struct TDescription
{
    QStringList Sheets;
    QList<std::pair<QString, QString>> Bands;
    QMap<int, double> Widths;
    bool PrintPortrait = false; // A4 portrait, one page wide
    QString PrintTitles;        // "3:6": rows repeated at the top of each printed page
    QList<TCell> Cells;
    QList<TStyle> Styles{TStyle()};
};

[[noreturn]] void Fail(int iLine, const QString& iWhat)
{
    throw TRVXError(QStringLiteral("line %1: %2").arg(iLine).arg(iWhat));
}

// Splits a line into words; a quoted word keeps its blanks and loses its quotes.
QStringList Words(const QString& iLine, int iNumber)
{
    QStringList words;
    int i = 0;
    while (i < iLine.size()) {
        if (iLine.at(i).isSpace()) {
            ++i;
            continue;
        }
        if (iLine.at(i) == u'"') {
            QString word = QStringLiteral("\"");
            ++i;
            for (;;) {
                if (i >= iLine.size())
                    Fail(iNumber, QStringLiteral("a text has no closing quote"));
                if (iLine.at(i) == u'"') {
                    if (i + 1 < iLine.size() && iLine.at(i + 1) == u'"') {
                        word += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                word += iLine.at(i++);
            }
            words.append(word);
            continue;
        }
        const int start = i;
        while (i < iLine.size() && !iLine.at(i).isSpace())
            ++i;
        words.append(iLine.mid(start, i - start));
    }
    return words;
}

int StyleIndex(TDescription& ioDescription, const QStringList& iFormats, int iLine)
{
    TStyle style;
    for (const QString& format : iFormats) {
        if (format == u"title")
            style.Font = 2;
        else if (format == u"bold")
            style.Font = 1;
        else if (format == u"small")
            style.Font = 3;
        else if (format == u"left" || format == u"right")
            style.Align = format;
        else if (format == u"centre")
            style.Align = QStringLiteral("center");
        else if (format == u"indent") {
            style.Align = QStringLiteral("left");
            style.Indent = 1;
        } else if (format == u"money")
            style.Format = 164;
        else if (format == u"pounds")
            style.Format = 165;
        else if (format == u"number")
            style.Format = 166;
        else if (format == u"date")
            style.Format = 167;
        else if (format == u"percent")
            style.Format = 10;
        else if (format == u"weighting")
            style.Format = 168;
        else if (format == u"box")
            style.Border = 1;
        else if (format == u"bottom")
            style.Border = 2;
        else
            Fail(iLine, QStringLiteral("\"%1\" is not a format").arg(format));
    }
    for (int i = 0; i < ioDescription.Styles.size(); ++i)
        if (!(ioDescription.Styles.at(i) < style) && !(style < ioDescription.Styles.at(i)))
            return i;
    ioDescription.Styles.append(style);
    return static_cast<int>(ioDescription.Styles.size()) - 1;
}

TDescription Read(const QString& iFile)
{
    QFile file(iFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw TRVXError(QStringLiteral("%1 cannot be read").arg(iFile));
    TDescription description;
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        QString line = QString::fromUtf8(file.readLine());
        if (line.trimmed().startsWith(u'#') || line.trimmed().isEmpty())
            continue;
        const QStringList words = Words(line, number);
        const QString& first = words.first();
        if (first == u"sheets") {
            description.Sheets = words.mid(1);
        } else if (first == u"band" && words.size() == 3) {
            description.Bands.append({words.at(1), words.at(2)});
        } else if (first == u"width" && words.size() == 3) {
            description.Widths.insert(ColumnNumber(words.at(1)), words.at(2).toDouble());
        } else if (first == u"print" && words.size() == 2 && words.at(1) == u"portrait") {
            description.PrintPortrait = true;
        } else if (first == u"titles" && words.size() == 2 && words.at(1).contains(u':')) {
            description.PrintTitles = words.at(1);
        } else {
            TCell cell;
            cell.Ref = TRVXCellRef::Parse(first);
            if (!cell.Ref.IsValid() || words.size() < 2)
                Fail(number, QStringLiteral("neither a cell nor a setting"));
            const QString& content = words.at(1);
            if (content.startsWith(u'='))
                cell.Formula = content.mid(1);
            else if (content.startsWith(u'"'))
                cell.Text = content.mid(1);
            else
                Fail(number, QStringLiteral("a cell holds a \"text\" or a =formula"));
            cell.Style = StyleIndex(description, words.mid(2), number);
            description.Cells.append(cell);
        }
    }
    if (description.Sheets.isEmpty())
        throw TRVXError(QStringLiteral("%1 names no sheets").arg(iFile));
    return description;
}

QByteArray ContentTypes(const TDescription& iDescription)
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
    for (int i = 1; i <= iDescription.Sheets.size(); ++i)
        part(QStringLiteral("/xl/worksheets/sheet%1.xml").arg(i),
             "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
    part(QStringLiteral("/xl/styles.xml"), "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
    part(QStringLiteral("/docProps/core.xml"), "application/vnd.openxmlformats-package.core-properties+xml");
    part(QStringLiteral("/docProps/app.xml"), "application/vnd.openxmlformats-officedocument.extended-properties+xml");
    xml.writeEndDocument();
    return out;
}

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

QByteArray Workbook(const TDescription& iDescription)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeDefaultNamespace(kMain);
    xml.writeNamespace(kRelationships, QStringLiteral("r"));
    xml.writeStartElement(QStringLiteral("workbook"));
    xml.writeEmptyElement(QStringLiteral("workbookPr"));
    xml.writeStartElement(QStringLiteral("bookViews"));
    xml.writeEmptyElement(QStringLiteral("workbookView"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("sheets"));
    for (int i = 0; i < iDescription.Sheets.size(); ++i) {
        xml.writeEmptyElement(QStringLiteral("sheet"));
        xml.writeAttribute(QStringLiteral("name"), iDescription.Sheets.at(i));
        xml.writeAttribute(QStringLiteral("sheetId"), QString::number(i + 1));
        xml.writeAttribute(kRelationships, QStringLiteral("id"), QStringLiteral("rId%1").arg(i + 1));
    }
    xml.writeEndElement();
    if (!iDescription.Bands.isEmpty() || !iDescription.PrintTitles.isEmpty()) {
        xml.writeStartElement(QStringLiteral("definedNames"));
        if (!iDescription.PrintTitles.isEmpty()) {
            const QStringList rows = iDescription.PrintTitles.split(u':');
            xml.writeStartElement(QStringLiteral("definedName"));
            xml.writeAttribute(QStringLiteral("name"), QStringLiteral("_xlnm.Print_Titles"));
            xml.writeAttribute(QStringLiteral("localSheetId"), QStringLiteral("0"));
            xml.writeCharacters(QStringLiteral("%1!$%2:$%3").arg(iDescription.Sheets.first(), rows.at(0), rows.at(1)));
            xml.writeEndElement();
        }
        for (const auto& [name, range] : iDescription.Bands) {
            TRVXCellRange cells = TRVXCellRange::Parse(range);
            for (TRVXCellRef* ref : {&cells.First, &cells.Last})
                ref->AbsoluteRow = ref->AbsoluteColumn = true;
            xml.writeStartElement(QStringLiteral("definedName"));
            xml.writeAttribute(QStringLiteral("name"), name);
            xml.writeCharacters(iDescription.Sheets.first() + u'!' + cells.ToString());
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEmptyElement(QStringLiteral("calcPr"));
    xml.writeAttribute(QStringLiteral("calcId"), QStringLiteral("191029"));
    xml.writeEndDocument();
    return out;
}

QByteArray Styles(const TDescription& iDescription)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeDefaultNamespace(kMain);
    xml.writeStartElement(QStringLiteral("styleSheet"));
    // The weighting form is written only when a cell uses it, so a description without it makes the
    // workbook it always made.
    QList<std::pair<int, QString>> formats{{164, kMoney}, {165, kPounds}, {166, kNumber}, {167, kDate}};
    if (std::any_of(iDescription.Styles.begin(), iDescription.Styles.end(),
                    [](const TStyle& iStyle) { return iStyle.Format == 168; }))
        formats.append({168, kWeighting});
    xml.writeStartElement(QStringLiteral("numFmts"));
    xml.writeAttribute(QStringLiteral("count"), QString::number(formats.size()));
    for (const auto& [id, code] : formats) {
        xml.writeEmptyElement(QStringLiteral("numFmt"));
        xml.writeAttribute(QStringLiteral("numFmtId"), QString::number(id));
        xml.writeAttribute(QStringLiteral("formatCode"), code);
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("fonts"));
    xml.writeAttribute(QStringLiteral("count"), QStringLiteral("4"));
    const auto font = [&](int iSize, bool iBold, bool iUnderline) {
        xml.writeStartElement(QStringLiteral("font"));
        if (iBold)
            xml.writeEmptyElement(QStringLiteral("b"));
        if (iUnderline)
            xml.writeEmptyElement(QStringLiteral("u"));
        xml.writeEmptyElement(QStringLiteral("sz"));
        xml.writeAttribute(QStringLiteral("val"), QString::number(iSize));
        xml.writeEmptyElement(QStringLiteral("name"));
        xml.writeAttribute(QStringLiteral("val"), QStringLiteral("Calibri"));
        xml.writeEmptyElement(QStringLiteral("family"));
        xml.writeAttribute(QStringLiteral("val"), QStringLiteral("2"));
        xml.writeEndElement();
    };
    font(11, false, false);
    font(11, true, false);
    font(14, true, true);
    font(8, false, false);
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
    xml.writeAttribute(QStringLiteral("count"), QStringLiteral("3"));
    const auto border = [&](bool iLeft, bool iRight, bool iTop, bool iBottom) {
        xml.writeStartElement(QStringLiteral("border"));
        for (const auto& [side, on] : {std::pair{"left", iLeft}, std::pair{"right", iRight}, std::pair{"top", iTop},
                                       std::pair{"bottom", iBottom}}) {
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
    };
    border(false, false, false, false);
    border(true, true, true, true);
    border(false, false, false, true);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("cellStyleXfs"));
    xml.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    xml.writeEmptyElement(QStringLiteral("xf"));
    for (const char* attribute : {"numFmtId", "fontId", "fillId", "borderId"})
        xml.writeAttribute(QLatin1String(attribute), QStringLiteral("0"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("cellXfs"));
    xml.writeAttribute(QStringLiteral("count"), QString::number(iDescription.Styles.size()));
    for (const TStyle& style : iDescription.Styles) {
        xml.writeStartElement(QStringLiteral("xf"));
        xml.writeAttribute(QStringLiteral("numFmtId"), QString::number(style.Format));
        xml.writeAttribute(QStringLiteral("fontId"), QString::number(style.Font));
        xml.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("borderId"), QString::number(style.Border));
        xml.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
        if (style.Format)
            xml.writeAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
        if (style.Font)
            xml.writeAttribute(QStringLiteral("applyFont"), QStringLiteral("1"));
        if (style.Border)
            xml.writeAttribute(QStringLiteral("applyBorder"), QStringLiteral("1"));
        if (!style.Align.isEmpty()) {
            xml.writeAttribute(QStringLiteral("applyAlignment"), QStringLiteral("1"));
            xml.writeEmptyElement(QStringLiteral("alignment"));
            xml.writeAttribute(QStringLiteral("horizontal"), style.Align);
            if (style.Indent > 0)
                xml.writeAttribute(QStringLiteral("indent"), QString::number(style.Indent));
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

QByteArray Sheet(const TDescription& iDescription, bool iWithCells)
{
    QMap<int, QMap<int, TCell>> rows;
    if (iWithCells)
        for (const TCell& cell : iDescription.Cells)
            rows[cell.Ref.Row].insert(cell.Ref.Column, cell);
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeDefaultNamespace(kMain);
    xml.writeStartElement(QStringLiteral("worksheet"));
    if (iDescription.PrintPortrait) {
        xml.writeStartElement(QStringLiteral("sheetPr"));
        xml.writeEmptyElement(QStringLiteral("pageSetUpPr"));
        xml.writeAttribute(QStringLiteral("fitToPage"), QStringLiteral("1"));
        xml.writeEndElement();
    }
    int lastRow = 1, lastColumn = 1, firstRow = 0, firstColumn = 0;
    for (auto row = rows.cbegin(); row != rows.cend(); ++row)
        for (auto cell = row.value().cbegin(); cell != row.value().cend(); ++cell) {
            firstRow = firstRow == 0 ? row.key() : std::min(firstRow, row.key());
            firstColumn = firstColumn == 0 ? cell.key() : std::min(firstColumn, cell.key());
            lastRow = std::max(lastRow, row.key());
            lastColumn = std::max(lastColumn, cell.key());
        }
    xml.writeEmptyElement(QStringLiteral("dimension"));
    xml.writeAttribute(QStringLiteral("ref"),
                       firstRow == 0 ? QStringLiteral("A1")
                                     : TRVXCellRange{{firstRow, firstColumn}, {lastRow, lastColumn}}.ToString());
    xml.writeStartElement(QStringLiteral("sheetViews"));
    xml.writeEmptyElement(QStringLiteral("sheetView"));
    xml.writeAttribute(QStringLiteral("workbookViewId"), QStringLiteral("0"));
    xml.writeEndElement();
    xml.writeEmptyElement(QStringLiteral("sheetFormatPr"));
    xml.writeAttribute(QStringLiteral("defaultRowHeight"), QStringLiteral("15"));
    if (iWithCells && !iDescription.Widths.isEmpty()) {
        xml.writeStartElement(QStringLiteral("cols"));
        for (auto width = iDescription.Widths.cbegin(); width != iDescription.Widths.cend(); ++width) {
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
        for (const TCell& cell : row.value()) {
            xml.writeStartElement(QStringLiteral("c"));
            xml.writeAttribute(QStringLiteral("r"), cell.Ref.ToString());
            if (cell.Style)
                xml.writeAttribute(QStringLiteral("s"), QString::number(cell.Style));
            if (!cell.Formula.isEmpty()) {
                xml.writeTextElement(QStringLiteral("f"), cell.Formula);
            } else if (!cell.Text.isEmpty()) {
                xml.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
                xml.writeStartElement(QStringLiteral("is"));
                xml.writeTextElement(QStringLiteral("t"), cell.Text);
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEmptyElement(QStringLiteral("pageMargins"));
    for (const auto& [side, inches] :
         {std::pair{"left", "0.7"}, std::pair{"right", "0.7"}, std::pair{"top", "0.75"}, std::pair{"bottom", "0.75"},
          std::pair{"header", "0.3"}, std::pair{"footer", "0.3"}})
        xml.writeAttribute(QLatin1String(side), QLatin1String(inches));
    if (iDescription.PrintPortrait) {
        // A4 (paper size 9), portrait, as wide as one page and as many pages long as it takes.
        xml.writeEmptyElement(QStringLiteral("pageSetup"));
        for (const auto& [name, value] : {std::pair{"paperSize", "9"}, std::pair{"orientation", "portrait"},
                                          std::pair{"fitToWidth", "1"}, std::pair{"fitToHeight", "0"}})
            xml.writeAttribute(QLatin1String(name), QLatin1String(value));
    }
    xml.writeEndDocument();
    return out;
}

QByteArray DocumentProperties(bool iCore)
{
    if (iCore)
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
               "<cp:coreProperties "
               "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
               "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:creator>RVX Shopwise</dc:creator>"
               "<dc:title>Rental Analysis</dc:title></cp:coreProperties>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
           "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
           "<Application>RVX Shopwise</Application></Properties>";
}

void Build(const QString& iDescription, const QString& iOut)
{
    const TDescription description = Read(iDescription);
    TRVXXlsxPackage package;
    const QString office = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
    package.Write(QStringLiteral("[Content_Types].xml"), ContentTypes(description));
    package.Write(QStringLiteral("_rels/.rels"),
                  Relationships({{QStringLiteral("rId1"), office + QStringLiteral("officeDocument"),
                                  QStringLiteral("xl/workbook.xml")},
                                 {QStringLiteral("rId2"),
                                  QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/"
                                                 "metadata/core-properties"),
                                  QStringLiteral("docProps/core.xml")},
                                 {QStringLiteral("rId3"), office + QStringLiteral("extended-properties"),
                                  QStringLiteral("docProps/app.xml")}}));
    package.Write(QStringLiteral("docProps/core.xml"), DocumentProperties(true));
    package.Write(QStringLiteral("docProps/app.xml"), DocumentProperties(false));
    package.Write(QStringLiteral("xl/workbook.xml"), Workbook(description));
    QList<std::tuple<QString, QString, QString>> workbookRelationships;
    for (int i = 1; i <= description.Sheets.size(); ++i) {
        workbookRelationships.append({QStringLiteral("rId%1").arg(i), office + QStringLiteral("worksheet"),
                                      QStringLiteral("worksheets/sheet%1.xml").arg(i)});
        package.Write(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i), Sheet(description, i == 1));
    }
    workbookRelationships.append({QStringLiteral("rId%1").arg(description.Sheets.size() + 1),
                                  office + QStringLiteral("styles"), QStringLiteral("styles.xml")});
    package.Write(QStringLiteral("xl/_rels/workbook.xml.rels"), Relationships(workbookRelationships));
    package.Write(QStringLiteral("xl/styles.xml"), Styles(description));
    package.SaveAs(iOut);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 2) {
        std::fputs("Usage: make-xlsx-templates DESCRIPTION OUT.xlsx\n", stderr);
        return 2;
    }
    try {
        Build(args.at(0), args.at(1));
    } catch (const TRVXError& error) {
        std::fprintf(stderr, "make-xlsx-templates: %s: %s\n", qPrintable(args.at(0)), qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
