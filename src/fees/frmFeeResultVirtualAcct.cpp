/*
 * Lets the user load, edit, split, combine and save the bills of one month. The rows live in the
 * global gDetailData, which the grid displays and the bill routines change, so a change made
 * outside the grid needs a ReBind(). The text boxes are mirrored in w_: run() copies them in,
 * calls a routine and copies the results, the save state and the wanted focus back out. Commands
 * that work on the rows first commit the cell being edited. Leaving a box or picking a class or
 * student starts checks and, where a student or class is settled, a query of the saved bills.
 */
#include "frmFeeResultVirtualAcct.h"

#include "BillChecks.h"
#include "BillDialogs.h"
#include "BillInputs.h"
#include "BillLoad.h"
#include "BillQuery.h"
#include "BillSave.h"
#include "BillTools.h"
#include "CellChecks.h"
#include "ClassPick.h"
#include "ColumnTable.h"
#include "CutText.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "LookupGrid.h"
#include "MessagePort.h"
#include "ProgramDispatch.h"
#include "RunState.h"
#include "StudentSearch.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"
#include "basProcess.h"
#include "basRights.h"
#include "frmStudentMasterBrowse.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("產生虛擬帳號繳款帳單");
const QString kCheck = QStringLiteral("檢查");

void refuse(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }

QLineEdit* lineBox(QWidget* parent, const char* name, int widthTwips, bool locked = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // Widths are given in twips, 15 to a pixel: 1500 makes a box of 100 pixels.
    e->setFixedWidth(Twips(widthTwips));
    if (locked) {
        e->setReadOnly(true);
        // Keeps a locked box out of the Tab order, so it is passed over between the input boxes.
        e->setFocusPolicy(Qt::NoFocus);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
        e->setPalette(p);
    }
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLabel* label(QWidget* parent, const QString& text, bool red = false)
{
    auto* l = new QLabel(text, parent);
    if (red) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        l->setPalette(p);
    }
    return l;
}

// A box that shows a state in white on a colour, without a border.
void paintState(QLineEdit* box, const QString& text, const QColor& background)
{
    box->setText(text);
    // QColor::name() gives the #rrggbb form that a style sheet understands: Qt::red becomes
    // #ff0000. Calling this again replaces the whole sheet, so one box can switch between states.
    box->setStyleSheet(QStringLiteral("QLineEdit { border: none; color: white; background: %1; }").arg(background.name()));
}

// A focus change of a box that a message box or another window caused is no leaving of it.
bool userLeft(QEvent* event)
{
    // The cast is valid for focus events only, so a caller has to test the event type first, as
    // eventFilter() does.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

frmFeeResultVirtualAcct::frmFeeResultVirtualAcct(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFeeResultVirtualAcct"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMaximizeButtonHint);
    setFont(QFont(QStringLiteral("新細明體"), 11));
    // 1000 x 660: with its title bar and borders the window still fits a 1024 x 768 screen.
    resize(Twips(15000), Twips(9900));
    // Has to come first: the callbacks and the grid setup below use the grid pointer that it
    // creates.
    buildControls();

    // The bill routines know w_ but not this window, and reach its status line and grid through
    // these two functions. They capture this, which is sound because w_ is a member and ends with
    // the window.
    w_.report = [this](const QString& text) { ReportStatus(text); };
    w_.refreshGrid = [this] { trg_Detl_grid->ReBind(); };

    // Form_Load
    CenterForm(this);
    gCurrentProgId = bill::kProgId;
    gCurrentProgTitle = kCaption;
    LoadUserRights(bill::kProgId, gUserID);
    // The order matters: the fields are defined first, then the grid is built on them, and
    // LayoutBillGrid() looks the columns up by field name.
    DefineBillGridFields();
    BuildDetailGrid(trg_Detl_grid, kBillRows);
    LayoutBillGrid();
    LoadLastFeeMonth(w_);
}

frmFeeResultVirtualAcct::~frmFeeResultVirtualAcct() = default;

void frmFeeResultVirtualAcct::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // Menus.
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("mnuBar"));
    // Makes a menu entry, names it and ties it to a method, so an entry takes one call below.
    auto item = [this](QMenu* menu, const char* name, const QString& text, void (frmFeeResultVirtualAcct::*handler)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    QMenu* file = bar->addMenu(QStringLiteral("檔案"));
    file->setObjectName(QStringLiteral("mnuFile"));
    item(file, "mnuEnd", QStringLiteral("離開"), &frmFeeResultVirtualAcct::mnuEnd_Click);
    QMenu* data = bar->addMenu(QStringLiteral("資料"));
    data->setObjectName(QStringLiteral("mnuData"));
    item(data, "mnuSave", QStringLiteral("存檔"), &frmFeeResultVirtualAcct::mnuSave_Click);
    item(data, "mnuReLoad", QStringLiteral("重新載入"), &frmFeeResultVirtualAcct::mnuReLoad_Click);
    data->addSeparator();
    item(data, "mnuQuery", QStringLiteral("查詢"), &frmFeeResultVirtualAcct::mnuQuery_Click);
    data->addSeparator();
    item(data, "mnuClear", QStringLiteral("清畫面"), &frmFeeResultVirtualAcct::mnuClear_Click);
    QMenu* other = bar->addMenu(QStringLiteral("其他功能"));
    other->setObjectName(QStringLiteral("mnuOther"));
    // Kept in a member because the split button under the grid opens this same submenu.
    mnuDepr_All = other->addMenu(QStringLiteral("分帳單"));
    mnuDepr_All->setObjectName(QStringLiteral("mnuDepr_All"));
    item(mnuDepr_All, "mnuDepr_All_1", QStringLiteral("不同班級不同帳單"), &frmFeeResultVirtualAcct::mnuDepr_All_1_Click);
    item(mnuDepr_All, "mnuDerpr_All_2", QStringLiteral("某些收費項目同一張帳單"),
         &frmFeeResultVirtualAcct::mnuDerpr_All_2_Click);
    item(other, "mnuComb_All", QStringLiteral("併帳單"), &frmFeeResultVirtualAcct::mnuComb_All_Click);
    item(other, "mnuSetBankNo", QStringLiteral("設定代收銀行代碼"), &frmFeeResultVirtualAcct::mnuSetBankNo_Click);
    item(other, "mnuRemk", QStringLiteral("輸入標題、職稱、姓名及備註"), &frmFeeResultVirtualAcct::mnuRemk_Click);
    // Print and help are actions on the bar itself, without a menu under them, so one click runs
    // them.
    QAction* print = bar->addAction(QStringLiteral("列印"));
    print->setObjectName(QStringLiteral("mnuPrint"));
    connect(print, &QAction::triggered, this, &frmFeeResultVirtualAcct::mnuPrint_Click);
    QAction* help = bar->addAction(QStringLiteral("輔助說明"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, &frmFeeResultVirtualAcct::mnuHelp_Click);
    layout->setMenuBar(bar);

    // Toolbar with the change banner and the save-state box, which stands clear of the window's edge.
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, Twips(120), 0);
    tbrList = new QToolBar(this);
    tbrList->setObjectName(QStringLiteral("tbrList"));
    tbrList->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The first text of a pair is the key that tbrList_ButtonClick() compares, so it must match
    // there to the letter; the second is the caption.
    const QList<QPair<QString, QString>> keys{{"End", "離開"},       {"Save", "存檔"},   {"ReLoad", "重新載入"},
                                              {"Query", "查詢"},     {"Clear", "清畫面"}, {"Print", "列印"},
                                              {"Help", "輔助說明"}};
    for (const auto& [key, text] : keys) {
        QAction* a = tbrList->addAction(text);
        a->setObjectName(QStringLiteral("tbr") + key);
        // The tool button, not its action, carries the bare key as its name; the action has the
        // prefix tbr. widgetForAction() can return null, hence the test.
        if (QWidget* b = tbrList->widgetForAction(a))
            b->setObjectName(key);
        // The name is captured with an initialiser because C++17 does not let a lambda capture a
        // structured binding directly. It is copied, so it outlives the list.
        connect(a, &QAction::triggered, this, [this, key = key] { tbrList_ButtonClick(key); });
    }
    top->addWidget(tbrList);
    // Created unlocked and then made read-only by hand: the grey of a locked box is left out, and
    // paintState() supplies the colours. The text set here stands until showSaveStatus() puts in
    // w_.bannerText.
    txtSAVE_CHANGED = lineBox(this, "txtSAVE_CHANGED", 6600, false);
    txtSAVE_CHANGED->setReadOnly(true);
    txtSAVE_CHANGED->setFocusPolicy(Qt::NoFocus);
    txtSAVE_CHANGED->setAlignment(Qt::AlignCenter);
    paintState(txtSAVE_CHANGED, QStringLiteral("本月收費資料有異動，請執行【重新載入】的功能！"), QColor(255, 0, 255));
    txtSAVE_CHANGED->hide();
    top->addWidget(txtSAVE_CHANGED);
    top->addStretch(1);
    txtSAVE_STATUS = lineBox(this, "txtSAVE_STATUS", 1320, false);
    txtSAVE_STATUS->setReadOnly(true);
    txtSAVE_STATUS->setFocusPolicy(Qt::NoFocus);
    txtSAVE_STATUS->setAlignment(Qt::AlignCenter);
    paintState(txtSAVE_STATUS, QStringLiteral("尚未存檔"), Qt::red);
    txtSAVE_STATUS->hide();
    top->addWidget(txtSAVE_STATUS);
    layout->addLayout(top);

    // The month with its commands.
    auto* monthRow = new QHBoxLayout;
    monthRow->setContentsMargins(Twips(120), 0, 0, 0);  // the labels clear of the window's edge
    monthRow->addWidget(label(this, QStringLiteral("年月："), true));
    txtFEE_YM_YY = lineBox(this, "txtFEE_YM_YY", 600);
    // Three digits hold an ROC year such as 113; the month box below takes two.
    txtFEE_YM_YY->setMaxLength(3);
    monthRow->addWidget(txtFEE_YM_YY);
    monthRow->addWidget(label(this, QStringLiteral("/"), true));
    txtFEE_YM_MM = lineBox(this, "txtFEE_YM_MM", 450);
    txtFEE_YM_MM->setMaxLength(2);
    monthRow->addWidget(txtFEE_YM_MM);
    cmdQUERY = button(this, "cmdQUERY", QStringLiteral("查詢"));
    cmdReLoad = button(this, "cmdReLoad", QStringLiteral("重新載入"));
    cmdReLoadChangedData = button(this, "cmdReLoadChangedData", QStringLiteral("僅載入異動學生資料"));
    monthRow->addWidget(cmdQUERY);
    monthRow->addWidget(cmdReLoad);
    monthRow->addWidget(cmdReLoadChangedData);
    monthRow->addStretch(1);
    layout->addLayout(monthRow);
    connect(cmdQUERY, &QPushButton::clicked, this, &frmFeeResultVirtualAcct::mnuQuery_Click);
    connect(cmdReLoad, &QPushButton::clicked, this, &frmFeeResultVirtualAcct::mnuReLoad_Click);
    connect(cmdReLoadChangedData, &QPushButton::clicked, this, &frmFeeResultVirtualAcct::cmdReLoadChangedData_Click);

    // The class.
    auto* classRow = new QHBoxLayout;
    classRow->setContentsMargins(Twips(120), 0, 0, 0);  // the labels clear of the window's edge
    classRow->addWidget(label(this, QStringLiteral("班級：")));
    txtCLASS_NO = lineBox(this, "txtCLASS_NO", 1500);
    classRow->addWidget(txtCLASS_NO);
    cmdCLASS_NO = button(this, "cmdCLASS_NO", QStringLiteral("..."));
    cmdCLASS_NO->setFixedWidth(Twips(400));
    classRow->addWidget(cmdCLASS_NO);
    txtCLASS_NAME_CHI = lineBox(this, "txtCLASS_NAME_CHI", 2400, true);
    txtCLASS_TYPE_DESC = lineBox(this, "txtCLASS_TYPE_DESC", 1500, true);
    txtST_DATE = lineBox(this, "txtST_DATE", 1200, true);
    txtEND_DATE = lineBox(this, "txtEND_DATE", 1200, true);
    txtEND_YN_DESC = lineBox(this, "txtEND_YN_DESC", 500, true);
    for (QLineEdit* e : {txtCLASS_NAME_CHI, txtCLASS_TYPE_DESC, txtST_DATE, txtEND_DATE, txtEND_YN_DESC})
        classRow->addWidget(e);
    classRow->addStretch(1);
    layout->addLayout(classRow);
    connect(cmdCLASS_NO, &QPushButton::clicked, this, &frmFeeResultVirtualAcct::cmdCLASS_NO_Click);

    // The student.
    auto* studRow = new QHBoxLayout;
    studRow->setContentsMargins(Twips(120), 0, 0, 0);  // the labels clear of the window's edge
    studRow->addWidget(label(this, QStringLiteral("學號／學生姓名：")));
    txtSTUD_NO = lineBox(this, "txtSTUD_NO", 1500);
    studRow->addWidget(txtSTUD_NO);
    cmdSTUD_NO = button(this, "cmdSTUD_NO", QStringLiteral("..."));
    cmdSTUD_NO->setFixedWidth(Twips(400));
    studRow->addWidget(cmdSTUD_NO);
    txtNAME_CHI = lineBox(this, "txtNAME_CHI", 1800, true);
    studRow->addWidget(txtNAME_CHI);
    studRow->addWidget(label(this, QStringLiteral("（請輸入【學號】或【學生姓名】）")));
    studRow->addStretch(1);
    layout->addLayout(studRow);
    connect(cmdSTUD_NO, &QPushButton::clicked, this, &frmFeeResultVirtualAcct::cmdSTUD_NO_Click);

    // The bill grid and its pop-up.
    trg_Detl_grid = new DetailGrid(this);
    trg_Detl_grid->setObjectName(QStringLiteral("trg_Detl_grid"));
    layout->addWidget(trg_Detl_grid, 1);
    trg_Brng_grid = new LookupGrid(this);
    trg_Brng_grid->setObjectName(QStringLiteral("trg_Brng_grid"));
    trg_Brng_grid->hide();
    // The detail grid is told of the pop-up so that it can report a pick. A cell button leads to
    // trg_Detl_grid_ButtonClick(), which shows the pop-up, and the choice comes back through
    // lookupPicked.
    trg_Detl_grid->setLookupGrid(trg_Brng_grid);
    connect(trg_Detl_grid, &DetailGrid::cellCommitted, this, &frmFeeResultVirtualAcct::BillCellUpdated);
    connect(trg_Detl_grid, &DetailGrid::cellButtonClicked, this, &frmFeeResultVirtualAcct::trg_Detl_grid_ButtonClick);
    connect(trg_Detl_grid, &DetailGrid::lookupPicked, this, &frmFeeResultVirtualAcct::trg_Detl_grid_LookupPicked);
    // The pop-up always shows its rows from the key column.
    connect(trg_Brng_grid, &LookupGrid::currentCellChanged, trg_Brng_grid, &LookupGrid::homeToFirstColumn);
    // Input in the grid empties the status line, so the message of the last command does not stay
    // beside newer work.
    connect(trg_Detl_grid, &DetailGrid::userInput, this, [this] { ReportStatus(QString()); });

    // The bill tools.
    auto* tools = new QHBoxLayout;
    cmdDepr_All = button(this, "cmdDepr_All", QStringLiteral("分帳單 ..."));
    cmdComb_All = button(this, "cmdComb_All", QStringLiteral("併帳單"));
    cmdBANK = button(this, "cmdBANK", QStringLiteral("設定代收銀行 ..."));
    cmdDUE_DATE = button(this, "cmdDUE_DATE", QStringLiteral("設定繳款期限 ..."));
    cmdREMK = button(this, "cmdREMK", QStringLiteral("輸入標題、職稱、姓名及備註 ..."));
    for (QPushButton* b : {cmdDepr_All, cmdComb_All, cmdBANK, cmdDUE_DATE, cmdREMK})
        tools->addWidget(b);
    tools->addStretch(1);
    layout->addLayout(tools);
    // Opens the submenu of the menu bar at the mouse pointer, so both ways run the same actions.
    // popup() returns at once and does not wait for a choice.
    connect(cmdDepr_All, &QPushButton::clicked, this, [this] { mnuDepr_All->popup(QCursor::pos()); });
    connect(cmdComb_All, &QPushButton::clicked, this, &frmFeeResultVirtualAcct::mnuComb_All_Click);
    connect(cmdBANK, &QPushButton::clicked, this, &frmFeeResultVirtualAcct::mnuSetBankNo_Click);
    connect(cmdDUE_DATE, &QPushButton::clicked, this, &frmFeeResultVirtualAcct::cmdDUE_DATE_Click);
    connect(cmdREMK, &QPushButton::clicked, this, &frmFeeResultVirtualAcct::mnuRemk_Click);

    auto* stbStatus = new QStatusBar(this);
    stbStatus->setObjectName(QStringLiteral("stbStatus"));
    stbStatus->setSizeGripEnabled(false);
    statusPanel_ = new QLabel(stbStatus);
    statusPanel_->setObjectName(QStringLiteral("stbStatusPanel1"));
    stbStatus->addWidget(statusPanel_, 1);
    layout->addWidget(stbStatus);
    SetDefaultFont(stbStatus);

    InstallFieldConventions(this);
    // These four boxes are the ones eventFilter() tells apart. Qt calls the filter installed last
    // first, so this one sees an event before any that InstallFieldConventions() put on the same
    // boxes.
    for (QLineEdit* e : {txtFEE_YM_YY, txtFEE_YM_MM, txtCLASS_NO, txtSTUD_NO})
        e->installEventFilter(this);
}

void frmFeeResultVirtualAcct::LayoutBillGrid()
{
    setWindowTitle(kCaption);
    SetDefaultFont(trg_Detl_grid);
    const bill::Cols c;
    // The left part: row number, student number, name and class name stay in place.
    trg_Detl_grid->setFrozenFields(FieldIndex(QStringLiteral("CLASS_NAME_CHI")));
    // Hidden columns are out of sight but remain in gDetailData; CHANGE_YN, for one, still decides
    // the row colour below.
    for (const char* hidden : {"CLASS_NO", "FEE_CODE", "FEE_YM", "DATA_SOUR", "LIST_CLASS_AMT", "ORI_SEQ", "CHANGE_YN"})
        trg_Detl_grid->setFieldHidden(FieldIndex(QString::fromLatin1(hidden)), true);
    const QList<QPair<const char*, int>> widths{
        {"STUD_NO", 1275},         {"NAME_CHI", 1155},        {"LIST_SEQ", 1170},
        {"FEE_CODE", 1815},        {"FEE_DESC", 1515},        {"FEE_AMT", 1080},         {"BANK_NO", 1080},
        {"BANK_NICK", 1080},       {"REMK", 1800},            {"LIST_TITLE", 1800},      {"PDF_VOCA_DESC_1", 1200},
        {"PDF_VOCA_DESC_2", 1200}, {"PDF_VOCA_DESC_3", 1200}, {"PDF_VOCA_NAME_1", 1200}, {"PDF_VOCA_NAME_2", 1200},
        {"PDF_VOCA_NAME_3", 1200}, {"PDF_REMK", 3600}};
    // Sets widths by field name, so the list does not depend on the column order: 1275 twips for
    // STUD_NO make 85 pixels.
    for (const auto& [name, twips] : widths)
        trg_Detl_grid->setFieldWidth(FieldIndex(QString::fromLatin1(name)), Twips(twips));
    // A class name of eight full-width characters shows whole.
    trg_Detl_grid->setFieldWidth(FieldIndex(QStringLiteral("CLASS_NAME_CHI")),
                                 CellWidthForText(trg_Detl_grid, QString(8, QChar(0x3000))));
    // Rows of a student whose fee lines changed since the bills were saved are drawn in red.
    const int changeCol = c.changeYn;
    trg_Detl_grid->setCellStyle([changeCol](int row, int entry, CellStyle& style) {
        // Entry 0, the row number, keeps the grid's own colours.
        if (entry == 0)
            return;
        // The mark is read from the data whenever a cell is styled, so the colour follows
        // CHANGE_YN without a new layout. Rows without Y are drawn in dark blue.
        style.text = gDetailData.cell(row, changeCol) == QLatin1String("Y") ? QColor(255, 0, 0) : QColor(0, 0, 128);
    });
}

QString frmFeeResultVirtualAcct::statusText() const { return statusPanel_->text(); }

void frmFeeResultVirtualAcct::ReportStatus(const QString& text)
{
    ShowStatusText(statusPanel_, text);
}

// ---- Window state ---------------------------------------------------------------------

void frmFeeResultVirtualAcct::syncIn()
{
    // Brings w_ up to date with what the user sees. The save state, the banner and the record of
    // what was loaded are not on this list: they live in w_ alone and pass from one routine to the
    // next.
    w_.feeYy = txtFEE_YM_YY->text();
    w_.feeMm = txtFEE_YM_MM->text();
    w_.classNo = txtCLASS_NO->text();
    w_.className = txtCLASS_NAME_CHI->text();
    w_.classTypeDesc = txtCLASS_TYPE_DESC->text();
    w_.stDate = txtST_DATE->text();
    w_.endDate = txtEND_DATE->text();
    w_.endYnDesc = txtEND_YN_DESC->text();
    w_.studNo = txtSTUD_NO->text();
    w_.studName = txtNAME_CHI->text();
    // Drops an earlier focus request, so syncOut() follows only one made by the routine about to
    // run.
    w_.focus = BillFocus::None;
}

void frmFeeResultVirtualAcct::syncOut()
{
    // Writes only a text that differs. setText() would otherwise move the cursor, clear the
    // selection and empty the undo history of a box that did not change.
    auto put = [](QLineEdit* e, const QString& text) {
        if (e->text() != text)
            e->setText(text);
    };
    put(txtFEE_YM_YY, w_.feeYy);
    put(txtFEE_YM_MM, w_.feeMm);
    put(txtCLASS_NO, w_.classNo);
    put(txtCLASS_NAME_CHI, w_.className);
    put(txtCLASS_TYPE_DESC, w_.classTypeDesc);
    put(txtST_DATE, w_.stDate);
    put(txtEND_DATE, w_.endDate);
    put(txtEND_YN_DESC, w_.endYnDesc);
    put(txtSTUD_NO, w_.studNo);
    put(txtNAME_CHI, w_.studName);
    showSaveStatus();
    // Comes after all the texts are written. setFocus() can take the focus from a watched box and
    // so start its leave handler right here, which may call run() again; its syncIn() then reads
    // the new results and not the old texts.
    switch (w_.focus) {
    case BillFocus::Year: txtFEE_YM_YY->setFocus(); break;
    case BillFocus::Month: txtFEE_YM_MM->setFocus(); break;
    case BillFocus::ClassNo: txtCLASS_NO->setFocus(); break;
    case BillFocus::StudNo: txtSTUD_NO->setFocus(); break;
    case BillFocus::None: break;
    }
    w_.focus = BillFocus::None;
}

// Draws both state boxes from w_ alone, so it can be called whenever w_ has changed. The save
// state and the banner are independent: a list can be shown as saved and still carry the notice
// that fees have changed.
void frmFeeResultVirtualAcct::showSaveStatus()
{
    switch (w_.saveStatus) {
    case BillSaveStatus::Hidden: txtSAVE_STATUS->hide(); break;
    case BillSaveStatus::NotSaved:
        paintState(txtSAVE_STATUS, QStringLiteral("尚未存檔"), Qt::red);
        txtSAVE_STATUS->show();
        break;
    case BillSaveStatus::Saved:
        paintState(txtSAVE_STATUS, QStringLiteral("已存檔"), Qt::blue);
        txtSAVE_STATUS->show();
        break;
    case BillSaveStatus::NoData:
        paintState(txtSAVE_STATUS, QStringLiteral("無資料"), Qt::red);
        txtSAVE_STATUS->show();
        break;
    }
    if (w_.bannerShown) {
        txtSAVE_CHANGED->setText(w_.bannerText);
        txtSAVE_CHANGED->show();
    } else {
        txtSAVE_CHANGED->hide();
    }
}

// Wraps a routine that works on w_. The routine has to put its results into w_, since syncOut()
// overwrites a box it changed directly. Code that does write boxes, such as FillStudentBoxes() or
// ShowBillClassInfo(), therefore runs before run(), and syncIn() picks its texts up.
template <typename F>
void frmFeeResultVirtualAcct::run(F&& routine)
{
    syncIn();
    routine();
    syncOut();
}

// A value still being typed belongs to the cell editor. Committing it first lets a command work
// with what the user sees, and keeps an open editor from writing into rows the command has since
// replaced.
void frmFeeResultVirtualAcct::commitGridEdit() { trg_Detl_grid->commitEdit(); }

// ---- Commands ---------------------------------------------------------------------------

void frmFeeResultVirtualAcct::tbrList_ButtonClick(const QString& key)
{
    if (key == QLatin1String("End"))
        mnuEnd_Click();
    else if (key == QLatin1String("Save"))
        mnuSave_Click();
    else if (key == QLatin1String("ReLoad"))
        mnuReLoad_Click();
    else if (key == QLatin1String("Query"))
        mnuQuery_Click();
    else if (key == QLatin1String("Clear"))
        mnuClear_Click();
    else if (key == QLatin1String("Print")) {
        if (HasRight(QStringLiteral("Print"), false))
            mnuPrint_Click();
    } else if (key == QLatin1String("Help"))
        mnuHelp_Click();
}

void frmFeeResultVirtualAcct::mnuSave_Click()
{
    commitGridEdit();
    if (!HasSaveRight())
        return;
    // The edit is committed and the right checked before this point, so a user without the right
    // leaves w_ and the boxes as they were.
    run([this] { SaveBills(w_); });
}

void frmFeeResultVirtualAcct::mnuReLoad_Click()
{
    commitGridEdit();
    if (!HasRight(QStringLiteral("Query"), false)) {
        refuse(QStringLiteral("無查詢權限！"));
        return;
    }
    // The month check belongs inside run(): it reads the month just copied from the boxes, and the
    // focus it may ask for is set by syncOut(). If it fails, the load does not start and the
    // present rows stay.
    run([this] {
        if (CheckFeeYm(w_))
            LoadFeeData(w_);
    });
}

void frmFeeResultVirtualAcct::cmdReLoadChangedData_Click()
{
    commitGridEdit();
    if (!HasRight(QStringLiteral("Query"), false)) {
        refuse(QStringLiteral("無查詢權限！"));
        return;
    }
    run([this] {
        ClearClassAndStudent(w_);
        LoadChangedFeeData(w_);
    });
}

void frmFeeResultVirtualAcct::mnuQuery_Click()
{
    commitGridEdit();
    run([this] { QuerySavedBills(w_); });
}

void frmFeeResultVirtualAcct::mnuClear_Click()
{
    // Works on the boxes directly and not through run(). The copies of these texts in w_ are
    // renewed by the next syncIn().
    for (QLineEdit* e : {txtFEE_YM_YY, txtFEE_YM_MM, txtCLASS_NO, txtCLASS_NAME_CHI, txtCLASS_TYPE_DESC, txtST_DATE,
                         txtEND_DATE, txtEND_YN_DESC, txtSTUD_NO, txtNAME_CHI})
        e->clear();
    // Creates the table again with its present numbers of rows and columns, so the grid keeps its
    // shape; the ReBind() then shows it.
    gDetailData.create(gDetailData.rows(), gDetailData.cols(), true);
    trg_Detl_grid->ReBind();
    w_.saveStatus = BillSaveStatus::Hidden;
    w_.bannerShown = false;
    // The rows and month noted as loaded are forgotten together with the rows, so the note cannot
    // be matched against an emptied grid.
    w_.loaded = RowsStamp();
    w_.loadedMonth.clear();
    showSaveStatus();
}

void frmFeeResultVirtualAcct::mnuPrint_Click()
{
    if (!HasRight(QStringLiteral("Print"), true))
        return;
    const QString yy = TrimText(txtFEE_YM_YY->text());
    const QString mm = TrimText(txtFEE_YM_MM->text());
    if (yy.isEmpty() || mm.isEmpty()) {
        refuse(QStringLiteral("請先輸入【年月】！"));
        if (yy.isEmpty())
            txtFEE_YM_YY->setFocus();
        if (mm.isEmpty())
            txtFEE_YM_MM->setFocus();
        return;
    }
    // Year and month are joined for the check, for example 113 and 05 to 11305.
    QString ym = yy + bill::TwoDigitMonth(mm);
    gChkErr = QStringLiteral("N");
    CheckRocYearMonth(ym);
    if (gChkErr == QLatin1String("Y")) {
        refuse(QStringLiteral("【年月】錯誤，請更正！"));
        return;
    }
    // The print window is opened by name and gets no month in the call; it is left in this global,
    // which therefore has to be set first. Year 113 of the ROC calendar is AD 2024.
    gPrintFeeYm = RocToAdYearMonth(ym);
    OpenWindow(QStringLiteral("frmFeeResultVirtualPrint"), QStringLiteral("列印代收繳款單據"), this);
}

void frmFeeResultVirtualAcct::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("產生虛擬帳號繳款帳單.doc")); }

void frmFeeResultVirtualAcct::mnuEnd_Click() { close(); }

// ---- Bill tools -------------------------------------------------------------------------

void frmFeeResultVirtualAcct::mnuComb_All_Click()
{
    commitGridEdit();
    // Takes no arguments because it works on the shared rows, which is why the edit is committed
    // before it and the grid bound again after it.
    CombineAllBills();
    trg_Detl_grid->ReBind();
}

void frmFeeResultVirtualAcct::mnuDepr_All_1_Click()
{
    commitGridEdit();
    // Lasts to the end of the method, so the wait cursor covers the ReBind() as well as the split.
    HourGlass wait;
    SplitBillsByClass();
    trg_Detl_grid->ReBind();
}

void frmFeeResultVirtualAcct::mnuDerpr_All_2_Click()
{
    commitGridEdit();
    frmFeeResultVirtualCombineCond dialog(this);
    ShowModal(&dialog);
    // The dialog answers through globals, and element 0 of gCombFeeCode is no code. An upper bound
    // of 0 thus means that nothing was chosen; with a bound of 2, mid(1) passes on the two codes
    // at positions 1 and 2.
    if (UBound(gCombFeeCode) == 0)
        return;
    ApplyChosenItems(gCombFeeCode.mid(1), gCombListSeq);
    trg_Detl_grid->ReBind();
}

void frmFeeResultVirtualAcct::mnuSetBankNo_Click()
{
    commitGridEdit();
    {
        frmFeeResultVirtualBank dialog(this);
        // Lets the dialog refresh the grid behind it while it is still open, so the user sees the
        // effect of each change it reports.
        dialog.onRowsChanged = [this] { trg_Detl_grid->ReBind(); };
        ShowModal(&dialog);
    }
    // Outside the block, so the dialog has been destroyed before the grid is bound again;
    // processEvents() then has the pending repaints done before the method returns.
    // mnuRemk_Click() follows the same pattern.
    trg_Detl_grid->ReBind();
    QApplication::processEvents();
}

void frmFeeResultVirtualAcct::cmdDUE_DATE_Click()
{
    commitGridEdit();
    QString due;
    {
        frmDueDateInput dialog(this);
        ShowModal(&dialog);
        // Copied while the dialog still exists, because the block ends its life. An empty date
        // means that none was given, and the bills stay as they are.
        due = dialog.fDue_Date;
    }
    if (due.isEmpty())
        return;
    // Binds the grid again only when the routine reports success.
    if (ApplyDueDate(due))
        trg_Detl_grid->ReBind();
}

void frmFeeResultVirtualAcct::mnuRemk_Click()
{
    commitGridEdit();
    {
        frmFeeResultVirtualRemk dialog(this);
        dialog.onRowsChanged = [this] { trg_Detl_grid->ReBind(); };
        ShowModal(&dialog);
    }
    trg_Detl_grid->ReBind();
    QApplication::processEvents();
}

// ---- Inputs -----------------------------------------------------------------------------

bool frmFeeResultVirtualAcct::eventFilter(QObject* watched, QEvent* event)
{
    // Each entry into the student box raises fStud_Focus, which allows its leave handler to open
    // the pick list once.
    if (event->type() == QEvent::FocusIn && watched == txtSTUD_NO)
        txtSTUD_NO_GotFocus();
    if (event->type() == QEvent::FocusOut && userLeft(event)) {
        if (watched == txtFEE_YM_YY)
            txtFEE_YM_YY_LostFocus();
        else if (watched == txtFEE_YM_MM)
            txtFEE_YM_MM_LostFocus();
        else if (watched == txtCLASS_NO)
            txtCLASS_NO_LostFocus();
        else if (watched == txtSTUD_NO)
            txtSTUD_NO_LostFocus();
    }
    // The filter only watches: the event is handed on, so the box still handles its own focus
    // change.
    return QDialog::eventFilter(watched, event);
}

namespace {
// Silent until both boxes are filled, so going from the year to a still empty month brings no
// message. It only reports an error; the texts stay for the user to correct.
void checkMonthBoxes(const QString& yyText, const QString& mmText)
{
    const QString yy = TrimText(yyText);
    const QString mm = TrimText(mmText);
    if (yy.isEmpty() || mm.isEmpty())
        return;
    QString ym = yy + bill::TwoDigitMonth(mm);
    // Reset before the check, which reports through this global; an old Y would otherwise count as
    // a new error.
    gChkErr = QStringLiteral("N");
    CheckRocYearMonth(ym);
    if (gChkErr == QLatin1String("Y"))
        refuse(QStringLiteral("年月輸入錯誤，請更正！"));
}
}  // namespace

void frmFeeResultVirtualAcct::txtFEE_YM_YY_LostFocus() { checkMonthBoxes(txtFEE_YM_YY->text(), txtFEE_YM_MM->text()); }

void frmFeeResultVirtualAcct::txtFEE_YM_MM_LostFocus()
{
    // The month is brought to two digits first, 5 to 05, so the box shows the form that is
    // checked. An empty box stays empty.
    if (!TrimText(txtFEE_YM_MM->text()).isEmpty())
        txtFEE_YM_MM->setText(bill::TwoDigitMonth(txtFEE_YM_MM->text()));
    checkMonthBoxes(txtFEE_YM_YY->text(), txtFEE_YM_MM->text());
}

void frmFeeResultVirtualAcct::txtCLASS_NO_LostFocus()
{
    classes::LeaveClassBox(this, txtCLASS_NO->text(), [this](const QString&) {
        // Fills the class boxes directly, so it has to precede run(), whose syncIn() then hands
        // the new class details to the check. Leaving the box does not query the bills; picking a
        // class with the button does.
        ShowBillClassInfo();
        run([this] { CheckStudentInClass(w_); });
    });
}

void frmFeeResultVirtualAcct::cmdCLASS_NO_Click()
{
    const auto outcome = classes::SearchIntoClassBox(this, txtCLASS_NO, [this](const QString& picked) {
        // The picked number goes into the box first, because ShowBillClassInfo() reads it from
        // there.
        txtCLASS_NO->setText(picked);
        ShowBillClassInfo();
        run([this] {
            // The student is checked against the new class before the query, so the query works
            // with the state that check leaves in w_.
            CheckStudentInClass(w_);
            QuerySavedBills(w_);
        });
    });
    if (outcome == classes::ClassSearchOutcome::NoMatch || outcome == classes::ClassSearchOutcome::Failed)
        trg_Detl_grid->ReBind();
    else if (outcome == classes::ClassSearchOutcome::Cancelled)
        QApplication::processEvents();
}

void frmFeeResultVirtualAcct::ShowBillClassInfo()
{
    HourGlass wait;
    ReportStatus(QStringLiteral("資料搜尋中，請稍候 ..."));
    const classes::ClassBoxes boxes = classes::ClassBoxes::In(this);
    // Emptied before the new class is read, so nothing of the old one stays in a box that show()
    // does not fill.
    boxes.clear();
    boxes.show(classes::ReadClassInfo(txtCLASS_NO->text()));
    ReportStatus(QString());
}

void frmFeeResultVirtualAcct::txtSTUD_NO_GotFocus() { fStud_Focus = true; }

namespace {
// The student match condition of a typed text, with the class condition when a class is given.
QString studentCondition(const QString& typed, const QString& classNo)
{
    // Three cases: a typed text is matched, within the class if one is given; a class alone
    // selects its students; neither gives an empty condition, which means all students. A
    // condition begins with And, since the callers append it to a Where clause.
    if (!TrimText(typed).isEmpty())
        return StudentPickFragment(typed, TrimText(classNo));
    if (TrimText(classNo).isEmpty())
        return QString();
    return QStringLiteral(" And Exists (Select * From StudentClass Where StudentClass.STUD_NO = StudentMaster.STUD_NO"
                          " And StudentClass.CLASS_NO = ")
         + SqlLiteral(classNo) + QStringLiteral(")");
}

QString countStudents(const QString& condition, bool* ok)
{
    // The constant 1=1 makes the clause complete even when the condition is empty. ok is passed
    // through so that the callers can tell a failed query from a count of zero.
    return FetchSingleValue(QStringLiteral("Select Count(*) From StudentMaster Where 1=1 ") + condition, ok);
}
}  // namespace

void frmFeeResultVirtualAcct::FillStudentBoxes(const QString& studNo)
{
    HourGlass wait;
    OdbcReader r(QStringLiteral("Select STUD_NO, NAME_CHI From StudentMaster Where STUD_NO = ") + SqlLiteral(studNo));
    if (r.next()) {
        // The number is written as well as the name, so a typed name or partial text is replaced
        // by the student number itself. If no row is found both boxes stay as they are.
        txtSTUD_NO->setText(r.text(1));
        txtNAME_CHI->setText(r.text(2));
    }
    r.close();
}

void frmFeeResultVirtualAcct::txtSTUD_NO_LostFocus()
{
    // The trimmed text is written back, because syncIn() later takes the student number from the
    // box and not from this method.
    txtSTUD_NO->setText(TrimText(txtSTUD_NO->text()));
    const QString typed = txtSTUD_NO->text();
    // An emptied box only loses its name; no query is started and the rows stay.
    if (typed.isEmpty()) {
        txtNAME_CHI->clear();
        return;
    }
    const QString condition = studentCondition(typed, txtCLASS_NO->text());
    bool ok = false;
    const int n = int(NumberValue(countStudents(condition, &ok)));
    // A failed count says nothing about the student, so the method stops here and does not report
    // that there is none.
    if (!ok)
        return;
    if (n == 0) {
        refuse(QStringLiteral("無此資料"));
        txtNAME_CHI->clear();
        fStud_Focus = false;
        txtSTUD_NO->setFocus();
        return;
    }
    if (n == 1) {
        // The typed text may be a name, so the number is fetched with the same condition that gave
        // the count of one. The boxes are filled before run(), and the query then uses this
        // number.
        FillStudentBoxes(FetchSingleValue(QStringLiteral("Select STUD_NO From StudentMaster Where 1=1 ") + condition));
        run([this] { QuerySavedBills(w_); });
        fStud_Focus = false;
        return;
    }
    // Several students match and a list is needed, but only if the user entered the box since the
    // last leave was dealt with. Without this test the list could open again for the same text.
    if (!fStud_Focus)
        return;
    const QString picked = PickStudent(this, condition);
    if (picked.isEmpty()) {
        // The list was closed without a choice. If the typed text is a complete student number its
        // name is shown; for anything else Max() finds no row and the name box is emptied. The
        // bills are not queried.
        txtNAME_CHI->setText(FetchSingleValue(QStringLiteral("Select Max(NAME_CHI) From StudentMaster Where STUD_NO = ")
                                              + SqlLiteral(typed)));
        fStud_Focus = false;
        return;
    }
    FillStudentBoxes(picked);
    run([this] { QuerySavedBills(w_); });
    fStud_Focus = false;
}

void frmFeeResultVirtualAcct::cmdSTUD_NO_Click()
{
    // The button brings up its own list, so the flag is lowered first and a leave of the box
    // during this method cannot open a second one.
    fStud_Focus = false;
    const QString typed = TrimText(txtSTUD_NO->text());
    // Unlike leaving the box, the button also works on an empty one: with a class given it offers
    // that class's students, without one all students.
    const QString condition = studentCondition(typed, txtCLASS_NO->text());
    bool ok = false;
    const int n = int(NumberValue(countStudents(condition, &ok)));
    if (!ok)
        return;
    if (n == 0) {
        refuse(QStringLiteral("無此資料"));
        txtNAME_CHI->clear();
        txtSTUD_NO->setFocus();
        return;
    }
    // One match is taken without asking, several are put to the user. Both ways end in the same
    // two calls at the bottom, which fill the boxes and query the bills.
    QString studNo;
    if (n == 1) {
        studNo = FetchSingleValue(QStringLiteral("Select STUD_NO From StudentMaster Where 1=1 ") + condition);
    } else {
        studNo = PickStudent(this, condition);
        if (studNo.isEmpty()) {
            txtNAME_CHI->setText(FetchSingleValue(
                QStringLiteral("Select Max(NAME_CHI) From StudentMaster Where STUD_NO = ") + SqlLiteral(txtSTUD_NO->text())));
            return;
        }
    }
    FillStudentBoxes(studNo);
    run([this] { QuerySavedBills(w_); });
}

// ---- Grid events ------------------------------------------------------------------------

void frmFeeResultVirtualAcct::trg_Detl_grid_ButtonClick(int /*row*/, int entry)
{
    // The row is not needed: the lookup is chosen and placed by the column alone.
    ShowLookupGridAtColumn(this, entry, trg_Detl_grid, trg_Brng_grid);
}

void frmFeeResultVirtualAcct::trg_Detl_grid_LookupPicked(int /*entry*/, int /*lookupRow*/) { trg_Detl_grid->ReBind(); }

void frmFeeResultVirtualAcct::BillCellUpdated(int row, int entry, const QString& oldValue)
{
    // Grid entries count from 0 and data columns from 1, so entry 4 is column 5 and each test
    // below compares entry + 1.
    const bill::Cols c;
    const QString value = TrimText(gDetailData.cell(row, entry + 1));
    // The trimmed value is stored for every column first; the bank, due date and bill number
    // columns then refine it.
    gDetailData.setCell(row, entry + 1, value);
    if (entry + 1 == c.bankNo) {
        QString nick;
        // The bank counts only if it is in CodeBank and also has a CorpBankSetting row that meets
        // the condition. Otherwise both the number and the short name are emptied, so a number
        // without a name cannot stay. An empty number clears the name without a query.
        if (!value.isEmpty())
            nick = FetchSingleValue(QStringLiteral("Select BANK_NICK From CodeBank Where BANK_NO = ") + SqlLiteral(value)
                                    + QStringLiteral(" And Exists (Select * From CorpBankSetting Where"
                                                     " CorpBankSetting.BANK_NO = CodeBank.BANK_NO And"
                                                     " CorpBankSetting.CORP_CODE <> '')"));
        if (nick.isEmpty())
            gDetailData.setCell(row, c.bankNo, QString());
        gDetailData.setCell(row, c.bankNick, nick);
        // A second cell of the row has changed besides the edited one, so the grid is bound again
        // to show both.
        trg_Detl_grid->ReBind();
    } else if (entry + 1 == c.dueDate) {
        // The check gets a copy that it may alter, and its return value is what the cell keeps;
        // the grid is bound again to show that form.
        QString text = value;
        gDetailData.setCell(row, c.dueDate, CheckDateText(text));
        trg_Detl_grid->ReBind();
    } else if (entry + 1 == c.listSeq) {
        // BillNumber() gives 0 for a text that is no usable bill number. Such an edit is refused,
        // with the old value handed over; an empty cell is accepted.
        if (!value.isEmpty() && bill::BillNumber(value) == 0)
            trg_Detl_grid->refuseEdit(row, entry, oldValue, kBillNumberRefusal);
        else
            gDetailData.setCell(row, c.listSeq, value.isEmpty() ? value : QString::number(bill::BillNumber(value)));
    }
}

void RegisterBillWindow()
{
    // Ties the window's name to a function that creates it, so it can be opened by name. This has
    // to run before the first such opening. Each call makes a new window owned by the parent it is
    // given; with a null parent the caller must see to its deletion.
    RegisterWindow(QStringLiteral("frmFeeResultVirtualAcct"), [](QWidget* parent) -> QDialog* {
        return new frmFeeResultVirtualAcct(parent);
    });
}
