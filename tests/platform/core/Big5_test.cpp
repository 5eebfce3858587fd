#include "Big5.h"

#include <gtest/gtest.h>

TEST(Big5, RoundTripsChineseAndAscii)
{
    const QString text = QStringLiteral("園所A1 學費");
    const QByteArray bytes = Big5::encode(text);
    EXPECT_EQ(bytes.size(), 11);
    EXPECT_EQ(Big5::decode(bytes), text);
}

TEST(Big5, CharacterWithoutFormBecomesQuestionMark)
{
    EXPECT_EQ(Big5::encode(QStringLiteral("a\u00E9b")), QByteArray("a?b"));
    EXPECT_EQ(Big5::decode(QByteArray("a\xA4", 2)), QStringLiteral("a?"));
}
