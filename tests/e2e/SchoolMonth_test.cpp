// A school's month from a new installation to the next month's previous balances: settings,
// classes and students, the fee calculation of every class, the bills, the slips, payments at the
// school and at both banks, a correction, and the next month's calculation.
//
// The school (month 113/09, due 113/09/30):
//   K1 大班  01 學費 5000, 02 餐費 1000   S01 S02 S03 S04   -> 6000 each
//   K2 中班  01 學費 4000                 S05 S06 S07 S08   -> 4000 each
//   A1 才藝班 05 才藝費 1000               S01 S09 S10       -> 1000 each
// S01 is in K1 and A1: 7000 in all. Bills: K1 and A1 at Velmont (950), K2 at Ovra (951).
#include "BillLoad.h"
#include "BillRows.h"
#include "BillSave.h"
#include "ColumnTable.h"
#include "DetailData.h"
#include "FeeCalc.h"
#include "FeeCalcGrid.h"
#include "FeeCalcSave.h"
#include "InstallFixture.h"
#include "RunState.h"
#include "ShippedDatabases.h"
#include "ReceiptCorrection.h"
#include "ReceiptSave.h"
#include "ReportAutomation.h"
#include "StudentAccount.h"
#include "SlipReports.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basProcess.h"
#include "frmFeeReceiveVirtualAcct.h"
#include "frmFeeResult.h"
#include "frmFeeResultPrint.h"
#include "frmFeeResultVirtualAcct.h"
#include "frmFeeResultVirtualPrint.h"
#include "../platform/print/PrintFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace feecalc;

// Texts in failure messages.
static std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

namespace {

class SchoolMonth : public InstallFixture {
protected:
    void SetUp() override
    {
        InstallFixture::SetUp();
        gUserID = QStringLiteral("Admin");
        gUserRights = QStringList{QString(), "A", "U", "D", "Q", "P"};
        gPrevBalFeeCode = QStringLiteral("00");
        gPrevBalFeeDesc = QStringLiteral("前期餘額");
        SetDateClock([] { return QDateTime(QDate(2024, 9, 5), QTime(9, 0, 0)); });
        // The slip prints write PDF files.
        RegisterSlipReports();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path() + QStringLiteral("/user"));
        pdfDir = tmp.path() + QStringLiteral("/pdf");
        QDir().mkpath(pdfDir);
        ReportApplication& app = ReportApplication::instance();
        app.setWorkDatabases({tmp.path() + QStringLiteral("/QelWork/WorkData.Mdb"),
                              tmp.path() + QStringLiteral("/qeleducwk/Data.Mdb")});
        app.setOutput(ReportOutput::PdfFile, pdfDir);
        gRptTemplateDir = root + QStringLiteral("/報表格式");
        gCorpNo = QStringLiteral("00");
    }
    void TearDown() override
    {
        SetDateClock({});
        InstallFixture::TearDown();
    }

    // A new installation as the setup makes it, then the school's settings and tables.
    void install()
    {
        QFile::remove(dbFile());
        schema::ShippedOptions options;
        options.adminPassword = "0000";
        options.velmontBankNo = "950";
        options.ovraBankNo = "951";
        const auto report = schema::InstallShippedDatabases(root, options);
        ASSERT_TRUE(report.ok()) << report.failed.join('|').toStdString();
        QFile ini(root + QStringLiteral("/ExeFile/Dovura.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Settings]\nVelmontBankNo=950\nOvraBankNo=951\nPostalGiroAccount=12345678\n"
                  "ServerAddress=file:FileServer\n");
        ini.close();
        QDir().mkpath(root + QStringLiteral("/FileServer"));
        writeConnect("APP.PATH=(LOCAL)\r\n");
        InitServerPaths();
        InitMenuFolders();
        ASSERT_TRUE(EnsureWorkFolders());
        ASSERT_TRUE(OpenDatabase()) << rec.texts().join('|').toStdString();
        rec.clear();
    }
    void exec(const QString& sql) { ASSERT_TRUE(ExecWrite(sql)) << sql << " " << gOdbcErrMsg; }
    QString fetch(const QString& sql) { return FetchSingleValue(sql); }
    QStringList rows(const QString& sql)
    {
        QStringList out;
        OdbcReader r(sql);
        while (r.next()) {
            QStringList cols;
            for (int c = 1; c <= r.columns(); ++c)
                cols << r.text(c, QStringLiteral("<NULL>"));
            out << cols.join(u'|');
        }
        return out;
    }

    // The fee calculation of a class month and its save through the fee window: the month and the
    // class typed and left, then Save.
    void calcAndSave(const QString& cls, const QString& yy, const QString& mm)
    {
        for (const char* right : {"A", "U", "D", "Q", "P"})
            exec(QStringLiteral("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Select 'Admin', 'FeeResult', "
                                "'%1' Where Not Exists (Select 1 From UserProgFunc Where USER_ID = 'Admin' And "
                                "PROG_ID = 'FeeResult' And FUNC_ID = '%1')")
                     .arg(QLatin1String(right)));
        frmFeeResult w;
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.box("txtFEE_YM_YY")->setText(yy);
        w.txtFEE_YM_YY_LostFocus();
        w.box("txtFEE_YM_MM")->setText(mm);
        w.txtFEE_YM_MM_LostFocus();
        w.box("txtCLASS_NO")->setText(cls);
        w.txtCLASS_NO_LostFocus();
        ASSERT_FALSE(GridLines().isEmpty()) << cls << " " << rec.texts().join('|');
        rec.clear();
        w.tbrList_ButtonClick("Save");
        ASSERT_EQ(rec.texts().value(0), QStringLiteral("存檔完畢")) << cls << " " << rec.texts().join('|');
        rec.clear();
    }

    // Prints the month's slips of a bank through the slip window.
    void printSlips(const QString& bankNick)
    {
        gPrintFeeYm = QStringLiteral("202409");
        frmFeeResultVirtualPrint w;
        auto* bank = w.findChild<QComboBox*>("cboBANK_NO");
        ASSERT_TRUE(bank);
        QStringList items;
        for (int i = 0; i < bank->count(); ++i)
            items << bank->itemText(i);
        const int i = bank->findText(bankNick);
        ASSERT_GE(i, 0) << items.join('|');
        bank->setCurrentIndex(i);
        emit bank->activated(i);
        rec.clear();
        w.findChild<QPushButton*>("cmdNEXT_STEP")->click();
        EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|');
    }
    // Each page of a slip PDF: the student's name in its text, the slip's number among its barcodes.
    void checkSlips(const QString& report, const QString& bankNo)
    {
        const QString file = pdfDir + u'/' + report + QStringLiteral(".pdf");
        const QStringList slips = rows("Select P.STUD_NO || '|' || S.NAME_CHI || '|' || P.RECE_NO From FeeResultPrint P "
                                       "Join StudentMaster S On S.STUD_NO = P.STUD_NO Where P.FEE_YM = '202409' And "
                                       "P.BANK_CODE In (Select BANK_CODE From CorpBankSetting Where BANK_NO = " +
                                       SqlLiteral(bankNo) + ") Order By P.STUD_NO");
        const QStringList pages = PrintFixture::pdfPages(file);
        ASSERT_EQ(pages.size(), slips.size()) << file;
        for (int k = 0; k < slips.size(); ++k) {
            const QStringList f = slips[k].split('|');
            EXPECT_TRUE(pages[k].contains(PrintFixture::squash(f[1]))) << f[0];
            const QStringList codes = PrintFixture::scanCode39(file, k + 1);
            EXPECT_TRUE(codes.contains(f[2])) << f[0] << " " << codes.join(',');
            EXPECT_TRUE(codes.contains("12345678")) << f[0];
            EXPECT_EQ(PrintFixture::scanCode39(file, k + 1, QRectF(), PrintFixture::kDegradedDpi,
                                               PrintFixture::kDegradedBlurPx),
                      codes)
                << f[0] << " from a degraded scan";
        }
    }
    // The slip number of a student's slip.
    QString slipNo(const QString& stud)
    {
        return fetch("Select RECE_NO From FeeResultPrint Where FEE_YM = '202409' And STUD_NO = " + SqlLiteral(stud));
    }

    // What each student owes in a month: "STUD|charged", the previous balance included.
    QStringList charged(const QString& ym)
    {
        return rows("Select STUD_NO || '|' || CAST(Sum(FEE_AMT) AS INTEGER) From FeeResult Where FEE_YM = " +
                    SqlLiteral(ym) + " Group By STUD_NO Order By STUD_NO");
    }
    // What each student paid for a month, by class: "STUD|CLASS|received".
    QStringList received(const QString& ym)
    {
        return rows("Select STUD_NO || '|' || CLASS_NO || '|' || CAST(Sum(RECE_AMT) AS INTEGER) From FeeReceive "
                    "Where FEE_YM = " + SqlLiteral(ym) + " Group By STUD_NO, CLASS_NO Order By STUD_NO, CLASS_NO");
    }

    QString pdfDir;
};

// A Velmont transfer record: date 19-26, channel 40-43, tenths 44-55, kind 57, account number
// 58-73, payer's bank 84-86.
QByteArray VelmontTransfer(const QString& date, const QString& number, int amount)
{
    QByteArray b(90, ' ');
    auto put = [&b](int at, const QByteArray& f) { b.replace(at - 1, f.size(), f); };
    put(1, "000000000000000000");
    put(19, date.toLatin1());
    put(40, "ATM");
    put(44, QByteArray::number(amount * 10).rightJustified(12, '0'));
    put(57, "C");
    put(58, number.toLatin1());
    put(84, "950");
    return b + "\r\n";
}

// An Ovra collection record: number 1-16, ROC date 17-24, channel 25, amount 50-58, fee 59-61,
// ROC payment date 74-81.
QByteArray OvraCollection(const QString& number, const QString& rocDate, int amount)
{
    QByteArray b(90, ' ');
    auto put = [&b](int at, const QByteArray& f) { b.replace(at - 1, f.size(), f); };
    put(1, number.toLatin1());
    put(17, rocDate.toLatin1());
    put(25, "C");
    put(50, QByteArray::number(amount).rightJustified(9, '0'));
    put(59, "000");
    put(74, rocDate.toLatin1());
    return b + "\r\n";
}

const QStringList kSchool = {
    "Insert Into CorpMaster (CORP_NO, UNIF_NO, CORP_NAME_CHI, CONT_TEL_1, CA_NO) Values "
    "('00', '12345678', '快樂幼兒園', '02-23456789', '05')",
    "Insert Into CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) Values "
    "('950', 0, 20000, '9876543', '6C0', 15, 5), ('951', 0, 20000, '95127', 'AI3', 10, 6)",
    "Insert Into CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE) Values ('00', '前期餘額', '2'), ('01', '學費', '2'), "
    "('02', '餐費', '2'), ('05', '才藝費', '2')",
    "Insert Into CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) Values ('1', '幼兒班'), ('2', '才藝班')",
    "Insert Into ClassMaster (CLASS_NO, CLASS_NAME_CHI, CLASS_TYPE, ST_DATE, END_DATE, END_YN) Values "
    "('K1', '大班', '1', '20240801', '20250731', 'N'), ('K2', '中班', '1', '20240801', '20250731', 'N'), "
    "('A1', '才藝班', '2', '20240801', '20250731', 'N')",
    "Insert Into ClassFeeDetail (CLASS_NO, FEE_CODE, FEE_YM, FEE_AMT) Values "
    "('K1', '01', '202409', 5000), ('K1', '02', '202409', 1000), ('K1', '01', '202410', 5000), "
    "('K1', '02', '202410', 1000), ('K2', '01', '202409', 4000), ('K2', '01', '202410', 4000), "
    "('A1', '05', '202409', 1000), ('A1', '05', '202410', 1000)",
    "Insert Into StudentMaster (STUD_NO, NAME_CHI, ID_NO, VRTL_ACCT_NO) Values "
    "('S01', '王小明', 'A100000001', 1), ('S02', '李小華', 'A100000002', 2), ('S03', '陳大同', 'A100000003', 3), "
    "('S04', '林美美', 'A100000004', 4), ('S05', '張一', 'A100000005', 5), ('S06', '張二', 'A100000006', 6), "
    "('S07', '張三', 'A100000007', 7), ('S08', '張四', 'A100000008', 8), ('S09', '吳甲', 'A100000009', 9), "
    "('S10', '吳乙', 'A100000010', 10)",
    "Insert Into StudentClass (STUD_NO, CLASS_NO, ST_DATE, END_DATE) Values "
    "('S01', 'K1', '20240801', ''), ('S02', 'K1', '20240801', ''), ('S03', 'K1', '20240801', ''), "
    "('S04', 'K1', '20240801', ''), ('S05', 'K2', '20240801', ''), ('S06', 'K2', '20240801', ''), "
    "('S07', 'K2', '20240801', ''), ('S08', 'K2', '20240801', ''), ('S01', 'A1', '20240801', ''), "
    "('S09', 'A1', '20240801', ''), ('S10', 'A1', '20240801', '')",
};

}  // namespace

TEST_F(SchoolMonth, FromANewInstallationToTheNextMonthsBalances)
{
    install();
    ASSERT_FALSE(HasFatalFailure());
    for (const QString& s : kSchool)
        exec(s);
    EXPECT_EQ(fetch("Select Count(*) From CodeBank Where BANK_NO In ('950', '951')"), "2");

    // ---- The fee calculation of 113/09, saved for every class.
    for (const QString cls : {"K1", "K2", "A1"}) {
        calcAndSave(cls, "113", "9");
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(rows("Select CLASS_NO || '|' || STUD_NO || '|' || FEE_CODE || '|' || CAST(FEE_AMT AS INTEGER) "
                   "From FeeResult Where FEE_YM = '202409' And FEE_AMT <> 0 Order By CLASS_NO, STUD_NO, FEE_CODE"),
              (QStringList{"A1|S01|05|1000", "A1|S09|05|1000", "A1|S10|05|1000",
                           "K1|S01|01|5000", "K1|S01|02|1000", "K1|S02|01|5000", "K1|S02|02|1000",
                           "K1|S03|01|5000", "K1|S03|02|1000", "K1|S04|01|5000", "K1|S04|02|1000",
                           "K2|S05|01|4000", "K2|S06|01|4000", "K2|S07|01|4000", "K2|S08|01|4000"}));
    EXPECT_EQ(charged("202409"), (QStringList{"S01|7000", "S02|6000", "S03|6000", "S04|6000", "S05|4000", "S06|4000",
                                              "S07|4000", "S08|4000", "S09|1000", "S10|1000"}));

    // ---- The bills of 113/09: K1 and A1 at Velmont, K2 at Ovra, due 113/09/30.
    DefineBillGridFields();
    bill::CreateBillRows();
    BillWindowState w;
    w.feeYy = QStringLiteral("113");
    w.feeMm = QStringLiteral("9");
    w.lastFeeYm = QStringLiteral("202409");
    LoadFeeData(w);
    const int bank = FieldIndex("BANK_NO") + 1, due = FieldIndex("DUE_DATE") + 1, cls = FieldIndex("CLASS_NO") + 1,
              stud = FieldIndex("STUD_NO") + 1;
    int used = 0;
    for (int r = 1; r <= gDetailData.rows() && !gDetailData.cell(r, stud).isEmpty(); ++r, ++used) {
        gDetailData.setCell(r, bank, gDetailData.cell(r, cls) == "K2" ? "951" : "950");
        gDetailData.setCell(r, due, "113/09/30");
    }
    EXPECT_EQ(used, 15);  // one row per fee line
    rec.clear();
    ASSERT_TRUE(SaveBills(w)) << rec.texts().join('|');
    EXPECT_EQ(rec.lastText(), QStringLiteral("存檔完畢！"));
    EXPECT_EQ(rows("Select STUD_NO || '|' || BANK_NO || '|' || CAST(Sum(FEE_AMT) AS INTEGER) || '|' || Max(DUE_DATE) "
                   "From FeeResultVirtualAcct Where FEE_YM = '202409' Group By STUD_NO, BANK_NO Order By STUD_NO"),
              (QStringList{"S01|950|7000|20240930", "S02|950|6000|20240930", "S03|950|6000|20240930",
                           "S04|950|6000|20240930", "S05|951|4000|20240930", "S06|951|4000|20240930",
                           "S07|951|4000|20240930", "S08|951|4000|20240930", "S09|950|1000|20240930",
                           "S10|950|1000|20240930"}));
    QStringList changed;
    ASSERT_TRUE(CheckFeeChanged("202409", changed));
    EXPECT_TRUE(changed.isEmpty()) << changed.join(',');

    // ---- The slips of both banks to PDF, and the record of what was printed.
    printSlips(fetch("Select BANK_NICK From CodeBank Where BANK_NO = '950'"));
    ASSERT_FALSE(HasFatalFailure());
    printSlips(fetch("Select BANK_NICK From CodeBank Where BANK_NO = '951'"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(rows("Select STUD_NO || '|' || CORP_CODE || '|' || CAST(FEE_AMT AS INTEGER) || '|' || DUE_DATE || '|' || "
                   "Length(RECE_NO) From FeeResultPrint Where FEE_YM = '202409' Order By STUD_NO"),
              (QStringList{"S01|9876543|7000|20240930|16", "S02|9876543|6000|20240930|16",
                           "S03|9876543|6000|20240930|16", "S04|9876543|6000|20240930|16",
                           "S05|95127|4000|20240930|16", "S06|95127|4000|20240930|16", "S07|95127|4000|20240930|16",
                           "S08|95127|4000|20240930|16", "S09|9876543|1000|20240930|16",
                           "S10|9876543|1000|20240930|16"}));
    // S01's slip carries both its classes, one row per fee line.
    EXPECT_EQ(rows("Select CLASS_NO || '|' || CAST(FEE_AMT_D AS INTEGER) From FeeResultPrintDetail Where "
                   "FEE_YM = '202409' And STUD_NO = 'S01' Order By DATA_SEQ"),
              (QStringList{"A1|1000", "K1|5000", "K1|1000"}));
    checkSlips("WorkFeeResultVirtual3", "950");
    checkSlips("WorkFeeResultVirtualOVRAktOnly3", "951");

    // ---- The school's own fee slips of the month: one per student, both classes of S01 on one.
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Select 'Admin', 'FeeResultPrint', 'P' "
         "Where Not Exists (Select 1 From UserProgFunc Where USER_ID = 'Admin' And PROG_ID = 'FeeResultPrint' "
         "And FUNC_ID = 'P')");
    {
        frmFeeResultPrint slip;
        slip.findChild<QLineEdit*>("txtFEE_YM_YY")->setText("113");
        slip.findChild<QLineEdit*>("txtFEE_YM_MM")->setText("09");
        slip.findChild<QPushButton*>("cmdQUERY")->click();
        slip.findChild<QPushButton*>("cmdALL")->click();
        rec.clear();
        slip.mnuPrint_Click();
        EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|');
        const QStringList pages = PrintFixture::pdfPages(pdfDir + QStringLiteral("/WorkFeeResult.pdf"));
        const QStringList names{"王小明", "李小華", "陳大同", "林美美", "張一", "張二", "張三", "張四", "吳甲", "吳乙"};
        ASSERT_EQ(pages.size(), names.size());
        for (int k = 0; k < names.size(); ++k)
            EXPECT_TRUE(pages[k].contains(PrintFixture::squash(names[k]))) << names[k];
        EXPECT_TRUE(pages[0].contains(PrintFixture::squash("柒仟零佰零拾零元整"))) << pages[0];
    }

    // ---- S02 pays K1 at the school: the save of the receipt window.
    {
        ReceiptEntry e;
        e.studNo = QStringLiteral("S02");
        e.lines = {{QStringLiteral("113/09"), QStringLiteral("K1"), QStringLiteral("6,000")}};
        e.ttlFeeAmt = QStringLiteral("6,000");
        e.receAmt = QStringLiteral("6000");
        e.dateYY = QStringLiteral("113");
        e.dateMM = QStringLiteral("9");
        e.dateDD = QStringLiteral("10");
        ASSERT_TRUE(CheckReceiptEntry(e).ok()) << CheckReceiptEntry(e).message;
        EXPECT_EQ(ReceiptQuestion(e), QString());
        ASSERT_EQ(SaveReceipt(e, gUserID), ReceiptSaveResult::Saved) << rec.texts().join('|');
        EXPECT_EQ(rows("Select CLASS_NO || '|' || RECE_DATE || '|' || CAST(RECE_AMT AS INTEGER) From FeeReceive "
                       "Where STUD_NO = 'S02'"),
                  QStringList{"K1|20240910|6000"});
    }

    // ---- Payment files of both banks from the printed slips' numbers, imported by the window.
    const QByteArray velmont = VelmontTransfer("20240920", slipNo("S01"), 7000) +
                               VelmontTransfer("20240920", slipNo("S03"), 6000) +
                               VelmontTransfer("20240921", slipNo("S09"), 500);
    const QByteArray ovra = OvraCollection(slipNo("S05"), "01130920", 4000) +
                            OvraCollection(slipNo("S06"), "01130920", 4000);
    auto place = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
        f.write(bytes);
    };
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Select 'Admin', 'FeeReceiveDownLoad', 'A' "
         "Where Not Exists (Select 1 From UserProgFunc Where USER_ID = 'Admin' And PROG_ID = 'FeeReceiveDownLoad' "
         "And FUNC_ID = 'A')");
    auto transfer = [this]() {
        frmFeeReceiveVirtualAcct win;
        win.show();
        QApplication::processEvents();
        rec.clear();
        win.findChild<QPushButton*>("cmdTransfer")->click();
    };
    place(gVelmontPayDir + "VA20240920.txt", velmont);
    place(gOvraPayDir + "OV1130920.txt", ovra);
    transfer();
    EXPECT_EQ(rec.texts(), QStringList{"檔案轉入完畢！"});
    const QStringList afterImport{"S01|A1|1000", "S01|K1|6000", "S02|K1|6000", "S03|K1|6000",
                                  "S05|K2|4000", "S06|K2|4000", "S09|A1|500"};
    EXPECT_EQ(received("202409"), afterImport);
    EXPECT_EQ(fetch("Select Count(*) From FeeReceiveHistory Where FEE_YM = '202409'"), "5");
    EXPECT_TRUE(QFile::exists(gVelmontDoneDir + "VA20240920.txt"));
    EXPECT_TRUE(QFile::exists(gOvraDoneDir + "OV1130920.txt"));

    // The same files offered again, under their names and under new ones, book nothing.
    place(gVelmontPayDir + "VA20240920.txt", velmont);
    place(gOvraPayDir + "OV1130920.txt", ovra);
    transfer();
    place(gVelmontPayDir + "VA20240920b.txt", velmont);
    place(gOvraPayDir + "OV1130920b.txt", ovra);
    transfer();
    EXPECT_EQ(received("202409"), afterImport);
    EXPECT_EQ(fetch("Select Count(*) From FeeReceiveHistory Where FEE_YM = '202409'"), "5");

    // ---- S02's receipt was 5500, not 6000: the save of the correction window.
    {
        const CorrectionAccount acc = LoadCorrectionAccount(QStringLiteral("S02"), QString());
        ASSERT_EQ(acc.receipts.size(), 1);
        CorrectionEntry c;
        c.studNo = QStringLiteral("S02");
        c.firstFeeYm = acc.receipts[0].value(UpdCol::FEE_YM - 1);
        c.firstClassNo = acc.receipts[0].value(UpdCol::CLASS_NO - 1);
        c.picked = QStringList{QString()} + acc.receipts[0];
        c.newAmount = QStringLiteral("5500");
        c.verifyName = QStringLiteral("林園長");
        c.remk = QStringLiteral("金額登錄錯誤");
        ASSERT_TRUE(CheckCorrection(c).ok()) << CheckCorrection(c).message;
        ASSERT_EQ(SaveCorrection(c, gUserID), CorrectionResult::Saved) << rec.texts().join('|');
        EXPECT_EQ(rows("Select CLASS_NO || '|' || CAST(RECE_AMT AS INTEGER) From FeeReceive Where STUD_NO = 'S02'"),
                  QStringList{"K1|5500"});
    }

    // ---- 113/10: every class again; each previous balance is the first month's charge less its receipts.
    SetDateClock([] { return QDateTime(QDate(2024, 10, 5), QTime(9, 0, 0)); });
    for (const QString cls : {"K1", "K2", "A1"}) {
        calcAndSave(cls, "113", "10");
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(rows("Select CLASS_NO || '|' || STUD_NO || '|' || CAST(FEE_AMT AS INTEGER) From FeeResult "
                   "Where FEE_YM = '202410' And FEE_CODE = '00' And FEE_AMT <> 0 Order By CLASS_NO, STUD_NO"),
              (QStringList{"A1|S09|500", "A1|S10|1000", "K1|S02|500", "K1|S04|6000", "K2|S07|4000", "K2|S08|4000"}));
    // Student by student and class by class, against the first month's rows.
    EXPECT_EQ(rows("Select C.STUD_NO || '|' || C.CLASS_NO From (Select STUD_NO, CLASS_NO, Sum(FEE_AMT) AS AMT From "
                   "FeeResult Where FEE_YM = '202409' Group By STUD_NO, CLASS_NO) C Left Join (Select STUD_NO, "
                   "CLASS_NO, Sum(RECE_AMT) AS AMT From FeeReceive Where FEE_YM = '202409' Group By STUD_NO, CLASS_NO) R "
                   "On R.STUD_NO = C.STUD_NO And R.CLASS_NO = C.CLASS_NO Where C.AMT - IfNull(R.AMT, 0) <> IfNull(("
                   "Select Sum(FEE_AMT) From FeeResult N Where N.FEE_YM = '202410' And N.FEE_CODE = '00' And "
                   "N.STUD_NO = C.STUD_NO And N.CLASS_NO = C.CLASS_NO), 0)"),
              QStringList{});
    EXPECT_EQ(charged("202410"), (QStringList{"S01|7000", "S02|6500", "S03|6000", "S04|12000", "S05|4000", "S06|4000",
                                              "S07|8000", "S08|8000", "S09|1500", "S10|2000"}));
}
