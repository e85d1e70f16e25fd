#pragma once

#include "calculator/RVXNumberEditors.h"
#include "calculator/frAccomDataFrame.h"

class QComboBox;
class TRVXChoiceEdit;
class QFrame;
class QLabel;
class TRVXAccAdjustment;
class TRVXAccommodationList;
class TRVXSaveableObject;

// Which list of the analysis an adjustment row edits.
enum TAdjFrameType
{
    aftGF,   // ground-floor adjustments
    aftOther // other adjustments
};

// An adjustment: a description, what it applies to, a percentage or an amount, and its value, with a
// warning when its sign is unusual for its description.
class TAdjustmentFrame : public TAccomDataFrame
{
    Q_OBJECT

public:
    explicit TAdjustmentFrame(QWidget* iParent = nullptr);

    // Cell widths after the description: applies to, basis, percentage or amount, warning, value.
    static QList<int> CellWidths();
    static const QStringList& GroundFloorDescriptions();
    static const QStringList& OtherDescriptions();

    void SetAdjustment(TRVXAccAdjustment* AnAdjustment, TRVXAccommodationList* AList, TAdjFrameType iAdjType);
    TRVXAccAdjustment* Adjustment() const { return fAdjustment; }
    TAdjFrameType AdjType() const { return FAdjType; }

    // Rebuilds the "Applies to" list, reselects the target and shows the value again.
    void Refresh() override;
    void DeleteAccObject() override;
    bool IsBlankFrame() const override;
    QString AccObjectName() const override;
    QString DragKind() const override;
    void MoveAccObjectTo(TAccomDataFrame* iTarget) override;

    void FocusDescriptionEdit();
    void Recalculate();
    // Marks a percentage whose sign is unusual for the description.
    void CheckSign();
    bool SignWarningShown() const;

protected:
    bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
    void SetListOfAccommodations();
    void SelectTarget();
    void StoreAdjustment();
    void ApplyBasis();
    void cbxAppliesToChange();
    void cbxBasisChange();
    void edAdjustmentPercentageDblClick();
    void ColourAppliesTo();

    bool AmountBasis() const;
    // The text "Applies to" shows, and the listed entry it stands for (-1: typed text).
    QString AppliesToText() const;
    int AppliesToEntry() const;
    void ShowAppliesToText(const QString& iText);
    void SelectAppliesToEntry(int iEntry);
    double PercentageFraction() const;
    void SetPlainTexts(const QString& iLabel, const QString& iDescription);

    TRVXAccommodationList* fList = nullptr;
    TRVXAccAdjustment* fAdjustment = nullptr;
    TAdjFrameType FAdjType = aftGF;
    QStringList fAppliesToNames;
    QList<TRVXSaveableObject*> fAppliesToItems;
    double fBoundPercentageBox = 0; // the percentage box as bound, and the fraction it stands for
    double fBoundFraction = 0;

    QFrame* pnlMain;
    TRVXChoiceEdit* edAdjDescription;
    QComboBox* cbxAppliesTo;
    QComboBox* cbxBasis;
    TRVXCurrencyEdit* edAdjustmentPercentage;
    TRVXCurrencyEdit* edAdjustmentAmount;
    QLabel* imgWarn;
    TRVXDisplayBox* edAdjustmentValue;
};
