#pragma once

// The fonts of the reports. The program carries the fonts its templates use, so the preview, the
// printer and the PDF measure text alike on every machine; text is measured at a fixed high resolution
// with hinting off, so a line breaks at the same word on every device.

#include "reports/RVXReportTemplate.h"

#include <QFont>
#include <QStringList>

// Makes the fonts carried by the program known to Qt; needs a QGuiApplication and runs once.
void RegisterReportFonts();

// The Qt font of a report font, sized in points, unhinted.
QFont ReportQFont(const TRVXReportFont& iFont);

// Text measured in millimetres.
double ReportLineHeight(const TRVXReportFont& iFont);
double ReportTextWidth(const TRVXReportFont& iFont, const QString& iText);
// The lines a text takes within a width: its own line breaks kept, long lines broken between words
// (inside a word only when the word alone is wider than the line).
QStringList WrapReportText(const TRVXReportFont& iFont, const QString& iText, double iWidth);
