#pragma once

#include "objects/RVXPropertyTable.h"

#include <QHash>
#include <QList>
#include <QString>

class TRVXSaveableObject;

// An entry of the model's ordered (text, object) lists.
template <class T> struct TRVXNamedItem
{
    QString Name;
    T* Object = nullptr;
};

using TRVXNamedObjectList = QList<TRVXNamedItem<TRVXSaveableObject>>;

// The objects the file reader made, in section order, looked up by identifier without regard to
// case; the first object registered under an identifier wins. Objects freed while the reader links
// (see TRVXIndexDestructionWatch) are marked and never handed out again.
class TRVXObjectIndex
{
public:
    void Add(const QString& iID, TRVXSaveableObject* iObject);
    TRVXSaveableObject* Find(const QString& iID) const; // null for an empty, unknown or freed one
    int Count() const { return static_cast<int>(fItems.size()); }
    const TRVXNamedItem<TRVXSaveableObject>& Item(int iIndex) const { return fItems.at(iIndex); }
    bool IsAlive(int iIndex) const { return fAlive.at(iIndex); }
    void MarkDestroyed(const TRVXSaveableObject* iObject);
    void Reserve(int iCount);

private:
    TRVXNamedObjectList fItems;
    QList<bool> fAlive;
    QHash<QString, int> fByID;
};

// While it lives, every saveable object freed is marked in the index, so that objects the link-up
// itself frees (a dropped dummy budget analysis, a replaced budget-rent transaction) are not used.
class TRVXIndexDestructionWatch
{
public:
    explicit TRVXIndexDestructionWatch(TRVXObjectIndex& iIndex);
    ~TRVXIndexDestructionWatch();
    TRVXIndexDestructionWatch(const TRVXIndexDestructionWatch&) = delete;
    TRVXIndexDestructionWatch& operator=(const TRVXIndexDestructionWatch&) = delete;

private:
    TRVXObjectIndex* fPrevious;
};

// Declares the run-time class name, the persisted-property table and the instance size of a
// saveable class; the class defines StaticPropertyTable() in its .cpp file.
#define RVX_SAVEABLE_CLASS(ClassIdentifier)                                                                            \
public:                                                                                                                \
    QString ClassName() const override                                                                                 \
    {                                                                                                                  \
        return QStringLiteral(#ClassIdentifier);                                                                       \
    }                                                                                                                  \
    const TRVXPropertyTable& PropertyTable() const override                                                            \
    {                                                                                                                  \
        return StaticPropertyTable();                                                                                  \
    }                                                                                                                  \
    static const TRVXPropertyTable& StaticPropertyTable();                                                             \
    qint64 InstanceSize() const override                                                                               \
    {                                                                                                                  \
        return sizeof(ClassIdentifier);                                                                                \
    }                                                                                                                  \
                                                                                                                       \
private:

// An object with a persistent text identifier, the identifier of its parent and a table of
// persisted properties; it takes part in the link-up the file reader runs after reading.
class TRVXSaveableObject
{
public:
    explicit TRVXSaveableObject(const TRVXSaveableObject* iParent = nullptr);
    virtual ~TRVXSaveableObject();
    TRVXSaveableObject(const TRVXSaveableObject&) = delete;
    TRVXSaveableObject& operator=(const TRVXSaveableObject&) = delete;

    // A fresh object identifier: a time stamp and four random capital letters.
    static QString GetRVXID();

    virtual QString ClassName() const { return QStringLiteral("TRVXSaveableObject"); }
    virtual const TRVXPropertyTable& PropertyTable() const { return StaticPropertyTable(); }
    static const TRVXPropertyTable& StaticPropertyTable();
    virtual qint64 InstanceSize() const { return sizeof(TRVXSaveableObject); }

    QString Name() const { return fName; }
    void SetName(const QString& Value) { fName = Value; }
    int Tag() const { return fTag; }
    void SetTag(int Value) { fTag = Value; }
    QString RVXID() const { return FRVXID; }
    virtual void SetRVXID(const QString& Value);
    QString ParentID() const { return FParentID; }
    void SetParentID(const QString& Value); // the identifier only; the parent pointer is untouched

    // Appends objects held outside the children list that must be saved with this object.
    virtual void GetListOfContainedObjects(TRVXNamedObjectList& ostrlToFill);
    // Finds the object named by ParentID among the reader's objects and lets it link this one.
    virtual void SetChildren(const TRVXObjectIndex& istrlObjects);
    // Runs once on the root after a whole file has been read and linked.
    virtual void PostLoadingInitialisation();

protected:
    // Called on a parent by the reader when iChild names it in ParentID.
    virtual void LinkChild(TRVXSaveableObject* iChild);

private:
    QString fName;
    int fTag = 0;
    QString FRVXID;
    QString FParentID;
};

// The time-stamp identifier: 11 digits of the local date-time in millionths of a day, then
// LetterCount random capital letters. There is no registry of used identifiers.
QString MakeTimeStampedID(int LetterCount);
