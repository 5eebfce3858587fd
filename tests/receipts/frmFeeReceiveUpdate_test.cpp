/*
 * Drives the window that corrects on-site receipts, from the search to the rows left in the
 * database. A test loads a student, picks a receipt if the first is not the one wanted, fills the
 * boxes and saves. A good save changes the receipt and adds a row to FeeReceiveUpdate; a refused
 * or failed one must leave both tables as they were. The window is not shown, so its event
 * handlers are called directly.
 */
#include "ListGrid.h"
#include "ReceiptCorrection.h"
#include "ReceiptsFixture.h"
#include "StudentAccount.h"
#include "StudentReceiptWindow.h"

#include <QLineEdit>

namespace {
// Holds the window under test and the steps a clerk takes in it.
class CorrectionWindow : public ReceiptsFixture {
protected:
    // The school and the right must be in place before the window is built. The extra statements
    // run last, so a test can put back a bank receipt after the delete below.
    void start(const QStringList& extra = {})
    {
        // S001's bank receipt is gone; two on-site receipts in A01 and B02.
        openStandardSchool(QStringList{"DELETE FROM FeeReceive WHERE RECE_CODE <> '00'",
                                       "INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, "
                                       "ORI_RECE_AMT, ENTRY_DATE, ENTRY_TIME, MODIFY_DATE, MODIFY_TIME) VALUES ('S001', "
                                       "'202405', 'B02', '20240506', '00', 2000, 2000, '20240506', '100000', "
                                       "'20240506', '100000')"} +
                           extra);
        grant(QStringLiteral("FeeReceiveUpdate"), QStringLiteral("U"));
        window = std::make_unique<frmFeeReceiveUpdate>();
    }
    QLineEdit* box(const char* name) { return window->box(QString::fromLatin1(name)); }
    QString text(const char* name) { return box(name)->text(); }
    // Setting the text moves no focus, so the handler that runs the search is called by hand.
    void load(const QString& typed)
    {
        box("txtSTUD")->setText(typed);
        window->txtSTUD_LostFocus();
    }
    // Row 0 holds the captions, so the first receipt is row 1. Selecting the row in code is
    // followed by the click handler, which fills the boxes.
    void pickRow(int row)
    {
        window->grid()->selectRows(row, row);
        window->grdFEE_Click();
    }
    QStringList receipts()
    {
        return values("Select CLASS_NO || '|' || RECE_AMT From FeeReceive Where STUD_NO = 'S001' Order By CLASS_NO");
    }
    std::unique_ptr<frmFeeReceiveUpdate> window;
};
}  // namespace

TEST_F(CorrectionWindow, ListsTheReceiptsAndPicksOne)
{
    start();
    EXPECT_EQ(window->windowTitle(), "學校自收學費資料修改");
    EXPECT_FALSE(box("txtTTL_FEE_AMT")->isVisibleTo(window.get()));
    EXPECT_FALSE(box("txtRECE_DATE_YY")->isVisibleTo(window.get()));
    EXPECT_EQ(text("txtRECE_DATE_YY"), "113");  // hidden, yet filled
    load(QStringLiteral("王"));
    ListGrid* g = window->grid();
    // Three rows are the captions and the two on-site receipts.
    ASSERT_EQ(g->rows(), 3);
    EXPECT_EQ(g->textMatrix(1, UpdCol::CLASS_NO), "A01");
    EXPECT_EQ(g->textMatrix(2, UpdCol::RECE_DATE), "113/05/06");
    EXPECT_EQ(g->textMatrix(2, UpdCol::RECE_AMT), "2,000");
    // The columns from STUD_NO on carry values of the receipt that are not shown, so their width
    // is zero.
    for (int c = UpdCol::STUD_NO; c < UpdCol::Count; ++c)
        EXPECT_EQ(g->colWidth(c), 0) << c;
    // Loading already picks the first receipt, A01 with 1,000; a click is needed only for another
    // one.
    EXPECT_EQ(text("txtORI_RECE_AMT"), "1,000");
    pickRow(2);
    EXPECT_EQ(text("txtORI_RECE_AMT"), "2,000");

    // Text that is no number becomes "0" here, not an empty box.
    box("txtRECE_AMT")->setText(QStringLiteral("abc"));
    window->txtRECE_AMT_LostFocus();
    EXPECT_EQ(text("txtRECE_AMT"), "0");
}

TEST_F(CorrectionWindow, CorrectsThePickedReceipt)
{
    start();
    load(QStringLiteral("S001"));
    pickRow(2);
    box("txtRECE_AMT")->setText(QStringLiteral("1,800"));
    box("txtVERIFY_NAME")->setText(QStringLiteral(" 林老師 "));
    box("txtREMK")->setText(QStringLiteral("少收"));
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{"存檔完畢！"});
    // Only the picked receipt changes. The row in FeeReceiveUpdate keeps the old 2,000 beside the
    // new 1,800, and the name without its surrounding spaces.
    EXPECT_EQ(receipts(), (QStringList{"A01|1000", "B02|1800"}));
    EXPECT_EQ(values("Select CLASS_NO || '|' || RECE_AMT_ORI || '|' || RECE_AMT || '|' || VERIFY_NAME || '|' || REMK "
                     "From FeeReceiveUpdate"),
              QStringList{"B02|2000|1800|林老師|少收"});
    // After a good save the window is empty again: two grid rows are the captions and one blank
    // row.
    EXPECT_EQ(text("txtSTUD_NO"), "");
    EXPECT_EQ(window->grid()->rows(), 2);
}

TEST_F(CorrectionWindow, EqualAmountIsRefusedBeforeTheMissingName)
{
    start();
    load(QStringLiteral("S001"));
    // The amount equals that of the receipt picked on loading, and the name is missing too. One
    // message shows that the amount is checked first.
    box("txtRECE_AMT")->setText(QStringLiteral("1,000"));
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{"【異動收費金額】與【原收費金額】一樣，請更正！"});
    rec.clear();
    // An empty amount does not count as equal to the original, so the save gets as far as the
    // missing name.
    box("txtRECE_AMT")->setText(QString());
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{"【填寫人】不可空白！"});
    EXPECT_EQ(values("Select Count(*) From FeeReceiveUpdate"), QStringList{"0"});
}

TEST_F(CorrectionWindow, ChangedMeanwhileAsksToQueryAgain)
{
    start();
    load(QStringLiteral("S001"));
    // The receipt is changed behind the window's back after loading. Its MODIFY_TIME no longer
    // matches the 090000 read then, so the save must stop before writing.
    runDirect({"UPDATE FeeReceive SET MODIFY_TIME = '120000' WHERE CLASS_NO = 'A01'"});
    box("txtRECE_AMT")->setText(QStringLiteral("0"));
    box("txtVERIFY_NAME")->setText(QStringLiteral("林老師"));
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{kCorrectionStaleText});
    EXPECT_EQ(receipts(), (QStringList{"A01|1000", "B02|2000"}));
    EXPECT_EQ(values("Select Count(*) From FeeReceiveUpdate"), QStringList{"0"});
    // What was typed stays in the boxes after the refusal.
    EXPECT_EQ(text("txtVERIFY_NAME"), "林老師");
}

TEST_F(CorrectionWindow, FailedStatementKeepsEverything)
{
    start();
    // The new amount 0 leads to a Delete on FeeReceive, which is made to fail. Neither the receipt
    // nor FeeReceiveUpdate may show a trace of the attempt.
    failOn("FeeReceive", "DELETE");
    load(QStringLiteral("S001"));
    box("txtRECE_AMT")->setText(QStringLiteral("0"));
    box("txtVERIFY_NAME")->setText(QStringLiteral("林老師"));
    window->mnuSave_Click();
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.contains("Delete From FeeReceive"));
    EXPECT_EQ(receipts(), (QStringList{"A01|1000", "B02|2000"}));
    EXPECT_EQ(values("Select Count(*) From FeeReceiveUpdate"), QStringList{"0"});
    EXPECT_EQ(text("txtSTUD_NO"), "S001");
}

TEST_F(CorrectionWindow, BankReceiptInTheMonthLocksEveryReceipt)
{
    start({"INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT) VALUES "
           "('S001', '202405', 'B02', '20240510', '01', 500)"});
    // The class box limits the grid to the A01 receipt, so it has two rows with the captions. The
    // bank receipt belongs to B02, yet it blocks the A01 correction because the check covers the
    // student's whole month.
    box("txtCLASS_NO")->setText(QStringLiteral("A01"));
    load(QStringLiteral("S001"));
    ASSERT_EQ(window->grid()->rows(), 2);
    box("txtRECE_AMT")->setText(QStringLiteral("900"));
    box("txtVERIFY_NAME")->setText(QStringLiteral("林老師"));
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{"此學生已在【Velmont代收】繳費，不可在此作業再繳費！"});
    EXPECT_EQ(receipts(), (QStringList{"A01|1000", "B02|2000", "B02|500"}));
}
