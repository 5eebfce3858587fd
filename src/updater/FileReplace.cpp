#include "FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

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
    if (QFileInfo(part).size() != QFileInfo(source).size() ||
        std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(part);
        return false;
    }
    return true;
}
