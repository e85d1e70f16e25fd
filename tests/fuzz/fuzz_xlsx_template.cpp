// libFuzzer target for the Excel template reader: any bytes are read as a workbook template and
// expanded with tables made up from the tags and bands it holds (so that a template's tags find their
// tables and the fuzzer reaches the expansion), one, none or three rows each.

#include "objects/RVXError.h"
#include "xlsx/RVXXlsxPackage.h"
#include "xlsx/RVXXlsxTemplate.h"

#include <QHash>
#include <QRegularExpression>

#include <cstddef>
#include <cstdint>

namespace {

// The tables and columns the template's parts name in tags (<#Table.Column>) and band names (__Table__).
QList<TRVXXlsxTable> TablesNamedIn(const TRVXXlsxPackage& iPackage, int iRows)
{
    static const QRegularExpression tag(QStringLiteral("&lt;#([A-Za-z]\\w*)\\.([A-Za-z]\\w*)"));
    static const QRegularExpression band(QStringLiteral("__([A-Za-z]\\w*)__"));
    QHash<QString, QStringList> columns;
    for (const QString& part : iPackage.PartNames()) {
        if (!part.endsWith(QStringLiteral(".xml")))
            continue;
        const QString text = QString::fromUtf8(iPackage.Read(part));
        for (auto it = tag.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            QStringList& names = columns[match.captured(1).toLower()];
            if (!names.contains(match.captured(2), Qt::CaseInsensitive))
                names.append(match.captured(2));
        }
        for (auto it = band.globalMatch(text); it.hasNext();)
            columns[it.next().captured(1).toLower()];
    }
    QList<TRVXXlsxTable> tables;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        TRVXXlsxTable table;
        table.Name = it.key();
        table.Columns = it.value();
        for (qsizetype i = 0; i < table.Columns.size(); ++i)
            table.Kinds.append(i % 3 == 0 ? xvText : i % 3 == 1 ? xvNumber : xvDate);
        for (int row = 0; row < iRows; ++row) {
            QVariantList values;
            for (qsizetype i = 0; i < table.Columns.size(); ++i)
                values.append(i % 3 == 0 ? QVariant(QStringLiteral("Row %1 <&>").arg(row))
                                         : QVariant(1234.5 * row - 7));
            table.Rows.append(values);
        }
        tables.append(table);
    }
    return tables;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    const QByteArray bytes(reinterpret_cast<const char*>(iData), static_cast<qsizetype>(iSize));
    try {
        const int rows = iSize > 0 ? iData[iSize - 1] % 4 : 1; // the zip's last byte rarely matters to it
        const QList<TRVXXlsxTable> tables = TablesNamedIn(TRVXXlsxPackage(bytes, QStringLiteral("fuzz.xlsx")), rows);
        TRVXXlsxTemplate workbook(bytes, QStringLiteral("fuzz.xlsx"));
        workbook.Expand(tables);
    } catch (const TRVXError&) {
        // A template refused with a message: what the reader must do with a bad one.
    }
    return 0;
}
