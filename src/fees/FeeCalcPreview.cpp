/*
 * Spreads the grid's fee lines into a cross table: one row per student, one column per fee code,
 * and a total at the end of the row. A first pass gathers the lines, the distinct codes and the
 * number of students, because the sheet is sized before amounts go in. A second pass walks the
 * same lines and adds each amount to its cell. Both start a new student where the number differs
 * from the line before, so one student's lines must stand together.
 */
#include "FeeCalcPreview.h"

#include "Currency.h"
#include "FeeCalcGrid.h"
#include "DetailData.h"
#include "MessagePort.h"
#include "ReportNames.h"
#include "RunState.h"
#include "ShippedTemplates.h"
#include "WindowConventions.h"
#include "Workbook.h"
#include "basDate.h"

#include <QDir>

namespace feecalc {

QString PreviewToExcel(const QString& year, const QString& month, const QString& className)
{
    HourGlass wait;
    // The lines up to the first without a student number.
    QVector<FeeLine> lines;
    for (int r = 1; r <= gDetailData.rows(); ++r) {
        const FeeLine l = LineAt(r);
        if (l.studNo.trimmed().isEmpty())
            break;
        lines << l;
    }
    if (lines.isEmpty()) {
        ShowMessage(QStringLiteral("無資料!!!!"), QString(), MsgPort::Icon::Information);
        return QString();
    }
    // Codes keep the order of their first appearance, which fixes the column order; the
    // description comes from that first line too.
    QStringList codes, descs;
    for (const FeeLine& l : lines)
        if (!codes.contains(l.feeCode.trimmed())) {
            codes << l.feeCode.trimmed();
            descs << l.feeDesc.trimmed();
        }
    int students = 0;
    for (int i = 0; i < lines.size(); ++i)
        if (i == 0 || lines[i].studNo.trimmed() != lines[i - 1].studNo.trimmed())
            ++students;

    const QString output = NextExcelFileName(QStringLiteral("學費預覽表"));
    const QString templatePath = QDir(gRptTemplateDir).filePath(xlsx::TemplateFileName(QStringLiteral("Preview_01")));
    xlsx::Workbook book;
    if (!book.open(templatePath)) {
        ShowMessage(QStringLiteral("無法開啟報表格式檔：") + templatePath, QString(), MsgPort::Icon::Information);
        return QString();
    }
    xlsx::Sheet s = book.sheet(1);
    const int n = int(codes.size());
    // Columns 1 to 3 hold counter, number and name, so two codes take columns 4 and 5 and the
    // total column t is 6.
    const int t = n + 4;
    s.copyColumn(4, 5, t);
    s.setText(1, 1, gCorpNameChi);
    for (int row : {1, 2}) {
        s.setHorizontalAlignment(xlsx::CellRange(row, 1, row, t), xlsx::HAlign::Center);
        s.merge(xlsx::CellRange(row, 1, row, t));
    }
    s.setText(3, 1, year.trimmed().isEmpty() ? QStringLiteral("年月：")
                                             : QStringLiteral("年月：") + year.trimmed() + "/" + month.trimmed());
    s.setText(4, 1, QStringLiteral("班級：") + className.trimmed());
    s.setText(3, t, QStringLiteral("列印日期：") + FormatRocDate(AdToRocDate(CurrentDateText())));
    s.setText(4, t, QStringLiteral("列印時間：") + FormatTime(CurrentTimeText()));
    s.fitSampleRows(7, 3, students);
    for (int k = 0; k < n; ++k)
        s.setText(6, 4 + k, descs[k]);
    s.setText(6, t, QStringLiteral("總計"));

    int row = 6;
    int counter = 0;
    Currency total;
    for (int i = 0; i < lines.size(); ++i) {
        const FeeLine& l = lines[i];
        if (i == 0 || l.studNo.trimmed() != lines[i - 1].studNo.trimmed()) {
            // The total is written when the next student begins, while row still points at the
            // previous one; the last student's total follows the loop.
            if (i > 0)
                s.setAmount(row, t, total.toDouble());
            ++row;
            ++counter;
            s.setText(row, 1, QString::number(counter));
            s.setText(row, 2, l.studNo.trimmed());
            s.setText(row, 3, l.nameChi.trimmed());
            total = Currency();
        }
        const int col = 4 + int(codes.indexOf(l.feeCode.trimmed()));
        const Currency amount = AmountOf(l.feeAmt);
        // Adding to what the cell holds keeps a repeated code whole: 1,000 and then 500 give
        // 1,500.
        s.setAmount(row, col, (Currency::fromDouble(s.number(row, col)) + amount).toDouble());
        total += amount;
    }
    s.setAmount(row, t, total.toDouble());
    s.autoFitColumns();
    s.selectCell(1, 1);
    if (!book.saveAs(output)) {
        ShowMessage(QStringLiteral("無法儲存報表：") + output, QString(), MsgPort::Icon::Information);
        return QString();
    }
    OpenDocument(output);
    return output;
}

}  // namespace feecalc
