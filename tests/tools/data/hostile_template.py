#!/usr/bin/env python3
"""Makes a hostile workbook template from one the program carries: hostile_template.py BASE OUT KIND.

KIND: runs (a text whose rich runs nest 100,000 deep), evaluate (an expression nested 2,000 deep), band
(the areas' band stretched over 600,000 rows), bomb (a part that unpacks to 1 GiB, packed to about 1 MB)."""

import sys
import zipfile

base, out, kind = sys.argv[1:4]
source = zipfile.ZipFile(base)
sheet = "xl/worksheets/sheet1.xml"
town = b"&lt;#KeyData.Town&gt;"
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as target:
    for name in source.namelist():
        data = source.read(name)
        if kind == "runs" and name == sheet:
            start = data.index(b"<is>", data.index(town) - 200)
            end = data.index(b"</is>", start) + len(b"</is>")
            data = data[:start] + b"<is>" + b"<r>" * 100000 + b"<t>deep</t>" + b"</r>" * 100000 + b"</is>" + data[end:]
        elif kind == "evaluate" and name == sheet:
            data = data.replace(town, b"&lt;#Evaluate(" + b"-" * 2000 + b"1)&gt;", 1)
        elif kind == "band" and name == "xl/workbook.xml":
            data = data.replace(b"Sheet1!$B$13:$H$13", b"Sheet1!$B$13:$H$600000")
        elif kind == "bomb" and name == "xl/worksheets/sheet2.xml":
            # the sheet's own XML, then spaces up to 1 GiB, written in pieces
            info = zipfile.ZipInfo(name)
            info.compress_type = zipfile.ZIP_DEFLATED
            with target.open(info, "w", force_zip64=True) as part:
                part.write(data)
                piece = b" " * (16 * 1024 * 1024)
                for _ in range(64):
                    part.write(piece)
            continue
        target.writestr(name, data)
