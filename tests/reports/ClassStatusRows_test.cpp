// The class paid and unpaid workbook without its window: the sheets' statement over a small
// class, the sheet names and the cells of a sheet.
#include "AnalysisFixture.h"

#include "ClassStatusRows.h"
#include "ReportBInput.h"
#include "ReadBack.h"
#include "ReportTemplates.h"
#include "RunState.h"
#include "Workbook.h"
#include "frmReportB.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

using namespace classbook;

class ClassStatus : public AnalysisFixture {
protected:
    void SetUp() override
    {
        AnalysisFixture::SetUp();
        exec("Insert Into CodeFee (FEE_CODE, FEE_DESC) Values ('01', '學費')");
        exec("Insert Into CodeFee (FEE_CODE, FEE_DESC) Values ('00', '前期餘額')");
        addClass("K1", "大班", "A");
        for (const char* s : {"S1", "S2", "S3", "S4", "S5"})
            student(s, QString("生") + s);
        // S1 settled in the window; its previous-balance line neither shows nor counts
        fee("S1", "K1", "202403", "01", "3000");
        fee("S1", "K1", "202403", "00", "500");
        receipt("S1", "K1", "202403", "20240310", "9", "3000");
        // S2 paid outside the window: owes everything, the receipt is not listed
        fee("S2", "K1", "202403", "01", "2000");
        receipt("S2", "K1", "202403", "20240215", "9", "1000");
        // S3 only a receipt: settled, its first row a receipt
        receipt("S3", "K1", "202403", "20240305", "9", "500");
        // S4 two equal receipts of one day: both count and both show
        fee("S4", "K1", "202403", "01", "2000");
        receipt("S4", "K1", "202403", "20240312", "9", "1000");
        receipt("S4", "K1", "202403", "20240312", "9", "1000");
        // S5 owes over two months
        fee("S5", "K1", "202402", "01", "1500");
        fee("S5", "K1", "202403", "01", "1500");
        receipt("S5", "K1", "202403", "20240320", "9", "1000");
        // another class
        fee("S1", "K2", "202403", "01", "100");
        in.start = {"113", "03", "01"};
        in.end = {"113", "03", "31"};
    }
    QStringList pick(bool settled)
    {
        // student, month, code, fee, receipt, balance, date
        QStringList out;
        for (const QStringList& r : rows(ClassStatusSql(in, "K1", settled)))
            out << QStringList({r[0], r[2], r[3], r[5], r[6], r[7], r[8]}).join('|');
        return out;
    }
    ReportBInput in;
};

TEST_F(ClassStatus, SettledAndOwingStudents)
{
    EXPECT_EQ(pick(true), QStringList({
                              "S1|202403|01|3000|0|0|",
                              "S1|202403||0|3000|0|20240310",
                              "S3|202403||0|500|-500|20240305",
                              "S4|202403|01|2000|0|0|",
                              "S4|202403||0|1000|0|20240312",
                              "S4|202403||0|1000|0|20240312",
                          }));
    EXPECT_EQ(pick(false), QStringList({
                               "S2|202403|01|2000|0|2000|",
                               "S5|202402|01|1500|0|2000|",
                               "S5|202403|01|1500|0|2000|",
                               "S5|202403||0|1000|2000|20240320",
                           }));
    // without bounds every receipt counts: S2's receipt now shows and counts
    in.start = {};
    in.end = {};
    EXPECT_EQ(pick(false).first(), "S2|202403|01|2000|0|1000|");
    // only an end: receipts up to it
    in.end = {"113", "03", "10"};
    EXPECT_EQ(pick(false), QStringList({
                               "S2|202403|01|2000|0|1000|",
                               "S2|202403||0|1000|1000|20240215",
                               "S4|202403|01|2000|0|2000|",
                               "S5|202402|01|1500|0|3000|",
                               "S5|202403|01|1500|0|3000|",
                           }));
}

TEST(StatusSheetName, PositionAndMarkStayWhole)
{
    EXPECT_EQ(StatusSheetName(3, "大:班/A?*[]\\", true), "3-大班|A|(已銷)");
    EXPECT_EQ(StatusSheetName(12, "", false), "12-(未銷)");
    const QString longName = QString(40, QChar(u'班'));
    const QString n = StatusSheetName(840, longName, false);
    EXPECT_EQ(n.size(), 31);
    EXPECT_TRUE(n.startsWith("840-班"));
    EXPECT_TRUE(n.endsWith("班(未銷)"));
    // 25 units of room after "7-": a character outside the basic plane that would end half in
    // it is left out whole, one that fits is kept
    const QString ext = QString::fromUtf8("\xF0\xA0\x80\x8B");  // U+2000B
    const QString w = QString(24, QChar(u'長'));
    EXPECT_EQ(StatusSheetName(7, w + ext + "長", true), "7-" + w + "(已銷)");
    EXPECT_EQ(StatusSheetName(7, w.left(23) + ext + "長長", true), "7-" + w.left(23) + ext + "(已銷)");
}

TEST(WriteStatusRows, FirstRowCellsMergedOverTheStudent)
{
    // student, name, month, code, description, fee, receipt, balance, date, receipt code, source
    const QList<QStringList> rows = {
        {"S1", "王", "202403", "01", "學費", "3000", "0", "0", "", "", ""},
        {"S1", "王", "202403", "", "", "0", "3000", "0", "20240310", "9", "學校自收"},
        {"S3", "李", "202403", "", "", "0", "500", "-500", "20240305", "9", "學校自收"},
        {"S6", "陳", "201103", "02", "雜費", "0", "0", "0", "", "", ""},
        {"S6", "陳", "201103", "", "", "0", "0", "0", "20110301", "9", "學校自收"},
        {"S6", "陳", "201103", "", "", "0", "10", "0", "20110302", "9", "學校自收"},
    };
    xlsx::Workbook wb;
    xlsx::Sheet s = wb.sheet(1);
    WriteStatusRows(s, rows);
    auto num = [&](int r, int c) { return s.value(r, c).type == xlsx::CellType::Number ? s.number(r, c) : -999999.0; };
    auto empty = [&](int r, int c) { return s.value(r, c).type == xlsx::CellType::Empty; };
    EXPECT_EQ(num(6, 1), 1);
    EXPECT_EQ(s.text(6, 2), "S1");
    EXPECT_EQ(s.text(6, 3), "王");
    EXPECT_EQ(s.text(6, 4), "113/03");
    EXPECT_EQ(s.text(6, 5), "學費");
    EXPECT_EQ(num(6, 6), 3000);
    EXPECT_TRUE(empty(6, 7));
    EXPECT_EQ(num(6, 8), 0);
    EXPECT_TRUE(empty(7, 1));
    EXPECT_TRUE(empty(7, 6));
    EXPECT_EQ(num(7, 7), 3000);
    EXPECT_EQ(s.text(7, 9), "113/03/10");
    EXPECT_EQ(s.text(7, 10), "學校自收");
    // a student whose first row is a receipt still shows the balance
    EXPECT_EQ(num(8, 1), 2);
    EXPECT_EQ(num(8, 8), -500);
    // a fee line of 0 shows 0, a receipt of 0 nothing; ROC year 100 has three digits
    EXPECT_EQ(num(9, 6), 0);
    EXPECT_TRUE(empty(10, 7));
    EXPECT_EQ(num(11, 7), 10);
    EXPECT_EQ(s.text(9, 4), "100/03");
    EXPECT_EQ(s.text(10, 9), "100/03/01");
    EXPECT_EQ(s.mergedRanges(), QList<xlsx::CellRange>({{6, 1, 7, 1}, {6, 2, 7, 2}, {6, 3, 7, 3}, {6, 8, 7, 8},
                                                        {9, 1, 11, 1}, {9, 2, 11, 2}, {9, 3, 11, 3}, {9, 8, 11, 8}}));
}

// Printed through the window from the shipped template: two sheets a class, read back.
TEST_F(ClassStatus, WorkbookOfEveryClass)
{
    addClass("K2", "中/班", "A");
    gRptID = "Report_18";
    gRptTitle = "班級學費已銷未銷總表";
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('CLERK', 'Report_18', 'P')");
    ASSERT_TRUE(templates::MakeShippedTemplate("Report_18", gRptTemplateDir));
    QStringList statuses;
    {
        frmReportB w;
        w.ReportStatus("x");
        w.mnuPrint_Click();  // no dates: every receipt counts
        statuses << w.findChild<QStatusBar*>("stbStatus")->findChild<QLabel*>()->text();
    }
    ASSERT_EQ(rec.openedPaths().size(), 1) << messages().join('|').toStdString();
    ReadBack rb(rec.openedPaths().first());
    EXPECT_EQ(rb.sheetNames(), QStringList({"1-大班(已銷)", "2-大班(未銷)", "3-中|班(已銷)", "4-中|班(未銷)"}));
    EXPECT_EQ(rb.active(), "1-大班(已銷)");
    auto str = [](const QJsonObject& s, const char* ref) { return ReadBack::cell(s, ref)["v"].toString(); };
    const QJsonObject settled = rb.sheet("1-大班(已銷)"), owing = rb.sheet("2-大班(未銷)"), empty = rb.sheet("3-中|班(已銷)");
    EXPECT_EQ(str(settled, "A1"), "快樂幼兒園");
    EXPECT_EQ(str(settled, "A2"), "班級：大班");
    EXPECT_EQ(str(settled, "A3"), "繳費狀況：已銷帳");
    EXPECT_EQ(str(settled, "A4"), "");
    EXPECT_EQ(str(settled, "J3"), "列印日期：114/03/15");
    EXPECT_EQ(str(settled, "J4"), "列印時間：14:05:09");
    // S1 (fee line and receipt), S3 (a receipt only), S4 (fee line and two equal receipts)
    EXPECT_EQ(str(settled, "B6"), "S1");
    EXPECT_EQ(ReadBack::cell(settled, "A6")["t"].toString(), "n");
    EXPECT_EQ(ReadBack::cell(settled, "H8")["v"].toDouble(), -500);
    EXPECT_EQ(str(settled, "B9"), "S4");
    EXPECT_EQ(ReadBack::cell(settled, "G11")["v"].toDouble(), 1000);
    EXPECT_TRUE(ReadBack::merges(settled).contains("H9:H11"));
    EXPECT_EQ(ReadBack::cell(settled, "F6")["fmt"].toString(), "#,##0");
    // S2 and S5 owe; A3 in red
    EXPECT_EQ(str(owing, "A3"), "繳費狀況：未銷帳");
    EXPECT_EQ(ReadBack::cell(owing, "A3")["color"].toString(), "FFFF0000");
    EXPECT_EQ(str(owing, "B6"), "S2");
    EXPECT_EQ(ReadBack::cell(owing, "H6")["v"].toDouble(), 1000);
    EXPECT_EQ(str(owing, "B8"), "S5");
    // the middle class has nobody settled: its heading cells only
    EXPECT_EQ(str(empty, "A2"), "班級：中/班");
    EXPECT_TRUE(ReadBack::cell(empty, "A6")["v"].isNull());
    EXPECT_EQ(str(rb.sheet("4-中|班(未銷)"), "B6"), "S1");
    // no signers and no signer memory; the last status text cleared
    EXPECT_EQ(count("Select Count(*) From UserSign"), 0);
    EXPECT_EQ(statuses, QStringList({""}));
}

TEST_F(ClassStatus, NoClassGivesTheTemplateSheetAndAnUnknownClassItsHeadings)
{
    gRptID = "Report_18";
    gRptTitle = "班級學費已銷未銷總表";
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('CLERK', 'Report_18', 'P')");
    ASSERT_TRUE(templates::MakeShippedTemplate("Report_18", gRptTemplateDir));
    {
        frmReportB w;
        w.findChild<QLineEdit*>("txtCLASS_NO")->setText("K9");
        w.findChild<QLineEdit*>("txtCLASS_NAME_CHI")->setText("九班");
        w.mnuPrint_Click();
    }
    exec("Delete From ClassMaster");
    {
        frmReportB w;
        w.mnuPrint_Click();
    }
    ASSERT_EQ(rec.openedPaths().size(), 2) << messages().join('|').toStdString();
    ReadBack unknown(rec.openedPaths()[0]);
    EXPECT_EQ(unknown.sheetNames(), QStringList({"1-九班(已銷)", "2-九班(未銷)"}));
    EXPECT_EQ(ReadBack::cell(unknown.first(), "A2")["v"].toString(), "班級：九班");
    ReadBack none(rec.openedPaths()[1]);
    EXPECT_EQ(none.sheetNames(), QStringList({"Sheet1"}));
    EXPECT_TRUE(ReadBack::cell(none.first(), "A1")["v"].isNull());
    EXPECT_EQ(ReadBack::cell(none.first(), "A5")["v"].toString(), "序號");
}

// A student's number, name and balance are merged over the student's rows: the columns still
// fit them. The sheet's font is 新細明體 12 (16 pixels): a digit is 8 pixels wide, a comma no
// wider, a Chinese character 16. A column of width w holds w × 8 pixels less the 5 pixels of its
// margins, so a text of n digit widths needs a width of at least (n × 8 + 5) / 8.
TEST_F(ClassStatus, MergedNumberNameAndBalanceFitTheirColumns)
{
    addClass("K3", "小班", "A");
    student("115120001", "歐陽小明");
    fee("115120001", "K3", "202403", "01", "12000");
    exec("Insert Into CodeFee (FEE_CODE, FEE_DESC) Values ('02', '餐點費')");
    exec("Insert Into CodeFee (FEE_CODE, FEE_DESC) Values ('03', '雜費')");
    fee("115120001", "K3", "202403", "02", "5000");
    fee("115120001", "K3", "202403", "03", "2000");
    gRptID = "Report_18";
    gRptTitle = "班級學費已銷未銷總表";
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('CLERK', 'Report_18', 'P')");
    ASSERT_TRUE(templates::MakeShippedTemplate("Report_18", gRptTemplateDir));
    {
        frmReportB w;
        w.findChild<QLineEdit*>("txtCLASS_NO")->setText("K3");
        w.findChild<QLineEdit*>("txtCLASS_NAME_CHI")->setText("小班");
        w.mnuPrint_Click();
    }
    ASSERT_EQ(rec.openedPaths().size(), 1) << messages().join('|').toStdString();
    ReadBack rb(rec.openedPaths().first());
    const QJsonObject owing = rb.sheet("2-小班(未銷)");
    EXPECT_EQ(ReadBack::merges(owing), QStringList({"A6:A8", "B6:B8", "C6:C8", "H6:H8"}));
    EXPECT_EQ(ReadBack::cell(owing, "B6")["v"].toString(), "115120001");
    EXPECT_EQ(ReadBack::cell(owing, "H6")["v"].toDouble(), 19000);
    EXPECT_EQ(ReadBack::cell(owing, "H6")["fmt"].toString(), "#,##0");  // shows "19,000"
    const QJsonObject widths = owing["widths"].toObject();
    const struct {
        const char* cell;
        const char* col;
        int halfWidths;  // the text as shown, in digit widths
    } cases[] = {
        {"B6", "B", 9},  // 115120001
        {"C6", "C", 8},  // 歐陽小明, four full-width characters
        {"H6", "H", 6},  // 19,000
    };
    for (const auto& c : cases) {
        const QJsonObject cell = ReadBack::cell(owing, c.cell);
        EXPECT_EQ(cell["font"].toString(), "新細明體") << c.cell;
        EXPECT_EQ(cell["size"].toDouble(), 12) << c.cell;
        const double needed = (c.halfWidths * 8 + 5) / 8.0;
        EXPECT_GE(widths[c.col].toDouble(), needed) << c.col;
        EXPECT_LT(widths[c.col].toDouble(), needed + 1) << c.col;  // fitted, not just wide
    }
}
