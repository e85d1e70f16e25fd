#pragma once

#include <QDialog>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;

// The worked example of the guidance: one analysis (1,000 sq ft of Zone A, Rent Say £100,000, incentives
// amortised over 60 months) with 12 months rent free entered the implicit way (9 months, 3 assumed) or
// the explicit way (12 months rent free and 3 fit-out months). The figures come from the model.
struct TFitOutExample
{
    bool Explicit = false;
    double RentFreeMonths = 0;
    double RentFreeValue = 0;
    double FitOutMonths = 0;
    double FitOutMonthsValue = 0;
    double FitOutAllowance = 0;
    double FitOutAllowanceValue = 0;
    double CapitalContribution = 0;
    double CapitalContributionValue = 0;
    double NetEffectiveRent = 0;
    double Total = 0;
    double RentSay = 0;
    int AmortisationMonths = 0;
    double ZoneARate = 0;             // after incentives
    double ZoneARateNoIncentives = 0; // before them
};

TFitOutExample MakeFitOutExample(bool iExplicit);

// A picture of the calculator's incentives block and totals for one example, painted in the style of the
// running desktop.
class TFitOutPicture : public QWidget
{
    Q_OBJECT

public:
    explicit TFitOutPicture(const TFitOutExample& iExample, QWidget* iParent = nullptr);

    const TFitOutExample& Example() const { return fExample; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* iEvent) override;

private:
    TFitOutExample fExample;
};

// Explains how rent-free and fit-out periods are entered.
class TExplainFitOutForm : public QDialog
{
    Q_OBJECT

public:
    explicit TExplainFitOutForm(QWidget* iParent = nullptr);

    static void ShowExplanation();

protected:
    void showEvent(QShowEvent* iEvent) override;

private:
    void btnOKClick();

    QTextEdit* memExplanation;
    QLabel* lblImplicit;
    TFitOutPicture* imgImplicit;
    QLabel* lblExplicit;
    TFitOutPicture* imgExplicit;
    QPushButton* btnOK;
};
