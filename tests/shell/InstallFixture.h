#pragma once
// A temporary installation (root/ExeFile as the program folder, root/Database/Dovura.mdb) and
// the database opened through the real ODBC driver.
#include "Folders.h"
#include "MessagePort.h"
#include "QtPrint.h"
#include "RunState.h"
#include "TempDir.h"
#include "basOdbc.h"

#include <QStringList>
#include <gtest/gtest.h>

class InstallFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes ExeFile/Connect.txt.
    void writeConnect(const QByteArray& content);
    // Creates root/Database/Dovura.mdb (through SQLite itself) and runs the statements in it.
    void createDatabase(const QStringList& statements = {});
    // Runs statements on the database through SQLite itself (another "workstation").
    void runDirect(const QStringList& statements);
    // createDatabase + "(LOCAL)" + the opening sequence; fails the test when it does not open.
    void openWith(const QStringList& statements);
    QString dbFile() const { return root + QStringLiteral("/Database/Dovura.mdb"); }
    // The values of one column, in order, read through pair 1.
    QStringList column(const QString& sql);

    TempDir tmp;
    QString root;
    MsgPort::ScopedRecorder rec;
};
