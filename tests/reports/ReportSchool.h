#pragma once
// A small school made by hand for the report tests: two classes, three students (one missing
// from StudentMaster), the receipt sources, receipts around September 2024 and fee lines of
// three fee items.
#include "StudentFixture.h"

#include <QList>
#include <QStringList>

class ReportSchool : public StudentFixture {
protected:
    void SetUp() override;

    // Every row of a select, each as its column texts, read through pair 1.
    QList<QStringList> rows(const QString& sql);
    bool lastReadOk() const { return lastOk_; }

    void addReceipt(const QString& stud, const QString& ym, const QString& cls, const QString& date,
                    const QString& code, int amount, const QString& remk = QString());
    void addFeeLine(const QString& ym, const QString& cls, const QString& stud, const QString& code, int ori,
                    int adj, int fee, const QString& adjCode = QString(), const QString& remk = QString());

private:
    bool lastOk_ = true;
};
