#pragma once
// The maker's detached Ed25519 signatures ("<name>.sig" beside a file; an update's signed list,
// UpdateList), checked against the maker's public key that the setup put in ExeFile.
#include <QString>

// The maker's public key (PEM) in the program folder.
QString UpdateKeyFile(const QString& programFolder);
inline const QString kUpdateKeyName = QStringLiteral("update-key.pub");

// True when file + ".sig" is a valid Ed25519 signature of the whole file under the public key.
// A missing or unreadable file, signature or key, or a key of another kind, is false.
bool VerifyUpdateFile(const QString& file, const QString& publicKeyFile);
// The same for bytes already read, with the signature in signatureFile.
bool VerifyUpdateData(const QByteArray& data, const QString& signatureFile, const QString& publicKeyFile);
