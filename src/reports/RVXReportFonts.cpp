#include "reports/RVXReportFonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kMeasureDpi = 1200;
constexpr double kMmPerInch = 25.4;

// The device text is measured on: a tiny image that claims a printer's resolution.
const QImage& MeasureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMetre = qRound(kMeasureDpi / kMmPerInch * 1000);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

double PixelsToMm(double iPixels)
{
    return iPixels * kMmPerInch / kMeasureDpi;
}

QFontMetricsF Metrics(const TRVXReportFont& iFont)
{
    return QFontMetricsF(ReportQFont(iFont), &MeasureDevice());
}

} // namespace

void RegisterReportFonts()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(ReportFonts);
        for (const char* file : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
                                 "LiberationSans-BoldItalic.ttf"})
            QFontDatabase::addApplicationFont(QStringLiteral(":/reports/fonts/") + QLatin1String(file));
        return true;
    }();
    Q_UNUSED(registered);
}

QFont ReportQFont(const TRVXReportFont& iFont)
{
    QFont font(iFont.Family);
    font.setPointSizeF(iFont.Size);
    font.setBold(iFont.Bold);
    font.setItalic(iFont.Italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

double ReportLineHeight(const TRVXReportFont& iFont)
{
    return PixelsToMm(Metrics(iFont).lineSpacing());
}

double ReportTextWidth(const TRVXReportFont& iFont, const QString& iText)
{
    return PixelsToMm(Metrics(iFont).horizontalAdvance(iText));
}

double ReportAscent(const TRVXReportFont& iFont)
{
    return PixelsToMm(Metrics(iFont).ascent());
}

namespace {

constexpr double kFitTolerance = 0.01; // millimetres: measuring noise, never a visible overrun
const QString kEllipsis = QStringLiteral("\u2026");

bool Fits(const TRVXReportFont& iFont, const QString& iLine, double iWidth)
{
    return ReportTextWidth(iFont, iLine) <= iWidth + kFitTolerance;
}

QStringList SplitLines(const QString& iText)
{
    QString text = iText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text.split(u'\n');
}

// The lines of a paragraph broken between words only; a word wider than the width stays whole on its line.
QStringList WrapBetweenWords(const TRVXReportFont& iFont, const QString& iParagraph, double iWidth)
{
    // A line that fits keeps its own spacing (a footer's room for a signature, say).
    if (Fits(iFont, iParagraph, iWidth))
        return {iParagraph};
    QStringList lines;
    QString line;
    for (const QString& word : iParagraph.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (line.isEmpty() || Fits(iFont, longer, iWidth)) {
            line = longer;
        } else {
            lines.append(line);
            line = word;
        }
    }
    lines.append(line);
    return lines;
}

// The sizes a text may take, from its own down to the smallest fit size (or its own when that is smaller).
QList<double> FitSizes(double iSize)
{
    QList<double> sizes{iSize};
    for (double size = std::floor(iSize * 2) / 2; size >= kMinimumFitFontSize; size -= 0.5)
        if (size < iSize)
            sizes.append(size);
    return sizes;
}

} // namespace

QString CutReportLine(const TRVXReportFont& iFont, const QString& iLine, double iWidth)
{
    if (Fits(iFont, iLine, iWidth))
        return iLine;
    const QStringList words = iLine.split(u' ', Qt::SkipEmptyParts);
    QString kept;
    for (const QString& word : words) {
        const QString longer = kept.isEmpty() ? word : kept + u' ' + word;
        if (!Fits(iFont, longer + kEllipsis, iWidth))
            break;
        kept = longer;
    }
    if (!kept.isEmpty())
        return kept + kEllipsis;
    // Not even the first word fits: it is cut inside, as little as the width asks.
    QString first = words.isEmpty() ? iLine : words.first();
    while (!first.isEmpty() && !Fits(iFont, first + kEllipsis, iWidth))
        first.chop(1);
    return first + kEllipsis;
}

TRVXFittedText FitReportText(const TRVXReportFont& iFont, const QString& iText, double iWidth, TRVXTextFit iFit)
{
    TRVXFittedText fitted;
    fitted.Font = iFont;
    const QStringList paragraphs = SplitLines(iText);
    const auto allFit = [&](const TRVXReportFont& iTry, const QStringList& iLines) {
        return std::all_of(iLines.begin(), iLines.end(),
                           [&](const QString& iLine) { return Fits(iTry, iLine, iWidth); });
    };
    const auto linesAt = [&](const TRVXReportFont& iTry) {
        if (iFit != TRVXTextFit::Wrap)
            return paragraphs;
        QStringList lines;
        for (const QString& paragraph : paragraphs)
            lines += WrapBetweenWords(iTry, paragraph, iWidth);
        return lines;
    };

    if (iFit == TRVXTextFit::Wrap || iFit == TRVXTextFit::Shrink) {
        // The largest size at which every line fits; a wrapped text shrinks only for a word wider than a line.
        for (double size : FitSizes(iFont.Size)) {
            TRVXReportFont font = iFont;
            font.Size = size;
            const QStringList lines = linesAt(font);
            if (allFit(font, lines)) {
                fitted.Font = font;
                fitted.Lines = lines;
                return fitted;
            }
        }
        fitted.Font.Size = std::min(iFont.Size, kMinimumFitFontSize);
    }
    for (const QString& line : linesAt(fitted.Font)) {
        const QString cut = CutReportLine(fitted.Font, line, iWidth);
        fitted.Cut = fitted.Cut || cut != line;
        fitted.Lines.append(cut);
    }
    return fitted;
}
