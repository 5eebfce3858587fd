// The bill tools over the rows in memory, and the helpers of their dialogs.
#include "BillFixture.h"
#include "BillLoad.h"
#include "BillTools.h"
#include "DetailData.h"

namespace {

// Gives each test a small table whose bill numbers, classes and data sources it sets itself, so
// every expected column can be worked out by hand.
class BillTools : public BillFixture {
protected:
    // Rows of student, class, fee code, bill number, data source.
    void put(const std::vector<std::array<const char*, 5>>& rowsIn)
    {
        bill::CreateBillRows();
        int r = 0;
        for (const auto& x : rowsIn) {
            // Rows are numbered from 1, so r rises before the first cell is written.
            ++r;
            setCell(r, "STUD_NO", x[0]);
            setCell(r, "CLASS_NO", x[1]);
            setCell(r, "FEE_CODE", x[2]);
            setCell(r, "LIST_SEQ", x[3]);
            setCell(r, "DATA_SOUR", x[4]);
            // A row without a data source is a fee line named after its code, such as "fee 00";
            // any other becomes "receipt", which lets a test tell which row gave an item its name.
            setCell(r, "FEE_DESC", QString::fromLatin1(x[4]).isEmpty() ? "fee " + QString(x[2]) : "receipt");
        }
    }
};

}  // namespace

TEST_F(BillTools, CombineThenSplitByClass)
{
    // The last row varies letter case and adds a trailing space. If s002 counted as S002 but "a "
    // as a class other than A, the split would give that row 2 instead of 1.
    put({{"S001", "A", "01", "3", ""}, {"S001", "B", "05", "4", ""}, {"S001", "A", "1", "5", "FeeReceive"},
         {"S002", "A", "01", "2", ""}, {"s002", "a ", "02", "9", ""}});
    CombineAllBills();
    // The sixth value lies one past the data and must stay empty.
    EXPECT_EQ(column("LIST_SEQ", 6), QStringList({"1", "1", "1", "1", "1", ""}));
    SplitBillsByClass();
    // B comes between rows of A: A stays bill 1, B bill 2; receipts follow their class.
    EXPECT_EQ(column("LIST_SEQ", 5), QStringList({"1", "2", "1", "1", "1"}));
}

TEST_F(BillTools, SplitStopsAtTheFirstRowWithoutAStudentOrClass)
{
    // The starting numbers 5 to 8 differ from every number the split assigns, so an untouched row
    // is recognised by its old value. The third row has no class and keeps 6.
    put({{"S001", "A", "01", "5", ""}, {"S001", "B", "01", "5", ""}, {"S009", "", "01", "6", ""},
         {"S002", "B", "01", "7", ""}, {"S001", "B", "02", "8", ""}});
    SplitBillsByClass();
    // S001's row beyond the stop is numbered with its student; S002 lies beyond and keeps 7.
    EXPECT_EQ(column("LIST_SEQ", 5), QStringList({"1", "2", "6", "7", "2"}));
}

TEST_F(BillTools, ChosenItemsMoveFeeLinesAndReceiptsOfTheCode)
{
    put({{"S002", "C01", "00", "1", ""}, {"S002", "C01", "00", "1", "FeeReceive"}, {"S002", "C01", "01", "1", ""},
         {"S003", "C01", "01", "1", ""}, {"S004", "C02", "05", "1", ""}});
    const auto items = BillFeeItems();
    ASSERT_EQ(items.size(), 3);
    // "00" is one item, named after the first row that bears it.
    EXPECT_EQ(items[0], qMakePair(QString("00"), QString("fee 00")));
    EXPECT_EQ(items[1].first, "01");
    EXPECT_EQ(items[2].first, "05");
    // The leading space in " 05" must not prevent the match. Codes are matched across students:
    // S002's two "00" rows and S004's "05" row move to bill 2, while the "01" rows stay on 1.
    ApplyChosenItems({"00", " 05"}, "2");
    EXPECT_EQ(column("LIST_SEQ", 5), QStringList({"2", "2", "1", "1", "2"}));
}

TEST_F(BillTools, DueDateSuggestionAndExample)
{
    // Up to the 15th the month's own last day is suggested, from the 16th that of the next month.
    // The cases cover a leap February and the step from December into January.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"20240510", "20240531"}, {"20240515", "20240531"}, {"20240516", "20240630"},
        {"20240116", "20240229"}, {"20241216", "20250131"}, {"20241210", "20241231"}};
    for (const auto& [today, due] : cases)
        EXPECT_EQ(SuggestedDueDate(today), due) << today;
    // The year shown is the calendar year less 1911, so 2024 gives 113; the typed form pads the
    // month to two digits.
    EXPECT_EQ(DueDateExample("20240531"), QStringLiteral("例如：民國 113 年 5 月 31 日輸入 1130531"));
    EXPECT_EQ(DueDateExample("20250131"), QStringLiteral("例如：民國 114 年 1 月 31 日輸入 1140131"));
}

TEST_F(BillTools, ADueDateGoesIntoEveryRowOrNone)
{
    put({{"S001", "A", "01", "1", ""}, {"S002", "A", "01", "1", ""}});
    // Two- and three-digit years are accepted, with or without slashes and outer spaces. 101 is
    // 2012, a leap year, so 29 February is valid.
    const std::vector<std::pair<const char*, const char*>> good = {
        {"1400101", "140/01/01"}, {"140/12/31", "140/12/31"}, {" 991231 ", "99/12/31"}, {"1010229", "101/02/29"}};
    for (const auto& [typed, shown] : good) {
        EXPECT_TRUE(ApplyDueDate(typed)) << typed;
        EXPECT_EQ(column("DUE_DATE", 3), QStringList({shown, shown, ""})) << typed;
    }
    for (const char* bad : {"0991231", "1130230", "991331", "abc"}) {
        rec.clear();
        EXPECT_FALSE(ApplyDueDate(bad)) << bad;
        EXPECT_EQ(rec.texts(), QStringList({"日期輸入錯誤，請更正！"})) << bad;
        // The last good date is still in place, so a refused entry neither clears nor replaces it.
        EXPECT_EQ(cell(1, "DUE_DATE"), "101/02/29");
    }
}

TEST_F(BillTools, BanksAndClassesOfTheDialogs)
{
    EXPECT_EQ(OfferedBanks(), (QList<QPair<QString, QString>>{{"950", "維蒙"}, {"951", "歐拉"}}));
    LoadFeeData(w);
    EXPECT_EQ(BillClasses(), (QList<QPair<QString, QString>>{{"C01", "大班甲"}, {"C02", "才藝班"}}));
    ApplyBank(true, "C02", "951", "歐拉");
    // With true only the rows of the class given change, here 4 and 11; the twelfth lies past the
    // loaded rows.
    EXPECT_EQ(column("BANK_NO", 12), QStringList({"", "", "", "951", "", "", "", "", "", "", "951", ""}));
    ApplyBank(false, QString(), "950", "維蒙");
    // With false the class is ignored, and rows 4 and 11 lose the bank set before.
    EXPECT_EQ(column("BANK_NICK", 12), QStringList(11, "維蒙") << "");

    BillTexts t;
    t.title = " 標題 ";
    // The array counts from 0 and the columns from 1, so index 2 fills PDF_VOCA_NAME_3.
    t.vocaName[2] = "張三";
    t.remark = "備註";
    ApplyTexts(true, "C01", t);
    // The title keeps its outer spaces.
    EXPECT_EQ(cell(1, "LIST_TITLE"), " 標題 ");
    EXPECT_EQ(cell(3, "PDF_VOCA_NAME_3"), "張三");
    // Row 4 belongs to C02, so the texts for C01 pass it by.
    EXPECT_EQ(cell(4, "PDF_REMK"), "");
    EXPECT_EQ(cell(12, "LIST_TITLE"), "");
}

TEST_F(BillTools, CommonRemarkCaretArithmetic)
{
    struct Case {
        bool insert;
        const char* text;
        int start, length;  // selection (insert) or caret (remove, start)
        const char* remark;
        const char* result;
        int caret;
    };
    const std::vector<Case> cases = {
        {true, "ABCD", 2, 0, "xy", "ABxyCD", 4},
        {true, "ABCD", 1, 2, "xy", "AxyD", 3},
        {true, "", 0, 0, "請準時繳費", "請準時繳費", 5},
        {false, "xyABxyCD", 6, 0, "xy", "ABCD", 2},
        {false, "ABxyCD", 3, 0, "xy", "ABCD", 3},   // an occurrence around the caret is not counted
        {false, "xyxy", 4, 0, "xy", "", 0},
        {false, "XYxy", 4, 0, "xy", "XY", 2},       // exact letter case
        {false, "ABCD", 9, 0, "xy", "ABCD", 4},     // never beyond the end
    };
    for (const Case& c : cases) {
        // Inserting replaces the selection and puts the caret after the remark: start 1 plus two
        // characters gives 3. Removing takes out every occurrence and moves the caret back by
        // those wholly before it: 6 less twice 2 gives 2.
        const RemarkEdit e = c.insert ? InsertRemark(c.text, c.start, c.length, c.remark)
                                      : RemoveRemark(c.text, c.start, c.remark);
        EXPECT_EQ(e.text, QString::fromUtf8(c.result)) << c.text;
        EXPECT_EQ(e.caret, c.caret) << c.text;
    }
}
