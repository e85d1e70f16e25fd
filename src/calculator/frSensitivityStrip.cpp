/*
 * A strip that lists the rate re-solved for several one-change scenarios, three per row, under a
 * bold title. ShowFor fills labels with "caption: rate" texts from SensitivityRows, reusing the
 * labels it has and creating more as needed; any extra labels are emptied and hidden. FollowSoon
 * restarts a single-shot timer, so a burst of calls yields one Due once they pause. The strip does
 * not redraw itself on Due: whoever connects to it must call ShowFor, which also cancels a pending
 * Due.
 */
#include "calculator/frSensitivityStrip.h"

#include "analysis/RVXAccommodation.h"
#include "analytics/RVXSensitivity.h"
#include "calculator/frShopwiseLayout.h"
#include "objects/RVXDisplayFormat.h"
#include "objects/RVXError.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QTimer>

#include <algorithm>

TSensitivityStrip::TSensitivityStrip(QWidget* iParent) : QFrame(iParent)
{
    setObjectName(QStringLiteral("pnlSensitivity"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 3, 8, 3);
    layout->setSpacing(12);
    lblSensitivityTitle = RVXCalcLayout::MakeLabel(this, QStringLiteral("Zone A rate if:"), "lblSensitivityTitle");
    QFont bold = lblSensitivityTitle->font();
    bold.setBold(true);
    lblSensitivityTitle->setFont(bold);
    layout->addWidget(lblSensitivityTitle, 0, Qt::AlignTop);
    fGrid = new QGridLayout;
    fGrid->setHorizontalSpacing(18);
    fGrid->setVerticalSpacing(1);
    layout->addLayout(fGrid, 1);
    hide();
    fFollowTimer = new QTimer(this);
    fFollowTimer->setObjectName(QStringLiteral("tmrSensitivity"));
    // Single shot, so one pause gives one Due rather than a repeating one.
    fFollowTimer->setSingleShot(true);
    fFollowTimer->setInterval(RVXCalcLayout::kSensitivityDelay);
    connect(fFollowTimer, &QTimer::timeout, this, &TSensitivityStrip::Due);
}

void TSensitivityStrip::FollowSoon()
{
    // Starting a running timer restarts it, pushing Due back by the full delay on every change.
    fFollowTimer->start();
}

// Four change keys are captioned with the value they try, taken from the analysis. For example,
// rent free 0 gives "RentFree-1" as "Rent free 0 months" because of the floor, and an amortisation
// period of 60 gives 48 and 72 months. Other keys go through the table.
QString TSensitivityStrip::Caption(const QString& iChange, const TRVXAccommodationList& iAnalysis)
{
    const auto months = [](double iMonths) {
        // Only exactly 1 is singular, so 0.5 still reads "0.5 months".
        return QStringLiteral("%1 %2").arg(QLocale().toString(iMonths, 'g', 6),
                                           iMonths == 1 ? QStringLiteral("month") : QStringLiteral("months"));
    };
    const double rentFree = iAnalysis.RentFreePeriodInMonths();
    const int period = iAnalysis.AmortisationPeriodInMonths();
    if (iChange == u"RentFree-1")
        return QStringLiteral("Rent free ") + months(std::max(0.0, rentFree - 1));
    if (iChange == u"RentFree+1")
        return QStringLiteral("Rent free ") + months(rentFree + 1);
    if (iChange == u"Amortisation-12")
        return QStringLiteral("Amortised over ") + months(std::max(0, period - 12));
    if (iChange == u"Amortisation+12")
        return QStringLiteral("Amortised over ") + months(period + 12);
    static const QHash<QString, QString> captions{
        {QStringLiteral("Remainder16"), QStringLiteral("Remainder at A/16")},
        {QStringLiteral("Remainder8"), QStringLiteral("Remainder at A/8")},
        {QStringLiteral("ItzaRoundingOn"), QStringLiteral("ITZA rounded")},
        {QStringLiteral("ItzaRoundingOff"), QStringLiteral("ITZA not rounded")}};
    // An unknown key is shown as it stands.
    return captions.value(iChange, iChange);
}

void TSensitivityStrip::ShowFor(const TRVXAccommodationList* iAnalysis, bool iZoned)
{
    // A pending Due is cancelled, since the strip is being redrawn now.
    fFollowTimer->stop();
    setVisible(iAnalysis != nullptr);
    if (!iAnalysis)
        return;
    QStringList texts;
    // Without a target rent or a rate-linked area, no rate can be solved, so a hint takes the
    // place of the rows.
    if (iAnalysis->TargetRentForDeductions().ToDouble() == 0 || iAnalysis->RateLinkedWeightedArea() <= 0) {
        texts << QStringLiteral("Enter a Rent Say and areas to see how the rate moves.");
    } else {
        try {
            for (const TRVXSensitivityRow& row : SensitivityRows(*iAnalysis))
                texts << QStringLiteral("%1: %2").arg(Caption(row.Change, *iAnalysis),
                                                      FormatCurrencyStyle(row.ZoneARate, 2));
        } catch (const std::exception& error) {
            // Any failure replaces all rows with a single error text.
            texts = QStringList{ErrorText(error)};
        }
    }
    // Labels fill the grid row by row: label 4 goes to row 1, column 1.
    const int columns = 3;
    while (fLabels.size() < texts.size()) {
        const int index = static_cast<int>(fLabels.size());
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblSensitivity%1").arg(index));
        fGrid->addWidget(label, index / columns, index % columns);
        fLabels.append(label);
    }
    // value(i) gives an empty string past the end, so spare labels are emptied as well as hidden.
    for (qsizetype i = 0; i < fLabels.size(); ++i) {
        fLabels.at(i)->setText(texts.value(i));
        fLabels.at(i)->setVisible(i < texts.size());
    }
    lblSensitivityTitle->setText(iZoned ? QStringLiteral("Zone A rate if:") : QStringLiteral("Rate if:"));
}
