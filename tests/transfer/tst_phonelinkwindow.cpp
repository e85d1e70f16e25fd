// The "Send To Phone" window driven as a user drives it, under the offscreen platform: the code it shows,
// the Send button's caption and state as files are ticked, a folder of analyses chosen with "...", each
// file listed once, the connection choice and port kept in the settings file, and real sends to the app's
// side running in-process on 127.0.0.1: the ticked files arrive and are named in the window, a file that
// cannot be read stops the send, a wrong code leaves Send offered and three of them lock the window.

#include "analysis/RVXAnalysisRegistry.h"
#include "desktop/RVXDesktop.h"
#include "support/RVXFindNamed.h"
#include "support/RVXScriptedDialogs.h"
#include "support/RVXShownWidgets.h"
#include "support/RVXUserInput.h"
#include "transfer/RVXMobileLinkReceiver.h"
#include "transfer/fmPhoneLinkWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

constexpr int kNetworkWaitMs = 30000;

void WriteFile(const QString& iPath, const QByteArray& iBytes)
{
    QFile file(iPath);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(iPath));
    file.write(iBytes);
}

QString Example(const char* iName)
{
    return QStringLiteral(RVX_EXAMPLES_DIR "/%1.rvxacc").arg(QLatin1String(iName));
}

QStringList EntryNames(const QListWidget* iList)
{
    QStringList names;
    for (int i = 0; i < iList->count(); ++i)
        names.append(iList->item(i)->text());
    return names;
}

QStringList FileNames(const QStringList& iPaths)
{
    QStringList names;
    for (const QString& path : iPaths)
        names.append(QFileInfo(path).fileName());
    names.sort();
    return names;
}

// The app's side, answering on 127.0.0.1 at a free port and writing what it receives into a folder.
struct TApp
{
    explicit TApp(const QString& iCode)
    {
        TRVXMobileLinkReceiver::TOptions options;
        options.Code = iCode;
        options.Folder = Folder.path();
        options.DiscoveryPort = 0;
        options.Bind = QHostAddress::LocalHost;
        Receiver = std::make_unique<TRVXMobileLinkReceiver>(options);
        Ended = std::make_unique<QSignalSpy>(Receiver.get(), &TRVXMobileLinkReceiver::Finished);
    }
    bool Start()
    {
        QString error;
        const bool started = Receiver->Start(error);
        if (!started)
            qWarning("%s", qPrintable(error));
        return started;
    }
    QString Target() const { return QStringLiteral("127.0.0.1:%1").arg(Receiver->DiscoveryPort()); }
    int Port() const { return Receiver->DiscoveryPort(); }

    QTemporaryDir Folder;
    std::unique_ptr<TRVXMobileLinkReceiver> Receiver;
    std::unique_ptr<QSignalSpy> Ended;
};

} // namespace

class TPhoneLinkWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> fHome;
    std::unique_ptr<TRVXDialogsScope> fScope;
    TRVXScriptedDialogs fDialogs;

    // Chooses the specific connection and types the target into the IP Address editor, as a user does.
    // Clicks the tab of that page, as a user does to reach it.
    static void ShowTab(TPhoneLinkForm& ioForm, int iIndex)
    {
        QTabBar* tabs = FindNamed<QTabWidget>(&ioForm, "pcPages")->tabBar();
        ClickAt(tabs, tabs->tabRect(iIndex).center());
    }

    // The address of the app on the Advanced Settings page, then back to the main page.
    static void TypeTarget(TPhoneLinkForm& ioForm, const QString& iTarget)
    {
        ShowTab(ioForm, 1);
        ClickOn(FindNamed<QRadioButton>(&ioForm, "rbSpecificConnection"));
        TypeOver(FindNamed<QLineEdit>(&ioForm, "edIPAddress"), iTarget);
        ShowTab(ioForm, 0);
    }

    // The device's address and the app's port typed into their own boxes on the Advanced Settings page.
    static void TypeAddressAndPort(TPhoneLinkForm& ioForm, const QString& iAddress, int iPort)
    {
        ShowTab(ioForm, 1);
        ClickOn(FindNamed<QRadioButton>(&ioForm, "rbSpecificConnection"));
        TypeOver(FindNamed<QLineEdit>(&ioForm, "edIPAddress"), iAddress);
        TypeOver(FindNamed<QSpinBox>(&ioForm, "edPort"), QString::number(iPort));
        ShowTab(ioForm, 0);
    }

    // Takes the tick off the first entry and puts it back: Send is offered again.
    static void Retick(TPhoneLinkForm& ioForm)
    {
        QListWidgetItem* first = FindNamed<QListWidget>(&ioForm, "lstFiles")->item(0);
        first->setCheckState(Qt::Unchecked);
        first->setCheckState(Qt::Checked);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The Settings folder "..." starts in lives in a private home for the run.
        fHome = std::make_unique<QTemporaryDir>();
        const QByteArray home = fHome->path().toLocal8Bit();
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        qputenv("XDG_DATA_HOME", home + "/.local/share");
        qunsetenv("XDG_DOCUMENTS_DIR");
        RegisterAnalysisClasses();
        fScope = std::make_unique<TRVXDialogsScope>(fDialogs);
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    }
    void cleanupTestCase()
    {
        fScope.reset();
        fHome.reset();
    }
    void init() { fDialogs.Clear(); }

    // What a device on the network says is shown as the text it is, never as markup.
    void aDevicesTextIsShownAsPlainText()
    {
        TPhoneLinkForm form;
        const QString text =
            QStringLiteral("The device at 10.0.0.9:5000 declined: <b style=\"font-size:40px\">Sent</b>");
        Q_EMIT form.Sender().Status(text);
        auto* status = FindNamed<QLabel>(&form, "lblStatus");
        QCOMPARE(status->text(), text);
        QCOMPARE(status->textFormat(), Qt::PlainText);
    }

    // Each window draws its own code: three digits, never a 9, the one shown being the one the link uses.
    void theCodeIsThreeDigitsWithoutANine()
    {
        QSet<QChar> digitsSeen;
        QSet<QString> codes;
        for (int i = 0; i < 100; ++i) {
            TPhoneLinkForm form;
            const QString code = form.Code();
            QCOMPARE(code.size(), 3);
            for (QChar digit : code) {
                QVERIFY2(digit >= u'0' && digit <= u'8', qPrintable(code));
                digitsSeen.insert(digit);
            }
            QCOMPARE(FindNamed<QLabel>(&form, "lblCode")->text(), code);
            QCOMPARE(form.Sender().Profile().Code(), code);
            codes.insert(code);
        }
        QCOMPARE(digitsSeen.size(), 9);
        QVERIFY2(codes.size() > 50, "the codes repeat far more often than chance allows");
    }

    void theSendCaptionFollowsTheTicks_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("allTicked"); // what "Select All" shows
        QTest::newRow("no files") << 0 << QStringList{} << "Send 0 files" << true << false;
        QTest::newRow("one file") << 1 << QStringList{} << "Send 1 file" << true << true;
        QTest::newRow("three files") << 3 << QStringList{} << "Send 3 files" << true << true;
        QTest::newRow("the last tick taken off") << 1 << QStringList{"untick 0"} << "Send 0 files" << false << false;
        QTest::newRow("one of three taken off") << 3 << QStringList{"untick 1"} << "Send 2 files" << true << false;
        QTest::newRow("Select All off") << 3 << QStringList{"all off"} << "Send 0 files" << false << false;
        QTest::newRow("Select All off, then on")
            << 3 << QStringList{"all off", "all on"} << "Send 3 files" << true << true;
        QTest::newRow("one ticked after Select All off")
            << 3 << QStringList{"all off", "tick 2"} << "Send 1 file" << true << false;
        QTest::newRow("each ticked again after Select All off")
            << 2 << QStringList{"all off", "tick 1", "tick 0"} << "Send 2 files" << true << true;
    }
    void theSendCaptionFollowsTheTicks()
    {
        QFETCH(int, files);
        QFETCH(QStringList, steps);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        QFETCH(bool, allTicked);
        TPhoneLinkForm form;
        auto* send = FindNamed<QPushButton>(&form, "btnSend");
        auto* list = FindNamed<QListWidget>(&form, "lstFiles");
        QVERIFY(!send->isEnabled());
        QVERIFY(send->isDefault());

        QStringList paths;
        for (int i = 0; i < files; ++i)
            paths.append(QStringLiteral("/analyses/unit %1.rvxacc").arg(i + 1));
        form.SetFileList(paths);
        QCOMPARE(form.FilePaths(), paths);
        QCOMPARE(list->count(), files);
        for (int i = 0; i < files; ++i) {
            QCOMPARE(list->item(i)->text(), QStringLiteral("unit %1").arg(i + 1));
            QCOMPARE(list->item(i)->checkState(), Qt::Checked);
        }
        for (const QString& step : std::as_const(steps)) {
            const QStringList words = step.split(u' ');
            if (words[0] == u"all")
                FindNamed<QCheckBox>(&form, "chkSelectAll")->setChecked(words[1] == u"on");
            else
                list->item(words[1].toInt())->setCheckState(words[0] == u"tick" ? Qt::Checked : Qt::Unchecked);
        }
        QCOMPARE(send->text(), caption);
        QCOMPARE(send->isEnabled(), enabled);
        QCOMPARE(FindNamed<QCheckBox>(&form, "chkSelectAll")->isChecked(), allTicked);
    }

    void chooseFolderListsItsAnalyses_data()
    {
        QTest::addColumn<QStringList>("chosenFolderHolds"); // empty with cancelled
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QStringList>("settingsFolderHolds");
        QTest::addColumn<QStringList>("listed"); // empty: the list is kept
        QTest::newRow("analyses and another file") << QStringList{"b.rvxacc", "a.rvxacc", "c.txt"} << false
                                                   << QStringList{"s.rvxacc"} << QStringList{"a", "b"};
        QTest::newRow("any extension ending in acc") << QStringList{"t.edacc", "u.acc", "v.accx", "wacc", "x.y.rvxacc"}
                                                     << false << QStringList{} << QStringList{"t", "u", "x.y"};
        QTest::newRow("no analyses in the folder")
            << QStringList{"c.txt"} << false << QStringList{"s.rvxacc"} << QStringList{};
        QTest::newRow("cancelled: the Settings folder is searched")
            << QStringList{} << true << QStringList{"s.rvxacc", "Shopwise.ini"} << QStringList{"s"};
        QTest::newRow("cancelled, no analyses in the Settings folder")
            << QStringList{} << true << QStringList{"Shopwise.ini"} << QStringList{};
    }
    void chooseFolderListsItsAnalyses()
    {
        QFETCH(QStringList, chosenFolderHolds);
        QFETCH(bool, cancelled);
        QFETCH(QStringList, settingsFolderHolds);
        QFETCH(QStringList, listed);
        const QString settingsFolder = GetDocumentsFolder(dfSettings, QStringLiteral("Shopwise"), true);
        QDir(settingsFolder).removeRecursively();
        QVERIFY(QDir().mkpath(settingsFolder));
        for (const QString& name : std::as_const(settingsFolderHolds))
            WriteFile(settingsFolder + name, "");
        QTemporaryDir chosen;
        for (const QString& name : std::as_const(chosenFolderHolds))
            WriteFile(chosen.filePath(name), "");
        const QString searched = cancelled ? settingsFolder : chosen.path();

        TPhoneLinkForm form;
        QVERIFY(ShowActive(form, QSize(600, 720)));
        auto* list = FindNamed<QListWidget>(&form, "lstFiles");
        auto* send = FindNamed<QPushButton>(&form, "btnSend");
        const QStringList before{"/analyses/kept 1.rvxacc", "/analyses/kept 2.rvxacc"};
        form.SetFileList(before);
        fDialogs.Answer(cancelled ? QString() : chosen.path());
        ClickOn(FindNamed<QToolButton>(&form, "btnChooseFolder"));

        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ChooseFolder"});
        QCOMPARE(fDialogs.Asked().constFirst().Text, QStringLiteral("Select Directory"));
        QCOMPARE(fDialogs.Asked().constFirst().Detail, settingsFolder);
        QCOMPARE(FindNamed<QLineEdit>(&form, "edFolder")->text(),
                 cancelled ? QString() : QDir::toNativeSeparators(chosen.path()));
        // The caption waits for the next tick.
        QCOMPARE(send->text(), QStringLiteral("Send 2 files"));
        QVERIFY(send->isEnabled());
        if (listed.isEmpty()) {
            QCOMPARE(form.FilePaths(), before);
            return;
        }
        QCOMPARE(EntryNames(list), listed);
        for (int i = 0; i < list->count(); ++i) {
            QCOMPARE(list->item(i)->checkState(), Qt::Unchecked);
            const QFileInfo file(form.FilePaths()[i]);
            QVERIFY2(file.isAbsolute() && file.exists(), qPrintable(file.filePath()));
            QCOMPARE(file.absolutePath(), QDir(searched).absolutePath());
            QCOMPARE(file.completeBaseName(), listed[i]);
        }
        list->item(0)->setCheckState(Qt::Checked);
        QCOMPARE(send->text(), QStringLiteral("Send 1 file"));
        QVERIFY(send->isEnabled());
        QDir(settingsFolder).removeRecursively();
    }

    // The editors are for the specific choice only; what was typed last is where discovery goes.
    void theConnectionChoiceSetsTheTarget()
    {
        TPhoneLinkForm form;
        QVERIFY(ShowActive(form, QSize(600, 720)));
        ShowTab(form, 1);
        auto* ip = FindNamed<QLineEdit>(&form, "edIPAddress");
        auto* subnet = FindNamed<QLineEdit>(&form, "edSubnet");
        QVERIFY(FindNamed<QRadioButton>(&form, "rbDefaultConnection")->isChecked());
        QVERIFY(!ip->isEnabled());
        QVERIFY(!subnet->isEnabled());
        QCOMPARE(form.DiscoveryTarget(), QString());

        ClickOn(FindNamed<QRadioButton>(&form, "rbSpecificConnection"));
        QVERIFY(ip->isEnabled());
        QVERIFY(subnet->isEnabled());
        QCOMPARE(form.DiscoveryTarget(), QString());
        TypeInto(ip, "192.168.4.20");
        QCOMPARE(form.DiscoveryTarget(), QStringLiteral("192.168.4.20"));
        TypeInto(subnet, "255.255.0.0");
        QCOMPARE(form.DiscoveryTarget(), QStringLiteral("255.255.0.0"));
        PressKey(ip, Qt::Key_Backspace);
        QCOMPARE(form.DiscoveryTarget(), QStringLiteral("192.168.4.2"));

        ClickOn(FindNamed<QRadioButton>(&form, "rbDefaultConnection"));
        QVERIFY(!ip->isEnabled());
        QVERIFY(!subnet->isEnabled());
        QCOMPARE(form.DiscoveryTarget(), QString());
        // Chosen again, the address still on screen is the target again.
        ClickOn(FindNamed<QRadioButton>(&form, "rbSpecificConnection"));
        QCOMPARE(form.DiscoveryTarget(), QStringLiteral("192.168.4.2"));
    }

    void theDiscoveryPortComesFromTheSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("port");
        QTest::newRow("no setting") << QByteArray("[Report]\nFooterText=x\n") << 47390;
        QTest::newRow("a port") << QByteArray("[MobileLink]\nDiscoveryPort=40123\n") << 40123;
        QTest::newRow("not a port") << QByteArray("[MobileLink]\nDiscoveryPort=70000\n") << 47390;
    }
    void theDiscoveryPortComesFromTheSettingsFile()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, port);
        QTemporaryDir folder;
        const QString ini = folder.filePath("Shopwise.ini");
        WriteFile(ini, settings);
        TPhoneLinkForm form;
        form.SetIniFileName(ini);
        QCOMPARE(int(form.DiscoveryPort()), port);
        QVERIFY(ShowActive(form, QSize(600, 720)));
        ShowTab(form, 1);
        QVERIFY(UserCanSee(FindNamed<QSpinBox>(&form, "edPort")));
        QCOMPARE(FindNamed<QSpinBox>(&form, "edPort")->value(), port);
    }

    // The connection typed on Advanced Settings is there again the next time the window opens, whether it
    // was closed or used to send; the examples in the boxes name a device and a mask.
    void theConnectionIsRememberedInTheSettingsFile_data()
    {
        QTest::addColumn<QString>("closedBy");
        QTest::addColumn<bool>("subnetLast");
        QTest::newRow("Cancel, the address typed last") << "btnCancel" << false;
        QTest::newRow("Escape, the subnet typed last") << "escape" << true;
        QTest::newRow("the close box") << "close" << false;
    }
    void theConnectionIsRememberedInTheSettingsFile()
    {
        QFETCH(QString, closedBy);
        QFETCH(bool, subnetLast);
        QTemporaryDir folder;
        const QString ini = folder.filePath("Shopwise.ini");
        WriteFile(ini, "[Mail]\nCommand=\n");
        {
            TPhoneLinkForm form;
            form.SetIniFileName(ini);
            QVERIFY(ShowActive(form, QSize(600, 720)));
            ShowTab(form, 1);
            auto* ip = FindNamed<QLineEdit>(&form, "edIPAddress");
            auto* subnet = FindNamed<QLineEdit>(&form, "edSubnet");
            QVERIFY(ip->placeholderText().contains("192.168.1.20"));
            QVERIFY(subnet->placeholderText().contains("255.255.255.0"));
            ClickOn(FindNamed<QRadioButton>(&form, "rbSpecificConnection"));
            if (subnetLast) {
                TypeInto(ip, "10.1.2.3");
                TypeInto(subnet, "255.255.255.0");
            } else {
                TypeInto(subnet, "255.255.255.0");
                TypeInto(ip, "10.1.2.3");
            }
            TypeOver(FindNamed<QSpinBox>(&form, "edPort"), "40555");
            QCOMPARE(form.DiscoveryPort(), quint16(40555));
            if (closedBy == u"escape") {
                PressKey(&form, Qt::Key_Escape);
            } else if (closedBy == u"close") {
                form.close();
            } else {
                ShowTab(form, 0);
                ClickOn(FindNamed<QPushButton>(&form, "btnCancel"));
            }
            QVERIFY(!form.isVisible());
        }
        QCOMPARE(QSettings(ini, QSettings::IniFormat).value("Mail/Command").toString(), QString());

        TPhoneLinkForm again;
        again.SetIniFileName(ini);
        QVERIFY(ShowActive(again, QSize(600, 720)));
        ShowTab(again, 1);
        QVERIFY(FindNamed<QRadioButton>(&again, "rbSpecificConnection")->isChecked());
        QCOMPARE(FindNamed<QLineEdit>(&again, "edIPAddress")->text(), "10.1.2.3");
        QVERIFY(FindNamed<QLineEdit>(&again, "edIPAddress")->isEnabled());
        QCOMPARE(FindNamed<QLineEdit>(&again, "edSubnet")->text(), "255.255.255.0");
        QCOMPARE(FindNamed<QSpinBox>(&again, "edPort")->value(), 40555);
        QCOMPARE(again.DiscoveryPort(), quint16(40555));
        QCOMPARE(again.DiscoveryTarget(), subnetLast ? "255.255.255.0" : "10.1.2.3");

        // Back to the default connection: that is what the next window starts with.
        ClickOn(FindNamed<QRadioButton>(&again, "rbDefaultConnection"));
        again.reject();
        TPhoneLinkForm third;
        third.SetIniFileName(ini);
        QCOMPARE(third.DiscoveryTarget(), QString());
        QVERIFY(FindNamed<QRadioButton>(&third, "rbDefaultConnection")->isChecked());
        QCOMPARE(FindNamed<QLineEdit>(&third, "edIPAddress")->text(), "10.1.2.3");
    }

    // Paths that name the same file (a relative one, one through "..", a link to it) make one entry, and
    // the file goes once.
    void eachFileIsListedOnce()
    {
        QTemporaryDir folder;
        const QString original = Example("office-suite");
        QVERIFY(QFile::link(original, folder.filePath("link.rvxacc")));
        const QString relative = QDir::current().relativeFilePath(original);
        TPhoneLinkForm form;
        QVERIFY(ShowActive(form, QSize(600, 720)));
        form.SetFileList({original, relative, QStringLiteral(RVX_EXAMPLES_DIR "/../examples/office-suite.rvxacc"),
                          folder.filePath("link.rvxacc"), Example("high-street-shop"), original});
        auto* list = FindNamed<QListWidget>(&form, "lstFiles");
        QCOMPARE(EntryNames(list), (QStringList{"office-suite", "high-street-shop"}));
        QCOMPARE(form.FilePaths().constFirst(), QFileInfo(original).canonicalFilePath());
        QCOMPARE(FindNamed<QPushButton>(&form, "btnSend")->text(), "Send 2 files");
    }

    // The ticked files, and only they, reach the app that was given the code on screen; the window echoes
    // every line it sent and says how it went.
    void sendsTheTickedFilesToTheApp()
    {
        TPhoneLinkForm form;
        QVERIFY(ShowActive(form, QSize(600, 720)));
        TApp app(FindNamed<QLabel>(&form, "lblCode")->text());
        QVERIFY(app.Start());
        form.SetDiscoveryTime(500);
        QVERIFY(FindNamed<QLabel>(&form, "lblInstructions")->text().contains("your phone or tablet app"));
        form.SetFileList({Example("high-street-shop"), Example("overall-store"), Example("office-suite")});
        FindNamed<QListWidget>(&form, "lstFiles")->item(1)->setCheckState(Qt::Unchecked);
        TypeAddressAndPort(form, "127.0.0.1", app.Port());
        QCOMPARE(form.DiscoveryTarget(), "127.0.0.1");
        QCOMPARE(int(form.DiscoveryPort()), app.Port());

        QSignalSpy finished(&form.Sender(), &TRVXPhoneLinkSender::Finished);
        auto* send = FindNamed<QPushButton>(&form, "btnSend");
        QCOMPARE(send->text(), QStringLiteral("Send 2 files"));
        ClickAt(send);
        QVERIFY(!send->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kNetworkWaitMs);
        QTRY_VERIFY(send->isEnabled()); // the window has taken the end of the send from its queue
        QTRY_COMPARE_WITH_TIMEOUT(app.Ended->count(), 1, kNetworkWaitMs);

        QVERIFY2(app.Ended->constFirst().at(0).toBool(), qPrintable(app.Ended->constFirst().at(1).toString()));
        QCOMPARE(FileNames(app.Receiver->FilesWritten()),
                 (QStringList{"high-street-shop.rvxacc", "office-suite.rvxacc"}));
        const auto result = finished.constFirst().at(0).value<TRVXPhoneLinkSender::TResult>();
        QCOMPARE(result.StreamsComplete, 1);
        // The pane says how the link went and names each file delivered, never the files' own lines.
        const QStringList echoed = FindNamed<QPlainTextEdit>(&form, "memSent")->toPlainText().split(u'\n');
        QCOMPARE(echoed.constFirst(), "Looking for the app at 127.0.0.1...");
        QVERIFY(echoed.contains("Waiting for the code on 1 device(s)..."));
        QVERIFY(echoed.contains("Delivered high-street-shop (14 Market Street, Harrogate) to MobileLinkReceiver."));
        QVERIFY(echoed.contains(
            "Delivered office-suite (Second Floor, Quayside House, Newcastle upon Tyne) to MobileLinkReceiver."));
        QCOMPARE(echoed.constLast(), "Sent 2 files to MobileLinkReceiver.");
        QCOMPARE(echoed.size(), 5);
        QVERIFY2(FindNamed<QLabel>(&form, "lblStatus")->text().startsWith("Sent 2 files"),
                 qPrintable(FindNamed<QLabel>(&form, "lblStatus")->text()));
        QCOMPARE(fDialogs.AskedKinds(), QStringList{});
        // Send is offered again for another device or another choice of files.
        QVERIFY(send->isEnabled());
    }

    // A ticked file that is no analysis stops the send once the app has proved the code: the reader's
    // message is shown and the app is given nothing.
    void aFileThatCannotBeReadStopsTheSend()
    {
        QTemporaryDir folder;
        const QString garbage = folder.filePath("Corner Shop.rvxacc");
        WriteFile(garbage, "This is a shopping list, not an analysis.\r\nMilk\r\nBread\r\n");
        TPhoneLinkForm form;
        QVERIFY(ShowActive(form, QSize(600, 720)));
        TApp app(form.Code());
        QVERIFY(app.Start());
        form.SetDiscoveryTime(500);
        form.SetFileList({Example("high-street-shop"), garbage});
        TypeTarget(form, app.Target());

        QSignalSpy finished(&form.Sender(), &TRVXPhoneLinkSender::Finished);
        ClickAt(FindNamed<QPushButton>(&form, "btnSend"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kNetworkWaitMs);

        const auto result = finished.constFirst().at(0).value<TRVXPhoneLinkSender::TResult>();
        QVERIFY(result.Stopped);
        QCOMPARE(result.StreamsComplete, 0);
        QTRY_COMPARE(fDialogs.AskedKinds(), QStringList{"ShowError"}); // shown from the window's queue
        QCOMPARE(fDialogs.AskedTexts().constFirst(), result.Messages.constFirst());
        QVERIFY(!fDialogs.AskedTexts().constFirst().isEmpty());
        QCOMPARE(app.Receiver->StreamBytesReceived(), 0);
        QVERIFY(app.Receiver->FilesWritten().isEmpty());
        QVERIFY(QDir(app.Folder.path()).isEmpty());
        const QString echoed = FindNamed<QPlainTextEdit>(&form, "memSent")->toPlainText();
        QVERIFY2(!echoed.contains("Delivered") && !echoed.contains(u'='), qPrintable(echoed));
        QVERIFY(echoed.contains(result.Messages.constFirst()));
        // Once the file is unticked (or mended), Send is there to try again.
        QVERIFY(FindNamed<QPushButton>(&form, "btnSend")->isEnabled());
    }

    // A target the link cannot use is refused before anything is sent; the ticks offer Send again.
    void aTargetThatIsNoAddressIsRefused()
    {
        TPhoneLinkForm form;
        QVERIFY(ShowActive(form, QSize(600, 720)));
        form.SetFileList({Example("high-street-shop")});
        TypeTarget(form, "my phone");
        auto* send = FindNamed<QPushButton>(&form, "btnSend");
        ClickOn(send);
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ShowError"});
        QVERIFY2(fDialogs.AskedTexts().constFirst().contains("my phone"),
                 qPrintable(fDialogs.AskedTexts().constFirst()));
        QVERIFY(!form.Sender().IsRunning());
        // The address can be mended and Send pressed again at once.
        QVERIFY(send->isEnabled());
    }

    // A wrong code leaves Send offered for another try; three wrong codes and the window sends nothing more: it says so
    // when it happens and at every Send.
    void threeWrongCodesLockTheWindow()
    {
        QTemporaryDir settings;
        const QString ini = settings.filePath(QStringLiteral("Shopwise.ini"));
        TPhoneLinkForm form;
        form.SetIniFileName(ini);
        QVERIFY(ShowActive(form, QSize(600, 720)));
        form.SetDiscoveryTime(300);
        form.SetFileList({Example("office-suite")});
        auto* send = FindNamed<QPushButton>(&form, "btnSend");
        QSignalSpy finished(&form.Sender(), &TRVXPhoneLinkSender::Finished);
        for (int attempt = 1; attempt <= 3; ++attempt) {
            TApp app(QStringLiteral("999")); // never a code the window draws
            QVERIFY(app.Start());
            TypeTarget(form, app.Target());
            QVERIFY(send->isEnabled());
            ClickOn(send);
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), attempt, kNetworkWaitMs);
            QVERIFY(app.Receiver->FilesWritten().isEmpty());
            QCOMPARE(form.Sender().Profile().WrongCodes(), attempt);
            // The window takes the end of a send from its event queue, after the signal.
            QTRY_COMPARE(fDialogs.AskedKinds().size(), attempt < 3 ? 0 : 1);
            QTRY_COMPARE(send->isEnabled(), attempt < 3);
        }
        const QString refused =
            QStringLiteral("A wrong code was entered three times. Sending to the phone is refused for ");
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ShowError"});
        QVERIFY2(fDialogs.AskedTexts().constFirst().startsWith(refused),
                 qPrintable(fDialogs.AskedTexts().constFirst()));

        // Locked, Send stays greyed whatever is ticked, and the window says why.
        QVERIFY(FindNamed<QLabel>(&form, "lblStatus")->text().startsWith(refused));
        Retick(form);
        QVERIFY(!send->isEnabled());
        QCOMPARE(send->text(), "Send 1 file");
        QCOMPARE(finished.count(), 3);

        // The count is kept beside the settings file: a window opened again is refused too.
        TPhoneLinkForm again;
        again.SetIniFileName(ini);
        QVERIFY(ShowActive(again, QSize(600, 720)));
        again.SetFileList({Example("office-suite")});
        QVERIFY(!FindNamed<QPushButton>(&again, "btnSend")->isEnabled());
        QVERIFY(FindNamed<QLabel>(&again, "lblStatus")->text().startsWith(refused));
        QVERIFY(QFile::exists(settings.filePath(QStringLiteral("PhoneLinkTries.ini"))));
    }

    // The device that answered is listed with a tick and sent to; untick it, and the next Send asks it
    // nothing, says why and sends nothing until it is ticked again.
    void anUntickedDeviceIsNotAskedForTheCode()
    {
        TPhoneLinkForm form;
        QVERIFY(ShowActive(form, QSize(600, 720)));
        form.SetDiscoveryTime(300);
        form.SetFileList({Example("office-suite")});
        auto* send = FindNamed<QPushButton>(&form, "btnSend");
        auto* devices = FindNamed<QListWidget>(&form, "lstDevices");
        QCOMPARE(FindNamed<QTabWidget>(&form, "pcPages")->currentWidget()->objectName(), "tsMain");
        QVERIFY(devices->isVisible());
        QCOMPARE(devices->count(), 0);
        QSignalSpy finished(&form.Sender(), &TRVXPhoneLinkSender::Finished);
        const QString code = FindNamed<QLabel>(&form, "lblCode")->text();

        TApp first(code);
        QVERIFY(first.Start());
        TypeTarget(form, first.Target());
        ClickOn(send);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kNetworkWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(first.Ended->count(), 1, kNetworkWaitMs);
        QCOMPARE(first.Receiver->FilesWritten().size(), 1);
        QCOMPARE(devices->count(), 1);
        QCOMPARE(devices->item(0)->text(), "MobileLinkReceiver (127.0.0.1)");
        QCOMPARE(devices->item(0)->checkState(), Qt::Checked);

        QCOMPARE(FindNamed<QTabWidget>(&form, "pcPages")->currentWidget()->objectName(), "tsMain");
        QVERIFY(devices->isVisible());
        devices->item(0)->setCheckState(Qt::Unchecked);
        TApp second(code);
        QVERIFY(second.Start());
        TypeTarget(form, second.Target());
        QTRY_VERIFY(send->isEnabled());
        ClickOn(send);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kNetworkWaitMs);
        QTRY_VERIFY(send->isEnabled());
        QCOMPARE(finished.last().at(0).value<TRVXPhoneLinkSender::TResult>().Chosen, 0);
        QTest::qWait(300);
        QCOMPARE(second.Ended->count(), 0); // never paired with, so never told anything
        QVERIFY(second.Receiver->FilesWritten().isEmpty());
        QCOMPARE(devices->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(FindNamed<QLabel>(&form, "lblStatus")->text(), "Tick the devices to send to, then press Send again.");

        devices->item(0)->setCheckState(Qt::Checked);
        ClickOn(send);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 3, kNetworkWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(second.Ended->count(), 1, kNetworkWaitMs);
        QCOMPARE(second.Receiver->FilesWritten().size(), 1);
        QCOMPARE(fDialogs.AskedKinds(), QStringList{});
    }
};

QTEST_MAIN(TPhoneLinkWindowTest)
#include "tst_phonelinkwindow.moc"
