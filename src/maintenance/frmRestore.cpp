/*
 * Builds the restore dialog and hands the picked file, the database path and the safety copy
 * folder to RunRestore. The source box holds the choice between the two buttons: Command1_Click
 * writes it and cmdNEXT_STEP_Click reads it through source(). The target box only shows gDbPath;
 * the restore takes the global itself, not the box's text.
 */
#include "frmRestore.h"

#include "BackupRestore.h"
#include "MaintenanceLayout.h"
#include "MaintenanceWindows.h"
#include "MessagePort.h"
#include "RunState.h"
#include "WindowConventions.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTextOption>

namespace {
// Makes one of the two path boxes at the given top (in twips). The name must be Latin-1; the body
// owns the box.
QPlainTextEdit* pathBox(QWidget* body, const char* name, int top)
{
    auto* box = new QPlainTextEdit(body);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(Twips(1560), Twips(top), Twips(5600), Twips(900));
    box->setReadOnly(true);
    box->setEnabled(false);
    // A path may be one long run without blanks, so it may break at any character instead of only
    // between words.
    box->setWordWrapMode(QTextOption::WrapAnywhere);
    QPalette grey = box->palette();
    // The box is disabled, so the colours must go into the Disabled group to be seen.
    grey.setColor(QPalette::Disabled, QPalette::Base, BgrColor(0x00E0E0E0));
    grey.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    box->setPalette(grey);
    return box;
}
}  // namespace

frmRestore::frmRestore(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRestore"));
    setWindowTitle(QStringLiteral("系統還原"));
    QWidget* body = maintenance::BeginToolWindow(this, 7425, 6225, QStringLiteral("系統還原.doc"));
    maintenance::AddLabel(body, "Label6", QStringLiteral("指定還原資料的來源。您可以從下列來源還原資料"), 240, 120, 6900);
    maintenance::AddLabel(body, "Label5", QStringLiteral("選擇資料來源："), 240, 600, 2000);
    maintenance::AddButton(body, "Command1", QStringLiteral("選擇檔案"), 5660, 540, [this] { Command1_Click(); });
    maintenance::AddLabel(body, "lblSOURCE", QStringLiteral("資料來源："), 240, 1110, 1300);
    txtBACKUP_PATH_ = pathBox(body, "txtBACKUP_PATH", 1110);
    maintenance::AddLabel(body, "lblTARGET", QStringLiteral("還原位置："), 240, 2130, 1300);
    txtDATA_FILE_ = pathBox(body, "txtDATA_FILE", 2130);
    maintenance::AddButton(body, "cmdNEXT_STEP", QStringLiteral("確定"), 4460, 3240, [this] { cmdNEXT_STEP_Click(); });
    maintenance::AddButton(body, "cmdCANCEL", QStringLiteral("取消"), 5860, 3240, [this] { cmdCANCEL_Click(); });
    maintenance::EndToolWindow(this);
    txtDATA_FILE_->setPlainText(QDir::toNativeSeparators(gDbPath));
}

QString frmRestore::source() const { return txtBACKUP_PATH_->toPlainText(); }

void frmRestore::Command1_Click()
{
    const QString chosen = ChooseOpenFile(QString(), QDir::homePath(),
                                          QStringLiteral("Microsoft Access 檔案(*.mdb);;所有檔案 (*)"));
    // An empty result means nothing was picked; an earlier choice then stays in the box.
    if (!chosen.isEmpty())
        txtBACKUP_PATH_->setPlainText(chosen);
}

void frmRestore::cmdNEXT_STEP_Click() { RunRestore(source(), gDbPath, SafetyCopyFolder()); }

