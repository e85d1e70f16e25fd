// shopwise-cli: prints the calculation of an analysis on the terminal.

#include "analysis/RVXAccommodation.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// A zoned high-street shop: three zones, a basement, six months rent free on a rent of 40,000.
void BuildSampleAnalysis(TRVXAccommodationList& ioAnalysis)
{
    ioAnalysis.SetAccommodationType(accZoned);
    ioAnalysis.SetDescription(QStringLiteral("Sample shop, 12 High Street"));
    const double zoneAreas[] = {400, 400, 300};
    for (double area : zoneAreas)
        ioAnalysis.AddGFAccommodation()->SetArea(area);
    ioAnalysis.AddAncillaryAccommodation()->SetArea(500);
    ioAnalysis.SetRentFreePeriodInMonths(6);
    ioAnalysis.SetERVSay(40000);
    ioAnalysis.CalculateZoneARateFromTargetRent(ioAnalysis.ERVSay(), true);
}

void PrintLine(const QString& iLabel, double iValue, int iDecimals = 2)
{
    out() << QStringLiteral("  %1 %2\n").arg(iLabel, -34).arg(iValue, 14, 'f', iDecimals);
}

void PrintTotals(const TRVXAccommodationList& iAnalysis)
{
    out() << iAnalysis.Description() << "\n";
    out() << "  Model                              " << AccommodationTypeIdentifiers().at(iAnalysis.AccommodationType())
          << "\n";
    PrintLine("Zone A rate", iAnalysis.ZoneARate(), 4);
    PrintLine("Zone A rate without incentives", iAnalysis.ZoneARateNoIncentives(), 4);
    PrintLine("Ground floor area", iAnalysis.GetGFArea());
    PrintLine("ITZA", iAnalysis.GetTotalWeightedGroundFloorArea(false));
    PrintLine("Ground floor rent", iAnalysis.GetGFERV());
    PrintLine("Ancillary area", iAnalysis.GetAncillaryArea());
    PrintLine("Ancillary rent", iAnalysis.GetAncillaryERV());
    PrintLine("Other income", iAnalysis.GetOtherIncomeTotal());
    PrintLine("Adjustments", iAnalysis.GetTotalAdjustments());
    PrintLine("Net effective rent", iAnalysis.GetTotalERVAndAdjustments());
    PrintLine("Incentives", iAnalysis.GetTotalOfDeductions(iAnalysis.TargetRentForDeductions().ToDouble()));
    PrintLine("Total (headline) rent", iAnalysis.GetTotalERVDeductionsAndAdjustments());
    out().flush();
}

void PrintUsage()
{
    out() << "Usage: shopwise-cli COMMAND\n\n"
             "Commands:\n"
             "  sample      print the totals of a built-in sample analysis\n"
             "  --help      show this text\n"
             "  --version   show the program version\n";
    out().flush();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.value(0);
    if (command == u"--version") {
        out() << "shopwise-cli " << SHOPWISE_VERSION << "\n";
        return 0;
    }
    if (command == u"--help" || command == u"-h") {
        PrintUsage();
        return 0;
    }
    if (command == u"sample" || command.isEmpty()) {
        TRVXAccommodationList analysis;
        BuildSampleAnalysis(analysis);
        PrintTotals(analysis);
        return 0;
    }
    std::fprintf(stderr, "shopwise-cli: unknown command '%s' (try --help)\n", qPrintable(command));
    return 2;
}
