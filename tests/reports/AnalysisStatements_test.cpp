// The statements of the analyses over a small school made by hand.
#include "AnalysisFixture.h"

#include "ReportBInput.h"

using namespace analysis;

namespace {

// Selected columns of every fetched row, joined by "|".
QStringList Pick(const FetchedRows& rows, std::initializer_list<int> cols)
{
    QStringList out;
    for (const QStringList& r : rows) {
        QStringList p;
        for (int c : cols)
            p << r.value(c);
        out << p.join('|');
    }
    return out;
}

}  // namespace

// Students S1 to S6 in class A, and some of them in class B, for May 2024 (payment window
// May 1st to 31st): every case of the student analyses.
class StudentAnalyses : public AnalysisFixture {
protected:
    void SetUp() override
    {
        AnalysisFixture::SetUp();
        addClass("A", "大象班", "A");
        addClass("B", "才藝班", "B");
        for (const char* s : {"S1", "S2", "S3", "S4", "S5", "S6"})
            student(s, QString("生") + s, QString(s).mid(1));
        const QString m = "202405";
        // S1/A: 500 and a previous balance of 100, nothing paid
        fee("S1", "A", m, "01", "500");
        fee("S1", "A", m, "00", "100");
        // S2/A: 600, 200 at the school and 100 at a store in the window
        fee("S2", "A", m, "01", "600");
        receipt("S2", "A", m, "20240505", "9", "200");
        receipt("S2", "A", m, "20240510", "6", "100");
        // S3/A: 600, 300 paid before the window
        fee("S3", "A", m, "01", "600");
        receipt("S3", "A", m, "20240420", "9", "300");
        // S4/A: 600 paid in full in the window
        fee("S4", "A", m, "01", "600");
        receipt("S4", "A", m, "20240505", "9", "600");
        // S5/A: 600, 100 before the window and 200 in it
        fee("S5", "A", m, "01", "600");
        receipt("S5", "A", m, "20240420", "9", "100");
        receipt("S5", "A", m, "20240505", "9", "200");
        // S6/A: only a reduction
        fee("S6", "A", m, "01", "-100");
        // S1/B: a payment without fee lines
        receipt("S1", "B", m, "20240515", "9", "700");
        // S2/B: 500, a receipt without an amount (older data)
        fee("S2", "B", m, "01", "500");
        receipt("S2", "B", m, "20240512", "9", "NULL");
        // S3/B: 500, two receipts of one day, source and remark
        fee("S3", "B", m, "01", "500");
        receipt("S3", "B", m, "20240512", "9", "100", "第一期");
        receipt("S3", "B", m, "20240512", "9", "150", "第一期");
        // S4/B: 500, a receipt of 0
        fee("S4", "B", m, "01", "500");
        receipt("S4", "B", m, "20240512", "9", "0");
        // S5/B: 500, 300 before the window and 300 in it: overpaid
        fee("S5", "B", m, "01", "500");
        receipt("S5", "B", m, "20240420", "9", "300");
        receipt("S5", "B", m, "20240506", "6", "300");
        // another month is never listed
        fee("S1", "A", "202404", "01", "999");
        in.feeYm = m;
        in.start = {"113", "05", "01"};
        in.end = {"113", "05", "31"};
    }
    ReportBInput in;
};

TEST_F(StudentAnalyses, UnpaidByStudent)
{
    const FetchedRows r = rows(UnpaidByStudentSql(in));
    // student, class, source, receipt, fee total
    EXPECT_EQ(Pick(r, {0, 1, 3, 4, 10}), QStringList({
                                             "S1|A||0|600",
                                             "S2|A|6|100|600",
                                             "S2|A|9|200|600",
                                             "S3|A||0|600",    // paid only before the window
                                             "S5|A|9|200|600",  // only the receipt in the window
                                             "S2|B|9||500",     // no amount: still owed
                                             "S3|B|9|250|500",
                                             "S4|B|9|0|500",
                                         }));
    EXPECT_EQ(r[1].mid(5), QStringList({"", "生S2", "大象班", "便利商店", "2", "600"}));
    // an open end, the student and the class filters
    in.end = {};
    in.studNo = "S3";
    EXPECT_EQ(Pick(rows(UnpaidByStudentSql(in)), {0, 1, 3, 4}), QStringList({"S3|A||0", "S3|B|9|250"}));
    in.classNo = " B ";
    EXPECT_EQ(Pick(rows(UnpaidByStudentSql(in)), {0, 1}), QStringList({"S3|B"}));
    in.classNo = "B1";
    EXPECT_TRUE(rows(UnpaidByStudentSql(in)).isEmpty());
}

TEST_F(StudentAnalyses, UnpaidByClassTakesEveryReceiptWhateverItsDate)
{
    in.start = {"113", "05", "20"};  // the hidden boxes play no part
    EXPECT_EQ(Pick(rows(UnpaidByClassSql(in)), {0, 1, 3, 4, 10}), QStringList({
                                                                     "S1|A||0|600",
                                                                     "S2|A|6|100|600",
                                                                     "S2|A|9|200|600",
                                                                     "S3|A|9|300|600",
                                                                     "S5|A|9|300|600",
                                                                     "S2|B|9||500",
                                                                     "S3|B|9|250|500",
                                                                     "S4|B|9|0|500",
                                                                 }));
}

TEST_F(StudentAnalyses, PaidByStudentAndByClass)
{
    // student, class, date, receipt, fee total
    EXPECT_EQ(Pick(rows(PaidByStudentSql(in)), {0, 1, 3, 5, 11}),
              QStringList({"S4|A|20240505|600|600", "S5|B|20240506|300|500"}));
    in.studNo = "S5";
    EXPECT_EQ(Pick(rows(PaidByStudentSql(in)), {0, 1}), QStringList({"S5|B"}));
    in.studNo.clear();
    in.end = {};
    in.start = {"113", "04", "01"};
    EXPECT_EQ(Pick(rows(PaidByStudentSql(in)), {0, 3}), QStringList({"S4|20240505", "S5|20240420", "S5|20240506"}));
    EXPECT_EQ(Pick(rows(PaidByClassSql(in)), {0, 1, 3, 5, 9, 11}),
              QStringList({"S4|A|20240505|600|學校自收|600", "S5|B|20240420|300|學校自收|500",
                           "S5|B|20240506|300|便利商店|500"}));
    in.classNo = "A";
    EXPECT_EQ(Pick(rows(PaidByClassSql(in)), {0}), QStringList({"S4"}));
}

TEST_F(StudentAnalyses, WholeSchool)
{
    // student, class, date, source, receipt, fee total
    EXPECT_EQ(Pick(rows(WholeSchoolSql(in)), {0, 1, 3, 4, 5, 11}), QStringList({
                                                                      "S1|A|||0|600",
                                                                      "S2|A|20240505|9|200|600",
                                                                      "S2|A|20240510|6|100|600",
                                                                      "S3|A|||0|600",
                                                                      "S4|A|20240505|9|600|600",
                                                                      "S5|A|20240505|9|200|600",
                                                                      "S1|B|20240515|9|700|",
                                                                      "S2|B|20240512|9||500",
                                                                      "S3|B|20240512|9|250|500",
                                                                      "S4|B|20240512|9|0|500",
                                                                      "S5|B|20240506|6|300|500",
                                                                  }));
}

// Classes of two class types for the analyses by class type, May 2024.
class ClassTypeAnalyses : public AnalysisFixture {
protected:
    void SetUp() override
    {
        AnalysisFixture::SetUp();
        for (const char* s : {"S1", "S2"})
            student(s, s);
        addClass("C1", "甲班", "A");  // no receipt: fee lines of two remarks, one remark only reduced
        addClass("C2", "乙班", "A");  // partly paid
        addClass("C3", "丙班", "A");  // settled by one student's overpayment
        addClass("C4", "丁班", "B");  // settled, of the other type
        addClass("C5", "戊班", "A");  // receipts without an amount
        addClass("C6", "己班", "A");  // overpaid
        const QString m = "202405";
        fee("S1", "C1", m, "01", "3000");
        fee("S2", "C1", m, "01", "1000", "X");
        fee("S2", "C1", m, "02", "-200", "Y");
        fee("S1", "C2", m, "01", "2500");
        fee("S2", "C2", m, "01", "2500");
        receipt("S1", "C2", m, "20240503", "1", "1000");
        receipt("S2", "C2", m, "20240504", "6", "1500");
        fee("S1", "C3", m, "01", "2500");
        fee("S2", "C3", m, "01", "2500");
        receipt("S1", "C3", m, "20240503", "1", "5000");
        fee("S1", "C4", m, "01", "800");
        receipt("S1", "C4", m, "20240503", "1", "800");
        fee("S1", "C5", m, "01", "700");
        receipt("S1", "C5", m, "20240503", "1", "NULL");
        fee("S1", "C6", m, "01", "5000");
        receipt("S1", "C6", m, "20240503", "1", "3000");
        receipt("S1", "C6", m, "20240504", "1", "2500", "X");
        in.feeYm = m;
        in.classType = "A";
    }
    ReportBInput in;
};

TEST_F(ClassTypeAnalyses, UnpaidByClassType)
{
    // class, source, receipt, remark, fee total, kind
    EXPECT_EQ(Pick(rows(UnpaidByClassTypeSql(in)), {0, 2, 3, 4, 7, 8}), QStringList({
                                                                           "C1||0||3000|0",
                                                                           "C1||0|X|1000|0",
                                                                           "C2|1|1000||5000|1",
                                                                           "C2|6|1500||5000|1",
                                                                           "C5|1|||700|1",
                                                                       }));
    in.classNo = "C4";  // a class of another type
    EXPECT_TRUE(rows(UnpaidByClassTypeSql(in)).isEmpty());
    in.classNo = "C2";
    EXPECT_EQ(rows(UnpaidByClassTypeSql(in)).size(), 2);
    EXPECT_EQ(rows(UnpaidByClassTypeSql(in))[0][5], "乙班");
}

TEST_F(ClassTypeAnalyses, PaidByClassType)
{
    EXPECT_EQ(Pick(rows(PaidByClassTypeSql(in)), {0, 2, 3, 4, 6, 7}), QStringList({
                                                                         "C3|1|5000||ATM轉帳|5000",
                                                                         "C6|1|3000||ATM轉帳|5000",
                                                                         "C6|1|2500|X|ATM轉帳|5000",
                                                                     }));
    in.classType = "B";
    EXPECT_EQ(Pick(rows(PaidByClassTypeSql(in)), {0}), QStringList({"C4"}));
}
