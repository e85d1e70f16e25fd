// The "Evidence Schedule" window driven as a user drives it, offscreen: folders added (with a file that
// is no analysis), rows ticked out, the unit and the tone changed, filters, the schedule saved and
// reopened elsewhere, the exports read back by other programs, a load cancelled and a row double-clicked.

#include "schedule/fmEvidenceSchedule.h"
#include "support/RVXFindNamed.h"
#include "support/RVXUserInput.h"

#include "analysis/RVXAccommodation.h"
#include "analysis/RVXAnalysisRegistry.h"
#include "desktop/RVXDateBox.h"
#include "schedule/RVXScheduleChart.h"
#include "schedule/RVXScheduleFilterModel.h"
#include "schedule/RVXScheduleTableModel.h"
#include "support/RVXSampleLettings.h"
#include "support/RVXScriptedDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

constexpr double kSquareFootInSquareMetres = 0.09290304;

struct TLetting
{
    double Rate;
    QString Town;
    QDate Date;
    bool Overall = false;
};

// A zoned analysis (or an overall one) at a Zone A rate, in a town, let on a date; the address carries
// the file's name so that rows can be told apart in every export.
void WriteLetting(const QString& iFile, const TLetting& iLetting)
{
    TSampleLetting letting;
    letting.ZoneARate = iLetting.Rate;
    letting.Town = iLetting.Town;
    letting.Date = iLetting.Date;
    letting.Overall = iLetting.Overall;
    WriteSampleLetting(iFile, letting);
}

// Four lettings at £50, £60, £70 and £80 (files a … d) in two towns over two years, and a note that is
// no analysis in a subfolder.
QStringList WriteStreet(const QString& iFolder)
{
    const QList<TLetting> lettings{{50, QStringLiteral("Harrogate"), QDate(2023, 3, 1)},
                                   {60, QStringLiteral("Ripon"), QDate(2023, 9, 1)},
                                   {70, QStringLiteral("Harrogate"), QDate(2024, 3, 1)},
                                   {80, QStringLiteral("Ripon"), QDate(2024, 9, 1)}};
    QStringList files;
    for (int i = 0; i < lettings.size(); ++i) {
        files << QDir(iFolder).filePath(QStringLiteral("%1.rvxacc").arg(QChar(u'a' + i)));
        WriteLetting(files.last(), lettings.at(i));
    }
    QDir(iFolder).mkpath(QStringLiteral("notes"));
    QFile note(QDir(iFolder).filePath(QStringLiteral("notes/viewing.rvxacc")));
    if (note.open(QIODevice::WriteOnly))
        note.write("Viewed on a wet Tuesday; the agent will send the lease.\n");
    return files;
}

QString ReadText(const QString& iFile)
{
    QFile file(iFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What another program prints; fails the test when it cannot run.
QString RunProgram(const QString& iProgram, const QStringList& iArguments)
{
    QProcess process;
    process.start(iProgram, iArguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(iProgram), process.readAllStandardError().constData());
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestScheduleWindow : public QObject
{
    Q_OBJECT

private:
    // A fresh window, shown, with its controls found by name.
    void NewForm()
    {
        fForm = std::make_unique<TEvidenceScheduleForm>();
        fForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(fForm.get()));
    }
    // A control of the window.
    template <typename T> T* Control(const char* iName) const
    {
        return FindNamed<T>(fForm.get(), QLatin1String(iName));
    }
    // Adds a folder through "Add Folder..." and waits until its files are read.
    void AddFolder(const QString& iFolder)
    {
        QSignalSpy finished(fForm.get(), &TEvidenceScheduleForm::LoadFinished);
        fDialogs.Answer(iFolder);
        Control<QAction>("actAddFolder")->trigger();
        QTRY_COMPARE(finished.count(), 1);
    }
    // The schedule's row of the file with that name.
    int RowOf(const QString& iFileName) const
    {
        const QList<TRVXScheduleEntry>& entries = fForm->Schedule().Entries();
        for (int row = 0; row < entries.size(); ++row)
            if (QFileInfo(entries.at(row).File).fileName() == iFileName)
                return row;
        return -1;
    }
    // Ticks or unticks a row through the table, as a click on its box does.
    void Tick(const QString& iFileName, bool iTicked)
    {
        const QModelIndex source = fForm->TableModel()->index(RowOf(iFileName), sccFile);
        const QModelIndex shown = fForm->FilterModel()->mapFromSource(source);
        QVERIFY(shown.isValid());
        QVERIFY(fForm->FilterModel()->setData(shown, iTicked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
    }
    void TypeTone(const QString& iText)
    {
        auto* tone = Control<QLineEdit>("edTone");
        tone->setFocus();
        tone->selectAll();
        TypeInto(tone, iText);
        PressKey(tone, Qt::Key_Return);
    }
    QString CellText(const QString& iFileName, int iColumn) const
    {
        return fForm->TableModel()->index(RowOf(iFileName), iColumn).data().toString();
    }
    QList<double> ChartRates() const
    {
        QList<double> rates;
        for (const QPointF& point : fForm->Chart()->Points()->points())
            rates << point.y();
        std::sort(rates.begin(), rates.end());
        return rates;
    }

    TRVXScriptedDialogs fDialogs;
    std::unique_ptr<TRVXDialogsScope> fScope;
    std::unique_ptr<TEvidenceScheduleForm> fForm;
    std::unique_ptr<QTemporaryDir> fWork;
    QString fStreet; // the four lettings and the note, in the work folder

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        RegisterAnalysisClasses();
        fScope = std::make_unique<TRVXDialogsScope>(fDialogs);
    }

    void init()
    {
        fDialogs.Clear();
        fWork = std::make_unique<QTemporaryDir>();
        fStreet = fWork->filePath(QStringLiteral("street"));
        QDir().mkpath(fStreet);
        WriteStreet(fStreet);
        NewForm();
    }

    void cleanup()
    {
        fForm.reset();
        QVERIFY2(fDialogs.Unanswered().isEmpty(), qPrintable(fDialogs.Unanswered().join(u'\n')));
    }

    // "Add Files" takes several files at once; a file already in the schedule is not added again.
    void addFilesTakesSeveral()
    {
        const QString shop = QStringLiteral(RVX_EXAMPLES_DIR "/high-street-shop.rvxacc");
        const QString store = QStringLiteral(RVX_EXAMPLES_DIR "/overall-store.rvxacc");
        for (int round = 0; round < 2; ++round) {
            QSignalSpy finished(fForm.get(), &TEvidenceScheduleForm::LoadFinished);
            fDialogs.Answer(shop + u'\n' + store);
            Control<QAction>("actAddFiles")->trigger();
            QTRY_COMPARE(finished.count(), 1);
            QCOMPARE(fForm->TableModel()->rowCount(), 2);
        }
        QCOMPARE(fDialogs.AskedKinds(), (QStringList{"ChooseFilesToOpen", "ChooseFilesToOpen"}));
        QVERIFY(RowOf(QStringLiteral("high-street-shop.rvxacc")) >= 0);
        QVERIFY(RowOf(QStringLiteral("overall-store.rvxacc")) >= 0);
    }

    // The example analyses and a file that is no analysis, found through a subfolder: a row each, the
    // note greyed with its error and never counted, and no message for a folder that could be read.
    void addFolderListsEveryFileAndTheUnreadableOne()
    {
        const QString folder = fWork->filePath(QStringLiteral("examples"));
        QDir().mkpath(folder + QStringLiteral("/older"));
        const QStringList examples = QDir(QStringLiteral(RVX_EXAMPLES_DIR)).entryList({QStringLiteral("*.rvxacc")});
        QCOMPARE(examples.size(), 3);
        for (const QString& example : examples)
            QVERIFY(QFile::copy(QStringLiteral(RVX_EXAMPLES_DIR "/") + example,
                                folder + QStringLiteral("/older/") + example));
        QFile note(folder + QStringLiteral("/agent-notes.rvxacc"));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write("Not an analysis.");
        note.close();

        AddFolder(folder);
        QCOMPARE(fDialogs.AskedKinds(), QStringList{QStringLiteral("ChooseFolder")});
        QCOMPARE(fForm->TableModel()->rowCount(), 4);
        const int noteRow = RowOf(QStringLiteral("agent-notes.rvxacc"));
        QVERIFY(noteRow >= 0);
        const QModelIndex noteIndex = fForm->TableModel()->index(noteRow, sccFile);
        // A file that is no analysis goes by its name, once.
        QCOMPARE(noteIndex.data().toString(), QStringLiteral("agent-notes.rvxacc"));
        QVERIFY(!fForm->TableModel()->index(noteRow, sccError).data().toString().isEmpty());
        QVERIFY(!noteIndex.data(Qt::CheckStateRole).isValid());
        QVERIFY(!(fForm->TableModel()->flags(noteIndex) & Qt::ItemIsUserCheckable));
        QVERIFY(noteIndex.data(Qt::ForegroundRole).isValid());
        QVERIFY(fForm->TableModel()->index(noteRow, sccZoneARate).data().toString().isEmpty());
        for (const QString& example : examples) {
            const int row = RowOf(example);
            QVERIFY2(row >= 0, qPrintable(example));
            // The store is measured gross internal among net internal lettings: it starts out of the figures.
            QCOMPARE(fForm->TableModel()->index(row, sccFile).data(Qt::CheckStateRole).value<Qt::CheckState>(),
                     example == u"overall-store.rvxacc" ? Qt::Unchecked : Qt::Checked);
            QVERIFY(fForm->TableModel()->index(row, sccError).data().toString().isEmpty());
            QVERIFY(CellText(example, sccZoneARate).startsWith(u'£'));
        }
        // An example without a Zone A rate, or left out, is listed, greyed, but not counted.
        int counted = 0;
        for (const QString& example : examples) {
            const TRVXScheduleEntry& entry = fForm->Schedule().Entries().at(RowOf(example));
            counted += entry.Counts() ? 1 : 0;
            QCOMPARE(fForm->TableModel()->index(RowOf(example), sccZoneARate).data(Qt::ForegroundRole).isValid(),
                     !entry.Counts());
        }
        QCOMPARE(counted, 1); // the shop; the offices have no Zone A rate
        QCOMPARE(fForm->ShownSummary().Count, counted);
        QCOMPARE(fForm->Chart()->Points()->count(), counted);
        QCOMPARE(Control<QProgressBar>("pbLoad")->isVisible(), false);
        QCOMPARE(Control<QPushButton>("btnCancelLoad")->isVisible(), false);

        // A model the others are not on is flagged with why, in the basis column and its tooltip.
        int flagged = 0;
        for (int row = 0; row < 4; ++row) {
            const QModelIndex basis = fForm->TableModel()->index(row, sccBasis);
            if (row != noteRow && basis.data().toString() != u"ok") {
                ++flagged;
                QVERIFY(basis.data(Qt::BackgroundRole).isValid());
                QVERIFY(basis.data(Qt::ToolTipRole).toString().contains(basis.data().toString()));
            }
        }
        QVERIFY(flagged > 0);

        // Adding the same folder again adds nothing twice.
        AddFolder(folder);
        QCOMPARE(fForm->TableModel()->rowCount(), 4);
    }

    // What cannot be added is said once, whatever else is added with it.
    void addSaysOnceWhatCannotBeAdded_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<int>("rows");
        QTest::newRow("an empty folder") << QStringList{QStringLiteral("empty")} << 0;
        QTest::newRow("a path that has gone, with a good folder")
            << QStringList{QStringLiteral("gone"), QStringLiteral("street")} << 5;
    }

    void addSaysOnceWhatCannotBeAdded()
    {
        QFETCH(QStringList, paths);
        QFETCH(int, rows);
        QDir().mkpath(fWork->filePath(QStringLiteral("empty")));
        QStringList absolute;
        for (const QString& path : paths)
            absolute << fWork->filePath(path);
        QSignalSpy finished(fForm.get(), &TEvidenceScheduleForm::LoadFinished);
        fForm->AddPaths(absolute);
        if (rows > 0)
            QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(fDialogs.AskedKinds(), QStringList{QStringLiteral("ShowError")});
        QCOMPARE(fForm->TableModel()->rowCount(), rows);
    }

    // The summary line, the chart and the summary figures follow the ticks: the rows of £50 … £80, then
    // £80 ticked out, then ticked in again.
    void tickingRowsChangesTheSummaryAndTheChart()
    {
        AddFolder(fStreet);
        QCOMPARE(fForm->TableModel()->rowCount(), 5);
        TRVXScheduleSummary summary = fForm->ShownSummary();
        QCOMPARE(summary.Count, 4);
        QCOMPARE(summary.Mean, 65.0);
        QCOMPARE(summary.Median, 65.0);
        QCOMPARE(summary.StdDev, 12.909944487358056);
        QCOMPARE(ChartRates(), (QList<double>{50, 60, 70, 80}));

        Tick(QStringLiteral("d.rvxacc"), false);
        summary = fForm->ShownSummary();
        QCOMPARE(summary.Count, 3);
        QCOMPARE(summary.Mean, 60.0);
        QCOMPARE(summary.Median, 60.0);
        QCOMPARE(summary.Min, 50.0);
        QCOMPARE(summary.Max, 70.0);
        QCOMPARE(summary.StdDev, 10.0);
        const QString line = Control<QLabel>("lblSummary")->text();
        for (const char* figure : {"mean £60.00", "median £60.00", "lowest £50.00", "highest £70.00",
                                   "standard deviation £10.00", "tone £60.00"})
            QVERIFY2(line.contains(QString::fromUtf8(figure)), qPrintable(line));
        QVERIFY(line.contains(QStringLiteral("3 rows")));
        QCOMPARE(ChartRates(), (QList<double>{50, 60, 70}));
        const QList<QPointF> tone = fForm->Chart()->ToneLine()->points();
        QCOMPARE(tone.size(), 2);
        QCOMPARE(tone.at(0).y(), 60.0);
        QCOMPARE(tone.at(1).y(), 60.0);
        QVERIFY(!fForm->Schedule().Entries().at(RowOf(QStringLiteral("d.rvxacc"))).Included);

        Tick(QStringLiteral("d.rvxacc"), true);
        QCOMPARE(fForm->ShownSummary().Count, 4);
        QCOMPARE(ChartRates().size(), 4);
    }

    // Square metres show every rate 1/0.09290304 times the rate per square foot and every area 0.09290304
    // times; a tone set in one unit keeps its meaning in the other.
    void unitSwitchConvertsRatesAreasAndTheTone()
    {
        AddFolder(fStreet);
        TypeTone(QStringLiteral("55"));
        const QString file = QStringLiteral("c.rvxacc");
        const double areaPerSqFt = fForm->Schedule().Entries().at(RowOf(file)).TotalArea;
        auto* unit = Control<QComboBox>("cbxUnit");
        unit->setCurrentIndex(unit->findData(static_cast<int>(TRVXScheduleUnit::SquareMetres)));
        QCOMPARE(fForm->Schedule().Unit(), TRVXScheduleUnit::SquareMetres);

        const double factor = 1 / kSquareFootInSquareMetres;
        QCOMPARE(CellText(file, sccZoneARate), QStringLiteral("£%L1").arg(70 * factor, 0, 'f', 2));
        QCOMPARE(CellText(file, sccTotalArea),
                 QStringLiteral("%L1").arg(areaPerSqFt * kSquareFootInSquareMetres, 0, 'f', 2));
        QVERIFY(
            fForm->TableModel()->headerData(sccZoneARate, Qt::Horizontal).toString().contains(QStringLiteral("m²")));
        const TRVXScheduleSummary summary = fForm->ShownSummary();
        QVERIFY(qAbs(summary.Mean - 65 * factor) < 1e-9);
        QVERIFY(qAbs(summary.Tone - 55 * factor) < 1e-9);
        QCOMPARE(Control<QLineEdit>("edTone")->text(), QString::number(55 * factor, 'f', 2));
        QVERIFY(qAbs(ChartRates().last() - 80 * factor) < 1e-9);

        unit->setCurrentIndex(unit->findData(static_cast<int>(TRVXScheduleUnit::SquareFeet)));
        QCOMPARE(CellText(file, sccZoneARate), QStringLiteral("£70.00"));
        QVERIFY(qAbs(*fForm->Schedule().ToneFigure() - 55) < 1e-9);
    }

    // Every heading shows whole: on the empty window, once files are read, and after the unit changes
    // the headings and the figures.
    void everyHeadingFitsItsColumn()
    {
        auto* table = Control<QTableView>("tvSchedule");
        QHeaderView* header = table->horizontalHeader();
        const auto cutHeadings = [&] {
            QStringList cut;
            for (int column = 0; column < header->count() - 1; ++column) // the last one stretches
                if (header->sectionSize(column) < header->sectionSizeHint(column))
                    cut << fForm->TableModel()->headerData(column, Qt::Horizontal).toString();
            return cut;
        };
        QCOMPARE(cutHeadings(), QStringList{});
        AddFolder(fStreet);
        QCOMPARE(cutHeadings(), QStringList{});
        auto* unit = Control<QComboBox>("cbxUnit");
        unit->setCurrentIndex(unit->findData(static_cast<int>(TRVXScheduleUnit::SquareMetres)));
        QCOMPARE(cutHeadings(), QStringList{});
        for (int column = sccTotalArea; column <= sccZoneARateNoIncentives; ++column)
            QVERIFY2(table->columnWidth(column) >= static_cast<QAbstractItemView*>(table)->sizeHintForColumn(column),
                     qPrintable(fForm->TableModel()->headerData(column, Qt::Horizontal).toString()));
    }

    // A tone that is neither "median" nor a rate is refused with a message, and the tone before stays.
    void badToneIsRefusedAndTheOldOneStays_data()
    {
        QTest::addColumn<QString>("before"); // empty: the median
        QTest::addColumn<QString>("typed");
        QTest::newRow("words, after the median") << QString() << QStringLiteral("about sixty");
        QTest::newRow("a negative rate, after a figure") << QStringLiteral("62.5") << QStringLiteral("-5");
        QTest::newRow("a figure with letters") << QStringLiteral("58") << QStringLiteral("58x");
    }

    void badToneIsRefusedAndTheOldOneStays()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        AddFolder(fStreet);
        if (!before.isEmpty())
            TypeTone(before);
        const std::optional<double> tone = fForm->Schedule().ToneFigure();
        const QString toneText = Control<QLineEdit>("edTone")->text();
        QCOMPARE(tone.has_value(), !before.isEmpty());
        fDialogs.Clear();

        TypeTone(typed);
        QCOMPARE(fDialogs.AskedKinds(), QStringList{QStringLiteral("ShowError")});
        QVERIFY(fDialogs.AskedTexts().constFirst().contains(typed));
        QCOMPARE(fForm->Schedule().ToneFigure(), tone);
        QCOMPARE(Control<QLineEdit>("edTone")->text(), toneText);
        QCOMPARE(fForm->ShownSummary().Tone, before.isEmpty() ? 65.0 : before.toDouble());
        QCOMPARE(fForm->Chart()->ToneLine()->points().constFirst().y(), fForm->ShownSummary().Tone);

        // Back to the median by its name.
        TypeTone(QStringLiteral("Median"));
        QVERIFY(!fForm->Schedule().ToneFigure().has_value());
        QCOMPARE(Control<QLineEdit>("edTone")->text(), QStringLiteral("median"));
    }

    // The filters hide rows, and the summary and chart cover the rows shown and ticked; an unreadable
    // file stays in view.
    void filtersNarrowTheRowsAndTheSummary_data()
    {
        QTest::addColumn<QString>("town");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("shownRows");
        QTest::addColumn<QList<double>>("rates");
        QTest::newRow("a town") << QStringLiteral("Ripon") << QString() << QDate() << QDate() << 4
                                << QList<double>{45, 60, 80};
        QTest::newRow("from a date") << QString() << QString() << QDate(2023, 9, 1) << QDate() << 4
                                     << QList<double>{60, 70, 80};
        QTest::newRow("a date range") << QString() << QString() << QDate(2023, 6, 1) << QDate(2024, 6, 1) << 3
                                      << QList<double>{60, 70};
        QTest::newRow("a town and a date")
            << QStringLiteral("Harrogate") << QString() << QDate(2024, 1, 1) << QDate() << 2 << QList<double>{70};
        QTest::newRow("a model") << QString() << QStringLiteral("Overall") << QDate() << QDate() << 2
                                 << QList<double>{45};
    }

    void filtersNarrowTheRowsAndTheSummary()
    {
        QFETCH(QString, town);
        QFETCH(QString, model);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, shownRows);
        QFETCH(QList<double>, rates);
        WriteLetting(fStreet + QStringLiteral("/e.rvxacc"), {45, QStringLiteral("Ripon"), QDate(2022, 1, 1), true});
        AddFolder(fStreet);
        QCOMPARE(fForm->TableModel()->rowCount(), 6);
        // The overall letting among zoned ones starts out of the figures; the user counts it in.
        QCOMPARE(fForm->TableModel()
                     ->index(RowOf(QStringLiteral("e.rvxacc")), sccFile)
                     .data(Qt::CheckStateRole)
                     .value<Qt::CheckState>(),
                 Qt::Unchecked);
        Tick(QStringLiteral("e.rvxacc"), true);
        const TRVXScheduleSummary everything = fForm->ShownSummary();

        auto* towns = Control<QComboBox>("cbxTown");
        auto* models = Control<QComboBox>("cbxModel");
        if (!town.isEmpty())
            towns->setCurrentIndex(towns->findData(town));
        if (!model.isEmpty()) {
            QVERIFY(models->findData(model) > 0);
            models->setCurrentIndex(models->findData(model));
        }
        Control<TRVXDateBox>("dtpFrom")->SetDate(from);
        Control<TRVXDateBox>("dtpTo")->SetDate(to);

        QCOMPARE(Control<QTableView>("tvSchedule")->model()->rowCount(), shownRows);
        QCOMPARE(ChartRates(), rates);
        const TRVXScheduleSummary summary = fForm->ShownSummary();
        QCOMPARE(summary.Count, rates.size());
        QCOMPARE(summary.Max, rates.last());
        QVERIFY(Control<QLabel>("lblSummary")->text().contains(QStringLiteral("of 6 rows shown")));
        // The unreadable note is among the rows shown whatever the filters.
        bool noteShown = false;
        for (int row = 0; row < shownRows; ++row)
            noteShown |= !fForm->FilterModel()->index(row, sccError).data().toString().isEmpty();
        QVERIFY(noteShown);

        towns->setCurrentIndex(0);
        models->setCurrentIndex(0);
        Control<TRVXDateBox>("dtpFrom")->SetDate({});
        Control<TRVXDateBox>("dtpTo")->SetDate({});
        QCOMPARE(fForm->ShownSummary().Count, everything.Count);
    }

    // A saved schedule reopened from a copy of its folder elsewhere: the same files (named relative to
    // the schedule), the row left out still out, the unit and the tone as they were.
    void savedScheduleReopensElsewhere()
    {
        AddFolder(fStreet);
        Tick(QStringLiteral("b.rvxacc"), false);
        auto* unit = Control<QComboBox>("cbxUnit");
        unit->setCurrentIndex(unit->findData(static_cast<int>(TRVXScheduleUnit::SquareMetres)));
        TypeTone(QStringLiteral("700"));
        const QString saved = fStreet + QStringLiteral("/high-street.rvxschedule");
        fDialogs.Answer(saved);
        Control<QAction>("actSaveSchedule")->trigger();
        QVERIFY(QFileInfo::exists(saved));
        const QJsonObject root = QJsonDocument::fromJson(ReadText(saved).toUtf8()).object();
        const QJsonArray files = root.value(QStringLiteral("Files")).toArray();
        QCOMPARE(files.size(), 5);
        for (const QJsonValue& file : files)
            QVERIFY2(QDir::isRelativePath(file.toString()), qPrintable(file.toString()));

        // The folder moves; the schedule goes with it.
        const QString moved = fWork->filePath(QStringLiteral("moved"));
        QVERIFY(QDir().rename(fStreet, moved));
        NewForm();
        QSignalSpy finished(fForm.get(), &TEvidenceScheduleForm::LoadFinished);
        fDialogs.Answer(moved + QStringLiteral("/high-street.rvxschedule"));
        Control<QAction>("actOpenSchedule")->trigger();
        QTRY_COMPARE(finished.count(), 1);

        QCOMPARE(fForm->TableModel()->rowCount(), 5);
        for (const TRVXScheduleEntry& entry : fForm->Schedule().Entries()) {
            QVERIFY2(entry.File.startsWith(moved), qPrintable(entry.File));
            QCOMPARE(entry.Included, QFileInfo(entry.File).fileName() != u"b.rvxacc");
        }
        QCOMPARE(fForm->Schedule().Unit(), TRVXScheduleUnit::SquareMetres);
        QCOMPARE(Control<QComboBox>("cbxUnit")->currentData().toInt(),
                 static_cast<int>(TRVXScheduleUnit::SquareMetres));
        QCOMPARE(fForm->Schedule().ToneFigure(), std::optional<double>(700));
        QCOMPARE(Control<QLineEdit>("edTone")->text(), QStringLiteral("700.00"));
        QCOMPARE(fForm->ShownSummary().Count, 3);
        QVERIFY(CellText(QStringLiteral("a.rvxacc"), sccZoneARate)
                    .startsWith(QStringLiteral("£%L1").arg(50 / kSquareFootInSquareMetres, 0, 'f', 2)));

        // A file that is not a schedule is refused, and the schedule shown stays.
        fDialogs.Answer(moved + QStringLiteral("/a.rvxacc"));
        Control<QAction>("actOpenSchedule")->trigger();
        QCOMPARE(fDialogs.AskedKinds().constLast(), QStringLiteral("ShowError"));
        QCOMPARE(fForm->TableModel()->rowCount(), 5);
    }

    // The CSV export holds the rows shown, one line each after the heading, with the rates in the unit.
    void csvExportHoldsTheRowsShown()
    {
        AddFolder(fStreet);
        auto* towns = Control<QComboBox>("cbxTown");
        towns->setCurrentIndex(towns->findData(QStringLiteral("Harrogate")));
        const QString csv = fWork->filePath(QStringLiteral("harrogate.csv"));
        fDialogs.Answer(csv);
        Control<QAction>("actExportCsv")->trigger();
        const QStringList all = ReadText(csv).split(QStringLiteral("\r\n"));
        // The heading, a.rvxacc, c.rvxacc and the note; a blank line and the summary of those rows.
        QCOMPARE(all.at(4), QString());
        QCOMPARE(all.at(5), QStringLiteral("Count,2"));
        QCOMPARE(all.at(6).section(u',', 0, 0), QStringLiteral("Mean (£ per sq ft)"));
        QCOMPARE(all.at(11).section(u',', 0, 0), QStringLiteral("Tone (the median) (£ per sq ft)"));
        const QStringList lines = all.mid(0, 4);
        QVERIFY(lines.at(0).contains(QStringLiteral("Zone A rate (£ per sq ft)")));
        QCOMPARE(lines.filter(QStringLiteral("a High Street")).size(), 1);
        QCOMPARE(lines.filter(QStringLiteral("c High Street")).size(), 1);
        QCOMPARE(lines.filter(QStringLiteral("Ripon")).size(), 0);
        QCOMPARE(lines.filter(QStringLiteral("viewing.rvxacc")).size(), 1);
    }

    // The workbook opens in openpyxl: the heading row kept in view, a row per entry with real dates and figures
    // in their formats, then the summary's figures; it prints landscape, one page wide, the heading on each page.
    void excelExportOpensInOpenpyxl()
    {
        AddFolder(fStreet);
        Tick(QStringLiteral("a.rvxacc"), false);
        const QString xlsx = fWork->filePath(QStringLiteral("street.xlsx"));
        fDialogs.Answer(xlsx);
        Control<QAction>("actExportExcel")->trigger();
        QVERIFY(QFileInfo::exists(xlsx));
        const QString script = QStringLiteral(
            "import sys, json, datetime, openpyxl\n"
            "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
            "rows = [[{'v': (v.value.isoformat() if isinstance(v.value, datetime.datetime) else v.value),\n"
            "          'f': v.number_format} for v in row] for row in ws.iter_rows()]\n"
            "print(json.dumps({'rows': rows, 'freeze': ws.freeze_panes, 'titles': ws.print_title_rows,\n"
            "  'orientation': ws.page_setup.orientation, 'fitToWidth': ws.page_setup.fitToWidth,\n"
            "  'fitToHeight': ws.page_setup.fitToHeight,\n"
            "  'fitToPage': ws.sheet_properties.pageSetUpPr.fitToPage,\n"
            "  'widths': [ws.column_dimensions[c].width for c in 'ABCDEFGHIJKLMNOPQR']}))\n");
        const QJsonObject sheet =
            QJsonDocument::fromJson(
                RunProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, xlsx}).toUtf8())
                .object();
        const QJsonArray rows = sheet.value("rows").toArray();
        QVERIFY(rows.size() > 10);
        const auto cell = [&rows](int iRow, int iColumn) { return rows.at(iRow).toArray().at(iColumn).toObject(); };
        QCOMPARE(cell(0, 0).value("v").toString(), QStringLiteral("File"));
        QCOMPARE(cell(0, 12).value("v").toString(), QStringLiteral("Zone A rate (£ per sq ft)"));
        QCOMPARE(sheet.value("freeze").toString(), QStringLiteral("A2"));
        QCOMPARE(sheet.value("titles").toString(), QStringLiteral("$1:$1"));
        QCOMPARE(sheet.value("orientation").toString(), QStringLiteral("landscape"));
        QCOMPARE(sheet.value("fitToWidth").toInt(), 1);
        QCOMPARE(sheet.value("fitToHeight").toInt(), 0);
        QVERIFY(sheet.value("fitToPage").toBool());
        for (const QJsonValue& width : sheet.value("widths").toArray())
            QVERIFY(width.toDouble() >= 9);
        QStringList addresses;
        for (int row = 1; row <= 5; ++row) {
            addresses << cell(row, 2).value("v").toString();
            if (cell(row, 2).value("v").toString() == u"c High Street") {
                QCOMPARE(cell(row, 12).value("v").toDouble(), 70.0);
                QCOMPARE(cell(row, 12).value("f").toString(), QStringLiteral("\"£\"#,##0.00;\\-\"£\"#,##0.00"));
                QCOMPARE(cell(row, 10).value("f").toString(), QStringLiteral("\"£\"#,##0;\\-\"£\"#,##0"));
                QCOMPARE(cell(row, 8).value("f").toString(), QStringLiteral("#,##0"));
                // A real date, shown as the rest of the program shows dates.
                QVERIFY2(cell(row, 5).value("v").toString().startsWith(QStringLiteral("20")),
                         qPrintable(cell(row, 5).value("v").toString()));
                QCOMPARE(cell(row, 5).value("f").toString(), QStringLiteral("dd/mm/yyyy"));
            }
        }
        QCOMPARE(addresses.filter(QStringLiteral("High Street")).size(), 4);
        QVERIFY(cell(6, 0).value("v").isNull()); // the blank row before the summary
        const auto summaryValue = [&](const QString& iLabel) {
            for (int row = 0; row < rows.size(); ++row)
                if (cell(row, 0).value("v").toString().startsWith(iLabel))
                    return cell(row, 1).value("v").toDouble();
            return -1.0;
        };
        QCOMPARE(summaryValue(QStringLiteral("Count")), 3.0);
        QCOMPARE(summaryValue(QStringLiteral("Mean")), 70.0);
        QCOMPARE(summaryValue(QStringLiteral("Median")), 70.0);
        QCOMPARE(summaryValue(QStringLiteral("Standard deviation")), 10.0);
        QCOMPARE(summaryValue(QStringLiteral("Tone")), 70.0);
    }

    // The PDF report, read back by pdftotext: the title, every entry's address, the note's error and the
    // summary in pounds.
    void pdfExportReadsBack()
    {
        AddFolder(fStreet);
        TypeTone(QStringLiteral("66.5"));
        const QString pdf = fWork->filePath(QStringLiteral("street.pdf"));
        fDialogs.Answer(pdf);
        Control<QAction>("actExportPdf")->trigger();
        QVERIFY(QFileInfo::exists(pdf));
        const QString text =
            RunProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("Evidence Schedule")), qPrintable(text));
        for (const char* address : {"a High Street", "b High Street", "c High Street", "d High Street"})
            QVERIFY2(text.contains(QLatin1String(address)), address);
        for (const char* figure : {"£50.00", "£80.00", "£65.00", "£12.91", "£66.50"})
            QVERIFY2(text.contains(QString::fromUtf8(figure)), figure);
        QVERIFY(text.contains(QStringLiteral("viewing.rvxacc")));
        QVERIFY(text.contains(QStringLiteral("Tone: as set")));

        // The schedule prints on A4 turned on its side (842 by 595 points).
        const QString info = RunProgram(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QStringLiteral("Page size:")), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("842 x 595")), qPrintable(info.section(u'\n', 0, 0)));
    }

    // An export that cannot be written says why and leaves no file behind.
    void failedExportSaysWhyAndLeavesNoFile_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("CSV") << QStringLiteral("actExportCsv") << QStringLiteral("csv");
        QTest::newRow("Excel") << QStringLiteral("actExportExcel") << QStringLiteral("xlsx");
        QTest::newRow("PDF") << QStringLiteral("actExportPdf") << QStringLiteral("pdf");
    }

    void failedExportSaysWhyAndLeavesNoFile()
    {
        QFETCH(QString, action);
        QFETCH(QString, suffix);
        AddFolder(fStreet);
        fDialogs.Clear();
        const QString target = fWork->filePath(QStringLiteral("no-such-folder/street.") + suffix);
        fDialogs.Answer(target);
        fForm->findChild<QAction*>(action)->trigger();
        QCOMPARE(fDialogs.AskedKinds(), (QStringList{QStringLiteral("ChooseFileToSave"), QStringLiteral("ShowError")}));
        QVERIFY2(fDialogs.AskedTexts().constLast().contains(QStringLiteral("street.") + suffix),
                 qPrintable(fDialogs.AskedTexts().constLast()));
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(QDir(fWork->path()).entryList(QDir::Files).size(), 0);
    }

    // Cancelling a long load stops it and keeps the files read, in their order. The files after the fifth
    // wait to be read until the cancel has been pressed.
    void cancelledLoadKeepsWhatWasRead()
    {
        const QString many = fWork->filePath(QStringLiteral("many"));
        QDir().mkpath(many);
        const QString first = many + QStringLiteral("/0000.rvxacc");
        WriteLetting(first, {55, QStringLiteral("York"), QDate(2024, 1, 1)});
        constexpr int kFiles = 40;
        constexpr int kReadFreely = 5;
        for (int i = 1; i < kFiles; ++i)
            QVERIFY(QFile::copy(first, many + QStringLiteral("/%1.rvxacc").arg(i, 4, 10, QLatin1Char('0'))));
        // Shared with the readers, and opened wide whatever happens, so that no reader is left waiting.
        const auto gate = std::make_shared<QSemaphore>();
        const auto openGate = qScopeGuard([gate] { gate->release(kFiles); });
        fForm->SetReader([gate](const QString& iFile) {
            if (QFileInfo(iFile).completeBaseName().toInt() >= kReadFreely)
                gate->acquire();
            return ReadScheduleEntries(iFile);
        });

        QSignalSpy finished(fForm.get(), &TEvidenceScheduleForm::LoadFinished);
        fForm->AddPaths({many});
        QVERIFY(fForm->IsLoading());
        QVERIFY(Control<QProgressBar>("pbLoad")->isVisible());
        QCOMPARE(Control<QProgressBar>("pbLoad")->maximum(), kFiles);
        QVERIFY(!Control<QAction>("actAddFolder")->isEnabled());
        QTRY_VERIFY(fForm->TableModel()->rowCount() > 0);
        const int rowsAtCancel = fForm->TableModel()->rowCount();
        QVERIFY(Control<QPushButton>("btnCancelLoad")->isVisible());
        ClickAt(Control<QPushButton>("btnCancelLoad"));
        gate->release(kFiles); // the readers that waited finish; no file after them is read
        QTRY_COMPARE(finished.count(), 1);

        const int kept = fForm->TableModel()->rowCount();
        QVERIFY(kept >= rowsAtCancel);
        // At most one file waited in each reading thread when the cancel came.
        QVERIFY2(kept <= kReadFreely + fForm->ReadingThreads(), qPrintable(QString::number(kept)));
        QVERIFY(!fForm->IsLoading());
        QVERIFY(!Control<QProgressBar>("pbLoad")->isVisible());
        QVERIFY(!Control<QPushButton>("btnCancelLoad")->isVisible());
        QVERIFY(Control<QAction>("actAddFolder")->isEnabled());
        QStringList names;
        for (const TRVXScheduleEntry& entry : fForm->Schedule().Entries())
            names << QFileInfo(entry.File).fileName();
        QStringList sorted = names;
        sorted.sort();
        QCOMPARE(names, sorted);
        QCOMPARE(names.constFirst(), QStringLiteral("0000.rvxacc"));
        QCOMPARE(fForm->ShownSummary().Count, kept);
        fForm->SetReader(ReadScheduleEntries);
    }

    // A double-click on a row asks for its file to be opened in the calculator.
    void doubleClickAsksToOpenTheFile()
    {
        AddFolder(fStreet);
        QSignalSpy open(fForm.get(), &TEvidenceScheduleForm::OpenAnalysisRequested);
        auto* table = Control<QTableView>("tvSchedule");
        table->horizontalHeader()->setSortIndicator(sccZoneARate, Qt::DescendingOrder); // d.rvxacc (£80) first
        const QModelIndex top = table->model()->index(0, sccAddress);
        QCOMPARE(top.data().toString(), QStringLiteral("d High Street"));
        const QPoint centre = table->visualRect(top).center();
        ClickAt(table->viewport(), centre);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(open.count(), 1);
        QCOMPARE(open.at(0).at(0).toString(), QDir(fStreet).filePath(QStringLiteral("d.rvxacc")));
        QCOMPARE(open.at(0).at(1).toInt(), 0);
    }

    // A schedule file decides nothing outside its folder: names that lead out (up a level, an absolute path,
    // a device) are listed, not read, and read one at a time when the user double-clicks and says yes; a
    // pipe inside the folder is refused at once instead of blocking a reader for ever.
    void namesOutsideTheSchedulesFolderAreReadOnlyWhenAsked()
    {
        const QString folder = fWork->filePath(QStringLiteral("schedules"));
        QVERIFY(QDir().mkpath(folder));
        WriteLetting(folder + QStringLiteral("/inside.rvxacc"), {55, QStringLiteral("Harrogate"), QDate(2024, 3, 1)});
        QCOMPARE(::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe.rvxacc")).constData(), 0600), 0);
        const QString schedule = folder + QStringLiteral("/hostile.rvxschedule");
        {
            QFile file(schedule);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QJsonDocument(QJsonObject{{"Schedule", "Shopwise evidence schedule"},
                                                 {"Files", QJsonArray{"inside.rvxacc", "pipe.rvxacc",
                                                                      "../street/a.rvxacc", "/dev/zero"}}})
                           .toJson());
        }
        QSignalSpy finished(fForm.get(), &TEvidenceScheduleForm::LoadFinished);
        fDialogs.Answer(schedule);
        Control<QAction>("actOpenSchedule")->trigger();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(fForm->TableModel()->rowCount(), 4);
        const auto errorOf = [this](const QString& iName) {
            return fForm->Schedule().Entries().at(RowOf(iName)).Error;
        };
        QCOMPARE(errorOf(QStringLiteral("inside.rvxacc")), QString());
        QVERIFY2(errorOf(QStringLiteral("pipe.rvxacc")).contains(u"is not a file but a folder, device or pipe"),
                 qPrintable(errorOf(QStringLiteral("pipe.rvxacc"))));
        for (const char* name : {"a.rvxacc", "zero"})
            QVERIFY2(errorOf(QLatin1String(name)).contains(u"outside the schedule's folder — not read"),
                     qPrintable(errorOf(QLatin1String(name))));
        QCOMPARE(fForm->ShownSummary().Count, 1);

        // Double-clicking the one up a level asks, and reads it once the user says yes.
        auto* table = Control<QTableView>("tvSchedule");
        const QModelIndex shown =
            fForm->FilterModel()->mapFromSource(fForm->TableModel()->index(RowOf(QStringLiteral("a.rvxacc")), sccFile));
        table->scrollTo(shown);
        const QPoint centre = table->visualRect(shown).center();
        fDialogs.Answer(TRVXAnswer::Yes);
        ClickAt(table->viewport(), centre);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(fDialogs.AskedKinds().constLast(), QStringLiteral("ConfirmYesNo"));
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(errorOf(QStringLiteral("a.rvxacc")), QString());
        QCOMPARE(fForm->ShownSummary().Count, 2);
    }

    // Remove takes the selected rows off, and the summary follows.
    void removeTakesTheSelectedRowsOff()
    {
        AddFolder(fStreet);
        auto* table = Control<QTableView>("tvSchedule");
        const QModelIndex a = fForm->FilterModel()->mapFromSource(fForm->TableModel()->index(RowOf("a.rvxacc"), 0));
        const QModelIndex d = fForm->FilterModel()->mapFromSource(fForm->TableModel()->index(RowOf("d.rvxacc"), 0));
        table->selectionModel()->select(a, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        table->selectionModel()->select(d, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Control<QAction>("actRemove")->trigger();
        QCOMPARE(fForm->TableModel()->rowCount(), 3);
        QCOMPARE(RowOf(QStringLiteral("a.rvxacc")), -1);
        QCOMPARE(RowOf(QStringLiteral("d.rvxacc")), -1);
        QCOMPARE(fForm->ShownSummary().Mean, 65.0);
        QCOMPARE(ChartRates(), (QList<double>{60, 70}));
    }
};

QTEST_MAIN(TestScheduleWindow)
#include "tst_schedulewindow.moc"
