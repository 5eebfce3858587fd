/*
 * Checks the figures behind the receipt windows straight from a database, with no window opened.
 * Each database test first opens the standard school with its own extra rows, then calls the
 * loaders and compares the formatted texts they return. The loaders pick the latest fee month that
 * suits the class filter, list its fee lines and set the receipts of that month against them. The
 * telephone test needs no database and so runs without the fixture.
 */
#include "ReceiptsFixture.h"
#include "StudentAccount.h"

namespace {
class Account : public ReceiptsFixture {};

// Joins the cells of each line with bars, so that a whole line is compared as one text and an
// empty cell shows as two bars in a row.
QStringList lineTexts(const QList<QStringList>& lines)
{
    QStringList out;
    for (const QStringList& l : lines)
        out << l.join(u'|');
    return out;
}
}  // namespace

TEST(StudentAccountText, TelephoneSplit)
{
    struct Case {
        QString tel, area, number, ext;
    };
    // Only a dash before the "#" ends the area code, and only the first one: "07-331-52" keeps
    // "331-52" as its number. In "331#18-2" the dash belongs to the extension, so the area stays
    // empty.
    for (const Case& c : QList<Case>{{"", "", "", ""},
                                     {"3312345", "", "3312345", ""},
                                     {"3312345#18", "", "3312345", "18"},
                                     {"07-3312345", "07", "3312345", ""},
                                     {"07-331#18", "07", "331", "18"},
                                     {"07-331-52", "07", "331-52", ""},
                                     {"331#18-2", "", "331", "18-2"}}) {
        const StudentTel p = SplitStudentTel(c.tel);
        EXPECT_EQ(p.area, c.area) << c.tel.toStdString();
        EXPECT_EQ(p.number, c.number) << c.tel.toStdString();
        EXPECT_EQ(p.extension, c.ext) << c.tel.toStdString();
    }
}

TEST_F(Account, TheMonthsLinesReceivedAndStillDue)
{
    openStandardSchool();
    // An empty class number sets no filter, so the lines of A01 and B02 come together.
    const ReceiptAccount a = LoadReceiptAccount(QStringLiteral("S001"), QString());
    EXPECT_EQ(a.student.studNo, "S001");
    EXPECT_EQ(a.student.nameChi, "王小明");
    EXPECT_EQ(a.student.idNo, "A123456789");
    EXPECT_EQ(a.student.sexDesc, "男");
    EXPECT_EQ(a.student.birth.yy, "106");
    EXPECT_EQ(a.student.birth.mm, "04");
    EXPECT_EQ(a.student.birth.dd, "11");
    EXPECT_EQ(a.student.tel.area, "07");
    EXPECT_EQ(a.student.tel.number, "331");
    EXPECT_EQ(a.student.tel.extension, "18");
    EXPECT_EQ(a.student.cardNo, "1234");
    EXPECT_EQ(a.feeYm, "202405");
    // Years are shown 1911 lower, so 202405 reads 113/05. An adjustment of zero leaves its cell
    // empty, while the first line shows 1,800 - 300 = 1,500.
    EXPECT_EQ(lineTexts(a.lines),
              (QStringList{"113/05|A01|大班|01|學費|1,800|-300|1,500|A|兄弟姊妹優待",
                           "113/05|A01|大班|02|餐費|500||500||", "113/05|B02|小班|01|學費|2,000||2,000||"}));
    // The amount adds both receipts, 1,000 on site and 500 from the bank. The description and date
    // below are those of the on-site receipt, although the bank's is later.
    EXPECT_EQ(a.dbReceAmt, "1,500");
    EXPECT_EQ(a.dbReceDesc, "現場繳費");
    EXPECT_EQ(a.dbReceDate, "113/05/03");
    // Due are 1,500 + 500 + 2,000 = 4,000; less the 1,500 received, 2,500 remain.
    EXPECT_EQ(a.receAmt, "2,500");
    EXPECT_EQ(a.ttlFeeAmt, "2,500");
}

TEST_F(Account, PaidExactlyOverpaidAndNothingCalculated)
{
    openStandardSchool({"INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT) VALUES "
                        "('S002', '202405', 'A01', '20240502', '00', 1500)"});
    const ReceiptAccount paid = LoadReceiptAccount(QStringLiteral("S002"), QString());
    // With 1,500 due and 1,500 received the proposed payment is left empty, but the total still
    // reads "0".
    EXPECT_EQ(paid.receAmt, "");
    EXPECT_EQ(paid.ttlFeeAmt, "0");
    EXPECT_EQ(paid.student.cardNo, "");  // sequence 0

    // Another 300 brings the receipts to 1,800 against 1,500 due, so both amounts turn to -300
    // instead of stopping at zero.
    exec("INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT) VALUES "
         "('S002', '202405', 'A01', '20240504', '00', 300)");
    const ReceiptAccount over = LoadReceiptAccount(QStringLiteral("S002"), QString());
    EXPECT_EQ(over.receAmt, "-300");
    EXPECT_EQ(over.ttlFeeAmt, "-300");
    EXPECT_EQ(over.dbReceAmt, "1,800");

    // A student without fee lines still loads, but there is no fee month, and the received amount
    // is empty rather than "0".
    const ReceiptAccount none = LoadReceiptAccount(QStringLiteral("S003"), QString());
    EXPECT_EQ(none.student.studNo, "S003");
    EXPECT_TRUE(none.lines.isEmpty());
    EXPECT_EQ(none.feeYm, "");
    EXPECT_EQ(none.ttlFeeAmt, "0");
    EXPECT_EQ(none.receAmt, "");
    EXPECT_EQ(none.dbReceAmt, "");
    EXPECT_EQ(none.dbReceDate, "");
    EXPECT_EQ(none.student.birth.yy, "");  // no birth date

    // An unknown number gives an empty account. The last check covers the whole test: none of
    // these loads may show a message.
    const ReceiptAccount unknown = LoadReceiptAccount(QStringLiteral("S999"), QString());
    EXPECT_EQ(unknown.student.studNo, "");
    EXPECT_TRUE(unknown.lines.isEmpty());
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(Account, ClassFilterAndCreditLine)
{
    openStandardSchool({"INSERT INTO FeeResult (FEE_YM, STUD_NO, CLASS_NO, FEE_CODE, ORI_FEE_AMT, ADJ_AMT, FEE_AMT) "
                        "VALUES ('202405', 'S001', 'B02', '00', -200, 0, -200)",
                        // A later month of class B02 only does not hide A01's month from A01's filter.
                        "INSERT INTO FeeResult (FEE_YM, STUD_NO, CLASS_NO, FEE_CODE, ORI_FEE_AMT, ADJ_AMT, FEE_AMT) "
                        "VALUES ('202406', 'S001', 'B02', '01', 0, 0, 0)"});
    // June is the latest month here, so May's lines and their debts drop out, even those of A01.
    // Its zero amounts show as empty cells.
    const ReceiptAccount all = LoadReceiptAccount(QStringLiteral("S001"), QString());
    EXPECT_EQ(all.feeYm, "202406");
    EXPECT_EQ(lineTexts(all.lines), QStringList{"113/06|B02|小班|01|學費|||||"});
    EXPECT_EQ(all.ttlFeeAmt, "0");

    // The filter applies before the latest month is chosen: A01 has no June line, so May counts,
    // with 2,000 due less 1,000 received.
    const ReceiptAccount a01 = LoadReceiptAccount(QStringLiteral("S001"), QStringLiteral("A01"));
    EXPECT_EQ(a01.feeYm, "202405");
    EXPECT_EQ(a01.lines.size(), 2);
    EXPECT_EQ(a01.dbReceAmt, "1,000");
    EXPECT_EQ(a01.receAmt, "1,000");

    // Without June's line May becomes the latest month of B02 again. The credit of 200, code "00",
    // is listed before the tuition and lowers the amount due to 1,800.
    exec("DELETE FROM FeeResult WHERE FEE_YM = '202406'");
    const ReceiptAccount b02 = LoadReceiptAccount(QStringLiteral("S001"), QStringLiteral("B02"));
    EXPECT_EQ(lineTexts(b02.lines), (QStringList{"113/05|B02|小班|00|前期餘額|-200||-200||",
                                                 "113/05|B02|小班|01|學費|2,000||2,000||"}));
    EXPECT_EQ(b02.dbReceDesc, "Velmont代收");
    EXPECT_EQ(b02.receAmt, "1,300");  // 1,800 due less 500 received
}

TEST_F(Account, CorrectionListsOnlyOnSiteReceiptsOfTheLatestMonth)
{
    openStandardSchool({"INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT) VALUES "
                        "('S002', '202404', 'A01', '20240402', '00', 700)"});
    const CorrectionAccount a = LoadCorrectionAccount(QStringLiteral("S001"), QString());
    ASSERT_EQ(a.receipts.size(), 1);
    QStringList cells = a.receipts[0];
    // The last cell identifies the database row. Its value is not fixed, so it is taken off and
    // checked only for being there.
    const QString rowId = cells.takeLast();
    EXPECT_FALSE(rowId.isEmpty());
    // The bank's receipt in B02 is left out. After the amount come the unformatted values of the
    // receipt, such as 202405 and 20240503 beside the shown 113/05/03.
    EXPECT_EQ(cells.join(u'|'), "113/05|A01|大班|113/05/03|1,000|S001|00|202405|20240503|20240503|090000|20240503|090000");

    // S002's only on-site receipt is of an earlier month than its latest fee month.
    EXPECT_TRUE(LoadCorrectionAccount(QStringLiteral("S002"), QString()).receipts.isEmpty());
}

TEST_F(Account, ReceivedByClassComparesWithoutCase)
{
    openStandardSchool({"INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT) VALUES "
                        "('S001', '202405', 'A01', '20240504', '01', 200)",
                        "INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT) VALUES "
                        "('S001', '202405', 'C03', '20240504', '00', NULL)"});
    // Negative start values tell an amount that was set from one left alone. Classes and amounts
    // belong together by position.
    QList<Currency> amounts{Currency::fromUnits(-1), Currency::fromUnits(-2), Currency::fromUnits(-3)};
    EXPECT_TRUE(SumReceivedByClass(QStringLiteral("S001"), QStringLiteral("202405"),
                                   {QStringLiteral("a01"), QStringLiteral("Z09"), QStringLiteral("c03")}, amounts));
    // The on-site 1,000 and the bank's 200 are added, so the kind of receipt makes no difference
    // to this sum.
    EXPECT_EQ(amounts[0], Currency::fromUnits(1200));
    EXPECT_EQ(amounts[1], Currency::fromUnits(-2));  // no receipts: as the caller set it
    EXPECT_EQ(amounts[2], Currency());                // only empty amounts: nothing received
}
