/*
 * Hands a message to an outside mail program, run as an argument list with xdg-email's options,
 * and keeps track of which program that is. The program is chosen again at each send, in this
 * order: a name set in code, then the user's setting read through a stored function, then the
 * SHOPWISE_MAIL_COMMAND variable, and finally xdg-email. Each error it throws ends with advice
 * that also names the settings place once one has been registered. SendMailOrOfferFile wraps
 * whichever hand-off the platform makes, and turns a mail-program failure into a dialog that
 * offers the first attachment's folder instead.
 */
#include "desktop/RVXMailHandOff.h"

#include "desktop/RVXDesktop.h"
#include "desktop/RVXDialogs.h"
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
        // Each option is its own argument and no shell is involved, so quotes, spaces or
        // semicolons in the subject or body reach the program unchanged.
        QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), iMessage.Subject,
                              QStringLiteral("--body"), iMessage.Body};
        for (const QString& attachment : iMessage.Attachments) {
            const QFileInfo file(attachment);
            // Every attachment is checked before anything starts. A missing one throws a plain
            // TRVXError rather than TRVXMailProgramError, so SendMailOrOfferFile lets it reach its
            // caller.
            if (!file.isFile())
                throw TRVXError(QStringLiteral("Cannot attach %1: the file does not exist.")
                                    .arg(QDir::toNativeSeparators(attachment)));
            arguments << QStringLiteral("--attach") << file.absoluteFilePath();
        }

        const QString command = MailCommand();
        // A bare name is searched on PATH. findExecutable gives an empty string when nothing is
        // found, and the next test turns that into a TRVXMailProgramError.
        const QString program = QFileInfo(command).isAbsolute() ? command : QStandardPaths::findExecutable(command);
        if (program.isEmpty() || !QFileInfo(program).isExecutable())
            throw TRVXMailProgramError(QStringLiteral("No e-mail program was found: %1 is not installed. %2")
                                           .arg(command, MailCommandAdvice()));

        auto process = std::make_unique<QProcess>();
        process->setProgram(program);
        process->setArguments(arguments);
        // With the null device as input, a program that reads standard input sees end of file at
        // once instead of waiting.
        process->setStandardInputFile(QProcess::nullDevice());
        process->start();
        if (!process->waitForStarted())
            throw TRVXMailProgramError(QStringLiteral("Cannot start the e-mail program %1: %2. %3")
                                           .arg(program, process->errorString(), MailCommandAdvice()));
        if (!process->waitForFinished(kMailProgramWaitMs)) {
            // Still running: it is the mail program itself, showing the message. Let it go on after us.
            QProcess* running = process.release();
            QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
            return;
        }
        // A crash or any non-zero exit counts as a refusal, and the trimmed standard error is
        // quoted. For example, exit code 3 with no error text gives "(exit code 3). Install
        // xdg-utils ...".
        if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0) {
            const QString detail = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
            throw TRVXMailProgramError(
                QStringLiteral("The e-mail program could not take the message (exit code %1)%2 %3")
                    .arg(process->exitCode())
                    .arg(detail.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + detail + u'.',
                         MailCommandAdvice()));
        }
    }
};

// These function-local statics, created on first use, are the state that the setters share with
// MailCommand and MailCommandConfigured.
QString& mailCommandSetting()
{
    static QString theSetting;
    return theSetting;
}

QString& mailCommandSettingPlace()
{
    static QString thePlace;
    return thePlace;
}

std::function<QString()>& mailCommandSource()
{
    static std::function<QString()> theSource;
    return theSource;
}

// The user's setting as it stands now.
QString mailCommandFromSource()
{
    // When no source is set, the result is empty, so the lookup falls through to the environment
    // variable.
    return mailCommandSource() ? mailCommandSource()().trimmed() : QString();
}

} // namespace

void SetMailCommand(const QString& iProgram)
{
    mailCommandSetting() = iProgram;
}

void SetMailCommandSource(std::function<QString()> iSource)
{
    mailCommandSource() = std::move(iSource);
}

QString MailCommand()
{
    // A name set in code is used as it stands, while the source's value is trimmed. For example, a
    // source returning "  mymail " yields "mymail".
    if (!mailCommandSetting().isEmpty())
        return mailCommandSetting();
    if (const QString fromSetting = mailCommandFromSource(); !fromSetting.isEmpty())
        return fromSetting;
    const QString fromEnvironment = qEnvironmentVariable("SHOPWISE_MAIL_COMMAND");
    return fromEnvironment.isEmpty() ? QStringLiteral("xdg-email") : fromEnvironment;
}

TRVXMailMessage AnalysisMailMessage(const QString& iAddress, const QString& iTown, const QString& iHomePage)
{
    QStringList place;
    for (const QString& part : {iAddress.trimmed(), iTown.trimmed()})
        if (!part.isEmpty())
            place << part;
    const QString property = place.join(QStringLiteral(", "));
    TRVXMailMessage message;
    message.Subject = property.isEmpty() ? QStringLiteral("Rental Analysis File")
                                         : QStringLiteral("Rental Analysis File - %1").arg(property);
    message.Body = (property.isEmpty() ? QString() : QStringLiteral("The rental analysis of %1.\n\n").arg(property)) +
                   QStringLiteral("Created with the RVX Shopwise - ") + iHomePage;
    return message;
}

void SetMailCommandSettingPlace(const QString& iPlace)
{
    mailCommandSettingPlace() = iPlace;
}

QString MailCommandAdvice()
{
    const QString place = mailCommandSettingPlace();
    return place.isEmpty()
               ? QStringLiteral("Install xdg-utils and set up an e-mail program, or name your e-mail program in the "
                                "SHOPWISE_MAIL_COMMAND environment variable.")
               : QStringLiteral("Install xdg-utils and set up an e-mail program, or name your e-mail program in the "
                                "SHOPWISE_MAIL_COMMAND environment variable or in %1; a change counts from the next "
                                "message.")
                     .arg(place);
}

void SendMailOrOfferFile(const TRVXMailMessage& iMessage)
{
    try {
        // Only TRVXMailProgramError is caught here. With no attachments the user just sees the
        // error; otherwise a Yes opens the folder of the first attachment only.
        CreateMailHandOff()->Send(iMessage);
    } catch (const TRVXMailProgramError& error) {
        if (iMessage.Attachments.isEmpty()) {
            Dialogs().ShowError(error.Message());
            return;
        }
        const QFileInfo file(iMessage.Attachments.constFirst());
        if (Dialogs().ConfirmYesNo(
                error.Message() + QStringLiteral("\n\nShow %1 in the file manager, to attach it to a message yourself?")
                                      .arg(file.fileName())))
            OpenFolder(file.absolutePath());
    }
}

bool MailCommandConfigured()
{
    // Checks the same three places as MailCommand but without the xdg-email fallback, so it is
    // true only when something names a program.
    return !mailCommandSetting().isEmpty() || !mailCommandFromSource().isEmpty() ||
           !qEnvironmentVariableIsEmpty("SHOPWISE_MAIL_COMMAND");
}

std::unique_ptr<TRVXMailHandOff> CreateMailCommandHandOff()
{
    // Each call returns a new hand-off; the hand-off itself keeps no state between sends.
    return std::make_unique<TRVXMailCommandHandOff>();
}
