/*
 * Tests four bank reports end to end: a test seeds a small school in a database, fills the input
 * boxes, has a writer build a workbook, then reads cells back and compares them with fixed
 * expected values. The fixture supplies the shared school data, a fixed clock, the signed-in user
 * and the templates. Report id and title are globals, so a test sets them before it calls a
 * writer. Tests without the fixture cover date conversion, file name splitting and SQL text. The
 * last test prints through the report window instead of calling the writers directly.
 */
#include "BankFixture.h"
#include "BankReports.h"

#include "ReadBack.h"
#include "RepairRegister.h"
#include "ReportTemplates.h"
#include "basDate.h"

#include <QDir>

using namespace bankreports;

namespace {

// Puts numeric cells in angle brackets, so an expected "<2500>" demands a number and "2500"
// demands text. A cell that is absent has no "v" and comes back as an empty string, which is how
// the tests check that a row is not there.
QString Str(const QJsonObject& sheet, const QString& ref)
{
    const QJsonValue v = ReadBack::cell(sheet, ref)["v"];
    return v.isDouble() ? QString("<%1>").arg(v.toDouble()) : v.toString();
}
QString Fmt(const QJsonObject& sheet, const QString& ref) { return ReadBack::cell(sheet, ref)["fmt"].toString(); }
// Columns A.. of one sheet row, numbers as <n>.
QStringList Row(const QJsonObject& sheet, int row, int lastCol)
{
    QStringList out;
    // The column letter is 'A' plus c - 1, so 13 gives M. This works for single-letter columns
    // only, so lastCol must not exceed 26.
    for (int c = 1; c <= lastCol; ++c)
        out << Str(sheet, QString(QChar(u'A' + c - 1)) + QString::number(row));
    return out;
}

// The rows hold the edge cases the tests depend on: student S003 has account 0, class C03 has no
// name, and one payment has the code ZZZ, which no setting row knows, and a NULL fee. Payments are
// not inserted in report order, so the expected rows also prove the sorting. Changing a row here
// shifts expected values in several tests.
QStringList School()
{
    return {
        "Insert Into CorpMaster (CORP_NO, CORP_NAME_CHI, CA_NO) Values ('00', '快樂幼兒園', '05')",
        "Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) Values "
        "('950', 0, 99999, '9512345', '627', 20, 10), ('951', 0, 99999, '12345', 'C01', 10, 8), "
        "('700', 0, 99999, 'POST', '700', 15, 5)",
        "Delete From CodeBank",
        "Insert Into CodeBank (BANK_NO, BANK_NICK) Values ('950', '威蒙'), ('951', '歐華'), ('700', '郵局')",
        "Delete From CodeReceive",
        "Insert Into CodeReceive (RECE_CODE, RECE_DESC) Values ('1', 'ATM轉帳'), ('2', '郵局劃撥'), ('6', '超商'), "
        "('7', '臨櫃')",
        "Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO, END_YN) Values "
        "('S001', '王小明', 42, 'N'), ('S002', '李美華', 7, 'N'), ('S003', '陳大同', 0, 'N')",
        "Insert Into ClassMaster (CLASS_NO, CLASS_NAME_CHI) Values ('A01', '大班'), ('B02', '美語班'), ('C03', '')",
        "Insert Into UserMaster (USER_ID, USER_NAME) Values ('CLERK', '林小姐')",
        // S001's bill lines of December in A01, B02 and the nameless C03; S002's in B02
        "Insert Into FeeResultVirtualAcct (FEE_YM, STUD_NO, CLASS_NO, FEE_CODE, FEE_AMT) Values "
        "('202612', 'S001', 'B02', '01', 1), ('202612', 'S001', 'A01', '01', 1), ('202612', 'S001', 'A01', '02', 1), "
        "('202612', 'S001', 'C03', '01', 1), ('202612', 'S002', 'B02', '01', 1), ('202611', 'S001', 'A01', '01', 1)",
        "Insert Into FeeReceiveHistory (STUD_NO, FEE_YM, RECE_DATE, RECE_CODE, RECE_AMT, RECE_NO, CORP_CODE, CORP_AMT, "
        "ATM_AMT, TRAN_DATE, SAVE_DATE) Values "
        "('S002', '202612', '20261203', '6', 2500, '1234512060500071', '12345', 20, 0, '20261204', '20261209'), "
        "('S001', '202612', '20261205', '1', 3000, '9512345050000427', '9512345', 15, 17, '20261205', '20261205'), "
        "('S001', '202611', '20261110', '2', 1000, '', 'POST', 15, 0, '', ''), "
        "('S001', '202612', '20261207', '1', 1200, '123451205050042', '12345', 15, 5, '20261207', '20261216'), "
        "('S002', '202612', '20261201', '6', 500, '', 'ZZZ', Null, 0, '20261201', ''), "
        "('S001', '202612', '20261208', '6', 800, '1234512080500427', '12345', 20, 0, '20261208', '20261216')",
    };
}

// Each test gets a new fixture object, so changes a test makes to the inputs do not reach the next
// one. The globals and the clock do outlive the object and are set again in SetUp.
class BankReportsTest : public BankFixture {
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        // Needs the base SetUp to have run first. Tests that need other payments delete or add
        // rows after this point.
        openSchool(School());
        // Fixes the moment at 2026-12-17 14:05:09. Since 2026 - 1911 = 115, the sheets print
        // 115/12/17 and file names carry 1151217.
        SetDateClock([] { return QDateTime(QDate(2026, 12, 17), QTime(14, 5, 9)); });
        // The signers are remembered under this user id, and its UserMaster row supplies the name
        // 林小姐 that the reports show.
        gUserID = "CLERK";
        gCorpNameChi = "快樂幼兒園";
        // The writers and the template test read these workbooks from gRptTemplateDir. A failed
        // assertion here ends SetUp, and the test body is then not run.
        for (const char* id : {"Report_11", "Report_17", "Report_19", "Report_20"})
            ASSERT_TRUE(templates::MakeShippedTemplate(id, gRptTemplateDir));
        // The window starts at 115/12/1, so the payment of 20261110 falls outside it. The end
        // boxes stay empty, which leaves the range open: the date heading then ends after "～".
        in.stYY = "115";
        in.stMM = "12";
        in.stDD = "1";
        in.signText = "園長,主任";
    }
    void TearDown() override
    {
        // The clock is set through a free function and not held by the fixture, so it has to be
        // released here or the fixed time would stay in force for later tests.
        SetDateClock({});
        BankFixture::TearDown();
    }
    // Must come before the writer or the window is used: the title becomes the start of the output
    // file name, and the id is the PROG_ID under which the signers are stored.
    void report(const char* id, const char* title)
    {
        gRptID = id;
        gRptTitle = title;
    }
    ReportInputs in;
};

TEST(BoxDates, YearPlus1911MonthAndDayTwoDigits)
{
    // 99 + 1911 = 2010, and the one-digit month and day are padded to 08 and 01. The third case
    // shows that blanks around a box's text are ignored.
    EXPECT_EQ(BoxDate("99", "8", "1"), "20100801");
    EXPECT_EQ(BoxDate("100", "05", "01"), "20110501");
    EXPECT_EQ(BoxDate(" 115", "12 ", "31"), "20261231");
}

TEST_F(BankReportsTest, CollectionListCellsAsThePaymentsAre)
{
    report("Report_19", "學費代收明細表");
    const QString path = WriteCollectionDetail(in);
    // The name is built from the title, the fixed date as 1151217 and a three-digit number.
    ASSERT_EQ(QFileInfo(path).fileName(), "學費代收明細表_1151217_001.xlsx");
    ReadBack book(path);
    const QJsonObject s = book.first();
    // by collection code, day, student and channel; five payments fill rows 7 to 11
    EXPECT_EQ(Row(s, 7, 9), (QStringList{"1", "歐華", "20", "115/12/03", "超商", "2500", "李美華", "美語班",
                                         "1234512060500071"}));
    // S001 has two December bill lines in A01, one in B02 and one in the nameless C03. The class
    // cell names A01 once and leaves C03 out.
    EXPECT_EQ(Row(s, 8, 9), (QStringList{"2", "歐華", "15", "115/12/07", "ATM轉帳", "1200", "王小明",
                                         "大班,美語班", "123451205050042"}));
    EXPECT_EQ(Row(s, 9, 9), (QStringList{"3", "歐華", "20", "115/12/08", "超商", "800", "王小明", "大班,美語班",
                                         "1234512080500427"}));
    // Collection codes sort as text, so 12345 comes before 9512345 and ZZZ comes last. That puts
    // the payment of 12/05 below those of 12/07 and 12/08.
    EXPECT_EQ(Row(s, 10, 9), (QStringList{"4", "威蒙", "15", "115/12/05", "ATM轉帳", "3000", "王小明",
                                          "大班,美語班", "9512345050000427"}));
    // no setting row for its code: no bank; a NULL fee is 0
    EXPECT_EQ(Row(s, 11, 9), (QStringList{"5", "", "0", "115/12/01", "超商", "500", "李美華", "美語班", ""}));
    EXPECT_EQ(Fmt(s, "F11"), "#,##0");
    EXPECT_EQ(Str(s, "A1"), "快樂幼兒園");
    EXPECT_EQ(Str(s, "A4"), "班級：全部班級");
    EXPECT_EQ(Str(s, "A5"), "繳款日期：115/12/1 ～ ");
    EXPECT_EQ(Str(s, "I3"), "列印日期：115/12/17");
    EXPECT_EQ(Str(s, "I4"), "列印時間：14:05:09");
    // The merged line below the list moves with the number of rows: it stands in row 11 + n, here
    // 11 + 5 = 16. The templates have three sample rows, which corresponds to row 14.
    EXPECT_TRUE(ReadBack::merges(s).contains("A16:K16"));
    // Writing the list also stores the signers' text for this user and report.
    EXPECT_EQ(fetch("Select SIGN_TEXT From UserSign Where USER_ID = 'CLERK' And PROG_ID = 'Report_19'"), "園長,主任");

    // One class: the payments of students billed in it for the paid month, every class listed.
    in.classNo = "A01";
    in.className = "大班";
    in.endYY = "115";
    in.endMM = "12";
    // The last date is inclusive. S001's payments of 12/05 and 12/07 stay and the one of 12/08
    // drops out, while S002 is billed in B02 only and is left out by the class.
    in.endDD = "7";
    ReadBack one(WriteCollectionDetail(in));
    const QJsonObject c = one.first();
    // The class choice picks the students but does not shorten the class cell: 美語班 is still listed
    // next to the chosen 大班.
    EXPECT_EQ(Row(c, 7, 9), (QStringList{"1", "歐華", "15", "115/12/07", "ATM轉帳", "1200", "王小明",
                                         "大班,美語班", "123451205050042"}));
    EXPECT_EQ(Str(c, "A8"), "2");
    EXPECT_EQ(Str(c, "I8"), "9512345050000427");
    EXPECT_EQ(Str(c, "A9"), "");  // two payments: one sample row deleted
    EXPECT_EQ(Str(c, "A4"), "班級：A01-大班");
    EXPECT_EQ(Str(c, "A5"), "繳款日期：115/12/1 ～ 115/12/7");
    EXPECT_TRUE(ReadBack::merges(c).contains("A13:K13"));
}

TEST_F(BankReportsTest, CollectionListCompletesTheHistoryFirst)
{
    report("Report_19", "學費代收明細表");
    exec("Delete From FeeReceiveHistory");
    // This payment has neither CORP_CODE nor CORP_AMT. The list can show bank 威蒙 and fee 10, the
    // CORP_AMT of bank 950's setting, only if both are filled in before the rows are selected.
    exec("Insert Into FeeReceiveHistory (STUD_NO, FEE_YM, RECE_DATE, RECE_CODE, RECE_AMT, RECE_NO) Values "
         "('S002', '202612', '20261215', '1', 700, '')");
    RegisterDataUpdate();
    RegisterDataUpdatePart2();
    ReadBack book(WriteCollectionDetail(in));
    EXPECT_EQ(Row(book.first(), 7, 6), (QStringList{"1", "威蒙", "10", "115/12/15", "ATM轉帳", "700"}));
    // Both registered updates have to be marked as done once the list has been written.
    EXPECT_EQ(rows("Select VERUP_YN From VersionUpdate Order By VERUP_ID"), (QStringList{"Y", "Y"}));

    // Nothing in the window: the message, no workbook, the signers as they were.
    exec("Update UserSign Set SIGN_TEXT = 'old'");
    // 116 is 2027, after the only payment, so the selection is empty.
    in.stYY = "116";
    // Drops what was recorded so far, so that the comparison below sees only the texts of this
    // run.
    rec.clear();
    EXPECT_EQ(WriteCollectionDetail(in), QString());
    EXPECT_EQ(rec.texts(), QStringList{"無符合條件之資料！"});
    // The one file is the workbook of the first run; the empty run returns an empty path and must
    // add none.
    EXPECT_EQ(QDir(gRptOutputDir).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(fetch("Select SIGN_TEXT From UserSign"), "old");
}

// The Velmont amount field carries tenths: the list shows the payment as the bank paid it,
// position and amounts as plain decimal text, whatever the template's number format.
TEST_F(BankReportsTest, CollectionListWritesAPaymentInTenthsAsText)
{
    report("Report_19", "學費代收明細表");
    exec("Delete From FeeReceiveHistory");
    exec("Insert Into FeeReceiveHistory (STUD_NO, FEE_YM, RECE_DATE, RECE_CODE, RECE_AMT, RECE_NO, CORP_CODE, "
         "CORP_AMT) Values ('S002', '202612', '20261206', '1', 250.5, '9512345120600071', '9512345', 12.5), "
         "('S001', '202612', '20261207', '1', 12345, '9512345120700427', '9512345', 15)");
    ReadBack book(WriteCollectionDetail(in));
    const QJsonObject s = book.first();
    EXPECT_EQ(Row(s, 7, 9), (QStringList{"1", "威蒙", "12.5", "115/12/06", "ATM轉帳", "250.5", "李美華", "美語班",
                                         "9512345120600071"}));
    EXPECT_EQ(Row(s, 8, 9), (QStringList{"2", "威蒙", "15", "115/12/07", "ATM轉帳", "12345", "王小明",
                                         "大班,美語班", "9512345120700427"}));
    // Str already tells text from numbers by the JSON value. This also checks the type stored with
    // the cell, for whole amounts as well as for those with tenths.
    for (const char* ref : {"A7", "C7", "F7", "A8", "F8"})
        EXPECT_EQ(ReadBack::cell(s, ref)["t"].toString(), "s") << ref;
}

// Only payments with code 12345, that of bank 951, appear. They are grouped by SAVE_DATE, not by
// the day of payment: 12/07 and 12/08 were both saved on 12/16, giving count 2, fees 15 + 20 = 35
// and amount 1200 + 800 = 2000. Numbers are real numeric cells here, unlike in the collection
// list.
TEST_F(BankReportsTest, PassbookSumsByDepositDateAndListsTheSameRows)
{
    report("Report_20", "Ovra銀行存摺對帳表");
    const QString path = WritePassbookReport(in);
    ASSERT_FALSE(path.isEmpty()) << rec.texts().join(u'|').toStdString();
    ReadBack book(path);
    EXPECT_EQ(book.sheetNames(), (QStringList{"彙總", "明細"}));
    EXPECT_EQ(book.active(), "彙總");
    const QJsonObject sum = book.sheet("彙總");
    EXPECT_EQ(Row(sum, 7, 5), (QStringList{"<1>", "115/12/09", "<1>", "<20>", "<2500>"}));
    EXPECT_EQ(Row(sum, 8, 5), (QStringList{"<2>", "115/12/16", "<2>", "<35>", "<2000>"}));
    EXPECT_EQ(Str(sum, "A9"), "");
    EXPECT_EQ(Str(sum, "G3"), "列印日期：115/12/17");
    EXPECT_EQ(Str(sum, "G4"), "列印時間：14:05:09");
    EXPECT_EQ(Str(sum, "A5"), "存入日期：115/12/1 ～ ");
    // The two sheets have their own row counts, so the merged line is in row 11 + 2 = 13 here and
    // in row 11 + 3 = 14 on the detail sheet.
    EXPECT_TRUE(ReadBack::merges(sum).contains("A13:K13"));
    const QJsonObject detail = book.sheet("明細");
    EXPECT_EQ(Row(detail, 7, 11), (QStringList{"<1>", "歐華", "<20>", "115/12/03", "超商", "<2500>", "李美華", "美語班",
                                               "1234512060500071", "115/12/04", "115/12/09"}));
    EXPECT_EQ(Row(detail, 8, 11), (QStringList{"<2>", "歐華", "<15>", "115/12/07", "ATM轉帳", "<1200>", "王小明",
                                               "大班,美語班", "123451205050042", "115/12/07", "115/12/16"}));
    EXPECT_EQ(Row(detail, 9, 11), (QStringList{"<3>", "歐華", "<20>", "115/12/08", "超商", "<800>", "王小明",
                                               "大班,美語班", "1234512080500427", "115/12/08", "115/12/16"}));
    EXPECT_EQ(Str(detail, "J3"), "列印日期：115/12/17");
    EXPECT_EQ(Str(detail, "A4"), "班級：全部班級");
    EXPECT_TRUE(ReadBack::merges(detail).contains("A14:K14"));
    EXPECT_EQ(fetch("Select SIGN_TEXT From UserSign Where PROG_ID = 'Report_20'"), "園長,主任");

    // A class and a last date: only its students' payments up to that deposit day.
    in.classNo = "B02";
    in.className = "美語班";
    in.endYY = "115";
    in.endMM = "12";
    in.endDD = "9";
    ReadBack b02(WritePassbookReport(in));
    EXPECT_EQ(Row(b02.sheet("彙總"), 7, 5), (QStringList{"<1>", "115/12/09", "<1>", "<20>", "<2500>"}));
    EXPECT_EQ(Str(b02.sheet("明細"), "G7"), "李美華");
    EXPECT_EQ(Str(b02.sheet("明細"), "A5"), "存入日期：115/12/1 ～ 115/12/9");
    EXPECT_EQ(Str(b02.sheet("明細"), "A4"), "班級：B02-美語班");
}

// The status bar counts each sheet's rows ("總表：" and "明細：" row "／" rows) and is cleared after
// the detail: two deposit days and three payments of the Ovra bank from 115/12/1 on.
TEST_F(BankReportsTest, PassbookShowsEachSheetsRowCounter)
{
    report("Report_20", "Ovra銀行存摺對帳表");
    QStringList shown;
    // The callback refers to a local list while the inputs belong to the fixture, so it must not
    // be called once this test body has ended.
    in.status = [&shown](const QString& t) { shown << t; };
    ASSERT_FALSE(WritePassbookReport(in).isEmpty());
    // indexOf matches whole entries and gives -1 when there is none, so the texts must be exact,
    // including the full-width colon and slash.
    const qsizetype sum = shown.indexOf("總表：2／2");
    const qsizetype detail = shown.indexOf("明細：3／3");
    ASSERT_GE(sum, 0) << shown.join(u'|').toStdString();
    EXPECT_GT(detail, sum) << shown.join(u'|').toStdString();
    // value() also returns an empty string past the end of the list. The check of the last entry
    // below is what makes sure that an empty text was really sent.
    EXPECT_EQ(shown.value(detail + 1), "");
    EXPECT_EQ(shown.last(), "");
}

// Rows sort by class, fee month, student, payment date, then entry date and time. The 08:30 entry
// is inserted after the 09:30 one but must come first, so the sheet shows 2500 to 0 above 3000 to
// 2500.
TEST_F(BankReportsTest, ReceiptCorrectionsInTheOrderTheyWereEntered)
{
    report("Report_17", "學校自收學費資料修改分析");
    exec("Insert Into FeeReceiveUpdate (STUD_NO, CLASS_NO, FEE_YM, RECE_DATE, RECE_CODE, RECE_AMT_ORI, RECE_AMT, "
         "VERIFY_NAME, REMK, ENTRY_ID, ENTRY_DATE, ENTRY_TIME) Values "
         "('S001', 'A01', '202612', '20261205', '1', 3000, 2500, '陳會計', '更正金額', 'CLERK', '20261206', '093000'), "
         "('S001', 'A01', '202612', '20261205', '1', 2500, 0, '陳會計', '刪除', 'CLERK', '20261206', '083000'), "
         "('S003', 'B02', '202612', '20261210', '2', 1000, 1200, '', '', 'GONE', '20261211', '100000'), "
         "('S002', 'A01', '202611', '20261205', '1', 1000, 900, '', '', 'CLERK', '20261206', '100000')");
    // Limits the list to one fee month. S002's correction belongs to 202611 and must not appear,
    // although its payment date lies inside the window.
    in.feeYm = "202612";
    in.feeYmText = "115/12";
    in.endYY = "115";
    in.endMM = "12";
    in.endDD = "31";
    ReadBack book(WriteReceiptCorrections(in));
    const QJsonObject s = book.first();
    EXPECT_EQ(Row(s, 7, 13), (QStringList{"<1>", "ATM轉帳", "大班", "S001", "王小明", "42", "<2500>", "<0>",
                                          "115/12/05", "陳會計", "林小姐", "115/12/06", "刪除"}));
    EXPECT_EQ(Row(s, 8, 13), (QStringList{"<2>", "ATM轉帳", "大班", "S001", "王小明", "42", "<3000>", "<2500>",
                                          "115/12/05", "陳會計", "林小姐", "115/12/06", "更正金額"}));
    // account 0 and a user no longer there: empty cells
    EXPECT_EQ(Row(s, 9, 13), (QStringList{"<3>", "郵局劃撥", "美語班", "S003", "陳大同", "", "<1000>", "<1200>",
                                          "115/12/10", "", "", "115/12/11", ""}));
    EXPECT_EQ(Str(s, "A3"), "學費年月：115/12");
    EXPECT_EQ(Str(s, "A4"), "班級：全部班級");
    EXPECT_EQ(Str(s, "A5"), "繳款日期：115/12/1 ～ 115/12/31");
    EXPECT_EQ(Str(s, "I6"), "繳款日期");
    EXPECT_EQ(Str(s, "M3"), "列印日期：115/12/17");
    EXPECT_EQ(Str(s, "M4"), "列印時間：14:05:09");
    EXPECT_EQ(Fmt(s, "H8"), "#,##0");
    EXPECT_TRUE(ReadBack::merges(s).contains("A14:K14"));
}

// Each name ends at ".txt" in either case and starts after the last slash, backslash or comma
// before it. Text with no ".txt" after it, such as "/a/notes", yields nothing, and an empty input
// gives an empty list.
TEST(UploadFiles, BareNamesCutAfterEachTxt)
{
    const struct {
        const char* files;
        QStringList names;
    } cases[] = {
        {"/srv/上傳/31_1.txt,/srv/上傳/32_1.txt", {"31_1.txt", "32_1.txt"}},
        {"C:\\up\\31_X.TXT,C:\\up\\32_Y.Txt", {"31_X.TXT", "32_Y.Txt"}},
        {"31_x.txt,32_y.txt", {"31_x.txt", "32_y.txt"}},
        {"/a/31_x.txt,/a/notes", {"31_x.txt"}},
        {"no file here", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UploadFileNames(QString::fromUtf8(c.files)), c.names) << c.files;
}

TEST_F(BankReportsTest, UploadLogOneLinePerFile)
{
    report("Report_11", "每月學費計算資料分析");
    // The first two rows differ only in the student and form one group, whose two files give two
    // lines. The row with an empty upload date and the one of fee month 202611 must not appear.
    exec("Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT, UPLOAD_DATE, UPLOAD_FILE, REMK, "
         "MODIFY_ID) Values "
         "('202612', 'A01', 'S001', '01', 1, '20261203', '/srv/上傳/31_1201.txt,/srv/上傳/32_1201.txt', '', 'CLERK'), "
         "('202612', 'A01', 'S002', '01', 1, '20261203', '/srv/上傳/31_1201.txt,/srv/上傳/32_1201.txt', '', 'CLERK'), "
         "('202612', 'B02', 'S001', '01', 1, '20261204', 'C:\\上傳\\31_X.TXT', '補傳', 'CLERK'), "
         "('202612', 'A01', 'S003', '01', 1, '', '/srv/上傳/31_9.txt', '', 'CLERK'), "
         "('202611', 'A01', 'S001', '01', 1, '20261103', '/srv/上傳/31_1101.txt', '', 'CLERK')");
    // The stored signers equal the input's. The old ENTRY_DATE serves as a marker: it would change
    // if the row were written again.
    exec("Insert Into UserSign (USER_ID, PROG_ID, REPT_ID, SIGN_TEXT, ENTRY_DATE) Values "
         "('CLERK', 'Report_11', 'Report_11', '園長', '20260101')");
    in.feeYm = "202612";
    in.endYY = "115";
    in.endMM = "12";
    in.endDD = "17";
    in.signText = "園長";
    const QString path = WriteUploadLog(in);
    ReadBack book(path);
    const QJsonObject s = book.first();
    // The first column holds the sheet row as text, so numbering starts at 7 here and not at 1 as
    // in the other reports.
    EXPECT_EQ(Row(s, 7, 7), (QStringList{"7", "大班", "115/12", "115/12/03", "31_1201.txt", "林小姐", ""}));
    EXPECT_EQ(Row(s, 8, 7), (QStringList{"8", "大班", "115/12", "115/12/03", "32_1201.txt", "林小姐", ""}));
    EXPECT_EQ(Row(s, 9, 7), (QStringList{"9", "美語班", "115/12", "115/12/04", "31_X.TXT", "林小姐", "補傳"}));
    EXPECT_EQ(Str(s, "A10"), "");
    EXPECT_EQ(Str(s, "G3"), "列印日期：115/12/17");
    EXPECT_EQ(Str(s, "A3"), "");
    EXPECT_TRUE(ReadBack::merges(s).contains("A14:G14"));
    // The template's column widths stay, and the remembered signers are not written again.
    ReadBack shipped(gRptTemplateDir + "/Report_11.xlsx");
    // Compares with the template file itself, so the test holds no widths that would need care
    // when the template changes.
    EXPECT_EQ(s["widths"], shipped.first()["widths"]);
    EXPECT_EQ(rows("Select SIGN_TEXT, ENTRY_DATE From UserSign"), QStringList{"園長|20260101"});

    // Groups whose file names hold no ".TXT" are found, and give a sheet without lines.
    exec("Update FeeResult Set UPLOAD_FILE = 'none'");
    ReadBack empty(WriteUploadLog(in));
    EXPECT_EQ(Str(empty.first(), "A7"), "");
    EXPECT_TRUE(ReadBack::merges(empty.first()).contains("A11:G11"));
}

}  // namespace

namespace {

// The four templates: headings in row 6, amounts "#,##0" in the sample rows, A4 one page wide
// with rows 1 to 6 on every page.
TEST_F(BankReportsTest, TemplatesOfTheBankReports)
{
    // Report_20 is listed twice because its two sheets have different last headings and amount
    // cells. A null amountCell marks a sheet without an amount to check.
    const struct {
        const char* id;
        const char* sheet;
        const char* lastHeading;
        const char* amountCell;
    } cases[] = {
        {"Report_11", "Sheet1", "G6", nullptr},
        {"Report_17", "Sheet1", "M6", "G8"},
        {"Report_19", "Sheet1", "I6", "F8"},
        {"Report_20", "彙總", "E6", "E8"},
        {"Report_20", "明細", "K6", "C8"},
    };
    for (const auto& c : cases) {
        // Names the template and sheet in a failure message, as all cases run through the same
        // checks.
        SCOPED_TRACE(std::string(c.id) + " " + c.sheet);
        ReadBack book(gRptTemplateDir + "/" + c.id + ".xlsx");
        const QJsonObject s = book.sheet(QString::fromUtf8(c.sheet));
        EXPECT_EQ(Str(s, "A6"), "序號") << c.id;
        EXPECT_FALSE(Str(s, c.lastHeading).isEmpty());
        if (c.amountCell) {
            EXPECT_EQ(Fmt(s, c.amountCell), "#,##0");
        }
        EXPECT_EQ(s["page"].toObject()["paper"].toInt(), 9);
        EXPECT_EQ(s["page"].toObject()["fit_width"].toInt(), 1);
        EXPECT_EQ(s["print_titles"].toString(), "$1:$6");
    }
}

}  // namespace

namespace {

// The selections' conditions from the window's boxes, worked out by hand.
TEST(BankReportStatements, ConditionsFromTheBoxes)
{
    ReportInputs in;
    in.stYY = "99";
    in.stMM = "8";
    in.stDD = "1";
    // the deposit window from 99/8/1 with no last date
    const QString summary = PassbookSummarySql(in, "951");
    // 99 + 1911 = 2010, padded to 20100801. With the end boxes empty, no upper condition may be
    // written at all.
    EXPECT_TRUE(summary.contains("M.SAVE_DATE >= '20100801'"));
    EXPECT_FALSE(summary.contains("M.SAVE_DATE <="));
    EXPECT_TRUE(summary.contains("S.BANK_NO = '951' And S.CORP_CODE = M.CORP_CODE"));
    // The bill lines are brought in only when a class is chosen.
    EXPECT_FALSE(summary.contains("FeeResultVirtualAcct"));
    // a class and a last date; a quote in the class box stays inside its literal
    in.classNo = "A'1";
    in.endYY = "100";
    in.endMM = "1";
    in.endDD = "5";
    const QString list = CollectionListSql(in);
    EXPECT_TRUE(list.contains("M.RECE_DATE >= '20100801' And M.RECE_DATE <= '20110105'"));
    // The quote is doubled, so A'1 becomes 'A''1' and cannot end the literal early. The
    // corrections statement below does the same but compares the class on its own rows instead of
    // the bill lines.
    EXPECT_TRUE(list.contains("V.CLASS_NO = 'A''1'"));
    EXPECT_TRUE(list.contains("Order By M.CORP_CODE, M.RECE_DATE, M.STUD_NO, M.RECE_CODE"));
    in.feeYm = "201012";
    const QString corrections = CorrectionsSql(in);
    EXPECT_TRUE(corrections.contains("M.FEE_YM = '201012' And M.CLASS_NO = 'A''1'"));
    EXPECT_TRUE(corrections.contains("Order By M.CLASS_NO, M.FEE_YM, M.STUD_NO, M.RECE_DATE, M.ENTRY_DATE, M.ENTRY_TIME"));
    const QString uploads = UploadLogSql(in);
    // Rows that were never uploaded have an empty date and are excluded explicitly, in addition to
    // the date range.
    EXPECT_TRUE(uploads.contains("M.UPLOAD_DATE <> ''"));
    EXPECT_TRUE(uploads.contains("M.UPLOAD_DATE >= '20100801' And M.UPLOAD_DATE <= '20110105'"));
}

}  // namespace

#include "frmReportB.h"

namespace {

// Print in the analysis report window runs each bank report with the window's inputs (its
// preset dates: the first of the month to today).
TEST_F(BankReportsTest, TheReportWindowPrintsEachBankReport)
{
    exec("Insert Into FeeReceiveUpdate (STUD_NO, CLASS_NO, FEE_YM, RECE_DATE, RECE_CODE, RECE_AMT_ORI, RECE_AMT, "
         "ENTRY_ID, ENTRY_DATE, ENTRY_TIME) Values ('S001', 'A01', '202612', '20261205', '1', 3000, 2500, 'CLERK', "
         "'20261206', '093000')");
    exec("Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT, UPLOAD_DATE, UPLOAD_FILE, MODIFY_ID) "
         "Values ('202612', 'A01', 'S001', '01', 1, '20261203', '/srv/31_1.txt,/srv/32_1.txt', 'CLERK')");
    // One cell per report is enough to tell that the right writer ran: the second file name, the
    // corrected amount, the first payment as text, and the first deposit day's sum as a number.
    const struct {
        const char* id;
        const char* title;
        const char* cell;
        const char* value;
    } cases[] = {
        {"Report_11", "每月學費計算資料分析", "E8", "32_1.txt"},
        {"Report_17", "學校自收學費資料修改分析", "H7", "<2500>"},
        {"Report_19", "學費代收明細表", "F7", "2500"},
        {"Report_20", "Ovra銀行存摺對帳表", "E7", "<2500>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Added before the window is created, separately for each report id.
        exec(QString("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('CLERK', '%1', 'P')").arg(c.id));
        report(c.id, c.title);
        // The recorder keeps the paths of all passes, so the count taken here lets mid() return
        // only what this print opened.
        const QStringList before = rec.openedPaths();
        // Created after report() has set the id and title, and anew in each pass, so nothing is
        // carried over from the previous report.
        frmReportB window;
        window.mnuPrint_Click();
        const QStringList opened = rec.openedPaths().mid(before.size());
        ASSERT_EQ(opened.size(), 1) << rec.texts().join(u'|').toStdString();
        // Only the part up to the date is compared; the running number at the end is left open.
        EXPECT_TRUE(QFileInfo(opened[0]).fileName().startsWith(QString(c.title) + "_1151217_"));
        EXPECT_EQ(Str(ReadBack(opened[0]).first(), c.cell), QString::fromUtf8(c.value));
    }
}

}  // namespace
