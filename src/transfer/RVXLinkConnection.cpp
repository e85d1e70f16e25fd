/*
 * Drives the desktop's side of one app connection as a state machine held in fState. Pair connects
 * and sends the pairing message, and the Paired answer moves to Ready. ConnectProfile runs the
 * code proof up to Connected. SendStream sends one sealed stream and waits in AwaitReceipt for the
 * receipt before returning to Ready. Each step starts the single-shot timer and each expected
 * answer stops it. A timeout, socket error or malformed frame goes through Fail, which ends the
 * connection for good. A profile must be connected again before every stream, because fCPace is
 * dropped once a stream has been sent.
 */
#include "RVXLinkConnection.h"

using namespace RVXLink;

TRVXLinkConnection::TRVXLinkConnection(const TId& iLocalManager, const QHostAddress& iAddress, quint16 iPort,
                                       const TTimeouts& iTimeouts, QObject* iParent)
    : QObject(iParent), fLocalManager(iLocalManager), fAddress(iAddress), fPort(iPort), fTimeouts(iTimeouts)
{
    fTimer.setSingleShot(true);
    connect(&fTimer, &QTimer::timeout, this, &TRVXLinkConnection::OnTimeout);
    connect(&fSocket, &QTcpSocket::connected, this, &TRVXLinkConnection::OnConnected);
    connect(&fSocket, &QTcpSocket::readyRead, this, &TRVXLinkConnection::OnReadyRead);
    connect(&fSocket, &QTcpSocket::errorOccurred, this, &TRVXLinkConnection::OnSocketError);
    // While the receipt is awaited, each chunk the socket writes restarts the reply timer. The
    // timeout therefore counts from the last bytes sent, not from the SendStream call.
    connect(&fSocket, &QTcpSocket::bytesWritten, this, [this] {
        if (fState == TState::AwaitReceipt)
            Wait(fTimeouts.ReplyMs);
    });
}

TRVXLinkConnection::~TRVXLinkConnection()
{
    // The socket's signals are cut first, so the abort cannot call back into a connection that is
    // being destroyed.
    fSocket.disconnect(this);
    fSocket.abort();
}

QString TRVXLinkConnection::PeerText() const
{
    return fAddress.toString() + u':' + QString::number(fPort);
}

void TRVXLinkConnection::Pair()
{
    // Only the first call acts, and after Close or Fail the object cannot pair again.
    if (fState != TState::Connecting)
        return;
    // The timer starts while the state is still Connecting, so a host that never answers times out
    // with the "could not be reached" message.
    Wait(fTimeouts.ReplyMs);
    fSocket.connectToHost(fAddress, fPort);
}

void TRVXLinkConnection::OnConnected()
{
    // A fresh nonce for each pairing becomes the desktop's half of the session identifier, which
    // is later bound into the code proof.
    fNonce = RandomNonce();
    TPair pair;
    pair.ManagerId = fLocalManager;
    pair.Nonce = fNonce;
    pair.ManagerText = QStringLiteral("TetheringManager");
    fSocket.write(EncodePair(pair));
    fState = TState::AwaitPaired;
    Wait(fTimeouts.ReplyMs);
}

void TRVXLinkConnection::ConnectProfile(const TId& iProfile, const QString& iCode)
{
    if (fState != TState::Ready && fState != TState::Connected) {
        Q_EMIT ProfileConnected(false, false, QStringLiteral("The device at %1 is not ready.").arg(PeerText()));
        return;
    }
    fProfile = iProfile;
    // The binding feeds both nonces, both managers' identifiers and the profile into TCPace's
    // generator, so both ends must agree on all of them for the proofs to match.
    TSessionBinding binding{fNonce, fPaired.Nonce, fLocalManager, fPaired.ManagerId, iProfile};
    fCPace = std::make_unique<TCPace>(iCode, binding);
    fSocket.write(EncodeConnect({iProfile, fCPace->KeyShare()}));
    fState = TState::AwaitAccept;
    Wait(fTimeouts.CodeMs);
}

void TRVXLinkConnection::SendStream(const QString& iResourceName, const QByteArray& iContent)
{
    if (fState != TState::Connected || !fCPace) {
        Q_EMIT StreamSent(false, QStringLiteral("The device at %1 has not proved the code.").arg(PeerText()));
        return;
    }
    TStreamSealer sealer(fCPace->StreamKey());
    TReceipt receipt(fCPace->ReceiptKey());
    fSocket.write(EncodeFrame(TFrameType::StreamHeader, sealer.Header()));
    const QByteArray name = iResourceName.toUtf8();
    receipt.Add(name);
    fSocket.write(EncodeFrame(TFrameType::StreamData, sealer.Seal(name, false)));
    // The do-while always sends at least one chunk. Empty content still yields one empty data
    // frame carrying the final tag. Content two and a half chunks long gives three frames, and
    // only the third is final.
    qsizetype offset = 0;
    do {
        const QByteArray chunk = iContent.mid(offset, kChunkBytes);
        offset += chunk.size();
        receipt.Add(chunk);
        fSocket.write(EncodeFrame(TFrameType::StreamData, sealer.Seal(chunk, offset >= iContent.size())));
    } while (offset < iContent.size());
    // The receipt hashes the name and then every plaintext chunk in sending order. This is the
    // value the app's Received frame must equal.
    fExpectedReceipt = receipt.Final();
    fCPace.reset(); // one stream per proof of the code
    fState = TState::AwaitReceipt;
    // The app confirms once the whole stream has arrived: the wait starts again with every part that
    // leaves, so a slow network is no stall.
    Wait(fTimeouts.ReplyMs);
}

void TRVXLinkConnection::Close()
{
    fTimer.stop();
    const TState was = fState;
    // A bye is written only on a live socket, and it is flushed before disconnecting so it leaves
    // ahead of the close. A second Close finds the state Closed, sends nothing and emits nothing.
    if (fState != TState::Closed && fSocket.state() == QAbstractSocket::ConnectedState)
        fSocket.write(EncodeBye(QStringLiteral("unpaired")));
    fSocket.flush();
    fState = TState::Closed;
    fCPace.reset();
    fSocket.disconnectFromHost();
    // A request still pending hears that it ended.
    const QString message = QStringLiteral("The connection to the device at %1 was closed.").arg(PeerText());
    // Unlike Fail, Close never emits Failed.
    if (was == TState::AwaitAccept)
        Q_EMIT ProfileConnected(false, false, message);
    else if (was == TState::AwaitReceipt)
        Q_EMIT StreamSent(false, message);
}

void TRVXLinkConnection::OnReadyRead()
{
    // Reads in pieces of up to 4096 bytes. The state checks stop the loops at once if a handled
    // frame closed the connection.
    while (fState != TState::Closed && fSocket.bytesAvailable() > 0) {
        if (!fReader.Append(fSocket.read(4096))) {
            Fail(QStringLiteral("The device at %1 sent a malformed message: %2.").arg(PeerText(), fReader.Error()));
            return;
        }
        while (fState != TState::Closed) {
            const std::optional<TFrame> frame = fReader.Next();
            if (!frame)
                break;
            HandleFrame(*frame);
        }
        // A faulty head right behind a good frame.
        if (fState != TState::Closed && fReader.Failed()) {
            Fail(QStringLiteral("The device at %1 sent a malformed message: %2.").arg(PeerText(), fReader.Error()));
            return;
        }
    }
}

void TRVXLinkConnection::HandleFrame(const TFrame& iFrame)
{
    const auto malformed = [this] {
        Fail(QStringLiteral("The device at %1 sent a malformed message.").arg(PeerText()));
    };
    // A bye while Ready closes quietly with no signal. In any other state, including AwaitPaired
    // and Connected, it goes through Fail, so a pending request and Failed both hear of it.
    if (iFrame.Type == TFrameType::Bye && fState == TState::Ready) {
        // Between requests an app may leave quietly: nothing of ours was pending.
        Close();
        return;
    }
    if (iFrame.Type == TFrameType::Bye) {
        const auto reason = ParseBye(iFrame.Payload);
        Fail(QStringLiteral("The device at %1 ended the connection%2.")
                 .arg(PeerText(), reason && !reason->isEmpty() ? QStringLiteral(": ") + *reason : QString()));
        return;
    }
    switch (fState) {
    case TState::AwaitPaired: {
        // The version comes first, so that another version's layout is named as such.
        if (iFrame.Type == TFrameType::Paired && !iFrame.Payload.isEmpty() && quint8(iFrame.Payload[0]) != kVersion)
            return Fail(QStringLiteral("The device at %1 speaks version %2 of the link; this program speaks %3.")
                            .arg(PeerText())
                            .arg(quint8(iFrame.Payload[0]))
                            .arg(kVersion));
        // Any frame other than Paired while pairing is awaited counts as malformed.
        const auto paired = iFrame.Type == TFrameType::Paired ? ParsePaired(iFrame.Payload) : std::nullopt;
        if (!paired)
            return malformed();
        fPaired = *paired;
        fState = TState::Ready;
        fTimer.stop();
        Q_EMIT Paired();
        return;
    }
    case TState::AwaitAccept: {
        if (iFrame.Type == TFrameType::Refuse) {
            const auto refuse = ParseRefuse(iFrame.Payload);
            // A refusal naming a profile other than the one asked about ends the connection. A
            // matching refusal returns to Ready, so another profile can be tried.
            if (!refuse || refuse->ProfileId != fProfile)
                return malformed();
            fTimer.stop();
            fCPace.reset();
            fState = TState::Ready;
            Q_EMIT ProfileConnected(false, false,
                                    QStringLiteral("The device at %1 declined: %2").arg(PeerText(), refuse->Reason));
            return;
        }
        const auto accept = iFrame.Type == TFrameType::Accept ? ParseAccept(iFrame.Payload) : std::nullopt;
        if (!accept || accept->ProfileId != fProfile)
            return malformed();
        fTimer.stop();
        // The app proves the code first; the desktop's proof goes only to an app whose proof held, so a
        // listener without the code gets nothing to test codes against.
        if (!fCPace->Finish(accept->KeyShare, true) || !ProofsEqual(accept->Proof, fCPace->AppProof())) {
            // A wrong code keeps the pairing: the app is told, the state returns to Ready, and
            // ConnectProfile may be called again with a new code.
            fCPace.reset();
            fSocket.write(EncodeFrame(TFrameType::WrongCode, {}));
            fSocket.flush();
            fState = TState::Ready;
            Q_EMIT ProfileConnected(false, true,
                                    QStringLiteral("The device at %1 entered a wrong code.").arg(PeerText()));
            return;
        }
        // The desktop's proof leaves only here. fCPace keeps the stream and receipt keys for the
        // one SendStream that follows.
        fSocket.write(EncodeFrame(TFrameType::Confirm, fCPace->DesktopProof()));
        fState = TState::Connected;
        Q_EMIT ProfileConnected(true, false, QString());
        return;
    }
    case TState::AwaitReceipt: {
        if (iFrame.Type != TFrameType::Received || iFrame.Payload.size() != kTagBytes)
            return malformed();
        fTimer.stop();
        fState = TState::Ready;
        // A receipt that does not match is reported, but the connection stays Ready instead of
        // closing.
        if (!ProofsEqual(iFrame.Payload, fExpectedReceipt))
            Q_EMIT StreamSent(false, QStringLiteral("The device at %1 did not confirm the stream.").arg(PeerText()));
        else
            Q_EMIT StreamSent(true, QString());
        return;
    }
    // Reached in Connecting, Ready and Connected, where no frame is expected. Closed never gets
    // here, because OnReadyRead stops reading once closed.
    default:
        // The app speaks only when asked.
        return malformed();
    }
}

void TRVXLinkConnection::Fail(const QString& iMessage)
{
    // Fail acts at most once per connection; later calls find Closed and return.
    if (fState == TState::Closed)
        return;
    const TState was = fState;
    fTimer.stop();
    fState = TState::Closed;
    fCPace.reset();
    // abort drops unsent data at once, unlike Close's flush and graceful disconnect.
    fSocket.abort();
    // A pending request hears of the failure first.
    if (was == TState::AwaitAccept)
        Q_EMIT ProfileConnected(false, false, iMessage);
    else if (was == TState::AwaitReceipt)
        Q_EMIT StreamSent(false, iMessage);
    // Failed comes last, after any request-specific signal, and is emitted even when no request
    // was pending.
    Q_EMIT Failed(iMessage);
}

void TRVXLinkConnection::Wait(int iMs)
{
    fTimer.start(iMs);
}

void TRVXLinkConnection::OnTimeout()
{
    // The message depends on whether the TCP connection was ever made.
    Fail(fState == TState::Connecting ? QStringLiteral("The device at %1 could not be reached.").arg(PeerText())
                                      : QStringLiteral("The device at %1 stopped answering.").arg(PeerText()));
}

void TRVXLinkConnection::OnSocketError()
{
    if (fState == TState::Closed)
        return;
    // If the app hangs up while Ready, the state becomes Closed with no signal at all. In every
    // other state the error goes through Fail.
    if (fState == TState::Ready && fSocket.error() == QAbstractSocket::RemoteHostClosedError) {
        // The app left between requests: nothing of ours was pending, and the socket closes itself.
        fTimer.stop();
        fState = TState::Closed;
        return;
    }
    Fail(QStringLiteral("The connection to the device at %1 failed: %2.").arg(PeerText(), fSocket.errorString()));
}
