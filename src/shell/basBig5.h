#pragma once
// Big5 byte widths, Chinese numerals and the unified business number check.
#include <QString>

// Length of the text in bytes of code page 950; a character without a form counts one byte ("?").
int AnsiLen(const QString& text);
// The characters that lie in the bytes start .. start + length - 1 (from 1). Widths: a UTF-16 unit
// from U+0081 to U+FF7F counts two bytes, any other one. A character belongs when its last byte
// lies in the field, so a field never ends inside a character.
QString AnsiMid(const QString& text, qint64 start, qint64 length);
// Digits written as Chinese numerals: mode "2" month numbers (12 gives 十二), mode "3" capital
// numerals one digit at a time (3 gives 參). "." "," and capital letters become full-width;
// everything else is dropped.
QString ToChineseText(const QString& text, const QString& mode);
// "N" when the text is empty or a valid unified business number, "Y" otherwise.
QString CheckUnifiedNo(const QString& text);
