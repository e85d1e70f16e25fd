/*
 * Builds the quick-start wizard frame and runs it as a modal dialog whose result is a
 * TZoneAWizard. Each count group is an exclusive button group whose button ids are the counts
 * themselves, so every count click handler just stores the clicked id in fResult. Choosing the
 * kind of analysis enables or disables the two ground-floor groups and retitles the areas group.
 * ShowAsModalForm wraps a frame in a dialog, connects the frame's two signals to accept and
 * reject, and after exec reads the result through GetWizardResult, which clears the counts that do
 * not apply to the chosen kind.
 */
#include "calculator/frGetStarted.h"

#include "desktop/RVXMainForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// About 94% opaque (240 / 255).
constexpr double kDialogOpacity = 240.0 / 255.0;

// The areas group's caption before a type is chosen, then for zoned and for the other models.
const QString kAncillaryCaptionAtStart = QStringLiteral("How many Additional / Ancillary areas?");
const QString kAncillaryCaptionZoned = QStringLiteral("How many Ancillary areas?");
const QString kAncillaryCaptionOverall = QStringLiteral("How many areas?");

// Changes only the Button role of the button's palette.
void SetButtonColour(QPushButton* ioButton, const QColor& iColour)
{
    QPalette palette = ioButton->palette();
    palette.setColor(QPalette::Button, iColour);
    ioButton->setPalette(palette);
}

} // namespace

TGetStartedFrame::TGetStartedFrame(QWidget* iParent) : QFrame(iParent)
{
    setObjectName(QStringLiteral("GetStartedFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);

    lblGetStarted = new QLabel(QStringLiteral("Rental Analysis - Quick Start Wizard"), this);
    lblGetStarted->setObjectName(QStringLiteral("lblGetStarted"));
    QFont title = lblGetStarted->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.4);
    lblGetStarted->setFont(title);
    layout->addWidget(lblGetStarted);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(12);
    layout->addLayout(columns, 1);

    // Left: the kind of analysis and the templates.
    auto* left = new QVBoxLayout;
    left->setSpacing(10);
    gbxKindOfAnalysis = new QGroupBox(QStringLiteral("Select type of analysis"), this);
    gbxKindOfAnalysis->setObjectName(QStringLiteral("gbxKindOfAnalysis"));
    auto* kinds = new QVBoxLayout(gbxKindOfAnalysis);
    // Button ids 0 to 4 follow the caption order and are cast to TRVXAccommodationType on click,
    // so the captions must keep the enumeration's order.
    fKindButtons = new QButtonGroup(gbxKindOfAnalysis);
    const QStringList kindCaptions{QStringLiteral("Retail Zoning"), QStringLiteral("Overall Analysis, eg. Stores"),
                                   QStringLiteral("A3/Food or Restaurant"), QStringLiteral("Offices"),
                                   QStringLiteral("Industrial")};
    for (int i = 0; i < kindCaptions.size(); ++i) {
        auto* radio = new QRadioButton(kindCaptions.at(i), gbxKindOfAnalysis);
        radio->setObjectName(QStringLiteral("rbKind%1").arg(i));
        fKindButtons->addButton(radio, i);
        kinds->addWidget(radio);
    }
    // Retail Zoning starts checked to match fResult's default of accZoned. Checking by code does
    // not emit idClicked, so the group states and the areas caption stay as first built until the
    // user clicks a kind.
    fKindButtons->button(0)->setChecked(true);
    left->addWidget(gbxKindOfAnalysis);

    gbxTemplates = new QGroupBox(QStringLiteral("Or double-click a template"), this);
    gbxTemplates->setObjectName(QStringLiteral("gbxTemplates"));
    auto* templates = new QVBoxLayout(gbxTemplates);
    lstTemplates = new QListWidget(gbxTemplates);
    lstTemplates->setObjectName(QStringLiteral("lstTemplates"));
    templates->addWidget(lstTemplates);
    left->addWidget(gbxTemplates, 1);
    // The templates list takes the spare height of the left column, and the left and right columns
    // share the width 4 to 5.
    columns->addLayout(left, 4);

    // Right: the counts.
    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    // One zone starts down, matching ZoneCount's default of 1.
    gbxGroundFloor = MakeCountGroup("gbxGroundFloor", QStringLiteral("How many Ground Floor (GF) zones?"), "btnZones",
                                    {1, 2, 3, 4, 5, 6, 7}, 1, fZoneButtons);
    // The zones group has one more choice: a single zone whose ITZA is entered by hand.
    auto* itzaOnly = new QToolButton(gbxGroundFloor);
    // Its id and tag of 0 make a click store ZoneCount 0, the hand-entered ITZA case. It sits on
    // row 1 under the seven count buttons and spans all seven columns.
    itzaOnly->setObjectName(QStringLiteral("btnZones0"));
    itzaOnly->setText(QStringLiteral("0 - Will just enter an ITZA"));
    itzaOnly->setCheckable(true);
    itzaOnly->setProperty("Tag", 0);
    itzaOnly->setMinimumHeight(26);
    fZoneButtons->addButton(itzaOnly, 0);
    static_cast<QGridLayout*>(gbxGroundFloor->layout())->addWidget(itzaOnly, 1, 0, 1, 7);
    right->addWidget(gbxGroundFloor);

    // The default of 0 here, and in the next two groups, matches the record's zero defaults, so
    // the buttons and fResult agree before any click.
    gbxGFAdjustments = MakeCountGroup("gbxGFAdjustments", QStringLiteral("How many GF adjustments?"),
                                      "btnGFAdjustments", {0, 1, 2, 3}, 0, fGFAdjustmentButtons);
    auto* note =
        new QLabel(QStringLiteral("Disabilities or allowances that apply to the ground floor only"), gbxGFAdjustments);
    note->setObjectName(QStringLiteral("lbGFAdjustmentsNote"));
    note->setWordWrap(true);
    static_cast<QGridLayout*>(gbxGFAdjustments->layout())->addWidget(note, 1, 0, 1, 7);
    right->addWidget(gbxGFAdjustments);

    gbxAncillary = MakeCountGroup("gbxAncillary", kAncillaryCaptionAtStart, "btnAncillary", {0, 1, 2, 3, 4, 5, 6}, 0,
                                  fAncillaryButtons);
    right->addWidget(gbxAncillary);
    gbxOtherAdjustments = MakeCountGroup("gbxOtherAdjustments", QStringLiteral("Overall adjustments?"),
                                         "btnOtherAdjustments", {0, 1, 2, 3}, 0, fOtherAdjustmentButtons);
    right->addWidget(gbxOtherAdjustments);
    right->addStretch(1);
    columns->addLayout(right, 5);

    lblReassure = new QLabel(
        QStringLiteral("If you need more zones or areas, you can add them once you've started your analysis."), this);
    lblReassure->setObjectName(QStringLiteral("lblReassure"));
    lblReassure->setWordWrap(true);
    layout->addWidget(lblReassure);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnGetStarted = new QPushButton(QStringLiteral("Enter analysis details..."), this);
    btnGetStarted->setObjectName(QStringLiteral("btnGetStarted"));
    btnGetStarted->setDefault(true);
    btnGetStarted->setMinimumHeight(30);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setMinimumHeight(30);
    buttons->addWidget(btnGetStarted);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    // The count buttons show plainly which one is down.
    setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid #8fa3bd; border-radius: 3px; background: #f7f9fc; padding: 2px 6px; }"
        "QToolButton:hover { background: #dce8f6; }"
        "QToolButton:checked { background: #2f6fba; border-color: #245a99; color: white; font-weight: bold; }"
        "QToolButton:disabled { background: #eceff3; border-color: #c5ccd6; color: #9aa3ad; }"
        "QToolButton:checked:disabled { background: #b8c4d3; color: #eef2f6; }"));

    // idClicked passes the button's id, which MakeCountGroup sets to the tag, so each handler
    // receives the count itself.
    connect(fKindButtons, &QButtonGroup::idClicked, this, &TGetStartedFrame::gbxKindOfAnalysisClick);
    connect(fZoneButtons, &QButtonGroup::idClicked, this, &TGetStartedFrame::gbxGroundFloorClick);
    connect(fGFAdjustmentButtons, &QButtonGroup::idClicked, this, &TGetStartedFrame::gbxGFAdjustmentsClick);
    connect(fAncillaryButtons, &QButtonGroup::idClicked, this, &TGetStartedFrame::gbxAncillaryClick);
    connect(fOtherAdjustmentButtons, &QButtonGroup::idClicked, this, &TGetStartedFrame::gbxOtherAdjustmentsClick);
    // Templates react to itemClicked, so one click both chooses a template and submits.
    connect(lstTemplates, &QListWidget::itemClicked, this, &TGetStartedFrame::lstTemplatesClick);
    // This connects a signal to a signal: pressing the button re-emits GetStartedClicked.
    connect(btnGetStarted, &QPushButton::clicked, this, &TGetStartedFrame::GetStartedClicked);
    connect(btnCancel, &QPushButton::clicked, this, &TGetStartedFrame::btnCancelClick);
    // The list starts empty and disabled; ShowAsModalForm fills it afterwards.
    SetTemplateNames(nullptr);
}

// Makes one group box with a checkable tool button per tag on row 0 of a grid, and returns the new
// button group through oButtons. Each button's id and its Tag property are the tag. Only the
// button whose tag equals iDown starts checked, so none is checked if iDown is not among the tags.
// Because the group is exclusive, clicking a button that is already down leaves it down.
QGroupBox* TGetStartedFrame::MakeCountGroup(const char* iName, const QString& iCaption, const char* iButtonPrefix,
                                            const QList<int>& iTags, int iDown, QButtonGroup*& oButtons)
{
    auto* group = new QGroupBox(iCaption, this);
    group->setObjectName(QLatin1String(iName));
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(6);
    oButtons = new QButtonGroup(group);
    oButtons->setExclusive(true);
    for (int i = 0; i < iTags.size(); ++i) {
        const int tag = iTags.at(i);
        auto* button = new QToolButton(group);
        button->setObjectName(QLatin1String(iButtonPrefix) + QString::number(tag));
        button->setText(QString::number(tag));
        button->setCheckable(true);
        button->setChecked(tag == iDown);
        button->setProperty("Tag", tag);
        button->setFixedSize(36, 26);
        oButtons->addButton(button, tag);
        grid->addWidget(button, 0, i);
    }
    // Column 7 stays empty and takes the spare width, so the buttons pack to the left. The widest
    // group has seven tags, in columns 0 to 6, and callers place extra widgets on row 1 across
    // those seven columns.
    grid->setColumnStretch(7, 1);
    return group;
}

TZoneAWizard TGetStartedFrame::ShowAsModalForm(const QStringList* ATemplateList)
{
    QWidget* mainForm = MainForm();
    // The frame is a child of this stack dialog, so it is still alive after exec and its result
    // can be read before the dialog is destroyed on return.
    QDialog dialog(mainForm ? mainForm : QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("GetStartedDialog"));
    dialog.setWindowTitle(QStringLiteral("Quick Start Wizard"));
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog.setWindowOpacity(kDialogOpacity);
    TakeMainFormLook(&dialog, false);
    auto* frame = new TGetStartedFrame(&dialog);
    frame->SetTemplateNames(ATemplateList);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    // Both push buttons take the dialog's window colour, which is read after TakeMainFormLook has
    // run.
    const QColor colour = dialog.palette().color(QPalette::Window);
    SetButtonColour(frame->btnGetStarted, colour);
    SetButtonColour(frame->btnCancel, colour);
    connect(frame, &TGetStartedFrame::GetStartedClicked, &dialog, &QDialog::accept);
    connect(frame, &TGetStartedFrame::CancelClicked, &dialog, &QDialog::reject);
    // The dialog is at least 720 pixels wide and otherwise takes the frame's hinted size.
    dialog.resize(frame->sizeHint().expandedTo(QSize(720, 0)));

    const int answer = dialog.exec();
    TZoneAWizard result;
    frame->GetWizardResult(result);
    // Closing the dialog by its title bar is a cancel too: nothing the user saw was confirmed.
    if (answer != QDialog::Accepted)
        result.Cancelled = true;
    return result;
}

void TGetStartedFrame::SetTemplateNames(const QStringList* ATemplateList)
{
    lstTemplates->clear();
    if (ATemplateList)
        lstTemplates->addItems(*ATemplateList);
    lstTemplates->setEnabled(ATemplateList != nullptr);
}

// For example, Offices with 3 areas chosen gives ZoneCount 0, GFAdjustmentCount 0, BasicAccCount 3
// and AncillaryCount 0, while a zoned choice passes through unchanged. OtherAdjCount and
// TemplateName are never cleared.
void TGetStartedFrame::GetWizardResult(TZoneAWizard& oResult) const
{
    oResult = fResult;
    if (oResult.AnalysisType != accZoned) {
        oResult.ZoneCount = 0;
        oResult.GFAdjustmentCount = 0;
    }
    if (oResult.AnalysisType == accOffices || oResult.AnalysisType == accIndustrial) {
        oResult.BasicAccCount = oResult.AncillaryCount;
        oResult.AncillaryCount = 0;
    }
}

void TGetStartedFrame::EnableGroup(QGroupBox* ioGroup, bool iEnabled)
{
    // Every descendant is set as well as the box itself, so each button's own enabled state
    // matches the group.
    ioGroup->setEnabled(iEnabled);
    for (QWidget* child : ioGroup->findChildren<QWidget*>())
        child->setEnabled(iEnabled);
}

void TGetStartedFrame::gbxKindOfAnalysisClick(int iIndex)
{
    // qBound keeps the id within 0 to 4 before the cast. The areas and overall-adjustment groups
    // are enabled for every kind; only the two ground-floor groups follow whether the kind is
    // zoned. Counts stored while those groups were enabled stay in fResult until GetWizardResult
    // clears them.
    fResult.AnalysisType = static_cast<TRVXAccommodationType>(qBound(0, iIndex, 4));
    EnableGroup(gbxAncillary, true);
    const bool zoned = fResult.AnalysisType == accZoned;
    EnableGroup(gbxGroundFloor, zoned);
    EnableGroup(gbxGFAdjustments, zoned);
    EnableGroup(gbxOtherAdjustments, true);
    gbxAncillary->setTitle(zoned ? kAncillaryCaptionZoned : kAncillaryCaptionOverall);
    btnGetStarted->setEnabled(true);
}

void TGetStartedFrame::gbxGroundFloorClick(int iTag)
{
    fResult.ZoneCount = iTag;
}

void TGetStartedFrame::gbxGFAdjustmentsClick(int iTag)
{
    fResult.GFAdjustmentCount = iTag;
}

void TGetStartedFrame::gbxAncillaryClick(int iTag)
{
    fResult.AncillaryCount = iTag;
}

void TGetStartedFrame::gbxOtherAdjustmentsClick(int iTag)
{
    fResult.OtherAdjCount = iTag;
}

// Stores the template name, then presses the start button in code. That emits GetStartedClicked
// and so accepts the dialog, and the counts chosen so far are passed on alongside the name.
void TGetStartedFrame::lstTemplatesClick(QListWidgetItem* iItem)
{
    if (!iItem)
        return;
    fResult.TemplateName = iItem->text();
    btnGetStarted->click();
}

void TGetStartedFrame::btnCancelClick()
{
    // The record is marked cancelled before the signal is emitted, so a result read after the
    // dialog's reject already says so.
    fResult.Cancelled = true;
    Q_EMIT CancelClicked();
}
