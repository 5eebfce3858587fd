/*
 * Runs the Python FTP server as a child process for the life of an object; the first line the
 * script prints is taken as its port.
 */
#include "FtpServer.h"

FtpServer::FtpServer(const QString& root, const QStringList& arguments)
{
    proc_.setProcessChannelMode(QProcess::SeparateChannels);
    proc_.start("/usr/bin/python3",
                QStringList{QStringLiteral(DOVURA_SOURCE_DIR "/tests/platform/remote/ftp_server.py"), root} + arguments);
    // toInt() gives 0 for a line that is no number, so port_ is 0 then too.
    if (proc_.waitForStarted(5000) && proc_.waitForReadyRead(10000))
        port_ = proc_.readLine().trimmed().toInt();
}

FtpServer::~FtpServer()
{
    proc_.kill();
    proc_.waitForFinished(5000);
}

QString CaseServerAddress(const QString& root, const QStringList& arguments, std::unique_ptr<FtpServer>& ftp)
{
    ftp.reset();
    if (arguments == QStringList{QString()})
        return {};
    if (arguments == QStringList{QStringLiteral("closed")}) {
        // The return value is built before gone is destroyed, so its port is still known here.
        const FtpServer gone(root);
        return gone.port() > 0 ? gone.address() : QString();
    }  // nothing listens there once it has gone
    ftp = std::make_unique<FtpServer>(root, arguments);
    return ftp->port() > 0 ? ftp->address() : QString();
}
