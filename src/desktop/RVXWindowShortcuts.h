#pragma once

// Lets a window's own command keys win over the text and number boxes inside it. A box claims some keys
// for its editing (under the X11 key bindings Ctrl+E moves to the end of the line, Ctrl+B back one
// letter), so without this a window's Ctrl+E does nothing while the cursor is in a box. Keys of the
// commands given are taken from the boxes of that window only; editing keys (cut, copy, paste) are not
// given and stay with the boxes.

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QWidget;

class TRVXWindowShortcuts : public QObject
{
public:
    // Watches every key the boxes of iWindow are asked to claim; the object is owned by the window.
    TRVXWindowShortcuts(QWidget* iWindow, const QList<QAction*>& iCommands);

protected:
    bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
    // Whether the key pressed is the shortcut of one of the commands, enabled.
    bool IsCommandKey(const QKeyEvent* iKey) const;

    QWidget* fWindow;
    QList<QPointer<QAction>> fCommands;
};
