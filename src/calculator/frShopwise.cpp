#include "calculator/frShopwise.h"

#include "calculator/RVXAccomScrollBox.h"
#include "calculator/RVXNumberEditors.h"
#include "calculator/fmNotesViewer.h"
#include "calculator/frAdjustment.h"
#include "calculator/frAncillary.h"
#include "calculator/frBasicAcc.h"
#include "calculator/frFitOutExplain.h"
#include "calculator/frOtherIncome.h"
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
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

using namespace RVXRowGeometry;

constexpr int kLeftWidth = 224;   // the strip left of the rows: buttons and the rate box
constexpr int kHeaderHeight = 26; // the section's caption and column heads
constexpr int kFooterHeight = 30; // the section's totals
constexpr int kSectionBottom = 6; // header + footer + bottom = the 62 pixels around the rows
constexpr int kSectionMaxWidth = 1180;
constexpr int kSectionMinWidth = 900;
constexpr int kEditorWidth = 100;   // the incentive editors, left of the value column
constexpr int kFlashInterval = 400; // ms between the colour steps of the rate editor's flash
constexpr int kFlashSteps = 6;

const QString kRentSayMessage =
    QStringLiteral("You must enter a Rent Say value in order to recalculate the Zone A Rate");
const QString kLockHint = QStringLiteral("Zone A Rate currently locked - change the calculation behaviour to unlock");

QString Money(double iValue)
{
    return FormatCurrencyStyle(iValue, 0);
}

// A small padlock, drawn so that it stays sharp at any scaling.
QPixmap LockPixmap(qreal iRatio)
{
    const int size = 16;
    QPixmap pixmap(QSize(size, size) * iRatio);
    pixmap.setDevicePixelRatio(iRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 1.6));
    painter.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(4.5, 8);
    shackle.lineTo(4.5, 5.5);
    shackle.arcTo(QRectF(4.5, 1.5, 7, 8), 180, -180);
    shackle.lineTo(11.5, 8);
    painter.drawPath(shackle);
    painter.setPen(QPen(QColor(120, 90, 20), 1));
    painter.setBrush(QColor(222, 178, 60));
    painter.drawRoundedRect(QRectF(2.5, 7.5, 11, 7.5), 1.5, 1.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 60, 10));
    painter.drawEllipse(QPointF(8, 10.6), 1.2, 1.2);
    return pixmap;
}

QColor HoverColour(const QPalette& iPalette)
{
    const QColor face = iPalette.color(QPalette::Button);
    const QColor highlight = iPalette.color(QPalette::Highlight);
    const auto mix = [](int a, int b) { return (a * 65 + b * 35) / 100; };
    return QColor(mix(face.red(), highlight.red()), mix(face.green(), highlight.green()),
                  mix(face.blue(), highlight.blue()));
}

QString ErrorText(const std::exception& iError)
{
    if (const auto* error = dynamic_cast<const TRVXError*>(&iError))
        return error->Message();
    return QString::fromLocal8Bit(iError.what());
}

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
    setObjectName(QStringLiteral("ShopwiseFrame"));
    fFlashTimer->setObjectName(QStringLiteral("tmrFlashZoneARate"));
    fFlashTimer->setInterval(kFlashInterval);
    connect(fFlashTimer, &QTimer::timeout, this, &TShopwiseFrame::FlashStep);

    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    pnlClient = new QWidget(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    frameLayout->addWidget(pnlClient);
    auto* clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);

    scrMain = new QScrollArea(pnlClient);
    scrMain->setObjectName(QStringLiteral("scrMain"));
    scrMain->setWidgetResizable(true);
    scrMain->setFrameShape(QFrame::StyledPanel);
    auto* scrolled = new QWidget;
    scrolled->setObjectName(QStringLiteral("pnlScrolled"));
    auto* scrolledLayout = new QHBoxLayout(scrolled);
    scrolledLayout->setContentsMargins(0, 0, 0, 0);
    pnlSectionHolder = new QWidget(scrolled);
    pnlSectionHolder->setObjectName(QStringLiteral("pnlSectionHolder"));
    pnlSectionHolder->setMinimumWidth(kSectionMinWidth);
    pnlSectionHolder->setMaximumWidth(kSectionMaxWidth);
    scrolledLayout->addWidget(pnlSectionHolder, 1);
    scrolledLayout->addStretch(0);
    fHolderLayout = new QVBoxLayout(pnlSectionHolder);
    fHolderLayout->setContentsMargins(0, 0, 0, 0);
    fHolderLayout->setSpacing(0);
    scrMain->setWidget(scrolled);
    clientLayout->addWidget(scrMain, 1);

    CreateActions();
    CreateSections();
    for (int i = 0; i < secCount; ++i) {
        const auto index = static_cast<TSectionIndex>(i);
        fSections[i].Box->SetOnFramesMoved([this, index] {
            MarkModified();
            RefreshSectionAndDependants(index);
        });
    }
    CreateAdditionalDetails();
    CreateSummary();
    fHolderLayout->addStretch(1);
    CreateTotalsBar();
    clientLayout->addWidget(pnlTotals);

    // One application-wide filter: wheel turns anywhere over the frame scroll the sections (never a
    // spin box's value), header double-clicks fold sections, buttons take the hover colour.
    qApp->installEventFilter(this);

    cbxGFAdjustments->setChecked(false);
    cbxAncillary->setChecked(false);
    cbxAncAdj->setChecked(false);
    cbxOtherIncome->setChecked(false);
    pnlAdditionalDetailsForOverall->hide();
    EnableFitOutControls(false);
    SetCalculateBehaviour(cbDefault);
    FUpdatingFrame = true;
    ResetCalculator(false, false);
    FUpdatingFrame = false;
    SetDisplayType(accZoned);
}

TShopwiseFrame::~TShopwiseFrame()
{
    qApp->removeEventFilter(this);
    if (fAccList) {
        fAccList->SetOnDataChanged(nullptr);
        fAccList->SetOnAccommodationTypeChanged(nullptr);
    }
}

void TShopwiseFrame::CreateActions()
{
    const auto make = [this](QAction*& oAction, const char* iName, const QString& iCaption, auto iHandler) {
        oAction = new QAction(iCaption, this);
        oAction->setObjectName(QLatin1String(iName));
        oAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(oAction, &QAction::triggered, this, iHandler);
        addAction(oAction);
    };
    make(actAddZone, "actAddZone", QStringLiteral("Add &Zone"), &TShopwiseFrame::actAddZoneExecute);
    actAddZone->setToolTip(QStringLiteral("Alt-Z to add via keyboard"));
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
        const int zones = quick.Zones;
        connect(action, &QAction::triggered, this, [this, zones] { AddSetNumberOfZones(zones); });
    }

    mnuCopyOptions = new QMenu(this);
    mnuCopyOptions->setObjectName(QStringLiteral("mnuCopyOptions"));
    const struct
    {
        const char* Name;
        const char* Caption;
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

    mnuITZA = new QMenu(this);
    mnuITZA->setObjectName(QStringLiteral("mnuITZA"));
    actRoundITZA = mnuITZA->addAction(QStringLiteral("Round ITZA"));
    actRoundITZA->setObjectName(QStringLiteral("actRoundITZA"));
    actRoundITZA->setCheckable(true);
    connect(actRoundITZA, &QAction::toggled, this, &TShopwiseFrame::FrameValueChange);
}

QToolButton* TShopwiseFrame::MakeButton(const char* iName, const QString& iCaption, const QString& iHint)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(iName));
    button->setText(iCaption);
    button->setToolTip(iHint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumHeight(24);
    return button;
}

TRVXDisplayBox* TShopwiseFrame::MakeTotalBox(QWidget* iParent, const char* iName)
{
    auto* box = new TRVXDisplayBox(iParent);
    box->setObjectName(QLatin1String(iName));
    box->setFixedWidth(kValueWidth);
    return box;
}

QLabel* TShopwiseFrame::MakeLabel(QWidget* iParent, const QString& iText, const char* iName)
{
    auto* label = new QLabel(iText, iParent);
    if (iName)
        label->setObjectName(QLatin1String(iName));
    return label;
}

TShopwiseFrame::TCalcSection& TShopwiseFrame::MakeSection(TSectionIndex iIndex, const char* iPanelName,
                                                          const char* iBoxName, int iMinHeight)
{
    TCalcSection& section = fSections[iIndex];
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

    section.TopLine = new QFrame(section.Panel);
    section.TopLine->setObjectName(QLatin1String(iPanelName) + QStringLiteral("TopLine"));
    section.TopLine->setFrameShape(QFrame::HLine);
    section.TopLine->setFrameShadow(QFrame::Sunken);
    section.TopLine->setGeometry(0, 0, 100, 2);

    fHolderLayout->addWidget(section.Panel);
    return section;
}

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
    edZoneARate->setContextMenuPolicy(Qt::CustomContextMenu);
    lblZoneARate->setBuddy(edZoneARate);
    imgZoneALock = new QLabel(pnlRateBox);
    imgZoneALock->setObjectName(QStringLiteral("imgZoneALock"));
    imgZoneALock->setPixmap(LockPixmap(devicePixelRatioF()));
    imgZoneALock->setToolTip(kLockHint);
    imgZoneALock->setFixedWidth(16);
    QSizePolicy keepRoom = imgZoneALock->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    imgZoneALock->setSizePolicy(keepRoom);
    lblZoneANoDeduct = MakeLabel(pnlRateBox, QString(), "lblZoneANoDeduct");
    lblZoneANoDeduct->setToolTip(QStringLiteral("Zone A Rate excluding incentives"));
    lblZoneANoDeduct->setAlignment(Qt::AlignRight | Qt::AlignTop);
    rateGrid->addWidget(lblZoneARate, 0, 0);
    rateGrid->addWidget(edZoneARate, 0, 1);
    rateGrid->addWidget(imgZoneALock, 0, 2);
    rateGrid->addWidget(lblZoneANoDeduct, 1, 1);
    rateGrid->setColumnStretch(0, 1);
    s.LeftLayout->addWidget(pnlRateBox);

    btnAddZone = MakeButton("btnAddZone", QStringLiteral("Add &Zone"), actAddZone->toolTip());
    btnAddZone->setMenu(mnuQuickAdd);
    btnAddZone->setPopupMode(QToolButton::MenuButtonPopup);
    connect(btnAddZone, &QToolButton::clicked, actAddZone, &QAction::trigger);
    btnRemoveZone = MakeButton("btnRemoveZone", QStringLiteral("Remove Zone"));
    connect(btnRemoveZone, &QToolButton::clicked, actRemoveZone, &QAction::trigger);
    AddButtons(s, btnAddZone, btnRemoveZone);

    chkManualITZA = new QCheckBox(QStringLiteral("Enter Manual ITZA"), s.Footer);
    chkManualITZA->setObjectName(QStringLiteral("chkManualITZA"));
    edGIA = MakeTotalBox(s.Footer, "edGIA");
    edITZA = MakeTotalBox(s.Footer, "edITZA");
    edITZA->setContextMenuPolicy(Qt::CustomContextMenu);
    edTotalGFRent = MakeTotalBox(s.Footer, "edTotalGFRent");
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
    connect(chkManualITZA, &QCheckBox::clicked, this, &TShopwiseFrame::chkManualITZAClick);
    connect(edITZA, &QLineEdit::textEdited, this, &TShopwiseFrame::edITZAChange);
    connect(edITZA, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& iAt) { mnuITZA->popup(edITZA->mapToGlobal(iAt)); });
}

void TShopwiseFrame::CreateGFAdjustmentsSection()
{
    TCalcSection& s = MakeSection(secGFAdjustments, "pnlGFAdjustments", "sbxGFAdjustments", -1);
    s.Name = QStringLiteral("&Ground Floor Adjustments");
    cbxGFAdjustments = new QCheckBox(s.Name, s.Header);
    cbxGFAdjustments->setObjectName(QStringLiteral("cbxGFAdjustments"));
    s.Tick = cbxGFAdjustments;
    s.HeaderCells->addWidget(cbxGFAdjustments);
    AddHeads(s, TAdjustmentFrame::CellWidths(),
             {QStringLiteral("Applies to"), QStringLiteral("Basis"), QStringLiteral("Adjustment"), QString(),
              QStringLiteral("Rent")});
    btnAddAdjustment = MakeButton("btnAddAdjustment", QStringLiteral("Add A&djustment"));
    connect(btnAddAdjustment, &QToolButton::clicked, actAddAdjustment, &QAction::trigger);
    btnRemoveGFAdj = MakeButton("btnRemoveGFAdj", QStringLiteral("Remove Adj"));
    connect(btnRemoveGFAdj, &QToolButton::clicked, actRemoveGFAdj, &QAction::trigger);
    AddButtons(s, btnAddAdjustment, btnRemoveGFAdj);
    edTotalGFAdj = MakeTotalBox(s.Footer, "edTotalGFAdj");
    s.TotalBox = edTotalGFAdj;
    s.FooterCells->addStretch(1);
    s.FooterCells->addWidget(MakeLabel(s.Footer, QStringLiteral("Total Adjustment")));
    s.FooterCells->addWidget(edTotalGFAdj);
    connect(cbxGFAdjustments, &QCheckBox::toggled, this, &TShopwiseFrame::cbxGFAdjustmentsClick);
}

void TShopwiseFrame::CreateAncillarySection()
{
    TCalcSection& s = MakeSection(secAncillary, "pnlAncillary", "sbxAncillary", 100);
    s.Name = QStringLiteral("Ancillary/&Other Areas");
    cbxAncillary = new QCheckBox(s.Name, s.Header);
    cbxAncillary->setObjectName(QStringLiteral("cbxAncillary"));
    s.Tick = cbxAncillary;
    lblAreas = MakeLabel(s.Header, QStringLiteral("Areas"), "lblAreas");
    QFont bold = lblAreas->font();
    bold.setBold(true);
    lblAreas->setFont(bold);
    lblAreas->hide();
    s.Caption = lblAreas;
    s.HeaderCells->addWidget(cbxAncillary);
    s.HeaderCells->addWidget(lblAreas);
    AddHeads(s, TAncillaryFrame::CellWidths(),
             {QStringLiteral("Area"), QString(), QStringLiteral("Weighting"), QString(), QStringLiteral("Rate"),
              QStringLiteral("Rent")});
    btnAddAncillary = MakeButton("btnAddAncillary", QStringLiteral("Add &Area"));
    connect(btnAddAncillary, &QToolButton::clicked, actAddAncllaryArea, &QAction::trigger);
    btnRemoveAncillary = MakeButton("btnRemoveAncillary", QStringLiteral("Remove Area"));
    connect(btnRemoveAncillary, &QToolButton::clicked, actRemoveAncillaryArea, &QAction::trigger);
    AddButtons(s, btnAddAncillary, btnRemoveAncillary);

    const QList<int> widths = TAncillaryFrame::CellWidths();
    edTotalAncillaryArea = MakeTotalBox(s.Footer, "edTotalAncillaryArea");
    edTotalAncillaryRent = MakeTotalBox(s.Footer, "edTotalAncillaryRent");
    s.TotalBox = edTotalAncillaryRent;
    s.FooterCells->addStretch(1);
    s.FooterCells->addWidget(MakeLabel(s.Footer, QStringLiteral("Total Area")));
    AddCell(s.FooterCells, edTotalAncillaryArea, widths.at(0));
    QLabel* rentLabel = MakeLabel(s.Footer, QStringLiteral("Total Rent"));
    rentLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AddCell(s.FooterCells, rentLabel, SpanWidth(widths, 1, 4));
    s.FooterCells->addWidget(edTotalAncillaryRent);
    connect(cbxAncillary, &QCheckBox::toggled, this, &TShopwiseFrame::cbxAncillaryClick);
}

void TShopwiseFrame::CreateBasicAccSection()
{
    TCalcSection& s = MakeSection(secBasicAcc, "pnlBasicAcc", "sbxBasicAcc", -1);
    s.Name = QStringLiteral("Areas");
    lblBasicAreas = MakeLabel(s.Header, s.Name, "lblBasicAreas");
    QFont bold = lblBasicAreas->font();
    bold.setBold(true);
    lblBasicAreas->setFont(bold);
    s.Caption = lblBasicAreas;
    s.HeaderCells->addWidget(lblBasicAreas);
    AddHeads(s, TBasicAccFrame::CellWidths(), {QStringLiteral("Area"), QStringLiteral("Rate"), QStringLiteral("Rent")});
    btnBasicAccAdd = MakeButton("btnBasicAccAdd", QStringLiteral("Add Area"));
    connect(btnBasicAccAdd, &QToolButton::clicked, actAddBasicAcc, &QAction::trigger);
    btnBasicAccRemove = MakeButton("btnBasicAccRemove", QStringLiteral("Remove Area"));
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
    AddCell(s.FooterCells, rentLabel, widths.at(1));
    s.FooterCells->addWidget(edBasicAccTotalRent);
}

void TShopwiseFrame::CreateOtherIncomeSection()
{
    TCalcSection& s = MakeSection(secOtherIncome, "pnlOtherIncome", "sbxOtherIncome", -1);
    s.Name = QStringLiteral("Other &Income");
    cbxOtherIncome = new QCheckBox(s.Name, s.Header);
    cbxOtherIncome->setObjectName(QStringLiteral("cbxOtherIncome"));
    s.Tick = cbxOtherIncome;
    s.HeaderCells->addWidget(cbxOtherIncome);
    AddHeads(s, TOtherIncomeFrame::CellWidths(), {QStringLiteral("Rent")});
    btnAddOtherIncome = MakeButton("btnAddOtherIncome", QStringLiteral("Add Income"));
    connect(btnAddOtherIncome, &QToolButton::clicked, actAddOtherIncome, &QAction::trigger);
    btnRemoveOtherIncome = MakeButton("btnRemoveOtherIncome", QStringLiteral("Remove Income"));
    connect(btnRemoveOtherIncome, &QToolButton::clicked, actRemoveOtherIncome, &QAction::trigger);
    AddButtons(s, btnAddOtherIncome, btnRemoveOtherIncome);
    edOtherIncomeTotal = MakeTotalBox(s.Footer, "edOtherIncomeTotal");
    s.TotalBox = edOtherIncomeTotal;
    s.FooterCells->addStretch(1);
    s.FooterCells->addWidget(MakeLabel(s.Footer, QStringLiteral("Total Rent")));
    s.FooterCells->addWidget(edOtherIncomeTotal);
    connect(cbxOtherIncome, &QCheckBox::toggled, this, &TShopwiseFrame::cbxOtherIncomeClick);
}

void TShopwiseFrame::CreateSpecificationsSection()
{
    TCalcSection& s = MakeSection(secSpecifications, "pnlSpecification", "sbxSpec", -1);
    s.Name = QStringLiteral("Specifications");
    cbxSpecification = new QCheckBox(s.Name, s.Header);
    cbxSpecification->setObjectName(QStringLiteral("cbxSpecification"));
    s.Tick = cbxSpecification;
    s.HeaderCells->addWidget(cbxSpecification);
    AddHeads(s, TSpecificationsFrame::CellWidths(), {QStringLiteral("Description")});
    btnAddSpec = MakeButton("btnAddSpec", QStringLiteral("Add"));
    connect(btnAddSpec, &QToolButton::clicked, actAddSpec, &QAction::trigger);
    btnRemoveSpec = MakeButton("btnRemoveSpec", QStringLiteral("Remove"));
    connect(btnRemoveSpec, &QToolButton::clicked, actRemoveSpec, &QAction::trigger);
    AddButtons(s, btnAddSpec, btnRemoveSpec);
    connect(cbxSpecification, &QCheckBox::toggled, this, &TShopwiseFrame::cbxSpecificationClick);
}

void TShopwiseFrame::CreateOtherAdjustmentsSection()
{
    TCalcSection& s = MakeSection(secOtherAdjustments, "pnlAncillaryAdjustments", "sbxAncillaryAdj", -1);
    s.Name = QStringLiteral("Other Ad&justments");
    cbxAncAdj = new QCheckBox(s.Name, s.Header);
    cbxAncAdj->setObjectName(QStringLiteral("cbxAncAdj"));
    s.Tick = cbxAncAdj;
    s.HeaderCells->addWidget(cbxAncAdj);
    AddHeads(s, TAdjustmentFrame::CellWidths(),
             {QStringLiteral("Applies to"), QStringLiteral("Basis"), QStringLiteral("Adjustment"), QString(),
              QStringLiteral("Rent")});
    btnAddAncAdj = MakeButton("btnAddAncAdj", QStringLiteral("Add Adjust&ment"));
    connect(btnAddAncAdj, &QToolButton::clicked, actAddAncillaryAdj, &QAction::trigger);
    btnRemoveAncAdj = MakeButton("btnRemoveAncAdj", QStringLiteral("Remove Adj"));
    connect(btnRemoveAncAdj, &QToolButton::clicked, actRemoveAncillaryAdj, &QAction::trigger);
    AddButtons(s, btnAddAncAdj, btnRemoveAncAdj);
    edTotalAncAdj = MakeTotalBox(s.Footer, "edTotalAncAdj");
    s.TotalBox = edTotalAncAdj;
    s.FooterCells->addStretch(1);
    s.FooterCells->addWidget(MakeLabel(s.Footer, QStringLiteral("Total Adjustment")));
    s.FooterCells->addWidget(edTotalAncAdj);
    connect(cbxAncAdj, &QCheckBox::toggled, this, &TShopwiseFrame::cbxAncAdjClick);
}

void TShopwiseFrame::CreateAdditionalDetails()
{
    pnlAdditionalDetailsForOverall = new QFrame(pnlSectionHolder);
    pnlAdditionalDetailsForOverall->setObjectName(QStringLiteral("pnlAdditionalDetailsForOverall"));
    pnlAdditionalDetailsForOverall->setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(pnlAdditionalDetailsForOverall);
    outer->setContentsMargins(0, 0, 0, 6);
    outer->setSpacing(4);
    auto* line = new QFrame(pnlAdditionalDetailsForOverall);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(kMarginLeft + 4, 2, kMarginRight, 0);
    layout->setSpacing(12);
    outer->addLayout(layout);

    auto* parking = new QGridLayout;
    parking->setHorizontalSpacing(6);
    parking->setVerticalSpacing(4);
    edParkingSpaces = new TRVXSpinEdit(pnlAdditionalDetailsForOverall);
    edParkingSpaces->setObjectName(QStringLiteral("edParkingSpaces"));
    edParkingSpaces->SetWholeNumbers(true);
    edParkingSpaces->SetRange(0, 100000);
    edParkingSpaces->setFixedWidth(80);
    memParkingNotes = new QPlainTextEdit(pnlAdditionalDetailsForOverall);
    memParkingNotes->setObjectName(QStringLiteral("memParkingNotes"));
    memParkingNotes->setFixedHeight(52);
    memParkingNotes->setTabChangesFocus(true);
    QLabel* spacesLabel = MakeLabel(pnlAdditionalDetailsForOverall, QStringLiteral("Parking Spaces"));
    spacesLabel->setBuddy(edParkingSpaces);
    QLabel* notesLabel = MakeLabel(pnlAdditionalDetailsForOverall, QStringLiteral("Parking Notes"));
    notesLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    parking->addWidget(spacesLabel, 0, 0);
    parking->addWidget(edParkingSpaces, 0, 1, Qt::AlignLeft);
    parking->addWidget(notesLabel, 1, 0, Qt::AlignTop);
    parking->addWidget(memParkingNotes, 1, 1);
    layout->addLayout(parking, 1);

    const auto radioGroup = [this](const char* iName, const QString& iTitle, const QStringList& iItems,
                                   QButtonGroup*& oButtons) {
        auto* group = new QGroupBox(iTitle, pnlAdditionalDetailsForOverall);
        group->setObjectName(QLatin1String(iName));
        auto* groupLayout = new QVBoxLayout(group);
        groupLayout->setContentsMargins(8, 4, 8, 4);
        groupLayout->setSpacing(0);
        oButtons = new QButtonGroup(group);
        for (int i = 0; i < iItems.size(); ++i) {
            auto* radio = new QRadioButton(iItems.at(i), group);
            radio->setObjectName(QLatin1String(iName) + QString::number(i));
            oButtons->addButton(radio, i);
            groupLayout->addWidget(radio);
        }
        oButtons->button(0)->setChecked(true);
        connect(oButtons, &QButtonGroup::idClicked, this, &TShopwiseFrame::FrameValueChange);
        return group;
    };
    rgFloorType = radioGroup("rgFloorType", QStringLiteral("Floor Type"),
                             {QStringLiteral("Net Int"), QStringLiteral("Gross Int"), QStringLiteral("Gross Ext")},
                             fFloorTypeButtons);
    rgReviewClause = radioGroup("rgReviewClause", QStringLiteral("Review Clause"),
                                {QStringLiteral("Shell"), QStringLiteral("Fitted"), QStringLiteral("Unknown")},
                                fReviewClauseButtons);
    layout->addWidget(rgFloorType);
    layout->addWidget(rgReviewClause);
    fHolderLayout->addWidget(pnlAdditionalDetailsForOverall);

    connect(edParkingSpaces, &TRVXSpinEdit::ValueChanged, this, &TShopwiseFrame::FrameValueChange);
    connect(memParkingNotes, &QPlainTextEdit::textChanged, this, &TShopwiseFrame::FrameValueChange);
}

void TShopwiseFrame::CreateSummary()
{
    pnlSummary = new QFrame(pnlSectionHolder);
    pnlSummary->setObjectName(QStringLiteral("pnlSummary"));
    auto* outer = new QVBoxLayout(pnlSummary);
    outer->setContentsMargins(0, 0, 0, 6);
    outer->setSpacing(4);
    auto* line = new QFrame(pnlSummary);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(kMarginLeft + 4, 2, kMarginRight, 0);
    grid->setHorizontalSpacing(kCellSpacing);
    grid->setVerticalSpacing(3);
    outer->addLayout(grid);

    const auto spin = [this](const char* iName, double iMinimum, double iMaximum, double iStep,
                             const QString& iFormat) {
        auto* editor = new TRVXSpinEdit(pnlSummary);
        editor->setObjectName(QLatin1String(iName));
        editor->SetRange(iMinimum, iMaximum);
        editor->SetIncrements(iStep, iStep * 10);
        editor->SetDisplayFormat(iFormat);
        editor->setFixedWidth(kEditorWidth);
        connect(editor, &TRVXSpinEdit::ValueChanged, this, &TShopwiseFrame::IncentiveChange);
        return editor;
    };
    const auto label = [this](const QString& iText, const char* iName = nullptr) {
        QLabel* text = MakeLabel(pnlSummary, iText, iName);
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return text;
    };

    auto* lblIncentives = MakeLabel(pnlSummary, QStringLiteral("Incentives:"), "lblIncentives");
    QFont bold = lblIncentives->font();
    bold.setBold(true);
    lblIncentives->setFont(bold);
    cbFitOutExplicit = new QCheckBox(QStringLiteral("Explicit fit out period"), pnlSummary);
    cbFitOutExplicit->setObjectName(QStringLiteral("cbFitOutExplicit"));
    btnFitOutHelp =
        MakeButton("btnFitOutHelp", QStringLiteral("?"), QStringLiteral("Guidance on Fit Out and Rent Free periods"));
    btnFitOutHelp->setParent(pnlSummary);
    btnFitOutHelp->setFixedWidth(28);

    edNetEffectiveRent = MakeTotalBox(pnlSummary, "edNetEffectiveRent");
    edRentFree = spin("edRentFree", -240, 240, 1, QStringLiteral("0.##"));
    edFitOutMonths = spin("edFitOutMonths", -240, 240, 1, QStringLiteral("0.##"));
    edFitOutAllowance =
        spin("edFitOutAllowance", -TRVXCurrencyEdit::kLimit, TRVXCurrencyEdit::kLimit, 250, QStringLiteral("#,##0.##"));
    edCapitalContribution = spin("edCapitalContribution", -TRVXCurrencyEdit::kLimit, TRVXCurrencyEdit::kLimit, 250,
                                 QStringLiteral("#,##0.##"));
    edRFValue = MakeTotalBox(pnlSummary, "edRFValue");
    edFitOutMonthsValue = MakeTotalBox(pnlSummary, "edFitOutMonthsValue");
    edFitOutValue = MakeTotalBox(pnlSummary, "edFitOutValue");
    edCapContribValue = MakeTotalBox(pnlSummary, "edCapContribValue");

    QLabel* rentFreeLabel = label(QStringLiteral("Rent &Free / Months"));
    rentFreeLabel->setBuddy(edRentFree);
    lblFitOutMonths = label(QStringLiteral("Fit Out / Months"), "lblFitOutMonths");
    lblFitOutAllowance = label(QStringLiteral("Fit Out / £"), "lblFitOutAllowance");

    grid->addWidget(lblIncentives, 0, 0);
    grid->addWidget(cbFitOutExplicit, 1, 0);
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
    grid->setColumnStretch(1, 1);

    auto* amortise = new QHBoxLayout;
    amortise->setContentsMargins(kMarginLeft + 4, 4, kMarginRight, 0);
    amortise->setSpacing(kCellSpacing);
    QLabel* amortiseLabel = MakeLabel(pnlSummary, QStringLiteral("Amortise incentives o&ver"), "lblAmortise");
    edAmortisePeriod = spin("edAmortisePeriod", 0, 1200, 1, QStringLiteral("0"));
    edAmortisePeriod->SetWholeNumbers(true);
    edAmortisePeriod->setFixedWidth(70);
    amortiseLabel->setBuddy(edAmortisePeriod);
    amortise->addStretch(1);
    amortise->addWidget(amortiseLabel);
    amortise->addWidget(edAmortisePeriod);
    amortise->addWidget(MakeLabel(pnlSummary, QStringLiteral("months"), "lblMonths"));
    const struct
    {
        const char* Name;
        const char* Caption;
        int Years;
    } years[] = {{"btn3y", "&3y", 3}, {"btn5y", "&5y", 5}, {"btn10y", "10y", 10}, {"btn15y", "15y", 15}};
    for (const auto& item : years) {
        QToolButton* button = MakeButton(
            item.Name, QString::fromLatin1(item.Caption),
            QStringLiteral("Set amortisation period to %1 years (%2 months)").arg(item.Years).arg(item.Years * 12));
        button->setParent(pnlSummary);
        button->setFixedWidth(40);
        const int count = item.Years;
        connect(button, &QToolButton::clicked, this, [this, count] { SetAmortisationYears(count); });
        amortise->addWidget(button);
    }
    outer->addLayout(amortise);
    fHolderLayout->addWidget(pnlSummary);

    connect(cbFitOutExplicit, &QCheckBox::clicked, this, &TShopwiseFrame::cbFitOutExplicitClick);
    connect(btnFitOutHelp, &QToolButton::clicked, this, &TShopwiseFrame::btnFitOutHelpClick);
}

void TShopwiseFrame::CreateTotalsBar()
{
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

    btnCopyTotal =
        MakeButton("btnCopyTotal", QStringLiteral("Copy Total"), QStringLiteral("Copy exact total to Rent Say"));
    btnCopyTotal->setParent(pnlTotals);
    btnCopyTotal->setMenu(mnuCopyOptions);
    btnCopyTotal->setPopupMode(QToolButton::MenuButtonPopup);
    btnGetZoneA = MakeButton("btnGetZoneA", QStringLiteral("Re&calc. Zone A Rate"));
    btnGetZoneA->setParent(pnlTotals);
    lblZoneAValue = MakeLabel(pnlTotals, QStringLiteral("£0.00"), "lblZoneAValue");

    figures->addWidget(totalLabel, 0, 0);
    figures->addWidget(edTotalCalcRent, 0, 1);
    figures->addWidget(btnCopyTotal, 0, 3);
    figures->addWidget(rentSayLabel, 1, 0);
    figures->addWidget(edRentSay, 1, 1);
    figures->addWidget(imgRentSayLocked, 1, 2);
    figures->addWidget(btnGetZoneA, 1, 3);
    figures->addWidget(lblZoneAValue, 1, 4);
    figures->setColumnMinimumWidth(4, 130);
    layout->addLayout(figures);

    auto* notes = new QGridLayout;
    notes->setHorizontalSpacing(4);
    notes->setVerticalSpacing(2);
    memNotes = new QPlainTextEdit(pnlTotals);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    memNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memNotes->setTabChangesFocus(true);
    memNotes->setFixedHeight(50);
    btnViewNotes = MakeButton("btnViewNotes", QStringLiteral("..."), QStringLiteral("View notes in full screen"));
    btnViewNotes->setParent(pnlTotals);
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
    connect(memNotes, &QPlainTextEdit::textChanged, this, &TShopwiseFrame::FrameValueChange);
    connect(btnViewNotes, &QToolButton::clicked, this, &TShopwiseFrame::btnViewNotesClick);
}

// ---------------------------------------------------------------------------------------------
// Attaching, building and emptying

void TShopwiseFrame::SetAccList(TRVXAccommodationList* iAccList)
{
    if (fAccList && fAccList != iAccList) {
        fAccList->SetOnDataChanged(nullptr);
        fAccList->SetOnAccommodationTypeChanged(nullptr);
    }
    fAccList = iAccList;
    if (fAccList) {
        fAccList->SetOnDataChanged([this](TRVXObject* Sender) { AccListDataChanged(Sender); });
        fAccList->SetOnAccommodationTypeChanged([this](TRVXObject* Sender) { AccommodationTypeChanged(Sender); });
    }
    BuildDisplayAfterLoading();
}

void TShopwiseFrame::BuildDisplayAfterLoading()
{
    pnlClient->hide();
    ResetCalculator(false, false);
    if (!fAccList) {
        pnlClient->show();
        return;
    }
    FUpdatingFrame = true;
    TRVXAccommodationList& list = *fAccList;
    // Rows for every item, list by list; adjustments last, so that what they apply to is listed.
    for (int i = 0; i < list.NumberOfGFAccommodations(); ++i)
        AddZoneFrame(list.GFAccommodation(i));
    for (int i = 0; i < list.NumberOfAncillaryAccommodations(); ++i)
        AddAncillaryFrame(list.AncillaryAccommodation(i));
    cbxAncillary->setChecked(list.NumberOfAncillaryAccommodations() > 0);
    for (int i = 0; i < list.NumberOfOtherIncomes(); ++i)
        AddOtherIncomeFrame(list.OtherIncome(i));
    cbxOtherIncome->setChecked(list.NumberOfOtherIncomes() > 0);
    for (int i = 0; i < list.NumberOfBasicAccommodations(); ++i)
        AddBasicAccFrame(list.BasicAcommodation(i));
    for (int i = 0; i < list.NumberOfSpecifications(); ++i)
        AddSpecificationFrame(list.Specification(i));
    cbxSpecification->setChecked(list.NumberOfSpecifications() > 0);
    for (int i = 0; i < list.NumberOfGFAdjustments(); ++i)
        AddGFAdjustmentFrame(list.GFAdjustment(i));
    cbxGFAdjustments->setChecked(list.NumberOfGFAdjustments() > 0);
    for (int i = 0; i < list.NumberOfAncillaryAdjustments(); ++i)
        AddOtherAdjustmentFrame(list.AncillaryAdjustment(i));
    cbxAncAdj->setChecked(list.NumberOfAncillaryAdjustments() > 0);

    edRentFree->SetValue(list.RentFreePeriodInMonths());
    edFitOutMonths->SetValue(list.FitOutPeriodInMonths());
    edCapitalContribution->SetValue(list.CapitalContributionCurrency());
    edFitOutAllowance->SetValue(list.FitOutAllowanceCurrency());
    cbFitOutExplicit->setChecked(list.FitOutPeriodExplicit());
    EnableFitOutControls(list.FitOutPeriodExplicit());
    edRentSay->SetValue(list.ERVSay());
    edAmortisePeriod->SetValue(list.AmortisationPeriodInMonths());
    chkManualITZA->setChecked(list.ManualITZA());
    edITZA->setReadOnly(!list.ManualITZA());
    if (list.ManualITZA())
        edITZA->ShowText(FormatNumberStyle(list.ManualITZAFigure(), 1));
    memNotes->setPlainText(list.Notes());
    edZoneARate->SetValue(list.ZoneARate());
    ShowAdditionalDetails();
    RefreshCopyTotalVisibility();
    FUpdatingFrame = false;

    AccListDataChanged(&list);
    SetDisplayType(list.AccommodationType());

    const bool noDeductShown = list.AreThereIncentives() && list.ZoneARateNoIncentives() > 0 &&
                               list.ZoneARateNoIncentives() != list.ZoneARate();
    if (noDeductShown)
        lblZoneANoDeduct->setText(QStringLiteral("(%1)").arg(FormatCurrencyStyle(list.ZoneARateNoIncentives(), 2)));
    lblZoneANoDeduct->setVisible(noDeductShown);
    UpdateZoneAValueLabel();
    pnlClient->show();
    RefreshPanelHeights();
}

void TShopwiseFrame::ShowAdditionalDetails()
{
    if (!fAccList)
        return;
    edParkingSpaces->SetValue(fAccList->ParkingSpaces());
    memParkingNotes->setPlainText(fAccList->ParkingNotes());
    const int floor = fAccList->FloorType() == aftNetInt ? 0 : fAccList->FloorType() == aftGrossInt ? 1 : 2;
    fFloorTypeButtons->button(floor)->setChecked(true);
    const int review = fAccList->ReviewClause() == arcShell ? 0 : fAccList->ReviewClause() == arcFitted ? 1 : 2;
    fReviewClauseButtons->button(review)->setChecked(true);
}

void TShopwiseFrame::ResetCalculator(bool iDeleteAccomObjects, bool iSetAccListToNil)
{
    const bool wasUpdating = FUpdatingFrame;
    FUpdatingFrame = true;
    const bool scrollShown = !scrMain->isHidden();
    scrMain->hide();
    ResetAllAccomFrames(iDeleteAccomObjects);
    edZoneARate->SetValue(0);
    lblZoneANoDeduct->hide();
    UpdateZoneAValueLabel();
    edRentFree->SetValue(0);
    edCapitalContribution->SetValue(0);
    edFitOutAllowance->SetValue(0);
    edAmortisePeriod->SetValue(60);
    edRentSay->SetValue(0);
    RVXCalcColours::SetTextColour(btnGetZoneA, RVXCalcColours::WindowTextColour());
    RVXCalcColours::SetTextColour(edRentSay, RVXCalcColours::WindowTextColour());
    const QString noMoney = Money(0);
    for (TRVXDisplayBox* box :
         {edTotalCalcRent, edNetEffectiveRent, edRFValue, edFitOutMonthsValue, edFitOutValue, edCapContribValue})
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
    FUpdatingFrame = wasUpdating;
}

void TShopwiseFrame::ResetAllAccomFrames(bool iDeleteAccomObjects)
{
    for (TCalcSection& section : fSections)
        section.Box->DeleteAllFrames(iDeleteAccomObjects);
    cbxAncillary->setChecked(false);
    cbxGFAdjustments->setChecked(false);
    cbxAncAdj->setChecked(false);
    cbxOtherIncome->setChecked(false);
    cbxSpecification->setChecked(false);
    RefreshPanelHeights();
}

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
    const bool scrollShown = !scrMain->isHidden();
    scrMain->hide();
    fDisplayType = iType;
    fOthersFolded = false;
    pnlAdditionalDetailsForOverall->hide();
    SetSectionShown(secBasicAcc, false);
    SetSectionShown(secSpecifications, false);
    TCalcSection& ancillary = fSections[secAncillary];
    switch (iType) {
    case accZoned:
        for (TSectionIndex shown : {secZones, secGFAdjustments, secOtherIncome, secAncillary, secOtherAdjustments})
            SetSectionShown(shown, true);
        lblZoneARate->setText(QStringLiteral("Zone A Ra&te"));
        MoveRateBox(fSections[secZones]);
        cbxAncillary->show();
        ancillary.TopLine->show();
        lblAreas->hide();
        btnGetZoneA->setText(QStringLiteral("Re&calc. Zone A Rate"));
        btnGetZoneA->show();
        lblZoneAValue->show();
        break;
    case accGeneric:
    case accA3:
        for (TSectionIndex shown : {secAncillary, secOtherAdjustments, secOtherIncome})
            SetSectionShown(shown, true);
        SetSectionShown(secZones, false);
        SetSectionShown(secGFAdjustments, false);
        pnlAdditionalDetailsForOverall->show();
        rgFloorType->setVisible(iType == accGeneric);
        rgReviewClause->setVisible(iType == accGeneric);
        lblZoneARate->setText(QStringLiteral("Overall Ra&te"));
        MoveRateBox(ancillary);
        cbxAncillary->hide();
        ancillary.TopLine->hide();
        lblAreas->show();
        btnGetZoneA->setText(QStringLiteral("Re&calc. Rate"));
        btnGetZoneA->show();
        lblZoneAValue->show();
        break;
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
    fSections[secOtherAdjustments].Name =
        iType == accGeneric || iType == accA3 ? QStringLiteral("Ad&justments") : QStringLiteral("Other Ad&justments");
    ApplySectionVisibility();
    RefreshPanelHeights();
    SetPanelTops();
    scrMain->setVisible(scrollShown);
    AccListDataChanged(fAccList);
}

void TShopwiseFrame::SetSectionShown(TSectionIndex iIndex, bool iShown)
{
    fSections[iIndex].ShownByType = iShown;
}

void TShopwiseFrame::ApplySectionVisibility()
{
    for (int i = 0; i < secCount; ++i) {
        const bool foldable = i == secZones || i == secGFAdjustments || i == secOtherIncome || i == secOtherAdjustments;
        fSections[i].Panel->setVisible(fSections[i].ShownByType && !(fOthersFolded && foldable));
    }
}

void TShopwiseFrame::MoveRateBox(TCalcSection& ioSection)
{
    if (pnlRateBox->parentWidget() == ioSection.LeftStrip)
        return;
    pnlRateBox->setParent(ioSection.LeftStrip);
    ioSection.LeftLayout->insertWidget(0, pnlRateBox);
    pnlRateBox->show();
}

void TShopwiseFrame::SetPanelTops()
{
    const bool scrollShown = !scrMain->isHidden();
    scrMain->hide();
    QList<QWidget*> order;
    for (const TCalcSection& section : fSections)
        order.append(section.Panel);
    order.append(pnlAdditionalDetailsForOverall);
    order.append(pnlSummary);
    for (QWidget* panel : std::as_const(order))
        fHolderLayout->removeWidget(panel);
    for (int i = 0; i < order.size(); ++i)
        fHolderLayout->insertWidget(i, order.at(i));
    // The first section shown needs no line above it.
    bool first = true;
    for (TCalcSection& section : fSections) {
        if (section.Panel->isHidden())
            continue;
        if (&section != &fSections[secAncillary] || fDisplayType == accZoned)
            section.TopLine->setVisible(!first);
        first = false;
    }
    scrMain->setVisible(scrollShown);
}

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

void TShopwiseFrame::SetSectionCaption(TCalcSection& ioSection, QWidget* iCaptionWidget, const QString& iName)
{
    const int rows = ioSection.Box->FrameCount();
    const QString text = rows > 0 ? QStringLiteral("%1 x %2").arg(iName).arg(rows) : iName;
    if (auto* tick = qobject_cast<QCheckBox*>(iCaptionWidget))
        tick->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(iCaptionWidget))
        label->setText(text);
}

void TShopwiseFrame::RefreshListSection(TCalcSection& ioSection, bool iExpanded, bool iTickChanged, bool iAddWhenTicked,
                                        void (TShopwiseFrame::*iAddRow)())
{
    bool removedBlank = false;
    if (iExpanded) {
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
    s.Box->SetDisplayHeight(s.Panel, s.MinHeight);
    SetSectionCaption(s, s.Caption, s.Name);
}

void TShopwiseFrame::RefreshGFAdjustmentsSection(bool iTickChanged)
{
    TCalcSection& s = fSections[secGFAdjustments];
    RefreshListSection(s, cbxGFAdjustments->isChecked(), iTickChanged, true, &TShopwiseFrame::AddNewGFAdjustmentRow);
    SetSectionCaption(s, cbxGFAdjustments, s.Name);
}

void TShopwiseFrame::RefreshAncillarySection(bool iTickChanged)
{
    TCalcSection& s = fSections[secAncillary];
    const bool overall = fDisplayType == accGeneric || fDisplayType == accA3;
    RefreshListSection(s, cbxAncillary->isChecked() || overall, iTickChanged, fDisplayType == accZoned,
                       &TShopwiseFrame::AddNewAncillaryRow);
    if (overall) {
        SetSectionCaption(s, lblAreas, QStringLiteral("Areas"));
        cbxAncillary->setText(s.Name);
    } else {
        SetSectionCaption(s, cbxAncillary, s.Name);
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
    RefreshListSection(s, cbxOtherIncome->isChecked(), iTickChanged, true, &TShopwiseFrame::AddNewOtherIncomeRow);
    SetSectionCaption(s, cbxOtherIncome, s.Name);
}

void TShopwiseFrame::RefreshSpecificationsSection(bool iTickChanged)
{
    TCalcSection& s = fSections[secSpecifications];
    RefreshListSection(s, cbxSpecification->isChecked(), iTickChanged, true, &TShopwiseFrame::AddNewSpecificationRow);
    SetSectionCaption(s, cbxSpecification, s.Name);
}

void TShopwiseFrame::RefreshOtherAdjustmentsSection(bool iTickChanged)
{
    TCalcSection& s = fSections[secOtherAdjustments];
    RefreshListSection(s, cbxAncAdj->isChecked(), iTickChanged, true, &TShopwiseFrame::AddNewOtherAdjustmentRow);
    SetSectionCaption(s, cbxAncAdj, s.Name);
}

// ---------------------------------------------------------------------------------------------
// Adding and removing rows

void TShopwiseFrame::SetupNewRow(TAccomDataFrame* ioFrame, const char* iKind)
{
    ioFrame->setObjectName(QLatin1String(iKind) + MakeTimeStampedID(4));
}

template <class TFrame, class TItem, class TAddNew, class TBind>
TFrame* TShopwiseFrame::AddRow(TSectionIndex iSection, const char* iKind, TItem* iItem, TAddNew iAddNew, TBind iBind,
                               void (TFrame::*iFocus)())
{
    if (!fAccList)
        return nullptr;
    TRVXAccomScrollBox* box = fSections[iSection].Box;
    TItem* item = iItem ? iItem : iAddNew(*fAccList);
    auto* row = new TFrame(box->widget());
    SetupNewRow(row, iKind);
    iBind(*row, item);
    box->AddFrame(row);
    // While the screen is being built, the sections and the adjustments are refreshed once at the end.
    if (FUpdatingFrame)
        return row;
    RefreshSectionAndDependants(iSection);
    // A new ancillary row takes the focus whenever the sections show; the others while their own does.
    const bool focusable = iSection == secAncillary ? scrMain->isVisible() : box->isVisible();
    if (!iItem && focusable) {
        (row->*iFocus)();
        scrMain->ensureWidgetVisible(row, 0, kRowHeight);
    }
    return row;
}

TZoneFrame* TShopwiseFrame::AddZoneFrame(TRVXZonedAccommodation* iZone)
{
    return AddRow(
        secZones, "ZoneFrame", iZone, [](TRVXAccommodationList& ioList) { return ioList.AddGFAccommodation(); },
        [this](TZoneFrame& ioRow, TRVXZonedAccommodation* iItem) { ioRow.SetZone(iItem, fAccList); },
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

void TShopwiseFrame::RefreshSectionAndDependants(TSectionIndex iSection)
{
    RefreshSection(iSection);
    // The "Applies to" lists of the adjustments name the zones, the areas and the items of income.
    if (iSection == secZones)
        fSections[secGFAdjustments].Box->Refresh();
    else if (iSection == secAncillary || iSection == secBasicAcc || iSection == secOtherIncome)
        fSections[secOtherAdjustments].Box->Refresh();
}

void TShopwiseFrame::RemoveFocusedRow(TSectionIndex iSection)
{
    if (fSections[iSection].Box->DeleteFocusedFrame())
        MarkModified();
    if (iSection != secSpecifications)
        AccListDataChanged(fAccList);
    RefreshSectionAndDependants(iSection);
}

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

void TShopwiseFrame::AddSetNumberOfZones(int ZoneCount)
{
    if (!fAccList)
        return;
    TRVXAccomScrollBox* box = fSections[secZones].Box;
    box->hide();
    box->DeleteAllFrames(true);
    for (int i = 0; i < ZoneCount; ++i)
        AddZoneFrame();
    fSections[secGFAdjustments].Box->Refresh();
    box->show();
    MarkModified();
    // The zones that went may have carried area: the totals must not show them any longer.
    AccListDataChanged(fAccList);
    RefreshZonesSection();
    box->SetFocusToFirstFrame();
}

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

void TShopwiseFrame::cbxGFAdjustmentsClick()
{
    RefreshGFAdjustmentsSection(true);
}

void TShopwiseFrame::cbxAncillaryClick()
{
    RefreshAncillarySection(true);
}

void TShopwiseFrame::cbxAncAdjClick()
{
    RefreshOtherAdjustmentsSection(true);
}

void TShopwiseFrame::cbxOtherIncomeClick()
{
    RefreshOtherIncomeSection(true);
}

void TShopwiseFrame::cbxSpecificationClick()
{
    RefreshSpecificationsSection(true);
}

void TShopwiseFrame::MarkModified()
{
    // Adding, deleting and moving rows raise no change in the analysis; the user's work must still
    // count as unsaved.
    if (fAccList)
        fAccList->SetModified(true);
}

// ---------------------------------------------------------------------------------------------
// Refreshing from the analysis

void TShopwiseFrame::AccListDataChanged(TRVXObject* /*Sender*/)
{
    if (FUpdatingFrame || !fAccList)
        return;
    try {
        TRVXAccommodationList& list = *fAccList;
        const bool manual = list.ManualITZA();
        {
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
            edITZA->SetOutline(list.RoundITZAValue() ? RVXCalcColours::Warning() : QColor());
            edITZA->setToolTip(list.RoundITZAValue() ? QStringLiteral("Value rounded") : QString());
        }
        edGIA->ShowText(FormatNumberStyle(list.GetTotalWeightedGroundFloorArea(true), 0));
        const double itza = manual ? list.ManualITZAFigure() : list.GetTotalWeightedGroundFloorArea(false);
        // What the user is typing into the manual ITZA box stays as typed while it reads as the figure.
        const bool typing = manual && edITZA->hasFocus() && StrToFloatLenient(edITZA->text()) == itza;
        if (!typing)
            edITZA->ShowText(FormatNumberStyle(itza, 1));
        edTotalAncillaryArea->ShowText(FormatNumberStyle(list.GetTotalUnweightedAncillaryArea(), 0));

        const double total = list.GetTotalERVDeductionsAndAdjustments();
        edTotalGFRent->ShowText(Money(list.GetGFERV()));
        edTotalCalcRent->ShowText(Money(total));
        edNetEffectiveRent->ShowText(Money(list.GetTotalERVAndAdjustments()));
        edTotalGFAdj->ShowText(Money(list.GetGFAdjustmentsTotal()));
        edTotalAncillaryRent->ShowText(Money(list.GetAncillaryERV()));
        edTotalAncAdj->ShowText(Money(list.GetAncillaryAdjustmentsTotal()));
        edOtherIncomeTotal->ShowText(Money(list.GetOtherIncomeTotal()));
        edBasicAccTotalRent->ShowText(Money(list.GetBasicAccommodationTotalERV()));
        edBasicAccTotalArea->ShowText(FormatNumberStyle(list.GetBasicAccommodationTotalArea(), 0));

        if (list.ERVSay() != 0) {
            edRFValue->ShowText(Money(list.GetValueOfRentFreeDeductionFromRent(list.ERVSay())));
            edFitOutMonthsValue->ShowText(Money(list.GetValueOfFitOutRentFreeDeductionFromRent(list.ERVSay())));
        } else {
            edRFValue->ShowText(Money(0));
            edFitOutMonthsValue->ShowText(Money(0));
        }
        edFitOutValue->ShowText(Money(list.GetValueOfFitOutAllowance()));
        edCapContribValue->ShowText(Money(list.GetValueOfCapitalContribution()));

        if (total > 0) {
            const bool agreed = std::fabs(edRentSay->Value() - total) / total <= 0.005;
            RVXCalcColours::SetTextColour(btnGetZoneA,
                                          agreed ? RVXCalcColours::WindowTextColour() : RVXCalcColours::Warning());
        }
        RVXCalcColours::SetTextColour(edRentSay, btnGetZoneA->palette().color(QPalette::ButtonText));

        fSections[secGFAdjustments].Box->Refresh();
        fSections[secOtherAdjustments].Box->Refresh();
        fSections[secAncillary].Box->Refresh();
        fSections[secZones].Box->Refresh();
    } catch (const std::exception& error) {
        ShowError(error);
    }

    if (!fAutoCalc && fCalcBehaviour != cbDefault) {
        fAutoCalc = true;
        try {
            switch (fCalcBehaviour) {
            case cbRecalcZoneA:
                btnGetZoneAClick();
                break;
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
        } catch (const std::exception& error) {
            ShowError(error);
        }
        fAutoCalc = false;
    }
    if (fAccList)
        setEnabled(!fAccList->AreasLocked());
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
    try {
        TRVXAccommodationList& list = *fAccList;
        if (memNotes->toPlainText() != list.Notes()) {
            list.SetNotes(memNotes->toPlainText());
            MarkModified(); // the plain assignment raises no change; typed notes are still unsaved work
        }
        list.SetManualITZA(chkManualITZA->isChecked());
        if (list.ManualITZA())
            list.SetManualITZAFigure(StrToFloatLenient(edITZA->text()));
        list.SetRoundITZAValue(actRoundITZA->isChecked());
        list.SetZoneARate(edZoneARate->Value());
        list.SetERVSay(edRentSay->Value());
        list.SetCapitalContributionCurrency(edCapitalContribution->Value());
        list.SetFitOutPeriodExplicit(cbFitOutExplicit->isChecked());
        if (cbFitOutExplicit->isChecked())
            list.SetFitOutPeriodInMonths(edFitOutMonths->Value());
        list.SetFitOutAllowanceCurrency(edFitOutAllowance->Value());
        list.SetRentFreePeriodInMonths(edRentFree->Value());
        list.SetAmortisationPeriodInMonths(static_cast<int>(edAmortisePeriod->Value()));
        list.SetTargetRentForDeductions(TRVXCurrency::FromDouble(edRentSay->Value()));
        list.SetParkingSpaces(static_cast<int>(edParkingSpaces->Value()));
        list.SetParkingNotes(memParkingNotes->toPlainText());
        const int floor = fFloorTypeButtons->checkedId();
        list.SetFloorType(floor == 0 ? aftNetInt : floor == 1 ? aftGrossInt : aftGrossExt);
        const int review = fReviewClauseButtons->checkedId();
        list.SetReviewClause(review == 0 ? arcShell : review == 1 ? arcFitted : arcUnknown);
    } catch (const std::exception& error) {
        ShowError(error);
    }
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

void TShopwiseFrame::RefreshCopyTotalVisibility()
{
    if (fAccList)
        btnCopyTotal->setVisible(fAccList->RentFreePeriodInMonths() + fAccList->FitOutPeriodInMonths() == 0);
}

void TShopwiseFrame::chkManualITZAClick()
{
    UpdateAccList();
    if (!FUpdatingFrame && !edITZA->isReadOnly()) {
        edITZA->setFocus(Qt::OtherFocusReason);
        edITZA->selectAll();
    }
}

void TShopwiseFrame::edITZAChange()
{
    if (!edITZA->isReadOnly())
        UpdateAccList();
}

void TShopwiseFrame::cbFitOutExplicitClick()
{
    UpdateAccList();
    EnableFitOutControls(cbFitOutExplicit->isChecked());
}

void TShopwiseFrame::EnableFitOutControls(bool iEnable)
{
    lblFitOutMonths->setEnabled(iEnable);
    edFitOutMonths->setEnabled(iEnable);
    lblFitOutAllowance->setEnabled(iEnable);
    edFitOutAllowance->setEnabled(iEnable);
    if (!iEnable)
        edFitOutMonths->SetValue(3); // the usual period, shown as guidance; the analysis keeps its own
}

void TShopwiseFrame::SetAmortisationYears(int iYears)
{
    edAmortisePeriod->SetValue(iYears * 12);
}

void TShopwiseFrame::btnViewNotesClick()
{
    QString result;
    TNotesViewerForm::DisplayNotesViewerNonDB(memNotes->toPlainText(), result);
    if (result != memNotes->toPlainText())
        memNotes->setPlainText(result);
}

void TShopwiseFrame::btnFitOutHelpClick()
{
    TExplainFitOutForm::ShowExplanation();
}

// ---------------------------------------------------------------------------------------------
// Behaviours, the back-solve and the copy command

void TShopwiseFrame::SetCalculateBehaviour(TCalculateBehaviour iBehaviour)
{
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
    for (QAction* action : fBehaviourGroup->actions())
        if (action->data().toInt() == static_cast<int>(iBehaviour))
            action->setChecked(true);
    if (fFlashTimer->isActive())
        RestoreRateEditorColour();
}

void TShopwiseFrame::btnGetZoneAClick()
{
    if (!fAccList)
        return;
    const double rentSay = edRentSay->Value();
    if (rentSay == 0) {
        Dialogs().ShowInformation(kRentSayMessage);
        edRentSay->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        const TShopwiseRec result = fAccList->CalculateZoneARateFromTargetRent(rentSay, true);
        edZoneARate->SetValue(result.ZoneAWithDeductions);
        if (result.AreDeductions)
            lblZoneANoDeduct->setText(
                QStringLiteral("(%1)").arg(FormatCurrencyStyle(result.ZoneAWithoutDeductions, 2)));
        lblZoneANoDeduct->setVisible(result.AreDeductions);
        UpdateZoneAValueLabel();
        UpdateAccList();
        if (!fAutoCalc)
            FlashZoneARate();
    } catch (const std::exception& error) {
        ShowError(error);
    }
}

void TShopwiseFrame::UpdateZoneAValueLabel()
{
    QString text = FormatFloat(QStringLiteral("£,#0.00;-£,#0.00"), edZoneARate->Value());
    if (!lblZoneANoDeduct->isHidden())
        text += QLatin1Char(' ') + lblZoneANoDeduct->text();
    lblZoneAValue->setText(text);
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
    RVXCalcColours::SetBoxColour(edZoneARate, RVXCalcColours::SkyBlue());
    fFlashTimer->start();
}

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
    RVXCalcColours::SetBoxColour(edZoneARate, fCalcBehaviour == cbRecalcZoneA ? RVXCalcColours::ButtonFaceColour()
                                                                              : RVXCalcColours::WindowColour());
}

bool TShopwiseFrame::FlashingZoneARate() const
{
    return fFlashTimer->isActive();
}

void TShopwiseFrame::ShowError(const std::exception& iError)
{
    Dialogs().ShowError(ErrorText(iError));
}

// ---------------------------------------------------------------------------------------------
// Mouse: the wheel, header double-clicks and the hover colour of the buttons

void TShopwiseFrame::HeaderDoubleClick(TSectionIndex iIndex)
{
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
    return QFrame::eventFilter(iWatched, iEvent);
}
