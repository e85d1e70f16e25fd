#pragma once

// The number boxes of the calculator screen. Each keeps its value exactly as it was set or typed; the
// text only shows it. Typed text is read leniently (unreadable text counts as 0, never an error).

#include <QAbstractSpinBox>
#include <QColor>
#include <QLineEdit>

// A currency or number editor with a display format (shown while the box does not have the focus) and
// an edit format (shown while it does), both in the format strings of FormatFloat.
class TRVXCurrencyEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TRVXCurrencyEdit(QWidget* iParent = nullptr);

    void SetFormats(const QString& iDisplayFormat, const QString& iEditFormat);
    double Value() const { return fValue; }
    // Sets the value from the program; ValueChanged follows only when the value differs.
    void SetValue(double iValue);
    // Typed values are kept within the limit, far inside what the currency type holds.
    static constexpr double kLimit = 1e12;

Q_SIGNALS:
    // The value changed, typed by the user or set by the program.
    void ValueChanged();

protected:
    void focusInEvent(QFocusEvent* iEvent) override;
    void focusOutEvent(QFocusEvent* iEvent) override;

private:
    void TextEdited(const QString& iText);
    void ShowValue();

    double fValue = 0;
    QString fDisplayFormat;
    QString fEditFormat;
};

// A spin editor for decimal or whole numbers: arrow buttons and Page Up/Down step the value, typed
// text is read leniently and kept within the limits.
class TRVXSpinEdit : public QAbstractSpinBox
{
    Q_OBJECT

public:
    explicit TRVXSpinEdit(QWidget* iParent = nullptr);

    double Value() const { return fValue; }
    void SetValue(double iValue);
    void SetRange(double iMinimum, double iMaximum);
    void SetIncrements(double iIncrement, double iPageIncrement);
    // The display format, such as "0.##" for decimals or "0" for whole numbers.
    void SetDisplayFormat(const QString& iFormat);
    void SetWholeNumbers(bool iWhole);

    void stepBy(int iSteps) override;
    QValidator::State validate(QString& ioText, int& ioPos) const override;
    void fixup(QString& ioText) const override;

Q_SIGNALS:
    void ValueChanged();

protected:
    QAbstractSpinBox::StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* iEvent) override;
    void focusOutEvent(QFocusEvent* iEvent) override;

private:
    void TextEdited(const QString& iText);
    void ShowValue();
    double Limited(double iValue) const;

    double fValue = 0;
    double fMinimum = -1e15;
    double fMaximum = 1e15;
    double fIncrement = 1;
    double fPageIncrement = 10;
    bool fWhole = false;
    QString fDisplayFormat = QStringLiteral("0.####");
};

// A read-only box that shows a computed value, in the face colour of the screen; it can take an
// outline colour (the ITZA box outlines a rounded value in red).
class TRVXDisplayBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit TRVXDisplayBox(QWidget* iParent = nullptr);

    // Sets the text only when it differs, so that a refresh of unchanged totals costs nothing.
    void ShowText(const QString& iText);
    void SetOutline(const QColor& iColour);

protected:
    void paintEvent(QPaintEvent* iEvent) override;

private:
    QColor fOutline;
};

// Colours of the calculator screen.
namespace RVXCalcColours {
QColor WindowColour();     // the background of an editable box
QColor ButtonFaceColour(); // the background of a read-only or locked box
QColor WindowTextColour();
QColor SkyBlue(); // the flash of the rate editor
QColor Warning(); // red text and outlines
// Sets the background of a box, leaving it alone when it already has that colour.
void SetBoxColour(QWidget* ioBox, const QColor& iColour);
// Sets the text colour of a box or button.
void SetTextColour(QWidget* ioWidget, const QColor& iColour);
} // namespace RVXCalcColours
