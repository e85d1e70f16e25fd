#pragma once

// Workbook templates filled with tables.
//
// A cell whose text is <#Table.Column> takes that column's value, keeping the cell's style and number
// format: numbers as numbers, dates as date serials, texts as texts; empty values leave the cell empty.
// <#Evaluate(expression)> takes the value of an arithmetic expression in which such tags may stand. A
// workbook name __Table__ marks a band: its rows are repeated once per row of the table and filled from
// that row, the rows below pushed down; a table without rows removes the band. Every reference that
// must follow moves with the rows (formulas on every sheet, merged cells, workbook names, conditional
// formats, data validations, hyperlinks, page breaks, the sheet's dimension), so a SUM over a band row
// and the blank row under it grows with the band. Only the workbook and worksheet parts are rewritten;
// the calculation chain is dropped and the workbook asks to be recalculated when it is opened.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

enum TRVXXlsxValueKind
{
    xvText,
    xvNumber,
    xvDate // a day count from 30 December 1899 (0: no date)
};

struct TRVXXlsxTable
{
    QString Name;
    QStringList Columns;
    QList<TRVXXlsxValueKind> Kinds; // one per column
    QList<QVariantList> Rows;

    int ColumnIndex(const QString& iColumn) const; // without regard to case; -1 when absent
};

class TRVXXlsxPackage;

class TRVXXlsxTemplate
{
public:
    // Opens a template; throws TRVXError when the file is not a workbook.
    explicit TRVXXlsxTemplate(const QString& iTemplateFile);
    // A template held in memory; iName stands for it in messages.
    TRVXXlsxTemplate(const QByteArray& iTemplate, const QString& iName);
    ~TRVXXlsxTemplate();

    // Fills the template with the tables (names compared without regard to case). Throws TRVXError
    // naming the cell, band or part at fault.
    void Expand(const QList<TRVXXlsxTable>& iTables);
    // Writes the filled workbook whole or not at all (a file that was there stays on any failure).
    void SaveAs(const QString& iFileName) const;

private:
    std::unique_ptr<TRVXXlsxPackage> fPackage;
};
