// The object file reader's text rules and class registry, with the classes this layer knows.

#include "objects/RVXClassRegistry.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectLoader.h"
#include "objects/RVXObjectSaver.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// A fresh loader each call. The result is null when the text makes no object, and a stopping error
// is thrown as TRVXError.
std::unique_ptr<TRVXSaveableObject> Read(const QString& iText)
{
    TRVXObjectLoader loader;
    return loader.LoadRVXObjectFromText(iText);
}

} // namespace

class TestObjectLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registryHoldsTheFixedKeys()
    {
        const TRVXClassRegistry& registry = TRVXClassRegistry::Instance();
        // The registry holds 55 entries, with indexes 0 to 54.
        QCOMPARE(registry.Count(), 55);
        QCOMPARE(registry.Entry(0).Key, QStringLiteral("TRVXEstate"));
        QCOMPARE(registry.Entry(54).Key, QStringLiteral("TRVXFixedUpliftList"));
        QCOMPARE(registry.IndexForKey(u"TRVXGlobalValuationSettings"), 26);
        // Lookup is case sensitive: "trvxestate" misses just as "Nonsense" does, and both give 3,
        // not the index 0 that "TRVXEstate" holds.
        QCOMPARE(registry.IndexForKey(u"trvxestate"), 3);
        QCOMPARE(registry.IndexForKey(u"Nonsense"), 3);
    }

    void unknownAndValuationKeysReadAsPlaceholders_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("writtenKey");
        QTest::newRow("valuation class") << "TRVXEstate"
                                         << "TRVXEstate"
                                         << "TRVXEstate";
        // A TRVXCost section becomes TRVXAdvancedCost and is saved under the new key. An unknown
        // key or one in another case becomes TRVXPortfolioManager, and the key read is not kept.
        QTest::newRow("cost reads as advanced cost") << "TRVXCost"
                                                     << "TRVXAdvancedCost"
                                                     << "TRVXAdvancedCost";
        QTest::newRow("unknown key") << "Mystery"
                                     << "TRVXPortfolioManager"
                                     << "TRVXPortfolioManager";
        QTest::newRow("key in other case") << "trvxloan"
                                           << "TRVXPortfolioManager"
                                           << "TRVXPortfolioManager";
    }
    void unknownAndValuationKeysReadAsPlaceholders()
    {
        QFETCH(QString, key);
        QFETCH(QString, className);
        QFETCH(QString, writtenKey);
        // Even as a placeholder the object takes its RVXID and Tag from the section's entries.
        std::unique_ptr<TRVXSaveableObject> root = Read("[" + key + ":ID1]\nRVXID=ID1\nTag=5\n");
        QVERIFY(root);
        QCOMPARE(root->ClassName(), className);
        QCOMPARE(root->RVXID(), QStringLiteral("ID1"));
        QCOMPARE(root->Tag(), 5);
        QStringList lines;
        TRVXObjectSaver::SaveObject(root.get(), lines);
        // The header is expected on the saver's second line. value() gives an empty string if the
        // list is shorter, so a short save fails the compare instead of crashing.
        QCOMPARE(lines.value(1), "[" + writtenKey + ":ID1]");
    }

    void iniRulesOfTheReader()
    {
        // Gathers the messages reported while it is in scope, each as "class; entry; value". The
        // List() checks below depend on this.
        const TRVXLoadMessages messages;
        // The stray line before any section, the empty Name and the comment raise no message. The
        // header and the key and value around "=" are trimmed of blanks, and a value is split only
        // at its first "=".
        const QString text = "stray=line before any section\n"
                             "\t[ TRVXEstate:A1 ]  \n"
                             "; a comment\n"
                             "  RVXID = A1  \n"
                             "Name=\n"
                             "NoValuationWarnings\n"
                             "Notes=  trimmed  \n"
                             "[trvxestate:a1]\n"
                             "Tag=7\n"
                             "ValuationSettingsIndex=x=y\n";
        std::unique_ptr<TRVXSaveableObject> root = Read(text);
        auto* estate = dynamic_cast<TRVXObject*>(root.get());
        QVERIFY(estate);
        QCOMPARE(estate->RVXID(), QStringLiteral("A1"));
        QCOMPARE(estate->Notes(), QStringLiteral("trimmed"));
        QCOMPARE(estate->Tag(), 7); // the second header continued the first section
        // A line without "=" is an entry named and valued by the whole line.
        QCOMPARE(messages.List(), (QStringList{"TRVXEstate; NoValuationWarnings; NoValuationWarnings",
                                               "TRVXEstate; ValuationSettingsIndex; x=y"}));
    }

    void badValuesAreReportedAndTheReadGoesOn()
    {
        // An unreadable or out-of-range value is reported and leaves the field as it was: Tag
        // stays 0 and DestroyChildrenOnFree stays true. Reading goes on, so Notes after them is
        // still set.
        const TRVXLoadMessages messages;
        std::unique_ptr<TRVXSaveableObject> root =
            Read("[TRVXEstate:A1]\nRVXID=A1\nTag=seven\n"
                 "DestroyChildrenOnFree=maybe\nValuationSettingsIndex=99999999999\n"
                 "Notes=kept\n");
        auto* estate = dynamic_cast<TRVXObject*>(root.get());
        QVERIFY(estate);
        QCOMPARE(estate->Notes(), QStringLiteral("kept"));
        QCOMPARE(estate->Tag(), 0);
        QVERIFY(estate->DestroyChildrenOnFree());
        QCOMPARE(messages.List(), (QStringList{"TRVXEstate; Tag; seven", "TRVXEstate; DestroyChildrenOnFree; maybe",
                                               "TRVXEstate; ValuationSettingsIndex; 99999999999"}));
    }

    void localeSectionsMakeNoObject()
    {
        // Locale sections make no object. The second [Locale] opens a new section, so its Tag=3
        // never reaches the estate.
        std::unique_ptr<TRVXSaveableObject> root =
            Read("[Locale]\nRVXID=L\nDecimalSeparator=,\n[TRVXEstate:A1]\nRVXID=A1\n[Locale]\nTag=3\n");
        QVERIFY(root);
        QCOMPARE(root->RVXID(), QStringLiteral("A1"));
        QCOMPARE(root->Tag(), 0);
    }

    void sectionWithoutIdentifierStopsTheRead()
    {
        try {
            // The first section is fine, but the second has no RVXID, and that throws and stops
            // the whole read.
            Read("[TRVXEstate:A1]\nRVXID=A1\n[TRVXEstate:A2]\nTag=1\n");
            QFAIL("the read should have stopped");
        } catch (const TRVXError& e) {
            QCOMPARE(e.Message(), QStringLiteral("The section [TRVXEstate:A2] has no RVXID entry"));
        }
    }

    void missingFileIsReportedAndGivesNothing()
    {
        const TRVXLoadMessages messages;
        QTemporaryDir dir;
        const QString path = dir.filePath("absent.rvxacc");
        // A missing file gives null and a message, not an exception.
        QVERIFY(!TRVXObjectLoader::LoadObject(path));
        QCOMPARE(messages.List(), QStringList{"File " + path + " does not exist"});
    }

    // Only a regular file within the size limit is read: a device, a pipe or a folder is refused at once
    // (never read until memory runs out, never waited on), as is a file above the limit.
    void whatIsNoFileOrTooLargeIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("device") << "device"
                                << "is not a file but a folder, device or pipe, and is not read.";
        QTest::newRow("pipe") << "pipe"
                              << "is not a file but a folder, device or pipe, and is not read.";
        QTest::newRow("folder") << "folder"
                                << "is not a file but a folder, device or pipe, and is not read.";
        QTest::newRow("link to a device") << "link"
                                          << "is not a file but a folder, device or pipe, and is not read.";
        // The test lowers the limit to 1 MB, and the message gives both sizes in MB.
        QTest::newRow("too large") << "large"
                                   << "is 2 MB, larger than the 1 MB the program reads; it is not read.";
    }
    void whatIsNoFileOrTooLargeIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString path = dir.filePath("analysis.rvxacc");
        const qint64 limit = TRVXObjectLoader::MaximumFileSize();
        // The limit is shared by all loads. The guard restores it when the slot ends, even on an
        // early return from a failed check, so later rows see the original value.
        const auto restore = qScopeGuard([limit] { TRVXObjectLoader::SetMaximumFileSize(limit); });
        if (kind == u"device") {
            path = QStringLiteral("/dev/zero");
        } else if (kind == u"pipe") {
            // Creates a named pipe with no writer, owner read and write only.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == u"link") {
            // A symbolic link to the device must be refused like the device itself, so the check
            // looks at what the link points to.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
            TRVXObjectLoader::SetMaximumFileSize(1024 * 1024);
            QFile large(path);
            QVERIFY(large.open(QIODevice::WriteOnly));
            // Extends the empty file to 2 MB of zero bytes.
            QVERIFY(large.resize(2 * 1024 * 1024));
        }
        // For the device, pipe, folder and link, the completeness check must return true, so the
        // refusal comes from LoadObject. The zero-filled file is exempt, as trailing zeros make a
        // file incomplete (row "zeros after the closing line").
        QVERIFY(ObjectFileIsComplete(path) || kind == u"large");
        try {
            TRVXObjectLoader::LoadObject(path);
            QFAIL("the read should have been refused");
        } catch (const TRVXError& e) {
            QVERIFY2(e.Message().startsWith(path) || e.Message().contains(path), qPrintable(e.Message()));
            QVERIFY2(e.Message().endsWith(message), qPrintable(e.Message()));
        }
    }

    void textWithoutSectionsGivesNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("entries only") << "RVXID=1\nName=x\n";
        // The explicit length keeps the characters that follow the embedded zero in the string.
        QTest::newRow("binary") << QString::fromLatin1("\x01\x02\xff[\x00]\x7f", 8);
        QTest::newRow("only a locale") << "[Locale]\nRVXID=1\n";
    }
    void textWithoutSectionsGivesNothing()
    {
        QFETCH(QString, text);
        QVERIFY(!Read(text));
    }

    void aFileIsCompleteWhenItEndsWithItsClosingLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("complete");
        // Saved form: CRLF line ends, an empty first line, and the "FileCreated=" line last.
        const QByteArray saved = "\r\n[TRVXPortfolio:P]\r\nRVXID=P\r\n\r\nFileCreated=16/12/2026 12:00:00\r\n";
        QTest::newRow("as saved") << saved << true;
        QTest::newRow("lines ended by LF only") << QByteArray(saved).replace("\r\n", "\n") << true;
        QTest::newRow("no line end after it") << saved.chopped(2) << true;
        // The cut leaves "FileCre", a partial closing line, which does not count.
        QTest::newRow("closing line cut") << saved.left(saved.indexOf("FileCreated") + 7) << false;
        QTest::newRow("cut before the closing line") << saved.left(saved.indexOf("FileCreated")) << false;
        QTest::newRow("cut in a section") << saved.left(20) << false;
        // Inserts 500 sections of 16 bytes after the first line end, about 8000 bytes, and the
        // closing line at the end is still found.
        QTest::newRow("long file") << QByteArray(saved).insert(2, QByteArray("[A:1]\r\nRVXID=1\r\n").repeated(500))
                                   << true;
        QTest::newRow("zeros after the closing line") << saved + QByteArray(64, '\0') << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    // Every save closes the file with its "FileCreated=" line; a file without it was cut off.
    void aFileIsCompleteWhenItEndsWithItsClosingLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, complete);
        QTemporaryDir dir;
        const QString path = dir.filePath("file.rvxacc");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QCOMPARE(ObjectFileIsComplete(path), complete);
    }

    void placeholdersBelowTheRootAreDropped()
    {
        // The estate names the portfolio as its parent, but as a placeholder it is not kept, so
        // the portfolio has no children.
        std::unique_ptr<TRVXSaveableObject> root =
            Read("[TRVXPortfolio:P]\nRVXID=P\n[TRVXEstate:E]\nRVXID=E\nParentID=P\n");
        auto* portfolio = dynamic_cast<TRVXObject*>(root.get());
        QVERIFY(portfolio);
        QCOMPARE(portfolio->NumberOfChildren(), 0);
    }
};

// Builds a main that runs the test class without creating an application object.
QTEST_APPLESS_MAIN(TestObjectLoader)
#include "tst_objectloader.moc"
