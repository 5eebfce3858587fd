#pragma once
// The installation's settings (an INI file in the program folder) and the per-user area for
// remembered choices (organisation and application "Dovura", one group per window).
#include <QString>

// Name of the settings file in the program folder.
inline const QString kSettingsFileName = QStringLiteral("Dovura.ini");

// The setting's text, as written after "=" in the [Settings] section (trimmed; a pair of
// double quotes around it is removed); "" when the file or the setting is missing.
// AdminStartPassword is a secret: callers never show or log it.
QString ReadSetting(const QString& name);
// A time limit given in seconds, in milliseconds; the default when it is missing, not a number
// or not above 0.
qint64 ReadSecondsSettingMs(const QString& name, int defaultSeconds);
// Path of the settings file.
QString SettingsFilePath();

// Remembered choices of a window ("" or the given default when never saved).
QString GetRemembered(const QString& window, const QString& key, const QString& defaultValue = QString());
void SaveRemembered(const QString& window, const QString& key, const QString& value);
