// Transactions and tenancies: analyses, the single master, budget rents and the address record.

#include "support/RVXAnalysisBuilders.h"

#include "analysis/RVXAccTransaction.h"
#include "analysis/RVXAddress.h"
#include "analysis/RVXAnalysisRegistry.h"
#include "objects/RVXClock.h"
#include "objects/RVXModelQuestions.h"

#include <QTest>

namespace {

// Exercises the tenancy manager, its transactions and its built-in budget-rent transaction, along
// with the analyses added to them and the address record. Each test builds a fresh manager, adds
// transactions with AddTransaction and analyses with AddAnalysis, then checks what passes down
// from manager to transaction to analysis: tenancy data, address, town, event date and type, and
// the master flag. initTestCase must run first, because it registers the analysis classes and pins
// the clock to kNow, which new transactions and copied analyses take as their date.
// TScriptedPrompt replaces the description prompt for one test, and MasterFlags flattens master
// flags across the whole tenancy.
const QDateTime kNow(QDate(2026, 12, 16), QTime(11, 30));

// Answers the description prompt from a script and records what it was offered.
struct TScriptedPrompt
{
    // Each prompt and its default, joined by " | ", in the order they were asked.
    QStringList Offered;
    // Queued replies, taken from the front; once the queue is empty, the offered default is
    // returned as the answer.
    QStringList Answers;
    TScriptedPrompt()
    {
        // The handler captures this, so the prompt object must outlive every call to it; the
        // destructor removes the handler.
        SetTextPromptHandler([this](const QString& iPrompt, const QString& iDefault) {
            Offered.append(iPrompt + " | " + iDefault);
            return Answers.isEmpty() ? iDefault : Answers.takeFirst();
        });
    }
    // Clears the handler on scope exit so later tests do not call into a destroyed object.
    ~TScriptedPrompt() { SetTextPromptHandler({}); }
};

// Order is transactions by index, each one's analyses by index, then the budget-rent analyses
// last; the expected lists in oneMasterAcrossTheTenancy follow this order.
QList<bool> MasterFlags(const TRVXAccTransactionManager& iManager)
{
    QList<bool> flags;
    for (int t = 0; t < iManager.NumberOfTransactions(); ++t) {
        for (int a = 0; a < iManager.Transaction(t)->NumberOfAnalyses(); ++a)
            flags << iManager.Transaction(t)->Analysis(a)->IsMasterAnalysis();
    }
    for (int a = 0; a < iManager.BudgetRent()->NumberOfAnalyses(); ++a)
        flags << iManager.BudgetRent()->Analysis(a)->IsMasterAnalysis();
    return flags;
}

} // namespace

class TestTransactions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        RegisterAnalysisClasses();
        // Every date check compares against kNow, converted with DateTimeToDayCount wherever a day
        // count is expected.
        rvx::setClockForTesting([] { return kNow; });
    }

    void newTenancy()
    {
        TRVXAccTransactionManager m;
        QCOMPARE(m.NumberOfTransactions(), 0);
        QCOMPARE(m.NumberOfAnalyses(), 0);
        // A new manager already holds the budget-rent transaction as its child, yet
        // NumberOfTransactions is 0, so that count leaves it out.
        QVERIFY(m.BudgetRent());
        QVERIFY(m.BudgetRent()->IsBudgetRent());
        QCOMPARE(m.BudgetRent()->EventType(), QStringLiteral("Budget Rents"));
        QCOMPARE(m.BudgetRent()->NumberOfAnalyses(), 0);
        QCOMPARE(m.BudgetRent()->Parent(), &m);
        // Index 0 with no ordinary transactions gives nullptr, not the budget-rent transaction.
        QCOMPARE(m.Transaction(0), nullptr);
    }

    void addTransactionTakesTheTenancysData()
    {
        TRVXAccTransactionManager m;
        m.SetTenancyCode("T-1");
        m.SetAddress("5 Bridge Street");
        m.SetTown("York");
        m.SetTenant("Cafe Ltd");
        m.SetTenantCode("C9");
        m.SetLandlord("Ouse Estates");
        // With true, the tenancy fields are copied onto the transaction, and a date of 0 takes
        // today from the test clock.
        TRVXAccTransaction* t = m.AddTransaction(true, 0);
        QCOMPARE(t->EventDate(), DateTimeToDayCount(kNow));
        QCOMPARE(t->EventType(), QStringLiteral("Not Set"));
        QCOMPARE(t->TenantName(), QStringLiteral("Cafe Ltd"));
        QCOMPARE(t->TenantCode(), QStringLiteral("C9"));
        QCOMPARE(t->LandlordName(), QStringLiteral("Ouse Estates"));
        QCOMPARE(t->TenancyCode(), QStringLiteral("T-1"));
        QCOMPARE(t->Address(), QStringLiteral("5 Bridge Street"));
        // With false, no tenancy fields are copied and a non-zero date is kept as given.
        TRVXAccTransaction* bare = m.AddTransaction(false, 46000);
        QCOMPARE(bare->EventDate(), 46000.0);
        QCOMPARE(bare->TenantName(), QString());
        QCOMPARE(m.NumberOfTransactions(), 2);
        QVERIFY(m.Modified());
    }

    void oneMasterAcrossTheTenancy()
    {
        TRVXAccTransactionManager m;
        TRVXAccTransaction* first = m.AddTransaction(false, 0);
        TRVXAccTransaction* second = m.AddTransaction(false, 0);
        TRVXAccommodationList* a1 = first->AddAnalysis(false);
        TRVXAccommodationList* a2 = first->AddAnalysis(false);
        TRVXAccommodationList* b1 = second->AddAnalysis(false);
        TRVXAccommodationList* budget = m.BudgetRent()->AddAnalysis(false);

        // Setting a master clears the flag on every other analysis in the tenancy, across
        // transactions and the budget rent, so after each call exactly one flag is set.
        a1->SetIsMasterAnalysis(true);
        QCOMPARE(MasterFlags(m), (QList<bool>{true, false, false, false}));
        budget->SetIsMasterAnalysis(true);
        QCOMPARE(MasterFlags(m), (QList<bool>{false, false, false, true}));
        b1->SetIsMasterAnalysis(true);
        QCOMPARE(MasterFlags(m), (QList<bool>{false, false, true, false}));
        // With nullptr it still finds b1, even though b1 belongs to the second transaction.
        QCOMPARE(m.FindMasterAnalysis(nullptr), b1);
        // MakeAnalysisMaster takes an RVXID, and it also clears b1's flag, which sits in another
        // transaction.
        first->MakeAnalysisMaster(a2->RVXID());
        QCOMPARE(MasterFlags(m), (QList<bool>{false, true, false, false}));
        QCOMPARE(first->GetMasterAnalysis(), a2);
    }

    void copyFromTheMaster()
    {
        TScriptedPrompt prompt;
        TRVXAccTransactionManager m;
        TRVXAccTransaction* t = m.AddTransaction(false, 0);
        // With no master anywhere in the tenancy, the call adds nothing and returns nullptr.
        QCOMPARE(t->AddAnalysisFromMaster(), nullptr);
        QCOMPARE(t->NumberOfAnalyses(), 0);

        TRVXAccommodationList* master = t->AddAnalysis(false);
        BuildWorkedExample(*master);
        master->SetDescription("Letting");
        master->SetAnalysisDate(1000);
        master->SetExternalReference("ED-55");
        master->SetIsMasterAnalysis(true);
        TRVXAccTransaction* later = m.AddTransaction(false, 0);
        // The copy comes from a master held by a different transaction; the prompt's default is
        // the master's description with " - COPY" appended.
        TRVXAccommodationList* copy = later->AddAnalysisFromMaster();
        QVERIFY(copy);
        QCOMPARE(prompt.Offered, QStringList{"Enter the description for the new analysis | Letting - COPY"});
        QCOMPARE(copy->Description(), QStringLiteral("Letting - COPY"));
        QVERIFY(!copy->IsMasterAnalysis());
        QVERIFY(master->IsMasterAnalysis());
        // The copy gets a fresh identity and date. AnalysisDate is today, not the master's 1000,
        // and its external reference, like that of its first ground-floor row, is reset to its own
        // new RVXID. Measured data such as the weighted area carries over.
        QCOMPARE(copy->AnalysisDate(), DateTimeToDayCount(kNow));
        QVERIFY(copy->RVXID() != master->RVXID());
        QCOMPARE(copy->ExternalReference(), copy->RVXID());
        QCOMPARE(copy->GFAccommodation(0)->ExternalReference(), copy->GFAccommodation(0)->RVXID());
        QCOMPARE(copy->GetTotalWeightedGroundFloorArea(false), 675.0);
        QCOMPARE(later->Analysis(0), copy);
    }

    void descriptionPromptTakesTheTrimmedAnswer()
    {
        TScriptedPrompt prompt;
        // The first answer is trimmed; the second, empty one becomes an empty description instead
        // of falling back to the default.
        prompt.Answers = {"  Renewal 2026  ", ""};
        TRVXAccTransactionManager m;
        TRVXAccTransaction* t = m.AddTransaction(false, 0);
        QCOMPARE(t->AddAnalysis(true)->Description(), QStringLiteral("Renewal 2026"));
        QCOMPARE(m.BudgetRent()->AddAnalysis(true)->Description(), QString());
        // The defaults differ: an ordinary transaction offers "New Analysis", the budget rent "New
        // Budget Rent".
        QCOMPARE(prompt.Offered, (QStringList{"Enter the description for the new analysis | New Analysis",
                                              "Enter the description for the new analysis | New Budget Rent"}));
    }

    void dummyBudgetAnalysisMakesWayForARealOne()
    {
        TRVXAccTransactionManager m;
        TRVXAccTransaction* budget = m.BudgetRent();
        // An analysis described "Budget Rents" with nothing else set counts as a dummy, and adding
        // to the budget-rent transaction replaces it with the analysis passed in.
        TRVXAccommodationList* dummy = budget->AddAnalysis(false);
        dummy->SetDescription("Budget Rents");
        auto* real = new TRVXAccommodationList;
        budget->AddAnalysis(real, true);
        QCOMPARE(budget->NumberOfAnalyses(), 1);
        QCOMPARE(budget->Analysis(0), real);

        real->SetDescription("Budget Rents");
        real->SetERVSay(15000); // an analysis with a Rent Say is no dummy
        // Same description, but ERVSay is set, so the new analysis is added beside it rather than
        // replacing it, giving a count of 2.
        budget->AddAnalysis(false);
        QCOMPARE(budget->NumberOfAnalyses(), 2);

        // Only the budget-rent transaction drops dummies.
        TRVXAccTransaction* t = m.AddTransaction(false, 0);
        t->AddAnalysis(false)->SetDescription("Budget Rents");
        t->AddAnalysis(false);
        QCOMPARE(t->NumberOfAnalyses(), 2);
    }

    void eventDateAndTypeReachEveryAnalysis()
    {
        TRVXAccTransactionManager m;
        TRVXAccTransaction* t = m.AddTransaction(false, 0);
        TRVXAccommodationList* a = t->AddAnalysis(false);
        int displayChanges = 0;
        t->SetOnTransactionDisplayChanged([&displayChanges](TRVXObject*) { ++displayChanges; });
        // Cleared first so the checks below show which setters raise the flag.
        t->SetModifiedFlag(false);
        t->SetEventDate(46200);
        t->SetEventType("Rent Review");
        QCOMPARE(a->TransactionDate(), 46200.0);
        QCOMPARE(a->Transaction(), QStringLiteral("Rent Review"));
        // One display-change callback per setter: the date and the type each fire once.
        QCOMPARE(displayChanges, 2);
        QVERIFY(a->Modified());
        QVERIFY(t->Modified());
        // Clearing only the analysis makes t read unmodified, so t's earlier Modified result came
        // from its analysis.
        a->SetModified(false);
        QVERIFY(!t->Modified()); // the transaction's own flag was not set
        // Landlord and tenant names are stored without marking the transaction modified, whereas a
        // premium does mark it.
        t->SetLandlordName("Someone");
        t->SetTenantName("Someone else");
        QVERIFY(!t->Modified());
        t->SetPremium(5000);
        QVERIFY(t->Modified());
    }

    void addressAndTownFlowDownTheTenancy()
    {
        TRVXAccTransactionManager m;
        TRVXAccTransaction* t = m.AddTransaction(false, 0);
        TRVXAccommodationList* a = t->AddAnalysis(false);
        TRVXAccommodationList* budget = m.BudgetRent()->AddAnalysis(false);
        // The manager setters push their values to the transactions and analyses already added,
        // budget rent included.
        m.SetAddress("9 New Road");
        m.SetTown("Hull");
        m.SetTenancyCode("T-9");
        QCOMPARE(a->Address(), QStringLiteral("9 New Road"));
        QCOMPARE(budget->Town(), QStringLiteral("Hull"));
        QCOMPARE(t->TenancyCode(), QStringLiteral("T-9"));
        QCOMPARE(m.BudgetRent()->TenancyCode(), QStringLiteral("T-9"));
    }

    void deletingAnalysesAndTransactions()
    {
        TRVXAccTransactionManager m;
        TRVXAccTransaction* t = m.AddTransaction(false, 0);
        TRVXAccommodationList* a = t->AddAnalysis(false);
        TRVXAccommodationList* b = t->AddAnalysis(false);
        t->SetModifiedFlag(false);
        // An index past the end is ignored and leaves the modified flag clear.
        t->DeleteAnalysis(5);
        QVERIFY(!t->Modified());
        t->DeleteAnalysis(a->RVXID());
        QCOMPARE(t->NumberOfAnalyses(), 1);
        // With false the analysis is only detached, so the test must free b itself.
        t->DeleteAnalysis(b, false); // taken out, not freed
        QCOMPARE(t->NumberOfAnalyses(), 0);
        delete b;
        // Lookup by RVXID covers the budget-rent transaction as well as ordinary ones.
        QCOMPARE(m.GetTransactionForID(t->RVXID(), false), t);
        QCOMPARE(m.GetTransactionForID(m.BudgetRent()->RVXID(), false), m.BudgetRent());
        m.DeleteTransaction(t->RVXID());
        QCOMPARE(m.NumberOfTransactions(), 0);
        // An out-of-range index is accepted without failing the test.
        m.DeleteTransaction(3);
    }

    void analysesAreFoundByIdentifierOrReference()
    {
        TRVXAccTransactionManager m;
        TRVXAccommodationList* budget = m.BudgetRent()->AddAnalysis(false);
        TRVXAccommodationList* a = m.AddTransaction(false, 0)->AddAnalysis(false);
        a->SetExternalReference("ED-1");
        QCOMPARE(m.GetAnalysisForID(a->RVXID(), false), a);
        // With true, external references can match; with false only RVXIDs count, so "ED-1" is not
        // found.
        QCOMPARE(m.GetAnalysisForID("ED-1", true), a);
        QCOMPARE(m.GetAnalysisForID("ED-1", false), nullptr);
        QCOMPARE(m.GetAnalysisForID(budget->RVXID(), false), budget);
        // ClearExternalReferences resets each reference to the analysis's own RVXID instead of
        // blanking it.
        m.ClearExternalReferences();
        QCOMPARE(a->ExternalReference(), a->RVXID());
    }

    void ownershipCannotBeTurnedOff()
    {
        TRVXAccTransactionManager m;
        // Both setters are ignored: ownership stays on, and the transaction remains a child of the
        // manager.
        m.SetDestroyChildrenOnFree(false);
        TRVXAccTransaction* t = m.AddTransaction(false, 0);
        t->SetDestroyChildrenOnFree(false);
        QVERIFY(m.DestroyChildrenOnFree());
        QVERIFY(t->DestroyChildrenOnFree());
        QCOMPARE(t->Parent(), &m);
    }

    void addressLines_data()
    {
        QTest::addColumn<QString>("town");
        QTest::addColumn<QString>("postCode");
        QTest::addColumn<QStringList>("lines");
        // A whitespace-only post code is dropped, but the town is kept untrimmed, as the third row
        // shows.
        QTest::newRow("town and blank post code") << "Leeds"
                                                  << "  " << QStringList{"Leeds"};
        QTest::newRow("both") << "Leeds"
                              << "LS1 4AP" << QStringList{"Leeds", "LS1 4AP"};
        QTest::newRow("untrimmed kept") << " Leeds"
                                        << "" << QStringList{" Leeds"};
        QTest::newRow("nothing") << ""
                                 << " " << QStringList{};
    }
    void addressLines()
    {
        QFETCH(QString, town);
        QFETCH(QString, postCode);
        QFETCH(QStringList, lines);
        TRVXAddress address;
        address.SetTown(town);
        address.SetPostCode(postCode);
        // Pre-filled so the comparison also shows that GetAsStrings replaces the list rather than
        // appending to it.
        QStringList actual{"stale"};
        address.GetAsStrings(actual);
        QCOMPARE(actual, lines);
        // IsPopulated agrees with whether any line was produced, so a record with only blank
        // fields counts as empty.
        QCOMPARE(address.IsPopulated(), !lines.isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestTransactions)
#include "tst_transactions.moc"
