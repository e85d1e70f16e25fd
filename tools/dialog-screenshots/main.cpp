// Shows each dialog of the desktop, calculator and transfer layers in turn and saves a screenshot of it, so their
// look can be checked on a real (virtual) display: scripts/screenshots runs it under Xvfb.

#include "analysis/RVXAccommodation.h"
#include "analysis/RVXAnalysisRegistry.h"
#include "calculator/fmNotesViewer.h"
#include "calculator/fmZoneFromDimensions.h"
#include "calculator/frFitOutExplain.h"
#include "desktop/Flashmes.h"
#include "desktop/GetDateMultiLine.h"
#include "desktop/Getdate.h"
#include "desktop/fmGetPassword.h"
#include "transfer/fmPhoneLinkWindow.h"

#include "RVXWindowShot.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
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
    RegisterAnalysisClasses();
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
        // Zone rows from the dimensions of the example shop (20'6" by 82'6"), then a width typed that is no
        // number.
        TRVXAccommodationList shop;
        shop.SetShopIntWidthFeet(20);
        shop.SetShopIntWidthInches(6);
        shop.SetShopDepthFeet(82);
        shop.SetShopDepthInches(6);
        TZoneFromDimensionsForm zoning(shop);
        ok &= Capture(&zoning, out.filePath("zone-from-dimensions.png"));
        zoning.findChild<QLineEdit*>(QStringLiteral("edWidth"))->setText(QStringLiteral("20'6"));
        ok &= Capture(&zoning, out.filePath("zone-from-dimensions-refused.png"));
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
    {
        // The phone link's window as it opens from the main window, the recent files listed and one of
        // them unticked; then its advanced page; then after a send, with the lines sent echoed.
        // The window takes the colour of the program's window, as it does in the program.
        QMainWindow program;
        QPalette colours = program.palette();
        colours.setColor(QPalette::Window, QColor(218, 230, 243));
        program.setPalette(colours);
        program.setGeometry(0, 0, 200, 100);
        program.show();
        TPhoneLinkForm link(&program);
        QStringList paths;
        for (const char* example : {"high-street-shop", "overall-store", "office-suite"})
            paths.append(QStringLiteral(RVX_EXAMPLES_DIR "/%1.rvxacc").arg(QLatin1String(example)));
        link.SetFileList(paths);
        auto* list = link.findChild<QListWidget*>(QStringLiteral("lstFiles"));
        list->item(1)->setCheckState(Qt::Unchecked);
        ok &= Capture(&link, out.filePath("phone-link-window-main.png"));

        auto* pages = link.findChild<QTabWidget*>(QStringLiteral("pcPages"));
        link.findChild<QRadioButton*>(QStringLiteral("rbSpecificConnection"))->click();
        link.findChild<QLineEdit*>(QStringLiteral("edIPAddress"))->setText(QStringLiteral("192.168.1.23"));
        pages->setCurrentIndex(1);
        ok &= Capture(&link, out.filePath("phone-link-window-advanced.png"));

        pages->setCurrentIndex(0);
        const QList<TPhoneStreamEntry> entries{{list->item(0)->text(), paths[0]}, {list->item(2)->text(), paths[2]}};
        // What the window shows of a send to one device, told by the link's own signals.
        QStringList addresses;
        BuildPhoneStreamLines(entries, &addresses);
        const QString device = QStringLiteral("Surveyor's phone");
        TRVXPhoneLinkSender& sender = link.Sender();
        Q_EMIT sender.Status(QStringLiteral("Looking for the app at 192.168.1.23..."));
        // the device that answered, listed and ticked as the window does when it alone answered
        auto* answered = new QListWidgetItem(QStringLiteral("%1 (192.168.1.23)").arg(device),
                                             link.findChild<QListWidget*>(QStringLiteral("lstDevices")));
        answered->setFlags(answered->flags() | Qt::ItemIsUserCheckable);
        answered->setCheckState(Qt::Checked);
        Q_EMIT sender.Status(QStringLiteral("Waiting for the code on 1 device(s)..."));
        for (qsizetype i = 0; i < entries.size(); ++i)
            Q_EMIT sender.FileDelivered(entries[i].Text, addresses.value(i), device);
        Q_EMIT sender.Status(QStringLiteral("Sent 2 files to %1.").arg(device));
        ok &= Capture(&link, out.filePath("phone-link-window-sent.png"));
    }
    return ok ? 0 : 1;
}
