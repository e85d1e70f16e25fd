// Display formats, the calculator's number styles, date forms and the lenient number reader.

#include "objects/RVXDateTime.h"
#include "objects/RVXDisplayFormat.h"
#include "objects/RVXNumberText.h"

#include <QTest>

// Qt Test runs each private slot below as one test. A slot ending in _data fills a table, and the
// slot of the same name without it runs once per row, reading that row's columns with QFETCH.
class TestDisplayFormat : public QObject
{
    Q_OBJECT

    const QLocale fUK{QLocale::English, QLocale::UnitedKingdom};
    // Passed only to the overloads that take a locale, to show that separators, the currency sign
    // and month names come from that argument and not from the default set in initTestCase.
    const QLocale fGerman{QLocale::German, QLocale::Germany};

private Q_SLOTS:
    // Runs once before every other slot. It makes UK English the default so the calls without a
    // locale use "," for grouping and "." for the decimal point, whatever locale the machine has.
    void initTestCase() { QLocale::setDefault(fUK); }

    void formatFloat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");

        // Sections are split by ";": positive, negative and, when present, zero. With only two,
        // zero takes the first, which gives "£0.00". The "," asks for grouping by thousands.
        const QString rate = "£,#0.00;-£,#0.00";
        QTest::newRow("rate") << rate << 1234.5 << "£1,234.50";
        QTest::newRow("rate negative") << rate << -1234.567 << "-£1,234.57";
        QTest::newRow("rate zero") << rate << 0.0 << "£0.00";
        // The double nearest 2.675 lies just below it, so rounding the binary value would give
        // 2.67. The expected £2.68 requires rounding the decimal form.
        QTest::newRow("rate tie stored just below in binary") << rate << 2.675 << "£2.68";
        QTest::newRow("rate millions") << rate << 1234567.891 << "£1,234,567.89";
        // At two decimals -0.004 rounds to zero and takes the positive section with no sign, so
        // the section is chosen after rounding.
        QTest::newRow("rate tiny negative shows no sign") << rate << -0.004 << "£0.00";

        const QString rentSay = "£,0;-£,0;-";
        QTest::newRow("rent say") << rentSay << 100000.0 << "£100,000";
        QTest::newRow("rent say negative") << rentSay << -5000.0 << "-£5,000";
        QTest::newRow("rent say zero dash") << rentSay << 0.0 << "-";
        // 0.4 and -0.4 both round to 0, so they get the third, zero section, the dash.
        QTest::newRow("rent say rounds to zero") << rentSay << 0.4 << "-";
        QTest::newRow("rent say negative rounds to zero") << rentSay << -0.4 << "-";
        QTest::newRow("rent say half up") << rentSay << 0.5 << "£1";
        // -2.5 gives 3 and not 2: halves round away from zero, not to the even digit.
        QTest::newRow("rent say half away from zero") << rentSay << -2.5 << "-£3";
        // 999.5 rounds to 1000, and grouping is applied to the rounded digits, which adds a
        // separator.
        QTest::newRow("rent say carry into a new group") << rentSay << 999.5 << "£1,000";

        // Four zeros ask for at least four digits, so 5 gives "0,005". The brackets of the
        // negative section wrap the unsigned digits.
        const QString income = "0,000;(0,000);-";
        QTest::newRow("income") << income << 1234.0 << "1,234";
        QTest::newRow("income padded to four digits") << income << 5.0 << "0,005";
        // 12.5 rounds half up to 13, which is then padded to four digits.
        QTest::newRow("income rounded") << income << 12.5 << "0,013";
        QTest::newRow("income negative in brackets") << income << -1234567.0 << "(1,234,567)";
        QTest::newRow("income zero") << income << 0.0 << "-";

        const QString adjustment = "+0.00%;-0.00%;0%";
        // The "%" is copied as text and the value is not multiplied by 100, so 12.5 shows as
        // 12.50.
        QTest::newRow("adjustment is not scaled") << adjustment << 12.5 << "+12.50%";
        QTest::newRow("adjustment negative") << adjustment << -2.125 << "-2.13%";
        QTest::newRow("adjustment zero") << adjustment << 0.0 << "0%";
        QTest::newRow("adjustment rounds to zero") << adjustment << 0.004 << "0%";

        const QString reportPercent = "+0.00%;-0.00%;-";
        QTest::newRow("report percent") << reportPercent << 10.0 << "+10.00%";
        QTest::newRow("report percent zero") << reportPercent << 0.0 << "-";
        // -0.005 rounds to -0.01, not to zero, so the negative section is kept.
        QTest::newRow("report percent negative half") << reportPercent << -0.005 << "-0.01%";

        // "#" is an optional digit and "0" a required one. A value with more digits than the
        // pattern still shows all of them, grouped in threes (row "money more digits than the
        // format").
        const QString money = "£###,##0;-£###,##0;-";
        QTest::newRow("money") << money << 85000.0 << "£85,000";
        QTest::newRow("money more digits than the format") << money << 1234567.0 << "£1,234,567";
        QTest::newRow("money negative") << money << -15000.49 << "-£15,000";
        QTest::newRow("money zero") << money << 0.0 << "-";
        QTest::newRow("money half a pound") << money << 0.5 << "£1";

        // One section only: a negative value gets a "-" in front of the whole text, before the
        // "£".
        const QString reportRate = "£###,##0.00";
        QTest::newRow("report rate") << reportRate << 85.0 << "£85.00";
        QTest::newRow("report rate negative gets a sign") << reportRate << -85.125 << "-£85.13";
        QTest::newRow("report rate zero") << reportRate << 0.0 << "£0.00";
        QTest::newRow("report rate million") << reportRate << 1000000.0 << "£1,000,000.00";

        const QString area = "###,##0.0;-###,##0.0;-";
        QTest::newRow("area") << area << 1234.56 << "1,234.6";
        QTest::newRow("area negative") << area << -0.05 << "-0.1";
        QTest::newRow("area zero") << area << 0.0 << "-";
        QTest::newRow("area rounds to zero") << area << 0.04 << "-";

        // Two sections, so zero falls to the first and shows "0" rather than a dash.
        const QString months = "#,0;-#,0";
        QTest::newRow("months") << months << 3.0 << "3";
        QTest::newRow("months grouped") << months << 1234.0 << "1,234";
        QTest::newRow("months zero") << months << 0.0 << "0";
        QTest::newRow("months negative") << months << -1234.5 << "-1,235";

        // 12.25 is exact in binary, so "12.3" shows a true half rounding up; the negative row
        // rounds away from zero.
        QTest::newRow("one decimal") << "0.0" << 12.25 << "12.3";
        QTest::newRow("one decimal negative") << "0.0" << -12.25 << "-12.3";
        QTest::newRow("one decimal zero") << "0.0" << 0.0 << "0.0";
        // -0.04 becomes 0.0 and is shown without a sign, since this format has only one section.
        QTest::newRow("one decimal negative rounds to zero") << "0.0" << -0.04 << "0.0";

        QTest::newRow("amount") << "0;-0;-" << 250.0 << "250";
        QTest::newRow("amount negative") << "0;-0;-" << -250.0 << "-250";
        QTest::newRow("amount zero") << "0;-0;-" << 0.0 << "-";
        // No "," in the format, so no grouping, however many digits.
        QTest::newRow("amount not grouped") << "0;-0;-" << 1234567.0 << "1234567";

        QTest::newRow("pounds and pence") << "£0.00" << 85.0 << "£85.00";
        // 1.005 is stored just below 1.005, yet the result is -£1.01: again the decimal form is
        // rounded.
        QTest::newRow("pounds and pence negative") << "£0.00" << -1.005 << "-£1.01";
        QTest::newRow("pounds and pence not grouped") << "£0.00" << 1234.5 << "£1234.50";

        // A "#" after the point drops trailing zeros, and the point goes with them when no
        // decimals are left.
        QTest::newRow("optional decimals dropped") << "0.##" << 5.0 << "5";
        QTest::newRow("optional decimals kept") << "0.##" << 5.1 << "5.1";
        QTest::newRow("quoted text") << "0.0\" sq ft\"" << 12.0 << "12.0 sq ft";
        // An empty negative section falls back to the positive one, which then adds the minus
        // itself.
        QTest::newRow("empty negative section uses the positive one") << "0.00;;-" << -1.5 << "-1.50";
        QTest::newRow("empty format") << "" << 1234.5 << "1234.5";
        // 1e18 has 19 digits. All are written out and grouped, with no exponent form.
        QTest::newRow("huge value") << "£,0" << 1e18 << "£1,000,000,000,000,000,000";
    }
    void formatFloat()
    {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(FormatFloat(format, value), expected);
    }

    void formatFloatUsesTheLocaleSeparators()
    {
        // With the German locale "." groups and "," is the point. The "£" and "-" written in the
        // format are kept as they are.
        QCOMPARE(FormatFloat("£,#0.00;-£,#0.00", -1234.5, fGerman), "-£1.234,50");
        QCOMPARE(FormatFloat("0.0", 0.25, fGerman), "0,3");
    }

    void formatFloatShowsValuesThatAreNotNumbers()
    {
        // NaN and infinities ignore the format's sections and sign: -INF is shown without the "£".
        QCOMPARE(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
        QCOMPARE(FormatFloat("£,0", -std::numeric_limits<double>::infinity()), "-INF");
    }

    void styles_data()
    {
        QTest::addColumn<bool>("currency");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("expected");
        // The style's digits argument sets the decimals: 1234.5 with none rounds half up to 1,235.
        QTest::newRow("number whole") << false << 1234.5 << 0 << "1,235";
        QTest::newRow("number one decimal") << false << 1234.56 << 1 << "1,234.6";
        QTest::newRow("number tiny negative") << false << -0.04 << 1 << "0.0";
        // The expected text keeps twelve significant digits and shows ".00" where the .345 would
        // be.
        QTest::newRow("number twelve significant digits") << false << 123456789012.345 << 2 << "123,456,789,012.00";
        QTest::newRow("number negative") << false << -12345678.9 << 0 << "-12,345,679";
        QTest::newRow("currency whole") << true << 100000.0 << 0 << "£100,000";
        QTest::newRow("currency negative") << true << -5000.0 << 0 << "-£5,000";
        QTest::newRow("currency pence") << true << 85.0 << 2 << "£85.00";
        // Unlike the rent say format, the currency style has no dash for zero, and -0.2 becomes
        // "£0" with no sign.
        QTest::newRow("currency zero") << true << 0.0 << 0 << "£0";
        QTest::newRow("currency rounds to zero") << true << -0.2 << 0 << "£0";
    }
    void styles()
    {
        QFETCH(bool, currency);
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(QString, expected);
        QCOMPARE(currency ? FormatCurrencyStyle(value, digits) : FormatNumberStyle(value, digits), expected);
    }

    void currencyStyleFollowsTheLocale()
    {
        // The locale places its own currency sign after the number, separated by a non-breaking
        // space (U+00A0), instead of the "£".
        QCOMPARE(FormatCurrencyStyle(1234.5, 2, fGerman), "1.234,50\u00a0€");
        QCOMPARE(FormatCurrencyStyle(-1234.5, 0, fGerman), "-1.235\u00a0€");
    }

    void dates_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("report date") << kDateFormDayMonthName << QDate(2024, 3, 5) << "05-Mar-2024";
        QTest::newRow("september has three letters") << kDateFormDayMonthName << QDate(2023, 9, 15) << "15-Sep-2023";
        QTest::newRow("numeric date") << kDateFormNumeric << QDate(2024, 3, 5) << "05/03/2024";
        // Single letters give no leading zero, and "yy" gives the last two digits of the year.
        QTest::newRow("short parts") << "d/m/yy" << QDate(2009, 11, 7) << "7/11/09";
        // "mmmm" gives the full month name.
        QTest::newRow("month name") << "d mmmm yyyy" << QDate(2024, 12, 25) << "25 December 2024";
    }
    void dates()
    {
        QFETCH(QString, format);
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(FormatDate(format, date), expected);
        // The same text must come from the date's day count, which checks DateToDayCount and
        // FormatDayCount against FormatDate.
        QCOMPARE(FormatDayCount(format, DateToDayCount(date)), expected);
    }

    void dateMonthNamesFollowOtherLocales()
    {
        // The month name comes from the locale argument, so the same form gives "März".
        QCOMPARE(FormatDate(kDateFormDayMonthName, QDate(2024, 3, 5), fGerman), "05-März-2024");
    }

    void strToFloatLenient_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // Currency signs and grouping are dropped, and the rest is read as a number.
        QTest::newRow("currency and grouping") << "£1,234.50" << 1234.5;
        QTest::newRow("brackets are negative") << "(1,000)" << -1000.0;
        QTest::newRow("percent") << "12.5%" << 12.5;
        QTest::newRow("weighting") << "A/4" << 4.0;
        // Letters are removed, not read as an exponent, so "1e5" leaves the digits 15.
        QTest::newRow("exponent letters dropped") << "1e5" << 15.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("not a number") << "n/a" << 0.0;
        // A second decimal point makes the whole text read as 0, not as the part before it.
        QTest::newRow("two decimal points") << "1.2.3" << 0.0;
        QTest::newRow("leading blanks then minus") << "   -£12.5" << -12.5;
        // A minus counts only as the first non-blank character. After the "£" it is dropped and
        // the value stays positive.
        QTest::newRow("later minus dropped") << "£-5" << 5.0;
        QTest::newRow("negative currency in brackets") << "(£1,234.50)" << -1234.5;
        QTest::newRow("minus zero is zero") << "-0" << 0.0;
        QTest::newRow("only a decimal point") << "." << 0.0;
        // 400 nines are beyond what a double holds, and the reader gives 0 for them.
        QTest::newRow("too long to hold") << QString(400, u'9') << 0.0;
        QTest::newRow("dash for zero") << "-" << 0.0;
    }
    void strToFloatLenient()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        const double value = StrToFloatLenient(text);
        QCOMPARE(value, expected);
        // QCOMPARE treats -0.0 and 0.0 as equal, so this check is what rules out a negative zero,
        // as "-0" could give.
        QVERIFY(!std::signbit(value) || value != 0);
    }

    void strToFloatLenientUsesTheUsersDecimalSeparator()
    {
        // The "€" and the blank are dropped, and "." is taken as grouping under the German locale.
        QCOMPARE(StrToFloatLenient("1.234,50 €", fGerman), 1234.5);
        QCOMPARE(StrToFloatLenient("-0,25", fGerman), -0.25);
        QCOMPARE(StrToFloatLenient("1,234.50", fGerman), 1.2345); // "." is grouping there, "," the point
    }

    void formattedValuesReadBack_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        // Each value has no more decimals than its format shows, so the round trip loses nothing.
        // Brackets read back as negative, and "%" as an unscaled value.
        QTest::newRow("rent say") << "£,0;-£,0;-" << -123456.0;
        QTest::newRow("rate") << "£,#0.00;-£,#0.00" << 98765.43;
        QTest::newRow("income") << "0,000;(0,000);-" << -4321.0;
        QTest::newRow("adjustment") << "+0.00%;-0.00%;0%" << 7.25;
    }
    void formattedValuesReadBack()
    {
        QFETCH(QString, format);
        QFETCH(double, value);
        QCOMPARE(StrToFloatLenient(FormatFloat(format, value)), value);
    }
};

// Builds a main that runs the test class without creating an application object.
QTEST_APPLESS_MAIN(TestDisplayFormat)
#include "tst_displayformat.moc"
