/*
 * Implements the program's dialogs interface with Qt message boxes and file dialogs. Each one is
 * parented to the active window and titled with the application's display name. Text, password and
 * flash prompts are forwarded to free functions of the same names. InstallDesktopDialogs registers
 * one static instance through SetDialogs and then connects the model's questions to it.
 */
#include "desktop/RVXQtDialogs.h"

#include "desktop/Flashmes.h"
#include "desktop/Getdate.h"
#include "desktop/fmGetPassword.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::StandardButton AskMessageBox(QMessageBox::Icon iIcon, const QString& iText,
                                          QMessageBox::StandardButtons iButtons, QMessageBox::StandardButton iDefault)
{
    QMessageBox box(iIcon, QGuiApplication::applicationDisplayName(), iText, iButtons, QApplication::activeWindow());
    // Messages quote file contents and names: shown as plain text, markup in them is never rendered or followed.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(iDefault);
    // For standard buttons, exec returns the button clicked, so casting back gives the answer
    // directly.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void PrepareFileDialog(QFileDialog& ioDialog, const TRVXFileChoice& iChoice)
{
    if (!iChoice.Title.isEmpty())
        ioDialog.setWindowTitle(iChoice.Title);
    if (!iChoice.Filter.isEmpty())
        ioDialog.setNameFilter(iChoice.Filter);
    ioDialog.setDefaultSuffix(iChoice.DefaultSuffix);
    const QFileInfo start(iChoice.StartPath);
    // An existing folder opens the dialog in it. Any other non-empty path opens its parent and
    // preselects the name, so "C:/Data/a.rvx" opens C:/Data with a.rvx selected. An empty path
    // leaves Qt's default folder.
    if (start.isDir()) {
        ioDialog.setDirectory(start.absoluteFilePath());
    } else if (!iChoice.StartPath.isEmpty()) {
        ioDialog.setDirectory(start.absolutePath());
        ioDialog.selectFile(start.fileName());
    }
}

QString ChosenPath(QFileDialog& ioDialog)
{
    // Cancelling gives an empty path, and value(0) also gives an empty path when nothing is
    // selected.
    return ioDialog.exec() == QDialog::Accepted ? ioDialog.selectedFiles().value(0) : QString();
}

} // namespace

bool TRVXQtDialogs::ConfirmYesNo(const QString& iQuestion)
{
    return AskMessageBox(QMessageBox::Question, iQuestion, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

TRVXAnswer TRVXQtDialogs::ConfirmYesNoCancel(const QString& iQuestion)
{
    switch (AskMessageBox(QMessageBox::Question, iQuestion, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                          QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return TRVXAnswer::Yes;
    case QMessageBox::No:
        return TRVXAnswer::No;
    // Cancel, Escape and the close box all end up here.
    default:
        return TRVXAnswer::Cancel;
    }
}

void TRVXQtDialogs::ShowInformation(const QString& iText)
{
    AskMessageBox(QMessageBox::Information, iText, QMessageBox::Ok, QMessageBox::Ok);
}

void TRVXQtDialogs::ShowError(const QString& iText)
{
    AskMessageBox(QMessageBox::Critical, iText, QMessageBox::Ok, QMessageBox::Ok);
}

QString TRVXQtDialogs::AskForText(const QString& InitialText, const QString& Prompt, bool MultiLine)
{
    return ::AskForText(InitialText, Prompt, MultiLine);
}

QString TRVXQtDialogs::AskForPassword(const QString& InitialText, const QString& Prompt)
{
    return ::AskForPassword(InitialText, Prompt);
}

std::optional<QString> TRVXQtDialogs::AskForTextOrCancel(const QString& InitialText, const QString& Prompt,
                                                         bool MultiLine)
{
    return ::AskForTextOrCancel(InitialText, Prompt, MultiLine);
}

int TRVXQtDialogs::Choose(const QString& iText, const QStringList& iChoices)
{
    QMessageBox box(QMessageBox::Information, QGuiApplication::applicationDisplayName(), iText, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> buttons;
    // Only the last choice gets RejectRole, so Escape or the close box picks it. For example, with
    // choices {"Save", "Discard", "Cancel"}, pressing Escape returns 2.
    for (int i = 0; i < iChoices.size(); ++i)
        buttons.append(box.addButton(iChoices.at(i),
                                     i + 1 == iChoices.size() ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    if (!buttons.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    box.exec();
    // The result is the index of the clicked button, or -1 when it is none of the added buttons.
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

void TRVXQtDialogs::CopyToClipboard(const QString& iText)
{
    QGuiApplication::clipboard()->setText(iText);
}

QString TRVXQtDialogs::ChooseFileToOpen(const TRVXFileChoice& iChoice)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    PrepareFileDialog(dialog, iChoice);
    return ChosenPath(dialog);
}

QStringList TRVXQtDialogs::ChooseFilesToOpen(const TRVXFileChoice& iChoice)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    PrepareFileDialog(dialog, iChoice);
    // Cancelling gives an empty list.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

QString TRVXQtDialogs::ChooseFileToSave(const TRVXFileChoice& iChoice)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The option is the inverse of ConfirmOverwrite, so the dialog asks before replacing a file
    // only when the choice requests it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !iChoice.ConfirmOverwrite);
    PrepareFileDialog(dialog, iChoice);
    return ChosenPath(dialog);
}

QString TRVXQtDialogs::ChooseFolder(const QString& iTitle, const QString& iStartFolder, const QString& iAcceptLabel)
{
    QFileDialog dialog(QApplication::activeWindow(), iTitle, iStartFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!iAcceptLabel.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, iAcceptLabel);
    return ChosenPath(dialog);
}

void TRVXQtDialogs::ShowFlashMessage(const QString& Text, double Seconds)
{
    ::ShowFlashMessage(Text, Seconds);
}

void InstallDesktopDialogs()
{
    // The static instance lives for the whole run, so the pointer handed to SetDialogs stays
    // valid.
    static TRVXQtDialogs theDialogs;
    SetDialogs(&theDialogs);
    ConnectModelQuestionsToDialogs();
}
