/*
 * Gives each bill test its own filled copy of a small school database, opened with a fixed user,
 * clock and month. SetUp builds the file once, keeps it as a template and copies it for later
 * tests. The SQL helpers work on that database, while the cell helpers read and write the bill
 * rows in the shared gDetailData store by field name.
 */
#include "BillFixture.h"

#include "ColumnTable.h"
#include "DetailData.h"
#include "RunState.h"
#include "SchemaCatalog.h"
#include "basDate.h"

#include <QFile>

// The tests' expected lists depend on these rows. In May S001 comes to 15000 + 3000 + 6000 - 2000
// = 22000 and S002 to 500 + 14000 + 3000 - 2000 = 15500, on either side of the 20000 where the
// first bank range ends. Code '00' stands on a fee line and on receipts of S002, so a code alone
// does not tell the two apart.
QStringList BillSchool()
{
    return {
        "Insert Into CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE) Values ('00', '前期餘額', '2'), ('01', '學費', '1'),"
        " ('02', '餐點費', '2'), ('05', '才藝費', '2')",
        "Insert Into ClassMaster (CLASS_NO, CLASS_NAME_CHI, CLASS_TYPE, ST_DATE, END_DATE, END_YN) Values"
        " ('C01', '大班甲', '1', '20230801', '20240731', 'N'), ('C02', '才藝班', '2', '20230901', '20240630', 'N')",
        "Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) Values ('S001', '王小明', 101), ('S002', '李小華', 102),"
        " ('S003', '陳大同', 103), ('S004', '林美美', 104)",
        "Insert Into StudentClass (STUD_NO, CLASS_NO) Values ('S001', 'C01'), ('S001', 'C02'), ('S002', 'C01'),"
        " ('S003', 'C01'), ('S004', 'C02')",
        // April is an older month; May the month of the bills.
        "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, ORI_FEE_AMT, ADJ_AMT, FEE_AMT, REMK) Values"
        " ('202404', 'C01', 'S001', '01', 15000, 0, 15000, ''),"
        " ('202405', 'C01', 'S001', '01', 15000, 0, 15000, '五月學費'),"
        " ('202405', 'C01', 'S001', '02', 3000, 0, 3000, ''),"
        " ('202405', 'C02', 'S001', '05', 6000, 0, 6000, ''),"
        " ('202405', 'C01', 'S002', '00', 500, 0, 500, ''),"
        " ('202405', 'C01', 'S002', '01', 15000, -1000, 14000, '兄弟優惠'),"
        " ('202405', 'C01', 'S002', '02', 3000, 0, 3000, ''),"
        " ('202405', 'C01', 'S003', '01', 22000, 0, 22000, ''),"
        " ('202405', 'C02', 'S004', '05', 45000, 0, 45000, '')",
        // Two equal on-site payments of S002 and one ATM payment of S001.
        "Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, REMK) Values"
        " ('S002', '202405', 'C01', '20240502', '00', 1000, ''),"
        " ('S002', '202405', 'C01', '20240502', '00', 1000, ''),"
        " ('S001', '202405', 'C01', '20240503', '1', 2000, 'ATM')",
        "Insert Into CodeBank (BANK_NO, BANK_NAME, BANK_NICK) Values ('950', '維蒙銀行', '維蒙'), ('951', '歐拉銀行', '歐拉'),"
        " ('700', '中華郵政', '郵局'), ('SCH', '園所自行收款', '自收')",
        "Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE) Values ('950', 0, 20000, '12345'),"
        " ('950', 20001, 40000, '12346'), ('951', 0, 20000, ''), ('951', 20001, 40000, 'X9'), ('SCH', 0, 20000, ''),"
        " ('SCH', 20001, 40000, NULL)",
    };
}

void BillFixture::SetUp()
{
    InstallFixture::SetUp();
    // The school is made once per test program and copied for each test.
    static TempDir templateDir;
    // Set only once the template is complete: a failed ASSERT leaves SetUp early, and the next
    // test then tries to build it again.
    static QString templateFile;
    if (templateFile.isEmpty()) {
        QString error;
        const QString file = templateDir.path() + QStringLiteral("/school.mdb");
        ASSERT_TRUE(schema::CreateSchoolDatabase(file, true, &error)) << error.toStdString();
        const QString made = dbFile();
        QFile::copy(file, made);
        runDirect(BillSchool());
        // QFile::copy refuses an existing target, so the empty file must go before the filled
        // database can take its name.
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(made, file));
        templateFile = file;
    } else {
        QFile::remove(dbFile());
        ASSERT_TRUE(QFile::copy(templateFile, dbFile()));
    }
    writeConnect("APP.PATH=(LOCAL)\r\n");
    ASSERT_TRUE(OpenDatabase()) << rec.texts().join(u'|').toStdString();
    rec.clear();
    gUserID = QStringLiteral("TESTER");
    gUserRights = QStringList{"A", "U", "D", "Q", "P"};
    // Makes the stamps of a save predictable: 20240510 and 093015.
    SetDateClock([] { return QDateTime(QDate(2024, 5, 10), QTime(9, 30, 15)); });
    DefineBillGridFields();
    bill::CreateBillRows();
    w = BillWindowState();
    // ROC year 113 is 113 + 1911 = 2024, so the boxes and lastFeeYm name the same month.
    w.feeYy = QStringLiteral("113");
    w.feeMm = QStringLiteral("5");
    w.lastFeeYm = QStringLiteral("202405");
}

void BillFixture::TearDown()
{
    SetDateClock({});
    InstallFixture::TearDown();
}

// A failed ASSERT leaves only this helper; the test is marked as failed but runs on.
void BillFixture::exec(const QString& sql)
{
    ASSERT_TRUE(ExecWrite(sql)) << sql.toStdString() << " " << gOdbcErrMsg.toStdString();
}

QStringList BillFixture::rows(const QString& sql)
{
    QStringList out;
    OdbcReader r(sql);
    while (r.next()) {
        QStringList parts;
        for (int c = 1; c <= r.columns(); ++c)
            parts << r.text(c, QStringLiteral("<NULL>"));
        out << parts.join(u'|');
    }
    return out;
}

// The static counter keeps trigger names distinct within the program. The condition must use NEW
// for an INSERT and OLD for a DELETE, as in NEW.STUD_NO = 'S003'.
QString BillFixture::failOn(const QString& table, const QString& event, const QString& when)
{
    static int n = 0;
    const QString name = QStringLiteral("bill_refuse_%1").arg(++n);
    exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'refused'); END")
             .arg(name, event, table, when));
    return name;
}

QString BillFixture::cell(int row, const QString& field) const
{
    return gDetailData.cell(row, FieldIndex(field) + 1);
}

void BillFixture::setCell(int row, const QString& field, const QString& text)
{
    gDetailData.setCell(row, FieldIndex(field) + 1, text);
}

QStringList BillFixture::column(const QString& field, int n) const
{
    // Rows count from 1 and n is included, so asking for one row more than expected also proves
    // that the list ends there.
    QStringList out;
    for (int r = 1; r <= n; ++r)
        out << cell(r, field);
    return out;
}

void BillFixture::completeRows(const QString& bank, const QString& due)
{
    // Stops at the first row without a student, so the used rows must stand together from row 1.
    for (int r = 1; r <= gDetailData.rows() && !cell(r, "STUD_NO").isEmpty(); ++r) {
        setCell(r, "BANK_NO", bank);
        setCell(r, "DUE_DATE", due);
    }
}

void BillFixture::answer(std::initializer_list<MsgPort::Answer> answers)
{
    for (MsgPort::Answer a : answers)
        rec.answers.enqueue(a);
}

// The extra condition is appended to the month's, so it must begin with "And". An empty DATA_SOUR
// sorts first, which puts S002's 500 fee line before its -1000 receipts of the same code.
QStringList BillFixture::savedLines(const QString& where)
{
    return rows(QStringLiteral("Select STUD_NO, CLASS_NO, LIST_SEQ, FEE_CODE, FEE_AMT, DATA_SOUR From FeeResultVirtualAcct"
                               " Where FEE_YM = '202405' ")
                + where + QStringLiteral(" Order By STUD_NO, CLASS_NO, FEE_CODE, DATA_SOUR, LIST_SEQ"));
}
