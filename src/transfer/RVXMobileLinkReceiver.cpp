/*
 * Plays the app's side of the phone link. It answers discovery datagrams from its own group,
 * accepts one TCP connection, and takes that connection through pairing, the code exchange and the
 * encrypted stream, then writes the streamed files to a folder. HandleFrame moves through
 * AwaitPair, AwaitConnect, AwaitConfirm, AwaitHeader and AwaitData only in that order, and each
 * step restarts one single-shot timer. Start must run first to open both ports. Every outcome,
 * success or failure, goes through End, which runs once, closes the session and emits Finished.
 */
#include "RVXMobileLinkReceiver.h"

#include "RVXPhoneStream.h"

#include "objects/RVXClock.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectSaver.h"
#include "objects/RVXTextFile.h"

#include <QDir>
#include <QLocale>
#include <QNetworkDatagram>

using namespace RVXLink;

namespace {

// Each one-second window answers at most this many discovery requests; the rest are ignored.
constexpr int kMaxAnswersPerSecond = 50;

} // namespace

TRVXMobileLinkReceiver::TRVXMobileLinkReceiver(const TOptions& iOptions, QObject* iParent)
    : QObject(iParent), fOptions(iOptions), fManagerId(RandomId()), fProfileId(RandomId())
{
    // One timer serves every state: each state change restarts it with that state's limit, and its
    // timeout ends the session.
    fTimer.setSingleShot(true);
    connect(&fTimer, &QTimer::timeout, this, [this] { End(false, QStringLiteral("The desktop stopped answering.")); });
    connect(&fUdp, &QUdpSocket::readyRead, this, &TRVXMobileLinkReceiver::ReadDiscovery);
    connect(&fServer, &QTcpServer::newConnection, this, &TRVXMobileLinkReceiver::OnNewConnection);
}

bool TRVXMobileLinkReceiver::Start(QString& oError)
{
    // Port 0 lets the system choose a free port, and that port is what announcements advertise
    // through serverPort().
    if (!fServer.listen(fOptions.Bind, 0)) {
        oError = QStringLiteral("The stream port cannot be opened: %1").arg(fServer.errorString());
        return false;
    }
    // Shared binding lets other sockets on this machine use the same discovery port.
    if (!fUdp.bind(fOptions.Bind, fOptions.DiscoveryPort,
                   QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        oError = QStringLiteral("The discovery port %1 cannot be opened: %2")
                     .arg(fOptions.DiscoveryPort)
                     .arg(fUdp.errorString());
        return false;
    }
    // Starts the rate-limit window used by ReadDiscovery.
    fAnswerWindow.start();
    return true;
}

void TRVXMobileLinkReceiver::ReadDiscovery()
{
    // A bounded number per call: a flood must not hold the event loop (the rest wait for the next call).
    for (int taken = 0; taken < 64 && fUdp.hasPendingDatagrams(); ++taken) {
        // Asking for one byte more than kMaxDatagram makes an oversized datagram arrive as 513
        // bytes, which ParseDiscover then refuses instead of accepting a truncated copy.
        const QNetworkDatagram datagram = fUdp.receiveDatagram(kMaxDatagram + 1);
        const std::optional<TDiscover> discover = ParseDiscover(datagram.data());
        // Requests for another group, and any that arrive after the session has ended, get no
        // answer.
        if (!discover || discover->Group != fOptions.Group || fEnded)
            continue;
        // A flood of requests gets a bounded number of answers.
        if (fAnswerWindow.elapsed() > 1000) {
            fAnswerWindow.restart();
            fAnswersInWindow = 0;
        }
        if (++fAnswersInWindow > kMaxAnswersPerSecond)
            continue;
        // The answer goes back to the sender's address and port and carries the TCP port chosen in
        // Start.
        fUdp.writeDatagram(EncodeAnnounce({fManagerId, fServer.serverPort(), fOptions.ProfileText}),
                           datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}

void TRVXMobileLinkReceiver::OnNewConnection()
{
    while (QTcpSocket* socket = fServer.nextPendingConnection()) {
        // A connection that arrives while a session exists, or after End, gets a Bye "busy" and is
        // deleted once it disconnects.
        if (fSession || fEnded) {
            // One desktop at a time.
            socket->write(EncodeBye(QStringLiteral("busy")));
            socket->disconnectFromHost();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            continue;
        }
        fSession = socket;
        // Parenting the socket to the receiver ties the socket's lifetime to it.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, &TRVXMobileLinkReceiver::OnReadyRead);
        // A close by the desktop ends the session as a failure unless End already ran.
        connect(socket, &QTcpSocket::disconnected, this, [this] {
            if (!fEnded)
                End(false, QStringLiteral("The desktop closed the connection."));
        });
        fState = TState::AwaitPair;
        // The desktop must send Pair within ReplyMs.
        fTimer.start(fOptions.ReplyMs);
    }
}

void TRVXMobileLinkReceiver::OnReadyRead()
{
    while (fSession && !fEnded && fSession->bytesAvailable() > 0) {
        // Reads at most 65536 bytes at a time and loops while more are available.
        if (!fReader.Append(fSession->read(65536))) {
            End(false, QStringLiteral("The desktop sent a malformed message: %1.").arg(fReader.Error()));
            return;
        }
        // HandleFrame may call End, so fEnded is checked before each frame.
        while (!fEnded) {
            const std::optional<TFrame> frame = fReader.Next();
            if (!frame)
                break;
            HandleFrame(*frame);
        }
        // Next can leave the reader failed when the bytes after a frame carry a bad head, and that
        // failure is only noticed here.
        if (!fEnded && fReader.Failed()) {
            End(false, QStringLiteral("The desktop sent a malformed message: %1.").arg(fReader.Error()));
            return;
        }
    }
}

void TRVXMobileLinkReceiver::HandleFrame(const TFrame& iFrame)
{
    // Any frame of the wrong type or shape for the current state ends the session with this
    // message.
    const auto malformed = [this] { End(false, QStringLiteral("The desktop sent a message out of turn.")); };
    // Bye is honoured in every state, including before pairing.
    if (iFrame.Type == TFrameType::Bye)
        return End(false, QStringLiteral("The desktop ended the connection."));
    switch (fState) {
    case TState::AwaitPair: {
        // The version byte is checked before full parsing, so a desktop of another version gets a
        // message that names both versions.
        if (iFrame.Type == TFrameType::Pair && !iFrame.Payload.isEmpty() && quint8(iFrame.Payload[0]) != kVersion)
            return End(false, QStringLiteral("The desktop speaks version %1 of the link; this app speaks %2.")
                                  .arg(quint8(iFrame.Payload[0]))
                                  .arg(kVersion));
        const auto pair = iFrame.Type == TFrameType::Pair ? ParsePair(iFrame.Payload) : std::nullopt;
        if (!pair)
            return malformed();
        fPair = *pair;
        // The app's nonce joins the desktop's nonce in the CPace binding.
        fNonce = RandomNonce();
        TPaired paired;
        paired.ManagerId = fManagerId;
        paired.Nonce = fNonce;
        paired.Profiles.append({fProfileId, fOptions.Group, fOptions.ProfileText});
        fSession->write(EncodePaired(paired));
        fState = TState::AwaitConnect;
        // ConnectMs gives the desktop a separate limit for sending Connect.
        fTimer.start(fOptions.ConnectMs);
        return;
    }
    case TState::AwaitConnect: {
        const auto request = iFrame.Type == TFrameType::Connect ? ParseConnect(iFrame.Payload) : std::nullopt;
        // Only the one profile offered in Paired is accepted.
        if (!request || request->ProfileId != fProfileId)
            return malformed();
        // Here the app asks the user for the code shown on the desktop.
        fCPace = std::make_unique<TCPace>(
            fOptions.Code, TSessionBinding{fPair.Nonce, fNonce, fPair.ManagerId, fManagerId, fProfileId});
        if (!fCPace->Finish(request->KeyShare, false))
            return End(false, QStringLiteral("The desktop's key share is not valid."));
        // The app's proof goes out with its key share; an answer of WrongCode or a bad Confirm
        // ends the session in the next state.
        fSession->write(EncodeAccept({fProfileId, fCPace->KeyShare(), fCPace->AppProof()}));
        fState = TState::AwaitConfirm;
        fTimer.start(fOptions.ReplyMs);
        return;
    }
    case TState::AwaitConfirm:
        if (iFrame.Type == TFrameType::WrongCode)
            return End(false, QStringLiteral("The desktop says the code is wrong."));
        // The Confirm payload must equal the expected desktop proof, compared in constant time.
        if (iFrame.Type != TFrameType::Confirm || !ProofsEqual(iFrame.Payload, fCPace->DesktopProof()))
            return End(false, QStringLiteral("The desktop did not prove that it shows the code."));
        fState = TState::AwaitHeader;
        fTimer.start(fOptions.ReplyMs);
        return;
    case TState::AwaitHeader:
        if (iFrame.Type != TFrameType::StreamHeader)
            return malformed();
        // fStreamBytes counts the sealed bytes of the header and every chunk as they arrive.
        fStreamBytes += iFrame.Payload.size();
        fOpener.emplace();
        // The opener is keyed with the stream key from CPace, and the receipt with the receipt
        // key.
        if (!fOpener->Start(fCPace->StreamKey(), iFrame.Payload))
            return End(false, QStringLiteral("The stream's header is not valid."));
        fReceipt.emplace(fCPace->ReceiptKey());
        fState = TState::AwaitData;
        fTimer.start(fOptions.ReplyMs);
        return;
    case TState::AwaitData:
        if (iFrame.Type != TFrameType::StreamData)
            return malformed();
        fStreamBytes += iFrame.Payload.size();
        // Each chunk restarts the timer, so the limit applies between chunks, not to the whole
        // stream.
        fTimer.start(fOptions.ReplyMs);
        return HandleData(iFrame.Payload);
    case TState::Done:
        return;
    }
}

void TRVXMobileLinkReceiver::HandleData(const QByteArray& iSealed)
{
    bool last = false;
    const std::optional<QByteArray> plain = fOpener->Open(iSealed, last);
    if (!plain)
        return End(false, QStringLiteral("A part of the stream failed its authentication."));
    // The receipt covers every plain chunk, the name included.
    fReceipt->Add(*plain);
    // The first chunk carries the stream's resource name; every later chunk is file content.
    if (!fHaveName) {
        fResourceName = QString::fromUtf8(*plain);
        fHaveName = true;
    } else {
        // Only the content counts against MaxStreamBytes: with a limit of 1000 and 900 bytes held,
        // a 200-byte chunk ends the session.
        if (fContent.size() + plain->size() > fOptions.MaxStreamBytes)
            return End(false, QStringLiteral("The stream is larger than this device accepts."));
        fContent.append(*plain);
    }
    if (last)
        WriteFiles();
}

void TRVXMobileLinkReceiver::WriteFiles()
{
    QString code;
    int count = 0;
    // The name must parse and carry the same code the user entered; it also gives the number of
    // files expected.
    if (!ParsePhoneStreamResourceName(fResourceName, code, count) || code != fOptions.Code)
        return End(false, QStringLiteral("The stream's name \"%1\" is not one this app takes.").arg(fResourceName));
    QString error;
    const auto files = SplitPhoneStream(fContent, error);
    if (!files)
        return End(false, QStringLiteral("The stream is not well formed: %1.").arg(error));
    if (files->size() != count)
        return End(
            false,
            QStringLiteral("The stream's name counts %1 file(s) but it holds %2.").arg(count).arg(files->size()));
    // All names are checked before any file is written, so a bad name means no file is written.
    for (const TReceivedPhoneFile& file : *files)
        if (!IsSafeReceivedFileName(file.Name))
            return End(false,
                       QStringLiteral("The stream names a file \"%1\" that cannot be written safely.").arg(file.Name));
    try {
        for (const TReceivedPhoneFile& file : *files) {
            QStringList lines = file.Lines;
            lines.append(QStringLiteral("FileCreated=") + FileCreatedText(rvx::currentDateTime(), QLocale()));
            const QString path = QDir(fOptions.Folder).filePath(file.Name + QStringLiteral(".rvxacc"));
            WriteTextFileAtomically(path, lines);
            // fFilesWritten keeps the paths already written, including those written before a
            // later write throws.
            fFilesWritten.append(path);
        }
    } catch (const TRVXError& e) {
        return End(false, e.Message());
    }
    // The receipt is sent only after every file is written, and it is flushed before End
    // disconnects.
    fSession->write(EncodeFrame(TFrameType::Received, fReceipt->Final()));
    fSession->flush();
    End(true, QStringLiteral("Received %1 file(s) in %2.").arg(files->size()).arg(fResourceName));
}

void TRVXMobileLinkReceiver::End(bool iOk, const QString& iMessage)
{
    // Runs at most once; later calls from the timer, signals or handlers return here.
    if (fEnded)
        return;
    fEnded = true;
    fState = TState::Done;
    fTimer.stop();
    fCPace.reset();
    if (fSession) {
        // Cuts every connection from the socket to this receiver, so readyRead and disconnected no
        // longer reach it.
        fSession->disconnect(this);
        // Only a failure sends a Bye with the reason; on success the Received frame was the last
        // thing sent.
        if (!iOk)
            fSession->write(EncodeBye(iMessage));
        fSession->disconnectFromHost();
    }
    Q_EMIT Finished(iOk, iMessage);
}
