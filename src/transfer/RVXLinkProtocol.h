#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The phone link's wire format: discovery datagrams over UDP and length-prefixed frames over TCP.
// Everything here is plain data and parsing, with no sockets, so that hostile input can be fuzzed.
// docs/phone-link-protocol.md describes the same format for the makers of the app.

namespace RVXLink {

constexpr quint8 kVersion = 1;
constexpr quint16 kDefaultDiscoveryPort = 47390;
constexpr char kMagic[4] = {'R', 'V', 'X', 'L'};
constexpr int kMaxDatagram = 512;
constexpr int kIdBytes = 16;
constexpr int kNonceBytes = 32;
constexpr int kPointBytes = 32;
constexpr int kTagBytes = 32;
constexpr int kMaxProfiles = 16;
constexpr int kMaxTextBytes = 255;
// The largest frame either side accepts: a stream chunk of kChunkBytes plus its authentication.
constexpr int kChunkBytes = 16384;
constexpr int kMaxFramePayload = kChunkBytes + 64;
// The largest frame the desktop accepts from an app: the app only ever sends small frames (the largest,
// Paired with sixteen profiles of the longest texts, is 8,498 bytes).
constexpr int kMaxAppFramePayload = 8704;

using TId = std::array<quint8, kIdBytes>;

enum class TDatagramType : quint8
{
    Discover = 0x01,
    Announce = 0x02
};

enum class TFrameType : quint8
{
    Pair = 0x10,         // desktop → app: the desktop's manager and nonce
    Paired = 0x11,       // app → desktop: the app's manager, nonce and profiles
    Connect = 0x20,      // desktop → app: a profile and the desktop's key share
    Accept = 0x21,       // app → desktop: the app's key share and its proof of the code
    Refuse = 0x22,       // app → desktop: the app declines (the user cancelled the code)
    Confirm = 0x23,      // desktop → app: the desktop's proof of the code
    WrongCode = 0x24,    // desktop → app: the app's proof did not hold
    StreamHeader = 0x30, // desktop → app: the encrypted stream's header
    StreamData = 0x31,   // desktop → app: one encrypted chunk of the stream
    Received = 0x32,     // app → desktop: proof that the whole stream arrived
    Bye = 0x7F,          // either side: the connection ends, with a reason
};

struct TDiscover
{
    TId ManagerId{};
    QString Group;
};

struct TAnnounce
{
    TId ManagerId{};
    quint16 Port = 0;
    QString ManagerText;
};

struct TProfileInfo
{
    TId Id{};
    QString Group;
    QString Text;
    friend bool operator==(const TProfileInfo&, const TProfileInfo&) = default;
};

struct TPair
{
    quint8 Version = kVersion;
    TId ManagerId{};
    QByteArray Nonce; // kNonceBytes
    QString ManagerText;
};

struct TPaired
{
    quint8 Version = kVersion;
    TId ManagerId{};
    QByteArray Nonce; // kNonceBytes
    QList<TProfileInfo> Profiles;
};

struct TConnect
{
    TId ProfileId{};
    QByteArray KeyShare; // kPointBytes
};

struct TAccept
{
    TId ProfileId{};
    QByteArray KeyShare; // kPointBytes
    QByteArray Proof;    // kTagBytes
};

struct TRefuse
{
    TId ProfileId{};
    QString Reason;
};

struct TFrame
{
    TFrameType Type = TFrameType::Bye;
    QByteArray Payload;
};

QString IdText(const TId& iId);
TId RandomId();

// Discovery datagrams.
QByteArray EncodeDiscover(const TDiscover& iDiscover);
QByteArray EncodeAnnounce(const TAnnounce& iAnnounce);
std::optional<TDiscover> ParseDiscover(const QByteArray& iDatagram);
std::optional<TAnnounce> ParseAnnounce(const QByteArray& iDatagram);

// Frames: type (1 byte), payload length (4 bytes, big-endian), payload.
QByteArray EncodeFrame(TFrameType iType, const QByteArray& iPayload);
QByteArray EncodePair(const TPair& iPair);
QByteArray EncodePaired(const TPaired& iPaired);
QByteArray EncodeConnect(const TConnect& iConnect);
QByteArray EncodeAccept(const TAccept& iAccept);
QByteArray EncodeRefuse(const TRefuse& iRefuse);
QByteArray EncodeBye(const QString& iReason);

// Frame payloads; nullopt for a payload of the wrong shape.
std::optional<TPair> ParsePair(const QByteArray& iPayload);
std::optional<TPaired> ParsePaired(const QByteArray& iPayload);
std::optional<TConnect> ParseConnect(const QByteArray& iPayload);
std::optional<TAccept> ParseAccept(const QByteArray& iPayload);
std::optional<TRefuse> ParseRefuse(const QByteArray& iPayload);
std::optional<QString> ParseBye(const QByteArray& iPayload);

// Cuts frames out of the bytes of a connection as they arrive. A frame type it does not know or a
// length above the limit is a protocol fault: the reader stops and says why, and buffers nothing more.
class TFrameReader
{
public:
    explicit TFrameReader(int iMaxPayload) : fMaxPayload(iMaxPayload) {}

    // Takes more bytes; false once the input is faulty.
    bool Append(const QByteArray& iBytes);
    // The next whole frame, if one has arrived.
    std::optional<TFrame> Next();
    bool Failed() const { return !fError.isEmpty(); }
    const QString& Error() const { return fError; }
    // True while part of a frame is waiting for the rest.
    bool HasPartialFrame() const { return !fBuffer.isEmpty(); }

private:
    int fMaxPayload;
    QByteArray fBuffer;
    QString fError;
};

bool IsKnownFrameType(quint8 iType);

} // namespace RVXLink
