#include "FileReplace.h"

#include "DbEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString PartFileOf(const QString& target)
{
    const QFileInfo t(target);
    return t.dir().filePath(QLatin1Char('.') + t.fileName() + QStringLiteral(".part"));
}

bool PutFileInPlace(const QString& source, const QString& target)
{
    const QString part = PartFileOf(target);
    QFile::remove(part);
    if (QFileInfo::exists(part) || !QFile::copy(source, part)) {
        if (QFileInfo(part).isFile())
            QFile::remove(part);
        return false;
    }
    // Flushed before it takes the name: a power cut never leaves an empty program in place.
    if (QFileInfo(part).size() != QFileInfo(source).size() || !dbe::replaceFile(part, target, nullptr)) {
        QFile::remove(part);
        return false;
    }
    return true;
}
