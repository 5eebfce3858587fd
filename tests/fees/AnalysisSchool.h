#pragma once
// A hand-made class for the monthly fee-calculation analysis, beside the fee school's classes.
// The fee month is 113/10 (202410), the month before 113/09 (202409).
//
// D1 大象班 (schedule 202409: 01 學費 5000; 202410 and 202411: 01 5000, 02 餐費 1000):
//   T01 甲一  enrolled; 202409 fees 6000, paid 6000; saved 202410: 01 -500 A1 "兄弟", and a
//             second 01 line -300 A1 "再一筆"
//   T02 甲二  left 20240915; 202409 fees 6000, paid 4800 (owes 1200)
//   T03 甲三  enrolled; 202409 fees 6000, paid 6500 (overpaid 500); saved 202410: 05 才藝費 +300 A2
//   T04 甲四  new, enrolled from 20241001 twice over (two open enrolments)
//   T05 甲五  enrolled; 202409 fees 6000, paid 6000; saved 202410: 01 in e-bill file "EB001.txt",
//             authorised 20241003
//   T06 甲六  left 20240930 (the last day of 113/09), nothing owed
// D2 小象班 (type without description, END_YN "X"): U01 乙一 enrolled; 201002 fees 700 unpaid,
//            202312 fees 800 unpaid, 202401 a saved balance line only; schedule 201003 and 202401: 01 100.
#include "FeeCalcSchool.h"

#include "FeeAnalysisSave.h"

class AnalysisSchool : public FeeSchool {
public:
    void SetUp() override;

    // Calculates the class month into gDetailData and the save context, as the window does.
    feeanalysis::MonthCalc calcMonth(const QString& cls, const QString& year, const QString& month);
    feeanalysis::AnalysisSaveOutcome saveMonth() { return feeanalysis::SaveAnalysisGrid(actx); }

    // Store rows: "STUD|CODE|DESC|ORI|ADJ|FEE|ADJ_CODE|ADJ_DESC|REMK|UPLOAD_DATE|UPLOAD_FILE".
    static QStringList storeRows();
    // FeeResult rows of a class month: "STUD|CODE|ORI|ADJ|FEE|ADJ_CODE|REMK|UPLOAD_DATE|UPLOAD_FILE",
    // by student, code and entry order.
    QStringList monthRows(const QString& cls, const QString& ym);

    feeanalysis::AnalysisSaveContext actx;
};
