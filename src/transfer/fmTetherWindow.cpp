/*
 * Runs the "RVX Mobile Link" dialog, which has a main page and an "Advanced Settings" page. The
 * main page shows a three-digit code, a list of analysis files that can be ticked, the lines sent
 * and a status line. The code is drawn once at construction and handed to fSender, so the app must
 * be given that same code. Send collects the ticked entries, pairs each file's name with its path,
 * and passes them to fSender along with the target typed on the advanced page, if any. The
 * sender's LineSent lines are gathered in fPendingEcho and shown once per event-loop turn. Its
 * Finished signal arrives queued in SendFinished, which reports a stop, or a lock that only arose
 * during this send.
 */
#include "transfer/fmTetherWindow.h"

#include "desktop/RVXDesktop.h"
#include "desktop/RVXDialogs.h"
#include "desktop/RVXMainForm.h"
#include "transfer/RVXLinkProtocol.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Passed to GetDocumentsFolder to pick the folder the folder chooser starts in.
const QString kProduct = QStringLiteral("Shopwise");
// In the INI file read by QSettings, this is the DiscoveryPort key of the [MobileLink] section.
const QString kDiscoveryPortKey = QStringLiteral("MobileLink/DiscoveryPort");

// Three digits, each 0 to 8, from the system's source of randomness.
QString DrawCode()
{
    // bounded(9) yields 0 to 8, so each digit is '0' to '8', giving 9 × 9 × 9 = 729 possible
    // codes.
    QString code;
    for (int i = 0; i < 3; ++i)
        code.append(QChar(u'0' + QRandomGenerator::system()->bounded(9)));
    return code;
}

} // namespace

// The code is drawn in the initializer list, so it already exists when CreateMainPage puts it in
// lblCode.
TTetheringForm::TTetheringForm(QWidget* iParent)
    : QDialog(iParent), fCode(DrawCode()), fDiscoveryPort(RVXLink::kDefaultDiscoveryPort)
{
    setObjectName(QStringLiteral("TetheringForm"));
    setWindowTitle(tr("RVX Mobile Link"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The pages must be built before the connects below, since lblStatus is only created by
    // CreateMainPage.
    pcPages = new QTabWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    pcPages->addTab(CreateMainPage(), tr("Main"));
    pcPages->addTab(CreateAdvancedPage(), tr("Advanced Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcPages);

    // The window and its buttons take the colour of the program's window.
    if (MainForm()) {
        TakeMainFormLook(this, false);
        QPalette colours = palette();
        colours.setColor(QPalette::Button, colours.color(QPalette::Window));
        setPalette(colours);
    }

    // The sender must expect the code shown in lblCode, or the code typed in the app would not
    // match.
    fSender.SetCode(fCode);
    // The link's default port stays in use until SetIniFileName or SetDiscoveryPort replaces it.
    fSender.Manager().SetDiscoveryPort(fDiscoveryPort);
    connect(&fSender, &TRVXPhoneLinkSender::LineSent, this, &TTetheringForm::EchoLine);
    connect(&fSender, &TRVXPhoneLinkSender::Status, lblStatus, &QLabel::setText);
    // The end of a send is taken from the event loop, not from inside the socket's handler that ends it,
    // since it may open a message.
    connect(&fSender, &TRVXPhoneLinkSender::Finished, this, &TTetheringForm::SendFinished, Qt::QueuedConnection);
    // The window opens at least 560 × 600, or larger if its contents need more.
    resize(minimumSizeHint().expandedTo(QSize(560, 600)));
}

// Builds the main page and sets the lbl/btn/mem/lbFiles members that the rest of the form uses.
// The page's widgets are tied to the handlers here.
QWidget* TTetheringForm::CreateMainPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsMain"));

    lblCodeCaption = new QLabel(tr("Type this code in to your app:"), page);
    lblCodeCaption->setObjectName(QStringLiteral("lblCodeCaption"));
    lblCode = new QLabel(fCode, page);
    lblCode->setObjectName(QStringLiteral("lblCode"));
    QFont codeFont = lblCode->font();
    // Scaling by 3.5 turns a 10-point font into a 35-point code.
    codeFont.setPointSizeF(codeFont.pointSizeF() * 3.5);
    codeFont.setBold(true);
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 8);
    lblCode->setFont(codeFont);
    lblCode->setTextInteractionFlags(Qt::TextSelectableByMouse);

    lblInstructions =
        new QLabel(tr("Use this screen to share files with your iPad app.\n\n"
                      "Select the files you want to share, then press the \"Send\" button. Your device will then "
                      "ask you to enter the 3-digit code above."),
                   page);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);

    edFolder = new QLineEdit(page);
    edFolder->setObjectName(QStringLiteral("edFolder"));
    edFolder->setPlaceholderText(tr("Choose a directory or select recent files to send..."));
    // Read-only: the folder only changes through btnChooseFolderClick.
    edFolder->setReadOnly(true);
    btnChooseFolder = new QToolButton(page);
    btnChooseFolder->setObjectName(QStringLiteral("btnChooseFolder"));
    btnChooseFolder->setText(QStringLiteral("..."));
    btnChooseFolder->setToolTip(tr("Choose a folder of analyses"));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(edFolder, 1);
    folderRow->addWidget(btnChooseFolder);

    chkSelectAll = new QCheckBox(tr("Select All"), page);
    chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    lbFiles = new QListWidget(page);
    lbFiles->setObjectName(QStringLiteral("lbFiles"));

    memSent = new QPlainTextEdit(page);
    memSent->setObjectName(QStringLiteral("memSent"));
    memSent->setReadOnly(true);
    memSent->setLineWrapMode(QPlainTextEdit::NoWrap);
    memSent->setPlaceholderText(tr("The lines sent to your app show here."));
    lblStatus = new QLabel(page);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    lblStatus->setTextFormat(Qt::PlainText); // it shows texts a device on the network sent
    QFont statusFont = lblStatus->font();
    statusFont.setPointSizeF(statusFont.pointSizeF() * 0.9);
    lblStatus->setFont(statusFont);

    btnSend = new QPushButton(page);
    btnSend->setObjectName(QStringLiteral("btnSend"));
    btnSend->setDefault(true);
    // With no entries yet, ShowSendCaption counts zero ticks and shows "Send 0 files".
    btnSend->setEnabled(false);
    ShowSendCaption();
    btnCancel = new QPushButton(tr("Cancel"), page);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Only Send is default, so Enter presses Send rather than Cancel.
    btnCancel->setAutoDefault(false);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(btnSend);
    buttonRow->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(lblCodeCaption);
    layout->addWidget(lblCode);
    layout->addSpacing(6);
    layout->addWidget(lblInstructions);
    layout->addSpacing(6);
    layout->addLayout(folderRow);
    layout->addWidget(chkSelectAll);
    // The file list and the lines-sent pane share the spare height 3:2.
    layout->addWidget(lbFiles, 3);
    layout->addWidget(memSent, 2);
    layout->addWidget(lblStatus);
    layout->addLayout(buttonRow);

    // Fires for every tick the user changes. The blocker keeps chkSelectAllToggled from running,
    // since unticking one entry sets the box false, and without the blocker that would untick
    // every entry.
    connect(lbFiles, &QListWidget::itemChanged, this, [this] {
        // "Select All" shows whether every entry is ticked.
        const QSignalBlocker quiet(chkSelectAll);
        // An empty list leaves "Select All" unticked.
        chkSelectAll->setChecked(lbFiles->count() > 0 && TickedCount() == lbFiles->count());
        TicksChanged();
    });
    connect(chkSelectAll, &QCheckBox::toggled, this, &TTetheringForm::chkSelectAllToggled);
    connect(btnChooseFolder, &QToolButton::clicked, this, &TTetheringForm::btnChooseFolderClick);
    connect(btnSend, &QPushButton::clicked, this, &TTetheringForm::btnSendClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

// Builds the connection choice. Default leaves fTarget empty; Specific enables both editors, and
// fTarget then follows whichever editor was typed in last.
QWidget* TTetheringForm::CreateAdvancedPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsAdvanced"));

    auto* group = new QGroupBox(tr("Connection Details"), page);
    group->setObjectName(QStringLiteral("rgConnection"));
    rbDefaultConnection = new QRadioButton(tr("Default - mobile on same subnet"), group);
    rbDefaultConnection->setObjectName(QStringLiteral("rbDefaultConnection"));
    rbDefaultConnection->setChecked(true);
    rbSpecificConnection = new QRadioButton(tr("Specific subnet and IP "), group);
    rbSpecificConnection->setObjectName(QStringLiteral("rbSpecificConnection"));
    fConnectionChoice = new QButtonGroup(this);
    fConnectionChoice->addButton(rbDefaultConnection, 0);
    fConnectionChoice->addButton(rbSpecificConnection, 1);

    edIPAddress = new QLineEdit(group);
    edIPAddress->setObjectName(QStringLiteral("edIPAddress"));
    edIPAddress->setPlaceholderText(tr("Enter IP Address, eg. 192.100.0.0"));
    edSubnet = new QLineEdit(group);
    edSubnet->setObjectName(QStringLiteral("edSubnet"));
    edSubnet->setPlaceholderText(tr("Enter subnet, eg. 255.255.0.0"));
    // The editors start disabled to match the default choice ticked above.
    edIPAddress->setEnabled(false);
    edSubnet->setEnabled(false);

    auto* editors = new QFormLayout;
    editors->setContentsMargins(24, 0, 0, 0);
    editors->addRow(tr("IP Address"), edIPAddress);
    editors->addRow(tr("Subnet"), edSubnet);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(rbDefaultConnection);
    groupLayout->addWidget(rbSpecificConnection);
    groupLayout->addLayout(editors);

    auto* hint = new QLabel(tr("Choose a specific subnet and IP when the app is not found: type the IP address of "
                               "the device, or the subnet mask of the network it is on."),
                            page);
    hint->setObjectName(QStringLiteral("lblConnectionHint"));
    hint->setWordWrap(true);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addWidget(hint);
    layout->addStretch();

    // idToggled fires for the button turned off as well as the one turned on. Filtering on
    // iChecked runs ConnectionChoiceChanged once per switch.
    connect(fConnectionChoice, &QButtonGroup::idToggled, this, [this](int, bool iChecked) {
        if (iChecked)
            ConnectionChoiceChanged();
    });
    connect(edIPAddress, &QLineEdit::textChanged, this, [this] { TargetEdited(edIPAddress); });
    connect(edSubnet, &QLineEdit::textChanged, this, [this] { TargetEdited(edSubnet); });
    return page;
}

// Fills the list with ticked entries. Each entry shows the file's completeBaseName ("C:/a/b.x.acc"
// shows as "b.x") and keeps the full path under Qt::UserRole. The blocker stops itemChanged from
// running its handler once per added item.
void TTetheringForm::SetFileList(const QStringList& iPaths)
{
    {
        const QSignalBlocker quiet(lbFiles);
        lbFiles->clear();
        for (const QString& path : iPaths) {
            auto* item = new QListWidgetItem(QFileInfo(path).completeBaseName());
            item->setData(Qt::UserRole, path);
            item->setToolTip(QDir::toNativeSeparators(path));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            lbFiles->addItem(item);
        }
    }
    {
        const QSignalBlocker quiet(chkSelectAll);
        // Every entry was just ticked, so "Select All" is ticked whenever there is at least one
        // entry.
        chkSelectAll->setChecked(!iPaths.isEmpty());
    }
    ShowSendCaption();
    btnSend->setEnabled(true);
}

// Returns every entry, ticked or not, read back from Qt::UserRole.
QStringList TTetheringForm::FilePaths() const
{
    QStringList paths;
    for (int i = 0; i < lbFiles->count(); ++i)
        paths.append(lbFiles->item(i)->data(Qt::UserRole).toString());
    return paths;
}

// A missing or non-numeric value leaves ok false. Zero or anything above 65535 is also rejected.
// Either way the default port is used: "5000" gives 5000, while "70000" gives the default.
void TTetheringForm::SetIniFileName(const QString& iFileName)
{
    const QSettings settings(iFileName, QSettings::IniFormat);
    bool ok = false;
    const uint port = settings.value(kDiscoveryPortKey).toUInt(&ok);
    SetDiscoveryPort(ok && port > 0 && port <= 65535 ? quint16(port) : RVXLink::kDefaultDiscoveryPort);
}

void TTetheringForm::SetDiscoveryPort(quint16 iPort)
{
    // A copy is kept so that DiscoveryPort() reports the port the sender's manager was given.
    fDiscoveryPort = iPort;
    fSender.Manager().SetDiscoveryPort(iPort);
}

void TTetheringForm::SetDiscoveryTime(int iMs)
{
    fSender.Manager().SetDiscoveryTime(iMs);
}

// Counts only Qt::Checked entries.
int TTetheringForm::TickedCount() const
{
    int ticked = 0;
    for (int i = 0; i < lbFiles->count(); ++i)
        if (lbFiles->item(i)->checkState() == Qt::Checked)
            ++ticked;
    return ticked;
}

void TTetheringForm::ShowSendCaption()
{
    const int ticked = TickedCount();
    // 1 tick gives "Send 1 file" and 3 ticks give "Send 3 files".
    btnSend->setText(tr("Send %1 file%2").arg(ticked).arg(ticked == 1 ? QString() : QStringLiteral("s")));
}

void TTetheringForm::TicksChanged()
{
    ShowSendCaption();
    // Send is offered only while at least one entry is ticked.
    btnSend->setEnabled(TickedCount() > 0);
}

void TTetheringForm::chkSelectAllToggled(bool iChecked)
{
    {
        // Without the blocker, each setCheckState would rerun the itemChanged handler. That
        // handler would reset the box and redo the caption once per entry.
        const QSignalBlocker quiet(lbFiles);
        for (int i = 0; i < lbFiles->count(); ++i)
            lbFiles->item(i)->setCheckState(iChecked ? Qt::Checked : Qt::Unchecked);
    }
    TicksChanged();
}

void TTetheringForm::btnChooseFolderClick()
{
    const QString startFolder = GetDocumentsFolder(dfSettings, kProduct, true);
    const QString chosen = Dialogs().ChooseFolder(tr("Select Directory"), startFolder, tr("Select"));
    if (!chosen.isEmpty())
        edFolder->setText(QDir::toNativeSeparators(chosen));
    // If the chooser returns empty, the start folder is listed instead.
    const QDir folder(chosen.isEmpty() ? startFolder : chosen);
    const QFileInfoList found =
        folder.entryInfoList({QStringLiteral("*.*acc")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // If no file is found, the current list is kept unchanged.
    if (found.isEmpty())
        return;
    // The entries of a folder start unticked; the caption follows the first tick.
    const QSignalBlocker quiet(lbFiles);
    lbFiles->clear();
    for (const QFileInfo& file : found) {
        auto* item = new QListWidgetItem(file.completeBaseName());
        item->setData(Qt::UserRole, file.absoluteFilePath());
        item->setToolTip(QDir::toNativeSeparators(file.absoluteFilePath()));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        lbFiles->addItem(item);
    }
    const QSignalBlocker quietBox(chkSelectAll);
    chkSelectAll->setChecked(false);
}

void TTetheringForm::ConnectionChoiceChanged()
{
    // The default choice leaves fTarget empty, and btnSendClick then passes no target at all.
    const bool specific = rbSpecificConnection->isChecked();
    edIPAddress->setEnabled(specific);
    edSubnet->setEnabled(specific);
    // Back on the specific choice, the editor typed in last names the target again.
    fTarget = specific && fLastTargetEditor ? fLastTargetEditor->text().trimmed() : QString();
}

void TTetheringForm::TargetEdited(QLineEdit* iEditor)
{
    // Only the editor changed last names the target, so typing a subnet replaces a typed address,
    // and the reverse.
    fLastTargetEditor = iEditor;
    fTarget = iEditor->text().trimmed();
}

void TTetheringForm::btnSendClick()
{
    // Send stays disabled while this send runs.
    btnSend->setEnabled(false);
    QList<TPhoneStreamEntry> entries;
    for (int i = 0; i < lbFiles->count(); ++i) {
        const QListWidgetItem* item = lbFiles->item(i);
        if (item->checkState() == Qt::Checked)
            entries.append({item->text(), item->data(Qt::UserRole).toString()});
    }
    // Clearing both the pane and any lines not yet shown keeps the pane to this send's lines only.
    memSent->clear();
    fPendingEcho.clear();
    // The lock state is recorded now so that SendFinished reports only a lock this send caused.
    fLockedBeforeSend = fSender.Profile().Locked();
    QString error;
    // An empty target becomes an empty list; otherwise the list holds just the typed address or
    // subnet. If Send refuses at once, its error is shown and the status is cleared.
    if (!fSender.Send(entries, fTarget.isEmpty() ? QStringList() : QStringList{fTarget}, error)) {
        lblStatus->clear();
        Dialogs().ShowError(error);
        return;
    }
    lblStatus->setText(tr("Looking for the app on the network..."));
}

void TTetheringForm::EchoLine(const QString& iLine)
{
    // A stream's lines come in one burst: they are shown together once it is over.
    if (fPendingEcho.isEmpty())
        QTimer::singleShot(0, this, &TTetheringForm::FlushEcho);
    fPendingEcho.append(iLine);
}

void TTetheringForm::FlushEcho()
{
    if (fPendingEcho.isEmpty())
        return;
    // The whole batch is added as one block with one line per line sent.
    memSent->appendPlainText(fPendingEcho.join(u'\n'));
    fPendingEcho.clear();
}

void TTetheringForm::SendFinished(const TRVXPhoneLinkSender::TResult& iResult)
{
    // Lines still waiting are shown before any message box opens.
    FlushEcho();
    // A stop and a new lock are reported exclusively: a stopped send shows only its stop message.
    if (iResult.Stopped)
        Dialogs().ShowError(iResult.StopMessage);
    else if (!fLockedBeforeSend && fSender.Profile().Locked())
        Dialogs().ShowError(TRVXTetheringAppProfile::LockedMessage());
}
