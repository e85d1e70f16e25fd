#include "objects/RVXObjectLoader.h"

#include "objects/RVXClassRegistry.h"
#include "objects/RVXError.h"
#include "objects/RVXObject.h"
#include "objects/RVXTextFile.h"
#include "objects/RVXValueForms.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace {

TRVXLoadMessageHandler& messageHandler()
{
    static TRVXLoadMessageHandler theHandler;
    return theHandler;
}

TRVXLoadProgress*& progress()
{
    static TRVXLoadProgress* theProgress = nullptr;
    return theProgress;
}

// Trims blanks and control characters (bytes up to the space) from both ends.
QByteArrayView TrimmedLine(QByteArrayView iText)
{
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
    if (iBytes.size() != iName.size())
        return false;
    for (qsizetype i = 0; i < iBytes.size(); ++i) {
        const char16_t c = iName[i].unicode();
        if (c >= 0x80 || AsciiLower(iBytes[i]) != AsciiLower(static_cast<char>(c)))
            return false;
    }
    return true;
}

// Calls iVisit(line, start) for every trimmed line of the bytes; lines end with LF, CR LF or CR.
template <class F> void ForEachLine(QByteArrayView iBytes, F iVisit)
{
    const char* base = iBytes.data();
    const char* p = base;
    const char* end = base + iBytes.size();
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* lineEnd = lf ? lf : end;
        // A CR inside the line is a line break of its own (files of old Macintosh programs).
        while (const char* cr = static_cast<const char*>(std::memchr(p, '\r', lineEnd - p))) {
            if (cr + 1 == lineEnd)
                break;
            iVisit(TrimmedLine(QByteArrayView(p, cr - p)), p - base);
            p = cr + 1;
        }
        iVisit(TrimmedLine(QByteArrayView(p, lineEnd - p)), p - base);
        p = lineEnd + 1;
    }
}

// The upper-case form of a section name, quickly for the usual ASCII name.
QString UpperCaseKey(const QString& iName)
{
    QString key(iName.size(), Qt::Uninitialized);
    QChar* out = key.data();
    for (QChar c : iName) {
        if (c.unicode() >= 0x80)
            return iName.toUpper();
        *out++ = (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c;
    }
    return key;
}

bool IsHeader(QByteArrayView iLine)
{
    return iLine.size() >= 2 && iLine.front() == '[' && iLine.back() == ']';
}

} // namespace

void SetLoadMessageHandler(TRVXLoadMessageHandler iHandler)
{
    messageHandler() = std::move(iHandler);
}

void SetLoadProgress(TRVXLoadProgress* iProgress)
{
    progress() = iProgress;
}

TRVXObjectLoader::~TRVXObjectLoader() = default;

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
    fEntries.clear();
    fSectionByName.clear();
    fObjects = TRVXObjectIndex();
}

std::unique_ptr<TRVXSaveableObject> TRVXObjectLoader::LoadRVXObjects(const QString& istrFileName)
{
    if (!QFileInfo::exists(istrFileName)) {
        ReportMessage(QStringLiteral("File ") + istrFileName + QStringLiteral(" does not exist"));
        return nullptr;
    }
    QFile file(istrFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TRVXError(QStringLiteral("Cannot read the file %1: %2").arg(istrFileName, file.errorString()));
    // The file is mapped rather than read: no copy of its bytes is made, and entries point into it.
    QByteArray bytes;
    uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    if (mapped)
        bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file.size());
    else
        bytes = file.readAll();
    ResetLoader();
    // A byte-order mark means UTF-8; so does any text that is well-formed UTF-8; else Windows-1252.
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    if (marked && mapped)
        bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped) + 3, file.size() - 3);
    else if (marked)
        bytes.remove(0, 3);
    const bool utf8 = marked || IsValidUtf8(bytes);
    ParseIni(std::move(bytes), utf8);
    return ReadParsedText(); // done before the mapping goes with the file
}

std::unique_ptr<TRVXSaveableObject> TRVXObjectLoader::LoadRVXObjectFromStrings(const QStringList& iRVXObject)
{
    return LoadRVXObjectFromText(iRVXObject.join(u'\n'));
}

std::unique_ptr<TRVXSaveableObject> TRVXObjectLoader::LoadRVXObjectFromText(const QString& iText)
{
    ResetLoader();
    ParseIni(iText.toUtf8(), true);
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

QString TRVXObjectLoader::Decode(QByteArrayView iBytes) const
{
    // Most of what a file holds is ASCII, the same in both encodings.
    QString text(iBytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : iBytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return fUtf8 ? QString::fromUtf8(iBytes) : DecodeWindows1252(iBytes);
        *out++ = QLatin1Char(c);
    }
    return text;
}

void TRVXObjectLoader::ParseIni(QByteArray iBytes, bool iUtf8)
{
    if (iBytes.size() > qsizetype(std::numeric_limits<quint32>::max()))
        throw TRVXError(QStringLiteral("The file is too large to be read"));
    fBytes = std::move(iBytes);
    fUtf8 = iUtf8;
    const char* base = fBytes.constData();
    int currentRun = -1;
    ForEachLine(fBytes, [&](QByteArrayView iLine, qsizetype) {
        if (iLine.isEmpty() || iLine.front() == ';')
            return;
        if (IsHeader(iLine)) {
            if (currentRun >= 0)
                fRuns[currentRun].End = static_cast<qsizetype>(fEntries.size());
            const QString name = Decode(TrimmedLine(iLine.sliced(1, iLine.size() - 2)));
            const QString key = UpperCaseKey(name);
            int section = fSectionByName.value(key, -1);
            if (section < 0) {
                section = static_cast<int>(fSections.size());
                fSections.append({name, -1, -1});
                fSectionByName.insert(key, section);
            }
            // A name met again continues its first section.
            currentRun = static_cast<int>(fRuns.size());
            const auto first = static_cast<qsizetype>(fEntries.size());
            fRuns.append({first, first, -1});
            TSection& target = fSections[section];
            if (target.LastRun >= 0)
                fRuns[target.LastRun].Next = currentRun;
            else
                target.FirstRun = currentRun;
            target.LastRun = currentRun;
            return;
        }
        if (currentRun < 0)
            return; // lines before the first section
        const auto place = [base](QByteArrayView iPart) {
            return std::pair<quint32, quint32>(static_cast<quint32>(iPart.data() - base),
                                               static_cast<quint32>(iPart.size()));
        };
        const char* equals = static_cast<const char*>(std::memchr(iLine.data(), '=', iLine.size()));
        const QByteArrayView key = equals ? TrimmedLine(QByteArrayView(iLine.data(), equals - iLine.data())) : iLine;
        const QByteArrayView value =
            equals ? TrimmedLine(QByteArrayView(equals + 1, iLine.data() + iLine.size() - equals - 1)) : iLine;
        const auto [keyBegin, keyLength] = place(key);
        const auto [valueBegin, valueLength] = place(value);
        fEntries.push_back({keyBegin, keyLength, valueBegin, valueLength});
    });
    if (currentRun >= 0)
        fRuns[currentRun].End = static_cast<qsizetype>(fEntries.size());
}

template <class F> void TRVXObjectLoader::ForEachEntry(int iSection, F iVisit) const
{
    const char* base = fBytes.constData();
    for (int run = fSections.at(iSection).FirstRun; run >= 0; run = fRuns.at(run).Next) {
        for (qsizetype i = fRuns.at(run).Begin; i < fRuns.at(run).End; ++i) {
            const TEntryPlace& place = fEntries[i];
            iVisit(TEntry{QByteArrayView(base + place.KeyBegin, place.KeyLength),
                          QByteArrayView(base + place.ValueBegin, place.ValueLength)});
        }
    }
}

std::unique_ptr<TRVXSaveableObject> TRVXObjectLoader::ReadParsedText()
{
    TRVXIndexDestructionWatch watch(fObjects);
    try {
        LoadSections();
    } catch (...) {
        DiscardUnreferencedObjects(false);
        ResetLoader();
        throw;
    }
    if (fObjects.Count() == 0 || !fObjects.IsAlive(0)) {
        DiscardUnreferencedObjects(false);
        ResetLoader();
        return nullptr;
    }
    DiscardUnreferencedObjects(true);
    std::unique_ptr<TRVXSaveableObject> root(fObjects.Item(0).Object);
    root->PostLoadingInitialisation();
    ResetLoader();
    return root;
}

void TRVXObjectLoader::LoadSections()
{
    TRVXLoadProgress* bar = FHideProgress ? nullptr : progress();
    if (bar)
        bar->Begin(QStringLiteral("Loading Data..."), static_cast<int>(fSections.size()));
    for (int i = 0; i < fSections.size(); ++i) {
        LoadSection(i);
        if (bar)
            bar->Step();
    }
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
        if (fObjects.IsAlive(i))
            fObjects.Item(i).Object->SetChildren(fObjects);
    }
}

void TRVXObjectLoader::LoadSection(int iSection)
{
    fSectionEntries.clear();
    ForEachEntry(iSection, [this](const TEntry& iEntry) { fSectionEntries.push_back(iEntry); });
    TRVXSaveableObject* object = CreateObjectForSection(iSection);
    if (!object)
        return;
    int nextProperty = 0;
    const QString& name = fSections.at(iSection).Name;
    for (const TEntry& entry : fSectionEntries)
        ApplyEntry(*object, name, entry, nextProperty);
}

TRVXSaveableObject* TRVXObjectLoader::CreateObjectForSection(int iSection)
{
    const QString& name = fSections.at(iSection).Name;
    if (name == u"Locale")
        return nullptr;
    const qsizetype colon = name.indexOf(u':');
    const QStringView key = colon < 0 ? QStringView(name) : QStringView(name).first(colon);

    // The section's entries are in fSectionEntries (LoadSection gathers them first).
    const auto id = std::find_if(fSectionEntries.cbegin(), fSectionEntries.cend(),
                                 [](const TEntry& iEntry) { return SameName(iEntry.Key, u"RVXID"); });
    if (id == fSectionEntries.cend())
        throw TRVXError(QStringLiteral("The section [%1] has no RVXID entry").arg(name));

    TRVXSaveableObject* object = TRVXClassRegistry::Instance().CreateForKey(key);
    fObjects.Add(Decode(id->Value), object);
    return object;
}

bool TRVXObjectLoader::ConvertValue(const TRVXPropertyInfo& iInfo, QByteArrayView iValue, QVariant& oValue) const
{
    switch (iInfo.Kind) {
    case pkText:
        oValue = DecodeTextValue(QString(Decode(iValue)));
        return true;
    case pkInteger: {
        int number = 0;
        if (!FileTextToInteger(iValue, number))
            return false;
        oValue = number;
        return true;
    }
    case pkBoolean:
        if (SameName(iValue, u"True"))
            oValue = true;
        else if (SameName(iValue, u"False"))
            oValue = false;
        else
            return false;
        return true;
    case pkEnumeration:
        for (int i = 0; i < iInfo.EnumIdentifiers.size(); ++i) {
            if (SameName(iValue, iInfo.EnumIdentifiers.at(i))) {
                oValue = i;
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
        if (iInfo.Kind == pkCurrency)
            oValue = TRVXCurrency::FromDouble(number).Raw();
        else
            oValue = number;
        return true;
    }
    }
    return false;
}

void TRVXObjectLoader::ApplyEntry(TRVXSaveableObject& ioObject, const QString& iSectionName, const TEntry& iEntry,
                                  int& ioNextProperty)
{
    const TRVXPropertyTable& table = ioObject.PropertyTable();
    int position = -1;
    const bool unitName = SameName(iEntry.Key, u"UnitName");
    if (unitName && iSectionName.contains(u"Accommodation:")) {
        position = table.IndexOf(QStringView(u"AccUnitName"));
    } else if (unitName && iSectionName.contains(u"Tenancy:")) {
        position = table.IndexOf(QStringView(u"UnitAddressName"));
    } else if (ioNextProperty < table.Count() && (iEntry.Key == QByteArrayView(table.Item(ioNextProperty).NameBytes) ||
                                                  SameName(iEntry.Key, table.Item(ioNextProperty).Name))) {
        // Files list the properties in table order, so the next position is tried before a lookup.
        position = ioNextProperty;
    } else if (!iEntry.Value.isEmpty()) {
        position = table.IndexOf(Decode(iEntry.Key));
    }
    if (position >= 0)
        ioNextProperty = position + 1;
    if (position < 0 || iEntry.Value.isEmpty())
        return; // an empty value is not applied; other names are no property ("FileCreated" among them)

    const TRVXPropertyInfo& info = table.Item(position);
    QVariant value;
    bool applied = false;
    try {
        applied = ConvertValue(info, iEntry.Value, value);
        if (applied)
            info.Write(ioObject, value);
    } catch (const std::exception&) {
        applied = false;
    }
    if (!applied)
        ReportMessage(ioObject.ClassName() + QStringLiteral("; ") + Decode(iEntry.Key) + QStringLiteral("; ") +
                      Decode(iEntry.Value));
}

void TRVXObjectLoader::DiscardUnreferencedObjects(bool iKeepRoot)
{
    // Objects held by no other object (unlinked rows, placeholders, or everything after a stopping
    // error) are freed; freeing them frees what they own.
    std::unordered_set<const TRVXSaveableObject*> referenced;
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
    for (int i = iKeepRoot ? 1 : 0; i < fObjects.Count(); ++i) {
        if (fObjects.IsAlive(i) && !referenced.count(fObjects.Item(i).Object))
            orphans.append(fObjects.Item(i).Object);
    }
    for (TRVXSaveableObject* orphan : orphans)
        delete orphan;
}
