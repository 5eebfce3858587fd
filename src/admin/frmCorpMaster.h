#pragma once
// The institution window, the only window of Corp: the institution's row and its bank tiers.
#include "CorpChecks.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QToolBar;

class frmCorpMaster : public QWidget {
    Q_OBJECT
public:
    explicit frmCorpMaster(QWidget* parent = nullptr);

    // The start: database location, CA_NO column, connections, stored values. False when Corp
    // must end (the reason has been shown, or needs none).
    bool Form_Load();
    void LoadInstitution();
    // Whether leaving may go on: asks only while CorpMaster has no row.
    bool ConfirmLeaveUnsaved();

    void mnuEnd_Click();
    void mnuSave_Click();
    void mnuHelp_Click();
    void tbrList_ButtonClick(const QString& key);

    // The window's entries as typed, and filling the boxes from an entry.
    CorpEntry entry() const;
    void setEntry(const CorpEntry& e);

    QLineEdit* box(const QString& name) const { return boxes_.value(name); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* addBox(const QString& name, int left, int top, int width);
    QLabel* addLabel(const QString& name, const QString& text, int right, int top, bool required);
    void addTelephoneRow(const QString& prefix, const QString& label, int top, bool required);
    void setCodeText(QLineEdit* box, const QString& text);
    void showCodePrompt(QLineEdit* box);
    void clearCodePrompts();
    void startDovura();
    void layoutRemark();

    QWidget* canvas_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QStatusBar* status_ = nullptr;
    QPlainTextEdit* remark_ = nullptr;
    QHash<QString, QLineEdit*> boxes_;
    bool ended_ = false;
};
