/*
 * Runs the designer-password command. It reads an optional settings path, takes the password from
 * the first line of standard input, creates the settings file's folder and stores the password
 * through TRVXReportSettings. It returns 2 for bad arguments or empty input, 1 when the folder
 * cannot be made or the settings throw, and 0 on success.
 */
#include "DesignerPasswordCommand.h"

#include "StderrMessage.h"

#include "objects/RVXError.h"
#include "reports/RVXReportSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

int RunDesignerPasswordCommand(const QStringList& iArgs)
{
    QString settings;
    for (qsizetype i = 0; i < iArgs.size(); ++i) {
        // A --settings with no value after it falls through to the error, as does any other
        // argument.
        if (iArgs[i] == u"--settings" && i + 1 < iArgs.size()) {
            settings = iArgs[++i];
        } else {
            PrintToStderr(QStringLiteral("designer-password takes only --settings FILE, not \"%1\"").arg(iArgs[i]));
            return 2;
        }
    }
    if (settings.isEmpty())
        settings = TRVXReportSettings::DefaultIniFileName();
    QTextStream input(stdin);
    // Spaces around the password are trimmed, so a line of only spaces counts as empty.
    const QString password = input.readLine().trimmed();
    if (password.isEmpty()) {
        PrintToStderr(QStringLiteral("type the new designer password on the standard input; nothing was changed"));
        return 2;
    }
    if (!QDir().mkpath(QFileInfo(settings).absolutePath())) {
        PrintToStderr(QStringLiteral("the folder of %1 cannot be made").arg(QDir::toNativeSeparators(settings)));
        return 1;
    }
    try {
        TRVXReportSettings(settings).SetDesignerPassword(password);
    } catch (const TRVXError& error) {
        PrintToStderr(error.Message());
        return 1;
    }
    std::printf("The designer password is kept, as a salted hash, in %s.\n",
                qPrintable(QDir::toNativeSeparators(settings)));
    return 0;
}
