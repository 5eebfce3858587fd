#pragma once
// Putting a file in place without ever leaving the target half written or missing.
#include <QString>

// The temporary name beside a target while its new content is copied.
QString PartFileOf(const QString& target);
// Copies source to PartFileOf(target) (permissions kept), flushes it to disk, then renames it over
// target in one step. false when the copy or the rename fails: target is then as it was and no
// part file stays.
bool PutFileInPlace(const QString& source, const QString& target);
