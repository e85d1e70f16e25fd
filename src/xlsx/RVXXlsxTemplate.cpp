/*
 * Fills an Excel workbook template from data tables by editing, through pugixml, the parts of a
 * TRVXXlsxPackage. TExpansion::Run fixes the order of the work. First the workbook, its shared
 * strings and its worksheets are parsed, and shared formulas become one formula per cell. Then
 * each band, a defined name "__Table__" over some rows, is repeated once per table row; ChangeRows
 * shifts every row, formula, merge, format, validation, link, break and defined name that follows
 * it. Text cells holding "<#Table.Column>" or "<#Evaluate(...)>" tags then become values. Which
 * table row a tag reads comes from TSheet::Contexts, which the bands fill, so tags are filled only
 * after every band. Last, the calculation chain is removed, a full recalculation is requested, and
 * the changed parts are written back into the package for TRVXXlsxTemplate::SaveAs.
 */
#include "xlsx/RVXXlsxTemplate.h"

#include "objects/RVXDateTime.h"
#include "objects/RVXError.h"
#include "xlsx/RVXCellRef.h"
#include "xlsx/RVXXlsxEvaluator.h"
#include "xlsx/RVXXlsxPackage.h"

#include <QDir>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// --- XML helpers: elements are matched by their local name, whatever prefix a writer gave them ---

QString Utf(const char* iText)
{
    return QString::fromUtf8(iText);
}

// Compares only the part after the first colon: both "x:row" and "row" match "row".
bool IsNamed(pugi::xml_node iNode, const char* iLocal)
{
    const char* name = iNode.name();
    const char* colon = std::strchr(name, ':');
    return std::strcmp(colon ? colon + 1 : name, iLocal) == 0;
}

// Returns a null node when nothing matches; pugixml gives null or empty results for calls on a
// null node, so chains such as Child(Child(doc, "a"), "b") need no checks in between.
pugi::xml_node Child(pugi::xml_node iParent, const char* iLocal)
{
    for (pugi::xml_node child : iParent.children())
        if (child.type() == pugi::node_element && IsNamed(child, iLocal))
            return child;
    return {};
}

// The matches are collected into a vector, so callers may remove the nodes they visit without
// disturbing the iteration.
std::vector<pugi::xml_node> Children(pugi::xml_node iParent, const char* iLocal)
{
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node child : iParent.children())
        if (child.type() == pugi::node_element && IsNamed(child, iLocal))
            found.push_back(child);
    return found;
}

// The node after iNode in document order among iRoot's descendants, descending into iNode's children when
// iDescend; null at the end. Walks without recursion, so a part nested deeply cannot exhaust the stack.
pugi::xml_node NextInOrder(pugi::xml_node iRoot, pugi::xml_node iNode, bool iDescend)
{
    // An example: walking the root <a><b><c/></b><d/></a> with iDescend true gives b, c, d, and
    // then null. From c the loop climbs to b, whose next sibling is d.
    if (iDescend && iNode.first_child())
        return iNode.first_child();
    while (iNode != iRoot && !iNode.next_sibling())
        iNode = iNode.parent();
    return iNode == iRoot ? pugi::xml_node() : iNode.next_sibling();
}

// The element name with the prefix its sibling or parent uses, so new elements match the document.
std::string SameNamespace(pugi::xml_node iLike, const char* iLocal)
{
    const char* name = iLike.name();
    const char* colon = std::strchr(name, ':');
    // An example: for iLike "x:c" and iLocal "v" it gives "x:v"; without a prefix it gives "v".
    return colon ? std::string(name, colon + 1) + iLocal : std::string(iLocal);
}

// Overwrites the attribute when it exists and appends it otherwise, so each attribute is set only
// once.
void SetAttribute(pugi::xml_node ioNode, const char* iName, const QString& iValue)
{
    pugi::xml_attribute attribute = ioNode.attribute(iName);
    if (!attribute)
        attribute = ioNode.append_attribute(iName);
    attribute.set_value(iValue.toUtf8().constData());
}

QString AllText(pugi::xml_node iNode)
{
    // The <t> texts of a string item, rich runs included (however deeply nested), phonetic hints left out.
    QString text;
    // Only <r> elements are entered, so the <t> elements inside other children, such as phonetic
    // runs, are never reached.
    for (pugi::xml_node node = iNode.first_child(); node;) {
        const bool element = node.type() == pugi::node_element;
        if (element && IsNamed(node, "t"))
            text += Utf(node.text().get());
        node = NextInOrder(iNode, node, element && IsNamed(node, "r"));
    }
    return text;
}

// Collects pugixml's output into a QByteArray, ready for TRVXXlsxPackage::Write.
class TByteWriter : public pugi::xml_writer
{
public:
    QByteArray Bytes;
    void write(const void* iData, size_t iSize) override
    {
        Bytes.append(static_cast<const char*>(iData), static_cast<qsizetype>(iSize));
    }
};

QByteArray Serialised(const pugi::xml_document& iDocument)
{
    TByteWriter writer;
    // format_raw adds no indentation or line breaks, so whitespace inside text nodes comes out as
    // it was read.
    iDocument.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.Bytes;
}

// --- the expansion ---

struct TRow
{
    // Number is the row's current number, kept up to date by ChangeRows and CopyBandRows; the XML
    // "r" attribute is brought in line only by FinishSheet.
    int Number = 0;
    pugi::xml_node Node;
};

// One parsed worksheet part. Rows holds its rows in document order at first, with copies appended
// at the end, until FinishSheet sorts them.
struct TSheet
{
    QString Name;
    QString Part;
    pugi::xml_document Document;
    pugi::xml_node Worksheet;
    pugi::xml_node SheetData;
    std::vector<TRow> Rows;
    // The row of each band table that a sheet row is filled from, by lower-case table name.
    QMap<int, QHash<QString, int>> Contexts;
    // Only sheets with this set are serialised and written back to the package.
    bool Modified = false;
};

// A worksheet's last row in Excel; a band is never copied past it.
constexpr int kLastSheetRow = 1048576;

// An example: "__Orders__" captures "Orders".
const QRegularExpression kBandName(QStringLiteral("^__(.+)__$"));
// A tag cannot hold "<" or ">": "<#Orders.Total>" captures "Orders.Total".
const QRegularExpression kTag(QStringLiteral("<#([^<>]*)>"));
// The capture is greedy. FillTags uses it only when the match spans the whole trimmed cell text.
const QRegularExpression kEvaluate(QStringLiteral("<#Evaluate\\((.*)\\)>"), QRegularExpression::CaseInsensitiveOption);

class TExpansion
{
public:
    // Keeps references only, so the package and the tables must outlive the expansion.
    TExpansion(TRVXXlsxPackage& ioPackage, const QList<TRVXXlsxTable>& iTables) : fPackage(ioPackage), fTables(iTables)
    {
    }

    // The steps depend on this order: bands move and copy plain formulas, so shared formulas are
    // expanded first; tags read the Contexts that bands fill; and FinishWorkbook removes the
    // calculation chain before the sheets are written.
    void Run()
    {
        LoadWorkbook();
        LoadSharedStrings();
        LoadSheets();
        for (auto& sheet : fSheets)
            ExpandSharedFormulas(*sheet);
        ExpandBands();
        for (auto& sheet : fSheets)
            FillTags(*sheet);
        FinishWorkbook();
        for (auto& sheet : fSheets)
            if (sheet->Modified)
                FinishSheet(*sheet);
    }

private:
    [[noreturn]] void Fail(const QString& iWhat) const
    {
        throw TRVXError(
            QStringLiteral("The Excel template %1 %2").arg(QDir::toNativeSeparators(fPackage.FileName()), iWhat));
    }

    // parse_ws_pcdata_single keeps a text node that is only whitespace when it is an element's
    // sole child, so a <t> holding only spaces keeps them.
    void Parse(const QString& iPart, pugi::xml_document& oDocument) const
    {
        const QByteArray bytes = fPackage.Read(iPart);
        const pugi::xml_parse_result result = oDocument.load_buffer(
            bytes.constData(), static_cast<size_t>(bytes.size()),
            pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
        if (!result)
            Fail(QStringLiteral("cannot be read: its part %1 is damaged (%2).").arg(iPart, Utf(result.description())));
    }

    // A part named by a relationship, relative to the folder of the part that names it.
    static QString ResolvePart(const QString& iFrom, const QString& iTarget)
    {
        // An absolute target drops its leading slash to become a part name: "/xl/workbook.xml"
        // gives "xl/workbook.xml".
        if (iTarget.startsWith(u'/'))
            return iTarget.mid(1);
        const qsizetype slash = iFrom.lastIndexOf(u'/');
        // From "xl/workbook.xml", the target "worksheets/sheet1.xml" gives
        // "xl/worksheets/sheet1.xml"; cleanPath folds any "../" in it.
        return QDir::cleanPath((slash < 0 ? QString() : iFrom.left(slash + 1)) + iTarget);
    }

    static QString RelsOf(const QString& iPart)
    {
        const qsizetype slash = iPart.lastIndexOf(u'/');
        // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". A name with no slash finds none
        // (-1), so "x.xml" gives "_rels/x.xml.rels".
        return iPart.left(slash + 1) + QStringLiteral("_rels/") + iPart.mid(slash + 1) + QStringLiteral(".rels");
    }

    void LoadWorkbook()
    {
        // This default stands unless the package relationships name an officeDocument; when
        // several do, the last one wins.
        fWorkbookPart = QStringLiteral("xl/workbook.xml");
        if (fPackage.Has(QStringLiteral("_rels/.rels"))) {
            pugi::xml_document rels;
            Parse(QStringLiteral("_rels/.rels"), rels);
            for (pugi::xml_node rel : Children(Child(rels, "Relationships"), "Relationship"))
                if (Utf(rel.attribute("Type").value()).endsWith(QStringLiteral("/officeDocument")))
                    fWorkbookPart = ResolvePart(QString(), Utf(rel.attribute("Target").value()));
        }
        if (!fPackage.Has(fWorkbookPart))
            Fail(QStringLiteral("is not an Excel workbook: it has no %1.").arg(fWorkbookPart));
        Parse(fWorkbookPart, fWorkbook);
        fWorkbookRoot = Child(fWorkbook, "workbook");
        if (!fWorkbookRoot)
            Fail(QStringLiteral("is not an Excel workbook: %1 holds no workbook.").arg(fWorkbookPart));
        const QString date1904 = Utf(Child(fWorkbookRoot, "workbookPr").attribute("date1904").value());
        // The attribute counts as set only when it is "1" or "true"; TagValue shifts dates by it.
        fDate1904 = date1904 == u"1" || date1904 == u"true";
        fWorkbookRels = RelsOf(fWorkbookPart);
        // The relationships are optional. Without them fRels stays empty, no sheet can be found by
        // TargetOf, and LoadSheets fails.
        if (fPackage.Has(fWorkbookRels))
            Parse(fWorkbookRels, fRels);
    }

    void LoadSharedStrings()
    {
        // Strings from every sharedStrings relationship are appended in turn; their position in
        // fSharedStrings is the index that CellText reads from a cell's <v>.
        for (pugi::xml_node rel : Children(Child(fRels, "Relationships"), "Relationship"))
            if (Utf(rel.attribute("Type").value()).endsWith(QStringLiteral("/sharedStrings"))) {
                const QString part = ResolvePart(fWorkbookPart, Utf(rel.attribute("Target").value()));
                if (!fPackage.Has(part))
                    continue;
                pugi::xml_document strings;
                Parse(part, strings);
                for (pugi::xml_node item : Children(Child(strings, "sst"), "si"))
                    fSharedStrings.append(AllText(item));
            }
    }

    QString TargetOf(const QString& iRelationId) const
    {
        for (pugi::xml_node rel : Children(Child(fRels, "Relationships"), "Relationship"))
            if (Utf(rel.attribute("Id").value()) == iRelationId)
                return ResolvePart(fWorkbookPart, Utf(rel.attribute("Target").value()));
        return {};
    }

    void LoadSheets()
    {
        for (pugi::xml_node entry : Children(Child(fWorkbookRoot, "sheets"), "sheet")) {
            QString relation;
            // The relationship id is found by any prefix ending in ":id", such as "r:id"; when
            // several attributes match, the last one wins.
            for (pugi::xml_attribute attribute : entry.attributes())
                if (Utf(attribute.name()).endsWith(QStringLiteral(":id")))
                    relation = Utf(attribute.value());
            auto sheet = std::make_unique<TSheet>();
            sheet->Name = Utf(entry.attribute("name").value());
            sheet->Part = TargetOf(relation);
            if (sheet->Part.isEmpty() || !fPackage.Has(sheet->Part))
                Fail(QStringLiteral("lacks the sheet \"%1\" (%2).")
                         .arg(sheet->Name, sheet->Part.isEmpty() ? QStringLiteral("no part named") : sheet->Part));
            Parse(sheet->Part, sheet->Document);
            // Chart sheets and dialog sheets carry no cells.
            sheet->Worksheet = Child(sheet->Document, "worksheet");
            // Such sheets are never added to fSheets, so SheetNamed does not find them and no band
            // can lie on them.
            if (!sheet->Worksheet)
                continue;
            sheet->SheetData = Child(sheet->Worksheet, "sheetData");
            if (!sheet->SheetData)
                Fail(QStringLiteral("cannot be read: the sheet \"%1\" has no cell data.").arg(sheet->Name));
            // Rows without "r" follow the row before them, and cells without a valid "r" take the
            // next column. An example: after row 5, an unnumbered row holding cells "B", (none)
            // and (none) becomes row 6 with cells B6, C6 and D6. Every cell gets an "r" here, so
            // later steps can rely on parsing it.
            int next = 1;
            for (pugi::xml_node row : Children(sheet->SheetData, "row")) {
                const int number = row.attribute("r") ? row.attribute("r").as_int() : next;
                next = number + 1;
                int column = 1;
                for (pugi::xml_node cell : Children(row, "c")) {
                    const TRVXCellRef ref = TRVXCellRef::Parse(Utf(cell.attribute("r").value()));
                    column = ref.IsValid() ? ref.Column : column;
                    SetAttribute(cell, "r", ColumnName(column) + QString::number(number));
                    ++column;
                }
                sheet->Rows.push_back({number, row});
            }
            fSheets.push_back(std::move(sheet));
        }
        if (fSheets.empty())
            Fail(QStringLiteral("has no worksheet."));
    }

    TSheet* SheetNamed(const QString& iName) const
    {
        for (const auto& sheet : fSheets)
            if (sheet->Name.compare(iName, Qt::CaseInsensitive) == 0)
                return sheet.get();
        return nullptr;
    }

    // Formulas shared by a group of cells become a formula in each cell, so rows can be moved and copied.
    void ExpandSharedFormulas(TSheet& ioSheet)
    {
        // The group's first cell holds the text of <f> and the others an empty <f> with the same
        // "si". Each cell gets the master's text, translated by its distance from the master: a
        // master B2 "A2*2" read at B5 is translated by 3 rows and 0 columns.
        struct TMaster
        {
            QString Formula;
            TRVXCellRef At;
        };
        QHash<QString, TMaster> masters;
        std::vector<pugi::xml_node> shared;
        for (const TRow& row : ioSheet.Rows)
            for (pugi::xml_node cell : Children(row.Node, "c")) {
                pugi::xml_node formula = Child(cell, "f");
                if (!formula || Utf(formula.attribute("t").value()) != u"shared")
                    continue;
                shared.push_back(cell);
                const QString text = Utf(formula.text().get());
                if (!text.isEmpty())
                    masters.insert(Utf(formula.attribute("si").value()),
                                   {text, TRVXCellRef::Parse(Utf(cell.attribute("r").value()))});
            }
        for (pugi::xml_node cell : shared) {
            pugi::xml_node formula = Child(cell, "f");
            const TMaster master = masters.value(Utf(formula.attribute("si").value()));
            const TRVXCellRef at = TRVXCellRef::Parse(Utf(cell.attribute("r").value()));
            formula.text().set(TranslateFormula(master.Formula, at.Row - master.At.Row, at.Column - master.At.Column)
                                   .toUtf8()
                                   .constData());
            // Without "t", "si" and "ref", every cell, the master included, holds an ordinary
            // formula of its own.
            for (const char* attribute : {"t", "si", "ref"})
                formula.remove_attribute(attribute);
            ioSheet.Modified = true;
        }
    }

    // --- bands ---

    const TRVXXlsxTable* Table(const QString& iName) const
    {
        for (const TRVXXlsxTable& table : fTables)
            if (table.Name.compare(iName, Qt::CaseInsensitive) == 0)
                return &table;
        return nullptr;
    }

    QString TableNames() const
    {
        QStringList names;
        for (const TRVXXlsxTable& table : fTables)
            names.append(table.Name);
        return names.join(QStringLiteral(", "));
    }

    // Name is the defined-name node itself, so its text follows every row change; StartRow is used
    // only to sort the bands.
    struct TBand
    {
        pugi::xml_node Name;
        QString Table;
        int StartRow = 0;
    };

    // The sheet and rows a band's name covers now.
    bool BandPlace(const TBand& iBand, TSheet*& oSheet, int& oFirst, int& oLast) const
    {
        const QString reference = Utf(iBand.Name.text().get());
        const qsizetype bang = reference.lastIndexOf(u'!');
        QString sheetName = bang < 0 ? QString() : reference.left(bang);
        if (sheetName.startsWith(u'\'') && sheetName.endsWith(u'\''))
            sheetName = sheetName.mid(1, sheetName.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        const TRVXCellRange range = TRVXCellRange::Parse(reference);
        oSheet = SheetNamed(sheetName);
        if (!oSheet || !range.IsValid())
            return false;
        oFirst = std::min(range.First.Row, range.Last.Row);
        oLast = std::max(range.First.Row, range.Last.Row);
        return true;
    }

    void ExpandBands()
    {
        std::vector<TBand> bands;
        for (pugi::xml_node name : Children(Child(fWorkbookRoot, "definedNames"), "definedName")) {
            const QRegularExpressionMatch match = kBandName.match(Utf(name.attribute("name").value()));
            if (!match.hasMatch())
                continue;
            TBand band{name, match.captured(1), 0};
            if (!Table(band.Table))
                Fail(QStringLiteral("has the band __%1__ for a table the export does not offer (it offers %2).")
                         .arg(band.Table, TableNames()));
            TSheet* sheet = nullptr;
            int last = 0;
            // Every band is checked before any is expanded, so a bad band fails before any row has
            // changed.
            if (!BandPlace(band, sheet, band.StartRow, last))
                Fail(QStringLiteral("has the band __%1__ on cells it cannot find (%2).")
                         .arg(band.Table, Utf(name.text().get())));
            bands.push_back(band);
        }
        // From the bottom up, so the rows a band adds never move a band still to come.
        std::stable_sort(bands.begin(), bands.end(),
                         [](const TBand& a, const TBand& b) { return a.StartRow > b.StartRow; });
        for (const TBand& band : bands)
            ExpandBand(band);
        // The band names have done their work.
        for (const TBand& band : bands)
            band.Name.parent().remove_child(band.Name);
        pugi::xml_node names = Child(fWorkbookRoot, "definedNames");
        // A <definedNames> left empty is removed as well.
        if (names && Children(names, "definedName").empty())
            fWorkbookRoot.remove_child(names);
    }

    // An example: a band on rows 5 to 6 (height 2) with a 3-row table inserts (3-1)*2 = 4 rows
    // before row 7, so the old row 7 becomes 11. Rows 5 and 6 are then copied to 7-8 and 9-10, and
    // rows 5-6 read table row 0, 7-8 row 1 and 9-10 row 2. An empty table deletes rows 5 and 6
    // instead, and all rows below move up by 2.
    void ExpandBand(const TBand& iBand)
    {
        TSheet* sheet = nullptr;
        int first = 0, last = 0;
        // a band over rows that an overlapping band's table, empty, took away has no place any more
        if (!BandPlace(iBand, sheet, first, last))
            Fail(QStringLiteral("has the band __%1__ on rows another band took away (%2).")
                     .arg(iBand.Table, Utf(iBand.Name.text().get())));
        const TRVXXlsxTable* table = Table(iBand.Table);
        const QString key = table->Name.toLower();
        const int rows = static_cast<int>(table->Rows.size());
        const int height = last - first + 1;
        sheet->Modified = true;
        if (rows == 0) {
            ChangeRows(*sheet, {first, -height});
            return;
        }
        if (rows > 1) {
            // The check comes before ChangeRows, so a band that cannot fit changes nothing.
            CheckBandFits(iBand, *sheet, last, height, rows);
            const int added = (rows - 1) * height;
            // The space is made first, which moves everything below the band and every reference
            // to it, so the copies land in empty rows.
            ChangeRows(*sheet, {last + 1, added});
            GrowRangesWithin(*sheet, first, last, added);
            CopyBandRows(*sheet, first, last, rows);
        }
        // Each copy's rows get their table row under this table's key, beside any keys other bands
        // already set there.
        for (int copy = 0; copy < rows; ++copy)
            for (int row = first + copy * height; row <= last + copy * height; ++row)
                sheet->Contexts[row].insert(key, copy);
    }

    // Refuses a band whose copies would run past a worksheet's last row, before a row is copied.
    void CheckBandFits(const TBand& iBand, const TSheet& iSheet, int iLast, int iHeight, int iRows) const
    {
        // An example: with row 100 the last one used, a band of height 3 for 500 rows reaches 100
        // + 499*3 = 1597. The sum is done in 64 bits, so a huge table cannot overflow it.
        int lastUsed = iLast;
        for (const TRow& row : iSheet.Rows)
            lastUsed = std::max(lastUsed, row.Number);
        const qint64 reached = qint64(lastUsed) + qint64(iRows - 1) * iHeight;
        if (reached > kLastSheetRow)
            Fail(QStringLiteral("has the band __%1__ of %2 rows, which for the table's %3 rows would reach row %4 of "
                                "the sheet %5, past a worksheet's last row (%6).")
                     .arg(iBand.Table)
                     .arg(iHeight)
                     .arg(iRows)
                     .arg(reached)
                     .arg(iSheet.Name)
                     .arg(QLocale(QLocale::English).toString(kLastSheetRow)));
    }

    // Rows inserted or deleted on a sheet, and every reference that must follow.
    void ChangeRows(TSheet& ioSheet, const TRVXRowChange& iChange)
    {
        // The XML of deleted rows is removed together with their entries.
        for (auto it = ioSheet.Rows.begin(); it != ioSheet.Rows.end();) {
            const int moved = iChange.Moved(it->Number);
            if (moved == 0) {
                ioSheet.SheetData.remove_child(it->Node);
                it = ioSheet.Rows.erase(it);
            } else {
                it->Number = moved;
                ++it;
            }
        }
        // The contexts are rebuilt under the moved row numbers, and those of deleted rows are
        // dropped.
        QMap<int, QHash<QString, int>> contexts;
        for (auto it = ioSheet.Contexts.cbegin(); it != ioSheet.Contexts.cend(); ++it)
            if (const int moved = iChange.Moved(it.key()))
                contexts.insert(moved, it.value());
        ioSheet.Contexts = contexts;

        // Formulas on every sheet are visited, since another sheet may name this one in its
        // references; each formula is read as standing on its own sheet.
        for (const auto& sheet : fSheets)
            for (const TRow& row : sheet->Rows)
                for (pugi::xml_node cell : Children(row.Node, "c"))
                    if (pugi::xml_node formula = Child(cell, "f")) {
                        const QString before = Utf(formula.text().get());
                        const QString after = MoveFormulaRows(before, iChange, sheet->Name, ioSheet.Name);
                        if (after != before) {
                            formula.text().set(after.toUtf8().constData());
                            sheet->Modified = true;
                        }
                        // A "ref" range lies on its formula's own sheet, so it moves only when
                        // that sheet changes.
                        if (sheet.get() == &ioSheet && formula.attribute("ref"))
                            SetAttribute(formula, "ref", MoveRangeList(Utf(formula.attribute("ref").value()), iChange));
                    }

        pugi::xml_node worksheet = ioSheet.Worksheet;
        if (pugi::xml_node merges = Child(worksheet, "mergeCells")) {
            for (pugi::xml_node merge : Children(merges, "mergeCell")) {
                // A merge whose rows all go is removed; the others take their moved range.
                const QString moved = MoveRangeList(Utf(merge.attribute("ref").value()), iChange);
                if (moved.isEmpty())
                    merges.remove_child(merge);
                else
                    SetAttribute(merge, "ref", moved);
            }
            UpdateCount(merges, "mergeCell");
        }
        // Returns false when the owner was removed, so its formulas are not visited.
        const auto moveList = [&](pugi::xml_node iOwner, const char* iAttribute) {
            const QString moved = MoveRangeList(Utf(iOwner.attribute(iAttribute).value()), iChange);
            if (moved.isEmpty()) {
                iOwner.parent().remove_child(iOwner);
                return false;
            }
            SetAttribute(iOwner, iAttribute, moved);
            return true;
        };
        // Rule and validation formulas stand on this sheet, so references in them without a sheet
        // name move too.
        const auto moveFormulas = [&](pugi::xml_node iOwner) {
            for (pugi::xml_node child : iOwner.children())
                if (child.type() == pugi::node_element &&
                    (IsNamed(child, "formula") || IsNamed(child, "formula1") || IsNamed(child, "formula2")))
                    child.text().set(MoveFormulaRows(Utf(child.text().get()), iChange, ioSheet.Name, ioSheet.Name)
                                         .toUtf8()
                                         .constData());
        };
        for (pugi::xml_node format : Children(worksheet, "conditionalFormatting"))
            if (moveList(format, "sqref"))
                for (pugi::xml_node rule : Children(format, "cfRule"))
                    moveFormulas(rule);
        if (pugi::xml_node validations = Child(worksheet, "dataValidations")) {
            for (pugi::xml_node validation : Children(validations, "dataValidation"))
                if (moveList(validation, "sqref"))
                    moveFormulas(validation);
            UpdateCount(validations, "dataValidation");
        }
        if (pugi::xml_node links = Child(worksheet, "hyperlinks"))
            for (pugi::xml_node link : Children(links, "hyperlink"))
                moveList(link, "ref");
        if (pugi::xml_node breaks = Child(worksheet, "rowBreaks")) {
            for (pugi::xml_node brk : Children(breaks, "brk")) {
                // A row break's id is a row number, so it moves like a row, and a break on a
                // deleted row goes.
                const int moved = iChange.Moved(brk.attribute("id").as_int());
                if (moved == 0)
                    breaks.remove_child(brk);
                else
                    SetAttribute(brk, "id", QString::number(moved));
            }
            UpdateCount(breaks, "brk");
        }
        // Defined names stand on no sheet, so only references naming this sheet move. Band names
        // are among them, which is how BandPlace finds bands that have moved.
        for (pugi::xml_node name : Children(Child(fWorkbookRoot, "definedNames"), "definedName"))
            name.text().set(
                MoveFormulaRows(Utf(name.text().get()), iChange, QString(), ioSheet.Name).toUtf8().constData());
    }

    // An empty list element is removed whole; "count" is updated only when the element already has
    // one.
    static void UpdateCount(pugi::xml_node ioList, const char* iItem)
    {
        const int count = static_cast<int>(Children(ioList, iItem).size());
        if (count == 0)
            ioList.parent().remove_child(ioList);
        else if (ioList.attribute("count"))
            SetAttribute(ioList, "count", QString::number(count));
    }

    // Conditional formats and validations that lie on the band's rows cover its copies too.
    static void GrowRangesWithin(TSheet& ioSheet, int iFirst, int iLast, int iAdded)
    {
        const auto grow = [&](pugi::xml_node iOwner) {
            QStringList ranges;
            for (const QString& part : Utf(iOwner.attribute("sqref").value()).split(u' ', Qt::SkipEmptyParts)) {
                TRVXCellRange range = TRVXCellRange::Parse(part);
                if (range.IsValid() && range.First.Row >= iFirst && range.Last.Row <= iLast)
                    range.Last.Row += iAdded;
                ranges.append(range.IsValid() ? range.ToString() : part);
            }
            SetAttribute(iOwner, "sqref", ranges.join(u' '));
        };
        for (pugi::xml_node format : Children(ioSheet.Worksheet, "conditionalFormatting"))
            grow(format);
        for (pugi::xml_node validation : Children(Child(ioSheet.Worksheet, "dataValidations"), "dataValidation"))
            grow(validation);
    }

    // The band's rows copied below themselves, once for each table row after the first.
    void CopyBandRows(TSheet& ioSheet, int iFirst, int iLast, int iCopies)
    {
        const int height = iLast - iFirst + 1;
        // The band's rows are taken before any copy is appended, so copies are never copied again.
        std::vector<TRow> band;
        for (const TRow& row : ioSheet.Rows)
            if (row.Number >= iFirst && row.Number <= iLast)
                band.push_back(row);
        for (int copy = 1; copy < iCopies; ++copy) {
            const int offset = copy * height;
            for (const TRow& row : band) {
                // Copies go to the end of sheetData; FinishSheet puts them in order by row number.
                pugi::xml_node node = ioSheet.SheetData.append_copy(row.Node);
                for (pugi::xml_node cell : Children(node, "c")) {
                    if (pugi::xml_node formula = Child(cell, "f"))
                        formula.text().set(CopyFormulaRows(Utf(formula.text().get()), offset).toUtf8().constData());
                }
                ioSheet.Rows.push_back({row.Number + offset, node});
                // A copy inherits the contexts that other bands gave its source row; ExpandBand
                // then sets this band's key on top.
                if (ioSheet.Contexts.contains(row.Number))
                    ioSheet.Contexts.insert(row.Number + offset, ioSheet.Contexts.value(row.Number));
            }
        }
        if (pugi::xml_node merges = Child(ioSheet.Worksheet, "mergeCells")) {
            for (pugi::xml_node merge : Children(merges, "mergeCell")) {
                const TRVXCellRange range = TRVXCellRange::Parse(Utf(merge.attribute("ref").value()));
                // Only merges lying wholly on the band's rows are repeated, once per copy.
                if (!range.IsValid() || range.First.Row < iFirst || range.Last.Row > iLast)
                    continue;
                for (int copy = 1; copy < iCopies; ++copy) {
                    TRVXCellRange moved = range;
                    moved.First.Row += copy * height;
                    moved.Last.Row += copy * height;
                    SetAttribute(merges.append_child(SameNamespace(merge, "mergeCell").c_str()), "ref",
                                 moved.ToString());
                }
            }
            UpdateCount(merges, "mergeCell");
        }
    }

    // --- tags ---

    struct TValue
    {
        enum TKind
        {
            vkEmpty,
            vkNumber,
            vkText
        } Kind = vkEmpty;
        double Number = 0;
        QString Text;
    };

    TValue TagValue(const QString& iTag, const TSheet& iSheet, int iRow, const QString& iCell) const
    {
        // The tag is split at its first dot, so a column name may contain dots:
        // "Orders.Unit.Price" names the column "Unit.Price".
        const qsizetype dot = iTag.indexOf(u'.');
        const QString where = QStringLiteral("%1!%2").arg(iSheet.Name, iCell);
        if (dot < 0)
            Fail(QStringLiteral("has the tag <#%1> in %2, which names no table and column.").arg(iTag, where));
        const QString tableName = iTag.left(dot).trimmed();
        const QString columnName = iTag.mid(dot + 1).trimmed();
        const TRVXXlsxTable* table = Table(tableName);
        if (!table)
            Fail(QStringLiteral("has the tag <#%1> in %2 for the table \"%3\", which the export does not offer (it "
                                "offers %4).")
                     .arg(iTag, where, tableName, TableNames()));
        const int column = table->ColumnIndex(columnName);
        if (column < 0)
            Fail(QStringLiteral("has the tag <#%1> in %2 for the column \"%3\", which the table \"%4\" does not have.")
                     .arg(iTag, where, columnName, table->Name));
        // A row outside every band of this table reads row 0, its first row. A table without rows,
        // or any row past its end, gives an empty value.
        const int row = iSheet.Contexts.value(iRow).value(table->Name.toLower(), 0);
        TValue value;
        if (row >= table->Rows.size())
            return value;
        const QVariant raw = table->Rows.at(row).value(column);
        if (!raw.isValid() || raw.isNull())
            return value;
        switch (table->Kinds.value(column, xvText)) {
        case xvNumber:
            value.Kind = TValue::vkNumber;
            value.Number = raw.toDouble();
            break;
        case xvDate:
            // A date is a day number, and 0 counts as empty. In a workbook that uses the 1904 date
            // system, it is moved back by the 1462 days between the two systems.
            if (raw.toDouble() != 0) {
                value.Kind = TValue::vkNumber;
                value.Number = raw.toDouble() - (fDate1904 ? 1462 : 0);
            }
            break;
        case xvText:
            value.Kind = TValue::vkText;
            value.Text = raw.toString();
            break;
        }
        return value;
    }

    // Fifteen significant digits in the C locale, so 0.1+0.2 prints as "0.3" with "." as the
    // decimal point.
    static QString NumberText(double iValue) { return QLocale::c().toString(iValue, 'g', 15); }

    // Tags inside a text become the texts of their values (numbers as numbers, empty as iEmpty).
    QString ReplaceTags(const QString& iText, const TSheet& iSheet, int iRow, const QString& iCell,
                        const QString& iEmpty) const
    {
        QString out;
        qsizetype at = 0;
        QRegularExpressionMatchIterator matches = kTag.globalMatch(iText);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            out += iText.mid(at, match.capturedStart() - at);
            const TValue value = TagValue(match.captured(1), iSheet, iRow, iCell);
            out += value.Kind == TValue::vkNumber ? NumberText(value.Number)
                   : value.Kind == TValue::vkText ? value.Text
                                                  : iEmpty;
            at = match.capturedEnd();
        }
        return out + iText.mid(at);
    }

    double Evaluate(const QString& iExpression, const TSheet& iSheet, int iRow, const QString& iCell) const
    {
        // Empty values become "0", so "<#A.x>+1" gives 1 when x is empty. Text values are put in
        // as they are and make the expression fail.
        const QString arithmetic = ReplaceTags(iExpression, iSheet, iRow, iCell, QStringLiteral("0"));
        try {
            return EvaluateExpression(arithmetic);
        } catch (const TRVXError& error) {
            // Fail always throws, so no value is returned after it.
            Fail(QStringLiteral("has an expression in %1!%2 that cannot be worked out: %3")
                     .arg(iSheet.Name, iCell, error.Message()));
        }
    }

    QString CellText(pugi::xml_node iCell) const
    {
        const QString type = Utf(iCell.attribute("t").value());
        // The shared-string index is read from <v>; an index that is missing or out of range gives
        // an empty text. Cells of any other type give no text and are never searched for tags.
        if (type == u"s")
            return fSharedStrings.value(Child(iCell, "v").text().as_int(-1));
        if (type == u"inlineStr")
            return AllText(Child(iCell, "is"));
        return {};
    }

    static void SetCellValue(pugi::xml_node ioCell, const TValue& iValue)
    {
        // Any previous value and type are removed, but the element and its other attributes, its
        // style among them, stay.
        for (const char* part : {"v", "is"})
            while (pugi::xml_node child = Child(ioCell, part))
                ioCell.remove_child(child);
        ioCell.remove_attribute("t");
        switch (iValue.Kind) {
        case TValue::vkEmpty:
            break;
        case TValue::vkNumber:
            ioCell.append_child(SameNamespace(ioCell, "v").c_str())
                .text()
                .set(QLocale::c().toString(iValue.Number, 'g', 17).toUtf8().constData());
            break;
        case TValue::vkText: {
            SetAttribute(ioCell, "t", QStringLiteral("inlineStr"));
            pugi::xml_node text = ioCell.append_child(SameNamespace(ioCell, "is").c_str())
                                      .append_child(SameNamespace(ioCell, "t").c_str());
            // xml:space="preserve" keeps leading and trailing spaces in the value.
            text.append_attribute("xml:space").set_value("preserve");
            text.text().set(iValue.Text.toUtf8().constData());
            break;
        }
        }
    }

    void FillTags(TSheet& ioSheet)
    {
        for (const TRow& row : ioSheet.Rows)
            for (pugi::xml_node cell : Children(row.Node, "c")) {
                const QString text = CellText(cell);
                if (!text.contains(QStringLiteral("<#")))
                    continue;
                // The cell's "r" still holds its old row, or, in a copy, its source row, so the
                // row comes from row.Number; messages then name the cell where it now stands.
                const QString reference = ColumnName(TRVXCellRef::Parse(Utf(cell.attribute("r").value())).Column) +
                                          QString::number(row.Number);
                const QString trimmed = text.trimmed();
                TValue value;
                const QRegularExpressionMatch evaluate = kEvaluate.match(trimmed);
                const QRegularExpressionMatch single = kTag.match(trimmed);
                // A cell holding only an Evaluate gets a number, and a cell holding only one tag
                // gets its typed value. Any other text stays text.
                if (evaluate.hasMatch() && evaluate.capturedStart() == 0 &&
                    evaluate.capturedLength() == trimmed.size()) {
                    value.Kind = TValue::vkNumber;
                    value.Number = Evaluate(evaluate.captured(1), ioSheet, row.Number, reference);
                } else if (single.hasMatch() && single.capturedLength() == trimmed.size()) {
                    value = TagValue(single.captured(1), ioSheet, row.Number, reference);
                } else {
                    // A text with tags and words: evaluations first, then the plain tags.
                    QString replaced = text;
                    QRegularExpressionMatch inner;
                    // This pattern allows one level of brackets inside: "<#Evaluate((1+2)*3)>"
                    // matches, and is replaced by "9". The loop runs until no Evaluate is left.
                    const QRegularExpression evaluation(
                        QStringLiteral("<#Evaluate\\(([^()]*(?:\\([^()]*\\)[^()]*)*)\\)>"),
                        QRegularExpression::CaseInsensitiveOption);
                    while ((inner = evaluation.match(replaced)).hasMatch())
                        replaced.replace(inner.capturedStart(), inner.capturedLength(),
                                         NumberText(Evaluate(inner.captured(1), ioSheet, row.Number, reference)));
                    value.Kind = TValue::vkText;
                    // Here an empty tag becomes an empty text.
                    value.Text = ReplaceTags(replaced, ioSheet, row.Number, reference, QString());
                }
                SetCellValue(cell, value);
                ioSheet.Modified = true;
            }
    }

    // --- finishing ---

    void FinishWorkbook()
    {
        // The calculation chain lists formula cells that have moved: it goes, and the workbook is
        // recalculated when it is opened.
        for (pugi::xml_node rel : Children(Child(fRels, "Relationships"), "Relationship"))
            if (Utf(rel.attribute("Type").value()).endsWith(QStringLiteral("/calcChain"))) {
                fPackage.Remove(ResolvePart(fWorkbookPart, Utf(rel.attribute("Target").value())));
                rel.parent().remove_child(rel);
                fRelsModified = true;
            }
        if (fPackage.Has(QStringLiteral("[Content_Types].xml"))) {
            pugi::xml_document types;
            Parse(QStringLiteral("[Content_Types].xml"), types);
            bool changed = false;
            for (pugi::xml_node item : Children(Child(types, "Types"), "Override"))
                if (Utf(item.attribute("PartName").value()).endsWith(QStringLiteral("/calcChain.xml"))) {
                    item.parent().remove_child(item);
                    changed = true;
                }
            if (changed)
                fPackage.Write(QStringLiteral("[Content_Types].xml"), Serialised(types));
        }
        pugi::xml_node calculation = Child(fWorkbookRoot, "calcPr");
        if (!calculation) {
            pugi::xml_node before;
            // These elements follow <calcPr> in the workbook schema, so a new <calcPr> goes before
            // the first one present, or at the end when none is.
            for (const char* follower : {"oleSize", "customWorkbookViews", "pivotCaches", "smartTagPr", "smartTagTypes",
                                         "webPublishing", "fileRecoveryPr", "webPublishObjects", "extLst"})
                if (!before)
                    before = Child(fWorkbookRoot, follower);
            const std::string name = SameNamespace(fWorkbookRoot, "calcPr");
            calculation = before ? fWorkbookRoot.insert_child_before(name.c_str(), before)
                                 : fWorkbookRoot.append_child(name.c_str());
        }
        SetAttribute(calculation, "fullCalcOnLoad", QStringLiteral("1"));
        // The workbook is always written, since band names were removed and <calcPr> was set; its
        // relationships are written only when a calcChain relationship was removed.
        fPackage.Write(fWorkbookPart, Serialised(fWorkbook));
        if (fRelsModified)
            fPackage.Write(fWorkbookRels, Serialised(fRels));
    }

    void FinishSheet(TSheet& ioSheet)
    {
        // Rows are sorted by number and each is moved to the end of sheetData in turn, which
        // leaves the XML in row order.
        std::stable_sort(ioSheet.Rows.begin(), ioSheet.Rows.end(),
                         [](const TRow& a, const TRow& b) { return a.Number < b.Number; });
        int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
        for (TRow& row : ioSheet.Rows) {
            ioSheet.SheetData.append_move(row.Node);
            SetAttribute(row.Node, "r", QString::number(row.Number));
            for (pugi::xml_node cell : Children(row.Node, "c")) {
                const int column = TRVXCellRef::Parse(Utf(cell.attribute("r").value())).Column;
                SetAttribute(cell, "r", ColumnName(column) + QString::number(row.Number));
                // A formula's saved result may belong to cells that have moved: the application works it out.
                if (Child(cell, "f"))
                    while (pugi::xml_node cached = Child(cell, "v"))
                        cell.remove_child(cached);
                // The bounds count only rows with cells. Cells from B3 to F12 give the dimension
                // "B3:F12", and a sheet with no cells gives "A1".
                firstRow = firstRow == 0 ? row.Number : std::min(firstRow, row.Number);
                lastRow = std::max(lastRow, row.Number);
                firstColumn = firstColumn == 0 ? column : std::min(firstColumn, column);
                lastColumn = std::max(lastColumn, column);
            }
        }
        if (pugi::xml_node dimension = Child(ioSheet.Worksheet, "dimension")) {
            const QString area = firstRow == 0
                                     ? QStringLiteral("A1")
                                     : TRVXCellRange{{firstRow, firstColumn}, {lastRow, lastColumn}}.ToString();
            SetAttribute(dimension, "ref", area);
        }
        fPackage.Write(ioSheet.Part, Serialised(ioSheet.Document));
    }

    // Every change goes into the package; only TRVXXlsxTemplate::SaveAs writes it to a file.
    TRVXXlsxPackage& fPackage;
    const QList<TRVXXlsxTable>& fTables;
    QString fWorkbookPart;
    QString fWorkbookRels;
    pugi::xml_document fWorkbook;
    pugi::xml_node fWorkbookRoot;
    pugi::xml_document fRels;
    bool fRelsModified = false;
    bool fDate1904 = false;
    QStringList fSharedStrings;
    // The sheets are held by pointer, so the TSheet pointers that SheetNamed returns stay valid
    // while the vector grows.
    std::vector<std::unique_ptr<TSheet>> fSheets;
};

} // namespace

// Returns the first column whose name matches without regard to case, or -1 when none does.
int TRVXXlsxTable::ColumnIndex(const QString& iColumn) const
{
    for (int i = 0; i < Columns.size(); ++i)
        if (Columns.at(i).compare(iColumn, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Throws TRVXError from the package when the file cannot be opened or breaks the size limits.
TRVXXlsxTemplate::TRVXXlsxTemplate(const QString& iTemplateFile)
    : fPackage(std::make_unique<TRVXXlsxPackage>(iTemplateFile))
{
}

TRVXXlsxTemplate::TRVXXlsxTemplate(const QByteArray& iTemplate, const QString& iName)
    : fPackage(std::make_unique<TRVXXlsxPackage>(iTemplate, iName))
{
}

TRVXXlsxTemplate::~TRVXXlsxTemplate() = default;

void TRVXXlsxTemplate::Expand(const QList<TRVXXlsxTable>& iTables)
{
    // The result is written into the package, so a SaveAs that follows writes the filled workbook.
    TExpansion(*fPackage, iTables).Run();
}

void TRVXXlsxTemplate::SaveAs(const QString& iFileName) const
{
    fPackage->SaveAs(iFileName);
}
