/*
 * Maps section keys to the classes that read and write them. The constructor builds one entry per
 * key of kKeys, in order, and each entry starts by creating and recognising a placeholder of its
 * class. Register, through Bind, later swaps a real class into every entry that carries that class
 * name. Reading finds a key through fFirstIndexForKey, behind a per-thread memo. Writing scans all
 * entries for the last one that claims the object, memoised per class name under a lock.
 */
#include "objects/RVXClassRegistry.h"

namespace {

// Index into kKeys used for any key not in the table, so such sections are created by the entry at
// that index.
constexpr int kFallbackPosition = 3;

// Section keys in their fixed order; a key names the class of the same name except where noted.
const char* const kKeys[] = {"TRVXEstate",
                             "TRVXTenancy",
                             "TRVXPortfolio",
                             "TRVXPortfolioManager",
                             "TRVXEvent",
                             "TRVXEventList",
                             "TRVXGrowth",
                             "TRVXAccommodation",
                             "TRVXAccommodationList",
                             "TRVXERV",
                             "TRVXCost", // reads as an advanced cost
                             "TRVXLoan",
                             "TRVXAmountDate",
                             "TRVXRentStartEvent",
                             "TRVXRentReviewEvent",
                             "TRVXFixedUpliftEvent",
                             "TRVXBreakClauseEvent",
                             "TRVXLeaseEndEvent",
                             "TRVXLeaseStartEvent",
                             "TRVXUnitSaleEvent",
                             "TRVXGroundRent",
                             "TRVXGroundRentStartEvent",
                             "TRVXGroundRentReviewEvent",
                             "TRVXGroundRentEndEvent",
                             "TRVXZonedAccommodation",
                             "TRVXAddress",
                             "TRVXGlobalValuationSettings",
                             "TRVXValuationSettingsManager",
                             "TRVXTenancyValuationSettings",
                             "TRVXTenancyValuationSettingsList",
                             "TRVXHOValuationSettings",
                             "TRVXHOValuationSettingsList",
                             "TRVXCostValuationSettings",
                             "TRVXCostValuationSettingsList",
                             "TRVXGlobalValuationSettings", // listed twice; reading uses the first
                             "TRVXGroundRentFixedUpliftEvent",
                             "TRVXAccAdjustment",
                             "TRVXAncillaryAccommodation",
                             "TRVXRentReviewAdjustment",
                             "TRVXNewLettingAdjustment",
                             "TRVXLeaseEndAdjustment",
                             "TRVXBreakClauseList",
                             "TRVXAdvancedCost",
                             "TRVXFixedUpliftAdjustment",
                             "TRVXPurchaseCostEntryList",
                             "TRVXPurchaseCostEntry",
                             "TRVXLoanRateDate",
                             "TRVXPreviousValuations",
                             "TRVXPreviousValuationEntry",
                             "TRVXOtherAccommodation",
                             "TRVXBasicAccommodation",
                             "TRVXAccSpecification",
                             "TRVXAccTransaction",
                             "TRVXAccTransactionManager",
                             "TRVXFixedUpliftList"};

} // namespace

// A function-local static, so the table is built once, on first use, and that construction is
// thread-safe under the language rules.
TRVXClassRegistry& TRVXClassRegistry::Instance()
{
    static TRVXClassRegistry theRegistry;
    return theRegistry;
}

TRVXClassRegistry::TRVXClassRegistry()
{
    for (const char* key : kKeys) {
        const QString keyText = QString::fromLatin1(key);
        // The one renamed key: a "TRVXCost" section creates class "TRVXAdvancedCost". Registering
        // "TRVXAdvancedCost" therefore binds both this entry and the later "TRVXAdvancedCost"
        // entry.
        const QString className = keyText == u"TRVXCost" ? QStringLiteral("TRVXAdvancedCost") : keyText;
        TRVXClassEntry entry;
        entry.Key = keyText;
        entry.ClassName = className;
        // The class name is captured by value, so each entry's factory and test keep their own
        // name after the loop moves on.
        entry.Create = [className] { return new TRVXPlaceholderObject(className); };
        entry.IsInstance = [className](const TRVXSaveableObject& iObject) {
            return dynamic_cast<const TRVXPlaceholderObject*>(&iObject) && iObject.ClassName() == className;
        };
        // Only the first position of a key is kept, so "TRVXGlobalValuationSettings", which is
        // listed twice, reads through its first entry. Both entries still take part in writing.
        if (!fFirstIndexForKey.contains(keyText))
            fFirstIndexForKey.insert(keyText, static_cast<int>(fEntries.size()));
        fEntries.append(entry);
    }
}

void TRVXClassRegistry::Bind(const QString& iClassName, std::function<TRVXSaveableObject*()> iCreate,
                             std::function<bool(const TRVXSaveableObject&)> iIsInstance)
{
    // Every entry naming the class is rebound, renamed and repeated ones included. A class name
    // that no entry carries changes nothing but the cache.
    for (TRVXClassEntry& entry : fEntries) {
        if (entry.ClassName == iClassName) {
            entry.Create = iCreate;
            entry.IsInstance = iIsInstance;
        }
    }
    // Keys remembered for class names may now belong to the new class, so the cache is dropped.
    // Moving the generation on also voids each thread's remembered lookup in IndexForKey.
    const std::lock_guard<std::mutex> lock(fKeyCacheLock);
    fKeyForClassName.clear();
    ++fGeneration;
}

int TRVXClassRegistry::IndexForKey(QStringView iKey) const
{
    // The last key each thread looked up: sections of one class tend to follow each other, and files
    // may be read on several threads at once.
    thread_local QString lastKey;
    thread_local int lastIndex = -1;
    thread_local quint64 lastGeneration = 0;
    // lastIndex starts at -1, so a thread's first call always looks the key up. Later calls reuse
    // the memo only for the same key with no binding since.
    if (lastIndex >= 0 && lastGeneration == fGeneration && iKey == lastKey)
        return lastIndex;
    lastKey = iKey.toString();
    // Lookup is exact and case-sensitive. A key not in the table, an empty one included, gives
    // kFallbackPosition; "trvxestate" falls back too.
    lastIndex = fFirstIndexForKey.value(lastKey, kFallbackPosition);
    lastGeneration = fGeneration;
    return lastIndex;
}

TRVXSaveableObject* TRVXClassRegistry::CreateForKey(QStringView iKey) const
{
    // Each call builds a new object through the entry's factory: a placeholder until the class is
    // registered, a T(nullptr) after that.
    return fEntries.at(IndexForKey(iKey)).Create();
}

QString TRVXClassRegistry::KeyForObject(const TRVXSaveableObject& iObject) const
{
    const QString className = iObject.ClassName();
    // The lock covers both the lookup and the fill, so threads writing objects at the same time
    // share the hash one at a time.
    const std::lock_guard<std::mutex> lock(fKeyCacheLock);
    const auto cached = fKeyForClassName.constFind(className);
    if (cached != fKeyForClassName.cend())
        return cached.value();
    QString key;
    // The loop runs to the end instead of stopping at the first match, so the last matching entry
    // wins. An unregistered "TRVXAdvancedCost" object matches the entries keyed "TRVXCost" and
    // "TRVXAdvancedCost", and is written under the latter. Register's dynamic_cast test also lets
    // a subclass of a bound class match, and again the later entry wins.
    for (const TRVXClassEntry& entry : fEntries) {
        if (entry.IsInstance(iObject))
            key = entry.Key;
    }
    // An empty result is cached too, so a class with no matching entry is scanned only once per
    // binding.
    fKeyForClassName.insert(className, key);
    return key;
}
