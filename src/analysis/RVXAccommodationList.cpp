// The analysis: its seven row lists, default names and weightings, descriptive setters, change
// notifications, the applies-to choices and base rents of adjustments, and unit conversion.

#include "analysis/RVXAccommodation.h"

#include "objects/RVXClock.h"

#include <utility>

namespace {

// Looks up the row object at a position and returns nullptr when the position is negative or past
// the end. Because of this, the -1 that IndexOfRow returns for an unknown row turns into a null
// result instead of an out-of-range access.
template <class T> T* ItemAt(const TRVXRowList<T>& iList, int iIndex)
{
    return (iIndex >= 0 && iIndex < iList.size()) ? iList.at(iIndex).Object : nullptr;
}

// Finds a row by comparing object pointers, not names, and returns the position of the first
// match. When the list is empty or the row is not in it, the loop finishes and the function falls
// through to -1.
template <class T> int IndexOfRow(const TRVXRowList<T>& iList, const T* iRow)
{
    for (int i = 0; i < iList.size(); ++i) {
        if (iList.at(i).Object == iRow)
            return i;
    }
    return -1;
}

// Removes and destroys one row. When the position is out of range, including the -1 from a failed
// IndexOfRow, nothing happens. This lets the pointer-based Delete methods pass an unknown row
// without checking it first.
template <class T> void DeleteAt(TRVXRowList<T>& ioList, int iIndex)
{
    T* row = ItemAt(ioList, iIndex);
    if (!row)
        return;
    // The entry leaves the list before the object is deleted, so the list no longer refers to the
    // row while its destructor runs.
    ioList.removeAt(iIndex);
    delete row;
}

template <class T> void ClearRows(TRVXRowList<T>& ioList)
{
    // std::exchange leaves the member list empty before any row is deleted, and the deletes then
    // run over the detached copy. Code reached from a destructor therefore sees an empty list
    // rather than a half-deleted one.
    const TRVXRowList<T> rows = std::exchange(ioList, {});
    for (const auto& entry : rows)
        delete entry.Object;
}

// Moves the source row to the position the destination row occupies. Both rows are looked up by
// pointer, and if either one is missing from this list the list stays as it is.
template <class T> void MoveRow(TRVXRowList<T>& ioList, const T* iSource, const T* iDest)
{
    const int from = IndexOfRow(ioList, iSource);
    const int to = IndexOfRow(ioList, iDest);
    if (from >= 0 && to >= 0)
        ioList.move(from, to);
}

// Searches by the external reference that each row carries, not by its RVXID. It returns the first
// row that matches in list order, so with duplicate references the earlier row wins, and it
// returns nullptr when no row matches.
template <class T> T* FindByExternalReference(const TRVXRowList<T>& iList, const QString& iID)
{
    for (const auto& entry : iList) {
        if (entry.Object->ExternalReference() == iID)
            return entry.Object;
    }
    return nullptr;
}

// Copies the name stored in each entry when it was appended, not the row's current name. A row
// renamed after it was added still appears here under its old entry name.
template <class T> void AppendEntries(TRVXNamedObjectList& ioList, const TRVXRowList<T>& iRows)
{
    for (const auto& entry : iRows)
        ioList.append({entry.Name, entry.Object});
}

// Sets each row's accommodation index to its zero-based position in its own list. For example, the
// third ancillary row gets 2.
template <class T> void RenumberRows(const TRVXRowList<T>& iRows)
{
    for (int i = 0; i < iRows.size(); ++i)
        iRows.at(i).Object->SetAccommodationIndex(i);
}

// Works the same way as RenumberRows but sets the adjustment index. The first adjustment in each
// adjustment list gets 0.
void RenumberAdjustments(const TRVXRowList<TRVXAccAdjustment>& iAdjustments)
{
    for (int i = 0; i < iAdjustments.size(); ++i)
        iAdjustments.at(i).Object->SetAdjustmentIndex(i);
}

// Clears the external reference of every row in the list. The list itself and the rows' other data
// stay the same.
template <class T> void ResetExternalReferences(const TRVXRowList<T>& iRows)
{
    for (const auto& entry : iRows)
        entry.Object->SetExternalReference(QString());
}

// Stores Value in ioField when it differs; tells whether it did.
template <class T> bool StoreChanged(T& ioField, const T& Value)
{
    // The comparison uses the type's operator==. A double NaN never equals itself, so storing NaN
    // always counts as a change and always notifies.
    if (ioField == Value)
        return false;
    ioField = Value;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Persisted properties

const TRVXPropertyTable& TRVXAccommodationList::StaticPropertyTable()
{
    using C = TRVXAccommodationList;
    // The table is built once, on the first call, as a function-local static and is shared
    // afterwards. It starts from the base object's table, so the inherited properties come first
    // and these entries are added after them. Each string is the key under which a property is
    // stored, paired with its getter and setter. Modified itself is one of the persisted
    // properties.
    static const TRVXPropertyTable table =
        TRVXPropertyTableBuilder<C>(TRVXObject::StaticPropertyTable())
            .Text("Notes", &C::Notes, &C::SetNotes)
            .Text("Description", &C::Description, &C::SetDescription)
            .Boolean("IsMasterAnalysis", &C::IsMasterAnalysis, &C::SetIsMasterAnalysis)
            .DateTime("AnalysisDate", &C::AnalysisDate, &C::SetAnalysisDate)
            .Text("SurveyorName", &C::SurveyorName, &C::SetSurveyorName)
            .Text("SurveyorCode", &C::SurveyorCode, &C::SetSurveyorCode)
            .Double("PreviousRent", &C::PreviousRent, &C::SetPreviousRent)
            .Double("ShopDepthFeet", &C::ShopDepthFeet, &C::SetShopDepthFeet)
            .Double("ShopDepthInches", &C::ShopDepthInches, &C::SetShopDepthInches)
            .Double("ShopIntWidthFeet", &C::ShopIntWidthFeet, &C::SetShopIntWidthFeet)
            .Double("ShopIntWidthInches", &C::ShopIntWidthInches, &C::SetShopIntWidthInches)
            .Boolean("AreasAgreed", &C::AreasAgreed, &C::SetAreasAgreed)
            .Boolean("AnalysisAgreed", &C::AnalysisAgreed, &C::SetAnalysisAgreed)
            .Boolean("AreasLocked", &C::AreasLocked, &C::SetAreasLocked)
            .Double("ERVSay", &C::ERVSay, &C::SetERVSay)
            .Integer("AmortisationPeriodInMonths", &C::AmortisationPeriodInMonths, &C::SetAmortisationPeriodInMonths)
            .Double("RentFreePeriodInMonths", &C::RentFreePeriodInMonths, &C::SetRentFreePeriodInMonths)
            .Double("FitOutPeriodInMonths", &C::FitOutPeriodInMonths, &C::SetFitOutPeriodInMonths)
            .Boolean("FitOutPeriodExplicit", &C::FitOutPeriodExplicit, &C::SetFitOutPeriodExplicit)
            .Double("CapitalContributionCurrency", &C::CapitalContributionCurrency, &C::SetCapitalContributionCurrency)
            .Double("FitOutAllowanceCurrency", &C::FitOutAllowanceCurrency, &C::SetFitOutAllowanceCurrency)
            .Currency("TargetRentForDeductions", &C::TargetRentForDeductions, &C::SetTargetRentForDeductions)
            .Double("ZoneARate", &C::ZoneARate, &C::SetZoneARate)
            .Double("ZoneARateNoIncentives", &C::ZoneARateNoIncentives, &C::SetZoneARateNoIncentives)
            .Boolean("DimensionsAreMetric", &C::DimensionsAreMetric, &C::SetDimensionsAreMetric)
            .Enumeration("AccommodationType", AccommodationTypeIdentifiers(), &C::AccommodationType,
                         &C::SetAccommodationType)
            .Boolean("ManualITZA", &C::ManualITZA, &C::SetManualITZA)
            .Double("ManualITZAFigure", &C::ManualITZAFigure, &C::SetManualITZAFigure)
            .Boolean("RoundITZAValue", &C::RoundITZAValue, &C::SetRoundITZAValue)
            .Text("Address", &C::Address, &C::SetAddress)
            .Text("Town", &C::Town, &C::SetTown)
            .DateTime("TransactionDate", &C::TransactionDate, &C::SetTransactionDate)
            .Text("Transaction", &C::Transaction, &C::SetTransaction)
            .Integer("ParkingSpaces", &C::ParkingSpaces, &C::SetParkingSpaces)
            .Text("ParkingNotes", &C::ParkingNotes, &C::SetParkingNotes)
            .Enumeration("FloorType", AccFloorTypeIdentifiers(), &C::FloorType, &C::SetFloorType)
            .Enumeration("ReviewClause", AccReviewClauseIdentifiers(), &C::ReviewClause, &C::SetReviewClause)
            .Text("TemplateCode", &C::TemplateCode, &C::SetTemplateCode)
            .Text("TransactionCode", &C::TransactionCode, &C::SetTransactionCode)
            .Boolean("Modified", &C::Modified, &C::SetModified)
            .Build();
    return table;
}

// ---------------------------------------------------------------------------------------------
// Construction and reset

TRVXAccommodationList::TRVXAccommodationList(TRVXObject* iParent) : TRVXObject(iParent)
{
    // Each default goes through its setter, so SetDescription already marks the analysis modified.
    // The analysis date stores the full current date and time as a day count, while the
    // transaction date keeps only the day part, from now.date().
    SetDescription(QStringLiteral("New Analysis"));
    SetAccommodationType(accGeneric);
    SetAmortisationPeriodInMonths(60);
    const QDateTime now = rvx::currentDateTime();
    SetAnalysisDate(DateTimeToDayCount(now));
    SetTransactionDate(DateToDayCount(now.date()));
}

// The two adjustment lists are cleared before the five row lists.
TRVXAccommodationList::~TRVXAccommodationList()
{
    ClearAllAdjustments();
    ClearAllAccommodations();
}

// Clears every row and adjustment, then puts the calculation figures back to their defaults. The
// amortisation period returns to 60 months, as in the constructor. Descriptive data such as the
// description, the address and the dates is left as it is. Each setter notifies only when its
// value actually changes.
void TRVXAccommodationList::ResetAccommodationList()
{
    // This runs first, so the SetManualITZA and SetZoneARate calls below find no rows to push
    // their values to.
    ClearAll();
    SetManualITZA(false);
    SetManualITZAFigure(0);
    SetZoneARate(0);
    SetCapitalContributionCurrency(0);
    SetFitOutAllowanceCurrency(0);
    SetRentFreePeriodInMonths(0);
    SetFitOutPeriodInMonths(0);
    SetAmortisationPeriodInMonths(60);
    SetTargetRentForDeductions(TRVXCurrency());
    SetERVSay(0);
    SetTemplateCode(QString());
}

void TRVXAccommodationList::ClearAll()
{
    // Clears the five row lists before the adjustments, which is the reverse of the order used in
    // the destructor.
    ClearAllAccommodations();
    ClearAllAdjustments();
}

// Covers all five row lists: zones, ancillary areas, other income, basic accommodation and
// specifications.
void TRVXAccommodationList::ClearAllAccommodations()
{
    ClearGFAccomodations();
    ClearAncillaryAccomodations();
    ClearOtherIncomes();
    ClearBasicAccommodation();
    ClearSpecifications();
}

void TRVXAccommodationList::ClearAllAdjustments()
{
    ClearGFAdjustments();
    ClearAncillaryAdjustments();
}

// ---------------------------------------------------------------------------------------------
// Attaching rows

TRVXCurrency TRVXAccommodationList::PushedZoneARate() const
{
    // Turns the double zone A rate into the currency value that attached rows receive.
    // SetZoneARate does the same conversion before it pushes the rate.
    return TRVXCurrency::FromDouble(fZoneARate);
}

// Every kind of row goes through this step when it is added. It ties the row to this analysis and
// gives it the current zone A rate, the change handler and the manual ITZA flag.
void TRVXAccommodationList::AttachRow(TRVXAccommodation* iRow)
{
    iRow->SetParent(this);
    iRow->SetParentID(RVXID());
    iRow->SetParentZoneARate(PushedZoneARate());
    // The handler is set after the rate so that attaching raises no notification.
    iRow->SetOnDataChanged([this](TRVXObject*) { DoDataChanged(); });
    // Every attached row gets the flag here, but SetManualITZA later updates only the ground-floor
    // zones. Rows of other kinds keep the value they had when they were attached.
    iRow->SetManualITZA(fManualITZA);
}

// Chooses which rent resolver the adjustment calls back. Ground-floor adjustments call
// GetGroundFloorLinkedRent, and all others call GetOtherLinkedRent. The lambdas capture this, so
// the resolver is always this analysis's own.
void TRVXAccommodationList::AttachAdjustment(TRVXAccAdjustment* iAdj, bool iGroundFloor)
{
    if (iGroundFloor) {
        iAdj->SetOnGetLinkedRentEvent(
            [this](const QString& iID, TRVXAccAdjustmentType iType) { return GetGroundFloorLinkedRent(iID, iType); });
    } else {
        iAdj->SetOnGetLinkedRentEvent(
            [this](const QString& iID, TRVXAccAdjustmentType iType) { return GetOtherLinkedRent(iID, iType); });
    }
    // Changes to the adjustment go through DoDataChanged, so they mark the analysis modified even
    // when the notification is held back.
    iAdj->SetOnDataChanged([this](TRVXObject*) { DoDataChanged(); });
}

// ---------------------------------------------------------------------------------------------
// Zones

int TRVXAccommodationList::NumberOfGFAccommodations() const
{
    // The cast gives the int count that the name, denominator and sort-index helpers index by.
    return static_cast<int>(fGFAccom.size());
}

TRVXZonedAccommodation* TRVXAccommodationList::GFAccommodation(int iIndex) const
{
    return ItemAt(fGFAccom, iIndex);
}

// The name, denominator and sort index all come from the count taken before the new zone is
// appended. For example, with two zones already present the new zone is "Zone C", weighted 4, with
// sort index 3.
TRVXZonedAccommodation* TRVXAccommodationList::AddGFAccommodation()
{
    auto* zone = new TRVXZonedAccommodation(this);
    zone->SetAccUnitName(GetNextZoneName());
    zone->SetDenominator(GetNextZoneDenominator());
    zone->SetSortIndex(NumberOfGFAccommodations() + 1);
    // Appending and attaching are left to the overload, which LinkChild also uses for zones loaded
    // from storage.
    AddGFAccommodation(zone);
    return zone;
}

void TRVXAccommodationList::AddGFAccommodation(TRVXZonedAccommodation* iAccommodation)
{
    // The current unit name becomes the entry name. Renaming the zone later does not change it.
    fGFAccom.append({iAccommodation->AccUnitName(), iAccommodation});
    AttachRow(iAccommodation);
}

void TRVXAccommodationList::DeleteGFAccommodation(int iIndex)
{
    DeleteAt(fGFAccom, iIndex);
}

// A pointer that is not in the list gives -1, and DeleteAt ignores that.
void TRVXAccommodationList::DeleteGFAccommodation(TRVXZonedAccommodation* iAccommodation)
{
    DeleteAt(fGFAccom, IndexOfRow(fGFAccom, iAccommodation));
}

void TRVXAccommodationList::ClearGFAccomodations()
{
    ClearRows(fGFAccom);
}

void TRVXAccommodationList::MoveGFAccom(TRVXZonedAccommodation* iSource, TRVXZonedAccommodation* iDest)
{
    MoveRow(fGFAccom, iSource, iDest);
}

// Matches on the external reference, not on the RVXID.
TRVXZonedAccommodation* TRVXAccommodationList::GetGFAccomForID(const QString& iID) const
{
    return FindByExternalReference(fGFAccom, iID);
}

// ---------------------------------------------------------------------------------------------
// Ground-floor adjustments

int TRVXAccommodationList::NumberOfGFAdjustments() const
{
    return static_cast<int>(fGFAdj.size());
}

TRVXAccAdjustment* TRVXAccommodationList::GFAdjustment(int iIndex) const
{
    return ItemAt(fGFAdj, iIndex);
}

// A new ground-floor adjustment applies to the whole ground floor by default.
// GetGroundFloorLinkedRent then resolves its base rent, with no linked ID, to the ground-floor
// ERV.
TRVXAccAdjustment* TRVXAccommodationList::AddGFAdjustment()
{
    auto* adj = new TRVXAccAdjustment(this);
    adj->SetDescription(QStringLiteral("New Adjustment"));
    adj->SetAppliesTo(atGroundFloor);
    AddGFAdjustment(adj);
    return adj;
}

void TRVXAccommodationList::AddGFAdjustment(TRVXAccAdjustment* iAdj)
{
    // The description becomes the entry name that GetListOfContainedObjects reports later.
    fGFAdj.append({iAdj->Description(), iAdj});
    AttachAdjustment(iAdj, true);
}

void TRVXAccommodationList::DeleteGFAdjustment(int iIndex)
{
    DeleteAt(fGFAdj, iIndex);
}

void TRVXAccommodationList::DeleteGFAdjustment(TRVXAccAdjustment* iGFAdj)
{
    DeleteAt(fGFAdj, IndexOfRow(fGFAdj, iGFAdj));
}

void TRVXAccommodationList::ClearGFAdjustments()
{
    ClearRows(fGFAdj);
}

void TRVXAccommodationList::MoveGFAdj(TRVXAccAdjustment* iSource, TRVXAccAdjustment* iDest)
{
    MoveRow(fGFAdj, iSource, iDest);
}

// ---------------------------------------------------------------------------------------------
// Ancillary areas

int TRVXAccommodationList::NumberOfAncillaryAccommodations() const
{
    return static_cast<int>(fAncillaryAccom.size());
}

TRVXAncillaryAccommodation* TRVXAccommodationList::AncillaryAccommodation(int iIndex) const
{
    return ItemAt(fAncillaryAccom, iIndex);
}

// The name and sort index come from the count before appending, so the first area gets sort index
// 1. The use is "Sales" only for generic analyses and "Ancillary" for every other type. Only zoned
// analyses set a denominator, fixed at 10.
TRVXAncillaryAccommodation* TRVXAccommodationList::AddAncillaryAccommodation()
{
    auto* row = new TRVXAncillaryAccommodation(this);
    row->SetAccUnitName(GetNextAncillaryName());
    row->SetSortIndex(NumberOfAncillaryAccommodations() + 1);
    row->SetUse(fAccommodationType == accGeneric ? QStringLiteral("Sales") : QStringLiteral("Ancillary"));
    if (fAccommodationType == accZoned)
        row->SetDenominator(10);
    AddAncillaryAccommodation(row);
    return row;
}

void TRVXAccommodationList::AddAncillaryAccommodation(TRVXAncillaryAccommodation* iAccommodation)
{
    fAncillaryAccom.append({iAccommodation->AccUnitName(), iAccommodation});
    // Both newly created and linked rows take on the analysis's current type here.
    // SetAccommodationType keeps them in step afterwards.
    iAccommodation->SetAccommodationType(fAccommodationType);
    AttachRow(iAccommodation);
}

void TRVXAccommodationList::DeleteAncillaryAccommodation(int iIndex)
{
    DeleteAt(fAncillaryAccom, iIndex);
}

void TRVXAccommodationList::DeleteAncillaryAccommodation(TRVXAncillaryAccommodation* iAccommodation)
{
    DeleteAt(fAncillaryAccom, IndexOfRow(fAncillaryAccom, iAccommodation));
}

void TRVXAccommodationList::ClearAncillaryAccomodations()
{
    ClearRows(fAncillaryAccom);
}

void TRVXAccommodationList::MoveAncillaryAccom(TRVXAncillaryAccommodation* iSource, TRVXAncillaryAccommodation* iDest)
{
    MoveRow(fAncillaryAccom, iSource, iDest);
}

TRVXAncillaryAccommodation* TRVXAccommodationList::GetAncillaryAccomForID(const QString& iID) const
{
    return FindByExternalReference(fAncillaryAccom, iID);
}

// ---------------------------------------------------------------------------------------------
// Other adjustments

int TRVXAccommodationList::NumberOfAncillaryAdjustments() const
{
    return static_cast<int>(fAncillaryAdj.size());
}

TRVXAccAdjustment* TRVXAccommodationList::AncillaryAdjustment(int iIndex) const
{
    return ItemAt(fAncillaryAdj, iIndex);
}

// A new other adjustment defaults to overall-plus-GF-adjustments. Its base rent is therefore the
// total ERV plus the ground-floor adjustments total.
TRVXAccAdjustment* TRVXAccommodationList::AddAncillaryAdjustment()
{
    auto* adj = new TRVXAccAdjustment(this);
    adj->SetDescription(QStringLiteral("New Adjustment"));
    adj->SetAppliesTo(atOverallAndGFAdj);
    AddAncillaryAdjustment(adj);
    return adj;
}

void TRVXAccommodationList::AddAncillaryAdjustment(TRVXAccAdjustment* iAdj)
{
    fAncillaryAdj.append({iAdj->Description(), iAdj});
    // false routes the adjustment's linked-rent lookups to GetOtherLinkedRent.
    AttachAdjustment(iAdj, false);
}

void TRVXAccommodationList::DeleteAncillaryAdjustment(int iIndex)
{
    DeleteAt(fAncillaryAdj, iIndex);
}

void TRVXAccommodationList::DeleteAncillaryAdjustment(TRVXAccAdjustment* iAdj)
{
    DeleteAt(fAncillaryAdj, IndexOfRow(fAncillaryAdj, iAdj));
}

void TRVXAccommodationList::ClearAncillaryAdjustments()
{
    ClearRows(fAncillaryAdj);
}

void TRVXAccommodationList::MoveAncillaryAdj(TRVXAccAdjustment* iSource, TRVXAccAdjustment* iDest)
{
    MoveRow(fAncillaryAdj, iSource, iDest);
}

// ---------------------------------------------------------------------------------------------
// Other income

int TRVXAccommodationList::NumberOfOtherIncomes() const
{
    return static_cast<int>(fOtherIncome.size());
}

TRVXOtherAccommodation* TRVXAccommodationList::OtherIncome(int iIndex) const
{
    return ItemAt(fOtherIncome, iIndex);
}

TRVXOtherAccommodation* TRVXAccommodationList::AddOtherIncome()
{
    auto* row = new TRVXOtherAccommodation(this);
    // All new income rows get the same default name. There is no counter like the one used for
    // zones.
    row->SetAccUnitName(QStringLiteral("New Income"));
    AddOtherIncome(row);
    return row;
}

void TRVXAccommodationList::AddOtherIncome(TRVXOtherAccommodation* iAccommodation)
{
    fOtherIncome.append({iAccommodation->AccUnitName(), iAccommodation});
    // Counted after appending, so the first item gets 2.
    iAccommodation->SetSortIndex(NumberOfOtherIncomes() + 1);
    // Other income rows get the zone A rate and the change handler like every other row.
    // SetZoneARate later pushes the rate only to zones and ancillary areas.
    AttachRow(iAccommodation);
}

void TRVXAccommodationList::DeleteOtherIncome(int iIndex)
{
    DeleteAt(fOtherIncome, iIndex);
}

void TRVXAccommodationList::DeleteOtherIncome(TRVXOtherAccommodation* iOtherIncome)
{
    DeleteAt(fOtherIncome, IndexOfRow(fOtherIncome, iOtherIncome));
}

void TRVXAccommodationList::ClearOtherIncomes()
{
    ClearRows(fOtherIncome);
}

void TRVXAccommodationList::MoveOtherAccom(TRVXOtherAccommodation* iSource, TRVXOtherAccommodation* iDest)
{
    MoveRow(fOtherIncome, iSource, iDest);
}

TRVXOtherAccommodation* TRVXAccommodationList::GetOtherIncomeForID(const QString& iID) const
{
    return FindByExternalReference(fOtherIncome, iID);
}

// ---------------------------------------------------------------------------------------------
// Basic accommodation

int TRVXAccommodationList::NumberOfBasicAccommodations() const
{
    return static_cast<int>(fBasicAccom.size());
}

TRVXBasicAccommodation* TRVXAccommodationList::BasicAcommodation(int iIndex) const
{
    return ItemAt(fBasicAccom, iIndex);
}

TRVXBasicAccommodation* TRVXAccommodationList::AddBasicAccommodation()
{
    auto* row = new TRVXBasicAccommodation(this);
    // No sort index is set for basic rows, unlike the other row kinds.
    row->SetAccUnitName(QStringLiteral("New Accommodation"));
    AddBasicAccomodation(row);
    return row;
}

void TRVXAccommodationList::AddBasicAccomodation(TRVXBasicAccommodation* iAccommodation)
{
    fBasicAccom.append({iAccommodation->AccUnitName(), iAccommodation});
    AttachRow(iAccommodation);
}

void TRVXAccommodationList::DeleteBasicAccommodation(int iIndex)
{
    DeleteAt(fBasicAccom, iIndex);
}

void TRVXAccommodationList::DeleteBasicAccommodation(TRVXBasicAccommodation* iAccom)
{
    DeleteAt(fBasicAccom, IndexOfRow(fBasicAccom, iAccom));
}

void TRVXAccommodationList::ClearBasicAccommodation()
{
    ClearRows(fBasicAccom);
}

void TRVXAccommodationList::MoveBasicAccom(TRVXBasicAccommodation* iSource, TRVXBasicAccommodation* iDest)
{
    MoveRow(fBasicAccom, iSource, iDest);
}

TRVXBasicAccommodation* TRVXAccommodationList::GetBasicAccommodationForID(const QString& iID) const
{
    return FindByExternalReference(fBasicAccom, iID);
}

// ---------------------------------------------------------------------------------------------
// Specifications

int TRVXAccommodationList::NumberOfSpecifications() const
{
    return static_cast<int>(fSpecs.size());
}

TRVXAccSpecification* TRVXAccommodationList::Specification(int iIndex) const
{
    return ItemAt(fSpecs, iIndex);
}

TRVXAccSpecification* TRVXAccommodationList::AddSpecification()
{
    auto* row = new TRVXAccSpecification(this);
    row->SetAccUnitName(QStringLiteral("New Specification"));
    AddSpecification(row);
    return row;
}

void TRVXAccommodationList::AddSpecification(TRVXAccSpecification* iSpec)
{
    fSpecs.append({iSpec->AccUnitName(), iSpec});
    // The count is taken after appending, as for other income, so the first specification gets 2.
    // Zones and ancillary areas count before appending and start at 1.
    iSpec->SetSortIndex(NumberOfSpecifications() + 1);
    AttachRow(iSpec);
}

void TRVXAccommodationList::DeleteSpecification(int iIndex)
{
    DeleteAt(fSpecs, iIndex);
}

void TRVXAccommodationList::DeleteSpecification(TRVXAccSpecification* iSpec)
{
    DeleteAt(fSpecs, IndexOfRow(fSpecs, iSpec));
}

void TRVXAccommodationList::ClearSpecifications()
{
    ClearRows(fSpecs);
}

void TRVXAccommodationList::MoveSpecification(TRVXAccSpecification* iSource, TRVXAccSpecification* iDest)
{
    MoveRow(fSpecs, iSource, iDest);
}

// ---------------------------------------------------------------------------------------------
// Default names and weightings

QString TRVXAccommodationList::GetNextZoneName() const
{
    // The name is chosen by how many zones already exist. With four zones present the next one is
    // "Remainder", and from the sixth zone on every new zone is "New Zone".
    static const QStringList names{"Zone A", "Zone B", "Zone C", "Zone D", "Remainder"};
    const int count = NumberOfGFAccommodations();
    return count < names.size() ? names.at(count) : QStringLiteral("New Zone");
}

double TRVXAccommodationList::GetNextZoneDenominator() const
{
    // The fifth zone, the remainder, is weighted A/12.
    static const double denominators[] = {1, 2, 4, 8, 12};
    const int count = NumberOfGFAccommodations();
    // For example, with three zones present the new zone is weighted 8. Once five exist, each
    // further zone falls back to 1.
    return count < 5 ? denominators[count] : 1;
}

QString TRVXAccommodationList::GetNextAncillaryName() const
{
    // Zoned analyses start at "Basement" and offer five names. Other types start at "Ground Floor"
    // and offer four. For example, the third area (count 2) is "First Floor" when zoned and
    // "Second Floor" otherwise, and past the end of the list it is "New Area".
    static const QStringList zoned{"Basement", "Ground Floor", "First Floor", "Second Floor", "Third Floor"};
    static const QStringList overall{"Ground Floor", "First Floor", "Second Floor", "Third Floor"};
    const QStringList& names = fAccommodationType == accZoned ? zoned : overall;
    const int count = NumberOfAncillaryAccommodations();
    return count < names.size() ? names.at(count) : QStringLiteral("New Area");
}

// ---------------------------------------------------------------------------------------------
// Applies-to choices and base rents of adjustments

void TRVXAccommodationList::GetListOfGroundFloorZones(TRVXNamedObjectList& AList, bool AddOverallEntry) const
{
    // Builds the applies-to choices for ground-floor adjustments. The null object marks the
    // whole-ground-floor entry. Names are read from the zones' current unit names, not from the
    // stored entry names.
    AList.clear();
    if (AddOverallEntry)
        AList.append({QStringLiteral("All Ground Floor"), nullptr});
    // Under manual ITZA no individual zone can be picked, so the list holds at most the overall
    // entry.
    if (fManualITZA)
        return;
    for (const auto& entry : fGFAccom)
        AList.append({entry.Object->AccUnitName(), entry.Object});
}

// Builds the applies-to choices for the other adjustments. The aggregate entries come first with
// null objects, then the individual rows. For example, a zoned analysis with every flag set, two
// ancillary areas and one income gives seven entries: "Overall excl. GF Adj", "Overall", "All
// Ancillary", "All Other Income", the two areas and the income.
void TRVXAccommodationList::GetListOfOtherAdjustments(TRVXNamedObjectList& AList, bool iAddOverallEntry,
                                                      bool iAddAllAncillary, bool iAddAllOtherIncome) const
{
    const bool zoned = fAccommodationType == accZoned;
    const bool basicModel = fAccommodationType == accOffices || fAccommodationType == accIndustrial;
    AList.clear();
    if (iAddOverallEntry) {
        AList.append({QStringLiteral("Overall excl. GF Adj"), nullptr});
        if (zoned)
            AList.append({QStringLiteral("Overall"), nullptr});
    }
    if (iAddAllAncillary)
        AList.append({zoned ? QStringLiteral("All Ancillary") : QStringLiteral("All Areas"), nullptr});
    if (iAddAllOtherIncome)
        AList.append({QStringLiteral("All Other Income"), nullptr});
    // Offices and industrial analyses list basic rows in place of ancillary areas. Other income
    // rows are listed for every type.
    if (basicModel) {
        for (const auto& entry : fBasicAccom)
            AList.append({entry.Object->AccUnitName(), entry.Object});
    } else {
        for (const auto& entry : fAncillaryAccom)
            AList.append({entry.Object->AccUnitName(), entry.Object});
    }
    for (const auto& entry : fOtherIncome)
        AList.append({entry.Object->AccUnitName(), entry.Object});
}

// The adjustment type is ignored here. An empty linked ID stands for the whole ground floor and
// resolves to the ground-floor ERV. Otherwise the zone is found by external reference, and 0 is
// returned when no zone matches.
double TRVXAccommodationList::GetGroundFloorLinkedRent(const QString& iLinkedAccomID,
                                                       TRVXAccAdjustmentType /*iAdjType*/) const
{
    if (iLinkedAccomID.isEmpty())
        return GetGFERV();
    const TRVXZonedAccommodation* zone = GetGFAccomForID(iLinkedAccomID);
    return zone ? zone->TotalERV() : 0;
}

// Maps each applies-to choice to the figure that the adjustment is based on. Aggregate types
// ignore the ID. Particular types look the row up by external reference and give 0 when it is not
// found. Any type not listed, such as the ground-floor kinds, also gives 0.
double TRVXAccommodationList::GetOtherLinkedRent(const QString& iLinkedAccomID, TRVXAccAdjustmentType iAdjType) const
{
    switch (iAdjType) {
    case atOverall:
        return GetTotalERV();
    case atOverallAndGFAdj:
        return GetTotalERV() + GetGFAdjustmentsTotal();
    case atAncillary:
        return GetAncillaryERV();
    case atOtherIncome:
        return GetOtherIncomeTotal();
    case atBasicIncome:
        return GetBasicAccommodationTotalERV();
    case atParticularAncillary: {
        const TRVXAncillaryAccommodation* row = GetAncillaryAccomForID(iLinkedAccomID);
        return row ? row->TotalERV() : 0;
    }
    case atParticularOther: {
        const TRVXOtherAccommodation* row = GetOtherIncomeForID(iLinkedAccomID);
        // Other income rows contribute their rent, whereas the particular ancillary and basic rows
        // contribute their total ERV.
        return row ? row->Rent() : 0;
    }
    case atParticularBasic: {
        const TRVXBasicAccommodation* row = GetBasicAccommodationForID(iLinkedAccomID);
        return row ? row->TotalERV() : 0;
    }
    default:
        return 0;
    }
}

// Rewrites the linked ID of each adjustment that targets a particular row, replacing the row's
// external reference with that row's RVXID. Adjustments whose ID matches no external reference
// keep their ID. This has to run while the external references are still set, which is why
// ClearExternalReferences calls it first.
void TRVXAccommodationList::SetAdjustmentParticularIDsToRVXIDsFromExtRef()
{
    for (const auto& entry : fGFAdj) {
        TRVXAccAdjustment* adj = entry.Object;
        if (adj->AppliesTo() != atParticularZone)
            continue;
        if (const TRVXZonedAccommodation* zone = GetGFAccomForID(adj->ParticularAccID()))
            adj->SetParticularAccID(zone->RVXID());
    }
    for (const auto& entry : fAncillaryAdj) {
        TRVXAccAdjustment* adj = entry.Object;
        // The base-class pointer lets the three kinds of lookup share one rewrite step.
        const TRVXAccommodation* row = nullptr;
        if (adj->AppliesTo() == atParticularAncillary)
            row = GetAncillaryAccomForID(adj->ParticularAccID());
        else if (adj->AppliesTo() == atParticularOther)
            row = GetOtherIncomeForID(adj->ParticularAccID());
        else if (adj->AppliesTo() == atParticularBasic)
            row = GetBasicAccommodationForID(adj->ParticularAccID());
        if (row)
            adj->SetParticularAccID(row->RVXID());
    }
}

// ---------------------------------------------------------------------------------------------
// Other operations

bool TRVXAccommodationList::IsDummyAnalysis() const
{
    // Falls back in turn from the ERV "say" figure to the total of ERV deductions and adjustments
    // and then to the zone A rate. The analysis counts as a dummy only when all three are zero and
    // the description is exactly "Budget Rents". For example, ERVSay 0, total 0 and a zone A rate
    // of 12.5 is not a dummy.
    double value = fERVSay;
    if (value == 0)
        value = GetTotalERVDeductionsAndAdjustments();
    if (value == 0)
        value = fZoneARate;
    return value == 0 && fDescription == u"Budget Rents";
}

TRVXAccommodationType TRVXAccommodationList::GetAccTypeFromEDCode(const QString& iCode)
{
    // Upper-casing makes the code case-insensitive, so "f" gives offices. Both "S" and "O" give
    // generic, and any other code gives zoned.
    const QString code = iCode.toUpper();
    if (code == u"S" || code == u"O")
        return accGeneric;
    if (code == u"A")
        return accA3;
    if (code == u"F")
        return accOffices;
    if (code == u"I")
        return accIndustrial;
    return accZoned;
}

QString TRVXAccommodationList::GetEDCodeFromAccType(TRVXAccommodationType iType)
{
    // Generic and any type without its own case give "S". As a result, "O" read in comes back out
    // as "S".
    switch (iType) {
    case accZoned:
        return QStringLiteral("Z");
    case accA3:
        return QStringLiteral("A");
    case accOffices:
        return QStringLiteral("F");
    case accIndustrial:
        return QStringLiteral("I");
    default:
        return QStringLiteral("S");
    }
}

void TRVXAccommodationList::LinkChild(TRVXSaveableObject* iChild)
{
    // Basic rows are ancillary rows too, so they are recognised first.
    if (auto* zone = dynamic_cast<TRVXZonedAccommodation*>(iChild))
        AddGFAccommodation(zone);
    else if (auto* basic = dynamic_cast<TRVXBasicAccommodation*>(iChild))
        AddBasicAccomodation(basic);
    else if (auto* ancillary = dynamic_cast<TRVXAncillaryAccommodation*>(iChild))
        AddAncillaryAccommodation(ancillary);
    else if (auto* income = dynamic_cast<TRVXOtherAccommodation*>(iChild))
        AddOtherIncome(income);
    else if (auto* spec = dynamic_cast<TRVXAccSpecification*>(iChild))
        AddSpecification(spec);
    else if (auto* adj = dynamic_cast<TRVXAccAdjustment*>(iChild)) {
        // Only the three ground-floor kinds go to the ground-floor list. Every other applies-to
        // value, including ones not named here, goes to the other adjustments. A child of no
        // recognised class is ignored.
        const TRVXAccAdjustmentType type = adj->AppliesTo();
        if (type == atGroundFloor || type == atParticularZone || type == atGFUserSpecifiedText)
            AddGFAdjustment(adj);
        else
            AddAncillaryAdjustment(adj);
    }
}

// Lists every child in a fixed order: zones, ground-floor adjustments, ancillary areas, other
// adjustments, other income, basic rows and specifications. Each child appears under the name
// recorded when it was appended.
void TRVXAccommodationList::GetListOfContainedObjects(TRVXNamedObjectList& ostrlToFill)
{
    ostrlToFill.clear();
    AppendEntries(ostrlToFill, fGFAccom);
    AppendEntries(ostrlToFill, fGFAdj);
    AppendEntries(ostrlToFill, fAncillaryAccom);
    AppendEntries(ostrlToFill, fAncillaryAdj);
    AppendEntries(ostrlToFill, fOtherIncome);
    AppendEntries(ostrlToFill, fBasicAccom);
    AppendEntries(ostrlToFill, fSpecs);
}

// Gives every row and adjustment its zero-based position within its own list. The one-based sort
// indexes set when rows are added are left unchanged.
void TRVXAccommodationList::SortOutIndexes()
{
    RenumberRows(fGFAccom);
    RenumberRows(fAncillaryAccom);
    RenumberRows(fOtherIncome);
    RenumberRows(fBasicAccom);
    RenumberRows(fSpecs);
    RenumberAdjustments(fGFAdj);
    RenumberAdjustments(fAncillaryAdj);
}

void TRVXAccommodationList::ClearExternalReferences()
{
    // Runs before any reference is cleared, because after clearing, the lookups by external
    // reference could no longer find the rows.
    SetAdjustmentParticularIDsToRVXIDsFromExtRef();
    SetExternalReference(QString());
    ResetExternalReferences(fGFAccom);
    ResetExternalReferences(fGFAdj);
    ResetExternalReferences(fAncillaryAccom);
    ResetExternalReferences(fAncillaryAdj);
    ResetExternalReferences(fOtherIncome);
    ResetExternalReferences(fBasicAccom);
    ResetExternalReferences(fSpecs);
}

// The analysis's own conversion keeps the four-figure factor its files were always converted with (not
// the exact 0.09290304), so converting an analysis gives the figures users have on record.
constexpr double kConversionSquareMetresPerSquareFoot = 0.0929;

// Only zones and ancillary areas are converted. Other income, basic rows and specifications are
// left as they are. Area and rate move in opposite directions, so each row's area times rate stays
// the same. For example, 1000 sq ft at 10 per sq ft becomes 92.9 m² at about 107.64 per m², which
// is still about 10000.
void TRVXAccommodationList::ConvertFromImperialToMetric()
{
    // Set directly rather than through its setter.
    fDimensionsAreMetric = true;
    const auto convert = [&](TRVXAccommodation* iRow) {
        iRow->SetArea(iRow->Area() * kConversionSquareMetresPerSquareFoot);
        iRow->SetERVPerSqUnit(iRow->ERVPerSqUnit() / kConversionSquareMetresPerSquareFoot);
    };
    for (const auto& entry : fGFAccom)
        convert(entry.Object);
    for (const auto& entry : fAncillaryAccom)
        convert(entry.Object);
    // Going through the setter pushes the new rate to the rows and raises a data-changed
    // notification.
    SetZoneARate(fZoneARate / kConversionSquareMetresPerSquareFoot);
}

// Undoes ConvertFromImperialToMetric with the same factor, so converting there and back returns
// the original figures apart from floating-point rounding.
void TRVXAccommodationList::ConvertFromMetricToImperial()
{
    fDimensionsAreMetric = false;
    const auto convert = [&](TRVXAccommodation* iRow) {
        iRow->SetArea(iRow->Area() / kConversionSquareMetresPerSquareFoot);
        iRow->SetERVPerSqUnit(iRow->ERVPerSqUnit() * kConversionSquareMetresPerSquareFoot);
    };
    for (const auto& entry : fGFAccom)
        convert(entry.Object);
    for (const auto& entry : fAncillaryAccom)
        convert(entry.Object);
    SetZoneARate(fZoneARate * kConversionSquareMetresPerSquareFoot);
}

// ---------------------------------------------------------------------------------------------
// Setters and notifications

void TRVXAccommodationList::DoDataChanged()
{
    // While SetZoneARate is pushing a rate, the outside handler is held back. The analysis is
    // still marked modified either way.
    if (!fDontSendChangeMessage && fOnDataChanged)
        fOnDataChanged(this);
    fModified = true;
}

void TRVXAccommodationList::DoAnalysisDisplayChanged()
{
    if (fOnAnlysisDisplayChanged)
        fOnAnlysisDisplayChanged(this);
}

void TRVXAccommodationList::DoAccommodationTypeChanged()
{
    if (fOnAccommodationTypeChanged)
        fOnAccommodationTypeChanged(this);
}

void TRVXAccommodationList::DoMakeMasterAnalysis()
{
    if (fOnMakeMasterAnalysis)
        fOnMakeMasterAnalysis(this);
}

// When the value changes, the display is notified and the suppression flag is raised. Row changes
// caused by the push then only mark the analysis modified, and a single data-changed notification
// follows the push. When the value is unchanged the rate is still pushed, but no notification is
// held back.
void TRVXAccommodationList::SetZoneARate(double Value)
{
    // Converted first: a rate that cannot be pushed to the rows changes nothing.
    const TRVXCurrency pushed = TRVXCurrency::FromDouble(Value);
    if (Value != fZoneARate) {
        fZoneARate = Value;
        DoAnalysisDisplayChanged();
        fDontSendChangeMessage = true;
    }
    // Only zones and ancillary areas receive the new rate. The other row kinds keep the rate they
    // were given when attached.
    for (const auto& entry : fGFAccom)
        entry.Object->SetParentZoneARate(pushed);
    for (const auto& entry : fAncillaryAccom)
        entry.Object->SetParentZoneARate(pushed);
    if (fDontSendChangeMessage) {
        fDontSendChangeMessage = false;
        DoDataChanged();
    }
}

// The "say" figure feeds both the calculation and the display, so a change raises both
// notifications.
void TRVXAccommodationList::SetERVSay(double Value)
{
    if (!StoreChanged(fERVSay, Value))
        return;
    DoDataChanged();
    DoAnalysisDisplayChanged();
}

// The description is descriptive data. A change marks the analysis modified and refreshes the
// display, but raises no data-changed notification.
void TRVXAccommodationList::SetDescription(const QString& Value)
{
    if (!StoreChanged(fDescription, Value))
        return;
    fModified = true;
    DoAnalysisDisplayChanged();
}

// The make-master handler fires only when the flag is turned on. Turning it off just refreshes the
// display.
void TRVXAccommodationList::SetIsMasterAnalysis(bool Value)
{
    if (!StoreChanged(fIsMasterAnalysis, Value))
        return;
    fModified = true;
    if (Value)
        DoMakeMasterAnalysis();
    DoAnalysisDisplayChanged();
}

// The type is pushed to every ancillary area even when it is unchanged, which keeps rows added
// earlier in step. The handler fires only on a real change.
void TRVXAccommodationList::SetAccommodationType(TRVXAccommodationType Value)
{
    for (const auto& entry : fAncillaryAccom)
        entry.Object->SetAccommodationType(Value);
    if (StoreChanged(fAccommodationType, Value))
        DoAccommodationTypeChanged();
}

// Unlike AttachRow, this updates only the ground-floor zones.
void TRVXAccommodationList::SetManualITZA(bool Value)
{
    if (!StoreChanged(fManualITZA, Value))
        return;
    for (const auto& entry : fGFAccom)
        entry.Object->SetManualITZA(Value);
    DoDataChanged();
}

// Setters whose change is a change of the calculation data.
#define RVX_DATA_SETTER(Setter, Type, Field)                                                                           \
    void TRVXAccommodationList::Setter(Type Value)                                                                     \
    {                                                                                                                  \
        if (StoreChanged(Field, Value))                                                                                \
            DoDataChanged();                                                                                           \
    }

// Each of these setters stores its value and raises DoDataChanged only when the value differs.
// None of them checks the range of its value.
RVX_DATA_SETTER(SetManualITZAFigure, double, fManualITZAFigure)
RVX_DATA_SETTER(SetRoundITZAValue, bool, fRoundITZAValue)
RVX_DATA_SETTER(SetAreasLocked, bool, FAreasLocked)
RVX_DATA_SETTER(SetAmortisationPeriodInMonths, int, fAmortisationPeriod)
RVX_DATA_SETTER(SetRentFreePeriodInMonths, double, fRentFreeInMonths)
RVX_DATA_SETTER(SetFitOutPeriodInMonths, double, fFitOutPeriodInMonths)
RVX_DATA_SETTER(SetFitOutPeriodExplicit, bool, fFitOutPeriodExplicit)
RVX_DATA_SETTER(SetCapitalContributionCurrency, double, fCapitalContributionCurrency)
RVX_DATA_SETTER(SetFitOutAllowanceCurrency, double, fFitOutAllowanceCurrency)

#undef RVX_DATA_SETTER

// Setters of descriptive data: a change only marks the analysis modified.
#define RVX_DESCRIPTIVE_SETTER(Setter, Type, Field)                                                                    \
    void TRVXAccommodationList::Setter(Type Value)                                                                     \
    {                                                                                                                  \
        if (StoreChanged(Field, Value))                                                                                \
            fModified = true;                                                                                          \
    }

RVX_DESCRIPTIVE_SETTER(SetAddress, const QString&, fAddress)
RVX_DESCRIPTIVE_SETTER(SetTown, const QString&, fTown)
RVX_DESCRIPTIVE_SETTER(SetTransaction, const QString&, fTransaction)
RVX_DESCRIPTIVE_SETTER(SetTransactionDate, TDateTime, fTransactionDate)
RVX_DESCRIPTIVE_SETTER(SetAnalysisDate, TDateTime, FAnalysisDate)
RVX_DESCRIPTIVE_SETTER(SetAnalysisAgreed, bool, FAnalysisAgreed)
RVX_DESCRIPTIVE_SETTER(SetAreasAgreed, bool, FAreasAgreed)
RVX_DESCRIPTIVE_SETTER(SetFloorType, TRVXAccFloorType, fFloorType)
RVX_DESCRIPTIVE_SETTER(SetReviewClause, TRVXAccReviewClause, fReviewClause)
RVX_DESCRIPTIVE_SETTER(SetParkingSpaces, int, fParkingSpaces)
RVX_DESCRIPTIVE_SETTER(SetParkingNotes, const QString&, fParkingNotes)
RVX_DESCRIPTIVE_SETTER(SetPreviousRent, double, FPreviousRent)
RVX_DESCRIPTIVE_SETTER(SetShopDepthFeet, double, FShopDepthFeet)
RVX_DESCRIPTIVE_SETTER(SetShopDepthInches, double, FShopDepthInches)
RVX_DESCRIPTIVE_SETTER(SetShopIntWidthFeet, double, FShopIntWidthFeet)
RVX_DESCRIPTIVE_SETTER(SetShopIntWidthInches, double, FShopIntWidthInches)
RVX_DESCRIPTIVE_SETTER(SetSurveyorCode, const QString&, FSurveyorCode)
RVX_DESCRIPTIVE_SETTER(SetSurveyorName, const QString&, FSurveyorName)
RVX_DESCRIPTIVE_SETTER(SetTemplateCode, const QString&, FTemplateCode)
RVX_DESCRIPTIVE_SETTER(SetTargetRentForDeductions, TRVXCurrency, fTargetRent)

#undef RVX_DESCRIPTIVE_SETTER
