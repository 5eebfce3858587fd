#pragma once
// The loopback FTP server of the tests (tests/platform/remote/ftp_server.py), serving a folder
// anonymously on a free port; stopped when it goes. Its arguments after the folder: extra names
// for every listing, "--stall-file=NAME", "--stall-listing", "--hold-file=NAME=FLAG",
// "--sent-log=FILE".
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

class FtpServer {
public:
    explicit FtpServer(const QString& root, const QStringList& arguments = {});
    ~FtpServer();
    // 0 when the server did not start.
    int port() const { return port_; }
    QString address() const { return QStringLiteral("ftp://127.0.0.1:%1/").arg(port_); }

private:
    QProcess proc_;
    int port_ = 0;
};

// One server of a table of cases: arguments {"closed"} give the address of a port where nothing
// listens, {""} no server at all (""), any others a server on root started with them, kept in ftp.
// "" also when that server did not start (ftp then holds it, port 0).
QString CaseServerAddress(const QString& root, const QStringList& arguments, std::unique_ptr<FtpServer>& ftp);
