#pragma once

// Typing and clicking as a user does, only into what a user can see: each helper first checks that the
// widget is on the page shown, in a shown window, with some of it in view (a box in a scrolled list is
// scrolled to first, as a user scrolls to it), and fails the test with the widget's name when it is not.
// Tests drive widgets through these helpers, never straight into a hidden page.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QWidget>

// Whether a user can see the widget now; a widget in a scroll area is scrolled into view first.
inline bool UserCanSee(QWidget* iWidget)
{
    if (!iWidget || !iWidget->window()->isVisible() || !iWidget->isVisible())
        return false;
    for (QWidget* parent = iWidget->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(parent)) {
            scroll->ensureWidgetVisible(iWidget);
            break;
        }
    return !iWidget->visibleRegion().isEmpty();
}

// The reason a widget cannot be used, for the test's failure message.
inline QByteArray UnseenWidget(const QWidget* iWidget)
{
    if (!iWidget)
        return QByteArrayLiteral("there is no such widget");
    return QStringLiteral("%1 \"%2\" is not where the user can see it")
        .arg(QLatin1String(iWidget->metaObject()->className()), iWidget->objectName())
        .toUtf8();
}

// Focuses the box, selects what it shows and types over it, as a user replacing a value does.
inline void TypeOver(QWidget* iBox, const QString& iText)
{
    QVERIFY2(UserCanSee(iBox), UnseenWidget(iBox).constData());
    iBox->setFocus(Qt::MouseFocusReason);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(iBox))
        spin->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(iBox); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto* line = qobject_cast<QLineEdit*>(iBox))
        line->selectAll();
    QTest::keyClicks(iBox, iText);
}

// Types into the box where its cursor is, without selecting first.
inline void TypeInto(QWidget* iBox, const QString& iText)
{
    QVERIFY2(UserCanSee(iBox), UnseenWidget(iBox).constData());
    QTest::keyClicks(iBox, iText);
}

// Presses one key in the widget (with modifiers: Ctrl+V, Escape ...).
inline void PressKey(QWidget* iWidget, Qt::Key iKey, Qt::KeyboardModifiers iModifiers = Qt::NoModifier)
{
    QVERIFY2(UserCanSee(iWidget), UnseenWidget(iWidget).constData());
    QTest::keyClick(iWidget, iKey, iModifiers);
}

// Pastes a text from the clipboard over what the box shows (Ctrl+V).
inline void PasteOver(QWidget* iBox, const QString& iText)
{
    QVERIFY2(UserCanSee(iBox), UnseenWidget(iBox).constData());
    QGuiApplication::clipboard()->setText(iText);
    iBox->setFocus(Qt::MouseFocusReason);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(iBox))
        spin->selectAll();
    else if (auto* line = qobject_cast<QLineEdit*>(iBox))
        line->selectAll();
    QTest::keyClick(iBox, Qt::Key_V, Qt::ControlModifier);
}

// Clicks a button the user can see and may press (a tool button's menu is not opened: its own command runs).
inline void ClickOn(QAbstractButton* iButton)
{
    QVERIFY2(UserCanSee(iButton), UnseenWidget(iButton).constData());
    QVERIFY2(iButton->isEnabled(), qPrintable(iButton->objectName() + QStringLiteral(" is greyed")));
    iButton->click();
}

// Clicks the widget with the left button, at a point of it (its middle unless given), with modifiers.
inline void ClickAt(QWidget* iWidget, QPoint iPoint = QPoint(), Qt::KeyboardModifiers iModifiers = Qt::NoModifier)
{
    QVERIFY2(UserCanSee(iWidget), UnseenWidget(iWidget).constData());
    QTest::mouseClick(iWidget, Qt::LeftButton, iModifiers, iPoint.isNull() ? iWidget->rect().center() : iPoint);
}
