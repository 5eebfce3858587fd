#pragma once
// The start of Dovura before its login window.
#include <QString>

class SingleInstance;

// A second running copy is refused ("程式正在執行中！請勿重複開啟！", title "Fenwarra") unless the
// command line's first word is "RESTART" (any letter case). Installs the fonts and Qt's
// translations first and sets gRegionCode. false: end now.
bool StartUpAllowed(const QString& commandLine, SingleInstance& lock);

// True when the database named by Connect.txt opens and CorpMaster has a row; shows nothing.
bool HasInstitution();
