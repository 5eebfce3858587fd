/*
 * Copies column descriptions into the global column table and gives each test a SQLite file opened
 * twice over ODBC. SetUp has to connect before run can send its statements, and TearDown closes
 * both pairs.
 */
#include "GridFixture.h"

#include "RunState.h"
#include "basOdbc.h"

#include <sql.h>

void DescribeColumns(const QList<ColumnInfo>& columns)
{
    SetDefaultTemplateMarkers();
    AddGridColumn(0);
    for (int i = 0; i < columns.size(); ++i) {
        // AddGridColumn(0) above has taken entry 0, so columns[0] lands in ColumnTable[1] and
        // columns[4] in ColumnTable[5].
        const int k = i + 1;
        AddGridColumn(k);
        GridColumn& c = ColumnTable[k];
        c.name = columns[i].name;
        c.caption = columns[i].caption;
        c.length = columns[i].length;
        c.type = columns[i].type;
        c.stored = columns[i].stored;
        c.readOnly = columns[i].readOnly;
        c.required = columns[i].required;
    }
}

void GridDatabase::SetUp()
{
    const QString cs = QStringLiteral("DRIVER=SQLite3;Database=%1;").arg(tmp.file("Dovura.mdb"));
    ASSERT_EQ(SQLAllocEnv(&gOdbcEnv), SQL_SUCCESS);
    ASSERT_TRUE(ConnectOdbc(gOdbcEnv, gDbc1, gStmt1, cs));
    ASSERT_TRUE(ConnectOdbc(gOdbcEnv, gDbc2, gStmt2, cs));
}

void GridDatabase::TearDown()
{
    DisconnectOdbc(gDbc1, gStmt1);
    DisconnectOdbc(gDbc2, gStmt2);
}

void GridDatabase::run(const QStringList& statements)
{
    for (const QString& sql : statements)
        ASSERT_TRUE(ExecWrite(sql)) << sql.toStdString();
}
