/*
 * Builds the small school database behind the fee tests and stands in for the window that would
 * drive the calculation. A test calls openSchool first, then calc, which fills the global grid and
 * the save context, and may then edit lines with adjust or addLine before save passes that context
 * on. The context must come from the calculation whose lines are in the grid. The saved and grid
 * helpers turn database rows and grid lines into short texts that can be compared as lists.
 */
#include "FeeCalcSchool.h"

#include "ColumnTable.h"
#include "Currency.h"
#include "DetailData.h"
#include "RunState.h"
#include "SchemaCatalog.h"
#include "basDate.h"

#include <QFile>

using namespace feecalc;

void FeeSchool::SetUp()
{
    InstallFixture::SetUp();
    gUserID = QStringLiteral("CLERK");
    gUserRights = QStringList{QString(), "A", "U", "D", "Q", "P"};
    gPrevBalFeeCode = QStringLiteral("00");
    gPrevBalFeeDesc = QStringLiteral("前期餘額");
    // A fixed time makes the entry stamps, change notes and file names predictable: 2024-10-05 is
    // 113/10/05.
    SetDateClock([] { return QDateTime(QDate(2024, 10, 5), QTime(9, 30, 0)); });
}

void FeeSchool::TearDown()
{
    // The clock set for this test must not reach the ones that run after it.
    SetDateClock({});
    InstallFixture::TearDown();
}

// A failed ASSERT leaves only this function, not the test that called it.
void FeeSchool::openSchool(const QStringList& extra)
{
    QString error;
    ASSERT_TRUE(schema::CreateSchoolDatabase(dbFile(), true, &error)) << error.toStdString();
    QStringList s{
        "INSERT INTO CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE) VALUES ('00','前期餘額','2'),('01','學費','2'),"
        "('02','餐費','2'),('03','註冊費','1'),('05','才藝費','2')",
        "INSERT INTO CodeAdjust (ADJ_CODE, ADJ_DESC) VALUES ('A1','兄弟姊妹優惠'),('A2','才藝加收')",
        "INSERT INTO CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) VALUES ('1','幼兒班')",
        "INSERT INTO ClassMaster (CLASS_NO, CLASS_NAME_CHI, CLASS_TYPE, ST_DATE, END_DATE, END_YN) VALUES "
        "('K1','大班','1','20240801','20250731','N'),('K2','中班','1','20240801','20250731','N'),"
        "('K3','小班','1','20240801','20250731','N')",
        "INSERT INTO StudentMaster (STUD_NO, NAME_CHI, ID_NO, VRTL_ACCT_NO) VALUES ('S001','王小明','A100000001',1),"
        "('S002','李小華','A100000002',2),('S003','陳大同','A100000003',3),('S004','林美美','A100000004',4),"
        "('S005','張一','A100000005',5),('S006','張二','A100000006',6),('S007','張三','A100000007',7),"
        "('S008','吳甲','A100000008',8),('S009','吳乙','A100000009',9),('S010','吳丙','A100000010',10),"
        "('S011','吳丁','A100000011',11)",
        "INSERT INTO StudentClass (STUD_NO, CLASS_NO, ST_DATE, END_DATE) VALUES "
        "('S001','K1','20240801',''),('S002','K1','20240801',''),('S003','K1','20240801',NULL),"
        "('S004','K1','20240801',''),('S005','K2','20240801',''),('S006','K2','20240801',''),"
        "('S007','K2','20240801','20240915'),('S008','K3','20240801',''),('S009','K3','20240801',''),"
        "('S010','K3','20240801','20240831')",
        "INSERT INTO ClassFeeDetail (CLASS_NO, FEE_CODE, FEE_YM, FEE_AMT) VALUES "
        "('K1','01','202409',5000),('K1','02','202409',1500),('K1','03','202409',3000),"
        "('K1','01','202410',5000),('K1','02','202410',1500),('K1','01','202411',5000),('K1','02','202411',1500),"
        "('K2','01','202409',4000),('K2','01','202410',4000),('K2','01','202411',4000),"
        "('K3','01','202409',3000),('K3','02','202409',1000)",
    };
    // The extra statements run after the basic rows, so they can update these or refer to them.
    runDirect(s + extra);
    writeConnect("APP.PATH=(LOCAL)\r\n");
    ASSERT_TRUE(OpenDatabase()) << rec.texts().join(u'|').toStdString();
    // Opening may show messages of its own; the test starts with an empty record.
    rec.clear();
}

void FeeSchool::exec(const QString& sql)
{
    ASSERT_TRUE(ExecWrite(sql)) << sql.toStdString() << " " << gOdbcErrMsg.toStdString();
}

void FeeSchool::failOn(const QString& table, const QString& event, const QString& when)
{
    // The number keeps trigger names apart when a test sets up more than one.
    static int n = 0;
    // ABORT makes the statement itself fail, as a database error would. The trigger stays until
    // the test drops it.
    exec(QStringLiteral("CREATE TRIGGER fee_refuse_%1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'refused'); END")
             .arg(++n)
             .arg(event, table, when));
}

CalcResult FeeSchool::calc(const QString& cls, const QString& year, const QString& month, bool carryOver)
{
    DefineGridFields();
    ctx.in = FeeInputs{cls, year, month, carryOver};
    ctx.keyChanged = true;  // the boxes were typed
    CalcResult r = CalculateFeeLines(ctx.in, ctx.keyChanged);
    // A declined or failed calculation has no lines, so this also empties the grid.
    PutLinesIntoGrid(r.lines);
    ctx.box = r.status_box;
    // Filled only by a finished calculation. A save refuses when the boxes name another class than
    // the one loaded here.
    ctx.loadedClass = r.status == CalcResult::Done ? cls : QString();
    ctx.loadedYm = r.status == CalcResult::Done ? r.m : QString();
    ctx.loadedRows = r.stamp;
    return r;
}

SaveOutcome FeeSchool::save() { return SaveFeeGrid(ctx); }

// Rows count from 1, so 0 can mean that no line was found.
int FeeSchool::rowOf(const QString& stud, const QString& code)
{
    for (int r = 1; r <= gDetailData.rows(); ++r)
        if (Cell(r, "STUD_NO") == stud && Cell(r, "FEE_CODE") == code)
            return r;
    return 0;
}

void FeeSchool::adjust(const QString& stud, const QString& code, const QString& amount, const QString& reason,
                       const QString& reasonDesc)
{
    const int r = rowOf(stud, code);
    ASSERT_GT(r, 0);
    SetCell(r, "ADJ_AMT", amount);
    // The amount due follows the adjustment as it would after typing: 5,000 and -500 give 4,500.
    SetCell(r, "FEE_AMT", AmountCell(AmountOf(Cell(r, "ORI_FEE_AMT")) + AmountOf(amount)));
    SetCell(r, "ADJ_CODE", reason);
    SetCell(r, "ADJ_DESC", reasonDesc);
    // The line no longer matches what is saved, so its mark is taken away.
    SetCell(r, "SAVE_YN", QString());
}

// The student must already have a line in the grid, because the new one goes below the last of
// them. With studOverride it keeps that place but belongs to the other student.
void FeeSchool::addLine(const QString& stud, const QString& code, const QString& desc, const QString& amount,
                        const QString& reason, const QString& reasonDesc, const QString& studOverride)
{
    int last = 0;
    for (int r = 1; r <= gDetailData.rows(); ++r)
        if (Cell(r, "STUD_NO") == stud)
            last = r;
    ASSERT_GT(last, 0);
    gDetailData.insertLine(last + 1);
    const int r = last + 1;
    const QString who = studOverride.isEmpty() ? stud : studOverride;
    SetCell(r, "STUD_NO", who);
    SetCell(r, "NAME_CHI", fetch("Select NAME_CHI From StudentMaster Where STUD_NO='" + who + "'"));
    SetCell(r, "FEE_CODE", code);
    SetCell(r, "FEE_DESC", desc);
    // The original amount stays blank: a hand-made line consists of its adjustment alone, so 800
    // is both the adjustment and the fee.
    SetCell(r, "ADJ_AMT", amount);
    SetCell(r, "FEE_AMT", amount);
    SetCell(r, "ADJ_CODE", reason);
    SetCell(r, "ADJ_DESC", reasonDesc);
}

QStringList FeeSchool::saved(const QString& cls, const QString& ym)
{
    // A NULL period is shown as a marker because it differs from an empty one.
    return column("Select STUD_NO || '|' || FEE_CODE || '|' || CAST(ORI_FEE_AMT AS INTEGER) || '|' || "
                  "CAST(ADJ_AMT AS INTEGER) || '|' || CAST(FEE_AMT AS INTEGER) || '|' || IfNull(ADJ_CODE,'') || '|' || "
                  "IfNull(LAST_YM,'<NULL>') From FeeResult Where CLASS_NO='" +
                  cls + "' And FEE_YM='" + ym + "' Order By STUD_NO, FEE_CODE");
}

QStringList FeeSchool::grid() const
{
    QStringList out;
    // Takes the cells as displayed, commas included, so a missing adjustment is an empty text here
    // where saved gives 0.
    for (const FeeLine& l : GridLines())
        out << QStringList{l.studNo, l.feeCode, l.oriFeeAmt, l.adjAmt, l.feeAmt, l.adjCode, l.updateYn, l.saveYn}.join('|');
    return out;
}
