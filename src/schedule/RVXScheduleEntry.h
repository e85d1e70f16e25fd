#pragma once

// One row of an evidence schedule: an analysis read from a file (an analysis file, or one analysis of
// a transaction file), or a file that could not be read, with its error.

#include <QDate>
#include <QString>

// The unit a schedule shows its areas and rates in (1 sq ft = 0.09290304 m²).
enum class TRVXScheduleUnit
{
    SquareFeet,
    SquareMetres
};

// "sqft" or "sqm"; and back (nullopt-like false for anything else).
QString ScheduleUnitName(TRVXScheduleUnit iUnit);
bool ScheduleUnitFromName(const QString& iName, TRVXScheduleUnit& oUnit);

struct TRVXScheduleEntry
{
    QString File;        // the file's absolute, clean path
    int Index = 0;       // the analysis's place in its file (0 for an analysis file)
    QString Analysis;    // the analysis's description; for a transaction file "<transaction>: <analysis>"
    QString Transaction; // the transaction's label (its type and date) for a transaction file
    QString Error;       // why the file could not be read; the rest is empty then

    QString Address;
    QString Town;
    QString TransactionType; // "New Letting", "Rent Review", ...
    QDate Date;              // the transaction date; null when the analysis has none
    QString Model;           // the model's name: "Zoned", "Overall", "A3", "Offices", "Industrial"
    bool Zoned = false;
    QString FloorType;    // "Net Internal", "Gross Internal", "Gross External"
    QString ReviewClause; // "Shell", "Fitted", "Unknown"
    bool Metric = false;  // measured in m²
    QString Pattern;      // the zones' weightings in order, "A/1 A/2 A/4 A/8"; empty when not zoned

    // In the analysis's own unit (square feet, or square metres when Metric).
    double TotalArea = 0;
    double ItzaOrArea = 0; // the ITZA of a zoned analysis, the total area of another
    double HeadlineRent = 0;
    double NetEffectiveRent = 0; // straight-line
    double ZoneARate = 0;        // on the net effective rent: the analysis's own rate
    double ZoneARateNoIncentives = 0;

    bool Included = true; // the tick; an entry with an error or without a rate is never counted
    bool TickSet = false; // the user (or a schedule file) set the tick; until then it follows the basis
    QString Basis;        // "ok", or why it is not on the same basis as most entries

    bool IsReadable() const { return Error.isEmpty(); }
    // Whether the analysis has a Zone A rate at all (offices, or zones never valued, have none).
    bool HasRate() const { return ZoneARate > 0; }
    // Whether the entry's rate goes into the summary: ticked, readable and with a rate.
    bool Counts() const { return Included && IsReadable() && HasRate(); }
    // The figures in the unit asked for.
    double AreaIn(TRVXScheduleUnit iUnit, double iArea) const;
    double RateIn(TRVXScheduleUnit iUnit, double iRate) const;
};
