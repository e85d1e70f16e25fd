#pragma once

#include "RVXLinkProtocol.h"

#include <QByteArray>
#include <QString>

#include <sodium.h>

#include <optional>

// The phone link's cryptography (libsodium): CPace on ristretto255 keyed by the code shown on screen,
// proofs of the agreed key in both directions, and the encrypted stream
// (crypto_secretstream_xchacha20poly1305). A listener that does not know the code learns nothing it
// could test codes against offline, and gets no file byte.

namespace RVXLink {

// The session's binding: both nonces and every identifier, so that no message of one session can be
// replayed into another.
struct TSessionBinding
{
    QByteArray DesktopNonce;
    QByteArray AppNonce;
    TId DesktopManager{};
    TId AppManager{};
    TId Profile{};
};

// One side of a CPace exchange.
class TCPace
{
public:
    // Draws this side's secret scalar and computes its key share from the code and the binding.
    TCPace(const QString& iCode, const TSessionBinding& iBinding);
    // The same with a given secret scalar (32 bytes, little-endian, below the group order): for the
    // published test vector only.
    TCPace(const QString& iCode, const TSessionBinding& iBinding, const QByteArray& iScalar);
    ~TCPace();
    TCPace(const TCPace&) = delete;
    TCPace& operator=(const TCPace&) = delete;

    QByteArray KeyShare() const { return fShare; }
    // Derives the session keys from the peer's share; false for a share that is no valid point or that
    // yields the neutral element. The desktop's share comes first in the transcript.
    bool Finish(const QByteArray& iPeerShare, bool iThisIsDesktop);

    // After Finish: the proofs each side sends, and the keys of the stream and of its receipt.
    QByteArray AppProof() const { return fAppProof; }
    QByteArray DesktopProof() const { return fDesktopProof; }
    const QByteArray& StreamKey() const { return fStreamKey; }
    const QByteArray& ReceiptKey() const { return fReceiptKey; }

private:
    void Start(const QString& iCode, const TSessionBinding& iBinding, const QByteArray& iScalar);

    unsigned char fScalar[crypto_core_ristretto255_SCALARBYTES];
    QByteArray fSid;
    QByteArray fShare;
    QByteArray fAppProof;
    QByteArray fDesktopProof;
    QByteArray fStreamKey;
    QByteArray fReceiptKey;
};

// Equal proofs, compared in constant time.
bool ProofsEqual(const QByteArray& iA, const QByteArray& iB);

// The encrypting end of the stream.
class TStreamSealer
{
public:
    explicit TStreamSealer(const QByteArray& iKey);
    QByteArray Header() const { return fHeader; }
    // One chunk; iLast closes the stream.
    QByteArray Seal(const QByteArray& iPlain, bool iLast);

private:
    crypto_secretstream_xchacha20poly1305_state fState;
    QByteArray fHeader;
};

// The decrypting end of the stream.
class TStreamOpener
{
public:
    // False when the header does not fit the key.
    bool Start(const QByteArray& iKey, const QByteArray& iHeader);
    // One chunk's plain text, or nullopt for a chunk that fails authentication. oLast says the stream
    // closed with it.
    std::optional<QByteArray> Open(const QByteArray& iSealed, bool& oLast);

private:
    crypto_secretstream_xchacha20poly1305_state fState;
};

// The receipt the app sends for the whole plain text of a stream, keyed with the receipt key.
class TReceipt
{
public:
    explicit TReceipt(const QByteArray& iKey);
    void Add(const QByteArray& iPlain);
    QByteArray Final();

private:
    crypto_generichash_state fState;
};

// A fresh random nonce of kNonceBytes.
QByteArray RandomNonce();

} // namespace RVXLink
