#pragma once
// The loopback HTTPS server of the tests (tests/platform/remote/https_server.py), serving a folder
// on a free port with a self-signed certificate for 127.0.0.1; stopped when it goes. Its
// arguments after the folder: "--listing-body=FILE".
#include <QProcess>
#include <QString>
#include <QStringList>

// A self-signed certificate for 127.0.0.1 and its key, made with the openssl tool.
bool MakeCertificate(const QString& cert, const QString& key);

class HttpsServer {
public:
    HttpsServer(const QString& root, const QString& cert, const QString& key, const QStringList& arguments = {});
    ~HttpsServer();
    // 0 when the server did not start.
    int port() const { return port_; }
    QString address() const { return QStringLiteral("https://127.0.0.1:%1/").arg(port_); }

private:
    QProcess proc_;
    int port_ = 0;
};
