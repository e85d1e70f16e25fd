/*
 * Runs the evidence schedule window: it owns the schedule, shows it through the table model and a
 * filter model, and fills it from the loader. Files the user adds and files named by an opened
 * schedule both go through StartLoad; each EntriesRead batch is appended and shown as it arrives,
 * and LoadDone applies the saved exclusions only when the load came from a schedule file. Every
 * change to the entries goes through ScheduleChanged, which refills the town and model choices and
 * then calls ShownRowsChanged, which redoes the summary line and chart from a copy of the rows the
 * filter accepts. Adding, opening and removing are refused or disabled while a load runs, and the
 * summary, chart and exports all work on the filtered rows, not the whole schedule.
 */
#include "schedule/fmEvidenceSchedule.h"

#include "desktop/RVXDateBox.h"
#include "desktop/RVXDialogs.h"
#include "objects/RVXDisplayFormat.h"
#include "objects/RVXError.h"
#include "schedule/RVXScheduleChart.h"
#include "schedule/RVXScheduleExport.h"
#include "schedule/RVXScheduleFilterModel.h"
#include "schedule/RVXScheduleTableModel.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

const QString kAnalysisFilter = QStringLiteral(
    "Analyses and Transactions (*.rvxacc *.edacc);;Analysis Files (*.rvxacc);;Transaction Files (*.edacc)");
const QString kScheduleFilter = QStringLiteral("Evidence Schedules (*.rvxschedule)");
// The same rate format as the table's Zone A columns, so that the summary's figures match the
// cells.
const QString kRateFormat = QStringLiteral("£###,##0.00");
// The widest a text column starts, so that a long address leaves room for the figures.
constexpr int kWidestTextColumn = 220;

QLabel* MakeLabel(const QString& iText, QWidget* iParent, const char* iName)
{
    auto* label = new QLabel(iText, iParent);
    label->setObjectName(QString::fromLatin1(iName));
    return label;
}

} // namespace

TEvidenceScheduleForm::TEvidenceScheduleForm(QWidget* AOwner) : QMainWindow(AOwner)
{
    setObjectName(QStringLiteral("fmEvidenceSchedule"));
    setWindowTitle(QStringLiteral("Evidence Schedule"));
    if (AOwner != nullptr)
        setWindowFlag(Qt::Window);
    // The table and filter must exist before CreateControls, which hands the filter to the view.
    fTable = new TRVXScheduleTableModel(fSchedule, this);
    fFilter = new TRVXScheduleFilterModel(this);
    fFilter->setSourceModel(fTable);
    // File dialogs start in the user's documents folder until a file or folder has been chosen.
    fLastFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    CreateActions();
    CreateControls();
    resize(1200, 800);

    // These connections come after CreateControls because pbLoad is only made there.
    connect(&fLoader, &TRVXScheduleLoader::Finished, this, &TEvidenceScheduleForm::LoadDone);
    connect(&fLoader, &TRVXScheduleLoader::EntriesRead, this, &TEvidenceScheduleForm::EntriesRead);
    connect(&fLoader, &TRVXScheduleLoader::ProgressRangeChanged, pbLoad, &QProgressBar::setRange);
    connect(&fLoader, &TRVXScheduleLoader::ProgressValueChanged, pbLoad, &QProgressBar::setValue);
    connect(fTable, &TRVXScheduleTableModel::IncludedChanged, this, &TEvidenceScheduleForm::ShownRowsChanged);
    // Hides the progress row and enables the actions, then fills the empty choices and the summary
    // for an empty schedule.
    ShowLoading(false);
    ScheduleChanged();
}

TEvidenceScheduleForm::~TEvidenceScheduleForm()
{
    // The tone box loses the focus as the window goes: its editing must reach no half-destroyed window.
    edTone->disconnect(this);
    // A load under way ends (the loader waits for its readers) before the schedule it fills goes.
    fLoader.disconnect(this);
}

// Each action carries its hint as both its tooltip and its status-bar text, and runs its handler
// on the window when triggered.
QAction* TEvidenceScheduleForm::MakeAction(const char* iName, const QString& iCaption, const QString& iHint,
                                           void (TEvidenceScheduleForm::*iHandler)())
{
    auto* action = new QAction(iCaption, this);
    action->setObjectName(QString::fromLatin1(iName));
    action->setToolTip(iHint);
    action->setStatusTip(iHint);
    connect(action, &QAction::triggered, this, iHandler);
    return action;
}

void TEvidenceScheduleForm::CreateActions()
{
    using F = TEvidenceScheduleForm;
    actAddFiles = MakeAction("actAddFiles", QStringLiteral("Add Files..."),
                             QStringLiteral("Add analysis and transaction files"), &F::actAddFilesExecute);
    actAddFolder = MakeAction("actAddFolder", QStringLiteral("Add Folder..."),
                              QStringLiteral("Add every analysis and transaction file of a folder and its subfolders"),
                              &F::actAddFolderExecute);
    actRemove = MakeAction("actRemove", QStringLiteral("Remove"),
                           QStringLiteral("Take the selected rows off the schedule"), &F::actRemoveExecute);
    actRemove->setShortcut(QKeySequence::Delete);
    actOpenSchedule =
        MakeAction("actOpenSchedule", QStringLiteral("Open Schedule..."),
                   QStringLiteral("Open a saved schedule and read its files again"), &F::actOpenScheduleExecute);
    actSaveSchedule = MakeAction("actSaveSchedule", QStringLiteral("Save Schedule..."),
                                 QStringLiteral("Save the files, the rows left out, the unit and the tone"),
                                 &F::actSaveScheduleExecute);
    actExportCsv =
        MakeAction("actExportCsv", QStringLiteral("Export CSV..."),
                   QStringLiteral("Export the rows shown as comma-separated values"), &F::actExportCsvExecute);
    actExportExcel = MakeAction("actExportExcel", QStringLiteral("Export Excel..."),
                                QStringLiteral("Export the rows shown and their summary to an Excel workbook"),
                                &F::actExportExcelExecute);
    actExportPdf =
        MakeAction("actExportPdf", QStringLiteral("Export PDF..."),
                   QStringLiteral("Print the rows shown and their summary to a PDF file"), &F::actExportPdfExecute);
}

void TEvidenceScheduleForm::CreateControls()
{
    tbSchedule = addToolBar(QStringLiteral("Schedule"));
    tbSchedule->setObjectName(QStringLiteral("tbSchedule"));
    tbSchedule->setMovable(false);
    tbSchedule->setFloatable(false);
    tbSchedule->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbSchedule->addAction(actAddFiles);
    tbSchedule->addAction(actAddFolder);
    tbSchedule->addAction(actRemove);
    tbSchedule->addSeparator();
    tbSchedule->addAction(actOpenSchedule);
    tbSchedule->addAction(actSaveSchedule);
    tbSchedule->addSeparator();
    tbSchedule->addAction(actExportCsv);
    tbSchedule->addAction(actExportExcel);
    tbSchedule->addAction(actExportPdf);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlSchedule"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setSpacing(6);

    auto* options = new QHBoxLayout;
    options->setSpacing(6);
    cbxUnit = new QComboBox(central);
    cbxUnit->setObjectName(QStringLiteral("cbxUnit"));
    // Each unit is stored as an int in the item's data, which cbxUnitChange reads back and
    // OpenSchedule searches with findData.
    cbxUnit->addItem(QStringLiteral("per sq ft"), QVariant::fromValue(static_cast<int>(TRVXScheduleUnit::SquareFeet)));
    cbxUnit->addItem(QStringLiteral("per m²"), QVariant::fromValue(static_cast<int>(TRVXScheduleUnit::SquareMetres)));
    edTone = new QLineEdit(central);
    edTone->setObjectName(QStringLiteral("edTone"));
    edTone->setToolTip(QStringLiteral("\"median\", or the Zone A rate you take as the tone"));
    edTone->setMaximumWidth(110);
    cbxTown = new QComboBox(central);
    cbxTown->setObjectName(QStringLiteral("cbxTown"));
    cbxTown->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbxTown->setMinimumContentsLength(12);
    cbxModel = new QComboBox(central);
    cbxModel->setObjectName(QStringLiteral("cbxModel"));
    cbxModel->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbxModel->setMinimumContentsLength(10);
    dtpFrom = new TRVXDateBox(central);
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    dtpFrom->setToolTip(QStringLiteral("The earliest transaction date shown; empty for no limit"));
    dtpTo = new TRVXDateBox(central);
    dtpTo->setObjectName(QStringLiteral("dtpTo"));
    dtpTo->setToolTip(QStringLiteral("The latest transaction date shown; empty for no limit"));
    options->addWidget(MakeLabel(QStringLiteral("Rates and areas:"), central, "lblUnit"));
    options->addWidget(cbxUnit);
    options->addSpacing(12);
    options->addWidget(MakeLabel(QStringLiteral("Tone:"), central, "lblTone"));
    options->addWidget(edTone);
    options->addStretch(1);
    options->addWidget(MakeLabel(QStringLiteral("Town:"), central, "lblTown"));
    options->addWidget(cbxTown);
    options->addSpacing(6);
    options->addWidget(MakeLabel(QStringLiteral("Model:"), central, "lblModel"));
    options->addWidget(cbxModel);
    options->addSpacing(6);
    options->addWidget(MakeLabel(QStringLiteral("Dates from:"), central, "lblFrom"));
    options->addWidget(dtpFrom);
    options->addWidget(MakeLabel(QStringLiteral("to:"), central, "lblTo"));
    options->addWidget(dtpTo);
    layout->addLayout(options);

    pcSchedule = new QTabWidget(central);
    pcSchedule->setObjectName(QStringLiteral("pcSchedule"));
    tvSchedule = new QTableView(pcSchedule);
    tvSchedule->setObjectName(QStringLiteral("tvSchedule"));
    tvSchedule->setModel(fFilter);
    tvSchedule->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvSchedule->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvSchedule->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvSchedule->setWordWrap(false);
    tvSchedule->verticalHeader()->setVisible(false);
    // Rows are a fixed height of the font's height plus eight pixels.
    tvSchedule->verticalHeader()->setDefaultSectionSize(tvSchedule->fontMetrics().height() + 8);
    tvSchedule->horizontalHeader()->setStretchLastSection(true);
    // No column is sorted until the user clicks a heading: the rows stand in the order they were added.
    tvSchedule->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Sorting is turned on only after the indicator is set to no column, so enabling it does not
    // sort the rows by the first column straight away.
    tvSchedule->setSortingEnabled(true);
    chtSchedule = new TRVXScheduleChart(pcSchedule);
    pcSchedule->addTab(tvSchedule, QStringLiteral("Table"));
    pcSchedule->addTab(chtSchedule, QStringLiteral("Chart"));
    layout->addWidget(pcSchedule, 1);

    lblSummary = MakeLabel(QString(), central, "lblSummary");
    lblSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblSummary->setWordWrap(true);
    layout->addWidget(lblSummary);

    auto* loading = new QHBoxLayout;
    lblLoad = MakeLabel(QString(), central, "lblLoad");
    pbLoad = new QProgressBar(central);
    pbLoad->setObjectName(QStringLiteral("pbLoad"));
    btnCancelLoad = new QPushButton(QStringLiteral("Cancel"), central);
    btnCancelLoad->setObjectName(QStringLiteral("btnCancelLoad"));
    loading->addWidget(lblLoad);
    loading->addWidget(pbLoad, 1);
    loading->addWidget(btnCancelLoad);
    layout->addLayout(loading);
    setCentralWidget(central);

    // Every control is connected once it exists; OpenSchedule blocks the unit box's signal when it
    // sets the unit itself.
    connect(cbxUnit, &QComboBox::currentIndexChanged, this, &TEvidenceScheduleForm::cbxUnitChange);
    connect(edTone, &QLineEdit::editingFinished, this, &TEvidenceScheduleForm::edToneEditingFinished);
    connect(cbxTown, &QComboBox::currentIndexChanged, this, &TEvidenceScheduleForm::FilterChange);
    connect(cbxModel, &QComboBox::currentIndexChanged, this, &TEvidenceScheduleForm::FilterChange);
    connect(dtpFrom, &TRVXDateBox::DateChanged, this, &TEvidenceScheduleForm::FilterChange);
    connect(dtpTo, &TRVXDateBox::DateChanged, this, &TEvidenceScheduleForm::FilterChange);
    connect(tvSchedule, &QTableView::doubleClicked, this, &TEvidenceScheduleForm::tvScheduleDoubleClicked);
    connect(btnCancelLoad, &QPushButton::clicked, this, &TEvidenceScheduleForm::btnCancelLoadClick);
    // Headings that change with the unit keep room for their text.
    connect(fTable, &QAbstractItemModel::headerDataChanged, this, &TEvidenceScheduleForm::FitColumns);
    // A new schedule shows its tone as "median" until one is set.
    ShowTone();
    FitColumns();
}

// ---------------------------------------------------------------------------------------------
// Loading

void TEvidenceScheduleForm::AddPaths(const QStringList& iPaths)
{
    // The loader's Start needs any earlier load to have finished, so new paths are turned away
    // rather than queued.
    if (IsLoading()) {
        Dialogs().ShowInformation(
            QStringLiteral("Files are being read. Wait for them, or cancel, before adding more."));
        return;
    }
    QStringList messages;
    // Every problem met while turning the paths into files is shown in one error, and any files
    // that were found are still read.
    const QStringList files = ScheduleFiles(iPaths, messages);
    if (!messages.isEmpty())
        Dialogs().ShowError(messages.join(u'\n'));
    if (!files.isEmpty())
        StartLoad(files, false);
}

void TEvidenceScheduleForm::StartLoad(const QStringList& iFiles, bool iApplyExclusions)
{
    // The flag is kept for LoadDone, because the load ends later on the loader's signal.
    fApplyExclusions = iApplyExclusions;
    lblLoad->setText(QStringLiteral("Reading %1 files...").arg(iFiles.size()));
    ShowLoading(true);
    fLoader.Start(iFiles);
}

void TEvidenceScheduleForm::EntriesRead(const QList<TRVXScheduleEntry>& iEntries)
{
    fSchedule.Add(iEntries);
    fTable->Refresh();
    ScheduleChanged();
}

// Exclusions from an opened schedule wait until the load has ended, whole or cancelled, so they
// are applied once to all the entries added by then.
void TEvidenceScheduleForm::LoadDone()
{
    if (fApplyExclusions) {
        fSchedule.ApplyExclusions();
        fTable->Refresh();
        ScheduleChanged();
    }
    ShowLoading(false);
    FitColumns();
    // LoadFinished is emitted only after the controls are restored and the columns fitted.
    Q_EMIT LoadFinished();
}

// Every column is sized to its contents, then any wider than kWidestTextColumn is cut back, though
// never below its heading's size hint. Example: cells 400 wide with a heading hint of 150 give
// 220; with a hint of 260 they give 260.
void TEvidenceScheduleForm::FitColumns()
{
    tvSchedule->resizeColumnsToContents();
    QHeaderView* header = tvSchedule->horizontalHeader();
    for (int column = 0; column < sccColumnCount; ++column)
        if (tvSchedule->columnWidth(column) > kWidestTextColumn)
            tvSchedule->setColumnWidth(column, std::max(kWidestTextColumn, header->sectionSizeHint(column)));
}

void TEvidenceScheduleForm::CancelLoad()
{
    // With no load running there is nothing to cancel; closeEvent calls this either way.
    if (!IsLoading())
        return;
    fLoader.Cancel();
    // The label and the disabled button stand until the loader's Finished reaches LoadDone, which
    // hides them.
    lblLoad->setText(QStringLiteral("Cancelling..."));
    btnCancelLoad->setEnabled(false);
}

void TEvidenceScheduleForm::ShowLoading(bool iLoading)
{
    lblLoad->setVisible(iLoading);
    pbLoad->setVisible(iLoading);
    btnCancelLoad->setVisible(iLoading);
    btnCancelLoad->setEnabled(iLoading);
    // Save and the three exports stay enabled during a load; they work on whatever rows have
    // arrived.
    for (QAction* action : {actAddFiles, actAddFolder, actRemove, actOpenSchedule})
        action->setEnabled(!iLoading);
}

// ---------------------------------------------------------------------------------------------
// The schedule shown

TRVXEvidenceSchedule TEvidenceScheduleForm::ShownSchedule() const
{
    // A fresh schedule with the same unit and tone, holding only the rows the filter accepts; the
    // summary, chart and exports all read this copy.
    TRVXEvidenceSchedule shown;
    shown.SetUnit(fSchedule.Unit());
    shown.SetToneFigure(fSchedule.ToneFigure());
    // The entries are copied as they stand: their basis was judged among all the schedule's entries.
    for (const TRVXScheduleEntry& entry : fSchedule.Entries())
        if (fFilter->Accepts(entry))
            shown.Entries().append(entry);
    return shown;
}

QString TEvidenceScheduleForm::SummaryText() const
{
    // The statistics cover only the filtered rows; the scope note is added only when a filter is
    // set, for example " (12 of 40 rows shown by the filters)".
    const TRVXEvidenceSchedule shown = ShownSchedule();
    const TRVXScheduleSummary s = shown.Summary();
    const QString unit = ScheduleUnitLabel(fSchedule.Unit());
    const QString tone = fSchedule.ToneFigure() ? QStringLiteral("as set") : QStringLiteral("the median");
    QString scope;
    if (fFilter->FiltersSet())
        scope = QStringLiteral(" (%1 of %2 rows shown by the filters)")
                    .arg(shown.Entries().size())
                    .arg(fSchedule.Entries().size());
    // With no rates counted, the tone is shown only when the user set a figure; "the median" has
    // no rates to come from.
    if (s.Count == 0) {
        const QString toneText =
            fSchedule.ToneFigure() ? QStringLiteral("; tone %1").arg(FormatFloat(kRateFormat, s.Tone)) : QString();
        return QStringLiteral("No Zone A rates counted: tick the rows to count%1.%2").arg(toneText, scope);
    }
    const auto money = [](double iValue) { return FormatFloat(kRateFormat, iValue); };
    // The first nine values fill %1 to %9 in one call, and the scope fills %10 in a second call.
    return QStringLiteral("Zone A rates of %1 rows shown and ticked, £ per %2:   mean %3   median %4   lowest %5   "
                          "highest %6   standard deviation %7   —   tone %8 (%9)%10")
        .arg(QString::number(s.Count), unit, money(s.Mean), money(s.Median), money(s.Min), money(s.Max),
             money(s.StdDev), money(s.Tone), tone)
        .arg(scope);
}

// For changes to the entries themselves; a tick, tone, unit or filter change calls
// ShownRowsChanged directly, as the choices cannot have changed.
void TEvidenceScheduleForm::ScheduleChanged()
{
    FillFilterChoices();
    ShownRowsChanged();
}

void TEvidenceScheduleForm::ShownRowsChanged()
{
    lblSummary->setText(SummaryText());
    chtSchedule->ShowSchedule(ShownSchedule());
}

void TEvidenceScheduleForm::FillFilterChoices()
{
    // The first item, with empty data, means no filter. Signals are blocked during the refill so
    // that clearing and refilling the box does not fire FilterChange, and the current value is
    // found again by its data.
    const auto fill = [](QComboBox* ioBox, const QString& iAll, const std::set<QString>& iValues) {
        const QString current = ioBox->currentData().toString();
        const QSignalBlocker blocker(ioBox);
        ioBox->clear();
        ioBox->addItem(iAll, QString());
        for (const QString& value : iValues)
            ioBox->addItem(value, value);
        // A filter whose value has gone (its rows removed) still shows, so the table never hides rows silently.
        if (!current.isEmpty() && ioBox->findData(current) < 0)
            ioBox->addItem(current, current);
        // An empty current value finds the "All" item at index zero; max turns a failed search
        // into that item too.
        ioBox->setCurrentIndex(std::max(0, ioBox->findData(current)));
    };
    std::set<QString> towns;
    std::set<QString> models;
    // Unreadable entries add no choices, and std::set both sorts the names and drops repeats.
    for (const TRVXScheduleEntry& entry : fSchedule.Entries()) {
        if (!entry.IsReadable())
            continue;
        if (!entry.Town.isEmpty())
            towns.insert(entry.Town);
        if (!entry.Model.isEmpty())
            models.insert(entry.Model);
    }
    fill(cbxTown, QStringLiteral("All towns"), towns);
    fill(cbxModel, QStringLiteral("All models"), models);
}

// The same two-decimal text that edToneEditingFinished compares against to see whether the user
// changed anything.
void TEvidenceScheduleForm::ShowTone()
{
    const std::optional<double> figure = fSchedule.ToneFigure();
    edTone->setText(figure ? QString::number(*figure, 'f', 2) : QStringLiteral("median"));
}

// ---------------------------------------------------------------------------------------------
// Schedule files

bool TEvidenceScheduleForm::OpenSchedule(const QString& iFileName)
{
    if (IsLoading()) {
        Dialogs().ShowInformation(
            QStringLiteral("Files are being read. Wait for them, or cancel, before opening a schedule."));
        return false;
    }
    QStringList files;
    QStringList outside;
    // The schedule file lists the files to read in files and those named outside its folder in
    // outside; on failure the error has been shown and nothing else changes.
    if (!RunShowingError([&] { fSchedule.Load(iFileName, files, &outside); }))
        return false;
    fScheduleFileName = iFileName;
    fLastFolder = QFileInfo(iFileName).absolutePath();
    // Files named outside the schedule's folder are listed, not read, until the user asks for each.
    QList<TRVXScheduleEntry> notRead;
    for (const QString& file : std::as_const(outside))
        notRead.append(OutsideFolderEntry(file));
    fSchedule.Add(notRead);
    fTable->Refresh();
    {
        // Blocked so that setting the box does not run cbxUnitChange, which would convert the
        // loaded tone as if the user had switched units; UnitChanged redoes the headings instead.
        const QSignalBlocker blocker(cbxUnit);
        cbxUnit->setCurrentIndex(cbxUnit->findData(static_cast<int>(fSchedule.Unit())));
    }
    fTable->UnitChanged();
    ShowTone();
    ScheduleChanged();
    // With no files to read the exclusions apply now; otherwise LoadDone applies them once the
    // load started with true ends.
    if (files.isEmpty())
        fSchedule.ApplyExclusions();
    else
        StartLoad(files, true);
    return true;
}

bool TEvidenceScheduleForm::SaveSchedule(const QString& iFileName)
{
    if (!RunShowingError([&] { fSchedule.Save(iFileName); }))
        return false;
    // The file name and folder are remembered only when the save succeeded.
    fScheduleFileName = iFileName;
    fLastFolder = QFileInfo(iFileName).absolutePath();
    return true;
}

QString TEvidenceScheduleForm::ExportStartPath(const QString& iSuffix) const
{
    // Example: after saving "C:/s/Leeds.rvxschedule", a CSV export starts at "C:/s/Leeds.csv";
    // with no schedule file it starts at "Evidence Schedule.csv" in the last folder used.
    const QString name = fScheduleFileName.isEmpty() ? QStringLiteral("Evidence Schedule")
                                                     : QFileInfo(fScheduleFileName).completeBaseName();
    return QDir(fLastFolder).filePath(name + QLatin1Char('.') + iSuffix);
}

void TEvidenceScheduleForm::Export(const QString& iFilter, const QString& iSuffix,
                                   void (*iWrite)(const TRVXEvidenceSchedule&, const QString&))
{
    TRVXFileChoice choice;
    choice.Filter = iFilter;
    choice.DefaultSuffix = iSuffix;
    choice.StartPath = ExportStartPath(iSuffix);
    const QString file = Dialogs().ChooseFileToSave(choice);
    if (file.isEmpty())
        return;
    // The export writes the filtered rows through ShownSchedule, and the folder is remembered only
    // when writing succeeded.
    if (!RunShowingError([&] { iWrite(ShownSchedule(), file); }))
        return;
    fLastFolder = QFileInfo(file).absolutePath();
}

// ---------------------------------------------------------------------------------------------
// Handlers

void TEvidenceScheduleForm::actAddFilesExecute()
{
    TRVXFileChoice choice;
    choice.Title = QStringLiteral("Add Files");
    choice.Filter = kAnalysisFilter;
    choice.StartPath = fLastFolder;
    const QStringList files = Dialogs().ChooseFilesToOpen(choice);
    if (files.isEmpty())
        return;
    // The next dialog starts in the folder of the first file chosen.
    fLastFolder = QFileInfo(files.first()).absolutePath();
    AddPaths(files);
}

void TEvidenceScheduleForm::actAddFolderExecute()
{
    const QString folder = Dialogs().ChooseFolder(QStringLiteral("Add Folder"), fLastFolder, QStringLiteral("Add"));
    if (folder.isEmpty())
        return;
    fLastFolder = folder;
    AddPaths({folder});
}

void TEvidenceScheduleForm::actRemoveExecute()
{
    QList<int> rows;
    // Selected rows are in the filter's order, so each is mapped back to its row in the schedule.
    for (const QModelIndex& index : tvSchedule->selectionModel()->selectedRows())
        rows.append(fFilter->mapToSource(index).row());
    if (rows.isEmpty())
        return;
    // Highest rows go first, so that removing one never shifts the rows still to remove. Example:
    // rows 2 and 5 are removed as 5, then 2.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int row : rows)
        fSchedule.Remove(row);
    fTable->Refresh();
    ScheduleChanged();
}

void TEvidenceScheduleForm::actOpenScheduleExecute()
{
    TRVXFileChoice choice;
    choice.Title = QStringLiteral("Open Schedule");
    choice.Filter = kScheduleFilter;
    choice.DefaultSuffix = QStringLiteral("rvxschedule");
    // A schedule already open starts the dialog on its own file.
    choice.StartPath = fScheduleFileName.isEmpty() ? fLastFolder : fScheduleFileName;
    const QString file = Dialogs().ChooseFileToOpen(choice);
    if (!file.isEmpty())
        OpenSchedule(file);
}

void TEvidenceScheduleForm::actSaveScheduleExecute()
{
    TRVXFileChoice choice;
    choice.Title = QStringLiteral("Save Schedule");
    choice.Filter = kScheduleFilter;
    choice.DefaultSuffix = QStringLiteral("rvxschedule");
    choice.StartPath = fScheduleFileName.isEmpty() ? ExportStartPath(QStringLiteral("rvxschedule")) : fScheduleFileName;
    const QString file = Dialogs().ChooseFileToSave(choice);
    if (!file.isEmpty())
        SaveSchedule(file);
}

void TEvidenceScheduleForm::actExportCsvExecute()
{
    Export(QStringLiteral("Comma-Separated Values (*.csv)"), QStringLiteral("csv"), &WriteScheduleCsv);
}

void TEvidenceScheduleForm::actExportExcelExecute()
{
    Export(QStringLiteral("Excel Workbooks (*.xlsx)"), QStringLiteral("xlsx"), &WriteScheduleXlsx);
}

void TEvidenceScheduleForm::actExportPdfExecute()
{
    Export(QStringLiteral("PDF Files (*.pdf)"), QStringLiteral("pdf"), &WriteSchedulePdf);
}

void TEvidenceScheduleForm::btnCancelLoadClick()
{
    CancelLoad();
}

void TEvidenceScheduleForm::cbxUnitChange(int iIndex)
{
    const auto unit = static_cast<TRVXScheduleUnit>(cbxUnit->itemData(iIndex).toInt());
    if (unit == fSchedule.Unit())
        return;
    // A tone the user set keeps its meaning: it is a rate in the unit it was typed in.
    if (const std::optional<double> figure = fSchedule.ToneFigure()) {
        // A blank entry whose Metric matches the old unit serves only to convert the typed rate
        // into the new unit through RateIn.
        TRVXScheduleEntry typedIn;
        typedIn.Metric = fSchedule.Unit() == TRVXScheduleUnit::SquareMetres;
        fSchedule.SetToneFigure(typedIn.RateIn(unit, *figure));
    }
    // The unit changes only after the conversion, since typedIn's Metric was taken from the old
    // unit.
    fSchedule.SetUnit(unit);
    fTable->UnitChanged();
    ShowTone();
    ShownRowsChanged();
}

void TEvidenceScheduleForm::edToneEditingFinished()
{
    const QString text = edTone->text();
    const std::optional<double> current = fSchedule.ToneFigure();
    // Losing focus with the text unchanged does nothing, since the text is compared with
    // ShowTone's own form of the current tone.
    if (text == (current ? QString::number(*current, 'f', 2) : QStringLiteral("median")))
        return;
    std::optional<double> figure;
    QString error;
    if (!ParseScheduleTone(text, figure, error)) {
        // Bad input is replaced by the current tone before the error shows, so the box never holds
        // text that differs from the schedule.
        ShowTone();
        Dialogs().ShowError(error);
        return;
    }
    fSchedule.SetToneFigure(figure);
    ShowTone();
    ShownRowsChanged();
}

void TEvidenceScheduleForm::FilterChange()
{
    // All four filters are read again whichever control changed; empty data from an "All" item
    // clears that filter.
    fFilter->SetTown(cbxTown->currentData().toString());
    fFilter->SetModel(cbxModel->currentData().toString());
    fFilter->SetDateRange(dtpFrom->Date(), dtpTo->Date());
    ShownRowsChanged();
}

void TEvidenceScheduleForm::tvScheduleDoubleClicked(const QModelIndex& iIndex)
{
    // The clicked index belongs to the filter and must be mapped to the schedule's row.
    const QModelIndex source = fFilter->mapToSource(iIndex);
    if (!source.isValid())
        return;
    const TRVXScheduleEntry& entry = fTable->Entry(source.row());
    if (IsOutsideFolderEntry(entry)) {
        ReadOutsideFile(source.row());
        return;
    }
    // Other entries go to whoever opens analyses, with the file and the entry's Index.
    Q_EMIT OpenAnalysisRequested(entry.File, entry.Index);
}

void TEvidenceScheduleForm::ReadOutsideFile(int iRow)
{
    // The path is taken before Remove drops the row it belongs to.
    const QString file = fSchedule.Entries().at(iRow).File;
    if (IsLoading()) {
        Dialogs().ShowInformation(QStringLiteral("Files are being read. Wait for them, or cancel, first."));
        return;
    }
    if (!Dialogs().ConfirmYesNo(QStringLiteral("Read %1? The schedule names it outside its own folder, so it is read "
                                               "only when you ask for it.")
                                    .arg(QDir::toNativeSeparators(file))))
        return;
    // The listed row is removed before the load, so that the entries read from the file take its
    // place rather than sitting beside it.
    fSchedule.Remove(iRow);
    fTable->Refresh();
    ScheduleChanged();
    StartLoad({file}, false);
}

void TEvidenceScheduleForm::closeEvent(QCloseEvent* iEvent)
{
    // The window is kept for the next opening; a load under way stops with what it has read.
    CancelLoad();
    iEvent->accept();
}
