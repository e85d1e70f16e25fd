// The phone link's wire format, cryptography and stream text, without sockets: what the parsers refuse,
// that only the right code yields matching proofs, and how received streams are split into files.

#include "transfer/RVXLinkCrypto.h"
#include "transfer/RVXLinkProtocol.h"
#include "transfer/RVXPhoneLinkManager.h"
#include "transfer/RVXPhoneStream.h"

#include <QTest>

using namespace RVXLink;

Q_DECLARE_METATYPE(RVXLink::TFrameType)

namespace {

TId IdOf(quint8 iFill)
{
    TId id;
    id.fill(iFill);
    return id;
}

TSessionBinding Binding()
{
    return {QByteArray(kNonceBytes, 'd'), QByteArray(kNonceBytes, 'a'), IdOf(1), IdOf(2), IdOf(3)};
}

} // namespace

class TestLinkProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void datagramsRoundTrip();
    void badDatagramsAreRefused_data();
    void badDatagramsAreRefused();
    void badPayloadsAreRefused_data();
    void badPayloadsAreRefused();
    void frameReaderCutsFramesFromAnyPieces();
    void frameReaderStopsAtFaultyHeads_data();
    void frameReaderStopsAtFaultyHeads();
    void onlyTheRightCodeGivesMatchingProofs_data();
    void onlyTheRightCodeGivesMatchingProofs();
    void publishedTestVector();
    void invalidKeySharesAreRefused_data();
    void invalidKeySharesAreRefused();
    void streamChunksAreAuthenticated();
    void streamFileLines_data();
    void streamFileLines();
    void malformedStreamsAreRefused_data();
    void malformedStreamsAreRefused();
    void resourceNames_data();
    void resourceNames();
    void receivedFileNames_data();
    void receivedFileNames();
    void discoveryTargets_data();
    void discoveryTargets();
};

// Each datagram kind is encoded and parsed back field by field; the non-ASCII "é" checks that the
// text survives the UTF-8 round trip. The Paired message is checked through a TFrameReader rather
// than a datagram parser, because it travels as a frame on the connection.
void TestLinkProtocol::datagramsRoundTrip()
{
    const auto discover = ParseDiscover(EncodeDiscover({IdOf(7), QStringLiteral("EDRemoteClient")}));
    QVERIFY(discover);
    QCOMPARE(discover->ManagerId, IdOf(7));
    QCOMPARE(discover->Group, QStringLiteral("EDRemoteClient"));
    const auto announce = ParseAnnounce(EncodeAnnounce({IdOf(9), 5000, QStringLiteral("Tablet é")}));
    QVERIFY(announce);
    QCOMPARE(announce->Port, quint16(5000));
    QCOMPARE(announce->ManagerText, QStringLiteral("Tablet é"));
    // A datagram of one kind is never read as the other.
    QVERIFY(!ParseAnnounce(EncodeDiscover({IdOf(7), QStringLiteral("EDRemoteClient")})));

    // The profile list starts empty and is filled below. The second profile has an empty text, to
    // show that an empty field comes back equal and not dropped.
    TPaired paired{kVersion, IdOf(4), QByteArray(kNonceBytes, 'n'), {}};
    paired.Profiles.append({IdOf(5), QStringLiteral("EDRemoteClient"), QStringLiteral("Phone")});
    paired.Profiles.append({IdOf(6), QStringLiteral("Other"), QString()});
    // The frame is cut from the encoded bytes by a reader, as it would be on the connection, so
    // the frame head written by EncodePaired is checked as well as the payload.
    TFrameReader reader(kMaxFramePayload);
    QVERIFY(reader.Append(EncodePaired(paired)));
    const auto frame = reader.Next();
    QVERIFY(frame && frame->Type == TFrameType::Paired);
    const auto parsed = ParsePaired(frame->Payload);
    QVERIFY(parsed);
    QCOMPARE(parsed->Profiles, paired.Profiles);
}

// Every row starts from one well-formed Announce and changes it, so each row differs from an
// accepted datagram in one way only. The test body runs each row through both parsers.
void TestLinkProtocol::badDatagramsAreRefused_data()
{
    QTest::addColumn<QByteArray>("datagram");
    const QByteArray good = EncodeAnnounce({IdOf(9), 5000, QStringLiteral("Tablet")});
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("magic only") << QByteArray("RVXL");
    // The first four bytes are the magic, so replacing them keeps everything else well formed.
    QTest::newRow("wrong magic") << QByteArray("XVXL") + good.mid(4);
    // The byte at offset 4, right after the magic, holds the version; any value other than
    // kVersion must be refused.
    QTest::newRow("other version") << good.left(4) + char(2) + good.mid(5);
    // Twelve bytes end after the magic and version but inside the manager id that follows them.
    QTest::newRow("cut in the id") << good.left(12);
    QTest::newRow("cut in the text") << good.left(good.size() - 1);
    QTest::newRow("a byte too many") << good + 'x';
    QTest::newRow("port zero") << EncodeAnnounce({IdOf(9), 0, QStringLiteral("Tablet")});
    QByteArray badUtf8 = good;
    // 0xC3 is a UTF-8 lead byte. As the last byte it has no continuation byte, so the text is not
    // valid UTF-8.
    badUtf8[badUtf8.size() - 1] = char(0xC3);
    QTest::newRow("text not UTF-8") << badUtf8;
    QByteArray control = good;
    control[control.size() - 1] = '\n';
    QTest::newRow("text with a control character") << control;
    // Appending 600 bytes takes the datagram past the size the parsers accept, whatever the bytes
    // hold.
    QTest::newRow("longer than a datagram may be") << good + QByteArray(600, 'x');
    // These two rows go through EncodeAnnounce itself, so the refusal must come from the parser's
    // check of the text and not from a damaged layout.
    QTest::newRow("text with a C1 control") << EncodeAnnounce({IdOf(9), 5000, QStringLiteral("Tab\u0085let")});
    QTest::newRow("text with a right-to-left override")
        << EncodeAnnounce({IdOf(9), 5000, QStringLiteral("Tablet\u202Egnp.exe")});
}

// Both parsers must refuse every row. A row shaped like an Announce, such as "port zero", is also
// fed to ParseDiscover, which must not read it as the other kind.
void TestLinkProtocol::badDatagramsAreRefused()
{
    QFETCH(QByteArray, datagram);
    QVERIFY(!ParseAnnounce(datagram));
    QVERIFY(!ParseDiscover(datagram));
}

// The payloads here are frame bodies with the head already removed. The kind column picks the
// parser that must refuse the row.
void TestLinkProtocol::badPayloadsAreRefused_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("kind"); // 0 Paired, 1 Accept, 2 Pair, 3 Refuse, 4 Bye
    // mid(5) drops the five-byte frame head: one type byte and a four-byte length, as the
    // frame-reader rows below show.
    const auto payloadOf = [](const QByteArray& iFrame) { return iFrame.mid(5); };
    TPaired paired{kVersion, IdOf(4), QByteArray(kNonceBytes, 'n'), {}};
    paired.Profiles.append({IdOf(5), QStringLiteral("EDRemoteClient"), QStringLiteral("Phone")});
    const QByteArray pairedPayload = payloadOf(EncodePaired(paired));
    QTest::newRow("paired cut short") << pairedPayload.left(pairedPayload.size() - 3) << 0;
    QTest::newRow("paired with bytes after it") << pairedPayload + "zz" << 0;
    QByteArray tooMany = pairedPayload;
    // The offset 1 + kIdBytes + kNonceBytes skips the version byte, the manager id and the nonce,
    // which lands on the profile count. Writing kMaxProfiles + 1 there must be refused even before
    // any profile is read.
    tooMany[1 + kIdBytes + kNonceBytes] = char(kMaxProfiles + 1);
    QTest::newRow("paired with more profiles than allowed") << tooMany << 0;
    QByteArray moreThanSent = pairedPayload;
    // Only one profile was encoded, so a count of 2 makes the parser run out of bytes while
    // reading the second one.
    moreThanSent[1 + kIdBytes + kNonceBytes] = char(2);
    QTest::newRow("paired counting profiles it lacks") << moreThanSent << 0;
    const QByteArray accept =
        payloadOf(EncodeAccept({IdOf(5), QByteArray(kPointBytes, 'p'), QByteArray(kTagBytes, 't')}));
    // Keeping only the id and the key share drops the kTagBytes proof that ends an Accept.
    QTest::newRow("accept without its proof") << accept.left(kIdBytes + kPointBytes) << 1;
    QTest::newRow("accept too long") << accept + 'x' << 1;
    QTest::newRow("pair without a nonce") << payloadOf(EncodePair({kVersion, IdOf(1), QByteArray(), QString()})) << 2;
    QTest::newRow("refuse without a reason") << QByteArray(kIdBytes, 'x') << 3;
    // The literal is split in two because "\x05abc" would be read as one hex escape running over
    // "abc". The length byte claims 5 bytes of text, but only 3 follow.
    QTest::newRow("bye with a text longer than it says") << QByteArray("\x05"
                                                                       "abc")
                                                         << 4;
}

void TestLinkProtocol::badPayloadsAreRefused()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, kind);
    // Kind 4, Bye, falls to the default branch; any kind above 3 is checked by ParseBye.
    switch (kind) {
    case 0:
        QVERIFY(!ParsePaired(payload));
        break;
    case 1:
        QVERIFY(!ParseAccept(payload));
        break;
    case 2:
        QVERIFY(!ParsePair(payload));
        break;
    case 3:
        QVERIFY(!ParseRefuse(payload));
        break;
    default:
        QVERIFY(!ParseBye(payload));
    }
}

// Three frames are sent back to back and fed to the reader in pieces of 1, 2, 5 and 7 bytes, and
// also as one whole block. The reader must yield the same three types in order wherever the pieces
// cut a head or a payload.
void TestLinkProtocol::frameReaderCutsFramesFromAnyPieces()
{
    // A frame with an empty payload is a head alone, so the reader must handle a frame that ends
    // right at its head.
    const QByteArray bytes = EncodeBye(QStringLiteral("one")) + EncodeFrame(TFrameType::Confirm, QByteArray(32, 'c')) +
                             EncodeFrame(TFrameType::WrongCode, {});
    for (int piece : {1, 2, 5, 7, int(bytes.size())}) {
        TFrameReader reader(kMaxAppFramePayload);
        QList<TFrameType> types;
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            QVERIFY(reader.Append(bytes.mid(at, piece)));
            // Frames are drained after every Append, because a single piece can complete more than
            // one frame.
            while (const auto frame = reader.Next())
                types.append(frame->Type);
        }
        QCOMPARE(types, (QList<TFrameType>{TFrameType::Bye, TFrameType::Confirm, TFrameType::WrongCode}));
        QVERIFY(!reader.HasPartialFrame());
    }
}

// The first byte of a head is the frame type and the next four are a big-endian length, as the
// expected messages show: 0x99 is 153, 0x40000000 is 1073741824, and 0x2201 is 8705, one byte
// above the 8704 that kMaxAppFramePayload allows.
void TestLinkProtocol::frameReaderStopsAtFaultyHeads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown type") << QByteArray("\x99\0\0\0\0", 5) << "unknown frame type 153";
    QTest::newRow("a gigabyte announced")
        << QByteArray("\x7F\x40\0\0\0", 5) << "a frame of 1073741824 bytes is longer than the 8704 allowed";
    QTest::newRow("one byte over the limit")
        << QByteArray("\x31\0\0\x22\x01", 5) << "a frame of 8705 bytes is longer than the 8704 allowed";
    // A good Bye is followed by a single byte. The reader still fails with "unknown frame type 0",
    // so it checks the type as soon as the first byte of a head arrives, without waiting for the
    // length.
    QTest::newRow("faulty frame after a good one")
        << EncodeBye(QString()) + QByteArray("\x00", 1) << "unknown frame type 0";
}

// Good frames ahead of the fault are drained first. After that, Failed and Error must describe the
// faulty head, and a failed reader refuses any further Append.
void TestLinkProtocol::frameReaderStopsAtFaultyHeads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    TFrameReader reader(kMaxAppFramePayload);
    reader.Append(bytes);
    while (reader.Next()) {
    }
    QVERIFY(reader.Failed());
    QCOMPARE(reader.Error(), error);
    // Nothing more is taken or kept.
    QVERIFY(!reader.Append(QByteArray(100, 'x')));
    QVERIFY(!reader.HasPartialFrame());
}

// With both codes equal and the bindings equal, the proofs match. Changing a digit, the order of
// the digits, or any one of the five binding fields must make both proofs and the stream key
// differ. The otherPart column picks which field of the app's binding is changed (1 to 5).
void TestLinkProtocol::onlyTheRightCodeGivesMatchingProofs_data()
{
    QTest::addColumn<QString>("desktopCode");
    QTest::addColumn<QString>("appCode");
    QTest::addColumn<int>("otherPart"); // the part of the app's binding that differs: 0 none
    QTest::addColumn<bool>("match");
    QTest::newRow("same code") << QStringLiteral("158") << QStringLiteral("158") << 0 << true;
    QTest::newRow("one digit off") << QStringLiteral("158") << QStringLiteral("157") << 0 << false;
    QTest::newRow("digits swapped") << QStringLiteral("158") << QStringLiteral("185") << 0 << false;
    QTest::newRow("another desktop nonce") << QStringLiteral("158") << QStringLiteral("158") << 1 << false;
    QTest::newRow("another app nonce") << QStringLiteral("158") << QStringLiteral("158") << 2 << false;
    QTest::newRow("another desktop manager") << QStringLiteral("158") << QStringLiteral("158") << 3 << false;
    QTest::newRow("another app manager") << QStringLiteral("158") << QStringLiteral("158") << 4 << false;
    QTest::newRow("another profile") << QStringLiteral("158") << QStringLiteral("158") << 5 << false;
}

// Finish still succeeds when the codes or bindings differ: a wrong code is only caught by
// comparing proofs. The bool passed to Finish tells each side which role it plays.
void TestLinkProtocol::onlyTheRightCodeGivesMatchingProofs()
{
    QFETCH(QString, desktopCode);
    QFETCH(QString, appCode);
    QFETCH(int, otherPart);
    QFETCH(bool, match);
    TCPace desktop(desktopCode, Binding());
    TSessionBinding appBinding = Binding();
    switch (otherPart) {
    case 1:
        // Changing a single byte is enough; index 31 is the last byte of a 32-byte nonce.
        appBinding.DesktopNonce[5] = 'z';
        break;
    case 2:
        appBinding.AppNonce[31] = 'z';
        break;
    case 3:
        appBinding.DesktopManager = IdOf(9);
        break;
    case 4:
        appBinding.AppManager = IdOf(9);
        break;
    case 5:
        appBinding.Profile = IdOf(9);
        break;
    }
    TCPace app(appCode, appBinding);
    // The two sides are built from the same code here, yet their key shares must differ.
    QVERIFY(desktop.KeyShare() != app.KeyShare());
    QVERIFY(desktop.Finish(app.KeyShare(), true));
    QVERIFY(app.Finish(desktop.KeyShare(), false));
    QCOMPARE(ProofsEqual(desktop.AppProof(), app.AppProof()), match);
    QCOMPARE(ProofsEqual(desktop.DesktopProof(), app.DesktopProof()), match);
    QCOMPARE(desktop.StreamKey() == app.StreamKey(), match);
    // The two directions' proofs differ, so neither side can echo the other's.
    QVERIFY(!ProofsEqual(desktop.AppProof(), desktop.DesktopProof()));
}

// A scalar passed as the third argument replaces a fresh one, so every output below is fixed. Any
// change to how shares, proofs or keys are derived breaks these comparisons, and the app's side
// must reach the same proof and stream key.
void TestLinkProtocol::publishedTestVector()
{
    // The vector of docs/phone-link-protocol.md, for the app's makers: code 158; nonces of 32 bytes 0x64
    // ('d', desktop) and 0x61 ('a', app); managers and profile of 16 bytes 0x01 (desktop), 0x02 (app),
    // 0x03 (profile); scalars of 31 bytes 0x11 then 0x01 (desktop), 31 bytes 0x22 then 0x02 (app).
    const QByteArray desktopScalar = QByteArray(31, '\x11') + '\x01';
    const QByteArray appScalar = QByteArray(31, '\x22') + '\x02';
    TCPace desktop(QStringLiteral("158"), Binding(), desktopScalar);
    TCPace app(QStringLiteral("158"), Binding(), appScalar);
    QVERIFY(desktop.Finish(app.KeyShare(), true));
    QVERIFY(app.Finish(desktop.KeyShare(), false));
    QCOMPARE(desktop.KeyShare().toHex(),
             QByteArray("128251b1c61d8e3d7df5b7a3c41abb836ec46cfd92768b8156b535059f88ae2f"));
    QCOMPARE(app.KeyShare().toHex(), QByteArray("88f69e5f73dd84a784d2ebbeb4fd07849acb95712f05591ac59432f0da86d36c"));
    QCOMPARE(desktop.AppProof().toHex(),
             QByteArray("468b32c4ae50a9e7810d8535bb1348e12849ab81242686e22fe064a79f94f97f"));
    QCOMPARE(desktop.DesktopProof().toHex(),
             QByteArray("4a102bea5792f685aa64fb1a5ab4aaf4ec2b04b758d764fdff3891ebe9ce0966"));
    QCOMPARE(desktop.StreamKey().toHex(),
             QByteArray("79bd1145a4685861dfe042e4a03ead476731e771848b5dea49aca8e93ec85f5c"));
    QCOMPARE(desktop.ReceiptKey().toHex(),
             QByteArray("57f4e2add8ffbbca05ddca61951cd92f830b56dfa21678d4357a53c55d88a1b9"));
    QCOMPARE(app.AppProof(), desktop.AppProof());
    QCOMPARE(app.StreamKey(), desktop.StreamKey());
}

// Each of these shares must make Finish fail: the all-zero row named "neutral element", a share of
// 0xFF bytes, a share one byte short of the 32 the shares above have, and an empty share.
void TestLinkProtocol::invalidKeySharesAreRefused_data()
{
    QTest::addColumn<QByteArray>("share");
    QTest::newRow("neutral element") << QByteArray(kPointBytes, '\0');
    QTest::newRow("not a point") << QByteArray(kPointBytes, '\xFF');
    QTest::newRow("short") << QByteArray(31, '\x01');
    QTest::newRow("empty") << QByteArray();
}

// After a refused share, AppProof stays empty, and ProofsEqual must not report a match even
// against another empty array. So an empty tag from the other side can never pass as a proof after
// a failed handshake.
void TestLinkProtocol::invalidKeySharesAreRefused()
{
    QFETCH(QByteArray, share);
    TCPace desktop(QStringLiteral("123"), Binding());
    QVERIFY(!desktop.Finish(share, true));
    QVERIFY(desktop.AppProof().isEmpty());
    QVERIFY(!ProofsEqual(desktop.AppProof(), QByteArray()));
}

// Sealed chunks must not show their plain text. An opener started with the same key and the
// sealer's header recovers each chunk and its last-chunk flag.
void TestLinkProtocol::streamChunksAreAuthenticated()
{
    const QByteArray key(32, 'k');
    TStreamSealer sealer(key);
    const QByteArray first = sealer.Seal("123_1_FileStream", false);
    const QByteArray last = sealer.Seal("[TRVXAccommodationList:1]", true);
    QVERIFY(!first.contains("FileStream") && !last.contains("TRVX"));

    TStreamOpener opener;
    QVERIFY(opener.Start(key, sealer.Header()));
    // isLast starts true so that the check below shows Open really cleared it for a chunk that is
    // not the last.
    bool isLast = true;
    QCOMPARE(*opener.Open(first, isLast), QByteArray("123_1_FileStream"));
    QVERIFY(!isLast);
    QByteArray tampered = last;
    // Flipping one bit of a single byte is enough to make Open fail.
    tampered[3] = char(tampered[3] ^ 1);
    QVERIFY(!opener.Open(tampered, isLast));

    // Chunks must come in order: a replayed first chunk fails.
    TStreamOpener again;
    QVERIFY(again.Start(key, sealer.Header()));
    QVERIFY(again.Open(first, isLast));
    QVERIFY(!again.Open(first, isLast));
    // Another key opens nothing.
    TStreamOpener stranger;
    // Start accepts a wrong key; the failure only shows when the first chunk is opened.
    QVERIFY(stranger.Start(QByteArray(32, 'x'), sealer.Header()));
    QVERIFY(!stranger.Open(first, isLast));
}

// A file line wraps the name in {file='...'} and doubles every single quote inside it. So 'x'
// becomes '''x''': the opening quote, then a doubled quote, then x, then a doubled quote, then the
// closing quote.
void TestLinkProtocol::streamFileLines_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("line");
    QTest::newRow("plain") << "High Street"
                           << "{file='High Street'}";
    QTest::newRow("one quote") << "O'Brien"
                               << "{file='O''Brien'}";
    QTest::newRow("quotes at both ends") << "'x'"
                                         << "{file='''x'''}";
}

// The file line is built, then used to start a small stream that is encoded and split again. The
// split must give back the plain name and only the lines that follow the file line.
void TestLinkProtocol::streamFileLines()
{
    QFETCH(QString, entry);
    QFETCH(QString, line);
    QCOMPARE(PhoneStreamFileLine(entry), line);
    QString error;
    const auto files =
        SplitPhoneStream(EncodePhoneStream({line, QStringLiteral("[A:1]"), QStringLiteral("B=2")}), error);
    QVERIFY2(files, qPrintable(error));
    QCOMPARE(files->size(), 1);
    QCOMPARE(files->first().Name, entry);
    QCOMPARE(files->first().Lines, (QStringList{QStringLiteral("[A:1]"), QStringLiteral("B=2")}));
}

// Rows that SplitPhoneStream must refuse: a stream that does not begin with a file line, a single
// quote that is not doubled, a separator with no file after it, two separators in a row, and a
// file line without its closing brace.
void TestLinkProtocol::malformedStreamsAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no file line") << QByteArray("[A:1]\r\n");
    QTest::newRow("undoubled quote") << QByteArray("{file='a'b'}\r\n");
    QTest::newRow("ends with a separator") << QByteArray("{file='a'}\r\nX=1\r\n{separator}\r\n");
    QTest::newRow("two separators") << QByteArray("{file='a'}\r\n{separator}\r\n{separator}\r\n{file='b'}\r\n");
    QTest::newRow("file line without closing") << QByteArray("{file='a'\r\n");
}

// A refusal must also fill in error, so the caller can say why.
void TestLinkProtocol::malformedStreamsAreRefused()
{
    QFETCH(QByteArray, bytes);
    QString error;
    QVERIFY(!SplitPhoneStream(bytes, error));
    QVERIFY(!error.isEmpty());
}

// Names have the form code_count_FileStream. Leading zeros stay in the code because it is kept as
// text. The rows show that a two-digit code, another suffix and a negative count are refused.
void TestLinkProtocol::resourceNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("count");
    QTest::newRow("made by the desktop") << PhoneStreamResourceName(QStringLiteral("158"), 2) << true << "158" << 2;
    QTest::newRow("leading zero code") << "007_1_FileStream" << true << "007" << 1;
    QTest::newRow("two-digit code") << "15_2_FileStream" << false << "" << 0;
    QTest::newRow("other suffix") << "158_2_File" << false << "" << 0;
    QTest::newRow("negative count") << "158_-2_FileStream" << false << "" << 0;
}

void TestLinkProtocol::resourceNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QString code;
    int count = 0;
    // code and count are only compared for valid names; what they hold after a refusal is not
    // checked.
    QCOMPARE(ParsePhoneStreamResourceName(name, code, count), valid);
    if (valid) {
        QTEST(code, "code");
        QTEST(count, "count");
    }
    // Each row also checks that the builder gives the exact form the parser accepts.
    QCOMPARE(PhoneStreamResourceName(QStringLiteral("158"), 2), QStringLiteral("158_2_FileStream"));
}

// Names for received files: a name with a quote or spaces passes. An empty name, one that leads
// out of the folder or holds a separator, a hidden file, a control character, a drive prefix, or a
// name of 300 characters is refused.
void TestLinkProtocol::receivedFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << "High Street 12" << true;
    QTest::newRow("quote") << "O'Brien" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("parent folder") << ".." << false;
    QTest::newRow("path") << "../../etc/passwd" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("hidden") << ".profile" << false;
    QTest::newRow("control") << "a\nb" << false;
    QTest::newRow("drive") << "C:x" << false;
    QTest::newRow("very long") << QString(300, u'a') << false;
}

void TestLinkProtocol::receivedFileNames()
{
    QFETCH(QString, name);
    QTEST(IsSafeReceivedFileName(name), "safe");
}

void TestLinkProtocol::discoveryTargets_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("first"); // the first destination, address:port
    QTest::newRow("address") << "192.168.1.20" << true << "192.168.1.20:47390";
    QTest::newRow("address and port") << "127.0.0.1:5000" << true << "127.0.0.1:5000";
    QTest::newRow("network with prefix") << "10.1.2.0/24" << true << "10.1.2.255:47390";
    QTest::newRow("spaces around") << "  10.0.0.7  " << true << "10.0.0.7:47390";
    QTest::newRow("port out of range") << "10.0.0.7:70000" << false << "";
    QTest::newRow("words") << "my phone" << false << "";
    QTest::newRow("prefix too short") << "10.0.0.0/4" << false << "";
    QTest::newRow("address without a dot") << "300.1.1.1" << false << "";
}

// A refused target must come with an error message. An accepted one is shown as address:port of
// its first destination, so it can be compared with the first column.
void TestLinkProtocol::discoveryTargets()
{
    QFETCH(QString, target);
    QFETCH(bool, valid);
    QFETCH(QString, first);
    QList<TRVXDiscoveryDestination> list;
    QString error;
    QCOMPARE(DiscoveryDestinations(target, kDefaultDiscoveryPort, list, error), valid);
    if (!valid) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QVERIFY(!list.isEmpty());
    QCOMPARE(list.first().Address.toString() + u':' + QString::number(list.first().Port), first);
}

QTEST_GUILESS_MAIN(TestLinkProtocol)
#include "tst_linkprotocol.moc"
