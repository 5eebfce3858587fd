#pragma once
// A small hand-made school for the bill tests: two classes, four students, one fee month
// (May 2024, ROC 113/05) with fee lines and receipts, banks with and without institution codes;
// the school database made from the schema description and opened through the real driver.
#include "BillRows.h"
#include "InstallFixture.h"

#include <QStringList>

class BillFixture : public InstallFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Statements on pair 2; each must succeed.
    void exec(const QString& sql);
    QString fetch(const QString& sql) { return FetchSingleValue(sql); }
    // Rows of a select, columns joined by "|" ("<NULL>" for NULL).
    QStringList rows(const QString& sql);
    // Makes every statement on the table that matches `when` fail (a trigger); its name.
    QString failOn(const QString& table, const QString& event, const QString& when);

    // A cell of a bill row by field name.
    QString cell(int row, const QString& field) const;
    void setCell(int row, const QString& field, const QString& text);
    // Field values of rows 1..n joined by "|", one text per row.
    QStringList column(const QString& field, int n) const;
    // Gives every used row a bank and a due date, so that the rows pass the checks.
    void completeRows(const QString& bank = QStringLiteral("950"), const QString& due = QStringLiteral("113/05/31"));
    // Answers for the next questions.
    void answer(std::initializer_list<MsgPort::Answer> answers);
    // The saved lines of the month as "STUD_NO|CLASS_NO|LIST_SEQ|FEE_CODE|FEE_AMT|DATA_SOUR", ordered.
    QStringList savedLines(const QString& where = QString());

    BillWindowState w;
};

// The school's rows (for runDirect).
QStringList BillSchool();
