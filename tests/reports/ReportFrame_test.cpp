/*
 * Runs the report frame from BeginRun to the saved workbook and checks the result by reading the
 * file back through ReadBack. The fixture puts a small template in the templates folder, run()
 * pins the clock and starts a run, and rows() builds the sheet spec whose fill routine writes the
 * data cells. Globals tie the parts together: gRptID selects both the template and the signer row
 * in UserSign, and gRptTitle begins the output file's name. Refused runs are judged by the message
 * boxes, the status texts and the old signer row. The last two tests call the text and progress
 * helpers without the fixture.
 */
#include "ReadBack.h"
#include "ReportFrame.h"
#include "ReportsFixture.h"
#include "RunState.h"
#include "Workbook.h"
#include "basDate.h"

#include <QDateTime>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace reports;

namespace {

QString Str(const QJsonObject& sheet, const QString& ref) { return ReadBack::cell(sheet, ref)["v"].toString(); }
QString Type(const QJsonObject& sheet, const QString& ref) { return ReadBack::cell(sheet, ref)["t"].toString(); }
QString Fmt(const QJsonObject& sheet, const QString& ref) { return ReadBack::cell(sheet, ref)["fmt"].toString(); }

class Frame : public ReportsFixture {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        // The template's file name must match gRptID, since WriteReport looks for the ID plus
        // .xlsx in the templates folder. A test that changes the ID has to make its own template.
        gRptID = "Report_01";
        gRptTitle = "每日入帳表";
        makeTemplate(templates + "/Report_01.xlsx");
    }
    // A template whose three sample rows tell themselves apart by their number formats, with a
    // total row under them (row 10) and the heading row 6.
    static void makeTemplate(const QString& path, int sheets = 1)
    {
        xlsx::Workbook wb;
        for (int s = 1; s <= sheets; ++s) {
            xlsx::Sheet sh = s == 1 ? wb.sheet(1) : wb.addSheet(QString("Sheet%1").arg(s));
            sh.setText(2, 1, "每日入帳表");
            sh.setText(6, 1, "序號");
            sh.setText(6, 11, "日期");
            // Row 7 gets 0.0, row 8 gets 0.00 and row 9 gets 0.000, so the format read back from a
            // data row tells which sample row it was copied from.
            const char* formats[] = {"0.0", "0.00", "0.000"};
            for (int r = 7; r <= 9; ++r) {
                xlsx::CellFormat f;
                f.numberFormat = QString(formats[r - 7]);
                sh.format(xlsx::CellRange(r, 1, r, 12), f);
            }
            sh.setText(10, 1, "合計");
        }
        // A failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_TRUE(wb.saveAs(path));
    }
    ReportRun run(const QString& sign = "園長,主任,經辦", const QString& cls = "", const QString& name = "")
    {
        // Two clock values show which moment each text comes from. BeginRun sees 09:00:01, which
        // ends up in UserSign as 090001, while the sheet's print time is taken later and reads
        // 14:05:09.
        SetDateClock([] { return QDateTime(QDate(2025, 3, 15), QTime(9, 0, 1)); });
        // The status routine keeps a pointer to the fixture, so the run must not be used after the
        // test that made it.
        ReportRun r = BeginRun(cls, name, sign, [this](const QString& t) { statuses << t; });
        SetDateClock([] { return QDateTime(QDate(2025, 3, 15), QTime(14, 5, 9)); });
        return r;
    }
    // n rows: A the position (a number), B a text, C a text that looks like a formula.
    static SheetSpec rows(int n)
    {
        SheetSpec s;
        s.rows = n;
        s.headers = {{4, 1, "繳款日期：114/03/01 ～ 114/03/15"}, {6, 11, "繳款日期", false}};
        // n is captured by value because the routine is called after rows() has returned. Data row
        // k lands on sheet row 6 + k, right under the heading row.
        s.fill = [n](CellSink& cells) {
            for (int k = 1; k <= n; ++k) {
                cells.number(6 + k, 1, k);
                cells.text(6 + k, 2, QString("0%1").arg(k));
                cells.text(6 + k, 3, "=SUM(A1:A2)");
            }
        };
        return s;
    }
    QStringList statuses;
};

}  // namespace

// The sample rows fitted to n: the first and the last sample row stay first and last, copies of
// the middle one between; the rows under the data move with it; the signers at row n + 11.
TEST_F(Frame, SampleRowsFitTheDataAndTheSignersFollow)
{
    // With fewer than three rows the sample rows go from the top: n = 2 keeps the formats of the
    // middle and last row, n = 1 only that of the last. With n = 5 the middle format appears three
    // times.
    const struct {
        int n;
        QStringList formats;  // of column A, data rows 7 ..
    } cases[] = {
        {1, {"0.000"}},
        {2, {"0.00", "0.000"}},
        {3, {"0.0", "0.00", "0.000"}},
        {5, {"0.0", "0.00", "0.00", "0.00", "0.000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const QString path = WriteReport(run(), rows(c.n));
        ASSERT_FALSE(path.isEmpty()) << messages().join('|').toStdString();
        ReadBack rb(path);
        const QJsonObject s = rb.first();
        for (int k = 1; k <= c.n; ++k) {
            const QString r = QString::number(6 + k);
            EXPECT_EQ(ReadBack::cell(s, "A" + r)["v"].toDouble(), k);
            EXPECT_EQ(Type(s, "A" + r), "n");
            EXPECT_EQ(Fmt(s, "A" + r), c.formats[k - 1]);
            EXPECT_EQ(Str(s, "B" + r), QString("0%1").arg(k));
            EXPECT_EQ(Type(s, "B" + r), "s");
            EXPECT_EQ(Str(s, "C" + r), "=SUM(A1:A2)");   // a text, never a formula
            EXPECT_EQ(Type(s, "C" + r), "s");
        }
        // The total row starts at row 10 under three sample rows and shifts by n - 3, so it is at
        // row 8 for n = 1 and at row 12 for n = 5.
        EXPECT_EQ(Str(s, QString("A%1").arg(c.n + 7)), "合計");
        const QString signer = QString("A%1").arg(c.n + 11);
        // The template has no merged cells, so the signers' row must be the only merge. One arg
        // call fills both %1 markers, giving A16:L16 for n = 5.
        EXPECT_EQ(ReadBack::merges(s), QStringList{QString("A%1:L%1").arg(c.n + 11)});
        // 園長,主任,經辦: three titles of 4 bytes, each followed by 36 bytes of 18 full-width spaces
        const QString gap(18, QChar(0x3000));
        EXPECT_EQ(Str(s, signer), "園長" + gap + "主任" + gap + "經辦" + gap);
        EXPECT_EQ(ReadBack::cell(s, signer)["h"].toString(), "left");
        EXPECT_EQ(ReadBack::cell(s, signer)["vert"].toString(), "center");
        EXPECT_FALSE(ReadBack::cell(s, signer)["wrap"].toBool());
    }
}

TEST_F(Frame, HeaderCellsPrintDateSelectionAndTheSavedName)
{
    // The blanks around the signers, the class code and the class name are there to be trimmed; A3
    // and A13 below show the cleaned texts.
    const QString path = WriteReport(run("  園長,主任  ", " K1 ", " 大班 "), rows(2));
    ASSERT_FALSE(path.isEmpty());
    // The name is made of the title, the date with the year counted from 1911 (2025 - 1911 = 114)
    // and a three-digit number that starts at 001 for the day.
    EXPECT_EQ(QFileInfo(path).fileName(), "每日入帳表_1140315_001.xlsx");
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(output).absoluteFilePath());
    EXPECT_EQ(rec.openedPaths(), QStringList{path});
    ReadBack rb(path);
    const QJsonObject s = rb.first();
    EXPECT_EQ(Str(s, "A1"), "快樂幼兒園");
    EXPECT_EQ(Str(s, "A2"), "每日入帳表");
    EXPECT_EQ(Str(s, "A3"), "班級：K1-大班");
    EXPECT_EQ(ReadBack::cell(s, "A3")["h"].toString(), "left");
    EXPECT_EQ(Str(s, "A4"), "繳款日期：114/03/01 ～ 114/03/15");
    // The template had 日期 in K6; the spec's header for row 6, column 11 replaces it.
    EXPECT_EQ(Str(s, "K6"), "繳款日期");
    EXPECT_EQ(Str(s, "L3"), "列印日期：114/03/15");
    EXPECT_EQ(Str(s, "L4"), "列印時間：14:05:09");
    EXPECT_EQ(s["selection"].toString(), "A1");
    // 園長,主任 trimmed: two gaps of 56 bytes (28 full-width spaces)
    const QString gap(28, QChar(0x3000));
    // Two titles of 4 bytes and two gaps of 56 make 120 bytes, the same total as three titles with
    // gaps of 36. The fewer the signers, the wider the gaps.
    EXPECT_EQ(Str(s, "A13"), "園長" + gap + "主任" + gap);
    // the header texts come after the columns were fitted: the long date line does not widen A
    EXPECT_LT(s["widths"].toObject()["A"].toDouble(), 12);

    // a second print the same day takes the next number; the first file stays
    const QString second = WriteReport(run(), rows(1));
    EXPECT_EQ(QFileInfo(second).fileName(), "每日入帳表_1140315_002.xlsx");
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(Frame, BlankClassBoxMeansEveryClassAndEmptySignersLeaveTheRow)
{
    // The class code alone decides: it is blank, so the name 大班 is ignored and the line names all
    // classes. Three data rows would put the signers at row 14, which has to stay empty and
    // unmerged.
    const QString path = WriteReport(run("   ", "   ", "大班"), rows(3));
    ReadBack rb(path);
    const QJsonObject s = rb.first();
    EXPECT_EQ(Str(s, "A3"), "班級：全部班級");
    EXPECT_TRUE(ReadBack::merges(s).isEmpty());
    EXPECT_TRUE(ReadBack::cell(s, "A14")["v"].isNull());
    EXPECT_EQ(count("Select Count(*) From UserSign"), 1);
    // An empty signer text is still stored as a row. The brackets make the empty text visible in
    // the fetched value.
    EXPECT_EQ(fetch("Select '[' || SIGN_TEXT || ']' From UserSign"), "[]");
}

TEST_F(Frame, TheSignersAreRememberedAfterTheSaveInPlaceOfTheOldRow)
{
    // Only the first row matches both the user and the report of this run. The other two differ in
    // one of them each, and must survive the rewrite.
    exec("Insert Into UserSign (USER_ID, PROG_ID, REPT_ID, SIGN_TEXT) Values ('CLERK', 'Report_01', 'Report_01', '舊')");
    exec("Insert Into UserSign (USER_ID, PROG_ID, REPT_ID, SIGN_TEXT) Values ('CLERK', 'Report_02', 'Report_02', '別表')");
    exec("Insert Into UserSign (USER_ID, PROG_ID, REPT_ID, SIGN_TEXT) Values ('OTHER', 'Report_01', 'Report_01', '他人')");
    EXPECT_EQ(LoadSignerText("CLERK", "Report_01"), "舊");
    ASSERT_FALSE(WriteReport(run(" 園長,經辦 "), rows(1)).isEmpty());
    EXPECT_EQ(count("Select Count(*) From UserSign Where USER_ID = 'CLERK' And PROG_ID = 'Report_01'"), 1);
    // The columns are joined into one text to compare them at once; the empty place after
    // Report_01 is REMK. Entry and change times are both 090001, the clock at BeginRun and not the
    // print time.
    EXPECT_EQ(fetch("Select SIGN_TEXT || '|' || REPT_ID || '|' || REMK || '|' || ENTRY_ID || '|' || ENTRY_DATE || '|' || "
                    "ENTRY_TIME || '|' || MODIFY_ID || '|' || MODIFY_DATE || '|' || MODIFY_TIME From UserSign "
                    "Where USER_ID = 'CLERK' And PROG_ID = 'Report_01'"),
              "園長,經辦|Report_01||CLERK|20250315|090001|CLERK|20250315|090001");
    EXPECT_EQ(LoadSignerText("CLERK", "Report_01"), "園長,經辦");
    EXPECT_EQ(LoadSignerText("CLERK", "Report_02"), "別表");
    EXPECT_EQ(LoadSignerText("OTHER", "Report_01"), "他人");
    // A user and report without a row give an empty text, not an error.
    EXPECT_EQ(LoadSignerText("CLERK", "Report_03"), "");
}

// The second statement of the rewrite fails: the old row stays, the workbook is saved and shown.
TEST_F(Frame, AFailedSignerRewriteKeepsTheOldRow)
{
    exec("Insert Into UserSign (USER_ID, PROG_ID, REPT_ID, SIGN_TEXT) Values ('CLERK', 'Report_01', 'Report_01', '舊')");
    // The old row has to be in the table before inserts into UserSign are made to fail.
    failOn("UserSign", "INSERT");
    const QString path = WriteReport(run("新"), rows(1));
    EXPECT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(rec.openedPaths(), QStringList{path});
    EXPECT_EQ(LoadSignerText("CLERK", "Report_01"), "舊");
    // One row is left, still with the old text, so the removal of the old row does not outlast the
    // failed insert.
    EXPECT_EQ(count("Select Count(*) From UserSign"), 1);
    EXPECT_FALSE(messages().filter("refused").isEmpty());  // the statement's box
}

TEST_F(Frame, AMissingTemplateOrARefusedSaveIsSaidAndNothingIsRemembered)
{
    exec("Insert Into UserSign (USER_ID, PROG_ID, REPT_ID, SIGN_TEXT) Values ('CLERK', 'Report_01', 'Report_01', '舊')");
    // Three failures follow in turn. The recorder is cleared between them because each message
    // list is compared as a whole.
    QFile::remove(templates + "/Report_01.xlsx");
    EXPECT_EQ(WriteReport(run("新"), rows(2)), "");
    EXPECT_EQ(messages(), QStringList{"無法開啟報表格式檔：" + templates + "/Report_01.xlsx"});
    EXPECT_TRUE(outputFiles().isEmpty());

    // a file that is no workbook is no template either
    QFile bad(templates + "/Report_01.xlsx");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a workbook");
    bad.close();
    rec.clear();
    EXPECT_EQ(WriteReport(run("新"), rows(2)), "");
    EXPECT_EQ(messages(), QStringList{"無法開啟報表格式檔：" + templates + "/Report_01.xlsx"});

    // an output folder that cannot be written to
    makeTemplate(templates + "/Report_01.xlsx");
    // A plain file stands where a parent folder is needed. No folder can be made under it,
    // whatever rights the test runs with.
    QFile block(root + "/block");
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    gRptOutputDir = root + "/block/分析報表";
    rec.clear();
    EXPECT_EQ(WriteReport(run("新"), rows(2)), "");
    EXPECT_EQ(messages(), QStringList{"無法儲存報表：" + gRptOutputDir + "/每日入帳表_1140315_001.xlsx"});
    EXPECT_TRUE(rec.openedPaths().isEmpty());
    EXPECT_EQ(LoadSignerText("CLERK", "Report_01"), "舊");
    // The last status text is empty, so a failed run leaves no progress text standing.
    EXPECT_EQ(statuses.last(), "");
}

TEST_F(Frame, WhatEndsARunBeforeAnyWorkbook)
{
    const ReportRun r = run();
    // A failed read also arrives with zero rows, but it must not bring up the message for an empty
    // result as well.
    EXPECT_FALSE(ReadyToWrite(false, 0, r));  // a failed read: its own box only
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(ReadyToWrite(true, 0, r));
    EXPECT_EQ(messages(), QStringList{"無符合條件之資料！"});
    EXPECT_EQ(rec.shown.last().title, "檢查");
    EXPECT_EQ(statuses.last(), "");
    rec.clear();
    // With 32762 rows the last data row is 6 + 32762 = 32768, one more than a signed 16-bit number
    // can hold.
    EXPECT_TRUE(ReadyToWrite(true, 32762, r));  // no 16-bit ceiling
    EXPECT_TRUE(ReadyToWrite(true, kMaxReportRows, r));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(ReadyToWrite(true, kMaxReportRows + 1, r));
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains("1048565"));
    // The limit follows from the layout: the signers stand 11 rows below the row count, so 1048565
    // data rows put them on row 1048576.
    EXPECT_EQ(kMaxReportRows + 11, 1048576);  // the signers' row is the sheet's last
    // WriteReport refuses an empty spec by itself too, and neither a file nor a signer row
    // results.
    EXPECT_EQ(WriteReport(r, rows(0)), "");
    EXPECT_TRUE(outputFiles().isEmpty());
    EXPECT_EQ(count("Select Count(*) From UserSign"), 0);
}

// A book of one sheet a class cloned from the template sheet, each filled through the frame with
// its own last signer column and print column.
TEST_F(Frame, ABookOfSheetsClonedFromTheTemplate)
{
    gRptID = "Report_18";
    gRptTitle = "班級學費已銷未銷總表";
    makeTemplate(templates + "/Report_18.xlsx");
    const QString path = WriteReportBook(run("園長"), [this](xlsx::Workbook& book) {
        const QStringList classes = {"大班", "中班"};
        // The template sheet stays at position 1 while the clones go in at 2 and 3, so the source
        // position remains valid through the loop.
        for (int i = 0; i < classes.size(); ++i)
            book.cloneSheet(1, classes[i], 2 + i);
        for (int i = 0; i < classes.size(); ++i) {
            // The first class gets one row and the second two, which puts their signers at rows 12
            // and 13.
            SheetSpec s = rows(i + 1);
            s.lastSignerCol = 11;
            s.printCol = 10;
            // With the frame's class line at 0, A3 holds the spec's own header. The run has a
            // blank class, whose line would read 班級：全部班級.
            s.classLineRow = 0;
            s.headers = {{3, 1, "班級：" + classes[i]}};
            FillReportSheet(book.sheet(2 + i), s, run("園長"));
        }
        // The result tells WriteReportBook whether to save; false gives up the whole book.
        return book.sheetCount() == 3;
    });
    ASSERT_FALSE(path.isEmpty());
    ReadBack rb(path);
    EXPECT_EQ(rb.sheetNames(), (QStringList{"Sheet1", "大班", "中班"}));
    EXPECT_EQ(rb.active(), "Sheet1");
    const QJsonObject big = rb.sheet("大班"), middle = rb.sheet("中班");
    EXPECT_EQ(ReadBack::merges(big), QStringList{"A12:K12"});
    EXPECT_EQ(ReadBack::merges(middle), QStringList{"A13:K13"});
    EXPECT_EQ(Str(middle, "A3"), "班級：中班");
    EXPECT_EQ(Str(middle, "J3"), "列印日期：114/03/15");
    EXPECT_EQ(Str(middle, "J4"), "列印時間：14:05:09");
    // The print date has moved to column J with printCol and must not appear in column L as well.
    EXPECT_TRUE(ReadBack::cell(middle, "L3")["v"].isNull());
    EXPECT_EQ(ReadBack::cell(middle, "A8")["v"].toDouble(), 2);
    EXPECT_EQ(LoadSignerText("CLERK", "Report_18"), "園長");

    // a builder that gives up saves nothing
    rec.clear();
    EXPECT_EQ(WriteReportBook(run(), [](xlsx::Workbook&) { return false; }), "");
    EXPECT_EQ(QDir(output).entryList(QDir::Files).size(), 1);
}

TEST(HeaderTexts, Table)
{
    EXPECT_EQ(ClassLine(" K1 ", " 大班 "), "班級：K1-大班");
    // A missing class name leaves the dash in place; only a blank code switches to the text for
    // all classes.
    EXPECT_EQ(ClassLine("K1", ""), "班級：K1-");
    EXPECT_EQ(ClassLine("  ", "大班"), "班級：全部班級");
    EXPECT_EQ(ClassLine("", ""), "班級：全部班級");
    EXPECT_EQ(HeaderDate(" 114", "03 ", "01"), "114/03/01");
    // A blank year empties the whole date instead of leaving its month and day.
    EXPECT_EQ(HeaderDate(" ", "03", "01"), "");
    // The month is used as given, without a leading zero.
    EXPECT_EQ(HeaderMonth("114", "1"), "114/1");
    EXPECT_EQ(RangeLine("繳款日期：", "114/03/01", "114/03/15"), "繳款日期：114/03/01 ～ 114/03/15");
    EXPECT_EQ(RangeLine("繳款日期：", "114/03/01", ""), "繳款日期：114/03/01 ～ ");
}

// Texts appear at multiples of 500 and at the final row, so 1200 rows give three of them and two
// rows give one. The last row is shown even when it is no multiple.
TEST(RowProgress, EveryFiveHundredRowsAndTheLast)
{
    QStringList shown;
    ReportRun run;
    run.status = [&shown](const QString& t) { shown << t; };
    for (int row = 1; row <= 1200; ++row)
        ShowRowProgress(run, "明細：", row, 1200);
    EXPECT_EQ(shown, (QStringList{"明細：500／1200", "明細：1000／1200", "明細：1200／1200"}));
    shown.clear();
    ShowRowProgress(run, "總表：", 1, 2);
    ShowRowProgress(run, "總表：", 2, 2);
    EXPECT_EQ(shown, QStringList{"總表：2／2"});
    ShowRowProgress(ReportRun{}, "總表：", 2, 2);  // no status routine: nothing to call
}
