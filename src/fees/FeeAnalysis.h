#pragma once
// The monthly fee-calculation analysis (每月學費計算資料分析) without its window: the column table
// of its thirteen fee fields, and the calculation of one class month under the older rules
// (balance of the month just before, every schedule line for every listed student).
#include "FeeCalcGrid.h"
#include "RowsGuard.h"

#include <QString>
#include <QVector>

namespace feecalc {
struct SavedLine;
}

namespace feeanalysis {

// The thirteen fields in grid order.
const QStringList& AnalysisFieldNames();
// Builds the column table of the analysis grid from nothing (markers "$", "@", "#" first).
void DefineAnalysisGridFields();

// The save-status texts.
inline const QString kNotSaved = QStringLiteral("尚未存檔");
inline const QString kSaved = QStringLiteral("已存檔");
inline const QString kFileMade = QStringLiteral("已產生檔案");
inline const QString kUploaded = QStringLiteral("已上傳");

// What the boxes hold.
struct MonthInputs {
    QString classNo;  // as typed
    QString year;     // ROC year as typed
    QString month;    // month as typed
};

struct MonthCalc {
    enum Status {
        Stopped,  // blank class or month, or a month that is no month: nothing shown
        Gap,      // the class's last calculated month lies before the previous month (box shown)
        Failed,   // a read failed (its box has been shown)
        Done,
    } status = Stopped;
    QVector<feecalc::FeeLine> lines;
    QString statusText;      // of the save-status box, set when Done
    QString feeYm, prevYm;   // Gregorian "YYYYMM"
    RowsStamp stamp;         // the class month's saved rows when they were read
};

// The calculation of the class month (LoadFeeGrid without the window).
MonthCalc CalculateMonth(const MonthInputs& in);

// The status box text from the month's saved lines (every student's, balance lines left out):
// none "尚未存檔"; none with an upload file "已存檔"; one with an upload file and one with an
// upload date "已上傳"; else "已產生檔案".
QString SaveStatusText(const QVector<feecalc::SavedLine>& saved);

}  // namespace feeanalysis
