#pragma once
#include <QByteArray>
#include <QString>

// Conversion between text and Windows code page 950 (Big5) bytes, through iconv "CP950".
namespace Big5 {
// Encodes text; a character that has no CP950 form becomes "?" (one byte), as Windows does.
QByteArray encode(const QString& text);
// The characters of the text that have no CP950 form, each once, in the order they come.
QString unencodable(const QString& text);
// Decodes CP950 bytes; an invalid or cut-off sequence becomes "?".
QString decode(const QByteArray& bytes);
}
