// The monthly fee-calculation analysis: its column table and the calculation of a class month,
// over the hand-made class D1 (and D2 for the turns of the year and the century).
#include "AnalysisSchool.h"

#include "ColumnTable.h"
#include "DetailData.h"
#include "FeeLineParts.h"

using namespace feeanalysis;

namespace {
// "STUD|CODE|ORI|ADJ|FEE" of every filled store row.
QStringList Amounts()
{
    QStringList out;
    for (const QString& row : AnalysisSchool::storeRows()) {
        const QStringList c = row.split('|');
        // Leaves out the fee name at index 2 and everything after the amount:
        // "T01|01|學費|5,000|-500|4,500|A1|..." becomes "T01|01|5,000|-500|4,500".
        out << QStringList{c[0], c[1], c[3], c[4], c[5]}.join('|');
    }
    return out;
}
}  // namespace

TEST_F(AnalysisSchool, ColumnTable)
{
    DefineAnalysisGridFields();
    ASSERT_EQ(ColumnTable.count(), 13);
    QStringList fields;
    // Columns are counted from 1, as FieldIndex does, which keeps 0 free to mean that a field is
    // not in the table.
    for (int k = 1; k <= 13; ++k) {
        const GridColumn& c = ColumnTable[k];
        // Packs a column into one string: length and type, then R for required, D for not stored,
        // L for read-only and H for hidden. "ORI_FEE_AMT:原設定金額:10CL" is thus length 10, type C,
        // read-only. No expected string ends in H, so all thirteen columns must be visible.
        fields << c.name + ":" + c.caption + ":" + QString::number(c.length) + c.type + (c.required ? "R" : "") +
                      (c.stored ? "" : "D") + (c.readOnly ? "L" : "") + (c.visible ? "" : "H");
    }
    EXPECT_EQ(fields, (QStringList{"STUD_NO:學號:20TR", "NAME_CHI:姓名:50TD", "ID_NO:身分證編號:20TD",
                                   "FEE_CODE:收費項目:10TR", "FEE_DESC:收費項目名稱:20TD", "ORI_FEE_AMT:原設定金額:10CL",
                                   "ADJ_AMT:調整金額:10C", "FEE_AMT:本期金額:10CL", "ADJ_CODE:調整原因:10T",
                                   "ADJ_DESC:調整原因名稱:20TD", "REMK:備註:250T", "UPLOAD_DATE:上傳日期:10TL",
                                   "UPLOAD_FILE:上傳檔案名稱:250TL"}));
    EXPECT_EQ(FieldIndex("STUD_NO"), 1);
    EXPECT_EQ(FieldIndex("UPLOAD_FILE"), 13);
    // These three names must stay unknown to this grid, whatever other grids define.
    for (const char* absent : {"FEE_YM", "SAVE_YN", "UPDATE_YN"})
        EXPECT_EQ(FieldIndex(absent), 0) << absent;
    EXPECT_EQ(gTemplateMarkers.mid(1), (QStringList{"$", "@", "#"}));
    const GridColumn& stud = ColumnTable[1];
    EXPECT_EQ(stud.lookupTable, "StudentMaster");
    EXPECT_EQ(stud.lookupCols[1] + "," + stud.lookupCols[2], "STUD_NO,NAME_CHI");
    // The expression is compared as an unfilled template, with the field name in brackets and the
    // markers still in place.
    EXPECT_EQ(stud.checkExpr, "(Select Count(*) From StudentMaster $Where STUD_NO='[STUD_NO]'$ )");
    EXPECT_TRUE(stud.clearRow);
    EXPECT_EQ(stud.fillFields[1], "NAME_CHI");
    EXPECT_EQ(stud.fillExprs[1], "(Select Max(NAME_CHI) From StudentMaster $Where STUD_NO='[STUD_NO]'$ )");
    EXPECT_TRUE(stud.fillFlags[1]);
    EXPECT_EQ(ColumnTable[4].checkExpr, "(Select Count(*) From CodeFee $Where FEE_CODE='[FEE_CODE]'$ )");
    EXPECT_EQ(ColumnTable[9].fillExprs[1], "(Select Max(ADJ_DESC) From CodeAdjust $Where ADJ_CODE='[ADJ_CODE]'$ )");
    // The other ten columns. Only the student, the fee item and the adjustment reason, columns 1,
    // 4 and 9, may have a lookup or a check.
    for (int k : {2, 3, 5, 6, 7, 8, 10, 11, 12, 13})
        EXPECT_TRUE(ColumnTable[k].lookupTable.isEmpty() && ColumnTable[k].checkExpr.isEmpty()) << k;
}

// Follows one month through to the grid: the previous balance comes first as a 00 line, then the
// set fees, then lines known only from an adjustment. For T01, 5,000 with -500 gives 4,500; T03's
// 05 line has no set amount, so its 300 is the adjustment alone.
TEST_F(AnalysisSchool, OneClassMonth)
{
    const MonthCalc r = calcMonth("D1", "113", "10");
    ASSERT_EQ(r.status, MonthCalc::Done) << rec.texts().join('|').toStdString();
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_EQ(r.feeYm, "202410");
    EXPECT_EQ(r.prevYm, "202409");
    // T02 has left but owes; T03 overpaid; T04 is new and listed once; T06 left on 113/09/30.
    EXPECT_EQ(storeRows(), (QStringList{
                               "T01|01|學費|5,000|-500|4,500|A1|兄弟姊妹優惠|兄弟||",
                               "T01|02|餐費|1,000||1,000|||||",
                               "T02|00|前期餘額|1,200||1,200|||||",
                               "T02|01|學費|5,000||5,000|||||",
                               "T02|02|餐費|1,000||1,000|||||",
                               "T03|00|前期餘額|-500||-500|||||",
                               "T03|01|學費|5,000||5,000|||||",
                               "T03|02|餐費|1,000||1,000|||||",
                               "T03|05|才藝費||300|300|A2|才藝加收|||",
                               "T04|01|學費|5,000||5,000|||||",
                               "T04|02|餐費|1,000||1,000|||||",
                               "T05|01|學費|5,000||5,000||||113/10/03|EB001.txt",
                               "T05|02|餐費|1,000||1,000|||||",
                           }));
    // T05's stored line carries both a file name and an upload date, and that one line sets the
    // status of the whole month.
    EXPECT_EQ(r.statusText, kUploaded);
    // A student listed through his balance alone keeps his name and number from it.
    EXPECT_EQ(feecalc::Cell(3, "NAME_CHI") + "|" + feecalc::Cell(3, "ID_NO"), "甲二|B2");
    EXPECT_EQ(feecalc::Cell(12, "NAME_CHI") + "|" + feecalc::Cell(12, "ID_NO"), "甲五|B5");
    // The grid keeps its full 1000 rows however few are filled. The row number in column 1 and the
    // 13 fields make 14 columns; the month's 13 lines leave row 14 empty.
    EXPECT_EQ(gDetailData.rows(), 1000);
    EXPECT_EQ(gDetailData.cols(), 14);
    EXPECT_TRUE(gDetailData.lineEmpty(14));
    EXPECT_EQ(gDetailData.cell(1000, 1), "1000");
    EXPECT_TRUE(r.stamp.ok);
}

// Covers three outcomes. Done fills the grid; Gap refuses a month that leaves one out, as 113/12
// does when 113/10 was the last one calculated; Stopped ends silently on a blank class or year or
// an impossible month, with both month fields empty.
TEST_F(AnalysisSchool, MonthsAndStops)
{
    const struct {
        const char* cls;
        const char* year;
        const char* month;
        MonthCalc::Status status;
        const char* feeYm;
        // The month before feeYm, across the year's end as well: 202401 gives 202312. The ROC year
        // is turned by adding 1911, so 99 and "3" become 201003.
        const char* prevYm;
        QStringList rows;  // "STUD|CODE|ORI|ADJ|FEE"
        QString statusText;
        QStringList shown;
    } cases[] = {
        // T06 is still enrolled on the last day of 113/09; T04's enrolment begins later and counts.
        {"D1", "113", "9", MonthCalc::Done, "202409", "202408",
         {"T01|01|5,000||5,000", "T01|02|||", "T02|01|5,000||5,000", "T02|02|||", "T03|01|5,000||5,000", "T03|02|||",
          "T04|01|5,000||5,000", "T05|01|5,000||5,000", "T05|02|||", "T06|01|5,000||5,000"},
         kSaved, {}},
        // The month after: what 113/10 left unpaid is carried on; no saved line yet.
        {"D1", "113", "11", MonthCalc::Done, "202411", "202410",
         {"T01|00|9,200||9,200", "T01|01|5,000||5,000", "T01|02|1,000||1,000", "T03|00|300||300",
          "T03|01|5,000||5,000", "T03|02|1,000||1,000", "T04|01|5,000||5,000", "T04|02|1,000||1,000",
          "T05|00|5,000||5,000", "T05|01|5,000||5,000", "T05|02|1,000||1,000"},
         kNotSaved, {}},
        {"D1", "113", "12", MonthCalc::Gap, "202412", "202411", {}, QString(),
         {"最後一次計算的【年月】為 113/10，請更正【年月】！"}},
        // The turn of the year, and ROC year 99 typed with a one-digit month; a saved balance
        // line alone leaves the month unsaved.
        {"D2", "113", "01", MonthCalc::Done, "202401", "202312", {"U01|00|800||800", "U01|01|100||100"}, kNotSaved, {}},
        {"D2", "99", "3", MonthCalc::Done, "201003", "201002", {"U01|00|700||700", "U01|01|100||100"}, kNotSaved, {}},
        {"D1", "113", "13", MonthCalc::Stopped, "", "", {}, QString(), {}},
        {"D1", " ", "10", MonthCalc::Stopped, "", "", {}, QString(), {}},
        {" ", "113", "10", MonthCalc::Stopped, "", "", {}, QString(), {}},
    };
    for (const auto& c : cases) {
        rec.clear();
        // T05's single stored line of 113/10, 5,000, returns in 113/11 as his 00 line of 5,000.
        const MonthCalc r = calcMonth(c.cls, c.year, c.month);
        const std::string label = std::string(c.cls) + " " + c.year + "/" + c.month;
        EXPECT_EQ(r.status, c.status) << label;
        EXPECT_EQ(r.feeYm, c.feeYm) << label;
        EXPECT_EQ(r.prevYm, c.prevYm) << label;
        // For a stop or a gap the list must be empty, so no lines of the round before may remain
        // in the grid.
        EXPECT_EQ(Amounts(), c.rows) << label;
        EXPECT_EQ(r.statusText, c.statusText) << label;
        EXPECT_EQ(rec.texts(), c.shown) << label;
    }
}

// The text depends on all lines taken together: none means not saved, a file name without any date
// means the file is made, and a file name plus a date means uploaded. Everything else, a lone date
// included, is simply saved.
TEST_F(AnalysisSchool, SaveStatusOfTheSavedLines)
{
    using feecalc::SavedLine;
    SavedLine plain;
    plain.stud = "T01";
    plain.code = "01";
    // Copied from plain before a date is set, so this line has a file name only. The last case
    // needs the date of another student's line to reach kUploaded.
    SavedLine filed = plain;
    filed.uploadFile = "EB001.txt";
    SavedLine dated = plain;
    dated.stud = "T02";
    dated.uploadDate = "113/10/03";
    const struct {
        QVector<SavedLine> lines;
        QString text;
    } cases[] = {
        {{}, kNotSaved},
        {{plain, plain}, kSaved},
        {{plain, dated}, kSaved},  // a date without any file name
        {{plain, filed}, kFileMade},
        {{filed, dated}, kUploaded},  // file and date on lines of different students
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveStatusText(c.lines), c.text) << c.lines.size();
}

TEST_F(AnalysisSchool, FailedReadShowsNothing)
{
    // Dropped before the calculation, so that one of its own reads fails.
    exec("DROP TABLE ClassFeeDetail");
    const MonthCalc r = calcMonth("D1", "113", "10");
    EXPECT_EQ(r.status, MonthCalc::Failed);
    EXPECT_TRUE(r.lines.isEmpty());
    EXPECT_TRUE(r.statusText.isEmpty());
    // Fatal, because the next line reads the first message and would go out of range on an empty
    // list.
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.contains("ClassFeeDetail")) << rec.shown[0].text.toStdString();
    // After a failed read no month may count as loaded, just as no lines and no status text are
    // handed back.
    EXPECT_TRUE(actx.loadedYm.isEmpty());
}
