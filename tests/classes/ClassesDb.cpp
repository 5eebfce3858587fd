/*
 * Gives the class tests a fixed starting point on top of LoginDb: known globals, a fixed clock,
 * and helpers to add classes, grant rights, queue answers and dump tables. The globals and the
 * clock outlast a test, so SetUp resets them and TearDown drops the clock.
 */
#include "ClassesDb.h"

#include "RunState.h"
#include "SchemaCatalog.h"
#include "basComFunc.h"
#include "basDate.h"

void ClassesDb::SetUp()
{
    LoginDb::SetUp();
    gUserID = QStringLiteral("ADMIN");
    gUserRights.clear();
    gPickClassNo.clear();
    gClassPickWhere.clear();
    setClock(QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
}

void ClassesDb::TearDown()
{
    SetDateClock({});
    LoginDb::TearDown();
}

void ClassesDb::setClock(const QDateTime& at)
{
    // Captures a copy, because the clock is read long after the referenced argument may be gone.
    SetDateClock([at] { return at; });
}

void ClassesDb::addClass(const QString& no, const QString& name, const QString& type, const QString& st,
                         const QString& end, const QString& endYn)
{
    exec(QStringLiteral("Insert Into ClassMaster (CLASS_NO, CLASS_NAME_CHI, CLASS_TYPE, ST_DATE, END_DATE, END_YN, CLASS_GRD) "
                        "Values (%1, %2, %3, %4, %5, %6, '1131')")
             .arg(SqlLiteral(no), SqlLiteral(name), SqlLiteral(type), SqlLiteral(st), SqlLiteral(end),
                  endYn.isNull() ? QStringLiteral("NULL") : SqlLiteral(endYn)));
}

void ClassesDb::grant(const QString& progId, const QString& letters)
{
    // One row per letter: "AD" grants A and D.
    for (QChar l : letters)
        exec(QStringLiteral("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values (%1, %2, %3)")
                 .arg(SqlLiteral(gUserID), SqlLiteral(progId), SqlLiteral(QString(l))));
}

void ClassesDb::answer(std::initializer_list<MsgPort::Answer> answers)
{
    // Answers are used up in the order given.
    for (MsgPort::Answer a : answers)
        rec.answers.enqueue(a);
}

QStringList ClassesDb::classTables()
{
    QStringList all;
    for (const char* t : {"ClassMaster", "ClassFee", "ClassFeeDetail", "StudentClass", "ClassUpgrade", "FeeResult",
                          "FeeResultVirtualAcct"}) {
        const QString table = QString::fromLatin1(t);
        all << table;
        // quote() keeps NULL, '' and numbers apart in the dump, and the rowid shows a row that was
        // deleted and added again.
        QStringList cols{QStringLiteral("quote(rowid)")};
        // The result is used unchecked, so each table listed above has to be in the schema
        // catalog.
        for (const QString& c : schema::FindSchoolTable(table)->columnNames())
            cols << QStringLiteral("quote(%1)").arg(c);
        all += column(QStringLiteral("Select %1 From %2 Order By rowid").arg(cols.join(QStringLiteral(" || '|' || ")), table));
    }
    return all;
}
