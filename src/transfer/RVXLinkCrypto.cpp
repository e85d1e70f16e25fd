/*
 * Supplies the link's cryptography on libsodium. TCPace turns the code and a session binding into
 * a key share. Once Finish accepts the peer's share, TCPace yields both proofs, the stream key and
 * the receipt key. TStreamSealer and TStreamOpener wrap secretstream XChaCha20-Poly1305 for the
 * stream's chunks, and TReceipt is a keyed BLAKE2b over the plaintext. Every byte string fed to a
 * hash is length-prefixed, so both ends build identical inputs. A TCPace's proofs and keys are
 * filled only when Finish returns true.
 */
#include "RVXLinkCrypto.h"

#include "objects/RVXError.h"

namespace RVXLink {

namespace {

const QByteArray kDsi = QByteArrayLiteral("CPaceRistretto255");
const QByteArray kChannel = QByteArrayLiteral("EDRemoteClient");
constexpr int kHashInputBlock = 128; // SHA-512's block

// Starts libsodium once; it is safe to call again.
void InitSodium()
{
    // sodium_init returns 1 when it has already started, which passes here; only a negative result
    // throws.
    if (sodium_init() < 0)
        throw TRVXError(QStringLiteral("The phone link's cryptography library could not start."));
}

// A length as LEB128 followed by the bytes.
QByteArray PrependLength(const QByteArray& iBytes)
{
    // Seven bits go into each byte, low bits first, with the high bit set while more bytes follow.
    // For example, 300 becomes 0xAC 0x02, and an empty input gets a single zero byte.
    QByteArray out;
    quint64 length = quint64(iBytes.size());
    do {
        quint8 byte = length & 0x7F;
        length >>= 7;
        if (length)
            byte |= 0x80;
        out.append(char(byte));
    } while (length);
    out.append(iBytes);
    return out;
}

QByteArray LengthValueConcat(std::initializer_list<QByteArray> iParts)
{
    // Prefixing each part keeps the boundaries unambiguous, so ("ab", "c") and ("a", "bc") hash
    // differently.
    QByteArray out;
    for (const QByteArray& part : iParts)
        out.append(PrependLength(part));
    return out;
}

QByteArray IdBytes(const TId& iId)
{
    return QByteArray(reinterpret_cast<const char*>(iId.data()), kIdBytes);
}

QByteArray Sha512(const QByteArray& iBytes)
{
    QByteArray hash(crypto_hash_sha512_BYTES, Qt::Uninitialized);
    crypto_hash_sha512(reinterpret_cast<unsigned char*>(hash.data()),
                       reinterpret_cast<const unsigned char*>(iBytes.constData()), quint64(iBytes.size()));
    return hash;
}

// A 32-byte key or proof: BLAKE2b of iMessage keyed with iKey.
QByteArray KeyedHash(const QByteArray& iKey, const QByteArray& iMessage)
{
    QByteArray out(32, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), size_t(out.size()),
                       reinterpret_cast<const unsigned char*>(iMessage.constData()), size_t(iMessage.size()),
                       reinterpret_cast<const unsigned char*>(iKey.constData()), size_t(iKey.size()));
    return out;
}

} // namespace

TCPace::TCPace(const QString& iCode, const TSessionBinding& iBinding)
{
    Start(iCode, iBinding, {});
}

TCPace::TCPace(const QString& iCode, const TSessionBinding& iBinding, const QByteArray& iScalar)
{
    Start(iCode, iBinding, iScalar);
}

void TCPace::Start(const QString& iCode, const TSessionBinding& iBinding, const QByteArray& iScalar)
{
    InitSodium();
    // The desktop nonce always comes first, so both ends form the same session identifier.
    fSid = iBinding.DesktopNonce + iBinding.AppNonce;
    const QByteArray prs = iCode.toUtf8();
    const QByteArray channel = LengthValueConcat(
        {kChannel, IdBytes(iBinding.DesktopManager), IdBytes(iBinding.AppManager), IdBytes(iBinding.Profile)});
    // The generator string: DSI, code, zero padding to fill the hash's first block, channel, session.
    const int zeroPad = std::max(0, int(kHashInputBlock - 1 - PrependLength(prs).size() - PrependLength(kDsi).size()));
    const QByteArray generatorString = LengthValueConcat({kDsi, prs, QByteArray(zeroPad, '\0'), channel, fSid});
    const QByteArray hash = Sha512(generatorString);
    unsigned char generator[crypto_core_ristretto255_BYTES];
    // The 64-byte SHA-512 output is mapped to a group element, so the generator changes with the
    // code and with every bound value.
    crypto_core_ristretto255_from_hash(generator, reinterpret_cast<const unsigned char*>(hash.constData()));
    fShare = QByteArray(crypto_core_ristretto255_BYTES, Qt::Uninitialized);
    // A given scalar of the right length makes the share reproducible, and if it multiplies to the
    // identity, fShare is left empty. Otherwise random scalars are drawn until the product is not
    // the identity, which libsodium reports as a failure.
    if (iScalar.size() == crypto_core_ristretto255_SCALARBYTES) {
        std::copy_n(reinterpret_cast<const unsigned char*>(iScalar.constData()), sizeof fScalar, fScalar);
        if (crypto_scalarmult_ristretto255(reinterpret_cast<unsigned char*>(fShare.data()), fScalar, generator) != 0)
            fShare.clear();
    } else {
        do
            crypto_core_ristretto255_scalar_random(fScalar);
        while (crypto_scalarmult_ristretto255(reinterpret_cast<unsigned char*>(fShare.data()), fScalar, generator) !=
               0);
    }
    // Only the generator is wiped here; fScalar is wiped in the destructor.
    sodium_memzero(generator, sizeof generator);
}

TCPace::~TCPace()
{
    sodium_memzero(fScalar, sizeof fScalar);
}

bool TCPace::Finish(const QByteArray& iPeerShare, bool iThisIsDesktop)
{
    // A share of the wrong length, or one that does not decode to a valid point, is rejected
    // before fScalar touches it.
    if (iPeerShare.size() != crypto_core_ristretto255_BYTES ||
        !crypto_core_ristretto255_is_valid_point(reinterpret_cast<const unsigned char*>(iPeerShare.constData())))
        return false;
    QByteArray shared(crypto_scalarmult_ristretto255_BYTES, Qt::Uninitialized);
    if (crypto_scalarmult_ristretto255(reinterpret_cast<unsigned char*>(shared.data()), fScalar,
                                       reinterpret_cast<const unsigned char*>(iPeerShare.constData())) != 0)
        return false;
    // The shares are ordered by role, not by which end computes, so desktop and app hash the same
    // transcript; the desktop passes true.
    const QByteArray desktopShare = iThisIsDesktop ? fShare : iPeerShare;
    const QByteArray appShare = iThisIsDesktop ? iPeerShare : fShare;
    // The ISK covers the session identifier, the shared point and both shares in role order.
    const QByteArray isk = Sha512(LengthValueConcat({kDsi + "_ISK", fSid, shared}) +
                                  LengthValueConcat({desktopShare, QByteArray(), appShare, QByteArray()}));
    sodium_memzero(shared.data(), size_t(shared.size()));
    const QByteArray transcript = desktopShare + appShare;
    // Each label derives its own key from the ISK, so the app's proof and the desktop's proof over
    // the same transcript differ.
    fAppProof = KeyedHash(KeyedHash(isk, "RVXL proof app"), transcript);
    fDesktopProof = KeyedHash(KeyedHash(isk, "RVXL proof desktop"), transcript);
    fStreamKey = KeyedHash(isk, "RVXL stream");
    fReceiptKey = KeyedHash(isk, "RVXL receipt");
    return true;
}

bool ProofsEqual(const QByteArray& iA, const QByteArray& iB)
{
    // Two empty arrays compare unequal, so an unset proof or receipt never matches. sodium_memcmp
    // takes time that does not depend on where the bytes differ.
    return iA.size() == iB.size() && !iA.isEmpty() &&
           sodium_memcmp(iA.constData(), iB.constData(), size_t(iA.size())) == 0;
}

TStreamSealer::TStreamSealer(const QByteArray& iKey)
{
    InitSodium();
    // init_push fills the header with fresh random bytes, which the receiver needs before it can
    // open any chunk. The key is read as 32 bytes, the size KeyedHash produces.
    fHeader = QByteArray(crypto_secretstream_xchacha20poly1305_HEADERBYTES, Qt::Uninitialized);
    crypto_secretstream_xchacha20poly1305_init_push(&fState, reinterpret_cast<unsigned char*>(fHeader.data()),
                                                    reinterpret_cast<const unsigned char*>(iKey.constData()));
}

QByteArray TStreamSealer::Seal(const QByteArray& iPlain, bool iLast)
{
    // Each sealed chunk is ABYTES longer than its plaintext. The FINAL tag marks the last chunk,
    // which TStreamOpener reports through oLast.
    QByteArray sealed(iPlain.size() + crypto_secretstream_xchacha20poly1305_ABYTES, Qt::Uninitialized);
    crypto_secretstream_xchacha20poly1305_push(
        &fState, reinterpret_cast<unsigned char*>(sealed.data()), nullptr,
        reinterpret_cast<const unsigned char*>(iPlain.constData()), quint64(iPlain.size()), nullptr, 0,
        iLast ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
    return sealed;
}

bool TStreamOpener::Start(const QByteArray& iKey, const QByteArray& iHeader)
{
    InitSodium();
    // Keys or headers of the wrong size are refused before libsodium reads them.
    if (iKey.size() != crypto_secretstream_xchacha20poly1305_KEYBYTES ||
        iHeader.size() != crypto_secretstream_xchacha20poly1305_HEADERBYTES)
        return false;
    return crypto_secretstream_xchacha20poly1305_init_pull(
               &fState, reinterpret_cast<const unsigned char*>(iHeader.constData()),
               reinterpret_cast<const unsigned char*>(iKey.constData())) == 0;
}

std::optional<QByteArray> TStreamOpener::Open(const QByteArray& iSealed, bool& oLast)
{
    if (iSealed.size() < qsizetype(crypto_secretstream_xchacha20poly1305_ABYTES))
        return std::nullopt;
    QByteArray plain(iSealed.size() - crypto_secretstream_xchacha20poly1305_ABYTES, Qt::Uninitialized);
    unsigned char tag = 0;
    // pull fails on a tampered, reordered or foreign chunk, and oLast is then left untouched.
    if (crypto_secretstream_xchacha20poly1305_pull(&fState, reinterpret_cast<unsigned char*>(plain.data()), nullptr,
                                                   &tag, reinterpret_cast<const unsigned char*>(iSealed.constData()),
                                                   quint64(iSealed.size()), nullptr, 0) != 0)
        return std::nullopt;
    oLast = tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
    return plain;
}

TReceipt::TReceipt(const QByteArray& iKey)
{
    InitSodium();
    // Incremental keyed BLAKE2b with a kTagBytes digest. The order of the Add calls changes the
    // result, and SendStream finishes each receipt once.
    crypto_generichash_init(&fState, reinterpret_cast<const unsigned char*>(iKey.constData()), size_t(iKey.size()),
                            kTagBytes);
}

void TReceipt::Add(const QByteArray& iPlain)
{
    crypto_generichash_update(&fState, reinterpret_cast<const unsigned char*>(iPlain.constData()),
                              quint64(iPlain.size()));
}

QByteArray TReceipt::Final()
{
    QByteArray out(kTagBytes, Qt::Uninitialized);
    crypto_generichash_final(&fState, reinterpret_cast<unsigned char*>(out.data()), size_t(out.size()));
    return out;
}

QByteArray RandomNonce()
{
    InitSodium();
    QByteArray nonce(kNonceBytes, Qt::Uninitialized);
    randombytes_buf(nonce.data(), size_t(nonce.size()));
    return nonce;
}

} // namespace RVXLink
