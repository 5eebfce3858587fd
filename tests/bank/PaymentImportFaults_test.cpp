// Damaged, renamed, same-named and concurrent payment files through the real imports.
#include "BankFixture.h"
#include "Big5.h"
#include "OvraImport.h"
#include "VelmontImport.h"
#include "frmFeeReceiveVirtualAcct.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <sqlite3.h>

namespace {

const QString kNo42 = QStringLiteral("9512345050000427");  // code 9512345, prefix 05, account 000042

// Velmont transfer record: date 19-26, channel 40-43, tenths 44-55, kind 57, number 58-73,
// payer's bank 84-86; 90 bytes.
QByteArray Velmont(const char* tenths, const QString& number = kNo42, const QByteArray& date = "20261205")
{
    return RecordBytes(90)
        .put(19, date)
        .put(40, QByteArray("ATM"))
        .put(44, QByteArray(tenths))
        .put(57, QByteArray("C"))
        .put(58, number)
        .put(84, QByteArray("950"))
        .bytes();
}

// Velmont collection record: bank date 1-8, payment date 9-16, number 17-32, amount 33-41,
// channel 46-53; blanks up to the length (0: it ends with the channel).
QByteArray VelmontCollection(const QByteArray& amount, const QByteArray& channel, const QString& number = kNo42,
                             int length = 60)
{
    return RecordBytes(length)
        .put(1, QByteArray("20261206"))
        .put(9, QByteArray("20261205"))
        .put(17, number)
        .put(33, amount)
        .put(46, channel)
        .bytes();
}

// Ovra transfer record: ROC dates 14-21 and 109-116, kind 22-23, amount 25-36, fee 37-38,
// channel 52, due day and account 66-75, code 100-104; 120 bytes.
QByteArray OvraTransfer(const char* amount, const char* fee = "07")
{
    return RecordBytes(120)
        .put(14, QByteArray("01151205"))
        .put(22, QByteArray("CR"))
        .put(25, QByteArray(amount))
        .put(37, QByteArray(fee))
        .put(52, QByteArray("5"))
        .put(66, QByteArray("1205120042"))
        .put(100, QByteArray("12345"))
        .put(109, QByteArray("01151204"))
        .bytes();
}

// Ovra collection record: number 1-16, ROC dates 17-24 and 74-81, channel 25, amount 50-58,
// fee 59-61; 90 bytes.
QByteArray OvraCollection(const char* number, const char* amount)
{
    return RecordBytes(90)
        .put(1, QByteArray(number))
        .put(17, QByteArray("01151206"))
        .put(25, QByteArray("C"))
        .put(50, QByteArray(amount))
        .put(59, QByteArray("020"))
        .put(74, QByteArray("01151205"))
        .bytes();
}

QByteArray Lines(const QList<QByteArray>& records)
{
    QByteArray out;
    for (const QByteArray& r : records)
        out += r + "\r\n";
    return out;
}

// Line number and reason of each listed payment.
QStringList ListedReasons(const QString& path)
{
    QStringList out;
    const QJsonArray rows = ReadSheet(path);
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QJsonArray row = rows[r].toArray();
        out << QString::number(row[1].toArray()[0].toInt()) + u'|' + row[5].toArray()[0].toString();
    }
    return out;
}

// Another seat: a second connection to the database.
struct OtherSeat {
    sqlite3* db = nullptr;
    explicit OtherSeat(const QString& file)
    {
        sqlite3_open(file.toUtf8().constData(), &db);
        sqlite3_busy_timeout(db, 0);
    }
    ~OtherSeat() { sqlite3_close(db); }
    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

struct BusyTimeout {
    explicit BusyTimeout(int ms) { SetDatabaseBusyTimeout(ms); }
    ~BusyTimeout() { SetDatabaseBusyTimeout(kDefaultBusyTimeoutMs); }
};

const QString kReceipts = QStringLiteral(
    "Select STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, REMK From FeeReceive Order By rowid");

class PaymentFaults : public BankFixture {
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        openSchool({
            "Insert Into CorpMaster (CORP_NO, CA_NO) Values ('00', '05')",
            "Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) Values "
            "('950', 0, 99999, '9512345', '627', 20, 10)",
            "Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO, END_YN) Values ('S001', '王小明', 42, 'N')",
            "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values "
            "('202612', 'A01', 'S001', '01', 3000), ('202612', 'B02', 'S001', '01', 2000)",
        });
        setup.payDir = gVelmontPayDir;
        setup.doneDir = gVelmontDoneDir;
        setup.caNo = QStringLiteral("05");
        setup.bankNo = QStringLiteral("950");
        setup.status = [this](const QString& s) { statuses << s; };
    }
    void place(const QString& name, const QByteArray& bytes) { writeFile(gVelmontPayDir + name, bytes); }
    QString list(const QString& name) const
    {
        return gVelmontDoneDir + QStringLiteral("未入帳清單/") + name + QStringLiteral("_未入帳.xlsx");
    }
    QString native(const QString& path) const { return QDir::toNativeSeparators(path); }
    ImportSetup setup;
    QStringList statuses;
};

// 4000 by ATM: A01 takes the 3000 it owes, B02 1000.
const QStringList kGoodRows = {"S001|202612|A01|20261205|1|3000|%1", "S001|202612|B02|20261205|1|1000|%1"};
QStringList GoodRows(const QString& file)
{
    QStringList out;
    for (const QString& r : kGoodRows)
        out << r.arg(file);
    return out;
}

}  // namespace

TEST_F(PaymentFaults, DamagedFilesAndRecordsOneFileAtATime)
{
    QByteArray random(4096, Qt::Uninitialized);
    QRandomGenerator gen(7);
    for (char& c : random)
        c = char(gen.bounded(256));
    struct Case {
        QString name;
        QByteArray bytes;
        QStringList receipts;
        QStringList listed;  // line|reason of the not-booked list
        QString box;
        bool done;           // the file ends in the done folder (else it waits)
    };
    // A heading whose bytes 17-23 are no code of the institution's is passed over.
    const QString header = QStringLiteral("H20261205 BANK REPORT 0000000001");
    const QList<Case> cases = {
        {"good.txt", Lines({header.toLatin1(), Velmont("000000040000")}), GoodRows("good.txt"), {},
         "檔案轉入完畢！\n\ngood.txt：已轉入，入帳 1 筆", true},
        {"amounts.txt",
         Lines({Velmont("000000040000"), Velmont("00000004X000"), Velmont("0000004000.0"), Velmont("00000004E003"),
                Velmont("000,00040000"), Velmont("999999999999"), Velmont("000010000010")}),
         GoodRows("amounts.txt"),
         {"2|金額不是數字", "3|金額不是數字", "4|金額不是數字", "5|金額不是數字", "6|金額超過上限", "7|金額超過上限"},
         "檔案轉入完畢！\n\namounts.txt：已轉入，入帳 1 筆，未入帳 6 筆，明細請見：\n　" + native(list("amounts.txt")), true},
        {"cut.txt",
         Lines({Velmont("000000040000"), Velmont("000000040000").left(80),
                Velmont("000000040000", QStringLiteral("951234505000042"))}),
         GoodRows("cut.txt"), {"2|資料長度不足", "3|虛擬帳號不完整"},
         "檔案轉入完畢！\n\ncut.txt：已轉入，入帳 1 筆，未入帳 2 筆，明細請見：\n　" + native(list("cut.txt")), true},
        {"nocode.txt", Lines({Velmont("000000040000", QStringLiteral("8888888050000427"))}), {}, {},
         "沒有轉入任何銷帳資料！\n\nnocode.txt：轉入失敗（檔案中沒有正確的繳款資料），未轉入任何資料，檔案仍保留待下次轉入",
         false},
        {"onlybad.txt", Lines({Velmont("00000004X000")}), {}, {},
         "沒有轉入任何銷帳資料！\n\nonlybad.txt：轉入失敗（檔案中沒有正確的繳款資料），未轉入任何資料，檔案仍保留待下次轉入",
         false},
        {"random.bin", random, {}, {},
         "沒有轉入任何銷帳資料！\n\nrandom.bin：轉入失敗（檔案中沒有正確的繳款資料），未轉入任何資料，檔案仍保留待下次轉入",
         false},
        {"blank.txt", "\r\n\r\n", {}, {}, "沒有轉入任何銷帳資料！\n\nblank.txt：此檔案無內容！", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        exec("Delete From FeeReceive");
        exec("Delete From FeeReceiveHistory");
        place(c.name, c.bytes);
        const ImportSummary s = ImportVelmontPayments(setup);
        EXPECT_EQ(rows(kReceipts), c.receipts);
        EXPECT_EQ(count("Select Count(*) From FeeReceiveHistory"), c.receipts.isEmpty() ? 0 : 1);
        EXPECT_EQ(ImportSummaryText(s), c.box);
        EXPECT_EQ(QFile::exists(gVelmontDoneDir + c.name), c.done);
        EXPECT_EQ(QFile::exists(gVelmontPayDir + c.name), !c.done);
        if (c.listed.isEmpty())
            EXPECT_FALSE(QFile::exists(list(c.name)));
        else
            EXPECT_EQ(ListedReasons(list(c.name)), c.listed);
        QFile::remove(gVelmontPayDir + c.name);
    }
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join(u'|').toStdString();
}

TEST_F(PaymentFaults, AFileLargerThanAnyBankSendsIsRefusedUnread)
{
    QFile big(gVelmontPayDir + "huge.txt");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(Lines({Velmont("000000040000")}));
    ASSERT_TRUE(big.resize((50LL << 20) + 1));  // sparse: nothing of it is real data
    big.close();
    const ImportSummary s = ImportVelmontPayments(setup);
    EXPECT_EQ(ImportSummaryText(s), "沒有轉入任何銷帳資料！\n\nhuge.txt：轉入失敗（檔案過大，不是銀行的繳款檔案），"
                                    "未轉入任何資料，檔案仍保留待下次轉入");
    EXPECT_TRUE(QFile::exists(gVelmontPayDir + "huge.txt"));
    EXPECT_EQ(count("Select Count(*) From FeeReceive"), 0);
}

TEST_F(PaymentFaults, OvraRecordsBreakingTheirLayoutAreListed)
{
    exec("Update CorpMaster Set CA_NO = '12'");
    exec("Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) Values "
         "('951', 0, 99999, '12345', '951', 10, 0)");
    setup.payDir = gOvraPayDir;
    setup.doneDir = gOvraDoneDir;
    setup.caNo = "12";
    setup.bankNo = "951";
    writeFile(gOvraPayDir + "OV.txt",
              Lines({OvraTransfer("000000003000"), OvraTransfer("00000000300X"), OvraTransfer("000000003000", "0X"),
                     OvraTransfer("000000003000").left(110), OvraCollection("123451205120042", "000003000"),
                     OvraCollection("12345120512A0427", "000003000"), QByteArray("TOTAL 000006")}));
    const ImportSummary s = ImportOvraPayments(setup);
    // the counter payment of 1151204 (20261204) to A01
    EXPECT_EQ(rows(kReceipts), QStringList{"S001|202612|A01|20261204|7|3000|OV.txt"});
    EXPECT_EQ(ListedReasons(gOvraDoneDir + "未入帳清單/OV.txt_未入帳.xlsx"),
              (QStringList{"2|金額不是數字", "3|金額不是數字", "4|資料長度不足", "5|虛擬帳號不完整", "6|虛擬帳號不完整"}));
    EXPECT_EQ(s.notBookedCount, 5);
}

// A record that ends before its collection code is whole cannot be told to be another's: it is
// listed and counted beside the good one, for either bank.
TEST_F(PaymentFaults, ARecordCutShortBeforeItsCollectionCodeIsListedAndCounted)
{
    exec("Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) Values "
         "('951', 0, 99999, '12345', '951', 10, 0)");
    // Velmont collection record: dates 1-8 and 9-16, number 17-32 (code 17-23), amount 33-41.
    const QByteArray velmontStore = VelmontCollection("000001000", "STORE");
    struct Case {
        bool ovra;
        QString name;
        QByteArray cut;
        bool ended = true;  // the cut line has its line end
    };
    const QList<Case> cases = {
        {false, "VT60.txt", Velmont("000000020000").left(60)},  // transfer, code 58-64 cut at 60
        {false, "VT57.txt", Velmont("000000020000").left(57)},  // transfer, its kind and no code
        {false, "VC20.txt", velmontStore.left(20)},             // collection, code 17-23 cut at 20
        {false, "VC45.txt", velmontStore.left(45)},             // collection, its code whole, cut before its channel
        // A transfer cut before its kind, with or without its line end.
        {false, "VT50.txt", Velmont("000000020000").left(50), false},
        {false, "VT50e.txt", Velmont("000000020000").left(50)},
        {true, "OT100.txt", OvraTransfer("000000001000").left(100)},  // transfer, code 100-104 cut
        {true, "OT60.txt", OvraTransfer("000000001000").left(60)},
        {true, "OC3.txt", OvraCollection("1234512061200427", "000001000").left(3)},  // code 1-5 cut
        {true, "OT15.txt", OvraTransfer("000000001000").left(15), false},  // transfer cut before its kind
        {true, "OT15e.txt", OvraTransfer("000000001000").left(15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        exec("Delete From FeeReceive");
        exec("Delete From FeeReceiveHistory");
        exec(QStringLiteral("Update CorpMaster Set CA_NO = '%1'").arg(c.ovra ? "12" : "05"));
        setup.payDir = c.ovra ? gOvraPayDir : gVelmontPayDir;
        setup.doneDir = c.ovra ? gOvraDoneDir : gVelmontDoneDir;
        setup.caNo = c.ovra ? "12" : "05";
        setup.bankNo = c.ovra ? "951" : "950";
        writeFile(setup.payDir + c.name, Lines({c.ovra ? OvraTransfer("000000003000") : Velmont("000000040000")}) + c.cut +
                                             (c.ended ? "\r\n" : ""));
        const ImportSummary s = c.ovra ? ImportOvraPayments(setup) : ImportVelmontPayments(setup);
        EXPECT_EQ(rows(kReceipts), c.ovra ? QStringList{"S001|202612|A01|20261204|7|3000|" + c.name} : GoodRows(c.name));
        const QString list = setup.doneDir + "未入帳清單/" + c.name + "_未入帳.xlsx";
        EXPECT_EQ(ImportSummaryText(s), "檔案轉入完畢！\n\n" + c.name + "：已轉入，入帳 1 筆，未入帳 1 筆，明細請見：\n　" +
                                            native(list));
        EXPECT_EQ(ListedReasons(list), QStringList{"2|資料長度不足"});
        EXPECT_EQ(s.notBookedCount, 1);
    }
}

// Lines whose bytes show they are not the institution's records are passed over: a heading, and
// records whose code, whole or begun, is no code of the bank's. Where the kind is there, a line
// without its end is judged by its code too.
TEST_F(PaymentFaults, LinesThatShowAnotherCodeOrNoRecordArePassedOver)
{
    exec("Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) Values "
         "('951', 0, 99999, '12345', '951', 10, 0)");
    // Velmont collection record of code 8888888: dates 1-8 and 9-16, number 17-32, amount 33-41.
    const QByteArray otherStore = VelmontCollection("000001000", "STORE", "8888888050000427");
    QByteArray otherOvraTransfer = OvraTransfer("000000001000");
    otherOvraTransfer.replace(99, 5, "99999");
    struct Case {
        bool ovra;
        QString name;
        QByteArray file;
    };
    const QByteArray velmont = Lines({Velmont("000000040000")});
    const QByteArray ovra = Lines({OvraTransfer("000000003000")});
    const QList<Case> cases = {
        {true, "OH.txt", Lines({QByteArray("OVRA BANK 20261206 PAYMENTS"), OvraTransfer("000000003000")})},  // kind "YM", code "OVRA"
        {false, "VS40.txt", velmont + Lines({otherStore.left(40)})},  // short, its code whole and another's
        {false, "VS55.txt", velmont + Lines({otherStore.left(55)})},  // as long as a collection record
        // "EPOR" begins no code, and "OR" where a transfer holds its date begins no date
        {false, "VH20.txt", velmont + Lines({QByteArray("H20261205 BANK REPORT 0000000001").left(20)})},
        {false, "VT70.txt", velmont + Velmont("000000020000", "8888888050000427").left(70)},  // kind "C", no end
        {true, "OC30.txt", ovra + Lines({OvraCollection("9999912061200427", "000001000").left(30)})},
        {true, "OC17.txt", ovra + Lines({QByteArray("99999 OVRA REPORT")})},  // a transfer's date: "PORT"
        {true, "OT110.txt", ovra + otherOvraTransfer.left(110)},  // kind "CR", no end
        // the Velmont bank's code is not the Ovra bank's
        {true, "OC9.txt", ovra + Lines({OvraCollection("9512312061200427", "000001000").left(40)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        exec("Delete From FeeReceive");
        exec("Delete From FeeReceiveHistory");
        setup.payDir = c.ovra ? gOvraPayDir : gVelmontPayDir;
        setup.doneDir = c.ovra ? gOvraDoneDir : gVelmontDoneDir;
        setup.caNo = c.ovra ? "12" : "05";
        setup.bankNo = c.ovra ? "951" : "950";
        writeFile(setup.payDir + c.name, c.file);
        const ImportSummary s = c.ovra ? ImportOvraPayments(setup) : ImportVelmontPayments(setup);
        EXPECT_EQ(rows(kReceipts), c.ovra ? QStringList{"S001|202612|A01|20261204|7|3000|" + c.name} : GoodRows(c.name));
        EXPECT_EQ(ImportSummaryText(s), "檔案轉入完畢！\n\n" + c.name + "：已轉入，入帳 1 筆");
        EXPECT_EQ(s.notBookedCount, 0);
        EXPECT_FALSE(QFile::exists(setup.doneDir + "未入帳清單/" + c.name + "_未入帳.xlsx"));
    }
}

namespace {

// Per not-booked list its rows "line|amount|reason" (an empty amount as ""), every list read by
// openpyxl in one go; a list that is not there has no rows.
QHash<QString, QStringList> ListedRowsOf(const QStringList& paths)
{
    const QString script = QStringLiteral(
        "import json, os, sys, openpyxl\n"
        "out = {}\n"
        "for path in sys.argv[1:]:\n"
        "    if not os.path.exists(path):\n"
        "        continue\n"
        "    ws = openpyxl.load_workbook(path).worksheets[0]\n"
        "    out[path] = ['%g|%s|%s' % (r[1], '' if r[4] is None else '%g' % r[4], r[5])\n"
        "                 for r in ws.iter_rows(min_row=2, values_only=True)]\n"
        "print(json.dumps(out, ensure_ascii=False))\n");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + paths);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QHash<QString, QStringList> out;
    const QJsonObject lists = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    for (auto it = lists.begin(); it != lists.end(); ++it)
        for (const QJsonValue& row : it.value().toArray())
            out[it.key()] << row.toString();
    return out;
}

// One kind of record as the bank writes it, by its fields; worked out by hand from the layouts.
struct RecordKind {
    const char* name;
    bool ovra;
    int length;
    QList<QPair<int, QByteArray>> fields;  // 1-based position, bytes
    int whole;          // the shortest line that is a whole record: booked from there on
    int amountFrom;     // a cut line shows its amount from this length on (0 never)
    const char* shown;  // the amount the list shows
    const char* booked; // RECE_CODE|RECE_AMT of the history row of the whole record
    int blanksMakeWhole = 0;  // the cut that three blanks after it make a whole record (0 none)
    // The cuts after which a full-width blank or a character outside ASCII stands where "POST"
    // ends or its blanks do: neither the post office nor a store, listed.
    int postFrom = 0, postTo = 0;
    // The cuts after which a character outside ASCII stands on the transfer's kind: the kind reads
    // as that text, the line as no record of ours.
    QList<int> kindText = {};
    // The cut after which a character outside ASCII begins the channel: it reads as a store's
    // name in Chinese, as the layout reads it (RECE_CODE|RECE_AMT).
    int storeName = 0;
    const char* storeBooked = "";
};

const QList<RecordKind> kKinds = {
    // Transfer: the bytes 1-18 the import does not read, date, channel, tenths, kind, number,
    // payer's bank; whole at 86. Cut before its kind at 57, read as a collection record it holds
    // no dates and not the code 9512345 ("0020261" at 23): it may only be a transfer, and its
    // amount 44-55 is whole from 55 on.
    {"VT", false, 90,
     {{1, "000000000000000000"}, {19, "20261205"}, {40, "ATM"}, {44, "000000020000"}, {57, "C"},
      {58, "9512345050000427"}, {84, "950"}},
     86, 55, "2000", "1|2000",
     // cut at 83, three blanks are the payer's bank code: another bank's
     83, 0, 0,
     // cut at 55, a character at 56-57 is the kind
     {55}},
    // Store collection: bank date, payment date, number, amount, channel "CVS". Two dates and the
    // code 9512345 make it a collection record; its channel whole from 46 on (no more bytes make
    // "C" into "POST"), and a shorter line may be a post office payment, so no amount is shown.
    // 1000 less the store fee 20.
    {"VC", false, 60,
     {{1, "20261206"}, {9, "20261205"}, {17, "9512345050000427"}, {33, "000001000"}, {46, "CVS"}},
     46, 0, "", "6|980", 0, 0, 0, {}, 45, "6|980"},
    // Post office collection: whole from the end of "POST" at 49; cut to "", "P", "PO", "POS" it
    // may be either channel. 3015 less the post office's 15. A character at 46 read as a store's
    // name: 3015 less the store's 20.
    {"VP", false, 60,
     {{1, "20261206"}, {9, "20261205"}, {17, "9512345050000427"}, {33, "000003015"}, {46, "POST"}},
     49, 0, "", "2|3000", 0, 49, 52, {}, 45, "6|2995"},
    // Transfer: unread 1-13, ROC dates, kind, amount, fee, channel, due day and account, code.
    // Before its kind (23) its bytes 1-5 are not the code 12345 and its date 14-21 may be one.
    {"OT", true, 120,
     {{1, "0000000000000"}, {14, "01151205"}, {22, "CR"}, {25, "000000001000"}, {37, "07"}, {52, "5"},
      {66, "1205120042"}, {100, "12345"}, {109, "01151204"}},
     116, 36, "1000", "7|1000", 0, 0, 0, {20, 21}},
    // Collection: number, ROC dates, channel, amount, fee; the payment date ends at 81.
    {"OC", true, 90,
     {{1, "1234512061200427"}, {17, "01151206"}, {25, "C"}, {50, "000001000"}, {59, "020"}, {74, "01151205"}},
     81, 58, "1000", "6|1000"},
};

// A line and what it must give: booked (its history row), listed (amount|reason) or passed over.
struct LineCase {
    QString name;
    bool ovra;
    QByteArray line;
    QString booked = {};  // RECE_CODE|RECE_AMT
    QString listed = {};  // amount|reason of its row
};

QByteArray KindBytes(const RecordKind& k)
{
    RecordBytes record(k.length);
    for (const auto& [at, bytes] : k.fields)
        record.put(at, bytes);
    return record.bytes();
}

const QByteArray kFullWidth("\xA1\x40", 2);  // the full-width blank
const QByteArray kZhong("\xA4\xA4", 2);      // 中

// Every kind cut at every length, alone and followed by a tab, three blanks, a full-width blank
// or a Big5 character, then the lines that are no payments, whose fields break or that a control
// byte or a byte-order mark is in. A tab after the cut is where the line ends; blanks after it
// are text, and a field of digits that they end is cut short as much as one the line ends in. A
// full-width blank or a character outside ASCII after the cut is what was glued there: a field
// of digits it lands in is cut short where it stands, and none is ever whole.
QList<LineCase> CutsAndLines()
{
    QList<LineCase> out;
    enum class Tail { None, Tab, Blanks, FullWidth, Big5 };
    const QList<std::tuple<Tail, QByteArray, const char*>> tails = {
        {Tail::None, "", ""},   {Tail::Tab, "\t", "Tab"},           {Tail::Blanks, "   ", "Blanks"},
        {Tail::FullWidth, kFullWidth, "FullWidth"}, {Tail::Big5, kZhong, "Big5"}};
    for (const RecordKind& k : kKinds) {
        const QByteArray whole = KindBytes(k);
        for (int n = 1; n < k.length; ++n) {
            for (const auto& [tail, bytes, name] : tails) {
                LineCase c{QStringLiteral("%1%2%3").arg(k.name).arg(n).arg(name), k.ovra, whole.left(n) + bytes};
                const bool glued = tail == Tail::FullWidth || tail == Tail::Big5;
                if (tail == Tail::Big5 && k.kindText.contains(n))
                    ;  // passed over
                else if (tail == Tail::Big5 && n == k.storeName)
                    c.booked = k.storeBooked;
                else if ((n >= k.whole && !(glued && n >= k.postFrom && n <= k.postTo)) ||
                         (n == k.blanksMakeWhole && tail == Tail::Blanks))
                    c.booked = k.booked;
                else
                    c.listed = QStringLiteral("%1|資料長度不足").arg(k.amountFrom && n >= k.amountFrom ? k.shown : "");
                out << c;
            }
        }
    }
    auto velmontStore = [](const QByteArray& amount) { return VelmontCollection(amount, "CVS"); };
    // The record with a tab at the byte at, and text after it.
    auto withTab = [](QByteArray record, int at) { return record.replace(at - 1, 2, "\tX"); };
    auto withBlank = [](QByteArray record, int at) { return record.replace(at - 1, 1, " "); };
    // The record with the Big5 character 中 over the bytes at and at + 1.
    auto withChar = [](QByteArray record, int at) { return record.replace(at - 1, 2, kZhong); };
    auto withFullWidth = [](QByteArray record, int at) { return record.replace(at - 1, 2, kFullWidth); };
    // The first n bytes, then blanks to the record's width.
    auto padded = [](const QByteArray& record, int n) { return record.left(n) + QByteArray(record.size() - n, ' '); };
    const QByteArray post = VelmontCollection("000003015", "POST");
    const QByteArray fullWidth = RecordBytes(1).put(2, QStringLiteral("３０１５")).bytes();  // 1 + 8 bytes
    const QByteArray ovraStore = OvraCollection("1234512061200427", "00000100X");
    const QByteArray otherStore = VelmontCollection("", "", "8888888050000427");
    const QList<LineCase> lines = {
        // Lines of nothing: no records.
        {"VTab", false, "\t"}, {"OTab", true, "\t"}, {"VEnd", false, "\x1A"}, {"OEnd", true, "\x1A"},
        {"VControls", false, " \t\x01\x7F "}, {"OBlanks", true, "      "},
        // Too short to reach the transfer's date, and holding no code's start: may be a transfer.
        {"VS18", false, otherStore.left(18), {}, "|資料長度不足"},
        {"OS2", true, "99", {}, "|資料長度不足"},
        // Another code, and bytes where the transfer's date would be that begin no date.
        {"VS23", false, otherStore.left(23)},
        // Amounts that are no whole number show none.
        {"VLetters", false, velmontStore("ABCDEFGHI"), {}, "|金額不是數字"},
        {"VBlanks", false, velmontStore("         "), {}, "|金額不是數字"},
        {"VFullWidth", false, velmontStore(fullWidth), {}, "|金額不是數字"},
        {"VX", false, velmontStore("0000020X0"), {}, "|金額不是數字"},
        {"VMinus", false, velmontStore("-00002020"), {}, "|金額不是數字"},
        {"VTransferX", false, Velmont("00000004X000"), {}, "|金額不是數字"},
        {"OTransferX", true, OvraTransfer("00000000300X"), {}, "|金額不是數字"},
        {"OStoreX", true, ovraStore, {}, "|金額不是數字"},
        // The fee is broken, the amount whole: it is shown.
        {"OFeeX", true, OvraTransfer("000000003000", "0X"), {}, "3000|金額不是數字"},
        // A byte-order mark at the start of a line in the middle of the file.
        {"VMark", false, "\xEF\xBB\xBF" + Velmont("000000010000"), "1|1000"},
        {"OMark", true, "\xEF\xBB\xBF" + OvraTransfer("000000002000"), "7|2000"},
        // "POST" and a tab that only blanks follow ends a whole post office record; a tab that text
        // follows inside or before a field the payment reads breaks the record.
        {"VPostTabBlanks", false, post.left(49) + "\t    ", "2|3000"},
        {"VPostTabText", false, post.left(49) + "\tX", {}, "|資料長度不足"},
        {"VAmountTab", false, velmontStore("0000\t1000"), {}, "|資料長度不足"},
        {"VHeadTab", false, withTab(Velmont("000000020000"), 5), {}, "|資料長度不足"},
        {"VKindTab", false, withTab(Velmont("000000020000"), 57), {}, "2000|資料長度不足"},
        {"OAmountTab", true, withTab(OvraTransfer("000000001000"), 30), {}, "|資料長度不足"},
        {"OStoreTab", true, withTab(OvraCollection("1234512061200427", "000001000"), 60), {}, "1000|資料長度不足"},
        // A tab after every field the payment reads changes nothing.
        {"VStoreTabAfter", false, withTab(velmontStore("000001000"), 55), "6|980"},
        {"OStoreTabAfter", true, withTab(OvraCollection("1234512061200427", "000001000"), 85), "6|1000"},
        // Another institution's whole collection record whose bytes 19-26 begin a date (the year
        // 1230): the letters of its channel stand where a transfer's amount digits would.
        {"VOther48", false, VelmontCollection("000001000", "CVS", "9512301120000427", 48)},
        {"VOther53", false, VelmontCollection("000001000", "CVS", "9512301120000427", 53)},
        // Cut, then blanks to the record's width: a blank code after a field cut short, or after a
        // kind the line lost, went with the cut.
        {"VPadAmount", false, padded(Velmont("000000020000"), 50), {}, "|資料長度不足"},
        {"VPadKind", false, padded(Velmont("000000020000"), 56), {}, "2000|資料長度不足"},
        {"VPadDate", false, padded(VelmontCollection("000001000", "CVS", kNo42, 90), 5), {}, "|資料長度不足"},
        {"OPadKind", true, padded(OvraTransfer("000000001000"), 22), {}, "|資料長度不足"},
        {"OPadAmount", true, padded(OvraTransfer("000000001000"), 30), {}, "|資料長度不足"},
        {"OPadNumber", true, padded(OvraTransfer("000000001000"), 70), {}, "1000|資料長度不足"},
        // A collection code cut short inside the line: the payer's fee, and so the amount, is unknown.
        {"VCodeCut", false, withBlank(velmontStore("000001000"), 23), {}, "|資料長度不足"},
        // A blank inside a ROC date ("0 151205"): no date, never a guessed one.
        {"ODateBlank", true, withBlank(OvraTransfer("000000001000"), 15), {}, "1000|日期錯誤"},
        {"OStoreDateBlank", true, withBlank(OvraCollection("1234512061200427", "000001000"), 75), {}, "1000|日期錯誤"},
        // A character that straddles an amount's end or a fee's: the field is cut short there, never
        // read without it (2020 and 1000.5 would book 182 and 100, the fees 2 and 1).
        {"VStoreAmountChar", false, withChar(velmontStore("000002020"), 41), {}, "|資料長度不足"},
        {"VTransferAmountChar", false, withChar(Velmont("000000010005"), 55), {}, "|資料長度不足"},
        {"OStoreFeeChar", true, withChar(OvraCollection("1234512061200427", "000001000"), 61), {}, "1000|資料長度不足"},
        {"OTransferFeeChar", true, withChar(OvraTransfer("000000001000", "1 "), 38), {}, "1000|資料長度不足"},
        // "POST" that a full-width blank or a character follows: neither the post office nor a store.
        {"VPostFullWidth", false, VelmontCollection("000003015", "POST" + kFullWidth + "  "), {}, "|資料長度不足"},
        {"VPostChar", false, VelmontCollection("000003015", "POST " + kZhong), {}, "|資料長度不足"},
        // A letter where the check digit stands, a character in the account or the payer's bank,
        // a letter after the start of the collection code.
        {"VCheckLetter", false, Velmont("000000010005", "951234505000042V"), {}, "1000.5|虛擬帳號不完整"},
        {"VAccountChar", false, withChar(Velmont("000000020000"), 69), {}, "2000|虛擬帳號不完整"},
        {"VPayerBankChar", false, withChar(Velmont("000000020000"), 85), {}, "2000|資料長度不足"},
        {"VCodeLetter", false, Velmont("000000020000", "95X2345050000427"), {}, "2000|資料長度不足"},
        {"OCodeChar", true, withChar(OvraTransfer("000000001000"), 102), {}, "1000|資料長度不足"},
        // A file cut short and the next one, saved again by an editor, glued on: the mark breaks the
        // field it stands in, and no amount after it is shown.
        {"VGlued", false, velmontStore("000001000").left(23) + "\xEF\xBB\xBF" + Velmont("000000020000"), {},
         "|虛擬帳號不完整"},
        {"OGlued", true,
         OvraCollection("1234512061200427", "000001000").left(20) + "\xEF\xBB\xBF" + OvraTransfer("000000001000", "00"),
         {}, "|資料長度不足"},
        // A transfer cut short and padded with blanks, its collection code blank: no one's whole record.
        {"VPadCode", false, padded(Velmont("000000020000"), 57), {}, "2000|資料長度不足"},
        {"OPadCode24", true, padded(OvraTransfer("000000001000"), 24), {}, "|資料長度不足"},
        {"OPadCode38", true, padded(OvraTransfer("000000001000"), 38), {}, "1000|資料長度不足"},
        {"OPadCode80", true, padded(OvraTransfer("000000001000"), 80), {}, "1000|資料長度不足"},
        // A blank or a full-width blank between a code's digits: the code is cut short there.
        {"VCodeBlank", false, Velmont("000000020000", "9512 45050000427"), {}, "2000|資料長度不足"},
        {"VCodeFullWidth", false, Velmont("000000020000", QStringLiteral("95\u3000345050000427")), {}, "2000|資料長度不足"},
        {"VStoreCodeFullWidth", false, VelmontCollection("000001000", "CVS", QStringLiteral("95\u3000345050000427")), {},
         "|資料長度不足"},
        // A transfer whose kind is lost, a blank or a full-width blank between the digits of its
        // date or its amount: cut before its kind after a full-width blank, or whole but for the
        // kind and holding the code, a transfer of ours.
        {"VKindBlankAmountBlank", false, withBlank(Velmont("00000 020000"), 57), {}, "|資料長度不足"},
        {"OT21DateFullWidth", true, withFullWidth(OvraTransfer("000000001000"), 18).left(21), {}, "|資料長度不足"},
        {"OKindBlankDateBlank", true, withBlank(withBlank(withBlank(OvraTransfer("000000001000"), 18), 22), 23), {},
         "1000|資料長度不足"},
        // A full-width blank inside a date before the amount: what follows may have moved, no amount
        // is shown.
        {"VDateFullWidth", false, Velmont("000000020000", kNo42, "2026" + kFullWidth + "05"), {}, "|日期錯誤"},
        {"ODateFullWidth", true, withFullWidth(OvraTransfer("000000001000"), 18), {}, "|日期錯誤"},
        // A transfer cut short and a letter glued after the digits of its date or its amount: the
        // field may still be the start of the transfer's.
        {"VT20Letter", false, Velmont("000000020000").left(20) + "X", {}, "|資料長度不足"},
        {"VT45Letter", false, Velmont("000000020000").left(45) + "X", {}, "|資料長度不足"},
        // A whole transfer whose kind a letter or a stray byte stands over: its whole code is ours.
        {"VKindLetter", false, Velmont("000000020000").replace(56, 1, "X"), {}, "2000|資料長度不足"},
        {"VKindByte", false, Velmont("000000020000").replace(56, 1, "\x80"), {}, "2000|資料長度不足"},
        {"OKindLetter", true, OvraTransfer("000000001000").replace(21, 1, "X"), {}, "1000|資料長度不足"},
        {"OKindByte", true, OvraTransfer("000000001000").replace(21, 1, "\x80"), {}, "1000|資料長度不足"},
        // A stray byte over the first byte of the line, that of the Ovra collection code.
        {"OStoreCodeByte", true, OvraCollection("1234512061200427", "000001000").replace(0, 1, "\x80"), {},
         "|資料長度不足"},
        // A character in a transfer's channel or in a mark the payment reads: never booked under
        // another receipt source.
        {"VChannelChar", false, withChar(Velmont("000000020000"), 40), {}, "|資料長度不足"},
        {"OChannelChar", true, withChar(OvraTransfer("000000001000"), 52), {}, "1000|資料長度不足"},
        {"OStoreChannelChar", true, withChar(OvraCollection("1234512061200427", "000001000"), 25), {}, "|資料長度不足"},
        // Full-width blanks alone: no record.
        {"VFullWidthLine", false, kFullWidth + kFullWidth + kFullWidth},
        {"OFullWidthLine", true, " " + kFullWidth + "\t" + kFullWidth},
        // Whole records with Big5 text in bytes no layout reads, right beside fields of digits, and a
        // store's name in Chinese whose last character straddles the channel's end: booked.
        {"VTextBeside", false,
         RecordBytes(0)
             .put(1, Velmont("000000010000"))
             .put(11, QStringLiteral("銀行轉帳"))      // 11-18, before the date
             .put(27, QStringLiteral("王小明"))        // 27-32, after it
             .put(74, QStringLiteral("備註說明文"))    // 74-83, between the check digit and the payer's bank
             .bytes(),
         "1|1000"},
        // 利 stands at 53-54
        {"VStoreNameStraddling", false, VelmontCollection("000001000", Big5::encode(QStringLiteral(" 全家便利"))),
         "6|980"},
        {"VStoreTextBeside", false,
         RecordBytes(0)
             .put(1, VelmontCollection("000001000", Big5::encode(QStringLiteral("萊爾富"))))
             .put(42, QStringLiteral("超商"))  // 42-45, between the amount and the channel
             .put(54, QStringLiteral("代收"))  // 54-57: a collection record's kind byte is its text
             .bytes(),
         "6|980"},
        {"OTextBeside", true,
         RecordBytes(0)
             .put(1, OvraTransfer("000000002000"))
             .put(6, QStringLiteral("歐拉銀行"))             // 6-13, before the date
             .put(39, QStringLiteral("自動櫃員機"))          // 39-48, after the fee
             .put(58, QStringLiteral("轉入帳戶"))            // 58-65, before the account
             .put(82, QStringLiteral("學費代收款項王小明"))  // 82-99, before the collection code
             .put(105, QStringLiteral("備註"))               // 105-108, between the code and the date
             .bytes(),
         "7|2000"},
        {"OStoreTextBeside", true,
         RecordBytes(0)
             .put(1, OvraCollection("1234512061200427", "000002000"))
             .put(26, QStringLiteral("統一超商門市代收學費款項"))  // 26-49, between the channel and the amount
             .put(62, QStringLiteral("學費代收款項"))              // 62-73, between the fee and the date
             .bytes(),
         "6|2000"},
    };
    return out + lines;
}

// Booked history rows RECE_CODE|RECE_AMT, in order.
const QString kHistory = QStringLiteral("Select RECE_CODE, RECE_AMT From FeeReceiveHistory Order By rowid");

}  // namespace

// Every line of the table, for both banks: as the last line without its end, as the last line
// followed by CR LF, and in the middle of a file (all of a bank's lines in one file between two
// good records). A whole record books wherever it stands; a line that may still be a payment of
// the institution is listed and counted; a line that is none is passed over.
TEST_F(PaymentFaults, EveryCutAndEveryLineWhereverItStands)
{
    exec("Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) Values "
         "('951', 0, 99999, '12345', '951', 10, 0), ('700', 0, 99999, 'POST', '700', 15, 5)");
    auto useBank = [this](bool ovra) {
        setup.payDir = ovra ? gOvraPayDir : gVelmontPayDir;
        setup.doneDir = ovra ? gOvraDoneDir : gVelmontDoneDir;
        setup.caNo = ovra ? "12" : "05";
        setup.bankNo = ovra ? "951" : "950";
    };
    auto good = [](bool ovra) { return ovra ? OvraTransfer("000000003000") : Velmont("000000040000"); };
    const QString goodRow[2] = {"1|4000", "7|3000"};
    auto listPath = [this](const QString& name) { return setup.doneDir + "未入帳清單/" + name + "_未入帳.xlsx"; };
    auto box = [&](const QString& name, int booked, int listed) {
        QString text = "檔案轉入完畢！\n\n" + name + QStringLiteral("：已轉入，入帳 %1 筆").arg(booked);
        if (listed)
            text += QStringLiteral("，未入帳 %1 筆，明細請見：\n　").arg(listed) + native(listPath(name));
        return text;
    };
    const QList<LineCase> table = CutsAndLines();
    QHash<QString, QStringList> expected;  // per list its rows line|amount|reason
    for (const LineCase& c : table) {
        useBank(c.ovra);
        for (const char* end : {"", "\r\n"}) {
            const QString name = c.name + (*end ? "_CRLF.txt" : ".txt");
            SCOPED_TRACE(name.toStdString());
            exec("Delete From FeeReceive");
            exec("Delete From FeeReceiveHistory");
            writeFile(setup.payDir + name, Lines({good(c.ovra)}) + c.line + end);
            const ImportSummary s = c.ovra ? ImportOvraPayments(setup) : ImportVelmontPayments(setup);
            QStringList history{goodRow[c.ovra]};
            if (!c.booked.isEmpty())
                history << c.booked;
            EXPECT_EQ(rows(kHistory), history);
            EXPECT_EQ(ImportSummaryText(s), box(name, int(history.size()), c.listed.isEmpty() ? 0 : 1));
            if (c.listed.isEmpty())
                EXPECT_FALSE(QFile::exists(listPath(name)));
            else
                expected[listPath(name)] = QStringList{"2|" + c.listed};
        }
    }
    // Mid-file: line 1 good, the table's lines of the bank from line 2, a good record last.
    for (const bool ovra : {false, true}) {
        useBank(ovra);
        const QString name = ovra ? "OMid.txt" : "VMid.txt";
        SCOPED_TRACE(name.toStdString());
        exec("Delete From FeeReceive");
        exec("Delete From FeeReceiveHistory");
        QList<QByteArray> file{good(ovra)};
        QStringList history{goodRow[ovra]}, listed;
        for (const LineCase& c : table) {
            if (c.ovra != ovra)
                continue;
            file << c.line;
            if (!c.booked.isEmpty())
                history << c.booked;
            if (!c.listed.isEmpty())
                listed << QString::number(file.size()) + u'|' + c.listed;
        }
        file << good(ovra);
        history << goodRow[ovra];
        writeFile(setup.payDir + name, Lines(file));
        const ImportSummary s = ovra ? ImportOvraPayments(setup) : ImportVelmontPayments(setup);
        EXPECT_EQ(rows(kHistory), history);
        EXPECT_EQ(ImportSummaryText(s), box(name, int(history.size()), int(listed.size())));
        expected[listPath(name)] = listed;
    }
    const QHash<QString, QStringList> got = ListedRowsOf(expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(got.value(it.key()), it.value()) << it.key().toStdString();
}

// A file an editor saved again begins with a byte-order mark: its first record is still read.
TEST_F(PaymentFaults, AByteOrderMarkIsNoPartOfTheFirstRecord)
{
    exec("Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) Values "
         "('951', 0, 99999, '12345', '951', 10, 0)");
    for (const bool ovra : {false, true}) {
        setup.payDir = ovra ? gOvraPayDir : gVelmontPayDir;
        setup.doneDir = ovra ? gOvraDoneDir : gVelmontDoneDir;
        setup.caNo = ovra ? "12" : "05";
        setup.bankNo = ovra ? "951" : "950";
        const QByteArray record = ovra ? OvraTransfer("000000003000") : Velmont("000000040000");
        const QString name = ovra ? "OBOM.txt" : "VBOM.txt";
        writeFile(setup.payDir + name, "\xEF\xBB\xBF" + Lines({record, record}));
        const ImportSummary s = ovra ? ImportOvraPayments(setup) : ImportVelmontPayments(setup);
        EXPECT_EQ(ImportSummaryText(s), "檔案轉入完畢！\n\n" + name + "：已轉入，入帳 2 筆");
        EXPECT_EQ(count("Select Count(*) From FeeReceiveHistory Where REMK = '" + name + "'"), 2);
    }
}

// A DOS end mark written right after the last record, without a line end, is no part of it: a
// post office payment trimmed after "POST" keeps its channel, and one cut to "PO" stays cut.
TEST_F(PaymentFaults, AnEndMarkAfterTheLastRecordIsNoPartOfIt)
{
    exec("Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) Values "
         "('700', 0, 99999, 'POST', '700', 15, 5)");
    const QByteArray post = VelmontCollection("000003015", "POST", kNo42, 0);
    struct Case {
        QString name;
        QByteArray last;
        QStringList history;  // RECE_CODE|RECE_AMT
        QStringList listed;   // line|amount|reason
    };
    const QList<Case> cases = {
        // 3015 less the post office's 15
        {"VEndPost.txt", post, {"1|4000", "2|3000"}, {}},
        {"VEndPO.txt", post.left(47), {"1|4000"}, {"2||資料長度不足"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        exec("Delete From FeeReceive");
        exec("Delete From FeeReceiveHistory");
        place(c.name, Lines({Velmont("000000040000")}) + c.last + "\x1A");
        const ImportSummary s = ImportVelmontPayments(setup);
        EXPECT_EQ(rows("Select RECE_CODE, RECE_AMT From FeeReceiveHistory Order By rowid"), c.history);
        EXPECT_EQ(s.notBookedCount, c.listed.size());
        EXPECT_EQ(ListedRowsOf({list(c.name)}).value(list(c.name)), c.listed);
    }
}

// An editor that turns the blanks after "POST" into a tab: the post office payment books as the
// post office's, and the bank's whole file imported after it finds it booked.
TEST_F(PaymentFaults, ATabAfterPostBooksThePostOfficeOnceAndTheWholeFileAfterItNothing)
{
    exec("Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) Values "
         "('700', 0, 99999, 'POST', '700', 15, 5)");
    const QByteArray post = VelmontCollection("000003015", "POST");
    place("VPostTab.txt", Lines({Velmont("000000040000"), post.left(49) + "\t"}));
    ImportVelmontPayments(setup);
    place("VWhole.txt", Lines({Velmont("000000040000"), post}));
    const ImportSummary s = ImportVelmontPayments(setup);
    // 3015 less the post office's 15
    EXPECT_EQ(rows("Select RECE_CODE, RECE_AMT, REMK From FeeReceiveHistory Order By rowid"),
              (QStringList{"1|4000|VPostTab.txt", "2|3000|VPostTab.txt"}));
    EXPECT_EQ(ListedRowsOf({list("VWhole.txt")}).value(list("VWhole.txt")),
              (QStringList{"1|4000|此筆繳款已入帳過", "2|3000|此筆繳款已入帳過"}));
    EXPECT_FALSE(s.anyBooked());
}

// A post office payment whose "POST" a full-width blank follows, cut short or whole, or whose
// channel a full-width blank or a stray byte begins or stands over, is neither the post office's nor a store's:
// listed, and the bank's whole file imported after it books it once.
TEST_F(PaymentFaults, APostOfficeChannelThatAFullWidthBlankFollowsIsListedAndTheWholeFileBooksItOnce)
{
    exec("Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) Values "
         "('700', 0, 99999, 'POST', '700', 15, 5)");
    const QByteArray post = VelmontCollection("000003015", "POST");
    QList<std::pair<QString, QByteArray>> lines;
    for (int n = 44; n <= 51; ++n)
        lines.append({QStringLiteral("VPost%1").arg(n), post.left(n) + kFullWidth});
    lines.append({"VPostWhole", VelmontCollection("000003015", "POST" + kFullWidth + "  ")});
    // A full-width blank over the blank before "POST" and its "P", a stray byte over the "P", a
    // full-width blank before "POST".
    lines.append({"VPostStraddled", QByteArray(post).replace(44, 2, kFullWidth)});
    lines.append({"VPostByte", QByteArray(post).replace(45, 1, "\x80")});
    lines.append({"VPostAfterFullWidth", VelmontCollection("000003015", kFullWidth + "POST")});
    for (const auto& [name, line] : lines) {
        SCOPED_TRACE(name.toStdString());
        exec("Delete From FeeReceive");
        exec("Delete From FeeReceiveHistory");
        place(name + ".txt", Lines({Velmont("000000040000"), line}));
        ImportVelmontPayments(setup);
        place(name + "Whole.txt", Lines({Velmont("000000040000"), post}));
        ImportVelmontPayments(setup);
        // 3015 less the post office's 15, once
        EXPECT_EQ(rows("Select RECE_CODE, RECE_AMT, REMK From FeeReceiveHistory Order By rowid"),
                  (QStringList{"1|4000|" + name + ".txt", "2|3000|" + name + "Whole.txt"}));
        EXPECT_EQ(ListedRowsOf({list(name + ".txt")}).value(list(name + ".txt")), QStringList{"2||資料長度不足"});
    }
}

// A renamed copy of a booked file books nothing: its box does not say that files were imported.
TEST_F(PaymentFaults, ARenamedCopyThatBooksNothingHeadsItsBoxAsNothingBooked)
{
    const QByteArray bytes = Lines({Velmont("000000040000")});
    place("VA.txt", bytes);
    ASSERT_EQ(ImportSummaryText(ImportVelmontPayments(setup)), "檔案轉入完畢！\n\nVA.txt：已轉入，入帳 1 筆");
    place("VA (1).txt", bytes);
    EXPECT_EQ(ImportSummaryText(ImportVelmontPayments(setup)),
              "沒有轉入任何銷帳資料！\n\nVA (1).txt：已轉入，入帳 0 筆，未入帳 1 筆，明細請見：\n　" + native(list("VA (1).txt")));
    // With a file that books, the run did import.
    place("VB.txt", Lines({Velmont("000000010000", "9512345050000427", "20261206")}));
    place("VC (1).txt", bytes);
    EXPECT_TRUE(ImportSummaryText(ImportVelmontPayments(setup)).startsWith("檔案轉入完畢！\n\nVB.txt：已轉入，入帳 1 筆\n"));
}

TEST_F(PaymentFaults, TheSameNameWithOtherBytesIsKeptApartUnreadAndAnIdenticalCopyRemoved)
{
    const QByteArray first = Lines({Velmont("000000040000")});
    place("VA.txt", first);
    ImportVelmontPayments(setup);
    ASSERT_EQ(rows(kReceipts), GoodRows("VA.txt"));

    // The bank sends a new file under the same name: its 2000 are not lost, nor booked.
    const QByteArray second = Lines({Velmont("000000020000")});
    place("VA.txt", second);
    ImportSummary s = ImportVelmontPayments(setup);
    const QString kept = gVelmontDoneDir + "同名未轉入/VA_2.txt";
    EXPECT_EQ(ImportSummaryText(s), "沒有轉入任何銷帳資料！\n\nVA.txt：與已轉入的同名檔案內容不同，未轉入任何資料，另存為：\n　" +
                                        native(kept));
    EXPECT_EQ(readFile(kept), second);
    EXPECT_EQ(readFile(gVelmontDoneDir + "VA.txt"), first);
    EXPECT_FALSE(QFile::exists(gVelmontPayDir + "VA.txt"));
    EXPECT_EQ(rows(kReceipts), GoodRows("VA.txt"));

    // The same bytes again: the file is known, removed from the payment folder.
    place("VA.txt", first);
    s = ImportVelmontPayments(setup);
    EXPECT_EQ(ImportSummaryText(s), "沒有轉入任何銷帳資料！\n\nVA.txt：此檔案已轉檔過！未再轉入");
    EXPECT_FALSE(QFile::exists(gVelmontPayDir + "VA.txt"));
    EXPECT_FALSE(QFile::exists(gVelmontDoneDir + "同名未轉入/VA_3.txt"));

    // Under another name the payment is known by its history and listed.
    place("VA (1).txt", first);
    s = ImportVelmontPayments(setup);
    EXPECT_EQ(rows(kReceipts), GoodRows("VA.txt"));
    EXPECT_EQ(ListedReasons(list("VA (1).txt")), QStringList{"1|此筆繳款已入帳過"});
}

TEST_F(PaymentFaults, ADeskReceiptWaitsWhileTheImportPlansAndBooks)
{
    place("VA.txt", Lines({Velmont("000000040000")}));
    OtherSeat desk(dbFile());
    int during = SQLITE_OK;
    setup.step = [&](const char* step) {
        if (QByteArray(step) == "planned")
            during = desk.exec("Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, "
                               "REMK) Values ('S001', '202612', 'A01', '20261205', '00', 3000, '')");
        return true;
    };
    ImportVelmontPayments(setup);
    // The desk could not book between the plan and the booking; it books once the import is done.
    EXPECT_EQ(during, SQLITE_BUSY);
    EXPECT_EQ(rows(kReceipts), GoodRows("VA.txt"));
    EXPECT_EQ(desk.exec("Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, REMK) "
                        "Values ('S001', '202612', 'B02', '20261206', '00', 1000, '')"),
              SQLITE_OK);
}

TEST_F(PaymentFaults, AnEndAfterTheCommitLeavesTheListToTheNextRun)
{
    place("VA.txt", Lines({Velmont("000000040000"), Velmont("000000010000", "9512345050000999")}));
    setup.step = [](const char* step) { return QByteArray(step) != "committed"; };
    ImportVelmontPayments(setup);
    EXPECT_EQ(rows(kReceipts), GoodRows("VA.txt"));
    EXPECT_FALSE(QFile::exists(list("VA.txt")));
    EXPECT_TRUE(QFile::exists(gVelmontPayDir + "VA.txt"));

    // The program ended there; the next run finds the file booked and puts the list in place.
    setup.step = {};
    ImportVelmontPayments(setup);
    EXPECT_EQ(statuses.last(), "VA.txt此檔案已轉檔過！");
    EXPECT_EQ(rows(kReceipts), GoodRows("VA.txt"));
    EXPECT_EQ(ListedReasons(list("VA.txt")), QStringList{"2|查無此虛擬帳號的學生"});
    EXPECT_FALSE(QFile::exists(list("VA.txt") + ".part"));
    EXPECT_TRUE(QFile::exists(gVelmontDoneDir + "VA.txt"));
    EXPECT_FALSE(QFile::exists(gVelmontPayDir + "VA.txt"));
}

TEST_F(PaymentFaults, AnEndBeforeTheCommitBooksNothingAndTheFileWaits)
{
    place("VA.txt", Lines({Velmont("000000040000"), Velmont("000000010000", "9512345050000999")}));
    setup.step = [](const char* step) { return QByteArray(step) != "planned"; };
    ImportVelmontPayments(setup);
    EXPECT_TRUE(rows(kReceipts).isEmpty());
    EXPECT_TRUE(QFile::exists(gVelmontPayDir + "VA.txt"));
    setup.step = {};
    ImportVelmontPayments(setup);
    EXPECT_EQ(rows(kReceipts), GoodRows("VA.txt"));
    EXPECT_EQ(ListedReasons(list("VA.txt")), QStringList{"2|查無此虛擬帳號的學生"});
}

TEST_F(PaymentFaults, AnotherSeatsLockGivesOnePlainMessageAndTheFileWaits)
{
    place("VA.txt", Lines({Velmont("000000040000")}));
    place("VB.txt", Lines({Velmont("000000040000")}));
    BusyTimeout timeout(300);
    OtherSeat other(dbFile());
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    const ImportSummary s = ImportVelmontPayments(setup);
    other.exec("ROLLBACK");
    // The run stops at the first file; no driver text is shown.
    EXPECT_EQ(ImportSummaryText(s), "資料庫使用中，請稍後再試！\n\nVA.txt：未轉入，檔案仍保留待下次轉入");
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join(u'|').toStdString();
    EXPECT_TRUE(QFile::exists(gVelmontPayDir + "VA.txt"));
    EXPECT_TRUE(QFile::exists(gVelmontPayDir + "VB.txt"));
    EXPECT_EQ(count("Select Count(*) From FeeReceive"), 0);
}

TEST_F(PaymentFaults, TheNotBookedListIsAWorkbookWithTextAccountsAndRocDates)
{
    place("VA.txt", Lines({Velmont("000000040000"), Velmont("000000010000", "9512345050000999")}));
    ImportVelmontPayments(setup);
    const QJsonArray cells = ReadSheet(list("VA.txt"));
    ASSERT_EQ(cells.size(), 2);
    auto cell = [&](int row, int col) { return cells[row].toArray()[col].toArray(); };
    const QStringList heads = {"檔案", "行號", "虛擬帳號", "繳款日期", "金額", "未入帳原因"};
    for (int c = 0; c < heads.size(); ++c)
        EXPECT_EQ(cell(0, c)[0].toString(), heads[c]);
    EXPECT_EQ(cell(1, 0)[0].toString(), "VA.txt");
    EXPECT_EQ(cell(1, 1)[0].toInt(), 2);
    // the account as 16 digits of text, the date as text in ROC form
    EXPECT_EQ(cell(1, 2)[0].toString(), "9512345050000999");
    EXPECT_EQ(cell(1, 2)[2].toString(), "str");
    EXPECT_EQ(cell(1, 2)[1].toString(), "@");
    EXPECT_EQ(cell(1, 3)[0].toString(), "115/12/05");
    EXPECT_EQ(cell(1, 3)[1].toString(), "@");
    EXPECT_EQ(cell(1, 4)[0].toDouble(), 1000);
    EXPECT_EQ(cell(1, 5)[0].toString(), "查無此虛擬帳號的學生");
}

// Printed as the reports print: A4, one page wide, the heading row on every page; amounts in
// thousands, a transfer's tenths kept; the account stays text.
TEST_F(PaymentFaults, TheNotBookedListPrintsAsTheReports)
{
    place("VA.txt", Lines({Velmont("000000040000"), Velmont("000000123450", "9512345050000999"),
                           Velmont("000000025005", "9512345050000998")}));
    ImportVelmontPayments(setup);
    const QJsonObject book = ReadWorkbook(list("VA.txt"));
    const QJsonObject page = book["page"].toObject();
    EXPECT_EQ(page["paper"].toVariant().toInt(), 9);
    EXPECT_TRUE(page["fitToPage"].toBool());
    EXPECT_EQ(page["fitToWidth"].toVariant().toInt(), 1);
    EXPECT_EQ(page["fitToHeight"].toVariant().toInt(), 0);
    EXPECT_EQ(page["titleRows"].toString(), "$1:$1");
    const QJsonArray cells = book["cells"].toArray();
    ASSERT_EQ(cells.size(), 3);
    auto cell = [&](int row, int col) { return cells[row].toArray()[col].toArray(); };
    EXPECT_EQ(cell(1, 4)[0].toDouble(), 12345);
    EXPECT_EQ(cell(1, 4)[1].toString(), "#,##0");
    EXPECT_EQ(cell(2, 4)[0].toDouble(), 2500.5);
    EXPECT_EQ(cell(2, 4)[1].toString(), "#,##0.0");
    EXPECT_EQ(cell(2, 2)[0].toString(), "9512345050000998");
    EXPECT_EQ(cell(2, 2)[1].toString(), "@");
    EXPECT_EQ(cell(2, 2)[2].toString(), "str");
}

TEST_F(PaymentFaults, KeptFilesAndListsAreTheOwnersAlone)
{
    place("VA.txt", Lines({Velmont("000000040000"), Velmont("000000010000", "9512345050000999")}));
    ImportVelmontPayments(setup);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    auto ownersAlone = [&](const QString& p) {
        const QFileDevice::Permissions m = QFile::permissions(p);
        return (m & QFileDevice::ReadOwner) && !(m & others);
    };
    EXPECT_TRUE(ownersAlone(gVelmontDoneDir + "VA.txt"));
    EXPECT_TRUE(ownersAlone(list("VA.txt")));
    EXPECT_TRUE(ownersAlone(gVelmontDoneDir));
    EXPECT_TRUE(ownersAlone(gVelmontDoneDir + "未入帳清單"));
}

// Through the window as the office runs it: a file an editor saved again (byte-order mark) with a
// transfer cut before its kind in the middle, a tab line and a store payment whole to its channel
// as the last line without its end.
TEST_F(PaymentFaults, TheWindowListsTheCutTransferAndBooksTheRest)
{
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('TESTER', 'FeeReceiveDownLoad', 'A')");
    const QByteArray store = VelmontCollection("000001000", "CVS", kNo42, 0);
    writeFile(serverRoot() + "/Fendrel/9512345/w.txt",
              "\xEF\xBB\xBF" + Lines({Velmont("000000040000"), Velmont("000000020000").left(50), "\t"}) + store);
    frmFeeReceiveVirtualAcct window;
    window.show();
    QApplication::processEvents();
    window.findChild<QPushButton*>("cmdTransfer")->click();
    EXPECT_EQ(rec.texts(), QStringList{"檔案轉入完畢！\n\nw.txt：已轉入，入帳 2 筆，未入帳 1 筆，明細請見：\n　" +
                                       native(list("w.txt"))});
    // 4000 by ATM fills A01 and B02; the store's 1000 less its fee 20 goes to B02, the last class.
    EXPECT_EQ(rows(kReceipts), GoodRows("w.txt") << "S001|202612|B02|20261205|6|980|w.txt");
    EXPECT_EQ(ListedRowsOf({list("w.txt")}).value(list("w.txt")), QStringList{"2||資料長度不足"});
}
