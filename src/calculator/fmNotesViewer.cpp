/*
 * A modal window for reading and editing an analysis's notes. The static DisplayNotesViewerNonDB
 * builds the form on the stack and loads the text with each line ending as a single newline. It
 * then runs the form and returns either the edited text or the original. OK is the only way to
 * accept; Escape and closing the window reject.
 */
#include "calculator/fmNotesViewer.h"

#include "desktop/RVXMainForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNotesViewerForm::TNotesViewerForm(QWidget* iParent)
    : QDialog(iParent), memNotes(new QPlainTextEdit(this)), btnPrint(new QPushButton(tr("Print"))),
      btnOK(new QPushButton(tr("OK")))
{
    setObjectName(QStringLiteral("NotesViewerForm"));
    setWindowTitle(tr("Notes Viewer"));
    resize(805, 493);

    memNotes->setObjectName(QStringLiteral("memNotes"));
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setVisible(false); // the notes print with the report, not from here
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Turning off auto-default keeps OK from becoming the default button when it takes the focus.
    btnOK->setAutoDefault(false);

    auto* pnlButtons = new QFrame(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    auto* buttonsLayout = new QHBoxLayout(pnlButtons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->addWidget(btnPrint);
    buttonsLayout->addStretch();
    buttonsLayout->addWidget(btnOK);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memNotes, 1);
    layout->addWidget(pnlButtons);

    connect(btnOK, &QPushButton::clicked, this, &TNotesViewerForm::btnOKClick);
}

void TNotesViewerForm::DisplayNotesViewerNonDB(const QString& iText, QString& oResult)
{
    TNotesViewerForm form;
    TakeMainFormLook(&form, false);
    // Notes read from a file may end their lines with CR LF; edited notes keep the line ends they came with.
    const bool crlf = iText.contains(QLatin1String("\r\n"));
    form.memNotes->setPlainText(QString(iText).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    if (form.exec() != QDialog::Accepted) {
        oResult = iText;
        return;
    }
    oResult = form.memNotes->toPlainText();
    // Mixed line endings all come back as CR LF: "a\r\nb\nc" is returned as "a\r\nb\r\nc".
    if (crlf)
        oResult.replace(u'\n', QLatin1String("\r\n"));
}

void TNotesViewerForm::showEvent(QShowEvent* iEvent)
{
    QDialog::showEvent(iEvent);
    // The window is centred after it is shown, when its size is final, and the notes then take the
    // focus.
    CentreOnScreen(this);
    memNotes->setFocus();
}

void TNotesViewerForm::btnOKClick()
{
    accept();
}
