/*
 * Shows the window of the posting reports and runs the chosen one from its boxes. One set of
 * widgets serves three report ids: the constructor builds them all, and SetUpReportForm shows the
 * group that gRptID calls for. Leaving a box reworks a month or day, or looks up the class, whose
 * grade in turn selects the term. Printing passes a rights test, the input check and the database
 * read before the rows are handed to the report frame. Many widgets are found again by object
 * name, so the names, their index suffix and the code that builds them must change together.
 */
#include "frmReportA.h"

#include "ClassPick.h"
#include "ListLoaders.h"
#include "MessagePort.h"
#include "ReportFrame.h"
#include "RunState.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basDate.h"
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
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

using namespace reports;

namespace {

const QString kCheck = QStringLiteral("檢查");
void inform(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }

// Rows of the window, in twips from the top of the body.
constexpr int kClassTop = 200, kClassDatesTop = 650, kStartTop = 1100, kEndTop = 1550, kSignTop = 2000,
              kHintTop = 2400;
constexpr int kBoxLeft = 2100, kRowHeight = 330;

}  // namespace

// Builds both date ranges and the term list over each other in the same rows, whatever the report.
// gRptID and gRptTitle must be set before the window is made, as the title, the user's rights, the
// signers and the visible group come from them.
frmReportA::frmReportA(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReportA"));
    setWindowTitle(gRptTitle + QStringLiteral("列印"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips(9200), Twips(4300));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("檔案"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* print = file->addAction(QStringLiteral("列印"));
    print->setObjectName(QStringLiteral("mnuPrint"));
    connect(print, &QAction::triggered, this, &frmReportA::mnuPrint_Click);
    file->addSeparator();
    QAction* end = file->addAction(QStringLiteral("離開"));
    end->setObjectName(QStringLiteral("mnuEnd"));
    connect(end, &QAction::triggered, this, &QDialog::reject);
    QAction* help = bar->addAction(QStringLiteral("輔助說明"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, &frmReportA::mnuHelp_Click);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbrList"));
    for (const QString& key : {QStringLiteral("End"), QStringLiteral("Print"), QStringLiteral("Help")}) {
        QAction* a = toolbar->addAction(ToolbarMenuCaption(key));
        a->setData(key);
        a->setObjectName(QStringLiteral("tbr") + key);
        // The key is captured by value because the list the loop runs over is gone when the button
        // is pressed.
        connect(a, &QAction::triggered, this, [this, key] { toolbarClicked(key); });
    }
    layout->setMenuBar(bar);
    layout->addWidget(toolbar);

    auto* body = new QWidget(this);
    layout->addWidget(body, 1);
    QFont boxFont(QStringLiteral("新細明體"));
    boxFont.setPointSizeF(11.25);
    auto label = [body](const QString& name, const QString& text, int left, int top, int width, bool red = false) {
        auto* l = new QLabel(text, body);
        l->setObjectName(name);
        l->setGeometry(Twips(left), Twips(top), Twips(width), Twips(kRowHeight));
        if (red)
            l->setStyleSheet(QStringLiteral("color: red"));
        return l;
    };
    auto edit = [this, body, boxFont](const QString& name, int left, int top, int width, int maxLength = 0,
                                      bool locked = false) {
        auto* e = new QLineEdit(body);
        e->setObjectName(name);
        e->setFont(boxFont);
        e->setGeometry(Twips(left), Twips(top), Twips(width), Twips(kRowHeight));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        // A locked box only displays: it is read-only, cannot take the focus and has the window's
        // background colour.
        if (locked) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            e->setStyleSheet(QStringLiteral("background-color: palette(window)"));
            SetFieldConventions(e, false);
        }
        // Every box made here reports its events to eventFilter, which is how leaveBox is reached.
        e->installEventFilter(this);
        return e;
    };

    label(QStringLiteral("lblSTUD_NO"), QStringLiteral("班級："), 300, kClassTop, 1800);
    edit(QStringLiteral("txtCLASS_NO"), kBoxLeft, kClassTop, 1500);
    auto* cmdClass = new QPushButton(QStringLiteral("..."), body);
    cmdClass->setObjectName(QStringLiteral("cmdCLASS_NO"));
    cmdClass->setGeometry(Twips(3650), Twips(kClassTop), Twips(kRowHeight), Twips(kRowHeight));
    connect(cmdClass, &QPushButton::clicked, this, &frmReportA::cmdCLASS_NO_Click);
    edit(QStringLiteral("txtCLASS_NAME_CHI"), 4050, kClassTop, 2800, 0, true);
    edit(QStringLiteral("txtCLASS_TYPE_DESC"), 6900, kClassTop, 1900, 0, true);
    edit(QStringLiteral("txtST_DATE"), 4050, kClassDatesTop, 1300, 0, true);
    edit(QStringLiteral("txtEND_DATE"), 5400, kClassDatesTop, 1300, 0, true);
    edit(QStringLiteral("txtEND_YN_DESC"), 6750, kClassDatesTop, 600, 0, true);

    // The two date ranges, elements 0 and 1 of the same boxes, in the same rows.
    const QString rowLabels[2][2] = {{QStringLiteral("繳款日期（起）："), QStringLiteral("繳款日期（迄）：")},
                                     {QStringLiteral("入帳年月（起）："), QStringLiteral("入帳年月（迄）：")}};
    // i picks the range (0 payment dates, 1 posting year-months) and half its start or end, so i =
    // 1 with half = 1 names the month box txtEND_DATE_MM_1. SetUpReportForm and leaveBox rely on
    // this pattern.
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i);
        for (int half = 0; half < 2; ++half) {
            const int top = half == 0 ? kStartTop : kEndTop;
            const QString p = half == 0 ? QStringLiteral("ST") : QStringLiteral("END");
            label(QStringLiteral("lbl%1_DATE_YY_%2").arg(p, n), rowLabels[i][half], 300, top, 1800, true);
            DateRow row{edit(QStringLiteral("txt%1_DATE_YY_%2").arg(p, n), kBoxLeft, top, 600, 3),
                        edit(QStringLiteral("txt%1_DATE_MM_%2").arg(p, n), 2900, top, 450, 2),
                        edit(QStringLiteral("txt%1_DATE_DD_%2").arg(p, n), 3550, top, 450, 2)};
            label(QStringLiteral("lbl%1_DATE_MM_%2").arg(p, n), QStringLiteral("/"), 2750, top, 150);
            label(QStringLiteral("lbl%1_DATE_DD_%2").arg(p, n), QStringLiteral("/"), 3400, top, 150);
            (half == 0 ? start_ : end_)[i] = row;
        }
    }
    auto* pickStart = new QPushButton(QStringLiteral("▼"), body);
    pickStart->setObjectName(QStringLiteral("cmdDATE_SEL_ST"));
    pickStart->setGeometry(Twips(4050), Twips(kStartTop), Twips(kRowHeight), Twips(kRowHeight));
    connect(pickStart, &QPushButton::clicked, this, &frmReportA::cmdDATE_SEL_ST_Click);
    auto* pickEnd = new QPushButton(QStringLiteral("▼"), body);
    pickEnd->setObjectName(QStringLiteral("cmdDATE_SEL_END"));
    pickEnd->setGeometry(Twips(4050), Twips(kEndTop), Twips(kRowHeight), Twips(kRowHeight));
    connect(pickEnd, &QPushButton::clicked, this, &frmReportA::cmdDATE_SEL_END_Click);
    // examples: 0 and 1 beside the payment-date end and start rows, 3 and 4 after the month boxes
    lblCAPT_[0] = label(QStringLiteral("lblCAPT_0"), QString(), 4450, kEndTop, 3000);
    lblCAPT_[1] = label(QStringLiteral("lblCAPT_1"), QString(), 4450, kStartTop, 3000);
    lblCAPT_[2] = label(QStringLiteral("lblCAPT_2"), QStringLiteral("（例如：園長,主任,經辦）　中間以半形逗號隔開"), kBoxLeft,
                        kHintTop, 5500);
    // These two stand where the day boxes are (left 3550), which works because the posting
    // year-month range hides its day boxes.
    lblCAPT_[3] = label(QStringLiteral("lblCAPT_3"), QString(), 3550, kStartTop, 3000);
    lblCAPT_[4] = label(QStringLiteral("lblCAPT_4"), QString(), 3550, kEndTop, 3000);

    // The term list shares the row of the start dates; at most one of them is visible for a given
    // report.
    label(QStringLiteral("lblCLASS_GRD"), QStringLiteral("學年度學期："), 300, kStartTop, 1800, true);
    cboCLASS_GRD = new QComboBox(body);
    cboCLASS_GRD->setObjectName(QStringLiteral("cboCLASS_GRD"));
    cboCLASS_GRD->setGeometry(Twips(kBoxLeft), Twips(kStartTop), Twips(3000), Twips(kRowHeight));

    label(QStringLiteral("lblRPT_SIGN"), QStringLiteral("報表簽核人員："), 300, kSignTop, 1800);
    txtRPT_SIGN = edit(QStringLiteral("txtRPT_SIGN"), kBoxLeft, kSignTop, 5500);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("stbStatus"));
    status_ = new QLabel(statusBar);
    statusBar->addWidget(status_, 1);
    layout->addWidget(statusBar);
    InstallFieldConventions(this);
    CenterForm(this);

    LoadUserRights(gRptID, gUserID);
    // Read with the same user and report id that a successful print stores, so the last signers
    // come back.
    txtRPT_SIGN->setText(LoadSignerText(gUserID, gRptID));
    SetUpReportForm();
}

void frmReportA::ReportStatus(const QString& text) { ShowStatusText(status_, text); }

void frmReportA::SetUpReportForm()
{
    const QString today = CurrentDateText();
    const QString roc = FormatRocDate(AdToRocDate(today));
    for (int i : {0, 1})
        lblCAPT_[i]->setText(QStringLiteral("(例如：民國") + roc + QStringLiteral(")"));
    // Dropping the last three characters turns 113/05/07 into 113/05, an example without a day.
    for (int i : {3, 4})
        lblCAPT_[i]->setText(QStringLiteral("(例如：民國") + roc.left(roc.size() - 3) + QStringLiteral(")"));
    // The ROC year is the Gregorian year less 1911: 2024 gives 113.
    const QString year = QString::number(today.left(4).toInt() - 1911);
    // Both ranges are filled, shown or not, from the first of the month to today. The hidden day
    // boxes thus hold a value when the monthly report reads the whole date.
    for (int i : {0, 1}) {
        start_[i].yy->setText(year);
        start_[i].mm->setText(today.mid(4, 2));
        start_[i].dd->setText(QStringLiteral("01"));
        end_[i].yy->setText(year);
        end_[i].mm->setText(today.mid(4, 2));
        end_[i].dd->setText(today.mid(6, 2));
    }
    LoadGradeCodeList();
    cboCLASS_GRD->clear();
    // Entry 0 of the code arrays is left out, so list index k stands for code k + 1;
    // QueryClassInfo and writePostingTable convert by that offset. The loop ends with the shorter
    // array.
    for (int i = 1; i < gCodeClassGrd.size() && i < gCodeClassGrdDesc.size(); ++i)
        cboCLASS_GRD->addItem(gCodeClassGrdDesc[i]);
    // No term is preselected, so the term report is refused until one is chosen or a class brings
    // one.
    cboCLASS_GRD->setCurrentIndex(-1);

    // An id other than these three leaves every flag false and hides all the inputs that depend on
    // them.
    const bool daily = gRptID == QLatin1String("Report_01"), monthly = gRptID == QLatin1String("Report_02"),
               term = gRptID == QLatin1String("Report_03");
    auto show = [this](const QString& name, bool on) {
        if (QWidget* w = findChild<QWidget*>(name))
            w->setVisible(on);
    };
    for (const QString& p : {QStringLiteral("ST"), QStringLiteral("END")}) {
        for (const QString& part : {QStringLiteral("YY"), QStringLiteral("MM"), QStringLiteral("DD")}) {
            show(QStringLiteral("lbl%1_DATE_%2_0").arg(p, part), daily);
            show(QStringLiteral("txt%1_DATE_%2_0").arg(p, part), daily);
            // the posting year-months: no day boxes
            const bool monthPart = part != QLatin1String("DD");
            // Hiding keeps the text: the hidden day boxes still take part in the check and in the
            // statement's dates.
            show(QStringLiteral("lbl%1_DATE_%2_1").arg(p, part), monthly && monthPart);
            show(QStringLiteral("txt%1_DATE_%2_1").arg(p, part), monthly && monthPart);
        }
    }
    for (int i : {0, 1})
        lblCAPT_[i]->setVisible(daily);
    for (int i : {3, 4})
        lblCAPT_[i]->setVisible(monthly);
    show(QStringLiteral("cmdDATE_SEL_ST"), daily);
    show(QStringLiteral("cmdDATE_SEL_END"), daily);
    show(QStringLiteral("lblCLASS_GRD"), term);
    cboCLASS_GRD->setVisible(term);
}

bool frmReportA::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Losing the focus to another window or to a popup is not leaving the box; without this
        // test, each switch of windows or message box would run leaveBox. The event is passed on
        // in either case, so Qt's own handling still happens.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            if (auto* e = qobject_cast<QLineEdit*>(object))
                leaveBox(e);
    }
    return QDialog::eventFilter(object, event);
}

QLineEdit* frmReportA::classBox() const { return findChild<QLineEdit*>(QStringLiteral("txtCLASS_NO")); }

// Sorts boxes by object name: month and day boxes of either range are rewritten at once, the class
// box goes to the class lookup, and the rest, years and signers included, stay as typed.
void frmReportA::leaveBox(QLineEdit* e)
{
    const QString name = e->objectName();
    if (name.contains(QLatin1String("_DATE_MM_")) || name.contains(QLatin1String("_DATE_DD_"))) {
        e->setText(classes::TwoDigitBox(e->text()));
        return;
    }
    if (name != QLatin1String("txtCLASS_NO"))
        return;
    // a count that cannot be read leaves the shown class as it is
    classes::LeaveClassBox(this, e->text(), [this](const QString& no) { QueryClassInfo(no); }, true);
}

void frmReportA::QueryClassInfo(const QString& classNo)
{
    HourGlass wait;
    ReportStatus(QStringLiteral("資料搜尋中，請稍候 ..."));
    const classes::ClassInfo c = classes::ShowClassDisplay(this, classNo);
    if (c.found && !c.grade.isEmpty()) {
        // Both sides are trimmed and upper-cased, so padding or letter case in the stored codes
        // does not prevent a match.
        const QString wanted = TrimText(c.grade).toUpper();
        for (int i = 1; i < gCodeClassGrd.size(); ++i)
            if (TrimText(gCodeClassGrd[i]).toUpper() == wanted) {
                // A match at array index 3 selects list index 2. The test covers a code that had
                // no description when the list was filled; the selection then stays as it was, as
                // it does when nothing matches.
                if (i - 1 < cboCLASS_GRD->count())
                    cboCLASS_GRD->setCurrentIndex(i - 1);
                break;
            }
    } else if (cboCLASS_GRD->count() > 0) {
        // No class found, or one without a grade: the first term is taken.
        cboCLASS_GRD->setCurrentIndex(0);
    }
    ReportStatus(QString());
}

void frmReportA::cmdCLASS_NO_Click()
{
    const auto outcome = classes::SearchIntoClassBox(this, classBox(), [this](const QString& no) { QueryClassInfo(no); });
    if (outcome == classes::ClassSearchOutcome::Cancelled)
        QApplication::processEvents();
}

void frmReportA::cmdDATE_SEL_ST_Click() { PickDateIntoBoxes(this, start_[0].yy, start_[0].mm, start_[0].dd); }
void frmReportA::cmdDATE_SEL_END_Click() { PickDateIntoBoxes(this, end_[0].yy, end_[0].mm, end_[0].dd); }

// Copies the texts, so a DateBoxes taken earlier does not follow later changes to the boxes.
DateBoxes frmReportA::boxes(const DateRow& row) const { return {row.yy->text(), row.mm->text(), row.dd->text()}; }

bool frmReportA::CheckReportInputs(int inputSet)
{
    // Set 2 also lands on element 0, whose dates are not examined for it.
    const int i = inputSet == 1 ? 1 : 0;
    const InputCheck c = CheckPostingInputs(inputSet, cboCLASS_GRD->currentText(), boxes(start_[i]), boxes(end_[i]));
    if (c.ok)
        return true;
    inform(c.message);
    QWidget* focus = nullptr;
    switch (c.focus) {
    // A wholly empty start date and a date that is not real carry no field, so the focus is not
    // moved.
    case InputField::None: break;
    case InputField::Term: focus = cboCLASS_GRD; break;
    case InputField::StartYear: focus = start_[i].yy; break;
    case InputField::StartMonth: focus = start_[i].mm; break;
    case InputField::StartDay: focus = start_[i].dd; break;
    case InputField::EndYear: focus = end_[i].yy; break;
    case InputField::EndMonth: focus = end_[i].mm; break;
    case InputField::EndDay: focus = end_[i].dd; break;
    }
    if (focus)
        focus->setFocus();
    return false;
}

void frmReportA::WriteDailyPostingTable() { writePostingTable(PostingKind::Daily); }
void frmReportA::WriteMonthlyPostingTable() { writePostingTable(PostingKind::Monthly); }
void frmReportA::WriteTermPostingTable() { writePostingTable(PostingKind::Term); }

void frmReportA::writePostingTable(PostingKind kind)
{
    const QString className = findChild<QLineEdit*>(QStringLiteral("txtCLASS_NAME_CHI"))->text();
    const ReportRun run =
        BeginRun(classBox()->text(), className, txtRPT_SIGN->text(), [this](const QString& t) { ReportStatus(t); });
    const int set = kind == PostingKind::Daily ? 0 : kind == PostingKind::Monthly ? 1 : 2;
    const int i = set == 1 ? 1 : 0;
    // the hidden end day: the first of the month for the check, the 31st for the statement
    if (kind == PostingKind::Monthly)
        end_[1].dd->setText(QStringLiteral("01"));
    if (!CheckReportInputs(set))
        return;
    // The 31st goes in only now because the check wants a real date and would refuse 113/04/31.
    if (kind == PostingKind::Monthly)
        end_[1].dd->setText(QStringLiteral("31"));
    const int term = cboCLASS_GRD->currentIndex();
    // The list index is shifted by one to reach the code: index 0 takes gCodeClassGrd[1]. Without
    // the test for a negative index, no choice would give entry 0, which the list leaves out.
    const QString termCode = kind == PostingKind::Term && term >= 0 ? gCodeClassGrd.value(term + 1) : QString();
    HourGlass wait;
    const PostingFilter filter = PostingFilterOf(kind, run.classNo, boxes(start_[i]), boxes(end_[i]), termCode);
    bool ok = false;
    const QList<PostingRow> rows = ReadPostingRows(PostingStatement(filter), &ok);
    if (!ReadyToWrite(ok, rows.size(), run))
        return;
    SheetSpec sheet;
    // The count fits an int, as ReadyToWrite has just refused more than 1048565 rows.
    sheet.rows = int(rows.size());
    // The range line goes into A4 and the payment-date heading into K6, where left = false keeps
    // the template's alignment.
    sheet.headers = {{4, 1, PostingRangeLine(kind, boxes(start_[i]), boxes(end_[i]), cboCLASS_GRD->currentText())},
                     {6, 11, QStringLiteral("繳款日期"), false}};
    // rows is captured by reference; WriteReport calls fill before it returns, while the list
    // still exists.
    sheet.fill = [&rows](CellSink& cells) { MapPostingRows(rows, cells); };
    // Empty when nothing was saved; the earlier returns leave the previous path in place.
    lastWorkbook_ = WriteReport(run, sheet);
}

void frmReportA::mnuPrint_Click()
{
    // The menu entry comes straight here, so the right is tested here as well as in
    // toolbarClicked.
    if (!HasRight(QStringLiteral("Print"), false)) {
        inform(QStringLiteral("無列印權限！"));
        return;
    }
    if (gRptID == QLatin1String("Report_01"))
        WriteDailyPostingTable();
    else if (gRptID == QLatin1String("Report_02"))
        WriteMonthlyPostingTable();
    else if (gRptID == QLatin1String("Report_03"))
        WriteTermPostingTable();
}

void frmReportA::toolbarClicked(const QString& key)
{
    if (key == QLatin1String("End"))
        reject();
    else if (key == QLatin1String("Print")) {
        if (HasRight(key, true))
            mnuPrint_Click();
    } else if (key == QLatin1String("Help"))
        mnuHelp_Click();
}

void frmReportA::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("分析報表.doc")); }
