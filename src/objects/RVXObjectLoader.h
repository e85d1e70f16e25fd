#pragma once

#include "objects/rvxsaveableobject.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>

// Problems the reader meets: a missing file and each entry it cannot apply ("class; key; value").
// The screens show them; the command line prints them. With no handler they go to qWarning.
using TRVXLoadMessageHandler = std::function<void(const QString& iMessage)>;
void SetLoadMessageHandler(TRVXLoadMessageHandler iHandler);

// Progress of a long read, shown by the screens as "Loading Data...".
class TRVXLoadProgress
{
public:
    virtual ~TRVXLoadProgress() = default;
    virtual void Begin(const QString& iCaption, int iSteps) = 0;
    virtual void Step() = 0;
    virtual void End() = 0;
};
void SetLoadProgress(TRVXLoadProgress* iProgress);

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

    std::unique_ptr<TRVXSaveableObject> LoadRVXObjects(const QString& istrFileName);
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
        QStringView Key;
        QStringView Value;
    };
    struct TSection
    {
        QStringView Name;
        QList<TEntry> Entries;
    };

    void ParseIni(const QString& iText);
    std::unique_ptr<TRVXSaveableObject> ReadParsedText();
    void LinkObjects();
    void DiscardUnreferencedObjects(bool iKeepRoot);
    void ApplyEntry(TRVXSaveableObject& ioObject, QStringView iSectionName, const TEntry& iEntry, int& ioNextProperty);

    QString fText; // the text being read; sections and entries are views into it
    QList<TSection> fSections;
    QHash<QString, int> fSectionByName;
    TRVXObjectIndex fObjects;
    bool FHideProgress = false;
};
