/*
 * A date entry box pairs a line edit with a calendar popup, and both feed SetDate: typed text is
 * parsed when editing finishes, and a calendar click hides the popup first. SetDate folds any
 * invalid date into the null date, redraws the editor from fDate and emits DateChanged only when
 * the value really changed. Text the parser cannot read stays in the editor, marked red with a
 * hint, while fDate keeps its earlier value.
 */
#include "desktop/RVXDateBox.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The order of day, month and year in a date format, as three of 'd', 'M' and 'y'.
QString FieldOrder(const QString& iFormat)
{
    QString order;
    for (const QChar c : iFormat) {
        const QChar field = c == u'd' || c == u'M' || c == u'y' ? c : QChar();
        if (!field.isNull() && !order.contains(field))
            order += field;
    }
    // If the format lacks one of the three fields, day-month-year is assumed; for example "MMMM
    // yyyy" yields only "My".
    return order.size() == 3 ? order : QStringLiteral("dMy");
}

} // namespace

TRVXDateBox::TRVXDateBox(QWidget* iParent)
    : QWidget(iParent), fEditor(new QLineEdit(this)), fButton(new QToolButton(this)),
      fPopup(new QFrame(this, Qt::Popup)), fCalendar(new QCalendarWidget(fPopup))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    fEditor->setObjectName(QStringLiteral("edDate"));
    fEditor->setPlaceholderText(QLocale().dateFormat(QLocale::ShortFormat).toLower());
    // The filter lets eventFilter catch Alt+Down and F4 before the line edit handles them.
    fEditor->installEventFilter(this);
    layout->addWidget(fEditor);
    fButton->setObjectName(QStringLiteral("btnCalendar"));
    fButton->setArrowType(Qt::DownArrow);
    fButton->setToolTip(QStringLiteral("Pick the date from a calendar"));
    fButton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(fButton);
    setFocusProxy(fEditor);

    fPopup->setObjectName(QStringLiteral("pnlCalendar"));
    fPopup->setFrameShape(QFrame::StyledPanel);
    auto* popupLayout = new QVBoxLayout(fPopup);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    popupLayout->addWidget(fCalendar);
    fCalendar->setObjectName(QStringLiteral("calDate"));

    connect(fEditor, &QLineEdit::editingFinished, this, &TRVXDateBox::ApplyTypedText);
    // Any keystroke clears the red mark, so it shows only for finished text that was refused.
    connect(fEditor, &QLineEdit::textEdited, this, [this] { MarkUnreadable(false); });
    connect(fButton, &QToolButton::clicked, this, &TRVXDateBox::ShowCalendar);
    connect(fCalendar, &QCalendarWidget::activated, this, [this](QDate iDate) {
        fPopup->hide();
        SetDate(iDate);
        fEditor->setFocus(Qt::PopupFocusReason);
    });
    // Forwarding clicks to activated lets one click pick a date, not just a double click or Enter.
    connect(fCalendar, &QCalendarWidget::clicked, fCalendar, &QCalendarWidget::activated);
}

void TRVXDateBox::SetDate(const QDate& iDate)
{
    // Every invalid date becomes the null QDate, so the comparison below sees a single "no date"
    // value.
    const QDate date = iDate.isValid() ? iDate : QDate();
    const bool changed = date != fDate;
    fDate = date;
    // The editor is redrawn even when the date is unchanged, so accepted typed text is rewritten
    // in the locale's short form.
    ShowDate();
    if (changed)
        Q_EMIT DateChanged(fDate);
}

void TRVXDateBox::ShowCalendar()
{
    const QDate shown = fDate.isValid() ? fDate : QDate::currentDate();
    fCalendar->setSelectedDate(shown);
    fCalendar->setCurrentPage(shown.year(), shown.month());
    fPopup->adjustSize();
    // A Qt::Popup frame is a top-level window, so it is placed in screen coordinates just under
    // the box's bottom-left corner.
    fPopup->move(mapToGlobal(QPoint(0, height())));
    fPopup->show();
    fCalendar->setFocus(Qt::PopupFocusReason);
}

QDate TRVXDateBox::ParseTypedDate(const QString& iText, const QLocale& iLocale, const QDate& iToday)
{
    const QString text = iText.trimmed();
    // Numbers in the order the locale's short form writes them: 16/12/2026, 16.12.26, 16-12.
    static const QRegularExpression kNumbers(QStringLiteral("^(\\d{1,4})\\D+(\\d{1,2})(?:\\D+(\\d{1,4}))?$"));
    // Two or three digit groups split by any non-digits; the third group is optional.
    const QRegularExpressionMatch match = kNumbers.match(text);
    if (!match.hasMatch()) {
        // A date written out: 16 December 2026, or the locale's long form.
        for (const QString& format :
             {iLocale.dateFormat(QLocale::LongFormat), QStringLiteral("d MMMM yyyy"), QStringLiteral("d MMM yyyy")}) {
            const QDate date = iLocale.toDate(text, format);
            if (date.isValid())
                return date;
        }
        return {};
    }
    QString order = FieldOrder(iLocale.dateFormat(QLocale::ShortFormat));
    const bool withYear = match.capturedLength(3) > 0;
    // Without a year the order drops y, so in a dMy locale 16-12 gives day 16, month 12 and this
    // year.
    if (!withYear)
        order.remove(u'y');
    int day = 0;
    int month = 0;
    int year = iToday.year();
    for (int i = 0; i < order.size(); ++i) {
        const int number = match.captured(i + 1).toInt();
        if (order.at(i) == u'd')
            day = number;
        else if (order.at(i) == u'M')
            month = number;
        else
            year = number;
    }
    if (withYear) {
        // The year's place in the order tells which group held it, and the group's length decides
        // the century.
        const qsizetype yearDigits = match.capturedLength(order.indexOf(u'y') + 1);
        if (yearDigits <= 2) {
            // In 2026 the year 26 becomes 2026, 5 becomes 2005, and 80 becomes 2080, which is more
            // than 50 years ahead and so falls to 1980.
            year += iToday.year() / 100 * 100;
            if (year > iToday.year() + 50)
                year -= 100;
            else if (year < iToday.year() - 50)
                year += 100;
        } else if (yearDigits != 4) {
            // Three digits are refused; four are taken as written.
            return {};
        }
    }
    // Impossible days such as 31 February give an invalid QDate, which the caller marks
    // unreadable.
    return QDate(year, month, day);
}

bool TRVXDateBox::eventFilter(QObject* iWatched, QEvent* iEvent)
{
    if (iWatched == fEditor && iEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(iEvent);
        // Alt+Down or F4 opens the calendar, as in other date boxes.
        if ((key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier) || key->key() == Qt::Key_F4) {
            ShowCalendar();
            // Returning true keeps the key from reaching the line edit.
            return true;
        }
    }
    return QWidget::eventFilter(iWatched, iEvent);
}

void TRVXDateBox::ApplyTypedText()
{
    const QString text = fEditor->text().trimmed();
    if (text.isEmpty()) {
        MarkUnreadable(false);
        // Empty text clears the date rather than marking it unreadable.
        SetDate(QDate());
        return;
    }
    const QDate date = ParseTypedDate(text, QLocale(), QDate::currentDate());
    if (!date.isValid()) {
        MarkUnreadable(true); // the text stays for the user to mend; the date is still the one before
        return;
    }
    MarkUnreadable(false);
    SetDate(date);
}

void TRVXDateBox::ShowDate()
{
    const QString text = fDate.isValid() ? QLocale().toString(fDate, QLocale::ShortFormat) : QString();
    if (fEditor->text() != text)
        fEditor->setText(text);
    MarkUnreadable(false);
}

void TRVXDateBox::MarkUnreadable(bool iUnreadable)
{
    // The editor's property holds the current mark, so asking for the same state again does
    // nothing.
    if (iUnreadable == fEditor->property("unreadable").toBool())
        return;
    fEditor->setProperty("unreadable", iUnreadable);
    QPalette palette = fEditor->palette();
    palette.setColor(QPalette::Text, iUnreadable ? QColor(Qt::red) : palette.color(QPalette::WindowText));
    fEditor->setPalette(iUnreadable ? palette : QPalette());
    const QDate example(QDate::currentDate());
    fEditor->setToolTip(iUnreadable ? QStringLiteral("This is not a date: type it as %1, or pick it from the calendar.")
                                          .arg(QLocale().toString(example, QLocale::ShortFormat))
                                    : QString());
}
