/*
 * Builds the additional-details panel of an overall analysis: a parking spaces box and notes in a
 * grid, and two radio groups for floor type and review clause. Each group's button ids are its
 * item positions 0 to 2, which ShowDetails and WriteDetails translate to and from the list's
 * enums. Edits of any of these controls raise DetailEdited; a radio group does so only on a user
 * click, not on the setChecked calls of ShowDetails. ShowForOverallModel shows the panel and keeps
 * the two groups for the generic model only.
 */
#include "calculator/frAdditionalDetails.h"

#include "calculator/RVXNumberEditors.h"
#include "calculator/frShopwiseLayout.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace RVXCalcLayout;

TAdditionalDetailsPanel::TAdditionalDetailsPanel(QWidget* iParent) : QFrame(iParent)
{
    setObjectName(QStringLiteral("pnlAdditionalDetailsForOverall"));
    setFrameShape(QFrame::NoFrame);
    QVBoxLayout* outer = MakeRuledPanelLayout(this);
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(kMarginLeft + 4, 2, kMarginRight, 0);
    layout->setSpacing(12);
    outer->addLayout(layout);

    auto* parking = new QGridLayout;
    parking->setHorizontalSpacing(6);
    parking->setVerticalSpacing(4);
    edParkingSpaces = new TRVXSpinEdit(this);
    edParkingSpaces->setObjectName(QStringLiteral("edParkingSpaces"));
    // Whole numbers from 0 to 100000.
    edParkingSpaces->SetWholeNumbers(true);
    edParkingSpaces->SetRange(0, 100000);
    edParkingSpaces->setFixedWidth(80);
    memParkingNotes = new QPlainTextEdit(this);
    memParkingNotes->setObjectName(QStringLiteral("memParkingNotes"));
    memParkingNotes->setFixedHeight(52);
    // Tab leaves the notes box instead of typing a tab character.
    memParkingNotes->setTabChangesFocus(true);
    QLabel* spacesLabel = MakeLabel(this, QStringLiteral("Parking Spaces"));
    spacesLabel->setBuddy(edParkingSpaces);
    QLabel* notesLabel = MakeLabel(this, QStringLiteral("Parking Notes"));
    // The notes label is top-aligned to sit level with the first line of the 52-pixel notes box.
    notesLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    parking->addWidget(spacesLabel, 0, 0);
    parking->addWidget(edParkingSpaces, 0, 1, Qt::AlignLeft);
    parking->addWidget(notesLabel, 1, 0, Qt::AlignTop);
    parking->addWidget(memParkingNotes, 1, 1);
    // Stretch factor 1 gives the parking grid the spare width; the radio groups keep their natural
    // size.
    layout->addLayout(parking, 1);

    // Builds a group box with one radio per item, its id being the item's index and its object
    // name the group name plus that index, such as "rgFloorType0"; it returns the box and passes
    // the button group out through oButtons.
    const auto radioGroup = [this](const char* iName, const QString& iTitle, const QStringList& iItems,
                                   QButtonGroup*& oButtons) {
        auto* group = new QGroupBox(iTitle, this);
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
        // The first item starts checked; button(0) needs a non-empty item list, and both calls
        // pass three items.
        oButtons->button(0)->setChecked(true);
        connect(oButtons, &QButtonGroup::idClicked, this, &TAdditionalDetailsPanel::DetailEdited);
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

    connect(edParkingSpaces, &TRVXSpinEdit::ValueChanged, this, &TAdditionalDetailsPanel::DetailEdited);
    connect(memParkingNotes, &QPlainTextEdit::textChanged, this, &TAdditionalDetailsPanel::DetailEdited);
}

void TAdditionalDetailsPanel::ShowDetails(const TRVXAccommodationList& iList)
{
    edParkingSpaces->SetValue(iList.ParkingSpaces());
    // setPlainText raises textChanged, so showing the details can itself raise DetailEdited.
    memParkingNotes->setPlainText(iList.ParkingNotes());
    // Net Int maps to 0, Gross Int to 1 and every other floor type to 2.
    const int floor = iList.FloorType() == aftNetInt ? 0 : iList.FloorType() == aftGrossInt ? 1 : 2;
    fFloorTypeButtons->button(floor)->setChecked(true);
    // Any review clause other than Shell or Fitted shows as the third button.
    const int review = iList.ReviewClause() == arcShell ? 0 : iList.ReviewClause() == arcFitted ? 1 : 2;
    fReviewClauseButtons->button(review)->setChecked(true);
}

void TAdditionalDetailsPanel::WriteDetails(TRVXAccommodationList& ioList) const
{
    // The box's value is a double and is truncated to an int.
    ioList.SetParkingSpaces(static_cast<int>(edParkingSpaces->Value()));
    ioList.SetParkingNotes(memParkingNotes->toPlainText());
    const int floor = fFloorTypeButtons->checkedId();
    // Ids 0 and 1 map to the first two values; any other id, -1 included, maps to Gross Ext, as
    // 615 does to Unknown.
    ioList.SetFloorType(floor == 0 ? aftNetInt : floor == 1 ? aftGrossInt : aftGrossExt);
    const int review = fReviewClauseButtons->checkedId();
    ioList.SetReviewClause(review == 0 ? arcShell : review == 1 ? arcFitted : arcUnknown);
}

void TAdditionalDetailsPanel::ShowForOverallModel(TRVXAccommodationType iType)
{
    // The panel itself is shown for every type; only the two groups depend on it.
    show();
    rgFloorType->setVisible(iType == accGeneric);
    rgReviewClause->setVisible(iType == accGeneric);
}
