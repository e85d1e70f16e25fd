#pragma once

#include "RVXTetheringManager.h"

#include <QList>
#include <QObject>

// The desktop's app profile: connects to the apps' profiles, each of which must prove the code shown
// on screen, and sends them streams. After three wrong codes it connects to nothing more for as long
// as it lives (the window's lifetime): a guesser gets three tries of the 729 codes (digits 0 to 8).
class TRVXTetheringAppProfile : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxWrongCodes = 3;

    explicit TRVXTetheringAppProfile(TRVXTetheringManager* iManager, QObject* iParent = nullptr);

    const RVXLink::TId& Identifier() const { return fId; }
    QString Text() const { return QStringLiteral("TetheringAppProfile"); }
    QString Group() const { return QStringLiteral("EDRemoteClient"); }
    void SetCode(const QString& iCode) { fCode = iCode; }
    const QString& Code() const { return fCode; }

    // Asks the remote profile to prove the code; Connected follows. Connections wait their turn so
    // that no more proofs are pending at once than wrong codes are still allowed.
    void Connect(const TRVXRemoteProfile& iProfile);
    // Sends a stream to a connected profile; StreamSent follows.
    void SendStream(const TRVXRemoteProfile& iProfile, const QString& iResourceName, const QByteArray& iContent);

    int WrongCodes() const { return fWrongCodes; }
    bool Locked() const { return fWrongCodes >= kMaxWrongCodes; }
    static QString LockedMessage();

Q_SIGNALS:
    void Connected(const TRVXRemoteProfile& iProfile, bool iOk, const QString& iMessage);
    void StreamSent(const TRVXRemoteProfile& iProfile, bool iOk, const QString& iMessage);

private:
    void StartWaitingConnects();
    void Watch(TRVXLinkConnection* iConnection);

    TRVXTetheringManager* fManager;
    RVXLink::TId fId;
    QString fCode;
    int fWrongCodes = 0;
    QList<TRVXRemoteProfile> fWaiting;
    QHash<TRVXLinkConnection*, TRVXRemoteProfile> fInProof; // connections whose proof is pending
    QHash<TRVXLinkConnection*, TRVXRemoteProfile> fSending; // connections whose stream is pending
    QSet<TRVXLinkConnection*> fWatched;                     // connections whose answers this profile hears
};
