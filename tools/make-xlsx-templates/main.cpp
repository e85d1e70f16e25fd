// make-xlsx-templates: builds an Excel workbook template from its description, one cell a line, so the
// templates the program carries are made from readable text at build time, never edited as binaries. It
// reads the description; the workbook writer (xlsx/RVXXlsxWriter) writes the workbook.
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
#include "xlsx/RVXXlsxWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace {

// Accounting forms: the pound sign at the left, thousands separated, a dash for zero.
const QString kMoney = QStringLiteral("_-\"£\"* #,##0.00_-;\\-\"£\"* #,##0.00_-;_-\"£\"* \"-\"??_-;_-@_-");
const QString kPounds = QStringLiteral("_-\"£\"* #,##0_-;\\-\"£\"* #,##0_-;_-\"£\"* \"-\"??_-;_-@_-");
const QString kNumber = QStringLiteral("_-* #,##0.00_-;\\-* #,##0.00_-;_-* \"-\"??_-;_-@_-");
const QString kDate = QStringLiteral("dd/mm/yyyy");
const QString kWeighting = QStringLiteral("\"A/\"General");
constexpr int kWeightingFormat = 168;

// The fonts the formats name, in the workbook's order: normal, bold, title, small.
const QList<TRVXXlsxFont> kFonts{{11, false, false}, {11, true, false}, {14, true, true}, {8, false, false}};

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

TRVXXlsxStyle ReadStyle(const QStringList& iFormats, int iLine)
{
    TRVXXlsxStyle style;
    for (const QString& format : iFormats) {
        if (format == u"title")
            style.Font = 2;
        else if (format == u"bold")
            style.Font = 1;
        else if (format == u"small")
            style.Font = 3;
        else if (format == u"left" || format == u"right")
            style.Horizontal = format;
        else if (format == u"centre")
            style.Horizontal = QStringLiteral("center");
        else if (format == u"indent") {
            style.Horizontal = QStringLiteral("left");
            style.Indent = 1;
        } else if (format == u"money")
            style.NumberFormat = 164;
        else if (format == u"pounds")
            style.NumberFormat = 165;
        else if (format == u"number")
            style.NumberFormat = 166;
        else if (format == u"date")
            style.NumberFormat = 167;
        else if (format == u"percent")
            style.NumberFormat = 10;
        else if (format == u"weighting")
            style.NumberFormat = kWeightingFormat;
        else if (format == u"box")
            style.Border = 1;
        else if (format == u"bottom")
            style.Border = 2;
        else
            Fail(iLine, QStringLiteral("\"%1\" is not a format").arg(format));
    }
    return style;
}

TRVXXlsxWorkbook Read(const QString& iFile)
{
    QFile file(iFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw TRVXError(QStringLiteral("%1 cannot be read").arg(iFile));
    TRVXXlsxWorkbook workbook;
    workbook.Title = QStringLiteral("Rental Analysis");
    workbook.Fonts = kFonts;
    workbook.Borders = {TRVXXlsxBorder::None, TRVXXlsxBorder::Box, TRVXXlsxBorder::Bottom};
    TRVXXlsxSheet first;
    QStringList others;
    bool portrait = false;
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        QString line = QString::fromUtf8(file.readLine());
        if (line.trimmed().startsWith(u'#') || line.trimmed().isEmpty())
            continue;
        const QStringList words = Words(line, number);
        const QString& word = words.first();
        if (word == u"sheets" && words.size() > 1) {
            first.Name = words.at(1);
            others = words.mid(2);
        } else if (word == u"band" && words.size() == 3) {
            workbook.FirstSheetNames.append({words.at(1), words.at(2)});
        } else if (word == u"width" && words.size() == 3) {
            first.ColumnWidths.insert(ColumnNumber(words.at(1)), words.at(2).toDouble());
        } else if (word == u"print" && words.size() == 2 && words.at(1) == u"portrait") {
            portrait = true;
        } else if (word == u"titles" && words.size() == 2 && words.at(1).contains(u':')) {
            workbook.PrintTitleFirst = words.at(1).section(u':', 0, 0).toInt();
            workbook.PrintTitleLast = words.at(1).section(u':', 1, 1).toInt();
        } else {
            TRVXXlsxCell cell;
            cell.Ref = TRVXCellRef::Parse(word);
            if (!cell.Ref.IsValid() || words.size() < 2)
                Fail(number, QStringLiteral("neither a cell nor a setting"));
            const QString& content = words.at(1);
            if (content.startsWith(u'='))
                cell.Formula = content.mid(1);
            else if (content.startsWith(u'"'))
                cell.Value = content.mid(1);
            else
                Fail(number, QStringLiteral("a cell holds a \"text\" or a =formula"));
            cell.Style = workbook.StyleIndex(ReadStyle(words.mid(2), number));
            first.Cells.append(cell);
        }
    }
    if (first.Name.isEmpty())
        throw TRVXError(QStringLiteral("%1 names no sheets").arg(iFile));
    workbook.Sheets.append(first);
    for (const QString& name : std::as_const(others)) {
        TRVXXlsxSheet sheet;
        sheet.Name = name;
        workbook.Sheets.append(sheet);
    }
    for (TRVXXlsxSheet& sheet : workbook.Sheets)
        sheet.Print = portrait ? TRVXXlsxPrint::Portrait : TRVXXlsxPrint::AsTheReaderChooses;
    // The weighting form is written only when a cell uses it, so a description without it makes the
    // workbook it always made.
    workbook.NumberFormats = {{164, kMoney}, {165, kPounds}, {166, kNumber}, {167, kDate}};
    if (std::any_of(workbook.Styles.cbegin(), workbook.Styles.cend(),
                    [](const TRVXXlsxStyle& iStyle) { return iStyle.NumberFormat == kWeightingFormat; }))
        workbook.NumberFormats.append({kWeightingFormat, kWeighting});
    return workbook;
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
        WriteXlsxWorkbook(Read(args.at(0)), args.at(1));
    } catch (const TRVXError& error) {
        std::fprintf(stderr, "make-xlsx-templates: %s: %s\n", qPrintable(args.at(0)), qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
