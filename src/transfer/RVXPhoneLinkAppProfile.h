#pragma once

#include "RVXPhoneLinkManager.h"
#include "RVXWrongCodeLedger.h"

#include <QList>
#include <QObject>

// The desktop's app profile: connects to the apps' profiles, each of which must prove the code shown
// on screen, and sends them streams. Wrong codes are counted in a ledger every window and command-line
// send of the user shares: after three it connects to nothing until the ledger's back-off has passed, so
// a guesser gets three tries of the 729 codes (digits 0 to 8) a minute at first, then ever fewer.
class TRVXPhoneLinkAppProfile : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxWrongCodes = TRVXWrongCodeLedger::kMaxWrongCodes;

    explicit TRVXPhoneLinkAppProfile(TRVXPhoneLinkManager* iManager, QObject* iParent = nullptr);

    const RVXLink::TId& Identifier() const { return fId; }
    // The name the app's protocol gives a profile, sent as it is.
    QString Text() const { return QStringLiteral("TetheringAppProfile"); }
    QString Group() const { return QStringLiteral("EDRemoteClient"); }
    void SetCode(const QString& iCode) { fCode = iCode; }
    const QString& Code() const { return fCode; }

    // Asks the remote profile to prove the code; Connected follows. Connections wait their turn so
    // that no more proofs are pending at once than wrong codes are still allowed.
    void Connect(const TRVXRemoteProfile& iProfile);
    // Sends a stream to a connected profile; StreamSent follows.
    void SendStream(const TRVXRemoteProfile& iProfile, const QString& iResourceName, const QByteArray& iContent);

    // The ledger of wrong codes (by default one of this profile's own, in memory).
    void SetLedger(TRVXWrongCodeLedger* iLedger) { fLedger = iLedger ? iLedger : &fOwnLedger; }
    TRVXWrongCodeLedger& Ledger() const { return *fLedger; }
    int WrongCodes() const { return fLedger->WrongCodes(); }
    bool Locked() const { return fLedger->Refusing(); }
    QString LockedMessage() const { return fLedger->RefusedMessage(); }

Q_SIGNALS:
    void Connected(const TRVXRemoteProfile& iProfile, bool iOk, const QString& iMessage);
    void StreamSent(const TRVXRemoteProfile& iProfile, bool iOk, const QString& iMessage);

private:
    void StartWaitingConnects();
    void Watch(TRVXLinkConnection* iConnection);

    TRVXPhoneLinkManager* fManager;
    RVXLink::TId fId;
    QString fCode;
    TRVXWrongCodeLedger fOwnLedger;
    TRVXWrongCodeLedger* fLedger = &fOwnLedger;
    QList<TRVXRemoteProfile> fWaiting;
    QHash<TRVXLinkConnection*, TRVXRemoteProfile> fInProof; // connections whose proof is pending
    QHash<TRVXLinkConnection*, TRVXRemoteProfile> fSending; // connections whose stream is pending
    QSet<TRVXLinkConnection*> fWatched;                     // connections whose answers this profile hears
};
