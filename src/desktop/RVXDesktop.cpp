/*
 * Builds per-user folder paths, normalises file paths and names, opens files and folders through
 * the platform layer or the desktop's services, and reports version data and the logon name.
 * GetDocumentsFolder assembles its path from the helpers in the anonymous namespace, each piece
 * ending in a slash so the pieces can simply be appended. OpenWrittenFile falls back on
 * OpenFolder, which calls LaunchFile. When an opener fails it throws TRVXError, and the caller
 * turns that into a choice offered through the installed Dialogs() service. Version data comes
 * from build-time constants, not from reading the file itself.
 */
#include "desktop/RVXDesktop.h"

#include "desktop/RVXDialogs.h"
#include "desktop/RVXPlatform.h"
#include "desktop/RVXVersion.h"
#include "objects/RVXError.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {

QString WithTrailingSlash(const QString& iPath)
{
    return iPath.endsWith(u'/') ? iPath : iPath + u'/';
}

// Backslashes become slashes before the prefix test, and the test is case-insensitive through
// toUpper. So "rvx\Tool" becomes "rvx/Tool" and is kept, while "Tool" becomes "RVX/Tool".
QString ProductFolder(const QString& iProductName)
{
    if (iProductName.isEmpty())
        return QStringLiteral("General");
    QString name = iProductName;
    name.replace(u'\\', u'/');
    return name.toUpper().startsWith(QLatin1String("RVX/")) ? name : QStringLiteral("RVX/") + name;
}

// dfProduct and any value outside the enum give an empty text, which GetDocumentsFolder takes as
// no subfolder.
QString SubFolder(int iFolderKind)
{
    switch (iFolderKind) {
    case dfTemp:
        return QStringLiteral("Temp");
    case dfSettings:
        return QStringLiteral("Settings");
    case dfTemplates:
        return QStringLiteral("Templates");
    case dfExport:
        return QStringLiteral("Export");
    default:
        return {};
    }
}

// writableLocation can return an empty text when the platform has no such location; a folder of
// the fallback name under the home folder is used then, for example "<home>/Documents".
QString UserLocation(QStandardPaths::StandardLocation iLocation, const QString& iFallbackName)
{
    const QString location = QStandardPaths::writableLocation(iLocation);
    return location.isEmpty() ? QDir::home().filePath(iFallbackName) : location;
}

// This is the last resort when a folder cannot be created. Without a QCoreApplication instance the
// program's folder cannot be asked for, so the current working folder is used instead.
QString ProgramFolder()
{
    return WithTrailingSlash(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                          : QDir::currentPath());
}

} // namespace

QString AddressForFileName(const QString& iAddress)
{
    // Spaces are removed before forbidden characters are replaced, so the spaces this loop puts in
    // are the only ones left: "Unit 3/4" becomes "Unit3/4" and then "Unit3 4". Control characters
    // are replaced too.
    QString name = iAddress;
    name.remove(u' ');
    for (QChar& c : name)
        if (QStringLiteral("\\/\"?*:<>|").contains(c) || c.category() == QChar::Other_Control)
            c = u' ';
    return name;
}

QString GetDocumentsFolder(int FolderKind, const QString& ProductName, bool CreateIfMissing)
{
    QString folder;
    if (FolderKind == dfDesktop) {
        folder = WithTrailingSlash(UserLocation(QStandardPaths::DesktopLocation, QStringLiteral("Desktop")));
    } else {
        folder = WithTrailingSlash(UserLocation(QStandardPaths::DocumentsLocation, QStringLiteral("Documents")));
        folder += WithTrailingSlash(ProductFolder(ProductName));
        const QString sub = SubFolder(FolderKind);
        if (!sub.isEmpty())
            folder += WithTrailingSlash(sub);
    }
    // mkpath also creates any missing parent folders, and the isDir test skips it when the folder
    // is already there. Without CreateIfMissing, the path is returned whether or not it exists.
    if (CreateIfMissing && !QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return ProgramFolder();
    return folder;
}

QString FullFilePath(const QString& iPath)
{
    const QFileInfo file(iPath);
    // canonicalFilePath is empty for a file that does not exist. cleanPath then removes "." and
    // ".." as text, without following links.
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
}

void LaunchFile(const QString& FileName, const QString& Parameters, const QString& Directory)
{
    if (FileName.isEmpty() || !rvx::platform::ShellOpen(FileName, Parameters, Directory))
        throw TRVXError(QStringLiteral("Cannot launch "));
}

void OpenDocument(const QString& iFileName)
{
    const QFileInfo file(iFileName);
    // The isFile test turns folders and missing files away before openUrl is tried. Failures throw
    // the same error as LaunchFile, so callers catch one type.
    if (iFileName.isEmpty() || !file.isFile() ||
        !QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath())))
        throw TRVXError(QStringLiteral("Cannot launch "));
}

void OpenFolder(const QString& iFolder)
{
    // The absolute path with native separators is worked out before the attempt, so the message
    // and the clipboard both carry it.
    const QString shown = QDir::toNativeSeparators(QDir(iFolder).absolutePath());
    try {
        LaunchFile(iFolder);
    } catch (const TRVXError&) {
        const int choice =
            Dialogs().Choose(QStringLiteral("The folder %1 cannot be shown: this computer has no file manager set up "
                                            "to open it.")
                                 .arg(shown),
                             {QStringLiteral("Copy Path"), QStringLiteral("Close")});
        // Index 0 is "Copy Path". "Close" (1) and a closed dialog (-1) both do nothing; the
        // cautious service always gives -1.
        if (choice == 0)
            Dialogs().CopyToClipboard(shown);
    }
}

void OpenWrittenFile(const QString& iFileName, const QString& iWhat)
{
    const QFileInfo file(iFileName);
    const QString shown = QDir::toNativeSeparators(file.absoluteFilePath());
    try {
        OpenDocument(file.absoluteFilePath());
    } catch (const TRVXError&) {
        const int choice = Dialogs().Choose(
            QStringLiteral("%1 %2 is written, but this computer has no program set up to open it.\n\nOpen the folder "
                           "that holds it, or copy its path to open it from another program?")
                .arg(iWhat, shown),
            {QStringLiteral("Open Folder"), QStringLiteral("Copy Path"), QStringLiteral("Close")});
        // Choice 0 hands the containing folder to OpenFolder, which may show its own message if
        // that fails too. Choice 2 and -1 do nothing.
        if (choice == 0)
            OpenFolder(file.absolutePath());
        else if (choice == 1)
            Dialogs().CopyToClipboard(shown);
    }
}

TEXEVersionData GetExeVersionInfo(const QString& FileName)
{
    const QString running = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    const QFileInfo file(FileName.isEmpty() ? running : FileName);
    if (!file.exists())
        throw TRVXError(QStringLiteral("The system cannot find the file %1.").arg(FileName));
    // Only the programs built from this project carry the version compiled into them.
    if (running.isEmpty() || file.canonicalFilePath() != QFileInfo(running).canonicalFilePath())
        throw TRVXError(QStringLiteral("%1 has no version information.").arg(QDir::toNativeSeparators(FileName)));

    // Every field except OriginalFileName comes from build macros. LegalTrademarks, PrivateBuild
    // and SpecialBuild stay empty. OriginalFileName is the name of the file as found.
    TEXEVersionData data;
    data.CompanyName = QStringLiteral(RVX_COMPANY_NAME);
    data.FileDescription = QStringLiteral(RVX_FILE_DESCRIPTION);
    data.FileVersion = QStringLiteral(RVX_VERSION);
    data.InternalName = QStringLiteral(RVX_PRODUCT_NAME);
    data.LegalCopyright = QStringLiteral(RVX_COPYRIGHT);
    data.OriginalFileName = file.fileName();
    data.ProductName = QStringLiteral(RVX_PRODUCT_NAME);
    data.ProductVersion = QStringLiteral(RVX_VERSION);
    data.Comments = QStringLiteral(RVX_HOMEPAGE);
    return data;
}

QString GetWindowsUserName()
{
    // A name of one character is no name the system meant: callers get an empty text instead.
    const QString name = rvx::platform::LogonUserName();
    return name.size() < 2 ? QString() : name;
}
