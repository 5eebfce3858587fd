/*
 * Examines a database file step by step: existence, file type, readability, header, then write
 * access. The first obstacle decides the message, and CheckDatabaseFile applies this to gDbPath
 * and shows the result.
 */
#include "DatabaseFile.h"

#include "MessagePort.h"
#include "RunState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace {
bool writable(const QString& path)
{
    // Asks the system about the permission without opening or changing anything, which works for
    // the folder as well as the file.
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}
}  // namespace

QString DatabaseFileProblem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    const QString name = QDir::toNativeSeparators(info.absoluteFilePath());
    if (!info.isFile())
        return name + QStringLiteral(" 不是資料庫檔案，無法開啟！");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return name + QStringLiteral(" 資料庫無法開啟（無法讀取檔案）！");
    // The SQLite header is 16 bytes including its closing zero byte, hence the explicit length in
    // the comparison. An empty or shorter file yields fewer bytes and is refused.
    const QByteArray head = f.read(16);
    if (head != QByteArray("SQLite format 3\0", 16))
        return name + QStringLiteral(" 不是本系統的資料庫檔案，無法開啟！");
    // The journal files are made beside the database: the folder must take them as well.
    if (!writable(path) || !writable(info.absolutePath()))
        return name + QStringLiteral(" 資料庫無法寫入（檔案或所在資料夾為唯讀），請檢查權限！");
    return QString();
}

bool CheckDatabaseFile()
{
    const QString problem = DatabaseFileProblem(gDbPath);
    if (problem.isEmpty())
        return true;
    ShowMessage(problem, QStringLiteral("檢查"), MsgPort::Icon::Information);
    return false;
}
