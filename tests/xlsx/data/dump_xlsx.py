"""Prints a workbook as openpyxl reads it, as one JSON object, for the Excel tests.

Usage: /usr/bin/python3 dump_xlsx.py WORKBOOK.xlsx

{"sheets": {"Sheet1": {"dimension": "B3:F49", "cells": {"B3": {"value": ..., "format": ..., "bold": ..., "wrap": ...}},
 "freeze": "A2", "rowHeights": {"1": 52.0},
 "merged": [...], "conditional": [...], "print": {"paperSize": "9", "fitToWidth": 1, ...}}},
 "names": {"name": "text"}, "calcOnLoad": true}
"""
import datetime
import json
import sys

import openpyxl


def plain(value):
    if isinstance(value, (datetime.datetime, datetime.date)):
        return value.isoformat()
    return value


def main():
    workbook = openpyxl.load_workbook(sys.argv[1])
    out = {"sheets": {}, "names": {}}
    for sheet in workbook.worksheets:
        cells = {}
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                cells[cell.coordinate] = {"value": plain(cell.value), "format": cell.number_format,
                                          "bold": bool(cell.font and cell.font.b),
                                          "wrap": bool(cell.alignment and cell.alignment.wrap_text)}
        out["sheets"][sheet.title] = {
            "dimension": sheet.dimensions,
            "cells": cells,
            "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
            "conditional": sorted(str(r.sqref) for r in sheet.conditional_formatting),
            "freeze": sheet.freeze_panes,
            "rowHeights": {str(row): dimension.height for row, dimension in sheet.row_dimensions.items()
                           if dimension.customHeight},
            "printArea": ",".join(sheet.print_area) if isinstance(sheet.print_area, list) else sheet.print_area,
            "print": {"paperSize": sheet.page_setup.paperSize, "orientation": sheet.page_setup.orientation,
                      "fitToWidth": sheet.page_setup.fitToWidth, "fitToHeight": sheet.page_setup.fitToHeight,
                      "fitToPage": bool(sheet.sheet_properties.pageSetUpPr is not None
                                        and sheet.sheet_properties.pageSetUpPr.fitToPage),
                      "titleRows": sheet.print_title_rows},
        }
    for name in workbook.defined_names.definedName:
        out["names"][name.name] = name.attr_text
    calculation = workbook.calculation
    out["calcOnLoad"] = bool(calculation is not None and calculation.fullCalcOnLoad)
    print(json.dumps(out))


main()
