/*
 * Shows the ClassMaster rows that gClassPickWhere selects and returns the chosen number through a
 * global. The constructor builds the widgets and runs the query once, so the condition has to be
 * set before the dialog is created. A double click and the OK button both end in cmdOK_Click,
 * which closes the dialog only when it has a class number to hand back.
 */
#include "frmClassMasterSelect.h"

#include "ListGrid.h"
#include "RunState.h"
#include "WindowConventions.h"
#include "basDate.h"
#include "basOdbc.h"
#include "basProcess.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmClassMasterSelect::frmClassMasterSelect(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClassMasterSelect"));
    setWindowTitle(QStringLiteral("請挑選一筆符合條件的班級資料"));
    setWindowFlags((windowFlags() | Qt::WindowCloseButtonHint) &
                   ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowContextHelpButtonHint));
    resize(Twips(9600), Twips(5400));

    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("請挑選一筆符合條件的班級資料："), this);
    caption->setObjectName(QStringLiteral("lblCAPTION"));
    layout->addWidget(caption);

    grdClass_ = new ListGrid(this);
    grdClass_->setObjectName(QStringLiteral("grdClass"));
    grdClass_->setSelectionMode(QAbstractItemView::SingleSelection);
    grdClass_->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(grdClass_, 1);
    connect(grdClass_, &QTableWidget::cellDoubleClicked, this, [this] { cmdOK_Click(); });

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdCANCEL"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &frmClassMasterSelect::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmClassMasterSelect::cmdCANCEL_Click);

    CenterForm(this);
    grdClass_->setFormatString(QStringLiteral(
        "^　序號　|<班級編號　　|<班級名稱　　　|<班級類別　　　|<起始日期　　|<結束日期　　|<結束否　"));
    FillClassList();
    // Cleared on opening, so that leaving by cancel or the close button cannot hand back a number
    // from an earlier pick.
    gPickClassNo.clear();
}

void frmClassMasterSelect::FillClassList()
{
    HourGlass wait;
    grdClass_->setRowCount(0);
    // gClassPickWhere is appended as it stands, so it has to be a complete clause or empty. Max
    // keeps the subquery to one value even if a type code were listed twice.
    OdbcReader r(QStringLiteral("Select CLASS_NO, CLASS_NAME_CHI, "
                                "(Select Max(CLASS_TYPE_DESC) From CodeClassType "
                                "Where CodeClassType.CLASS_TYPE = ClassMaster.CLASS_TYPE), "
                                "ST_DATE, END_DATE, END_YN From ClassMaster ") +
                 gClassPickWhere);
    int n = 0;
    while (r.next()) {
        // Reader columns count from 1, so 6 is END_YN. A value other than Y or N is shown as
        // stored.
        QString ended = r.text(6);
        if (ended == QLatin1String("Y"))
            ended = QStringLiteral("是");
        else if (ended == QLatin1String("N"))
            ended = QStringLiteral("否");
        grdClass_->addRow({QString::number(++n), r.text(1), r.text(2), r.text(3),
                           FormatRocDate(AdToRocDate(r.text(4))), FormatRocDate(AdToRocDate(r.text(5))), ended});
    }
    if (n == 0)  // the list always has a row; its empty cells pick nothing
        grdClass_->addRow({QString(), QString(), QString(), QString(), QString(), QString(), QString()});
    // Starts on the class number, column 1. On the blank row that cell is empty, so OK does
    // nothing there.
    grdClass_->setCurrentCell(0, 1, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void frmClassMasterSelect::cmdOK_Click()
{
    const int r = grdClass_->currentRow();
    const int c = grdClass_->currentColumn();
    // The current cell must hold text as well as the class number cell read below; a blank cell
    // picks nothing.
    const QTableWidgetItem* cell = r >= 0 && c >= 0 ? grdClass_->item(r, c) : nullptr;
    if (!cell || cell->text().isEmpty())
        return;
    const QTableWidgetItem* no = grdClass_->item(r, 1);
    if (!no || no->text().isEmpty())
        return;
    gPickClassNo = no->text();
    accept();
}

void frmClassMasterSelect::cmdCANCEL_Click() { reject(); }
