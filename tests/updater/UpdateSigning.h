#pragma once
// The maker's side of an update, for tests: a key pair made once with the openssl tool, and
// detached signatures made the way the maker signs ("openssl pkeyutl -sign -rawin").
#include <QByteArray>
#include <QString>

struct MakerKeys {
    QString privateKey;
    QString publicKey;
};
// Made once per test program.
const MakerKeys& Maker();
// Another maker's keys: a signature by them must not pass.
const MakerKeys& OtherMaker();
// Writes file + ".sig".
void SignFile(const QString& file, const MakerKeys& keys = Maker());
// The same with the openssl tool, as the maker does (not for an empty file).
void SignFileWithTool(const QString& file, const MakerKeys& keys = Maker());
// Signs an update folder as the maker does: its list "update-list" (the version and the SHA-256
// of every other file) and the list's signature.
void SignUpdate(const QString& folder, qint64 version, const MakerKeys& keys = Maker());
// The same with the maker's command, scripts/sign-update.
void SignUpdateWithScript(const QString& folder, qint64 version, const MakerKeys& keys = Maker());
// Writes a file (folders made), optionally runnable by its owner.
void WriteFile(const QString& path, const QByteArray& content, bool runnable = false);
QByteArray ReadFile(const QString& path);

#include <QMap>
// Every file under a folder (hidden ones too), by path relative to it: "x " before the content
// of a file its owner may run; a large file by its size and digest.
QMap<QString, QString> FilesUnder(const QString& folder);
