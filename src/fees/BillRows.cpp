/*
 * Sets up the column table for the bill grid and gives the other bill routines their access to the
 * rows in gDetailData. DefineBillGridFields has to run first, because the data columns used
 * everywhere else are found by looking field names up in that table. CreateBillRows then makes the
 * blank store that a load or query fills from row 1 downwards. The remaining helpers turn cell and
 * box texts into the student, bill number and month forms that the routines compare and store.
 */
#include "BillRows.h"

#include "ColumnTable.h"
#include "DetailData.h"
#include "basComFunc.h"
#include "basDate.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// ReadOnly sets the column's readOnly flag, while DisplayOnly clears stored and leaves readOnly
// unset. DisplayOnly is used for the names looked up in other tables, which SaveBills does not
// write.
enum Editing { Editable, ReadOnly, DisplayOnly };

// AddGridColumn(k) comes first, since the entry ColumnTable[k] is filled straight after it.
void addField(int k, const char* name, const QString& caption, int length, const char* type, Editing editing,
              bool required = false)
{
    AddGridColumn(k);
    GridColumn& c = ColumnTable[k];
    c.name = QString::fromLatin1(name);
    c.caption = caption;
    c.length = length;
    c.type = QString::fromLatin1(type);
    c.required = required;
    c.readOnly = editing == ReadOnly;
    c.stored = editing != DisplayOnly;
}

}  // namespace

// Fields 1 to 22 must stay in the order of the columns of SavedBillsStatement, because the query
// copies them by position; moving one here means moving it there. Fields 23 to 25 are not part of
// that select. Code that goes through bill::Cols finds its fields by name and does not depend on
// the order.
void DefineBillGridFields()
{
    SetDefaultTemplateMarkers();
    AddGridColumn(0);
    addField(1, "STUD_NO", QStringLiteral("學生編號"), 15, "T", ReadOnly);
    addField(2, "NAME_CHI", QStringLiteral("學生姓名"), 15, "T", DisplayOnly);
    addField(3, "CLASS_NO", QStringLiteral("班級編號"), 20, "T", ReadOnly);
    addField(4, "CLASS_NAME_CHI", QStringLiteral("班級名稱"), 20, "T", DisplayOnly);
    addField(5, "LIST_SEQ", QStringLiteral("單據序號"), 10, "T", Editable, true);
    addField(6, "FEE_CODE", QStringLiteral("收費項目代碼"), 20, "T", ReadOnly);
    addField(7, "FEE_DESC", QStringLiteral("收費項目名稱"), 30, "T", DisplayOnly);
    addField(8, "FEE_AMT", QStringLiteral("收費金額"), 10, "C", ReadOnly);
    addField(9, "BANK_NO", QStringLiteral("銀行代碼"), 10, "T", Editable, true);
    addField(10, "BANK_NICK", QStringLiteral("銀行簡稱"), 50, "T", DisplayOnly);
    addField(11, "REMK", QStringLiteral("備註"), 250, "T", ReadOnly);
    addField(12, "DUE_DATE", QStringLiteral("繳款期限"), 10, "D", Editable, true);
    addField(13, "LIST_TITLE", QStringLiteral("代收單據標題"), 20, "T", Editable);
    addField(14, "PDF_VOCA_DESC_1", QStringLiteral("職稱(一)"), 10, "T", Editable);
    addField(15, "PDF_VOCA_DESC_2", QStringLiteral("職稱(二)"), 10, "T", Editable);
    addField(16, "PDF_VOCA_DESC_3", QStringLiteral("職稱(三)"), 10, "T", Editable);
    addField(17, "PDF_VOCA_NAME_1", QStringLiteral("姓名(一)"), 10, "T", Editable);
    addField(18, "PDF_VOCA_NAME_2", QStringLiteral("姓名(二)"), 10, "T", Editable);
    addField(19, "PDF_VOCA_NAME_3", QStringLiteral("姓名(三)"), 10, "T", Editable);
    addField(20, "PDF_REMK", QStringLiteral("列印備註(最多100字)"), 100, "T", Editable);
    addField(21, "FEE_YM", QStringLiteral("收費年月"), 10, "T", ReadOnly);
    addField(22, "DATA_SOUR", QStringLiteral("資料來源"), 50, "T", ReadOnly);
    addField(23, "LIST_CLASS_AMT", QStringLiteral("繳費單各班級總額"), 10, "C", ReadOnly);
    addField(24, "ORI_SEQ", QStringLiteral("原始序號"), 4, "T", ReadOnly);
    addField(25, "CHANGE_YN", QStringLiteral("是否有異動"), 1, "T", ReadOnly);

    // Only banks at which the institution has a code are offered.
    GridColumn& bank = ColumnTable[9];
    bank.lookupTable = QStringLiteral("CodeBank");
    bank.lookupCols[1] = QStringLiteral("BANK_NO");
    bank.lookupCols[2] = QStringLiteral("BANK_NICK");
    bank.lookupCond = QStringLiteral(
        " And Exists (Select * From CorpBankSetting Where CorpBankSetting.BANK_NO = CodeBank.BANK_NO"
        " And CorpBankSetting.CORP_CODE <> '') ");
    bank.checkExpr = QStringLiteral("(Select Count(*) From CodeBank $Where BANK_NO='[BANK_NO]'$ )");
    // A bank number determines its nickname, so BANK_NICK is filled from CodeBank by the
    // expression below and is not typed.
    bank.clearRow = true;
    bank.fillFields[1] = QStringLiteral("BANK_NICK");
    bank.fillExprs[1] = QStringLiteral("(Select Max(BANK_NICK) From CodeBank $Where BANK_NO='[BANK_NO]'$ )");
    bank.fillFlags[1] = true;
}

namespace bill {

// The lookup runs each time a Cols is made, so routines build one before their row loop and reuse
// it. One made before DefineBillGridFields would not find the fields.
Cols::Cols()
{
    // Data columns lie one to the right of the field numbers: STUD_NO, field 1, is data column 2.
    auto at = [](const char* name) { return FieldIndex(QString::fromLatin1(name)) + 1; };
    studNo = at("STUD_NO");
    nameChi = at("NAME_CHI");
    classNo = at("CLASS_NO");
    className = at("CLASS_NAME_CHI");
    listSeq = at("LIST_SEQ");
    feeCode = at("FEE_CODE");
    feeDesc = at("FEE_DESC");
    feeAmt = at("FEE_AMT");
    bankNo = at("BANK_NO");
    bankNick = at("BANK_NICK");
    remk = at("REMK");
    dueDate = at("DUE_DATE");
    listTitle = at("LIST_TITLE");
    vocaDesc1 = at("PDF_VOCA_DESC_1");
    vocaDesc2 = at("PDF_VOCA_DESC_2");
    vocaDesc3 = at("PDF_VOCA_DESC_3");
    vocaName1 = at("PDF_VOCA_NAME_1");
    vocaName2 = at("PDF_VOCA_NAME_2");
    vocaName3 = at("PDF_VOCA_NAME_3");
    pdfRemk = at("PDF_REMK");
    feeYm = at("FEE_YM");
    dataSour = at("DATA_SOUR");
    listClassAmt = at("LIST_CLASS_AMT");
    oriSeq = at("ORI_SEQ");
    changeYn = at("CHANGE_YN");
}

// The size is a minimum, not a limit: 0 or 3000 gives 5000 rows, 6200 gives 6200. Whatever the
// store held before is lost.
void CreateBillRows(int rows)
{
    if (rows < kBillRows)
        rows = kBillRows;
    const Cols c;
    gDetailData.create(rows, ColumnTable.count() + 1, true);
    // Skips the numbering when ORI_SEQ was not found in the column table. The number written is
    // the row's position at creation, so it still tells the original order if rows are moved
    // later.
    if (c.oriSeq > 1)
        for (int r = 1; r <= rows; ++r)
            gDetailData.setCell(r, c.oriSeq, RowStore::rowNumber(r));
}

// Counting stops at the first row with a blank STUD_NO, so with students in rows 1 to 3 and 5 the
// result is 3. The bound is tested first, which keeps row n + 1 inside a completely filled store.
int UsedBillRows()
{
    const int col = FieldIndex(QStringLiteral("STUD_NO")) + 1;
    int n = 0;
    while (n < gDetailData.rows() && !TrimText(gDetailData.cell(n + 1, col)).isEmpty())
        ++n;
    return n;
}

QString StudentOf(int row)
{
    return TrimText(gDetailData.cell(row, FieldIndex(QStringLiteral("STUD_NO")) + 1));
}

// " 12 " gives 12 and "007" gives 7, while "0", "-3", "1.5" and the empty text give 0. A text of
// digits too large for an int, such as "3000000000", fails in toInt and also gives 0.
int BillNumber(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n >= 1 ? n : 0;
}

// "5" becomes "05" and "12" stays "12". The range is not checked and longer numbers are not cut,
// so "123" comes back as "123"; callers must check the month themselves.
QString TwoDigitMonth(const QString& text)
{
    const double v = NumberValue(TrimText(text));
    const long long n = std::llround(v);
    if (n < 0)
        return QString::number(n);
    return QString::number(n).rightJustified(2, u'0');
}

// n counts from 1. With 600 rows and the default step, rows 1, 250, 500 and 600 are reported. The
// step must not be 0, as it is used as a divisor.
bool ReportThisRow(int n, int total, int every)
{
    return n <= 1 || n >= total || n % every == 0;
}

}  // namespace bill

// Year "113" and month "5" are joined to "11305" and converted to "202405". The padding matters:
// without it the joined text would be "1135".
QString BillFeeMonth(const BillWindowState& w)
{
    return RocToAdYearMonth(TrimText(w.feeYy) + bill::TwoDigitMonth(w.feeMm));
}

QString BillMonthShown(const QString& feeYm)
{
    return FormatRocYearMonth(AdToRocYearMonth(feeYm));
}
