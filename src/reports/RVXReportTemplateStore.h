#pragma once

// The template store: the user's report templates, a small table ("cdReports") kept as XML in the
// product's Templates folder, created on first use with the two built-in reports. Rows stay in
// ascending order of their names; every posted change rewrites the file whole (never in place).

#include "analysis/RVXAccommodation.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

struct TRVXReportTemplateRow
{
    QString ReportType; // "Zoned" or "Overall" for the built-in rows; free for others
    QByteArray Report;  // the template itself
    QString Description;
    QString CreatedBy;  // log-on name of the user who made the row
    QString ReportCode; // the template's name, and what an analysis's TemplateCode refers to
};

class TRVXReportTemplateStore
{
public:
    // The store file in the product's Templates folder ("ReportTemplatesED5_2022.xml").
    static QString DefaultFileName();
    explicit TRVXReportTemplateStore(const QString& iFileName = DefaultFileName());

    QString FileName() const { return fFileName; }
    // False after OpenInMemory: changes are kept for the session only.
    bool SavesToFile() const { return fSavesToFile; }

    // Loads the store file, or creates it with the built-in rows when there is none. A file that cannot
    // be read throws TRVXError and is left as it is.
    void Open();
    // The built-in rows for this session only; the file is neither read nor written.
    void OpenInMemory();
    // Keeps the unreadable store file aside under a new name and starts a new one with the built-in rows;
    // returns the name the old file now has.
    QString RestoreBuiltIns();
    // Reads the store file again, keeping the current row where it still exists.
    void Reload();

    int Count() const { return static_cast<int>(fRows.size()); }
    const TRVXReportTemplateRow& Row(int iIndex) const { return fRows.at(iIndex); }
    // The row of that name, compared without regard to case; -1 when there is none.
    int IndexOf(const QString& iReportCode) const;
    int Current() const { return fCurrent; }
    void SetCurrent(int iIndex);
    const TRVXReportTemplateRow* CurrentRow() const;

    // --- changes; each rewrites the store file ---
    // Renames a row; throws TRVXError for an empty name or one another row has.
    void Rename(int iIndex, const QString& iNewCode);
    void SetDescription(int iIndex, const QString& iDescription);
    // Keeps a template under a name: that row's template is replaced, or a new row is added, made by the
    // current user. Returns the row's index; the row becomes the current one.
    int SaveTemplate(const QString& iReportCode, const QByteArray& iReport, const QString& iReportType);
    void Remove(int iIndex);
    // Puts the built-in reports back as they came with the program: the rows named "1. Zoned" and
    // "2. Overall" get them again (or are added), with their descriptions; every other template stays.
    void PutBackBuiltIns();

    // The name offered for a new template: "New " and the date as yyyymmdd.
    static QString NewTemplateName(QDate iToday);

private:
    // The two built-in reports as rows: "1. Zoned" and "2. Overall".
    static QList<TRVXReportTemplateRow> BuiltInRows();
    void AddBuiltInRows();
    // Brings rows that still hold a built-in report of an earlier release, unchanged, to this release's
    // report, and gives the built-in rows their descriptions; true when something changed.
    bool UpdateBuiltInRows();
    void Read();
    void Save();
    void SortKeeping(const QString& iCurrentCode);

    QString fFileName;
    QList<TRVXReportTemplateRow> fRows;
    int fCurrent = -1;
    bool fSavesToFile = true;
};

// The template an analysis prints with: the row its TemplateCode names (compared without regard to
// case); otherwise, for a zoned analysis the first row whose name contains "Zone", for any other model
// the first whose name contains "Overall"; otherwise the store's current row. Empty for an empty store.
QString TemplateCodeForAnalysis(const TRVXReportTemplateStore& iStore, const QString& iTemplateCode,
                                TRVXAccommodationType iModel);
