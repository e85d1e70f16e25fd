#include "objects/RVXObjectLoader.h"

#include "objects/RVXClassRegistry.h"
#include "objects/RVXError.h"
#include "objects/RVXObject.h"
#include "objects/RVXTextFile.h"
#include "objects/RVXValueForms.h"

#include <QDebug>
#include <QFileInfo>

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

// Trims blanks and control characters from both ends.
QStringView TrimmedLine(QStringView iText)
{
    qsizetype start = 0;
    qsizetype end = iText.size();
    while (start < end && iText[start].unicode() <= u' ')
        ++start;
    while (end > start && iText[end - 1].unicode() <= u' ')
        --end;
    return iText.sliced(start, end - start);
}

bool ConvertValue(const TRVXPropertyInfo& iInfo, QStringView iValue, QVariant& oValue)
{
    switch (iInfo.Kind) {
    case pkText:
        oValue = DecodeTextValue(iValue);
        return true;
    case pkInteger: {
        int number = 0;
        if (!FileTextToInteger(iValue, number))
            return false;
        oValue = number;
        return true;
    }
    case pkBoolean:
        if (iValue.compare(u"True", Qt::CaseInsensitive) == 0)
            oValue = true;
        else if (iValue.compare(u"False", Qt::CaseInsensitive) == 0)
            oValue = false;
        else
            return false;
        return true;
    case pkEnumeration:
        for (int i = 0; i < iInfo.EnumIdentifiers.size(); ++i) {
            if (iValue.compare(iInfo.EnumIdentifiers.at(i), Qt::CaseInsensitive) == 0) {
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
    fText.clear();
    fSections.clear();
    fSectionByName.clear();
    fObjects = TRVXObjectIndex();
}

std::unique_ptr<TRVXSaveableObject> TRVXObjectLoader::LoadRVXObjects(const QString& istrFileName)
{
    if (!QFileInfo::exists(istrFileName)) {
        ReportMessage(QStringLiteral("File ") + istrFileName + QStringLiteral(" does not exist"));
        return nullptr;
    }
    ResetLoader();
    ParseIni(ReadTextFile(istrFileName));
    return ReadParsedText();
}

std::unique_ptr<TRVXSaveableObject> TRVXObjectLoader::LoadRVXObjectFromStrings(const QStringList& iRVXObject)
{
    return LoadRVXObjectFromText(iRVXObject.join(u'\n'));
}

std::unique_ptr<TRVXSaveableObject> TRVXObjectLoader::LoadRVXObjectFromText(const QString& iText)
{
    ResetLoader();
    ParseIni(iText);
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

void TRVXObjectLoader::ParseIni(const QString& iText)
{
    fText = iText;
    const QStringView text(fText);
    int current = -1;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = TrimmedLine(text.sliced(pos, end - pos));
        pos = end + 1;
        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[' && line.back() == u']' && line.size() >= 2) {
            const QStringView name = TrimmedLine(line.sliced(1, line.size() - 2));
            const QString key = name.toString().toUpper();
            const auto found = fSectionByName.constFind(key);
            if (found != fSectionByName.cend()) {
                current = found.value(); // a name met again continues its first section
            } else {
                current = static_cast<int>(fSections.size());
                fSections.append({name, {}});
                fSectionByName.insert(key, current);
            }
            continue;
        }
        if (current < 0)
            continue; // lines before the first section
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            fSections[current].Entries.append({line, line});
        else
            fSections[current].Entries.append({TrimmedLine(line.first(equals)), TrimmedLine(line.sliced(equals + 1))});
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
    TRVXSaveableObject* object = CreateObjectForSection(iSection);
    if (!object)
        return;
    int nextProperty = 0;
    for (const TEntry& entry : fSections.at(iSection).Entries)
        ApplyEntry(*object, fSections.at(iSection).Name, entry, nextProperty);
}

TRVXSaveableObject* TRVXObjectLoader::CreateObjectForSection(int iSection)
{
    const TSection& section = fSections.at(iSection);
    if (section.Name == u"Locale")
        return nullptr;
    const qsizetype colon = section.Name.indexOf(u':');
    const QStringView key = colon < 0 ? section.Name : section.Name.first(colon);

    const TEntry* idEntry = nullptr;
    for (const TEntry& entry : section.Entries) {
        if (entry.Key.compare(u"RVXID", Qt::CaseInsensitive) == 0) {
            idEntry = &entry;
            break;
        }
    }
    if (!idEntry)
        throw TRVXError(QStringLiteral("The section [%1] has no RVXID entry").arg(section.Name));

    TRVXSaveableObject* object = TRVXClassRegistry::Instance().CreateForKey(key);
    fObjects.Add(idEntry->Value.toString(), object);
    return object;
}

void TRVXObjectLoader::ApplyEntry(TRVXSaveableObject& ioObject, QStringView iSectionName, const TEntry& iEntry,
                                  int& ioNextProperty)
{
    if (iEntry.Value.isEmpty())
        return;
    QStringView key = iEntry.Key;
    if (key.compare(u"UnitName", Qt::CaseInsensitive) == 0) {
        if (iSectionName.contains(u"Accommodation:"))
            key = u"AccUnitName";
        else if (iSectionName.contains(u"Tenancy:"))
            key = u"UnitAddressName";
    }

    // Files list the properties in table order, so the next position is tried before a lookup.
    const TRVXPropertyTable& table = ioObject.PropertyTable();
    int position = -1;
    if (ioNextProperty < table.Count() && key.compare(table.Item(ioNextProperty).Name, Qt::CaseInsensitive) == 0)
        position = ioNextProperty;
    else
        position = table.IndexOf(key.toString());
    if (position < 0)
        return; // not a persisted property of this object ("FileCreated" among them)
    ioNextProperty = position + 1;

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
        ReportMessage(ioObject.ClassName() + QStringLiteral("; ") + iEntry.Key.toString() + QStringLiteral("; ") +
                      iEntry.Value.toString());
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
