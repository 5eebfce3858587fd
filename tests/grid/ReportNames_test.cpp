/*
 * Tests the numbering of Excel file names and the spreading of caption parts over a width. The
 * file tests put empty files in a temporary folder and ask for the next name, since the names
 * found there decide the serial. The caption tests are tables of texts whose width is counted in
 * bytes, two for a Chinese character.
 */
#include "ReportNames.h"
#include "RunState.h"
#include "TempDir.h"
#include "basBig5.h"
#include "basDate.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Leaves an empty file behind, as only its name matters here.
void touch(const TempDir& dir, const QString& name)
{
    QFile f(dir.file(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

const QString kTitle = "日報表";

}  // namespace

TEST(NextExcelFileName, SerialsOfThePrefixAndDay)
{
    struct Case {
        const char* what;
        QStringList present;
        QString serial;
    };
    // The next serial is the highest one found plus one, with at least three digits: 1, 2 and 5
    // give 006. Serials compare as numbers, so 1000 beats 999 and 1001 follows. In a name without
    // a serial the date's last digits are read instead, and 115 gives 116.
    const QList<Case> cases = {
        {"none present", {}, "001"},
        {"gaps are not filled", {"日報表_1130115_001.xlsx", "日報表_1130115_002.xlsx", "日報表_1130115_005.xlsx"}, "006"},
        {"other days do not count", {"日報表_1130114_007.xlsx"}, "001"},
        {"other prefixes do not count", {"月報表_1130115_004.xlsx"}, "001"},
        {"ending in capitals counts", {"日報表_1130115_003.XLSX"}, "004"},
        {"other endings are ignored", {"日報表_1130115_008.xls", "日報表_1130115_009.xlsx.bak"}, "001"},
        {"no serial counts the date's last digits", {"日報表_1130115.xlsx"}, "116"},
        {"past 999 the serial goes on", {"日報表_1130115_999.xlsx", "日報表_1130115_1000.xlsx"}, "1001"},
    };
    for (const Case& c : cases) {
        // A folder for each case, so that files of one case cannot raise the serial of the next.
        TempDir dir;
        for (const QString& name : c.present)
            touch(dir, name);
        EXPECT_EQ(NextExcelFileNameIn(dir.path(), kTitle, "1130115"),
                  QDir(dir.path()).filePath("日報表_1130115_" + c.serial + ".xlsx"))
            << c.what;
    }
}

TEST(NextExcelFileName, UsesTheOutputFolderAndToday)
{
    TempDir dir;
    // The fixed day is 1130115 in the file name, because 2024 - 1911 = 113.
    SetDateClock([] { return QDateTime(QDate(2024, 1, 15), QTime(10, 0)); });
    gRptOutputDir = dir.path();
    touch(dir, "學費預覽表_1130115_001.xlsx");
    EXPECT_EQ(NextExcelFileName("學費預覽表"), QDir(dir.path()).filePath("學費預覽表_1130115_002.xlsx"));
    // The clock outlives this test, so the fixed one is taken out again.
    SetDateClock({});
}

TEST(SpreadCaption, Table)
{
    const QString fw = QString(QChar(0x3000));
    struct Case {
        const char* what;
        QString text;
        int width;
        QString expected;
    };
    // The bytes left over are shared equally among the parts and the remainder goes to the end.
    // For 甲,,乙 at width 12 the characters take 4 bytes and leave 8; each of the three parts gets
    // 2, one full-width space, and the last 2 become plain spaces.
    const QList<Case> cases = {
        {"two parts, even gaps", "主任,會計主任", 20, "主任" + fw + fw + "會計主任" + fw + fw},
        {"odd gaps end in a space", "主任,會計主", 20, "主任" + fw + fw + " 會計主" + fw + fw + " "},
        {"one part padded", "校長", 10, "校長" + fw + fw + fw},
        {"empty parts get a gap", "甲,,乙", 12, "甲" + fw + fw + "乙" + fw + "  "},
        {"exactly as wide", "甲,乙", 5, "甲乙 "},
        {"wider is cut, commas kept", "主任,會計", 7, "主任,會"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpreadCaption(c.text, c.width), c.expected) << c.what;
    // A character outside the basic plane counts one byte, as Big5 holds it ("?"), and is cut
    // whole: kept when it fits, left out with its two halves when it does not.
    const QString ext = QString::fromUtf8("\xF0\xA0\x80\x8B");  // U+2000B
    // These 59 characters take 118 bytes. With ext as byte 119 the next 長 would need bytes 120 and
    // 121, so it is dropped whole.
    const QString w59 = QString(59, QChar(u'長'));
    const QList<Case> cuts = {
        {"fits as the 119th byte", w59 + ext + "長長", 120, w59 + ext},
        {"fits as the 120th byte", w59 + "A" + ext + "長", 120, w59 + "A" + ext},
        {"the 121st byte is left out", w59 + "長" + ext, 120, w59 + "長"},
        {"at the cut of a short width", "主任" + ext + "會計", 5, "主任" + ext},
    };
    for (const Case& c : cuts)
        EXPECT_EQ(SpreadCaption(c.text, c.width), c.expected) << c.what;
    // Blanks around the text make the result one byte shorter each.
    EXPECT_EQ(AnsiLen(SpreadCaption("  主任,會計", 20)), 18);
    EXPECT_EQ(AnsiLen(SpreadCaption("主任,會計主任", 120)), 120);
}
