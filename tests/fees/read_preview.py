# Reads a workbook with openpyxl and prints its first sheet's values and merged ranges as JSON.
import json
import sys

import openpyxl

ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps({
    "merged": sorted(str(r) for r in ws.merged_cells.ranges),
    "cells": [[c.value for c in row] for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=ws.max_column)],
}, ensure_ascii=False))
