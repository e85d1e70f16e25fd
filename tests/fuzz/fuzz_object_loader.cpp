// libFuzzer target for the object file reader: any bytes are read as a file; a tree that comes back
// is written again, copied and, for an analysis or a tenancy, calculated.

#include "analysis/RVXAccTransaction.h"
#include "analysis/RVXAnalysisRegistry.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectCopier.h"
#include "objects/RVXObjectLoader.h"
#include "objects/RVXObjectSaver.h"
#include "objects/RVXTextFile.h"

#include <cstddef>
#include <cstdint>

namespace {

void Calculate(TRVXAccommodationList& ioAnalysis)
{
    ioAnalysis.GetTotalERVDeductionsAndAdjustments();
    ioAnalysis.GetTotalArea();
    ioAnalysis.GetTotalWeightedGroundFloorArea(true);
    for (int i = 0; i < ioAnalysis.NumberOfAncillaryAdjustments(); ++i)
        ioAnalysis.AncillaryAdjustment(i)->GetValue();
    ioAnalysis.CalculateZoneARateFromTargetRent(ioAnalysis.ERVSay(), true);
}

void Exercise(TRVXSaveableObject& ioRoot)
{
    QStringList lines;
    TRVXObjectSaver::SaveObject(&ioRoot, lines);
    std::unique_ptr<TRVXSaveableObject> copy = TRVXObjectCopier::CopyObject(&ioRoot);
    if (auto* analysis = dynamic_cast<TRVXAccommodationList*>(&ioRoot))
        Calculate(*analysis);
    if (auto* manager = dynamic_cast<TRVXAccTransactionManager*>(&ioRoot)) {
        manager->CalculateZoneARateFromERVSay();
        if (TRVXAccTransaction* first = manager->Transaction(0)) {
            if (TRVXAccommodationList* analysis = first->Analysis(0)) {
                analysis->SetIsMasterAnalysis(true);
                first->AddAnalysisFromMaster();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    RegisterAnalysisClasses();
    SetLoadMessageHandler([](const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(iData), static_cast<qsizetype>(iSize));
    try {
        TRVXObjectLoader loader;
        std::unique_ptr<TRVXSaveableObject> root = loader.LoadRVXObjectFromText(DecodeTextFileBytes(bytes));
        if (root)
            Exercise(*root);
    } catch (const TRVXError&) {
        // A stopping error of the reader, or a figure the model cannot hold: reported, not a crash.
    }
    return 0;
}
