#include "reports/RVXReportLayout.h"

#include "objects/RVXClock.h"
#include "objects/RVXDisplayFormat.h"
#include "reports/RVXReportFonts.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

constexpr double kEpsilon = 0.01; // millimetres: rounding noise, never a real gap
const QString kDefaultDateFormat = QStringLiteral("dd/mm/yyyy");
const QString kDefaultDateTimeFormat = QStringLiteral("dd/mm/yyyy hh:nn");

// Lines that print together: a sub-report line, an element, a region. Positions are millimetres, the
// items' x on the paper and their y in the flow of the detail band.
struct TUnit
{
    double Top = 0;
    double Height = 0;
    QList<TRVXPageItem> Items;
    // The heading of the sub-report the unit belongs to, with y from 0, repeated when the unit starts a page.
    std::shared_ptr<const QList<TRVXPageItem>> Heading;
    double HeadingHeight = 0;

    double Bottom() const { return Top + Height; }
};

// "hh", "nn" and "ss" of a date-time form; the date letters go to FormatDate.
QString FormatDateTimeText(const QString& iFormat, const QDateTime& iWhen)
{
    QString format = iFormat;
    const auto two = [](int iValue) { return QStringLiteral("%1").arg(iValue, 2, 10, QLatin1Char('0')); };
    format.replace(QStringLiteral("hh"), two(iWhen.time().hour()));
    format.replace(QStringLiteral("nn"), two(iWhen.time().minute()));
    format.replace(QStringLiteral("ss"), two(iWhen.time().second()));
    return FormatDate(format, iWhen.date());
}

class TLayout
{
public:
    TLayout(const TRVXReportTemplate& iTemplate, const TRVXReportData& iData, const TRVXLayoutOptions& iOptions)
        : fTemplate(iTemplate), fData(iData),
          fPrintedAt(iOptions.PrintedAt.isValid() ? iOptions.PrintedAt : rvx::currentDateTime())
    {
    }

    TRVXReportPages Run()
    {
        fPages.PageSize = QSizeF(fTemplate.PageWidth, fTemplate.PageHeight);
        CheckPipeline(fTemplate.MainPipeline, QStringLiteral("The report"));

        double headerHeight = 0;
        const QList<TRVXPageItem> header = FixedBand(TRVXBandKind::Header, headerHeight);
        double footerHeight = 0;
        const QList<TRVXPageItem> footer = FixedBand(TRVXBandKind::Footer, footerHeight);

        std::vector<TUnit> units;
        const int mainRows = std::max(1, fData.RowCount(fTemplate.MainPipeline));
        double flow = 0;
        for (int row = 0; row < mainRows; ++row) {
            fRows.insert(fTemplate.MainPipeline.toLower(), row);
            flow += LayoutElements(fTemplate.Band(TRVXBandKind::Detail).Elements, 0, flow, units);
        }
        Paginate(GroupUnits(std::move(units)), header, headerHeight, footer, footerHeight);
        return std::move(fPages);
    }

private:
    // --- data ---

    int RowOf(const QString& iPipeline) const { return fRows.value(iPipeline.toLower(), 0); }

    void Problem(const QString& iText)
    {
        if (!fPages.Problems.contains(iText))
            fPages.Problems.append(iText);
    }

    const TRVXReportPipeline* CheckPipeline(const QString& iPipeline, const QString& iWho)
    {
        const TRVXReportPipeline* pipeline = fData.Pipeline(iPipeline);
        if (!pipeline)
            Problem(QStringLiteral("%1 reads the pipeline \"%2\", which the report data do not have.")
                        .arg(iWho, iPipeline));
        return pipeline;
    }

    static QString Who(const TRVXReportElement& iElement)
    {
        return iElement.Name.isEmpty() ? QStringLiteral("An element without a name")
                                       : QStringLiteral("The element \"%1\"").arg(iElement.Name);
    }

    // The column an element reads, or -1 (said once as a problem).
    int CheckColumn(const TRVXReportElement& iElement, const TRVXReportPipeline*& oPipeline)
    {
        oPipeline = CheckPipeline(iElement.Pipeline, Who(iElement));
        if (!oPipeline)
            return -1;
        const int column = oPipeline->ColumnIndex(iElement.Field);
        if (column < 0)
            Problem(QStringLiteral("%1 reads the column \"%2\" of \"%3\", which it does not have.")
                        .arg(Who(iElement), iElement.Field, oPipeline->Name));
        return column;
    }

    // The text a data element shows; oFigure says whether it is a number or a date.
    QString DataText(const TRVXReportElement& iElement, bool* oFigure = nullptr)
    {
        const TRVXReportPipeline* pipeline = nullptr;
        const int column = CheckColumn(iElement, pipeline);
        if (column < 0)
            return {};
        const TRVXColumnType type = pipeline->Columns.at(column).Type;
        if (oFigure)
            *oFigure =
                iElement.Kind == TRVXElementKind::DBCalc || type == ctFloat || type == ctInteger || type == ctDateTime;
        if (iElement.Kind == TRVXElementKind::DBCalc) {
            double sum = 0;
            for (const QVariantList& row : pipeline->Rows)
                sum += row.value(column).toDouble();
            return FormatReportValue(iElement, sum, ctFloat);
        }
        const int row = RowOf(pipeline->Name);
        if (row >= pipeline->Rows.size())
            return {};
        return FormatReportValue(iElement, pipeline->Rows.at(row).value(column), type);
    }

    // --- elements ---

    // Lays out the elements of a band or region whose top is at iTop in the flow and whose left edge is
    // iLeft from the left margin; returns the height their content takes.
    double LayoutElements(const std::vector<TRVXReportElement>& iElements, double iLeft, double iTop,
                          std::vector<TUnit>& ioUnits)
    {
        const int count = static_cast<int>(iElements.size());
        std::vector<double> top(count, 0), height(count, 0);
        std::vector<int> state(count, 0); // 0 not placed, 1 being placed, 2 placed
        double contentBottom = iTop;

        // Places an element, first the one it is placed under; a circle of Below names breaks at its start.
        std::function<void(int)> place = [&](int i) {
            if (state[i] != 0)
                return;
            state[i] = 1;
            const TRVXReportElement& element = iElements.at(i);
            double y = iTop + element.Top;
            if (!element.Below.isEmpty()) {
                const int above = IndexOf(iElements, element.Below);
                if (above >= 0 && above != i && state[above] != 1) {
                    place(above);
                    y = top[above] + height[above];
                }
            }
            top[i] = y;
            height[i] = LayoutElement(element, iLeft, y, ioUnits);
            if (element.Visible && height[i] > 0)
                contentBottom = std::max(contentBottom, y + height[i]);
            state[i] = 2;
        };
        for (int i = 0; i < count; ++i)
            place(i);
        return contentBottom - iTop;
    }

    static int IndexOf(const std::vector<TRVXReportElement>& iElements, const QString& iName)
    {
        for (int i = 0; i < static_cast<int>(iElements.size()); ++i)
            if (iElements.at(i).Name.compare(iName, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // Lays out one element with its top at iTop; returns the height it takes (0 when hidden).
    double LayoutElement(const TRVXReportElement& iElement, double iLeft, double iTop, std::vector<TUnit>& ioUnits)
    {
        if (!iElement.Visible)
            return 0;
        if (iElement.Kind == TRVXElementKind::SubReport)
            return LayoutSubReport(iElement, iLeft, iTop, ioUnits);
        if (iElement.Kind == TRVXElementKind::Region) {
            std::vector<TUnit> inside;
            const double content = LayoutElements(iElement.Children, iLeft + iElement.Left, iTop, inside);
            const double height = std::max(iElement.Height, content);
            ioUnits.push_back(Merged(std::move(inside), iTop, height));
            return height;
        }
        TUnit unit;
        unit.Top = iTop;
        const QRectF rect(fTemplate.MarginLeft + iLeft + iElement.Left, iTop, iElement.Width, iElement.Height);
        unit.Height = ElementItems(iElement, rect, unit.Items);
        if (unit.Items.isEmpty())
            return unit.Height;
        ioUnits.push_back(std::move(unit));
        return ioUnits.back().Height;
    }

    // The items of a simple element in its rectangle; returns the height it takes.
    double ElementItems(const TRVXReportElement& iElement, const QRectF& iRect, QList<TRVXPageItem>& oItems)
    {
        TRVXPageItem item;
        item.Element = iElement.Name;
        item.Rect = iRect;
        item.Font = iElement.Font;
        item.Align = iElement.Align;
        item.PenWidth = iElement.PenWidth;
        switch (iElement.Kind) {
        case TRVXElementKind::Line:
            item.Kind = TRVXPageItem::piLine;
            oItems.append(item);
            return iRect.height();
        case TRVXElementKind::Shape:
            item.Kind = TRVXPageItem::piBox;
            oItems.append(item);
            return iRect.height();
        case TRVXElementKind::Image:
            item.Kind = TRVXPageItem::piImage;
            item.Image = QImage::fromData(iElement.ImageData);
            if (!item.Image.isNull())
                oItems.append(item);
            return iRect.height();
        case TRVXElementKind::Label:
            // A label prints every line it is given (a footer of two lines, say).
            return FittedLines(iElement, item, iElement.Text, false, true, oItems);
        case TRVXElementKind::Memo:
            return FittedLines(iElement, item, iElement.Text, false, iElement.Stretch, oItems);
        case TRVXElementKind::DBMemo:
            return FittedLines(iElement, item, DataText(iElement), false, iElement.Stretch, oItems);
        case TRVXElementKind::DBText:
        case TRVXElementKind::DBCalc: {
            bool figure = false;
            const QString text = DataText(iElement, &figure);
            return FittedLines(iElement, item, text, figure, iElement.Fit == TRVXTextFit::Wrap, oItems);
        }
        case TRVXElementKind::SystemText:
            return FittedLines(
                iElement, item,
                FormatDateTimeText(iElement.DisplayFormat.isEmpty() ? kDefaultDateTimeFormat : iElement.DisplayFormat,
                                   fPrintedAt),
                true, false, oItems);
        case TRVXElementKind::Region:
        case TRVXElementKind::SubReport:
            break;
        }
        return 0;
    }

    // A text kept inside its box as the element's fit says (memos always wrap; figures shrink and texts are
    // cut unless the element says otherwise), then laid out as lines. A text cut with "…" is said once per
    // element.
    double FittedLines(const TRVXReportElement& iElement, const TRVXPageItem& iItem, const QString& iText, bool iFigure,
                       bool iStretch, QList<TRVXPageItem>& oItems)
    {
        TRVXTextFit fit = iElement.Fit;
        if (iElement.Kind == TRVXElementKind::Memo || iElement.Kind == TRVXElementKind::DBMemo)
            fit = TRVXTextFit::Wrap;
        else if (fit == TRVXTextFit::Auto)
            fit = iFigure ? TRVXTextFit::Shrink : TRVXTextFit::Cut;
        const TRVXFittedText fitted = FitReportText(iItem.Font, iText, iItem.Rect.width(), fit);
        if (fitted.Cut && !fCutElements.contains(iElement.Name)) {
            fCutElements.insert(iElement.Name);
            Problem(QStringLiteral("%1 cannot show \"%2\" in full within its %3 mm, even at %4 pt; it is cut "
                                   "with \u2026.")
                        .arg(Who(iElement), iText.simplified())
                        .arg(iItem.Rect.width(), 0, 'g', 4)
                        .arg(fitted.Font.Size, 0, 'g', 3));
        }
        TRVXPageItem item = iItem;
        item.Font = fitted.Font;
        // A smaller font keeps the line's baseline where the template's font puts it.
        const double drop = ReportAscent(iItem.Font) - ReportAscent(fitted.Font);
        return TextLines(item, fitted.Lines, iStretch, drop, oItems);
    }

    // One text item per line, a line height apart; a text that does not stretch keeps to its height
    // (its first line always prints).
    static double TextLines(const TRVXPageItem& iItem, const QStringList& iLines, bool iStretch, double iDrop,
                            QList<TRVXPageItem>& oItems)
    {
        const double lineHeight = ReportLineHeight(iItem.Font);
        const double designHeight = iItem.Rect.height();
        const int lines = static_cast<int>(iLines.size());
        for (int i = 0; i < lines; ++i) {
            const double y = iItem.Rect.top() + iDrop + i * lineHeight;
            if (i > 0 && !iStretch && y + lineHeight > iItem.Rect.top() + designHeight + kEpsilon)
                break;
            if (iLines.at(i).isEmpty())
                continue;
            TRVXPageItem item = iItem;
            item.Text = iLines.at(i);
            item.Rect =
                QRectF(iItem.Rect.left(), y, iItem.Rect.width(), lines == 1 ? designHeight - iDrop : lineHeight);
            oItems.append(item);
        }
        return iStretch ? std::max(designHeight, iDrop + lines * lineHeight) : designHeight;
    }

    // --- sub-reports ---

    double LayoutSubReport(const TRVXReportElement& iSub, double iLeft, double iTop, std::vector<TUnit>& ioUnits)
    {
        const TRVXReportPipeline* pipeline = CheckPipeline(iSub.Pipeline, Who(iSub));
        const int rows = pipeline ? static_cast<int>(pipeline->Rows.size()) : 0;
        if (rows == 0 && !iSub.PrintWhenEmpty)
            return 0;
        const QString key = iSub.Pipeline.toLower();
        const bool hadRow = fRows.contains(key);
        const int previousRow = fRows.value(key);
        const double left = iLeft + iSub.Left;

        double y = iTop;
        // The heading prints with the first row and again at the top of each page the rows carry on to;
        // the total prints with the last row. A page never starts or ends with a heading or total alone.
        auto heading = std::make_shared<QList<TRVXPageItem>>();
        TUnit block;
        block.Top = y;
        if (const TRVXReportBand* band = iSub.Band(TRVXBandKind::Heading)) {
            TUnit unit = BandUnit(*band, left, y);
            for (TRVXPageItem item : unit.Items) {
                item.Rect.translate(0, -y);
                heading->append(item);
            }
            block.Items = unit.Items;
            y += unit.Height;
        }
        const double headingHeight = y - iTop;
        const TRVXReportBand* detail = iSub.Band(TRVXBandKind::Detail);
        for (int row = 0; detail && row < rows; ++row) {
            fRows.insert(key, row);
            TUnit unit = BandUnit(*detail, left, y);
            y += unit.Height;
            if (row == 0) {
                block.Items.append(std::move(unit.Items));
            } else {
                block.Height = unit.Top - block.Top;
                ioUnits.push_back(std::move(block));
                block = std::move(unit);
                block.Heading = heading;
                block.HeadingHeight = headingHeight;
            }
        }
        if (const TRVXReportBand* band = iSub.Band(TRVXBandKind::Total)) {
            fRows.insert(key, 0);
            TUnit unit = BandUnit(*band, left, y);
            block.Items.append(std::move(unit.Items));
            y += unit.Height;
        }
        block.Height = y - block.Top;
        if (!block.Items.isEmpty())
            ioUnits.push_back(std::move(block));
        if (hadRow)
            fRows.insert(key, previousRow);
        else
            fRows.remove(key);
        return y - iTop;
    }

    // A band laid out as one unit at iTop: at least its own height, more when its content grows.
    TUnit BandUnit(const TRVXReportBand& iBand, double iLeft, double iTop)
    {
        std::vector<TUnit> inside;
        const double content = LayoutElements(iBand.Elements, iLeft, iTop, inside);
        return Merged(std::move(inside), iTop, std::max(iBand.Height, content));
    }

    static TUnit Merged(std::vector<TUnit> iUnits, double iTop, double iHeight)
    {
        TUnit unit;
        unit.Top = iTop;
        unit.Height = iHeight;
        for (TUnit& inside : iUnits)
            unit.Items.append(std::move(inside.Items));
        return unit;
    }

    // Header or footer: its items with y from the band's top.
    QList<TRVXPageItem> FixedBand(TRVXBandKind iKind, double& oHeight)
    {
        fRows.insert(fTemplate.MainPipeline.toLower(), 0);
        TUnit unit = BandUnit(fTemplate.Band(iKind), 0, 0);
        oHeight = unit.Height;
        return unit.Items;
    }

    // --- pages ---

    // Units that overlap in the flow print together: they are merged, in flow order.
    static std::vector<TUnit> GroupUnits(std::vector<TUnit> iUnits)
    {
        std::stable_sort(iUnits.begin(), iUnits.end(),
                         [](const TUnit& a, const TUnit& b) { return a.Top < b.Top - kEpsilon; });
        std::vector<TUnit> groups;
        for (TUnit& unit : iUnits) {
            if (!groups.empty() && unit.Top < groups.back().Bottom() - kEpsilon) {
                TUnit& group = groups.back();
                const double bottom = std::max(group.Bottom(), unit.Bottom());
                group.Items.append(std::move(unit.Items));
                group.Height = bottom - group.Top;
            } else {
                groups.push_back(std::move(unit));
            }
        }
        return groups;
    }

    void Paginate(const std::vector<TUnit>& iGroups, const QList<TRVXPageItem>& iHeader, double iHeaderHeight,
                  const QList<TRVXPageItem>& iFooter, double iFooterHeight)
    {
        const double detailTop = fTemplate.MarginTop + iHeaderHeight;
        const double footerTop = fTemplate.PageHeight - fTemplate.MarginBottom - iFooterHeight;
        const auto newPage = [&] {
            TRVXReportPage page;
            for (TRVXPageItem item : iHeader) {
                item.Rect.translate(0, fTemplate.MarginTop);
                page.Items.append(item);
            }
            fPages.Pages.append(page);
        };
        newPage();
        double flowStart = 0; // the flow position printed at the top of the detail area
        double shift = 0;     // room taken by a repeated heading on this page
        bool pageEmpty = true;
        int dropped = 0;
        for (const TUnit& group : iGroups) {
            if (dropped > 0) {
                ++dropped;
                continue;
            }
            const double bottom = group.Bottom() - flowStart + detailTop + shift;
            if (!pageEmpty && bottom > footerTop + kEpsilon) {
                if (fTemplate.PageLimit > 0 && fPages.Pages.size() >= fTemplate.PageLimit) {
                    dropped = 1;
                    continue;
                }
                newPage();
                flowStart = group.Top;
                shift = 0;
                if (group.Heading) {
                    for (TRVXPageItem item : *group.Heading) {
                        item.Rect.translate(0, detailTop);
                        fPages.Pages.last().Items.append(item);
                    }
                    shift = group.HeadingHeight;
                }
            }
            for (TRVXPageItem item : group.Items) {
                item.Rect.translate(0, detailTop + shift - flowStart);
                fPages.Pages.last().Items.append(item);
            }
            pageEmpty = false;
        }
        for (TRVXReportPage& page : fPages.Pages)
            for (TRVXPageItem item : iFooter) {
                item.Rect.translate(0, footerTop);
                page.Items.append(item);
            }
        if (dropped > 0)
            Problem(QStringLiteral("The report prints at most %1 page(s); %2 more line(s) did not fit.")
                        .arg(fTemplate.PageLimit)
                        .arg(dropped));
    }

    const TRVXReportTemplate& fTemplate;
    const TRVXReportData& fData;
    QDateTime fPrintedAt;
    QHash<QString, int> fRows;  // the row each pipeline is on, by lower-case name
    QSet<QString> fCutElements; // elements whose cut value was said
    TRVXReportPages fPages;
};

} // namespace

TRVXReportPages LayoutReport(const TRVXReportTemplate& iTemplate, const TRVXReportData& iData,
                             const TRVXLayoutOptions& iOptions)
{
    return TLayout(iTemplate, iData, iOptions).Run();
}

QString FormatReportValue(const TRVXReportElement& iElement, const QVariant& iValue, TRVXColumnType iType)
{
    if (!iValue.isValid() || iValue.isNull())
        return {};
    switch (iType) {
    case ctDateTime: {
        const double days = iValue.toDouble();
        if (days == 0 && iElement.BlankWhenZero)
            return {};
        return FormatDayCount(iElement.DisplayFormat.isEmpty() ? kDefaultDateFormat : iElement.DisplayFormat, days);
    }
    case ctFloat:
    case ctInteger: {
        const double value = iValue.toDouble();
        if (value == 0 && iElement.BlankWhenZero)
            return {};
        return FormatFloat(iElement.DisplayFormat, value);
    }
    case ctText:
    case ctMemo:
    case ctFlag:
        break;
    }
    return iValue.toString();
}
