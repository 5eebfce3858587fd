/*
 * Drives the two bank import windows against a temporary school database: the authorisation file
 * stamps UPLOAD_DATE on FeeResult, and the account-card payment file books rows in FeeReceive. The
 * import tests write a file of fixed-width records, press the update button through import(), then
 * compare the recorded messages and the table rows with exact expected values. Most refusal cases
 * put a good record before the bad one, so a file taken only in part would show. rec gathers
 * messages throughout a test, so it is cleared before a further import.
 */
#include "AuthImport.h"
#include "BankFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Authorisation record: date 1-8, card 19-34, bill number 112-126, merchant 127-137; 196 bytes.
QByteArray Auth(const char* date, const char* card, const char* billNo, const char* mrch = "MRCH001", int length = 196)
{
    // put() widens the record when a field passes its end, so left() below cuts it back to the
    // length asked for. The QByteArray casts choose the overload that writes bytes as they are,
    // not the one that encodes to Big5.
    QByteArray r = RecordBytes(length)
                       .put(1, QByteArray(date))
                       .put(19, QByteArray(card))
                       .put(112, QByteArray(billNo))
                       .put(127, QByteArray(mrch))
                       .bytes();
    return r.left(length) + "\r\n";
}

// Account-card payment record: date 1-8, card 69-84, name 89-128, amount 129-141, source 142; 182 bytes.
QByteArray Paid(const char* date, const char* card, const QString& name, const char* amount, const char* code,
                int length = 182)
{
    // The name goes in as a QString and becomes Big5, two bytes for a Chinese character: 王小明 takes
    // 89-94 and blanks fill the rest up to 128. A length of 181 drops just the last blank, and the
    // fields stay whole.
    QByteArray r = RecordBytes(length)
                       .put(1, QByteArray(date))
                       .put(69, QByteArray(card))
                       .put(89, name)
                       .put(129, QByteArray(amount))
                       .put(142, QByteArray(code))
                       .bytes();
    return r.left(length) + "\r\n";
}

// S001 has two classes in 202612 and one in 202611, S002 has one fee line, and S003 has a card but
// no fee line. The expected rows and messages rest on these differences, so a changed seed changes
// them too.
class BankImports : public BankFixture {
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        openSchool({
            "Insert Into StudentMaster (STUD_NO, NAME_CHI, CARD_NO, VRTL_ACCT_NO) Values "
            "('S001', '王小明', '1111222233334444', 1), ('S002', 'Amy Lin', 'aaaa222233334444', 2), "
            "('S003', '陳大同', '5555666677778888', 3)",
            "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values "
            "('202612', 'A01', 'S001', '01', 2000), ('202612', 'B02', 'S001', '01', 2000), "
            "('202611', 'A01', 'S001', '01', 2000), ('202612', 'A01', 'S002', '01', 1000)",
            "Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('TESTER', 'FeeResultDownLoad', 'P'), "
            "('TESTER', 'FeeReceiveDownLoad', 'P')",
        });
        // The merchant number that authorisation records must carry; one with MRCH009 is refused.
        gMrchNo = QStringLiteral("MRCH001");
    }
    // Uses a new window for each call, so no state passes from one import to the next. The import
    // runs inside click(), and its result can be checked on return. Widgets are found by object
    // name; findChild gives null if a name changes.
    template <typename W>
    void import(const QString& path)
    {
        W w;
        w.template findChild<QLineEdit*>("txtFILE")->setText(path);
        w.template findChild<QPushButton*>("cmdUPDATE_DB")->click();
    }
    QStringList stamps() { return rows("Select STUD_NO, FEE_YM, CLASS_NO, UPLOAD_DATE From FeeResult Order By STUD_NO, FEE_YM, CLASS_NO"); }
    // The seeded lines before any stamp, in the order stamps() sorts them: student, month, class.
    const QStringList unstamped = {"S001|202611|A01|<NULL>", "S001|202612|A01|<NULL>", "S001|202612|B02|<NULL>",
                                   "S002|202612|A01|<NULL>"};
};

}  // namespace

TEST_F(BankImports, AuthorisationStampsTheLinesOfEachRecordsStudentAndMonth)
{
    const QString path = gAuthDownloadDir + "/AUTH_TRX_20261220.txt";
    // S00111512 is student S001, ROC year 115 (2026) and month 12, so it stamps both the A01 and
    // B02 lines; S00111511 reaches 202611 alone. The blank line is skipped, the blanks around the
    // merchant number are accepted, and S003 has no fee line, which makes the 1 in the message.
    writeFile(path, Auth("20261220", "1111222233334444", "S00111512") + "\r\n" +
                        Auth("20261221", "1111222233334444", "S00111511", " MRCH001 ") +
                        Auth("20261220", "5555666677778888", "S00311512"));
    const QStringList expected = {"S001|202611|A01|20261221", "S001|202612|A01|20261220", "S001|202612|B02|20261220",
                                  "S002|202612|A01|<NULL>"};
    // The same authorisation file may be imported again and gives the same stamps and message,
    // while a payment file is taken once.
    for (int run = 0; run < 2; ++run) {
        rec.clear();
        import<frmFeeResultDownLoad>(path);
        EXPECT_EQ(rec.texts(), QStringList{"檔案轉入完畢！\r\r其中 1 筆授權資料沒有對應的學費資料，未更新任何資料。"});
        EXPECT_EQ(stamps(), expected);
    }
}

TEST_F(BankImports, AuthorisationRefusalsWriteNothing)
{
    struct Case { QByteArray content; QString message; QString name = "AUTH_TRX_1.txt"; };
    const QByteArray good = Auth("20261220", "1111222233334444", "S00111512");
    // Blank lines are not counted: the overlong record is on the third line, yet the message names
    // record 2. The blank added before its line end makes it 197 bytes. An unknown card brings the
    // student number message, while a card that differs from S002's in letter case alone brings
    // the card message.
    const QList<Case> cases = {
        {good, "檔案名稱錯誤！", "auth.txt"},
        {"\r\n  \r\n", "此檔案無內容！"},
        {good + "\r\n" + Auth("20261220", "1111222233334444", "S00111512", "MRCH001", 196).replace("\r\n", " \r\n"),
         "第 2 筆資料內容長度錯誤，無法轉入此檔！"},
        {good + Auth("20261220", "1111222233334444", "S00111512", "MRCH009"), "第 2 筆資料的學園編號錯誤，無法轉入此檔！"},
        {good + Auth("20261220", "9999999999999999", "S00111512"), "第 2 筆資料的【學號】錯誤，無法轉入此檔！"},
        {good + Auth("20261220", "AAAA222233334444", "S00211512"),
         "第 2 筆資料的【Velmont銀行學生帳卡號】錯誤，無法轉入此檔！"},
        {good + Auth("20261232", "1111222233334444", "S00111512"), "第 2 筆資料的授權日期錯誤，無法轉入此檔！"},
    };
    for (const Case& c : cases) {
        const QString path = gAuthDownloadDir + "/" + c.name;
        writeFile(path, c.content);
        rec.clear();
        import<frmFeeResultDownLoad>(path);
        EXPECT_EQ(rec.texts(), QStringList{c.message}) << c.message.toStdString();
        EXPECT_EQ(stamps(), unstamped);
    }
    rec.clear();
    import<frmFeeResultDownLoad>(QString());
    EXPECT_EQ(rec.texts(), QStringList{"請先選擇檔案！"});
}

TEST_F(BankImports, AuthorisationFailedStampLeavesEveryLineAsItWas)
{
    // The first record stamps 202612 and passes; the second, for 202611, hits the trigger.
    // RAISE(ABORT) undoes only the failing statement, so unstamped rows show that the import takes
    // back the first record as well.
    failOn("FeeResult", "UPDATE", "NEW.FEE_YM = '202611'");
    const QString path = gAuthDownloadDir + "/AUTH_TRX_2.txt";
    writeFile(path, Auth("20261220", "1111222233334444", "S00111512") + Auth("20261221", "1111222233334444", "S00111511"));
    rec.clear();
    import<frmFeeResultDownLoad>(path);
    EXPECT_EQ(stamps(), unstamped);
    EXPECT_FALSE(rec.texts().contains("檔案轉入完畢！"));
}

TEST_F(BankImports, CardPaymentsEqualSharesAreBothBookedAndTheFileIsTakenOnce)
{
    const QString path = gPayDownloadDir + "/PAYMENT_INFO_20261220.txt";
    // 4000 is split over the two 202612 lines of 2000, and the 500, with both paid, goes to the
    // last class, B02. The 202611 line gets nothing. The record with amount 0 books no row and
    // does not refuse the file.
    writeFile(path, Paid("20261220", "1111222233334444", "王小明", "4000", "1") + "\r\n" +
                        Paid("20261220", "1111222233334444", "王小明", "500", "1") +
                        Paid("20261221", "aaaa222233334444", "AMY LIN", "0", "6"));
    import<frmFeeReceiveDownLoad>(path);
    EXPECT_EQ(rec.texts(), QStringList{"檔案轉入完畢！"});
    const QString q = "Select STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, ORI_RECE_AMT, REMK, RECE_NO, "
                      "ENTRY_ID From FeeReceive Order By rowid";
    const QStringList expected = {
        "S001|202612|A01|20261220|1|2000|2000|PAYMENT_INFO_20261220.txt|<NULL>|TESTER",
        "S001|202612|B02|20261220|1|2000|2000|PAYMENT_INFO_20261220.txt|<NULL>|TESTER",
        "S001|202612|B02|20261220|1|500|500|PAYMENT_INFO_20261220.txt|<NULL>|TESTER",
    };
    EXPECT_EQ(rows(q), expected);
    EXPECT_EQ(count("Select Count(*) From FeeReceiveHistory"), 0);
    // The import leaves the file in place, so the second try below is refused for its name and not
    // for a missing file.
    EXPECT_TRUE(QFile::exists(path));
    rec.clear();
    import<frmFeeReceiveDownLoad>(path);
    EXPECT_EQ(rec.texts(), QStringList{"此檔案已轉檔過！"});
    EXPECT_EQ(rows(q), expected);
}

TEST_F(BankImports, CardPaymentRefusalsAndAFailedInsertWriteNothing)
{
    struct Case { QByteArray content; QString message; };
    const QByteArray good = Paid("20261220", "1111222233334444", "王小明", "4000", "1");
    // An inner blank makes the name differ from 王小明, which is reported as a card number error.
    // S003 is a known student without a fee line. The seven-digit date leaves a blank at position
    // 8.
    const QList<Case> cases = {
        {good + Paid("20261220", "1111222233334444", "王 小明", "100", "1"),
         "第 2 筆資料的【Velmont銀行學生帳卡號】錯誤，無法轉入此檔！"},
        {good + Paid("20261220", "5555666677778888", "陳大同", "100", "1"), "第 2 筆資料無【學費計算】資料，無法轉入此檔！"},
        {good + Paid("2026122", "1111222233334444", "王小明", "100", "1"), "第 2 筆資料的繳款日期錯誤，無法轉入此檔！"},
        {good + Paid("20261220", "1111222233334444", "王小明", "100", "1", 181), "第 2 筆資料內容長度錯誤，無法轉入此檔！"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case keeps the message about a file already taken out of the
        // results.
        const QString path = gPayDownloadDir + QStringLiteral("/PAYMENT_INFO_%1.txt").arg(++n);
        writeFile(path, c.content);
        rec.clear();
        import<frmFeeReceiveDownLoad>(path);
        EXPECT_EQ(rec.texts(), QStringList{c.message});
        EXPECT_EQ(count("Select Count(*) From FeeReceive"), 0);
    }
    // 4000 gives 2000 to A01 and 2000 to B02. The insert for B02 fails, and the A01 row must not
    // stay behind.
    failOn("FeeReceive", "INSERT", "NEW.CLASS_NO = 'B02'");
    const QString path = gPayDownloadDir + "/PAYMENT_INFO_9.txt";
    writeFile(path, good);
    rec.clear();
    import<frmFeeReceiveDownLoad>(path);
    EXPECT_EQ(count("Select Count(*) From FeeReceive"), 0);
    EXPECT_FALSE(rec.texts().contains("檔案轉入完畢！"));
}

TEST_F(BankImports, ToolbarAsksForUpdateAddOrPrint)
{
    // The P right from SetUp() has to go first. With A alone the toolbar passes the transfer check
    // and stops at the print right; with no rights it stops at the transfer check.
    exec("Delete From UserProgFunc");
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('TESTER', 'FeeResultDownLoad', 'A')");
    frmFeeResultDownLoad w;
    w.findChild<QAction*>("tbrTransFile")->trigger();
    EXPECT_EQ(rec.texts(), QStringList{"無列印權限！"});
    exec("Delete From UserProgFunc");
    frmFeeReceiveDownLoad w2;
    rec.clear();
    w2.findChild<QAction*>("tbrTransFile")->trigger();
    EXPECT_EQ(rec.texts(), QStringList{"無轉檔權限！"});
}
