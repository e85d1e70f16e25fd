#pragma once

// A date box that takes a date typed in the user's short date format (16/12/2026 here, or 16/12/26 or
// 16.12.2026) as readily as one picked from its calendar, and that can be empty: no date.

#include <QDate>
#include <QLocale>
#include <QWidget>

class QCalendarWidget;
class QFrame;
class QLineEdit;
class QToolButton;

class TRVXDateBox : public QWidget
{
    Q_OBJECT

public:
    explicit TRVXDateBox(QWidget* iParent = nullptr);

    // The date shown; null when the box is empty.
    QDate Date() const { return fDate; }
    // Shows a date (null empties the box) and raises DateChanged when it differs.
    void SetDate(const QDate& iDate);

    QLineEdit* Editor() const { return fEditor; }
    QToolButton* CalendarButton() const { return fButton; }
    // Opens the calendar under the box, on the date shown or else on this month.
    void ShowCalendar();
    QCalendarWidget* Calendar() const { return fCalendar; }

    // The date a typed text stands for in a locale's short date order: an invalid date when it stands for
    // none. Two-digit years are taken within 50 years before and after iToday; a day and month alone
    // fall in iToday's year.
    static QDate ParseTypedDate(const QString& iText, const QLocale& iLocale, const QDate& iToday);

Q_SIGNALS:
    void DateChanged(const QDate& iDate);

protected:
    bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
    // Reads the typed text: a date is taken, an empty box is no date, anything else is marked.
    void ApplyTypedText();
    void ShowDate();
    void MarkUnreadable(bool iUnreadable);

    QDate fDate;
    QLineEdit* fEditor;
    QToolButton* fButton;
    QFrame* fPopup;
    QCalendarWidget* fCalendar;
};
