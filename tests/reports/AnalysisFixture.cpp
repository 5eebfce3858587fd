/*
 * Fills the test database behind the analysis reports and runs the statements under test. SetUp
 * leaves clean globals and the code tables in place, then the insert helpers build each test's
 * students, classes, enrolments, fee lines and receipts as literal SQL text passed to exec. rows
 * reads a statement back through analysis::ReadRows, the form that the cell functions take.
 */
#include "AnalysisFixture.h"

#include "RunState.h"
#include "basComFunc.h"
#include "basOdbc.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace {
// Tests isNull, not isEmpty: a defaulted QString() becomes a bare NULL, while QString("") is still
// written as a quoted literal.
QString OrNull(const QString& t) { return t.isNull() ? QStringLiteral("NULL") : SqlLiteral(t); }
}  // namespace

void AnalysisFixture::SetUp()
{
    ReportsFixture::SetUp();
    // These globals outlive a single test, so a value left by an earlier one would carry over.
    gUserRights.clear();
    gPickStudNo.clear();
    gStudPickWhere.clear();
    gStudPickAutoQuery = false;
    exec("Insert Into CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) Values ('A', '幼幼班')");
    exec("Insert Into CodeReceive (RECE_CODE, RECE_DESC) Values ('1', 'ATM轉帳')");
    exec("Insert Into CodeReceive (RECE_CODE, RECE_DESC) Values ('6', '便利商店')");
    exec("Insert Into CodeReceive (RECE_CODE, RECE_DESC) Values ('9', '學校自收')");
    exec("Insert Into CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) Values ('B', '才藝班')");
}

void AnalysisFixture::fee(const QString& stud, const QString& cls, const QString& ym, const QString& code,
                          const QString& amt, const QString& remk)
{
    // amt is inserted unquoted, so it must be valid SQL by itself, such as "-100" for a reduction.
    exec(QStringLiteral("Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT, REMK) Values (%1, %2, %3, %4, %5, %6)")
             .arg(SqlLiteral(ym), SqlLiteral(cls), SqlLiteral(stud), SqlLiteral(code), amt, OrNull(remk)));
}

void AnalysisFixture::receipt(const QString& stud, const QString& cls, const QString& ym, const QString& date,
                              const QString& code, const QString& amt, const QString& remk)
{
    // One arg call with all the texts fills the markers in a single pass, so a "%1" inside a
    // remark isn't replaced again.
    exec(QStringLiteral("Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, REMK) "
                        "Values (%1, %2, %3, %4, %5, %6, %7)")
             .arg(SqlLiteral(stud), SqlLiteral(ym), SqlLiteral(cls), SqlLiteral(date), SqlLiteral(code), amt,
                  OrNull(remk)));
}

FetchedRows AnalysisFixture::rows(const QString& sql)
{
    bool ok = false;
    const FetchedRows out = analysis::ReadRows(sql, &ok);
    // EXPECT rather than ASSERT, which can't be used in a function returning a value; the failing
    // statement is printed.
    EXPECT_TRUE(ok) << sql.toStdString();
    return out;
}

void AnalysisFixture::student(const QString& no, const QString& name, const QString& vrtl)
{
    exec(QStringLiteral("Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) Values (%1, %2, %3)")
             .arg(SqlLiteral(no), SqlLiteral(name), vrtl));
}

void AnalysisFixture::addClass(const QString& no, const QString& name, const QString& type, const QString& st,
                               const QString& end, const QString& endYn)
{
    exec(QStringLiteral("Insert Into ClassMaster (CLASS_NO, CLASS_NAME_CHI, CLASS_TYPE, ST_DATE, END_DATE, END_YN) "
                        "Values (%1, %2, %3, %4, %5, %6)")
             .arg(SqlLiteral(no), SqlLiteral(name), SqlLiteral(type), SqlLiteral(st), SqlLiteral(end), SqlLiteral(endYn)));
}

void AnalysisFixture::enrol(const QString& stud, const QString& cls)
{
    exec(QStringLiteral("Insert Into StudentClass (STUD_NO, CLASS_NO) Values (%1, %2)").arg(SqlLiteral(stud), SqlLiteral(cls)));
}

void AnalysisFixture::activate(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}
