/*
 * Prepares the data behind the student lists: two work tables for printed reports and two Excel
 * workbooks. The card and label functions fill tables in a separate work database, which
 * PrintStudentReport's reports can then be run on, so filling comes before printing. The birthday
 * list goes from BuildMonthList through ReadBirthdayRows to WriteBirthdayWorkbook. Failures are
 * shown to the user where they occur, and the caller learns of them by false or an empty path.
 */
#include "StudentLists.h"

#include "DbEngine.h"
#include "Folders.h"
#include "MessagePort.h"
#include "ReportAutomation.h"
#include "ReportNames.h"
#include "RunState.h"
#include "SchemaCatalog.h"
#include "ShippedTemplates.h"
#include "StudentSearch.h"
#include "WorkDatabases.h"
#include "PrintLayout.h"
#include "Workbook.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kCheck = QStringLiteral("檢查");

// An empty date stays empty and skips the conversion, so missing dates print as blanks.
QString roc(const QString& d) { return d.isEmpty() ? QString() : FormatRocDate(AdToRocDate(d)); }

void preparationFailed(const QString& error)
{
    ShowMessage(QStringLiteral("起始暫存檔時發生錯誤：") + QChar(13) + error, QString(), MsgPort::Icon::Critical);
}

// The work database, made when missing (an empty database in the private folder).
std::unique_ptr<dbe::Database> openWorkDatabase(QString* error)
{
    const QString path = StudentReportDatabase();
    // The folder must exist before the file can be made, and the file before it can be opened. The
    // first two failures put the path concerned into *error, which the callers show in their
    // message.
    if (!EnsurePrivateFolder(QFileInfo(path).absolutePath())) {
        *error = QFileInfo(path).absolutePath();
        return nullptr;
    }
    if (schema::EnsureMdbFile(path) != QLatin1String("Y")) {
        *error = path;
        return nullptr;
    }
    return dbe::Database::open(path, error);
}

// Max makes the query return a single value however many rows CorpMaster has.
QString institutionName() { return FetchSingleValue(QStringLiteral("Select Max(CORP_NAME_CHI) From CorpMaster")); }

// Empty text is stored as NULL; places that need a real empty string build it themselves.
QVariant textOrNull(const QString& v) { return v.isEmpty() ? QVariant() : QVariant(v); }
}  // namespace

QString StudentReportDatabase() { return ReportApplication::instance().workDatabases().studentReports; }

// True only when at least one student was read and all was committed. False after a failure comes
// with a message, but false because no student was found comes without one, so the caller has to
// tell the user in that case.
bool FillStudentCardWorkTable(const QStringList& studNos)
{
    static const struct {
        const char* name;
        // Positive sizes are text lengths, and the two special values choose another type: STUD_NO
        // with 20 becomes Text of 20, SORT_NO with 0 an Integer, PIC_OLE with -1 a Memo without a
        // length.
        int size;  // 0: a 16-bit integer, -1: an object field
    } fields[] = {{"SORT_NO", 0},          {"BRANCH_DESC", 50},     {"STUD_NO", 20},         {"ID_NO", 10},
                  {"NAME_CHI", 20},        {"NAME_ENG", 50},        {"BIRTH_DATE", 10},      {"ARRI_DATE", 10},
                  {"OFF_DATE", 10},        {"SEX_TYPE_DESC", 10},   {"BLOOD_TYPE_DESC", 20}, {"STATUS_CODE", 10},
                  {"INTR_DATE", 10},       {"ENTER_COND", 100},     {"INTR_NAME", 20},       {"REMK_1", 250},
                  {"REMK", 250},           {"STUD_CARD_NO", 20},    {"NATI_CODE", 10},       {"BROTHER_NUM", 10},
                  {"BROTHER_DESC", 30},    {"ADDR_DOMI", 250},      {"ADDR_CONT", 250},      {"CONT_APPL_CODE_1", 50},
                  {"CONT_NAME_1", 20},     {"CONT_TEL_H_1", 30},    {"CONT_CORP_NAME_1", 50}, {"CONT_CELL_1", 30},
                  {"CONT_TEL_O_1", 30},    {"CONT_EMAIL_1", 30},    {"CONT_APPL_CODE_2", 50}, {"CONT_NAME_2", 20},
                  {"CONT_TEL_H_2", 30},    {"CONT_CORP_NAME_2", 50}, {"CONT_CELL_2", 30},     {"CONT_TEL_O_2", 30},
                  {"CONT_EMAIL_2", 30},    {"REMK_2", 255},         {"PIC_OLE", -1}};
    const QString table = QStringLiteral("WK_QS11010_2");
    QString error;
    auto db = openWorkDatabase(&error);
    if (!db) {
        preparationFailed(error);
        return false;
    }
    // The table is made anew every time; nothing prints from an older one.
    if (db->hasTable(table) && !db->dropTable(db->findTable(table))) {
        preparationFailed(db->lastError());
        return false;
    }
    QList<dbe::Field> list;
    for (const auto& f : fields)
        list << dbe::Field{QString::fromLatin1(f.name),
                           f.size == 0 ? dbe::FieldType::Integer : f.size < 0 ? dbe::FieldType::Memo : dbe::FieldType::Text,
                           f.size > 0 ? f.size : 0};
    // Each later step runs only while ok holds, so lastError still belongs to the step that
    // failed. AllowZeroLength is needed because the rows below store empty strings in STATUS_CODE
    // and sometimes in OFF_DATE.
    bool ok = db->createTable(table, list);
    for (const auto& f : fields)
        ok = ok && db->setProperty(table, QString::fromLatin1(f.name), QStringLiteral("AllowZeroLength"),
                                   dbe::PropType::Boolean, true);
    ok = ok && db->createIndex(table, {QStringLiteral("SORT_NO"), {QStringLiteral("SORT_NO")}, true, true});
    if (!ok) {
        preparationFailed(db->lastError());
        return false;
    }

    const QString corp = institutionName();
    // Fifteen columns, in the same order as the values list below; a column added here needs its
    // placeholder and its value at the same position. Table fields not named here are left
    // unfilled.
    const QString insert = QStringLiteral(
        "Insert Into WK_QS11010_2 (SORT_NO, BRANCH_DESC, STUD_NO, ID_NO, NAME_CHI, BIRTH_DATE, ARRI_DATE, OFF_DATE, "
        "SEX_TYPE_DESC, STATUS_CODE, REMK, ADDR_CONT, CONT_NAME_1, CONT_TEL_H_1, CONT_TEL_H_2) "
        "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // All students go in as one transaction, so a failure midway leaves no half-filled table.
    if (!db->begin()) {
        preparationFailed(db->lastError());
        return false;
    }
    bool read = false;
    for (int i = 0; i < studNos.size(); ++i) {
        const QString no = studNos[i].trimmed();
        // A blank number is skipped but keeps its place in the count: "A", "", "B" get SORT_NO 1
        // and 3.
        if (no.isEmpty())
            continue;
        OdbcReader r(QStringLiteral("Select STUD_NO, NAME_CHI, ID_NO, BIRTH_DATE, FIRST_DATE, END_YN, REMK, EMER_NAME, "
                                    "EMER_TEL, CONT_TEL, CONT_ZIP || ' ' || CONT_ADDR, (Select Max(SEX_TYPE_DESC) From "
                                    "CodeSexType Where CodeSexType.SEX_TYPE = StudentMaster.SEX_TYPE) From StudentMaster "
                                    "Where STUD_NO = ") + SqlLiteral(no));
        while (r.next()) {
            read = true;
            // Three outcomes: a student marked "Y" gets the latest end date over all classes, or
            // NULL if there is none; another non-empty mark gives an empty string; an empty mark
            // leaves NULL.
            QVariant off;
            const QString endYn = r.text(6);
            if (endYn == QLatin1String("Y")) {
                const QString last = FetchSingleValue(QStringLiteral("Select Max(END_DATE) From StudentClass Where STUD_NO = ") +
                                                      SqlLiteral(no));
                off = textOrNull(roc(last));
            } else if (!endYn.isEmpty()) {
                off = QString(QLatin1String(""));
            }
            // The reader's columns count from 1 and follow the select, not the insert, hence the
            // mixed order. Phone numbers are cut to 30 characters, the size of their fields, and
            // trimming the address removes the joining blank when zip and address are both empty.
            const QVariantList values{i + 1,
                                      textOrNull(corp),
                                      textOrNull(r.text(1)),
                                      textOrNull(r.text(3)),
                                      textOrNull(r.text(2)),
                                      textOrNull(roc(r.text(4))),
                                      textOrNull(roc(r.text(5))),
                                      off,
                                      textOrNull(r.text(12)),
                                      QString(QLatin1String("")),
                                      textOrNull(r.text(7)),
                                      textOrNull(r.text(11).trimmed()),
                                      textOrNull(r.text(8)),
                                      textOrNull(r.text(9).left(30)),
                                      textOrNull(r.text(10).left(30))};
            if (!db->exec(insert, values)) {
                // Kept before the rollback, so that the message shows the insert's error and not
                // the state after it.
                const QString e = db->lastError();
                db->rollback();
                preparationFailed(e);
                return false;
            }
        }
    }
    if (!db->commit()) {
        preparationFailed(db->lastError());
        return false;
    }
    return read;
}

// Spreads the labels over table rows that each hold several side by side. False means a failure or
// no labels, and here the user gets a message in both cases.
bool FillMailingLabelWorkTable(const QList<LabelSource>& rows)
{
    const QString corp = institutionName();
    QString error;
    auto db = openWorkDatabase(&error);
    if (!db) {
        preparationFailed(error);
        return false;
    }
    const QString table = QStringLiteral("WK_QS11010_3");
    // A work database that lacks the label table (made empty by a card print) gets it again.
    if (!db->hasTable(table) && !schema::CreateTableFromDef(*db, schema::MailingLabelTable(), &error)) {
        preparationFailed(error);
        return false;
    }
    struct Label {
        QString address, name;
    };
    QList<Label> labels;
    for (const LabelSource& s : rows) {
        if (s.studNo.trimmed().isEmpty())
            continue;
        const QString zip = s.zip.trimmed();
        // Zip and address are joined by a blank; without a zip the address stands alone.
        labels << Label{zip + (s.zip.isEmpty() ? QString() : QStringLiteral(" ")) + s.addr, s.name.trimmed()};
    }
    // The old labels are deleted in the same transaction as the new ones are written, so an error
    // brings them back. With no labels at all the deletion is still committed and the table ends
    // up empty.
    bool ok = db->begin() && db->exec(QStringLiteral("Delete From ") + dbe::quoteName(db->findTable(table)));
    const int per = schema::kLabelsPerRow;
    // Steps through the list one table row at a time. If kLabelsPerRow were 3, seven labels would
    // start rows at 0, 3 and 6, numbered 1, 2 and 3, the last holding one label.
    for (qsizetype first = 0; ok && first < labels.size(); first += per) {
        QStringList cols{QStringLiteral("SORT_NO")};
        QVariantList values{qlonglong(first / per + 1)};
        // The column list is built per row, because the last row may be short: columns of unused
        // places are left out of the insert, and so no salutation is printed there.
        for (int n = 1; n <= per && first + n - 1 < labels.size(); ++n) {
            const Label& l = labels[first + n - 1];
            const QString s = QString::number(n);
            if (!corp.isEmpty()) {
                cols << QStringLiteral("BRANCH_DESC_") + s;
                values << corp;
            }
            if (!l.address.isEmpty()) {
                cols << QStringLiteral("ADDR_DOMI_") + s;
                values << l.address;
            }
            cols << QStringLiteral("CONT_NAME_") + s << QStringLiteral("DESC_") + s;
            // A null name is replaced by an empty string, so the column receives text in every
            // filled place.
            values << QVariant(l.name.isNull() ? QString(QLatin1String("")) : l.name) << QStringLiteral("鈞啟");
        }
        ok = db->exec(QStringLiteral("Insert Into WK_QS11010_3 (") + cols.join(", ") + QStringLiteral(") Values (") +
                          QStringList(cols.size(), QStringLiteral("?")).join(", ") + QStringLiteral(")"),
                      values);
    }
    if (!ok || !db->commit()) {
        const QString e = db->lastError();
        db->rollback();
        preparationFailed(e);
        return false;
    }
    if (labels.isEmpty()) {
        ShowMessage(QStringLiteral("無資料"), QStringLiteral("訊息"));
        return false;
    }
    return true;
}

// Returns without a word of its own when the report cannot be opened or its records cannot be
// read. The document is held until PrintOut has returned, as the job number belongs to it.
void PrintStudentReport(const QString& reportFile)
{
    ReportApplication& app = ReportApplication::instance();
    std::unique_ptr<ReportDocument> report = app.OpenReport(InstallPath(QStringLiteral("Report/") + reportFile));
    if (!report || !report->ReadRecords())
        return;
    qint16 job = report->JobNumber();
    app.PrintOut(job);
}

// The first list of the grid holds the headings and sets the width: shorter rows are filled with
// blanks, longer ones are cut. Returns the saved path, or an empty text after a failed save.
QString WriteStudentListWorkbook(const QList<QStringList>& grid, const QString& fontName)
{
    xlsx::Workbook book;
    xlsx::Sheet sheet = book.sheet(1);
    const int cols = grid.isEmpty() ? 0 : int(grid[0].size());
    for (int c = 0; c < cols; ++c) {
        sheet.setText(1, c + 1, TrimText(grid[0][c]));
        // "@" is Excel's text format; it keeps codes such as 0012 from turning into the number 12.
        sheet.setColumnNumberFormat(c + 1, QStringLiteral("@"));
    }
    for (int r = 1; r < grid.size(); ++r)
        for (int c = 0; c < cols; ++c)
            sheet.setText(r + 1, c + 1, TrimText(grid[r].value(c)));
    // The font comes before the column fit, because the widths depend on it.
    sheet.setSheetFont(fontName, 12);
    sheet.autoFitColumns();
    sheet.freezePanes(2, 1);
    xlsx::PrintAsTable(sheet, 1);
    sheet.selectCell(1, 1);
    book.setActiveSheet(1);
    // Saving needs the output folder, so it is made first if it is missing.
    QDir().mkpath(gRptOutputDir);
    const QString path = NextExcelFileName(QStringLiteral("學生基本資料萬用表"));
    if (!book.saveAs(path)) {
        ShowMessage(QStringLiteral("活頁簿無法存檔：") + path + QChar(13) + book.errorText(), kCheck, MsgPort::Icon::Information);
        return QString();
    }
    OpenDocument(path);
    return path;
}

// Gives a ready SQL list of quoted two-digit months. 3 to 5 gives '03','04','05'; a last month
// before the first runs over the year's end, so 11 to 2 gives '11','12','01','02'. The numbers are
// not checked against 1 to 12 here.
QString BuildMonthList(const QString& first, const QString& last)
{
    const long long f = LeadingNumber(first), l = LeadingNumber(last);
    QStringList months;
    auto add = [&months](long long m) { months << SqlLiteral(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'))); };
    if (f == l) {
        add(f);
    } else if (l > f) {
        for (long long m = f; m <= l; ++m)
            add(m);
    } else {
        for (long long m = f; m <= 12; ++m)
            add(m);
        for (long long m = 1; m <= l; ++m)
            add(m);
    }
    return months.isEmpty() ? QString() : QStringLiteral("(") + months.join(',') + QStringLiteral(")");
}

// monthList goes into the SQL as it stands, so it must come from BuildMonthList; empty means all
// months. A student enrolled in two matching classes appears once for each.
QList<BirthdayRow> ReadBirthdayRows(const QString& monthList, const QString& classNo, bool* ok,
                                    const std::function<void(int)>& fetched)
{
    // The explicit Is Null is needed: in SQL, NULL <> 'Y' is not true, and students without a mark
    // would drop out.
    QString sql = QStringLiteral(
        "Select M.STUD_NO, M.NAME_CHI, M.BIRTH_DATE, C.CLASS_NO, (Select Max(CLASS_NAME_CHI) From ClassMaster K Where "
        "K.CLASS_NO = C.CLASS_NO) From StudentMaster M Join StudentClass C On C.STUD_NO = M.STUD_NO "
        "Where (M.END_YN <> 'Y' Or M.END_YN Is Null)");
    // Characters 5 and 6 of a YYYYMMDD date are the month: 20050317 gives '03', which is why the
    // list has two digits.
    if (!monthList.isEmpty())
        sql += QStringLiteral(" And substr(M.BIRTH_DATE, 5, 2) In ") + monthList;
    // A chosen class is listed whether or not it has ended; without a choice only classes not
    // marked as ended are taken.
    if (!classNo.trimmed().isEmpty())
        sql += QStringLiteral(" And C.CLASS_NO = ") + SqlLiteral(classNo);
    else
        sql += QStringLiteral(" And Exists (Select * From ClassMaster K Where K.CLASS_NO = C.CLASS_NO And "
                              "(K.END_YN <> 'Y' Or K.END_YN Is Null))");
    sql += QStringLiteral(" Order By C.CLASS_NO, M.STUD_NO");
    QList<BirthdayRow> rows;
    OdbcReader r(sql);
    while (r.next()) {
        rows << BirthdayRow{r.text(1), r.text(2), r.text(3), r.text(4), r.text(5)};
        if (fetched)
            fetched(int(rows.size()));
    }
    // After a failed read the rows fetched so far are still returned, so callers should look at ok
    // before using them.
    if (ok)
        *ok = r.ok();
    return rows;
}

QString WriteBirthdayWorkbook(const QList<BirthdayRow>& rows, const BirthdayHeader& h,
                              const std::function<void(const QString&)>& status)
{
    // Both globals are used further down: gRptID picks the template file and gRptTitle names the
    // saved workbook.
    gRptTitle = QStringLiteral("慶生會壽星資料表");
    gRptID = QStringLiteral("Birthday");
    const QString templatePath = QDir(gRptTemplateDir).filePath(xlsx::TemplateFileName(gRptID));
    xlsx::Workbook book;
    if (!book.open(templatePath)) {
        ShowMessage(QStringLiteral("報表格式檔無法開啟：") + templatePath, kCheck, MsgPort::Icon::Information);
        return QString();
    }
    xlsx::Sheet sheet = book.sheet(1);
    const int n = int(rows.size());
    // The template's sample rows are adjusted to n before any data is written, since the list
    // starts at row 7 and would otherwise meet the wrong number of rows.
    sheet.fitSampleRows(7, 3, n);
    for (int i = 1; i <= n; ++i) {
        const BirthdayRow& b = rows[i - 1];
        const int row = 6 + i;
        sheet.setNumber(row, 1, i);
        // Written as text, so leading zeros survive; only the running number in column 1 is a
        // number.
        sheet.setText(row, 2, b.studNo);
        sheet.setText(row, 3, b.name);
        sheet.setText(row, 4, roc(b.birth));
        sheet.setText(row, 5, b.classNo);
        sheet.setText(row, 6, b.className);
        if (status)
            status(QStringLiteral("將資料寫入 Excel 中......( %1 / %2 )").arg(i).arg(n));
    }
    // Done before the title lines are written, so the long texts in column 1 do not widen the
    // narrow number column.
    sheet.autoFitColumns();
    sheet.setText(1, 1, gCorpNameChi);
    QString months = QStringLiteral("生日月份：") + h.firstMonth + QStringLiteral(" 月");
    // Compared as numbers, so "3" and "03" count as one month and no range is shown.
    if (LeadingNumber(h.firstMonth) != LeadingNumber(h.lastMonth))
        months += QStringLiteral(" ～ ") + h.lastMonth + QStringLiteral(" 月");
    sheet.setText(4, 1, months);
    sheet.setText(5, 1, h.classNo.isEmpty() ? QStringLiteral("班級：全部班級")
                                            : QStringLiteral("班級：") + h.classNo + QStringLiteral("-") + h.className);
    sheet.setText(3, 6, QStringLiteral("列印日期：") + FormatRocDate(AdToRocDate(CurrentDateText())));
    sheet.setText(4, 6, QStringLiteral("列印時間：") + FormatTime(CurrentTimeText()));
    for (int r : {3, 4, 5})
        sheet.setHorizontalAlignment(xlsx::CellRange(r, 1), xlsx::HAlign::Left);
    sheet.selectCell(1, 1);
    QDir().mkpath(gRptOutputDir);
    const QString path = NextExcelFileName(gRptTitle);
    if (!book.saveAs(path)) {
        ShowMessage(QStringLiteral("活頁簿無法存檔：") + path + QChar(13) + book.errorText(), kCheck, MsgPort::Icon::Information);
        return QString();
    }
    OpenDocument(path);
    return path;
}
