// The data cells of the analyses from fetched rows made by hand: the group rules.
#include "AnalysisRows.h"

#include <gtest/gtest.h>

using namespace analysis;

namespace {

// Fetched row of the eleven-column form: student, class, month, source code, receipt, remark,
// name, class name, source description, account sequence, fee total.
QStringList R11(const char* stud, const char* cls, const char* code, const char* amt, const char* remk,
                const char* desc, const char* seq, const char* due, const char* ym = "202405")
{
    return {stud, cls, ym, code, amt, remk, QString("N") + stud, QString("C") + cls, desc, seq, due};
}

// Fetched row of the twelve-column form: as above with the payment date after the month.
QStringList R12(const char* stud, const char* cls, const char* date, const char* amt, const char* desc,
                const char* due, const char* remk = "", const char* ym = "202405")
{
    return {stud, cls, ym, date, "x", amt, remk, QString("N") + stud, QString("C") + cls, desc, "7", due};
}

QVariantList Student(double k, const char* desc, const char* cls, const char* stud, const char* seq, double g,
                     double h, double i)
{
    return {k, QString(desc), QString("C") + cls, QString(stud), QString("N") + stud, QString(seq), g, h, i};
}

}  // namespace

TEST(UnpaidStudentCells, FeeTotalFirstBalanceLast)
{
    const FetchedRows rows = {
        // 600 owed, nothing paid
        R11("S1", "A", "", "0", "", "", "12", "600"),
        // 600 owed, 200 at the school and 100 at a store
        R11("S2", "A", "9", "200", "", "學校自收", "0", "600"),
        R11("S2", "A", "6", "100", "備註", "便利商店", "0", "600"),
        // the same student in another class is another group
        R11("S2", "B", "1", "50", "", "ATM轉帳", "", "80.5"),
    };
    const CellRows cells = UnpaidStudentCells(rows);
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(cells[0], Student(1, "", "A", "S1", "12", 600, 0, 600) << QString(""));
    EXPECT_EQ(cells[1], Student(2, "學校自收", "A", "S2", "", 600, 200, 0) << QString(""));
    EXPECT_EQ(cells[2], Student(3, "便利商店", "A", "S2", "", 0, 100, 300) << QString("備註"));
    EXPECT_EQ(cells[3], Student(4, "ATM轉帳", "B", "S2", "", 80.5, 50, 30.5) << QString(""));
}

TEST(UnpaidStudentCells, AGroupIsStudentClassAndMonth)
{
    const FetchedRows rows = {
        R11("S1", "A", "9", "100", "", "", "", "500", "202404"),
        R11("S1", "A", "9", "100", "", "", "", "500", "202405"),
    };
    const CellRows cells = UnpaidStudentCells(rows);
    EXPECT_EQ(cells[0].mid(6, 3), QVariantList({500.0, 100.0, 400.0}));
    EXPECT_EQ(cells[1].mid(6, 3), QVariantList({500.0, 100.0, 400.0}));
}

TEST(PaidStudentCells, ReceiptsOfAGroupAndTheirDates)
{
    const FetchedRows rows = {
        // due 5000, three receipts in the window
        R12("S1", "A", "20240503", "1000", "ATM轉帳", "5000", "第一期"),
        R12("S1", "A", "20240510", "1500", "ATM轉帳", "5000"),
        R12("S1", "A", "20240520", "2500", "便利商店", "5000"),
        // overpaid
        R12("S2", "A", "20240601", "3500", "學校自收", "3000"),
        // fee lines adding up to 0, receipts 300
        R12("S3", "A", "20110101", "300", "學校自收", "0"),
    };
    const CellRows cells = PaidStudentCells(rows);
    ASSERT_EQ(cells.size(), 5);
    EXPECT_EQ(cells[0], Student(1, "ATM轉帳", "A", "S1", "7", 5000, 1000, 0) << QString("113/05/03") << QString("第一期"));
    EXPECT_EQ(cells[1].mid(6), QVariantList({0.0, 1500.0, 0.0, QString("113/05/10"), QString("")}));
    EXPECT_EQ(cells[2].mid(6), QVariantList({0.0, 2500.0, 0.0, QString("113/05/20"), QString("")}));
    EXPECT_EQ(cells[3].mid(6), QVariantList({3000.0, 3500.0, -500.0, QString("113/06/01"), QString("")}));
    EXPECT_EQ(cells[4].mid(6), QVariantList({0.0, 300.0, -300.0, QString("100/01/01"), QString("")}));
}

TEST(WholeSchoolCells, BalanceByItsSign)
{
    const FetchedRows rows = {
        // unpaid group: fee total owed, no date
        R12("S1", "A", "", "0", "", "600"),
        // paid in full on two days
        R12("S2", "A", "20240502", "200", "學校自收", "600"),
        R12("S2", "A", "20240503", "400", "ATM轉帳", "600"),
        // a payment without fee lines: all of it is excess
        R12("S3", "A", "20240504", "700", "ATM轉帳", "0"),
        // partly paid
        R12("S4", "A", "20240505", "100", "ATM轉帳", "600"),
        // overpaid, the report's last group
        R12("S5", "B", "20240506", "900", "ATM轉帳", "800"),
    };
    const CellRows cells = WholeSchoolCells(rows);
    ASSERT_EQ(cells.size(), 6);
    auto tail = [&](int i) { return cells[i].mid(6); };
    EXPECT_EQ(tail(0), QVariantList({600.0, 0.0, 600.0, 0.0, QString(""), QString("")}));
    EXPECT_EQ(tail(1), QVariantList({600.0, 200.0, 0.0, 0.0, QString("113/05/02"), QString("")}));
    EXPECT_EQ(tail(2), QVariantList({0.0, 400.0, 0.0, 0.0, QString("113/05/03"), QString("")}));
    EXPECT_EQ(tail(3), QVariantList({0.0, 700.0, 0.0, 700.0, QString("113/05/04"), QString("")}));
    EXPECT_EQ(tail(4), QVariantList({600.0, 100.0, 500.0, 0.0, QString("113/05/05"), QString("")}));
    EXPECT_EQ(tail(5), QVariantList({800.0, 900.0, 0.0, 100.0, QString("113/05/06"), QString("")}));
    EXPECT_EQ(cells[0].size(), 12);
}

namespace {
// Fetched row by class type: class, month, code, receipt, remark, class name, description, fee
// total, and (unpaid analysis) the kind: 0 fee line, 1 receipt line.
QStringList RT(const char* cls, const char* code, const char* amt, const char* remk, const char* desc,
               const char* due, const char* kind = nullptr)
{
    QStringList r{cls, "202405", code, amt, remk, QString("C") + cls, desc, due};
    if (kind)
        r << kind;
    return r;
}
QVariantList TypeCells(double k, const char* desc, const char* cls, double d, double e, double f, const char* remk)
{
    return {k, QString(desc), QString("C") + cls, d, e, f, QString(remk)};
}
}  // namespace

TEST(UnpaidClassTypeCells, ReceiptLinesOfAClassAreOneGroupFeeLinesOneGroupPerRemark)
{
    const FetchedRows rows = {
        // no receipt: fee lines 3,000 (no remark) and 1,000 (remark X)
        RT("A", "", "0", "", "", "3000", "0"),
        RT("A", "", "0", "X", "", "1000", "0"),
        // fees 5,000, receipts 1,000 under code 1 and 1,500 under code 6: owes 2,500
        RT("B", "1", "1000", "", "ATM轉帳", "5000", "1"),
        RT("B", "6", "1500", "", "便利商店", "5000", "1"),
        // fees 5,000, receipts 2,000
        RT("C", "1", "2000", "r", "ATM轉帳", "5000", "1"),
    };
    const CellRows cells = UnpaidClassTypeCells(rows);
    ASSERT_EQ(cells.size(), 5);
    EXPECT_EQ(cells[0], TypeCells(1, "", "A", 3000, 0, 3000, ""));
    EXPECT_EQ(cells[1], TypeCells(2, "", "A", 1000, 0, 1000, "X"));
    EXPECT_EQ(cells[2], TypeCells(3, "ATM轉帳", "B", 5000, 1000, 0, ""));
    EXPECT_EQ(cells[3], TypeCells(4, "便利商店", "B", 0, 1500, 2500, ""));
    EXPECT_EQ(cells[4], TypeCells(5, "ATM轉帳", "C", 5000, 2000, 3000, "r"));
}

TEST(PaidClassTypeCells, AClassMonthIsOneGroup)
{
    const FetchedRows rows = {
        RT("A", "1", "3000", "", "ATM轉帳", "5000"),
        RT("A", "6", "2000", "", "便利商店", "5000"),
        RT("B", "1", "3000", "", "ATM轉帳", "5000"),
        RT("B", "1", "2500", "X", "ATM轉帳", "5000"),
    };
    const CellRows cells = PaidClassTypeCells(rows);
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(cells[0], TypeCells(1, "ATM轉帳", "A", 5000, 3000, 0, ""));
    EXPECT_EQ(cells[1], TypeCells(2, "便利商店", "A", 0, 2000, 0, ""));
    EXPECT_EQ(cells[2], TypeCells(3, "ATM轉帳", "B", 5000, 3000, 0, ""));
    EXPECT_EQ(cells[3], TypeCells(4, "ATM轉帳", "B", 0, 2500, -500, "X"));
}
