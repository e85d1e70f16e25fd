// The main window driven as a user drives it, under the offscreen platform: start-up and the command
// line, the getting-started page, placement, closing with the save question, the model and recalculation
// choices, new analysis, switching views, wide windows, the update check against a local web server,
// e-mailing the file, the phone link's window, the host's import and the file-type registration.

#include "ShellTestSupport.h"

#include "calculator/RVXAccomScrollBox.h"
#include "desktop/RVXDateBox.h"
#include "desktop/RVXMailHandOff.h"
#include "schedule/fmEvidenceSchedule.h"
#include "shell/RVXUpdateCheck.h"
#include "shell/fmUserGuide.h"
#include "support/RVXModalDriver.h"
#include "transfer/fmPhoneLinkWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

namespace {

// Answers every request on loopback with one fixed HTTP response.
class TLoopbackWebServer : public QTcpServer
{
public:
    explicit TLoopbackWebServer(const QByteArray& iResponse) : fResponse(iResponse)
    {
        // Port 0 lets the system pick a free loopback port, so parallel runs do not collide. The
        // result of listen() is not checked here; callers check isListening() before using the
        // server.
        listen(QHostAddress::LocalHost, 0);
        // One newConnection signal can stand for several waiting sockets, so the loop takes every
        // pending connection. Each one gets its own read and clean-up handlers.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                // The handlers are connected with the socket as context. They are dropped when the
                // socket is deleted, so a late readyRead never reaches a freed socket.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Request bytes can arrive in several pieces. They are gathered in fRequest,
                    // which belongs to the server rather than the socket, until the blank line
                    // that ends the headers shows up. No body is read, which is enough for the GET
                    // the update check sends.
                    fRequest += socket->readAll();
                    if (!fRequest.contains("\r\n\r\n"))
                        return;
                    // Requests counts only complete header blocks and LastRequest keeps the latest
                    // one. Tests use them to assert that exactly one well-formed GET arrived.
                    ++Requests;
                    LastRequest = fRequest;
                    // The buffer is emptied before replying, so the next request on any socket
                    // starts from nothing.
                    fRequest.clear();
                    // The same fixed response answers every request. Closing the connection
                    // afterwards matches its "Connection: close" header, so the client reads until
                    // the socket ends.
                    socket->write(fResponse);
                    socket->disconnectFromHost();
                });
                // A socket deletes itself once the peer or the server has disconnected, so
                // finished connections do not pile up under the server for the rest of the test.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1/latest-version.txt").arg(serverPort()); }

    // Public, so a test can read the request count and the last headers straight after the form's
    // check finishes.
    int Requests = 0;
    QByteArray LastRequest;

private:
    // The whole reply, status line, headers and body, as HttpResponse builds it. It is sent
    // unchanged each time.
    QByteArray fResponse;
    // Partial request headers seen so far, kept between readyRead signals until "\r\n\r\n"
    // arrives.
    QByteArray fRequest;
};

// Any status other than 200 gets the reason phrase "Not Found", which is enough for the 200 and
// 404 cases used here. Content-Length is the body's byte count: for example, "Not here" gives 8.
QByteArray HttpResponse(int iStatus, const QByteArray& iBody)
{
    return "HTTP/1.1 " + QByteArray::number(iStatus) + (iStatus == 200 ? " OK" : " Not Found") +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(iBody.size()) +
           "\r\nConnection: close\r\n\r\n" + iBody;
}

// A fresh QSettings on the form's INI file is written and then destroyed at the end of the call.
// Its destructor writes the change out, so a form built afterwards reads the new value.
void SetSetting(const QString& iKey, const QVariant& iValue)
{
    // The same file and INI format the form itself uses, so keys such as "ZoneAForm/Left" are the
    // form's own.
    QSettings store(FormSettingsFileName(), QSettings::IniFormat);
    store.setValue(iKey, iValue);
}

// Opens the file anew on each call, so it sees what a form wrote when it closed. A missing key
// comes back as an empty string.
QString Setting(const QString& iKey)
{
    const QSettings store(FormSettingsFileName(), QSettings::IniFormat);
    return store.value(iKey).toString();
}

// Names the page the stacked widget "pcMain" shows. The tests expect "tsGettingStarted" or
// "tsAnalysis".
QString CurrentPageName(const TShopwiseQuickCalcForm& iForm)
{
    return FindNamed<QStackedWidget>(&iForm, "pcMain")->currentWidget()->objectName();
}

// The model radio buttons are named rgModel0 to rgModel4. Index 0 is the one a new window starts
// with checked.
bool ModelChecked(const TShopwiseQuickCalcForm& iForm, int iIndex)
{
    return FindNamed<QRadioButton>(&iForm, QStringLiteral("rgModel%1").arg(iIndex))->isChecked();
}

// The letter Alt reaches in a caption ("Re&nt Free / Months": N), or a null character.
QChar MnemonicOf(const QString& iText)
{
    // Stops one short of the end, because a mnemonic needs a letter after the ampersand; a
    // trailing "&" gives nothing.
    for (qsizetype i = 0; i + 1 < iText.size(); ++i) {
        if (iText[i] != u'&')
            continue;
        // "&&" is a literal ampersand, not a mnemonic. Both characters are skipped, so "Save &&
        // Exit" yields a null character, while "E&xit" yields X.
        if (iText[i + 1] == u'&') {
            ++i;
            continue;
        }
        // Upper-cased, so "&recent" and "&Recent" count as the same Alt key, as they do for the
        // user.
        return iText[i + 1].toUpper();
    }
    return {};
}

// Every letter a user can press with Alt in the window as shown, with what it reaches: the menu bar's
// menus ("menu File"), and the buttons, group boxes, labels with a box and tabs that are visible.
QMap<QChar, QStringList> ShownMnemonics(const QWidget* iWindow)
{
    // Keyed by upper-case letter. Each list names every place that letter reaches, so a list with
    // more than one entry is a clash.
    QMap<QChar, QStringList> letters;
    // Captions without a mnemonic are skipped. An entry is a kind or object name, a space and the
    // caption with every "&" removed: for example, "menu File" for "&File".
    const auto add = [&](const QString& iText, const QString& iWhat) {
        const QChar letter = MnemonicOf(iText);
        if (!letter.isNull())
            letters[letter].append(iWhat + u' ' + QString(iText).remove(u'&'));
    };
    // findChildren() searches the whole tree under the window, so nested panels, sections and
    // frames are all covered.
    for (QWidget* widget : iWindow->findChildren<QWidget*>()) {
        // Hidden widgets cannot take Alt, and widgets inside another top-level window (menus,
        // dialogs, the schedule window) answer their own Alt keys, so both are left out.
        if (!widget->isVisible() || widget->window() != iWindow)
            continue;
        // Only the menu bar's top-level actions count. Entries inside a menu are reached only
        // while that menu is open.
        if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
            for (QAction* action : bar->actions())
                if (action->isVisible())
                    add(action->text(), QStringLiteral("menu"));
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // Buttons, tick boxes and radio buttons are all QAbstractButton and are listed by
            // object name, so a clash message points to the widgets to rename.
            add(button->text(), button->objectName());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            // A checkable group box takes Alt through its title. It is not a QAbstractButton, so
            // the order of these branches does not hide it.
            add(group->title(), group->objectName());
        } else if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy()) {
            add(label->text(), label->objectName());
        } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            // Each tab's caption is an Alt target of its own, so all tabs are collected under the
            // tab bar's name.
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i), tabs->objectName());
        }
    }
    // Returned as a map, so letters come out in sorted order and clash messages read the same on
    // every run.
    return letters;
}

} // namespace

// Every slot below builds its own form. fDialogs, as used here, records each dialog the form asks
// for (kind and text) and hands back queued answers, so no test blocks on a real message box.
class TestMainWindow : public TShellTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The first window shown in a run registers the program for its three file types, off the
    // user-interface thread; the desktop entries name this program.
    void registersTheFileTypesOnFirstShow()
    {
        // The form is shown first, because the existing comment above says registration starts on
        // the first show.
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        // Blocks until the background registration has finished. Without it, the files checked
        // below might not be written yet.
        TShopwiseQuickCalcForm::WaitForFileTypeRegistration();
        // All three extensions must be registered. Each desktop entry must contain the running
        // executable's path; under test that is the test binary.
        for (const char* extension : {"rvxacc", "edacc", "rvxact"}) {
            const QString entry = QString::fromUtf8(ReadBytes(fHome->Path(
                QStringLiteral(".local/share/applications/shopwise-%1.desktop").arg(QLatin1String(extension)))));
            QVERIFY2(entry.contains(QCoreApplication::applicationFilePath()), extension);
            // Alongside each desktop entry, a MIME package file for the same extension must exist
            // under the test home folder.
            QVERIFY(QFile::exists(fHome->Path(
                QStringLiteral(".local/share/mime/packages/shopwise-%1.xml").arg(QLatin1String(extension)))));
        }
    }

    void startsOnTheGettingStartedPage()
    {
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        // ShownTitle gives the caption as shown. A new analysis has no file, so nothing follows
        // the program's name.
        QCOMPARE(ShownTitle(form), "Shopwise Quick Calculator");
        QCOMPARE(CurrentPageName(form), "tsGettingStarted");
        // The padding spaces around the title are part of the label text and are compared exactly.
        QCOMPARE(FindNamed<QLabel>(&form, "lblTitle")->text(), "  Shopwise Quick Calculator    ");
        // Split on newlines: the text must have exactly ten lines, the third one blank. The first
        // ends in a space because the text continues on the next line.
        const QStringList lines = FindNamed<QPlainTextEdit>(&form, "memGettingStarted")->toPlainText().split('\n');
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines.at(0), "The Shopwise Quick Calculator allows you to quickly analyse the potential rent from a ");
        QCOMPARE(lines.at(2), QString());
        QCOMPARE(lines.at(9),
                 "You can then save your calculations to a file, print them, or export them to PDF or Excel.");
        QVERIFY(ModelChecked(form, 0));
        // The version macro is joined to "v" at compile time, so the label shows the version the
        // program was built with.
        QCOMPARE(FindNamed<QLabel>(&form, "lblVersion")->text(), "v" RVX_SHELL_VERSION);
        QVERIFY(FindNamed<QPushButton>(&form, "btnCheckForUpdate")->isVisible());
        QVERIFY(!form.statusBar()->isVisible());
        QCOMPARE(FindNamed<QToolButton>(&form, "btnRecalc")->text(), "Calculations: Let me decide when to recalculate");
        // The window background is a fixed colour. Other windows, such as the phone link's, copy
        // it.
        QCOMPARE(form.palette().color(QPalette::Window), QColor(218, 230, 243));
        // A new window holds a zoned analysis, matching rgModel0 being checked, and nothing in it
        // counts as changed.
        QCOMPARE(form.AccList()->AccommodationType(), accZoned);
        QVERIFY(!form.AccList()->Modified());

        // The guide to the tool bar shows and hides with its tick box.
        auto* guide = FindNamed<QWidget>(&form, "imgToolbarGuide");
        // The guide starts hidden. The two clicks show that the box both shows and hides it, not
        // just one of the two.
        QVERIFY(!guide->isVisible());
        ClickOn(FindNamed<QCheckBox>(&form, "chkShowToolbarGuide"));
        QVERIFY(guide->isVisible());
        ClickOn(FindNamed<QCheckBox>(&form, "chkShowToolbarGuide"));
        QVERIFY(!guide->isVisible());

        // The wizard button is centred, 100 pixels above the middle of the page; the update button 80 below.
        auto* wizard = FindNamed<QPushButton>(&form, "btnWizard");
        auto* check = FindNamed<QPushButton>(&form, "btnCheckForUpdate");
        // The page is the wizard button's parent. Its centre may be off by one pixel, because odd
        // widths are halved with integer division.
        const QWidget* page = wizard->parentWidget();
        QVERIFY(qAbs(wizard->geometry().center().x() - page->width() / 2) <= 1);
        // The update button lines up with the wizard button's left edge and sits exactly 80 pixels
        // lower.
        QCOMPARE(check->x(), wizard->x());
        QCOMPARE(check->y(), wizard->y() + 80);
    }

    // One row per command. An empty shortcut string means the action has none, since an empty key
    // sequence prints as "". The last column is whether the command is enabled in a new window.
    void actionsCarryTheirCaptionsShortcutsAndHints_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("new") << "actNewAnalysis"
                             << "New Analysis"
                             << "Ctrl+N"
                             << "Create a new analysis" << true;
        QTest::newRow("wizard") << "actWizard"
                                << "New Analysis with Wizard..."
                                << "Ctrl+W"
                                << "Shows the Wizard screen for quickly inputting number of areas and adjustments"
                                << true;
        QTest::newRow("open") << "actOpenFile"
                              << "Open File..."
                              << "Ctrl+O"
                              << "Open a previously saved file" << true;
        QTest::newRow("save") << "actSave"
                              << "Save"
                              << "Ctrl+S"
                              << "Save the analysis" << true;
        QTest::newRow("save as") << "actSaveAs"
                                 << "Save As..."
                                 << "Ctrl+Alt+S"
                                 << "Save a new copy of the current valuation" << true;
        QTest::newRow("print preview") << "actPrint"
                                       << "Print Preview"
                                       << "Ctrl+P"
                                       << "Show the print preview" << true;
        // Back to Record starts disabled, because a new window shows the calculator rather than
        // the report.
        QTest::newRow("back") << "actBackToRecord"
                              << "Back to Record"
                              << "Ctrl+B"
                              << "Return to the calculation screen" << false;
        // The export, e-mail, phone and close commands have no shortcut. Their captions carry no
        // "&" either.
        QTest::newRow("excel") << "actXLS"
                               << "Export to Excel..."
                               << ""
                               << "Export to Excel" << true;
        QTest::newRow("email") << "actEmailReport"
                               << "Email File..."
                               << ""
                               << "Email a copy of the current file" << true;
        QTest::newRow("phone") << "actSendToPhone"
                               << "Send To Phone"
                               << ""
                               << "Transfer to tablet" << true;
        // Some captions hold an "&" for the menu's Alt letter. These are compared as stored,
        // ampersand included.
        QTest::newRow("evidence schedule")
            << "actEvidenceSchedule"
            << "&Evidence Schedule..."
            << "Ctrl+E"
            << "Gather analyses side by side and find the tone of their Zone A rates" << true;
        QTest::newRow("close") << "actClose"
                               << "Close"
                               << ""
                               << "Exit the Calculator" << true;
        QTest::newRow("exit") << "actExit"
                              << "E&xit"
                              << "Ctrl+Q"
                              << "Exit the Calculator" << true;
        QTest::newRow("user guide") << "actUserGuide"
                                    << "&User Guide"
                                    << "F1"
                                    << "Read how to use the calculator" << true;
        QTest::newRow("about") << "actAbout"
                               << "&About Shopwise"
                               << ""
                               << "The version, the licence and the home page of Shopwise" << true;
        QTest::newRow("update") << "actCheckForUpdate"
                                << "Check for an update..."
                                << ""
                                << "Check for a newer version of Shopwise" << true;
        QTest::newRow("cut") << "actEditCut"
                             << "Cu&t"
                             << "Ctrl+X"
                             << "Cuts the selection and puts it on the Clipboard" << true;
    }
    // The form is never shown: the actions, their shortcuts and the menu bar exist from
    // construction.
    void actionsCarryTheirCaptionsShortcutsAndHints()
    {
        QFETCH(QString, action);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(QString, hint);
        QFETCH(bool, enabled);
        TShopwiseQuickCalcForm form;
        // Actions are found by object name. A renamed action makes item null, and QVERIFY stops
        // the row before the null is used.
        auto* item = FindNamed<QAction>(&form, action);
        QVERIFY(item);
        QCOMPARE(item->text(), caption);
        // The primary shortcut is compared as text, for example "Ctrl+Alt+S" for Save As. An
        // action without a shortcut gives "".
        QCOMPARE(item->shortcut().toString(), shortcut);
        QCOMPARE(item->toolTip(), hint);
        QCOMPARE(item->isEnabled(), enabled);
        QVERIFY(FindNamed<QMenuBar>(&form, "MainMenuSWC"));
        // A tool-bar button shows its command's hint, also after the command was enabled or disabled.
        for (auto* bar : form.findChildren<QToolBar*>()) {
            if (QWidget* button = bar->widgetForAction(item)) {
                // Flipping the enabled state twice ends where it began but makes the button update
                // itself twice, which is where a hint could be lost.
                item->setEnabled(!enabled);
                item->setEnabled(enabled);
                QCOMPARE(button->toolTip(), hint);
            }
        }
    }

    // Each row gives what is typed, the date expected afterwards, and whether the text counts as a
    // date. Unreadable text must leave the date at 25/03/2025, which the test sets first.
    void typedDatesReachTheAnalysis_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("readable");
        QTest::newRow("short date") << "16/12/2026" << QDate(2026, 12, 16) << true;
        QTest::newRow("single digits") << "1/2/2026" << QDate(2026, 2, 1) << true;
        // A two-digit year is read in the current century: "26" becomes 2026.
        QTest::newRow("two-digit year") << "3/4/26" << QDate(2026, 4, 3) << true;
        QTest::newRow("dots") << "16.12.2026" << QDate(2026, 12, 16) << true;
        QTest::newRow("written out") << "16 December 2026" << QDate(2026, 12, 16) << true;
        // An emptied box is readable and means no date, stored as day count 0.
        QTest::newRow("emptied") << "" << QDate() << true;
        // 31 February is no date, so the previously set day must survive.
        QTest::newRow("no such day") << "31/02/2026" << QDate(2025, 3, 25) << false;
        QTest::newRow("words") << "next Tuesday" << QDate(2025, 3, 25) << false;
    }
    // A date typed in the user's short date format is taken when the box is left, as one picked from the
    // calendar is (typing into the old box once gave " 6122026" and no date). What is no date stays red
    // with a hint, and the analysis keeps its date.
    void typedDatesReachTheAnalysis()
    {
        // Rows come from the _data function above, one test run per row.
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(bool, readable);
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        // A new analysis brings up the calculator page where the date box lives.
        Trigger(&form, "actNewAnalysis");
        auto* box = FindNamed<TRVXDateBox>(&form, "dtpTransactionDate");
        // A known starting date lets an unreadable row prove the analysis kept its old date.
        box->SetDate(QDate(2025, 3, 25));
        TypeOver(box->Editor(), typed);
        // For the empty row a Backspace is pressed as well, so the box is emptied by a key press
        // before it is left.
        if (typed.isEmpty())
            PressKey(box->Editor(), Qt::Key_Backspace);
        // Tab moves focus out of the box. Leaving the box is when typed text is read.
        PressKey(box->Editor(), Qt::Key_Tab);
        // The analysis stores the date as a day count, a double, with 0.0 for no date. Comparing
        // through DateToDayCount keeps the test free of the count's origin.
        QCOMPARE(form.AccList()->TransactionDate(), date.isValid() ? DateToDayCount(date) : 0.0);
        QCOMPARE(box->Date(), date);
        if (readable) {
            // A readable date is shown again in one form: "1/2/2026" comes back as "01/02/2026",
            // "16 December 2026" as "16/12/2026".
            QCOMPARE(box->Editor()->text(), date.isValid() ? date.toString("dd/MM/yyyy") : QString());
            QVERIFY(box->Editor()->toolTip().isEmpty());
        } else {
            // Unreadable text stays as the user typed it, so it can be corrected, rather than
            // being replaced by the old date.
            QCOMPARE(box->Editor()->text(), typed);
            QCOMPARE(box->Editor()->palette().color(QPalette::Text), QColor(Qt::red));
            QVERIFY(box->Editor()->toolTip().startsWith("This is not a date: type it as "));
        }
    }

    // The calendar sets the date as typing does, and opens on the date shown.
    void aDatePickedFromTheCalendarReachesTheAnalysis()
    {
        // Shown, so the calendar popup can become visible.
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        Trigger(&form, "actNewAnalysis");
        auto* box = FindNamed<TRVXDateBox>(&form, "dtpTransactionDate");
        box->SetDate(QDate(2025, 3, 25));
        // Opening the calendar must select the date already in the box, 25/03/2025, so the user
        // starts from it.
        ClickOn(box->CalendarButton());
        QVERIFY(box->Calendar()->isVisible());
        QCOMPARE(box->Calendar()->selectedDate(), QDate(2025, 3, 25));
        // Emitting the calendar's clicked signal chooses a day as a mouse click would, without
        // locating its cell in the grid.
        Q_EMIT box->Calendar()->clicked(QDate(2025, 3, 28));
        // Choosing a day closes the popup, writes the day count into the analysis and shows the
        // date as dd/MM/yyyy.
        QVERIFY(!box->Calendar()->isVisible());
        QCOMPARE(form.AccList()->TransactionDate(), DateToDayCount(QDate(2025, 3, 28)));
        QCOMPARE(box->Editor()->text(), "28/03/2025");
    }

    // Three kinds of command-line argument: a real analysis, a path with nothing there, and a file
    // with bytes that are no analysis.
    void commandLineFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("an analysis file") << "analysis";
        QTest::newRow("a path that does not exist") << "missing";
        QTest::newRow("a file that is no analysis") << "garbage";
    }
    // A file named on the command line opens without the save question; a missing one or one that cannot
    // be read says so once and leaves the new analysis on the start page.
    void commandLineFile()
    {
        QFETCH(QString, kind);
        // The path lies in the test's work folder. For "missing" nothing is written, so the form
        // gets a path that does not exist.
        const QString file = Work(kind + ".rvxacc");
        if (kind == "analysis")
            WriteZonedAnalysis(file, "22 Briggate");
        else if (kind == "garbage")
            WriteBytes(file, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        // The second constructor argument is the command-line file. It is opened during
        // construction, before any show.
        TShopwiseQuickCalcForm form(nullptr, file);
        if (kind == "analysis") {
            // A file opened at start asks nothing, since there is no earlier work to save.
            QVERIFY(fDialogs.Asked().isEmpty());
            QCOMPARE(form.CurrentFileName(), file);
            QCOMPARE(form.AccList()->Address(), "22 Briggate");
            QCOMPARE(FindNamed<QLineEdit>(&form, "edAddress")->text(), "22 Briggate");
            // An opened file becomes the only entry of the recent files, and the analysis page
            // replaces the start page.
            QCOMPARE(form.RecentFiles().Paths(), QStringList{file});
            QCOMPARE(ShownTitle(form), "Shopwise Quick Calculator - analysis.rvxacc");
            QCOMPARE(CurrentPageName(form), "tsAnalysis");
            QVERIFY(!form.AccList()->Modified());
        } else {
            // Exactly one error dialog for both failing kinds. Its wording is checked only for the
            // missing path, whose text names the file.
            QCOMPARE(fDialogs.AskedKinds(), QStringList{"ShowError"});
            if (kind == "missing")
                QCOMPARE(fDialogs.AskedTexts(), QStringList{"The file " + file + " does not exist."});
            // On failure the form keeps its new, unnamed analysis with no rows, and the recent
            // list stays empty.
            QCOMPARE(form.CurrentFileName(), QString());
            QVERIFY(form.RecentFiles().Paths().isEmpty());
            QCOMPARE(form.AccList()->NumberOfGFAccommodations(), 0);
            QCOMPARE(CurrentPageName(form), "tsGettingStarted");
        }
    }

    // Closing asks the save question after the placement has been written; Cancel keeps the window.
    // The menus a user looks for: File with Recent Files, the standard Save As shortcut beside the old
    // one and Exit (Ctrl+Q); Help with the user guide and About.
    void menusHoldWhatAUserLooksFor()
    {
        TShopwiseQuickCalcForm form;
        // Turns a menu into a list of captions, with "-" for each separator, so one comparison
        // checks both the order and the grouping.
        const auto entries = [&](const char* iMenu) {
            QStringList texts;
            for (QAction* item : FindNamed<QMenu>(&form, iMenu)->actions())
                texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
            return texts;
        };
        // Save As comes before Save here, and Recent Files is a submenu whose caption carries its
        // Alt letter.
        QCOMPARE(entries("mnuFile"), (QStringList{"New Analysis", "New Analysis with Wizard...", "-", "Open File...",
                                                  "&Recent Files", "Save As...", "Save", "-", "&Evidence Schedule...",
                                                  "-", "Print Preview", "Back to Record", "-", "E&xit"}));
        QCOMPARE(entries("mnuHelp"), (QStringList{"&User Guide", "Check for an update...", "-", "&About Shopwise"}));
        // Save As answers two key sequences, listed in this order, so the older shortcut keeps
        // working beside the standard one.
        QCOMPARE(FindNamed<QAction>(&form, "actSaveAs")->shortcuts(),
                 (QList<QKeySequence>{QKeySequence("Ctrl+Alt+S"), QKeySequence("Ctrl+Shift+S")}));
    }

    // "Evidence Schedule..." opens one schedule window, raised again on the next asking; a row the user
    // double-clicks opens its file in the calculator, and a file that cannot be read is refused with
    // the analysis held kept.
    void evidenceScheduleOpensOneWindowThatOpensFiles()
    {
        // Shown first, so the schedule window it opens can become visible.
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        // No schedule window exists until the command is first used.
        QCOMPARE(form.EvidenceScheduleForm(), nullptr);
        FindNamed<QAction>(&form, "actEvidenceSchedule")->trigger();
        TEvidenceScheduleForm* schedule = form.EvidenceScheduleForm();
        QVERIFY(schedule != nullptr);
        QVERIFY(schedule->isVisible());
        QVERIFY(schedule->isWindow());
        QCOMPARE(schedule->windowTitle(), "Evidence Schedule");
        // Closing hides the window but keeps it. The second trigger must return the same object
        // and show it again.
        schedule->close();
        FindNamed<QAction>(&form, "actEvidenceSchedule")->trigger();
        QCOMPARE(form.EvidenceScheduleForm(), schedule);
        QVERIFY(schedule->isVisible());

        const QString file = Work("briggate.rvxacc");
        WriteZonedAnalysis(file, "22 Briggate");
        // The signal is what a double-clicked row sends. Here it is emitted directly with the file
        // written just above.
        Q_EMIT schedule->OpenAnalysisRequested(file, 0);
        QCOMPARE(form.CurrentFileName(), file);
        QCOMPARE(form.AccList()->Address(), "22 Briggate");

        const QString garbage = Work("notes.rvxacc");
        WriteBytes(garbage, QByteArray("Not an analysis."));
        // A file holding plain text is refused with one error. The form keeps the file and address
        // it already had.
        Q_EMIT schedule->OpenAnalysisRequested(garbage, 0);
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ShowError"});
        QCOMPARE(form.CurrentFileName(), file);
        QCOMPARE(form.AccList()->Address(), "22 Briggate");

        // The schedule window goes with the main window.
        form.close();
        QVERIFY(!schedule->isVisible());
    }

    // Ctrl+Q leaves the program, after the save question when there is unsaved work.
    void exitClosesTheWindow()
    {
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        // Setting an address marks the analysis modified, which is what makes the save question
        // appear.
        form.AccList()->SetAddress("Unsaved");
        // No answers "save changes?" with do-not-save, so the exit goes on without writing a file.
        fDialogs.Answer(TRVXAnswer::No);
        // Ctrl+Q goes to the form, so the Exit action's window shortcut must catch it.
        PressKey(&form, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ConfirmYesNoCancel"});
        QVERIFY(!form.isVisible());
    }

    // The title names the file, or only the program for an analysis without one, and carries the usual
    // mark while there are unsaved changes, whether made in the property strip or in the calculator.
    void theTitleMarksUnsavedChanges()
    {
        // A named file, so the title carries its name and the mark can be checked against it.
        const QString file = Work("Marked.rvxacc");
        WriteZonedAnalysis(file);
        TShopwiseQuickCalcForm form(nullptr, file);
        QVERIFY(ShowWindow(form));
        // The title is read from the native window, which is what the window manager shows, rather
        // than from the widget.
        QCOMPARE(form.windowHandle()->title(), "Shopwise Quick Calculator - Marked.rvxacc");
        QCOMPARE(ShownPage(&form), QStringLiteral("tsAnalysis"));
        // One typed character in the town box marks the analysis changed, and "*" follows the file
        // name.
        TypeInto(FindNamed<QLineEdit>(&form, "edTown"), "x");
        QCOMPARE(form.windowHandle()->title(), "Shopwise Quick Calculator - Marked.rvxacc*");
        // Saving a named analysis writes it to its own file without a file dialog, and the mark
        // goes away.
        Trigger(&form, "actSave");
        QCOMPARE(form.windowHandle()->title(), "Shopwise Quick Calculator - Marked.rvxacc");

        // The first zone row's frame. An area typed there changes the analysis from the
        // calculator, not from the property strip.
        TAccomDataFrame* zone = FindNamed<TRVXAccomScrollBox>(&form, "sbxZones")->GetFrame(0);
        TypeInto(FindNamed<QWidget>(zone, "edZoneArea"), "5");
        // QTRY_COMPARE retries for a while, since a change typed in the calculator may reach the
        // title only after events are processed.
        QTRY_COMPARE(form.windowHandle()->title(), "Shopwise Quick Calculator - Marked.rvxacc*");

        // New Analysis asks about the unsaved area. No discards it, and the fresh analysis has no
        // file name to show.
        fDialogs.Answer(TRVXAnswer::No);
        Trigger(&form, "actNewAnalysis");
        QTRY_COMPARE(form.windowHandle()->title(), "Shopwise Quick Calculator");
    }

    // About names the version, the licence and the home page.
    void aboutTellsTheVersionLicenceAndHomePage()
    {
        // Not shown: About only needs the form's actions and the dialog recorder.
        TShopwiseQuickCalcForm form;
        Trigger(&form, "actAbout");
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ShowInformation"});
        // The one information text is checked by prefix and by two markers, so the licence name
        // and home address can change without breaking the test.
        const QString about = fDialogs.AskedTexts().constFirst();
        QVERIFY2(about.startsWith("Shopwise Quick Calculator\nVersion " RVX_SHELL_VERSION), qPrintable(about));
        QVERIFY(about.contains("Licence: "));
        QVERIFY(about.contains("Home page: https://"));
    }

    // The user guide opens inside the program, once however often it is asked for.
    void theUserGuideOpens()
    {
        // Shown, so the guide window it opens can be checked for visibility.
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        Trigger(&form, "actUserGuide");
        // A second request must not create a second guide. The count of guide children below
        // proves this.
        Trigger(&form, "actUserGuide");
        const auto guides = form.findChildren<TUserGuideForm*>();
        QCOMPARE(guides.size(), 1);
        QVERIFY(guides.constFirst()->isVisible());
        QTextBrowser* page = guides.constFirst()->Browser();
        const QString text = page->toPlainText();
        QVERIFY2(text.startsWith("Shopwise user guide"), qPrintable(text.left(200)));
        QVERIFY(text.contains("Rent Say"));
        // Every picture of the guide is built into the program with it.
        QStringList pictures;
        // Walks every text block and every fragment within it, collecting the names of all inline
        // images in the guide.
        for (QTextBlock block = page->document()->begin(); block.isValid(); block = block.next())
            for (auto piece = block.begin(); !piece.atEnd(); ++piece)
                if (piece.fragment().charFormat().isImageFormat())
                    pictures << piece.fragment().charFormat().toImageFormat().name();
        // At least eight pictures must be referenced, so a guide that lost its pictures fails here
        // rather than passing with an empty list.
        QVERIFY(pictures.size() >= 8);
        for (const QString& picture : pictures) {
            // Each name is resolved as the browser would resolve it when painting. An image or
            // non-empty raw bytes both show that the picture was found.
            const QVariant image = page->loadResource(QTextDocument::ImageResource, QUrl(picture));
            QVERIFY2(!image.value<QImage>().isNull() || !image.toByteArray().isEmpty(), qPrintable(picture));
        }
    }

    void closingAsksAndCancelKeepsTheWindow()
    {
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        // The spy counts Closed signals, so the test can tell a cancelled close from a real one.
        QSignalSpy closed(&form, &TShopwiseQuickCalcForm::Closed);
        // A ground-floor row with an area makes the analysis modified, so closing has to ask.
        form.AccList()->AddGFAccommodation()->SetArea(100);
        QVERIFY(form.AccList()->Modified());

        // Cancel keeps the window open, and Closed is never sent.
        fDialogs.Answer(TRVXAnswer::Cancel);
        FindNamed<QAction>(&form, "actClose")->trigger();
        QCOMPARE(fDialogs.AskedTexts(), QStringList{"Save changes?"});
        QVERIFY(form.isVisible());
        QCOMPARE(closed.count(), 0);
        // The placement was already written before the question was asked, so even a cancelled
        // close leaves "Saved=1" in the settings file.
        QCOMPARE(Setting("ZoneAForm/Saved"), "1");

        // No closes without saving: close() returns true, the window hides and Closed is sent
        // exactly once.
        fDialogs.Answer(TRVXAnswer::No);
        QVERIFY(form.close());
        QVERIFY(!form.isVisible());
        QCOMPARE(closed.count(), 1);
    }

    void placementIsKeptBetweenRuns()
    {
        {
            // The inner scope destroys the first form before the settings are read and before a
            // second form is built.
            TShopwiseQuickCalcForm form;
            QVERIFY(ShowWindow(form));
            form.setGeometry(40, 50, 1000, 700);
            QVERIFY(form.close());
        }
        QCOMPARE(Setting("ZoneAForm/Left"), "40");
        // The settings keep the right edge rather than the width: a left of 40 and a width of 1000
        // are stored as Right=1040.
        QCOMPARE(Setting("ZoneAForm/Right"), "1040");
        QCOMPARE(Setting("ZoneAForm/Maximized"), "0");
        // The addresses the program uses are written out, so that they can be found and changed.
        QCOMPARE(Setting("Internet/HomePage"), DefaultHomePageAddress());
        QCOMPARE(Setting("Internet/UpdateInformation"), DefaultUpdateInformationAddress());
        // The second form takes its geometry during construction, before it is shown, from what
        // the first form wrote.
        TShopwiseQuickCalcForm again;
        QCOMPARE(again.geometry(), QRect(40, 50, 1000, 700));
    }

    void placementOnAMissingMonitorComesBackToTheCorner()
    {
        // A saved placement at x 5000 to 6100 and y 4000 to 4750 lies on no screen of the test
        // platform, and the window was maximised.
        SetSetting("ZoneAForm/Saved", 1);
        SetSetting("ZoneAForm/Left", 5000);
        SetSetting("ZoneAForm/Top", 4000);
        SetSetting("ZoneAForm/Right", 6100);
        SetSetting("ZoneAForm/Bottom", 4750);
        SetSetting("ZoneAForm/Maximized", 1);
        TShopwiseQuickCalcForm form;
        // The size survives (6100 - 5000 = 1100 by 4750 - 4000 = 750) but the window moves to the
        // screen's top-left corner.
        QCOMPARE(form.geometry(), QRect(0, 0, 1100, 750));
        QVERIFY(ShowWindow(form));
        // The maximised flag is still honoured once the window is shown.
        QVERIFY(form.isMaximized());
    }

    // Two broken settings files: raw bytes with no valid structure, and well-formed keys holding
    // values that are no numbers, empty, or negative.
    void aCorruptSettingsFileGivesDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe[[[\x01=\x02\n\n=", 13);
        // Saved=1 claims a placement exists, so the form has to reject each unreadable or negative
        // coordinate by itself.
        QTest::newRow("wrong values") << QByteArray("[ZoneAForm]\nSaved=1\nLeft=abc\nTop=\nRight=-5\nBottom=x\n"
                                                    "[Internet]\nHomePage=\nUpdateInformation=\n");
    }
    void aCorruptSettingsFileGivesDefaults()
    {
        QFETCH(QByteArray, content);
        // Written before the form is built, so construction is the first thing to read the corrupt
        // file.
        WriteBytes(FormSettingsFileName(), content);
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        // Whatever was read, the window comes up no narrower than its minimum.
        QVERIFY(form.width() >= form.minimumWidth());
        // Empty address settings fall back to the built-in defaults.
        QCOMPARE(HomePageAddress(), DefaultHomePageAddress());
        QCOMPARE(UpdateInformationAddress(), DefaultUpdateInformationAddress());
        // Closing writes a sound file again.
        QVERIFY(form.close());
        // Closing rewrites the file, so the stored left edge matches the window's actual geometry.
        QCOMPARE(Setting("ZoneAForm/Saved"), "1");
        QCOMPARE(Setting("ZoneAForm/Left"), QString::number(form.geometry().left()));
    }

    // Models are the indices of rgModel0 to rgModel4. A question is expected only when model 0
    // (zoning) is on one side of the switch.
    void switchingTheModel_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("yes");
        // Switches between non-zoning models keep the existing row and ask nothing.
        QTest::newRow("offices to industrial keeps the rows") << 3 << 4 << false << false;
        QTest::newRow("overall to food keeps the rows") << 1 << 2 << false << false;
        QTest::newRow("zoning to overall, No") << 0 << 1 << true << false;
        QTest::newRow("zoning to offices, Yes") << 0 << 3 << true << true;
        QTest::newRow("industrial to zoning, No") << 4 << 0 << true << false;
        QTest::newRow("food to zoning, Yes") << 2 << 0 << true << true;
    }
    // The model question comes only when zoning is involved; No puts the radio group back and leaves the
    // analysis and the page alone, Yes empties the analysis and shows it.
    void switchingTheModel()
    {
        // Each row switches once, from `from` to `to`, after preparing an analysis in `from` with
        // one row.
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, asks);
        QFETCH(bool, yes);
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        // A new window starts in model 0. Any other starting model is reached first, answering Yes
        // to the reset question that leaving zoning asks.
        if (from != 0) {
            fDialogs.Answer(TRVXAnswer::Yes);
            ClickOn(FindNamed<QRadioButton>(&form, QStringLiteral("rgModel%1").arg(from)));
        }
        TRVXAccommodationList* list = form.AccList();
        // One row of the kind the model uses: ground-floor rows for zoning, basic rows for models
        // 3 and 4, ancillary rows for 1 and 2.
        if (from == 0)
            list->AddGFAccommodation()->SetArea(500);
        else if (from >= 3)
            list->AddBasicAccommodation()->SetArea(500);
        else
            list->AddAncillaryAccommodation()->SetArea(500);
        // Rows are summed over all three kinds, so the count works whichever kind the model holds.
        // It is always 1 here.
        const int rows = list->NumberOfGFAccommodations() + list->NumberOfBasicAccommodations() +
                         list->NumberOfAncillaryAccommodations();
        const TRVXAccommodationType before = list->AccommodationType();
        // Answers and records from the preparation are cleared, so only the switch under test is
        // seen.
        fDialogs.Clear();
        if (asks)
            fDialogs.Answer(yes ? TRVXAnswer::Yes : TRVXAnswer::No);

        // Queued answers are taken by any question the click raises. A row that expects no
        // question fails if one is asked anyway.
        ClickOn(FindNamed<QRadioButton>(&form, QStringLiteral("rgModel%1").arg(to)));
        QCOMPARE(fDialogs.AskedTexts(),
                 asks ? QStringList{"Changing the Analysis Model will reset the Analysis. Do you wish to continue?"}
                      : QStringList());
        // Neither outcome replaces the analysis object: a reset empties the same list in place.
        QCOMPARE(form.AccList(), list);
        const int rowsAfter = list->NumberOfGFAccommodations() + list->NumberOfBasicAccommodations() +
                              list->NumberOfAncillaryAccommodations();
        // No must restore the previous radio button and keep both the model and the row.
        if (asks && !yes) {
            QCOMPARE(list->AccommodationType(), before);
            QVERIFY(ModelChecked(form, from));
            QCOMPARE(rowsAfter, rows);
            // Only a zoning start never left the start page. Non-zoning starts were shown the
            // analysis when their own model was chosen.
            if (from == 0)
                QCOMPARE(CurrentPageName(form), "tsGettingStarted");
        } else {
            // Emptying the analysis shows it, also when the getting-started page was on screen.
            if (asks)
                QCOMPARE(CurrentPageName(form), "tsAnalysis");
            QVERIFY(ModelChecked(form, to));
            // The stored type is zoned exactly when the target is model 0.
            QCOMPARE(list->AccommodationType() == accZoned, to == 0);
            QCOMPARE(rowsAfter, asks ? 0 : rows);
        }
    }

    // The window's recalculation menu, the button's caption, the status bar and the calculator's own menu
    // stay in step.
    void recalculationMenusStayInStep()
    {
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        // The window's menu entry sets the calculator's behaviour to recalculate the rent say to
        // the nearest thousand.
        FindNamed<QAction>(&form, "mnuBehaviourRentSay1000")->trigger();
        QCOMPARE(form.ShopwiseFrame()->CalculateBehaviour(), cbRecalcRentSay1000);
        const QString expected = "Calculations: Recalculate Rent Say after each change (nearest 1k)";
        // The same caption must appear on the drop-down button and in the first status panel.
        QCOMPARE(FindNamed<QToolButton>(&form, "btnRecalc")->text(), expected);
        QCOMPARE(FindNamed<QLabel>(&form, "StatusPanel1")->text(), expected);
        // The calculator frame's own action must show the same choice as checked.
        QVERIFY(FindNamed<QAction>(form.ShopwiseFrame(), "actBehaviourRentSay1000")->isChecked());
        // The drop-down button opens the window's behaviour menu itself, not a copy, so the two
        // cannot drift apart.
        QCOMPARE(FindNamed<QToolButton>(&form, "btnRecalc")->menu(), FindNamed<QMenu>(&form, "mnuBehaviour"));

        // Going the other way, a choice made in the frame's menu must tick the window's entry and
        // change the button's caption.
        FindNamed<QAction>(form.ShopwiseFrame(), "actBehaviourRecalcZoneA")->trigger();
        QVERIFY(FindNamed<QAction>(&form, "mnuBehaviourRecalcZoneA")->isChecked());
        QCOMPARE(FindNamed<QToolButton>(&form, "btnRecalc")->text(),
                 "Calculations: Recalculate Rate after each change");
    }

    // New Analysis: a fresh analysis of the same model on the calculator view, nothing of the old one
    // carried over, and a caption with nothing after the dash.
    void newAnalysisStartsClean()
    {
        // Writes an analysis in model accGeneric with notes, a description, locked areas and one
        // ancillary row. A fresh start must drop all of these but the model.
        const QString file = Work("locked.rvxacc");
        {
            // A standalone list, saved and destroyed inside this scope before the form opens the
            // file.
            TRVXAccommodationList list;
            list.SetAccommodationType(accGeneric);
            list.SetNotes("Old notes");
            list.SetDescription("Old description");
            list.SetAreasLocked(true);
            list.AddAncillaryAccommodation()->SetArea(100);
            TRVXObjectSaver::SaveObject(&list, file);
        }
        TShopwiseQuickCalcForm form(nullptr, file);
        QVERIFY(ShowWindow(form));
        // Starting from the report view makes New Analysis also slide back to the calculator.
        form.ShowPrintPanel();
        // Views slide over time; the test waits until the slide has ended before checking which
        // one is shown.
        QTRY_VERIFY(!form.SwitchingViews());
        QVERIFY(form.ReportViewShown());

        FindNamed<QAction>(&form, "actNewAnalysis")->trigger();
        QTRY_VERIFY(!form.SwitchingViews());
        // The opened file is unchanged, so New Analysis asks no save question.
        QVERIFY(fDialogs.Asked().isEmpty());
        QCOMPARE(ShownTitle(form), "Shopwise Quick Calculator");
        QVERIFY(!form.ReportViewShown());
        QVERIFY(FindNamed<QWidget>(&form, "pnlCalculator")->isVisible());
        QVERIFY(!FindNamed<QWidget>(&form, "pnlReport")->isVisible());
        TRVXAccommodationList* fresh = form.AccList();
        // The model of the previous analysis carries over; its content does not.
        QCOMPARE(fresh->AccommodationType(), accGeneric);
        QCOMPARE(fresh->NumberOfAncillaryAccommodations(), 0);
        QCOMPARE(fresh->Notes(), QString());
        // The description is compared with a default-built list's, so the test holds whatever that
        // default text is.
        QCOMPARE(fresh->Description(), TRVXAccommodationList().Description());
        QVERIFY(!fresh->AreasLocked());
        // The calculator frame is enabled again, since the locked areas of the old analysis are
        // gone.
        QVERIFY(form.ShopwiseFrame()->isEnabled());
        QVERIFY(!fresh->Modified());
        QCOMPARE(form.CurrentFileName(), QString());
        QCOMPARE(FindNamed<QLineEdit>(&form, "edAddress")->text(), QString());
        // The address box gets focus, so the user can type straight away.
        QCOMPARE(QApplication::focusWidget(), FindNamed<QLineEdit>(&form, "edAddress"));
        QCOMPARE(FindNamed<QLabel>(&form, "StatusPanel0")->text(), "Current File: New");
    }

    // The property strip writes into the analysis as the user types, and shows an opened analysis.
    void propertyFieldsWriteIntoTheAnalysis()
    {
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        FindNamed<QAction>(&form, "actNewAnalysis")->trigger();
        QCOMPARE(ShownPage(&form), QStringLiteral("tsAnalysis"));
        TypeInto(FindNamed<QLineEdit>(&form, "edAddress"), "Unit 4");
        TypeInto(FindNamed<QLineEdit>(&form, "edTown"), "York");
        // Setting the date directly stands in for typing or picking it.
        FindNamed<TRVXDateBox>(&form, "dtpTransactionDate")->SetDate(QDate(2025, 3, 25));
        // Choosing a transaction by text writes that text into the analysis.
        FindNamed<QComboBox>(&form, "cbxTransaction")->setCurrentText("Rent Review");
        QCOMPARE(form.AccList()->Address(), "Unit 4");
        QCOMPARE(form.AccList()->Town(), "York");
        QCOMPARE(form.AccList()->TransactionDate(), DateToDayCount(QDate(2025, 3, 25)));
        QCOMPARE(form.AccList()->Transaction(), "Rent Review");
        // Each of these edits marks the analysis changed.
        QVERIFY(form.AccList()->Modified());

        // No date is the start of the day count, shown as an empty box.
        FindNamed<TRVXDateBox>(&form, "dtpTransactionDate")->SetDate(QDate());
        // Clearing the date stores day count 0.0 and shows an empty box, not a date at the count's
        // origin.
        QCOMPARE(form.AccList()->TransactionDate(), 0.0);
        QCOMPARE(FindNamed<TRVXDateBox>(&form, "dtpTransactionDate")->Editor()->text(), QString());
    }

    // Print Preview and Back to Record slide between the calculator and the report; what was typed is in
    // the analysis before the report is made.
    void switchingViews()
    {
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        FindNamed<QAction>(&form, "actNewAnalysis")->trigger();
        QTRY_VERIFY(!form.SwitchingViews());
        QCOMPARE(ShownPage(&form), QStringLiteral("tsAnalysis"));
        auto* notes = FindNamed<QPlainTextEdit>(form.ShopwiseFrame(), "memNotes");
        // Focus and typing are left in the notes box, so switching views has to take the text from
        // a box that still has focus.
        notes->setFocus();
        TypeInto(notes, "Corner unit");

        // ShowPrintPanel only starts the slide: SwitchingViews is still true on the next line.
        form.ShowPrintPanel();
        QVERIFY(form.SwitchingViews());
        QVERIFY(form.ReportViewShown());
        // While the report is shown, Back to Record is enabled and Print Preview is disabled, so
        // neither can be asked for twice.
        QVERIFY(FindNamed<QAction>(&form, "actBackToRecord")->isEnabled());
        QVERIFY(!FindNamed<QAction>(&form, "actPrint")->isEnabled());
        // The notes are already in the analysis when the switch starts, so the report is built
        // from them.
        QCOMPARE(form.AccList()->Notes(), "Corner unit");
        QTRY_VERIFY(!form.SwitchingViews());
        QVERIFY(!FindNamed<QWidget>(&form, "pnlCalculator")->isVisible());
        QVERIFY(FindNamed<QWidget>(&form, "pnlReport")->isVisible());
        // After the slide the report frame rests at its panel's origin, and the calculator panel
        // is hidden.
        QCOMPARE(FindNamed<QWidget>(&form, "ZoneAReportFrame")->pos(), QPoint(0, 0));

        FindNamed<QAction>(&form, "actBackToRecord")->trigger();
        QTRY_VERIFY(!form.SwitchingViews());
        QVERIFY(!form.ReportViewShown());
        QVERIFY(!FindNamed<QAction>(&form, "actBackToRecord")->isEnabled());
        QVERIFY(FindNamed<QWidget>(&form, "pnlCalculator")->isVisible());
        QVERIFY(!FindNamed<QWidget>(&form, "pnlReport")->isVisible());
        // Coming back, the calculator frame rests at its panel's origin again.
        QCOMPARE(form.ShopwiseFrame()->pos(), QPoint(0, 0));
    }

    void aWideWindowPutsTheReportInTheSparePanel()
    {
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        auto* report = FindNamed<QWidget>(&form, "ZoneAReportFrame");
        // At the default width the report lives in its own panel, shown only on request.
        QCOMPARE(report->parentWidget()->objectName(), "pnlReport");
        // A width of 1900 moves the report into the spare panel beside the calculator, so both are
        // visible at once.
        form.resize(1900, 800);
        QCOMPARE(report->parentWidget()->objectName(), "pnlSpare");
        QVERIFY(report->isVisible());
        QVERIFY(FindNamed<QWidget>(&form, "pnlSpare")->isVisible());
        // Narrowing to 1200 moves the report back and hides the spare panel. The threshold lies
        // somewhere between the two widths.
        form.resize(1200, 800);
        QCOMPARE(report->parentWidget()->objectName(), "pnlReport");
        QVERIFY(!FindNamed<QWidget>(&form, "pnlSpare")->isVisible());
    }

    // Each row gives a server reply, the kinds of dialog expected, the last text shown (empty when
    // an error text is expected), and the URL that should be opened, or "".
    void updateCheck_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QString>("lastText");
        QTest::addColumn<QString>("opened");
        const QString newer = "Shopwise 9.4.1 is available; this is version " RVX_SHELL_VERSION ".";
        // The first dialog is always the "Checking for update..." flash. A reply naming this
        // build's version ends in a second flash saying no update is available.
        QTest::newRow("same version") << HttpResponse(200, "mxProduct=Shopwise\nmxVersion=" RVX_SHELL_VERSION "\n")
                                      << QStringList{"ShowFlashMessage", "ShowFlashMessage"} << "No updates available"
                                      << "";
        // An older version is not an update, even though the reply names a download page.
        QTest::newRow("older version") << HttpResponse(200, "mxVersion=0.0.9\nmxDownload=https://example.com/old\n")
                                       << QStringList{"ShowFlashMessage", "ShowFlashMessage"} << "No updates available"
                                       << "";
        // Tags written as elements with CRLF line ends are read the same way as key=value lines. A
        // newer version then asks before opening the download page, and Yes opens it.
        QTest::newRow("newer version, tags as elements")
            << HttpResponse(200, "<mxProduct>Shopwise</mxProduct>\r\n<mxVersion>9.4.1</mxVersion>\r\n"
                                 "<mxDownload>https://www.rvx.example/shopwise/download</mxDownload>\r\n")
            << QStringList{"ShowFlashMessage", "ConfirmYesNo"}
            << newer + "\n\nOpen the download page in your web browser?\nhttps://www.rvx.example/shopwise/download"
            << "https://www.rvx.example/shopwise/download";
        // A download "address" that would run a local program is never handed to the desktop.
        QTest::newRow("newer version, download not a web address")
            << HttpResponse(200, "mxVersion=9.4.1\nmxDownload=file:///usr/bin/xterm\nmxRunParameters=-e sh\n")
            << QStringList{"ShowFlashMessage", "ShowInformation"}
            << newer + "\n\nYou can download it from " + DefaultHomePageAddress() << "";
        // A page naming no version is an error, and nothing is opened.
        QTest::newRow("page names no version") << HttpResponse(200, "<html><body>Maintenance</body></html>")
                                               << QStringList{"ShowFlashMessage", "ShowError"} << ""
                                               << "";
        // A 404 reply is an error as well. Its text starts with the common prefix checked below.
        QTest::newRow("page missing") << HttpResponse(404, "Not here") << QStringList{"ShowFlashMessage", "ShowError"}
                                      << ""
                                      << "";
    }
    // The update check reads the page at the address in the settings, compares versions and, for a newer
    // one, only offers to open the download page in the browser.
    void updateCheck()
    {
        QFETCH(QByteArray, response);
        QFETCH(QStringList, kinds);
        QFETCH(QString, lastText);
        QFETCH(QString, opened);
        // The server is listening as soon as it is built, so its address is known before the form
        // reads the settings.
        TLoopbackWebServer server(response);
        QVERIFY(server.isListening());
        // Written before the form is built, so the check asks this server.
        SetSetting("Internet/UpdateInformation", server.Address());
        // As used here, the recorder keeps every URL the form would open, so the test can check
        // them and nothing reaches a desktop browser.
        TUrlRecorder recorder;
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        // Finished marks the end of the whole check, including any dialog that followed the reply.
        QSignalSpy finished(form.UpdateCheck(), &TRVXUpdateCheck::Finished);
        // Yes is queued for the "newer version" question. Rows without that question simply leave
        // it unused.
        fDialogs.Answer(TRVXAnswer::Yes);

        ClickAt(FindNamed<QPushButton>(&form, "btnCheckForUpdate"));
        // Up to ten seconds for the loopback round trip and the dialogs.
        QVERIFY(finished.wait(10000));
        // Exactly one request per check, with this path, method and protocol.
        QCOMPARE(server.Requests, 1);
        QVERIFY(server.LastRequest.startsWith("GET /latest-version.txt HTTP/1.1\r\n"));
        QCOMPARE(fDialogs.AskedKinds(), kinds);
        QCOMPARE(fDialogs.AskedTexts().constFirst(), "Checking for update...");
        // Rows with an expected last text compare it whole. The others only check the error
        // prefix, since the error detail comes from the network layer.
        if (!lastText.isEmpty())
            QCOMPARE(fDialogs.AskedTexts().constLast(), lastText);
        else
            QVERIFY(fDialogs.AskedTexts().constLast().startsWith("Could not check for a newer version: "));
        QCOMPARE(recorder.Opened.isEmpty() ? QString() : recorder.Opened.constFirst().toString(), opened);
        // The download progress widget stays hidden in every case, since the check only offers a
        // web page and never downloads.
        QVERIFY(!FindNamed<QWidget>(&form, "pbDownload")->isVisible());
    }

    void updateCheckReportsANetworkFailure()
    {
        // A server briefly listens on a free port and is destroyed when the scope ends, leaving a
        // port that is most likely closed, so connecting to it is refused.
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            closedPort = probe.serverPort();
        }
        SetSetting("Internet/UpdateInformation", QStringLiteral("http://127.0.0.1:%1/v.txt").arg(closedPort));
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        QSignalSpy finished(form.UpdateCheck(), &TRVXUpdateCheck::Finished);
        // Clicking the version label starts the same check as the update button.
        ClickAt(FindNamed<QLabel>(&form, "lblVersion"));
        QVERIFY(finished.wait(10000));
        QCOMPARE(fDialogs.AskedKinds(), (QStringList{"ShowFlashMessage", "ShowError"}));
        // The error text carries the network layer's reason, which for a closed loopback port says
        // the connection was refused.
        QVERIFY2(fDialogs.AskedTexts().constLast().contains("refused"), qPrintable(fDialogs.AskedTexts().constLast()));
    }

    // The logo and the link open the home page held in the settings, and only a web address.
    void theHomePageOpensInTheBrowser()
    {
        TUrlRecorder recorder;
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        // Clicking the logo opens the default home page, recorded rather than sent to a browser.
        ClickAt(FindNamed<QLabel>(&form, "imgLogo"));
        QCOMPARE(recorder.Opened, QList<QUrl>{QUrl(DefaultHomePageAddress())});

        // The setting is changed while the form is open. The next click must read it anew and
        // refuse it, because it is no web address.
        SetSetting("Internet/HomePage", "/usr/bin/xterm");
        ClickAt(FindNamed<QLabel>(&form, "imgLogo"));
        // Still one recorded URL: the refused path was never opened, and one error was shown
        // instead.
        QCOMPARE(recorder.Opened.size(), 1);
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ShowError"});
    }

    void updateCheckPageTags()
    {
        // A line starting with ";" is ignored. Spaces around keys and values are trimmed, keys
        // match regardless of case (MXDOWNLOAD is stored as mxDownload), element tags are read
        // too, and names outside the known set are dropped.
        const QMap<QString, QString> tags = TRVXUpdateCheck::ParseUpdateInformation(
            "; Shopwise\r\nmxVersion = 2.1.0 \r\nMXDOWNLOAD=https://a.example/d\r\n<mxAuthor>RVX</mxAuthor>\r\n"
            "mxUnknown=1\r\n");
        QCOMPARE(tags.value("mxVersion"), "2.1.0");
        QCOMPARE(tags.value("mxDownload"), "https://a.example/d");
        QCOMPARE(tags.value("mxAuthor"), "RVX");
        QVERIFY(!tags.contains("mxUnknown"));
        // The known tag set holds eight names.
        QCOMPARE(TRVXUpdateCheck::TagNames().size(), 8);
    }

    // "Email File..." saves first (a new analysis asks for a name; cancelling sends nothing), then hands
    // the file to the mail program with a subject and body that name the property. The program named in
    // the settings file while the window is open is the one used: the setting is read as the message goes.
    void emailFile()
    {
        // The capture script empties the capture file, then writes each argument it received
        // followed by a zero byte, so arguments with spaces or newlines come back intact.
        const QString capture = Work("mail-arguments");
        const QString command = Work("capture-mail");
        WriteBytes(command, "#!/bin/sh\n: > \"" + capture.toLocal8Bit() +
                                "\"; for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"" + capture.toLocal8Bit() +
                                "\"; done\n");
        // Made executable for its owner, so the form can start it as the mail program.
        QFile::setPermissions(command, QFile::permissions(command) | QFileDevice::ExeOwner);
        // Any capture left by an earlier run is removed; the file's absence then shows nothing was
        // sent.
        QFile::remove(capture);
        ApplyMailSettings();

        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        // The mail command is set only after the window is open. Its use below shows that the
        // setting is read at sending time.
        QSettings(FormSettingsFileName(), QSettings::IniFormat).setValue("Mail/Command", command);
        form.AccList()->AddGFAccommodation()->SetArea(250);
        form.AccList()->SetAddress("5 Bridge Street");
        form.AccList()->SetTown("York");
        // An empty answer to the file dialog stands for Cancel. The unnamed analysis is not saved
        // and no mail is sent.
        fDialogs.Answer(QString());
        FindNamed<QAction>(&form, "actEmailReport")->trigger();
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ChooseFileToSave"});
        QVERIFY(!QFile::exists(capture));

        const QString file = Work("Email me.rvxacc");
        fDialogs.Clear();
        // The second attempt answers with a path. The analysis is saved there first, then mailed.
        fDialogs.Answer(file);
        FindNamed<QAction>(&form, "actEmailReport")->trigger();
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ChooseFileToSave"});
        QVERIFY(QFile::exists(file));
        // Split on zero bytes. The last piece is empty because each argument, the last included,
        // ends with a zero.
        QStringList arguments = QString::fromUtf8(ReadBytes(capture)).split(QChar(0));
        QCOMPARE(arguments.takeLast(), QString());
        // The arguments follow the xdg-email convention. Subject and body name the address and
        // town, and the attachment is the file just saved.
        QCOMPARE(arguments,
                 (QStringList{"--utf8", "--subject", "Rental Analysis File - 5 Bridge Street, York", "--body",
                              "The rental analysis of 5 Bridge Street, York.\n\nCreated with the RVX Shopwise - " +
                                  DefaultHomePageAddress(),
                              "--attach", file}));
        // The Mail group is removed, so later tests do not start the capture script.
        QSettings(FormSettingsFileName(), QSettings::IniFormat).remove("Mail");
    }

    // The settings file the messages name is there from the first start, with the mail program's entry
    // waiting to be filled in.
    void theSettingsFileHoldsTheMailEntryFromTheStart()
    {
        // The test begins with no settings file at all.
        QVERIFY(!QFile::exists(FormSettingsFileName()));
        WriteMissingAddressSettings();
        const QSettings store(FormSettingsFileName(), QSettings::IniFormat);
        // The key is present with an empty value, so a user opening the file sees where to name a
        // mail program.
        QVERIFY(store.contains("Mail/Command"));
        QCOMPARE(store.value("Mail/Command").toString(), QString());
        // The home page default is written in the same step.
        QCOMPARE(store.value("Internet/HomePage").toString(), DefaultHomePageAddress());
        // With the entry empty, the mail command setting read by the program is empty too.
        QCOMPARE(MailCommandSetting(), QString());
    }

    // "Send To Phone" opens the phone link's window over the main window, in its colour, with the recent
    // files listed in the list's order and ticked, the analysis handed in and the discovery port of the
    // settings file; closing it frees it.
    void sendToPhoneOffersTheRecentFiles()
    {
        const QString first = Work("First Shop.rvxacc");
        const QString second = Work("Second Shop.rvxacc");
        WriteZonedAnalysis(first);
        WriteZonedAnalysis(second, "2 High Street");
        // The discovery port is read from the report settings file, not the form's, and must reach
        // the phone window unchanged.
        QSettings(ReportSettingsFileName(), QSettings::IniFormat).setValue("MobileLink/DiscoveryPort", 40555);

        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        // Loading without the second flag's effect, twice. The recent list puts the latest first:
        // second, then first.
        form.LoadAFile(first, false);
        form.LoadAFile(second, false);
        QCOMPARE(form.RecentFiles().Paths(), (QStringList{second, first}));

        QStringList paths;
        QStringList ticked;
        QString caption;
        QColor colour;
        quint16 port = 0;
        bool parentIsForm = false;
        bool handedIn = false;
        // The driver's callback runs while the window is open modally, since Trigger does not
        // return until it closes. It records what the phone window shows, then clicks Cancel, or
        // closes any other dialog.
        TRVXModalDriver driver([&](QWidget* iDialog) {
            auto* window = qobject_cast<TPhoneLinkForm*>(iDialog);
            if (window) {
                caption = window->windowTitle();
                paths = window->FilePaths();
                auto* list = FindNamed<QListWidget>(window, "lstFiles");
                for (int i = 0; i < list->count(); ++i)
                    if (list->item(i)->checkState() == Qt::Checked)
                        ticked << list->item(i)->text();
                colour = window->palette().color(QPalette::Window);
                port = window->DiscoveryPort();
                // Parent and analysis are compared by pointer: the window sits over this form and
                // works on its live analysis, not a copy.
                parentIsForm = window->parentWidget() == &form;
                handedIn = window->AccList() == form.AccList();
            }
            if (auto* cancel = FindNamed<QPushButton>(iDialog, "btnCancel"))
                ClickAt(cancel);
            else
                iDialog->close();
        });
        Trigger(&form, "actSendToPhone");
        // Acted and not TimedOut show that a modal window really appeared and was closed by the
        // driver.
        QVERIFY(driver.Acted());
        QVERIFY(!driver.TimedOut());
        QCOMPARE(caption, QStringLiteral("RVX Mobile Link"));
        QCOMPARE(paths, form.RecentFiles().Paths());
        // The list shows file names without folder or extension, in the recent order, all ticked.
        QCOMPARE(ticked, (QStringList{"Second Shop", "First Shop"}));
        QCOMPARE(colour, form.WindowColour());
        QCOMPARE(port, quint16(40555));
        QVERIFY(parentIsForm);
        QVERIFY(handedIn);
        // No phone window is left among the form's children, so closing it freed it.
        QVERIFY(form.findChildren<TPhoneLinkForm*>().isEmpty());
    }

    // Both rows name a program that cannot be found. They differ only in the answer to "show the
    // file".
    void noMailProgramSaysSoAndOffersTheFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("show");
        QTest::newRow("none installed, show the file") << "no-such-mail-program" << true;
        QTest::newRow("none installed, do not") << "no-such-mail-program" << false;
    }
    // With no e-mail program to start, the window says so plainly, names the variable and the setting that
    // choose another (the setting really read at start-up), and offers to show the saved file in the file
    // manager; it once pointed to settings that did not exist.
    void noMailProgramSaysSoAndOffersTheFile()
    {
        QFETCH(QString, command);
        QFETCH(bool, show);
        TUrlRecorder opened;
        {
            QSettings store(FormSettingsFileName(), QSettings::IniFormat);
            store.setValue("Mail/Command", command);
        }
        ApplyMailSettings();
        // After applying, the program uses the command from the settings file.
        QCOMPARE(MailCommand(), command);
        const QString file = Work("Mail me.rvxacc");
        WriteZonedAnalysis(file);
        // The analysis already has a file, so e-mailing needs no save dialog and goes straight to
        // starting the program.
        TShopwiseQuickCalcForm form(nullptr, file);
        fDialogs.Answer(show ? TRVXAnswer::Yes : TRVXAnswer::No);
        Trigger(&form, "actEmailReport");
        // The only dialog is the yes/no question carrying the full explanation.
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ConfirmYesNo"});
        // The text names the missing command, the environment variable, the settings file's path
        // and the line to write there, and ends with the offer for this file.
        QCOMPARE(fDialogs.AskedTexts().constFirst(),
                 "No e-mail program was found: " + command +
                     " is not installed. Install xdg-utils and set up an e-mail program, or name your e-mail program "
                     "in the SHOPWISE_MAIL_COMMAND environment variable or in " +
                     FormSettingsFileName() +
                     ": under [Mail], the line Command= followed by a program that takes the arguments of "
                     "xdg-email (--subject, --body, --attach), for example "
                     "Command=/home/you/bin/mail-with-thunderbird (the user guide shows one); a change counts from "
                     "the next message.\n\nShow Mail me.rvxacc in "
                     "the file manager, to attach it to a message yourself?");
        // Yes opens the file's folder as a local URL. No opens nothing.
        QCOMPARE(opened.Opened,
                 show ? QList<QUrl>{QUrl::fromLocalFile(QFileInfo(file).absolutePath())} : QList<QUrl>());
        // Both the Mail setting and the applied command are reset, so no later test sees the
        // missing program.
        QSettings(FormSettingsFileName(), QSettings::IniFormat).remove("Mail");
        SetMailCommand({});
    }

    // "Import into ED" appears for a host that handles it, writes the analysis into "SWCImport.rvxacc" as
    // a tenancy and tells the host; the host's own analysis outlives the window.
    void importIntoED()
    {
        // The host's analysis lives outside the form and is lent to it. The last checks show it
        // outlives the form.
        TRVXAccommodationList hostList;
        hostList.SetAddress("3 Bond Street");
        hostList.SetTown("Wakefield");
        hostList.SetTransaction("Letting");
        // Transaction dates are day counts; 45000 is passed through and compared as a number.
        hostList.SetTransactionDate(45000);
        hostList.AddGFAccommodation()->SetArea(321);
        QList<TSWCImportToEDRec> calls;
        {
            TShopwiseQuickCalcForm form;
            form.SetAccommodationList(&hostList, false);
            QVERIFY(ShowWindow(form));
            form.resize(1500, 800); // the whole tool bar shows
            // The import button stays hidden until a handler is set.
            QVERIFY(!FindNamed<QWidget>(&form, "btnImportToED")->isVisible());
            // Each import call is recorded, so the file name and town handed to the host can be
            // checked after the form is gone.
            form.SetOnImportToED([&calls](const TSWCImportToEDRec& iRec) { calls.append(iRec); });
            // QTRY, since the button may appear only after the tool bar has been laid out again.
            QTRY_VERIFY(FindNamed<QWidget>(&form, "btnImportToED")->isVisible());
            QVERIFY(
                FindNamed<QWidget>(&form, "btnImportToED")->toolTip().startsWith("Import into ED: hand this analysis"));
            ClickAt(FindNamed<QToolButton>(&form, "btnImportToED"));
            // The import asks nothing; the form is destroyed at the end of this scope.
            QVERIFY(fDialogs.Asked().isEmpty());
        }
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.at(0).Town, "Wakefield");
        // The import file always has the same name in the temporary folder.
        QCOMPARE(calls.at(0).FileName, TempFolder() + "SWCImport.rvxacc");

        // The written file is read back as its root object, which must be a transaction manager
        // rather than a plain analysis.
        const std::unique_ptr<TRVXSaveableObject> root = ReadBack(calls.at(0).FileName);
        auto* manager = dynamic_cast<TRVXAccTransactionManager*>(root.get());
        QVERIFY(manager);
        QCOMPARE(manager->Town(), "Wakefield");
        QCOMPARE(manager->Address(), "3 Bond Street");
        // One transaction copies the address, the transaction text as its event type and the date.
        // It holds the analysis with its 321 ground-floor area.
        QCOMPARE(manager->NumberOfTransactions(), 1);
        TRVXAccTransaction* transaction = manager->Transaction(0);
        QCOMPARE(transaction->Address(), "3 Bond Street");
        QCOMPARE(transaction->EventType(), "Letting");
        QCOMPARE(transaction->EventDate(), 45000.0);
        QCOMPARE(transaction->Analysis(0)->GFAccommodation(0)->Area(), 321.0);
        // The lent analysis is still whole after the window went.
        QCOMPARE(hostList.NumberOfGFAccommodations(), 1);
        QCOMPARE(hostList.GFAccommodation(0)->Area(), 321.0);
    }

    // Every letter a user can press with Alt on a page leads to one place, and never to a box where a
    // menu of the menu bar was meant; each model's calculator page, the start page and the report page.
    void mnemonicsAreUniqueAndLeaveTheMenusTheirLetters_data()
    {
        // Eight rows: the start page, the calculator page of each of the five models, the
        // calculator with both optional strips, and the report page.
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("model");
        QTest::newRow("start page") << "start" << 0;
        for (int model = 0; model < 5; ++model)
            QTest::newRow(qPrintable(QStringLiteral("calculator, model %1").arg(model))) << "calculator" << model;
        QTest::newRow("calculator with the sensitivity strip and both units") << "strips" << 0;
        QTest::newRow("report page") << "report" << 0;
    }
    void mnemonicsAreUniqueAndLeaveTheMenusTheirLetters()
    {
        QFETCH(QString, page);
        QFETCH(int, model);
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        // A fixed size, so the same widgets are visible in every run.
        form.resize(1400, 950);
        if (page != u"start") {
            FindNamed<QAction>(&form, "actNewAnalysis")->trigger();
            // Models other than 0 are chosen after New Analysis, answering Yes to the reset
            // question.
            if (model != 0) {
                fDialogs.Answer(TRVXAnswer::Yes);
                ClickOn(FindNamed<QRadioButton>(&form, QStringLiteral("rgModel%1").arg(model)));
            }
            // QTRY waits until any slide has ended, so only the finished page's widgets are
            // counted.
            QTRY_VERIFY(!form.SwitchingViews());
            QCOMPARE(ShownPage(&form), "tsAnalysis");
            // Every section opened, so that its buttons count.
            for (QCheckBox* section : form.findChildren<QCheckBox*>())
                if (section->objectName().startsWith(u"cbx") && section->isVisible() && !section->isChecked())
                    ClickOn(section);
        }
        // Both optional strips are ticked on, adding their controls to the page.
        if (page == u"strips") {
            ClickOn(FindNamed<QCheckBox>(&form, "chkSensitivity"));
            ClickOn(FindNamed<QCheckBox>(&form, "chkBothUnits"));
        }
        // The report row switches to the report view before counting.
        if (page == u"report") {
            form.ShowPrintPanel();
            QTRY_VERIFY(!form.SwitchingViews());
            QVERIFY(form.ReportViewShown());
        }
        // Only what is visible now in this window counts.
        const QMap<QChar, QStringList> letters = ShownMnemonics(&form);
        QStringList clashes;
        // A letter reaching two or more places is a clash, reported as "Alt+X: first, second" so
        // the failure names the widgets.
        for (auto it = letters.cbegin(); it != letters.cend(); ++it)
            if (it.value().size() > 1)
                clashes << QStringLiteral("Alt+%1: %2").arg(it.key(), it.value().join(QStringLiteral(", ")));
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("; "))));
        // The File, Edit and Help menus' letters F, E and H must each reach exactly one place, and
        // that place must be a menu-bar entry.
        for (const QChar menu : {u'F', u'E', u'H'})
            QVERIFY2(letters.value(menu).size() == 1 && letters.value(menu).constFirst().startsWith(u"menu "),
                     qPrintable(QStringLiteral("Alt+%1: %2").arg(menu).arg(letters.value(menu).join(u','))));
    }

    // Alt+F opens the File menu from any box of the calculator; the window's commands (Ctrl+E ...) work
    // wherever the cursor is. Under X11's key bindings (the run under Xvfb) a text box claims Ctrl+E.
    void theMenusAndTheWindowsShortcutsWorkFromAnyBox_data()
    {
        // Boxes of different kinds on the calculator page. Each row focuses one of them and tries
        // both keys.
        QTest::addColumn<QString>("box");
        QTest::newRow("the rate") << "edZoneARate";
        QTest::newRow("the address") << "edAddress";
        QTest::newRow("rent free months") << "edRentFree";
        QTest::newRow("the rent say") << "edRentSay";
    }
    void theMenusAndTheWindowsShortcutsWorkFromAnyBox()
    {
        QFETCH(QString, box);
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        FindNamed<QAction>(&form, "actNewAnalysis")->trigger();
        QTRY_VERIFY(!form.SwitchingViews());
        QCOMPARE(ShownPage(&form), "tsAnalysis");
        auto* editor = FindNamed<QWidget>(&form, box);
        QVERIFY2(editor, qPrintable(box));
        // Clicking gives the box focus, as a user would, and the next line checks it took it.
        ClickAt(editor);
        QCOMPARE(QApplication::focusWidget(), editor);

        // Alt+F is sent to the focused box. QTRY waits for the menu popup to appear.
        PressKey(editor, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // The popup must be the File menu, identified by its caption with the ampersand.
        QCOMPARE(menu->title(), "&File");
        PressKey(menu, Qt::Key_Escape);
        // Escape closes the menu, and the wait ends once no popup is left.
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);

        QVERIFY(!form.EvidenceScheduleForm() || !form.EvidenceScheduleForm()->isVisible());
        // After the menu, focus is put back in the box before the window shortcut is tried.
        ClickAt(editor);
        // Ctrl+E is sent to whatever has focus. The schedule opening shows the window's shortcut
        // won over the box's own key binding.
        PressKey(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(form.EvidenceScheduleForm() && form.EvidenceScheduleForm()->isVisible());
        form.EvidenceScheduleForm()->close();
    }

    // Ticking Sensitivity or Both units adds a strip below the sections: the row the user had scrolled to
    // (the amortisation period at the end) stays in view instead of sliding under the strip.
    void theStripsBelowKeepTheLastRowInView()
    {
        // An example analysis long enough for the page to scroll.
        TShopwiseQuickCalcForm form(nullptr, QStringLiteral(RVX_EXAMPLES_DIR "/high-street-shop.rvxacc"));
        QVERIFY(ShowWindow(form));
        QTRY_VERIFY(!form.SwitchingViews());
        QCOMPARE(ShownPage(&form), "tsAnalysis");
        QScrollBar* bar = FindNamed<QScrollArea>(&form, "scrMain")->verticalScrollBar();
        // The scroll bar must be usable, otherwise scrolling to the end proves nothing.
        QVERIFY(UserCanSee(bar));
        bar->setValue(bar->maximum());
        auto* period = FindNamed<QWidget>(&form, "edAmortisePeriod");
        // True when the visible part of the period box is the whole box, that is, nothing of it is
        // clipped.
        const auto wholeInView = [&] { return period->visibleRegion().boundingRect() == period->rect(); };
        QVERIFY(wholeInView());
        // Each strip is ticked in turn; after each one the last row must still be wholly in view.
        for (const char* strip : {"chkSensitivity", "chkBothUnits"}) {
            ClickOn(FindNamed<QCheckBox>(&form, strip));
            QVERIFY2(wholeInView(), strip);
        }
        // Unticking a strip shrinks the page again, and the row must stay in view that way too.
        ClickOn(FindNamed<QCheckBox>(&form, "chkSensitivity"));
        QVERIFY(wholeInView());
    }

    void clipboardCommandsActOnTheFocusedBox()
    {
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        FindNamed<QAction>(&form, "actNewAnalysis")->trigger();
        // A new analysis shows the property strip that holds the address box.
        auto* address = FindNamed<QLineEdit>(&form, "edAddress");
        address->setText("12 Station Road");
        address->setFocus();
        // The whole text is selected, so copy and cut act on all of it.
        address->selectAll();
        // Copy, Cut and Paste are window actions. They act on whichever box has focus.
        FindNamed<QAction>(&form, "EditCopy1")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), "12 Station Road");
        // Cut removes the selected text from the box.
        FindNamed<QAction>(&form, "actEditCut")->trigger();
        QCOMPARE(address->text(), QString());
        // Paste restores the text, and the change reaches the analysis through the box's edit
        // signal.
        FindNamed<QAction>(&form, "EditPaste1")->trigger();
        QCOMPARE(address->text(), "12 Station Road");
        QCOMPARE(form.AccList()->Address(), "12 Station Road");
    }

    void programPrintsItsVersion()
    {
        // Starts the built program as a separate process, not the test binary.
        QProcess program;
        program.start(QStringLiteral(SHOPWISE_PROGRAM), {QStringLiteral("--version")});
        // Up to ten seconds for the process to print and exit.
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitCode(), 0);
        // Exactly the name, a space, the build's version and a newline, with exit code 0.
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), "Shopwise " RVX_SHELL_VERSION "\n");
    }
};

// Creates the application object and runs each private slot. A slot with a matching _data function
// runs once per row.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
