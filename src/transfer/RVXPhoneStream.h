#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The text stream that carries analysis files to the phone app, and its resource name. Each file is a
// "{file='name'}" line (single quotes inside the name doubled) followed by the analysis in the object
// file text format without its closing "FileCreated=" line; a "{separator}" line stands between files.
// The stream travels as single-byte text with CR LF line ends.

// One file to send: the entry's text (the file name without folder and extension) and its path.
struct TPhoneStreamEntry
{
    QString Text;
    QString Path;
};

// One file of a stream as the app receives it.
struct TReceivedPhoneFile
{
    QString Name;
    QStringList Lines;
};

// The "{file='…'}" line of an entry.
QString PhoneStreamFileLine(const QString& iEntryText);
// CODE + "_" + COUNT + "_FileStream".
QString PhoneStreamResourceName(const QString& iCode, int iFileCount);
// The code and file count a resource name carries; false for any other text.
bool ParsePhoneStreamResourceName(const QString& iName, QString& oCode, int& oFileCount);

// Reads each entry's file as an analysis and writes the stream's lines; oAddresses, when given, gets each
// analysis's address and town ("12-20 High Street, Exeter"). A file that cannot be read as an analysis
// stops it: TRVXError with the reader's message.
// Why the entries cannot be sent, or empty: a name with a line break or another control character
// would add lines of its own to the stream.
QString PhoneStreamNameProblem(const QList<TPhoneStreamEntry>& iEntries);
QStringList BuildPhoneStreamLines(const QList<TPhoneStreamEntry>& iEntries, QStringList* oAddresses = nullptr);
// The stream's bytes.
QByteArray EncodePhoneStream(const QStringList& iLines);

// Splits a received stream into its files; nullopt with oError for a stream not made as above.
std::optional<QList<TReceivedPhoneFile>> SplitPhoneStream(const QByteArray& iBytes, QString& oError);
// True for a received name that is safe to use as a file name in one folder: not empty, no folder
// separators, no control characters, not "." or "..", not too long.
bool IsSafeReceivedFileName(const QString& iName);
