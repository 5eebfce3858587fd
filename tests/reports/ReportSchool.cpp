/*
 * Fills the test database with a small set of school data and offers helpers that insert single
 * rows, read a select back as texts and activate a window. SetUp runs the base fixture first, then
 * adds code tables, classes, students, receipts and fee lines through the same helpers that tests
 * can use for rows of their own. Changing a row here changes the totals seen by each test built on
 * this fixture.
 */
#include "ReportSchool.h"

#include "basComFunc.h"
#include "basOdbc.h"

#include <QApplication>
#include <QTest>

void ReportSchool::SetUp()
{
    ReportsFixture::SetUp();
    // A fatal failure in the base set-up only returns from that function, so it is checked here
    // before the inserts run.
    if (HasFatalFailure())
        return;
    // The rights are a global, which would otherwise carry over from an earlier test in the same
    // process.
    gUserRights.clear();
    exec("Insert Into CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) Values ('A', '幼幼班')");
    addClass("C01", "向日葵班");
    addClass("C02", "玫瑰班");
    addStudent("S001", "王小明", "12345678901234");
    addStudent("S002", "陳美麗");
    // Code 9 is left out of this list although a receipt below uses it, so its description cannot
    // be found.
    for (const auto& [code, desc] : QList<std::pair<QString, QString>>{
             {"00", "學校自收"}, {"1", "銀行代收"}, {"2", "郵局代收"}, {"6", "便利超商"}, {"7", "自動轉帳"}})
        exec(QStringLiteral("Insert Into CodeReceive (RECE_CODE, RECE_DESC) Values (%1, %2)")
                 .arg(SqlLiteral(code), SqlLiteral(desc)));
    // One convenience-store payment of two fee months; bank receipts of two sources and two
    // remarks; the post office for a student not in StudentMaster; the school's own before and
    // after September; a source without a CodeReceive row in October.
    addReceipt("S001", "202409", "C01", "20240905", "6", 5000);
    // It shares student, day and source with the receipt above and differs in fee month; together
    // they make one payment of 5000 + 4500 = 9500.
    addReceipt("S001", "202410", "C01", "20240905", "6", 4500);
    // The three receipts of this day add up to 4200: 4000 under remark A from two sources, and 200
    // under remark B from source 1.
    addReceipt("S002", "202409", "C01", "20240910", "1", 3000, "A");
    addReceipt("S002", "202409", "C01", "20240910", "7", 1000, "A");
    addReceipt("S002", "202410", "C01", "20240910", "1", 200, "B");
    addReceipt("S003", "202409", "C02", "20240915", "2", 700);
    // August 31 is the day before the month starts, so a range that begins on September 1 must
    // leave it out.
    addReceipt("S001", "202409", "C01", "20240831", "00", 100);
    addReceipt("S002", "202409", "C02", "20241001", "9", 50);
    addReceipt("S001", "202411", "C01", "20241105", "00", 300);

    exec("Insert Into CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE, REMK) Values ('A', '學費', '2', '每月收')");
    exec("Insert Into CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE, REMK) Values ('B', '餐費', '1', '')");
    exec("Insert Into CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE, REMK) Values ('D', '車費', '', '')");
    exec("Insert Into CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE, REMK) Values ('E', '雜費', '3', '')");
    exec("Insert Into CodeAdjust (ADJ_CODE, ADJ_DESC) Values ('X1', '兄弟優惠')");
    // S002 goes in before S001, so a list in student order has to get that order from its query.
    addFeeLine("202409", "C01", "S002", "B", 1500, 0, 1500);
    // The adjustment is signed: 1500 - 300 = 1200. The helper stores the three amounts as given
    // and does not check the sum.
    addFeeLine("202409", "C01", "S001", "B", 1500, -300, 1200, "X1", "兄弟姊妹");
    addFeeLine("202410", "C01", "S001", "B", 1500, 0, 1500);
    addFeeLine("202410", "C02", "S003", "D", 1200, 0, 1200);
    addFeeLine("202411", "C01", "S001", "D", 1200, 0, 1200);
    addFeeLine("202412", "C01", "S001", "A", 5000, 0, 5000);
}

QList<QStringList> ReportSchool::rows(const QString& sql)
{
    QList<QStringList> out;
    OdbcReader r(sql);
    while (r.next()) {
        QStringList v;
        // Reader columns count from 1, so the last one is equal to columns().
        for (int c = 1; c <= r.columns(); ++c)
            v << r.text(c);
        out << v;
    }
    // The loop also ends when a read fails, so ok() is asked only afterwards. The check does not
    // stop the function: the rows read so far are returned, and lastReadOk() tells whether they
    // are complete.
    lastOk_ = r.ok();
    EXPECT_TRUE(r.ok()) << sql.toStdString() << " " << gOdbcErrMsg.toStdString();
    return out;
}

void ReportSchool::addReceipt(const QString& stud, const QString& ym, const QString& cls, const QString& date,
                              const QString& code, int amount, const QString& remk)
{
    // The first call fills %1 to %5 in one pass; each later call takes the lowest marker left, so
    // the amount goes to %6 and the remark to %7. The calls must keep the order of the columns.
    exec(QStringLiteral("Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, REMK) "
                        "Values (%1, %2, %3, %4, %5, %6, %7)")
             .arg(SqlLiteral(stud), SqlLiteral(ym), SqlLiteral(cls), SqlLiteral(date), SqlLiteral(code))
             .arg(amount)
             .arg(SqlLiteral(remk)));
}

void ReportSchool::addFeeLine(const QString& ym, const QString& cls, const QString& stud, const QString& code,
                              int ori, int adj, int fee, const QString& adjCode, const QString& remk)
{
    exec(QStringLiteral("Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, ORI_FEE_AMT, ADJ_AMT, FEE_AMT, "
                        "ADJ_CODE, REMK) Values (%1, %2, %3, %4, %5, %6, %7, %8, %9)")
             .arg(SqlLiteral(ym), SqlLiteral(cls), SqlLiteral(stud), SqlLiteral(code))
             .arg(ori)
             .arg(adj)
             .arg(fee)
             .arg(SqlLiteral(adjCode), SqlLiteral(remk)));
}

void ReportSchool::activate(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    // Activation is completed by the window system at a later moment, so the helper waits for it.
    // A failure here returns to the caller, which goes on unless it checks.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

void ReportSchool::addClass(const QString& no, const QString& name, const QString& type, const QString& st,
                            const QString& end, const QString& endYn)
{
    exec(QStringLiteral("Insert Into ClassMaster (CLASS_NO, CLASS_NAME_CHI, CLASS_TYPE, ST_DATE, END_DATE, END_YN) "
                        "Values (%1, %2, %3, %4, %5, %6)")
             .arg(SqlLiteral(no), SqlLiteral(name), SqlLiteral(type), SqlLiteral(st), SqlLiteral(end), SqlLiteral(endYn)));
}

void ReportSchool::addStudent(const QString& no, const QString& name, const QString& vrtl)
{
    // The account number is put in without quotes, so it must be a number written as text. It is
    // passed as text because 14 digits do not fit into an int.
    exec(QStringLiteral("Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) Values (%1, %2, %3)")
             .arg(SqlLiteral(no), SqlLiteral(name), vrtl));
}
