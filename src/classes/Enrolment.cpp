/*
 * Edits which students belong to a class, working on the shared grid data and writing to
 * StudentClass. The column table must be defined first, because the checks and the save find their
 * cells by field name. A save runs the checks, which yield the count of filled rows, and hands
 * that count to the routine that replaces the class's rows. Removing one student is a separate
 * path that writes at once. Both writers compare a stamp of the stored rows with the one taken at
 * load, and renew it after their own commit.
 */
#include "Enrolment.h"

#include "CellChecks.h"
#include "ColumnTable.h"
#include "DetailData.h"
#include "MessagePort.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

namespace classes {

namespace {
const QString kCheck = QStringLiteral("檢查");
void checkBox(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }

// Starts at cell column 2, so whatever stands in column 1 does not make a row count as filled.
// Cells holding only spaces are blank too.
bool rowBlank(int r)
{
    for (int c = 2; c <= gDetailData.cols(); ++c)
        if (!TrimText(gDetailData.cell(r, c)).isEmpty())
            return false;
    return true;
}

// Shared by the receipt counts and the three deletes of a removal, so that what was checked and
// what is deleted match on the same class and student. The leading space lets it follow a table
// name directly.
QString byClassAndStudent(const QString& classNo, const QString& studNo)
{
    return QStringLiteral(" Where CLASS_NO = ") + SqlLiteral(classNo) + QStringLiteral(" And STUD_NO = ") +
           SqlLiteral(studNo);
}
}  // namespace

void DefineStudentGridFields()
{
    SetDefaultTemplateMarkers();
    // Column 0 is added before the fields, so the first field, STUD_NO, gets index 1, which the
    // lookup setup below relies on.
    AddGridColumn(0);
    struct Def {
        const char* name;
        const char* caption;
        int length;
        const char* type;
        bool required;
        bool stored;
    };
    // The order fixes each field's column index. Only the entries whose last flag is true are
    // written by SaveClassStudents; the others, such as name and telephone, are there for display.
    const Def defs[] = {
        {"STUD_NO", "學號", 20, "T", true, true},          {"NAME_CHI", "姓名", 50, "T", false, false},
        {"ID_NO", "身分證編號", 50, "T", false, false},    {"ST_DATE", "就讀起始日期", 50, "D", true, true},
        {"END_DATE", "就讀結束日期", 50, "D", false, true}, {"SEX_TYPE", "性別代碼", 50, "T", false, false},
        {"SEX_TYPE_DESC", "性別", 50, "T", false, false},  {"BIRTH_DATE", "生日", 50, "T", false, false},
        {"CONT_TEL", "電話", 50, "T", false, false},       {"REMK", "備註", 250, "T", false, true},
    };
    int n = 0;
    for (const Def& d : defs) {
        AddGridColumn(++n);
        GridColumn& c = ColumnTable[n];
        c.name = QString::fromLatin1(d.name);
        // The captions contain Chinese characters and need UTF-8, while names and types are plain
        // ASCII.
        c.caption = QString::fromUtf8(d.caption);
        c.length = d.length;
        c.type = QString::fromLatin1(d.type);
        c.required = d.required;
        c.stored = d.stored;
    }
    GridColumn& no = ColumnTable[1];
    no.lookupTable = QStringLiteral("StudentMaster");
    no.lookupCols[1] = QStringLiteral("STUD_NO");
    no.lookupCols[2] = QStringLiteral("NAME_CHI");
    no.checkExpr = QStringLiteral("(Select Count(*) From StudentMaster $Where STUD_NO='[STUD_NO]'$ )");
    no.clearRow = true;
    no.fillFields[1] = QStringLiteral("NAME_CHI");
    // Max makes the query return exactly one row, with a null when no student has the number.
    no.fillExprs[1] = QStringLiteral("(Select Max(NAME_CHI) From StudentMaster $Where STUD_NO='[STUD_NO]'$ )");
    no.fillFlags[1] = true;
}

QString StudentStaysMessage(const QString& studNo, const QString& name)
{
    return QStringLiteral("以下的學生資料在此班級已有收費計算，不可將此學生移除出此班級，請更正！\r\r學　　號：") + studNo +
           QStringLiteral("\r姓　　名：") + name + QStringLiteral("\r");
}

// Compares trimmed and without regard to case, so "a01 " still matches a loaded "A01".
bool SameLoadedClass(const QString& boxText, const QString& loadedClassNo)
{
    if (TrimText(boxText).toUpper() == TrimText(loadedClassNo).toUpper())
        return true;
    // The grid holds another class's students: saving them under the typed number would
    // replace that class's enrolments.
    checkBox(QStringLiteral("【班級編號】已變更，請先重新查詢此班級！"));
    return false;
}

// Changes nothing in the grid or the database. The gap check comes first because the later steps
// take the filled rows to be one unbroken block from row 1.
bool CheckClassStudents(const QString& classNo, int* filledRows)
{
    const int rows = gDetailData.rows();
    int filled = rows;
    for (int r = 1; r <= rows; ++r)
        if (rowBlank(r)) {
            // With rows 1 to 3 filled and row 4 blank this gives 3; with row 1 blank it gives 0,
            // and with no blank row the full row count stays.
            filled = r - 1;
            break;
        }
    *filledRows = filled;
    // Row filled + 1 is known to be blank, so the search for data below the gap begins one row
    // later.
    for (int r = filled + 2; r <= rows; ++r)
        if (!gDetailData.lineEmpty(r) && !rowBlank(r)) {
            checkBox(QStringLiteral("資料間有空行"));
            return false;
        }
    // Required are STUD_NO and ST_DATE; only the filled block is tested, so the empty rows at the
    // end raise no message.
    for (int k = 1; k <= ColumnTable.count(); ++k)
        if (ColumnTable[k].required && CheckRequiredField(filled, ColumnTable[k].name) == QLatin1String("Error"))
            return false;
    const int noCol = FieldIndex(QStringLiteral("STUD_NO")) + 1;
    const int nameCol = FieldIndex(QStringLiteral("NAME_CHI")) + 1;
    for (int r = 1; r <= rows; ++r)
        if (!TrimText(gDetailData.cell(r, nameCol)).isEmpty() && TrimText(gDetailData.cell(r, noCol)).isEmpty()) {
            checkBox(QStringLiteral("第 %1 筆資料非學生資料，請更正！").arg(r));
            return false;
        }
    QStringList numbers;
    for (int r = 1; r <= rows; ++r) {
        const QString no = TrimText(gDetailData.cell(r, noCol));
        if (no.isEmpty())
            break;
        // Upper case here and in the comparison with the database below, so "a01" and "A01" count
        // as one student. Stopping at the first row without a number keeps list position i equal
        // to grid row i + 1, which the duplicate message uses.
        numbers << no.toUpper();
    }
    for (int i = 0; i < numbers.size(); ++i)
        for (int j = i + 1; j < numbers.size(); ++j)
            if (numbers[i] == numbers[j]) {
                checkBox(QStringLiteral("第 %1 筆的【學號】與第 %2 筆的【學號】重覆，請更正！").arg(i + 1).arg(j + 1));
                return false;
            }
    const QString cls = SqlLiteral(classNo);
    // Union lists a student once even when both tables hold rows for them. The single arg call
    // fills both places of %1.
    OdbcReader r(QStringLiteral("Select S.STUD_NO, (Select Max(NAME_CHI) From StudentMaster M Where M.STUD_NO = S.STUD_NO) "
                                "From (Select STUD_NO From FeeResult Where CLASS_NO = %1 Union "
                                "Select STUD_NO From FeeReceive Where CLASS_NO = %1) S Order By S.STUD_NO")
                     .arg(cls));
    while (r.next()) {
        const QString no = r.text(1);
        if (!numbers.contains(TrimText(no).toUpper())) {
            const QString name = r.text(2);
            // The name is fetched before the reader is closed, and the reader is closed before the
            // box waits for the user.
            r.close();
            checkBox(StudentStaysMessage(no, name));
            return false;
        }
    }
    // The loop also ends when a read breaks off, so reaching its end does not prove that every
    // student was compared.
    if (!r.ok())
        return false;  // unknown who must stay: nobody is dropped
    return true;
}

// The MODIFY columns are part of the stamp, so a save by another seat shows even when it left
// students, dates and remarks as they were. The fixed order keeps the same rows comparable between
// two reads.
QString EnrolmentStampSql(const QString& classNo)
{
    return QStringLiteral("Select STUD_NO, ST_DATE, END_DATE, REMK, MODIFY_ID, MODIFY_DATE, MODIFY_TIME From StudentClass "
                          "Where CLASS_NO = ") +
           SqlLiteral(classNo) + QStringLiteral(" Order By STUD_NO, ST_DATE, END_DATE, REMK, MODIFY_DATE, MODIFY_TIME");
}

// Relies on CheckClassStudents having passed: every stored row of the class is deleted, so a
// student not in the grid loses the enrolment.
bool SaveClassStudents(const QString& classNo, int filledRows, RowsStamp* loaded)
{
    const int noCol = FieldIndex(QStringLiteral("STUD_NO")) + 1;
    const int stCol = FieldIndex(QStringLiteral("ST_DATE")) + 1;
    const int endCol = FieldIndex(QStringLiteral("END_DATE")) + 1;
    const int remkCol = FieldIndex(QStringLiteral("REMK")) + 1;
    const QString date = CurrentDateText();
    const QString time = CurrentTimeText();
    // One user, date and time for the whole save. The text goes into each insert twice, for the
    // ENTRY and the MODIFY columns, since the rows are written anew.
    const QString audit = SqlLiteral(gUserID) + ", " + SqlLiteral(date) + ", " + SqlLiteral(time);
    auto ad = [](const QString& cell) {
        const QString t = TrimText(cell);
        // A cell with four characters or fewer after trimming counts as no date and is not
        // converted.
        return t.size() <= 4 ? QString() : RocToAdDate(t);
    };
    SaveTransaction tx;
    // Compared inside the transaction and before the delete, which would itself change the rows
    // being compared.
    if (loaded && !CheckRowsUnchanged(tx, EnrolmentStampSql(classNo), *loaded))
        return false;
    tx.exec(QStringLiteral("Delete From StudentClass Where CLASS_NO = ") + SqlLiteral(classNo));
    // The loop ends at the first failed statement; the commit below then decides the result for
    // delete and inserts together.
    for (int r = 1; r <= filledRows && tx.ok(); ++r) {
        const QString no = TrimText(gDetailData.cell(r, noCol));
        if (no.isEmpty())
            continue;
        tx.exec(QStringLiteral("Insert Into StudentClass ( CLASS_NO, STUD_NO, ST_DATE, END_DATE, REMK, ENTRY_ID, ENTRY_DATE, "
                               "ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME ) Values ( ") +
                SqlLiteral(classNo) + ", " + SqlLiteral(no) + ", " + SqlLiteral(ad(gDetailData.cell(r, stCol))) + ", " +
                SqlLiteral(ad(gDetailData.cell(r, endCol))) + ", " + SqlLiteral(gDetailData.cell(r, remkCol)) + ", " + audit +
                ", " + audit + " )");
    }
    // Stamped before the commit, so that it describes this save's own rows and not a change
    // another seat makes right afterwards.
    const RowsStamp after = loaded && tx.ok() ? StampRowsInSave(EnrolmentStampSql(classNo)) : RowsStamp();
    if (!tx.commit())
        return false;
    // Replaced only once the commit has succeeded; after a failure the caller keeps the stamp that
    // still fits the stored rows.
    if (loaded)
        *loaded = after;
    return true;
}

// The way out for a student who has fee results but no receipts: CheckClassStudents refuses to let
// such a student simply be missing from the grid, while here the fee results are deleted along
// with the enrolment.
RemovalOutcome RemoveStudentFromClass(const QString& classNo, const QString& studNo, const QString& name,
                                      RowsStamp* loaded)
{
    const QString no = TrimText(studNo);
    bool ok = false;
    const QString receipts =
        FetchSingleValue(QStringLiteral("Select Count(*) From FeeReceive") + byClassAndStudent(classNo, no), &ok);
    if (!ok)
        return RemovalOutcome::Refused;  // receipts unknown: the student stays
    if (qRound(NumberValue(receipts)) >= 1) {
        checkBox(StudentStaysMessage(no, TrimText(name)));
        return RemovalOutcome::Refused;
    }
    if (ShowMessage(QStringLiteral("請確定是否要刪除下列學生的編班資料？\r\r學　　號：") + no + QStringLiteral("\r姓　　名：") +
                        TrimText(name) + QStringLiteral("\r"),
                    kCheck, MsgPort::Icon::Information, MsgPort::Buttons::YesNo) != MsgPort::Answer::Yes)
        return RemovalOutcome::Cancelled;
    SaveTransaction tx;
    // Again under the write lock: a receipt booked meanwhile keeps the student in the class.
    bool read = false;
    const QString again =
        FetchSingleValue(QStringLiteral("Select Count(*) From FeeReceive") + byClassAndStudent(classNo, no), &read);
    // The box appears after the rollback, so the transaction is not held open while the user reads
    // it.
    if (!read || qRound(NumberValue(again)) >= 1) {
        tx.rollback();
        if (read)
            checkBox(StudentStaysMessage(no, TrimText(name)));
        return RemovalOutcome::Refused;
    }
    // Another seat's change since the load is not taken over into the window's stamp.
    const bool asLoaded = loaded && [&] {
        const RowsStamp now = StampRowsInSave(EnrolmentStampSql(classNo));
        // If the stamps differ, the caller's old one stays, and its next SaveClassStudents refuses
        // instead of overwriting the other seat's change.
        return now.ok && loaded->ok && now.rows == loaded->rows && now.digest == loaded->digest;
    }();
    tx.exec(QStringLiteral("Delete From FeeResult") + byClassAndStudent(classNo, no));
    tx.exec(QStringLiteral("Delete From FeeResultVirtualAcct") + byClassAndStudent(classNo, no));
    tx.exec(QStringLiteral("Delete From StudentClass") + byClassAndStudent(classNo, no));
    const RowsStamp after = asLoaded && tx.ok() ? StampRowsInSave(EnrolmentStampSql(classNo)) : RowsStamp();
    if (!tx.commit())
        return RemovalOutcome::Refused;
    if (asLoaded)
        *loaded = after;
    return RemovalOutcome::Removed;
}

}  // namespace classes
