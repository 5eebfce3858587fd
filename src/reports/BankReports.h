#pragma once
// The bank collection reports of the analysis report window: the bank-collected payment list
// (Report_19), the passbook reconciliation (Report_20), the receipt-correction analysis
// (Report_17) and the upload-log list (Report_11). Statement builders and row-to-cell mappings
// are plain functions of their inputs; each writer takes the window's inputs, after the
// window's input check, and returns the saved workbook's path ("" when none was made).
#include "Currency.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

namespace reports {
class CellSink;
}

namespace bankreports {

// What the writers read from the report window.
struct ReportInputs {
    QString classNo, className;
    QString stYY, stMM, stDD;     // the from-date boxes (element 0)
    QString endYY, endMM, endDD;  // the to-date boxes
    QString feeYm;                // the chosen fee month "YYYYMM"; "" when the list is hidden
    QString feeYmText;            // the month list's text
    QString signText;
    std::function<void(const QString&)> status;  // the window's status line
};

// "YYYYMMDD" of three date boxes: the year's number plus 1911, month and day as two digits.
QString BoxDate(const QString& yy, const QString& mm, const QString& dd);

// The classes of a student's bill lines in a fee month: their names joined by "," in
// class-number order, nameless classes left out. Looked up once per student and month.
class ClassNames {
public:
    QString of(const QString& studNo, const QString& feeYm);
private:
    QHash<QString, QString> known_;
};

// ---- Report_19: bank-collected payment list -----------------------------------------------
struct CollectionRow {
    QString bankNick;
    Currency corpAmt;
    QString receDate, receDesc;
    Currency amount;
    QString studNo, name, receNo, feeYm, classes;
};
QString CollectionListSql(const ReportInputs& in);
void MapCollectionRows(const QList<CollectionRow>& rows, reports::CellSink& cells);
// Completes the history (the one-off repairs still due), then lists the payments.
QString WriteCollectionDetail(const ReportInputs& in);

// ---- Report_20: passbook reconciliation ----------------------------------------------------
struct DepositRow {
    QString saveDate;
    qint64 count = 0;
    Currency corpAmt, amount;
};
struct PassbookRow {
    CollectionRow payment;
    QString tranDate, saveDate;
};
QString PassbookSummarySql(const ReportInputs& in, const QString& ovraBankNo);
QString PassbookDetailSql(const ReportInputs& in, const QString& ovraBankNo);
// rowDone, when given, hears the number of each row written (from 1).
void MapDepositRows(const QList<DepositRow>& rows, reports::CellSink& cells,
                    const std::function<void(int)>& rowDone = {});
void MapPassbookRows(const QList<PassbookRow>& rows, reports::CellSink& cells,
                     const std::function<void(int)>& rowDone = {});
// Completes the history's dates, then writes "彙總" and "明細" from one read of the history.
QString WritePassbookReport(const ReportInputs& in);

// ---- Report_17: receipt-correction analysis ------------------------------------------------
struct CorrectionRow {
    QString studNo, receDate;
    Currency amount;
    QString remark, name, className, receDesc, account;
    Currency amountBefore;
    QString filler, userName, entryDate;
};
QString CorrectionsSql(const ReportInputs& in);
void MapCorrectionRows(const QList<CorrectionRow>& rows, reports::CellSink& cells);
QString WriteReceiptCorrections(const ReportInputs& in);

// ---- Report_11: upload-log list ------------------------------------------------------------
struct UploadGroup {
    QString classNo, feeYm, uploadDate, files, remark, modifyId, className, userName;
};
QString UploadLogSql(const ReportInputs& in);
// The bare names of the files of an UPLOAD_FILE text: cut after each ".TXT" (any case), each
// piece without its folder; text after the last ".TXT" gives none.
QStringList UploadFileNames(const QString& files);
// One sheet line per file of each group, in order.
struct UploadLine {
    int group = 0;  // index into the groups
    QString fileName;
};
QList<UploadLine> UploadLines(const QList<UploadGroup>& groups);
void MapUploadLines(const QList<UploadGroup>& groups, const QList<UploadLine>& lines, reports::CellSink& cells);
QString WriteUploadLog(const ReportInputs& in);

}  // namespace bankreports
