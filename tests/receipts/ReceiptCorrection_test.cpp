/*
 * Tests the correction of a booked on-site receipt: the checks and their order, the new amount,
 * the cancelling, and the audit row in FeeReceiveUpdate. The helper entry loads the student's
 * account and copies one receipt into a CorrectionEntry, which then passes through CheckCorrection
 * and SaveCorrection. That entry is a snapshot, so a test can alter the table after it was taken
 * and expect the save to notice. Receipt and audit row change together or not at all, which is why
 * most tests look at both tables.
 */
#include "ReceiptCorrection.h"
#include "ReceiptsFixture.h"
#include "StudentAccount.h"
#include "basDate.h"

#include <QFile>

namespace {
class Correction : public ReceiptsFixture {
protected:
    // S001 without its bank receipt: one on-site receipt of 1,000 in A01 for 202405.
    void openOnSiteOnly(const QStringList& extra = {})
    {
        // The extra statements run after the delete, so they can alter the remaining receipt or
        // add others.
        openStandardSchool(QStringList{"DELETE FROM FeeReceive WHERE RECE_CODE <> '00'"} + extra);
    }
    // The entry as the window holds it with grid row `row` picked.
    CorrectionEntry entry(const QString& newAmount, int row = 1, const QString& name = "林老師",
                          const QString& remark = " 家長更正 ")
    {
        // Queries the database on each call, so the entry carries the receipt's amount and stamps
        // as they are at this moment.
        const CorrectionAccount a = LoadCorrectionAccount("S001", "");
        CorrectionEntry e;
        e.studNo = a.student.studNo;
        if (!a.receipts.isEmpty()) {
            e.firstFeeYm = a.receipts[0][UpdCol::FEE_YM - 1];
            e.firstClassNo = a.receipts[0][UpdCol::CLASS_NO - 1];
            // The row number goes in front, so a UpdCol number indexes picked directly, while the
            // loaded receipts need that number less 1. A row outside the list gives value() an
            // empty list, and picked then holds the row number alone.
            e.picked = QStringList{QString::number(row)} + a.receipts.value(row - 1);
        }
        e.newAmount = newAmount;
        e.verifyName = name;
        e.remk = remark;
        return e;
    }
    QStringList audit()
    {
        return values("Select STUD_NO || '|' || FEE_YM || '|' || CLASS_NO || '|' || RECE_DATE || '|' || RECE_CODE || '|' "
                      "|| RECE_AMT_ORI || '|' || RECE_AMT || '|' || VERIFY_NAME || '|' || REMK || '|' || ENTRY_ID || "
                      "ENTRY_DATE || ENTRY_TIME || MODIFY_ID || MODIFY_DATE || MODIFY_TIME From FeeReceiveUpdate");
    }
    QStringList receipts()
    {
        return values("Select CLASS_NO || '|' || RECE_AMT || '|' || typeof(RECE_AMT) || '|' || ORI_RECE_AMT || '|' || "
                      "MODIFY_ID || MODIFY_DATE || MODIFY_TIME From FeeReceive Where STUD_NO = 'S001' And RECE_CODE = '00' "
                      "Order By rowid");
    }
};
}  // namespace

TEST_F(Correction, ChecksInOrder)
{
    openStandardSchool();
    CorrectionEntry e = entry("1,000", 1, "");
    // The same amount is refused before the missing name.
    EXPECT_EQ(CheckCorrection(e).message, "【異動收費金額】與【原收費金額】一樣，請更正！");
    e.newAmount = "900";
    EXPECT_EQ(CheckCorrection(e).message, "【填寫人】不可空白！");
    EXPECT_EQ(CheckCorrection(e).focus, "txtVERIFY_NAME");
    e.verifyName = "林老師";
    // The month holds a bank receipt, whichever receipt is picked.
    EXPECT_EQ(CheckCorrection(e).message, "此學生已在【Velmont代收】繳費，不可在此作業再繳費！");
    // A source without a description is named by its code.
    exec("UPDATE FeeReceive SET RECE_CODE = '07' WHERE RECE_CODE = '01'");
    // Code 07 has no row in CodeReceive, so there is no description to show.
    EXPECT_EQ(CheckCorrection(e).message, "此學生已在【07】繳費，不可在此作業再繳費！");
    exec("DELETE FROM FeeReceive WHERE RECE_CODE = '07'");
    // The entry is the same as before the delete, so the check must read the month's receipts from
    // the database each time.
    EXPECT_TRUE(CheckCorrection(e).ok()) << CheckCorrection(e).message.toStdString();

    CorrectionEntry none = e;
    none.studNo.clear();
    EXPECT_EQ(CheckCorrection(none).message, "請先查詢欲存檔的【學生資料】");
    EXPECT_EQ(CheckCorrection(none).focus, "txtSTUD");
    none = e;
    none.firstClassNo.clear();
    EXPECT_EQ(CheckCorrection(none).message, "此學生無本期的【自收學費資料】！");

    // The source cannot be read: refused.
    exec("DROP TABLE CodeReceive");
    rec.clear();
    // Only the on-site receipt is left by now, and still the check needs CodeReceive: a failed
    // read must not pass for a month without bank receipts.
    EXPECT_FALSE(CheckCorrection(e).ok());
    EXPECT_FALSE(rec.shown.isEmpty());
}

TEST_F(Correction, NewAmountWithAuditRow)
{
    openOnSiteOnly();
    const CorrectionEntry e = entry("600");
    ASSERT_TRUE(CheckCorrection(e).ok());
    ASSERT_EQ(SaveCorrection(e, "CLERK"), CorrectionResult::Saved);
    EXPECT_EQ(audit(), QStringList{"S001|202405|A01|20240503|00|1000|600|林老師|家長更正|CLERK20240520103000CLERK20240520103000"});
    // The receipt takes the new amount as an integer and new modify stamps, but ORI_RECE_AMT stays
    // at the 1,000 first booked. The audit row holds both amounts and the trimmed remark.
    EXPECT_EQ(receipts(), QStringList{"A01|600|integer|1000|CLERK20240520103000"});

    // Corrected again from a new query: the stamps it now carries are its key.
    SetDateClock([] { return QDateTime(QDate(2024, 5, 21), QTime(8, 0, 0)); });
    // Calls entry again because the first save changed the modify stamps; the older entry e would
    // no longer match the receipt.
    ASSERT_EQ(SaveCorrection(entry("700"), "CLERK"), CorrectionResult::Saved);
    EXPECT_EQ(receipts(), QStringList{"A01|700|integer|1000|CLERK20240521080000"});
    EXPECT_EQ(audit().size(), 2);
}

TEST_F(Correction, ZeroOrEmptyCancelsTheReceipt)
{
    for (const QString& amount : {QStringLiteral("0"), QString()}) {
        SCOPED_TRACE(amount.toStdString());
        openOnSiteOnly();
        const CorrectionEntry e = entry(amount, 1, "林老師", "  ");
        ASSERT_TRUE(CheckCorrection(e).ok());
        ASSERT_EQ(SaveCorrection(e, "CLERK"), CorrectionResult::Saved);
        EXPECT_TRUE(receipts().isEmpty());
        // Both inputs are recorded as 0 in the audit row, and the blank remark is trimmed to
        // nothing.
        EXPECT_EQ(audit(), QStringList{"S001|202405|A01|20240503|00|1000|0|林老師||CLERK20240520103000CLERK20240520103000"});
        // The second pass builds its school at the same path, so the database is closed first and
        // its file then removed.
        CloseDatabase();
        QFile::remove(dbFile());
    }
}

TEST_F(Correction, AReceiptChangedSinceLoadingIsRefused)
{
    openOnSiteOnly();
    const CorrectionEntry e = entry("600");
    // Another seat corrects the same receipt meanwhile.
    runDirect({"UPDATE FeeReceive SET RECE_AMT = 800, MODIFY_DATE = '20240520', MODIFY_TIME = '101500' WHERE "
               "STUD_NO = 'S001' AND RECE_CODE = '00'"});
    // The entry still holds 1,000 and the old stamps while the table has 800 and new ones. The
    // save must neither overwrite the other seat's amount nor leave an audit row.
    EXPECT_EQ(SaveCorrection(e, "CLERK"), CorrectionResult::Stale);
    EXPECT_TRUE(audit().isEmpty());
    EXPECT_EQ(receipts(), QStringList{"A01|800|integer|1000|AMY20240520101500"});

    // Removed meanwhile: refused the same way.
    const CorrectionEntry again = entry("600");
    runDirect({"DELETE FROM FeeReceive WHERE STUD_NO = 'S001'"});
    EXPECT_EQ(SaveCorrection(again, "CLERK"), CorrectionResult::Stale);
    EXPECT_TRUE(audit().isEmpty());
}

TEST_F(Correction, OfTwoEqualReceiptsOnlyThePickedOneChanges)
{
    openOnSiteOnly({"INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, ORI_RECE_AMT, "
                    "REMK, ENTRY_ID, ENTRY_DATE, ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME) VALUES ('S001', "
                    "'202405', 'A01', '20240503', '00', 1000, 1000, '', 'AMY', '20240503', '090000', 'AMY', "
                    "'20240503', '090000')"});
    ASSERT_EQ(LoadCorrectionAccount("S001", "").receipts.size(), 2);
    // The added receipt equals the first one in its amounts, date, code and stamps. A delete that
    // matched only on these values would remove both, so exactly one has to be left.
    ASSERT_EQ(SaveCorrection(entry("0", 2), "CLERK"), CorrectionResult::Saved);
    EXPECT_EQ(receipts(), QStringList{"A01|1000|integer|1000|AMY20240503090000"});
    EXPECT_EQ(audit().size(), 1);
}

TEST_F(Correction, AReceiptWithoutStampsCanBeCorrected)
{
    openOnSiteOnly({"UPDATE FeeReceive SET ENTRY_DATE = NULL, ENTRY_TIME = NULL, MODIFY_ID = NULL, MODIFY_DATE = NULL, "
                    "MODIFY_TIME = NULL WHERE STUD_NO = 'S001'"});
    // In SQL a plain = does not match NULL, so matching the receipt by its stamps has to allow for
    // missing ones.
    ASSERT_EQ(SaveCorrection(entry("500"), "CLERK"), CorrectionResult::Saved);
    EXPECT_EQ(receipts(), QStringList{"A01|500|integer|1000|CLERK20240520103000"});
}

TEST_F(Correction, AFailedStatementLeavesNoAuditRow)
{
    openOnSiteOnly();
    failOn("FeeReceive", "UPDATE");
    EXPECT_EQ(SaveCorrection(entry("600"), "CLERK"), CorrectionResult::Failed);
    // The audit row must not outlive the refused update, or it would record a correction that was
    // not made.
    EXPECT_TRUE(audit().isEmpty());
    EXPECT_EQ(receipts(), QStringList{"A01|1000|integer|1000|AMY20240503090000"});
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.contains("Update FeeReceive"));

    rec.clear();
    failOn("FeeReceiveUpdate", "INSERT");
    EXPECT_EQ(SaveCorrection(entry("0"), "CLERK"), CorrectionResult::Failed);
    // The other way round: an amount of 0 would cancel the receipt, but without its audit row the
    // receipt has to stay.
    EXPECT_EQ(receipts().size(), 1);
}
