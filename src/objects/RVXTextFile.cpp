/*
 * Reads and writes the product's text files, choosing the encoding from the content. Reading takes
 * UTF-8 when the bytes carry the byte-order mark or validate as UTF-8, and Windows-1252 otherwise.
 * Writing tries Windows-1252 first and switches the whole text to marked UTF-8 when some character
 * has no Windows-1252 byte. Whole files go through a QSaveFile in one call, while
 * TRVXTextFileWriter keeps one open for piecewise writes that replace the old file only on Commit.
 */
#include "objects/RVXTextFile.h"

#include "objects/RVXError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>

namespace {

// Unicode of the Windows-1252 bytes 0x80 to 0x9F; the five unassigned bytes keep their own value.
constexpr char16_t kHighControls[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// Each byte yields exactly one UTF-16 unit, so the string is sized up front and filled in place;
// bytes outside 0x80 to 0x9F keep their numeric value.
QString DecodeWindows1252(QByteArrayView iBytes)
{
    QString text(iBytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : iBytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar((byte >= 0x80 && byte < 0xA0) ? kHighControls[byte - 0x80] : char16_t(byte));
    }
    return text;
}

namespace {

// Returns -1 when the character has no byte. Characters below 0x80 and from 0xA0 to 0xFF map to
// themselves; the rest are found by scanning the 32 table entries.
int Windows1252Byte(char16_t iChar)
{
    if (iChar < 0x80 || (iChar >= 0xA0 && iChar <= 0xFF))
        return iChar;
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == iChar)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

// The lead byte gives the sequence length and its payload bits; each continuation byte must match
// 10xxxxxx and adds six bits. E2 82 AC gives length 3 and then code 0x2, 0x82 and 0x20AC, which is
// above the 0x800 minimum and is accepted. Stray continuation bytes and leads from 0xF8 up fail at
// once.
bool IsValidUtf8(QByteArrayView iBytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(iBytes.data());
    const auto* end = p + iBytes.size();
    while (p < end) {
        // Eight ASCII bytes at a time.
        if (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            // No high bit in any of the eight bytes means all are ASCII; memcpy avoids an
            // unaligned read.
            if ((word & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        int length = 0;
        char32_t code = 0;
        if (c < 0x80) {
            ++p;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += length;
    }
    return true;
}

QString DecodeTextFileBytes(const QByteArray& iBytes)
{
    // A marked file is UTF-8 whatever follows, and the mark is dropped; unmarked valid UTF-8
    // includes plain ASCII, which reads the same either way.
    if (iBytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(iBytes.constData() + 3, iBytes.size() - 3);
    if (IsValidUtf8(iBytes))
        return QString::fromUtf8(iBytes);
    return DecodeWindows1252(iBytes);
}

bool EncodeWindows1252(QStringView iText, QByteArray& oBytes)
{
    // One byte per UTF-16 unit, so a surrogate pair finds no byte and fails the whole text.
    oBytes.resize(iText.size());
    char* out = oBytes.data();
    for (QChar c : iText) {
        const int byte = Windows1252Byte(c.unicode());
        if (byte < 0)
            return false;
        *out++ = static_cast<char>(byte);
    }
    return true;
}

QByteArray EncodeTextFileLines(const QStringList& iLines)
{
    QString text;
    qsizetype size = 0;
    for (const QString& line : iLines)
        size += line.size() + 2;
    text.reserve(size);
    for (const QString& line : iLines) {
        text.append(line);
        text.append(u"\r\n");
    }
    return EncodeTextFileText(text);
}

QByteArray EncodeTextFileText(const QString& iText)
{
    QByteArray bytes;
    // UTF-8 is the fallback for the whole text, not per character, and the mark lets
    // DecodeTextFileBytes recognise it.
    if (EncodeWindows1252(iText, bytes))
        return bytes;
    return QByteArray("\xEF\xBB\xBF") + iText.toUtf8();
}

QString ReadTextFile(const QString& iFileName)
{
    QFile file(iFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TRVXError(QStringLiteral("Cannot read the file %1: %2").arg(iFileName, file.errorString()));
    return DecodeTextFileBytes(file.readAll());
}

void WriteTextFileAtomically(const QString& iFileName, const QStringList& iLines)
{
    WriteFileAtomically(iFileName, EncodeTextFileLines(iLines));
}

void WriteFileAtomically(const QString& iFileName, const QByteArray& bytes)
{
    QSaveFile file(iFileName);
    // Unbuffered, so that a short write (a full disk) shows here: through the buffer a partly
    // written file could still be committed. An uncommitted QSaveFile leaves the old file alone.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() || !file.commit())
        throw TRVXError(QStringLiteral("Cannot save the file %1: %2").arg(iFileName, file.errorString()));
}

class TRVXTextFileWriter::TImpl
{
public:
    explicit TImpl(const QString& iFileName) : File(iFileName) {}
    QSaveFile File;
};

// A throwing constructor never runs the destructor, so fImpl is deleted here first. UTF-8 mode
// writes the byte-order mark before any text.
TRVXTextFileWriter::TRVXTextFileWriter(const QString& iFileName, bool iUtf8)
    : fImpl(new TImpl(iFileName)), fUtf8(iUtf8), fFileName(iFileName)
{
    // Unbuffered, so that a short write (a full disk) shows at once.
    if (!fImpl->File.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QString reason = fImpl->File.errorString();
        delete fImpl;
        throw TRVXError(QStringLiteral("Cannot save the file %1: %2").arg(iFileName, reason));
    }
    if (fUtf8)
        WriteBytes(QByteArray("\xEF\xBB\xBF"));
}

TRVXTextFileWriter::~TRVXTextFileWriter()
{
    delete fImpl; // an uncommitted file leaves the previous one as it was
}

// Windows-1252 text is encoded into the reused fBuffer before anything is written, so a false
// return leaves the file unchanged by this call.
bool TRVXTextFileWriter::Write(QStringView iText)
{
    if (fUtf8) {
        WriteBytes(iText.toUtf8());
        return true;
    }
    if (!EncodeWindows1252(iText, fBuffer))
        return false;
    WriteBytes(fBuffer);
    return true;
}

void TRVXTextFileWriter::WriteBytes(const QByteArray& iBytes)
{
    if (fImpl->File.write(iBytes) != iBytes.size())
        throw TRVXError(QStringLiteral("Cannot save the file %1: %2").arg(fFileName, fImpl->File.errorString()));
}

void TRVXTextFileWriter::Commit()
{
    if (!fImpl->File.commit())
        throw TRVXError(QStringLiteral("Cannot save the file %1: %2").arg(fFileName, fImpl->File.errorString()));
}
