/*
 * Builds an evidence schedule out of analysis and transaction files. ScheduleFiles turns the paths
 * a user names into files, ReadScheduleFiles reads them in parallel into entries keyed by (file,
 * index), and TRVXEvidenceSchedule keeps those entries, judges them against the common basis,
 * summarises their Zone A rates and exports them as CSV or JSON. Add and Remove re-run CheckBasis,
 * which sets each entry's Basis and, unless the user has ticked it, its Included flag. A saved
 * schedule names its files relative to its own folder plus the excluded keys. Loading one takes a
 * fixed order: Load, then the caller reads oFiles and adds their entries, then ApplyExclusions
 * consumes what Load kept.
 */
#include "schedule/RVXEvidenceSchedule.h"

#include "analysis/RVXAccTransaction.h"
#include "analysis/RVXAccommodation.h"
#include "analytics/RVXNetEffectiveRent.h"
#include "objects/RVXDateTime.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectLoader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Load requires this exact value under "Schedule" and Save writes it, so any other JSON file is
// rejected as not a schedule.
const QString kScheduleMark = QStringLiteral("Shopwise evidence schedule");
// 16 MiB. Load rejects a larger file before reading it whole into memory.
constexpr qint64 kLargestScheduleFile = 16 * 1024 * 1024;

// These names are what CheckBasis compares, so two entries share a model only when their names
// match. An enum value outside the switch gives an empty name.
QString ModelName(TRVXAccommodationType iType)
{
    switch (iType) {
    case accZoned:
        return QStringLiteral("Zoned");
    case accGeneric:
        return QStringLiteral("Overall");
    case accA3:
        return QStringLiteral("A3");
    case accOffices:
        return QStringLiteral("Offices");
    case accIndustrial:
        return QStringLiteral("Industrial");
    }
    return QString();
}

QString FloorTypeName(TRVXAccFloorType iType)
{
    switch (iType) {
    case aftNetInt:
        return QStringLiteral("Net Internal");
    case aftGrossInt:
        return QStringLiteral("Gross Internal");
    case aftGrossExt:
        return QStringLiteral("Gross External");
    }
    return QString();
}

QString ReviewClauseName(TRVXAccReviewClause iClause)
{
    switch (iClause) {
    case arcShell:
        return QStringLiteral("Shell");
    case arcFitted:
        return QStringLiteral("Fitted");
    case arcUnknown:
        return QStringLiteral("Unknown");
    }
    return QString();
}

// The description a new analysis starts with.
const QString kUnnamedAnalysis = QStringLiteral("New Analysis");

// Whether one zoning pattern is the other cut short ("A/1 A/2 A/4" of "A/1 A/2 A/4 A/8"): a shop with fewer
// zones, zoned on the same basis.
bool SameZoning(const QString& iPattern, const QString& iOther)
{
    // The space after the shorter pattern stops a partial number from matching: "A/1 A/2" agrees
    // with "A/1 A/2 A/4" but not with "A/1 A/20". An empty pattern agrees with any.
    const QString& shorter = iPattern.size() <= iOther.size() ? iPattern : iOther;
    const QString& longer = iPattern.size() <= iOther.size() ? iOther : iPattern;
    return longer == shorter || longer.startsWith(shorter + u' ') || shorter.isEmpty();
}

// The zones' weightings in order, "A/1 A/2 A/4 A/8".
QString WeightingPattern(const TRVXAccommodationList& iAnalysis)
{
    QStringList parts;
    // Each denominator is printed with up to six significant digits, so 2 gives "A/2" and 2.5
    // gives "A/2.5".
    for (int i = 0; i < iAnalysis.NumberOfGFAccommodations(); ++i)
        parts << QStringLiteral("A/") + QString::number(iAnalysis.GFAccommodation(i)->Denominator(), 'g', 6);
    return parts.join(u' ');
}

// The figures of one analysis, in its own unit.
TRVXScheduleEntry EntryOf(const QString& iFile, int iIndex, const TRVXAccommodationList& iAnalysis)
{
    // File and Index together are the key that Add, Save and ApplyExclusions use to tell entries
    // apart.
    TRVXScheduleEntry entry;
    entry.File = iFile;
    entry.Index = iIndex;
    // An analysis the user never named goes by its address, as a surveyor would call it.
    entry.Analysis = iAnalysis.Description();
    if (entry.Analysis.trimmed().isEmpty() || entry.Analysis == kUnnamedAnalysis)
        entry.Analysis = iAnalysis.Address();
    entry.Address = iAnalysis.Address();
    entry.Town = iAnalysis.Town();
    entry.TransactionType = iAnalysis.Transaction();
    // A day count of 0 or less means no date. Date then stays invalid and is written empty in CSV
    // and as null in JSON.
    if (iAnalysis.TransactionDate() > 0)
        entry.Date = DayCountToDate(iAnalysis.TransactionDate());
    entry.Zoned = iAnalysis.AccommodationType() == accZoned;
    entry.Model = ModelName(iAnalysis.AccommodationType());
    entry.FloorType = FloorTypeName(iAnalysis.FloorType());
    entry.ReviewClause = ReviewClauseName(iAnalysis.ReviewClause());
    entry.Metric = iAnalysis.DimensionsAreMetric();
    // Only zoned entries get a pattern, and only zoned entries are counted when CheckBasis finds
    // the common pattern.
    entry.Pattern = entry.Zoned ? WeightingPattern(iAnalysis) : QString();
    entry.TotalArea = iAnalysis.GetAllAreasTotal();
    // A zoned analysis reports its weighted ground-floor area here. Every other model repeats its
    // total area.
    entry.ItzaOrArea = entry.Zoned ? iAnalysis.GetTotalWeightedGroundFloorArea(false) : entry.TotalArea;
    entry.HeadlineRent = iAnalysis.TargetRentForDeductions().ToDouble();
    entry.NetEffectiveRent = StraightLineNetEffectiveRent(iAnalysis);
    entry.ZoneARate = iAnalysis.ZoneARate();
    entry.ZoneARateNoIncentives = iAnalysis.ZoneARateNoIncentives();
    return entry;
}

// Only the file, a label and the error are set. The figures keep their defaults, and the label is
// the file name so the row can still be told apart.
TRVXScheduleEntry ErrorEntry(const QString& iFile, const QString& iError)
{
    TRVXScheduleEntry entry;
    entry.File = iFile;
    entry.Analysis = QFileInfo(iFile).fileName();
    entry.Error = iError;
    return entry;
}

// The analyses of a transaction file, each labelled with its transaction's type and date; the budget
// rents are no evidence of a letting and are left out.
QList<TRVXScheduleEntry> TransactionEntries(const QString& iFile, const TRVXAccTransactionManager& iTenancy)
{
    QList<TRVXScheduleEntry> entries;
    // The index runs across all transactions of the file. If the first transaction holds two
    // analyses, the second transaction's first analysis gets index 2, so (file, index) stays
    // unique within the file.
    int index = 0;
    for (int t = 0; t < iTenancy.NumberOfTransactions(); ++t) {
        const TRVXAccTransaction* transaction = iTenancy.Transaction(t);
        const QDate date = transaction->EventDate() > 0 ? DayCountToDate(transaction->EventDate()) : QDate();
        // The label is the event type followed by the date in dd/MM/yyyy, or the type alone when
        // there is no date.
        const QString label = date.isValid()
                                  ? transaction->EventType() + u' ' + date.toString(QStringLiteral("dd/MM/yyyy"))
                                  : transaction->EventType();
        for (int a = 0; a < transaction->NumberOfAnalyses(); ++a) {
            TRVXScheduleEntry entry = EntryOf(iFile, index++, *transaction->Analysis(a));
            entry.Transaction = label;
            // The analysis name becomes "label: name", so analyses of different transactions stay
            // distinguishable in the schedule.
            entry.Analysis = label + QStringLiteral(": ") + entry.Analysis;
            // The transaction's type and date replace the analysis's own. The tenancy's address
            // and town fill in only where the analysis has none.
            entry.TransactionType = transaction->EventType();
            if (date.isValid())
                entry.Date = date;
            if (entry.Address.isEmpty())
                entry.Address = iTenancy.Address();
            if (entry.Town.isEmpty())
                entry.Town = iTenancy.Town();
            entries.append(entry);
        }
    }
    // A file with no transactions, or none with analyses, still yields one row carrying the error,
    // rather than vanishing from the schedule.
    if (entries.isEmpty())
        entries.append(ErrorEntry(iFile, QStringLiteral("%1 holds no analysis of a transaction.").arg(iFile)));
    return entries;
}

// The value more entries share than any other among those iTake accepts; nullopt on a tie, where no
// value stands for most.
template <typename TValue>
std::optional<QString> MostCommon(const QList<TRVXScheduleEntry>& iEntries, TValue iValue,
                                  const std::function<bool(const TRVXScheduleEntry&)>& iTake)
{
    // Only readable entries that iTake accepts are counted. The order list remembers first
    // appearance, so the walk below is deterministic.
    QHash<QString, int> counts;
    QStringList order;
    for (const TRVXScheduleEntry& entry : iEntries) {
        if (!entry.IsReadable() || !iTake(entry))
            continue;
        const QString value = iValue(entry);
        if (!counts.contains(value))
            order.append(value);
        ++counts[value];
    }
    std::optional<QString> best;
    int bestCount = 0;
    // A tie resets best but keeps bestCount, so a later value must strictly exceed it. For
    // A,A,B,B,C: A leads with 2, B ties and clears it, C has 1, and the result is nullopt. For
    // A,B,B: B wins with 2. With no entries the result is nullopt.
    for (const QString& value : std::as_const(order)) {
        const int count = counts.value(value);
        if (count > bestCount) {
            best = value;
            bestCount = count;
        } else if (count == bestCount) {
            best.reset();
        }
    }
    return best;
}

// This is the unit an entry was measured in. It is separate from the schedule's own unit, fUnit.
QString UnitText(bool iMetric)
{
    return iMetric ? QStringLiteral("m²") : QStringLiteral("sq ft");
}

// A CSV field: quoted when it must be; a text that a spreadsheet would take for a formula starts with
// an apostrophe.
QString CsvText(const QString& iText)
{
    QString text = iText;
    // Only texts go through here; numbers use CsvNumber. "=SUM(A1)" becomes "'=SUM(A1)".
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
        text.prepend(u'\'');
    // Embedded quotes are doubled inside the quotes, so a"b is written as "a""b". "Unit 1, High
    // St" is simply quoted.
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
        return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return text;
}

// This uses fixed notation. Callers give 2 decimals for areas and rents, 4 for rates and 0 for the
// count.
QString CsvNumber(double iValue, int iDecimals)
{
    return QString::number(iValue, 'f', iDecimals);
}

} // namespace

QStringList ScheduleFiles(const QStringList& iPaths, QStringList& oMessages)
{
    QStringList files;
    // Duplicates are detected by canonical path, so a file reached through a link or another
    // relative path is listed once. What is stored is the cleaned absolute path as it was named.
    QSet<QString> seen;
    const auto add = [&](const QFileInfo& iFile) {
        const QString canonical = iFile.canonicalFilePath();
        // A file whose canonical path cannot be resolved is not added, and no message is given for
        // it.
        if (!canonical.isEmpty() && !seen.contains(canonical)) {
            seen.insert(canonical);
            files.append(QDir::cleanPath(iFile.absoluteFilePath()));
        }
    };
    for (const QString& path : iPaths) {
        const QFileInfo info(path);
        // Each problem only adds a message, and the remaining paths are still processed.
        if (!info.exists()) {
            oMessages.append(QStringLiteral("%1 does not exist.").arg(path));
        } else if (info.isDir()) {
            // A folder needs both read and execute permission before its contents can be listed.
            if (!info.isReadable() || !info.isExecutable()) {
                oMessages.append(QStringLiteral("The folder %1 cannot be read.").arg(path));
                continue;
            }
            QStringList found;
            // The search descends into subfolders and follows links, keeping readable files with
            // either extension.
            QDirIterator it(info.absoluteFilePath(), {QStringLiteral("*.rvxacc"), QStringLiteral("*.edacc")},
                            QDir::Files | QDir::Readable, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
            while (it.hasNext())
                found.append(it.next());
            // Found files are scheduled in the order of their paths, whatever order the disk keeps.
            std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
                return QString::compare(a, b, Qt::CaseInsensitive) < 0;
            });
            if (found.isEmpty())
                oMessages.append(QStringLiteral("The folder %1 holds no analysis or transaction files.").arg(path));
            for (const QString& file : std::as_const(found))
                add(QFileInfo(file));
        } else {
            // A file named directly is taken whatever its extension. ReadScheduleEntries decides
            // later whether it holds an analysis.
            add(info);
        }
    }
    return files;
}

QList<TRVXScheduleEntry> ReadScheduleEntries(const QString& iFile)
{
    TRVXLoadMessages messages; // this thread's messages, kept for the error
    std::unique_ptr<TRVXSaveableObject> root;
    // Loader failures become a single error entry, so one bad file never stops the others from
    // being read.
    try {
        root = TRVXObjectLoader::LoadObject(iFile);
    } catch (const TRVXError& e) {
        return {ErrorEntry(iFile, e.Message())};
    } catch (const std::exception& e) {
        return {
            ErrorEntry(iFile, QStringLiteral("%1 cannot be read: %2").arg(iFile, QString::fromLocal8Bit(e.what())))};
    }
    // With no exception and no object, the reason is chosen in order: the loader's messages, then
    // an empty file, then a file with no recognised sections.
    if (!root) {
        const QFileInfo file(iFile);
        QString why;
        if (!messages.List().isEmpty())
            why = messages.List().join(u' ');
        else if (file.exists() && file.size() == 0)
            why = QStringLiteral("%1 is not an analysis file: it is empty").arg(iFile);
        else
            why = QStringLiteral("%1 is not an analysis file: it holds none of the sections an analysis file is "
                                 "made of")
                      .arg(iFile);
        return {ErrorEntry(iFile, why)};
    }
    // This check runs only after a successful load, on the file itself.
    if (!ObjectFileIsComplete(iFile))
        return {ErrorEntry(iFile, QStringLiteral("%1 looks incomplete: it does not end with the FileCreated= line "
                                                 "every save writes, so it may have been cut off or damaged")
                                      .arg(iFile))};
    // The kind of root object decides the entries. An analysis gives index 0; a transaction
    // manager gives one entry per analysis.
    if (const auto* analysis = dynamic_cast<const TRVXAccommodationList*>(root.get()))
        return {EntryOf(iFile, 0, *analysis)};
    if (const auto* tenancy = dynamic_cast<const TRVXAccTransactionManager*>(root.get()))
        return TransactionEntries(iFile, *tenancy);
    return {ErrorEntry(iFile, QStringLiteral("%1 holds no analysis.").arg(iFile))};
}

TRVXScheduleEntry OutsideFolderEntry(const QString& iFile)
{
    // Native separators are used in the message, so the text depends only on iFile.
    return ErrorEntry(iFile, QStringLiteral("%1: outside the schedule's folder — not read (double-click to read it)")
                                 .arg(QDir::toNativeSeparators(iFile)));
}

bool IsOutsideFolderEntry(const TRVXScheduleEntry& iEntry)
{
    // The message is rebuilt for the entry's own file and compared, so this holds only while the
    // Error text and File are left as OutsideFolderEntry made them.
    return iEntry.Error == OutsideFolderEntry(iEntry.File).Error;
}

QList<TRVXScheduleEntry> ReadScheduleFiles(const QStringList& iFiles)
{
    // blockingMapped waits for every file and returns the results in iFiles' order, whatever order
    // the threads finish in.
    const QList<QList<TRVXScheduleEntry>> perFile =
        QtConcurrent::blockingMapped<QList<QList<TRVXScheduleEntry>>>(iFiles, ReadScheduleEntries);
    QList<TRVXScheduleEntry> entries;
    // Each file gives at least one entry, so the file count is a lower bound for the size.
    entries.reserve(iFiles.size());
    for (const QList<TRVXScheduleEntry>& file : perFile)
        entries.append(file);
    return entries;
}

bool ParseScheduleTone(const QString& iText, std::optional<double>& oFigure, QString& oError)
{
    const QString text = iText.trimmed();
    // An empty text or "median" in any case gives nullopt, which the schedule takes as "use the
    // median".
    if (text.isEmpty() || text.compare(QStringLiteral("median"), Qt::CaseInsensitive) == 0) {
        oFigure.reset();
        return true;
    }
    QString number = text;
    // One leading pound sign is dropped and the rest is trimmed, so "£ 25.5" gives 25.5.
    if (number.startsWith(u'£'))
        number.remove(0, 1);
    bool ok = false;
    const double figure = number.trimmed().toDouble(&ok);
    // NaN, infinity and negative figures are rejected. oFigure is left untouched when false is
    // returned.
    if (!ok || !std::isfinite(figure) || figure < 0) {
        oError = QStringLiteral("The tone \"%1\" is neither \"median\" nor a rate of 0 or more.").arg(iText);
        return false;
    }
    oFigure = figure;
    return true;
}

// --- the schedule ---

void TRVXEvidenceSchedule::Add(const QList<TRVXScheduleEntry>& iEntries)
{
    // Keys already present are collected first. Inserting each accepted entry's key also drops
    // duplicates within iEntries itself.
    QSet<QPair<QString, int>> present;
    for (const TRVXScheduleEntry& entry : std::as_const(fEntries))
        present.insert({entry.File, entry.Index});
    for (const TRVXScheduleEntry& entry : iEntries)
        if (!present.contains({entry.File, entry.Index})) {
            present.insert({entry.File, entry.Index});
            fEntries.append(entry);
        }
    // The majority values may have shifted, so Basis and every unticked Included flag are
    // recomputed.
    CheckBasis();
}

void TRVXEvidenceSchedule::Remove(int iRow)
{
    // An out-of-range row is ignored.
    if (iRow < 0 || iRow >= fEntries.size())
        return;
    fEntries.removeAt(iRow);
    CheckBasis();
}

void TRVXEvidenceSchedule::Clear()
{
    // Pending exclusions go too, but the unit and the tone are kept.
    fEntries.clear();
    fExcluded.clear();
}

void TRVXEvidenceSchedule::SetIncluded(int iRow, bool iIncluded)
{
    if (iRow >= 0 && iRow < fEntries.size()) {
        fEntries[iRow].Included = iIncluded;
        // TickSet makes later runs of CheckBasis leave this flag as the user set it.
        fEntries[iRow].TickSet = true;
    }
}

double TRVXEvidenceSchedule::ZoneARate(const TRVXScheduleEntry& iEntry) const
{
    // The conversion is left to the entry, which knows its own unit.
    return iEntry.RateIn(fUnit, iEntry.ZoneARate);
}

double TRVXEvidenceSchedule::ZoneARateNoIncentives(const TRVXScheduleEntry& iEntry) const
{
    return iEntry.RateIn(fUnit, iEntry.ZoneARateNoIncentives);
}

TRVXScheduleSummary TRVXEvidenceSchedule::Summary() const
{
    std::vector<double> rates;
    // Only entries whose Counts() is true contribute rates.
    for (const TRVXScheduleEntry& entry : fEntries)
        if (entry.Counts())
            rates.push_back(ZoneARate(entry));
    TRVXScheduleSummary summary;
    summary.Count = static_cast<int>(rates.size());
    if (!rates.empty()) {
        std::sort(rates.begin(), rates.end());
        const size_t n = rates.size();
        double sum = 0;
        for (double rate : rates)
            sum += rate;
        summary.Mean = sum / n;
        // For 10, 12, 20 the median is 12. For 10, 12, 20, 30 it is (12 + 20) / 2 = 16.
        summary.Median = n % 2 ? rates[n / 2] : (rates[n / 2 - 1] + rates[n / 2]) / 2;
        summary.Min = rates.front();
        summary.Max = rates.back();
        if (n > 1) {
            double squares = 0;
            for (double rate : rates)
                squares += (rate - summary.Mean) * (rate - summary.Mean);
            // This is the sample deviation. For 10 and 20 the mean is 15, the squares sum to 50,
            // and 50 / 1 gives a deviation of about 7.07.
            summary.StdDev = std::sqrt(squares / (n - 1));
        }
    }
    // With nothing counting and no tone set, the tone is the default median, 0. SummaryLines and
    // ToJson print it as empty or null in that case.
    summary.Tone = fTone ? *fTone : summary.Median;
    return summary;
}

void TRVXEvidenceSchedule::CheckBasis()
{
    const auto all = [](const TRVXScheduleEntry&) { return true; };
    // The majority values are fixed once, before any entry is judged, so the order of entries does
    // not change the result.
    const std::optional<QString> model = MostCommon(
        fEntries, [](const TRVXScheduleEntry& e) { return e.Model; }, all);
    const std::optional<QString> pattern = MostCommon(
        fEntries, [](const TRVXScheduleEntry& e) { return e.Pattern; },
        [](const TRVXScheduleEntry& e) { return e.Zoned; });
    const std::optional<QString> unit = MostCommon(
        fEntries, [](const TRVXScheduleEntry& e) { return UnitText(e.Metric); }, all);
    const std::optional<QString> floor = MostCommon(
        fEntries, [](const TRVXScheduleEntry& e) { return e.FloorType; }, all);
    for (TRVXScheduleEntry& entry : fEntries) {
        if (!entry.IsReadable()) {
            entry.Basis.clear();
            continue;
        }
        QStringList reasons;
        // A rate of another model, zoning or floor measure is no evidence of the same kind; a rate measured
        // in the other unit is converted and stays comparable.
        bool comparable = true;
        // A missing rate is recorded as a reason but does not clear comparable.
        if (!entry.HasRate())
            reasons << QStringLiteral("no Zone A rate");
        // The model is checked first. The zoning pattern is compared only when the model agrees,
        // so one entry never reports both.
        if (model && entry.Model != *model) {
            reasons << QStringLiteral("model %1, most are %2").arg(entry.Model, *model);
            comparable = false;
        } else if (entry.Zoned && pattern && !SameZoning(entry.Pattern, *pattern)) {
            reasons << QStringLiteral("zones %1, most are %2").arg(entry.Pattern, *pattern);
            comparable = false;
        }
        if (unit && UnitText(entry.Metric) != *unit)
            reasons << QStringLiteral("measured in %1, most in %2").arg(UnitText(entry.Metric), *unit);
        if (floor && entry.FloorType != *floor) {
            reasons << QStringLiteral("floor %1, most are %2").arg(entry.FloorType, *floor);
            comparable = false;
        }
        // For example: "model Overall, most are Zoned; floor Gross Internal, most are Net
        // Internal".
        entry.Basis = reasons.isEmpty() ? QStringLiteral("ok") : reasons.join(QStringLiteral("; "));
        // Until someone ticks it, an entry counts exactly when it is comparable with most.
        if (!entry.TickSet)
            entry.Included = comparable;
    }
}

QList<TRVXScheduleSummaryLine> TRVXEvidenceSchedule::SummaryLines() const
{
    const TRVXScheduleSummary s = Summary();
    const auto figure = [&](double iValue) { return s.Count > 0 ? std::optional<double>(iValue) : std::nullopt; };
    // Count is not a rate (IsRate false). Each rate is nullopt when nothing counts, so the exports
    // print nothing rather than 0.
    return {{QStringLiteral("Count"), double(s.Count), false},
            {QStringLiteral("Mean"), figure(s.Mean)},
            {QStringLiteral("Median"), figure(s.Median)},
            {QStringLiteral("Min"), figure(s.Min)},
            {QStringLiteral("Max"), figure(s.Max)},
            {QStringLiteral("Standard deviation"), figure(s.StdDev)},
            {fTone ? QStringLiteral("Tone (as set)") : QStringLiteral("Tone (the median)"),
             fTone ? std::optional<double>(s.Tone) : figure(s.Tone)}};
}

QString TRVXEvidenceSchedule::ToCsv() const
{
    const QString per = fUnit == TRVXScheduleUnit::SquareMetres ? QStringLiteral("m²") : QStringLiteral("sq ft");
    QStringList lines;
    lines << QStringList{QStringLiteral("File"),
                         QStringLiteral("Analysis"),
                         QStringLiteral("Address"),
                         QStringLiteral("Town"),
                         QStringLiteral("Transaction type"),
                         QStringLiteral("Date"),
                         QStringLiteral("Model"),
                         QStringLiteral("Floor type"),
                         QStringLiteral("Review clause"),
                         QStringLiteral("Total area (%1)").arg(per),
                         QStringLiteral("ITZA or area (%1)").arg(per),
                         QStringLiteral("Headline rent"),
                         QStringLiteral("Net effective rent"),
                         QStringLiteral("Zone A rate (£ per %1)").arg(per),
                         QStringLiteral("Zone A rate without incentives (£ per %1)").arg(per),
                         QStringLiteral("Weighting"),
                         QStringLiteral("Included"),
                         QStringLiteral("Basis"),
                         QStringLiteral("Error")}
                 .join(u',');
    for (const TRVXScheduleEntry& e : fEntries) {
        QStringList fields{CsvText(e.File), CsvText(e.Analysis)};
        // Unreadable rows get 14 empty fields in place of the figures, keeping Included, Basis and
        // Error in the same columns as the 19-column header.
        if (e.IsReadable())
            fields << CsvText(e.Address) << CsvText(e.Town) << CsvText(e.TransactionType)
                   << (e.Date.isValid() ? e.Date.toString(Qt::ISODate) : QString()) << CsvText(e.Model)
                   << CsvText(e.FloorType) << CsvText(e.ReviewClause) << CsvNumber(e.AreaIn(fUnit, e.TotalArea), 2)
                   << CsvNumber(e.AreaIn(fUnit, e.ItzaOrArea), 2) << CsvNumber(e.HeadlineRent, 2)
                   << CsvNumber(e.NetEffectiveRent, 2) << CsvNumber(ZoneARate(e), 4)
                   << CsvNumber(ZoneARateNoIncentives(e), 4) << CsvText(e.Pattern);
        else
            for (int i = 0; i < 14; ++i)
                fields << QString();
        // Included is printed from Counts(), not from the raw tick.
        fields << (e.Counts() ? QStringLiteral("yes") : QStringLiteral("no")) << CsvText(e.Basis) << CsvText(e.Error);
        lines << fields.join(u',');
    }
    // The summary of the rows above, a label and its figure a line, under a blank line.
    lines << QString();
    // Rate labels take the unit, as in "Mean (£ per sq ft)". Rates are printed with 4 decimals and
    // the count with none.
    for (const TRVXScheduleSummaryLine& line : SummaryLines())
        lines << CsvText(line.IsRate ? QStringLiteral("%1 (£ per %2)").arg(line.Label, per) : line.Label) + u',' +
                     (line.Value ? CsvNumber(*line.Value, line.IsRate ? 4 : 0) : QString());
    // Lines end in CRLF, including the last.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString TRVXEvidenceSchedule::ToJson() const
{
    QJsonArray rows;
    for (const TRVXScheduleEntry& e : fEntries) {
        QJsonObject row{{QStringLiteral("File"), e.File},
                        {QStringLiteral("Analysis"), e.Analysis},
                        {QStringLiteral("Included"), e.Counts()},
                        {QStringLiteral("Error"), e.IsReadable() ? QJsonValue() : QJsonValue(e.Error)}};
        if (e.IsReadable()) {
            row.insert(QStringLiteral("Address"), e.Address);
            row.insert(QStringLiteral("Town"), e.Town);
            row.insert(QStringLiteral("TransactionType"), e.TransactionType);
            row.insert(QStringLiteral("Date"),
                       e.Date.isValid() ? QJsonValue(e.Date.toString(Qt::ISODate)) : QJsonValue());
            row.insert(QStringLiteral("Model"), e.Model);
            row.insert(QStringLiteral("Pattern"), e.Pattern);
            row.insert(QStringLiteral("ZoneARate"), ZoneARate(e));
            row.insert(QStringLiteral("ZoneARateNoIncentives"), ZoneARateNoIncentives(e));
            row.insert(QStringLiteral("Basis"), e.Basis);
        } else {
            row.insert(QStringLiteral("ZoneARate"), QJsonValue());
            row.insert(QStringLiteral("ZoneARateNoIncentives"), QJsonValue());
            row.insert(QStringLiteral("Basis"), QJsonValue());
        }
        rows.append(row);
    }
    const TRVXScheduleSummary s = Summary();
    // Figures are null when nothing counts. A tone the user set is always written as a number.
    const auto figure = [&s](double iValue) { return s.Count > 0 ? QJsonValue(iValue) : QJsonValue(); };
    const QJsonObject summary{{QStringLiteral("Count"), s.Count},
                              {QStringLiteral("Mean"), figure(s.Mean)},
                              {QStringLiteral("Median"), figure(s.Median)},
                              {QStringLiteral("Min"), figure(s.Min)},
                              {QStringLiteral("Max"), figure(s.Max)},
                              {QStringLiteral("StdDev"), figure(s.StdDev)},
                              {QStringLiteral("Tone"), fTone ? QJsonValue(*fTone) : figure(s.Tone)}};
    const QJsonObject root{{QStringLiteral("Unit"), ScheduleUnitName(fUnit)},
                           {QStringLiteral("Rows"), rows},
                           {QStringLiteral("Summary"), summary}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

void TRVXEvidenceSchedule::Save(const QString& iFileName) const
{
    const QDir folder = QFileInfo(iFileName).absoluteDir();
    QJsonArray files, excluded;
    QSet<QString> listed;
    for (const TRVXScheduleEntry& e : fEntries) {
        // Paths are written relative to the schedule file's folder, which Load resolves them
        // against.
        const QString relative = folder.relativeFilePath(e.File);
        // A transaction file giving several entries is listed once, in order of first appearance.
        if (!listed.contains(e.File)) {
            listed.insert(e.File);
            files.append(relative);
        }
        // The raw tick is saved, not Counts(), so an unreadable entry that is still ticked is not
        // listed as excluded.
        if (!e.Included)
            excluded.append(QJsonObject{{QStringLiteral("File"), relative}, {QStringLiteral("Index"), e.Index}});
    }
    const QJsonObject root{{QStringLiteral("Schedule"), kScheduleMark},
                           {QStringLiteral("Version"), 1},
                           {QStringLiteral("Unit"), ScheduleUnitName(fUnit)},
                           {QStringLiteral("Tone"), fTone ? QJsonValue(*fTone) : QJsonValue(QStringLiteral("median"))},
                           {QStringLiteral("Files"), files},
                           {QStringLiteral("Excluded"), excluded}};
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed save
    // therefore leaves any earlier file as it was.
    QSaveFile file(iFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0 ||
        !file.commit())
        throw TRVXError(QStringLiteral("The schedule could not be saved as %1: %2").arg(iFileName, file.errorString()));
}

void TRVXEvidenceSchedule::Load(const QString& iFileName, QStringList& oFiles, QStringList* oOutside)
{
    // Every check below runs before Clear, so a rejected file leaves this schedule unchanged.
    QFile file(iFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TRVXError(QStringLiteral("The schedule %1 could not be opened: %2").arg(iFileName, file.errorString()));
    const QString notSchedule = QStringLiteral("%1 is not an evidence schedule file.").arg(iFileName);
    if (file.size() > kLargestScheduleFile)
        throw TRVXError(notSchedule);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    const QJsonObject root = document.object();
    // A parse error or a missing or different mark rejects the file.
    if (error.error != QJsonParseError::NoError || root.value(QStringLiteral("Schedule")).toString() != kScheduleMark)
        throw TRVXError(notSchedule);
    TRVXScheduleUnit unit = TRVXScheduleUnit::SquareFeet;
    // A missing unit defaults to "sqft". An unknown name rejects the file.
    if (!ScheduleUnitFromName(root.value(QStringLiteral("Unit")).toString(QStringLiteral("sqft")), unit))
        throw TRVXError(notSchedule);
    std::optional<double> tone;
    const QJsonValue toneValue = root.value(QStringLiteral("Tone"));
    // A numeric tone must be finite and 0 or more. A missing tone, or "median", means the median;
    // anything else rejects the file.
    if (toneValue.isDouble()) {
        tone = toneValue.toDouble();
        if (!std::isfinite(*tone) || *tone < 0)
            throw TRVXError(notSchedule);
    } else if (!toneValue.isUndefined() && toneValue.toString() != u"median") {
        throw TRVXError(notSchedule);
    }
    const QDir folder = QFileInfo(iFileName).absoluteDir();
    // Relative names resolve against the schedule's folder. An absolute name stays absolute, so it
    // can land outside the folder.
    const auto absolute = [&folder](const QString& iPath) { return QDir::cleanPath(folder.absoluteFilePath(iPath)); };
    // Inside the folder means so once links are followed; a name that does not exist yet is judged as
    // written.
    const QString inside = (folder.canonicalPath().isEmpty() ? folder.absolutePath() : folder.canonicalPath()) + u'/';
    const auto isInside = [&inside](const QString& iPath) {
        const QString canonical = QFileInfo(iPath).canonicalFilePath();
        return (canonical.isEmpty() ? iPath : canonical).startsWith(inside);
    };
    QStringList files;
    QStringList outside;
    for (const QJsonValue& value : root.value(QStringLiteral("Files")).toArray()) {
        // A non-string or empty name rejects the whole file.
        if (!value.isString() || value.toString().isEmpty())
            throw TRVXError(notSchedule);
        const QString named = absolute(value.toString());
        (isInside(named) ? files : outside).append(named);
    }
    QList<QPair<QString, int>> excluded;
    for (const QJsonValue& value : root.value(QStringLiteral("Excluded")).toArray()) {
        // A value that is not an object gives an empty object, whose missing File rejects the
        // file. A missing Index reads as 0.
        const QJsonObject item = value.toObject();
        if (!item.value(QStringLiteral("File")).isString())
            throw TRVXError(notSchedule);
        excluded.append(
            {absolute(item.value(QStringLiteral("File")).toString()), item.value(QStringLiteral("Index")).toInt()});
    }
    // Clear also drops earlier exclusions before this file's take their place. oFiles is replaced,
    // not appended to.
    Clear();
    fUnit = unit;
    fTone = tone;
    fExcluded = excluded;
    oFiles = files;
    // When oOutside is null, the outside names are dropped.
    if (oOutside)
        *oOutside = outside;
}

void TRVXEvidenceSchedule::ApplyExclusions()
{
    // A schedule kept in a file keeps its ticks as they were saved, on the basis or not.
    for (TRVXScheduleEntry& entry : fEntries) {
        // Entries are matched by the absolute path Load built. Their File must therefore have the
        // same form for an exclusion to apply.
        entry.Included = !fExcluded.contains({entry.File, entry.Index});
        entry.TickSet = true;
    }
    // The list is consumed, so a second call finds it empty and ticks every entry.
    fExcluded.clear();
}
