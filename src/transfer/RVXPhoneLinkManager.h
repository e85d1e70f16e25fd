#pragma once

#include "RVXLinkConnection.h"
#include "RVXLinkProtocol.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUdpSocket>

// A remote manager found by discovery: the app's side of the link on one device.
struct TRVXRemoteManager
{
    RVXLink::TId Id{};
    QString Text;
    QHostAddress Address;
    quint16 Port = 0;
};

// A profile of a paired remote manager.
struct TRVXRemoteProfile
{
    RVXLink::TId Id{};
    RVXLink::TId ManagerId{};
    QString Group;
    QString Text;
};

// Where discovery datagrams go, and the network the answers to them may come from.
struct TRVXDiscoveryDestination
{
    QHostAddress Address;
    quint16 Port = 0;
    QHostAddress AnswerNetwork;
    int AnswerPrefix = 32;
};

// The destinations of a discovery target: empty for the broadcast address of every IPv4 network
// interface; an IP address (with ":port" if wanted) for that address; a subnet mask (such as
// 255.255.0.0) for the broadcast address of each interface's network under that mask; an address with
// a prefix length (192.168.1.0/24) for that network's broadcast address. False with a message for any
// other text.
bool DiscoveryDestinations(const QString& iTarget, quint16 iDefaultPort, QList<TRVXDiscoveryDestination>& oList,
                           QString& oError);

// The desktop's phone-link manager: finds the apps' managers on the local network, pairs with them and
// learns their profiles. Only profiles of the group it serves are reported.
class TRVXPhoneLinkManager : public QObject
{
    Q_OBJECT

public:
    explicit TRVXPhoneLinkManager(QObject* iParent = nullptr);
    ~TRVXPhoneLinkManager() override;

    const RVXLink::TId& Identifier() const { return fId; }
    // The name the app's protocol gives a manager, sent as it is.
    QString Text() const { return QStringLiteral("TetheringManager"); }
    void SetGroup(const QString& iGroup) { fGroup = iGroup; }
    void SetDiscoveryPort(quint16 iPort) { fDiscoveryPort = iPort; }
    void SetDiscoveryTime(int iMs) { fDiscoveryMs = iMs; }
    void SetTimeouts(const TRVXLinkConnection::TTimeouts& iTimeouts) { fTimeouts = iTimeouts; }

    // Starts discovering managers at the targets (one empty target: broadcast); EndManagersDiscovery
    // follows. False with a message, and nothing sent, for a target that is not understood.
    bool DiscoverManagers(const QStringList& iTargets, QString& oError);
    void PairManager(const TRVXRemoteManager& iManager);
    void UnPairManager(const TRVXRemoteManager& iManager);
    const QList<TRVXRemoteManager>& PairedManagers() const { return fPaired; }
    // The connection of a paired manager, or null.
    TRVXLinkConnection* ConnectionOf(const RVXLink::TId& iManager) const;

Q_SIGNALS:
    void EndManagersDiscovery(const QList<TRVXRemoteManager>& iManagers);
    // Once every pairing asked for has answered or failed: the profiles of the paired managers.
    void EndProfilesDiscovery(const QList<TRVXRemoteProfile>& iProfiles);
    // A manager that could not be paired, or a connection that ended.
    void Message(const QString& iMessage);

private:
    void SendDiscover();
    void ReadAnnounces();
    void FinishDiscovery();
    void PairingDone(const QString& iKey);

    RVXLink::TId fId;
    QString fGroup = QStringLiteral("EDRemoteClient");
    quint16 fDiscoveryPort = RVXLink::kDefaultDiscoveryPort;
    int fDiscoveryMs = 2500;
    TRVXLinkConnection::TTimeouts fTimeouts;
    QUdpSocket fUdp;
    QTimer fDiscoveryTimer;
    QTimer fRepeatTimer;
    int fRepeats = 0;
    QList<TRVXDiscoveryDestination> fDestinations;
    QList<TRVXRemoteManager> fDiscovered;
    QList<TRVXRemoteManager> fPaired;
    QHash<QString, TRVXLinkConnection*> fConnections; // by the manager's identifier text
    QSet<QString> fPendingPairs;                      // pairings asked for that have not answered yet
};
