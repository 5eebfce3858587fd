// Saving bills of the hand-made school's May, failures part-way, narrowed windows and the
// change tests.
#include "BillFixture.h"
#include "BillInputs.h"
#include "BillLoad.h"
#include "BillSave.h"
#include "DetailData.h"
#include "RunState.h"

namespace {

const QString kChanged = QStringLiteral("113/05 收費資料有異動，請執行【重新載入】的功能！");

class BillSave : public BillFixture {
protected:
    // Loads May and makes every row complete; bills above the limits are confirmed.
    void loadComplete()
    {
        LoadFeeData(w);
        completeRows();
        rec.clear();
    }
    bool save()
    {
        answer({MsgPort::Answer::Yes, MsgPort::Answer::Yes});
        const bool saved = SaveBills(w);
        rec.answers.clear();
        return saved;
    }
    QStringList changed()
    {
        QStringList list;
        EXPECT_TRUE(CheckFeeChanged("202405", list));
        return list;
    }
};

}  // namespace

TEST_F(BillSave, StoresEveryRowOfTheMonth)
{
    loadComplete();
    setCell(1, "LIST_TITLE", " 五月繳費單 ");
    setCell(1, "PDF_REMK", "請於期限內繳納");
    setCell(1, "PDF_VOCA_NAME_3", "O'Neil");
    setCell(4, "LIST_SEQ", " 2 ");
    setCell(4, "BANK_NO", "951");
    setCell(4, "DUE_DATE", "99/12/31");
    ASSERT_TRUE(save());
    // The questions about S001 (22000 on bill 1), S003 (22000) and S004 (45000), then the banner
    // stays down and the save is reported.
    ASSERT_EQ(rec.shown.size(), 3) << rec.texts().join('|').toStdString();
    EXPECT_EQ(rec.shown[2].text, QStringLiteral("存檔完畢！"));
    EXPECT_EQ(rec.shown[2].title, QStringLiteral("檢查"));
    EXPECT_EQ(w.saveStatus, BillSaveStatus::Saved);
    EXPECT_FALSE(w.bannerShown);

    EXPECT_EQ(savedLines(), QStringList({"S001|C01|1|01|15000|", "S001|C01|1|02|3000|", "S001|C01|1|1|-2000|FeeReceive",
                                         "S001|C02|2|05|6000|", "S002|C01|1|00|500|", "S002|C01|1|00|-1000|FeeReceive",
                                         "S002|C01|1|00|-1000|FeeReceive", "S002|C01|1|01|14000|",
                                         "S002|C01|1|02|3000|", "S003|C01|1|01|22000|", "S004|C02|1|05|45000|"}));
    EXPECT_EQ(rows("Select BANK_NO, DUE_DATE, LIST_TITLE, PDF_REMK, PDF_VOCA_NAME_3, PDF_VOCA_DESC_1 From FeeResultVirtualAcct"
                   " Where STUD_NO = 'S001' And FEE_CODE In ('01', '05') Order By FEE_CODE"),
              QStringList({"950|20240531|五月繳費單|請於期限內繳納|O'Neil|", "951|20101231||||"}));
    // Every line carries one stamp; texts are never NULL.
    EXPECT_EQ(rows("Select Distinct ENTRY_ID, ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME"
                   " From FeeResultVirtualAcct"),
              QStringList({"TESTER|20240510|093015|TESTER|20240510|093015"}));
    EXPECT_EQ(fetch("Select Count(*) From FeeResultVirtualAcct Where LIST_TITLE Is Null Or DATA_SOUR Is Null"
                    " Or PDF_VOCA_DESC_3 Is Null"),
              "0");
    EXPECT_TRUE(changed().isEmpty());

    // A reload takes the bill numbers back.
    LoadFeeData(w);
    EXPECT_EQ(cell(4, "LIST_SEQ"), "2");
    EXPECT_EQ(cell(1, "LIST_TITLE"), "五月繳費單");
    EXPECT_EQ(column("CHANGE_YN", 11), QStringList(11, ""));
}

TEST_F(BillSave, AStatementFailingPartWayLeavesTheDatabaseAsItWas)
{
    loadComplete();
    ASSERT_TRUE(save());
    const QStringList before = rows("Select * From FeeResultVirtualAcct Order By rowid");

    loadComplete();
    setCell(1, "LIST_SEQ", "5");
    const QString trigger = failOn("FeeResultVirtualAcct", "INSERT", "NEW.STUD_NO = 'S003'");
    EXPECT_FALSE(save());
    EXPECT_EQ(rows("Select * From FeeResultVirtualAcct Order By rowid"), before);
    EXPECT_FALSE(rec.texts().contains(QStringLiteral("存檔完畢！")));
    EXPECT_TRUE(rec.lastText().contains(QStringLiteral("SQL Command")) || rec.lastText().contains("refused"))
        << rec.lastText().toStdString();
    EXPECT_EQ(w.saveStatus, BillSaveStatus::NotSaved);

    // The stale-line delete fails too: still nothing.
    exec("Drop Trigger " + trigger);
    failOn("FeeResultVirtualAcct", "DELETE", "OLD.STUD_NO = 'S004'");
    rec.clear();
    EXPECT_FALSE(save());
    EXPECT_EQ(rows("Select * From FeeResultVirtualAcct Order By rowid"), before);
    EXPECT_FALSE(rec.texts().contains(QStringLiteral("存檔完畢！")));
}

TEST_F(BillSave, ANarrowedWindowReplacesOnlyItsStudents)
{
    loadComplete();
    ASSERT_TRUE(save());
    const QStringList others = rows("Select * From FeeResultVirtualAcct Where STUD_NO <> 'S001' Order By rowid");

    w.studNo = QStringLiteral("S001");
    loadComplete();
    ASSERT_EQ(cell(5, "STUD_NO"), "");
    for (int r = 1; r <= 4; ++r)
        setCell(r, "LIST_SEQ", QString::number(r));
    ASSERT_TRUE(save());
    EXPECT_EQ(rows("Select * From FeeResultVirtualAcct Where STUD_NO <> 'S001' Order By rowid"), others);
    EXPECT_EQ(savedLines("And STUD_NO = 'S001'"), QStringList({"S001|C01|1|01|15000|", "S001|C01|2|02|3000|",
                                                               "S001|C01|3|1|-2000|FeeReceive", "S001|C02|4|05|6000|"}));
}

TEST_F(BillSave, AStudentWithoutFeeLinesKeepsNoSavedLine)
{
    // S004 keeps a receipt but its fee line is gone after the load.
    runDirect({"Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_CODE, RECE_AMT) Values ('S004', '202405', 'C02', '00', 300)"});
    loadComplete();
    runDirect({"Delete From FeeResult Where STUD_NO = 'S004'"});
    ASSERT_TRUE(save());
    EXPECT_EQ(fetch("Select Count(*) From FeeResultVirtualAcct Where STUD_NO = 'S004'"), "0");
    EXPECT_EQ(fetch("Select Count(*) From FeeResultVirtualAcct"), "10");
    EXPECT_FALSE(w.bannerShown);
}

TEST_F(BillSave, TellsWhenTheMonthsFeeLinesChangedAfterTheSave)
{
    loadComplete();
    ASSERT_TRUE(save());
    EXPECT_FALSE(w.bannerShown);

    // C: S003's amount changed.
    runDirect({"Update FeeResult Set FEE_AMT = 21000 Where STUD_NO = 'S003' And FEE_YM = '202405'"});
    EXPECT_EQ(changed(), QStringList({"S003"}));
    // A: a new line for S001; B: S002's meal fee deleted (S002 keeps other fee lines).
    runDirect({"Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values ('202405', 'C02', 'S001', '02', 800)",
               "Delete From FeeResult Where STUD_NO = 'S002' And FEE_CODE = '02' And FEE_YM = '202405'"});
    // Each student once, in order; a receipt alone is no change.
    runDirect({"Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_CODE, RECE_AMT) Values ('S004', '202405', 'C02', '1', 5)"});
    EXPECT_EQ(changed(), QStringList({"S001", "S002", "S003"}));

    // A save of one untouched student raises the banner with its box once.
    w.studNo = QStringLiteral("S004");
    LoadFeeData(w);
    completeRows();
    rec.clear();
    ASSERT_TRUE(save());
    EXPECT_TRUE(w.bannerShown);
    EXPECT_EQ(w.bannerText, kChanged);
    EXPECT_EQ(rec.texts(), QStringList({rec.shown[0].text, kChanged, QStringLiteral("存檔完畢！")}));
    // Saved again while the banner shows: no box of its own.
    rec.clear();
    ASSERT_TRUE(save());
    EXPECT_EQ(rec.texts().count(kChanged), 0);
    EXPECT_TRUE(w.bannerShown);

    // Saving the whole month lowers it.
    w.studNo.clear();
    loadComplete();
    ASSERT_TRUE(save());
    EXPECT_FALSE(w.bannerShown);
}

TEST_F(BillSave, AFeeLineSplitOverTwoBillsIsNoChange)
{
    runDirect({"Insert Into FeeResultVirtualAcct (FEE_YM, STUD_NO, CLASS_NO, LIST_SEQ, FEE_CODE, FEE_AMT, DATA_SOUR) Values"
               " ('202405', 'S003', 'C01', 1, '01', 12000, ''), ('202405', 'S003', 'C01', 2, '01', 10000, NULL)"});
    QStringList list;
    ASSERT_TRUE(CheckFeeChanged("202405", list));
    EXPECT_FALSE(list.contains("S003"));
    EXPECT_EQ(list, QStringList({"S001", "S002", "S004"}));

    // For December 2010 the banner begins with 99/12.
    runDirect({"Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values ('201012', 'C01', 'S001', '01', 1)"});
    UpdateChangeBanner(w, "201012");
    EXPECT_EQ(w.bannerText, QStringLiteral("99/12 收費資料有異動，請執行【重新載入】的功能！"));
    EXPECT_EQ(rec.lastText(), w.bannerText);
}

TEST_F(BillSave, AFailedChangeTestKeepsTheBannerRaised)
{
    loadComplete();
    ASSERT_TRUE(save());
    runDirect({"Alter Table FeeResult Rename To FeeResultAway"});
    rec.clear();
    UpdateChangeBanner(w, "202405");
    EXPECT_TRUE(w.bannerShown);
    EXPECT_EQ(w.bannerText, kChanged);
    EXPECT_EQ(rec.shown.size(), 1);  // only the statement box
    QStringList list{"x"};
    EXPECT_FALSE(CheckFeeChanged("202405", list));
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(BillSave, RefusesToWriteOverBillsAnotherSeatSaved)
{
    loadComplete();
    ASSERT_TRUE(save());
    loadComplete();
    // Another seat saves S002's bills again after our load.
    runDirect({"Update FeeResultVirtualAcct Set LIST_SEQ = 2, MODIFY_ID = 'OTHER', MODIFY_TIME = '235959'"
               " Where STUD_NO = 'S002'"});
    const QStringList theirs = rows("Select * From FeeResultVirtualAcct Order By rowid");
    setCell(1, "LIST_SEQ", "3");
    EXPECT_FALSE(save());
    EXPECT_EQ(rows("Select * From FeeResultVirtualAcct Order By rowid"), theirs);
    EXPECT_EQ(rec.lastText(), kRowsChangedMessage);
    EXPECT_FALSE(rec.texts().contains(QStringLiteral("存檔完畢！")));
    // Loaded again, the save goes through.
    loadComplete();
    EXPECT_EQ(cell(5, "LIST_SEQ"), "2");
    EXPECT_TRUE(save());
}

TEST_F(BillSave, BillsAbove40000AreSavedAsTheyStand)
{
    loadComplete();
    ASSERT_TRUE(save());
    EXPECT_EQ(fetch("Select FEE_AMT From FeeResultVirtualAcct Where STUD_NO = 'S004'"), "45000");
    EXPECT_TRUE(rec.shown[1].text.contains(QStringLiteral("林美美 ( 第 11 筆 ) ")));
}
