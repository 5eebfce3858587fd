/*
 * Builds and runs the institution window, a form of fixed positions on canvas_ whose boxes are
 * reached by object name through boxes_. Form_Load has to follow the constructor: it opens the
 * database before LoadInstitution fills the boxes. Loading and saving both pass through a
 * CorpEntry, which entry() reads from the boxes and setEntry() writes back. A bank code box may
 * hold a grey prompt as its real text, so the code that reads or fills it has to tell prompt from
 * value. The End command and the window's close button ask the same question and start the same
 * program, and ended_ keeps that from happening twice.
 */
#include "frmCorpMaster.h"

#include "AdminUi.h"
#include "CorpSave.h"
#include "MessagePort.h"
#include "RunState.h"
#include "SchemaUpkeep.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basOdbc.h"
#include "basProcess.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kTitle = QStringLiteral("Pelmora");
constexpr int kBoxHeight = 330;
constexpr int kRemarkTop = 7785;
constexpr int kRemarkHeight = 1110;
constexpr int kRemarkGap = 120;          // between the remark and the status bar
// 270 twips, or 18 pixels at the 15 twips per pixel that layoutRemark() counts with.
constexpr int kShrinkable = 9270 - 9000;  // how far below its normal height the window may go
// Every control stands this far right of the window's layout measure: the bank-tier labels
// ("Velmont幼稚園代碼(20,000以上)：") need it at the shipped font to show whole at the others' size.
constexpr int kLeftShift = 450;
// Area code, number and extension of a telephone row, before kLeftShift is added. The first and
// third left edges also place the row's label and its extension label.
constexpr int kTelLeft[3] = {3345, 4200, 7200};
constexpr int kTelWidth[3] = {795, 2250, 1260};

// The object names of one bank tier's four boxes, the code box's label and the row's top in twips.
// The names are the keys of boxes_, and the labels' names are made from them by swapping "txt" for
// "lbl".
struct TierBoxes {
    const char* code;
    const char* fee;
    const char* corpAmt;
    const char* studAmt;
    const char* label;
    int top;
};
// Row i belongs to CorpEntry::tiers[i] in both entry() and setEntry(), so changing the order here
// would hand one tier's values over as another's.
const TierBoxes kTierBoxes[4] = {
    {"txtCORP_CODE_1", "txtBANK_CODE_1", "txt_CORP_AMT_1", "txt_STUD_AMT_1", "Velmont幼稚園代碼(20,000以下)：", 6015},
    {"txtCORP_CODE_2", "txtBANK_CODE_2", "txt_CORP_AMT_2", "txt_STUD_AMT_2", "Velmont幼稚園代碼(20,000以上)：", 6465},
    {"txtCORP_CODE_OVRA", "txtBANK_CODE_OVRA", "txt_CORP_AMT_OVRA", "txt_STUD_AMT_OVRA", "Ovra幼稚園代碼(20,000以下)：", 6915},
    {"txtCORP_CODE_4", "txtBANK_CODE_4", "txt_CORP_AMT_4", "txt_STUD_AMT_4", "Ovra幼稚園代碼(20,000以上)：", 7350},
};

QFont boxFont()
{
    QFont f(QStringLiteral("新細明體"));
    f.setPointSizeF(11.25);
    return f;
}

void setTextColour(QLineEdit* box, const QColor& c)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Text, c);
    box->setPalette(p);
}
}  // namespace

frmCorpMaster::frmCorpMaster(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCorpMaster"));
    setWindowTitle(kTitle);
    // CustomizeWindowHint: without it the window manager gets every button, maximise too.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFont(boxFont());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* actions = new MaintenanceActions(this, nullptr, {QStringLiteral("End"), QStringLiteral("Save"), QStringLiteral("Help")});
    admin::ArrangeMenus(*actions, {{QStringLiteral("mnuFile|檔案"), {QStringLiteral("End")}},
                                   {QStringLiteral("mnuData|資料"), {QStringLiteral("Save")}},
                                   {QString(), {QStringLiteral("Help")}}});
    connect(actions, &MaintenanceActions::triggered, this, &frmCorpMaster::tbrList_ButtonClick);
    layout->setMenuBar(actions->menuBar());

    canvas_ = new QWidget(this);
    canvas_->setObjectName(QStringLiteral("picBack"));
    layout->addWidget(canvas_, 1);
    // The toolbar lies over the top of the window; the fields' places count from the window's top.
    toolbar_ = actions->toolbar();
    toolbar_->setParent(canvas_);
    // The bar ends at 600 twips and the first row of fields starts at 690, so it covers none of
    // them.
    toolbar_->setGeometry(0, 0, Twips(11880 + kLeftShift), Twips(600));

    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("stbStatus"));
    status_->addPermanentWidget(new QLabel(QStringLiteral("CAPS"), status_));
    status_->addPermanentWidget(new QLabel(QStringLiteral("NUM"), status_));
    layout->addWidget(status_);

    // Institution fields, top to bottom.
    addLabel(QStringLiteral("lblUNIF_NO"), QStringLiteral("統一編號："), 3345, 690, true);
    addBox(QStringLiteral("txtUNIF_NO"), 3345, 690, 1890);
    // This box and txtMRCH_NO below are hidden but still in use: setEntry() fills them and entry()
    // reads them, so their values reach SaveCorpEntry. Without them box() would return null there.
    QLabel* caLabel = addLabel(QStringLiteral("lblCA_NO"), QStringLiteral("銷帳字軌："), 7005, 690, false);
    QLineEdit* ca = addBox(QStringLiteral("txtCA_NO"), 7005, 690, 450);
    // QLineEdit applies this limit to setText() as well, so a longer value coming from setEntry()
    // is cut to two characters.
    ca->setMaxLength(2);
    ca->setEnabled(false);
    {
        QPalette p = ca->palette();
        p.setColor(QPalette::Base, BgrColor(0x00E0E0E0));
        ca->setPalette(p);
    }
    ca->hide();
    caLabel->hide();
    QLabel* mrchLabel = addLabel(QStringLiteral("lblMRCH_NO"), QStringLiteral("Velmont銀行園所編號："), 9915, 690, false);
    QLineEdit* mrch = addBox(QStringLiteral("txtMRCH_NO"), 9915, 690, 1890);
    mrch->hide();
    mrchLabel->hide();

    addLabel(QStringLiteral("lblCORP_NAME_CHI"), QStringLiteral("園所全名："), 3345, 1110, true);
    addBox(QStringLiteral("txtCORP_NAME_CHI"), 3345, 1110, 5670);
    addLabel(QStringLiteral("lblCORP_NICK_CHI"), QStringLiteral("園所簡稱："), 3345, 1515, false);
    addBox(QStringLiteral("txtCORP_NICK_CHI"), 3345, 1515, 3360);
    addLabel(QStringLiteral("lblCONT_ZIP"), QStringLiteral("園所郵遞區號："), 3345, 1935, true);
    addBox(QStringLiteral("txtCONT_ZIP"), 3345, 1935, 1305);
    addLabel(QStringLiteral("lblCONT_ADDR"), QStringLiteral("園所地址："), 3345, 2340, true);
    addBox(QStringLiteral("txtCONT_ADDR"), 3345, 2340, 7590);
    addTelephoneRow(QStringLiteral("txtCONT_TEL_1_"), QStringLiteral("園所連絡電話（一）："), 2745, true);
    addTelephoneRow(QStringLiteral("txtCONT_TEL_2_"), QStringLiteral("園所連絡電話（二）："), 3150, false);
    addTelephoneRow(QStringLiteral("txtCONT_FAX_"), QStringLiteral("園所傳真號碼："), 3555, false);
    // The row helper makes three boxes for a fax number too. The extension is only hidden, not
    // left out, because entry() and setEntry() go through all three parts.
    box(QStringLiteral("txtCONT_FAX_3"))->hide();
    canvas_->findChild<QLabel*>(QStringLiteral("lblCONT_FAX_EXT"))->hide();
    addLabel(QStringLiteral("lblCHRG_PRSN"), QStringLiteral("負責人："), 3345, 3960, true);
    addBox(QStringLiteral("txtCHRG_PRSN"), 3345, 3960, 2400);
    addTelephoneRow(QStringLiteral("txtCHRG_TEL_1_"), QStringLiteral("負責人連絡電話（一）："), 4365, true);
    addTelephoneRow(QStringLiteral("txtCHRG_TEL_2_"), QStringLiteral("負責人連絡電話（二）："), 4770, false);
    addLabel(QStringLiteral("lblCHRG_MOB_1"), QStringLiteral("負責人行動電話（一）："), 3345, 5175, true);
    addBox(QStringLiteral("txtCHRG_MOB_1"), 3345, 5175, 3105);
    addLabel(QStringLiteral("lblCHRG_MOB_2"), QStringLiteral("負責人行動電話（二）："), 3345, 5580, false);
    addBox(QStringLiteral("txtCHRG_MOB_2"), 3345, 5580, 3105);

    // Bank tiers.
    QList<QWidget*> plainBoxes;
    for (const TierBoxes& t : kTierBoxes) {
        const QString code = QString::fromLatin1(t.code);
        // mid(3) drops the "txt": "txtCORP_CODE_1" gives "lblCORP_CODE_1", and "txt_CORP_AMT_1"
        // gives "lbl_CORP_AMT_1".
        addLabel(QStringLiteral("lbl") + code.mid(3), QString::fromUtf8(t.label), 3345, t.top, true);
        QLineEdit* c = addBox(code, 3345, t.top, 2325);
        addLabel(QStringLiteral("lbl") + QString::fromLatin1(t.fee).mid(3), QStringLiteral("費用代號："), 6915, t.top, true);
        QLineEdit* f = addBox(QString::fromLatin1(t.fee), 6915, t.top, 780);
        addLabel(QStringLiteral("lbl") + QString::fromLatin1(t.corpAmt).mid(3), QStringLiteral("園所負擔："), 9015,
                 t.top, true);
        QLineEdit* ca2 = addBox(QString::fromLatin1(t.corpAmt), 9015, t.top, 660);
        addLabel(QStringLiteral("lbl") + QString::fromLatin1(t.studAmt).mid(3), QStringLiteral("家長負擔："), 10950,
                 t.top, true);
        QLineEdit* sa = addBox(QString::fromLatin1(t.studAmt), 10950, t.top, 660);
        ca2->setAlignment(Qt::AlignRight);
        sa->setAlignment(Qt::AlignRight);
        // The prompt stands in the box from the start, so it stays visible until a load or the
        // user replaces it.
        showCodePrompt(c);
        // Typed text is black; text still holding the prompt stays grey.
        connect(c, &QLineEdit::textEdited, this, [c](const QString& text) {
            // textEdited comes from typing, not from setText(); showCodePrompt() and setCodeText()
            // therefore set their colours themselves.
            if (!text.contains(kCorpCodePrompt))
                setTextColour(c, Qt::black);
        });
        plainBoxes << f << ca2 << sa;
        if (code == QLatin1String("txtCORP_CODE_4"))
            plainBoxes << c;
    }

    addLabel(QStringLiteral("lblREMK"), QStringLiteral("備註："), 3345, kRemarkTop, false);
    remark_ = new QPlainTextEdit(canvas_);
    remark_->setObjectName(QStringLiteral("txtREMK"));
    remark_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    remark_->setGeometry(Twips(3345 + kLeftShift), Twips(kRemarkTop), Twips(8280), Twips(kRemarkHeight));
    // Without this Tab would put a tab character into the remark instead of moving on.
    remark_->setTabChangesFocus(true);

    // Field conventions for every box but the last Ovra code and the fee and share boxes; the
    // remark moves on with Enter too. Focusing one of the first three code boxes drops its prompt.
    InstallFieldConventions(this);
    for (QWidget* w : std::as_const(plainBoxes))
        SetFieldConventions(w, false);
    SetFieldConventions(remark_, true);
    // txtCORP_CODE_4 is not among them: its prompt stays when the box gets the focus, and
    // clearCodePrompts() still removes it before a save.
    for (const char* name : {"txtCORP_CODE_1", "txtCORP_CODE_2", "txtCORP_CODE_OVRA"})
        box(QString::fromLatin1(name))->installEventFilter(this);

    // The normal size shows the remark whole between its top and the status bar; the window may
    // be made somewhat lower than that, never narrower than 12000 twips.
    const int normalHeight = actions->menuBar()->sizeHint().height() + status_->sizeHint().height()
                             + Twips(kRemarkTop) + Twips(kRemarkHeight) + Twips(kRemarkGap);
    // In that example the floor is the larger of 600 pixels (9000 twips) and 646 - 18 = 628, so
    // 628. The width asked for in the resize below is under this minimum, and Qt widens it to
    // 12450 twips.
    setMinimumSize(Twips(12000 + kLeftShift), std::max(Twips(9000), normalHeight - Twips(kShrinkable)));
    resize(Twips(11880 + kLeftShift), normalHeight);
    // From here on a resize of the canvas reaches layoutRemark() through eventFilter(); remark_
    // already exists by now.
    canvas_->installEventFilter(this);
}

// Watches two things: the canvas changing size and a code box getting the focus. The events are
// not swallowed, as the base class returns false, so the box still handles its own focus.
bool frmCorpMaster::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == canvas_ && event->type() == QEvent::Resize)
        layoutRemark();
    if (event->type() == QEvent::FocusIn) {
        auto* e = qobject_cast<QLineEdit*>(watched);
        // The test is for containing the prompt, not for being equal to it, so text typed around a
        // prompt is dropped along with it.
        if (e && e->text().contains(kCorpCodePrompt))
            setCodeText(e, QString());
    }
    return QWidget::eventFilter(watched, event);
}

// Positions are in twips without kLeftShift, which is added here. The canvas owns the box and
// boxes_ only points to it; a name used twice would replace the earlier entry.
QLineEdit* frmCorpMaster::addBox(const QString& name, int left, int top, int width)
{
    auto* e = new QLineEdit(canvas_);
    e->setObjectName(name);
    e->setGeometry(Twips(left + kLeftShift), Twips(top), Twips(width), Twips(kBoxHeight));
    boxes_.insert(name, e);
    return e;
}

// Places a label so that it ends 45 twips left of the box standing at right. For right = 3345 the
// edge is 3345 + 450 - 45 = 3750 twips, or 250 pixels, and the room is 248; a text 200 pixels wide
// then starts at 50. The required flag only chooses the colour and checks nothing.
QLabel* frmCorpMaster::addLabel(const QString& name, const QString& text, int right, int top, bool required)
{
    auto* l = new QLabel(text, canvas_);
    l->setObjectName(name);
    // A substitute font may draw wider than the layout allows: the label then takes a smaller
    // size rather than run past the window's left edge.
    const int room = Twips(right + kLeftShift - 45) - 2;
    QFont f = l->font();
    // Goes down from 11.25 points in quarter steps and stops at 7; a text still too wide then is
    // held to the room by the min() below.
    while (l->sizeHint().width() > room && f.pointSizeF() > 7) {
        f.setPointSizeF(f.pointSizeF() - 0.25);
        l->setFont(f);
    }
    const int width = std::min(l->sizeHint().width(), room);
    l->setGeometry(Twips(right + kLeftShift - 45) - width, Twips(top), width, Twips(kBoxHeight));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, required ? BgrColor(0x000000FF) : QColor(Qt::black));
    l->setPalette(p);
    return l;
}

void frmCorpMaster::addTelephoneRow(const QString& prefix, const QString& label, int top, bool required)
{
    // Cuts the "txt" and the closing underscore: "txtCONT_TEL_1_" has 14 characters, and mid(3,
    // 10) leaves "CONT_TEL_1".
    addLabel(QStringLiteral("lbl") + prefix.mid(3, prefix.size() - 4), label, kTelLeft[0], top, required);
    // The suffixes 1, 2 and 3 are area code, number and extension; entry() and setEntry() rely on
    // that numbering.
    for (int i = 0; i < 3; ++i)
        addBox(prefix + QString::number(i + 1), kTelLeft[i], top, kTelWidth[i]);
    // This name keeps the underscore, as in "lblCONT_TEL_1_EXT". The constructor looks up
    // "lblCONT_FAX_EXT" to hide it, so the two have to agree.
    const QString ext = prefix == QLatin1String("txtCONT_FAX_") ? QStringLiteral("lblCONT_FAX_EXT")
                                                                  : QStringLiteral("lbl") + prefix.mid(3) + QStringLiteral("EXT");
    addLabel(ext, QStringLiteral("分機"), kTelLeft[2], top, false);
}

// Puts a real value, or nothing, into a code box. The colour has to be set back because the box
// may still be grey from a prompt.
void frmCorpMaster::setCodeText(QLineEdit* box, const QString& text)
{
    box->setText(text);
    box->setCursorPosition(0);
    setTextColour(box, Qt::black);
}

// The prompt is ordinary text of the box, not a Qt placeholder, so text() returns it and readers
// have to look for kCorpCodePrompt.
void frmCorpMaster::showCodePrompt(QLineEdit* box)
{
    box->setText(kCorpCodePrompt);
    box->setCursorPosition(0);  // a prompt longer than the box shows from its start
    setTextColour(box, BgrColor(0x00C8C8C8));  // the light grey of inactive borders
}

// Covers all four code boxes, including those that were never focused, so that no prompt is
// checked or saved as a code.
void frmCorpMaster::clearCodePrompts()
{
    for (const TierBoxes& t : kTierBoxes) {
        QLineEdit* c = box(QString::fromLatin1(t.code));
        if (c->text().contains(kCorpCodePrompt))
            setCodeText(c, QString());
    }
}

// Takes the texts as they stand, untrimmed and with a prompt still in a code box. box() returns
// null for a name addBox() was not given, and the result is used unchecked, so the names here have
// to match the constructor's.
CorpEntry frmCorpMaster::entry() const
{
    auto t = [this](const char* name) { return box(QString::fromLatin1(name))->text(); };
    auto tel = [this](const QString& prefix) {
        return TelephoneParts{box(prefix + u'1')->text(), box(prefix + u'2')->text(), box(prefix + u'3')->text()};
    };
    CorpEntry e;
    e.unifNo = t("txtUNIF_NO");
    e.caNo = t("txtCA_NO");
    e.mrchNo = t("txtMRCH_NO");
    e.nameChi = t("txtCORP_NAME_CHI");
    e.nickChi = t("txtCORP_NICK_CHI");
    e.contZip = t("txtCONT_ZIP");
    e.contAddr = t("txtCONT_ADDR");
    e.contTel1 = tel(QStringLiteral("txtCONT_TEL_1_"));
    e.contTel2 = tel(QStringLiteral("txtCONT_TEL_2_"));
    e.contFax = tel(QStringLiteral("txtCONT_FAX_"));
    e.chrgPrsn = t("txtCHRG_PRSN");
    e.chrgTel1 = tel(QStringLiteral("txtCHRG_TEL_1_"));
    e.chrgTel2 = tel(QStringLiteral("txtCHRG_TEL_2_"));
    e.chrgMob1 = t("txtCHRG_MOB_1");
    e.chrgMob2 = t("txtCHRG_MOB_2");
    e.remk = remark_->toPlainText();
    // The braces fill a tier by position: code, fee, institution's share, parents' share. The
    // members of the tier type have to keep that order.
    for (int i = 0; i < 4; ++i)
        e.tiers[i] = {t(kTierBoxes[i].code), t(kTierBoxes[i].fee), t(kTierBoxes[i].corpAmt), t(kTierBoxes[i].studAmt)};
    return e;
}

void frmCorpMaster::setEntry(const CorpEntry& e)
{
    auto set = [this](const char* name, const QString& v) { box(QString::fromLatin1(name))->setText(v); };
    auto tel = [this](const QString& prefix, const TelephoneParts& p) {
        box(prefix + u'1')->setText(p.area);
        box(prefix + u'2')->setText(p.number);
        box(prefix + u'3')->setText(p.extension);
    };
    set("txtUNIF_NO", e.unifNo);
    set("txtCA_NO", e.caNo);
    set("txtMRCH_NO", e.mrchNo);
    set("txtCORP_NAME_CHI", e.nameChi);
    set("txtCORP_NICK_CHI", e.nickChi);
    set("txtCONT_ZIP", e.contZip);
    set("txtCONT_ADDR", e.contAddr);
    tel(QStringLiteral("txtCONT_TEL_1_"), e.contTel1);
    tel(QStringLiteral("txtCONT_TEL_2_"), e.contTel2);
    tel(QStringLiteral("txtCONT_FAX_"), e.contFax);
    set("txtCHRG_PRSN", e.chrgPrsn);
    tel(QStringLiteral("txtCHRG_TEL_1_"), e.chrgTel1);
    tel(QStringLiteral("txtCHRG_TEL_2_"), e.chrgTel2);
    set("txtCHRG_MOB_1", e.chrgMob1);
    set("txtCHRG_MOB_2", e.chrgMob2);
    remark_->setPlainText(e.remk);
    // The fee box shows the tier's bankCode. A code that contains the prompt is shown grey again,
    // so an entry() handed straight back looks the same as before.
    for (int i = 0; i < 4; ++i) {
        set(kTierBoxes[i].fee, e.tiers[i].bankCode);
        set(kTierBoxes[i].corpAmt, e.tiers[i].corpAmt);
        set(kTierBoxes[i].studAmt, e.tiers[i].studAmt);
        QLineEdit* c = box(QString::fromLatin1(kTierBoxes[i].code));
        if (e.tiers[i].corpCode.contains(kCorpCodePrompt))
            showCodePrompt(c);
        else
            setCodeText(c, e.tiers[i].corpCode);
    }
}

// The order counts: the location comes first because the column upkeep works on gDbPath, and the
// upkeep is done before the connection pairs are opened. On false the boxes have not been loaded.
bool frmCorpMaster::Form_Load()
{
    MsgPort::setProgramTitle(kTitle);
    if (!OpenDatabaseLocation())
        return false;
    schema::EnsureCorpCaNoField(gDbPath);
    CenterForm(this);
    if (!OpenConnectionPairs())
        return false;
    // Both are fixed values in this program and are set before the first load.
    gRegionCode = QStringLiteral("TWN");
    gCorpNo = QStringLiteral("00");
    LoadInstitution();
    return true;
}

void frmCorpMaster::LoadInstitution()
{
    // Starts from what the boxes hold, so whatever LoadCorpEntry leaves untouched comes back
    // unchanged, the prompts included.
    CorpEntry e = entry();
    LoadCorpEntry(e);
    setEntry(e);
}

bool frmCorpMaster::ConfirmLeaveUnsaved()
{
    // The count is asked for on each call, so the question stops once a save has made the row.
    if (CorpMasterRowCount() >= 1)
        return true;
    return AskQuestion(QStringLiteral("您尚未存檔就離開，將無法執行本系統！請問是否確定要離開？"),
                       QStringLiteral("檢查"));
}

void frmCorpMaster::startDovura() { admin::StartProgram(admin::ProgramFile(QStringLiteral("Dovura"))); }

// The question comes before the disconnecting, so a "no" leaves a window that can still save.
// ended_ is set before EndProgram(), so that a close event it causes goes straight through
// closeEvent() without a second question or a second start.
void frmCorpMaster::mnuEnd_Click()
{
    if (!ConfirmLeaveUnsaved())
        return;
    DisconnectOdbc(gDbc1, gStmt1);
    DisconnectOdbc(gDbc2, gStmt2);
    startDovura();
    ended_ = true;
    EndProgram();
}

void frmCorpMaster::closeEvent(QCloseEvent* event)
{
    if (ended_) {
        event->accept();
        return;
    }
    // ignore() keeps the window open, with its entries as they were.
    if (!ConfirmLeaveUnsaved()) {
        event->ignore();
        return;
    }
    startDovura();
    event->accept();
}

void frmCorpMaster::mnuSave_Click()
{
    // Has to come before entry() is read, or the prompts would go into the check and the save as
    // codes. They stay cleared when the check fails.
    clearCodePrompts();
    QString focus;
    if (!CheckCorpEntry(entry(), &focus)) {
        // box() gives null for an empty or unknown name, and the focus then stays where it is.
        if (QLineEdit* b = box(focus))
            b->setFocus();
        return;
    }
    SetHourglass();
    const bool saved = SaveCorpEntry(entry());
    // Set back before the message and whatever the result, so the hourglass does not outlast the
    // save.
    SetNormalPointer();
    if (saved)
        ShowMessage(QStringLiteral("存檔完畢"), QStringLiteral("檢查"), MsgPort::Icon::Information);
}

void frmCorpMaster::mnuHelp_Click() { OpenHelpDocument(QStringLiteral("Pelmora.doc")); }

// The keys are those given to MaintenanceActions in the constructor; another key does nothing.
void frmCorpMaster::tbrList_ButtonClick(const QString& key)
{
    if (key == QLatin1String("End"))
        mnuEnd_Click();
    else if (key == QLatin1String("Save"))
        mnuSave_Click();
    else if (key == QLatin1String("Help"))
        mnuHelp_Click();
}

void frmCorpMaster::layoutRemark()
{
    // The remark follows the window: 3900 twips narrower (beside the shift of every control), down
    // to its gap above the status bar.
    if (!remark_)
        return;
    // The width is worked out in twips and the height in pixels. A canvas of 830 by 601 pixels
    // gives 12450 - 3900 - 450 = 8100 twips, or 540 pixels, and 601 - 519 - 8 = 74 pixels. max()
    // keeps a small canvas from giving a negative size.
    remark_->resize(Twips(std::max(0, canvas_->width() * 15 - 3900 - kLeftShift)),
                    std::max(0, canvas_->height() - Twips(kRemarkTop) - Twips(kRemarkGap)));
}
