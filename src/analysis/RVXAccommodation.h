#pragma once

// The rental analysis model: accommodation rows, adjustments, the analysis with its seven row
// lists, incentives and the zoning calculation. RVXAccommodation.cpp implements the rows and the
// adjustment, RVXAccommodationList.cpp the analysis and its lists, RVXIncentives.cpp the incentives and
// RVXZoningCalculation.cpp the totals and the back-solve.

#include "objects/RVXCurrency.h"
#include "objects/RVXDateTime.h"
#include "objects/RVXObject.h"

#include <QStringList>

#include <functional>

class TRVXAccommodationList;

// The analysis model; ordinals are fixed and files store the identifiers.
enum TRVXAccommodationType
{
    accZoned,
    accGeneric,
    accA3,
    accOffices,
    accIndustrial
};
// Basis on which areas were measured (descriptive only).
enum TRVXAccFloorType
{
    aftNetInt,
    aftGrossInt,
    aftGrossExt
};
// Review clause basis (descriptive only).
enum TRVXAccReviewClause
{
    arcShell,
    arcFitted,
    arcUnknown
};
// What an adjustment applies to.
enum TRVXAccAdjustmentType
{
    atGroundFloor,
    atAncillary,
    atOverall,
    atParticularZone,
    atParticularAncillary,
    atOtherIncome,
    atParticularOther,
    atBasicIncome,
    atParticularBasic,
    atOverallAndGFAdj,
    atUserSpecifiedText,
    atGFUserSpecifiedText
};
// Whether an adjustment is a percentage of a base rent or a fixed amount.
enum TRVXAccAdjustmentModel
{
    amPercentage,
    amAmount
};

const QStringList& AccommodationTypeIdentifiers();
const QStringList& AccFloorTypeIdentifiers();
const QStringList& AccReviewClauseIdentifiers();
const QStringList& AccAdjustmentTypeIdentifiers();
const QStringList& AccAdjustmentModelIdentifiers();

// An event with one handler, called with the object that raised it.
using TNotifyEvent = std::function<void(TRVXObject* Sender)>;
// Returns the base rent of an adjustment from the identifier of the row it names and its type.
using TRVXGetLinkedRentEvent = std::function<double(const QString& iLinkedAccomID, TRVXAccAdjustmentType iAdjType)>;
// Returns the analysis an object is asking for.
using TRVXGetAnalysisEvent = std::function<TRVXAccommodationList*(TRVXObject* Sender)>;

// Result of the back-solve from a target rent to the Zone A rate.
struct TShopwiseRec
{
    double ZoneAWithDeductions = 0;    // the rate after incentives are taken off
    double ZoneAWithoutDeductions = 0; // the rate before incentives
    bool AreDeductions = false;        // the incentives amount to a non-zero sum
};

// One row of an analysis: an area with a name, a rate and a weighting.
class TRVXAccommodation : public TRVXObject
{
    RVX_SAVEABLE_CLASS(TRVXAccommodation)

public:
    explicit TRVXAccommodation(TRVXObject* iParent = nullptr);

    int AccommodationIndex() const { return fAccommodationIndex; }
    void SetAccommodationIndex(int Value) { fAccommodationIndex = Value; }
    QString AccUnitName() const { return FAccUnitName; }
    void SetAccUnitName(const QString& Value);
    double Area() const { return fArea; }
    void SetArea(double Value);
    double ERVPerSqUnit() const { return fERVPerSqUnit; }
    void SetERVPerSqUnit(double Value);
    QString Use() const { return fUse; }
    void SetUse(const QString& Value) { fUse = Value; }
    int SortIndex() const { return fSortIndex; }
    void SetSortIndex(int Value) { fSortIndex = Value; }
    bool ExcludeAreaFromTotal() const { return fExcludeArea; }
    void SetExcludeAreaFromTotal(bool Value);
    double ERVWeighting() const { return fERVWeighting; }
    void SetERVWeighting(double Value);
    double Denominator() const { return fDenominator; }
    // Stores the x of A/x and sets the multiplier to 1/x (x > 0) or 1.
    virtual void SetDenominator(double Value);
    TRVXCurrency ParentZoneARate() const { return FParentZoneARate; }
    // Stores the analysis's Zone A rate; a positive rate also becomes this row's rate.
    virtual void SetParentZoneARate(TRVXCurrency Value);
    QString EstdeckID() const { return fEstdeckID; }
    void SetEstdeckID(const QString& Value) { fEstdeckID = Value; }
    bool ManualITZA() const { return fManualITZA; }
    void SetManualITZA(bool Value) { fManualITZA = Value; }
    const TNotifyEvent& OnDataChanged() const { return fOnDataChanged; }
    void SetOnDataChanged(TNotifyEvent Handler) { fOnDataChanged = std::move(Handler); }

    double Weighting() const; // 1/Denominator, or 0 when the denominator is not positive
    virtual double WeightedArea() const;
    virtual double TotalERV() const;
    virtual bool IsBlank() const;

protected:
    void DataChanged();

    int fAccommodationIndex = 0;
    QString FAccUnitName;
    double fArea = 0;
    double fERVPerSqUnit = 0;
    QString fUse;
    int fSortIndex = 0;
    bool fExcludeArea = false;
    double fERVWeighting = 0;
    double fDenominator = 0;
    TRVXCurrency FParentZoneARate;
    TNotifyEvent fOnDataChanged;
    QString fEstdeckID;
    bool fManualITZA = false;
};

// A ground-floor zone; its weighted area is its contribution to ITZA.
class TRVXZonedAccommodation : public TRVXAccommodation
{
    RVX_SAVEABLE_CLASS(TRVXZonedAccommodation)

public:
    explicit TRVXZonedAccommodation(TRVXObject* iParent = nullptr);

    double WeightedArea() const override;
};

// An ancillary area (zoned model) or an area of an overall analysis; linked to the Zone A rate
// unless it is valued at its own rate.
class TRVXAncillaryAccommodation : public TRVXAccommodation
{
    RVX_SAVEABLE_CLASS(TRVXAncillaryAccommodation)

public:
    explicit TRVXAncillaryAccommodation(TRVXObject* iParent = nullptr);

    TRVXAccommodationType AccommodationType() const { return fAccommodationType; }
    void SetAccommodationType(TRVXAccommodationType Value) { fAccommodationType = Value; }
    double PercentageWeighting() const { return fPercentageWeighting; }
    void SetPercentageWeighting(double Value);
    bool UseOtherRate() const { return GetUseOtherRate(); }
    virtual bool GetUseOtherRate() const;
    void SetUseOtherRate(bool Value);
    double OtherRate() const { return fOtherRate; }
    void SetOtherRate(double Value);
    bool LinkedToZoneA() const { return !GetUseOtherRate(); }

    void SetDenominator(double Value) override; // ignored while the row has its own rate
    double WeightedArea() const override;
    double TotalERV() const override;

protected:
    TRVXAccommodationType fAccommodationType = accZoned;
    double fPercentageWeighting = 0;
    bool fUseOtherRate = false;
    double fOtherRate = 0;
};

// An area of an offices or industrial analysis, always valued at its own rate.
class TRVXBasicAccommodation : public TRVXAncillaryAccommodation
{
    RVX_SAVEABLE_CLASS(TRVXBasicAccommodation)

public:
    explicit TRVXBasicAccommodation(TRVXObject* iParent = nullptr);

    bool GetUseOtherRate() const override { return true; }
};

// An item of other income: a fixed annual amount.
class TRVXOtherAccommodation : public TRVXAccommodation
{
    RVX_SAVEABLE_CLASS(TRVXOtherAccommodation)

public:
    using TRVXAccommodation::TRVXAccommodation;

    double Rent() const { return FRent; }
    void SetRent(double Value);

    double TotalERV() const override { return FRent; }
    bool IsBlank() const override { return FRent == 0; }

private:
    double FRent = 0;
};

// A line of free specification text.
class TRVXAccSpecification : public TRVXAccommodation
{
    RVX_SAVEABLE_CLASS(TRVXAccSpecification)

public:
    using TRVXAccommodation::TRVXAccommodation;

    QString Specification() const { return fSpecification; }
    void SetSpecification(const QString& Value) { fSpecification = Value; }

    bool IsBlank() const override;

private:
    QString fSpecification;
};

// An addition to or deduction from the rent: a percentage of a base rent or a fixed amount.
class TRVXAccAdjustment : public TRVXObject
{
    RVX_SAVEABLE_CLASS(TRVXAccAdjustment)

public:
    using TRVXObject::TRVXObject;

    double PercentageAdjustment() const { return fPercentageAdjustment; }
    void SetPercentageAdjustment(double Value);
    double AmountAdjustment() const { return fAmountAdjustment; }
    void SetAmountAdjustment(double Value);
    TRVXAccAdjustmentModel AdjustmentModel() const { return fAdjustmentModel; }
    void SetAdjustmentModel(TRVXAccAdjustmentModel Value);
    TRVXAccAdjustmentType AppliesTo() const { return fAppliesTo; }
    void SetAppliesTo(TRVXAccAdjustmentType Value);
    QString Description() const { return fDescription; }
    void SetDescription(const QString& Value) { fDescription = Value; }
    QString AppliesToDisplayLabel() const { return fAppliesToDisplayLabel; }
    void SetAppliesToDisplayLabel(const QString& Value) { fAppliesToDisplayLabel = Value; }
    QString ParticularAccID() const { return FParticularAccID; }
    void SetParticularAccID(const QString& Value);
    int AdjustmentIndex() const { return fAdjustmentIndex; }
    void SetAdjustmentIndex(int Value) { fAdjustmentIndex = Value; }

    const TRVXGetLinkedRentEvent& OnGetLinkedRentEvent() const { return FOnGetLinkedRentEvent; }
    void SetOnGetLinkedRentEvent(TRVXGetLinkedRentEvent Handler) { FOnGetLinkedRentEvent = std::move(Handler); }
    const TNotifyEvent& OnDataChanged() const { return fOnDataChanged; }
    void SetOnDataChanged(TNotifyEvent Handler) { fOnDataChanged = std::move(Handler); }

    double GetValue() const; // the annual value
    double GetAdjustmentPercentageOrAmount() const;
    bool IsBlank() const;
    QString GetEDAdjustmentType() const; // one-letter code of the property-management database

protected:
    void DataChanged();
    double GetLinkedRent() const;

private:
    double fPercentageAdjustment = 0;
    TRVXAccAdjustmentType fAppliesTo = atGroundFloor;
    QString fDescription;
    TRVXAccAdjustmentModel fAdjustmentModel = amPercentage;
    double fAmountAdjustment = 0;
    QString FParticularAccID;
    TRVXGetLinkedRentEvent FOnGetLinkedRentEvent;
    TNotifyEvent fOnDataChanged;
    QString fAppliesToDisplayLabel;
    int fAdjustmentIndex = 0;
};

template <class T> using TRVXRowList = QList<TRVXNamedItem<T>>;

// One rental analysis: seven row lists, the Zone A rate, descriptive data, incentives and totals.
class TRVXAccommodationList : public TRVXObject
{
    RVX_SAVEABLE_CLASS(TRVXAccommodationList)

public:
    explicit TRVXAccommodationList(TRVXObject* iParent = nullptr);
    ~TRVXAccommodationList() override;

    // --- construction and reset ---
    void ResetAccommodationList();
    void ClearAll();
    void ClearAllAccommodations();
    void ClearAllAdjustments();

    // --- ground-floor zones ---
    int NumberOfGFAccommodations() const;
    TRVXZonedAccommodation* GFAccommodation(int iIndex) const;
    TRVXZonedAccommodation* AddGFAccommodation();
    void AddGFAccommodation(TRVXZonedAccommodation* iAccommodation);
    void DeleteGFAccommodation(int iIndex);
    void DeleteGFAccommodation(TRVXZonedAccommodation* iAccommodation);
    void ClearGFAccomodations();
    void MoveGFAccom(TRVXZonedAccommodation* iSource, TRVXZonedAccommodation* iDest);
    TRVXZonedAccommodation* GetGFAccomForID(const QString& iID) const;

    // --- ground-floor adjustments ---
    int NumberOfGFAdjustments() const;
    TRVXAccAdjustment* GFAdjustment(int iIndex) const;
    TRVXAccAdjustment* AddGFAdjustment();
    void AddGFAdjustment(TRVXAccAdjustment* iAdj);
    void DeleteGFAdjustment(int iIndex);
    void DeleteGFAdjustment(TRVXAccAdjustment* iGFAdj);
    void ClearGFAdjustments();
    void MoveGFAdj(TRVXAccAdjustment* iSource, TRVXAccAdjustment* iDest);

    // --- ancillary areas (zoned) or areas (overall models) ---
    int NumberOfAncillaryAccommodations() const;
    TRVXAncillaryAccommodation* AncillaryAccommodation(int iIndex) const;
    TRVXAncillaryAccommodation* AddAncillaryAccommodation();
    void AddAncillaryAccommodation(TRVXAncillaryAccommodation* iAccommodation);
    void DeleteAncillaryAccommodation(int iIndex);
    void DeleteAncillaryAccommodation(TRVXAncillaryAccommodation* iAccommodation);
    void ClearAncillaryAccomodations();
    void MoveAncillaryAccom(TRVXAncillaryAccommodation* iSource, TRVXAncillaryAccommodation* iDest);
    TRVXAncillaryAccommodation* GetAncillaryAccomForID(const QString& iID) const;

    // --- other adjustments ---
    int NumberOfAncillaryAdjustments() const;
    TRVXAccAdjustment* AncillaryAdjustment(int iIndex) const;
    TRVXAccAdjustment* AddAncillaryAdjustment();
    void AddAncillaryAdjustment(TRVXAccAdjustment* iAdj);
    void DeleteAncillaryAdjustment(int iIndex);
    void DeleteAncillaryAdjustment(TRVXAccAdjustment* iAdj);
    void ClearAncillaryAdjustments();
    void MoveAncillaryAdj(TRVXAccAdjustment* iSource, TRVXAccAdjustment* iDest);

    // --- other income ---
    int NumberOfOtherIncomes() const;
    TRVXOtherAccommodation* OtherIncome(int iIndex) const;
    TRVXOtherAccommodation* AddOtherIncome();
    void AddOtherIncome(TRVXOtherAccommodation* iAccommodation);
    void DeleteOtherIncome(int iIndex);
    void DeleteOtherIncome(TRVXOtherAccommodation* iOtherIncome);
    void ClearOtherIncomes();
    void MoveOtherAccom(TRVXOtherAccommodation* iSource, TRVXOtherAccommodation* iDest);
    TRVXOtherAccommodation* GetOtherIncomeForID(const QString& iID) const;

    // --- basic accommodation (offices, industrial) ---
    int NumberOfBasicAccommodations() const;
    TRVXBasicAccommodation* BasicAcommodation(int iIndex) const;
    TRVXBasicAccommodation* AddBasicAccommodation();
    void AddBasicAccomodation(TRVXBasicAccommodation* iAccommodation);
    void DeleteBasicAccommodation(int iIndex);
    void DeleteBasicAccommodation(TRVXBasicAccommodation* iAccom);
    void ClearBasicAccommodation();
    void MoveBasicAccom(TRVXBasicAccommodation* iSource, TRVXBasicAccommodation* iDest);
    TRVXBasicAccommodation* GetBasicAccommodationForID(const QString& iID) const;

    // --- specifications ---
    int NumberOfSpecifications() const;
    TRVXAccSpecification* Specification(int iIndex) const;
    TRVXAccSpecification* AddSpecification();
    void AddSpecification(TRVXAccSpecification* iSpec);
    void DeleteSpecification(int iIndex);
    void DeleteSpecification(TRVXAccSpecification* iSpec);
    void ClearSpecifications();
    void MoveSpecification(TRVXAccSpecification* iSource, TRVXAccSpecification* iDest);

    // --- default names and weightings of new rows ---
    QString GetNextZoneName() const;
    double GetNextZoneDenominator() const;
    QString GetNextAncillaryName() const;

    // --- applies-to choices of adjustments ---
    void GetListOfGroundFloorZones(TRVXNamedObjectList& AList, bool AddOverallEntry) const;
    void GetListOfOtherAdjustments(TRVXNamedObjectList& AList, bool iAddOverallEntry, bool iAddAllAncillary,
                                   bool iAddAllOtherIncome) const;
    // Base rents handed to ground-floor and other adjustments.
    double GetGroundFloorLinkedRent(const QString& iLinkedAccomID, TRVXAccAdjustmentType iAdjType) const;
    double GetOtherLinkedRent(const QString& iLinkedAccomID, TRVXAccAdjustmentType iAdjType) const;
    // The values of every ground-floor (other) adjustment, in list order, as GetValue() gives them, with
    // each base rent worked out once for the whole list: a list of n adjustments over m rows costs n + m.
    QList<double> GroundFloorAdjustmentValues() const;
    QList<double> OtherAdjustmentValues() const;
    void SetAdjustmentParticularIDsToRVXIDsFromExtRef();

    // --- other operations ---
    bool IsDummyAnalysis() const;
    static TRVXAccommodationType GetAccTypeFromEDCode(const QString& iCode);
    static QString GetEDCodeFromAccType(TRVXAccommodationType iType);
    void GetListOfContainedObjects(TRVXNamedObjectList& ostrlToFill) override;
    void SortOutIndexes();
    void ClearExternalReferences();
    void ConvertFromImperialToMetric();
    void ConvertFromMetricToImperial();

    // --- descriptive data ---
    QString Notes() const { return FNotes; }
    void SetNotes(const QString& Value) { FNotes = Value; }
    QString Description() const { return fDescription; }
    void SetDescription(const QString& Value);
    bool IsMasterAnalysis() const { return fIsMasterAnalysis; }
    void SetIsMasterAnalysis(bool Value);
    TDateTime AnalysisDate() const { return FAnalysisDate; }
    void SetAnalysisDate(TDateTime Value);
    QString SurveyorName() const { return FSurveyorName; }
    void SetSurveyorName(const QString& Value);
    QString SurveyorCode() const { return FSurveyorCode; }
    void SetSurveyorCode(const QString& Value);
    double PreviousRent() const { return FPreviousRent; }
    void SetPreviousRent(double Value);
    double ShopDepthFeet() const { return FShopDepthFeet; }
    void SetShopDepthFeet(double Value);
    double ShopDepthInches() const { return FShopDepthInches; }
    void SetShopDepthInches(double Value);
    double ShopIntWidthFeet() const { return FShopIntWidthFeet; }
    void SetShopIntWidthFeet(double Value);
    double ShopIntWidthInches() const { return FShopIntWidthInches; }
    void SetShopIntWidthInches(double Value);
    bool AreasAgreed() const { return FAreasAgreed; }
    void SetAreasAgreed(bool Value);
    bool AnalysisAgreed() const { return FAnalysisAgreed; }
    void SetAnalysisAgreed(bool Value);
    bool AreasLocked() const { return FAreasLocked; }
    void SetAreasLocked(bool Value);
    QString Address() const { return fAddress; }
    void SetAddress(const QString& Value);
    QString Town() const { return fTown; }
    void SetTown(const QString& Value);
    TDateTime TransactionDate() const { return fTransactionDate; }
    void SetTransactionDate(TDateTime Value);
    QString Transaction() const { return fTransaction; }
    void SetTransaction(const QString& Value);
    int ParkingSpaces() const { return fParkingSpaces; }
    void SetParkingSpaces(int Value);
    QString ParkingNotes() const { return fParkingNotes; }
    void SetParkingNotes(const QString& Value);
    TRVXAccFloorType FloorType() const { return fFloorType; }
    void SetFloorType(TRVXAccFloorType Value);
    TRVXAccReviewClause ReviewClause() const { return fReviewClause; }
    void SetReviewClause(TRVXAccReviewClause Value);
    QString TemplateCode() const { return FTemplateCode; }
    void SetTemplateCode(const QString& Value);
    QString TransactionCode() const { return fTransactionCode; }
    void SetTransactionCode(const QString& Value) { fTransactionCode = Value; }
    bool Modified() const { return fModified; }
    void SetModified(bool Value) { fModified = Value; }

    // --- calculation data ---
    double ERVSay() const { return fERVSay; }
    void SetERVSay(double Value);
    double ZoneARate() const { return fZoneARate; }
    // Stores the rate and pushes it, to four decimals, to every zone and ancillary row.
    void SetZoneARate(double Value);
    double ZoneARateNoIncentives() const { return fZoneARateNoIncentives; }
    void SetZoneARateNoIncentives(double Value) { fZoneARateNoIncentives = Value; }
    bool DimensionsAreMetric() const { return fDimensionsAreMetric; }
    void SetDimensionsAreMetric(bool Value) { fDimensionsAreMetric = Value; }
    TRVXAccommodationType AccommodationType() const { return fAccommodationType; }
    void SetAccommodationType(TRVXAccommodationType Value);
    bool ManualITZA() const { return fManualITZA; }
    void SetManualITZA(bool Value);
    double ManualITZAFigure() const { return fManualITZAFigure; }
    void SetManualITZAFigure(double Value);
    bool RoundITZAValue() const { return fRoundITZAValue; }
    void SetRoundITZAValue(bool Value);

    // --- incentives ---
    int AmortisationPeriodInMonths() const { return fAmortisationPeriod; }
    void SetAmortisationPeriodInMonths(int Value);
    double RentFreePeriodInMonths() const { return fRentFreeInMonths; }
    void SetRentFreePeriodInMonths(double Value);
    double FitOutPeriodInMonths() const { return fFitOutPeriodInMonths; }
    void SetFitOutPeriodInMonths(double Value);
    bool FitOutPeriodExplicit() const { return fFitOutPeriodExplicit; }
    void SetFitOutPeriodExplicit(bool Value);
    double CapitalContributionCurrency() const { return fCapitalContributionCurrency; }
    void SetCapitalContributionCurrency(double Value);
    double FitOutAllowanceCurrency() const { return fFitOutAllowanceCurrency; }
    void SetFitOutAllowanceCurrency(double Value);
    TRVXCurrency TargetRentForDeductions() const { return fTargetRent; }
    void SetTargetRentForDeductions(TRVXCurrency Value);

    double GetValueOfRentFreeDeductionFromRent(double TargetRent) const;
    double GetValueOfFitOutRentFreeDeductionFromRent(double TargetRent) const;
    double GetValueOfCapitalContribution() const;
    double GetValueOfFitOutAllowance() const;
    double GetTotalOfDeductions(double iTargetRent) const;
    bool AreThereIncentives() const;

    // --- zoning calculation: totals, recomputed on every call ---
    double GetGFArea() const;
    double GetGFWeightedArea() const;
    double GetTotalWeightedGroundFloorArea(bool GetUnweighted) const;
    double GetGFERV() const;
    double GetAncillaryArea() const;
    double GetTotalUnweightedAncillaryArea() const;
    double GetAncillaryERV() const;
    double GetBasicAccommodationTotalArea() const;
    double GetBasicAccommodationTotalERV() const;
    double GetOtherIncomeTotal() const;
    double GetTotalArea() const;
    // Every area the analysis lists: the total area and, in the models priced by basic areas, those too.
    double GetAllAreasTotal() const;
    double GetTotalERV() const;
    double GetGFAdjustmentsTotal() const;
    double GetAncillaryAdjustmentsTotal() const;
    double GetTotalAdjustments() const;
    double GetTotalERVAndAdjustments() const;
    double GetTotalERVAndDeductions() const;
    double GetTotalERVDeductionsAndAdjustments() const;

    // Solves the Zone A rate that makes the total rent equal iTargetRent (closed form). Where the weighted
    // area valued at the rate is not above 0 there is no rate to find, and both rates come back 0.
    TShopwiseRec CalculateZoneARateFromTargetRent(double iTargetRent, bool iSetZoneARate);
    // The part of a target rent left for the weighted area valued at the Zone A rate: the target less the
    // rent that does not follow the rate (own-rate areas, other income, fixed amounts); 0 for a model of
    // basic rows.
    double TargetRentAtZoneARate(double iTargetRent) const;
    // The weighted area valued at the Zone A rate, with every adjustment's share of it: the rent grows
    // by this much for each pound of the rate.
    double RateLinkedWeightedArea() const;
    // Refreshes TargetRentForDeductions and ZoneARateNoIncentives from the Rent Say.
    void CalculateZoneARateFromERVSay();

    // --- events ---
    const TNotifyEvent& OnDataChanged() const { return fOnDataChanged; }
    void SetOnDataChanged(TNotifyEvent Handler) { fOnDataChanged = std::move(Handler); }
    const TNotifyEvent& OnAnlysisDisplayChanged() const { return fOnAnlysisDisplayChanged; }
    void SetOnAnlysisDisplayChanged(TNotifyEvent Handler) { fOnAnlysisDisplayChanged = std::move(Handler); }
    const TNotifyEvent& OnAccommodationTypeChanged() const { return fOnAccommodationTypeChanged; }
    void SetOnAccommodationTypeChanged(TNotifyEvent Handler) { fOnAccommodationTypeChanged = std::move(Handler); }
    const TNotifyEvent& OnMakeMasterAnalysis() const { return fOnMakeMasterAnalysis; }
    void SetOnMakeMasterAnalysis(TNotifyEvent Handler) { fOnMakeMasterAnalysis = std::move(Handler); }

protected:
    void LinkChild(TRVXSaveableObject* iChild) override;

    void DoDataChanged();
    void DoAnalysisDisplayChanged();
    void DoAccommodationTypeChanged();
    void DoMakeMasterAnalysis();

private:
    void AttachRow(TRVXAccommodation* iRow);
    void AttachAdjustment(TRVXAccAdjustment* iAdj, bool iGroundFloor);
    TRVXCurrency PushedZoneARate() const;
    void ConvertDimensions(double iAreaFactor);

    double GetRentFreeFraction() const;
    double GetFitOutFraction() const;

    // Pieces of the back-solve: the rent not proportional to the rate, and the rate-linked area.
    double OwnRateAncillaryRent() const;
    double OtherAdjustmentSharesOfOwnRateAncillaryRent() const;
    double OtherAdjustmentAmounts() const;
    double OtherAdjustmentSharesOfOtherIncome() const;
    double GroundFloorFixedAmounts() const;
    double LinkedAncillaryWeightedArea() const;
    double OtherAdjustmentSharesOfLinkedAncillaryArea() const;
    double GroundFloorPercentageAdjustmentAreas() const;
    double OtherAdjustmentSharesOfGroundFloorArea() const;
    // Percentage shares, over the percentage-model other adjustments, of a measure of the ancillary
    // rows that are (iLinked) or are not linked to the Zone A rate.
    double OtherAdjustmentSharesOfAncillary(bool iLinked, double (*iMeasure)(const TRVXAccommodation&)) const;
    double GroundFloorAdjustmentWeightedArea(const TRVXAccAdjustment* iAdj) const;
    // The sum of the percentages of the other adjustments on the overall rent and ground-floor adjustments.
    double OverallAndGroundFloorShare() const;

    TRVXRowList<TRVXZonedAccommodation> fGFAccom;
    TRVXRowList<TRVXAccAdjustment> fGFAdj;
    TRVXRowList<TRVXAncillaryAccommodation> fAncillaryAccom;
    TRVXRowList<TRVXAccAdjustment> fAncillaryAdj;
    TRVXRowList<TRVXOtherAccommodation> fOtherIncome;
    TRVXRowList<TRVXBasicAccommodation> fBasicAccom;
    TRVXRowList<TRVXAccSpecification> fSpecs;
    bool fDontSendChangeMessage = false; // a new rate is being pushed to every row: one change event at the end
    double fZoneARate = 0;
    bool fDimensionsAreMetric = false;
    TRVXAccommodationType fAccommodationType = accZoned;
    QString FNotes;
    int fAmortisationPeriod = 0;
    double fRentFreeInMonths = 0;
    double fCapitalContributionCurrency = 0;
    double fFitOutAllowanceCurrency = 0;
    TNotifyEvent fOnDataChanged;
    TRVXCurrency fTargetRent;
    double fERVSay = 0;
    bool fManualITZA = false;
    double fManualITZAFigure = 0;
    QString fTown;
    TDateTime fTransactionDate = 0;
    QString fTransaction;
    QString fAddress;
    double fZoneARateNoIncentives = 0;
    TRVXAccFloorType fFloorType = aftNetInt;
    TRVXAccReviewClause fReviewClause = arcShell;
    int fParkingSpaces = 0;
    QString fParkingNotes;
    QString fDescription;
    bool fIsMasterAnalysis = false;
    TDateTime FAnalysisDate = 0;
    QString FSurveyorName;
    double FShopIntWidthFeet = 0;
    bool FAreasAgreed = false;
    QString FSurveyorCode;
    double FShopDepthFeet = 0;
    double FShopIntWidthInches = 0;
    bool FAnalysisAgreed = false;
    double FPreviousRent = 0;
    double FShopDepthInches = 0;
    bool FAreasLocked = false;
    TNotifyEvent fOnMakeMasterAnalysis;
    TNotifyEvent fOnAnlysisDisplayChanged;
    TNotifyEvent fOnAccommodationTypeChanged;
    bool fModified = false;
    double fFitOutPeriodInMonths = 0;
    QString FTemplateCode;
    bool fFitOutPeriodExplicit = false;
    bool fRoundITZAValue = false;
    QString fTransactionCode;
};
