/*
 * Builds the main menu window, fills its grid with the programs of a clicked category and starts
 * the chosen one. The constructor lays out the widgets and connects the clicks, and Form_Load then
 * sets up the grid, the folders and the shared globals, with the start checks last. A category
 * click runs FillProgramGrid, moves the highlight and runs MarkCodeTableRows. The grid's hidden
 * columns carry the program id to the double click, which passes it to DispatchProgram. Both ways
 * of leaving end in closeEvent, which closes the database and ends the program.
 */
#include "frmMenu.h"

#include "ClickLabel.h"
#include "Folders.h"
#include "ListLoaders.h"
#include "LoginPrep.h"
#include "LoginServices.h"
#include "MenuStartChecks.h"
#include "MessagePort.h"
#include "PaintedBackground.h"
#include "ProgramDispatch.h"
#include "RunState.h"
#include "Settings.h"
#include "basComFunc.h"
#include "basOdbc.h"
#include "basProcess.h"

#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QPixmap>
#include <QProcess>
#include <QTableWidget>

namespace {

// Positions are kept in twips, 15 to a pixel at 96 dpi. The division drops any remainder: 12120
// becomes 808 pixels, 9510 becomes 634.
constexpr int Px(int twips) { return twips / 15; }

void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

// One category label. Its key does two jobs: FillProgramGrid compares it with gProgType ignoring
// case and outer blanks, while CategoryClick and imgBASE_Click compare it exactly, so the spelling
// must agree with theirs.
struct Category {
    const char* label;
    const char* key;
    const char* text;
    // In twips; it places the label and later the highlight, so the two stay aligned.
    int top;
};

const Category kCategories[] = {
    {"lblCLASS", "Class", "班級管理", 2700},         {"lblSTUD", "Student", "學生管理", 3180},
    {"lblFEE", "Fee", "學費管理", 3900},             {"lblRECE", "Receive", "銷帳管理", 4410},
    {"lblREPORT", "Report", "學費分析報表", 4950},   {"lblEMP", "Employee", "員工管理", 5685},
    {"lblFINANCE", "Finance", "收支管理", 6165},     {"lblBACKUP", "Backup", "備份還原", 6885},
    {"lblPERMISSION", "Permission", "權限管理", 7410}, {"lblUPDATE", "Update", "系統更新", 7950},
};

// Compared exactly, case included, with the id in the grid. Being listed here changes the colour
// of a row, not whether it opens.
const QStringList kGreyedModuleIds = {"QT91010", "QT91040", "QT91060", "QT91070", "QT91080",
                                      "QT91120", "QT91130", "QM91010", "QM91020"};

// The address is read from the settings at each click, so a changed setting takes effect without
// reopening the menu.
void OpenPage(const QString& setting) { OpenDocument(ReadSetting(setting)); }

}  // namespace

frmMenu::frmMenu(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(QStringLiteral("Fenwarra"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(Px(12120), Px(9510));

    // Created before the other children, so that they are stacked above it and receive the clicks.
    picture_ = new BackgroundPicture(this, PaintMenuBackground);

    grdPROG = new QTableWidget(this);
    grdPROG->setObjectName(QStringLiteral("grdPROG"));
    Place(grdPROG, 3600, 2790, 8235, 6045);
    grdPROG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPROG->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPROG->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPROG->verticalHeader()->hide();

    imgBASE = new ClickLabel(this);
    imgBASE->setObjectName(QStringLiteral("imgBASE"));
    // Left 12840 is pixel 856, outside the window's 808, so the highlight is parked out of sight
    // until CategoryClick moves it to the left edge. It is 38 pixels high and a category label 28,
    // which leaves a strip below the label where a click reaches imgBASE_Click.
    Place(imgBASE, 12840, 3885, 3435, 570);
    // The highlight lies under the chosen category's label (we draw no category pictures).
    imgBASE->setStyleSheet(QStringLiteral("background-color: rgba(40, 120, 220, 70);"));
    imgBASE->hide();

    // Transparent click areas; the background paints their words (accessibleName).
    auto label = [this](const char* name, const char* text, int l, int t, int w, int h) {
        auto* lbl = new ClickLabel(this);
        lbl->setObjectName(QString::fromLatin1(name));
        lbl->setAccessibleName(QString::fromUtf8(text));
        lbl->setCursor(Qt::PointingHandCursor);
        Place(lbl, l, t, w, h);
        return lbl;
    };
    for (const Category& c : kCategories) {
        // These labels are made after imgBASE and therefore lie above it; creating them earlier
        // would let the highlight take their clicks.
        ClickLabel* lbl = label(c.label, c.text, 0, c.top, 3435, 420);
        const QString key = QString::fromLatin1(c.key);
        connect(lbl, &ClickLabel::clicked, this, [this, key] { CategoryClick(key); });
    }
    lblEND = label("lblEND", "結束系統", 0, 8550, 3435, 420);
    lblHarvo = label("lblHarvo", "Harvo", 6780, 75, 1665, 480);
    lblVelmontbank = label("lblVelmontbank", "Velmont銀行", 8520, 75, 1620, 495);
    lblOvrabank = label("lblOvrabank", "Ovra銀行", 10215, 75, 1725, 480);
    lblRemote = label("lblRemote", "遠端協助", 10485, 645, 1365, 450);

    connect(lblEND, &ClickLabel::clicked, this, [this] { lblEND_Click(); });
    connect(lblRemote, &ClickLabel::clicked, this, [this] { lblRemote_Click(); });
    connect(lblVelmontbank, &ClickLabel::clicked, this, [] { OpenPage(QStringLiteral("VelmontWebAddress")); });
    connect(lblOvrabank, &ClickLabel::clicked, this, [] { OpenPage(QStringLiteral("OvraWebAddress")); });
    // gAltBrandPic is looked up when the label is clicked, not when it is connected, because
    // Form_Load sets it only after this point.
    connect(lblHarvo, &ClickLabel::clicked, this, [] {
        OpenPage(gAltBrandPic ? QStringLiteral("PartnerWebAddress") : QStringLiteral("PortalWebAddress"));
    });
    connect(grdPROG, &QTableWidget::cellDoubleClicked, this, [this] { grdPROG_DblClick(); });
    connect(imgBASE, &ClickLabel::clicked, this, [this] { imgBASE_Click(); });

    // Has to come last: it uses the grid and the labels created above.
    Form_Load();
}

// Without a brand picture the painted background stays. With one, the lblHarvo click area changes
// from 111 to 173 pixels wide and starts at 391, so it ends at 564, just short of lblVelmontbank
// at 568.
void frmMenu::ApplyBrandPicture()
{
    const QString path = BrandPicturePath(QStringLiteral("001.jpg"));
    gAltBrandPic = !path.isEmpty();
    if (!gAltBrandPic)
        return;
    picture_->setPicture(QPixmap(path));
    Place(lblHarvo, 5865, 75, 2595, 495);
}

void frmMenu::Form_Load()
{
    // Runs before the tooltips are set, since the lblHarvo tooltip depends on the gAltBrandPic
    // value decided here.
    ApplyBrandPicture();
    CenterForm(this);
    grdPROG->setColumnCount(5);
    grdPROG->setHorizontalHeaderLabels({QStringLiteral("　序號　"), QStringLiteral("程式名稱"), QStringLiteral("程式編號"),
                                        QStringLiteral("執行檔案"), QStringLiteral("程式參數")});
    grdPROG->setRowCount(1);
    // The number column is as wide as its header, so the name column fits beside it.
    grdPROG->resizeColumnToContents(0);
    grdPROG->setColumnWidth(1, Px(6900));
    // Id, form name and parameter stay in the grid as hidden data; grdPROG_DblClick reads the id
    // from column 2.
    for (int c : {2, 3, 4})
        grdPROG->setColumnHidden(c, true);
    grdPROG->verticalHeader()->setDefaultSectionSize(Px(360));
    grdPROG->setCurrentCell(0, 1);
    InitMenuFolders();
    lblHarvo->setToolTip(gAltBrandPic ? QStringLiteral("Kestova教育親子館") : QStringLiteral("Harvo"));
    lblVelmontbank->setToolTip(QStringLiteral("Velmont銀行"));
    lblOvrabank->setToolTip(QStringLiteral("Ovra銀行"));
    lblRemote->setToolTip(QStringLiteral("遠端協助"));
    LoadInstitutionGlobals();

    gPrevBalFeeCode = QStringLiteral("00");
    gPrevBalFeeDesc = FetchSingleValue(QStringLiteral("Select FEE_DESC From CodeFee Where FEE_CODE=") + SqlLiteral(gPrevBalFeeCode));
    // An empty answer gets a default text, so the description is never left blank. The on-site
    // receipt below is handled the same way.
    if (gPrevBalFeeDesc.isEmpty())
        gPrevBalFeeDesc = QStringLiteral("前期餘額");
    gOnSiteReceCode = QStringLiteral("00");
    gOnSiteReceDesc =
        FetchSingleValue(QStringLiteral("Select RECE_DESC From CodeReceive Where RECE_CODE=") + SqlLiteral(gOnSiteReceCode));
    if (gOnSiteReceDesc.isEmpty())
        gOnSiteReceDesc = QStringLiteral("現場收費");

    RunMenuStartChecks();
}

// Replaces the grid's rows with the programs whose type matches the category. gProgID and
// gProgType are parallel lists read from index 1, and an id without a type entry is skipped.
void frmMenu::FillProgramGrid(const QString& category)
{
    grdPROG->setRowCount(0);
    const QString wanted = category.trimmed().toUpper();
    for (int i = 1; i <= UBound(gProgID); ++i) {
        if (i >= gProgType.size() || gProgType[i].trimmed().toUpper() != wanted)
            continue;
        const int row = grdPROG->rowCount();
        grdPROG->insertRow(row);
        const QString id = gProgID[i];
        const bool codeTable = id.trimmed().toUpper().startsWith(QLatin1String("CODE"));
        // Numbers count the rows shown, not the list positions: matches at 2 and 5 are numbered 1
        // and 2.
        auto* number = new QTableWidgetItem(QString::number(row + 1));
        number->setTextAlignment(Qt::AlignCenter);
        grdPROG->setItem(row, 0, number);
        grdPROG->setItem(row, 1, new QTableWidgetItem(ProgramDescOf(id)));
        grdPROG->setItem(row, 2, new QTableWidgetItem(id));
        // Ids that begin with CODE share one form and hand it their id as the parameter; any other
        // id names its own form, so QT91010 gives frmQT91010 and an empty parameter.
        grdPROG->setItem(row, 3, new QTableWidgetItem(codeTable ? QStringLiteral("frmCodeMatain") : QStringLiteral("frm") + id));
        grdPROG->setItem(row, 4, new QTableWidgetItem(codeTable ? id : QString()));
    }
}

// Expects the rows of FillProgramGrid and greys the name cell of code tables and listed modules.
void frmMenu::MarkCodeTableRows()
{
    for (int row = 0; row < grdPROG->rowCount(); ++row) {
        QTableWidgetItem* file = grdPROG->item(row, 3);
        QTableWidgetItem* id = grdPROG->item(row, 2);
        QTableWidgetItem* name = grdPROG->item(row, 1);
        if (!name)
            continue;
        if ((file && file->text() == QLatin1String("frmCodeMatain")) || (id && kGreyedModuleIds.contains(id->text())))
            name->setForeground(QColor(0x80, 0x80, 0x80));
    }
    // An empty category still gets one blank row, so that there is a cell to select. It has no id
    // item, and a double click on it does nothing.
    if (grdPROG->rowCount() == 0)
        grdPROG->setRowCount(1);
    grdPROG->setCurrentCell(0, 1);
}

void frmMenu::CategoryClick(const QString& category)
{
    FillProgramGrid(category);
    for (const Category& c : kCategories) {
        if (category == QLatin1String(c.key)) {
            imgBASE->move(0, Px(c.top));
            imgBASE->show();
        }
    }
    shownCategory_ = category;
    MarkCodeTableRows();
    // The service may be unset, so it is tested before the call; without it the module counts as
    // not registered. The notice comes after the grid is filled and does not undo that.
    const auto& registered = Services().isProgramRegistered;
    if (category == QLatin1String("Employee") && !(registered && registered(QStringLiteral("QT11010"))))
        ShowMessage(QStringLiteral("【員工管理】此功能尚未開放！！！"), QStringLiteral("檢查"), MsgPort::Icon::Information);
    if (category == QLatin1String("Finance") && !(registered && registered(QStringLiteral("QM11010"))))
        ShowMessage(QStringLiteral("【收支管理】此功能尚未開放！！！"), QStringLiteral("檢查"), MsgPort::Icon::Information);
}

void frmMenu::imgBASE_Click()
{
    // Employee and Finance are not in this list, so clicking their highlight neither refills the
    // grid nor repeats the notice above.
    static const QStringList again = {"Class", "Student", "Fee", "Receive", "Report", "Backup", "Permission", "Update"};
    if (imgBASE->isVisible() && again.contains(shownCategory_))
        CategoryClick(shownCategory_);
}

void frmMenu::grdPROG_DblClick()
{
    const int row = grdPROG->currentRow();
    const QTableWidgetItem* id = row >= 0 ? grdPROG->item(row, 2) : nullptr;
    if (!id || id->text().isEmpty())
        return;
    DispatchProgram(id->text(), this);
}

// Goes through close() so that the shutdown steps stay in closeEvent alone.
void frmMenu::lblEND_Click() { close(); }

void frmMenu::lblRemote_Click()
{
    const QString path = FindModuleProgram(QStringLiteral("遠端協助系統"));
    if (!path.isEmpty())
        QProcess::startDetached(path, {});
}

void frmMenu::closeEvent(QCloseEvent* event)
{
    event->accept();
    // The flag is set before the shutdown calls, so a further close event arriving during them is
    // accepted without closing the database and ending the program a second time.
    if (ending_)
        return;
    ending_ = true;
    CloseDatabase();
    EndProgram();
}
