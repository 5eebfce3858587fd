/*
 * Builds the search window, turns its boxes into a StudentCriteria, runs the query and fills the
 * result grid. The chosen student number leaves through the global gPickStudNo, not through the
 * dialog result, and the opener passes its wishes in through gStudPickAutoQuery and gStudPickWhere
 * before the window is constructed. Boxes are tied to the code by object name: the constructor
 * sets the names, and leaveBox, criteria and the calendar buttons look them up. The print commands
 * work on the rows the grid holds at that moment and do not query again. FindTypedStudent opens
 * the window only when a typed fragment matches several students.
 */
#include "frmStudentMasterBrowse.h"

#include "ClassPick.h"
#include "ListGrid.h"
#include "ListLoaders.h"
#include "MessagePort.h"
#include "ProgramDispatch.h"
#include "RunState.h"
#include "StudentLists.h"
#include "StudentSearch.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basOdbc.h"
#include "basProcess.h"
#include "basRights.h"
#include "frmCalendarSelect.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString kCheck = QStringLiteral("檢查");

void inform(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }

QFont criteriaFont()
{
    QFont f(QStringLiteral("新細明體"));
    f.setPointSizeF(11.25);
    return f;
}

// leaveBox passes these boxes through TwoDigitBox. The year boxes are not listed and stay as
// typed. The names must match the ones dateRow composes in the constructor.
const char* const kMonthDayBoxes[] = {"txtBIRTH_DATE_ST_MM", "txtBIRTH_DATE_ST_DD", "txtBIRTH_DATE_END_MM",
                                      "txtBIRTH_DATE_END_DD", "txtFIRST_DATE_ST_MM", "txtFIRST_DATE_ST_DD",
                                      "txtFIRST_DATE_END_MM", "txtFIRST_DATE_END_DD"};
}  // namespace

// The picker globals must be set before this runs, because the layout depends on
// gStudPickAutoQuery. Positions are in twips and converted by Twips().
frmStudentMasterBrowse::frmStudentMasterBrowse(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStudentMasterBrowse"));
    setWindowTitle(QStringLiteral("學生資料瀏覽"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips(12000), Twips(9000));
    // Read once, for the layout at the end of the constructor. Form_Activate reads the global
    // itself each time.
    pickerMode_ = gStudPickAutoQuery;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Menu bar and toolbar.
    auto* menuBar = new QMenuBar(this);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbrList"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto menuAction = [this, menuBar](const char* name, const QString& caption, void (frmStudentMasterBrowse::*slot)()) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        menuBar->addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    menuAction("mnuBack", QStringLiteral("回前畫面"), &frmStudentMasterBrowse::mnuBack_Click);
    menuAction("mnuQuery", QStringLiteral("查詢"), &frmStudentMasterBrowse::mnuQuery_Click);
    mnuPrint_ = menuBar->addMenu(QStringLiteral("列印"));
    mnuPrint_->setObjectName(QStringLiteral("mnuPrint"));
    auto printEntry = [this](const char* name, const QString& caption, void (frmStudentMasterBrowse::*slot)()) {
        QAction* a = mnuPrint_->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
    };
    printEntry("mnuPrint_01", QStringLiteral("學生基本資料卡"), &frmStudentMasterBrowse::mnuPrint_01_Click);
    printEntry("mnuPrint_02", QStringLiteral("學生基本資料萬用表"), &frmStudentMasterBrowse::mnuPrint_02_Click);
    printEntry("mnuPrint_03", QStringLiteral("學生郵寄標籤"), &frmStudentMasterBrowse::mnuPrint_03_Click);
    printEntry("mnuPrint_04", QStringLiteral("慶生會壽星資料表"), &frmStudentMasterBrowse::mnuPrint_04_Click);
    menuAction("mnuClear", QStringLiteral("清畫面"), &frmStudentMasterBrowse::mnuClear_Click);
    const struct {
        const char* key;
        const char* caption;
    } keys[] = {{"Back", "回前畫面"}, {"Query", "查詢"}, {"Clear", "清畫面"}, {"Print", "列印"}};
    for (const auto& k : keys) {
        const QString key = QString::fromLatin1(k.key);
        QAction* a = toolbar->addAction(QString::fromUtf8(k.caption));
        a->setData(key);
        if (QWidget* w = toolbar->widgetForAction(a))
            w->setObjectName(key);
        // The key is captured by value because the loop variable is gone by the time the button is
        // clicked.
        connect(a, &QAction::triggered, this, [this, key] { tbrList_ButtonClick(key); });
    }
    layout->setMenuBar(menuBar);
    layout->addWidget(toolbar);

    auto* body = new QWidget(this);
    layout->addWidget(body, 1);

    // Criteria.
    fraCOND_ = new QGroupBox(QStringLiteral("查詢條件"), body);
    fraCOND_->setObjectName(QStringLiteral("fraCOND"));
    fraCOND_->setFont(criteriaFont());
    fraCOND_->setGeometry(Twips(240), Twips(60), Twips(11400), Twips(3900));
    int row = 0;
    auto top = [&row] { return Twips(330 + row * 350); };
    // left and width are in twips, but topPx is already converted by top(); converting it again
    // would misplace the label.
    auto label = [this](const QString& text, int left, int topPx, int width = 1400) {
        auto* l = new QLabel(text, fraCOND_);
        l->setGeometry(Twips(left), topPx, Twips(width), Twips(330));
        l->setAlignment(width > 500 ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::AlignCenter);
        return l;
    };
    // The event filter is what brings the box to leaveBox when it loses the focus, and the object
    // name tells leaveBox which rule applies.
    auto edit = [this](const char* name, int left, int topPx, int width) {
        auto* e = new QLineEdit(fraCOND_);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(Twips(left), topPx, Twips(width), Twips(330));
        e->installEventFilter(this);
        return e;
    };
    // One date takes about 2850 twips: for a left of 1550 the month box is at 2150, the day box at
    // 2700, the button at 3130, and the note ends at 4400, just before the separator at 4500.
    auto dateRow = [&](const char* prefix, int left) {
        const QString p = QString::fromLatin1(prefix);
        // The temporary byte array lives until edit returns, and edit has copied the name into a
        // QString by then.
        edit(("txt" + p + "_YY").toLatin1().constData(), left, top(), 450);
        label(QStringLiteral("/"), left + 450, top(), 150);
        edit(("txt" + p + "_MM").toLatin1().constData(), left + 600, top(), 400);
        label(QStringLiteral("/"), left + 1000, top(), 150);
        edit(("txt" + p + "_DD").toLatin1().constData(), left + 1150, top(), 400);
        auto* sel = new QPushButton(QStringLiteral("▼"), fraCOND_);
        sel->setObjectName("cmd" + p + "_SEL");
        sel->setGeometry(Twips(left + 1580), top(), Twips(330), Twips(330));
        // The prefix is captured by value, since p ends with this call of dateRow. It is the
        // argument from which cmdDateSel_Click composes the three box names.
        connect(sel, &QPushButton::clicked, this, [this, p] { cmdDateSel_Click(p); });
        label(QStringLiteral("（民國）"), left + 1950, top(), 900)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    };

    label(QStringLiteral("學號："), 100, top());
    edit("txtSTUD_NO_ST", 1550, top(), 1500);
    label(QStringLiteral("～"), 3100, top(), 300);
    edit("txtSTUD_NO_END", 3450, top(), 1500);
    ++row;
    label(QStringLiteral("姓名："), 100, top());
    txtNAME_CHI_ = edit("txtNAME_CHI", 1550, top(), 1500);
    label(QStringLiteral("身分證編號："), 3100, top(), 1500);
    edit("txtID_NO", 4650, top(), 1500);
    label(QStringLiteral("性別："), 6200, top(), 900);
    cboSEX_TYPE_ = new QComboBox(fraCOND_);
    cboSEX_TYPE_->setObjectName(QStringLiteral("cboSEX_TYPE"));
    cboSEX_TYPE_->setGeometry(Twips(7150), top(), Twips(1400), Twips(330));
    ++row;
    label(QStringLiteral("班級："), 100, top());
    edit("txtCLASS_NO", 1550, top(), 1300);
    auto* cmdClass = new QPushButton(QStringLiteral("..."), fraCOND_);
    cmdClass->setObjectName(QStringLiteral("cmdCLASS_NO"));
    cmdClass->setGeometry(Twips(2880), top(), Twips(330), Twips(330));
    connect(cmdClass, &QPushButton::clicked, this, &frmStudentMasterBrowse::cmdCLASS_NO_Click);
    int left = 3250;
    // Details of the class, filled by QueryClassInfo and never typed. They are named line edits
    // like the criteria, so mnuClear_Click empties them too, but criteria() does not read them.
    for (const auto& [name, width] : {std::pair{"txtCLASS_NAME_CHI", 2600}, std::pair{"txtCLASS_TYPE_DESC", 1800},
                                      std::pair{"txtST_DATE", 1300}, std::pair{"txtEND_DATE", 1300}}) {
        QLineEdit* e = edit(name, left, top(), width);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        SetFieldConventions(e, false);
        // The boxes start at 3250, 5890, 7730 and 9070, each 40 twips after the end of the one
        // before.
        left += width + 40;
    }
    ++row;
    label(QStringLiteral("生日："), 100, top());
    dateRow("BIRTH_DATE_ST", 1550);
    label(QStringLiteral("～"), 4500, top(), 300);
    dateRow("BIRTH_DATE_END", 4850);
    ++row;
    label(QStringLiteral("郵遞區號："), 100, top());
    edit("txtCONT_ZIP", 1550, top(), 900);
    ++row;
    label(QStringLiteral("地址："), 100, top());
    edit("txtCONT_ADDR", 1550, top(), 7000);
    ++row;
    label(QStringLiteral("連絡電話："), 100, top());
    edit("txtCONT_TEL_1", 1550, top(), 600);
    label(QStringLiteral("-"), 2150, top(), 200);
    edit("txtCONT_TEL_2", 2350, top(), 1500);
    label(QStringLiteral("分機"), 3900, top(), 500)->setAlignment(Qt::AlignCenter);
    edit("txtCONT_TEL_3", 4450, top(), 700);
    ++row;
    label(QStringLiteral("到校日期："), 100, top());
    dateRow("FIRST_DATE_ST", 1550);
    label(QStringLiteral("～"), 4500, top(), 300);
    dateRow("FIRST_DATE_END", 4850);
    ++row;
    label(QStringLiteral("離校否："), 100, top());
    cboEND_YN_ = new QComboBox(fraCOND_);
    cboEND_YN_->setObjectName(QStringLiteral("cboEND_YN"));
    cboEND_YN_->setGeometry(Twips(1550), top(), Twips(1200), Twips(330));

    // Result grid and buttons.
    grdStudent_ = new ListGrid(body);
    grdStudent_->setObjectName(QStringLiteral("grdStudent"));
    grdStudent_->setGeometry(Twips(240), Twips(4050), Twips(11400), Twips(2640));
    // The row in the signal is dropped; cmdOK_Click takes the grid's current row instead.
    connect(grdStudent_, &QTableWidget::cellDoubleClicked, this, [this] { cmdOK_Click(); });
    auto* ok = new QPushButton(QStringLiteral("確定"), body);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(Twips(8760), Twips(6810), Twips(1380), Twips(465));
    connect(ok, &QPushButton::clicked, this, &frmStudentMasterBrowse::cmdOK_Click);
    auto* cancel = new QPushButton(QStringLiteral("取消"), body);
    cancel->setObjectName(QStringLiteral("cmdCANCEL"));
    cancel->setGeometry(Twips(10260), Twips(6810), Twips(1380), Twips(465));
    connect(cancel, &QPushButton::clicked, this, &frmStudentMasterBrowse::cmdCANCEL_Click);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("stbStatus"));
    status_ = new QLabel(statusBar);
    status_->setObjectName(QStringLiteral("stbStatusText"));
    statusBar->addWidget(status_, 1);
    layout->addWidget(statusBar);

    InstallFieldConventions(this);
    SetFieldConventions(cboSEX_TYPE_, true);
    SetFieldConventions(cboEND_YN_, true);

    // Creation.
    CenterForm(this);
    // Emptied here so that leaving the window without a choice gives the opener an empty number.
    gPickStudNo.clear();
    LoadSexCodeList();
    cboSEX_TYPE_->clear();
    // The code arrays are used from element 1 and the combo box counts from 0, so entry i stands
    // for element i + 1. criteria() adds the 1 back.
    for (int i = 1; i <= UBound(gCodeSexTypeDesc); ++i)
        cboSEX_TYPE_->addItem(gCodeSexTypeDesc[i]);
    // The blank entry lets the user withdraw the criterion. It comes last so that the positions of
    // the codes before it do not shift.
    cboSEX_TYPE_->addItem(QString());
    cboSEX_TYPE_->setCurrentIndex(-1);
    // The order matters: Form_Activate and leaveBox choose "N-否" by its index 1, and criteria()
    // passes on only the first letter of the text.
    cboEND_YN_->addItems({QStringLiteral("Y-是"), QStringLiteral("N-否"), QString()});
    cboEND_YN_->setCurrentIndex(-1);
    grdStudent_->setFormatString(StudentGridFormat());
    clearGrid();
    // These columns get no width but keep their cells, so mnuPrint_02_Click still hands them to
    // the workbook.
    for (int c : {int(StudCol::SEX_TYPE), int(StudCol::END_YN), int(StudCol::CARD_NO)})
        grdStudent_->setColWidth(c, 0);
    // In picker mode the grid takes over the place of the criteria: its top goes from 4050 to 60
    // twips and its height grows by the same 3990, so the lower edge stays above the buttons. The
    // hidden boxes still exist and criteria() still reads them, which is how a name set through
    // nameBox() takes effect.
    if (pickerMode_) {
        fraCOND_->hide();
        const QRect g = grdStudent_->geometry();
        const int moved = g.top() - fraCOND_->geometry().top();
        grdStudent_->setGeometry(g.left(), fraCOND_->geometry().top(), g.width(), g.height() + moved);
    }
}

// Gives null for a name that no line edit carries. Callers use the result directly, so a name
// changed in the constructor has to change at its callers as well.
QLineEdit* frmStudentMasterBrowse::box(const char* name)
{
    return findChild<QLineEdit*>(QString::fromLatin1(name));
}

void frmStudentMasterBrowse::ReportStatus(const QString& text)
{
    ShowStatusText(status_, text);
}

void frmStudentMasterBrowse::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can get several show events in its life; only the first one counts as activation
    // here.
    if (!shownOnce_) {
        shownOnce_ = true;
        // Put off until the event loop runs again, so that the window is shown before a query
        // starts or a message box opens over it.
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    }
}

// In search mode this sets the leaving criterion back to "N-否" each time, replacing what the user
// had chosen. In picker mode it runs the whole query again, which moves the selection to the first
// row.
void frmStudentMasterBrowse::Form_Activate()
{
    if (gStudPickAutoQuery)
        mnuQuery_Click();
    else
        cboEND_YN_->setCurrentIndex(1);
}

// Form_Activate follows however the child window was closed, cancelled or not, and the caller
// still gets the child's own result.
int frmStudentMasterBrowse::runChild(QDialog* dialog)
{
    const int result = ShowModal(dialog);
    Form_Activate();
    return result;
}

bool frmStudentMasterBrowse::eventFilter(QObject* object, QEvent* event)
{
    // Only watches: the event goes on to the base class and the box, which needs it for its own
    // focus handling. Qt also sends FocusOut when the whole window loses activation, so leaveBox
    // can run on text that has not changed.
    if (event->type() == QEvent::FocusOut)
        if (auto* e = qobject_cast<QLineEdit*>(object))
            leaveBox(e);
    return QDialog::eventFilter(object, event);
}

void frmStudentMasterBrowse::leaveBox(QLineEdit* e)
{
    const QString name = e->objectName();
    // An empty month or day stays empty, so an unused date is not turned into a typed one.
    for (const char* md : kMonthDayBoxes)
        if (name == QLatin1String(md)) {
            if (!e->text().trimmed().isEmpty())
                e->setText(TwoDigitBox(e->text()));
            return;
        }
    if (name == QLatin1String("txtCLASS_NO")) {
        const QString no = e->text();
        if (!no.isEmpty()) {
            // Exactly one class with this number: its details are looked up and shown at once.
            const int n = classes::CountClassesNumbered(no);
            if (n == 1) {
                QueryClassInfo(no);
                return;
            }
            // With several classes of that number none can be chosen here, so the details on
            // display are left alone.
            if (n > 1)
                return;
        }
        // Reached with an empty number or when no class has it; details of an earlier class must
        // not stay beside it.
        for (const char* b : {"txtCLASS_NAME_CHI", "txtCLASS_TYPE_DESC", "txtST_DATE", "txtEND_DATE"})
            box(b)->clear();
        return;
    }
    if (name == QLatin1String("txtNAME_CHI")) {
        // A search by name alone is narrowed to "N-否". A leaving criterion already chosen, or a
        // first student number, keeps this from happening.
        if (cboEND_YN_->currentText().trimmed().isEmpty() && box("txtSTUD_NO_ST")->text().isEmpty() &&
            !e->text().isEmpty())
            cboEND_YN_->setCurrentIndex(1);
    }
}

// Takes the texts as they stand, without checking them; mnuQuery_Click has the dates checked
// afterwards. A box that is not found counts as empty.
StudentCriteria frmStudentMasterBrowse::criteria() const
{
    auto t = [this](const char* name) {
        const QLineEdit* e = findChild<QLineEdit*>(QString::fromLatin1(name));
        return e ? e->text() : QString();
    };
    auto date = [&t](const QString& p) {
        return DateBoxes{t(("txt" + p + "_YY").toLatin1().constData()), t(("txt" + p + "_MM").toLatin1().constData()),
                         t(("txt" + p + "_DD").toLatin1().constData())};
    };
    StudentCriteria c;
    c.studNoSt = t("txtSTUD_NO_ST");
    c.studNoEnd = t("txtSTUD_NO_END");
    c.name = t("txtNAME_CHI");
    c.idNo = t("txtID_NO");
    const int sex = cboSEX_TYPE_->currentIndex();
    // Entry 0 gives gCodeSexType[1]. With two codes the blank entry has index 2, and 2 + 1 is past
    // UBound, so the text test and the bound test both keep it out. Index -1, nothing chosen,
    // leaves sexCode at its default.
    if (!cboSEX_TYPE_->currentText().trimmed().isEmpty() && sex >= 0 && sex + 1 <= UBound(gCodeSexType))
        c.sexCode = gCodeSexType[sex + 1];
    c.classNo = t("txtCLASS_NO");
    c.birthSt = date(QStringLiteral("BIRTH_DATE_ST"));
    c.birthEnd = date(QStringLiteral("BIRTH_DATE_END"));
    c.zip = t("txtCONT_ZIP");
    c.addr = t("txtCONT_ADDR");
    c.tel1 = t("txtCONT_TEL_1");
    c.tel2 = t("txtCONT_TEL_2");
    c.tel3 = t("txtCONT_TEL_3");
    c.firstSt = date(QStringLiteral("FIRST_DATE_ST"));
    c.firstEnd = date(QStringLiteral("FIRST_DATE_END"));
    // "N-否" becomes "N"; the blank entry and no choice both give an empty string.
    c.endYn = cboEND_YN_->currentText().trimmed().left(1);
    return c;
}

// Leaves the heading and one blank row, not an empty grid. cmdOK_Click then reads an empty student
// number and the window stays open, and the print commands see that blank row as well.
void frmStudentMasterBrowse::clearGrid()
{
    grdStudent_->setRowCount(0);
    // setRows counts the heading, so 2 means one data row; setRowCount, used in mnuQuery_Click,
    // counts data rows only.
    grdStudent_->setRows(2);
    for (int c = 0; c < grdStudent_->cols(); ++c)
        grdStudent_->setTextMatrix(1, c, QString());
    grdStudent_->selectRows(1, 1);
}

void frmStudentMasterBrowse::mnuQuery_Click()
{
    const StudentCriteria c = criteria();
    // Checked before the grid is touched, so a wrong date leaves the previous result on display.
    const CriteriaDateCheck check = CheckCriteriaDates(c);
    if (!check.ok) {
        inform(check.message);
        // check.focus is a box name without its "txt" prefix.
        if (!check.focus.isEmpty())
            if (QLineEdit* e = findChild<QLineEdit*>(QStringLiteral("txt") + check.focus))
                e->setFocus();
        return;
    }
    SetHourglass();
    grdStudent_->setUpdatesEnabled(false);
    grdStudent_->setRowCount(0);
    QList<QStringList> rows;
    {
        // The inner block ends the reader's life before the grid is filled and before a message
        // box can wait for the user.
        OdbcReader r(StudentSearchSql(c, gStudPickWhere));
        while (r.next()) {
            QStringList v;
            // Field 0 is skipped: reading starts at 1, so v[0] holds field 1.
            for (int k = 1; k < StudCol::Count; ++k)
                v << r.text(k);
            QStringList texts = StudentGridTexts(v);
            // The row number does not come from the query. The list has not grown yet at this
            // point, so the first student gets 0 + 1 = 1.
            texts[StudCol::RowNo] = QString::number(rows.size() + 1);
            rows << texts;
        }
    }
    grdStudent_->setRowCount(int(rows.size()));
    // Row 0 is the heading, so list entry 0 goes to grid row 1. value() gives an empty string
    // where a row has fewer texts than the grid has columns.
    for (int i = 0; i < rows.size(); ++i)
        for (int col = 0; col < grdStudent_->cols(); ++col)
            grdStudent_->setTextMatrix(i + 1, col, rows[i].value(col));
    grdStudent_->setUpdatesEnabled(true);
    SetNormalPointer();
    // Painting and the pointer are back to normal before the message opens, as it waits for the
    // user. clearGrid then puts back the blank row that the code after it selects.
    if (rows.isEmpty()) {
        inform(QStringLiteral("無符合條件之資料！"));
        clearGrid();
    }
    // The first row is selected after every query that ran, so the OK button works without a click
    // in the grid.
    grdStudent_->selectRows(1, 1);
}

void frmStudentMasterBrowse::mnuClear_Click()
{
    // findChildren goes through all levels, so the read-only class details are emptied with the
    // criteria.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->clear();
    cboSEX_TYPE_->setCurrentIndex(-1);
    cboEND_YN_->setCurrentIndex(-1);
    clearGrid();
    QLineEdit* first = box("txtSTUD_NO_ST");
    // In picker mode the criteria frame is hidden, so isVisibleTo fails and the focus stays where
    // it is.
    if (first->isVisibleTo(this) && first->isEnabled())
        first->setFocus();
}

// gPickStudNo is still empty from the constructor, so the opener gets no student. Unlike
// cmdCANCEL_Click this leaves gStudPickWhere as it was.
void frmStudentMasterBrowse::mnuBack_Click() { reject(); }

// Confirms one student. Without a current data row the first one is taken. The window closes only
// if that row has a student number, so after a search without result the button does nothing.
void frmStudentMasterBrowse::cmdOK_Click()
{
    int r = grdStudent_->row();
    if (r < 1)
        r = 1;
    gPickStudNo = grdStudent_->textMatrix(r, StudCol::STUD_NO);
    if (!gPickStudNo.isEmpty())
        accept();
}

// Also drops the opener's SQL fragment, so it does not narrow a later query that sets none of its
// own.
void frmStudentMasterBrowse::cmdCANCEL_Click()
{
    gPickStudNo.clear();
    gStudPickWhere.clear();
    reject();
}

void frmStudentMasterBrowse::tbrList_ButtonClick(const QString& key)
{
    if (key == QLatin1String("Back"))
        mnuBack_Click();
    else if (key == QLatin1String("Query"))
        mnuQuery_Click();
    else if (key == QLatin1String("Clear"))
        mnuClear_Click();
    else if (key == QLatin1String("Print")) {
        // The right is asked for before the menu appears. popup() returns at once; the entry the
        // user picks then runs its own handler.
        if (HasRight(QStringLiteral("Print"), true))
            mnuPrint_->popup(QCursor::pos());
    }
}

// Called when leaveBox finds a single class and when a class comes from the pick list. The number
// is set by code, which raises no FocusOut, so leaveBox is not started again by it.
void frmStudentMasterBrowse::QueryClassInfo(const QString& classNo)
{
    SetHourglass();
    ReportStatus(QStringLiteral("資料搜尋中，請稍候 ..."));
    const classes::ClassBoxes boxes{box("txtCLASS_NAME_CHI"), box("txtCLASS_TYPE_DESC"), box("txtST_DATE"),
                                    box("txtEND_DATE")};  // no ended box here
    // Emptied before the read, so that the details of the previous class cannot be taken for those
    // of the new one.
    boxes.clear();
    box("txtCLASS_NO")->setText(classNo);
    boxes.show(classes::ReadClassInfo(classNo));
    SetNormalPointer();
    ReportStatus(QString());
}

void frmStudentMasterBrowse::cmdCLASS_NO_Click()
{
    QLineEdit* classBox = box("txtCLASS_NO");
    // Starts as Failed, so only an outcome that SearchClass reports can count as a return from the
    // pick list.
    classes::ClassSearchOutcome outcome = classes::ClassSearchOutcome::Failed;
    const QString picked = classes::SearchClass(classBox->text(), QString(), classBox, &outcome, this);
    if (outcome == classes::ClassSearchOutcome::Picked || outcome == classes::ClassSearchOutcome::Cancelled)
        Form_Activate();  // back from the pick list
    if (!picked.isEmpty())
        QueryClassInfo(picked);
}

// For "BIRTH_DATE_ST" the boxes are txtBIRTH_DATE_ST_YY, _MM and _DD. The calendar is shown
// through runChild, so that its closing counts as activation.
void frmStudentMasterBrowse::cmdDateSel_Click(const QString& date)
{
    auto part = [&](const char* end) { return box(("txt" + date + end).toLatin1().constData()); };
    PickDateIntoBoxes(this, part("_YY"), part("_MM"), part("_DD"), [this](QDialog* d) { runChild(d); });
}

QStringList frmStudentMasterBrowse::gridColumn(int col) const
{
    QStringList out;
    for (int r = 1; r < grdStudent_->rows(); ++r)
        out << grdStudent_->textMatrix(r, col);
    return out;
}

void frmStudentMasterBrowse::mnuPrint_01_Click()
{
    // The window takes no input while the work table is being filled. It is enabled again before
    // the early return, otherwise a failed fill would leave it unusable.
    setEnabled(false);
    SetHourglass();
    // The cards cover every row of the grid, not just the selected student.
    const bool filled = FillStudentCardWorkTable(gridColumn(StudCol::STUD_NO));
    SetNormalPointer();
    setEnabled(true);
    if (!filled)
        return;
    SetHourglass();
    PrintStudentReport(QStringLiteral("QS11010_2.Rpt"));
    SetNormalPointer();
}

void frmStudentMasterBrowse::mnuPrint_02_Click()
{
    if (!HasRight(QStringLiteral("Print"), true))
        return;
    SetHourglass();
    QList<QStringList> cells;
    // Starts at 0, unlike the other print commands, so that the headings become the first line of
    // the workbook.
    for (int r = 0; r < grdStudent_->rows(); ++r) {
        QStringList row;
        for (int c = 0; c < grdStudent_->cols(); ++c)
            row << grdStudent_->textMatrix(r, c);
        cells << row;
    }
    WriteStudentListWorkbook(cells, criteriaFont().family());
    SetNormalPointer();
}

void frmStudentMasterBrowse::mnuPrint_03_Click()
{
    setEnabled(false);
    SetHourglass();
    QList<LabelSource> labels;
    // One label for each data row, taken from the grid texts as shown; the heading in row 0 is
    // left out.
    for (int r = 1; r < grdStudent_->rows(); ++r)
        labels << LabelSource{grdStudent_->textMatrix(r, StudCol::STUD_NO), grdStudent_->textMatrix(r, StudCol::NAME_CHI),
                              grdStudent_->textMatrix(r, StudCol::CONT_ZIP), grdStudent_->textMatrix(r, StudCol::CONT_ADDR)};
    SetNormalPointer();
    const bool filled = FillMailingLabelWorkTable(labels);
    setEnabled(true);
    if (!filled)
        return;
    SetHourglass();
    PrintStudentReport(QStringLiteral("QS11010_4.Rpt"));
    SetNormalPointer();
}

void frmStudentMasterBrowse::mnuPrint_04_Click()
{
    // Opened by window name, not as a dialog object, so runChild cannot be used and Form_Activate
    // is called here.
    OpenWindow(QStringLiteral("frmBirthPrint"), QStringLiteral("慶生會壽星資料列印"), this);
    Form_Activate();
}

// The globals come first because the constructor reads the mode from them. The answer is read from
// gPickStudNo and stays "" if the window is left by Back, Cancel or its close button.
QString PickStudent(QWidget* parent, const QString& where, bool autoQuery, const QString& name)
{
    gPickStudNo.clear();
    gStudPickAutoQuery = autoQuery;
    gStudPickWhere = where;
    frmStudentMasterBrowse pick(parent);
    // Set before the window is shown, so that the automatic query already includes the name.
    if (!name.isEmpty())
        pick.nameBox()->setText(name);
    ShowModal(&pick);
    return gPickStudNo;
}

// Counts first, so that the usual case of a single match needs no window.
QString FindTypedStudent(QWidget* parent, const QString& typed, const QString& classNo, bool useCardNo)
{
    const QString fragment = StudentPickFragment(typed, classNo, useCardNo);
    bool ok = false;
    // "1=1" gives the fragment, which begins with " And ", something to follow, and keeps the
    // statement valid if the fragment is empty.
    const QString where = QStringLiteral(" From StudentMaster Where 1=1") + fragment;
    const long long n = LeadingNumber(FetchSingleValue(QStringLiteral("Select Count(*)") + where, &ok));
    // A failed count must not pass for 0, or the user would be told that the student does not
    // exist.
    if (!ok)
        return QString();
    if (n == 0) {
        inform(QStringLiteral("無此資料"));
        return QString();
    }
    if (n == 1)
        return FetchSingleValue(QStringLiteral("Select STUD_NO") + where);
    // The picker gets the same fragment and queries at once, so it lists the students just
    // counted.
    return PickStudent(parent, fragment, true);
}
