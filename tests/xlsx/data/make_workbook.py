"""Writes a workbook template with openpyxl, as another program would, for the Excel engine tests.

Usage: /usr/bin/python3 make_workbook.py OUT.xlsx [--calc-chain] [--drop-sheet] [--shared-strings]

Sheet "Data" has a heading row, a band of two rows (4 and 5) over the table "Items", a total under
the blank row 6, a merged cell and a conditional format on the band, a formula on another sheet that
points below the band, a print area, and a date tag.
"""
import sys

import openpyxl
from openpyxl.formatting.rule import CellIsRule
from openpyxl.styles import Font
from openpyxl.workbook.defined_name import DefinedName

workbook = openpyxl.Workbook()
sheet = workbook.active
sheet.title = "Data"
sheet["A1"] = "<#Header.Title>"
sheet["A1"].font = Font(bold=True)
sheet["B1"] = "<#Header.When>"
sheet["B1"].number_format = "dd/mm/yyyy"
sheet["A3"] = "Item"
sheet["A4"] = "<#Items.Name>"
sheet["B4"] = "<#Items.Amount>"
sheet["B4"].number_format = "#,##0.00"
sheet["C4"] = "=B4*2"
sheet["A5"] = "Note: <#Items.Name> costs <#Items.Amount>"
sheet["B5"] = "<#Evaluate(<#Items.Amount>/100)>"
sheet["B5"].number_format = "0.00%"
sheet.merge_cells("C5:D5")
sheet["B7"] = "=SUM(B4:B6)"
sheet["B8"] = "=B7+$B$9"
sheet["B9"] = 10
sheet.conditional_formatting.add("B4:B5", CellIsRule(operator="lessThan", formula=["0"], font=Font(color="FF0000")))
other = workbook.create_sheet("Summary")
other["A1"] = "=Data!B7"
other["A2"] = "='Data'!$B$9*2"
workbook.defined_names.append(DefinedName("__Items__", attr_text="Data!$A$4:$D$5"))
workbook.defined_names.append(DefinedName("_xlnm.Print_Area", localSheetId=0, attr_text="Data!$A$1:$D$9"))
workbook.defined_names.append(DefinedName("Total", attr_text="Data!$B$7"))
workbook.save(sys.argv[1])

# What openpyxl does not write: a calculation chain and shared strings, as Excel keeps them, or a sheet
# part gone missing.
if "--calc-chain" in sys.argv or "--drop-sheet" in sys.argv or "--shared-strings" in sys.argv:
    import zipfile
    with zipfile.ZipFile(sys.argv[1]) as source:
        parts = {name: source.read(name) for name in source.namelist()}
    if "--calc-chain" in sys.argv:
        parts["xl/calcChain.xml"] = (b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                                     b'<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                                     b'<c r="B7" i="1"/></calcChain>')
        parts["[Content_Types].xml"] = parts["[Content_Types].xml"].replace(
            b"</Types>", b'<Override PartName="/xl/calcChain.xml" ContentType="application/'
                         b'vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>')
        parts["xl/_rels/workbook.xml.rels"] = parts["xl/_rels/workbook.xml.rels"].replace(
            b"</Relationships>", b'<Relationship Id="rIdChain" Type="http://schemas.openxmlformats.org/'
                                 b'officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>')
    if "--shared-strings" in sys.argv:
        import re
        strings = []

        def shared(match):
            strings.append(match.group(2))
            return '%s t="s"><v>%d</v></c>' % (match.group(1), len(strings) - 1)

        parts["xl/worksheets/sheet1.xml"] = re.sub(
            r'(<c r="[A-Z]+[0-9]+"(?: s="[0-9]+")?) t="inlineStr"><is><t>(.*?)</t></is></c>',
            shared, parts["xl/worksheets/sheet1.xml"].decode()).encode()
        items = "".join("<si><r><t>%s</t></r></si>" % text for text in strings)
        parts["xl/sharedStrings.xml"] = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><sst xmlns='
                                         '"http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" '
                                         'uniqueCount="%d">%s</sst>' % (len(strings), len(strings), items)).encode()
        parts["[Content_Types].xml"] = parts["[Content_Types].xml"].replace(
            b"</Types>", b'<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
                         b'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
        parts["xl/_rels/workbook.xml.rels"] = parts["xl/_rels/workbook.xml.rels"].replace(
            b"</Relationships>", b'<Relationship Id="rIdStrings" Type="http://schemas.openxmlformats.org/'
                                 b'officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
                                 b'</Relationships>')
    if "--drop-sheet" in sys.argv:
        del parts["xl/worksheets/sheet2.xml"]
    with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as target:
        for name, data in parts.items():
            target.writestr(name, data)
