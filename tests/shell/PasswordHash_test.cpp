/*
 * Checks that a typed password matches a stored one by one rule, with blanks around it and letter
 * case ignored, whether the stored text is a hash or clear.
 */
#include "PasswordHash.h"

#include <gtest/gtest.h>

TEST(PasswordHash, HashIsSaltedAndMatchesByTheLoginRule)
{
    const QString a = HashPassword(QStringLiteral("Secret1"));
    const QString b = HashPassword(QStringLiteral("Secret1"));
    ASSERT_TRUE(IsPasswordHash(a));
    // Two hashes of one password differ, so a match is found with PasswordMatches, not by
    // comparing hashes.
    EXPECT_NE(a, b);  // salted
    EXPECT_FALSE(a.contains(QStringLiteral("Secret1"), Qt::CaseInsensitive));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("  secret1 "), a));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("SECRET1"), b));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("Secret2"), a));
    EXPECT_FALSE(PasswordMatches(QString(), a));
}

TEST(PasswordHash, ClearStoredPasswordMatchesByTheSameRule)
{
    EXPECT_FALSE(IsPasswordHash(QStringLiteral("admin")));
    EXPECT_TRUE(PasswordMatches(QStringLiteral(" ADMIN"), QStringLiteral("admin ")));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("admin1"), QStringLiteral("admin")));
    EXPECT_TRUE(PasswordMatches(QString(), QString()));
}
