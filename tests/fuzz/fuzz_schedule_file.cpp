// libFuzzer target for the evidence schedule's file reader: any bytes are written as a schedule file in
// a folder of its own and read; the files it names inside that folder (at most the schedule itself) are
// read as analyses, its exclusions applied, and the schedule written out as CSV and JSON.

#include "analysis/RVXAnalysisRegistry.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectLoader.h"
#include "schedule/RVXEvidenceSchedule.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// The fuzzer's own folder, removed when it ends.
QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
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
    const QString path = Folder().filePath(QStringLiteral("fuzz.rvxschedule"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(iData), static_cast<qint64>(iSize));
    }
    try {
        TRVXEvidenceSchedule schedule;
        QStringList files;
        QStringList outside;
        schedule.Load(path, files, &outside);
        QList<TRVXScheduleEntry> entries;
        for (const QString& file : files)
            if (QFileInfo(file).isFile())
                entries.append(ReadScheduleEntries(file));
        schedule.Add(entries);
        schedule.ApplyExclusions();
        schedule.ToCsv();
        schedule.ToJson();
    } catch (const TRVXError&) {
        // Not a schedule file: refused with a message.
    }
    return 0;
}
