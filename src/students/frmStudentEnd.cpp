/*
 * One dialog for two tasks: a student leaving a class and a student returning, chosen by the
 * constructor's reback flag. For leaving, LoadStudentClasses fills the class choice, picking a
 * class runs ShowClassState, and leaveBox pads the boxes and proposes the last fee month.
 * cmdOK_Click collects the boxes, has them checked, writes, and accepts the dialog only when the
 * write succeeded. The student comes in through gEndStudNo and gEndStudName, which must be set
 * before the dialog is created; success goes back through gStudEndDone or gStudRebackDone.
 */
#include "frmStudentEnd.h"

#include "MessagePort.h"
#include "RunState.h"
#include "StudentLeave.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basOdbc.h"
#include "basProcess.h"
#include "frmCalendarSelect.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString kCheck = QStringLiteral("檢查");
void inform(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }
}  // namespace

frmStudentEnd::frmStudentEnd(QWidget* parent, bool reback) : QDialog(parent), reback_(reback)
{
    setObjectName(reback ? QStringLiteral("frmStudentReback") : QStringLiteral("frmStudentEnd"));
    setWindowTitle(reback ? QStringLiteral("學生復學作業") : QStringLiteral("學生離校作業"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips(7200), Twips(4800));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QMenuBar(this);
    QAction* back = bar->addAction(QStringLiteral("前畫面"));
    back->setObjectName(QStringLiteral("mnuBack"));
    connect(back, &QAction::triggered, this, &QDialog::reject);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbrList"));
    QAction* backKey = toolbar->addAction(QStringLiteral("前畫面"));
    backKey->setData(QStringLiteral("Back"));
    connect(backKey, &QAction::triggered, this, &QDialog::reject);
    layout->setMenuBar(bar);
    layout->addWidget(toolbar);

    auto* body = new QWidget(this);
    layout->addWidget(body, 1);
    auto label = [body](const QString& text, int left, int top, int width, const QColor& color = QColor()) {
        auto* l = new QLabel(text, body);
        l->setGeometry(Twips(left), Twips(top), Twips(width), Twips(330));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (color.isValid()) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, color);
            l->setPalette(p);
        }
        return l;
    };
    // A read-only box takes no focus and is left out of the field conventions. The filter is
    // installed on each box, and leaveBox picks out by name those that need work.
    auto edit = [this, body](const char* name, int left, int top, int width, bool readOnly) {
        auto* e = new QLineEdit(body);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(Twips(left), Twips(top), Twips(width), Twips(330));
        e->setReadOnly(readOnly);
        if (readOnly) {
            e->setFocusPolicy(Qt::NoFocus);
            SetFieldConventions(e, false);
        }
        e->installEventFilter(this);
        return e;
    };
    // Collects the widgets that concern a class, so that the return task can hide them in one go.
    QList<QWidget*> classControls;
    // Builds a year/month/day row whose object names come from the prefix: "END_YM" without a day
    // gives txtEND_YM_YY and txtEND_YM_MM, and no day box or picker button. Offsets are counted
    // from left, so a row at 2100 has its month at 2750 and its day at 3300. The widgets are
    // returned so that the caller can add them to classControls.
    auto dateRow = [&](const char* prefix, int left, int top, bool readOnly, bool withDay = true) {
        const QString p = QString::fromLatin1(prefix);
        QList<QWidget*> made;
        made << edit(("txt" + p + "_YY").toLatin1().constData(), left, top, 500, readOnly);
        made << label(QStringLiteral("/"), left + 500, top, 150);
        made << edit(("txt" + p + "_MM").toLatin1().constData(), left + 650, top, 400, readOnly);
        if (withDay) {
            made << label(QStringLiteral("/"), left + 1050, top, 150);
            made << edit(("txt" + p + "_DD").toLatin1().constData(), left + 1200, top, 400, readOnly);
            auto* sel = new QPushButton(QStringLiteral("▼"), body);
            sel->setObjectName("cmd" + p + "_SEL");
            sel->setGeometry(Twips(left + 1630), Twips(top), Twips(330), Twips(330));
            // The prefix is captured by value, because the click comes long after this lambda has
            // returned.
            connect(sel, &QPushButton::clicked, this, [this, p] { cmdDateSel_Click(p); });
            made << sel;
            made << label(QStringLiteral("（民國）"), left + 2000, top, 900);
        }
        return made;
    };
    // The lowest byte is red and the third byte is blue, the reverse of the usual RGB notation.
    const QColor red = BgrColor(0x000000FF), darkBlue = BgrColor(0x00800000);
    label(QStringLiteral("學生："), 100, 150, 1900, darkBlue);
    QLineEdit* no = edit("txtSTUD_NO", 2100, 150, 1300, true);
    no->setMaxLength(9);
    edit("txtNAME_CHI", 3450, 150, 2000, true);
    classControls << label(QStringLiteral("班級："), 100, 600, 1900, red);
    cboCLASS_ = new QComboBox(body);
    cboCLASS_->setObjectName(QStringLiteral("cboCLASS"));
    cboCLASS_->setGeometry(Twips(2100), Twips(600), Twips(3300), Twips(330));
    // activated fires on a choice by the user but not on changes made by code, so filling the list
    // in LoadStudentClasses does not start a lookup.
    connect(cboCLASS_, qOverload<int>(&QComboBox::activated), this, [this](int) { ShowClassState(); });
    classControls << cboCLASS_;
    classControls << label(QStringLiteral("就讀起始日期："), 100, 1050, 1900);
    classControls << dateRow("ST_DATE", 2100, 1050, true);
    QList<QWidget*> endRow;
    label(reback ? QStringLiteral("復學日期：") : QStringLiteral("就讀結束日期："), 100, 1500, 1900, red);
    // Only one of the two date rows exists in a given dialog. Code that asks for txtEND_DATE_ or
    // txtREBACK_DATE_ boxes must therefore run in the matching mode, or box() gives null.
    dateRow(reback ? "REBACK_DATE" : "END_DATE", 2100, 1500, false);
    classControls << label(QStringLiteral("目前學費計算到："), 100, 1950, 1900);
    classControls << dateRow("FEE_YM", 2100, 1950, true, false);
    lblFEE_TYPE_ = new QLabel(body);
    lblFEE_TYPE_->setObjectName(QStringLiteral("lblFEE_TYPE"));
    lblFEE_TYPE_->setGeometry(Twips(3300), Twips(1950), Twips(2500), Twips(330));
    QPalette p = lblFEE_TYPE_->palette();
    p.setColor(QPalette::WindowText, red);
    lblFEE_TYPE_->setPalette(p);
    // Stays hidden until ShowClassState has a fee state to show, so it need not be in
    // classControls.
    lblFEE_TYPE_->hide();
    classControls << label(QStringLiteral("希望學費計算到："), 100, 2400, 1900, red);
    classControls << dateRow("END_YM", 2100, 2400, false, false);
    if (reback) {
        // The widgets are hidden, not left out, so looking up their names still works for a
        // return.
        for (QWidget* w : classControls)
            w->hide();
        // The return date takes the place of the end date; nothing else of the class shows.
    }
    auto* ok = new QPushButton(QStringLiteral("確定"), body);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(Twips(3900), Twips(2950), Twips(1300), Twips(450));
    connect(ok, &QPushButton::clicked, this, &frmStudentEnd::cmdOK_Click);
    auto* cancel = new QPushButton(QStringLiteral("取消"), body);
    cancel->setObjectName(QStringLiteral("cmdCANCEL"));
    cancel->setGeometry(Twips(5300), Twips(2950), Twips(1300), Twips(450));
    connect(cancel, &QPushButton::clicked, this, &frmStudentEnd::cmdCANCEL_Click);
    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("stbStatus"));
    statusBar->addPermanentWidget(new QLabel(QStringLiteral("CAPS"), statusBar));
    statusBar->addPermanentWidget(new QLabel(QStringLiteral("NUM"), statusBar));
    layout->addWidget(statusBar);
    InstallFieldConventions(this);

    CenterForm(this);
    // The number must be in its box before LoadStudentClasses runs, as the query takes it from
    // there.
    box("txtSTUD_NO")->setText(gEndStudNo);
    box("txtNAME_CHI")->setText(gEndStudName);
    if (!reback_)
        LoadStudentClasses();
}

QLineEdit* frmStudentEnd::box(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name)); }

// Takes the box name from a check result. An empty or unknown name leaves the focus where it is;
// the search covers all widgets, so the class choice can be named too.
void frmStudentEnd::focusOn(const QString& name)
{
    if (QWidget* w = name.isEmpty() ? nullptr : findChild<QWidget*>(name))
        w->setFocus();
}

void frmStudentEnd::LoadStudentClasses()
{
    SetHourglass();
    // Entry 0 is a filler, so the class at combo index 0 is entry 1 in both lists. The combo shows
    // names, and classNo_ at the same position gives the number.
    classNo_ = QStringList{QString()};
    className_ = QStringList{QString()};
    {
        OdbcReader r(QStringLiteral("Select CLASS_NO, CLASS_NAME_CHI From ClassMaster Where CLASS_NO In (Select CLASS_NO "
                                    "From StudentClass Where STUD_NO = ") +
                     SqlLiteral(box("txtSTUD_NO")->text()) + QStringLiteral(") Order By CLASS_NO"));
        while (r.next()) {
            classNo_ << r.text(1);
            className_ << r.text(2);
        }
    }
    cboCLASS_->clear();
    for (int i = 1; i < className_.size(); ++i)
        cboCLASS_->addItem(className_[i]);
    // A combo box selects its first item by itself when filled. Clearing that makes the user
    // choose, so no class is taken by default.
    cboCLASS_->setCurrentIndex(-1);
    SetNormalPointer();
}

void frmStudentEnd::ShowClassState()
{
    // With nothing chosen the index is -1 and i becomes 0, the filler entry, which is turned away
    // here.
    const int i = cboCLASS_->currentIndex() + 1;
    if (i < 1 || i >= classNo_.size())
        return;
    SetHourglass();
    const ClassState s = ReadClassState(box("txtSTUD_NO")->text(), classNo_[i]);
    auto fill = [this](const char* prefix, const QString& d) {
        const DateBoxes b = BoxesOfAdDate(d);
        const QString p = QString::fromLatin1(prefix);
        box(("txt" + p + "_YY").toLatin1().constData())->setText(b.yy);
        box(("txt" + p + "_MM").toLatin1().constData())->setText(b.mm);
        // The fee month row has no day box, so the lookup gives null for it and the day is
        // dropped.
        if (QLineEdit* dd = box(("txt" + p + "_DD").toLatin1().constData()))
            dd->setText(b.dd);
    };
    fill("ST_DATE", s.stDate);
    // Overwrites an end date already typed, since the boxes now show the state of the newly chosen
    // class.
    fill("END_DATE", s.endDate);
    // The fee month lacks a day; "01" completes it to a full date. "202403" becomes "20240301" and
    // shows as 113 / 03, while an empty month clears the boxes.
    fill("FEE_YM", s.lastFeeYm.isEmpty() ? QString() : s.lastFeeYm + QStringLiteral("01"));
    lblFEE_TYPE_->setText(s.uploaded ? QStringLiteral("已產生上傳檔案") : QStringLiteral("尚未產生上傳檔案"));
    lblFEE_TYPE_->show();
    SetNormalPointer();
}

bool frmStudentEnd::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A change of window or an opened popup does not count as leaving the box, so a half-typed
        // value is not padded.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            if (auto* e = qobject_cast<QLineEdit*>(object))
                leaveBox(e);
    }
    return QDialog::eventFilter(object, event);
}

void frmStudentEnd::leaveBox(QLineEdit* e)
{
    const QString name = e->objectName();
    // Padding comes first, so the month copied below already has two digits.
    for (const char* b : {"txtEND_DATE_MM", "txtEND_DATE_DD", "txtEND_YM_MM", "txtREBACK_DATE_MM", "txtREBACK_DATE_DD"})
        if (name == QLatin1String(b) && !e->text().trimmed().isEmpty())
            e->setText(TwoDigitBox(e->text()));
    if (name == QLatin1String("txtEND_DATE_YY") || name == QLatin1String("txtEND_DATE_MM")) {
        QLineEdit* yy = box("txtEND_DATE_YY");
        QLineEdit* mm = box("txtEND_DATE_MM");
        QLineEdit* wyy = box("txtEND_YM_YY");
        QLineEdit* wmm = box("txtEND_YM_MM");
        // Proposes the month of the end date as the last fee month: end date 113 / 6 puts 113 / 06
        // into the wanted boxes. It happens once year and month are both typed, and not if either
        // wanted box has text, so the user's own entry is kept.
        if (!yy->text().trimmed().isEmpty() && !mm->text().trimmed().isEmpty() && wyy->text().isEmpty() &&
            wmm->text().isEmpty()) {
            wyy->setText(yy->text());
            wmm->setText(mm->text());
        }
    }
}

// The prefix is the one dateRow was called with, so one handler serves the picker buttons of all
// the date rows.
void frmStudentEnd::cmdDateSel_Click(const QString& date)
{
    auto part = [&](const char* end) { return box(("txt" + date + end).toLatin1().constData()); };
    PickDateIntoBoxes(this, part("_YY"), part("_MM"), part("_DD"));
}

void frmStudentEnd::cmdOK_Click()
{
    // The box is used without a null test, so each name asked for below has to exist in the
    // current mode.
    auto t = [this](const char* name) { return box(name)->text(); };
    if (reback_) {
        const LeaveCheck c = CheckBeforeReturn(t("txtSTUD_NO"), {t("txtREBACK_DATE_YY"), t("txtREBACK_DATE_MM"),
                                                                 t("txtREBACK_DATE_DD")});
        if (!c.ok) {
            // A check can refuse without a text; then no message appears here, but the focus still
            // moves and the dialog stays open.
            if (!c.message.isEmpty())
                inform(c.message);
            focusOn(c.focus);
            return;
        }
        SetHourglass();
        const bool written = WriteReturn(t("txtSTUD_NO"));
        SetNormalPointer();
        // After a failed write the dialog stays open with the input in place, and gStudRebackDone
        // is left untouched.
        if (!written)
            return;
        inform(QStringLiteral("處理完畢！"));
        gStudRebackDone = true;
        accept();
        return;
    }
    LeaveInput in;
    in.studNo = t("txtSTUD_NO");
    const int i = cboCLASS_->currentIndex() + 1;
    // Without a chosen class the number and the text are both empty, and it is left to
    // CheckBeforeLeave to judge that.
    in.classNo = i >= 1 && i < classNo_.size() ? classNo_[i] : QString();
    in.classText = cboCLASS_->currentIndex() < 0 ? QString() : cboCLASS_->currentText();
    in.end = {t("txtEND_DATE_YY"), t("txtEND_DATE_MM"), t("txtEND_DATE_DD")};
    in.endYmYy = t("txtEND_YM_YY");
    in.endYmMm = t("txtEND_YM_MM");
    const LeaveCheck c = CheckBeforeLeave(in);
    if (!c.ok) {
        if (!c.message.isEmpty())
            inform(c.message);
        focusOn(c.focus);
        return;
    }
    SetHourglass();
    // Writes from the same LeaveInput that was checked, so what is stored cannot differ from what
    // passed the check.
    const bool written = WriteLeave(in);
    SetNormalPointer();
    if (!written)
        return;
    inform(QStringLiteral("處理完畢！"));
    // Set before accept(), so the flag is already in place when the dialog closes.
    gStudEndDone = true;
    accept();
}
