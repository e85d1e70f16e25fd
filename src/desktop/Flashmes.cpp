/*
 * A frameless, always-on-top dialog shows text in a raised panel and accepts itself when a
 * single-shot timer fires. The timer starts only in showEvent, so SetInterval must be called
 * before show or exec. ShowFlashMessage builds one on the stack, runs it modally and returns once
 * it has closed.
 */
#include "desktop/Flashmes.h"

#include "desktop/RVXMainForm.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

TRVXFlashMessage::TRVXFlashMessage(QWidget* iParent)
    : QDialog(iParent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), pnlMessage(new QFrame(this)),
      lblMessage(new QLabel(tr("Your settings have been successfully saved."), pnlMessage)), tmrClose(new QTimer(this))
{
    setObjectName(QStringLiteral("RVXFlashMessage"));
    setFixedSize(224, 65);

    pnlMessage->setObjectName(QStringLiteral("pnlMessage"));
    pnlMessage->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlMessage->setLineWidth(2);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setAlignment(Qt::AlignCenter);
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setWordWrap(true);

    auto* panelLayout = new QVBoxLayout(pnlMessage);
    panelLayout->setContentsMargins(8, 4, 8, 4);
    panelLayout->addWidget(lblMessage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlMessage);

    tmrClose->setObjectName(QStringLiteral("tmrClose"));
    tmrClose->setSingleShot(true);
    // One second unless SetInterval changes it.
    tmrClose->setInterval(1000);
    connect(tmrClose, &QTimer::timeout, this, &TRVXFlashMessage::tmrCloseTimer);
}

void TRVXFlashMessage::SetMessage(const QString& iText)
{
    lblMessage->setText(iText);
}

QString TRVXFlashMessage::Message() const
{
    return lblMessage->text();
}

void TRVXFlashMessage::SetInterval(int iMilliseconds)
{
    tmrClose->setInterval(iMilliseconds);
}

int TRVXFlashMessage::Interval() const
{
    return tmrClose->interval();
}

void TRVXFlashMessage::showEvent(QShowEvent* iEvent)
{
    QDialog::showEvent(iEvent);
    CentreOnScreen(this);
    // The count runs from the moment the dialog appears, and showing it again restarts it.
    tmrClose->start();
}

void TRVXFlashMessage::tmrCloseTimer()
{
    // Accepting ends the modal exec that ShowFlashMessage is waiting on.
    accept();
}

bool ShowFlashMessage(const QString& Text, double Seconds)
{
    TRVXFlashMessage flash;
    flash.SetMessage(Text);
    // Seconds are clamped to 0..3600 and rounded to milliseconds, so 2.5 gives 2500 and a negative
    // value gives 0; the clamp also keeps the int conversion in range.
    flash.SetInterval(static_cast<int>(std::lround(qBound(0.0, Seconds * 1000, 3600000.0))));
    flash.exec();
    return true;
}
