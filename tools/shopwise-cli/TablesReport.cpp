/*
 * Dumps every active table of the print data module, as JSON or as readable text. It walks each
 * table's rows from the first and renders each cell according to its column type. Float, integer
 * and datetime columns are written as numbers and the others as text. A null cell becomes JSON
 * null or a blank. Both entry points read the rows through RowsOf, which moves each table's cursor
 * until Eof.
 */
#include "TablesReport.h"

#include "JsonText.h"

#include "data/dmSWC.h"

#include <QStringList>

namespace {

// Gives the names for the JSON "type" field; a type not listed here gives an empty name.
QString TypeName(TRVXColumnType iType)
{
    switch (iType) {
    case ctText:
        return QStringLiteral("text");
    case ctMemo:
        return QStringLiteral("memo");
    case ctFloat:
        return QStringLiteral("float");
    case ctInteger:
        return QStringLiteral("integer");
    case ctDateTime:
        return QStringLiteral("datetime");
    case ctFlag:
        return QStringLiteral("flag");
    }
    return QString();
}

bool IsNumeric(TRVXColumnType iType)
{
    // Datetime columns hold a day count, so they are written as numbers too.
    return iType == ctFloat || iType == ctInteger || iType == ctDateTime;
}

// Every row the table lets through, from the first; reading posts a row still being added.
QList<QVariantList> RowsOf(TRVXDataTable& iTable)
{
    QList<QVariantList> rows;
    for (iTable.First(); !iTable.Eof(); iTable.Next())
        rows.append(iTable.CurrentRow());
    return rows;
}

QString JsonColumn(const TRVXColumnDef& iColumn)
{
    QString text =
        QStringLiteral("{\"name\": %1, \"type\": %2").arg(JsonString(iColumn.Name), JsonString(TypeName(iColumn.Type)));
    // The width is written only for text and flag columns.
    if (iColumn.Type == ctText || iColumn.Type == ctFlag)
        text += QStringLiteral(", \"width\": %1").arg(iColumn.Width);
    if (iColumn.Calculated)
        text += QStringLiteral(", \"calculated\": true");
    if (!iColumn.Label.isEmpty())
        text += QStringLiteral(", \"label\": %1").arg(JsonString(iColumn.Label));
    return text + u'}';
}

QString JsonValue(const TRVXColumnDef& iColumn, const QVariant& iValue)
{
    if (iValue.isNull())
        return QStringLiteral("null");
    if (IsNumeric(iColumn.Type))
        return JsonNumber(iValue.toDouble());
    return JsonString(iValue.toString());
}

// A value as a person reads it: numbers with 15 significant digits, dates also as a date.
QString DisplayValue(const TRVXColumnDef& iColumn, const QVariant& iValue)
{
    if (iValue.isNull())
        return QString();
    if (!IsNumeric(iColumn.Type))
        return iValue.toString().replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
    const double value = iValue.toDouble();
    QString text = QString::number(value, 'g', 15);
    // A zero day count is left as a bare 0 rather than shown as a date; 45000 also prints with its
    // date and time in brackets.
    if (iColumn.Type == ctDateTime && value != 0)
        text += QStringLiteral(" (%1)").arg(DayCountToDateTime(value).toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    return text;
}

} // namespace

QString TablesReportJson(TdmdSWC& iModule)
{
    QStringList tables;
    for (TRVXDataTable* table : iModule.AllTables()) {
        if (!table->Active())
            continue;
        const QList<TRVXColumnDef>& columns = table->Columns();
        QStringList columnTexts;
        for (const TRVXColumnDef& column : columns)
            columnTexts << JsonColumn(column);
        QStringList rowTexts;
        for (const QVariantList& row : RowsOf(*table)) {
            QStringList members;
            // The members follow the column order, each keyed by its column name, with row.at(c)
            // giving the cell for column c.
            for (int c = 0; c < columns.size(); ++c)
                members << JsonString(columns.at(c).Name) + QStringLiteral(": ") + JsonValue(columns.at(c), row.at(c));
            rowTexts << u'{' + members.join(QStringLiteral(", ")) + u'}';
        }
        tables << QStringLiteral("{\"name\": %1,\n     \"columns\": [%2],\n     \"rows\": [%3]}")
                      .arg(JsonString(table->Name()), columnTexts.join(QStringLiteral(",\n       ")),
                           rowTexts.join(QStringLiteral(",\n       ")));
    }
    return QStringLiteral("{\n  \"tables\": [\n    ") + tables.join(QStringLiteral(",\n    ")) +
           QStringLiteral("\n  ]\n}\n");
}

QString TablesReportTable(TdmdSWC& iModule)
{
    QString out;
    for (TRVXDataTable* table : iModule.AllTables()) {
        if (!table->Active())
            continue;
        const QList<TRVXColumnDef>& columns = table->Columns();
        const QList<QVariantList> rows = RowsOf(*table);
        // A blank line goes between tables but not before the first one.
        if (!out.isEmpty())
            out += u'\n';
        out += QStringLiteral("%1: %2 %3\n")
                   .arg(table->Name())
                   .arg(rows.size())
                   .arg(rows.size() == 1 ? QStringLiteral("row") : QStringLiteral("rows"));
        // An empty table still lists its column names, which would otherwise never appear.
        if (rows.isEmpty()) {
            QStringList names;
            for (const TRVXColumnDef& column : columns)
                names << column.Name;
            out += QStringLiteral("  columns: ") + names.join(QStringLiteral(", ")) + u'\n';
        }
        for (int r = 0; r < rows.size(); ++r) {
            out += QStringLiteral("  row %1\n").arg(r + 1);
            for (int c = 0; c < columns.size(); ++c) {
                const QString value = DisplayValue(columns.at(c), rows.at(r).at(c));
                // Names are padded to 28 characters so the values line up; an empty value prints
                // the name alone, without trailing spaces.
                out += value.isEmpty() ? QStringLiteral("    %1\n").arg(columns.at(c).Name)
                                       : QStringLiteral("    %1 %2\n").arg(columns.at(c).Name, -28).arg(value);
            }
        }
    }
    return out;
}
