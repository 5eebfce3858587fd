#pragma once
// Fixed-width bank records measured in Big5 (CP950) bytes: the one reader and writer of every
// bank file. Positions are 1-based bytes of the encoded line.
#include "Currency.h"

#include <QByteArray>
#include <climits>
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
// The lines of a payment file that may be records, numbered over all lines, each as LineText
// gives it; a line that IsBlank is none.
QList<Line> RecordLines(const QByteArray& file);

// The text of a line of a payment file: a UTF-8 byte-order mark at its start is no part of it,
// and a tab or another control byte followed by nothing but blanks and control bytes is where
// it ends (a DOS end mark 1A among them).
QByteArray LineText(const QByteArray& line);

// The characters whose last byte lies in bytes start .. start + length - 1: a double-byte
// character that straddles the start belongs to the field, one that straddles the end does not.
// Decoded and trimmed; bytes past the end of the line read as nothing.
QString Field(const QByteArray& line, int start, int length);
// The same, not trimmed.
QString RawField(const QByteArray& line, int start, int length);

// True when the text is not empty and holds only the digits 0-9.
bool IsDigits(const QString& text);

// True when the line holds nothing but blanks (the full-width blank too), tabs and control
// characters (an empty one too).
bool IsBlank(const QByteArray& line);

struct DigitField;

// What the fields of a line of a payment file hold, judged by its bytes: blanks are text, a
// control byte that text still follows breaks the line there, and nothing after it is read.
// Characters are told apart from the start of the line, so a double-byte character that
// straddles a field's edge has a byte inside it.
class Text {
public:
    explicit Text(const QByteArray& line);
    // The bytes read: the line's text up to where it breaks.
    const QByteArray& bytes() const { return bytes_; }
    // True when the whole line IsBlank.
    bool blank() const { return blank_; }
    // True when the line breaks at or before byte last: a field there may have lost bytes.
    bool brokenBy(int last) const { return brokenAt_ > 0 && brokenAt_ <= last; }
    // How many bytes of the field the text holds.
    int held(int start, int length) const;
    bool holds(int start, int length) const { return held(start, length) == length; }
    // Field: decoded and trimmed.
    QString field(int start, int length) const { return Field(bytes_, start, length); }
    // The bytes the text holds of the field, less the blanks that end them.
    QByteArray begun(int start, int length) const;

    // A field of digits: a date, an amount, a code.
    enum class Digits {
        Whole,   // digits to its last byte, leading blanks allowed
        Blank,   // blanks across it
        // Digits or blanks that the end of the text, blanks (a full-width one too) or a character
        // outside ASCII follow, or such a character right where the field begins: what is glued
        // after a cut (a character at the line's first byte is text)
        Cut,
        Broken,  // anything else: blanks between its digits, or another byte (a letter)
    };
    DigitField judge(int start, int length) const;
    Digits digits(int start, int length) const;
    // True when the field holds nothing but blanks (the full-width blank too) and bytes outside
    // ASCII that are no character, or nothing.
    bool blankIn(int start, int length) const;
    // The first byte of the field outside ASCII, a character's that straddles its start too
    // (1-based); 0 none.
    int outsideAsciiAt(int start, int length) const;
    // A word field judged against the one word it may hold ("POST"): the word, text that is no
    // start of it, cut (blanks alone or a start of the word that the text ends in), or damaged (a
    // start of the word that a byte outside ASCII follows, blanks between allowed, a full-width
    // blank before any text, a character that straddles the field's start, or a byte outside
    // ASCII that is no character).
    enum class Word { Other, Is, Cut, Damaged };
    Word word(int start, int length, const QByteArray& word) const;
    // True when the field holds blanks, or a start of the word followed by blanks, but not the
    // word itself; the text may end inside it, or at a byte outside ASCII that is no character.
    // Its characters are those Field reads.
    bool beginsWord(int start, int length, const QByteArray& word) const;
    // True when the text holds the code to its last byte, not cut short nor damaged after its
    // digits (a blank between them too). Blanks across it are no code on a transfer record
    // (transfer), nor after a field of digits before it (of those given) that was cut short; nor
    // is a transfer's code damaged before any digit.
    bool codeWhole(int start, int length, const QList<QPair<int, int>>& fields, bool transfer) const;
    // What a code that is not whole holds of its start: its digits, "" when it holds none.
    QByteArray codeBegun(int start, int length) const;
    // True when one of the fields of digits (start, length) that begin before byte `before` is Cut.
    bool anyCut(const QList<QPair<int, int>>& fields, int before = INT_MAX) const;
    // A field a layout reads, with the reason a record whose field is damaged gets: a field of
    // digits, or a text field (text) that only a byte outside ASCII damages.
    struct Read {
        int at, length;
        QString reason;
        bool text = false;
    };
    // The first byte of the fields that damages one (1-based; 0 none), and the reason of the field
    // it stands in.
    int firstDamage(const QList<Read>& fields, QString* reason) const;

private:
    bool fullWidthBlankAt(qsizetype i) const;
    // A byte outside ASCII that is no part of a double-byte character.
    bool loneAt(qsizetype i) const;
    QByteArray bytes_;
    QByteArray second_;  // per byte: 1 when it is the second byte of a double-byte character
    int brokenAt_ = 0;   // the first control byte that text follows, 1-based; 0 none
    bool blank_ = false;
};

// A field of digits as Text::judge finds it.
struct DigitField {
    Text::Digits state = Text::Digits::Cut;
    int lead = 0;           // the blanks before its digits (bytes)
    QByteArray digits;      // the digits that follow them, up to the first other byte
    // The first byte that is neither a digit nor a blank (a full-width blank is one), 1-based; 0 none.
    int damagedAt = 0;
    bool followsDigits = false;  // that byte follows its digits, blanks between allowed
    // What it holds may be (the start of) digits: anything but text, blanks between digits, or
    // digits that such a byte follows; digits that a damaging byte follows were cut there.
    bool mayBeDigits() const { return state != Text::Digits::Broken || followsDigits; }
};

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
