#pragma once

#include "objects/rvxsaveableobject.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// Problems the reader meets: a missing file and each entry it cannot apply ("class; key; value").
// The screens show them; the command line prints them. With no handler they go to qWarning. Each
// thread has its own handler: a file read on a worker thread reports to what that thread set.
using TRVXLoadMessageHandler = std::function<void(const QString& iMessage)>;
void SetLoadMessageHandler(TRVXLoadMessageHandler iHandler);
TRVXLoadMessageHandler LoadMessageHandler();

// Collects the reader's messages while it lives, then puts back the handler it found.
class TRVXLoadMessages
{
public:
    TRVXLoadMessages();
    ~TRVXLoadMessages();
    TRVXLoadMessages(const TRVXLoadMessages&) = delete;
    TRVXLoadMessages& operator=(const TRVXLoadMessages&) = delete;

    const QStringList& List() const { return fList; }

private:
    QStringList fList;
    TRVXLoadMessageHandler fPrevious;
};

// Progress of a long read, shown by the screens as "Loading Data...". The reader reports one step per
// section; a screen that builds itself from what was read may report its own steps the same way.
class TRVXLoadProgress
{
public:
    virtual ~TRVXLoadProgress() = default;
    virtual void Begin(const QString& iCaption, int iSteps) = 0;
    virtual void Step() = 0;
    virtual void End() = 0;
};
// The progress the reader reports to; none (null) until a screen installs one (for its own thread).
void SetLoadProgress(TRVXLoadProgress* iProgress);
TRVXLoadProgress* LoadProgress();

// Whether an object file ends with the "FileCreated=" line that closes every save. A file without it was
// cut off or damaged after it was written: what it holds may be only part of the analysis.
bool ObjectFileIsComplete(const QString& iFileName);

// Reads an object file (or its lines) into a new object tree and links parents and children by
// identifier. The caller owns the tree returned.
class TRVXObjectLoader
{
public:
    TRVXObjectLoader() = default;
    virtual ~TRVXObjectLoader();
    TRVXObjectLoader(const TRVXObjectLoader&) = delete;
    TRVXObjectLoader& operator=(const TRVXObjectLoader&) = delete;

    // The root of the file's tree; null when the file is missing (after the message) or holds no
    // objects. A section without "RVXID" stops the read with TRVXError and nothing is returned.
    static std::unique_ptr<TRVXSaveableObject> LoadObject(const QString& istrFileName);
    static std::unique_ptr<TRVXSaveableObject> LoadObject(const QStringList& iRVXObject);

    // The root of the file's tree. Only a regular file of at most MaximumFileSize() bytes is read: a
    // folder, device or pipe, or a larger file, is refused with TRVXError naming it.
    std::unique_ptr<TRVXSaveableObject> LoadRVXObjects(const QString& istrFileName);
    // The largest file the reader takes: 256 MB unless the program sets another.
    static qint64 MaximumFileSize();
    static void SetMaximumFileSize(qint64 iBytes);
    std::unique_ptr<TRVXSaveableObject> LoadRVXObjectFromStrings(const QStringList& iRVXObject);
    std::unique_ptr<TRVXSaveableObject> LoadRVXObjectFromText(const QString& iText);
    void ResetLoader();

    bool HideProgressBar() const { return FHideProgress; }
    void SetHideProgressBar(bool Value) { FHideProgress = Value; }

protected:
    virtual void LoadSections();
    virtual void LoadSection(int iSection);
    virtual TRVXSaveableObject* CreateObjectForSection(int iSection);

    void ReportMessage(const QString& iMessage) const;

private:
    struct TEntry
    {
        QByteArrayView Key;
        QByteArrayView Value;
    };
    // The bytes of a section's lines between two headers; a section whose name comes again has more.
    struct TRun
    {
        qsizetype Begin = 0;
        qsizetype End = 0;
        int Next = -1;
    };
    struct TSection
    {
        QByteArrayView Name;
        int FirstRun = -1;
        int LastRun = -1;
    };

    void ParseIni(QByteArray iBytes, bool iUtf8);
    int SectionNamed(QByteArrayView iName) const; // -1 when the text has no section of that name yet
    void GatherEntries(int iSection);             // the section's entries into fSectionEntries
    QString Decode(QByteArrayView iBytes);
    std::unique_ptr<TRVXSaveableObject> ReadParsedText();
    void LinkObjects();
    void DiscardUnreferencedObjects(bool iKeepRoot);
    void ApplyEntry(TRVXSaveableObject& ioObject, QByteArrayView iSectionName, const TEntry& iEntry,
                    int& ioNextProperty);
    bool ConvertValue(const TRVXPropertyInfo& iInfo, QByteArrayView iValue, TRVXPropertyValue& oValue);

    QByteArray fBytes;                 // the file being read; sections and entries point into it
    bool fUtf8 = false;                // else Windows-1252
    bool fLoneCarriageReturns = false; // some CR ends a line without an LF
    QList<TSection> fSections;
    QList<TRun> fRuns;
    std::unordered_multimap<size_t, int> fSectionsByNameHash; // names compare without regard to case
    std::vector<TEntry> fSectionEntries; // the entries of the section being read, reused section after section
    // Short texts decoded lately: a value that recurs row after row (a parent's identifier, a use, a
    // name) becomes one shared string.
    struct TDecodedText
    {
        size_t Hash = 0;
        QString Text;
    };
    std::array<TDecodedText, 256> fRecentTexts;
    TRVXObjectIndex fObjects;
    bool FHideProgress = false;
};
