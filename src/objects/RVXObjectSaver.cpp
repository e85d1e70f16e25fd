/*
 * Writes an object tree depth first: each object's section of "Name=value" lines, then its
 * contained objects, then its children. CreateTextForObject resets the buffer and takes the
 * decimal point from the current locale, so each save starts fresh. When saving to a file, fFlush
 * hands the text on in pieces of at least 32 KB. If a write fails in Windows-1252, TNeedsUtf8
 * starts the whole file again in UTF-8.
 */
#include "objects/RVXObjectSaver.h"

#include "objects/RVXClassRegistry.h"
#include "objects/RVXClock.h"
#include "objects/RVXError.h"
#include "objects/RVXObject.h"
#include "objects/RVXTextFile.h"
#include "objects/RVXValueForms.h"

#include <QLocale>

namespace {

// An unrecognised kind gives an empty value.
QString FormatValue(const TRVXPropertyInfo& iInfo, const QVariant& iValue, QChar iDecimalPoint)
{
    switch (iInfo.Kind) {
    case pkText:
        return EncodeTextValue(iValue.toString());
    case pkInteger:
        return QString::number(iValue.toInt());
    case pkBoolean:
        return iValue.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case pkEnumeration: {
        const int ordinal = iValue.toInt();
        // An ordinal with no identifier is written as its number: with identifiers {"A","B"},
        // ordinal 5 gives "5".
        return (ordinal >= 0 && ordinal < iInfo.EnumIdentifiers.size()) ? iInfo.EnumIdentifiers.at(ordinal)
                                                                        : QString::number(ordinal);
    }
    case pkDouble:
    case pkDateTime:
        return FloatToFileText(iValue.toDouble(), iDecimalPoint);
    case pkCurrency:
        // Currency is held in ten-thousandths, so a raw value of 25000 is written as 2.5.
        return FloatToFileText(static_cast<double>(iValue.toLongLong()) / 10000.0, iDecimalPoint);
    }
    return QString();
}

// The user's long time form without the time zone Qt's long form adds: the file's form never had one.
QString LongTimeFormat(const QLocale& iLocale)
{
    const QString qtForm = iLocale.timeFormat(QLocale::LongFormat);
    QString format;
    bool quoted = false;
    // Quote characters are kept, and a 't' inside quotes is literal text, not the time-zone field.
    for (QChar c : qtForm) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        format += c;
    }
    // Removing the 't' can leave a stray space, as in "HH:mm:ss t", which simplified() trims to
    // "HH:mm:ss".
    return format.simplified();
}

} // namespace

QString FileCreatedText(const QDateTime& iWhen, const QLocale& iLocale)
{
    QString text = iLocale.toString(iWhen.date(), QLocale::ShortFormat);
    // A time of exactly midnight is left out, so only the date is written.
    if (iWhen.time() != QTime(0, 0))
        text += u' ' + iLocale.toString(iWhen.time(), LongTimeFormat(iLocale));
    return text;
}

void TRVXObjectSaver::SaveObject(TRVXSaveableObject* iObjectToSave, const QString& istrFileName)
{
    TRVXObjectSaver saver;
    saver.SaveRVXObjects(iObjectToSave, istrFileName);
}

void TRVXObjectSaver::SaveObject(TRVXSaveableObject* iObjectToSave, QStringList& ostrlFile)
{
    TRVXObjectSaver saver;
    saver.CreateStringListForObject(iObjectToSave, ostrlFile);
}

namespace {
// Thrown inside the writer when Windows-1252 cannot hold a text, to start again in UTF-8.
struct TNeedsUtf8
{
};
} // namespace

void TRVXObjectSaver::SaveRVXObjects(TRVXSaveableObject* iObjectToSave, const QString& istrFileName)
{
    // The file is written piece by piece, so a large tree never sits in memory as one text.
    const auto save = [&](bool iUtf8) {
        TRVXTextFileWriter file(istrFileName, iUtf8);
        // A failed write is taken to mean the encoding cannot hold the text, and it aborts this
        // attempt.
        fFlush = [&file](QStringView iText) {
            if (!file.Write(iText))
                throw TNeedsUtf8();
        };
        QString rest = CreateTextForObject(iObjectToSave);
        // Flushing stops here, so the last stretch and the closing line go out in a single write.
        fFlush = nullptr;
        rest.append(u"\r\nFileCreated=");
        rest.append(FileCreatedText(rvx::currentDateTime(), QLocale()));
        rest.append(u"\r\n");
        if (!file.Write(rest))
            throw TNeedsUtf8();
        // Commit is reached only after every piece has been written.
        file.Commit();
    };
    try {
        save(false);
    } catch (const TNeedsUtf8&) {
        // fFlush captured the writer of the failed attempt, so it is cleared before the UTF-8
        // retry and before rethrowing any other error.
        fFlush = nullptr;
        save(true);
    } catch (...) {
        fFlush = nullptr;
        throw;
    }
}

void TRVXObjectSaver::FlushIfLong()
{
    constexpr qsizetype kFlushSize = 32 * 1024;
    // Without fFlush, as when building a string list, all the text stays in fText.
    if (fFlush && fText.size() >= kFlushSize) {
        fFlush(fText);
        fText.resize(0); // keeps the buffer for the next stretch
    }
}

void TRVXObjectSaver::CreateStringListForObject(TRVXSaveableObject* iObjectToSave, QStringList& ostrlFile)
{
    ostrlFile = CreateTextForObject(iObjectToSave).split(QStringLiteral("\r\n"));
    // Text that ends in CR LF splits into a trailing empty element, which is dropped here.
    ostrlFile.removeLast(); // after the last line break
}

QString TRVXObjectSaver::CreateTextForObject(TRVXSaveableObject* iObjectToSave)
{
    fText.clear();
    fCurrentSection.clear();
    fDecimalPoint = QLocale().decimalPoint().at(0);
    WriteObject(iObjectToSave);
    return std::exchange(fText, {}); // what was not flushed yet
}

void TRVXObjectSaver::AppendLine(QStringView iLine)
{
    fText.append(iLine);
    fText.append(u"\r\n");
}

void TRVXObjectSaver::ObjectWritten(TRVXSaveableObject* /*obj*/) {}

void TRVXObjectSaver::WriteObject(TRVXSaveableObject* iObject)
{
    const QString key = TRVXClassRegistry::Instance().KeyForObject(*iObject);
    // An object of a class without a key could only be written under the previous section's name,
    // which would merge it into that object on reading.
    if (key.isEmpty())
        throw TRVXError(QStringLiteral("Objects of class %1 cannot be saved").arg(iObject->ClassName()));
    fCurrentSection = key + u':' + iObject->RVXID();
    ObjectWritten(iObject);
    // Each section is preceded by a blank line, so the text begins with CR LF.
    AppendLine(u"");
    fText.append(u'[');
    fText.append(fCurrentSection);
    fText.append(u"]\r\n");
    WriteProperties(*iObject);
    // Flushing only between objects means every piece handed on ends at a line break.
    FlushIfLong();

    TRVXNamedObjectList contained;
    iObject->GetListOfContainedObjects(contained);
    for (const auto& entry : contained) {
        // Entries without an object are skipped.
        if (entry.Object)
            WriteObject(entry.Object);
    }
    if (auto* node = dynamic_cast<TRVXObject*>(iObject)) {
        for (int i = 0; i < node->NumberOfChildren(); ++i)
            WriteObject(node->Child(i));
    }
}

void TRVXObjectSaver::WriteProperties(const TRVXSaveableObject& iObject)
{
    for (const TRVXPropertyInfo& info : iObject.PropertyTable()) {
        fText.append(info.Name);
        fText.append(u'=');
        fText.append(FormatValue(info, info.Read(iObject), fDecimalPoint));
        fText.append(u"\r\n");
    }
}
