/*
 * Shows the promotion dialog, in which a source class is picked, its students are moved into a new
 * class and the result is saved. A search fills the source boxes and the left list, the move
 * buttons carry rows between the two lists, and the save gathers the boxes into a PromotionInput
 * that is checked, prepared and written in that order. After loading or clearing, each list holds
 * at least one row: a list without students has a single blank row, and the move and save code
 * depend on it. The hidden txtCLASS_NO_ORI holds the number of the class last loaded and is the
 * source used by the save. List cells are addressed from row 1, whereas the Qt calls for rows
 * count from 0.
 */
#include "frmClassAutoAdd.h"

#include "LabelFit.h"
#include "ClassWindowMenus.h"

#include "ClassPick.h"
#include "ClassRules.h"
#include "ListGrid.h"
#include "ListLoaders.h"
#include "MessagePort.h"
#include "Promotion.h"
#include "RunState.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basOdbc.h"
#include "basProcess.h"
#include "basRights.h"
#include "frmCalendarSelect.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

using namespace classes;

namespace {
const QString kCheck = QStringLiteral("檢查");
void checkBox(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }
// The order of the columns fixes the indexes used throughout: 0 is the running number, 1 the name,
// 2 the student number.
const QString kListFormat = QStringLiteral("^序號　|<姓名　　　　|<學生編號　　");
}  // namespace

frmClassAutoAdd::frmClassAutoAdd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClassAutoAdd"));
    setWindowTitle(QStringLiteral("升班作業"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    QFont f(QStringLiteral("新細明體"));
    f.setPointSizeF(11.25);
    setFont(f);
    resize(Twips(11400), Twips(8400));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbrList = new MaintenanceActions(this, layout, {QStringLiteral("End"), QStringLiteral("Save"), QStringLiteral("Clear"),
                                                    QStringLiteral("Help")});
    BuildClassWindowMenus(tbrList, {QStringLiteral("Save")});
    connect(tbrList, &MaintenanceActions::triggered, this, &frmClassAutoAdd::tbrList_ButtonClick);
    txtDesc = new QLineEdit(this);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    txtDesc->setReadOnly(true);
    txtDesc->setAlignment(Qt::AlignCenter);
    txtDesc->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    txtDesc->setMinimumWidth(Twips(6500));
    // The filter passes the focus on from this box, so the banner can be read but does not keep
    // the cursor.
    txtDesc->installEventFilter(this);
    tbrList->toolbar()->addWidget(txtDesc);

    auto* body = new QWidget(this);
    // The body takes the stretch, so the toolbar and the status bar keep their own height when the
    // window grows.
    layout->addWidget(body, 1);
    stbStatus = new QStatusBar(this);
    stbStatus->setObjectName(QStringLiteral("stbStatus"));
    stbStatus->setSizeGripEnabled(false);
    statusPanel_ = new QLabel(stbStatus);
    statusPanel_->setObjectName(QStringLiteral("stbStatusPanel1"));
    stbStatus->addWidget(statusPanel_, 1);
    stbStatus->addPermanentWidget(new QLabel(QStringLiteral("CAPS"), stbStatus));
    stbStatus->addPermanentWidget(new QLabel(QStringLiteral("NUM"), stbStatus));
    layout->addWidget(stbStatus);

    auto label = [](QWidget* p, const QString& text, int x, int y, int w) {
        auto* l = new QLabel(text, p);
        l->setGeometry(Twips(x), Twips(y), Twips(w), Twips(330));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // Locked boxes are read-only and grey; they show data of the source class and are filled by
    // code alone.
    auto edit = [](QWidget* p, const char* name, int x, int y, int w, int maxLength = 32767, bool locked = false) {
        auto* e = new QLineEdit(p);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(Twips(x), Twips(y), Twips(w), Twips(330));
        e->setMaxLength(maxLength);
        if (locked) {
            e->setReadOnly(true);
            QPalette pal = e->palette();
            pal.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
            e->setPalette(pal);
        }
        return e;
    };
    label(body, QStringLiteral("原班級："), 120, 120, 1000);
    txtCLASS_NO = edit(body, "txtCLASS_NO", 1150, 120, 1400);
    cmdCLASS_NO = new QPushButton(QStringLiteral("..."), body);
    cmdCLASS_NO->setObjectName(QStringLiteral("cmdCLASS_NO"));
    cmdCLASS_NO->setGeometry(Twips(2570), Twips(120), Twips(400), Twips(330));
    connect(cmdCLASS_NO, &QPushButton::clicked, this, &frmClassAutoAdd::cmdCLASS_NO_Click);
    txtCLASS_NAME_CHI = edit(body, "txtCLASS_NAME_CHI", 3000, 120, 2300, 32767, true);
    txtCLASS_TYPE_DESC = edit(body, "txtCLASS_TYPE_DESC", 5350, 120, 1500, 32767, true);
    txtST_DATE = edit(body, "txtST_DATE", 6900, 120, 1200, 32767, true);
    txtEND_DATE = edit(body, "txtEND_DATE", 8150, 120, 1200, 32767, true);
    txtEND_YN_DESC = edit(body, "txtEND_YN_DESC", 9400, 120, 500, 32767, true);
    // This box is hidden and disabled, as it only carries the source class number from the load to
    // the save.
    txtCLASS_NO_ORI = edit(body, "txtCLASS_NO_ORI", 9950, 120, 100);
    txtCLASS_NO_ORI->hide();
    txtCLASS_NO_ORI->setEnabled(false);

    auto* frame = new QGroupBox(QStringLiteral("新班級資料"), body);
    frame->setObjectName(QStringLiteral("famNewClass"));
    frame->setGeometry(Twips(120), Twips(560), Twips(11000), Twips(6100));
    label(frame, QStringLiteral("班級編號："), 120, 360, 1300);
    txtCLASS_NO_NEW = edit(frame, "txtCLASS_NO_NEW", 1450, 360, 1800);
    label(frame, QStringLiteral("班級名稱："), 3400, 360, 1300);
    txtCLASS_NAME_CHI_NEW = edit(frame, "txtCLASS_NAME_CHI_NEW", 4730, 360, 2600);
    label(frame, QStringLiteral("班級類別："), 120, 780, 1300);
    cboCLASS_TYPE = new QComboBox(frame);
    cboCLASS_TYPE->setObjectName(QStringLiteral("cboCLASS_TYPE"));
    cboCLASS_TYPE->setGeometry(Twips(1450), Twips(780), Twips(1800), Twips(330));
    label(frame, QStringLiteral("學年度學期："), 3400, 780, 1300);
    cboCLASS_GRD = new QComboBox(frame);
    cboCLASS_GRD->setObjectName(QStringLiteral("cboCLASS_GRD"));
    cboCLASS_GRD->setGeometry(Twips(4730), Twips(780), Twips(2600), Twips(330));
    // Builds one date line and hands its three boxes and its button back through the reference
    // parameters. The names come in the order year, month, day, button.
    auto dateRow = [&](const QString& caption, int y, QLineEdit*& yy, QLineEdit*& mm, QLineEdit*& dd, const char* names[4],
                       QPushButton*& pick) {
        label(frame, caption, 120, y, 1300);
        yy = edit(frame, names[0], 1450, y, 500, 3);
        mm = edit(frame, names[1], 2100, y, 400, 2);
        dd = edit(frame, names[2], 2650, y, 400, 2);
        // The slashes fill the gaps between the boxes: the year box ends at 1450 + 500 = 1950 and
        // the month box starts at 2100; the month box ends at 2100 + 400 = 2500 and the day box
        // starts at 2650.
        for (int x : {1950, 2500}) {
            auto* s = new QLabel(QStringLiteral("/"), frame);
            s->setGeometry(Twips(x), Twips(y), Twips(150), Twips(330));
            s->setAlignment(Qt::AlignCenter);
        }
        pick = new QPushButton(QStringLiteral("…"), frame);
        pick->setObjectName(QString::fromLatin1(names[3]));
        pick->setGeometry(Twips(3100), Twips(y), Twips(330), Twips(330));
        // The button takes no focus, so the Tab key goes from box to box past it.
        pick->setFocusPolicy(Qt::NoFocus);
    };
    const char* stNames[4] = {"txtST_DATE_YY", "txtST_DATE_MM", "txtST_DATE_DD", "cmdDATE_SEL_ST"};
    const char* endNames[4] = {"txtEND_DATE_YY", "txtEND_DATE_MM", "txtEND_DATE_DD", "cmdDATE_SEL_END"};
    QPushButton* pickSt = nullptr;
    QPushButton* pickEnd = nullptr;
    dateRow(QStringLiteral("起始日期："), 1200, txtST_DATE_YY, txtST_DATE_MM, txtST_DATE_DD, stNames, pickSt);
    dateRow(QStringLiteral("結束日期："), 1620, txtEND_DATE_YY, txtEND_DATE_MM, txtEND_DATE_DD, endNames, pickEnd);
    connect(pickSt, &QPushButton::clicked, this, &frmClassAutoAdd::cmdDATE_SEL_ST_Click);
    connect(pickEnd, &QPushButton::clicked, this, &frmClassAutoAdd::cmdDATE_SEL_END_Click);
    // Month and day boxes are brought to two digits when they lose the focus; the year boxes are
    // left out because they hold up to three.
    for (QLineEdit* b : {txtST_DATE_MM, txtST_DATE_DD, txtEND_DATE_MM, txtEND_DATE_DD})
        b->installEventFilter(this);

    label(frame, QStringLiteral("原班級學生："), 120, 2100, 1300)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label(frame, QStringLiteral("新班級學生："), 6300, 2100, 1300)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto list = [frame](const char* name, int x) {
        auto* g = new ListGrid(frame);
        g->setObjectName(QString::fromLatin1(name));
        g->setGeometry(Twips(x), Twips(2450), Twips(4500), Twips(3450));
        // A contiguous selection can be described by its first and last row, which is what the
        // move buttons work with.
        g->setSelectionMode(QAbstractItemView::ContiguousSelection);
        return g;
    };
    grdORI_STUD = list("grdORI_STUD", 120);
    grdNEW_STUD = list("grdNEW_STUD", 6300);
    // A double click does the same as the button for that direction, with the row just clicked as
    // part of the selection.
    connect(grdORI_STUD, &QTableWidget::cellDoubleClicked, this, [this] { cmdMove_Out_Click(); });
    connect(grdNEW_STUD, &QTableWidget::cellDoubleClicked, this, [this] { cmdMove_In_Click(); });
    auto mover = [frame](const char* name, int y) {
        auto* b = new QPushButton(frame);
        b->setObjectName(QString::fromLatin1(name));
        // The buttons stand between the lists: the left one ends at 120 + 4500 = 4620 and the
        // right one starts at 6300, while the buttons reach from 4800 to 6100.
        b->setGeometry(Twips(4800), Twips(y), Twips(1300), Twips(400));
        return b;
    };
    cmdMove_Out = mover("cmdMove_Out", 3000);
    cmdMove_Out_All = mover("cmdMove_Out_All", 3600);
    cmdMove_In = mover("cmdMove_In", 4200);
    connect(cmdMove_Out, &QPushButton::clicked, this, &frmClassAutoAdd::cmdMove_Out_Click);
    connect(cmdMove_Out_All, &QPushButton::clicked, this, &frmClassAutoAdd::cmdMove_Out_All_Click);
    connect(cmdMove_In, &QPushButton::clicked, this, &frmClassAutoAdd::cmdMove_In_Click);
    InstallFieldConventions(this);
    FitLabelsToText(this);
    SetFieldConventions(txtDesc, false);

    // Form_Load
    CenterForm(this);
    LoadUserRights(QStringLiteral("ClassMaster"), gUserID);
    // Both code lists must be loaded before the combo boxes are filled from them further down.
    LoadClassTypeCodeList();
    LoadGradeCodeList();
    // SetupControls
    SetDefaultFont(stbStatus);
    for (QPushButton* b : {cmdMove_Out, cmdMove_Out_All, cmdMove_In})
        SetDefaultFont(b);
    cmdMove_Out->setText(QStringLiteral("升班"));
    cmdMove_Out_All->setText(QStringLiteral("整班升班"));
    cmdMove_In->setText(QStringLiteral("編回原班"));
    // The items are added in the order of the code list from entry 1, so item k - 1 belongs to
    // code k. LoadPromotionClass and the save rely on this shift, so the items must not be sorted
    // or filtered.
    for (int i = 1; i <= UBound(gCodeClassType); ++i)
        cboCLASS_TYPE->addItem(gCodeClassTypeDesc.value(i));
    // Qt selects the first item added to an empty combo box. Setting -1 leaves the box blank, so
    // that the check for a missing type can tell that nothing was chosen.
    cboCLASS_TYPE->setCurrentIndex(-1);
    for (int i = 1; i <= UBound(gCodeClassGrd); ++i)
        cboCLASS_GRD->addItem(gCodeClassGrdDesc.value(i));
    cboCLASS_GRD->setCurrentIndex(-1);
    for (ListGrid* l : {grdORI_STUD, grdNEW_STUD}) {
        // The columns are set up before resetList adds its blank row of three cells.
        l->setFormatString(kListFormat);
        resetList(l);
    }
    ShowPromotionWindow();
}

frmClassAutoAdd::~frmClassAutoAdd() = default;

QString frmClassAutoAdd::banner() const { return txtDesc->text(); }
QString frmClassAutoAdd::statusText() const { return statusPanel_->text(); }

void frmClassAutoAdd::ReportStatus(const QString& message)
{
    ShowStatusText(statusPanel_, message);
}

// Sends the focus from the banner to the class number box, and pads the month and day boxes when
// they are left. Both cases still go on to the base class, so the boxes handle their focus events
// as usual.
bool frmClassAutoAdd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtDesc && event->type() == QEvent::FocusIn)
        txtCLASS_NO->setFocus();
    else if (event->type() == QEvent::FocusOut && watched != txtDesc)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            box->setText(TwoDigitBox(box->text()));
    return QDialog::eventFilter(watched, event);
}

// The range in the banner comes from the date at the time of this call.
void frmClassAutoAdd::ShowPromotionWindow() { txtDesc->setText(PromotionBanner()); }

// Leaves one blank row, which stands for an empty list, and selects it so that the list has a
// current row.
void frmClassAutoAdd::resetList(ListGrid* list)
{
    list->setRowCount(0);
    list->addRow({QString(), QString(), QString()});
    list->setCurrentCell(0, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// A list with one row counts as empty when the name in that row is blank; the student number is
// not looked at.
bool frmClassAutoAdd::listEmpty(ListGrid* list)
{
    return list->rowCount() == 1 && TrimText(list->textMatrix(1, 1)).isEmpty();
}

// Rewrites the running numbers from 1 upward, since rows added by a move come without one and
// removed rows leave gaps.
void frmClassAutoAdd::renumber(ListGrid* list)
{
    for (int r = 1; r <= list->rowCount(); ++r)
        list->setTextMatrix(r, 0, QString::number(r));
}

// Moves rows first to last, counted from 1, to the end of the other list. The rows are collected
// first, then copied, and only then removed, because removing shifts the rows below. An empty
// source or a first row below 1 changes nothing. With skipBlankNames, rows without a name stay
// where they are.
void frmClassAutoAdd::move(ListGrid* from, ListGrid* to, int first, int last, bool skipBlankNames)
{
    if (listEmpty(from) || first < 1)
        return;
    QList<int> taken;
    for (int r = first; r <= last; ++r)
        if (!skipBlankNames || !TrimText(from->textMatrix(r, 1)).isEmpty())
            taken << r;
    if (taken.isEmpty())
        return;
    // The blank row of an empty target must go first, or it would stay above the students and make
    // the save refuse the list.
    if (listEmpty(to))
        to->setRowCount(0);
    for (int r : taken)
        to->addRow({QString(), from->textMatrix(r, 1), from->textMatrix(r, 2)});
    renumber(to);
    // Removal runs from the bottom, so the row numbers still to come stay valid. Moving rows 1 to
    // 3 of a list of three removes rows 3 and 2; row 1 is then the last one left and is blanked
    // instead, which keeps the single blank row of an empty list.
    for (int i = int(taken.size()) - 1; i >= 0; --i) {
        if (from->rowCount() == 1) {
            from->setTextMatrix(1, 1, QString());
            from->setTextMatrix(1, 2, QString());
        } else {
            // The collected numbers count from 1, removeRow from 0.
            from->removeRow(taken[i] - 1);
        }
    }
    renumber(from);
}

void frmClassAutoAdd::cmdMove_Out_Click()
{
    // A selection dragged upward has its end above its start, such as row 5 with rowSel 2, so the
    // two are put in order before the move.
    const int a = grdORI_STUD->row(), b = grdORI_STUD->rowSel();
    move(grdORI_STUD, grdNEW_STUD, qMin(a, b), qMax(a, b), false);
}

void frmClassAutoAdd::cmdMove_Out_All_Click() { move(grdORI_STUD, grdNEW_STUD, 1, grdORI_STUD->rowCount(), false); }

void frmClassAutoAdd::cmdMove_In_Click()
{
    const int a = grdNEW_STUD->row(), b = grdNEW_STUD->rowSel();
    // Going back, rows without a name are skipped; the move to the new class takes them along.
    move(grdNEW_STUD, grdORI_STUD, qMin(a, b), qMax(a, b), true);
}

// The date range is worked out at each click, so the search follows the current day. The condition
// limits the search to classes that end within the range and still have students to promote. An
// outcome other than picked or cancelled changes nothing here.
void frmClassAutoAdd::cmdCLASS_NO_Click()
{
    QString from, to;
    PromotionRange(&from, &to);
    const QString base = PromotionCandidates(from, to);
    ClassSearchOutcome outcome{};
    const QString picked = SearchClass(txtCLASS_NO->text(), base, txtCLASS_NO, &outcome, this);
    if (outcome == ClassSearchOutcome::Picked) {
        LoadPromotionClass(picked);
    } else if (outcome == ClassSearchOutcome::Cancelled) {
        txtCLASS_NO->setFocus();
        // Lets the pending focus change take effect before the handler returns.
        QApplication::processEvents();
    }
}

// Replaces what the window shows with the given class and its unpromoted students. The new-class
// list is emptied too, so students chosen from another class do not end up in this promotion. The
// new class number and the new dates are not touched.
void frmClassAutoAdd::LoadPromotionClass(const QString& classNo)
{
    // The wait cursor is bound to this object's lifetime, so it covers the whole load.
    HourGlass wait;
    grdORI_STUD->setRowCount(0);
    grdNEW_STUD->setRowCount(0);
    ReportStatus(QStringLiteral("資料搜尋中，請稍候 ..."));
    const classes::ClassBoxes boxes{txtCLASS_NAME_CHI, txtCLASS_TYPE_DESC, txtST_DATE, txtEND_DATE, txtEND_YN_DESC};
    boxes.clear();
    txtCLASS_NO->setText(classNo);
    const classes::ClassInfo c = classes::ReadClassInfo(classNo);
    boxes.show(c);
    if (c.found) {
        // The old name is offered as a starting point for the new one and can be edited. For a
        // class that is not found, the name, type and term of the new class stay as they were.
        txtCLASS_NAME_CHI_NEW->setText(txtCLASS_NAME_CHI->text());
        // Compares trimmed and upper-cased codes from entry 1 on and selects the item one lower: a
        // match at entry 2 selects item 1. An empty or unknown code keeps the present choice.
        auto select = [](QComboBox* box, const QStringList& codes, const QString& code) {
            if (code.isEmpty())
                return;
            for (int k = 1; k < codes.size(); ++k)
                if (TrimText(codes[k]).toUpper() == TrimText(code).toUpper()) {
                    box->setCurrentIndex(k - 1);
                    return;
                }
        };
        select(cboCLASS_TYPE, gCodeClassType, c.type);
        select(cboCLASS_GRD, gCodeClassGrd, c.grade);
    }
    {
        // The block closes the reader as soon as its rows are in the list.
        OdbcReader r(UnpromotedStudentsSql(classNo));
        int n = 0;
        while (r.next())
            grdORI_STUD->addRow({QString::number(++n), r.text(2), r.text(1)});
    }
    for (ListGrid* l : {grdORI_STUD, grdNEW_STUD}) {
        // Puts back the single blank row if no student was found, and in the new-class list, which
        // was emptied above. Without it there would be no row 0 to select on the next line.
        if (l->rowCount() == 0)
            l->addRow({QString(), QString(), QString()});
        l->setCurrentCell(0, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // The save takes its source from here and not from txtCLASS_NO, so typing in the visible box
    // afterwards does not change which class the promotion is linked to.
    txtCLASS_NO_ORI->setText(classNo);
    ReportStatus(QString());
}

void frmClassAutoAdd::cmdDATE_SEL_ST_Click() { PickDateIntoBoxes(this, txtST_DATE_YY, txtST_DATE_MM, txtST_DATE_DD); }

void frmClassAutoAdd::cmdDATE_SEL_END_Click()
{
    PickDateIntoBoxes(this, txtEND_DATE_YY, txtEND_DATE_MM, txtEND_DATE_DD);
}

// Passes the key of the toolbar action on to its handler; an unknown key does nothing. For saving,
// one of the rights to add, update or delete is enough.
void frmClassAutoAdd::tbrList_ButtonClick(const QString& key)
{
    if (key == QLatin1String("End")) {
        mnuEnd_Click();
    } else if (key == QLatin1String("Save")) {
        if (HasRight(QStringLiteral("Add"), false) || HasRight(QStringLiteral("Update"), false) ||
            HasRight(QStringLiteral("Delete"), false))
            mnuSave_Click();
        else
            checkBox(QStringLiteral("無存檔權限！"));
    } else if (key == QLatin1String("Clear")) {
        mnuClear_Click();
    } else if (key == QLatin1String("Help")) {
        mnuHelp_Click();
    }
}

// Collects the input once and hands the same copy to all three steps, so what was checked is what
// gets written. Each step that refuses ends the save and leaves the boxes and lists as they are,
// ready for correction.
void frmClassAutoAdd::mnuSave_Click()
{
    // The right is tested here as well, so the rule holds however the handler is called.
    if (!HasRight(QStringLiteral("Delete"), false) && !HasRight(QStringLiteral("Update"), false) &&
        !HasRight(QStringLiteral("Add"), false)) {
        checkBox(QStringLiteral("無存檔權限！"));
        return;
    }
    PromotionInput in;
    in.sourceClassNo = TrimText(txtCLASS_NO_ORI->text());
    in.newClassNo = txtCLASS_NO_NEW->text();
    in.name = txtCLASS_NAME_CHI_NEW->text();
    in.typeIndex = cboCLASS_TYPE->currentIndex();
    in.typeText = cboCLASS_TYPE->currentText();
    in.grdIndex = cboCLASS_GRD->currentIndex();
    in.grdText = cboCLASS_GRD->currentText();
    in.st = {txtST_DATE_YY->text(), txtST_DATE_MM->text(), txtST_DATE_DD->text()};
    in.end = {txtEND_DATE_YY->text(), txtEND_DATE_MM->text(), txtEND_DATE_DD->text()};
    // An empty new-class list adds one blank entry, by which PreparePromotion recognises that no
    // student was chosen.
    for (int r = 1; r <= grdNEW_STUD->rowCount(); ++r)
        in.students << grdNEW_STUD->textMatrix(r, 2);
    ClassField focus = ClassField::None;
    if (!CheckPromotion(in, &focus)) {
        // Some refusals name no field, such as a start date left blank altogether; then target
        // stays null and the focus does not move.
        QWidget* target = nullptr;
        switch (focus) {
        case ClassField::Name: target = txtCLASS_NAME_CHI_NEW; break;
        case ClassField::Type: target = cboCLASS_TYPE; break;
        case ClassField::Grd: target = cboCLASS_GRD; break;
        case ClassField::StYy: target = txtST_DATE_YY; break;
        case ClassField::StMm: target = txtST_DATE_MM; break;
        case ClassField::StDd: target = txtST_DATE_DD; break;
        case ClassField::EndYy: target = txtEND_DATE_YY; break;
        case ClassField::EndMm: target = txtEND_DATE_MM; break;
        case ClassField::EndDd: target = txtEND_DATE_DD; break;
        default: break;
        }
        if (target)
            target->setFocus();
        return;
    }
    ReportStatus(QString());
    // This step may ask a question, so it runs before the hourglass is turned on.
    if (!PreparePromotion(in))
        return;
    SetHourGlass(true);
    ReportStatus(QStringLiteral("存檔中 ..."));
    const PromotionOutcome saved = WritePromotion(in);
    SetHourGlass(false);
    ReportStatus(QString());
    if (!saved.saved)
        return;  // the window keeps what was typed
    // An automatic number is shown in its box before the completion message opens, since the clear
    // after the message empties the box again.
    txtCLASS_NO_NEW->setText(saved.classNo);
    checkBox(QStringLiteral("升班作業存檔完畢！\r\n\r\n新班級的收費項目資料，請去【開班資料】作業中設定！\r\n"));
    mnuClear_Click();
}

// Brings the window back to the state before a class was picked, including the hidden source
// number, so that the next promotion does not inherit it. The lists get their single blank row and
// the cursor goes to the class number for the next search.
void frmClassAutoAdd::mnuClear_Click()
{
    for (QLineEdit* b : {txtCLASS_NO, txtCLASS_NAME_CHI, txtCLASS_TYPE_DESC, txtST_DATE, txtEND_DATE, txtEND_YN_DESC,
                         txtCLASS_NO_ORI, txtCLASS_NO_NEW, txtCLASS_NAME_CHI_NEW, txtST_DATE_YY, txtST_DATE_MM,
                         txtST_DATE_DD, txtEND_DATE_YY, txtEND_DATE_MM, txtEND_DATE_DD, txtDesc})
        b->clear();
    cboCLASS_TYPE->setCurrentIndex(-1);
    cboCLASS_GRD->setCurrentIndex(-1);
    resetList(grdORI_STUD);
    resetList(grdNEW_STUD);
    txtCLASS_NO->setFocus();
}

void frmClassAutoAdd::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("升班作業.doc")); }

void frmClassAutoAdd::mnuEnd_Click() { close(); }
