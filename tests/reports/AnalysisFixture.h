#pragma once
// A small school for the analysis reports: students, classes, fee lines and receipts.
#include "ReportsFixture.h"

#include "AnalysisRows.h"

class QWidget;

class AnalysisFixture : public ReportsFixture {
protected:
    void SetUp() override;
    void student(const QString& no, const QString& name, const QString& vrtl = QStringLiteral("0"));
    void addClass(const QString& no, const QString& name, const QString& type, const QString& st = QString(),
                  const QString& end = QString(), const QString& endYn = QStringLiteral("N"));
    void enrol(const QString& stud, const QString& cls);
    // One fee line; remk NULL when not given.
    void fee(const QString& stud, const QString& cls, const QString& ym, const QString& code, const QString& amt,
             const QString& remk = QString());
    // One receipt; amt "NULL" for a receipt without an amount, remk NULL when not given.
    void receipt(const QString& stud, const QString& cls, const QString& ym, const QString& date, const QString& code,
                 const QString& amt, const QString& remk = QString());
    // Every row of a statement, each column as trimmed text (NULL as "").
    FetchedRows rows(const QString& sql);
    // Shows the window and makes it the active window, so that focus moves as a user's would.
    void activate(QWidget* window);
};
