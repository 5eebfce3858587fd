/*
 * Runs data repairs on a temporary database and checks the rows, flags and messages they leave. A
 * repair set is installed with SetRepairSet, the institution number in CorpMaster selects the
 * patches, and ApplyCustomerPatches or ApplyFixRecordPatch carries them out. VersionUpdate and
 * FixRecord remember what is finished, so most tests run a repair a second time to see that it
 * changes nothing or that it resumes after a failure. The repair set outlives a single test and is
 * therefore emptied before and after each one that uses the fixture. The last test needs no
 * database and covers reading the set from a JSON file.
 */
#include "CustomerPatches.h"
#include "RunState.h"
#include "RepairRegister.h"
#include "LoginDb.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Student, class, month and amount together pick the row. The month is the one AddReceipt and
// AddFeeLine write, so an operation built here matches their rows. Other fields keep their
// defaults unless a test sets them.
PatchOp Receipt(PatchOpKind kind, const char* stud, const char* cls, const char* amount)
{
    PatchOp op;
    op.kind = kind;
    op.studNo = stud;
    op.classNo = cls;
    op.feeYm = "201005";
    op.amount = amount;
    return op;
}

// As Receipt, with the fee code as a further part of the key.
PatchOp FeeLine(PatchOpKind kind, const char* stud, const char* cls, const char* code, const char* amount)
{
    PatchOp op;
    op.kind = kind;
    op.studNo = stud;
    op.classNo = cls;
    op.feeYm = "201005";
    op.feeCode = code;
    op.amount = amount;
    return op;
}

struct RepairFixture : LoginDb {
    void SetUp() override
    {
        LoginDb::SetUp();
        gUserID = "MARY";
        SetRepairSet({});
        // The blanks around the number are deliberate test data: patches listed for "22223333"
        // must still find this institution.
        exec("Insert Into CorpMaster (CORP_NO, UNIF_NO) Values ('00', ' 22223333 ')");
    }
    void TearDown() override
    {
        SetRepairSet({});
        LoginDb::TearDown();
    }
    void AddReceipt(const char* stud, const char* cls, const char* amount)
    {
        // The user OLD marks rows from before a repair, while rows a repair inserts carry MARY.
        // RECE_CODE 6 is also the code an operation gets when the file names none.
        exec(QString("Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_CODE, RECE_AMT, ENTRY_ID) "
                        "Values ('%1','201005','%2','6',%3,'OLD')").arg(stud, cls, amount));
    }
    void AddFeeLine(const char* stud, const char* cls, const char* code, const char* amount)
    {
        exec(QString("Insert Into FeeResult (STUD_NO, FEE_YM, CLASS_NO, FEE_CODE, FEE_AMT, ADJ_AMT) "
                        "Values ('%1','201005','%2','%3',%4,0)").arg(stud, cls, code, amount));
    }
    QString Flag(const char* id) { return fetch(QString("Select VERUP_YN From VersionUpdate Where VERUP_ID='%1'").arg(id)); }
};

}  // namespace

TEST_F(RepairFixture, BankHistoryRowsAreRegisteredOnce)
{
    RegisterDataUpdate();
    RegisterDataUpdatePart2();
    RegisterDataUpdatePart3();
    ApplyCustomerPatches();
    ApplyFixRecordPatch();
    // Exactly three rows, although the two patch runs came in between: with an empty repair set
    // they register nothing.
    EXPECT_EQ(fetch("Select group_concat(VERUP_ID || ':' || MAIN_PROG || ':' || VERUP_DATE || ':' || VERUP_YN || ':' "
                       "|| REMK || ':' || ENTRY_ID, '|') From VersionUpdate"),
              "20100511001:Report_19:20100511::FeeReceiveHistory資料Update:MARY|"
              "20100517001:Report_19:20100517::FeeReceiveHistory資料Update_Part2:MARY|"
              "20100801001:Report_20:20100801::FeeReceiveHistory資料Update_Part3:MARY");
    // One row is altered so that registering again would show if it overwrote the flag or added a
    // duplicate.
    exec("Update VersionUpdate Set VERUP_YN='Y', REMK='x' Where VERUP_ID='20100511001'");
    RegisterDataUpdate();
    RegisterDataUpdatePart2();
    RegisterDataUpdatePart3();
    EXPECT_EQ(count("Select Count(*) From VersionUpdate"), 3);
    EXPECT_EQ(Flag("20100511001"), "Y");
    EXPECT_EQ(count("Select Count(*) From FixRecord"), 0);
}

TEST_F(RepairFixture, CustomerPatchesRunInOrderAndOnlyUntilMarked)
{
    // Only the id is given, so the remark and the marking come from the defaults; the remark is
    // checked further down.
    CustomerPatch move{"20100617001"};
    PatchOp m = Receipt(PatchOpKind::ReceiptCorrect, "S1", "C1", "3000");
    m.newClassNo = "C2";
    move.ops << m << m;  // the second finds nothing left to move
    // This marking ties the whole patch to its first delete: while the payment to be removed is
    // absent, the inserts must not run either. Otherwise the 2000 and 3000 would be added without
    // the 5000 going away.
    CustomerPatch split{"20100526001", "FeeReceive資料修改", PatchMarking::GatedByFirstDelete};
    PatchOp del = Receipt(PatchOpKind::ReceiptDelete, "S2", "C1", "5000");
    PatchOp ins1 = Receipt(PatchOpKind::ReceiptInsert, "S2", "C2", "2000");
    ins1.receDate = "20100520";
    ins1.remk = "PAY0520.txt";
    ins1.receNo = "R1";
    PatchOp ins2 = ins1;
    ins2.classNo = "C3";
    ins2.amount = "3000";
    split.ops << del << ins1 << ins2;
    // Two customers are listed, and only the second has the number in CorpMaster.
    SetRepairSet({{{"11112222", "甲園", {}}, {"22223333", "乙園", {split, move}}}, ""});

    AddReceipt("S1", "C1", "3000");
    ApplyCustomerPatches();
    // The payment to split is not there: nothing runs, the row stays "N".
    EXPECT_EQ(Flag("20100526001"), "N");
    // A patch that is still waiting does not hold up the ones after it.
    EXPECT_EQ(Flag("20100617001"), "Y");
    EXPECT_EQ(fetch("Select CLASS_NO From FeeReceive Where STUD_NO='S1'"), "C2");
    EXPECT_EQ(fetch("Select MAIN_PROG || REMK From VersionUpdate Where VERUP_ID='20100617001'"), "22223333乙園FeeReceive資料修改");

    AddReceipt("S2", "C1", "5000");
    exec("Update FeeReceive Set CLASS_NO='C1' Where STUD_NO='S1'");  // would be moved again if it ran
    ApplyCustomerPatches();
    EXPECT_EQ(Flag("20100526001"), "Y");
    EXPECT_EQ(fetch("Select CLASS_NO From FeeReceive Where STUD_NO='S1'"), "C1");
    // The inserted rows take their amount as the original amount too, and carry the current user.
    EXPECT_EQ(fetch("Select group_concat(CLASS_NO || ':' || RECE_AMT || ':' || ORI_RECE_AMT || ':' || REMK || ':' || "
                       "RECE_NO || ':' || ENTRY_ID, '|') From FeeReceive Where STUD_NO='S2'"),
              "C2:2000:2000:PAY0520.txt:R1:MARY|C3:3000:3000:PAY0520.txt:R1:MARY");
    // Both halves of the split share one entry date and time.
    EXPECT_EQ(count("Select Count(Distinct ENTRY_DATE || ENTRY_TIME) From FeeReceive Where STUD_NO='S2'"), 1);
    // Still one row for each patch after two runs.
    EXPECT_EQ(count("Select Count(*) From VersionUpdate"), 2);
}

// The repair-set file need not name the remarks: each patch id has its own, after the
// customer's name; a suffix the file names is used as it is.
TEST_F(RepairFixture, RemarksFromAFileWithoutSuffixesFollowThePatchId)
{
    QFile f(tmp.file("DataRepairs.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"customers":[{"unifNo":"22223333","name":"甲園","patches":[
          {"verupId":"20100519001","ops":[]},{"verupId":"20100805001","ops":[]},
          {"verupId":"20100630001","remarkSuffix":"資料補正","ops":[]}]}]})");
    // Closing writes the buffered text out before the loader opens the file.
    f.close();
    RepairSet set;
    QString error;
    ASSERT_TRUE(LoadRepairSet(f.fileName(), &set, &error)) << error.toStdString();
    SetRepairSet(set);
    ApplyCustomerPatches();
    // The inner query fixes the order, since group_concat has none of its own. Each patch here has
    // no operations and is marked Y at once.
    EXPECT_EQ(fetch("Select group_concat(VERUP_ID || ':' || MAIN_PROG || ':' || VERUP_YN || ':' || REMK, '|') "
                    "From (Select * From VersionUpdate Order By VERUP_ID)"),
              "20100519001:22223333:Y:甲園學費資料特殊處理|"
              "20100630001:22223333:Y:甲園資料補正|"
              "20100805001:22223333:Y:甲園FeeReceive資料修改");
}

TEST_F(RepairFixture, OtherInstitutionGetsNothing)
{
    CustomerPatch p{"20100519001", "學費資料特殊處理"};
    p.ops << FeeLine(PatchOpKind::FeeLineDelete, "S1", "C1", "01", "-500");
    // The listed number is the true one without its last digit, so a comparison by prefix would
    // wrongly match. The number for the post-office fix differs as well.
    SetRepairSet({{{"2222333", "乙", {p}}}, "99998888"});
    // A row the patch would delete if it ran, so the final count proves that it did not.
    AddFeeLine("S1", "C1", "01", "-500");
    ApplyCustomerPatches();
    ApplyFixRecordPatch();
    EXPECT_EQ(count("Select Count(*) From VersionUpdate"), 0);
    EXPECT_EQ(count("Select Count(*) From FeeResult"), 1);
}

TEST_F(RepairFixture, InsertsCountAsPresentOnceAndGateTheMarking)
{
    CustomerPatch p{"20100609001", "FeeReceive資料修改", PatchMarking::WhenInsertsPresent};
    p.ops << FeeLine(PatchOpKind::FeeLineInsert, "S1", "C2", "01", "1200")
          << FeeLine(PatchOpKind::FeeLineInsert, "S1", "C2", "02", "800");
    PatchOp h;
    h.kind = PatchOpKind::HistoryFeeUpdate;
    // The apostrophe checks that receipt numbers reach the statement correctly quoted.
    h.receNos = {"R1", "R'2"};
    h.corpAmt = "10";
    p.ops << h;
    exec("Insert Into FeeReceiveHistory (RECE_NO, CORP_AMT) Values ('R1', 5), ('R''2', 5), ('R3', 5)");
    AddFeeLine("S1", "C2", "09", "1200");  // the same amount under another code counts as present

    EXPECT_TRUE(ApplyPatch(p));
    // The first insert is skipped because its amount is already there under code 09, and only code
    // 02 is added: 1 + 1 = 2.
    EXPECT_EQ(count("Select Count(*) From FeeResult Where STUD_NO='S1'"), 2);
    EXPECT_EQ(fetch("Select ORI_FEE_AMT || ':' || ADJ_AMT || ':' || FEE_AMT || ':' || ADJ_CODE || ':' || ENTRY_ID "
                       "From FeeResult Where FEE_CODE='02'"),
              "800:0:800::MARY");
    // R1 and R'2 are in the list and get 10; R3 is not and keeps its 5.
    EXPECT_EQ(fetch("Select group_concat(CORP_AMT, ',') From FeeReceiveHistory"), "10,10,5");

    // Twice present: nothing inserted, not marked.
    exec("Delete From VersionUpdate");
    exec("Insert Into VersionUpdate (VERUP_ID, VERUP_YN) Values ('20100609001','N')");
    // A second line of the same 800 breaks the condition that each insert is present exactly once.
    AddFeeLine("S1", "C2", "02", "800");
    EXPECT_FALSE(ApplyPatch(p));
    EXPECT_EQ(Flag("20100609001"), "N");
    // The two lines from before plus the one added by hand: the patch inserted nothing.
    EXPECT_EQ(count("Select Count(*) From FeeResult Where STUD_NO='S1'"), 3);
}

TEST_F(RepairFixture, CorrectionsChangeEveryMatchingRowAndOnlyNamedColumns)
{
    AddFeeLine("S1", "C1", "01", "3000");
    // An exact duplicate, so the correction must reach both rows and not stop at the first.
    AddFeeLine("S1", "C1", "01", "3000");
    AddReceipt("S2", "C1", "1500");
    CustomerPatch p{"20100614001", QStringLiteral("FeeReceive資料修改"), PatchMarking::Always, {}};
    PatchOp fee = FeeLine(PatchOpKind::FeeLineCorrect, "S1", "C1", "01", "3000");
    // 3000 with an adjustment of -200 gives 2800. Both columns are named because the correction
    // writes just what it is given.
    fee.newFeeAmt = "2800";
    fee.newAdjAmt = "-200";
    // This local name hides the fixture's message recorder for the rest of the test.
    PatchOp rec = Receipt(PatchOpKind::ReceiptCorrect, "S2", "C1", "1500");
    rec.newReceAmt = "1000";
    rec.newOriReceAmt = "1000";
    // A delete that matches no row is not a failure, so the patch still counts as done.
    PatchOp gone = Receipt(PatchOpKind::ReceiptDelete, "S9", "C1", "1");
    p.ops << fee << rec << gone;
    exec("Insert Into VersionUpdate (VERUP_ID, VERUP_YN) Values ('20100614001','N')");
    EXPECT_TRUE(ApplyPatch(p));
    EXPECT_EQ(fetch("Select group_concat(FEE_AMT || '/' || ADJ_AMT, ',') From FeeResult"), "2800/-200,2800/-200");
    // The user stays OLD, since the correction did not name that column.
    EXPECT_EQ(fetch("Select RECE_AMT || '/' || ORI_RECE_AMT || '/' || ENTRY_ID From FeeReceive"), "1000/1000/OLD");
    EXPECT_EQ(Flag("20100614001"), "Y");
    // Run again: nothing matches any more, still nothing breaks.
    EXPECT_TRUE(ApplyPatch(p));
    EXPECT_EQ(fetch("Select group_concat(FEE_AMT, ',') From FeeResult"), "2800,2800");
}

TEST_F(RepairFixture, FailedStatementUndoesThePatchAndLeavesItUnmarked)
{
    AddFeeLine("S1", "C1", "01", "-500");
    AddFeeLine("S2", "C1", "01", "-700");
    CustomerPatch p{"20100519001", "學費資料特殊處理", PatchMarking::Always, {}};
    p.ops << FeeLine(PatchOpKind::FeeLineDelete, "S1", "C1", "01", "-500")
          << FeeLine(PatchOpKind::FeeLineDelete, "S2", "C1", "01", "-700");
    SetRepairSet({{{"22223333", "甲", {p}}}, ""});
    // The trigger makes only the second delete fail. The first has already succeeded by then, so
    // finding both rows afterwards proves that it was rolled back.
    const QString trigger = failOn("FeeResult", "DELETE", "OLD.STUD_NO = 'S2'");
    ApplyCustomerPatches();
    EXPECT_EQ(rec.shown.size(), 1);
    // The row itself survives the rollback with N, which lets the next run try the patch again.
    EXPECT_EQ(Flag("20100519001"), "N");
    EXPECT_EQ(count("Select Count(*) From FeeResult"), 2);
    exec("Drop Trigger " + trigger);
    ApplyCustomerPatches();
    EXPECT_EQ(Flag("20100519001"), "Y");
    EXPECT_EQ(count("Select Count(*) From FeeResult"), 0);
    EXPECT_EQ(fetch("Select REMK From VersionUpdate"), "甲學費資料特殊處理");
}

TEST_F(RepairFixture, PostOfficeFixKeepsFirstAmountsAndCloses)
{
    SetRepairSet({{}, "22223333"});
    // Replaces the fixture's row, whose number has blanks around it, by the plain number.
    exec("Delete From CorpMaster");
    exec("Insert Into CorpMaster (CORP_NO, UNIF_NO) Values ('00', '22223333')");
    ApplyFixRecordPatch();  // no post-office row: no record, nothing to fix
    EXPECT_EQ(count("Select Count(*) From FixRecord"), 0);

    // Two amount ranges for the same bank lead to two records in FixRecord, yet each receipt is
    // lowered only once. The 15 is what comes off: 1015 - 15 = 1000.
    exec("Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) "
            "Values ('700', 0, 20000, 'P1', 'B1', 0, 15), ('700', 20001, 40000, 'P1', 'B1', 0, 15)");
    // S1 has no original amount and gets 1015 stored there. S2 already has one, which is kept and
    // lowered from, so 2000 also becomes 1000. S3 lacks POST in its remark and S4 is of another
    // month, so both stay.
    exec("Insert Into FeeReceive (STUD_NO, FEE_YM, RECE_AMT, ORI_RECE_AMT, REMK) Values "
            "('S1', '201001', 1015, NULL, 'xPOSTx'), ('S2', '201001', 2000, 1015, 'POST'), "
            "('S3', '201001', 1015, NULL, 'BANK'), ('S4', '201002', 1015, NULL, 'POST')");
    ApplyFixRecordPatch();
    EXPECT_EQ(fetch("Select group_concat(STUD_NO || ':' || RECE_AMT || ':' || ifnull(ORI_RECE_AMT,'-'), ' ') From FeeReceive"),
              "S1:1000:1015 S2:1000:1015 S3:1015:- S4:1015:-");
    // The records are entered as Admin, not as the current user MARY.
    EXPECT_EQ(fetch("Select group_concat(FIX_YN || UNIF_NO || BANK_NO || ENTRY_ID, ' ') From FixRecord"),
              "Y22223333700Admin Y22223333700Admin");
    // Closed: a later receipt of the month is left alone.
    exec("Insert Into FeeReceive (STUD_NO, FEE_YM, RECE_AMT, REMK) Values ('S5', '201001', 1015, 'POST')");
    ApplyFixRecordPatch();
    // S5 would qualify by month and remark, but the closed records keep its 1015 as it is.
    EXPECT_EQ(fetch("Select group_concat(RECE_AMT, ' ') From FeeReceive"), "1000 1000 1015 1015 1015");
}

TEST_F(RepairFixture, PostOfficeFixFailingMidwayLeavesNothingAndRunsAgain)
{
    SetRepairSet({{}, "22223333"});
    exec("Delete From CorpMaster");
    exec("Insert Into CorpMaster (CORP_NO, UNIF_NO) Values ('00', '22223333')");
    exec("Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) "
            "Values ('700', 0, 20000, 'P1', 'B1', 0, 15)");
    exec("Insert Into FeeReceive (STUD_NO, FEE_YM, RECE_AMT, ORI_RECE_AMT, REMK) Values ('S1', '201001', 1015, NULL, 'POST')");
    // The record and the first update have run when the lowering of the amount fails.
    const QString trigger = failOn("FeeReceive", "UPDATE", "NEW.RECE_AMT <> OLD.RECE_AMT");
    ApplyFixRecordPatch();
    EXPECT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(count("Select Count(*) From FixRecord"), 0);
    // The original amount is empty again, so the earlier update was undone together with the
    // record.
    EXPECT_EQ(fetch("Select RECE_AMT || ':' || ifnull(ORI_RECE_AMT, '-') From FeeReceive"), "1015:-");
    exec("Drop Trigger " + trigger);
    ApplyFixRecordPatch();
    EXPECT_EQ(fetch("Select RECE_AMT || ':' || ORI_RECE_AMT From FeeReceive"), "1000:1015");
    // One record and not two: the failed run left none behind.
    EXPECT_EQ(fetch("Select group_concat(FIX_YN, ' ') From FixRecord"), "Y");
}

TEST(RepairSetFile, MissingEmptyAndBadFiles)
{
    TempDir t;
    RepairSet set;
    // A missing file is no error; it means that there are no repairs.
    EXPECT_TRUE(LoadRepairSet(t.file("none.json"), &set));
    EXPECT_TRUE(set.customers.isEmpty());
    // Each call replaces the same file, which is closed when the lambda returns and so is complete
    // before it is loaded.
    auto write = [&](const char* text) {
        QFile f(t.file("r.json"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
    };
    write(R"({"fixRecordUnifNo":"44445555","customers":[{"unifNo":"22223333","name":"乙園","patches":[
          {"verupId":"20100609001","ops":[{"kind":"feeLineInsert","studNo":"S1","classNo":"C2","feeYm":"201005",
           "feeCode":"01","amount":1200},{"kind":"historyFeeUpdate","receNos":["R1"],"corpAmt":"10"}]}]}]})");
    QString error;
    ASSERT_TRUE(LoadRepairSet(t.file("r.json"), &set, &error)) << error.toStdString();
    ASSERT_EQ(set.customers.size(), 1);
    EXPECT_EQ(set.fixRecordUnifNo, "44445555");
    ASSERT_EQ(set.customers[0].patches.size(), 1);
    // The file names no marking; this patch id brings its own.
    EXPECT_EQ(set.customers[0].patches[0].marking, PatchMarking::WhenInsertsPresent);
    // The amount is a bare number in the file and becomes text in the operation.
    EXPECT_EQ(set.customers[0].patches[0].ops[0].amount, "1200");
    EXPECT_EQ(set.customers[0].patches[0].ops[0].receCode, "6");

    // Everything but the amount is well formed. An amount that is not a plain number makes the
    // load of the whole file fail.
    write(R"({"customers":[{"unifNo":"1","patches":[{"verupId":"20100609001","ops":[
          {"kind":"receiptCorrect","studNo":"S","classNo":"C","feeYm":"201005","amount":"1; Delete From FeeResult","newClassNo":"D"}]}]}]})");
    EXPECT_FALSE(LoadRepairSet(t.file("r.json"), &set, &error));
    // The set still held a customer from the load before, so a failed load must empty it and not
    // leave old repairs in force.
    EXPECT_TRUE(set.customers.isEmpty());
    write("not json");
    EXPECT_FALSE(LoadRepairSet(t.file("r.json"), &set, &error));
}
