#pragma once
// Passwords are kept as salted hashes (yescrypt through libcrypt), never in the clear.
// The comparison rule of the login: the typed text is trimmed and compared without regard to
// letter case, so the hash is taken of the trimmed, case-folded text.
#include <QString>

// The stored form of a password.
QString HashPassword(const QString& typed);
// True when the stored value is a hash made by HashPassword.
bool IsPasswordHash(const QString& stored);
// True when the typed password matches the stored hash. A stored value that is not a hash
// (an older row holding the password itself) matches by the same trimmed, case-blind rule;
// the caller then rewrites it as a hash.
bool PasswordMatches(const QString& typed, const QString& stored);
// Text that stands for a password in messages and statements shown to a person.
QString MaskedPassword();
