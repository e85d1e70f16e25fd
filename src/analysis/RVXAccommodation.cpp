// Accommodation rows and adjustments: fields, setters with their notifications, weighted areas,
// rents and adjustment values.

#include "analysis/RVXAccommodation.h"

const QStringList& AccommodationTypeIdentifiers()
{
    // Each entry sits at the position of its enumerator in TRVXAccommodationType, so position i
    // names ordinal i. The list is a function-local static, so it is built once on first call and
    // the returned reference stays valid for the rest of the program.
    static const QStringList ids{"accZoned", "accGeneric", "accA3", "accOffices", "accIndustrial"};
    return ids;
}

const QStringList& AccFloorTypeIdentifiers()
{
    static const QStringList ids{"aftNetInt", "aftGrossInt", "aftGrossExt"};
    return ids;
}

const QStringList& AccReviewClauseIdentifiers()
{
    static const QStringList ids{"arcShell", "arcFitted", "arcUnknown"};
    return ids;
}

const QStringList& AccAdjustmentTypeIdentifiers()
{
    static const QStringList ids{"atGroundFloor",     "atAncillary",           "atOverall",
                                 "atParticularZone",  "atParticularAncillary", "atOtherIncome",
                                 "atParticularOther", "atBasicIncome",         "atParticularBasic",
                                 "atOverallAndGFAdj", "atUserSpecifiedText",   "atGFUserSpecifiedText"};
    return ids;
}

const QStringList& AccAdjustmentModelIdentifiers()
{
    static const QStringList ids{"amPercentage", "amAmount"};
    return ids;
}

// ---------------------------------------------------------------------------------------------
// TRVXAccommodation

const TRVXPropertyTable& TRVXAccommodation::StaticPropertyTable()
{
    using C = TRVXAccommodation;
    // The table starts from the TRVXObject table and adds this class's properties, each paired
    // with its getter and setter. It is built once, on first use. Use, SortIndex, EstdeckID,
    // ManualITZA and AccommodationIndex have inline setters that raise no change event.
    static const TRVXPropertyTable table =
        TRVXPropertyTableBuilder<C>(TRVXObject::StaticPropertyTable())
            .Text("AccUnitName", &C::AccUnitName, &C::SetAccUnitName)
            .Double("Area", &C::Area, &C::SetArea)
            .Double("ERVPerSqUnit", &C::ERVPerSqUnit, &C::SetERVPerSqUnit)
            .Text("Use", &C::Use, &C::SetUse)
            .Integer("SortIndex", &C::SortIndex, &C::SetSortIndex)
            .Boolean("ExcludeAreaFromTotal", &C::ExcludeAreaFromTotal, &C::SetExcludeAreaFromTotal)
            .Double("ERVWeighting", &C::ERVWeighting, &C::SetERVWeighting)
            .Double("Denominator", &C::Denominator, &C::SetDenominator)
            .Currency("ParentZoneARate", &C::ParentZoneARate, &C::SetParentZoneARate)
            .Text("EstdeckID", &C::EstdeckID, &C::SetEstdeckID)
            .Boolean("ManualITZA", &C::ManualITZA, &C::SetManualITZA)
            .Integer("AccommodationIndex", &C::AccommodationIndex, &C::SetAccommodationIndex)
            .Build();
    return table;
}

TRVXAccommodation::TRVXAccommodation(TRVXObject* iParent) : TRVXObject(iParent)
{
    // The multiplier starts at 1, so a new row's weighted area equals its area. The denominator
    // stays 0. Going through the setter raises DataChanged, but no handler can be attached yet, so
    // nothing is called.
    SetERVWeighting(1);
}

void TRVXAccommodation::DataChanged()
{
    // With no handler attached, changes are silent.
    if (fOnDataChanged)
        fOnDataChanged(this);
}

void TRVXAccommodation::SetAccUnitName(const QString& Value)
{
    // Each setter compares before storing, so writing the current value raises no event. Doubles
    // are compared exactly, so any differing value counts as a change.
    if (Value == FAccUnitName)
        return;
    FAccUnitName = Value;
    DataChanged();
}

void TRVXAccommodation::SetArea(double Value)
{
    if (Value == fArea)
        return;
    fArea = Value;
    DataChanged();
}

void TRVXAccommodation::SetERVPerSqUnit(double Value)
{
    if (Value == fERVPerSqUnit)
        return;
    fERVPerSqUnit = Value;
    DataChanged();
}

void TRVXAccommodation::SetExcludeAreaFromTotal(bool Value)
{
    if (Value == fExcludeArea)
        return;
    fExcludeArea = Value;
    DataChanged();
}

void TRVXAccommodation::SetERVWeighting(double Value)
{
    if (Value == fERVWeighting)
        return;
    fERVWeighting = Value;
    DataChanged();
}

void TRVXAccommodation::SetDenominator(double Value)
{
    if (Value == fDenominator)
        return;
    fDenominator = Value;
    // Any notification comes from SetERVWeighting, and only when the multiplier changes.
    SetERVWeighting(Value > 0 ? 1 / Value : 1);
}

void TRVXAccommodation::SetParentZoneARate(TRVXCurrency Value)
{
    if (Value == FParentZoneARate)
        return;
    FParentZoneARate = Value;
    // Only a positive rate overwrites the row's own rate; zero or a negative rate is stored but
    // leaves fERVPerSqUnit unchanged. The field is written directly, so this setter raises a
    // single DataChanged.
    if (FParentZoneARate > TRVXCurrency())
        fERVPerSqUnit = FParentZoneARate.ToDouble();
    DataChanged();
}

double TRVXAccommodation::Weighting() const
{
    // A denominator of 4 gives 0.25. Unlike the multiplier set by SetDenominator, a non-positive
    // denominator gives 0 here, not 1.
    return fDenominator > 0 ? 1 / fDenominator : 0;
}

double TRVXAccommodation::WeightedArea() const
{
    // For example, an area of 50 with a multiplier of 0.5 gives a weighted area of 25.
    return fArea * fERVWeighting;
}

double TRVXAccommodation::TotalERV() const
{
    // A row on manual ITZA, or with a non-positive multiplier, contributes no rent. Otherwise a
    // rate of 20 on 50 units at 0.5 gives 20 × 50 × 0.5 = 500.
    if (fERVWeighting <= 0 || fManualITZA)
        return 0;
    return fERVPerSqUnit * fArea * fERVWeighting;
}

bool TRVXAccommodation::IsBlank() const
{
    // Only the area decides blankness; the name and rate are ignored.
    return fArea == 0;
}

// ---------------------------------------------------------------------------------------------
// TRVXZonedAccommodation

const TRVXPropertyTable& TRVXZonedAccommodation::StaticPropertyTable()
{
    // Zoned rows add no properties, so they share the base table.
    return TRVXAccommodation::StaticPropertyTable();
}

TRVXZonedAccommodation::TRVXZonedAccommodation(TRVXObject* iParent) : TRVXAccommodation(iParent)
{
    // This default is written straight to the field, so it raises no event.
    fUse = QStringLiteral("Retail (Zone A)");
}

double TRVXZonedAccommodation::WeightedArea() const
{
    // On manual ITZA a zone adds no weighted area, just as the base TotalERV gives it no rent.
    return fManualITZA ? 0 : TRVXAccommodation::WeightedArea();
}

// ---------------------------------------------------------------------------------------------
// TRVXAncillaryAccommodation

const TRVXPropertyTable& TRVXAncillaryAccommodation::StaticPropertyTable()
{
    using C = TRVXAncillaryAccommodation;
    // This extends the row table with the own-rate flag and rate, the percentage weighting and the
    // row's analysis model, which is stored by its identifier.
    static const TRVXPropertyTable table =
        TRVXPropertyTableBuilder<C>(TRVXAccommodation::StaticPropertyTable())
            .Boolean("UseOtherRate", &C::GetUseOtherRate, &C::SetUseOtherRate)
            .Double("OtherRate", &C::OtherRate, &C::SetOtherRate)
            .Double("PercentageWeighting", &C::PercentageWeighting, &C::SetPercentageWeighting)
            .Enumeration("AccommodationType", AccommodationTypeIdentifiers(), &C::AccommodationType,
                         &C::SetAccommodationType)
            .Build();
    return table;
}

TRVXAncillaryAccommodation::TRVXAncillaryAccommodation(TRVXObject* iParent) : TRVXAccommodation(iParent)
{
    // A weighting of 100 counts the full area in the generic and A3 models.
    SetPercentageWeighting(100);
}

bool TRVXAncillaryAccommodation::GetUseOtherRate() const
{
    // UseOtherRate and LinkedToZoneA both go through this virtual getter. Because
    // TRVXBasicAccommodation overrides it, basic rows count as own-rate whatever fUseOtherRate
    // holds.
    return fUseOtherRate;
}

void TRVXAncillaryAccommodation::SetUseOtherRate(bool Value)
{
    if (Value == fUseOtherRate)
        return;
    fUseOtherRate = Value;
    DataChanged();
}

void TRVXAncillaryAccommodation::SetOtherRate(double Value)
{
    if (Value == fOtherRate)
        return;
    fOtherRate = Value;
    DataChanged();
}

void TRVXAncillaryAccommodation::SetPercentageWeighting(double Value)
{
    if (Value == fPercentageWeighting)
        return;
    fPercentageWeighting = Value;
    DataChanged();
}

void TRVXAncillaryAccommodation::SetDenominator(double Value)
{
    // Rows valued at their own rate keep their denominator and multiplier. Basic rows are never
    // linked, so this setter never changes them.
    if (LinkedToZoneA())
        TRVXAccommodation::SetDenominator(Value);
}

double TRVXAncillaryAccommodation::WeightedArea() const
{
    // The generic and A3 models weight by percentage; for example, 40% of 200 gives 80. The other
    // models use area × multiplier.
    if (fAccommodationType == accGeneric || fAccommodationType == accA3)
        return fPercentageWeighting / 100 * fArea;
    return TRVXAccommodation::WeightedArea();
}

double TRVXAncillaryAccommodation::TotalERV() const
{
    // An own-rate row is valued at area × OtherRate, with no weighting; for example, 100 × 15 =
    // 1,500. Unlike the base TotalERV, none of the three branches checks ManualITZA or a
    // non-positive multiplier.
    if (!LinkedToZoneA())
        return fArea * fOtherRate;
    if (fAccommodationType == accZoned)
        return fERVPerSqUnit * fArea * fERVWeighting;
    // A linked non-zoned row applies its percentage to the Zone A rate. For example, a rate of 20
    // on 200 units at 50% gives 2,000.
    return fERVPerSqUnit * fArea * (fPercentageWeighting / 100);
}

// ---------------------------------------------------------------------------------------------
// TRVXBasicAccommodation, TRVXOtherAccommodation, TRVXAccSpecification

const TRVXPropertyTable& TRVXBasicAccommodation::StaticPropertyTable()
{
    // Basic rows add no properties, so they share the ancillary table.
    return TRVXAncillaryAccommodation::StaticPropertyTable();
}

TRVXBasicAccommodation::TRVXBasicAccommodation(TRVXObject* iParent) : TRVXAncillaryAccommodation(iParent)
{
    // The stored flag is set to agree with the GetUseOtherRate override. It is written directly,
    // so no event is raised.
    fUseOtherRate = true;
}

const TRVXPropertyTable& TRVXOtherAccommodation::StaticPropertyTable()
{
    using C = TRVXOtherAccommodation;
    // Other income adds only Rent, which is also its whole TotalERV.
    static const TRVXPropertyTable table = TRVXPropertyTableBuilder<C>(TRVXAccommodation::StaticPropertyTable())
                                               .Double("Rent", &C::Rent, &C::SetRent)
                                               .Build();
    return table;
}

void TRVXOtherAccommodation::SetRent(double Value)
{
    if (Value == FRent)
        return;
    FRent = Value;
    DataChanged();
}

const TRVXPropertyTable& TRVXAccSpecification::StaticPropertyTable()
{
    using C = TRVXAccSpecification;
    static const TRVXPropertyTable table = TRVXPropertyTableBuilder<C>(TRVXAccommodation::StaticPropertyTable())
                                               .Text("Specification", &C::Specification, &C::SetSpecification)
                                               .Build();
    return table;
}

bool TRVXAccSpecification::IsBlank() const
{
    // A specification counts as blank while it has no text and its name is empty or still the
    // default "New Specification". The area plays no part.
    return fSpecification.isEmpty() && (FAccUnitName.isEmpty() || FAccUnitName == u"New Specification");
}

// ---------------------------------------------------------------------------------------------
// TRVXAccAdjustment

const TRVXPropertyTable& TRVXAccAdjustment::StaticPropertyTable()
{
    using C = TRVXAccAdjustment;
    // The applies-to type and the model are stored by their identifiers, taken from the lists
    // above.
    static const TRVXPropertyTable table =
        TRVXPropertyTableBuilder<C>(TRVXObject::StaticPropertyTable())
            .Double("PercentageAdjustment", &C::PercentageAdjustment, &C::SetPercentageAdjustment)
            .Double("AmountAdjustment", &C::AmountAdjustment, &C::SetAmountAdjustment)
            .Enumeration("AdjustmentModel", AccAdjustmentModelIdentifiers(), &C::AdjustmentModel,
                         &C::SetAdjustmentModel)
            .Enumeration("AppliesTo", AccAdjustmentTypeIdentifiers(), &C::AppliesTo, &C::SetAppliesTo)
            .Text("Description", &C::Description, &C::SetDescription)
            .Text("AppliesToDisplayLabel", &C::AppliesToDisplayLabel, &C::SetAppliesToDisplayLabel)
            .Text("ParticularAccID", &C::ParticularAccID, &C::SetParticularAccID)
            .Integer("AdjustmentIndex", &C::AdjustmentIndex, &C::SetAdjustmentIndex)
            .Build();
    return table;
}

void TRVXAccAdjustment::DataChanged()
{
    if (fOnDataChanged)
        fOnDataChanged(this);
}

void TRVXAccAdjustment::SetPercentageAdjustment(double Value)
{
    if (Value == fPercentageAdjustment)
        return;
    fPercentageAdjustment = Value;
    DataChanged();
}

void TRVXAccAdjustment::SetAmountAdjustment(double Value)
{
    if (Value == fAmountAdjustment)
        return;
    fAmountAdjustment = Value;
    DataChanged();
}

void TRVXAccAdjustment::SetAdjustmentModel(TRVXAccAdjustmentModel Value)
{
    if (Value == fAdjustmentModel)
        return;
    fAdjustmentModel = Value;
    DataChanged();
}

void TRVXAccAdjustment::SetAppliesTo(TRVXAccAdjustmentType Value)
{
    if (Value == fAppliesTo)
        return;
    fAppliesTo = Value;
    DataChanged();
}

void TRVXAccAdjustment::SetParticularAccID(const QString& Value)
{
    if (Value == FParticularAccID)
        return;
    FParticularAccID = Value;
    DataChanged();
}

double TRVXAccAdjustment::GetLinkedRent() const
{
    // The owner supplies the base rent through this handler, passing the named row's ID and the
    // applies-to type. Until a handler is attached, percentage adjustments are worth 0.
    return FOnGetLinkedRentEvent ? FOnGetLinkedRentEvent(FParticularAccID, fAppliesTo) : 0;
}

double TRVXAccAdjustment::GetValue() const
{
    // The percentage is multiplied in as stored, with no division by 100 (unlike
    // PercentageWeighting). For example, a stored 0.1 on a linked rent of 10,000 gives 1,000,
    // while the amount model returns its fixed amount unchanged.
    return fAdjustmentModel == amAmount ? fAmountAdjustment : GetLinkedRent() * fPercentageAdjustment;
}

double TRVXAccAdjustment::GetAdjustmentPercentageOrAmount() const
{
    // This gives the figure the user entered for the current model, and GetEDAdjustmentType reads
    // its sign.
    return fAdjustmentModel == amAmount ? fAmountAdjustment : fPercentageAdjustment;
}

bool TRVXAccAdjustment::IsBlank() const
{
    // Both fields count, whichever model is selected.
    return fAmountAdjustment + fPercentageAdjustment == 0;
}

QString TRVXAccAdjustment::GetEDAdjustmentType() const
{
    // Zero counts as not negative. For example, an overall adjustment of -500 gives "E", while 0
    // or +500 gives "F".
    const bool negative = GetAdjustmentPercentageOrAmount() < 0;
    const auto pick = [negative](const char* iNegative, const char* iOther) {
        return QString::fromLatin1(negative ? iNegative : iOther);
    };
    switch (fAppliesTo) {
    case atGroundFloor:
        return pick("A", "B");
    case atAncillary:
    case atBasicIncome:
        return pick("C", "D");
    case atOverall:
        return pick("E", "F");
    case atParticularZone:
        return pick("G", "H");
    case atParticularAncillary:
    case atParticularBasic:
        return pick("I", "J");
    case atOtherIncome:
        return pick("K", "L");
    case atParticularOther:
        return pick("M", "N");
    // These three types have a single code whatever the sign.
    case atOverallAndGFAdj:
        return QStringLiteral("O");
    case atGFUserSpecifiedText:
        return QStringLiteral("P");
    case atUserSpecifiedText:
        return QStringLiteral("Q");
    }
    // A value outside the enumerators reaches here and gives an empty string.
    return QString();
}
