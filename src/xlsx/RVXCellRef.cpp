/*
 * Reads and writes A1-style references such as "$B$7" or "'My sheet'!A1:C3", and rewrites the
 * references inside formula text. EditReferences walks a formula, skipping quoted strings and
 * copying functions and names whole. It finds each reference with ReadSheetPrefix and ReadCell,
 * and lets a callback replace it. MoveFormulaRows applies a TRVXRowChange (Count rows inserted at
 * At, or deleted when negative), while TranslateFormula shifts the relative parts. Either one
 * writes "#REF!" for a reference that no longer exists. MoveRangeList does the same for
 * space-separated range lists.
 */
#include "xlsx/RVXCellRef.h"

#include <QStringList>

#include <functional>

namespace {

// Also decides whether a character continues a name, so a reference is not read out of the middle
// of a word.
bool IsIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.';
}

// Reads "$?LETTERS$?DIGITS" at iAt; the position after it, or -1.
int ReadCell(const QString& iText, int iAt, TRVXCellRef& oRef)
{
    // Example: "$B$7+1" read from 0 sets both absolute flags, Column 2 and Row 7, and returns 4.
    int i = iAt;
    oRef = TRVXCellRef();
    if (i < iText.size() && iText.at(i) == u'$') {
        oRef.AbsoluteColumn = true;
        ++i;
    }
    const int lettersAt = i;
    // Up to four letters are read so that a fourth can be seen and rejected: "ABCD1" gives -1.
    // Only uppercase letters count.
    while (i < iText.size() && iText.at(i) >= u'A' && iText.at(i) <= u'Z' && i - lettersAt < 4)
        ++i;
    const int letters = i - lettersAt;
    if (letters < 1 || letters > 3)
        return -1;
    oRef.Column = ColumnNumber(QStringView(iText).mid(lettersAt, letters));
    if (i < iText.size() && iText.at(i) == u'$') {
        oRef.AbsoluteRow = true;
        ++i;
    }
    const int digitsAt = i;
    while (i < iText.size() && iText.at(i).isDigit())
        ++i;
    // The row needs 1 to 7 digits, so "A" alone or an 8-digit row gives -1.
    if (i == digitsAt || i - digitsAt > 7)
        return -1;
    oRef.Row = QStringView(iText).mid(digitsAt, i - digitsAt).toInt();
    return oRef.IsValid() ? i : -1;
}

// A sheet name in front of a reference ("Sheet1!", "'My sheet'!"): the position after the "!", or -1.
int ReadSheetPrefix(const QString& iText, int iAt, QString& oSheet)
{
    // A doubled quote inside quotes stands for one quote. "'Q1''s data'!A1" gives the sheet "Q1's
    // data" and returns 13, the position of "A".
    int i = iAt;
    if (i < iText.size() && iText.at(i) == u'\'') {
        ++i;
        QString name;
        while (i < iText.size()) {
            if (iText.at(i) == u'\'') {
                if (i + 1 < iText.size() && iText.at(i + 1) == u'\'') {
                    name += u'\'';
                    i += 2;
                    continue;
                }
                break;
            }
            name += iText.at(i++);
        }
        // The closing quote must be followed directly by "!". An unclosed quote also fails here.
        if (i + 1 >= iText.size() || iText.at(i + 1) != u'!')
            return -1;
        oSheet = name;
        return i + 2;
    }
    // An unquoted name is a run of identifier characters ending in "!": "Sheet1!A1" gives "Sheet1"
    // and returns 7. Plain "A1" gives -1.
    while (i < iText.size() && IsIdentifierChar(iText.at(i)))
        ++i;
    if (i == iAt || i >= iText.size() || iText.at(i) != u'!')
        return -1;
    oSheet = iText.mid(iAt, i - iAt);
    return i + 1;
}

using TRefEdit = std::function<QString(const QString& iSheet, TRVXCellRef iFirst, TRVXCellRef* iLast)>;

// Walks the references of a formula outside its quoted texts and lets iEdit rewrite each; iEdit gets the
// sheet named in front of it (empty for none) and returns the new reference text without that name.
QString EditReferences(const QString& iFormula, const TRefEdit& iEdit)
{
    QString out;
    int i = 0;
    const int n = static_cast<int>(iFormula.size());
    while (i < n) {
        const QChar c = iFormula.at(i);
        // A string literal, with "" as an escaped quote, is copied unchanged; an unclosed one
        // copies the rest of the formula.
        if (c == u'"') {
            int j = i + 1;
            while (j < n) {
                if (iFormula.at(j) == u'"') {
                    if (j + 1 < n && iFormula.at(j + 1) == u'"') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += iFormula.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        const bool startsName = c.isLetter() || c == u'_' || c == u'$' || c == u'\'';
        // A reference can only start where the character before it is not part of a name or a "$".
        const bool afterName = i > 0 && (IsIdentifierChar(iFormula.at(i - 1)) || iFormula.at(i - 1) == u'$');
        if (!startsName || afterName) {
            out += c;
            ++i;
            continue;
        }
        QString sheet;
        int at = ReadSheetPrefix(iFormula, i, sheet);
        // With no sheet prefix, the cell is read from i itself.
        const int cellAt = at < 0 ? i : at;
        TRVXCellRef first;
        int end = ReadCell(iFormula, cellAt, first);
        TRVXCellRef last;
        bool range = false;
        // A ":" makes a range only if a cell follows it; otherwise the first cell stands alone and
        // the ":" is copied later.
        if (end > 0 && end < n && iFormula.at(end) == u':') {
            const int lastEnd = ReadCell(iFormula, end + 1, last);
            if (lastEnd > 0) {
                range = true;
                end = lastEnd;
            }
        }
        // "LOG10(" reads as the cell LOG10, but since "(" follows it is copied as a function name.
        const bool followedByName =
            end > 0 && end < n && (IsIdentifierChar(iFormula.at(end)) || iFormula.at(end) == u'(');
        if (end < 0 || followedByName) {
            // A function or defined name: copied whole, so no part of it reads as a reference.
            int j = i + 1;
            while (j < n && (IsIdentifierChar(iFormula.at(j)) || iFormula.at(j) == u'$'))
                ++j;
            out += iFormula.mid(i, j - i);
            i = j;
            continue;
        }
        // Copies the sheet prefix unchanged, so the callback only returns the cell or range text.
        out += iFormula.mid(i, cellAt - i);
        out += iEdit(at < 0 ? QString() : sheet, first, range ? &last : nullptr);
        i = end;
    }
    return out;
}

QString RefText(const TRVXCellRef& iFirst, const TRVXCellRef* iLast)
{
    return iLast ? iFirst.ToString() + u':' + iLast->ToString() : iFirst.ToString();
}

} // namespace

// Bijective base 26: 1 gives "A", 26 gives "Z" and 27 gives "AA". For 28, (28-1)%26 = 1 gives "B",
// then n = 1 gives "A", so the result is "AB". Zero or below gives an empty name.
QString ColumnName(int iColumn)
{
    QString name;
    for (int n = iColumn; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

// Inverse of ColumnName for one to three uppercase letters, so "AB" gives 1×26 + 2 = 28. Anything
// else gives 0.
int ColumnNumber(QStringView iLetters)
{
    if (iLetters.isEmpty() || iLetters.size() > 3)
        return 0;
    int number = 0;
    for (QChar c : iLetters) {
        if (c < u'A' || c > u'Z')
            return 0;
        number = number * 26 + (c.unicode() - u'A' + 1);
    }
    return number;
}

QString TRVXCellRef::ToString() const
{
    // An absolute column with Column 28 and Row 5 gives "$AB5".
    return (AbsoluteColumn ? QStringLiteral("$") : QString()) + ColumnName(Column) +
           (AbsoluteRow ? QStringLiteral("$") : QString()) + QString::number(Row);
}

TRVXCellRef TRVXCellRef::Parse(QStringView iText)
{
    const QString text = iText.trimmed().toString();
    TRVXCellRef ref;
    // The whole trimmed text must be one reference: "A1B" stops at 2, not 3, so a default
    // reference is returned.
    if (ReadCell(text, 0, ref) != text.size())
        return {};
    return ref;
}

QString TRVXCellRange::ToString() const
{
    // A range whose two ends match, "$" flags included, is written as one cell: A1:A1 gives "A1",
    // but A1:$A1 stays a range.
    if (First.Row == Last.Row && First.Column == Last.Column && First.AbsoluteRow == Last.AbsoluteRow &&
        First.AbsoluteColumn == Last.AbsoluteColumn)
        return First.ToString();
    return First.ToString() + u':' + Last.ToString();
}

TRVXCellRange TRVXCellRange::Parse(QStringView iText)
{
    QString text = iText.trimmed().toString();
    // Everything up to the last "!" is dropped, so any sheet name is ignored.
    const qsizetype bang = text.lastIndexOf(u'!');
    if (bang >= 0)
        text = text.mid(bang + 1);
    const qsizetype colon = text.indexOf(u':');
    TRVXCellRange range;
    range.First = TRVXCellRef::Parse(colon < 0 ? QStringView(text) : QStringView(text).left(colon));
    range.Last = colon < 0 ? range.First : TRVXCellRef::Parse(QStringView(text).mid(colon + 1));
    if (!range.IsValid())
        return {};
    return range;
}

// For an insert at At = 5 with Count = 2, row 5 becomes 7 and row 4 stays. For Count = -2, rows 5
// and 6 give 0 (deleted), row 7 becomes 5 and row 4 stays.
int TRVXRowChange::Moved(int iRow) const
{
    if (Count >= 0)
        return iRow >= At ? iRow + Count : iRow;
    const int deleted = -Count;
    if (iRow < At)
        return iRow;
    return iRow < At + deleted ? 0 : iRow - deleted;
}

bool TRVXRowChange::MoveRange(int& ioFirst, int& ioLast) const
{
    if (Count >= 0) {
        ioFirst = Moved(ioFirst);
        ioLast = Moved(ioLast);
        return true;
    }
    const int deleted = -Count;
    // With deletions, an end inside the deleted rows moves to the nearest edge of the remaining
    // rows. Deleting rows 5–6 turns 3..8 into 3..6 and 5..9 into 5..7. A range of just 5..6 gives
    // 5..4 and is reported gone.
    const int first = ioFirst < At ? ioFirst : (ioFirst < At + deleted ? At : ioFirst - deleted);
    const int last = ioLast < At ? ioLast : (ioLast < At + deleted ? At - 1 : ioLast - deleted);
    if (last < first)
        return false;
    ioFirst = first;
    ioLast = last;
    return true;
}

QString MoveFormulaRows(const QString& iFormula, const TRVXRowChange& iChange, const QString& iFormulaSheet,
                        const QString& iChanged)
{
    // Unprefixed references belong to iFormulaSheet, and sheet names are compared ignoring case.
    // Rows marked "$" move too, and columns are never changed.
    return EditReferences(iFormula, [&](const QString& iSheet, TRVXCellRef iFirst, TRVXCellRef* iLast) {
        const QString& sheet = iSheet.isEmpty() ? iFormulaSheet : iSheet;
        if (sheet.compare(iChanged, Qt::CaseInsensitive) != 0)
            return RefText(iFirst, iLast);
        if (!iLast) {
            const int row = iChange.Moved(iFirst.Row);
            if (row == 0)
                return QStringLiteral("#REF!");
            iFirst.Row = row;
            return RefText(iFirst, nullptr);
        }
        if (!iChange.MoveRange(iFirst.Row, iLast->Row))
            return QStringLiteral("#REF!");
        return RefText(iFirst, iLast);
    });
}

QString TranslateFormula(const QString& iFormula, int iRows, int iColumns)
{
    // Only the parts without "$" shift: "A1+$B$2" with iRows = 1 gives "A2+$B$2". A reference that
    // fails IsValid after shifting becomes "#REF!". The sheet prefix is kept but plays no part.
    return EditReferences(iFormula, [&](const QString&, TRVXCellRef iFirst, TRVXCellRef* iLast) {
        for (TRVXCellRef* ref : {&iFirst, iLast}) {
            if (!ref)
                continue;
            if (!ref->AbsoluteRow)
                ref->Row += iRows;
            if (!ref->AbsoluteColumn)
                ref->Column += iColumns;
            if (!ref->IsValid())
                return QStringLiteral("#REF!");
        }
        return RefText(iFirst, iLast);
    });
}

QString CopyFormulaRows(const QString& iFormula, int iRows)
{
    return TranslateFormula(iFormula, iRows, 0);
}

// Parts that do not parse, and ranges whose rows are all deleted, are dropped. Deleting rows 5–6
// turns "A1:B3 C5:C6" into "A1:B3". Sheet names are not kept in the output.
QString MoveRangeList(const QString& iList, const TRVXRowChange& iChange)
{
    QStringList kept;
    for (const QString& part : iList.split(u' ', Qt::SkipEmptyParts)) {
        TRVXCellRange range = TRVXCellRange::Parse(part);
        if (!range.IsValid())
            continue;
        if (iChange.MoveRange(range.First.Row, range.Last.Row))
            kept.append(range.ToString());
    }
    return kept.join(u' ');
}
