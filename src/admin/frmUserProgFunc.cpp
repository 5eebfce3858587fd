/*
 * Edits the rights of one account as a grid of marks, with a row per program and a column per
 * right. The constructor builds the columns, then the account list, then the program rows, all
 * unmarked; choosing an account sets the marks from its stored right keys. Double clicks, the
 * boxes in the head row and the two select buttons change marks in the grid only. mnuSave_Click
 * collects the marked cells into pairs of program id and right letter and hands them to
 * SaveUserRights, so the grid items are the sole store of unsaved changes.
 */
#include "frmUserProgFunc.h"

#include "AdminUi.h"
#include "ListGrid.h"
#include "WindowConventions.h"
#include "MessagePort.h"
#include "RunState.h"
#include "basProcess.h"
#include "basRights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kCheck = QStringLiteral("檢查");
// Columns 4 to 8 are the rights, and their order must match kRightLetters: column c stands for the
// letter at c - 4, so column 4 is the first letter and column 8 the fifth. The format string and
// the box names in the constructor follow the same order.
constexpr int kFirstRightCol = 4;
constexpr int kLastRightCol = 8;
}  // namespace

frmUserProgFunc::frmUserProgFunc(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserProgFunc"));
    setWindowTitle(QStringLiteral("權限資料"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("新細明體"));
    f.setPointSizeF(11.25);
    setFont(f);
    resize(Twips(14400), Twips(8400));  // the longest program name shown whole

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* actions = new MaintenanceActions(
        this, layout, {QStringLiteral("End"), QStringLiteral("Save"), QStringLiteral("Clear"), QStringLiteral("Help")});
    admin::ArrangeMenus(*actions, {{QStringLiteral("mnuFile|檔案"), {QStringLiteral("End")}},
                                   {QStringLiteral("mnuData|資料"),
                                    {QStringLiteral("Save"), QStringLiteral("-"), QStringLiteral("Clear")}},
                                   {QString(), {QStringLiteral("Help")}}});
    connect(actions, &MaintenanceActions::triggered, this, &frmUserProgFunc::tbrList_ButtonClick);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(Twips(300), Twips(120), Twips(300), Twips(120));
    auto* userLabel = new QLabel(QStringLiteral("帳號："), this);
    {
        QPalette p = userLabel->palette();
        p.setColor(QPalette::WindowText, BgrColor(0x000000FF));
        userLabel->setPalette(p);
    }
    cboUSER_ = new QComboBox(this);
    cboUSER_->setObjectName(QStringLiteral("cboUSER"));
    QFont fixed(QStringLiteral("細明體"));
    fixed.setPointSizeF(11.25);
    fixed.setStyleHint(QFont::Monospace);
    cboUSER_->setFont(fixed);
    cboUSER_->setMinimumWidth(Twips(3000));
    auto* all = new QPushButton(QStringLiteral("全選"), this);
    all->setObjectName(QStringLiteral("cmdALL"));
    auto* none = new QPushButton(QStringLiteral("全不選"), this);
    none->setObjectName(QStringLiteral("cmdNO"));
    top->addWidget(userLabel);
    top->addWidget(cboUSER_);
    top->addStretch();
    top->addWidget(all);
    top->addWidget(none);
    layout->addLayout(top);
    // activated fires only when the user picks an entry, not on setCurrentIndex, so filling or
    // clearing the list does not load rights. Picking the same account again does fire it, which
    // reloads the stored rights and drops unsaved marks.
    connect(cboUSER_, &QComboBox::activated, this, [this] { cboUSER_Click(); });
    connect(all, &QPushButton::clicked, this, &frmUserProgFunc::cmdALL_Click);
    connect(none, &QPushButton::clicked, this, &frmUserProgFunc::cmdNO_Click);

    auto* grid = new ListGrid(this);
    grdPROG_ = grid;
    grdPROG_->setObjectName(QStringLiteral("grdPROG"));
    // Without this a double click would open a text editor in the cell; here it has to toggle the
    // mark through grdPROG_DblClick instead.
    grdPROG_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPROG_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdPROG_->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPROG_->verticalHeader()->setDefaultSectionSize(Twips(420));
    grdPROG_->horizontalHeader()->setFixedHeight(Twips(420));
    // setItemDelegate does not take ownership, so the grid is also passed as the parent and
    // deletes the delegate.
    grdPROG_->setItemDelegate(new CentredPictureDelegate(grdPROG_));
    layout->addWidget(grdPROG_, 1);
    connect(grdPROG_, &QTableWidget::cellDoubleClicked, this, [this] { grdPROG_DblClick(); });

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("stbStatus"));
    status_ = new QLabel(statusBar);
    statusBar->addWidget(status_, 1);
    statusBar->addPermanentWidget(new QLabel(QStringLiteral("CAPS"), statusBar));
    statusBar->addPermanentWidget(new QLabel(QStringLiteral("NUM"), statusBar));
    layout->addWidget(statusBar);

    CenterForm(this);
    // The rights loaded here are those of the logged-in user on this window, not those of the
    // account being edited. They come before any click can reach the HasRight tests in
    // mnuSave_Click.
    LoadUserRights(QStringLiteral("UserProgFunc"), gUserID);

    // Nine heads give columns 0 to 8. They must exist before FillRightsGrid places items and
    // before column 2 is hidden.
    grid->setFormatString(QStringLiteral("^ 序號 |^　　類別　　|<程式編號　　　|<程式名稱　　　　　　　　　　　　　　　　　　　　　　　　   |"
                                                  "^  新增　  |^  修改　  |^  刪除　  |^  查詢　  |^  列印　  "));
    // Hidden but still filled: cboUSER_Click and mnuSave_Click read the program id from this
    // column.
    grdPROG_->setColumnHidden(2, true);  // the program id: width 0, never seen

    FillUserList();
    FillRightsGrid();

    const char* names[] = {"chkADD", "chkUPD", "chkDEL", "chkQRY", "chkPRN"};
    for (int i = 0; i < 5; ++i) {
        // The boxes are children of the grid itself, not of its viewport, so they lie over the
        // head row and placeColumnBoxes has to work out their position by hand. The clicked signal
        // is used because it comes from the user and not from setChecked.
        auto* box = new QCheckBox(grdPROG_);
        box->setObjectName(QString::fromLatin1(names[i]));
        box->hide();
        const int column = kFirstRightCol + i;
        connect(box, &QCheckBox::clicked, this, [this, box, column] { SetRightsColumn(box, column); });
        columnBoxes_ << box;
    }
    placeColumnBoxes();
}

void frmUserProgFunc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The boxes are placed again at show time, because the sizes measured in the constructor were
    // taken before the window was laid out.
    placeColumnBoxes();
}

void frmUserProgFunc::placeColumnBoxes()
{
    // In the head row: past the first four columns and 660 twips, then one right column apart.
    int left = grdPROG_->frameWidth();
    // A hidden column takes no room on screen, so column 2 adds 0 here.
    for (int c = 0; c < kFirstRightCol; ++c)
        left += grdPROG_->isColumnHidden(c) ? 0 : grdPROG_->columnWidth(c);
    left += Twips(660) - grdPROG_->horizontalScrollBar()->value();
    for (int i = 0; i < columnBoxes_.size(); ++i) {
        // The step between boxes is the width of column 4 alone, so the five right columns must
        // stay equally wide. The third box, for example, stands two such widths after the first.
        columnBoxes_[i]->move(left + i * grdPROG_->columnWidth(kFirstRightCol), Twips(90));
        columnBoxes_[i]->raise();
        columnBoxes_[i]->show();
    }
}

void frmUserProgFunc::ReportStatus(const QString& text) { admin::ShowStatus(status_, text); }

void frmUserProgFunc::tbrList_ButtonClick(const QString& key)
{
    if (key == QLatin1String("End"))
        mnuEnd_Click();
    else if (key == QLatin1String("Save"))
        mnuSave_Click();
    else if (key == QLatin1String("Clear"))
        mnuClear_Click();
    else if (key == QLatin1String("Help"))
        mnuHelp_Click();
}

void frmUserProgFunc::mnuEnd_Click() { close(); }
void frmUserProgFunc::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("權限資料.doc")); }

void frmUserProgFunc::FillUserList()
{
    SetHourglass();
    cboUSER_->clear();
    // The account id travels as item data; the visible text from UserListText is for reading only
    // and is not parsed back.
    for (const ActiveUser& u : LoadActiveUsers())
        cboUSER_->addItem(UserListText(u), u.userId);
    // A combo box selects its first entry when items are added to an empty list. Resetting to -1
    // leaves no account chosen, which the save and load handlers test for.
    cboUSER_->setCurrentIndex(-1);
    SetNormalPointer();
}

void frmUserProgFunc::FillRightsGrid()
{
    SetHourglass();
    // Spans survive a change of rows, so the merged category cells of an earlier fill have to go
    // before the new rows arrive.
    grdPROG_->clearSpans();
    grdPROG_->setRowCount(0);
    const QList<RightsProgram> programs = LoadRightsPrograms();
    grdPROG_->setRowCount(int(programs.size()));
    for (int r = 0; r < programs.size(); ++r) {
        const QStringList texts{QString::number(r + 1), programs[r].category, programs[r].progId, programs[r].progDesc};
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(c < 2 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
            grdPROG_->setItem(r, c, item);
        }
        for (int c = kFirstRightCol; c <= kLastRightCol; ++c) {
            // Every right cell needs an item before it can carry a mark, because setMarked returns
            // without effect where there is none. Rows count from 0 for the table and from 1 for
            // setMarked, hence r + 1.
            grdPROG_->setItem(r, c, new QTableWidgetItem);
            setMarked(r + 1, c, false);
        }
    }
    mergeCategories();
    SetNormalPointer();
}

void frmUserProgFunc::mergeCategories()
{
    // Equal neighbouring cells of the category column stand as one.
    int start = 0;
    const int rows = grdPROG_->rowCount();
    for (int r = 1; r <= rows; ++r) {
        // The end test comes first so that no item is read past the last row. With categories A,
        // A, A, B, row 3 differs and rows 0 to 2 become one span; at r = 4 the single B row gets
        // none. Only neighbours merge, so a category that returns further down forms a second
        // block.
        if (r == rows || grdPROG_->item(r, 1)->text() != grdPROG_->item(start, 1)->text()) {
            if (r - start > 1)
                grdPROG_->setSpan(start, 1, r - start, 1);
            start = r;
        }
    }
}

bool frmUserProgFunc::isMarked(int row, int column) const
{
    const QTableWidgetItem* item = grdPROG_->item(row - 1, column);
    return IsChosenMark(item);
}

void frmUserProgFunc::setMarked(int row, int column, bool marked)
{
    QTableWidgetItem* item = grdPROG_->item(row - 1, column);
    if (!item)
        return;
    SetChosenMark(item, marked);
}

void frmUserProgFunc::cboUSER_Click()
{
    if (cboUSER_->currentIndex() < 0)
        return;
    SetHourglass();
    const QSet<QString> keys = LoadUserRightKeys(cboUSER_->currentData().toString());
    for (int r = 1; r <= grdPROG_->rowCount(); ++r) {
        const QString progId = grdPROG_->item(r - 1, 2)->text();
        // Every cell is set either way, not just the granted ones, so no marks of the previously
        // chosen account remain.
        for (int c = kFirstRightCol; c <= kLastRightCol; ++c)
            setMarked(r, c, keys.contains(RightKey(progId, kRightLetters.mid(c - kFirstRightCol, 1))));
    }
    grdPROG_->viewport()->update();
    SetNormalPointer();
}

void frmUserProgFunc::SetRightsColumn(QCheckBox* box, int column)
{
    const bool marked = box->isChecked();
    for (int r = 1; r <= grdPROG_->rowCount(); ++r)
        setMarked(r, column, marked);
    grdPROG_->viewport()->update();
}

void frmUserProgFunc::cmdALL_Click()
{
    SetHourglass();
    for (int r = 1; r <= grdPROG_->rowCount(); ++r)
        for (int c = kFirstRightCol; c <= kLastRightCol; ++c)
            setMarked(r, c, true);
    SetNormalPointer();
}

void frmUserProgFunc::cmdNO_Click()
{
    SetHourglass();
    for (int r = 1; r <= grdPROG_->rowCount(); ++r)
        for (int c = kFirstRightCol; c <= kLastRightCol; ++c)
            setMarked(r, c, false);
    SetNormalPointer();
}

void frmUserProgFunc::grdPROG_DblClick()
{
    const int c = grdPROG_->currentColumn();
    const int r = grdPROG_->currentRow() + 1;
    // With no current cell currentRow is -1, which makes r 0 and ends here. Double clicks on the
    // number, category or name columns are ignored as well.
    if (r < 1 || c < kFirstRightCol || c > kLastRightCol)
        return;
    setMarked(r, c, !isMarked(r, c));
}

void frmUserProgFunc::mnuSave_Click()
{
    // Any one of the three rights is enough to save; the refusal needs all of them to be missing.
    if (!HasRight(QStringLiteral("Delete"), false) && !HasRight(QStringLiteral("Update"), false)
        && !HasRight(QStringLiteral("Add"), false)) {
        ShowMessage(QStringLiteral("無存檔權限！"), kCheck, MsgPort::Icon::Information);
        return;
    }
    if (cboUSER_->currentIndex() < 0) {
        ShowMessage(QStringLiteral("請先選擇【帳號】！"), kCheck, MsgPort::Icon::Information);
        cboUSER_->setFocus();
        return;
    }
    SetHourglass();
    ReportStatus(QStringLiteral("存檔中 ..."));
    // The list holds the marked cells only, so a right that was unmarked shows up merely by its
    // absence. With nothing marked an empty list is still passed on.
    QList<QPair<QString, QString>> rights;
    for (int r = 1; r <= grdPROG_->rowCount(); ++r)
        for (int c = kFirstRightCol; c <= kLastRightCol; ++c)
            if (isMarked(r, c))
                rights.append({grdPROG_->item(r - 1, 2)->text(), kRightLetters.mid(c - kFirstRightCol, 1)});
    const bool saved = SaveUserRights(cboUSER_->currentData().toString(), rights);
    SetNormalPointer();
    ReportStatus(QString());
    if (saved)
        ShowMessage(QStringLiteral("存檔完畢！"), kCheck, MsgPort::Icon::Information);
}

void frmUserProgFunc::mnuClear_Click()
{
    SetHourglass();
    // Dropping the account first means that the emptied grid cannot be saved over its rights:
    // mnuSave_Click refuses until an account is chosen again.
    cboUSER_->setCurrentIndex(-1);
    for (int r = 1; r <= grdPROG_->rowCount(); ++r)
        for (int c = kFirstRightCol; c <= kLastRightCol; ++c)
            setMarked(r, c, false);
    grdPROG_->viewport()->update();
    cboUSER_->setFocus();
    SetNormalPointer();
}
