#pragma once

// The "Send To Phone" window: shows a three-digit code the app must be given, lists analysis files to
// tick, and sends the ticked ones to the apps on the devices the user ticks among those that answered on
// the local network, showing the link's progress and one line for each file delivered. The connection
// chosen on "Advanced Settings" (address, subnet, port) is kept in the program's settings file, the
// wrong codes in PhoneLinkTries.ini beside it (shared with every window and `shopwise-cli send`).

#include "transfer/RVXPhoneLinkSender.h"
#include "transfer/RVXWrongCodeLedger.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QToolButton;
class TRVXAccommodationList;

class TPhoneLinkForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPhoneLinkForm(QWidget* iParent = nullptr);

    // The analysis open in the main window (kept; the files sent are those ticked in the list).
    void SetAccList(TRVXAccommodationList* iAccList) { fAccList = iAccList; }
    TRVXAccommodationList* AccList() const { return fAccList; }

    // One ticked entry per file (paths naming the same file count once), shown by the file's name without
    // folder and extension.
    void SetFileList(const QStringList& iPaths);
    // The paths of every entry, in list order.
    QStringList FilePaths() const;

    // The program's settings file. Its [MobileLink] section holds the connection chosen last: Connection
    // (Default or Specific), IPAddress, Subnet, Target (the one of them typed last) and DiscoveryPort (the
    // link's default port when missing or not a port number). They are written back at each Send and when
    // the window closes.
    void SetIniFileName(const QString& iFileName);
    void SetDiscoveryPort(quint16 iPort);
    quint16 DiscoveryPort() const { return fDiscoveryPort; }
    // How long a Send listens for the apps' answers before pairing.
    void SetDiscoveryTime(int iMs);

    // The code shown: three digits, each 0 to 8, drawn when the window is made and again when a refusal
    // after wrong codes ends.
    const QString& Code() const { return fCode; }
    // Where discovery goes: empty for every network the computer is on, otherwise the address or subnet
    // typed on the "Advanced Settings" page.
    const QString& DiscoveryTarget() const { return fTarget; }
    TRVXPhoneLinkSender& Sender() { return fSender; }

private:
    QWidget* CreateMainPage();
    QWidget* CreateAdvancedPage();

    int TickedCount() const;
    void ShowSendCaption();
    void TicksChanged();
    // Send is offered while a file is ticked, no send runs and three wrong codes have not locked the link.
    void UpdateSendButton();
    void SaveConnectionSettings() const;
    void done(int iResult) override;
    void chkSelectAllToggled(bool iChecked);
    void btnChooseFolderClick();
    void ConnectionChoiceChanged();
    void TargetEdited(QLineEdit* iEditor);
    void btnSendClick();
    // Adds a line to the pane of what happened.
    void Echo(const QString& iLine);
    void ShowProgress(const QString& iMessage);
    void FileDelivered(const QString& iEntryText, const QString& iAddress, const QString& iDevice);
    void SendFinished(const TRVXPhoneLinkSender::TResult& iResult);
    // Lists the devices that answered, keeping the ticks of those listed before (the first list, when it
    // holds one device, starts with it ticked); the ticked ones are sent to.
    QList<TRVXRemoteManager> ChooseDevices(const QList<TRVXRemoteManager>& iAnswered);
    // While wrong codes refuse sending, Send waits; when the refusal ends a new code is drawn.
    void WatchRefusal();
    void RefusalEnded();

    TRVXWrongCodeLedger fLedger;
    TRVXPhoneLinkSender fSender;
    QTimer* fRefusalTimer;
    TRVXAccommodationList* fAccList = nullptr;
    QString fCode;
    QString fTarget;
    QLineEdit* fLastTargetEditor = nullptr;
    quint16 fDiscoveryPort;
    QString fIniFileName;
    bool fLockedBeforeSend = false;

    QTabWidget* pcPages;
    QLabel* lblCodeCaption;
    QLabel* lblCode;
    QLabel* lblInstructions;
    QLineEdit* edFolder;
    QToolButton* btnChooseFolder;
    QCheckBox* chkSelectAll;
    QListWidget* lstFiles;
    QLabel* lblDevices;
    QListWidget* lstDevices;
    QPlainTextEdit* memSent;
    QLabel* lblStatus;
    QPushButton* btnSend;
    QPushButton* btnCancel;
    QButtonGroup* fConnectionChoice;
    QRadioButton* rbDefaultConnection;
    QRadioButton* rbSpecificConnection;
    QLineEdit* edIPAddress;
    QLineEdit* edSubnet;
    QSpinBox* edPort;
};
