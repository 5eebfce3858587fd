/*
 * Runs a dialog that prints chosen fee items for a range of fee months. The constructor builds the
 * controls, then fills the two month lists and the item grid from the database; gRptID must be set
 * beforehand, since rights, signers and the print branch depend on it. Choices live solely as
 * marks in the grid cells, and chosenCodes() reads them back through feeCodes_, which runs
 * parallel to the rows. Print tests the right, then WriteFeeItemBook checks the inputs and passes
 * the codes and raw months to the workbook writer.
 */
#include "frmReportE.h"

#include "FeeItemReport.h"
#include "FeeItemWorkbook.h"
#include "ReportFrame.h"
#include "ListGrid.h"
#include "ListLoaders.h"
#include "MessagePort.h"
#include "ReportWindowParts.h"
#include "RunState.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basOdbc.h"
#include "basProcess.h"
#include "basRights.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace reports;

namespace {
const QString kCheck = QStringLiteral("檢查");
// Columns count from 0, with the running number in column 0, while the methods here number data
// rows from 1.
constexpr int kChosenCol = 1;
constexpr int kCodeCol = 2;
}  // namespace

frmReportE::frmReportE(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReportE"));
    setWindowTitle(QStringLiteral("依收費項目分析列印"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("新細明體"));
    f.setPointSizeF(11.25);
    setFont(f);
    setFixedSize(Twips(11880), Twips(8190));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    actions_ = new MaintenanceActions(
        this, layout, {QStringLiteral("End"), QStringLiteral("Print"), QStringLiteral("Clear"), QStringLiteral("Help")});
    // Clear is created above and connected below but stands in neither menu list.
    actions_->arrangeMenus({{QStringLiteral("mnuFile|檔案"), {QStringLiteral("End")}},
                            {QString(), {QStringLiteral("Print"), QStringLiteral("Help")}}});
    ConnectKeys(actions_, {
                {QStringLiteral("End"), [this] { reject(); }},
                {QStringLiteral("Print"), [this] { mnuPrint_Click(); }},
                {QStringLiteral("Clear"), [this] { ClearChoices(); }},
                {QStringLiteral("Help"), [this] { mnuHelp_Click(); }}});

    auto* body = new QWidget(this);
    layout->addWidget(body, 1);
    auto label = [body](const QString& text, int left, int top, int width, bool red = false) {
        return PlaceLabel(body, text, left, top, width, red);
    };
    auto combo = [body](const char* name, int left) {
        auto* c = new QComboBox(body);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(Twips(left), Twips(360), Twips(1500), Twips(330));
        SetFieldConventions(c, true);
        return c;
    };
    label(QStringLiteral("學費年月："), 360, 360, 1400, true);
    cboFEE_YM_St = combo("cboFEE_YM_St", 1800);
    label(QStringLiteral("～"), 3400, 360, 300, true);
    cboFEE_YM_End = combo("cboFEE_YM_End", 3750);

    grdPROG = new ListGrid(body);
    grdPROG->setObjectName(QStringLiteral("grdPROG"));
    grdPROG->setGeometry(Twips(360), Twips(1005 - 300), Twips(11160), Twips(5985));
    // A Qt view does not take ownership of its delegate, so the grid is also given as its parent
    // and deletes it.
    grdPROG->setItemDelegate(new CentredPictureDelegate(grdPROG));
    grdPROG->setFormatString(QStringLiteral("^ 序號 |^　選擇　　|<收費項目代碼|<收費項目名稱　　　　　　　 |<期/月費|<備註　　　　　　　　　　　 "));
    grdPROG->horizontalHeader()->setFixedHeight(Twips(420));
    grdPROG->verticalHeader()->setDefaultSectionSize(Twips(420));
    // Qt reports rows from 0 and grdPROG_Click expects them from 1. A click on the first item's
    // mark arrives as (0, 1) and is passed on as (1, 1).
    connect(grdPROG, &QTableWidget::cellClicked, this, [this](int r, int c) { grdPROG_Click(r + 1, c); });

    // The tick-all box over the heading of the 選擇 column.
    chkPRN = new QCheckBox(body);
    chkPRN->setObjectName(QStringLiteral("chkPRN"));
    // Placed from the grid's position and the width of column 0 as they are now. The grid must
    // therefore be set up first, and a later change of that width does not move the box.
    chkPRN->setGeometry(grdPROG->x() + grdPROG->colWidth(0) + Twips(780), grdPROG->y() + Twips(90), Twips(300), Twips(240));
    chkPRN->hide();
    // Uses clicked, which fires on a user's click but not on setChecked; ClearChoices depends on
    // this difference.
    connect(chkPRN, &QCheckBox::clicked, this, &frmReportE::chkPRN_Click);

    label(QStringLiteral("報表簽核人員："), 360, 7050 - 300, 1800);
    txtRPT_SIGN = new QLineEdit(body);
    txtRPT_SIGN->setObjectName(QStringLiteral("txtRPT_SIGN"));
    txtRPT_SIGN->setGeometry(Twips(2200), Twips(7050 - 300), Twips(8000), Twips(330));
    label(QStringLiteral("（例如：園長,主任,經辦）") + QChar(0x3000) + QStringLiteral("中間以半形逗號隔開"), 2200,
          7410 - 300, 8000);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("stbStatus"));
    status_ = new QLabel(statusBar);
    statusBar->addWidget(status_, 1);
    statusBar->addPermanentWidget(new QLabel(QStringLiteral("CAPS"), statusBar));
    statusBar->addPermanentWidget(new QLabel(QStringLiteral("NUM"), statusBar));
    layout->addWidget(statusBar);
    // The form's height holds its controls under the menu and tool bars here too: the body as
    // high as its last line needs, the bars on top of it.
    int bars = layout->menuBar() ? layout->menuBar()->sizeHint().height() : 0;
    // The menu bar is not among the layout's items, so its height was taken separately above. The
    // loop adds the remaining items except the body.
    for (int i = 0; i < layout->count(); ++i)
        if (layout->itemAt(i)->widget() != body)
            bars += layout->itemAt(i)->sizeHint().height();
    // The body needs 7110 for the top of the last line, 330 for its height and 120 below it, 7560
    // twips in all. The window takes that plus the bars, or 8190 twips if that is more.
    setFixedSize(Twips(11880), std::max(Twips(8190), bars + Twips(7410 - 300 + 330 + 120)));
    InstallFieldConventions(this);

    // Opening: centred, the rights and the remembered signers of the report, the lists.
    CenterForm(this);
    LoadUserRights(gRptID, gUserID);
    txtRPT_SIGN->setText(LoadSignerText(gUserID, gRptID));
    LoadFeeMonthLists();
    LoadFeeItemGrid();
    chkPRN->show();
    // The tick-all box and the grid are siblings in the body, so it must be raised to stay visible
    // above the heading.
    chkPRN->raise();
}

void frmReportE::ReportStatus(const QString& text) { ShowStatusText(status_, text); }

void frmReportE::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("依收費項目分析列印.doc")); }

void frmReportE::LoadFeeMonthLists()
{
    LoadFeeMonths(QStringLiteral("FeeResult"));
    // Element 0 of the global lists is dropped here and from the display texts below alike. List
    // entry 0 then shows gFeeYmDisp[1], and feeYms_[0] holds the matching raw month gFeeYmList[1].
    feeYms_ = gFeeYmList.mid(1);
    for (QComboBox* list : {cboFEE_YM_St, cboFEE_YM_End}) {
        list->clear();
        list->addItems(gFeeYmDisp.mid(1));
        if (list->count() > 0)
            list->setCurrentIndex(0);
    }
}

// Fills the grid and feeCodes_ in step, one entry in each for every record. Reader columns count
// from 1 in the order of the Select. Period types "1" and "2" are shown as words, and another
// value appears as stored.
void frmReportE::LoadFeeItemGrid()
{
    SetHourglass();
    grdPROG->setRows(1);
    feeCodes_.clear();
    OdbcReader r(QStringLiteral("Select FEE_CODE, FEE_DESC, PERD_TYPE, REMK ") + QStringLiteral(" From CodeFee ") +
                 QStringLiteral(" Order By FEE_CODE "));
    while (r.next()) {
        QString perd = r.text(3);
        if (perd == QLatin1String("1"))
            perd = QStringLiteral("期費");
        else if (perd == QLatin1String("2"))
            perd = QStringLiteral("月費");
        // Appended before the row is added, so the list's size is already the new row's number:
        // the third record gives 3, both as the printed number and as the row for setChosen.
        feeCodes_ << r.text(1);
        grdPROG->addRow({QString::number(feeCodes_.size()), QString(), r.text(1), r.text(2), perd, r.text(4)});
        setChosen(int(feeCodes_.size()), false);
    }
    SetNormalPointer();
}

void frmReportE::setChosen(int row, bool chosen)
{
    QTableWidgetItem* item = grdPROG->item(row - 1, kChosenCol);
    // A cell without an item gets one first, as the mark needs an item to be stored on. setItem
    // hands its ownership to the grid.
    if (!item) {
        item = new QTableWidgetItem;
        grdPROG->setItem(row - 1, kChosenCol, item);
    }
    SetChosenMark(item, chosen);
}

bool frmReportE::isChosen(int row) const { return IsChosenMark(grdPROG->item(row - 1, kChosenCol)); }

void frmReportE::grdPROG_Click(int row, int col)
{
    // Every click on the 選擇 column counts: the Qt grid raises no stray click when it opens.
    if (col != kChosenCol || row < 1 || row > grdPROG->rowCount())
        return;
    // Flips this row alone. The tick-all box keeps its state, so it may be ticked while some rows
    // are not chosen.
    setChosen(row, !isChosen(row));
    grdPROG->viewport()->update();
}

// Writes the box's state to every data row, replacing earlier single choices. A column other than
// the mark column changes nothing.
void frmReportE::SetAllFeeItems(QCheckBox* box, int column)
{
    const bool chosen = box->isChecked();
    if (column != kChosenCol)
        return;
    for (int r = 1; r <= grdPROG->rowCount(); ++r)
        setChosen(r, chosen);
    grdPROG->viewport()->update();
}

void frmReportE::chkPRN_Click() { SetAllFeeItems(chkPRN, kChosenCol); }

void frmReportE::ClearChoices()
{
    chkPRN->setChecked(false);
    // setChecked does not raise clicked, so the rows have to be cleared by an explicit call.
    SetAllFeeItems(chkPRN, kChosenCol);
}

// Translates the selected entry into its raw month through feeYms_. With an empty list the index
// is -1 and the result is an empty string.
QString frmReportE::monthOf(const QComboBox* list) const
{
    const int i = list->currentIndex();
    return i >= 0 && i < feeYms_.size() ? feeYms_[i] : QString();
}

QString frmReportE::startMonth() const { return monthOf(cboFEE_YM_St); }
QString frmReportE::endMonth() const { return monthOf(cboFEE_YM_End); }

QStringList frmReportE::chosenCodes() const
{
    QStringList codes;
    // Bounded by both the rows and the loaded codes, so feeCodes_[r - 1] stays within the list.
    for (int r = 1; r <= grdPROG->rowCount() && r <= feeCodes_.size(); ++r)
        if (isChosen(r))
            codes << feeCodes_[r - 1];
    return codes;
}

bool frmReportE::CheckFeeItemInputs()
{
    // The reports:: prefix is required: inside this class the bare name would find the member
    // function instead. The check gets the displayed month texts and the number of chosen items,
    // whereas the writer gets raw months and codes.
    const reports::FeeItemCheck r =
        reports::CheckFeeItemInputs(cboFEE_YM_St->currentText(), cboFEE_YM_End->currentText(), int(chosenCodes().size()));
    if (r.ok)
        return true;
    ShowMessage(r.message, kCheck, MsgPort::Icon::Information);
    // findChild with a null name matches any child widget, so the name is also tested before the
    // focus moves.
    if (QWidget* w = findChild<QWidget*>(r.focus); w && !r.focus.isEmpty())
        w->setFocus();
    return false;
}

// Only the id "Report_21" leads to a writer; under another id, Print ends here without a message.
void frmReportE::mnuPrint_Click()
{
    if (!HasRight(QStringLiteral("Print"), false)) {
        ShowMessage(QStringLiteral("無列印權限！"), kCheck, MsgPort::Icon::Information);
        return;
    }
    if (gRptID == QLatin1String("Report_21"))
        WriteFeeItemBook();
}

// Class number and name are passed empty, since this window has no class input. A failed check
// returns before writing and leaves lastWorkbook_ as it was; otherwise the status line is cleared
// at the end.
void frmReportE::WriteFeeItemBook()
{
    const ReportRun run = BeginRun(QString(), QString(), txtRPT_SIGN->text(), [this](const QString& t) { ReportStatus(t); });
    if (!CheckFeeItemInputs())
        return;
    HourGlass wait;
    lastWorkbook_ = WriteFeeItemWorkbook(chosenCodes(), startMonth(), endMonth(), run);
    ReportStatus(QString());
}
