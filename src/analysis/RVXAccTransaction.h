/*
 * Declares the two levels of a tenancy's analysis tree. A transaction keeps its analyses as
 * children and passes its address, town, event type and event date down to them. A manager keeps
 * its transactions plus a separate budget-rent transaction, and passes address, town and tenancy
 * code down to them. Master-analysis requests travel back up through event handlers that the
 * manager installs on each transaction and each transaction installs on each analysis. Modified()
 * at either level combines its own flag with those below it, and SetModifiedFlag writes them all.
 */
#pragma once

// Transactions: a letting event of a tenancy with its analyses, and the tenancy (transaction
// manager) with its transactions and its budget-rent transaction.

#include "analysis/RVXAccommodation.h"

// One event of a tenancy with its analyses (its children, owned by it).
class TRVXAccTransaction : public TRVXObject
{
    RVX_SAVEABLE_CLASS(TRVXAccTransaction)

public:
    // Starts with the current time as its event date and "Not Set" as its event type.
    explicit TRVXAccTransaction(TRVXObject* iParent = nullptr);

    // A transaction always owns its analyses, whatever a file says.
    void SetDestroyChildrenOnFree(bool Value) override;

    // Counts every child, including any child that is not an analysis.
    int NumberOfAnalyses() const { return NumberOfChildren(); }
    // Null when the child at iIndex is not an analysis.
    TRVXAccommodationList* Analysis(int iIndex) const;
    // On a budget-rent transaction the new analysis is first described as "New Budget Rent".
    TRVXAccommodationList* AddAnalysis(bool iAskForDescription);
    // On a budget-rent transaction whose only analysis is a dummy, that dummy is destroyed first;
    // the analysis's make-master event is routed to this transaction's handler.
    void AddAnalysis(TRVXAccommodationList* iAnalysis, bool iUpdateAnalysisTransactionDetails);
    // Null when copying fails; otherwise the copy is never master and has no external references.
    TRVXAccommodationList* AddCopyOfAnalysis(TRVXAccommodationList* iAnalysis);
    // Null without a handler, or when the handler finds no master.
    TRVXAccommodationList* AddAnalysisFromMaster();
    void DeleteAnalysis(int iIndex);
    // With iFreeObject false the analysis is detached without being destroyed.
    void DeleteAnalysis(TRVXAccommodationList* iAnalysis, bool iFreeObject);
    void DeleteAnalysis(const QString& iRVXID);
    TRVXAccommodationList* GetAnalysisForID(const QString& iRVXID, bool iUseExternalReference) const;
    TRVXAccommodationList* GetMasterAnalysis() const;
    // Every analysis is written: the matching one becomes master and the rest stop being master.
    void MakeAnalysisMaster(const QString& iRVXID);
    void ClearExternalReferences();
    void CalculateZoneARateFromERVSay();
    bool Modified() const;
    void SetModifiedFlag(bool iModified);

    bool IsBudgetRent() const { return fIsBudgetRent; }
    // A plain store; it does not mark the transaction modified.
    void SetIsBudgetRent(bool Value) { fIsBudgetRent = Value; }
    QString EventType() const { return fEventType; }
    // Event type and date cascade to every analysis and raise the display event, but never set the
    // modified flag.
    void SetEventType(const QString& Value);
    TDateTime EventDate() const { return fEventDate; }
    void SetEventDate(TDateTime Value);
    double NewRent() const { return fNewRent; }
    void SetNewRent(double Value);
    double OldRent() const { return fOldRent; }
    void SetOldRent(double Value);
    double Rent() const { return fRent; }
    void SetRent(double Value);
    QString Comments() const { return fComments; }
    void SetComments(const QString& Value);
    QString LandlordName() const { return fLandlordName; }
    // Landlord and tenant names are stored without marking the transaction modified.
    void SetLandlordName(const QString& Value);
    QString LandlordCode() const { return fLandlordCode; }
    void SetLandlordCode(const QString& Value);
    QString LandlordAgentName() const { return fLandlordAgentName; }
    void SetLandlordAgentName(const QString& Value);
    QString LandlordAgentCode() const { return fLandlordAgentCode; }
    void SetLandlordAgentCode(const QString& Value);
    QString TenantAgentName() const { return fTenantAgentName; }
    void SetTenantAgentName(const QString& Value);
    QString TenantAgentCode() const { return fTenantAgentCode; }
    void SetTenantAgentCode(const QString& Value);
    QString TenantName() const { return fTenantName; }
    void SetTenantName(const QString& Value);
    QString TenantCode() const { return fTenantCode; }
    void SetTenantCode(const QString& Value);
    QString ThirdPartyName() const { return fThirdPartyName; }
    void SetThirdPartyName(const QString& Value);
    QString ThirdPartyCode() const { return fThirdPartyCode; }
    void SetThirdPartyCode(const QString& Value);
    QString TenancyCode() const { return fTenancyCode; }
    void SetTenancyCode(const QString& Value);
    double ZoneA() const { return fZoneA; }
    void SetZoneA(double Value);
    double Premium() const { return fPremium; }
    void SetPremium(double Value);
    bool ReversePremium() const { return fReversePremium; }
    void SetReversePremium(bool Value);
    QString RentFree() const { return fRentFree; }
    void SetRentFree(const QString& Value);
    QString Incentives() const { return fIncentives; }
    void SetIncentives(const QString& Value);
    bool IncentivesFlag() const { return fIncentivesFlag; }
    void SetIncentivesFlag(bool Value);
    QString Source() const { return fSource; }
    void SetSource(const QString& Value);
    QString AccUser() const { return fAccUser; }
    void SetAccUser(const QString& Value);
    QString Planning() const { return fPlanning; }
    void SetPlanning(const QString& Value);
    bool LandlordInHouse() const { return fLandlordInHouse; }
    void SetLandlordInHouse(bool Value);
    bool TenantInHouse() const { return fTenantInHouse; }
    void SetTenantInHouse(bool Value);
    QString Address() const { return fAddress; }
    // Address and town mark the transaction modified and cascade to every analysis, without a
    // display event.
    void SetAddress(const QString& Value);
    QString Town() const { return fTown; }
    void SetTown(const QString& Value);

    const TNotifyEvent& OnMakeMasterAnalysis() const { return fOnMakeMasterAnalysis; }
    // Installed by the manager on each transaction it hooks; forwards an analysis's request to
    // make itself master.
    void SetOnMakeMasterAnalysis(TNotifyEvent Handler) { fOnMakeMasterAnalysis = std::move(Handler); }
    const TRVXGetAnalysisEvent& OnGetMasterAnalysis() const { return fOnGetMasterAnalysis; }
    // Installed by the manager; answers with the tenancy's master analysis.
    void SetOnGetMasterAnalysis(TRVXGetAnalysisEvent Handler) { fOnGetMasterAnalysis = std::move(Handler); }
    const TNotifyEvent& OnTransactionDisplayChanged() const { return fOnTransactionDisplayChanged; }
    // Raised when an analysis is added or deleted by index or ID, and when the event type or date
    // changes.
    void SetOnTransactionDisplayChanged(TNotifyEvent Handler) { fOnTransactionDisplayChanged = std::move(Handler); }

protected:
    // Attaches a loaded analysis as if it were added, copying this transaction's details onto it.
    void LinkChild(TRVXSaveableObject* iChild) override;

private:
    void DoTransactionDisplayChanged();
    // Asks for an analysis description through the model's prompt and stores the trimmed answer.
    static void AskForDescription(TRVXAccommodationList* ioAnalysis);

    bool fIsBudgetRent = false;
    QString fRentFree;
    QString fTenantAgentCode;
    bool fIncentivesFlag = false;
    double fRent = 0;
    QString fSource;
    double fPremium = 0;
    QString fEventType;
    double fZoneA = 0;
    QString fThirdPartyName;
    QString fLandlordAgentName;
    double fNewRent = 0;
    QString fThirdPartyCode;
    QString fAccUser;
    bool fReversePremium = false;
    QString fLandlordAgentCode;
    TDateTime fEventDate = 0;
    double fOldRent = 0;
    QString fTenancyCode;
    QString fTenantAgentName;
    QString fIncentives;
    QString fComments;
    QString fPlanning;
    QString fLandlordName;
    QString fLandlordCode;
    QString fTenantName;
    QString fTenantCode;
    TNotifyEvent fOnMakeMasterAnalysis;
    TRVXGetAnalysisEvent fOnGetMasterAnalysis;
    TNotifyEvent fOnTransactionDisplayChanged;
    bool fTenantInHouse = false;
    bool fLandlordInHouse = false;
    // The transaction's own flag; Modified() also asks the analyses.
    bool fModified = false;
    QString fTown;
    QString fAddress;
};

// One tenancy: its transactions (children, owned) and its budget-rent transaction (owned, not a
// child). At most one analysis of the whole tenancy is the master analysis.
class TRVXAccTransactionManager : public TRVXObject
{
    RVX_SAVEABLE_CLASS(TRVXAccTransactionManager)

public:
    explicit TRVXAccTransactionManager(TRVXObject* iParent = nullptr);
    ~TRVXAccTransactionManager() override;

    // A tenancy always owns its transactions, whatever a file says.
    void SetDestroyChildrenOnFree(bool Value) override;

    // Set in the constructor and replaced only by a loaded budget-rent transaction, so never null.
    TRVXAccTransaction* BudgetRent() const { return fBudgetRent; }
    int NumberOfTransactions() const { return NumberOfChildren(); }
    TRVXAccTransaction* Transaction(int iIndex) const;
    // Counts the analyses of the child transactions only; budget rents are not counted.
    int NumberOfAnalyses() const;
    // The analysis a transaction file opens on: the first of the first transaction, or of the budget
    // rents when the tenancy has no transactions; null when that transaction holds none.
    TRVXAccommodationList* AnalysisToOpen() const;
    // A zero iTransactDate keeps the current time as the event date.
    TRVXAccTransaction* AddTransaction(bool iAddLLandTenantData, TDateTime iTransactDate);
    // Copies the tenancy code, address and town, plus landlord and tenant data when asked, then
    // attaches and hooks the transaction.
    void AddTransaction(TRVXAccTransaction* iTrans, bool iAddLLandTenantData);
    void DeleteTransaction(int iIndex);
    void DeleteTransaction(TRVXAccTransaction* iTrans);
    void DeleteTransaction(const QString& iRVXID);
    TRVXAccTransaction* GetTransactionForID(const QString& iRVXID, bool iUseExternalReference) const;
    // Searches the budget rents before the child transactions.
    TRVXAccommodationList* GetAnalysisForID(const QString& iRVXID, bool iUseExternalReference) const;
    void ClearExternalReferences();
    void CalculateZoneARateFromERVSay();
    bool Modified() const;
    void SetModifiedFlag(bool iModified);

    // Makes the sender (an analysis that became master) the only master of the tenancy.
    void MakeMasterInAllTransactions(TRVXObject* Sender);
    // The argument is ignored; budget rents are searched first, then the transactions in order.
    TRVXAccommodationList* FindMasterAnalysis(TRVXObject* Sender) const;

    QString Address() const { return fAddress; }
    void SetAddress(const QString& Value);
    QString Town() const { return fTown; }
    void SetTown(const QString& Value);
    QString TenancyCode() const { return fTenancyCode; }
    // Cascades to every transaction without setting the manager's own flag.
    void SetTenancyCode(const QString& Value);
    QString Landlord() const { return fLandlord; }
    // Landlord and tenant setters only store the value and mark the manager modified when it
    // changes; transactions receive the value only when they are added.
    void SetLandlord(const QString& Value);
    QString LandlordCode() const { return fLandlordCode; }
    void SetLandlordCode(const QString& Value);
    QString Tenant() const { return fTenant; }
    void SetTenant(const QString& Value);
    QString TenantCode() const { return fTenantCode; }
    void SetTenantCode(const QString& Value);

    // Reports the budget-rent transaction as the single contained object.
    void GetListOfContainedObjects(TRVXNamedObjectList& ostrlToFill) override;

protected:
    // A loaded budget-rent transaction replaces and deletes the current one; any other transaction
    // is added with the manager's details.
    void LinkChild(TRVXSaveableObject* iChild) override;

private:
    // Points the transaction's master events at this manager.
    void HookTransaction(TRVXAccTransaction* iTrans);
    // Every transaction, the budget-rent transaction last.
    QList<TRVXAccTransaction*> AllTransactions() const;

    TRVXAccTransaction* fBudgetRent = nullptr;
    QString fTown;
    QString fAddress;
    QString fTenancyCode;
    QString fLandlord;
    QString fLandlordCode;
    QString fTenant;
    QString fTenantCode;
    // The manager's own flag; Modified() also asks every transaction.
    bool fModified = false;
};
