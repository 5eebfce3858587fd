#include "Settings.h"

#include "Folders.h"

#include <QFileInfo>
#include <QSettings>

QString SettingsFilePath() { return ProgramFolder() + u'/' + kSettingsFileName; }

QString ReadSetting(const QString& name)
{
    const QString path = SettingsFilePath();
    if (!QFileInfo(path).isFile())
        return QString();
    QSettings ini(path, QSettings::IniFormat);
    return ini.value(QStringLiteral("Settings/") + name).toString();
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
