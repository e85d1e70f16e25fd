#pragma once

#include "RVXPhoneLinkAppProfile.h"
#include "RVXPhoneLinkManager.h"
#include "RVXPhoneStream.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>

// One "Send" of the transfer window (and of `shopwise-cli send`): unpair the managers paired before,
// discover the apps' managers, let the user's choice among the devices that answered decide which to
// pair with, and once their profiles are known, connect to each profile of the group and send it the
// stream of the ticked files after it has proved the code. A device not chosen is never paired with
// nor asked for the code.
class TRVXPhoneLinkSender : public QObject
{
    Q_OBJECT

public:
    // The outcome of one Send.
    struct TResult
    {
        int ProfilesFound = 0;
        int StreamsComplete = 0; // streams whose receipt the app confirmed
        bool Stopped = false;    // a file could not be read
        QString StopMessage;     // the reader's message that stopped the sending
        QStringList Messages;
        QList<TRVXRemoteManager> Answered; // the devices that answered discovery
        int Chosen = 0;                    // of them, those chosen to send to
    };

    // Picks the devices to send to from those that answered (at most kMaxProfilesPerSend).
    using TDeviceChooser = std::function<QList<TRVXRemoteManager>(const QList<TRVXRemoteManager>& iAnswered)>;
    // Without a chooser of the caller's, the one device that answered is chosen, and none of several.
    static QList<TRVXRemoteManager> OnlyDevice(const QList<TRVXRemoteManager>& iAnswered);
    // "NAME (ADDRESS)" of a device, as lists show it.
    static QString DeviceText(const TRVXRemoteManager& iDevice);

    static constexpr int kMaxProfilesPerSend = 16;

    explicit TRVXPhoneLinkSender(QObject* iParent = nullptr);

    TRVXPhoneLinkManager& Manager() { return fManager; }
    TRVXPhoneLinkAppProfile& Profile() { return fProfile; }
    void SetCode(const QString& iCode) { fProfile.SetCode(iCode); }
    void SetDeviceChooser(TDeviceChooser iChooser) { fChooser = std::move(iChooser); }

    // Starts a Send of the entries to the apps found at the targets (none: broadcast). False with a
    // message, and nothing started, for a bad target, while another Send runs, or after three wrong
    // codes.
    bool Send(const QList<TPhoneStreamEntry>& iEntries, const QStringList& iTargets, QString& oError);
    bool IsRunning() const { return fRunning; }

Q_SIGNALS:
    // Every line of every stream sent, as it goes out.
    void LineSent(const QString& iLine);
    // Progress: the apps found, a proof that failed, a stream delivered.
    void Status(const QString& iMessage);
    // One file of a stream whose receipt the app confirmed: the entry's text, the analysis's address and
    // town (empty when it has none), and the device's name.
    void FileDelivered(const QString& iEntryText, const QString& iAddress, const QString& iDevice);
    void Finished(const TRVXPhoneLinkSender::TResult& iResult);

private:
    void OnEndManagersDiscovery(const QList<TRVXRemoteManager>& iManagers);
    void OnEndProfilesDiscovery(const QList<TRVXRemoteProfile>& iProfiles);
    void OnConnected(const TRVXRemoteProfile& iProfile, bool iOk, const QString& iMessage);
    void OnStreamSent(const TRVXRemoteProfile& iProfile, bool iOk, const QString& iMessage);
    void Note(const QString& iMessage);
    // Lets go of the manager of a profile that will get no stream, so that its app hears at once.
    void UnPairManagerOf(const TRVXRemoteProfile& iProfile);
    void FinishIfDone();

    TRVXPhoneLinkManager fManager;
    TRVXPhoneLinkAppProfile fProfile;
    TDeviceChooser fChooser;
    QList<RVXLink::TId> fChosen; // the managers chosen in this Send
    QList<TPhoneStreamEntry> fEntries;
    QStringList fAddresses; // of the entries, once their stream is made
    bool fRunning = false;
    bool fPairingAsked = false;
    bool fProfilesKnown = false; // the end of profile discovery has come (or there was nothing to pair)
    int fOutstanding = 0;        // profiles asked to connect whose stream has not ended yet
    TResult fResult;
};
