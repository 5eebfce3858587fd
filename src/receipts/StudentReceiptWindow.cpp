/*
 * Lets a user look up a student and either book a payment (frmFeeReceive) or correct a receipt
 * (frmFeeReceiveUpdate), on one base window whose layout depends on kind_. A search ends in the
 * derived window's LoadStudentAccount, which empties the window and then fills the boxes and the
 * grid. Saving goes the other way: the shown texts are read back into an entry struct, checked,
 * and handed to SaveReceipt or SaveCorrection. When gFeeReceiveCaller names the class receipt
 * window, the entry window only displays the student in gPickStudNo.
 */
#include "StudentReceiptWindow.h"

#include "LabelFit.h"

#include "CellChecks.h"
#include "FeeCalc.h"
#include "ClassPick.h"
#include "ListGrid.h"
#include "MessagePort.h"
#include "ReceiptCorrection.h"
#include "ReceiptSave.h"
#include "ReceiptSearch.h"
#include "ReceiptUi.h"
#include "RunState.h"
#include "StudentAccount.h"
#include "StudentSearch.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basProcess.h"
#include "basRights.h"
#include "frmCalendarSelect.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using receipts::Inform;

namespace {
// The value of gFeeReceiveCaller that turns the entry window into a viewer. The constructor and
// viewOnly() both compare with it.
const QString kViewerCaller = QStringLiteral("frmFeeReceiveClass");

// Layout in twips: the label column ends where the boxes begin.
constexpr int kRowHeight = 330;

// Takes its position in twips. A label of the first column starts at 120 and is 1800 wide, so it
// ends at 1920, just before the boxes at 1950; right alignment puts its text next to the box.
QLabel* addLabel(QWidget* parent, const QString& text, int left, int top, int width, const char* name = nullptr,
                 Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(Twips(left), Twips(top), Twips(width), Twips(kRowHeight));
    l->setAlignment(align);
    return l;
}
}  // namespace

// Builds the widgets of both kinds from top to bottom, with y as the running row position in
// twips. The event filter, the field conventions and the label fitting come after the layout
// because they work on boxes and labels that must already exist.
StudentReceiptWindow::StudentReceiptWindow(Kind kind, const QString& name, const QString& caption,
                                           const QString& progId, const QString& helpDocument, QWidget* parent)
    : QDialog(parent), kind_(kind), helpDocument_(helpDocument)
{
    const bool entry = kind == Kind::Entry;
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(receipts::ReceiptFont());
    setFixedSize(Twips(11880), Twips(entry ? 8505 : 8775));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    actions_ = receipts::AddReceiptActions(this, layout);
    connect(actions_, &MaintenanceActions::triggered, this, &StudentReceiptWindow::tbrList_ButtonClick);

    auto* body = new QWidget(this);
    layout->addWidget(body, 1);
    // Each box made here is entered in boxes_ under its object name. That is how box() finds it
    // and why emptyWindow() clears it, so a box made in another way would miss both. A locked box
    // is read-only, takes no focus and has a grey base.
    auto edit = [this](QWidget* parent, const char* boxName, int left, int top, int width, bool locked) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(boxName));
        e->setGeometry(Twips(left), Twips(top), Twips(width), Twips(kRowHeight));
        if (locked) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            QPalette p = e->palette();
            p.setColor(QPalette::Base, BgrColor(0x00E0E0E0));
            e->setPalette(p);
        }
        boxes_.insert(e->objectName(), e);
        return e;
    };
    auto button = [body](const char* buttonName, const QString& text, int left, int top, int width) {
        auto* b = new QPushButton(text, body);
        b->setObjectName(QString::fromLatin1(buttonName));
        b->setGeometry(Twips(left), Twips(top), Twips(width), Twips(kRowHeight));
        return b;
    };

    // Class row.
    int y = 120;
    classRow_ << addLabel(body, QStringLiteral("班級："), 120, y, 1800, "lblCLASS_NO");
    classRow_ << edit(body, "txtCLASS_NO", 1950, y, 1300, false);
    cmdCLASS_NO_ = button("cmdCLASS_NO", QStringLiteral("..."), 3280, y, 400);
    cmdCLASS_NO_->setFont(receipts::ReceiptFont(11.25, true));
    classRow_ << cmdCLASS_NO_;
    classRow_ << edit(body, "txtCLASS_NAME_CHI", 3720, y, 2200, true) << edit(body, "txtCLASS_TYPE_DESC", 5960, y, 1500, true)
              << edit(body, "txtST_DATE", 7500, y, 1300, true) << edit(body, "txtEND_DATE", 8840, y, 1300, true)
              << edit(body, "txtEND_YN_DESC", 10180, y, 600, true);
    connect(cmdCLASS_NO_, &QPushButton::clicked, this, &StudentReceiptWindow::cmdCLASS_NO_Click);

    // Student row.
    y += 420;
    studentRow_ << addLabel(body, QStringLiteral("學號／學生姓名："), 120, y, 1800, "lblSTUD");
    studentRow_ << edit(body, "txtSTUD", 1950, y, 2400, false);
    cmdSTUD_NO_ = button("cmdSTUD_NO", QStringLiteral("..."), 4380, y, 400);
    cmdSTUD_NO_->setFont(receipts::ReceiptFont(11.25, true));
    // The button takes no focus, so a click does not also run the search of leaving the box.
    cmdSTUD_NO_->setFocusPolicy(Qt::NoFocus);
    studentRow_ << cmdSTUD_NO_;
    studentRow_ << addLabel(body, QStringLiteral("（請輸入【學號】或【學生姓名】）"), 4820, y, 4200, "lblSTUD_HINT",
                            Qt::AlignLeft | Qt::AlignVCenter);
    connect(cmdSTUD_NO_, &QPushButton::clicked, this, &StudentReceiptWindow::cmdSTUD_NO_Click);

    // Amounts and date.
    y += 420;
    // These widgets are created for both kinds and merely hidden in the correction window. Shared
    // code such as setToday() can then address the date boxes without asking which window it runs
    // in.
    QList<QWidget*> entryOnly;
    entryOnly << addLabel(body, QStringLiteral("應收金額合計："), 120, y, 1800);
    entryOnly << edit(body, "txtTTL_FEE_AMT", 1950, y, 1500, true);
    // The total's row is hidden in the correction window, so y stays at 960 there and the new
    // amount takes that row; the entry window moves on to 1380.
    if (entry)
        y += 420;
    if (entry) {
        addLabel(body, QStringLiteral("本次收費金額："), 120, y, 1800);
        edit(body, "txtRECE_AMT", 1950, y, 1500, false);
    } else {
        addLabel(body, QStringLiteral("異動後收費金額："), 120, y, 1800);
        edit(body, "txtRECE_AMT", 1950, y, 1500, false)->setAlignment(Qt::AlignRight);
        addLabel(body, QStringLiteral("原收費金額："), 3600, y, 1400);
        edit(body, "txtORI_RECE_AMT", 5030, y, 1500, true)->setAlignment(Qt::AlignRight);
        addLabel(body, QStringLiteral("（異動金額打0，會抵銷掉原收費金額）"), 6600, y, 4500, "lblNOTE",
                 Qt::AlignLeft | Qt::AlignVCenter);
    }
    y += 420;
    QList<QWidget*> dateRow;
    dateRow << addLabel(body, entry ? QStringLiteral("本次收費日期：") : QStringLiteral("收費日期："), 120, y, 1800);
    dateRow << edit(body, "txtRECE_DATE_YY", 1950, y, 500, false);
    dateRow << addLabel(body, QStringLiteral("/"), 2450, y, 150, nullptr, Qt::AlignCenter);
    dateRow << edit(body, "txtRECE_DATE_MM", 2600, y, 400, false);
    dateRow << addLabel(body, QStringLiteral("/"), 3000, y, 150, nullptr, Qt::AlignCenter);
    dateRow << edit(body, "txtRECE_DATE_DD", 3150, y, 400, false);
    cmdDATE_SEL_ST_ = button("cmdDATE_SEL_ST", QStringLiteral("▦"), 3600, y, 400);
    cmdDATE_SEL_ST_->setFocusPolicy(Qt::NoFocus);
    dateRow << cmdDATE_SEL_ST_;
    dateRow << addLabel(body, QStringLiteral("（民國）"), 4050, y, 900, nullptr, Qt::AlignLeft | Qt::AlignVCenter);
    connect(cmdDATE_SEL_ST_, &QPushButton::clicked, this, &StudentReceiptWindow::cmdDATE_SEL_ST_Click);
    y += 420;
    entryOnly << addLabel(body, QStringLiteral("繳費記錄："), 120, y, 1800);
    entryOnly << edit(body, "txtDB_RECE_AMT", 1950, y, 1500, true) << edit(body, "txtDB_RECE_DESC", 3500, y, 2000, true)
              << edit(body, "txtDB_RECE_DATE", 5550, y, 1300, true);
    if (!entry) {
        y -= 420;  // the date row is hidden here
        addLabel(body, QStringLiteral("填寫人："), 120, y, 1800);
        edit(body, "txtVERIFY_NAME", 1950, y, 2400, false)->setMaxLength(20);
        // With the step back above, the name sits at 1380 and the remark at 1800, leaving no gap
        // where the date row is hidden.
        y += 420;
        addLabel(body, QStringLiteral("備註："), 120, y, 1800);
        edit(body, "txtREMK", 1950, y, 9000, false)->setMaxLength(250);
        for (QWidget* w : entryOnly + dateRow)
            w->hide();
    }
    y += 480;

    // The student's details, and the grid (the grid first in the correction window).
    auto* frame = new QGroupBox(QStringLiteral("學生資料"), body);
    frame->setObjectName(QStringLiteral("fraSTUD"));
    auto* gridFrame = entry ? static_cast<QWidget*>(body) : new QGroupBox(QStringLiteral("請選擇要異動的繳費記錄"), body);
    grdFEE_ = new ListGrid(gridFrame);
    grdFEE_->setObjectName(QStringLiteral("grdFEE"));
    // In the entry window y is 2700 here: the student frame fills 2700 to 4300 and the grid starts
    // at 4400. In the correction window y is 2280: the grid frame fills 2280 to 4880 and the
    // student frame starts at 4980. The offsets 1700 and 2700 are thus the height of the upper
    // part plus 100, and change with it.
    const int frameTop = entry ? y : y + 2700;
    const int gridTop = entry ? y + 1700 : y;
    frame->setGeometry(Twips(120), Twips(frameTop), Twips(11520), Twips(1600));
    if (entry) {
        grdFEE_->setGeometry(Twips(120), Twips(gridTop), Twips(11520), Twips(2300));
    } else {
        gridFrame->setObjectName(QStringLiteral("fraGRID"));
        gridFrame->setGeometry(Twips(120), Twips(gridTop), Twips(11520), Twips(2600));
        grdFEE_->setGeometry(Twips(100), Twips(300), Twips(11320), Twips(2200));
    }
    int fy = 300;
    addLabel(frame, QStringLiteral("學號："), 60, fy, 900);
    edit(frame, "txtSTUD_NO", 980, fy, 1300, true);
    addLabel(frame, QStringLiteral("銀行學生帳卡號："), 2300, fy, 1700);
    edit(frame, "txtCARD_NO", 4020, fy, 1500, true);
    addLabel(frame, QStringLiteral("姓名："), 5540, fy, 700);
    edit(frame, "txtNAME_CHI", 6260, fy, 1500, true);
    addLabel(frame, QStringLiteral("身分證編號："), 7780, fy, 1300);
    edit(frame, "txtID_NO", 9100, fy, 1500, true);
    fy += 400;
    addLabel(frame, QStringLiteral("性別："), 60, fy, 900);
    edit(frame, "txtSEX_TYPE_DESC", 980, fy, 800, true);
    addLabel(frame, QStringLiteral("生日："), 1800, fy, 700);
    edit(frame, "txtBIRTH_DATE_YY", 2520, fy, 500, true);
    addLabel(frame, QStringLiteral("/"), 3020, fy, 150, nullptr, Qt::AlignCenter);
    edit(frame, "txtBIRTH_DATE_MM", 3170, fy, 400, true);
    addLabel(frame, QStringLiteral("/"), 3570, fy, 150, nullptr, Qt::AlignCenter);
    edit(frame, "txtBIRTH_DATE_DD", 3720, fy, 400, true);
    addLabel(frame, QStringLiteral("（民國）"), 4140, fy, 900, nullptr, Qt::AlignLeft | Qt::AlignVCenter);
    // 60 twips more than the window's layout measure: the label's text needs them at the font here.
    addLabel(frame, QStringLiteral("郵遞區號："), 5060, fy, 1160);
    edit(frame, "txtCONT_ZIP", 6240, fy, 700, true);
    fy += 400;
    addLabel(frame, QStringLiteral("地址："), 60, fy, 900);
    edit(frame, "txtCONT_ADDR", 980, fy, 5200, true);
    addLabel(frame, QStringLiteral("連絡電話："), 6200, fy, 1100);
    edit(frame, "txtCONT_TEL_1", 7320, fy, 600, true);
    edit(frame, "txtCONT_TEL_2", 7960, fy, 1400, true);
    addLabel(frame, QStringLiteral("分機"), 9380, fy, 500, nullptr, Qt::AlignCenter);
    edit(frame, "txtCONT_TEL_3", 9900, fy, 700, true);

    status_ = receipts::AddStatusBar(this, layout);

    // Grid: header, one empty row, hidden key columns.
    grdFEE_->setFixedCols(1);
    // The columns come from this text, so it is set before resetGrid(), which hides some of them
    // by number.
    grdFEE_->setFormatString(entry ? FeeGridFormat() : CorrectionGridFormat());
    resetGrid();
    // The cast holds because frmFeeReceiveUpdate is the class that passes Kind::Correction;
    // another class doing so would break it. The lambda runs on a later mouse release, when the
    // derived object is complete.
    if (!entry)
        connect(grdFEE_, &ListGrid::mouseReleased, this, [this] { static_cast<frmFeeReceiveUpdate*>(this)->grdFEE_Click(); });

    // The year box is not watched, so its text stays as typed. A name added here also needs its
    // own branch in eventFilter(), which treats any watched box other than the student and the
    // amount as a month or day.
    for (const char* watched : {"txtSTUD", "txtRECE_AMT", "txtRECE_DATE_MM", "txtRECE_DATE_DD"})
        box(QString::fromLatin1(watched))->installEventFilter(this);
    InstallFieldConventions(this);
    FitLabelsToText(this);

    // Rights, unless the class receipt window opened this one to show a student.
    if (!(entry && gFeeReceiveCaller == kViewerCaller))
        LoadUserRights(progId, gUserID);
    CenterForm(this);
    setToday();
}

void StudentReceiptWindow::ReportStatus(const QString& text) { receipts::ShowStatus(status_, text); }

// Turns focus changes of the watched boxes into the GotFocus and LostFocus handlers. The handler
// runs before the box itself sees the event, and the event is then passed on, so the box still
// does its own focus handling.
bool StudentReceiptWindow::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return QDialog::eventFilter(object, event);
    // Leaving the window for another program or a menu is no leaving of the box.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return QDialog::eventFilter(object, event);
    auto* e = qobject_cast<QLineEdit*>(object);
    if (!e)
        return QDialog::eventFilter(object, event);
    const QString name = e->objectName();
    if (event->type() == QEvent::FocusIn) {
        if (name == QLatin1String("txtRECE_AMT"))
            txtRECE_AMT_GotFocus();
    } else if (name == QLatin1String("txtSTUD")) {
        txtSTUD_LostFocus();
    } else if (name == QLatin1String("txtRECE_AMT")) {
        txtRECE_AMT_LostFocus();
    } else {
        txtRECE_DATE_LostFocus(e);
    }
    return QDialog::eventFilter(object, event);
}

// Finds any child widget by its object name, as the checks supply it. An empty or unknown name
// leaves the focus where it is.
void StudentReceiptWindow::focusOn(const QString& boxName)
{
    if (boxName.isEmpty())
        return;
    if (QWidget* w = findChild<QWidget*>(boxName))
        w->setFocus();
}

void StudentReceiptWindow::setToday()
{
    const DateBoxes today = BoxesOfAdDate(CurrentDateText());
    box("txtRECE_DATE_YY")->setText(today.yy);
    box("txtRECE_DATE_MM")->setText(today.mm);
    box("txtRECE_DATE_DD")->setText(today.dd);
}

void StudentReceiptWindow::resetGrid()
{
    // Going down to the header row drops the old data rows; the second call adds one blank row.
    // Row 1 therefore exists even with nothing loaded, and the save can read it: a blank class
    // there is what CheckReceiptEntry refuses.
    grdFEE_->setRows(1);
    grdFEE_->setRows(2);
    const QList<int> hidden = kind_ == Kind::Entry ? FeeGridHiddenColumns() : CorrectionGridHiddenColumns();
    for (int c : hidden)
        grdFEE_->setColWidth(c, 0);
    grdFEE_->selectRows(1, 1);
}

// Clears every registered box, the class, search and date boxes included. Callers read what they
// still need beforehand and call setToday() afterwards.
void StudentReceiptWindow::emptyWindow()
{
    for (QLineEdit* e : std::as_const(boxes_))
        e->clear();
    resetGrid();
}

// Also runs after a successful save, after a search without a match and when the search box is
// left blank. In view mode it does nothing, so the displayed account stays.
void StudentReceiptWindow::mnuClear_Click()
{
    if (viewOnly())
        return;
    emptyWindow();
    setToday();
    focusOn(QStringLiteral("txtCLASS_NO"));
}

void StudentReceiptWindow::mnuEnd_Click() { close(); }

void StudentReceiptWindow::mnuHelp_Click() { OpenHelpDocument(helpDocument_); }

// Any one of the three rights is enough, for both windows.
bool StudentReceiptWindow::hasSaveRight() const
{
    return HasRight(QStringLiteral("Add"), false) || HasRight(QStringLiteral("Update"), false) ||
           HasRight(QStringLiteral("Delete"), false);
}

// The keys are the names given to MaintenanceActions in AddReceiptActions; an unknown key is
// ignored.
void StudentReceiptWindow::tbrList_ButtonClick(const QString& key)
{
    if (key == QLatin1String("End")) {
        mnuEnd_Click();
    } else if (key == QLatin1String("Save")) {
        // View mode stops before the rights are tested, because the constructor loads no rights
        // for it.
        if (viewOnly())
            return;
        if (hasSaveRight())
            mnuSave_Click();
        else
            Inform(QStringLiteral("無存檔權限！"));
    } else if (key == QLatin1String("Clear")) {
        mnuClear_Click();
    } else if (key == QLatin1String("Help")) {
        mnuHelp_Click();
    }
}

// Serves both the leaving of the search box and the button beside it. The class box narrows the
// search when it is filled. A cancelled or failed search leaves the window as it was.
void StudentReceiptWindow::searchStudent(const QString& text)
{
    StudentSearchOutcome outcome = StudentSearchOutcome::Failed;
    const QString studNo = SearchReceiptStudent(this, text, box("txtCLASS_NO")->text(), &outcome);
    switch (outcome) {
    case StudentSearchOutcome::NoMatch:
        Inform(QStringLiteral("無此資料"));
        // Clearing puts the focus in the class box, so the move back to the search box has to come
        // after it.
        mnuClear_Click();
        focusOn(QStringLiteral("txtSTUD"));
        break;
    case StudentSearchOutcome::Found:
        LoadStudentAccount(studNo);
        focusOn(QStringLiteral("txtRECE_AMT"));
        break;
    case StudentSearchOutcome::Picked:
        LoadStudentAccount(studNo);
        break;
    case StudentSearchOutcome::Cancelled:
    case StudentSearchOutcome::Failed:
        break;
    }
}

// Writes the trimmed text back and searches for it. A blank box clears the window instead, because
// a blank text would match every student and open the picker each time the box is left.
void StudentReceiptWindow::txtSTUD_LostFocus()
{
    QLineEdit* stud = box("txtSTUD");
    const QString text = TrimText(stud->text());
    stud->setText(text);
    if (text.isEmpty()) {
        mnuClear_Click();
        return;
    }
    searchStudent(text);
}

// Unlike leaving the box, the button also searches with a blank text and so offers all students,
// or those of the class typed above.
void StudentReceiptWindow::cmdSTUD_NO_Click() { searchStudent(box("txtSTUD")->text()); }

void StudentReceiptWindow::cmdCLASS_NO_Click()
{
    classes::ClassSearchOutcome outcome = classes::ClassSearchOutcome::Failed;
    const QString picked = classes::SearchClass(box("txtCLASS_NO")->text(), QString(), box("txtCLASS_NO"), &outcome, this);
    // Just a picked class is shown. After a cancel the focus returns to the button, and
    // processEvents() lets that focus change and pending repaints take effect at once; other
    // outcomes leave the window alone.
    if (outcome == classes::ClassSearchOutcome::Picked) {
        LoadClassInfo(picked);
    } else if (outcome == classes::ClassSearchOutcome::Cancelled) {
        cmdCLASS_NO_->setFocus();
        QApplication::processEvents();
    }
}

void StudentReceiptWindow::LoadClassInfo(const QString& classNo)
{
    SetHourglass();
    // ShowStatus repaints the window immediately, so the text is visible while the class is being
    // read; the empty text at the end removes it.
    ReportStatus(QStringLiteral("資料搜尋中，請稍候 ..."));
    classes::ShowClassDisplay(this, classNo);
    SetNormalPointer();
    ReportStatus(QString());
}

void StudentReceiptWindow::cmdDATE_SEL_ST_Click()
{
    PickDateIntoBoxes(this, box("txtRECE_DATE_YY"), box("txtRECE_DATE_MM"), box("txtRECE_DATE_DD"));
}

// Handles the month and the day. A blank box stays blank, so CheckReceiptEntry can still tell a
// missing part of the date from a typed one.
void StudentReceiptWindow::txtRECE_DATE_LostFocus(QLineEdit* e)
{
    if (!TrimText(e->text()).isEmpty())
        e->setText(TwoDigitBox(TrimText(e->text())));
}

void StudentReceiptWindow::txtRECE_AMT_GotFocus()
{
    QLineEdit* e = box("txtRECE_AMT");
    // Takes out the grouping commas while the amount is edited, "1,500" becoming "1500";
    // txtRECE_AMT_LostFocus() puts them back. MoneyOfText reads both forms alike, so a save works
    // while the box still has the focus.
    e->setText(RemoveAll(TrimText(e->text()), QStringLiteral(",")));
}

void StudentReceiptWindow::txtRECE_AMT_LostFocus()
{
    QLineEdit* e = box("txtRECE_AMT");
    QString t = TrimText(e->text());
    // A zero amount formats to an empty text. The entry window leaves it so, and CheckReceiptEntry
    // refuses the blank amount as 0.
    QString shown = FormatAmountText(t);
    // In the correction window 0 stays visible: it cancels the receipt.
    if (kind_ == Kind::Correction && shown.isEmpty())
        shown = QStringLiteral("0");
    e->setText(shown);
}

void StudentReceiptWindow::showStudent(const StudentDetails& s)
{
    // This box, not the search box txtSTUD, tells the save which student is loaded. It is empty
    // when the student was not found, and the entry check then stops the save.
    box("txtSTUD_NO")->setText(s.studNo);
    box("txtNAME_CHI")->setText(s.nameChi);
    box("txtID_NO")->setText(s.idNo);
    box("txtSEX_TYPE_DESC")->setText(s.sexDesc);
    box("txtBIRTH_DATE_YY")->setText(s.birth.yy);
    box("txtBIRTH_DATE_MM")->setText(s.birth.mm);
    box("txtBIRTH_DATE_DD")->setText(s.birth.dd);
    box("txtCONT_ZIP")->setText(s.contZip);
    box("txtCONT_ADDR")->setText(s.contAddr);
    box("txtCONT_TEL_1")->setText(s.tel.area);
    box("txtCONT_TEL_2")->setText(s.tel.number);
    box("txtCONT_TEL_3")->setText(s.tel.extension);
    box("txtCARD_NO")->setText(s.cardNo);
}

// ---- frmFeeReceive ------------------------------------------------------------------------

frmFeeReceive::frmFeeReceive(QWidget* parent)
    : StudentReceiptWindow(Kind::Entry, QStringLiteral("frmFeeReceive"), QStringLiteral("學校自收學費資料（依學生銷帳）"),
                           QStringLiteral("FeeReceive"), QStringLiteral("學校自收學費資料.doc"), parent)
{
}

// Reads the global at each call, so the caller's name has to stay set while the viewer is open.
// The base constructor makes the same comparison itself, since an override in this class cannot be
// reached while the base is still being built.
bool frmFeeReceive::viewOnly() const { return gFeeReceiveCaller == kViewerCaller; }

void frmFeeReceive::showEvent(QShowEvent* event)
{
    StudentReceiptWindow::showEvent(event);
    // Message boxes of the window do not count as a new activation.
    if (!activatedOnce_) {
        // Set before the call, so that a show event arriving during the load does not start a
        // second one.
        activatedOnce_ = true;
        Form_Activate();
    }
}

// Turns the window into a viewer: End stays as the one key, the search rows disappear and the
// payment boxes are disabled. Normal entry returns at once and keeps the blank window from the
// constructor.
void frmFeeReceive::Form_Activate()
{
    if (!viewOnly())
        return;
    receipts::ShowOnlyEnd(actions_, true);
    for (QWidget* w : classRow_ + studentRow_)
        w->hide();
    // The disabled boxes take the button colour as their background, so they no longer look like
    // fields to fill in.
    const QColor face = palette().color(QPalette::Button);
    for (const char* name : {"txtRECE_AMT", "txtRECE_DATE_YY", "txtRECE_DATE_MM", "txtRECE_DATE_DD"}) {
        QLineEdit* e = box(QString::fromLatin1(name));
        e->setEnabled(false);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, face);
        e->setPalette(p);
    }
    cmdDATE_SEL_ST_->setEnabled(false);
    // The caller must have put the student's number in gPickStudNo before the window is shown.
    LoadStudentAccount(gPickStudNo);
}

void frmFeeReceive::LoadStudentAccount(const QString& studNo)
{
    SetHourglass();
    // Read first, because emptyWindow() clears the class box too and the filter would be lost.
    const QString classFilter = TrimText(box("txtCLASS_NO")->text());
    emptyWindow();
    setToday();
    const ReceiptAccount a = LoadReceiptAccount(studNo, classFilter);
    showStudent(a.student);
    if (!a.lines.isEmpty()) {
        // Drops the blank row so that the first line added becomes row 1. The row number goes in
        // front as column 0, which moves entry 0 of the loaded list to column 1, the place FeeCol
        // gives it. Without lines the blank row stays.
        grdFEE_->setRows(1);
        for (int i = 0; i < a.lines.size(); ++i)
            grdFEE_->addRow(QStringList{QString::number(i + 1)} + a.lines[i]);
        grdFEE_->selectRows(1, 1);
    }
    box("txtRECE_AMT")->setText(a.receAmt);
    box("txtTTL_FEE_AMT")->setText(a.ttlFeeAmt);
    box("txtDB_RECE_AMT")->setText(a.dbReceAmt);
    box("txtDB_RECE_DESC")->setText(a.dbReceDesc);
    box("txtDB_RECE_DATE")->setText(a.dbReceDate);
    SetNormalPointer();
}

void frmFeeReceive::mnuSave_Click()
{
    if (viewOnly())
        return;
    if (!hasSaveRight()) {
        Inform(QStringLiteral("無存檔權限！"));
        return;
    }
    ReceiptEntry e;
    e.studNo = box("txtSTUD_NO")->text();
    // Starts below the header. An empty grid still yields one line with blank texts, as
    // CheckReceiptEntry expects.
    for (int r = 1; r < grdFEE_->rows(); ++r)
        e.lines.append({grdFEE_->textMatrix(r, FeeCol::FEE_YM), grdFEE_->textMatrix(r, FeeCol::CLASS_NO),
                        grdFEE_->textMatrix(r, FeeCol::FEE_AMT)});
    e.ttlFeeAmt = box("txtTTL_FEE_AMT")->text();
    e.receAmt = box("txtRECE_AMT")->text();
    e.dateYY = box("txtRECE_DATE_YY")->text();
    e.dateMM = box("txtRECE_DATE_MM")->text();
    e.dateDD = box("txtRECE_DATE_DD")->text();

    const EntryCheck check = CheckReceiptEntry(e);
    if (!check.ok()) {
        Inform(check.message);
        focusOn(check.focus);
        return;
    }
    // Asked after the checks, so the amount is known to be other than 0. Answering no returns
    // before anything is written and keeps the boxes as typed.
    const QString question = ReceiptQuestion(e);
    if (!question.isEmpty() && !AskQuestion(question, QStringLiteral("檢查")))
        return;

    SetHourglass();
    ReportStatus(QStringLiteral("存檔中 ..."));
    const ReceiptSaveResult result = SaveReceipt(e, gUserID);
    SetNormalPointer();
    ReportStatus(QString());
    switch (result) {
    case ReceiptSaveResult::Saved:
        Inform(QStringLiteral("存檔完畢！"));
        // An emptied window means the same payment cannot be saved again by a second press; the
        // other results keep the entry on screen.
        mnuClear_Click();
        break;
    case ReceiptSaveResult::NothingToBook:
        Inform(QStringLiteral("無可沖銷的班級，本次收費未存檔！"));
        break;
    case ReceiptSaveResult::Failed:
        break;  // the statement box has been shown; the boxes keep what was typed
    }
}

// ---- frmFeeReceiveUpdate --------------------------------------------------------------------

frmFeeReceiveUpdate::frmFeeReceiveUpdate(QWidget* parent)
    : StudentReceiptWindow(Kind::Correction, QStringLiteral("frmFeeReceiveUpdate"), QStringLiteral("學校自收學費資料修改"),
                           QStringLiteral("FeeReceiveUpdate"), QStringLiteral("學校自收學費資料異動.doc"), parent)
{
}

// Shows the amount of the selected receipt as the original amount. LoadStudentAccount() calls it
// too, so the box is right before the first click; on the blank row it becomes empty.
void frmFeeReceiveUpdate::grdFEE_Click()
{
    box("txtORI_RECE_AMT")->setText(grdFEE_->textMatrix(grdFEE_->rowSel(), UpdCol::RECE_AMT));
}

void frmFeeReceiveUpdate::LoadStudentAccount(const QString& studNo)
{
    SetHourglass();
    const QString classFilter = TrimText(box("txtCLASS_NO")->text());
    emptyWindow();
    setToday();
    const CorrectionAccount a = LoadCorrectionAccount(studNo, classFilter);
    showStudent(a.student);
    if (!a.receipts.isEmpty()) {
        grdFEE_->setRows(1);
        // The hidden columns are filled along with the visible ones, since the save passes the
        // whole row on.
        for (int i = 0; i < a.receipts.size(); ++i)
            grdFEE_->addRow(QStringList{QString::number(i + 1)} + a.receipts[i]);
        grdFEE_->selectRows(1, 1);
    }
    // Needs the selection made above, because it reads the selected row; after an empty load it
    // reads the blank row left by resetGrid().
    grdFEE_Click();
    SetNormalPointer();
}

void frmFeeReceiveUpdate::mnuSave_Click()
{
    if (!hasSaveRight()) {
        Inform(QStringLiteral("無存檔權限！"));
        return;
    }
    CorrectionEntry e;
    e.studNo = box("txtSTUD_NO")->text();
    // Row 1 is read whichever row is selected; it exists even in an empty grid and then gives
    // blank texts.
    e.firstFeeYm = grdFEE_->textMatrix(1, UpdCol::FEE_YM);
    e.firstClassNo = grdFEE_->textMatrix(1, UpdCol::CLASS_NO);
    const int row = grdFEE_->rowSel();
    // Without a selected data row the list is filled with empty texts, so it has UpdCol::Count
    // entries in either case and can be indexed by UpdCol.
    for (int c = 0; c < UpdCol::Count; ++c)
        e.picked << (row >= 1 ? grdFEE_->textMatrix(row, c) : QString());
    e.newAmount = TrimText(box("txtRECE_AMT")->text());
    e.verifyName = TrimText(box("txtVERIFY_NAME")->text());
    e.remk = TrimText(box("txtREMK")->text());

    const EntryCheck check = CheckCorrection(e);
    if (!check.ok()) {
        Inform(check.message);
        focusOn(check.focus);
        return;
    }
    SetHourglass();
    ReportStatus(QStringLiteral("存檔中 ..."));
    // The picked row carries its hidden values as loaded, ROW_ID among them, to identify the one
    // receipt to change.
    const CorrectionResult result = SaveCorrection(e, gUserID);
    SetNormalPointer();
    ReportStatus(QString());
    switch (result) {
    case CorrectionResult::Saved:
        Inform(QStringLiteral("存檔完畢！"));
        mnuClear_Click();
        break;
    // Nothing was written and the window keeps its contents; the message asks for the student to
    // be searched again, which loads the current receipts.
    case CorrectionResult::Stale:
        Inform(kCorrectionStaleText);
        break;
    case CorrectionResult::Failed:
        break;
    }
}
