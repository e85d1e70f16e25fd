#include "reports/RVXPrintTimeRules.h"

#include "reports/dmSWCReportTemplates.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>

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

    const auto key = [&](const char* iColumn) { return iData.AsFloat(kKeyData, QLatin1String(iColumn)); };
    const double fitOutAllowance = key("FitOutAllowanceValue");
    const double rentFree = key("RentFreeInMonthsValue");
    const double capitalContribution = key("CapitalContributionValue");
    const double incentives = fitOutAllowance + rentFree + capitalContribution;
    const bool explicitFitOut = std::trunc(key("FitOutInMonthsValue")) != 0;

    TRVXReportElement* notes = ioTemplate.FindElement(QStringLiteral("regNotes"));
    if (!notes)
        notes = ioTemplate.FindElement(QStringLiteral("regNotes2"));
    TRVXReportElement* last = ioTemplate.FindElement(QStringLiteral("subOtherAdjustments"));

    if (iData.AsBoolean(kAnalysis, QStringLiteral("FitOutPeriodExplicit")))
        SetVisible(ioTemplate, "lbRentFreeDisclaim", false);

    if (TRVXReportElement* standard = ioTemplate.FindElement(QStringLiteral("subIncentives"))) {
        // The standard block takes the size of the incentives, so negative ones show as well.
        standard->Visible = std::abs(incentives) > 0 && !explicitFitOut;
        last = standard;
    }
    if (TRVXReportElement* withFitOut = ioTemplate.FindElement(QStringLiteral("SubIncentivesExplicitFitOut"))) {
        withFitOut->Visible = incentives > 0 && explicitFitOut;
        if (withFitOut->Visible)
            last = withFitOut;
    }

    // The net effective rents, straight-line and discounted, go beneath the incentives when asked for.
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

    SetVisible(ioTemplate, "lbWithoutIncentives", iContext.AreThereIncentives);
    SetVisible(ioTemplate, "dbWithoutIncentives", iContext.AreThereIncentives);
    SetVisible(ioTemplate, "lbCapitalContribution", capitalContribution != 0);
    SetVisible(ioTemplate, "lbIncCapitalContribution", capitalContribution != 0);
    SetVisible(ioTemplate, "lbFitOutAllowance", fitOutAllowance != 0);
    SetVisible(ioTemplate, "lbIncFitOutAllowance", fitOutAllowance != 0);
    SetVisible(ioTemplate, "subITZAOnly", iData.RowCount(QStringLiteral("Zones")) == 0);

    if (TRVXReportElement* specifications = ioTemplate.FindElement(QStringLiteral("subSpecifications"))) {
        specifications->Visible = iData.RowCount(QStringLiteral("Specifications")) > 0;
        // Placed under the incentives, it goes under the net effective rents when they show.
        const bool underIncentives =
            specifications->Below.compare(QStringLiteral("subIncentives"), Qt::CaseInsensitive) == 0 ||
            specifications->Below.compare(QStringLiteral("SubIncentivesExplicitFitOut"), Qt::CaseInsensitive) == 0;
        if (discounted && discounted->Visible && underIncentives)
            specifications->Below = discounted->Name;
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

    if (notes && last && notes != last)
        notes->Below = last->Name;
}

TRVXReportPages ProduceReport(const TRVXReportTemplate& iTemplate, const TRVXReportData& iData,
                              const TRVXPrintContext& iContext, const TRVXLayoutOptions& iOptions)
{
    TRVXReportTemplate printed = iTemplate;
    ApplyPrintTimeRules(printed, iData, iContext);
    return LayoutReport(printed, iData, iOptions);
}
