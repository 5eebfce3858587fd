#pragma once
// An installation with its settings, a file server folder and a database, closed again so
// that the login window opens it itself.
#include "LoginDb.h"

#include <QDialog>
#include <QStringList>
#include <QUrl>

class LoginFixture : public LoginDb {
protected:
    void SetUp() override;
    void TearDown() override;
    // A file under the installation root, with its folders.
    void writeFile(const QString& relative, const QByteArray& content);
    // The rows of a school with an administrator (password as given, in the clear).
    void seedSchool(const QString& adminPassword = QStringLiteral("0000"));
    // Closes the connections opened by the fixture: the window under test opens its own.
    void handOver() { CloseDatabase(); }

    QStringList ended;          // EndProgram calls
    int restarts = 0;           // restarts after the one-time import
    QStringList windows;        // windows shown through the dispatch, with their hand-overs
    QStringList registered;     // window names given a factory by registerAllWindows()
    // Gives every window name a factory that records its opening and closes at once.
    void registerWindows(const QStringList& names);
};
