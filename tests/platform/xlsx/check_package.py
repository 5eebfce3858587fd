# Checks an .xlsx package the way a strict reader does: every part typed and reachable, every
# relationship resolving, shared strings and style indexes in range, rows and cells in order and
# unique, merges sound, elements in the order the schema requires. Prints one line per fault
# and exits 1 when there is any.
import math
import posixpath
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships"
CT = "http://schemas.openxmlformats.org/package/2006/content-types"

WORKSHEET_ORDER = [
    "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr",
    "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState",
    "dataConsolidate", "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting",
    "dataValidations", "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter",
    "rowBreaks", "colBreaks", "customProperties", "cellWatches", "ignoredErrors", "smartTags",
    "drawing", "legacyDrawing", "legacyDrawingHF", "drawingHF", "picture", "oleObjects",
    "controls", "webPublishItems", "tableParts", "extLst"]
WORKSHEET_ONCE = set(WORKSHEET_ORDER) - {"conditionalFormatting"}
WORKBOOK_ORDER = [
    "fileVersion", "fileSharing", "workbookPr", "workbookProtection", "bookViews", "sheets",
    "functionGroups", "externalReferences", "definedNames", "calcPr", "oleSize",
    "customWorkbookViews", "pivotCaches", "smartTagPr", "smartTagTypes", "webPublishing",
    "fileRecoveryPr", "webPublishObjects", "extLst"]
STYLES_ORDER = ["numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs", "cellStyles",
                "dxfs", "tableStyles", "colors", "extLst"]
SHEETVIEW_ORDER = ["pane", "selection", "pivotSelection", "extLst"]
XF_ORDER = ["alignment", "protection", "extLst"]
BORDER_ORDER = ["start", "end", "left", "right", "top", "bottom", "diagonal", "vertical",
                "horizontal"]
PATTERN_ORDER = ["fgColor", "bgColor"]
BUILTIN_FMTS = set(range(0, 50))
MAX_ROW, MAX_COL = 1048576, 16384

faults = []
code_names = set()


def fault(msg):
    faults.append(msg)


def local(tag):
    return tag.split("}", 1)[1] if "}" in tag else tag


def check_order(node, order, where, once=()):
    last = -1
    seen = set()
    for child in node:
        name = local(child.tag)
        if name not in order:
            fault(f"{where}: unknown element <{name}>")
            continue
        pos = order.index(name)
        if pos < last:
            fault(f"{where}: <{name}> after <{order[last]}>")
        if name in once and name in seen:
            fault(f"{where}: <{name}> twice")
        seen.add(name)
        last = max(last, pos)


def ref_to_rc(ref):
    m = re.fullmatch(r"([A-Z]{1,3})([0-9]+)", ref)
    if not m:
        return None
    col = 0
    for ch in m.group(1):
        col = col * 26 + ord(ch) - 64
    row = int(m.group(2))
    if not (1 <= row <= MAX_ROW and 1 <= col <= MAX_COL):
        return None
    return row, col


def range_rc(text):
    parts = text.split(":")
    a = ref_to_rc(parts[0])
    b = ref_to_rc(parts[-1])
    if a is None or b is None or len(parts) > 2:
        return None
    return a[0], a[1], b[0], b[1]


def rels_of(part):
    d, f = posixpath.split(part)
    return posixpath.join(d, "_rels", f + ".rels")


def resolve(base_part, target):
    if target.startswith("/"):
        return target[1:]
    return posixpath.normpath(posixpath.join(posixpath.dirname(base_part), target))


def main(path):
    z = zipfile.ZipFile(path)
    names = [i.filename for i in z.infolist()]
    if len(set(names)) != len(names):
        fault("package: duplicate zip entries")
    parts = {n for n in names if not n.endswith("/")}
    xml = {}
    for n in parts:
        if n.endswith(".xml") or n.endswith(".rels"):
            try:
                xml[n] = ET.fromstring(z.read(n))
            except ET.ParseError as e:
                fault(f"{n}: not well-formed: {e}")

    # content types
    types = xml.get("[Content_Types].xml")
    if types is None:
        fault("package: no [Content_Types].xml")
        return
    defaults = {d.get("Extension").lower(): d.get("ContentType") for d in types.findall(f"{{{CT}}}Default")}
    overrides = {}
    for o in types.findall(f"{{{CT}}}Override"):
        pn = o.get("PartName")
        if pn[1:] in overrides:
            fault(f"content types: {pn} twice")
        overrides[pn[1:]] = o.get("ContentType")
        if pn[1:] not in parts:
            fault(f"content types: override for missing part {pn}")
    def type_of(part):
        if part in overrides:
            return overrides[part]
        name = posixpath.basename(part)
        return defaults.get(name.rsplit(".", 1)[1].lower()) if "." in name else None
    for p in parts:
        if p != "[Content_Types].xml" and type_of(p) is None:
            fault(f"content types: no type for {p}")

    # relationships: every target present, every part reached
    reached = {"[Content_Types].xml"}
    def rels(part):
        rp = "_rels/.rels" if part == "" else rels_of(part)
        out = {}
        if rp not in xml:
            return out
        reached.add(rp)
        ids = set()
        for r in xml[rp].findall(f"{{{PKG_REL}}}Relationship"):
            rid = r.get("Id")
            if rid in ids:
                fault(f"{rp}: id {rid} twice")
            ids.add(rid)
            if r.get("TargetMode") == "External":
                continue
            t = resolve(part if part else "x", r.get("Target")) if part else r.get("Target").lstrip("/")
            if t not in parts:
                fault(f"{rp}: target {t} missing")
            out[rid] = (r.get("Type").rsplit("/", 1)[-1], t)
        return out
    root = rels("")
    wb_part = next((t for (ty, t) in root.values() if ty == "officeDocument"), None)
    if wb_part is None or wb_part not in xml:
        fault("package: no workbook")
        return
    todo = [t for (ty, t) in root.values()]
    seen = set()
    while todo:
        p = todo.pop()
        if p in seen:
            continue
        seen.add(p)
        reached.add(p)
        todo.extend(t for (ty, t) in rels(p).values())
    for p in parts - reached:
        fault(f"package: part {p} reached by no relationship")

    wb_rels = rels(wb_part)
    wb = xml[wb_part]
    check_order(wb, WORKBOOK_ORDER, wb_part, set(WORKBOOK_ORDER))
    if type_of(wb_part) != "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml":
        fault(f"{wb_part}: content type {type_of(wb_part)}")

    # shared strings
    sst_count = 0
    ss_part = next((t for (ty, t) in wb_rels.values() if ty == "sharedStrings"), None)
    if ss_part in xml:
        sst = xml[ss_part]
        sst_count = len(sst.findall(f"{{{MAIN}}}si"))
        uc = sst.get("uniqueCount")
        if uc is not None and int(uc) != sst_count:
            fault(f"{ss_part}: uniqueCount {uc} but {sst_count} items")
        if sst.get("count") is None:
            fault(f"{ss_part}: no count attribute")

    # styles
    st_part = next((t for (ty, t) in wb_rels.values() if ty == "styles"), None)
    nxf = 1
    ndxf = 0
    if st_part in xml:
        st = xml[st_part]
        check_order(st, STYLES_ORDER, st_part, set(STYLES_ORDER))
        def section(name, child):
            n = st.find(f"{{{MAIN}}}{name}")
            items = [] if n is None else n.findall(f"{{{MAIN}}}{child}")
            if n is not None and n.get("count") is not None and int(n.get("count")) != len(items):
                fault(f"{st_part}: {name} count {n.get('count')} but {len(items)}")
            return items
        fmts = {int(f.get("numFmtId")) for f in section("numFmts", "numFmt")}
        fonts = section("fonts", "font")
        fills = section("fills", "fill")
        borders = section("borders", "border")
        style_xfs = section("cellStyleXfs", "xf")
        xfs = section("cellXfs", "xf")
        section("cellStyles", "cellStyle")
        ndxf = len(section("dxfs", "dxf"))
        nxf = len(xfs)
        if not fonts or len(fills) < 2 or not borders or not xfs:
            fault(f"{st_part}: fonts, fills (2), borders or cellXfs missing")
        for i, b in enumerate(borders):
            check_order(b, BORDER_ORDER, f"{st_part} border {i}", set(BORDER_ORDER))
        for i, f in enumerate(fills):
            for p in f:
                check_order(p, PATTERN_ORDER, f"{st_part} fill {i}", set(PATTERN_ORDER))
        for kind, items in (("cellXfs", xfs), ("cellStyleXfs", style_xfs)):
            for i, x in enumerate(items):
                where = f"{st_part} {kind} {i}"
                check_order(x, XF_ORDER, where, set(XF_ORDER))
                if int(x.get("fontId", 0)) >= len(fonts):
                    fault(f"{where}: fontId out of range")
                if int(x.get("fillId", 0)) >= len(fills):
                    fault(f"{where}: fillId out of range")
                if int(x.get("borderId", 0)) >= len(borders):
                    fault(f"{where}: borderId out of range")
                nf = int(x.get("numFmtId", 0))
                if nf not in BUILTIN_FMTS and nf not in fmts:
                    fault(f"{where}: numFmtId {nf} undefined")
                if kind == "cellXfs" and int(x.get("xfId", 0)) >= max(1, len(style_xfs)):
                    fault(f"{where}: xfId out of range")

    # sheets
    sheets = wb.find(f"{{{MAIN}}}sheets")
    sheet_list = [] if sheets is None else sheets.findall(f"{{{MAIN}}}sheet")
    if not sheet_list:
        fault(f"{wb_part}: no sheets")
    names_seen, ids_seen = set(), set()
    code_names.clear()
    selected = []
    for i, s in enumerate(sheet_list):
        name = s.get("name")
        if not name or len(name.encode("utf-16-le")) // 2 > 31 or re.search(r"[:\\/?*\[\]]", name) \
                or name.startswith("'") or name.endswith("'"):
            fault(f"{wb_part}: sheet name {name!r} not allowed")
        if name.lower() in names_seen:
            fault(f"{wb_part}: sheet name {name!r} twice")
        names_seen.add((name or "").lower())
        sid = s.get("sheetId")
        if sid in ids_seen:
            fault(f"{wb_part}: sheetId {sid} twice")
        ids_seen.add(sid)
        rid = s.get(f"{{{REL}}}id")
        if rid not in wb_rels or wb_rels[rid][0] != "worksheet":
            fault(f"{wb_part}: sheet {name!r} has no worksheet relationship")
            continue
        part = wb_rels[rid][1]
        if type_of(part) != "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml":
            fault(f"{part}: content type {type_of(part)}")
        if part in xml:
            if check_sheet(part, xml[part], sst_count, nxf, ndxf, rels(part)):
                selected.append(i)
    bv = wb.find(f"{{{MAIN}}}bookViews/{{{MAIN}}}workbookView")
    active = int(bv.get("activeTab", 0)) if bv is not None else 0
    if active >= len(sheet_list):
        fault(f"{wb_part}: activeTab {active} out of range")
    elif sheet_list and sheet_list[active].get("state") in ("hidden", "veryHidden"):
        fault(f"{wb_part}: the active sheet is hidden")
    if selected and active not in selected:
        fault(f"{wb_part}: the active sheet is not among the selected tabs")
    dn = wb.find(f"{{{MAIN}}}definedNames")
    if dn is not None:
        keys = set()
        for d in dn:
            key = (d.get("name").lower(), d.get("localSheetId"))
            if key in keys:
                fault(f"{wb_part}: defined name {d.get('name')} twice")
            keys.add(key)
            if d.get("localSheetId") is not None and int(d.get("localSheetId")) >= len(sheet_list):
                fault(f"{wb_part}: defined name {d.get('name')} on a missing sheet")


def check_sheet(part, ws, sst_count, nxf, ndxf, rels):
    check_order(ws, WORKSHEET_ORDER, part, WORKSHEET_ONCE)
    pr = ws.find(f"{{{MAIN}}}sheetPr")
    if pr is not None and pr.get("codeName"):
        if pr.get("codeName").lower() in code_names:
            fault(f"{part}: codeName {pr.get('codeName')} of another sheet")
        code_names.add(pr.get("codeName").lower())
    for n in ws.iter():
        rid = n.get(f"{{{REL}}}id")
        if rid is not None and rid not in rels:
            fault(f"{part}: <{local(n.tag)}> refers to missing relationship {rid}")
    selected = False
    views = ws.find(f"{{{MAIN}}}sheetViews")
    if views is not None:
        for v in views.findall(f"{{{MAIN}}}sheetView"):
            check_order(v, SHEETVIEW_ORDER, f"{part} sheetView", {"pane", "pivotSelection", "extLst"})
            selected = selected or v.get("tabSelected") in ("1", "true")
            pane = v.find(f"{{{MAIN}}}pane")
            panes = {"topLeft"}
            if pane is not None:
                if pane.get("topLeftCell") and ref_to_rc(pane.get("topLeftCell")) is None:
                    fault(f"{part}: pane topLeftCell {pane.get('topLeftCell')}")
                x, y = float(pane.get("xSplit", 0)), float(pane.get("ySplit", 0))
                panes = {"topLeft"} | ({"topRight"} if x else set()) | ({"bottomLeft"} if y else set()) \
                    | ({"bottomRight"} if x and y else set())
                if pane.get("activePane", "topLeft") not in panes:
                    fault(f"{part}: activePane {pane.get('activePane')} does not exist")
            for sel in v.findall(f"{{{MAIN}}}selection"):
                if sel.get("pane", "topLeft") not in panes:
                    fault(f"{part}: selection in pane {sel.get('pane')} that does not exist")
                if sel.get("activeCell") and ref_to_rc(sel.get("activeCell")) is None:
                    fault(f"{part}: selection activeCell {sel.get('activeCell')}")

    def style_ok(s, where):
        if s is not None and int(s) >= nxf:
            fault(f"{part} {where}: style {s} out of range ({nxf})")

    cols = ws.find(f"{{{MAIN}}}cols")
    if cols is not None:
        if len(cols) == 0:
            fault(f"{part}: empty <cols>")
        last = 0
        for c in cols:
            lo, hi = int(c.get("min")), int(c.get("max"))
            if lo < 1 or hi < lo or hi > MAX_COL or lo <= last:
                fault(f"{part}: col {lo}-{hi} out of order or overlapping")
            last = hi
            if c.get("width") is not None and not (0 <= float(c.get("width")) <= 255):
                fault(f"{part}: col {lo} width {c.get('width')}")
            style_ok(c.get("style"), f"col {lo}")

    data = ws.find(f"{{{MAIN}}}sheetData")
    if data is None:
        fault(f"{part}: no sheetData")
        return selected
    last_row = 0
    used = None
    for row in data:
        r = int(row.get("r"))
        if r <= last_row or r > MAX_ROW:
            fault(f"{part}: row {r} out of order or repeated")
        last_row = r
        style_ok(row.get("s"), f"row {r}")
        if row.get("ht") is not None and not (0 <= float(row.get("ht")) <= 409.5):
            fault(f"{part}: row {r} height {row.get('ht')}")
        last_col = 0
        for c in row:
            ref = c.get("r")
            rc = ref_to_rc(ref) if ref else None
            if rc is None or rc[0] != r:
                fault(f"{part}: cell {ref} in row {r}")
                continue
            if rc[1] <= last_col:
                fault(f"{part}: cell {ref} out of order or repeated")
            last_col = rc[1]
            style_ok(c.get("s"), f"cell {ref}")
            t = c.get("t", "n")
            v = c.find(f"{{{MAIN}}}v")
            f = c.find(f"{{{MAIN}}}f")
            if t == "s":
                if v is None or not v.text.isdigit() or int(v.text) >= sst_count:
                    fault(f"{part}: cell {ref} shared string {None if v is None else v.text} of {sst_count}")
            elif t == "n" and v is not None:
                try:
                    if not math.isfinite(float(v.text)):
                        raise ValueError
                except ValueError:
                    fault(f"{part}: cell {ref} number {v.text!r}")
            elif t == "b" and v is not None and v.text not in ("0", "1"):
                fault(f"{part}: cell {ref} boolean {v.text!r}")
            elif t not in ("s", "n", "b", "e", "str", "inlineStr", "d"):
                fault(f"{part}: cell {ref} type {t}")
            if t == "str" and f is None:
                fault(f"{part}: cell {ref} has type str without formula")
            if v is not None or f is not None or t == "inlineStr":
                used = (min(used[0], r), min(used[1], rc[1]), max(used[2], r), max(used[3], rc[1])) \
                    if used else (r, rc[1], r, rc[1])
            if v is not None and v.text is not None and len(v.text) > 32767:
                fault(f"{part}: cell {ref} longer than 32767")

    dim = ws.find(f"{{{MAIN}}}dimension")
    if dim is None:
        fault(f"{part}: no dimension")
    else:
        d = range_rc(dim.get("ref"))
        if d is None:
            fault(f"{part}: dimension {dim.get('ref')}")
        elif used and not (d[0] <= used[0] and d[1] <= used[1] and d[2] >= used[2] and d[3] >= used[3]):
            fault(f"{part}: dimension {dim.get('ref')} does not cover the cells {used}")

    mc = ws.find(f"{{{MAIN}}}mergeCells")
    if mc is not None:
        ms = mc.findall(f"{{{MAIN}}}mergeCell")
        if not ms:
            fault(f"{part}: empty <mergeCells>")
        if mc.get("count") is not None and int(mc.get("count")) != len(ms):
            fault(f"{part}: mergeCells count {mc.get('count')} but {len(ms)}")
        boxes = []
        for m in ms:
            b = range_rc(m.get("ref"))
            if b is None or (b[0] == b[2] and b[1] == b[3]) or b[0] > b[2] or b[1] > b[3]:
                fault(f"{part}: merge {m.get('ref')}")
                continue
            for o in boxes:
                if b[0] <= o[2] and o[0] <= b[2] and b[1] <= o[3] and o[1] <= b[3]:
                    fault(f"{part}: merges {m.get('ref')} and {o} overlap")
            boxes.append(b)
    for cf in ws.findall(f"{{{MAIN}}}conditionalFormatting"):
        for rule in cf:
            if rule.get("dxfId") is not None and int(rule.get("dxfId")) >= ndxf:
                fault(f"{part}: conditional format dxfId {rule.get('dxfId')} of {ndxf}")
    return selected


if __name__ == "__main__":
    for p in sys.argv[1:]:
        before = len(faults)
        main(p)
        for f in faults[before:]:
            print(f"{p}: {f}")
    sys.exit(1 if faults else 0)
