/*
 * Makes a short-lived certificate with openssl and runs the Python HTTPS server with it as a child
 * process, taking the port from the first line printed.
 */
#include "HttpsServer.h"

bool MakeCertificate(const QString& cert, const QString& key)
{
    QProcess p;
    p.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                        "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
    // When openssl cannot be started, waitForFinished() returns false, and so does this.
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

HttpsServer::HttpsServer(const QString& root, const QString& cert, const QString& key, const QStringList& arguments)
{
    proc_.start("/usr/bin/python3",
                QStringList{QStringLiteral(DOVURA_SOURCE_DIR "/tests/platform/remote/https_server.py"), root, cert, key} +
                    arguments);
    if (proc_.waitForStarted(5000) && proc_.waitForReadyRead(10000))
        port_ = proc_.readLine().trimmed().toInt();
}

HttpsServer::~HttpsServer()
{
    proc_.kill();
    proc_.waitForFinished(5000);
}
