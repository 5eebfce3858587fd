// The bill window's dialogs as a person uses them.
#include "BillDialogs.h"
#include "BillFixture.h"
#include "BillLoad.h"
#include "DetailData.h"
#include "ListGrid.h"
#include "RunState.h"
#include "Settings.h"
#include "TempDir.h"
#include "basDate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTextCursor>

namespace {

class BillDialogs : public BillFixture {
protected:
    void SetUp() override
    {
        BillFixture::SetUp();
        // Native settings kept in files go to a directory of this test's own, so remembered titles
        // and signers do not carry over to the next test. It comes before the loading because
        // setPath does not change QSettings objects that already exist.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        LoadFeeData(w);
        // Messages from the loading are dropped, so that a test sees just those of its dialog.
        rec.clear();
    }
    // Replaces the whole table. The text is everything after the first bar; it goes into a quoted
    // SQL literal, so it may not contain a single quote.
    void remarks(const QStringList& rowsIn)  // "seq|text"
    {
        exec("Delete From RemarkSave");
        for (const QString& r : rowsIn)
            exec(QStringLiteral("Insert Into RemarkSave (USER_ID, PROG_ID, DATA_SEQ, REMK) Values ('X', "
                                "'FeeResultVirtualAcct', %1, '%2')")
                     .arg(r.section('|', 0, 0), r.section('|', 1)));
    }
    TempDir settingsDir;
};

}  // namespace

TEST_F(BillDialogs, ChosenFeeItemsGoOntoOneBill)
{
    // A choice left from before, to show that opening the dialog clears it.
    gCombFeeCode = QStringList({"", "old"});
    frmFeeResultVirtualCombineCond d;
    EXPECT_TRUE(gCombFeeCode.isEmpty());
    ListGrid* g = d.grid();
    // The codes of the rows, receipt sources included, each once; "00" named after its first row.
    QStringList items;
    // Row 0 is the heading; column 1, left out here, holds the mark.
    for (int r = 1; r < g->rows(); ++r)
        items << g->textMatrix(r, 0) + ":" + g->textMatrix(r, 2) + ":" + g->textMatrix(r, 3);
    EXPECT_EQ(items, QStringList({"1:01:學費", "2:02:餐點費", "3:1:代收繳費", "4:05:才藝費", "5:00:前期餘額"}));

    // Marks toggle with a click; a range marks every row.
    auto select = [g](int first, int last) {
        g->setRow(first);
        g->selectRows(first, last);
    };
    select(5, 5);
    ToggleGridCheck(g, 1);
    EXPECT_EQ(g->textMatrix(5, 1), "v");
    d.cmdNEXT_STEP_Click();
    EXPECT_EQ(rec.texts(), QStringList({"請輸入單據序號！"}));
    // A blank is not treated like an empty box: it gets the whole-number message, as do 0, a
    // letter and 2.6, which is not rounded. A refused step leaves gCombFeeCode empty.
    for (const char* bad : {" ", "0", "a", "2.6"}) {
        rec.clear();
        d.listSeqBox()->setText(bad);
        d.cmdNEXT_STEP_Click();
        EXPECT_EQ(rec.texts(), QStringList({"【單據序號】必須為 1 以上的整數！"})) << bad;
        EXPECT_TRUE(gCombFeeCode.isEmpty());
    }
    rec.clear();
    d.listSeqBox()->setText("2");
    select(5, 5);
    ToggleGridCheck(g, 1);  // unmarked again
    EXPECT_EQ(g->textMatrix(5, 1), "");
    d.cmdNEXT_STEP_Click();
    EXPECT_EQ(rec.texts(), QStringList({"請先選擇要合併在同一張繳款單的【收費項目】"}));
    rec.clear();
    select(4, 5);
    ToggleGridCheck(g, 1);
    d.cmdNEXT_STEP_Click();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    // Entry 0 is blank and the codes start at 1, in the order of the grid rows.
    EXPECT_EQ(gCombFeeCode, QStringList({"", "05", "00"}));
    EXPECT_EQ(gCombListSeq, "2");

    frmFeeResultVirtualCombineCond again;
    again.cmdCANCEL_Click();
    EXPECT_TRUE(gCombFeeCode.isEmpty());
}

TEST_F(BillDialogs, TheBankDialogOffersBanksWithACodeAndSetsOneClassAtATime)
{
    // bankBox(0) goes with the first option; classBox and bankBox(1) go with the second, which
    // sets one class.
    frmFeeResultVirtualBank d;
    QStringList offered;
    for (int i = 0; i < d.bankBox(0)->count(); ++i)
        offered << d.bankBox(0)->itemText(i);
    EXPECT_EQ(offered, QStringList({"維蒙", "歐拉"}));
    EXPECT_EQ(d.bankBox(1)->count(), 2);
    EXPECT_EQ(d.classBox()->count(), 2);
    EXPECT_EQ(d.classBox()->itemText(1), QStringLiteral("才藝班"));
    EXPECT_TRUE(d.bankBox(0)->isEnabled());
    EXPECT_FALSE(d.classBox()->isEnabled());

    d.cmdNEXT_STEP_Click();
    EXPECT_EQ(rec.texts(), QStringList({"請選擇要代收的銀行"}));
    d.option(1)->click();
    EXPECT_TRUE(d.classBox()->isEnabled());
    EXPECT_FALSE(d.bankBox(0)->isEnabled());
    rec.clear();
    d.cmdNEXT_STEP_Click();
    // Both gaps are reported after one click; the check does not stop at the first.
    EXPECT_EQ(rec.texts(), QStringList({"請選擇班級", "請選擇要代收的銀行"}));
    // A class without a bank: only the bank is asked for.
    rec.clear();
    d.classBox()->setCurrentIndex(1);
    d.cmdNEXT_STEP_Click();
    EXPECT_EQ(rec.texts(), QStringList({"請選擇要代收的銀行"}));
    EXPECT_EQ(column("BANK_NO", 5), QStringList({"", "", "", "", ""}));

    // C02 to 歐拉, Yes: the dialog stays; C01 to 維蒙, No: it closes.
    rec.clear();
    d.classBox()->setCurrentIndex(1);
    d.bankBox(1)->setCurrentIndex(1);
    answer({MsgPort::Answer::Yes, MsgPort::Answer::No});
    d.cmdNEXT_STEP_Click();
    EXPECT_EQ(rec.texts(), QStringList({"該班級已設定完畢，是否要繼續設定其他班級？"}));
    EXPECT_EQ(d.result(), 0);
    EXPECT_EQ(column("BANK_NO", 5), QStringList({"", "", "", "951", ""}));
    EXPECT_EQ(cell(11, "BANK_NICK"), QStringLiteral("歐拉"));
    d.classBox()->setCurrentIndex(0);
    d.bankBox(1)->setCurrentIndex(0);
    d.cmdNEXT_STEP_Click();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    // Rows 4 and 11 keep 951 because the second click touched the rows of C01 alone. Row 12 has no
    // student and stays without a bank.
    EXPECT_EQ(column("BANK_NO", 12), QStringList({"950", "950", "950", "951", "950", "950", "950", "950", "950", "950",
                                                  "951", ""}));
}

TEST_F(BillDialogs, TheDueDateDialogSuggestsADate)
{
    // The clock is set before a dialog is built, as the example is worked out from today. On 16
    // December 2024 it is the end of the next month, 31 January of year 2025 - 1911 = 114; on 15
    // May it is the end of the same month.
    SetDateClock([] { return QDateTime(QDate(2024, 12, 16), QTime(8, 0)); });
    {
        frmDueDateInput d;
        EXPECT_EQ(d.example(), QStringLiteral("例如：民國 114 年 1 月 31 日輸入 1140131"));
        EXPECT_TRUE(d.dateBox()->text().isEmpty());
        d.dateBox()->setText(" 113/12/31 ");
        d.cmdNEXT_STEP_Click();
        // Surrounding blanks are dropped and the slashes stay as typed.
        EXPECT_EQ(d.fDue_Date, "113/12/31");
    }
    SetDateClock([] { return QDateTime(QDate(2024, 5, 15), QTime(8, 0)); });
    frmDueDateInput d;
    EXPECT_EQ(d.example(), QStringLiteral("例如：民國 113 年 5 月 31 日輸入 1130531"));
    d.dateBox()->setText("1130531");
    d.cmdCANCEL_Click();
    EXPECT_EQ(d.fDue_Date, "");
}

TEST_F(BillDialogs, TitlesSignersAndRemarkAreSetAndRemembered)
{
    // Numbers 1 and 4 have no remark and 3 has a blank one, so just boxes 0 and 2 are enabled
    // below.
    remarks({"0|請準時繳費", "2|逾期加收", "3|  "});
    {
        frmFeeResultVirtualRemk d;
        EXPECT_TRUE(d.titleBox()->text().isEmpty());
        // The box of number k offers the remark numbered k; empty or missing ones stay off.
        const bool enabled[] = {true, false, true, false, false};
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(d.remarkCheck(k)->isEnabled(), enabled[k]) << k;
        EXPECT_EQ(d.remarkLabel(2)->toolTip(), QStringLiteral("逾期加收"));

        d.titleBox()->setText("五月繳費通知");
        d.vocaDescBox(0)->setText("園長");
        d.nameBox(0)->setText("王大明");
        d.remarkBox()->setPlainText("AB");
        QTextCursor c = d.remarkBox()->textCursor();
        // A ticked remark goes in at the cursor. From position 1 the four characters of the first
        // move it to 5, so the second lands right behind them and before the B. Unticking takes
        // out that remark's own text and leaves the rest.
        c.setPosition(1);
        d.remarkBox()->setTextCursor(c);
        d.remarkCheck(2)->click();
        EXPECT_EQ(d.remarkBox()->toPlainText(), QStringLiteral("A逾期加收B"));
        EXPECT_EQ(d.remarkBox()->textCursor().position(), 5);
        d.remarkCheck(0)->click();
        EXPECT_EQ(d.remarkBox()->toPlainText(), QStringLiteral("A逾期加收請準時繳費B"));
        d.remarkCheck(2)->click();
        EXPECT_EQ(d.remarkBox()->toPlainText(), QStringLiteral("A請準時繳費B"));

        // One class: C02, then Yes; nothing chosen is refused.
        d.option(1)->setChecked(true);
        d.cmdNEXT_STEP_Click();
        EXPECT_EQ(rec.texts(), QStringList({"請先輸入班級"}));
        rec.clear();
        d.classBox()->setCurrentIndex(1);
        answer({MsgPort::Answer::No});
        d.cmdNEXT_STEP_Click();
        EXPECT_EQ(d.result(), int(QDialog::Accepted));
    }
    EXPECT_EQ(column("LIST_TITLE", 5), QStringList({"", "", "", "五月繳費通知", ""}));
    EXPECT_EQ(cell(11, "PDF_REMK"), QStringLiteral("A請準時繳費B"));
    EXPECT_EQ(cell(11, "PDF_VOCA_NAME_1"), QStringLiteral("王大明"));

    // The next opening shows title and signers again, an empty remark.
    frmFeeResultVirtualRemk d;
    // This is a new dialog, so the title and signer must have been kept outside the first one.
    EXPECT_EQ(d.titleBox()->text(), QStringLiteral("五月繳費通知"));
    EXPECT_EQ(d.vocaDescBox(0)->text(), QStringLiteral("園長"));
    EXPECT_TRUE(d.remarkBox()->toPlainText().isEmpty());
    // A remark of more than 100 characters is refused, not cut.
    d.remarkBox()->setPlainText(QString(101, u'字'));
    rec.clear();
    d.cmdNEXT_STEP_Click();
    EXPECT_EQ(rec.texts(), QStringList({"【列印備註(最多100字)】超過 100 個字，請修改！"}));
    EXPECT_EQ(d.result(), 0);
    // The refusal comes before the remark is written to the row; exactly 100 characters still pass
    // below.
    EXPECT_EQ(cell(1, "PDF_REMK"), "");
    d.remarkBox()->setPlainText(QString(100, u'字'));
    d.cmdNEXT_STEP_Click();
    EXPECT_EQ(cell(1, "PDF_REMK"), QString(100, u'字'));
    EXPECT_EQ(cell(12, "PDF_REMK"), "");  // rows without a student stay empty
}

TEST_F(BillDialogs, TheCommonRemarksAreSavedAsFiveRowsInOneTransaction)
{
    remarks({"1|舊的"});
    frmRemark d;
    // Called by hand, as the dialog is not shown here; it fills the boxes from the table.
    d.Form_Activate();
    EXPECT_EQ(d.remarkBox(1)->toPlainText(), QStringLiteral("舊的"));
    d.mnuClear_Click();
    d.remarkBox(2)->setPlainText("  O'Neil 請繳費  ");
    d.remarkBox(4)->setPlainText("   ");
    // The user changes after the remarks were loaded: the saved rows carry the name in force at
    // the save.
    gUserID = "SECOND";
    d.mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList({"存檔完畢！"}));
    // Box numbers become DATA_SEQ, and the row of user X is gone: the five rows replace the old
    // ones whoever entered them. The text is trimmed, its quote kept, and cleared or blank boxes
    // are stored as empty rows.
    EXPECT_EQ(rows("Select USER_ID, DATA_SEQ, REMK, ENTRY_DATE From RemarkSave Order By DATA_SEQ"),
              QStringList({"SECOND|0||20240510", "SECOND|1||20240510", "SECOND|2|O'Neil 請繳費|20240510",
                           "SECOND|3||20240510", "SECOND|4||20240510"}));

    // A failed insert leaves the stored remarks as they were, without the success box.
    const QStringList before = rows("Select * From RemarkSave Order By DATA_SEQ");
    // The failure comes at number 3 of 0 to 4, in the middle of the save, so neither the new text
    // of box 0 nor the removal of the old rows may remain.
    failOn("RemarkSave", "INSERT", "NEW.DATA_SEQ = 3");
    d.remarkBox(0)->setPlainText("新");
    rec.clear();
    d.mnuSave_Click();
    EXPECT_EQ(rows("Select * From RemarkSave Order By DATA_SEQ"), before);
    EXPECT_FALSE(rec.texts().contains(QStringLiteral("存檔完畢！")));

    // A user with the right Q only may not save.
    gUserRights = QStringList({"", "Q"});
    rec.clear();
    d.mnuSave_Click();
    // The refusal has to be the only message: neither the success box nor one about a failed
    // insert follows.
    EXPECT_EQ(rec.texts(), QStringList({"無存檔權限！"}));
}
