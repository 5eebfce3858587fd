#pragma once
// Fixed-width bank records measured in Big5 (CP950) bytes: the one reader and writer of every
// bank file. Positions are 1-based bytes of the encoded line.
#include "Currency.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace bankrec {

// One line of a file without its line end, with its number in the file (from 1).
struct Line {
    int number = 0;
    QByteArray bytes;
    // false for a last line without a line end: a file cut short ends in such a line.
    bool ended = true;
};

// The lines of a file. CR LF, CR and LF each end a line; a last line without an end counts.
QList<Line> SplitLines(const QByteArray& file);
// The lines that hold at least one byte (a line of blanks counts), numbered over all lines.
QList<Line> NonEmptyLines(const QByteArray& file);
// The lines of a payment file that may be records, numbered over all lines: a UTF-8 byte-order
// mark at the start of the file is no part of its first line, a DOS end mark (1A) as its last
// byte none of its last line, and a line that IsBlank is none.
QList<Line> RecordLines(const QByteArray& file);

// The characters whose last byte lies in bytes start .. start + length - 1: a double-byte
// character that straddles the start belongs to the field, one that straddles the end does not.
// Decoded and trimmed; bytes past the end of the line read as nothing.
QString Field(const QByteArray& line, int start, int length);
// The same, not trimmed.
QString RawField(const QByteArray& line, int start, int length);

// True when the text is not empty and holds only the digits 0-9.
bool IsDigits(const QString& text);

// True when the line holds nothing but blanks, tabs and control characters (an empty one too).
bool IsBlank(const QByteArray& line);

// Writing: a field never splits a character and is exactly its width.
// The text's Big5 bytes cut to at most width bytes at a character edge, not padded.
QByteArray CutText(const QString& text, int width);
// Text left-aligned, cut at the last whole character that fits, padded with blanks.
QByteArray TextField(const QString& text, int width);
// Text right-aligned, cut from the left at a whole character, padded on the left with pad.
QByteArray RightField(const QString& text, int width, char pad = ' ');
// Bytes already encoded, left-aligned: cut at the last whole character that fits, padded with blanks.
QByteArray PadBytes(const QByteArray& bytes, int width);
// A whole number right-aligned with leading zeros; a negative number keeps its "-" in front.
QByteArray NumberField(qint64 value, int width);
// No bank sends a file this large; a larger one is refused before it is read.
inline constexpr qint64 kMaxFileBytes = 50LL << 20;
enum class FileRead { Done, Unreadable, TooLarge };
// The bytes of a bank file, read only when it is no larger than kMaxFileBytes.
FileRead ReadFile(const QString& path, QByteArray* bytes);

// Makes a bank file the system wrote or keeps readable and writable by its owner only.
bool OwnerOnly(const QString& path);

// A text of a record with the words that name it in a question.
struct NamedText {
    QString label, text;
};
// The fields whose texts Big5 cannot hold, each with the characters that would be written as "?":
// "姓名（堃）、班級名稱（喆）"; "" when every text can be written.
QString UnwritableFields(const QList<NamedText>& fields);

// The line end of every written record.
inline const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

}  // namespace bankrec
