// Written forms of values in object files: numbers, and texts that hold line breaks.

#include "objects/RVXValueForms.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>

class TestValueForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void floatsAreWrittenInTheirShortestForm_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero is written without its sign.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("whole") << 40000.0 << "40000";
        QTest::newRow("negative") << -1.5 << "-1.5";
        QTest::newRow("tenth") << 0.1 << "0.1";
        // Figures are cut to fifteen significant digits with trailing zeros dropped, which is why
        // 0.1 + 0.2 prints as 0.3 and a third prints fifteen threes.
        QTest::newRow("binary noise dropped") << 0.1 + 0.2 << "0.3";
        QTest::newRow("third") << 1 / 3.0 << "0.333333333333333";
        QTest::newRow("two thirds") << 2 / 3.0 << "0.666666666666667";
        QTest::newRow("four decimals") << 20.1235 << "20.1235";
        QTest::newRow("day count") << 46005.5123456019 << "46005.5123456019";
        // Fixed notation runs from 0.0001 up to fifteen integer digits; 0.00001 and 1e15 switch to
        // an E form with no plus sign and no padding in the exponent.
        QTest::newRow("smallest fixed") << 0.0001 << "0.0001";
        QTest::newRow("exponent below -4") << 0.00001 << "1E-5";
        QTest::newRow("exponent with digits") << 0.0000125 << "1.25E-5";
        QTest::newRow("fifteen digits fixed") << 123456789012345.0 << "123456789012345";
        QTest::newRow("exponent 15") << 1e15 << "1E15";
        QTest::newRow("large") << 1.5e20 << "1.5E20";
        QTest::newRow("tiny") << -1e-300 << "-1E-300";
        // Not-a-number and the infinities are written as upper-case words.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "NAN";
        QTest::newRow("infinite") << -std::numeric_limits<double>::infinity() << "-INF";
    }
    void floatsAreWrittenInTheirShortestForm()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(FloatToFileText(value, u'.'), text);
    }

    void userDecimalSeparatorIsWritten()
    {
        // Only the decimal separator follows the argument; the exponent keeps its E.
        QCOMPARE(FloatToFileText(12345.6789, u','), QStringLiteral("12345,6789"));
        QCOMPARE(FloatToFileText(2.5e-7, u','), QStringLiteral("2,5E-7"));
    }

    void floatsAreReadWithEitherSeparator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        // Reading accepts either a point or a comma, but the two together fail, so grouped
        // thousands are rejected.
        QTest::newRow("point") << "1.5" << true << 1.5;
        QTest::newRow("comma") << "1,5" << true << 1.5;
        QTest::newRow("exponent") << "-2.5E3" << true << -2500.0;
        QTest::newRow("small exponent") << "1E-5" << true << 0.00001;
        QTest::newRow("comma and exponent") << "2,5e-7" << true << 2.5e-7;
        QTest::newRow("plus sign") << "+3" << true << 3.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("trailing point") << "5." << true << 5.0;
        QTest::newRow("grouped") << "1,234.5" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        // Empty text, a lone sign and an exponent without digits all fail, and so do NAN, INF, an
        // overflow to infinity and non-ASCII digits.
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("sign only") << "-" << false << 0.0;
        QTest::newRow("exponent without digits") << "1E" << false << 0.0;
        QTest::newRow("not a number") << "NAN" << false << 0.0;
        QTest::newRow("infinite") << "INF" << false << 0.0;
        QTest::newRow("overflow") << "1E400" << false << 0.0;
        QTest::newRow("arabic digits") << QString::fromUtf8("\u0661") << false << 0.0;
    }
    void floatsAreReadWithEitherSeparator()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        // read starts at -99, so a success that left it unchanged would show up; on failure its
        // value is not checked.
        double read = -99;
        QCOMPARE(FileTextToFloat(text, read), ok);
        if (ok)
            QCOMPARE(read, value);
    }

    void writtenFloatsReadBackToTheSameText()
    {
        // A fixed seed gives the same 20000 values on every run.
        QRandomGenerator random(42);
        for (int i = 0; i < 20000; ++i) {
            // bounded excludes its upper end, so magnitudes run from 1e-12 to 1e15, and each value
            // falls between minus and plus half of its magnitude.
            const double magnitude = std::pow(10.0, random.bounded(-12, 16));
            const double value = (random.generateDouble() - 0.5) * magnitude;
            const QString text = FloatToFileText(value, u'.');
            double read = 0;
            QVERIFY2(FileTextToFloat(text, read), qPrintable(text));
            // The texts are compared rather than the doubles, because fifteen digits need not give
            // back the very same double.
            QCOMPARE(FloatToFileText(read, u'.'), text);
        }
    }

    void integersInRangeOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "60" << true << 60;
        QTest::newRow("negative") << "-7" << true << -7;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        // One past the largest 32-bit int fails instead of wrapping round; fractions and words
        // fail too.
        QTest::newRow("too large") << "2147483648" << false << 0;
        QTest::newRow("fraction") << "1.5" << false << 0;
        QTest::newRow("letters") << "six" << false << 0;
    }
    void integersInRangeOnly()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        int read = -99;
        QCOMPARE(FileTextToInteger(text, read), ok);
        if (ok)
            QCOMPARE(read, value);
    }

    void textsWithLineBreaksStayOnOneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        // Text without line breaks is written as it is, backslashes included.
        QTest::newRow("plain") << "12 High Street"
                               << "12 High Street";
        QTest::newRow("a path stays as written") << "C:\\notes\\new.txt"
                                                 << "C:\\notes\\new.txt";
        // A line break switches to the \ml: form, where line feeds and carriage returns become \n
        // and \r and each backslash is doubled.
        QTest::newRow("line feed") << "First\nSecond"
                                   << "\\ml:First\\nSecond";
        QTest::newRow("CR LF") << "First\r\nSecond"
                               << "\\ml:First\\r\\nSecond";
        QTest::newRow("backslash with break") << "a\\n\nb"
                                              << "\\ml:a\\\\n\\nb";
        // Text that already starts with \ml: is encoded as well, so that decoding cannot mistake
        // it for the encoded form.
        QTest::newRow("looks encoded") << "\\ml:text"
                                       << "\\ml:\\\\ml:text";
        QTest::newRow("empty") << ""
                               << "";
    }
    void textsWithLineBreaksStayOnOneLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(EncodeTextValue(text), written);
        // Besides matching the written form exactly, no CR or LF may be left, and decoding must
        // give back the original text.
        QVERIFY(!written.contains(u'\n') && !written.contains(u'\r'));
        QCOMPARE(DecodeTextValue(written), text);
    }

    // Decoding keeps any escape the encoder does not write, and a trailing lone backslash, just as
    // they stand.
    void unknownEscapesAreKept() { QCOMPARE(DecodeTextValue(u"\\ml:tab\\there\\"), QStringLiteral("tab\\there\\")); }
};

QTEST_APPLESS_MAIN(TestValueForms)
#include "tst_valueforms.moc"
