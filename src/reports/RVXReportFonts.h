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
double ReportAscent(const TRVXReportFont& iFont);

// A text made to keep within a width: the lines it prints, the font it prints in, and whether a line had
// to be cut (with "…") because nothing else would make it fit.
struct TRVXFittedText
{
    QStringList Lines;
    TRVXReportFont Font;
    bool Cut = false;
};

// Fits each line of a text (its own line breaks kept) within the width as iFit says; Auto is taken as
// Cut here (the layout chooses what Auto means for an element).
TRVXFittedText FitReportText(const TRVXReportFont& iFont, const QString& iText, double iWidth, TRVXTextFit iFit);

// A line cut after its last whole word that fits with "…" behind it (inside the first word only when
// that word alone is too wide); the line itself when it fits.
QString CutReportLine(const TRVXReportFont& iFont, const QString& iLine, double iWidth);
