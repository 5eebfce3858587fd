/*
 * Reads the database location from Connect.txt and turns it into the forms callers need.
 * ReadDatabaseLocation yields the raw text, CompleteDatabaseLocation replaces the local marker by
 * a full location, and DatabasePathOf cuts the file path out of that. The marker must be completed
 * before the path is cut, since "(LOCAL)" has no ";" and would come back as the path itself.
 */
#include "ConnectFile.h"

#include "Folders.h"
#include "MessagePort.h"
#include "basComFunc.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString kPrefix = QStringLiteral("APP.PATH=");
const QString kLocal = QStringLiteral("(LOCAL)");

void showCheck(const QString& text) { ShowMessage(text, QStringLiteral("檢查"), MsgPort::Icon::Information); }
const QString kFileMissing = QStringLiteral("資料庫連結資訊檔案遺失，無法讓您使用本系統！");
const QString kContentMissing = QStringLiteral("資料庫連結資訊檔案內容遺失，無法讓您使用本系統！");
}  // namespace

QString ConnectFilePath() { return InstallPath(FolderName::ExeFile + QStringLiteral("/Connect.txt")); }

QString ReadDatabaseLocation()
{
    QFile file(ConnectFilePath());
    // A file that exists but cannot be read counts as missing.
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly)) {
        showCheck(kFileMissing);
        return QString();
    }
    QString line;
    bool found = false;
    bool first = true;
    while (!file.atEnd()) {
        QByteArray raw = file.readLine();
        // Windows editors start a UTF-8 file with a byte-order mark; it is no part of the text.
        if (first && raw.startsWith("\xEF\xBB\xBF"))
            raw.remove(0, 3);
        first = false;
        // The line feed goes first, which leaves a carriage return as the last byte. A line of
        // just "\r\n" thus becomes empty and is skipped, while a line of blanks counts as content
        // and fails the prefix test.
        if (raw.endsWith('\n'))
            raw.chop(1);
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (!raw.isEmpty()) {
            line = QString::fromUtf8(raw);
            found = true;
            break;
        }
    }
    file.close();
    if (!found || !line.toUpper().startsWith(kPrefix)) {
        showCheck(kContentMissing);
        return QString();
    }
    // The prefix is cut by length, so the location keeps its letter case: "app.path=/Data/a.mdb"
    // passes the test and gives "/Data/a.mdb".
    return TrimText(line.mid(kPrefix.size()));
}

QString CompleteDatabaseLocation(const QString& location)
{
    if (location.toUpper() == kLocal)
        return InstallPath(FolderName::Database + QStringLiteral("/Dovura.mdb")) + QStringLiteral(";UID=;PWD=;");
    return location;
}

QString DatabasePathOf(const QString& location)
{
    QString rest = location;
    return NextToken(rest, QStringLiteral(";"));
}
