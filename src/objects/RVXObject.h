#pragma once

#include "objects/RVXDateTime.h"
#include "objects/rvxsaveableobject.h"

#include <initializer_list>

class TRVXObject;

using TRVXChildList = QList<TRVXNamedItem<TRVXObject>>;

// Data-error flags of ValidateSelf (used by the investment valuation classes), held as a set of bits.
enum TRVXObjectDataError
{
    odeOK,
    odeLeaseEndStart,
    odeLeaseStart,
    odeLeaseEnd
};
class TRVXObjectDataErrors
{
public:
    TRVXObjectDataErrors() = default;
    TRVXObjectDataErrors(std::initializer_list<TRVXObjectDataError> iErrors)
    {
        for (TRVXObjectDataError error : iErrors)
            fBits |= quint8(1u << error);
    }
    bool Contains(TRVXObjectDataError iError) const { return fBits & (1u << iError); }
    bool operator==(const TRVXObjectDataErrors&) const = default;

private:
    quint8 fBits = 0;
};

// A saveable object that is also a tree node: it keeps an ordered list of children (owned unless
// DestroyChildrenOnFree is False), a parent pointer that never owns, notes and an external reference.
class TRVXObject : public TRVXSaveableObject
{
    RVX_SAVEABLE_CLASS(TRVXObject)

public:
    explicit TRVXObject(TRVXObject* iParent = nullptr);
    ~TRVXObject() override;

    bool DestroyChildrenOnFree() const { return fDestroyChildrenOnFree; }
    virtual void SetDestroyChildrenOnFree(bool Value);
    TRVXObject* Parent() const { return FParent; }
    virtual void SetParent(TRVXObject* Value); // a null value leaves ParentID as it was

    QString Notes() const { return fNotes; }
    void SetNotes(const QString& Value) { fNotes = Value; }
    int ValuationSettingsIndex() const { return FValuationSettingsIndex; }
    void SetValuationSettingsIndex(int Value) { FValuationSettingsIndex = Value; }
    bool NoValuationWarnings() const { return FNoValuationWarnings; }
    void SetNoValuationWarnings(bool Value) { FNoValuationWarnings = Value; }
    QString ExternalReference() const { return fExternalReference; }
    void SetExternalReference(const QString& Value); // empty stores the object's own identifier

    // Inserts at iIndex (negative: at the end) under the child's ShortName; always True.
    virtual bool AddChild(TRVXObject* AnObject, int iIndex);
    // Typed entry point for subclasses; the base accepts nothing.
    virtual bool AddChild(TRVXObject* iObject);
    bool AddChildNotUsingShortName(TRVXObject* AnObject, int iIndex);
    void MoveChild(TRVXObject* iChild, int iNewIndex);

    int NumberOfChildren() const { return static_cast<int>(fChildren.size()); }
    TRVXObject* Child(int Index) const;
    int IndexOfChild(const TRVXObject* iChild) const;
    int Index() const; // position in the parent's list, -1 without a parent

    // Takes a child out of the list without freeing it.
    bool RemoveReferenceToChild(int iIndex, bool Confirm);
    bool RemoveReferenceToChild(TRVXObject* AnObject, bool Confirm);
    // Takes a child out of the list and frees it.
    virtual bool DestroyChild(int iIndex, bool Confirm);
    virtual bool DestroyChild(TRVXObject* iObjectToFree, bool Confirm);
    void DestroyChildDontResetScenario(TRVXObject* iObjectToFree);

    void GetListOfAllChildren(TRVXChildList& SomeStrings) const;
    virtual void Clear(); // frees every child, whatever DestroyChildrenOnFree says
    virtual qint64 GetMemorySize() const;
    void SortOutParents(TRVXObject* iObjectToDrop, TRVXObject* iObjectTarget);

    virtual void SetVacantUnitDefaults(TDateTime iToLetIn, int iLeaseLength);
    virtual bool ValidateSelf();
    const TRVXObjectDataErrors& ValidateSelfResult() const { return fValidateSelfResult; }
    virtual QString ShortName() const;
    virtual QString DisplayName() const;
    virtual QString VeryShortDisplayName() const;
    virtual TRVXObject* GetObjectToAddSiblingTo(TRVXObject* iObjectToDrop);
    virtual void PostDragDropActions();

protected:
    // Runs on the parent just before DestroyChild frees a child (valuation classes drop cached results).
    virtual void ResetScenario();

private:
    bool InsertChild(const QString& iText, TRVXObject* AnObject, int iIndex);

    TRVXChildList fChildren;
    bool fDestroyChildrenOnFree = true;
    QString fNotes;
    int FValuationSettingsIndex = 0;
    TRVXObject* FParent = nullptr;
    bool FNoValuationWarnings = false;
    QString fExternalReference;
    TRVXObjectDataErrors fValidateSelfResult;
};
