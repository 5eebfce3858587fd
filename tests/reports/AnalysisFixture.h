#pragma once
// A small school for the analysis reports: students, classes, fee lines and receipts.
#include "StudentFixture.h"

#include "AnalysisRows.h"

class AnalysisFixture : public StudentFixture {
protected:
    void SetUp() override;
    // One fee line; remk NULL when not given.
    void fee(const QString& stud, const QString& cls, const QString& ym, const QString& code, const QString& amt,
             const QString& remk = QString());
    // One receipt; amt "NULL" for a receipt without an amount, remk NULL when not given.
    void receipt(const QString& stud, const QString& cls, const QString& ym, const QString& date, const QString& code,
                 const QString& amt, const QString& remk = QString());
    // Every row of a statement, each column as trimmed text (NULL as "").
    FetchedRows rows(const QString& sql);
};
