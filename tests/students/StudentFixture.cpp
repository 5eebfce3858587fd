/*
 * Prepares a school database for tests on students and fills it through small SQL helpers. SetUp
 * creates the file, connects to it, resets the pick globals and sets the user's rights, and the
 * insert helpers pass their statements to exec. Dialog traffic runs through rec: answer queues
 * replies before the call under test, and messages reads back what was shown.
 */
#include "StudentFixture.h"

#include "ProgramDispatch.h"
#include "RunState.h"
#include "SchemaCatalog.h"
#include "StudentReportLayouts.h"
#include "basComFunc.h"

#include <QApplication>
#include <QTest>

void StudentFixture::SetUp()
{
    InstallFixture::SetUp();
    QString error;
    ASSERT_TRUE(schema::CreateSchoolDatabase(dbFile(), true, &error)) << error.toStdString();
    // The settings are written before OpenDatabase runs, and rec is cleared after it so that
    // nothing shown while connecting counts as a message of the test.
    writeConnect("APP.PATH=(LOCAL)\r\n");
    ASSERT_TRUE(OpenDatabase()) << rec.texts().join(u'|').toStdString();
    rec.clear();
    RegisterStudentReports();
    gUserID = QStringLiteral("CLERK");
    gUserRights = QStringList{QStringLiteral("A"), QStringLiteral("U"), QStringLiteral("D"), QStringLiteral("Q"),
                              QStringLiteral("P")};
    // These globals outlive a single test, so a pick left by an earlier one would otherwise carry
    // over.
    gPickStudNo.clear();
    gStudPickWhere.clear();
    gStudPickAutoQuery = false;
    gPickClassNo.clear();
    gClassPickWhere.clear();
    exec(QStringLiteral("Insert Into CodeSexType (SEX_TYPE, SEX_TYPE_DESC) Values ('F', '女')"));
    exec(QStringLiteral("Insert Into CodeSexType (SEX_TYPE, SEX_TYPE_DESC) Values ('M', '男')"));
    exec(QStringLiteral("Insert Into CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) Values ('A', '幼幼班')"));
}

void StudentFixture::TearDown()
{
    // The handler can be a lambda holding references to locals of the test body, which no longer
    // exist at this point.
    rec.onModal = nullptr;
    InstallFixture::TearDown();
}

void StudentFixture::exec(const QString& sql)
{
    // A failed ASSERT_TRUE returns from this helper alone: the caller carries on, with the test
    // already marked as failed.
    ASSERT_TRUE(ExecWrite(sql)) << sql.toStdString() << " " << gOdbcErrMsg.toStdString();
}

QString StudentFixture::failOn(const QString& table, const QString& event, const QString& when)
{
    // The counter lasts for the whole process, so two triggers made in one test get different
    // names, such as refuse_1 and refuse_2.
    static int n = 0;
    const QString name = QStringLiteral("refuse_%1").arg(++n);
    exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'refused'); END")
             .arg(name, event, table, when));
    return name;
}

void StudentFixture::addStudent(const Student& s)
{
    // A null QString becomes the keyword NULL; an empty but non-null one goes through SqlLiteral
    // instead.
    auto v = [](const QString& t) { return t.isNull() ? QStringLiteral("NULL") : SqlLiteral(t); };
    // One multi-string arg call takes at most nine values, so the first fills %1 to %9 and the
    // second %10 to %15.
    exec(QStringLiteral("Insert Into StudentMaster (STUD_NO, NAME_CHI, ID_NO, SEX_TYPE, BIRTH_DATE, CONT_ZIP, "
                        "CONT_ADDR, CONT_TEL, EMER_NAME, EMER_TEL, FIRST_DATE, END_YN, CARD_NO, REMK, VRTL_ACCT_NO) "
                        "Values (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15)")
             .arg(v(s.no), v(s.name), v(s.id), v(s.sex), v(s.birth), v(s.zip), v(s.addr), v(s.tel), v(s.emerName))
             .arg(v(s.emerTel), v(s.first), v(s.endYn), v(s.card), v(s.remk),
                  s.vrtl.isEmpty() ? QStringLiteral("0") : s.vrtl));
}

void StudentFixture::addClass(const QString& no, const QString& name, const QString& type, const QString& st,
                              const QString& end, const QString& endYn)
{
    exec(QStringLiteral("Insert Into ClassMaster (CLASS_NO, CLASS_NAME_CHI, CLASS_TYPE, ST_DATE, END_DATE, END_YN) "
                        "Values (%1, %2, %3, %4, %5, %6)")
             .arg(SqlLiteral(no), SqlLiteral(name), SqlLiteral(type), SqlLiteral(st), SqlLiteral(end),
                  endYn.isNull() ? QStringLiteral("NULL") : SqlLiteral(endYn)));
}

void StudentFixture::enrol(const QString& stud, const QString& cls, const QString& st, const QString& end)
{
    exec(QStringLiteral("Insert Into StudentClass (STUD_NO, CLASS_NO, ST_DATE, END_DATE) Values (%1, %2, %3, %4)")
             .arg(SqlLiteral(stud), SqlLiteral(cls), SqlLiteral(st), SqlLiteral(end)));
}

void StudentFixture::answer(std::initializer_list<MsgPort::Answer> answers)
{
    for (MsgPort::Answer a : answers)
        rec.answers.enqueue(a);
}

QStringList StudentFixture::messages() const
{
    QStringList out;
    for (const MsgPort::Shown& s : rec.shown)
        if (s.kind != QLatin1String("modal") && s.kind != QLatin1String("open"))
            out << s.text;
    return out;
}

void StudentFixture::activate(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}
