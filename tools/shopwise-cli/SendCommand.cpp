/*
 * Runs the send command. It parses the options into a code, files, targets and device filters, and
 * checks the three-digit code. It then sets up a TRVXPhoneLinkSender with the shared wrong-code
 * ledger, an optional device chooser, the discovery port and time, and the code timeout. Send
 * starts the work; the Finished signal records the status and quits the event loop that exec runs,
 * so a QCoreApplication must exist before this is called. Usage errors return 2 and failures
 * return 1.
 */
#include "SendCommand.h"

#include "StderrMessage.h"

#include "reports/RVXReportSettings.h"
#include "transfer/RVXPhoneLinkSender.h"
#include "transfer/RVXWrongCodeLedger.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHostAddress>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

int RunSendCommand(const QStringList& iArgs)
{
    QString code;
    QStringList targets;
    QStringList files;
    QStringList devices;
    QString settings;
    double waitSeconds = 2.5;
    int codeSeconds = 180;
    quint16 port = RVXLink::kDefaultDiscoveryPort;
    for (qsizetype i = 0; i < iArgs.size(); ++i) {
        const QString& arg = iArgs[i];
        // Every argument that does not start with -- is a file; each option takes the following
        // argument as its value, which is consumed here.
        if (!arg.startsWith(QStringLiteral("--"))) {
            files.append(arg);
            continue;
        }
        if (i + 1 >= iArgs.size()) {
            PrintToStderr(QStringLiteral("%1 needs a value").arg(arg));
            return 2;
        }
        const QString value = iArgs[++i];
        bool ok = true;
        // For --wait and --code-wait, ok ends true only for a number that parsed and is in range:
        // --wait 0.5 passes, while --wait 700 and --code-wait 0 fail.
        if (arg == u"--code")
            code = value;
        else if (arg == u"--target")
            targets.append(value);
        else if (arg == u"--device")
            devices.append(value);
        else if (arg == u"--settings")
            settings = value;
        else if (arg == u"--wait")
            ok = (waitSeconds = value.toDouble(&ok)) > 0 && ok && waitSeconds <= 600;
        else if (arg == u"--code-wait")
            ok = (codeSeconds = value.toInt(&ok)) > 0 && ok && codeSeconds <= 3600;
        else if (arg == u"--port") {
            const uint number = value.toUInt(&ok);
            // The range is checked before narrowing. An out-of-range number is stored truncated,
            // but ok is false, so the run stops before the port is used.
            ok = ok && number > 0 && number <= 65535;
            port = quint16(number);
        } else {
            PrintToStderr(QStringLiteral("unknown option '%1'").arg(arg));
            return 2;
        }
        if (!ok) {
            PrintToStderr(QStringLiteral("'%1' is not a valid value for %2").arg(value, arg));
            return 2;
        }
    }
    // A code given as "-" is read here, before the check below, so a typed code meets the same
    // digit rule.
    if (code == u"-") {
        // The code from the standard input, where no other user of the computer can see it.
        code = QTextStream(stdin).readLine().trimmed();
    } else if (!code.isEmpty()) {
        PrintToStderr(QStringLiteral("warning: a code on the command line is visible to other users of this computer; "
                                     "give --code - and type it on the standard input instead"));
    }
    // The window's codes are three digits from 0 to 8, so the app's keypad never offers a 9.
    if (code.size() != 3 || !std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c >= u'0' && c <= u'8'; })) {
        PrintToStderr(QStringLiteral("send needs --code with the three digits (0 to 8) the app is to type, or --code - "
                                     "to read them from the standard input"));
        return 2;
    }
    if (files.isEmpty()) {
        PrintToStderr(QStringLiteral("send needs at least one analysis file"));
        return 2;
    }
    // Each file is sent under its name without its last extension: "Unit 4.swa" goes as "Unit 4".
    QList<TPhoneStreamEntry> entries;
    for (const QString& file : files)
        entries.append({QFileInfo(file).completeBaseName(), file});

    // The wrong codes counted with every window's and every earlier run's, in the settings folder.
    TRVXWrongCodeLedger ledger(
        TRVXWrongCodeLedger::FileBeside(settings.isEmpty() ? TRVXReportSettings::DefaultIniFileName() : settings));
    // The ledger is declared before the sender, so it is destroyed after the sender whose profile
    // keeps its address.
    TRVXPhoneLinkSender sender;
    sender.Profile().SetLedger(&ledger);
    sender.SetCode(code);
    // The devices named by --device (their address, or a name that only one of them answered with) among
    // those that answer; without any, the one device that answered. A name is the device's own say, so
    // one that several answered with chooses none of them.
    if (!devices.isEmpty())
        sender.SetDeviceChooser([devices](const QList<TRVXRemoteManager>& iAnswered) {
            QList<TRVXRemoteManager> chosen;
            for (const TRVXRemoteManager& device : iAnswered)
                for (const QString& wanted : devices) {
                    // The addresses compare with tolerant conversion, so an IPv4 address also
                    // matches its IPv4-mapped IPv6 form.
                    const bool byAddress =
                        QHostAddress(wanted).isEqual(device.Address, QHostAddress::TolerantConversion);
                    const bool byName = device.Text == wanted &&
                                        std::count_if(iAnswered.cbegin(), iAnswered.cend(),
                                                      [&wanted](const auto& d) { return d.Text == wanted; }) == 1;
                    if (byAddress || byName) {
                        chosen.append(device);
                        // The break stops a device that matches several --device values from being
                        // chosen twice.
                        break;
                    }
                }
            return chosen;
        });
    sender.Manager().SetDiscoveryPort(port);
    // Seconds become milliseconds: the default 2.5 gives 2500.
    sender.Manager().SetDiscoveryTime(int(waitSeconds * 1000));
    TRVXLinkConnection::TTimeouts timeouts;
    // Only the code timeout is changed; the other timeouts keep the defaults of TTimeouts.
    timeouts.CodeMs = codeSeconds * 1000;
    sender.Manager().SetTimeouts(timeouts);
    // The status stays 1 unless Finished runs; the Finished handler writes it by reference before
    // exec returns.
    int status = 1;
    QObject::connect(&sender, &TRVXPhoneLinkSender::Status, [](const QString& iMessage) { PrintToStderr(iMessage); });
    QObject::connect(&sender, &TRVXPhoneLinkSender::Finished, [&](const TRVXPhoneLinkSender::TResult& iResult) {
        std::printf("sent %lld file(s) to %d of %d device(s)\n", static_cast<long long>(entries.size()),
                    iResult.StreamsComplete, iResult.ProfilesFound);
        // Several devices answered and none was chosen: without --device the chooser takes only a
        // lone device, so the user is told to name one.
        if (iResult.Chosen == 0 && iResult.Answered.size() > 1)
            PrintToStderr(QStringLiteral("choose the device to send to with --device NAME or --device ADDRESS"));
        // Exits 0 as soon as any stream completed, whatever happened with the other devices.
        status = iResult.StreamsComplete > 0 ? 0 : 1;
        QCoreApplication::quit();
    });
    QString error;
    // A Send that fails at once returns before the event loop starts, so no handler runs.
    if (!sender.Send(entries, targets, error)) {
        PrintToStderr(error);
        return 1;
    }
    QCoreApplication::exec();
    return status;
}
