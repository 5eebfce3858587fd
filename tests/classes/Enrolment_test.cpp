/*
 * Checks the rules for putting students into a class and taking them out, against a fresh database
 * and the shared student grid. The grid tests fill gDetailData; CheckClassStudents judges it and
 * reports how many rows are filled, and SaveClassStudents takes such a count and replaces the
 * stored rows of the class. Removing a single student and comparing class numbers do without the
 * grid. Outcomes are read from the messages recorded in rec and from the tables, so rec is cleared
 * wherever earlier messages would mix with those under test.
 */
#include "ClassesDb.h"
#include "ColumnTable.h"
#include "DetailData.h"
#include "Enrolment.h"

#include <functional>

using namespace classes;
using MsgPort::Answer;

namespace {
class Enrolments : public ClassesDb {
protected:
    void SetUp() override
    {
        ClassesDb::SetUp();
        addClass("K1", "小班", "01", "20240901", "", "N");
        for (const char* s : {"Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) Values ('S001', '王小明', 1)",
                              "Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) Values ('S002', '李小華', 2)",
                              "Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) Values ('S003', '陳大同', 3)"})
            exec(s);
        resetGrid();
    }
    static void resetGrid()
    {
        // The columns must be defined first, because the grid below is sized by
        // ColumnTable.count().
        DefineStudentGridFields();
        gDetailData.create(1000, ColumnTable.count() + 1, true);
        row(1, "S001", "王小明", "113/09/01", "", "");
        row(2, "S002", "李小華", "113/09/01", "114/01/31", "轉入");
    }
    // Static so that the lambdas without captures in the case table can call it. Dates are given
    // as the grid shows them: 113/09/01 is 1 September 2024.
    static void row(int r, const QString& no, const QString& name, const QString& st, const QString& end, const QString& remk)
    {
        SetFieldCell(r, "STUD_NO", no);
        SetFieldCell(r, "NAME_CHI", name);
        SetFieldCell(r, "ST_DATE", st);
        SetFieldCell(r, "END_DATE", end);
        SetFieldCell(r, "REMK", remk);
    }
    QStringList enrolled()
    {
        // Lines come in the order of insertion. quote() tells an empty text ('') from a missing
        // one (NULL); a NULL in one of the plain columns would turn the whole line into NULL, so
        // an exact match also proves that REMK and the entry columns hold text, even if it is
        // empty.
        return values("Select STUD_NO || '|' || ST_DATE || '|' || quote(END_DATE) || '|' || REMK || '|' || ENTRY_ID || "
                      "ENTRY_DATE || ENTRY_TIME From StudentClass Where CLASS_NO = 'K1' Order By rowid");
    }
};

// An empty message means the check must pass and show nothing; filled is the row count expected
// whether it passes or not.
struct Case {
    const char* what;
    std::function<void()> change;
    QString message;
    int filled;
};
}  // namespace

TEST_F(Enrolments, ChecksInOrder)
{
    // Fee rows tie S002 and S003 to K1. The receipt of S001 belongs to K2 and must not tie that
    // student to this class.
    exec("Insert Into FeeResult (STUD_NO, FEE_YM, CLASS_NO, FEE_CODE, FEE_AMT) Values ('S002', '202409', 'K1', '02', 1)");
    exec("Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) Values ('S003', '202409', 'K1', 1)");
    exec("Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) Values ('S001', '202409', 'K2', 1)");
    // Cases that aim at another rule keep S003 in the grid, since leaving out a student with fee
    // rows is refused by itself. In the blank line case row 3 holds nothing but spaces, so
    // counting stops at 2 although row 4 is filled.
    const QList<Case> cases = {
        {"every student with fee rows present", [] { row(3, "S003", "陳大同", "113/09/01", "", ""); }, "", 3},
        {"blank line inside",
         [] {
             row(3, " ", "", "", "", " ");
             row(4, "S003", "陳大同", "113/09/01", "", "");
         },
         "資料間有空行", 2},
        {"start date missing", [] { row(3, "S003", "陳大同", "", "", ""); }, "【就讀起始日期】不可空白", 3},
        {"name without number beyond the rows",
         [] {
             row(3, "S003", "陳大同", "113/09/01", "", "");
             row(4, "", "某人", "113/09/01", "", "");
         },
         "【學號】不可空白", 4},
        {"a student twice in another case",
         [] {
             row(3, "S003", "陳大同", "113/09/01", "", "");
             row(4, " s002 ", "李小華", "113/09/01", "", "");
         },
         "第 2 筆的【學號】與第 4 筆的【學號】重覆，請更正！", 4},
        {"a student with fee lines left out",
         [] {
             row(2, "S003", "陳大同", "113/09/01", "", "");
         },
         "以下的學生資料在此班級已有收費計算，不可將此學生移除出此班級，請更正！\r\r學　　號：S002\r姓　　名：李小華\r", 2},
    };
    for (const Case& c : cases) {
        resetGrid();
        rec.clear();
        c.change();
        // Starts at a value that no count can have, so a call that leaves it untouched fails the
        // comparison below.
        int filled = -1;
        EXPECT_EQ(CheckClassStudents("K1", &filled), c.message.isEmpty()) << c.what;
        EXPECT_EQ(rec.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.what;
        EXPECT_EQ(filled, c.filled) << c.what;
    }
    // the list of students who must stay cannot be read: nobody is dropped
    resetGrid();
    row(3, "S003", "陳大同", "113/09/01", "", "");
    // With the table renamed the query for receipts fails. The check must then report the SQL
    // error and return false, not go on as if no student had receipts.
    exec("Alter Table FeeReceive Rename To FeeReceiveGone");
    rec.clear();
    int filled = 0;
    EXPECT_FALSE(CheckClassStudents("K1", &filled));
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.contains("SQL Command"));
}

TEST_F(Enrolments, SaveReplacesTheClassRowsInOneTransaction)
{
    exec("Insert Into StudentClass (STUD_NO, CLASS_NO, ST_DATE) Values ('S003', 'K1', '20240101')");
    exec("Insert Into StudentClass (STUD_NO, CLASS_NO, ST_DATE) Values ('S003', 'K2', '20240101')");
    // The trigger refuses the second student, so the save breaks off midway and the equal pictures
    // below prove that the work before it was undone.
    failOn("StudentClass", "INSERT", "NEW.STUD_NO = 'S002'");
    const QStringList before = classTables();
    EXPECT_FALSE(SaveClassStudents("K1", 2));
    EXPECT_EQ(classTables(), before);
    exec("Drop Trigger refuse_1");
    rec.clear();
    EXPECT_TRUE(SaveClassStudents("K1", 2));
    // 113 + 1911 = 2024 gives 20240901, and 114/01/31 gives 20250131. S003 was enrolled in K1
    // before but is not in the grid, so that row is gone. The entry columns carry the fixed clock,
    // 15 March 2024 at 10:20:30.
    EXPECT_EQ(enrolled(), (QStringList{"S001|20240901|''||ADMIN20240315102030", "S002|20240901|'20250131'|轉入|ADMIN20240315102030"}));
    EXPECT_EQ(count("Select Count(*) From StudentClass Where CLASS_NO = 'K2'"), 1);
    // an empty grid empties the class
    gDetailData.create(1000, ColumnTable.count() + 1, true);
    int filled = -1;
    EXPECT_TRUE(CheckClassStudents("K1", &filled));
    EXPECT_EQ(filled, 0);
    EXPECT_TRUE(SaveClassStudents("K1", filled));
    EXPECT_EQ(enrolled(), QStringList{});
}

TEST_F(Enrolments, AThousandAndOneEnrolmentsSaveWhole)
{
    // The loop fills one row more than the grid is created with: row 1001 must be kept, counted
    // and saved like the others.
    gDetailData.create(1000, ColumnTable.count() + 1, true);
    for (int r = 1; r <= 1001; ++r)
        row(r, QString("X%1").arg(r, 4, 10, QChar('0')), "", "113/09/01", "", "");
    int filled = 0;
    EXPECT_TRUE(CheckClassStudents("K1", &filled));
    EXPECT_EQ(filled, 1001);
    EXPECT_TRUE(SaveClassStudents("K1", filled));
    EXPECT_EQ(count("Select Count(*) From StudentClass Where CLASS_NO = 'K1'"), 1001);
}

TEST_F(Enrolments, RemovalOfOneStudent)
{
    // S001 is in K1 and K2 with fee results in both, so the removal from K1 can be seen to spare
    // K2.
    exec("Insert Into StudentClass (STUD_NO, CLASS_NO) Values ('S001', 'K1')");
    exec("Insert Into StudentClass (STUD_NO, CLASS_NO) Values ('S001', 'K2')");
    exec("Insert Into FeeResult (STUD_NO, FEE_YM, CLASS_NO, FEE_CODE, FEE_AMT) Values ('S001', '202409', 'K1', '02', 1)");
    exec("Insert Into FeeResult (STUD_NO, FEE_YM, CLASS_NO, FEE_CODE, FEE_AMT) Values ('S001', '202409', 'K2', '02', 1)");
    exec("Insert Into FeeResultVirtualAcct (STUD_NO, FEE_YM, CLASS_NO, FEE_CODE, FEE_AMT) Values ('S001', '202409', 'K1', '02', 1)");
    exec("Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) Values ('S002', '202409', 'K1', 1)");
    // receipts keep the student
    EXPECT_EQ(RemoveStudentFromClass("K1", " S002 ", "李小華 "), RemovalOutcome::Refused);
    EXPECT_EQ(rec.texts(), QStringList{StudentStaysMessage("S002", "李小華")});
    // No keeps everything
    rec.clear();
    answer({Answer::No});
    EXPECT_EQ(RemoveStudentFromClass("K1", "S001", "王小明"), RemovalOutcome::Cancelled);
    EXPECT_EQ(rec.texts(), QStringList{"請確定是否要刪除下列學生的編班資料？\r\r學　　號：S001\r姓　　名：王小明\r"});
    EXPECT_EQ(rec.shown[0].buttons, MsgPort::Buttons::YesNo);
    // a failure midway changes nothing
    const QString t = failOn("StudentClass", "DELETE", "1");
    // The trigger condition 1 is true for any row, so the delete from StudentClass fails and
    // whatever the removal had deleted before it must come back.
    const QStringList before = classTables();
    answer({Answer::Yes});
    EXPECT_EQ(RemoveStudentFromClass("K1", "S001", "王小明"), RemovalOutcome::Refused);
    EXPECT_EQ(classTables(), before);
    exec("Drop Trigger " + t);
    answer({Answer::Yes});
    EXPECT_EQ(RemoveStudentFromClass("K1", "S001", "王小明"), RemovalOutcome::Removed);
    EXPECT_EQ(values("Select CLASS_NO From StudentClass Where STUD_NO = 'S001'"), QStringList{"K2"});
    EXPECT_EQ(values("Select CLASS_NO From FeeResult Where STUD_NO = 'S001'"), QStringList{"K2"});
    EXPECT_EQ(count("Select Count(*) From FeeResultVirtualAcct"), 0);
    // a receipt count that cannot be read refuses
    exec("Alter Table FeeReceive Rename To FeeReceiveGone");
    rec.clear();
    EXPECT_EQ(RemoveStudentFromClass("K1", "S003", "陳大同"), RemovalOutcome::Refused);
    // The question must not appear: a count that failed settles the matter before the user is
    // asked.
    EXPECT_TRUE(rec.texts().filter("請確定").isEmpty());
}

TEST_F(Enrolments, TheClassBoxMustNameTheLoadedClass)
{
    // Spaces around the number and the case of its letters do not make it another class.
    EXPECT_TRUE(SameLoadedClass(" k1 ", "K1"));
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_FALSE(SameLoadedClass("K2", "K1"));
    EXPECT_EQ(rec.texts(), QStringList{"【班級編號】已變更，請先重新查詢此班級！"});
}
