#pragma once
// A school database made from the schema description, opened through both pairs, with a
// fixed clock and helpers to set up classes and read rows back.
#include "LoginDb.h"

#include <QDateTime>

class ClassesDb : public LoginDb {
protected:
    void SetUp() override;
    void TearDown() override;

    // The clock the windows read from now on.
    void setClock(const QDateTime& at);
    // A ClassMaster row.
    void addClass(const QString& no, const QString& name = QString(), const QString& type = QString(),
                  const QString& st = QString(), const QString& end = QString(), const QString& endYn = QStringLiteral("N"));
    // The user holds these rights on the program.
    void grant(const QString& progId, const QString& letters);
    void answer(std::initializer_list<MsgPort::Answer> answers);
    QStringList values(const QString& sql) { return column(sql); }
    // A full picture of the class tables (to prove that a failed save changed nothing).
    QStringList classTables();
};
