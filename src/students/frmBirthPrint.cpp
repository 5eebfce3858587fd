/*
 * Builds the birthday list window by hand and runs its print job. Leaving a box goes through
 * eventFilter to leaveBox, which pads and tests months or looks up the typed class. The confirm
 * button runs PrintBirthdayList, which checks the input again, reads the rows and writes the
 * workbook, reporting progress in the status line. Boxes are found by object name through box(),
 * so the names given in the constructor are part of the logic and must change together with the
 * code that asks for them.
 */
#include "frmBirthPrint.h"

#include "ClassPick.h"
#include "MessagePort.h"
#include "RunState.h"
#include "StudentLists.h"
#include "StudentSearch.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"
#include "basProcess.h"

#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString kCheck = QStringLiteral("檢查");
void inform(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }
}  // namespace

frmBirthPrint::frmBirthPrint(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBirthPrint"));
    setWindowTitle(QStringLiteral("慶生會壽星資料列印"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips(7815), Twips(5625));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QMenuBar(this);
    QAction* end = bar->addAction(QStringLiteral("離開"));
    end->setObjectName(QStringLiteral("mnuEnd"));
    connect(end, &QAction::triggered, this, &QDialog::reject);
    QAction* help = bar->addAction(QStringLiteral("輔助說明"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, &frmBirthPrint::mnuHelp_Click);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbrList"));
    QAction* endKey = toolbar->addAction(QStringLiteral("離開"));
    // The data is a key for the action; the click itself is handled by the connection below.
    endKey->setData(QStringLiteral("End"));
    connect(endKey, &QAction::triggered, this, &QDialog::reject);
    QAction* helpKey = toolbar->addAction(QStringLiteral("輔助說明"));
    helpKey->setData(QStringLiteral("Help"));
    connect(helpKey, &QAction::triggered, this, &frmBirthPrint::mnuHelp_Click);
    layout->setMenuBar(bar);
    layout->addWidget(toolbar);

    auto* body = new QWidget(this);
    layout->addWidget(body, 1);
    auto label = [body](const QString& text, int left, int top, int width) {
        auto* l = new QLabel(text, body);
        l->setGeometry(Twips(left), Twips(top), Twips(width), Twips(330));
        return l;
    };
    // Creates a named box and watches it through eventFilter. A locked box shows looked-up text:
    // it takes no focus, has the window's background and is left out of the field conventions.
    auto edit = [this, body](const char* name, int left, int top, int width, bool locked = false) {
        auto* e = new QLineEdit(body);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(Twips(left), Twips(top), Twips(width), Twips(330));
        if (locked) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            e->setStyleSheet(QStringLiteral("background-color: palette(window)"));
            SetFieldConventions(e, false);
        }
        e->installEventFilter(this);
        return e;
    };
    label(QStringLiteral("生日月份："), 300, 300, 1300);
    edit("txtST_DATE_MM", 1600, 300, 500)->setMaxLength(2);
    label(QStringLiteral("月 ～ "), 2150, 300, 700);
    edit("txtEND_DATE_MM", 2850, 300, 500)->setMaxLength(2);
    label(QStringLiteral("月"), 3400, 300, 400);
    label(QStringLiteral("班級："), 300, 800, 1300);
    edit("txtCLASS_NO", 1600, 800, 1500);
    auto* cmdClass = new QPushButton(QStringLiteral("..."), body);
    cmdClass->setObjectName(QStringLiteral("cmdCLASS_NO"));
    cmdClass->setGeometry(Twips(3150), Twips(800), Twips(330), Twips(330));
    connect(cmdClass, &QPushButton::clicked, this, &frmBirthPrint::cmdCLASS_NO_Click);
    // These locked boxes belong to the class display. PrintBirthdayList reads txtCLASS_NAME_CHI
    // for the workbook, so it passes on what the last lookup left there.
    edit("txtCLASS_NAME_CHI", 1600, 1250, 3000, true);
    edit("txtCLASS_TYPE_DESC", 4650, 1250, 2000, true);
    edit("txtST_DATE", 1600, 1700, 1300, true);
    edit("txtEND_DATE", 2950, 1700, 1300, true);
    edit("txtEND_YN_DESC", 4300, 1700, 600, true);
    auto* next = new QPushButton(QStringLiteral("確定"), body);
    next->setObjectName(QStringLiteral("cmdNEXT_STEP"));
    next->setGeometry(Twips(4400), Twips(2600), Twips(1300), Twips(450));
    connect(next, &QPushButton::clicked, this, &frmBirthPrint::PrintBirthdayList);
    auto* cancel = new QPushButton(QStringLiteral("取消"), body);
    cancel->setObjectName(QStringLiteral("cmdCANCEL"));
    cancel->setGeometry(Twips(5800), Twips(2600), Twips(1300), Twips(450));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("stbStatus"));
    status_ = new QLabel(statusBar);
    statusBar->addWidget(status_, 1);
    layout->addWidget(statusBar);
    InstallFieldConventions(this);
    CenterForm(this);
}

// Gives null for a name the constructor did not create, and callers here use the result untested.
QLineEdit* frmBirthPrint::box(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name)); }

void frmBirthPrint::ReportStatus(const QString& text)
{
    ShowStatusText(status_, text);
}

void frmBirthPrint::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("慶生會壽星資料表列印.doc")); }

bool frmBirthPrint::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Switching to another window or opening a popup menu also takes the focus away, but the
        // user has not finished with the box. Without this test a half-typed month would bring up
        // the error message at that moment.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            if (auto* e = qobject_cast<QLineEdit*>(object))
                leaveBox(e);
    }
    // The event is passed on, so the box still does its own focus handling.
    return QDialog::eventFilter(object, event);
}

void frmBirthPrint::leaveBox(QLineEdit* e)
{
    const QString name = e->objectName();
    if (name == QLatin1String("txtST_DATE_MM") || name == QLatin1String("txtEND_DATE_MM")) {
        // Padding comes before the test, so IsMonth sees "03" for a typed "3". A blank box is
        // accepted here, which lets the user move about freely; CheckBirthInput refuses it at
        // print time.
        if (!e->text().trimmed().isEmpty())
            e->setText(TwoDigitBox(e->text()));
        if (!e->text().trimmed().isEmpty() && !IsMonth(e->text())) {
            inform(QStringLiteral("月份輸入錯誤！"));
            // During FocusOut the focus is still on its way to another widget, so setFocus would
            // be undone. The zero timer runs it once that is over, and naming e as context drops
            // the call if the box is destroyed first.
            QTimer::singleShot(0, e, [e] { e->setFocus(); });
        }
        return;
    }
    if (name == QLatin1String("txtCLASS_NO"))
        classes::LeaveClassBox(this, e->text(), [this](const QString& no) { QueryClassInfo(no); });
}

bool frmBirthPrint::CheckBirthInput()
{
    // Blank boxes are looked for in both months before either is tested as a month: with "13" and
    // a blank box the message is about the blank one. The focus can be set directly, as no focus
    // change is under way. The two months are not compared with each other.
    for (const char* name : {"txtST_DATE_MM", "txtEND_DATE_MM"}) {
        QLineEdit* e = box(name);
        if (TrimText(e->text()).isEmpty()) {
            inform(QStringLiteral("【生日月份】不可空白！"));
            e->setFocus();
            return false;
        }
    }
    // A month refused when its box was left stays refused here.
    for (const char* name : {"txtST_DATE_MM", "txtEND_DATE_MM"}) {
        QLineEdit* e = box(name);
        if (!IsMonth(e->text())) {
            inform(QStringLiteral("月份輸入錯誤！"));
            e->setFocus();
            return false;
        }
    }
    return true;
}

// Shows the pointer and status text while the class is looked up, and clears both afterwards. It
// serves the typed class number as well as the one picked with the button.
void frmBirthPrint::QueryClassInfo(const QString& classNo)
{
    SetHourglass();
    ReportStatus(QStringLiteral("資料搜尋中，請稍候 ..."));
    classes::ShowClassDisplay(this, classNo);
    SetNormalPointer();
    ReportStatus(QString());
}

void frmBirthPrint::cmdCLASS_NO_Click()
{
    classes::SearchIntoClassBox(this, box("txtCLASS_NO"), [this](const QString& no) { QueryClassInfo(no); });
}

// Each way out after SetHourglass has to restore the pointer and clear the status line. An early
// exit leaves lastWorkbook_ as it was, so it can still name the workbook of an earlier run.
void frmBirthPrint::PrintBirthdayList()
{
    if (!CheckBirthInput())
        return;
    SetHourglass();
    const QString first = box("txtST_DATE_MM")->text(), last = box("txtEND_DATE_MM")->text();
    bool ok = false;
    // ok separates a failed read from an empty result: a failure ends without a message from this
    // window, while an empty list is reported below. The callback shows the number of the row
    // being read.
    const QList<BirthdayRow> rows =
        ReadBirthdayRows(BuildMonthList(first, last), box("txtCLASS_NO")->text(), &ok,
                         [this](int n) { ReportStatus(QStringLiteral("正在抓取資料，第 %1 筆").arg(n)); });
    if (!ok) {
        ReportStatus(QString());
        SetNormalPointer();
        return;
    }
    if (rows.isEmpty()) {
        ReportStatus(QString());
        // The pointer is restored before the message opens, so the user does not face it with an
        // hourglass.
        SetNormalPointer();
        inform(QStringLiteral("無符合條件之資料！"));
        return;
    }
    lastWorkbook_ = WriteBirthdayWorkbook(
        rows, {TrimText(first), TrimText(last), TrimText(box("txtCLASS_NO")->text()), TrimText(box("txtCLASS_NAME_CHI")->text())},
        [this](const QString& s) { ReportStatus(s); });
    ReportStatus(QString());
    SetNormalPointer();
}
