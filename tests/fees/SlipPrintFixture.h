#pragma once
// A school with one month of saved bills at two banks and at the school itself, the settings
// of both banks, both connection pairs open, and the slip prints writing PDF files.
#include "InstallFixture.h"
#include "WorkTable.h"

#include <QStringList>

class SlipPrintFixture : public InstallFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The school below plus `more` statements, opened.
    void openSchool(const QStringList& more = {});
    // One saved bill line of month 201109 (due 2011/09/15).
    static QString bill(const char* stud, const char* cls, int seq, const char* fee, int amount,
                        const char* bank, const char* source = "");
    void answer(std::initializer_list<MsgPort::Answer> answers);
    QString fetch(const QString& sql);
    // The rows the last print wrote into its work table.
    bool readWork(WorkTable* table);
    QString pdf(const QString& report) const;
    QString workDb() const { return work_; }

private:
    QString work_;
    QString pdfDir_;
};
