// The saveable object base and the tree node: identifiers, children, ownership, removal.

#include "objects/RVXClock.h"
#include "objects/RVXModelQuestions.h"
#include "objects/RVXObject.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// A node with a name, counting its ResetScenario calls and reporting its own destruction.
class TNamedNode : public TRVXObject
{
public:
    // A non-null ioFreed lets a test count destructions of a node it no longer holds; the int must
    // outlive the node, and a null pointer means nothing is counted.
    explicit TNamedNode(const QString& iName, TRVXObject* iParent = nullptr, int* ioFreed = nullptr)
        : TRVXObject(iParent), fShortName(iName), fFreed(ioFreed)
    {
    }
    ~TNamedNode() override
    {
        // The count rises only in the destructor, so a test sees that a parent freed this node
        // through the change in its own int.
        if (fFreed)
            ++*fFreed;
    }
    QString ShortName() const override { return fShortName; }
    void Rename(const QString& iName) { fShortName = iName; }
    // Public so the tests can read how many times the base called ResetScenario on this node.
    int ResetCount = 0;

protected:
    // Overrides the hook that DestroyChild calls on the parent after a removal, as the destroy
    // tests show; here it only counts.
    void ResetScenario() override { ++ResetCount; }

private:
    QString fShortName;
    int* fFreed;
};

// Answers the model's confirmations from a script and records the questions.
struct TScriptedConfirmation
{
    QStringList Questions;
    QList<bool> Answers;

    // Installs the handler when constructed and empties it when destroyed, so an instance on the
    // stack scripts the confirmations of a single test function.
    TScriptedConfirmation()
    {
        SetConfirmationHandler([this](const QString& iQuestion) {
            Questions.append(iQuestion);
            // Answers are used up in order, and once the script is empty every further question
            // gets no; for example, Answers {false, true} answers no, then yes, then no from then
            // on.
            return Answers.isEmpty() ? false : Answers.takeFirst();
        });
    }
    ~TScriptedConfirmation() { SetConfirmationHandler({}); }
};

// Collects each child's current ShortName by index, so comparisons see the order the node holds.
QStringList ChildNames(const TRVXObject& iNode)
{
    QStringList names;
    for (int i = 0; i < iNode.NumberOfChildren(); ++i)
        names << iNode.Child(i)->ShortName();
    return names;
}

} // namespace

class TestRVXObject : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and clears the pinned clock, so a fixed time set by one test
    // cannot leak into the identifiers of later tests.
    void cleanup() { rvx::setClockForTesting({}); }

    void identifierHasElevenDigitsOfTheTimeStampAndFourLetters()
    {
        // Pinning the clock fixes the time-stamped digits, so the identifier can be matched
        // against a literal pattern.
        rvx::setClockForTesting([] { return QDateTime(QDate(2025, 12, 14), QTime(12, 0)); });
        const QString id = TRVXSaveableObject::GetRVXID();
        QVERIFY2(QRegularExpression("^46005500000[A-Z]{4}$").match(id).hasMatch(), qPrintable(id));
        // With no letters the identifier is only the eleven digits, and seven letters make 11 + 7
        // = 18 characters.
        QCOMPARE(MakeTimeStampedID(0), QStringLiteral("46005500000"));
        QCOMPARE(MakeTimeStampedID(7).size(), 18);
    }

    void identifiersMadeTogetherShareDigitsAndDifferInLetters()
    {
        // Seeding makes the random letters repeatable; the two identifiers are made one after the
        // other, so they share their eleven digits but must differ in their letters.
        rvx::seedRandomLettersForTesting(7);
        const QString first = MakeTimeStampedID(4);
        const QString second = MakeTimeStampedID(4);
        QCOMPARE(first.left(11), second.left(11));
        QVERIFY(first != second);
    }

    void newObjectTakesParentIdentifierWithoutJoiningItsChildren()
    {
        TRVXObject parent;
        auto* child = new TRVXObject(&parent);
        QCOMPARE(child->Parent(), &parent);
        QCOMPARE(child->ParentID(), parent.RVXID());
        // The constructor records the parent and its identifier but leaves the parent's child list
        // alone; only AddChild appends.
        QCOMPARE(parent.NumberOfChildren(), 0);
        // With no reference set, ExternalReference gives the object's own identifier.
        QCOMPARE(child->ExternalReference(), child->RVXID());
        QVERIFY(child->DestroyChildrenOnFree());
        // The child is not in the parent's list, so the parent will not free it and the test
        // deletes it.
        delete child;
    }

    void addChildInsertsAtIndexOrAtTheEnd_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("expected");
        // -1 and an index past the end both append, 0 puts the new child first, and 2 puts it
        // before the third child.
        QTest::newRow("negative appends") << -1 << QStringList{"a", "b", "c", "x"};
        QTest::newRow("zero goes first") << 0 << QStringList{"x", "a", "b", "c"};
        QTest::newRow("middle") << 2 << QStringList{"a", "b", "x", "c"};
        QTest::newRow("past the end appends") << 9 << QStringList{"a", "b", "c", "x"};
    }
    void addChildInsertsAtIndexOrAtTheEnd()
    {
        QFETCH(int, index);
        QFETCH(QStringList, expected);
        TRVXObject node;
        for (const char* name : {"a", "b", "c"})
            node.AddChild(new TNamedNode(name), -1);
        auto* x = new TNamedNode("x");
        QVERIFY(node.AddChild(x, index));
        QCOMPARE(ChildNames(node), expected);
        QCOMPARE(x->Parent(), &node);
        QCOMPARE(x->ParentID(), node.RVXID());
        // Index reports the position that AddChild chose, for example 2 in the middle row and 3
        // when appending.
        QCOMPARE(x->Index(), expected.indexOf("x"));
    }

    void nodeThatDoesNotOwnLeavesChildrenAlive()
    {
        int freed = 0;
        auto* child = new TNamedNode("child", nullptr, &freed);
        {
            TRVXObject holder;
            // Ownership is switched off before the child is added, so the holder's destructor
            // leaves the child alone.
            holder.SetDestroyChildrenOnFree(false);
            holder.AddChild(child, -1);
            // In a non-owning node the added child keeps a null Parent but still takes the
            // holder's identifier as its ParentID.
            QCOMPARE(child->Parent(), nullptr);
            QCOMPARE(child->ParentID(), holder.RVXID());
        }
        // The holder has gone out of scope and freed is still zero, so the child is still alive
        // and the test frees it.
        QCOMPARE(freed, 0);
        delete child;
        QCOMPARE(freed, 1);
    }

    void owningNodeFreesItsChildren()
    {
        int freed = 0;
        {
            TRVXObject owner;
            owner.AddChild(new TNamedNode("a", nullptr, &freed), -1);
            owner.AddChild(new TNamedNode("b", nullptr, &freed), -1);
        }
        // Both children are freed when the owner leaves its scope, so the shared counter reads 2.
        QCOMPARE(freed, 2);
    }

    void setParentToNullKeepsParentID()
    {
        TRVXObject parent;
        TRVXObject child(&parent);
        // Clearing the parent pointer does not clear the stored ParentID.
        child.SetParent(nullptr);
        QCOMPARE(child.Parent(), nullptr);
        QCOMPARE(child.ParentID(), parent.RVXID());
    }

    void emptyExternalReferenceStoresOwnIdentifier()
    {
        TRVXObject node;
        node.SetExternalReference("EXT-1");
        QCOMPARE(node.ExternalReference(), QStringLiteral("EXT-1"));
        // An empty reference is not stored as empty: reading it back falls back to the object's
        // own RVXID.
        node.SetExternalReference(QString());
        QCOMPARE(node.ExternalReference(), node.RVXID());
    }

    void destroyChildOutsideTheListChangesNothing()
    {
        TRVXObject node;
        for (int i = 0; i < 5; ++i)
            node.AddChild(new TNamedNode(QString::number(i)), -1);
        // Index 5, one past the last of five children, index -1, and a node that was never added
        // all return false and change nothing.
        QVERIFY(!node.DestroyChild(5, false));
        QVERIFY(!node.DestroyChild(-1, false));
        TNamedNode stranger("stranger");
        QVERIFY(!node.DestroyChild(&stranger, false));
        QVERIFY(!node.RemoveReferenceToChild(&stranger, false));
        QCOMPARE(node.NumberOfChildren(), 5);
        // An out-of-range index gives null from Child and -1 from IndexOfChild.
        QCOMPARE(node.Child(5), nullptr);
        QCOMPARE(node.IndexOfChild(&stranger), -1);
    }

    void destroyChildAsksAndNoKeepsTheChild()
    {
        TScriptedConfirmation confirm;
        // The first confirmation is answered no and the second yes.
        confirm.Answers = {false, true};
        int freed = 0;
        TNamedNode node("Estate");
        node.AddChild(new TNamedNode("Unit 1", nullptr, &freed), -1);

        // A no answer returns false before anything changes: the child is not removed or freed,
        // and ResetScenario is not called.
        QVERIFY(!node.DestroyChild(0, true));
        QCOMPARE(node.NumberOfChildren(), 1);
        QCOMPARE(node.ResetCount, 0);
        QCOMPARE(freed, 0);

        // A yes answer removes and frees the child and calls ResetScenario once on the parent.
        QVERIFY(node.DestroyChild(0, true));
        QCOMPARE(node.NumberOfChildren(), 0);
        QCOMPARE(node.ResetCount, 1);
        QCOMPARE(freed, 1);
        // The question is built from the child's and the parent's ShortName and is asked on both
        // attempts.
        QCOMPARE(confirm.Questions, QStringList(2, QStringLiteral("Remove Unit 1 from Estate?")));
    }

    void confirmationWithoutHandlerAnswersNo()
    {
        TNamedNode node("Estate");
        node.AddChild(new TNamedNode("Unit 1"), -1);
        // With no handler installed, a request to confirm counts as no for both DestroyChild and
        // RemoveReferenceToChild.
        QVERIFY(!node.DestroyChild(0, true));
        QVERIFY(!node.RemoveReferenceToChild(0, true));
        QCOMPARE(node.NumberOfChildren(), 1);
    }

    void removeReferenceKeepsTheChildAndOnlyClearsItsOwnParent()
    {
        TScriptedConfirmation confirm;
        confirm.Answers = {true};
        TNamedNode node("Estate");
        TNamedNode elsewhere("Other");
        auto* own = new TNamedNode("Own");
        auto* foreign = new TNamedNode("Foreign");
        node.AddChild(own, -1);
        node.AddChild(foreign, -1);
        // foreign now points at another parent while it is still listed in node, so removing it
        // from node must leave its Parent alone.
        foreign->SetParent(&elsewhere);

        // Removing a reference takes the child out of the list without freeing it, and clears its
        // Parent only when that parent is this node.
        QVERIFY(node.RemoveReferenceToChild(own, true));
        QCOMPARE(confirm.Questions, QStringList{"Remove Own from Estate?"});
        QCOMPARE(own->Parent(), nullptr);
        // No confirmation is asked for here, so only the one question above is recorded.
        QVERIFY(node.RemoveReferenceToChild(foreign, false));
        QCOMPARE(foreign->Parent(), &elsewhere);
        QCOMPARE(node.NumberOfChildren(), 0);
        // Removing a reference does not free the child, so the test deletes both nodes.
        delete own;
        delete foreign;
    }

    void destroyChildDontResetScenarioSkipsTheHook()
    {
        TNamedNode node("Estate");
        auto* child = new TNamedNode("Unit");
        node.AddChild(child, -1);
        // Removes and frees the child like DestroyChild, but without calling the ResetScenario
        // hook.
        node.DestroyChildDontResetScenario(child);
        QCOMPARE(node.NumberOfChildren(), 0);
        QCOMPARE(node.ResetCount, 0);
    }

    void listOfAllChildrenShowsCurrentShortNames()
    {
        TRVXObject node;
        auto* child = new TNamedNode("Before");
        node.AddChild(child, -1);
        // A child added without its short name is still listed under its ShortName.
        node.AddChildNotUsingShortName(new TNamedNode("Unnamed"), -1);
        // The rename happens after the child was added, which checks that names are read when the
        // list is built rather than kept from AddChild.
        child->Rename("After");
        // The list starts with a stale entry; a size of 2 afterwards shows that
        // GetListOfAllChildren replaces its contents instead of appending.
        TRVXChildList list{{"stale", nullptr}};
        node.GetListOfAllChildren(list);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).Name, QStringLiteral("After"));
        QCOMPARE(list.at(0).Object, child);
        QCOMPARE(list.at(1).Name, QStringLiteral("Unnamed"));
    }

    void moveChildAndSortOutParents()
    {
        TRVXObject source;
        TRVXObject target;
        auto* a = new TNamedNode("a");
        auto* b = new TNamedNode("b");
        source.AddChild(a, -1);
        source.AddChild(b, -1);
        // MoveChild(b, 0) moves b to the front of the list.
        source.MoveChild(b, 0);
        QCOMPARE(ChildNames(source), (QStringList{"b", "a"}));

        auto* anchor = new TNamedNode("anchor");
        target.AddChild(anchor, -1);
        // SortOutParents takes a out of source and puts it in anchor's parent after anchor, and
        // sets a's Parent to match.
        source.SortOutParents(a, anchor);
        QCOMPARE(ChildNames(source), QStringList{"b"});
        QCOMPARE(ChildNames(target), (QStringList{"anchor", "a"}));
        QCOMPARE(a->Parent(), &target);
    }

    void clearFreesEvenChildrenItDoesNotOwn()
    {
        int freed = 0;
        TRVXObject node;
        node.SetDestroyChildrenOnFree(false);
        node.AddChild(new TNamedNode("a", nullptr, &freed), -1);
        // Clear frees the children even with DestroyChildrenOnFree off, which the destructor would
        // not do.
        node.Clear();
        QCOMPARE(freed, 1);
        QCOMPARE(node.NumberOfChildren(), 0);
    }

    void memorySizeAddsChildren()
    {
        TRVXObject node;
        const qint64 alone = node.GetMemorySize();
        node.AddChild(new TRVXObject, -1);
        // A node with one bare child reports twice the size of a bare node, so the size is its own
        // plus its children's.
        QCOMPARE(node.GetMemorySize(), 2 * alone);
    }

    void propertyTableOfTheBaseClasses()
    {
        QStringList names;
        for (const TRVXPropertyInfo& info : TRVXObject::StaticPropertyTable())
            names << info.Name;
        // The order of the table is fixed; the saveable base on its own holds four of these
        // entries.
        QCOMPARE(names, (QStringList{"Name", "Tag", "RVXID", "ParentID", "DestroyChildrenOnFree", "Notes",
                                     "ValuationSettingsIndex", "NoValuationWarnings", "ExternalReference"}));
        // Lookup by name ignores case: the lower-case name finds ExternalReference at index 8, the
        // ninth entry.
        QCOMPARE(TRVXObject::StaticPropertyTable().IndexOf("externalreference"), 8);
        QCOMPARE(TRVXSaveableObject::StaticPropertyTable().Count(), 4);
    }

    void propertyAccessorsReadAndWriteThroughTheTable()
    {
        TRVXObject node;
        const TRVXPropertyTable& table = node.PropertyTable();
        // Writing through the table goes through the same rule as the setter, so an empty text
        // falls back to RVXID.
        table.Find("ExternalReference")->Write(node, QString());
        QCOMPARE(node.ExternalReference(), node.RVXID());
        table.Find("DestroyChildrenOnFree")->Write(node, false);
        QCOMPARE(table.Find("DestroyChildrenOnFree")->Read(node), QVariant(false));
        // A fresh node reads a Tag of 0.
        QCOMPARE(table.Find("Tag")->Read(node), QVariant(0));
        QCOMPARE(node.ClassName(), QStringLiteral("TRVXObject"));
    }

    void readerLinksObjectsByIdentifierIgnoringCaseFirstMatchWins()
    {
        TRVXObjectIndex index;
        TRVXObject first;
        TRVXObject second;
        // Two keys that differ only in case are both stored, giving a count of 2, but Find returns
        // the one added first.
        index.Add("ABC", &first);
        index.Add("abc", &second);
        QCOMPARE(index.Find("aBc"), &first);
        // Both an empty identifier and an unknown one give null.
        QCOMPARE(index.Find(QString()), nullptr);
        QCOMPARE(index.Find("missing"), nullptr);
        QCOMPARE(index.Count(), 2);
    }
};

QTEST_APPLESS_MAIN(TestRVXObject)
#include "tst_rvxobject.moc"
