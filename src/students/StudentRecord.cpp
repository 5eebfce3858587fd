/*
 * Keeps the class rows of one student in the shared grid store gDetailData and judges the screen
 * before it is saved. DefineClassGridFields lays down the column table first, because the class
 * row functions address cells by field name or by position in that table. LoadClassRows then fills
 * the store from the database, and FillClassFacts completes a single row from its class number.
 * CheckBeforeSave reads the form and the same store, stops at the first failed check and changes
 * no data. The telephone functions stand apart and convert between one stored text and its three
 * parts.
 */
#include "StudentRecord.h"

#include "ColumnTable.h"
#include "CellChecks.h"
#include "ClassPick.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "MessagePort.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

namespace {
const QString kCheck = QStringLiteral("檢查");
const QChar kCr(13);

void inform(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }

QString roc(const QString& d) { return d.isEmpty() ? QString() : FormatRocDate(AdToRocDate(d)); }

// The box of three that keeps the focus after an incomplete date: the last empty one.
QString lastEmptyBox(const DateBoxes& d, const QString& prefix)
{
    // Tested from day back to year, so with year and day both missing the focus goes to _DD.
    // Callers have already found an empty box, which leaves _YY for the end.
    if (d.dd.isEmpty())
        return prefix + QStringLiteral("_DD");
    if (d.mm.isEmpty())
        return prefix + QStringLiteral("_MM");
    return prefix + QStringLiteral("_YY");
}

bool blank(const QString& t) { return t.trimmed().isEmpty(); }
}  // namespace

// Splits at the first "-" and the first "#", an index of -1 meaning the mark is absent.
// "02-1234#56" has d = 2 and p = 7, so mid(3, 4) gives "1234" between area "02" and extension
// "56".
TelParts SplitStudentTelephone(const QString& stored)
{
    const QString t = stored;
    if (t.isEmpty())
        return {};
    const qsizetype d = t.indexOf('-');
    const qsizetype p = t.indexOf('#');
    if (d < 0 && p < 0)
        return {QString(), t, QString()};
    // Also taken when there is no dash at all. "123#4-5" gives number "123" and extension "4-5": a
    // dash behind the # does not separate an area.
    if (d < 0 || (p >= 0 && p < d))
        return {QString(), t.left(p), t.mid(p + 1)};
    if (p < 0)
        return {t.left(d), t.mid(d + 1), QString()};
    return {t.left(d), t.mid(d + 1, p - d - 1), t.mid(p + 1)};
}

// The dash is written even without an area, so number 123 alone becomes "-123", which splits back
// into an empty area and "123".
QString JoinStudentTelephone(const QString& area, const QString& number, const QString& ext)
{
    QString s = area.trimmed() + QStringLiteral("-") + number.trimmed();
    if (!blank(ext))
        s += QStringLiteral("#") + ext.trimmed();
    // A lone dash is what remains when all three parts are blank; an extension alone still yields
    // "-#5".
    return s == QLatin1String("-") ? QString() : s;
}

void DefineClassGridFields()
{
    gTemplateMarkers = QStringList{QString(), QStringLiteral("$"), QStringLiteral("@"), QStringLiteral("#")};
    AddGridColumn(0);
    // The order is binding: LoadClassRows writes its select columns by position, so entry k must
    // match select column k. The four stored fields are those it reads straight from StudentClass;
    // the others are looked up or derived for display.
    const struct {
        const char* name;
        const char* caption;
        int length;
        const char* type;
        bool required, stored;
    } fields[] = {
        {"CLASS_NO", "班級編號", 20, "T", true, true},
        {"CLASS_NAME_CHI", "班級名稱", 50, "T", false, false},
        {"ST_DATE", "就讀起始日期", 50, "D", true, true},
        {"END_DATE", "就讀結束日期", 50, "D", false, true},
        {"CLASS_TYPE", "班級類別代碼", 50, "T", false, false},
        {"CLASS_TYPE_DESC", "班級類別", 50, "T", false, false},
        {"CLASS_ST_DATE", "班級起始日期", 50, "D", false, false},
        {"CLASS_END_DATE", "班級結束日期", 50, "D", false, false},
        {"CLASS_END_YN", "結束否代碼", 50, "T", false, false},
        {"CLASS_END_YN_DESC", "結束否", 50, "T", false, false},
        {"REMK", "備註", 250, "T", false, true},
    };
    int k = 0;
    for (const auto& f : fields) {
        AddGridColumn(++k);
        GridColumn& c = ColumnTable[k];
        c.name = QString::fromLatin1(f.name);
        c.caption = QString::fromUtf8(f.caption);
        c.length = f.length;
        c.type = QString::fromLatin1(f.type);
        c.required = f.required;
        c.stored = f.stored;
    }
    GridColumn& no = ColumnTable[1];
    no.lookupTable = QStringLiteral("ClassMaster");
    no.lookupCols[1] = QStringLiteral("CLASS_NO");
    no.lookupCols[2] = QStringLiteral("CLASS_NAME_CHI");
    no.checkExpr = QStringLiteral("(Select Count(*) From ClassMaster $Where CLASS_NO='[CLASS_NO]'$ )");
    no.clearRow = true;
    no.fillFields[1] = QStringLiteral("CLASS_NAME_CHI");
    no.fillExprs[1] = QStringLiteral("(Select Max(CLASS_NAME_CHI) From ClassMaster $Where CLASS_NO='[CLASS_NO]'$ )");
    no.fillFlags[1] = true;
}

// Field k lives in column k + 1, so the test starts at column 2. With rows 1, 2 and 4 filled the
// result is 2, and CheckBeforeSave relies on that to find row 4 behind a gap.
int FilledClassRows()
{
    int n = 0;
    for (int r = 1; r <= gDetailData.rows(); ++r) {
        bool filled = false;
        for (int c = 2; c <= gDetailData.cols() && !filled; ++c)
            filled = !blank(gDetailData.cell(r, c));
        if (!filled)
            break;
        n = r;
    }
    return n;
}

void FillClassFacts(int row)
{
    const QString no = FieldCell(row, QStringLiteral("CLASS_NO")).trimmed();
    const classes::ClassInfo c = classes::ReadClassInfo(no);
    if (!c.found)
        return;
    SetFieldCell(row, QStringLiteral("CLASS_TYPE"), c.type);
    SetFieldCell(row, QStringLiteral("CLASS_TYPE_DESC"), c.typeDesc);
    SetFieldCell(row, QStringLiteral("CLASS_ST_DATE"), c.stDate);
    SetFieldCell(row, QStringLiteral("CLASS_END_DATE"), c.endDate);
    SetFieldCell(row, QStringLiteral("CLASS_END_YN"), c.endYn);
    if (!c.endYnDesc.isEmpty())  // another flag leaves the cell as it was
        SetFieldCell(row, QStringLiteral("CLASS_END_YN_DESC"), c.endYnDesc);
    // Enrolment dates already in the row are overwritten, even by an empty class end date.
    SetFieldCell(row, QStringLiteral("ST_DATE"), FieldCell(row, QStringLiteral("CLASS_ST_DATE")));
    SetFieldCell(row, QStringLiteral("END_DATE"), FieldCell(row, QStringLiteral("CLASS_END_DATE")));
}

bool LoadClassRows(const QString& studNo)
{
    // Max without grouping returns exactly one value, NULL when ClassMaster has no such class, so
    // a StudentClass row is still listed once when its class is gone.
    auto cls = [](const char* col) {
        return QStringLiteral("(Select Max(%1) From ClassMaster Where ClassMaster.CLASS_NO = StudentClass.CLASS_NO)")
            .arg(QString::fromLatin1(col));
    };
    // Eleven columns in the order of DefineClassGridFields; the '' holds the place of
    // CLASS_END_YN_DESC, which is worked out below from the flag.
    const QString sql =
        QStringLiteral("Select CLASS_NO, ") + cls("CLASS_NAME_CHI") + QStringLiteral(", ST_DATE, END_DATE, ") +
        cls("CLASS_TYPE") +
        QStringLiteral(", (Select Max(CLASS_TYPE_DESC) From CodeClassType Where CodeClassType.CLASS_TYPE = ") +
        cls("CLASS_TYPE") + QStringLiteral("), ") + cls("ST_DATE") + QStringLiteral(", ") + cls("END_DATE") +
        QStringLiteral(", ") + cls("END_YN") +
        QStringLiteral(", '', REMK From StudentClass Where STUD_NO = ") + SqlLiteral(studNo) +
        QStringLiteral(" Order By ST_DATE, CLASS_NO");
    OdbcReader r(sql);
    int row = 0;
    while (r.next()) {
        ++row;
        gDetailData.ensureRows(row);
        for (int k = 1; k <= 11; ++k)
            gDetailData.setCell(row, k + 1, r.text(k));
        for (const char* d : {"ST_DATE", "END_DATE", "CLASS_ST_DATE", "CLASS_END_DATE"}) {
            const QString f = QString::fromLatin1(d);
            SetFieldCell(row, f, roc(FieldCell(row, f)));
        }
        const QString yn = FieldCell(row, QStringLiteral("CLASS_END_YN"));
        SetFieldCell(row, QStringLiteral("CLASS_END_YN_DESC"),
                     yn == QLatin1String("Y") ? QStringLiteral("是")
                     : yn == QLatin1String("N") ? QStringLiteral("否") : QString());
    }
    // The loop ends on a failure as well as after the last row, and ok() tells the two apart. Rows
    // read before a failure stay in the store.
    return r.ok();
}

QString CheckBeforeSave(const StudentForm& f, QString* focus, DetailGrid* grid)
{
    focus->clear();
    // The way out for a refusal. The blank-box checks pass false, so they leave the grid alone and
    // only name the box to focus.
    auto fail = [grid](bool rebind) {
        if (rebind && grid)
            grid->ReBind();
        return QStringLiteral("Error");
    };
    // 1. Gaps between class rows.
    const int n = FilledClassRows();
    for (int r = n + 1; r <= gDetailData.rows(); ++r)
        for (int c = 2; c <= gDetailData.cols(); ++c)
            if (!blank(gDetailData.cell(r, c))) {
                inform(QStringLiteral("資料間有空行"));
                return fail(true);
            }
    // 2. Required class cells.
    if (n > 0)
        for (int k = 1; k <= ColumnTable.count(); ++k)
            if (ColumnTable[k].required && CheckRequiredField(n, ColumnTable[k].name) != QLatin1String("Currect"))
                return fail(true);
    // 3 to 7.
    const struct {
        bool empty;
        const char* message;
        // The telephone has one message for two boxes; when both are empty the area box takes the
        // focus.
        const char* box;
    } boxes[] = {
        {blank(f.name), "【姓名】不可空白！", "txtNAME_CHI"},
        {blank(f.sexText), "【性別】不可空白！", "cboSEX_TYPE"},
        {blank(f.zip), "【郵遞區號】不可空白！", "txtCONT_ZIP"},
        {blank(f.addr), "【地址】不可空白！", "txtCONT_ADDR"},
        {blank(f.tel1) || blank(f.tel2), "【連絡電話】不可空白！", blank(f.tel1) ? "txtCONT_TEL_1" : "txtCONT_TEL_2"},
    };
    for (const auto& b : boxes)
        if (b.empty) {
            inform(QString::fromUtf8(b.message));
            *focus = QString::fromLatin1(b.box);
            return fail(false);
        }
    // 8. Birthday, optional.
    if (!f.birth.allEmpty()) {
        if (f.birth.anyEmpty()) {
            inform(QStringLiteral("【生日】輸入不完整，請更正！"));
            *focus = lastEmptyBox(f.birth, QStringLiteral("txtBIRTH_DATE"));
            return fail(true);
        }
        // gChkErr is shared and carries the answer of CheckAdDate, so it is reset first; a Y left
        // by an earlier check could otherwise refuse a good date.
        gChkErr = QStringLiteral("N");
        CheckAdDate(AdDateOfBoxes(f.birth));
        if (gChkErr == QLatin1String("Y")) {
            inform(QStringLiteral("【生日】輸入錯誤，請更正！"));
            return fail(true);
        }
    }
    // 9. First day at school, required.
    if (f.first.allEmpty()) {
        inform(QStringLiteral("【到校日期】不可空白，請更正！"));
        return fail(true);
    }
    if (f.first.anyEmpty()) {
        inform(QStringLiteral("【到校日期】輸入不完整，請更正！"));
        *focus = lastEmptyBox(f.first, QStringLiteral("txtFIRST_DATE"));
        return fail(true);
    }
    gChkErr = QStringLiteral("N");
    CheckAdDate(AdDateOfBoxes(f.first));
    if (gChkErr == QLatin1String("Y")) {
        inform(QStringLiteral("【到校日期】輸入錯誤，請更正！"));
        return fail(true);
    }
    // 10. Identity number unique (NULL columns must not hide the other student).
    if (!f.idNo.isEmpty()) {
        // The fixed prefix makes the text non-empty for a match, so an empty result means that no
        // other student has the number. With a student number set, that student's own row is left
        // out; a new student is compared with all rows.
        QString sql = QStringLiteral("Select '學號：' || ifnull(STUD_NO, '') || '　姓名：' || ifnull(NAME_CHI, '') "
                                     "From StudentMaster Where ID_NO = ") + SqlLiteral(f.idNo);
        if (!blank(f.studNo))
            sql += QStringLiteral(" And STUD_NO <> ") + SqlLiteral(f.studNo);
        bool ok = false;
        const QString other = FetchSingleValue(sql + QStringLiteral(" Limit 1"), &ok);
        if (!ok)
            return fail(true);
        if (!other.isEmpty()) {
            inform(QStringLiteral("【此身分證編號】之學生資料已存在，請更正！") + kCr + kCr + other);
            return fail(true);
        }
    }
    // 11. Classes with receipts stay listed.
    if (!blank(f.studNo)) {
        QStringList listed;
        const int col = FieldIndex(QStringLiteral("CLASS_NO")) + 1;
        for (int r = 1; r <= gDetailData.rows(); ++r) {
            const QString c = gDetailData.cell(r, col).trimmed();
            if (!c.isEmpty())
                listed << SqlLiteral(c);
        }
        QString sql = QStringLiteral("Select CLASS_NO, CLASS_NAME_CHI From ClassMaster Where CLASS_NO In (Select "
                                     "CLASS_NO From FeeReceive Where STUD_NO = ") + SqlLiteral(f.studNo) +
                      QStringLiteral(")");
        // With no class listed the clause is dropped, and the query then returns the classes with
        // receipts unfiltered.
        if (!listed.isEmpty())
            sql += QStringLiteral(" And CLASS_NO Not In (") + listed.join(',') + QStringLiteral(")");
        sql += QStringLiteral(" Order By CLASS_NO");
        QString lines;
        OdbcReader r(sql);
        while (r.next())
            lines += r.text(1) + QStringLiteral("　") + r.text(2) + kCr;
        // A failed read may have delivered no lines, which would look like a student without
        // missing classes, so it refuses before the lines are judged.
        if (!r.ok())
            return fail(true);
        if (!lines.isEmpty()) {
            inform(QStringLiteral("此學生在以下班級有【學費入帳】之資料，但就讀班級中沒有輸入以下的班級，請更正") + kCr + kCr + lines);
            return fail(true);
        }
    }
    return QStringLiteral("Currect");
}
