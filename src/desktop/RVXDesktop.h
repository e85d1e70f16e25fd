#pragma once

#include <QString>

// Per-user folders, launching files, version information and the user's name: the desktop routines the
// screens share. None of them keeps state.

// Version information of a program file, in the order the program's version resource lists it. An entry
// the program does not carry stays empty.
struct TEXEVersionData
{
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFileName;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    QString PrivateBuild;
    QString SpecialBuild;
};

// Folder kinds of GetDocumentsFolder.
enum : int
{
    dfProduct = 0,
    dfTemp = 1,
    dfSettings = 2,
    dfTemplates = 3,
    dfDesktop = 4,
    dfExport = 5,
};

// The product's folder under the user's documents (kind 4: the user's desktop), ending in "/". An empty
// product name gives "General"; any other name is put under "RVX/" unless it starts with it. When the
// folder cannot be created, the program's own folder is returned instead. Never throws.
QString GetDocumentsFolder(int FolderKind, const QString& ProductName, bool CreateIfMissing);

// An address fit to end a file name: no spaces, and a space for each character no file name may hold
// ("12 High St: Unit 3/4" gives "12HighSt Unit3 4").
QString AddressForFileName(const QString& iAddress);

// The path by which the program keeps a file: its canonical path (links and ".." resolved), or its clean
// absolute path while the file does not exist. Two names of one file give the same path.
QString FullFilePath(const QString& iPath);

// Opens a document, folder or web address in its default program, or starts a program with the given
// parameters in the given working folder. Throws TRVXError "Cannot launch " when that fails.
void LaunchFile(const QString& FileName, const QString& Parameters = {}, const QString& Directory = {});
// Opens a document the program wrote (a PDF, a workbook) with the desktop's opener for its type, never as a
// program, even when the file has been made executable; throws TRVXError "Cannot launch " when it cannot.
void OpenDocument(const QString& iFileName);

// Opens a file the program has just written in the default program for it. When the desktop has none,
// says so with the file's full path and that the file was written, and offers to open the folder that
// holds it or to copy its path (iWhat names the file: "The PDF file", "The workbook").
void OpenWrittenFile(const QString& iFileName, const QString& iWhat);

// Opens a folder in the file manager; when the desktop has none, says so with the folder's path and offers
// to copy the path.
void OpenFolder(const QString& iFolder);

// Version information of a program file. This project's programs carry the version of the build; any
// other file has none and throws TRVXError. An empty name means the running program.
TEXEVersionData GetExeVersionInfo(const QString& FileName);

// The logon name of the current user; empty when it is shorter than two characters. Throws TRVXError
// with the system's message when the system cannot tell.
QString GetWindowsUserName();
