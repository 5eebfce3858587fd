/*
 * Lets the user pick a day or a month from lists of ROC years and Chinese month names, and hands
 * the pick over as Gregorian digits in gPickDate. The day picker redraws its grid when the year or
 * month changes and keeps the chosen day in selectedDay_, the value that confirming uses.
 * Confirming writes gPickDate before closing the dialog, and the cancel button empties it.
 * PickDateIntoBoxes runs the day picker and splits the result over three boxes, turning the year
 * back into an ROC one.
 */
#include "frmCalendarSelect.h"

#include "RunState.h"
#include "basBig5.h"
#include "basProcess.h"

#include "MessagePort.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Twips to pixels.
constexpr int Px(int twips) { return twips / 15; }

void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

// The year list (ROC years around today's) and the month list (一月 .. 十二月).
void FillLists(QComboBox* cboYear, QComboBox* cboMONTH, const QDate& today)
{
    // An ROC year is the Gregorian year less 1911: for 2024 the list is 112, 113, 114, and index 1
    // selects 113.
    const int roc = today.year() - 1911;
    for (int y = roc - 1; y <= roc + 1; ++y)
        cboYear->addItem(QString::number(y));
    cboYear->setCurrentIndex(1);
    for (int m = 1; m <= 12; ++m)
        cboMONTH->addItem(ToChineseText(QString::number(m), QStringLiteral("2")) + QStringLiteral("月"));
}

// Year text "113" and month index 4 give 113 + 1911 = 2024 and 4 + 1 = 5, padded to "202405".
QString PickedYearMonth(const QComboBox* cboYear, const QComboBox* cboMONTH)
{
    const int year = cboYear->currentText().trimmed().toInt() + 1911;
    return QStringLiteral("%1%2")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(cboMONTH->currentIndex() + 1, 2, 10, QLatin1Char('0'));
}

QDate TodayOr(QDate today) { return today.isValid() ? today : QDate::currentDate(); }

}  // namespace

frmCalendarSelect::frmCalendarSelect(QWidget* parent, QDate today) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCalendarSelect"));
    setWindowTitle(QStringLiteral("請選擇一個日期"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Px(5940), Px(3765));

    cboYear = new QComboBox(this);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    Place(cboYear, 225, 180, 885, 330);
    lblYEAR = new QLabel(QStringLiteral("年"), this);
    lblYEAR->setObjectName(QStringLiteral("lblYEAR"));
    Place(lblYEAR, 1185, 240, 525, 225);
    cboMONTH = new QComboBox(this);
    cboMONTH->setObjectName(QStringLiteral("cboMONTH"));
    Place(cboMONTH, 1620, 180, 1005, 330);

    // Six rows are enough for the longest case: 31 days starting on a Saturday reach cell 6 + 31 =
    // 37 of the 42.
    grdDATE = new QTableWidget(6, 7, this);
    grdDATE->setObjectName(QStringLiteral("grdDATE"));
    Place(grdDATE, 210, 705, 5400, 1935);
    grdDATE->verticalHeader()->hide();
    grdDATE->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDATE->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDATE->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdDATE->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Six weeks always fit: rows may be lower than a text line's default height, never scrolled.
    grdDATE->verticalHeader()->setMinimumSectionSize(1);
    grdDATE->horizontalHeader()->setMinimumSectionSize(1);
    grdDATE->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdDATE->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    cmdNEXT_STEP = new QPushButton(QStringLiteral("確定"), this);
    cmdNEXT_STEP->setObjectName(QStringLiteral("cmdNEXT_STEP"));
    Place(cmdNEXT_STEP, 3315, 2745, 1005, 375);
    cmdCANCEL = new QPushButton(QStringLiteral("取消"), this);
    cmdCANCEL->setObjectName(QStringLiteral("cmdCANCEL"));
    Place(cmdCANCEL, 4605, 2745, 1005, 375);

    // Loading.
    CenterForm(this);
    const QDate day = TodayOr(today);
    // The day, both lists and the month must be set before the grid is first filled. The signals
    // are connected only afterwards, so setting up the lists does not redraw the grid.
    selectedDay_ = day.day();
    FillLists(cboYear, cboMONTH, day);
    cboMONTH->setCurrentIndex(day.month() - 1);
    grdDATE->setHorizontalHeaderLabels({QStringLiteral("　日　"), QStringLiteral("　一　"),
                                        QStringLiteral("　二　"), QStringLiteral("　三　"),
                                        QStringLiteral("　四　"), QStringLiteral("　五　"),
                                        QStringLiteral("　六　")});
    FillMonthGrid();

    connect(cboYear, &QComboBox::currentIndexChanged, this, [this] { FillMonthGrid(); });
    connect(cboMONTH, &QComboBox::currentIndexChanged, this, [this] { FillMonthGrid(); });
    connect(grdDATE, &QTableWidget::cellClicked, this, [this] { grdDATE_Click(); });
    connect(cmdNEXT_STEP, &QPushButton::clicked, this, [this] { cmdNEXT_STEP_Click(); });
    connect(cmdCANCEL, &QPushButton::clicked, this, [this] { cmdCANCEL_Click(); });
}

// Redraws the month chosen in the two lists and keeps the chosen day if the month has it. With day
// 31 chosen, going from May to April finds no match, so day 30 is selected and remembered; going
// back to May then stays on 30.
void frmCalendarSelect::FillMonthGrid()
{
    // Without a choice in both lists there is no month to draw, so the grid stays as it is.
    if (cboYear->currentIndex() < 0 || cboYear->currentText().isEmpty() ||
        cboMONTH->currentIndex() < 0 || cboMONTH->currentText().isEmpty())
        return;
    const int year = cboYear->currentText().trimmed().toInt() + 1911;
    const int month = cboMONTH->currentIndex() + 1;
    const QDate first(year, month, 1);
    const int lastDay = first.daysInMonth();
    // dayOfWeek() runs from Monday 1 to Sunday 7, so % 7 changes only Sunday. 1 May 2024, a
    // Wednesday, starts in column 3, and the 31st lands in row 4, column 5.
    int column = first.dayOfWeek() % 7;  // Sunday is column 0

    // Deletes the old items, so cells outside the month have none; grdDATE_Click relies on that.
    grdDATE->clearContents();
    int row = 0;
    bool found = false;
    for (int d = 1; d <= lastDay; ++d) {
        auto* item = new QTableWidgetItem(QString::number(d));
        item->setTextAlignment(Qt::AlignCenter);
        grdDATE->setItem(row, column, item);
        if (d == selectedDay_) {
            grdDATE->setCurrentCell(row, column);
            found = true;
        }
        if (d == lastDay && !found) {
            grdDATE->setCurrentCell(row, column);
            selectedDay_ = lastDay;
        }
        if (++column > 6) {
            column = 0;
            ++row;
        }
    }
    grdDATE->viewport()->update();
}

void frmCalendarSelect::grdDATE_Click()
{
    const QTableWidgetItem* item = grdDATE->item(grdDATE->currentRow(), grdDATE->currentColumn());
    // A cell before the 1st or after the last day holds no item and gives 0, which stands for no
    // day chosen.
    selectedDay_ = item ? item->text().toInt() : 0;
}

void frmCalendarSelect::cmdNEXT_STEP_Click()
{
    // With no day chosen the dialog stays open and gPickDate is untouched.
    if (selectedDay_ == 0)
        return;
    gPickDate = PickedYearMonth(cboYear, cboMONTH) +
                QStringLiteral("%1").arg(selectedDay_, 2, 10, QLatin1Char('0'));
    accept();
}

// The window's close button goes to QDialog's own reject, not here; gPickDate then keeps the empty
// text its opener put there.
void frmCalendarSelect::cmdCANCEL_Click()
{
    gPickDate.clear();
    reject();
}

frmCalendarYMSelect::frmCalendarYMSelect(QWidget* parent, QDate today) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCalendarYMSelect"));
    setWindowTitle(QStringLiteral("請選擇一個年月"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Px(3330), Px(2265));

    cboYear = new QComboBox(this);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    Place(cboYear, 390, 315, 885, 330);
    lblYEAR = new QLabel(QStringLiteral("年"), this);
    lblYEAR->setObjectName(QStringLiteral("lblYEAR"));
    Place(lblYEAR, 1350, 375, 525, 225);
    cboMONTH = new QComboBox(this);
    cboMONTH->setObjectName(QStringLiteral("cboMONTH"));
    Place(cboMONTH, 1785, 315, 1005, 330);
    cmdNEXT_STEP = new QPushButton(QStringLiteral("確定"), this);
    cmdNEXT_STEP->setObjectName(QStringLiteral("cmdNEXT_STEP"));
    Place(cmdNEXT_STEP, 390, 990, 1005, 375);
    cmdCANCEL = new QPushButton(QStringLiteral("取消"), this);
    cmdCANCEL->setObjectName(QStringLiteral("cmdCANCEL"));
    Place(cmdCANCEL, 1680, 990, 1005, 375);

    CenterForm(this);
    const QDate day = TodayOr(today);
    FillLists(cboYear, cboMONTH, day);
    cboMONTH->setCurrentIndex(day.month() - 1);

    // The lists need no signals here, since they are read only on confirming.
    connect(cmdNEXT_STEP, &QPushButton::clicked, this, [this] { cmdNEXT_STEP_Click(); });
    connect(cmdCANCEL, &QPushButton::clicked, this, [this] { cmdCANCEL_Click(); });
}

void frmCalendarYMSelect::cmdNEXT_STEP_Click()
{
    gPickDate = PickedYearMonth(cboYear, cboMONTH);
    accept();
}

void frmCalendarYMSelect::cmdCANCEL_Click()
{
    gPickDate.clear();
    reject();
}

bool PickDateIntoBoxes(QWidget* parent, QLineEdit* yy, QLineEdit* mm, QLineEdit* dd,
                       const std::function<void(QDialog*)>& show)
{
    // Removes an earlier pick, which would otherwise pass for a new one if the picker closes
    // without writing.
    gPickDate.clear();
    {
        frmCalendarSelect picker(parent);
        if (show)
            show(&picker);
        else
            ShowModal(&picker);
    }
    const QString d = gPickDate.trimmed();
    // A cancelled pick is empty and a year-month has six characters; both stop here, before a box
    // is changed.
    if (d.size() < 8)
        return false;
    // "20240509" fills the boxes with 113, 05 and 09.
    yy->setText(QString::number(d.left(4).toInt() - 1911));
    mm->setText(d.mid(4, 2));
    dd->setText(d.mid(6, 2));
    return true;
}
