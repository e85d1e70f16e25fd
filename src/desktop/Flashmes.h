#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QTimer;

// A short message in a small borderless window that closes itself after a while.
class TRVXFlashMessage : public QDialog
{
    Q_OBJECT

public:
    explicit TRVXFlashMessage(QWidget* iParent = nullptr);

    void SetMessage(const QString& iText);
    QString Message() const;
    void SetInterval(int iMilliseconds);
    int Interval() const;

protected:
    void showEvent(QShowEvent* iEvent) override;

private:
    void tmrCloseTimer();

    QFrame* pnlMessage;
    QLabel* lblMessage;
    QTimer* tmrClose;
};

// Shows the text for the given number of seconds, modally, and returns true once it has closed.
bool ShowFlashMessage(const QString& Text, double Seconds);
