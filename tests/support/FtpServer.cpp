#include "FtpServer.h"

FtpServer::FtpServer(const QString& root, const QStringList& arguments)
{
    proc_.setProcessChannelMode(QProcess::SeparateChannels);
    proc_.start("/usr/bin/python3",
                QStringList{QStringLiteral(DOVURA_SOURCE_DIR "/tests/platform/remote/ftp_server.py"), root} + arguments);
    if (proc_.waitForStarted(5000) && proc_.waitForReadyRead(10000))
        port_ = proc_.readLine().trimmed().toInt();
}

FtpServer::~FtpServer()
{
    proc_.kill();
    proc_.waitForFinished(5000);
}
