#pragma once

#include "RVXLinkCrypto.h"
#include "RVXLinkProtocol.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <memory>
#include <optional>

// The app's side of the phone link, as a reference for the app's makers and for the tests: it
// answers discovery, pairs, proves the code it was given, checks the desktop's proof, receives one
// encrypted stream and writes its files into a folder, then confirms the stream with a receipt.
class TRVXMobileLinkReceiver : public QObject
{
    Q_OBJECT

public:
    struct TOptions
    {
        QString Code;
        QString Folder;
        quint16 DiscoveryPort = RVXLink::kDefaultDiscoveryPort; // 0: any free port
        QHostAddress Bind = QHostAddress::AnyIPv4;
        QString Group = QStringLiteral("EDRemoteClient");
        QString ProfileText = QStringLiteral("MobileLinkReceiver");
        int ReplyMs = 10000;    // a desktop that stops half-way is dropped after this
        int ConnectMs = 300000; // after pairing, the desktop may serve other devices first
        qint64 MaxStreamBytes = 64 * 1024 * 1024;
    };

    explicit TRVXMobileLinkReceiver(const TOptions& iOptions, QObject* iParent = nullptr);

    // Starts listening; false with a message when a port cannot be opened.
    bool Start(QString& oError);
    quint16 DiscoveryPort() const { return fUdp.localPort(); }
    quint16 StreamPort() const { return fServer.serverPort(); }

    // Bytes of the encrypted stream that arrived (none unless the desktop accepted this side's proof).
    qint64 StreamBytesReceived() const { return fStreamBytes; }
    const QStringList& FilesWritten() const { return fFilesWritten; }
    const QString& ResourceName() const { return fResourceName; }

Q_SIGNALS:
    // The one session has ended: iOk when a whole stream arrived and its files were written.
    void Finished(bool iOk, const QString& iMessage);

private:
    enum class TState
    {
        AwaitPair,
        AwaitConnect,
        AwaitConfirm,
        AwaitHeader,
        AwaitData,
        Done
    };

    void ReadDiscovery();
    void OnNewConnection();
    void OnReadyRead();
    void HandleFrame(const RVXLink::TFrame& iFrame);
    void HandleData(const QByteArray& iSealed);
    void WriteFiles();
    void End(bool iOk, const QString& iMessage);

    TOptions fOptions;
    RVXLink::TId fManagerId;
    RVXLink::TId fProfileId;
    QUdpSocket fUdp;
    QTcpServer fServer;
    QPointer<QTcpSocket> fSession;
    RVXLink::TFrameReader fReader{RVXLink::kMaxFramePayload};
    QTimer fTimer;
    QElapsedTimer fAnswerWindow;
    int fAnswersInWindow = 0;
    TState fState = TState::AwaitPair;
    QByteArray fNonce;
    RVXLink::TPair fPair;
    std::unique_ptr<RVXLink::TCPace> fCPace;
    std::optional<RVXLink::TStreamOpener> fOpener;
    std::optional<RVXLink::TReceipt> fReceipt;
    QByteArray fContent;
    QString fResourceName;
    bool fHaveName = false;
    qint64 fStreamBytes = 0;
    QStringList fFilesWritten;
    bool fEnded = false;
};
