// Currency amounts, day counts and the date a file was written.

#include "objects/RVXCurrency.h"
#include "objects/RVXDateTime.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectSaver.h"

#include <QTest>

#include <limits>

class TestRVXValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileCreatedInTheUsersForms_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        const QLocale british(QLocale::English, QLocale::UnitedKingdom);
        const QLocale american(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        // British short dates keep a four-digit year, while the American and German forms use two
        // digits; the American row also uses the 12-hour clock with PM.
        QTest::newRow("British") << british << QTime(9, 5, 7) << "04/03/2026 09:05:07";
        QTest::newRow("American, 12-hour clock") << american << QTime(21, 5, 7) << "3/4/26 9:05:07 PM";
        QTest::newRow("German") << german << QTime(9, 5, 7) << "04.03.26 09:05:07";
        // A time of exactly midnight is left out, but one second past midnight is shown.
        QTest::newRow("midnight shows no time") << british << QTime(0, 0) << "04/03/2026";
        QTest::newRow("a second past midnight") << british << QTime(0, 0, 1) << "04/03/2026 00:00:01";
    }

    void fileCreatedInTheUsersForms()
    {
        QFETCH(QLocale, locale);
        QFETCH(QTime, time);
        QFETCH(QString, text);
        QCOMPARE(FileCreatedText(QDateTime(QDate(2026, 3, 4), time), locale), text);
    }

    void currencyRoundsHalfToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("raw");
        // Raw holds the amount in ten-thousandths, so 20.1235 becomes 201235.
        QTest::newRow("exact") << 20.1235 << qint64(201235);
        QTest::newRow("five decimals down") << 12345.67891 << qint64(123456789);
        // Ties at the fifth decimal go to the even raw value: 0.00025 gives 2, 0.00035 gives 4,
        // and -0.00025 gives -2.
        QTest::newRow("tie to even down") << 0.00025 << qint64(2);
        QTest::newRow("tie to even up") << 0.00035 << qint64(4);
        QTest::newRow("large tie down") << 12345.67885 << qint64(123456788);
        QTest::newRow("large tie up") << 12345.67895 << qint64(123456790);
        QTest::newRow("negative tie") << -0.00025 << qint64(-2);
        // As a double, 0.00015 lies just below the half, so it rounds down to 1 rather than to the
        // even 2.
        QTest::newRow("just under a tie in binary") << 0.00015 << qint64(1);
        QTest::newRow("whole") << 40000.0 << qint64(400000000);
    }
    void currencyRoundsHalfToEven()
    {
        QFETCH(double, value);
        QFETCH(qint64, raw);
        QCOMPARE(TRVXCurrency::FromDouble(value).Raw(), raw);
    }

    void currencyRejectsValuesItCannotHold()
    {
        // NaN, infinity and 1e16 all throw TRVXError, because 1e16 in ten-thousandths is 1e20,
        // which does not fit in a qint64.
        QVERIFY_THROWS_EXCEPTION(TRVXError, TRVXCurrency::FromDouble(std::numeric_limits<double>::quiet_NaN()));
        QVERIFY_THROWS_EXCEPTION(TRVXError, TRVXCurrency::FromDouble(std::numeric_limits<double>::infinity()));
        QVERIFY_THROWS_EXCEPTION(TRVXError, TRVXCurrency::FromDouble(1e16));
        // -922337203685477.0 still fits and gives a negative raw value.
        QVERIFY(TRVXCurrency::FromDouble(-922337203685477.0).Raw() < 0);
    }

    void currencyConvertsBackAndCompares()
    {
        QCOMPARE(TRVXCurrency::FromRaw(201235).ToDouble(), 20.1235);
        QVERIFY(TRVXCurrency::FromRaw(1) > TRVXCurrency());
        // 55.17241379 is rounded at the fourth decimal to 551724.
        QCOMPARE(TRVXCurrency::FromDouble(55.17241379), TRVXCurrency::FromRaw(551724));
    }

    void dayCountsCountFromTheEndOf1899_data()
    {
        QTest::addColumn<QDateTime>("dateTime");
        QTest::addColumn<double>("days");
        // Day 0 is 30 December 1899 and the fraction is the time of day, so 1 January 1900 at
        // 06:00 is 2.25 and 29 December at 06:00 is -1.25.
        QTest::newRow("day zero") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
        QTest::newRow("noon") << QDateTime(QDate(2025, 12, 14), QTime(12, 0)) << 46005.5;
        QTest::newRow("first of 1900") << QDateTime(QDate(1900, 1, 1), QTime(6, 0)) << 2.25;
        QTest::newRow("before day zero") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
    }
    void dayCountsCountFromTheEndOf1899()
    {
        QFETCH(QDateTime, dateTime);
        QFETCH(double, days);
        QCOMPARE(DateTimeToDayCount(dateTime), days);
        // Each row is also converted back, so the conversion must round-trip exactly.
        QCOMPARE(DayCountToDateTime(days), dateTime);
    }
};

QTEST_APPLESS_MAIN(TestRVXValues)
#include "tst_rvxvalues.moc"
