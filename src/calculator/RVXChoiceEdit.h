#pragma once

// A text box with a drop-down list of choices that also takes any typed text. The row editors use it in
// place of an editable combo box: hundreds of rows are built at once, and this box costs a fraction of
// one to make.

#include <QLineEdit>
#include <QStringList>

class QMenu;

class TRVXChoiceEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TRVXChoiceEdit(QWidget* iParent = nullptr);

    // The choices offered; the list is shared by every box of a kind and must outlive the box.
    void SetChoices(const QStringList* iChoices) { fChoices = iChoices; }
    const QStringList& Choices() const;
    // Completes typed text with the first choice that begins with it (names, not numbers).
    void SetAutoComplete(bool iAutoComplete) { fAutoComplete = iAutoComplete; }
    // Opens the list under the box (also Alt+Down, F4 or a click on the arrow).
    void ShowChoices();
    // The open list, or none.
    QMenu* ChoicesList() const;

protected:
    void paintEvent(QPaintEvent* iEvent) override;
    void mousePressEvent(QMouseEvent* iEvent) override;
    void mouseMoveEvent(QMouseEvent* iEvent) override;
    void keyPressEvent(QKeyEvent* iEvent) override;

private:
    QRect ArrowRect() const;
    void Complete(const QString& iTyped);

    const QStringList* fChoices = nullptr;
    bool fAutoComplete = false;
    bool fDeleting = false; // a Backspace or Delete is being handled
};
