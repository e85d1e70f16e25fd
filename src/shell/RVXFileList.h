#pragma once

#include <QString>
#include <QStringList>

// A list of full file paths, newest first, kept in a plain text file (one path a line): the recent files
// and the templates of the main window. Each file is kept by its full path (the canonical one when it
// exists), so that it is listed once and found from any working folder. Paths compare without regard to
// letter case.
class TRVXFileList
{
public:
    TRVXFileList(const QString& iListFileName, int iLimit);

    // Reads the list file when there is one; a missing, unreadable or garbled file gives an empty list.
    // An entry stored without its folder (as earlier versions stored a file named on the command line)
    // is looked for in iFolders in turn and kept with its full path where found; the entries found
    // nowhere are taken off and returned. The list file is written again once when an entry changed.
    QStringList Load(const QStringList& iFolders = {});
    // Puts the path (made full) at the top (moving it when listed already), keeps the newest iLimit entries and
    // writes the list file. A list file that cannot be written is left as it was.
    void Add(const QString& iPath);
    // Takes an entry out of the list in memory; the list file changes at the next addition.
    void Remove(int iIndex);

    const QStringList& Paths() const { return fPaths; }
    int Count() const { return static_cast<int>(fPaths.size()); }
    QString Path(int iIndex) const { return fPaths.value(iIndex); }
    QString ListFileName() const { return fListFileName; }
    int Limit() const { return fLimit; }
    // The names shown in a list box: each file's name without folder and extension.
    QStringList DisplayNames() const;
    // The index of the first entry shown under the name, or -1.
    int IndexOfDisplayName(const QString& iName) const;

    static QString DisplayName(const QString& iPath);

private:
    // The index of the entry naming the path, or -1.
    int IndexOf(const QString& iPath) const;
    void Write() const;

    QString fListFileName;
    int fLimit;
    QStringList fPaths;
};
