#pragma once

// Sample lettings written as analysis files, and the example files the program ships, for the tests of
// every layer.

#include "analysis/RVXAccommodation.h"
#include "analysis/RVXAnalysisRegistry.h"
#include "objects/RVXDateTime.h"
#include "objects/RVXObjectLoader.h"
#include "objects/RVXObjectSaver.h"
#include "support/RVXAnalysisBuilders.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <memory>

// A letting as a test describes it; what it leaves alone stays as a new analysis has it.
struct TSampleLetting
{
    double ZoneARate = 50;
    QString Town = QStringLiteral("Harrogate");
    QString Address;            // none: the file's base name and " High Street"
    QDate Date;                 // none: not dated
    bool Overall = false;       // one area of 1,000 at A/1 in place of the zones
    bool Metric = false;        // dimensions in metres
    bool GrossInternal = false; // areas measured gross internal
    QList<double> ZoneAreas{400, 400, 400};
    QList<double> ZoneDivisors{1, 2, 4}; // one per zone; 0 keeps the one the analysis gives
    double AncillaryArea = 0;            // a linked area at the analysis's own weighting; 0 for none
};

// Writes the letting as an analysis file named iFile, described by the file's base name.
inline void WriteSampleLetting(const QString& iFile, const TSampleLetting& iLetting = {})
{
    const QString name = QFileInfo(iFile).completeBaseName();
    TRVXAccommodationList analysis;
    analysis.SetDescription(name);
    analysis.SetAddress(iLetting.Address.isEmpty() ? QStringLiteral("%1 High Street").arg(name) : iLetting.Address);
    analysis.SetTown(iLetting.Town);
    analysis.SetTransaction(QStringLiteral("New Letting"));
    if (iLetting.Date.isValid())
        analysis.SetTransactionDate(DateToDayCount(iLetting.Date));
    analysis.SetDimensionsAreMetric(iLetting.Metric);
    if (iLetting.Overall) {
        analysis.SetAccommodationType(accGeneric);
        AddLinkedArea(analysis, 1000, 1);
    } else {
        analysis.SetAccommodationType(accZoned);
        for (int i = 0; i < iLetting.ZoneAreas.size(); ++i)
            AddZone(analysis, iLetting.ZoneAreas.at(i), iLetting.ZoneDivisors.value(i));
        if (iLetting.AncillaryArea > 0)
            analysis.AddAncillaryAccommodation()->SetArea(iLetting.AncillaryArea);
    }
    if (iLetting.GrossInternal)
        analysis.SetFloorType(aftGrossInt);
    analysis.SetZoneARate(iLetting.ZoneARate);
    TRVXObjectSaver::SaveObject(&analysis, iFile);
}

// The path of an example file the program ships (examples/).
inline QString ExamplePath(const QString& iName)
{
    return QDir(QStringLiteral(RVX_EXAMPLES_DIR)).filePath(iName);
}

// An example file read as the program reads it.
inline std::unique_ptr<TRVXSaveableObject> LoadExample(const QString& iName)
{
    RegisterAnalysisClasses();
    return TRVXObjectLoader::LoadObject(ExamplePath(iName));
}

// An example analysis file read as its analysis; none when the file holds something else.
inline std::unique_ptr<TRVXAccommodationList> LoadExampleAnalysis(const QString& iName)
{
    std::unique_ptr<TRVXSaveableObject> root = LoadExample(iName);
    if (dynamic_cast<TRVXAccommodationList*>(root.get()) == nullptr)
        return nullptr;
    return std::unique_ptr<TRVXAccommodationList>(static_cast<TRVXAccommodationList*>(root.release()));
}
