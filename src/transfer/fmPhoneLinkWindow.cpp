/*
 * A dialog in which the user ticks analysis files and sends them to the phone app through the
 * TRVXPhoneLinkSender it owns. It draws a random three-digit code, shows it in large type and
 * hands it to the sender. The sender's Status, FileDelivered and queued Finished signals feed the
 * status label and the log, and its device chooser callback rebuilds the device list from each
 * discovery while keeping the user's ticks. Connection settings are loaded from and saved to the
 * settings file. The wrong-code ledger kept beside that file arms a single-shot timer, and when a
 * refusal ends a new code is drawn. Send is enabled only while a file is ticked, no Send runs and
 * the profile is not locked.
 */
#include "transfer/fmPhoneLinkWindow.h"

#include "desktop/RVXDesktop.h"
#include "desktop/RVXDialogs.h"
#include "desktop/RVXMainForm.h"
#include "desktop/RVXProgramSettings.h"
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
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Used to find the documents folder where the folder chooser starts.
const QString kProduct = QStringLiteral("Shopwise");

// Three digits, each 0 to 8, from the system's source of randomness.
QString DrawCode()
{
    // bounded(9) yields 0 to 8, so each digit is '0' to '8' and there are 9×9×9 = 729 codes; draws
    // of 4, 0 and 7 give "407".
    QString code;
    for (int i = 0; i < 3; ++i)
        code.append(QChar(u'0' + QRandomGenerator::system()->bounded(9)));
    return code;
}

} // namespace

// The port starts at the default until SetIniFileName loads a kept one.
TPhoneLinkForm::TPhoneLinkForm(QWidget* iParent)
    : QDialog(iParent), fCode(DrawCode()), fDiscoveryPort(RVXLink::kDefaultDiscoveryPort)
{
    setObjectName(QStringLiteral("fmPhoneLinkWindow"));
    setWindowTitle(tr("RVX Mobile Link"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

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
        // The Button role takes the Window colour, so the buttons blend with the window; this
        // happens only when a main form exists.
        colours.setColor(QPalette::Button, colours.color(QPalette::Window));
        setPalette(colours);
    }

    // The form's own ledger is given to the profile, so WatchRefusal below reads the same ledger
    // object the profile was handed.
    fSender.Profile().SetLedger(&fLedger);
    fSender.SetCode(fCode);
    fSender.SetDeviceChooser([this](const QList<TRVXRemoteManager>& iAnswered) { return ChooseDevices(iAnswered); });
    fSender.Manager().SetDiscoveryPort(fDiscoveryPort);
    // A single-shot timer that WatchRefusal arms for the length of a refusal; when it fires it
    // runs RefusalEnded.
    fRefusalTimer = new QTimer(this);
    fRefusalTimer->setSingleShot(true);
    connect(fRefusalTimer, &QTimer::timeout, this, &TPhoneLinkForm::RefusalEnded);
    connect(&fSender, &TRVXPhoneLinkSender::Status, this, &TPhoneLinkForm::ShowProgress);
    connect(&fSender, &TRVXPhoneLinkSender::FileDelivered, this, &TPhoneLinkForm::FileDelivered);
    // The end of a send is taken from the event loop, not from inside the socket's handler that ends it,
    // since it may open a message.
    connect(&fSender, &TRVXPhoneLinkSender::Finished, this, &TPhoneLinkForm::SendFinished, Qt::QueuedConnection);
    // The dialog is at least 560×600, or larger if the layout needs it.
    resize(minimumSizeHint().expandedTo(QSize(560, 600)));
}

QWidget* TPhoneLinkForm::CreateMainPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsMain"));

    lblCodeCaption = new QLabel(tr("Type this code in to your app:"), page);
    lblCodeCaption->setObjectName(QStringLiteral("lblCodeCaption"));
    lblCode = new QLabel(fCode, page);
    lblCode->setObjectName(QStringLiteral("lblCode"));
    QFont codeFont = lblCode->font();
    // The code is drawn at 3.5 times the label's size, bold and spaced out, and can be selected
    // with the mouse for copying.
    codeFont.setPointSizeF(codeFont.pointSizeF() * 3.5);
    codeFont.setBold(true);
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 8);
    lblCode->setFont(codeFont);
    lblCode->setTextInteractionFlags(Qt::TextSelectableByMouse);

    lblInstructions =
        new QLabel(tr("Use this screen to share files with your phone or tablet app.\n\n"
                      "Select the files you want to share, then press the \"Send\" button. Your device will then "
                      "ask you to enter the 3-digit code above."),
                   page);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);

    edFolder = new QLineEdit(page);
    edFolder->setObjectName(QStringLiteral("edFolder"));
    edFolder->setPlaceholderText(tr("Choose a directory or select recent files to send..."));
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
    lstFiles = new QListWidget(page);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    lblDevices = new QLabel(tr("Devices that answered (the files go to those ticked):"), page);
    lblDevices->setObjectName(QStringLiteral("lblDevices"));
    lstDevices = new QListWidget(page);
    lstDevices->setObjectName(QStringLiteral("lstDevices"));
    lstDevices->setToolTip(tr("Each Send looks for the app on the network again; only the devices ticked here are "
                              "asked for the code."));

    memSent = new QPlainTextEdit(page);
    memSent->setObjectName(QStringLiteral("memSent"));
    memSent->setReadOnly(true);
    memSent->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memSent->setPlaceholderText(tr("How each send goes, and every file your app received, show here."));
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
    // Send starts disabled; SetFileList or a tick enables it through UpdateSendButton.
    btnSend->setEnabled(false);
    // Until something is ticked the caption reads "Send 0 files".
    ShowSendCaption();
    btnCancel = new QPushButton(tr("Cancel"), page);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Cancel is kept from being the auto-default button, so Enter presses Send.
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
    layout->addWidget(lstFiles, 3);
    layout->addWidget(lblDevices);
    layout->addWidget(lstDevices, 1);
    layout->addWidget(memSent, 2);
    layout->addWidget(lblStatus);
    layout->addLayout(buttonRow);

    // itemChanged fires for each tick the user makes. Blocking chkSelectAll keeps its toggled
    // handler from running, which would otherwise tick or untick every entry in return.
    connect(lstFiles, &QListWidget::itemChanged, this, [this] {
        // "Select All" shows whether every entry is ticked.
        const QSignalBlocker quiet(chkSelectAll);
        chkSelectAll->setChecked(lstFiles->count() > 0 && TickedCount() == lstFiles->count());
        TicksChanged();
    });
    connect(chkSelectAll, &QCheckBox::toggled, this, &TPhoneLinkForm::chkSelectAllToggled);
    connect(btnChooseFolder, &QToolButton::clicked, this, &TPhoneLinkForm::btnChooseFolderClick);
    connect(btnSend, &QPushButton::clicked, this, &TPhoneLinkForm::btnSendClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

QWidget* TPhoneLinkForm::CreateAdvancedPage()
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
    // Ids 0 and 1 tell the two choices apart. idToggled fires for both the button turned off and
    // the one turned on, hence the iChecked filter below.
    fConnectionChoice->addButton(rbDefaultConnection, 0);
    fConnectionChoice->addButton(rbSpecificConnection, 1);

    edIPAddress = new QLineEdit(group);
    edIPAddress->setObjectName(QStringLiteral("edIPAddress"));
    edIPAddress->setPlaceholderText(tr("The device's IP address, e.g. 192.168.1.20"));
    edSubnet = new QLineEdit(group);
    edSubnet->setObjectName(QStringLiteral("edSubnet"));
    edSubnet->setPlaceholderText(tr("The network's subnet mask, e.g. 255.255.255.0"));
    // The editors stay greyed until the specific choice is made; ConnectionChoiceChanged toggles
    // them.
    edIPAddress->setEnabled(false);
    edSubnet->setEnabled(false);
    edPort = new QSpinBox(group);
    edPort->setObjectName(QStringLiteral("edPort"));
    // 0 is excluded, so the manager always gets a real port.
    edPort->setRange(1, 65535);
    edPort->setValue(fDiscoveryPort);
    edPort->setFixedWidth(edPort->sizeHint().width() + 12);
    edPort->setToolTip(
        tr("The port the app listens on; %1 unless the app was set to another.").arg(RVXLink::kDefaultDiscoveryPort));

    auto* editors = new QFormLayout;
    editors->setContentsMargins(24, 0, 0, 0);
    editors->addRow(tr("IP Address"), edIPAddress);
    editors->addRow(tr("Subnet"), edSubnet);
    // The port counts for either connection, so it stays usable when the editors above are greyed.
    editors->addRow(tr("Port"), edPort);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(rbDefaultConnection);
    groupLayout->addWidget(rbSpecificConnection);
    groupLayout->addLayout(editors);

    auto* hint = new QLabel(tr("Choose a specific subnet and IP when the app is not found: type the IP address of "
                               "the device (shown in the app's settings), or the subnet mask of the network it is "
                               "on. The port is the one the app listens on: %1 unless the app was set to another.")
                                .arg(RVXLink::kDefaultDiscoveryPort),
                            page);
    hint->setObjectName(QStringLiteral("lblConnectionHint"));
    hint->setWordWrap(true);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addWidget(hint);
    layout->addStretch();

    connect(fConnectionChoice, &QButtonGroup::idToggled, this, [this](int, bool iChecked) {
        if (iChecked)
            ConnectionChoiceChanged();
    });
    // Typing in either editor makes that editor the target at once.
    connect(edIPAddress, &QLineEdit::textChanged, this, [this] { TargetEdited(edIPAddress); });
    connect(edSubnet, &QLineEdit::textChanged, this, [this] { TargetEdited(edSubnet); });
    // A new port goes to the manager straight away. It is written to the settings at the next Send
    // or when the dialog closes.
    connect(edPort, &QSpinBox::valueChanged, this, [this](int iPort) {
        fDiscoveryPort = quint16(iPort);
        fSender.Manager().SetDiscoveryPort(fDiscoveryPort);
    });
    return page;
}

void TPhoneLinkForm::SetFileList(const QStringList& iPaths)
{
    {
        // Filling the list with signals blocked runs no tick handler per item. Paths are compared
        // after FullFilePath, so two given paths it maps to the same file are listed once. Every
        // listed entry starts ticked.
        const QSignalBlocker quiet(lstFiles);
        lstFiles->clear();
        QSet<QString> listed;
        for (const QString& given : iPaths) {
            const QString path = FullFilePath(given);
            if (listed.contains(path))
                continue;
            listed.insert(path);
            auto* item = new QListWidgetItem(QFileInfo(path).completeBaseName());
            item->setData(Qt::UserRole, path);
            item->setToolTip(QDir::toNativeSeparators(path));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            lstFiles->addItem(item);
        }
    }
    {
        const QSignalBlocker quiet(chkSelectAll);
        // "Select All" is ticked whenever any path was given, matching the all-ticked list.
        chkSelectAll->setChecked(!iPaths.isEmpty());
    }
    ShowSendCaption();
    btnSend->setEnabled(!fSender.IsRunning() && !fSender.Profile().Locked());
}

QStringList TPhoneLinkForm::FilePaths() const
{
    QStringList paths;
    for (int i = 0; i < lstFiles->count(); ++i)
        paths.append(lstFiles->item(i)->data(Qt::UserRole).toString());
    return paths;
}

void TPhoneLinkForm::SetIniFileName(const QString& iFileName)
{
    fIniFileName = iFileName;
    // The ledger file sits beside the settings file; with no settings file the ledger lives in
    // memory. WatchRefusal then runs at once, so a refusal begun by another window or run disables
    // Send and arms the timer as soon as the dialog opens.
    fLedger.SetFileName(iFileName.isEmpty() ? QString() : TRVXWrongCodeLedger::FileBeside(iFileName));
    WatchRefusal();
    const TRVXProgramSettings::TPhoneLink kept = TRVXProgramSettings(iFileName).PhoneLink();
    // A kept port of 0 or less falls back to the default.
    SetDiscoveryPort(kept.DiscoveryPort > 0 ? kept.DiscoveryPort : RVXLink::kDefaultDiscoveryPort);

    {
        // Without these blockers, loading the texts would run TargetEdited and make the editor
        // loaded last the target, and the choice would change mid-load; ConnectionChoiceChanged
        // runs once at the end instead.
        const QSignalBlocker quietAddress(edIPAddress);
        const QSignalBlocker quietSubnet(edSubnet);
        const QSignalBlocker quietChoice(fConnectionChoice);
        edIPAddress->setText(kept.IPAddress);
        edSubnet->setText(kept.Subnet);
        const QString target = kept.Target;
        fLastTargetEditor = target.compare(u"Subnet", Qt::CaseInsensitive) == 0      ? edSubnet
                            : target.compare(u"IPAddress", Qt::CaseInsensitive) == 0 ? edIPAddress
                                                                                     : nullptr;
        if (!fLastTargetEditor)
            fLastTargetEditor = !edIPAddress->text().isEmpty() ? edIPAddress
                                : !edSubnet->text().isEmpty()  ? edSubnet
                                                               : nullptr;
        (kept.SpecificConnection ? rbSpecificConnection : rbDefaultConnection)->setChecked(true);
    }
    // Runs after the blockers are gone, setting the editors' enabled state and fTarget from the
    // loaded choice.
    ConnectionChoiceChanged();
}

void TPhoneLinkForm::SaveConnectionSettings() const
{
    // Without a settings file nothing is saved.
    if (fIniFileName.isEmpty())
        return;
    TRVXProgramSettings::TPhoneLink link;
    link.SpecificConnection = rbSpecificConnection->isChecked();
    link.IPAddress = edIPAddress->text().trimmed();
    link.Subnet = edSubnet->text().trimmed();
    // When neither editor was edited, "IPAddress" is saved.
    link.Target = fLastTargetEditor == edSubnet ? QStringLiteral("Subnet") : QStringLiteral("IPAddress");
    link.DiscoveryPort = fDiscoveryPort;
    TRVXProgramSettings(fIniFileName).SetPhoneLink(link);
}

// Every way of closing, Cancel included, saves the connection settings first.
void TPhoneLinkForm::done(int iResult)
{
    SaveConnectionSettings();
    QDialog::done(iResult);
}

void TPhoneLinkForm::SetDiscoveryPort(quint16 iPort)
{
    fDiscoveryPort = iPort;
    fSender.Manager().SetDiscoveryPort(iPort);
    // The blocker keeps the spin box from running its valueChanged handler, which would repeat the
    // two lines above.
    const QSignalBlocker quiet(edPort);
    edPort->setValue(iPort);
}

void TPhoneLinkForm::SetDiscoveryTime(int iMs)
{
    fSender.Manager().SetDiscoveryTime(iMs);
}

int TPhoneLinkForm::TickedCount() const
{
    int ticked = 0;
    for (int i = 0; i < lstFiles->count(); ++i)
        if (lstFiles->item(i)->checkState() == Qt::Checked)
            ++ticked;
    return ticked;
}

void TPhoneLinkForm::ShowSendCaption()
{
    const int ticked = TickedCount();
    // One ticked file gives "Send 1 file"; three give "Send 3 files".
    btnSend->setText(tr("Send %1 file%2").arg(ticked).arg(ticked == 1 ? QString() : QStringLiteral("s")));
}

void TPhoneLinkForm::TicksChanged()
{
    ShowSendCaption();
    UpdateSendButton();
}

void TPhoneLinkForm::UpdateSendButton()
{
    // All three conditions must hold: a ticked file, no Send running and no lock on the profile.
    btnSend->setEnabled(TickedCount() > 0 && !fSender.IsRunning() && !fSender.Profile().Locked());
}

void TPhoneLinkForm::chkSelectAllToggled(bool iChecked)
{
    {
        // With the list quiet, no itemChanged per item recomputes "Select All" against this
        // toggle; TicksChanged then runs once.
        const QSignalBlocker quiet(lstFiles);
        for (int i = 0; i < lstFiles->count(); ++i)
            lstFiles->item(i)->setCheckState(iChecked ? Qt::Checked : Qt::Unchecked);
    }
    TicksChanged();
}

void TPhoneLinkForm::btnChooseFolderClick()
{
    // If the user cancels, the chosen folder is empty and the start folder is scanned instead. A
    // scan that finds nothing returns early and leaves the old list in place.
    const QString startFolder = GetDocumentsFolder(dfSettings, kProduct, true);
    const QString chosen = Dialogs().ChooseFolder(tr("Select Directory"), startFolder, tr("Select"));
    if (!chosen.isEmpty())
        edFolder->setText(QDir::toNativeSeparators(chosen));
    const QDir folder(chosen.isEmpty() ? startFolder : chosen);
    // Matches names whose extension ends in "acc", sorted by name regardless of case.
    const QFileInfoList found =
        folder.entryInfoList({QStringLiteral("*.*acc")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (found.isEmpty())
        return;
    // The entries of a folder start unticked; the caption follows the first tick.
    const QSignalBlocker quiet(lstFiles);
    lstFiles->clear();
    for (const QFileInfo& file : found) {
        auto* item = new QListWidgetItem(file.completeBaseName());
        item->setData(Qt::UserRole, file.absoluteFilePath());
        item->setToolTip(QDir::toNativeSeparators(file.absoluteFilePath()));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        lstFiles->addItem(item);
    }
    const QSignalBlocker quietBox(chkSelectAll);
    chkSelectAll->setChecked(false);
}

void TPhoneLinkForm::ConnectionChoiceChanged()
{
    const bool specific = rbSpecificConnection->isChecked();
    edIPAddress->setEnabled(specific);
    edSubnet->setEnabled(specific);
    // Back on the specific choice, the editor typed in last names the target again.
    fTarget = specific && fLastTargetEditor ? fLastTargetEditor->text().trimmed() : QString();
}

void TPhoneLinkForm::TargetEdited(QLineEdit* iEditor)
{
    fLastTargetEditor = iEditor;
    fTarget = iEditor->text().trimmed();
}

void TPhoneLinkForm::btnSendClick()
{
    // Disabled at once, so a second click cannot start another Send. UpdateSendButton enables it
    // again on failure or in SendFinished.
    btnSend->setEnabled(false);
    SaveConnectionSettings();
    // Each file goes once, however many entries name it.
    QList<TPhoneStreamEntry> entries;
    QSet<QString> taken;
    for (int i = 0; i < lstFiles->count(); ++i) {
        const QListWidgetItem* item = lstFiles->item(i);
        const QString path = FullFilePath(item->data(Qt::UserRole).toString());
        if (item->checkState() == Qt::Checked && !taken.contains(path)) {
            taken.insert(path);
            // The entry text is the list item's text, the file's complete base name: "Flat
            // 3.v2.acc" is sent as "Flat 3.v2".
            entries.append({item->text(), path});
        }
    }
    memSent->clear();
    // Kept so that SendFinished shows the locked message only when the lock began during this
    // Send.
    fLockedBeforeSend = fSender.Profile().Locked();
    // a device listed but no longer ticked is not asked; the list is made again from the answers
    QString error;
    // An empty target list asks the sender to broadcast.
    if (!fSender.Send(entries, fTarget.isEmpty() ? QStringList() : QStringList{fTarget}, error)) {
        lblStatus->clear();
        Dialogs().ShowError(error);
        UpdateSendButton();
        WatchRefusal(); // a refusal another window or run began: Send comes back with a new code when it ends
        return;
    }
    ShowProgress(fTarget.isEmpty() ? tr("Looking for the app on the network...")
                                   : tr("Looking for the app at %1...").arg(fTarget));
}

void TPhoneLinkForm::Echo(const QString& iLine)
{
    memSent->appendPlainText(iLine);
}

void TPhoneLinkForm::ShowProgress(const QString& iMessage)
{
    lblStatus->setText(iMessage);
    Echo(iMessage);
}

void TPhoneLinkForm::FileDelivered(const QString& iEntryText, const QString& iAddress, const QString& iDevice)
{
    const QString file = iAddress.isEmpty() ? iEntryText : tr("%1 (%2)").arg(iEntryText, iAddress);
    Echo(iDevice.isEmpty() ? tr("Delivered %1.").arg(file) : tr("Delivered %1 to %2.").arg(file, iDevice));
}

void TPhoneLinkForm::SendFinished(const TRVXPhoneLinkSender::TResult& iResult)
{
    UpdateSendButton();
    // Devices answered but none was ticked, for example two devices found on the first discovery;
    // the user is told to tick some.
    if (iResult.Chosen == 0 && !iResult.Answered.isEmpty())
        ShowProgress(tr("Tick the devices to send to, then press Send again."));
    // A file that stopped the sending is reported ahead of a lock; only one error dialog is shown.
    if (iResult.Stopped)
        Dialogs().ShowError(iResult.StopMessage);
    else if (!fLockedBeforeSend && fSender.Profile().Locked())
        Dialogs().ShowError(fSender.Profile().LockedMessage());
    WatchRefusal();
}

QList<TRVXRemoteManager> TPhoneLinkForm::ChooseDevices(const QList<TRVXRemoteManager>& iAnswered)
{
    // When no device answered the list stays as the user left it, ticks and unticks alike.
    if (iAnswered.isEmpty())
        return {};
    // Ticks are matched by the item's "NAME (ADDRESS)" text, so a device keeps its tick across
    // discoveries only while both its name and address stay the same.
    QSet<QString> ticked;
    for (int i = 0; i < lstDevices->count(); ++i)
        if (lstDevices->item(i)->checkState() == Qt::Checked)
            ticked.insert(lstDevices->item(i)->text());
    // A device the user unticked stays unticked; a first list of one device starts ticked.
    const bool onlyOne = lstDevices->count() == 0 && iAnswered.size() == 1;
    lstDevices->clear();
    QList<TRVXRemoteManager> chosen;
    for (const TRVXRemoteManager& device : iAnswered) {
        // texts from the network, shown as plain text in a list item
        auto* item = new QListWidgetItem(TRVXPhoneLinkSender::DeviceText(device), lstDevices);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool tick = onlyOne || ticked.contains(item->text());
        item->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
        if (tick)
            chosen.append(device);
    }
    return chosen;
}

void TPhoneLinkForm::WatchRefusal()
{
    // 0 means sending is allowed, so there is nothing to watch.
    const qint64 seconds = fLedger.SecondsRefused();
    if (seconds <= 0)
        return;
    lblStatus->setText(fSender.Profile().LockedMessage());
    // The wait is capped at a day, which is also the ledger's longest back-off; 86,400,000 ms fits
    // in the int the timer takes.
    fRefusalTimer->start(int(std::min<qint64>(seconds, 24 * 60 * 60) * 1000));
    UpdateSendButton();
}

void TPhoneLinkForm::RefusalEnded()
{
    if (fLedger.Refusing()) { // another window or run refused again meanwhile
        WatchRefusal();
        return;
    }
    // The new code is drawn only once the refusal is over, and it goes to both the label and the
    // sender, so the app must be given the new code.
    fCode = DrawCode();
    lblCode->setText(fCode);
    fSender.SetCode(fCode);
    ShowProgress(tr("Sending is allowed again, with the new code above."));
    UpdateSendButton();
}
