#pragma once

// Analyses drawn at random from a seed, for round trips that must lose nothing: every model, both units,
// every adjustment target the model offers (particular rows included), amounts and percentages, every
// incentive kind, zones left out of the totals, manual and rounded ITZAs.

#include "support/RVXAnalysisBuilders.h"

#include <QRandomGenerator>

#include <cmath>

#include <vector>

class TRandomAnalysis
{
public:
    explicit TRandomAnalysis(quint32 iSeed) : fRandom(iSeed) {}

    // Fills an empty analysis; the model is given so that a table of seeds covers each of them.
    void Build(TRVXAccommodationList& ioList, TRVXAccommodationType iModel)
    {
        ioList.SetAccommodationType(iModel);
        ioList.SetDimensionsAreMetric(Chance(2));
        ioList.SetDescription(QStringLiteral("Random analysis %1").arg(fRandom.bounded(100000)));
        const bool basic = iModel == accOffices || iModel == accIndustrial;
        std::vector<QString> zones, areas, basics, incomes;
        if (iModel == accZoned) {
            const double denominators[] = {1, 2, 4, 8, 3.33333, 10};
            const int count = 1 + Up(5);
            for (int i = 0; i < count; ++i) {
                TRVXZonedAccommodation* zone = AddZone(ioList, Money(10, 600), denominators[Up(6)]);
                zone->SetAccUnitName(QStringLiteral("Zone %1").arg(QChar(u'A' + i)));
                if (count > 1 && Chance(6))
                    zone->SetExcludeAreaFromTotal(true);
                zones.push_back(zone->ExternalReference());
            }
        }
        if (basic) {
            for (int i = 0, count = 1 + Up(4); i < count; ++i) {
                TRVXBasicAccommodation* row = ioList.AddBasicAccommodation();
                row->SetArea(Money(50, 5000));
                row->SetOtherRate(Money(3, 40));
                row->SetAccUnitName(QStringLiteral("Floor %1").arg(i));
                basics.push_back(row->ExternalReference());
            }
        } else {
            for (int i = 0, count = Up(5); i < count; ++i) {
                TRVXAncillaryAccommodation* row =
                    Chance(4) ? AddOwnRateArea(ioList, Money(10, 900), Money(1, 30))
                    : iModel == accZoned
                        ? AddLinkedArea(ioList, Money(10, 900), std::vector<double>{6, 10, 15, 20}[Up(4)])
                        : AddLinkedArea(ioList, Money(10, 900), 0, std::vector<double>{100, 50, 29, 12.5}[Up(4)]);
                row->SetAccUnitName(QStringLiteral("Area %1").arg(i));
                row->SetUse(Chance(2) ? QStringLiteral("Storage") : QString());
                areas.push_back(row->ExternalReference());
            }
        }
        for (int i = 0, count = Up(4); i < count; ++i) {
            TRVXOtherAccommodation* row = AddIncome(ioList, Money(-500, 5000));
            row->SetAccUnitName(QStringLiteral("Income %1").arg(i));
            incomes.push_back(row->ExternalReference());
        }
        // the kinds taken in turn from a random one, so that a few analyses cover them all
        for (int i = 0, count = iModel == accZoned ? 1 + Up(3) : 0, first = Up(3); i < count; ++i) {
            const int kind = (first + i) % 3;
            const TRVXAccAdjustmentType target = kind == 0   ? atGroundFloor
                                                 : kind == 1 ? atParticularZone
                                                             : atGFUserSpecifiedText;
            TRVXAccAdjustment* adj = ioList.AddGFAdjustment();
            SetValue(adj, target, kind == 1 ? Pick(zones) : QString());
            adj->SetDescription(QStringLiteral("Ground-floor adjustment %1").arg(i));
            if (kind == 2)
                adj->SetAppliesToDisplayLabel(QStringLiteral("Frontage"));
        }
        std::vector<TRVXAccAdjustmentType> targets{atOverall, atOtherIncome, atOverallAndGFAdj, atUserSpecifiedText};
        targets.push_back(basic ? atBasicIncome : atAncillary);
        if (!incomes.empty())
            targets.push_back(atParticularOther);
        if (!areas.empty())
            targets.push_back(atParticularAncillary);
        if (!basics.empty())
            targets.push_back(atParticularBasic);
        const int targetCount = static_cast<int>(targets.size());
        for (int i = 0, count = Up(7), first = Up(targetCount); i < count; ++i) {
            const TRVXAccAdjustmentType target = targets[(first + i) % targetCount];
            const QString row = target == atParticularOther       ? Pick(incomes)
                                : target == atParticularAncillary ? Pick(areas)
                                : target == atParticularBasic     ? Pick(basics)
                                                                  : QString();
            TRVXAccAdjustment* adj = ioList.AddAncillaryAdjustment();
            SetValue(adj, target, row);
            adj->SetDescription(QStringLiteral("Other adjustment %1").arg(i));
            if (target == atUserSpecifiedText)
                adj->SetAppliesToDisplayLabel(QStringLiteral("Lift"));
        }
        if (Chance(2))
            ioList.SetRentFreePeriodInMonths(Up(25) / 2.0);
        if (Chance(2)) {
            ioList.SetFitOutPeriodExplicit(true);
            ioList.SetFitOutPeriodInMonths(Up(7));
        }
        if (Chance(2))
            ioList.SetCapitalContributionCurrency(Money(0, 40000));
        if (Chance(2))
            ioList.SetFitOutAllowanceCurrency(Money(0, 20000));
        if (Chance(2))
            ioList.SetAmortisationPeriodInMonths(60 + 12 * Up(11));
        if (iModel == accZoned && Chance(3)) {
            ioList.SetManualITZA(true);
            ioList.SetManualITZAFigure(Money(100, 900));
        }
        ioList.SetRoundITZAValue(Chance(2));
        // as the calculator keeps them: the back-solve's target and the rate without incentives follow the
        // rent say, and the Zone A rate is either solved from it or typed
        ioList.SetERVSay(Money(5000, 250000));
        const bool solved = Chance(2);
        if (!solved)
            ioList.SetZoneARate(Money(5, 150));
        ioList.CalculateZoneARateFromTargetRent(ioList.ERVSay(), solved);
    }

private:
    int Up(int iBelow) { return static_cast<int>(fRandom.bounded(iBelow)); }
    bool Chance(int iOneIn) { return Up(iOneIn) == 0; }
    // An amount to the penny between the bounds.
    double Money(double iFrom, double iTo)
    {
        return std::round((iFrom + fRandom.generateDouble() * (iTo - iFrom)) * 100) / 100;
    }
    // A percentage from -100% to 100% in tenths of a per cent, or an amount to the penny.
    void SetValue(TRVXAccAdjustment* ioAdj, TRVXAccAdjustmentType iTarget, const QString& iRow)
    {
        if (Chance(2))
            SetUpAdjustment(ioAdj, iTarget, amPercentage, Up(2001) / 1000.0 - 1.0, iRow);
        else
            SetUpAdjustment(ioAdj, iTarget, amAmount, Money(-2000, 2000), iRow);
    }
    QString Pick(const std::vector<QString>& iReferences)
    {
        return iReferences[Up(static_cast<int>(iReferences.size()))];
    }

    QRandomGenerator fRandom;
};
