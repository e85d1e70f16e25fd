/*
 * Edits one adjustment of an analysis, ground-floor or other, as a draggable row: a description
 * with choices, an "Applies to" drop-down of targets taken from the list, a % or £ basis with a
 * percentage or amount box, a sign warning icon and the computed value. SetAdjustment and Refresh
 * fill the widgets under FUpdatingFrame, so the change signals they cause return early in
 * StoreAdjustment instead of writing back. A user edit runs StoreAdjustment, which maps the chosen
 * entry to an AppliesTo kind and linked ID, writes the active basis's value and the texts under
 * FUpdatingObject, and recalculates. CheckSign then compares the percentage's sign with the usual
 * sign of a listed description; a double-click flips it while the warning shows.
 */
#include "calculator/frAdjustment.h"

#include "analysis/RVXAccommodation.h"
#include "calculator/RVXChoiceEdit.h"
#include "objects/RVXDisplayFormat.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStyle>

namespace {

constexpr int kAppliesToWidth = 160;
constexpr int kBasisWidth = 46;
constexpr int kAdjustmentWidth = 80;
constexpr int kWarningWidth = 18;

// Entries without an item are matched against these texts by SelectTarget and StoreAdjustment; a
// name that differs matches none of them.
const QString kAllGroundFloor = QStringLiteral("All Ground Floor");
const QString kOverallExclGF = QStringLiteral("Overall excl. GF Adj");
const QString kOverall = QStringLiteral("Overall");
const QString kAllAncillary = QStringLiteral("All Ancillary");
const QString kAllAreas = QStringLiteral("All Areas");
const QString kAllOtherIncome = QStringLiteral("All Other Income");

// A drop-down in a cell of fixed width: its size never depends on its entries, so the layout need not
// measure the text of every entry of every row.
class TFixedWidthComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

    // The width is whatever the cell fixed; the height is that of a default combo box, measured
    // once and kept in a static.
    QSize sizeHint() const override { return {width(), Height()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    static int Height()
    {
        static const int height = QComboBox().sizeHint().height();
        return height;
    }
};

bool UsuallyPositive(const QString& iUpperDescription)
{
    // Substring tests on an upper-cased description: "PROMINENCE" gives true, "MASKING" gives
    // false.
    static const char* const positive[] = {"PROMINENCE", "RETURN FRONTAGE", "FITTINGS", "PART FITTED"};
    for (const char* word : positive)
        if (iUpperDescription.contains(QLatin1String(word)))
            return true;
    return false;
}

} // namespace

TAdjustmentFrame::TAdjustmentFrame(QWidget* iParent) : TAccomDataFrame(iParent)
{
    using namespace RVXRowGeometry;
    // The frame holds one panel with no margins; the cells sit in the panel with room for the
    // grip.
    auto* rowLayout = new QHBoxLayout(this);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    pnlMain = new QFrame(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    rowLayout->addWidget(pnlMain);
    QHBoxLayout* cells = MakeRowCellLayout(pnlMain);

    edAdjDescription = MakeChoiceEdit(pnlMain, "edAdjDescription", GroundFloorDescriptions(), true);
    edAdjDescription->setPlaceholderText(QStringLiteral("Description"));
    AddStretchCell(cells, edAdjDescription);

    cbxAppliesTo = new TFixedWidthComboBox(pnlMain);
    cbxAppliesTo->setObjectName(QStringLiteral("cbxAppliesTo"));
    // With NoInsert, text typed while the box is editable is never added as an entry.
    cbxAppliesTo->setInsertPolicy(QComboBox::NoInsert);
    cbxAppliesTo->setMaxVisibleItems(24);
    AddCell(cells, cbxAppliesTo, kAppliesToWidth);

    cbxBasis = new TFixedWidthComboBox(pnlMain);
    cbxBasis->setObjectName(QStringLiteral("cbxBasis"));
    // Index 0 is "%" and 1 is "£"; AmountBasis and SetAdjustment rely on that order.
    cbxBasis->setModel(SharedChoices(QStringLiteral("AdjustmentBasis"), {QStringLiteral("%"), QStringLiteral("£")}));
    AddCell(cells, cbxBasis, kBasisWidth);

    // The percentage and the amount share one column; the basis shows one of them.
    edAdjustmentPercentage = new TRVXCurrencyEdit(pnlMain);
    edAdjustmentPercentage->setObjectName(QStringLiteral("edAdjustmentPercentage"));
    edAdjustmentPercentage->SetFormats(QStringLiteral("+0.00%;-0.00%;0%"), QStringLiteral("0.00;-0.00"));
    AddCell(cells, edAdjustmentPercentage, kAdjustmentWidth);
    edAdjustmentAmount = new TRVXCurrencyEdit(pnlMain);
    edAdjustmentAmount->setObjectName(QStringLiteral("edAdjustmentAmount"));
    edAdjustmentAmount->SetFormats(QStringLiteral("0;-0;-"), QStringLiteral("0.00;-0.00"));
    AddCell(cells, edAdjustmentAmount, kAdjustmentWidth);
    // Starts hidden; ApplyBasis shows one of the two boxes.
    edAdjustmentAmount->hide();

    imgWarn = new QLabel(pnlMain);
    imgWarn->setObjectName(QStringLiteral("imgWarn"));
    imgWarn->setToolTip(QStringLiteral("Please check the sign (+/-) of your adjustment"));
    imgWarn->setAlignment(Qt::AlignCenter);
    imgWarn->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    QSizePolicy keepRoom = imgWarn->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true); // the value column stays in place
    imgWarn->setSizePolicy(keepRoom);
    AddCell(cells, imgWarn, kWarningWidth);
    imgWarn->hide();

    edAdjustmentValue = new TRVXDisplayBox(pnlMain);
    edAdjustmentValue->setObjectName(QStringLiteral("edAdjustmentValue"));
    AddCell(cells, edAdjustmentValue, kValueWidth);

    // Every editor gets tag 0, so none of them claims the arrow keys for moving between rows.
    AddEditor(edAdjDescription);
    AddEditor(cbxAppliesTo);
    AddEditor(cbxBasis);
    AddEditor(edAdjustmentPercentage);
    AddEditor(edAdjustmentAmount);
    AddEditor(edAdjustmentValue);
    ShowDragGrip();

    // Description edits store at once; the drop-downs go through their own handlers, which keep
    // the order basis-then-store and store-then-colour.
    connect(edAdjDescription, &QLineEdit::textChanged, this, &TAdjustmentFrame::StoreAdjustment);
    connect(cbxAppliesTo, &QComboBox::currentTextChanged, this, &TAdjustmentFrame::cbxAppliesToChange);
    connect(cbxBasis, &QComboBox::currentIndexChanged, this, &TAdjustmentFrame::cbxBasisChange);
    connect(edAdjustmentPercentage, &TRVXCurrencyEdit::ValueChanged, this, &TAdjustmentFrame::StoreAdjustment);
    connect(edAdjustmentAmount, &TRVXCurrencyEdit::ValueChanged, this, &TAdjustmentFrame::StoreAdjustment);
    connect(edAdjustmentPercentage, &QLineEdit::editingFinished, this, &TAdjustmentFrame::CheckSign);
}

QList<int> TAdjustmentFrame::CellWidths()
{
    // The adjustment width is listed once because the hidden one of the two boxes takes no room.
    return {kAppliesToWidth, kBasisWidth, kAdjustmentWidth, kWarningWidth, RVXRowGeometry::kValueWidth};
}

const QStringList& TAdjustmentFrame::GroundFloorDescriptions()
{
    // Static, so the addresses handed to SetChoices stay valid; the other list is this one's last
    // nine entries.
    static const QStringList descriptions{"Change in Levels", "Column",          "Configuration",   "Frontage Depth",
                                          "Hard Frontage",    "Return Frontage", "Masking",         "Prominence",
                                          "Set Back",         "Shape",           "Fitting",         "Lack of Storage",
                                          "Listing",          "Management",      "Other",           "Outside the Act",
                                          "Part Fitted",      "Quantum",         "Turnover Gearing"};
    return descriptions;
}

const QStringList& TAdjustmentFrame::OtherDescriptions()
{
    static const QStringList descriptions{"Fitting",         "Lack of Storage", "Listing", "Management",      "Other",
                                          "Outside the Act", "Part Fitted",     "Quantum", "Turnover Gearing"};
    return descriptions;
}

void TAdjustmentFrame::SetAdjustment(TRVXAccAdjustment* AnAdjustment, TRVXAccommodationList* AList,
                                     TAdjFrameType iAdjType)
{
    {
        // Everything set in this block raises signals that find FUpdatingFrame set and store
        // nothing.
        const QScopedValueRollback updating(FUpdatingFrame, true);
        fList = AList;
        fAdjustment = AnAdjustment;
        FAdjType = iAdjType;
        const bool groundFloor = FAdjType == aftGF;
        edAdjDescription->SetChoices(groundFloor ? &GroundFloorDescriptions() : &OtherDescriptions());
        cbxBasis->setCurrentIndex(fAdjustment->AdjustmentModel() == amAmount ? 1 : 0);
        // The basis is applied before the list is filled, so the drop-down is already editable or
        // not when SelectTarget picks its entry.
        ApplyBasis();
        SetListOfAccommodations();
        SelectTarget();
        edAdjustmentAmount->SetValue(fAdjustment->AmountAdjustment());
        edAdjDescription->setText(fAdjustment->Description());
        edAdjDescription->setCursorPosition(0);
        fBoundFraction = fAdjustment->PercentageAdjustment();
        // The exact fraction is kept beside the box value: 0.0125 shows as 1.25, and while the box
        // still holds 1.25 PercentageFraction returns 0.0125 itself.
        fBoundPercentageBox = fBoundFraction * 100;
        edAdjustmentPercentage->SetValue(fBoundPercentageBox);
        Recalculate();
    }
    CheckSign();
}

void TAdjustmentFrame::SetListOfAccommodations()
{
    if (!fList)
        return;
    TRVXNamedObjectList entries;
    if (FAdjType == aftGF)
        fList->GetListOfGroundFloorZones(entries, true);
    else
        fList->GetListOfOtherAdjustments(entries, true, true, true);
    QStringList names;
    QList<TRVXSaveableObject*> items;
    names.reserve(entries.size());
    items.reserve(entries.size());
    for (const auto& entry : std::as_const(entries)) {
        names.append(entry.Name);
        items.append(entry.Object);
    }
    // Most refreshes find the same list; refilling the drop-down then would only cost time.
    if (names == fAppliesToNames && items == fAppliesToItems)
        return;
    const QScopedValueRollback updating(FUpdatingFrame, true);
    fAppliesToNames = names;
    fAppliesToItems = items;
    cbxAppliesTo->clear();
    cbxAppliesTo->addItems(names);
    // The drop-down is refilled with nothing selected; SelectTarget picks the entry afterwards.
    cbxAppliesTo->setCurrentIndex(-1);
}

void TAdjustmentFrame::SelectTarget()
{
    if (!fAdjustment)
        return;
    RVXCalcColours::SetTextColour(cbxAppliesTo, RVXCalcColours::WindowTextColour());
    const QString particular = fAdjustment->ParticularAccID();
    // Finds the first entry at or after iFrom whose item is an object with the linked ID as its
    // external reference.
    const auto entryForItem = [this, &particular](int iFrom) {
        for (int i = iFrom; i < fAppliesToItems.size(); ++i) {
            const auto* row = dynamic_cast<const TRVXObject*>(fAppliesToItems.at(i));
            if (row && row->ExternalReference() == particular)
                return i;
        }
        return -1;
    };
    // Finds the entry with no item whose name is the given text.
    const auto fixedEntry = [this](const QString& iText) {
        for (int i = 0; i < fAppliesToNames.size(); ++i)
            if (!fAppliesToItems.at(i) && fAppliesToNames.at(i) == iText)
                return i;
        return -1;
    };

    if (FAdjType == aftGF) {
        // The search starts at 1 because entry 0 is the whole ground floor, which StoreAdjustment
        // stores as atGroundFloor.
        const int found = particular.isEmpty() ? -1 : entryForItem(1);
        if (found >= 0) {
            SelectAppliesToEntry(found);
            // Under manual ITZA a link to a particular zone is shown in the warning colour.
            if (fList && fList->ManualITZA())
                RVXCalcColours::SetTextColour(cbxAppliesTo, RVXCalcColours::Warning());
        } else {
            if (fAdjustment->AppliesTo() == atGFUserSpecifiedText)
                ShowAppliesToText(fAdjustment->AppliesToDisplayLabel());
            else
                SelectAppliesToEntry(0);
            // The zone is gone (or zones are not offered under manual ITZA): the link goes too.
            fAdjustment->SetParticularAccID(QString());
        }
    } else {
        const bool zoned = fList && fList->AccommodationType() == accZoned;
        int entry = -1;
        bool typed = false;
        switch (fAdjustment->AppliesTo()) {
        case atOverall:
            entry = fixedEntry(kOverallExclGF);
            break;
        case atOverallAndGFAdj:
            entry = fixedEntry(kOverall);
            break;
        case atAncillary:
        case atBasicIncome: // offered as "All Areas" in offices and industrial analyses
            // Zoned analyses offer "All Ancillary", others "All Areas"; atBasicIncome in an
            // offices analysis selects "All Areas".
            entry = fixedEntry(zoned ? kAllAncillary : kAllAreas);
            break;
        case atOtherIncome:
            entry = fixedEntry(kAllOtherIncome);
            break;
        case atParticularAncillary:
        case atParticularOther:
        case atParticularBasic:
            entry = particular.isEmpty() ? -1 : entryForItem(0);
            break;
        case atUserSpecifiedText:
            typed = true;
            break;
        default:
            break;
        }
        if (typed)
            ShowAppliesToText(fAdjustment->AppliesToDisplayLabel());
        else
            SelectAppliesToEntry(entry >= 0 ? entry : 0);
    }
    // The stored label always matches what the drop-down now shows.
    fAdjustment->SetAppliesToDisplayLabel(AppliesToText());
}

bool TAdjustmentFrame::AmountBasis() const
{
    return cbxBasis->currentIndex() == 1;
}

QString TAdjustmentFrame::AppliesToText() const
{
    // An editable box gives its edit text; a non-editable one gives the current entry, or the
    // placeholder that stands in for typed text.
    if (cbxAppliesTo->isEditable())
        return cbxAppliesTo->currentText();
    return cbxAppliesTo->currentIndex() >= 0 ? cbxAppliesTo->currentText() : cbxAppliesTo->placeholderText();
}

int TAdjustmentFrame::AppliesToEntry() const
{
    const int current = cbxAppliesTo->currentIndex();
    if (!cbxAppliesTo->isEditable())
        return current;
    const QString text = cbxAppliesTo->currentText();
    // Typed text equal to an entry's name counts as that entry: typing "Overall" resolves to its
    // entry, and -1 means free text.
    if (current >= 0 && cbxAppliesTo->itemText(current) == text)
        return current;
    return fAppliesToNames.indexOf(text);
}

void TAdjustmentFrame::ShowAppliesToText(const QString& iText)
{
    // Nothing to do when the same free text already shows without an entry.
    if (AppliesToEntry() < 0 && AppliesToText() == iText)
        return;
    const QScopedValueRollback updating(FUpdatingFrame, true);
    cbxAppliesTo->setCurrentIndex(-1);
    if (cbxAppliesTo->isEditable())
        cbxAppliesTo->setEditText(iText);
    else
        cbxAppliesTo->setPlaceholderText(iText); // a list without a selection shows the typed text
}

void TAdjustmentFrame::SelectAppliesToEntry(int iEntry)
{
    // Nothing to do when the entry is already current and its text is the one shown.
    if (iEntry == AppliesToEntry() && iEntry == cbxAppliesTo->currentIndex())
        return;
    const QScopedValueRollback updating(FUpdatingFrame, true);
    cbxAppliesTo->setCurrentIndex(iEntry);
    // An editable box may still show other typed text, so the entry's name is written into the
    // edit text as well.
    if (cbxAppliesTo->isEditable() && iEntry >= 0)
        cbxAppliesTo->setEditText(cbxAppliesTo->itemText(iEntry));
}

double TAdjustmentFrame::PercentageFraction() const
{
    // The box shows the fraction times 100; unless it was edited, the exact fraction stands.
    const double box = edAdjustmentPercentage->Value();
    // Typing 2 into a box bound to 1.25 gives 0.02.
    return box == fBoundPercentageBox ? fBoundFraction : box / 100;
}

void TAdjustmentFrame::SetPlainTexts(const QString& iLabel, const QString& iDescription)
{
    // Called only from StoreAdjustment after its null check; unchanged texts leave the modified
    // flag alone.
    if (iLabel == fAdjustment->AppliesToDisplayLabel() && iDescription == fAdjustment->Description())
        return;
    fAdjustment->SetAppliesToDisplayLabel(iLabel);
    fAdjustment->SetDescription(iDescription);
    // Plain assignments raise no change; typed texts must still count as unsaved work.
    if (fList)
        fList->SetModified(true);
}

void TAdjustmentFrame::StoreAdjustment()
{
    // Ignores the signals raised while the row fills itself, and rows with no bound adjustment.
    if (FUpdatingFrame || !fAdjustment)
        return;
    {
        // Refresh checks this flag, so a refresh raised by these writes does not refill the row
        // mid-edit.
        const QScopedValueRollback updating(FUpdatingObject, true);
        const int entry = AppliesToEntry();
        const QString shown = AppliesToText();
        // Ground-floor rows: free text, entry 0 for the whole ground floor, or a particular zone
        // whose reference becomes the link.
        if (FAdjType == aftGF) {
            if (entry < 0) {
                fAdjustment->SetAppliesTo(atGFUserSpecifiedText);
            } else if (entry == 0) {
                fAdjustment->SetAppliesTo(atGroundFloor);
                fAdjustment->SetParticularAccID(QString());
            } else {
                fAdjustment->SetAppliesTo(atParticularZone);
                // value() gives null for an index outside the list, which leaves the link as it
                // was.
                if (const auto* zone = dynamic_cast<const TRVXObject*>(fAppliesToItems.value(entry)))
                    fAdjustment->SetParticularAccID(zone->ExternalReference());
            }
        } else if (entry < 0) {
            fAdjustment->SetAppliesTo(atUserSpecifiedText);
        } else if (TRVXSaveableObject* item = fAppliesToItems.value(entry)) {
            if (const auto* row = dynamic_cast<const TRVXObject*>(item))
                fAdjustment->SetParticularAccID(row->ExternalReference());
            // The item's class chooses the kind: basic, then ancillary, then anything else.
            if (dynamic_cast<const TRVXBasicAccommodation*>(item))
                fAdjustment->SetAppliesTo(atParticularBasic);
            else if (dynamic_cast<const TRVXAncillaryAccommodation*>(item))
                fAdjustment->SetAppliesTo(atParticularAncillary);
            else
                fAdjustment->SetAppliesTo(atParticularOther);
        } else {
            // A fixed entry stores its own name as the link, and a name outside the four handled
            // here leaves AppliesTo unchanged.
            const QString text = fAppliesToNames.value(entry);
            fAdjustment->SetParticularAccID(text);
            if (text == kOverallExclGF) {
                fAdjustment->SetAppliesTo(atOverall);
            } else if (text == kOverall) {
                fAdjustment->SetAppliesTo(atOverallAndGFAdj);
            } else if (text == kAllAncillary || text == kAllAreas) {
                // Offices and industrial analyses store "All Ancillary" or "All Areas" as
                // atBasicIncome; all others as atAncillary.
                const bool basic =
                    fList && (fList->AccommodationType() == accOffices || fList->AccommodationType() == accIndustrial);
                fAdjustment->SetAppliesTo(basic ? atBasicIncome : atAncillary);
            } else if (text == kAllOtherIncome) {
                fAdjustment->SetAppliesTo(atOtherIncome);
            }
        }
        // Only the active basis's figure is written; the other keeps its stored value.
        if (AmountBasis()) {
            fAdjustment->SetAdjustmentModel(amAmount);
            fAdjustment->SetAmountAdjustment(edAdjustmentAmount->Value());
        } else {
            fAdjustment->SetAdjustmentModel(amPercentage);
            fAdjustment->SetPercentageAdjustment(PercentageFraction());
        }
        SetPlainTexts(shown, edAdjDescription->text());
        Recalculate();
    }
    // The sign check runs after the write flag is released.
    CheckSign();
}

void TAdjustmentFrame::cbxAppliesToChange()
{
    if (FUpdatingFrame)
        return;
    StoreAdjustment();
    ColourAppliesTo();
}

void TAdjustmentFrame::ColourAppliesTo()
{
    // Any ground-floor entry turns to the warning colour while the list uses manual ITZA.
    const bool warn = FAdjType == aftGF && fList && fList->ManualITZA();
    RVXCalcColours::SetTextColour(cbxAppliesTo, warn ? RVXCalcColours::Warning() : RVXCalcColours::WindowTextColour());
}

void TAdjustmentFrame::cbxBasisChange()
{
    // The basis is applied before storing, so StoreAdjustment reads the new basis and the matching
    // box.
    ApplyBasis();
    StoreAdjustment();
}

void TAdjustmentFrame::ApplyBasis()
{
    const bool amount = AmountBasis();
    edAdjustmentAmount->setVisible(amount);
    edAdjustmentPercentage->setVisible(!amount);
    // Only a change between editable and fixed lists needs the rest.
    if (cbxAppliesTo->isEditable() == amount)
        return;
    // "£" lets "Applies to" take typed text; "%" keeps it to the listed entries.
    const QScopedValueRollback updating(FUpdatingFrame, true);
    // Read before setEditable replaces the box's inner line edit.
    const int entry = AppliesToEntry();
    const QString text = AppliesToText();
    cbxAppliesTo->setEditable(amount);
    if (amount) {
        cbxAppliesTo->setInsertPolicy(QComboBox::NoInsert);
        // Without a completer, typed text is not completed from the entries.
        cbxAppliesTo->setCompleter(nullptr);
        cbxAppliesTo->setPlaceholderText(QString());
        AddEditor(cbxAppliesTo); // hooks the new inner line edit
    }
    // Switching back to "%" keeps free text as the placeholder of the fixed list.
    if (entry >= 0)
        SelectAppliesToEntry(entry);
    else
        ShowAppliesToText(text);
}

void TAdjustmentFrame::CheckSign()
{
    const QColor normal = RVXCalcColours::WindowTextColour();
    QColor colour = normal;
    QString hint;
    const QString description = edAdjDescription->text().trimmed().toUpper();
    const QStringList& offered = FAdjType == aftGF ? GroundFloorDescriptions() : OtherDescriptions();
    bool listed = false;
    // A description counts only if it equals one of the offered choices, ignoring case and
    // surrounding spaces.
    for (const QString& choice : offered)
        listed = listed || choice.toUpper() == description;
    if (!description.isEmpty() && listed) {
        const double percentage = edAdjustmentPercentage->Value();
        const bool positive = UsuallyPositive(description);
        // "Masking" at +5 warns that it is usually negative, "Prominence" at -5 that it is usually
        // positive, and 0 never warns.
        if (percentage > 0 && !positive) {
            colour = RVXCalcColours::Warning();
            hint = QStringLiteral("This kind of adjustment is usually negative - double-click to fix");
        } else if (percentage < 0 && positive) {
            colour = RVXCalcColours::Warning();
            hint = QStringLiteral("This kind of adjustment is usually positive - double-click to fix");
        }
    }
    RVXCalcColours::SetTextColour(edAdjustmentPercentage, colour);
    edAdjustmentPercentage->setToolTip(hint);
    imgWarn->setVisible(!hint.isEmpty());
    // The value box takes the same colour as the percentage box.
    RVXCalcColours::SetTextColour(edAdjustmentValue, colour);
}

bool TAdjustmentFrame::SignWarningShown() const
{
    // isHidden is false unless the icon was explicitly hidden, so this holds even before the row
    // is on screen.
    return !imgWarn->isHidden();
}

bool TAdjustmentFrame::eventFilter(QObject* iWatched, QEvent* iEvent)
{
    // A double-click on the percentage box or its inner line edit is swallowed here instead of
    // selecting text.
    if (iEvent->type() == QEvent::MouseButtonDblClick && EditorOf(iWatched) == edAdjustmentPercentage) {
        edAdjustmentPercentageDblClick();
        return true;
    }
    // Focus leaving the percentage box rechecks the sign; the base class still gets the event for
    // its focus handling.
    if (iEvent->type() == QEvent::FocusOut && EditorOf(iWatched) == edAdjustmentPercentage)
        CheckSign();
    return TAccomDataFrame::eventFilter(iWatched, iEvent);
}

void TAdjustmentFrame::edAdjustmentPercentageDblClick()
{
    // The sign flips only while the warning shows.
    if (SignWarningShown())
        edAdjustmentPercentage->SetValue(-edAdjustmentPercentage->Value());
    CheckSign();
}

void TAdjustmentFrame::Recalculate()
{
    if (fAdjustment)
        edAdjustmentValue->ShowText(FormatNumberStyle(fAdjustment->GetValue(), 0));
}

void TAdjustmentFrame::Refresh()
{
    // Skips while the row is writing to its adjustment or filling itself, so its own edits do not
    // refill the editors.
    if (FUpdatingObject || FUpdatingFrame || !fAdjustment)
        return;
    const QScopedValueRollback updating(FUpdatingFrame, true);
    SetListOfAccommodations();
    SelectTarget();
    Recalculate();
}

void TAdjustmentFrame::DeleteAccObject()
{
    if (fList && fAdjustment) {
        if (FAdjType == aftGF)
            fList->DeleteGFAdjustment(fAdjustment);
        else
            fList->DeleteAncillaryAdjustment(fAdjustment);
    }
    // Cleared so the row then counts as blank and has no name.
    fAdjustment = nullptr;
}

bool TAdjustmentFrame::IsBlankFrame() const
{
    // A row without an adjustment counts as blank.
    return !fAdjustment || fAdjustment->IsBlank();
}

QString TAdjustmentFrame::AccObjectName() const
{
    return fAdjustment ? fAdjustment->Description() : QString();
}

QString TAdjustmentFrame::DragKind() const
{
    // Ground-floor and other rows have different kinds, so they never accept each other's drops.
    return FAdjType == aftGF ? QStringLiteral("AdjustmentFrame:GF") : QStringLiteral("AdjustmentFrame:Other");
}

void TAdjustmentFrame::MoveAccObjectTo(TAccomDataFrame* iTarget)
{
    auto* target = qobject_cast<TAdjustmentFrame*>(iTarget);
    // Nothing moves unless both rows are bound and of the same adjustment type.
    if (!fList || !fAdjustment || !target || !target->fAdjustment || target->FAdjType != FAdjType)
        return;
    if (FAdjType == aftGF)
        fList->MoveGFAdj(fAdjustment, target->fAdjustment);
    else
        fList->MoveAncillaryAdj(fAdjustment, target->fAdjustment);
}

void TAdjustmentFrame::FocusDescriptionEdit()
{
    edAdjDescription->setFocus(Qt::OtherFocusReason);
    // Selecting the whole text lets typing replace it.
    edAdjDescription->selectAll();
}
