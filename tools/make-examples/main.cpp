// make-examples FOLDER: builds the example analyses with the model and saves them as the program
// saves an analysis it has opened (reading re-attaches every row at the analysis's rate, so a file
// read and saved again comes out the same). The clock and the identifier letters are pinned, so the
// files come out the same every time.
//
// make-examples --large FILE [SECTIONS]: writes one analysis of SECTIONS sections (10,000 if not given).

#include "analysis/RVXAccommodation.h"
#include "analysis/RVXAnalysisRegistry.h"
#include "objects/RVXClock.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectLoader.h"
#include "objects/RVXObjectSaver.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// Fills one adjustment row and returns the same pointer, so a caller can chain another setter on
// it, as the Zone D row does with SetParticularAccID. The calls pass the percentage as a fraction,
// e.g. 0.05 or -0.1.
TRVXAccAdjustment* Adjust(TRVXAccAdjustment* ioAdj, const QString& iDescription, TRVXAccAdjustmentType iType,
                          const QString& iLabel, double iPercentage)
{
    ioAdj->SetDescription(iDescription);
    ioAdj->SetAppliesTo(iType);
    ioAdj->SetAppliesToDisplayLabel(iLabel);
    ioAdj->SetPercentageAdjustment(iPercentage);
    return ioAdj;
}

// Sets the heading fields every example shares. Transaction kind, surveyor and agreed areas are
// fixed, so only the description, address, town and date differ between the files.
void Describe(TRVXAccommodationList& ioList, const QString& iDescription, const QString& iAddress, const QString& iTown,
              const QDate& iDate)
{
    ioList.SetDescription(iDescription);
    ioList.SetAddress(iAddress);
    ioList.SetTown(iTown);
    ioList.SetTransaction(QStringLiteral("New Letting"));
    // The date is stored as a day count, not as a QDate.
    ioList.SetTransactionDate(DateToDayCount(iDate));
    ioList.SetSurveyorName(QStringLiteral("A. Surveyor"));
    ioList.SetSurveyorCode(QStringLiteral("AS"));
    ioList.SetAreasAgreed(true);
}

// A zoned high-street shop with a basement, adjustments, other income and rent free.
void BuildHighStreetShop(TRVXAccommodationList& a)
{
    a.SetAccommodationType(accZoned);
    Describe(a, QStringLiteral("Unit 14 - fashion retailer letting"), QStringLiteral("14 Market Street"),
             QStringLiteral("Harrogate"), QDate(2026, 3, 2));
    a.SetShopIntWidthFeet(20);
    a.SetShopDepthFeet(82);
    a.SetShopDepthInches(6);
    a.SetFloorType(aftNetInt);
    a.SetReviewClause(arcShell);
    // Four ground-floor zones, the last one smaller; index 3 below refers to this 250 zone.
    const double zones[] = {400, 400, 400, 250};
    for (double area : zones)
        a.AddGFAccommodation()->SetArea(area);
    a.AddAncillaryAccommodation()->SetArea(620); // "Basement" at A/10
    // Unlike the basement above, which keeps its default denominator, this row sets its own
    // denominator of 15.
    TRVXAncillaryAccommodation* first = a.AddAncillaryAccommodation();
    first->SetAccUnitName(QStringLiteral("First Floor Stores"));
    first->SetArea(450);
    first->SetDenominator(15);
    TRVXOtherAccommodation* hoarding = a.AddOtherIncome();
    hoarding->SetAccUnitName(QStringLiteral("Advertising Hoarding"));
    hoarding->SetRent(1200);
    Adjust(a.AddGFAdjustment(), QStringLiteral("Return Frontage"), atGroundFloor, QStringLiteral("All Ground Floor"),
           0.05);
    // The Zone D adjustment is tied to one zone by the external reference of the fourth
    // ground-floor row. It must therefore come after the zones are added.
    Adjust(a.AddGFAdjustment(), QStringLiteral("Irregular Shape"), atParticularZone, QStringLiteral("Zone D"), -0.1)
        ->SetParticularAccID(a.GFAccommodation(3)->ExternalReference());
    Adjust(a.AddAncillaryAdjustment(), QStringLiteral("Quantum"), atOverall, QStringLiteral("Overall excl. GF Adj"),
           -0.025);
    TRVXAccSpecification* shopfront = a.AddSpecification();
    shopfront->SetSpecification(QStringLiteral("Shopfront"));
    shopfront->SetAccUnitName(QStringLiteral("Fully glazed, with a recessed entrance"));
    TRVXAccSpecification* cooling = a.AddSpecification();
    cooling->SetSpecification(QStringLiteral("Air conditioning"));
    cooling->SetAccUnitName(QStringLiteral("To the ground-floor sales area"));
    a.SetNotes(QStringLiteral("Ten-year lease with a tenant break at year five.\n"
                              "Six months rent free in return for the tenant's fitting out."));
    // The Zone A rate is never set directly here. It is derived from the target rent of 52,500,
    // and that call comes last, once every row, adjustment and the rent-free period are in place.
    a.SetRentFreePeriodInMonths(6);
    a.SetERVSay(52500);
    a.CalculateZoneARateFromTargetRent(a.ERVSay(), true);
}

// An overall analysis of a retail warehouse with a capital contribution.
void BuildOverallStore(TRVXAccommodationList& a)
{
    a.SetAccommodationType(accGeneric);
    Describe(a, QStringLiteral("Unit 3 - homeware store"), QStringLiteral("Unit 3, Calder Retail Park"),
             QStringLiteral("Wakefield"), QDate(2025, 11, 17));
    a.SetFloorType(aftGrossInt);
    a.SetParkingSpaces(80);
    a.SetParkingNotes(QStringLiteral("Shared car park, 80 spaces allocated"));
    TRVXAncillaryAccommodation* sales = a.AddAncillaryAccommodation(); // "Ground Floor", "Sales"
    sales->SetArea(12000);
    TRVXAncillaryAccommodation* mezzanine = a.AddAncillaryAccommodation();
    mezzanine->SetAccUnitName(QStringLiteral("Mezzanine"));
    mezzanine->SetArea(3000);
    // Weightings here are whole percentages (50, 25), unlike the adjustments' fractions such as
    // -0.075.
    mezzanine->SetPercentageWeighting(50);
    TRVXAncillaryAccommodation* store = a.AddAncillaryAccommodation();
    store->SetAccUnitName(QStringLiteral("Rear Store"));
    store->SetUse(QStringLiteral("Storage"));
    store->SetArea(2000);
    store->SetPercentageWeighting(25);
    TRVXAncillaryAccommodation* garden = a.AddAncillaryAccommodation();
    garden->SetAccUnitName(QStringLiteral("Garden Centre"));
    garden->SetUse(QStringLiteral("Open Sales"));
    garden->SetArea(4000);
    // The garden centre is valued at its own rate of 2.5 rather than by a weighting.
    garden->SetUseOtherRate(true);
    garden->SetOtherRate(2.5);
    Adjust(a.AddAncillaryAdjustment(), QStringLiteral("Quantum"), atAncillary, QStringLiteral("All Areas"), -0.075);
    a.SetAmortisationPeriodInMonths(120);
    // A contribution of 100,000 set with an amortisation period of 120 months.
    a.SetCapitalContributionCurrency(100000);
    a.SetERVSay(180000);
    a.CalculateZoneARateFromTargetRent(a.ERVSay(), true);
}

// An office suite valued at its own rates, with parking income and an explicit fit-out period.
void BuildOfficeSuite(TRVXAccommodationList& a)
{
    // Each office row carries its own rate (22.5 and 8), so no Zone A rate is solved. The ERV is
    // instead passed on as the target rent for deductions.
    a.SetAccommodationType(accOffices);
    Describe(a, QStringLiteral("Second floor suite - consultancy"), QStringLiteral("Second Floor, Quayside House"),
             QStringLiteral("Newcastle upon Tyne"), QDate(2026, 6, 24));
    a.SetParkingSpaces(6);
    TRVXBasicAccommodation* offices = a.AddBasicAccommodation();
    offices->SetAccUnitName(QStringLiteral("Second Floor Offices"));
    offices->SetUse(QStringLiteral("Offices"));
    offices->SetArea(5500);
    offices->SetOtherRate(22.5);
    TRVXBasicAccommodation* storage = a.AddBasicAccommodation();
    storage->SetAccUnitName(QStringLiteral("Basement Storage"));
    storage->SetUse(QStringLiteral("Storage"));
    storage->SetArea(300);
    storage->SetOtherRate(8);
    TRVXOtherAccommodation* parking = a.AddOtherIncome();
    parking->SetAccUnitName(QStringLiteral("Car Parking (6 spaces)"));
    parking->SetRent(7200);
    TRVXAccAdjustment* cap = a.AddAncillaryAdjustment();
    cap->SetDescription(QStringLiteral("Service charge cap"));
    cap->SetAppliesTo(atUserSpecifiedText);
    cap->SetAppliesToDisplayLabel(QStringLiteral("Service charge"));
    // With the amount model, the -2000 below is a sum of money rather than a percentage.
    cap->SetAdjustmentModel(amAmount);
    cap->SetAmountAdjustment(-2000);
    // The fit-out period is marked explicit, so the 3 months set below stand alongside the 12
    // months rent free.
    a.SetFitOutPeriodExplicit(true);
    a.SetRentFreePeriodInMonths(12);
    a.SetFitOutPeriodInMonths(3);
    a.SetFitOutAllowanceCurrency(25000);
    a.SetERVSay(160000);
    // ERVSay returns a double, so it is converted to a currency value here.
    a.SetTargetRentForDeductions(TRVXCurrency::FromDouble(a.ERVSay()));
}

// A large analysis of iSections sections (one of them the analysis itself): zones and areas by turns, as
// a shopping centre's schedule might run to, for trying how the program copes with size.
int WriteLargeAnalysis(const QString& iFile, int iSections)
{
    // The clock and letter seed are pinned, as for the examples, so the large file is the same
    // each run. Seed 7 is apart from the examples' seeds 1 to 3.
    rvx::setClockForTesting([] { return QDateTime(QDate(2026, 12, 16), QTime(12, 0)); });
    rvx::seedRandomLettersForTesting(7);
    TRVXAccommodationList list;
    list.SetAccommodationType(accZoned);
    Describe(list, QStringLiteral("Large schedule of %1 sections").arg(iSections), QStringLiteral("Arcade Centre"),
             QStringLiteral("Leeds"), QDate(2026, 12, 1));
    // The loop starts at 1, so iSections - 1 rows are added, the analysis counting as the
    // remaining section. Odd i gives a ground-floor zone of 100 + i % 97 (i = 1 gives 101), and
    // even i gives an ancillary area of 250 + i % 31 (i = 2 gives 252). For 10,000 this yields
    // 5,000 zones and 4,999 ancillary rows; 1 or less adds none.
    for (int i = 1; i < iSections; ++i) {
        if (i % 2)
            list.AddGFAccommodation()->SetArea(100 + i % 97);
        else
            list.AddAncillaryAccommodation()->SetArea(250 + i % 31);
    }
    // The rate is set once all rows exist.
    list.SetZoneARate(40);
    // A failed save is reported on stderr and the tool exits with 1.
    try {
        TRVXObjectSaver::SaveObject(&list, iFile);
    } catch (const TRVXError& e) {
        std::fprintf(stderr, "make-examples: %s\n", qPrintable(e.Message()));
        return 1;
    }
    // On success only the path written is printed.
    std::printf("%s\n", qPrintable(iFile));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    RegisterAnalysisClasses();
    // With --large, the file name defaults to large.rvxacc and the count to 10000. A count that is
    // no number reads as 0, which adds no rows.
    if (app.arguments().value(1) == u"--large")
        return WriteLargeAnalysis(app.arguments().value(2, QStringLiteral("large.rvxacc")),
                                  app.arguments().value(3, QStringLiteral("10000")).toInt());
    // Otherwise the first argument is the output folder, the current directory if none is given.
    const QString folder = app.arguments().value(1, QStringLiteral("."));
    // One example: its file name, the function that builds it, and the moment the clock is pinned
    // to while it is built and saved.
    struct TExample
    {
        const char* FileName;
        void (*Build)(TRVXAccommodationList&);
        QDateTime SavedAt;
    };
    const TExample examples[] = {
        {"high-street-shop.rvxacc", BuildHighStreetShop, QDateTime(QDate(2026, 3, 4), QTime(10, 15, 30))},
        {"overall-store.rvxacc", BuildOverallStore, QDateTime(QDate(2025, 11, 20), QTime(14, 2, 11))},
        {"office-suite.rvxacc", BuildOfficeSuite, QDateTime(QDate(2026, 6, 30), QTime(9, 41, 5))}};
    // Each example gets the next seed (1, 2, 3), so its letters differ from the others but repeat
    // from run to run.
    quint32 seed = 1;
    for (const TExample& example : examples) {
        // The clock and seed are set before the analysis is built, so both building and saving see
        // this example's pinned values.
        rvx::setClockForTesting([at = example.SavedAt] { return at; });
        rvx::seedRandomLettersForTesting(seed++);
        TRVXAccommodationList built;
        example.Build(built);
        const QString path = QDir(folder).filePath(QString::fromLatin1(example.FileName));
        try {
            QStringList lines;
            // The analysis is saved to lines in memory, read back, and the read object is saved to
            // disk. The file is therefore what the program writes after opening it. A failure in
            // any of the three steps stops the remaining examples, while files already written
            // stay.
            TRVXObjectSaver::SaveObject(&built, lines);
            std::unique_ptr<TRVXSaveableObject> opened = TRVXObjectLoader::LoadObject(lines);
            TRVXObjectSaver::SaveObject(opened.get(), path);
        } catch (const TRVXError& e) {
            std::fprintf(stderr, "make-examples: %s\n", qPrintable(e.Message()));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
