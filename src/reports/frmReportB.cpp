/*
 * Runs the posting report dialog: it builds the controls, shapes them to the report in gRptID,
 * collects what the user entered and hands it to that report's writer. The constructor names each
 * control, and the rest of the code finds the controls by those names, so names and lookups must
 * agree. Printing takes a ReportBInput snapshot, has it checked in the mode of the writer entry
 * and then calls the writer. Leaving a box triggers lookups through the event filter: the class
 * box fills the class display, and the student box resolves a number or name to one student. The
 * code lists loaded at opening stay in step with the combo positions.
 */
#include "frmReportB.h"

#include "ClassPick.h"
#include "MessagePort.h"
#include "ProgramDispatch.h"
#include "ReportBDispatch.h"
#include "ReportBSetup.h"
#include "ReportFrame.h"
#include "RunState.h"
#include "StudentSearch.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"
#include "basProcess.h"
#include "basRights.h"
#include "frmCalendarSelect.h"
#include "frmStudentMasterBrowse.h"
#include "ListLoaders.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kCheck = QStringLiteral("檢查");
void inform(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }
// Control names that SetUpReportForm shows or hides as a group. They repeat the object names given
// in the constructor; a name that matches nothing is passed over silently there, so a renamed
// control would simply stop reacting.
const char* const kDateRowStart[] = {"lblST_DATE_YY", "txtST_DATE_YY", "lblST_SLASH1", "txtST_DATE_MM",
                                     "lblST_SLASH2", "txtST_DATE_DD", "lblCAPT1"};
const char* const kDateRowEnd[] = {"lblEND_DATE_YY", "txtEND_DATE_YY", "lblEND_SLASH1", "txtEND_DATE_MM",
                                   "lblEND_SLASH2", "txtEND_DATE_DD", "lblCAPT0"};
const char* const kStudentRow[] = {"lblSTUD", "txtSTUD_NO", "cmdSTUD_NO", "txtNAME_CHI", "Label1"};
const char* const kSignerRows[] = {"lblRPT_SIGN", "txtRPT_SIGN", "lblCAPT2"};

// The label must exist: it is used without a null test, so callers may pass only names that the
// constructor created.
void SetColour(QLabel* l, bool red) { l->setStyleSheet(red ? QStringLiteral("color: red") : QStringLiteral("color: black")); }

}  // namespace

// The order matters: the widgets are built first, because the loading steps at the end look them
// up by name and fill them.
frmReportB::frmReportB(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReportB"));
    setWindowTitle(QStringLiteral("入帳表列印作業"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The size is fixed because the controls sit at absolute twip positions inside the body and no
    // layout would move them.
    setFixedSize(Twips(11235), Twips(5715));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("檔案"));
    QAction* print = file->addAction(QStringLiteral("列印"));
    print->setObjectName(QStringLiteral("mnuPrint"));
    connect(print, &QAction::triggered, this, &frmReportB::mnuPrint_Click);
    file->addSeparator();
    QAction* end = file->addAction(QStringLiteral("離開"));
    end->setObjectName(QStringLiteral("mnuEnd"));
    connect(end, &QAction::triggered, this, &QDialog::reject);
    QAction* help = bar->addAction(QStringLiteral("輔助說明"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, &frmReportB::mnuHelp_Click);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbrList"));
    // Adds a toolbar action; "Print", for example, becomes an action named "tbrPrint" that carries
    // "Print" as its data.
    auto key = [&](const QString& text, const QString& name, auto handler) {
        QAction* a = toolbar->addAction(text);
        a->setData(name);
        a->setObjectName(QStringLiteral("tbr") + name);
        connect(a, &QAction::triggered, this, handler);
    };
    key(QStringLiteral("離開"), QStringLiteral("End"), &QDialog::reject);
    key(QStringLiteral("列印"), QStringLiteral("Print"), &frmReportB::tbrPrint_Click);
    key(QStringLiteral("輔助說明"), QStringLiteral("Help"), &frmReportB::mnuHelp_Click);
    layout->setMenuBar(bar);
    layout->addWidget(toolbar);

    auto* body = new QWidget(this);
    layout->addWidget(body, 1);
    auto label = [body](const char* name, const QString& text, int left, int top, int width) {
        auto* l = new QLabel(text, body);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(Twips(left), Twips(top), Twips(width), Twips(330));
        return l;
    };
    // Makes a line edit. A locked one is display only: it is read-only and cannot take the focus,
    // so leaving it never starts a lookup. The event filter is what leads focus changes to
    // leaveBox.
    auto edit = [this, body](const char* name, int left, int top, int width, bool locked = false) {
        auto* e = new QLineEdit(body);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(Twips(left), Twips(top), Twips(width), Twips(330));
        if (locked) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            e->setStyleSheet(QStringLiteral("background-color: palette(button)"));
            SetFieldConventions(e, false);
        }
        e->installEventFilter(this);
        return e;
    };
    auto button = [this, body](const char* name, const QString& text, int left, int top, auto handler) {
        auto* b = new QPushButton(text, body);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(Twips(left), Twips(top), Twips(330), Twips(330));
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    auto combo = [body](const char* name, int left, int top, int width) {
        auto* c = new QComboBox(body);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(false);
        c->setGeometry(Twips(left), Twips(top), Twips(width), Twips(330));
        SetFieldConventions(c, true);
        return c;
    };
    // row 1: fee month, class type
    label("lblFEE_YM", QStringLiteral("學費年月："), 240, 150, 1900);
    cboFEE_YM_ = combo("cboFEE_YM", 2160, 150, 1500);
    label("lblCLASS_TYPE", QStringLiteral("班級類別："), 5400, 150, 1300);
    cboCLASS_TYPE_ = combo("cboCLASS_TYPE", 6720, 150, 2400);
    // rows 2 and 3: the class
    label("lblSTUD_NO", QStringLiteral("班級："), 240, 600, 1900);
    edit("txtCLASS_NO", 2160, 600, 1500);
    button("cmdCLASS_NO", QStringLiteral("..."), 3700, 600, &frmReportB::cmdCLASS_NO_Click);
    edit("txtCLASS_NAME_CHI", 4100, 600, 3600, true);
    edit("txtCLASS_TYPE_DESC", 7750, 600, 2400, true);
    edit("txtST_DATE", 4100, 1000, 1300, true);
    edit("txtEND_DATE", 5450, 1000, 1300, true);
    edit("txtEND_YN_DESC", 6800, 1000, 600, true);
    // row 4: the student
    label("lblSTUD", QStringLiteral("學號／學生姓名："), 240, 1450, 1900);
    edit("txtSTUD_NO", 2160, 1450, 1500);
    button("cmdSTUD_NO", QStringLiteral("..."), 3700, 1450, &frmReportB::cmdSTUD_NO_Click);
    edit("txtNAME_CHI", 4100, 1450, 2000, true);
    label("Label1", QStringLiteral("（請輸入【學號】或【學生姓名】）"), 6150, 1450, 4000);
    // rows 5 and 6: the payment-date window
    auto dateRow = [&](const char* prefix, const QString& caption, int top, const char* capt) {
        const QByteArray p(prefix);
        label(("lbl" + p + "_YY").constData(), caption, 240, top, 1900);
        edit(("txt" + p + "_YY").constData(), 2160, top, 500)->setMaxLength(3);
        label(("lbl" + p.left(p.indexOf('_')) + "_SLASH1").constData(), QStringLiteral("/"), 2690, top, 150);
        edit(("txt" + p + "_MM").constData(), 2860, top, 400)->setMaxLength(2);
        label(("lbl" + p.left(p.indexOf('_')) + "_SLASH2").constData(), QStringLiteral("/"), 3290, top, 150);
        edit(("txt" + p + "_DD").constData(), 3460, top, 400)->setMaxLength(2);
        label(capt, QString(), 4400, top, 3500);
    };
    // The caption numbers run against the row order: lblCAPT1 belongs to the start date and
    // lblCAPT0 to the end date, as in the name tables above.
    dateRow("ST_DATE", QStringLiteral("繳款日期（起）："), 1900, "lblCAPT1");
    button("cmdDATE_SEL_ST", QStringLiteral("..."), 3900, 1900, &frmReportB::cmdDATE_SEL_ST_Click);
    dateRow("END_DATE", QStringLiteral("繳款日期（迄）："), 2350, "lblCAPT0");
    button("cmdDATE_SEL_END", QStringLiteral("..."), 3900, 2350, &frmReportB::cmdDATE_SEL_END_Click);
    // rows 7 and 8: the signers
    label("lblRPT_SIGN", QStringLiteral("報表簽核人員："), 240, 2900, 1900);
    edit("txtRPT_SIGN", 2160, 2900, 8000);
    label("lblCAPT2", QStringLiteral("（例如：園長,主任,經辦）　中間以半形逗號隔開"), 2160, 3300, 8000);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("stbStatus"));
    status_ = new QLabel(statusBar);
    statusBar->addWidget(status_, 1);
    statusBar->addPermanentWidget(new QLabel(FormatRocDate(AdToRocDate(CurrentDateText())), statusBar));
    statusBar->addPermanentWidget(new QLabel(QStringLiteral("CAPS"), statusBar));
    statusBar->addPermanentWidget(new QLabel(QStringLiteral("NUM"), statusBar));
    layout->addWidget(statusBar);
    InstallFieldConventions(this);

    // loading
    setWindowTitle(gRptTitle + QStringLiteral("列印"));
    CenterForm(this);
    // Loads the rights of this user for this report id before any print action can ask for them.
    LoadUserRights(gRptID, gUserID);
    box("txtRPT_SIGN")->setText(reports::LoadSignerText(gUserID, gRptID));
    SetUpReportForm();
}

// Searches the whole child tree, so it reaches the boxes inside the body widget. An unknown name
// gives null, and callers use the result unchecked.
QLineEdit* frmReportB::box(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name)); }

void frmReportB::ReportStatus(const QString& text) { ShowStatusText(status_, text); }

// Fits the window to the report: fills dates and lists, then sets visibility, captions and colours
// from the ReportBSetup of gRptID. It needs the finished controls.
void frmReportB::SetUpReportForm()
{
    const ReportBSetup s = ReportBSetupOf(gRptID);
    const QString today = CurrentDateText();
    const QString example = QStringLiteral("(例如：民國") + FormatRocDate(AdToRocDate(today)) + QStringLiteral(")");
    for (const char* l : {"lblCAPT0", "lblCAPT1"})
        findChild<QLabel*>(QString::fromLatin1(l))->setText(example);
    if (s.presetDates) {
        // The date text is read as yyyymmdd, and the ROC year is the AD year less 1911. With
        // 20240315 the range becomes 113/03/01 to 113/03/15, that is, from the first of the month
        // to today.
        const QString year = QString::number(today.left(4).toInt() - 1911);
        box("txtST_DATE_YY")->setText(year);
        box("txtST_DATE_MM")->setText(today.mid(4, 2));
        box("txtST_DATE_DD")->setText(QStringLiteral("01"));
        box("txtEND_DATE_YY")->setText(year);
        box("txtEND_DATE_MM")->setText(today.mid(4, 2));
        box("txtEND_DATE_DD")->setText(today.mid(6, 2));
    }
    cboCLASS_TYPE_->clear();
    LoadClassTypeCodeList();
    // Keeps the codes that belong to the descriptions, since the combo holds only descriptions.
    // Both lists start at element 1, so combo row 0 stands for element 1; inputs() relies on this
    // shift.
    classTypes_ = gCodeClassType;
    for (int i = 1; i <= UBound(gCodeClassTypeDesc); ++i)
        cboCLASS_TYPE_->addItem(gCodeClassTypeDesc[i]);
    // No class type is chosen at first, which leaves the class search unrestricted until the user
    // picks one.
    cboCLASS_TYPE_->setCurrentIndex(-1);
    LoadFeeMonths(s.feeMonthTable);
    feeYms_ = gFeeYmList;
    cboFEE_YM_->clear();
    for (int i = 1; i <= UBound(gFeeYmDisp); ++i)
        cboFEE_YM_->addItem(gFeeYmDisp[i]);
    // The first fee month is preselected; with an empty list the index is -1 and inputs() leaves
    // feeYm unset.
    cboFEE_YM_->setCurrentIndex(cboFEE_YM_->count() > 0 ? 0 : -1);

    auto show = [this](const char* name, bool on) {
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(name)))
            w->setVisible(on);
    };
    for (const char* n : kDateRowStart) show(n, s.dates);
    for (const char* n : kDateRowEnd) show(n, s.dates);
    show("cmdDATE_SEL_ST", s.calendar);
    show("cmdDATE_SEL_END", s.calendar);
    show("lblCLASS_TYPE", s.classType);
    show("cboCLASS_TYPE", s.classType);
    for (const char* n : kStudentRow) show(n, s.student);
    for (const char* n : kSignerRows) show(n, s.signer);
    show("lblFEE_YM", s.feeMonth);
    show("cboFEE_YM", s.feeMonth);
    // The captions from the constructor stay in place unless the report works with deposit dates.
    if (s.depositLabels) {
        findChild<QLabel*>(QStringLiteral("lblST_DATE_YY"))->setText(QStringLiteral("存入日期（起）："));
        findChild<QLabel*>(QStringLiteral("lblEND_DATE_YY"))->setText(QStringLiteral("存入日期（迄）："));
    }
    // red marks what must be given
    auto colour = [this](const char* name, bool red) { SetColour(findChild<QLabel*>(QString::fromLatin1(name)), red); };
    // These labels are black for every report. The two end-date slashes are among them, although
    // the start-date slashes below can turn red.
    for (const char* n : {"lblSTUD_NO", "lblSTUD", "lblRPT_SIGN", "lblEND_SLASH1", "lblEND_SLASH2", "Label1", "lblCAPT0",
                          "lblCAPT1", "lblCAPT2"})
        colour(n, false);
    colour("lblFEE_YM", true);
    colour("lblCLASS_TYPE", true);
    for (const char* n : {"lblST_DATE_YY", "lblST_SLASH1", "lblST_SLASH2", "lblEND_DATE_YY"})
        colour(n, !s.blackDateLabels);
}

// Takes a snapshot of the form for the checks, the writers and the class search. The box texts go
// in untrimmed; only the two combo texts are trimmed.
ReportBInput frmReportB::inputs() const
{
    ReportBInput in;
    in.rptId = gRptID;
    in.rptTitle = gRptTitle;
    // isHidden() tells whether the combo itself was hidden for this report. isVisible() would also
    // be false whenever the window is not on screen.
    in.feeMonthShown = !cboFEE_YM_->isHidden();
    in.feeYmText = TrimText(cboFEE_YM_->currentText());
    const int ym = cboFEE_YM_->currentIndex();
    // Row 0 reads element 1, so the bound is tested on ym + 1. A hidden combo gives no fee month
    // even though a row is selected in it.
    if (in.feeMonthShown && ym >= 0 && ym + 1 < feeYms_.size())
        in.feeYm = feeYms_[ym + 1];
    in.classTypeText = TrimText(cboCLASS_TYPE_->currentText());
    const int ct = cboCLASS_TYPE_->currentIndex();
    if (ct >= 0 && ct + 1 < classTypes_.size())
        in.classType = classTypes_[ct + 1];
    in.classNo = box("txtCLASS_NO")->text();
    in.className = box("txtCLASS_NAME_CHI")->text();
    in.studNo = box("txtSTUD_NO")->text();
    in.start = {box("txtST_DATE_YY")->text(), box("txtST_DATE_MM")->text(), box("txtST_DATE_DD")->text()};
    in.end = {box("txtEND_DATE_YY")->text(), box("txtEND_DATE_MM")->text(), box("txtEND_DATE_DD")->text()};
    in.signer = box("txtRPT_SIGN")->text();
    // The callback may be kept longer than the window lives. The QPointer turns null when the
    // dialog is destroyed, and later status texts are then dropped. The const_cast is needed
    // because this method is const and ReportStatus is not.
    QPointer<frmReportB> self(const_cast<frmReportB*>(this));
    in.status = [self](const QString& text) {
        if (self)
            self->ReportStatus(text);
    };
    return in;
}

// ---- Print --------------------------------------------------------------------------------

void frmReportB::mnuPrint_Click()
{
    // The right is tested before anything is read from the form, so a user without it sees this
    // message and no input errors.
    if (!HasRight(QStringLiteral("Print"), false)) {
        inform(QStringLiteral("無列印權限！"));
        return;
    }
    // The entry supplies both the check mode and the writer, so the check always fits the report
    // that is printed. An id without an entry ends here without a message.
    const ReportBWriterEntry* entry = ReportBWriterOf(gRptID);
    if (!entry)
        return;
    const ReportBInput in = inputs();
    const ReportCheck check = CheckReportInputs(in, entry->checkMode);
    if (!check.ok) {
        inform(check.message);
        // The check names the box at fault by its object name; an empty name leaves the focus
        // where it is.
        if (!check.focus.isEmpty())
            if (auto* w = findChild<QWidget*>(check.focus))
                w->setFocus();
        return;
    }
    entry->writer(in);
}

void frmReportB::tbrPrint_Click()
{
    // The toolbar asks for the right with the other flag value first. mnuPrint_Click then asks
    // again, so both tests must pass.
    if (HasRight(QStringLiteral("Print"), true))
        mnuPrint_Click();
}

void frmReportB::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("分析報表.doc")); }

// ---- Boxes --------------------------------------------------------------------------------

bool frmReportB::eventFilter(QObject* object, QEvent* event)
{
    // a window coming back to the front (after a picker) does not count as entering the box
    if (event->type() == QEvent::FocusIn && object->objectName() == QLatin1String("txtSTUD_NO") &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
        mStudBoxEntered_ = true;
    // Only a real move to another control counts as leaving a box. When the window loses
    // activation or a popup opens, no lookup runs, so switching to another program does not start
    // a search. The event is passed on to QDialog in either case.
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            if (auto* e = qobject_cast<QLineEdit*>(object))
                leaveBox(e);
    }
    return QDialog::eventFilter(object, event);
}

// Chooses the action by object name. Month and day boxes are recognised by their suffix, which
// covers both date rows; year boxes and the signer box are left as typed.
void frmReportB::leaveBox(QLineEdit* e)
{
    const QString name = e->objectName();
    if (name == QLatin1String("txtCLASS_NO"))
        leaveClassBox();
    else if (name == QLatin1String("txtSTUD_NO"))
        leaveStudentBox();
    else if (name.endsWith(QLatin1String("_MM")) || name.endsWith(QLatin1String("_DD")))
        e->setText(TwoDigitBox(e->text()));
}

void frmReportB::leaveClassBox()
{
    classes::LeaveClassBox(this, box("txtCLASS_NO")->text(), [this](const QString& no) { QueryClassInfo(no); });
}

void frmReportB::QueryClassInfo(const QString& classNo)
{
    // The wait object lives until the method returns, so it spans the whole lookup.
    HourGlass wait;
    ReportStatus(QStringLiteral("資料搜尋中，請稍候 ..."));
    classes::ShowClassDisplay(this, classNo);
    ReportStatus(QString());
}

void frmReportB::cmdCLASS_NO_Click()
{
    QString condition;
    const ReportBInput in = inputs();
    // The test is on the visible text, but the condition uses the code from the same combo row.
    // With no type chosen the condition stays empty and the search covers all types.
    if (!in.classTypeText.isEmpty())
        condition = QStringLiteral("CLASS_TYPE = ") + SqlLiteral(in.classType);
    classes::SearchIntoClassBox(this, box("txtCLASS_NO"), [this](const QString& no) { QueryClassInfo(no); }, condition,
                                true);
}

QString frmReportB::studentCondition(const QString& typed) const
{
    return StudentPickFragment(typed, box("txtCLASS_NO")->text());
}

void frmReportB::showNameOfTypedNumber()
{
    // Used after a cancelled picker, so that the name shown belongs to the number in the box and
    // not to an earlier student. Max makes the query return one row even when the number is
    // unknown.
    box("txtNAME_CHI")->setText(FetchSingleValue(QStringLiteral("Select Max(NAME_CHI) From StudentMaster Where STUD_NO = ") +
                                                 SqlLiteral(box("txtSTUD_NO")->text())));
}

void frmReportB::leaveStudentBox()
{
    QLineEdit* studBox = box("txtSTUD_NO");
    studBox->setText(studBox->text().trimmed());
    // An emptied box means no student, so the old name goes too and no query runs.
    if (studBox->text().isEmpty()) {
        box("txtNAME_CHI")->clear();
        return;
    }
    // The flag is taken and cleared before the search, because findStudent can put the focus back
    // into the box and so set it again; clearing it afterwards would lose that new entry.
    const bool entered = mStudBoxEntered_;
    mStudBoxEntered_ = false;
    findStudent(studBox->text(), entered);
}

void frmReportB::cmdSTUD_NO_Click()
{
    // The button allows the picker by itself, so the entry mark is dropped and cannot open a
    // second one later.
    mStudBoxEntered_ = false;
    // an empty box: only the class limits the students
    findStudent(box("txtSTUD_NO")->text().trimmed(), true);
}

// Resolves the typed number or name by counting the matches first. None gives a message, one fills
// the boxes directly, and several open the picker if the caller allows it; otherwise the boxes
// stay as they are.
void frmReportB::findStudent(const QString& typed, bool pickerAllowed)
{
    QLineEdit* studBox = box("txtSTUD_NO");
    const QString condition = studentCondition(typed);
    // The fragment is appended straight after "1=1", so it must be empty or begin with its own
    // And.
    const QString from = QStringLiteral(" From StudentMaster Where 1=1") + condition;
    bool ok = false;
    const long long n = LeadingNumber(FetchSingleValue(QStringLiteral("Select Count(*)") + from, &ok));
    // A failed query must not be taken for a count of 0, which would report that the student does
    // not exist.
    if (!ok)
        return;
    if (n == 0) {
        // The typed text stays for correction, while the name is cleared and the focus returns to
        // the box.
        inform(QStringLiteral("無此資料"));
        box("txtNAME_CHI")->clear();
        studBox->setFocus();
        return;
    }
    if (n == 1) {
        // The number is fetched because the user may have typed a name; the same condition is
        // reused, so it finds the row just counted.
        QueryStudentInfo(FetchSingleValue(QStringLiteral("Select STUD_NO") + from));
        return;
    }
    if (!pickerAllowed)
        return;
    // An empty result means nothing was picked. The typed text then stays, and only the name is
    // refreshed.
    const QString picked = PickStudent(this, condition, true);
    if (!picked.isEmpty())
        QueryStudentInfo(picked);
    else
        showNameOfTypedNumber();
}

void frmReportB::QueryStudentInfo(const QString& studNo)
{
    HourGlass wait;
    OdbcReader r(QStringLiteral("Select STUD_NO, NAME_CHI From StudentMaster Where STUD_NO = ") + SqlLiteral(studNo));
    // Replaces the typed text with the stored number and its name. Columns count from 1 in the
    // order of the Select; without a row both boxes keep their contents.
    if (r.next()) {
        box("txtSTUD_NO")->setText(r.text(1));
        box("txtNAME_CHI")->setText(r.text(2));
    }
}

void frmReportB::cmdDATE_SEL_ST_Click()
{
    PickDateIntoBoxes(this, box("txtST_DATE_YY"), box("txtST_DATE_MM"), box("txtST_DATE_DD"));
}

void frmReportB::cmdDATE_SEL_END_Click()
{
    PickDateIntoBoxes(this, box("txtEND_DATE_YY"), box("txtEND_DATE_MM"), box("txtEND_DATE_DD"));
}

// ---- Opening ------------------------------------------------------------------------------

void RegisterReportBWindow()
{
    // Only under the ids the menu sends here: "Report_11" has a writer of this window, but the
    // menu opens the monthly fee-calculation analysis for it.
    for (const QString& id : ReportBWriterIds())
        if (ProgramEntryOf(id).window == QLatin1String("frmReportB"))
            RegisterWindow(id, [](QWidget* parent) -> QDialog* { return new frmReportB(parent); });
}
