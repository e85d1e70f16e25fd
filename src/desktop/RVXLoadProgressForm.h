#pragma once

// The "Loading Data..." window: while it lives it is the progress the object file reader (and a screen
// building itself from what was read) reports to. It shows only once the work has taken longer than a
// moment, so a small file never flashes it, and while it shows it keeps the program's windows painted.

#include "objects/RVXObjectLoader.h"

#include <QElapsedTimer>
#include <QString>

class QDialog;
class QLabel;
class QProgressBar;
class QWidget;

class TRVXLoadProgressForm : public TRVXLoadProgress
{
public:
    // Installs itself as the reader's progress until it goes; iParent is the window it shows over.
    explicit TRVXLoadProgressForm(QWidget* iParent, int iDelayMs = kDefaultDelayMs);
    ~TRVXLoadProgressForm() override;
    TRVXLoadProgressForm(const TRVXLoadProgressForm&) = delete;
    TRVXLoadProgressForm& operator=(const TRVXLoadProgressForm&) = delete;

    void Begin(const QString& iCaption, int iSteps) override;
    void Step() override;
    void End() override;

    // How long the work runs unseen before the window shows.
    static constexpr int kDefaultDelayMs = 300;

private:
    // Shows the window once the delay is over, and lets the program paint now and then.
    void Poll();

    QWidget* fParent;
    int fDelayMs;
    TRVXLoadProgress* fPrevious;
    QElapsedTimer fSince;  // from the start of the whole work, across its phases
    QElapsedTimer fPolled; // since the program last painted
    QString fCaption;
    int fSteps = 0;
    int fDone = 0;
    QDialog* fWindow = nullptr; // made when it first shows
    QLabel* fLabel = nullptr;
    QProgressBar* fBar = nullptr;
};
