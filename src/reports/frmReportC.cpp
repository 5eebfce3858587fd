/*
 * Builds and runs a print dialog for receipts by collection channel, narrowed by class and by a
 * start and end payment date. The constructor places the controls under fixed object names, and
 * later methods find the text boxes again by those names. It reads the globals gRptID and
 * gRptTitle, so both must be set before the window is created. filter() gathers the inputs afresh
 * for the date check and again for the workbook writers. Print picks one of two writers by channel
 * code, and each one stops before writing when the dates fail the check.
 */
#include "frmReportC.h"

#include "ChannelReport.h"
#include "ChannelWorkbooks.h"
#include "ClassPick.h"
#include "ClassRules.h"
#include "MessagePort.h"
#include "ReportFrame.h"
#include "ReportWindowParts.h"
#include "RunState.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"
#include "basProcess.h"
#include "basRights.h"
#include "frmCalendarSelect.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace reports;

namespace {
const QString kCheck = QStringLiteral("檢查");
void inform(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }
// leaveBox reformats just these four boxes. The two year boxes are left out because a year may
// take three digits, so it keeps the text as typed.
const char* const kMonthDayBoxes[] = {"txtST_DATE_MM", "txtST_DATE_DD", "txtEND_DATE_MM", "txtEND_DATE_DD"};
}  // namespace

frmReportC::frmReportC(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReportC"));
    setWindowTitle(gRptTitle + QStringLiteral("列印"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("新細明體"));
    f.setPointSizeF(11.25);
    setFont(f);
    setFixedSize(Twips(11235), Twips(5190));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    actions_ = new MaintenanceActions(this, layout, {QStringLiteral("End"), QStringLiteral("Print"), QStringLiteral("Help")});
    actions_->arrangeMenus({{QStringLiteral("mnuFile|檔案"), {QStringLiteral("Print"), QStringLiteral("-"), QStringLiteral("End")}},
                            {QString(), {QStringLiteral("Help")}}});
    ConnectKeys(actions_, {
                {QStringLiteral("End"), [this] { reject(); }},
                {QStringLiteral("Print"), [this] { mnuPrint_Click(); }},
                {QStringLiteral("Help"), [this] { mnuHelp_Click(); }}});

    auto* body = new QWidget(this);
    layout->addWidget(body, 1);
    auto label = [body](const QString& text, int left, int top, int width, bool red = false) {
        return PlaceLabel(body, text, left, top, width, red);
    };
    auto edit = [this, body](const char* name, int left, int top, int width, int maxLength = 0, bool locked = false) {
        auto* e = new QLineEdit(body);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(Twips(left), Twips(top), Twips(width), Twips(330));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        if (locked) {
            e->setReadOnly(true);
            // Read-only alone would still let Tab stop here; NoFocus makes the keyboard pass over
            // boxes that are filled by code.
            e->setFocusPolicy(Qt::NoFocus);
            e->setStyleSheet(QStringLiteral("background-color: palette(button)"));
            SetFieldConventions(e, false);
        }
        // Routes the box's focus changes to eventFilter. Boxes without a rule in leaveBox, such as
        // the signers' box and the locked ones, pass through with no effect.
        e->installEventFilter(this);
        return e;
    };
    auto button = [body](const char* name, const QString& text, int left, int top) {
        auto* b = new QPushButton(text, body);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(Twips(left), Twips(top), Twips(375), Twips(330));
        return b;
    };

    label(QStringLiteral("代收類別："), 240, 240, 1800, true);
    cboRECE_CODE = new QComboBox(body);
    cboRECE_CODE->setObjectName(QStringLiteral("cboRECE_CODE"));
    cboRECE_CODE->setGeometry(Twips(2100), Twips(240), Twips(2400), Twips(330));
    SetFieldConventions(cboRECE_CODE, true);

    label(QStringLiteral("班級："), 240, 720, 1800);
    edit("txtCLASS_NO", 2100, 720, 1500);
    QPushButton* cmdClass = button("cmdCLASS_NO", QStringLiteral("..."), 3650, 720);
    QFont bold = cmdClass->font();
    bold.setBold(true);
    cmdClass->setFont(bold);
    connect(cmdClass, &QPushButton::clicked, this, &frmReportC::cmdCLASS_NO_Click);
    edit("txtCLASS_NAME_CHI", 4100, 720, 3600, 0, true);
    edit("txtCLASS_TYPE_DESC", 7750, 720, 2400, 0, true);
    edit("txtST_DATE", 4100, 1110, 1500, 0, true);
    edit("txtEND_DATE", 5650, 1110, 1500, 0, true);
    edit("txtEND_YN_DESC", 7200, 1110, 600, 0, true);

    const struct {
        const char* caption;
        const char* prefix;
        const char* picker;
        const char* example;
        int top;
    } rows[] = {{"繳款日期（起）：", "txtST_DATE_", "cmdDATE_SEL_ST", "lblCAPT_1", 1590},
                {"繳款日期（迄）：", "txtEND_DATE_", "cmdDATE_SEL_END", "lblCAPT_0", 2070}};
    // Each pass builds one date row. The prefix and a part make the object name, so "txtST_DATE_"
    // and "YY" give "txtST_DATE_YY", the exact name that box() looks up later. Captions hold
    // Chinese text and go through fromUtf8, while the names are plain ASCII.
    for (const auto& r : rows) {
        label(QString::fromUtf8(r.caption), 240, r.top, 1800, true);
        const QByteArray p(r.prefix);
        edit((p + "YY").constData(), 2100, r.top, 600, 3);
        label(QStringLiteral("/"), 2720, r.top, 150);
        edit((p + "MM").constData(), 2880, r.top, 450, 2);
        label(QStringLiteral("/"), 3350, r.top, 150);
        edit((p + "DD").constData(), 3510, r.top, 450, 2);
        button(r.picker, QStringLiteral("▼"), 4050, r.top);
        // Created empty: SetUpReportForm finds this label by its name and writes the sample date
        // into it.
        label(QString(), 4550, r.top, 3600)->setObjectName(QString::fromLatin1(r.example));
    }
    connect(findChild<QPushButton*>(QStringLiteral("cmdDATE_SEL_ST")), &QPushButton::clicked, this,
            &frmReportC::cmdDATE_SEL_ST_Click);
    connect(findChild<QPushButton*>(QStringLiteral("cmdDATE_SEL_END")), &QPushButton::clicked, this,
            &frmReportC::cmdDATE_SEL_END_Click);

    label(QStringLiteral("報表簽核人員："), 240, 2550, 1800);
    edit("txtRPT_SIGN", 2100, 2550, 8000);
    label(QStringLiteral("（例如：園長,主任,經辦）") + QChar(0x3000) + QStringLiteral("中間以半形逗號隔開"), 2100, 2940, 8000)
        ->setObjectName(QStringLiteral("lblCAPT_2"));

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("stbStatus"));
    status_ = new QLabel(statusBar);
    statusBar->addWidget(status_, 1);
    layout->addWidget(statusBar);
    InstallFieldConventions(this);

    // Opening: centred, the rights and the remembered signer of the opening id, the defaults.
    CenterForm(this);
    // Uses the report id the window was opened with, before mnuPrint_Click can change gRptID. The
    // signer text on the next line is looked up under the same id.
    LoadUserRights(gRptID, gUserID);
    box("txtRPT_SIGN")->setText(LoadSignerText(gUserID, gRptID));
    // Has to follow the creation of the boxes, labels and channel list, because it uses them
    // without testing for null.
    SetUpReportForm();
}

// Gives null for a name that no QLineEdit carries. Callers use the result directly, so renaming a
// box in the constructor means changing each lookup of it too.
QLineEdit* frmReportC::box(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name)); }

// Sets the default period from the first day of the current month to today, by replacing the day
// part of the date text: "20240315" keeps "202403" and gains "01", giving "20240301". Both example
// labels show today's date.
void frmReportC::SetUpReportForm()
{
    const QString today = CurrentDateText();
    const QString example = QStringLiteral("(例如：民國") + FormatRocDate(AdToRocDate(today)) + QStringLiteral(")");
    findChild<QLabel*>(QStringLiteral("lblCAPT_0"))->setText(example);
    findChild<QLabel*>(QStringLiteral("lblCAPT_1"))->setText(example);
    const DateBoxes first = classes::BoxesOfDate(today.left(6) + QStringLiteral("01"));
    const DateBoxes now = classes::BoxesOfDate(today);
    box("txtST_DATE_YY")->setText(first.yy);
    box("txtST_DATE_MM")->setText(first.mm);
    box("txtST_DATE_DD")->setText(first.dd);
    box("txtEND_DATE_YY")->setText(now.yy);
    box("txtEND_DATE_MM")->setText(now.mm);
    box("txtEND_DATE_DD")->setText(now.dd);
    cboRECE_CODE->clear();
    int convenience = 0;
    for (const Channel& c : Channels()) {
        // The count is read before the entry is added, so it equals the index the entry is about
        // to get. If no channel has code "6", convenience stays 0 and the first entry is selected.
        if (c.code == QLatin1String("6"))
            convenience = cboRECE_CODE->count();
        // Entries must stay in the order of Channels(), since filter() turns the selected index
        // straight back into a channel.
        cboRECE_CODE->addItem(c.name, c.code);
    }
    cboRECE_CODE->setCurrentIndex(convenience);
}

void frmReportC::ReportStatus(const QString& text) { ShowStatusText(status_, text); }

void frmReportC::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("分析報表.doc")); }

// Acts when focus moves from a text box to somewhere else in the dialog. Focus lost because
// another window became active or a popup opened is ignored, so switching programs does not start
// a class lookup. The event still goes on to QDialog, so normal focus handling is kept.
bool frmReportC::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            if (auto* e = qobject_cast<QLineEdit*>(object))
                leaveBox(e);
    }
    return QDialog::eventFilter(object, event);
}

void frmReportC::leaveBox(QLineEdit* e)
{
    const QString name = e->objectName();
    for (const char* b : kMonthDayBoxes)
        if (name == QLatin1String(b)) {
            // An empty box stays empty, which leaves a missing month or day for the date check to
            // judge.
            if (!e->text().trimmed().isEmpty())
                e->setText(classes::TwoDigitBox(e->text()));
            return;
        }
    if (name == QLatin1String("txtCLASS_NO"))
        classes::LeaveClassBox(this, e->text(), [this](const QString& no) { ShowClassInfo(no); });
}

// Shows the wait pointer and a status text during the lookup, then clears both. It serves two
// callers: leaving the class box and the class search button.
void frmReportC::ShowClassInfo(const QString& classNo)
{
    SetHourglass();
    ReportStatus(QStringLiteral("資料搜尋中，請稍候 ..."));
    classes::ShowClassDisplay(this, classNo);
    SetNormalPointer();
    ReportStatus(QString());
}

void frmReportC::cmdCLASS_NO_Click()
{
    const auto outcome =
        classes::SearchIntoClassBox(this, box("txtCLASS_NO"), [this](const QString& no) { ShowClassInfo(no); });
    // After a cancelled search, waiting events are handled before the click handler returns; other
    // outcomes need no further step here.
    if (outcome == classes::ClassSearchOutcome::Cancelled)
        QApplication::processEvents();
}

void frmReportC::cmdDATE_SEL_ST_Click()
{
    PickDateIntoBoxes(this, box("txtST_DATE_YY"), box("txtST_DATE_MM"), box("txtST_DATE_DD"));
}

void frmReportC::cmdDATE_SEL_END_Click()
{
    PickDateIntoBoxes(this, box("txtEND_DATE_YY"), box("txtEND_DATE_MM"), box("txtEND_DATE_DD"));
}

// Copies the box texts as they stand, untrimmed and unchecked. The channel code is empty when the
// list has no selection (index -1) or the index lies beyond Channels().
ChannelFilter frmReportC::filter() const
{
    const int i = cboRECE_CODE->currentIndex();
    ChannelFilter f;
    f.channelCode = i >= 0 && i < Channels().size() ? Channels()[i].code : QString();
    f.classNo = box("txtCLASS_NO")->text();
    f.start = {box("txtST_DATE_YY")->text(), box("txtST_DATE_MM")->text(), box("txtST_DATE_DD")->text()};
    f.end = {box("txtEND_DATE_YY")->text(), box("txtEND_DATE_MM")->text(), box("txtEND_DATE_DD")->text()};
    return f;
}

// The index argument is ignored, because there is a single set of date boxes. A true result shows
// nothing; a false one means the message has already been shown, so callers simply return.
bool frmReportC::CheckReportInputs(int)
{
    const ChannelFilter f = filter();
    const InputCheck r = CheckDateRange(f.start, f.end);
    if (r.ok)
        return true;
    inform(r.message);
    const char* focus = nullptr;
    switch (r.focus) {
    case InputField::StartYear: focus = "txtST_DATE_YY"; break;
    case InputField::StartMonth: focus = "txtST_DATE_MM"; break;
    case InputField::StartDay: focus = "txtST_DATE_DD"; break;
    case InputField::EndYear: focus = "txtEND_DATE_YY"; break;
    case InputField::EndMonth: focus = "txtEND_DATE_MM"; break;
    case InputField::EndDay: focus = "txtEND_DATE_DD"; break;
    // A result that names none of the six date boxes leaves focus null, and the cursor stays where
    // it was.
    default: break;
    }
    if (focus)
        box(focus)->setFocus();
    return false;
}

// The right is tested before gRptID changes, so a refusal leaves the id alone. A writer that stops
// at the date check returns here as well, and the opening id is put back on that path too.
void frmReportC::mnuPrint_Click()
{
    if (!HasRight(QStringLiteral("Print"), false)) {
        inform(QStringLiteral("無列印權限！"));
        return;
    }
    const QString code = filter().channelCode;
    gRptID = ChannelReportId(code);
    if (code == kChannelSummaryCode)
        RunChannelSummary();
    else
        WriteReceiptsByChannel();
    gRptID = kChannelHomeReportId;
}

// Collects the run's class, class name and signers from the boxes. The status callback captures
// this window, so the run must not outlive it; the writers keep it as a local for that reason.
ReportRun frmReportC::beginRun()
{
    return BeginRun(box("txtCLASS_NO")->text(), box("txtCLASS_NAME_CHI")->text(), box("txtRPT_SIGN")->text(),
                    [this](const QString& t) { ReportStatus(t); });
}

// Handles each channel except the summary. When the check fails, lastWorkbook_ keeps the value of
// the previous run.
void frmReportC::WriteReceiptsByChannel()
{
    const ReportRun run = beginRun();
    if (!CheckReportInputs(0))
        return;
    HourGlass wait;
    lastWorkbook_ = WriteReceiptsByChannelBook(filter(), run);
}

void frmReportC::RunChannelSummary()
{
    const ReportRun run = beginRun();
    // The wait object lives until the method returns, so it covers the check as well as the
    // writing and also ends on the early return.
    HourGlass wait;
    if (!CheckReportInputs(0))
        return;
    lastWorkbook_ = WriteChannelSummaryBook(filter(), run);
}
