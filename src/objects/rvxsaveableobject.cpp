#include "objects/rvxsaveableobject.h"

#include "objects/RVXClock.h"

#include <QSet>

#include <cmath>
#include <mutex>
#include <vector>

namespace {
thread_local TRVXObjectIndex* watchedIndex = nullptr;

// The lookup key of an identifier: upper case, without copying one that is upper case already.
QString IdentifierKey(const QString& iID)
{
    for (QChar c : iID) {
        if (c.unicode() >= 0x80 || (c >= u'a' && c <= u'z'))
            return iID.toUpper();
    }
    return iID;
}
} // namespace

void TRVXObjectIndex::Add(const QString& iID, TRVXSaveableObject* iObject)
{
    const int position = static_cast<int>(fItems.size());
    fItems.append({iID, iObject});
    fAlive.append(true);
    if (iID.isEmpty())
        return;
    const QString key = IdentifierKey(iID);
    if (!fByID.contains(key))
        fByID.insert(key, position);
}

TRVXSaveableObject* TRVXObjectIndex::Find(const QString& iID) const
{
    if (iID.isEmpty())
        return nullptr;
    const int position = fByID.value(IdentifierKey(iID), -1);
    return (position >= 0 && fAlive.at(position)) ? fItems.at(position).Object : nullptr;
}

void TRVXObjectIndex::Reserve(int iCount)
{
    fItems.reserve(iCount);
    fAlive.reserve(iCount);
    fByID.reserve(iCount);
}

void TRVXObjectIndex::MarkDestroyed(const TRVXSaveableObject* iObject)
{
    // Objects are freed during a read only now and then (a dropped dummy budget analysis, a replaced
    // budget-rent transaction), so a search costs less than keeping a table for it.
    for (qsizetype i = fItems.size() - 1; i >= 0; --i) {
        if (fItems.at(i).Object == iObject) {
            fAlive[i] = false;
            return;
        }
    }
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
    // Files are read side by side: one thread at a time marks what it issued.
    static std::mutex issuing;
    const std::lock_guard<std::mutex> lock(issuing);
    const qint64 stamp = static_cast<qint64>(std::round(rvx::currentDayCount() * 1000000.0));
    // Identifiers made within one tick of the stamp (86.4 ms) differ only in their letters; two
    // equal ones would merge their objects' sections in a file, so this process never repeats one.
    // The letters of an ordinary identifier are marked in a bit set; longer ones in a set of texts.
    constexpr int kMarkedLetters = 4;
    constexpr int kCombinations = 26 * 26 * 26 * 26;
    static qint64 lastStamp = -1;
    static std::vector<bool> issuedCodes(kCombinations);
    static int issuedCount = 0;
    static QSet<QString> issuedLongIDs;
    if (stamp != lastStamp) {
        lastStamp = stamp;
        std::fill(issuedCodes.begin(), issuedCodes.end(), false);
        issuedCount = 0;
        issuedLongIDs.clear();
    }
    char16_t buffer[64];
    char16_t digits[24];
    int digitCount = 0;
    for (qint64 rest = qAbs(stamp); digitCount == 0 || rest > 0; rest /= 10)
        digits[digitCount++] = static_cast<char16_t>(u'0' + rest % 10);
    if (stamp < 0)
        digits[digitCount++] = u'-';
    for (int i = 0; i < digitCount; ++i)
        buffer[i] = digits[digitCount - 1 - i];
    const int letters = qBound(0, LetterCount, 40);
    const auto drawLetters = [&] {
        int code = 0;
        for (int i = 0; i < letters; ++i) {
            const int letter = rvx::randomLetterIndex();
            buffer[digitCount + i] = static_cast<char16_t>(u'A' + letter);
            code = code * 26 + letter;
        }
        return code;
    };
    if (letters == kMarkedLetters) {
        int code = drawLetters();
        while (issuedCount < kCombinations && issuedCodes[code])
            code = drawLetters();
        if (!issuedCodes[code]) {
            issuedCodes[code] = true;
            ++issuedCount;
        }
        return QString(reinterpret_cast<const QChar*>(buffer), digitCount + letters);
    }
    QString id;
    do {
        drawLetters();
        id = QString(reinterpret_cast<const QChar*>(buffer), digitCount + letters);
    } while (letters > kMarkedLetters && issuedLongIDs.contains(id));
    issuedLongIDs.insert(id);
    return id;
}
