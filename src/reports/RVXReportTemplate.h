#pragma once

// A report template: bands of named elements placed in millimetres, read from and written to XML.
//
// A report has a header band (top of every page), a detail band (once per row of the main pipeline) and
// a footer band (bottom of every page). Positions are millimetres from the left margin and from the top
// of the band. A sub-report prints its heading band, its detail band once per row of its own pipeline
// and its total band; a region groups elements that print together. An element that names another in
// Below is placed directly under it, however tall that one printed.

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

enum class TRVXElementKind
{
    Label,      // fixed text; line breaks start new lines
    DBText,     // one value of a pipeline column, through its display format
    Memo,       // fixed text that wraps within the width
    DBMemo,     // a pipeline column's text that wraps within the width
    DBCalc,     // the sum of a pipeline column over the rows of the sub-report it sits in
    SystemText, // the print date and time
    Line,       // a horizontal rule along the top edge (a vertical one when the width is 0)
    Shape,      // a rectangle
    Image,      // a picture scaled into the rectangle, keeping its proportions
    Region,     // elements that print together
    SubReport   // heading, one detail line per row of its pipeline, total
};

enum class TRVXTextAlign
{
    Left,
    Center,
    Right
};

// How a text keeps inside its box when its value is wider than the box. Words are never cut in the middle
// while another way remains; what cannot fit even at the smallest size is cut with "…" and said.
enum class TRVXTextFit
{
    Auto,   // figures and dates shrink, texts are cut after their last whole word
    Wrap,   // onto more lines between words; the element grows and what is below moves down
    Shrink, // a smaller font, down to kMinimumFitFontSize
    Cut     // after the last whole word that fits, followed by "…"
};

inline constexpr double kMinimumFitFontSize = 7; // points

enum class TRVXBandKind
{
    Header,
    Detail,
    Footer,
    Heading, // of a sub-report
    Total    // of a sub-report
};

struct TRVXReportFont
{
    QString Family = QStringLiteral("Liberation Sans");
    double Size = 10; // points
    bool Bold = false;
    bool Italic = false;

    bool operator==(const TRVXReportFont&) const = default;
};

struct TRVXReportBand;

struct TRVXReportElement
{
    TRVXElementKind Kind = TRVXElementKind::Label;
    QString Name;
    double Left = 0;
    double Top = 0;
    double Width = 20;
    double Height = 5;
    bool Visible = true;
    TRVXReportFont Font;
    TRVXTextAlign Align = TRVXTextAlign::Left;
    QString Text;          // labels and memos
    QString Pipeline;      // data elements and sub-reports
    QString Field;         // data elements
    QString DisplayFormat; // numbers: "£###,##0;-£###,##0;-"; dates: "dd-mmm-yyyy"
    bool BlankWhenZero = false;
    bool Stretch = false;                    // memos grow to hold their text
    TRVXTextFit Fit = TRVXTextFit::Auto;     // texts wider than the box
    double PenWidth = 0.25;                  // lines and shapes, millimetres
    QByteArray ImageData;                    // pictures: the image file's bytes (PNG, JPEG ...)
    QString Below;                           // the element this one is placed directly under
    bool PrintWhenEmpty = false;             // sub-reports: print heading and total without rows
    std::vector<TRVXReportElement> Children; // regions
    std::vector<TRVXReportBand> Bands;       // sub-reports: heading, detail, total

    bool IsData() const;
    bool IsContainer() const { return Kind == TRVXElementKind::Region || Kind == TRVXElementKind::SubReport; }
    TRVXReportBand* Band(TRVXBandKind iKind);
    const TRVXReportBand* Band(TRVXBandKind iKind) const;
};

struct TRVXReportBand
{
    TRVXBandKind Kind = TRVXBandKind::Detail;
    double Height = 0;
    std::vector<TRVXReportElement> Elements;
};

class TRVXReportTemplate
{
public:
    TRVXReportTemplate();

    QString Title;          // shown in the designer only
    double PageWidth = 210; // millimetres, portrait A4 by default
    double PageHeight = 297;
    double MarginLeft = 6.35;
    double MarginTop = 6.35;
    double MarginRight = 6.35;
    double MarginBottom = 6.35;
    int PageLimit = 0; // 0: as many pages as the data need
    QString MainPipeline = QStringLiteral("KeyData");
    TRVXReportFont DefaultFont;
    std::vector<TRVXReportBand> Bands; // header, detail and footer, always all three

    TRVXReportBand& Band(TRVXBandKind iKind);
    const TRVXReportBand& Band(TRVXBandKind iKind) const;

    // The element of that name anywhere in the report, compared without regard to case; null when absent.
    TRVXReportElement* FindElement(const QString& iName);
    const TRVXReportElement* FindElement(const QString& iName) const;
    // Calls iVisit on every element, containers before their contents.
    void ForEachElement(const std::function<void(TRVXReportElement&)>& iVisit);
    void ForEachElement(const std::function<void(const TRVXReportElement&)>& iVisit) const;

    // Reads a template; throws TRVXError saying what and where when the text is not one.
    static TRVXReportTemplate FromXml(const QByteArray& iXml);
    QByteArray ToXml() const;
};

// The element kinds by their names in the template file ("Label", "DBText" ...).
QString ElementKindName(TRVXElementKind iKind);
// The fits by their names in the template file ("wrap", "shrink", "cut"; empty for Auto).
QString TextFitName(TRVXTextFit iFit);
