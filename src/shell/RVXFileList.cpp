#include "shell/RVXFileList.h"

#include "objects/RVXError.h"
#include "objects/RVXTextFile.h"

#include <QFileInfo>

namespace {

// A line that holds a control character is not a path the program wrote: the file is garbled.
bool LooksLikePath(const QString& iLine)
{
    if (iLine.isEmpty())
        return false;
    for (const QChar c : iLine)
        if (c.unicode() < 0x20 || c == QChar::ReplacementCharacter)
            return false;
    return true;
}

} // namespace

TRVXFileList::TRVXFileList(const QString& iListFileName, int iLimit) : fListFileName(iListFileName), fLimit(iLimit) {}

void TRVXFileList::Load()
{
    fPaths.clear();
    if (!QFileInfo(fListFileName).isFile())
        return;
    QString text;
    try {
        text = ReadTextFile(fListFileName);
    } catch (const TRVXError&) {
        return; // an unreadable list is no list
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString path = line.trimmed();
        if (LooksLikePath(path))
            fPaths.append(path);
    }
}

void TRVXFileList::Add(const QString& iPath)
{
    int listed = -1;
    for (int i = 0; i < fPaths.size() && listed < 0; ++i)
        if (fPaths.at(i).compare(iPath, Qt::CaseInsensitive) == 0)
            listed = i;
    // The entry takes the spelling just used: it names the file the user has in hand.
    if (listed >= 0)
        fPaths.removeAt(listed);
    fPaths.prepend(iPath);
    while (fPaths.size() > fLimit)
        fPaths.removeAt(fLimit);
    try {
        WriteTextFileAtomically(fListFileName, fPaths);
    } catch (const TRVXError&) {
        // The list is a convenience: an unwritable settings folder must not interrupt the user's work.
    }
}

void TRVXFileList::Remove(int iIndex)
{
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

int TRVXFileList::IndexOfDisplayName(const QString& iName) const
{
    for (int i = 0; i < fPaths.size(); ++i)
        if (DisplayName(fPaths.at(i)) == iName)
            return i;
    return -1;
}

QString TRVXFileList::DisplayName(const QString& iPath)
{
    return QFileInfo(iPath).completeBaseName();
}
