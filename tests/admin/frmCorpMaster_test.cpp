/*
 * Takes the institution window from Form_Load through mnuSave_Click and then reads the tables it
 * wrote. start builds a database, closes it and lets the window open its own connections; type and
 * fillComplete fill the boxes, and one and values fetch the stored result. Questions are answered
 * from the queue in rec, so an answer must be queued before the click that asks. The tests that
 * look at how Form_Load opens or fails to open the database make their own window instead of
 * calling start.
 */
#include "AdminFixture.h"
#include "CorpSave.h"
#include "RunState.h"
#include "WindowConventions.h"
#include "frmCorpMaster.h"

#include <QLabel>

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>

namespace {
// What an unfilled code box shows. Left in place, it counts as no code.
const QString kPrompt = QStringLiteral("請輸入銀行所提供的園所編號");

class CorpWindow : public AdminFixture {
protected:
    // Opens the school with the statements, then the window as Corp starts it.
    void start(const QStringList& statements = {})
    {
        openSchool(statements);
        CloseDatabase();  // the window opens its own pairs
        window = std::make_unique<frmCorpMaster>();
        ASSERT_TRUE(window->Form_Load()) << rec.texts().join(u'|').toStdString();
        rec.clear();
    }
    QLineEdit* box(const char* name) { return window->box(QString::fromLatin1(name)); }
    void type(const char* name, const QString& text) { box(name)->setText(text); }
    // The entries that pass every check, with an Ovra code up to 20,000.
    void fillComplete()
    {
        type("txtUNIF_NO", QStringLiteral("22099131"));
        type("txtCORP_NAME_CHI", QStringLiteral("快樂幼兒園"));
        type("txtCORP_NICK_CHI", QStringLiteral("快樂"));
        type("txtCONT_ZIP", QStringLiteral("100"));
        type("txtCONT_ADDR", QStringLiteral("台北市中正區"));
        type("txtCONT_TEL_1_1", QStringLiteral("02"));
        type("txtCONT_TEL_1_2", QStringLiteral("23456789"));
        type("txtCHRG_PRSN", QStringLiteral("王大明"));
        type("txtCHRG_TEL_1_1", QStringLiteral("02"));
        type("txtCHRG_TEL_1_2", QStringLiteral("87654321"));
        type("txtCHRG_TEL_1_3", QStringLiteral("15"));
        type("txtCHRG_MOB_1", QStringLiteral("0912345678"));
        type("txtCORP_CODE_OVRA", QStringLiteral("OV01"));
        type("txtBANK_CODE_OVRA", QStringLiteral("F1"));
        // The checks ask only that a share is not blank, so these two pass. Read as numbers they
        // are stored as 1 and 0, which the save test relies on.
        type("txt_CORP_AMT_OVRA", QStringLiteral("1,500"));
        type("txt_STUD_AMT_OVRA", QStringLiteral("abc"));
    }
    QString one(const QString& sql)
    {
        const QStringList v = values(sql);
        return v.isEmpty() ? QStringLiteral("<none>") : v.join(u'|');
    }

    std::unique_ptr<frmCorpMaster> window;
};

// Two rows share CORP_NO 00 and differ in UNIF_NO, so loading has to choose and saving has to
// reduce them to one. The second telephone has no dash. The AA branch is there for the save to
// rename.
const QStringList kStoredRow{
    "INSERT INTO CorpMaster (CORP_NO, UNIF_NO, MRCH_NO, CORP_NAME_CHI, CORP_NICK_CHI, CONT_ADDR, CONT_ZIP, CONT_TEL_1, "
    "CONT_TEL_2, CONT_FAX, CHRG_PRSN, CHRG_TEL_1, CHRG_TEL_2, CHRG_MOB_1, CHRG_MOB_2, REMK, CA_NO, PDF_VOCA_DESC_1, "
    "PDF_NAME_CHI_1, PDF_REMK) VALUES ('00', '22099131', 'M77', '快樂幼兒園', '快樂', '台北市', '100', "
    "'02-23456789#123', '0223456789', '02-11112222', '王大明', '02-87654321', '', '0912', '', '備註', 'K1', "
    "'園長', '王大明', '簽章備註')",
    "INSERT INTO CorpMaster (CORP_NO, UNIF_NO, CORP_NAME_CHI) VALUES ('00', '04595257', '舊園所')",
    "INSERT INTO QTM00 (BRANCH, BRANCH_DESC, BRANCH_NICK) VALUES ('AA', 'old', 'old')",
};
}  // namespace

TEST_F(CorpWindow, OpensEmptyWithPromptsAndAsksBeforeLeaving)
{
    start();
    for (const char* code : {"txtCORP_CODE_1", "txtCORP_CODE_2", "txtCORP_CODE_OVRA", "txtCORP_CODE_4"}) {
        EXPECT_EQ(box(code)->text(), kPrompt) << code;
        EXPECT_EQ(box(code)->cursorPosition(), 0) << code;  // shown from its start
    }
    EXPECT_EQ(box("txtUNIF_NO")->text(), QString());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Pelmora"));
    // Only minimise and close: the hints are the window's own, so no maximise button.
    EXPECT_TRUE(window->windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);

    const QString question = QStringLiteral("您尚未存檔就離開，將無法執行本系統！請問是否確定要離開？");
    // The question is asked because no institution row is stored yet. No must leave everything as
    // it was: nothing started, nothing ended.
    answer({MsgPort::Answer::No});
    window->mnuEnd_Click();
    EXPECT_EQ(rec.texts(), QStringList{question});
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(ended, 0);

    // The close box with No keeps the window open.
    window->show();
    answer({MsgPort::Answer::No});
    // close() returns false when the window turns the close event down.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(started.isEmpty());

    answer({MsgPort::Answer::Yes});
    // The toolbar button leads to the same question as the menu. Yes starts the main program from
    // ExeFile, ends this one and closes both connections.
    window->tbrList_ButtonClick(QStringLiteral("End"));
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0], root + QStringLiteral("/ExeFile/Dovura"));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(gDbc1, nullptr);
    EXPECT_EQ(gDbc2, nullptr);
}

TEST_F(CorpWindow, LoadsTheRowWithTheLargestNumberAndSplitsTelephones)
{
    // The bank number and the amount bounds decide the boxes: 950 from 0 goes to the boxes ending
    // in 1, 951 from 20001 to those ending in 4.
    start(kStoredRow + QStringList{
        "INSERT INTO CorpBankSetting (CORP_NO, BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, CORP_AMT, STUD_AMT) "
        "VALUES ('00', '950', 0, 20000, '', 'B1', 5, 10)",
        "INSERT INTO CorpBankSetting (CORP_NO, BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, CORP_AMT, STUD_AMT) "
        "VALUES ('00', '951', 20001, 40000, 'O4', 'B4', 2.5, 0)"});
    // 22099131 is loaded rather than 04595257, although both rows carry CORP_NO 00.
    EXPECT_EQ(box("txtUNIF_NO")->text(), QStringLiteral("22099131"));
    EXPECT_EQ(box("txtCORP_NAME_CHI")->text(), QStringLiteral("快樂幼兒園"));
    EXPECT_EQ(box("txtCA_NO")->text(), QStringLiteral("K1"));
    EXPECT_EQ(box("txtMRCH_NO")->text(), QStringLiteral("M77"));
    EXPECT_EQ(box("txtCONT_TEL_1_1")->text(), QStringLiteral("02"));
    EXPECT_EQ(box("txtCONT_TEL_1_2")->text(), QStringLiteral("23456789"));
    EXPECT_EQ(box("txtCONT_TEL_1_3")->text(), QStringLiteral("123"));
    // With no dash to split at, the whole number lands in the area box.
    EXPECT_EQ(box("txtCONT_TEL_2_1")->text(), QStringLiteral("0223456789"));
    EXPECT_EQ(box("txtCONT_TEL_2_2")->text(), QString());
    EXPECT_EQ(box("txtCONT_FAX_2")->text(), QStringLiteral("11112222"));
    EXPECT_EQ(box("txtCONT_FAX_3")->text(), QString());
    EXPECT_EQ(window->findChild<QPlainTextEdit*>(QStringLiteral("txtREMK"))->toPlainText(), QStringLiteral("備註"));
    // A tier row with an empty code shows no prompt; a missing tier keeps its prompt.
    EXPECT_EQ(box("txtCORP_CODE_1")->text(), QString());
    EXPECT_EQ(box("txtBANK_CODE_1")->text(), QStringLiteral("B1"));
    // No row exists for 950 from 20001, unlike the tier above, whose row has an empty code.
    EXPECT_EQ(box("txtCORP_CODE_2")->text(), kPrompt);
    EXPECT_EQ(box("txtCORP_CODE_4")->text(), QStringLiteral("O4"));
    EXPECT_EQ(box("txt_CORP_AMT_4")->text(), QStringLiteral("2.5"));

    // With a stored row, leaving asks nothing.
    window->mnuEnd_Click();
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_EQ(started.size(), 1);
}

TEST_F(CorpWindow, FocusRemovesThePromptOfTheFirstThreeCodeBoxes)
{
    start();
    window->show();
    // Focus events reach the boxes only in an active window, and processEvents delivers them
    // before the checks.
    QApplication::setActiveWindow(window.get());
    box("txtCORP_CODE_2")->setFocus();
    QApplication::processEvents();
    // Taking the focus is enough to clear the prompt; nothing has been typed yet.
    EXPECT_EQ(box("txtCORP_CODE_2")->text(), QString());
    EXPECT_EQ(box("txtCORP_CODE_2")->palette().color(QPalette::Base), QColor(255, 255, 0));
    // Typed text stays black once the box has lost the focus; the box turns white again.
    QTest::keyClicks(box("txtCORP_CODE_2"), QStringLiteral("A1"));
    box("txtCORP_CODE_4")->setFocus();
    QApplication::processEvents();
    // This box has the focus now and still keeps its prompt.
    EXPECT_EQ(box("txtCORP_CODE_4")->text(), kPrompt);
    EXPECT_EQ(box("txtCORP_CODE_2")->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(box("txtCORP_CODE_2")->palette().color(QPalette::Base), QColor(255, 255, 255));
    // The last Ovra code and the fee and share boxes have no field handling.
    EXPECT_NE(box("txtCORP_CODE_4")->palette().color(QPalette::Base), QColor(255, 255, 0));
    box("txtBANK_CODE_1")->setFocus();
    QApplication::processEvents();
    EXPECT_NE(box("txtBANK_CODE_1")->palette().color(QPalette::Base), QColor(255, 255, 0));
    // Enter does not move on from a fee box either.
    QTest::keyClick(box("txtBANK_CODE_1"), Qt::Key_Return);
    EXPECT_TRUE(box("txtBANK_CODE_1")->hasFocus());

    // Enter in the remark moves on instead of starting a line.
    auto* remark = window->findChild<QPlainTextEdit*>(QStringLiteral("txtREMK"));
    remark->setFocus();
    QApplication::processEvents();
    QTest::keyClick(remark, Qt::Key_Return);
    EXPECT_EQ(remark->toPlainText(), QString());
    EXPECT_FALSE(remark->hasFocus());
}

TEST_F(CorpWindow, SaveWritesTheRowTiersAndBranch)
{
    // Two rows are stored here but no bank tiers, so the save has to make all four of them.
    start(kStoredRow);
    fillComplete();
    window->mnuSave_Click();
    ASSERT_EQ(rec.texts(), QStringList{QStringLiteral("存檔完畢")}) << rec.texts().join(u'|').toStdString();

    // Both old rows for 00 are replaced by a single one.
    EXPECT_EQ(one("Select Count(*) From CorpMaster"), QStringLiteral("1"));
    // Fields that fillComplete leaves alone keep what was loaded: M77, K1 and the extension 123.
    // The new extension 15 is added to the other telephone. The second number had no dash and sat
    // whole in the area box, so joining it again puts a dash at its end. ENTRY_ID and MODIFY_ID
    // are empty, not NULL, or the whole joined text would be NULL.
    EXPECT_EQ(one("Select CORP_NO || '/' || UNIF_NO || '/' || MRCH_NO || '/' || CA_NO || '/' || CONT_TEL_1 || '/' || "
                  "CHRG_TEL_1 || '/' || CONT_TEL_2 || '/' || ENTRY_ID || '/' || MODIFY_ID From CorpMaster"),
              QStringLiteral("00/22099131/M77/K1/02-23456789#123/02-87654321#15/0223456789-//"));
    // Signer fields of other windows survive.
    EXPECT_EQ(one("Select PDF_VOCA_DESC_1 || '/' || PDF_NAME_CHI_1 || '/' || PDF_REMK From CorpMaster"),
              QStringLiteral("園長/王大明/簽章備註"));
    // A signer field that was NULL stays NULL and does not become an empty text.
    EXPECT_EQ(one("Select PDF_VOCA_DESC_2 From CorpMaster"), QStringLiteral("<NULL>"));
    // Lengths 8 and 6, written side by side.
    EXPECT_EQ(one("Select Length(ENTRY_DATE) || Length(ENTRY_TIME) From CorpMaster"), QStringLiteral("86"));

    // Velmont tiers made with their bounds, Ovra tiers written, shares read as numbers.
    EXPECT_EQ(values("Select BANK_NO || ':' || AMT_ST || '-' || AMT_END || ':' || CORP_CODE || ':' || BANK_CODE || ':' "
                     "|| CORP_AMT || ':' || STUD_AMT From CorpBankSetting Where BANK_NO <> 'SCH' "
                     "Order By BANK_NO, AMT_ST"),
              (QStringList{"950:0-20000:::0:0", "950:20001-40000:::0:0", "951:0-20000:OV01:F1:1:0",
                           "951:20001-40000:::0:0"}));
    EXPECT_EQ(one("Select BRANCH_DESC || '/' || BRANCH_NICK From QTM00 Where BRANCH = 'AA'"),
              QStringLiteral("快樂幼兒園/快樂"));
    // A real code: no self-collection row.
    EXPECT_EQ(one("Select Count(*) From CorpBankSetting Where BANK_NO = 'SCH'"), QStringLiteral("0"));
    // The window stays as it was.
    EXPECT_EQ(box("txtCORP_CODE_1")->text(), QString());
    EXPECT_EQ(box("txt_CORP_AMT_OVRA")->text(), QStringLiteral("1,500"));
}

TEST_F(CorpWindow, VelmontTiersAreUpdatedInPlaceAndOvraReplaced)
{
    // KEEP and the old entry date mark the Velmont row, so a delete and insert would show. The two
    // Ovra rows have the same bounds, so updating them in place would leave both.
    start(kStoredRow + QStringList{
        "INSERT INTO CorpBankSetting (CORP_NO, BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, CORP_AMT, STUD_AMT, "
        "ENTRY_ID, ENTRY_DATE) VALUES ('00', '950', 0, 20000, 'OLD', 'B', 1, 1, 'KEEP', '20000101')",
        "INSERT INTO CorpBankSetting (CORP_NO, BANK_NO, AMT_ST, AMT_END, CORP_CODE) VALUES ('00', '951', 0, 20000, 'X')",
        "INSERT INTO CorpBankSetting (CORP_NO, BANK_NO, AMT_ST, AMT_END, CORP_CODE) VALUES ('00', '951', 0, 20000, 'Y')"});
    fillComplete();
    type("txtCORP_CODE_1", QStringLiteral("V1"));
    type("txtBANK_CODE_1", QStringLiteral("FV"));
    type("txt_CORP_AMT_1", QStringLiteral(" 1 2 "));
    type("txt_STUD_AMT_1", QStringLiteral("3"));
    // Needed only because a Velmont code in one tier demands one in the other.
    type("txtCORP_CODE_2", QStringLiteral("V2"));
    type("txtBANK_CODE_2", QStringLiteral("FW"));
    type("txt_CORP_AMT_2", QStringLiteral("4"));
    type("txt_STUD_AMT_2", QStringLiteral("5"));
    window->mnuSave_Click();
    // Saving again must find the rows of the first save and add none.
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), (QStringList{QStringLiteral("存檔完畢"), QStringLiteral("存檔完畢")}));
    // V1 and 12, from the typed 1 2 with its spaces dropped, are new; the entry fields are the old
    // ones.
    EXPECT_EQ(values("Select CORP_CODE || ':' || CORP_AMT || ':' || ENTRY_ID || ':' || ENTRY_DATE From CorpBankSetting "
                     "Where BANK_NO = '950' And AMT_END = 20000"),
              QStringList{"V1:12:KEEP:20000101"});
    // One row for each lower bound, 0 and 20001: the duplicates are gone and the second save left
    // none behind.
    EXPECT_EQ(values("Select Count(*) From CorpBankSetting Where BANK_NO = '951' Group By AMT_ST Order By AMT_ST"),
              (QStringList{"1", "1"}));
    EXPECT_EQ(one("Select Count(*) From CorpMaster"), QStringLiteral("1"));
}

TEST_F(CorpWindow, NoCodesSavesEmptyTiersAndTheSchoolRow)
{
    start();
    fillComplete();
    // Takes away the only code that fillComplete enters, so the save asks whether to go on without
    // one.
    type("txtCORP_CODE_OVRA", kPrompt);
    answer({MsgPort::Answer::Yes});
    window->mnuSave_Click();
    // The question comes before it in the list, hence last().
    EXPECT_EQ(rec.texts().last(), QStringLiteral("存檔完畢"));
    // Both Ovra tiers are still written, with empty codes.
    EXPECT_EQ(values("Select BANK_NO || ':' || CORP_CODE From CorpBankSetting Where BANK_NO = '951' Order By AMT_ST"),
              (QStringList{"951:", "951:"}));
    // The SCH row is there only when no tier has a real code; the save with OV01 leaves none.
    EXPECT_EQ(one("Select Count(*) From CorpBankSetting Where BANK_NO = 'SCH'"), QStringLiteral("1"));
    // The prompt was cleared before the checks and shows no more.
    EXPECT_EQ(box("txtCORP_CODE_OVRA")->text(), QString());
}

TEST_F(CorpWindow, FailedCheckWritesNothingAndFocusesTheNumber)
{
    start(kStoredRow);
    fillComplete();
    window->show();
    QApplication::setActiveWindow(window.get());
    type("txtUNIF_NO", QStringLiteral(" "));
    // The name is blank as well, but only the first failed check speaks.
    type("txtCORP_NAME_CHI", QString());
    window->mnuSave_Click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("【統一編號】不可空白！")});
    EXPECT_TRUE(box("txtUNIF_NO")->hasFocus());
    // Still both rows: a save that passes would have left one.
    EXPECT_EQ(one("Select Count(*) From CorpMaster"), QStringLiteral("2"));
}

TEST_F(CorpWindow, SaveThatFailsMidwayLeavesTheOldRow)
{
    // The branch update fails: nothing of the save may stay.
    start(kStoredRow);
    // Dropped after the window has loaded, so only the save meets the missing table.
    runDirect({"DROP TABLE QTM00"});
    fillComplete();
    window->mnuSave_Click();
    ASSERT_EQ(rec.shown.size(), 1) << rec.texts().join(u'|').toStdString();
    EXPECT_EQ(rec.shown[0].title, QStringLiteral("Pelmora  執行資料庫錯誤"));
    EXPECT_TRUE(rec.shown[0].text.contains(QStringLiteral("Update QTM00")));
    // Both old rows are back, including the one a completed save would have removed.
    EXPECT_EQ(values("Select UNIF_NO From CorpMaster Order By UNIF_NO"), (QStringList{"04595257", "22099131"}));
    EXPECT_EQ(one("Select CONT_TEL_1 From CorpMaster Where UNIF_NO = '22099131'"), QStringLiteral("02-23456789#123"));
    // None were stored before, so a row here would be a leftover of the failed save.
    EXPECT_EQ(one("Select Count(*) From CorpBankSetting"), QStringLiteral("0"));
}

TEST_F(CorpWindow, LowerCaseLocalOpensTheShippedDatabase)
{
    openSchool(kStoredRow);
    CloseDatabase();
    // The blank first line shows that the entry need not stand at the top of Connect.txt, and the
    // lower case that (local) is matched without regard to case.
    writeConnect("\r\nAPP.PATH=(local)\r\n");
    frmCorpMaster w;
    ASSERT_TRUE(w.Form_Load()) << rec.texts().join(u'|').toStdString();
    // (local) stands for the database folder of the installation itself.
    EXPECT_EQ(gDbPath, root + QStringLiteral("/Database/Dovura.mdb"));
    EXPECT_EQ(gCorpNo, QStringLiteral("00"));
    EXPECT_EQ(gRegionCode, QStringLiteral("TWN"));
    EXPECT_EQ(w.box(QStringLiteral("txtUNIF_NO"))->text(), QStringLiteral("22099131"));
}

TEST_F(CorpWindow, NoLocationEndsWithoutWindow)
{
    openSchool();
    CloseDatabase();
    writeConnect("APP.PATH=\r\n");
    frmCorpMaster w;
    // An empty location makes Form_Load return false without a word, unlike a location that cannot
    // be opened, which brings up a message.
    EXPECT_FALSE(w.Form_Load());
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(CorpWindow, HelpOpensTheDocumentOrSaysItIsMissing)
{
    start();
    window->mnuHelp_Click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("輔助說明檔遺失！")});
    QDir().mkpath(root + QStringLiteral("/說明"));
    QFile doc(root + QStringLiteral("/說明/Pelmora.doc"));
    // An empty file will do: only its presence decides between opening it and the message.
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();
    window->tbrList_ButtonClick(QStringLiteral("Help"));
    // The request to open it ends in the recorder, so no program starts.
    EXPECT_EQ(rec.openedPaths(), QStringList{root + QStringLiteral("/說明/Pelmora.doc")});
}

TEST_F(CorpWindow, StaysAtLeastItsSmallestSizeAndTheRemarkFollows)
{
    start();
    window->show();
    // Far below the minimum, so the window has to hold its own size.
    window->resize(100, 100);
    QApplication::processEvents();
    EXPECT_GE(window->width(), Twips(12000));
    EXPECT_GE(window->height(), Twips(9000));
    window->resize(Twips(15000), Twips(10500));
    QApplication::processEvents();
    auto* remark = window->findChild<QPlainTextEdit*>(QStringLiteral("txtREMK"));
    // The remark takes the width that is left: 15000 less 3900 for its place and margin and 450
    // for the shift to the right, 10650 twips.
    EXPECT_EQ(remark->width(), Twips(15000 - 3900 - 450));
}

TEST_F(CorpWindow, AtItsNormalSizeTheRemarkShowsWholeAboveTheStatusBar)
{
    start();
    window->show();
    QApplication::processEvents();
    auto* remark = window->findChild<QPlainTextEdit*>(QStringLiteral("txtREMK"));
    auto* status = window->findChild<QStatusBar*>(QStringLiteral("stbStatus"));
    // The remark's own coordinates need not be the window's, so its lower edge is mapped before it
    // is compared with the status bar. As a lambda it is measured anew after each resize.
    const auto bottomInWindow = [&] { return remark->mapTo(window.get(), QPoint(0, remark->height())).y(); };
    // Every control stands 450 twips right of its place, room for the bank-tier labels.
    EXPECT_EQ(remark->pos(), QPoint(Twips(3345 + 450), Twips(7785)));
    EXPECT_EQ(remark->height(), Twips(1110));
    EXPECT_EQ(remark->width(), window->width() - Twips(3900 + 450));
    // Every label at the window's one size, the long bank-tier ones too, each shown whole.
    for (QLabel* l : window->findChildren<QLabel*>()) {
        // Only filled labels whose name starts with lbl are measured.
        if (l->text().isEmpty() || !l->objectName().startsWith("lbl"))
            continue;
        EXPECT_EQ(l->font().pointSizeF(), 11.25) << l->objectName().toStdString();
        // The text in its own font must fit the label's width, or its end would be cut off.
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << l->objectName().toStdString();
    }
    EXPECT_LE(bottomInWindow(), status->y());
    // The viewport is the part inside the frame, so this counts lines that can really be read.
    EXPECT_GE(remark->viewport()->height(), 3 * remark->fontMetrics().lineSpacing());
    // Made as low as it goes, the window still shows two whole lines of the remark.
    window->resize(window->width(), 100);
    QApplication::processEvents();
    EXPECT_GE(window->height(), Twips(9000));
    EXPECT_LE(bottomInWindow(), status->y());
    EXPECT_GE(remark->viewport()->height(), 2 * remark->fontMetrics().lineSpacing());
    // Higher, the remark grows with it.
    const int low = remark->height();
    // The remark takes all 90 extra pixels, so nothing else in the window grows with the height.
    window->resize(window->width(), window->height() + 90);
    QApplication::processEvents();
    EXPECT_EQ(remark->height(), low + 90);
}

TEST_F(CorpWindow, UnreachableDatabaseEndsAfterTheConnectionMessage)
{
    openSchool();
    CloseDatabase();
    // The folder nowhere does not exist under the test's root, so the connection cannot be made.
    writeConnect(QStringLiteral("APP.PATH=%1/nowhere/Dovura.mdb;UID=;PWD=;\r\n").arg(root).toUtf8());
    frmCorpMaster w;
    EXPECT_FALSE(w.Form_Load());
    // Exactly one message, although the window opens two connection pairs: it gives up at the
    // first failure.
    ASSERT_EQ(rec.shown.size(), 1) << rec.texts().join(u'|').toStdString();
    EXPECT_EQ(rec.shown[0].text, QStringLiteral("連線失敗"));
    EXPECT_EQ(rec.shown[0].title, QStringLiteral("注意"));
    // No connection is left behind for the caller to close.
    EXPECT_EQ(gDbc1, nullptr);
}
