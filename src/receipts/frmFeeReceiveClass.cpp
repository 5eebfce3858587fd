/*
 * Runs a dialog in which the user picks a class, gets one row of fee data per student in a grid,
 * fills in payment amounts and dates, and saves the class in one go. The rows live outside the
 * dialog and are reached through free functions such as LoadClassReceiptRows and
 * FillOutstandingAmounts, so a handler that changes them calls ReBind afterwards to bring the grid
 * up to date. An open cell edit is committed before rows are filled, dated or saved. Two class
 * numbers are kept: rememberedClassNo_ is the box text last acted on, loadedClassNo_ says whose
 * rows are on screen, and saving depends on the second.
 */
#include "frmFeeReceiveClass.h"

#include "CellChecks.h"
#include "ClassPick.h"
#include "ClassReceipts.h"
#include "ColumnTable.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "FeeCalc.h"
#include "LookupGrid.h"
#include "MessagePort.h"
#include "ReceiptUi.h"
#include "RunState.h"
#include "StudentReceiptWindow.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basProcess.h"
#include "basRights.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using receipts::Inform;

namespace {
const QString kTitle = QStringLiteral("學校自收學費資料（依班級整批銷帳）");
// Object names of the read-only class boxes. Their order pairs with lefts and widths in the
// constructor, whose loop runs to 5, so a new name needs an entry in both arrays and a higher
// limit.
const char* const kClassBoxes[] = {"txtCLASS_NAME_CHI", "txtCLASS_TYPE_DESC", "txtST_DATE", "txtEND_DATE", "txtEND_YN_DESC"};
}  // namespace

// Builds the controls first, then does the load steps in a fixed order: the grid fields are
// defined before the grid is built from them, and SetupControls comes after both because it looks
// columns up by field name.
frmFeeReceiveClass::frmFeeReceiveClass(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFeeReceiveClass"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(receipts::ReceiptFont());
    setFixedSize(Twips(12000), Twips(9000));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    actions_ = receipts::AddReceiptActions(this, layout);
    connect(actions_, &MaintenanceActions::triggered, this, &frmFeeReceiveClass::tbrList_ButtonClick);

    tabList = new QTabWidget(this);
    tabList->setObjectName(QStringLiteral("tabList"));
    layout->addWidget(tabList, 1);
    auto* page = new QWidget(tabList);
    tabList->addTab(page, QString());

    auto* label = new QLabel(QStringLiteral("班級："), page);
    label->setObjectName(QStringLiteral("lblSTUD_NO"));
    label->setGeometry(Twips(120), Twips(150), Twips(800), Twips(330));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette red = label->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    label->setPalette(red);
    txtCLASS_NO = new QLineEdit(page);
    txtCLASS_NO->setObjectName(QStringLiteral("txtCLASS_NO"));
    txtCLASS_NO->setGeometry(Twips(950), Twips(150), Twips(1300), Twips(330));
    txtCLASS_NO->installEventFilter(this);
    cmdCLASS_NO = new QPushButton(QStringLiteral("..."), page);
    cmdCLASS_NO->setObjectName(QStringLiteral("cmdCLASS_NO"));
    cmdCLASS_NO->setFont(receipts::ReceiptFont(11.25, true));
    cmdCLASS_NO->setGeometry(Twips(2280), Twips(150), Twips(400), Twips(330));
    connect(cmdCLASS_NO, &QPushButton::clicked, this, &frmFeeReceiveClass::cmdCLASS_NO_Click);
    // Twips. Each box starts 40 after the previous one ends: 2720 + 2240 = 4960, and the next
    // starts at 5000.
    const int lefts[] = {2720, 5000, 6800, 8200, 9600};
    const int widths[] = {2240, 1760, 1360, 1360, 600};
    for (int i = 0; i < 5; ++i) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(kClassBoxes[i]));
        e->setGeometry(Twips(lefts[i]), Twips(150), Twips(widths[i]), Twips(330));
        e->setReadOnly(true);
        // Keeps Tab from stopping in boxes that just display the class.
        e->setFocusPolicy(Qt::NoFocus);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, BgrColor(0x00E0E0E0));
        e->setPalette(p);
    }

    trg_Detl_grid = new DetailGrid(page);
    trg_Detl_grid->setObjectName(QStringLiteral("trg_Detl_grid"));
    trg_Detl_grid->setGeometry(Twips(120), Twips(600), Twips(11600), Twips(6300));
    trg_Brng_grid = new LookupGrid(page);
    trg_Brng_grid->setObjectName(QStringLiteral("trg_Brng_grid"));
    trg_Brng_grid->hide();
    trg_Detl_grid->setLookupGrid(trg_Brng_grid);
    trg_Detl_grid->installEventFilter(this);
    connect(trg_Detl_grid, &DetailGrid::cellCommitted, this, [this](int row, int entry, const QString& oldValue) {
        ApplyReceiptCellRules(trg_Detl_grid, row, entry, oldValue);
    });
    // The first new input in the grid wipes whatever message the status bar still shows.
    connect(trg_Detl_grid, &DetailGrid::userInput, this, [this] { ReportStatus(QString()); });

    // The top of 7000 and height of 420 appear again in eventFilter, which moves these buttons
    // when the page is resized; change both places together.
    auto button = [page](const char* name, const QString& text, int left, int width) {
        auto* b = new QPushButton(text, page);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(Twips(left), Twips(7000), Twips(width), Twips(420));
        return b;
    };
    connect(button("cmdRECE_AMT", QStringLiteral("自動填入繳費金額"), 120, 2200), &QPushButton::clicked, this,
            &frmFeeReceiveClass::cmdRECE_AMT_Click);
    connect(button("cmdRECE_DATE", QStringLiteral("設定繳費日期 ..."), 2440, 2200), &QPushButton::clicked, this,
            &frmFeeReceiveClass::cmdRECE_DATE_Click);
    connect(button("cmdRece_Data", QStringLiteral("查看學生收費資料"), 4760, 2200), &QPushButton::clicked, this,
            &frmFeeReceiveClass::cmdRece_Data_Click);
    cmdDEL_LINE = button("cmdDEL_LINE", QString(), 9000, 1200);
    cmdADD_LINE = button("cmdADD_LINE", QString(), 10300, 1400);
    cmdDEL_LINE->hide();
    cmdADD_LINE->hide();
    // The menu, tool and status bars take more room than the window's layout measures allow for: the buttons keep
    // their gap above the page's bottom and the grid ends above them, so all show whole.
    page_ = page;
    page->installEventFilter(this);

    status_ = receipts::AddStatusBar(this, layout);
    InstallFieldConventions(this);

    // Form_Load
    CenterForm(this);
    gCurrentProgId = QStringLiteral("FeeReceiveClass");
    LoadUserRights(QStringLiteral("FeeReceiveClass"), gUserID);
    DefineReceiptGridFields();
    BuildDetailGrid(trg_Detl_grid, 0);
    SetupControls();
    // Takes the box's starting text as already handled, so leaving the untouched box triggers no
    // lookup.
    rememberedClassNo_ = TrimText(txtCLASS_NO->text());
}

void frmFeeReceiveClass::SetupControls()
{
    gCurrentProgTitle = kTitle;
    setWindowTitle(kTitle);
    SetDefaultFont(status_);
    SetTabDefaultFont(tabList);
    tabList->setTabText(0, QStringLiteral("　　　") + kTitle + QStringLiteral("　　　"));
    tabList->setCurrentIndex(0);
    SetDefaultFont(cmdDEL_LINE);
    SetDefaultFont(cmdADD_LINE);
    cmdDEL_LINE->setText(QStringLiteral("刪行"));
    cmdADD_LINE->setText(QStringLiteral("增加空行"));
    SetDefaultFont(trg_Detl_grid);
    SetDefaultFont(trg_Brng_grid);
    // The row numbers and the payment cells take their colour from the row's student.
    trg_Detl_grid->setCellStyle([](int row, int entry, CellStyle& style) {
        // An invalid colour means the row has no special one, and the style keeps the text colour
        // it came with.
        const QColor text = ReceiptCellTextColour(row, entry);
        if (text.isValid())
            style.text = text;
    });

    // setColumnHidden counts from one lower than FieldIndex, while setFieldWidth below takes the
    // index as it is: a field with index 3 would be hidden as column 2.
    trg_Detl_grid->setColumnHidden(FieldIndex(QStringLiteral("FEE_YM")) - 1, true);
    const struct {
        const char* field;
        int twips;
    } widths[] = {{"STUD_NO", 1395}, {"NAME_CHI", 1380}, {"TTL_FEE_AMT", 1305}, {"RECE_AMT", 1305},
                  {"RECE_DATE", 1350}, {"DB_RECE_AMT", 1305}, {"REMK", 2000}};
    for (const auto& w : widths)
        trg_Detl_grid->setFieldWidth(FieldIndex(QString::fromLatin1(w.field)), Twips(w.twips));
}

// Gives null when no line edit has that object name. clearClass uses the result directly, so the
// names in kClassBoxes must stay the ones set in the constructor.
QLineEdit* frmFeeReceiveClass::box(const QString& name) const { return findChild<QLineEdit*>(name); }

void frmFeeReceiveClass::ReportStatus(const QString& text) { receipts::ShowStatus(status_, text); }

bool frmFeeReceiveClass::eventFilter(QObject* object, QEvent* event)
{
    if (object == page_ && event->type() == QEvent::Resize) {
        // In twips, a page 7200 high gives 7200 - 420 - 90 = 6690 for the buttons, and the grid,
        // starting at 600, shrinks to 6690 - 100 - 600 = 5990. From 7510 upwards the designed 7000
        // and 6300 apply.
        const int top = std::min(Twips(7000), page_->height() - Twips(420) - Twips(90));
        for (const char* name : {"cmdRECE_AMT", "cmdRECE_DATE", "cmdRece_Data", "cmdDEL_LINE", "cmdADD_LINE"})
            if (auto* b = page_->findChild<QPushButton*>(QString::fromLatin1(name)))
                b->move(b->x(), top);
        trg_Detl_grid->resize(trg_Detl_grid->width(), std::min(Twips(6300), top - Twips(100) - trg_Detl_grid->y()));
    }
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup menu does not count as leaving the box,
        // so neither starts a class lookup.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (object == txtCLASS_NO)
                txtCLASS_NO_LostFocus();
        }
    }
    return QDialog::eventFilter(object, event);
}

// Ends an edit still open in a cell. Handlers call it before they work on the rows, since a
// toolbar click need not take the focus from the grid.
void frmFeeReceiveClass::trg_Detl_grid_LostFocus() { trg_Detl_grid->commitEdit(); }

// Empties the class details and the rows but leaves the class number box alone. With
// loadedClassNo_ empty, mnuSave_Click refuses any number typed in the box until a class is loaded.
void frmFeeReceiveClass::clearClass()
{
    for (const char* name : kClassBoxes)
        box(QString::fromLatin1(name))->clear();
    ClearReceiptRows();
    loadedClassNo_.clear();
    trg_Detl_grid->ReBind();
}

void frmFeeReceiveClass::txtCLASS_NO_LostFocus()
{
    const QString text = TrimText(txtCLASS_NO->text());
    // Unchanged text is ignored, so passing through the box does not reload the class and
    // overwrite entries not yet saved.
    if (text == rememberedClassNo_)
        return;
    // Set before the lookup, so a number that matches nothing is not searched again each time the
    // box is left.
    rememberedClassNo_ = text;
    if (text.isEmpty()) {
        clearClass();
        return;
    }
    // Exactly one match loads the class. With several matches the earlier rows stay on screen, and
    // the loadedClassNo_ check in mnuSave_Click keeps them from being saved under the new number.
    const int n = classes::CountClassesNumbered(text);
    if (n == 0)
        clearClass();
    else if (n == 1)
        LoadClassReceipts(txtCLASS_NO->text());
}

void frmFeeReceiveClass::cmdCLASS_NO_Click()
{
    // Starts as Failed, so an outcome the search leaves unset changes nothing in the window.
    classes::ClassSearchOutcome outcome = classes::ClassSearchOutcome::Failed;
    const QString picked = classes::SearchClass(txtCLASS_NO->text(), QString(), txtCLASS_NO, &outcome, this);
    switch (outcome) {
    case classes::ClassSearchOutcome::Picked:
        LoadClassReceipts(picked);
        // LoadClassReceipts does not touch rememberedClassNo_; recording the pick here keeps the
        // next focus loss from loading the same class again.
        rememberedClassNo_ = TrimText(picked);
        break;
    case classes::ClassSearchOutcome::NoMatch:
        trg_Detl_grid->ReBind();
        break;
    case classes::ClassSearchOutcome::Cancelled:
        cmdCLASS_NO->setFocus();
        break;
    case classes::ClassSearchOutcome::Failed:
        break;
    }
}

// Shared by the number box, the search button and the refresh after a save. The rows are replaced
// without a question, and ReBind has to follow LoadClassReceiptRows for the grid to show them.
void frmFeeReceiveClass::LoadClassReceipts(const QString& classNo)
{
    SetHourglass();
    ReportStatus(QStringLiteral("資料搜尋中，請稍候 ..."));
    classes::ShowClassDisplay(this, classNo);
    LoadClassReceiptRows(classNo);
    // Trimmed because mnuSave_Click compares it with the trimmed box text.
    loadedClassNo_ = TrimText(classNo);
    trg_Detl_grid->ReBind();
    trg_Detl_grid->setFocus();
    SetNormalPointer();
    ReportStatus(QString());
}

void frmFeeReceiveClass::cmdRECE_AMT_Click()
{
    // An amount still being typed must reach the rows before the fill looks at them.
    trg_Detl_grid_LostFocus();
    FillOutstandingAmounts();
    trg_Detl_grid->ReBind();
}

void frmFeeReceiveClass::cmdRECE_DATE_Click()
{
    trg_Detl_grid_LostFocus();
    // Read once, so the prompt and the suggested answer agree even around midnight.
    const QString today = CurrentDateText();
    QString answer = InputBox(ReceiptDatePrompt(today), QStringLiteral("輸入繳費日期"), AdToRocDate(today));
    if (TrimText(answer).isEmpty())
        return;
    answer = TrimText(answer);
    // The value CheckDateText returns is what goes into the rows, not the typed text; an empty
    // result leaves all rows as they were.
    const QString date = CheckDateText(answer);
    if (date.isEmpty())
        return;
    SetReceiptDateForAll(date);
    trg_Detl_grid->ReBind();
}

void frmFeeReceiveClass::cmdRece_Data_Click()
{
    const QString studNo = TrimText(FieldCell(trg_Detl_grid->currentRow(), QStringLiteral("STUD_NO")));
    if (studNo.isEmpty())
        return;
    // The viewer gets its student and its view-only mode through these globals, so both are set
    // before it is created.
    gFeeReceiveCaller = QStringLiteral("frmFeeReceiveClass");
    gPickStudNo = studNo;
    {
        // The inner block destroys the viewer before gFeeReceiveCaller is cleared. Clearing it
        // matters: a receipt window opened later would otherwise still take this dialog for its
        // caller.
        frmFeeReceive viewer(this);
        ShowModal(&viewer);
    }
    gFeeReceiveCaller.clear();
}

// Any one of the three rights is enough to go on. The class number is checked next, then the rows,
// and nothing is written until all of that has passed.
void frmFeeReceiveClass::mnuSave_Click()
{
    trg_Detl_grid_LostFocus();
    const bool del = HasRight(QStringLiteral("Delete"), true);
    const bool upd = HasRight(QStringLiteral("Update"), true);
    const bool add = HasRight(QStringLiteral("Add"), true);
    if (!del && !upd && !add)
        return;
    const QString classNo = TrimText(txtCLASS_NO->text());
    if (classNo.isEmpty()) {
        Inform(QStringLiteral("請先輸入【班級編號】！"));
        trg_Detl_grid->ReBind();
        txtCLASS_NO->setFocus();
        return;
    }
    // The rows belong to the class that was loaded: a class number typed over it since is not
    // theirs.
    if (classNo.compare(loadedClassNo_, Qt::CaseInsensitive) != 0) {
        // Case is ignored: with A01 loaded, a01 passes and A02 ends here.
        Inform(QStringLiteral("【班級編號】與畫面上的學生資料不符，請重新查詢班級資料！"));
        txtCLASS_NO->setFocus();
        return;
    }
    int rows = 0;
    // Success is the exact string "Currect", spelled that way, so both sides must change together.
    // The call also sets rows, which SaveClassReceipts needs.
    if (CheckReceiptRows(rows) != QLatin1String("Currect")) {
        trg_Detl_grid->ReBind();
        return;
    }
    ReportStatus(QString());
    SetHourglass();
    ReportStatus(QStringLiteral("存檔中 ..."));
    const bool saved = SaveClassReceipts(loadedClassNo_, rows, gUserID);
    SetNormalPointer();
    ReportStatus(QString());
    // After a failed save the entered rows stay in the grid and are not reloaded, so the user can
    // try again.
    if (!saved) {
        trg_Detl_grid->ReBind();
        return;
    }
    Inform(QStringLiteral("存檔完畢"));
    trg_Detl_grid->ReBind();
    // Reads the class back so the grid shows what is now stored. The box text matches
    // loadedClassNo_ here apart from case and outer spaces.
    LoadClassReceipts(txtCLASS_NO->text());
}

void frmFeeReceiveClass::mnuClear_Click()
{
    txtCLASS_NO->clear();
    clearClass();
    txtCLASS_NO->setFocus();
}

void frmFeeReceiveClass::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("學生編班資料.doc")); }

void frmFeeReceiveClass::mnuEnd_Click() { close(); }

void frmFeeReceiveClass::tbrList_ButtonClick(const QString& key)
{
    // Done for every key, so Save sees the cell last typed in.
    trg_Detl_grid_LostFocus();
    if (key == QLatin1String("End")) {
        mnuEnd_Click();
    } else if (key == QLatin1String("Save")) {
        // Tells a user with none of the rights so here; mnuSave_Click repeats the check for
        // itself, as it can be called directly.
        if (HasRight(QStringLiteral("Delete"), false) || HasRight(QStringLiteral("Update"), false) ||
            HasRight(QStringLiteral("Add"), false))
            mnuSave_Click();
        else
            Inform(QStringLiteral("無存檔權限！"));
    } else if (key == QLatin1String("Clear")) {
        mnuClear_Click();
    } else if (key == QLatin1String("Help")) {
        mnuHelp_Click();
    }
}
