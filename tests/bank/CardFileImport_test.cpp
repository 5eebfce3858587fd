/*
 * Drives the window that reads the bank's student card file and fills in missing card numbers. The
 * fixture opens a school whose students have a missing, a blank, a filled and an empty card, and
 * most tests write a file, put its path in the window and press the button. Messages land in rec
 * and the card column is read back from the database, so a test checks both what the user was told
 * and what was stored. A refused or failed file has to leave the column as it was.
 */
#include "BankFixture.h"
#include "CardFileImport.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// A card record: card number 1-16, student number 132-145, 484 bytes.
QByteArray Card(const char* card, const char* stud, int length = 484)
{
    // Positions count from 1. A length of 483 gives a record one byte short, which the import has
    // to refuse.
    QByteArray r = RecordBytes(length).put(1, QByteArray(card)).put(132, QByteArray(stud)).bytes();
    return r.left(length);
}

class CardImport : public BankFixture {
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        // S001, S002 and S004 lack a card in three ways (NULL, blanks, empty string), while S003
        // has one that must survive. The P right lets the button run.
        openSchool({
            "Insert Into StudentMaster (STUD_NO, NAME_CHI, CARD_NO, VRTL_ACCT_NO) Values ('S001', '王小明', NULL, 1), "
            "('S002', '李美華', '   ', 2), ('S003', '陳大同', '9999000011112222', 3), ('S004', '林一', '', 4)",
            "Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('TESTER', 'StudentDownLoad', 'P')",
        });
        gMrchNo = QStringLiteral("MRCH001");
        // The lower-case name is accepted, and the CUST_INFO names in the refusals also get as far
        // as the content checks, so the name check has to ignore case.
        file = gStudDownloadDir + QStringLiteral("/cust_info_20261217.txt");
    }
    void run(const QString& path)
    {
        frmStudentDownLoad w;
        w.findChild<QLineEdit*>("txtFILE")->setText(path);
        w.findChild<QPushButton*>("cmdUPDATE_DB")->click();
    }
    QStringList cards() { return rows("Select STUD_NO, CARD_NO From StudentMaster Order By STUD_NO"); }
    QString file;
    const QStringList before = {"S001|<NULL>", "S002|", "S003|9999000011112222", "S004|"};  // read trimmed
};

}  // namespace

TEST_F(CardImport, FillsExactlyTheStudentsWithoutACard)
{
    // S001 keeps its first number when a later record brings 4444333322221111. S003 already has a
    // card and S999 is no student of the school; neither stops the import.
    writeFile(file, Card("1111222233334444", "S001") + "\r\n\r\n" + Card("5555666677778888", "S002") + "\r\n" +
                        Card("0000000000000000", "S003") + "\r\n" + Card("4444333322221111", "S001") + "\r\n" +
                        Card("7777", "S999") + "\r\n" + "MRCH001 000005\r\n");
    run(file);
    EXPECT_EQ(rec.texts(), QStringList{"檔案轉入完畢！"});
    EXPECT_EQ(cards(), (QStringList{"S001|1111222233334444", "S002|5555666677778888", "S003|9999000011112222", "S004|"}));
}

TEST_F(CardImport, RefusalsWriteNothing)
{
    // A null content means that no file is written, as the empty path and the missing file need.
    struct Case { QString name; QByteArray content; QString message; QString merchant = "MRCH001"; };
    // Valid for S001, who has no card, so a write made before a later line is refused would show
    // in cards().
    const QByteArray good = Card("1111222233334444", "S001") + "\r\n";
    const QList<Case> cases = {
        {"", {}, "請先選擇檔案！"},
        {"CUST_INFO_missing.txt", {}, "無此檔案！"},
        {"cards.txt", good + "MRCH001\r\n", "檔案名稱錯誤！"},
        {"CUST_INFO_1.csv", good + "MRCH001\r\n", "檔案名稱錯誤！"},
        {"CUST_INFO_2.txt", "\r\n\r\n", "此檔案無內容！"},
        {"CUST_INFO_3.txt", good + "MRCH002\r\n", "此檔案非本學校的檔案，請查明後再轉檔！"},
        // the empty line does not count: the short record is the second
        {"CUST_INFO_4.txt", good + "\r\n" + Card("5555666677778888", "S002", 483) + "\r\nMRCH001\r\n",
         "第 2 筆資料內容長度錯誤，無法轉入此檔！"},
        {"CUST_INFO_5.txt", good + Card("5555666677778888", "S002") + "X\r\nMRCH001\r\n",
         "第 2 筆資料內容長度錯誤，無法轉入此檔！"},
        {"CUST_INFO_6.txt", good + "MRCH001\r\n",
         "園所基本資料缺Velmont銀行特店代號，無法檢查此檔案是否為本學校的檔案！", ""},
    };
    for (const Case& c : cases) {
        const QString path = c.name.isEmpty() ? QString() : gStudDownloadDir + "/" + c.name;
        if (!c.content.isNull())
            writeFile(path, c.content);
        // The merchant number is global, so it is set anew for each case; the last case runs with
        // an empty one.
        gMrchNo = c.merchant;
        rec.clear();
        run(path);
        EXPECT_EQ(rec.texts(), QStringList{c.message}) << c.name.toStdString();
        EXPECT_EQ(cards(), before);
    }
}

TEST_F(CardImport, OnlyATrailerChangesNothingAndAFailedUpdateWritesNothing)
{
    writeFile(file, "MRCH001 000000\r\n");
    run(file);
    EXPECT_EQ(rec.texts(), QStringList{"檔案轉入完畢！"});
    EXPECT_EQ(cards(), before);

    // S001 stands before S002 in the file, so its update must not outlive the failure of the
    // second.
    failOn("StudentMaster", "UPDATE", "NEW.STUD_NO = 'S002'");
    writeFile(file, Card("1111222233334444", "S001") + "\r\n" + Card("5555666677778888", "S002") + "\r\nMRCH001\r\n");
    rec.clear();
    run(file);
    EXPECT_EQ(cards(), before);
    EXPECT_FALSE(rec.texts().contains("檔案轉入完畢！"));
}

TEST_F(CardImport, RightsOfTheButtonAndTheToolbar)
{
    // With U alone the toolbar gets past its own check and then meets the P check of the button.
    // With no right at all it stops earlier, with another message.
    exec("Delete From UserProgFunc");
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('TESTER', 'StudentDownLoad', 'U')");
    frmStudentDownLoad w;
    w.findChild<QPushButton*>("cmdUPDATE_DB")->click();
    w.findChild<QAction*>("tbrTransFile")->trigger();
    EXPECT_EQ(rec.texts(), (QStringList{"無列印權限！", "無列印權限！"}));
    exec("Delete From UserProgFunc");
    frmStudentDownLoad w2;
    rec.clear();
    w2.findChild<QAction*>("tbrTransFile")->trigger();
    EXPECT_EQ(rec.texts(), QStringList{"無轉檔權限！"});
}

TEST_F(CardImport, TheFileIsChosenThroughTheChooser)
{
    frmStudentDownLoad w;
    rec.files.enqueue(file);
    w.findChild<QPushButton*>("cmdCLASS_NO")->click();
    EXPECT_EQ(w.findChild<QLineEdit*>("txtFILE")->text(), file);
    // An ASSERT, because the lines below index the first request.
    ASSERT_EQ(rec.requests.size(), 1);
    EXPECT_EQ(rec.requests[0].caption, "開啟銀行的學生資料檔案 ...");
    EXPECT_EQ(rec.requests[0].directory, gStudDownloadDir);
    // cancelled: the box keeps its path
    rec.files.enqueue(QString());
    w.findChild<QPushButton*>("cmdCLASS_NO")->click();
    EXPECT_EQ(w.findChild<QLineEdit*>("txtFILE")->text(), file);
    // without a usable folder anywhere the chooser starts in the Documents folder
    EXPECT_EQ(ImportDialogFolder("", "/no/such/folder"),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}
