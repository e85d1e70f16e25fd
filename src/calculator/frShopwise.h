#pragma once

// The calculator screen: the sections of an analysis (zones, adjustments, areas, other income,
// specifications, additional details, incentives) in one scrolling area above the totals bar. It keeps
// the analysis and its controls in step both ways and ties the rate to the Rent Say by one of five
// behaviours. All arithmetic is the analysis's; the frame calls it and shows the results.

#include "analysis/RVXAccommodation.h"
#include "analytics/RVXAutoZoning.h"

#include <QFrame>
#include <QList>

#include <array>
#include <functional>

class QAction;
class QActionGroup;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QTimer;
class QToolButton;
class QVBoxLayout;
class TAccomDataFrame;
class TAdditionalDetailsPanel;
class TAdjustmentFrame;
class TAncillaryFrame;
class TBasicAccFrame;
class TIncentivesPanel;
class TLargeShopNotice;
class TOtherIncomeFrame;
class TRVXAccomScrollBox;
class TRVXCurrencyEdit;
class TRVXDisplayBox;
class TRVXSpinEdit;
class TSensitivityStrip;
class TSpecificationsFrame;
class TZoneFrame;

// How the calculator ties the rate to the Rent Say after each change.
enum TCalculateBehaviour
{
    cbDefault,            // the user recalculates when wanted
    cbRecalcZoneA,        // the rate follows the Rent Say
    cbRecalcRentSayExact, // the Rent Say follows the total, exactly
    cbRecalcRentSay500,   // ... to the nearest 500
    cbRecalcRentSay1000   // ... to the nearest 1000
};

class TShopwiseFrame : public QFrame
{
    Q_OBJECT

public:
    // Builds the controls. The analysis given later must outlive the frame, or be let go first with
    // ResetCalculator(..., true).
    explicit TShopwiseFrame(QWidget* iOwner = nullptr);
    ~TShopwiseFrame() override;

    TRVXAccommodationList* AccList() const { return fAccList; }
    // Attaches the analysis, takes its change events and rebuilds the screen from it.
    void SetAccList(TRVXAccommodationList* iAccList);
    void BuildDisplayAfterLoading();
    // Writes every frame-level control value into the analysis.
    void UpdateAccList();
    void ResetCalculator(bool iDeleteAccomObjects, bool iSetAccListToNil);
    void ResetAllAccomFrames(bool iDeleteAccomObjects);
    // Called when the main window is shown.
    void DoOnShow();
    void SetPanelTops();
    void RefreshPanelHeights();
    // Replaces every zone by ZoneCount new ones.
    void AddSetNumberOfZones(int ZoneCount);
    void AddGroundFloorZoneFrame();
    // Asks for the shop's dimensions and replaces the zones by the rows they give.
    void ZoneFromDimensions();
    // Replaces every zone by the rows, after asking whether there are zones to lose; false when the
    // user keeps them.
    bool ReplaceZoneRows(const QList<TRVXAutoZoneRow>& iRows);
    // Empties the zones section, lets iAddRows fill it again, then refreshes the totals around it.
    void RebuildZoneRows(const std::function<void()>& iAddRows);
    // Asks for the area of the zone that is masked and splits it off into a row of its own beneath,
    // "<zone> masked", weighted halfway between the zone and the next (A/3 under Zone B at A/2).
    void SplitMaskedArea(TZoneFrame* iRow);

    TCalculateBehaviour CalculateBehaviour() const { return fCalcBehaviour; }
    void SetCalculateBehaviour(TCalculateBehaviour iBehaviour);
    TRVXAccommodationType DisplayType() const { return fDisplayType; }
    void SetDisplayType(TRVXAccommodationType iType);

    // The analysis's data-changed and type-changed handlers.
    void AccListDataChanged(TRVXObject* Sender);
    // The three jobs of a change: the manual-ITZA box's state, every total, and the chosen behaviour.
    void ShowManualITZAState();
    void ShowTotals();
    void RunCalculateBehaviour();
    void AccommodationTypeChanged(TRVXObject* Sender);

    // Adding rows: for an existing item, or for a new one the analysis makes.
    TZoneFrame* AddZoneFrame(TRVXZonedAccommodation* iZone = nullptr);
    TAdjustmentFrame* AddGFAdjustmentFrame(TRVXAccAdjustment* iAdjustment = nullptr);
    TAncillaryFrame* AddAncillaryFrame(TRVXAncillaryAccommodation* iArea = nullptr);
    TAdjustmentFrame* AddOtherAdjustmentFrame(TRVXAccAdjustment* iAdjustment = nullptr);
    TOtherIncomeFrame* AddOtherIncomeFrame(TRVXOtherAccommodation* iIncome = nullptr);
    TBasicAccFrame* AddBasicAccFrame(TRVXBasicAccommodation* iArea = nullptr);
    TSpecificationsFrame* AddSpecificationFrame(TRVXAccSpecification* iSpec = nullptr);

    // Section sizes and captions; the flag is true when the section's tick box has just changed.
    void RefreshZonesSection();
    void RefreshGFAdjustmentsSection(bool iTickChanged);
    void RefreshAncillarySection(bool iTickChanged);
    void RefreshBasicAccSection();
    void RefreshOtherIncomeSection(bool iTickChanged);
    void RefreshSpecificationsSection(bool iTickChanged);
    void RefreshOtherAdjustmentsSection(bool iTickChanged);

    // The settings file of the program ("Shopwise.ini"): the discount rate of the discounted net
    // effective rent is read from it, and a rate the user sets is written back ([Calculator] DiscountRate,
    // in percent; 7 when missing or not a rate).
    void SetIniFileName(const QString& iFileName);
    double DiscountRatePercent() const;

    // --- what the main window does on the calculator, as the user's own clicks do it ---
    // The sections whose rows a caller adds.
    enum TRowSection
    {
        rsZones,
        rsGFAdjustments,
        rsAncillary,
        rsBasicAcc,
        rsOtherAdjustments
    };
    // Adds iCount rows to the section exactly as its Add button does.
    void AddRowsAsTheButtonDoes(TRowSection iSection, int iCount);
    // Ticks or clears the tick box of the ground-floor adjustments, the areas or the other adjustments.
    void TickSection(TRowSection iSection, bool iTicked);
    // Ticks the manual-ITZA box as the user does (nothing when it is ticked).
    void TickManualITZA();
    void FocusFirstZone();
    // Recalculates the rate as the rate button does.
    void RecalculateRate();
    // The calculate behaviours the calculator offers, in its menu's order (each action's data is its
    // TCalculateBehaviour).
    QList<QAction*> BehaviourActions() const;
    // Repaints every editor (after the colours changed).
    void RepaintEditors();

Q_SIGNALS:
    // The analysis changed through the screen (a value, a row added, removed or moved).
    void AnalysisEdited();

public:
    // lblZoneAValue := the rate as shown, with the rate without incentives when that is shown.
    void UpdateZoneAValueLabel();
    // The rent the copy command gives for a displayed total and a step: truncate(T / s + 0.49) x s.
    static double CopiedRentSay(double iDisplayedTotal, double iStep);
    bool FlashingZoneARate() const;

protected:
    bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
    // One list section: header strip (caption, heads), left strip (buttons, rate box), rows, footer.
    struct TCalcSection
    {
        QFrame* Panel = nullptr;
        QWidget* Header = nullptr;
        QHBoxLayout* HeaderCells = nullptr;
        QCheckBox* Tick = nullptr;
        QLabel* Caption = nullptr;
        QList<QWidget*> Heads;
        QFrame* TopLine = nullptr;
        QWidget* LeftStrip = nullptr;
        QVBoxLayout* LeftLayout = nullptr;
        TRVXAccomScrollBox* Box = nullptr;
        QWidget* Footer = nullptr;
        QHBoxLayout* FooterCells = nullptr;
        QWidget* TotalBox = nullptr; // moves into the header strip while the section is collapsed
        QString Name;                // the caption without the row count
        int MinHeight = -1;
        bool ShownByType = true;
    };
    enum TSectionIndex
    {
        secZones,
        secGFAdjustments,
        secAncillary,
        secBasicAcc,
        secOtherIncome,
        secSpecifications,
        secOtherAdjustments,
        secCount
    };

    void CreateActions();
    void CreateSections();
    void CreateZonesSection();
    void CreateGFAdjustmentsSection();
    void CreateAncillarySection();
    void CreateBasicAccSection();
    void CreateOtherIncomeSection();
    void CreateSpecificationsSection();
    void CreateOtherAdjustmentsSection();
    void CreateSummary();
    void CreateTotalsBar();
    TCalcSection& MakeSection(TSectionIndex iIndex, const char* iPanelName, const char* iBoxName, int iMinHeight);
    void AddHeads(TCalcSection& ioSection, const QList<int>& iWidths, const QStringList& iHeads);
    void AddButtons(TCalcSection& ioSection, QToolButton* iAdd, QToolButton* iRemove);

    void RefreshListSection(TCalcSection& ioSection, bool iExpanded, bool iTickChanged, bool iAddWhenTicked,
                            void (TShopwiseFrame::*iAddRow)());
    void SetSectionCaption(TCalcSection& ioSection, QWidget* iCaptionWidget, const QString& iName);
    void ApplySectionVisibility();
    void SetSectionShown(TSectionIndex iIndex, bool iShown);
    void MoveRateBox(TCalcSection& ioSection);
    void SetupNewRow(TAccomDataFrame* ioFrame, const char* iKind);
    // Appends a row editor bound to the item, or to a new one the analysis makes; unless the screen is
    // being built, refreshes the section and focuses a new row.
    template <class TFrame, class TItem, class TAddNew, class TBind>
    TFrame* AddRow(TSectionIndex iSection, const char* iKind, TItem* iItem, TAddNew iAddNew, TBind iBind,
                   void (TFrame::*iFocus)());
    void RefreshSection(TSectionIndex iSection);
    // Refreshes a section and the adjustment rows whose "Applies to" lists name its rows.
    void RefreshSectionAndDependants(TSectionIndex iSection);
    // The remove commands: the focused row, else the last, after a confirmation.
    void RemoveFocusedRow(TSectionIndex iSection);

    // Handlers of the frame's controls.
    void actAddZoneExecute();
    void actRemoveZoneExecute();
    void actAddAncllaryAreaExecute();
    void actRemoveAncillaryAreaExecute();
    void actAddAdjustmentExecute();
    void actRemoveGFAdjExecute();
    void actAddAncillaryAdjExecute();
    void actRemoveAncillaryAdjExecute();
    void actAddOtherIncomeExecute();
    void actRemoveOtherIncomeExecute();
    void actAddBasicAccExecute();
    void actRemoveBasicAccExecute();
    void actAddSpecExecute();
    void actRemoveSpecExecute();
    void AddNewGFAdjustmentRow();
    void AddNewAncillaryRow();
    void AddNewOtherAdjustmentRow();
    void AddNewOtherIncomeRow();
    void AddNewSpecificationRow();
    void chkGFAdjustmentsClick();
    void chkAncillaryClick();
    void chkAncAdjClick();
    void chkOtherIncomeClick();
    void chkSpecificationClick();
    void btnGetZoneAClick();
    void btnCopyTotalClick();
    void CopyTotalToRentSay(double iStep);
    void FrameValueChange();
    void IncentiveChange();
    void chkManualITZAClick();
    void edITZAChange();
    void btnViewNotesClick();
    void HeaderDoubleClick(TSectionIndex iIndex);
    void RefreshCopyTotalVisibility();
    // The net effective rent discounted at the user's rate, with the Zone A rate it implies, while there
    // are incentives.
    void ShowDiscountedNetEffectiveRent();
    // The Zone A rate re-solved with one assumption changed at a time, while the strip is ticked.
    void ShowSensitivity();
    // The "both units" view: the rows' and the totals' figures in the other unit too.
    void ApplyBothUnits();
    void ShowOtherUnitsTotals();
    void FlashZoneARate();
    void FlashStep();
    void RestoreRateEditorColour();
    bool HandleWheel(QObject* iWatched, QEvent* iEvent);
    void MarkModified();
    // Chains Tab through the screen as it reads: each section's boxes, its rows one by one, its footer;
    // then the incentives, then the totals bar.
    void UpdateTabOrder();

    TRVXAccommodationList* fAccList = nullptr;
    bool fAutoCalc = false;
    bool FUpdatingFrame = false;
    bool fWritingAccList = false;      // UpdateAccList is writing the frame's values into the analysis
    bool fChangedWhileWriting = false; // ... and the analysis changed meanwhile
    TRVXAccommodationType fDisplayType = accZoned;
    TCalculateBehaviour fCalcBehaviour = cbDefault;
    bool fOthersFolded = false; // the double-click on the areas header folds the other sections away
    int fFlashStep = 0;
    QTimer* fFlashTimer;
    QTimer* fTabOrderTimer;
    bool fBuildingRows = false; // the rows of an analysis are being made, one by one

    std::array<TCalcSection, secCount> fSections;
    QWidget* pnlClient;
    QScrollArea* scrMain;
    QWidget* pnlSectionHolder;
    QVBoxLayout* fHolderLayout;

    // Zones and the rate box.
    QWidget* pnlRateBox;
    QLabel* lblZoneARate;
    TRVXCurrencyEdit* edZoneARate;
    QLabel* imgZoneALock;
    QLabel* lblZoneANoDeduct;
    TRVXDisplayBox* edGIA;
    TRVXDisplayBox* edTotalGFRent;
    TRVXDisplayBox* edITZA;
    QCheckBox* chkManualITZA;
    QToolButton* btnAddZone;
    QToolButton* btnRemoveZone;
    // Ground-floor adjustments, ancillary areas, basic areas, other income, specifications, other
    // adjustments.
    QCheckBox* chkGFAdjustments;
    TRVXDisplayBox* edTotalGFAdj;
    QToolButton* btnAddAdjustment;
    QToolButton* btnRemoveGFAdj;
    QCheckBox* chkAncillary;
    QLabel* lblAreas;
    TRVXDisplayBox* edTotalAncillaryArea;
    TRVXDisplayBox* edTotalAncillaryRent;
    QToolButton* btnAddAncillary;
    QToolButton* btnRemoveAncillary;
    QLabel* lblBasicAreas;
    TRVXDisplayBox* edBasicAccTotalArea;
    TRVXDisplayBox* edBasicAccTotalRent;
    QToolButton* btnBasicAccAdd;
    QToolButton* btnBasicAccRemove;
    QCheckBox* chkOtherIncome;
    TRVXDisplayBox* edOtherIncomeTotal;
    QToolButton* btnAddOtherIncome;
    QToolButton* btnRemoveOtherIncome;
    QCheckBox* chkSpecification;
    QToolButton* btnAddSpec;
    QToolButton* btnRemoveSpec;
    QCheckBox* chkAncAdj;
    TRVXDisplayBox* edTotalAncAdj;
    QToolButton* btnAddAncAdj;
    QToolButton* btnRemoveAncAdj;
    // Additional details.
    TAdditionalDetailsPanel* fAdditionalDetails;
    // Incentives and amortisation.
    TIncentivesPanel* fIncentives;
    // The large-shop notice above the sections.
    TLargeShopNotice* fLargeShopNotice;
    // Totals bar.
    QFrame* pnlTotals;
    TRVXDisplayBox* edTotalCalcRent;
    TRVXCurrencyEdit* edRentSay;
    QLabel* imgRentSayLocked;
    QToolButton* btnCopyTotal;
    QToolButton* btnGetZoneA;
    QLabel* lblZoneAValue;
    QPlainTextEdit* memNotes;
    QToolButton* btnViewNotes;
    QCheckBox* chkSensitivity;
    QCheckBox* chkBothUnits;
    QLabel* lblOtherUnitsTotals;
    // The sensitivity strip under the totals.
    TSensitivityStrip* fSensitivityStrip;

    // Actions and menus.
    QAction* actAddZone;
    QAction* actRemoveZone;
    QAction* actAddAncllaryArea;
    QAction* actRemoveAncillaryArea;
    QAction* actAddAdjustment;
    QAction* actRemoveGFAdj;
    QAction* actAddAncillaryAdj;
    QAction* actRemoveAncillaryAdj;
    QAction* actAddOtherIncome;
    QAction* actRemoveOtherIncome;
    QAction* actAddBasicAcc;
    QAction* actRemoveBasicAcc;
    QAction* actAddSpec;
    QAction* actRemoveSpec;
    QMenu* mnuQuickAdd;
    QAction* actZoneFromDimensions;
    QMenu* mnuCopyOptions;
    QMenu* mnuBehaviour;
    QActionGroup* fBehaviourGroup;
    QMenu* mnuITZA;
    QAction* actRoundITZA;
};
