#pragma once

// A workbook written from nothing: sheets of cells in the workbook's own styles, the columns' widths, rows
// of a set height, rows kept in view, how each sheet prints, and workbook names over cells of the first
// sheet. The Excel templates the program carries are made with it at build time, and the evidence
// schedule writes its workbook with it.

#include "xlsx/RVXCellRef.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <utility>
#include <variant>

struct TRVXXlsxFont
{
    double Size = 11; // points
    bool Bold = false;
    bool Underline = false;
};

enum class TRVXXlsxBorder
{
    None,
    Box,   // thin on every side
    Bottom // thin underneath
};

// A cell style; fonts and borders are indexes into the workbook's lists.
struct TRVXXlsxStyle
{
    int Font = 0;
    int NumberFormat = 0; // a built-in format's id, or one of the workbook's own (164 on)
    int Border = 0;
    QString Horizontal; // "left", "right", "center"; empty: as the value's type places it
    int Indent = 0;     // characters from the left edge
    bool Top = false;   // set at the top of a taller row
    bool Wrap = false;  // a long text wraps onto more lines within its column

    bool operator==(const TRVXXlsxStyle&) const = default;
};

struct TRVXXlsxCell
{
    TRVXCellRef Ref;
    std::variant<std::monostate, QString, double> Value;
    QString Formula; // without its "="; written in place of the value
    int Style = 0;   // an index into the workbook's styles
};

enum class TRVXXlsxPrint
{
    AsTheReaderChooses,
    Portrait,  // A4 portrait, one page wide, as many pages long as it takes
    Landscape, // the same turned on its side
};

struct TRVXXlsxSheet
{
    QString Name;
    QMap<int, double> ColumnWidths; // characters, by column counted from 1
    double DefaultRowHeight = 15;   // points
    QMap<int, double> RowHeights;   // points, by row counted from 1
    int FrozenRows = 0;             // the rows at the top kept in view as the rest scrolls
    TRVXXlsxPrint Print = TRVXXlsxPrint::AsTheReaderChooses;
    // The page's margins and the header's and footer's distance from the edge, in inches.
    double MarginLeft = 0.7, MarginRight = 0.7, MarginTop = 0.75, MarginBottom = 0.75;
    double MarginHeader = 0.3, MarginFooter = 0.3;
    QList<TRVXXlsxCell> Cells;
};

struct TRVXXlsxWorkbook
{
    QString Title;                                // the document's title in its properties
    QList<TRVXXlsxFont> Fonts{TRVXXlsxFont()};    // the first is the workbook's normal font
    QList<std::pair<int, QString>> NumberFormats; // the workbook's own: an id from 164 on and its code
    QList<TRVXXlsxBorder> Borders{TRVXXlsxBorder::None};
    QList<TRVXXlsxStyle> Styles{TRVXXlsxStyle()}; // the first is the style of a cell that names none
    QList<TRVXXlsxSheet> Sheets;
    int PrintTitleFirst = 0, PrintTitleLast = 0;        // rows of the first sheet heading each printed page
    QList<std::pair<QString, QString>> FirstSheetNames; // workbook names over ranges of the first sheet

    // The style's index, added to the styles when it is new.
    int StyleIndex(const TRVXXlsxStyle& iStyle);
};

// The parts of the workbook: the sheets' XML, the styles, the workbook and its relationships, the
// document's properties.
QByteArray XlsxSheetXml(const TRVXXlsxWorkbook& iWorkbook, int iSheet);
QByteArray XlsxStylesXml(const TRVXXlsxWorkbook& iWorkbook);
QByteArray XlsxWorkbookXml(const TRVXXlsxWorkbook& iWorkbook);

// Writes the workbook whole or not at all (a file that was there stays on any failure); throws TRVXError
// naming the file and the reason.
void WriteXlsxWorkbook(const TRVXXlsxWorkbook& iWorkbook, const QString& iFileName);
