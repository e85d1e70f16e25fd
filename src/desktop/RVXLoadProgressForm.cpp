#include "desktop/RVXLoadProgressForm.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// While the window shows, the program paints this often; more often would slow the work down.
constexpr int kPaintEveryMs = 40;

} // namespace

TRVXLoadProgressForm::TRVXLoadProgressForm(QWidget* iParent, int iDelayMs)
    : fParent(iParent), fDelayMs(iDelayMs), fPrevious(LoadProgress())
{
    fSince.start();
    fPolled.start();
    SetLoadProgress(this);
}

TRVXLoadProgressForm::~TRVXLoadProgressForm()
{
    SetLoadProgress(fPrevious);
    delete fWindow;
}

void TRVXLoadProgressForm::Begin(const QString& iCaption, int iSteps)
{
    fCaption = iCaption;
    fSteps = std::max(iSteps, 0);
    fDone = 0;
    if (fWindow) {
        fLabel->setText(fCaption);
        fBar->setRange(0, fSteps);
        fBar->setValue(0);
    }
    Poll();
}

void TRVXLoadProgressForm::Step()
{
    ++fDone;
    if (fWindow || fSince.elapsed() >= fDelayMs)
        Poll();
}

void TRVXLoadProgressForm::End()
{
    fDone = fSteps;
    if (fWindow)
        fBar->setValue(fSteps);
    // The window stays until the whole work is done: the next phase may follow at once.
}

void TRVXLoadProgressForm::Poll()
{
    if (!fWindow && fSince.elapsed() < fDelayMs)
        return;
    if (fPolled.elapsed() < kPaintEveryMs && fWindow)
        return;
    if (!fWindow) {
        fWindow = new QDialog(fParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        fWindow->setObjectName(QStringLiteral("LoadProgressForm"));
        fWindow->setWindowTitle(QStringLiteral("Shopwise"));
        fWindow->setWindowModality(Qt::ApplicationModal); // nothing else is to be done meanwhile
        auto* layout = new QVBoxLayout(fWindow);
        fLabel = new QLabel(fCaption, fWindow);
        fLabel->setObjectName(QStringLiteral("lblLoading"));
        layout->addWidget(fLabel);
        fBar = new QProgressBar(fWindow);
        fBar->setObjectName(QStringLiteral("pbLoading"));
        fBar->setRange(0, fSteps);
        fBar->setMinimumWidth(320);
        layout->addWidget(fBar);
        fWindow->show();
    }
    fBar->setValue(std::min(fDone, fSteps));
    fPolled.restart();
    // Paints the windows and runs timers; what the user types or clicks waits until the work is done.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
