#pragma once
// A small hand-made school for the fee calculation: three classes, eleven students, fee codes
// and adjustment reasons, opened through the real ODBC driver. The months are 113/09 to 113/11.
//
// Classes (ST_DATE 20240801, END_DATE 20250731):
//   K1 大班: S001 王小明, S002 李小華, S003 陳大同, S004 林美美
//            schedule 202409: 01 學費 5000, 02 餐費 1500, 03 註冊費 3000 (term fee)
//                     202410 and 202411: 01 5000, 02 1500
//   K2 中班: S005, S006, S007 (S007 leaves 20240915); schedule 202409..202411: 01 4000
//   K3 小班: S008, S009, S010 (S010 left 20240831); S011 is not enrolled;
//            schedule 202409: 01 3000, 02 1000
// Fee codes: 00 前期餘額, 01 學費, 02 餐費, 03 註冊費 (PERD_TYPE 1), 05 才藝費.
// Adjustments: A1 兄弟姊妹優惠, A2 才藝加收.
#include "FeeCalcSave.h"
#include "InstallFixture.h"

#include <QObject>
#include <QUrl>

class FeeSchool : public InstallFixture {
public:
    void SetUp() override;
    void TearDown() override;

    // Makes the school database, runs the extra statements, opens both pairs.
    void openSchool(const QStringList& extra = {});
    void exec(const QString& sql);
    QString fetch(const QString& sql) { return FetchSingleValue(sql); }
    // Makes statements on the table fail when `when` holds.
    void failOn(const QString& table, const QString& event, const QString& when);

    // Calculates the class month into gDetailData and the save context, as the window does.
    feecalc::CalcResult calc(const QString& cls, const QString& year, const QString& month, bool carryOver = true);
    // Saves the grid with the context of the last calculation.
    feecalc::SaveOutcome save();

    // The grid row of a student's fee code (0 when absent).
    int rowOf(const QString& stud, const QString& code);
    // Gives a line an adjustment and its reason, as typing would leave it.
    void adjust(const QString& stud, const QString& code, const QString& amount, const QString& reason,
                const QString& reasonDesc);
    // Adds a hand-made line below the student's last line.
    void addLine(const QString& stud, const QString& code, const QString& desc, const QString& amount,
                 const QString& reason, const QString& reasonDesc, const QString& studOverride = QString());

    // Saved rows of a class month: "STUD|CODE|ORI|ADJ|FEE|ADJ_CODE|LAST_YM", by student and code.
    QStringList saved(const QString& cls, const QString& ym);
    // Grid lines: "STUD|CODE|ORI|ADJ|FEE|ADJ_CODE|UPDATE_YN|SAVE_YN".
    QStringList grid() const;

    feecalc::SaveContext ctx;
};
