#include "ReportInputs.h"

#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"

namespace reports {

namespace {

// One date of the range: "" when it passes, else the fault's message, with the focus.
InputCheck CheckOne(const DateBoxes& d, const QString& what, bool mayBeEmpty, InputField yy, InputField mm, InputField dd)
{
    InputCheck c;
    const bool e[3] = {d.yy.isEmpty(), d.mm.isEmpty(), d.dd.isEmpty()};
    if (d.allEmpty()) {
        if (mayBeEmpty)
            return c;
        c.ok = false;
        c.message = QStringLiteral("【%1】不可空白，請更正！").arg(what);
        return c;
    }
    if (d.anyEmpty()) {
        c.ok = false;
        c.message = QStringLiteral("【%1】輸入不完整，請更正！").arg(what);
        // the focus visits the empty boxes in order and rests on the last
        const InputField boxes[3] = {yy, mm, dd};
        for (int i = 0; i < 3; ++i)
            if (e[i])
                c.focus = boxes[i];
        return c;
    }
    // a year of blanks is no year
    CheckAdDate(classes::GregorianOfBoxes(d));
    if (gChkErr == QLatin1String("Y")) {
        c.ok = false;
        c.message = QStringLiteral("【%1】輸入錯誤，請更正！").arg(what);
    }
    return c;
}

}  // namespace

InputCheck CheckDateRange(const DateBoxes& start, const DateBoxes& end, bool startMayBeEmpty)
{
    const InputCheck s = CheckOne(start, QStringLiteral("起始日期"), startMayBeEmpty, InputField::StartYear,
                                  InputField::StartMonth, InputField::StartDay);
    if (!s.ok)
        return s;
    return CheckOne(end, QStringLiteral("結束日期"), true, InputField::EndYear, InputField::EndMonth, InputField::EndDay);
}

InputCheck CheckPostingInputs(int set, const QString& termText, const DateBoxes& start, const DateBoxes& end)
{
    if (set == 2) {
        InputCheck c;
        if (TrimText(termText).isEmpty()) {
            c.ok = false;
            c.message = QStringLiteral("【學年度學期】不可空白！");
            c.focus = InputField::Term;
        }
        return c;
    }
    return CheckDateRange(start, end);
}

}  // namespace reports
