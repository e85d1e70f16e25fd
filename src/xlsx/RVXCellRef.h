#pragma once

// Cell references of a workbook ("B13", "$B$13", "B13:G13", "Sheet1!$B$5:$H$49") and what happens to
// them when rows are inserted or deleted, or a formula is copied to another row.

#include <QString>

struct TRVXCellRef
{
    int Row = 0;    // 1-based
    int Column = 0; // 1-based: A = 1
    bool AbsoluteRow = false;
    bool AbsoluteColumn = false;

    bool IsValid() const { return Row > 0 && Column > 0; }
    QString ToString() const;
    // "B13", "$B$13"; an invalid reference for anything else.
    static TRVXCellRef Parse(QStringView iText);
};

// A rectangle of cells, first and last row and column included.
struct TRVXCellRange
{
    TRVXCellRef First;
    TRVXCellRef Last;

    bool IsValid() const { return First.IsValid() && Last.IsValid(); }
    QString ToString() const;
    // "B13:G13" or a single "B13"; a sheet name in front ("Sheet1!", "'My sheet'!") is skipped.
    static TRVXCellRange Parse(QStringView iText);
};

// The letters of a column counted from 1: 1 is A, 26 Z, 27 AA.
QString ColumnName(int iColumn);
int ColumnNumber(QStringView iLetters); // 0 for anything but 1 to 3 letters

// Rows inserted (Count > 0) before row At, or deleted (Count < 0) from row At on.
struct TRVXRowChange
{
    int At = 0;
    int Count = 0;

    // The row a row moves to; 0 when it is deleted.
    int Moved(int iRow) const;
    // A range's new rows: it grows when rows are inserted inside it (after its first row) and shrinks
    // when some of its rows are deleted; false when all of them go.
    bool MoveRange(int& ioFirst, int& ioLast) const;
};

// A formula with every reference to the sheet iChanged moved for a row change. iFormulaSheet is the
// sheet the formula stands on (its references without a sheet name point there). A single cell that is
// deleted becomes #REF!. Texts in quotes are left alone.
QString MoveFormulaRows(const QString& iFormula, const TRVXRowChange& iChange, const QString& iFormulaSheet,
                        const QString& iChanged);

// A formula copied iRows rows down on its own sheet: its relative row references move with it.
QString CopyFormulaRows(const QString& iFormula, int iRows);

// A formula of a shared-formula group read at another cell: relative rows and columns move by the
// distance from the group's first cell.
QString TranslateFormula(const QString& iFormula, int iRows, int iColumns);

// A list of ranges ("B13:G13 B20"), as conditional formats and data validations keep them, after a row
// change; ranges that go are left out.
QString MoveRangeList(const QString& iList, const TRVXRowChange& iChange);
