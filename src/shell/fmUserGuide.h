#pragma once

// The user guide, read inside the program: the guide and its pictures are built into it, so the guide is
// there wherever the program runs.

#include <QDialog>

class QTextBrowser;

class TUserGuideForm : public QDialog
{
    Q_OBJECT

public:
    explicit TUserGuideForm(QWidget* iParent = nullptr);

    // The guide's page, for the tests and the screenshots.
    QTextBrowser* Browser() const { return fBrowser; }
    // Where the program keeps the guide.
    static QUrl GuideAddress();

protected:
    bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
    // Shrinks the pictures wider than the page to its width, keeping their proportions.
    void FitPictures();

    QTextBrowser* fBrowser;
    int fFittedWidth = -1;
};
