#include "objects/RVXPropertyTable.h"

int TRVXPropertyTable::IndexOf(QStringView iName) const
{
    // A few dozen names at most: a scan costs less than building a lookup key.
    for (int i = 0; i < fItems.size(); ++i) {
        if (fItems.at(i).Name.size() == iName.size() && iName.compare(fItems.at(i).Name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const TRVXPropertyInfo* TRVXPropertyTable::Find(QStringView iName) const
{
    const int index = IndexOf(iName);
    return index < 0 ? nullptr : &fItems.at(index);
}

void TRVXPropertyTable::Declare(TRVXPropertyInfo iInfo)
{
    iInfo.NameBytes = iInfo.Name.toLatin1();
    const int existing = IndexOf(iInfo.Name);
    if (existing >= 0)
        fItems[existing] = std::move(iInfo);
    else
        fItems.append(std::move(iInfo));
}
