# Prints a workbook as JSON, read by openpyxl: the tests' independent reader.
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def color(c):
    if c is None or c.type != "rgb":
        return None
    return c.rgb


def widths(ws):
    out = {}
    for d in ws.column_dimensions.values():
        if d.customWidth and d.min:
            for c in range(d.min, min(d.max, 200) + 1):
                out[get_column_letter(c)] = d.width
    return out


def main(path):
    wb = openpyxl.load_workbook(path)
    dn = wb.defined_names
    names = getattr(dn, "definedName", None)
    names = {d.name: d.attr_text for d in names} if names is not None else \
        {k: v.attr_text for k, v in dn.items()}
    out = {"active": wb.active.title, "sheets": [], "names": names}
    for ws in wb.worksheets:
        cells = {}
        for row in ws.iter_rows():
            for c in row:
                if c.value is None and not c.has_style:
                    continue
                cells[c.coordinate] = {
                    "v": c.value, "t": c.data_type, "fmt": c.number_format,
                    "font": c.font.name, "size": c.font.sz, "bold": bool(c.font.b),
                    "strike": bool(c.font.strike), "color": color(c.font.color),
                    "h": c.alignment.horizontal, "vert": c.alignment.vertical,
                    "wrap": bool(c.alignment.wrap_text), "border": c.border.top.style,
                    "fill": color(c.fill.fgColor) if c.fill.fill_type == "solid" else None,
                }
        sel = ws.sheet_view.selection
        out["sheets"].append({
            "name": ws.title,
            "cells": cells,
            "merges": sorted(str(r) for r in ws.merged_cells.ranges),
            "heights": {str(k): d.height for k, d in ws.row_dimensions.items() if d.height},
            "widths": widths(ws),
            "freeze": ws.freeze_panes,
            "selection": sel[0].activeCell if sel else None,
            "selected": bool(ws.sheet_view.tabSelected),
            "print_titles": ws.print_title_rows,
            "page": {
                "orientation": ws.page_setup.orientation,
                "paper": ws.page_setup.paperSize,
                "fit_width": ws.page_setup.fitToWidth,
                "fit_height": ws.page_setup.fitToHeight,
                "fit_to_page": bool(ws.sheet_properties.pageSetUpPr.fitToPage)
                if ws.sheet_properties.pageSetUpPr is not None else False,
                "margins": [ws.page_margins.left, ws.page_margins.right,
                            ws.page_margins.top, ws.page_margins.bottom],
            },
            "cf": sorted(str(cf.sqref) for cf in ws.conditional_formatting),
            "dv": sorted(str(v.sqref) for v in ws.data_validations.dataValidation),
        })
    print(json.dumps(out, ensure_ascii=False, default=str))


if __name__ == "__main__":
    main(sys.argv[1])
