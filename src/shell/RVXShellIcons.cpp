/*
 * Draws the shell's icons and logo with vector painting calls rather than stored bitmaps. MakeIcon
 * renders one drawing routine, laid out on a 24-unit grid, into transparent pixmaps at five sizes.
 * ShellIcon picks a routine for each TShellIcon value, built from shared helpers (sheet, text
 * lines, star, disk, arrow) and a fixed palette. ShopwiseLogo paints on its own 48-unit grid at
 * any pixel size and device pixel ratio, and ShopwiseAppIcon gathers it at seven sizes.
 */
#include "shell/RVXShellIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

// Used only for the angles of the star's points.
constexpr qreal kPi = 3.14159265358979323846;

// The shared palette: kInk outlines most shapes and kPaper fills pages and labels.
const QColor kInk(52, 73, 102);
const QColor kPaper(255, 255, 255);
const QColor kBlue(47, 111, 186);
const QColor kGreen(33, 128, 72);
const QColor kAmber(222, 160, 40);
const QColor kRed(190, 50, 45);

using TDraw = std::function<void(QPainter&)>;

// Draws on a 24 x 24 grid, scaled to each size the icon offers.
QIcon MakeIcon(const TDraw& iDraw)
{
    QIcon icon;
    // Each size is painted afresh, so strokes are antialiased at that size rather than resampled
    // from one bitmap. At 16 the scale is 16/24 ≈ 0.67, so a 1.4-unit pen is about 0.93 px.
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        // A newly made QPixmap holds undefined pixels, so it is cleared to transparent before
        // drawing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 24.0, size / 24.0);
        iDraw(painter);
        // Painting ends before the pixmap is handed to the icon, so the icon gets the finished
        // picture.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Round caps and joins keep short strokes and corners soft at small sizes. Widths are in grid
// units, not pixels.
QPen Pen(const QColor& iColour, qreal iWidth = 1.4)
{
    return QPen(iColour, iWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The page outline cuts its top-right corner by the fold. The two lines afterwards draw the folded
// flap's edges inside that cut.
void Sheet(QPainter& p, const QRectF& iRect)
{
    QPainterPath page;
    const qreal fold = 5;
    page.moveTo(iRect.topLeft());
    page.lineTo(iRect.right() - fold, iRect.top());
    page.lineTo(iRect.right(), iRect.top() + fold);
    page.lineTo(iRect.bottomRight());
    page.lineTo(iRect.bottomLeft());
    page.closeSubpath();
    p.setPen(Pen(kInk));
    p.setBrush(kPaper);
    p.drawPath(page);
    p.drawLine(QPointF(iRect.right() - fold, iRect.top()), QPointF(iRect.right() - fold, iRect.top() + fold));
    p.drawLine(QPointF(iRect.right() - fold, iRect.top() + fold), QPointF(iRect.right(), iRect.top() + fold));
}

// The lines are 3 units apart from iTop; for the Wizard (9, 4) they fall at 9, 12, 15 and 18.
void Lines(QPainter& p, qreal iLeft, qreal iRight, qreal iTop, int iCount)
{
    p.setPen(Pen(QColor(150, 165, 185), 1.1));
    for (int i = 0; i < iCount; ++i)
        p.drawLine(QPointF(iLeft, iTop + i * 3), QPointF(iRight, iTop + i * 3));
}

// Ten vertices alternate between the outer radius and 0.42 of it, stepping π/5 (36°). The start at
// −π/2 puts the first point straight up, since y grows downward: i=0 is the top tip, and i=1 is an
// inner corner at −54°.
void Star(QPainter& p, QPointF iCentre, qreal iRadius, const QColor& iColour)
{
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? iRadius : iRadius * 0.42;
        const qreal angle = -kPi / 2 + i * kPi / 5;
        const QPointF point(iCentre.x() + radius * std::cos(angle), iCentre.y() + radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    // The outline is the fill made darker, so the star reads on both light and dark backgrounds.
    p.setPen(Pen(iColour.darker(140), 0.8));
    p.setBrush(iColour);
    p.drawPath(star);
}

// The body of the disk has rounded corners. The white label covers the top 38% of the height,
// inset 3.5 on each side. The shutter fills the bottom 38%, inset 4.5 and one unit shorter.
void Disk(QPainter& p, const QRectF& iRect)
{
    p.setPen(Pen(kInk));
    p.setBrush(kBlue);
    p.drawRoundedRect(iRect, 1.5, 1.5);
    p.setBrush(kPaper);
    p.setPen(Pen(kInk, 1.0));
    p.drawRect(QRectF(iRect.left() + 3.5, iRect.top() + 1, iRect.width() - 7, iRect.height() * 0.38));
    p.setBrush(QColor(220, 228, 238));
    p.drawRect(QRectF(iRect.left() + 4.5, iRect.bottom() - iRect.height() * 0.38, iRect.width() - 9,
                      iRect.height() * 0.38 - 1));
}

// The head is two strokes, each reaching 5 units back along the shaft and 4 to one side. From
// (20,12) to (4,12) the direction is (−1,0) and the normal (0,−1), so the strokes end at (9,8) and
// (9,16).
void Arrow(QPainter& p, QPointF iFrom, QPointF iTo, const QColor& iColour)
{
    p.setPen(Pen(iColour, 2.2));
    p.drawLine(iFrom, iTo);
    const QPointF direction = (iTo - iFrom) / std::hypot(iTo.x() - iFrom.x(), iTo.y() - iFrom.y());
    const QPointF normal(-direction.y(), direction.x());
    p.drawLine(iTo, iTo - direction * 5 + normal * 4);
    p.drawLine(iTo, iTo - direction * 5 - normal * 4);
}

} // namespace

QIcon ShellIcon(TShellIcon iIcon)
{
    // Each enumerator returns its own drawing; the final return gives a null icon for any value
    // outside the enum.
    switch (iIcon) {
    case TShellIcon::Wizard:
        return MakeIcon([](QPainter& p) {
            Sheet(p, QRectF(3.5, 2.5, 14, 19));
            Lines(p, 6, 15, 9, 4);
            // The star is drawn after the sheet, so it overlaps the page's top-right corner.
            Star(p, QPointF(17.5, 7), 6, kAmber);
        });
    case TShellIcon::NewAnalysis:
        return MakeIcon([](QPainter& p) {
            Sheet(p, QRectF(4.5, 2.5, 15, 19));
            Lines(p, 7.5, 16.5, 9, 4);
        });
    case TShellIcon::Open:
        return MakeIcon([](QPainter& p) {
            // The folder's back is an open path; the brush still fills it as if closed, and the
            // front flap is painted over its lower part.
            p.setPen(Pen(kInk));
            p.setBrush(QColor(236, 196, 96));
            QPainterPath back;
            back.moveTo(2.5, 19.5);
            back.lineTo(2.5, 5.5);
            back.lineTo(8.5, 5.5);
            back.lineTo(10.5, 7.5);
            back.lineTo(19.5, 7.5);
            back.lineTo(19.5, 10);
            p.drawPath(back);
            p.setBrush(kAmber);
            QPainterPath front;
            front.moveTo(2.5, 19.5);
            front.lineTo(6, 10.5);
            front.lineTo(22, 10.5);
            front.lineTo(18.5, 19.5);
            front.closeSubpath();
            p.drawPath(front);
        });
    case TShellIcon::Save:
        return MakeIcon([](QPainter& p) { Disk(p, QRectF(3.5, 3.5, 17, 17)); });
    case TShellIcon::SaveAs:
        return MakeIcon([](QPainter& p) {
            // The disk is smaller and moved up-left here, which leaves the bottom-right corner for
            // the pencil.
            Disk(p, QRectF(2.5, 2.5, 15, 15));
            p.setPen(Pen(kInk, 1.0));
            p.setBrush(kAmber);
            QPainterPath pencil;
            pencil.moveTo(12, 21.5);
            pencil.lineTo(13, 18);
            pencil.lineTo(20, 11);
            pencil.lineTo(22.5, 13.5);
            pencil.lineTo(15.5, 20.5);
            pencil.closeSubpath();
            p.drawPath(pencil);
        });
    case TShellIcon::PrintPreview:
        return MakeIcon([](QPainter& p) {
            Sheet(p, QRectF(3.5, 2.5, 14, 18));
            Lines(p, 6, 14, 7, 3);
            p.setPen(Pen(kInk, 1.8));
            // The lens fill is slightly translucent (alpha 220), so the sheet's lines show faintly
            // through it.
            p.setBrush(QColor(210, 230, 250, 220));
            p.drawEllipse(QPointF(14, 14), 4.5, 4.5);
            p.drawLine(QPointF(17.3, 17.3), QPointF(21.5, 21.5));
        });
    case TShellIcon::BackToRecord:
        return MakeIcon([](QPainter& p) { Arrow(p, QPointF(20, 12), QPointF(4, 12), kBlue); });
    case TShellIcon::Excel:
        return MakeIcon([](QPainter& p) {
            // A darker green border, a solid header band 4 units tall, then two rows and two
            // columns of grid lines.
            p.setPen(Pen(kGreen.darker(120)));
            p.setBrush(kPaper);
            p.drawRect(QRectF(3.5, 4.5, 17, 15));
            p.setBrush(kGreen);
            p.drawRect(QRectF(3.5, 4.5, 17, 4));
            p.setPen(Pen(kGreen, 1.0));
            for (qreal y : {12.0, 15.5})
                p.drawLine(QPointF(3.5, y), QPointF(20.5, y));
            for (qreal x : {9.0, 14.5})
                p.drawLine(QPointF(x, 8.5), QPointF(x, 19.5));
        });
    case TShellIcon::Email:
        return MakeIcon([](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(kPaper);
            p.drawRoundedRect(QRectF(2.5, 5.5, 19, 13), 1.5, 1.5);
            // The two flap lines meet at the envelope's centre, (12,13).
            p.drawLine(QPointF(3, 6.5), QPointF(12, 13));
            p.drawLine(QPointF(21, 6.5), QPointF(12, 13));
        });
    case TShellIcon::Phone:
        return MakeIcon([](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(QColor(70, 80, 95));
            p.drawRoundedRect(QRectF(6.5, 2.5, 11, 19), 2, 2);
            p.setBrush(QColor(170, 205, 240));
            // The screen and button are drawn with no pen, so only the phone's body has an
            // outline.
            p.setPen(Qt::NoPen);
            p.drawRect(QRectF(8, 5, 8, 12.5));
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(12, 19.5), 0.9, 0.9);
        });
    case TShellIcon::ImportToED:
        return MakeIcon([](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(QColor(220, 228, 238));
            p.drawRect(QRectF(3.5, 11.5, 17, 9));
            // The arrow is drawn after the tray, so its head sits over the tray's top edge.
            Arrow(p, QPointF(12, 2.5), QPointF(12, 15), kGreen);
        });
    case TShellIcon::Close:
        return MakeIcon([](QPainter& p) {
            p.setPen(Pen(kRed, 2.4));
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
        });
    case TShellIcon::Calculations:
        return MakeIcon([](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(QColor(235, 238, 242));
            p.drawRoundedRect(QRectF(5.5, 2.5, 13, 19), 1.5, 1.5);
            p.setBrush(QColor(170, 205, 240));
            p.drawRect(QRectF(7.5, 4.5, 9, 4));
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            // A 3 × 3 keypad of 2.2-unit squares, 3.2 units apart across and 3.3 down.
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    p.drawRect(QRectF(7.6 + column * 3.2, 10.6 + row * 3.3, 2.2, 2.2));
        });
    }
    return {};
}

QPixmap ShopwiseLogo(int iSize, qreal iDevicePixelRatio)
{
    // The pixmap is sized in device pixels and then told its ratio, so it reports iSize logical
    // pixels. Size 48 at ratio 2 gives 96 × 96 real pixels, and the painter keeps working in
    // logical units.
    QPixmap pixmap(QSize(iSize, iSize) * iDevicePixelRatio);
    pixmap.setDevicePixelRatio(iDevicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 48-unit drawing grid onto iSize logical pixels.
    p.scale(iSize / 48.0, iSize / 48.0);
    // Tile, shop front, window and door, and a striped awning over them.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(37, 86, 150));
    p.drawRoundedRect(QRectF(1, 1, 46, 46), 9, 9);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 19, 30, 21));
    p.setBrush(QColor(170, 205, 240));
    p.drawRect(QRectF(12, 24, 14, 10));
    p.setBrush(QColor(37, 86, 150));
    p.drawRect(QRectF(29, 24, 7, 16));
    // Six scallops, each 34/6 ≈ 5.67 wide, span x = 7 to 41 in alternating red and white. Each is
    // a band from y = 10 to 17 closed by a half-circle arc that sweeps clockwise through the
    // bottom, hanging to y = 20.
    const QColor stripes[] = {kRed, kPaper};
    for (int i = 0; i < 6; ++i) {
        p.setBrush(stripes[i % 2]);
        QPainterPath scallop;
        const qreal left = 7 + i * 34.0 / 6;
        const qreal width = 34.0 / 6;
        scallop.moveTo(left, 10);
        scallop.lineTo(left + width, 10);
        scallop.lineTo(left + width, 17);
        scallop.arcTo(QRectF(left, 14, width, 6), 0, -180);
        scallop.closeSubpath();
        p.drawPath(scallop);
    }
    p.end();
    return pixmap;
}

QIcon ShopwiseAppIcon()
{
    QIcon icon;
    // Sizes go up to 256 so desktops that show large application icons need not scale up a small
    // one.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(ShopwiseLogo(size));
    return icon;
}
