// Text files: Windows-1252 with CR LF, UTF-8 with a mark when needed, atomic replacement.

#include "objects/RVXError.h"
#include "objects/RVXTextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives the raw bytes, or an empty array when the file cannot be opened, so comparisons see the
// exact encoding.
QByteArray ReadBytes(const QString& iFileName)
{
    QFile file(iFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestTextFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linesAreWrittenInWindows1252WithCrLf_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
        // Every line ends in CR LF, the last one included, and an empty first line still writes
        // its CR LF.
        QTest::newRow("ascii") << QStringList{"", "[A:1]", "Name="} << QByteArray("\r\n[A:1]\r\nName=\r\n");
        QTest::newRow("pound") << QStringList{"Rent=\u00A3500"}
                               << QByteArray("Rent=\xA3"
                                             "500\r\n");
        QTest::newRow("euro and dashes") << QStringList{"\u20AC \u2013 \u201C"} << QByteArray("\x80 \x96 \x93\r\n");
        // When a line holds a character that Windows-1252 cannot represent, the output is UTF-8
        // with a byte order mark in front.
        QTest::newRow("not in Windows-1252") << QStringList{"\u0141\u00F3d\u017A"}
                                             << QByteArray("\xEF\xBB\xBF\xC5\x81\xC3\xB3"
                                                           "d\xC5\xBA\r\n");
        // No lines give no bytes at all, not even a mark.
        QTest::newRow("no lines") << QStringList{} << QByteArray();
    }
    void linesAreWrittenInWindows1252WithCrLf()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        QCOMPARE(EncodeTextFileLines(lines), bytes);
    }

    void bytesAreDecodedByTheirForm_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Bytes that carry no mark and do not form UTF-8 are read as Windows-1252.
        QTest::newRow("windows-1252") << QByteArray("\xA3\x80\x9F") << QString::fromUtf8("\u00A3\u20AC\u0178");
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF\xC2\xA3") << QString::fromUtf8("\u00A3");
        QTest::newRow("utf-8 without mark") << QByteArray("\xC5\x81\xC3\xB3") << QString::fromUtf8("\u0141\u00F3");
        // A byte that Windows-1252 leaves unassigned becomes the character with the same code.
        QTest::newRow("unassigned byte") << QByteArray("\x81") << QString(QChar(0x81));
        QTest::newRow("ascii") << QByteArray("Town=Leeds\r\n") << QStringLiteral("Town=Leeds\r\n");
    }
    void bytesAreDecodedByTheirForm()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(DecodeTextFileBytes(bytes), text);
    }

    void savingReplacesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("list.txt");
        WriteTextFileAtomically(path, {"old", "lines", "here"});
        // The second write replaces the three old lines completely, and the listing below shows
        // that no extra file is left in the folder.
        WriteTextFileAtomically(path, {"new"});
        QCOMPARE(ReadBytes(path), QByteArray("new\r\n"));
        QCOMPARE(ReadTextFile(path), QStringLiteral("new\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"list.txt"});
    }

    void failedSaveRaisesAndLeavesWhatWasThere()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("taken");
        // A folder standing at the target path makes the write throw and is left as it was; a
        // missing parent folder and reading an absent file also throw TRVXError.
        QVERIFY_THROWS_EXCEPTION(TRVXError, WriteTextFileAtomically(dir.filePath("taken"), {"x"}));
        QVERIFY(QFileInfo(dir.filePath("taken")).isDir());
        QVERIFY_THROWS_EXCEPTION(TRVXError, WriteTextFileAtomically(dir.filePath("missing/list.txt"), {"x"}));
        QVERIFY_THROWS_EXCEPTION(TRVXError, ReadTextFile(dir.filePath("absent.txt")));
    }
};

QTEST_APPLESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
