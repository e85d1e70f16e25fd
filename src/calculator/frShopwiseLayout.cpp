// The construction of the calculator screen: its sections, rows of controls, summary and totals bar,
// and the actions and menus of its buttons.

#include "calculator/frShopwiseLayout.h"
#include "calculator/frShopwise.h"

#include "analysis/RVXAnalysisRegistry.h"
#include "calculator/RVXAccomScrollBox.h"
#include "calculator/RVXNumberEditors.h"
#include "calculator/RVXOtherUnits.h"
#include "calculator/fmNotesViewer.h"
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
#include "objects/RVXDisplayFormat.h"
#include "objects/RVXError.h"
#include "objects/RVXNumberText.h"
#include "objects/rvxsaveableobject.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

using namespace RVXCalcLayout;

// Tooltip shared by both padlocks, the one beside the Zone A rate editor and the one beside the
// Rent Say, so the two always give the same hint.
const QString kLockHint = QStringLiteral("Zone A Rate currently locked - change the calculation behaviour to unlock");

// A small padlock, drawn so that it stays sharp at any scaling.
QPixmap LockPixmap(qreal iRatio)
{
    // The padlock is drawn in a 16 by 16 grid of logical units. The buffer has size × iRatio
    // device pixels, and setDevicePixelRatio makes Qt treat it as 16 logical pixels again. At a
    // ratio of 1.5 that is a 24 × 24 buffer painted with the same coordinates as at 1.
    const int size = 16;
    QPixmap pixmap(QSize(size, size) * iRatio);
    pixmap.setDevicePixelRatio(iRatio);
    // A new QPixmap has undefined contents, so it is cleared to transparent before painting; only
    // the shackle, body and keyhole show.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 1.6));
    painter.setBrush(Qt::NoBrush);
    // The shackle is an open path. It runs up the left leg from (4.5, 8) to (4.5, 5.5), then along
    // an arc of the rectangle 4.5–11.5 by 1.5–9.5, starting at 180° and sweeping −180° (clockwise)
    // over the top to (11.5, 5.5), then down the right leg to (11.5, 8).
    QPainterPath shackle;
    shackle.moveTo(4.5, 8);
    shackle.lineTo(4.5, 5.5);
    shackle.arcTo(QRectF(4.5, 1.5, 7, 8), 180, -180);
    shackle.lineTo(11.5, 8);
    painter.drawPath(shackle);
    // The body is painted after the shackle and starts at y 7.5, half a unit above the legs' ends
    // at 8. Its fill therefore covers the ends of the legs.
    painter.setPen(QPen(QColor(120, 90, 20), 1));
    painter.setBrush(QColor(222, 178, 60));
    painter.drawRoundedRect(QRectF(2.5, 7.5, 11, 7.5), 1.5, 1.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 60, 10));
    // Keyhole, a dot of radius 1.2 in the upper half of the body.
    painter.drawEllipse(QPointF(8, 10.6), 1.2, 1.2);
    return pixmap;
}

// Width of iCount adjacent cells starting at iFrom: their widths plus one kCellSpacing for each
// gap between them. With widths {…, 50, 60, 40, 80, …}, SpanWidth(w, 1, 4) is 230 + 3 ×
// kCellSpacing. iFrom + iCount must not exceed iWidths.size(), since at() is used.
int SpanWidth(const QList<int>& iWidths, int iFrom, int iCount)
{
    int width = 0;
    for (int i = iFrom; i < iFrom + iCount; ++i)
        width += iWidths.at(i);
    return width + (iCount - 1) * kCellSpacing;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TShopwiseFrame::TShopwiseFrame(QWidget* iOwner) : QFrame(iOwner), fFlashTimer(new QTimer(this))
{
    // The frame and most of its children get object names, which is how each control can be found
    // by name.
    setObjectName(QStringLiteral("ShopwiseFrame"));
    RegisterAnalysisClasses(); // the discounted rent and the sensitivity work on copies of the analysis
    fFlashTimer->setObjectName(QStringLiteral("tmrFlashZoneARate"));
    // A repeating timer, not single-shot: once started, it calls FlashStep every kFlashInterval
    // until something stops it.
    fFlashTimer->setInterval(kFlashInterval);
    connect(fFlashTimer, &QTimer::timeout, this, &TShopwiseFrame::FlashStep);

    // Nesting: frame → pnlClient, whose vertical layout holds the large-shop notice, the scroll
    // area, the totals bar and the sensitivity strip in that order. Zero margins and spacing let
    // them sit edge to edge.
    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    pnlClient = new QWidget(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    frameLayout->addWidget(pnlClient);
    auto* clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);

    // With widgetResizable the scrolled widget is kept at the viewport's size. Scroll bars appear
    // only when the sections need more than the viewport gives.
    scrMain = new QScrollArea(pnlClient);
    scrMain->setObjectName(QStringLiteral("scrMain"));
    scrMain->setWidgetResizable(true);
    scrMain->setFrameShape(QFrame::StyledPanel);
    auto* scrolled = new QWidget;
    scrolled->setObjectName(QStringLiteral("pnlScrolled"));
    // The section holder takes stretch 1 but is capped at kSectionMaxWidth; once the cap is
    // reached, extra width goes to the trailing stretch. A wide window therefore keeps the
    // sections left-aligned at a bounded width instead of spreading their columns.
    auto* scrolledLayout = new QHBoxLayout(scrolled);
    scrolledLayout->setContentsMargins(0, 0, 0, 0);
    pnlSectionHolder = new QWidget(scrolled);
    pnlSectionHolder->setObjectName(QStringLiteral("pnlSectionHolder"));
    pnlSectionHolder->setMinimumWidth(kSectionMinWidth);
    pnlSectionHolder->setMaximumWidth(kSectionMaxWidth);
    scrolledLayout->addWidget(pnlSectionHolder, 1);
    scrolledLayout->addStretch(0);
    // fHolderLayout receives, in this order: the seven sections (each MakeSection appends its
    // panel), the additional-details panel, the incentives panel (CreateSummary), and a final
    // stretch that keeps them packed at the top.
    fHolderLayout = new QVBoxLayout(pnlSectionHolder);
    fHolderLayout->setContentsMargins(0, 0, 0, 0);
    fHolderLayout->setSpacing(0);
    scrMain->setWidget(scrolled);
    clientLayout->addWidget(scrMain, 1);

    // Must run before CreateSections, because the section builders read actAddZone's tooltip, wire
    // their buttons to these actions, and attach mnuQuickAdd, mnuBehaviour and mnuITZA to their
    // controls.
    CreateActions();
    fLargeShopNotice = new TLargeShopNotice(pnlClient);
    // insertWidget at 0 puts the notice above the scroll area, which was added first.
    clientLayout->insertWidget(0, fLargeShopNotice);
    // Fills every fSections[i].Box; the loop below dereferences them, so this order is required.
    CreateSections();
    // Tab follows the screen: the order is worked out again, once, after rows come, go or move.
    fTabOrderTimer = new QTimer(this);
    fTabOrderTimer->setObjectName(QStringLiteral("tmrTabOrder"));
    fTabOrderTimer->setSingleShot(true);
    // Zero-interval single-shot timer. Several FramesChanged signals in one pass of the event loop
    // only restart it, so UpdateTabOrder runs once, after control returns to the loop.
    fTabOrderTimer->setInterval(0);
    connect(fTabOrderTimer, &QTimer::timeout, this, &TShopwiseFrame::UpdateTabOrder);
    // The scroll area itself takes no focus, so Tab passes from editor to editor and never stops
    // on the viewport.
    scrMain->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < secCount; ++i) {
        const auto index = static_cast<TSectionIndex>(i);
        // Each callback captures its own section index by value. Dragging rows in section i marks
        // the analysis modified and refreshes that section and any adjustment rows whose "Applies
        // to" lists name its rows.
        fSections[i].Box->SetOnFramesMoved([this, index] {
            MarkModified();
            RefreshSectionAndDependants(index);
        });
        // qOverload<> selects QTimer::start() with no arguments; without it the pointer to the
        // overloaded start would be ambiguous.
        connect(fSections[i].Box, &TRVXAccomScrollBox::FramesChanged, fTabOrderTimer, qOverload<>(&QTimer::start));
    }
    // One pass for the screen as first built, before any FramesChanged has fired.
    fTabOrderTimer->start();
    fAdditionalDetails = new TAdditionalDetailsPanel(pnlSectionHolder);
    fHolderLayout->addWidget(fAdditionalDetails);
    // Edits in the additional-details panel take the same path as the frame's own controls,
    // through FrameValueChange.
    connect(fAdditionalDetails, &TAdditionalDetailsPanel::DetailEdited, this, &TShopwiseFrame::FrameValueChange);
    CreateSummary();
    fHolderLayout->addStretch(1);
    // The totals bar and the sensitivity strip go into pnlClient, outside the scroll area, so they
    // stay in view while the sections scroll.
    CreateTotalsBar();
    clientLayout->addWidget(pnlTotals);
    fSensitivityStrip = new TSensitivityStrip(pnlClient);
    // The strip's Due signal and chkSensitivity's toggled signal (in CreateTotalsBar) both lead to
    // ShowSensitivity.
    connect(fSensitivityStrip, &TSensitivityStrip::Due, this, &TShopwiseFrame::ShowSensitivity);
    clientLayout->addWidget(fSensitivityStrip);

    // One application-wide filter: wheel turns anywhere over the frame scroll the sections (never a
    // spin box's value), header double-clicks fold sections, buttons take the hover colour.
    qApp->installEventFilter(this);

    // New check boxes start unchecked and toggled is emitted only on a change, so these calls fire
    // no handler; they spell out the starting state. chkSpecification is not among them.
    chkGFAdjustments->setChecked(false);
    chkAncillary->setChecked(false);
    chkAncAdj->setChecked(false);
    chkOtherIncome->setChecked(false);
    // The additional-details panel starts hidden.
    fAdditionalDetails->hide();
    SetCalculateBehaviour(cbDefault);
    {
        // QScopedValueRollback raises FUpdatingFrame for this block only and puts back its earlier
        // value when the block ends, even if ResetCalculator throws.
        const QScopedValueRollback updating(FUpdatingFrame, true);
        // Neither deletes accommodation objects nor clears fAccList, which is still nullptr at
        // this point.
        ResetCalculator(false, false);
    }
    SetDisplayType(accZoned);
    SetIniFileName(QString());
}

TShopwiseFrame::~TShopwiseFrame()
{
    // The application-wide filter goes first, so events delivered while the frame is being torn
    // down no longer reach eventFilter.
    qApp->removeEventFilter(this);
    // Closing the window takes the focus from the panels' boxes: what they signal as the window goes (the
    // discount rate's "editing finished") must reach neither them nor a frame that is being destroyed.
    fIncentives->StopEditing();
    // disconnect(this) drops every connection from each panel to this frame, whatever the signal,
    // including the lambdas that use this frame as context.
    for (QObject* panel : std::initializer_list<QObject*>{fIncentives, fAdditionalDetails, fSensitivityStrip})
        panel->disconnect(this);
    // The analysis may outlive the frame, so its two callbacks are cleared here. It can then no
    // longer call AccListDataChanged or AccommodationTypeChanged on a destroyed frame.
    if (fAccList) {
        fAccList->SetOnDataChanged(nullptr);
        fAccList->SetOnAccommodationTypeChanged(nullptr);
    }
}

void TShopwiseFrame::CreateActions()
{
    // Helper that creates one frame-owned action and writes it into the member passed by
    // reference. WidgetWithChildrenShortcut plus addAction makes its shortcut work only while
    // focus is inside this frame. iHandler is auto, so any member-function pointer of the frame
    // fits.
    const auto make = [this](QAction*& oAction, const char* iName, const QString& iCaption, auto iHandler) {
        oAction = new QAction(iCaption, this);
        oAction->setObjectName(QLatin1String(iName));
        oAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(oAction, &QAction::triggered, this, iHandler);
        addAction(oAction);
    };
    make(actAddZone, "actAddZone", QStringLiteral("Add &Zone"), &TShopwiseFrame::actAddZoneExecute);
    // This tooltip is reused as the hint of btnAddZone. The "&Z" in the button's caption supplies
    // the Alt-Z mnemonic it mentions.
    actAddZone->setToolTip(QStringLiteral("Alt-Z to add via keyboard"));
    // Ctrl+1 adds a zone and Ctrl+2 removes one, within the frame only (see the shortcut context
    // above).
    actAddZone->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    make(actRemoveZone, "actRemoveZone", QStringLiteral("Remove Zone"), &TShopwiseFrame::actRemoveZoneExecute);
    actRemoveZone->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
    make(actAddAncllaryArea, "actAddAncllaryArea", QStringLiteral("Add &Area"),
         &TShopwiseFrame::actAddAncllaryAreaExecute);
    make(actRemoveAncillaryArea, "actRemoveAncillaryArea", QStringLiteral("Remove Area"),
         &TShopwiseFrame::actRemoveAncillaryAreaExecute);
    make(actAddAdjustment, "actAddAdjustment", QStringLiteral("Add Adjustment"),
         &TShopwiseFrame::actAddAdjustmentExecute);
    make(actRemoveGFAdj, "actRemoveGFAdj", QStringLiteral("Remove Adj"), &TShopwiseFrame::actRemoveGFAdjExecute);
    make(actAddAncillaryAdj, "actAddAncillaryAdj", QStringLiteral("Add Adjustment"),
         &TShopwiseFrame::actAddAncillaryAdjExecute);
    make(actRemoveAncillaryAdj, "actRemoveAncillaryAdj", QStringLiteral("Remove Adj"),
         &TShopwiseFrame::actRemoveAncillaryAdjExecute);
    make(actAddOtherIncome, "actAddOtherIncome", QStringLiteral("Add Income"),
         &TShopwiseFrame::actAddOtherIncomeExecute);
    make(actRemoveOtherIncome, "actRemoveOtherIncome", QStringLiteral("Remove Income"),
         &TShopwiseFrame::actRemoveOtherIncomeExecute);
    make(actAddBasicAcc, "actAddBasicAcc", QStringLiteral("Add Area"), &TShopwiseFrame::actAddBasicAccExecute);
    make(actRemoveBasicAcc, "actRemoveBasicAcc", QStringLiteral("Remove Area"),
         &TShopwiseFrame::actRemoveBasicAccExecute);
    make(actAddSpec, "actAddSpec", QStringLiteral("Add"), &TShopwiseFrame::actAddSpecExecute);
    make(actRemoveSpec, "actRemoveSpec", QStringLiteral("Remove"), &TShopwiseFrame::actRemoveSpecExecute);

    mnuQuickAdd = new QMenu(this);
    mnuQuickAdd->setObjectName(QStringLiteral("mnuQuickAdd"));
    // Quick-add table: each entry becomes one menu action that replaces the zones by that many new
    // ones through AddSetNumberOfZones. The last entry asks for 5, listed as A–D plus a remainder.
    const struct
    {
        const char* Name;
        const char* Caption;
        int Zones;
    } quickAdds[] = {{"actInsert2Zones", "Insert 2 Zones (A,B)", 2},
                     {"actInsert3Zones", "Insert 3 Zones (A,B,C)", 3},
                     {"actInsert4Zones", "Insert 4 Zones (A,B,C,D)", 4},
                     {"actInsert5Zones", "Insert A-D + Remainder", 5}};
    for (const auto& quick : quickAdds) {
        QAction* action = mnuQuickAdd->addAction(QString::fromLatin1(quick.Caption));
        action->setObjectName(QLatin1String(quick.Name));
        // The count is copied out so the lambda captures an int by value; capturing the local
        // table's element by reference would dangle once CreateActions returns.
        const int zones = quick.Zones;
        connect(action, &QAction::triggered, this, [this, zones] { AddSetNumberOfZones(zones); });
    }
    mnuQuickAdd->addSeparator();
    actZoneFromDimensions = mnuQuickAdd->addAction(QStringLiteral("Zone from Dimensions..."));
    actZoneFromDimensions->setObjectName(QStringLiteral("actZoneFromDimensions"));
    connect(actZoneFromDimensions, &QAction::triggered, this, &TShopwiseFrame::ZoneFromDimensions);

    mnuCopyOptions = new QMenu(this);
    mnuCopyOptions->setObjectName(QStringLiteral("mnuCopyOptions"));
    const struct
    {
        const char* Name;
        const char* Caption;
        // Step 1 copies the total exactly. Per CopiedRentSay, truncate(T / s + 0.49) × s: a total
        // of 12,740 with step 500 gives 25.48 + 0.49 → 25 → 12,500, and with step 1000 gives 12.74
        // + 0.49 → 13 → 13,000.
        double Step;
    } copies[] = {{"actCopyExact", "Copy Exact Value", 1},
                  {"actCopyNearest500", "Copy to Nearest 500", 500},
                  {"actCopyNearest1000", "Copy to Nearest 1000", 1000}};
    for (const auto& copy : copies) {
        QAction* action = mnuCopyOptions->addAction(QString::fromLatin1(copy.Caption));
        action->setObjectName(QLatin1String(copy.Name));
        const double step = copy.Step;
        connect(action, &QAction::triggered, this, [this, step] { CopyTotalToRentSay(step); });
    }

    // The behaviour actions form one exclusive group, so at most one is checked. The menu lists 1k
    // before 500 before exact, unlike the enum, so each action's data holds its
    // TCalculateBehaviour as an int and callers of BehaviourActions need not rely on position.
    mnuBehaviour = new QMenu(this);
    mnuBehaviour->setObjectName(QStringLiteral("mnuBehaviour"));
    fBehaviourGroup = new QActionGroup(this);
    fBehaviourGroup->setExclusive(true);
    const struct
    {
        const char* Name;
        const char* Caption;
        TCalculateBehaviour Behaviour;
    } behaviours[] = {
        {"actBehaviourDefault", "Let me decide when to recalculate", cbDefault},
        {"actBehaviourRecalcZoneA", "Recalculate Rate after each change", cbRecalcZoneA},
        {"actBehaviourRentSay1000", "Recalculate Rent Say after each change (nearest 1k)", cbRecalcRentSay1000},
        {"actBehaviourRentSay500", "Recalculate Rent Say after each change (nearest 500)", cbRecalcRentSay500},
        {"actBehaviourRentSayExact", "Recalculate Rent Say after each change (exact)", cbRecalcRentSayExact}};
    for (const auto& item : behaviours) {
        QAction* action = mnuBehaviour->addAction(QString::fromLatin1(item.Caption));
        action->setObjectName(QLatin1String(item.Name));
        action->setCheckable(true);
        action->setData(static_cast<int>(item.Behaviour));
        fBehaviourGroup->addAction(action);
        const TCalculateBehaviour behaviour = item.Behaviour;
        connect(action, &QAction::triggered, this, [this, behaviour] { SetCalculateBehaviour(behaviour); });
    }

    // Round ITZA is checkable. toggled fires for setChecked as well as for clicks, so any change
    // of its state goes through FrameValueChange.
    mnuITZA = new QMenu(this);
    mnuITZA->setObjectName(QStringLiteral("mnuITZA"));
    actRoundITZA = mnuITZA->addAction(QStringLiteral("Round ITZA"));
    actRoundITZA->setObjectName(QStringLiteral("actRoundITZA"));
    actRoundITZA->setCheckable(true);
    connect(actRoundITZA, &QAction::toggled, this, &TShopwiseFrame::FrameValueChange);
}

// Grid of a section: header across both columns in row 0; left strip down column 0 over rows 1–2;
// row box in row 1 and footer in row 2 of column 1. Row 1 alone stretches, so the rows take any
// spare height. The returned reference stays valid because fSections is a fixed std::array.
TShopwiseFrame::TCalcSection& TShopwiseFrame::MakeSection(TSectionIndex iIndex, const char* iPanelName,
                                                          const char* iBoxName, int iMinHeight)
{
    TCalcSection& section = fSections[iIndex];
    // -1 means no minimum height; the zones and ancillary sections pass 100.
    section.MinHeight = iMinHeight;
    section.Panel = new QFrame(pnlSectionHolder);
    section.Panel->setObjectName(QLatin1String(iPanelName));
    auto* grid = new QGridLayout(section.Panel);
    grid->setContentsMargins(0, 0, 0, kSectionBottom);
    grid->setSpacing(0);

    section.Header = new QWidget(section.Panel);
    section.Header->setObjectName(QLatin1String(iPanelName) + QStringLiteral("Header"));
    section.Header->setFixedHeight(kHeaderHeight);
    section.HeaderCells = MakeCellLayout(section.Header, 0);
    grid->addWidget(section.Header, 0, 0, 1, 2);

    section.LeftStrip = new QWidget(section.Panel);
    section.LeftStrip->setObjectName(QLatin1String(iPanelName) + QStringLiteral("Left"));
    section.LeftStrip->setFixedWidth(kLeftWidth);
    section.LeftLayout = new QVBoxLayout(section.LeftStrip);
    section.LeftLayout->setContentsMargins(kMarginLeft, 1, kMarginLeft, 0);
    section.LeftLayout->setSpacing(2);
    grid->addWidget(section.LeftStrip, 1, 0, 2, 1);

    section.Box = new TRVXAccomScrollBox(section.Panel);
    section.Box->setObjectName(QLatin1String(iBoxName));
    grid->addWidget(section.Box, 1, 1);

    section.Footer = new QWidget(section.Panel);
    section.Footer->setObjectName(QLatin1String(iPanelName) + QStringLiteral("Footer"));
    section.Footer->setFixedHeight(kFooterHeight);
    section.FooterCells = MakeCellLayout(section.Footer, 2);
    grid->addWidget(section.Footer, 2, 1);
    grid->setRowStretch(1, 1);

    // The top rule is a child of the panel but is not put in the grid, so its geometry is set by
    // hand rather than by the layout.
    section.TopLine = new QFrame(section.Panel);
    section.TopLine->setObjectName(QLatin1String(iPanelName) + QStringLiteral("TopLine"));
    section.TopLine->setFrameShape(QFrame::HLine);
    section.TopLine->setFrameShadow(QFrame::Sunken);
    section.TopLine->setGeometry(0, 0, 100, 2);

    // Panels are appended in call order, so the order in CreateSections is the order on screen.
    fHolderLayout->addWidget(section.Panel);
    return section;
}

// Column heads over the rows. The leading stretch pushes them right, onto the row cells' columns.
// Text columns are left-aligned and figures right-aligned. iWidths sets the count: a missing or
// empty head (value() gives an empty string past the end) becomes a blank placeholder that still
// holds its column's width.
void TShopwiseFrame::AddHeads(TCalcSection& ioSection, const QList<int>& iWidths, const QStringList& iHeads)
{
    static const QStringList leftAligned{QStringLiteral("Applies to"), QStringLiteral("Basis"),
                                         QStringLiteral("Description")};
    ioSection.HeaderCells->addStretch(1);
    for (int i = 0; i < iWidths.size(); ++i) {
        QWidget* head = nullptr;
        if (iHeads.value(i).isEmpty()) {
            head = new QWidget(ioSection.Header);
        } else {
            auto* label = new QLabel(iHeads.at(i), ioSection.Header);
            label->setAlignment((leftAligned.contains(iHeads.at(i)) ? Qt::AlignLeft : Qt::AlignRight) |
                                Qt::AlignVCenter);
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
            head = label;
        }
        head->setObjectName(ioSection.Panel->objectName() + QStringLiteral("Head%1").arg(i));
        AddCell(ioSection.HeaderCells, head, iWidths.at(i));
        ioSection.Heads.append(head);
    }
}

// The Add and Remove buttons share the strip's width equally (stretch 1 each). They are created
// with the frame as parent and reparented into the strip here. The stretch after them keeps them,
// and anything added earlier such as the rate box, at the top.
void TShopwiseFrame::AddButtons(TCalcSection& ioSection, QToolButton* iAdd, QToolButton* iRemove)
{
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(iAdd, 1);
    buttons->addWidget(iRemove, 1);
    iAdd->setParent(ioSection.LeftStrip);
    iRemove->setParent(ioSection.LeftStrip);
    ioSection.LeftLayout->addLayout(buttons);
    ioSection.LeftLayout->addStretch(1);
}

void TShopwiseFrame::CreateSections()
{
    // Same order as TSectionIndex, so the layout order matches the indexes used for fSections.
    CreateZonesSection();
    CreateGFAdjustmentsSection();
    CreateAncillarySection();
    CreateBasicAccSection();
    CreateOtherIncomeSection();
    CreateSpecificationsSection();
    CreateOtherAdjustmentsSection();
}

void TShopwiseFrame::CreateZonesSection()
{
    // The zones section has a plain bold caption and no tick box, so its Tick stays null; it has
    // no TotalBox either.
    TCalcSection& s = MakeSection(secZones, "pnlZones", "sbxZones", 100);
    s.Name = QStringLiteral("Ground Floor");
    s.Caption = MakeLabel(s.Header, s.Name, "lblGroundFloor");
    QFont bold = s.Caption->font();
    bold.setBold(true);
    s.Caption->setFont(bold);
    s.HeaderCells->addWidget(s.Caption);
    AddHeads(s, TZoneFrame::CellWidths(),
             {QStringLiteral("Area"), QStringLiteral("Weighting"), QStringLiteral("ITZA"), QStringLiteral("Rent")});

    // The rate box: in the zones' left strip for a zoned analysis, in the areas' for an overall one.
    pnlRateBox = new QWidget(s.LeftStrip);
    pnlRateBox->setObjectName(QStringLiteral("pnlRateBox"));
    auto* rateGrid = new QGridLayout(pnlRateBox);
    rateGrid->setContentsMargins(0, 0, 0, 0);
    rateGrid->setHorizontalSpacing(4);
    rateGrid->setVerticalSpacing(0);
    lblZoneARate = MakeLabel(pnlRateBox, QStringLiteral("Zone A Ra&te"), "lblZoneARate");
    edZoneARate = new TRVXCurrencyEdit(pnlRateBox);
    edZoneARate->setObjectName(QStringLiteral("edZoneARate"));
    edZoneARate->SetFormats(QStringLiteral("£,#0.00;-£,#0.00"), QStringLiteral("0.00;-0.00"));
    edZoneARate->setFixedWidth(kAreaWidth);
    // A right-click on the rate editor opens the behaviour menu instead of the usual edit menu
    // (the popup is wired near the end of this method).
    edZoneARate->setContextMenuPolicy(Qt::CustomContextMenu);
    // The "&t" in the label's text makes Alt+T focus the rate editor.
    lblZoneARate->setBuddy(edZoneARate);
    imgZoneALock = new QLabel(pnlRateBox);
    imgZoneALock->setObjectName(QStringLiteral("imgZoneALock"));
    // The padlock is drawn at the device pixel ratio the frame has when it is built.
    imgZoneALock->setPixmap(LockPixmap(devicePixelRatioF()));
    imgZoneALock->setToolTip(kLockHint);
    imgZoneALock->setFixedWidth(16);
    // Keeping its size while hidden means showing or hiding the padlock never shifts the rate
    // editor or its label.
    QSizePolicy keepRoom = imgZoneALock->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    imgZoneALock->setSizePolicy(keepRoom);
    lblZoneANoDeduct = MakeLabel(pnlRateBox, QString(), "lblZoneANoDeduct");
    lblZoneANoDeduct->setToolTip(QStringLiteral(
        "The Zone A Rate without incentives: the rate the Rent Say gives before the incentives are taken off"));
    lblZoneANoDeduct->setAlignment(Qt::AlignRight | Qt::AlignTop);
    rateGrid->addWidget(lblZoneARate, 0, 0);
    rateGrid->addWidget(edZoneARate, 0, 1);
    rateGrid->addWidget(imgZoneALock, 0, 2);
    // lblZoneANoDeduct starts empty and spans the row under the label, editor and padlock. Column
    // 0 alone stretches, so the editor and padlock keep their fixed widths.
    rateGrid->addWidget(lblZoneANoDeduct, 1, 0, 1, 3);
    rateGrid->setColumnStretch(0, 1);
    s.LeftLayout->addWidget(pnlRateBox);

    // MenuButtonPopup splits the button: its main part triggers actAddZone, its arrow opens the
    // quick-add menu.
    btnAddZone = MakeButton(this, "btnAddZone", QStringLiteral("Add &Zone"), actAddZone->toolTip());
    btnAddZone->setMenu(mnuQuickAdd);
    btnAddZone->setPopupMode(QToolButton::MenuButtonPopup);
    connect(btnAddZone, &QToolButton::clicked, actAddZone, &QAction::trigger);
    btnRemoveZone = MakeButton(this, "btnRemoveZone", QStringLiteral("Remove Zone"));
    connect(btnRemoveZone, &QToolButton::clicked, actRemoveZone, &QAction::trigger);
    AddButtons(s, btnAddZone, btnRemoveZone);

    chkManualITZA = new QCheckBox(QStringLiteral("Enter Manual ITZA"), s.Footer);
    chkManualITZA->setObjectName(QStringLiteral("chkManualITZA"));
    edGIA = MakeTotalBox(s.Footer, "edGIA");
    edITZA = MakeTotalBox(s.Footer, "edITZA");
    edITZA->setContextMenuPolicy(Qt::CustomContextMenu);
    edTotalGFRent = MakeTotalBox(s.Footer, "edTotalGFRent");
    // The footer cells reuse the zone rows' column widths, so the total area, ITZA and rent boxes
    // sit under their columns, with a blank for the weighting column. TZoneFrame::CellWidths()
    // must give at least four entries, since at() is used.
    const QList<int> widths = TZoneFrame::CellWidths();
    s.FooterCells->addWidget(chkManualITZA);
    s.FooterCells->addStretch(1);
    s.FooterCells->addWidget(MakeLabel(s.Footer, QStringLiteral("Total Area"), "lblTotalArea"));
    AddCell(s.FooterCells, edGIA, widths.at(0));
    AddCell(s.FooterCells, new QWidget(s.Footer), widths.at(1));
    AddCell(s.FooterCells, edITZA, widths.at(2));
    AddCell(s.FooterCells, edTotalGFRent, widths.at(3));

    connect(edZoneARate, &TRVXCurrencyEdit::ValueChanged, this, &TShopwiseFrame::FrameValueChange);
    connect(edZoneARate, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& iAt) { mnuBehaviour->popup(edZoneARate->mapToGlobal(iAt)); });
    // clicked fires only on user clicks, not on setChecked. Code can therefore set the manual-ITZA
    // box without running chkManualITZAClick, unlike the section ticks, which use toggled.
    connect(chkManualITZA, &QCheckBox::clicked, this, &TShopwiseFrame::chkManualITZAClick);
    // textEdited fires only when the user types, not when the displayed ITZA is written by code,
    // so showing totals does not loop back into edITZAChange.
    connect(edITZA, &QLineEdit::textEdited, this, &TShopwiseFrame::edITZAChange);
    connect(edITZA, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& iAt) { mnuITZA->popup(edITZA->mapToGlobal(iAt)); });
}

void TShopwiseFrame::CreateGFAdjustmentsSection()
{
    // The "&G" gives Alt+G to the tick box. The fourth head is blank and the last is Rent,
    // matching the adjustment rows' columns.
    TCalcSection& s = MakeSection(secGFAdjustments, "pnlGFAdjustments", "sbxGFAdjustments", -1);
    s.Name = QStringLiteral("&Ground Floor Adjustments");
    chkGFAdjustments = new QCheckBox(s.Name, s.Header);
    chkGFAdjustments->setObjectName(QStringLiteral("chkGFAdjustments"));
    s.Tick = chkGFAdjustments;
    s.HeaderCells->addWidget(chkGFAdjustments);
    AddHeads(s, TAdjustmentFrame::CellWidths(),
             {QStringLiteral("Applies to"), QStringLiteral("Basis"), QStringLiteral("Adjustment"), QString(),
              QStringLiteral("Rent")});
    btnAddAdjustment = MakeButton(this, "btnAddAdjustment", QStringLiteral("Add A&djustment"));
    connect(btnAddAdjustment, &QToolButton::clicked, actAddAdjustment, &QAction::trigger);
    btnRemoveGFAdj = MakeButton(this, "btnRemoveGFAdj", QStringLiteral("Remove Adj"));
    connect(btnRemoveGFAdj, &QToolButton::clicked, actRemoveGFAdj, &QAction::trigger);
    AddButtons(s, btnAddAdjustment, btnRemoveGFAdj);
    edTotalGFAdj = MakeTotalBox(s.Footer, "edTotalGFAdj");
    // The Total Adjustment box is the one that moves into the header strip while this section is
    // collapsed.
    s.TotalBox = edTotalGFAdj;
    s.FooterCells->addStretch(1);
    s.FooterCells->addWidget(MakeLabel(s.Footer, QStringLiteral("Total Adjustment")));
    s.FooterCells->addWidget(edTotalGFAdj);
    connect(chkGFAdjustments, &QCheckBox::toggled, this, &TShopwiseFrame::chkGFAdjustmentsClick);
}

void TShopwiseFrame::CreateAncillarySection()
{
    TCalcSection& s = MakeSection(secAncillary, "pnlAncillary", "sbxAncillary", 100);
    s.Name = QStringLiteral("Ancillary/&Other Areas");
    chkAncillary = new QCheckBox(s.Name, s.Header);
    chkAncillary->setObjectName(QStringLiteral("chkAncillary"));
    s.Tick = chkAncillary;
    // The ancillary header holds both the tick box and the bold Areas label, which starts hidden.
    // The label is recorded as the section's Caption, while the tick box is its Tick.
    lblAreas = MakeLabel(s.Header, QStringLiteral("Areas"), "lblAreas");
    QFont bold = lblAreas->font();
    bold.setBold(true);
    lblAreas->setFont(bold);
    lblAreas->hide();
    s.Caption = lblAreas;
    s.HeaderCells->addWidget(chkAncillary);
    s.HeaderCells->addWidget(lblAreas);
    AddHeads(s, TAncillaryFrame::CellWidths(),
             {QStringLiteral("Area"), QString(), QStringLiteral("Weighting"), QString(), QStringLiteral("Rate"),
              QStringLiteral("Rent")});
    btnAddAncillary = MakeButton(this, "btnAddAncillary", QStringLiteral("Add &Area"));
    connect(btnAddAncillary, &QToolButton::clicked, actAddAncllaryArea, &QAction::trigger);
    btnRemoveAncillary = MakeButton(this, "btnRemoveAncillary", QStringLiteral("Remove Area"));
    connect(btnRemoveAncillary, &QToolButton::clicked, actRemoveAncillaryArea, &QAction::trigger);
    AddButtons(s, btnAddAncillary, btnRemoveAncillary);

    const QList<int> widths = TAncillaryFrame::CellWidths();
    edTotalAncillaryArea = MakeTotalBox(s.Footer, "edTotalAncillaryArea");
    edTotalAncillaryRent = MakeTotalBox(s.Footer, "edTotalAncillaryRent");
    // For this section the rent total, not the area total, is the box that moves into the header
    // when it is collapsed.
    s.TotalBox = edTotalAncillaryRent;
    s.FooterCells->addStretch(1);
    s.FooterCells->addWidget(MakeLabel(s.Footer, QStringLiteral("Total Area")));
    AddCell(s.FooterCells, edTotalAncillaryArea, widths.at(0));
    QLabel* rentLabel = MakeLabel(s.Footer, QStringLiteral("Total Rent"));
    rentLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The Total Rent label spans columns 1 to 4 of the ancillary rows, which puts the rent box
    // under the Rent column. This needs at least five widths from TAncillaryFrame::CellWidths().
    AddCell(s.FooterCells, rentLabel, SpanWidth(widths, 1, 4));
    s.FooterCells->addWidget(edTotalAncillaryRent);
    connect(chkAncillary, &QCheckBox::toggled, this, &TShopwiseFrame::chkAncillaryClick);
}

void TShopwiseFrame::CreateBasicAccSection()
{
    // The basic areas section has a caption and no tick box and sets no TotalBox, so both stay
    // null.
    TCalcSection& s = MakeSection(secBasicAcc, "pnlBasicAcc", "sbxBasicAcc", -1);
    s.Name = QStringLiteral("Areas");
    lblBasicAreas = MakeLabel(s.Header, s.Name, "lblBasicAreas");
    QFont bold = lblBasicAreas->font();
    bold.setBold(true);
    lblBasicAreas->setFont(bold);
    s.Caption = lblBasicAreas;
    s.HeaderCells->addWidget(lblBasicAreas);
    AddHeads(s, TBasicAccFrame::CellWidths(), {QStringLiteral("Area"), QStringLiteral("Rate"), QStringLiteral("Rent")});
    btnBasicAccAdd = MakeButton(this, "btnBasicAccAdd", QStringLiteral("Add Area"));
    connect(btnBasicAccAdd, &QToolButton::clicked, actAddBasicAcc, &QAction::trigger);
    btnBasicAccRemove = MakeButton(this, "btnBasicAccRemove", QStringLiteral("Remove Area"));
    connect(btnBasicAccRemove, &QToolButton::clicked, actRemoveBasicAcc, &QAction::trigger);
    AddButtons(s, btnBasicAccAdd, btnBasicAccRemove);

    const QList<int> widths = TBasicAccFrame::CellWidths();
    edBasicAccTotalArea = MakeTotalBox(s.Footer, "edBasicAccTotalArea");
    edBasicAccTotalRent = MakeTotalBox(s.Footer, "edBasicAccTotalRent");
    s.FooterCells->addStretch(1);
    s.FooterCells->addWidget(MakeLabel(s.Footer, QStringLiteral("Total Area")));
    AddCell(s.FooterCells, edBasicAccTotalArea, widths.at(0));
    QLabel* rentLabel = MakeLabel(s.Footer, QStringLiteral("Total Rent"));
    rentLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The Total Rent label takes the rate column's width, putting the rent box under the Rent
    // column.
    AddCell(s.FooterCells, rentLabel, widths.at(1));
    s.FooterCells->addWidget(edBasicAccTotalRent);
}

void TShopwiseFrame::CreateOtherIncomeSection()
{
    // Other income has a tick box and one named head. Any further columns from
    // TOtherIncomeFrame::CellWidths() get blank heads.
    TCalcSection& s = MakeSection(secOtherIncome, "pnlOtherIncome", "sbxOtherIncome", -1);
    s.Name = QStringLiteral("Other &Income");
    chkOtherIncome = new QCheckBox(s.Name, s.Header);
    chkOtherIncome->setObjectName(QStringLiteral("chkOtherIncome"));
    s.Tick = chkOtherIncome;
    s.HeaderCells->addWidget(chkOtherIncome);
    AddHeads(s, TOtherIncomeFrame::CellWidths(), {QStringLiteral("Rent")});
    btnAddOtherIncome = MakeButton(this, "btnAddOtherIncome", QStringLiteral("Add Income"));
    connect(btnAddOtherIncome, &QToolButton::clicked, actAddOtherIncome, &QAction::trigger);
    btnRemoveOtherIncome = MakeButton(this, "btnRemoveOtherIncome", QStringLiteral("Remove Income"));
    connect(btnRemoveOtherIncome, &QToolButton::clicked, actRemoveOtherIncome, &QAction::trigger);
    AddButtons(s, btnAddOtherIncome, btnRemoveOtherIncome);
    edOtherIncomeTotal = MakeTotalBox(s.Footer, "edOtherIncomeTotal");
    s.TotalBox = edOtherIncomeTotal;
    s.FooterCells->addStretch(1);
    s.FooterCells->addWidget(MakeLabel(s.Footer, QStringLiteral("Total Rent")));
    s.FooterCells->addWidget(edOtherIncomeTotal);
    connect(chkOtherIncome, &QCheckBox::toggled, this, &TShopwiseFrame::chkOtherIncomeClick);
}

void TShopwiseFrame::CreateSpecificationsSection()
{
    // Specifications have a tick box, a Description head and no totals. The footer made by
    // MakeSection stays empty and TotalBox stays null.
    TCalcSection& s = MakeSection(secSpecifications, "pnlSpecification", "sbxSpec", -1);
    s.Name = QStringLiteral("Specifications");
    chkSpecification = new QCheckBox(s.Name, s.Header);
    chkSpecification->setObjectName(QStringLiteral("chkSpecification"));
    s.Tick = chkSpecification;
    s.HeaderCells->addWidget(chkSpecification);
    AddHeads(s, TSpecificationsFrame::CellWidths(), {QStringLiteral("Description")});
    btnAddSpec = MakeButton(this, "btnAddSpec", QStringLiteral("Add"));
    connect(btnAddSpec, &QToolButton::clicked, actAddSpec, &QAction::trigger);
    btnRemoveSpec = MakeButton(this, "btnRemoveSpec", QStringLiteral("Remove"));
    connect(btnRemoveSpec, &QToolButton::clicked, actRemoveSpec, &QAction::trigger);
    AddButtons(s, btnAddSpec, btnRemoveSpec);
    connect(chkSpecification, &QCheckBox::toggled, this, &TShopwiseFrame::chkSpecificationClick);
}

void TShopwiseFrame::CreateOtherAdjustmentsSection()
{
    // The other-adjustments section reuses the ground-floor adjustments' columns and heads. Its
    // object names keep the "Ancillary" wording.
    TCalcSection& s = MakeSection(secOtherAdjustments, "pnlAncillaryAdjustments", "sbxAncillaryAdj", -1);
    s.Name = QStringLiteral("Other Ad&justments");
    chkAncAdj = new QCheckBox(s.Name, s.Header);
    chkAncAdj->setObjectName(QStringLiteral("chkAncAdj"));
    s.Tick = chkAncAdj;
    s.HeaderCells->addWidget(chkAncAdj);
    AddHeads(s, TAdjustmentFrame::CellWidths(),
             {QStringLiteral("Applies to"), QStringLiteral("Basis"), QStringLiteral("Adjustment"), QString(),
              QStringLiteral("Rent")});
    btnAddAncAdj = MakeButton(this, "btnAddAncAdj", QStringLiteral("Add Adj&ustment"));
    connect(btnAddAncAdj, &QToolButton::clicked, actAddAncillaryAdj, &QAction::trigger);
    btnRemoveAncAdj = MakeButton(this, "btnRemoveAncAdj", QStringLiteral("Remove Adj"));
    connect(btnRemoveAncAdj, &QToolButton::clicked, actRemoveAncillaryAdj, &QAction::trigger);
    AddButtons(s, btnAddAncAdj, btnRemoveAncAdj);
    edTotalAncAdj = MakeTotalBox(s.Footer, "edTotalAncAdj");
    s.TotalBox = edTotalAncAdj;
    s.FooterCells->addStretch(1);
    s.FooterCells->addWidget(MakeLabel(s.Footer, QStringLiteral("Total Adjustment")));
    s.FooterCells->addWidget(edTotalAncAdj);
    connect(chkAncAdj, &QCheckBox::toggled, this, &TShopwiseFrame::chkAncAdjClick);
}

void TShopwiseFrame::CreateSummary()
{
    fIncentives = new TIncentivesPanel(pnlSectionHolder);
    fHolderLayout->addWidget(fIncentives);
    connect(fIncentives, &TIncentivesPanel::IncentiveEdited, this, &TShopwiseFrame::IncentiveChange);
    // A change to the explicit fit-out goes straight into the analysis through UpdateAccList, not
    // through FrameValueChange like the other incentive edits.
    connect(fIncentives, &TIncentivesPanel::ExplicitFitOutEdited, this, &TShopwiseFrame::UpdateAccList);
    connect(fIncentives, &TIncentivesPanel::DiscountRateChanged, this, [this] {
        // The discount rate can change before any analysis is attached, so the discounted rent is
        // only shown once fAccList is set.
        if (fAccList)
            ShowDiscountedNetEffectiveRent();
    });
}

void TShopwiseFrame::CreateTotalsBar()
{
    // The totals bar has three groups side by side: the figures grid, the two view ticks, and the
    // notes, which take any spare width (stretch 1).
    pnlTotals = new QFrame(pnlClient);
    pnlTotals->setObjectName(QStringLiteral("pnlTotals"));
    pnlTotals->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(pnlTotals);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(12);

    auto* figures = new QGridLayout;
    figures->setHorizontalSpacing(6);
    figures->setVerticalSpacing(4);
    edTotalCalcRent = MakeTotalBox(pnlTotals, "edTotalCalcRent");
    // The Total and the Rent Say are both 110 wide and in the same grid column, so the two figures
    // line up.
    edTotalCalcRent->setFixedWidth(110);
    QFont bold = edTotalCalcRent->font();
    bold.setBold(true);
    edTotalCalcRent->setFont(bold);
    edRentSay = new TRVXCurrencyEdit(pnlTotals);
    edRentSay->setObjectName(QStringLiteral("edRentSay"));
    edRentSay->SetFormats(QStringLiteral("£,0;-£,0;-"), QStringLiteral("0.00;-0.00"));
    edRentSay->setFixedWidth(110);
    edRentSay->setFont(bold);
    edRentSay->setContextMenuPolicy(Qt::CustomContextMenu);
    imgRentSayLocked = new QLabel(pnlTotals);
    imgRentSayLocked->setObjectName(QStringLiteral("imgRentSayLocked"));
    imgRentSayLocked->setPixmap(LockPixmap(devicePixelRatioF()));
    imgRentSayLocked->setToolTip(kLockHint);
    imgRentSayLocked->setFixedWidth(16);
    QSizePolicy keepRoom = imgRentSayLocked->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    imgRentSayLocked->setSizePolicy(keepRoom);
    QLabel* totalLabel = MakeLabel(pnlTotals, QStringLiteral("Total"), "lblTotal");
    totalLabel->setFont(bold);
    QLabel* rentSayLabel = MakeLabel(pnlTotals, QStringLiteral("&Rent Say"), "lblRentSay");
    rentSayLabel->setFont(bold);
    rentSayLabel->setBuddy(edRentSay);

    btnCopyTotal = MakeButton(pnlTotals, "btnCopyTotal", QStringLiteral("Copy Total"),
                              QStringLiteral("Copy exact total to Rent Say"));
    btnCopyTotal->setMenu(mnuCopyOptions);
    btnCopyTotal->setPopupMode(QToolButton::MenuButtonPopup);
    btnGetZoneA = MakeButton(pnlTotals, "btnGetZoneA", QStringLiteral("Re&calc. Zone A Rate"));
    lblZoneAValue = MakeLabel(pnlTotals, QStringLiteral("£0.00"), "lblZoneAValue");

    // Grid columns: 0 labels, 1 figures, 2 the Rent Say padlock, 3 the buttons, 4 the Zone A
    // value. Column 4 has a minimum of 130, so changes in the rate text do not move the buttons.
    // Row 2 gives the other-units line all five columns.
    figures->addWidget(totalLabel, 0, 0);
    figures->addWidget(edTotalCalcRent, 0, 1);
    figures->addWidget(btnCopyTotal, 0, 3);
    figures->addWidget(rentSayLabel, 1, 0);
    figures->addWidget(edRentSay, 1, 1);
    figures->addWidget(imgRentSayLocked, 1, 2);
    figures->addWidget(btnGetZoneA, 1, 3);
    figures->addWidget(lblZoneAValue, 1, 4);
    figures->setColumnMinimumWidth(4, 130);
    lblOtherUnitsTotals = MakeOtherUnitsLabel(pnlTotals, "lblOtherUnitsTotals");
    lblOtherUnitsTotals->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    figures->addWidget(lblOtherUnitsTotals, 2, 0, 1, 5);
    layout->addLayout(figures);

    auto* views = new QVBoxLayout;
    views->setSpacing(2);
    chkSensitivity = new QCheckBox(QStringLiteral("Sensiti&vity"), pnlTotals);
    chkSensitivity->setObjectName(QStringLiteral("chkSensitivity"));
    chkSensitivity->setToolTip(QStringLiteral("Show how the Zone A rate moves with one assumption changed"));
    views->addWidget(chkSensitivity);
    chkBothUnits = new QCheckBox(QStringLiteral("&Both units"), pnlTotals);
    chkBothUnits->setObjectName(QStringLiteral("chkBothUnits"));
    chkBothUnits->setToolTip(QStringLiteral("Show areas and rates in square feet and square metres"));
    views->addWidget(chkBothUnits);
    views->addStretch(1);
    layout->addLayout(views);

    auto* notes = new QGridLayout;
    notes->setHorizontalSpacing(4);
    notes->setVerticalSpacing(2);
    memNotes = new QPlainTextEdit(pnlTotals);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    // The scroll bar is always on, so the notes box keeps one width. Tab moves focus out instead
    // of typing a tab character.
    memNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memNotes->setTabChangesFocus(true);
    memNotes->setFixedHeight(50);
    btnViewNotes =
        MakeButton(pnlTotals, "btnViewNotes", QStringLiteral("..."), QStringLiteral("View notes in full screen"));
    btnViewNotes->setFixedWidth(28);
    notes->addWidget(MakeLabel(pnlTotals, QStringLiteral("Analysis Notes"), "lblNotes"), 0, 0, 1, 2);
    notes->addWidget(memNotes, 1, 0);
    notes->addWidget(btnViewNotes, 1, 1, Qt::AlignTop);
    layout->addLayout(notes, 1);

    connect(edRentSay, &TRVXCurrencyEdit::ValueChanged, this, &TShopwiseFrame::FrameValueChange);
    connect(edRentSay, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& iAt) { mnuBehaviour->popup(edRentSay->mapToGlobal(iAt)); });
    connect(btnCopyTotal, &QToolButton::clicked, this, &TShopwiseFrame::btnCopyTotalClick);
    connect(btnGetZoneA, &QToolButton::clicked, this, &TShopwiseFrame::btnGetZoneAClick);
    // Every change to the notes text, one keystroke at a time, goes through FrameValueChange.
    connect(memNotes, &QPlainTextEdit::textChanged, this, &TShopwiseFrame::FrameValueChange);
    connect(btnViewNotes, &QToolButton::clicked, this, &TShopwiseFrame::btnViewNotesClick);
    // Both ticks call their handlers on every change, checked or cleared, including changes made
    // with setChecked.
    connect(chkSensitivity, &QCheckBox::toggled, this, &TShopwiseFrame::ShowSensitivity);
    connect(chkBothUnits, &QCheckBox::toggled, this, &TShopwiseFrame::ApplyBothUnits);
}

// A null iName leaves the label unnamed; some footer labels are made that way.
QLabel* RVXCalcLayout::MakeLabel(QWidget* iParent, const QString& iText, const char* iName)
{
    auto* label = new QLabel(iText, iParent);
    if (iName)
        label->setObjectName(QLatin1String(iName));
    return label;
}

// Text-only tool button at least 24 high. The hint becomes its tooltip.
QToolButton* RVXCalcLayout::MakeButton(QWidget* iParent, const char* iName, const QString& iCaption,
                                       const QString& iHint)
{
    auto* button = new QToolButton(iParent);
    button->setObjectName(QLatin1String(iName));
    button->setText(iCaption);
    button->setToolTip(iHint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumHeight(24);
    return button;
}

TRVXDisplayBox* RVXCalcLayout::MakeTotalBox(QWidget* iParent, const char* iName)
{
    // Every total box starts at kValueWidth; edTotalCalcRent is widened to 110 after it is made.
    auto* box = new TRVXDisplayBox(iParent);
    box->setObjectName(QLatin1String(iName));
    box->setFixedWidth(kValueWidth);
    return box;
}

// Layout for a panel headed by a sunken horizontal rule. The rule is already the first item, so
// anything the caller adds appears beneath it, with 4 between items and 6 below the last.
QVBoxLayout* RVXCalcLayout::MakeRuledPanelLayout(QFrame* ioPanel)
{
    auto* outer = new QVBoxLayout(ioPanel);
    outer->setContentsMargins(0, 0, 0, 6);
    outer->setSpacing(4);
    auto* line = new QFrame(ioPanel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    return outer;
}
