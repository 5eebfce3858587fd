#pragma once
// Putting a file in place without ever leaving the target half written or missing.
#include <QFile>
#include <QString>

// The temporary name beside a target while its new content is copied.
QString PartFileOf(const QString& target);
// Copies source to PartFileOf(target) (permissions kept), flushes it to disk, then renames it over
// target in one step. false when the copy or the rename fails: target is then as it was and no
// part file stays.
bool PutFileInPlace(const QString& source, const QString& target);
// The same with the new file's permissions set to mode.
bool PutFileInPlace(const QString& source, const QString& target, QFile::Permissions mode);

enum class PutOutcome {
    Done,
    Link,    // a folder on the way, or the target itself, is a link: nothing written
    Failed,  // a folder missing, or the copy or rename failed: target as it was
};
// PutFileInPlace into folder/name, where folder is a path without links (a canonical one):
// every folder from the root down is opened without following a link, and the part file is
// written and renamed through the last one's handle, so a folder swapped for a link meanwhile
// never leads the file elsewhere.
PutOutcome PutFileInPlaceNoFollow(const QString& source, const QString& folder, const QString& name,
                                  QFile::Permissions mode);

// The permissions of an installed program and of any other installed file: the owner's alone.
constexpr QFile::Permissions kProgramMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kDataMode = QFile::ReadOwner | QFile::WriteOwner;
