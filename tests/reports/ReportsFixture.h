#pragma once
// A temporary installation with a school database made from the schema description, both
// connection pairs open, the template and output folders, and a fixed clock.
#include "InstallFixture.h"

#include <QStringList>

class ReportsFixture : public InstallFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    void exec(const QString& sql);  // through pair 2; must succeed
    QString fetch(const QString& sql);
    long long count(const QString& sql) { return fetch(sql).toLongLong(); }
    // Makes every statement on the table that matches `when` fail. Returns the trigger's name.
    QString failOn(const QString& table, const QString& event, const QString& when = QStringLiteral("1"));
    // The texts of the message boxes shown, in order (modal windows and opened files left out).
    QStringList messages() const;
    // Files in the output folder.
    QStringList outputFiles() const;

    QString templates;  // gRptTemplateDir
    QString output;     // gRptOutputDir
};
