# Writes a template with openpyxl, as another program would make it: the layer must read it.
import sys

import openpyxl
from openpyxl.formatting.rule import CellIsRule
from openpyxl.styles import Border, Font, Side
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.workbook.defined_name import DefinedName

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Data"
ws.sheet_properties.codeName = "DataSheet"
ws["A1"] = "標題"
ws.merge_cells("A1:E1")
for c, h in enumerate(["序號", "學號", "姓名", "班級", "金額"], start=1):
    ws.cell(row=6, column=c, value=h).font = Font(bold=True)
thin = Side(style="thin")
for r in (7, 8, 9):
    for c in range(1, 6):
        ws.cell(row=r, column=c).border = Border(top=thin, bottom=thin)
    ws.cell(row=r, column=5).number_format = "#,##0"
ws.cell(row=8, column=2).font = Font(italic=True)
ws["A10"] = "合計"
ws["E10"] = "=SUM(E7:E9)"
ws.column_dimensions["C"].width = 22
ws.row_dimensions[10].height = 28
ws.freeze_panes = "A7"
ws.print_title_rows = "6:6"
ws.conditional_formatting.add("E7:E9", CellIsRule(operator="lessThan", formula=["0"],
                                                  font=Font(color="FFFF0000")))
dv = DataValidation(type="list", formula1='"是,否"')
dv.add("B7:B9")
ws.add_data_validation(dv)
other = wb.create_sheet("Other")
other["A1"] = "=Data!E9"
other["B1"] = "012"
d = DefinedName("Total", attr_text="Data!$E$10")
if hasattr(wb.defined_names, "append"):
    wb.defined_names.append(d)
else:
    wb.defined_names["Total"] = d
wb.save(sys.argv[1])
