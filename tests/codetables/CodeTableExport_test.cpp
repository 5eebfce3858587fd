// The export's workbook, read back with an independent reader (openpyxl).
#include "CodeTableExport.h"
#include "CodeTableFixture.h"
#include "DetailData.h"
#include "ColumnTable.h"
#include "RunState.h"
#include "frmCodeMatain.h"

#include <QAction>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {
// Runs the helper script on the workbook and parses the JSON it prints. The checks are EXPECTs, so
// a timeout or a non-zero exit is recorded but still returns to the test; output that does not
// parse gives an empty object.
QJsonObject readWorkbook(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(DOVURA_SOURCE_DIR "/tests/codetables/read_workbook.py"), path});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}
// Row and col count from 1 as in the sheet, while the JSON arrays count from 0: (2, 4) reads
// cells[1][3]. The result is itself an array, read below as value at [0], number format at [1] and
// type name at [2].
QJsonArray cellAt(const QJsonObject& wb, int row, int col)
{
    return wb["cells"].toArray()[row - 1].toArray()[col - 1].toArray();
}

class CodeExport : public CodeTableDb {
protected:
    void SetUp() override
    {
        // The base goes first because it installs an opener that drops the path; the one set
        // afterwards replaces it and records each path. It captures this, and the base TearDown
        // clears it before the fixture is destroyed.
        CodeTableDb::SetUp();
        SetWorkbookOpener([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    void print() { win->findChild<QAction*>("mnuPrint")->trigger(); }
    QStringList opened;
};
}  // namespace

TEST_F(CodeExport, BankSettingsExportAllNineColumnsAsStored)
{
    runDirect({"Insert Into CodeBank (BANK_NO, BANK_NICK) Values ('004', '台銀')",
               "Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, STUD_AMT, CORP_AMT) "
               "Values ('004', 0, 20000, '00123', 1500, 0)"});
    open("CorpBankSetting");
    // Changes the grid's memory but not the table. The check for "00123" further down therefore
    // also proves that the export takes its values from the database.
    gDetailData.setCell(1, FieldIndex("CORP_CODE") + 1, "unsaved");  // not exported
    print();
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|').toStdString();
    ASSERT_EQ(opened.size(), 1);
    // The fixture's clock stands at 2026-12-16. The year is written as 2026 - 1911 = 115, followed
    // by 1216, then the number of the export within that day.
    EXPECT_EQ(QFileInfo(opened[0]).fileName(), QStringLiteral("幼稚園各銀行虛擬帳號設定資料_1151216_001.xlsx"));
    EXPECT_EQ(QFileInfo(opened[0]).absolutePath(), QFileInfo(outputDir()).absoluteFilePath());

    const QJsonObject wb = readWorkbook(opened[0]);
    EXPECT_EQ(wb["sheets"].toInt(), 1);
    EXPECT_EQ(wb["active"].toInt(), 0);
    EXPECT_EQ(wb["freeze"].toString(), "A2");
    EXPECT_EQ(wb["selected"].toString(), "A1");
    EXPECT_EQ(wb["max_row"].toInt(), 2);
    EXPECT_EQ(wb["max_col"].toInt(), 9);
    EXPECT_EQ(wb["font"].toArray()[1].toDouble(), 12);
    // Nine columns with long headings: landscape A4, one page wide, the heading row on every page.
    const QJsonObject page = wb["page"].toObject();
    // Going through QVariant accepts the paper size as a number or as a numeric string;
    // QJsonValue::toInt alone would give 0 for a string.
    EXPECT_EQ(page["paper"].toVariant().toInt(), 9);
    EXPECT_EQ(page["orientation"].toString(), "landscape");
    EXPECT_TRUE(page["fitToPage"].toBool());
    EXPECT_EQ(page["titleRows"].toString(), "$1:$1");
    const QStringList headers{"銀行代碼", "銀行簡稱", "設定金額(起)", "設定金額(迄)", "虛擬帳號之企業代碼",
                              "虛擬帳號之銀行代碼", "學生負擔金額", "園所負擔金額", "備註"};
    for (int c = 1; c <= 9; ++c)
        EXPECT_EQ(cellAt(wb, 1, c)[0].toString(), headers[c - 1]);
    // The code must be text in a text format, or a spreadsheet would show 004 as 4.
    EXPECT_EQ(cellAt(wb, 2, 1)[0].toString(), "004");
    EXPECT_EQ(cellAt(wb, 2, 1)[1].toString(), "@");
    EXPECT_EQ(cellAt(wb, 2, 2)[0].toString(), QStringLiteral("台銀"));
    EXPECT_EQ(cellAt(wb, 2, 3)[0].toDouble(), 0);
    EXPECT_EQ(cellAt(wb, 2, 3)[2].toString(), "int");
    EXPECT_EQ(cellAt(wb, 2, 4)[0].toDouble(), 20000);
    // The value stays 20000 and the format alone displays it as 20,000.
    EXPECT_EQ(cellAt(wb, 2, 4)[1].toString(), "#,##0");
    EXPECT_EQ(cellAt(wb, 2, 5)[0].toString(), "00123");
    EXPECT_EQ(cellAt(wb, 2, 7)[0].toDouble(), 1500);
    EXPECT_TRUE(wb["widths"].toObject().contains("E"));

    // The next export of the day takes the next number.
    print();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[1].endsWith(QStringLiteral("_1151216_002.xlsx")));
}

// With no records the sheet still needs its four headings and the frozen first row, and the export
// still opens the file.
TEST_F(CodeExport, AnEmptyTableGivesTheHeaderRowAlone)
{
    open("CodeFee");
    print();
    ASSERT_EQ(opened.size(), 1);
    const QJsonObject wb = readWorkbook(opened[0]);
    EXPECT_EQ(wb["max_row"].toInt(), 1);
    EXPECT_EQ(wb["max_col"].toInt(), 4);
    EXPECT_EQ(wb["freeze"].toString(), "A2");
    EXPECT_EQ(cellAt(wb, 1, 3)[0].toString(), QStringLiteral("期/月費(1-期費 2-月費)"));
}

// Rows are ordered by code as text, so '007' comes before '01' and lands in sheet row 2 although
// it was inserted last.
TEST_F(CodeExport, CodesKeepTheirLeadingZeros)
{
    runDirect({"Insert Into CodeSexType (SEX_TYPE, SEX_TYPE_DESC) Values ('01', '男')",
               "Insert Into CodeSexType (SEX_TYPE, SEX_TYPE_DESC, REMK) Values ('007', '1234', '  ')"});
    open("CodeSexType");
    print();
    ASSERT_EQ(opened.size(), 1);
    const QJsonObject wb = readWorkbook(opened[0]);
    EXPECT_EQ(wb["max_row"].toInt(), 3);
    EXPECT_EQ(cellAt(wb, 2, 1)[0].toString(), "007");
    EXPECT_EQ(cellAt(wb, 2, 2)[0].toString(), "1234");
    // A description made only of digits must stay a string too, not just the code column.
    EXPECT_EQ(cellAt(wb, 2, 2)[2].toString(), "str");
    EXPECT_EQ(cellAt(wb, 3, 1)[0].toString(), "01");
}

TEST_F(CodeExport, AMissingOutputFolderIsSaidAndNothingOpens)
{
    open("CodeSexType");
    // Set after the window is open, to a folder that was not created. The recorder is cleared next
    // so that the single message counted below comes from the export.
    gRptOutputDir = tmp.file("missing");
    rec.clear();
    print();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.contains(tmp.file("missing")));
}

// The window opens on the good table first; the table is then swapped for a view whose 'F' row
// reads well and whose 'M' row fails. A read that breaks off halfway must not leave a partial
// workbook to open.
TEST_F(CodeExport, ATableThatCannotBeReadIsNotExported)
{
    runDirect({"Insert Into CodeSexType (SEX_TYPE, SEX_TYPE_DESC) Values ('F', '女')",
               "Insert Into CodeSexType (SEX_TYPE, SEX_TYPE_DESC) Values ('M', '男')"});
    open("CodeSexType");
    // json() of a bad text fails the read of the second row.
    runDirect({"Alter Table CodeSexType Rename To CodeSexTypeKept",
               "Create View CodeSexType As Select SEX_TYPE, Case When SEX_TYPE = 'M' Then json('x') "
               "Else SEX_TYPE_DESC End As SEX_TYPE_DESC, REMK From CodeSexTypeKept"});
    rec.clear();
    print();
    EXPECT_FALSE(rec.shown.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    // With the table back, the same window exports normally. A count of exactly one shows that the
    // failed attempt opened nothing and blocked nothing.
    runDirect({"Drop View CodeSexType", "Alter Table CodeSexTypeKept Rename To CodeSexType"});
    print();
    EXPECT_EQ(opened.size(), 1);
}
