// What leaves the program, checked over a corpus of analyses of every model (with and without incentives,
// manual ITZA, a zone left out of the totals, zero and negative weightings, long names, metric, forty
// zones, the three examples) by independent readers: each PDF report read back with pdftotext's word boxes
// (no word over another, no line of figures without a label, no "Zone A" without zones, the Rent Say and
// the incentives whenever there are some), and each Excel workbook worked out and printed by LibreOffice
// (the Sub Total equal to shopwise-cli calc's total rent to the penny, every page one page wide).

#include "analysis/RVXAccommodation.h"
#include "analysis/RVXAnalysisRegistry.h"
#include "objects/RVXDisplayFormat.h"
#include "objects/RVXObjectSaver.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

#include <functional>

namespace {

// What one finished run of a program left behind: its exit status, its standard output as raw
// bytes (JSON and XML are parsed straight from them) and its standard error decoded as UTF-8 text.
struct TRun
{
    int ExitCode = -1;
    QByteArray Out;
    QString Err;
};

// Starts the program, waits up to iTimeout milliseconds (a minute unless the caller gives more)
// and returns whatever QProcess holds at that point. The result of waitForFinished is not looked
// at, so a program that runs too long or never starts shows up only through the exit code and
// outputs read afterwards.
TRun Run(const QString& iProgram, const QStringList& iArguments, const QString& iHome = {}, int iTimeout = 60000)
{
    QProcess process;
    // A home is given only for the shopwise-cli runs. HOME then points at the temporary home and
    // XDG_DOCUMENTS_DIR is dropped, so the program looks for its user folders under that home and
    // not the real user's. The LibreOffice runs pass no home and inherit the environment
    // unchanged.
    if (!iHome.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), iHome);
        environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        process.setProcessEnvironment(environment);
    }
    process.start(iProgram, iArguments);
    process.waitForFinished(iTimeout);
    return {process.exitCode(), process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

// --- the corpus ---

using TBuilder = std::function<void(TRVXAccommodationList&)>;

// One name shared by a zone, an ancillary area and its use, an income and an adjustment. It is
// long enough that the report has to wrap or shrink it in each place.
const QString kLongName = QStringLiteral("Retail sales area to the front with a long description of it");

// Switches the list to the zoned model, then appends one ground-floor zone for each pair of area
// and denominator, in the order given. For example, {{400, 1}, {400, 2}} gives a 400 zone at A/1
// followed by a 400 zone at A/2.
void Zones(TRVXAccommodationList& ioList, std::initializer_list<std::pair<double, double>> iZones)
{
    ioList.SetAccommodationType(accZoned);
    for (const auto& [area, denominator] : iZones) {
        TRVXZonedAccommodation* zone = ioList.AddGFAccommodation();
        zone->SetArea(area);
        zone->SetDenominator(denominator);
    }
}

// Every corpus entry gets the same town and transaction type, so the address alone tells the
// reports apart. The long-names entry sets its own town afterwards.
void Describe(TRVXAccommodationList& ioList, const QString& iAddress)
{
    ioList.SetAddress(iAddress);
    ioList.SetTown(QStringLiteral("Leeds"));
    ioList.SetTransaction(QStringLiteral("New Letting"));
}

// Areas, other income and an adjustment beside whatever the model has.
void Others(TRVXAccommodationList& ioList)
{
    // The ancillary area is left unnamed, at 600 with no weighting set. The overall entries later
    // reach it again as AncillaryAccommodation(0).
    ioList.AddAncillaryAccommodation()->SetArea(600);
    TRVXOtherAccommodation* income = ioList.AddOtherIncome();
    income->SetAccUnitName(QStringLiteral("Advertising"));
    income->SetRent(900);
    TRVXAccAdjustment* quantum = ioList.AddAncillaryAdjustment();
    quantum->SetDescription(QStringLiteral("Quantum"));
    quantum->SetAppliesTo(atOverall);
    // A 2.5 % reduction applied to the whole analysis. The Quantum description is also the one the
    // examples' calc output names.
    quantum->SetPercentageAdjustment(-0.025);
}

// The Rent Say and the rate that makes the rent the Rent Say, as the calculator's Get Zone A gives them
// (offices and industrial units keep their own rates; the Rent Say is still the rent the incentives are
// taken from).
void Settle(TRVXAccommodationList& ioList, double iRentSay)
{
    ioList.SetERVSay(iRentSay);
    // The Rent Say is stored first, and the rate is then worked back from that same figure. Every
    // builder calls Settle last, so the rate is solved over all the zones, areas, incomes,
    // adjustments and incentives the builder added before it.
    ioList.CalculateZoneARateFromTargetRent(iRentSay, true);
}

// Sets up two basic areas, each carrying its own rate. The 4200 main space is at 21.5 for offices
// and 7.25 for any other model, and the 300 store is at 5.
void OwnRateAreas(TRVXAccommodationList& ioList, TRVXAccommodationType iModel)
{
    ioList.SetAccommodationType(iModel);
    TRVXBasicAccommodation* main = ioList.AddBasicAccommodation();
    main->SetAccUnitName(QStringLiteral("Main Space"));
    main->SetArea(4200);
    main->SetOtherRate(iModel == accOffices ? 21.5 : 7.25);
    TRVXBasicAccommodation* store = ioList.AddBasicAccommodation();
    store->SetAccUnitName(QStringLiteral("Store"));
    store->SetArea(300);
    store->SetOtherRate(5);
}

// Each pair is a row name and a builder. The name becomes both the data-row name and, through
// Stem, the file stem. Names must therefore stay distinct once each run of non-alphanumerics
// becomes one dash: "zoned, no incentives" gives "zoned-no-incentives".
QList<std::pair<QString, TBuilder>> Corpus()
{
    return {
        {QStringLiteral("zoned, no incentives"),
         [](TRVXAccommodationList& a) {
             Describe(a, QStringLiteral("1 High Street"));
             Zones(a, {{400, 1}, {400, 2}, {300, 4}});
             Others(a);
             Settle(a, 41000);
         }},
        {QStringLiteral("zoned, every standard incentive"),
         [](TRVXAccommodationList& a) {
             Describe(a, QStringLiteral("2 High Street"));
             Zones(a, {{400, 1}, {400, 2}, {300, 4}});
             Others(a);
             // This entry sets all three incentives together (rent-free months, capital
             // contribution and fit-out allowance) with the fit-out period left implicit.
             a.SetRentFreePeriodInMonths(4);
             a.SetCapitalContributionCurrency(20000);
             a.SetFitOutAllowanceCurrency(15000);
             Settle(a, 41000);
         }},
        {QStringLiteral("zoned, explicit fit-out"),
         [](TRVXAccommodationList& a) {
             Describe(a, QStringLiteral("3 High Street"));
             Zones(a, {{400, 1}, {400, 2}});
             Others(a);
             // The fit-out period is marked explicit before its month count is given. The
             // rent-free months and the allowance come after it.
             a.SetFitOutPeriodExplicit(true);
             a.SetFitOutPeriodInMonths(3);
             a.SetRentFreePeriodInMonths(6);
             a.SetFitOutAllowanceCurrency(10000);
             Settle(a, 36000);
         }},
        {QStringLiteral("zoned, negative incentives with fit-out months"),
         [](TRVXAccommodationList& a) {
             Describe(a, QStringLiteral("4 High Street"));
             Zones(a, {{400, 1}, {400, 2}});
             a.SetFitOutPeriodExplicit(true);
             a.SetFitOutPeriodInMonths(2);
             // A negative contribution with no Others call, so the only figures besides the two
             // zones come from the incentive and the fit-out months.
             a.SetCapitalContributionCurrency(-30000);
             Settle(a, 30000);
         }},
        {QStringLiteral("zoned, manual ITZA"),
         [](TRVXAccommodationList& a) {
             Describe(a, QStringLiteral("5 High Street"));
             Zones(a, {{400, 1}, {400, 2}, {300, 4}});
             Others(a);
             a.SetManualITZA(true);
             a.SetManualITZAFigure(520);
             a.SetRentFreePeriodInMonths(3);
             Settle(a, 52000);
         }},
        {QStringLiteral("zoned, a zone left out of the totals"),
         [](TRVXAccommodationList& a) {
             Describe(a, QStringLiteral("6 High Street"));
             Zones(a, {{400, 1}, {400, 2}, {300, 4}});
             // The second zone (index 1) is kept in the list but excluded from the totals.
             // Rounding of the ITZA value is switched on as well, so both paths are printed.
             a.GFAccommodation(1)->SetExcludeAreaFromTotal(true);
             Others(a);
             a.SetRoundITZAValue(true);
             Settle(a, 38000);
         }},
        {QStringLiteral("zoned, zero and negative weightings"),
         [](TRVXAccommodationList& a) {
             Describe(a, QStringLiteral("7 High Street"));
             // The denominators are 0 and -2 for the middle zones, beside an ordinary A/1 and A/4.
             Zones(a, {{400, 1}, {300, 0}, {200, -2}, {250, 4}});
             Others(a);
             Settle(a, 30000);
         }},
        {QStringLiteral("zoned, amounts and particular rows"),
         [](TRVXAccommodationList& a) {
             Describe(a, QStringLiteral("8 High Street"));
             Zones(a, {{400, 1}, {400, 2}});
             Others(a);
             // A ground-floor adjustment tied to one zone. It is linked by that zone's
             // ExternalReference, so it can only be made after Zones has created the zone.
             TRVXAccAdjustment* zone = a.AddGFAdjustment();
             zone->SetDescription(QStringLiteral("Pillar"));
             zone->SetAppliesTo(atParticularZone);
             zone->SetParticularAccID(a.GFAccommodation(1)->ExternalReference());
             zone->SetPercentageAdjustment(-0.05);
             TRVXAccAdjustment* amount = a.AddAncillaryAdjustment();
             amount->SetDescription(QStringLiteral("Service charge cap"));
             // Switches this adjustment to the amount model, so the -1250 below is a sum of money
             // and not a percentage.
             amount->SetAdjustmentModel(amAmount);
             amount->SetAmountAdjustment(-1250);
             Settle(a, 33000);
         }},
        {QStringLiteral("zoned, long names and large amounts"),
         [](TRVXAccommodationList& a) {
             Describe(a, QStringLiteral("Units 1 to 14, The Merrion Centre Shopping Arcade, Merrion Way North"));
             a.SetTown(QStringLiteral("Leeds, West Yorkshire, in the City Centre Conservation Area"));
             Zones(a, {{4000, 1}, {3000, 2}});
             a.GFAccommodation(0)->SetAccUnitName(kLongName);
             TRVXAncillaryAccommodation* area = a.AddAncillaryAccommodation();
             area->SetAccUnitName(kLongName);
             area->SetUse(kLongName);
             area->SetArea(2500);
             TRVXOtherAccommodation* income = a.AddOtherIncome();
             income->SetAccUnitName(kLongName);
             income->SetRent(120000);
             TRVXAccAdjustment* quantum = a.AddAncillaryAdjustment();
             quantum->SetDescription(kLongName);
             // The adjustment applies to user-specified text, and its display label is the long
             // name too. Both the description and the label then have to fit.
             quantum->SetAppliesTo(atUserSpecifiedText);
             quantum->SetAppliesToDisplayLabel(kLongName);
             quantum->SetAdjustmentModel(amAmount);
             quantum->SetAmountAdjustment(-250000);
             a.SetRentFreePeriodInMonths(12);
             // A Rent Say in the hundreds of millions tests whether the widest money figures still
             // fit their boxes.
             Settle(a, 987654321);
         }},
        {QStringLiteral("zoned, metric"),
         [](TRVXAccommodationList& a) {
             Describe(a, QStringLiteral("9 High Street"));
             a.SetDimensionsAreMetric(true);
             // The metric flag is set before the zones are added, so these areas are square
             // metres.
             Zones(a, {{37.2, 1}, {37.2, 2}, {27.9, 4}});
             Others(a);
             a.SetRentFreePeriodInMonths(3);
             Settle(a, 41000);
         }},
        {QStringLiteral("zoned, forty zones"),
         [](TRVXAccommodationList& a) {
             Describe(a, QStringLiteral("10 Long Walk"));
             a.SetAccommodationType(accZoned);
             // Forty zones of 100 each, with no denominator set, so each zone takes whatever
             // denominator a new zone starts with. The point of this entry is a zone block long
             // enough to run past one page.
             for (int i = 0; i < 40; ++i)
                 a.AddGFAccommodation()->SetArea(100);
             Others(a);
             a.SetRentFreePeriodInMonths(3);
             Settle(a, 61000);
         }},
        {QStringLiteral("overall, incentives and specifications"),
         [](TRVXAccommodationList& a) {
             Describe(a, QStringLiteral("Unit 4, Retail Park"));
             a.SetAccommodationType(accGeneric);
             Others(a);
             // Index 0 is the 600 area that Others added. It gets a 100 % weighting, beside a
             // mezzanine at 50 %.
             a.AncillaryAccommodation(0)->SetPercentageWeighting(100);
             TRVXAncillaryAccommodation* mezzanine = a.AddAncillaryAccommodation();
             mezzanine->SetAccUnitName(QStringLiteral("Mezzanine"));
             mezzanine->SetArea(1000);
             mezzanine->SetPercentageWeighting(50);
             TRVXAccSpecification* bay = a.AddSpecification();
             bay->SetSpecification(QStringLiteral("Loading"));
             bay->SetAccUnitName(QStringLiteral("Two dock levellers"));
             a.SetRentFreePeriodInMonths(6);
             a.SetCapitalContributionCurrency(50000);
             Settle(a, 95000);
         }},
        {QStringLiteral("overall, explicit fit-out"),
         [](TRVXAccommodationList& a) {
             Describe(a, QStringLiteral("Unit 5, Retail Park"));
             a.SetAccommodationType(accGeneric);
             Others(a);
             a.SetFitOutPeriodExplicit(true);
             a.SetFitOutPeriodInMonths(3);
             a.SetRentFreePeriodInMonths(4);
             Settle(a, 30000);
         }},
        {QStringLiteral("food, no incentives"),
         [](TRVXAccommodationList& a) {
             Describe(a, QStringLiteral("12 Church Street"));
             a.SetAccommodationType(accA3);
             Others(a);
             Settle(a, 25000);
         }},
        {QStringLiteral("offices, explicit fit-out"),
         [](TRVXAccommodationList& a) {
             Describe(a, QStringLiteral("First Floor, Park House"));
             OwnRateAreas(a, accOffices);
             a.SetFitOutPeriodExplicit(true);
             a.SetFitOutPeriodInMonths(3);
             a.SetRentFreePeriodInMonths(9);
             Settle(a, 92000);
         }},
        {QStringLiteral("industrial, no incentives"),
         [](TRVXAccommodationList& a) {
             Describe(a, QStringLiteral("Unit 9, Trade Estate"));
             OwnRateAreas(a, accIndustrial);
             Settle(a, 32000);
         }},
    };
}

// --- reading the PDF's words ---

struct TWord
{
    // One word as pdftotext places it. Coordinates are in points, with Top above Bottom on the
    // page, so Bottom - Top is the height.
    QString Text;
    double Left, Top, Right, Bottom;
};

// The words of each page as pdftotext -bbox-layout places them, in points.
QList<QList<TWord>> PdfWords(const QString& iPdf)
{
    QList<QList<TWord>> pages;
    // Reads the XHTML that pdftotext -bbox-layout prints to standard output. Each page element
    // opens a new list, and each word element is appended to the latest page with its box.
    // readElementText consumes the word's text up to its end tag.
    QXmlStreamReader xml(
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), iPdf, QStringLiteral("-")}).Out);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"page") {
            pages.append(QList<TWord>());
        } else if (xml.name() == u"word") {
            const QXmlStreamAttributes a = xml.attributes();
            TWord word{QString(), a.value(QStringLiteral("xMin")).toDouble(),
                       a.value(QStringLiteral("yMin")).toDouble(), a.value(QStringLiteral("xMax")).toDouble(),
                       a.value(QStringLiteral("yMax")).toDouble()};
            word.Text = xml.readElementText();
            pages.last().append(word);
        }
    }
    return pages;
}

// Two words print on one line when their heights overlap by more than half the smaller one.
bool SameLine(const TWord& iOne, const TWord& iOther)
{
    // Worked example: word A spans 100 to 110 (height 10) and word B spans 106 to 114 (height 8).
    // The overlap is 110 - 106 = 4. Half the smaller height is also 4, and 4 is not above 4, so A
    // and B count as two lines.
    const double overlap = std::min(iOne.Bottom, iOther.Bottom) - std::max(iOne.Top, iOther.Top);
    return overlap > 0.5 * std::min(iOne.Bottom - iOne.Top, iOther.Bottom - iOther.Top);
}

// The words of a page grouped into the lines they print on, each line from left to right.
QList<QList<TWord>> Lines(const QList<TWord>& iWords)
{
    // Each word joins the first existing line that holds any word it shares a line with. If there
    // is none, it starts a new line. Lines are never merged afterwards, and they keep the order in
    // which their first words came from pdftotext.
    QList<QList<TWord>> lines;
    for (const TWord& word : iWords) {
        auto line = std::find_if(lines.begin(), lines.end(), [&](const QList<TWord>& iLine) {
            return std::any_of(iLine.begin(), iLine.end(), [&](const TWord& iOther) { return SameLine(word, iOther); });
        });
        if (line == lines.end())
            lines.append({word});
        else
            line->append(word);
    }
    // Sorting each line by left edge is what lets the overlap and label checks look only at a
    // word's neighbours on that line.
    for (QList<TWord>& line : lines)
        std::sort(line.begin(), line.end(), [](const TWord& a, const TWord& b) { return a.Left < b.Left; });
    return lines;
}

double Height(const TWord& iWord)
{
    return iWord.Bottom - iWord.Top;
}

// Matches "-" on its own, or an optional minus and pound sign followed by digits with commas, an
// optional decimal part and an optional %. "£52,500", "-£1,250", "12.5%" and "60" count as
// figures, while "A/15" and a lone "£" do not.
bool IsFigure(const QString& iWord)
{
    static const QRegularExpression figure(QStringLiteral("^(-|-?£?[0-9][0-9,]*(\\.[0-9]+)?%?)$"));
    return figure.match(iWord).hasMatch();
}

bool IsLabel(const QString& iWord)
{
    // Any ASCII letter makes a label, so "Zone", "sq" and "A/15" all qualify. "£52,500" and
    // "731.3" do not.
    return iWord.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

// What is wrong with the report in a PDF file, one sentence a fault; oText gets its lines.
QStringList ReportFaults(const QString& iPdf, QString& oText)
{
    QStringList faults;
    const QList<QList<TWord>> pages = PdfWords(iPdf);
    // No pages at all (pdftotext failed, or the file is missing) counts as a single fault. The
    // page loop then has nothing to check.
    if (pages.isEmpty())
        faults.append(QStringLiteral("%1 has no pages").arg(iPdf));
    for (int page = 0; page < pages.size(); ++page) {
        for (const QList<TWord>& line : Lines(pages.at(page))) {
            QStringList words;
            for (int i = 0; i < line.size(); ++i) {
                words.append(line.at(i).Text);
                // Only neighbours are compared, which is enough because the line is sorted. There
                // is 0.2 pt of slack: with the previous word ending at 100.1, a word starting at
                // 99.95 passes and one starting at 99.8 is reported.
                if (i > 0 && line.at(i).Left < line.at(i - 1).Right - 0.2)
                    faults.append(QStringLiteral("page %1: \"%2\" prints over \"%3\"")
                                      .arg(page + 1)
                                      .arg(line.at(i).Text, line.at(i - 1).Text));
            }
            // Every figure has its label: a word with letters, in type at least as large (a figure may have
            // shrunk to fit), to its left on the line, or one right after it (a house number). A figure alone
            // is a block's total; a line with "=" is the ground floor's sum. Small print beside a line of
            // figures is no label of them.
            const bool total = line.size() == 1 || words.contains(QStringLiteral("="));
            // The loop is skipped entirely for a total line, so single figures and the ground
            // floor's "=" line are never checked for labels.
            for (int i = 0; i < line.size() && !total; ++i) {
                if (!IsFigure(line.at(i).Text))
                    continue;
                // The 0.9 factor lets a label be slightly shorter than its figure. Against a
                // figure 10 pt high, a 9.5 pt word counts and an 8 pt word does not.
                const auto largeEnough = [&](const TWord& iOther) { return Height(iOther) > 0.9 * Height(line.at(i)); };
                // A label to the right must be the very next word, large enough, and start less
                // than 8 pt after the figure ends. This is how "14" in "14 Market Street" counts
                // as labelled.
                bool labelled = i + 1 < line.size() && IsLabel(line.at(i + 1).Text) && largeEnough(line.at(i + 1)) &&
                                line.at(i + 1).Left - line.at(i).Right < 8;
                // Any large-enough word with letters anywhere to the left labels the figure, not
                // just the one beside it. One label thus covers a whole row of figures after it.
                for (int j = i - 1; j >= 0 && !labelled; --j)
                    labelled = IsLabel(line.at(j).Text) && largeEnough(line.at(j));
                if (!labelled)
                    faults.append(QStringLiteral("page %1: \"%2\" in \"%3\" has no label")
                                      .arg(page + 1)
                                      .arg(line.at(i).Text, words.join(u' ')));
            }
            // Each line goes into oText left to right, in the order the lines were formed. The
            // text checks therefore read a line's words in print order, but not necessarily the
            // lines in page order.
            oText += words.join(u' ') + u'\n';
        }
    }
    return faults;
}

QString Money(double iValue)
{
    // The C locale is passed explicitly, so the money string does not follow the en-GB default
    // that initTestCase sets.
    return FormatFloat(QStringLiteral("£###,##0;-£###,##0;-"), iValue, QLocale::c());
}

// The fields of a CSV line; quoted fields keep their commas.
QStringList CsvFields(const QString& iLine)
{
    // The list starts with one empty field, so an empty line yields one empty field and each comma
    // adds one more. For example, a,"b,c","d""e" gives a | b,c | d"e: a doubled quote inside
    // quotes becomes one quote, and other quotes only toggle quoting.
    QStringList fields{QString()};
    bool quoted = false;
    for (int i = 0; i < iLine.size(); ++i) {
        const QChar c = iLine.at(i);
        if (c == u'"' && quoted && i + 1 < iLine.size() && iLine.at(i + 1) == u'"') {
            fields.last() += u'"';
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            fields.append(QString());
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

} // namespace

class TestOutputCorpus : public QObject
{
    Q_OBJECT

private:
    // Holds every generated file: the corpus .rvxacc files, each name's .pdf and .xlsx, faulty.xml
    // and faulty.pdf, and the csv and printed folders that LibreOffice writes.
    QTemporaryDir fFolder;
    QTemporaryDir fHome; // the user's folders of every run: no real user's templates are read
    // Corpus names come first and the three examples follow. This order drives the data rows and
    // the workbook loop.
    QStringList fNames;
    QHash<QString, QString> fFiles; // name -> analysis file
    // The parsed calc --json output for each name. It is the reference every report and workbook
    // is checked against.
    QHash<QString, QJsonObject> fCalc;
    // Both values are worked out from fCalc once, in initTestCase, and not from the builders.
    QHash<QString, bool> fZoned, fIncentives;

    QString Stem(const QString& iName) const
    {
        QString stem = iName;
        // Each run of characters other than ASCII letters and digits becomes a single dash.
        // "example high-street-shop.rvxacc" becomes "example-high-street-shop-rvxacc" inside
        // fFolder.
        stem.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        return fFolder.filePath(stem);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The UK English default locale is set before any analysis is built or saved, and it holds
        // for the whole test case.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        RegisterAnalysisClasses();
        QList<std::pair<QString, QString>> files;
        for (const auto& [name, build] : Corpus()) {
            TRVXAccommodationList analysis;
            build(analysis);
            const QString file = Stem(name) + QStringLiteral(".rvxacc");
            // Only the corpus is saved here. The examples are used in place from RVX_EXAMPLES_DIR,
            // and only their outputs go into fFolder.
            TRVXObjectSaver::SaveObject(&analysis, file);
            files.append({name, file});
        }
        for (const char* example : {"high-street-shop.rvxacc", "overall-store.rvxacc", "office-suite.rvxacc"})
            files.append({QStringLiteral("example %1").arg(QLatin1String(example)),
                          QDir(RVX_EXAMPLES_DIR).filePath(QLatin1String(example))});
        for (const auto& [name, file] : files) {
            fNames.append(name);
            fFiles.insert(name, file);
            // A failed comparison in initTestCase stops the whole test case. So every file must
            // calculate, and must print as both PDF and workbook, before any check runs.
            const TRun calc = Run(SHOPWISE_CLI, {QStringLiteral("calc"), file, QStringLiteral("--json")}, fHome.path());
            QCOMPARE(calc.ExitCode, 0);
            fCalc.insert(name, QJsonDocument::fromJson(calc.Out).object());
            const TRun pdf =
                Run(SHOPWISE_CLI, {QStringLiteral("pdf"), file, Stem(name) + QStringLiteral(".pdf")}, fHome.path());
            QVERIFY2(pdf.ExitCode == 0, qPrintable(pdf.Err));
            const TRun xlsx =
                Run(SHOPWISE_CLI, {QStringLiteral("xlsx"), file, Stem(name) + QStringLiteral(".xlsx")}, fHome.path());
            QVERIFY2(xlsx.ExitCode == 0, qPrintable(xlsx.Err));
            const QJsonObject& totals = fCalc.value(name);
            // An analysis counts as zoned when calc reports any ground-floor area or weighted area
            // above zero, whatever its model. An overall analysis with no zones is therefore
            // barred from printing "Zone A".
            fZoned.insert(name, totals.value("GFArea").toDouble() > 0 || totals.value("GFWeightedArea").toDouble() > 0);
            fIncentives.insert(name, totals.value("AreThereIncentives").toBool());
        }
    }

    void reportsPrintCleanly_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : fNames)
            QTest::newRow(qPrintable(name)) << name;
    }

    void reportsPrintCleanly()
    {
        QFETCH(QString, name);
        QString text;
        const QStringList faults = ReportFaults(Stem(name) + QStringLiteral(".pdf"), text);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        const QJsonObject& calc = fCalc.value(name);
        if (!fZoned.value(name))
            QVERIFY2(!text.contains(QStringLiteral("Zone A")), qPrintable(text));
        // A Rent Say of zero skips both checks. Any other value must appear as its label and as
        // the money text, for example 41000 as "£41,000".
        const double rentSay = calc.value("TargetRentForDeductions").toDouble();
        if (rentSay != 0) {
            QVERIFY2(text.contains(QStringLiteral("Rent Say")), qPrintable(text));
            QVERIFY2(text.contains(Money(rentSay)), qPrintable(Money(rentSay) + u'\n' + text));
        }
        if (fIncentives.value(name))
            QVERIFY2(text.contains(QStringLiteral("Incentives")), qPrintable(text));
    }

    // The checks see what they look for: a template that prints a line of figures without its label and
    // two texts over each other is caught.
    void theChecksSeeTheFaultsTheyLookFor()
    {
        const QString layout = fFolder.filePath(QStringLiteral("faulty.xml"));
        QFile file(layout);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The template has three rows. The Rent Say is labelled at top 0. At top 10 are two
        // unlabelled figures, the amortisation months and the Rent Say again. At top 20 are two
        // 40-wide labels that start 10 apart and so overlap.
        file.write("<Report><Detail height=\"40\">\n"
                   "  <Label name=\"lbRent\" left=\"10\" top=\"0\" width=\"40\" height=\"5\">Rent Say</Label>\n"
                   "  <DBText name=\"dbRent\" left=\"60\" top=\"0\" width=\"30\" height=\"5\" align=\"right\" "
                   "pipeline=\"KeyData\" field=\"RentSay\"\n"
                   "          format=\"£###,##0\"/>\n"
                   "  <DBText name=\"dbMonths\" left=\"60\" top=\"10\" width=\"10\" height=\"5\" align=\"right\" "
                   "pipeline=\"KeyData\"\n"
                   "          field=\"AmortisationPeriodInMonths\" format=\"0\"/>\n"
                   "  <DBText name=\"dbValue\" left=\"80\" top=\"10\" width=\"30\" height=\"5\" align=\"right\" "
                   "pipeline=\"KeyData\" field=\"RentSay\"\n"
                   "          format=\"£###,##0\"/>\n"
                   "  <Label name=\"lbOver\" left=\"10\" top=\"20\" width=\"40\" height=\"5\">Over here</Label>\n"
                   "  <Label name=\"lbUnder\" left=\"20\" top=\"20\" width=\"40\" height=\"5\">Under there</Label>\n"
                   "</Detail></Report>\n");
        file.close();
        const QString pdf = fFolder.filePath(QStringLiteral("faulty.pdf"));
        const QString shop = fFiles.value(QStringLiteral("example high-street-shop.rvxacc"));
        // The template is passed as a file path, and the high-street shop example supplies the
        // data.
        QCOMPARE(
            Run(SHOPWISE_CLI, {QStringLiteral("pdf"), shop, pdf, QStringLiteral("--template"), layout}, fHome.path())
                .ExitCode,
            0);
        QString text;
        const QString faults = ReportFaults(pdf, text).join(u'\n');
        // For the example, the unlabelled row reads "60 £52,500". Neither word has letters, and
        // neither has a word to its left, so the months figure must be reported.
        QVERIFY2(faults.contains(QStringLiteral("\"60\" in \"60 £52,500\" has no label")), qPrintable(faults));
        QVERIFY2(faults.contains(QStringLiteral("prints over")), qPrintable(faults));
    }

    // LibreOffice works each workbook out and prints it: the Sub Total is the calculation's total rent to the
    // penny, and every printed page holds the title column (nothing spills onto a second page across).
    void workbooksAddUpAndPrintOnePageWide()
    {
        const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // Without soffice on the path, the test is skipped rather than failed.
        if (office.isEmpty())
            QSKIP("LibreOffice (libreoffice-calc-nogui) is not installed here: the workbook checks are skipped.");
        QStringList workbooks;
        for (const QString& name : std::as_const(fNames))
            workbooks.append(Stem(name) + QStringLiteral(".xlsx"));
        // A throwaway profile passed through -env:UserInstallation keeps the conversions off the
        // user's own LibreOffice profile.
        QTemporaryDir profile;
        const QString user = QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString();
        const QString csvFolder = fFolder.filePath(QStringLiteral("csv"));
        const QString pdfFolder = fFolder.filePath(QStringLiteral("printed"));
        // Comma-separated UTF-8, the values themselves rather than as their formats show them.
        Run(office,
            QStringList{user, QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                        QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false"),
                        QStringLiteral("--outdir"), csvFolder} +
                workbooks,
            {}, 600000);
        Run(office,
            QStringList{user, QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                        QStringLiteral("--outdir"), pdfFolder} +
                workbooks,
            {}, 600000);
        for (const QString& name : std::as_const(fNames)) {
            // Only the file name of the stem is kept, because LibreOffice names its outputs after
            // the input file inside the output folder.
            const QString stem = QFileInfo(Stem(name)).fileName();
            QFile csv(QDir(csvFolder).filePath(stem + QStringLiteral(".csv")));
            QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(name));
            double subTotal = 0;
            bool found = false;
            for (const QString& line : QString::fromUtf8(csv.readAll()).split(u'\n')) {
                const QStringList fields = CsvFields(line);
                // The Sub Total label is looked for in the fifth column and its value read from
                // the sixth. If the label appears more than once, the last match wins.
                if (fields.value(4) == u"Sub Total") {
                    subTotal = fields.value(5).toDouble();
                    found = true;
                }
            }
            QVERIFY2(found, qPrintable(name));
            const double total = fCalc.value(name).value("TotalERVDeductionsAndAdjustments").toDouble();
            // The tolerance is half a penny. A Sub Total of 41000.004 against a calc total of
            // 41000.000 differs by 0.004 and passes.
            QVERIFY2(std::abs(subTotal - total) < 0.005, qPrintable(QStringLiteral("%1: Sub Total %2, calc %3")
                                                                        .arg(name)
                                                                        .arg(subTotal, 0, 'f', 4)
                                                                        .arg(total, 0, 'f', 4)));

            const QList<QList<TWord>> printed = PdfWords(QDir(pdfFolder).filePath(stem + QStringLiteral(".pdf")));
            QVERIFY2(!printed.isEmpty(), qPrintable(name));
            for (int page = 0; page < printed.size(); ++page) {
                // Every printed page must carry the word "Rental". A page without it holds only
                // columns that spilled over from the page across.
                const bool titled = std::any_of(printed.at(page).begin(), printed.at(page).end(),
                                                [](const TWord& iWord) { return iWord.Text == u"Rental"; });
                QVERIFY2(titled,
                         qPrintable(QStringLiteral("%1: page %2 holds no title column").arg(name).arg(page + 1)));
            }
        }
    }
};

QTEST_MAIN(TestOutputCorpus)
#include "tst_outputcorpus.moc"
