// A length limit never splits a character outside the Basic Multilingual Plane.
#include "TextLimit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
const QString kRare = QString::fromUcs4(U"\U00020BB7");  // 𠮷, two UTF-16 units
}

// Lengths count UTF-16 units: a cut at 4 in "abc" plus the rare character would split its pair, so
// 3 units remain.
TEST(TextLimit, CutsBeforeAPairThatWouldNotFitWhole)
{
    const struct {
        QString text;
        int units;
        QString cut;
    } cases[] = {
        {"abcdef", 4, "abcd"},
        {"abc" + kRare, 4, "abc"},
        {"abc" + kRare, 5, "abc" + kRare},
        {kRare + kRare, 3, kRare},
        {kRare, 1, ""},
        {"ab", 0, ""},
        {"abc", 5, "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutToLength(c.text, c.units), c.cut) << c.text.toStdString() << " " << c.units;
}

TEST(TextLimit, TypingAndPastingIntoABoxKeepWholeCharacters)
{
    QLineEdit box;
    SetTextLimit(&box, 4);
    box.show();
    QTest::keyClicks(&box, "abc");
    // One unit is free and the pair needs two, so nothing is inserted.
    box.insert(kRare);  // as an input method enters it
    EXPECT_EQ(box.text(), "abc");
    box.clear();
    // The pair takes two units, a and b one each, which fills the limit of 4; the rest is dropped.
    box.insert(kRare + "ab" + kRare + "cd");
    EXPECT_EQ(box.text(), kRare + "ab");
    box.clear();
    box.insert("abcdefgh");
    EXPECT_EQ(box.text(), "abcd");
}
