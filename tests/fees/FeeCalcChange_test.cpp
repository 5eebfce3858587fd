// The fee preview workbook and the fee-item and fee-amount changes, with the window's buttons.
#include "FeeCalcChange.h"
#include "FeeCalcPreview.h"
#include "FeeCalcSchool.h"

#include "DetailData.h"
#include "WorkbookReadBack.h"
#include "frmFeeResult.h"
#include "frmFeeResultChn.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QUrl>

using namespace feecalc;
using MsgPort::Answer;

namespace {
// K1 113/09 saved as in the school test with its receipts, 113/10 saved; class fee rows with
// remarks of every kind, also in K2.
class FeeChanges : public FeeSchool {
public:
    // The order is fixed: the receipts go in between the two months, because the calculation of
    // 113/10 turns what is left unpaid of 113/09 into balances. Both months end up saved, so a
    // change finds rows in ClassFee, ClassFeeDetail and FeeResult.
    void SetUp() override
    {
        FeeSchool::SetUp();
        // QSettings objects that already exist keep their path, so the move into the test's own
        // directory comes before the database or a window is opened.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
        // Some remarks already begin with the separator "、" and others are NULL, so a rewrite of
        // rows that a change should leave alone would show up in the comparisons.
        openSchool({
            "INSERT INTO ClassFee (CLASS_NO, FEE_CODE, ST_YM, END_YM, FEE_AMT, REMK) VALUES "
            "('K1','01','202408','202507',5000,NULL),('K1','02','202408','202507',1500,'備註'),"
            "('K1','03','202408','202507',3000,'、舊'),('K2','01','202408','202507',4000,'、其他班'),"
            "('K2','02','202408','202507',900,NULL)",
            "UPDATE ClassFeeDetail SET REMK = '、明細' WHERE CLASS_NO = 'K2'",
            "INSERT INTO UserProgFunc (USER_ID, PROG_ID, FUNC_ID) VALUES ('CLERK','FeeResult','A')",
        });
        calc("K1", "113", "9");
        // 5,000 less 500 leaves 4,500 for 113/09. The discount stays in that month, since 01
        // stands on the schedule of 113/10 as well.
        adjust("S002", "01", "-500", "A1", "兄弟姊妹優惠");
        // No fee row of K1 has 05, so this line alone brings the item into the class, and it is
        // carried into 113/10.
        addLine("S003", "05", "才藝費", "800", "A2", "才藝加收");
        ASSERT_TRUE(save().saved);
        // The four students were billed 9,500, 9,000, 10,300 and 9,500, so 113/10 starts with no
        // balance for S001, 4,000 for S002, -1,700 for S003 and 9,500 for S004.
        exec("INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) VALUES ('S001','202409','K1',9500),"
             "('S002','202409','K1',5000),('S003','202409','K1',12000)");
        calc("K1", "113", "10");
        ASSERT_TRUE(save().saved);
        // Drops the messages of the two saves, so that a test compares only what it causes itself.
        rec.clear();
    }
    // A NULL joined with || would turn the whole row into NULL, so the remark is replaced by a
    // marker, which also keeps NULL apart from an empty remark.
    QStringList classFees() { return column("Select CLASS_NO || '|' || FEE_CODE || '|' || CAST(FEE_AMT AS INTEGER) || '|' || IfNull(REMK,'<NULL>') From ClassFee Order By CLASS_NO, FEE_CODE"); }
    QStringList details() { return column("Select CLASS_NO || '|' || FEE_CODE || '|' || FEE_YM || '|' || CAST(FEE_AMT AS INTEGER) || '|' || IfNull(REMK,'<NULL>') From ClassFeeDetail Order By CLASS_NO, FEE_YM, FEE_CODE"); }
    // The result points into the list that was passed, so that list must outlive its use; nullptr
    // stands for a box with nothing chosen.
    const FeeItem* item(const QVector<FeeItem>& items, const char* code)
    {
        for (const FeeItem& i : items)
            if (i.code == code)
                return &i;
        return nullptr;
    }
};

}  // namespace

TEST_F(FeeChanges, PreviewWorkbook)
{
    ASSERT_TRUE(MakePreviewFolders(root));

    // The workbook is made from the lines in the grid, so the month has to be calculated first.
    calc("K1", "113", "10");
    // The class name is padded with blanks on purpose; the heading is expected without them.
    const QString path = PreviewToExcel("113", "10", " 大班 ");
    ASSERT_FALSE(path.isEmpty()) << rec.texts().join('|').toStdString();
    // The file name carries the fixed clock's date in the local calendar, 2024 - 1911 = 113, then
    // a running number for the day.
    EXPECT_TRUE(path.endsWith("/學費預覽表_1131005_001.xlsx")) << path.toStdString();
    EXPECT_EQ(rec.openedPaths(), QStringList{path});
    const QJsonObject wb = ReadWorkbook(path);
    // Items in first-occurrence order: 01, 02, 00, 05; the total in column H.
    EXPECT_EQ(Value(wb, 1, 1), "快樂幼兒園");
    EXPECT_TRUE(wb["merged"].toArray().contains("A1:H1"));
    EXPECT_TRUE(wb["merged"].toArray().contains("A2:H2"));
    EXPECT_EQ(Value(wb, 3, 1), "年月：113/10");
    EXPECT_EQ(Value(wb, 4, 1), "班級：大班");
    EXPECT_EQ(Value(wb, 3, 8), "列印日期：113/10/05");
    EXPECT_EQ(Value(wb, 4, 8), "列印時間：09:30:00");
    QStringList heads;
    // Three fixed columns, four items and the total make eight, so the items start at column 4. 00
    // comes after 02 because S001, who is listed first, has no balance line.
    for (int c = 4; c <= 8; ++c)
        heads << Value(wb, 6, c);
    EXPECT_EQ(heads, (QStringList{"學費", "餐費", "前期餘額", "才藝費", "總計"}));
    QStringList rows;
    for (int r = 7; r <= 10; ++r) {
        QStringList cells;
        for (int c = 1; c <= 8; ++c)
            cells << Value(wb, r, c);
        rows << cells.join('|');
    }
    // An item the student does not have stays blank instead of 0. For S003 the total is 5000 +
    // 1500 - 1700 + 800 = 5600.
    EXPECT_EQ(rows, (QStringList{"1|S001|王小明|5000|1500|||6500", "2|S002|李小華|5000|1500|4000||10500",
                                 "3|S003|陳大同|5000|1500|-1700|800|5600", "4|S004|林美美|5000|1500|9500||16000"}));
    // Six rows of headings and four students.
    EXPECT_EQ(wb["cells"].toArray().size(), 10);

    // One student: rows 8 and 9 of the template go; the second preview of the day is 002.
    PutLinesIntoGrid(GridLines().mid(0, 2));
    // The grid now holds only the 01 and 02 lines of S001, so the total moves to column 3 + 2 + 1
    // = 6. An empty year leaves the month heading blank but does not stop the preview.
    const QString second = PreviewToExcel("", "10", "大班");
    EXPECT_TRUE(second.endsWith("_002.xlsx"));
    const QJsonObject one = ReadWorkbook(second);
    EXPECT_EQ(Value(one, 3, 1), "年月：");
    EXPECT_EQ(Value(one, 6, 6), "總計");
    EXPECT_EQ(Value(one, 7, 6), "6500");
    EXPECT_EQ(one["cells"].toArray().size(), 7);

    PutLinesIntoGrid({});
    rec.clear();
    // With no lines the path comes back empty and the message is the only sign of it.
    EXPECT_TRUE(PreviewToExcel("113", "10", "大班").isEmpty());
    EXPECT_EQ(rec.texts(), QStringList{"無資料!!!!"});
}

TEST_F(FeeChanges, FeeItemChange)
{
    // A monthly item that K1 does not have yet is needed as a target the change will accept; its
    // four characters also widen the code column of the list.
    exec("INSERT INTO CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE) VALUES ('A100','測試','2')");
    // 05 is listed although the schedule of 113/10 lacks it, because S003 has a carried line for
    // it.
    const QVector<FeeItem> olds = LoadMonthFeeItems("202410", "K1");
    const QVector<FeeItem> news = LoadAllFeeItems();
    // Codes are padded to the longest one plus two blanks: two characters and two blanks here, six
    // places in the next list because of A100. The previous balance, 00, is offered in neither.
    EXPECT_EQ(FeeItemEntries(olds), (QStringList{"01  學費", "02  餐費", "05  才藝費"}));
    EXPECT_EQ(FeeItemEntries(news), (QStringList{"01    學費", "02    餐費", "03    註冊費", "05    才藝費", "A100  測試"}));

    const QStringList feesBefore = classFees();
    const QStringList detailsBefore = details();
    const struct {
        const char* name;
        const char* from;
        const char* to;
        QString text;
        ChangeFocus focus;
    } refusals[] = {
        {"nothing chosen", nullptr, nullptr, "請先選擇【收費項目】！", ChangeFocus::OldItem},
        {"no new item", "01", nullptr, "請先選擇【收費項目】！", ChangeFocus::NewItem},
        {"the same item", "01", "01", "【新收費項目】與【原收費項目】相同，請另選擇【新收費項目】！", ChangeFocus::NewItem},
        {"another period", "01", "03",
         "【收費期別】必須相同，請另選擇【新收費項目】！\n\n原收費項目【學費】為月費\n新收費項目【註冊費】為期費\n",
         ChangeFocus::NewItem},
        {"an item the class has", "01", "02", "此班級已有【新收費項目】，不可變更！", ChangeFocus::NewItem},
    };
    // One message per case shows that the refusal comes before the question. K1 has 03 in ClassFee
    // too, yet the change from 01 to 03 is refused for its period.
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        rec.clear();
        const ChangeOutcome out = ChangeFeeItem("202410", "K1", c.from ? item(olds, c.from) : nullptr,
                                                c.to ? item(news, c.to) : nullptr);
        EXPECT_FALSE(out.done);
        EXPECT_EQ(out.focus, c.focus);
        EXPECT_EQ(rec.texts(), QStringList{c.text});
    }
    // No to the question, then a statement that fails: nothing changes.
    rec.answers.enqueue(Answer::No);
    EXPECT_FALSE(ChangeFeeItem("202410", "K1", item(olds, "01"), item(news, "A100")).done);
    // The trigger refuses each update of FeeResult, so unchanged ClassFee and ClassFeeDetail rows
    // prove that the three tables change together or not at all.
    failOn("FeeResult", "UPDATE", "1");
    rec.clear();
    EXPECT_FALSE(ChangeFeeItem("202410", "K1", item(olds, "01"), item(news, "A100")).done);
    EXPECT_FALSE(rec.texts().contains("處理完畢！"));
    EXPECT_EQ(classFees(), feesBefore);
    EXPECT_EQ(details(), detailsBefore);
    // The trigger would also stop the change that follows, so it is removed by the name prefix
    // failOn gives.
    for (const QString& t : column("Select name From sqlite_master Where type='trigger' And name Like 'fee_refuse%'"))
        exec("DROP TRIGGER " + t);

    rec.clear();
    // No answer is queued here, and the question then counts as agreed.
    EXPECT_TRUE(ChangeFeeItem("202410", "K1", item(olds, "01"), item(news, "A100")).done);
    EXPECT_EQ(rec.texts(), (QStringList{"是否確定要執行變更？", "處理完畢！"}));
    // Only the changed rows take the note; other rows and classes keep their remarks as they were.
    EXPECT_EQ(classFees(), (QStringList{"K1|02|1500|備註", "K1|03|3000|、舊", "K1|A100|5000|20241005更改01-->A100",
                                        "K2|01|4000|、其他班", "K2|02|900|<NULL>"}));
    // The change runs from the chosen month onward: 202410 and 202411 take the new code, while
    // 202409 keeps 01.
    EXPECT_EQ(details(), (QStringList{"K1|01|202409|5000|<NULL>", "K1|02|202409|1500|<NULL>", "K1|03|202409|3000|<NULL>",
                                      "K1|02|202410|1500|<NULL>", "K1|A100|202410|5000|20241005更改01-->A100",
                                      "K1|02|202411|1500|<NULL>", "K1|A100|202411|5000|20241005更改01-->A100",
                                      "K2|01|202409|4000|、明細", "K2|01|202410|4000|、明細", "K2|01|202411|4000|、明細",
                                      "K3|01|202409|3000|<NULL>", "K3|02|202409|1000|<NULL>"}));
    EXPECT_EQ(fetch("Select Count(*) From FeeResult Where FEE_YM='202410' And FEE_CODE='A100'"), "4");
    EXPECT_EQ(fetch("Select Count(*) From FeeResult Where FEE_YM='202409' And FEE_CODE='01'"), "4");
    // A second change appends its note with "、".
    EXPECT_TRUE(ChangeFeeItem("202410", "K1", item(LoadMonthFeeItems("202410", "K1"), "A100"), item(news, "01")).done);
    EXPECT_EQ(fetch("Select REMK From ClassFee Where FEE_CODE='01' And CLASS_NO='K1'"),
              "20241005更改01-->A100、20241005更改A100-->01");
}

TEST_F(FeeChanges, FeeAmountChange)
{
    const QVector<FeeItem> items = LoadMonthFeeItems("202410", "K1");
    EXPECT_EQ(ClassFeeAmountText("K1", "01"), "5000");
    // A class without a fee row for the item gives an empty text, not "0".
    EXPECT_EQ(ClassFeeAmountText("K1", "05"), "");
    // Amounts are passed as the texts of the two boxes. They are compared before they are read as
    // numbers, so two empty boxes count as equal.
    const struct {
        const char* name;
        const char* code;
        const char* oldText;
        const char* newText;
        QString text;
        ChangeFocus focus;
    } refusals[] = {
        {"nothing chosen", nullptr, "", "100", "請先選擇【收費項目】！", ChangeFocus::OldItem},
        {"equal texts", "01", "5000", "5000", "【新收費金額】與【原收費金額】相同，！", ChangeFocus::NewAmount},
        {"both empty", "05", "", "", "【新收費金額】與【原收費金額】相同，！", ChangeFocus::NewAmount},
        {"a letter O", "01", "5000", "1,2OO", "數字輸入錯誤，請更正", ChangeFocus::NewAmount},
        {"decimals", "01", "5000", "1234.5", "金額不可有小數，請更正！", ChangeFocus::NewAmount},
    };
    const QStringList before = classFees();
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        rec.clear();
        const ChangeOutcome out =
            ChangeFeeAmount("202410", "K1", c.code ? item(items, c.code) : nullptr, c.oldText, c.newText);
        EXPECT_FALSE(out.done);
        EXPECT_EQ(out.focus, c.focus);
        EXPECT_EQ(rec.texts(), QStringList{c.text});
    }
    EXPECT_EQ(classFees(), before);

    rec.clear();
    // The comma is accepted and 5500 is stored, while the note keeps the amount as it was typed.
    EXPECT_TRUE(ChangeFeeAmount("202410", "K1", item(items, "01"), "5000", "5,500").done);
    EXPECT_EQ(classFees().value(0), "K1|01|5500|20241005更改5000-->5,500");
    EXPECT_EQ(column("Select FEE_YM || '|' || CAST(FEE_AMT AS INTEGER) From ClassFeeDetail Where CLASS_NO='K1' And "
                     "FEE_CODE='01' Order By FEE_YM"),
              (QStringList{"202409|5000", "202410|5500", "202411|5500"}));
    // The month's lines move by the difference and keep their adjustments.
    EXPECT_EQ(column("Select STUD_NO || '|' || CAST(ORI_FEE_AMT AS INTEGER) || '|' || CAST(FEE_AMT AS INTEGER) From "
                     "FeeResult Where FEE_YM='202410' And FEE_CODE='01' Order By STUD_NO"),
              (QStringList{"S001|5500|5500", "S002|5500|5500", "S003|5500|5500", "S004|5500|5500"}));
    // An earlier month is not touched: S002 still has 5,000 - 500 from 113/09.
    EXPECT_EQ(fetch("Select CAST(FEE_AMT AS INTEGER) From FeeResult Where FEE_YM='202409' And FEE_CODE='01' And STUD_NO='S002'"),
              "4500");
    // A blank amount is 0.
    EXPECT_TRUE(ChangeFeeAmount("202410", "K1", item(items, "02"), "1500", "").done);
    EXPECT_EQ(fetch("Select CAST(FEE_AMT AS INTEGER) From FeeResult Where FEE_YM='202410' And FEE_CODE='02' And STUD_NO='S001'"),
              "0");
}

TEST_F(FeeChanges, ChangeButtonsOfTheWindow)
{
    auto w = std::make_unique<frmFeeResult>();
    // Messages shown while the window was being built do not belong to the clicks.
    rec.clear();
    auto click = [&] { w->cmdChnFeeAmt_Click(); };
    click();
    EXPECT_EQ(rec.texts(), QStringList{"請先輸入【年月】！"});
    w->box("txtFEE_YM_YY")->setText("113");
    w->box("txtFEE_YM_MM")->setText("09");
    rec.clear();
    click();
    EXPECT_EQ(rec.texts(), QStringList{"請先輸入【班級】！"});
    w->box("txtCLASS_NO")->setText("K1");
    rec.clear();
    click();
    EXPECT_EQ(rec.texts(), QStringList{"此年月非最後一次計算年月，不可執行【收費金額變更】的功能！"});
    // 113/10 is the last calculated month, so the next refusals come from later checks.
    w->box("txtFEE_YM_MM")->setText("10");
    // The upload mark on a single student's lines is enough to block the whole class.
    exec("UPDATE FeeResult SET UPLOAD_FILE = 'E1.txt' WHERE FEE_YM = '202410' AND STUD_NO = 'S004'");
    rec.clear();
    w->cmdChnFeeCode_Click();
    EXPECT_EQ(rec.texts(), QStringList{"已產生上傳檔案，不可執行【收費項目變更】的功能！"});
    exec("UPDATE FeeResult SET UPLOAD_FILE = NULL");
    exec("INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) VALUES ('S004','202410','K1',1)");
    rec.clear();
    click();
    EXPECT_EQ(rec.texts(), QStringList{"此班級在此年月已有收費資料，不可執行【收費金額變更】的功能！"});
    // Only the receipt of 113/10 goes; those of 113/09 still determine the balances when the grid
    // is calculated again.
    exec("DELETE FROM FeeReceive WHERE FEE_YM = '202410'");

    // The dialog as a person uses it; the grid is calculated again when it closes.
    rec.clear();
    // Runs in place of the modal loop and does what the user would do; the value it returns is the
    // dialog's result.
    rec.onModal = [this](QDialog* d) {
        auto* dialog = qobject_cast<frmFeeResultChnAmt*>(d);
        EXPECT_NE(dialog, nullptr);
        // The dialog gets its month and class through these globals, so they must be set before it
        // is shown; 113/10 becomes 202410.
        EXPECT_EQ(gChnFeeYm, "202410");
        EXPECT_EQ(gChnClassNo, "K1");
        dialog->itemList()->setCurrentIndex(0);
        dialog->cboORI_FEE_CODE_Click();
        EXPECT_EQ(dialog->oldAmount()->text(), "5000");
        dialog->newAmount()->setText("6000");
        rec.answers.enqueue(Answer::Yes);
        dialog->cmdOK_Click();
        return dialog->result();
    };
    click();
    EXPECT_EQ(rec.texts(), (QStringList{"frmFeeResultChnAmt", "是否確定要執行變更？", "處理完畢！"}));
    // The change also wrote the saved lines, so the new calculation agrees with them and marks the
    // line as saved.
    EXPECT_EQ(Cell(rowOf("S001", "01"), "ORI_FEE_AMT"), "6,000");
    EXPECT_EQ(Cell(rowOf("S001", "01"), "SAVE_YN"), "Y");
    EXPECT_EQ(fetch("Select CAST(FEE_AMT AS INTEGER) From ClassFeeDetail Where CLASS_NO='K1' And FEE_CODE='01' And FEE_YM='202410'"),
              "6000");
}

