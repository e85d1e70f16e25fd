/*
 * Implements the schedule command. It parses the options, gathers the files under the paths named,
 * reads them into a TRVXEvidenceSchedule and prints the result as JSON, CSV or a fixed-width
 * table. The unit and the tone are set on the schedule before the entries are added. Usage errors
 * return 2 and an empty set of files returns 1. Otherwise the command returns 0, even when some
 * files could not be read; the table lists such entries with their error.
 */
#include "ScheduleCommand.h"

#include "StderrMessage.h"

#include "schedule/RVXEvidenceSchedule.h"

#include <cstdio>

namespace {

// Two decimals for every rate and figure: 12.5 prints as 12.50.
QString Rate(double iRate)
{
    return QString::number(iRate, 'f', 2);
}

// The schedule as a table: a line per entry, then the summary.
QString ScheduleTable(const TRVXEvidenceSchedule& iSchedule)
{
    const QString per =
        iSchedule.Unit() == TRVXScheduleUnit::SquareMetres ? QStringLiteral("£/m²") : QStringLiteral("£/sq ft");
    // Negative field widths left-align and positive ones right-align. The text columns pad on the
    // right and the two rate columns line up by their right edge. The header uses the same widths
    // as each row.
    QString out = QStringLiteral("%1 %2 %3 %4 %5 %6 %7  %8\n")
                      .arg(QStringLiteral("Analysis"), -32)
                      .arg(QStringLiteral("Town"), -14)
                      .arg(QStringLiteral("Date"), -10)
                      .arg(QStringLiteral("Model"), -10)
                      .arg(QStringLiteral("Zone A ") + per, 16)
                      .arg(QStringLiteral("Without incentives"), 18)
                      .arg(QStringLiteral("Incl"), -4)
                      .arg(QStringLiteral("Basis"));
    for (const TRVXScheduleEntry& e : iSchedule.Entries()) {
        if (!e.IsReadable()) {
            // An unreadable entry shows only its name, cut to 32 characters, and its error, since
            // it has no rates to print.
            out += QStringLiteral("%1 %2\n").arg(e.Analysis.left(32), -32).arg(e.Error);
            continue;
        }
        out += QStringLiteral("%1 %2 %3 %4 %5 %6 %7  %8\n")
                   .arg(e.Analysis.left(32), -32)
                   .arg(e.Town.left(14), -14)
                   .arg(e.Date.isValid() ? e.Date.toString(Qt::ISODate) : QString(), -10)
                   .arg(e.Model, -10)
                   .arg(Rate(iSchedule.ZoneARate(e)), 16)
                   .arg(Rate(iSchedule.ZoneARateNoIncentives(e)), 18)
                   .arg(e.Included ? QStringLiteral("yes") : QStringLiteral("no"), -4)
                   .arg(e.Basis);
    }
    const TRVXScheduleSummary s = iSchedule.Summary();
    out += QStringLiteral("\nCount %1").arg(s.Count);
    // With a count of zero only "Count 0" prints, with no statistics after it.
    if (s.Count > 0)
        out += QStringLiteral("  Mean %1  Median %2  Min %3  Max %4  Std dev %5  Tone %6 (%7)")
                   .arg(Rate(s.Mean), Rate(s.Median), Rate(s.Min), Rate(s.Max), Rate(s.StdDev), Rate(s.Tone), per);
    return out + u'\n';
}

} // namespace

int RunScheduleCommand(const QStringList& iArgs)
{
    QStringList paths;
    bool metric = false, json = false, csv = false;
    std::optional<double> tone;
    for (qsizetype i = 0; i < iArgs.size(); ++i) {
        const QString& arg = iArgs[i];
        if (arg == u"--metric") {
            metric = true;
        } else if (arg == u"--json") {
            json = true;
        } else if (arg == u"--csv") {
            csv = true;
        } else if (arg == u"--tone") {
            // --tone takes the next argument; ParseScheduleTone decides between "median" and a
            // figure and fills in tone, or the error.
            if (i + 1 >= iArgs.size()) {
                PrintToStderr(QStringLiteral("--tone needs \"median\" or a figure"));
                return 2;
            }
            QString error;
            if (!ParseScheduleTone(iArgs[++i], tone, error)) {
                PrintToStderr(error);
                return 2;
            }
        } else if (arg.startsWith(u"--")) {
            PrintToStderr(QStringLiteral("unknown option %1").arg(arg));
            return 2;
        } else {
            paths.append(arg);
        }
    }
    if (json && csv) {
        PrintToStderr(QStringLiteral("schedule takes --json or --csv, not both"));
        return 2;
    }
    if (paths.isEmpty()) {
        PrintToStderr(QStringLiteral("schedule needs at least one file or folder"));
        return 2;
    }
    QStringList messages;
    const QStringList files = ScheduleFiles(paths, messages);
    // Problems met while gathering files are printed but do not stop the run as long as some files
    // remain.
    for (const QString& message : std::as_const(messages))
        PrintToStderr(message);
    if (files.isEmpty()) {
        PrintToStderr(QStringLiteral("there is nothing to schedule"));
        return 1;
    }
    TRVXEvidenceSchedule schedule;
    // Square feet unless --metric is given; the table header's unit follows the same choice.
    schedule.SetUnit(metric ? TRVXScheduleUnit::SquareMetres : TRVXScheduleUnit::SquareFeet);
    schedule.SetToneFigure(tone);
    schedule.Add(ReadScheduleFiles(files));
    // JSON, then CSV, then the table; asking for both JSON and CSV was refused above.
    const QString out = json ? schedule.ToJson() : csv ? schedule.ToCsv() : ScheduleTable(schedule);
    std::fputs(out.toUtf8().constData(), stdout);
    return 0;
}
