#include "desktop/RVXFileTypes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

// The freedesktop.org way: a shared-mime-info package naming the type by its extension, and a hidden
// desktop entry that opens it with the program, both in the user's data folder.

namespace {

QString MimeType(const QString& iExtension)
{
    return QStringLiteral("application/x-shopwise-") + iExtension.toLower();
}

bool WriteWhole(const QString& iFileName, const QByteArray& iBytes)
{
    QSaveFile file(iFileName);
    return file.open(QIODevice::WriteOnly) && file.write(iBytes) == iBytes.size() && file.commit();
}

// The program path as one argument of a desktop entry's Exec key: quoted, with \ " ` $ escaped.
QString ExecArgument(const QString& iPath)
{
    QString quoted;
    for (QChar c : iPath) {
        if (c == u'\\' || c == u'"' || c == u'`' || c == u'$')
            quoted += u'\\';
        quoted += c;
    }
    // A desktop entry value escapes backslashes once more.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

QString XmlEscaped(const QString& iText)
{
    return iText.toHtmlEscaped();
}

// Runs a desktop tool, if present, without waiting for long and without a shell.
void RunQuietly(const QString& iProgram, const QStringList& iArguments)
{
    const QString program = QStandardPaths::findExecutable(iProgram);
    if (program.isEmpty())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, iArguments);
    if (process.waitForStarted(2000))
        process.waitForFinished(5000);
}

} // namespace

void RegisterFileAssociation(const QString& Extension, const QString& ProgramPath)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || Extension.isEmpty())
        return;
    const QString extension = Extension.toLower();
    const QString mimeFolder = data + QStringLiteral("/mime");
    const QString packages = mimeFolder + QStringLiteral("/packages");
    const QString applications = data + QStringLiteral("/applications");
    if (!QDir().mkpath(packages) || !QDir().mkpath(applications))
        return;

    const QString package =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"%1\">\n"
                       "    <comment>Shopwise %2 file</comment>\n"
                       "    <glob pattern=\"*.%2\"/>\n"
                       "    <icon name=\"shopwise\"/>\n"
                       "  </mime-type>\n"
                       "</mime-info>\n")
            .arg(MimeType(extension), XmlEscaped(extension));
    const QString entryName = QStringLiteral("shopwise-%1.desktop").arg(extension);
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Shopwise Quick Calculator\n"
                                         "Exec=%1 %f\n"
                                         "MimeType=%2;\n"
                                         "Icon=shopwise\n"
                                         "NoDisplay=true\n"
                                         "Terminal=false\n")
                              .arg(ExecArgument(ProgramPath), MimeType(extension));
    if (!WriteWhole(packages + QStringLiteral("/shopwise-%1.xml").arg(extension), package.toUtf8()) ||
        !WriteWhole(applications + u'/' + entryName, entry.toUtf8()))
        return;

    // Tell the desktop: rebuild its type and application caches, and make the program the default.
    RunQuietly(QStringLiteral("update-mime-database"), {mimeFolder});
    RunQuietly(QStringLiteral("update-desktop-database"), {applications});
    RunQuietly(QStringLiteral("xdg-mime"), {QStringLiteral("default"), entryName, MimeType(extension)});
}
