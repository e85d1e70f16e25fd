/*
 * Reads INI-style object files or text into object trees. ParseIni keeps the bytes (mapped when
 * possible) and scans them once, recording only section headers and the byte ranges (runs) under
 * each. LoadSections then, section by section, gathers entries, creates an object from the class
 * key in the name, indexes it under its RVXID and applies each entry to a property. The objects
 * then receive their identifiers and are linked through SetChildren, any object nothing holds is
 * freed, and the first object created is returned as the root. Messages about values that could
 * not be applied go to a per-thread handler, or else to qWarning.
 */
#include "objects/RVXObjectLoader.h"

#include "objects/RVXClassRegistry.h"
#include "objects/RVXError.h"
#include "objects/RVXObject.h"
#include "objects/RVXTextFile.h"
#include "objects/RVXValueForms.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace {

// Each thread has its own handler and progress, so files read side by side report apart and never
// reach a screen from a worker thread.
TRVXLoadMessageHandler& messageHandler()
{
    // Each thread starts with an empty handler.
    thread_local TRVXLoadMessageHandler theHandler;
    return theHandler;
}

TRVXLoadProgress*& progress()
{
    // Null until SetLoadProgress is called on this thread.
    thread_local TRVXLoadProgress* theProgress = nullptr;
    return theProgress;
}

// Trims blanks and control characters (bytes up to the space) from both ends.
QByteArrayView TrimmedLine(QByteArrayView iText)
{
    // Bytes up to and including the space cover tabs, CR and LF, so "  Key = 1\r" trims to "Key =
    // 1".
    qsizetype start = 0;
    qsizetype end = iText.size();
    while (start < end && static_cast<unsigned char>(iText[start]) <= ' ')
        ++start;
    while (end > start && static_cast<unsigned char>(iText[end - 1]) <= ' ')
        --end;
    return iText.sliced(start, end - start);
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Compares bytes with a name made of ASCII letters, without regard to case.
bool SameName(QByteArrayView iBytes, QStringView iName)
{
    // Any non-ASCII character in the name makes the comparison fail.
    if (iBytes.size() != iName.size())
        return false;
    for (qsizetype i = 0; i < iBytes.size(); ++i) {
        const char16_t c = iName[i].unicode();
        if (c >= 0x80 || AsciiLower(iBytes[i]) != AsciiLower(static_cast<char>(c)))
            return false;
    }
    return true;
}

// Calls iVisit(line, start) for every line of the bytes, untrimmed; lines end with LF, CR LF or CR.
// A CR before an LF stays at the end of its line, where trimming removes it; lone CRs (files of old
// Macintosh programs) are looked for only when the text has any.
template <class F> void ForEachLine(QByteArrayView iBytes, F iVisit, bool iLoneCarriageReturns)
{
    const char* base = iBytes.data();
    const char* p = base;
    const char* end = base + iBytes.size();
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* lineEnd = lf ? lf : end;
        // Inside an LF-ended line, each CR that is not the line's last byte splits it: "a\rb\r\nc"
        // visits "a", "b\r" and "c".
        while (iLoneCarriageReturns) {
            const char* cr = static_cast<const char*>(std::memchr(p, '\r', lineEnd - p));
            if (!cr || cr + 1 == lineEnd)
                break;
            iVisit(QByteArrayView(p, cr - p), p - base);
            p = cr + 1;
        }
        iVisit(QByteArrayView(p, lineEnd - p), p - base);
        // Without a final LF, p passes end by one and the loop stops.
        p = lineEnd + 1;
    }
}

// Whether some CR in the bytes is not followed by an LF.
bool HasLoneCarriageReturn(QByteArrayView iBytes)
{
    if (iBytes.isEmpty())
        return false; // the bytes of an empty file may be no pointer at all, which memchr must not see
    const char* p = iBytes.data();
    const char* end = p + iBytes.size();
    while (const char* cr = static_cast<const char*>(std::memchr(p, '\r', end - p))) {
        if (cr + 1 == end || cr[1] != '\n')
            return true;
        // A CR followed by LF is skipped together with its LF.
        p = cr + 2;
    }
    return false;
}

// A hash of a name that ignores the case of ASCII letters.
size_t CaseBlindHash(QByteArrayView iName)
{
    // A multiply-and-xor hash over the lower-cased bytes, so "Tenancy" and "TENANCY" land in the
    // same bucket; SectionNamed compares the names to settle collisions.
    size_t hash = 1469598103934665603ull;
    for (char c : iName) {
        hash ^= static_cast<unsigned char>(AsciiLower(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool SameBytesIgnoringCase(QByteArrayView iLeft, QByteArrayView iRight)
{
    if (iLeft.size() != iRight.size())
        return false;
    for (qsizetype i = 0; i < iLeft.size(); ++i) {
        if (AsciiLower(iLeft[i]) != AsciiLower(iRight[i]))
            return false;
    }
    return true;
}

// The same hash over the raw bytes; it keys the cache of short decoded texts.
size_t SmallTextHash(QByteArrayView iBytes)
{
    size_t hash = 1469598103934665603ull;
    for (char c : iBytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

bool SameAsciiText(const QString& iText, QByteArrayView iBytes)
{
    // Compares code unit to byte, which fits the cached texts because all of them are ASCII.
    if (iText.size() != iBytes.size())
        return false;
    for (qsizetype i = 0; i < iBytes.size(); ++i) {
        if (iText.at(i).unicode() != static_cast<unsigned char>(iBytes[i]))
            return false;
    }
    return true;
}

bool SameBytes(QByteArrayView iLeft, const QByteArray& iRight)
{
    // Empty views compare by size alone, so memcmp never sees a null pointer.
    return iLeft.size() == iRight.size() &&
           (iLeft.isEmpty() || std::memcmp(iLeft.data(), iRight.constData(), iLeft.size()) == 0);
}

bool IsHeader(QByteArrayView iLine)
{
    // Needs both brackets and at least two characters, so a lone "[" is not a header.
    return iLine.size() >= 2 && iLine.front() == '[' && iLine.back() == ']';
}

} // namespace

void SetLoadMessageHandler(TRVXLoadMessageHandler iHandler)
{
    messageHandler() = std::move(iHandler);
}

TRVXLoadMessageHandler LoadMessageHandler()
{
    return messageHandler();
}

TRVXLoadMessages::TRVXLoadMessages() : fPrevious(LoadMessageHandler())
{
    // The lambda captures this, which stays valid because the destructor puts the previous handler
    // back on this thread.
    SetLoadMessageHandler([this](const QString& iMessage) { fList.append(iMessage); });
}

TRVXLoadMessages::~TRVXLoadMessages()
{
    SetLoadMessageHandler(std::move(fPrevious));
}

void SetLoadProgress(TRVXLoadProgress* iProgress)
{
    progress() = iProgress;
}

TRVXLoadProgress* LoadProgress()
{
    return progress();
}

bool ObjectFileIsComplete(const QString& iFileName)
{
    // A folder, device or pipe is not judged here (opening a pipe would wait for a writer): the reader
    // refuses it with its own message.
    if (QFileInfo::exists(iFileName) && !QFileInfo(iFileName).isFile())
        return true;
    // The closing line is short: the end of the file holds it whole.
    constexpr qint64 kTail = 1024;
    // A file that cannot be opened, including one that does not exist, counts as incomplete.
    QFile file(iFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Files over 1024 bytes are judged by their last 1024 bytes only.
    if (file.size() > kTail)
        file.seek(file.size() - kTail);
    QByteArray tail = file.readAll();
    // Trailing line breaks and spaces are dropped, so the last non-empty line is examined.
    while (!tail.isEmpty() && (tail.endsWith('\n') || tail.endsWith('\r') || tail.endsWith(' ')))
        tail.chop(1);
    // The line starts after the last LF or CR; with neither, both searches give -1 and the line
    // starts at 0.
    const qsizetype lineStart = std::max(tail.lastIndexOf('\n'), tail.lastIndexOf('\r')) + 1;
    const QByteArrayView line = QByteArrayView(tail).sliced(lineStart);
    constexpr QByteArrayView kClosing("FileCreated="); // names compare without regard to case
    // A file ending in "FileCreated=" followed by anything and a line break is complete; one cut
    // off inside a section is not.
    return line.size() >= kClosing.size() && qstrnicmp(line.data(), kClosing.data(), kClosing.size()) == 0;
}

TRVXObjectLoader::~TRVXObjectLoader() = default;

namespace {

// 256 MB by default, shared by every thread through the atomic.
std::atomic<qint64> theMaximumFileSize{qint64(256) * 1024 * 1024};

} // namespace

qint64 TRVXObjectLoader::MaximumFileSize()
{
    return theMaximumFileSize.load();
}

void TRVXObjectLoader::SetMaximumFileSize(qint64 iBytes)
{
    theMaximumFileSize.store(iBytes);
}

std::unique_ptr<TRVXSaveableObject> TRVXObjectLoader::LoadObject(const QString& istrFileName)
{
    TRVXObjectLoader loader;
    return loader.LoadRVXObjects(istrFileName);
}

std::unique_ptr<TRVXSaveableObject> TRVXObjectLoader::LoadObject(const QStringList& iRVXObject)
{
    TRVXObjectLoader loader;
    return loader.LoadRVXObjectFromStrings(iRVXObject);
}

void TRVXObjectLoader::ReportMessage(const QString& iMessage) const
{
    // Without a handler on this thread the message goes to Qt's warning output.
    if (messageHandler())
        messageHandler()(iMessage);
    else
        qWarning().noquote() << iMessage;
}

void TRVXObjectLoader::ResetLoader()
{
    fBytes.clear();
    fUtf8 = false;
    fSections.clear();
    fRuns.clear();
    fSectionsByNameHash.clear();
    fSectionEntries.clear();
    fRecentTexts.fill({});
    // Sections, runs and entries all hold views into fBytes, so they are dropped together.
    // Clearing fBytes also lets go of the raw view of a mapped file.
    fObjects = TRVXObjectIndex();
}

std::unique_ptr<TRVXSaveableObject> TRVXObjectLoader::LoadRVXObjects(const QString& istrFileName)
{
    // A missing file is reported and gives no object, while the other unusable files below throw.
    if (!QFileInfo::exists(istrFileName)) {
        ReportMessage(QStringLiteral("File ") + istrFileName + QStringLiteral(" does not exist"));
        return nullptr;
    }
    const QFileInfo info(istrFileName);
    if (!info.isFile())
        throw TRVXError(QStringLiteral("%1 is not a file but a folder, device or pipe, and is not read.")
                            .arg(QDir::toNativeSeparators(istrFileName)));
    // Sizes are whole megabytes rounded down: a 300 MB file against the 256 MB limit reads "300
    // MB, larger than the 256 MB".
    if (info.size() > MaximumFileSize())
        throw TRVXError(QStringLiteral("The file %1 is %2 MB, larger than the %3 MB the program reads; it is not read.")
                            .arg(QDir::toNativeSeparators(istrFileName))
                            .arg(info.size() / (1024 * 1024))
                            .arg(MaximumFileSize() / (1024 * 1024)));
    QFile file(istrFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TRVXError(QStringLiteral("Cannot read the file %1: %2").arg(istrFileName, file.errorString()));
    // The file is mapped rather than read: no copy of its bytes is made, and entries point into it.
    QByteArray bytes;
    // An empty file is never mapped, and a failed mapping falls back to reading a copy.
    uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    if (mapped)
        bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file.size());
    else
        bytes = file.readAll();
    ResetLoader();
    // A byte-order mark means UTF-8; so does any text that is well-formed UTF-8; else Windows-1252.
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    // For a mapped file a new raw view starting after the mark replaces the old one, so nothing is
    // copied.
    if (marked && mapped)
        bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped) + 3, file.size() - 3);
    else if (marked)
        bytes.remove(0, 3);
    // Unmarked text counts as UTF-8 only when IsValidUtf8 accepts all of it.
    const bool utf8 = marked || IsValidUtf8(bytes);
    ParseIni(std::move(bytes), utf8);
    return ReadParsedText(); // done before the mapping goes with the file
}

std::unique_ptr<TRVXSaveableObject> TRVXObjectLoader::LoadRVXObjectFromStrings(const QStringList& iRVXObject)
{
    // Joining with LF makes each item of the list one line of the text.
    return LoadRVXObjectFromText(iRVXObject.join(u'\n'));
}

std::unique_ptr<TRVXSaveableObject> TRVXObjectLoader::LoadRVXObjectFromText(const QString& iText)
{
    ResetLoader();
    // The text is converted to UTF-8, so non-ASCII values decode as UTF-8.
    ParseIni(iText.toUtf8(), true);
    // Progress stays hidden while reading from text and is restored afterwards, also when reading
    // throws.
    const bool hidden = FHideProgress;
    FHideProgress = true;
    std::unique_ptr<TRVXSaveableObject> root;
    try {
        root = ReadParsedText();
    } catch (...) {
        FHideProgress = hidden;
        throw;
    }
    FHideProgress = hidden;
    return root;
}

QString TRVXObjectLoader::Decode(QByteArrayView iBytes)
{
    TDecodedText* slot = nullptr;
    size_t hash = 0;
    // Only texts of at most 48 bytes use the cache. The slot is the hash modulo the array size,
    // and a hit needs both the hash and the text to agree.
    if (iBytes.size() <= 48) {
        hash = SmallTextHash(iBytes);
        slot = &fRecentTexts[hash % fRecentTexts.size()];
        if (slot->Hash == hash && SameAsciiText(slot->Text, iBytes))
            return slot->Text;
    }
    // Most of what a file holds is ASCII, the same in both encodings.
    QString text(iBytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : iBytes) {
        // At the first byte of 0x80 or above, the whole view is decoded again in the file's
        // encoding, and that result is not cached.
        if (static_cast<unsigned char>(c) >= 0x80)
            return fUtf8 ? QString::fromUtf8(iBytes) : DecodeWindows1252(iBytes);
        *out++ = QLatin1Char(c);
    }
    // Only short all-ASCII texts are stored, replacing whatever held the slot.
    if (slot)
        *slot = {hash, text};
    return text;
}

void TRVXObjectLoader::ParseIni(QByteArray iBytes, bool iUtf8)
{
    fBytes = std::move(iBytes);
    fUtf8 = iUtf8;
    // Checked once for the whole text, so every later pass over lines knows whether to split at
    // lone CRs.
    fLoneCarriageReturns = HasLoneCarriageReturn(fBytes);
    const char* base = fBytes.constData();
    int currentRun = -1;
    ForEachLine(
        fBytes,
        [&](QByteArrayView iRawLine, qsizetype iLineStart) {
            // Only headers matter here; entries are read section by section.
            qsizetype first = 0;
            // Lines whose first non-blank byte is not "[" are rejected before any trimming.
            while (first < iRawLine.size() && static_cast<unsigned char>(iRawLine[first]) <= ' ')
                ++first;
            if (first == iRawLine.size() || iRawLine[first] != '[')
                return;
            const QByteArrayView iLine = TrimmedLine(iRawLine);
            if (!IsHeader(iLine))
                return;
            // The previous run ends where this header's line begins.
            if (currentRun >= 0)
                fRuns[currentRun].End = iLineStart;
            const QByteArrayView name = TrimmedLine(iLine.sliced(1, iLine.size() - 2));
            int section = SectionNamed(name);
            if (section < 0) {
                section = static_cast<int>(fSections.size());
                fSections.append({name, -1, -1});
                fSectionsByNameHash.emplace(CaseBlindHash(name), section);
            }
            // A name met again continues its first section.
            currentRun = static_cast<int>(fRuns.size());
            // A run begins right after the header's closing bracket and reaches the end of the
            // bytes until the next header shortens it.
            fRuns.append({(iLine.data() - base) + iLine.size(), fBytes.size(), -1});
            TSection& target = fSections[section];
            // Runs of one name are chained through Next: "[A] x=1 [B] [A] y=2" gives section A two
            // runs, read in file order.
            if (target.LastRun >= 0)
                fRuns[target.LastRun].Next = currentRun;
            else
                target.FirstRun = currentRun;
            target.LastRun = currentRun;
        },
        fLoneCarriageReturns);
}

int TRVXObjectLoader::SectionNamed(QByteArrayView iName) const
{
    // Equal hashes only narrow the search; names are then compared ignoring ASCII case.
    const auto [first, last] = fSectionsByNameHash.equal_range(CaseBlindHash(iName));
    for (auto it = first; it != last; ++it) {
        if (SameBytesIgnoringCase(fSections.at(it->second).Name, iName))
            return it->second;
    }
    return -1;
}

void TRVXObjectLoader::GatherEntries(int iSection)
{
    fSectionEntries.clear();
    // Entries from all of the section's runs go into one list, in file order.
    for (int run = fSections.at(iSection).FirstRun; run >= 0; run = fRuns.at(run).Next) {
        const QByteArrayView bytes =
            QByteArrayView(fBytes).sliced(fRuns.at(run).Begin, fRuns.at(run).End - fRuns.at(run).Begin);
        ForEachLine(
            bytes,
            [this](QByteArrayView iRawLine, qsizetype) {
                const QByteArrayView iLine = TrimmedLine(iRawLine);
                // Blank lines and lines starting with ";" are skipped.
                if (iLine.isEmpty() || iLine.front() == ';')
                    return;
                const char* equals = static_cast<const char*>(std::memchr(iLine.data(), '=', iLine.size()));
                // A line with no "=" becomes an entry whose key and value are both the whole line.
                if (!equals) {
                    fSectionEntries.push_back({iLine, iLine});
                    return;
                }
                // Only the first "=" splits, so "A=b=c" gives key "A" and value "b=c".
                const QByteArrayView key(iLine.data(), equals - iLine.data());
                const QByteArrayView value(equals + 1, iLine.data() + iLine.size() - equals - 1);
                fSectionEntries.push_back({TrimmedLine(key), TrimmedLine(value)});
            },
            fLoneCarriageReturns);
    }
}

std::unique_ptr<TRVXSaveableObject> TRVXObjectLoader::ReadParsedText()
{
    try {
        // Objects the link-up itself frees are marked in the index while it runs.
        TRVXIndexDestructionWatch watch(fObjects);
        // The watch lives only through loading and linking; the catch below runs after it has
        // gone.
        LoadSections();
    } catch (...) {
        // On failure the root is not kept: every live object nothing holds is freed, the held ones
        // go with their holders, and the exception reaches the caller.
        DiscardUnreferencedObjects(false);
        ResetLoader();
        throw;
    }
    // No object at all, or a root freed during link-up, gives null after the unheld objects are
    // freed.
    if (fObjects.Count() == 0 || !fObjects.IsAlive(0)) {
        DiscardUnreferencedObjects(false);
        ResetLoader();
        return nullptr;
    }
    DiscardUnreferencedObjects(true);
    // The root leaves the index here, and PostLoadingInitialisation runs once the tree is linked
    // and trimmed.
    std::unique_ptr<TRVXSaveableObject> root(fObjects.Item(0).Object);
    root->PostLoadingInitialisation();
    ResetLoader();
    return root;
}

void TRVXObjectLoader::LoadSections()
{
    // One step per section is shown, and only when this thread has a progress object and progress
    // is not hidden.
    TRVXLoadProgress* bar = FHideProgress ? nullptr : progress();
    if (bar)
        bar->Begin(QStringLiteral("Loading Data..."), static_cast<int>(fSections.size()));
    fObjects.Reserve(static_cast<int>(fSections.size()));
    for (int i = 0; i < fSections.size(); ++i) {
        LoadSection(i);
        if (bar)
            bar->Step();
    }
    // Identifiers are set from the RVXID values only after every section has been read.
    for (int i = 0; i < fObjects.Count(); ++i)
        fObjects.Item(i).Object->SetRVXID(fObjects.Item(i).Name);
    LinkObjects();
    if (bar)
        bar->End();
}

void TRVXObjectLoader::LinkObjects()
{
    // The root is never linked below another object: the caller owns it.
    for (int i = 1; i < fObjects.Count(); ++i) {
        // Entries freed during link-up are marked dead by the watch and skipped.
        if (fObjects.IsAlive(i))
            fObjects.Item(i).Object->SetChildren(fObjects);
    }
}

void TRVXObjectLoader::LoadSection(int iSection)
{
    // Entries must be gathered first, because CreateObjectForSection looks for the RVXID among
    // them.
    GatherEntries(iSection);
    TRVXSaveableObject* object = CreateObjectForSection(iSection);
    if (!object)
        return;
    // Starting at property 0 lets ApplyEntry follow the table order.
    int nextProperty = 0;
    const QByteArrayView name = fSections.at(iSection).Name;
    for (const TEntry& entry : fSectionEntries)
        ApplyEntry(*object, name, entry, nextProperty);
}

TRVXSaveableObject* TRVXObjectLoader::CreateObjectForSection(int iSection)
{
    const QByteArrayView name = fSections.at(iSection).Name;
    // The Locale section, matched with exact case, creates no object.
    if (name == "Locale")
        return nullptr;
    const qsizetype colon = name.indexOf(':');
    // The class key is the name up to the first colon: "Tenancy:12" gives "Tenancy".
    const QByteArrayView key = colon < 0 ? name : name.first(colon);

    // The section's entries are in fSectionEntries (LoadSection gathers them first).
    const auto id = std::find_if(fSectionEntries.cbegin(), fSectionEntries.cend(), [](const TEntry& iEntry) {
        static constexpr QByteArrayView kRVXID("RVXID");
        return SameBytesIgnoringCase(iEntry.Key, kRVXID);
    });
    // A section without an RVXID entry stops the whole load.
    if (id == fSectionEntries.cend())
        throw TRVXError(QStringLiteral("The section [%1] has no RVXID entry").arg(Decode(name)));

    TRVXSaveableObject* object = TRVXClassRegistry::Instance().CreateForKey(Decode(key));
    // Objects are indexed in section order, so the first one created becomes index 0, the root.
    fObjects.Add(Decode(id->Value), object);
    return object;
}

bool TRVXObjectLoader::ConvertValue(const TRVXPropertyInfo& iInfo, QByteArrayView iValue, TRVXPropertyValue& oValue)
{
    // Returns false on unreadable text, so ApplyEntry reports the entry.
    switch (iInfo.Kind) {
    case pkText:
        oValue.Text = DecodeTextValue(Decode(iValue));
        return true;
    case pkInteger: {
        int number = 0;
        if (!FileTextToInteger(iValue, number))
            return false;
        oValue.Number = number;
        return true;
    }
    case pkBoolean:
        // Only True or False, in any case, are accepted.
        if (SameName(iValue, u"True"))
            oValue.Number = 1;
        else if (SameName(iValue, u"False"))
            oValue.Number = 0;
        else
            return false;
        return true;
    case pkEnumeration:
        // An enumeration is stored as the position of its identifier in EnumIdentifiers.
        for (int i = 0; i < iInfo.EnumIdentifiers.size(); ++i) {
            if (SameName(iValue, iInfo.EnumIdentifiers.at(i))) {
                oValue.Number = i;
                return true;
            }
        }
        return false;
    case pkDouble:
    case pkDateTime:
    case pkCurrency: {
        double number = 0;
        if (!FileTextToFloat(iValue, number))
            return false;
        // Currency is stored as TRVXCurrency's raw integer, the other two kinds as the double
        // itself.
        if (iInfo.Kind == pkCurrency)
            oValue.Number = TRVXCurrency::FromDouble(number).Raw();
        else
            oValue.Float = number;
        return true;
    }
    }
    return false;
}

void TRVXObjectLoader::ApplyEntry(TRVXSaveableObject& ioObject, QByteArrayView iSectionName, const TEntry& iEntry,
                                  int& ioNextProperty)
{
    const TRVXPropertyTable& table = ioObject.PropertyTable();
    int position = -1;
    static constexpr QByteArrayView kUnitName("UnitName");
    // UnitName is redirected by section kind: in an Accommodation section to AccUnitName, in a
    // Tenancy section to UnitAddressName.
    const bool unitName = SameBytesIgnoringCase(iEntry.Key, kUnitName);
    if (unitName && iSectionName.contains("Accommodation:")) {
        position = table.IndexOf(QStringView(u"AccUnitName"));
    } else if (unitName && iSectionName.contains("Tenancy:")) {
        position = table.IndexOf(QStringView(u"UnitAddressName"));
    } else if (ioNextProperty < table.Count() && (SameBytes(iEntry.Key, table.Item(ioNextProperty).NameBytes) ||
                                                  SameName(iEntry.Key, table.Item(ioNextProperty).Name))) {
        // Files list the properties in table order, so the next position is tried before a lookup.
        position = ioNextProperty;
    } else if (!iEntry.Value.isEmpty()) {
        // Only non-empty values get a lookup by name. With table A, B, C and entries A, C, entry A
        // matches position 0, while C misses position 1 and is found by lookup at 2.
        position = table.IndexOf(Decode(iEntry.Key));
    }
    // The next expected position follows the last match, even one whose empty value is then
    // skipped.
    if (position >= 0)
        ioNextProperty = position + 1;
    if (position < 0 || iEntry.Value.isEmpty())
        return; // an empty value is not applied; other names are no property ("FileCreated" among them)

    const TRVXPropertyInfo& info = table.Item(position);
    TRVXPropertyValue value;
    bool applied = false;
    // A Store that throws counts as a failed entry rather than ending the load.
    try {
        applied = ConvertValue(info, iEntry.Value, value);
        if (applied)
            info.Store(ioObject, std::move(value));
    } catch (const std::exception&) {
        applied = false;
    }
    // Failures are reported as class name, key and value separated by "; ".
    if (!applied)
        ReportMessage(ioObject.ClassName() + QStringLiteral("; ") + Decode(iEntry.Key) + QStringLiteral("; ") +
                      Decode(iEntry.Value));
}

void TRVXObjectLoader::DiscardUnreferencedObjects(bool iKeepRoot)
{
    // Objects held by no other object (unlinked rows, placeholders, or everything after a stopping
    // error) are freed; freeing them frees what they own.
    std::unordered_set<const TRVXSaveableObject*> referenced;
    // Anything named in another object's contained list or child list counts as held.
    for (int i = 0; i < fObjects.Count(); ++i) {
        if (!fObjects.IsAlive(i))
            continue;
        TRVXSaveableObject* object = fObjects.Item(i).Object;
        TRVXNamedObjectList contained;
        object->GetListOfContainedObjects(contained);
        for (const auto& entry : contained)
            referenced.insert(entry.Object);
        if (auto* node = dynamic_cast<TRVXObject*>(object)) {
            for (int c = 0; c < node->NumberOfChildren(); ++c)
                referenced.insert(node->Child(c));
        }
    }
    QList<TRVXSaveableObject*> orphans;
    // All orphans are collected before any is freed, because freeing one frees what it holds.
    for (int i = iKeepRoot ? 1 : 0; i < fObjects.Count(); ++i) {
        if (fObjects.IsAlive(i) && !referenced.count(fObjects.Item(i).Object))
            orphans.append(fObjects.Item(i).Object);
    }
    // Held objects are left to their holders, so none is freed twice.
    for (TRVXSaveableObject* orphan : orphans)
        delete orphan;
}
