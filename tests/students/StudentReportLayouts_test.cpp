// The layouts of the student cards and the mailing labels, from work tables written by hand.
#include "PrintFixture.h"
#include "PrintedReport.h"
#include "ReportCatalog.h"
#include "StudentReportLayouts.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using namespace PrintFixture;

namespace {

// Registers the student layouts before each test, so that CreateReport can find them by their file
// name.
class StudentReports : public ::testing::Test {
protected:
    void SetUp() override { RegisterStudentReports(); }
};

}  // namespace

TEST_F(StudentReports, CardsPrintOnePerPageInSortOrderWithEveryWrittenField)
{
    TempDir dir;
    const QString db = dir.file("Data.Mdb");
    // Most texts end in the card's number, which lets a page be matched to its own card. Card 2
    // has no leaving date, and the status is empty on both.
    auto card = [](int i) {
        const QString n = QString::number(i);
        return Record{{"SORT_NO", n},
                      {"BRANCH_DESC", "快樂幼兒園"},
                      {"STUD_NO", "11305000" + n},
                      {"ID_NO", "A12345678" + n},
                      {"NAME_CHI", i == 1 ? "王小明" : "陳美麗"},
                      {"BIRTH_DATE", "99/01/0" + n},
                      {"ARRI_DATE", "101/09/0" + n},
                      {"OFF_DATE", i == 1 ? "113/06/30" : ""},
                      {"SEX_TYPE_DESC", i == 1 ? "男" : "女"},
                      {"STATUS_CODE", ""},
                      {"REMK", "對花生過敏" + n},
                      {"ADDR_CONT", "100 臺北市中正區重慶南路一段12" + n + "號"},
                      {"CONT_NAME_1", "王大明" + n},
                      {"CONT_TEL_H_1", "0912-34567" + n},
                      {"CONT_TEL_H_2", "02-2311000" + n}};
    };
    // Written out of order: the cards follow SORT_NO.
    writeTable(db, "WK_QS11010_2", cardColumns(), {card(2), card(1)});
    auto r = CreateReport("QS11010_2.Rpt");
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->load(db));
    ASSERT_TRUE(r->writePdf(dir.file("cards.pdf")));
    keepForLooking(dir.file("cards.pdf"), "QS11010_2");
    const QStringList pages = pdfPages(dir.file("cards.pdf"));
    ASSERT_EQ(pages.size(), 2);
    for (int i = 1; i <= 2; ++i) {
        const Record c = card(i);
        const QString& page = pages[i - 1];
        // SORT_NO only orders the cards and is not looked for. An empty value is contained in any
        // text, so the blank fields need no case of their own.
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "SORT_NO") {
                EXPECT_TRUE(page.contains(squash(it.value()))) << it.key().toStdString();
            }
        // 3 - i is the other card: 2 for page 1 and 1 for page 2.
        EXPECT_FALSE(page.contains(squash(card(3 - i)["NAME_CHI"])));
        EXPECT_TRUE(page.contains(squash("學生基本資料卡")));
    }
}

TEST_F(StudentReports, LabelsFillTwentyFourSlotsASheetAndLeaveUnwrittenSlotsBlank)
{
    TempDir dir;
    const QString db = dir.file("Data.Mdb");
    QList<Record> rows;
    for (int n = 0; n < 25; ++n) {  // 25 labels: a full sheet and one more
        // One record holds a whole sheet, with the slot number as suffix of its fields. Label 23
        // falls in record 0, slot 24; label 24 starts record 1 at slot 1.
        const int r = n / 24, slot = n % 24 + 1;
        if (rows.size() <= r)
            rows << Record{{"SORT_NO", QString::number(r + 1)}};
        const QString s = QString::number(slot);
        rows[r]["BRANCH_DESC_" + s] = "快樂幼兒園";
        // The address field is left out of the record altogether, whereas label 7 below has a name
        // field with empty text. Both kinds of blank must print without disturbing the other
        // slots.
        if (n != 5)  // no address for this one
            rows[r]["ADDR_DOMI_" + s] = QString("100 臺北市中正區路%1號").arg(n + 1);
        rows[r]["CONT_NAME_" + s] = n == 7 ? "" : QString("學生%1號").arg(n + 1);
        rows[r]["DESC_" + s] = "鈞啟";
    }
    writeTable(db, "WK_QS11010_3", labelColumns(), rows);
    // The name is accepted with a leading backslash, and this layout reads the table WK_QS11010_3
    // although its own number ends in 4.
    auto r = CreateReport("\\QS11010_4.Rpt");
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->load(db));
    ASSERT_TRUE(r->writePdf(dir.file("labels.pdf")));
    keepForLooking(dir.file("labels.pdf"), "QS11010_4");
    const QStringList pages = pdfPages(dir.file("labels.pdf"));
    ASSERT_EQ(pages.size(), 2);
    for (int n = 0; n < 25; ++n) {
        const QString& page = pages[n / 24];
        // The name and the closing word must be printed next to each other. The text before the
        // number keeps label 1 from being found inside label 11.
        const QString addressee = squash(QString("學生%1號鈞啟").arg(n + 1));
        if (n != 7) {
            EXPECT_TRUE(page.contains(addressee)) << n;
            EXPECT_FALSE(pages[1 - n / 24].contains(addressee)) << n;
        }
        if (n != 5) {
            EXPECT_TRUE(page.contains(squash(QString("路%1號").arg(n + 1)))) << n;
        }
    }
    // All 24 closing words appear, so the labels without an address or a name still print their
    // remaining fields.
    EXPECT_EQ(pages[0].count(squash("鈞啟")), 24);
    EXPECT_EQ(pages[0].count(squash("快樂幼兒園")), 24);
    EXPECT_EQ(pages[1].count(squash("鈞啟")), 1);
    EXPECT_EQ(pages[1].count(squash("快樂幼兒園")), 1);
}
