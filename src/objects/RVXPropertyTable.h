#pragma once

#include "objects/RVXCurrency.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <type_traits>

class TRVXSaveableObject;

// The value kinds of persisted properties; double, date-time and currency behave alike in files.
enum TRVXPropertyKind
{
    pkText,
    pkInteger,
    pkBoolean,
    pkEnumeration,
    pkDouble,
    pkDateTime,
    pkCurrency
};

// A value on its way from a file into a property: text, a whole number (integer, Boolean as 0 or 1,
// enumeration ordinal, currency in ten-thousandths) or a floating-point number (double, date-time).
struct TRVXPropertyValue
{
    QString Text;
    qint64 Number = 0;
    double Float = 0;
};

// One persisted property. Values travel as QVariant: QString, int, bool, int (enumeration
// ordinal), double (double and date-time) or qint64 ten-thousandths (currency). The file reader
// stores through Store, which takes the value without a QVariant in between.
struct TRVXPropertyInfo
{
    QString Name;
    QByteArray NameBytes; // the name in Latin-1, for matching file entries without converting them
    TRVXPropertyKind Kind = pkText;
    QStringList EnumIdentifiers;
    std::function<QVariant(const TRVXSaveableObject&)> Read;
    std::function<void(TRVXSaveableObject&, const QVariant&)> Write;
    std::function<void(TRVXSaveableObject&, TRVXPropertyValue&&)> Store;
};

// The ordered table of a class's persisted properties: its base's entries, then its own.
class TRVXPropertyTable
{
public:
    int Count() const { return static_cast<int>(fItems.size()); }
    const TRVXPropertyInfo& Item(int iIndex) const { return fItems.at(iIndex); }
    auto begin() const { return fItems.cbegin(); }
    auto end() const { return fItems.cend(); }

    // Position of the property named iName (compared without regard to case), or -1.
    int IndexOf(QStringView iName) const;
    int IndexOf(const QString& iName) const { return IndexOf(QStringView(iName)); }
    const TRVXPropertyInfo* Find(QStringView iName) const;
    const TRVXPropertyInfo* Find(const QString& iName) const { return Find(QStringView(iName)); }

    // Appends the entry; an entry redeclaring an inherited name keeps the inherited position.
    void Declare(TRVXPropertyInfo iInfo);

private:
    QList<TRVXPropertyInfo> fItems;
};

namespace rvx::detail {

template <class T> QVariant ToPropertyVariant(const T& iValue)
{
    if constexpr (std::is_enum_v<T>)
        return QVariant(static_cast<int>(iValue));
    else if constexpr (std::is_same_v<T, TRVXCurrency>)
        return QVariant(iValue.Raw());
    else
        return QVariant::fromValue(iValue);
}

template <class T> T FromPropertyVariant(const QVariant& iValue)
{
    if constexpr (std::is_enum_v<T>)
        return static_cast<T>(iValue.toInt());
    else if constexpr (std::is_same_v<T, TRVXCurrency>)
        return TRVXCurrency::FromRaw(iValue.toLongLong());
    else
        return iValue.value<T>();
}

template <class T> T FromPropertyValue(TRVXPropertyValue&& iValue)
{
    if constexpr (std::is_same_v<T, QString>)
        return std::move(iValue.Text);
    else if constexpr (std::is_same_v<T, bool>)
        return iValue.Number != 0;
    else if constexpr (std::is_enum_v<T>)
        return static_cast<T>(iValue.Number);
    else if constexpr (std::is_same_v<T, TRVXCurrency>)
        return TRVXCurrency::FromRaw(iValue.Number);
    else if constexpr (std::is_integral_v<T>)
        return static_cast<T>(iValue.Number);
    else
        return static_cast<T>(iValue.Float);
}

template <class> struct SetterArgument;
template <class C, class R, class A> struct SetterArgument<R (C::*)(A)>
{
    using type = std::remove_cvref_t<A>;
};

} // namespace rvx::detail

// Builds the table of class C from its base's table. Getters and setters may be member
// functions (setters run with their side effects) or plain data members.
template <class C> class TRVXPropertyTableBuilder
{
public:
    explicit TRVXPropertyTableBuilder(const TRVXPropertyTable& iInherited) : fTable(iInherited) {}

    template <class G, class S> TRVXPropertyTableBuilder& Text(const QString& iName, G iGet, S iSet)
    {
        return Add(iName, pkText, {}, iGet, iSet);
    }
    template <class G, class S> TRVXPropertyTableBuilder& Integer(const QString& iName, G iGet, S iSet)
    {
        return Add(iName, pkInteger, {}, iGet, iSet);
    }
    template <class G, class S> TRVXPropertyTableBuilder& Boolean(const QString& iName, G iGet, S iSet)
    {
        return Add(iName, pkBoolean, {}, iGet, iSet);
    }
    template <class G, class S> TRVXPropertyTableBuilder& Double(const QString& iName, G iGet, S iSet)
    {
        return Add(iName, pkDouble, {}, iGet, iSet);
    }
    template <class G, class S> TRVXPropertyTableBuilder& DateTime(const QString& iName, G iGet, S iSet)
    {
        return Add(iName, pkDateTime, {}, iGet, iSet);
    }
    template <class G, class S> TRVXPropertyTableBuilder& Currency(const QString& iName, G iGet, S iSet)
    {
        return Add(iName, pkCurrency, {}, iGet, iSet);
    }
    template <class G, class S>
    TRVXPropertyTableBuilder& Enumeration(const QString& iName, const QStringList& iIdentifiers, G iGet, S iSet)
    {
        return Add(iName, pkEnumeration, iIdentifiers, iGet, iSet);
    }

    TRVXPropertyTable Build() { return std::move(fTable); }

private:
    template <class G, class S>
    TRVXPropertyTableBuilder& Add(const QString& iName, TRVXPropertyKind iKind, const QStringList& iIdentifiers, G iGet,
                                  S iSet)
    {
        TRVXPropertyInfo info;
        info.Name = iName;
        info.Kind = iKind;
        info.EnumIdentifiers = iIdentifiers;
        info.Read = [iGet](const TRVXSaveableObject& iObject) {
            const auto& object = static_cast<const C&>(iObject);
            return rvx::detail::ToPropertyVariant(std::invoke(iGet, object));
        };
        info.Write = [iSet](TRVXSaveableObject& iObject, const QVariant& iValue) {
            auto& object = static_cast<C&>(iObject);
            if constexpr (std::is_member_function_pointer_v<S>) {
                using Arg = typename rvx::detail::SetterArgument<S>::type;
                std::invoke(iSet, object, rvx::detail::FromPropertyVariant<Arg>(iValue));
            } else {
                using Field = std::remove_cvref_t<decltype(object.*iSet)>;
                object.*iSet = rvx::detail::FromPropertyVariant<Field>(iValue);
            }
        };
        info.Store = [iSet](TRVXSaveableObject& iObject, TRVXPropertyValue&& iValue) {
            auto& object = static_cast<C&>(iObject);
            if constexpr (std::is_member_function_pointer_v<S>) {
                using Arg = typename rvx::detail::SetterArgument<S>::type;
                std::invoke(iSet, object, rvx::detail::FromPropertyValue<Arg>(std::move(iValue)));
            } else {
                using Field = std::remove_cvref_t<decltype(object.*iSet)>;
                object.*iSet = rvx::detail::FromPropertyValue<Field>(std::move(iValue));
            }
        };
        fTable.Declare(std::move(info));
        return *this;
    }

    TRVXPropertyTable fTable;
};
