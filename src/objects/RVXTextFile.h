#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files of the product (object files, plain-text lists): Windows-1252 with CR LF line ends.
// A text that Windows-1252 cannot hold is written as UTF-8 with a byte-order mark instead of being
// mangled; reading accepts Windows-1252 and UTF-8 with or without the mark.

// Decodes the bytes of a text file: UTF-8 when marked or when valid UTF-8, else Windows-1252.
QString DecodeTextFileBytes(const QByteArray& iBytes);
// Encodes lines, each ended by CR LF.
QByteArray EncodeTextFileLines(const QStringList& iLines);
// Encodes a text whose lines already end with CR LF.
QByteArray EncodeTextFileText(const QString& iText);
// Windows-1252 bytes of iText, or false when some character has no Windows-1252 form.
bool EncodeWindows1252(QStringView iText, QByteArray& oBytes);
QString DecodeWindows1252(QByteArrayView iBytes);
// True when the bytes are well-formed UTF-8 (plain ASCII included).
bool IsValidUtf8(QByteArrayView iBytes);

// Reads a whole text file; throws TRVXError when it cannot be read.
QString ReadTextFile(const QString& iFileName);
// Writes a text file piece by piece, replacing the file atomically on Commit: until then (and when
// anything fails) the previous file stays. In Windows-1252, Write returns false for a text it cannot
// hold (nothing of it is written); the caller then starts again in UTF-8.
class TRVXTextFileWriter
{
public:
    TRVXTextFileWriter(const QString& iFileName, bool iUtf8); // throws TRVXError when it cannot start
    ~TRVXTextFileWriter();
    TRVXTextFileWriter(const TRVXTextFileWriter&) = delete;
    TRVXTextFileWriter& operator=(const TRVXTextFileWriter&) = delete;

    bool Write(QStringView iText); // throws TRVXError when the file cannot take it
    void Commit();                 // throws TRVXError when the file cannot be completed

private:
    void WriteBytes(const QByteArray& iBytes);

    class TImpl;
    TImpl* fImpl;
    bool fUtf8;
    QString fFileName;
    QByteArray fBuffer;
};

// Replace the file atomically: on failure the previous file stays and TRVXError is thrown.
void WriteTextFileAtomically(const QString& iFileName, const QStringList& iLines);
void WriteFileAtomically(const QString& iFileName, const QByteArray& iBytes);
