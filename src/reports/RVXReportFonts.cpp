#include "reports/RVXReportFonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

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

QStringList WrapReportText(const TRVXReportFont& iFont, const QString& iText, double iWidth)
{
    QStringList lines;
    const QFont font = ReportQFont(iFont);
    const double widthPixels = iWidth * kMeasureDpi / kMmPerInch;
    QString text = iText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    for (const QString& paragraph : text.split(u'\n')) {
        if (paragraph.trimmed().isEmpty()) {
            lines.append(QString());
            continue;
        }
        QTextLayout layout(paragraph, font, &MeasureDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(widthPixels);
            lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    return lines;
}
