/*
 * Lists the students who have fee lines in a month, lets the user mark them, and hands the marked
 * numbers with the signer block to PrintFeeSlips(). The constructor builds the window, proposes
 * the latest month found in FeeResult and loads the signer fields from CorpMaster.
 * cmdQUERY_Click() fills the grid, the mark methods write column 1, and mnuPrint_Click() reads
 * columns 1 and 2 back, so the grid itself is the only store of the selection. The signer block is
 * a frame laid over the window that is shown, saved and hidden by its own buttons.
 */
#include "frmFeeResultPrint.h"

#include "ClassPick.h"
#include "FeeSlipPrint.h"
#include "ListGrid.h"
#include "MessagePort.h"
#include "RunState.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"
#include "basProcess.h"
#include "basRights.h"
#include "frmStudentMasterBrowse.h"

#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kCheck = QStringLiteral("檢查");
void info(const QString& t) { ShowMessage(t, kCheck, MsgPort::Icon::Information); }

// Calls `f` when the watched box loses the focus.
class FocusOut : public QObject {
public:
    // The parent owns the filter, so it is deleted with the window whose methods the function
    // calls. The function runs before the box itself handles the event.
    FocusOut(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut)
            f_();
        return QObject::eventFilter(o, e);
    }
private:
    std::function<void()> f_;
};
}  // namespace

QLineEdit* frmFeeResultPrint::lockedBox(const char* name)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    // Besides being read-only, the box takes no focus, so the Tab key passes it by and the user
    // moves between the boxes that accept input.
    e->setFocusPolicy(Qt::NoFocus);
    e->setStyleSheet(QStringLiteral("background: #c0c0c0"));
    return e;
}

frmFeeResultPrint::frmFeeResultPrint(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFeeResultPrint"));
    setWindowTitle(QStringLiteral("收費單列印"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    QFont f(QStringLiteral("新細明體"));
    f.setPointSizeF(11.25);
    setFont(f);
    resize(Twips(11880), Twips(8190));

    auto* layout = new QVBoxLayout(this);
    // These strings come back as the key in tbrList_ButtonClick() and must be spelled the same in
    // both places.
    auto* actions = new MaintenanceActions(this, layout, {QStringLiteral("End"), QStringLiteral("Print"), QStringLiteral("Help")});
    connect(actions, &MaintenanceActions::triggered, this, &frmFeeResultPrint::tbrList_ButtonClick);

    auto* grid = new QGridLayout;
    auto label = [this](const QString& t, const char* colour) {
        auto* l = new QLabel(t, this);
        l->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(colour)));
        return l;
    };
    auto box = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto dots = [this](const char* name) {
        auto* b = new QPushButton(QStringLiteral("..."), this);
        b->setObjectName(QString::fromLatin1(name));
        QFont bf = b->font();
        bf.setBold(true);
        b->setFont(bf);
        // A push button in a QDialog is an auto-default button unless told otherwise, and Enter in
        // a line edit could then press it. The other plain buttons of this window are set the same
        // way.
        b->setAutoDefault(false);
        b->setFixedWidth(30);
        return b;
    };
    txtSTUD_ = box("txtSTUD");
    auto* cmdSTUD = dots("cmdSTUD_NO");
    txtSTUD_NAME_ = lockedBox("txtSTUD_NAME");
    grid->addWidget(label(QStringLiteral("學生："), "blue"), 0, 0);
    grid->addWidget(txtSTUD_, 0, 1);
    grid->addWidget(cmdSTUD, 0, 2);
    grid->addWidget(txtSTUD_NAME_, 0, 3);
    txtCLASS_NO_ = box("txtCLASS_NO");
    auto* cmdCLASS = dots("cmdCLASS_NO");
    txtCLASS_NAME_CHI_ = lockedBox("txtCLASS_NAME_CHI");
    txtCLASS_TYPE_DESC_ = lockedBox("txtCLASS_TYPE_DESC");
    txtST_DATE_ = lockedBox("txtST_DATE");
    txtEND_DATE_ = lockedBox("txtEND_DATE");
    txtEND_YN_DESC_ = lockedBox("txtEND_YN_DESC");
    grid->addWidget(label(QStringLiteral("班級："), "blue"), 1, 0);
    grid->addWidget(txtCLASS_NO_, 1, 1);
    grid->addWidget(cmdCLASS, 1, 2);
    auto* classInfo = new QHBoxLayout;
    for (QLineEdit* e : {txtCLASS_NAME_CHI_, txtCLASS_TYPE_DESC_, txtST_DATE_, txtEND_DATE_, txtEND_YN_DESC_})
        classInfo->addWidget(e);
    grid->addLayout(classInfo, 1, 3);
    txtFEE_YM_YY_ = box("txtFEE_YM_YY");
    txtFEE_YM_MM_ = box("txtFEE_YM_MM");
    auto* ym = new QHBoxLayout;
    ym->addWidget(txtFEE_YM_YY_);
    ym->addWidget(label(QStringLiteral("/"), "red"));
    ym->addWidget(txtFEE_YM_MM_);
    ym->addWidget(new QLabel(QStringLiteral("（民國）"), this));
    ym->addStretch();
    grid->addWidget(label(QStringLiteral("年月："), "red"), 2, 0);
    grid->addLayout(ym, 2, 1, 1, 3);
    layout->addLayout(grid);

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    auto* row = new QHBoxLayout;
    auto* cmdQUERY = button("cmdQUERY", QStringLiteral("查詢"));
    auto* cmdREMK = button("cmdREMK", QStringLiteral("修改表單列印資料"));
    row->addWidget(cmdQUERY);
    row->addWidget(cmdREMK);
    row->addStretch();
    layout->addLayout(row);
    grdStudent_ = new ListGrid(this);
    grdStudent_->setObjectName(QStringLiteral("grdStudent"));
    layout->addWidget(grdStudent_, 1);
    auto* marks = new QHBoxLayout;
    auto* cmdALL = button("cmdALL", QStringLiteral("全選"));
    auto* cmdNO = button("cmdNO", QStringLiteral("全不選"));
    marks->addWidget(cmdALL);
    marks->addWidget(cmdNO);
    marks->addStretch();
    layout->addLayout(marks);
    stbStatus_ = new QLabel(this);
    stbStatus_->setObjectName(QStringLiteral("stbStatus"));
    stbStatus_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(stbStatus_);

    // The signer block, laid over the window while it is edited.
    picREMK_ = new QFrame(this);
    picREMK_->setObjectName(QStringLiteral("picREMK"));
    static_cast<QFrame*>(picREMK_)->setFrameShape(QFrame::Box);
    picREMK_->setAutoFillBackground(true);
    picREMK_->resize(Twips(8130), Twips(3840));
    auto* pg = new QGridLayout(picREMK_);
    pg->addWidget(new QLabel(QStringLiteral("請輸入電子帳單上相關人員的【職稱】、【姓名】及【備註】："), picREMK_), 0, 0, 1, 4);
    // Narrow literals, hence the fromUtf8() below; reading them as Latin-1 would garble the
    // numerals.
    const char* nums[3] = {"一", "二", "三"};
    for (int i = 0; i < 3; ++i) {
        txtVOCA_DESC_[i] = new QLineEdit(picREMK_);
        txtVOCA_DESC_[i]->setObjectName(QStringLiteral("txtVOCA_DESC_%1").arg(i));
        txtVOCA_DESC_[i]->setMaxLength(3);
        txtNAME_CHI_[i] = new QLineEdit(picREMK_);
        txtNAME_CHI_[i]->setObjectName(QStringLiteral("txtNAME_CHI_%1").arg(i));
        txtNAME_CHI_[i]->setMaxLength(4);
        pg->addWidget(new QLabel(QStringLiteral("職稱（%1）：").arg(QString::fromUtf8(nums[i])), picREMK_), 1 + i, 0);
        pg->addWidget(txtVOCA_DESC_[i], 1 + i, 1);
        pg->addWidget(new QLabel(QStringLiteral("姓名（%1）：").arg(QString::fromUtf8(nums[i])), picREMK_), 1 + i, 2);
        pg->addWidget(txtNAME_CHI_[i], 1 + i, 3);
    }
    txtREMK_ = new QPlainTextEdit(picREMK_);
    txtREMK_->setObjectName(QStringLiteral("txtREMK"));
    // QPlainTextEdit has no length limit of its own, so a longer text is cut here: of 50 pasted
    // characters the first 45 stay. setPlainText() fires this signal again, but the second run
    // finds 45 and stops. It also puts the cursor at the start, so it is moved back to the end for
    // further typing.
    connect(txtREMK_, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = txtREMK_->toPlainText();
        if (t.size() > 45) {
            txtREMK_->setPlainText(t.left(45));
            txtREMK_->moveCursor(QTextCursor::End);
        }
    });
    SetFieldConventions(txtREMK_, true);
    pg->addWidget(new QLabel(QStringLiteral("備註："), picREMK_), 4, 0);
    pg->addWidget(txtREMK_, 4, 1, 1, 3);
    auto* pb = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("確定"), picREMK_);
    ok->setObjectName(QStringLiteral("cmdNEXT_STEP"));
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"), picREMK_);
    cancel->setObjectName(QStringLiteral("cmdCANCEL"));
    cancel->setAutoDefault(false);
    pb->addStretch();
    pb->addWidget(ok);
    pb->addWidget(cancel);
    pg->addLayout(pb, 5, 0, 1, 4);

    connect(cmdSTUD, &QPushButton::clicked, this, &frmFeeResultPrint::cmdSTUD_NO_Click);
    connect(cmdCLASS, &QPushButton::clicked, this, &frmFeeResultPrint::cmdCLASS_NO_Click);
    connect(cmdQUERY, &QPushButton::clicked, this, &frmFeeResultPrint::cmdQUERY_Click);
    connect(cmdREMK, &QPushButton::clicked, this, &frmFeeResultPrint::cmdREMK_Click);
    connect(cmdALL, &QPushButton::clicked, this, &frmFeeResultPrint::cmdALL_Click);
    connect(cmdNO, &QPushButton::clicked, this, &frmFeeResultPrint::cmdNO_Click);
    connect(ok, &QPushButton::clicked, this, &frmFeeResultPrint::cmdNEXT_STEP_Click);
    connect(cancel, &QPushButton::clicked, this, &frmFeeResultPrint::cmdCANCEL_Click);
    connect(grdStudent_, &ListGrid::mouseReleased, this, &frmFeeResultPrint::grdStudent_MouseUp);
    txtFEE_YM_MM_->installEventFilter(new FocusOut(this, [this] { txtFEE_YM_MM_LostFocus(); }));
    txtFEE_YM_YY_->installEventFilter(new FocusOut(this, [this] { txtFEE_YM_YY_LostFocus(); }));
    txtSTUD_->installEventFilter(new FocusOut(this, [this] { txtSTUD_LostFocus(); }));
    txtCLASS_NO_->installEventFilter(new FocusOut(this, [this] { txtCLASS_NO_LostFocus(); }));
    InstallFieldConventions(this);

    // Opening.
    CenterForm(this);
    // HasRight() is given neither program nor user, so the rights are loaded here before a command
    // can ask for one.
    LoadUserRights(QStringLiteral("FeeResultPrint"), gUserID);
    const QString last = FetchSingleValue(QStringLiteral("Select Max(FEE_YM) From FeeResult"));
    if (!last.isEmpty()) {
        // FEE_YM starts with a four-digit AD year and a two-digit month, while the boxes show the
        // ROC year: 202405 gives 2024 - 1911 = 113 and 05. With no fee lines at all both boxes
        // stay empty.
        txtFEE_YM_YY_->setText(QString::number(last.left(4).toInt() - 1911));
        txtFEE_YM_MM_->setText(last.mid(4, 2));
    }
    // One part per column, with ^ for centred, < for left and > for right. The order fixes the
    // column numbers used throughout: 0 row number, 1 mark, 2 student number, 3 name, 4 amount.
    grdStudent_->setFormatString(QStringLiteral("^　序號　|^　選擇　|<學生編號　　|<姓名　　　　|>　　應收學費"));
    grdStudent_->setFixedCols(1);
    // A header and one blank row are the empty state that listEmpty() recognises.
    grdStudent_->setRows(2);
    // Centres the frame from the sizes set above. At 15 twips a pixel these are 792 x 546 for the
    // window and 542 x 256 for the frame, which puts it at 125, 145.
    picREMK_->move((width() - picREMK_->width()) / 2, (height() - picREMK_->height()) / 2);
    picREMK_->hide();
    LoadSignerFields();
}

void frmFeeResultPrint::ReportStatus(const QString& text)
{
    ShowStatusText(stbStatus_, text);
}

void frmFeeResultPrint::ShowStudentName(const QString& studNo)
{
    txtSTUD_->setText(studNo);
    txtSTUD_NAME_->setText(
        FetchSingleValue(QStringLiteral("Select NAME_CHI From StudentMaster Where STUD_NO = ") + SqlLiteral(studNo)));
}

void frmFeeResultPrint::LoadSignerFields()
{
    // Everything is emptied first, so if CorpMaster gives no row the fields are blank and do not
    // keep the text of an earlier edit.
    for (int i = 0; i < 3; ++i) {
        txtVOCA_DESC_[i]->clear();
        txtNAME_CHI_[i]->clear();
    }
    txtREMK_->clear();
    OdbcReader r(QStringLiteral("Select PDF_VOCA_DESC_1, PDF_VOCA_DESC_2, PDF_VOCA_DESC_3, PDF_NAME_CHI_1, "
                                "PDF_NAME_CHI_2, PDF_NAME_CHI_3, PDF_REMK From CorpMaster"),
                 gDbc2, gStmt2);
    if (!r.next())
        return;
    // Columns count from 1 and follow the Select: titles are 1 to 3, names 4 to 6 and the remark
    // 7. For i = 2 that means columns 3 and 6.
    for (int i = 0; i < 3; ++i) {
        // A longer value saved elsewhere is shown whole.
        txtVOCA_DESC_[i]->setMaxLength(std::max(3, int(r.text(1 + i).size())));
        // The limit has to be raised before the text is set, because setText() cuts at the limit
        // in force.
        txtVOCA_DESC_[i]->setText(r.text(1 + i));
        txtNAME_CHI_[i]->setMaxLength(std::max(4, int(r.text(4 + i).size())));
        txtNAME_CHI_[i]->setText(r.text(4 + i));
    }
    // With signals blocked the 45-character cut does not run, so a longer saved remark is loaded
    // whole as well.
    txtREMK_->blockSignals(true);
    txtREMK_->setPlainText(r.text(7));
    txtREMK_->blockSignals(false);
}

void frmFeeResultPrint::ShowClassInfo()
{
    // Override cursors are stacked, so this call needs exactly one restore, made below once the
    // class has been read.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ReportStatus(QStringLiteral("資料搜尋中，請稍候 ..."));
    const classes::ClassBoxes boxes = classes::ClassBoxes::In(this);
    // Cleared before the read, so no detail of the previous class can remain in a box that show()
    // leaves alone.
    boxes.clear();
    boxes.show(classes::ReadClassInfo(txtCLASS_NO_->text()));
    QGuiApplication::restoreOverrideCursor();
    ReportStatus(QString());
}

// Checks the two boxes as one value and is called when either is left. While one is still empty it
// stays silent, so a user who moves from the year to the month gets no message halfway.
void frmFeeResultPrint::checkMonth()
{
    const QString y = txtFEE_YM_YY_->text().trimmed();
    const QString m = txtFEE_YM_MM_->text().trimmed();
    if (y.isEmpty() || m.isEmpty())
        return;
    // The check answers through the global gChkErr. It is reset first, or a Y left by an earlier
    // check would be read as the result of this one.
    gChkErr = QStringLiteral("N");
    // The month is padded to two digits: 113 and 5 become 11305. Text that is no number turns into
    // 00 and is left to the check to judge.
    QString ym = y + QString::number(m.toInt()).rightJustified(2, u'0');
    CheckRocYearMonth(ym);
    if (gChkErr == QLatin1String("Y"))
        info(QStringLiteral("年月輸入錯誤，請更正！"));
}

void frmFeeResultPrint::txtFEE_YM_MM_LostFocus()
{
    // Rewrites the month as two digits, 5 to 05, before checking. An empty box is left alone;
    // otherwise it would be filled with 00.
    const QString m = txtFEE_YM_MM_->text().trimmed();
    if (!m.isEmpty())
        txtFEE_YM_MM_->setText(QString::number(m.toInt()).rightJustified(2, u'0'));
    checkMonth();
}

void frmFeeResultPrint::txtFEE_YM_YY_LostFocus() { checkMonth(); }

void frmFeeResultPrint::txtSTUD_LostFocus()
{
    // Leaving the box looks nothing up. It only removes the name once the number is gone, so no
    // name stands beside an empty number.
    if (txtSTUD_->text().isEmpty())
        txtSTUD_NAME_->clear();
}

void frmFeeResultPrint::txtCLASS_NO_LostFocus()
{
    // The callback ignores the number it is given, because ShowClassInfo() reads the class box
    // itself.
    classes::LeaveClassBox(this, txtCLASS_NO_->text(), [this](const QString&) { ShowClassInfo(); });
}

void frmFeeResultPrint::cmdSTUD_NO_Click()
{
    txtSTUD_->setText(txtSTUD_->text().trimmed());
    // An empty result means that no student was settled on; the boxes then keep what they show.
    const QString no = FindTypedStudent(this, txtSTUD_->text(), QString(), true);
    if (!no.isEmpty())
        ShowStudentName(no.trimmed());
}

void frmFeeResultPrint::cmdCLASS_NO_Click()
{
    classes::SearchIntoClassBox(this, txtCLASS_NO_, [this](const QString& no) {
        // The number has to be in the box before ShowClassInfo() runs, since that method takes the
        // class from there.
        txtCLASS_NO_->setText(no);
        ShowClassInfo();
    });
}

void frmFeeResultPrint::cmdQUERY_Click()
{
    const bool noYear = txtFEE_YM_YY_->text().trimmed().isEmpty();
    const bool noMonth = txtFEE_YM_MM_->text().trimmed().isEmpty();
    if (noYear || noMonth) {
        info(QStringLiteral("請先輸入【年月】！"));
        if (noYear)
            txtFEE_YM_YY_->setFocus();
        if (noMonth)
            txtFEE_YM_MM_->setFocus();
        return;
    }
    const QString feeYm = FeeSlipMonth(txtFEE_YM_YY_->text(), txtFEE_YM_MM_->text());
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Cuts the grid down to its header, which also drops the marks of the previous list; the found
    // students are then appended.
    grdStudent_->setRows(1);
    // The name comes from a subselect with Max, which gives one value per student. It needs no
    // place in the Group By and cannot multiply the fee lines being summed, as a join with several
    // matching rows would.
    QString sql = QStringLiteral("Select R.STUD_NO, (Select Max(NAME_CHI) From StudentMaster S Where S.STUD_NO = R.STUD_NO), "
                                 "Sum(R.FEE_AMT) From FeeResult R Where R.FEE_YM = ")
                  + SqlLiteral(feeYm);
    // An empty box sets no limit, and both limits apply together when both are filled. They act
    // before the grouping, so with a class given the sum counts only that class's lines.
    if (!txtSTUD_->text().isEmpty())
        sql += QStringLiteral(" And R.STUD_NO = ") + SqlLiteral(txtSTUD_->text());
    if (!txtCLASS_NO_->text().isEmpty())
        sql += QStringLiteral(" And R.CLASS_NO = ") + SqlLiteral(txtCLASS_NO_->text());
    sql += QStringLiteral(" Group By R.STUD_NO Order By R.STUD_NO");
    // Serves as the running row number and afterwards as the count of students found. The block
    // around the reader ends it before the cursor is restored and a message can appear.
    int n = 0;
    {
        OdbcReader r(sql);
        while (r.next())
            grdStudent_->addRow({QString::number(++n), QString(), r.text(1), r.text(2),
                                 QString::number(Currency::fromText(r.text(3)).wholeUnits(Currency::Rounding::HalfAwayFromZero))});
    }
    QGuiApplication::restoreOverrideCursor();
    if (n == 0) {
        info(QStringLiteral("無符合條件之資料"));
        // Puts back the blank row below the header, so listEmpty() treats a query without results
        // like a window not yet queried.
        grdStudent_->setRows(2);
    }
    grdStudent_->selectRows(1, 1);
}

bool frmFeeResultPrint::listEmpty() const
{
    // The row count alone is not enough: a result of one student also has two rows, but then
    // column 2 holds a number.
    return grdStudent_->rows() == 2 && grdStudent_->textMatrix(1, 2).isEmpty();
}

void frmFeeResultPrint::grdStudent_MouseUp()
{
    // On the blank row a click does nothing, so a mark cannot be set where there is no student.
    if (!listEmpty())
        ToggleGridCheck(grdStudent_, 1);
}

void frmFeeResultPrint::cmdALL_Click()
{
    // Starts below the header and skips a row without a student number, so the blank row is never
    // marked. Any text in column 1 counts as a mark for mnuPrint_Click().
    for (int r = 1; r < grdStudent_->rows(); ++r)
        if (!grdStudent_->textMatrix(r, 2).trimmed().isEmpty())
            grdStudent_->setTextMatrix(r, 1, QStringLiteral("v"));
}

void frmFeeResultPrint::cmdNO_Click()
{
    for (int r = 1; r < grdStudent_->rows(); ++r)
        if (!grdStudent_->textMatrix(r, 2).trimmed().isEmpty())
            grdStudent_->setTextMatrix(r, 1, QString());
}

void frmFeeResultPrint::cmdREMK_Click()
{
    // Reads the saved values again on each opening, so editing starts from what CorpMaster holds;
    // raise() brings the frame above controls that would otherwise cover it.
    LoadSignerFields();
    picREMK_->raise();
    picREMK_->show();
}

void frmFeeResultPrint::cmdNEXT_STEP_Click()
{
    // The order of the list has to follow the placeholders %1 to %7: three titles, three names,
    // the remark. All seven go into one arg() call, which replaces them in a single pass, so a
    // text that itself contains something like %2 is not replaced again.
    QStringList v;
    for (int i = 0; i < 3; ++i)
        v << SqlLiteral(txtVOCA_DESC_[i]->text());
    for (int i = 0; i < 3; ++i)
        v << SqlLiteral(txtNAME_CHI_[i]->text());
    v << SqlLiteral(txtREMK_->toPlainText());
    ExecWrite(QStringLiteral("Update CorpMaster Set PDF_VOCA_DESC_1 = %1, PDF_VOCA_DESC_2 = %2, PDF_VOCA_DESC_3 = %3, "
                             "PDF_NAME_CHI_1 = %4, PDF_NAME_CHI_2 = %5, PDF_NAME_CHI_3 = %6, PDF_REMK = %7")
                  .arg(v[0], v[1], v[2], v[3], v[4], v[5], v[6]));
    picREMK_->hide();
}

void frmFeeResultPrint::cmdCANCEL_Click() { picREMK_->hide(); }

void frmFeeResultPrint::tbrList_ButtonClick(const QString& key)
{
    if (key == QLatin1String("End"))
        mnuEnd_Click();
    else if (key == QLatin1String("Print")) {
        if (HasRight(QStringLiteral("Print"), true))
            mnuPrint_Click();
    } else if (key == QLatin1String("Help"))
        mnuHelp_Click();
}

void frmFeeResultPrint::mnuPrint_Click()
{
    if (!HasRight(QStringLiteral("Print"), true))
        return;
    const bool noYear = txtFEE_YM_YY_->text().trimmed().isEmpty();
    const bool noMonth = txtFEE_YM_MM_->text().trimmed().isEmpty();
    if (noYear || noMonth) {
        info(QStringLiteral("請先輸入【年月】！"));
        if (noYear)
            txtFEE_YM_YY_->setFocus();
        if (noMonth)
            txtFEE_YM_MM_->setFocus();
        return;
    }
    // The numbers are gathered in grid order, which is the order of student numbers set by the
    // query.
    QStringList studs;
    for (int r = 1; r < grdStudent_->rows(); ++r)
        if (!grdStudent_->textMatrix(r, 1).isEmpty())
            studs << grdStudent_->textMatrix(r, 2);
    if (studs.isEmpty()) {
        // Two messages for two situations: no list to choose from, or a list in which nothing is
        // marked.
        info(listEmpty() ? QStringLiteral("請先查詢欲列印的資料") : QStringLiteral("請先選擇欲列印的資料"));
        return;
    }
    // Taken from the boxes, not from the table. The constructor has already loaded them, so
    // printing works without the signer block having been opened.
    FeeSlipSigner signer;
    for (int i = 0; i < 3; ++i) {
        signer.vocaDesc[i] = txtVOCA_DESC_[i]->text();
        signer.nameChi[i] = txtNAME_CHI_[i]->text();
    }
    signer.remark = txtREMK_->toPlainText();
    PrintFeeSlips(txtFEE_YM_YY_->text(), txtFEE_YM_MM_->text(), studs, signer,
                  [this](const QString& t) { ReportStatus(t); });
}

void frmFeeResultPrint::mnuEnd_Click() { reject(); }

void frmFeeResultPrint::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("收費單列印.doc")); }
