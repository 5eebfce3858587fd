// The hand-made school month by month. Every expected row below was worked out by hand from
// the rules of the calculation and the save, before the code existed.
#include "FeeCalcSchool.h"

#include "DetailData.h"
#include "basDate.h"

using namespace feecalc;

namespace {
const QString kSaved = QStringLiteral("存檔完畢");
const QString kBillWarning = QStringLiteral("收費資料有異動，請到【產生虛擬帳號繳款帳單】執行【重新載入】的功能！");

void SetClock(int h, int m) { SetDateClock([h, m] { return QDateTime(QDate(2024, 10, 5), QTime(h, m, 0)); }); }
}  // namespace

TEST_F(FeeSchool, ThreeMonthsOfOneClass)
{
    openSchool();

    // ---- 113/09: no earlier month, so no previous balances; the term fee is billed.
    CalcResult r = calc("K1", "113", "9");
    ASSERT_EQ(r.status, CalcResult::Done);
    EXPECT_EQ(r.m, "202409");
    EXPECT_EQ(r.r, "202408");
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_EQ(grid(), (QStringList{
                          "S001|01|5,000||5,000||Y|", "S001|02|1,500||1,500||Y|", "S001|03|3,000||3,000||Y|",
                          "S002|01|5,000||5,000||Y|", "S002|02|1,500||1,500||Y|", "S002|03|3,000||3,000||Y|",
                          "S003|01|5,000||5,000||Y|", "S003|02|1,500||1,500||Y|", "S003|03|3,000||3,000||Y|",
                          "S004|01|5,000||5,000||Y|", "S004|02|1,500||1,500||Y|", "S004|03|3,000||3,000||Y|",
                      }));
    EXPECT_TRUE(ctx.box.visible);
    EXPECT_EQ(ctx.box.text, kStatusUnsaved);

    // A discount for S002 and a talent class added by hand for S003.
    adjust("S002", "01", "-500", "A1", "兄弟姊妹優惠");
    addLine("S003", "05", "才藝費", "800", "A2", "才藝加收");
    SaveOutcome s = save();
    EXPECT_TRUE(s.saved);
    // No bill was ever saved for the month: every save ends with the warning.
    EXPECT_EQ(rec.texts(), (QStringList{kSaved, kBillWarning}));
    EXPECT_EQ(saved("K1", "202409"), (QStringList{
                                         "S001|01|5000|0|5000||", "S001|02|1500|0|1500||", "S001|03|3000|0|3000||",
                                         "S002|01|5000|-500|4500|A1|", "S002|02|1500|0|1500||", "S002|03|3000|0|3000||",
                                         "S003|01|5000|0|5000||", "S003|02|1500|0|1500||", "S003|03|3000|0|3000||",
                                         "S003|05|0|800|800|A2|",
                                         "S004|01|5000|0|5000||", "S004|02|1500|0|1500||", "S004|03|3000|0|3000||",
                                     }));
    EXPECT_EQ(column("Select DISTINCT ENTRY_ID || ENTRY_DATE || ENTRY_TIME || MODIFY_ID || MODIFY_DATE || MODIFY_TIME "
                     "From FeeResult"),
              QStringList{"CLERK20241005093000CLERK20241005093000"});
    for (const FeeLine& l : GridLines())
        EXPECT_EQ(l.saveYn, "Y") << l.studNo.toStdString();
    EXPECT_EQ(ctx.box.text, kStatusSaved);

    // Opening the saved month again shows it as saved, the hand-made line with its adjustment only.
    rec.clear();
    r = calc("K1", "113", "09");
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_EQ(grid(), (QStringList{
                          "S001|01|5,000||5,000||Y|Y", "S001|02|1,500||1,500||Y|Y", "S001|03|3,000||3,000||Y|Y",
                          "S002|01|5,000|-500|4,500|A1|Y|Y", "S002|02|1,500||1,500||Y|Y", "S002|03|3,000||3,000||Y|Y",
                          "S003|01|5,000||5,000||Y|Y", "S003|02|1,500||1,500||Y|Y", "S003|03|3,000||3,000||Y|Y",
                          "S003|05||800|800|A2|Y|Y",
                          "S004|01|5,000||5,000||Y|Y", "S004|02|1,500||1,500||Y|Y", "S004|03|3,000||3,000||Y|Y",
                      }));
    EXPECT_EQ(ctx.box.text, kStatusSaved);

    // Receipts of 113/09: S001 pays in full, S002 in part, S003 too much, S004 nothing.
    exec("INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) VALUES ('S001','202409','K1',9500),"
         "('S002','202409','K1',2000),('S002','202409','K1',3000),('S003','202409','K1',12000)");

    // ---- 113/10: balances of 113/09 carried; the hand-made line is carried, the discount is not
    // (01 stands on the schedule) and the term fee never.
    rec.clear();
    r = calc("K1", "113", "10");
    EXPECT_EQ(r.r, "202409");
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_EQ(grid(), (QStringList{
                          "S001|01|5,000||5,000||Y|", "S001|02|1,500||1,500||Y|",
                          "S002|00|4,000||4,000||Y|", "S002|01|5,000||5,000||Y|", "S002|02|1,500||1,500||Y|",
                          "S003|00|-1,700||-1,700||Y|", "S003|01|5,000||5,000||Y|", "S003|02|1,500||1,500||Y|",
                          "S003|05||800|800|A2|Y|",
                          "S004|00|9,500||9,500||Y|", "S004|01|5,000||5,000||Y|", "S004|02|1,500||1,500||Y|",
                      }));
    EXPECT_EQ(ctx.box.text, kStatusUnsaved);
    ASSERT_TRUE(save().saved);
    const QStringList october{
        "S001|01|5000|0|5000||", "S001|02|1500|0|1500||",
        "S002|00|4000|0|4000||", "S002|01|5000|0|5000||", "S002|02|1500|0|1500||",
        "S003|00|-1700|0|-1700||", "S003|01|5000|0|5000||", "S003|02|1500|0|1500||", "S003|05|0|800|800|A2|",
        "S004|00|9500|0|9500||", "S004|01|5000|0|5000||", "S004|02|1500|0|1500||",
    };
    EXPECT_EQ(saved("K1", "202410"), october);

    // S004 pays 113/10 in full: the student is locked for the month and his rows stay as saved.
    exec("INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) VALUES ('S004','202410','K1',16000)");
    r = calc("K1", "113", "10");
    EXPECT_EQ(grid().mid(9), (QStringList{"S004|00|9,500||9,500||N|Y", "S004|01|5,000||5,000||N|Y",
                                          "S004|02|1,500||1,500||N|Y"}));
    EXPECT_EQ(ctx.box.text, kStatusSaved);
    SetClock(10, 0);
    rec.clear();
    ASSERT_TRUE(save().saved);
    EXPECT_EQ(saved("K1", "202410"), october);
    EXPECT_EQ(column("Select DISTINCT STUD_NO || ENTRY_TIME From FeeResult Where FEE_YM='202410' Order By 1"),
              (QStringList{"S001100000", "S002100000", "S003100000", "S004093000"}));

    // ---- 113/11: S004's balance is settled; S003's credit of 1,700 was used up by 113/10.
    r = calc("K1", "113", "11");
    EXPECT_EQ(r.r, "202410");
    EXPECT_EQ(grid(), (QStringList{
                          "S001|00|6,500||6,500||Y|", "S001|01|5,000||5,000||Y|", "S001|02|1,500||1,500||Y|",
                          "S002|00|10,500||10,500||Y|", "S002|01|5,000||5,000||Y|", "S002|02|1,500||1,500||Y|",
                          "S003|00|5,600||5,600||Y|", "S003|01|5,000||5,000||Y|", "S003|02|1,500||1,500||Y|",
                          "S003|05||800|800|A2|Y|",
                          "S004|01|5,000||5,000||Y|", "S004|02|1,500||1,500||Y|",
                      }));
    ASSERT_TRUE(save().saved);

    // A late receipt of 113/10 settles S001: his saved balance row of 113/11 has no line any more.
    exec("INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) VALUES ('S001','202410','K1',6500)");
    r = calc("K1", "113", "11");
    EXPECT_TRUE(r.staleSavedRow);
    EXPECT_EQ(grid().mid(0, 2), (QStringList{"S001|01|5,000||5,000||Y|Y", "S001|02|1,500||1,500||Y|Y"}));
    EXPECT_TRUE(ctx.box.visible);
    EXPECT_EQ(ctx.box.text, kStatusChanged);
    rec.clear();
    ASSERT_TRUE(save().saved);
    EXPECT_EQ(saved("K1", "202411"), (QStringList{
                                         "S001|01|5000|0|5000||", "S001|02|1500|0|1500||",
                                         "S002|00|10500|0|10500||", "S002|01|5000|0|5000||", "S002|02|1500|0|1500||",
                                         "S003|00|5600|0|5600||", "S003|01|5000|0|5000||", "S003|02|1500|0|1500||",
                                         "S003|05|0|800|800|A2|",
                                         "S004|01|5000|0|5000||", "S004|02|1500|0|1500||",
                                     }));
    // The earlier months stayed as saved.
    EXPECT_EQ(saved("K1", "202410"), october);
    EXPECT_EQ(saved("K1", "202409").size(), 13);
}

TEST_F(FeeSchool, EnrolmentEndsAndStudentsAddedByHand)
{
    openSchool();
    // S007 leaves within the month and is listed; S010 left before it and is not.
    calc("K2", "113", "9");
    EXPECT_EQ(grid(), (QStringList{"S005|01|4,000||4,000||Y|", "S006|01|4,000||4,000||Y|", "S007|01|4,000||4,000||Y|"}));
    ASSERT_TRUE(save().saved);

    calc("K3", "113", "9");
    EXPECT_EQ(grid(), (QStringList{"S008|01|3,000||3,000||Y|", "S008|02|1,000||1,000||Y|", "S009|01|3,000||3,000||Y|",
                                   "S009|02|1,000||1,000||Y|"}));
    // S011, not in the class, gets two lines by hand and is enrolled once.
    addLine("S009", "05", "才藝費", "600", "A2", "才藝加收", "S011");
    addLine("S011", "01", "學費", "3,000", "A2", "才藝加收");
    ASSERT_TRUE(save().saved);
    EXPECT_EQ(saved("K3", "202409"), (QStringList{"S008|01|3000|0|3000||", "S008|02|1000|0|1000||", "S009|01|3000|0|3000||",
                                                  "S009|02|1000|0|1000||", "S011|01|0|3000|3000|A2|",
                                                  "S011|05|0|600|600|A2|"}));
    EXPECT_EQ(column("Select CLASS_NO || '|' || ST_DATE || '|' || END_DATE || '|' || REMK || '|' || ENTRY_ID From "
                     "StudentClass Where STUD_NO='S011'"),
              QStringList{"K3|20240801|20250731|由學費計算程式編入此班級|CLERK"});
    // The other class's rows are untouched.
    EXPECT_EQ(saved("K2", "202409"), (QStringList{"S005|01|4000|0|4000||", "S006|01|4000|0|4000||", "S007|01|4000|0|4000||"}));
}

TEST_F(FeeSchool, CalculatingAcrossAGapOfMonths)
{
    openSchool();
    calc("K2", "113", "9");
    ASSERT_TRUE(save().saved);
    rec.clear();

    const QString question = QStringLiteral("最後一次計算的【年月】為 113/09，請問是否要跨月計算？");
    rec.answers.enqueue(MsgPort::Answer::No);
    CalcResult r = calc("K2", "113", "11");
    EXPECT_EQ(r.status, CalcResult::Declined);
    EXPECT_TRUE(r.lines.isEmpty());
    EXPECT_TRUE(ctx.keyChanged);
    EXPECT_EQ(rec.texts(), QStringList{question});

    rec.clear();
    rec.answers.enqueue(MsgPort::Answer::Yes);
    r = calc("K2", "113", "11");
    EXPECT_EQ(rec.texts(), QStringList{question});
    EXPECT_EQ(r.r, "202409");
    EXPECT_FALSE(ctx.keyChanged);
    // S007 left in 113/09 but still owes: listed with his balance and the month's schedule.
    EXPECT_EQ(grid(), (QStringList{"S005|00|4,000||4,000||Y|", "S005|01|4,000||4,000||Y|", "S006|00|4,000||4,000||Y|",
                                   "S006|01|4,000||4,000||Y|", "S007|00|4,000||4,000||Y|", "S007|01|4,000||4,000||Y|"}));
    ASSERT_TRUE(save().saved);
    EXPECT_EQ(saved("K2", "202411"),
              (QStringList{"S005|00|4000|0|4000||202409", "S005|01|4000|0|4000||202409", "S006|00|4000|0|4000||202409",
                           "S006|01|4000|0|4000||202409", "S007|00|4000|0|4000||202409", "S007|01|4000|0|4000||202409"}));

    // Typed again, the saved period still gives the balances: all lines saved.
    rec.clear();
    r = calc("K2", "113", "11");
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_EQ(r.r, "202409");
    EXPECT_EQ(ctx.box.text, kStatusSaved);
}

TEST_F(FeeSchool, BillWarningOnlyWhenTheBillsDiffer)
{
    openSchool();
    calc("K2", "113", "9");
    ASSERT_TRUE(save().saved);
    calc("K3", "113", "9");
    ASSERT_TRUE(save().saved);
    // Bills that carry every fee line of the month (a receipt line of a bill does not count).
    exec("INSERT INTO FeeResultVirtualAcct (FEE_YM, STUD_NO, CLASS_NO, LIST_SEQ, FEE_CODE, FEE_AMT, DATA_SOUR) "
         "SELECT FEE_YM, STUD_NO, CLASS_NO, 1, FEE_CODE, FEE_AMT, '' FROM FeeResult");
    exec("INSERT INTO FeeResultVirtualAcct (FEE_YM, STUD_NO, CLASS_NO, LIST_SEQ, FEE_CODE, FEE_AMT, DATA_SOUR) "
         "VALUES ('202409','S005','K2',1,'00',-100,'FeeReceive')");
    rec.clear();
    calc("K2", "113", "9");
    ASSERT_TRUE(save().saved);
    EXPECT_EQ(rec.texts(), QStringList{kSaved});

    // A bill line of K3 that differs in amount: the warning covers every class of the month.
    exec("UPDATE FeeResultVirtualAcct SET FEE_AMT = 2999 WHERE STUD_NO='S008' AND FEE_CODE='01'");
    rec.clear();
    calc("K2", "113", "9");
    ASSERT_TRUE(save().saved);
    EXPECT_EQ(rec.texts(), (QStringList{kSaved, kBillWarning}));

    // A bill line whose fee line is gone.
    exec("UPDATE FeeResultVirtualAcct SET FEE_AMT = 3000 WHERE STUD_NO='S008' AND FEE_CODE='01'");
    exec("INSERT INTO FeeResultVirtualAcct (FEE_YM, STUD_NO, CLASS_NO, LIST_SEQ, FEE_CODE, FEE_AMT, DATA_SOUR) "
         "VALUES ('202409','S005','K2',1,'05',10,NULL)");
    rec.clear();
    calc("K2", "113", "9");
    ASSERT_TRUE(save().saved);
    EXPECT_EQ(rec.texts(), (QStringList{kSaved, kBillWarning}));
}

TEST_F(FeeSchool, AFailedStatementLeavesTheSavedMonthAsItWas)
{
    openSchool();
    calc("K1", "113", "9");
    ASSERT_TRUE(save().saved);
    const QStringList before = saved("K1", "202409");
    const QStringList enrolments = column("Select STUD_NO || CLASS_NO From StudentClass Order By 1");

    struct Case {
        const char* table;
        const char* event;
        const char* when;
    };
    const Case cases[] = {
        {"FeeResult", "INSERT", "NEW.STUD_NO = 'S003'"},
        {"FeeResult", "DELETE", "OLD.STUD_NO = 'S004'"},
        {"StudentClass", "INSERT", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table + std::string(" ") + c.event);
        calc("K1", "113", "9");
        adjust("S001", "02", "-100", "A1", "兄弟姊妹優惠");
        addLine("S004", "05", "才藝費", "500", "A2", "才藝加收", "S011");
        failOn(c.table, c.event, c.when);
        rec.clear();
        SaveOutcome s = save();
        EXPECT_FALSE(s.saved);
        EXPECT_FALSE(rec.texts().contains(kSaved));
        ASSERT_FALSE(rec.shown.isEmpty());  // the statement box
        EXPECT_EQ(saved("K1", "202409"), before);
        EXPECT_EQ(column("Select STUD_NO || CLASS_NO From StudentClass Order By 1"), enrolments);
        EXPECT_EQ(Cell(rowOf("S001", "02"), "SAVE_YN"), "");
        EXPECT_EQ(ctx.box.text, kStatusSaved);  // as the calculation left it
        for (const QString& t : column("Select name From sqlite_master Where type='trigger' And name Like 'fee_refuse%'"))
            exec("DROP TRIGGER " + t);
    }
}

TEST_F(FeeSchool, AFailedReadEmptiesTheCalculation)
{
    openSchool();
    calc("K1", "113", "9");
    ASSERT_TRUE(save().saved);
    exec("INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) VALUES ('S001','202409','K1',100)");
    exec("ALTER TABLE FeeReceive RENAME TO FeeReceiveGone");
    rec.clear();
    CalcResult r = calc("K1", "113", "10");
    EXPECT_EQ(r.status, CalcResult::Failed);
    EXPECT_TRUE(r.lines.isEmpty());
    EXPECT_TRUE(GridLines().isEmpty());
    EXPECT_FALSE(rec.shown.isEmpty());
    EXPECT_FALSE(ctx.box.visible);
}

TEST_F(FeeSchool, TheGridBelongsToTheClassAndMonthItWasCalculatedFor)
{
    openSchool();
    calc("K2", "113", "9");
    ASSERT_TRUE(save().saved);
    calc("K1", "113", "9");
    ctx.in.classNo = "K2";  // typed after the calculation, the box never left
    rec.clear();
    SaveOutcome s = save();
    EXPECT_FALSE(s.saved);
    EXPECT_EQ(s.focus, Focus::ClassNo);
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("畫面上的資料為班級【K1】113/09的計算結果，請重新計算後再存檔！")});
    EXPECT_EQ(saved("K2", "202409").size(), 3);
    EXPECT_TRUE(saved("K1", "202409").isEmpty());
}

TEST_F(FeeSchool, RowsChangedByAnotherSeatAreNotOverwritten)
{
    openSchool();
    calc("K2", "113", "9");
    ASSERT_TRUE(save().saved);
    calc("K2", "113", "9");
    runDirect({"UPDATE FeeResult SET REMK = '另一座位' WHERE STUD_NO = 'S005'"});
    rec.clear();
    EXPECT_FALSE(save().saved);
    EXPECT_EQ(rec.texts(), QStringList{kRowsChangedMessage});
    EXPECT_EQ(fetch("Select REMK From FeeResult Where STUD_NO='S005'"), QStringLiteral("另一座位"));
    // The same grid saves twice in a row from one seat.
    calc("K2", "113", "9");
    ASSERT_TRUE(save().saved);
    ASSERT_TRUE(save().saved);
}
