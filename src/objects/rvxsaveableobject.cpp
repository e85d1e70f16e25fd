#include "objects/rvxsaveableobject.h"

#include "objects/RVXClock.h"
#include "objects/RVXDateTime.h"

#include <cmath>

namespace {
thread_local TRVXObjectIndex* watchedIndex = nullptr;
} // namespace

void TRVXObjectIndex::Add(const QString& iID, TRVXSaveableObject* iObject)
{
    const int position = static_cast<int>(fItems.size());
    fItems.append({iID, iObject});
    fAlive.append(true);
    fPositionOf.insert(iObject, position);
    if (iID.isEmpty())
        return;
    const QString key = iID.toUpper();
    if (!fByID.contains(key))
        fByID.insert(key, position);
}

TRVXSaveableObject* TRVXObjectIndex::Find(const QString& iID) const
{
    if (iID.isEmpty())
        return nullptr;
    const int position = fByID.value(iID.toUpper(), -1);
    return (position >= 0 && fAlive.at(position)) ? fItems.at(position).Object : nullptr;
}

void TRVXObjectIndex::MarkDestroyed(const TRVXSaveableObject* iObject)
{
    const int position = fPositionOf.value(iObject, -1);
    if (position >= 0)
        fAlive[position] = false;
}

TRVXIndexDestructionWatch::TRVXIndexDestructionWatch(TRVXObjectIndex& iIndex) : fPrevious(watchedIndex)
{
    watchedIndex = &iIndex;
}

TRVXIndexDestructionWatch::~TRVXIndexDestructionWatch()
{
    watchedIndex = fPrevious;
}

TRVXSaveableObject::TRVXSaveableObject(const TRVXSaveableObject* iParent)
{
    TRVXSaveableObject::SetRVXID(GetRVXID());
    if (iParent)
        FParentID = iParent->RVXID();
}

TRVXSaveableObject::~TRVXSaveableObject()
{
    if (watchedIndex)
        watchedIndex->MarkDestroyed(this);
}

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
