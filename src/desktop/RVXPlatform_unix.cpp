#include "desktop/RVXPlatform.h"

#include "objects/RVXError.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace {

// A file is started as a program only when it is one (an ELF binary or a script); a document with the
// execute bit, common on shared drives, is opened in its viewer instead.
bool IsProgram(const QFileInfo& iFile)
{
    if (!iFile.isFile() || !iFile.isExecutable())
        return false;
    QFile file(iFile.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head == QByteArray("\x7f"
                              "ELF",
                              4) ||
           head.startsWith("#!");
}

bool HasScheme(const QString& iFileName)
{
    const QUrl url(iFileName, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1;
}

} // namespace

namespace rvx::platform {

bool ShellOpen(const QString& iFileName, const QString& iParameters, const QString& iDirectory)
{
    if (HasScheme(iFileName))
        return QDesktopServices::openUrl(QUrl(iFileName));

    const QFileInfo file(iDirectory.isEmpty() ? QDir::current() : QDir(iDirectory), iFileName);
    if (!file.exists())
        return false;
    if (IsProgram(file))
        return QProcess::startDetached(file.absoluteFilePath(), QProcess::splitCommand(iParameters),
                                       iDirectory.isEmpty() ? QString() : iDirectory);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

QString LogonUserName()
{
    errno = 0;
    const passwd* entry = getpwuid(geteuid());
    if (entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    // The account database could not be read: that is the system's error to report.
    if (errno != 0)
        throw TRVXError(QString::fromLocal8Bit(std::strerror(errno)));
    // An account the database does not list (a container's user) is known by its environment only.
    const QString fromEnvironment = qEnvironmentVariable("USER");
    if (fromEnvironment.isEmpty())
        throw TRVXError(QStringLiteral("No user name is known for the user id %1.").arg(geteuid()));
    return fromEnvironment;
}

} // namespace rvx::platform
