/*
 * Runs the fee import window end to end against a folder tree under serverRoot() and a freshly
 * seeded school database. A test puts payment files in a server folder named after a corporation
 * code, or straight into the pay folder, then opens the window and presses the transfer button.
 * The outcome is read from the recorded message boxes, the status panel, the FeeReceive rows and
 * the pay and done folders. Files pass from server to pay folder to done folder, and what the done
 * folder already holds decides what counts as new. Seed rows and server files have to be in place
 * before the press.
 */
#include "BankFixture.h"
#include "MenuStartChecks.h"
#include "frmFeeReceiveVirtualAcct.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QAction>

namespace {

// Seeds what a successful import needs: two corporation codes, one student with account number 42,
// an open fee and a right on FeeReceiveDownLoad. Tests take away or change single rows to reach
// the refusals.
class ImportWindow : public BankFixture {
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        // The account numbers in the tests' payment lines start with one of these CORP_CODE values
        // followed by the CA_NO, as in 9512345 then 05.
        openSchool({
            "Insert Into CorpMaster (CORP_NO, CA_NO) Values ('00', '05')",
            "Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) Values "
            "('950', 0, 99999, '9512345', '627', 20, 10), ('950', 0, 99999, '9500001', '627', 20, 10)",
            "Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) Values ('S001', '王小明', 42)",
            "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values ('202612', 'A01', 'S001', '01', 3000)",
            "Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('TESTER', 'FeeReceiveDownLoad', 'A')",
        });
    }
    QString server(const QString& code) const { return serverRoot() + "/Fendrel/" + code + "/"; }
    // Assigning to window destroys the one from an earlier open(), so findChild looks in the
    // newest window. processEvents lets work queued while showing run before the test goes on.
    void open()
    {
        window = std::make_unique<frmFeeReceiveVirtualAcct>();
        window->show();
        QApplication::processEvents();
    }
    QString status() { return window->findChild<QLabel*>("stbStatusPanel1")->text(); }
    // click() runs directly connected slots before it returns, which is why the tests can check
    // boxes and rows on the next line.
    void press() { window->findChild<QPushButton*>("cmdTransfer")->click(); }
    std::unique_ptr<frmFeeReceiveVirtualAcct> window;
};

}  // namespace

TEST_F(ImportWindow, FetchesOnlyNewFilesInCodeOrderAndBooksThem)
{
    // The amount field 000000010000 ends up as RECE_AMT 1000, and 000000005000 in a.txt as 500.
    writeFile(server("9512345") + "b.txt", VelmontTransferLine("9512345050000427", "000000010000"));
    writeFile(server("9512345") + "kept.txt", "kept on the server");
    writeFile(server("9500001") + "a.txt", VelmontTransferLine("9500001050000427", "000000005000"));
    // Same name as a server file but different content: a match by name alone must stop the
    // download, and an overwrite would show in the content check below.
    writeFile(gVelmontDoneDir + "kept.txt", "done before");
    open();
    EXPECT_EQ(window->caNo(), "05");
    press();
    EXPECT_EQ(rec.texts(), QStringList{"檔案轉入完畢！\n\na.txt：已轉入，入帳 1 筆\nb.txt：已轉入，入帳 1 筆"});
    EXPECT_EQ(rec.shown.first().title, "檢查");
    EXPECT_EQ(status(), "");
    // both codes' files, the lower code first; the file kept in the done folder not fetched again
    EXPECT_EQ(rows("Select REMK, RECE_AMT From FeeReceive Order By rowid"), (QStringList{"a.txt|500", "b.txt|1000"}));
    EXPECT_EQ(readFile(gVelmontDoneDir + "kept.txt"), QByteArray("done before"));
    EXPECT_TRUE(QFile::exists(gVelmontDoneDir + "a.txt"));
    // A booked file leaves the pay folder, so nothing is left there to be imported twice.
    EXPECT_TRUE(QDir(gVelmontPayDir).entryList(QDir::Files).isEmpty());

    // Nothing new the second time.
    rec.clear();
    // The server folder still holds its files; they are no longer new because their names are in
    // the done folder.
    press();
    EXPECT_EQ(rec.texts(), QStringList{"目前沒有新的銷帳資料！"});
    EXPECT_EQ(status(), "目前沒有新的銷帳資料！");
}

TEST_F(ImportWindow, AMissingServerFolderIsEmpty)
{
    open();
    press();
    EXPECT_EQ(rec.texts(), QStringList{"目前沒有新的銷帳資料！"});
    EXPECT_EQ(ended, 0);
}

TEST_F(ImportWindow, RefusalsAndNothingToDo)
{
    writeFile(server("9512345") + "b.txt", VelmontTransferLine("9512345050000427", "000000010000"));
    // Without a right, the button, the toolbar action and the menu action each refuse with their
    // own recorded text. The empty pay folder shows that the refusal comes before any download.
    exec("Delete From UserProgFunc");
    open();
    press();
    EXPECT_EQ(rec.texts(), QStringList{"無銷帳權限！"});
    rec.clear();
    window->findChild<QAction*>("tbrTransFile")->trigger();
    EXPECT_EQ(rec.texts(), QStringList{"無轉檔權限！"});
    rec.clear();
    window->findChild<QAction*>("mnuTransFile")->trigger();
    EXPECT_EQ(rec.texts(), QStringList{"無銷帳權限！"});
    EXPECT_TRUE(QDir(gVelmontPayDir).entryList(QDir::Files).isEmpty());

    // The letter D is enough as well: the next press gets past the right check and stops at the
    // missing fee data instead.
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('TESTER', 'FeeReceiveDownLoad', 'D')");
    exec("Delete From FeeResult");
    open();
    rec.clear();
    press();
    EXPECT_EQ(rec.texts(), QStringList{"請先輸入學費資料！"});
    EXPECT_TRUE(QDir(gVelmontPayDir).entryList(QDir::Files).isEmpty());

    exec("Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values ('202612', 'A01', 'S001', '01', 3000)");
    // The window is not reopened here, so fee data and codes are read at the press. With both
    // codes blank, b.txt on the server is not reached.
    exec("Update CorpBankSetting Set CORP_CODE = ''");
    rec.clear();
    press();
    EXPECT_EQ(rec.texts(), QStringList{"目前沒有新的銷帳資料！"});
    EXPECT_TRUE(QDir(gVelmontPayDir).entryList(QDir::Files).isEmpty());
}

TEST_F(ImportWindow, NotBookedPaymentsAreNamedInTheClosingBox)
{
    // This account number belongs to no seeded student. The file still counts as taken in, with 0
    // payments booked and 1 listed in the workbook.
    writeFile(server("9512345") + "b.txt", VelmontTransferLine("9512345050000999", "000000010000"));
    open();
    press();
    // nothing booked: not "檔案轉入完畢！"
    EXPECT_EQ(rec.texts(), QStringList{"沒有轉入任何銷帳資料！\n\nb.txt：已轉入，入帳 0 筆，未入帳 1 筆，明細請見：\n　" +
                                       QDir::toNativeSeparators(gVelmontDoneDir + "未入帳清單/b.txt_未入帳.xlsx")});
}

TEST_F(ImportWindow, TheClosingBoxNamesEachFileAndSaysWhenNothingWasImported)
{
    writeFile(server("9512345") + "b.txt", VelmontTransferLine("9512345050000427", "000000010000"));
    writeFile(gVelmontPayDir + "old.txt", VelmontTransferLine("9512345050000427", "000000020000"));
    // REMK holds the name of the imported file, so this row marks old.txt as done although the
    // file lies in the pay folder again.
    exec("Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, REMK) Values "
         "('S001', '202612', 'A01', '20261201', '1', 10, 'old.txt')");
    open();
    press();
    EXPECT_EQ(rec.texts(), QStringList{"檔案轉入完畢！\n\nb.txt：已轉入，入帳 1 筆\nold.txt：此檔案已轉檔過！未再轉入"});
    EXPECT_EQ(status(), "");

    // Every file refused: the box says so and the file waits.
    writeFile(gVelmontPayDir + "x.txt", VelmontTransferLine("7777777050000427", "000000010000"));
    rec.clear();
    // Only x.txt is named, so b.txt and old.txt are not taken up again. Its code 7777777 is not
    // among the seeded ones.
    press();
    EXPECT_EQ(rec.texts(), QStringList{"沒有轉入任何銷帳資料！\n\nx.txt：轉入失敗（檔案中沒有正確的繳款資料），"
                                       "未轉入任何資料，檔案仍保留待下次轉入"});
    EXPECT_TRUE(QFile::exists(gVelmontPayDir + "x.txt"));
}

TEST_F(ImportWindow, AutomaticModeRunsOnceAndCloses)
{
    writeFile(server("9512345") + "b.txt", VelmontTransferLine("9512345050000427", "000000010000"));
    // Has to be set before open(), since the window starts the transfer by itself while events are
    // processed.
    gAutoTransfer = true;
    open();
    QApplication::processEvents();
    EXPECT_EQ(rec.texts(), QStringList{"檔案轉入完畢！\n\nb.txt：已轉入，入帳 1 筆"});
    EXPECT_FALSE(gAutoTransfer);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(count("Select Count(*) From FeeReceive"), 1);

    // The first run cleared the flag, so a second window opens normally: no box, and it stays
    // visible.
    rec.clear();
    open();
    QApplication::processEvents();
    EXPECT_TRUE(rec.texts().isEmpty());
    EXPECT_TRUE(window->isVisible());
}

// A fetched payment file is the owner's alone from the start, as every bank file the system keeps.
TEST_F(ImportWindow, AFetchedPaymentFileIsTheOwnersAlone)
{
    exec("Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE) Values ('951', 0, 99999, '12345')");
    writeFile(server("9512345") + "v.txt", VelmontTransferLine("9512345050000427", "000000010000"));
    writeFile(serverRoot() + "/Fendrel-Ovra/12345/o.txt", "TOTAL 000000");
    // The server copy is made readable for group and others on purpose: a download that took over
    // the source's permissions would fail the mask check below.
    ASSERT_TRUE(QFile::setPermissions(server("9512345") + "v.txt", QFile::ReadOwner | QFile::WriteOwner |
                                                                       QFile::ReadGroup | QFile::ReadOther));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The argument selects the source: false fetches v.txt into the virtual account pay folder,
    // true fetches o.txt into the Ovra one. Called without the window, nothing is booked, so both
    // files stay there to be inspected.
    ASSERT_TRUE(DownloadWriteOffFiles(false));
    ASSERT_TRUE(DownloadWriteOffFiles(true));
    for (const QString& path : {gVelmontPayDir + "v.txt", gOvraPayDir + "o.txt"}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ReadOwner);
        EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions());
    }
}
