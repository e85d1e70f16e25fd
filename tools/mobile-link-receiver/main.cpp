// mobile-link-receiver: the phone app's side of the link, for the app's makers and for the tests. It
// answers discovery, proves the code it is given, receives one stream and writes its files into a
// folder. Exit status: 0 when a complete stream arrived, 1 when the session failed, 2 for bad
// arguments, 3 when nothing arrived in time.

#include "analysis/RVXAnalysisRegistry.h"
#include "transfer/RVXMobileLinkReceiver.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

namespace {

// Printed to standard output on --help, and appended to the message for an unknown option.
const char* const kUsage =
    "Usage: mobile-link-receiver --code NNN --into FOLDER [--port P] [--bind ADDRESS] [--wait SECONDS]\n"
    "                            [--name NAME]\n"
    "  --code   the three-digit code shown on the desktop\n"
    "  --into   the folder the received files are written to (it must exist)\n"
    "  --port   the discovery port (default 47390; 0 for any free port)\n"
    "  --bind   the local address to listen on (default: every IPv4 address)\n"
    "  --name   the name the device answers discovery with (default MobileLinkReceiver)\n"
    "  --wait   how long to wait for a stream, in seconds (default 300)\n";

// Prints the message to stderr under the program's name and hands back iStatus, so a caller can
// write `return Fail(...)`. Inside the lambdas below, the returned status is ignored.
int Fail(const QString& iMessage, int iStatus)
{
    std::fprintf(stderr, "mobile-link-receiver: %s\n", qPrintable(iMessage));
    return iStatus;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    RegisterAnalysisClasses();
    const QStringList args = application.arguments().mid(1);
    TRVXMobileLinkReceiver::TOptions options;
    int waitSeconds = 300;
    // Every option except --help takes the next argument as its value. Options are read in order,
    // so "--bogus x --help" fails with status 2 before --help is reached.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == u"--help" || arg == u"-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // This check runs before the option's name is checked. A lone "--bogus" as the last
        // argument is therefore reported as needing a value, not as unknown.
        if (i + 1 >= args.size())
            return Fail(QStringLiteral("%1 needs a value").arg(arg), 2);
        const QString value = args[++i];
        // ok starts true because --code and --into cannot fail here. For --wait, && reads ok only
        // after toInt has set it, so "abc" (0, not ok) and "-5" (ok but not above 0) are both
        // rejected.
        bool ok = true;
        if (arg == u"--code")
            options.Code = value;
        else if (arg == u"--into")
            options.Folder = value;
        else if (arg == u"--port")
            options.DiscoveryPort = quint16(value.toUInt(&ok));
        else if (arg == u"--bind")
            ok = options.Bind.setAddress(value);
        else if (arg == u"--name")
            ok = !(options.ProfileText = value).isEmpty();
        else if (arg == u"--wait")
            ok = (waitSeconds = value.toInt(&ok)) > 0 && ok;
        else
            return Fail(QStringLiteral("unknown option '%1'\n%2").arg(arg, QString::fromLatin1(kUsage)), 2);
        if (!ok)
            return Fail(QStringLiteral("'%1' is not a valid value for %2").arg(value, arg), 2);
    }
    // The code and folder are checked only after every option is read, so options may come in any
    // order. A missing --code leaves an empty string and fails here, as do "12a" and "0042".
    if (options.Code.size() != 3 ||
        !std::all_of(options.Code.cbegin(), options.Code.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return Fail(QStringLiteral("--code must be three digits"), 2);
    if (options.Folder.isEmpty() || !QDir(options.Folder).exists())
        return Fail(QStringLiteral("--into must name a folder that exists"), 2);

    TRVXMobileLinkReceiver receiver(options);
    QString error;
    if (!receiver.Start(error))
        return Fail(error, 1);
    // Flushed before the event loop starts, so a script reading the output sees the ports while
    // the program is still waiting.
    std::printf("listening: discovery port %u, stream port %u\n", receiver.DiscoveryPort(), receiver.StreamPort());
    std::fflush(stdout);
    // The status stays 3 unless Finished fires. If the wait timer fires during the 200 ms after
    // Finished, it prints its message but does not change the status already set.
    int status = 3;
    QObject::connect(
        &receiver, &TRVXMobileLinkReceiver::Finished, &application, [&](bool iOk, const QString& iMessage) {
            if (iOk) {
                std::printf("%s\n", qPrintable(iMessage));
                for (const QString& file : receiver.FilesWritten())
                    std::printf("wrote %s\n", qPrintable(file));
            } else {
                Fail(iMessage, 1);
            }
            std::printf("stream bytes received: %lld\n", static_cast<long long>(receiver.StreamBytesReceived()));
            status = iOk ? 0 : 1;
            // Let the receipt reach the desktop before the program ends.
            QTimer::singleShot(200, &application, &QCoreApplication::quit);
        });
    QTimer::singleShot(waitSeconds * 1000, &application, [&] {
        Fail(QStringLiteral("no stream arrived within %1 seconds").arg(waitSeconds), 3);
        application.quit();
    });
    application.exec();
    return status;
}
