/*
 * Builds the backup dialog and hands the chosen folder to RunBackup together with gDbPath. The
 * path box itself holds the choice: the constructor fills it with the home folder, Dir1_Change
 * overwrites it when a folder is activated in the tree, and folder() reads it back for the button.
 * The box takes no typing, so its text comes from Dir1_Change alone.
 */
#include "frmBackUp.h"

#include "BackupRestore.h"
#include "MaintenanceLayout.h"
#include "RunState.h"
#include "WindowConventions.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

frmBackUp::frmBackUp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBackUp"));
    setWindowTitle(QStringLiteral("系統備份"));
    QWidget* body = maintenance::BeginToolWindow(this, 6975, 5625, QStringLiteral("系統備份.doc"));
    maintenance::AddLabel(body, "Label6", QStringLiteral("您可以指定備份資料的存放路徑"), 240, 120, 6400);
    maintenance::AddLabel(body, "Label17", QStringLiteral("備份路徑："), 240, 570, 1300);
    txtBACKUP_PATH_ = new QLineEdit(body);
    txtBACKUP_PATH_->setObjectName(QStringLiteral("txtBACKUP_PATH"));
    txtBACKUP_PATH_->setGeometry(Twips(1560), Twips(525), Twips(5100), Twips(450));
    txtBACKUP_PATH_->setReadOnly(true);
    // A disabled box is painted from the Disabled colour group, so that group gets white and black
    // below; otherwise the path would look greyed out.
    txtBACKUP_PATH_->setEnabled(false);
    QPalette white = txtBACKUP_PATH_->palette();
    white.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
    white.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    txtBACKUP_PATH_->setPalette(white);

    // No drives here: one folder tree over the whole file system, opened at the home folder.
    maintenance::AddLabel(body, "Label5", QStringLiteral("選擇路徑："), 240, 1080, 1300);
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // The model fetches nothing from the disk until a root path is set.
    folders_->setRootPath(QDir::rootPath());
    Dir1_ = new QTreeView(body);
    Dir1_->setObjectName(QStringLiteral("Dir1"));
    Dir1_->setGeometry(Twips(1560), Twips(1080), Twips(5100), Twips(2280));
    Dir1_->setModel(folders_);
    Dir1_->setRootIndex(folders_->index(QDir::rootPath()));
    // Column 0 is the folder name; the columns from 1 on (size, type, date) are hidden.
    for (int c = 1; c < folders_->columnCount(); ++c)
        Dir1_->hideColumn(c);
    Dir1_->header()->hide();
    const QString home = QDir::homePath();
    const QModelIndex start = folders_->index(home);
    Dir1_->setCurrentIndex(start);
    Dir1_->expand(start);
    Dir1_->scrollTo(start);
    // Activation (Enter or a click, by platform style) sets the path; moving the selection alone
    // does not.
    connect(Dir1_, &QTreeView::activated, this,
            [this](const QModelIndex& index) { Dir1_Change(folders_->filePath(index)); });

    maintenance::AddButton(body, "cmdNEXT_STEP", QStringLiteral("確定"), 3960, 3480,
                           [this] { cmdNEXT_STEP_Click(); });
    maintenance::AddButton(body, "cmdCANCEL", QStringLiteral("取消"), 5360, 3480, [this] { cmdCANCEL_Click(); });
    maintenance::EndToolWindow(this);
    // Setting the current index emits no activated signal, so the first path is set here, once the
    // box exists.
    Dir1_Change(home);
}

void frmBackUp::Dir1_Change(const QString& folder) { txtBACKUP_PATH_->setText(QDir::toNativeSeparators(folder)); }

QString frmBackUp::folder() const { return txtBACKUP_PATH_->text(); }

void frmBackUp::cmdNEXT_STEP_Click() { RunBackup(folder(), gDbPath); }

