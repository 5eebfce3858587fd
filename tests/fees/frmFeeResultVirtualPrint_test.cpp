// The slip-printing window over a month with two banks and the school's own bills, driven as
// the office uses it: real prints to PDF, read back and scanned, and the record they leave.
#include "../platform/print/PrintFixture.h"
#include "SlipPrintFixture.h"
#include "Settings.h"
#include "frmFeeResultVirtualPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>

using MsgPort::Answer;
using PrintFixture::pdfPages;
using PrintFixture::scanCode39;
using PrintFixture::squash;

namespace {

// Drives the window through its widgets: choose and press imitate the user, while items and count
// read back what the lists and the database hold.
class SlipWindow : public SlipPrintFixture {
protected:
    // The window loads the month while it is being built, so the data must be in place before this
    // call. A later change in the tables needs a new window.
    std::unique_ptr<frmFeeResultVirtualPrint> open()
    {
        auto w = std::make_unique<frmFeeResultVirtualPrint>();
        return w;
    }
    // A missing widget fails the test but still returns null, so a mistyped name shows first as
    // this failure.
    template <typename T>
    T* child(frmFeeResultVirtualPrint& w, const char* name)
    {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so it
    // is emitted by hand to run the window's handler. The assertion leaves this helper only; the
    // calling test goes on.
    void choose(frmFeeResultVirtualPrint& w, const char* box, const QString& text)
    {
        auto* c = child<QComboBox>(w, box);
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    void press(frmFeeResultVirtualPrint& w, const char* button) { child<QPushButton>(w, button)->click(); }
    QStringList items(frmFeeResultVirtualPrint& w, const char* box)
    {
        QStringList out;
        auto* c = child<QComboBox>(w, box);
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    long long count(const QString& sql) { return fetch(sql).toLongLong(); }
};

// The reason the failure box gives for a bill whose amount cannot get a barcode, such as -500 or
// 50000 in these tests.
const QString kTier = "此金額不符合規則！";

// The barcodes of a page scan back exactly, from a clean rendering and from a degraded scan.
void expectScanned(const QString& pdf, int page, const QStringList& codes)
{
    // The lists are compared with their order, so the expected codes are given in ascending text
    // order. Pages count from 1 here, while the lists from pdfPages count from 0.
    EXPECT_EQ(scanCode39(pdf, page), codes);
    EXPECT_EQ(scanCode39(pdf, page, QRectF(), PrintFixture::kDegradedDpi, PrintFixture::kDegradedBlurPx), codes)
        << "from a degraded scan of page " << page;
}

}  // namespace

TEST_F(SlipWindow, OpensWithTheMonthsBanksClassesAndStudents)
{
    openSchool();
    auto w = open();
    // First appearance in student, class, fee code order; no bank chosen among three.
    EXPECT_EQ(items(*w, "cboBANK_NO"), (QStringList{"威蒙銀行", "奧拉銀行", "園所自收"}));
    EXPECT_EQ(items(*w, "cboCLASS_NO"), (QStringList{"大象班", "長頸鹿班"}));
    EXPECT_EQ(items(*w, "cboSTUD_NO"), (QStringList{"王小明 ( S001 )", "陳美麗 ( S002 )", "林大同 ( S003 )",
                                                    "張小華 ( S004 )"}));
    EXPECT_EQ(child<QComboBox>(*w, "cboBANK_NO")->currentIndex(), -1);
    // The three scope buttons are all bills, one class and one student. Choosing from the class or
    // the student list moves the scope along by itself.
    EXPECT_TRUE(child<QRadioButton>(*w, "optSEL_0")->isChecked());
    // The two test buttons stay hidden in the window; tests call their handlers directly.
    EXPECT_TRUE(child<QPushButton>(*w, "cmdTest")->isHidden());
    EXPECT_TRUE(child<QPushButton>(*w, "cmdTest02")->isHidden());
    press(*w, "cmdNEXT_STEP");
    EXPECT_EQ(rec.lastText(), "請選擇【銀行】！");
    EXPECT_EQ(rec.shown.last().title, "檢查");

    // The school's bank switches the parts list; a class limits the students and the scope.
    choose(*w, "cboBANK_NO", "園所自收");
    EXPECT_FALSE(child<QComboBox>(*w, "cboPRN_TYPE_SCH")->isHidden());
    EXPECT_TRUE(child<QComboBox>(*w, "cboPRN_TYPE_BANK")->isHidden());
    choose(*w, "cboCLASS_NO", "長頸鹿班");
    // S003 has no line in this class and drops out of the student list.
    EXPECT_EQ(items(*w, "cboSTUD_NO"), (QStringList{"王小明 ( S001 )", "陳美麗 ( S002 )", "張小華 ( S004 )"}));
    EXPECT_TRUE(child<QRadioButton>(*w, "optSEL_1")->isChecked());
    choose(*w, "cboSTUD_NO", "陳美麗 ( S002 )");
    EXPECT_TRUE(child<QRadioButton>(*w, "optSEL_2")->isChecked());
}

TEST_F(SlipWindow, PrintArrayTexts)
{
    // The window keeps the month's fee lines as ready texts: feeAmt with grouping commas,
    // listClassAmt as plain digits, the due date with its western year.
    openSchool();
    auto w = open();
    const PrintLines& l = w->printLines();
    ASSERT_EQ(l.size(), 9u);
    // S001 C01 01, S001 C01 03, S001 C02 02, S002 C01 00 (receipt), S002 C01 01, ...
    EXPECT_EQ(l[0].feeAmt, "2,500");
    EXPECT_EQ(l[0].dueDate, "2011/09/15");
    EXPECT_EQ(l[0].listClassAmt, "2500");
    EXPECT_EQ(l[2].listClassAmt, "500");  // the same bill in its other class
    EXPECT_EQ(l[3].feeDesc, "現場繳費");
    EXPECT_EQ(l[3].feeAmt, "-1,500");
    // The receipt of -1,500 is balanced by other lines in its class. This class sum of 0 is what
    // the zero filter goes by when it leaves a class off.
    EXPECT_EQ(l[3].listClassAmt, "0");
    EXPECT_EQ(l[4].feeDesc, "學費");
    EXPECT_EQ(l[7].feeAmt, "50,000");
}

// Follows one print all the way: the questions, the work table, the record in the database, the
// PDF text and the scanned barcodes, then the same print once more.
TEST_F(SlipWindow, VelmontPrintToPdfWithItsRecord)
{
    openSchool();
    auto w = open();
    choose(*w, "cboBANK_NO", "威蒙銀行");
    // Answers are queued before the button is pressed, because the print runs and asks its
    // questions inside the click.
    answer({Answer::No});  // the negative bill of S003 is not printed
    press(*w, "cmdNEXT_STEP");

    // The question, then the failure box after the report was opened.
    ASSERT_GE(rec.shown.size(), 2);
    EXPECT_EQ(rec.shown[0].text, "學生：林大同，\r\n應付金額為負數：-500\r\n是否要列印？");
    // Both bills of S003 end up here, the declined one and the one of 50000, and neither gets a
    // row in the work table. The lines are collected while printing and shown in one box at the
    // end.
    EXPECT_EQ(rec.shown.last().text,
              "條碼錯誤資料：\r\n學生：林大同｜班級：大象班｜繳費金額：-500｜" + kTier
                  + "\r\n學生：林大同｜班級：大象班｜繳費金額： 50000｜" + kTier + "\r\n");

    WorkTable t;
    ASSERT_TRUE(readWork(&t));
    ASSERT_EQ(t.size(), 2);
    const WorkRow& a = t.row(0);
    EXPECT_EQ(a.text("DATA_SEQ"), "1");
    EXPECT_EQ(a.text("CORP_TITLE"), "快樂幼兒園");
    // The slip shows the Republic of China year, 2011 - 1911 = 100, while the record below keeps
    // the date as 20110915.
    EXPECT_EQ(a.text("CLASS_TERM_TITLE"), "100　年　9　月");
    EXPECT_EQ(a.text("RECE_DUE_DATE"), "100/09/15");
    EXPECT_EQ(a.text("FEE_CODE_01"), "學費");
    EXPECT_EQ(a.text("FEE_AMT_01"), "2,500");
    EXPECT_EQ(a.text("FEE_CODE_02"), "餐點費");
    EXPECT_TRUE(a.isNull("FEE_CODE_03"));
    // The bill spans two classes: 2,500 in C01 and 500 in C02 give 3,000.
    EXPECT_EQ(a.text("TTL_AMT"), "合計新台幣：參仟零佰零拾零元整");
    EXPECT_EQ(a.text("TTL_AMT_C"), "3,000");
    EXPECT_EQ(a.text("BAR_CODE_12"), "9876543050001235");
    // The barcodes carry more than the bare total. BAR_CODE_13 ends in 3000 + 15 = 3015, and
    // BAR_CODE_23 holds 3000 + 10 = 3010. For the 800 of S002 the same additions give 815 and 810.
    EXPECT_EQ(a.text("BAR_CODE_13"), "00091X000003015");
    EXPECT_EQ(a.text("BAR_CODE_23"), "00000003010");
    EXPECT_EQ(a.text("STUD_AMT"), "15");
    EXPECT_EQ(a.text("STUD_AMT_01"), "15");
    EXPECT_EQ(a.text("STUD_AMT_02"), "20");
    EXPECT_EQ(a.text("BAR_CODE_YN"), "Y");
    EXPECT_EQ(a.text("LIST_MARK_03"), "第三聯：代收單位留存聯");
    EXPECT_EQ(a.text("SIGN_CAPT"), "收款銀行及經辦人");
    const WorkRow& b = t.row(1);
    EXPECT_EQ(b.text("DATA_SEQ"), "2");
    EXPECT_EQ(b.text("FEE_CODE_01"), "現場繳費");  // the receipt line comes first in C01
    EXPECT_EQ(b.text("TTL_AMT_C"), "800");
    EXPECT_EQ(b.text("BAR_CODE_12"), "9876543050001244");

    // The record: one slip row per printed slip, one line row per fee line.
    EXPECT_EQ(count("Select Count(*) From FeeResultPrint"), 2);
    EXPECT_EQ(fetch("Select RECE_NO || '|' || FEE_AMT || '|' || CORP_CODE || '|' || BANK_CODE || '|' || STUD_AMT "
                    "|| '|' || CORP_AMT || '|' || DUE_DATE || '|' || CLASS_NO || '|' || ENTRY_ID "
                    "From FeeResultPrint Where STUD_NO = 'S001'"),
              "9876543050001235|3000|9876543|6C0|15|5|20110915|C01|ADMIN");
    // FEE_AMT_D is the line's own amount, while FEE_AMT repeats the slip's total on each of its
    // lines.
    EXPECT_EQ(fetch("Select group_concat(CLASS_NO || ':' || DATA_SEQ || ':' || FEE_AMT_D || ':' || FEE_AMT, ',') "
                    "From (Select * From FeeResultPrintDetail Where STUD_NO = 'S001' Order By DATA_SEQ)"),
              "C01:1:2500:3000,C02:2:500:3000");
    EXPECT_EQ(count("Select Count(*) From FeeResultPrintDetail Where STUD_NO = 'S002'"), 3);

    // The PDF: each slip on its own page, its barcodes scanned back exactly.
    const QStringList pages = pdfPages(pdf("WorkFeeResultVirtual3"));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(squash("王小明")));
    EXPECT_FALSE(pages[0].contains(squash("陳美麗")));
    EXPECT_TRUE(pages[1].contains(squash("陳美麗")));
    expectScanned(pdf("WorkFeeResultVirtual3"), 1,
                  {"00000003010", "0009156C0", "00091X000003015", "24681357", "9876543050001235"});
    expectScanned(pdf("WorkFeeResultVirtual3"), 2,
                  {"00000000810", "0009156C0", "0009B7000000815", "24681357", "9876543050001244"});
    // The tick boxes are remembered once a print has gone through, an unticked one as 0. The tests
    // of stopped prints find an empty text here instead.
    EXPECT_EQ(GetRemembered("frmFeeResultVirtualPrint", "Print_Due_Date"), "0");

    // The same print again records nothing new.
    rec.clear();
    // The negative bill was not recorded, so its question comes again.
    answer({Answer::No});
    press(*w, "cmdNEXT_STEP");
    // A slip already recorded with the same total is printed again without a new row. The five
    // lines are the two of S001 and the three of S002.
    EXPECT_EQ(count("Select Count(*) From FeeResultPrint"), 2);
    EXPECT_EQ(count("Select Count(*) From FeeResultPrintDetail"), 5);
}

// A new total for the same bill adds a second record and keeps the first, while the unchanged slip
// of S002 is not recorded twice.
TEST_F(SlipWindow, ChangedTotalIsRecordedAgain)
{
    openSchool();
    {
        // The first window is gone before the table changes, and the second one loads the new
        // amount.
        auto w = open();
        choose(*w, "cboBANK_NO", "威蒙銀行");
        answer({Answer::No});
        press(*w, "cmdNEXT_STEP");
    }
    runDirect({"UPDATE FeeResultVirtualAcct SET FEE_AMT = 600 WHERE STUD_NO = 'S001' AND FEE_CODE = '02'"});
    auto w = open();
    choose(*w, "cboBANK_NO", "威蒙銀行");
    answer({Answer::No});
    press(*w, "cmdNEXT_STEP");
    // 500 becomes 600, so the total goes from 3000 to 3100. The last digit of the number depends
    // on the amount: it changes from 5 to 2 while the rest stays the same.
    EXPECT_EQ(fetch("Select group_concat(RECE_NO || ':' || FEE_AMT, ',') From "
                    "(Select * From FeeResultPrint Where STUD_NO = 'S001' Order By FEE_AMT)"),
              "9876543050001235:3000,9876543050001232:3100");
    EXPECT_EQ(count("Select Count(*) From FeeResultPrint Where STUD_NO = 'S002'"), 1);
}

TEST_F(SlipWindow, NegativeSlipAnsweredYesKeepsEarlierFailureLines)
{
    // A bill above the last tier comes before the negative one.
    openSchool({"UPDATE FeeResultVirtualAcct SET FEE_CODE = '00' WHERE STUD_NO = 'S003' AND FEE_AMT = 50000"});
    auto w = open();
    choose(*w, "cboBANK_NO", "威蒙銀行");
    // Yes prints the negative bill, so it does not count as a failure. The line noted before the
    // question must survive the answer.
    answer({Answer::Yes});
    press(*w, "cmdNEXT_STEP");
    EXPECT_EQ(rec.shown.last().text,
              "條碼錯誤資料：\r\n學生：林大同｜班級：大象班｜繳費金額： 50000｜" + kTier + "\r\n");
    WorkTable t;
    ASSERT_TRUE(readWork(&t));
    ASSERT_EQ(t.size(), 3);
    const WorkRow& neg = t.row(2);
    EXPECT_EQ(neg.text("STUD_NO"), "S003");
    EXPECT_EQ(neg.text("DATA_SEQ"), "4");  // slips keep their ordinals: 1, 2, 4
    // A negative total is not put into words; the line shows its digits.
    EXPECT_EQ(neg.text("TTL_AMT"), "合計新台幣：-500");
    EXPECT_EQ(neg.text("TTL_AMT_C"), "-500");
    EXPECT_EQ(neg.text("BAR_CODE_YN"), "N");
    EXPECT_EQ(neg.text("BAR_CODE_12"), "");
    // Joining NULL with || makes the whole SQL text NULL, so this result also shows that the
    // missing codes are stored as empty text. The brackets make the empty ends visible.
    EXPECT_EQ(fetch("Select '[' || RECE_NO || '|' || CORP_CODE || '|' || BANK_CODE || '|' || STUD_AMT || '|' || "
                    "FEE_AMT || ']' From FeeResultPrint Where STUD_NO = 'S003'"),
              "[|||0|-500]");
    // The layout prints the note instead of an empty barcode panel.
    const QStringList pages = pdfPages(pdf("WorkFeeResultVirtual3"));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[2].contains(squash("本繳款單不列印代收條碼")));
}

TEST_F(SlipWindow, OneClassPrintsWholeBillsAndTheZeroFilter)
{
    openSchool();
    auto w = open();
    choose(*w, "cboBANK_NO", "威蒙銀行");
    // The class picks the bills that have a line in it, not the lines themselves. S001 therefore
    // keeps its C01 line, and with it the same total and virtual account number.
    choose(*w, "cboCLASS_NO", "長頸鹿班");
    child<QCheckBox>(*w, "chk_NO_ZERO")->setChecked(true);
    child<QCheckBox>(*w, "chk_DUE_DATE")->setChecked(true);
    choose(*w, "cboPRN_TYPE_BANK", "四聯");
    press(*w, "cmdNEXT_STEP");
    WorkTable t;
    ASSERT_TRUE(readWork(&t));
    ASSERT_EQ(t.size(), 2);
    // The whole bill, also its line in the other class: the same total and number as for all bills.
    EXPECT_EQ(t.row(0).text("TTL_AMT_C"), "3,000");
    EXPECT_EQ(t.row(0).text("BAR_CODE_12"), "9876543050001235");
    EXPECT_EQ(t.row(0).text("LIST_MARK_04"), "第四聯：代收單位留存聯");
    // S002: the class that adds up to 0 is left off, the rest numbered from 01.
    EXPECT_EQ(t.row(1).text("FEE_CODE_01"), "餐點費");
    EXPECT_TRUE(t.row(1).isNull("FEE_CODE_02"));
    // The lines left off by the zero filter are not recorded either: one detail row instead of the
    // three of an unfiltered print.
    EXPECT_EQ(count("Select Count(*) From FeeResultPrintDetail Where STUD_NO = 'S002'"), 1);
    // The file name follows two choices: four parts give the 4, and the ticked due date gives the
    // _1.
    EXPECT_TRUE(QFile::exists(pdf("WorkFeeResultVirtual4_1")));
    EXPECT_EQ(GetRemembered("frmFeeResultVirtualPrint", "Print_Due_Date"), "1");
    EXPECT_EQ(GetRemembered("frmFeeResultVirtualPrint", "Print_No_Zero"), "1");
    // A new window starts with the ticks remembered from the last print.
    auto again = open();
    EXPECT_TRUE(child<QCheckBox>(*again, "chk_NO_ZERO")->isChecked());
}

TEST_F(SlipWindow, ScopeWithoutChoiceAndNothingToPrint)
{
    openSchool();
    auto w = open();
    choose(*w, "cboBANK_NO", "威蒙銀行");
    // Sets the scope by its button alone, without choosing a class, which the list's own handler
    // would have combined.
    child<QRadioButton>(*w, "optSEL_1")->setChecked(true);
    press(*w, "cmdNEXT_STEP");
    EXPECT_EQ(rec.lastText(), "請先點選欲列印的【班級】！");
    child<QRadioButton>(*w, "optSEL_2")->setChecked(true);
    press(*w, "cmdNEXT_STEP");
    EXPECT_EQ(rec.lastText(), "請先點選欲列印的【學生】！");
    choose(*w, "cboSTUD_NO", "張小華 ( S004 )");  // a student with no Velmont bill
    press(*w, "cmdNEXT_STEP");
    // The student is in the list because of bills at another bank. With nothing to print, neither
    // a record nor the remembered settings are written.
    EXPECT_EQ(rec.lastText(), "無符合條件之資料可列印！");
    EXPECT_EQ(count("Select Count(*) From FeeResultPrint"), 0);
    EXPECT_EQ(GetRemembered("frmFeeResultVirtualPrint", "Print_No_Zero"), "");
}

TEST_F(SlipWindow, FailedRecordLeavesTheSlipUnprinted)
{
    // The trigger refuses the detail rows of S002, so the database itself makes the record fail in
    // the middle of the print.
    openSchool({"CREATE TRIGGER refuse BEFORE INSERT ON FeeResultPrintDetail WHEN NEW.STUD_NO = 'S002' "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END"});
    auto w = open();
    choose(*w, "cboBANK_NO", "威蒙銀行");
    answer({Answer::Ok, Answer::No});  // the statement error box, then the negative bill
    press(*w, "cmdNEXT_STEP");
    EXPECT_TRUE(rec.shown.last().text.contains("學生：陳美麗｜班級：大象班｜繳款單記錄寫入失敗，本張未列印！"));
    // The slip's row must be gone together with its refused lines. A leftover row would make a
    // later print take the slip as already recorded.
    EXPECT_EQ(count("Select Count(*) From FeeResultPrint Where STUD_NO = 'S002'"), 0);
    EXPECT_EQ(count("Select Count(*) From FeeResultPrint Where STUD_NO = 'S001'"), 1);
    WorkTable t;
    ASSERT_TRUE(readWork(&t));
    // One failed record costs only its own slip: S001 is still recorded and printed.
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t.row(0).text("STUD_NO"), "S001");
}

TEST_F(SlipWindow, WorkDatabaseThatCannotBeOpenedStopsThePrint)
{
    openSchool();
    // SQLite cannot open a directory as a database file, so opening the work database fails
    // without touching the main one.
    QDir().mkpath(workDb());  // a folder where the file should be
    auto w = open();
    choose(*w, "cboBANK_NO", "威蒙銀行");
    press(*w, "cmdNEXT_STEP");
    EXPECT_EQ(rec.lastText(), "列印工作檔開啟失敗！");
    EXPECT_EQ(count("Select Count(*) From FeeResultPrint"), 0);
    EXPECT_EQ(GetRemembered("frmFeeResultVirtualPrint", "Print_Due_Date"), "");
}

TEST_F(SlipWindow, OvraPrintWithTheCeilingQuestion)
{
    // Adds a bill above the 40,000 ceiling at bank 951, the number the settings give to Ovra.
    openSchool({bill("S002", "C02", 2, "01", 45000, "951")});
    auto w = open();
    choose(*w, "cboBANK_NO", "奧拉銀行");
    answer({Answer::Yes});
    press(*w, "cmdNEXT_STEP");
    ASSERT_FALSE(rec.shown.isEmpty());
    EXPECT_EQ(rec.shown[0].text, "學生：陳美麗，\r\n應付金額超過40,000：45000\r\n是否要列印？");
    WorkTable t;
    ASSERT_TRUE(readWork(&t));
    ASSERT_EQ(t.size(), 2);
    const WorkRow& a = t.row(0);
    EXPECT_EQ(a.text("BAR_CODE_11"), "000915AI3");
    // S001's bill here comes to 3250. BAR_CODE_13 holds it without an addition, while the code
    // 00000003260 scanned below holds 3250 + 10.
    EXPECT_EQ(a.text("BAR_CODE_12"), "9512709150501230");
    EXPECT_EQ(a.text("BAR_CODE_13"), "000936000003250");
    EXPECT_EQ(a.text("BAR_CODE_DESC"), "應繳金額： 3,250元  (透過超商另收10元)");
    QStringList digits;
    // The seven fields hold one digit each, from the units upwards: 3250 gives 0, 5, 2, 3 and then
    // three zeros.
    for (int k = 1; k <= 7; ++k)
        digits << a.text(QString("FEE_AMT_DESC_0%1").arg(k));
    EXPECT_EQ(digits, (QStringList{"零", "伍", "貳", "參", "零", "零", "零"}));
    EXPECT_EQ(a.text("PRN_MARK"), "請於期限內繳費");
    // The two extra amounts filled in on a Velmont slip stay empty on this layout.
    EXPECT_TRUE(a.isNull("STUD_AMT_01"));
    const WorkRow& big = t.row(1);
    EXPECT_EQ(big.text("TTL_AMT"), "合計新台幣：肆萬伍仟零佰零拾零元整");
    // A confirmed bill above the ceiling is printed without the wording for payment at a
    // convenience store, and is flagged as having no barcodes.
    EXPECT_EQ(big.text("BAR_CODE_DESC"), "應繳金額： 45,000元  ");
    EXPECT_EQ(big.text("BAR_CODE_YN"), "N");
    EXPECT_EQ(fetch("Select CORP_CODE || '|' || BANK_CODE From FeeResultPrint Where STUD_NO = 'S001'"), "95127|AI3");
    expectScanned(pdf("WorkFeeResultVirtualOVRAktOnly3"), 1,
                  {"00000003260", "000915AI3", "000936000003250", "24681357", "9512709150501230"});
}

TEST_F(SlipWindow, HiddenTestPrintsLeaveTheDatabaseAlone)
{
    openSchool();
    auto w = open();
    choose(*w, "cboBANK_NO", "威蒙銀行");
    // Joins the three row counts into one text, so a single comparison at the end covers all the
    // tables.
    const QString before = fetch("Select (Select Count(*) From FeeResultPrint) || '/' || "
                                 "(Select Count(*) From FeeResultPrintDetail) || '/' || "
                                 "(Select Count(*) From FeeResultVirtualAcct)");
    // Called directly because the button is hidden. No answer is queued, and the negative bill
    // brings up no question that the test has to deal with.
    w->cmdTest_Click();
    WorkTable t;
    ASSERT_TRUE(readWork(&t));
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t.row(0).text("BAR_CODE_11"), "000915A6E");
    EXPECT_EQ(t.row(0).text("BAR_CODE_12"), "5640010000001231");
    // A test print leaves this flag NULL, whereas a normal print writes Y or N.
    EXPECT_TRUE(t.row(0).isNull("BAR_CODE_YN"));
    EXPECT_TRUE(t.row(0).isNull("STUD_AMT"));
    EXPECT_TRUE(QFile::exists(pdf("WorkFeeResultVirtualSMktOnly3")));
    choose(*w, "cboBANK_NO", "奧拉銀行");
    w->cmdTest02_Click();
    WorkTable o;
    ASSERT_TRUE(readWork(&o));
    // The second print starts the work table afresh: one Ovra row, and none of the two rows from
    // before.
    ASSERT_EQ(o.size(), 1);
    EXPECT_EQ(o.row(0).text("BAR_CODE_12"), "9512709150501230");
    EXPECT_TRUE(o.row(0).isNull("BAR_CODE_YN"));
    EXPECT_EQ(o.row(0).text("FEE_AMT_DESC_02"), "伍");
    EXPECT_TRUE(QFile::exists(pdf("WorkFeeResultVirtualOVRAktOnly3")));
    EXPECT_EQ(fetch("Select (Select Count(*) From FeeResultPrint) || '/' || "
                    "(Select Count(*) From FeeResultPrintDetail) || '/' || "
                    "(Select Count(*) From FeeResultVirtualAcct)"),
              before);
}

TEST_F(SlipWindow, ThirteenLinesAndTwoBillsWithOneNumber)
{
    QStringList more{"INSERT INTO StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) VALUES ('S009', '周十三', 126)"};
    // Thirteen lines of 100 all belong to bill 1. The code passed to bill points into a temporary
    // that lives until the end of this statement.
    for (int k = 1; k <= 13; ++k)
        more << bill("S009", "C01", 1, QString("F%1").arg(k, 2, 10, QChar('0')).toLatin1().constData(), 100, "950");
    // Two bills of 1000 each: the number's layout holds no bill number.
    more << bill("S009", "C02", 2, "01", 1000, "950") << bill("S009", "C02", 3, "02", 1000, "950");
    openSchool(more);
    auto w = open();
    choose(*w, "cboBANK_NO", "威蒙銀行");
    choose(*w, "cboSTUD_NO", "周十三 ( S009 )");
    press(*w, "cmdNEXT_STEP");
    WorkTable t;
    ASSERT_TRUE(readWork(&t));
    // One student gets three slips, as each bill has its own.
    ASSERT_EQ(t.size(), 3);
    const WorkRow& r = t.row(0);
    EXPECT_EQ(r.text("FEE_AMT_11"), "100");
    EXPECT_EQ(r.text("FEE_CODE_12"), "其他費用");
    EXPECT_EQ(r.text("FEE_AMT_12"), "200");  // lines 12 and 13
    EXPECT_EQ(r.text("TTL_AMT_C"), "1,300");
    EXPECT_EQ(count("Select Count(*) From FeeResultPrintDetail Where STUD_NO = 'S009' And FEE_AMT = 1300"), 13);
    // Same student and same amount give the same number for bills 2 and 3. Both slips are still
    // printed, and the box names the clash once.
    EXPECT_EQ(t.row(1).text("BAR_CODE_12"), "9876543050001260");
    EXPECT_EQ(t.row(2).text("BAR_CODE_12"), "9876543050001260");
    EXPECT_EQ(rec.lastText(), "條碼錯誤資料：\r\n學生：周十三｜班級：長頸鹿班｜條碼2：9876543050001260｜"
                              "與同月另一張繳款單的虛擬帳號相同！\r\n");
}

TEST_F(SlipWindow, UnreadableRecordStopsBeforeAnythingIsPrinted)
{
    // The earlier records cannot be read: no slip counts as new on a guess.
    openSchool({"ALTER TABLE FeeResultPrint RENAME TO FeeResultPrintGone"});
    auto w = open();
    choose(*w, "cboBANK_NO", "威蒙銀行");
    answer({Answer::Ok});  // the statement's error box
    press(*w, "cmdNEXT_STEP");
    EXPECT_EQ(rec.lastText(), "代收設定或繳款單記錄讀取失敗，無法列印！");
    // The stop comes before any output, so neither the PDF nor the remembered settings exist
    // afterwards.
    EXPECT_FALSE(QFile::exists(pdf("WorkFeeResultVirtual3")));
    EXPECT_EQ(GetRemembered("frmFeeResultVirtualPrint", "Print_Due_Date"), "");
}

// The progress text goes when the print ends; the print is called by what it holds, the bank
// and the month, not by its layout's name.
TEST_F(SlipWindow, ProgressTextIsClearedAndThePrintIsNamedForWhatItHolds)
{
    openSchool();
    auto w = open();
    choose(*w, "cboBANK_NO", "威蒙銀行");
    answer({Answer::No});
    press(*w, "cmdNEXT_STEP");
    EXPECT_EQ(child<QLabel>(*w, "stbStatus")->text(), "");
    QProcess info;
    // pdfinfo prints the document's properties, among them the title the print was given. The
    // expected title holds the bank, the kind of slip and the month as 100年09月.
    info.start("pdfinfo", {pdf("WorkFeeResultVirtual3")});
    ASSERT_TRUE(info.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Title: +威蒙銀行代收繳款單_100年09月")));
}

TEST_F(SlipWindow, OneBankIsChosenAtOpeningAndLowerCaseSchIsTheSchool)
{
    // Leaves the school as the single bank and writes its code in lower case. One bank is chosen
    // at opening, and the code must be recognised whatever its case.
    openSchool({"DELETE FROM FeeResultVirtualAcct WHERE BANK_NO <> 'SCH'",
                "UPDATE FeeResultVirtualAcct SET BANK_NO = 'sch'"});
    auto w = open();
    EXPECT_EQ(child<QComboBox>(*w, "cboBANK_NO")->currentIndex(), 0);
    EXPECT_FALSE(child<QComboBox>(*w, "cboPRN_TYPE_SCH")->isHidden());
    EXPECT_TRUE(child<QComboBox>(*w, "cboPRN_TYPE_BANK")->isHidden());
    press(*w, "cmdNEXT_STEP");  // 二聯: two to a page
    EXPECT_TRUE(QFile::exists(pdf("WorkFeeResultVirtualSCH4")));
}

// Four parts at Ovra: the print opens the four-part report file, with the due date ticked its
// "_1" file; the hidden test print opens the four-part file whatever the due-date box says.
TEST_F(SlipWindow, OvraFourPartReportFiles)
{
    openSchool();
    auto w = open();
    choose(*w, "cboBANK_NO", "奧拉銀行");
    choose(*w, "cboPRN_TYPE_BANK", "四聯");
    const QString plain = pdf("WorkFeeResultVirtualOVRAktOnly4"), withDue = pdf("WorkFeeResultVirtualOVRAktOnly4_1");
    const struct Case {
        bool due;
        bool test;
        QString opened;
    } cases[] = {{false, false, plain}, {true, false, withDue}, {true, true, plain}};
    for (const Case& c : cases) {
        // Both files are removed before each case, so a file found afterwards was made by that
        // case.
        QFile::remove(plain);
        QFile::remove(withDue);
        child<QCheckBox>(*w, "chk_DUE_DATE")->setChecked(c.due);
        if (c.test)
            w->cmdTest02_Click();
        else
            press(*w, "cmdNEXT_STEP");
        EXPECT_TRUE(QFile::exists(c.opened)) << c.due << c.test;
        EXPECT_FALSE(QFile::exists(c.opened == plain ? withDue : plain)) << c.due << c.test;
        const QStringList pages = pdfPages(c.opened);
        ASSERT_EQ(pages.size(), 1) << c.due << c.test;
        EXPECT_TRUE(pages[0].contains(squash("王小明")));
        // The due date is printed on the _1 layout and missing from the plain one. The last case
        // shows that the test print ignores the ticked box.
        EXPECT_EQ(pages[0].contains(squash("100/09/15")), c.opened == withDue) << c.due << c.test;
    }
}

// Without the school's own post-office account (8 digits) no bank slip is printed: the box names
// the setting before any question (the placeholder of earlier installations as that example
// account), and neither a PDF nor a record is made. The school's own slips carry no account and
// still print.
TEST_F(SlipWindow, NoPostalGiroAccountStopsBankSlipsBeforeAnythingIsPrintedOrRecorded)
{
    // A normal print comes first, so that there are records which the refused prints below must
    // leave unchanged.
    openSchool();
    {
        auto w = open();
        choose(*w, "cboBANK_NO", "威蒙銀行");
        answer({Answer::No});
        press(*w, "cmdNEXT_STEP");
    }
    // A changed total would be recorded again by a print that went ahead.
    runDirect({"UPDATE FeeResultVirtualAcct SET FEE_AMT = 2600 WHERE STUD_NO = 'S001' AND FEE_CODE = '01'"});
    const QString recorded = "Select (Select group_concat(STUD_NO || ':' || RECE_NO || ':' || FEE_AMT, ',') From "
                             "FeeResultPrint) || '/' || (Select Count(*) From FeeResultPrintDetail)";
    const QString before = fetch(recorded);
    ASSERT_EQ(before, "S001:9876543050001235:3000,S002:9876543050001244:800/5");
    const QString pdfs[] = {pdf("WorkFeeResultVirtual3"), pdf("WorkFeeResultVirtualOVRAktOnly3"),
                            pdf("WorkFeeResultVirtualSMktOnly3")};
    // Writes the whole settings file anew, so the two bank numbers have to be repeated. The file
    // is closed when the lambda ends, before the next window is opened.
    auto setAccount = [&](const QByteArray& line) {
        QFile ini(root + "/ExeFile/Dovura.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Settings]\nVelmontBankNo=950\nOvraBankNo=951\n" + line);
    };
    const QString missing = "郵政劃撥帳號未設定或不是 8 位數字，無法列印繳款單！\r\n"
                            "請在 Dovura.ini 設定 PostalGiroAccount（學校的郵政劃撥帳號，8 位數字）。";
    // The account must be exactly eight digits from 0 to 9: empty, seven, nine, a letter, a space
    // inside and full-width digits are all refused with the same text.
    const struct {
        QByteArray line;
        QString said;
    } settings[] = {
        {"", missing},
        {"PostalGiroAccount=\n", missing},
        {"PostalGiroAccount=1234567\n", missing},
        {"PostalGiroAccount=123456789\n", missing},
        {"PostalGiroAccount=1234567X\n", missing},
        {"PostalGiroAccount=1234 5678\n", missing},
        {"PostalGiroAccount=１２３４５６７８\n", missing},
        // the placeholder earlier installations were laid out with: eight digits, but no school's
        {"PostalGiroAccount=12345678\n",
         "郵政劃撥帳號 12345678 是舊版安裝所附的範例帳號，不是學校的帳號，無法列印繳款單！\r\n"
         "請在 Dovura.ini 將 PostalGiroAccount 設為學校自己的郵政劃撥帳號（8 位數字）。"},
    };
    const struct {
        const char* bank;
        bool test;  // the hidden test print
    } prints[] = {{"威蒙銀行", false}, {"奧拉銀行", false}, {"威蒙銀行", true}};
    // Eight settings times three prints make 24 runs, each with its own window opened after the
    // settings were written.
    for (const auto& setting : settings)
        for (const auto& p : prints) {
            SCOPED_TRACE(setting.line.toStdString() + p.bank + (p.test ? " test" : ""));
            setAccount(setting.line);
            for (const QString& f : pdfs)
                QFile::remove(f);
            rec.clear();
            auto w = open();
            choose(*w, "cboBANK_NO", p.bank);
            if (p.test)
                w->cmdTest_Click();
            else
                press(*w, "cmdNEXT_STEP");
            // The negative Velmont bill would bring up its question here if the check came later.
            // The single box shows that the check runs first.
            ASSERT_EQ(rec.shown.size(), 1);  // no question before it
            EXPECT_EQ(rec.shown[0].text, setting.said);
            EXPECT_EQ(rec.shown[0].title, "檢查");
            for (const QString& f : pdfs)
                EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
            EXPECT_EQ(fetch(recorded), before);
        }

    // The school's slips print without it.
    setAccount("PostalGiroAccount=\n");
    {
        auto w = open();
        choose(*w, "cboBANK_NO", "園所自收");
        press(*w, "cmdNEXT_STEP");
    }
    EXPECT_TRUE(QFile::exists(pdf("WorkFeeResultVirtualSCH4")));
    // Set, the account stands on the slip and the changed total is recorded.
    setAccount("PostalGiroAccount=01234567\n");
    rec.clear();
    {
        auto w = open();
        choose(*w, "cboBANK_NO", "威蒙銀行");
        answer({Answer::No});
        press(*w, "cmdNEXT_STEP");
    }
    WorkTable t;
    ASSERT_TRUE(readWork(&t));
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t.row(0).text("BAR_CODE_21"), "01234567");
    EXPECT_TRUE(QFile::exists(pdf("WorkFeeResultVirtual3")));
    // The changed total, 2600 + 500 = 3100, is recorded now that the print goes ahead.
    EXPECT_EQ(fetch("Select Count(*) From FeeResultPrint Where STUD_NO = 'S001' And FEE_AMT = 3100"), "1");
}
