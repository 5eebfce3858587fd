// A workbook whose finished sheets are written out while it is filled reads back the same as
// one held whole: every part of the package the same, and the same values read on the way.
#include "ReadBack.h"
#include "Workbook.h"
#include "XlsxInternal.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace xlsx;

// The sheet store's file while it is open: unlinked, so only /proc sees it. Its modes.
QList<int> StoreFileModes()
{
    QList<int> modes;
    for (const QString& fd : QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t n = ::readlink(QFile::encodeName("/proc/self/fd/" + fd).constData(), target, sizeof target - 1);
        if (n <= 0) continue;
        const QString link = QString::fromUtf8(target, int(n));
        if (!link.contains("dovura-xlsx-")) continue;
        struct stat st;
        if (::stat(QFile::encodeName("/proc/self/fd/" + fd).constData(), &st) == 0)
            modes << int(st.st_mode & 0777);
        EXPECT_TRUE(link.endsWith("(deleted)")) << link.toStdString();
    }
    return modes;
}

// Empties the sheet store's file: what was written out can no longer be read back.
bool EmptyStoreFile()
{
    bool emptied = false;
    for (const QString& fd : QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = "/proc/self/fd/" + fd;
        if (!QFileInfo(path).symLinkTarget().contains("dovura-xlsx-")) continue;
        emptied = ::truncate(QFile::encodeName(path).constData(), 0) == 0 || emptied;
    }
    return emptied;
}

// Names of the package parts whose contents differ, or that only one package has.
QString DifferingParts(const QString& a, const QString& b)
{
    QProcess p;
    p.start("/usr/bin/python3",
            {"-c",
             "import sys, zipfile\n"
             "a, b = (zipfile.ZipFile(f) for f in sys.argv[1:3])\n"
             "na, nb = a.namelist(), b.namelist()\n"
             "bad = [n for n in sorted(set(na) | set(nb)) if n not in na or n not in nb or a.read(n) != b.read(n)]\n"
             "print(' '.join(bad) if bad or na == nb else 'order: ' + ' '.join(na))\n",
             a, b});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// What a report writer does: a template sheet, two sheets per class cloned from it and filled,
// a return to earlier sheets, a rename, rows inserted in a sheet another sheet refers to.
// Returns what it read back through the sheets on the way.
QStringList Fill(Workbook& wb)
{
    QStringList seen;
    Sheet t = wb.sheet(1);
    wb.renameSheet(1, "範本");
    t.setText(1, 1, "快樂幼稚園");
    t.merge(CellRange(1, 1, 1, 6));
    t.setText(3, 1, "班級：");
    CellFormat head;
    head.bold = true;
    head.fillColor = QColor(204, 255, 204);
    head.thinBorder = true;
    head.hAlign = HAlign::Center;
    const char* heads[] = {"學號", "姓名", "月份", "項目", "金額", "餘額"};
    for (int c = 1; c <= 6; ++c) t.setText(5, c, heads[c - 1]);
    t.format(CellRange(5, 1, 5, 6), head);
    CellFormat amount;
    amount.numberFormat = "#,##0";
    amount.thinBorder = true;
    t.format(CellRange(6, 5, 6, 6), amount);
    t.setText(7, 1, "合計");
    t.setFormula(7, 5, "SUM(E6:E6)");
    t.setColumnWidth(2, 14);
    t.setRowHeight(5, 21);
    PageSetup page;
    page.landscape = true;
    page.repeatFirstRow = 1;
    page.repeatLastRow = 5;
    t.setPageSetup(page);
    t.freezePanes(6, 1);

    for (int k = 1; k <= 6; ++k) {
        for (const char* mark : {"(已銷)", "(未銷)"}) {
            Sheet s = wb.cloneSheet(1, QString("%1-班級%2%3").arg(k).arg(k).arg(mark));
            const int n = 5 + k * 7;
            s.fitSampleRows(6, 1, n);
            s.setText(3, 2, QString("大班%1").arg(k));
            if (QString(mark) == "(未銷)") s.setFontColor(CellRange(3, 1), QColor(255, 0, 0));
            for (int i = 0; i < n; ++i) {
                const int r = 6 + i;
                s.setText(r, 1, QString("0%1").arg(1000 + i));
                s.setText(r, 2, QString("學生%1").arg(i % 9));
                s.setText(r, 3, "115/09");
                s.setText(r, 4, i % 3 ? "學費" : "  前期餘額 ");
                s.setNumber(r, 5, 1500.25 * (i + 1) / 3);
                s.setNumber(r, 6, -i * 0.1);
                if (i % 3 == 0) s.merge(CellRange(r, 1, r, 2));
            }
            s.autoFitColumns();
        }
    }
    // Back to sheets the writer left long ago: they are changed and read as if never left.
    Sheet early = wb.sheet(2);
    seen << early.text(8, 1) << QString::number(early.number(8, 5), 'g', 17) << early.numberFormat(6, 5)
         << QString::number(early.lastRow()) << QString::number(early.columnWidth(2))
         << QString::number(early.rowHeight(5)) << QString::number(early.mergedRanges().size());
    early.setText(8, 4, "已改");
    early.merge(CellRange(2, 1, 2, 3));
    // A formula that names another sheet, then rows inserted there and that sheet renamed.
    Sheet summary = wb.sheet(4);
    summary.setFormula(2, 8, "'3-班級3(已銷)'!E7+'3-班級3(已銷)'!E30");
    Sheet third = wb.sheet(6);
    third.insertRowCopies(7, 8, 2);
    wb.renameSheet(6, "3-班級3(已銷) 改");
    seen << wb.sheet(4).value(2, 8).text << QString::number(wb.sheet(6).number(32, 5), 'g', 17);
    wb.cloneSheet(3, "複製");
    wb.setActiveSheet(5);
    seen << wb.sheet("複製").text(3, 2) << QString::number(wb.sheetCount());
    return seen;
}

TEST(StreamedWorkbook, ReadsBackTheSameAsOneWrittenWhole)
{
    QTemporaryDir dir;
    const QString whole = dir.filePath("whole.xlsx"), streamed = dir.filePath("streamed.xlsx");
    QStringList seenWhole, seenStreamed;
    {
        Workbook wb;
        seenWhole = Fill(wb);
        EXPECT_TRUE(StoreFileModes().isEmpty()) << "a small workbook stays in memory";
        ASSERT_TRUE(wb.saveAs(whole)) << wb.errorText().toStdString();
    }
    {
        // Every sheet the writer leaves goes out at once.
        SetStoreThreshold(1);
        Workbook wb;
        seenStreamed = Fill(wb);
        EXPECT_EQ(StoreFileModes(), QList<int>({0600}));
        const bool saved = wb.saveAs(streamed);
        SetStoreThreshold(0);
        ASSERT_TRUE(saved) << wb.errorText().toStdString();
    }
    EXPECT_TRUE(StoreFileModes().isEmpty()) << "the store goes with its workbook";
    EXPECT_EQ(seenStreamed, seenWhole);
    // Row 8 of the first class's sheet is its third student; twelve students from row 6, the
    // total below them; the title and four first-row merges (students 1, 4, 7, 10).
    ASSERT_EQ(seenWhole.size(), 11);
    EXPECT_EQ(seenWhole[0], "01002");
    EXPECT_EQ(seenWhole[1], "1500.25");
    EXPECT_EQ(seenWhole[2], "#,##0");
    EXPECT_EQ(seenWhole[3], "18");
    EXPECT_EQ(seenWhole[5], "21");
    EXPECT_EQ(seenWhole[6], "5");
    // The formula on a sheet written out followed the rows and the name of the sheet it names.
    EXPECT_EQ(seenWhole[7], "'3-班級3(已銷) 改'!E7+'3-班級3(已銷) 改'!E32");
    EXPECT_EQ(DifferingParts(whole, streamed), QString());

    ReadBack a(whole), b(streamed);
    EXPECT_EQ(b.root, a.root);
    EXPECT_EQ(b.sheetNames().size(), 14);
    EXPECT_EQ(b.active(), "2-班級2(未銷)");
    const QJsonObject early = b.sheet("1-班級1(已銷)");
    EXPECT_EQ(ReadBack::cell(early, "D8")["v"].toString(), "已改");
    EXPECT_TRUE(ReadBack::merges(early).contains("A2:C2"));
    EXPECT_EQ(ReadBack::cell(b.sheet("2-班級2(未銷)"), "A3")["color"].toString(), "FFFF0000");
}

TEST(StreamedWorkbook, ATemplateOpenedFromFileStreamsTheSame)
{
    QTemporaryDir dir;
    const QString tpl = dir.filePath("template.xlsx");
    {
        Workbook wb;
        Fill(wb);
        ASSERT_TRUE(wb.saveAs(tpl));
    }
    auto run = [&](size_t threshold, const QString& out) {
        SetStoreThreshold(threshold);
        Workbook wb;
        EXPECT_TRUE(wb.open(tpl)) << wb.errorText().toStdString();
        for (int k = 0; k < 5; ++k) {
            Sheet s = wb.cloneSheet(2 + k, QString("再%1").arg(k));
            s.deleteRows(9, 2);
            s.setNumber(6, 5, k);
        }
        wb.sheet(1).setText(2, 1, "回到第一頁");
        EXPECT_TRUE(wb.saveAs(out)) << wb.errorText().toStdString();
        SetStoreThreshold(0);
    };
    run(0, dir.filePath("a.xlsx"));
    run(1, dir.filePath("b.xlsx"));
    EXPECT_EQ(DifferingParts(dir.filePath("a.xlsx"), dir.filePath("b.xlsx")), QString());
}

// A save that cannot read a written-out sheet back fails and says so; the file it was to
// replace stays as it was.
TEST(StreamedWorkbook, ASheetThatCannotBeReadBackFailsTheSave)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("book.xlsx");
    {
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the earlier book");
    }
    SetStoreThreshold(1);
    Workbook wb;
    Fill(wb);
    ASSERT_TRUE(EmptyStoreFile());
    const bool saved = wb.saveAs(out);
    SetStoreThreshold(0);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(wb.errorText().contains("暫存的工作表無法讀回")) << wb.errorText().toStdString();
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the earlier book"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"book.xlsx"})) << "no stray part of the new book";
}

}  // namespace
