/*
 * Checks what was entered in the analysis report window and turns its date boxes into bounds and a
 * heading line. CheckReportInputs stops at the first problem and returns its message and focus;
 * startDate and endDate do no checking of their own, so it belongs before them.
 */
#include "ReportBInput.h"

#include "ReportFrame.h"
#include "RunState.h"
#include "basDate.h"

namespace {

// The year box alone decides here: a blank one means no bound.
QString BoundDate(const DateBoxes& d) { return d.yy.isEmpty() ? QString() : AdDateOfBoxes(d); }

// One date of the window: empty, incomplete or a date that must be real.
bool CheckDate(const DateBoxes& d, const QString& label, const QString& boxPrefix, bool emptyAllowed,
               ReportCheck& out, bool& empty)
{
    empty = d.allEmpty();
    if (empty) {
        if (emptyAllowed)
            return true;
        out = {false, QStringLiteral("【") + label + QStringLiteral("】不可空白，請更正！"), QString()};
        return false;
    }
    if (d.anyEmpty()) {
        // the focus visits each empty box in turn and stays in the last
        QString focus;
        if (d.yy.isEmpty()) focus = boxPrefix + QStringLiteral("_YY");
        if (d.mm.isEmpty()) focus = boxPrefix + QStringLiteral("_MM");
        if (d.dd.isEmpty()) focus = boxPrefix + QStringLiteral("_DD");
        out = {false, QStringLiteral("【") + label + QStringLiteral("】輸入不完整，請更正！"), focus};
        return false;
    }
    // CheckAdDate answers through the global gChkErr, so it is reset first; a "Y" left by an
    // earlier check could otherwise refuse a real date.
    gChkErr = QStringLiteral("N");
    CheckAdDate(AdDateOfBoxes(d));
    if (gChkErr == QLatin1String("Y")) {
        out = {false, QStringLiteral("【") + label + QStringLiteral("】輸入錯誤，請更正！"), QString()};
        return false;
    }
    return true;
}

}  // namespace

QString ReportBInput::startDate() const { return BoundDate(start); }
QString ReportBInput::endDate() const { return BoundDate(end); }

QString ReportBInput::paymentWindowLine() const
{
    return reports::RangeLine(QStringLiteral("繳款日期："), reports::HeaderDate(start.yy, start.mm, start.dd),
                              reports::HeaderDate(end.yy, end.mm, end.dd));
}

ReportCheck CheckReportInputs(const ReportBInput& in, int mode)
{
    if (in.feeMonthShown && in.feeYmText.trimmed().isEmpty())
        return {false, QStringLiteral("【學費年月】不可空白！"), QStringLiteral("cboFEE_YM")};
    // Mode 2 returns within this block, so the date checks below do not run for it.
    if (mode == 2) {
        if (in.classTypeText.trimmed().isEmpty())
            return {false, QStringLiteral("【班級類別】不可空白！"), QStringLiteral("cboCLASS_TYPE")};
        return {};
    }
    ReportCheck out;
    bool empty = false;
    // Only Report_18 may leave the start date empty; the end date may be empty for any report
    // checked here.
    if (!CheckDate(in.start, QStringLiteral("起始日期"), QStringLiteral("txtST_DATE"),
                   in.rptId == QLatin1String("Report_18"), out, empty))
        return out;
    if (!CheckDate(in.end, QStringLiteral("結束日期"), QStringLiteral("txtEND_DATE"), true, out, empty))
        return out;
    return {};
}
