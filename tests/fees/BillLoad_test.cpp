// Loading a month's fee lines and receipts into bills, over the hand-made school.
#include "BillFixture.h"
#include "BillLoad.h"
#include "BillSave.h"
#include "DetailData.h"
#include "RunState.h"

namespace {

class BillLoad : public BillFixture {
protected:
    // A saved bill line of May.
    QString saved(const char* stud, const char* cls, const char* code, int seq, const char* amt, const char* sour,
                  const char* title, const char* extra = "")
    {
        return QStringLiteral("Insert Into FeeResultVirtualAcct (FEE_YM, STUD_NO, CLASS_NO, FEE_CODE, LIST_SEQ, FEE_AMT,"
                              " DATA_SOUR, LIST_TITLE, BANK_NO, DUE_DATE, PDF_REMK, PDF_VOCA_DESC_1, PDF_VOCA_NAME_1)"
                              " Values ('202405', '%1', '%2', '%3', %4, %5, '%6', '%7', '950', '20240531', '印%8',"
                              " '園長%8', '張%8')")
            .arg(stud, cls, code)
            .arg(seq)
            .arg(amt, sour, title, extra);
    }
};

}  // namespace

TEST_F(BillLoad, FirstLoadPutsEveryLineOfAStudentAndClassOnBillOne)
{
    LoadFeeData(w);
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|').toStdString();
    EXPECT_EQ(w.saveStatus, BillSaveStatus::NotSaved);
    EXPECT_EQ(column("STUD_NO", 12), QStringList({"S001", "S001", "S001", "S001", "S002", "S002", "S002", "S002",
                                                  "S002", "S003", "S004", ""}));
    EXPECT_EQ(column("CLASS_NO", 11),
              QStringList({"C01", "C01", "C01", "C02", "C01", "C01", "C01", "C01", "C01", "C01", "C02"}));
    EXPECT_EQ(column("FEE_CODE", 11), QStringList({"01", "02", "1", "05", "00", "00", "00", "01", "02", "01", "05"}));
    // Both on-site payments of 1,000 stay: together they take 2,000 off the bill.
    EXPECT_EQ(column("FEE_AMT", 11), QStringList({"15,000", "3,000", "-2,000", "6,000", "500", "-1,000", "-1,000",
                                                  "14,000", "3,000", "22,000", "45,000"}));
    EXPECT_EQ(column("FEE_DESC", 11), QStringList({"學費", "餐點費", "代收繳費", "才藝費", "前期餘額", "現場繳費", "現場繳費",
                                                   "學費", "餐點費", "學費", "才藝費"}));
    EXPECT_EQ(column("DATA_SOUR", 4), QStringList({"", "", "FeeReceive", ""}));
    EXPECT_EQ(column("LIST_SEQ", 11), QStringList(11, "1"));
    EXPECT_EQ(column("NAME_CHI", 5), QStringList({"王小明", "王小明", "王小明", "王小明", "李小華"}));
    EXPECT_EQ(column("CLASS_NAME_CHI", 4), QStringList({"大班甲", "大班甲", "大班甲", "才藝班"}));
    EXPECT_EQ(cell(1, "REMK"), "五月學費");
    EXPECT_EQ(cell(3, "REMK"), "ATM");
    EXPECT_EQ(cell(1, "FEE_YM"), "202405");
    // Nothing is saved yet, so every student's fee lines count as changed.
    EXPECT_EQ(column("CHANGE_YN", 11), QStringList(11, "Y"));
    for (const char* f : {"BANK_NO", "BANK_NICK", "DUE_DATE", "PDF_REMK", "LIST_CLASS_AMT", "LIST_TITLE"})
        EXPECT_EQ(column(f, 11), QStringList(11, "")) << f;
    // Every row of the store carries its number twice, loaded or not.
    EXPECT_EQ(gDetailData.rows(), 5000);
    EXPECT_EQ(gDetailData.cell(11, 1), "0011");
    EXPECT_EQ(cell(11, "ORI_SEQ"), "0011");
    EXPECT_EQ(cell(5000, "ORI_SEQ"), "5000");
    EXPECT_EQ(gDetailData.cell(5000, 1), "5000");
}

TEST_F(BillLoad, ReloadTakesOverNumbersTitlesAndSignersButNotBankDueDateOrRemark)
{
    runDirect({saved("S001", "C01", "01", 2, "15000", "", "T2", "一"), saved("S001", "C01", "02", 1, "3000", "", "T1"),
               saved("S001", "C01", "1", 2, "-2000", "FeeReceive", "TR"), saved("S001", "C02", "05", 3, "6000", "", "T3"),
               // The receipt line of S002 was saved first: the "00" fee line still takes its own saved line.
               saved("S002", "C01", "00", 2, "-1000", "FeeReceive", "RR"),
               saved("S002", "C01", "00", 3, "500", "", "FF"),
               // A bill number 0 loads as bill 1.
               saved("S003", "C01", "01", 0, "22000", "", "T0")});
    LoadFeeData(w);
    EXPECT_EQ(column("STUD_NO", 11), QStringList({"S001", "S001", "S001", "S001", "S002", "S002", "S002", "S002",
                                                  "S002", "S003", "S004"}));
    // S001/C01: bill 1 (the meal fee and the receipt, which follows the class's lowest fee bill),
    // then bill 2; each bill in fetched order.
    EXPECT_EQ(column("FEE_CODE", 11), QStringList({"02", "1", "01", "05", "01", "02", "00", "00", "00", "01", "05"}));
    EXPECT_EQ(column("LIST_SEQ", 11), QStringList({"1", "1", "2", "3", "1", "1", "3", "3", "3", "1", "1"}));
    EXPECT_EQ(column("LIST_TITLE", 11), QStringList({"T1", "T1", "T2", "T3", "", "", "FF", "FF", "FF", "T0", ""}));
    EXPECT_EQ(column("DATA_SOUR", 9), QStringList({"", "FeeReceive", "", "", "", "", "", "FeeReceive", "FeeReceive"}));
    EXPECT_EQ(cell(3, "PDF_VOCA_DESC_1"), "園長一");
    EXPECT_EQ(cell(3, "PDF_VOCA_NAME_1"), "張一");
    for (const char* f : {"BANK_NO", "BANK_NICK", "DUE_DATE", "PDF_REMK"})
        EXPECT_EQ(column(f, 11), QStringList(11, "")) << f;
    // S001's saved fee lines agree with the calculation; S002 has fee lines without bills,
    // S003's bill is saved as it stands, S004 has none.
    EXPECT_EQ(column("CHANGE_YN", 11), QStringList({"", "", "", "", "Y", "Y", "Y", "Y", "Y", "", "Y"}));
    EXPECT_EQ(w.saveStatus, BillSaveStatus::NotSaved);
}

TEST_F(BillLoad, NarrowsToTheStudentOrToTheStudentsOfTheClass)
{
    w.studNo = QStringLiteral(" s001 ");
    w.classNo = QStringLiteral("C02");  // ignored while a student is given
    LoadFeeData(w);
    EXPECT_EQ(column("STUD_NO", 5), QStringList({"S001", "S001", "S001", "S001", ""}));
    EXPECT_EQ(column("ORI_SEQ", 4), QStringList({"0001", "0002", "0003", "0004"}));
    // The rows after the kept ones are empty in every cell, the row number included.
    EXPECT_TRUE(gDetailData.cell(5, 1).isEmpty());
    EXPECT_TRUE(cell(5, "ORI_SEQ").isEmpty());
    EXPECT_EQ(w.saveStatus, BillSaveStatus::NotSaved);

    w.studNo.clear();
    w.classNo = QStringLiteral("c02");
    LoadFeeData(w);
    // S001 keeps the rows of both classes; S004 follows in loaded order.
    EXPECT_EQ(column("STUD_NO", 6), QStringList({"S001", "S001", "S001", "S001", "S004", ""}));
    EXPECT_EQ(column("ORI_SEQ", 5), QStringList({"0001", "0002", "0003", "0004", "0011"}));
    EXPECT_EQ(gDetailData.cell(5, 1), "0005");
    EXPECT_EQ(column("CHANGE_YN", 5), QStringList(5, "Y"));
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(BillLoad, AStudentWithoutLinesEndsInNoDataWithTheMessage)
{
    w.studNo = QStringLiteral("S009");
    w.studName = QStringLiteral("無名");
    LoadFeeData(w);
    EXPECT_EQ(w.saveStatus, BillSaveStatus::NoData);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].text, QStringLiteral("年月：113/05\r\n學生：S009 - 無名\r\n無資料！"));
    EXPECT_EQ(rec.shown[0].title, QStringLiteral("重新載入"));
    EXPECT_TRUE(cell(1, "STUD_NO").isEmpty());

    rec.clear();
    w.studNo.clear();
    w.classNo = QStringLiteral("C09");
    w.className = QStringLiteral("夜間班");
    LoadFeeData(w);
    EXPECT_EQ(rec.lastText(), QStringLiteral("年月：113/05\r\n班級：C09 - 夜間班\r\n無資料！"));

    // An empty month without a filter is no refusal.
    rec.clear();
    w.classNo.clear();
    w.feeMm = QStringLiteral("7");
    LoadFeeData(w);
    EXPECT_EQ(w.saveStatus, BillSaveStatus::NotSaved);
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(BillLoad, ChangedStudentsLoadAlone)
{
    // Everything of May saved as the calculation stands.
    LoadFeeData(w);
    completeRows();
    answer({MsgPort::Answer::Yes, MsgPort::Answer::Yes});
    ASSERT_TRUE(SaveBills(w)) << rec.texts().join('|').toStdString();

    rec.clear();
    LoadChangedFeeData(w);
    EXPECT_EQ(w.saveStatus, BillSaveStatus::NoData);
    EXPECT_TRUE(cell(1, "STUD_NO").isEmpty());
    EXPECT_EQ(cell(1, "ORI_SEQ"), "0001");
    EXPECT_TRUE(rec.shown.isEmpty());

    // S003's fee changes and S001 gets a new item.
    runDirect({"Update FeeResult Set FEE_AMT = 21000 Where STUD_NO = 'S003' And FEE_YM = '202405'",
               "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values ('202405', 'C02', 'S001', '02', 800)"});
    LoadChangedFeeData(w);
    EXPECT_EQ(column("STUD_NO", 7), QStringList({"S001", "S001", "S001", "S001", "S001", "S003", ""}));
    // The new item has no saved bill: it comes on bill 1 like the rest.
    EXPECT_EQ(column("FEE_CODE", 6), QStringList({"01", "02", "1", "02", "05", "01"}));
    EXPECT_EQ(column("CHANGE_YN", 6), QStringList(6, "Y"));
    EXPECT_EQ(cell(6, "FEE_AMT"), "21,000");
    EXPECT_EQ(w.saveStatus, BillSaveStatus::NotSaved);

    // A failed change test leaves the rows as they are and raises the banner.
    runDirect({"Alter Table FeeResultVirtualAcct Rename To FeeResultVirtualAcctAway"});
    rec.clear();
    LoadChangedFeeData(w);
    EXPECT_EQ(cell(6, "STUD_NO"), "S003");
    EXPECT_TRUE(w.bannerShown);
    EXPECT_EQ(w.bannerText, QStringLiteral("113/05 收費資料有異動，請執行【重新載入】的功能！"));
    EXPECT_EQ(rec.shown.size(), 1);  // the statement box
}

TEST_F(BillLoad, AFailedLoadHoldsNoLine)
{
    LoadFeeData(w);
    runDirect({"Alter Table CodeFee Rename To CodeFeeAway"});
    rec.clear();
    LoadFeeData(w);
    EXPECT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(cell(1, "STUD_NO").isEmpty());
    EXPECT_EQ(w.saveStatus, BillSaveStatus::NoData);
}
