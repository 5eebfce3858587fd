/*
 * Turns a writer's rows into a saved workbook: the template is opened, its sheets filled, the book
 * saved under the next name, opened for the user and the signers stored. WriteReport drives this
 * for one sheet, while WriteReportBook leaves the filling to a callback that can call
 * FillReportSheet for each sheet. Both share the opening and saving steps, and a ReportRun carries
 * the texts, start time and status routine through them. A failure before or during the save
 * clears the status text and comes back as an empty path, so a caller tests the returned string.
 */
#include "ReportFrame.h"

#include "MessagePort.h"
#include "ReportNames.h"
#include "RunState.h"
#include "ShippedTemplates.h"
#include "WindowConventions.h"
#include "Workbook.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace reports {

double CellTable::num(int row, int col) const
{
    const auto it = cells_.constFind({row, col});
    return it == cells_.constEnd() || !it->isNumber ? std::nan("") : it->number;
}

QString CellTable::str(int row, int col) const
{
    const auto it = cells_.constFind({row, col});
    if (it == cells_.constEnd())
        return QStringLiteral("<missing>");
    return it->isNumber ? QStringLiteral("<%1>").arg(it->number) : it->text;
}

namespace {

const QString kCheck = QStringLiteral("檢查");

// The frame's sheet as a writer's cell sink; an amount that is not whole shows its decimals.
class SheetCells : public CellSink {
public:
    explicit SheetCells(xlsx::Sheet& s) : s_(s) {}
    void number(int row, int col, double value) override { s_.setAmount(row, col, value); }

protected:
    void putText(int row, int col, const QString& t) override { s_.setText(row, col, t); }

private:
    xlsx::Sheet& s_;
};

void Status(const ReportRun& run, const QString& text)
{
    if (run.status)
        run.status(text);
}

QString TemplatePath(const ReportRun& run)
{
    // Only the template name follows templateId; the signers are still stored under reportId, so
    // reports can share a template and keep separate signers.
    const QString id = run.templateId.isEmpty() ? run.reportId : run.templateId;
    return QDir(gRptTemplateDir).filePath(xlsx::TemplateFileName(id));
}

// Opens the template; false (said) when it is missing or no workbook.
bool OpenTemplate(const ReportRun& run, xlsx::Workbook& book)
{
    const QString path = TemplatePath(run);
    if (QFileInfo(path).isFile() && book.open(path))
        return true;
    Status(run, QString());
    ShowMessage(QStringLiteral("無法開啟報表格式檔：") + path, kCheck, MsgPort::Icon::Information);
    return false;
}

// Saves under the next name, opens it for the user and remembers the signers. The status text
// stays the writer's; only a failure clears it before its box.
QString SaveAndShow(const ReportRun& run, xlsx::Workbook& book)
{
    QDir().mkpath(gRptOutputDir);
    const QString path = NextExcelFileName(run.title);
    if (!book.saveAs(path)) {
        // the layer writes the whole file or nothing; a stray part of it would be ours to remove
        Status(run, QString());
        ShowMessage(QStringLiteral("無法儲存報表：") + path, kCheck, MsgPort::Icon::Information);
        return QString();
    }
    OpenDocument(path);
    // Signers are stored only after a successful save, and the result is not passed on: the path
    // is returned even when UserSign could not be written.
    if (run.rememberSigner)
        RememberSignerText(run);
    return path;
}

}  // namespace

ReportRun BeginRun(const QString& classNo, const QString& className, const QString& signText,
                   std::function<void(const QString&)> status)
{
    ReportRun run;
    run.reportId = gRptID;
    run.title = gRptTitle;
    run.classNo = classNo;
    run.className = className;
    run.signText = signText;
    run.startDate = CurrentDateText();
    run.startTime = CurrentTimeText();
    run.status = std::move(status);
    return run;
}

bool ReadyToWrite(bool readOk, qint64 rows, const ReportRun& run)
{
    if (!readOk) {
        Status(run, QString());
        return false;
    }
    if (rows <= 0) {
        Status(run, QString());
        ShowMessage(QStringLiteral("無符合條件之資料！"), kCheck, MsgPort::Icon::Information);
        return false;
    }
    // The limit leaves room for the signers' row: 1048565 data rows put it at 1048565 + 11 =
    // 1048576, the sheet's last row.
    if (rows > kMaxReportRows) {
        Status(run, QString());
        ShowMessage(QStringLiteral("資料共 %1 筆，超過一張工作表所能容納的 %2 筆，無法產生報表！請縮小查詢範圍。")
                        .arg(rows)
                        .arg(kMaxReportRows),
                    kCheck, MsgPort::Icon::Information);
        return false;
    }
    return true;
}

void ShowRowProgress(const ReportRun& run, const QString& label, int row, int rows)
{
    constexpr int kEvery = 500;
    // With 1200 rows the text appears at 500, 1000 and 1200.
    if (run.status && (row % kEvery == 0 || row == rows))
        run.status(label + QStringLiteral("%1／%2").arg(row).arg(rows));
}

void FillReportSheet(xlsx::Sheet sheet, const SheetSpec& sheetSpec, const ReportRun& run)
{
    const int n = sheetSpec.rows;
    // This comes before the filling because it moves the template's lower rows: with n = 5 the
    // data takes rows 7 to 11 and the signers' row goes from 14 to 16.
    if (sheetSpec.sampleRows > 0)
        sheet.fitSampleRows(kFirstDataRow, sheetSpec.sampleRows, n);
    if (sheetSpec.fill) {
        SheetCells cells(sheet);
        sheetSpec.fill(cells);
    }
    const QString sign = TrimText(run.signText);
    if (!sign.isEmpty()) {
        const int row = SignerRow(n);
        sheet.setText(row, 1, SpreadCaption(sign, kSignerWidth));
        // A lastSignerCol of 0 still gives a valid one-cell range.
        const xlsx::CellRange range(row, 1, row, std::max(1, sheetSpec.lastSignerCol));
        sheet.merge(range);
        xlsx::CellFormat look;
        look.hAlign = xlsx::HAlign::Left;
        look.vAlign = xlsx::VAlign::Center;
        look.wrapText = false;
        sheet.format(range, look);
    }
    if (sheetSpec.shape)
        sheetSpec.shape(sheet);
    // Fitting comes before the institution, class line and condition texts, so these long lines
    // cannot widen their columns.
    if (sheetSpec.autoFit)
        sheet.autoFitColumns();
    sheet.setText(1, 1, gCorpNameChi);
    if (sheetSpec.classLineRow > 0) {
        sheet.setText(sheetSpec.classLineRow, 1, ClassLine(run.classNo, run.className));
        sheet.setHorizontalAlignment(xlsx::CellRange(sheetSpec.classLineRow, 1), xlsx::HAlign::Left);
    }
    // Written after the class line, so an entry for the same cell replaces it.
    for (const HeaderCell& h : sheetSpec.headers) {
        sheet.setText(h.row, h.col, h.text);
        if (h.left)
            sheet.setHorizontalAlignment(xlsx::CellRange(h.row, h.col), xlsx::HAlign::Left);
    }
    if (sheetSpec.leftConditionLines)
        sheet.setHorizontalAlignment(xlsx::CellRange(3, 1, 5, 1), xlsx::HAlign::Left);
    if (sheetSpec.printCol > 0) {
        // The clock is read here, not taken from the run, so the printed time can be later than
        // the start time stored in UserSign, and the sheets of one book can differ.
        sheet.setText(3, sheetSpec.printCol, QStringLiteral("列印日期：") + FormatRocDate(AdToRocDate(CurrentDateText())));
        sheet.setText(4, sheetSpec.printCol, QStringLiteral("列印時間：") + FormatTime(CurrentTimeText()));
    }
    sheet.selectCell(1, 1);
}

QString WriteReport(const ReportRun& run, const SheetSpec& sheetSpec)
{
    // A writer that has already passed this check passes it again without a message; a spec with
    // no rows stops here before the template is opened.
    if (!ReadyToWrite(true, sheetSpec.rows, run))
        return QString();
    HourGlass wait;
    xlsx::Workbook book;
    if (!OpenTemplate(run, book))
        return QString();
    FillReportSheet(book.sheet(1), sheetSpec, run);
    book.setActiveSheet(1);
    return SaveAndShow(run, book);
}

QString WriteReportBook(const ReportRun& run, const std::function<bool(xlsx::Workbook& book)>& build)
{
    HourGlass wait;
    xlsx::Workbook book;
    if (!OpenTemplate(run, book))
        return QString();
    // An empty build counts as a failure. No box is shown here, so build itself has to report its
    // reason.
    if (!build || !build(book)) {
        Status(run, QString());
        return QString();
    }
    // Whatever sheet build left active, the book opens on A1 of the first.
    book.setActiveSheet(1);
    book.sheet(1).selectCell(1, 1);
    return SaveAndShow(run, book);
}

QString ClassLine(const QString& classNo, const QString& className)
{
    const QString no = TrimText(classNo);
    if (no.isEmpty())
        return QStringLiteral("班級：全部班級");
    // A blank name leaves the hyphen at the end: number 101 alone gives 班級：101-.
    return QStringLiteral("班級：") + no + QStringLiteral("-") + TrimText(className);
}

QString HeaderMonth(const QString& yy, const QString& mm)
{
    // The year alone decides: year 113 with a blank month still gives "113/".
    if (TrimText(yy).isEmpty())
        return QString();
    return TrimText(yy) + QStringLiteral("/") + TrimText(mm);
}

QString HeaderDate(const QString& yy, const QString& mm, const QString& dd)
{
    const QString month = HeaderMonth(yy, mm);
    // 113, 05 and 07 give 113/05/07; an empty month text means the year was blank, so the day is
    // dropped too.
    return month.isEmpty() ? month : month + QStringLiteral("/") + TrimText(dd);
}

QString RangeLine(const QString& label, const QString& startDate, const QString& endDate)
{
    return label + startDate + QStringLiteral(" ～ ") + endDate;
}

QString LoadSignerText(const QString& userId, const QString& reportId)
{
    // The report id fills both PROG_ID and REPT_ID, the same key RememberSignerText writes.
    return FetchSingleValue(QStringLiteral("Select SIGN_TEXT From UserSign ") + QStringLiteral(" Where USER_ID = ") +
                            SqlLiteral(userId) + QStringLiteral(" And PROG_ID = ") + SqlLiteral(reportId) +
                            QStringLiteral(" And REPT_ID = ") + SqlLiteral(reportId));
}

bool RememberSignerText(const ReportRun& run)
{
    const QString user = SqlLiteral(gUserID);
    const QString id = SqlLiteral(run.reportId);
    const QString date = SqlLiteral(run.startDate);
    const QString time = SqlLiteral(run.startTime);
    SaveTransaction tx;
    // Delete and insert replace the row whether or not one existed, so the entry columns are
    // renewed together with the modify columns at each run.
    tx.exec(QStringLiteral("Delete From UserSign Where USER_ID = ") + user + QStringLiteral(" And PROG_ID = ") + id +
            QStringLiteral(" And REPT_ID = ") + id);
    tx.exec(QStringLiteral("Insert Into UserSign ( USER_ID, PROG_ID, REPT_ID, SIGN_TEXT, REMK, ENTRY_ID, ENTRY_DATE, "
                           "ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME ) Values ( ") +
            user + ", " + id + ", " + id + ", " + SqlLiteral(TrimText(run.signText)) + ", " + SqlLiteral(QString()) +
            ", " + user + ", " + date + ", " + time + ", " + user + ", " + date + ", " + time + QStringLiteral(" )"));
    return tx.commit();
}

}  // namespace reports
