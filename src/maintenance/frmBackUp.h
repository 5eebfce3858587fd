#pragma once
// 系統備份: the database file copied into a folder the user picks, one file a day.
#include <QDialog>

class QLineEdit;
class QTreeView;
class QFileSystemModel;

class frmBackUp : public QDialog {
    Q_OBJECT
public:
    explicit frmBackUp(QWidget* parent = nullptr);

    void Dir1_Change(const QString& folder);  // a folder opened in the tree
    void cmdNEXT_STEP_Click();
    void cmdCANCEL_Click() { reject(); }
    QString folder() const;

private:
    QLineEdit* txtBACKUP_PATH_ = nullptr;
    QTreeView* Dir1_ = nullptr;
    QFileSystemModel* folders_ = nullptr;
};
