/*
 * Lets the user tick the fee items that go together on one bill and enter that bill's number. The
 * result leaves through two globals, written just before accept(): gCombFeeCode gets the ticked
 * codes and gCombListSeq the number. The code list is emptied on opening and on cancel, so an
 * empty gCombFeeCode means that nothing was confirmed.
 */
#include "BillDialogs.h"

#include "BillRows.h"
#include "BillTools.h"
#include "ListGrid.h"
#include "MessagePort.h"
#include "RunState.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basProcess.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmFeeResultVirtualCombineCond::frmFeeResultVirtualCombineCond(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFeeResultVirtualCombineCond"));
    setWindowTitle(QStringLiteral("請挑選要放在同一帳單的收費項目"));
    auto* layout = new QVBoxLayout(this);
    grdFEE_CODE = new ListGrid(this);
    grdFEE_CODE->setObjectName(QStringLiteral("grdFEE_CODE"));
    layout->addWidget(grdFEE_CODE, 1);
    auto* row = new QHBoxLayout;
    auto* lbl = new QLabel(QStringLiteral("單據序號："), this);
    lbl->setObjectName(QStringLiteral("lblLINE_SEQ"));
    QPalette p = lbl->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    lbl->setPalette(p);
    row->addWidget(lbl);
    txtLIST_SEQ = new QLineEdit(this);
    txtLIST_SEQ->setObjectName(QStringLiteral("txtLIST_SEQ"));
    row->addWidget(txtLIST_SEQ);
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    ok->setObjectName(QStringLiteral("cmdNEXT_STEP"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdCANCEL"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &frmFeeResultVirtualCombineCond::cmdNEXT_STEP_Click);
    connect(cancel, &QPushButton::clicked, this, &frmFeeResultVirtualCombineCond::cmdCANCEL_Click);
    // A mouse release hands column 1 to ToggleGridCheck; the OK handler takes any text in that
    // column as a tick.
    connect(grdFEE_CODE, &ListGrid::mouseReleased, this, [this] { ToggleGridCheck(grdFEE_CODE, 1); });
    InstallFieldConventions(this);
    resize(Twips(6000), Twips(5000));

    // Form_Load
    CenterForm(this);
    grdFEE_CODE->setFormatString(QStringLiteral("^　序號　|^　選擇　|<代碼　　　　|<名稱　　　　　　　　　　　"));
    {
        HourGlass wait;
        const auto items = BillFeeItems();
        // Row 0 is the heading, so the items start at row 1: three items give rows 1 to 3, with
        // the code in column 2 and the name in column 3.
        grdFEE_CODE->setRows(1);
        int k = 0;
        for (const auto& [code, name] : items)
            grdFEE_CODE->addRow({QString::number(++k), QString(), code, name});
        // With no items a blank row 1 is still made, because setRow(1) below refers to it; having
        // no code, it is passed over on OK.
        if (items.isEmpty())
            grdFEE_CODE->setRows(2);
    }
    grdFEE_CODE->setRow(1);
    grdFEE_CODE->selectRows(1, 1);
    gCombFeeCode.clear();
}

void frmFeeResultVirtualCombineCond::cmdNEXT_STEP_Click()
{
    if (txtLIST_SEQ->text().isEmpty()) {
        ShowMessage(QStringLiteral("請輸入單據序號！"), bill::kCheckTitle, MsgPort::Icon::Information);
        txtLIST_SEQ->setFocus();
        return;
    }
    // The bill number is a whole number of 1 or more, as in the grid.
    const int seq = bill::BillNumber(txtLIST_SEQ->text());
    if (seq == 0) {
        ShowMessage(kBillNumberRefusal, bill::kCheckTitle, MsgPort::Icon::Information);
        txtLIST_SEQ->setFocus();
        return;
    }
    // Entry 0 is an empty filler so that the codes count from 1: two ticked items give a size of
    // 3, and a size of 1 means none was ticked.
    QStringList codes{QString()};
    for (int r = 1; r < grdFEE_CODE->rows(); ++r)
        if (!grdFEE_CODE->textMatrix(r, 1).isEmpty() && !grdFEE_CODE->textMatrix(r, 2).isEmpty())
            codes << grdFEE_CODE->textMatrix(r, 2);
    if (codes.size() == 1) {
        gCombFeeCode.clear();
        ShowMessage(QStringLiteral("請先選擇要合併在同一張繳款單的【收費項目】"), bill::kCheckTitle, MsgPort::Icon::Information);
        return;
    }
    gCombFeeCode = codes;
    gCombListSeq = QString::number(seq);
    accept();
}

void frmFeeResultVirtualCombineCond::cmdCANCEL_Click()
{
    // gCombListSeq keeps whatever it held; the empty code list is what marks the cancel.
    gCombFeeCode.clear();
    reject();
}
