/*
 * Builds and runs a fixed-size dialog that calculates one class month. Leaving the year, month or
 * class box, or picking a class, leads to LoadFeeGrid, which reads the boxes, runs CalculateMonth
 * and puts the lines into the global gDetailData store behind a hidden grid. Code that changes the
 * store has to rebind the grid afterwards. state_ records which class and month the stored rows
 * belong to and is handed to SaveAnalysisGrid on a save, so rows and record are cleared together.
 * QueryClassInfo has to run before LoadFeeGrid, because it wipes both.
 */
#include "frmReportD.h"

#include "ClassPick.h"
#include "ColumnTable.h"
#include "Currency.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "FeeCalc.h"
#include "FeeCalcPreview.h"
#include "FeeWindowParts.h"
#include "LookupGrid.h"
#include "MessagePort.h"
#include "RunState.h"
#include "WindowConventions.h"
#include "basDate.h"
#include "basProcess.h"
#include "basRights.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <iterator>

using namespace feeanalysis;

namespace {
const QString kTitle = QStringLiteral("每月學費計算資料分析列印");
const QString kCheck = QStringLiteral("檢查");
constexpr int kWidthTwips = 11805;
constexpr int kHeightTwips = 3720;
// One constant gives both the rows of a cleared store and the limit handed to PutLinesIntoGrid,
// which keeps the two in step.
constexpr int kGridRows = 1000;

QFont BoxFont() { return QFont(QStringLiteral("新細明體"), 11); }

QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

QLineEdit* Box(const char* name, QWidget* parent, const QRect& at)
{
    auto* b = new QLineEdit(parent);
    // The object name is the key by which box() finds the field later, so renaming it here breaks
    // lookups by name.
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(BoxFont());
    b->setGeometry(at);
    return b;
}

// A locked class information box: grey, read only, still in the focus order, no yellow and no
// Enter of the typed boxes.
QLineEdit* InfoBox(const char* name, QWidget* parent, const QRect& at)
{
    QLineEdit* b = Box(name, parent, at);
    b->setReadOnly(true);
    QPalette p = b->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    b->setPalette(p);
    SetFieldConventions(b, false);
    return b;
}

QLabel* Label(const QString& text, QWidget* parent, const QRect& at, Qt::Alignment align, const QColor& colour)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(at);
    l->setAlignment(align | Qt::AlignTop);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

QPushButton* Button(const char* name, const QString& caption, QWidget* parent, const QRect& at)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(BoxFont());
    b->setGeometry(at);
    b->setFocusPolicy(Qt::StrongFocus);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box
    // could then press one of them.
    b->setAutoDefault(false);
    return b;
}
}  // namespace

// The order matters: the widgets come first, then the tab order and connections that refer to
// them, and last the form load, which defines the columns before building and formatting the grid.
frmReportD::frmReportD(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReportD"));
    // No minimise or maximise button is requested, in keeping with the fixed size.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The size is locked: the user sees the boxes, never the fee lines below them.
    setFixedSize(Twips(kWidthTwips), Twips(kHeightTwips));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("mnuBar"));
    // Takes the handler as a member function pointer, so one lambda serves all the menu entries; a
    // null pointer leaves the action unconnected.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, void (frmReportD::*slot)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (slot)
            connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
        return a;
    };
    QMenu* file = menuBar_->addMenu(QStringLiteral("檔案"));
    file->setObjectName(QStringLiteral("mnuFile"));
    item(file, "mnuEnd", QStringLiteral("離開"), &frmReportD::mnuEnd_Click);
    QMenu* data = menuBar_->addMenu(QStringLiteral("資料"));
    data->setObjectName(QStringLiteral("mnuData"));
    item(data, "mnuSave", QStringLiteral("存檔"), &frmReportD::mnuSave_Click);
    item(data, "mnuDelete", QStringLiteral("刪除"), nullptr);
    data->addSeparator();
    item(data, "mnuClear", QStringLiteral("清畫面"), &frmReportD::mnuClear_Click);
    QAction* help = menuBar_->addAction(QStringLiteral("輔助說明"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, &frmReportD::mnuHelp_Click);
    layout->setMenuBar(menuBar_);

    // This widget has no layout of its own: everything inside it is placed by explicit geometry,
    // while the outer layout only stacks it above the status bar.
    auto* body = new QWidget(this);
    layout->addWidget(body, 1);
    // The toolbar End, Preview and Help, with the preview button and the save status on it.
    tbrList = new MaintenanceActions(this, nullptr, {"End", "Preview", "Help"});
    // The helper brings its own menu bar, which would otherwise compete with menuBar_ built above.
    tbrList->menuBar()->hide();
    tbrList->action("Preview")->setText(QStringLiteral("預覽"));
    for (const char* key : {"End", "Preview", "Help"})
        tbrList->action(QString::fromLatin1(key))->setObjectName(QStringLiteral("tbr") + QString::fromLatin1(key));
    QToolBar* bar = tbrList->toolbar();
    // Moving the toolbar into body makes the geometry set below count from the corner of body,
    // like that of the other controls.
    bar->setParent(body);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->insertSeparator(tbrList->action("Preview"));
    bar->insertSeparator(tbrList->action("Help"));
    bar->setGeometry(0, 0, Twips(kWidthTwips), Twips(465));
    connect(tbrList, &MaintenanceActions::triggered, this, &frmReportD::tbrList_ButtonClick);
    cmdPreview = Button("cmdPreview", QStringLiteral("學費列印預覽"), bar, TwipsRect(6945, 30, 2070, 375));
    txtSAVE_STATUS = Box("txtSAVE_STATUS", bar, TwipsRect(9285, 120, 1320, 255));
    txtSAVE_STATUS->setReadOnly(true);
    txtSAVE_STATUS->setFocusPolicy(Qt::NoFocus);
    txtSAVE_STATUS->setFrame(false);
    txtSAVE_STATUS->setAlignment(Qt::AlignCenter);
    txtSAVE_STATUS->setStyleSheet(QStringLiteral("background-color: rgb(255,0,0); color: white;"));
    txtSAVE_STATUS->setText(kNotSaved);
    // Stays hidden until a calculation finishes or a save reports a visible status through state_.
    txtSAVE_STATUS->hide();

    tabList = new QTabWidget(body);
    tabList->setObjectName(QStringLiteral("tabList"));
    // The page stays empty. The boxes are siblings of the tab control, not children of its page,
    // and being created after it they are stacked above it.
    tabList->addTab(new QWidget(tabList), QString());
    tabList->setGeometry(TwipsRect(150, 615, 11400, 1830));
    // The fields lie on the tab control, placed from its corner.
    auto InTab = [](int left, int top, int width, int height) { return TwipsRect(150 + left, 615 + top, width, height); };
    const QColor red(255, 0, 0);
    Label(QStringLiteral("年月："), body, InTab(210, 570, 795, 360), Qt::AlignRight, red);
    // For example, 1065, 525 inside the tab control becomes 150 + 1065 = 1215 and 615 + 525 = 1140
    // twips inside body.
    txtFEE_YM_YY = Box("txtFEE_YM_YY", body, InTab(1065, 525, 645, 330));
    Label(QStringLiteral("/"), body, InTab(1740, 570, 150, 360), Qt::AlignHCenter, red);
    txtFEE_YM_MM = Box("txtFEE_YM_MM", body, InTab(1965, 525, 645, 330));
    Label(QStringLiteral("（民國）"), body, InTab(2670, 570, 1005, 360), Qt::AlignLeft, Qt::black);
    Label(QStringLiteral("班級："), body, InTab(210, 1005, 795, 360), Qt::AlignRight, red);
    txtCLASS_NO = Box("txtCLASS_NO", body, InTab(1065, 930, 2025, 360));
    cmdCLASS_NO = Button("cmdCLASS_NO", QStringLiteral("..."), body, InTab(3150, 1050, 630, 255));
    QFont bold = cmdCLASS_NO->font();
    bold.setBold(true);
    cmdCLASS_NO->setFont(bold);
    cmdCLASS_NO->setCursor(Qt::PointingHandCursor);
    txtCLASS_NAME_CHI = InfoBox("txtCLASS_NAME_CHI", body, InTab(3825, 930, 2025, 360));
    txtCLASS_TYPE_DESC = InfoBox("txtCLASS_TYPE_DESC", body, InTab(5895, 930, 1560, 360));
    txtST_DATE = InfoBox("txtST_DATE", body, InTab(7500, 930, 1320, 360));
    txtEND_DATE = InfoBox("txtEND_DATE", body, InTab(8865, 930, 1320, 360));
    txtEND_YN_DESC = InfoBox("txtEND_YN_DESC", body, InTab(10230, 930, 870, 360));
    // The fee grid and the line buttons lie below the part of the tab control that the window
    // shows: never seen, the buttons still reached with Tab.
    trg_Detl_grid = new DetailGrid(body);
    trg_Detl_grid->setObjectName(QStringLiteral("trg_Detl_grid"));
    trg_Detl_grid->setGeometry(TwipsRect(120, 2400, 11100, 3000));
    trg_Brng_grid = new LookupGrid(body);
    trg_Brng_grid->setObjectName(QStringLiteral("trg_Brng_grid"));
    trg_Detl_grid->setLookupGrid(trg_Brng_grid);
    // The top edge is 615 + 5600 = 6215 twips down, well past the window height of 3720.
    cmdADD_LINE = Button("cmdADD_LINE", QStringLiteral("Add Line"), body, InTab(1200, 5600, 1200, 375));
    cmdDEL_LINE = Button("cmdDEL_LINE", QStringLiteral("Del Line"), body, InTab(120, 5600, 1000, 375));

    stbStatus = new QStatusBar(this);
    stbStatus->setObjectName(QStringLiteral("stbStatus"));
    stbStatus->setSizeGripEnabled(false);
    statusPanel_ = new QLabel(stbStatus);
    statusPanel_->setObjectName(QStringLiteral("stbStatusPanel1"));
    stbStatus->addWidget(statusPanel_, 1);
    stbStatus->addPermanentWidget(new QLabel(QStringLiteral("CAPS"), stbStatus));
    stbStatus->addPermanentWidget(new QLabel(QStringLiteral("NUM"), stbStatus));
    layout->addWidget(stbStatus);

    QWidget* order[] = {txtFEE_YM_YY, txtFEE_YM_MM,  txtCLASS_NO, txtCLASS_NAME_CHI, txtCLASS_TYPE_DESC,
                        txtST_DATE,   txtEND_DATE,   txtEND_YN_DESC, tabList,        cmdADD_LINE,
                        cmdDEL_LINE,  cmdCLASS_NO,   cmdPreview};
    // Links each neighbouring pair, 12 links for the 13 widgets; the call after the loop joins the
    // last to the first and closes the ring.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    setTabOrder(cmdPreview, txtFEE_YM_YY);

    // The lambda drops the checked flag that clicked carries and passes the index 0, the only one
    // the handler acts on.
    connect(cmdADD_LINE, &QPushButton::clicked, this, [this] { cmdADD_LINE_Click(0); });
    connect(cmdDEL_LINE, &QPushButton::clicked, this, [this] { cmdDEL_LINE_Click(0); });
    connect(cmdCLASS_NO, &QPushButton::clicked, this, &frmReportD::cmdCLASS_NO_Click);
    connect(cmdPreview, &QPushButton::clicked, this, &frmReportD::cmdPreview_Click);
    // Only these three boxes start work when left; eventFilter tells them apart by the watched
    // pointer.
    for (QLineEdit* b : {txtCLASS_NO, txtFEE_YM_YY, txtFEE_YM_MM})
        b->installEventFilter(this);
    InstallFieldConventions(this);
    // Lets code that receives state_ write to this window's status panel without knowing the
    // dialog class.
    state_.reportStatus = [this](const QString& text) { ReportStatus(text); };

    // Form_Load
    CenterForm(this);
    gCurrentProgId = QStringLiteral("FeeResult");
    LoadUserRights(gRptID, gUserID);
    // FormatFeeGrid looks ID_NO up in the column table, where an absent name gives 0, so the
    // columns have to be defined first.
    DefineAnalysisGridFields();
    BuildDetailGrid(trg_Detl_grid, 0);
    FormatFeeGrid();
    // The grids are never shown.
    trg_Detl_grid->hide();
    trg_Brng_grid->hide();
    state_.newStudNo.clear();
    state_.newNameChi.clear();
    txtFEE_YM_YY->setFocus();
}

frmReportD::~frmReportD() = default;

void frmReportD::FormatFeeGrid()
{
    feecalc::FormatFeeWindow(kTitle, {this, stbStatus, tabList, cmdDEL_LINE, cmdADD_LINE, trg_Detl_grid, trg_Brng_grid});
    trg_Detl_grid->setFieldHidden(FieldIndex(QStringLiteral("ID_NO")), true);
    feecalc::SetFieldWidths(trg_Detl_grid, {{"STUD_NO", 1215}, {"NAME_CHI", 1035}, {"ID_NO", 1425}, {"FEE_CODE", 870},
                                            {"FEE_DESC", 1275}, {"ORI_FEE_AMT", 1125}, {"ADJ_AMT", 900},
                                            {"FEE_AMT", 915}, {"ADJ_CODE", 870}, {"ADJ_DESC", 1290}, {"REMK", 3015},
                                            {"UPLOAD_DATE", 1050}});
}

// The search covers nested children too, so it also finds txtSAVE_STATUS inside the toolbar; an
// unknown name gives null.
QLineEdit* frmReportD::box(const QString& name) const { return findChild<QLineEdit*>(name); }

// isHidden reports the box's own flag. isVisible would also be false whenever the dialog itself is
// not on screen.
bool frmReportD::saveStatusVisible() const { return !txtSAVE_STATUS->isHidden(); }

QString frmReportD::saveStatusText() const { return txtSAVE_STATUS->text(); }

QString frmReportD::statusText() const { return statusPanel_->text(); }

void frmReportD::ReportStatus(const QString& msg) { ShowStatusText(statusPanel_, msg); }

// Returns the texts exactly as typed; trimming and checking are left to the users of the result.
MonthInputs frmReportD::inputs() const
{
    return MonthInputs{txtCLASS_NO->text(), txtFEE_YM_YY->text(), txtFEE_YM_MM->text()};
}

// Keeps the box and its copy in state_ equal. mnuSave_Click relies on this to show what the save
// left in state_.
void frmReportD::showStatusBox(bool visible, const QString& text)
{
    state_.statusVisible = visible;
    state_.statusText = text;
    txtSAVE_STATUS->setText(text);
    txtSAVE_STATUS->setVisible(visible);
}

void frmReportD::clearRows()
{
    // Field k lives in store column k + 1, so the store needs one column more than there are
    // fields: 12 fields take 13 columns. The grid is not told; the caller has to rebind it.
    gDetailData.create(kGridRows, ColumnTable.count() + 1, true);
}

classes::ClassBoxes frmReportD::classBoxes() const
{
    return {txtCLASS_NAME_CHI, txtCLASS_TYPE_DESC, txtST_DATE, txtEND_DATE, txtEND_YN_DESC};
}

void frmReportD::clearClassBoxes() { classBoxes().clear(); }

// Goes with every clearRows call in this class; otherwise state_ would still name a class month
// whose rows are gone.
void frmReportD::forgetCalculation()
{
    state_.loadedClass.clear();
    state_.loadedYm.clear();
    state_.loadedRows = RowsStamp{};
}

void frmReportD::LoadFeeGrid()
{
    // Hides the status but keeps its text. The clearing below comes before the input check, so
    // incomplete input leaves an empty grid and not the rows of an earlier month.
    showStatusBox(false, txtSAVE_STATUS->text());
    clearRows();
    trg_Detl_grid->ReBind();
    forgetCalculation();
    // One snapshot serves the whole run. The processEvents calls below can let the boxes change,
    // so the record at the end is taken from this copy and not read again.
    const MonthInputs in = inputs();
    // Returns without a message; telling the user about a wrong month is left to yearMonthLeft.
    if (in.classNo.trimmed().isEmpty() || feecalc::RocYearMonthOf(in.year, in.month).isEmpty())
        return;
    MonthCalc r;
    {
        HourGlass wait;
        ReportStatus(QStringLiteral("【前期餘額】資料搜尋中 ..."));
        r = CalculateMonth(in);
        feecalc::PutLinesIntoGrid(r.lines, kGridRows);
        trg_Detl_grid->ReBind();
        // Lets pending repaints happen while the wait cursor is still up.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    ReportStatus(QString());
    // The lines are already in the grid at this point, but without Done no class month is recorded
    // and the status box stays hidden.
    if (r.status != MonthCalc::Done)
        return;
    // These three fields describe the rows now in the store and are set only here, together, after
    // a finished calculation.
    state_.loadedClass = in.classNo;
    state_.loadedYm = r.feeYm;
    state_.loadedRows = r.stamp;
    showStatusBox(true, r.statusText);
}

// Replaces the class details and empties the rows without rebinding the grid. Both callers in this
// class go straight on to LoadFeeGrid, which rebinds; a new caller has to do the same.
void frmReportD::QueryClassInfo()
{
    HourGlass wait;
    ReportStatus(QStringLiteral("資料搜尋中，請稍候 ..."));
    clearClassBoxes();
    clearRows();
    forgetCalculation();
    classBoxes().show(classes::ReadClassInfo(txtCLASS_NO->text()));
    ReportStatus(QString());
}

bool frmReportD::eventFilter(QObject* watched, QEvent* event)
{
    if (IsBoxLeft(event)) {
        if (watched == txtCLASS_NO)
            txtCLASS_NO_LostFocus();
        else if (watched == txtFEE_YM_YY)
            txtFEE_YM_YY_LostFocus();
        else if (watched == txtFEE_YM_MM)
            txtFEE_YM_MM_LostFocus();
    }
    // The event is only observed: the base class still decides, so the box carries out its own
    // focus handling.
    return QDialog::eventFilter(watched, event);
}

// One match reloads the class and its fees, even if the number has not changed. An empty box or a
// count of 0 falls through to the clearing at the end.
void frmReportD::txtCLASS_NO_LostFocus()
{
    if (!txtCLASS_NO->text().isEmpty()) {
        const int n = classes::CountClassesNumbered(txtCLASS_NO->text());
        if (n == 1) {
            QueryClassInfo();
            LoadFeeGrid();
        }
        if (n != 0)  // one, several, or a count that could not be read (its box was shown)
            return;
    }
    clearClassBoxes();
    clearRows();
    forgetCalculation();
    trg_Detl_grid->ReBind();
}

void frmReportD::yearMonthLeft()
{
    // With one half of the month still blank the user is probably on the way to the other box, so
    // nothing is reported or loaded.
    if (txtFEE_YM_YY->text().trimmed().isEmpty() || txtFEE_YM_MM->text().trimmed().isEmpty())
        return;
    if (feecalc::RocYearMonthOf(txtFEE_YM_YY->text(), txtFEE_YM_MM->text()).isEmpty())
        ShowMessage(QStringLiteral("年月輸入錯誤，請更正！"), kCheck, MsgPort::Icon::Information);
    // Runs after a wrong month as well: LoadFeeGrid then clears the old rows and stops at its own
    // check, so they cannot pass for the month now typed.
    if (!txtCLASS_NO->text().trimmed().isEmpty())
        LoadFeeGrid();
}

void frmReportD::txtFEE_YM_YY_LostFocus() { yearMonthLeft(); }

void frmReportD::txtFEE_YM_MM_LostFocus()
{
    // The month is rewritten before yearMonthLeft reads the box, so the check and the calculation
    // see the normalised text. A blank box is left blank.
    if (!txtFEE_YM_MM->text().trimmed().isEmpty())
        txtFEE_YM_MM->setText(feecalc::TwoDigitMonth(txtFEE_YM_MM->text()));
    yearMonthLeft();
}

void frmReportD::cmdCLASS_NO_Click()
{
    classes::ClassSearchOutcome outcome;
    const QString picked = classes::SearchClass(txtCLASS_NO->text(), QString(), txtCLASS_NO, &outcome, this);
    if (outcome == classes::ClassSearchOutcome::NoMatch) {
        trg_Detl_grid->ReBind();
        return;
    }
    if (!picked.isEmpty()) {
        // Setting the text does not count as leaving the box, so the lookup and the calculation
        // have to be started here.
        txtCLASS_NO->setText(picked);
        QueryClassInfo();
        LoadFeeGrid();
    } else if (outcome == classes::ClassSearchOutcome::Cancelled) {
        cmdCLASS_NO->setFocus();
        QApplication::processEvents();
    }
}

// The keys must match the strings given to MaintenanceActions in the constructor; an unknown key
// does nothing.
void frmReportD::tbrList_ButtonClick(const QString& key)
{
    if (key == QStringLiteral("End"))
        mnuEnd_Click();
    else if (key == QStringLiteral("Preview"))
        cmdPreview_Click();
    else if (key == QStringLiteral("Help"))
        mnuHelp_Click();
}

void frmReportD::mnuSave_Click()
{
    // Takes the boxes as they are now, while loadedClass and loadedYm still hold what was
    // calculated, so the save receives both.
    state_.in = inputs();
    AnalysisSaveOutcome out;
    {
        // The block ends the wait cursor before the focus moves or the status changes.
        HourGlass wait;
        out = SaveAnalysisGrid(state_);
    }
    // After a save the status comes from state_; otherwise out.focus names the box to return to,
    // and any value not listed leaves the focus alone.
    if (out.saved)
        showStatusBox(state_.statusVisible, state_.statusText);
    else if (out.focus == feecalc::Focus::ClassNo)
        txtCLASS_NO->setFocus();
    else if (out.focus == feecalc::Focus::Year)
        txtFEE_YM_YY->setFocus();
    else if (out.focus == feecalc::Focus::Month)
        txtFEE_YM_MM->setFocus();
    trg_Detl_grid->ReBind();
}

void frmReportD::cmdPreview_Click()
{
    feecalc::PreviewToExcel(txtFEE_YM_YY->text(), txtFEE_YM_MM->text(), txtCLASS_NAME_CHI->text());
}

// Year and month stay, so entering the next class number is enough to calculate again.
void frmReportD::mnuClear_Click()
{
    txtCLASS_NO->clear();
    clearClassBoxes();
    clearRows();
    forgetCalculation();
    trg_Detl_grid->ReBind();
    showStatusBox(false, txtSAVE_STATUS->text());
    txtCLASS_NO->setFocus();
}

void frmReportD::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("分析報表.doc")); }

void frmReportD::mnuEnd_Click() { close(); }

void frmReportD::cmdADD_LINE_Click(int index)
{
    if (index != 0)
        return;
    // The line goes in at the grid's current row, row 1 while nothing moves it; the store grows
    // rather than lose its last line.
    gDetailData.insertLine(std::max(1, trg_Detl_grid->currentRow()));
    trg_Detl_grid->ReBind();
}

void frmReportD::cmdDEL_LINE_Click(int index)
{
    if (index != 0)
        return;
    // Uses the same row rule as cmdADD_LINE_Click: a current row of 0 or less counts as row 1.
    const int row = std::max(1, trg_Detl_grid->currentRow());
    // The tests run in this order and only the first reason is shown. A line with an ORI_FEE_AMT
    // of 500 is refused for its amount even if it has also been uploaded.
    if (!feecalc::AmountOf(feecalc::Cell(row, QStringLiteral("ORI_FEE_AMT"))).isZero())
        ShowMessage(QStringLiteral("此筆資料有設定應收金額，不可刪除！"), kCheck, MsgPort::Icon::Information);
    else if (!feecalc::Cell(row, QStringLiteral("UPLOAD_DATE")).trimmed().isEmpty())
        ShowMessage(QStringLiteral("此筆資料已上傳，不可刪除！"), kCheck, MsgPort::Icon::Information);
    else
        gDetailData.deleteLine(row);
    trg_Detl_grid->ReBind();
}
