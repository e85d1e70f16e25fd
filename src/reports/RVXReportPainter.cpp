/*
 * Paints laid-out report pages on any Qt paint device by turning each item's millimetre rectangle
 * into device pixels with the device's logical resolution divided by 25.4. PaintReportPage draws
 * the items of one page in their list order, so later items paint over earlier ones.
 * PaintReportPages and RenderReportPage both go through it, for a paged device and for an
 * in-memory picture. ReportPageLayout gives a paged device its paper, which the page rectangles
 * assume has no margins.
 */
#include "reports/RVXReportPainter.h"

#include "reports/RVXReportFonts.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

constexpr double kMmPerInch = 25.4;

Qt::Alignment Alignment(TRVXTextAlign iAlign)
{
    switch (iAlign) {
    case TRVXTextAlign::Center:
        return Qt::AlignHCenter;
    case TRVXTextAlign::Right:
        return Qt::AlignRight;
    case TRVXTextAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

void PaintReportPage(QPainter& ioPainter, const TRVXReportPage& iPage)
{
    QPaintDevice* device = ioPainter.device();
    // Pixels per millimetre on each axis; at 300 dpi this is about 11.81, so a 210 mm wide page
    // spans about 2480 pixels.
    const double sx = device->logicalDpiX() / kMmPerInch;
    const double sy = device->logicalDpiY() / kMmPerInch;
    const auto toDevice = [&](const QRectF& iRect) {
        return QRectF(iRect.left() * sx, iRect.top() * sy, iRect.width() * sx, iRect.height() * sy);
    };

    // Saving and restoring keeps the pen, brush, font and render hints set here from leaking into
    // the caller's painter.
    ioPainter.save();
    ioPainter.setRenderHint(QPainter::Antialiasing, true);
    ioPainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    ioPainter.setBrush(Qt::NoBrush);
    for (const TRVXPageItem& item : iPage.Items) {
        const QRectF rect = toDevice(item.Rect);
        switch (item.Kind) {
        case TRVXPageItem::piText:
            // Fonts in points follow the device's resolution, as the rectangles do.
            ioPainter.setPen(Qt::black);
            ioPainter.setFont(ReportQFont(item.Font));
            // The layout has already split and fitted the text into single lines, so no wrapping
            // is done here and a line may run past its rectangle instead of being clipped.
            ioPainter.drawText(rect, Alignment(item.Align) | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine,
                               item.Text);
            break;
        case TRVXPageItem::piLine: {
            // The pen width uses the vertical scale only; the flat cap keeps the stroke from
            // running past the ends of the rectangle.
            ioPainter.setPen(QPen(Qt::black, item.PenWidth * sy, Qt::SolidLine, Qt::FlatCap));
            // The direction is chosen from the millimetre rectangle; a square one draws a
            // horizontal line.
            if (item.Rect.width() >= item.Rect.height())
                ioPainter.drawLine(rect.topLeft(), rect.topRight());
            else
                ioPainter.drawLine(rect.topLeft(), rect.bottomLeft());
            break;
        }
        case TRVXPageItem::piBox:
            ioPainter.setPen(QPen(Qt::black, item.PenWidth * sy));
            ioPainter.drawRect(rect);
            break;
        case TRVXPageItem::piImage: {
            // The picture keeps its proportions inside the rectangle, against its top-left corner.
            QSizeF size = item.Image.size();
            // Scaling keeps the picture's aspect ratio, so one side may come out shorter than the
            // rectangle.
            size.scale(rect.size(), Qt::KeepAspectRatio);
            ioPainter.drawImage(QRectF(rect.topLeft(), size), item.Image);
            break;
        }
        }
    }
    ioPainter.restore();
}

void PaintReportPages(QPainter& ioPainter, QPagedPaintDevice& ioDevice, const TRVXReportPages& iPages)
{
    for (int i = 0; i < iPages.Pages.size(); ++i) {
        if (i > 0)
            ioDevice.newPage();
        PaintReportPage(ioPainter, iPages.Pages.at(i));
    }
}

QImage RenderReportPage(const TRVXReportPages& iPages, int iPage, double iDotsPerInch)
{
    const QSize size(qRound(iPages.PageSize.width() / kMmPerInch * iDotsPerInch),
                     qRound(iPages.PageSize.height() / kMmPerInch * iDotsPerInch));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The image's dots per metre are set so that the painter reports iDotsPerInch as its logical
    // resolution, which PaintReportPage reads; 96 dpi gives 96 / 25.4 × 1000, about 3780.
    const int dotsPerMetre = qRound(iDotsPerInch / kMmPerInch * 1000);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    // A page number out of range gives a blank white picture of the page size.
    if (iPage >= 0 && iPage < iPages.Pages.size()) {
        QPainter painter(&image);
        PaintReportPage(painter, iPages.Pages.at(iPage));
    }
    return image;
}

QPageLayout ReportPageLayout(const TRVXReportPages& iPages)
{
    // A square page counts as portrait and keeps its size as given.
    const bool landscape = iPages.PageSize.width() > iPages.PageSize.height();
    const QSizeF upright = landscape ? iPages.PageSize.transposed() : iPages.PageSize;
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}
