/*
 * A saveable object holding nine free-text address elements behind plain getters and setters,
 * which the property table in the source file binds by name. Setters store values unchanged, with
 * no trimming or validation, and GetAsStrings and IsPopulated read the fields back in address
 * order.
 */
#pragma once

#include "objects/rvxsaveableobject.h"

#include <QStringList>

// A structured postal address (the addressing elements of BS 7666).
class TRVXAddress : public TRVXSaveableObject
{
    RVX_SAVEABLE_CLASS(TRVXAddress)

public:
    // The parent, if any, is handed to the base class; the null default makes a free-standing
    // address.
    explicit TRVXAddress(const TRVXSaveableObject* iParent = nullptr) : TRVXSaveableObject(iParent) {}

    QString SecondaryAddressableObject() const { return fSecondaryAddressableObject; }
    void SetSecondaryAddressableObject(const QString& Value) { fSecondaryAddressableObject = Value; }
    QString PrimaryAddressableObject() const { return fPrimaryAddressableObject; }
    void SetPrimaryAddressableObject(const QString& Value) { fPrimaryAddressableObject = Value; }
    QString Street() const { return fStreet; }
    void SetStreet(const QString& Value) { fStreet = Value; }
    QString Locality() const { return fLocality; }
    void SetLocality(const QString& Value) { fLocality = Value; }
    QString Town() const { return fTown; }
    void SetTown(const QString& Value) { fTown = Value; }
    QString AdministrativeArea() const { return fAdministrativeArea; }
    void SetAdministrativeArea(const QString& Value) { fAdministrativeArea = Value; }
    QString PostalCounty() const { return fPostalCounty; }
    void SetPostalCounty(const QString& Value) { fPostalCounty = Value; }
    QString PostCode() const { return fPostCode; }
    void SetPostCode(const QString& Value) { fPostCode = Value; }
    QString Country() const { return fCountry; }
    void SetCountry(const QString& Value) { fCountry = Value; }

    // The non-blank elements, from the secondary addressable object down to the country.
    void GetAsStrings(QStringList& AList) const;
    // True when GetAsStrings yields at least one element, so an address of only spaces counts as
    // unpopulated.
    bool IsPopulated() const;

private:
    // Declaration order here differs from address order; the output order comes from the list in
    // GetAsStrings, not from this layout.
    QString fCountry;
    QString fLocality;
    QString fAdministrativeArea;
    QString fPostalCounty;
    QString fStreet;
    QString fTown;
    QString fSecondaryAddressableObject;
    QString fPrimaryAddressableObject;
    QString fPostCode;
};
