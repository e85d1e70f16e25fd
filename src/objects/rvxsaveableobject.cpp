#include "objects/rvxsaveableobject.h"

#include "objects/RVXClock.h"
#include "objects/RVXDateTime.h"

#include <QSet>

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
    const qint64 stamp = static_cast<qint64>(std::round(DateTimeToDayCount(rvx::currentDateTime()) * 1000000.0));
    // Identifiers made within one tick of the stamp (86.4 ms) differ only in their letters; two
    // equal ones would merge their objects' sections in a file, so this process never repeats one.
    static qint64 lastStamp = -1;
    static QSet<QString> issuedThisTick;
    if (stamp != lastStamp) {
        lastStamp = stamp;
        issuedThisTick.clear();
    }
    const QString digits = QString::number(stamp);
    const int letters = qMax(LetterCount, 0);
    const double combinations = std::pow(26.0, letters);
    QString id;
    do {
        id = digits;
        id.reserve(digits.size() + letters);
        for (int i = 0; i < letters; ++i)
            id.append(QChar(u'A' + rvx::randomLetterIndex()));
    } while (issuedThisTick.size() < combinations && issuedThisTick.contains(id));
    issuedThisTick.insert(id);
    return id;
}
