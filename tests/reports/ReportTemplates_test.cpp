/*
 * Makes the shipped report templates in temporary folders and checks them at three levels. First
 * come the files themselves: readable packages with the headings, formats, merges and page
 * settings the reports count on. Then templates are filled, cloned and renamed through Workbook
 * and Sheet in the patterns of real reports, saved, and read back through ReadBack. The last tests
 * run InstallShippedTemplates over existing folders, where a record of digests and the document
 * properties in a package decide which files are replaced and which are kept.
 */
#include "ReadBack.h"
#include "ReportTemplates.h"
#include "ShippedTemplates.h"
#include "TempDir.h"
#include "Workbook.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>

using namespace xlsx;
using namespace templates;

namespace {
QString Str(const QJsonObject& cell) { return cell["v"].toString(); }
}

TEST(ShippedTemplates, EveryTemplateIsWrittenAndReadable)
{
    TempDir dir;
    QString folder = dir.file("報表格式");
    QString error;
    ASSERT_TRUE(MakeShippedTemplates(folder, &error)) << error.toStdString();
    QStringList ids = ShippedTemplateIds();
    // The number is padded to two digits, so the IDs run from Report_01 to Report_21.
    for (int i = 1; i <= 21; ++i) EXPECT_TRUE(ids.contains(QString("Report_%1").arg(i, 2, 10, QChar('0'))));
    EXPECT_TRUE(ids.contains("Preview_01"));
    EXPECT_TRUE(ids.contains("Birthday"));
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_TRUE(QFileInfo::exists(folder + "/" + id + ".xlsx"));
        // Each file is checked in two ways: the project's own Workbook must open it, and
        // PackageFaults must return an empty text, meaning it found nothing wrong.
        Workbook wb;
        EXPECT_TRUE(wb.open(folder + "/" + TemplateFileName(id))) << wb.errorText().toStdString();
        EXPECT_EQ(ReadBack::PackageFaults(folder + "/" + TemplateFileName(id)), QString());
    }
    // An ID outside the shipped set must fail and fill in the error text.
    EXPECT_FALSE(MakeShippedTemplate("Report_99", folder, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ShippedTemplates, LayoutsTheReportsRelyOn)
{
    TempDir dir;
    ASSERT_TRUE(MakeShippedTemplates(dir.path()));
    auto path = [&](const char* id) { return dir.file(QString(id) + ".xlsx"); };

    ReadBack posting(path("Report_01"));
    QJsonObject p = posting.first();
    EXPECT_EQ(posting.sheetNames(), QStringList{"Sheet1"});
    EXPECT_EQ(Str(ReadBack::cell(p, "A2")), "每日入帳表");
    EXPECT_EQ(Str(ReadBack::cell(p, "A6")), "序號");
    EXPECT_EQ(Str(ReadBack::cell(p, "L6")), "備註");
    EXPECT_TRUE(ReadBack::merges(p).contains("A1:L1"));
    EXPECT_TRUE(ReadBack::merges(p).contains("A2:L2"));
    // Rows 7 to 9 are the sample rows whose look is copied to the data, so the border and the
    // amount format must be present on all three.
    for (QString r : {"7", "8", "9"}) {
        EXPECT_EQ(ReadBack::cell(p, "A" + r)["border"].toString(), "thin");
        EXPECT_EQ(ReadBack::cell(p, "G" + r)["fmt"].toString(), "#,##0");
    }

    ReadBack channels(path("Report_16"));
    EXPECT_EQ(channels.sheetNames(), (QStringList{"總表", "明細"}));
    // The summary sheet has to be the active one, because that is the sheet a user sees on opening
    // the book.
    EXPECT_EQ(channels.active(), "總表");

    ReadBack passbook(path("Report_20"));
    EXPECT_EQ(passbook.sheetNames(), (QStringList{"彙總", "明細"}));
    EXPECT_EQ(passbook.active(), "彙總");

    ReadBack items(path("Report_21"));
    EXPECT_EQ(items.sheetNames(), (QStringList{"Sheet1", "Sheet2"}));
    EXPECT_EQ(Str(ReadBack::cell(items.sheet("Sheet1"), "L6")), "備註");
    // The second sheet is narrower than the first: its remark heading is in column D, not in L.
    EXPECT_EQ(Str(ReadBack::cell(items.sheet("Sheet2"), "D6")), "備註");

    ReadBack classes(path("Report_18"));
    EXPECT_EQ(classes.sheetNames(), QStringList{"Sheet1"});
    // This template has its headings in row 5, one row higher than Report_01, so its data starts
    // at row 6.
    EXPECT_EQ(Str(ReadBack::cell(classes.first(), "J5")), "繳費來源");
    // A1 and A2 are not merged: centred they would be cut off at the sheet's left edge
    EXPECT_EQ(ReadBack::cell(classes.first(), "A1")["h"].toString(), "left");
    EXPECT_EQ(ReadBack::cell(classes.first(), "A2")["h"].toString(), "left");

    ReadBack preview(path("Preview_01"));
    QJsonObject pv = preview.first();
    EXPECT_EQ(Str(ReadBack::cell(pv, "A2")), "學費預覽表");
    EXPECT_EQ(ReadBack::cell(pv, "D8")["fmt"].toString(), "#,##0");
    EXPECT_TRUE(ReadBack::merges(pv).isEmpty());

    ReadBack birthday(path("Birthday"));
    EXPECT_EQ(Str(ReadBack::cell(birthday.first(), "F6")), "班級名稱");
}

// The birthday list as its window fills the template: five rows, header cells, saved as new.
TEST(ShippedTemplates, BirthdayListFillsTheTemplate)
{
    TempDir dir;
    ASSERT_TRUE(MakeShippedTemplate("Birthday", dir.path()));
    Workbook wb;
    ASSERT_TRUE(wb.open(dir.file("Birthday.xlsx")));
    Sheet s = wb.activeSheet();
    const int n = 5;
    // The arguments are the first sample row, the number of sample rows and the number of rows
    // wanted. Three rows from row 7 on become five, rows 7 to 11.
    s.fitSampleRows(7, 3, n);
    for (int i = 1; i <= n; ++i) {
        s.setText(6 + i, 1, QString::number(i));
        // The student number starts with a zero, which a number cell would lose; it is written as
        // text and its type is checked after reading back.
        s.setText(6 + i, 2, QString("09901000%1").arg(i));
        s.setText(6 + i, 3, "王小明");
        s.setText(6 + i, 4, "99/01/05");
        s.setText(6 + i, 5, "001");
        s.setText(6 + i, 6, "小班");
    }
    // The columns are fitted before the long header lines are written. In the other order the
    // lines for column A would count towards its width, which has to stay below 5.
    s.autoFitColumns();
    s.setText(1, 1, "快樂幼稚園");
    s.setText(4, 1, "生日月份：11 月 ～ 02 月");
    s.setText(5, 1, "班級：全部班級");
    s.setText(3, 6, "列印日期：114/03/15");
    s.setText(4, 6, "列印時間：14:05:09");
    for (int r : {3, 4, 5}) s.setHorizontalAlignment(CellRange(r, 1), HAlign::Left);
    s.selectCell(1, 1);
    ASSERT_TRUE(wb.saveAs(dir.file("慶生會壽星資料表_1140315_001.xlsx")));

    ReadBack rb(dir.file("慶生會壽星資料表_1140315_001.xlsx"));
    QJsonObject sh = rb.first();
    for (int i = 1; i <= n; ++i) {
        QString r = QString::number(6 + i);
        EXPECT_EQ(Str(ReadBack::cell(sh, "B" + r)), QString("09901000%1").arg(i));
        EXPECT_EQ(ReadBack::cell(sh, "B" + r)["t"].toString(), "s");
        EXPECT_EQ(ReadBack::cell(sh, "F" + r)["border"].toString(), "thin");
    }
    // The data ends at row 11, so row 12 shows that no sample row was left over.
    EXPECT_TRUE(ReadBack::cell(sh, "A12")["v"].isNull());
    EXPECT_EQ(Str(ReadBack::cell(sh, "A1")), "快樂幼稚園");
    EXPECT_EQ(ReadBack::cell(sh, "A4")["h"].toString(), "left");
    EXPECT_EQ(sh["selection"].toString(), "A1");
    // the merged heading does not widen column A
    EXPECT_LT(sh["widths"].toObject()["A"].toDouble(), 5);
    // Column C must have grown for the three wide characters of the name.
    EXPECT_GT(sh["widths"].toObject()["C"].toDouble(), 6);
}

// The fee-item analysis pattern: sheets added before the active one, the template's cells
// copied onto them, renamed from codes and descriptions the spreadsheet would refuse.
TEST(ShippedTemplates, FeeItemBookSheetsFromTheTemplateSheet)
{
    TempDir dir;
    ASSERT_TRUE(MakeShippedTemplate("Report_21", dir.path()));
    Workbook wb;
    ASSERT_TRUE(wb.open(dir.file("Report_21.xlsx")));
    QStringList items = {"01-學費", "02-雜費/代辦費:上學期[一般]", "03-非常非常非常非常非常非常非常非常非常非常非常非常長的收費項目名稱"};
    // The clones go in at positions 2 to 4, behind Sheet1, which pushes Sheet2 to the end. The
    // name x is only temporary; the next loop gives each clone its real one.
    for (int i = 0; i < items.size(); ++i) wb.cloneSheet(wb.sheetPosition("Sheet1"), "x", 2 + i);
    for (int i = 0; i < items.size(); ++i) {
        Sheet s = wb.sheet(2 + i);
        // One row is wanted, so two of the three sample rows are taken out and row 8 is empty
        // afterwards.
        s.fitSampleRows(7, 3, 1);
        s.setText(7, 1, "1");
        // The cell keeps the item text in full; only the sheet name below is subject to the naming
        // rules.
        s.setText(4, 1, "收費項目：" + items[i]);
        wb.renameSheet(2 + i, items[i]);
    }
    wb.renameSheet(1, "總表");
    // The last position is now 5, the template's Sheet2.
    wb.renameSheet(wb.sheetCount(), "無資料收費項目");
    wb.setActiveSheet(1);
    ASSERT_TRUE(wb.saveAs(dir.file("out.xlsx")));
    ReadBack rb(dir.file("out.xlsx"));
    QStringList names = rb.sheetNames();
    ASSERT_EQ(names.size(), 5);
    EXPECT_EQ(names[0], "總表");
    EXPECT_EQ(names[1], "01-學費");
    // Renaming turns the slash into a bar and drops the colon and the square brackets.
    EXPECT_EQ(names[2], "02-雜費|代辦費上學期一般");
    // Spreadsheet programs allow at most 31 characters in a sheet name, so the long description is
    // cut to that length.
    EXPECT_EQ(names[3].size(), 31);
    EXPECT_EQ(names[4], "無資料收費項目");
    EXPECT_EQ(rb.active(), "總表");
    // The clone must have brought along the heading row and the borders of the sheet it was copied
    // from.
    QJsonObject item = rb.sheet("01-學費");
    EXPECT_EQ(Str(ReadBack::cell(item, "L6")), "備註");
    EXPECT_EQ(ReadBack::cell(item, "A7")["border"].toString(), "thin");
    EXPECT_TRUE(ReadBack::cell(item, "A8")["v"].isNull());
}

TEST(ShippedTemplates, UnwritableFolderIsReported)
{
    TempDir dir;
    // A plain file takes the place of the parent folder, so the template folder cannot be created
    // under it.
    QFile block(dir.file("file"));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    QString error;
    EXPECT_FALSE(MakeShippedTemplates(dir.file("file/報表格式"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// The class paid/unpaid pattern: the template sheet copied to two sheets per class, rows from
// row 6 with each student's cells merged over his rows, the outstanding mark in red.
TEST(ShippedTemplates, ClassStatusBookSheetsFromTheTemplateSheet)
{
    TempDir dir;
    ASSERT_TRUE(MakeShippedTemplate("Report_18", dir.path()));
    Workbook wb;
    ASSERT_TRUE(wb.open(dir.file("Report_18.xlsx")));
    // Each clone goes in at the front and moves Sheet1 one place back, from 1 to 4 in the end. Its
    // position is therefore looked up by name each time; a fixed number would pick a clone as the
    // source.
    for (int i = 0; i < 3; ++i) wb.cloneSheet(wb.sheetPosition("Sheet1"), "x", 1);
    ASSERT_EQ(wb.sheetCount(), 4);
    // Position 4 is the template sheet itself. It is filled as the last of the four, so no blank
    // sheet remains in the book.
    for (int p = 1; p <= 4; ++p) {
        Sheet s = wb.sheet(p);
        s.setText(6, 1, "1");
        s.setText(6, 2, "099010001");
        s.setNumber(6, 8, -500);
        for (int r = 6; r <= 8; ++r) s.setNumber(r, 6, 1500);
        // Columns A, B, C and H are merged over rows 6 to 8, with a value in the top cell only.
        // The amounts in column F stay separate, one for each row.
        for (int c : {1, 2, 3, 8}) {
            CellRange range(6, c, 8, c);
            s.setHorizontalAlignment(range, c == 1 ? HAlign::Center : c == 8 ? HAlign::Right : HAlign::Left);
            s.merge(range);
        }
        // As with the birthday list, fitting comes before the header texts so that they do not
        // widen the columns.
        s.autoFitColumns();
        s.setText(1, 1, "快樂幼稚園");
        s.setText(2, 1, "班級：小/中[班]");
        // Odd positions are the paid sheets and even ones the unpaid sheets; the red mark and the
        // sheet name below follow the same rule.
        s.setText(3, 1, p % 2 ? "繳費狀況：已銷帳" : "繳費狀況：未銷帳");
        if (p % 2 == 0) s.setFontColor(CellRange(3, 1), QColor(255, 0, 0));
        // The position in front keeps the names apart, since the class and the status repeat. On
        // renaming, the slash becomes a bar and the square brackets go, while the round ones stay.
        wb.renameSheet(p, QString("%1-小/中[班](%2)").arg(p).arg(p % 2 ? "已銷" : "未銷"));
        s.setText(3, 10, "列印日期：114/03/15");
        s.selectCell(1, 1);
    }
    wb.setActiveSheet(1);
    ASSERT_TRUE(wb.saveAs(dir.file("out.xlsx")));

    ReadBack rb(dir.file("out.xlsx"));
    EXPECT_EQ(rb.sheetNames(), (QStringList{"1-小|中班(已銷)", "2-小|中班(未銷)", "3-小|中班(已銷)", "4-小|中班(未銷)"}));
    EXPECT_EQ(rb.active(), "1-小|中班(已銷)");
    QJsonObject owed = rb.sheet("2-小|中班(未銷)");
    // The merges must be exactly these four.
    EXPECT_EQ(ReadBack::merges(owed), (QStringList{"A6:A8", "B6:B8", "C6:C8", "H6:H8"}));
    EXPECT_EQ(Str(ReadBack::cell(owed, "B6")), "099010001");
    // The cell text still has the slash and brackets that the sheet name had to give up.
    EXPECT_EQ(Str(ReadBack::cell(owed, "A2")), "班級：小/中[班]");
    // The colour is read back as alpha, red, green, blue, so opaque red is FF FF 00 00.
    EXPECT_EQ(ReadBack::cell(owed, "A3")["color"].toString(), "FFFF0000");
    EXPECT_EQ(Str(ReadBack::cell(owed, "E5")), "收費項目");
    // amounts written under the headings take the template's number format
    EXPECT_EQ(ReadBack::cell(owed, "F7")["fmt"].toString(), "#,##0");
    EXPECT_EQ(ReadBack::cell(owed, "H6")["fmt"].toString(), "#,##0");
    EXPECT_EQ(ReadBack::cell(owed, "H6")["h"].toString(), "right");
    // A paid sheet must carry no font colour, which shows that the red did not spread from one
    // clone to another.
    EXPECT_TRUE(ReadBack::cell(rb.sheet("1-小|中班(已銷)"), "A3")["color"].isNull());
}

// Each report prints one page wide with its heading rows on every page, inside the margins an
// office printer can print, the print date and time right-aligned inside the table.
TEST(ShippedTemplates, PrintOnePageWideWithHeadingsOnEveryPage)
{
    TempDir dir;
    ASSERT_TRUE(MakeShippedTemplates(dir.path()));
    // One landscape and one portrait template are checked. The print date is in L3 on the first,
    // and F4 is the print time cell on the second.
    const struct {
        const char* id;
        const char* orientation;
        const char* titles;
        const char* dateCell;
    } cases[] = {
        {"Report_01", "landscape", "$1:$6", "L3"},
        {"Birthday", "portrait", "$1:$6", "F4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ReadBack book(dir.file(QString(c.id) + ".xlsx"));
        const QJsonObject sheet = book.sheets()[0].toObject();
        const QJsonObject page = sheet["page"].toObject();
        EXPECT_EQ(page["orientation"].toString(), c.orientation);
        EXPECT_EQ(page["paper"].toInt(), 9);
        EXPECT_TRUE(page["fit_to_page"].toBool());
        EXPECT_EQ(page["fit_width"].toInt(), 1);
        // A height of 0 leaves the number of pages downwards open. With a 1 here, a long list
        // would be shrunk onto a single page.
        EXPECT_EQ(page["fit_height"].toInt(), 0);
        // Rows 1 to 6 repeat on each page: the header lines and the column headings, up to the row
        // before the first data row.
        EXPECT_EQ(sheet["print_titles"].toString(), c.titles);
        // Margins are stored in inches, so 6 mm is 6 / 25.4, about 0.236.
        for (const auto& m : page["margins"].toArray())
            EXPECT_GE(m.toDouble(), 6.0 / 25.4);  // at least 6 mm
        EXPECT_EQ(sheet["cells"].toObject()[c.dateCell].toObject()["h"].toString(), "right");
    }
}

namespace {

// A package as a spreadsheet program saves it: the document properties added.
void SaveAsAnOfficeProgramWould(const QString& path)
{
    // The archive is opened in append mode, so the sheets stay as they are and only
    // docProps/app.xml is added. Its presence is what makes the file count as saved by a
    // spreadsheet program. The test needs python3 at this path.
    QProcess p;
    p.start("/usr/bin/python3", {"-c",
                                 "import sys, zipfile\n"
                                 "with zipfile.ZipFile(sys.argv[1], 'a') as z:\n"
                                 "    z.writestr('docProps/app.xml', '<Properties><Application>Microsoft Excel</Application></Properties>')\n",
                                 path});
    // The wait also returns false if the program could not be started; the exit code then covers
    // an error inside the script.
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// A template as an earlier setup made it: the heading only.
void OldPlaceholder(const QString& path, const QString& title)
{
    // A new Workbook already has a sheet 1. Only A2 is written, so the result has neither headings
    // nor sample rows.
    Workbook wb;
    wb.sheet(1).setText(2, 1, title);
    ASSERT_TRUE(wb.saveAs(path));
}

QString A2(const QString& path)
{
    Workbook wb;
    // The function returns a value, which rules out ASSERT; a failed open is reported and the test
    // goes on.
    EXPECT_TRUE(wb.open(path)) << path.toStdString();
    return wb.sheet(1).text(2, 1);
}

}  // namespace

// An installation from before the record: the setup's own placeholders are made again in the
// current layout, a template a spreadsheet program saved is the school's and stays.
TEST(ShippedTemplates, AnOlderInstallationGetsTheNewLayoutsButKeepsEditedOnes)
{
    TempDir dir;
    const QString folder = dir.file("報表格式");
    // The folder is made by hand because the placeholders are saved into it before the installer
    // runs.
    QDir().mkpath(folder);
    OldPlaceholder(folder + "/Report_04.xlsx", "未銷帳（依學生）分析");
    OldPlaceholder(folder + "/Report_01.xlsx", "本園的每日入帳表");
    SaveAsAnOfficeProgramWould(folder + "/Report_01.xlsx");
    // There is no record yet, so the document properties alone decide: Report_04 has none and is
    // replaced, Report_01 has them and is kept.
    const TemplateInstall t = InstallShippedTemplates(folder);
    EXPECT_TRUE(t.failed.isEmpty()) << t.failed.join('|').toStdString();
    EXPECT_EQ(t.kept, QStringList{folder + "/Report_01.xlsx"});
    EXPECT_EQ(t.replaced, QStringList{folder + "/Report_04.xlsx"});
    // The two files that were there already are counted as replaced and kept, which leaves the
    // total less two as newly made.
    EXPECT_EQ(t.made.size(), ShippedTemplateIds().size() - 2);
    EXPECT_EQ(A2(folder + "/Report_01.xlsx"), "本園的每日入帳表");
    // The title is the same before and after, so the package check on the next line looks further
    // into the file that was made again.
    EXPECT_EQ(A2(folder + "/Report_04.xlsx"), "未銷帳（依學生）分析");
    EXPECT_TRUE(ReadBack::PackageFaults(folder + "/Report_04.xlsx").isEmpty());
    // now recorded: the kept one is not, so it is never taken for the setup's
    QFile record(folder + "/" + kShippedRecordName);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(record.readAll());
    // A record line is the file name, a tab and the digest; the tab makes sure that the whole name
    // was matched.
    EXPECT_TRUE(text.contains("Report_04.xlsx\t"));
    EXPECT_FALSE(text.contains("Report_01.xlsx"));
}

// With the record: an unedited template is made again when its layout changed and left as it is
// otherwise; one changed since is kept, even when it was changed by a program that writes no
// document properties.
TEST(ShippedTemplates, TheRecordTellsTheSetupsFilesFromEditedOnes)
{
    TempDir dir;
    const QString folder = dir.file("報表格式");
    const TemplateInstall first = InstallShippedTemplates(folder);
    EXPECT_EQ(first.made.size(), ShippedTemplateIds().size());
    EXPECT_TRUE(first.kept.isEmpty() && first.replaced.isEmpty() && first.failed.isEmpty());
    // This file has no document properties either, but its digest no longer agrees with the
    // record, and that is enough to keep it.
    OldPlaceholder(folder + "/Report_02.xlsx", "改過的每月入帳表");
    // Report_05 as an earlier setup made it, in the record as the setup's own.
    OldPlaceholder(folder + "/Report_05.xlsx", "舊版的標題");
    QFile record(folder + "/" + kShippedRecordName);
    ASSERT_TRUE(record.open(QIODevice::ReadWrite));
    QStringList lines = QString::fromUtf8(record.readAll()).split('\n');
    QFile old(folder + "/Report_05.xlsx");
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The record must hold the digest of the old placeholder in the same form, SHA-256 in hex.
    // Report_05 then counts as unedited although its layout is out of date, which is the case for
    // replacing it.
    const QString digest = QCryptographicHash::hash(old.readAll(), QCryptographicHash::Sha256).toHex();
    for (QString& line : lines)
        if (line.startsWith("Report_05.xlsx\t")) line = "Report_05.xlsx\t" + digest;
    // The record is emptied before the lines go back, so nothing of the old text can remain behind
    // them.
    record.resize(0);
    record.write(lines.join('\n').toUtf8());
    // Closing writes out the buffered text, so the installer below reads the changed record.
    record.close();
    const QFileInfo unchanged(folder + "/Report_03.xlsx");
    const QDateTime written = unchanged.lastModified();
    // A file replaced by a new one normally gets another inode, even when both were written within
    // the same tick of the clock. That makes it a finer test than the modification time alone.
    auto inodeOf = [](const QString& path) {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (long long)st.st_ino : -1;
    };
    const long long inode = inodeOf(unchanged.filePath());

    const TemplateInstall second = InstallShippedTemplates(folder);
    EXPECT_EQ(second.kept, QStringList{folder + "/Report_02.xlsx"});
    // Only the file that matches its record but not the current layout is replaced; the edited one
    // is kept and no file counts as newly made.
    EXPECT_EQ(second.replaced, QStringList{folder + "/Report_05.xlsx"});
    EXPECT_TRUE(second.made.isEmpty());
    EXPECT_TRUE(second.failed.isEmpty()) << second.failed.join('|').toStdString();
    EXPECT_EQ(A2(folder + "/Report_02.xlsx"), "改過的每月入帳表");
    EXPECT_NE(A2(folder + "/Report_05.xlsx"), "舊版的標題");
    // the others are the current layout already: not written again
    EXPECT_EQ(inodeOf(folder + "/Report_03.xlsx"), inode);
    EXPECT_EQ(QFileInfo(folder + "/Report_03.xlsx").lastModified(), written);
    EXPECT_EQ(A2(folder + "/Report_03.xlsx"), "每期入帳表");
    // a removed template is made again
    QFile::remove(folder + "/Report_03.xlsx");
    // Report_03 is still in the record but gone from the folder, and it must be the only file
    // made. A line in the record does not stand in for the file.
    EXPECT_EQ(InstallShippedTemplates(folder).made, QStringList{folder + "/Report_03.xlsx"});
}
