#pragma once

// The incentives under the calculator's sections: rent free, the fit-out period and allowance, the capital
// contribution and the period they are amortised over, each beside what it is worth; the net effective
// rent; and, while there are incentives, that rent discounted at the user's rate with the rate it implies.
// The discount rate is the program's setting: a rate the user types is written back to it.

#include "analysis/RVXAccommodation.h"

#include <QFrame>
#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TRVXDisplayBox;
class TRVXSpinEdit;

class TIncentivesPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TIncentivesPanel(QWidget* iParent);
    ~TIncentivesPanel() override;

    // The analysis's incentives into the editors.
    void ShowIncentives(const TRVXAccommodationList& iList);
    // The editors' incentives into the analysis.
    void WriteIncentives(TRVXAccommodationList& ioList) const;
    // The editors and figures as a new analysis has them.
    void Clear();
    // What each incentive is worth and the net effective rent.
    void ShowFigures(const TRVXAccommodationList& iList);
    // The discounted net effective rent and the rate it implies, shown only while the analysis has
    // incentives; iZoned names the rate Zone A.
    void ShowDiscountedNetEffectiveRent(const TRVXAccommodationList* iList, bool iZoned);

    // The window is closing: a discount rate still being typed is dropped, not taken.
    void StopEditing();

    // The program's settings file, whose discount rate the panel shows and keeps ("" for none).
    void SetIniFileName(const QString& iFileName);
    double DiscountRatePercent() const { return fDiscountRatePercent; }

Q_SIGNALS:
    // An incentive's editor changed its value.
    void IncentiveEdited();
    // The explicit fit-out period was ticked or cleared (before the fit-out editors follow it).
    void ExplicitFitOutEdited();
    // The user set another discount rate.
    void DiscountRateChanged();

private:
    void EnableFitOutControls(bool iEnable);
    void edDiscountRateEditingFinished();

    TRVXDisplayBox* edNetEffectiveRent;
    QLabel* lblFitOutMonths;
    QLabel* lblFitOutAllowance;
    TRVXSpinEdit* edRentFree;
    TRVXSpinEdit* edFitOutMonths;
    TRVXSpinEdit* edFitOutAllowance;
    TRVXSpinEdit* edCapitalContribution;
    TRVXDisplayBox* edRFValue;
    TRVXDisplayBox* edFitOutMonthsValue;
    TRVXDisplayBox* edFitOutValue;
    TRVXDisplayBox* edCapContribValue;
    QCheckBox* chkFitOutExplicit;
    QToolButton* btnFitOutHelp;
    TRVXSpinEdit* edAmortisePeriod;
    QList<QWidget*> fDiscountedRentWidgets; // shown only while there are incentives
    QLineEdit* edDiscountRate;
    TRVXDisplayBox* edDiscountedNER;
    TRVXDisplayBox* edDiscountedZoneARate;
    QLabel* lblDiscountedZoneARate;
    QString fIniFileName;
    double fDiscountRatePercent = 7;
};
