#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The analysis notes in a large window for reading and editing.
class TNotesViewerForm : public QDialog
{
    Q_OBJECT

public:
    explicit TNotesViewerForm(QWidget* iParent = nullptr);

    // Shows the notes; oResult is the edited text when the user pressed OK, otherwise iText unchanged.
    static void DisplayNotesViewerNonDB(const QString& iText, QString& oResult);

protected:
    void showEvent(QShowEvent* iEvent) override;

private:
    void btnOKClick();

    QPlainTextEdit* memNotes;
    QPushButton* btnPrint;
    QPushButton* btnOK;
};
