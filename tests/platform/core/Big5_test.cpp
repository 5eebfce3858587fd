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

TEST(Big5, SurrogatePairIsOneCharacter)
{
    EXPECT_EQ(Big5::encode(QStringLiteral("a\U0001F600b")), QByteArray("a?b"));
    // A lone surrogate has no form either.
    const QChar lone[] = {QChar(u'x'), QChar(char16_t(0xD800)), QChar(u'y')};
    EXPECT_EQ(Big5::encode(QString(lone, 3)), QByteArray("x?y"));
}

TEST(Big5, InvalidBytesAndEmpty)
{
    EXPECT_EQ(Big5::encode(QString()), QByteArray());
    EXPECT_EQ(Big5::decode(QByteArray()), QString());
    // 0xFF starts no character; a lead byte before a line feed is one "?", the line feed stays.
    EXPECT_EQ(Big5::decode(QByteArray("\xFF" "A\xA4\nB", 5)), QStringLiteral("?A?\nB"));
    const QString text = QStringLiteral("學費１２ＡＢ﹐");
    EXPECT_EQ(Big5::decode(Big5::encode(text)), text);
}

TEST(Big5, TheCharactersWithoutAFormAreNamedOnce)
{
    // 堃, 喆 and 媖 are given names' characters CP950 lacks; 王 and 小 it has.
    EXPECT_EQ(Big5::unencodable(QStringLiteral("王小堃")), QStringLiteral("堃"));
    EXPECT_EQ(Big5::unencodable(QStringLiteral("喆媖喆a")), QStringLiteral("喆媖"));
    EXPECT_EQ(Big5::unencodable(QStringLiteral("a\U0001F600b")), QStringLiteral("\U0001F600"));
    EXPECT_EQ(Big5::unencodable(QStringLiteral("幼甲001")), QString());
    EXPECT_EQ(Big5::unencodable(QString()), QString());
}
