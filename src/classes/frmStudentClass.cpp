/*
 * Lets the user edit the students enrolled in one class and saves them back. A class number typed
 * in the box or found by search leads to LoadClassStudents, which fills the header boxes, the
 * shared gDetailData table behind the grid, and a stamp of the stored rows. Grid edits change
 * gDetailData, and a new student number pulls in that student's details. Saving and removing work
 * on the class that was loaded, not on whatever the number box says by then, and both pass the
 * stamp along.
 */
#include "frmStudentClass.h"
#include "ClassWindowMenus.h"

#include "CellChecks.h"
#include "ClassPick.h"
#include "ColumnTable.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "Enrolment.h"
#include "LookupFill.h"
#include "LookupGrid.h"
#include "MessagePort.h"
#include "RunState.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"
#include "basProcess.h"
#include "basRights.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace classes;

namespace {
const QString kCheck = QStringLiteral("檢查");
void checkBox(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }
// Turns a stored AD date into the formatted ROC date that the window shows.
QString roc(const QString& d) { return FormatRocDate(AdToRocDate(d)); }
}  // namespace

frmStudentClass::frmStudentClass(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStudentClass"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("新細明體"));
    f.setPointSizeF(11.25);
    setFont(f);
    setFixedSize(Twips(12000), Twips(9000));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbrList = new MaintenanceActions(this, layout, {QStringLiteral("End"), QStringLiteral("Save"), QStringLiteral("Clear"),
                                                    QStringLiteral("Help")});
    BuildClassWindowMenus(tbrList, {QStringLiteral("Save")});
    connect(tbrList, &MaintenanceActions::triggered, this, &frmStudentClass::tbrList_ButtonClick);

    tabList = new QTabWidget(this);
    tabList->setObjectName(QStringLiteral("tabList"));
    auto* page = new QWidget(tabList);
    tabList->addTab(page, QString());
    layout->addWidget(tabList, 1);
    stbStatus = new QStatusBar(this);
    stbStatus->setObjectName(QStringLiteral("stbStatus"));
    stbStatus->setSizeGripEnabled(false);
    statusPanel_ = new QLabel(stbStatus);
    statusPanel_->setObjectName(QStringLiteral("stbStatusPanel1"));
    stbStatus->addWidget(statusPanel_, 1);
    layout->addWidget(stbStatus);

    auto* caption = new QLabel(QStringLiteral("班級："), page);
    caption->setObjectName(QStringLiteral("lblSTUD_NO"));
    caption->setGeometry(Twips(120), Twips(120), Twips(700), Twips(330));
    txtCLASS_NO = new QLineEdit(page);
    txtCLASS_NO->setObjectName(QStringLiteral("txtCLASS_NO"));
    txtCLASS_NO->setGeometry(Twips(820), Twips(120), Twips(1500), Twips(330));
    // Leaving this box is what looks the class up; see eventFilter.
    txtCLASS_NO->installEventFilter(this);
    cmdCLASS_NO = new QPushButton(QStringLiteral("..."), page);
    cmdCLASS_NO->setObjectName(QStringLiteral("cmdCLASS_NO"));
    cmdCLASS_NO->setGeometry(Twips(2340), Twips(120), Twips(400), Twips(330));
    connect(cmdCLASS_NO, &QPushButton::clicked, this, &frmStudentClass::cmdCLASS_NO_Click);
    // Makes a box that only displays: read-only, skipped by Tab and mouse focus, and shaded like a
    // button so that it does not look editable. Positions are in twips and pass through Twips().
    auto header = [page](const char* name, int x, int w) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(Twips(x), Twips(120), Twips(w), Twips(330));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        e->setPalette(p);
        return e;
    };
    txtCLASS_NAME_CHI = header("txtCLASS_NAME_CHI", 2800, 2200);
    txtCLASS_TYPE_DESC = header("txtCLASS_TYPE_DESC", 5050, 1500);
    txtST_DATE = header("txtST_DATE", 6600, 1200);
    txtEND_DATE = header("txtEND_DATE", 7850, 1200);
    txtEND_YN_DESC = header("txtEND_YN_DESC", 9100, 500);

    trg_Detl_grid = new DetailGrid(page);
    trg_Detl_grid->setObjectName(QStringLiteral("trg_Detl_grid"));
    trg_Detl_grid->setGeometry(Twips(120), Twips(600), Twips(11500), Twips(5900));
    trg_Brng_grid = new LookupGrid(page);
    trg_Brng_grid->setObjectName(QStringLiteral("trg_Brng_grid"));
    trg_Brng_grid->hide();
    // The grid and its lookup list are tied together here; a choice in the list comes back through
    // the grid's lookupPicked signal.
    trg_Detl_grid->setLookupGrid(trg_Brng_grid);
    connect(trg_Detl_grid, &DetailGrid::cellCommitted, this, &frmStudentClass::trg_Detl_grid_CellCommitted);
    connect(trg_Detl_grid, &DetailGrid::cellButtonClicked, this, &frmStudentClass::trg_Detl_grid_ButtonClick);
    connect(trg_Detl_grid, &DetailGrid::lookupPicked, this, &frmStudentClass::trg_Detl_grid_LookupPicked);
    // Any input in the grid wipes the last status message, so an old "deleted" note does not
    // linger over new edits.
    connect(trg_Detl_grid, &DetailGrid::userInput, this, [this] { ReportStatus(QString()); });

    cmdDEL_CLASS = new QPushButton(QStringLiteral("刪除學生編班資料"), page);
    cmdDEL_CLASS->setObjectName(QStringLiteral("cmdDEL_CLASS"));
    cmdDEL_CLASS->setGeometry(Twips(120), Twips(6600), Twips(2000), Twips(375));
    cmdDEL_LINE = new QPushButton(page);
    cmdDEL_LINE->setObjectName(QStringLiteral("cmdDEL_LINE"));
    cmdDEL_LINE->setGeometry(Twips(9100), Twips(6600), Twips(1000), Twips(375));
    cmdADD_LINE = new QPushButton(page);
    cmdADD_LINE->setObjectName(QStringLiteral("cmdADD_LINE"));
    cmdADD_LINE->setGeometry(Twips(10200), Twips(6600), Twips(1300), Twips(375));
    connect(cmdDEL_CLASS, &QPushButton::clicked, this, &frmStudentClass::cmdDEL_CLASS_Click);
    connect(cmdADD_LINE, &QPushButton::clicked, this, [this] { cmdADD_LINE_Click(0); });
    connect(cmdDEL_LINE, &QPushButton::clicked, this, [this] { cmdDEL_LINE_Click(0); });
    InstallFieldConventions(this);

    // Form_Load
    CenterForm(this);
    gCurrentProgId = QStringLiteral("StudentClass");
    LoadUserRights(QStringLiteral("StudentClass"), gUserID);
    // The fields are defined before the grid is built from them and before FieldIndex is asked for
    // their positions below.
    DefineStudentGridFields();
    BuildDetailGrid(trg_Detl_grid, 0);
    // SetupControls
    gCurrentProgTitle = QStringLiteral("學生編班資料");
    setWindowTitle(gCurrentProgTitle);
    SetDefaultFont(stbStatus);
    SetTabDefaultFont(tabList);
    tabList->setTabText(0, QStringLiteral("　　　") + gCurrentProgTitle + QStringLiteral("　　　"));
    tabList->setCurrentIndex(0);
    SetDefaultFont(cmdDEL_LINE);
    SetDefaultFont(cmdADD_LINE);
    cmdDEL_LINE->setText(QStringLiteral("刪行"));
    cmdADD_LINE->setText(QStringLiteral("增加空行"));
    SetDefaultFont(trg_Detl_grid);
    SetDefaultFont(trg_Brng_grid);
    // The sex code is hidden, but its cell is still loaded into gDetailData; the user sees
    // SEX_TYPE_DESC instead. FieldIndex counts from 1 and the grid's columns from 0, hence the
    // minus 1.
    trg_Detl_grid->setColumnHidden(FieldIndex(QStringLiteral("SEX_TYPE")) - 1, true);
    const std::pair<const char*, int> widths[] = {{"STUD_NO", 1395},    {"NAME_CHI", 1380}, {"ID_NO", 1425},
                                                  {"ST_DATE", 1515},    {"END_DATE", 1470}, {"SEX_TYPE_DESC", 705},
                                                  {"BIRTH_DATE", 1200}, {"CONT_TEL", 1815}, {"REMK", 3015}};
    for (const auto& [name, w] : widths)
        trg_Detl_grid->setFieldWidth(FieldIndex(QString::fromLatin1(name)), Twips(w));
    // Row numbers: red beside a student, dark blue elsewhere.
    const int noCol = FieldIndex(QStringLiteral("STUD_NO")) + 1;
    // Entry 0 is the row number. The style is worked out from gDetailData whenever the grid asks,
    // so the colour follows the student number as it is typed or cleared. noCol is captured by
    // value because the function outlives the constructor.
    trg_Detl_grid->setCellStyle([noCol](int row, int entry, CellStyle& style) {
        if (entry == 0)
            style.text = TrimText(gDetailData.cell(row, noCol)).isEmpty() ? QColor(0, 0, 128) : QColor(255, 0, 0);
    });
}

frmStudentClass::~frmStudentClass() = default;

QString frmStudentClass::statusText() const { return statusPanel_->text(); }

void frmStudentClass::ReportStatus(const QString& message)
{
    ShowStatusText(statusPanel_, message);
}

// Runs the look-up before the box itself sees the event, then passes the event on so that normal
// focus handling still takes place.
bool frmStudentClass::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtCLASS_NO && event->type() == QEvent::FocusOut)
        txtCLASS_NO_LostFocus();
    return QDialog::eventFilter(watched, event);
}

// Returns to the state where no class is loaded, but leaves the number box alone because callers
// set or clear it themselves. The number, flag and stamp must be reset together with the rows, or
// a later save would judge an empty grid by the previous class.
void frmStudentClass::clearHeaderAndGrid()
{
    for (QLineEdit* b : {txtCLASS_NAME_CHI, txtCLASS_TYPE_DESC, txtST_DATE, txtEND_DATE, txtEND_YN_DESC})
        b->clear();
    // One column more than there are fields: field 1 lives in data column 2, and column 1 is not a
    // field.
    gDetailData.create(1000, ColumnTable.count() + 1, true);
    loadedClassNo_.clear();
    loadIncomplete_ = false;
    loaded_ = RowsStamp();
    trg_Detl_grid->ReBind();
}

// An empty or unknown number blanks the window and a single match loads it. With any other count,
// say 2, the screen and loadedClassNo_ stay as they were.
void frmStudentClass::txtCLASS_NO_LostFocus()
{
    const QString text = txtCLASS_NO->text();
    if (text.isEmpty()) {
        clearHeaderAndGrid();
        return;
    }
    const int n = CountClassesNumbered(text);
    if (n == 0)
        clearHeaderAndGrid();
    else if (n == 1)
        LoadClassStudents(text);
}

// Searches from whatever is in the number box. Only a pick loads a class; a cancelled search puts
// the focus back on the button and leaves the loaded class untouched.
void frmStudentClass::cmdCLASS_NO_Click()
{
    ClassSearchOutcome outcome{};
    const QString picked = SearchClass(txtCLASS_NO->text(), QString(), txtCLASS_NO, &outcome, this);
    if (outcome == ClassSearchOutcome::NoMatch) {
        trg_Detl_grid->ReBind();
    } else if (outcome == ClassSearchOutcome::Picked) {
        LoadClassStudents(picked);
    } else if (outcome == ClassSearchOutcome::Cancelled) {
        cmdCLASS_NO->setFocus();
        QApplication::processEvents();
    }
}

// Reads the header, then the students, then the stamp. A failure in any of the three sets
// loadIncomplete_, which makes mnuSave_Click refuse: what was read is still shown, but it must not
// be written back as if it were the whole class.
void frmStudentClass::LoadClassStudents(const QString& classNo)
{
    HourGlass wait;
    ReportStatus(QStringLiteral("資料搜尋中，請稍候 ..."));
    // Comes first, so that nothing of the previous class survives if the reads below fail.
    clearHeaderAndGrid();
    txtCLASS_NO->setText(classNo);
    const QString cls = SqlLiteral(classNo);
    const classes::ClassInfo c = classes::ReadClassInfo(classNo);
    classes::ClassBoxes{txtCLASS_NAME_CHI, txtCLASS_TYPE_DESC, txtST_DATE, txtEND_DATE, txtEND_YN_DESC}.show(c);
    bool whole = !c.failed;
    {
        // The Select list has to keep the order of the grid fields, since the columns are copied
        // by position. The enclosing block also ends this reader before StampRows runs its own
        // query.
        OdbcReader r(QStringLiteral("Select StudentClass.STUD_NO, StudentMaster.NAME_CHI, StudentMaster.ID_NO, "
                                    "StudentClass.ST_DATE, StudentClass.END_DATE, StudentMaster.SEX_TYPE, "
                                    "(Select Max(SEX_TYPE_DESC) From CodeSexType Where CodeSexType.SEX_TYPE = "
                                    "StudentMaster.SEX_TYPE), StudentMaster.BIRTH_DATE, StudentMaster.CONT_TEL, "
                                    "StudentClass.REMK From StudentClass Inner Join StudentMaster On "
                                    "StudentClass.STUD_NO = StudentMaster.STUD_NO Where StudentClass.CLASS_NO = ") +
                     cls + QStringLiteral(" Order By StudentClass.STUD_NO"));
        int n = 0;
        while (r.next()) {
            ++n;
            gDetailData.ensureRows(n);
            // Query column c goes to data column c + 1: STUD_NO from 1 to 2, REMK from 10 to 11.
            // This inner c hides the ClassInfo of the same name.
            for (int c = 1; c <= 10; ++c)
                gDetailData.setCell(n, c + 1, r.text(c));
            // The dates are rewritten in place, so from here on gDetailData holds ROC text, not
            // the stored form.
            for (const char* f : {"ST_DATE", "END_DATE", "BIRTH_DATE"})
                SetFieldCell(n, QString::fromLatin1(f), roc(FieldCell(n, QString::fromLatin1(f))));
        }
        // The loop also ends when a read fails, so the reader is asked whether it really reached
        // the last row.
        whole = whole && r.ok();
    }
    // Taken with the rows so that a later save or removal can be checked against what was loaded.
    loaded_ = StampRows(EnrolmentStampSql(classNo));
    loadedClassNo_ = classNo;
    whole = whole && loaded_.ok;
    loadIncomplete_ = !whole;
    trg_Detl_grid->ReBind();
    trg_Detl_grid->setFocus();
    ReportStatus(QString());
}

// Clears the data columns from 2 up; column 1, which is not a field, keeps its content.
void frmStudentClass::emptyRow(int row)
{
    for (int c = 2; c <= gDetailData.cols(); ++c)
        gDetailData.setCell(row, c, QString());
    trg_Detl_grid->ReBind();
}

// Fills a row from StudentMaster by the number already in it. A blank number empties the row; a
// number with no match leaves the other cells as they are.
void frmStudentClass::FillStudentRow(int row)
{
    const QString no = TrimText(FieldCell(row, QStringLiteral("STUD_NO")));
    if (no.isEmpty()) {
        emptyRow(row);
        return;
    }
    // Same column order as in LoadClassStudents, with '' standing in for ST_DATE, END_DATE and
    // REMK. Those belong to the enrolment, not to the student, so changing the number in a row
    // also clears them.
    OdbcReader r(QStringLiteral("Select STUD_NO, NAME_CHI, ID_NO, '', '', SEX_TYPE, (Select Max(SEX_TYPE_DESC) From "
                                "CodeSexType Where CodeSexType.SEX_TYPE = StudentMaster.SEX_TYPE), BIRTH_DATE, CONT_TEL, '' "
                                "From StudentMaster Where STUD_NO = ") +
                 SqlLiteral(no));
    while (r.next()) {
        for (int c = 1; c <= 10; ++c)
            gDetailData.setCell(row, c + 1, r.text(c));
        SetFieldCell(row, QStringLiteral("BIRTH_DATE"), roc(FieldCell(row, QStringLiteral("BIRTH_DATE"))));
    }
    trg_Detl_grid->ReBind();
}

// Handles one finished cell edit: first the read-only check, then the lookup fields, then dates,
// and last the student number, which may rewrite the whole row.
void frmStudentClass::trg_Detl_grid_CellCommitted(int row, int entry, const QString& oldValue)
{
    if (CheckReadOnlyCell(row, entry, oldValue) == QLatin1String("Error")) {
        trg_Detl_grid->ReBind();
        return;
    }
    FillLookupFields(trg_Detl_grid, row, entry, false, QString(), QString());
    QString text = gDetailData.cell(row, entry + 1);
    // The typed date is replaced by what CheckDateText returns. An empty result ends the handling
    // with a blank cell.
    if (!text.isEmpty() && ColumnTable[entry].type == QLatin1String("D")) {
        gDetailData.setCell(row, entry + 1, CheckDateText(text));
        trg_Detl_grid->ReBind();
        if (gDetailData.cell(row, entry + 1).isEmpty())
            return;
    }
    if (ColumnTable[entry].name == QLatin1String("STUD_NO")) {
        // Removing the number clears the rest of the row too, including dates and remarks, so that
        // no details stay behind without a student.
        if (TrimText(gDetailData.cell(row, entry + 1)).isEmpty())
            emptyRow(row);
        else
            FillStudentRow(row);
    }
    trg_Detl_grid->ReBind();
}

void frmStudentClass::trg_Detl_grid_ButtonClick(int, int entry)
{
    // A single match comes back as a pick (lookupPicked) and fills the row there.
    ShowLookupGrid(this, entry, trg_Detl_grid, trg_Brng_grid, tabList);
}

void frmStudentClass::trg_Detl_grid_LookupPicked(int entry, int)
{
    // The range is tested before ColumnTable is indexed; its entries run from 1 to count(). Only a
    // pick in STUD_NO has a row to fill.
    if (entry < 1 || entry > ColumnTable.count() || ColumnTable[entry].name != QLatin1String("STUD_NO"))
        return;
    // The signal brings the row of the lookup list, not of the grid, so the target is the grid's
    // current row.
    const int row = trg_Detl_grid->currentRow();
    if (TrimText(FieldCell(row, QStringLiteral("STUD_NO"))).isEmpty())
        emptyRow(row);
    else
        FillStudentRow(row);
}

// Only index 0 does anything, here and in cmdDEL_LINE_Click; the buttons pass 0.
void frmStudentClass::cmdADD_LINE_Click(int index)
{
    if (index == 0)
        InsertGridLine(trg_Detl_grid);
}

void frmStudentClass::cmdDEL_LINE_Click(int index)
{
    if (index == 0)
        DeleteGridLine(trg_Detl_grid);
}

void frmStudentClass::tbrList_ButtonClick(const QString& key)
{
    // A cell still being edited is committed before any command, so Save sees its value and Clear
    // does not have it written back afterwards.
    trg_Detl_grid->commitEdit();
    if (key == QLatin1String("End")) {
        mnuEnd_Click();
    } else if (key == QLatin1String("Save")) {
        // Any one of the three rights is enough to save.
        if (HasRight(QStringLiteral("Delete"), false) || HasRight(QStringLiteral("Update"), false) ||
            HasRight(QStringLiteral("Add"), false))
            mnuSave_Click();
        else
            checkBox(QStringLiteral("無存檔權限！"));
    } else if (key == QLatin1String("Clear")) {
        mnuClear_Click();
    } else if (key == QLatin1String("Help")) {
        mnuHelp_Click();
    }
}

// Each check ends the save on its own, and the order matters: rights, then a class number, then
// that the number still matches the loaded class, then a complete load, and only then the rows
// themselves. The rights are tested again because this method is public and can be called without
// the toolbar.
void frmStudentClass::mnuSave_Click()
{
    if (!HasRight(QStringLiteral("Delete"), false) && !HasRight(QStringLiteral("Update"), false) &&
        !HasRight(QStringLiteral("Add"), false)) {
        checkBox(QStringLiteral("無存檔權限！"));
        return;
    }
    // The cell being edited counts: committed before the rows are checked and counted.
    trg_Detl_grid->commitEdit();
    if (txtCLASS_NO->text().isEmpty()) {
        checkBox(QStringLiteral("請先輸入【班級編號】！"));
        trg_Detl_grid->ReBind();
        txtCLASS_NO->setFocus();
        return;
    }
    // Guards against a number retyped after loading, which would otherwise put one class's
    // students under another.
    if (!SameLoadedClass(txtCLASS_NO->text(), loadedClassNo_)) {
        trg_Detl_grid->ReBind();
        return;
    }
    if (loadIncomplete_) {
        checkBox(QStringLiteral("此班級的資料未能完整讀取，不可存檔！請重新查詢此班級。"));
        return;
    }
    // Set by CheckClassStudents and handed on to the save, so both work with the same number of
    // rows.
    int filled = 0;
    if (!CheckClassStudents(loadedClassNo_, &filled)) {
        trg_Detl_grid->ReBind();
        return;
    }
    SetHourGlass(true);
    ReportStatus(QStringLiteral("存檔中 ..."));
    // The stamp goes by address so that it can be brought up to date; a second save then needs no
    // reload.
    const bool saved = SaveClassStudents(loadedClassNo_, filled, &loaded_);
    // Switched off by hand before the message box, so the user does not face it with a busy
    // pointer.
    SetHourGlass(false);
    ReportStatus(QString());
    if (saved)
        checkBox(QStringLiteral("存檔完畢"));
    trg_Detl_grid->ReBind();
}

// Removes the current student from the class, then drops the line. A row without a number has
// nothing stored, so it skips the right, the class check and the removal. For a numbered row, any
// outcome but Removed keeps the line in the grid.
void frmStudentClass::cmdDEL_CLASS_Click()
{
    trg_Detl_grid->commitEdit();
    const int row = trg_Detl_grid->currentRow();
    if (row < 1)
        return;
    const QString no = TrimText(FieldCell(row, QStringLiteral("STUD_NO")));
    if (!no.isEmpty()) {
        // Only the Delete right counts here, unlike saving, where Add or Update will do.
        if (!HasRight(QStringLiteral("Delete"), true))
            return;
        if (!SameLoadedClass(txtCLASS_NO->text(), loadedClassNo_)) {
            trg_Detl_grid->ReBind();
            return;
        }
        if (RemoveStudentFromClass(loadedClassNo_, no, FieldCell(row, QStringLiteral("NAME_CHI")), &loaded_) !=
            RemovalOutcome::Removed) {
            trg_Detl_grid->ReBind();
            return;
        }
    }
    cmdDEL_LINE_Click(0);
    ReportStatus(QStringLiteral("刪除完成！"));
}

// The number box is emptied as well, which clearHeaderAndGrid leaves to its caller.
void frmStudentClass::mnuClear_Click()
{
    txtCLASS_NO->clear();
    clearHeaderAndGrid();
    txtCLASS_NO->setFocus();
}

void frmStudentClass::mnuEnd_Click() { close(); }

void frmStudentClass::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("學生編班資料.doc")); }
