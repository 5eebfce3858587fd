/*
 * Builds the student maintenance window and carries one student between the database, the boxes
 * and the class grid. LoadStudent fills the screen, form() gathers it into a StudentForm, and
 * SaveStudent and DeleteStudent do the writing. loadedNo_, loadStamp_ and loadComplete_ remember
 * which student the screen was read from, the stamp of the stored rows and whether the read
 * succeeded; loading, clearing and saving keep the three in step, and saving depends on them.
 * Class rows live outside the window, in the shared detail store, so the grid is rebound after
 * that store changes. The leaving and return windows work through global variables, and the
 * student is loaded again when they report a write.
 */
#include "frmStudentMaster.h"

#include "CellChecks.h"
#include "ColumnTable.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "ListLoaders.h"
#include "LookupGrid.h"
#include "MessagePort.h"
#include "RunState.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"
#include "basProcess.h"
#include "basRights.h"
#include "frmCalendarSelect.h"
#include "frmStudentEnd.h"
#include "frmStudentMasterBrowse.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
const QString kCheck = QStringLiteral("檢查");
void inform(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }
bool blank(const QString& t) { return t.trimmed().isEmpty(); }

// The boxes whose text goes through TwoDigitBox when the cursor leaves them. The year boxes are
// not listed, so a year stays as it was typed.
const char* const kMonthDayBoxes[] = {"txtBIRTH_DATE_MM", "txtBIRTH_DATE_DD", "txtFIRST_DATE_MM", "txtFIRST_DATE_DD"};
}  // namespace

// Fields sit at fixed positions on body, so enlarging the window stretches body without moving
// them. The opening steps at the end run once the widgets exist, because they fill the combo boxes
// and set the grid columns.
frmStudentMaster::frmStudentMaster(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStudentMaster"));
    setWindowTitle(QStringLiteral("建立學生資料"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(Twips(12000), Twips(9000));
    resize(Twips(12000), Twips(9000));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* actions = new MaintenanceActions(this, layout,
                                           {QStringLiteral("End"), QStringLiteral("Save"), QStringLiteral("Delete"),
                                            QStringLiteral("Clear"), QStringLiteral("Browse"), QStringLiteral("Help")});
    connect(actions, &MaintenanceActions::triggered, this, &frmStudentMaster::tbrList_ButtonClick);
    // The menu bar: 檔案, 資料, 離校處理, 復學處理, 輔助說明 (the toolbar keys keep their actions).
    QMenuBar* bar = actions->menuBar();
    bar->clear();
    QMenu* file = bar->addMenu(QStringLiteral("檔案"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* end = new QAction(QStringLiteral("離開"), this);
    end->setObjectName(QStringLiteral("mnuEnd"));
    connect(end, &QAction::triggered, this, &frmStudentMaster::mnuEnd_Click);
    file->addAction(end);
    QMenu* data = bar->addMenu(QStringLiteral("資料"));
    data->setObjectName(QStringLiteral("mnuData"));
    // Creates a menu action wired to a slot. With a null menu the action is only returned, and the
    // caller puts it straight on the menu bar as an entry without a submenu.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, void (frmStudentMaster::*slot)()) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        if (menu)
            menu->addAction(a);
        return a;
    };
    item(data, "mnuSave", QStringLiteral("存檔"), &frmStudentMaster::mnuSave_Click);
    item(data, "mnuDelete", QStringLiteral("刪除"), &frmStudentMaster::mnuDelete_Click);
    data->addSeparator();
    item(data, "mnuClear", QStringLiteral("清畫面"), &frmStudentMaster::mnuClear_Click);
    data->addSeparator();
    item(data, "mnuBrowse", QStringLiteral("瀏覽"), &frmStudentMaster::mnuBrowse_Click);
    bar->addAction(item(nullptr, "mnuEndStud", QStringLiteral("離校處理"), &frmStudentMaster::mnuEndStud_Click));
    bar->addAction(item(nullptr, "mnuRebackStud", QStringLiteral("復學處理"), &frmStudentMaster::mnuRebackStud_Click));
    bar->addAction(item(nullptr, "mnuHelp", QStringLiteral("輔助說明"), &frmStudentMaster::mnuHelp_Click));
    QAction* all = new QAction(QStringLiteral("整批編入虛擬帳號"), this);
    all->setObjectName(QStringLiteral("mnuVrtl_Acct_No_All"));
    bar->addAction(all);
    all->setVisible(false);

    auto* body = new QWidget(this);
    layout->addWidget(body, 1);
    const QColor red = BgrColor(0x000000FF), darkBlue = BgrColor(0x00800000), blue = BgrColor(0x00FF0000);
    // Positions and widths are given in twips and converted here. The default colour is an invalid
    // QColor, which leaves the label's palette alone.
    auto label = [body](const QString& text, int left, int top, int width, const QColor& color = QColor()) {
        auto* l = new QLabel(text, body);
        l->setGeometry(Twips(left), Twips(top), Twips(width), Twips(330));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (color.isValid()) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, color);
            l->setPalette(p);
        }
        return l;
    };
    // The object name is the key by which box(), leaveBox() and focusOn() find the field, so it
    // must match the strings used there. A maxLength of 0 leaves Qt's own limit in place. The
    // event filter is what makes leaveBox() run for the box.
    auto edit = [this, body](const char* name, int left, int top, int width, int maxLength = 0) {
        auto* e = new QLineEdit(body);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(Twips(left), Twips(top), Twips(width), Twips(330));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        e->installEventFilter(this);
        return e;
    };
    // One prefix names a whole date group: BIRTH_DATE gives txtBIRTH_DATE_YY, txtBIRTH_DATE_MM,
    // txtBIRTH_DATE_DD and the button cmdBIRTH_DATE_SEL. LoadStudent, form() and cmdDateSel_Click
    // build or spell the same names.
    auto dateBoxes = [&](const char* prefix, int left, int top) {
        const QString p = QString::fromLatin1(prefix);
        edit(("txt" + p + "_YY").toLatin1().constData(), left, top, 500);
        label(QStringLiteral("/"), left + 500, top, 150);
        edit(("txt" + p + "_MM").toLatin1().constData(), left + 650, top, 400);
        label(QStringLiteral("/"), left + 1050, top, 150);
        edit(("txt" + p + "_DD").toLatin1().constData(), left + 1200, top, 400);
        auto* sel = new QPushButton(QStringLiteral("▼"), body);
        sel->setObjectName("cmd" + p + "_SEL");
        sel->setGeometry(Twips(left + 1630), Twips(top), Twips(330), Twips(330));
        // The prefix is captured by value because the click comes long after this helper has
        // returned.
        connect(sel, &QPushButton::clicked, this, [this, p] { cmdDateSel_Click(p); });
        label(QStringLiteral("（民國）"), left + 2000, top, 900)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    };
    const int L = 100, E = 1900, W = 1750;
    int top = 120;
    // Rows are placed by adding to top: the number row is at 120, the name row at 520, the sex row
    // at 920. A row inserted in between pushes down those below it, as long as it adds its own
    // step.
    const int step = 400;
    label(QStringLiteral("學號："), L, top, W, red);
    edit("txtSTUD_NO", E, top, 1500, 9);
    label(QStringLiteral("虛擬帳號："), 5000, top, 1600, darkBlue);
    QLineEdit* vrtl = edit("txtVRTL_ACCT_NO", 6700, top, 1500);
    vrtl->setReadOnly(true);
    vrtl->setFocusPolicy(Qt::NoFocus);
    vrtl->setStyleSheet(QStringLiteral("background-color: #c0c0c0"));
    SetFieldConventions(vrtl, false);
    top += step;
    label(QStringLiteral("姓名："), L, top, W, red);
    edit("txtNAME_CHI", E, top, 2500);
    label(QStringLiteral("身分證編號："), 5000, top, 1600);
    edit("txtID_NO", 6700, top, 2000);
    top += step;
    label(QStringLiteral("性別："), L, top, W, red);
    cboSEX_TYPE_ = new QComboBox(body);
    cboSEX_TYPE_->setObjectName(QStringLiteral("cboSEX_TYPE"));
    cboSEX_TYPE_->setGeometry(Twips(E), Twips(top), Twips(1500), Twips(330));
    label(QStringLiteral("生日："), 5000, top, 1600);
    dateBoxes("BIRTH_DATE", 6700, top);
    top += step;
    label(QStringLiteral("郵遞區號："), L, top, W, red);
    edit("txtCONT_ZIP", E, top, 1000);
    top += step;
    label(QStringLiteral("地址："), L, top, W, red);
    edit("txtCONT_ADDR", E, top, 8000);
    top += step;
    // Places the area, number and extension boxes under the suffixes _1, _2 and _3. It holds top
    // by reference and moves it on one row itself, so the caller must not add a step after it.
    auto telRow = [&](const char* prefix, const QString& caption, const QColor& color) {
        label(caption, L, top, W, color);
        const QString p = QString::fromLatin1(prefix);
        edit((p + "_1").toLatin1().constData(), E, top, 700);
        label(QStringLiteral("-"), E + 700, top, 200)->setAlignment(Qt::AlignCenter);
        edit((p + "_2").toLatin1().constData(), E + 900, top, 1800);
        label(QStringLiteral("分機"), E + 2750, top, 600)->setAlignment(Qt::AlignCenter);
        edit((p + "_3").toLatin1().constData(), E + 3400, top, 800);
        top += step;
    };
    telRow("txtCONT_TEL", QStringLiteral("連絡電話："), red);
    label(QStringLiteral("緊急聯絡人："), L, top, W);
    edit("txtEMER_NAME", E, top, 2500);
    top += step;
    telRow("txtEMER_TEL", QStringLiteral("緊急連絡電話："), QColor());
    label(QStringLiteral("到校日期："), L, top, W, red);
    dateBoxes("FIRST_DATE", E, top);
    label(QStringLiteral("離校否："), 5000, top, 1600, red);
    cboEND_YN_ = new QComboBox(body);
    cboEND_YN_->setObjectName(QStringLiteral("cboEND_YN"));
    cboEND_YN_->setGeometry(Twips(6700), Twips(top), Twips(1200), Twips(330));
    // Disabled, so the user cannot change the leaving flag here. It follows the stored record, and
    // changes to it go through the leaving and return windows.
    cboEND_YN_->setEnabled(false);
    top += step;
    label(QStringLiteral("備註："), L, top, W);
    txtREMK_ = new QPlainTextEdit(body);
    txtREMK_->setObjectName(QStringLiteral("txtREMK"));
    txtREMK_->setGeometry(Twips(E), Twips(top), Twips(8000), Twips(600));
    txtREMK_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    top += 700;
    QLabel* cardLabel = label(QStringLiteral("Velmont銀行學生帳卡號："), L, top, W, darkBlue);
    cardLabel->setObjectName(QStringLiteral("lblCARD_NO"));
    cardLabel->hide();
    // The card box stays hidden but still holds the loaded card number. It and its label share a
    // row with the class grid, which would overlap them if they were shown.
    QLineEdit* card = edit("txtCARD_NO", E, top, 2000);
    card->setReadOnly(true);
    card->hide();
    label(QStringLiteral("就讀班級："), L, top, W, blue);
    trg_Detl_grid_ = new DetailGrid(body);
    trg_Detl_grid_->setObjectName(QStringLiteral("trg_Detl_grid"));
    trg_Detl_grid_->setGeometry(Twips(E), Twips(top), Twips(9700), Twips(1900));
    trg_Brng_grid_ = new LookupGrid(this);
    trg_Brng_grid_->setObjectName(QStringLiteral("trg_Brng_grid"));
    trg_Brng_grid_->hide();
    trg_Detl_grid_->setLookupGrid(trg_Brng_grid_);
    top += 1950;
    auto button = [this, body](const char* name, const QString& caption, int left, int top, void (frmStudentMaster::*slot)()) {
        auto* b = new QPushButton(caption, body);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(Twips(left), Twips(top), Twips(1300), Twips(400));
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    button("cmdEndStud", QStringLiteral("離校處理"), E, top, &frmStudentMaster::mnuEndStud_Click);
    button("cmdRebackStud", QStringLiteral("復學處理"), E + 1400, top, &frmStudentMaster::mnuRebackStud_Click);
    QPushButton* del = button("cmdDEL_LINE", QStringLiteral("Del Line"), E + 7000, top, &frmStudentMaster::cmdDEL_LINE_Click);
    QPushButton* add = button("cmdADD_LINE", QStringLiteral("Add Line"), E + 8400, top, &frmStudentMaster::cmdADD_LINE_Click);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("stbStatus"));
    status_ = new QLabel(statusBar);
    status_->setObjectName(QStringLiteral("stbStatusText"));
    statusBar->addWidget(status_, 1);
    statusBar->addPermanentWidget(new QLabel(QStringLiteral("CAPS"), statusBar));
    statusBar->addPermanentWidget(new QLabel(QStringLiteral("NUM"), statusBar));
    layout->addWidget(statusBar);

    connect(trg_Detl_grid_, &DetailGrid::cellCommitted, this, &frmStudentMaster::trg_Detl_grid_AfterColUpdate);
    connect(trg_Detl_grid_, &DetailGrid::cellButtonClicked, this, &frmStudentMaster::trg_Detl_grid_ButtonClick);
    // The signal's second argument is dropped. The row comes from buttonRow_, which the button
    // handler sets before the list appears.
    connect(trg_Detl_grid_, &DetailGrid::lookupPicked, this, [this](int entry, int) { trg_Brng_grid_Pick(entry); });
    connect(trg_Detl_grid_, &DetailGrid::userInput, this, [this] { ReportStatus(QString()); });

    InstallFieldConventions(this);
    SetFieldConventions(txtREMK_, true);
    SetFieldConventions(cboSEX_TYPE_, true);
    txtREMK_->installEventFilter(this);

    // Opening.
    CenterForm(this);
    LoadUserRights(QStringLiteral("StudentMaster"), gUserID);
    DefineClassGridFields();
    BuildDetailGrid(trg_Detl_grid_, 0);
    LoadSexCodeList();
    SetDefaultFont(statusBar);
    SetDefaultFont(del);
    SetDefaultFont(add);
    del->setText(QStringLiteral("刪行"));
    add->setText(QStringLiteral("增加空行"));
    // Entry 0 of the code list is skipped, so code i sits at combo index i - 1. LoadStudent relies
    // on that offset when it selects the stored sex.
    for (int i = 1; i <= UBound(gCodeSexTypeDesc); ++i)
        cboSEX_TYPE_->addItem(gCodeSexTypeDesc[i]);
    // Qt selects the first item when one is added to an empty combo box, so the selection is
    // removed to make an unanswered field visible as such.
    cboSEX_TYPE_->setCurrentIndex(-1);
    // The order matters: index 0 is yes and index 1 is no, and the rest of the window sets this
    // box by index.
    cboEND_YN_->addItems({QStringLiteral("Y-是"), QStringLiteral("N-否")});
    cboEND_YN_->setCurrentIndex(1);
    SetDefaultFont(trg_Detl_grid_);
    SetDefaultFont(trg_Brng_grid_);
    // FieldIndex counts from 1 while setColumnHidden takes a column counted from 0, hence the
    // minus one. setFieldWidth below takes the field number unchanged.
    for (const char* hidden : {"CLASS_TYPE", "CLASS_TYPE_DESC", "CLASS_ST_DATE", "CLASS_END_DATE", "CLASS_END_YN",
                               "CLASS_END_YN_DESC"})
        trg_Detl_grid_->setColumnHidden(FieldIndex(QString::fromLatin1(hidden)) - 1, true);
    for (const auto& [field, width] : {std::pair{"CLASS_NO", 1500}, std::pair{"CLASS_NAME_CHI", 1500},
                                       std::pair{"ST_DATE", 1530}, std::pair{"END_DATE", 1530}, std::pair{"REMK", 1800}})
        trg_Detl_grid_->setFieldWidth(FieldIndex(QString::fromLatin1(field)), Twips(width));
}

// Looks the box up by object name at run time. A misspelt or renamed box gives a null pointer,
// which the callers use without a test, so a name has to be changed everywhere at once.
QLineEdit* frmStudentMaster::box(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name)); }

// Accepts a widget of any kind, unlike box(), so the combo boxes and the remark field can be
// targets too. An empty or unknown name leaves the focus where it is.
void frmStudentMaster::focusOn(const QString& name)
{
    if (name.isEmpty())
        return;
    if (QWidget* w = findChild<QWidget*>(name))
        w->setFocus();
}

void frmStudentMaster::ReportStatus(const QString& text)
{
    ShowStatusText(status_, text);
}

// Takes the texts exactly as typed, without trimming or checking, so callers trim where they need
// to. A combo box with no selection gives an empty text, and sexIndex is then -1.
StudentForm frmStudentMaster::form() const
{
    auto t = [this](const char* name) { return box(name)->text(); };
    StudentForm f;
    f.studNo = t("txtSTUD_NO");
    f.name = t("txtNAME_CHI");
    f.idNo = t("txtID_NO");
    f.sexIndex = cboSEX_TYPE_->currentIndex();
    f.sexText = cboSEX_TYPE_->currentIndex() < 0 ? QString() : cboSEX_TYPE_->currentText();
    f.birth = {t("txtBIRTH_DATE_YY"), t("txtBIRTH_DATE_MM"), t("txtBIRTH_DATE_DD")};
    f.first = {t("txtFIRST_DATE_YY"), t("txtFIRST_DATE_MM"), t("txtFIRST_DATE_DD")};
    f.zip = t("txtCONT_ZIP");
    f.addr = t("txtCONT_ADDR");
    f.tel1 = t("txtCONT_TEL_1");
    f.tel2 = t("txtCONT_TEL_2");
    f.tel3 = t("txtCONT_TEL_3");
    f.emerName = t("txtEMER_NAME");
    f.emer1 = t("txtEMER_TEL_1");
    f.emer2 = t("txtEMER_TEL_2");
    f.emer3 = t("txtEMER_TEL_3");
    f.endYnText = cboEND_YN_->currentIndex() < 0 ? QString() : cboEND_YN_->currentText();
    f.remk = txtREMK_->toPlainText();
    return f;
}

void frmStudentMaster::tbrList_ButtonClick(const QString& key)
{
    if (key == QLatin1String("End"))
        mnuEnd_Click();
    else if (key == QLatin1String("Save"))
        mnuSave_Click();
    else if (key == QLatin1String("Delete"))
        mnuDelete_Click();
    else if (key == QLatin1String("Clear"))
        mnuClear_Click();
    else if (key == QLatin1String("Browse"))
        mnuBrowse_Click();
    else if (key == QLatin1String("Help"))
        mnuHelp_Click();
}

void frmStudentMaster::mnuEnd_Click() { close(); }

void frmStudentMaster::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("建立學生資料.doc")); }

// Creates the shared class row store anew and then rebinds the grid, which would otherwise go on
// showing the rows of the former student.
void frmStudentMaster::resetClassStore()
{
    gDetailData.create(1000, ColumnTable.count() + 1, true);
    trg_Detl_grid_->ReBind();
}

// Returns the window to the state of a new, unsaved student. LoadStudent also starts here, so a
// field missing from the stored record cannot keep the value of the student shown before.
void frmStudentMaster::mnuClear_Click()
{
    // Editors placed directly in the grid and line edits without a name are left alone; the class
    // rows are emptied through their store below.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->parent() != trg_Detl_grid_ && !e->objectName().isEmpty())
            e->clear();
    txtREMK_->clear();
    cboSEX_TYPE_->setCurrentIndex(-1);
    cboEND_YN_->setCurrentIndex(1);
    resetClassStore();
    // A null string, not merely an empty one, means that no stored student is on screen.
    // mnuSave_Click tests it with isNull().
    loadedNo_ = QString();
    loadStamp_ = RowsStamp();
    loadComplete_ = true;
    box("txtSTUD_NO")->setFocus();
}

// Clears the window, reads the student's record, then the class rows, then the stamp of the stored
// rows. Whatever was on screen and not saved is lost. Failure of a step does not stop the load,
// but it leaves loadComplete_ false, which blocks saving under the same number.
void frmStudentMaster::LoadStudent(const QString& studentNo)
{
    SetHourglass();
    mnuClear_Click();
    bool complete = true;
    bool found = false;
    {
        OdbcReader r(QStringLiteral("Select STUD_NO, NAME_CHI, ID_NO, SEX_TYPE, BIRTH_DATE, CONT_ZIP, CONT_ADDR, CONT_TEL, "
                                    "FIRST_DATE, END_YN, CARD_NO, REMK, VRTL_ACCT_NO, EMER_NAME, EMER_TEL From "
                                    "StudentMaster Where STUD_NO = ") + SqlLiteral(studentNo));
        if (r.next()) {
            found = true;
            box("txtSTUD_NO")->setText(r.text(1));
            box("txtNAME_CHI")->setText(r.text(2));
            box("txtID_NO")->setText(r.text(3));
            const QString sex = r.text(4).trimmed().toUpper();
            // Codes are compared without regard to case or surrounding spaces. If none matches,
            // the box keeps the empty selection made by the clear. For example, a match at i = 2
            // selects combo index 1.
            for (int i = 1; i <= UBound(gCodeSexType); ++i)
                if (gCodeSexType[i].trimmed().toUpper() == sex) {
                    cboSEX_TYPE_->setCurrentIndex(i - 1);
                    break;
                }
            auto dates = [this](const char* prefix, const QString& stored) {
                const DateBoxes d = BoxesOfAdDate(stored);
                const QString p = QString::fromLatin1(prefix);
                box(("txt" + p + "_YY").toLatin1().constData())->setText(d.yy);
                box(("txt" + p + "_MM").toLatin1().constData())->setText(d.mm);
                box(("txt" + p + "_DD").toLatin1().constData())->setText(d.dd);
            };
            dates("BIRTH_DATE", r.text(5));
            box("txtCONT_ZIP")->setText(r.text(6));
            box("txtCONT_ADDR")->setText(r.text(7));
            auto tel = [this](const char* prefix, const QString& stored) {
                const TelParts t = SplitStudentTelephone(stored);
                const QString p = QString::fromLatin1(prefix);
                box((p + "_1").toLatin1().constData())->setText(t.area);
                box((p + "_2").toLatin1().constData())->setText(t.number);
                box((p + "_3").toLatin1().constData())->setText(t.ext);
            };
            tel("txtCONT_TEL", r.text(8));
            dates("FIRST_DATE", r.text(9));
            // A stored value other than exactly Y or N leaves the box at no, as the clear set it.
            if (r.text(10) == QLatin1String("Y"))
                cboEND_YN_->setCurrentIndex(0);
            else if (r.text(10) == QLatin1String("N"))
                cboEND_YN_->setCurrentIndex(1);
            box("txtCARD_NO")->setText(r.text(11));
            txtREMK_->setPlainText(r.text(12));
            // A null account number leaves the box empty instead of showing 0. Other values pass
            // through a number, so leading zeros are not displayed.
            if (!r.isNull(13))
                box("txtVRTL_ACCT_NO")->setText(QString::number(LeadingNumber(r.text(13))));
            box("txtEMER_NAME")->setText(r.text(14));
            tel("txtEMER_TEL", r.text(15));
        }
        complete = r.ok();
    }
    // LoadClassRows stands on the left of && so that it runs even when the record itself was not
    // fully read; the other way round, the class rows would be skipped. If the student was not
    // found, the number box is empty at this point.
    complete = LoadClassRows(box("txtSTUD_NO")->text()) && complete;
    // Only a student that was found becomes the loaded one. Otherwise loadedNo_ stays null and a
    // later save treats the number as one not yet read.
    if (found) {
        loadedNo_ = box("txtSTUD_NO")->text();
        loadStamp_ = StampRows(StudentStampSql(loadedNo_));
        complete = complete && loadStamp_.ok;
    }
    loadComplete_ = complete;
    trg_Detl_grid_->ReBind();
    SetNormalPointer();
}

// Reports a line edit being left to leaveBox(), then hands the event on so that normal focus
// handling continues.
bool frmStudentMaster::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup such as the context menu also takes the
        // focus, but the user has not finished with the box, so neither counts as leaving it.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            if (auto* e = qobject_cast<QLineEdit*>(object))
                leaveBox(e);
    }
    return QDialog::eventFilter(object, event);
}

// Does the work due when a box loses the focus: tidies months and days, resets values tied to a
// blank student number, and looks for namesakes once a name has been entered.
void frmStudentMaster::leaveBox(QLineEdit* e)
{
    const QString name = e->objectName();
    for (const char* md : kMonthDayBoxes)
        if (name == QLatin1String(md)) {
            // A blank part stays blank, so an unfilled date is not turned into digits.
            if (!e->text().trimmed().isEmpty())
                e->setText(TwoDigitBox(e->text()));
            return;
        }
    if (name == QLatin1String("txtSTUD_NO")) {
        // Without a number there is no student for the card number and leaving flag to belong to,
        // so both go back to their starting values.
        if (blank(e->text())) {
            box("txtCARD_NO")->clear();
            cboEND_YN_->setCurrentIndex(1);
        }
        return;
    }
    if (name == QLatin1String("txtNAME_CHI")) {
        // The namesake search serves only someone who has typed a name without a number. With a
        // number present the student is already identified, and the question would get in the way.
        if (!blank(box("txtSTUD_NO")->text()) || e->text().isEmpty())
            return;
        bool ok = false;
        const long long n = LeadingNumber(
            FetchSingleValue(QStringLiteral("Select Count(*) From StudentMaster Where NAME_CHI = ") + SqlLiteral(e->text()), &ok));
        // A failed count is treated like no namesakes: the user simply goes on typing.
        if (!ok || n == 0)
            return;
        if (!AskQuestion(QStringLiteral("有同名同姓的資料，是否要查詢"), kCheck))
            return;
        const QString picked = PickStudent(this, QString(), true, e->text());
        if (!picked.isEmpty())
            LoadStudent(picked);
    }
}

// Takes the prefix given to the date buttons and adds the suffixes, so FIRST_DATE reaches
// txtFIRST_DATE_YY, txtFIRST_DATE_MM and txtFIRST_DATE_DD.
void frmStudentMaster::cmdDateSel_Click(const QString& date)
{
    auto part = [&](const char* end) { return box(("txt" + date + end).toLatin1().constData()); };
    PickDateIntoBoxes(this, part("_YY"), part("_MM"), part("_DD"));
}

void frmStudentMaster::cmdADD_LINE_Click() { InsertGridLine(trg_Detl_grid_); }
void frmStudentMaster::cmdDEL_LINE_Click() { DeleteGridLine(trg_Detl_grid_); }

// The general cell handling runs first for whichever column changed. Only the class number has
// consequences for the rest of the row, so the class facts are filled in or emptied after it, from
// the cell as that handling left it.
void frmStudentMaster::trg_Detl_grid_AfterColUpdate(int row, int entry, const QString& oldValue)
{
    CellChangeOptions options;
    options.pastDateCheck = false;
    HandleCellChange(trg_Detl_grid_, row, entry, oldValue, options);
    if (entry != FieldIndex(QStringLiteral("CLASS_NO")))
        return;
    if (!FieldCell(row, QStringLiteral("CLASS_NO")).isEmpty()) {
        FillClassFacts(row);
    } else {
        // These values were derived from or entered for the class that has just been removed,
        // including the student's own start and end dates, so they must not remain on a row
        // without a class.
        for (const char* f : {"CLASS_TYPE", "CLASS_TYPE_DESC", "CLASS_ST_DATE", "CLASS_END_DATE", "CLASS_END_YN",
                              "CLASS_END_YN_DESC", "ST_DATE", "END_DATE"})
            SetFieldCell(row, QString::fromLatin1(f), QString());
    }
    trg_Detl_grid_->ReBind();
}

// Remembers the row for a later pick, and the class number and name as they were before the
// lookup. If the list is still hidden afterwards, no pick will follow, so the class facts have to
// be filled here.
void frmStudentMaster::trg_Detl_grid_ButtonClick(int row, int entry)
{
    buttonRow_ = row;
    const QString before = FieldCell(row, QStringLiteral("CLASS_NO"));
    const QString beforeName = FieldCell(row, QStringLiteral("CLASS_NAME_CHI"));
    ShowLookupGridAtColumn(this, entry, trg_Detl_grid_, trg_Brng_grid_);
    // A single match is copied into the row at once, without a list: its class facts follow
    // as they follow a pick.
    if (entry == FieldIndex(QStringLiteral("CLASS_NO")) && !trg_Brng_grid_->isVisible()) {
        const QString now = FieldCell(row, QStringLiteral("CLASS_NO"));
        // Facts are filled when the number or name changed, or when the row has no class type yet.
        // If the lookup returns the same class on a complete row, nothing is filled again and the
        // row's values stay.
        if (!now.isEmpty() && (now != before || FieldCell(row, QStringLiteral("CLASS_NAME_CHI")) != beforeName ||
                               FieldCell(row, QStringLiteral("CLASS_TYPE")).isEmpty())) {
            FillClassFacts(row);
            trg_Detl_grid_->ReBind();
        }
    }
}

void frmStudentMaster::trg_Brng_grid_Pick(int entry)
{
    if (entry != FieldIndex(QStringLiteral("CLASS_NO")))
        return;
    // The pick signal brings no row, so the row whose button opened the list is used. The current
    // grid row serves only when no positive row has been remembered.
    const int row = buttonRow_ > 0 ? buttonRow_ : trg_Detl_grid_->currentRow();
    if (!FieldCell(row, QStringLiteral("CLASS_NO")).isEmpty()) {
        FillClassFacts(row);
        trg_Detl_grid_->ReBind();
    }
}

// Saving runs in a fixed order: rights, pending cell edit, field checks, the questions about the
// number, then the write. Any one of the Add, Update and Delete rights is enough to pass the first
// test. Each refusal returns before SaveStudent, leaving the screen as it was.
void frmStudentMaster::mnuSave_Click()
{
    if (!HasRight(QStringLiteral("Delete"), false) && !HasRight(QStringLiteral("Update"), false) &&
        !HasRight(QStringLiteral("Add"), false)) {
        inform(QStringLiteral("無存檔權限！"));
        return;
    }
    // Brings a value still being typed in a cell into the store; the checks and the save would
    // otherwise work with the old one. It has to come before CheckBeforeSave.
    trg_Detl_grid_->commitEdit();
    const StudentForm f = form();
    QString focus;
    // The spelling is the success value CheckBeforeSave is compared with and must match it letter
    // for letter. For other results, focus names the field to return to.
    if (CheckBeforeSave(f, &focus, trg_Detl_grid_) != QLatin1String("Currect")) {
        focusOn(focus);
        return;
    }
    ReportStatus(QString());
    const QString no = f.studNo.trimmed();
    // Case and outer spaces do not make a different student: with A001 loaded, typing " a001 "
    // still counts as the same one. With nothing loaded this is false for every number.
    const bool sameAsLoaded = !loadedNo_.isNull() && no.compare(loadedNo_.trimmed(), Qt::CaseInsensitive) == 0;
    // After a partial read the screen may lack boxes or class rows that are stored, and saving it
    // would replace the full data with the incomplete set.
    if (!loadedNo_.isNull() && sameAsLoaded && !loadComplete_) {
        inform(QStringLiteral("此學生的資料沒有完整讀取，無法存檔，請重新查詢後再存檔！"));
        return;
    }
    if (no.isEmpty()) {
        // An empty number asks for automatic numbering, and the number given comes back in the
        // save result.
        if (!AskQuestion(QStringLiteral("您未輸入【學號】，是否要由系統自動編號？"), kCheck))
            return;
    } else if (!sameAsLoaded) {
        bool exists = false, ok = false;
        // The number was typed over or entered by hand, so it may belong to someone else. The user
        // sees that student's name and must agree before the data is replaced. If the lookup
        // fails, the save stops, since it is then unknown whether anyone would be overwritten.
        const QString stored = StoredStudentName(no, &exists, &ok);
        if (!ok)
            return;
        if (exists && !AskQuestion(QStringLiteral("學號【") + no + QStringLiteral("】已是學生【") + stored +
                                       QStringLiteral("】的資料，存檔將以畫面上的資料取代該學生的資料，是否確定要存檔？"),
                                   kCheck))
            return;
    }
    SetHourglass();
    ReportStatus(QStringLiteral("存檔中 ..."));
    // The stamp was taken from the rows of loadedNo_, so it is passed only when that same student
    // is saved. For a new or different number a null pointer says there is no earlier reading to
    // go by.
    const SaveResult r = SaveStudent(f, sameAsLoaded ? &loadStamp_ : nullptr);
    SetNormalPointer();
    ReportStatus(QString());
    if (!r.saved)
        return;
    // The student has just received a new number, so a card number left in the hidden box would
    // belong to the one shown before.
    if (no.isEmpty())
        box("txtCARD_NO")->clear();
    box("txtSTUD_NO")->setText(r.studNo);
    box("txtVRTL_ACCT_NO")->setText(r.vrtl);
    // The saved student now counts as loaded. Without the new number and stamp, the next save
    // would ask about overwriting the student just written, or would go by a stamp older than this
    // save.
    loadedNo_ = r.studNo;
    loadStamp_ = r.stamp;
    loadComplete_ = true;
    ShowMessage(QStringLiteral("存檔完畢"), kCheck, MsgPort::Icon::Information);
    trg_Detl_grid_->ReBind();
}

void frmStudentMaster::mnuDelete_Click()
{
    if (!HasRight(QStringLiteral("Delete"), false)) {
        inform(QStringLiteral("無刪除權限！"));
        return;
    }
    const QString no = box("txtSTUD_NO")->text().trimmed();
    // Ends a refused deletion with the focus on the number box. The message is empty when the
    // check itself failed without giving a reason, and then no empty message box is shown.
    auto refuse = [this](const QString& message) {
        if (!message.isEmpty())
            inform(message);
        trg_Detl_grid_->ReBind();
        box("txtSTUD_NO")->setFocus();
    };
    if (no.isEmpty()) {
        refuse(QStringLiteral("請先選擇欲刪除的學生資料"));
        return;
    }
    bool ok = false;
    // The check runs before the question, so the user is not asked to confirm a deletion that
    // cannot go ahead. A failed check counts as a refusal.
    const QString refusal = StudentDeleteRefusal(no, &ok);
    if (!ok || !refusal.isEmpty()) {
        refuse(refusal);
        return;
    }
    if (!AskQuestion(QStringLiteral("是否確定要刪除資料？"), kCheck))
        return;
    SetHourglass();
    ReportStatus(QStringLiteral("刪除中，請稍候 ..."));
    const bool deleted = DeleteStudent(no);
    SetNormalPointer();
    ReportStatus(QString());
    if (!deleted)
        return;
    inform(QStringLiteral("刪除完畢！"));
    // Clearing also forgets loadedNo_ and its stamp, so the deleted student is no longer taken for
    // the loaded one.
    mnuClear_Click();
}

void frmStudentMaster::mnuBrowse_Click()
{
    if (!HasRight(QStringLiteral("Browse"), false)) {
        inform(QStringLiteral("無瀏覽權限！"));
        return;
    }
    const QString picked = PickStudent(this, QString(), false);
    // An empty result means nothing was picked; the student on screen, with any unsaved changes,
    // then stays.
    if (!picked.isEmpty())
        LoadStudent(picked);
}

void frmStudentMaster::mnuEndStud_Click()
{
    if (!HasRight(QStringLiteral("Update"), false)) {
        inform(QStringLiteral("無修改權限！"));
        return;
    }
    QLineEdit* number = box("txtSTUD_NO");
    if (number->text().isEmpty()) {
        inform(QStringLiteral("請先查詢欲離校的學生！"));
        // Lets events still waiting after the message run first, so that they do not take the
        // focus away from the number box again.
        QApplication::processEvents();
        number->setFocus();
        return;
    }
    gEndStudNo = number->text();
    gEndStudName = FetchSingleValue(QStringLiteral("Select NAME_CHI From StudentMaster Where STUD_NO = ") + SqlLiteral(gEndStudNo));
    // Reset before the window opens; a value left from an earlier leave would cause a reload even
    // when this one is cancelled.
    gStudEndDone = false;
    {
        frmStudentEnd dialog(this);
        ShowModal(&dialog);
    }
    // The reload brings in the changed leaving flag and class rows together with a fresh stamp. It
    // also replaces unsaved edits, which survive only if the window is cancelled.
    if (gStudEndDone)
        LoadStudent(gEndStudNo);
}

void frmStudentMaster::mnuRebackStud_Click()
{
    if (!HasRight(QStringLiteral("Update"), false)) {
        inform(QStringLiteral("無修改權限！"));
        return;
    }
    QLineEdit* number = box("txtSTUD_NO");
    if (number->text().isEmpty()) {
        inform(QStringLiteral("請先查詢欲復學的學生！"));
        QApplication::processEvents();
        number->setFocus();
        return;
    }
    // The leaving flag is read from the database, because the number box may have been typed over
    // since the flag on screen was loaded. Any answer other than Y, in either case, stops here,
    // including an empty one.
    const QString endYn = FetchSingleValue(QStringLiteral("Select END_YN From StudentMaster Where STUD_NO = ") +
                                           SqlLiteral(number->text().trimmed()));
    if (endYn.compare(QLatin1String("Y"), Qt::CaseInsensitive) != 0) {
        inform(QStringLiteral("此學生仍就學中！"));
        QApplication::processEvents();
        number->setFocus();
        return;
    }
    gEndStudNo = number->text();
    gEndStudName = FetchSingleValue(QStringLiteral("Select NAME_CHI From StudentMaster Where STUD_NO = ") + SqlLiteral(gEndStudNo));
    // Like the leaving flag, this one must start false, so that only a return written in this
    // window leads to a reload.
    gStudRebackDone = false;
    {
        frmStudentReback dialog(this);
        ShowModal(&dialog);
    }
    if (gStudRebackDone)
        LoadStudent(gEndStudNo);
}
