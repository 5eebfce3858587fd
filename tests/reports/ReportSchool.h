#pragma once
// A small school made by hand for the report tests: two classes, three students (one missing
// from StudentMaster), the receipt sources, receipts around September 2024 and fee lines of
// three fee items.
#include "ReportsFixture.h"

#include <QList>
#include <QWidget>
#include <QStringList>

class ReportSchool : public ReportsFixture {
protected:
    void SetUp() override;

    // Every row of a select, each as its column texts, read through pair 1.
    QList<QStringList> rows(const QString& sql);
    bool lastReadOk() const { return lastOk_; }
    // Shows the window and makes it the active window, so that focus moves as a user's would.
    void activate(QWidget* window);

    void addClass(const QString& no, const QString& name, const QString& type = QString(),
                  const QString& st = QString(), const QString& end = QString(), const QString& endYn = QStringLiteral("N"));
    void addStudent(const QString& no, const QString& name, const QString& vrtl = QStringLiteral("0"));

    void addReceipt(const QString& stud, const QString& ym, const QString& cls, const QString& date,
                    const QString& code, int amount, const QString& remk = QString());
    void addFeeLine(const QString& ym, const QString& cls, const QString& stud, const QString& code, int ori,
                    int adj, int fee, const QString& adjCode = QString(), const QString& remk = QString());

private:
    bool lastOk_ = true;
};
