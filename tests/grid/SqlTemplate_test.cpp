/*
 * Tests the filling of bracketed placeholders in SQL templates and the splitting of a text into an
 * array. The mark around a template part decides what an empty field does: $ stops with a message,
 * @ leaves the part out and # writes an empty literal. The template tests put the field values
 * into the cells of gDetailData first, then expand for a given row, while the recorder collects
 * the messages.
 */
#include "GridFixture.h"
#include "SqlTemplate.h"

namespace {

// classNo and name go into the cells of row 2, whereas keyDate is passed as an argument. A refused
// template has the word Error as its expected result.
struct TemplateCase {
    const char* what;
    QString templ;
    QString classNo;
    QString name;
    QString keyDate;
    QString expected;
    QStringList messages;
};

class Templates : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The blanks around 姓名 let a message show that the caption is used untrimmed.
        DescribeColumns({{"CLASS_NO", "班級編號"}, {"NAME", " 姓名 "}});
        gDetailData.create(3, 3, true);
    }
    MsgPort::ScopedRecorder rec;
};

}  // namespace

TEST_F(Templates, ExpandTable)
{
    const QString count = "(Select Count(*) From ClassMaster $Where CLASS_NO='[CLASS_NO]'$ )";
    // The ends are trimmed before the parts are filled, so the blank in front of a left-out @ part
    // remains; without a marker even the outer blanks stay. One part fills only its first
    // placeholder. The key date 113/01/15 becomes 20240115, as 113 + 1911 = 2024. Beside a $ part,
    // an empty @ part is refused instead of left out.
    const QList<TemplateCase> cases = {
        {"worked example", count, "  A01 ", "", "", "(Select Count(*) From ClassMaster Where CLASS_NO='A01' )", {}},
        {"no marker, unchanged", " X='[CLASS_NO]' ", "A01", "", "", " X='[CLASS_NO]' ", {}},
        {"empty template", "", "A01", "", "", "", {}},
        {"ends trimmed", "  $A='[CLASS_NO]'$  ", "A01", "", "", "A='A01'", {}},
        {"placeholder without quotes", "$A=[CLASS_NO]$", "A01", "", "", "A='A01'", {}},
        {"quote doubled", "$N='[NAME]'$", "", "O'Neil", "", "N='O''Neil'", {}},
        {"quote cannot end the literal", "$N='[NAME]'$", "", "x' Or '1'='1", "",
         "N='x'' Or ''1''=''1'", {}},
        {"empty @ part left out", "Select 1 From T Where 1=1 @And NAME='[NAME]'@", "", "", "",
         "Select 1 From T Where 1=1 ", {}},
        {"@ part with a value", "Select 1 From T Where 1=1 @And NAME='[NAME]'@", "", "Amy", "",
         "Select 1 From T Where 1=1 And NAME='Amy'", {}},
        {"empty # part stays", "#X='[NAME]'#", "", "", "", "X=''", {}},
        {"empty $ part stops with the caption", count, "", "", "", "Error", {}},
        {"caption untrimmed in the message", "$N='[NAME]'$", "", "", "", "Error", {" 姓名 不可空白"}},
        {"unknown name, no message", "#X='[NOPE]'#", "A01", "", "", "Error", {}},
        {"unknown name in @", "@X='[NOPE]'@", "A01", "", "", "Error", {}},
        {"key date to Gregorian", "$D='[KEY_DATE]'$", "", "", "113/01/15", "D='20240115'", {}},
        {"empty key date", "$D='[KEY_DATE]'$", "", "", "", "Error", {"不可空白"}},
        {"second placeholder stays", "$A='[CLASS_NO]' And B='[NAME]'$", "A01", "Amy", "",
         "A='A01' And B='[NAME]'", {}},
        {"$ pass fills the @ part first", "$A='[CLASS_NO]'$ @B='[NAME]'@", "A01", "Amy", "",
         "A='A01' B='Amy'", {}},
        {"$ pass refuses the empty @ part", "$A='[CLASS_NO]'$ @B='[NAME]'@", "A01", "", "", "Error",
         {" 姓名 不可空白"}},
        {"markers inside a value are kept", "$A='[CLASS_NO]'$ #B='[NAME]'#", "x@y#z", "[CLASS_NO]$", "",
         "A='x@y#z' B='[CLASS_NO]$'", {}},
    };
    // The worked example with an empty CLASS_NO shows the class caption.
    for (const TemplateCase& c : cases) {
        // The recorder serves all cases, so messages of the previous one have to go first.
        rec.clear();
        // Both cells are rewritten for each case, empty ones included, so no value is carried
        // over.
        gDetailData.setCell(2, 2, c.classNo);
        gDetailData.setCell(2, 3, c.name);
        EXPECT_EQ(ExpandSqlTemplate(c.templ, 2, "", c.keyDate), c.expected) << c.what;
        // This case is found by its label, so the text here and in the table must stay the same.
        // Its messages entry is not compared.
        if (QString(c.what) == "empty $ part stops with the caption")
            EXPECT_EQ(rec.texts(), QStringList{"班級編號不可空白"}) << c.what;
        else
            EXPECT_EQ(rec.texts(), c.messages) << c.what;
        for (const MsgPort::Shown& s : rec.shown) {
            EXPECT_EQ(s.title, "檢查");
            EXPECT_EQ(s.icon, MsgPort::Icon::Information);
        }
    }
}

TEST_F(Templates, KeyNumberAndTheCellOfTheGivenRow)
{
    gDetailData.setCell(1, 2, "R1");
    gDetailData.setCell(3, 2, "R3");
    // [KEY_NO] comes from the argument, not from a cell, and uses up the one placeholder the part
    // may fill; [CLASS_NO] therefore stays as text.
    EXPECT_EQ(ExpandSqlTemplate("$K='[KEY_NO]' And C='[CLASS_NO]'$", 3, "KN9", ""), "K='KN9' And C='[CLASS_NO]'");
    EXPECT_EQ(ExpandSqlTemplate("$C='[CLASS_NO]'$", 1, "", ""), "C='R1'");
}

TEST(SplitToArray, PartsFromEntryOne)
{
    struct Case {
        QString text;
        QStringList parts;
    };
    // Entry 0 is an empty string, so the parts count from 1, and a blank text yields that entry
    // alone. Outer blanks of the whole text go, but the one before b stays.
    const QList<Case> cases = {
        {"", {""}},
        {"   ", {""}},
        {"  abc  ", {"", "abc"}},
        {"a, b,c", {"", "a", " b", "c"}},
        {"a,,b,", {"", "a", "", "b", ""}},
    };
    for (const Case& c : cases) {
        // Starts with old content to show that it is replaced, not added to.
        QStringList parts{"stale"};
        SplitToArray(c.text, parts, ",");
        EXPECT_EQ(parts, c.parts) << c.text.toStdString();
    }
}
