// The school's own slips from the slip-printing window: three parts one to a page, and two
// parts two to a page, paired as the office prints them.
#include "../platform/print/PrintFixture.h"
#include "SlipPrintFixture.h"
#include "frmFeeResultVirtualPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

using PrintFixture::pdfPages;
using PrintFixture::squash;

namespace {

class SchoolSlips : public SlipPrintFixture {
protected:
    void openFive()
    {
        openSchool({"INSERT INTO StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) VALUES ('S005', '趙小五', 127)",
                    bill("S001", "C01", 5, "01", 100, "SCH"), bill("S002", "C01", 5, "01", 0, "SCH"),
                    bill("S003", "C01", 5, "01", 300, "SCH"), bill("S005", "C01", 1, "01", 10005, "SCH")});
    }
    void print(bool noZero, const char* parts, bool due = false)
    {
        frmFeeResultVirtualPrint w;
        auto* bank = w.findChild<QComboBox*>("cboBANK_NO");
        const int i = bank->findText("園所自收");
        ASSERT_GE(i, 0);
        bank->setCurrentIndex(i);
        emit bank->activated(i);
        auto* kind = w.findChild<QComboBox*>("cboPRN_TYPE_SCH");
        kind->setCurrentIndex(kind->findText(parts));
        w.findChild<QCheckBox*>("chk_NO_ZERO")->setChecked(noZero);
        w.findChild<QCheckBox*>("chk_DUE_DATE")->setChecked(due);
        w.findChild<QPushButton*>("cmdNEXT_STEP")->click();
    }
    // "upper/lower" DATA_SEQ of each page record.
    QStringList pairs()
    {
        WorkTable t;
        if (!readWork(&t))
            return {};
        QStringList out;
        for (int r = 0; r < t.size(); ++r)
            out << t.row(r).text("DATA_SEQ") + "/"
                       + (t.row(r).isNull("DATA_SEQ_A") ? QString("-") : t.row(r).text("DATA_SEQ_A"));
        return out;
    }
};

}  // namespace

TEST_F(SchoolSlips, TwoToAPagePairings)
{
    struct Case {
        bool noZero;
        QStringList pairs;
    } cases[] = {
        {true, {"1/3", "4/5"}},           // the zero slip takes no place
        {false, {"1/2", "3/4", "5/-"}},   // an odd last slip has the lower half empty
    };
    openFive();
    for (const Case& c : cases) {
        print(c.noZero, "二聯");
        EXPECT_EQ(pairs(), c.pairs) << c.noZero;
    }
    WorkTable t;
    ASSERT_TRUE(readWork(&t));
    const WorkRow& last = t.row(2);
    EXPECT_EQ(last.text("STUD_NO"), "S005");
    EXPECT_FALSE(last.isNull("LIST_MARK_04"));  // an empty text, not unset
    EXPECT_EQ(last.text("LIST_MARK_04"), "");
    EXPECT_EQ(last.text("LIST_MARK_01"), "第一聯：收執聯");
    EXPECT_TRUE(last.isNull("LIST_MARK_01_A"));
    EXPECT_EQ(last.text("TTL_AMT"), "合計新台幣：壹萬零仟零佰零拾伍元整");
    const WorkRow& first = t.row(0);
    EXPECT_EQ(first.text("CLASS_NO"), "C01");
    EXPECT_EQ(first.text("STUD_NAME_A"), "陳美麗");
    EXPECT_EQ(first.text("TTL_AMT_A"), "合計新台幣：零元整");
    EXPECT_EQ(first.text("LIST_MARK_02_A"), "第二聯：學校收執聯");
    EXPECT_EQ(first.text("FEE_CODE_01_A"), "學費");
    EXPECT_TRUE(first.isNull("FEE_CODE_02_A"));
    EXPECT_EQ(first.text("BAR_CODE_11"), "");
    // Nothing recorded for the school's slips.
    EXPECT_EQ(FetchSingleValue("Select Count(*) From FeeResultPrint"), "0");

    // The PDF: the lower slip in the lower half of its page.
    const QString file = pdf("WorkFeeResultVirtualSCH4");
    const QStringList pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(squash("王小明")));
    EXPECT_TRUE(pages[0].contains(squash("陳美麗")));
    EXPECT_FALSE(pages[0].contains(squash("林大同")));
    QProcess p;
    p.start("pdftotext", {"-f", "1", "-l", "1", "-x", "0", "-y", "421", "-W", "595", "-H", "421", file, "-"});
    ASSERT_TRUE(p.waitForFinished());
    const QString lowerHalf = squash(QString::fromUtf8(p.readAllStandardOutput()));
    EXPECT_TRUE(lowerHalf.contains(squash("陳美麗")));
    EXPECT_FALSE(lowerHalf.contains(squash("王小明")));
}

TEST_F(SchoolSlips, ThreePartsOneSlipAPage)
{
    openFive();
    print(true, "三聯", true);
    WorkTable t;
    ASSERT_TRUE(readWork(&t));
    ASSERT_EQ(t.size(), 4);  // the zero slip left out
    EXPECT_EQ(t.row(1).text("DATA_SEQ"), "3");
    EXPECT_EQ(t.row(0).text("LIST_MARK_01"), "第一聯：通知聯");
    EXPECT_EQ(t.row(0).text("LIST_MARK_03"), "第三聯：學校收執聯");
    EXPECT_EQ(t.row(0).text("TTL_AMT"), "合計新台幣：壹佰零拾零元整");
    EXPECT_EQ(t.row(0).text("RECE_DUE_DATE"), "100/09/15");
    EXPECT_FALSE(t.columns().contains("FEE_AMT_DESC_01"));
    const QStringList pages = pdfPages(pdf("WorkFeeResultVirtualSCH3_1"));
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(pages[3].contains(squash("趙小五")));
    EXPECT_FALSE(pages[3].contains(squash("張小華")));
}

TEST_F(SchoolSlips, OneClassTakesTheWholeBill)
{
    openSchool({bill("S004", "C01", 1, "02", 300, "SCH")});
    frmFeeResultVirtualPrint w;
    auto* bank = w.findChild<QComboBox*>("cboBANK_NO");
    bank->setCurrentIndex(bank->findText("園所自收"));
    emit bank->activated(bank->currentIndex());
    auto* cls = w.findChild<QComboBox*>("cboCLASS_NO");
    cls->setCurrentIndex(cls->findText("長頸鹿班"));
    emit cls->activated(cls->currentIndex());
    auto* kind = w.findChild<QComboBox*>("cboPRN_TYPE_SCH");
    kind->setCurrentIndex(1);
    w.findChild<QPushButton*>("cmdNEXT_STEP")->click();
    WorkTable t;
    ASSERT_TRUE(readWork(&t));
    ASSERT_EQ(t.size(), 1);
    // The line of the other class is on the slip; the heading comes from the chosen class's line.
    EXPECT_EQ(t.row(0).text("TTL_AMT"), "合計新台幣：壹仟捌佰零拾零元整");
    EXPECT_EQ(t.row(0).text("CLASS_NO"), "C02");
    EXPECT_EQ(t.row(0).text("FEE_CODE_01"), "餐點費");
}
