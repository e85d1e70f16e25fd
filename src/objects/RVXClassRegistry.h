#pragma once

#include "objects/RVXObject.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

// An object read from a section whose class this product does not implement (the investment
// valuation classes). It keeps its identity, takes part in no link-up and is dropped by the reader
// unless it is the root.
class TRVXPlaceholderObject : public TRVXObject
{
public:
    explicit TRVXPlaceholderObject(const QString& iClassName) : fClassName(iClassName) {}

    QString ClassName() const override { return fClassName; }
    void SetChildren(const TRVXObjectIndex& /*istrlObjects*/) override {}

private:
    QString fClassName;
};

// One entry of the class registry: the key at the head of a section and the class it stands for.
struct TRVXClassEntry
{
    QString Key;
    QString ClassName;
    std::function<TRVXSaveableObject*()> Create;
    std::function<bool(const TRVXSaveableObject&)> IsInstance;
};

// The fixed, ordered table of the 55 section keys. Reading takes the first entry whose key equals
// the section's key (exact, case-sensitive; unknown keys fall back to position 3); writing takes
// the last entry whose class the object is an instance of.
class TRVXClassRegistry
{
public:
    static TRVXClassRegistry& Instance();

    int Count() const { return static_cast<int>(fEntries.size()); }
    const TRVXClassEntry& Entry(int iIndex) const { return fEntries.at(iIndex); }

    int IndexForKey(QStringView iKey) const;
    TRVXSaveableObject* CreateForKey(QStringView iKey) const;
    // The key an object is written under, or an empty text when no entry matches its class.
    QString KeyForObject(const TRVXSaveableObject& iObject) const;

    // Binds class T to every entry naming iClassName.
    template <class T> void Register(const QString& iClassName)
    {
        Bind(
            iClassName, [] { return new T(nullptr); },
            [](const TRVXSaveableObject& iObject) { return dynamic_cast<const T*>(&iObject) != nullptr; });
    }

private:
    TRVXClassRegistry();
    void Bind(const QString& iClassName, std::function<TRVXSaveableObject*()> iCreate,
              std::function<bool(const TRVXSaveableObject&)> iIsInstance);

    QList<TRVXClassEntry> fEntries;
    QHash<QString, int> fFirstIndexForKey;
    // The written key depends only on the run-time class; objects may be written on several threads.
    mutable QHash<QString, QString> fKeyForClassName;
    mutable std::mutex fKeyCacheLock;
    quint64 fGeneration = 1; // counts the bindings, so a lookup remembered before one is not used after
};
