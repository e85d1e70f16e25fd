/*
 * The calculator's main frame: a stack of section panels (zones, ground-floor adjustments,
 * ancillary areas, basic areas, other income, specifications, other adjustments) whose scroll
 * boxes hold row frames bound to items of a TRVXAccommodationList, plus totals, the Rent Say and
 * rate boxes, the incentives panel, a sensitivity strip and a large-shop notice. SetAccList hooks
 * the analysis's change callbacks and rebuilds every row. The data-changed callback runs
 * AccListDataChanged, which repaints the totals and may run the chosen calculate behaviour. Edits
 * in the frame's own controls go through UpdateAccList, which writes each value while
 * fWritingAccList is set and then replays one refresh. FUpdatingFrame marks times when controls
 * are being filled from the analysis, so their signals are not taken as edits.
 */
#include "calculator/frShopwise.h"
#include "calculator/frShopwiseLayout.h"

#include "analytics/RVXAreaUnits.h"
#include "analytics/RVXNetEffectiveRent.h"
#include "analytics/RVXShopChecks.h"
#include "calculator/RVXAccomScrollBox.h"
#include "calculator/RVXNumberEditors.h"
#include "calculator/RVXOtherUnits.h"
#include "calculator/fmNotesViewer.h"
#include "calculator/fmZoneFromDimensions.h"
#include "calculator/frAdditionalDetails.h"
#include "calculator/frAdjustment.h"
#include "calculator/frAncillary.h"
#include "calculator/frBasicAcc.h"
#include "calculator/frIncentives.h"
#include "calculator/frLargeShopNotice.h"
#include "calculator/frOtherIncome.h"
#include "calculator/frSensitivityStrip.h"
#include "calculator/frSpecifications.h"
#include "calculator/frZone.h"
#include "desktop/RVXDialogs.h"
#include "desktop/RVXMainForm.h"
#include "desktop/RVXProgramSettings.h"
#include "objects/RVXDisplayFormat.h"
#include "objects/RVXError.h"
#include "objects/RVXNumberText.h"
#include "objects/RVXObjectLoader.h"
#include "objects/rvxsaveableobject.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <utility>

namespace {

// Keeps the end of the sections' view where it is while a strip below the sections (the sensitivity
// strip, the both-units line) appears, goes or changes height: the row the user was looking at stays.
class TKeepSectionsEnd
{
public:
    // Records how far the scroll bar sits from its maximum before the change.
    TKeepSectionsEnd(QScrollArea* iArea, QWidget* iClient)
        : fBar(iArea->verticalScrollBar()), fClient(iClient), fFromEnd(fBar->maximum() - fBar->value())
    {
    }
    // Once the layout has taken the change, the same distance from the end is restored. For
    // example, maximum 500 and value 450 give 50; if a strip adds 30, the new maximum is 530 and
    // the value becomes 480. A hidden client or one without a layout is left alone.
    ~TKeepSectionsEnd()
    {
        if (!fClient->isVisible() || !fClient->layout())
            return;
        fClient->layout()->activate();
        fBar->setValue(fBar->maximum() - fFromEnd);
    }
    // Not copyable, so the restore runs exactly once per guard.
    TKeepSectionsEnd(const TKeepSectionsEnd&) = delete;
    TKeepSectionsEnd& operator=(const TKeepSectionsEnd&) = delete;

private:
    QScrollBar* fBar;
    QWidget* fClient;
    int fFromEnd;
};

using namespace RVXCalcLayout;

// Appends the widgets at or below iWidget that Tab stops at, in the order its layouts place them; widgets
// outside any layout come after the laid-out ones of their parent.
void AppendTabStops(QWidget* iWidget, QList<QWidget*>& ioStops, QSet<QWidget*>& ioSeen);

// Visits the items in layout order, descending into nested layouts. Spacers hold neither a widget
// nor a layout and are skipped.
void AppendTabStopsOfLayout(QLayout* iLayout, QList<QWidget*>& ioStops, QSet<QWidget*>& ioSeen)
{
    for (int i = 0; i < iLayout->count(); ++i) {
        QLayoutItem* item = iLayout->itemAt(i);
        if (QWidget* widget = item->widget())
            AppendTabStops(widget, ioStops, ioSeen);
        else if (QLayout* inner = item->layout())
            AppendTabStopsOfLayout(inner, ioStops, ioSeen);
    }
}

// ioSeen lets a widget reached through a layout and again through children() be added only once.
// The children loop then catches widgets outside any layout, and windows such as dialogs are left
// out.
void AppendTabStops(QWidget* iWidget, QList<QWidget*>& ioStops, QSet<QWidget*>& ioSeen)
{
    if (ioSeen.contains(iWidget))
        return;
    ioSeen.insert(iWidget);
    // & binds before &&, so this reads as "takes Tab focus and has no focus proxy"; a proxied
    // widget is skipped.
    if (iWidget->focusPolicy() & Qt::TabFocus && !iWidget->focusProxy())
        ioStops.append(iWidget);
    // A scroll area's content is not in its layout, so it is walked explicitly.
    if (auto* area = qobject_cast<QScrollArea*>(iWidget); area && area->widget())
        AppendTabStops(area->widget(), ioStops, ioSeen);
    if (QLayout* layout = iWidget->layout())
        AppendTabStopsOfLayout(layout, ioStops, ioSeen);
    for (QObject* child : iWidget->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            AppendTabStops(widget, ioStops, ioSeen);
}

const QString kRentSayMessage =
    QStringLiteral("You must enter a Rent Say value in order to recalculate the Zone A Rate");

// The rate without incentives, shown in brackets beside the net effective rate.
QString RateWithoutIncentivesText(double iRate)
{
    return QStringLiteral("(without incentives %1)").arg(FormatCurrencyStyle(iRate, 2));
}

// Returns early when the colour is already set, so repeated refreshes do not replace the palette.
void SetLabelColour(QLabel* ioLabel, const QColor& iColour)
{
    QPalette palette = ioLabel->palette();
    if (palette.color(QPalette::WindowText) == iColour)
        return;
    palette.setColor(QPalette::WindowText, iColour);
    ioLabel->setPalette(palette);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Attaching, building and emptying

void TShopwiseFrame::SetAccList(TRVXAccommodationList* iAccList)
{
    if (fAccList && fAccList != iAccList) {
        fAccList->SetOnDataChanged(nullptr);
        fAccList->SetOnAccommodationTypeChanged(nullptr);
    }
    fAccList = iAccList;
    // Any attach, even of the same analysis, lets a closed large-shop notice show again.
    fLargeShopNotice->Reopen();
    if (fAccList) {
        fAccList->SetOnDataChanged([this](TRVXObject* Sender) { AccListDataChanged(Sender); });
        fAccList->SetOnAccommodationTypeChanged([this](TRVXObject* Sender) { AccommodationTypeChanged(Sender); });
    }
    BuildDisplayAfterLoading();
}

// Rebuilds every row and control from the attached analysis while pnlClient is hidden. Without an
// analysis it only clears the screen.
void TShopwiseFrame::BuildDisplayAfterLoading()
{
    pnlClient->hide();
    // Clears the rows without deleting their items and keeps fAccList attached.
    ResetCalculator(false, false);
    if (!fAccList) {
        pnlClient->show();
        return;
    }
    TRVXAccommodationList& list = *fAccList;
    {
        // The controls take the analysis's values: what they signal is not the user's editing.
        const QScopedValueRollback updating(FUpdatingFrame, true);
        // Building the rows of a large analysis takes a while: a screen that loads a file shows its progress.
        TRVXLoadProgress* progress = LoadProgress();
        // The total number of rows, so the progress bar steps once per row built.
        const int rows = list.NumberOfGFAccommodations() + list.NumberOfAncillaryAccommodations() +
                         list.NumberOfOtherIncomes() + list.NumberOfBasicAccommodations() +
                         list.NumberOfSpecifications() + list.NumberOfGFAdjustments() +
                         list.NumberOfAncillaryAdjustments();
        if (progress)
            progress->Begin(QStringLiteral("Loading Data..."), rows);
        {
            const QScopedValueRollback buildingRows(fBuildingRows, true); // the order of Tab waits for the last row
            const auto built = [progress] {
                if (progress)
                    progress->Step();
            };
            // Rows for every item, list by list; adjustments last, so that what they apply to is listed.
            for (int i = 0; i < list.NumberOfGFAccommodations(); ++i, built())
                AddZoneFrame(list.GFAccommodation(i));
            for (int i = 0; i < list.NumberOfAncillaryAccommodations(); ++i, built())
                AddAncillaryFrame(list.AncillaryAccommodation(i));
            chkAncillary->setChecked(list.NumberOfAncillaryAccommodations() > 0);
            for (int i = 0; i < list.NumberOfOtherIncomes(); ++i, built())
                AddOtherIncomeFrame(list.OtherIncome(i));
            chkOtherIncome->setChecked(list.NumberOfOtherIncomes() > 0);
            for (int i = 0; i < list.NumberOfBasicAccommodations(); ++i, built())
                AddBasicAccFrame(list.BasicAcommodation(i));
            for (int i = 0; i < list.NumberOfSpecifications(); ++i, built())
                AddSpecificationFrame(list.Specification(i));
            chkSpecification->setChecked(list.NumberOfSpecifications() > 0);
            for (int i = 0; i < list.NumberOfGFAdjustments(); ++i, built())
                AddGFAdjustmentFrame(list.GFAdjustment(i));
            chkGFAdjustments->setChecked(list.NumberOfGFAdjustments() > 0);
            for (int i = 0; i < list.NumberOfAncillaryAdjustments(); ++i, built())
                AddOtherAdjustmentFrame(list.AncillaryAdjustment(i));
            chkAncAdj->setChecked(list.NumberOfAncillaryAdjustments() > 0);
            if (progress)
                progress->End();
        }
        fTabOrderTimer->start(); // held back while the rows were built

        fIncentives->ShowIncentives(list);
        edRentSay->SetValue(list.ERVSay());
        chkManualITZA->setChecked(list.ManualITZA());
        // The ITZA box is editable only in manual mode, and only then shows the stored figure.
        edITZA->setReadOnly(!list.ManualITZA());
        if (list.ManualITZA())
            edITZA->ShowText(FormatNumberStyle(list.ManualITZAFigure(), 1));
        memNotes->setPlainText(list.Notes());
        edZoneARate->SetValue(list.ZoneARate());
        fAdditionalDetails->ShowDetails(list);
        RefreshCopyTotalVisibility();
    }

    // Runs after the updating scope has closed, so AccListDataChanged does not return early.
    AccListDataChanged(&list);
    SetDisplayType(list.AccommodationType());

    // The bracketed rate shows only when there are incentives and a positive no-incentive rate
    // that differs from the rate shown. For example, 40 against 45 shows 45 in brackets.
    const bool noDeductShown = list.AreThereIncentives() && list.ZoneARateNoIncentives() > 0 &&
                               list.ZoneARateNoIncentives() != list.ZoneARate();
    if (noDeductShown)
        lblZoneANoDeduct->setText(RateWithoutIncentivesText(list.ZoneARateNoIncentives()));
    lblZoneANoDeduct->setVisible(noDeductShown);
    UpdateZoneAValueLabel();
    pnlClient->show();
    RefreshPanelHeights();
}

// iDeleteAccomObjects deletes the rows' items as well. iSetAccListToNil also detaches the
// callbacks and forgets the analysis.
void TShopwiseFrame::ResetCalculator(bool iDeleteAccomObjects, bool iSetAccListToNil)
{
    const QScopedValueRollback updating(FUpdatingFrame, true);
    // isHidden reflects an explicit hide, so the scroll area's earlier state is restored even
    // while the frame is off screen.
    const bool scrollShown = !scrMain->isHidden();
    scrMain->hide();
    ResetAllAccomFrames(iDeleteAccomObjects);
    edZoneARate->SetValue(0);
    lblZoneANoDeduct->hide();
    UpdateZoneAValueLabel();
    fIncentives->Clear();
    edRentSay->SetValue(0);
    RVXCalcColours::SetTextColour(btnGetZoneA, RVXCalcColours::WindowTextColour());
    RVXCalcColours::SetTextColour(edRentSay, RVXCalcColours::WindowTextColour());
    const QString noMoney = Money(0);
    // The calculated total shows as money and the other totals show as a plain 0.
    for (TRVXDisplayBox* box : {edTotalCalcRent})
        box->ShowText(noMoney);
    chkManualITZA->setChecked(false);
    memNotes->clear();
    for (TRVXDisplayBox* box : {edGIA, edTotalGFRent, edITZA, edTotalGFAdj, edTotalAncillaryArea, edTotalAncillaryRent,
                                edBasicAccTotalArea, edBasicAccTotalRent, edOtherIncomeTotal, edTotalAncAdj})
        box->ShowText(QStringLiteral("0"));
    scrMain->setVisible(scrollShown);
    btnCopyTotal->show();
    if (iSetAccListToNil) {
        if (fAccList) {
            fAccList->SetOnDataChanged(nullptr);
            fAccList->SetOnAccommodationTypeChanged(nullptr);
        }
        fAccList = nullptr;
    }
}

// Unticking the optional sections here goes through setChecked, so no blank rows are added or
// removed.
void TShopwiseFrame::ResetAllAccomFrames(bool iDeleteAccomObjects)
{
    for (TCalcSection& section : fSections)
        section.Box->DeleteAllFrames(iDeleteAccomObjects);
    chkAncillary->setChecked(false);
    chkGFAdjustments->setChecked(false);
    chkAncAdj->setChecked(false);
    chkOtherIncome->setChecked(false);
    chkSpecification->setChecked(false);
    RefreshPanelHeights();
}

// Hides the holder while panels are reordered and sized. The analysis is then marked unmodified,
// since rebuilding the display is not the user's work.
void TShopwiseFrame::DoOnShow()
{
    pnlSectionHolder->hide();
    SetPanelTops();
    RefreshPanelHeights();
    if (fAccList) {
        SetDisplayType(fAccList->AccommodationType());
        fAccList->SetModified(false);
    }
    pnlSectionHolder->show();
}

// ---------------------------------------------------------------------------------------------
// Layout of the sections

void TShopwiseFrame::SetDisplayType(TRVXAccommodationType iType)
{
    // Each type switches sections on or off and moves the rate box, all while the scroll area is
    // hidden.
    const bool scrollShown = !scrMain->isHidden();
    scrMain->hide();
    fDisplayType = iType;
    // A new type unfolds any sections folded by a double-click on a header.
    fOthersFolded = false;
    fAdditionalDetails->hide();
    // Basic areas and specifications start off; only the offices and industrial case turns them
    // on.
    SetSectionShown(secBasicAcc, false);
    SetSectionShown(secSpecifications, false);
    TCalcSection& ancillary = fSections[secAncillary];
    switch (iType) {
    case accZoned:
        // Zoned: the rate box sits in the zones section and the ancillary section can be ticked
        // open.
        for (TSectionIndex shown : {secZones, secGFAdjustments, secOtherIncome, secAncillary, secOtherAdjustments})
            SetSectionShown(shown, true);
        lblZoneARate->setText(QStringLiteral("Zone A Ra&te"));
        MoveRateBox(fSections[secZones]);
        chkAncillary->show();
        ancillary.TopLine->show();
        lblAreas->hide();
        btnGetZoneA->setText(QStringLiteral("Re&calc. Zone A Rate"));
        btnGetZoneA->show();
        lblZoneAValue->show();
        break;
    // Overall models: the ancillary section becomes "Areas", always open, and holds the rate box.
    case accGeneric:
    case accA3:
        for (TSectionIndex shown : {secAncillary, secOtherAdjustments, secOtherIncome})
            SetSectionShown(shown, true);
        SetSectionShown(secZones, false);
        SetSectionShown(secGFAdjustments, false);
        fAdditionalDetails->ShowForOverallModel(iType);
        lblZoneARate->setText(QStringLiteral("Overall Ra&te"));
        MoveRateBox(ancillary);
        chkAncillary->hide();
        ancillary.TopLine->hide();
        lblAreas->show();
        btnGetZoneA->setText(QStringLiteral("Re&calc. Rate"));
        btnGetZoneA->show();
        lblZoneAValue->show();
        break;
    // Offices and industrial: basic areas instead of zones and ancillary, with specifications only
    // for offices. The rate box is not moved.
    case accOffices:
    case accIndustrial:
        SetSectionShown(secZones, false);
        SetSectionShown(secGFAdjustments, false);
        SetSectionShown(secAncillary, false);
        SetSectionShown(secBasicAcc, true);
        SetSectionShown(secOtherIncome, true);
        SetSectionShown(secOtherAdjustments, true);
        SetSectionShown(secSpecifications, iType == accOffices);
        btnGetZoneA->hide();
        lblZoneAValue->hide(); // no rate to repeat: every area carries its own
        break;
    }
    // Overall models drop "Other" from the adjustments' name, since they show no ground-floor
    // adjustments.
    fSections[secOtherAdjustments].Name =
        iType == accGeneric || iType == accA3 ? QStringLiteral("Ad&justments") : QStringLiteral("Other Ad&justments");
    ApplySectionVisibility();
    RefreshPanelHeights();
    SetPanelTops();
    scrMain->setVisible(scrollShown);
    fTabOrderTimer->start(); // the rate box and the rows' weighting boxes may have moved
    // Returns at once when no analysis is attached.
    AccListDataChanged(fAccList);
}

// Records the choice only; ApplySectionVisibility applies it.
void TShopwiseFrame::SetSectionShown(TSectionIndex iIndex, bool iShown)
{
    fSections[iIndex].ShownByType = iShown;
}

void TShopwiseFrame::ApplySectionVisibility()
{
    for (int i = 0; i < secCount; ++i) {
        // Folding hides the zones, ground-floor adjustments, other income and other adjustments,
        // leaving the ancillary, basic and specification sections in view.
        const bool foldable = i == secZones || i == secGFAdjustments || i == secOtherIncome || i == secOtherAdjustments;
        fSections[i].Panel->setVisible(fSections[i].ShownByType && !(fOthersFolded && foldable));
    }
}

// Nothing happens if the rate box is already in this section. Otherwise it is reparented and put
// at the top of the section's left strip.
void TShopwiseFrame::MoveRateBox(TCalcSection& ioSection)
{
    if (pnlRateBox->parentWidget() == ioSection.LeftStrip)
        return;
    pnlRateBox->setParent(ioSection.LeftStrip);
    ioSection.LeftLayout->insertWidget(0, pnlRateBox);
    pnlRateBox->show();
}

// Reinserts the panels in a fixed order (sections, additional details, incentives) at the top of
// the holder, then gives each shown section but the first a line above it.
void TShopwiseFrame::SetPanelTops()
{
    const bool scrollShown = !scrMain->isHidden();
    scrMain->hide();
    QList<QWidget*> order;
    for (const TCalcSection& section : fSections)
        order.append(section.Panel);
    order.append(fAdditionalDetails);
    order.append(fIncentives);
    for (QWidget* panel : std::as_const(order))
        fHolderLayout->removeWidget(panel);
    for (int i = 0; i < order.size(); ++i)
        fHolderLayout->insertWidget(i, order.at(i));
    // The first section shown needs no line above it.
    bool first = true;
    for (TCalcSection& section : fSections) {
        if (section.Panel->isHidden())
            continue;
        // In overall models the ancillary line stays as SetDisplayType left it, which is hidden.
        if (&section != &fSections[secAncillary] || fDisplayType == accZoned)
            section.TopLine->setVisible(!first);
        first = false;
    }
    scrMain->setVisible(scrollShown);
}

// Passes false everywhere, so no blank row is added or removed.
void TShopwiseFrame::RefreshPanelHeights()
{
    RefreshZonesSection();
    RefreshGFAdjustmentsSection(false);
    RefreshAncillarySection(false);
    RefreshOtherAdjustmentsSection(false);
    RefreshOtherIncomeSection(false);
    RefreshSpecificationsSection(false);
    RefreshBasicAccSection();
}

// Adds the row count, so three rows read as "Zones x 3" and an empty section shows the bare name.
void TShopwiseFrame::SetSectionCaption(TCalcSection& ioSection, QWidget* iCaptionWidget, const QString& iName)
{
    const int rows = ioSection.Box->FrameCount();
    const QString text = rows > 0 ? QStringLiteral("%1 x %2").arg(iName).arg(rows) : iName;
    if (auto* tick = qobject_cast<QCheckBox*>(iCaptionWidget))
        tick->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(iCaptionWidget))
        label->setText(text);
}

// When open, the section gains a first row if its tick has just been turned on and it is empty.
// When closed, a lone blank row is dropped if the tick has just been turned off. The total box
// moves between the footer and the header, so it shows either way.
void TShopwiseFrame::RefreshListSection(TCalcSection& ioSection, bool iExpanded, bool iTickChanged, bool iAddWhenTicked,
                                        void (TShopwiseFrame::*iAddRow)())
{
    bool removedBlank = false;
    if (iExpanded) {
        // A first row is added only with an analysis attached, since AddRow needs one.
        if (iTickChanged && iAddWhenTicked && iAddRow && ioSection.Box->FrameCount() == 0 && fAccList)
            (this->*iAddRow)();
        ioSection.LeftStrip->show();
        ioSection.Box->show();
        ioSection.Footer->show();
        for (QWidget* head : std::as_const(ioSection.Heads))
            head->show();
        if (ioSection.TotalBox && ioSection.TotalBox->parentWidget() != ioSection.Footer)
            ioSection.FooterCells->addWidget(ioSection.TotalBox);
        ioSection.Box->SetDisplayHeight(ioSection.Panel, ioSection.MinHeight);
    } else {
        if (iTickChanged)
            removedBlank = ioSection.Box->DeleteFrameIfOnlyOneAndBlank();
        ioSection.LeftStrip->hide();
        ioSection.Box->hide();
        ioSection.Footer->hide();
        for (QWidget* head : std::as_const(ioSection.Heads))
            head->hide();
        if (ioSection.TotalBox && ioSection.TotalBox->parentWidget() != ioSection.Header)
            ioSection.HeaderCells->addWidget(ioSection.TotalBox);
        // Collapsed, the panel keeps only the header and its bottom margin.
        ioSection.Panel->setFixedHeight(kHeaderHeight + kSectionBottom);
    }
    if (ioSection.TotalBox)
        ioSection.TotalBox->show();
    // A blank row holds nothing, but an adjustment of +5 % and -5 % is blank and still counts.
    if (removedBlank)
        AccListDataChanged(fAccList);
}

void TShopwiseFrame::RefreshZonesSection()
{
    TCalcSection& s = fSections[secZones];
    // Zones have no tick and are always shown open.
    s.Box->SetDisplayHeight(s.Panel, s.MinHeight);
    SetSectionCaption(s, s.Caption, s.Name);
}

void TShopwiseFrame::RefreshGFAdjustmentsSection(bool iTickChanged)
{
    TCalcSection& s = fSections[secGFAdjustments];
    RefreshListSection(s, chkGFAdjustments->isChecked(), iTickChanged, true, &TShopwiseFrame::AddNewGFAdjustmentRow);
    SetSectionCaption(s, chkGFAdjustments, s.Name);
}

void TShopwiseFrame::RefreshAncillarySection(bool iTickChanged)
{
    TCalcSection& s = fSections[secAncillary];
    // Overall models keep the ancillary section open regardless of the tick, and only zoned
    // analyses add a row when it is ticked.
    const bool overall = fDisplayType == accGeneric || fDisplayType == accA3;
    RefreshListSection(s, chkAncillary->isChecked() || overall, iTickChanged, fDisplayType == accZoned,
                       &TShopwiseFrame::AddNewAncillaryRow);
    if (overall) {
        SetSectionCaption(s, lblAreas, QStringLiteral("Areas"));
        chkAncillary->setText(s.Name);
    } else {
        SetSectionCaption(s, chkAncillary, s.Name);
    }
}

void TShopwiseFrame::RefreshBasicAccSection()
{
    TCalcSection& s = fSections[secBasicAcc];
    s.Box->SetDisplayHeight(s.Panel, s.MinHeight);
    SetSectionCaption(s, lblBasicAreas, s.Name);
}

void TShopwiseFrame::RefreshOtherIncomeSection(bool iTickChanged)
{
    TCalcSection& s = fSections[secOtherIncome];
    RefreshListSection(s, chkOtherIncome->isChecked(), iTickChanged, true, &TShopwiseFrame::AddNewOtherIncomeRow);
    SetSectionCaption(s, chkOtherIncome, s.Name);
}

void TShopwiseFrame::RefreshSpecificationsSection(bool iTickChanged)
{
    TCalcSection& s = fSections[secSpecifications];
    RefreshListSection(s, chkSpecification->isChecked(), iTickChanged, true, &TShopwiseFrame::AddNewSpecificationRow);
    SetSectionCaption(s, chkSpecification, s.Name);
}

void TShopwiseFrame::RefreshOtherAdjustmentsSection(bool iTickChanged)
{
    TCalcSection& s = fSections[secOtherAdjustments];
    RefreshListSection(s, chkAncAdj->isChecked(), iTickChanged, true, &TShopwiseFrame::AddNewOtherAdjustmentRow);
    SetSectionCaption(s, chkAncAdj, s.Name);
}

// ---------------------------------------------------------------------------------------------
// Adding and removing rows

void TShopwiseFrame::SetupNewRow(TAccomDataFrame* ioFrame, const char* iKind)
{
    // The object name is the row's kind followed by MakeTimeStampedID(4).
    ioFrame->setObjectName(QLatin1String(iKind) + MakeTimeStampedID(4));
    // The both-units view applies only to zone and ancillary rows.
    if (chkBothUnits->isChecked()) {
        if (auto* zone = qobject_cast<TZoneFrame*>(ioFrame))
            zone->SetBothUnits(true);
        else if (auto* area = qobject_cast<TAncillaryFrame*>(ioFrame))
            area->SetBothUnits(true);
    }
}

// With iItem null, a new item is created through iAddNew and the new row gets the focus. With an
// existing item, the row is only bound to it.
template <class TFrame, class TItem, class TAddNew, class TBind>
TFrame* TShopwiseFrame::AddRow(TSectionIndex iSection, const char* iKind, TItem* iItem, TAddNew iAddNew, TBind iBind,
                               void (TFrame::*iFocus)())
{
    // Without an analysis no row is made, and callers get nullptr.
    if (!fAccList)
        return nullptr;
    TRVXAccomScrollBox* box = fSections[iSection].Box;
    TItem* item = iItem ? iItem : iAddNew(*fAccList);
    // Rows are parented to the scroll box's content widget.
    auto* row = new TFrame(box->widget());
    SetupNewRow(row, iKind);
    iBind(*row, item);
    box->AddFrame(row);
    // While the screen is being built, the sections and the adjustments are refreshed once at the end.
    if (FUpdatingFrame)
        return row;
    // Refreshes the section, then the adjustments that list what was added.
    RefreshSectionAndDependants(iSection);
    // A new ancillary row takes the focus whenever the sections show; the others while their own does.
    const bool focusable = iSection == secAncillary ? scrMain->isVisible() : box->isVisible();
    if (!iItem && focusable) {
        (row->*iFocus)();
        // The margin of one row height keeps the new row clear of the edge.
        scrMain->ensureWidgetVisible(row, 0, kRowHeight);
    }
    return row;
}

TZoneFrame* TShopwiseFrame::AddZoneFrame(TRVXZonedAccommodation* iZone)
{
    return AddRow(
        secZones, "ZoneFrame", iZone, [](TRVXAccommodationList& ioList) { return ioList.AddGFAccommodation(); },
        [this](TZoneFrame& ioRow, TRVXZonedAccommodation* iItem) {
            ioRow.SetZone(iItem, fAccList);
            // The row is captured by pointer, so the split works on the row that asked.
            connect(&ioRow, &TZoneFrame::MaskedAreaRequested, this, [this, row = &ioRow] { SplitMaskedArea(row); });
        },
        &TZoneFrame::FocusAreaEdit);
}

TAdjustmentFrame* TShopwiseFrame::AddGFAdjustmentFrame(TRVXAccAdjustment* iAdjustment)
{
    return AddRow(
        secGFAdjustments, "AdjustmentFrame", iAdjustment,
        [](TRVXAccommodationList& ioList) { return ioList.AddGFAdjustment(); },
        [this](TAdjustmentFrame& ioRow, TRVXAccAdjustment* iItem) { ioRow.SetAdjustment(iItem, fAccList, aftGF); },
        &TAdjustmentFrame::FocusDescriptionEdit);
}

TAncillaryFrame* TShopwiseFrame::AddAncillaryFrame(TRVXAncillaryAccommodation* iArea)
{
    return AddRow(
        secAncillary, "AncillaryFrame", iArea,
        [](TRVXAccommodationList& ioList) { return ioList.AddAncillaryAccommodation(); },
        [this](TAncillaryFrame& ioRow, TRVXAncillaryAccommodation* iItem) { ioRow.SetArea(iItem, fAccList); },
        &TAncillaryFrame::FocusDefault);
}

TAdjustmentFrame* TShopwiseFrame::AddOtherAdjustmentFrame(TRVXAccAdjustment* iAdjustment)
{
    return AddRow(
        secOtherAdjustments, "AdjustmentFrame", iAdjustment,
        [](TRVXAccommodationList& ioList) { return ioList.AddAncillaryAdjustment(); },
        [this](TAdjustmentFrame& ioRow, TRVXAccAdjustment* iItem) { ioRow.SetAdjustment(iItem, fAccList, aftOther); },
        &TAdjustmentFrame::FocusDescriptionEdit);
}

TOtherIncomeFrame* TShopwiseFrame::AddOtherIncomeFrame(TRVXOtherAccommodation* iIncome)
{
    return AddRow(
        secOtherIncome, "OtherIncomeFrame", iIncome,
        [](TRVXAccommodationList& ioList) { return ioList.AddOtherIncome(); },
        [this](TOtherIncomeFrame& ioRow, TRVXOtherAccommodation* iItem) { ioRow.SetIncome(iItem, fAccList); },
        &TOtherIncomeFrame::FocusDescriptionEdit);
}

TBasicAccFrame* TShopwiseFrame::AddBasicAccFrame(TRVXBasicAccommodation* iArea)
{
    return AddRow(
        secBasicAcc, "BasicAccFrame", iArea,
        [](TRVXAccommodationList& ioList) { return ioList.AddBasicAccommodation(); },
        [this](TBasicAccFrame& ioRow, TRVXBasicAccommodation* iItem) { ioRow.SetArea(iItem, fAccList); },
        &TBasicAccFrame::FocusDefault);
}

TSpecificationsFrame* TShopwiseFrame::AddSpecificationFrame(TRVXAccSpecification* iSpec)
{
    return AddRow(
        secSpecifications, "SpecFrame", iSpec, [](TRVXAccommodationList& ioList) { return ioList.AddSpecification(); },
        [this](TSpecificationsFrame& ioRow, TRVXAccSpecification* iItem) { ioRow.SetSpecification(iItem, fAccList); },
        &TSpecificationsFrame::FocusDescriptionEdit);
}

// secCount is not a section and does nothing.
void TShopwiseFrame::RefreshSection(TSectionIndex iSection)
{
    switch (iSection) {
    case secZones:
        RefreshZonesSection();
        break;
    case secGFAdjustments:
        RefreshGFAdjustmentsSection(false);
        break;
    case secAncillary:
        RefreshAncillarySection(false);
        break;
    case secBasicAcc:
        RefreshBasicAccSection();
        break;
    case secOtherIncome:
        RefreshOtherIncomeSection(false);
        break;
    case secSpecifications:
        RefreshSpecificationsSection(false);
        break;
    case secOtherAdjustments:
        RefreshOtherAdjustmentsSection(false);
        break;
    case secCount:
        break;
    }
}

// Zones feed the ground-floor adjustments' lists; the ancillary, basic and income sections feed
// the other adjustments.
void TShopwiseFrame::RefreshSectionAndDependants(TSectionIndex iSection)
{
    RefreshSection(iSection);
    // The "Applies to" lists of the adjustments name the zones, the areas and the items of income.
    if (iSection == secZones)
        fSections[secGFAdjustments].Box->Refresh();
    else if (iSection == secAncillary || iSection == secBasicAcc || iSection == secOtherIncome)
        fSections[secOtherAdjustments].Box->Refresh();
}

// The analysis is marked modified only when a row was actually deleted. Specifications skip the
// data-changed refresh, while every other section is re-totalled.
void TShopwiseFrame::RemoveFocusedRow(TSectionIndex iSection)
{
    if (fSections[iSection].Box->DeleteFocusedFrame())
        MarkModified();
    if (iSection != secSpecifications)
        AccListDataChanged(fAccList);
    RefreshSectionAndDependants(iSection);
}

// Argument-free adapters, so RefreshListSection can call them through a member-function pointer.
void TShopwiseFrame::AddNewGFAdjustmentRow()
{
    AddGFAdjustmentFrame();
}

void TShopwiseFrame::AddNewAncillaryRow()
{
    AddAncillaryFrame();
}

void TShopwiseFrame::AddNewOtherAdjustmentRow()
{
    AddOtherAdjustmentFrame();
}

void TShopwiseFrame::AddNewOtherIncomeRow()
{
    AddOtherIncomeFrame();
}

void TShopwiseFrame::AddNewSpecificationRow()
{
    AddSpecificationFrame();
}

// Replaces every zone with ZoneCount new blank ones.
void TShopwiseFrame::AddSetNumberOfZones(int ZoneCount)
{
    if (!fAccList)
        return;
    RebuildZoneRows([this, ZoneCount] {
        for (int i = 0; i < ZoneCount; ++i)
            AddZoneFrame();
    });
}

// Deletes every zone row together with its item, then adds rows through iAddRows. The ground-floor
// adjustments are refreshed because their lists name zones.
void TShopwiseFrame::RebuildZoneRows(const std::function<void()>& iAddRows)
{
    TRVXAccomScrollBox* box = fSections[secZones].Box;
    box->hide();
    box->DeleteAllFrames(true);
    iAddRows();
    fSections[secGFAdjustments].Box->Refresh();
    box->show();
    MarkModified();
    // The zones that went may have carried area: the totals must not show them any longer.
    AccListDataChanged(fAccList);
    RefreshZonesSection();
    // The first zone gets the focus after a rebuild.
    box->SetFocusToFirstFrame();
}

void TShopwiseFrame::ZoneFromDimensions()
{
    if (!fAccList)
        return;
    TZoneFromDimensionsForm form(*fAccList, this);
    TakeMainFormLook(&form, false);
    if (form.exec() == QDialog::Accepted)
        ReplaceZoneRows(form.Rows());
}

// Returns false for no rows, no analysis, or a refused confirmation. An analysis with no zones is
// replaced without asking.
bool TShopwiseFrame::ReplaceZoneRows(const QList<TRVXAutoZoneRow>& iRows)
{
    if (!fAccList || iRows.isEmpty())
        return false;
    const int existing = fAccList->NumberOfGFAccommodations();
    if (existing > 0 &&
        !Dialogs().ConfirmYesNo(
            QStringLiteral("Replace the %1 zone row(s) of this analysis by the %2 worked out from the dimensions?")
                .arg(existing)
                .arg(iRows.size())))
        return false;
    RebuildZoneRows([this, &iRows] {
        for (const TRVXAutoZoneRow& row : iRows) {
            auto* zone = new TRVXZonedAccommodation(fAccList);
            zone->SetAccUnitName(row.Name);
            zone->SetArea(row.Area);
            zone->SetDenominator(row.Denominator);
            // The sort index is one past the current count, so zones sort in the order they are
            // added.
            zone->SetSortIndex(fAccList->NumberOfGFAccommodations() + 1);
            fAccList->AddGFAccommodation(zone);
            // The item is already in the list, so AddZoneFrame binds it rather than creating
            // another.
            AddZoneFrame(zone);
        }
    });
    return true;
}

// Splits the masked part of a zone into a new zone named "<name> masked" and lists it near the
// original.
void TShopwiseFrame::SplitMaskedArea(TZoneFrame* iRow)
{
    TRVXZonedAccommodation* zone = iRow ? iRow->Zone() : nullptr;
    if (!fAccList || !zone)
        return;
    const QString name = zone->AccUnitName();
    const QString answer = Dialogs().AskForText(
        QString(),
        QStringLiteral("The area of %1 that is masked (at most %2):").arg(name, FormatNumberStyle(zone->Area(), 1)),
        false);
    // An empty answer is taken as cancel.
    if (answer.isEmpty())
        return; // cancelled
    bool ok = false;
    // Tries the user's locale first, then the plain form, so both "12,5" (in a comma locale) and
    // "12.5" are read.
    double masked = QLocale().toDouble(answer, &ok);
    if (!ok)
        masked = answer.toDouble(&ok);
    // The range is (0, area]; !(masked > 0) also rejects NaN. For example, area 100 and masked 30
    // leave 70 in the zone and put 30 in the split.
    if (!ok || !(masked > 0) || masked > zone->Area()) {
        Dialogs().ShowError(QStringLiteral("The masked area must be a number above 0 and no more than the %1 of %2.")
                                .arg(FormatNumberStyle(zone->Area(), 1), name));
        return;
    }
    zone->SetArea(zone->Area() - masked);
    auto* split = new TRVXZonedAccommodation(fAccList);
    split->SetAccUnitName(name + QStringLiteral(" masked"));
    split->SetArea(masked);
    split->SetDenominator(MaskedAreaDenominator(zone->Denominator()));
    split->SetSortIndex(fAccList->NumberOfGFAccommodations() + 1);
    fAccList->AddGFAccommodation(split);
    TZoneFrame* added = AddZoneFrame(split);
    TRVXAccomScrollBox* box = fSections[secZones].Box;
    // The new row is added last. Unless the split row already sits directly above it, it is moved
    // relative to the frame that follows the split row.
    const int below = box->IndexOfFrame(iRow) + 1;
    if (added && below < box->FrameCount() - 1)
        box->MoveFrame(added, box->GetFrame(below));
    iRow->SetZone(zone, fAccList); // shows the area left
    MarkModified();
    AccListDataChanged(fAccList);
}

// Adds a zone named "Ground Floor"; the row is new-bound, so it is not focused.
void TShopwiseFrame::AddGroundFloorZoneFrame()
{
    if (!fAccList)
        return;
    TRVXZonedAccommodation* zone = fAccList->AddGFAccommodation();
    zone->SetAccUnitName(QStringLiteral("Ground Floor"));
    AddZoneFrame(zone);
}

void TShopwiseFrame::actAddZoneExecute()
{
    AddZoneFrame();
}

void TShopwiseFrame::actRemoveZoneExecute()
{
    RemoveFocusedRow(secZones);
}

void TShopwiseFrame::actAddAncllaryAreaExecute()
{
    AddAncillaryFrame();
}

void TShopwiseFrame::actRemoveAncillaryAreaExecute()
{
    RemoveFocusedRow(secAncillary);
}

void TShopwiseFrame::actAddAdjustmentExecute()
{
    AddGFAdjustmentFrame();
}

void TShopwiseFrame::actRemoveGFAdjExecute()
{
    RemoveFocusedRow(secGFAdjustments);
}

void TShopwiseFrame::actAddAncillaryAdjExecute()
{
    AddOtherAdjustmentFrame();
}

void TShopwiseFrame::actRemoveAncillaryAdjExecute()
{
    RemoveFocusedRow(secOtherAdjustments);
}

void TShopwiseFrame::actAddOtherIncomeExecute()
{
    AddOtherIncomeFrame();
}

void TShopwiseFrame::actRemoveOtherIncomeExecute()
{
    RemoveFocusedRow(secOtherIncome);
}

void TShopwiseFrame::actAddBasicAccExecute()
{
    AddBasicAccFrame();
}

void TShopwiseFrame::actRemoveBasicAccExecute()
{
    RemoveFocusedRow(secBasicAcc);
}

void TShopwiseFrame::actAddSpecExecute()
{
    AddSpecificationFrame();
}

void TShopwiseFrame::actRemoveSpecExecute()
{
    RemoveFocusedRow(secSpecifications);
}

// The tick handlers pass true, so a newly opened section gains a first row and a closed one loses
// a lone blank row.
void TShopwiseFrame::chkGFAdjustmentsClick()
{
    RefreshGFAdjustmentsSection(true);
}

void TShopwiseFrame::chkAncillaryClick()
{
    RefreshAncillarySection(true);
}

void TShopwiseFrame::chkAncAdjClick()
{
    RefreshOtherAdjustmentsSection(true);
}

void TShopwiseFrame::chkOtherIncomeClick()
{
    RefreshOtherIncomeSection(true);
}

void TShopwiseFrame::chkSpecificationClick()
{
    RefreshSpecificationsSection(true);
}

void TShopwiseFrame::MarkModified()
{
    // Adding, deleting and moving rows raise no change in the analysis; the user's work must still
    // count as unsaved.
    if (fAccList)
        fAccList->SetModified(true);
    // Signals even when no analysis is attached.
    Q_EMIT AnalysisEdited();
}

// ---------------------------------------------------------------------------------------------
// Refreshing from the analysis

void TShopwiseFrame::AccListDataChanged(TRVXObject* /*Sender*/)
{
    // Filling controls from the analysis, or having no analysis, needs no refresh.
    if (FUpdatingFrame || !fAccList)
        return;
    // While the frame writes its values into the analysis one by one, the screen waits for the last:
    // figures worked out in between would mix the values just typed with those of a keystroke before.
    if (fWritingAccList) {
        fChangedWhileWriting = true;
        return;
    }
    RunShowingError([&] {
        ShowManualITZAState();
        ShowTotals();
    });
    // Runs outside the error wrapper, since RunCalculateBehaviour wraps its own work.
    RunCalculateBehaviour();
    // The whole frame is disabled while the analysis's areas are locked.
    if (fAccList)
        setEnabled(!fAccList->AreasLocked());
    Q_EMIT AnalysisEdited();
}

void TShopwiseFrame::ShowManualITZAState()
{
    const TRVXAccommodationList& list = *fAccList;
    const bool manual = list.ManualITZA();
    {
        // Blocked so that syncing the action does not fire its own handler.
        const QSignalBlocker blocker(actRoundITZA);
        actRoundITZA->setChecked(list.RoundITZAValue());
    }
    edITZA->setReadOnly(!manual);
    if (manual) {
        edITZA->setFocusPolicy(Qt::StrongFocus);
        RVXCalcColours::SetBoxColour(edITZA, RVXCalcColours::WindowColour());
        edITZA->SetOutline(QColor());
        edITZA->setToolTip(QString());
    } else {
        edITZA->setFocusPolicy(Qt::ClickFocus);
        RVXCalcColours::SetBoxColour(edITZA, RVXCalcColours::ButtonFaceColour());
        // When not manual, a warning outline and tooltip mark an ITZA that has been rounded.
        edITZA->SetOutline(list.RoundITZAValue() ? RVXCalcColours::Warning() : QColor());
        edITZA->setToolTip(list.RoundITZAValue() ? QStringLiteral("Value rounded") : QString());
    }
}

void TShopwiseFrame::ShowTotals()
{
    const TRVXAccommodationList& list = *fAccList;
    const bool manual = list.ManualITZA();
    edGIA->ShowText(FormatNumberStyle(list.GetTotalWeightedGroundFloorArea(true), 0));
    const double itza = manual ? list.ManualITZAFigure() : list.GetTotalWeightedGroundFloorArea(false);
    // What the user is typing into the manual ITZA box stays as typed while it reads as the figure.
    const bool typing = manual && edITZA->hasFocus() && StrToFloatLenient(edITZA->text()) == itza;
    // For example, a typed "12.50" that reads as 12.5 is left as typed rather than reformatted to
    // "12.5".
    if (!typing)
        edITZA->ShowText(FormatNumberStyle(itza, 1));
    edTotalAncillaryArea->ShowText(FormatNumberStyle(list.GetTotalUnweightedAncillaryArea(), 0));

    const double total = list.GetTotalERVDeductionsAndAdjustments();
    edTotalGFRent->ShowText(Money(list.GetGFERV()));
    edTotalCalcRent->ShowText(Money(total));
    fIncentives->ShowFigures(list);
    edTotalGFAdj->ShowText(Money(list.GetGFAdjustmentsTotal()));
    edTotalAncillaryRent->ShowText(Money(list.GetAncillaryERV()));
    edTotalAncAdj->ShowText(Money(list.GetAncillaryAdjustmentsTotal()));
    edOtherIncomeTotal->ShowText(Money(list.GetOtherIncomeTotal()));
    edBasicAccTotalRent->ShowText(Money(list.GetBasicAccommodationTotalERV()));
    edBasicAccTotalArea->ShowText(FormatNumberStyle(list.GetBasicAccommodationTotalArea(), 0));

    // The test needs a positive total to divide by; with zero or less, the button keeps its
    // colour. A Rent Say of 10,040 against 10,000 is 0.4 % off and agrees, while 10,060 (0.6 %)
    // turns the button to the warning colour.
    if (total > 0) {
        // Within half a percent the Rent Say counts as agreeing with the total: the rate needs no recalculation.
        const bool agreed = std::fabs(edRentSay->Value() - total) / total <= 0.005;
        RVXCalcColours::SetTextColour(btnGetZoneA,
                                      agreed ? RVXCalcColours::WindowTextColour() : RVXCalcColours::Warning());
    }
    // The Rent Say text takes the button's colour, so both warn together.
    RVXCalcColours::SetTextColour(edRentSay, btnGetZoneA->palette().color(QPalette::ButtonText));

    fSections[secGFAdjustments].Box->Refresh();
    fSections[secOtherAdjustments].Box->Refresh();
    fSections[secAncillary].Box->Refresh();
    fSections[secZones].Box->Refresh();
    fLargeShopNotice->ShowFor(fAccList);
    ShowDiscountedNetEffectiveRent();
    // The sensitivity strip is only asked to follow once changes pause, and only while ticked.
    if (chkSensitivity->isChecked())
        fSensitivityStrip->FollowSoon();
    ShowOtherUnitsTotals();
}

// Switches both units on or off for every zone and ancillary row, then updates the totals line.
void TShopwiseFrame::ApplyBothUnits()
{
    const bool shown = chkBothUnits->isChecked();
    for (TSectionIndex index : {secZones, secAncillary}) {
        TRVXAccomScrollBox* box = fSections[index].Box;
        for (int i = 0; i < box->FrameCount(); ++i) {
            if (auto* zone = qobject_cast<TZoneFrame*>(box->GetFrame(i)))
                zone->SetBothUnits(shown);
            else if (auto* area = qobject_cast<TAncillaryFrame*>(box->GetFrame(i)))
                area->SetBothUnits(shown);
        }
    }
    ShowOtherUnitsTotals();
}

void TShopwiseFrame::ShowOtherUnitsTotals()
{
    // The totals line may appear or go, so the end of the sections' view is held in place.
    const TKeepSectionsEnd keep(scrMain, pnlClient);
    const bool shown = fAccList && chkBothUnits->isChecked();
    lblOtherUnitsTotals->setVisible(shown);
    if (!shown)
        return;
    const bool metric = fAccList->DimensionsAreMetric();
    const QString unit = metric ? QStringLiteral("m²") : QStringLiteral("sq ft");
    const QString other = metric ? QStringLiteral("sq ft") : QStringLiteral("m²");
    const double area = fAccList->GetAllAreasTotal();
    const double rate = fAccList->ZoneARate();
    const double otherArea = metric ? AreaInSquareFeet(area, true) : AreaInSquareMetres(area, false);
    const double otherRate = metric ? RatePerSquareFoot(rate, true) : RatePerSquareMetre(rate, false);
    // %2 and %4 are used twice, so the rate's units follow the area's.
    lblOtherUnitsTotals->setText(QStringLiteral("Total area %1 %2 = %3 %4 · %5 %6/%2 = %7/%4")
                                     .arg(FormatNumberStyle(area, 0), unit, FormatNumberStyle(otherArea, 1), other,
                                          fDisplayType == accZoned ? QStringLiteral("Zone A") : QStringLiteral("Rate"),
                                          FormatCurrencyStyle(rate, 2), FormatCurrencyStyle(otherRate, 2)));
}

void TShopwiseFrame::ShowSensitivity()
{
    const TKeepSectionsEnd keep(scrMain, pnlClient);
    // Passing nullptr when unticked hides the strip.
    fSensitivityStrip->ShowFor(chkSensitivity->isChecked() ? fAccList : nullptr, fDisplayType == accZoned);
}

// Clicks the section's add button iCount times, so everything connected to it runs as for the
// user. Any section other than the four named uses btnAddAncAdj.
void TShopwiseFrame::AddRowsAsTheButtonDoes(TRowSection iSection, int iCount)
{
    QAbstractButton* add = iSection == rsZones           ? btnAddZone
                           : iSection == rsGFAdjustments ? btnAddAdjustment
                           : iSection == rsAncillary     ? btnAddAncillary
                           : iSection == rsBasicAcc      ? btnBasicAccAdd
                                                         : btnAddAncAdj;
    for (int i = 0; i < iCount; ++i)
        add->click();
}

// Only the three tickable sections respond; any other value is ignored.
void TShopwiseFrame::TickSection(TRowSection iSection, bool iTicked)
{
    QCheckBox* tick = iSection == rsGFAdjustments      ? chkGFAdjustments
                      : iSection == rsAncillary        ? chkAncillary
                      : iSection == rsOtherAdjustments ? chkAncAdj
                                                       : nullptr;
    if (tick)
        tick->setChecked(iTicked);
}

void TShopwiseFrame::TickManualITZA()
{
    // Clicks only when unticked, so the box is never unticked here, and the click runs its
    // handlers.
    if (!chkManualITZA->isChecked())
        chkManualITZA->click();
}

void TShopwiseFrame::FocusFirstZone()
{
    fSections[secZones].Box->SetFocusToFirstFrame();
}

void TShopwiseFrame::RecalculateRate()
{
    btnGetZoneA->click();
}

QList<QAction*> TShopwiseFrame::BehaviourActions() const
{
    QList<QAction*> actions;
    // Behaviour actions are found by their "actBehaviour" name prefix.
    for (QAction* action : findChildren<QAction*>()) {
        if (action->objectName().startsWith(QLatin1String("actBehaviour")))
            actions.append(action);
    }
    return actions;
}

void TShopwiseFrame::RepaintEditors()
{
    // Requests a repaint of every line, spin and plain-text editor inside the frame.
    for (QWidget* editor : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(editor) || qobject_cast<QAbstractSpinBox*>(editor) ||
            qobject_cast<QPlainTextEdit*>(editor))
            editor->update();
}

void TShopwiseFrame::SetIniFileName(const QString& iFileName)
{
    fIncentives->SetIniFileName(iFileName);
    // The discounted rent is re-shown only when an analysis is attached.
    if (fAccList)
        ShowDiscountedNetEffectiveRent();
}

double TShopwiseFrame::DiscountRatePercent() const
{
    return fIncentives->DiscountRatePercent();
}

void TShopwiseFrame::ShowDiscountedNetEffectiveRent()
{
    fIncentives->ShowDiscountedNetEffectiveRent(fAccList, fDisplayType == accZoned);
}

void TShopwiseFrame::RunCalculateBehaviour()
{
    // fAutoCalc blocks re-entry. The behaviours write into the analysis and trigger
    // AccListDataChanged, which calls back here; the nested call returns at once.
    if (fAutoCalc || fCalcBehaviour == cbDefault)
        return;
    const QScopedValueRollback autoCalc(fAutoCalc, true);
    RunShowingError([&] {
        switch (fCalcBehaviour) {
        case cbRecalcZoneA:
            btnGetZoneAClick();
            break;
        // A step of 1 copies the total to the nearest whole unit; 500 and 1000 round it to those
        // steps through CopiedRentSay.
        case cbRecalcRentSayExact:
            CopyTotalToRentSay(1);
            break;
        case cbRecalcRentSay500:
            CopyTotalToRentSay(500);
            break;
        case cbRecalcRentSay1000:
            CopyTotalToRentSay(1000);
            break;
        case cbDefault:
            break;
        }
    });
}

void TShopwiseFrame::AccommodationTypeChanged(TRVXObject* /*Sender*/)
{
    if (fAccList)
        SetDisplayType(fAccList->AccommodationType());
}

// ---------------------------------------------------------------------------------------------
// Writing frame values into the analysis

void TShopwiseFrame::UpdateAccList()
{
    if (FUpdatingFrame || !fAccList)
        return;
    {
        // While set, data-changed callbacks only set fChangedWhileWriting.
        const QScopedValueRollback writing(fWritingAccList, true);
        RunShowingError([&] {
            TRVXAccommodationList& list = *fAccList;
            if (memNotes->toPlainText() != list.Notes()) {
                list.SetNotes(memNotes->toPlainText());
                MarkModified(); // the plain assignment raises no change; typed notes are still unsaved work
            }
            // The manual flag is written before the figure, and the figure only in manual mode.
            list.SetManualITZA(chkManualITZA->isChecked());
            if (list.ManualITZA())
                list.SetManualITZAFigure(StrToFloatLenient(edITZA->text()));
            list.SetRoundITZAValue(actRoundITZA->isChecked());
            list.SetZoneARate(edZoneARate->Value());
            list.SetERVSay(edRentSay->Value());
            fIncentives->WriteIncentives(list);
            // The target rent for deductions mirrors the Rent Say as currency.
            list.SetTargetRentForDeductions(TRVXCurrency::FromDouble(edRentSay->Value()));
            fAdditionalDetails->WriteDetails(list);
        });
    }
    // Clears the flag and runs a single refresh for all the writes.
    if (std::exchange(fChangedWhileWriting, false))
        AccListDataChanged(fAccList);
}

void TShopwiseFrame::FrameValueChange()
{
    UpdateAccList();
}

void TShopwiseFrame::IncentiveChange()
{
    UpdateAccList();
    RefreshCopyTotalVisibility();
}

// The copy button shows only when rent free and fit-out months total 0; for example, 3 months rent
// free hides it.
void TShopwiseFrame::RefreshCopyTotalVisibility()
{
    if (fAccList)
        btnCopyTotal->setVisible(fAccList->RentFreePeriodInMonths() + fAccList->FitOutPeriodInMonths() == 0);
}

void TShopwiseFrame::chkManualITZAClick()
{
    UpdateAccList();
    // After a tick, an editable ITZA box takes the focus with its text selected.
    if (!FUpdatingFrame && !edITZA->isReadOnly()) {
        edITZA->setFocus(Qt::OtherFocusReason);
        edITZA->selectAll();
    }
}

void TShopwiseFrame::edITZAChange()
{
    // Changes to the read-only box come from the program and are not written back.
    if (!edITZA->isReadOnly())
        UpdateAccList();
}

void TShopwiseFrame::btnViewNotesClick()
{
    QString result;
    TNotesViewerForm::DisplayNotesViewerNonDB(memNotes->toPlainText(), result);
    // The notes box is replaced only when the viewer returned different text.
    if (result != memNotes->toPlainText())
        memNotes->setPlainText(result);
}

// ---------------------------------------------------------------------------------------------
// Behaviours, the back-solve and the copy command

void TShopwiseFrame::SetCalculateBehaviour(TCalculateBehaviour iBehaviour)
{
    // cbRecalcZoneA locks the rate box, and the three Rent Say behaviours lock the Rent Say. A
    // locked box gets the button-face colour and a lock image.
    fCalcBehaviour = iBehaviour;
    const bool rateLocked = iBehaviour == cbRecalcZoneA;
    edZoneARate->setReadOnly(rateLocked);
    RVXCalcColours::SetBoxColour(edZoneARate,
                                 rateLocked ? RVXCalcColours::ButtonFaceColour() : RVXCalcColours::WindowColour());
    imgZoneALock->setVisible(rateLocked);
    const bool rentSayLocked =
        iBehaviour == cbRecalcRentSayExact || iBehaviour == cbRecalcRentSay500 || iBehaviour == cbRecalcRentSay1000;
    edRentSay->setReadOnly(rentSayLocked);
    RVXCalcColours::SetBoxColour(edRentSay,
                                 rentSayLocked ? RVXCalcColours::ButtonFaceColour() : RVXCalcColours::WindowColour());
    imgRentSayLocked->setVisible(rentSayLocked);
    // The group's action whose data equals the behaviour is checked.
    for (QAction* action : fBehaviourGroup->actions())
        if (action->data().toInt() == static_cast<int>(iBehaviour))
            action->setChecked(true);
    // A running flash gives way to the new locked or unlocked colour at once.
    if (fFlashTimer->isActive())
        RestoreRateEditorColour();
}

void TShopwiseFrame::btnGetZoneAClick()
{
    if (!fAccList)
        return;
    const double rentSay = edRentSay->Value();
    // A Rent Say of 0 gives no target, so the user is told and sent to the box.
    if (rentSay == 0) {
        Dialogs().ShowInformation(kRentSayMessage);
        edRentSay->setFocus(Qt::OtherFocusReason);
        return;
    }
    // With no weighted area valued at the rate, no rate gives the Rent Say: the rate stays as it was, so
    // that the rows and the totals keep agreeing, and the screen says why.
    const double weightedArea = fAccList->RateLinkedWeightedArea();
    if (weightedArea <= 0) {
        const QString why =
            QStringLiteral("The Zone A rate cannot be worked out from the Rent Say: the weighted area valued at the "
                           "Zone A rate is %1, and a rate can only be found for an area above 0. Check the areas "
                           "and weightings of the zones and other areas.")
                .arg(FormatNumberStyle(weightedArea, 1));
        lblZoneAValue->setText(QStringLiteral("Cannot be worked out"));
        lblZoneAValue->setToolTip(why);
        SetLabelColour(lblZoneAValue, RVXCalcColours::Warning());
        // Automatic runs only mark the label, with no dialog.
        if (!fAutoCalc)
            Dialogs().ShowError(why);
        return;
    }
    RunShowingError([&] {
        // The solve returns the rate with and without deductions, plus whether there are any.
        const TShopwiseRec result = fAccList->CalculateZoneARateFromTargetRent(rentSay, true);
        edZoneARate->SetValue(result.ZoneAWithDeductions);
        if (result.AreDeductions)
            lblZoneANoDeduct->setText(RateWithoutIncentivesText(result.ZoneAWithoutDeductions));
        lblZoneANoDeduct->setVisible(result.AreDeductions);
        UpdateZoneAValueLabel();
        // Writes the new rate back into the analysis.
        UpdateAccList();
        // Only a rate the user asked for flashes.
        if (!fAutoCalc)
            FlashZoneARate();
    });
}

// Rebuilds the label from the rate box, adding the bracketed no-incentive rate when shown. The
// warning tooltip and colour from a failed solve are cleared.
void TShopwiseFrame::UpdateZoneAValueLabel()
{
    QString text = FormatFloat(QStringLiteral("£,#0.00;-£,#0.00"), edZoneARate->Value());
    if (!lblZoneANoDeduct->isHidden())
        text += QLatin1Char(' ') + lblZoneANoDeduct->text();
    lblZoneAValue->setText(text);
    lblZoneAValue->setToolTip(QString());
    SetLabelColour(lblZoneAValue, QApplication::palette().color(QPalette::WindowText));
}

double TShopwiseFrame::CopiedRentSay(double iDisplayedTotal, double iStep)
{
    // 0.49, not 0.5: a quotient whose fraction is below 0.51 rounds down.
    return std::trunc(iDisplayedTotal / iStep + 0.49) * iStep;
}

void TShopwiseFrame::btnCopyTotalClick()
{
    if (!fAccList)
        return;
    // The Rent Say is parsed from the displayed total, so it matches what the user sees.
    edRentSay->SetValue(StrToFloatLenient(edTotalCalcRent->text()));
    UpdateAccList();
    AccListDataChanged(fAccList);
}

void TShopwiseFrame::CopyTotalToRentSay(double iStep)
{
    if (!fAccList)
        return;
    edRentSay->SetValue(CopiedRentSay(StrToFloatLenient(edTotalCalcRent->text()), iStep));
    UpdateAccList();
    AccListDataChanged(fAccList);
}

void TShopwiseFrame::FlashZoneARate()
{
    // Three blinks of 400 ms on and off, run by a timer so the screen stays responsive meanwhile.
    fFlashStep = 0;
    // The first state is on; the timer then alternates the colour.
    RVXCalcColours::SetBoxColour(edZoneARate, RVXCalcColours::SkyBlue());
    fFlashTimer->start();
}

// Even steps show sky blue and odd steps the normal colour. At kFlashSteps the timer stops and the
// normal colour returns.
void TShopwiseFrame::FlashStep()
{
    ++fFlashStep;
    if (fFlashStep >= kFlashSteps) {
        fFlashTimer->stop();
        RestoreRateEditorColour();
    } else if (fFlashStep % 2 == 0) {
        RVXCalcColours::SetBoxColour(edZoneARate, RVXCalcColours::SkyBlue());
    } else {
        RestoreRateEditorColour();
    }
}

void TShopwiseFrame::RestoreRateEditorColour()
{
    // The normal colour depends on whether the behaviour locks the rate.
    RVXCalcColours::SetBoxColour(edZoneARate, fCalcBehaviour == cbRecalcZoneA ? RVXCalcColours::ButtonFaceColour()
                                                                              : RVXCalcColours::WindowColour());
}

bool TShopwiseFrame::FlashingZoneARate() const
{
    return fFlashTimer->isActive();
}

// ---------------------------------------------------------------------------------------------
// Mouse: the wheel, header double-clicks and the hover colour of the buttons

void TShopwiseFrame::HeaderDoubleClick(TSectionIndex iIndex)
{
    // Ancillary and basic headers toggle the fold; the other-adjustments header only reorders;
    // other headers do nothing.
    if (iIndex == secAncillary || iIndex == secBasicAcc) {
        fOthersFolded = !fOthersFolded;
        ApplySectionVisibility();
        SetPanelTops();
    } else if (iIndex == secOtherAdjustments) {
        SetPanelTops(); // the summary goes to the end of the stack
    }
}

bool TShopwiseFrame::HandleWheel(QObject* iWatched, QEvent* iEvent)
{
    // Only wheel events over widgets inside this frame and over the scroll area are taken.
    if (!iWatched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(iWatched);
    if (widget != this && !isAncestorOf(widget))
        return false;
    auto* wheel = static_cast<QWheelEvent*>(iEvent);
    const QRect area(scrMain->mapToGlobal(QPoint(0, 0)), scrMain->size());
    if (!area.contains(wheel->globalPosition().toPoint()) || wheel->angleDelta().y() == 0)
        return false;
    QScrollBar* bar = scrMain->verticalScrollBar();
    // Scrolls the sections by the raw delta, for example 120 pixels per notch. Returning true
    // keeps the event from the editor under the pointer, so a spin box there does not change its
    // value.
    bar->setValue(bar->value() - wheel->angleDelta().y());
    return true;
}

bool TShopwiseFrame::eventFilter(QObject* iWatched, QEvent* iEvent)
{
    switch (iEvent->type()) {
    case QEvent::Wheel:
        if (HandleWheel(iWatched, iEvent))
            return true;
        break;
    case QEvent::MouseButtonDblClick:
        for (int i = 0; i < secCount; ++i)
            if (iWatched == fSections[i].Header)
                HeaderDoubleClick(static_cast<TSectionIndex>(i));
        break;
    case QEvent::Resize:
        for (TCalcSection& section : fSections)
            if (iWatched == section.Panel)
                section.TopLine->setGeometry(0, 0, section.Panel->width(), 2);
        break;
    case QEvent::Enter:
    case QEvent::Leave:
        // Tool buttons inside the frame take the hover colour on Enter and the frame's button
        // colour on Leave.
        if (auto* button = qobject_cast<QToolButton*>(iWatched); button && isAncestorOf(button)) {
            QPalette palette = button->palette();
            palette.setColor(QPalette::Button, iEvent->type() == QEvent::Enter
                                                   ? HoverColour(this->palette())
                                                   : this->palette().color(QPalette::Button));
            button->setPalette(palette);
        }
        break;
    default:
        break;
    }
    // The base class still sees every event, including those handled above.
    return QFrame::eventFilter(iWatched, iEvent);
}

void TShopwiseFrame::UpdateTabOrder()
{
    // While rows are being built, the order is left to be set afterwards.
    if (fBuildingRows)
        return;

    QList<QWidget*> stops;
    QSet<QWidget*> seen;
    AppendTabStops(this, stops, seen);
    // Chains each collected stop to the next, so Tab follows the layouts' order.
    for (qsizetype i = 1; i < stops.size(); ++i)
        setTabOrder(stops.at(i - 1), stops.at(i));
}
