/*
 * Implements a tenancy's letting events and their analyses: a transaction owns its analyses as
 * children, and a transaction manager owns its transactions as children plus one budget-rent
 * transaction kept apart from them. Address and town flow down through the setters from manager to
 * every transaction and on to every analysis, and event type and date flow from a transaction to
 * its analyses. At each level, Modified() reports its own flag or any modified level below.
 * Master-analysis requests travel upward through callbacks: an analysis's make-master event
 * reaches its transaction's handler, which the manager's HookTransaction points at
 * MakeMasterInAllTransactions, and AddAnalysisFromMaster asks the manager through
 * FindMasterAnalysis. LinkChild attaches loaded children through the same add paths as new ones.
 */
#include "analysis/RVXAccTransaction.h"

#include "analysis/RVXAnalysisRegistry.h"
#include "objects/RVXClock.h"
#include "objects/RVXModelQuestions.h"
#include "objects/RVXObjectCopier.h"

namespace {

// Returns true only when the value differed and was stored, so setters can skip propagation,
// notification and the modified flag when nothing changes; doubles are compared exactly.
template <class T> bool StoreChanged(T& ioField, const T& Value)
{
    if (ioField == Value)
        return false;
    ioField = Value;
    return true;
}

// The current time as a day count, used for a new transaction's event date and a copied analysis's
// analysis date.
TDateTime Now()
{
    return DateTimeToDayCount(rvx::currentDateTime());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TRVXAccTransaction

const TRVXPropertyTable& TRVXAccTransaction::StaticPropertyTable()
{
    using C = TRVXAccTransaction;
    // Built once on first use, extending the base object's table with one named getter and setter
    // pair per transaction property.
    static const TRVXPropertyTable table =
        TRVXPropertyTableBuilder<C>(TRVXObject::StaticPropertyTable())
            .Boolean("IsBudgetRent", &C::IsBudgetRent, &C::SetIsBudgetRent)
            .Text("EventType", &C::EventType, &C::SetEventType)
            .DateTime("EventDate", &C::EventDate, &C::SetEventDate)
            .Double("NewRent", &C::NewRent, &C::SetNewRent)
            .Double("OldRent", &C::OldRent, &C::SetOldRent)
            .Double("Rent", &C::Rent, &C::SetRent)
            .Text("Comments", &C::Comments, &C::SetComments)
            .Text("LandlordName", &C::LandlordName, &C::SetLandlordName)
            .Text("LandlordCode", &C::LandlordCode, &C::SetLandlordCode)
            .Text("LandlordAgentName", &C::LandlordAgentName, &C::SetLandlordAgentName)
            .Text("LandlordAgentCode", &C::LandlordAgentCode, &C::SetLandlordAgentCode)
            .Text("TenantAgentName", &C::TenantAgentName, &C::SetTenantAgentName)
            .Text("TenantAgentCode", &C::TenantAgentCode, &C::SetTenantAgentCode)
            .Text("TenantName", &C::TenantName, &C::SetTenantName)
            .Text("TenantCode", &C::TenantCode, &C::SetTenantCode)
            .Text("ThirdPartyName", &C::ThirdPartyName, &C::SetThirdPartyName)
            .Text("ThirdPartyCode", &C::ThirdPartyCode, &C::SetThirdPartyCode)
            .Text("TenancyCode", &C::TenancyCode, &C::SetTenancyCode)
            .Double("ZoneA", &C::ZoneA, &C::SetZoneA)
            .Double("Premium", &C::Premium, &C::SetPremium)
            .Boolean("ReversePremium", &C::ReversePremium, &C::SetReversePremium)
            .Text("RentFree", &C::RentFree, &C::SetRentFree)
            .Text("Incentives", &C::Incentives, &C::SetIncentives)
            .Boolean("IncentivesFlag", &C::IncentivesFlag, &C::SetIncentivesFlag)
            .Text("Source", &C::Source, &C::SetSource)
            .Text("AccUser", &C::AccUser, &C::SetAccUser)
            .Text("Planning", &C::Planning, &C::SetPlanning)
            .Boolean("LandlordInHouse", &C::LandlordInHouse, &C::SetLandlordInHouse)
            .Boolean("TenantInHouse", &C::TenantInHouse, &C::SetTenantInHouse)
            .Text("Address", &C::Address, &C::SetAddress)
            .Text("Town", &C::Town, &C::SetTown)
            .Build();
    return table;
}

TRVXAccTransaction::TRVXAccTransaction(TRVXObject* iParent) : TRVXObject(iParent)
{
    // Because the event date starts at zero, SetEventDate always sees a change here; with no
    // analyses and no handler yet, that only stores the date. Neither this nor SetEventType marks
    // the transaction modified.
    SetEventDate(Now());
    SetEventType(QStringLiteral("Not Set"));
}

void TRVXAccTransaction::SetDestroyChildrenOnFree(bool /*Value*/)
{
    // The argument is ignored; the base always receives true.
    TRVXObject::SetDestroyChildrenOnFree(true);
}

TRVXAccommodationList* TRVXAccTransaction::Analysis(int iIndex) const
{
    // Null for a child that is not an analysis, which is why callers here test each result.
    return dynamic_cast<TRVXAccommodationList*>(Child(iIndex));
}

void TRVXAccTransaction::AskForDescription(TRVXAccommodationList* ioAnalysis)
{
    // The current description is offered as the default answer, so a caller can set a suggested
    // text first.
    ioAnalysis->SetDescription(
        PromptForText(QStringLiteral("Enter the description for the new analysis"), ioAnalysis->Description())
            .trimmed());
}

TRVXAccommodationList* TRVXAccTransaction::AddAnalysis(bool iAskForDescription)
{
    auto* analysis = new TRVXAccommodationList(this);
    // Set before any prompt, so a budget-rent analysis is offered this text as its description.
    if (fIsBudgetRent)
        analysis->SetDescription(QStringLiteral("New Budget Rent"));
    if (iAskForDescription)
        AskForDescription(analysis);
    // Attaching with details copies this transaction's address, town, event type and event date
    // onto the new analysis.
    AddAnalysis(analysis, true);
    return analysis;
}

void TRVXAccTransaction::AddAnalysis(TRVXAccommodationList* iAnalysis, bool iUpdateAnalysisTransactionDetails)
{
    // A budget that holds only an empty "Budget Rents" analysis drops it for a real one.
    if (fIsBudgetRent && NumberOfAnalyses() == 1 && Analysis(0) != iAnalysis && Analysis(0) &&
        Analysis(0)->IsDummyAnalysis())
        DestroyChild(0, false);
    // The test against iAnalysis above keeps the incoming analysis from being destroyed when it is
    // itself that lone dummy at index 0.
    AddChild(iAnalysis, -1);
    fModified = true;
    // When false, the analysis keeps its own address, town, transaction and transaction date until
    // a later cascading setter overwrites them.
    if (iUpdateAnalysisTransactionDetails) {
        iAnalysis->SetAddress(fAddress);
        iAnalysis->SetTown(fTown);
        iAnalysis->SetTransaction(fEventType);
        iAnalysis->SetTransactionDate(fEventDate);
    }
    // The lambda reads fOnMakeMasterAnalysis when it fires, not when it is installed, so a handler
    // the manager sets later still receives the request.
    iAnalysis->SetOnMakeMasterAnalysis([this](TRVXObject* Sender) {
        if (fOnMakeMasterAnalysis)
            fOnMakeMasterAnalysis(Sender);
    });
    DoTransactionDisplayChanged();
}

TRVXAccommodationList* TRVXAccTransaction::AddCopyOfAnalysis(TRVXAccommodationList* iAnalysis)
{
    // Makes sure the analysis classes are registered before the copier is asked for a
    // TRVXAccommodationList.
    RegisterAnalysisClasses();
    std::unique_ptr<TRVXAccommodationList> copy = TRVXObjectCopier::CopyObjectAs(iAnalysis);
    // When copying fails, nothing is prompted for or added.
    if (!copy)
        return nullptr;
    // The copy is dated now and drops the source's external references.
    copy->SetAnalysisDate(Now());
    copy->ClearExternalReferences();
    // For a source described "Shop", the prompt offers "Shop - COPY".
    copy->SetDescription(iAnalysis->Description() + QStringLiteral(" - COPY"));
    AskForDescription(copy.get());
    // Cleared so that copying the master does not give the tenancy a second master.
    copy->SetIsMasterAnalysis(false);
    // Ownership leaves the unique_ptr only after every step that could return early is done.
    TRVXAccommodationList* added = copy.release();
    AddAnalysis(added, true);
    return added;
}

TRVXAccommodationList* TRVXAccTransaction::AddAnalysisFromMaster()
{
    // Without a handler, or when the handler finds no master, nothing is copied and null is
    // returned.
    TRVXAccommodationList* master = fOnGetMasterAnalysis ? fOnGetMasterAnalysis(this) : nullptr;
    return master ? AddCopyOfAnalysis(master) : nullptr;
}

void TRVXAccTransaction::DeleteAnalysis(int iIndex)
{
    // An index that DestroyChild rejects leaves the flag and the display untouched.
    if (!DestroyChild(iIndex, false))
        return;
    DoTransactionDisplayChanged();
    fModified = true;
}

void TRVXAccTransaction::DeleteAnalysis(TRVXAccommodationList* iAnalysis, bool iFreeObject)
{
    // With iFreeObject false the analysis is only detached, not destroyed; unlike the index
    // overload, neither path raises the display-changed event.
    const bool removed = iFreeObject ? DestroyChild(iAnalysis, false) : RemoveReferenceToChild(iAnalysis, false);
    if (removed)
        fModified = true;
}

void TRVXAccTransaction::DeleteAnalysis(const QString& iRVXID)
{
    // Compares every child's RVXID, analysis or not, and deletes only the first match; an unknown
    // ID does nothing.
    for (int i = 0; i < NumberOfAnalyses(); ++i) {
        if (Child(i)->RVXID() == iRVXID) {
            DeleteAnalysis(i);
            return;
        }
    }
}

TRVXAccommodationList* TRVXAccTransaction::GetAnalysisForID(const QString& iRVXID, bool iUseExternalReference) const
{
    for (int i = 0; i < NumberOfAnalyses(); ++i) {
        TRVXAccommodationList* analysis = Analysis(i);
        // iUseExternalReference picks which identifier is compared; the first match in child order
        // wins.
        if (analysis && (iUseExternalReference ? analysis->ExternalReference() : analysis->RVXID()) == iRVXID)
            return analysis;
    }
    return nullptr;
}

TRVXAccommodationList* TRVXAccTransaction::GetMasterAnalysis() const
{
    for (int i = 0; i < NumberOfAnalyses(); ++i) {
        // Returns the first analysis flagged master, in child order.
        if (TRVXAccommodationList* analysis = Analysis(i); analysis && analysis->IsMasterAnalysis())
            return analysis;
    }
    return nullptr;
}

void TRVXAccTransaction::MakeAnalysisMaster(const QString& iRVXID)
{
    for (int i = 0; i < NumberOfAnalyses(); ++i) {
        if (TRVXAccommodationList* analysis = Analysis(i))
            analysis->SetIsMasterAnalysis(analysis->RVXID() == iRVXID);
    }
}

void TRVXAccTransaction::ClearExternalReferences()
{
    // Clears the transaction's own reference as well as every analysis's.
    SetExternalReference(QString());
    for (int i = 0; i < NumberOfAnalyses(); ++i) {
        if (TRVXAccommodationList* analysis = Analysis(i))
            analysis->ClearExternalReferences();
    }
}

void TRVXAccTransaction::CalculateZoneARateFromERVSay()
{
    for (int i = 0; i < NumberOfAnalyses(); ++i) {
        if (TRVXAccommodationList* analysis = Analysis(i))
            analysis->CalculateZoneARateFromERVSay();
    }
}

bool TRVXAccTransaction::Modified() const
{
    // True when the transaction's own flag or any analysis reports a change; the search stops at
    // the first.
    if (fModified)
        return true;
    for (int i = 0; i < NumberOfAnalyses(); ++i) {
        if (TRVXAccommodationList* analysis = Analysis(i); analysis && analysis->Modified())
            return true;
    }
    return false;
}

void TRVXAccTransaction::SetModifiedFlag(bool iModified)
{
    // Sets or clears the flag on every analysis as well as on the transaction itself.
    fModified = iModified;
    for (int i = 0; i < NumberOfAnalyses(); ++i) {
        if (TRVXAccommodationList* analysis = Analysis(i))
            analysis->SetModified(iModified);
    }
}

void TRVXAccTransaction::LinkChild(TRVXSaveableObject* iChild)
{
    // A loaded analysis goes through AddAnalysis with details copied, so it takes this
    // transaction's address, town, event type and date, and the transaction is marked modified;
    // other child types are not linked here.
    if (auto* analysis = dynamic_cast<TRVXAccommodationList*>(iChild))
        AddAnalysis(analysis, true);
}

void TRVXAccTransaction::DoTransactionDisplayChanged()
{
    // With no handler set, no one is notified.
    if (fOnTransactionDisplayChanged)
        fOnTransactionDisplayChanged(this);
}

void TRVXAccTransaction::SetEventDate(TDateTime Value)
{
    // An unchanged date returns before the analyses are touched or listeners notified; a change
    // does not set fModified.
    if (!StoreChanged(fEventDate, Value))
        return;
    for (int i = 0; i < NumberOfAnalyses(); ++i) {
        if (TRVXAccommodationList* analysis = Analysis(i))
            analysis->SetTransactionDate(Value);
    }
    DoTransactionDisplayChanged();
}

void TRVXAccTransaction::SetEventType(const QString& Value)
{
    // As with SetEventDate, each analysis gets the new type as its transaction, the display is
    // notified, and fModified is left as it was.
    if (!StoreChanged(fEventType, Value))
        return;
    for (int i = 0; i < NumberOfAnalyses(); ++i) {
        if (TRVXAccommodationList* analysis = Analysis(i))
            analysis->SetTransaction(Value);
    }
    DoTransactionDisplayChanged();
}

void TRVXAccTransaction::SetAddress(const QString& Value)
{
    // Unlike the event setters, address and town mark the transaction modified and raise no
    // display event.
    if (!StoreChanged(fAddress, Value))
        return;
    fModified = true;
    for (int i = 0; i < NumberOfAnalyses(); ++i) {
        if (TRVXAccommodationList* analysis = Analysis(i))
            analysis->SetAddress(Value);
    }
}

void TRVXAccTransaction::SetTown(const QString& Value)
{
    if (!StoreChanged(fTown, Value))
        return;
    fModified = true;
    for (int i = 0; i < NumberOfAnalyses(); ++i) {
        if (TRVXAccommodationList* analysis = Analysis(i))
            analysis->SetTown(Value);
    }
}

void TRVXAccTransaction::SetLandlordName(const QString& Value)
{
    // Stored without comparison and without marking the transaction modified.
    fLandlordName = Value;
}

void TRVXAccTransaction::SetTenantName(const QString& Value)
{
    fTenantName = Value;
}

// Setters whose change marks the transaction modified.
#define RVX_TRANSACTION_SETTER(Setter, Type, Field)                                                                    \
    void TRVXAccTransaction::Setter(Type Value)                                                                        \
    {                                                                                                                  \
        if (StoreChanged(Field, Value))                                                                                \
            fModified = true;                                                                                          \
    }

// Each generated setter stores only a changed value and then sets fModified; the value is not
// passed on to the analyses.
RVX_TRANSACTION_SETTER(SetNewRent, double, fNewRent)
RVX_TRANSACTION_SETTER(SetOldRent, double, fOldRent)
RVX_TRANSACTION_SETTER(SetRent, double, fRent)
RVX_TRANSACTION_SETTER(SetPremium, double, fPremium)
RVX_TRANSACTION_SETTER(SetZoneA, double, fZoneA)
RVX_TRANSACTION_SETTER(SetReversePremium, bool, fReversePremium)
RVX_TRANSACTION_SETTER(SetIncentivesFlag, bool, fIncentivesFlag)
RVX_TRANSACTION_SETTER(SetLandlordInHouse, bool, fLandlordInHouse)
RVX_TRANSACTION_SETTER(SetTenantInHouse, bool, fTenantInHouse)
RVX_TRANSACTION_SETTER(SetComments, const QString&, fComments)
RVX_TRANSACTION_SETTER(SetLandlordCode, const QString&, fLandlordCode)
RVX_TRANSACTION_SETTER(SetLandlordAgentName, const QString&, fLandlordAgentName)
RVX_TRANSACTION_SETTER(SetLandlordAgentCode, const QString&, fLandlordAgentCode)
RVX_TRANSACTION_SETTER(SetTenantAgentName, const QString&, fTenantAgentName)
RVX_TRANSACTION_SETTER(SetTenantAgentCode, const QString&, fTenantAgentCode)
RVX_TRANSACTION_SETTER(SetTenantCode, const QString&, fTenantCode)
RVX_TRANSACTION_SETTER(SetThirdPartyName, const QString&, fThirdPartyName)
RVX_TRANSACTION_SETTER(SetThirdPartyCode, const QString&, fThirdPartyCode)
RVX_TRANSACTION_SETTER(SetTenancyCode, const QString&, fTenancyCode)
RVX_TRANSACTION_SETTER(SetRentFree, const QString&, fRentFree)
RVX_TRANSACTION_SETTER(SetIncentives, const QString&, fIncentives)
RVX_TRANSACTION_SETTER(SetSource, const QString&, fSource)
RVX_TRANSACTION_SETTER(SetAccUser, const QString&, fAccUser)
RVX_TRANSACTION_SETTER(SetPlanning, const QString&, fPlanning)

#undef RVX_TRANSACTION_SETTER

// ---------------------------------------------------------------------------------------------
// TRVXAccTransactionManager

const TRVXPropertyTable& TRVXAccTransactionManager::StaticPropertyTable()
{
    using C = TRVXAccTransactionManager;
    // Built once, adding the tenancy-level properties to the base object's table.
    static const TRVXPropertyTable table = TRVXPropertyTableBuilder<C>(TRVXObject::StaticPropertyTable())
                                               .Text("Address", &C::Address, &C::SetAddress)
                                               .Text("Town", &C::Town, &C::SetTown)
                                               .Text("TenancyCode", &C::TenancyCode, &C::SetTenancyCode)
                                               .Text("Landlord", &C::Landlord, &C::SetLandlord)
                                               .Text("LandlordCode", &C::LandlordCode, &C::SetLandlordCode)
                                               .Text("Tenant", &C::Tenant, &C::SetTenant)
                                               .Text("TenantCode", &C::TenantCode, &C::SetTenantCode)
                                               .Build();
    return table;
}

TRVXAccTransactionManager::TRVXAccTransactionManager(TRVXObject* iParent) : TRVXObject(iParent)
{
    // Every manager starts with a budget-rent transaction, so fBudgetRent holds one from here on;
    // its event type and flag set it apart from ordinary transactions.
    fBudgetRent = new TRVXAccTransaction(this);
    fBudgetRent->SetEventType(QStringLiteral("Budget Rents"));
    fBudgetRent->SetIsBudgetRent(true);
    HookTransaction(fBudgetRent);
}

TRVXAccTransactionManager::~TRVXAccTransactionManager()
{
    // fBudgetRent is deleted here by hand; AllTransactions and GetListOfContainedObjects also
    // treat it separately from the child transactions.
    delete fBudgetRent;
}

void TRVXAccTransactionManager::SetDestroyChildrenOnFree(bool /*Value*/)
{
    // The argument is ignored; the base always receives true.
    TRVXObject::SetDestroyChildrenOnFree(true);
}

void TRVXAccTransactionManager::HookTransaction(TRVXAccTransaction* iTrans)
{
    // Both lambdas capture this manager, so a transaction's master requests are answered across
    // the whole tenancy, budget rents included.
    iTrans->SetOnMakeMasterAnalysis([this](TRVXObject* Sender) { MakeMasterInAllTransactions(Sender); });
    iTrans->SetOnGetMasterAnalysis([this](TRVXObject* Sender) { return FindMasterAnalysis(Sender); });
}

QList<TRVXAccTransaction*> TRVXAccTransactionManager::AllTransactions() const
{
    QList<TRVXAccTransaction*> all;
    // Skips children that are not transactions and appends the budget-rent transaction after them,
    // so callers can dereference every entry.
    for (int i = 0; i < NumberOfTransactions(); ++i) {
        if (TRVXAccTransaction* trans = Transaction(i))
            all.append(trans);
    }
    all.append(fBudgetRent);
    return all;
}

TRVXAccTransaction* TRVXAccTransactionManager::Transaction(int iIndex) const
{
    return dynamic_cast<TRVXAccTransaction*>(Child(iIndex));
}

TRVXAccommodationList* TRVXAccTransactionManager::AnalysisToOpen() const
{
    // A first child that is not a transaction also yields null.
    const TRVXAccTransaction* transaction = NumberOfTransactions() > 0 ? Transaction(0) : fBudgetRent;
    return transaction ? transaction->Analysis(0) : nullptr;
}

int TRVXAccTransactionManager::NumberOfAnalyses() const
{
    int count = 0;
    // Only child transactions are counted, so budget-rent analyses are left out; each
    // transaction's figure counts all of its children.
    for (int i = 0; i < NumberOfTransactions(); ++i) {
        if (TRVXAccTransaction* trans = Transaction(i))
            count += trans->NumberOfAnalyses();
    }
    return count;
}

TRVXAccTransaction* TRVXAccTransactionManager::AddTransaction(bool iAddLLandTenantData, TDateTime iTransactDate)
{
    auto* trans = new TRVXAccTransaction(this);
    // A zero date keeps the event date set by the constructor, the current time.
    if (iTransactDate != 0)
        trans->SetEventDate(iTransactDate);
    AddTransaction(trans, iAddLLandTenantData);
    return trans;
}

void TRVXAccTransactionManager::AddTransaction(TRVXAccTransaction* iTrans, bool iAddLLandTenantData)
{
    // These setters mark the new transaction modified when the values differ, and SetAddress and
    // SetTown also reach any analyses it already holds.
    iTrans->SetTenancyCode(fTenancyCode);
    iTrans->SetAddress(fAddress);
    iTrans->SetTown(fTown);
    // When false, the transaction keeps its own tenant and landlord names and codes.
    if (iAddLLandTenantData) {
        iTrans->SetTenantName(fTenant);
        iTrans->SetTenantCode(fTenantCode);
        iTrans->SetLandlordName(fLandlord);
        iTrans->SetLandlordCode(fLandlordCode);
    }
    AddChild(iTrans, -1);
    fModified = true;
    // Hooked once attached, so master requests from its analyses reach this manager.
    HookTransaction(iTrans);
}

void TRVXAccTransactionManager::DeleteTransaction(int iIndex)
{
    // A failed removal leaves fModified unchanged.
    if (DestroyChild(iIndex, false))
        fModified = true;
}

void TRVXAccTransactionManager::DeleteTransaction(TRVXAccTransaction* iTrans)
{
    if (DestroyChild(iTrans, false))
        fModified = true;
}

void TRVXAccTransactionManager::DeleteTransaction(const QString& iRVXID)
{
    for (int i = 0; i < NumberOfTransactions(); ++i) {
        // Matches any child by RVXID and deletes only the first; the budget-rent transaction is
        // not searched, so its ID does nothing here.
        if (Child(i)->RVXID() == iRVXID) {
            DeleteTransaction(i);
            return;
        }
    }
}

TRVXAccTransaction* TRVXAccTransactionManager::GetTransactionForID(const QString& iRVXID,
                                                                   bool iUseExternalReference) const
{
    const auto matches = [&](const TRVXAccTransaction* iTrans) {
        return (iUseExternalReference ? iTrans->ExternalReference() : iTrans->RVXID()) == iRVXID;
    };
    // The budget-rent transaction is checked before the child transactions, so it wins when both
    // match.
    if (matches(fBudgetRent))
        return fBudgetRent;
    for (int i = 0; i < NumberOfTransactions(); ++i) {
        if (TRVXAccTransaction* trans = Transaction(i); trans && matches(trans))
            return trans;
    }
    return nullptr;
}

TRVXAccommodationList* TRVXAccTransactionManager::GetAnalysisForID(const QString& iRVXID,
                                                                   bool iUseExternalReference) const
{
    // Budget rents first, then each transaction in order; the first match is returned.
    if (TRVXAccommodationList* analysis = fBudgetRent->GetAnalysisForID(iRVXID, iUseExternalReference))
        return analysis;
    for (int i = 0; i < NumberOfTransactions(); ++i) {
        if (TRVXAccTransaction* trans = Transaction(i)) {
            if (TRVXAccommodationList* analysis = trans->GetAnalysisForID(iRVXID, iUseExternalReference))
                return analysis;
        }
    }
    return nullptr;
}

void TRVXAccTransactionManager::ClearExternalReferences()
{
    SetExternalReference(QString());
    // Goes through AllTransactions, so budget rents are included here, unlike in NumberOfAnalyses.
    for (TRVXAccTransaction* trans : AllTransactions())
        trans->ClearExternalReferences();
}

void TRVXAccTransactionManager::CalculateZoneARateFromERVSay()
{
    // Recomputes every analysis of every transaction, budget rents included.
    for (TRVXAccTransaction* trans : AllTransactions())
        trans->CalculateZoneARateFromERVSay();
}

bool TRVXAccTransactionManager::Modified() const
{
    if (fModified)
        return true;
    // Stops at the first modified transaction; each transaction also asks its own analyses.
    for (const TRVXAccTransaction* trans : AllTransactions()) {
        if (trans->Modified())
            return true;
    }
    return false;
}

void TRVXAccTransactionManager::SetModifiedFlag(bool iModified)
{
    fModified = iModified;
    for (TRVXAccTransaction* trans : AllTransactions())
        trans->SetModifiedFlag(iModified);
}

void TRVXAccTransactionManager::MakeMasterInAllTransactions(TRVXObject* Sender)
{
    // A null sender leaves every master flag as it was.
    if (!Sender)
        return;
    const QString id = Sender->RVXID();
    // Every analysis in the tenancy stays or becomes master only if its RVXID equals the sender's,
    // which clears any earlier master in other transactions.
    for (TRVXAccTransaction* trans : AllTransactions())
        trans->MakeAnalysisMaster(id);
}

TRVXAccommodationList* TRVXAccTransactionManager::FindMasterAnalysis(TRVXObject* /*Sender*/) const
{
    // The sender is not used; the budget rents' master is preferred, then that of the first
    // transaction that holds one.
    if (TRVXAccommodationList* master = fBudgetRent->GetMasterAnalysis())
        return master;
    for (int i = 0; i < NumberOfTransactions(); ++i) {
        if (TRVXAccTransaction* trans = Transaction(i)) {
            if (TRVXAccommodationList* master = trans->GetMasterAnalysis())
                return master;
        }
    }
    return nullptr;
}

void TRVXAccTransactionManager::SetAddress(const QString& Value)
{
    // Passed to every transaction, budget rents included, and from there to each analysis.
    if (!StoreChanged(fAddress, Value))
        return;
    fModified = true;
    for (TRVXAccTransaction* trans : AllTransactions())
        trans->SetAddress(Value);
}

void TRVXAccTransactionManager::SetTown(const QString& Value)
{
    if (!StoreChanged(fTown, Value))
        return;
    fModified = true;
    for (TRVXAccTransaction* trans : AllTransactions())
        trans->SetTown(Value);
}

void TRVXAccTransactionManager::SetTenancyCode(const QString& Value)
{
    // Stored without StoreChanged, so the manager's own flag stays as it was; a transaction whose
    // code actually changes still marks itself, so Modified() can turn true through it.
    fTenancyCode = Value;
    for (TRVXAccTransaction* trans : AllTransactions())
        trans->SetTenancyCode(Value);
}

void TRVXAccTransactionManager::SetLandlord(const QString& Value)
{
    // Landlord and tenant values are only stored; existing transactions keep theirs, and
    // AddTransaction copies them into new ones when asked.
    if (StoreChanged(fLandlord, Value))
        fModified = true;
}

void TRVXAccTransactionManager::SetLandlordCode(const QString& Value)
{
    if (StoreChanged(fLandlordCode, Value))
        fModified = true;
}

void TRVXAccTransactionManager::SetTenant(const QString& Value)
{
    if (StoreChanged(fTenant, Value))
        fModified = true;
}

void TRVXAccTransactionManager::SetTenantCode(const QString& Value)
{
    if (StoreChanged(fTenantCode, Value))
        fModified = true;
}

void TRVXAccTransactionManager::GetListOfContainedObjects(TRVXNamedObjectList& ostrlToFill)
{
    // Lists only the budget-rent transaction, under its RVXID.
    ostrlToFill.clear();
    ostrlToFill.append({fBudgetRent->RVXID(), fBudgetRent});
}

void TRVXAccTransactionManager::LinkChild(TRVXSaveableObject* iChild)
{
    auto* trans = dynamic_cast<TRVXAccTransaction*>(iChild);
    if (!trans)
        return;
    // Ordinary transactions are attached with the manager's tenancy code, address, town, landlord
    // and tenant data, replacing what they held.
    if (!trans->IsBudgetRent()) {
        AddTransaction(trans, true);
        return;
    }
    // A stored budget-rent transaction replaces the current one.
    delete std::exchange(fBudgetRent, trans);
    // The loaded transaction is tied to this manager by parent and parent ID, and gets the same
    // master hooks the old one had.
    trans->SetParent(this);
    trans->SetParentID(RVXID());
    HookTransaction(trans);
}
