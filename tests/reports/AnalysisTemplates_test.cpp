// The templates of the paid and unpaid analyses: title, headings, amount format, the print
// column, and the page set-up.
#include "ReadBack.h"
#include "ReportTemplates.h"
#include "TempDir.h"

// Builds each template into a temporary folder, reads the workbook back and compares its first
// sheet with one row of the table, so a further report is covered by adding a row. The files stay
// in the folder after the loop. The last checks reopen Report_10 from there, so they need its row
// in the table.
TEST(AnalysisTemplates, HeadingsAmountsPrintColumnAndPage)
{
    TempDir dir;
    const struct {
        const char* id;
        const char* title;
        const char* lastHeading;  // the print column's heading cell
        QStringList amountCells;  // of the first sample row
        const char* orientation;
        // The repeated rows end at the heading row: "$1:$6" goes with "J6", and Report_18, with
        // its heading in "J5", has "$1:$5".
        const char* titles;
    } cases[] = {
        {"Report_04", "未銷帳（依學生）分析", "J6", {"G7", "H7", "I7"}, "landscape", "$1:$6"},
        {"Report_05", "未銷帳（依班級）分析", "J6", {"G7", "H7", "I7"}, "landscape", "$1:$6"},
        {"Report_06", "未銷帳（依班別）分析", "G6", {"D7", "E7", "F7"}, "portrait", "$1:$6"},
        {"Report_07", "已銷帳（依學生）分析", "K6", {"G7", "H7", "I7"}, "landscape", "$1:$6"},
        {"Report_08", "已銷帳（依班級）分析", "K6", {"G7", "H7", "I7"}, "landscape", "$1:$6"},
        {"Report_09", "已銷帳（依班別）分析", "G6", {"D7", "E7", "F7"}, "portrait", "$1:$6"},
        {"Report_10", "依學校整體分析", "L6", {"G7", "H7", "I7", "J7"}, "landscape", "$1:$6"},
        {"Report_18", "", "J5", {}, "landscape", "$1:$5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(templates::MakeShippedTemplate(c.id, dir.path()));
        ReadBack book(dir.file(QString(c.id) + ".xlsx"));
        const QJsonObject s = book.first();
        EXPECT_EQ(ReadBack::cell(s, "A2")["v"].toString(), QString(c.title));
        const QString last = c.lastHeading;
        EXPECT_FALSE(ReadBack::cell(s, last)["v"].toString().isEmpty());
        // nothing right of the last heading
        const QString next = QString(QChar(last[0].unicode() + 1)) + last.mid(1);
        // The column letter goes up by one and the row is kept, "J6" giving "K6", so this holds
        // only for a one-letter column before Z.
        EXPECT_TRUE(ReadBack::cell(s, next)["v"].isNull());
        for (const QString& a : c.amountCells)
            EXPECT_EQ(ReadBack::cell(s, a)["fmt"].toString(), "#,##0") << a.toStdString();
        if (QString(c.id) != "Report_18") {
            // The print lines share the last heading's column: "K6" leads to "K3" here.
            EXPECT_EQ(ReadBack::cell(s, QString(last[0]) + "3")["h"].toString(), "right");
        }
        const QJsonObject page = s["page"].toObject();
        EXPECT_EQ(page["paper"].toInt(), 9);
        EXPECT_EQ(page["fit_width"].toInt(), 1);
        EXPECT_EQ(page["orientation"].toString(), c.orientation);
        EXPECT_EQ(s["print_titles"].toString(), c.titles);
    }
    // the whole school tells what is owed from what was paid in excess
    ReadBack whole(dir.file("Report_10.xlsx"));
    EXPECT_EQ(ReadBack::cell(whole.first(), "I6")["v"].toString(), "未繳金額");
    EXPECT_EQ(ReadBack::cell(whole.first(), "J6")["v"].toString(), "溢繳金額");
    EXPECT_EQ(ReadBack::cell(whole.first(), "K6")["v"].toString(), "繳款日期");
}
