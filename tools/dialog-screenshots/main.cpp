// Shows each dialog of the desktop and calculator layers in turn and saves a screenshot of it, so their
// look can be checked on a real (virtual) display: scripts/screenshots runs it under Xvfb.

#include "calculator/fmNotesViewer.h"
#include "calculator/frFitOutExplain.h"
#include "desktop/Flashmes.h"
#include "desktop/GetDateMultiLine.h"
#include "desktop/Getdate.h"
#include "desktop/fmGetPassword.h"

#include "RVXWindowShot.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Shows the dialog, waits for the window manager to frame it, and saves the screen area it covers.
bool Capture(QWidget* iDialog, const QString& iFile)
{
    iDialog->show();
    iDialog->raise();
    iDialog->activateWindow();
    QEventLoop wait;
    QTimer::singleShot(700, &wait, &QEventLoop::quit);
    wait.exec();
    const bool saved = SaveWindowShot(iDialog, iFile);
    iDialog->hide();
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Shopwise"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots"));
    QDir().mkpath(out.path());

    bool ok = true;
    {
        TRVXFlashMessage flash;
        flash.SetInterval(60000);
        ok &= Capture(&flash, out.filePath("flash-message.png"));
    }
    {
        TGetDateForm prompt;
        prompt.SetPrompt(QStringLiteral("Enter a description for the new analysis"));
        prompt.SetText(QStringLiteral("Unit 4, 12 High Street"));
        ok &= Capture(&prompt, out.filePath("ask-for-text.png"));
    }
    {
        TGetDateMultiLineForm prompt;
        prompt.SetPrompt(QStringLiteral("Enter the new footer text"));
        prompt.SetText(QStringLiteral("RVX Chartered Surveyors\r\n1 Market Place, Leeds\r\nRegulated by RICS"));
        ok &= Capture(&prompt, out.filePath("ask-for-text-multi-line.png"));
    }
    {
        TGetPasswordForm prompt;
        prompt.SetPrompt(QStringLiteral("Enter password"));
        prompt.SetPassword(QStringLiteral("designer"));
        ok &= Capture(&prompt, out.filePath("ask-for-password.png"));
    }
    {
        QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), QStringLiteral("Save changes?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        ok &= Capture(&box, out.filePath("confirm-yes-no-cancel.png"));
    }
    {
        TNotesViewerForm viewer;
        viewer.findChild<QPlainTextEdit*>(QStringLiteral("memNotes"))
            ->setPlainText(QStringLiteral("Letting agreed March 2024 after 14 months on the market.\n\n"
                                          "Landlord gave 12 months rent free; tenant to fit out at own cost.\n"
                                          "Comparable: 10 High Street at £85.00 Zone A."));
        ok &= Capture(&viewer, out.filePath("notes-viewer.png"));
    }
    {
        TExplainFitOutForm guidance;
        ok &= Capture(&guidance, out.filePath("fit-out-guidance.png"));
    }
    return ok ? 0 : 1;
}
