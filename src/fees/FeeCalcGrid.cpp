/*
 * Defines the fee grid's columns and moves fee lines between FeeLine values and the shared row
 * store gDetailData. DefineGridFields has to run first, because the copying looks each field up by
 * name and skips those without a column. PutLinesIntoGrid then sizes the store and fills it
 * through SetLine, and GridLines reads it back through LineAt. Cells hold amounts as formatted
 * text; AmountCell and AmountOf convert from and to Currency.
 */
#include "FeeCalcGrid.h"

#include "CellChecks.h"
#include "ColumnTable.h"
#include "Currency.h"
#include "DetailData.h"
#include "basComFunc.h"

namespace feecalc {

const QStringList& FeeFieldNames()
{
    // The order is shared with the pointer arrays in LineAt and SetLine, which are read by the
    // same index; a name added, removed or moved here needs the same change in both, or values
    // land in the wrong fields.
    static const QStringList names{"UPDATE_YN", "STUD_NO",  "NAME_CHI", "ID_NO",       "FEE_CODE",    "FEE_DESC",
                                   "ORI_FEE_AMT", "ADJ_AMT", "FEE_AMT", "ADJ_CODE",    "ADJ_DESC",    "REMK",
                                   "UPLOAD_DATE", "UPLOAD_FILE", "FEE_YM", "SAVE_YN"};
    return names;
}

void DefineGridFields()
{
    SetDefaultTemplateMarkers();
    // Entry 0 is the row-number column, so the fields below get entries 1 to 16 in the order of
    // defs.
    AddGridColumn(0);
    struct Def {
        const char* name;
        const char* caption;
        int length;
        const char* type;
        bool required;
        char kind;  // 'e' editable, 'r' read-only, 'd' display-only
        bool hidden;
        const char* table;
        const char* key;
        const char* label;
    };
    static const Def defs[] = {
        {"UPDATE_YN", "能否修改", 1, "T", false, 'r', true, "", "", ""},
        {"STUD_NO", "學號", 20, "T", true, 'e', false, "StudentMaster", "STUD_NO", "NAME_CHI"},
        {"NAME_CHI", "姓名", 50, "T", false, 'd', false, "", "", ""},
        {"ID_NO", "身分證編號", 20, "T", false, 'd', false, "", "", ""},
        {"FEE_CODE", "收費項目", 10, "T", true, 'e', false, "CodeFee", "FEE_CODE", "FEE_DESC"},
        {"FEE_DESC", "收費項目名稱", 20, "T", false, 'd', false, "", "", ""},
        {"ORI_FEE_AMT", "原設定金額", 10, "C", false, 'r', false, "", "", ""},
        {"ADJ_AMT", "調整金額", 10, "C", false, 'e', false, "", "", ""},
        {"FEE_AMT", "本期金額", 10, "C", false, 'r', false, "", "", ""},
        {"ADJ_CODE", "調整原因", 10, "T", false, 'e', false, "CodeAdjust", "ADJ_CODE", "ADJ_DESC"},
        {"ADJ_DESC", "調整原因名稱", 20, "T", false, 'd', false, "", "", ""},
        {"REMK", "備註", 250, "T", false, 'e', false, "", "", ""},
        {"UPLOAD_DATE", "上傳日期", 10, "T", false, 'r', false, "", "", ""},
        {"UPLOAD_FILE", "上傳檔案名稱", 250, "T", false, 'r', false, "", "", ""},
        {"FEE_YM", "收費年月", 10, "T", false, 'r', false, "", "", ""},
        {"SAVE_YN", "已存檔否", 1, "T", false, 'r', true, "", "", ""},
    };
    int n = 0;
    for (const Def& d : defs) {
        AddGridColumn(++n);
        GridColumn& c = ColumnTable[n];
        c.name = QString::fromUtf8(d.name);
        c.caption = QString::fromUtf8(d.caption);
        c.length = d.length;
        c.type = QString::fromUtf8(d.type);
        c.required = d.required;
        // Kind 'd' is neither read-only nor stored, 'r' is read-only but stored, and 'e' is stored
        // and open to typing.
        c.readOnly = d.kind == 'r';
        c.stored = d.kind != 'd';
        c.visible = !d.hidden;
        c.lookupTable = QString::fromUtf8(d.table);
        c.lookupCols[1] = QString::fromUtf8(d.key);
        c.lookupCols[2] = QString::fromUtf8(d.label);
    }
}

QString AmountCell(const Currency& amount)
{
    QString text = amount.toString();
    return FormatAmountText(text);
}

Currency AmountOf(const QString& text)
{
    // Commas go before the conversion, so "1,250" reads as 1250.
    return Currency::fromText(RemoveAll(text.trimmed(), QStringLiteral(",")));
}

FeeLine LineAt(int row)
{
    const auto& d = gDetailData;
    FeeLine l;
    QString* cells[] = {&l.updateYn, &l.studNo, &l.nameChi, &l.idNo, &l.feeCode, &l.feeDesc,
                        &l.oriFeeAmt, &l.adjAmt, &l.feeAmt, &l.adjCode, &l.adjDesc, &l.remk,
                        &l.uploadDate, &l.uploadFile, &l.feeYm, &l.saveYn};
    const QStringList& names = FeeFieldNames();
    for (int i = 0; i < names.size(); ++i) {
        // Entry k lies in data column k + 1: STUD_NO, entry 2, is read from column 3. A field
        // without a column gives an empty text.
        const int k = FieldIndex(names[i]);
        *cells[i] = k > 0 ? d.cell(row, k + 1) : QString();
    }
    return l;
}

void SetLine(int row, const FeeLine& l)
{
    const QString* cells[] = {&l.updateYn, &l.studNo, &l.nameChi, &l.idNo, &l.feeCode, &l.feeDesc,
                              &l.oriFeeAmt, &l.adjAmt, &l.feeAmt, &l.adjCode, &l.adjDesc, &l.remk,
                              &l.uploadDate, &l.uploadFile, &l.feeYm, &l.saveYn};
    const QStringList& names = FeeFieldNames();
    for (int i = 0; i < names.size(); ++i) {
        const int k = FieldIndex(names[i]);
        if (k > 0)
            gDetailData.setCell(row, k + 1, *cells[i]);
    }
}

void PutLinesIntoGrid(const QVector<FeeLine>& lines, int rows)
{
    // rows is a minimum: 20 rows with 25 lines give 25, so no line is cut off. Grid rows count
    // from 1, hence the i + 1 below.
    const int want = std::max<int>(rows, int(lines.size()));
    gDetailData.create(want, ColumnTable.count() + 1, true);
    for (int i = 0; i < lines.size(); ++i)
        SetLine(i + 1, lines[i]);
}

QVector<FeeLine> GridLines()
{
    QVector<FeeLine> out;
    // Lines without a student are left out, so blank rows that pad the grid do not come back as
    // fee lines.
    for (int r = 1; r <= gDetailData.rows(); ++r)
        if (!Cell(r, QStringLiteral("STUD_NO")).trimmed().isEmpty())
            out << LineAt(r);
    return out;
}

QString Cell(int row, const QString& field) { return FieldCell(row, field); }
void SetCell(int row, const QString& field, const QString& text) { SetFieldCell(row, field, text); }

}  // namespace feecalc
