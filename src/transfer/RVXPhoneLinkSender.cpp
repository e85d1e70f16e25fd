/*
 * Runs one send at a time. It discovers managers, pairs with those the chooser picks (without a
 * chooser, the only device that answered), asks the chosen managers' profiles to prove the code,
 * then builds and sends the stream to each profile that proves it. fRunning guards every handler,
 * so signals that arrive after Finished are ignored. fOutstanding counts profiles still awaiting a
 * proof or stream answer, and fProfilesKnown says the profile list has arrived. FinishIfDone emits
 * Finished only when both have settled.
 */
#include "RVXPhoneLinkSender.h"

#include "objects/RVXError.h"

TRVXPhoneLinkSender::TRVXPhoneLinkSender(QObject* iParent) : QObject(iParent), fProfile(&fManager)
{
    // The manager then reports only profiles of the group this app profile serves.
    fManager.SetGroup(fProfile.Group());
    connect(&fManager, &TRVXPhoneLinkManager::EndManagersDiscovery, this, &TRVXPhoneLinkSender::OnEndManagersDiscovery);
    connect(&fManager, &TRVXPhoneLinkManager::EndProfilesDiscovery, this, &TRVXPhoneLinkSender::OnEndProfilesDiscovery);
    connect(&fManager, &TRVXPhoneLinkManager::Message, this, [this](const QString& iMessage) {
        // Manager messages are recorded only while a send runs.
        if (fRunning)
            Note(iMessage);
    });
    connect(&fProfile, &TRVXPhoneLinkAppProfile::Connected, this, &TRVXPhoneLinkSender::OnConnected);
    connect(&fProfile, &TRVXPhoneLinkAppProfile::StreamSent, this, &TRVXPhoneLinkSender::OnStreamSent);
}

bool TRVXPhoneLinkSender::Send(const QList<TPhoneStreamEntry>& iEntries, const QStringList& iTargets, QString& oError)
{
    if (fRunning) {
        oError = QStringLiteral("A send is already under way.");
        return false;
    }
    if (fProfile.Locked()) {
        oError = fProfile.LockedMessage();
        return false;
    }
    // Refused before any device is looked for, so nothing goes out.
    if (const QString problem = PhoneStreamNameProblem(iEntries); !problem.isEmpty()) {
        oError = problem;
        return false;
    }
    // The managers paired by the last Send are let go, the last first.
    const QList<TRVXRemoteManager> paired = fManager.PairedManagers();
    for (auto it = paired.crbegin(); it != paired.crend(); ++it)
        fManager.UnPairManager(*it);
    // On failure the earlier pairings are already let go, fRunning stays false and the last result
    // stays as it was.
    if (!fManager.DiscoverManagers(iTargets, oError))
        return false;
    // State is reset after discovery starts; that is in time because EndManagersDiscovery comes
    // later from a timer.
    fEntries = iEntries;
    fAddresses.clear();
    fResult = {};
    fChosen.clear();
    fOutstanding = 0;
    fPairingAsked = false;
    fProfilesKnown = false;
    fRunning = true;
    return true;
}

QList<TRVXRemoteManager> TRVXPhoneLinkSender::OnlyDevice(const QList<TRVXRemoteManager>& iAnswered)
{
    // One answer gives that device; none or several give no device, so without a chooser nothing
    // is sent when two devices answer.
    return iAnswered.size() == 1 ? iAnswered : QList<TRVXRemoteManager>();
}

QString TRVXPhoneLinkSender::DeviceText(const TRVXRemoteManager& iDevice)
{
    return QStringLiteral("%1 (%2)").arg(iDevice.Text, iDevice.Address.toString());
}

void TRVXPhoneLinkSender::OnEndManagersDiscovery(const QList<TRVXRemoteManager>& iManagers)
{
    if (!fRunning)
        return;
    QList<TRVXRemoteManager> answered;
    // This side's own manager is left out, and at most kMaxProfilesPerSend managers are offered.
    for (const TRVXRemoteManager& manager : iManagers)
        if (manager.Id != fManager.Identifier() && answered.size() < kMaxProfilesPerSend)
            answered.append(manager);
    fResult.Answered = answered;
    // Only what was offered can be chosen.
    for (const TRVXRemoteManager& manager : fChooser ? fChooser(answered) : OnlyDevice(answered))
        for (const TRVXRemoteManager& offered : std::as_const(answered))
            if (offered.Id == manager.Id && !fChosen.contains(offered.Id)) {
                // Checking fChosen means a manager the chooser returns twice is paired only once.
                fChosen.append(offered.Id);
                fPairingAsked = true;
                fManager.PairManager(offered);
            }
    fResult.Chosen = int(fChosen.size());
    if (answered.isEmpty()) {
        Note(QStringLiteral("No app answered. Check that the app is open on a device on this network."));
    } else if (!fPairingAsked) {
        QStringList devices;
        for (const TRVXRemoteManager& manager : std::as_const(answered))
            devices.append(DeviceText(manager));
        Note(QStringLiteral("%1 device(s) answered (%2) and none was chosen to send to.")
                 .arg(answered.size())
                 .arg(devices.join(QStringLiteral(", "))));
    }
    // Without a pairing no EndProfilesDiscovery will come, so the profiles are marked known here
    // and the send can finish with nothing outstanding.
    if (!fPairingAsked) {
        fProfilesKnown = true;
        FinishIfDone();
    }
}

void TRVXPhoneLinkSender::OnEndProfilesDiscovery(const QList<TRVXRemoteProfile>& iProfiles)
{
    if (!fRunning)
        return;
    fProfilesKnown = true;
    // A bounded number of apps per Send, so that answers that never come cannot hold it for long.
    QList<TRVXRemoteProfile> profiles;
    bool tooMany = false;
    for (const TRVXRemoteProfile& profile : iProfiles) {
        // Only profiles of chosen managers count, and never this side's own profile.
        if (profile.Id == fProfile.Identifier() || !fChosen.contains(profile.ManagerId))
            continue;
        if (profiles.size() < kMaxProfilesPerSend)
            profiles.append(profile);
        else
            tooMany = true;
    }
    if (tooMany)
        Note(QStringLiteral("More than %1 apps answered; only the first %1 are served.").arg(kMaxProfilesPerSend));
    fResult.ProfilesFound = int(profiles.size());
    // Set before Connect, which can emit Connected at once (for example when the ledger is
    // locked); setting it afterwards would let those answers drive the count below zero.
    fOutstanding = fResult.ProfilesFound;
    if (fResult.ProfilesFound == 0)
        Note(QStringLiteral("No app answered. Check that the app is open on a device on this network."));
    else
        Q_EMIT Status(QStringLiteral("Waiting for the code on %1 device(s)...").arg(fResult.ProfilesFound));
    for (const TRVXRemoteProfile& profile : std::as_const(profiles))
        fProfile.Connect(profile);
    // With no profiles, the send ends here.
    FinishIfDone();
}

void TRVXPhoneLinkSender::OnConnected(const TRVXRemoteProfile& iProfile, bool iOk, const QString& iMessage)
{
    if (!fRunning)
        return;
    // After a stop, a profile that proves the code gets no stream; its manager is let go instead.
    if (!iOk || fResult.Stopped) {
        if (!iOk)
            Note(iMessage);
        else
            UnPairManagerOf(iProfile); // the app waits for a stream that will not come
        --fOutstanding;
        FinishIfDone();
        return;
    }
    // The stream is made for each app once it has proved the code, so nothing is read for no one.
    QStringList lines;
    try {
        // The lines are built again for each proved profile; a failure stops the whole send, so
        // later proofs are unpaired too.
        lines = BuildPhoneStreamLines(fEntries, &fAddresses);
    } catch (const TRVXError& error) {
        fResult.Stopped = true;
        fResult.StopMessage = error.Message();
        Note(error.Message());
        UnPairManagerOf(iProfile);
        --fOutstanding;
        FinishIfDone();
        return;
    }
    for (const QString& line : std::as_const(lines))
        Q_EMIT LineSent(line);
    // fOutstanding is left as it is here; StreamSent decrements it.
    fProfile.SendStream(iProfile, PhoneStreamResourceName(fProfile.Code(), int(fEntries.size())),
                        EncodePhoneStream(lines));
}

void TRVXPhoneLinkSender::OnStreamSent(const TRVXRemoteProfile& iProfile, bool iOk, const QString& iMessage)
{
    if (!fRunning)
        return;
    if (iOk) {
        ++fResult.StreamsComplete;
        for (qsizetype i = 0; i < fEntries.size(); ++i)
            Q_EMIT FileDelivered(fEntries[i].Text, fAddresses.value(i), iProfile.Text);
        // Example: one entry gives "Sent 1 file to X"; three give "Sent 3 files to X".
        Q_EMIT Status(QStringLiteral("Sent %1 file%2 to %3.")
                          .arg(fEntries.size())
                          .arg(fEntries.size() == 1 ? QString() : QStringLiteral("s"), iProfile.Text));
    } else {
        Note(iMessage);
    }
    --fOutstanding;
    FinishIfDone();
}

void TRVXPhoneLinkSender::Note(const QString& iMessage)
{
    fResult.Messages.append(iMessage);
    Q_EMIT Status(iMessage);
}

void TRVXPhoneLinkSender::FinishIfDone()
{
    // Ends only while running, once profiles are known and every proof and stream has answered.
    if (!fRunning || !fProfilesKnown || fOutstanding > 0)
        return;
    fRunning = false;
    Q_EMIT Finished(fResult);
}

void TRVXPhoneLinkSender::UnPairManagerOf(const TRVXRemoteProfile& iProfile)
{
    // A copy, because UnPairManager changes the paired list.
    const QList<TRVXRemoteManager> paired = fManager.PairedManagers();
    for (const TRVXRemoteManager& manager : paired)
        if (manager.Id == iProfile.ManagerId)
            fManager.UnPairManager(manager);
}
