#include "reports/RVXPrintTimeRules.h"

#include "reports/dmSWCReportTemplates.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

const QString kKeyData = QStringLiteral("KeyData");
const QString kAnalysis = QStringLiteral("Analysis");

void SetVisible(TRVXReportTemplate& ioTemplate, const char* iName, bool iVisible)
{
    if (TRVXReportElement* element = ioTemplate.FindElement(QLatin1String(iName)))
        element->Visible = iVisible;
}

// The bytes of a picture file, or empty when the path names no readable picture.
QByteArray LogoBytes(const QString& iPath)
{
    if (iPath.isEmpty() || !QFileInfo(iPath).isFile())
        return {};
    QFile file(iPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return QImage::fromData(bytes).isNull() ? QByteArray() : bytes;
}

// The model of the analysis being printed, from the analysis row's code ("Z" zoned, "S" overall, "A" food,
// "F" offices, "I" industrial); report data without it are taken as zoned.
struct TModel
{
    bool Zoned = true;
    bool HasRate = true; // some area is valued at the Zone A or overall rate
};

TModel ModelOf(const TRVXReportData& iData)
{
    const QString code = iData.AsText(kAnalysis, QStringLiteral("AccType")).toUpper();
    TModel model;
    model.Zoned = code.isEmpty() || code == u"Z";
    model.HasRate = code != u"F" && code != u"I";
    return model;
}

// The lines of the incentive blocks: a label and the figures printed beside it.
struct TFigureRow
{
    const char* Label;
    std::initializer_list<const char*> Figures;
};

const TFigureRow kIncentiveRows[] = {
    {"lbRentFreeMonths", {"dbRentFreeMonths", "dbRentFreeValue"}},
    {"lbFitOutAllowance", {"dbFitOutMonths", "dbFitOutMonthsValue"}},
    {"lbFitOutAllowanceAmount", {"dbFitOutAllowance", "dbFitOutAllowanceValue"}},
    {"lbCapitalContribution", {"dbCapitalContribution", "dbCapitalContributionValue"}},
    {"lbIncentivesTotal", {"dbIncentivesTotal"}},
    {"lbNetEffectiveRent", {"dbNetEffectiveRent"}},
    {"lbIncRentFreeMonths", {"dbIncRentFreeMonths", "dbIncRentFreeValue"}},
    {"lbIncFitOutMonths", {"dbIncFitOutMonths", "dbIncFitOutMonthsValue"}},
    {"lbIncCapitalContribution", {"dbIncCapitalContribution", "dbIncCapitalContributionValue"}},
    {"lbIncFitOutAllowance", {"dbIncFitOutAllowance", "dbIncFitOutAllowanceValue"}},
    {"lbIncIncentivesTotal", {"dbIncIncentivesTotal"}},
    {"lbIncNetEffectiveRent", {"dbIncNetEffectiveRent"}},
};

// Every incentive line prints with its label, or not at all when all its figures are zero or empty; the
// lines below close up where the template places them under each other.
void ShowRowsWithFigures(TRVXReportTemplate& ioTemplate, const TRVXReportData& iData)
{
    for (const TFigureRow& row : kIncentiveRows) {
        bool found = false;
        bool hasFigure = false;
        for (const char* name : row.Figures) {
            const TRVXReportElement* figure = ioTemplate.FindElement(QLatin1String(name));
            if (!figure)
                continue;
            found = true;
            const QVariant value = iData.Value(figure->Pipeline, figure->Field);
            hasFigure = hasFigure || (value.isValid() && !value.isNull() && value.toDouble() != 0);
        }
        // A template that names the label but not its figures keeps the label as it is.
        if (!found)
            continue;
        SetVisible(ioTemplate, row.Label, hasFigure);
        for (const char* name : row.Figures)
            SetVisible(ioTemplate, name, hasFigure);
    }
}

// A template saved before reports printed the net effective rents lacks their block: it gets the one of
// the built-in report of its kind, in its detail band beside the incentives.
void AddDiscountedRentBlock(TRVXReportTemplate& ioTemplate)
{
    if (ioTemplate.FindElement(QStringLiteral("subDiscountedNER")))
        return;
    std::vector<TRVXReportElement>& detail = ioTemplate.Band(TRVXBandKind::Detail).Elements;
    const bool besideIncentives = std::any_of(detail.begin(), detail.end(), [](const TRVXReportElement& iElement) {
        return iElement.Name.compare(QStringLiteral("subIncentives"), Qt::CaseInsensitive) == 0;
    });
    if (!besideIncentives)
        return;
    const bool zoned = ioTemplate.FindElement(QStringLiteral("subZones")) != nullptr;
    const TRVXReportTemplate builtIn = TRVXReportTemplate::FromXml(zoned ? TdmdSWCReportTemplates::ZonedReport()
                                                                         : TdmdSWCReportTemplates::OverallReport());
    if (const TRVXReportElement* block = builtIn.FindElement(QStringLiteral("subDiscountedNER")))
        detail.push_back(*block);
}

} // namespace

void ApplyPrintTimeRules(TRVXReportTemplate& ioTemplate, const TRVXReportData& iData, const TRVXPrintContext& iContext)
{
    // First, as adding an element moves the others: no pointer to one is taken before.
    const bool showDiscounted = iContext.AreThereIncentives && iData.RowCount(kDiscountedRentPipeline) > 0;
    if (showDiscounted)
        AddDiscountedRentBlock(ioTemplate);

    const TModel model = ModelOf(iData);
    const auto key = [&](const char* iColumn) { return iData.AsFloat(kKeyData, QLatin1String(iColumn)); };
    // Every incentive counts, the fit-out months as much as the others, so a letting whose only incentive is
    // a fit-out period still prints it.
    const double incentives = key("FitOutAllowanceValue") + key("RentFreeInMonthsValue") +
                              key("CapitalContributionValue") + key("FitOutInMonthsValue");
    const bool explicitFitOut = std::trunc(key("FitOutInMonthsValue")) != 0;

    TRVXReportElement* notes = ioTemplate.FindElement(QStringLiteral("regNotes"));
    if (!notes)
        notes = ioTemplate.FindElement(QStringLiteral("regNotes2"));
    TRVXReportElement* last = ioTemplate.FindElement(QStringLiteral("subOtherAdjustments"));

    if (iData.AsBoolean(kAnalysis, QStringLiteral("FitOutPeriodExplicit")))
        SetVisible(ioTemplate, "lbRentFreeDisclaim", false);

    // The block for an explicit fit-out period takes positive incentives with fit-out months; the standard
    // block takes every other letting with incentives, and all of them in a template without the other.
    TRVXReportElement* withFitOut = ioTemplate.FindElement(QStringLiteral("SubIncentivesExplicitFitOut"));
    if (withFitOut)
        withFitOut->Visible = incentives > 0 && explicitFitOut;
    if (TRVXReportElement* standard = ioTemplate.FindElement(QStringLiteral("subIncentives"))) {
        // The standard block takes the size of the incentives, so negative ones show as well.
        standard->Visible = std::abs(incentives) > 0 && !(withFitOut && withFitOut->Visible);
        last = standard;
    }
    if (withFitOut && withFitOut->Visible)
        last = withFitOut;
    ShowRowsWithFigures(ioTemplate, iData);

    // The discounted net effective rent goes beneath the incentives when asked for.
    TRVXReportElement* discounted = ioTemplate.FindElement(QStringLiteral("subDiscountedNER"));
    if (discounted) {
        discounted->Visible = showDiscounted;
        if (discounted->Visible && last) {
            discounted->Below = last->Name;
            last = discounted;
        }
        // Without an area valued at the Zone A rate (offices, say) no rate follows from the rent.
        const bool impliesRate = iData.AsFloat(kDiscountedRentPipeline, QStringLiteral("ZoneARateDiscounted")) != 0;
        SetVisible(ioTemplate, "lbDiscountedZoneARate", impliesRate);
        SetVisible(ioTemplate, "dbDiscountedZoneARate", impliesRate);
    }

    // The rate in the header is the Zone A rate of a zoned analysis and the overall rate of an overall one;
    // offices and industrial units value each area at its own rate and have neither.
    for (const char* name : {"lbZoneARate", "lbOverallRate", "dbZoneARate"})
        SetVisible(ioTemplate, name, model.HasRate);
    if (!model.Zoned)
        for (const char* name : {"lbZoneARate", "lbDiscountedZoneARate"})
            if (TRVXReportElement* label = ioTemplate.FindElement(QLatin1String(name)))
                label->Text.replace(QStringLiteral("Zone A Rate"), QStringLiteral("Overall Rate"));
    SetVisible(ioTemplate, "lbWithoutIncentives", iContext.AreThereIncentives && model.HasRate);
    SetVisible(ioTemplate, "dbWithoutIncentives", iContext.AreThereIncentives && model.HasRate);
    // The ITZA line stands for the zones of a zoned analysis that has none (a manual ITZA figure, say).
    SetVisible(ioTemplate, "subITZAOnly", model.Zoned && iData.RowCount(QStringLiteral("Zones")) == 0);

    if (TRVXReportElement* specifications = ioTemplate.FindElement(QStringLiteral("subSpecifications"))) {
        specifications->Visible = iData.RowCount(QStringLiteral("Specifications")) > 0;
        // Placed under the incentives, it goes under the net effective rents when they show.
        const bool underIncentives =
            specifications->Below.compare(QStringLiteral("subIncentives"), Qt::CaseInsensitive) == 0 ||
            specifications->Below.compare(QStringLiteral("SubIncentivesExplicitFitOut"), Qt::CaseInsensitive) == 0;
        if (discounted && discounted->Visible && underIncentives)
            specifications->Below = discounted->Name;
        else if (underIncentives && withFitOut && withFitOut->Visible)
            specifications->Below = withFitOut->Name;
        if (specifications->Visible)
            last = specifications;
    }

    // A manual ITZA figure stands for the zones: their own weightings and rents would not add up to it.
    if (!iData.AsBoolean(kAnalysis, QStringLiteral("LockITZA"))) {
        SetVisible(ioTemplate, "dblWeighting", false);
        SetVisible(ioTemplate, "dblITZA", false);
        SetVisible(ioTemplate, "dblRentZone", false);
    }

    if (TRVXReportElement* footer = ioTemplate.FindElement(QStringLiteral("lbSignedAndOnBehalfOf")))
        footer->Text = iContext.FooterText;
    if (TRVXReportElement* logo = ioTemplate.FindElement(QStringLiteral("imgLogo"))) {
        const QByteArray bytes = LogoBytes(iContext.LogoPath);
        if (!bytes.isEmpty())
            logo->ImageData = bytes;
    }

    const bool hasComments = !iData.AsText(kKeyData, QStringLiteral("Comments")).isEmpty();
    SetVisible(ioTemplate, "lbComments", hasComments);
    SetVisible(ioTemplate, "dbmemNotes", hasComments);

    // Headings name the analysis's unit where the template asks for it.
    QString unit = iData.AsText(kKeyData, QStringLiteral("AreaUnit"));
    if (unit.isEmpty())
        unit = QStringLiteral("sq ft");
    ioTemplate.ForEachElement([&](TRVXReportElement& ioElement) {
        if (ioElement.Kind == TRVXElementKind::Label || ioElement.Kind == TRVXElementKind::Memo)
            ioElement.Text.replace(kAreaUnitField, unit);
    });

    if (notes && last && notes != last)
        notes->Below = last->Name;
}

QStringList ReportLeftOutSections(const TRVXReportTemplate& iTemplate, const TRVXReportData& iData)
{
    // What prints: the pipelines and key columns that visible elements read, inside visible containers.
    QSet<QString> pipelines;
    QSet<QString> keyColumns;
    std::function<void(const std::vector<TRVXReportElement>&)> visit =
        [&](const std::vector<TRVXReportElement>& iElements) {
            for (const TRVXReportElement& element : iElements) {
                if (!element.Visible)
                    continue;
                if (element.Kind == TRVXElementKind::SubReport)
                    pipelines.insert(element.Pipeline.toLower());
                if (element.IsData()) {
                    pipelines.insert(element.Pipeline.toLower());
                    if (element.Pipeline.compare(kKeyData, Qt::CaseInsensitive) == 0)
                        keyColumns.insert(element.Field.toLower());
                }
                visit(element.Children);
                for (const TRVXReportBand& band : element.Bands)
                    visit(band.Elements);
            }
        };
    for (const TRVXReportBand& band : iTemplate.Bands)
        visit(band.Elements);

    QStringList leftOut;
    const struct
    {
        const char* Pipeline;
        const char* What;
    } sections[] = {{"Zones", "the zones"},
                    {"GroundFloorAdjustments", "the ground-floor adjustments"},
                    {"Ancillary", "the areas"},
                    {"OtherIncome", "the other income"},
                    {"OtherAdjustments", "the other adjustments"},
                    {"Specifications", "the specifications"}};
    for (const auto& section : sections)
        if (iData.RowCount(QLatin1String(section.Pipeline)) > 0 &&
            !pipelines.contains(QString::fromLatin1(section.Pipeline).toLower()))
            leftOut.append(QLatin1String(section.What));
    const auto key = [&](const char* iColumn) { return iData.AsFloat(kKeyData, QLatin1String(iColumn)); };
    const bool incentives = key("FitOutAllowanceValue") != 0 || key("RentFreeInMonthsValue") != 0 ||
                            key("CapitalContributionValue") != 0 || key("FitOutInMonthsValue") != 0;
    const bool incentivesPrint =
        std::any_of(std::begin(kIncentiveValueColumns), std::end(kIncentiveValueColumns),
                    [&](const char* iColumn) { return keyColumns.contains(QString::fromLatin1(iColumn).toLower()); });
    if (incentives && !incentivesPrint)
        leftOut.append(QStringLiteral("the incentives"));
    return leftOut;
}

TRVXReportPages ProduceReport(const TRVXReportTemplate& iTemplate, const TRVXReportData& iData,
                              const TRVXPrintContext& iContext, const TRVXLayoutOptions& iOptions)
{
    TRVXReportTemplate printed = iTemplate;
    ApplyPrintTimeRules(printed, iData, iContext);
    TRVXReportPages pages = LayoutReport(printed, iData, iOptions);
    const QStringList leftOut = ReportLeftOutSections(printed, iData);
    if (!leftOut.isEmpty()) {
        QString list = leftOut.first();
        for (int i = 1; i < leftOut.size(); ++i)
            list += (i + 1 == leftOut.size() ? QStringLiteral(" and ") : QStringLiteral(", ")) + leftOut.at(i);
        pages.Problems.prepend(QStringLiteral("This template leaves out %1 of this analysis; choose a template "
                                              "that prints them.")
                                   .arg(list));
    }
    return pages;
}
