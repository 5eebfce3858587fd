/*
 * Exercises the telephone helpers and the checking, saving and deleting of a student record
 * against a real database. A test fills a StudentForm for the single fields and puts the class
 * rows into the global grid gDetailData; CheckBeforeSave and SaveStudent take their input from
 * both. Texts shown to the user are collected in rec and read back through messages(), so rec is
 * cleared before a call whose messages matter. StudentRecordTest prepares the grid, the sex codes
 * and two classes, and StudentSaveTest adds a fixed clock, because new numbers and change stamps
 * are derived from the current date.
 */
#include "StudentFixture.h"

#include "ColumnTable.h"
#include "DetailData.h"
#include "StudentRecord.h"
#include "basDate.h"

#include <QDateTime>

namespace {

// The part after "#" is split off before a dash is looked for: "12#3-4" gives number "12" and
// extension "3-4", not an area of "12#3". Without a dash the whole front part is the number and
// the area stays empty.
TEST(StudentTelephone, SplitAndJoin)
{
    const struct {
        const char *stored, *area, *number, *ext;
    } cases[] = {
        {"07-336#25", "07", "336", "25"}, {"336", "", "336", ""}, {"336#25", "", "336", "25"},
        {"07-336", "07", "336", ""},      {"", "", "", ""},       {"12#3-4", "", "12", "3-4"},
    };
    for (const auto& c : cases) {
        const TelParts t = SplitStudentTelephone(QString::fromLatin1(c.stored));
        EXPECT_EQ(t.area, c.area) << c.stored;
        EXPECT_EQ(t.number, c.number) << c.stored;
        EXPECT_EQ(t.ext, c.ext) << c.stored;
    }
    // Joining trims each part and adds "#" only when there is an extension. Blank parts count as
    // empty, so three blank boxes give an empty text and not a lone "-".
    EXPECT_EQ(JoinStudentTelephone(" 04 ", "228", ""), "04-228");
    EXPECT_EQ(JoinStudentTelephone("04", "228", "15"), "04-228#15");
    EXPECT_EQ(JoinStudentTelephone(" ", "", " "), "");
}

class StudentRecordTest : public StudentFixture {
protected:
    void SetUp() override
    {
        StudentFixture::SetUp();
        DefineClassGridFields();
        // The grid takes its width from ColumnTable.count(), so the class fields must be defined
        // before it is created. It starts with 1000 rows, which one of the save tests deliberately
        // exceeds.
        gDetailData.create(1000, ColumnTable.count() + 1, true);
        // The two lists run in parallel and begin with an empty entry, so they are one ahead of
        // the zero-based sexIndex: index 1 in good() belongs to entry 2, "M" and "男", and "M" is
        // what a save stores.
        gCodeSexType = QStringList{QString(), "F", "M"};
        gCodeSexTypeDesc = QStringList{QString(), "女", "男"};
        addClass("C01", "向日葵班", "A", "20230801", "20240731");
        addClass("C02", "玫瑰班", "A", "20230901", "");
    }
    void TearDown() override
    {
        // The clock is set outside the test object, so an empty function removes the fixed one of
        // StudentSaveTest before the next test runs.
        SetDateClock({});
        StudentFixture::TearDown();
    }
    // A form that passes every check.
    StudentForm good() const
    {
        StudentForm f;
        f.name = "林小安";
        f.sexIndex = 1;
        f.sexText = "男";
        f.zip = "100";
        f.addr = "台北市";
        f.tel1 = "02";
        f.tel2 = "2345";
        // Dates are typed in ROC years, which are 1911 behind: 112/09/01 is stored as 20230901.
        // The birth date is left empty here because, unlike this one, it is optional.
        f.first = {"112", "09", "01"};
        // Only the code in front of the dash reaches the database; a saved row holds "N".
        f.endYnText = "N-否";
        return f;
    }
    // Fills one class row of gDetailData, counting rows from 1, with dates as ROC text such as
    // "112/08/01". All four cells are written, so a second call for the same row also blanks an
    // earlier end date or remark. Rows stay until the grid is created again.
    void classRow(int row, const QString& no, const QString& st, const QString& end = QString(),
                  const QString& remk = QString())
    {
        SetFieldCell(row, "CLASS_NO", no);
        SetFieldCell(row, "ST_DATE", st);
        SetFieldCell(row, "END_DATE", end);
        SetFieldCell(row, "REMK", remk);
    }
    QString check(const StudentForm& f, QString* focus = nullptr)
    {
        QString fo;
        // Messages of an earlier call would otherwise be counted with those of this one, and the
        // tests compare the complete list.
        rec.clear();
        const QString r = CheckBeforeSave(f, &fo, nullptr);
        if (focus)
            *focus = fo;
        return r;
    }
};

TEST_F(StudentRecordTest, ChecksStopAtTheFirstFailure)
{
    // Each case spoils a fresh copy of good() in one way. An empty message means that the form
    // must still pass; an empty focus means that no box is named.
    struct Case {
        std::function<void(StudentForm&)> change;
        const char* message;
        const char* focus;
    };
    // The order of the checks shows in the second case, where both name and address are missing
    // but only the name is reported. For an incomplete date the focus goes to the last missing
    // box: {"105", "", ""} lacks month and day and names the day. A complete but impossible date
    // names no box. ROC 105 is the leap year 2016, so 02/29 passes while 02/30 fails.
    const QList<Case> cases = {
        {[](StudentForm&) {}, "", ""},
        {[](StudentForm& f) { f.name = " "; f.addr = ""; }, "【姓名】不可空白！", "txtNAME_CHI"},
        {[](StudentForm& f) { f.sexText = ""; f.sexIndex = -1; }, "【性別】不可空白！", "cboSEX_TYPE"},
        {[](StudentForm& f) { f.zip = ""; }, "【郵遞區號】不可空白！", "txtCONT_ZIP"},
        {[](StudentForm& f) { f.addr = ""; }, "【地址】不可空白！", "txtCONT_ADDR"},
        {[](StudentForm& f) { f.tel2 = ""; }, "【連絡電話】不可空白！", "txtCONT_TEL_2"},
        {[](StudentForm& f) { f.tel1 = ""; }, "【連絡電話】不可空白！", "txtCONT_TEL_1"},
        {[](StudentForm& f) { f.birth = {"105", "", "9"}; }, "【生日】輸入不完整，請更正！", "txtBIRTH_DATE_MM"},
        {[](StudentForm& f) { f.birth = {"105", "", ""}; }, "【生日】輸入不完整，請更正！", "txtBIRTH_DATE_DD"},
        {[](StudentForm& f) { f.birth = {"105", "02", "30"}; }, "【生日】輸入錯誤，請更正！", ""},
        {[](StudentForm& f) { f.birth = {"105", "02", "29"}; }, "", ""},
        {[](StudentForm& f) { f.first = {}; }, "【到校日期】不可空白，請更正！", ""},
        {[](StudentForm& f) { f.first = {"", "2", "1"}; }, "【到校日期】輸入不完整，請更正！", "txtFIRST_DATE_YY"},
        {[](StudentForm& f) { f.first = {"105", "02", "30"}; }, "【到校日期】輸入錯誤，請更正！", ""},
    };
    for (const Case& c : cases) {
        StudentForm f = good();
        c.change(f);
        QString focus;
        const QString r = check(f, &focus);
        const QString message = QString::fromUtf8(c.message);
        // "Currect" is the exact text CheckBeforeSave returns on success, so it has to be compared
        // in this spelling.
        EXPECT_EQ(r, message.isEmpty() ? "Currect" : "Error") << c.message;
        EXPECT_EQ(messages(), message.isEmpty() ? QStringList() : QStringList{message});
        EXPECT_EQ(focus, QString::fromLatin1(c.focus)) << c.message;
    }
}

TEST_F(StudentRecordTest, ClassRowChecks)
{
    classRow(1, "C01", "112/08/01");
    // Row 2 stays empty between two filled rows, which is refused as a gap before the rows
    // themselves are found good.
    classRow(3, "C02", "112/09/01");
    EXPECT_EQ(check(good()), "Error");
    EXPECT_EQ(messages(), QStringList{"資料間有空行"});
    gDetailData.create(1000, ColumnTable.count() + 1, true);
    // A remark alone makes the row count as used, so its class number is demanded.
    SetFieldCell(1, "REMK", "只有備註");
    EXPECT_EQ(check(good()), "Error");
    EXPECT_EQ(messages(), QStringList{"【班級編號】不可空白"});
    // Now the number is present and the start date is the next thing missing. The end date may
    // stay empty, as the passing check below shows.
    classRow(1, "C01", "");
    EXPECT_EQ(check(good()), "Error");
    EXPECT_EQ(messages(), QStringList{"【就讀起始日期】不可空白"});
    classRow(1, "C01", "112/08/01");
    EXPECT_EQ(check(good()), "Currect");
}

TEST_F(StudentRecordTest, IdentityNumberMustBeUnique)
{
    addStudent({"S001", "王小明", "A123", "M", "", "1", "a", "1-2", "", "", "20230901", "N"});
    StudentForm f = good();
    f.idNo = "A123";
    EXPECT_EQ(check(f), "Error");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("【此身分證編號】之學生資料已存在，請更正！\r\r學號：S001　姓名：王小明")});
    f.studNo = "S001";  // the loaded student itself
    EXPECT_EQ(check(f), "Currect");
    f.studNo = "   ";   // blanks count as no number
    EXPECT_EQ(check(f), "Error");

    // Another student whose name is NULL (older data) is still found.
    OdbcReader r("Select name From sqlite_master Where type = 'trigger' And tbl_name = 'StudentMaster'");
    // The names are gathered first and the triggers dropped afterwards, so that the row with a
    // NULL name can be inserted without them interfering.
    QStringList triggers;
    while (r.next())
        triggers << r.text(1);
    // SQLite can refuse to change the schema while a statement is still reading, so the reader is
    // closed before the drops.
    r.close();
    for (const QString& t : triggers)
        exec("Drop Trigger \"" + t + "\"");
    exec("Insert Into StudentMaster (STUD_NO, NAME_CHI, ID_NO) Values ('S009', NULL, 'B999')");
    f.studNo = "";
    f.idNo = "B999";
    EXPECT_EQ(check(f), "Error");
    // The NULL name appears as nothing after its label; the student number still tells the user
    // which record is meant.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("【此身分證編號】之學生資料已存在，請更正！\r\r學號：S009　姓名：")});

    // A read that fails refuses.
    exec("Alter Table StudentMaster Rename To StudentMasterGone");
    // With the table renamed the lookup for a duplicate cannot run, and the result is "Error"
    // rather than a pass without an answer.
    EXPECT_EQ(check(f), "Error");
    exec("Alter Table StudentMasterGone Rename To StudentMaster");
}

TEST_F(StudentRecordTest, ClassesWithReceiptsStayListed)
{
    addStudent({"S001", "王小明", "", "M", "", "1", "a", "1-2", "", "", "20230901", "N"});
    // The receipts are inserted with C02 before C01, yet the message lists C01 first, so the list
    // follows the class number. C03 has only a calculated fee line and is not demanded.
    exec("Insert Into FeeReceive (STUD_NO, CLASS_NO, FEE_YM, RECE_AMT) Values ('S001', 'C02', '202309', 100)");
    exec("Insert Into FeeReceive (STUD_NO, CLASS_NO, FEE_YM, RECE_AMT) Values ('S001', 'C01', '202309', 100)");
    exec("Insert Into FeeResult (STUD_NO, CLASS_NO, FEE_YM, FEE_CODE) Values ('S001', 'C03', '202309', '01')");
    StudentForm f = good();
    f.studNo = "S001";
    EXPECT_EQ(check(f), "Error");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("此學生在以下班級有【學費入帳】之資料，但就讀班級中沒有輸入以下的班級，請更正\r\r"
                                                     "C01　向日葵班\rC02　玫瑰班\r")});
    // Entering one of the two classes removes just that one from the message; the save stays
    // refused until both are in the grid.
    classRow(1, "C02", "112/09/01");
    EXPECT_EQ(check(f), "Error");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("此學生在以下班級有【學費入帳】之資料，但就讀班級中沒有輸入以下的班級，請更正\r\r"
                                                     "C01　向日葵班\r")});
    classRow(2, "C01", "112/08/01");
    EXPECT_EQ(check(f), "Currect");  // a class with fee lines only may go
}

// Fixes the time at 2026-01-15 09:08:07. Automatic numbers then start with 11501, from ROC year
// 115 and month 01, and a saved row carries 20260115 and 090807 as its change date and time.
class StudentSaveTest : public StudentRecordTest {
protected:
    void SetUp() override
    {
        StudentRecordTest::SetUp();
        SetDateClock([] { return QDateTime(QDate(2026, 1, 15), QTime(9, 8, 7)); });  // ROC 115/01
    }
    // Reads the stored student back as text, in the column order of the query, or gives an empty
    // list if there is none. NULL is shown as "<NULL>", so an "" in an expected list means that an
    // empty text was stored.
    QStringList row(const QString& no)
    {
        OdbcReader r("Select STUD_NO, NAME_CHI, ID_NO, SEX_TYPE, BIRTH_DATE, CONT_ZIP, CONT_ADDR, CONT_TEL, EMER_NAME, "
                     "EMER_TEL, FIRST_DATE, END_YN, REMK, VRTL_ACCT_NO, ENTRY_ID, MODIFY_ID, MODIFY_DATE, MODIFY_TIME "
                     "From StudentMaster Where STUD_NO = '" + no + "'");
        QStringList v;
        if (r.next())
            for (int c = 1; c <= r.columns(); ++c)
                v << r.text(c, "<NULL>");
        return v;
    }
};

TEST_F(StudentSaveTest, ANewStudentGetsTheNextNumberAndSequence)
{
    // Two counters are tested at once. The student number continues the nine-character numbers of
    // the current month: 115010041 leads to 115010042, while the ten-character number and the one
    // from 11412 are passed over. The sequence number takes the highest of all students, here 7,
    // and adds one, giving 8.
    addStudent({"115010041", "甲", "", "M", "", "1", "a", "1-2", "", "", "20230901", "N", "", "", "7"});
    addStudent({"1150100990", "乙", "", "M", "", "1", "a", "1-2", "", "", "20230901", "N", "", "", "3"});  // ten characters
    addStudent({"114129999", "丙", "", "M", "", "1", "a", "1-2", "", "", "20230901", "N", "", "", "0"});
    StudentForm f = good();
    f.tel3 = "";
    f.emer1 = "";
    classRow(1, "C01", "112/08/01", "", "備註一");
    classRow(2, "C02", "112/09/01", "113/06/30");
    const SaveResult r = SaveStudent(f, nullptr);
    ASSERT_TRUE(r.saved) << messages().join('|').toStdString();
    EXPECT_EQ(r.studNo, "115010042");
    EXPECT_EQ(r.vrtl, "8");
    EXPECT_EQ(row("115010042"), (QStringList{"115010042", "林小安", "", "M", "", "100", "台北市", "02-2345", "", "", "20230901",
                                             "N", "", "8", "CLERK", "CLERK", "20260115", "090807"}));
    // In SQLite "||" gives NULL as soon as one operand is NULL, so the joined text also proves
    // that an empty end date or remark is stored as empty text.
    EXPECT_EQ(values("Select CLASS_NO || '|' || ST_DATE || '|' || END_DATE || '|' || REMK || '|' || ENTRY_DATE From "
                     "StudentClass Where STUD_NO = '115010042' Order By CLASS_NO"),
              (QStringList{"C01|20230801||備註一|20260115", "C02|20230901|20240630||20260115"}));
    // The first number of a month and the first sequence number of an empty school.
    exec("Delete From StudentMaster");
    const SaveResult first = SaveStudent(f, nullptr);
    EXPECT_EQ(first.studNo, "115010001");
    EXPECT_EQ(first.vrtl, "1");
    // A student who has a sequence number keeps it.
    exec("Update StudentMaster Set VRTL_ACCT_NO = 55");
    // A number that already exists updates its row: the sequence number 55 survives and the table
    // still holds one student.
    f.studNo = "115010001";
    EXPECT_EQ(SaveStudent(f, nullptr).vrtl, "55");
    EXPECT_EQ(count("Select Count(*) From StudentMaster"), 1);
}

TEST_F(StudentSaveTest, ATypedNumberIsStoredTrimmedAndFeeLinesOfDroppedClassesGo)
{
    StudentForm f = good();
    f.studNo = " A77 ";
    f.tel3 = "15";
    // One-digit months and days are padded when stored: 99/3/5 becomes 20100305.
    f.birth = {"99", "3", "5"};
    f.emer1 = "04";
    f.emer2 = "228";
    classRow(1, "C01", "112/08/01");
    classRow(2, "C02", "112/09/01");
    ASSERT_TRUE(SaveStudent(f, nullptr).saved);
    EXPECT_EQ(row("A77").mid(0, 10), (QStringList{"A77", "林小安", "", "M", "20100305", "100", "台北市", "02-2345#15", "", "04-228"}));
    for (const char* cls : {"C01", "C02"}) {
        exec(QStringLiteral("Insert Into FeeResult (STUD_NO, CLASS_NO, FEE_YM, FEE_CODE) Values ('A77', '%1', '202309', '01')").arg(cls));
        exec(QStringLiteral("Insert Into FeeResultVirtualAcct (STUD_NO, CLASS_NO, FEE_YM, FEE_CODE) Values ('A77', '%1', '202309', '01')").arg(cls));
    }
    // A new grid with only C02 means that C01 was dropped by the user. Saving then removes C01
    // from StudentClass and deletes its lines in both fee tables, but leaves those of C02.
    gDetailData.create(1000, ColumnTable.count() + 1, true);
    classRow(1, "C02", "112/09/01");
    f.studNo = "A77";
    ASSERT_TRUE(SaveStudent(f, nullptr).saved);
    EXPECT_EQ(values("Select CLASS_NO From FeeResult"), QStringList{"C02"});
    EXPECT_EQ(values("Select CLASS_NO From FeeResultVirtualAcct"), QStringList{"C02"});
    EXPECT_EQ(values("Select CLASS_NO From StudentClass"), QStringList{"C02"});
    // An empty grid is valid input and drops every class. No receipts exist for this student, so
    // the check on receipts does not stop it.
    gDetailData.create(1000, ColumnTable.count() + 1, true);
    ASSERT_TRUE(SaveStudent(f, nullptr).saved);
    EXPECT_EQ(count("Select Count(*) From FeeResult"), 0);
    EXPECT_EQ(count("Select Count(*) From FeeResultVirtualAcct"), 0);
    EXPECT_EQ(count("Select Count(*) From StudentClass"), 0);
}

TEST_F(StudentSaveTest, AFailedStatementLeavesTheDatabaseAsItWas)
{
    addStudent({"S001", "王小明", "", "M", "", "1", "a", "1-2", "", "", "20230901", "N", "", "", "4"});
    enrol("S001", "C01", "20230801");
    exec("Insert Into FeeResult (STUD_NO, CLASS_NO, FEE_YM, FEE_CODE) Values ('S001', 'C01', '202309', '01')");
    exec("Insert Into FeeResultVirtualAcct (STUD_NO, CLASS_NO, FEE_YM, FEE_CODE) Values ('S001', 'C01', '202309', '01')");
    // Each point with the numbers whose save reaches it ("" = automatic number).
    const struct {
        const char *table, *event;
        // A new student reaches both INSERT and UPDATE on StudentMaster, so a save can fail after
        // the row has been added. The DELETE points are listed only for S001, the one with a class
        // and fee lines to lose.
        QStringList numbers;
    } points[] = {{"StudentMaster", "INSERT", {"", "NEW1"}},
                  {"StudentMaster", "UPDATE", {"", "S001", "NEW1"}},
                  {"StudentClass", "INSERT", {"", "S001", "NEW1"}},
                  {"StudentClass", "DELETE", {"S001"}},
                  {"FeeResult", "DELETE", {"S001"}},
                  {"FeeResultVirtualAcct", "DELETE", {"S001"}}};
    for (const auto& p : points) {
        // failOn installs a trigger that makes this kind of statement fail on the table and
        // returns its name, by which it is dropped again before the next point.
        const QString trigger = failOn(p.table, p.event);
        for (const QString& no : p.numbers) {
            StudentForm f = good();
            f.studNo = no;
            gDetailData.create(1000, ColumnTable.count() + 1, true);
            // S001 is enrolled in C01, so a grid with only C02 forces both the removal of the old
            // class with its fee lines and the insertion of a new one.
            classRow(1, "C02", "112/09/01");
            rec.clear();
            EXPECT_FALSE(SaveStudent(f, nullptr).saved) << p.table << " " << p.event;
            EXPECT_EQ(count("Select Count(*) From StudentMaster"), 1) << p.table << " " << p.event;
            // Name and sequence number are compared in one text; the form carries another name, so
            // a partly kept update would show here.
            EXPECT_EQ(values("Select NAME_CHI || VRTL_ACCT_NO From StudentMaster"), QStringList{"王小明4"});
            EXPECT_EQ(values("Select CLASS_NO From StudentClass"), QStringList{"C01"});
            EXPECT_EQ(count("Select Count(*) From FeeResult"), 1);
            EXPECT_EQ(count("Select Count(*) From FeeResultVirtualAcct"), 1);
            EXPECT_FALSE(messages().contains("存檔完畢"));
        }
        exec("Drop Trigger " + trigger);
    }
}

TEST_F(StudentSaveTest, AnotherSeatsChangeRefusesTheSaveOfTheLoadedStudent)
{
    addStudent({"S001", "王小明", "", "M", "", "1", "a", "1-2", "", "", "20230901", "N", "", "", "4"});
    enrol("S001", "C01", "20230801");
    // The stamp records the student's rows as they were on loading. SaveStudent compares it with
    // the present rows and refuses on a difference; the other tests pass nullptr and go without
    // this comparison.
    const RowsStamp stamp = StampRows(StudentStampSql("S001"));
    runDirect({"Insert Into StudentClass (STUD_NO, CLASS_NO, ST_DATE) Values ('S001', 'C02', '20230901')"});
    StudentForm f = good();
    f.studNo = "S001";
    classRow(1, "C01", "112/08/01");
    EXPECT_FALSE(SaveStudent(f, &stamp).saved);
    EXPECT_EQ(messages(), QStringList{kRowsChangedMessage});
    EXPECT_EQ(count("Select Count(*) From StudentClass"), 2);
    // Stamping again corresponds to reloading the student, after which the same form is accepted.
    const RowsStamp again = StampRows(StudentStampSql("S001"));
    const SaveResult saved = SaveStudent(f, &again);
    EXPECT_TRUE(saved.saved);
    EXPECT_TRUE(SaveStudent(f, &saved.stamp).saved);  // the stamp of the save serves the next save
}

TEST_F(StudentSaveTest, ThousandAndOneClassRowsLoadAndSaveWhole)
{
    addStudent({"S001", "王小明", "", "M", "", "1", "a", "1-2", "", "", "20230901", "N", "", "", "4"});
    QStringList rows;
    // The numbers are padded to four digits, K0001 to K1001, so that text order equals numeric
    // order and row 1001 must hold K1001.
    for (int i = 1; i <= 1001; ++i)
        rows << QStringLiteral("Insert Into StudentClass (STUD_NO, CLASS_NO, ST_DATE) Values ('S001', 'K%1', '20230901')")
                    .arg(i, 4, 10, QLatin1Char('0'));
    // One transaction around all inserts spares SQLite a separate commit for each of the 1001
    // rows.
    runDirect(QStringList{"BEGIN"} + rows + QStringList{"COMMIT"});
    ASSERT_TRUE(LoadClassRows("S001"));
    // The grid was created with 1000 rows, so loading has to enlarge it; a fixed size would lose
    // the last class here and, through the save, in the database too.
    EXPECT_GE(gDetailData.rows(), 1001);
    EXPECT_EQ(FieldCell(1001, "CLASS_NO"), "K1001");
    EXPECT_EQ(FieldCell(1001, "ST_DATE"), "112/09/01");
    StudentForm f = good();
    f.studNo = "S001";
    ASSERT_TRUE(SaveStudent(f, nullptr).saved);
    EXPECT_EQ(count("Select Count(*) From StudentClass Where STUD_NO = 'S001'"), 1001);
}

TEST_F(StudentSaveTest, DeletionChecksReadTheDatabase)
{
    addStudent({"S001", "甲", "", "M", "", "1", "a", "1-2", "", "", "20230901", "N", "CARD1"});
    addStudent({"S002", "乙", "", "M", "", "1", "a", "1-2", "", "", "20230901", "N"});
    addStudent({"S003", "丙", "", "M", "", "1", "a", "1-2", "", "", "20230901", "N"});
    addStudent({"S004", "丁", "", "M", "", "1", "a", "1-2", "", "", "20230901", "N"});
    addStudent({"S005", "戊", "", "M", "", "1", "a", "1-2", "", "", "20230901", "N"});
    enrol("S002", "C01");
    exec("Insert Into FeeResult (STUD_NO, CLASS_NO, FEE_YM, FEE_CODE) Values ('S003', 'C01', '202309', '01')");
    exec("Insert Into FeeReceive (STUD_NO, CLASS_NO, FEE_YM, RECE_AMT) Values ('S004', 'C01', '202309', 1)");
    // Each of the first four students has exactly one obstacle. S005 has none, and a number that
    // does not exist is not refused either.
    const struct {
        const char *no, *refusal;
    } cases[] = {{"S001", "已有【Velmont銀行學生帳卡號】資料，不可刪除！"},
                 {"S002", "已有【編班】資料，不可刪除！"},
                 {"S003", "已有【學費計算】資料，不可刪除！"},
                 {"S004", "已有【收費】資料，不可刪除！"},
                 {"S005", ""},
                 {"NONE", ""}};
    for (const auto& c : cases) {
        bool ok = false;
        EXPECT_EQ(StudentDeleteRefusal(c.no, &ok), QString::fromUtf8(c.refusal)) << c.no;
        EXPECT_TRUE(ok);
    }
    // A count that cannot be read refuses: the receipts of S004 are never deleted.
    exec("Alter Table FeeReceive Rename To FeeReceiveGone");
    // ok starts out opposite to the expected value, here and in the loop above, so the function
    // has to set it itself.
    bool ok = true;
    StudentDeleteRefusal("S005", &ok);
    EXPECT_FALSE(ok);
    exec("Alter Table FeeReceiveGone Rename To FeeReceive");

    const QString t = failOn("FeeResult", "DELETE");
    exec("Insert Into FeeResult (STUD_NO, CLASS_NO, FEE_YM, FEE_CODE) Values ('S005', 'C01', '202309', '01')");
    // The failing deletion of the fee line must also undo the rest, so student and fee line are
    // both still there.
    EXPECT_FALSE(DeleteStudent("S005"));
    EXPECT_EQ(count("Select Count(*) From StudentMaster Where STUD_NO = 'S005'"), 1);
    EXPECT_EQ(count("Select Count(*) From FeeResult Where STUD_NO = 'S005'"), 1);
    exec("Drop Trigger " + t);
    // DeleteStudent removes the fee line along with the student and does not repeat the refusal
    // for calculated fees. Callers therefore have to ask StudentDeleteRefusal first.
    EXPECT_TRUE(DeleteStudent("S005"));
    EXPECT_EQ(count("Select Count(*) From StudentMaster Where STUD_NO = 'S005'"), 0);
    EXPECT_EQ(count("Select Count(*) From FeeResult Where STUD_NO = 'S005'"), 0);
}

}  // namespace
