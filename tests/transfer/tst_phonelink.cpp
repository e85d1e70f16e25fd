// The phone link over loopback: the desktop's sender against the app's side (the receiver) and against
// hostile apps that answer with garbage, replay an old proof, stall or flood discovery. Every app must
// prove the code before a byte of a file leaves the desktop.

#include "transfer/RVXLinkCrypto.h"
#include "transfer/RVXMobileLinkReceiver.h"
#include "transfer/RVXPhoneLinkSender.h"
#include "transfer/RVXPhoneStream.h"
#include "transfer/RVXWrongCodeLedger.h"

#include "analysis/RVXAnalysisRegistry.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectLoader.h"
#include "objects/RVXObjectSaver.h"

#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <algorithm>
#include <functional>
#include <memory>

using namespace RVXLink;

namespace {

// The folder of example analysis files, given at build time; Examples and sendsTheTickedFiles read
// from it.
const QString kExamples = QStringLiteral(RVX_EXAMPLES_DIR);
// The start of the sender's message when the wrong-code ledger refuses. Tests match it with
// startsWith because more text follows.
const QString kRefused = QStringLiteral("A wrong code was entered three times.");

// A chooser that sends to every device that answered.
QList<TRVXRemoteManager> EveryDevice(const QList<TRVXRemoteManager>& iAnswered)
{
    // Returns the list unchanged, so every device that answered gets a stream. Without a chooser,
    // two answers lead to none being chosen, as onlyTheChosenDevices shows.
    return iAnswered;
}

// The clock the wrong-code ledgers of the tests read.
QDateTime gNow = QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC);
// Ledgers read this through SetClock, so a test moves time just by changing gNow, without waiting.
QDateTime TestNow()
{
    return gNow;
}

// A receiver on loopback with a free discovery port.
std::unique_ptr<TRVXMobileLinkReceiver> StartReceiver(const QString& iCode, const QString& iFolder,
                                                      const QString& iName = {})
{
    // ProfileText is only set when a name is given; otherwise the receiver's default is kept.
    TRVXMobileLinkReceiver::TOptions options;
    if (!iName.isEmpty())
        options.ProfileText = iName;
    options.Code = iCode;
    options.Folder = iFolder;
    // Port 0 lets the system pick a free port, read back through DiscoveryPort(), so receivers in
    // the same test never clash. Binding to LocalHost keeps the traffic on loopback.
    options.DiscoveryPort = 0;
    options.Bind = QHostAddress::LocalHost;
    options.ReplyMs = 3000;
    auto receiver = std::make_unique<TRVXMobileLinkReceiver>(options);
    QString error;
    // A receiver that cannot start leaves the test nothing to check, so the whole run is aborted.
    if (!receiver->Start(error))
        qFatal("%s", qPrintable(error));
    return receiver;
}

// The address:port form that DiscoveryDestinations accepts, with the port stated so discovery
// reaches that receiver's chosen port.
QString TargetOf(quint16 iPort)
{
    return QStringLiteral("127.0.0.1:%1").arg(iPort);
}

// A sender with short waits, so that the tests of stalls end quickly.
void Configure(TRVXPhoneLinkSender& ioSender, const QString& iCode)
{
    // Discovery lasts 400 ms, and replies and code checks time out after 1500 ms, so even a
    // stalling app ends well inside SendAndWait's 20 s wait.
    ioSender.SetCode(iCode);
    ioSender.Manager().SetDiscoveryTime(400);
    TRVXLinkConnection::TTimeouts timeouts;
    timeouts.ReplyMs = 1500;
    timeouts.CodeMs = 1500;
    ioSender.Manager().SetTimeouts(timeouts);
}

// Runs one Send to the targets and waits for its end.
TRVXPhoneLinkSender::TResult SendAndWait(TRVXPhoneLinkSender& ioSender, const QList<TPhoneStreamEntry>& iEntries,
                                         const QStringList& iTargets, QStringList* oLines = nullptr)
{
    // The spy is set up before Send so that a Finished emitted right away is not missed.
    QSignalSpy finished(&ioSender, &TRVXPhoneLinkSender::Finished);
    QStringList lines;
    // The lambda holds lines by reference, so it is disconnected before lines goes out of scope; a
    // later Send on the same sender would otherwise write through a dangling reference.
    const auto echo = QObject::connect(&ioSender, &TRVXPhoneLinkSender::LineSent,
                                       [&lines](const QString& iLine) { lines.append(iLine); });
    QString error;
    // Tests that expect a refusal call Send themselves; here a refusal means the test cannot go
    // on.
    if (!ioSender.Send(iEntries, iTargets, error))
        qFatal("Send refused: %s", qPrintable(error));
    if (!finished.wait(20000))
        qFatal("the send never finished");
    QObject::disconnect(echo);
    if (oLines)
        *oLines = lines;
    // Let the apps' last messages arrive.
    QTest::qWait(50);
    // The result is the first argument of the single Finished emission. Reading it needs the
    // meta-type registered in initTestCase.
    return finished.first().first().value<TRVXPhoneLinkSender::TResult>();
}

// Each name becomes an entry whose text is the name and whose path is the example file with the
// .rvxacc extension.
QList<TPhoneStreamEntry> Examples(const QStringList& iNames)
{
    QList<TPhoneStreamEntry> entries;
    for (const QString& name : iNames)
        entries.append({name, kExamples + u'/' + name + QStringLiteral(".rvxacc")});
    return entries;
}

// The object-file lines of an analysis file, as the writer makes them.
QStringList AnalysisLines(const QString& iPath)
{
    // The file is loaded and saved again, so two files compare equal when they hold the same
    // analysis even if their bytes differ. A file the loader cannot read gives an empty list.
    const auto root = TRVXObjectLoader::LoadObject(iPath);
    if (!root)
        return {};
    QStringList lines;
    TRVXObjectSaver::SaveObject(root.get(), lines);
    return lines;
}

// An app that speaks the link from a script: it answers discovery and pairs like the real one, then
// does what the test says with the desktop's Connect. It records every frame type the desktop sends.
class THostileApp : public QObject
{
public:
    // What to answer to a Connect: the frame bytes to write (empty: stay silent).
    std::function<QByteArray(const TConnect&, const TPair&, const QByteArray& iAppNonce)> OnConnect;
    // What to answer to a Pair instead of a well-formed Paired (empty: the well-formed one), and bytes
    // to write right behind it.
    QByteArray PairedReply;
    // Bytes written in the same write as the Paired reply, so they reach the desktop right behind
    // it.
    QByteArray PairedSuffix;
    // What to write when the first part of a stream arrives.
    QByteArray OnStreamData;
    // Every frame type the desktop sent, in order of arrival, over all connections.
    QList<TFrameType> Received;
    // The nonce of each Pair received, so a test can check that each Send brings a fresh one.
    QList<QByteArray> PairNonces;
    TId ManagerId = RandomId();
    TId ProfileId = RandomId();
    // The app's nonce stays the same across Sends, so any change in the session binding between
    // two Sends comes from the desktop's side.
    QByteArray Nonce = QByteArray(kNonceBytes, 'n');

    // Both sockets listen on loopback at ports the system picks. The TCP port goes into every
    // Announce, and the UDP port is the one the tests target.
    THostileApp()
    {
        fServer.listen(QHostAddress::LocalHost);
        fUdp.bind(QHostAddress::LocalHost, 0);
        connect(&fUdp, &QUdpSocket::readyRead, this, [this] {
            while (fUdp.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = fUdp.receiveDatagram();
                // Each Discover gets AnnounceCopies answers. Only the first carries ManagerId; the
                // rest each carry a fresh random id, so one app looks like many managers, all
                // pointing at the same TCP port.
                if (ParseDiscover(datagram.data()))
                    for (int i = 0; i < AnnounceCopies; ++i)
                        fUdp.writeDatagram(
                            EncodeAnnounce({i == 0 ? ManagerId : RandomId(), fServer.serverPort(), Name}),
                            datagram.senderAddress(), quint16(datagram.senderPort()));
            }
        });
        // Each connection gets its own reader. The shared_ptr keeps the reader alive for as long
        // as the socket's handler holds it.
        connect(&fServer, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = fServer.nextPendingConnection();
            auto reader = std::make_shared<TFrameReader>(kMaxFramePayload);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, reader] {
                reader->Append(socket->readAll());
                while (const auto frame = reader->Next()) {
                    Received.append(frame->Type);
                    if (frame->Type == TFrameType::Pair) {
                        // The Pair is kept so that the Connect that follows can be answered with
                        // proofs bound to the desktop's nonce and manager.
                        fPair = *ParsePair(frame->Payload);
                        PairNonces.append(fPair.Nonce);
                        TPaired paired{kVersion, ManagerId, Nonce, {}};
                        paired.Profiles.append({ProfileId, QStringLiteral("EDRemoteClient"), QStringLiteral("x")});
                        // Paired and the suffix go out in one write, so a faulty frame can arrive
                        // in the same read as a good Paired.
                        socket->write((PairedReply.isEmpty() ? EncodePaired(paired) : PairedReply) + PairedSuffix);
                    } else if (frame->Type == TFrameType::Connect && OnConnect) {
                        // With no OnConnect set, a Connect gets no answer, and the app stays
                        // silent.
                        socket->write(OnConnect(*ParseConnect(frame->Payload), fPair, Nonce));
                    } else if (frame->Type == TFrameType::StreamData && !OnStreamData.isEmpty()) {
                        // Cleared after the first use, so only the first part of a stream is
                        // answered.
                        socket->write(OnStreamData);
                        OnStreamData.clear();
                    }
                }
            });
        });
    }
    quint16 DiscoveryPort() const { return fUdp.localPort(); }
    // Any stream frame means bytes of a file left the desktop.
    bool GotStream() const
    {
        return Received.contains(TFrameType::StreamHeader) || Received.contains(TFrameType::StreamData);
    }
    // The number of Announces sent for each Discover; 2000 floods the desktop in
    // aFloodOfAnnouncesIsBounded.
    int AnnounceCopies = 1;
    QString Name = QStringLiteral("x"); // the name it answers discovery with
    // The frames the desktop sent, by name, a run of one kind named once.
    QString FrameNames() const
    {
        static const QHash<TFrameType, QString> names{{TFrameType::Pair, QStringLiteral("Pair")},
                                                      {TFrameType::Connect, QStringLiteral("Connect")},
                                                      {TFrameType::Confirm, QStringLiteral("Confirm")},
                                                      {TFrameType::WrongCode, QStringLiteral("WrongCode")},
                                                      {TFrameType::StreamHeader, QStringLiteral("StreamHeader")},
                                                      {TFrameType::StreamData, QStringLiteral("StreamData")},
                                                      {TFrameType::Bye, QStringLiteral("Bye")}};
        QStringList list;
        for (TFrameType type : Received)
            if (list.isEmpty() || list.last() != names.value(type, QStringLiteral("?")))
                list.append(names.value(type, QStringLiteral("?")));
        return list.join(u' ');
    }
    // The Accept a real app that knows the code would give.
    QByteArray GenuineAccept(const QString& iCode, const TConnect& iConnect, const TPair& iPair) const
    {
        TCPace app(iCode, {iPair.Nonce, Nonce, iPair.ManagerId, ManagerId, ProfileId});
        if (!app.Finish(iConnect.KeyShare, false))
            return {};
        return EncodeAccept({ProfileId, app.KeyShare(), app.AppProof()});
    }

private:
    QTcpServer fServer;
    QUdpSocket fUdp;
    // The last Pair received on any connection; OnConnect is given this one.
    TPair fPair;
};

} // namespace

class TestPhoneLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sendsTheTickedFiles_data();
    void sendsTheTickedFiles();
    void twoAppsEachGetACompleteStream();
    void aWrongCodeGetsNoFileByte();
    void threeWrongCodesLockTheSender();
    void manyWrongAppsAtOnceGetThreeTriesInAll();
    void anUnreadableFileStopsTheSending_data();
    void anUnreadableFileStopsTheSending();
    void noAppAnswering();
    void aFileNameWithALineBreakIsRefusedBeforeSending();
    void hostileApps_data();
    void hostileApps();
    void aProofReplayedIntoTheNextSendFails();
    void aFloodOfAnnouncesIsBounded();
    void onlyTheChosenDevicesArePairedAndAskedForTheCode_data();
    void onlyTheChosenDevicesArePairedAndAskedForTheCode();
    void wrongCodesAreCountedAcrossWindowsAndRestarts_data();
    void wrongCodesAreCountedAcrossWindowsAndRestarts();
    void aLedgerWithoutItsFileCountsAlike_data();
    void aLedgerWithoutItsFileCountsAlike();

private:
    QTemporaryDir fTemp;
};

// Loading example files needs the analysis classes registered. QSignalSpy can only hold a TResult
// in its QVariant once the type is registered.
void TestPhoneLink::initTestCase()
{
    RegisterAnalysisClasses();
    qRegisterMetaType<TRVXPhoneLinkSender::TResult>();
    QVERIFY(fTemp.isValid());
}

// Files in one stream are divided by separators, so n files give n − 1 of them.
void TestPhoneLink::sendsTheTickedFiles_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("separators");
    QTest::newRow("one file") << QStringList{QStringLiteral("high-street-shop")} << 0;
    QTest::newRow("three files") << QStringList{QStringLiteral("high-street-shop"), QStringLiteral("office-suite"),
                                                QStringLiteral("overall-store")}
                                 << 2;
    QTest::newRow("a name with a quote") << QStringList{QStringLiteral("O'Brien's shop")} << 0;
}

void TestPhoneLink::sendsTheTickedFiles()
{
    QFETCH(QStringList, names);
    QFETCH(int, separators);
    QTemporaryDir from, into;
    QList<TPhoneStreamEntry> entries;
    // A name with a quote has no example of its own, so the high-street-shop example is copied
    // under that name. This makes the quoted name a real file on disk.
    for (const QString& name : names) {
        // Every example under the test's name, so that names with quotes are real files.
        const QString source = kExamples + u'/' + (name.contains(u'\'') ? QStringLiteral("high-street-shop") : name) +
                               QStringLiteral(".rvxacc");
        const QString path = from.filePath(name + QStringLiteral(".rvxacc"));
        QVERIFY(QFile::copy(source, path));
        entries.append({name, path});
    }
    auto receiver = StartReceiver(QStringLiteral("158"), into.path());
    QSignalSpy received(receiver.get(), &TRVXMobileLinkReceiver::Finished);
    TRVXPhoneLinkSender sender;
    Configure(sender, QStringLiteral("158"));
    QStringList lines;
    const auto result = SendAndWait(sender, entries, {TargetOf(receiver->DiscoveryPort())}, &lines);
    QCOMPARE(result.StreamsComplete, 1);
    QVERIFY2(result.Messages.isEmpty(), qPrintable(result.Messages.join(u'\n')));
    // Finished may already have been emitted during SendAndWait's short wait, so the spy is only
    // waited on if it is still empty.
    QVERIFY(received.count() == 1 || received.wait(2000));
    QCOMPARE(received.first().at(0).toBool(), true);
    // The resource name carries the code and the number of files sent.
    QCOMPARE(receiver->ResourceName(), QStringLiteral("158_%1_FileStream").arg(names.size()));
    QCOMPARE(lines.count(QStringLiteral("{separator}")), separators);
    QVERIFY(lines.first().startsWith(QStringLiteral("{file='")));
    // No line starting "FileCreated=" may reach the app, even though the files are sent line by
    // line.
    QVERIFY(!lines.join(u'\n').contains(QStringLiteral("FileCreated=")));
    // Each file arrives under its name and reads back as the same analysis.
    QCOMPARE(receiver->FilesWritten().size(), names.size());
    for (const TPhoneStreamEntry& entry : entries) {
        QVERIFY(lines.contains(PhoneStreamFileLine(entry.Text)));
        const QString arrived = into.filePath(entry.Text + QStringLiteral(".rvxacc"));
        QVERIFY2(QFile::exists(arrived), qPrintable(arrived));
        QVERIFY(ObjectFileIsComplete(arrived));
        QCOMPARE(AnalysisLines(arrived), AnalysisLines(entry.Path));
    }
}

// Both receivers use the same code, and the EveryDevice chooser makes sure both get a stream.
void TestPhoneLink::twoAppsEachGetACompleteStream()
{
    QTemporaryDir intoA, intoB;
    auto a = StartReceiver(QStringLiteral("402"), intoA.path());
    auto b = StartReceiver(QStringLiteral("402"), intoB.path());
    TRVXPhoneLinkSender sender;
    Configure(sender, QStringLiteral("402"));
    sender.SetDeviceChooser(EveryDevice);
    QStringList lines;
    const auto result = SendAndWait(sender, Examples({QStringLiteral("office-suite"), QStringLiteral("overall-store")}),
                                    {TargetOf(a->DiscoveryPort()), TargetOf(b->DiscoveryPort())}, &lines);
    QCOMPARE(result.ProfilesFound, 2);
    QCOMPARE(result.StreamsComplete, 2);
    for (const auto* receiver : {a.get(), b.get()}) {
        QCOMPARE(receiver->ResourceName(), QStringLiteral("402_2_FileStream"));
        QCOMPARE(receiver->FilesWritten().size(), 2);
    }
    // Each stream starts with its own first file: the echo shows two whole streams.
    QCOMPARE(lines.count(QStringLiteral("{file='office-suite'}")), 2);
    QCOMPARE(lines.count(QStringLiteral("{separator}")), 2);
}

// With a wrong code, nothing of the file is sent: no line is echoed, the app receives no stream
// bytes, and its folder stays empty. The app is told why, and the sender's profile counts exactly
// one wrong code.
void TestPhoneLink::aWrongCodeGetsNoFileByte()
{
    QTemporaryDir into;
    auto receiver = StartReceiver(QStringLiteral("111"), into.path());
    QSignalSpy received(receiver.get(), &TRVXMobileLinkReceiver::Finished);
    TRVXPhoneLinkSender sender;
    Configure(sender, QStringLiteral("112"));
    QStringList lines;
    const auto result = SendAndWait(sender, Examples({QStringLiteral("high-street-shop")}),
                                    {TargetOf(receiver->DiscoveryPort())}, &lines);
    QCOMPARE(result.StreamsComplete, 0);
    QVERIFY(result.Messages.join(u'\n').contains(QStringLiteral("entered a wrong code")));
    QVERIFY(received.count() == 1 || received.wait(2000));
    QCOMPARE(received.first().at(0).toBool(), false);
    QCOMPARE(received.first().at(1).toString(), QStringLiteral("The desktop says the code is wrong."));
    QCOMPARE(receiver->StreamBytesReceived(), 0);
    QVERIFY(lines.isEmpty());
    QVERIFY(QDir(into.path()).isEmpty());
    QCOMPARE(sender.Profile().WrongCodes(), 1);
}

// One sender meets three receivers, each with a different wrong code, in three Sends. Each
// receiver is destroyed at the end of its loop pass.
void TestPhoneLink::threeWrongCodesLockTheSender()
{
    QTemporaryDir into;
    TRVXPhoneLinkSender sender;
    Configure(sender, QStringLiteral("555"));
    for (const char* guess : {"000", "001", "002"}) {
        auto receiver = StartReceiver(QString::fromLatin1(guess), into.path());
        const auto result =
            SendAndWait(sender, Examples({QStringLiteral("high-street-shop")}), {TargetOf(receiver->DiscoveryPort())});
        QCOMPARE(result.StreamsComplete, 0);
        QCOMPARE(receiver->StreamBytesReceived(), 0);
    }
    QVERIFY(sender.Profile().Locked());
    // The right code now gets nothing either, until the window is opened again.
    auto right = StartReceiver(QStringLiteral("555"), into.path());
    QString error;
    // Once the sender is locked, Send refuses at once with the kRefused message. The wait then
    // shows that nothing reaches the right receiver anyway.
    QVERIFY(!sender.Send(Examples({QStringLiteral("high-street-shop")}), {TargetOf(right->DiscoveryPort())}, error));
    QVERIFY2(error.startsWith(kRefused), qPrintable(error));
    QTest::qWait(300);
    QCOMPARE(right->StreamBytesReceived(), 0);
    QVERIFY(QDir(into.path()).isEmpty());
}

void TestPhoneLink::manyWrongAppsAtOnceGetThreeTriesInAll()
{
    // Five guessers answer one Send together: no more than three proofs are ever tried.
    QTemporaryDir into;
    // Each guesser gets its own code, 000 to 004, all wrong against the sender's 777.
    std::vector<std::unique_ptr<TRVXMobileLinkReceiver>> guessers;
    QStringList targets;
    for (int i = 0; i < 5; ++i) {
        guessers.push_back(StartReceiver(QStringLiteral("00%1").arg(i), into.path()));
        targets.append(TargetOf(guessers.back()->DiscoveryPort()));
    }
    std::vector<std::unique_ptr<QSignalSpy>> ends;
    for (const auto& guesser : guessers)
        ends.push_back(std::make_unique<QSignalSpy>(guesser.get(), &TRVXMobileLinkReceiver::Finished));
    TRVXPhoneLinkSender sender;
    Configure(sender, QStringLiteral("777"));
    sender.SetDeviceChooser(EveryDevice);
    const auto result = SendAndWait(sender, Examples({QStringLiteral("high-street-shop")}), targets);
    // Counted by the apps: three were told their code was wrong, the others were never asked.
    const auto toldWrong = [&ends] {
        int told = 0;
        for (const auto& end : ends)
            told += end->count() == 1 && end->first().at(1).toString() == u"The desktop says the code is wrong.";
        return told;
    };
    // QTRY_COMPARE polls, because the last WrongCode may reach an app after the sender has
    // finished.
    QTRY_COMPARE(toldWrong(), 3);
    QCOMPARE(result.ProfilesFound, 5);
    QCOMPARE(result.StreamsComplete, 0);
    QCOMPARE(sender.Profile().WrongCodes(), 3);
    // The two guessers beyond the third get the refusal message instead of a check of their proof.
    QCOMPARE(std::count_if(result.Messages.cbegin(), result.Messages.cend(),
                           [](const QString& iMessage) { return iMessage.startsWith(kRefused); }),
             2);
    for (const auto& guesser : guessers)
        QCOMPARE(guesser->StreamBytesReceived(), 0);
}

// The content "tenancy" is a marker: that row copies a fixture of another kind instead of writing
// the bytes.
void TestPhoneLink::anUnreadableFileStopsTheSending_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("message");    // %1: the file's path
    QTest::newRow("a section without its identifier")
        << QByteArray("[TRVXAccommodationList:1]\r\nName=no identifier\r\n")
        << "The section [TRVXAccommodationList:1] has no RVXID entry";
    QTest::newRow("missing") << QByteArray() << "File %1 does not exist";
    QTest::newRow("a tenancy, not an analysis") << QByteArray("tenancy") << "bad.rvxacc is not an analysis file";
}

// A good file comes ahead of the bad one. Because no line is echoed, every file must be read
// before the first line of the stream is sent.
void TestPhoneLink::anUnreadableFileStopsTheSending()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir into, from;
    const QString path = from.filePath(QStringLiteral("bad.rvxacc"));
    // An empty content writes nothing, so the "missing" row has no file at the path.
    if (content == "tenancy")
        QVERIFY(QFile::copy(QStringLiteral(RVX_FIXTURES_DIR "/tenancy.edacc"), path));
    else if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    auto receiver = StartReceiver(QStringLiteral("246"), into.path());
    QSignalSpy ended(receiver.get(), &TRVXMobileLinkReceiver::Finished);
    TRVXPhoneLinkSender sender;
    Configure(sender, QStringLiteral("246"));
    QList<TPhoneStreamEntry> entries = Examples({QStringLiteral("high-street-shop")});
    entries.append({QStringLiteral("bad"), path});
    QStringList lines;
    const auto result = SendAndWait(sender, entries, {TargetOf(receiver->DiscoveryPort())}, &lines);
    QVERIFY(result.Stopped);
    // The reader's own message.
    QCOMPARE(result.StopMessage, message.contains(u'%') ? message.arg(path) : message);
    QCOMPARE(result.StreamsComplete, 0);
    QVERIFY(lines.isEmpty());
    QCOMPARE(receiver->StreamBytesReceived(), 0);
    // The app is let go at once rather than left waiting for the stream.
    QVERIFY(ended.count() == 1 || ended.wait(1000));
    QCOMPARE(ended.first().at(1).toString(), QStringLiteral("The desktop ended the connection."));
    QVERIFY(QDir(into.path()).isEmpty());
}

void TestPhoneLink::noAppAnswering()
{
    // The port is bound so that it exists, but nothing reads it, so discovery gets no answer and
    // runs out after the configured discovery time.
    QUdpSocket silent; // a port where nobody answers
    QVERIFY(silent.bind(QHostAddress::LocalHost, 0));
    TRVXPhoneLinkSender sender;
    Configure(sender, QStringLiteral("123"));
    const auto result =
        SendAndWait(sender, Examples({QStringLiteral("high-street-shop")}), {TargetOf(silent.localPort())});
    QCOMPARE(result.ProfilesFound, 0);
    QCOMPARE(result.Messages,
             QStringList{QStringLiteral("No app answered. Check that the app is open on a device on this network.")});
    // A bad target is refused before anything is sent.
    QString error;
    QVERIFY(!sender.Send(Examples({QStringLiteral("high-street-shop")}), {QStringLiteral("not an address")}, error));
    // A target that is not an address is refused at once, with the target quoted in the message.
    QCOMPARE(error, QStringLiteral("\"not an address\" is not an IP address or subnet."));
}

// A file name with CR LF would add lines of its own to the stream the app reads: it is refused with the
// name shown, before any device is even looked for.
void TestPhoneLink::aFileNameWithALineBreakIsRefusedBeforeSending()
{
    QUdpSocket listening;
    QVERIFY(listening.bind(QHostAddress::LocalHost, 0));
    TRVXPhoneLinkSender sender;
    Configure(sender, QStringLiteral("123"));
    QList<TPhoneStreamEntry> entries = Examples({QStringLiteral("high-street-shop")});
    entries.first().Text = QStringLiteral("shop\r\n{separator}");
    QString error;
    QVERIFY(!sender.Send(entries, {TargetOf(listening.localPort())}, error));
    QVERIFY2(error.startsWith(QStringLiteral("The file name \"shop\\r\\n{separator}\" holds a line break")),
             qPrintable(error));
    // The listening socket shows that no Discover is sent after the refusal.
    QVERIFY(!listening.waitForReadyRead(300));
    // Building the stream lines from the same entries throws TRVXError, so the line break is also
    // caught where the stream is built.
    QVERIFY_THROWS_EXCEPTION(TRVXError, BuildPhoneStreamLines(entries));
}

// The script column picks the app's answer to Connect, case by case in the test body. Message is a
// part of the sender's messages, wrongCodes the count on the sender's profile afterwards, and
// frames what the desktop sent, as FrameNames shows it. Only the rows where a proof is checked
// (scripts 1 to 3) count a wrong code; a stall, a refusal or a bad frame does not.
void TestPhoneLink::hostileApps_data()
{
    QTest::addColumn<QByteArray>("pairedReply");  // instead of a well-formed Paired
    QTest::addColumn<QByteArray>("pairedSuffix"); // written right behind the Paired
    QTest::addColumn<int>("script");              // how the app answers Connect
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("wrongCodes");
    QTest::addColumn<QString>("frames"); // what the desktop sent, in order
    const QByteArray none;
    QTest::newRow("garbage instead of Paired")
        << QByteArray("\x11\0\0\0\x03\x01yz", 8) << none << 0 << "sent a malformed message." << 0 << "Pair";
    QTest::newRow("Paired of another version") << QByteArray("\x11\0\0\0\x03\x02yz", 8) << none << 0
                                               << "speaks version 2 of the link; this program speaks 1." << 0 << "Pair";
    QTest::newRow("unknown frame instead of Paired")
        << QByteArray("\x55\0\0\0\0", 5) << none << 0 << "sent a malformed message: unknown frame type 85." << 0
        << "Pair";
    QTest::newRow("a huge frame announced")
        << QByteArray("\x11\x7F\xFF\xFF\xFF", 5) << none << 0 << "is longer than the 8704 allowed." << 0 << "Pair";
    QTest::newRow("a faulty frame right behind Paired")
        << none << QByteArray("\x00", 1) << 0 << "sent a malformed message: unknown frame type 0." << 0 << "Pair";
    QTest::newRow("random proof") << none << none << 1 << "entered a wrong code." << 1 << "Pair Connect WrongCode";
    QTest::newRow("the neutral element as key share")
        << none << none << 2 << "entered a wrong code." << 1 << "Pair Connect WrongCode";
    QTest::newRow("a proof replayed from another desktop's session")
        << none << none << 3 << "entered a wrong code." << 1 << "Pair Connect WrongCode";
    QTest::newRow("stalls after pairing") << none << none << 4 << "stopped answering." << 0 << "Pair Connect";
    QTest::newRow("stalls half-way through a frame")
        << none << none << 5 << "stopped answering." << 0 << "Pair Connect";
    QTest::newRow("Received before any stream")
        << none << none << 6 << "sent a malformed message." << 0 << "Pair Connect";
    // The app knows the code, so the stream goes out, but the receipt it sends back is bogus and
    // the stream counts as not confirmed.
    QTest::newRow("knows the code but gives a wrong receipt")
        << none << none << 7 << "did not confirm the stream." << 0 << "Pair Connect Confirm StreamHeader StreamData";
    QTest::newRow("refuses") << none << none << 8 << "declined: no thanks" << 0 << "Pair Connect";
    QTest::newRow("accepts for another profile")
        << none << none << 9 << "sent a malformed message." << 0 << "Pair Connect";
    QTest::newRow("leaves while the code is awaited")
        << none << none << 10 << "ended the connection: busy" << 0 << "Pair Connect";
}

void TestPhoneLink::hostileApps()
{
    QFETCH(QByteArray, pairedReply);
    QFETCH(QByteArray, pairedSuffix);
    QFETCH(int, script);
    QFETCH(QString, message);
    QFETCH(int, wrongCodes);
    QFETCH(QString, frames);
    // The app is started with the sender's code, 321, and answers as its row says.
    THostileApp app;
    app.PairedReply = pairedReply;
    app.PairedSuffix = pairedSuffix;
    // A genuine answer made for another desktop's session with the right code, for the replay.
    QByteArray recorded;
    {
        // The earlier session has another desktop nonce and a random desktop manager, but the same
        // app nonce, manager and profile as this app, and the right code. Its proof is therefore
        // bound to another session.
        const TSessionBinding earlier{QByteArray(kNonceBytes, 'e'), app.Nonce, RandomId(), app.ManagerId,
                                      app.ProfileId};
        TCPace earlierDesktop(QStringLiteral("321"), earlier);
        TCPace earlierApp(QStringLiteral("321"), earlier);
        // The result of Finish is not checked; only the share and proof it leaves are used.
        earlierApp.Finish(earlierDesktop.KeyShare(), false);
        recorded = EncodeAccept({app.ProfileId, earlierApp.KeyShare(), earlierApp.AppProof()});
    }
    // Only script 7 reaches the stream, where it answers with a Received whose tag is made of 'r'
    // bytes.
    if (script == 7)
        app.OnStreamData = EncodeFrame(TFrameType::Received, QByteArray(kTagBytes, 'r'));
    // Script 4 has no case and falls to the default, so the app stays silent after pairing.
    app.OnConnect = [&](const TConnect& iConnect, const TPair& iPair, const QByteArray&) -> QByteArray {
        switch (script) {
        case 1:
            // The key share comes from a TCPace made with code 999 and an empty binding, and the
            // tag is made of 'p' bytes, so the proof cannot match.
            return EncodeAccept(
                {iConnect.ProfileId, TCPace(QStringLiteral("999"), {}).KeyShare(), QByteArray(kTagBytes, 'p')});
        case 2:
            return EncodeAccept({iConnect.ProfileId, QByteArray(kPointBytes, '\0'), QByteArray(kTagBytes, 'p')});
        case 3:
            return recorded;
        case 5:
            // Only the first 20 bytes of an Accept are sent: a partial frame followed by silence.
            return EncodeAccept({iConnect.ProfileId, QByteArray(kPointBytes, 'x'), QByteArray(kTagBytes, 'p')})
                .left(20);
        case 6:
            return EncodeFrame(TFrameType::Received, QByteArray(kTagBytes, 'r'));
        case 7:
            return app.GenuineAccept(QStringLiteral("321"), iConnect, iPair);
        case 8:
            return EncodeRefuse({iConnect.ProfileId, QStringLiteral("no thanks")});
        case 9:
            // The Accept names a random profile instead of the one in the Connect.
            return EncodeAccept({RandomId(), TCPace(QStringLiteral("321"), {}).KeyShare(), QByteArray(kTagBytes, 'p')});
        case 10:
            return EncodeBye(QStringLiteral("busy"));
        default:
            return {};
        }
    };
    TRVXPhoneLinkSender sender;
    Configure(sender, QStringLiteral("321"));
    QSignalSpy finished(&sender, &TRVXPhoneLinkSender::Finished);
    QStringList lines;
    const auto result =
        SendAndWait(sender, Examples({QStringLiteral("high-street-shop")}), {TargetOf(app.DiscoveryPort())}, &lines);
    QCOMPARE(result.StreamsComplete, 0);
    QVERIFY2(result.Messages.join(u'\n').contains(message), qPrintable(result.Messages.join(u'\n')));
    QCOMPARE(sender.Profile().WrongCodes(), wrongCodes);
    QCOMPARE(app.FrameNames(), frames);
    // Only script 7 got as far as sending the stream, so only it has echoed lines.
    QCOMPARE(lines.isEmpty(), script != 7);
    // The send ends once, and nothing comes after.
    QTest::qWait(200);
    QCOMPARE(finished.count(), 1);
}

// The first Send gets a genuine Accept, and its bytes are recorded. The second Send gets the same
// bytes again and fails, because the desktop's Pair carries a new nonce, which the last two checks
// show, so the old proof no longer fits the session.
void TestPhoneLink::aProofReplayedIntoTheNextSendFails()
{
    // An app that knew the code once replays its proof into the next Send of the same window.
    THostileApp app;
    QByteArray recorded;
    app.OnConnect = [&](const TConnect& iConnect, const TPair& iPair, const QByteArray&) -> QByteArray {
        if (recorded.isEmpty())
            return recorded = app.GenuineAccept(QStringLiteral("321"), iConnect, iPair);
        return recorded;
    };
    TRVXPhoneLinkSender sender;
    Configure(sender, QStringLiteral("321"));
    SendAndWait(sender, Examples({QStringLiteral("high-street-shop")}), {TargetOf(app.DiscoveryPort())});
    QCOMPARE(app.FrameNames(), QStringLiteral("Pair Connect Confirm StreamHeader StreamData"));
    // Received is cleared between the two Sends, so FrameNames describes only the second one.
    app.Received.clear();
    const auto result =
        SendAndWait(sender, Examples({QStringLiteral("high-street-shop")}), {TargetOf(app.DiscoveryPort())});
    QCOMPARE(result.StreamsComplete, 0);
    QCOMPARE(app.FrameNames(), QStringLiteral("Pair Connect WrongCode"));
    QCOMPARE(sender.Profile().WrongCodes(), 1);
    QCOMPARE(app.PairNonces.size(), 2);
    QVERIFY(app.PairNonces[0] != app.PairNonces[1]);
}

// The announces all point at one app that never answers a Connect, so no stream is sent. The test
// checks that the list of managers found is bounded, at most 64 here, and that no more than
// kMaxProfilesPerSend are answered.
void TestPhoneLink::aFloodOfAnnouncesIsBounded()
{
    // Thousands of managers answer one discovery, all pointing at an app that never proves anything: the
    // desktop keeps a bounded list and the Send ends.
    THostileApp app;
    app.AnnounceCopies = 2000;
    TRVXPhoneLinkSender sender;
    Configure(sender, QStringLiteral("321"));
    QSignalSpy managers(&sender.Manager(), &TRVXPhoneLinkManager::EndManagersDiscovery);
    const auto result =
        SendAndWait(sender, Examples({QStringLiteral("high-street-shop")}), {TargetOf(app.DiscoveryPort())});
    // Discovery ends once, however many answers arrived.
    QCOMPARE(managers.count(), 1);
    const auto found = managers.first().first().value<QList<TRVXRemoteManager>>();
    QVERIFY(!found.isEmpty());
    QVERIFY(found.size() <= 64);
    QCOMPARE(result.StreamsComplete, 0);
    QVERIFY(result.Answered.size() <= TRVXPhoneLinkSender::kMaxProfilesPerSend);
    QVERIFY(!app.GotStream());
}

// In the message column, "|" separates the pieces the sender's messages must contain. An empty
// message splits into no pieces and checks nothing.
void TestPhoneLink::onlyTheChosenDevicesArePairedAndAskedForTheCode_data()
{
    QTest::addColumn<QStringList>("chosen"); // "-": the sender's own choice
    QTest::addColumn<QString>("framesA");
    QTest::addColumn<QString>("framesB");
    QTest::addColumn<QString>("message");
    const QString served = QStringLiteral("Pair Connect Confirm StreamHeader StreamData");
    QTest::newRow("one of two chosen") << QStringList{QStringLiteral("A")} << served << QString() << QString();
    QTest::newRow("both chosen") << QStringList{QStringLiteral("A"), QStringLiteral("B")} << served << served
                                 << QString();
    QTest::newRow("two answer, none chosen by default")
        << QStringList{QStringLiteral("-")} << QString() << QString()
        << "2 device(s) answered (|A (127.0.0.1)|B (127.0.0.1)|) and none was chosen to send to.";
}

// Two devices answer; the frames each receives show that one not chosen is never paired with nor asked for
// the code.
void TestPhoneLink::onlyTheChosenDevicesArePairedAndAskedForTheCode()
{
    QFETCH(QStringList, chosen);
    QFETCH(QString, framesA);
    QFETCH(QString, framesB);
    QFETCH(QString, message);
    THostileApp a, b;
    // Both apps know the code, so any difference in the frames they receive comes only from the
    // choice of devices.
    for (THostileApp* app : {&a, &b})
        app->OnConnect = [app](const TConnect& iConnect, const TPair& iPair, const QByteArray&) {
            return app->GenuineAccept(QStringLiteral("321"), iConnect, iPair);
        };
    a.Name = QStringLiteral("A");
    b.Name = QStringLiteral("B");
    TRVXPhoneLinkSender sender;
    Configure(sender, QStringLiteral("321"));
    // The "-" row keeps the sender's default choice; otherwise a device is picked when its
    // announced Text is one of the chosen names.
    if (chosen != QStringList{QStringLiteral("-")})
        sender.SetDeviceChooser([chosen](const QList<TRVXRemoteManager>& iAnswered) {
            QList<TRVXRemoteManager> picked;
            for (const TRVXRemoteManager& device : iAnswered)
                if (chosen.contains(device.Text))
                    picked.append(device);
            return picked;
        });
    const auto result = SendAndWait(sender, Examples({QStringLiteral("high-street-shop")}),
                                    {TargetOf(a.DiscoveryPort()), TargetOf(b.DiscoveryPort())});
    QCOMPARE(result.Answered.size(), 2);
    // A device that is not chosen receives no frame at all, so its FrameNames is empty.
    QCOMPARE(a.FrameNames(), framesA);
    QCOMPARE(b.FrameNames(), framesB);
    // the devices are named in the order they answered
    const QString said = result.Messages.join(u'\n');
    for (const QString& words : message.split(u'|', Qt::SkipEmptyParts))
        QVERIFY2(said.contains(words), qPrintable(said));
}

// Attempts are windows × perWindow. A restart happens before each window after the first, until
// restarts runs out.
void TestPhoneLink::wrongCodesAreCountedAcrossWindowsAndRestarts_data()
{
    QTest::addColumn<int>("windows");   // senders made one after another, as windows opened
    QTest::addColumn<int>("perWindow"); // wrong proofs each window is offered
    QTest::addColumn<int>("restarts");  // times the program starts again (a ledger read afresh from its file)
    QTest::newRow("one window, five guesses") << 1 << 5 << 0;
    QTest::newRow("five windows, one guess each") << 5 << 1 << 0;
    QTest::newRow("two windows, two guesses each, restarts") << 2 << 2 << 2;
    QTest::newRow("four runs, one guess each, each a restart") << 4 << 1 << 4;
}

// A device that guesses: never more than three wrong codes are tried before the back-off, however the
// guesses are spread over windows and program starts; the refusal lasts 60 s, then 120 s.
void TestPhoneLink::wrongCodesAreCountedAcrossWindowsAndRestarts()
{
    QFETCH(int, windows);
    QFETCH(int, perWindow);
    QFETCH(int, restarts);
    QTemporaryDir settings;
    const QString file = settings.filePath(QStringLiteral("PhoneLinkTries.ini"));
    // gNow is set back because an earlier row moved it forward.
    gNow = QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC);
    THostileApp guesser;
    // Every proof is wrong: the key share comes from code 999 and an empty binding, and the tag is
    // made of 'p' bytes.
    guesser.OnConnect = [](const TConnect& iConnect, const TPair&, const QByteArray&) {
        return EncodeAccept(
            {iConnect.ProfileId, TCPace(QStringLiteral("999"), {}).KeyShare(), QByteArray(kTagBytes, 'p')});
    };
    // Tries are counted as the WrongCode frames the guesser received.
    const auto tried = [&] { return int(guesser.Received.count(TFrameType::WrongCode)); };
    auto ledger = std::make_unique<TRVXWrongCodeLedger>(file);
    ledger->SetClock(&TestNow);
    int restartsLeft = restarts;
    int refused = 0;
    for (int window = 0; window < windows; ++window) {
        if (restartsLeft > 0 && window > 0) {
            --restartsLeft;
            // A restart drops the ledger and reads a new one from the same file, so only what was
            // written to the file carries over.
            ledger = std::make_unique<TRVXWrongCodeLedger>(file);
            ledger->SetClock(&TestNow);
        }
        TRVXPhoneLinkSender sender;
        Configure(sender, QStringLiteral("321"));
        // Each window is a new sender, but all of them share the one ledger.
        sender.Profile().SetLedger(ledger.get());
        for (int guess = 0; guess < perWindow; ++guess) {
            QString error;
            // A refused Send starts no connection, so nothing is waited for and the guess counts
            // as refused.
            if (!sender.Send(Examples({QStringLiteral("high-street-shop")}), {TargetOf(guesser.DiscoveryPort())},
                             error)) {
                QVERIFY2(error.startsWith(kRefused), qPrintable(error));
                ++refused;
                continue;
            }
            QSignalSpy finished(&sender, &TRVXPhoneLinkSender::Finished);
            QVERIFY(finished.wait(20000));
        }
        QVERIFY(tried() <= TRVXWrongCodeLedger::kMaxWrongCodes);
    }
    const int attempts = windows * perWindow;
    // For example, one window with five guesses tries three proofs and refuses the other two; four
    // runs of one guess each try three and refuse one.
    QTRY_COMPARE(tried(), std::min(attempts, 3)); // the last WrongCode may still be on its way
    QCOMPARE(refused, std::max(attempts - 3, 0));
    QVERIFY(!guesser.GotStream());
    if (attempts < 3)
        return;
    // The back-off: refused for 60 s, then three more tries, then refused for 120 s.
    TRVXWrongCodeLedger later(file);
    later.SetClock(&TestNow);
    QCOMPARE(later.SecondsRefused(), 60);
    // At 59 s the refusal still holds; one second more ends it and gives three tries back.
    gNow = gNow.addSecs(59);
    QVERIFY(later.Refusing());
    gNow = gNow.addSecs(1);
    QVERIFY(!later.Refusing());
    QCOMPARE(later.TriesLeft(), 3);
    for (int i = 0; i < 3; ++i)
        later.RecordWrongCode();
    QCOMPARE(later.SecondsRefused(), 120);
    // A right code starts afresh.
    gNow = gNow.addSecs(120);
    // A right code after a wrong one resets the count: three tries are left, and the next lock
    // lasts 60 s again rather than a longer time.
    later.RecordWrongCode();
    later.RecordRightCode();
    QCOMPARE(later.TriesLeft(), 3);
    for (int i = 0; i < 3; ++i)
        later.RecordWrongCode();
    QCOMPARE(later.SecondsRefused(), 60);
}

void TestPhoneLink::aLedgerWithoutItsFileCountsAlike_data()
{
    // true: the ledger's path lies under a plain file, so the file can never be created.
    QTest::addColumn<bool>("unwritable"); // false: no file at all
    QTest::newRow("no file") << false;
    QTest::newRow("a file that cannot be written") << true;
}

// A ledger kept in memory, or one whose file cannot be written, refuses and forgives as the file's does:
// the count never lapses, and once the refusal has passed three tries are allowed again.
void TestPhoneLink::aLedgerWithoutItsFileCountsAlike()
{
    QFETCH(bool, unwritable);
    QTemporaryDir folder;
    QFile blocker(folder.filePath(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    gNow = QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC);
    // An empty path keeps the ledger in memory only.
    TRVXWrongCodeLedger ledger(unwritable ? blocker.fileName() + QStringLiteral("/PhoneLinkTries.ini") : QString());
    ledger.SetClock(&TestNow);
    ledger.RecordWrongCode();
    ledger.RecordWrongCode();
    QCOMPARE(ledger.TriesLeft(), 1);
    // RecordWrongCode returns the length of the refusal it starts: 0 for the first two wrong
    // codes, 60 for the third.
    QCOMPARE(ledger.RecordWrongCode(), 60);
    QVERIFY(ledger.Refusing());
    QCOMPARE(ledger.TriesLeft(), 0);
    // a proof that was pending when the refusal began starts no longer one
    QCOMPARE(ledger.RecordWrongCode(), 0);
    QCOMPARE(ledger.SecondsRefused(), 60);
    // After the 60 s, three tries are allowed again, and the third wrong code then starts a
    // refusal of 120 s.
    gNow = gNow.addSecs(60);
    QVERIFY(!ledger.Refusing());
    QCOMPARE(ledger.TriesLeft(), 3);
    for (int i = 0; i < 2; ++i)
        ledger.RecordWrongCode();
    QCOMPARE(ledger.RecordWrongCode(), 120);
}

QTEST_GUILESS_MAIN(TestPhoneLink)
#include "tst_phonelink.moc"
