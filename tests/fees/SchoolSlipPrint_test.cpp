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
    // The text of the lower half of a page of the PDF.
    static QString lowerHalf(const QString& file, int page)
    {
        QProcess p;
        const QString n = QString::number(page);
        p.start("pdftotext", {"-f", n, "-l", n, "-x", "0", "-y", "421", "-W", "595", "-H", "421", file, "-"});
        if (!p.waitForFinished())
            return QString();
        return squash(QString::fromUtf8(p.readAllStandardOutput()));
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
    const QString lower = lowerHalf(file, 1);
    EXPECT_TRUE(lower.contains(squash("陳美麗")));
    EXPECT_FALSE(lower.contains(squash("王小明")));
}

// A school bill of fourteen lines: the slip has twelve places, so the twelfth carries lines 12
// to 14 as one sum named "其他費用" (100 + 1,000 - 300), on a slip of its own and as the lower
// slip of a page; the total counts every line.
TEST_F(SchoolSlips, TheTwelfthLineCarriesTheRest)
{
    QStringList more{"INSERT INTO StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) VALUES ('S009', '周十四', 129)"};
    for (int k = 1; k <= 14; ++k) {
        const QString code = QString("F%1").arg(k, 2, 10, QChar('0'));
        more << QString("INSERT INTO CodeFee (FEE_CODE, FEE_DESC) VALUES ('%1', '項目%1')").arg(code);
        more << bill("S009", "C01", 1, code.toLatin1().constData(), k == 13 ? 1000 : k == 14 ? -300 : 100, "SCH");
    }
    openSchool(more);  // with S004's one-line bill, printed first
    const QString total = "合計新台幣：壹仟玖佰零拾零元整";

    print(false, "三聯");
    WorkTable t;
    ASSERT_TRUE(readWork(&t));
    ASSERT_EQ(t.size(), 2);
    const WorkRow& own = t.row(1);
    EXPECT_EQ(own.text("STUD_NO"), "S009");
    EXPECT_EQ(own.text("FEE_CODE_11"), "項目F11");
    EXPECT_EQ(own.text("FEE_AMT_11"), "100");
    EXPECT_EQ(own.text("FEE_CODE_12"), "其他費用");
    EXPECT_EQ(own.text("FEE_AMT_12"), "800");
    EXPECT_EQ(own.text("TTL_AMT"), total);
    const QStringList pages = pdfPages(pdf("WorkFeeResultVirtualSCH3"));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains(squash("其他費用")));
    EXPECT_TRUE(pages[1].contains(squash("項目F11")));
    EXPECT_FALSE(pages[1].contains(squash("項目F12")));
    EXPECT_FALSE(pages[1].contains(squash("項目F14")));
    EXPECT_FALSE(pages[0].contains(squash("其他費用")));

    print(false, "二聯");
    ASSERT_TRUE(readWork(&t));
    ASSERT_EQ(t.size(), 1);
    const WorkRow& page = t.row(0);
    EXPECT_EQ(page.text("STUD_NO"), "S004");
    EXPECT_TRUE(page.isNull("FEE_CODE_02"));
    EXPECT_EQ(page.text("STUD_NO_A"), "S009");
    EXPECT_EQ(page.text("FEE_CODE_12_A"), "其他費用");
    EXPECT_EQ(page.text("FEE_AMT_12_A"), "800");
    EXPECT_EQ(page.text("TTL_AMT_A"), total);
    const QString lower = lowerHalf(pdf("WorkFeeResultVirtualSCH4"), 1);
    EXPECT_TRUE(lower.contains(squash("其他費用")));
    EXPECT_TRUE(lower.contains(squash("周十四")));
    EXPECT_FALSE(lower.contains(squash("張小華")));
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
