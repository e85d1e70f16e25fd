#pragma once

// An evidence schedule: many analyses side by side, read from analysis and transaction files, with the
// summary of their Zone A rates, the tone, and a check that they stand on the same basis.

#include "schedule/RVXScheduleEntry.h"

#include <QList>
#include <QStringList>

#include <optional>

// The summary of the Zone A rates of the entries that count (ticked and readable), in one unit. The
// standard deviation is the sample one (n − 1); 0 for fewer than two rates.
struct TRVXScheduleSummary
{
    int Count = 0;
    double Mean = 0;
    double Median = 0;
    double Min = 0;
    double Max = 0;
    double StdDev = 0;
    double Tone = 0; // the median, or the figure the user set
};

// One line of the summary as the exports print it: its label and its figure (none when nothing counts).
struct TRVXScheduleSummaryLine
{
    QString Label;
    std::optional<double> Value;
    bool IsRate = true; // a Zone A rate in the schedule's unit; otherwise a count
};

// The files to read for what the user named: each file as named, each folder searched through its
// subfolders for analysis and transaction files (*.rvxacc, *.edacc). A path named twice, or found twice,
// is read once. What cannot be used (a missing path, an unreadable or empty folder) is said in oMessages.
QStringList ScheduleFiles(const QStringList& iPaths, QStringList& oMessages);

// The entries one file gives: one for an analysis file, one per analysis of a transaction file, or one
// with the error when the file cannot be read or holds no analysis. Safe to call from several threads.
QList<TRVXScheduleEntry> ReadScheduleEntries(const QString& iFile);

// The row of a file a schedule file names outside its own folder, listed but not read.
TRVXScheduleEntry OutsideFolderEntry(const QString& iFile);
// Whether the row is one of those.
bool IsOutsideFolderEntry(const TRVXScheduleEntry& iEntry);

// Reads the files in parallel (QtConcurrent) and gives their entries in the files' order. A screen that
// shows progress and can cancel uses TRVXScheduleLoader instead.
QList<TRVXScheduleEntry> ReadScheduleFiles(const QStringList& iFiles);

// The tone a user typed: "median" (any case) or a figure; false with a message for anything else.
bool ParseScheduleTone(const QString& iText, std::optional<double>& oFigure, QString& oError);

class TRVXEvidenceSchedule
{
public:
    const QList<TRVXScheduleEntry>& Entries() const { return fEntries; }
    QList<TRVXScheduleEntry>& Entries() { return fEntries; }
    // Adds entries, leaving out any (file, index) already there; re-checks the basis.
    void Add(const QList<TRVXScheduleEntry>& iEntries);
    void Remove(int iRow);
    void Clear();
    void SetIncluded(int iRow, bool iIncluded);

    TRVXScheduleUnit Unit() const { return fUnit; }
    void SetUnit(TRVXScheduleUnit iUnit) { fUnit = iUnit; }
    // The tone the user set; nullopt for the median.
    std::optional<double> ToneFigure() const { return fTone; }
    void SetToneFigure(std::optional<double> iTone) { fTone = iTone; }

    // The entry's Zone A rates in the schedule's unit.
    double ZoneARate(const TRVXScheduleEntry& iEntry) const;
    double ZoneARateNoIncentives(const TRVXScheduleEntry& iEntry) const;

    TRVXScheduleSummary Summary() const;
    // The summary as lines: count, mean, median, min, max, standard deviation and the tone.
    QList<TRVXScheduleSummaryLine> SummaryLines() const;
    // Marks each readable entry "ok", or with why it does not count ("no Zone A rate") or differs from
    // most of the readable entries: its model, its zones' weighting pattern (zoned entries among zoned),
    // its unit of measurement or its floor type. Where values tie, none stands for most and none is
    // flagged for it. Entries with an error get an empty basis.
    void CheckBasis();

    // The schedule as CSV (one header line, a line per entry, a blank line and the summary lines; rates in
    // the schedule's unit), and as the JSON object of the command line.
    QString ToCsv() const;
    QString ToJson() const;

    // The small file that keeps a schedule: the files (relative to the schedule file's folder), the
    // entries left out, the unit and the tone. Save throws TRVXError when it cannot write, leaving any
    // earlier file as it was.
    void Save(const QString& iFileName) const;
    // Reads a schedule file: the files it names (absolute) go to oFiles, the rest into this schedule;
    // ApplyExclusions then unticks the entries it left out, once they are read. Throws TRVXError for a
    // file that is not a schedule. A schedule file decides nothing outside its own folder: a name that
    // resolves elsewhere (an absolute path, "..", a link leading out) goes to oOutside instead, to be
    // read only when the user asks for it.
    void Load(const QString& iFileName, QStringList& oFiles, QStringList* oOutside = nullptr);
    void ApplyExclusions();

private:
    QList<TRVXScheduleEntry> fEntries;
    TRVXScheduleUnit fUnit = TRVXScheduleUnit::SquareFeet;
    std::optional<double> fTone;
    QList<QPair<QString, int>> fExcluded; // (file, index) left out by a schedule file, until applied
};
