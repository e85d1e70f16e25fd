/*
 * Queues remote profiles that must prove the code, and starts their proofs so that no more are
 * pending at once than the wrong-code ledger still allows. Connect adds to fWaiting and
 * StartWaitingConnects drains it. Watch hooks each connection's answers once, and those answers
 * empty fInProof and fSending, record the code's outcome in the ledger and try the queue again.
 */
#include "RVXPhoneLinkAppProfile.h"

#include <QTimer>

using namespace RVXLink;

TRVXPhoneLinkAppProfile::TRVXPhoneLinkAppProfile(TRVXPhoneLinkManager* iManager, QObject* iParent)
    : QObject(iParent), fManager(iManager), fId(RandomId())
{
}

void TRVXPhoneLinkAppProfile::Connect(const TRVXRemoteProfile& iProfile)
{
    fWaiting.append(iProfile);
    StartWaitingConnects();
}

void TRVXPhoneLinkAppProfile::StartWaitingConnects()
{
    // The ledger read once (it may be a file shared with other programs); nothing here changes it.
    const int triesLeft = fLedger->TriesLeft();
    const bool locked = fLedger->Refusing();
    qsizetype i = 0;
    while (i < fWaiting.size()) {
        const TRVXRemoteProfile profile = fWaiting[i];
        TRVXLinkConnection* connection = fManager->ConnectionOf(profile.ManagerId);
        // A locked ledger fails every waiting profile at once instead of leaving it queued;
        // removeAt without ++i keeps the index on the next profile.
        if (locked || !connection || !connection->IsPaired()) {
            fWaiting.removeAt(i);
            Q_EMIT Connected(profile, false,
                             locked ? LockedMessage() : QStringLiteral("The device is no longer paired."));
            continue;
        }
        // No more proofs pending at once than wrong codes are still allowed.
        if (fInProof.size() >= triesLeft)
            return;
        // A connection already proving or sending keeps its profile queued; only the index moves
        // on.
        if (connection->IsBusy() || fInProof.contains(connection) || fSending.contains(connection)) {
            ++i;
            continue;
        }
        fWaiting.removeAt(i);
        Watch(connection);
        fInProof.insert(connection, profile);
        connection->ConnectProfile(profile.Id, fCode);
    }
}

void TRVXPhoneLinkAppProfile::Watch(TRVXLinkConnection* iConnection)
{
    // Connected once per connection, so one answer is never handled twice.
    if (fWatched.contains(iConnection))
        return;
    fWatched.insert(iConnection);
    connect(iConnection, &TRVXLinkConnection::ProfileConnected, this,
            [this, iConnection](bool iOk, bool iWrongCode, const QString& iMessage) {
                // take frees the connection's place before the queue is tried again below.
                const TRVXRemoteProfile profile = fInProof.take(iConnection);
                // A wrong code counts even if other flags are set; a failure for another reason
                // records nothing.
                if (iWrongCode)
                    fLedger->RecordWrongCode();
                else if (iOk)
                    fLedger->RecordRightCode();
                Q_EMIT Connected(profile, iOk, iMessage);
                StartWaitingConnects();
            });
    connect(iConnection, &TRVXLinkConnection::StreamSent, this, [this, iConnection](bool iOk, const QString& iMessage) {
        const TRVXRemoteProfile profile = fSending.take(iConnection);
        Q_EMIT StreamSent(profile, iOk, iMessage);
        StartWaitingConnects();
    });
    // Entries are dropped so no pointer to a destroyed connection stays in the maps.
    connect(iConnection, &QObject::destroyed, this, [this, iConnection] {
        fWatched.remove(iConnection);
        const bool freed = fInProof.remove(iConnection) > 0;
        fSending.remove(iConnection);
        // A freed place lets a waiting connection start.
        if (freed)
            QTimer::singleShot(0, this, &TRVXPhoneLinkAppProfile::StartWaitingConnects);
    });
}

// Not queued or capped like proofs; the fSending entry maps StreamSent back to the profile and
// keeps StartWaitingConnects off this connection until the stream ends.
void TRVXPhoneLinkAppProfile::SendStream(const TRVXRemoteProfile& iProfile, const QString& iResourceName,
                                         const QByteArray& iContent)
{
    TRVXLinkConnection* connection = fManager->ConnectionOf(iProfile.ManagerId);
    if (!connection) {
        Q_EMIT StreamSent(iProfile, false, QStringLiteral("The device is no longer paired."));
        return;
    }
    Watch(connection);
    fSending.insert(connection, iProfile);
    connection->SendStream(iResourceName, iContent);
}
