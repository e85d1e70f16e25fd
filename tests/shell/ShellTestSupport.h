#pragma once

// Helpers of the main window tests: a private home folder for the whole test program (documents, settings,
// the desktop's data), controls found by name, analysis files written and read back, and a recorder of
// the web addresses and folders the program asks the desktop to open.

#include "calculator/CalculatorTestSupport.h"

#include "analysis/RVXAccTransaction.h"
#include "analysis/RVXAccommodation.h"
#include "analysis/RVXAnalysisRegistry.h"
#include "desktop/RVXMailHandOff.h"
#include "objects/RVXDateTime.h"
#include "objects/RVXObjectLoader.h"
#include "objects/RVXObjectSaver.h"
#include "shell/RVXShellSettings.h"
#include "shell/fmShopwise.h"
#include "support/RVXSampleLettings.h"
#include "support/RVXScriptedDialogs.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QNetworkProxy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

// Everything the program writes for the user (documents, settings, desktop data) goes below one temporary
// folder for the whole run; no test touches the real user's files.
class TShellTestHome
{
public:
    TShellTestHome()
    {
        const QByteArray home = fHome.path().toLocal8Bit();
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        qputenv("XDG_DATA_HOME", home + "/.local/share");
        qputenv("XDG_CACHE_HOME", home + "/.cache");
        qunsetenv("XDG_DOCUMENTS_DIR");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        RegisterAnalysisClasses();
    }

    QString Path(const QString& iRelative = {}) const { return fHome.filePath(iRelative); }
    // Empties the product's folders, so that each test starts without lists or placement.
    void ClearProductFolders() const { QDir(Path(QStringLiteral("Documents/RVX"))).removeRecursively(); }

private:
    QTemporaryDir fHome;
};

// What every main-window test program shares: the private home and the scripted dialogs for the whole
// run, and before each test empty product folders, an empty script and a fresh work folder.
class TShellTestCase : public QObject
{
    Q_OBJECT

protected:
    QString Work(const QString& iName) const { return fWork->filePath(iName); }

    std::unique_ptr<TShellTestHome> fHome;
    TRVXScriptedDialogs fDialogs;

private:
    std::unique_ptr<TRVXDialogsScope> fScope;
    std::unique_ptr<QTemporaryDir> fWork;

private Q_SLOTS:
    void initTestCase()
    {
        fHome = std::make_unique<TShellTestHome>();
        fScope = std::make_unique<TRVXDialogsScope>(fDialogs);
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); // the test web servers are on loopback
    }
    void cleanupTestCase()
    {
        TShopwiseQuickCalcForm::WaitForFileTypeRegistration();
        fScope.reset();
        fWork.reset();
        fHome.reset();
    }
    void init()
    {
        fHome->ClearProductFolders();
        fDialogs.Clear();
        SetMailCommand({});
        fWork = std::make_unique<QTemporaryDir>();
    }
};

// The page the main window shows: "tsGettingStarted" or "tsAnalysis".
inline QString ShownPage(const TShopwiseQuickCalcForm* iForm)
{
    const auto* pages = iForm ? iForm->findChild<QStackedWidget*>(QStringLiteral("pcMain")) : nullptr;
    return pages && pages->currentWidget() ? pages->currentWidget()->objectName() : QString();
}

// Records the addresses handed to the desktop (web pages, folders) instead of opening them.
class TUrlRecorder : public QObject
{
    Q_OBJECT

public:
    TUrlRecorder()
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "Open");
    }
    ~TUrlRecorder() override
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QList<QUrl> Opened;

public Q_SLOTS:
    void Open(const QUrl& iUrl) { Opened.append(iUrl); }
};

// A zoned analysis of two zones and an area, written to iFileName.
inline void WriteZonedAnalysis(const QString& iFileName, const QString& iAddress = QStringLiteral("1 High Street"),
                               double iZoneARate = 50)
{
    TSampleLetting letting;
    letting.ZoneARate = iZoneARate;
    letting.Address = iAddress;
    letting.Town = QStringLiteral("Leeds");
    letting.ZoneAreas = {400, 300};
    letting.ZoneDivisors = {};
    letting.AncillaryArea = 200;
    WriteSampleLetting(iFileName, letting);
}

inline std::unique_ptr<TRVXSaveableObject> ReadBack(const QString& iFileName)
{
    return TRVXObjectLoader::LoadObject(iFileName);
}

inline void WriteBytes(const QString& iFileName, const QByteArray& iBytes)
{
    QFile file(iFileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(iBytes);
}

inline QByteArray ReadBytes(const QString& iFileName)
{
    QFile file(iFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Shows the window and waits until it can take input.
inline bool ShowWindow(TShopwiseQuickCalcForm& ioForm)
{
    ioForm.show();
    ioForm.activateWindow();
    return QTest::qWaitForWindowActive(&ioForm);
}

// The title as the window shows it: "[*]" is where the mark of unsaved changes goes.
inline QString ShownTitle(const QWidget& iWindow)
{
    QString title = iWindow.windowTitle();
    return title.replace(QStringLiteral("[*]"), iWindow.isWindowModified() ? QStringLiteral("*") : QString());
}

inline void Trigger(const QObject* iForm, const char* iAction)
{
    if (QAction* action = FindNamed<QAction>(iForm, QLatin1String(iAction)))
        action->trigger();
}
