/*
 * Describes the address's persisted properties and flattens it to its non-blank lines. The
 * property table extends the saveable-object base table with nine text properties, each bound to a
 * getter and a setter. GetAsStrings walks the fields in a fixed order, and IsPopulated is built on
 * it.
 */
#include "analysis/RVXAddress.h"

const TRVXPropertyTable& TRVXAddress::StaticPropertyTable()
{
    using C = TRVXAddress;
    // Built once, on the first call, and shared by every later caller.
    static const TRVXPropertyTable table =
        TRVXPropertyTableBuilder<C>(TRVXSaveableObject::StaticPropertyTable())
            .Text("SecondaryAddressableObject", &C::SecondaryAddressableObject, &C::SetSecondaryAddressableObject)
            .Text("PrimaryAddressableObject", &C::PrimaryAddressableObject, &C::SetPrimaryAddressableObject)
            .Text("Street", &C::Street, &C::SetStreet)
            .Text("Locality", &C::Locality, &C::SetLocality)
            .Text("Town", &C::Town, &C::SetTown)
            .Text("AdministrativeArea", &C::AdministrativeArea, &C::SetAdministrativeArea)
            .Text("PostalCounty", &C::PostalCounty, &C::SetPostalCounty)
            .Text("PostCode", &C::PostCode, &C::SetPostCode)
            .Text("Country", &C::Country, &C::SetCountry)
            .Build();
    return table;
}

void TRVXAddress::GetAsStrings(QStringList& AList) const
{
    AList.clear();
    for (const QString& element : {fSecondaryAddressableObject, fPrimaryAddressableObject, fStreet, fLocality, fTown,
                                   fAdministrativeArea, fPostalCounty, fPostCode, fCountry}) {
        // Blank and whitespace-only elements are dropped, but kept ones go in untrimmed: "  Flat
        // 2" is appended as it stands.
        if (!element.trimmed().isEmpty())
            AList.append(element);
    }
}

bool TRVXAddress::IsPopulated() const
{
    QStringList lines;
    GetAsStrings(lines);
    return !lines.isEmpty();
}
