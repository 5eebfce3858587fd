// The cell rules of the fee grid, its cell buttons, line commands and cell styles.
#include "FeeCalcCell.h"
#include "FeeCalcSchool.h"

#include "ColumnTable.h"
#include "DetailData.h"

#include <functional>

using namespace feecalc;

namespace {
// Rows of K1 113/10 as calculated after 113/09 was saved (see the school test):
//  1 S001 01, 2 S001 02, 3 S002 00, 4 S002 01, 5 S002 02, 6 S003 00, 7 S003 01, 8 S003 02,
//  9 S003 05 (carried, no amount before adjustment), 10 S004 00, 11 S004 01, 12 S004 02.
class FeeCells : public FeeSchool {
public:
    void SetUp() override
    {
        FeeSchool::SetUp();
        openSchool();
        // 113/09 as in the school test: a discount, a hand line, the receipts.
        calc("K1", "113", "9");
        adjust("S002", "01", "-500", "A1", "兄弟姊妹優惠");
        addLine("S003", "05", "才藝費", "800", "A2", "才藝加收");
        ASSERT_TRUE(save().saved);
        exec("INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) VALUES ('S001','202409','K1',9500),"
             "('S002','202409','K1',5000),('S003','202409','K1',12000)");
        october();
    }
    void october()
    {
        calc("K1", "113", "10");
        rec.clear();
    }
    // Types the text into the cell as the grid hands it over, then runs the rules.
    bool type(int row, const QString& field, const QString& text)
    {
        const QString old = Cell(row, field);
        SetCell(row, field, text.trimmed());
        return ApplyFeeCellEdit(row, FieldIndex(field), old, ctx.in, ctx.box);
    }
    // A line added by hand below the row.
    int handLine(int below)
    {
        EXPECT_TRUE(AddFeeLine(below));
        return below + 1;
    }
};
}  // namespace

TEST_F(FeeCells, RefusalsInOrder)
{
    struct Case {
        const char* name;
        std::function<int(FeeCells*)> prepare;  // returns the row to edit
        const char* field;
        const char* text;
        QStringList texts;
        const char* field2;  // a cell to check afterwards and its expected value
        const char* value2;
    };
    auto row = [](int r) { return [r](FeeCells*) { return r; }; };
    const QList<Case> cases{
        {"upload lock first", [](FeeCells*) { SetCell(11, "UPLOAD_DATE", "113/10/20"); SetCell(11, "UPDATE_YN", "N"); return 11; },
         "REMK", "備註", {"此筆資料已上傳，不可修改"}, "REMK", ""},
        {"a line in an e-bill file", [](FeeCells*) { SetCell(11, "UPLOAD_FILE", "E0001.txt"); return 11; },
         "ADJ_AMT", "100", {"此筆資料已上傳，不可修改"}, "ADJ_AMT", ""},
        {"receipt lock", [](FeeCells*) { SetCell(11, "UPDATE_YN", "N"); return 11; }, "REMK", "x",
         {"此學生在此月份已有收款資料，不可修改"}, "REMK", ""},
        {"read-only field", row(1), "FEE_AMT", "1", {"【本期金額】不可修改"}, "FEE_AMT", "5,000"},
        {"display-only field", row(1), "NAME_CHI", "某人", {"【姓名】不可修改"}, "NAME_CHI", "王小明"},
        {"adjustment not a number", row(1), "ADJ_AMT", "abc", {"數字輸入錯誤，請更正"}, "FEE_AMT", "5,000"},
        {"typed student has a receipt, before the calculated-line refusal",
         [](FeeCells* f) {
             f->exec("INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) VALUES ('S004','202410','K1',1)");
             return 1;
         },
         "STUD_NO", "S004", {"此學生在此月份已有收款資料，不可輸入！"}, "STUD_NO", "S001"},
        {"typed student with a receipt on a hand line",
         [](FeeCells* f) {
             f->exec("INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) VALUES ('S004','202410','K1',1)");
             return f->handLine(2);
         },
         "STUD_NO", "S004", {"此學生在此月份已有收款資料，不可輸入！"}, "STUD_NO", "S001"},
        {"student of a calculated line", row(1), "STUD_NO", "S002", {"此筆資料不可修改【學號】！"}, "STUD_NO", "S001"},
        {"fee item of a calculated line", row(1), "FEE_CODE", "05", {"此筆資料不可修改【收費項目】！"}, "FEE_CODE", "01"},
        {"adjustment without a student", row(13), "ADJ_AMT", "100", {"此筆資料沒有輸入【學號】！"}, "ADJ_AMT", ""},
        {"adjustment on the previous balance", row(3), "ADJ_AMT", "100", {"此筆資料為【前期餘額】，不可輸入【調整金額】！"},
         "ADJ_AMT", ""},
        {"reason without a student", row(13), "ADJ_CODE", "A1", {"此筆資料非【學生資料】！"}, "ADJ_CODE", ""},
        {"reason on the previous balance", row(3), "ADJ_CODE", "A1", {"此筆資料為【前期餘額】，不可輸入【調整原因】！"},
         "ADJ_DESC", ""},
        {"reason before the adjustment", row(1), "ADJ_CODE", "A1", {"請先輸入【調整金額】！"}, "ADJ_CODE", ""},
        {"unknown student empties the hand line", [](FeeCells* f) { int r = f->handLine(2); SetCell(r, "FEE_CODE", "05"); return r; },
         "STUD_NO", "S999", {}, "FEE_CODE", ""},
        {"unknown fee code", [](FeeCells* f) { return f->handLine(2); }, "FEE_CODE", "ZZ", {}, "FEE_DESC", ""},
        {"previous-balance code on a hand line", [](FeeCells* f) { return f->handLine(2); }, "FEE_CODE", "00", {},
         "FEE_DESC", "前期餘額"},
        {"unknown reason", [](FeeCells*) { SetCell(1, "ADJ_AMT", "100"); return 1; }, "ADJ_CODE", "ZZ", {}, "ADJ_CODE", ""},
        {"invalid month in the boxes: ignored", [](FeeCells* f) { f->ctx.in.month = "13"; return 1; }, "REMK", "x", {},
         "REMK", ""},
        {"a student typed on a hand line", [](FeeCells* f) { return f->handLine(2); }, "STUD_NO", "s011", {},
         "NAME_CHI", "吳丁"},
        {"unreadable receipt count refuses the student",
         [](FeeCells* f) {
             int r = f->handLine(2);
             f->exec("ALTER TABLE FeeReceive RENAME TO FeeReceiveGone");
             return r;
         },
         "STUD_NO", "S011", {}, "STUD_NO", "S001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        october();
        const int r = c.prepare(this);
        rec.clear();
        type(r, c.field, c.text);
        if (QString(c.name).startsWith("unreadable")) {
            ASSERT_EQ(rec.shown.size(), 1);  // the statement box only
            exec("ALTER TABLE FeeReceiveGone RENAME TO FeeReceive");
        } else {
            EXPECT_EQ(rec.texts(), c.texts);
        }
        EXPECT_EQ(Cell(r, c.field2), QString::fromUtf8(c.value2));
        exec("DELETE FROM FeeReceive WHERE FEE_YM='202410'");
    }
}

TEST_F(FeeCells, AmountRule)
{
    struct Case {
        const char* typed;
        const char* adj;
        const char* fee;
    };
    const Case cases[] = {
        {"1500", "1,500", "6,500"}, {"-5000", "-5,000", ""},   {"12.6", "13", "5,013"},
        {"-0.5", "-1", "4,999"},    {" 1,200 ", "1,200", "6,200"}, {"0", "", "5,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        october();
        type(1, "ADJ_AMT", c.typed);
        EXPECT_TRUE(rec.shown.isEmpty());
        EXPECT_EQ(Cell(1, "ADJ_AMT"), c.adj);
        EXPECT_EQ(Cell(1, "FEE_AMT"), c.fee);
    }
    // An adjustment back to 0 drops its reason.
    october();
    type(1, "ADJ_AMT", "500");
    type(1, "ADJ_CODE", "A1");
    EXPECT_EQ(Cell(1, "ADJ_DESC"), "兄弟姊妹優惠");
    type(1, "ADJ_AMT", "0");
    EXPECT_EQ(Cell(1, "ADJ_CODE") + Cell(1, "ADJ_DESC") + Cell(1, "FEE_AMT"), "5,000");
}

TEST_F(FeeCells, ChangeMarking)
{
    // A saved month: the first change turns "已存檔" into "有異動資料請存檔".
    calc("K1", "113", "9");
    ASSERT_EQ(ctx.box.text, kStatusSaved);
    const int r = rowOf("S004", "01");  // S004 paid nothing for 113/09
    SetCell(r, "ADJ_AMT", "1,500");
    SetCell(r, "ADJ_CODE", "A1");
    type(r, "ADJ_AMT", "1500");  // the same amount in another form
    EXPECT_EQ(Cell(r, "SAVE_YN"), "Y");
    EXPECT_EQ(ctx.box.text, kStatusSaved);
    type(r, "REMK", "備註");
    EXPECT_EQ(Cell(r, "SAVE_YN"), "");
    EXPECT_TRUE(ctx.box.visible);
    EXPECT_EQ(ctx.box.text, kStatusChanged);
    // An unsaved month stays "尚未存檔".
    october();
    type(1, "REMK", "備註");
    EXPECT_EQ(ctx.box.text, kStatusUnsaved);
}

TEST_F(FeeCells, CellButtons)
{
    SetCell(13, "ADJ_AMT", "");
    struct Case {
        int row;
        const char* field;
        const char* refusal;
    };
    const Case cases[] = {
        {1, "STUD_NO", "此筆資料不可修改【學號】！"},
        {9, "STUD_NO", ""},
        {1, "FEE_CODE", "此筆資料不可修改【收費項目】！"},
        {13, "FEE_CODE", ""},
        {13, "ADJ_CODE", "此筆資料非【學生資料】！"},
        {3, "ADJ_CODE", "此筆資料為【前期餘額】，不可輸入【調整原因】！"},
        {1, "ADJ_CODE", "請先輸入【調整金額】！"},
        {9, "ADJ_CODE", ""},
        {1, "REMK", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellButtonRefusal(c.row, c.field), QString::fromUtf8(c.refusal)) << c.row << c.field;

    // The hand line 9 with an adjustment: every lookup opens, until the line is locked.
    const struct {
        const char* field;
        const char* value;
        const char* refusal;
    } locks[] = {{"UPLOAD_DATE", "113/10/20", "此筆資料已上傳，不可修改"},
                 {"UPLOAD_FILE", "EB1131020.txt", "此筆資料已上傳，不可修改"},
                 {"UPDATE_YN", "N", "此學生在此月份已有收款資料，不可修改"}};
    for (const auto& l : locks) {
        SetCell(9, l.field, l.value);
        for (const char* field : {"STUD_NO", "FEE_CODE", "ADJ_CODE"})
            EXPECT_EQ(CellButtonRefusal(9, field), QString::fromUtf8(l.refusal)) << l.field << " " << field;
        EXPECT_EQ(CellButtonRefusal(9, "REMK"), "") << l.field;
        SetCell(9, l.field, "");
    }
}

TEST_F(FeeCells, AddingAndDeletingLines)
{
    // Below line 3 (S002 00): line 4 is new with S002's student cells only, the rest moves down.
    ASSERT_TRUE(AddFeeLine(3));
    EXPECT_EQ(LineAt(4).studNo + LineAt(4).nameChi + LineAt(4).idNo, "S002李小華A100000002");
    EXPECT_EQ(LineAt(4).feeCode + LineAt(4).updateYn + LineAt(4).saveYn + LineAt(4).feeYm, "");
    EXPECT_EQ(Cell(5, "FEE_CODE"), "01");
    EXPECT_EQ(GridLines().size(), 13);
    EXPECT_TRUE(rec.shown.isEmpty());

    // Deleting: a set amount, an upload, a receipt refuse; a hand line goes.
    const struct {
        int row;
        const char* refusal;
    } refusals[] = {{5, "此筆資料有設定應收金額，不可刪除！"}, {3, "此筆資料有設定應收金額，不可刪除！"}};
    for (const auto& c : refusals) {
        rec.clear();
        EXPECT_FALSE(DeleteFeeLine(c.row));
        EXPECT_EQ(rec.texts(), QStringList{QString::fromUtf8(c.refusal)});
    }
    SetCell(4, "UPLOAD_DATE", "113/10/01");
    rec.clear();
    EXPECT_FALSE(DeleteFeeLine(4));
    EXPECT_EQ(rec.texts(), QStringList{"此筆資料已上傳，不可刪除！"});
    SetCell(4, "UPLOAD_DATE", "");
    SetCell(4, "UPDATE_YN", "N");
    rec.clear();
    EXPECT_FALSE(DeleteFeeLine(4));
    EXPECT_EQ(rec.texts(), QStringList{"此學生在此月份已有收款資料，不可刪除！"});
    SetCell(4, "UPDATE_YN", "");
    EXPECT_TRUE(DeleteFeeLine(4));
    EXPECT_EQ(GridLines().size(), 12);
    EXPECT_EQ(Cell(4, "FEE_CODE"), "01");

    // A student with a receipt gets no added line, below his first line as below any other.
    SetCell(1, "UPDATE_YN", "N");
    rec.clear();
    EXPECT_FALSE(AddFeeLine(1));
    EXPECT_EQ(rec.texts(), QStringList{"此學生【王小明】在此月份已有收款資料，不可增加空行！"});

    // Below the last row of the store the grid grows; nothing drops.
    PutLinesIntoGrid(GridLines(), 12);
    ASSERT_TRUE(AddFeeLine(12));
    EXPECT_EQ(gDetailData.rows(), 13);
    EXPECT_EQ(Cell(13, "STUD_NO"), "S004");
    EXPECT_EQ(Cell(12, "FEE_CODE"), "02");
}

TEST_F(FeeCells, Styles)
{
    const QColor red(255, 0, 0), blue(0, 0, 128), grey(224, 224, 224), white(255, 255, 255);
    SetCell(1, "SAVE_YN", "Y");
    struct Case {
        int row, entry;
        QColor back, text;
        bool locked;
    };
    const Case cases[] = {
        {1, 0, white, red, false},                              // row number of a line
        {13, 0, white, blue, false},                            // of an empty row
        {1, FieldIndex("STUD_NO"), white, blue, false},         // saved
        {2, FieldIndex("REMK"), white, red, false},             // not saved
        {3, FieldIndex("REMK"), grey, red, true},               // previous balance, every column
        {3, FieldIndex("ADJ_AMT"), grey, red, true},
    };
    for (const Case& c : cases) {
        const FeeCellStyle s = FeeCellStyleOf(c.row, c.entry);
        EXPECT_EQ(s.background, c.back) << c.row << "/" << c.entry;
        EXPECT_EQ(s.text, c.text) << c.row << "/" << c.entry;
        EXPECT_EQ(s.locked, c.locked) << c.row << "/" << c.entry;
    }
}
