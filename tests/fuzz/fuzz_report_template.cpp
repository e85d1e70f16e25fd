// libFuzzer target for the report template reader: any bytes are read as a template; one that reads is
// written out again, read back, and must give the same text.

#include "objects/RVXError.h"
#include "reports/RVXReportTemplate.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(iData), static_cast<qsizetype>(iSize));
    try {
        const TRVXReportTemplate read = TRVXReportTemplate::FromXml(bytes);
        int elements = 0;
        read.ForEachElement([&elements](const TRVXReportElement&) { ++elements; });
        const QByteArray written = read.ToXml();
        if (TRVXReportTemplate::FromXml(written).ToXml() != written)
            std::abort(); // what the writer writes, the reader must read back unchanged
    } catch (const TRVXError&) {
        // Not a template, or one beyond the reader's limits: refused with a message.
    }
    return 0;
}
