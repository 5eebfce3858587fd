#pragma once
// Qt's own texts (the Yes / No / OK of message boxes, the file and print dialogs) in
// Traditional Chinese, from the translations the system ships with Qt.
// Called once at the start of every program, after the application object exists.
// False when the translations are not installed (the texts stay in English).
bool InstallQtTranslations();
