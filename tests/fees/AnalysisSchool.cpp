/*
 * Fills a school database with two classes and their enrolments, fees and receipts, and wraps the
 * monthly analysis so that a test can run it in one call. SetUp stores the data; calcMonth then
 * calculates a class month, puts its lines into the global grid and records them in actx, the
 * context that a save works from. A test therefore calls calcMonth before it saves. storeRows
 * reads the grid and monthRows the FeeResult table, both as bar-separated text, so the two sides
 * of a save can be compared.
 */
#include "AnalysisSchool.h"

#include "DetailData.h"

using namespace feeanalysis;

void AnalysisSchool::SetUp()
{
    FeeSchool::SetUp();
    QStringList fees;
    // One arg() call fills both %1 places, so each student gets two September lines, 5000 + 1000 =
    // 6000. T04 and T06 are left out and so have no fees in that month.
    for (const char* stud : {"T01", "T02", "T03", "T05"})
        fees << QStringLiteral("('202409','D1','%1','01',5000,0,5000),('202409','D1','%1','02',1000,0,1000)").arg(stud);
    openSchool({
        "INSERT INTO ClassMaster (CLASS_NO, CLASS_NAME_CHI, CLASS_TYPE, ST_DATE, END_DATE, END_YN) VALUES "
        "('D1','大象班','1','20240801','','N'),('D2','小象班','9','','','X')",
        "INSERT INTO StudentMaster (STUD_NO, NAME_CHI, ID_NO, VRTL_ACCT_NO) VALUES ('T01','甲一','B1',21),"
        "('T02','甲二','B2',22),('T03','甲三','B3',23),('T04','甲四','B4',24),('T05','甲五','B5',25),"
        "('T06','甲六','B6',26),('U01','乙一','C1',27)",
        "INSERT INTO StudentClass (STUD_NO, CLASS_NO, ST_DATE, END_DATE) VALUES ('T01','D1','20240801',''),"
        "('T02','D1','20240801','20240915'),('T03','D1','20240801',NULL),('T04','D1','20241001',''),"
        "('T04','D1','20241001',''),('T05','D1','20240801',''),('T06','D1','20240801','20240930'),"
        "('U01','D2','20090801','')",
        "INSERT INTO ClassFeeDetail (CLASS_NO, FEE_CODE, FEE_YM, FEE_AMT) VALUES ('D1','01','202410',5000),"
        "('D1','02','202410',1000),('D1','01','202411',5000),('D1','02','202411',1000),"
        "('D1','01','202409',5000),('D2','01','201003',100),('D2','01','202401',100)",
        "INSERT INTO FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, ORI_FEE_AMT, ADJ_AMT, FEE_AMT) VALUES " +
            fees.join(','),
        "INSERT INTO FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, ORI_FEE_AMT, ADJ_AMT, FEE_AMT, ADJ_CODE, REMK, "
        "UPLOAD_DATE, UPLOAD_FILE) VALUES ('202410','D1','T01','01',5000,-500,4500,'A1','兄弟','',''),"
        "('202410','D1','T01','01',5000,-300,4700,'A1','再一筆','',''),"
        "('202410','D1','T03','05',0,300,300,'A2','','',''),"
        "('202410','D1','T05','01',5000,0,5000,'','','20241003','EB001.txt'),"
        "('201002','D2','U01','01',700,0,700,'','','',''),('202312','D2','U01','01',800,0,800,'','','',''),"
        "('202401','D2','U01','00',800,0,800,'','','','')",
        "INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_AMT) VALUES ('T01','202409','D1',6000),"
        "('T02','202409','D1',4800),('T03','202409','D1',6500),('T05','202409','D1',6000)",
        "INSERT INTO UserProgFunc (USER_ID, PROG_ID, FUNC_ID) VALUES ('CLERK','Report_11','A'),"
        "('CLERK','Report_11','U'),('CLERK','Report_11','D')",
    });
    // The id equals the PROG_ID of the CLERK rights stored above.
    gRptID = QStringLiteral("Report_11");
    gRptTitle = QStringLiteral("每月學費計算資料分析");
}

MonthCalc AnalysisSchool::calcMonth(const QString& cls, const QString& year, const QString& month)
{
    DefineAnalysisGridFields();
    const MonthInputs in{cls, year, month};
    MonthCalc r = CalculateMonth(in);
    feecalc::PutLinesIntoGrid(r.lines);
    // Start from an empty context: after a calculation that is not Done, loadedClass, loadedYm and
    // loadedRows must not still hold an earlier month.
    actx = AnalysisSaveContext{};
    actx.in = in;
    actx.statusVisible = r.status == MonthCalc::Done;
    actx.statusText = r.statusText;
    if (r.status == MonthCalc::Done) {
        actx.loadedClass = cls;
        actx.loadedYm = r.feeYm;
        actx.loadedRows = r.stamp;
    }
    return r;
}

QStringList AnalysisSchool::storeRows()
{
    QStringList out;
    // Grid rows count from 1, and the first row without a student number ends the list, even if
    // filled rows follow it.
    for (int r = 1; r <= gDetailData.rows() && !feecalc::Cell(r, "STUD_NO").isEmpty(); ++r) {
        QStringList cells;
        for (const char* f : {"STUD_NO", "FEE_CODE", "FEE_DESC", "ORI_FEE_AMT", "ADJ_AMT", "FEE_AMT", "ADJ_CODE", "ADJ_DESC",
                              "REMK", "UPLOAD_DATE", "UPLOAD_FILE"})
            cells << feecalc::Cell(r, QString::fromLatin1(f));
        out << cells.join('|');
    }
    return out;
}

QStringList AnalysisSchool::monthRows(const QString& cls, const QString& ym)
{
    // IfNull is needed because joining NULL with || makes the whole row NULL; it also keeps NULL
    // apart from an empty text. The rowid puts T01's two 01 lines for 202410 in entry order, -500
    // before -300.
    return column("Select STUD_NO || '|' || FEE_CODE || '|' || CAST(ORI_FEE_AMT AS INTEGER) || '|' || "
                  "CAST(ADJ_AMT AS INTEGER) || '|' || CAST(FEE_AMT AS INTEGER) || '|' || IfNull(ADJ_CODE,'<NULL>') || '|' || "
                  "IfNull(REMK,'<NULL>') || '|' || IfNull(UPLOAD_DATE,'<NULL>') || '|' || IfNull(UPLOAD_FILE,'<NULL>') "
                  "From FeeResult Where CLASS_NO='" + cls + "' And FEE_YM='" + ym + "' Order By STUD_NO, FEE_CODE, rowid");
}
