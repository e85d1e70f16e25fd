#pragma once

// The one paint routine of the reports: the screen preview, the printer and the PDF writer all paint
// the laid-out pages through it. Millimetres become device pixels at the device's own resolution.

#include "reports/RVXReportPages.h"

#include <QImage>
#include <QPageLayout>

class QPagedPaintDevice;
class QPainter;

// Paints one page; the painter's origin is the paper's top-left corner.
void PaintReportPage(QPainter& ioPainter, const TRVXReportPage& iPage);

// Paints every page on a printer or PDF writer, starting a new sheet before each page after the first.
void PaintReportPages(QPainter& ioPainter, QPagedPaintDevice& ioDevice, const TRVXReportPages& iPages);

// One page as a white picture at the given resolution, to look at or compare.
QImage RenderReportPage(const TRVXReportPages& iPages, int iPage, double iDotsPerInch);

// The paper of the pages, without margins: the page size upright and the orientation that turns it, as
// Qt's page sizes are always named upright (a landscape A4 is A4 turned, not a 297 x 210 sheet).
QPageLayout ReportPageLayout(const TRVXReportPages& iPages);
