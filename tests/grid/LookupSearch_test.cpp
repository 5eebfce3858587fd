// The statements the lookup engines choose, for the slots and texts a window gives them.
#include "GridFixture.h"
#include "LookupGrid.h"

namespace {

// Columns 1 and 2 share the same table and slots, so a search can start from the code or from the
// name. No database is opened, as only the statement texts are compared.
class Search : public ::testing::Test {
protected:
    void SetUp() override
    {
        DescribeColumns({{"FEE_CODE", "收費項目"}, {"FEE_DESC", "名稱", 20, "T", false}, {"REMK", "備註"}});
        GridColumn& c = ColumnTable[1];
        c.lookupTable = "CodeFee";
        c.lookupCols[1] = "FEE_CODE";
        c.lookupCols[2] = "FEE_DESC";
        ColumnTable[2].lookupTable = "CodeFee";
        ColumnTable[2].lookupCols = c.lookupCols;
        gDetailData.create(5, 4, true);
    }
};

// Slots 3 and 4 are unused and come out as ''. The double blank after 1=1 arises because the added
// condition begins with a blank of its own.
const QString kBase = "Select FEE_CODE,FEE_DESC,'','' From CodeFee Where 1=1  And FEE_CODE<>'00' ";

}  // namespace

TEST_F(Search, KeyColumnSearches)
{
    const QString cond = " And FEE_CODE<>'00' ";
    LookupSearch s = PlanLookupSearch(1, 1, "", cond);
    EXPECT_EQ(s.kind, LookupSearch::ListAll);
    EXPECT_EQ(s.listStatement, kBase + " Order By FEE_CODE,FEE_DESC");

    // The text is trimmed and its quote doubled, so it is searched as 'O''1'. The exact statement
    // looks at the key alone, while the count and the lists that follow it use Like on both
    // columns. The statement for one hit differs from that for many only in having no Order By.
    s = PlanLookupSearch(1, 1, " O'1 ", cond);
    EXPECT_EQ(s.kind, LookupSearch::ExactThenCount);
    EXPECT_EQ(s.exactStatement, "Select FEE_CODE From CodeFee Where 1=1  And FEE_CODE<>'00'  And FEE_CODE = 'O''1'");
    const QString pair = " And ( FEE_CODE Like '%O''1%' Or FEE_DESC Like '%O''1%' ) ";
    EXPECT_EQ(s.countStatement, "Select Count(*) From CodeFee Where 1=1  And FEE_CODE<>'00' " + pair);
    EXPECT_EQ(s.oneStatement, kBase + pair);
    EXPECT_EQ(s.manyStatement, kBase + pair + " Order By FEE_CODE,FEE_DESC");
    EXPECT_EQ(s.listStatement, kBase + " Order By FEE_CODE,FEE_DESC");
}

TEST_F(Search, ANameColumnFiltersByTheOtherSlotsCells)
{
    // The button of the name column: search A, by the code cell, never by the clicked text.
    gDetailData.setCell(2, 2, "0'1");
    gDetailData.setCell(2, 3, "學費");
    LookupSearch s = PlanLookupSearch(2, 2, "學費", "");
    EXPECT_EQ(s.kind, LookupSearch::ListGiven);
    EXPECT_EQ(s.listStatement,
              "Select FEE_CODE,FEE_DESC,'','' From CodeFee Where 1=1  And FEE_CODE = '0''1' Order By FEE_CODE,FEE_DESC");
    // Without a code there is nothing left to filter by, and the whole table is listed.
    gDetailData.setCell(2, 2, "");
    s = PlanLookupSearch(2, 2, "學費", "");
    EXPECT_EQ(s.listStatement, "Select FEE_CODE,FEE_DESC,'','' From CodeFee Where 1=1  Order By FEE_CODE,FEE_DESC");
}

TEST_F(Search, ABracketedFirstSlotSearchesByLike)
{
    GridColumn& c = ColumnTable[1];
    // The text before the bracket is the SQL expression to select, and the name inside is the grid
    // column it belongs to. Trim(FEE_CODE)[FEE_CODE] gives the expression Trim(FEE_CODE) and the
    // field FEE_CODE.
    c.lookupCols[1] = "Trim(FEE_CODE)[FEE_CODE]";
    c.lookupCols[2] = "FEE_DESC";
    c.lookupCols[3] = "PERD_TYPE[REMK]";
    const LookupColumns lc = DeriveLookupColumns(1);
    EXPECT_EQ(lc.expr[1], "Trim(FEE_CODE)");
    EXPECT_EQ(lc.field[1], "FEE_CODE");
    // REMK, the name in the brackets, is entry 3 of the column table.
    EXPECT_EQ(lc.entry[3], 3);
    EXPECT_EQ(lc.keyName, "FEE_CODE");
    EXPECT_EQ(lc.lastExpr, "PERD_TYPE");
    gDetailData.setCell(1, 3, "Tuition");
    // A plain first slot plans an exact match first; this one goes straight to a list. The text 01
    // is put into a Like, the filled name cell adds FEE_DESC = 'Tuition', and the unset REMK cell
    // adds no condition.
    const LookupSearch s = PlanLookupSearch(1, 1, "01", "");
    EXPECT_EQ(s.kind, LookupSearch::ListGiven);
    EXPECT_EQ(s.listStatement,
              "Select Trim(FEE_CODE),FEE_DESC,PERD_TYPE,'' From CodeFee Where 1=1  And ( Trim(FEE_CODE) Like '%01%' ) "
              " And FEE_DESC = 'Tuition' Order By Trim(FEE_CODE),FEE_DESC,PERD_TYPE");
}
