// Registering the program for its file types in the user's data folder.

#include "desktop/RVXFileTypes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString ReadAll(const QString& iFileName)
{
    QFile file(iFileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestFileTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registersTheTypeAndTheOpener()
    {
        QTemporaryDir data;
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        RegisterFileAssociation("rvxacc", "/opt/Shop wise/bin/shop\"wise$1");

        const QString package = ReadAll(data.filePath("mime/packages/shopwise-rvxacc.xml"));
        QVERIFY(package.contains("<mime-type type=\"application/x-shopwise-rvxacc\">"));
        QVERIFY(package.contains("<glob pattern=\"*.rvxacc\"/>"));
        // Files show the program's icon (installed as "shopwise" in the icon theme).
        QVERIFY(package.contains("<icon name=\"shopwise\"/>"));

        const QString entry = ReadAll(data.filePath("applications/shopwise-rvxacc.desktop"));
        // The path is one quoted argument: its space, quote and dollar sign cannot split or expand it.
        QVERIFY2(entry.contains("Exec=\"/opt/Shop wise/bin/shop\\\\\"wise\\\\$1\" %f\n"), qPrintable(entry));
        QVERIFY(entry.contains("MimeType=application/x-shopwise-rvxacc;\n"));
        QVERIFY(entry.contains("NoDisplay=true\n"));
        QVERIFY(entry.contains("Icon=shopwise\n"));
    }

    void anUnwritableDataFolderIsIgnored()
    {
        QTemporaryDir data;
        QFile blocker(data.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("XDG_DATA_HOME", data.filePath("file").toUtf8()); // a file where a folder should be
        RegisterFileAssociation("edacc", "/usr/bin/shopwise");
        QVERIFY(!QFile::exists(data.filePath("file/applications/shopwise-edacc.desktop")));
    }
};

QTEST_GUILESS_MAIN(TestFileTypes)
#include "tst_filetypes.moc"
