// The flash message, the prompt dialogs and the Qt dialogs service, driven under the offscreen platform.

#include "desktop/Flashmes.h"
#include "desktop/GetDateMultiLine.h"
#include "desktop/Getdate.h"
#include "desktop/RVXDateBox.h"
#include "desktop/RVXQtDialogs.h"
#include "desktop/fmGetPassword.h"
#include "objects/RVXModelQuestions.h"
#include "support/RVXFindNamed.h"
#include "support/RVXModalDriver.h"
#include "support/RVXUserInput.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Finds the push button by its object name and clicks it; when no button has that name it does
// nothing, so the dialog stays open instead of the test dereferencing null.
void Click(QWidget* iDialog, const char* iButton)
{
    if (auto* button = FindNamed<QPushButton>(iDialog, iButton))
        ClickAt(button);
}

} // namespace

class TestDesktopDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sets a fixed UK English default locale so that any locale-dependent text or date handling
    // reads the same on every machine that runs these tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    // Each row gives a locale, the text typed and the date expected, with a null QDate meaning the
    // text must be rejected.
    void typedDatesInEachLocalesOrder_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        // The reference date passed in at the parse call is 16 December 2026, so rows without a
        // year take 2026 and two-digit years are judged against it.
        QTest::newRow("uk") << uk << "16/12/2026" << QDate(2026, 12, 16);
        QTest::newRow("uk, day and month") << uk << "5/1" << QDate(2026, 1, 5);
        // "99" becomes 1999, which is 27 years before 2026, not 2099, which is 73 years after it;
        // this is the within-50-years rule.
        QTest::newRow("uk, two-digit year") << uk << "5/1/99" << QDate(1999, 1, 5);
        QTest::newRow("uk, spaces and dashes") << uk << " 5 - 1 - 2027 " << QDate(2027, 1, 5);
        QTest::newRow("uk, written out") << uk << "5 January 2027" << QDate(2027, 1, 5);
        // US order reads the first number as the month, so 12/16/26 is 16 December, and "26"
        // becomes 2026.
        QTest::newRow("us, month first") << us << "12/16/26" << QDate(2026, 12, 16);
        QTest::newRow("us, month first in full") << us << "1/5/2027" << QDate(2027, 1, 5);
        QTest::newRow("german") << german << "16.12.2026" << QDate(2026, 12, 16);
        // In UK order this is day 1 of month 13, which does not exist, so nothing is parsed.
        QTest::newRow("no 13th month") << uk << "1/13/2026" << QDate();
        // Only one, two or four digit years are accepted by these rows; a three-digit year gives a
        // null date.
        QTest::newRow("three-digit year") << uk << "1/2/202" << QDate();
        QTest::newRow("one number") << uk << "16" << QDate();
        QTest::newRow("letters") << uk << "tomorrow" << QDate();
    }
    // Dates typed in the order of the user's short date format; two-digit years within 50 years of today.
    void typedDatesInEachLocalesOrder()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        // Passing the reference date explicitly keeps the two-digit-year and missing-year rows
        // stable whatever today's date is.
        QCOMPARE(TRVXDateBox::ParseTypedDate(typed, locale, QDate(2026, 12, 16)), date);
    }

    // First checks the default message, then replaces it, then checks the window's fixed look and
    // that it closes itself on its timer.
    void flashMessageClosesItselfAfterItsTime()
    {
        TRVXFlashMessage flash;
        QCOMPARE(flash.Message(), "Your settings have been successfully saved.");
        flash.SetMessage("Incorrect password");
        // The interval is in milliseconds here; the 900 ms check below leaves 100 ms of slack for
        // timer jitter.
        flash.SetInterval(1000);
        QElapsedTimer shown;
        shown.start();
        flash.show();

        QCOMPARE(flash.size(), QSize(224, 65));
        QVERIFY(flash.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(flash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        auto* label = FindNamed<QLabel>(&flash, "lblMessage");
        QVERIFY(label && label->wordWrap());
        QVERIFY(label->alignment().testFlag(Qt::AlignHCenter));
        QCOMPARE(label->text(), "Incorrect password");

        // QTRY polls while running the event loop, which lets the flash's timer fire; five seconds
        // is only an upper bound.
        QTRY_VERIFY_WITH_TIMEOUT(!flash.isVisible(), 5000);
        QVERIFY2(shown.elapsed() >= 900, "closed before its second was up");
        // Closing itself on time counts as accepted, not rejected.
        QCOMPARE(flash.result(), int(QDialog::Accepted));
    }

    void showFlashMessageWaitsForTheMessageToClose()
    {
        QString seen;
        // The driver hands each modal dialog that appears to this callback; here it only reads the
        // message label and leaves the closing to the flash's own timer.
        TRVXModalDriver look([&seen](QWidget* iDialog) {
            if (auto* label = FindNamed<QLabel>(iDialog, "lblMessage"))
                seen = label->text();
        });
        QElapsedTimer call;
        call.start();
        // The duration is given in seconds, so 0.3 means the call must block for roughly 300 ms;
        // 250 allows 50 ms of slack.
        QVERIFY(ShowFlashMessage("Checking for update...", 0.3));
        QVERIFY(call.elapsed() >= 250);
        QVERIFY(!look.TimedOut());
        QCOMPARE(seen, "Checking for update...");
        // No modal widget may remain once the call returns, proving it waited for the close rather
        // than returning early.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // The initial texts are set at the call below: "  Unit 4 " for one line and "Unit 4\r\nHigh St
    // " for several, so OK with nothing typed shows the trimming.
    void askForText_data()
    {
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one line OK keeps the initial text trimmed") << false << ""
                                                                    << "btnOK"
                                                                    << "Unit 4";
        // The whole initial text starts selected (see the next test), so typing replaces it, and
        // the surrounding blanks of "  Shop 7  " are trimmed.
        QTest::newRow("one line typing replaces the selection") << false << "  Shop 7  "
                                                                << "btnOK"
                                                                << "Shop 7";
        QTest::newRow("one line cancel gives empty") << false << "Shop 7"
                                                     << "btnCancel"
                                                     << "";
        // "close" is not a button name; the callback closes the window directly, as the close box
        // would.
        QTest::newRow("one line close box gives empty") << false << ""
                                                        << "close"
                                                        << "";
        // Only the trailing blanks after "High St" are trimmed; the CR LF between the lines is
        // kept.
        QTest::newRow("several lines OK joins by CR LF") << true << ""
                                                         << "btnOK"
                                                         << "Unit 4\r\nHigh St";
        QTest::newRow("several lines cancel gives empty") << true << ""
                                                          << "btnCancel"
                                                          << "";
    }
    void askForText()
    {
        QFETCH(bool, multiLine);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QString, expected);
        // Starts as "unset" so that the empty-title comparison below also proves the callback ran.
        QString title = "unset";
        QString prompt;
        TRVXModalDriver drive([&](QWidget* iDialog) {
            title = iDialog->windowTitle();
            prompt = FindNamed<QLabel>(iDialog, "lblPrompt")->text();
            // An empty typed value means the initial text is left untouched.
            if (!typed.isEmpty())
                TypeInto(QApplication::focusWidget(), typed);
            if (button == "close")
                iDialog->close();
            else
                Click(iDialog, qPrintable(button));
        });
        const QString initial = multiLine ? "Unit 4\r\nHigh St  " : "  Unit 4 ";
        QCOMPARE(AskForText(initial, "Enter the new footer text", multiLine), expected);
        QVERIFY(drive.Acted() && !drive.TimedOut());
        QCOMPARE(title, QString());
        QCOMPARE(prompt, "Enter the new footer text");
    }

    // Checks the dialog's state at the moment it is shown: the whole text is selected and the line
    // edit has focus, which is what lets typing replace it.
    void askForTextSelectsTheInitialText()
    {
        bool allSelected = false;
        bool focused = false;
        TRVXModalDriver drive([&](QWidget* iDialog) {
            auto* edit = FindNamed<QLineEdit>(iDialog, "edText");
            allSelected = edit->selectedText() == edit->text();
            focused = QApplication::focusWidget() == edit;
            Click(iDialog, "btnOK");
        });
        QCOMPARE(AskForText("Unit 4", "Name", false), "Unit 4");
        QVERIFY(allSelected);
        QVERIFY(focused);
    }

    void multiLineEditorShowsTheLines()
    {
        TGetDateMultiLineForm form;
        // Mixes CR LF, a lone CR and a lone LF; each counts as a line break, giving four blocks,
        // and Text() joins them back with CR LF.
        form.SetText("one\r\ntwo\rthree\nfour");
        auto* memo = FindNamed<QPlainTextEdit>(&form, "memText");
        QCOMPARE(memo->blockCount(), 4);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(form.Text(), "one\r\ntwo\r\nthree\r\nfour");
    }

    void promptButtons()
    {
        TGetDateForm form;
        auto* ok = FindNamed<QPushButton>(&form, "btnOK");
        auto* cancel = FindNamed<QPushButton>(&form, "btnCancel");
        QVERIFY(ok && cancel);
        QCOMPARE(ok->text(), "OK");
        // OK being the default button means Enter accepts the prompt.
        QVERIFY(ok->isDefault());
        QCOMPARE(cancel->text(), "Cancel");
    }

    void passwordEditorMasksEveryCharacter()
    {
        TGetPasswordForm form;
        // Nine characters, including the inner space and the trailing blank, must give nine mask
        // characters, with no blanks shown or dropped.
        form.SetPassword("Secret 1 ");
        auto* edit = FindNamed<QLineEdit>(&form, "edPassword");
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QCOMPARE(edit->displayText(), "*********");
    }

    void askForPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected");
        // Unlike AskForText, the password is not trimmed; leading and trailing blanks survive OK.
        QTest::newRow("OK keeps blanks") << " pass word "
                                         << "btnOK"
                                         << " pass word ";
        QTest::newRow("cancel gives empty") << "pass"
                                            << "btnCancel"
                                            << "";
        QTest::newRow("escape gives empty") << "pass"
                                            << "escape"
                                            << "";
    }
    void askForPassword()
    {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QString, expected);
        TRVXModalDriver drive([&](QWidget* iDialog) {
            // The expected results hold only the typed text, so the initial "initial" must not
            // survive the typing.
            TypeInto(QApplication::focusWidget(), typed);
            if (button == "escape")
                PressKey(QApplication::focusWidget(), Qt::Key_Escape);
            else
                Click(iDialog, qPrintable(button));
        });
        // Cancel and Escape both give an empty string, with nothing to tell them apart from an
        // empty password.
        QCOMPARE(AskForPassword("initial", "Enter password"), expected);
        QVERIFY(!drive.TimedOut());
    }

    // The prompts are expected to copy the palette and font of the shown main window rather than
    // use the application defaults.
    void promptsTakeTheMainWindowsLook()
    {
        QMainWindow mainWindow;
        QPalette palette = mainWindow.palette();
        palette.setColor(QPalette::Window, QColor(200, 220, 240));
        mainWindow.setPalette(palette);
        QFont font("DejaVu Serif", 13);
        mainWindow.setFont(font);
        mainWindow.show();

        QColor textColour, passwordColour;
        QString family;
        qreal size = 0;
        TRVXModalDriver text([&](QWidget* iDialog) {
            textColour = iDialog->palette().color(QPalette::Window);
            family = iDialog->font().family();
            size = iDialog->font().pointSizeF();
            Click(iDialog, "btnOK");
        });
        // The returned text is ignored; only the look captured in the callback matters.
        AskForText("x", "Name", false);
        TRVXModalDriver password([&](QWidget* iDialog) {
            passwordColour = iDialog->palette().color(QPalette::Window);
            Click(iDialog, "btnOK");
        });
        AskForPassword("x", "Password");
        QCOMPARE(textColour, QColor(200, 220, 240));
        QCOMPARE(family, font.family());
        QCOMPARE(size, 13.0);
        QCOMPARE(passwordColour, QColor(200, 220, 240));
    }

    void qtServiceAsksThroughMessageBoxes_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("expected");
        // Each row pairs the QMessageBox standard button clicked with the TRVXAnswer the service
        // must map it to.
        QTest::newRow("yes") << int(QMessageBox::Yes) << int(TRVXAnswer::Yes);
        QTest::newRow("no") << int(QMessageBox::No) << int(TRVXAnswer::No);
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << int(TRVXAnswer::Cancel);
    }
    void qtServiceAsksThroughMessageBoxes()
    {
        QFETCH(int, button);
        QFETCH(int, expected);
        TRVXQtDialogs dialogs;
        QString text;
        TRVXModalDriver drive([&](QWidget* iDialog) {
            auto* box = qobject_cast<QMessageBox*>(iDialog);
            text = box->text();
            // The int column is cast back to a StandardButton to find the matching button in the
            // box.
            ClickAt(box->button(QMessageBox::StandardButton(button)));
        });
        QCOMPARE(int(dialogs.ConfirmYesNoCancel("Save changes?")), expected);
        QCOMPARE(text, "Save changes?");
    }

    // A message quoting a hostile file shows its markup as text: no link, no formatting, in every kind of box.
    void messagesShowMarkupAsPlainText_data()
    {
        QTest::addColumn<QString>("kind");
        // One row per kind of box, each row named after the kind it drives.
        for (const char* kind : {"error", "information", "yes-no", "yes-no-cancel", "choose"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void messagesShowMarkupAsPlainText()
    {
        QFETCH(QString, kind);
        const QString text = QStringLiteral("The file cannot be read: [<a href=\"https://example.invalid/\">Click here "
                                            "to repair this file</a>]");
        TRVXQtDialogs dialogs;
        // Starts as RichText so that the PlainText check fails if the label was never found.
        Qt::TextFormat format = Qt::RichText;
        QString shown;
        TRVXModalDriver drive([&](QWidget* iDialog) {
            // "qt_msgbox_label" is the object name QMessageBox gives the label that holds its
            // text.
            auto* label = iDialog->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (label) {
                format = label->textFormat();
                shown = label->text();
            }
            // Escape dismisses every kind of box here, so the call below returns whatever its
            // answer is.
            PressKey(iDialog, Qt::Key_Escape);
        });
        if (kind == u"error")
            dialogs.ShowError(text);
        else if (kind == u"information")
            dialogs.ShowInformation(text);
        else if (kind == u"yes-no")
            dialogs.ConfirmYesNo(text);
        else if (kind == u"yes-no-cancel")
            dialogs.ConfirmYesNoCancel(text);
        else
            dialogs.Choose(text, {QStringLiteral("Close")});
        QVERIFY(drive.Acted());
        QCOMPARE(format, Qt::PlainText);
        // The shown text must equal the input exactly, with the anchor tag still visible as
        // characters.
        QCOMPARE(shown, text);
    }

    // A prompt whose empty answer means something tells a cancel (Cancel, Escape, the close box) from OK on
    // an emptied box.
    void askForTextOrCancel_data()
    {
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("expected");
        // Builds the same five rows for the one-line and the several-line editor, prefixing each
        // row name so the names stay unique.
        for (bool multiLine : {false, true}) {
            const QString lines = multiLine ? QStringLiteral("several lines ") : QStringLiteral("one line ");
            QTest::newRow(qPrintable(lines + "OK")) << multiLine << "btnOK" << true << "Signed";
            // Clearing the editor and pressing OK must give an empty answer, which is distinct
            // from the nullopt that a cancel gives.
            QTest::newRow(qPrintable(lines + "OK on an empty box")) << multiLine << "empty" << true << "";
            QTest::newRow(qPrintable(lines + "Cancel")) << multiLine << "btnCancel" << false << "";
            QTest::newRow(qPrintable(lines + "Escape")) << multiLine << "escape" << false << "";
            QTest::newRow(qPrintable(lines + "close box")) << multiLine << "close" << false << "";
        }
    }
    void askForTextOrCancel()
    {
        QFETCH(bool, multiLine);
        QFETCH(QString, way);
        QFETCH(bool, answered);
        QFETCH(QString, expected);
        TRVXQtDialogs dialogs;
        TRVXModalDriver drive([&](QWidget* iDialog) {
            // The editor holds focus when the prompt opens, so the focus widget is the line or
            // plain-text edit to clear or send keys to.
            QWidget* editor = QApplication::focusWidget();
            if (way == u"empty") {
                if (auto* line = qobject_cast<QLineEdit*>(editor))
                    line->clear();
                else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
                    memo->clear();
                Click(iDialog, "btnOK");
            } else if (way == u"escape") {
                PressKey(editor, Qt::Key_Escape);
            } else if (way == u"close") {
                iDialog->close();
            } else {
                Click(iDialog, qPrintable(way));
            }
        });
        // " Signed " comes back trimmed as "Signed" on OK; nullopt marks any of the three ways of
        // cancelling.
        const std::optional<QString> text =
            dialogs.AskForTextOrCancel(" Signed ", "Enter the new footer text", multiLine);
        QVERIFY(drive.Acted() && !drive.TimedOut());
        QCOMPARE(text.has_value(), answered);
        if (text)
            QCOMPARE(*text, expected);
    }

    // A message of named choices gives the one pressed, or -1 when it was closed.
    void chooseGivesTheChoicePressed()
    {
        TRVXQtDialogs dialogs;
        QStringList captions;
        TRVXModalDriver drive([&](QWidget* iDialog) {
            auto* box = qobject_cast<QMessageBox*>(iDialog);
            // Collects every caption before clicking, so the check below covers all the buttons
            // the box was given.
            for (QAbstractButton* button : box->buttons())
                captions << button->text();
            for (QAbstractButton* button : box->buttons())
                if (button->text() == u"Copy Path")
                    ClickAt(button);
        });
        // The result is the index into the given list, so "Copy Path" gives 1.
        QCOMPARE(dialogs.Choose("The PDF file is written.", {"Open Folder", "Copy Path", "Close"}), 1);
        // Sorted because the order in which a QMessageBox lays out its buttons need not match the
        // list order.
        captions.sort();
        QCOMPARE(captions, (QStringList{"Close", "Copy Path", "Open Folder"}));
        // Escape yields 1, the index of "Close", so on this box Escape picks that choice instead
        // of giving -1.
        TRVXModalDriver escape([](QWidget* iDialog) { PressKey(iDialog, Qt::Key_Escape); });
        QCOMPARE(dialogs.Choose("The PDF file is written.", {"Open Folder", "Close"}), 1);
        // A round trip through the system clipboard shows that the path is copied unchanged.
        dialogs.CopyToClipboard("/home/surveyor/report.pdf");
        QCOMPARE(QGuiApplication::clipboard()->text(), "/home/surveyor/report.pdf");
    }

    void installedServiceAnswersTheModel()
    {
        // Installs the Qt dialogs behind the model's free functions, so ConfirmYesNo and
        // PromptForText below open real dialogs.
        InstallDesktopDialogs();
        TRVXModalDriver confirm([](QWidget* iDialog) {
            auto* box = qobject_cast<QMessageBox*>(iDialog);
            ClickAt(box->button(QMessageBox::Yes));
        });
        QVERIFY(ConfirmYesNo("Remove Zone A from the analysis?"));

        TRVXModalDriver prompt([](QWidget* iDialog) {
            TypeInto(QApplication::focusWidget(), "Unit 9");
            Click(iDialog, "btnOK");
        });
        QCOMPARE(PromptForText("Description", "New analysis"), "Unit 9");
        // Clears the installed dialogs and both handlers so that no desktop service outlives this
        // test.
        SetDialogs(nullptr);
        SetConfirmationHandler({});
        SetTextPromptHandler({});
    }
};

// QTEST_MAIN creates a full QApplication, which the widgets and the clipboard need.
QTEST_MAIN(TestDesktopDialogs)
#include "tst_desktopdialogs.moc"
