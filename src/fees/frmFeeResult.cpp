/*
 * Calculates, edits and saves the fee lines of one class for one ROC year and month. Leaving the
 * class, year or month box leads to LoadFeeGrid, which empties the shared store gDetailData, has
 * the lines calculated and shows them in the detail grid. Edits, lookup picks and the line buttons
 * then work on those lines and rebind the grid. state_ carries the loaded class and month, the
 * status box and the changed-key mark from loading to saving. A cell still being edited must be
 * committed before a command reads the lines.
 */
#include "frmFeeResult.h"

#include "ClassPick.h"
#include "ColumnTable.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "FeeCalcCell.h"
#include "FeeCalcPreview.h"
#include "FeeWindowParts.h"
#include "LookupGrid.h"
#include "MessagePort.h"
#include "RunState.h"
#include "Settings.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"
#include "basProcess.h"
#include "basRights.h"
#include "frmFeeResultChn.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace feecalc;

namespace {
const QString kTitle = QStringLiteral("學費計算資料");
const QString kCheck = QStringLiteral("檢查");
const QString kWindowGroup = QStringLiteral("frmFeeResult");
// Sizes are in twips, 1440 to the inch: 12000 by 9000 is about 8.3 by 6.25 inches, or 800 by 600
// pixels at 96 dpi.
constexpr int kWidthTwips = 12000;
constexpr int kHeightTwips = 9000;

void Refuse(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }

// Without a focus policy neither Tab nor a click stops at the box, so typing goes from one input
// box to the next. The parent owns the box.
QLineEdit* ReadOnlyBox(const char* name, QWidget* parent)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("background-color: rgb(224,224,224);"));
    return b;
}
}  // namespace

// Widgets come first, then the connections, then the load steps, which need both. The changed-key
// mark is reset last, so nothing done while building counts as typing.
frmFeeResult::frmFeeResult(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFeeResult"));
    setFont(QFont(QStringLiteral("新細明體"), 12));
    setFixedSize(Twips(kWidthTwips), Twips(kHeightTwips));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);

    // The toolbar, with the save-status box on it; the menus hold the window's own entries.
    tbrList = new MaintenanceActions(this, nullptr, {"End", "Save", "Clear", "Preview", "Help"});
    // This window shows its own menu bar, built below, so the one that comes with the toolbar
    // actions is hidden.
    tbrList->menuBar()->hide();
    tbrList->action("Preview")->setText(QStringLiteral("預覽"));
    for (const char* key : {"End", "Save", "Clear", "Preview", "Help"})
        tbrList->action(QString::fromLatin1(key))->setObjectName(QStringLiteral("tbr") + QString::fromLatin1(key));
    connect(tbrList, &MaintenanceActions::triggered, this, &frmFeeResult::tbrList_ButtonClick);
    txtSAVE_STATUS = new QLineEdit(this);
    txtSAVE_STATUS->setObjectName(QStringLiteral("txtSAVE_STATUS"));
    txtSAVE_STATUS->setReadOnly(true);
    txtSAVE_STATUS->setFocusPolicy(Qt::NoFocus);
    txtSAVE_STATUS->setFrame(false);
    txtSAVE_STATUS->setAlignment(Qt::AlignCenter);
    // A widget placed on a toolbar is shown and hidden through the action returned here; calling
    // setVisible on the box itself would not work reliably. showStatusBox therefore needs
    // statusAction_.
    statusAction_ = tbrList->toolbar()->addWidget(txtSAVE_STATUS);
    statusAction_->setVisible(false);

    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("mnuBar"));
    // The inner lambda drops the checked flag that triggered passes, as the handlers take no
    // argument.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, void (frmFeeResult::*slot)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (slot)
            connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
        return a;
    };
    QMenu* file = menuBar_->addMenu(QStringLiteral("檔案"));
    item(file, "mnuPrint", QStringLiteral("列印"), &frmFeeResult::mnuPrint_Click);
    file->addSeparator();
    item(file, "mnuEnd", QStringLiteral("離開"), &frmFeeResult::mnuEnd_Click);
    QMenu* data = menuBar_->addMenu(QStringLiteral("資料"));
    item(data, "mnuSave", QStringLiteral("存檔"), &frmFeeResult::mnuSave_Click);
    item(data, "mnuDelete", QStringLiteral("刪除"), nullptr);
    data->addSeparator();
    item(data, "mnuClear", QStringLiteral("清畫面"), &frmFeeResult::mnuClear_Click);
    QMenu* help = menuBar_->addMenu(QStringLiteral("輔助說明"));
    item(help, "mnuHelp", QStringLiteral("輔助說明"), &frmFeeResult::mnuHelp_Click);
    layout->setMenuBar(menuBar_);
    layout->addWidget(tbrList->toolbar());

    tabList = new QTabWidget(this);
    tabList->setObjectName(QStringLiteral("tabList"));
    auto* page = new QWidget(tabList);
    tabList->addTab(page, QString());
    layout->addWidget(tabList, 1);
    auto* g = new QGridLayout(page);
    auto label = [page](const QString& text) { return new QLabel(text, page); };
    txtFEE_YM_YY = new QLineEdit(page);
    txtFEE_YM_YY->setObjectName(QStringLiteral("txtFEE_YM_YY"));
    txtFEE_YM_YY->setMaxLength(3);
    txtFEE_YM_MM = new QLineEdit(page);
    txtFEE_YM_MM->setObjectName(QStringLiteral("txtFEE_YM_MM"));
    txtFEE_YM_MM->setMaxLength(2);
    chkLAST_FEE = new QCheckBox(QStringLiteral("帶入上個月的收費設定"), page);
    chkLAST_FEE->setObjectName(QStringLiteral("chkLAST_FEE"));
    chkLAST_FEE->setChecked(true);
    txtCLASS_NO = new QLineEdit(page);
    txtCLASS_NO->setObjectName(QStringLiteral("txtCLASS_NO"));
    cmdCLASS_NO = new QPushButton(QStringLiteral("..."), page);
    cmdCLASS_NO->setObjectName(QStringLiteral("cmdCLASS_NO"));
    txtCLASS_NAME_CHI = ReadOnlyBox("txtCLASS_NAME_CHI", page);
    txtCLASS_TYPE_DESC = ReadOnlyBox("txtCLASS_TYPE_DESC", page);
    txtST_DATE = ReadOnlyBox("txtST_DATE", page);
    txtEND_DATE = ReadOnlyBox("txtEND_DATE", page);
    txtEND_YN_DESC = ReadOnlyBox("txtEND_YN_DESC", page);
    cmdChnFeeCode = new QPushButton(QStringLiteral("收費項目變更 ..."), page);
    cmdChnFeeCode->setObjectName(QStringLiteral("cmdChnFeeCode"));
    cmdChnFeeAmt = new QPushButton(QStringLiteral("收費金額變更 ..."), page);
    cmdChnFeeAmt->setObjectName(QStringLiteral("cmdChnFeeAmt"));
    cmdPreview = new QPushButton(QStringLiteral("學費列印預覽"), page);
    cmdPreview->setObjectName(QStringLiteral("cmdPreview"));
    g->addWidget(label(QStringLiteral("年月：")), 0, 0);
    g->addWidget(txtFEE_YM_YY, 0, 1);
    g->addWidget(label(QStringLiteral("/")), 0, 2);
    g->addWidget(txtFEE_YM_MM, 0, 3);
    g->addWidget(label(QStringLiteral("（民國）")), 0, 4);
    g->addWidget(chkLAST_FEE, 0, 5, 1, 2);
    g->addWidget(cmdChnFeeCode, 0, 7);
    g->addWidget(cmdChnFeeAmt, 0, 8);
    g->addWidget(label(QStringLiteral("班級：")), 1, 0);
    g->addWidget(txtCLASS_NO, 1, 1, 1, 3);
    g->addWidget(cmdCLASS_NO, 1, 4);
    g->addWidget(txtCLASS_NAME_CHI, 1, 5);
    g->addWidget(txtCLASS_TYPE_DESC, 1, 6);
    g->addWidget(txtST_DATE, 1, 7);
    g->addWidget(txtEND_DATE, 1, 8);
    g->addWidget(txtEND_YN_DESC, 1, 9);
    trg_Detl_grid = new DetailGrid(page);
    trg_Detl_grid->setObjectName(QStringLiteral("trg_Detl_grid"));
    trg_Brng_grid = new LookupGrid(page);
    trg_Brng_grid->setObjectName(QStringLiteral("trg_Brng_grid"));
    trg_Brng_grid->hide();
    // The lookup grid stays hidden until cellButton opens it for a cell; the detail grid reports
    // the choice through lookupPicked.
    trg_Detl_grid->setLookupGrid(trg_Brng_grid);
    g->addWidget(trg_Detl_grid, 2, 0, 1, 10);
    cmdDEL_LINE = new QPushButton(page);
    cmdDEL_LINE->setObjectName(QStringLiteral("cmdDEL_LINE"));
    cmdADD_LINE = new QPushButton(page);
    cmdADD_LINE->setObjectName(QStringLiteral("cmdADD_LINE"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDEL_LINE);
    buttons->addWidget(cmdADD_LINE);
    buttons->addStretch(1);
    buttons->addWidget(cmdPreview);
    g->addLayout(buttons, 3, 0, 1, 10);

    stbStatus = new QStatusBar(this);
    stbStatus->setObjectName(QStringLiteral("stbStatus"));
    stbStatus->setSizeGripEnabled(false);
    statusPanel_ = new QLabel(stbStatus);
    statusPanel_->setObjectName(QStringLiteral("stbStatusPanel1"));
    stbStatus->addWidget(statusPanel_, 1);
    layout->addWidget(stbStatus);

    connect(cmdDEL_LINE, &QPushButton::clicked, this, [this] { cmdDEL_LINE_Click(0); });
    connect(cmdADD_LINE, &QPushButton::clicked, this, [this] { cmdADD_LINE_Click(0); });
    connect(cmdCLASS_NO, &QPushButton::clicked, this, &frmFeeResult::cmdCLASS_NO_Click);
    connect(cmdChnFeeCode, &QPushButton::clicked, this, &frmFeeResult::cmdChnFeeCode_Click);
    connect(cmdChnFeeAmt, &QPushButton::clicked, this, &frmFeeResult::cmdChnFeeAmt_Click);
    connect(cmdPreview, &QPushButton::clicked, this, &frmFeeResult::cmdPreview_Click);
    connect(chkLAST_FEE, &QCheckBox::clicked, this, &frmFeeResult::chkLAST_FEE_Click);
    // A text change marks the key as changed whether it was typed or set by code, and LoadFeeGrid
    // hands the mark to the calculation. The event filter is what notices that a box is left.
    for (QLineEdit* b : {txtCLASS_NO, txtFEE_YM_YY, txtFEE_YM_MM}) {
        connect(b, &QLineEdit::textChanged, this, [this] { state_.keyChanged = true; });
        b->installEventFilter(this);
    }
    connect(trg_Detl_grid, &DetailGrid::cellCommitted, this, &frmFeeResult::cellCommitted);
    connect(trg_Detl_grid, &DetailGrid::cellButtonClicked, this, &frmFeeResult::cellButton);
    connect(trg_Detl_grid, &DetailGrid::lookupPicked, this, &frmFeeResult::lookupPicked);
    connect(trg_Brng_grid, &LookupGrid::currentCellChanged, this, &frmFeeResult::trg_Brng_grid_RowColChange);
    // The first input in the grid wipes an older message, such as the one saying what was saved.
    connect(trg_Detl_grid, &DetailGrid::userInput, this, [this] { ReportStatus(QString()); });
    InstallFieldConventions(this);

    // Form_Load
    CenterForm(this);
    gCurrentProgId = QStringLiteral("FeeResult");
    LoadUserRights(QStringLiteral("FeeResult"), gUserID);
    // The fields have to be defined before the grid is built, and FormatFeeGrid later finds its
    // columns by field name.
    DefineGridFields();
    BuildDetailGrid(trg_Detl_grid, 1000);
    // Rows coloured by their saved mark; the previous-balance line grey and locked in every column.
    trg_Detl_grid->setCellStyle([](int row, int entry, CellStyle& s) {
        // An invalid colour means no wish, so the grid's own colour stays. The lock is combined
        // with the one already set: this style can add a lock but cannot lift one.
        const FeeCellStyle f = FeeCellStyleOf(row, entry);
        if (f.background.isValid())
            s.background = f.background;
        if (f.text.isValid())
            s.text = f.text;
        s.locked = s.locked || f.locked;
    });
    FormatFeeGrid();
    state_.newStudNo.clear();
    state_.newNameChi.clear();
    RestoreCarryOverSetting();
    state_.keyChanged = false;
}

frmFeeResult::~frmFeeResult() = default;

void frmFeeResult::FormatFeeGrid()
{
    FormatFeeWindow(kTitle, {this, stbStatus, tabList, cmdDEL_LINE, cmdADD_LINE, trg_Detl_grid, trg_Brng_grid});
    // FieldIndex counts from 1 and the grid's columns from 0, hence the minus one.
    for (const char* hidden : {"ID_NO", "FEE_YM", "UPLOAD_DATE", "UPLOAD_FILE"})
        trg_Detl_grid->setColumnHidden(FieldIndex(QString::fromLatin1(hidden)) - 1, true);
    // The two code columns are 90 twips wider than the window's layout measures, so that their headings
    // show whole at the font here; the remark gives up the room.
    SetFieldWidths(trg_Detl_grid, {{"STUD_NO", 1215}, {"NAME_CHI", 1035}, {"FEE_CODE", 960}, {"FEE_DESC", 1275},
                                   {"ORI_FEE_AMT", 1125}, {"ADJ_AMT", 900}, {"FEE_AMT", 915}, {"ADJ_CODE", 960},
                                   {"ADJ_DESC", 1290}, {"REMK", 2835}});
}

// setChecked does not emit clicked, so restoring the tick neither loads the grid nor writes the
// setting back.
void frmFeeResult::RestoreCarryOverSetting()
{
    const QString v = GetRemembered(kWindowGroup, QStringLiteral("chkLAST_FEE"));
    // Only "0" unticks; "1", nothing or anything else keeps the designed tick.
    if (v.trimmed() == QStringLiteral("0"))
        chkLAST_FEE->setChecked(false);
}

void frmFeeResult::SaveCarryOverSetting()
{
    SaveRemembered(kWindowGroup, QStringLiteral("chkLAST_FEE"), chkLAST_FEE->isChecked() ? "1" : "0");
}

// Gives null when no line edit has that object name.
QLineEdit* frmFeeResult::box(const QString& name) const { return findChild<QLineEdit*>(name); }

bool frmFeeResult::saveStatusVisible() const { return statusAction_->isVisible(); }

QString frmFeeResult::statusText() const { return statusPanel_->text(); }

void frmFeeResult::ReportStatus(const QString& msg)
{
    ShowStatusText(statusPanel_, msg);
}

// The texts go out as typed, spaces included; code that needs them trimmed does so itself.
FeeInputs frmFeeResult::inputs() const
{
    return FeeInputs{txtCLASS_NO->text(), txtFEE_YM_YY->text(), txtFEE_YM_MM->text(), chkLAST_FEE->isChecked()};
}

// Keeps a copy in state_.box, against which later edits are compared to see whether the box must
// be redrawn. The saved text is shown on blue, any other on red, and the changed text gets the
// wider box, 2120 twips instead of 1320.
void frmFeeResult::showStatusBox(const StatusBox& b)
{
    state_.box = b;
    txtSAVE_STATUS->setText(b.text);
    const bool saved = b.text == kStatusSaved;
    const bool wide = b.text == kStatusChanged;
    txtSAVE_STATUS->setFixedWidth(Twips(wide ? 2120 : 1320));
    txtSAVE_STATUS->setStyleSheet(saved ? QStringLiteral("background-color: rgb(0,0,255); color: white;")
                                        : QStringLiteral("background-color: rgb(255,0,0); color: white;"));
    statusAction_->setVisible(b.visible);
}

// The store has at least 1000 rows and does not shrink: with 1500 rows it is made again with 1500.
// The extra column is there because entries count from 1, up to ColumnTable.count(). The grid must
// be rebound afterwards, or it would go on showing the old lines.
void frmFeeResult::clearGrid()
{
    gDetailData.create(std::max(1000, gDetailData.rows()), ColumnTable.count() + 1, true);
    trg_Detl_grid->ReBind();
}

// Put together anew on each call from pointers to the window's boxes, so clearing or filling the
// group acts on the boxes themselves.
classes::ClassBoxes frmFeeResult::classBoxes() const
{
    return {txtCLASS_NAME_CHI, txtCLASS_TYPE_DESC, txtST_DATE, txtEND_DATE, txtEND_YN_DESC};
}

void frmFeeResult::clearClassBoxes() { classBoxes().clear(); }

// Drops what the grid holds, unsaved edits included, and calculates again from the boxes. The
// loaded class and month are emptied first and set again only when the calculation is Done, so
// after an early return or a failure no class counts as loaded.
void frmFeeResult::LoadFeeGrid()
{
    showStatusBox(StatusBox{});
    clearGrid();
    state_.loadedClass.clear();
    state_.loadedYm.clear();
    const FeeInputs in = inputs();
    const QString roc = RocYearMonthOf(in.year, in.month);
    // With no class, or a year and month that do not make a valid pair, the grid simply stays
    // empty.
    if (in.classNo.trimmed().isEmpty() || roc.isEmpty())
        return;
    HourGlass wait;
    ReportStatus(QStringLiteral("【前期餘額】資料搜尋中 ..."));
    const CalcResult r = CalculateFeeLines(in, state_.keyChanged);
    PutLinesIntoGrid(r.lines);
    trg_Detl_grid->ReBind();
    // The lines are shown whatever the status is. Class, month and stamp are recorded together, so
    // that the save works with the state these lines were read in.
    if (r.status == CalcResult::Done) {
        state_.loadedClass = in.classNo;
        state_.loadedYm = r.m;
        state_.loadedRows = r.stamp;
        QApplication::processEvents();
        trg_Detl_grid->setFocus();
        QApplication::processEvents();
        showStatusBox(r.status_box);
    }
    ReportStatus(QString());
}

// Fills the class boxes and empties the store without rebinding the grid. Both callers run
// LoadFeeGrid straight afterwards, which does the rebinding; a new caller has to do the same.
void frmFeeResult::QueryClassInfo()
{
    HourGlass wait;
    ReportStatus(QStringLiteral("資料搜尋中，請稍候 ..."));
    clearClassBoxes();
    gDetailData.create(std::max(1000, gDetailData.rows()), ColumnTable.count() + 1, true);
    classBoxes().show(classes::ReadClassInfo(txtCLASS_NO->text()));
    ReportStatus(QString());
}

// The event still goes on to the base class after the handler has run, so the box finishes its own
// focus handling.
bool frmFeeResult::eventFilter(QObject* watched, QEvent* event)
{
    if (IsBoxLeft(event)) {
        if (watched == txtCLASS_NO)
            txtCLASS_NO_LostFocus();
        else if (watched == txtFEE_YM_YY)
            txtFEE_YM_YY_LostFocus();
        else if (watched == txtFEE_YM_MM)
            txtFEE_YM_MM_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void frmFeeResult::resizeEvent(QResizeEvent* event) { QDialog::resizeEvent(event); }

// One match loads the class. Several matches, or a failed count, leave the window as it is. An
// empty box or a number no class has falls through to the end, where the class boxes and the grid
// are emptied.
void frmFeeResult::txtCLASS_NO_LostFocus()
{
    if (!txtCLASS_NO->text().isEmpty()) {
        const int n = classes::CountClassesNumbered(txtCLASS_NO->text());
        if (n == 1) {
            QueryClassInfo();
            LoadFeeGrid();
            return;
        }
        if (n > 1 || n < 0)  // several, or the count could not be read (its box was shown)
            return;
    }
    clearClassBoxes();
    state_.loadedClass.clear();
    clearGrid();
}

// Waits until both boxes hold something, so leaving the year with the month still empty gives no
// message. After a refused pair the load still runs when a class is given; it finds no valid month
// and leaves the grid empty, so lines of the former month do not stay under a wrong one.
void frmFeeResult::yearMonthLeft()
{
    if (txtFEE_YM_YY->text().trimmed().isEmpty() || txtFEE_YM_MM->text().trimmed().isEmpty())
        return;
    if (RocYearMonthOf(txtFEE_YM_YY->text(), txtFEE_YM_MM->text()).isEmpty())
        Refuse(QStringLiteral("年月輸入錯誤，請更正！"));
    if (!txtCLASS_NO->text().trimmed().isEmpty())
        LoadFeeGrid();
}

void frmFeeResult::txtFEE_YM_YY_LostFocus() { yearMonthLeft(); }

void frmFeeResult::txtFEE_YM_MM_LostFocus()
{
    // The month is rewritten before the check, so the message and the load see the two-digit form.
    // An empty box is left empty.
    if (!txtFEE_YM_MM->text().trimmed().isEmpty())
        txtFEE_YM_MM->setText(TwoDigitMonth(txtFEE_YM_MM->text()));
    yearMonthLeft();
}

// Sends the text of an open cell editor into the grid. Without it a save or preview would miss the
// cell typed last.
void frmFeeResult::commitPendingEdit()
{
    trg_Detl_grid->commitEdit();
}

// The edit works on a copy of the status box, which is redrawn only if its text or visibility
// changed. The grid is rebound in either case, as one edit can alter other cells of the line.
void frmFeeResult::cellCommitted(int row, int entry, const QString& oldValue)
{
    StatusBox b = state_.box;
    ApplyFeeCellEdit(row, entry, oldValue, inputs(), b);
    if (b.visible != state_.box.visible || b.text != state_.box.text)
        showStatusBox(b);
    trg_Detl_grid->ReBind();
}

void frmFeeResult::cellButton(int row, int entry)
{
    const QString refusal = CellButtonRefusal(row, ColumnTable[entry].name);
    if (!refusal.isEmpty()) {
        Refuse(refusal);
        trg_Detl_grid->ReBind();
        return;
    }
    // The row and its cells are remembered before the lookup opens, because the pick arrives later
    // in lookupPicked and has to be compared with what stood there before.
    pickRow_ = row;
    pickBefore_ = RowCells(row);
    ShowLookupGrid(this, entry, trg_Detl_grid, trg_Brng_grid, tabList);
}

// Uses the row remembered by cellButton, not the one reported with the pick. Rows and entries
// count from 1, so the guard turns away an entry outside the table and a pick without a remembered
// row.
void frmFeeResult::lookupPicked(int entry, int)
{
    if (entry < 1 || entry > ColumnTable.count() || pickRow_ < 1)
        return;
    StatusBox b = state_.box;
    ApplyFeeLookupPick(pickRow_, ColumnTable[entry].name, pickBefore_, inputs(), b);
    if (b.visible != state_.box.visible || b.text != state_.box.text)
        showStatusBox(b);
    trg_Detl_grid->ReBind();
}

// The pop-up always shows its rows from the key column.
void frmFeeResult::trg_Brng_grid_RowColChange() { trg_Brng_grid->homeToFirstColumn(); }

// Any other value leaves the focus where it is.
void frmFeeResult::applyFocus(Focus focus)
{
    if (focus == Focus::ClassNo)
        txtCLASS_NO->setFocus();
    else if (focus == Focus::Year)
        txtFEE_YM_YY->setFocus();
    else if (focus == Focus::Month)
        txtFEE_YM_MM->setFocus();
}

void frmFeeResult::tbrList_ButtonClick(const QString& key)
{
    // Done before the key is looked at, so that whichever command follows finds the last typed
    // cell in the lines.
    commitPendingEdit();
    if (key == QStringLiteral("End"))
        mnuEnd_Click();
    else if (key == QStringLiteral("Save")) {
        if (HasSaveRight())
            mnuSave_Click();
    } else if (key == QStringLiteral("Clear"))
        mnuClear_Click();
    else if (key == QStringLiteral("Preview"))
        PreviewToExcel(txtFEE_YM_YY->text(), txtFEE_YM_MM->text(), txtCLASS_NAME_CHI->text());
    else if (key == QStringLiteral("Help"))
        mnuHelp_Click();
}

// Commits the open cell, copies the boxes into state_ and lets SaveFeeGrid work on that. On
// success the status box is redrawn from state_.box; otherwise the focus goes to the box the
// outcome names.
void frmFeeResult::mnuSave_Click()
{
    // The next class number is typed while the save and its boxes are up.
    TypeAheadStep typedAhead(this);
    commitPendingEdit();
    state_.in = inputs();
    ReportStatus(QStringLiteral("存檔中 ..."));
    SaveOutcome out;
    {
        // The inner block ends the wait cursor with the save, before the results are shown; out is
        // declared outside so that it outlives the block.
        HourGlass wait;
        out = SaveFeeGrid(state_);
    }
    if (out.saved)
        showStatusBox(state_.box);
    else
        applyFocus(out.focus);
    // Rebound after a failed save too. The row colours follow the saved marks, which a save can
    // change.
    trg_Detl_grid->ReBind();
    // Which class and month were saved, so that a clerk moving on sees what is done.
    ReportStatus(out.saved ? QStringLiteral("【%1】%2 已存檔")
                                 .arg(state_.loadedClass.trimmed(),
                                      FormatRocYearMonth(AdToRocYearMonth(state_.loadedYm)))
                           : QString());
}

// From the menu, the focus may still be in an input box. Moving it to the grid lets that box run
// its leaving steps, such as rewriting the month, before the texts are read for the preview.
void frmFeeResult::cmdPreview_Click()
{
    trg_Detl_grid->setFocus();
    commitPendingEdit();
    PreviewToExcel(txtFEE_YM_YY->text(), txtFEE_YM_MM->text(), txtCLASS_NAME_CHI->text());
}

void frmFeeResult::mnuPrint_Click()
{
    if (HasRight(QStringLiteral("Print"), true))
        cmdPreview_Click();
}

// Year and month stay, so the next class of the same month can be typed at once. The loaded class
// is emptied with the grid, so the cleared window no longer stands for it.
void frmFeeResult::mnuClear_Click()
{
    txtCLASS_NO->clear();
    clearClassBoxes();
    state_.loadedClass.clear();
    clearGrid();
    showStatusBox(StatusBox{});
    txtCLASS_NO->setFocus();
}

void frmFeeResult::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("學費計算資料.doc")); }

void frmFeeResult::mnuEnd_Click() { close(); }

// With no current row or entry, 1 is used. The grid is rebound before the cursor moves so that it
// knows the new line: from row 3 the cursor goes to row 4, in the same column.
void frmFeeResult::cmdADD_LINE_Click(int)
{
    commitPendingEdit();
    const int row = std::max(1, trg_Detl_grid->currentRow());
    if (AddFeeLine(row)) {
        trg_Detl_grid->ReBind();
        trg_Detl_grid->setCurrentCell(row + 1, std::max(1, trg_Detl_grid->currentEntry()));
    }
    trg_Detl_grid->ReBind();
}

// The open cell is committed first, so no editor is left holding text for a line that is about to
// go.
void frmFeeResult::cmdDEL_LINE_Click(int)
{
    commitPendingEdit();
    const int row = std::max(1, trg_Detl_grid->currentRow());
    DeleteFeeLine(row);
    trg_Detl_grid->ReBind();
}

// The tick is one of the calculation's inputs, so the lines are calculated again at once; the
// setting is then kept for the next time the window opens.
void frmFeeResult::chkLAST_FEE_Click()
{
    LoadFeeGrid();
    SaveCarryOverSetting();
}

void frmFeeResult::cmdCLASS_NO_Click()
{
    // Stays empty, and so sets no limit, unless both year and month are filled. With 113 and 3 the
    // search keeps classes that end on or after 1 March 2024, since ROC year 113 is 2024.
    QString condition;
    const QString y = txtFEE_YM_YY->text().trimmed();
    const QString m = txtFEE_YM_MM->text().trimmed();
    if (!y.isEmpty() && !m.isEmpty())
        // A class saved without an end date holds '' or NULL: it runs on.
        condition = "(END_DATE Is Null Or END_DATE = '' Or END_DATE >= " +
                    SqlLiteral(RocToAdYearMonth(y + TwoDigitMonth(m)) + "01") + ")";
    classes::ClassSearchOutcome outcome;
    const QString picked = classes::SearchClass(txtCLASS_NO->text(), condition, txtCLASS_NO, &outcome, this);
    if (outcome == classes::ClassSearchOutcome::NoMatch) {
        trg_Detl_grid->ReBind();
        return;
    }
    // Setting the text from code does not count as leaving the box, so the class details and the
    // lines are loaded here explicitly. After a cancel the focus returns to the search button.
    if (!picked.isEmpty()) {
        txtCLASS_NO->setText(picked);
        QueryClassInfo();
        LoadFeeGrid();
    } else if (outcome == classes::ClassSearchOutcome::Cancelled) {
        cmdCLASS_NO->setFocus();
        QApplication::processEvents();
    }
}

// Opens one of the two change dialogs once a chain of checks has passed: year and month, class,
// later months, upload file, receipts. The first check that fails ends the method, and the grid is
// then left untouched.
void frmFeeResult::changeDialog(bool amount)
{
    const QString what = amount ? QStringLiteral("【收費金額變更】") : QStringLiteral("【收費項目變更】");
    const QString y = txtFEE_YM_YY->text().trimmed();
    const QString m = txtFEE_YM_MM->text().trimmed();
    if (y.isEmpty() || m.isEmpty()) {
        Refuse(QStringLiteral("請先輸入【年月】！"));
        QApplication::processEvents();
        (y.isEmpty() ? txtFEE_YM_YY : txtFEE_YM_MM)->setFocus();
        return;
    }
    if (txtCLASS_NO->text().isEmpty()) {
        Refuse(QStringLiteral("請先輸入【班級】！"));
        QApplication::processEvents();
        txtCLASS_NO->setFocus();
        return;
    }
    const QString roc = RocYearMonthOf(y, m);
    if (roc.isEmpty())
        return;
    // The fee tables are searched by AD year and month, so the ROC value is converted once here
    // and used in the three counts below.
    const QString feeYm = RocToAdYearMonth(roc);
    const QString cls = SqlLiteral(txtCLASS_NO->text());
    bool ok = true;
    // An unreadable count or file name refuses, as a found one would (its statement box was shown).
    const QString later =
        FetchSingleValue("Select Count(*) From FeeResult Where CLASS_NO=" + cls + " And FEE_YM>" + SqlLiteral(feeYm), &ok);
    if (!ok)
        return;
    // Only the latest calculated month of a class may be changed: with lines for April on file, a
    // change to March is refused.
    if (later.toLongLong() > 0) {
        Refuse(QStringLiteral("此年月非最後一次計算年月，不可執行") + what + QStringLiteral("的功能！"));
        QApplication::processEvents();
        return;
    }
    // IfNull and Trim make NULL, empty and blank file names count alike as not uploaded, so one
    // line with a real name is enough to refuse.
    const QString uploaded = FetchSingleValue("Select Count(*) From FeeResult Where CLASS_NO=" + cls + " And FEE_YM=" +
                                                  SqlLiteral(feeYm) + " And Trim(IfNull(UPLOAD_FILE,''))<>''",
                                              &ok);
    if (!ok)
        return;
    if (uploaded.toLongLong() > 0) {
        Refuse(QStringLiteral("已產生上傳檔案，不可執行") + what + QStringLiteral("的功能！"));
        QApplication::processEvents();
        return;
    }
    const QString receipts = FetchSingleValue(
        "Select Count(*) From FeeReceive Where CLASS_NO=" + cls + " And FEE_YM=" + SqlLiteral(feeYm), &ok);
    if (!ok)
        return;
    if (receipts.toLongLong() > 0) {
        Refuse(QStringLiteral("此班級在此年月已有收費資料，不可執行") + what + QStringLiteral("的功能！"));
        QApplication::processEvents();
        return;
    }
    // The dialogs' constructors take just the parent, so class and month travel in these globals
    // and must be set before a dialog is built.
    gChnFeeYm = feeYm;
    gChnClassNo = txtCLASS_NO->text();
    if (amount) {
        frmFeeResultChnAmt dialog(this);
        ShowModal(&dialog);
    } else {
        frmFeeResultChnCode dialog(this);
        ShowModal(&dialog);
    }
    // Runs however the dialog was closed, so the grid shows the lines calculated afresh after a
    // possible change.
    LoadFeeGrid();
}

void frmFeeResult::cmdChnFeeCode_Click() { changeDialog(false); }
void frmFeeResult::cmdChnFeeAmt_Click() { changeDialog(true); }
