/*
 * Reads installation settings from the INI file by its own line parser, and keeps remembered
 * choices through QSettings. The INI file is opened and parsed afresh on each read, so an edit
 * counts from the next read on. Nothing here writes to it.
 */
#include "Settings.h"

#include "Folders.h"

#include <QFile>
#include <QSettings>

QString SettingsFilePath() { return ProgramFolder() + u'/' + kSettingsFileName; }

QString ReadSetting(const QString& name)
{
    // Read by hand rather than through QSettings, which would cut a value at ";", split it at
    // "," (and then give "") and take "\" as an escape: values stay exactly as written.
    QFile file(SettingsFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(file.readAll());
    // Trimming does not remove a byte order mark; left in place, it would hide a section header on
    // the first line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    bool inSettings = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inSettings = line.compare(u"[Settings]", Qt::CaseInsensitive) == 0;
            continue;
        }
        // Only the first "=" separates, so A=b=c gives "b=c".
        const qsizetype eq = line.indexOf(u'=');
        if (!inSettings || eq < 0 || line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QStringView value = line.mid(eq + 1).trimmed();
        // The size test keeps a single quote character from serving as both ends. Spaces inside
        // the quotes survive.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        // The first match wins; a later duplicate is not reached.
        return value.toString();
    }
    return QString();
}

qint64 ReadSecondsSettingMs(const QString& name, int defaultSeconds)
{
    bool ok = false;
    const qint64 seconds = ReadSetting(name).toLongLong(&ok);
    // Capping at 2^40 seconds before the multiplication keeps the product within 64 bits.
    return (ok && seconds > 0 ? qMin(seconds, qint64(1) << 40) : qint64(defaultSeconds)) * 1000;
}

QString GetRemembered(const QString& window, const QString& key, const QString& defaultValue)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Dovura"), QStringLiteral("Dovura"));
    return s.value(window + u'/' + key, defaultValue).toString();
}

void SaveRemembered(const QString& window, const QString& key, const QString& value)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Dovura"), QStringLiteral("Dovura"));
    s.setValue(window + u'/' + key, value);
}
