/*
 * Number boxes for the calculator screen, plus the colour helpers they use. The currency and spin
 * editors each keep their value in a double, and that double is what counts. Every edit by the
 * user reads the typed text into the double and emits ValueChanged. ShowValue rewrites the shown
 * text from the double only when the program sets a value, a format changes or the focus moves, so
 * text being typed is never overwritten. The currency editor switches between its display and edit
 * formats as the focus comes and goes, and the spin editor clamps to its range and steps by set
 * increments. The display box is read-only and can paint an outline over its normal look.
 */
#include "calculator/RVXNumberEditors.h"

#include "objects/RVXDisplayFormat.h"
#include "objects/RVXNumberText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QTimer>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// TRVXCurrencyEdit

TRVXCurrencyEdit::TRVXCurrencyEdit(QWidget* iParent) : QLineEdit(iParent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // textEdited fires only for edits by the user, not for setText, so ShowValue never feeds back
    // into TextEdited.
    connect(this, &QLineEdit::textEdited, this, &TRVXCurrencyEdit::TextEdited);
    ShowValue();
}

void TRVXCurrencyEdit::SetFormats(const QString& iDisplayFormat, const QString& iEditFormat)
{
    fDisplayFormat = iDisplayFormat;
    fEditFormat = iEditFormat;
    ShowValue();
}

void TRVXCurrencyEdit::SetValue(double iValue)
{
    if (iValue == fValue)
        return; // also leaves alone what the user is typing

    // Program values are not clamped; only typed text is held to ±kLimit.
    fValue = iValue;
    ShowValue();
    Q_EMIT ValueChanged();
}

void TRVXCurrencyEdit::focusInEvent(QFocusEvent* iEvent)
{
    QLineEdit::focusInEvent(iEvent);
    if (isReadOnly())
        return;
    // Switches to the edit format; a read-only box keeps its display format.
    ShowValue();
    // A mouse click places the cursor after the focus arrives; select once it has.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void TRVXCurrencyEdit::focusOutEvent(QFocusEvent* iEvent)
{
    QLineEdit::focusOutEvent(iEvent);
    ShowValue();
}

void TRVXCurrencyEdit::TextEdited(const QString& iText)
{
    // Example: typed 2e13 is held as 1e12, while the box still shows 2e13 until the focus leaves.
    const double typed = std::clamp(StrToFloatLenient(iText), -kLimit, kLimit);
    if (typed == fValue)
        return;
    fValue = typed;
    Q_EMIT ValueChanged();
}

void TRVXCurrencyEdit::ShowValue()
{
    const bool editing = hasFocus() && !isReadOnly();
    const QString text = FormatFloat(editing ? fEditFormat : fDisplayFormat, fValue);
    // Setting text only when it differs leaves the cursor and selection alone when the text is
    // already right.
    if (text != this->text())
        setText(text);
}

// ---------------------------------------------------------------------------------------------
// TRVXSpinEdit

TRVXSpinEdit::TRVXSpinEdit(QWidget* iParent) : QAbstractSpinBox(iParent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setKeyboardTracking(true);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TRVXSpinEdit::TextEdited);
    ShowValue();
}

void TRVXSpinEdit::SetValue(double iValue)
{
    const double value = Limited(iValue);
    if (value == fValue)
        return; // also leaves alone what the user is typing
    fValue = value;
    ShowValue();
    Q_EMIT ValueChanged();
}

void TRVXSpinEdit::SetRange(double iMinimum, double iMaximum)
{
    fMinimum = iMinimum;
    fMaximum = iMaximum;
    // Re-applies the current value to the new range, so a value outside it is clamped and
    // ValueChanged is emitted: 50 with a range of 0 to 20 becomes 20.
    SetValue(fValue);
}

void TRVXSpinEdit::SetIncrements(double iIncrement, double iPageIncrement)
{
    fIncrement = iIncrement;
    fPageIncrement = iPageIncrement;
}

void TRVXSpinEdit::SetDisplayFormat(const QString& iFormat)
{
    fDisplayFormat = iFormat;
    ShowValue();
}

void TRVXSpinEdit::SetWholeNumbers(bool iWhole)
{
    fWhole = iWhole;
    // Turning whole numbers on sets the format "0", and turning them off keeps the current format;
    // only typed text is truncated.
    SetDisplayFormat(iWhole ? QStringLiteral("0") : fDisplayFormat);
}

void TRVXSpinEdit::stepBy(int iSteps)
{
    // SetValue clamps the sum: at 9, with an increment of 5 and a maximum of 10, one step up gives
    // 10.
    SetValue(fValue + iSteps * fIncrement);
    lineEdit()->selectAll();
}

QValidator::State TRVXSpinEdit::validate(QString& /*ioText*/, int& /*ioPos*/) const
{
    // Any text may be typed or pasted; what is not a number counts as 0.
    return QValidator::Acceptable;
}

// Leaves the text as it is; focusOutEvent reformats it through ShowValue.
void TRVXSpinEdit::fixup(QString& /*ioText*/) const {}

QAbstractSpinBox::StepEnabled TRVXSpinEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    StepEnabled steps = StepNone;
    // At the maximum only the down arrow is enabled, and at the minimum only the up arrow.
    if (fValue < fMaximum)
        steps |= StepUpEnabled;
    if (fValue > fMinimum)
        steps |= StepDownEnabled;
    return steps;
}

void TRVXSpinEdit::keyPressEvent(QKeyEvent* iEvent)
{
    // The event is accepted here, so the base class does not step as well.
    if (!isReadOnly() && (iEvent->key() == Qt::Key_PageUp || iEvent->key() == Qt::Key_PageDown)) {
        SetValue(fValue + (iEvent->key() == Qt::Key_PageUp ? fPageIncrement : -fPageIncrement));
        lineEdit()->selectAll();
        iEvent->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(iEvent);
}

void TRVXSpinEdit::focusOutEvent(QFocusEvent* iEvent)
{
    QAbstractSpinBox::focusOutEvent(iEvent);
    // Rewrites the typed text in the display format, because typing never updates the shown text.
    ShowValue();
}

void TRVXSpinEdit::TextEdited(const QString& iText)
{
    // The value is clamped before it is truncated, and std::trunc rounds toward zero: with whole
    // numbers, -3.7 becomes -3, and 12.9 in a range of 0 to 10 becomes 10.
    double typed = Limited(StrToFloatLenient(iText));
    if (fWhole)
        typed = std::trunc(typed);
    if (typed == fValue)
        return;
    fValue = typed;
    Q_EMIT ValueChanged();
}

void TRVXSpinEdit::ShowValue()
{
    const QString text = FormatFloat(fDisplayFormat, fValue);
    if (text != lineEdit()->text())
        lineEdit()->setText(text);
}

double TRVXSpinEdit::Limited(double iValue) const
{
    return std::clamp(iValue, fMinimum, fMaximum);
}

// ---------------------------------------------------------------------------------------------
// TRVXDisplayBox

TRVXDisplayBox::TRVXDisplayBox(QWidget* iParent) : QLineEdit(iParent)
{
    setReadOnly(true);
    // Tab passes over the box, but a click still lets the user select its text.
    setFocusPolicy(Qt::ClickFocus);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    RVXCalcColours::SetBoxColour(this, RVXCalcColours::ButtonFaceColour());
}

void TRVXDisplayBox::ShowText(const QString& iText)
{
    if (iText != text()) {
        setText(iText);
        // Moves the cursor to the start, so text wider than the box shows its beginning.
        setCursorPosition(0);
    }
}

void TRVXDisplayBox::SetOutline(const QColor& iColour)
{
    if (iColour == fOutline)
        return;
    fOutline = iColour;
    update();
}

void TRVXDisplayBox::paintEvent(QPaintEvent* iEvent)
{
    QLineEdit::paintEvent(iEvent);
    // The default colour is invalid, which means no outline.
    if (!fOutline.isValid())
        return;
    QPainter painter(this);
    painter.setPen(fOutline);
    // One pixel in from the right and bottom, because a one-pixel pen draws a rectangle one pixel
    // wider and taller than its given size.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---------------------------------------------------------------------------------------------
// Colours

namespace RVXCalcColours {

QColor WindowColour()
{
    return QApplication::palette().color(QPalette::Base);
}

QColor ButtonFaceColour()
{
    return QApplication::palette().color(QPalette::Button);
}

QColor WindowTextColour()
{
    return QApplication::palette().color(QPalette::Text);
}

QColor SkyBlue()
{
    return QColor(166, 202, 240);
}

QColor Warning()
{
    return QColor(Qt::red);
}

void SetBoxColour(QWidget* ioBox, const QColor& iColour)
{
    // Comparing first avoids a setPalette call and the palette-change handling it triggers.
    if (ioBox->palette().color(QPalette::Base) == iColour)
        return;
    QPalette palette = ioBox->palette();
    palette.setColor(QPalette::Base, iColour);
    ioBox->setPalette(palette);
}

void SetTextColour(QWidget* ioWidget, const QColor& iColour)
{
    QPalette palette = ioWidget->palette();
    if (palette.color(QPalette::Text) == iColour && palette.color(QPalette::ButtonText) == iColour)
        return;
    // Both roles are set so that the same call colours the text of an edit box and of a button.
    palette.setColor(QPalette::Text, iColour);
    palette.setColor(QPalette::ButtonText, iColour);
    ioWidget->setPalette(palette);
}

} // namespace RVXCalcColours
