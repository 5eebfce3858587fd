// Each analysis printed through its window from the shipped template, the saved workbook read
// back: cells and their kinds, the header cells, the signers' row and the remembered signers.
#include "AnalysisFixture.h"

#include "ReadBack.h"
#include "ReportTemplates.h"
#include "RunState.h"
#include "frmReportB.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Drives frmReportB from one small set of fees and receipts to a saved workbook and compares
// single cells with sums worked out by hand. SetUp seeds the records; print grants the right,
// makes the template, fills the window and returns the first sheet. The tests then check their
// cells and finish with the signers, which must come after print because it reads what printing
// stored. The last test goes round print so that the template is absent.
QString Str(const QJsonObject& s, const QString& ref) { return ReadBack::cell(s, ref)["v"].toString(); }
double Num(const QJsonObject& s, const QString& ref)
{
    const QJsonObject c = ReadBack::cell(s, ref);
    // A cell that is not a number gives -999999, which no expectation uses, so an amount saved as
    // text or left blank fails instead of passing as 0.
    return c["t"].toString() == "n" ? c["v"].toDouble() : -999999;
}
bool Empty(const QJsonObject& s, const QString& ref) { return ReadBack::cell(s, ref)["v"].isNull(); }

}  // namespace

class AnalysisWorkbooks : public AnalysisFixture {
protected:
    void SetUp() override
    {
        AnalysisFixture::SetUp();
        // The classes differ in type: entry 0 of cboCLASS_TYPE is expected to give class A's
        // figures, entry 1 class B's.
        addClass("A", "大象班", "A");
        addClass("B", "美術班", "B");
        student("S1", "王小明", "101");
        // No third argument as for S1, and F8 is expected blank where S1 shows "101".
        student("S2", "李小華");
        const QString m = "202503";
        // S1 owes 3000 + 500 = 3500 in class A; with the 2000 of S2 the class comes to the 5500
        // that the report by class type prints.
        fee("S1", "A", m, "01", "3000");
        fee("S1", "A", m, "00", "500");     // the previous balance counts in the fee total
        receipt("S1", "A", m, "20250305", "9", "1000", "現金");
        fee("S2", "A", m, "01", "2000");    // nothing paid
        fee("S1", "B", m, "01", "800");
        receipt("S1", "B", m, "20250303", "1", "500");
        receipt("S1", "B", m, "20250310", "6", "500");  // overpaid by 200
    }
    // Prints the report through its window with the user's print right; the saved workbook's
    // first sheet ("" sheet when nothing was opened).
    QJsonObject print(const char* id, const char* title, const std::function<void(frmReportB&)>& type = {})
    {
        // The window is built without arguments, so the report is chosen through these globals,
        // set before it exists.
        gRptID = id;
        gRptTitle = title;
        exec(QStringLiteral("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('CLERK', '%1', 'P')").arg(id));
        // EXPECT, not ASSERT: a fatal assertion returns without a value and does not compile in a
        // function that returns one.
        EXPECT_TRUE(templates::MakeShippedTemplate(id, gRptTemplateDir));
        frmReportB w;
        // Typed before the test's own changes, so a test can still replace the signers.
        w.findChild<QLineEdit*>("txtRPT_SIGN")->setText("園長,經辦");
        // An empty function tests false, and the report is then printed with the window's preset
        // conditions.
        if (type)
            type(w);
        w.mnuPrint_Click();
        if (rec.openedPaths().isEmpty())
            return {};
        book = std::make_unique<ReadBack>(rec.openedPaths().last());
        return book->first();
    }
    // A3, A4 and A5 are left-aligned, whether the report writes A5 or not.
    static void expectConditionLinesLeft(const QJsonObject& s)
    {
        for (const char* ref : {"A3", "A4", "A5"})
            EXPECT_EQ(ReadBack::cell(s, ref)["h"].toString(), "left") << ref;
    }
    // n is the number of data rows. They start in row 7 and end in row n + 6, so the signers stand
    // five rows below the last: two rows give A13:K13. The merge runs to K even in the reports
    // whose headings end at G.
    void expectSignerRowAndMemory(const QJsonObject& s, int n, const char* id)
    {
        EXPECT_TRUE(ReadBack::merges(s).contains(QString("A%1:K%1").arg(n + 11))) << ReadBack::merges(s).join(' ').toStdString();
        EXPECT_TRUE(Str(s, QString("A%1").arg(n + 11)).startsWith("園長　")) << id;
        EXPECT_EQ(fetch(QString("Select SIGN_TEXT From UserSign Where USER_ID = 'CLERK' And PROG_ID = '%1' And "
                                "REPT_ID = '%1'").arg(id)),
                  "園長,經辦");
    }
    std::unique_ptr<ReadBack> book;
};

TEST_F(AnalysisWorkbooks, UnpaidByStudent)
{
    const QJsonObject s = print("Report_04", "未銷帳（依學生）分析", [](frmReportB& w) {
        // Only the day is typed; year and month keep their presets, so the range begins on
        // 114/03/04.
        w.findChild<QLineEdit*>("txtST_DATE_DD")->setText("04");
    });
    ASSERT_FALSE(s.isEmpty()) << messages().join('|').toStdString();
    expectConditionLinesLeft(s);
    EXPECT_EQ(Str(s, "A1"), "快樂幼兒園");
    // Years are printed in the ROC calendar: 202503 is 2025 - 1911 = 114, month 03.
    EXPECT_EQ(Str(s, "A3"), "學費年月：114/03");
    EXPECT_EQ(Str(s, "A4"), "班級：全部班級");
    EXPECT_EQ(Str(s, "A5"), "繳款日期：114/03/04 ～ 114/03/15");
    EXPECT_EQ(ReadBack::cell(s, "A5")["h"].toString(), "left");
    EXPECT_EQ(Str(s, "J3"), "列印日期：114/03/15");
    EXPECT_EQ(Str(s, "J4"), "列印時間：14:05:09");
    // S1/A owes 3,500 less 1,000; S2/A 2,000; S1/B has paid more than it owes and is not listed
    EXPECT_EQ(Num(s, "A7"), 1);
    EXPECT_EQ(Str(s, "B7"), "學校自收");
    EXPECT_EQ(Str(s, "C7"), "大象班");
    EXPECT_EQ(Str(s, "D7"), "S1");
    EXPECT_EQ(Str(s, "E7"), "王小明");
    EXPECT_EQ(Str(s, "F7"), "101");
    EXPECT_EQ(Num(s, "G7"), 3500);
    EXPECT_EQ(Num(s, "H7"), 1000);
    EXPECT_EQ(Num(s, "I7"), 2500);
    EXPECT_EQ(Str(s, "J7"), "現金");
    EXPECT_EQ(ReadBack::cell(s, "G7")["fmt"].toString(), "#,##0");
    // A student without a receipt must show a numeric 0 as paid, not a blank, which Num would turn
    // into -999999.
    EXPECT_EQ(QList<double>({Num(s, "G8"), Num(s, "H8"), Num(s, "I8")}), QList<double>({2000, 0, 2000}));
    EXPECT_TRUE(Empty(s, "B8"));
    EXPECT_TRUE(Empty(s, "F8"));
    // The range leaves out S1/B's receipt of 03/03. Counting just the one of 03/10 would leave 800
    // - 500 = 300 owing and fill this row, so the blank demands that both receipts count.
    EXPECT_TRUE(Empty(s, "A9"));
    expectSignerRowAndMemory(s, 2, "Report_04");
}

TEST_F(AnalysisWorkbooks, UnpaidByClass)
{
    const QJsonObject s = print("Report_05", "未銷帳（依班級）分析", [](frmReportB& w) {
        w.findChild<QLineEdit*>("txtCLASS_NO")->setText("A");
        w.findChild<QLineEdit*>("txtCLASS_NAME_CHI")->setText("大象班");
    });
    ASSERT_FALSE(s.isEmpty()) << messages().join('|').toStdString();
    expectConditionLinesLeft(s);
    EXPECT_EQ(Str(s, "A4"), "班級：A-大象班");
    // This report prints no payment date line, so A5 stays blank.
    EXPECT_TRUE(Empty(s, "A5"));
    EXPECT_EQ(Str(s, "J3"), "列印日期：114/03/15");
    EXPECT_EQ(QList<double>({Num(s, "G7"), Num(s, "H7"), Num(s, "I7"), Num(s, "G8"), Num(s, "I8")}),
              QList<double>({3500, 1000, 2500, 2000, 2000}));
    EXPECT_TRUE(Empty(s, "A9"));  // two rows: the third sample row is gone
    expectSignerRowAndMemory(s, 2, "Report_05");
}

TEST_F(AnalysisWorkbooks, UnpaidByClassType)
{
    const QJsonObject s = print("Report_06", "未銷帳（依班別）分析",
                                [](frmReportB& w) { w.findChild<QComboBox*>("cboCLASS_TYPE")->setCurrentIndex(0); });
    ASSERT_FALSE(s.isEmpty()) << messages().join('|').toStdString();
    expectConditionLinesLeft(s);
    EXPECT_EQ(Str(s, "A3"), "學費年月：114/03");
    EXPECT_EQ(Str(s, "A4"), "班級類別：幼幼班");
    // The class type takes A4 here, which moves the class line down to A5.
    EXPECT_EQ(Str(s, "A5"), "班級：全部班級");
    EXPECT_EQ(Str(s, "G3"), "列印日期：114/03/15");
    // class A: fees 5,500, one receipt of 1,000
    EXPECT_EQ(Str(s, "B7"), "學校自收");
    EXPECT_EQ(Str(s, "C7"), "大象班");
    EXPECT_EQ(QList<double>({Num(s, "A7"), Num(s, "D7"), Num(s, "E7"), Num(s, "F7")}), QList<double>({1, 5500, 1000, 4500}));
    EXPECT_EQ(Str(s, "G7"), "現金");
    expectSignerRowAndMemory(s, 1, "Report_06");
}

TEST_F(AnalysisWorkbooks, PaidByStudent)
{
    const QJsonObject s = print("Report_07", "已銷帳（依學生）分析", [](frmReportB& w) {
        // All three parts are cleared to leave the range open; A5 then ends right after the "～ ".
        w.findChild<QLineEdit*>("txtEND_DATE_YY")->clear();
        w.findChild<QLineEdit*>("txtEND_DATE_MM")->clear();
        w.findChild<QLineEdit*>("txtEND_DATE_DD")->clear();
    });
    ASSERT_FALSE(s.isEmpty()) << messages().join('|').toStdString();
    expectConditionLinesLeft(s);
    EXPECT_EQ(Str(s, "A5"), "繳款日期：114/03/01 ～ ");
    EXPECT_EQ(Str(s, "J6"), "繳款日期");
    EXPECT_EQ(Str(s, "K3"), "列印日期：114/03/15");
    // S1/B: 800 due, 500 and 500 paid
    EXPECT_EQ(QList<double>({Num(s, "G7"), Num(s, "H7"), Num(s, "I7"), Num(s, "G8"), Num(s, "H8"), Num(s, "I8")}),
              QList<double>({800, 500, 0, 0, 500, -200}));
    EXPECT_EQ(Str(s, "J7"), "114/03/03");
    EXPECT_EQ(Str(s, "J8"), "114/03/10");
    EXPECT_EQ(Str(s, "B8"), "便利商店");
    expectSignerRowAndMemory(s, 2, "Report_07");
}

TEST_F(AnalysisWorkbooks, PaidByClass)
{
    const QJsonObject s = print("Report_08", "已銷帳（依班級）分析");
    ASSERT_FALSE(s.isEmpty()) << messages().join('|').toStdString();
    expectConditionLinesLeft(s);
    EXPECT_EQ(Str(s, "A4"), "班級：全部班級");
    EXPECT_EQ(Str(s, "J6"), "繳款日期");
    EXPECT_EQ(Str(s, "K4"), "列印時間：14:05:09");
    EXPECT_EQ(QList<double>({Num(s, "A8"), Num(s, "I8")}), QList<double>({2, -200}));
    expectSignerRowAndMemory(s, 2, "Report_08");
}

TEST_F(AnalysisWorkbooks, PaidByClassType)
{
    const QJsonObject s = print("Report_09", "已銷帳（依班別）分析",
                                [](frmReportB& w) { w.findChild<QComboBox*>("cboCLASS_TYPE")->setCurrentIndex(1); });
    ASSERT_FALSE(s.isEmpty()) << messages().join('|').toStdString();
    expectConditionLinesLeft(s);
    EXPECT_EQ(Str(s, "A4"), "班級類別：才藝班");
    EXPECT_EQ(Str(s, "G4"), "列印時間：14:05:09");
    EXPECT_EQ(QList<double>({Num(s, "D7"), Num(s, "E7"), Num(s, "F7"), Num(s, "D8"), Num(s, "E8"), Num(s, "F8")}),
              QList<double>({800, 500, 0, 0, 500, -200}));
    expectSignerRowAndMemory(s, 2, "Report_09");
}

TEST_F(AnalysisWorkbooks, WholeSchool)
{
    const QJsonObject s = print("Report_10", "依學校整體分析");
    ASSERT_FALSE(s.isEmpty()) << messages().join('|').toStdString();
    expectConditionLinesLeft(s);
    EXPECT_EQ(Str(s, "K6"), "繳款日期");
    EXPECT_EQ(Str(s, "L3"), "列印日期：114/03/15");
    // S1/A partly paid, S2/A unpaid, S1/B overpaid on two days
    EXPECT_EQ(QList<double>({Num(s, "G7"), Num(s, "H7"), Num(s, "I7"), Num(s, "J7")}), QList<double>({3500, 1000, 2500, 0}));
    EXPECT_EQ(Str(s, "K7"), "114/03/05");
    EXPECT_EQ(QList<double>({Num(s, "G8"), Num(s, "H8"), Num(s, "I8"), Num(s, "J8")}), QList<double>({2000, 0, 2000, 0}));
    EXPECT_TRUE(Empty(s, "K8"));
    // The overpayment is a positive 200 in the column of its own, with 0 owed, where the paid
    // reports print -200. Row 10 is the second receipt's, so its amount due is 0.
    EXPECT_EQ(QList<double>({Num(s, "G10"), Num(s, "H10"), Num(s, "I10"), Num(s, "J10")}), QList<double>({0, 500, 0, 200}));
    // Four rows: one each for S1/A and S2/A, two for the receipts of S1/B.
    expectSignerRowAndMemory(s, 4, "Report_10");
}

TEST_F(AnalysisWorkbooks, NoRowAndAMissingTemplate)
{
    // Set by hand, as print would create the template this test needs absent.
    gRptID = "Report_08";
    gRptTitle = "已銷帳（依班級）分析";
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('CLERK', 'Report_08', 'P')");
    {
        frmReportB w;
        w.findChild<QLineEdit*>("txtCLASS_NO")->setText("Z");
        w.mnuPrint_Click();  // the template is missing too, but no row comes first
    }
    EXPECT_EQ(messages(), QStringList({"無符合條件之資料！"}));
    // Cleared so that the next comparison sees the second print's message alone.
    rec.clear();
    {
        frmReportB w;
        // With the preset conditions the receipts of S1/B are found, so this print gets as far as
        // opening the template.
        w.mnuPrint_Click();
    }
    EXPECT_EQ(messages(), QStringList({"無法開啟報表格式檔：" + gRptTemplateDir + "/Report_08.xlsx"}));
    // Neither failed print may remember signers or leave a file behind.
    EXPECT_EQ(count("Select Count(*) From UserSign"), 0);
    EXPECT_TRUE(outputFiles().isEmpty());
}
