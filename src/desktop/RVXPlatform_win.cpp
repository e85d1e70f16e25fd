/*
 * Windows versions of the platform calls, built on ShellExecuteW and GetUserNameW.
 */
#include "desktop/RVXPlatform.h"

#include "objects/RVXError.h"

#include <QDir>
#include <QUrl>

#include <string>

#include <windows.h>

#include <lmcons.h>
#include <shellapi.h>

namespace rvx::platform {

bool ShellOpen(const QString& iFileName, const QString& iParameters, const QString& iDirectory)
{
    const QUrl url(iFileName, QUrl::StrictMode);
    // A one-letter scheme is a drive letter, so "C:/x" is treated as a file and gets backslashes,
    // while "mailto:..." stays an address and is passed unchanged.
    const bool isAddress = url.isValid() && url.scheme().size() > 1;
    const std::wstring file = (isAddress ? iFileName : QDir::toNativeSeparators(iFileName)).toStdWString();
    const std::wstring parameters = iParameters.toStdWString();
    const std::wstring directory = QDir::toNativeSeparators(iDirectory).toStdWString();
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                      directory.empty() ? nullptr : directory.c_str(), SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32; // the shell's codes up to 32 are failures
}

QString LogonUserName()
{
    wchar_t buffer[UNLEN + 1];
    DWORD size = UNLEN + 1;
    // qt_error_string(-1) reports the system's last error, which is the one set by GetUserNameW.
    if (!GetUserNameW(buffer, &size))
        throw TRVXError(qt_error_string(-1));
    // On success, the returned size counts the terminating null, hence the minus one.
    return QString::fromWCharArray(buffer, static_cast<qsizetype>(size) - 1);
}

} // namespace rvx::platform
