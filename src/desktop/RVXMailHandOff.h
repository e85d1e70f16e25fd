#pragma once

#include "objects/RVXError.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Hands a new message to the user's e-mail program, which shows it for the user to address and send.
struct TRVXMailMessage
{
    QString Subject;
    QString Body;
    QStringList Attachments; // paths of files to attach
};

// No e-mail program took the message: none was found, none could be started, or it refused. The message
// says which, and how to name another program.
class TRVXMailProgramError : public TRVXError
{
public:
    using TRVXError::TRVXError;
};

class TRVXMailHandOff
{
public:
    virtual ~TRVXMailHandOff() = default;
    // Throws TRVXError when the message could not be handed over; returning means it was.
    virtual void Send(const TRVXMailMessage& iMessage) = 0;
};

// The hand-off of this operating system.
std::unique_ptr<TRVXMailHandOff> CreateMailHandOff();

// The program that receives the message where the system has no mail interface of its own ("xdg-email"
// on Linux). A program set here wins over the user's setting (read each time a message goes, so a change
// counts at once), which wins over the environment variable SHOPWISE_MAIL_COMMAND; each is a program path
// or name, never a shell command line. An empty program clears it.
void SetMailCommand(const QString& iProgram);
// Where the user's setting is read from, at each message; an empty function forgets it.
void SetMailCommandSource(std::function<QString()> iSource);
QString MailCommand();
bool MailCommandConfigured();
// Where the user names the mail program among the program's settings ("the Command entry of ..."), for
// the messages; empty leaves the settings out of them.
void SetMailCommandSettingPlace(const QString& iPlace);
// How the user can name another e-mail program: the variable, and the setting where there is one.
QString MailCommandAdvice();

// A message about the analysis of one property: the subject and the body name it (its address and town),
// and the body says what made it.
TRVXMailMessage AnalysisMailMessage(const QString& iAddress, const QString& iTown, const QString& iHomePage);

// Sends the message. When no e-mail program takes it, says why and offers to show the first attachment
// in the file manager, to be attached to a message by hand. Other failures throw.
void SendMailOrOfferFile(const TRVXMailMessage& iMessage);

// Runs MailCommand() with xdg-email's arguments (--utf8, --subject, --body, --attach per file) as an
// argument list; a missing program or a non-zero exit throws.
std::unique_ptr<TRVXMailHandOff> CreateMailCommandHandOff();
