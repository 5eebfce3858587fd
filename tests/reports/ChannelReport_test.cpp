// The collection-channel reports without a workbook: the check of the payment window, the
// statements run on a small hand-made school, and the cells of their lines.
#include "ChannelReport.h"
#include "ReportSchool.h"

#include "RunState.h"

#include <gtest/gtest.h>

using namespace reports;

// Checks the channel table and the text conversions without a database, then runs the receipt,
// summary and detail statements on the hand-made school. Each row read comes back as a list of
// strings, is turned into a line struct and then into numbered cells, which are compared whole.
// The last test takes the summary and the detail from the same filter, so that their totals can be
// held against each other.
TEST(ChannelList, OrderCodesAndReportIds)
{
    // The order matters as well as the content: the workbook tests pick a channel by its position
    // in the window's list.
    const QList<Channel>& c = Channels();
    ASSERT_EQ(c.size(), 5);
    const QStringList names = {"便利超商", "銀行", "郵局", "學校自收", "總表"};
    const QStringList codes = {"6", "1", "2", "00", "ALL"};
    const QStringList ids = {"Report_13", "Report_14", "Report_15", "Report_12", "Report_16"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c[i].name, names[i]);
        EXPECT_EQ(c[i].code, codes[i]);
        EXPECT_EQ(ChannelReportId(codes[i]), ids[i]);
    }
    // An unknown code falls back to the id of the school's own receipts, "00".
    EXPECT_EQ(ChannelReportId("X"), "Report_12");
}

TEST(ChannelCells, VirtualAccountAndDates)
{
    // A stored "0" counts as no account, leading zeros and a zero fraction are dropped, and
    // sixteen digits must come out whole, without rounding or an exponent.
    const struct {
        const char* stored;
        const char* shown;
    } accounts[] = {{"12345678901234", "12345678901234"}, {"0", ""}, {"", ""},
                    {"9876543210987654", "9876543210987654"}, {"00042", "42"}, {"17.0", "17"}};
    for (const auto& a : accounts)
        EXPECT_EQ(VirtualAccountText(a.stored), QString::fromLatin1(a.shown)) << a.stored;
    // The ROC year is the western year less 1911: 2011 gives 100.
    EXPECT_EQ(RocDateText("20110902"), "100/09/02");
    EXPECT_EQ(RocDateText(""), "");
}

namespace {

// What the statements give on the hand-made school, as cells.
class ChannelStatements : public ReportSchool {
protected:
    // Numbers the lines from 1 by the size of the list before each append, so the statement's own
    // order decides the first cell.
    QList<QVariantList> receipts(const QString& code, const QString& classNo, DateBoxes st, DateBoxes end)
    {
        QList<QVariantList> out;
        for (const QStringList& v : rows(ReceiptsByChannelSql({code, classNo, st, end})))
            out << ReceiptLineCells(ReceiptLineOf(v), int(out.size()) + 1);
        return out;
    }
};

const DateBoxes kSeptFirst{"113", "09", "01"};
const DateBoxes kSeptLast{"113", "09", "30"};
// Three empty boxes leave that side of the window unbounded.
const DateBoxes kOpen{"", "", ""};

}  // namespace

TEST_F(ChannelStatements, ConvenienceStoreJoinsTwoFeeMonthsOfOnePayment)
{
    const QList<QVariantList> got = receipts("6", "", kSeptFirst, kSeptLast);
    ASSERT_EQ(got.size(), 1);
    // The two fee months of 5000 and 4500 become one line with count 2 and amount 9500.
    EXPECT_EQ(got[0], (QVariantList{1.0, "便利超商", "向日葵班", "S001", "王小明", 2.0, 9500.0, "113/09/05", ""}));
    // QVariant compares an integer 2 equal to 2.0, so the list comparison alone would not notice a
    // changed cell type.
    EXPECT_EQ(got[0][5].typeId(), QMetaType::Double);
}

TEST_F(ChannelStatements, BankTakesBothSourcesAndRemarksSplitLines)
{
    const QList<QVariantList> got = receipts("1", "", kSeptFirst, kSeptLast);
    const QList<QVariantList> want = {
        {1.0, "銀行代收", "向日葵班", "S002", "陳美麗", 1.0, 3000.0, "113/09/10", "A"},
        {2.0, "銀行代收", "向日葵班", "S002", "陳美麗", 1.0, 200.0, "113/09/10", "B"},
        {3.0, "自動轉帳", "向日葵班", "S002", "陳美麗", 1.0, 1000.0, "113/09/10", "A"},
    };
    // within one class and student the lines follow source, date and remark
    EXPECT_EQ(got, want);
}

TEST_F(ChannelStatements, WindowAndClassConditions)
{
    // the school's own: 20240831 lies before the window, 20241105 after its end
    EXPECT_TRUE(receipts("00", "", kSeptFirst, kSeptLast).isEmpty());
    const QList<QVariantList> open = receipts("00", "", kSeptFirst, kOpen);
    // Without an end 20241105 comes in, while the start still keeps 20240831 out.
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0][7], "113/11/05");
    // the post office receipt of a student missing from StudentMaster: empty name
    const QList<QVariantList> post = receipts("2", "   ", kSeptFirst, kSeptLast);
    // A class number of blanks only sets no class condition.
    ASSERT_EQ(post.size(), 1);
    EXPECT_EQ(post[0], (QVariantList{1.0, "郵局代收", "玫瑰班", "S003", "", 1.0, 700.0, "113/09/15", ""}));
    EXPECT_TRUE(receipts("2", "C01", kSeptFirst, kSeptLast).isEmpty());
    EXPECT_EQ(receipts("2", "C02", kSeptFirst, kSeptLast).size(), 1);
    // a typed quote stays inside its literal
    EXPECT_TRUE(receipts("2", "C02' Or '1'='1", kSeptFirst, kSeptLast).isEmpty());
    // A failed statement would give an empty list too; this shows that the last one really ran.
    EXPECT_TRUE(lastReadOk());
}

TEST_F(ChannelStatements, SummaryTotalsEqualTheirDetailLines)
{
    const ChannelFilter all{"", "", kSeptFirst, kOpen};
    QList<QVariantList> summary;
    for (const QStringList& v : rows(ChannelSummarySql(all)))
        summary << SourceTotalCells(SourceTotalOf(v), int(summary.size()) + 1);
    const QList<QVariantList> wantSummary = {
        {1.0, "學校自收", 1.0, 300.0}, {2.0, "銀行代收", 2.0, 3200.0}, {3.0, "郵局代收", 1.0, 700.0},
        {4.0, "便利超商", 2.0, 9500.0}, {5.0, "自動轉帳", 1.0, 1000.0}, {6.0, "", 1.0, 50.0},
    };
    EXPECT_EQ(summary, wantSummary);

    QList<QVariantList> detail;
    QList<DetailLine> lines;
    for (const QStringList& v : rows(ChannelDetailSql(all))) {
        lines << DetailLineOf(v);
        detail << DetailLineCells(lines.last(), int(detail.size()) + 1);
    }
    // Here the store's payment stays two lines, 5000 and 4500, which is why its summary count is
    // 2. S002 appears under both classes, so the class shown is not fixed per student.
    const QList<QVariantList> wantDetail = {
        {1.0, "學校自收", "向日葵班", "S001", "王小明", "12345678901234", 300.0, "113/11/05", ""},
        {2.0, "銀行代收", "向日葵班", "S002", "陳美麗", "", 3000.0, "113/09/10", "A"},
        {3.0, "銀行代收", "向日葵班", "S002", "陳美麗", "", 200.0, "113/09/10", "B"},
        {4.0, "郵局代收", "玫瑰班", "S003", "", "", 700.0, "113/09/15", ""},
        {5.0, "便利超商", "向日葵班", "S001", "王小明", "12345678901234", 5000.0, "113/09/05", ""},
        {6.0, "便利超商", "向日葵班", "S001", "王小明", "12345678901234", 4500.0, "113/09/05", ""},
        {7.0, "自動轉帳", "向日葵班", "S002", "陳美麗", "", 1000.0, "113/09/10", "A"},
        {8.0, "", "玫瑰班", "S002", "陳美麗", "", 50.0, "113/10/01", ""},
    };
    EXPECT_EQ(detail, wantDetail);

    // every source's summary line holds its detail lines' count of receipts and their sum
    for (const QStringList& v : rows(ChannelSummarySql(all))) {
        const SourceTotal t = SourceTotalOf(v);
        Currency sum;
        // Lines are matched by source code, since one source has an empty description.
        for (const DetailLine& l : lines)
            if (l.receCode == t.receCode)
                sum += l.amount;
        EXPECT_EQ(sum, t.amount) << t.receCode.toStdString();
    }
    // the class narrows both statements alike
    const ChannelFilter rose{"", "C02", kSeptFirst, kOpen};
    // Class C02 has the post office receipt of 700 and the 50 without a source description: two
    // sources with one line each, hence 2 from both statements.
    EXPECT_EQ(rows(ChannelSummarySql(rose)).size(), 2);
    EXPECT_EQ(rows(ChannelDetailSql(rose)).size(), 2);
}
