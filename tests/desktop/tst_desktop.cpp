// Per-user folders, launching, version information, the user's name, the mail hand-off and the dialogs
// service with the model's questions routed to it.

#include "desktop/RVXDesktop.h"
#include "desktop/RVXDialogs.h"
#include "desktop/RVXFormSettings.h"
#include "desktop/RVXMailHandOff.h"
#include "desktop/RVXProgramSettings.h"
#include "objects/RVXError.h"
#include "objects/RVXModelQuestions.h"
#include "objects/RVXObject.h"
#include "support/RVXScriptedDialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

namespace {

// Prepends a shell line and adds owner execute permission. A failing QVERIFY here returns only
// from this helper: the test is marked failed, but its caller carries on.
void WriteScript(const QString& iPath, const QByteArray& iBody)
{
    QFile file(iPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + iBody);
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
}

// Points the documents location at a fresh home folder for one test.
class TemporaryHome
{
public:
    // The old HOME is kept for the destructor. XDG_CONFIG_HOME is unset so that configuration,
    // such as user-dirs.dirs, is looked up under the temporary home.
    TemporaryHome() : fOldHome(qgetenv("HOME"))
    {
        qputenv("HOME", fHome.path().toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
    }
    ~TemporaryHome() { qputenv("HOME", fOldHome); }
    QString Path(const QString& iRelative = {}) const { return fHome.filePath(iRelative); }

private:
    QByteArray fOldHome;
    QTemporaryDir fHome;
};

} // namespace

// Records the files handed to the desktop's opener instead of opening them.
class TOpenedFiles : public QObject
{
    Q_OBJECT

public:
    // Registering a handler for the file scheme makes QDesktopServices::openUrl hand local files
    // to the Open slot instead of the system opener. The destructor removes the handler.
    TOpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~TOpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> Opened;

public Q_SLOTS:
    // The name must match the "Open" string given to setUrlHandler, because the handler is invoked
    // by name.
    void Open(const QUrl& iUrl) { Opened.append(iUrl); }
};

class TestDesktop : public QObject
{
    Q_OBJECT

    QTemporaryDir fWork;

private Q_SLOTS:
    // Runs after each test and clears the mail command setting, its environment variable, the
    // dialogs service and both question handlers, so no test sees another test's settings.
    void cleanup()
    {
        SetMailCommand({});
        qunsetenv("SHOPWISE_MAIL_COMMAND");
        SetDialogs(nullptr);
        SetConfirmationHandler({});
        SetTextPromptHandler({});
    }

    // The rows map kinds 0 to 5 to the product folder, Temp, Settings, Templates, the desktop and
    // Export, and an unknown kind gives the product folder. With no product the folder is General.
    // A product already written with a prefix folder, using either slash, is used as it stands,
    // case included.
    void documentsFolderKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("expected");
        QTest::newRow("product folder") << 0 << "Shopwise"
                                        << "Documents/RVX/Shopwise/";
        QTest::newRow("temp") << 1 << "Shopwise"
                              << "Documents/RVX/Shopwise/Temp/";
        QTest::newRow("settings") << 2 << "Shopwise"
                                  << "Documents/RVX/Shopwise/Settings/";
        QTest::newRow("templates") << 3 << "Shopwise"
                                   << "Documents/RVX/Shopwise/Templates/";
        QTest::newRow("desktop") << 4 << "Shopwise"
                                 << "Desktop/";
        QTest::newRow("export") << 5 << "Shopwise"
                                << "Documents/RVX/Shopwise/Export/";
        QTest::newRow("unknown kind") << 9 << "Shopwise"
                                      << "Documents/RVX/Shopwise/";
        QTest::newRow("no product") << 2 << ""
                                    << "Documents/General/Settings/";
        QTest::newRow("prefix given") << 2 << "RVX\\Shopwise"
                                      << "Documents/RVX/Shopwise/Settings/";
        QTest::newRow("prefix in other case") << 0 << "rvx\\Other"
                                              << "Documents/rvx/Other/";
        QTest::newRow("prefix with slash") << 3 << "RVX/Shopwise"
                                           << "Documents/RVX/Shopwise/Templates/";
        QTest::newRow("other product") << 5 << "Valuer"
                                       << "Documents/RVX/Valuer/Export/";
    }
    void documentsFolderKinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, product);
        QFETCH(QString, expected);
        TemporaryHome home;

        // Without creation the path is only computed and nothing is made on disk. The second call
        // makes the folder and returns the same path.
        QCOMPARE(GetDocumentsFolder(kind, product, false), home.Path(expected));
        QVERIFY(!QFileInfo::exists(home.Path(expected)));
        QCOMPARE(GetDocumentsFolder(kind, product, true), home.Path(expected));
        QVERIFY(QFileInfo(home.Path(expected)).isDir());
    }

    void documentsFolderFollowsTheUsersDocumentsSetting()
    {
        TemporaryHome home;
        QVERIFY(QDir().mkpath(home.Path(".config")));
        QFile dirs(home.Path(".config/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
        dirs.close();
        // The documents folder comes from the user's user-dirs.dirs with $HOME expanded, so the
        // folder here is Dokumente rather than Documents.
        QCOMPARE(GetDocumentsFolder(2, "Shopwise", true), home.Path("Dokumente/RVX/Shopwise/Settings/"));
    }

    void uncreatableFolderGivesTheProgramsFolder()
    {
        TemporaryHome home;
        // A plain file named Documents makes creating the folder fail. With creation asked for,
        // the program's own folder with a trailing slash is returned instead, and without creation
        // the computed path is still returned.
        QFile blocker(home.Path("Documents")); // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString programFolder = QCoreApplication::applicationDirPath() + "/";
        QCOMPARE(GetDocumentsFolder(2, "Shopwise", true), programFolder);
        QCOMPARE(GetDocumentsFolder(2, "Shopwise", false), home.Path("Documents/RVX/Shopwise/Settings/"));
    }

    void launchingWhatIsNotThereRaises_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("missing file") << fWork.filePath("no such report.pdf");
        QTest::newRow("empty name") << QString();
    }
    void launchingWhatIsNotThereRaises()
    {
        QFETCH(QString, fileName);
        try {
            LaunchFile(fileName, {}, {});
            QFAIL("no error raised");
        } catch (const TRVXError& error) {
            // A missing file and an empty name both give this message, with nothing after the word
            // launch.
            QCOMPARE(error.Message(), QStringLiteral("Cannot launch "));
        }
    }

    void launchingAProgramPassesParametersAndFolder()
    {
        QTemporaryDir folder;
        const QString program = fWork.filePath("record-launch");
        WriteScript(program,
                    "{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > \"$1.part\" && mv \"$1.part\" \"$1\"\n");
        // The parameter text is split on blanks with double quotes kept together, so "two words"
        // arrives as one argument.
        LaunchFile(program, "launched.txt \"two words\" three", folder.path());

        QFile record(folder.filePath("launched.txt"));
        // Launching does not wait for the program, so the check polls until the record appears.
        QTRY_VERIFY(record.exists());
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLocal8Bit(record.readAll()).split('\n', Qt::SkipEmptyParts);
        // The working folder is compared through its canonical path, since pwd prints the resolved
        // folder.
        QCOMPARE(lines, QStringList({QDir(folder.path()).canonicalPath(), "launched.txt", "two words", "three"}));
    }

    // A written document that has been swapped for an executable script (in a shared folder, between
    // writing and opening) goes to the desktop's opener as a document: the script never runs.
    void aWrittenDocumentIsNeverRunAsAProgram()
    {
        const TOpenedFiles opener;
        const QString pdf = fWork.filePath("report.pdf");
        const QString ran = fWork.filePath("the script ran");
        // The file is named as a PDF but is an executable script whose only effect is to create
        // the marker file.
        WriteScript(pdf, "touch \"" + ran.toLocal8Bit() + "\"\n");
        OpenWrittenFile(pdf, "The PDF file");
        QCOMPARE(opener.Opened, QList<QUrl>{QUrl::fromLocalFile(pdf)});
        // Gives a script that was wrongly started time to create its marker before the check.
        QTest::qWait(300);
        QVERIFY(!QFile::exists(ran));
    }

    void versionOfTheRunningProgram()
    {
        // The expected values come from the running test program's build. An empty path reads the
        // running program too, as the last check shows.
        const TEXEVersionData data = GetExeVersionInfo(QCoreApplication::applicationFilePath());
        QCOMPARE(data.CompanyName, "RVX Software");
        QCOMPARE(data.ProductName, "Shopwise");
        QVERIFY(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(data.FileVersion).hasMatch());
        QCOMPARE(data.ProductVersion, data.FileVersion);
        QVERIFY(data.LegalCopyright.startsWith("Copyright"));
        QCOMPARE(data.OriginalFileName, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QVERIFY(data.LegalTrademarks.isEmpty());
        QCOMPARE(GetExeVersionInfo({}).FileVersion, data.FileVersion);
    }

    void versionOfAnotherFileRaises()
    {
        // A file without this program's version data throws, and so does a missing file.
        QVERIFY_THROWS_EXCEPTION(TRVXError, GetExeVersionInfo("/bin/sh"));
        QVERIFY_THROWS_EXCEPTION(TRVXError, GetExeVersionInfo(fWork.filePath("missing.exe")));
    }

    void userNameIsTheAccountName()
    {
        const passwd* entry = getpwuid(geteuid());
        QVERIFY(entry);
        // The user's name is the account name of the effective user ID, read from the password
        // database.
        QCOMPARE(GetWindowsUserName(), QString::fromLocal8Bit(entry->pw_name));
    }

    void mailHandOffPassesTheMessageAsArguments()
    {
        const QString capture = fWork.filePath("mail-arguments");
        const QString command = fWork.filePath("capture-mail");
        // Each argument is written followed by a NUL byte, so arguments with blanks, quotes or
        // line breaks come back exactly as they were passed.
        WriteScript(command, ": > \"$CAPTURE\"; for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$CAPTURE\"; done\n");
        qputenv("CAPTURE", capture.toLocal8Bit());
        qputenv("SHOPWISE_MAIL_COMMAND", command.toLocal8Bit());

        const QString analysis = fWork.filePath("Shop unit 4.rvxacc");
        const QString report = fWork.filePath("Analysis - 4 High St.pdf");
        for (const QString& path : {analysis, report}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        TRVXMailMessage message;
        // The subject holds shell syntax, to check that it is passed as one literal argument and
        // never read by a shell.
        message.Subject = "Rental Analysis File \"$(rm -rf ~)\"; `x`";
        message.Body = "\n\n\nCreated with the RVX Shopwise - https://www.rvx.example/shopwise";
        // The report is given as a relative path. The expected arguments show it resolved against
        // the working folder at Send time into an absolute path.
        message.Attachments = {analysis, QDir(fWork.path()).relativeFilePath(report)};
        const QString oldCurrent = QDir::currentPath();
        QDir::setCurrent(fWork.path());
        CreateMailHandOff()->Send(message);
        QDir::setCurrent(oldCurrent);

        QFile file(capture);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList arguments = QString::fromUtf8(file.readAll()).split(QChar(0));
        // The NUL after the last argument leaves an empty piece at the end of the split.
        QCOMPARE(arguments.takeLast(), QString());
        // Expected argument order: --utf8, then --subject and --body each with its text, then one
        // --attach per attachment in list order.
        QCOMPARE(arguments, QStringList({"--utf8", "--subject", message.Subject, "--body", message.Body, "--attach",
                                         analysis, "--attach", report}));
    }

    void mailSettingWinsOverTheEnvironment()
    {
        qputenv("SHOPWISE_MAIL_COMMAND", "/from/environment");
        QCOMPARE(MailCommand(), "/from/environment");
        SetMailCommand("/from/setting");
        QCOMPARE(MailCommand(), "/from/setting");
        SetMailCommand({});
        qunsetenv("SHOPWISE_MAIL_COMMAND");
        // The setting wins over the environment variable, and with neither present the command is
        // xdg-email.
        QCOMPARE(MailCommand(), "xdg-email");
    }

    void mailFailuresRaise_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("attachmentExists");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("missing command") << QByteArray() << true << "No e-mail program was found";
        // A failing command's error output is carried into the raised message.
        QTest::newRow("command fails") << QByteArray("echo 'no mail client configured' >&2; exit 3\n") << true
                                       << "no mail client configured";
        // A missing attachment is reported before the command runs. The script's marker is named
        // after its own path, $0, which is why the check below looks for command plus .ran.
        QTest::newRow("missing attachment") << QByteArray("touch \"$0.ran\"\n") << false << "Cannot attach";
    }
    void mailFailuresRaise()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, attachmentExists);
        QFETCH(QString, messagePart);
        QTemporaryDir folder;
        const QString command = folder.filePath("mail");
        if (!script.isEmpty())
            WriteScript(command, script);
        SetMailCommand(command);
        TRVXMailMessage message{"Rental Analysis File", "body", {folder.filePath("Analysis.rvxacc")}};
        if (attachmentExists) {
            QFile file(message.Attachments.first());
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        try {
            CreateMailHandOff()->Send(message);
            QFAIL("the failure was reported as success");
        } catch (const TRVXError& error) {
            QVERIFY2(error.Message().contains(messagePart), qPrintable(error.Message()));
        }
        // Checked for every row, but only the missing-attachment script would make the marker.
        QVERIFY(!QFileInfo::exists(command + ".ran"));
    }

    void withoutAServiceQuestionsGetTheCautiousAnswer()
    {
        // With no service installed, every question gets the cautious answer: no, Cancel, or an
        // empty text or file name.
        QVERIFY(!Dialogs().ConfirmYesNo("Delete everything?"));
        QCOMPARE(Dialogs().ConfirmYesNoCancel("Save changes?"), TRVXAnswer::Cancel);
        QCOMPARE(Dialogs().AskForText("initial", "Enter a name", false), QString());
        QCOMPARE(Dialogs().ChooseFileToSave({}), QString());
    }

    // Scopes nest: leaving the inner scope puts the outer service back, and leaving the outer
    // scope leaves none, so the last message is recorded by nobody.
    void scopeInstallsAndRestores()
    {
        TRVXScriptedDialogs outer;
        TRVXScriptedDialogs inner;
        {
            TRVXDialogsScope useOuter(outer);
            {
                TRVXDialogsScope useInner(inner);
                Dialogs().ShowInformation("inner");
            }
            Dialogs().ShowError("outer");
        }
        Dialogs().ShowInformation("nobody");
        QCOMPARE(inner.AskedTexts(), QStringList{"inner"});
        QCOMPARE(outer.AskedKinds(), QStringList{"ShowError"});
    }

    void scriptedDialogsAnswerInOrderAndRecord()
    {
        TRVXScriptedDialogs scripted;
        // Answers are queued and used in the order the questions are asked. A text answer is
        // trimmed, so "  new name " gives "new name".
        scripted.Answer(TRVXAnswer::Yes).Answer(TRVXAnswer::Cancel).Answer("  new name ").Answer("/tmp/a.rvxacc");
        QVERIFY(scripted.ConfirmYesNo("First?"));
        QCOMPARE(scripted.ConfirmYesNoCancel("Save changes?"), TRVXAnswer::Cancel);
        QCOMPARE(scripted.AskForText("old name", "Name", false), "new name");
        QCOMPARE(scripted.ChooseFileToSave({"Save your analysis", "*.rvxacc", "rvxacc", "/home", true}),
                 "/tmp/a.rvxacc");
        // With no answer left the question gets an empty answer and is listed as unanswered by its
        // prompt. A password answer is never recorded in Detail.
        QCOMPARE(scripted.AskForPassword("secret", "Enter password"), QString());
        QCOMPARE(scripted.AskedKinds(), QStringList({"ConfirmYesNo", "ConfirmYesNoCancel", "AskForText",
                                                     "ChooseFileToSave", "AskForPassword"}));
        QCOMPARE(scripted.Asked().at(2).Detail, "old name");
        QCOMPARE(scripted.Asked().at(4).Detail, QString()); // a password never lands in the record
        QCOMPARE(scripted.Unanswered(), QStringList{"Enter password"});
        QCOMPARE(scripted.UnusedAnswers(), 0);
    }

    void modelQuestionsReachTheService()
    {
        TRVXScriptedDialogs scripted;
        TRVXDialogsScope use(scripted);
        // Routes the model's confirmations and text prompts through whichever dialogs service is
        // installed, here the scripted one.
        ConnectModelQuestionsToDialogs();

        TRVXObject parent;
        auto* child = new TRVXObject;
        parent.AddChild(child, -1);
        scripted.Answer(TRVXAnswer::No).Answer(TRVXAnswer::Yes).Answer("Unit 4");
        // Destroying with confirmation asks first. The answer No keeps the child in place, and the
        // next answer, Yes, removes it, after which Child(0) gives nullptr.
        QVERIFY(!parent.DestroyChild(0, true));
        QCOMPARE(parent.Child(0), child);
        QVERIFY(parent.DestroyChild(0, true));
        QCOMPARE(parent.Child(0), nullptr);
        QCOMPARE(PromptForText("Description", "New analysis"), "Unit 4");

        QCOMPARE(scripted.AskedKinds(), QStringList({"ConfirmYesNo", "ConfirmYesNo", "AskForText"}));
        QVERIFY(scripted.Asked().at(0).Text.startsWith("Remove "));
        // The second argument of PromptForText reaches the service as the question's Detail.
        QCOMPARE(scripted.Asked().at(2).Detail, "New analysis");
    }

    // The program's settings file: each value's default where the file has none, what one instance keeps
    // read by another, and the sections and keys files of earlier releases have.
    void theProgramSettingsKeepEachValueUnderItsKey()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Shopwise.ini"));
        const TRVXProgramSettings fresh(file);
        // These are the defaults of a file with no values. A settings object with no file at all
        // reads the same defaults.
        QCOMPARE(fresh.LogoFilePath(), QStringLiteral("c:\\"));
        QCOMPARE(fresh.FooterText(), QStringLiteral("Signed by                           on behalf of"));
        QVERIFY(!fresh.ShowDiscountedNER());
        QVERIFY(fresh.DesignerPasswordHash().isEmpty());
        QVERIFY(fresh.DiscountRateText().isEmpty());
        QVERIFY(TRVXProgramSettings(QString()).DiscountRateText().isEmpty()); // no file at all

        TRVXProgramSettings kept(file);
        kept.SetLogoFilePath(QStringLiteral("/home/me/logo.png"));
        kept.SetFooterText(QStringLiteral("For Smith & Co"));
        kept.SetShowDiscountedNER(true);
        kept.SetDesignerPasswordHash(QByteArrayLiteral("$argon2id$hash"));
        kept.SetDiscountRatePercent(7.5);
        QCOMPARE(fresh.PhoneLink().DiscoveryPort, quint16(0));
        kept.SetPhoneLink(
            {true, QStringLiteral("192.168.1.20"), QStringLiteral("255.255.255.0"), QStringLiteral("Subnet"), 40555});
        // A second object reading the same file sees every value the first one set, including the
        // phone link that was saved with its port, whose default is 0.
        const TRVXProgramSettings other(file);
        QCOMPARE(other.LogoFilePath(), QStringLiteral("/home/me/logo.png"));
        QCOMPARE(other.FooterText(), QStringLiteral("For Smith & Co"));
        QVERIFY(other.ShowDiscountedNER());
        QCOMPARE(other.DesignerPasswordHash(), QByteArrayLiteral("$argon2id$hash"));
        QCOMPARE(other.DiscountRateText(), QStringLiteral("7.5"));
        const TRVXProgramSettings::TPhoneLink link = other.PhoneLink();
        QVERIFY(link.SpecificConnection);
        QCOMPARE(link.IPAddress, QStringLiteral("192.168.1.20"));
        QCOMPARE(link.Subnet, QStringLiteral("255.255.255.0"));
        QCOMPARE(link.Target, QStringLiteral("Subnet"));
        QCOMPARE(link.DiscoveryPort, quint16(40555));

        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(written.readAll());
        // The values land in the sections and keys that earlier files use. The discount rate of
        // 7.5 is stored as text, and a specific phone link connection is written as
        // Connection=Specific.
        for (const char* line : {"[Report]", "LogoPath=/home/me/logo.png", "ShowDiscountedNER=true", "[Designer]",
                                 "PasswordHash=", "[Calculator]", "DiscountRate=7.5", "[MobileLink]",
                                 "Connection=Specific", "DiscoveryPort=40555"})
            QVERIFY2(text.contains(QLatin1String(line)), line);
    }

    // The form settings file: a placement kept and read back, a part of it missing or not a number read as
    // none; the addresses and the mail entry written only where the file has none; the largest file size
    // read only when it is a size above 0.
    void theFormSettingsKeepEachValueUnderItsKey()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ShopwiseFormSettings.ini"));
        TRVXFormSettings settings(file);
        QVERIFY(!settings.Placement().Saved);
        // The rectangle is kept as edges: Right is 40 + 800 = 840 and Bottom is 30 + 600 = 630.
        settings.SetPlacement(QRect(40, 30, 800, 600), true);
        const TRVXFormSettings::TPlacement kept = settings.Placement();
        QVERIFY(kept.Saved && kept.Maximized);
        QCOMPARE(kept.Left, std::optional<int>(40));
        QCOMPARE(kept.Right, std::optional<int>(840));
        QCOMPARE(kept.Bottom, std::optional<int>(630));
        {
            // The block ends the QSettings object so its changes are written to the file before
            // the settings are read again. A Top that is not a number and a missing Left both read
            // as none.
            QSettings store(file, QSettings::IniFormat);
            store.setValue(QStringLiteral("ZoneAForm/Top"), QStringLiteral("high"));
            store.remove(QStringLiteral("ZoneAForm/Left"));
            store.setValue(QStringLiteral("Internet/HomePage"), QStringLiteral(" https://example.org/ "));
        }
        QCOMPARE(settings.Placement().Top, std::nullopt);
        QCOMPARE(settings.Placement().Left, std::nullopt);

        // Writes defaults only for missing keys: the home page set above is kept, with its blanks
        // trimmed, the update address gets its default, and an empty mail command entry is
        // written.
        settings.WriteMissingEntries(QStringLiteral("https://default.example"), QStringLiteral("https://default/v"));
        QCOMPARE(settings.HomePage(), QStringLiteral("https://example.org/")); // kept as the user set it
        QCOMPARE(settings.UpdateInformation(), QStringLiteral("https://default/v"));
        QCOMPARE(settings.MailCommand(), QString());
        QVERIFY(QSettings(file, QSettings::IniFormat).contains(QStringLiteral("Mail/Command")));

        for (const auto& [stored, megabytes] :
             {std::pair{"300", 300}, std::pair{"0", 0}, std::pair{"-5", 0}, std::pair{"lots", 0}}) {
            // The temporary QSettings is destroyed at the end of the statement, which writes the
            // value before it is read. "300" reads as 300, while "0", "-5" and "lots" all read as
            // 0.
            QSettings(file, QSettings::IniFormat)
                .setValue(QStringLiteral("Files/MaximumFileSizeMB"), QString::fromLatin1(stored));
            QCOMPARE(settings.MaximumFileSizeMB(), qint64(megabytes));
        }
    }
};

// A core application without a GUI gives applicationDirPath and the event loop that QTRY_VERIFY
// and qWait need.
QTEST_GUILESS_MAIN(TestDesktop)
#include "tst_desktop.moc"
