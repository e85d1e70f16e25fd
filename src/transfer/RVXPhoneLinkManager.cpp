/*
 * Turns discovery targets into datagram destinations, sends a discover request to them a few times
 * and collects announce answers until a timer ends the discovery. It then pairs with the managers
 * it is given and reports their profiles of its group. DiscoverManagers resets fDestinations,
 * fDiscovered and the repeat count, and two timers drive SendDiscover and FinishDiscovery while
 * ReadAnnounces fills fDiscovered. PairManager keeps one TRVXLinkConnection per manager in
 * fConnections, keyed by identifier text, and fPendingPairs holds pairings not yet answered.
 * PairingDone emits EndProfilesDiscovery only once that set is empty.
 */
#include "RVXPhoneLinkManager.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>

#include <algorithm>

using namespace RVXLink;

namespace {

// Caps how many managers one discovery records.
constexpr int kMaxManagers = 64;
constexpr int kDiscoverRepeats = 3; // datagrams may be lost: the request goes out three times
// SendDiscover runs once at start and then twice from the repeat timer, so requests leave at about
// 0, 300 and 600 ms.
constexpr int kRepeatMs = 300;

// The prefix length of a contiguous subnet mask, or -1.
int MaskPrefix(const QHostAddress& iMask)
{
    if (iMask.protocol() != QAbstractSocket::IPv4Protocol)
        return -1;
    const quint32 mask = iMask.toIPv4Address();
    const int ones = std::popcount(mask);
    // Zero ones is handled apart because shifting a 32-bit value by 32 is undefined.
    const quint32 contiguous = ones == 0 ? 0 : ~quint32(0) << (32 - ones);
    return mask == contiguous && ones >= 8 ? ones : -1;
}

quint32 BroadcastOf(quint32 iAddress, int iPrefix)
{
    const quint32 mask = iPrefix == 0 ? 0 : ~quint32(0) << (32 - iPrefix);
    return (iAddress & mask) | ~mask;
}

// The IPv4 addresses of the interfaces that are up and can broadcast, with their prefix lengths.
QList<QNetworkAddressEntry> BroadcastEntries()
{
    QList<QNetworkAddressEntry> entries;
    for (const QNetworkInterface& face : QNetworkInterface::allInterfaces()) {
        const auto flags = face.flags();
        // Interfaces that are down, not running, loopback or unable to broadcast are skipped.
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            !(flags & QNetworkInterface::CanBroadcast) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : face.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.broadcast().isNull())
                entries.append(entry);
    }
    return entries;
}

void AddDestination(QList<TRVXDiscoveryDestination>& ioList, const QHostAddress& iAddress, quint16 iPort,
                    const QHostAddress& iAnswerNetwork, int iAnswerPrefix)
{
    // A destination is skipped only when all four fields match, so one broadcast address with two
    // answer networks is kept twice.
    for (const TRVXDiscoveryDestination& known : ioList)
        if (known.Address == iAddress && known.Port == iPort && known.AnswerNetwork == iAnswerNetwork &&
            known.AnswerPrefix == iAnswerPrefix)
            return;
    ioList.append({iAddress, iPort, iAnswerNetwork, iAnswerPrefix});
}

} // namespace

bool DiscoveryDestinations(const QString& iTarget, quint16 iDefaultPort, QList<TRVXDiscoveryDestination>& oList,
                           QString& oError)
{
    const QString target = iTarget.trimmed();
    // An empty or blank target broadcasts on every interface, and answers are accepted from that
    // interface's network.
    if (target.isEmpty()) {
        for (const QNetworkAddressEntry& entry : BroadcastEntries())
            AddDestination(oList, entry.broadcast(), iDefaultPort, entry.ip(), entry.prefixLength());
        if (oList.isEmpty()) {
            oError =
                QStringLiteral("No network connection can reach a device: connect to the network the device is on.");
            return false;
        }
        return true;
    }
    QString host = target;
    quint16 port = iDefaultPort;
    const qsizetype colon = target.lastIndexOf(u':');
    if (colon > 0) {
        bool ok = false;
        const uint value = target.mid(colon + 1).toUInt(&ok);
        if (!ok || value == 0 || value > 65535) {
            oError = QStringLiteral("\"%1\" does not end with a port number.").arg(target);
            return false;
        }
        port = quint16(value);
        host = target.left(colon);
    }
    const qsizetype slash = host.indexOf(u'/');
    if (slash > 0) {
        bool ok = false;
        const int prefix = host.mid(slash + 1).toInt(&ok);
        const QHostAddress network(host.left(slash));
        if (!ok || prefix < 8 || prefix > 32 || network.protocol() != QAbstractSocket::IPv4Protocol) {
            oError = QStringLiteral("\"%1\" is not a network such as 192.168.1.0/24.").arg(target);
            return false;
        }
        AddDestination(oList, QHostAddress(BroadcastOf(network.toIPv4Address(), prefix)), port, network, prefix);
        return true;
    }
    const QHostAddress address(host);
    if (address.protocol() != QAbstractSocket::IPv4Protocol) {
        oError = QStringLiteral("\"%1\" is not an IP address or subnet.").arg(target);
        return false;
    }
    const int prefix = MaskPrefix(address);
    if (prefix >= 0 && prefix < 32 && (address.toIPv4Address() >> 24) == 255) {
        // A subnet mask: the broadcast address of each interface's network under it.
        for (const QNetworkAddressEntry& entry : BroadcastEntries())
            AddDestination(oList, QHostAddress(BroadcastOf(entry.ip().toIPv4Address(), prefix)), port, entry.ip(),
                           prefix);
        if (oList.isEmpty()) {
            oError = QStringLiteral("No network connection can reach the subnet %1.").arg(target);
            return false;
        }
        return true;
    }
    // A plain address accepts answers only from that same address.
    AddDestination(oList, address, port, address, 32);
    return true;
}

TRVXPhoneLinkManager::TRVXPhoneLinkManager(QObject* iParent) : QObject(iParent), fId(RandomId())
{
    // Only the discovery timer is single-shot; SendDiscover stops the repeat timer itself.
    fDiscoveryTimer.setSingleShot(true);
    connect(&fDiscoveryTimer, &QTimer::timeout, this, &TRVXPhoneLinkManager::FinishDiscovery);
    connect(&fRepeatTimer, &QTimer::timeout, this, &TRVXPhoneLinkManager::SendDiscover);
    connect(&fUdp, &QUdpSocket::readyRead, this, &TRVXPhoneLinkManager::ReadAnnounces);
}

TRVXPhoneLinkManager::~TRVXPhoneLinkManager()
{
    // Cut first, so signals the child connections emit while Qt destroys them do not reach
    // handlers of this half-destroyed manager.
    for (TRVXLinkConnection* connection : std::as_const(fConnections))
        connection->disconnect(this);
}

bool TRVXPhoneLinkManager::DiscoverManagers(const QStringList& iTargets, QString& oError)
{
    QList<TRVXDiscoveryDestination> destinations;
    // An empty list becomes one empty target, meaning broadcast. Every target is parsed into a
    // local list before anything is sent, so a bad one leaves fDestinations as it was.
    for (const QString& target : iTargets.isEmpty() ? QStringList{QString()} : iTargets)
        if (!DiscoveryDestinations(target, fDiscoveryPort, destinations, oError))
            return false;
    // Bound to any free port only when not already bound; FinishDiscovery closes it, so each
    // discovery binds again.
    if (fUdp.state() != QAbstractSocket::BoundState && !fUdp.bind(QHostAddress::AnyIPv4, 0)) {
        oError = QStringLiteral("The network cannot be used for discovery: %1").arg(fUdp.errorString());
        return false;
    }
    fDestinations = destinations;
    fDiscovered.clear();
    fRepeats = 0;
    SendDiscover();
    fRepeatTimer.start(kRepeatMs);
    fDiscoveryTimer.start(fDiscoveryMs);
    return true;
}

void TRVXPhoneLinkManager::SendDiscover()
{
    // The third call stops the timer but still sends.
    if (++fRepeats >= kDiscoverRepeats)
        fRepeatTimer.stop();
    const QByteArray datagram = EncodeDiscover({fId, fGroup});
    for (const TRVXDiscoveryDestination& destination : std::as_const(fDestinations))
        fUdp.writeDatagram(datagram, destination.Address, destination.Port);
}

void TRVXPhoneLinkManager::ReadAnnounces()
{
    // A bounded number per call: a flood must not hold the event loop (the rest wait for the next call).
    for (int taken = 0; taken < 64 && fUdp.hasPendingDatagrams(); ++taken) {
        // Each datagram is taken even when ignored below, so rejected answers do not stay queued
        // in the socket.
        const QNetworkDatagram datagram = fUdp.receiveDatagram(kMaxDatagram + 1);
        // Answers count only while a discovery runs, and only so many of them.
        if (!fDiscoveryTimer.isActive() || fDiscovered.size() >= kMaxManagers)
            continue;
        const std::optional<TAnnounce> announce = ParseAnnounce(datagram.data());
        if (!announce || announce->ManagerId == fId)
            continue;
        // Only the first answer of each manager is kept, since the repeated requests bring
        // repeated answers.
        const bool known = std::any_of(fDiscovered.cbegin(), fDiscovered.cend(),
                                       [&](const TRVXRemoteManager& m) { return m.Id == announce->ManagerId; });
        if (known)
            continue;
        QHostAddress sender = datagram.senderAddress();
        if (sender.protocol() == QAbstractSocket::IPv6Protocol) {
            bool isV4 = false;
            const quint32 v4 = sender.toIPv4Address(&isV4);
            if (isV4)
                sender = QHostAddress(v4);
        }
        // Only answers from where the request went: the network broadcast to, or the address asked.
        const bool expected = std::any_of(fDestinations.cbegin(), fDestinations.cend(), [&](const auto& d) {
            return sender.isInSubnet(d.AnswerNetwork, d.AnswerPrefix);
        });
        if (!expected)
            continue;
        // The address stored is the datagram's sender; only the port comes from the announce.
        fDiscovered.append({announce->ManagerId, announce->ManagerText, sender, announce->Port});
    }
}

void TRVXPhoneLinkManager::FinishDiscovery()
{
    fRepeatTimer.stop();
    fUdp.close(); // nothing is read between discoveries
    Q_EMIT EndManagersDiscovery(fDiscovered);
}

void TRVXPhoneLinkManager::PairManager(const TRVXRemoteManager& iManager)
{
    const QString key = IdText(iManager.Id);
    // This manager's own id and managers already connected are ignored, so a repeated call adds
    // neither a connection nor a pending pairing.
    if (iManager.Id == fId || fConnections.contains(key))
        return;
    auto* connection = new TRVXLinkConnection(fId, iManager.Address, iManager.Port, fTimeouts, this);
    fConnections.insert(key, connection);
    fPaired.append(iManager);
    fPendingPairs.insert(key);
    // Started from the event loop: a connection refused at once must not end the profile discovery
    // before the other managers of this discovery are asked.
    QTimer::singleShot(0, connection, [connection] { connection->Pair(); });
    // Connected before the event loop runs the Pair call, so neither answer can be missed.
    connect(connection, &TRVXLinkConnection::Paired, this, [this, key] { PairingDone(key); });
    // A failed pairing is undone and still counted as answered, so EndProfilesDiscovery still
    // follows.
    connect(connection, &TRVXLinkConnection::Failed, this, [this, connection, key](const QString& iMessage) {
        fConnections.remove(key);
        fPaired.erase(std::remove_if(fPaired.begin(), fPaired.end(),
                                     [&](const TRVXRemoteManager& m) { return IdText(m.Id) == key; }),
                      fPaired.end());
        connection->deleteLater();
        Q_EMIT Message(iMessage);
        PairingDone(key);
    });
}

void TRVXPhoneLinkManager::PairingDone(const QString& iKey)
{
    // An unknown key, or one already removed, emits nothing. Example: two pairings asked; the
    // first answer leaves one pending and returns, and the second empties the set and emits.
    if (!fPendingPairs.remove(iKey) || !fPendingPairs.isEmpty())
        return;
    QList<TRVXRemoteProfile> profiles;
    // Profiles outside the group are skipped, and a profile id seen under an earlier manager is
    // not added again.
    for (const TRVXRemoteManager& manager : std::as_const(fPaired)) {
        const TRVXLinkConnection* connection = ConnectionOf(manager.Id);
        if (!connection || !connection->IsPaired())
            continue;
        for (const TProfileInfo& info : connection->PairedWith().Profiles) {
            if (info.Group != fGroup)
                continue;
            const bool known = std::any_of(profiles.cbegin(), profiles.cend(),
                                           [&](const TRVXRemoteProfile& p) { return p.Id == info.Id; });
            if (!known)
                profiles.append({info.Id, manager.Id, info.Group, info.Text});
        }
    }
    Q_EMIT EndProfilesDiscovery(profiles);
}

void TRVXPhoneLinkManager::UnPairManager(const TRVXRemoteManager& iManager)
{
    const QString key = IdText(iManager.Id);
    fPendingPairs.remove(key);
    if (TRVXLinkConnection* connection = fConnections.take(key)) {
        // Cut before Close, so nothing the connection emits from then on reaches this manager's
        // handlers.
        connection->disconnect(this);
        connection->Close();
        connection->deleteLater();
    }
    fPaired.erase(
        std::remove_if(fPaired.begin(), fPaired.end(), [&](const TRVXRemoteManager& m) { return IdText(m.Id) == key; }),
        fPaired.end());
}

TRVXLinkConnection* TRVXPhoneLinkManager::ConnectionOf(const TId& iManager) const
{
    // Null for a manager with no connection.
    return fConnections.value(IdText(iManager), nullptr);
}
