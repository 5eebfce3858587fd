/*
 * Edits the five common remarks and stores them in the RemarkSave table. Form_Activate fills the
 * boxes from the saved rows when the window is shown, and menu and toolbar lead to the same
 * handlers for saving, clearing and closing. Saving replaces the whole set: the box texts go to
 * SaveCommonRemarks in order, and a box's position becomes its DATA_SEQ, from 0 to 4.
 */
#include "BillDialogs.h"

#include "BillRows.h"
#include "ListLoaders.h"
#include "MessagePort.h"
#include "RunState.h"
#include "WindowConventions.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"
#include "basProcess.h"
#include "basRights.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

// Rewrites the saved set with one delete and five inserts in a single SaveTransaction, and returns
// the result of the commit. The delete goes by PROG_ID alone, so it also covers rows entered under
// other user ids. texts.value(k) gives an empty string past the end of the list, so a shorter list
// still produces five rows.
bool SaveCommonRemarks(const QStringList& texts)
{
    const QString today = CurrentDateText();
    const QString now = CurrentTimeText();
    // Goes into each row twice, so the entry and modify fields start out equal; the clock is read
    // once, so all five rows carry the same time.
    const QString audit = SqlLiteral(gUserID) + u',' + SqlLiteral(today) + u',' + SqlLiteral(now);
    SaveTransaction tx;
    tx.exec(QStringLiteral("Delete From RemarkSave Where PROG_ID = ") + SqlLiteral(bill::kProgId));
    for (int k = 0; k < 5; ++k)
        tx.exec(QStringLiteral("Insert Into RemarkSave (USER_ID, PROG_ID, DATA_SEQ, REMK, ENTRY_ID, ENTRY_DATE, ENTRY_TIME,"
                               " MODIFY_ID, MODIFY_DATE, MODIFY_TIME) Values (")
                + SqlLiteral(gUserID) + u',' + SqlLiteral(bill::kProgId) + u',' + SqlLiteral(double(k), 1) + u','
                + SqlLiteral(texts.value(k)) + u',' + audit + u',' + audit + u')');
    return tx.commit();
}

frmRemark::frmRemark(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRemark"));
    setWindowTitle(QStringLiteral("請輸入【常用備註】"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("檔案"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* end = file->addAction(QStringLiteral("離開"));
    end->setObjectName(QStringLiteral("mnuEnd"));
    connect(end, &QAction::triggered, this, &frmRemark::mnuEnd_Click);
    QMenu* data = bar->addMenu(QStringLiteral("資料"));
    data->setObjectName(QStringLiteral("mnuData"));
    QAction* save = data->addAction(QStringLiteral("存檔"));
    save->setObjectName(QStringLiteral("mnuSave"));
    connect(save, &QAction::triggered, this, &frmRemark::mnuSave_Click);
    data->addSeparator();
    QAction* clear = data->addAction(QStringLiteral("清畫面"));
    clear->setObjectName(QStringLiteral("mnuClear"));
    connect(clear, &QAction::triggered, this, &frmRemark::mnuClear_Click);
    layout->setMenuBar(bar);
    auto* tbrList = new QToolBar(this);
    tbrList->setObjectName(QStringLiteral("tbrList"));
    const QList<QPair<QString, QString>> keys{{"End", "離開"}, {"Save", "存檔"}, {"Clear", "清畫面"}, {"Help", "輔助說明"}};
    for (const auto& [key, text] : keys) {
        QAction* a = tbrList->addAction(text);
        a->setObjectName(QStringLiteral("tbr") + key);
        // The key is copied into the lambda, because the list it comes from is gone by the time a
        // button is pressed.
        connect(a, &QAction::triggered, this, [this, key = key] { tbrList_ButtonClick(key); });
    }
    layout->addWidget(tbrList);
    auto* g = new QGridLayout;
    static const char* const numbers[] = {"一", "二", "三", "四", "五"};
    for (int k = 0; k < 5; ++k) {
        txtREMK[k] = new QPlainTextEdit(this);
        txtREMK[k]->setObjectName(QStringLiteral("txtREMK(%1)").arg(k));
        txtREMK[k]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto* l = new QLabel(QStringLiteral("備註（%1）：").arg(QString::fromUtf8(numbers[k])), this);
        l->setObjectName(QStringLiteral("lblREMK(%1)").arg(k));
        g->addWidget(l, k, 0);
        g->addWidget(txtREMK[k], k, 1);
        // At most 100 characters can be typed.
        connect(txtREMK[k], &QPlainTextEdit::textChanged, this, [e = txtREMK[k]] {
            const QString t = e->toPlainText();
            if (t.size() > 100) {
                // This emits textChanged again; the second pass sees 100 characters and stops. The
                // cut is made at the end, so pasting 30 characters into a text of 90 leaves the
                // first 100 of the 120.
                e->setPlainText(t.left(100));
                e->moveCursor(QTextCursor::End);
            }
        });
    }
    layout->addLayout(g);
    InstallFieldConventions(this);
    for (QPlainTextEdit* e : txtREMK)
        SetFieldConventions(e, true);
    CenterForm(this);
}

void frmRemark::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmRemark::Form_Activate()
{
    QList<int> seqs;
    QStringList texts;
    LoadSavedRemarks(bill::kProgId, seqs, texts);
    // There are boxes for numbers 0 to 4, so rows with another number are skipped; a box without a
    // saved row keeps its text.
    for (int i = 1; i <= UBound(texts); ++i)
        if (seqs.value(i) >= 0 && seqs.value(i) <= 4)
            txtREMK[seqs.value(i)]->setPlainText(texts[i]);
}

void frmRemark::tbrList_ButtonClick(const QString& key)
{
    if (key == QLatin1String("End"))
        mnuEnd_Click();
    else if (key == QLatin1String("Save")) {
        if (HasSaveRight())
            mnuSave_Click();
    } else if (key == QLatin1String("Clear"))
        mnuClear_Click();
}

void frmRemark::mnuSave_Click()
{
    // The menu action arrives here directly, without passing the toolbar's check, so the right is
    // tested here as well.
    if (!HasSaveRight())
        return;
    QStringList texts;
    for (QPlainTextEdit* e : txtREMK)
        texts << TrimText(e->toPlainText());
    bool saved = false;
    {
        // The inner block ends the HourGlass before the message box opens.
        HourGlass wait;
        saved = SaveCommonRemarks(texts);
    }
    if (saved)
        ShowMessage(QStringLiteral("存檔完畢！"), bill::kCheckTitle, MsgPort::Icon::Information);
}

// Empties the boxes on screen; the stored remarks change when a save follows, which writes five
// empty texts if nothing was typed in between.
void frmRemark::mnuClear_Click()
{
    for (QPlainTextEdit* e : txtREMK)
        e->clear();
    txtREMK[0]->setFocus();
}

void frmRemark::mnuEnd_Click() { close(); }
