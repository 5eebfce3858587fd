/*
 * Finds the next serial file name for a report workbook and spreads comma-separated titles over a
 * fixed byte width. The serial depends only on the files present at the time of the call, so two
 * calls without a save in between return the same path.
 */
#include "ReportNames.h"

#include "RunState.h"
#include "SqlTemplate.h"
#include "basBig5.h"
#include "basComFunc.h"
#include "basDate.h"

#include <QDir>

namespace {
const QString kExtension = QStringLiteral(".xlsx");

// The whole characters from the start that fit in `bytes` bytes, each counted as AnsiLen counts
// it, so a character outside the basic plane is never cut in half.
QString FirstBytes(const QString& text, int bytes)
{
    int used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype len = text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate() ? 2 : 1;
        used += AnsiLen(text.mid(end, len));
        // Stops at the first character that does not fit: 3 bytes hold one double-byte character,
        // not one and a half.
        if (used > bytes)
            break;
        end += len;
    }
    return text.left(end);
}
}  // namespace

QString NextExcelFileNameIn(const QString& folder, const QString& prefix, const QString& rocDate)
{
    const QString stem = prefix + "_" + rocDate;
    const int n = int(stem.size());
    const int ext = int(kExtension.size());
    int highest = 0;
    const QStringList names = QDir(folder).entryList(QStringList{stem + "*" + kExtension}, QDir::Files);
    for (const QString& name : names) {
        if (name.left(n) != stem || name.size() < ext + 3)
            continue;
        if (TrimText(name.right(ext)).toUpper() != kExtension.toUpper())
            continue;
        // The serial: the three characters before the ending; a longer all-digit serial after
        // "_" (from 1000 on) counts whole.
        const QString middle = name.mid(n, name.size() - n - ext);
        int serial = 0;
        bool whole = false;
        // "_1000" is read whole as 1000, where its last three digits would give 0. "_007" is too
        // short for this and is read below as 7.
        if (middle.size() > 4 && middle.startsWith('_')) {
            const int v = middle.mid(1).toInt(&whole);
            if (whole)
                serial = v;
        }
        if (!whole) {
            const QString three = name.mid(name.size() - ext - 3, 3);
            int i = 0;
            while (i < three.size() && three[i].isDigit())
                ++i;
            // Only leading digits count, and none gives 0.
            serial = three.left(i).toInt();
        }
        highest = qMax(highest, serial);
    }
    // Padding never shortens: 7 becomes "008", 999 becomes "1000", and an empty folder starts at
    // "001".
    return QDir(folder).filePath(stem + "_" + QString::number(highest + 1).rightJustified(3, '0') + kExtension);
}

QString NextExcelFileName(const QString& prefix)
{
    return NextExcelFileNameIn(gRptOutputDir, prefix, AdToRocDate(CurrentDateText()));
}

QString SpreadCaption(const QString& text, int width)
{
    const int total = AnsiLen(text);
    if (width < total)
        return FirstBytes(text, width);
    QStringList parts;
    SplitToArray(text, parts, QStringLiteral(","));
    // SplitToArray leaves entry 0 empty, so the titles are 1 to p.
    const int p = int(parts.size()) - 1;
    if (p < 1)
        return text;
    // The p - 1 commas are not printed, so their bytes return to the gaps. Three 4-byte titles
    // make total 14; at width 25, d is 13, each gap g is 4 bytes (two full-width spaces) and the
    // remainder r of 1 goes to the end.
    const int d = (width - total) + (p - 1);
    const int r = d % p;
    const int g = (d - r) / p;
    const QString gap = QString(g / 2, QChar(0x3000)) + (g % 2 ? QStringLiteral(" ") : QString());
    QString out;
    for (int i = 1; i <= p; ++i)
        out += parts[i] + gap;
    return out + QString(r, ' ');
}
