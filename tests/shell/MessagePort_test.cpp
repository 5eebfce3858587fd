#include "MessagePort.h"
#include "QtPrint.h"

#include <QDialog>
#include <gtest/gtest.h>

TEST(MessagePort, RecorderRecordsAndAnswersFromScript)
{
    MsgPort::ScopedRecorder rec;
    MsgPort::setProgramTitle(QStringLiteral("Quillmeade"));
    rec.answers.enqueue(MsgPort::Answer::No);
    EXPECT_FALSE(AskQuestion(QStringLiteral("確定？")));
    EXPECT_EQ(ShowMessage(QStringLiteral("存檔完畢"), QStringLiteral("檢查")), MsgPort::Answer::Ok);
    ASSERT_EQ(rec.shown.size(), 2);
    EXPECT_EQ(rec.shown[0].title, QStringLiteral("Quillmeade"));
    EXPECT_EQ(rec.shown[0].buttons, MsgPort::Buttons::YesNo);
    EXPECT_EQ(rec.shown[1].title, QStringLiteral("檢查"));
    EXPECT_EQ(rec.lastText(), QStringLiteral("存檔完畢"));
}

TEST(MessagePort, InputCancelAndModal)
{
    MsgPort::ScopedRecorder rec;
    rec.inputs.enqueue(QString());
    rec.inputs.enqueue(QStringLiteral("abc"));
    EXPECT_EQ(InputBox(QStringLiteral("p")), QString());
    EXPECT_EQ(InputBox(QStringLiteral("p")), QStringLiteral("abc"));
    QDialog dlg;
    dlg.setObjectName(QStringLiteral("frmTest"));
    rec.onModal = [](QDialog*) { return int(QDialog::Accepted); };
    EXPECT_EQ(ShowModal(&dlg), QDialog::Accepted);
    EXPECT_EQ(rec.shown.last().kind, QStringLiteral("modal"));
    EXPECT_EQ(rec.shown.last().text, QStringLiteral("frmTest"));
}
