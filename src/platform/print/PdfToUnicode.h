#pragma once
// Qt's PDF writer names each embedded glyph by the lowest code point that the font maps to it.
// The CJK fonts give an ideograph's glyph to its look-alike radical too, so text taken from the
// PDF (copy, search, pdftotext) would read 月 as the radical U+2F49 and 長 as U+2ED1, and the
// ideographic space as an em space. This puts the characters the reports print back.
#include <QByteArray>
#include <QHash>

namespace PdfToUnicode {

// The look-alike code points of the report font and the characters they stand for.
const QHash<uint, uint>& lookAlikes();

// Rewrites the destinations of every ToUnicode character map in `pdf` in place; every hex
// code keeps its length, so the file's cross-reference offsets stay right. Returns how many
// codes were changed.
int repair(QByteArray& pdf);

}  // namespace PdfToUnicode
