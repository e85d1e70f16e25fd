#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// Hands a new message to the user's e-mail program, which shows it for the user to address and send.
struct TRVXMailMessage
{
    QString Subject;
    QString Body;
    QStringList Attachments; // paths of files to attach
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
// on Linux). The setting wins over the environment variable SHOPWISE_MAIL_COMMAND; both are a program
// path or name, never a shell command line. An empty setting clears it.
void SetMailCommand(const QString& iProgram);
QString MailCommand();
bool MailCommandConfigured();

// Runs MailCommand() with xdg-email's arguments (--utf8, --subject, --body, --attach per file) as an
// argument list; a missing program or a non-zero exit throws.
std::unique_ptr<TRVXMailHandOff> CreateMailCommandHandOff();
