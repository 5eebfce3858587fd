#pragma once
// Shared text routines: SQL literals, reading numbers out of typed text, cutting and searching text.
#include <QString>

// The SQL literal of a value. Kind 0 (text): trimmed, every "'" doubled, wrapped in "'".
// Kind 1 (number): NumberValue of the value as plain decimal text, unquoted.
// The kind is rounded to a whole number (halves to even); any other kind sets gChkErr to "Y"
// and gives "".
QString SqlLiteral(const QString& value, double kind = 0);
QString SqlLiteral(double value, double kind = 0);

// The number in the value with every blank and comma removed (see NumberText for the reading).
double NumberValue(const QString& value);
// Trims the caller's value in place and reads it with every comma removed.
double AmountValue(QString& value);
// The same for a value that is not kept (a cell's text, a fetched column).
double AmountValue(QString&& value);

// The value cut at its first NUL character, without leading and trailing blanks.
QString TrimText(const QString& value);
// The text with every occurrence of part removed, matched from the left without overlap.
QString RemoveAll(const QString& text, const QString& part = QStringLiteral(" "));
// The text without its "/" characters.
QString RemoveSlashes(const QString& text);

// Flags of NextToken.
enum NextTokenFlag { TokenKeepText = 1, TokenFromEnd = 4 };
// The token before the first separator (after the last one with TokenFromEnd). Unless TokenKeepText is set,
// text becomes what follows (precedes) the separator, or "" when it does not occur.
// *flags (when given) is read first, then set to 0 (found) or 1 (not found). An empty separator
// shows a message and gives "" with text and flags unchanged.
QString NextToken(QString& text, const QString& separator = QStringLiteral(" "), int* flags = nullptr);
// The first word of text (up to the first blank), trimmed; text becomes the rest, trimmed.
QString SplitFirstWord(QString& text);

// The spreadsheet's name of column n (1 = A, 27 = AA, 256 = IV); "" outside 1 to 256.
QString ExcelColumnName(int n);
// True when the path names an existing folder, other than the root, that can be listed.
bool IsUsableFolder(const QString& path);
// True when the path names an existing ordinary, not hidden file; the file name may differ
// in letter case.
bool FileExists(const QString& path);
