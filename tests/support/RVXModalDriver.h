#pragma once

// Drives a modal dialog from a test: the action runs once the dialog is up, from inside its event loop.
// A dialog still open after the time limit is closed, so a broken test fails instead of hanging.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>

class TRVXModalDriver
{
public:
    // Runs iAction(dialog) on the next modal dialog to open.
    explicit TRVXModalDriver(std::function<void(QWidget*)> iAction, int iTimeLimitMs = 10000)
    {
        auto state = fState;
        state->action = std::move(iAction);
        auto* poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, poll, [state, poll, iTimeLimitMs] {
            QWidget* modal = QApplication::activeModalWidget();
            state->waitedMs += poll->interval();
            // Acting waits until a dialog that can take the keyboard focus holds it (actions type into the
            // focus widget), or half a second after it opened on a platform that gives none.
            QWidget* focus = QApplication::focusWidget();
            const bool focused =
                modal && ((focus && (focus == modal || modal->isAncestorOf(focus))) || !TakesFocus(modal));
            if (modal && !state->acted)
                state->modalMs += poll->interval();
            if (modal && !state->acted && (focused || state->modalMs > 500)) {
                state->acted = true;
                state->dialog = modal;
                state->action(modal);
            }
            if (state->acted && state->dialog && state->dialog->isVisible() && state->waitedMs > iTimeLimitMs) {
                state->timedOut = true;
                state->dialog->close();
            }
            if ((state->acted && (!state->dialog || !state->dialog->isVisible())) || state->waitedMs > 2 * iTimeLimitMs)
                poll->deleteLater();
        });
        poll->start();
    }

    bool Acted() const { return fState->acted; }

    // Whether any shown control of the dialog can take the keyboard focus.
    static bool TakesFocus(QWidget* iDialog)
    {
        const QList<QWidget*> children = iDialog->findChildren<QWidget*>();
        return std::any_of(children.begin(), children.end(), [](QWidget* iChild) {
            return iChild->isVisible() && iChild->isEnabled() && (iChild->focusPolicy() & Qt::TabFocus);
        });
    }
    bool TimedOut() const { return fState->timedOut; }

private:
    struct State
    {
        std::function<void(QWidget*)> action;
        QPointer<QWidget> dialog;
        bool acted = false;
        bool timedOut = false;
        int waitedMs = 0;
        int modalMs = 0; // how long the dialog has been open before acting
    };
    std::shared_ptr<State> fState = std::make_shared<State>();
};
