#include "calculator/frAncillary.h"

#include "analysis/RVXAccommodation.h"
#include "objects/RVXDisplayFormat.h"
#include "objects/RVXNumberText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kUseWidth = 96;
constexpr int kWeightingWidth = 80;
constexpr int kOtherWidth = 58;
constexpr int kRateWidth = 80;

QWidget* MakeGroup(QWidget* iParent, const char* iName)
{
    auto* group = new QWidget(iParent);
    group->setObjectName(QLatin1String(iName));
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    return group;
}

QComboBox* MakeNumberChoice(QWidget* iParent, const char* iName, const QString& iKey, const QStringList& iChoices)
{
    QComboBox* box = RVXRowGeometry::MakeChoiceBox(iParent, iName, iKey, iChoices, true);
    box->setCompleter(nullptr); // a typed weighting stays as typed
    box->lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
}

// Sets a box's text unless it already reads as the same number (so typing "1." is not undone).
void ShowNumber(QComboBox* ioBox, const TRVXShownNumber& iShown)
{
    if (StrToFloatLenient(ioBox->currentText()) != iShown.Value)
        ioBox->setEditText(iShown.Text);
}

} // namespace

TAncillaryFrame::TAncillaryFrame(QWidget* iParent) : TAccomDataFrame(iParent)
{
    using namespace RVXRowGeometry;
    QHBoxLayout* cells = MakeCellLayout(this);

    edAncillaryName = MakeChoiceBox(this, "edAncillaryName", QStringLiteral("AncillaryNames"), AncillaryNames(), true);
    cells->addWidget(edAncillaryName, 1);

    edAncillaryArea = new TRVXSpinEdit(this);
    edAncillaryArea->setObjectName(QStringLiteral("edAncillaryArea"));
    edAncillaryArea->SetRange(-1e12, 1e12);
    edAncillaryArea->SetIncrements(5, 100);
    RVXAreaConversion::AddConversionMenu(edAncillaryArea);
    AddCell(cells, edAncillaryArea, kAreaWidth);

    edUse = MakeChoiceBox(this, "edUse", QStringLiteral("AncillaryUses"), AncillaryUses(), true);
    AddCell(cells, edUse, kUseWidth);

    // The A/x and the percentage weighting share the weighting column; one of them is shown.
    pnlZoneAWeighting = MakeGroup(this, "pnlZoneAWeighting");
    lblWeighting = MakeCellLabel(pnlZoneAWeighting, QStringLiteral(" A/"), "lblWeighting");
    lblWeighting->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbWeightings =
        MakeNumberChoice(pnlZoneAWeighting, "cbWeightings", QStringLiteral("AncillaryWeightings"), ZonedWeightings());
    pnlZoneAWeighting->layout()->addWidget(lblWeighting);
    static_cast<QHBoxLayout*>(pnlZoneAWeighting->layout())->addWidget(cbWeightings, 1);
    AddCell(cells, pnlZoneAWeighting, kWeightingWidth);

    pnlPercentageWeighting = MakeGroup(this, "pnlPercentageWeighting");
    cmbWeightingsPerc = MakeNumberChoice(pnlPercentageWeighting, "cmbWeightingsPerc",
                                         QStringLiteral("PercentageWeightings"), PercentageWeightings());
    lblPercent = MakeCellLabel(pnlPercentageWeighting, QStringLiteral("%"), "lblPercent");
    static_cast<QHBoxLayout*>(pnlPercentageWeighting->layout())->addWidget(cmbWeightingsPerc, 1);
    pnlPercentageWeighting->layout()->addWidget(lblPercent);
    AddCell(cells, pnlPercentageWeighting, kWeightingWidth);
    pnlPercentageWeighting->hide();

    chkDontUseZoneA = new QCheckBox(QStringLiteral("Other"), this);
    chkDontUseZoneA->setObjectName(QStringLiteral("chkDontUseZoneA"));
    AddCell(cells, chkDontUseZoneA, kOtherWidth);

    edRate = new TRVXCurrencyEdit(this);
    edRate->setObjectName(QStringLiteral("edRate"));
    edRate->SetFormats(QStringLiteral("£,0.00;-£,0.00"), QStringLiteral("0.00;-0.00"));
    edRate->setEnabled(false);
    AddCell(cells, edRate, kRateWidth);

    edRent = new TRVXDisplayBox(this);
    edRent->setObjectName(QStringLiteral("edRent"));
    AddCell(cells, edRent, kValueWidth);

    AddEditor(edAncillaryName);
    AddEditor(edAncillaryArea, 1);
    AddEditor(edUse);
    AddEditor(cmbWeightingsPerc, 2);
    AddEditor(cbWeightings, 3);
    AddEditor(chkDontUseZoneA);
    AddEditor(edRate);
    AddEditor(edRent);
    setAcceptDrops(true);

    const auto store = [this] { StoreArea(); };
    connect(edAncillaryName, &QComboBox::currentTextChanged, this, store);
    connect(edAncillaryArea, &TRVXSpinEdit::ValueChanged, this, store);
    connect(edUse, &QComboBox::currentTextChanged, this, store);
    connect(cbWeightings, &QComboBox::currentTextChanged, this, store);
    connect(cmbWeightingsPerc, &QComboBox::currentTextChanged, this, store);
    connect(edRate, &TRVXCurrencyEdit::ValueChanged, this, store);
    connect(chkDontUseZoneA, &QCheckBox::toggled, this, &TAncillaryFrame::chkDontUseZoneAClick);
}

QList<int> TAncillaryFrame::CellWidths()
{
    return {RVXRowGeometry::kAreaWidth, kUseWidth, kWeightingWidth, kOtherWidth, kRateWidth,
            RVXRowGeometry::kValueWidth};
}

const QStringList& TAncillaryFrame::AncillaryNames()
{
    static const QStringList names{"Basement",    "Ground Floor", "First Floor", "Second Floor",
                                   "Third Floor", "Fourth Floor", "Mezzanine",   "Other"};
    return names;
}

const QStringList& TAncillaryFrame::AncillaryUses()
{
    static const QStringList uses{"Ancillary", "Sales", "Storage", "Other"};
    return uses;
}

const QStringList& TAncillaryFrame::ZonedWeightings()
{
    static const QStringList weightings{"10", "11", "12", "13", "14", "15", "16", "17",
                                        "18", "19", "20", "25", "30", "35", "40"};
    return weightings;
}

const QStringList& TAncillaryFrame::PercentageWeightings()
{
    static const QStringList weightings{"100", "10", "25", "33", "50", "66", "75"};
    return weightings;
}

void TAncillaryFrame::SetArea(TRVXAncillaryAccommodation* AnArea, TRVXAccommodationList* AList)
{
    FUpdatingFrame = true;
    fList = AList;
    fAncillaryArea = AnArea;
    edAncillaryName->setEditText(fAncillaryArea->AccUnitName());
    edAncillaryArea->SetValue(fAncillaryArea->Area());
    edUse->setEditText(fAncillaryArea->Use());
    // Both kinds show the weighting column of their model; an own-rate row keeps it, disabled.
    SetWeightings();
    const bool ownRate = fAncillaryArea->GetUseOtherRate();
    chkDontUseZoneA->setChecked(ownRate);
    if (ownRate)
        edRate->SetValue(fAncillaryArea->OtherRate());
    EnableRateOrWeighting();
    Recalculate();
    FUpdatingFrame = false;
}

void TAncillaryFrame::SetWeightings()
{
    if (!fAncillaryArea)
        return;
    const bool wasUpdating = FUpdatingFrame;
    FUpdatingFrame = true;
    if (fAncillaryArea->AccommodationType() != accZoned) {
        const double percentage = fAncillaryArea->PercentageWeighting();
        fShownPercentage = {FormatFloat(QString(), percentage), percentage};
        ShowNumber(cmbWeightingsPerc, fShownPercentage);
        pnlZoneAWeighting->setVisible(false);
        pnlPercentageWeighting->setVisible(true);
    } else {
        const double denominator = RVXRowGeometry::TruncateToDecimals(fAncillaryArea->Denominator(), 4);
        fShownDenominator = {FormatFloat(QStringLiteral("0.####"), denominator), fAncillaryArea->Denominator()};
        ShowNumber(cbWeightings, fShownDenominator);
        pnlPercentageWeighting->setVisible(false);
        pnlZoneAWeighting->setVisible(true);
    }
    FUpdatingFrame = wasUpdating;
}

void TAncillaryFrame::chkDontUseZoneAClick()
{
    EnableRateOrWeighting();
    StoreArea();
}

void TAncillaryFrame::EnableRateOrWeighting()
{
    const bool ownRate = chkDontUseZoneA->isChecked();
    lblWeighting->setEnabled(!ownRate);
    cbWeightings->setEnabled(!ownRate);
    cmbWeightingsPerc->setEnabled(!ownRate);
    lblPercent->setEnabled(!ownRate);
    edRate->setEnabled(ownRate);
}

void TAncillaryFrame::StoreArea()
{
    if (FUpdatingFrame || !fAncillaryArea)
        return;
    FUpdatingObject = true;
    fAncillaryArea->SetAccUnitName(edAncillaryName->currentText());
    fAncillaryArea->SetArea(edAncillaryArea->Value());
    if (edUse->currentText() != fAncillaryArea->Use()) {
        fAncillaryArea->SetUse(edUse->currentText());
        // The plain assignment raises no change; the typed use must still count as unsaved work.
        if (fList)
            fList->SetModified(true);
    }
    if (chkDontUseZoneA->isChecked()) {
        fAncillaryArea->SetUseOtherRate(true);
        fAncillaryArea->SetOtherRate(edRate->Value());
    } else {
        fAncillaryArea->SetUseOtherRate(false);
        fAncillaryArea->SetERVPerSqUnit(fAncillaryArea->ParentZoneARate().ToDouble());
        if (fAncillaryArea->AccommodationType() != accZoned)
            fAncillaryArea->SetPercentageWeighting(fShownPercentage.Read(cmbWeightingsPerc->currentText()));
        else
            fAncillaryArea->SetDenominator(fShownDenominator.Read(cbWeightings->currentText()));
    }
    FUpdatingObject = false;
    Recalculate();
}

void TAncillaryFrame::Recalculate()
{
    if (fAncillaryArea)
        edRent->ShowText(FormatNumberStyle(fAncillaryArea->TotalERV(), 0));
}

void TAncillaryFrame::Refresh()
{
    SetWeightings();
    Recalculate();
}

void TAncillaryFrame::DeleteAccObject()
{
    if (fList && fAncillaryArea)
        fList->DeleteAncillaryAccommodation(fAncillaryArea);
    fAncillaryArea = nullptr;
}

bool TAncillaryFrame::IsBlankFrame() const
{
    return !fAncillaryArea || fAncillaryArea->IsBlank();
}

QString TAncillaryFrame::AccObjectName() const
{
    return fAncillaryArea ? fAncillaryArea->AccUnitName() : QString();
}

void TAncillaryFrame::MoveAccObjectTo(TAccomDataFrame* iTarget)
{
    auto* target = qobject_cast<TAncillaryFrame*>(iTarget);
    if (fList && fAncillaryArea && target && target->fAncillaryArea)
        fList->MoveAncillaryAccom(fAncillaryArea, target->fAncillaryArea);
}

void TAncillaryFrame::FocusDefault()
{
    edAncillaryName->setFocus(Qt::OtherFocusReason);
    edAncillaryName->lineEdit()->selectAll();
}
