#pragma once
// Downloaded update files are signed by the maker: a detached Ed25519 signature "<name>.sig"
// beside each file, checked against the maker's public key that the setup put in ExeFile.
#include <QString>

// The maker's public key (PEM) in the program folder.
QString UpdateKeyFile(const QString& programFolder);
inline const QString kUpdateKeyName = QStringLiteral("update-key.pub");

// True when file + ".sig" is a valid Ed25519 signature of the whole file under the public key.
// A missing or unreadable file, signature or key, or a key of another kind, is false.
bool VerifyUpdateFile(const QString& file, const QString& publicKeyFile);
