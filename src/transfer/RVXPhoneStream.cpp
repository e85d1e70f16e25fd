/*
 * Builds and reads the line stream that carries analysis files to the phone app.
 * BuildPhoneStreamLines first rejects entry names holding control characters, then loads each
 * entry as an analysis and writes one quoted file line plus the analysis's saved lines per file,
 * with a separator line between files; EncodePhoneStream turns those lines into bytes.
 * SplitPhoneStream undoes this on received bytes, restoring doubled quotes, and
 * IsSafeReceivedFileName screens the names it yields. The resource name carries the code and file
 * count, and ParsePhoneStreamResourceName reads them back by pattern.
 */
#include "RVXPhoneStream.h"

#include "analysis/RVXAccommodation.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectLoader.h"
#include "objects/RVXObjectSaver.h"
#include "objects/RVXTextFile.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kSeparatorLine = QStringLiteral("{separator}");
const QString kStreamSuffix = QStringLiteral("_FileStream");

} // namespace

// Each single quote is doubled so the name cannot end the quotes early: "Bob's flat" becomes
// {file='Bob''s flat'}, which SplitPhoneStream turns back into "Bob's flat".
QString PhoneStreamFileLine(const QString& iEntryText)
{
    QString quoted = iEntryText;
    quoted.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("{file='") + quoted + QStringLiteral("'}");
}

// Code "042" with 5 files gives "042_5_FileStream".
QString PhoneStreamResourceName(const QString& iCode, int iFileCount)
{
    return iCode + u'_' + QString::number(iFileCount) + kStreamSuffix;
}

bool ParsePhoneStreamResourceName(const QString& iName, QString& oCode, int& oFileCount)
{
    // Only a three-digit code and a count of one to six digits match, so toInt cannot overflow.
    // "042_5_FileStream" gives "042" and 5, while "42_5_FileStream" or any trailing text fails.
    // The pattern is static, so it is compiled once.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{3})_([0-9]{1,6})_FileStream$"));
    const QRegularExpressionMatch match = pattern.match(iName);
    if (!match.hasMatch())
        return false;
    oCode = match.captured(1);
    oFileCount = match.captured(2).toInt();
    return true;
}

QString PhoneStreamNameProblem(const QList<TPhoneStreamEntry>& iEntries)
{
    for (const TPhoneStreamEntry& entry : iEntries) {
        // Qt's Other_Control category takes in CR, LF and the other control characters. The first
        // entry that holds one decides the message.
        const bool control = std::any_of(entry.Text.cbegin(), entry.Text.cend(),
                                         [](QChar c) { return c.category() == QChar::Other_Control; });
        if (control) {
            QString shown = entry.Text;
            // CR and LF are shown escaped so that the message itself stays on one line.
            shown.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
            return QStringLiteral("The file name \"%1\" holds a line break or another control character, which the "
                                  "app would take for lines of its own; rename the file before sending it.")
                .arg(shown);
        }
    }
    return {};
}

QStringList BuildPhoneStreamLines(const QList<TPhoneStreamEntry>& iEntries, QStringList* oAddresses)
{
    // The names are checked before any file is loaded, so a bad name costs no reads and leaves
    // oAddresses as it was.
    if (const QString problem = PhoneStreamNameProblem(iEntries); !problem.isEmpty())
        throw TRVXError(problem);
    QStringList lines;
    if (oAddresses)
        oAddresses->clear();
    for (qsizetype i = 0; i < iEntries.size(); ++i) {
        const TPhoneStreamEntry& entry = iEntries[i];
        std::unique_ptr<TRVXSaveableObject> root;
        {
            // The block confines the collected messages to this one load. A null result with a
            // message throws the reader's first message; a null result without one falls through
            // to the "not an analysis file" error below.
            TRVXLoadMessages messages; // a missing file is said by the reader, not thrown
            root = TRVXObjectLoader::LoadObject(entry.Path);
            if (!root && !messages.List().isEmpty())
                throw TRVXError(messages.List().constFirst());
        }
        auto* analysis = dynamic_cast<TRVXAccommodationList*>(root.get());
        if (!analysis)
            throw TRVXError(QStringLiteral("%1 is not an analysis file").arg(QFileInfo(entry.Path).fileName()));
        if (oAddresses) {
            // Empty parts are dropped, so an analysis with only a town gives "Exeter" rather than
            // ", Exeter". With neither part an empty string is still appended, keeping oAddresses
            // index for index with the entries.
            QStringList parts{analysis->Address().trimmed(), analysis->Town().trimmed()};
            parts.removeAll(QString());
            oAddresses->append(parts.join(QStringLiteral(", ")));
        }
        // Separators go only between files, so n files get n−1 separators; SplitPhoneStream
        // rejects a stream that ends in one.
        if (i > 0)
            lines.append(kSeparatorLine);
        lines.append(PhoneStreamFileLine(entry.Text));
        QStringList analysisLines;
        TRVXObjectSaver::SaveObject(analysis, analysisLines);
        lines.append(analysisLines);
    }
    return lines;
}

QByteArray EncodePhoneStream(const QStringList& iLines)
{
    return EncodeTextFileLines(iLines);
}

std::optional<QList<TReceivedPhoneFile>> SplitPhoneStream(const QByteArray& iBytes, QString& oError)
{
    // A leading byte order mark and one final CR LF are dropped, so the split yields no empty last
    // line. An empty stream gives an empty list, not an error.
    QString text = DecodeTextFileBytes(iBytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    QList<TReceivedPhoneFile> files;
    if (text.isEmpty())
        return files;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    bool expectFileLine = true;
    for (const QString& line : lines) {
        if (expectFileLine) {
            // "{file='" is 7 characters and "'}" is 2, so 9 is the shortest valid line:
            // "{file=''}" gives an empty name. A shorter line such as "{file='}" would let the two
            // ends overlap.
            if (!line.startsWith(QStringLiteral("{file='")) || !line.endsWith(QStringLiteral("'}")) ||
                line.size() < 9) {
                oError = QStringLiteral("the stream does not start a file with a {file='…'} line");
                return std::nullopt;
            }
            const QString quoted = line.mid(7, line.size() - 9);
            // Inside the quotes every single quote must be doubled.
            QString name;
            // Each "''" collapses to one quote. For example "a''b" gives "a'b", while "a'b", or a
            // quote as the last character, is an error.
            for (qsizetype i = 0; i < quoted.size(); ++i) {
                if (quoted[i] == u'\'') {
                    if (i + 1 >= quoted.size() || quoted[i + 1] != u'\'') {
                        oError = QStringLiteral("a file line has a single quote that is not doubled");
                        return std::nullopt;
                    }
                    ++i;
                }
                name.append(quoted[i]);
            }
            files.append({name, {}});
            expectFileLine = false;
        } else if (line == kSeparatorLine) {
            expectFileLine = true;
        } else {
            // Every line after a file line, up to the next separator, belongs to the file last
            // opened.
            files.last().Lines.append(line);
        }
    }
    // Still expecting a file line here means the last line was a separator, since the empty stream
    // has already returned.
    if (expectFileLine) {
        oError = QStringLiteral("the stream ends with a separator");
        return std::nullopt;
    }
    return files;
}

bool IsSafeReceivedFileName(const QString& iName)
{
    // The leading-dot test rules out hidden names as well as "." and "..". Names longer than 200
    // characters, folder separators, a colon, C0 controls and DEL are also refused.
    if (iName.isEmpty() || iName.size() > 200 || iName == u"." || iName == u".." || iName.startsWith(u'.'))
        return false;
    for (QChar c : iName)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}
