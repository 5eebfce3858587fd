#pragma once
// A fresh school database opened on both connection pairs, a logged-in user with rights on
// the code tables, a fixed clock, and the editor window of one table.
#include "MessagePort.h"
#include "TempDir.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class frmCodeMatain;

class CodeTableDb : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs statements on the database through SQLite itself (another workstation).
    void runDirect(const QStringList& statements);
    // The rows of a select through pair 1, columns joined with "|".
    QStringList rows(const QString& sql);
    // Rights of the user on a table id, e.g. "AUDQP".
    void grant(const QString& tableId, const QString& letters);
    // Opens the editor of the table (gCurrentProgId set first), shown offscreen.
    frmCodeMatain* open(const QString& tableId);

    QString dbFile() const { return tmp.file(QStringLiteral("Dovura.mdb")); }
    QString outputDir() const { return tmp.file(QStringLiteral("分析報表")); }

    TempDir tmp;
    MsgPort::ScopedRecorder rec;
    std::unique_ptr<frmCodeMatain> win;
};
