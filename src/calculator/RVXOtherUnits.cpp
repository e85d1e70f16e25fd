/*
 * Builds the small grey "other units" text and its label for a calculator row. OtherUnitsText
 * converts the area, and the rent per unit of area, into the unit the analysis does not use.
 * ShowRowOtherUnits creates the label with MakeOtherUnitsLabel the first time it is shown, then
 * only shows or hides it.
 */
#include "calculator/RVXOtherUnits.h"

#include "analytics/RVXAreaUnits.h"
#include "objects/RVXDisplayFormat.h"

#include <QBoxLayout>
#include <QLabel>

QString OtherUnitsText(double iArea, double iRent, bool iMetric)
{
    const QString unit = iMetric ? QStringLiteral("sq ft") : QStringLiteral("m²");
    const double area = iMetric ? AreaInSquareFeet(iArea, true) : AreaInSquareMetres(iArea, false);
    QString text = QStringLiteral("%1 %2").arg(FormatNumberStyle(area, 1), unit);
    // The rate line needs both figures: a zero area would mean dividing by zero, and a zero rent
    // gives no rate.
    if (iArea != 0 && iRent != 0) {
        const double rate = iRent / iArea;
        const double otherRate = iMetric ? RatePerSquareFoot(rate, true) : RatePerSquareMetre(rate, false);
        text += QStringLiteral("\n%1/%2").arg(FormatCurrencyStyle(otherRate, 2), unit);
    }
    return text;
}

QLabel* MakeOtherUnitsLabel(QWidget* iParent, const char* iName)
{
    auto* label = new QLabel(iParent);
    label->setObjectName(QLatin1String(iName));
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.8);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(110, 110, 110));
    label->setPalette(palette);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->hide();
    return label;
}

bool ShowRowOtherUnits(QWidget* iRow, QLabel*& ioLabel, bool iShown)
{
    constexpr int kWidth = 78; // the other unit's area over its rate
    if (!ioLabel) {
        // With no label and nothing to show, it returns false without making one; once a label
        // exists, it returns true even while the label is hidden.
        if (!iShown)
            return false;
        ioLabel = MakeOtherUnitsLabel(iRow, "lblOtherUnits");
        ioLabel->setFixedWidth(kWidth);
        static_cast<QBoxLayout*>(iRow->layout())->insertWidget(1, ioLabel);
    }
    ioLabel->setVisible(iShown);
    return true;
}
