#pragma once

#include "objects/rvxsaveableobject.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <functional>

// The text of a file's closing "FileCreated=" line: the date in the locale's short form and the time in
// its long form (without a time zone); a time of exactly midnight is left out. Nothing reads it back.
QString FileCreatedText(const QDateTime& iWhen, const QLocale& iLocale);

// Writes an object tree as the text object-file format: one section per object, headed
// "[" + class key + ":" + identifier + "]", with one "Name=value" line per persisted property.
class TRVXObjectSaver
{
public:
    TRVXObjectSaver() = default;
    virtual ~TRVXObjectSaver() = default;

    // Writes the whole file (with its closing "FileCreated=" line), replacing any file of that
    // name atomically; throws TRVXError when the file cannot be written.
    static void SaveObject(TRVXSaveableObject* iObjectToSave, const QString& istrFileName);
    // The lines of the tree, without the "FileCreated=" line.
    static void SaveObject(TRVXSaveableObject* iObjectToSave, QStringList& ostrlFile);

    void SaveRVXObjects(TRVXSaveableObject* iObjectToSave, const QString& istrFileName);
    virtual void CreateStringListForObject(TRVXSaveableObject* iObjectToSave, QStringList& ostrlFile);

protected:
    // Runs once for every object whose section header has been decided.
    virtual void ObjectWritten(TRVXSaveableObject* obj);
    // The tree as one text, every line ended by CR LF, without the "FileCreated=" line.
    QString CreateTextForObject(TRVXSaveableObject* iObjectToSave);

private:
    void WriteObject(TRVXSaveableObject* iObject);
    void WriteProperties(const TRVXSaveableObject& iObject);
    void AppendLine(QStringView iLine);

    // Hands a long enough stretch of written text to fFlush, when writing a file piece by piece.
    void FlushIfLong();

    QString fText;
    std::function<void(QStringView)> fFlush;
    QString fCurrentSection;
    QChar fDecimalPoint;
};
