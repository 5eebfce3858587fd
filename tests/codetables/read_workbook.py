# Reads a workbook with openpyxl and prints what the tests check, as JSON.
import json
import sys

import openpyxl

wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
cells = []
for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=ws.max_column):
    cells.append([[c.value, c.number_format, type(c.value).__name__] for c in row])
print(json.dumps({
    "sheets": len(wb.worksheets),
    "active": wb.index(wb.active),
    "freeze": ws.freeze_panes,
    "selected": ws.sheet_view.selection[0].activeCell if ws.sheet_view.selection else None,
    "font": [ws["A1"].font.name, ws["A1"].font.sz],
    "max_row": ws.max_row,
    "max_col": ws.max_column,
    "widths": {k: v.width for k, v in ws.column_dimensions.items()},
    "page": {
        "paper": ws.page_setup.paperSize,
        "orientation": ws.page_setup.orientation,
        "fitToPage": bool(ws.sheet_properties.pageSetUpPr and ws.sheet_properties.pageSetUpPr.fitToPage),
        "fitToWidth": ws.page_setup.fitToWidth,
        "fitToHeight": ws.page_setup.fitToHeight,
        "titleRows": ws.print_title_rows,
    },
    "cells": cells,
}, ensure_ascii=False))
