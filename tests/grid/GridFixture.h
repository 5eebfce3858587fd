#pragma once
// Helpers of the grid engine tests: a column table described as a window describes it, and a
// temporary SQLite database opened on both connection pairs through the ODBC driver.
#include "ColumnTable.h"
#include "DetailData.h"
#include "MessagePort.h"
#include "TempDir.h"

#include <QStringList>
#include <gtest/gtest.h>

// One column as a window adds it: name, caption, length and the fields that differ.
struct ColumnInfo {
    QString name;
    QString caption;
    int length = 10;
    QString type = "T";
    bool stored = true;
    bool readOnly = false;
    bool required = false;
};
// AddGridColumn(0) and one AddGridColumn(k) per column; the markers are set first.
void DescribeColumns(const QList<ColumnInfo>& columns);

// Opens pair 1 and pair 2 on a fresh database file and runs the statements in it.
class GridDatabase : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void run(const QStringList& statements);
    TempDir tmp;
    MsgPort::ScopedRecorder rec;
};
