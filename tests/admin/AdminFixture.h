#pragma once
// A temporary installation with a school database made from the schema description, the
// settings file and both connection pairs open; the program title of Corp.
#include "AdminUi.h"
#include "InstallFixture.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

class AdminFixture : public InstallFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the database, writes Connect.txt and the settings, runs the statements, opens both pairs.
    void openSchool(const QStringList& statements = {});
    // Answers for the next questions, in order.
    void answer(std::initializer_list<MsgPort::Answer> answers);
    // The values of one column; "<NULL>" for NULL.
    QStringList values(const QString& sql) { return column(sql); }

    QStringList started;  // programs started through the stand-in
    int ended = 0;        // calls of EndProgram

private:
    admin::ProgramStarter previousStarter_;
};
