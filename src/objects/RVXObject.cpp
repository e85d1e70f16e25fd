/*
 * Implements a tree node over the saveable base. Children sit in an ordered list of name and
 * object pairs. A child's parent pointer is set only when the parent owns its children, while
 * ParentID records the parent's identifier either way. Children are taken out without being freed
 * (RemoveReferenceToChild) or with being freed (DestroyChild, Clear), and the destructor frees
 * them only while DestroyChildrenOnFree holds.
 */
#include "objects/RVXObject.h"

#include "objects/RVXModelQuestions.h"

const TRVXPropertyTable& TRVXObject::StaticPropertyTable()
{
    // Built once on first call from the saveable base's table plus this class's five stored
    // properties, each read and written through the accessors named here.
    static const TRVXPropertyTable table =
        TRVXPropertyTableBuilder<TRVXObject>(TRVXSaveableObject::StaticPropertyTable())
            .Boolean("DestroyChildrenOnFree", &TRVXObject::DestroyChildrenOnFree, &TRVXObject::SetDestroyChildrenOnFree)
            .Text("Notes", &TRVXObject::Notes, &TRVXObject::SetNotes)
            .Integer("ValuationSettingsIndex", &TRVXObject::ValuationSettingsIndex,
                     &TRVXObject::SetValuationSettingsIndex)
            .Boolean("NoValuationWarnings", &TRVXObject::NoValuationWarnings, &TRVXObject::SetNoValuationWarnings)
            .Text("ExternalReference", &TRVXObject::ExternalReference, &TRVXObject::SetExternalReference)
            .Build();
    return table;
}

TRVXObject::TRVXObject(TRVXObject* iParent) : TRVXSaveableObject(iParent)
{
    TRVXObject::SetParent(iParent);
    TRVXObject::SetDestroyChildrenOnFree(true);
    FValuationSettingsIndex = 0;
    // Until it is set otherwise, the external reference is the object's own identifier as it
    // stands at construction.
    fExternalReference = RVXID();
}

TRVXObject::~TRVXObject()
{
    // Children held without ownership are left alive for whoever owns them.
    if (fDestroyChildrenOnFree) {
        for (const auto& entry : fChildren)
            delete entry.Object;
    }
    fChildren.clear();
}

void TRVXObject::SetDestroyChildrenOnFree(bool Value)
{
    fDestroyChildrenOnFree = Value;
}

void TRVXObject::SetParent(TRVXObject* Value)
{
    FParent = Value;
    if (Value)
        SetParentID(Value->RVXID());
}

void TRVXObject::SetExternalReference(const QString& Value)
{
    fExternalReference = Value.isEmpty() ? RVXID() : Value;
}

bool TRVXObject::InsertChild(const QString& iText, TRVXObject* AnObject, int iIndex)
{
    // A parent that does not own its children leaves the child's parent pointer null, yet ParentID
    // still names that parent.
    AnObject->SetParent(fDestroyChildrenOnFree ? this : nullptr);
    AnObject->SetParentID(RVXID());
    const int count = NumberOfChildren();
    // Out-of-range indexes append: with three children, an index of -1 or 5 inserts at position 3.
    const int at = (iIndex < 0 || iIndex > count) ? count : iIndex;
    fChildren.insert(at, {iText, AnObject});
    return true;
}

bool TRVXObject::AddChild(TRVXObject* AnObject, int iIndex)
{
    return InsertChild(AnObject->ShortName(), AnObject, iIndex);
}

bool TRVXObject::AddChild(TRVXObject* /*iObject*/)
{
    return false;
}

bool TRVXObject::AddChildNotUsingShortName(TRVXObject* AnObject, int iIndex)
{
    return InsertChild(QString(), AnObject, iIndex);
}

void TRVXObject::MoveChild(TRVXObject* iChild, int iNewIndex)
{
    const int from = IndexOfChild(iChild);
    // A target outside the list, such as 4 with four children, leaves the order unchanged.
    if (from < 0 || iNewIndex < 0 || iNewIndex >= NumberOfChildren())
        return;
    fChildren.move(from, iNewIndex);
}

TRVXObject* TRVXObject::Child(int Index) const
{
    return (Index >= 0 && Index < NumberOfChildren()) ? fChildren.at(Index).Object : nullptr;
}

int TRVXObject::IndexOfChild(const TRVXObject* iChild) const
{
    for (int i = 0; i < NumberOfChildren(); ++i) {
        if (fChildren.at(i).Object == iChild)
            return i;
    }
    return -1;
}

int TRVXObject::Index() const
{
    return FParent ? FParent->IndexOfChild(this) : -1;
}

bool TRVXObject::RemoveReferenceToChild(int iIndex, bool Confirm)
{
    TRVXObject* child = Child(iIndex);
    if (!child)
        return false;
    // With Confirm, having no handler installed or getting a No answer keeps the child in the
    // list.
    if (Confirm && !ConfirmYesNo("Remove " + child->ShortName() + " from " + ShortName() + "?"))
        return false;
    // The pointer is cleared only when it names this node; ParentID is left as it was.
    if (child->Parent() == this)
        child->SetParent(nullptr);
    fChildren.removeAt(iIndex);
    return true;
}

bool TRVXObject::RemoveReferenceToChild(TRVXObject* AnObject, bool Confirm)
{
    const int index = IndexOfChild(AnObject);
    return index >= 0 && RemoveReferenceToChild(index, Confirm);
}

bool TRVXObject::DestroyChild(int iIndex, bool Confirm)
{
    TRVXObject* child = Child(iIndex);
    if (!child)
        return false;
    if (Confirm && !ConfirmYesNo("Remove " + child->DisplayName() + " from " + DisplayName() + "?"))
        return false;
    // The child is freed whatever DestroyChildrenOnFree says. Its entry leaves the list before the
    // delete, so the list never holds a freed pointer.
    ResetScenario();
    fChildren.removeAt(iIndex);
    delete child;
    return true;
}

bool TRVXObject::DestroyChild(TRVXObject* iObjectToFree, bool Confirm)
{
    const int index = IndexOfChild(iObjectToFree);
    return index >= 0 && DestroyChild(index, Confirm);
}

void TRVXObject::DestroyChildDontResetScenario(TRVXObject* iObjectToFree)
{
    const int index = IndexOfChild(iObjectToFree);
    if (index < 0)
        return;
    fChildren.removeAt(index);
    delete iObjectToFree;
}

void TRVXObject::GetListOfAllChildren(TRVXChildList& SomeStrings) const
{
    SomeStrings.clear();
    // Names come from each child's current ShortName, not from the text stored when it was
    // inserted.
    for (const auto& entry : fChildren)
        SomeStrings.append({entry.Object->ShortName(), entry.Object});
}

void TRVXObject::Clear()
{
    // The member list is already empty while the children's destructors run.
    const TRVXChildList children = std::exchange(fChildren, {});
    for (const auto& entry : children)
        delete entry.Object;
}

qint64 TRVXObject::GetMemorySize() const
{
    qint64 size = InstanceSize();
    for (const auto& entry : fChildren)
        size += entry.Object->GetMemorySize();
    return size;
}

void TRVXObject::SortOutParents(TRVXObject* iObjectToDrop, TRVXObject* iObjectTarget)
{
    // Detaches the dropped object without asking, then appends it to the end of the target's
    // parent's list as the target's sibling. If the target has no parent, the object is left
    // detached with a null parent.
    if (TRVXObject* oldParent = iObjectToDrop->Parent())
        oldParent->RemoveReferenceToChild(iObjectToDrop, false);
    TRVXObject* newParent = iObjectTarget->Parent();
    iObjectToDrop->SetParent(newParent);
    if (newParent)
        newParent->AddChild(iObjectToDrop, -1);
}

void TRVXObject::SetVacantUnitDefaults(TDateTime iToLetIn, int iLeaseLength)
{
    for (const auto& entry : fChildren)
        entry.Object->SetVacantUnitDefaults(iToLetIn, iLeaseLength);
}

bool TRVXObject::ValidateSelf()
{
    // The base reports a set holding only odeOK (bit 0), which does not equal a
    // default-constructed empty set.
    fValidateSelfResult = {odeOK};
    return true;
}

QString TRVXObject::ShortName() const
{
    return QString();
}

QString TRVXObject::DisplayName() const
{
    // Without overrides the names chain: VeryShortDisplayName gives DisplayName, which gives
    // ShortName, which is empty.
    return ShortName();
}

QString TRVXObject::VeryShortDisplayName() const
{
    return DisplayName();
}

TRVXObject* TRVXObject::GetObjectToAddSiblingTo(TRVXObject* /*iObjectToDrop*/)
{
    return nullptr;
}

void TRVXObject::PostDragDropActions() {}

void TRVXObject::ResetScenario() {}
