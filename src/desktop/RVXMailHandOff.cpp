#include "desktop/RVXMailHandOff.h"

#include "objects/RVXError.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// xdg-email normally hands the message on and ends at once; a mail program that runs in its place until
// the user closes it is left running after this long.
constexpr int kMailProgramWaitMs = 15000;

class TRVXMailCommandHandOff : public TRVXMailHandOff
{
public:
    void Send(const TRVXMailMessage& iMessage) override
    {
        QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), iMessage.Subject,
                              QStringLiteral("--body"), iMessage.Body};
        for (const QString& attachment : iMessage.Attachments) {
            const QFileInfo file(attachment);
            if (!file.isFile())
                throw TRVXError(QStringLiteral("Cannot attach %1: the file does not exist.")
                                    .arg(QDir::toNativeSeparators(attachment)));
            arguments << QStringLiteral("--attach") << file.absoluteFilePath();
        }

        const QString command = MailCommand();
        const QString program = QFileInfo(command).isAbsolute() ? command : QStandardPaths::findExecutable(command);
        if (program.isEmpty() || !QFileInfo(program).isExecutable())
            throw TRVXError(QStringLiteral("No e-mail program was found (%1). Install xdg-utils or choose the "
                                           "mail command in the settings.")
                                .arg(command));

        auto process = std::make_unique<QProcess>();
        process->setProgram(program);
        process->setArguments(arguments);
        process->setStandardInputFile(QProcess::nullDevice());
        process->start();
        if (!process->waitForStarted())
            throw TRVXError(
                QStringLiteral("Cannot start the e-mail program %1: %2").arg(program, process->errorString()));
        if (!process->waitForFinished(kMailProgramWaitMs)) {
            // Still running: it is the mail program itself, showing the message. Let it go on after us.
            QProcess* running = process.release();
            QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
            return;
        }
        if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0) {
            const QString detail = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
            throw TRVXError(QStringLiteral("The e-mail program could not take the message (exit code %1)%2")
                                .arg(process->exitCode())
                                .arg(detail.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + detail));
        }
    }
};

QString& mailCommandSetting()
{
    static QString theSetting;
    return theSetting;
}
} // namespace

void SetMailCommand(const QString& iProgram)
{
    mailCommandSetting() = iProgram;
}

QString MailCommand()
{
    if (!mailCommandSetting().isEmpty())
        return mailCommandSetting();
    const QString fromEnvironment = qEnvironmentVariable("SHOPWISE_MAIL_COMMAND");
    return fromEnvironment.isEmpty() ? QStringLiteral("xdg-email") : fromEnvironment;
}

bool MailCommandConfigured()
{
    return !mailCommandSetting().isEmpty() || !qEnvironmentVariableIsEmpty("SHOPWISE_MAIL_COMMAND");
}

std::unique_ptr<TRVXMailHandOff> CreateMailCommandHandOff()
{
    return std::make_unique<TRVXMailCommandHandOff>();
}
