#pragma once

// Drives a modal dialog from a test: the action runs once the dialog is up, from inside its event loop.
// A dialog still open after the time limit is closed, so a broken test fails instead of hanging.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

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
            if (modal && !state->acted) {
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
    bool TimedOut() const { return fState->timedOut; }

private:
    struct State
    {
        std::function<void(QWidget*)> action;
        QPointer<QWidget> dialog;
        bool acted = false;
        bool timedOut = false;
        int waitedMs = 0;
    };
    std::shared_ptr<State> fState = std::make_shared<State>();
};
