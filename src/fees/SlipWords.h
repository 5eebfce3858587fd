#pragma once
// The total of a slip in words, and one digit as its formal numeral; shared by the bank slips
// and the school slips.
#include "Currency.h"

#include <QString>
#include <QStringList>

// "合計新台幣：" is followed by this text. Whole units, formal numerals each followed by its
// place word (仟 佰 拾 萬 仟 佰 拾 元整); leading "零"+place pairs are dropped from the front, so
// 500 reads 伍佰零拾零元整, 20000 貳萬零仟零佰零拾零元整, 0 零元整 and 123456
// 壹拾貳萬參仟肆佰伍拾陸元整. A negative total, or one of 100,000,000 or more, reads in figures
// ("#,##0": -2,000).
QString AmountInWords(Currency total);

// "0".."9" give 零 壹 貳 參 肆 伍 陸 柒 捌 玖; any other text (empty, two characters, a letter)
// gives "".
QString DigitToChinese(const QString& digit);
