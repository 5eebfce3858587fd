/*
 * Checks the rules behind the class screen: date and month conversion, the check before saving,
 * the fee lock, the default fee months and the closing of expired classes at login. The
 * conversions need no database and run as plain tests. The others use the ClassesDb fixture and
 * the global fee grid gDetailData, whose columns come from DefineFeeGridFields. Since that grid
 * outlives a single check, it is rebuilt before each case. CheckClassScreen takes the header boxes
 * as a ClassScreen but reads the fee rows from the global grid.
 */
#include "ClassRules.h"
#include "ClassesDb.h"
#include "ColumnTable.h"
#include "DetailData.h"
#include "FeeGrid.h"
#include "LoginPrep.h"

#include <functional>

using namespace classes;

TEST(ClassRulesPlain, DateBoxesAndMonths)
{
    auto boxes = [](const QString& d) {
        const DateBoxes b = BoxesOfDate(d);
        return b.yy + "|" + b.mm + "|" + b.dd;
    };
    // Years are counted from 1911: 2009 - 1911 = 98, and 2011 gives 100, so the year box may have
    // two or three digits.
    EXPECT_EQ(boxes("20090901"), "98|09|01");
    EXPECT_EQ(boxes("20110301"), "100|03|01");
    EXPECT_EQ(boxes(""), "||");
    // The way back adds 1911 and pads month and day: 113, 2, 5 becomes 20240205. A blank year
    // makes the whole date blank.
    EXPECT_EQ(GregorianOfBoxes({"113", "2", "5"}), "20240205");
    EXPECT_EQ(GregorianOfBoxes({"", "2", "5"}), "");
    EXPECT_EQ(TwoDigitBox("9"), "09");
    // Letters turn into 00, while a blank box stays blank, so faulty input stays distinct from
    // missing input.
    EXPECT_EQ(TwoDigitBox("ab"), "00");
    EXPECT_EQ(TwoDigitBox(""), "");
    EXPECT_TRUE(YearBoxValid("98"));
    EXPECT_FALSE(YearBoxValid("0"));
    EXPECT_FALSE(YearBoxValid("9a"));
    EXPECT_FALSE(YearBoxValid(""));
    // The year is padded to three digits, which keeps text order equal to date order: 09803 sorts
    // before 11301, but 9803 would sort after it.
    EXPECT_EQ(ClassMonthDigits("98", "3"), "09803");
    EXPECT_EQ(ClassMonthDigits("113", "01"), "11301");
    EXPECT_EQ(FeeCellMonthDigits("98/03"), "09803");
    EXPECT_EQ(BoxMonthText("100", "9"), "100/09");
    EXPECT_EQ(BoxMonthText("98", "13"), "");
    EXPECT_EQ(BoxMonthText("98", ""), "");

    // Both ends are included and the list runs over the year's end: 101/11 to 102/02 gives four
    // months, 201211 to 201302.
    EXPECT_EQ(FeeMonthList("101/11", "102/02"), (QStringList{"201211", "201212", "201301", "201302"}));
    EXPECT_EQ(FeeMonthList("98/09", "98/09"), QStringList{"200909"});
    // A blank last month, or one before the first, still gives the first month alone and not an
    // empty list.
    EXPECT_EQ(FeeMonthList("98/09", ""), QStringList{"200909"});
    EXPECT_EQ(FeeMonthList("98/09", "98/03"), QStringList{"200909"});
    EXPECT_EQ(FeeMonthList("99/12", "100/01"), (QStringList{"201012", "201101"}));
}

namespace {
// Holds a class screen that passes the check; each test copies it and spoils one part, so a
// refusal can be traced to that change.
class ClassChecks : public ClassesDb {
protected:
    void SetUp() override
    {
        ClassesDb::SetUp();
        resetGrid();
        base.name = "大班";
        base.typeIndex = 0;
        base.typeText = "幼幼班";
        base.grdIndex = 0;
        base.grdText = "113上";
        base.endYnText = "N-否";
        base.st = {"113", "03", "01"};
    }
    // The fields have to be defined before the grid is created, because its width is taken from
    // ColumnTable.count().
    static void resetGrid()
    {
        DefineFeeGridFields();
        gDetailData.create(1000, ColumnTable.count() + 1, true);
        row(1, {"01", "學費", "113/03", "113/03", "1,500", ""});
        row(2, {"02", "月費", "113/03", "113/06", "3,000", ""});
    }
    // The first cell goes to column 2: code, description, first month, last month, amount, then
    // one more.
    static void row(int r, const QStringList& cells)
    {
        for (int c = 0; c < cells.size(); ++c)
            gDetailData.setCell(r, c + 2, cells[c]);
    }
    ClassScreen base;
};

struct CheckCase {
    const char* what;
    std::function<void(ClassScreen&)> change;
    QString message;  // "" = passes
    ClassField focus = ClassField::None;
};
}  // namespace

TEST_F(ClassChecks, OrderMessagesAndFocus)
{
    using F = ClassField;
    // The order of checks shows in the mixed cases: where the name is blank and a fee row is
    // faulty too, the fee row is reported. Cases without a focus expect None.
    const QList<CheckCase> cases = {
        {"valid", [](ClassScreen&) {}, ""},
        {"blank row inside, other faults too",
         [](ClassScreen& s) {
             s.name.clear();
             // Row 3 stays empty between rows 2 and 4, and that gap is the fault.
             row(4, {"03", "", "113/03", "113/03", "1", ""});
         },
         "資料間有空行"},
        {"blanks only count as blank",
         [](ClassScreen&) { row(4, {" ", "", "", "", "", " "}); }, ""},
        {"zero amount", [](ClassScreen&) { row(2, {"02", "月費", "113/03", "113/06", "0", ""}); }, "【收費金額】不可空白"},
        {"missing code before the header",
         [](ClassScreen& s) {
             s.name.clear();
             // An amount alone makes this a used row, so its missing code is reported.
             row(3, {"", "", "", "", "500", ""});
         },
         "【收費項目】不可空白"},
        {"missing first month", [](ClassScreen&) { row(2, {"02", "月費", "", "113/06", "3,000", ""}); }, "【收費年月(起)】不可空白"},
        {"name", [](ClassScreen& s) { s.name = "  "; }, "【班級名稱】不可空白！", F::Name},
        {"type", [](ClassScreen& s) { s.typeIndex = -1; s.typeText.clear(); }, "【班級類別】不可空白！", F::Type},
        {"grade", [](ClassScreen& s) { s.grdIndex = -1; s.grdText.clear(); }, "【學年度學期】不可空白！", F::Grd},
        {"ended flag", [](ClassScreen& s) { s.endYnText.clear(); }, "【結束否】不可空白！", F::EndYn},
        {"no start", [](ClassScreen& s) { s.st = {}; }, "【起始日期】不可空白，請更正！"},
        {"start year only", [](ClassScreen& s) { s.st = {"113", "", ""}; }, "【起始日期】輸入不完整，請更正！", F::StDd},
        {"start month missing", [](ClassScreen& s) { s.st = {"113", "", "01"}; }, "【起始日期】輸入不完整，請更正！", F::StMm},
        {"start no real day", [](ClassScreen& s) { s.st = {"113", "02", "30"}; }, "【起始日期】輸入錯誤，請更正！"},
        {"start year letters", [](ClassScreen& s) { s.st = {"1a3", "03", "01"}; }, "【起始日期】輸入錯誤，請更正！"},
        {"start year zero", [](ClassScreen& s) { s.st = {"0", "03", "01"}; }, "【起始日期】輸入錯誤，請更正！"},
        {"end partly", [](ClassScreen& s) { s.end = {"113", "", ""}; }, "【結束日期】輸入不完整，請更正！", F::EndDd},
        {"end no real day", [](ClassScreen& s) { s.end = {"113", "13", "01"}; }, "【結束日期】輸入錯誤，請更正！"},
        {"ended without end", [](ClassScreen& s) { s.endYnText = "Y-是"; }, "當【結束否】為Ｙ時，【結束日期】不可空白，請更正！"},
        {"ended with end", [](ClassScreen& s) { s.endYnText = "Y-是"; s.end = {"113", "06", "30"}; }, ""},
        {"first month before the class",
         [](ClassScreen&) { row(2, {"02", "月費", "113/02", "113/06", "3,000", ""}); },
         "第 2 筆資料的【起始年月】錯誤，不可小於本班級的【開始日期】，請更正！"},
        {"last month after the end of a new class",
         [](ClassScreen& s) { s.end = {"113", "05", "31"}; },
         "第 2 筆資料的【結束年月】錯誤，不可大於本班級的【結束日期】，請更正！"},
        {"numbered class: last month not compared",
         [](ClassScreen& s) {
             // Same months as the case before, where 113/06 is refused for lying after the end
             // 113/05/31; with a class number the last month is let through.
             s.classNo = "K1";
             s.end = {"113", "05", "31"};
         },
         ""},
        {"codes twice in any case",
         [](ClassScreen&) {
             // "a1" and " A1 " count as the same code once blanks and case are ignored. The rows
             // between them differ, so the message has to name 2 and 5.
             row(2, {"a1", "", "113/03", "113/03", "1", ""});
             row(3, {"03", "", "113/03", "113/03", "1", ""});
             row(4, {"04", "", "113/03", "113/03", "1", ""});
             row(5, {" A1 ", "", "113/03", "113/03", "1", ""});
         },
         "第 2 筆的【收費項目】與第 5 筆的【收費項目】重覆，請更正！"},
    };
    for (const CheckCase& c : cases) {
        // The changes write into the global grid, so without this a faulty row would carry over
        // into the next case.
        resetGrid();
        rec.clear();
        ClassScreen s = base;
        c.change(s);
        // Starts from a value other than None, so a check that forgot to set the focus would be
        // noticed.
        ClassField focus = ClassField::Name;
        const bool passed = CheckClassScreen(s, &focus);
        EXPECT_EQ(passed, c.message.isEmpty()) << c.what;
        // Exactly one message per refused case: the check stops at the first fault.
        EXPECT_EQ(rec.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.what;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(rec.shown[0].title, "檢查") << c.what;
        }
        EXPECT_EQ(focus, c.focus) << c.what;
    }
}

TEST_F(ClassChecks, AClassWithoutFeeItemsPasses)
{
    // Replaces the fixture's two fee rows with an empty grid; a class may have no fee items at
    // all.
    gDetailData.create(1000, ColumnTable.count() + 1, true);
    ClassField focus{};
    EXPECT_TRUE(CheckClassScreen(base, &focus));
}

TEST_F(ClassChecks, FeeLockReadsTheDatabaseAndAFailedCountLocks)
{
    EXPECT_EQ(ReadFeeLock(""), FeeLock::Editable);
    EXPECT_EQ(ReadFeeLock("K1"), FeeLock::Editable);
    // Either table locks the fees: a payment row does it for K1, a billing row for K2.
    exec("Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) Values ('S1', '202403', 'K1', 100)");
    EXPECT_EQ(ReadFeeLock("K1"), FeeLock::Locked);
    EXPECT_EQ(ReadFeeLock("K2"), FeeLock::Editable);
    exec("Insert Into FeeResult (STUD_NO, FEE_YM, CLASS_NO, FEE_CODE, FEE_AMT) Values ('S1', '202403', 'K2', '01', 1)");
    EXPECT_EQ(ReadFeeLock("K2"), FeeLock::Locked);
    exec("Alter Table FeeResult Rename To FeeResultGone");
    // K3 has no rows, so a failed count taken as 0 would come out as Editable. Unreadable keeps
    // the two apart.
    EXPECT_EQ(ReadFeeLock("K3"), FeeLock::Unreadable);
}

TEST_F(ClassChecks, MonthDefaultsByPeriodType)
{
    // The two lists run in parallel: the code at an index has the period type at the same index,
    // so 01 is type 1, 02 is type 2 and 09 has none.
    gCodeFeeCode = QStringList{"", "01", "02", "09"};
    gCodeFeePerdType = QStringList{"", "1", "2", ""};
    struct Case {
        QStringList cells;  // code, st, end
        QString st, end;    // class months
        QString expected;   // st|end afterwards
        bool filled;
    };
    // Type 1 fills both months with the class's first month once the first cell is blank, even
    // over a last month already entered. Type 2 fills first to last, but only if both cells are
    // blank and both class months are known. Otherwise the cells stay as they are.
    const QList<Case> cases = {
        {{"01", "", ""}, "98/03", "98/07", "98/03|98/03", true},
        {{"02", "", ""}, "98/03", "98/07", "98/03|98/07", true},
        {{"02", "", ""}, "98/03", "", "|", false},
        {{"02", "", ""}, "", "98/07", "|", false},
        {{"01", "", "98/06"}, "98/03", "98/07", "98/03|98/03", true},
        {{"01", "98/04", ""}, "98/03", "98/07", "98/04|", false},
        {{"02", "", "98/06"}, "98/03", "98/07", "|98/06", false},
        {{"09", "", ""}, "98/03", "98/07", "|", false},
        {{"zz", "", ""}, "98/03", "98/07", "|", false},
    };
    for (const Case& c : cases) {
        gDetailData.create(1000, ColumnTable.count() + 1, true);
        SetFieldCell(1, "FEE_CODE", c.cells[0]);
        SetFieldCell(1, "ST_YM", c.cells[1]);
        SetFieldCell(1, "END_YM", c.cells[2]);
        EXPECT_EQ(ApplyFeeMonthDefaults(1, c.st, c.end), c.filled) << c.cells.join(',').toStdString();
        EXPECT_EQ(FieldCell(1, "ST_YM") + "|" + FieldCell(1, "END_YM"), c.expected) << c.cells.join(',').toStdString();
    }
}

TEST_F(ClassChecks, LoginLeavesOpenEndedClassesOpen)
{
    // The fixture's clock stands at 2024-03-15, so K2 has expired and K3 has not. A blank end date
    // sorts before any date as text, so K1 would be closed too if blanks were not left out.
    addClass("K1", "無結束", "", "20240901", "", "N");
    addClass("K2", "已過期", "", "20230901", "20240131", "N");
    addClass("K3", "未到期", "", "20240901", "20250131", "N");
    CloseExpiredClasses();
    EXPECT_EQ(values("Select CLASS_NO || END_YN From ClassMaster Order By CLASS_NO"), (QStringList{"K1N", "K2Y", "K3N"}));
}
