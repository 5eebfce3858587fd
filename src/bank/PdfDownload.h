#pragma once
// 下載PDF: the institution's new PDF bills from the file server, the newest opened; without
// new ones (or a server) the newest already here.
#include <QDialog>
#include <QStringList>

class QLabel;

// A bill is the institution's when its name holds the unified business number, not as part of a
// longer run of digits. An empty number matches no name.
bool IsInstitutionBill(const QString& name, const QString& unifNo);

class frmFeePdfDownload : public QDialog {
    Q_OBJECT
public:
    explicit frmFeePdfDownload(QWidget* parent = nullptr);
    void cmdOK_Click();
    void tbrList_ButtonClick(const QString& key);
    void mnuHelp_Click();

public slots:
    void ReportStatus(const QString& text);

private:
    // The institution's bills the server has and this folder not yet, fetched; *newest the
    // newest name fetched. false when the server failed.
    bool FetchNewBills(QString* newest);
    QLabel* status_ = nullptr;
};
