// A report's reads inside one read transaction see one state of the receipts, while another
// seat's receipt (pair 2 here) is committed between them.
#include "ReportSchool.h"

#include "ReadSnapshot.h"

namespace {

class Snapshot : public ReportSchool {};

}  // namespace

TEST_F(Snapshot, ReadsInsideSeeOneStateAndLaterReadsTheNewOne)
{
    addReceipt("S900", "202409", "C01", "20240905", "00", 300);
    const QString count = QStringLiteral("Select Count(*) || '/' || Sum(RECE_AMT) From FeeReceive Where STUD_NO = 'S900'");
    {
        const reports::ReadSnapshot snapshot;
        ASSERT_TRUE(snapshot.ok());
        EXPECT_EQ(rows(count), (QList<QStringList>{{"1/300"}}));
        addReceipt("S900", "202409", "C01", "20240906", "1", 1000);  // another seat, committed
        EXPECT_EQ(rows(count), (QList<QStringList>{{"1/300"}}));
    }
    EXPECT_EQ(rows(count), (QList<QStringList>{{"2/1300"}}));
    const reports::ReadSnapshot again;  // the transaction was ended: a new one begins
    EXPECT_TRUE(again.ok());
}
