// Cell references and formulas when rows are inserted, deleted or copied, and the arithmetic of
// <#Evaluate> tags.

#include "objects/RVXError.h"
#include "xlsx/RVXCellRef.h"
#include "xlsx/RVXXlsxEvaluator.h"

#include <QTest>

// Checks the cell-reference helpers and the <#Evaluate> arithmetic with QTest's data-driven slots:
// each *_data slot fills a table of named rows, and QTest runs the slot of the same name once per
// row, fetching the columns by name. Parsing and printing of references, ranges and column names
// come first. Then come formulas rewritten when rows are inserted or deleted, formulas copied or
// translated, and range lists shrunk. Last, EvaluateExpression is run on good input and on input
// it must refuse with a TRVXError naming the reason.
class TestCellRef : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void referencesReadAndWritten()
    {
        QCOMPARE(TRVXCellRef::Parse(u"B13").Row, 13);
        // Columns count from A as 1, so Z is 26, AA is 27 and AB is 28; the dollar signs mark both
        // parts absolute and are printed back.
        QCOMPARE(TRVXCellRef::Parse(u"$AB$7").Column, 28);
        QVERIFY(TRVXCellRef::Parse(u"$AB$7").AbsoluteRow);
        QCOMPARE(TRVXCellRef::Parse(u"$AB$7").ToString(), QStringLiteral("$AB$7"));
        // A reference without a row, one with four column letters (beyond XFD, the last column)
        // and one with trailing text are all invalid.
        QVERIFY(!TRVXCellRef::Parse(u"B").IsValid());
        QVERIFY(!TRVXCellRef::Parse(u"ABCD1").IsValid());
        QVERIFY(!TRVXCellRef::Parse(u"B13x").IsValid());
        // A sheet prefix, quoted or not, is accepted, and a single cell parses as a range whose
        // First corner is that cell.
        QCOMPARE(TRVXCellRange::Parse(u"Sheet1!$B$5:$H$49").Last.Row, 49);
        QCOMPARE(TRVXCellRange::Parse(u"'My sheet'!C3").First.Column, 3);
        QCOMPARE(ColumnName(1), QStringLiteral("A"));
        QCOMPARE(ColumnName(26), QStringLiteral("Z"));
        QCOMPARE(ColumnName(27), QStringLiteral("AA"));
        QCOMPARE(ColumnName(16384), QStringLiteral("XFD"));
        QCOMPARE(ColumnNumber(u"XFD"), 16384);
    }

    void formulasFollowRowChanges_data()
    {
        // count is the number of rows inserted before row at when positive, or removed starting at
        // row at when negative; sheet is the sheet the formula lives on.
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("moved");
        // Three rows inserted under a band on row 13 (before row 14).
        QTest::newRow("sum over band and blank row grows") << "SUM(C13:C14)" << 14 << 3 << "Sheet1"
                                                           << "SUM(C13:C17)";
        // With three rows inserted before row 14, every row from 14 down moves by 3: F40 becomes
        // F43 and F15 becomes F18.
        QTest::newRow("cells below move") << "F40+F38+F15" << 14 << 3 << "Sheet1"
                                          << "F43+F41+F18";
        // Unlike a copy, an insertion moves absolute rows too.
        QTest::newRow("absolute cells move too") << "B7+$B$20" << 14 << 3 << "Sheet1"
                                                 << "B7+$B$23";
        QTest::newRow("cells above stay") << "A1*B13" << 14 << 3 << "Sheet1"
                                          << "A1*B13";
        QTest::newRow("other sheet's cells stay") << "Summary!B20+B20" << 14 << 3 << "Sheet1"
                                                  << "Summary!B20+B23";
        QTest::newRow("named sheet moves from elsewhere") << "Sheet1!B20*2" << 14 << 3 << "Summary"
                                                          << "Sheet1!B23*2";
        QTest::newRow("quoted sheet") << "'My Data'!B20" << 14 << 3 << "My Data"
                                      << "'My Data'!B20";
        // Text inside double quotes is never rewritten, even when it reads like a cell.
        QTest::newRow("texts stay") << "IF(B20>0,\"B20 ok\",\"\")" << 14 << 3 << "Sheet1"
                                    << "IF(B23>0,\"B20 ok\",\"\")";
        // LOG10 and ATAN2 have the letters-then-digits shape of a cell but stay as they are.
        QTest::newRow("functions are no cells") << "LOG10(B20)+ATAN2(B20,1)" << 14 << 3 << "Sheet1"
                                                << "LOG10(B23)+ATAN2(B23,1)";
        QTest::newRow("names are no cells") << "Rate2024*B20+TAX1" << 14 << 3 << "Sheet1"
                                            << "Rate2024*B23+TAX1";
        // The band on row 13 removed.
        QTest::newRow("sum over removed band keeps the blank row") << "SUM(C13:C14)" << 13 << -1 << "Sheet1"
                                                                   << "SUM(C13:C13)";
        // Removing row 13 moves every lower row up by one.
        QTest::newRow("cells below move up") << "F15+F20" << 13 << -1 << "Sheet1"
                                             << "F14+F19";
        // A lone reference to a removed row turns into #REF!.
        QTest::newRow("a removed cell is lost") << "C13*2" << 13 << -1 << "Sheet1"
                                                << "#REF!*2";
        // A range lying wholly in the removed rows is replaced whole by #REF!.
        QTest::newRow("a removed range is lost") << "SUM(C13:D13)" << 13 << -1 << "Sheet1"
                                                 << "SUM(#REF!)";
        // Removing rows 13 and 14 from C10:C20 leaves its top and moves its end up by 2, to C18.
        QTest::newRow("a range over the gap shrinks") << "SUM(C10:C20)" << 13 << -2 << "Sheet1"
                                                      << "SUM(C10:C18)";
    }

    void formulasFollowRowChanges()
    {
        QFETCH(QString, formula);
        QFETCH(int, at);
        QFETCH(int, count);
        QFETCH(QString, sheet);
        QFETCH(QString, moved);
        // The rows change on Sheet1, so only unprefixed cells in formulas on Sheet1 and cells
        // prefixed Sheet1 elsewhere move.
        QCOMPARE(MoveFormulaRows(formula, {at, count}, sheet, QStringLiteral("Sheet1")), moved);
    }

    void copiedFormulasMoveTheirRelativeRows()
    {
        // A copy two rows down moves only relative rows, including on another sheet; $B$9 and B$9
        // keep their absolute row.
        QCOMPARE(CopyFormulaRows(QStringLiteral("B4*2+$B$9+B$9+Data!B4"), 2), QStringLiteral("B6*2+$B$9+B$9+Data!B6"));
        // The shift is 3 rows and 1 column: A2 becomes B5, $B$1 stays, and C$1 moves only its
        // column, to D$1.
        QCOMPARE(TranslateFormula(QStringLiteral("A2*$B$1+C$1"), 3, 1), QStringLiteral("B5*$B$1+D$1"));
        // Moving A2 up 5 rows would give row -3, so the reference becomes #REF!.
        QCOMPARE(TranslateFormula(QStringLiteral("A2"), -5, 0), QStringLiteral("#REF!"));
        // In a space-separated list, a range wholly in the removed row is dropped rather than
        // marked #REF!.
        QCOMPARE(MoveRangeList(QStringLiteral("B13:G13 B20 A5:A30"), {13, -1}), QStringLiteral("B19 A5:A29"));
    }

    void arithmetic_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<double>("value");
        QTest::newRow("division") << "-10/100" << -0.1;
        QTest::newRow("precedence") << "2+3*4-6/2" << 11.0;
        QTest::newRow("brackets") << "(2+3)*-(4-6)" << 10.0;
        QTest::newRow("decimals and exponents") << " 2.5e2 / 1E1 + .5" << 25.5;
        // Division by zero yields 0 instead of an error.
        QTest::newRow("divide by zero") << "5/0" << 0.0;
        QTest::newRow("unary plus") << "+-+3" << -3.0;
        // Thirty levels stay under the 64-level nesting limit tested below.
        QTest::newRow("brackets 30 deep") << QString(30, u'(') + u'7' + QString(30, u')') << 7.0;
    }

    void arithmetic()
    {
        QFETCH(QString, expression);
        QFETCH(double, value);
        QCOMPARE(EvaluateExpression(expression), value);
    }

    void arithmeticThatCannotBeWorkedOut_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("message");
        QTest::newRow("text") << "abc/100"
                              << "\"abc/100\" is not a number";
        QTest::newRow("open bracket") << "(1+2"
                                      << "a bracket is not closed";
        QTest::newRow("trailing operator") << "1+"
                                           << "a number is missing at the end";
        QTest::newRow("two numbers") << "1 2"
                                     << "unexpected \"2\"";
        QTest::newRow("empty") << ""
                               << "a number is missing";
        // Deep nesting from a hostile template is refused, not followed until the stack runs out.
        QTest::newRow("2,000 signs") << QString(2000, u'-') + u'1' << "nest more than 64 deep";
        // Unary signs count toward the same 64-level limit as brackets, so 2,000 signs and 100,000
        // brackets fail alike.
        QTest::newRow("100,000 brackets")
            << QString(100000, u'(') + u'1' + QString(100000, u')') << "nest more than 64 deep";
    }

    void arithmeticThatCannotBeWorkedOut()
    {
        QFETCH(QString, expression);
        QFETCH(QString, message);
        // Only a TRVXError counts as a refusal; a result that comes back fails the row.
        try {
            EvaluateExpression(expression);
            QFAIL("worked out");
        } catch (const TRVXError& e) {
            // On failure, QVERIFY2 prints the actual message.
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
        }
    }
};

QTEST_APPLESS_MAIN(TestCellRef)
#include "tst_cellref.moc"
