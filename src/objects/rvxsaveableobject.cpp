#include "objects/rvxsaveableobject.h"

#include "objects/RVXClock.h"
#include "objects/RVXDateTime.h"

#include <cmath>

void TRVXObjectIndex::Add(const QString& iID, TRVXSaveableObject* iObject)
{
    fItems.append({iID, iObject});
    if (iID.isEmpty())
        return;
    const QString key = iID.toUpper();
    if (!fByID.contains(key))
        fByID.insert(key, iObject);
}

TRVXSaveableObject* TRVXObjectIndex::Find(const QString& iID) const
{
    if (iID.isEmpty())
        return nullptr;
    return fByID.value(iID.toUpper(), nullptr);
}

TRVXSaveableObject::TRVXSaveableObject(const TRVXSaveableObject* iParent)
{
    TRVXSaveableObject::SetRVXID(GetRVXID());
    if (iParent)
        FParentID = iParent->RVXID();
}

TRVXSaveableObject::~TRVXSaveableObject() = default;

const TRVXPropertyTable& TRVXSaveableObject::StaticPropertyTable()
{
    static const TRVXPropertyTable table =
        TRVXPropertyTableBuilder<TRVXSaveableObject>(TRVXPropertyTable())
            .Text("Name", &TRVXSaveableObject::Name, &TRVXSaveableObject::SetName)
            .Integer("Tag", &TRVXSaveableObject::Tag, &TRVXSaveableObject::SetTag)
            .Text("RVXID", &TRVXSaveableObject::RVXID, &TRVXSaveableObject::SetRVXID)
            .Text("ParentID", &TRVXSaveableObject::ParentID, &TRVXSaveableObject::SetParentID)
            .Build();
    return table;
}

QString TRVXSaveableObject::GetRVXID()
{
    return MakeTimeStampedID(4);
}

void TRVXSaveableObject::SetRVXID(const QString& Value)
{
    FRVXID = Value;
}

void TRVXSaveableObject::SetParentID(const QString& Value)
{
    FParentID = Value;
}

void TRVXSaveableObject::GetListOfContainedObjects(TRVXNamedObjectList& /*ostrlToFill*/) {}

void TRVXSaveableObject::SetChildren(const TRVXObjectIndex& istrlObjects)
{
    TRVXSaveableObject* parent = istrlObjects.Find(FParentID);
    // An object naming itself as parent would end up owning itself.
    if (parent && parent != this)
        parent->LinkChild(this);
}

void TRVXSaveableObject::PostLoadingInitialisation() {}

void TRVXSaveableObject::LinkChild(TRVXSaveableObject* /*iChild*/) {}

QString MakeTimeStampedID(int LetterCount)
{
    const double stamp = std::round(DateTimeToDayCount(rvx::currentDateTime()) * 1000000.0);
    QString id = QString::number(static_cast<qint64>(stamp));
    id.reserve(id.size() + qMax(LetterCount, 0));
    for (int i = 0; i < LetterCount; ++i)
        id.append(QChar(u'A' + rvx::randomLetterIndex()));
    return id;
}
