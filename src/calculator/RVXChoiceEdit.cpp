/*
 * A line edit that draws a drop-down arrow at its right edge and offers a list of choices.
 * Clicking the arrow, pressing F4, or pressing Alt+Up or Alt+Down pops up a menu of the choices
 * with the current text checked. Typing at the end of the text completes it to the first choice
 * that begins with what was typed. The fDeleting flag marks Backspace and Delete presses, so the
 * textEdited they cause does not trigger completion.
 */
#include "calculator/RVXChoiceEdit.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

constexpr int kArrowWidth = 16;

} // namespace

TRVXChoiceEdit::TRVXChoiceEdit(QWidget* iParent) : QLineEdit(iParent)
{
    // The right margin keeps the text from running under the arrow.
    setTextMargins(0, 0, kArrowWidth, 0);
    // Mouse tracking makes mouseMoveEvent fire with no button held, so the cursor can change over
    // the arrow.
    setMouseTracking(true);
    connect(this, &QLineEdit::textEdited, this, &TRVXChoiceEdit::Complete);
}

const QStringList& TRVXChoiceEdit::Choices() const
{
    // A static empty list lets the method return a reference when no choices are set.
    static const QStringList none;
    return fChoices ? *fChoices : none;
}

QRect TRVXChoiceEdit::ArrowRect() const
{
    // For example, a width of 100 puts the 16-px arrow at x 82 to 97.
    return QRect(width() - kArrowWidth - 2, 0, kArrowWidth, height());
}

QMenu* TRVXChoiceEdit::ChoicesList() const
{
    auto* list = findChild<QMenu*>(QStringLiteral("mnuChoices"), Qt::FindDirectChildrenOnly);
    // Only a visible list is returned, because a closed list deletes itself.
    return list && list->isVisible() ? list : nullptr;
}

void TRVXChoiceEdit::ShowChoices()
{
    if (isReadOnly() || !isEnabled() || Choices().isEmpty())
        return;
    // Made on demand and dropped when it closes: most boxes never open their list.
    auto* list = new QMenu(this);
    list->setObjectName(QStringLiteral("mnuChoices"));
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->setMinimumWidth(width());
    QAction* current = nullptr;
    for (const QString& choice : Choices()) {
        QAction* action = list->addAction(choice);
        action->setCheckable(true);
        if (choice == text()) {
            action->setChecked(true);
            // The checked entry is passed to popup, which places that entry at the box's lower
            // edge.
            current = action;
        }
        connect(action, &QAction::triggered, this, [this, choice] {
            // setText does not emit textEdited, so picking a choice does not start a completion.
            setText(choice);
            selectAll();
        });
    }
    list->popup(mapToGlobal(QPoint(0, height())), current);
}

void TRVXChoiceEdit::Complete(const QString& iTyped)
{
    // Only text typed at the end is completed, never what a deletion leaves.
    if (!fAutoComplete || fDeleting || iTyped.isEmpty() || cursorPosition() != iTyped.size())
        return;
    // The first choice that begins with the typed text, in list order; one typed in full needs no more.
    for (const QString& choice : Choices()) {
        if (!choice.startsWith(iTyped, Qt::CaseInsensitive))
            continue;
        // Worked: with choices "Retail" and "Restaurant", typing "Re" gives "Retail" with "tail"
        // selected (start 2, length 4).
        if (choice.size() > iTyped.size()) {
            // The rest of the choice is selected, so typing on replaces it.
            const int typedLength = static_cast<int>(iTyped.size());
            setText(choice);
            setSelection(typedLength, static_cast<int>(choice.size()) - typedLength);
        }
        return;
    }
}

void TRVXChoiceEdit::paintEvent(QPaintEvent* iEvent)
{
    QLineEdit::paintEvent(iEvent);
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = ArrowRect().adjusted(3, 0, -3, 0);
    // A read-only box draws its arrow as disabled.
    if (isReadOnly())
        arrow.state &= ~QStyle::State_Enabled;
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
}

void TRVXChoiceEdit::mousePressEvent(QMouseEvent* iEvent)
{
    // A click on the arrow takes the focus and opens the list instead of placing the cursor.
    if (iEvent->button() == Qt::LeftButton && ArrowRect().contains(iEvent->position().toPoint())) {
        setFocus(Qt::MouseFocusReason);
        ShowChoices();
        iEvent->accept();
        return;
    }
    QLineEdit::mousePressEvent(iEvent);
}

void TRVXChoiceEdit::mouseMoveEvent(QMouseEvent* iEvent)
{
    setCursor(ArrowRect().contains(iEvent->position().toPoint()) ? Qt::ArrowCursor : Qt::IBeamCursor);
    QLineEdit::mouseMoveEvent(iEvent);
}

void TRVXChoiceEdit::keyPressEvent(QKeyEvent* iEvent)
{
    const bool open = iEvent->key() == Qt::Key_F4 || ((iEvent->key() == Qt::Key_Down || iEvent->key() == Qt::Key_Up) &&
                                                      iEvent->modifiers().testFlag(Qt::AltModifier));
    if (open) {
        ShowChoices();
        iEvent->accept();
        return;
    }
    // The flag is set only while the base handler runs. The base handler emits textEdited during
    // that call, so Complete sees the flag, and the flag is cleared afterwards.
    fDeleting = iEvent->key() == Qt::Key_Backspace || iEvent->key() == Qt::Key_Delete;
    QLineEdit::keyPressEvent(iEvent);
    fDeleting = false;
}
