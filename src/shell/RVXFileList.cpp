/*
 * Keeps a capped, newest-first list of full file paths in a plain text file. Load rebuilds the
 * in-memory list from that file, dropping garbled lines, resolving folderless entries against the
 * given folders and removing duplicates, then writes the file back once if anything changed. Add
 * moves or inserts a path at the top and trims the oldest. Write always saves the whole list and
 * swallows any error. Remove touches memory only, so the file catches up at the next Add. IndexOf
 * compares without regard to case, so two spellings of one path count as one entry.
 */
#include "shell/RVXFileList.h"

#include "desktop/RVXDesktop.h"
#include "objects/RVXError.h"
#include "objects/RVXTextFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A line that holds a control character is not a path the program wrote: the file is garbled.
bool LooksLikePath(const QString& iLine)
{
    // An empty line, such as the one a trailing newline leaves after the split, is skipped rather
    // than read as a path.
    if (iLine.isEmpty())
        return false;
    // Any code below 0x20 (NUL or tab, for instance) or U+FFFD, the character a decoder puts in
    // place of bytes that were not valid text, rejects the whole line.
    for (const QChar c : iLine)
        if (c.unicode() < 0x20 || c == QChar::ReplacementCharacter)
            return false;
    return true;
}

} // namespace

TRVXFileList::TRVXFileList(const QString& iListFileName, int iLimit) : fListFileName(iListFileName), fLimit(iLimit) {}

QStringList TRVXFileList::Load(const QStringList& iFolders)
{
    // Cleared first, so a missing or unreadable file leaves an empty list rather than the previous
    // one.
    fPaths.clear();
    if (!QFileInfo(fListFileName).isFile())
        return {};
    QString text;
    try {
        text = ReadTextFile(fListFileName);
    } catch (const TRVXError&) {
        return {}; // an unreadable list is no list
    }
    // Splitting on '\n' alone still handles CRLF files, because trimmed() then removes the '\r'.
    const QStringList lines = text.split(QLatin1Char('\n'));
    QStringList dropped;
    bool changed = false;
    for (const QString& line : lines) {
        const QString stored = line.trimmed();
        // A garbled line is skipped without setting changed, so it alone never makes Load rewrite
        // the file.
        if (!LooksLikePath(stored))
            continue;
        QString path;
        if (QDir::isAbsolutePath(stored)) {
            path = FullFilePath(stored);
        } else {
            // The first folder in iFolders that holds the file wins. An empty folder is skipped
            // because QDir("") would mean the working folder.
            for (const QString& folder : iFolders)
                if (!folder.isEmpty() && QFileInfo(QDir(folder).filePath(stored)).isFile()) {
                    path = FullFilePath(QDir(folder).filePath(stored));
                    break;
                }
            if (path.isEmpty()) {
                dropped.append(stored);
                changed = true;
                continue;
            }
        }
        // An entry whose full form differs from its stored spelling marks the file for rewriting,
        // so it is saved in full form next time.
        if (path != stored)
            changed = true;
        // Only the first of duplicate entries is kept; each later one is dropped and the file
        // rewritten without it.
        if (IndexOf(path) >= 0) {
            changed = true;
            continue;
        }
        fPaths.append(path);
    }
    if (changed)
        Write();
    return dropped;
}

void TRVXFileList::Add(const QString& iPath)
{
    const QString path = FullFilePath(iPath);
    const int listed = IndexOf(path);
    // The entry takes the spelling just used: it names the file the user has in hand.
    if (listed >= 0)
        fPaths.removeAt(listed);
    fPaths.prepend(path);
    // With a limit of 10 and 10 entries, prepending makes 11 and removeAt(10) drops the oldest.
    while (fPaths.size() > fLimit)
        fPaths.removeAt(fLimit);
    Write();
}

int TRVXFileList::IndexOf(const QString& iPath) const
{
    for (int i = 0; i < fPaths.size(); ++i)
        if (fPaths.at(i).compare(iPath, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TRVXFileList::Write() const
{
    try {
        // The whole list is written each time, in one atomic write, so a failed write leaves the
        // previous file in place.
        WriteTextFileAtomically(fListFileName, fPaths);
    } catch (const TRVXError&) {
        // The list is a convenience: an unwritable settings folder must not interrupt the user's work.
    }
}

void TRVXFileList::Remove(int iIndex)
{
    // An index out of range is ignored.
    if (iIndex >= 0 && iIndex < fPaths.size())
        fPaths.removeAt(iIndex);
}

QStringList TRVXFileList::DisplayNames() const
{
    QStringList names;
    names.reserve(fPaths.size());
    for (const QString& path : fPaths)
        names.append(DisplayName(path));
    return names;
}

// Files in different folders can share a display name, so the newest such entry is the one found.
int TRVXFileList::IndexOfDisplayName(const QString& iName) const
{
    for (int i = 0; i < fPaths.size(); ++i)
        if (DisplayName(fPaths.at(i)) == iName)
            return i;
    return -1;
}

QString TRVXFileList::DisplayName(const QString& iPath)
{
    // completeBaseName drops only the last suffix: "report.v2.rvx" shows as "report.v2".
    return QFileInfo(iPath).completeBaseName();
}
