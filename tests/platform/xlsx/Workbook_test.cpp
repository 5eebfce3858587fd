/*
 * Exercises the `Workbook` and `Sheet` classes of `xlsx`. Most tests build or open a workbook,
 * edit it through `Sheet` handles, save it into a `TempDir` and check the saved file through
 * `ReadBack`, which gives a sheet as JSON; where the effect shows in memory, the handle is asked
 * directly. Two tests start from the file that `MakeSampleTemplate` writes, one from a file made
 * by a Python script. No state is shared between tests, so they can run in any order. Rows,
 * columns and sheet positions count from 1, and cell calls take the row before the column.
 */
#include "ReadBack.h"
#include "TempDir.h"
#include "Workbook.h"
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace xlsx;

namespace {

QString Str(const QJsonObject& cell) { return cell["v"].toString(); }

// A template like the report templates: heading rows, three sample rows 7 to 9 each with a look
// of its own, a total row with a formula, a merged note row, a signer row 14.
void MakeSampleTemplate(const QString& path)
{
    Workbook wb;
    Sheet s = wb.sheet(1);
    s.setText(1, 1, "機構名稱");
    s.merge(*CellRange::parse("A1:E1"));
    s.setText(6, 1, "序號");
    s.setText(6, 4, "金額");
    // Bold, fill and border each mark one sample row, so a test can tell from a saved row which
    // sample it was copied from.
    CellFormat first;
    first.bold = true;
    CellFormat middle;
    middle.numberFormat = "#,##0";
    middle.fillColor = QColor(0xDD, 0xEE, 0xFF);
    CellFormat last;
    last.thinBorder = true;
    // The four numbers are first row, first column, last row, last column, so this is A7:E7.
    s.format(CellRange(7, 1, 7, 5), first);
    s.format(CellRange(8, 1, 8, 5), middle);
    s.format(CellRange(9, 1, 9, 5), last);
    s.merge(CellRange(8, 2, 8, 3));          // a merge inside the middle sample row
    // This height and the 30 on the total row let the tests see that heights travel with their
    // rows.
    s.setRowHeight(8, 20);
    s.setText(10, 1, "合計");
    // The formula is given without a leading "="; `ReadBack` shows it with one.
    s.setFormula(10, 4, "SUM(D7:D9)");
    s.setRowHeight(10, 30);
    s.setText(11, 1, "附註");
    s.merge(*CellRange::parse("A11:C11"));
    s.setText(14, 1, "簽核");
    // A failing ASSERT returns from this helper alone, and the calling test goes on until its own
    // check of `open` stops it.
    ASSERT_TRUE(wb.saveAs(path)) << wb.errorText().toStdString();
}

} // namespace

TEST(Workbook, NewWorkbookKeepsTextAsTextAndAmountsAsNumbers)
{
    TempDir dir;
    Workbook wb;
    ASSERT_EQ(wb.sheetCount(), 1);
    Sheet s = wb.activeSheet();
    EXPECT_EQ(s.name(), "Sheet1");
    // The text format goes on the whole column, so A1 shows "@" when read back, and so does row 9,
    // where no cell is written.
    s.setColumnNumberFormat(1, "@");
    // As a number this would lose its leading zero, and the next one could turn into a date.
    s.setText(1, 1, "099010001");
    s.setText(2, 1, "99/01/05");
    s.setText(3, 1, "  兩邊空白  ");
    // "_x0041_" has the form in which xlsx files escape a character, here the letter A. It has to
    // come back as these seven characters, not as "A".
    s.setText(4, 1, "a&b<c>\"d\" _x0041_");
    s.setText(5, 1, "第一行\n第二行");
    // The literal is split before "c" because "c" is also a hex digit: "\x01c" would be read as
    // one escape.
    const QString odd = QString("a") + QChar(0xFFFE) + "b\x01" "c";   // not allowed in XML as they are
    s.setText(6, 1, odd);
    s.setNumber(1, 2, 1500);
    s.setNumber(2, 2, -12.75);
    // Looks like an amount but is given as text, so its type must stay "s" and not become a
    // number.
    s.setText(3, 2, "1,500");
    ASSERT_TRUE(wb.saveAs(dir.file("new.xlsx"))) << wb.errorText().toStdString();

    ReadBack rb(dir.file("new.xlsx"));
    QJsonObject sh = rb.first();
    EXPECT_EQ(rb.sheetNames(), QStringList{"Sheet1"});
    auto a1 = ReadBack::cell(sh, "A1");
    EXPECT_EQ(a1["t"].toString(), "s");
    EXPECT_EQ(Str(a1), "099010001");
    EXPECT_EQ(a1["fmt"].toString(), "@");
    EXPECT_EQ(Str(ReadBack::cell(sh, "A2")), "99/01/05");
    EXPECT_EQ(Str(ReadBack::cell(sh, "A3")), "  兩邊空白  ");
    EXPECT_EQ(Str(ReadBack::cell(sh, "A4")), "a&b<c>\"d\" _x0041_");
    EXPECT_EQ(Str(ReadBack::cell(sh, "A5")), "第一行\n第二行");
    EXPECT_TRUE(Str(ReadBack::cell(sh, "A6")).startsWith("a"));   // readable; openpyxl keeps escapes
    Workbook reread;
    ASSERT_TRUE(reread.open(dir.file("new.xlsx")));
    // The exact comparison has to go through `Workbook`, which turns the escapes back into the two
    // odd characters.
    EXPECT_EQ(reread.sheet(1).text(6, 1), odd);
    auto b1 = ReadBack::cell(sh, "B1");
    EXPECT_EQ(b1["t"].toString(), "n");
    EXPECT_EQ(b1["v"].toDouble(), 1500);
    EXPECT_EQ(ReadBack::cell(sh, "B2")["v"].toDouble(), -12.75);
    EXPECT_EQ(ReadBack::cell(sh, "B3")["t"].toString(), "s");

    // our own reader gives the same back
    Workbook again;
    ASSERT_TRUE(again.open(dir.file("new.xlsx"))) << again.errorText().toStdString();
    Sheet r = again.sheet(1);
    EXPECT_EQ(r.value(1, 1).type, CellType::Text);
    EXPECT_EQ(r.text(1, 1), "099010001");
    EXPECT_EQ(r.text(3, 1), "  兩邊空白  ");
    EXPECT_EQ(r.text(4, 1), "a&b<c>\"d\" _x0041_");
    EXPECT_EQ(r.value(1, 2).type, CellType::Number);
    EXPECT_EQ(r.number(1, 2), 1500);
    EXPECT_EQ(r.number(2, 2), -12.75);
    EXPECT_EQ(r.numberFormat(1, 1), "@");
    EXPECT_EQ(r.numberFormat(9, 1), "@");   // the whole column, also where nothing is written
    EXPECT_EQ(r.value(9, 9).type, CellType::Empty);
}

// An amount that is not whole shows every decimal it has where the format would round it away;
// whole amounts and formats that show decimals themselves stay as they are.
TEST(Workbook, AmountsShowTheirDecimalsUnderAWholeNumberFormat)
{
    // `shown` is the format expected after the amount is set. 250.5 needs one decimal, so "#,##0"
    // becomes "#,##0.0"; 1234.5678 needs four. "General", "@" and "#,##0.00" are expected back
    // unchanged.
    const struct {
        const char* format;
        double value;
        const char* shown;
    } cases[] = {
        {"#,##0", 3000, "#,##0"},         {"#,##0", 250.5, "#,##0.0"},      {"#,##0", -150.5, "#,##0.0"},
        {"#,##0", 0.25, "#,##0.00"},      {"#,##0", 1234.5678, "#,##0.0000"}, {"0", 7.5, "0.0"},
        {"General", 250.5, "General"},    {"#,##0.00", 250.5, "#,##0.00"},  {"@", 250.5, "@"},
    };
    TempDir dir;
    Workbook wb;
    Sheet s = wb.sheet(1);
    int row = 0;
    for (const auto& c : cases) {
        ++row;
        CellFormat f;
        f.numberFormat = c.format;
        // The format goes on before the amount, since `setAmount` works from the format it finds
        // in the cell. Set afterwards, this format would replace the widened one.
        s.format(CellRange(row, 1, row, 2), f);
        s.setAmount(row, 1, c.value);
        s.setAmount(row, 2, 1);   // its neighbour keeps the format
    }
    // a whole column's format: the one cell changes
    s.setColumnNumberFormat(3, "#,##0");
    // C1 gets a widened format of its own, while C2, which has no value, must still report the
    // column's "#,##0" after rereading.
    s.setAmount(1, 3, 12.5);
    ASSERT_TRUE(wb.saveAs(dir.file("amounts.xlsx"))) << wb.errorText().toStdString();
    const QJsonObject sh = ReadBack(dir.file("amounts.xlsx")).first();
    // Starts over so that the second loop meets the cases on the rows where the first loop put
    // them.
    row = 0;
    for (const auto& c : cases) {
        const QString at = QString::number(++row);
        EXPECT_EQ(ReadBack::cell(sh, "A" + at)["v"].toDouble(), c.value) << row;
        EXPECT_EQ(ReadBack::cell(sh, "A" + at)["fmt"].toString(), c.shown) << row;
        EXPECT_EQ(ReadBack::cell(sh, "B" + at)["fmt"].toString(), c.format) << row;
    }
    EXPECT_EQ(ReadBack::cell(sh, "C1")["fmt"].toString(), "#,##0.0");
    Workbook again;
    ASSERT_TRUE(again.open(dir.file("amounts.xlsx")));
    EXPECT_EQ(again.sheet(1).numberFormat(2, 3), "#,##0");
}

TEST(Workbook, ExportSheetFontFitFreezeAndSelection)
{
    TempDir dir;
    Workbook wb;
    Sheet s = wb.sheet(1);
    s.setColumnNumberFormat(1, "@");
    s.setColumnNumberFormat(2, "@");
    s.setText(1, 1, "代碼");
    s.setText(1, 2, "說明");
    s.setText(2, 1, "00");
    s.setText(2, 2, "一二三四五六七八九十");   // ten Chinese characters
    s.setText(1, 3, "abcdefghij");           // ten ASCII characters
    s.setSheetFont("新細明體", 12);
    // Comes after the texts, because the fit measures what the cells hold at that moment.
    s.autoFitColumns();
    // The cell named is the first one that scrolls: row 2, column 1 freezes the heading row and no
    // column, and reads back as "A2".
    s.freezePanes(2, 1);
    s.selectCell(1, 1);
    wb.setActiveSheet(1);
    ASSERT_TRUE(wb.saveAs(dir.file("export.xlsx")));

    ReadBack rb(dir.file("export.xlsx"));
    QJsonObject sh = rb.first();
    EXPECT_EQ(sh["freeze"].toString(), "A2");
    EXPECT_EQ(sh["selection"].toString(), "A1");
    EXPECT_TRUE(sh["selected"].toBool());
    auto a2 = ReadBack::cell(sh, "A2");
    EXPECT_EQ(Str(a2), "00");
    EXPECT_EQ(a2["fmt"].toString(), "@");
    EXPECT_EQ(a2["font"].toString(), "新細明體");
    EXPECT_EQ(a2["size"].toDouble(), 12);
    EXPECT_FALSE(a2["strike"].toBool());
    QJsonObject w = sh["widths"].toObject();
    double chinese = w["B"].toDouble(), ascii = w["C"].toDouble();
    // A Chinese character counts as two ASCII ones: ten give 20 + 0.75, while the ten letters in
    // column C give 10 + 0.75. The tolerance of 0.5 still tells the two apart.
    EXPECT_NEAR(chinese, 20.75, 0.5);
    EXPECT_NEAR(ascii, 10.75, 0.5);
    EXPECT_GT(w["A"].toDouble(), 2.0);
}

// A fitted column is as wide as its widest number shows in the cell's format, plus 0.75.
TEST(Workbook, FittedWidthsOfNumbersFollowTheirFormats)
{
    // The expected width is the number of characters shown plus 0.75, with separators and the
    // minus sign counted: "1,234,567" has nine, giving 9.75, and "-1,234" has six, giving 6.75.
    const struct {
        const char* format;
        double value;
        double width;
    } cases[] = {
        {"#,##0", 1234567, 9.75},         // 1,234,567
        {"#,##0", -1234, 6.75},           // -1,234
        {"#,##0", 999, 3.75},
        {"#,##0", 1000, 5.75},            // 1,000
        {"#,##0", 0, 1.75},
        {"#,##0.00", 1234, 8.75},         // 1,234.00
        {"0", 42, 2.75},
        {"General", 123456, 6.75},
        {"General", -5, 2.75},
        {"General", 1.5, 3.75},
        {"General", 123456789012, 16.75}, // 1.2345678901e+11
        {"0.0%", 0.25, 5.75},             // 25.0%
        {"yyyy/mm/dd", 45000, 10.75},     // the format's length
    };
    TempDir dir;
    Workbook wb;
    Sheet s = wb.sheet(1);
    int col = 0;
    for (const auto& c : cases) {
        // Every case has a column to itself, so no other cell can widen it. `col` is raised here
        // and the format below uses the raised value.
        s.setNumber(1, ++col, c.value);
        CellFormat f;
        f.numberFormat = QString::fromLatin1(c.format);
        s.format(CellRange(1, col), f);
    }
    // Runs after all formats are set; under "General", 1234567 would be measured without its two
    // commas.
    s.autoFitColumns();
    col = 0;
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(s.columnWidth(++col), c.width) << c.format << " " << c.value;
    ASSERT_TRUE(wb.saveAs(dir.file("widths.xlsx")));
    QJsonObject w = ReadBack(dir.file("widths.xlsx")).first()["widths"].toObject();
    EXPECT_DOUBLE_EQ(w["A"].toDouble(), 9.75);
    // K is the eleventh case, the twelve-digit number that is shown with an exponent in sixteen
    // characters.
    EXPECT_DOUBLE_EQ(w["K"].toDouble(), 16.75);
}

// A merge within one column counts as a cell of it (its first cell's value); a merge over
// several columns is passed over; the hidden cells below a merge's first cell do not count.
TEST(Workbook, FitCountsMergesWithinOneColumn)
{
    Workbook wb;
    Sheet s = wb.sheet(1);
    for (int c = 1; c <= 4; ++c)
        s.setText(1, c, "ab");                  // a heading of two characters over each column
    s.setText(2, 1, "0123456789");              // A2:A4, down one column
    s.merge(CellRange(2, 1, 4, 1));
    s.setText(2, 2, "0123456789abcdef");        // B2:C2, over two columns
    s.merge(CellRange(2, 2, 2, 3));
    s.setText(2, 4, "0123");                    // D2:D3 shows "0123"; D3's text is hidden
    s.setText(3, 4, "0123456789abcdefghij");
    s.merge(CellRange(2, 4, 3, 4));
    s.autoFitColumns();
    // Column A takes the ten characters of its merge. B and C fall back to their two-character
    // headings, as the sixteen characters of B2:C2 are passed over. D takes the four characters of
    // D2, not the twenty of D3.
    EXPECT_DOUBLE_EQ(s.columnWidth(1), 10.75);
    EXPECT_DOUBLE_EQ(s.columnWidth(2), 2.75);
    EXPECT_DOUBLE_EQ(s.columnWidth(3), 2.75);
    EXPECT_DOUBLE_EQ(s.columnWidth(4), 4.75);
}

TEST(Workbook, SampleRowsFitTheCountAndEverythingBelowMoves)
{
    TempDir dir;
    MakeSampleTemplate(dir.file("t.xlsx"));
    struct Case { int n; };
    // The counts cover no rows, fewer than the three samples, exactly three, and more. The
    // template is opened afresh for every count, so no round sees the row changes of another.
    for (Case c : {Case{0}, Case{1}, Case{2}, Case{3}, Case{5}, Case{40}}) {
        SCOPED_TRACE(c.n);
        Workbook wb;
        ASSERT_TRUE(wb.open(dir.file("t.xlsx"))) << wb.errorText().toStdString();
        Sheet s = wb.activeSheet();
        // Takes the first sample row, the number of sample rows and the number wanted. It must run
        // before the cells are filled, because it removes or inserts rows among them.
        s.fitSampleRows(7, 3, c.n);
        for (int k = 1; k <= c.n; ++k) {
            s.setText(6 + k, 1, QString::number(k));
            s.setNumber(6 + k, 4, 100.0 * k);
        }
        QString out = dir.file(QString("n%1.xlsx").arg(c.n));
        ASSERT_TRUE(wb.saveAs(out)) << wb.errorText().toStdString();

        ReadBack rb(out);
        QJsonObject sh = rb.first();
        // With five rows `d` is 2: the total goes from row 10 to 12, the note from 11 to 13, the
        // signer from 14 to 16. With none it is -3 and the total lands on row 7.
        int d = c.n - 3;   // how far the rows under the samples moved
        QString total = QString::number(10 + d), note = QString::number(11 + d);
        EXPECT_EQ(Str(ReadBack::cell(sh, "A" + total)), "合計");
        // Without data rows the whole of D7:D9 is gone, which leaves a reference error. Otherwise
        // the range spans exactly the data rows, for instance D7:D11 for five.
        QString sum = c.n == 0 ? "=SUM(#REF!)" : QString("=SUM(D7:D%1)").arg(6 + c.n);
        EXPECT_EQ(Str(ReadBack::cell(sh, "D" + total)), sum);
        EXPECT_EQ(sh["heights"].toObject()[total].toDouble(), 30);
        EXPECT_EQ(Str(ReadBack::cell(sh, "A" + QString::number(14 + d))), "簽核");
        QStringList merges = ReadBack::merges(sh);
        EXPECT_TRUE(merges.contains("A1:E1"));
        EXPECT_TRUE(merges.contains(QString("A%1:C%1").arg(note))) << merges.join(",").toStdString();
        // With no data rows, row 6 + n is the heading row and row 7 the total, so the checks below
        // would look at the wrong rows.
        if (c.n == 0) continue;
        // the last data row always carries the last sample row's look
        EXPECT_EQ(ReadBack::cell(sh, QString("A%1").arg(6 + c.n))["border"].toString(), "thin");
        // Looks are given out from the end: one row gets the last look, two rows get middle and
        // last, and the bold first look appears from three rows on.
        EXPECT_EQ(ReadBack::cell(sh, "A7")["bold"].toBool(), c.n >= 3);
        // middle rows are copies of the middle sample row: look, height, merge
        int firstMiddle = c.n >= 3 ? 8 : 7, lastMiddle = 5 + c.n;
        // Five rows make rows 8 to 10 middle rows, and two rows make row 7 the one middle row. For
        // a single row the range is 7 to 6 and the loop does not run.
        for (int r = firstMiddle; r <= lastMiddle; ++r) {
            QString row = QString::number(r);
            auto cell = ReadBack::cell(sh, "D" + row);
            EXPECT_EQ(cell["fmt"].toString(), "#,##0") << r;
            EXPECT_EQ(cell["fill"].toString(), "FFDDEEFF") << r;
            EXPECT_EQ(sh["heights"].toObject()[row].toDouble(), 20) << r;
            EXPECT_TRUE(merges.contains(QString("B%1:C%1").arg(r))) << r;
        }
        // Counting catches merges left behind by removed sample rows, which the loop above would
        // not notice. The heading and note merges start in column A, so "B" picks out the sample
        // merges.
        int rowMerges = 0;
        for (const QString& m : merges)
            if (m.startsWith('B')) ++rowMerges;
        EXPECT_EQ(rowMerges, std::max(0, lastMiddle - firstMiddle + 1));
        EXPECT_EQ(ReadBack::cell(sh, QString("D%1").arg(6 + c.n))["v"].toDouble(), 100.0 * c.n);
    }
}

TEST(Workbook, FormulaReferencesFollowRowChanges)
{
    struct Case {
        const char* formula;
        const char* op;   // "ins" rows 8 x2, "del" row 8, "copy" row 8 to 12, "col" D to F
        const char* expected;
    };
    // "ins" puts two copies of row 8 at row 8, so D8 becomes D10 and D9 becomes D11; a "$" does
    // not hold a reference back when rows move. "del" shortens a range that spans row 8 and breaks
    // a single reference to it. The name `LOG10`, the quoted "D9" and the reference to another
    // sheet must not be taken for cells of this sheet.
    const Case cases[] = {
        {"SUM(D7:D9)", "ins", "SUM(D7:D11)"},
        {"SUM(D8:D9)", "ins", "SUM(D10:D11)"},
        {"D7+D8*$D$9", "ins", "D7+D10*$D$11"},
        {"SUM(D7:D9)", "del", "SUM(D7:D8)"},
        {"D8*2", "del", "#REF!*2"},
        {"'Other sheet'!D9+D9", "del", "'Other sheet'!D9+D8"},
        {"SUM(8:9)", "del", "SUM(8:8)"},
        {"SUM(A:A)+\"D9\"", "del", "SUM(A:A)+\"D9\""},
        {"LOG10(D9)", "del", "LOG10(D8)"},
        {"SUM(D$1:D9)", "del", "SUM(D$1:D8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        Workbook wb;
        Sheet s = wb.sheet(1);
        // Row 20 lies below the edits, so the formula's own cell moves as well: to 22 after the
        // insert, to 19 after the delete.
        s.setFormula(20, 1, c.formula);
        int row = 20;
        if (QString(c.op) == "ins") {
            s.insertRowCopies(8, 8, 2);
            row = 22;
        } else {
            s.deleteRows(8);
            row = 19;
        }
        EXPECT_EQ(s.value(row, 1).type, CellType::Formula);
        EXPECT_EQ(s.value(row, 1).text.toStdString(), c.expected);
    }
    // copies of a row with formulas refer to their own row; other sheets follow too
    Workbook wb;
    Sheet s = wb.sheet(1);
    Sheet other = wb.addSheet("彙總");
    other.setFormula(1, 1, "SUM(Sheet1!D7:D9)");
    s.setFormula(8, 5, "D8*$B$1");
    // The old row 8 ends up as row 10, with the copies in rows 8 and 9. The relative D8 follows
    // the row it stands in, while $B$1 stays fixed.
    s.insertRowCopies(8, 8, 2);
    EXPECT_EQ(s.value(8, 5).text, "D8*$B$1");
    EXPECT_EQ(s.value(9, 5).text, "D9*$B$1");
    EXPECT_EQ(s.value(10, 5).text, "D10*$B$1");
    EXPECT_EQ(other.value(1, 1).text, "SUM(Sheet1!D7:D11)");
    // A rename rewrites formulas on other sheets too, and the new name comes back in quotes.
    wb.renameSheet(1, "總表");
    EXPECT_EQ(other.value(1, 1).text, "SUM('總表'!D7:D11)");
    // Copies column E to F through G. D9 moves along by the distance copied, to E9 in column F and
    // F9 in column G, and $B$1 stays.
    s.copyColumn(5, 6, 7);
    EXPECT_EQ(s.value(9, 6).text, "E9*$B$1");
    EXPECT_EQ(s.value(9, 7).text, "F9*$B$1");
}

TEST(Workbook, DeleteRowsShrinksAndDropsMerges)
{
    TempDir dir;
    Workbook wb;
    Sheet s = wb.sheet(1);
    s.merge(*CellRange::parse("A2:A5"));   // spans the deleted rows: shrinks
    s.merge(*CellRange::parse("B3:C4"));   // inside them: goes
    s.merge(*CellRange::parse("A8:B8"));   // below: moves up
    s.merge(*CellRange::parse("D4:D5"));   // would shrink to one cell: goes
    s.setText(8, 1, "下面");
    s.setRowHeight(8, 25);
    // Removes rows 3 and 4, so row 8 becomes 6. A2:A5 keeps its old rows 2 and 5 and becomes
    // A2:A3; of D4:D5 just one cell remains, and one cell is no merge.
    s.deleteRows(3, 2);
    EXPECT_EQ(s.text(6, 1), "下面");
    ASSERT_TRUE(wb.saveAs(dir.file("d.xlsx")));
    ReadBack rb(dir.file("d.xlsx"));
    QJsonObject sh = rb.first();
    EXPECT_EQ(ReadBack::merges(sh), (QStringList{"A2:A3", "A6:B6"}));
    EXPECT_EQ(sh["heights"].toObject()["6"].toDouble(), 25);
    EXPECT_EQ(Str(ReadBack::cell(sh, "A6")), "下面");
}

TEST(Workbook, CopyColumnTakesContentsFormatsAndWidth)
{
    TempDir dir;
    Workbook wb;
    Sheet s = wb.sheet(1);
    s.setText(6, 4, "項目");
    CellFormat amount;
    amount.numberFormat = "#,##0";
    amount.hAlign = HAlign::Right;
    s.format(CellRange(7, 4, 9, 4), amount);
    s.setNumber(8, 4, 0);
    s.setColumnWidth(4, 14);
    s.setText(7, 6, "old");                 // destination contents are replaced
    // One source column goes to columns 5 through 8, that is E to H.
    s.copyColumn(4, 5, 8);
    // Comes after the copy, which would otherwise overwrite it with the heading from D6.
    s.setText(6, 8, "總計");
    ASSERT_TRUE(wb.saveAs(dir.file("c.xlsx")));
    ReadBack rb(dir.file("c.xlsx"));
    QJsonObject sh = rb.first();
    for (QString col : {"E", "F", "G", "H"}) {
        SCOPED_TRACE(col.toStdString());
        EXPECT_EQ(ReadBack::cell(sh, col + "7")["fmt"].toString(), "#,##0");
        EXPECT_EQ(ReadBack::cell(sh, col + "9")["h"].toString(), "right");
        EXPECT_EQ(ReadBack::cell(sh, col + "8")["v"].toDouble(), 0);
        EXPECT_EQ(sh["widths"].toObject()[col].toDouble(), 14);
    }
    // D7 has a format but no value, so copying it must clear the "old" text in F7 and not merely
    // change its format.
    EXPECT_TRUE(ReadBack::cell(sh, "F7")["v"].isNull());
    EXPECT_EQ(Str(ReadBack::cell(sh, "E6")), "項目");
    EXPECT_EQ(Str(ReadBack::cell(sh, "H6")), "總計");
}

TEST(Workbook, MergeAlignmentWrapAndColour)
{
    TempDir dir;
    Workbook wb;
    Sheet s = wb.sheet(1);
    s.setText(16, 1, "園長　　主任");
    // Will lie under the merge made below; the check on C16 expects the merge to have dropped it
    // from the saved file.
    s.setText(16, 3, "covered");
    CellRange signer = *CellRange::parse("A16:L16");
    s.merge(signer);
    s.setHorizontalAlignment(signer, HAlign::Left);
    s.setVerticalAlignment(signer, VAlign::Center);
    s.setWrapText(signer, false);
    s.setText(3, 1, "繳費狀況：未銷帳");
    s.setFontColor(CellRange(3, 1), QColor(255, 0, 0));
    s.setHorizontalAlignment(CellRange(3, 1), HAlign::Center);
    // A4 holds no value, yet its alignment must still reach the saved file.
    s.setHorizontalAlignment(CellRange(4, 1), HAlign::Right);
    ASSERT_TRUE(wb.saveAs(dir.file("m.xlsx")));
    ReadBack rb(dir.file("m.xlsx"));
    QJsonObject sh = rb.first();
    EXPECT_EQ(ReadBack::merges(sh), QStringList{"A16:L16"});
    auto a16 = ReadBack::cell(sh, "A16");
    EXPECT_EQ(Str(a16), "園長　　主任");
    EXPECT_EQ(a16["h"].toString(), "left");
    EXPECT_EQ(a16["vert"].toString(), "center");
    EXPECT_FALSE(a16["wrap"].toBool());
    EXPECT_TRUE(ReadBack::cell(sh, "C16")["v"].isNull());
    auto a3 = ReadBack::cell(sh, "A3");
    // Colours read back as eight hex digits with the opacity first, so opaque red is FF followed
    // by FF0000.
    EXPECT_EQ(a3["color"].toString(), "FFFF0000");
    EXPECT_EQ(a3["h"].toString(), "center");
    EXPECT_EQ(ReadBack::cell(sh, "A4")["h"].toString(), "right");
}

TEST(Workbook, SheetsAddCloneRenameAndActive)
{
    TempDir dir;
    Workbook wb;
    Sheet first = wb.sheet(1);
    first.setText(1, 1, "範本");
    first.merge(*CellRange::parse("A1:D1"));
    first.setColumnWidth(2, 18);
    // as the report writers do: new sheets before the active one, then the template's cells
    Sheet added = wb.addSheet("Sheet2", 1);
    // The new sheet takes position 1 and pushes the template's sheet to 2, which the clone call
    // below relies on.
    EXPECT_EQ(added.position(), 1);
    EXPECT_EQ(wb.sheet("sheet1").position(), 2);   // names are found without regard to case
    Sheet clone = wb.cloneSheet(2, "Sheet1");         // a taken name is made unique
    EXPECT_EQ(clone.name(), "Sheet1 (2)");
    EXPECT_EQ(clone.position(), 3);
    EXPECT_EQ(clone.text(1, 1), "範本");
    clone.setText(1, 1, "副本");
    // `first` still refers to its own sheet although that has moved from position 1 to 2, and
    // writing to the clone has not changed it.
    EXPECT_EQ(first.text(1, 1), "範本");

    // `renameSheet` returns the name really given. Here the slashes became "|", and the colon,
    // question mark, asterisk and brackets were dropped.
    EXPECT_EQ(wb.renameSheet(3, "A1:甲/乙\\丙?*[丁]"), "A1甲|乙|丙丁");
    QString longName = QString("123456789012345678901234567890-超過");
    // Sheet names may have 31 characters at most; this one has 33, so its last two go.
    EXPECT_EQ(wb.renameSheet(1, longName), longName.left(31));
    // The cut name is already taken by sheet 1, so the text is cut to 27 characters to leave room
    // for the four of " (2)", which makes 31 again.
    EXPECT_EQ(wb.renameSheet(2, longName), longName.left(27) + " (2)");
    EXPECT_EQ(wb.renameSheet(2, "'引號'"), "引號");
    // Nothing is left of this name after cleaning, so a default takes its place.
    EXPECT_EQ(wb.renameSheet(2, "::"), "Sheet");
    // U+FFFF and the tab each become a space, and the space at the end is kept.
    EXPECT_EQ(Workbook::CleanSheetName(QString("甲") + QChar(0xFFFF) + "乙\t"), "甲 乙 ");
    EXPECT_EQ(wb.sheetPosition("a1甲|乙|丙丁"), 3);
    // Position 0 stands for "not found", which is free because positions start at 1. Asking for
    // such a sheet gives a handle whose `isValid` is false.
    EXPECT_EQ(wb.sheetPosition("none"), 0);
    EXPECT_FALSE(wb.sheet(4).isValid());
    EXPECT_FALSE(wb.sheet("none").isValid());
    wb.setActiveSheet(3);
    EXPECT_EQ(wb.activeSheet().position(), 3);
    ASSERT_TRUE(wb.saveAs(dir.file("s.xlsx")));

    ReadBack rb(dir.file("s.xlsx"));
    EXPECT_EQ(rb.sheetNames(), (QStringList{longName.left(31), "Sheet", "A1甲|乙|丙丁"}));
    EXPECT_EQ(rb.active(), "A1甲|乙|丙丁");
    QJsonObject c = rb.sheet("A1甲|乙|丙丁");
    EXPECT_EQ(Str(ReadBack::cell(c, "A1")), "副本");
    EXPECT_EQ(ReadBack::merges(c), QStringList{"A1:D1"});
    EXPECT_EQ(c["widths"].toObject()["B"].toDouble(), 18);
    EXPECT_TRUE(c["selected"].toBool());
    // If two tabs were selected, Excel would open them as a group and an edit would go to both.
    EXPECT_FALSE(rb.sheet("Sheet")["selected"].toBool());
    EXPECT_EQ(Str(ReadBack::cell(rb.sheet("Sheet"), "A1")), "範本");

    Workbook again;
    ASSERT_TRUE(again.open(dir.file("s.xlsx")));
    EXPECT_EQ(again.sheetCount(), 3);
    EXPECT_EQ(again.activeSheet().name(), "A1甲|乙|丙丁");
}

TEST(Workbook, TemplateRoundTripKeepsLooksAndIsNotChanged)
{
    TempDir dir;
    MakeSampleTemplate(dir.file("t.xlsx"));
    QFile f(dir.file("t.xlsx"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes are taken before the template is opened, to prove later that saving under another
    // name leaves it as it was.
    QByteArray before = f.readAll();
    f.close();
    Workbook wb;
    ASSERT_TRUE(wb.open(dir.file("t.xlsx")));
    // B7 lies in the bold sample row; writing text must keep the cell's format, which is checked
    // after two saves.
    wb.activeSheet().setText(7, 2, "填入");
    ASSERT_TRUE(wb.saveAs(dir.file("out.xlsx")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // a second generation keeps what the first had
    Workbook second;
    ASSERT_TRUE(second.open(dir.file("out.xlsx")));
    ASSERT_TRUE(second.saveAs(dir.file("out2.xlsx")));
    ReadBack rb(dir.file("out2.xlsx"));
    QJsonObject sh = rb.first();
    EXPECT_EQ(Str(ReadBack::cell(sh, "B7")), "填入");
    EXPECT_TRUE(ReadBack::cell(sh, "B7")["bold"].toBool());
    EXPECT_EQ(ReadBack::cell(sh, "D8")["fmt"].toString(), "#,##0");
    EXPECT_EQ(ReadBack::cell(sh, "A9")["border"].toString(), "thin");
    EXPECT_EQ(Str(ReadBack::cell(sh, "D10")), "=SUM(D7:D9)");
    // The expected list is in plain text order, not cell order: "A11:C11" comes before "A1:E1"
    // because "1" sorts before ":".
    EXPECT_EQ(ReadBack::merges(sh), (QStringList{"A11:C11", "A1:E1", "B8:C8"}));
}

TEST(Workbook, OpenAndSaveFailuresAreReported)
{
    TempDir dir;
    Workbook wb;
    EXPECT_FALSE(wb.open(dir.file("missing.xlsx")));
    EXPECT_FALSE(wb.errorText().isEmpty());
    EXPECT_EQ(wb.sheetCount(), 1);   // a usable empty workbook remains

    QFile junk(dir.file("junk.xlsx"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a zip file");
    // Closing writes the bytes out, so that `open` below finds a file that exists but is no zip
    // archive.
    junk.close();
    EXPECT_FALSE(wb.open(dir.file("junk.xlsx")));
    EXPECT_FALSE(wb.errorText().isEmpty());

    // The same object is used on after two failed opens; it must still have a sheet to write to.
    wb.sheet(1).setText(1, 1, "x");
    // The folder does not exist, and `saveAs` is expected to fail rather than create it.
    EXPECT_FALSE(wb.saveAs(dir.file("no/such/folder/out.xlsx")));
    EXPECT_FALSE(wb.errorText().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.file("no/such/folder/out.xlsx")));

    // saving over an earlier file replaces it whole
    ASSERT_TRUE(wb.saveAs(dir.file("out.xlsx")));
    // The workbook stays open for changes after a save, so the second save must hold "y" and
    // nothing of the first.
    wb.sheet(1).setText(1, 1, "y");
    ASSERT_TRUE(wb.saveAs(dir.file("out.xlsx")));
    ReadBack rb(dir.file("out.xlsx"));
    EXPECT_EQ(Str(ReadBack::cell(rb.first(), "A1")), "y");
}

TEST(Workbook, CellRangeAndColumnNames)
{
    EXPECT_EQ(ColumnName(1), "A");
    EXPECT_EQ(ColumnName(26), "Z");
    EXPECT_EQ(ColumnName(27), "AA");
    // XFD is the last column of an xlsx sheet: 24 * 676 + 6 * 26 + 4 = 16384.
    EXPECT_EQ(ColumnName(16384), "XFD");
    EXPECT_EQ(ColumnNumber("xfd"), 16384);
    // A cell address is no column name, and 0 marks that.
    EXPECT_EQ(ColumnNumber("A1"), 0);
    // `parse` returns an optional, so a failed parse would compare unequal here instead of
    // matching by chance.
    EXPECT_EQ(CellRange::parse("A16:L16"), CellRange(16, 1, 16, 12));
    EXPECT_EQ(CellRange::parse("$B$3"), CellRange(3, 2));
    // Opposite corners are put in order, so the first row and column are never the larger ones.
    EXPECT_EQ(CellRange::parse("D9:B3"), CellRange(3, 2, 9, 4));
    // There is no row 0, so this has the right form but is refused.
    EXPECT_FALSE(CellRange::parse("A0").has_value());
    EXPECT_FALSE(CellRange::parse("1A").has_value());
    EXPECT_EQ(CellRange(2, 1, 2, 20).address(), "A2:T2");
}

// A template written by another program (openpyxl) is read, reshaped and saved intact.
TEST(Workbook, ForeignTemplateIsReadAndKeptWhole)
{
    TempDir dir;
    QProcess make;
    make.start("/usr/bin/python3", {QString(DOVURA_SOURCE_DIR) + "/tests/platform/xlsx/make_foreign.py",
                                    dir.file("foreign.xlsx")});
    // Waits up to a minute. The result is also false if the interpreter cannot be started, which
    // stops the test before the exit code is read.
    ASSERT_TRUE(make.waitForFinished(60000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();

    Workbook wb;
    ASSERT_TRUE(wb.open(dir.file("foreign.xlsx"))) << wb.errorText().toStdString();
    ASSERT_EQ(wb.sheetCount(), 2);
    Sheet s = wb.sheet("Data");
    EXPECT_EQ(s.text(6, 3), "姓名");
    EXPECT_EQ(wb.sheet("Other").text(1, 2), "012");
    // Three sample rows become six, so what stood at row 10 or below moves down by three. The
    // clone is made after this, so it has six rows as well.
    s.fitSampleRows(7, 3, 6);
    for (int k = 1; k <= 6; ++k) s.setNumber(6 + k, 5, 10 * k);
    // "Data" is taken, so the copy is named "Data (2)"; it goes to position 2 and pushes "Other"
    // to 3.
    wb.cloneSheet(1, "Data", 2);
    // Renaming comes after cloning, to show that the formula on "Other" and the name "Total"
    // follow the original sheet and not the copy.
    EXPECT_EQ(wb.renameSheet(1, "資料"), "資料");
    ASSERT_TRUE(wb.saveAs(dir.file("out.xlsx"))) << wb.errorText().toStdString();

    ReadBack rb(dir.file("out.xlsx"));
    EXPECT_EQ(rb.sheetNames(), (QStringList{"資料", "Data (2)", "Other"}));
    QJsonObject d = rb.sheet("資料");
    EXPECT_EQ(Str(ReadBack::cell(d, "E13")), "=SUM(E7:E12)");
    EXPECT_EQ(Str(ReadBack::cell(d, "A13")), "合計");
    EXPECT_EQ(d["heights"].toObject()["13"].toDouble(), 28);
    EXPECT_EQ(d["widths"].toObject()["C"].toDouble(), 22);
    EXPECT_EQ(d["freeze"].toString(), "A7");
    EXPECT_EQ(d["print_titles"].toString(), "6:6");
    EXPECT_EQ(ReadBack::merges(d), QStringList{"A1:E1"});
    // The conditional format and, below it, the data validation must stretch over the added rows
    // down to row 12, just as the sum does.
    EXPECT_EQ(d["cf"].toArray().first().toString(), "E7:E12");
    EXPECT_EQ(d["dv"].toArray().first().toString(), "B7:B12");
    EXPECT_EQ(ReadBack::cell(d, "E10")["fmt"].toString(), "#,##0");
    EXPECT_EQ(ReadBack::cell(d, "E10")["v"].toDouble(), 40);
    EXPECT_EQ(ReadBack::cell(d, "E12")["border"].toString(), "thin");
    EXPECT_TRUE(ReadBack::cell(d, "B8")["v"].isNull());
    QJsonObject other = rb.sheet("Other");
    EXPECT_EQ(Str(ReadBack::cell(other, "A1")), "='資料'!E12");
    EXPECT_EQ(Str(ReadBack::cell(other, "B1")), "012");
    // A defined name follows the total row although its reference is absolute.
    EXPECT_EQ(rb.root["names"].toObject()["Total"].toString(), "'資料'!$E$13");
    // the copy keeps the template's rows as they were when it was made
    QJsonObject copy = rb.sheet("Data (2)");
    EXPECT_EQ(Str(ReadBack::cell(copy, "E13")), "=SUM(E7:E12)");
    EXPECT_EQ(copy["print_titles"].toString(), "6:6");
}

// Many row inserts and deletes against a plain list of what each row should hold.
TEST(Workbook, RowChangesAgreeWithAListModel)
{
    Workbook wb;
    Sheet s = wb.sheet(1);
    std::vector<QString> model(1);   // model[r] for row r; row 0 unused
    for (int r = 1; r <= 30; ++r) {
        s.setText(r, 1, QString("r%1").arg(r));
        model.push_back(QString("r%1").arg(r));
    }
    // A fixed seed gives the same steps on every run, so the step number in a failure message can
    // be reached again.
    unsigned seed = 12345;
    // Returns a number from 0 to n - 1. The unsigned product wraps around by definition, and the
    // upper bits are used because the low bits of such a generator repeat after few calls.
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(n));
    };
    for (int step = 0; step < 300; ++step) {
        int rows = int(model.size()) - 1;
        // Deletes happen with more than five rows present and take three at most, so at least
        // three rows remain.
        if (next(2) == 0 && rows > 5) {
            int at = 1 + next(rows), k = 1 + next(3);
            // Keeps the delete inside the list, as `erase` must not run past its end: with 30 rows
            // and `at` = 29, a `k` of 3 becomes 2.
            k = std::min(k, rows - at + 1);
            s.deleteRows(at, k);
            model.erase(model.begin() + at, model.begin() + at + k);
        } else {
            // `src` may lie up to two rows past the end, which copies an empty row, and `at` may
            // be one past it, which appends.
            int src = 1 + next(rows + 2), at = 1 + next(rows + 1), k = 1 + next(3);
            // Taken before the list is changed, because `src` counts rows as they were before the
            // insert, even when it lies at or below `at`.
            QString copy = src <= rows ? model[size_t(src)] : QString();
            s.insertRowCopies(src, at, k);
            while (int(model.size()) <= at) model.push_back(QString());
            model.insert(model.begin() + at, size_t(k), copy);
        }
        // All rows are compared after every step, so a failure names the step that caused it and
        // not a later one.
        for (size_t r = 1; r < model.size(); ++r)
            ASSERT_EQ(s.text(int(r), 1), model[r]) << "step " << step << " row " << r;
        // At most, not equal: the list can end in empty rows, which the sheet need not count as
        // used.
        ASSERT_LE(s.lastRow(), int(model.size()) - 1);
    }
}
