#pragma once
// A temporary installation with a school database made from the schema description, both
// connection pairs open, and helpers to put a small school into it.
#include "InstallFixture.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

class StudentFixture : public InstallFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    void exec(const QString& sql);            // through pair 2; must succeed
    QString fetch(const QString& sql) { return FetchSingleValue(sql); }
    long long count(const QString& sql) { return fetch(sql).toLongLong(); }
    QStringList values(const QString& sql) { return column(sql); }
    // Makes every statement on the table that matches `when` fail. Returns the trigger's name.
    QString failOn(const QString& table, const QString& event, const QString& when = QStringLiteral("1"));

    // A student; columns not given stay NULL.
    struct Student {
        // Fields left out of a braced list are empty.
        QString no, name = {}, id = {}, sex = {}, birth = {}, zip = {}, addr = {}, tel = {}, emerName = {}, emerTel = {},
                first = {}, endYn = {}, card = {}, remk = {};
        QString vrtl = {};  // "" = 0
    };
    void addStudent(const Student& s);
    void addClass(const QString& no, const QString& name, const QString& type = QString(),
                  const QString& st = QString(), const QString& end = QString(), const QString& endYn = QStringLiteral("N"));
    void enrol(const QString& stud, const QString& cls, const QString& st = QString(), const QString& end = QString());
    // Answers for the next questions, in order.
    void answer(std::initializer_list<MsgPort::Answer> answers);
    // The texts of the message boxes shown, in order (modal windows and opened files left out).
    QStringList messages() const;
    // Shows the window and makes it the active window, so that focus moves as a user's would.
    void activate(QWidget* window);
};
