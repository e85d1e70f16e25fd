#include "objects/RVXPropertyTable.h"

int TRVXPropertyTable::IndexOf(const QString& iName) const
{
    return fIndexByName.value(iName.toUpper(), -1);
}

const TRVXPropertyInfo* TRVXPropertyTable::Find(const QString& iName) const
{
    const int index = IndexOf(iName);
    return index < 0 ? nullptr : &fItems.at(index);
}

void TRVXPropertyTable::Declare(TRVXPropertyInfo iInfo)
{
    const QString key = iInfo.Name.toUpper();
    const auto existing = fIndexByName.constFind(key);
    if (existing != fIndexByName.cend()) {
        fItems[existing.value()] = std::move(iInfo);
        return;
    }
    fIndexByName.insert(key, static_cast<int>(fItems.size()));
    fItems.append(std::move(iInfo));
}
