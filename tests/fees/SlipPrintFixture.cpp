/*
 * Builds a temporary school for tests of the slip prints and gives them ways to look at what a
 * print left behind. SetUp() fixes the paths, the PDF output and the global month, corporation and
 * user; openSchool() then creates the database, fills it, writes the settings and opens the
 * connection. A test queues its answers, runs a print, and reads the rows back with readWork() or
 * finds the file through pdf(). Both use the paths that SetUp() handed to the report application,
 * so it has to run first.
 */
#include "SlipPrintFixture.h"

#include "ReportAutomation.h"
#include "RunState.h"
#include "SchemaCatalog.h"
#include "SlipReports.h"

#include <QDir>
#include <QFile>
#include <QSettings>

void SlipPrintFixture::SetUp()
{
    InstallFixture::SetUp();
    // Runs before each test, so registering has to bear repetition within one process.
    RegisterSlipReports();
    // Must come before a QSettings object is made, since the path of an existing one does not
    // change.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path() + QStringLiteral("/user"));
    work_ = tmp.path() + QStringLiteral("/QelWork/WorkData.Mdb");
    pdfDir_ = tmp.path() + QStringLiteral("/pdf");
    QDir().mkpath(pdfDir_);
    ReportApplication& app = ReportApplication::instance();
    app.setWorkDatabases({work_, tmp.path() + QStringLiteral("/qeleducwk/Data.Mdb")});
    app.setOutput(ReportOutput::PdfFile, pdfDir_);
    gRptTemplateDir = root + QStringLiteral("/報表格式");
    // The same month that bill() writes into FEE_YM, so the saved bills belong to the month being
    // printed.
    gPrintFeeYm = QStringLiteral("201109");
    gCorpNo = QStringLiteral("00");
    gUserID = QStringLiteral("ADMIN");
}

void SlipPrintFixture::TearDown()
{
    InstallFixture::TearDown();
}

QString SlipPrintFixture::bill(const char* stud, const char* cls, int seq, const char* fee, int amount,
                               const char* bank, const char* source)
{
    // arg() fills the lowest number still open, so the calls must keep the order %1 to %7.
    return QStringLiteral("INSERT INTO FeeResultVirtualAcct (FEE_YM, STUD_NO, CLASS_NO, LIST_SEQ, FEE_CODE, FEE_AMT, "
                          "BANK_NO, LIST_TITLE, PDF_VOCA_DESC_1, PDF_VOCA_NAME_1, PDF_REMK, DUE_DATE, DATA_SOUR) "
                          "VALUES ('201109', '%1', '%2', %3, '%4', %5, '%6', '九月份繳費單', '園長', '林園長', "
                          "'請於期限內繳費', '20110915', '%7')")
        .arg(QLatin1String(stud), QLatin1String(cls))
        .arg(seq)
        .arg(QLatin1String(fee))
        .arg(amount)
        .arg(QLatin1String(bank), QLatin1String(source));
}

// A failed ASSERT leaves this method, not the test that called it.
void SlipPrintFixture::openSchool(const QStringList& more)
{
    QString error;
    ASSERT_TRUE(schema::CreateSchoolDatabase(dbFile(), true, &error)) << error.toStdString();
    QStringList s{
        "INSERT INTO CorpMaster (CORP_NO, CORP_NAME_CHI, CONT_TEL_1, CA_NO) VALUES ('00', '快樂幼兒園', '02-23456789', '05')",
        "INSERT INTO CorpBankSetting (BANK_NO, AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT) VALUES "
        "('950', 0, 20000, '9876543', '6C0', 15, 5), ('950', 20001, 40000, '9876543', '6C1', 20, 5), "
        "('951', 0, 20000, '95127', 'AI3', 10, 6), ('951', 20001, 40000, '95127', '4K8', 12, 6), "
        "('700', 0, 99999, '', '', 10, 0)",
        "INSERT INTO CodeBank (BANK_NO, BANK_NICK) VALUES ('950', '威蒙銀行'), ('951', '奧拉銀行'), ('SCH', '園所自收')",
        "INSERT INTO CodeFee (FEE_CODE, FEE_DESC) VALUES ('01', '學費'), ('02', '餐點費'), ('03', '雜費'), ('00', '前期餘額')",
        "INSERT INTO ClassMaster (CLASS_NO, CLASS_NAME_CHI) VALUES ('C01', '大象班'), ('C02', '長頸鹿班')",
        "INSERT INTO StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) VALUES ('S001', '王小明', 123), "
        "('S002', '陳美麗', 124), ('S003', '林大同', 125), ('S004', '張小華', 126)",
        // S001: one bill over two classes at Velmont, one at Ovra.
        bill("S001", "C01", 1, "01", 2500, "950"),
        bill("S001", "C02", 1, "02", 500, "950"),
        bill("S001", "C01", 3, "03", 3250, "951"),
        // S002: class C01 adds up to 0 (a receipt), C02 800.
        bill("S002", "C01", 1, "01", 1500, "950"),
        bill("S002", "C01", 1, "00", -1500, "950", "FeeReceive"),
        bill("S002", "C02", 1, "02", 800, "950"),
        // S003: a negative bill and one above the last tier.
        bill("S003", "C01", 1, "01", -500, "950"),
        bill("S003", "C01", 2, "02", 50000, "950"),
        // S004: collected by the school.
        bill("S004", "C02", 1, "01", 1500, "SCH"),
    };
    // Last, so that `more` can change or delete the rows above.
    s += more;
    runDirect(s);
    QFile ini(root + QStringLiteral("/ExeFile/Dovura.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Settings]\nVelmontBankNo=950\nOvraBankNo=951\nPostalGiroAccount=24681357\n");
    ini.close();
    writeConnect("APP.PATH=(LOCAL)\r\n");
    ASSERT_TRUE(OpenDatabase()) << rec.texts().join(u'|').toStdString();
    // Messages from opening are dropped, so a test sees just those of its own actions.
    rec.clear();
}

void SlipPrintFixture::answer(std::initializer_list<MsgPort::Answer> answers)
{
    for (MsgPort::Answer a : answers)
        rec.answers.enqueue(a);
}

QString SlipPrintFixture::fetch(const QString& sql)
{
    return FetchSingleValue(sql);
}

// Uses EXPECT and a returned flag because a fatal ASSERT cannot stand in a function that returns a
// value.
bool SlipPrintFixture::readWork(WorkTable* table)
{
    QString error;
    const bool ok = table->read(work_, QStringLiteral("WorkFeeResultVirtual"), QString(), &error);
    EXPECT_TRUE(ok) << error.toStdString();
    return ok;
}

QString SlipPrintFixture::pdf(const QString& report) const
{
    return pdfDir_ + u'/' + report + QStringLiteral(".pdf");
}
