/*
 * Lets the user look up, enter, save, copy and delete a class together with its fee items. The
 * class fields live in the widgets, while the fee rows live in the shared gDetailData store, which
 * trg_Detl_grid shows and which needs a ReBind after the code changes it. Adding, deleting,
 * editing, looking up and pasting fee rows each read the fee lock first and set fFee_Editable from
 * it. LoadClass keeps a stamp of the stored fee rows, mnuSave_Click hands it to SaveClass and
 * takes a new one after a successful save.
 */
#include "frmClassMaster.h"

#include "LabelFit.h"
#include "ClassWindowMenus.h"

#include "CellChecks.h"
#include "ClassPick.h"
#include "ColumnTable.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "FeeGrid.h"
#include "ListGrid.h"
#include "ListLoaders.h"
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
#include "frmCalendarSelect.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace classes;

namespace {
const QString kCheck = QStringLiteral("檢查");
void checkBox(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }

QFont windowFont()
{
    QFont f(QStringLiteral("新細明體"));
    f.setPointSizeF(11.25);
    return f;
}
}  // namespace

// Builds the controls by hand in a fixed layout, connects them, and then runs the load steps at
// the end. Those steps need every control to exist, because they fill combo boxes, set column
// widths and read the class list.
frmClassMaster::frmClassMaster(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClassMaster"));
    setWindowTitle(QStringLiteral("開班資料"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setFont(windowFont());
    resize(Twips(13180), Twips(8190));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // These keys are the strings tbrList_ButtonClick compares with. A key renamed here and not
    // there would match no branch, and the button would do nothing.
    tbrList = new MaintenanceActions(this, layout, {QStringLiteral("End"), QStringLiteral("Save"), QStringLiteral("Delete"),
                                                    QStringLiteral("Clear"), QStringLiteral("Help")});
    // The menus: 檔案 (離開), 資料 (存檔, 刪除, 清畫面), 輔助說明.
    BuildClassWindowMenus(tbrList, {QStringLiteral("Save"), QStringLiteral("Delete")});
    connect(tbrList, &MaintenanceActions::triggered, this, &frmClassMaster::tbrList_ButtonClick);

    auto* body = new QWidget(this);
    layout->addWidget(body, 1);
    stbStatus = new QStatusBar(this);
    stbStatus->setObjectName(QStringLiteral("stbStatus"));
    stbStatus->setSizeGripEnabled(false);
    statusPanel_ = new QLabel(stbStatus);
    statusPanel_->setObjectName(QStringLiteral("stbStatusPanel1"));
    stbStatus->addWidget(statusPanel_, 1);
    layout->addWidget(stbStatus);

    // Positions are passed in twips, 1440 to the inch, and converted here, so the calls below can
    // give plain numbers.
    auto label = [body](const QString& text, int x, int y, int w, bool red) {
        auto* l = new QLabel(text, body);
        l->setGeometry(Twips(x), Twips(y), Twips(w), Twips(330));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (red) {
            QPalette p = l->palette();
            // The colour value has blue in the high byte and red in the low one, so 0x000000FF is
            // pure red.
            p.setColor(QPalette::WindowText, BgrColor(0x000000FF));
            l->setPalette(p);
        }
        return l;
    };
    // The default of 32767 is also Qt's own limit for a line edit, so a call without the last
    // argument sets no tighter one.
    auto edit = [body](const char* name, int x, int y, int w, int maxLength = 32767) {
        auto* e = new QLineEdit(body);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(Twips(x), Twips(y), Twips(w), Twips(330));
        e->setMaxLength(maxLength);
        return e;
    };
    auto combo = [body](const char* name, int x, int y, int w) {
        auto* c = new QComboBox(body);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(Twips(x), Twips(y), Twips(w), Twips(330));
        c->setEditable(false);
        return c;
    };

    // The class list on the left.
    auto* listCaption = new QLabel(QStringLiteral("現有班級："), body);
    listCaption->setGeometry(Twips(120), Twips(90), Twips(1500), Twips(300));
    grdNOW_CLASS = new ListGrid(body);
    grdNOW_CLASS->setObjectName(QStringLiteral("grdNOW_CLASS"));
    grdNOW_CLASS->setSelectionMode(QAbstractItemView::SingleSelection);
    // Wide enough for its three columns and the scroll bar: a class name of eight characters.
    grdNOW_CLASS->setGeometry(Twips(120), Twips(400), Twips(4600), Twips(5800));
    // The row and column of the signal are dropped; the handler asks the grid for its current row,
    // which the double click has just set.
    connect(grdNOW_CLASS, &QTableWidget::cellDoubleClicked, this, [this] { grdNOW_CLASS_DblClick(); });
    cboEND_YN_DSP = combo("cboEND_YN_DSP", 120, 6300, 4600);

    // The class's fields on the right.
    const int lx = 4800, fx = 6150, rx = 9000, rfx = 10350;
    label(QStringLiteral("班級編號："), lx, 90, 1300, true);
    txtCLASS_NO = edit("txtCLASS_NO", fx, 90, 2700);
    label(QStringLiteral("班級名稱："), rx, 90, 1300, true);
    txtCLASS_NAME_CHI = edit("txtCLASS_NAME_CHI", rfx, 90, 2600);
    label(QStringLiteral("班級類別："), lx, 510, 1300, true);
    cboCLASS_TYPE = combo("cboCLASS_TYPE", fx, 510, 2700);
    label(QStringLiteral("學年度學期："), rx, 510, 1300, true);
    cboCLASS_GRD = combo("cboCLASS_GRD", rfx, 510, 2600);

    // Creates one date line: three boxes, the button that opens the calendar and a hint. The
    // pointers come in by reference because the members are still null and are filled here. The
    // names array must hold the year, month and day box and then the button, in that order.
    auto dateRow = [&](const QString& caption, int y, bool red, QLineEdit*& yy, QLineEdit*& mm, QLineEdit*& dd,
                       QPushButton*& pick, const char* names[4], const QString& hint) {
        label(caption, lx, y, 1300, red);
        // The year is a Minguo year, which is the western year less 1911: 2009 is 98, and from
        // 2011 on it takes three digits.
        yy = edit(names[0], fx, y, 500, 3);
        label(QStringLiteral("/"), fx + 500, y, 150, red)->setAlignment(Qt::AlignCenter);
        mm = edit(names[1], fx + 650, y, 400, 2);
        label(QStringLiteral("/"), fx + 1050, y, 150, red)->setAlignment(Qt::AlignCenter);
        dd = edit(names[2], fx + 1200, y, 400, 2);
        pick = new QPushButton(QStringLiteral("…"), body);
        pick->setObjectName(QString::fromLatin1(names[3]));
        pick->setGeometry(Twips(fx + 1650), Twips(y), Twips(330), Twips(330));
        // Without focus the button stays out of the tab chain, and a click on it leaves the focus
        // in the box the user was in.
        pick->setFocusPolicy(Qt::NoFocus);
        auto* h = new QLabel(hint, body);
        h->setGeometry(Twips(fx + 2050), Twips(y), Twips(3000), Twips(330));
    };
    const char* stNames[4] = {"txtST_DATE_YY", "txtST_DATE_MM", "txtST_DATE_DD", "cmdDATE_SEL_ST"};
    const char* endNames[4] = {"txtEND_DATE_YY", "txtEND_DATE_MM", "txtEND_DATE_DD", "cmdDATE_SEL_END"};
    dateRow(QStringLiteral("起始日期："), 930, true, txtST_DATE_YY, txtST_DATE_MM, txtST_DATE_DD, cmdDATE_SEL_ST, stNames,
            QStringLiteral("(例如：民國98/03/01)"));
    dateRow(QStringLiteral("結束日期："), 1350, false, txtEND_DATE_YY, txtEND_DATE_MM, txtEND_DATE_DD, cmdDATE_SEL_END,
            endNames, QStringLiteral("(例如：民國98/06/30)"));
    connect(cmdDATE_SEL_ST, &QPushButton::clicked, this, &frmClassMaster::cmdDATE_SEL_ST_Click);
    connect(cmdDATE_SEL_END, &QPushButton::clicked, this, &frmClassMaster::cmdDATE_SEL_END_Click);
    // The year boxes are left out because the filter brings text to two digits, which fits months
    // and days but not a year such as 98 or 100.
    for (QLineEdit* box : {txtST_DATE_MM, txtST_DATE_DD, txtEND_DATE_MM, txtEND_DATE_DD})
        box->installEventFilter(this);

    label(QStringLiteral("結束否："), lx, 1770, 1300, true);
    cboEND_YN = combo("cboEND_YN", fx, 1770, 1500);
    label(QStringLiteral("備註："), lx, 2190, 1300, false);
    txtREMK = new QPlainTextEdit(body);
    txtREMK->setObjectName(QStringLiteral("txtREMK"));
    txtREMK->setGeometry(Twips(fx), Twips(2190), Twips(6800), Twips(600));
    txtREMK->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // The fee items.
    auto* feeCaption = new QLabel(QStringLiteral("收費項目："), body);
    feeCaption->setGeometry(Twips(lx), Twips(2880), Twips(1500), Twips(300));
    trg_Detl_grid = new DetailGrid(body);
    trg_Detl_grid->setObjectName(QStringLiteral("trg_Detl_grid"));
    trg_Detl_grid->setGeometry(Twips(lx), Twips(3180), Twips(8250), Twips(2950));
    trg_Brng_grid = new LookupGrid(body);
    trg_Brng_grid->setObjectName(QStringLiteral("trg_Brng_grid"));
    // Starts hidden. trg_Detl_grid_ButtonClick later reads the visibility to tell an open list
    // from a match that was taken at once.
    trg_Brng_grid->hide();
    trg_Detl_grid->setLookupGrid(trg_Brng_grid);
    connect(trg_Detl_grid, &DetailGrid::cellCommitted, this, &frmClassMaster::trg_Detl_grid_CellCommitted);
    connect(trg_Detl_grid, &DetailGrid::cellButtonClicked, this, &frmClassMaster::trg_Detl_grid_ButtonClick);
    connect(trg_Detl_grid, &DetailGrid::lookupPicked, this, &frmClassMaster::trg_Detl_grid_LookupPicked);
    // Typing in the fee grid clears the status line, so a message about an earlier action does not
    // stay beside new input.
    connect(trg_Detl_grid, &DetailGrid::userInput, this, [this] { ReportStatus(QString()); });

    cmdCopy = new QPushButton(QStringLiteral("複製收費項目"), body);
    cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
    cmdCopy->setGeometry(Twips(lx), Twips(6250), Twips(1600), Twips(375));
    cmdPaste = new QPushButton(QStringLiteral("貼上"), body);
    cmdPaste->setObjectName(QStringLiteral("cmdPaste"));
    cmdPaste->setGeometry(Twips(lx + 1700), Twips(6250), Twips(900), Twips(375));
    cmdDEL_LINE = new QPushButton(body);
    cmdDEL_LINE->setObjectName(QStringLiteral("cmdDEL_LINE"));
    cmdDEL_LINE->setGeometry(Twips(lx + 5650), Twips(6250), Twips(1000), Twips(375));
    cmdADD_LINE = new QPushButton(body);
    cmdADD_LINE->setObjectName(QStringLiteral("cmdADD_LINE"));
    cmdADD_LINE->setGeometry(Twips(lx + 6750), Twips(6250), Twips(1300), Twips(375));
    connect(cmdCopy, &QPushButton::clicked, this, &frmClassMaster::cmdCopy_Click);
    connect(cmdPaste, &QPushButton::clicked, this, &frmClassMaster::cmdPaste_Click);
    // The handler takes an index and ignores any value but 0, so the button has to pass 0.
    connect(cmdADD_LINE, &QPushButton::clicked, this, [this] { cmdADD_LINE_Click(0); });
    connect(cmdDEL_LINE, &QPushButton::clicked, this, [this] { cmdDEL_LINE_Click(0); });

    InstallFieldConventions(this);
    FitLabelsToText(this);
    SetFieldConventions(txtREMK, true);
    // Each call puts the second widget right after the first, so the chain has to be built from
    // front to back. A new field needs both its neighbours' calls changed.
    setTabOrder(txtCLASS_NO, txtCLASS_NAME_CHI);
    setTabOrder(txtCLASS_NAME_CHI, cboCLASS_TYPE);
    setTabOrder(cboCLASS_TYPE, cboCLASS_GRD);
    setTabOrder(cboCLASS_GRD, txtST_DATE_YY);
    setTabOrder(txtST_DATE_YY, txtST_DATE_MM);
    setTabOrder(txtST_DATE_MM, txtST_DATE_DD);
    setTabOrder(txtST_DATE_DD, txtEND_DATE_YY);
    setTabOrder(txtEND_DATE_YY, txtEND_DATE_MM);
    setTabOrder(txtEND_DATE_MM, txtEND_DATE_DD);
    setTabOrder(txtEND_DATE_DD, cboEND_YN);
    setTabOrder(cboEND_YN, txtREMK);
    setTabOrder(txtREMK, trg_Detl_grid);

    // Form_Load
    CenterForm(this);
    LoadUserRights(QStringLiteral("ClassMaster"), gUserID);
    // The order counts: the fee fields are defined before the grid is built on them, and the code
    // lists are loaded before SetupControls copies them into the combo boxes.
    DefineFeeGridFields();
    BuildDetailGrid(trg_Detl_grid, 0);
    LoadClassTypeCodeList();
    LoadGradeCodeList();
    LoadFeeCodeList();
    SetupControls();
    // The button is out of the user's reach, but its handler is still in use: cmdCopy_Click calls
    // cmdPaste_Click as its last step.
    cmdPaste->setEnabled(false);
    cmdPaste->hide();
}

frmClassMaster::~frmClassMaster() = default;

// Sets captions, combo box entries, fonts and column widths, and fills the class list for the
// first time. Call it once per window: it connects a signal and adds entries to two boxes without
// clearing them, so a second run would double both.
void frmClassMaster::SetupControls()
{
    SetDefaultFont(stbStatus);
    SetDefaultFont(cmdDEL_LINE);
    SetDefaultFont(cmdADD_LINE);
    cmdDEL_LINE->setText(QStringLiteral("刪行"));
    cmdADD_LINE->setText(QStringLiteral("增加空行"));
    cboCLASS_TYPE->clear();
    // Entry 0 of the code arrays is skipped, so a combo box position is the array index less one:
    // the code at index 3 is shown at position 2. LoadClass relies on this shift when it selects a
    // code.
    for (int i = 1; i <= UBound(gCodeClassType); ++i)
        cboCLASS_TYPE->addItem(gCodeClassTypeDesc.value(i));
    // Adding the first entry to an empty combo box makes it current, so the choice is taken back
    // here. A new class then starts with no type chosen.
    cboCLASS_TYPE->setCurrentIndex(-1);
    cboCLASS_GRD->clear();
    for (int i = 1; i <= UBound(gCodeClassGrd); ++i)
        cboCLASS_GRD->addItem(gCodeClassGrdDesc.value(i));
    cboCLASS_GRD->setCurrentIndex(-1);
    cboEND_YN_DSP->addItems({QStringLiteral("顯示有效的班級"), QStringLiteral("全部顯示")});
    cboEND_YN->addItems({QStringLiteral("Y-是"), QStringLiteral("N-否")});
    cboEND_YN->setCurrentIndex(1);
    // Three columns, in the order in which FillClassList adds its values.
    grdNOW_CLASS->setFormatString(QStringLiteral("<編號　　　|<名稱　　　　　　|<結束否　"));
    connect(cboEND_YN_DSP, &QComboBox::currentIndexChanged, this, [this] { cboEND_YN_DSP_Click(); });
    cboEND_YN_DSP->setCurrentIndex(0);
    // The box already stands at 0 after its entries were added, so setting 0 again sends no signal
    // and the list would stay empty. FillClassList leaves at least one row, so a count of 0 shows
    // that it has not run yet.
    if (grdNOW_CLASS->rowCount() == 0)
        cboEND_YN_DSP_Click();
    SetDefaultFont(trg_Detl_grid);
    SetDefaultFont(trg_Brng_grid);
    // Widths are in twips and tied to field names, so they follow a field if its place in the
    // column table changes.
    const std::pair<const char*, int> widths[] = {
        {"FEE_CODE", 1050}, {"FEE_DESC", 1470}, {"ST_YM", 1440}, {"END_YM", 1440}, {"FEE_AMT", 1200}};
    for (const auto& [name, w] : widths)
        trg_Detl_grid->setFieldWidth(FieldIndex(QString::fromLatin1(name)), Twips(w));
}

QString frmClassMaster::statusText() const { return statusPanel_->text(); }

void frmClassMaster::ReportStatus(const QString& message)
{
    ShowStatusText(statusPanel_, message);
}

// Brings a month or day box to two digits when the focus leaves it. The event is passed on in
// every case, because the line edit still has to handle its own loss of focus.
bool frmClassMaster::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            box->setText(TwoDigitBox(box->text()));
    return QDialog::eventFilter(watched, event);
}

// ---- Toolbar and menus ---------------------------------------------------------------------

void frmClassMaster::tbrList_ButtonClick(const QString& key)
{
    // Ends an open cell edit before any action runs, so that Save works with the value just typed.
    // Ending it can run trg_Detl_grid_CellCommitted first.
    trg_Detl_grid->commitEdit();
    if (key == QLatin1String("End")) {
        mnuEnd_Click();
    } else if (key == QLatin1String("Save")) {
        // Any one of the three rights is enough. mnuSave_Click makes the same test again, which
        // covers a call that does not come through the toolbar.
        if (HasRight(QStringLiteral("Delete"), false) || HasRight(QStringLiteral("Update"), false) ||
            HasRight(QStringLiteral("Add"), false))
            mnuSave_Click();
        else
            checkBox(QStringLiteral("無存檔權限！"));
    } else if (key == QLatin1String("Delete")) {
        if (HasRight(QStringLiteral("Delete"), true))
            mnuDelete_Click();
    } else if (key == QLatin1String("Clear")) {
        mnuClear_Click();
    } else if (key == QLatin1String("Help")) {
        mnuHelp_Click();
    }
}

void frmClassMaster::mnuEnd_Click() { close(); }

void frmClassMaster::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("開班資料.doc")); }

// ---- The class list, loading and clearing --------------------------------------------------

void frmClassMaster::cboEND_YN_DSP_Click() { FillClassList(); }

// Rebuilds the list from the table and puts the selection on the first row, so a caller that wants
// another class selected has to look for it afterwards, as mnuSave_Click does.
void frmClassMaster::FillClassList()
{
    HourGlass wait;
    grdNOW_CLASS->setRowCount(0);
    QString sql = QStringLiteral("Select CLASS_NO, CLASS_NAME_CHI, END_YN From ClassMaster ");
    // Position 0 shows the classes that have not ended; any other position lists them all.
    if (cboEND_YN_DSP->currentIndex() == 0)
        sql += QStringLiteral(" Where END_YN = 'N' ");
    OdbcReader r(sql + QStringLiteral(" Order By CLASS_NO"));
    while (r.next())
        grdNOW_CLASS->addRow({r.text(1), r.text(2), r.text(3) == QLatin1String("Y") ? QStringLiteral("是") : QStringLiteral("否")});
    // An empty result gets one blank row, so that row 0 exists for the selection below. A double
    // click on it passes an empty class number, which merely clears the window.
    if (grdNOW_CLASS->rowCount() == 0)
        grdNOW_CLASS->addRow({QString(), QString(), QString()});
    grdNOW_CLASS->setCurrentCell(0, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void frmClassMaster::clearFeeRows()
{
    gDetailData.create(qMax(gDetailData.rows(), 1000), ColumnTable.count() + 1, true);
}

// Returns the window to the state for a new class. LoadClass calls this first, so whatever is not
// reset here would carry over from one class to the next.
void frmClassMaster::mnuClear_Click()
{
    for (QLineEdit* box : {txtCLASS_NO, txtCLASS_NAME_CHI, txtST_DATE_YY, txtST_DATE_MM, txtST_DATE_DD, txtEND_DATE_YY,
                           txtEND_DATE_MM, txtEND_DATE_DD})
        box->clear();
    txtREMK->clear();
    cboCLASS_TYPE->setCurrentIndex(-1);
    cboCLASS_GRD->setCurrentIndex(-1);
    // Position 1 is N, so a new class counts as not ended.
    cboEND_YN->setCurrentIndex(1);
    // The store is made anew with 1000 rows and one column more than there are fields, because
    // field number k is kept in store column k + 1.
    gDetailData.create(1000, ColumnTable.count() + 1, true);
    loadIncomplete_ = false;
    // An empty text means that no class is loaded; mnuSave_Click then passes no stamp to
    // SaveClass.
    loadedSql_.clear();
    loaded_ = RowsStamp();
    trg_Detl_grid->ReBind();
    txtCLASS_NO->setFocus();
}

void frmClassMaster::grdNOW_CLASS_DblClick()
{
    const int r = grdNOW_CLASS->currentRow();
    // The current row is -1 when nothing is selected, and a cell may have no item. Both cases end
    // up as an empty class number.
    const QTableWidgetItem* item = r >= 0 ? grdNOW_CLASS->item(r, 0) : nullptr;
    LoadClass(item ? item->text() : QString());
}

// Shows one class: clears the window, reads the class fields, then the fee items, and last takes
// the stamp that a later save hands over. Both reads have to succeed, or saving is refused for
// this class.
void frmClassMaster::LoadClass(const QString& classNo)
{
    HourGlass wait;
    // Clearing empties the class number box as well, so the number is written after it. A number
    // that is not found then stands beside blank fields and not beside those of the previous
    // class.
    mnuClear_Click();
    txtCLASS_NO->setText(classNo);
    if (classNo.isEmpty())
        return;
    const QString where = QStringLiteral(" Where CLASS_NO = ") + SqlLiteral(classNo);
    bool whole = true;
    {
        OdbcReader r(QStringLiteral("Select CLASS_NAME_CHI, CLASS_TYPE, CLASS_GRD, ST_DATE, END_DATE, END_YN, REMK "
                                    "From ClassMaster") + where);
        if (r.next()) {
            txtCLASS_NAME_CHI->setText(r.text(1));
            txtREMK->setPlainText(r.text(7));
            // Compares codes without regard to outer blanks or case and selects position k - 1: a
            // match at index 2 selects position 1. A match at index 0 has no entry in the box, and
            // like an unknown code it leaves the box without a choice.
            auto select = [](QComboBox* box, const QStringList& codes, const QString& code) {
                if (code.isEmpty())
                    return;
                for (int k = 0; k < codes.size(); ++k)
                    if (TrimText(codes[k]).toUpper() == TrimText(code).toUpper()) {
                        if (k >= 1)
                            box->setCurrentIndex(k - 1);
                        return;
                    }
            };
            select(cboCLASS_TYPE, gCodeClassType, r.text(2));
            select(cboCLASS_GRD, gCodeClassGrd, r.text(3));
            // Any other value keeps the N that mnuClear_Click has set.
            if (r.text(6) == QLatin1String("Y"))
                cboEND_YN->setCurrentIndex(0);
            else if (r.text(6) == QLatin1String("N"))
                cboEND_YN->setCurrentIndex(1);
            const DateBoxes st = BoxesOfDate(r.text(4));
            txtST_DATE_YY->setText(st.yy);
            txtST_DATE_MM->setText(st.mm);
            txtST_DATE_DD->setText(st.dd);
            const DateBoxes end = BoxesOfDate(r.text(5));
            txtEND_DATE_YY->setText(end.yy);
            txtEND_DATE_MM->setText(end.mm);
            txtEND_DATE_DD->setText(end.dd);
        }
        // A failed read and a class without a row both skip the block above; r.ok() tells the two
        // apart.
        whole = r.ok();
    }
    {
        // Max gives a single description even if a code occurs twice in CodeFee. As a subquery it
        // also keeps items whose code has no match there, which an inner join would drop.
        OdbcReader r(QStringLiteral("Select FEE_CODE, (Select Max(FEE_DESC) From CodeFee Where CodeFee.FEE_CODE = "
                                    "ClassFee.FEE_CODE), ST_YM, END_YM, FEE_AMT, REMK From ClassFee") +
                     where + QStringLiteral(" Order By FEE_CODE"));
        int n = 0;
        while (r.next()) {
            ++n;
            // The store grows past its 1000 rows for a class with more items.
            gDetailData.ensureRows(n);
            // The six selected columns go to store columns 2 to 7, so FEE_CODE lands in 2 and REMK
            // in 7. The order of the Select has to match the order of the fee fields.
            for (int c = 1; c <= 6; ++c)
                gDetailData.setCell(n, c + 1, r.text(c));
            // Months are stored with western years and shown with Minguo years, so 2009 appears as
            // 98. An empty month stays empty and is not converted.
            for (const char* f : {"ST_YM", "END_YM"}) {
                const QString ym = FieldCell(n, QString::fromLatin1(f));
                if (!ym.isEmpty())
                    SetFieldCell(n, QString::fromLatin1(f), FormatRocYearMonth(AdToRocYearMonth(ym)));
            }
            QString amount = FieldCell(n, QStringLiteral("FEE_AMT"));
            SetFieldCell(n, QStringLiteral("FEE_AMT"), FormatAmountText(amount));
        }
        // Asked after the loop, since a fetch that fails ends the loop just as the last row does.
        // The result of the first read is kept, so one failure in either is enough.
        whole = whole && r.ok();
    }
    loadIncomplete_ = !whole;
    // The statement is kept together with its stamp, because the class number in the box can be
    // changed before the save while the stamp belongs to the class that was loaded.
    loadedSql_ = FeeItemsSql(classNo);
    loaded_ = StampRows(loadedSql_);
    trg_Detl_grid->ReBind();
}

// ---- Date pickers ----------------------------------------------------------------------------

void frmClassMaster::cmdDATE_SEL_ST_Click() { PickDateIntoBoxes(this, txtST_DATE_YY, txtST_DATE_MM, txtST_DATE_DD); }

void frmClassMaster::cmdDATE_SEL_END_Click()
{
    PickDateIntoBoxes(this, txtEND_DATE_YY, txtEND_DATE_MM, txtEND_DATE_DD);
}

// ---- The screen ------------------------------------------------------------------------------

ClassScreen frmClassMaster::screen() const
{
    // Copies the field values into a plain structure, so that checking and saving work on a
    // snapshot and need no access to the widgets. Index and text of the combo boxes are both
    // taken; an index of -1 stands for no choice.
    ClassScreen s;
    s.classNo = txtCLASS_NO->text();
    s.name = txtCLASS_NAME_CHI->text();
    s.typeIndex = cboCLASS_TYPE->currentIndex();
    s.typeText = cboCLASS_TYPE->currentText();
    s.grdIndex = cboCLASS_GRD->currentIndex();
    s.grdText = cboCLASS_GRD->currentText();
    s.endYnText = cboEND_YN->currentText();
    s.st = {txtST_DATE_YY->text(), txtST_DATE_MM->text(), txtST_DATE_DD->text()};
    s.end = {txtEND_DATE_YY->text(), txtEND_DATE_MM->text(), txtEND_DATE_DD->text()};
    s.remark = txtREMK->toPlainText();
    return s;
}

// Turns the field named by a failed check into its widget and puts the cursor there. None leaves
// the focus where it is.
void frmClassMaster::focusField(ClassField field)
{
    QWidget* target = nullptr;
    switch (field) {
    case ClassField::Name: target = txtCLASS_NAME_CHI; break;
    case ClassField::Type: target = cboCLASS_TYPE; break;
    case ClassField::Grd: target = cboCLASS_GRD; break;
    case ClassField::EndYn: target = cboEND_YN; break;
    case ClassField::StYy: target = txtST_DATE_YY; break;
    case ClassField::StMm: target = txtST_DATE_MM; break;
    case ClassField::StDd: target = txtST_DATE_DD; break;
    case ClassField::EndYy: target = txtEND_DATE_YY; break;
    case ClassField::EndMm: target = txtEND_DATE_MM; break;
    case ClassField::EndDd: target = txtEND_DATE_DD; break;
    case ClassField::None: break;
    }
    if (target)
        target->setFocus();
}

// ---- Fee lock and the fee grid ---------------------------------------------------------------

void frmClassMaster::CheckFeeEditable()
{
    if (ReadFeeLock(txtCLASS_NO->text()) == FeeLock::Editable)
        fFee_Editable = true;
}

// Inserts a fee line if the lock for the class number in the box allows it.
void frmClassMaster::cmdADD_LINE_Click(int index)
{
    if (index != 0)
        return;
    // The flag drops to false before the lock is read, so a locked class or a failed read cannot
    // leave it true from an earlier action.
    fFee_Editable = false;
    const FeeLock lock = ReadFeeLock(txtCLASS_NO->text());
    // An unreadable lock matches neither branch, so no line is inserted and no lock message
    // appears.
    if (lock == FeeLock::Editable) {
        fFee_Editable = true;
        InsertGridLine(trg_Detl_grid);
    } else if (lock == FeeLock::Locked) {
        ShowFeeLockMessage();
    }
}

void frmClassMaster::cmdDEL_LINE_Click(int index)
{
    if (index != 0)
        return;
    fFee_Editable = false;
    // Read again for each deletion, since the number in the box or the stored data may have
    // changed since the last click.
    const FeeLock lock = ReadFeeLock(txtCLASS_NO->text());
    if (lock == FeeLock::Editable) {
        fFee_Editable = true;
        DeleteGridLine(trg_Detl_grid);
    } else if (lock == FeeLock::Locked) {
        ShowFeeLockMessage();
    }
}

// Moves on in the grid as if the user had pressed Tab. sendEvent handles the key before it
// returns, so the event can live on the stack; postEvent would take ownership and must not be
// given this object.
void frmClassMaster::sendTab()
{
    trg_Detl_grid->setFocus();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(trg_Detl_grid, &tab);
}

// Fills the months of a fee row from the start and end date of the class. It runs after a fee code
// was typed, found or picked, and does nothing for a row without a code.
void frmClassMaster::applyMonthDefaults(int row)
{
    if (TrimText(FieldCell(row, QStringLiteral("FEE_CODE"))).isEmpty())
        return;
    if (!ApplyFeeMonthDefaults(row, BoxMonthText(txtST_DATE_YY->text(), txtST_DATE_MM->text()),
                               BoxMonthText(txtEND_DATE_YY->text(), txtEND_DATE_MM->text())))
        return;
    // The store has changed, so the grid is bound again before the two Tabs move on from the cell.
    // The second Tab starts where the first one has left the grid.
    trg_Detl_grid->ReBind();
    sendTab();
    sendTab();
}

// Follows up a cell edit. The new value is already in the store when this runs, so a refusal has
// to write oldValue back, and an accepted value is replaced by its formatted form.
void frmClassMaster::trg_Detl_grid_CellCommitted(int row, int entry, const QString& oldValue)
{
    fFee_Editable = false;
    const FeeLock lock = ReadFeeLock(txtCLASS_NO->text());
    if (lock != FeeLock::Editable) {
        // Locked, or the lock could not be read (its box has been shown): the old value returns.
        if (lock == FeeLock::Locked)
            ShowFeeLockMessage();
        // Fields count from 1 and their store columns from 2, so field 1 is restored in column 2.
        gDetailData.setCell(row, entry + 1, oldValue);
        trg_Detl_grid->ReBind();
        return;
    }
    fFee_Editable = true;
    // Stops before the lookup, so a refused edit does not fill other fields of the row.
    if (CheckReadOnlyCell(row, entry, oldValue) == QLatin1String("Error")) {
        trg_Detl_grid->ReBind();
        return;
    }
    // Taken before the lookup fields are filled, while the cell is read once more afterwards. A
    // change the lookup makes to the cell is therefore the value that gets formatted.
    const QString text = TrimText(gDetailData.cell(row, entry + 1));
    FillLookupFields(trg_Detl_grid, row, entry, false, QString(), QString());
    if (!text.isEmpty()) {
        // The type letter of the column picks the check: M for a year and month, N and C for an
        // amount, D for a date. Values of any other type stay as they are.
        const QString type = ColumnTable[entry].type;
        QString cell = gDetailData.cell(row, entry + 1);
        QString shown = cell;
        if (type == QLatin1String("M"))
            shown = CheckYearMonthText(cell);
        else if (type == QLatin1String("N") || type == QLatin1String("C"))
            shown = FormatAmountText(cell);
        else if (type == QLatin1String("D"))
            shown = CheckDateText(cell);
        gDetailData.setCell(row, entry + 1, shown);
        // An empty result clears the cell and ends the handling here, so no month defaults are set
        // for the row.
        if (shown.isEmpty()) {
            trg_Detl_grid->ReBind();
            return;
        }
    }
    trg_Detl_grid->ReBind();
    // Comes last because the defaults belong to the code as it now stands. If the code was
    // emptied, applyMonthDefaults returns at once.
    if (ColumnTable[entry].name == QLatin1String("FEE_CODE"))
        applyMonthDefaults(row);
}

void frmClassMaster::trg_Detl_grid_ButtonClick(int row, int entry)
{
    fFee_Editable = false;
    const FeeLock lock = ReadFeeLock(txtCLASS_NO->text());
    // Locked gives a message, and the next test then leaves for both a locked and an unreadable
    // state.
    if (lock == FeeLock::Locked)
        ShowFeeLockMessage();
    if (lock != FeeLock::Editable)
        return;
    fFee_Editable = true;
    // Remembered so that a code filled in by the lookup can be told from one that was there
    // before. If the list stays open instead, trg_Detl_grid_LookupPicked does the follow-up.
    const QString before = FieldCell(row, QStringLiteral("FEE_CODE"));
    ShowLookupGridAtColumn(this, entry, trg_Detl_grid, trg_Brng_grid);
    // A single match is taken at once, as a pick is.
    if (!trg_Brng_grid->isVisible() && ColumnTable[entry].name == QLatin1String("FEE_CODE") &&
        FieldCell(row, QStringLiteral("FEE_CODE")) != before)
        applyMonthDefaults(row);
}

void frmClassMaster::trg_Detl_grid_LookupPicked(int entry, int)
{
    // The range is tested before the column table is read, as fields count from 1 to count().
    if (entry >= 1 && entry <= ColumnTable.count() && ColumnTable[entry].name == QLatin1String("FEE_CODE"))
        applyMonthDefaults(trg_Detl_grid->currentRow());
}

// ---- Checks and save -----------------------------------------------------------------------

QString frmClassMaster::CheckBeforeSave()
{
    // The check reports the first field to correct through this variable. The function answers
    // with a text, and mnuSave_Click compares it with \"Error\" alone, so any other answer lets
    // the save go on.
    ClassField focus = ClassField::None;
    if (!CheckClassScreen(screen(), &focus)) {
        focusField(focus);
        trg_Detl_grid->ReBind();
        return QStringLiteral("Error");
    }
    const FeeLock lock = ReadFeeLock(txtCLASS_NO->text());
    if (lock == FeeLock::Unreadable) {
        // Whether the fee items may be rewritten is unknown: nothing is saved.
        trg_Detl_grid->ReBind();
        return QStringLiteral("Error");
    }
    // A locked class is not refused here: the flag stays false and goes to SaveClass with the
    // screen, so it is known there that the fee items are not open to change.
    if (lock == FeeLock::Editable)
        fFee_Editable = true;
    ReportStatus(QString());
    return QStringLiteral("Currect");
}

// Saves the class and then brings the window in line with what was stored. The steps before
// SaveClass each end the save with nothing written: missing rights, an incomplete load and a
// failed check.
void frmClassMaster::mnuSave_Click()
{
    if (!HasRight(QStringLiteral("Delete"), false) && !HasRight(QStringLiteral("Update"), false) &&
        !HasRight(QStringLiteral("Add"), false)) {
        checkBox(QStringLiteral("無存檔權限！"));
        return;
    }
    // Has to come before the checks, or a value still being typed would be missing from the store.
    trg_Detl_grid->commitEdit();
    if (loadIncomplete_) {
        // The grid does not hold every fee item of the class: saving it would drop the rest.
        checkBox(QStringLiteral("此班級的資料未能完整讀取，不可存檔！請重新查詢此班級。"));
        return;
    }
    // CheckBeforeSave can raise the flag but does not lower it, so it starts from false here.
    fFee_Editable = false;
    if (CheckBeforeSave() == QLatin1String("Error"))
        return;
    SetHourGlass(true);
    ReportStatus(QStringLiteral("存檔中 ..."));
    // The stamp is passed if a class was loaded or saved before; for a new class there is nothing
    // to hand over and the pointer is null.
    const ClassSaveOutcome saved =
        SaveClass(screen(), fFee_Editable, loadedSql_, loadedSql_.isEmpty() ? nullptr : &loaded_);
    // The wait cursor and the status text go before the outcome is looked at, so a failed save
    // does not leave them standing.
    SetHourGlass(false);
    ReportStatus(QString());
    if (!saved.saved)
        return;
    // The number comes from the outcome, so the box shows the one the class was saved under, and
    // the list search below uses the same.
    txtCLASS_NO->setText(saved.classNo);
    // The rows stored now are the ones just saved. Without a new stamp, a second save would hand
    // over the one from before this save.
    loadedSql_ = FeeItemsSql(saved.classNo);
    loaded_ = StampRows(loadedSql_);
    // The outcome lists fee rows with their end month text. It is written to the store here and
    // reaches the screen with the ReBind below.
    for (const auto& [row, text] : saved.endCells)
        SetFieldCell(row, QStringLiteral("END_YM"), text);
    checkBox(QStringLiteral("存檔完畢"));
    trg_Detl_grid->ReBind();
    FillClassList();
    // The refill has put the selection on row 0, so the saved class is searched for without regard
    // to case or outer blanks. If it was saved as ended while the list shows active classes, no
    // row matches and row 0 stays selected.
    const QString key = TrimText(saved.classNo).toUpper();
    for (int r = 0; r < grdNOW_CLASS->rowCount(); ++r) {
        const QTableWidgetItem* item = grdNOW_CLASS->item(r, 0);
        if (item && TrimText(item->text()).toUpper() == key) {
            grdNOW_CLASS->setCurrentCell(r, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            break;
        }
    }
}

void frmClassMaster::mnuDelete_Click()
{
    if (!HasRight(QStringLiteral("Delete"), false)) {
        checkBox(QStringLiteral("無刪除權限！"));
        return;
    }
    // Without a number there is no class to name in the deletion, so the user is asked to look one
    // up first.
    if (txtCLASS_NO->text().isEmpty()) {
        checkBox(QStringLiteral("請先查詢欲刪除的班級！"));
        trg_Detl_grid->ReBind();
        return;
    }
    ReportStatus(QString());
    // On a failure the fields stay filled and the user can try again; clearing and refilling the
    // list happen after a success.
    if (!DeleteClass(txtCLASS_NO->text())) {
        trg_Detl_grid->ReBind();
        return;
    }
    ReportStatus(QString());
    checkBox(QStringLiteral("刪除完畢！"));
    mnuClear_Click();
    cboEND_YN_DSP_Click();
}

// ---- Copy ----------------------------------------------------------------------------------

bool frmClassMaster::PickSourceClass()
{
    // Lets the user choose the class to copy from, among those not ended. Each way out that
    // returns false also empties fCopy_Class_No, so a source from an earlier copy cannot be used
    // by mistake.
    bool ok = false;
    const QString n = FetchSingleValue(QStringLiteral("Select Count(*) From ClassMaster Where END_YN = 'N'"), &ok);
    if (!ok) {
        fCopy_Class_No.clear();
        return false;
    }
    // Counting first means the picker is not opened for an empty list. Text that is not a number
    // converts to 0 and is treated as no class.
    if (n.toLongLong() <= 0) {
        checkBox(QStringLiteral("無符合條件的班級資料！"));
        txtCLASS_NO->setFocus();
        fCopy_Class_No.clear();
        return false;
    }
    const QString picked = PickClass(ClassPickClause(QStringLiteral("END_YN = 'N'")), this);
    if (picked.isEmpty()) {
        fCopy_Class_No.clear();
        txtCLASS_NO->setFocus();
        // Handles waiting events, such as repaints and the change of focus, before the caller goes
        // on.
        QApplication::processEvents();
        return false;
    }
    fCopy_Class_No = picked;
    return true;
}

void frmClassMaster::cmdCopy_Click()
{
    if (!PickSourceClass())
        return;
    bool ok = false;
    const QString n =
        FetchSingleValue(QStringLiteral("Select Count(*) From ClassFee Where CLASS_NO = ") + SqlLiteral(fCopy_Class_No), &ok);
    if (!ok)
        return;  // the statement box has been shown; the grid stays as it is
    // A source without fee items stops here. Going on would replace the rows on screen with an
    // empty grid.
    if (n.toLongLong() <= 0) {
        checkBox(QStringLiteral("此班級無收費項目存檔資料！"));
        return;
    }
    cmdPaste_Click();
}

// Replaces the fee rows on screen with those of the class in fCopy_Class_No. The lock is read for
// the class in the box, the target, and not for the source.
void frmClassMaster::cmdPaste_Click()
{
    HourGlass wait;
    // Each refusal binds the grid again and leaves the store untouched. As it returns nothing, a
    // call can stand directly in a return statement.
    auto refused = [this] { trg_Detl_grid->ReBind(); };
    fFee_Editable = false;
    const FeeLock lock = ReadFeeLock(txtCLASS_NO->text());
    if (lock == FeeLock::Locked)
        checkBox(QStringLiteral("此班級已有\"收費計算\"或\"繳款記錄\"時，收費設定不可複製修改！\n"));
    if (lock != FeeLock::Editable)
        return refused();
    fFee_Editable = true;
    const ClassScreen s = screen();
    ClassField focus = ClassField::None;
    // The second date is not checked if the first one fails, so focus names the first bad box and
    // the user sees one message at a time.
    if (!CheckPasteDate(s.st, QStringLiteral("起始日期"), ClassField::StYy, ClassField::StMm, ClassField::StDd, &focus) ||
        !CheckPasteDate(s.end, QStringLiteral("結束日期"), ClassField::EndYy, ClassField::EndMm, ClassField::EndDd, &focus)) {
        focusField(focus);
        return refused();
    }
    bool whole = false;
    // The start and end month of the target class go into the read, which is why both dates have
    // to pass their checks first.
    const QList<CopiedFeeRow> rows = ReadCopiedFeeRows(fCopy_Class_No, PasteMonthText(s.st), PasteMonthText(s.end), &whole);
    if (!whole)
        return refused();  // the rows on screen stay rather than half a copy
    // The old rows are dropped, not added to. The store gets at least 1000 rows: 12 copied items
    // still give 1000, and 1200 items give 1200.
    gDetailData.create(qMax(1000, int(rows.size())), ColumnTable.count() + 1, true);
    for (int i = 0; i < rows.size(); ++i) {
        const CopiedFeeRow& r = rows[i];
        const QStringList cells{r.code, r.desc, r.st, r.end, r.amount, r.remark};
        // Both loops count from 0 and the store rows from 1, so the code of the first item goes to
        // row 1, column 2, the same place LoadClass uses.
        for (int c = 0; c < cells.size(); ++c)
            gDetailData.setCell(i + 1, c + 2, cells[c]);
    }
    // The copy exists just on screen until the user saves. The stamp is left alone, since it
    // describes the stored rows of the target class and these have not changed.
    trg_Detl_grid->ReBind();
}
