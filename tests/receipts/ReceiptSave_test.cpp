/*
 * Tests the booking of one student's payment, from the checks on the typed entry to the rows in
 * FeeReceive. The ReceiptChecks tests need no database: they take a filled entry, change a few
 * fields and compare the message, the focus or the question asked before saving. The Save tests
 * load an account, turn it into an entry with entryOf and call SaveReceipt, which splits the
 * amount over the student's classes and writes one row for each share. The amounts already
 * received are read again at saving, so the loaded entry does not decide the split alone.
 */
#include "ReceiptSave.h"
#include "ReceiptsFixture.h"
#include "StudentAccount.h"
#include "basDate.h"

#include <functional>

namespace {
// The entry as the window holds it after loading the student, with the typed amount and date.
ReceiptEntry entryOf(const ReceiptAccount& a, const QString& amount, const QString& yy = "113",
                     const QString& mm = "05", const QString& dd = "20")
{
    ReceiptEntry e;
    e.studNo = a.student.studNo;
    // FeeCol numbers start at 1 and the loaded lists at 0, hence the - 1.
    for (const QStringList& l : a.lines)
        e.lines.append({l[FeeCol::FEE_YM - 1], l[FeeCol::CLASS_NO - 1], l[FeeCol::FEE_AMT - 1]});
    // A student without fee lines still gets one blank line, so the list is not empty in that case
    // either.
    if (e.lines.isEmpty())
        e.lines.append(ReceiptEntry::Line());
    e.ttlFeeAmt = a.ttlFeeAmt;
    e.receAmt = amount;
    e.dateYY = yy;
    e.dateMM = mm;
    e.dateDD = dd;
    return e;
}

// A complete entry that passes the checks. Amount due and payment are equal, so it raises no
// question either, and a test changes just what it is about.
ReceiptEntry filled()
{
    ReceiptEntry e;
    e.studNo = "S001";
    e.lines = {{"113/05", "A01", "1,500"}};
    e.ttlFeeAmt = "1,500";
    e.receAmt = "1,500";
    e.dateYY = "113";
    e.dateMM = "05";
    e.dateDD = "03";
    return e;
}

class Save : public ReceiptsFixture {
protected:
    QStringList receipts()
    {
        // In SQL, joining NULL to a text gives NULL, so without IfNull an empty RECE_NO would turn
        // the whole row into NULL.
        return values("Select CLASS_NO || '|' || RECE_AMT || '|' || typeof(RECE_AMT) || '|' || ORI_RECE_AMT || '|' || "
                      "RECE_DATE || '|' || RECE_CODE || '|' || REMK || '|' || IfNull(RECE_NO, 'null') || '|' || "
                      "ENTRY_ID || ENTRY_DATE || ENTRY_TIME || MODIFY_ID || MODIFY_DATE || MODIFY_TIME From FeeReceive "
                      "Where ENTRY_ID = 'CLERK' Order By CLASS_NO");
    }
};
}  // namespace

TEST(ReceiptChecks, InOrderWithFocus)
{
    struct Case {
        const char* name;
        std::function<void(ReceiptEntry&)> change;
        QString message, focus;
    };
    // Several cases break two things at once to fix the order: student, fee lines, amount, date.
    // The zero amount also lacks a year, yet only the amount is reported. Boxes holding just a
    // blank count as empty. With the year and a second box empty, the focus goes to the second
    // one, so no year nor day leads to the day box.
    const QList<Case> cases{
        {"complete", [](ReceiptEntry&) {}, "", ""},
        {"no student beats everything", [](ReceiptEntry& e) { e = ReceiptEntry(); e.lines = {{}}; },
         "請先查詢欲存檔的【學生資料】", "txtSTUD"},
        {"no fee lines", [](ReceiptEntry& e) { e.lines = {{}}; e.receAmt.clear(); },
         "此學生無本期的【學費資料】，請先去【學費計算資料】中產生！", "txtSTUD"},
        {"zero amount", [](ReceiptEntry& e) { e.receAmt = " 0 "; e.dateYY.clear(); }, "【本次收費金額】為０，請更正！", ""},
        {"empty amount", [](ReceiptEntry& e) { e.receAmt.clear(); }, "【本次收費金額】為０，請更正！", ""},
        {"no date", [](ReceiptEntry& e) { e.dateYY = e.dateMM = e.dateDD = " "; }, "【本次收費日期】不可空白，請更正！", ""},
        {"no year", [](ReceiptEntry& e) { e.dateYY.clear(); }, "【本次收費日期】輸入不完整，請更正！", "txtRECE_DATE_YY"},
        {"no year nor month", [](ReceiptEntry& e) { e.dateYY.clear(); e.dateMM.clear(); },
         "【本次收費日期】輸入不完整，請更正！", "txtRECE_DATE_MM"},
        {"no year nor day", [](ReceiptEntry& e) { e.dateYY.clear(); e.dateDD.clear(); },
         "【本次收費日期】輸入不完整，請更正！", "txtRECE_DATE_DD"},
        {"no month", [](ReceiptEntry& e) { e.dateMM.clear(); }, "【本次收費日期】輸入不完整，請更正！", "txtRECE_DATE_MM"},
        {"no day", [](ReceiptEntry& e) { e.dateDD.clear(); }, "【本次收費日期】輸入不完整，請更正！", "txtRECE_DATE_DD"},
        {"30 February", [](ReceiptEntry& e) { e.dateMM = "2"; e.dateDD = "30"; }, "【本次收費日期】輸入錯誤，請更正！", ""},
        {"month 13", [](ReceiptEntry& e) { e.dateMM = "13"; }, "【本次收費日期】輸入錯誤，請更正！", ""},
        {"negative amount passes", [](ReceiptEntry& e) { e.receAmt = "-500"; }, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiptEntry e = filled();
        c.change(e);
        const EntryCheck r = CheckReceiptEntry(e);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.focus, c.focus);
    }
}

TEST(ReceiptChecks, DateOfTheBoxes)
{
    // The year gets 1911 added, 113 giving 2024, and month and day are padded to two digits.
    EXPECT_EQ(ReceiptDateOfBoxes("113", "5", "3"), "20240503");
    EXPECT_EQ(ReceiptDateOfBoxes("94", "03", "01"), "20050301");
    EXPECT_EQ(ReceiptDateOfBoxes("0113", "12", "31"), "20241231");
    // A month of three digits is not cut: 2024, 123 and 01 make nine digits, which cannot pass for
    // a date of eight.
    EXPECT_EQ(ReceiptDateOfBoxes("113", "123", "1"), "202412301");
}

TEST(ReceiptChecks, QuestionWhenThePaymentDiffersFromTheAmountDue)
{
    const QString crlf = "\r\n";
    struct Case {
        QString due, pay, question;
    };
    // Amounts are compared as numbers, so 1,500 and 1500 raise no question. A due amount of zero
    // or less is dealt with first: 100 against 0 is also more than is due, yet it gets the
    // question about a month already paid.
    const QList<Case> cases{
        {"1,500", "1500", ""},
        {"0", "100", "注意：" + crlf + "此學生【應收金額合計】為 0 ，已經繳清本期的學費。" + crlf +
                         "如果再做收費存檔的話，會造成此學生【溢繳】學費！！！" + crlf + "是否仍要存檔？"},
        {"-300", "100", "注意：" + crlf + "此學生【應收金額合計】小於 0 ，已經【溢繳】本期的學費。" + crlf + "是否仍要存檔？"},
        {"1,500", "2,000", "注意：" + crlf + "此學生【本次收費金額（2,000）】大於【應收金額合計（1,500）】" + crlf +
                               "如果收費存檔的話，會造成此學生【溢繳】學費！！！" + crlf + "是否仍要存檔？"},
        {"1,500", "1,000", "【本次收費金額（1,000）】與【應收金額合計（1,500）】不同，是否仍要存檔？"},
        {"1,500", "-500", "【本次收費金額（-500）】與【應收金額合計（1,500）】不同，是否仍要存檔？"},
    };
    for (const Case& c : cases) {
        ReceiptEntry e = filled();
        e.ttlFeeAmt = c.due;
        e.receAmt = c.pay;
        EXPECT_EQ(ReceiptQuestion(e), c.question) << c.due.toStdString() << " " << c.pay.toStdString();
    }
}

TEST(ReceiptChecks, ClassesOfTheGridWithTheirDues)
{
    // Lines are grouped by class without regard to case or trailing blanks, and the first spelling
    // is kept: 1,500 + 500 = 2,000 for A01. An empty amount counts as 0, which leaves -200 for
    // B02.
    const QList<ClassDue> dues = ClassDuesOfLines(
        {{"113/05", "A01", "1,500"}, {"113/05", "a01 ", "500"}, {"113/05", "B02", ""}, {"113/05", "B02", "-200"}});
    ASSERT_EQ(dues.size(), 2);
    EXPECT_EQ(dues[0].classNo, "A01");
    EXPECT_EQ(dues[0].due, Currency::fromUnits(2000));
    EXPECT_EQ(dues[1].classNo, "B02");
    EXPECT_EQ(dues[1].due, Currency::fromUnits(-200));
}

TEST_F(Save, SplitOverTheClassesWithOneSetOfStamps)
{
    openStandardSchool();
    // A01 owes 2,000 - 1,000, B02 owes 2,000 - 500 (a bank receipt counts too).
    const ReceiptEntry e = entryOf(LoadReceiptAccount("S001", ""), "3,000");
    SetDateClock([] {
        static int calls = 0;
        return QDateTime(QDate(2024, 5, 20), QTime(10, 30, calls++));  // a clock that moves: date read, then time
    });
    ASSERT_EQ(SaveReceipt(e, "CLERK"), ReceiptSaveResult::Saved);
    // A01 takes its 1,000 and B02 the other 2,000, although it owes only 1,500. The clock moves on
    // one second per call, so the equal 103001 in both rows and in both stamps proves that date
    // and time were read once for the whole save.
    EXPECT_EQ(receipts(), (QStringList{"A01|1000|integer|1000|20240520|00||null|CLERK20240520103001CLERK20240520103001",
                                       "B02|2000|integer|2000|20240520|00||null|CLERK20240520103001CLERK20240520103001"}));
    EXPECT_EQ(value("Select Count(*) From FeeReceive Where FEE_YM = '202405' And STUD_NO = 'S001'"), "4");
}

TEST_F(Save, PartPaymentFillsTheFirstClassFirst)
{
    openStandardSchool();
    const ReceiptEntry e = entryOf(LoadReceiptAccount("S001", ""), "800", "113", "5", "3");
    // 800 is less than the 1,000 A01 owes, so B02 gets no row.
    ASSERT_EQ(SaveReceipt(e, "CLERK"), ReceiptSaveResult::Saved);
    EXPECT_EQ(values("Select CLASS_NO || '|' || RECE_AMT || '|' || RECE_DATE From FeeReceive Where ENTRY_ID = 'CLERK'"),
              QStringList{"A01|800|20240503"});
}

TEST_F(Save, ReceivedAmountsAreReadAtSaving)
{
    openStandardSchool();
    const ReceiptEntry e = entryOf(LoadReceiptAccount("S001", ""), "1,500");
    // Another seat books A01's outstanding 1,000 after the window loaded the student.
    runDirect({"INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT) VALUES "
               "('S001', '202405', 'A01', '20240519', '00', 1000)"});
    // A01 is paid up by now, so the whole 1,500 goes to B02. With the amounts from loading it
    // would have been 1,000 for A01 and 500 for B02.
    ASSERT_EQ(SaveReceipt(e, "CLERK"), ReceiptSaveResult::Saved);
    EXPECT_EQ(values("Select CLASS_NO || '|' || RECE_AMT From FeeReceive Where ENTRY_ID = 'CLERK'"),
              QStringList{"B02|1500"});
}

TEST_F(Save, NegativePaymentWithNothingOwedWritesNothing)
{
    openStandardSchool({"INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT) VALUES "
                        "('S002', '202405', 'A01', '20240502', '00', 1500)"});
    // S002 owes 1,500 - 1,500 = 0, so there is no class to take the negative amount.
    const ReceiptEntry none = entryOf(LoadReceiptAccount("S002", ""), "-500");
    EXPECT_EQ(SaveReceipt(none, "CLERK"), ReceiptSaveResult::NothingToBook);
    EXPECT_EQ(value("Select Count(*) From FeeReceive Where ENTRY_ID = 'CLERK'"), "0");

    // With something owed, the negative amount goes to the class that owes.
    const ReceiptEntry back = entryOf(LoadReceiptAccount("S001", ""), "-500");
    EXPECT_EQ(SaveReceipt(back, "CLERK"), ReceiptSaveResult::Saved);
    EXPECT_EQ(values("Select CLASS_NO || '|' || RECE_AMT From FeeReceive Where ENTRY_ID = 'CLERK'"),
              QStringList{"A01|-500"});
}

TEST_F(Save, AFailedInsertLeavesNoRow)
{
    openStandardSchool();
    failOn("FeeReceive", "INSERT", "NEW.CLASS_NO = 'B02'");
    const ReceiptEntry e = entryOf(LoadReceiptAccount("S001", ""), "3,000");
    EXPECT_EQ(SaveReceipt(e, "CLERK"), ReceiptSaveResult::Failed);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.contains("Insert Into FeeReceive")) << rec.shown[0].text.toStdString();
    // Just the two receipts of the standard school remain: A01's share is not kept when B02's is
    // refused.
    EXPECT_EQ(value("Select Count(*) From FeeReceive"), "2");
}
