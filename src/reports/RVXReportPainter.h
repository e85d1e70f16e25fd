#pragma once

// The one paint routine of the reports: the screen preview, the printer and the PDF writer all paint
// the laid-out pages through it. Millimetres become device pixels at the device's own resolution.

#include "reports/RVXReportPages.h"

#include <QImage>

class QPagedPaintDevice;
class QPainter;

// Paints one page; the painter's origin is the paper's top-left corner.
void PaintReportPage(QPainter& ioPainter, const TRVXReportPage& iPage);

// Paints every page on a printer or PDF writer, starting a new sheet before each page after the first.
void PaintReportPages(QPainter& ioPainter, QPagedPaintDevice& ioDevice, const TRVXReportPages& iPages);

// One page as a white picture at the given resolution, to look at or compare.
QImage RenderReportPage(const TRVXReportPages& iPages, int iPage, double iDotsPerInch);
