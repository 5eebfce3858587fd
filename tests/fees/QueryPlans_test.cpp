// The month-end statements read the fee tables through the system's own indexes, not whole.
#include "BillLoad.h"
#include "BillSave.h"
#include "DbEngine.h"
#include "FeeCalc.h"
#include "SchemaCatalog.h"
#include "TempDir.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class QueryPlans : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString e;
        ASSERT_TRUE(schema::CreateSchoolDatabase(path, true, &e)) << e.toStdString();
        db = dbe::Database::open(path);
        ASSERT_TRUE(db);
    }
    // The plan's lines, one per step. Which of the system's indexes the planner takes may vary
    // with the data; that it takes one of them instead of reading the table is what counts.
    QStringList plan(const QString& sql)
    {
        QList<QVariantList> rows;
        EXPECT_TRUE(db->query("EXPLAIN QUERY PLAN " + sql, &rows)) << db->lastError().toStdString();
        QStringList out;
        for (const QVariantList& r : rows)
            out << r.value(3).toString();
        return out;
    }
    // No step reads one of the big tables whole (a scan of a table, or of an index of it).
    void expectNoScanOfBigTables(const QString& sql, const QStringList& aliases)
    {
        const QStringList p = plan(sql);
        ASSERT_FALSE(p.isEmpty());
        for (const QString& line : p)
            for (const QString& a : aliases)
                EXPECT_FALSE(line.startsWith("SCAN " + a + " ") || line == "SCAN " + a)
                    << line.toStdString() << "\n in " << sql.toStdString();
    }
    bool usesIndex(const QString& sql, const QString& index)
    {
        const QStringList p = plan(sql);
        for (const QString& line : p)
            if (line.contains("INDEX " + index) || line.contains("INDEX \"" + index + "\""))
                return true;
        ADD_FAILURE() << index.toStdString() << " not used:\n" << p.join("\n").toStdString() << "\n in " << sql.toStdString();
        return false;
    }

    TempDir tmp;
    QString path = tmp.file("Dovura.mdb");
    std::unique_ptr<dbe::Database> db;
};

}  // namespace

TEST_F(QueryPlans, TheBillLoadSearchesByMonthAndStudent)
{
    for (const QString& stud : {QString(), QStringLiteral("S001")}) {
        const QString sql = BillLoadStatement("202409", stud);
        expectNoScanOfBigTables(sql, {"r", "e", "v", "w", "FeeResult", "FeeReceive", "FeeResultVirtualAcct"});
        EXPECT_TRUE(usesIndex(sql, "FeeResult.dov_"));
        EXPECT_TRUE(usesIndex(sql, "FeeReceive.dov_"));
        EXPECT_TRUE(usesIndex(sql, "FeeResultVirtualAcct.dov_"));
    }
}

TEST_F(QueryPlans, TheBillChecksSearchByMonthAndStudent)
{
    for (const QString& sql : {FeeLineWithoutBillSql("202409"), BillWithoutFeeLineSql("202409"),
                               BillAmountDiffersSql("202409"), StaleBillsDeleteSql("202409")}) {
        expectNoScanOfBigTables(sql, {"r", "v", "FeeResult", "FeeResultVirtualAcct"});
        EXPECT_TRUE(usesIndex(sql, "FeeResult.dov_")) << sql.toStdString();
        EXPECT_TRUE(usesIndex(sql, "FeeResultVirtualAcct.dov_")) << sql.toStdString();
    }
}

TEST_F(QueryPlans, TheFeeCalculationSearchesByClassAndMonth)
{
    const QString saved = feecalc::SavedRowsSql("K1", "202409");
    expectNoScanOfBigTables(saved, {"FeeResult"});
    EXPECT_TRUE(usesIndex(saved, "FeeResult.dov_"));
    const QStringList more{
        "Select Max(FEE_YM) From FeeResult Where CLASS_NO='K1'",
        "Select FEE_CODE, FEE_AMT From ClassFeeDetail D Where D.CLASS_NO='K1' And D.FEE_YM='202409'",
        "Select STUD_NO From StudentClass Where CLASS_NO='K1'",
        "Select Distinct STUD_NO From FeeReceive Where FEE_YM='202409' And CLASS_NO='K1'",
        "Select STUD_NO, FEE_CODE, FEE_AMT From FeeResult Where FEE_YM='202409' And CLASS_NO='K1'",
    };
    for (const QString& sql : more)
        expectNoScanOfBigTables(sql, {"D", "FeeResult", "FeeReceive", "ClassFeeDetail", "StudentClass"});
}

// The payment imports read, per payment, the paid student's month by class. Each such read must
// seek the student's own rows: a search on the month alone reads the whole school's month for
// every payment, and a file of a payment per student takes time growing with the square.
TEST_F(QueryPlans, ThePaymentImportsReadOneStudentsMonth)
{
    const QStringList perPayment{
        "Select CLASS_NO, Sum(FEE_AMT) From FeeResult Where STUD_NO = 'S001' And FEE_YM = '202409' Group By CLASS_NO "
        "Order By CLASS_NO",
        "Select CLASS_NO, Sum(RECE_AMT) From FeeReceive Where STUD_NO = 'S001' And FEE_YM = '202409' Group By CLASS_NO",
        "Select Count(*) From FeeResult Where STUD_NO = 'S001' And FEE_YM = '202409'",
        "Select Count(*) From FeeResult Where STUD_NO = 'S001' And FEE_YM > '202409' And CLASS_NO In (Select CLASS_NO "
        "From FeeResult Where STUD_NO = 'S001' And FEE_YM = '202409')",
    };
    for (const QString& sql : perPayment) {
        const QStringList p = plan(sql);
        ASSERT_FALSE(p.isEmpty());
        for (const QString& line : p) {
            if (!line.contains(QRegularExpression("^(SEARCH|SCAN) (FeeResult|FeeReceive)\\b")))
                continue;
            EXPECT_TRUE(line.contains(QRegularExpression("\\(STUD_NO=\\? AND FEE_YM[=>]\\?")))
                << line.toStdString() << "\n in " << sql.toStdString();
        }
    }
    EXPECT_TRUE(usesIndex("Select Max(FEE_YM) From FeeResult Where STUD_NO = 'S001'", "FeeResult.dov_"));
}
