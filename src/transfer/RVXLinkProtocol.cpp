/*
 * Builds and parses the phone link's messages: UDP discovery datagrams that begin with a six-byte
 * head of magic, version and type, and TCP frames made of a type byte, a four-byte big-endian
 * length and a payload. Each Encode function fills a TWriter, and the matching Parse function
 * walks a TReader over the same fields in the same order. A parse fails on any short read,
 * malformed text or leftover byte. TFrameReader buffers a connection's bytes, checks each frame's
 * head as soon as it arrives, hands out whole frames through Next, and stops for good on the first
 * fault.
 */
#include "RVXLinkProtocol.h"

#include <sodium.h>

#include <QtEndian>

namespace RVXLink {

namespace {

// Appends fields to a message.
class TWriter
{
public:
    void Byte(quint8 iValue) { fBytes.append(char(iValue)); }
    // Big-endian, high byte first: 0x1234 is written as 0x12 then 0x34, which is the order
    // TReader::Word expects.
    void Word(quint16 iValue)
    {
        Byte(quint8(iValue >> 8));
        Byte(quint8(iValue & 0xFF));
    }
    void Raw(const QByteArray& iBytes) { fBytes.append(iBytes); }
    // Copies exactly kIdBytes raw bytes with no length prefix, so the reader relies on that fixed
    // width.
    void Id(const TId& iId) { fBytes.append(reinterpret_cast<const char*>(iId.data()), kIdBytes); }
    // A text as one length byte and at most 255 bytes of UTF-8 (cut at a character boundary).
    void Text(const QString& iText)
    {
        QByteArray utf8 = iText.toUtf8();
        if (utf8.size() > kMaxTextBytes) {
            int cut = kMaxTextBytes;
            // Steps back while the byte at the cut is a UTF-8 continuation byte (10xxxxxx), so the
            // kept prefix ends before a whole character. Example: a three-byte character at bytes
            // 253–255 makes bytes 255 and 254 continuations, the cut stops at 253, and 253 bytes
            // are kept.
            while (cut > 0 && (quint8(utf8[cut]) & 0xC0) == 0x80)
                --cut;
            utf8.truncate(cut);
        }
        // The size is at most kMaxTextBytes here, so it fits the single length byte.
        Byte(quint8(utf8.size()));
        fBytes.append(utf8);
    }
    const QByteArray& Bytes() const { return fBytes; }

private:
    QByteArray fBytes;
};

// Reads fields of a message; any read past the end, or bytes left over, makes the message bad.
class TReader
{
public:
    // Keeps a reference, not a copy, so the array must outlive the reader.
    explicit TReader(const QByteArray& iBytes) : fBytes(iBytes) {}

    bool Byte(quint8& oValue)
    {
        if (!Have(1))
            return false;
        oValue = quint8(fBytes[fPos++]);
        return true;
    }
    bool Word(quint16& oValue)
    {
        quint8 high = 0, low = 0;
        if (!Byte(high) || !Byte(low))
            return false;
        // Rebuilds the big-endian value the writer produced.
        oValue = quint16((high << 8) | low);
        return true;
    }
    bool Raw(int iCount, QByteArray& oBytes)
    {
        if (!Have(iCount))
            return false;
        oBytes = fBytes.mid(fPos, iCount);
        fPos += iCount;
        return true;
    }
    bool Id(TId& oId)
    {
        if (!Have(kIdBytes))
            return false;
        std::copy_n(reinterpret_cast<const quint8*>(fBytes.constData()) + fPos, kIdBytes, oId.begin());
        fPos += kIdBytes;
        return true;
    }
    // A length-prefixed text that must be well-formed UTF-8 without control characters.
    bool Text(QString& oText)
    {
        quint8 length = 0;
        QByteArray utf8;
        // A zero length yields an empty text; otherwise exactly that many bytes must follow.
        if (!Byte(length) || !Raw(length, utf8))
            return false;
        const QString text = QString::fromUtf8(utf8);
        // QString::fromUtf8 replaces invalid sequences, so a text that does not re-encode to the
        // same bytes was not well-formed UTF-8 and is refused.
        if (text.toUtf8() != utf8)
            return false;
        // No control characters (C0, DEL, C1) and no bidirectional overrides, which could make a text
        // from the network look like another on screen.
        for (QChar c : text) {
            const char16_t u = c.unicode();
            // The test runs on UTF-16 code units, one per QChar.
            if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
                return false;
        }
        oText = text;
        return true;
    }
    // Parse functions call this last, so a message with extra bytes after its fields is refused.
    bool AtEnd() const { return fPos == fBytes.size(); }

private:
    // Also refuses a negative count; the check is written as a difference so no sum can overflow.
    bool Have(qsizetype iCount) const { return iCount >= 0 && fBytes.size() - fPos >= iCount; }

    const QByteArray& fBytes;
    qsizetype fPos = 0;
};

QByteArray DatagramHead(TDatagramType iType)
{
    // Four magic bytes, the version and the type make up the six bytes that DatagramBody checks
    // and strips.
    QByteArray head(kMagic, 4);
    head.append(char(kVersion));
    head.append(char(iType));
    return head;
}

// The body of a datagram of the given type and this version, or nullopt.
std::optional<QByteArray> DatagramBody(const QByteArray& iDatagram, TDatagramType iType)
{
    // Rejects anything shorter than the six-byte head or longer than kMaxDatagram before looking
    // at the magic.
    if (iDatagram.size() < 6 || iDatagram.size() > kMaxDatagram || !iDatagram.startsWith(QByteArray(kMagic, 4)))
        return std::nullopt;
    if (quint8(iDatagram[4]) != kVersion || quint8(iDatagram[5]) != quint8(iType))
        return std::nullopt;
    return iDatagram.mid(6);
}

} // namespace

QString IdText(const TId& iId)
{
    // Lowercase hex with two characters per byte, so an id gives 32 characters.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(iId.data()), kIdBytes).toHex());
}

TId RandomId()
{
    TId id;
    // Filled from libsodium's random generator.
    randombytes_buf(id.data(), id.size());
    return id;
}

QByteArray EncodeDiscover(const TDiscover& iDiscover)
{
    TWriter writer;
    writer.Raw(DatagramHead(TDatagramType::Discover));
    writer.Id(iDiscover.ManagerId);
    writer.Text(iDiscover.Group);
    return writer.Bytes();
}

QByteArray EncodeAnnounce(const TAnnounce& iAnnounce)
{
    TWriter writer;
    writer.Raw(DatagramHead(TDatagramType::Announce));
    writer.Id(iAnnounce.ManagerId);
    // The port is the TCP port on which the announcing side listens.
    writer.Word(iAnnounce.Port);
    writer.Text(iAnnounce.ManagerText);
    return writer.Bytes();
}

std::optional<TDiscover> ParseDiscover(const QByteArray& iDatagram)
{
    const auto body = DatagramBody(iDatagram, TDatagramType::Discover);
    if (!body)
        return std::nullopt;
    TReader reader(*body);
    TDiscover discover;
    if (!reader.Id(discover.ManagerId) || !reader.Text(discover.Group) || !reader.AtEnd())
        return std::nullopt;
    return discover;
}

std::optional<TAnnounce> ParseAnnounce(const QByteArray& iDatagram)
{
    const auto body = DatagramBody(iDatagram, TDatagramType::Announce);
    if (!body)
        return std::nullopt;
    TReader reader(*body);
    TAnnounce announce;
    // Port 0 cannot be connected to, so an announcement carrying it is refused even when it is
    // otherwise well formed.
    if (!reader.Id(announce.ManagerId) || !reader.Word(announce.Port) || !reader.Text(announce.ManagerText) ||
        !reader.AtEnd() || announce.Port == 0)
        return std::nullopt;
    return announce;
}

QByteArray EncodeFrame(TFrameType iType, const QByteArray& iPayload)
{
    QByteArray frame;
    // Reserves room for the five head bytes: one type byte and four length bytes.
    frame.reserve(5 + iPayload.size());
    frame.append(char(iType));
    const quint32 length = quint32(iPayload.size());
    char lengthBytes[4];
    // The length is written big-endian: a 300-byte payload gives 00 00 01 2C.
    qToBigEndian(length, lengthBytes);
    frame.append(lengthBytes, 4);
    frame.append(iPayload);
    return frame;
}

QByteArray EncodePair(const TPair& iPair)
{
    TWriter writer;
    writer.Byte(iPair.Version);
    writer.Id(iPair.ManagerId);
    // The nonce is written raw, and ParsePair reads exactly kNonceBytes, so the peer can only
    // parse the frame if the nonce has that length.
    writer.Raw(iPair.Nonce);
    writer.Text(iPair.ManagerText);
    return EncodeFrame(TFrameType::Pair, writer.Bytes());
}

QByteArray EncodePaired(const TPaired& iPaired)
{
    TWriter writer;
    writer.Byte(iPaired.Version);
    writer.Id(iPaired.ManagerId);
    writer.Raw(iPaired.Nonce);
    // At most kMaxProfiles are sent, so the count fits one byte and stays within what ParsePaired
    // accepts.
    const int count = std::min(int(iPaired.Profiles.size()), kMaxProfiles);
    writer.Byte(quint8(count));
    for (int i = 0; i < count; ++i) {
        writer.Id(iPaired.Profiles[i].Id);
        writer.Text(iPaired.Profiles[i].Group);
        writer.Text(iPaired.Profiles[i].Text);
    }
    return EncodeFrame(TFrameType::Paired, writer.Bytes());
}

QByteArray EncodeConnect(const TConnect& iConnect)
{
    TWriter writer;
    writer.Id(iConnect.ProfileId);
    writer.Raw(iConnect.KeyShare);
    return EncodeFrame(TFrameType::Connect, writer.Bytes());
}

QByteArray EncodeAccept(const TAccept& iAccept)
{
    TWriter writer;
    writer.Id(iAccept.ProfileId);
    writer.Raw(iAccept.KeyShare);
    writer.Raw(iAccept.Proof);
    return EncodeFrame(TFrameType::Accept, writer.Bytes());
}

QByteArray EncodeRefuse(const TRefuse& iRefuse)
{
    TWriter writer;
    writer.Id(iRefuse.ProfileId);
    writer.Text(iRefuse.Reason);
    return EncodeFrame(TFrameType::Refuse, writer.Bytes());
}

QByteArray EncodeBye(const QString& iReason)
{
    TWriter writer;
    writer.Text(iReason);
    return EncodeFrame(TFrameType::Bye, writer.Bytes());
}

std::optional<TPair> ParsePair(const QByteArray& iPayload)
{
    TReader reader(iPayload);
    TPair pair;
    // Fields are read in the writer's order; the version byte is only read here, not compared with
    // kVersion.
    if (!reader.Byte(pair.Version) || !reader.Id(pair.ManagerId) || !reader.Raw(kNonceBytes, pair.Nonce) ||
        !reader.Text(pair.ManagerText) || !reader.AtEnd())
        return std::nullopt;
    return pair;
}

std::optional<TPaired> ParsePaired(const QByteArray& iPayload)
{
    TReader reader(iPayload);
    TPaired paired;
    quint8 count = 0;
    // The count is checked before the loop, so no more than kMaxProfiles entries are ever parsed.
    if (!reader.Byte(paired.Version) || !reader.Id(paired.ManagerId) || !reader.Raw(kNonceBytes, paired.Nonce) ||
        !reader.Byte(count) || count > kMaxProfiles)
        return std::nullopt;
    for (int i = 0; i < count; ++i) {
        TProfileInfo profile;
        if (!reader.Id(profile.Id) || !reader.Text(profile.Group) || !reader.Text(profile.Text))
            return std::nullopt;
        paired.Profiles.append(profile);
    }
    if (!reader.AtEnd())
        return std::nullopt;
    return paired;
}

std::optional<TConnect> ParseConnect(const QByteArray& iPayload)
{
    TReader reader(iPayload);
    TConnect connect;
    // The key share has the fixed width kPointBytes; whether it is a valid point is left to
    // TCPace::Finish.
    if (!reader.Id(connect.ProfileId) || !reader.Raw(kPointBytes, connect.KeyShare) || !reader.AtEnd())
        return std::nullopt;
    return connect;
}

std::optional<TAccept> ParseAccept(const QByteArray& iPayload)
{
    TReader reader(iPayload);
    TAccept accept;
    if (!reader.Id(accept.ProfileId) || !reader.Raw(kPointBytes, accept.KeyShare) ||
        !reader.Raw(kTagBytes, accept.Proof) || !reader.AtEnd())
        return std::nullopt;
    return accept;
}

std::optional<TRefuse> ParseRefuse(const QByteArray& iPayload)
{
    TReader reader(iPayload);
    TRefuse refuse;
    if (!reader.Id(refuse.ProfileId) || !reader.Text(refuse.Reason) || !reader.AtEnd())
        return std::nullopt;
    return refuse;
}

std::optional<QString> ParseBye(const QByteArray& iPayload)
{
    TReader reader(iPayload);
    QString reason;
    if (!reader.Text(reason) || !reader.AtEnd())
        return std::nullopt;
    return reason;
}

bool IsKnownFrameType(quint8 iType)
{
    // Casting first lets any byte be tested; values not listed fall through to false.
    switch (TFrameType(iType)) {
    case TFrameType::Pair:
    case TFrameType::Paired:
    case TFrameType::Connect:
    case TFrameType::Accept:
    case TFrameType::Refuse:
    case TFrameType::Confirm:
    case TFrameType::WrongCode:
    case TFrameType::StreamHeader:
    case TFrameType::StreamData:
    case TFrameType::Received:
    case TFrameType::Bye:
        return true;
    }
    return false;
}

bool TFrameReader::Append(const QByteArray& iBytes)
{
    // Once failed, the reader stays failed and further input is dropped.
    if (Failed())
        return false;
    fBuffer.append(iBytes);
    // Check the head of the waiting frame at once, so that a bad length never makes the buffer grow.
    if (fBuffer.size() >= 1 && !IsKnownFrameType(quint8(fBuffer[0])))
        fError = QStringLiteral("unknown frame type %1").arg(quint8(fBuffer[0]));
    else if (fBuffer.size() >= 5 && qFromBigEndian<quint32>(fBuffer.constData() + 1) > quint32(fMaxPayload))
        fError = QStringLiteral("a frame of %1 bytes is longer than the %2 allowed")
                     .arg(qFromBigEndian<quint32>(fBuffer.constData() + 1))
                     .arg(fMaxPayload);
    // On a fault the buffer is dropped so nothing more is kept, and fError stays set, so later
    // Append and Next calls return at once.
    if (Failed()) {
        fBuffer.clear();
        return false;
    }
    return true;
}

std::optional<TFrame> TFrameReader::Next()
{
    if (Failed() || fBuffer.size() < 5)
        return std::nullopt;
    // The length sits in bytes 1–4; Append has already checked it against fMaxPayload.
    const quint32 length = qFromBigEndian<quint32>(fBuffer.constData() + 1);
    // Computed in 64 bits so that 5 plus the length cannot wrap around.
    if (quint64(fBuffer.size()) < 5 + quint64(length))
        return std::nullopt;
    TFrame frame;
    frame.Type = TFrameType(quint8(fBuffer[0]));
    frame.Payload = fBuffer.mid(5, length);
    // Removes exactly this frame and keeps any bytes of the frames that follow.
    fBuffer.remove(0, 5 + length);
    // The next frame's head is checked as soon as it is there.
    if (!fBuffer.isEmpty()) {
        QByteArray rest;
        // The swap empties the buffer, so Append rebuilds it from the rest and applies its type
        // and length checks. If those fail, the frame just cut out is still returned, and the
        // failure shows only through Failed.
        rest.swap(fBuffer);
        Append(rest);
    }
    return frame;
}

} // namespace RVXLink
