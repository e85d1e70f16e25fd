/*
 * On Windows, sends through Simple MAPI's wide-character MAPISendMailW, loading MAPI32.DLL at each
 * send and freeing it afterwards. When any mail command is configured, the command hand-off is
 * used instead. Attachments are checked and turned into native wide strings before the library is
 * loaded. The MAPI records hold raw pointers into those strings and into the subject and body, so
 * all of them must stay alive until the call returns.
 */
#include "desktop/RVXMailHandOff.h"

#include "objects/RVXError.h"

#include <QDir>
#include <QFileInfo>

#include <string>
#include <vector>

#include <windows.h>

#include <mapi.h>

namespace {

// The wide-character Simple MAPI records (Windows 8 and later), declared here because not every
// toolchain's mapi.h has them; the layout is the system's.
struct WideMapiFileDesc
{
    ULONG ulReserved;
    ULONG flFlags;
    ULONG nPosition;
    PWSTR lpszPathName;
    PWSTR lpszFileName;
    PVOID lpFileType;
};

struct WideMapiMessage
{
    ULONG ulReserved;
    PWSTR lpszSubject;
    PWSTR lpszNoteText;
    PWSTR lpszMessageType;
    PWSTR lpszDateReceived;
    PWSTR lpszConversationID;
    FLAGS flFlags;
    PVOID lpOriginator;
    ULONG nRecipCount;
    PVOID lpRecips;
    ULONG nFileCount;
    WideMapiFileDesc* lpFiles;
};

// Simple MAPI: the user's mail program opens the message for the user to address and send.
class TRVXSimpleMapi : public TRVXMailHandOff
{
public:
    void Send(const TRVXMailMessage& iMessage) override
    {
        // These vectors own the wide strings that the file records point into; they are not
        // resized after the records are filled in.
        std::vector<std::wstring> paths;
        std::vector<std::wstring> names;
        for (const QString& attachment : iMessage.Attachments) {
            const QFileInfo file(attachment);
            if (!file.isFile())
                throw TRVXError(QStringLiteral("Cannot attach %1: the file does not exist.")
                                    .arg(QDir::toNativeSeparators(attachment)));
            paths.push_back(QDir::toNativeSeparators(file.absoluteFilePath()).toStdWString());
            names.push_back(file.fileName().toStdWString());
        }

        HMODULE library = LoadLibraryW(L"MAPI32.DLL");
        if (!library)
            throw TRVXError(QStringLiteral("No e-mail program is set up on this computer."));
        using SendMailW = ULONG(WINAPI*)(LHANDLE, ULONG_PTR, WideMapiMessage*, FLAGS, ULONG);
        auto sendMail = reinterpret_cast<SendMailW>(reinterpret_cast<void*>(GetProcAddress(library, "MAPISendMailW")));
        if (!sendMail) {
            FreeLibrary(library);
            throw TRVXError(QStringLiteral("The e-mail program does not accept messages from other programs."));
        }

        std::vector<WideMapiFileDesc> files(paths.size());
        for (size_t i = 0; i < paths.size(); ++i) {
            files[i] = WideMapiFileDesc{};
            // A position of -1 tells Simple MAPI not to place the attachment at any point in the
            // body text.
            files[i].nPosition = static_cast<ULONG>(-1);
            files[i].lpszPathName = paths[i].data();
            files[i].lpszFileName = names[i].data();
        }
        std::wstring subject = iMessage.Subject.toStdWString();
        // Line ends are normalised in two passes: CRLF first becomes LF, then every LF becomes
        // CRLF. So "a\r\nb\nc" becomes "a\r\nb\r\nc", never "\r\r\n".
        std::wstring body = QString(iMessage.Body)
                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                .replace(u'\n', QStringLiteral("\r\n"))
                                .toStdWString();
        WideMapiMessage message{};
        message.lpszSubject = subject.data();
        message.lpszNoteText = body.data();
        message.nFileCount = static_cast<ULONG>(files.size());
        message.lpFiles = files.empty() ? nullptr : files.data();

        // There is no session handle. MAPI_LOGON_UI lets the mail program ask for a logon, and
        // MAPI_DIALOG shows the message for the user to address and send.
        const ULONG result = sendMail(0, 0, &message, MAPI_LOGON_UI | MAPI_DIALOG, 0);
        FreeLibrary(library);
        // A user who closes the message without sending gets MAPI_USER_ABORT, which is not treated
        // as an error.
        if (result != SUCCESS_SUCCESS && result != MAPI_USER_ABORT)
            throw TRVXError(
                QStringLiteral("The e-mail program could not take the message (MAPI error %1).").arg(result));
    }
};

} // namespace

std::unique_ptr<TRVXMailHandOff> CreateMailHandOff()
{
    // A command named in code, in the user's setting or in the environment takes precedence over
    // MAPI.
    if (MailCommandConfigured())
        return CreateMailCommandHandOff();
    return std::make_unique<TRVXSimpleMapi>();
}
