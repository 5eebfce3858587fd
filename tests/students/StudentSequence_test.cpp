// Two office machines saving new students at the same moment: two real processes, each saving
// new students with automatic numbers into one database.
#include "StudentFixture.h"

#include "ColumnTable.h"
#include "DetailData.h"
#include "Folders.h"
#include "StudentRecord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

namespace {

constexpr int kPerProcess = 15;

// Runs only as the child of SequenceAcrossTwoProcesses.
TEST(StudentSequenceWorker, SavesNewStudents)
{
    // Only the parent test sets this variable, so an ordinary run of the suite skips the worker
    // before it opens a database.
    const QString root = qEnvironmentVariable("DOVURA_STUDENT_WORKER_ROOT");
    if (root.isEmpty())
        GTEST_SKIP() << "worker of SequenceAcrossTwoProcesses";
    MsgPort::ScopedRecorder rec;
    SetProgramFolder(root + QStringLiteral("/ExeFile"));
    ASSERT_TRUE(OpenDatabase()) << rec.texts().join('|').toStdString();
    gUserID = qEnvironmentVariable("DOVURA_STUDENT_WORKER_ID");
    gCodeSexType = QStringList{QString(), "M"};
    DefineClassGridFields();
    gDetailData.create(10, ColumnTable.count() + 1, true);
    for (int i = 0; i < kPerProcess; ++i) {
        StudentForm f;
        // One child saves SEAT10 to SEAT114 and the other SEAT20 to SEAT214, so no name occurs
        // twice.
        f.name = gUserID + QString::number(i);
        f.sexIndex = 0;
        f.sexText = "男";
        f.zip = "1";
        f.addr = "a";
        f.tel1 = "1";
        f.tel2 = "2";
        f.first = {"112", "09", "01"};
        // EXPECT, not ASSERT: after a failed save the others still run and CloseDatabase is
        // reached, while the child still exits with a non-zero code.
        EXPECT_TRUE(SaveStudent(f, nullptr).saved) << rec.texts().join('|').toStdString();
    }
    CloseDatabase();
}

class StudentSequence : public StudentFixture {};

TEST_F(StudentSequence, SequenceAcrossTwoProcesses)
{
    CloseDatabase();  // the children are the only writers
    QList<QProcess*> children;
    for (const char* id : {"SEAT1", "SEAT2"}) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DOVURA_STUDENT_WORKER_ROOT", root);
        env.insert("DOVURA_STUDENT_WORKER_ID", id);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p->setProcessEnvironment(env);
        // Merged so that the readAll below also returns what the child wrote to standard error.
        p->setProcessChannelMode(QProcess::MergedChannels);
        // start does not wait for the child to end, so both are launched before the first wait and
        // their saves can overlap. The filter keeps a child from running this test and starting
        // children of its own.
        p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=StudentSequenceWorker.SavesNewStudents"});
        children << p;
    }
    for (QProcess* p : children) {
        EXPECT_TRUE(p->waitForFinished(60000));
        // A skipped worker would also exit with 0; the row counts below catch that case.
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
        delete p;
    }
    ASSERT_TRUE(OpenDatabase());
    EXPECT_EQ(count("Select Count(*) From StudentMaster"), 2 * kPerProcess);
    EXPECT_EQ(count("Select Count(Distinct STUD_NO) From StudentMaster"), 2 * kPerProcess);
    EXPECT_EQ(count("Select Count(Distinct VRTL_ACCT_NO) From StudentMaster"), 2 * kPerProcess);
    EXPECT_EQ(count("Select Min(VRTL_ACCT_NO) From StudentMaster"), 1);
    // Thirty distinct numbers with smallest 1 and largest 30 mean that 1 to 30 were given out
    // without a gap or a repeat.
    EXPECT_EQ(count("Select Max(VRTL_ACCT_NO) From StudentMaster"), 2 * kPerProcess);
    EXPECT_EQ(count("Select Count(*) From StudentMaster Where NAME_CHI = 'XXX'"), 0);
}

}  // namespace
