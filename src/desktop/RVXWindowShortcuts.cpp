/*
 * Hands a window's command keys to its shortcuts while focus is in one of its boxes. The
 * constructor records the window and the commands, then filters every event in the application.
 * eventFilter keeps only ShortcutOverride events sent to widgets of that window, and IsCommandKey
 * decides whether the key belongs to an enabled command.
 */
#include "desktop/RVXWindowShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TRVXWindowShortcuts::TRVXWindowShortcuts(QWidget* iWindow, const QList<QAction*>& iCommands)
    : QObject(iWindow), fWindow(iWindow)
{
    for (QAction* command : iCommands)
        fCommands.append(command);
    qApp->installEventFilter(this);
}

bool TRVXWindowShortcuts::eventFilter(QObject* iWatched, QEvent* iEvent)
{
    if (iEvent->type() != QEvent::ShortcutOverride || !iWatched->isWidgetType())
        return false;
    const auto* widget = static_cast<QWidget*>(iWatched);
    if (widget->window() != fWindow || !IsCommandKey(static_cast<QKeyEvent*>(iEvent)))
        return false;
    // Not claimed by the box: the key goes on to the window's shortcut.
    iEvent->ignore();
    // Ignoring the override means the box does not claim the key. Returning true keeps the box
    // from seeing the event and accepting it itself, so Qt goes on to match the key against the
    // window's shortcuts.
    return true;
}

bool TRVXWindowShortcuts::IsCommandKey(const QKeyEvent* iKey) const
{
    // The keypad flag is dropped so that Ctrl with a keypad key compares equal to the same
    // shortcut typed on the main keyboard.
    const QKeySequence pressed(
        QKeyCombination(iKey->modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(iKey->key())));
    for (const QPointer<QAction>& command : fCommands) {
        // A deleted command reads as null through QPointer. A disabled command is skipped, so its
        // key stays with the box.
        if (!command || !command->isEnabled())
            continue;
        for (const QKeySequence& shortcut : command->shortcuts())
            if (shortcut.matches(pressed) == QKeySequence::ExactMatch)
                return true;
    }
    return false;
}
