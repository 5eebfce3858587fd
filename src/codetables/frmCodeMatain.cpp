/*
 * Runs the code-table window: builds its widgets, loads the current table into the grid, and
 * routes toolbar and menu actions to save, print, help or close. The constructor fixes the order:
 * rights and table definition first, then the grid built from them, then captions and layout, then
 * the first load. LoadCodeRows serves both the grid and the export, each with its own flag for a
 * partial read, and those flags decide whether a save or an export may go ahead. After a save
 * attempt that does not end as NotSaved, the grid is read again.
 */
#include "frmCodeMatain.h"

#include "RowsGuard.h"

#include "CellChecks.h"
#include "CodeTableEditor.h"
#include "CodeTableExport.h"
#include "ColumnTable.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "LookupGrid.h"
#include "MessagePort.h"
#include "ProgramDispatch.h"
#include "RunState.h"
#include "WindowConventions.h"
#include "basProcess.h"
#include "basRights.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

namespace {
// A twip is 1/1440 inch, so 12000 by 9000 comes to 800 by 600 pixels at 96 dpi.
constexpr int kMinWidthTwips = 12000;
constexpr int kMinHeightTwips = 9000;
// Three full-width spaces, put on both sides of the tab caption to widen the tab.
const QString kSpaces = QStringLiteral("　　　");
}  // namespace

frmCodeMatain::frmCodeMatain(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCodeMatain"));
    // Closing only hides the window; whoever created it, or its parent, has to delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFont(QFont(QStringLiteral("新細明體"), 12));
    setMinimumSize(Twips(kMinWidthTwips), Twips(kMinHeightTwips));
    resize(Twips(kMinWidthTwips), Twips(kMinHeightTwips));

    // Must exist before the menus below, which borrow its actions. Menu items and toolbar keys
    // therefore both arrive at tbrList_ButtonClick and pass the same rights tests.
    tbrList = new MaintenanceActions(this, nullptr, {"End", "Save", "Print", "Help"});
    tbrList->menuBar()->hide();
    connect(tbrList, &MaintenanceActions::triggered, this, &frmCodeMatain::tbrList_ButtonClick);

    // The menus: 檔案 (列印, 離開), 資料 (存檔), 輔助說明; the same actions as the toolbar keys.
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("mnuBar"));
    QMenu* file = menuBar_->addMenu(QStringLiteral("檔案"));
    file->setObjectName(QStringLiteral("mnuFile"));
    file->addAction(tbrList->action("Print"));
    file->addSeparator();
    file->addAction(tbrList->action("End"));
    QMenu* data = menuBar_->addMenu(QStringLiteral("資料"));
    data->setObjectName(QStringLiteral("mnuData"));
    data->addAction(tbrList->action("Save"));
    menuBar_->addAction(tbrList->action("Help"));

    tabList = new QTabWidget(this);
    tabList->setObjectName(QStringLiteral("tabList"));
    auto* page = new QWidget(tabList);
    tabList->addTab(page, QString());
    trg_Detl_grid = new DetailGrid(page);
    trg_Detl_grid->setObjectName(QStringLiteral("trg_Detl_grid"));
    trg_Brng_grid = new LookupGrid(page);
    trg_Brng_grid->setObjectName(QStringLiteral("trg_Brng_grid"));
    trg_Brng_grid->hide();
    trg_Detl_grid->setLookupGrid(trg_Brng_grid);
    cmdDEL_LINE = new QPushButton(QStringLiteral("Del Line"), page);
    cmdDEL_LINE->setObjectName(QStringLiteral("cmdDEL_LINE"));
    cmdADD_LINE = new QPushButton(QStringLiteral("Add Line"), page);
    cmdADD_LINE->setObjectName(QStringLiteral("cmdADD_LINE"));
    // The lambdas drop the bool that clicked carries and pass index 0, the only index the two
    // handlers act on.
    connect(cmdDEL_LINE, &QPushButton::clicked, this, [this] { cmdDEL_LINE_Click(0); });
    connect(cmdADD_LINE, &QPushButton::clicked, this, [this] { cmdADD_LINE_Click(0); });

    stbStatus = new QStatusBar(this);
    stbStatus->setObjectName(QStringLiteral("stbStatus"));
    stbStatus->setSizeGripEnabled(false);
    statusPanel_ = new QLabel(stbStatus);
    statusPanel_->setObjectName(QStringLiteral("stbStatusPanel1"));
    stbStatus->addWidget(statusPanel_, 1);
    stbStatus->addPermanentWidget(new QLabel(QStringLiteral("CAPS"), stbStatus));
    stbStatus->addPermanentWidget(new QLabel(QStringLiteral("NUM"), stbStatus));

    connect(trg_Detl_grid, &DetailGrid::cellCommitted, this, &frmCodeMatain::trg_Detl_grid_CellCommitted);
    connect(trg_Detl_grid, &DetailGrid::cellButtonClicked, this, &frmCodeMatain::trg_Detl_grid_ButtonClick);
    // Key presses go to the grid itself but mouse presses go to its viewport, so both need the
    // filter.
    trg_Detl_grid->installEventFilter(this);
    trg_Detl_grid->viewport()->installEventFilter(this);

    // Form_Load
    CenterForm(this);
    // Has to come before the HasRight test at the end of the constructor. Likewise DefineCodeTable
    // comes before BuildDetailGrid and SetupControls, since SetupControls sizes the columns of the
    // table defined here.
    LoadUserRights(gCurrentProgId, gUserID);
    DefineCodeTable();
    BuildDetailGrid(trg_Detl_grid, 0);
    SetupControls();
    // Called directly because Qt holds back the resize event of a window that is still hidden;
    // without it the children would have no layout until the first show.
    Form_Resize();
    if (HasRight(QStringLiteral("Query"), true))
        LoadCodeRows(QStringLiteral("Query"));
}

frmCodeMatain::~frmCodeMatain() = default;

// Needs the grid columns in place, because the widths set here override those BuildDetailGrid
// left. The fonts are set before the captions are measured.
void frmCodeMatain::SetupControls()
{
    setWindowTitle(gCurrentProgTitle + QStringLiteral("資料"));
    SetDefaultFont(stbStatus);
    SetTabDefaultFont(tabList);
    tabList->setTabText(0, kSpaces + gCurrentProgTitle + kSpaces);
    tabList->setCurrentIndex(0);
    SetDefaultFont(cmdDEL_LINE);
    SetDefaultFont(cmdADD_LINE);
    cmdDEL_LINE->setText(QStringLiteral("刪行"));
    cmdADD_LINE->setText(QStringLiteral("增加空行"));
    SetDefaultFont(trg_Detl_grid);
    SetDefaultFont(trg_Brng_grid);
    if (const CodeTableDef* t = CurrentCodeTable()) {
        // A column is never narrower than its caption: the Chinese captions are longer than
        // the few characters many codes take.
        QHeaderView* header = trg_Detl_grid->horizontalHeader();
        QFont bold = header->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        for (const CodeColumnDef& c : t->columns) {
            // FieldIndex counts from 1 and grid columns from 0, hence k - 1 below. A column of the
            // definition without a field gives 0 or less and is skipped.
            const int k = FieldIndex(c.name);
            if (k <= 0)
                continue;
            // A width given in the definition is taken as it stands, without measuring the
            // caption.
            if (c.widthTwips > 0) {
                trg_Detl_grid->setColumnWidth(k - 1, Twips(c.widthTwips));
                continue;
            }
            // The caption in bold plus one average character and 8 pixels. With a caption of 72
            // and an average of 8 the least width is 88: a column of 60 grows to 88, one of 100
            // stays.
            const int least = metrics.horizontalAdvance(c.caption) + metrics.averageCharWidth() + 8;
            if (trg_Detl_grid->columnWidth(k - 1) < least)
                trg_Detl_grid->setColumnWidth(k - 1, least);
        }
    }
}

// Without a current table only the status is cleared; rows and flags keep their values.
void frmCodeMatain::LoadCodeRows(const QString& mode)
{
    const CodeTableDef* t = CurrentCodeTable();
    if (!t) {
        ReportStatus(QString());
        return;
    }
    const CodeTableHooks hooks{[this](const QString& s) { ReportStatus(s); }, {}};
    bool whole = true;
    RowsStamp stamp;
    const CodeRows rows = ReadCodeRows(*t, hooks, &whole, &stamp);
    if (mode == QLatin1String("Query")) {
        gridIncomplete_ = !whole;
        // Only a grid load records the stamp. An export read leaves it alone, so a later save is
        // still compared with the rows the user is editing.
        SetCodeRowsAsLoaded(stamp);
        PutCodeRows(rows);
        trg_Detl_grid->ReBind();
    } else {
        exportIncomplete_ = !whole;
        exportRows_ = rows;
    }
    ReportStatus(QString());
}

QString frmCodeMatain::statusText() const { return statusPanel_->text(); }

void frmCodeMatain::ReportStatus(const QString& msg)
{
    ShowStatusText(statusPanel_, msg);
}

void frmCodeMatain::commitPendingEdit() { trg_Detl_grid->commitEdit(); }

// The open cell is committed first, so that text still being typed is not left out of the action.
void frmCodeMatain::tbrList_ButtonClick(const QString& key)
{
    commitPendingEdit();
    if (key == QLatin1String("End")) {
        mnuEnd_Click();
    } else if (key == QLatin1String("Save")) {
        // Any one of the three rights is enough to go on to the save. The tests pass false, and
        // the refusal is shown once here.
        if (HasRight(QStringLiteral("Delete"), false) || HasRight(QStringLiteral("Update"), false)
            || HasRight(QStringLiteral("Add"), false))
            mnuSave_Click();
        else
            ShowMessage(QStringLiteral("無存檔權限！"), QStringLiteral("檢查"), MsgPort::Icon::Information);
    } else if (key == QLatin1String("Print")) {
        if (HasRight(QStringLiteral("Print"), true))
            mnuPrint_Click();
    } else if (key == QLatin1String("Help")) {
        mnuHelp_Click();
    }
}

void frmCodeMatain::mnuEnd_Click() { close(); }

// Commits again because it is public and can be called without passing through the toolbar
// handler.
void frmCodeMatain::mnuSave_Click()
{
    commitPendingEdit();
    if (gridIncomplete_) {
        // The save replaces the whole table: a grid that holds only part of it would drop the
        // rows that were not read. Refused; the table is read again.
        if (!HasSaveRight())
            return;
        ShowMessage(QStringLiteral("修改失敗！"), QStringLiteral("檢查"), MsgPort::Icon::Information);
        LoadCodeRows(QStringLiteral("Query"));
        return;
    }
    const CodeTableHooks hooks{[this](const QString& s) { ReportStatus(s); }, [this] { trg_Detl_grid->ReBind(); }};
    // On NotSaved the grid keeps the user's edits for another try. Any other result reloads, which
    // also takes a fresh stamp for the next save.
    if (SaveCodeTable(hooks) != CodeSaveResult::NotSaved)
        LoadCodeRows(QStringLiteral("Query"));
}

// The rows come from a new read into exportRows_, not from the grid, so edits not yet saved are
// not exported. Both early returns stand before SetHourglass, so the pointer is always set back.
void frmCodeMatain::mnuPrint_Click()
{
    if (!HasRight(QStringLiteral("Print"), true))
        return;
    const CodeTableDef* t = CurrentCodeTable();
    if (!t)
        return;
    SetHourglass();
    LoadCodeRows(QStringLiteral("Print"));
    // A table read part way (its box has been shown) is not handed out as the table.
    if (!exportIncomplete_)
        ExportCodeTable(*t, exportRows_, font());
    SetNormalPointer();
}

void frmCodeMatain::mnuHelp_Click()
{
    const CodeTableDef* t = CurrentCodeTable();
    OpenHelpDocument(t ? t->helpDocument() : QString());
}

void frmCodeMatain::cmdADD_LINE_Click(int index)
{
    if (index == 0)
        InsertGridLine(trg_Detl_grid);
}

void frmCodeMatain::cmdDEL_LINE_Click(int index)
{
    if (index == 0)
        DeleteGridLine(trg_Detl_grid);
}

void frmCodeMatain::trg_Detl_grid_CellCommitted(int row, int entry, const QString& oldValue)
{
    CellChangeOptions options;
    options.zeroAmounts = true;
    HandleCellChange(trg_Detl_grid, row, entry, oldValue, options);
}

void frmCodeMatain::trg_Detl_grid_ButtonClick(int row, int entry)
{
    ShowLookupGridShort(this, entry, trg_Detl_grid, trg_Brng_grid, tabList);
}

// Clears the last status message at the next key or click. The event is passed on to the base
// class, so the grid still handles it.
bool frmCodeMatain::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == trg_Detl_grid || watched == trg_Detl_grid->viewport())
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress))
        ReportStatus(QString());
    return QDialog::eventFilter(watched, event);
}

void frmCodeMatain::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

// Places every child by hand; no Qt layout is used. Menu and toolbar are stacked from the top, the
// status bar sits at the bottom and the tab takes the space between.
void frmCodeMatain::Form_Resize()
{
    const int w = qMax(width(), Twips(kMinWidthTwips));
    const int h = qMax(height(), Twips(kMinHeightTwips));
    // On a visible window this resize can re-enter through resizeEvent. The inner call finds the
    // size already right, so it goes no deeper.
    if (w != width() || h != height())
        resize(w, h);

    int top = 0;
    menuBar_->setGeometry(0, 0, w, menuBar_->sizeHint().height());
    top += menuBar_->height();
    QToolBar* bar = tbrList->toolbar();
    bar->setGeometry(0, top, w, bar->sizeHint().height());
    top += bar->height();
    const int statusHeight = stbStatus->sizeHint().height();
    stbStatus->setGeometry(0, h - statusHeight, w, statusHeight);

    tabList->setGeometry(Twips(90), top, w - Twips(390), h - Twips(1725));
    const int tw = tabList->width();
    const int th = tabList->height();
    trg_Detl_grid->setGeometry(Twips(90), Twips(90), tw - Twips(420), th - Twips(1200));
    // The buttons belong to the page, whose origin lies below the tab bar, so the bar's height is
    // subtracted as well. With a tab height of 485, 585 twips as 39 pixels and a bar of 30, the
    // top is 416.
    const int buttonTop = th - Twips(585) - tabList->tabBar()->height();
    cmdDEL_LINE->setGeometry(tw - Twips(2580), buttonTop, Twips(1000), Twips(375));
    cmdADD_LINE->setGeometry(tw - Twips(1515), buttonTop, Twips(1300), Twips(375));
    // Keeps the buttons above the grid, their sibling on the page, should the two overlap.
    cmdDEL_LINE->raise();
    cmdADD_LINE->raise();
}

// The constructor reads gCurrentProgId and gCurrentProgTitle, so both must be set before the
// registered function is called.
void RegisterCodeTableWindow()
{
    RegisterWindow(QStringLiteral("frmCodeMatain"), [](QWidget* parent) { return new frmCodeMatain(parent); });
}
