/*
 * Gives the receipt tests a known starting point: fixed global state, a fixed clock and a small
 * school database. SetUp resets the globals, then a test calls openSchool or openStandardSchool,
 * which creates the file, fills it and opens it through the application's own OpenDatabase. Only
 * after that can grant, exec and failOn be used, since they write through ExecWrite.
 * StandardSchool supplies the rows whose amounts the tests calculate with, so a change there
 * shifts expected values in several test files.
 */
#include "ReceiptsFixture.h"

#include "RunState.h"
#include "SchemaCatalog.h"
#include "basDate.h"
#include "basOdbc.h"

void ReceiptsFixture::SetUp()
{
    InstallFixture::SetUp();
    gUserID = QStringLiteral("CLERK");
    gUserRights.clear();
    gOnSiteReceCode = QStringLiteral("00");
    gFeeReceiveCaller.clear();
    gPickStudNo.clear();
    gPickClassNo.clear();
    gStudPickWhere.clear();
    gClassPickWhere.clear();
    gPickDate.clear();
    // Saved rows carry this moment as 20240520103000, which the tests compare literally.
    SetDateClock([] { return QDateTime(QDate(2024, 5, 20), QTime(10, 30, 0)); });
}

void ReceiptsFixture::TearDown()
{
    // Takes the fixed clock away, so that a test outside this fixture does not inherit it.
    SetDateClock({});
    gFeeReceiveCaller.clear();
    InstallFixture::TearDown();
}

void ReceiptsFixture::openSchool(const QStringList& statements)
{
    QString error;
    // A failed ASSERT returns from this method only; the calling test carries on after it.
    ASSERT_TRUE(schema::CreateSchoolDatabase(dbFile(), true, &error)) << error.toStdString();
    // The rows go in before the application opens the database, so the tests start with them in
    // place.
    runDirect(statements);
    writeConnect("APP.PATH=(LOCAL)\r\n");
    ASSERT_TRUE(OpenDatabase()) << rec.texts().join(u'|').toStdString();
    // Messages shown while opening must not count in a test that expects an exact list.
    rec.clear();
}

void ReceiptsFixture::openStandardSchool(const QStringList& extra) { openSchool(StandardSchool() + extra); }

void ReceiptsFixture::grant(const QString& progId, const QString& letters)
{
    // Each letter becomes a row of its own, so two letters give two rights for the same program.
    for (QChar l : letters)
        exec(QStringLiteral("INSERT INTO UserProgFunc (USER_ID, PROG_ID, FUNC_ID) VALUES ('CLERK', '%1', '%2')")
                 .arg(progId, QString(l)));
}

void ReceiptsFixture::answer(std::initializer_list<MsgPort::Answer> answers)
{
    for (MsgPort::Answer a : answers)
        rec.answers.enqueue(a);
}

void ReceiptsFixture::exec(const QString& sql)
{
    ASSERT_TRUE(ExecWrite(sql)) << sql.toStdString() << " " << gOdbcErrMsg.toStdString();
}

void ReceiptsFixture::failOn(const QString& table, const QString& event, const QString& when)
{
    // Numbers the triggers through the whole run, so a test can call this twice without a clash of
    // names.
    static int n = 0;
    // ABORT undoes only the statement that fired the trigger and leaves an open transaction open.
    // Rows written before it disappear only if the tested code rolls back. The condition is placed
    // in the SQL as it is and may refer to NEW.
    exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'refused'); END")
             .arg(QString::number(++n), event, table, when));
}

QStringList StandardSchool()
{
    QStringList s{
        "INSERT INTO CodeSexType (SEX_TYPE, SEX_TYPE_DESC) VALUES ('1', '男')",
        "INSERT INTO CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) VALUES ('01', '全日班')",
        "INSERT INTO CodeFee (FEE_CODE, FEE_DESC) VALUES ('00', '前期餘額')",
        "INSERT INTO CodeFee (FEE_CODE, FEE_DESC) VALUES ('01', '學費')",
        "INSERT INTO CodeFee (FEE_CODE, FEE_DESC) VALUES ('02', '餐費')",
        "INSERT INTO CodeAdjust (ADJ_CODE, ADJ_DESC) VALUES ('A', '兄弟姊妹優待')",
        "INSERT INTO CodeReceive (RECE_CODE, RECE_DESC) VALUES ('00', '現場繳費')",
        "INSERT INTO CodeReceive (RECE_CODE, RECE_DESC) VALUES ('01', 'Velmont代收')",
        "INSERT INTO ClassMaster (CLASS_NO, CLASS_NAME_CHI, CLASS_TYPE, ST_DATE, END_DATE, END_YN) VALUES "
        "('A01', '大班', '01', '20230801', '', 'N')",
        "INSERT INTO ClassMaster (CLASS_NO, CLASS_NAME_CHI, CLASS_TYPE, ST_DATE, END_DATE, END_YN) VALUES "
        "('B02', '小班', '01', '20220801', '20240131', 'Y')",
        "INSERT INTO StudentMaster (STUD_NO, NAME_CHI, ID_NO, SEX_TYPE, BIRTH_DATE, CONT_ZIP, CONT_ADDR, CONT_TEL, "
        "VRTL_ACCT_NO) VALUES ('S001', '王小明', 'A123456789', '1', '20170411', '100', '台北市中正區', '07-331#18', 1234)",
        "INSERT INTO StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) VALUES ('S002', '李小華', 0)",
        "INSERT INTO StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) VALUES ('S003', '陳大同', 0)",
        "INSERT INTO StudentClass (STUD_NO, CLASS_NO) VALUES ('S001', 'A01')",
        "INSERT INTO StudentClass (STUD_NO, CLASS_NO) VALUES ('S001', 'B02')",
        "INSERT INTO StudentClass (STUD_NO, CLASS_NO) VALUES ('S002', 'A01')",
        "INSERT INTO StudentClass (STUD_NO, CLASS_NO) VALUES ('S003', 'B02')",
    };
    // FEE_AMT is worked out here as ori + adj, so an allowance is passed as a negative number:
    // 1800 and -300 give 1500.
    auto fee = [](const char* ym, const char* stud, const char* cls, const char* code, int ori, int adj, const char* adjCode) {
        return QStringLiteral("INSERT INTO FeeResult (FEE_YM, STUD_NO, CLASS_NO, FEE_CODE, ORI_FEE_AMT, ADJ_AMT, FEE_AMT, "
                              "ADJ_CODE) VALUES ('%1', '%2', '%3', '%4', %5, %6, %7, '%8')")
            .arg(ym, stud, cls, code)
            .arg(ori)
            .arg(adj)
            .arg(ori + adj)
            .arg(adjCode);
    };
    // For 202405, S001 owes 1,500 + 500 = 2,000 in A01 and 2,000 in B02, and S002 owes 1,500 in
    // A01. S003 has no fee lines, and the 900 belongs to an older month.
    s << fee("202405", "S001", "A01", "01", 1800, -300, "A") << fee("202405", "S001", "A01", "02", 500, 0, "")
      << fee("202405", "S001", "B02", "01", 2000, 0, "") << fee("202405", "S002", "A01", "01", 1500, 0, "")
      << fee("202404", "S001", "A01", "01", 900, 0, "");
    // These leave S001 owing 1,000 in A01 and 1,500 in B02. The first is an on-site receipt with
    // full stamps, the second a bank receipt without any.
    s << "INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, ORI_RECE_AMT, REMK, "
         "ENTRY_ID, ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME) VALUES ('S001', '202405', 'A01', "
         "'20240503', '00', 1000, 1000, '', 'AMY', '20240503', '090000', 'AMY', '20240503', '090000')"
      << "INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, ORI_RECE_AMT, REMK) "
         "VALUES ('S001', '202405', 'B02', '20240510', '01', 500, 500, 'pay.txt')";
    return s;
}
