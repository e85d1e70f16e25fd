/*
 * Builds the incentives panel and moves incentive values between the editors and an analysis. The
 * grid holds spin editors for rent free, fit-out months, fit-out allowance and capital
 * contribution, each beside a read-only box for what it is worth. Below them are the net effective
 * rent, a discount-rate box with the discounted rent and the rate it implies, and an amortisation
 * row with quick year buttons. ShowIncentives fills the editors from an analysis and
 * WriteIncentives copies them back, while ShowFigures and ShowDiscountedNetEffectiveRent fill the
 * read-only boxes from the analysis's own figures. A change in any spin editor is only relayed as
 * IncentiveEdited: the panel never writes into an analysis on its own. The discount rate lives in
 * fDiscountRatePercent, which SetIniFileName loads and which a valid typed rate replaces and
 * saves.
 */
#include "calculator/frIncentives.h"

#include "analytics/RVXNetEffectiveRent.h"
#include "calculator/RVXNumberEditors.h"
#include "calculator/frFitOutExplain.h"
#include "calculator/frShopwiseLayout.h"
#include "desktop/RVXDialogs.h"
#include "desktop/RVXProgramSettings.h"
#include "objects/RVXDisplayFormat.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

using namespace RVXCalcLayout;

// Creates and lays out every control, then leaves the fit-out editors disabled with their guidance
// value, as for an analysis with no explicit fit-out period.
TIncentivesPanel::TIncentivesPanel(QWidget* iParent) : QFrame(iParent)
{
    setObjectName(QStringLiteral("pnlSummary"));
    QVBoxLayout* outer = MakeRuledPanelLayout(this);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(kMarginLeft + 4, 2, kMarginRight, 0);
    grid->setHorizontalSpacing(kCellSpacing);
    grid->setVerticalSpacing(3);
    outer->addLayout(grid);

    // Every editor made here, including the amortisation period, forwards ValueChanged as
    // IncentiveEdited. The page step is ten small steps: 1 and 10 for months, 250 and 2,500 for
    // money.
    const auto spin = [this](const char* iName, double iMinimum, double iMaximum, double iStep,
                             const QString& iFormat) {
        auto* editor = new TRVXSpinEdit(this);
        editor->setObjectName(QLatin1String(iName));
        editor->SetRange(iMinimum, iMaximum);
        editor->SetIncrements(iStep, iStep * 10);
        editor->SetDisplayFormat(iFormat);
        editor->setFixedWidth(kEditorWidth);
        connect(editor, &TRVXSpinEdit::ValueChanged, this, &TIncentivesPanel::IncentiveEdited);
        return editor;
    };
    // Labels are right-aligned so that their text ends against the editors in column 3.
    const auto label = [this](const QString& iText, const char* iName = nullptr) {
        QLabel* text = MakeLabel(this, iText, iName);
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return text;
    };

    auto* lblIncentives = MakeLabel(this, QStringLiteral("Incentives:"), "lblIncentives");
    QFont bold = lblIncentives->font();
    bold.setBold(true);
    lblIncentives->setFont(bold);
    chkFitOutExplicit = new QCheckBox(QStringLiteral("Explicit fit out period"), this);
    chkFitOutExplicit->setObjectName(QStringLiteral("chkFitOutExplicit"));
    btnFitOutHelp = MakeButton(this, "btnFitOutHelp", QStringLiteral("?"),
                               QStringLiteral("Guidance on Fit Out and Rent Free periods"));
    btnFitOutHelp->setFixedWidth(28);

    edNetEffectiveRent = MakeTotalBox(this, "edNetEffectiveRent");
    // Month editors take −240 to 240 and show up to two decimals, so "2.5" months is allowed.
    edRentFree = spin("edRentFree", -240, 240, 1, QStringLiteral("0.##"));
    edFitOutMonths = spin("edFitOutMonths", -240, 240, 1, QStringLiteral("0.##"));
    // The currency editors share TRVXCurrencyEdit's limit in both directions and step by 250.
    edFitOutAllowance =
        spin("edFitOutAllowance", -TRVXCurrencyEdit::kLimit, TRVXCurrencyEdit::kLimit, 250, QStringLiteral("#,##0.##"));
    edCapitalContribution = spin("edCapitalContribution", -TRVXCurrencyEdit::kLimit, TRVXCurrencyEdit::kLimit, 250,
                                 QStringLiteral("#,##0.##"));
    edRFValue = MakeTotalBox(this, "edRFValue");
    edFitOutMonthsValue = MakeTotalBox(this, "edFitOutMonthsValue");
    edFitOutValue = MakeTotalBox(this, "edFitOutValue");
    edCapContribValue = MakeTotalBox(this, "edCapContribValue");

    // The ampersand makes Alt+N a mnemonic, and the buddy sends it to edRentFree.
    QLabel* rentFreeLabel = label(QStringLiteral("Re&nt Free / Months"));
    rentFreeLabel->setBuddy(edRentFree);
    lblFitOutMonths = label(QStringLiteral("Fit Out / Months"), "lblFitOutMonths");
    lblFitOutAllowance = label(QStringLiteral("Fit Out / £"), "lblFitOutAllowance");

    // Column 0 holds the title, the tick and the help button. Column 2 holds labels, column 3
    // editors and column 4 value boxes. Row 0 shows the net effective rent in column 4 with no
    // editor.
    grid->addWidget(lblIncentives, 0, 0);
    grid->addWidget(chkFitOutExplicit, 1, 0);
    auto* help = new QHBoxLayout;
    help->addWidget(btnFitOutHelp);
    help->addStretch(1);
    grid->addLayout(help, 2, 0);
    grid->addWidget(label(QStringLiteral("Net Effective Rent")), 0, 2);
    grid->addWidget(edNetEffectiveRent, 0, 4);
    grid->addWidget(rentFreeLabel, 1, 2);
    grid->addWidget(edRentFree, 1, 3);
    grid->addWidget(edRFValue, 1, 4);
    grid->addWidget(lblFitOutMonths, 2, 2);
    grid->addWidget(edFitOutMonths, 2, 3);
    grid->addWidget(edFitOutMonthsValue, 2, 4);
    grid->addWidget(lblFitOutAllowance, 3, 2);
    grid->addWidget(edFitOutAllowance, 3, 3);
    grid->addWidget(edFitOutValue, 3, 4);
    grid->addWidget(label(QStringLiteral("Capital Contribution / £")), 4, 2);
    grid->addWidget(edCapitalContribution, 4, 3);
    grid->addWidget(edCapContribValue, 4, 4);

    // The net effective rent discounted at the user's rate, and the Zone A rate it implies.
    edDiscountRate = new QLineEdit(this);
    // The rate is typed as free text and parsed by edDiscountRateEditingFinished, not held in a
    // spin editor.
    edDiscountRate->setObjectName(QStringLiteral("edDiscountRate"));
    edDiscountRate->setFixedWidth(kEditorWidth);
    edDiscountRate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edDiscountRate->setToolTip(QStringLiteral("The annual discount rate, in percent (0 to 100)"));
    edDiscountedNER = MakeTotalBox(this, "edDiscountedNER");
    edDiscountedZoneARate = MakeTotalBox(this, "edDiscountedZoneARate");
    QLabel* discountLabel = label(QStringLiteral("Discounted NER at"), "lblDiscountedNER");
    discountLabel->setBuddy(edDiscountRate);
    // The rate's unit follows its box, within the column of the editors above.
    auto* discountRate = new QWidget(this);
    // Wraps the rate box and its "% p.a." unit in one widget, so that both fit in the single
    // editor cell of column 3.
    discountRate->setObjectName(QStringLiteral("pnlDiscountRate"));
    auto* discountRow = new QHBoxLayout(discountRate);
    discountRow->setContentsMargins(0, 0, 0, 0);
    discountRow->setSpacing(4);
    QLabel* percentLabel = MakeLabel(discountRate, QStringLiteral("% p.a."), "lblDiscountRateUnit");
    edDiscountRate->setParent(discountRate);
    edDiscountRate->setFixedWidth(kEditorWidth - percentLabel->sizeHint().width() - discountRow->spacing());
    discountRow->addWidget(edDiscountRate);
    discountRow->addWidget(percentLabel);
    discountRate->setFixedWidth(kEditorWidth);
    lblDiscountedZoneARate = label(QStringLiteral("Zone A Rate it implies"), "lblDiscountedZoneARate");
    grid->addWidget(discountLabel, 5, 2);
    grid->addWidget(discountRate, 5, 3);
    grid->addWidget(edDiscountedNER, 5, 4);
    grid->addWidget(lblDiscountedZoneARate, 6, 2);
    grid->addWidget(edDiscountedZoneARate, 6, 4);
    // These three are shown and hidden together. The implied-rate label and box are left out
    // because they also need a weighted area above 0.
    fDiscountedRentWidgets = {discountLabel, discountRate, edDiscountedNER};
    // Empty column 1 takes the spare width, pushing the labels and editors to the right.
    grid->setColumnStretch(1, 1);

    auto* amortise = new QHBoxLayout;
    amortise->setContentsMargins(kMarginLeft + 4, 4, kMarginRight, 0);
    amortise->setSpacing(kCellSpacing);
    QLabel* amortiseLabel = MakeLabel(this, QStringLiteral("Amorti&se incentives over"), "lblAmortise");
    // The amortisation period runs from 0 to 1,200 whole months and shows no decimals.
    edAmortisePeriod = spin("edAmortisePeriod", 0, 1200, 1, QStringLiteral("0"));
    edAmortisePeriod->SetWholeNumbers(true);
    edAmortisePeriod->setFixedWidth(70);
    amortiseLabel->setBuddy(edAmortisePeriod);
    amortise->addStretch(1);
    amortise->addWidget(amortiseLabel);
    amortise->addWidget(edAmortisePeriod);
    amortise->addWidget(MakeLabel(this, QStringLiteral("months"), "lblMonths"));
    // The quick buttons. Only 3y and 5y carry a mnemonic ampersand.
    const struct
    {
        const char* Name;
        const char* Caption;
        int Years;
    } years[] = {{"btn3y", "&3y", 3}, {"btn5y", "&5y", 5}, {"btn10y", "10y", 10}, {"btn15y", "15y", 15}};
    for (const auto& item : years) {
        QToolButton* button = MakeButton(
            this, item.Name, QString::fromLatin1(item.Caption),
            QStringLiteral("Set amortisation period to %1 years (%2 months)").arg(item.Years).arg(item.Years * 12));
        button->setFixedWidth(40);
        // The years are copied so that the lambda captures a plain int by value.
        const int count = item.Years;
        // The button sets months as years × 12, so 5y sets 60 and 15y sets 180.
        connect(button, &QToolButton::clicked, this, [this, count] { edAmortisePeriod->SetValue(count * 12); });
        amortise->addWidget(button);
    }
    outer->addLayout(amortise);

    // Reacts to clicked, which the user's clicks raise but setChecked in ShowIncentives does not.
    // The signal goes out before the editors are enabled or reset, as the header promises.
    connect(chkFitOutExplicit, &QCheckBox::clicked, this, [this] {
        Q_EMIT ExplicitFitOutEdited();
        EnableFitOutControls(chkFitOutExplicit->isChecked());
    });
    // Discount-rate edits are taken only when editing finishes, not on every keystroke.
    connect(edDiscountRate, &QLineEdit::editingFinished, this, &TIncentivesPanel::edDiscountRateEditingFinished);
    connect(btnFitOutHelp, &QToolButton::clicked, this, [] { TExplainFitOutForm::ShowExplanation(); });
    // Starts with the fit-out months disabled and set to the guidance value of 3.
    EnableFitOutControls(false);
}

// Disconnects the rate box first, so that an editingFinished raised while the panel is torn down
// does not reach the handler.
TIncentivesPanel::~TIncentivesPanel()
{
    StopEditing();
}

void TIncentivesPanel::StopEditing()
{
    // Removes every connection from edDiscountRate to this panel. After this call, typed rates are
    // never taken again for the panel's life.
    edDiscountRate->disconnect(this);
}

void TIncentivesPanel::ShowIncentives(const TRVXAccommodationList& iList)
{
    edRentFree->SetValue(iList.RentFreePeriodInMonths());
    edFitOutMonths->SetValue(iList.FitOutPeriodInMonths());
    edCapitalContribution->SetValue(iList.CapitalContributionCurrency());
    edFitOutAllowance->SetValue(iList.FitOutAllowanceCurrency());
    chkFitOutExplicit->setChecked(iList.FitOutPeriodExplicit());
    EnableFitOutControls(iList.FitOutPeriodExplicit());
    edAmortisePeriod->SetValue(iList.AmortisationPeriodInMonths());
}

// The fit-out months are written only while the tick is on, so the guidance value of 3 never
// reaches an analysis that keeps its own period.
void TIncentivesPanel::WriteIncentives(TRVXAccommodationList& ioList) const
{
    ioList.SetCapitalContributionCurrency(edCapitalContribution->Value());
    ioList.SetFitOutPeriodExplicit(chkFitOutExplicit->isChecked());
    if (chkFitOutExplicit->isChecked())
        ioList.SetFitOutPeriodInMonths(edFitOutMonths->Value());
    ioList.SetFitOutAllowanceCurrency(edFitOutAllowance->Value());
    ioList.SetRentFreePeriodInMonths(edRentFree->Value());
    // The editor holds whole numbers, so the cast to int loses nothing it shows.
    ioList.SetAmortisationPeriodInMonths(static_cast<int>(edAmortisePeriod->Value()));
}

// Leaves the fit-out tick and months alone. It sets a five-year (60-month) amortisation period and
// hides all discounted-rent widgets until ShowDiscountedNetEffectiveRent decides again.
void TIncentivesPanel::Clear()
{
    edRentFree->SetValue(0);
    edCapitalContribution->SetValue(0);
    edFitOutAllowance->SetValue(0);
    edAmortisePeriod->SetValue(60);
    for (TRVXDisplayBox* box : {edNetEffectiveRent, edRFValue, edFitOutMonthsValue, edFitOutValue, edCapContribValue})
        box->ShowText(Money(0));
    for (QWidget* widget : std::as_const(fDiscountedRentWidgets))
        widget->hide();
    lblDiscountedZoneARate->hide();
    edDiscountedZoneARate->hide();
}

// The rent-free values are priced from the Rent Say. With a Rent Say of 0, both show 0 rather than
// being worked out.
void TIncentivesPanel::ShowFigures(const TRVXAccommodationList& iList)
{
    edNetEffectiveRent->ShowText(Money(iList.GetTotalERVAndAdjustments()));
    if (iList.ERVSay() != 0) {
        edRFValue->ShowText(Money(iList.GetValueOfRentFreeDeductionFromRent(iList.ERVSay())));
        edFitOutMonthsValue->ShowText(Money(iList.GetValueOfFitOutRentFreeDeductionFromRent(iList.ERVSay())));
    } else {
        edRFValue->ShowText(Money(0));
        edFitOutMonthsValue->ShowText(Money(0));
    }
    edFitOutValue->ShowText(Money(iList.GetValueOfFitOutAllowance()));
    edCapContribValue->ShowText(Money(iList.GetValueOfCapitalContribution()));
}

// A null analysis, or one without incentives, hides every discounted widget and returns before any
// figure is worked out.
void TIncentivesPanel::ShowDiscountedNetEffectiveRent(const TRVXAccommodationList* iList, bool iZoned)
{
    const bool shown = iList && iList->AreThereIncentives();
    for (QWidget* widget : std::as_const(fDiscountedRentWidgets))
        widget->setVisible(shown);
    // Offices and industrial units have no single rate for the rent to imply.
    const bool rateShown = shown && iList->RateLinkedWeightedArea() > 0;
    lblDiscountedZoneARate->setVisible(rateShown);
    edDiscountedZoneARate->setVisible(rateShown);
    if (!shown)
        return;
    // The stored percentage becomes a fraction, so 7 is passed as 0.07.
    const double rent = DiscountedNetEffectiveRent(*iList, fDiscountRatePercent / 100);
    edDiscountedNER->ShowText(Money(rent));
    // The label follows the model: Zone A for zoned analyses, overall otherwise.
    lblDiscountedZoneARate->setText(iZoned ? QStringLiteral("Zone A Rate it implies")
                                           : QStringLiteral("Overall Rate it implies"));
    edDiscountedZoneARate->ShowText(FormatCurrencyStyle(ZoneARateForNetEffectiveRent(*iList, rent), 2));
}

// The stored file name is what later lets a typed rate be saved back.
void TIncentivesPanel::SetIniFileName(const QString& iFileName)
{
    fIniFileName = iFileName;
    fDiscountRatePercent = DiscountRatePercentFromSetting(TRVXProgramSettings(iFileName).DiscountRateText());
    // Shows the rate in the user's locale with up to six significant digits, so 7.5 appears as
    // "7,5" where the comma is the decimal mark.
    edDiscountRate->setText(QLocale().toString(fDiscountRatePercent, 'g', 6));
}

void TIncentivesPanel::edDiscountRateEditingFinished()
{
    // Text equal to the current rate's formatting means nothing was edited, so leaving the box
    // does not save or signal again.
    const QString shown = QLocale().toString(fDiscountRatePercent, 'g', 6);
    if (edDiscountRate->text() == shown)
        return;
    double percent = 0;
    QString error;
    // Written the user's way ("7,5" in some countries) or the plain way.
    QString typed = edDiscountRate->text().trimmed();
    if (typed.endsWith(u'%'))
        typed.chop(1);
    bool ok = false;
    // The locale parse runs first. On success the text is rewritten in plain form with 17
    // significant digits, so "7,5" in a comma locale reaches the parser as "7.5". When it fails,
    // the text goes on unchanged.
    const double local = QLocale().toDouble(typed.trimmed(), &ok);
    if (ok)
        typed = QString::number(local, 'g', 17);
    // If nothing is left after stripping, for example when only "%" was typed, the parser gets the
    // raw text so its error names what the user wrote.
    if (!ParseDiscountRatePercent(typed.isEmpty() ? edDiscountRate->text() : typed, percent, error)) {
        edDiscountRate->setText(shown); // the previous rate stays
        // The message comes from ParseDiscountRatePercent, shown after the box is restored.
        Dialogs().ShowError(error);
        return;
    }
    fDiscountRatePercent = percent;
    // Re-formats the accepted rate, so "7.50%" ends up shown as "7.5".
    edDiscountRate->setText(QLocale().toString(percent, 'g', 6));
    // Without a settings file name, the new rate holds only in this panel.
    if (!fIniFileName.isEmpty())
        TRVXProgramSettings(fIniFileName).SetDiscountRatePercent(percent);
    // The signal goes out after fDiscountRatePercent changes, so receivers reading
    // DiscountRatePercent see the new rate.
    Q_EMIT DiscountRateChanged();
}

// Only the fit-out months and allowance follow the tick; rent free and capital contribution stay
// editable. Disabling also resets the months to 3.
void TIncentivesPanel::EnableFitOutControls(bool iEnable)
{
    lblFitOutMonths->setEnabled(iEnable);
    edFitOutMonths->setEnabled(iEnable);
    lblFitOutAllowance->setEnabled(iEnable);
    edFitOutAllowance->setEnabled(iEnable);
    if (!iEnable)
        edFitOutMonths->SetValue(3); // the usual period, shown as guidance; the analysis keeps its own
}
