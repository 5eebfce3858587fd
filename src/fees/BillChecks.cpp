/*
 * Decides whether the bill rows in gDetailData may be saved, without changing them. CheckBills
 * wraps the work in a busy pointer and a status text; check() goes from the month to the rows,
 * then to the bills of each student, and stops at the first failure. Outright refusals come first
 * and the two questions about large totals last, so the user is asked only about rows that are
 * otherwise acceptable. The later steps rely on the earlier ones: grouping by bill number makes
 * sense only once every student row is known to have one.
 */
#include "BillChecks.h"

#include "Currency.h"
#include "DetailData.h"
#include "MessagePort.h"
#include "RunState.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basDate.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace {

void refuse(const QString& text) { ShowMessage(text, bill::kCheckTitle, MsgPort::Icon::Information); }

// One student's rows, gathered wherever they stand in the grid. The row numbers count from 1 and
// include firstRow, which the messages quote.
struct Student {
    QString studNo;   // as the first row holds it
    QString nameChi;  // of the first row
    int firstRow = 0;
    std::vector<int> rows;
};

// The students' names and first rows whose bills have a total within (low, high] (high < 0:
// no upper limit), joined as the questions list them, without the final "、".
QString listOver(const std::vector<Student>& students, const bill::Cols& c, Currency low, Currency high,
                 bool noUpper)
{
    // Amounts are summed per student and bill number, so 15000 and 6000 on bill 1 count as 21000
    // and exceed 20000, though neither row does. The lower limit is exclusive and the upper
    // inclusive: 20000 is not listed, 40000 still is. A student appears once, however many bills
    // qualify. When noUpper is set, high is ignored.
    QString list;
    for (const Student& s : students) {
        std::vector<std::pair<int, Currency>> bills;
        for (int r : s.rows) {
            const int seq = bill::BillNumber(gDetailData.cell(r, c.listSeq));
            // Cells may hold grouped text such as "12,000"; the commas go before conversion.
            const Currency amt = Currency::fromText(RemoveAll(gDetailData.cell(r, c.feeAmt), QStringLiteral(",")));
            auto it = std::find_if(bills.begin(), bills.end(), [seq](const auto& b) { return b.first == seq; });
            if (it == bills.end())
                bills.emplace_back(seq, amt);
            else
                it->second += amt;
        }
        bool listed = false;
        for (const auto& b : bills)
            if (b.second > low && (noUpper || b.second <= high))
                listed = true;
        if (listed)
            list += s.nameChi + QStringLiteral(" ( 第 ") + QString::number(s.firstRow) + QStringLiteral(" 筆 ) ")
                  + QStringLiteral("、");
    }
    if (!list.isEmpty())
        list.chop(1);
    return list;
}

bool check(BillWindowState& w)
{
    const QString yy = TrimText(w.feeYy);
    const QString mm = TrimText(w.feeMm);
    if (yy.isEmpty() || mm.isEmpty()) {
        refuse(QStringLiteral("【年月】不可空白！"));
        // With both boxes empty the month is assigned last, so the focus goes there.
        if (yy.isEmpty())
            w.focus = BillFocus::Year;
        if (mm.isEmpty())
            w.focus = BillFocus::Month;
        return false;
    }
    QString ym = yy + bill::TwoDigitMonth(mm);
    // CheckRocYearMonth reports through this global, so a "Y" left by an earlier check is cleared
    // first.
    gChkErr = QStringLiteral("N");
    CheckRocYearMonth(ym);
    if (gChkErr == QLatin1String("Y")) {
        refuse(QStringLiteral("【年月】錯誤，請更正！"));
        return false;
    }
    const QString feeYm = RocToAdYearMonth(ym);

    const bill::Cols c;
    const int rows = gDetailData.rows();
    // Only the first row with a month is compared; the break ends the loop there. The message
    // shows that row's month in ROC years: "202309" gives 2023 - 1911 = 112, shown as 112/09.
    for (int r = 1; r <= rows; ++r) {
        const QString rowYm = TrimText(gDetailData.cell(r, c.feeYm));
        if (rowYm.isEmpty())
            continue;
        if (rowYm != feeYm) {
            refuse(QStringLiteral("【年月】錯誤，") + QStringLiteral("應為")
                   + QString::number(rowYm.left(4).toInt() - 1911) + QStringLiteral("/") + rowYm.right(2)
                   + QStringLiteral("，請更正！"));
            return false;
        }
        break;
    }

    if (w.lastFeeYm.isEmpty()) {
        refuse(QStringLiteral("請先執行【學費計算作業】！"));
        return false;
    }
    // An empty student number in row 1 is taken as no data loaded. Further down, such rows are
    // merely skipped.
    if (TrimText(gDetailData.cell(1, c.studNo)).isEmpty()) {
        refuse(QStringLiteral("請先查詢資料！"));
        return false;
    }

    for (int r = 1; r <= rows; ++r) {
        if (TrimText(gDetailData.cell(r, c.studNo)).isEmpty())
            continue;
        QString missing;
        // Only the first missing item of the first faulty row is named, in the order bill number,
        // bank, due date.
        if (bill::BillNumber(gDetailData.cell(r, c.listSeq)) == 0)
            missing = QStringLiteral("單據序號");
        else if (TrimText(gDetailData.cell(r, c.bankNo)).isEmpty())
            missing = QStringLiteral("代收銀行代碼");
        else if (TrimText(gDetailData.cell(r, c.dueDate)).isEmpty())
            missing = QStringLiteral("繳款期限");
        if (!missing.isEmpty()) {
            refuse(QStringLiteral("第 ") + QString::number(r) + QStringLiteral(" 筆資料沒有輸入【") + missing
                   + QStringLiteral("】！"));
            return false;
        }
    }

    std::vector<Student> students;
    QHash<QString, int> byKey;
    for (int r = 1; r <= rows; ++r) {
        const QString studNo = gDetailData.cell(r, c.studNo);
        // Trimmed and upper-cased, so "a01 " and "A01" are one student. The map holds the index
        // into the vector, which keeps the students in order of first appearance for the messages.
        const QString key = TrimText(studNo).toUpper();
        if (key.isEmpty())
            continue;
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            byKey.insert(key, int(students.size()));
            students.push_back({studNo, gDetailData.cell(r, c.nameChi), r, {r}});
        } else {
            students[std::size_t(*it)].rows.push_back(r);
        }
    }

    for (const Student& s : students) {
        if (s.rows.size() < 2)
            continue;
        // The first row of each bill sets its bank and later rows must match it, ignoring case and
        // outer spaces. Different bills of one student may use different banks.
        std::vector<std::pair<int, QString>> banks;
        for (int r : s.rows) {
            const int seq = bill::BillNumber(gDetailData.cell(r, c.listSeq));
            const QString bank = TrimText(gDetailData.cell(r, c.bankNo)).toUpper();
            auto it = std::find_if(banks.begin(), banks.end(), [seq](const auto& b) { return b.first == seq; });
            if (it == banks.end()) {
                banks.emplace_back(seq, bank);
            } else if (it->second != bank) {
                refuse(QStringLiteral("第 ") + QString::number(s.firstRow) + QStringLiteral(" 筆學生【") + s.nameChi
                       + QStringLiteral("】") + QStringLiteral("的同一張繳款單據必須為同一個代收銀行"));
                return false;
            }
        }
    }

    const Currency twenty = Currency::fromUnits(20000);
    const Currency forty = Currency::fromUnits(40000);
    const QString over20 = listOver(students, c, twenty, forty, false);
    if (!over20.isEmpty()
        && !AskQuestion(QStringLiteral("以下學生的繳款單據超過 2 萬元，請問是否仍要存檔？") + QStringLiteral("\n\n") + over20,
                        bill::kCheckTitle))
        return false;
    // A student with one bill of 25000 and another of 45000 is listed in both questions. Answering
    // no to either one stops the save.
    const QString over40 = listOver(students, c, forty, Currency(), true);
    if (!over40.isEmpty()
        && !AskQuestion(QStringLiteral("以下學生的繳款單據超過 4 萬元，無法產生虛擬帳號！！！") + QStringLiteral("\r\n")
                            + QStringLiteral("請問是否仍要存檔？") + QStringLiteral("\n\n") + over40,
                        bill::kCheckTitle))
        return false;
    return true;
}

}  // namespace

bool CheckBills(BillWindowState& w)
{
    HourGlass wait;
    w.status(QStringLiteral("檢查中 ..."));
    const bool ok = check(w);
    w.status(QString());
    return ok;
}
