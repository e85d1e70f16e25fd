/*
 * Finds the first visible QMainWindow among the top-level widgets and lends its colour, font and
 * screen to dialogs. Each call searches afresh; with no such window, a dialog keeps its own look
 * and centring uses the primary screen.
 */
#include "desktop/RVXMainForm.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

QWidget* MainForm()
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (qobject_cast<QMainWindow*>(window) && !window->isHidden())
            return window;
    return nullptr;
}

void TakeMainFormLook(QWidget* ioDialog, bool iWithFont)
{
    const QWidget* mainForm = MainForm();
    if (!mainForm)
        return;
    QPalette palette = ioDialog->palette();
    palette.setColor(QPalette::Window, mainForm->palette().color(QPalette::Window));
    ioDialog->setPalette(palette);
    if (iWithFont) {
        QFont font = ioDialog->font();
        font.setFamilies(mainForm->font().families());
        font.setPointSizeF(mainForm->font().pointSizeF());
        ioDialog->setFont(font);
    }
}

void CentreOnScreen(QWidget* ioWindow)
{
    const QWidget* mainForm = MainForm();
    QScreen* screen = mainForm ? mainForm->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // Before a window is shown, its frame geometry can be smaller than its size, so the larger of
    // the two is centred.
    const QSize size = ioWindow->frameGeometry().size().expandedTo(ioWindow->size());
    ioWindow->move(available.center() - QPoint(size.width() / 2, size.height() / 2));
}
