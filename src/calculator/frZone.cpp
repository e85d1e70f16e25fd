#include "calculator/frZone.h"

#include "analysis/RVXAccommodation.h"
#include "objects/RVXDisplayFormat.h"
#include "objects/RVXNumberText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

constexpr int kWeightingWidth = 88;
constexpr int kITZAWidth = 80;

QString WeightingText(double iDenominator)
{
    return iDenominator == std::trunc(iDenominator) ? FormatFloat(QStringLiteral("0"), iDenominator)
                                                    : FormatNumberStyle(iDenominator, 1);
}

} // namespace

TZoneFrame::TZoneFrame(QWidget* iParent) : TAccomDataFrame(iParent)
{
    using namespace RVXRowGeometry;
    QHBoxLayout* cells = MakeCellLayout(this);

    edZoneName = MakeChoiceBox(this, "edZoneName", QStringLiteral("ZoneNames"), ZoneNames(), true);
    cells->addWidget(edZoneName, 1);

    edZoneArea = new TRVXSpinEdit(this);
    edZoneArea->setObjectName(QStringLiteral("edZoneArea"));
    edZoneArea->SetRange(-1e12, 1e12);
    RVXAreaConversion::AddConversionMenu(edZoneArea);
    AddCell(cells, edZoneArea, kAreaWidth);

    auto* weighting = new QWidget(this);
    weighting->setObjectName(QStringLiteral("pnlWeighting"));
    auto* weightingLayout = new QHBoxLayout(weighting);
    weightingLayout->setContentsMargins(0, 0, 0, 0);
    weightingLayout->setSpacing(2);
    lblWeighting = MakeCellLabel(weighting, QStringLiteral(" A/"), "lblWeighting");
    lblWeighting->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbWeightings = MakeChoiceBox(weighting, "cbWeightings", QStringLiteral("ZoneWeightings"), ZoneWeightings(), true);
    cbWeightings->setCompleter(nullptr); // a typed weighting stays as typed
    cbWeightings->lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    weightingLayout->addWidget(lblWeighting);
    weightingLayout->addWidget(cbWeightings, 1);
    AddCell(cells, weighting, kWeightingWidth);

    edWeightedArea = new TRVXDisplayBox(this);
    edWeightedArea->setObjectName(QStringLiteral("edWeightedArea"));
    AddCell(cells, edWeightedArea, kITZAWidth);
    edRent = new TRVXDisplayBox(this);
    edRent->setObjectName(QStringLiteral("edRent"));
    AddCell(cells, edRent, kValueWidth);

    AddEditor(edZoneName);
    AddEditor(edZoneArea, 2);
    AddEditor(cbWeightings, 3);
    AddEditor(edWeightedArea);
    AddEditor(edRent);
    setAcceptDrops(true);

    connect(edZoneName, &QComboBox::currentTextChanged, this, &TZoneFrame::edZoneNameChange);
    connect(edZoneName->lineEdit(), &QLineEdit::returnPressed, this, &TZoneFrame::edZoneNameChange);
    connect(edZoneArea, &TRVXSpinEdit::ValueChanged, this, &TZoneFrame::edZoneAreaChange);
    connect(cbWeightings, &QComboBox::currentTextChanged, this, &TZoneFrame::cbWeightingsChange);
}

QList<int> TZoneFrame::CellWidths()
{
    return {RVXRowGeometry::kAreaWidth, kWeightingWidth, kITZAWidth, RVXRowGeometry::kValueWidth};
}

const QStringList& TZoneFrame::ZoneNames()
{
    static const QStringList names{"Zone A", "Zone B",  "Zone B1", "Zone B2", "Zone B3",
                                   "Zone C", "Zone C1", "Zone C2", "Zone D",  "Remainder"};
    return names;
}

const QStringList& TZoneFrame::ZoneWeightings()
{
    static const QStringList weightings{"1",  "1.5", "2",  "3",  "4",  "5",  "6",  "7",  "8",  "10", "11", "12",
                                        "14", "15",  "16", "18", "20", "24", "25", "30", "32", "40", "50"};
    return weightings;
}

void TZoneFrame::SetZone(TRVXZonedAccommodation* AZone, TRVXAccommodationList* AList)
{
    FUpdatingFrame = true;
    fList = AList;
    fZone = AZone;
    edZoneName->setEditText(fZone->AccUnitName());
    edZoneArea->SetValue(fZone->Area());
    fShownWeighting = {WeightingText(fZone->Denominator()), fZone->Denominator()};
    cbWeightings->setEditText(fShownWeighting.Text);
    Recalculate();
    FUpdatingFrame = false;
}

void TZoneFrame::StoreZone()
{
    if (FUpdatingFrame || !fZone)
        return;
    FUpdatingObject = true;
    fZone->SetArea(edZoneArea->Value());
    fZone->SetDenominator(fShownWeighting.Read(cbWeightings->currentText()));
    fZone->SetAccUnitName(edZoneName->currentText());
    FUpdatingObject = false;
    Recalculate();
}

void TZoneFrame::edZoneNameChange()
{
    StoreZone();
}

void TZoneFrame::edZoneAreaChange()
{
    StoreZone();
}

void TZoneFrame::cbWeightingsChange()
{
    StoreZone();
}

void TZoneFrame::Recalculate()
{
    if (!fZone)
        return;
    edWeightedArea->ShowText(FormatNumberStyle(fZone->WeightedArea(), 1));
    edRent->ShowText(FormatNumberStyle(fZone->TotalERV(), 0));
}

void TZoneFrame::Refresh()
{
    Recalculate();
}

void TZoneFrame::DeleteAccObject()
{
    if (fList && fZone)
        fList->DeleteGFAccommodation(fZone);
    fZone = nullptr;
}

bool TZoneFrame::IsBlankFrame() const
{
    return !fZone || fZone->IsBlank();
}

QString TZoneFrame::AccObjectName() const
{
    return fZone ? fZone->AccUnitName() : QString();
}

void TZoneFrame::MoveAccObjectTo(TAccomDataFrame* iTarget)
{
    auto* target = qobject_cast<TZoneFrame*>(iTarget);
    if (fList && fZone && target && target->fZone)
        fList->MoveGFAccom(fZone, target->fZone);
}

void TZoneFrame::FocusFrame()
{
    FocusAreaEdit();
}

void TZoneFrame::FocusAreaEdit()
{
    edZoneArea->setFocus(Qt::OtherFocusReason);
    edZoneArea->selectAll();
}
