#include "desktop/RVXFileTypes.h"

#include <QDir>
#include <QSettings>

#include <shlobj.h>
#include <windows.h>

// The registry's classes of the current user: ".ext" names a file class, whose icon is the program's
// first icon and whose open command runs the program with the file.
void RegisterFileAssociation(const QString& Extension, const QString& ProgramPath)
{
    const QString program = QDir::toNativeSeparators(ProgramPath);
    const QString fileClass = Extension + QStringLiteral("file");
    QSettings classes(QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes"), QSettings::NativeFormat);
    classes.setValue(QStringLiteral(".") + Extension + QStringLiteral("/Default"), fileClass);
    classes.setValue(fileClass + QStringLiteral("/DefaultIcon/Default"), program + QStringLiteral(",0"));
    // The program path is quoted too: unquoted, a path with spaces could start another program.
    classes.setValue(fileClass + QStringLiteral("/shell/open/command/Default"),
                     u'"' + program + QStringLiteral("\" \"%1\""));
    classes.sync(); // errors (no rights) are ignored
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}
