/*
 * Turns the rows of a code table into a one-sheet workbook, saves it under a fresh name and opens
 * it for the user. MakeCodeExportSheet first builds a plain description of the sheet,
 * WriteCodeWorkbook lays it out and saves it, and ExportCodeTableTo adds the folder check, the
 * file name and the messages. The opener is shared state that lasts until SetWorkbookOpener
 * replaces it.
 */
#include "CodeTableExport.h"

#include "MessagePort.h"
#include "ReportNames.h"
#include "RunState.h"
#include "PrintLayout.h"
#include "Workbook.h"
#include "basComFunc.h"
#include "basDate.h"

#include <QDir>
#include <QFileInfo>

namespace {
WorkbookOpener& opener()
{
    // Created on first use and returned by reference, so SetWorkbookOpener can replace it in
    // place.
    static WorkbookOpener o;
    return o;
}
bool isAmount(const CodeColumnDef& c) { return c.type == QLatin1String("C") || c.type == QLatin1String("N"); }
}  // namespace

WorkbookOpener SetWorkbookOpener(WorkbookOpener o)
{
    WorkbookOpener previous = std::move(opener());
    opener() = std::move(o);
    return previous;
}

CodeExportSheet MakeCodeExportSheet(const CodeTableDef& table, const CodeRows& rows)
{
    CodeExportSheet s;
    for (const CodeColumnDef& c : table.columns) {
        s.headers << c.caption;
        // One flag per caption in the same order; the writer pairs them by index.
        s.textColumns << !isAmount(c);
    }
    s.rows = rows;
    return s;
}

bool WriteCodeWorkbook(const CodeExportSheet& sheet, const QString& path, const QFont& font, QString* error)
{
    xlsx::Workbook book;
    xlsx::Sheet ws = book.sheet(1);
    const int cols = int(sheet.headers.size());
    for (int c = 1; c <= cols; ++c) {
        ws.setText(1, c, sheet.headers[c - 1]);
        // A column without a flag counts as text. The "@" format keeps a code such as 007 from
        // being read as the number 7.
        if (sheet.textColumns.value(c - 1, true))
            ws.setColumnNumberFormat(c, QStringLiteral("@"));
    }
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const QStringList& row = sheet.rows[r];
        for (int c = 1; c <= cols && c <= row.size(); ++c) {
            const QString& v = row[c - 1];
            // Empty values leave the cell untouched; an empty amount would otherwise become a
            // number.
            if (v.isEmpty())
                continue;
            if (sheet.textColumns.value(c - 1, true)) {
                // Row index 0 goes to sheet row 2, below the captions.
                ws.setText(r + 2, c, v);
            } else {
                // Amounts are numbers in the thousands format they are shown in.
                ws.setNumber(r + 2, c, NumberValue(v));
                xlsx::CellFormat f;
                f.numberFormat = QStringLiteral("#,##0");
                ws.format(xlsx::CellRange(r + 2, c), f);
            }
        }
    }
    // Qt returns -1 as the point size of a font set in pixels; 12 is used then.
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : 12;
    ws.setSheetFont(font.family().isEmpty() ? QStringLiteral("新細明體") : font.family(), size);
    // Fitted after the cells and the font are set, since the widths depend on both.
    ws.autoFitColumns();
    xlsx::PrintAsTable(ws, 1);
    ws.freezePanes(2, 1);
    ws.selectCell(1, 1);
    book.setActiveSheet(1);
    if (!book.saveAs(path)) {
        if (error)
            *error = book.errorText();
        return false;
    }
    return true;
}

bool ExportCodeTableTo(const QString& folder, const CodeTableDef& table, const CodeRows& rows,
                       const QFont& font, QString* path)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        ShowMessage(QStringLiteral("報表輸出資料夾不存在：") + folder, QStringLiteral("檢查"),
                    MsgPort::Icon::Information);
        return false;
    }
    const QString file =
        NextExcelFileNameIn(folder, table.caption(), AdToRocDate(CurrentDateText()));
    QString why;
    if (!WriteCodeWorkbook(MakeCodeExportSheet(table, rows), file, font, &why)) {
        ShowMessage(QStringLiteral("報表檔案無法寫入：") + file + u'\n' + why, QStringLiteral("檢查"),
                    MsgPort::Icon::Information);
        return false;
    }
    if (path)
        *path = file;
    // The opener's result is not looked at: true means that the file was written, not that it was
    // opened.
    if (opener())
        opener()(file);
    else
        OpenDocument(file);
    return true;
}

bool ExportCodeTable(const CodeTableDef& table, const CodeRows& rows, const QFont& font, QString* path)
{
    return ExportCodeTableTo(gRptOutputDir, table, rows, font, path);
}
