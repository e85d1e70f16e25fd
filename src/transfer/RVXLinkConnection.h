#pragma once

#include "RVXLinkCrypto.h"
#include "RVXLinkProtocol.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

// The desktop's end of one connection to an app's manager: pairing (the managers' identifiers and
// nonces, and the app's profiles), then for one profile at a time the proof of the code and the
// encrypted stream. Every wait is bounded by a timer; anything malformed from the app ends the
// connection, and nothing of a stream is sent before the app has proved the code.
class TRVXLinkConnection : public QObject
{
    Q_OBJECT

public:
    struct TTimeouts
    {
        int ReplyMs = 10000; // any answer of the app's software
        int CodeMs = 180000; // the app's answer to a connection: the user types the code first
    };

    TRVXLinkConnection(const RVXLink::TId& iLocalManager, const QHostAddress& iAddress, quint16 iPort,
                       const TTimeouts& iTimeouts, QObject* iParent);
    ~TRVXLinkConnection() override;

    // Connects and pairs; Paired or Failed follows.
    void Pair();
    // Proves the code for one of the app's profiles; ProfileConnected follows.
    void ConnectProfile(const RVXLink::TId& iProfile, const QString& iCode);
    // Sends a stream to the connected profile; StreamSent follows.
    void SendStream(const QString& iResourceName, const QByteArray& iContent);
    // Ends the connection (the unpairing).
    void Close();

    bool IsPaired() const
    {
        return fState != TState::Connecting && fState != TState::AwaitPaired && fState != TState::Closed;
    }
    bool IsBusy() const { return fState == TState::AwaitAccept || fState == TState::AwaitReceipt; }
    const RVXLink::TPaired& PairedWith() const { return fPaired; }
    QString PeerText() const;

Q_SIGNALS:
    void Paired();
    // iWrongCode: the app answered with a proof that did not hold.
    void ProfileConnected(bool iOk, bool iWrongCode, const QString& iMessage);
    void StreamSent(bool iOk, const QString& iMessage);
    // The connection ended without being asked to; iMessage says why.
    void Failed(const QString& iMessage);

private:
    enum class TState
    {
        Connecting,
        AwaitPaired,
        Ready,
        AwaitAccept,
        Connected,
        AwaitReceipt,
        Closed
    };

    void OnConnected();
    void OnReadyRead();
    void OnTimeout();
    void OnSocketError();
    void HandleFrame(const RVXLink::TFrame& iFrame);
    void Fail(const QString& iMessage);
    void Wait(int iMs);

    RVXLink::TId fLocalManager;
    QHostAddress fAddress;
    quint16 fPort;
    TTimeouts fTimeouts;
    QTcpSocket fSocket;
    QTimer fTimer;
    RVXLink::TFrameReader fReader{RVXLink::kMaxAppFramePayload};
    TState fState = TState::Connecting;
    QByteArray fNonce;
    RVXLink::TPaired fPaired;
    RVXLink::TId fProfile{};
    std::unique_ptr<RVXLink::TCPace> fCPace;
    QByteArray fExpectedReceipt;
};
