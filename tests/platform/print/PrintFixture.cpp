/*
 * Supports print tests from both ends: it fills SQLite tables with the columns a printed form
 * reads, and it examines the finished PDF. For the second part it runs the command-line tools
 * pdftotext, pdftoppm, pdffonts and zbarimg, then works on their text, XML or grey images.
 * Positions go in and out in millimetres and are turned into pixels by the chosen dpi. Failures
 * are reported to the running test, after which a reader returns what it has so far, often an
 * empty list.
 */
#include "PrintFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QSet>
#include <QXmlStreamReader>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <vector>

namespace PrintFixture {

namespace {

// The number is padded to at least width digits and the suffix follows it: FEE_CODE_ from 1 to 12
// with "_A" runs from FEE_CODE_01_A to FEE_CODE_12_A.
QStringList numbered(const QString& stem, int from, int to, const QString& suffix = QString(),
                     int width = 2)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << stem + QString::number(i).rightJustified(width, '0') + suffix;
    return out;
}

// The columns of one slip. The suffix goes on every name except CLASS_NO and LIST_SEQ; a second
// block in the same table must leave those two out, or their names would occur twice.
QStringList commonBlock(const QString& s = QString(), bool withKeys = true)
{
    QStringList c{"CORP_TITLE" + s, "CLASS_TERM_TITLE" + s, "LIST_TITLE" + s, "DATA_SEQ" + s,
                  "STUD_NAME" + s, "STUD_NO" + s};
    if (withKeys)
        c << "CLASS_NO";
    c << "CLASS_NAME" + s;
    if (withKeys)
        c << "LIST_SEQ";
    c << "CORP_TEL" + s << "RECE_DUE_DATE" + s;
    c << numbered("FEE_CODE_", 1, 12, s) << numbered("FEE_AMT_", 1, 12, s);
    c << "TTL_AMT" + s << "TTL_AMT_C" + s << "PRN_MARK" + s << "SIGN_CAPT" + s;
    c << numbered("SIGN_TITLE_", 1, 3, s) << numbered("SIGN_NAME_", 1, 3, s);
    c << numbered("LIST_MARK_", 1, 4, s);
    // Width 1 leaves the digit unpadded, so these are BAR_CODE_11 to BAR_CODE_13 and BAR_CODE_21
    // to BAR_CODE_23.
    c << numbered("BAR_CODE_1", 1, 3, s, 1) << numbered("BAR_CODE_2", 1, 3, s, 1);
    return c;
}

// A failed statement is reported with its SQL, but the ASSERT leaves just this function; the
// caller goes on to its next statement.
void exec(sqlite3* db, const QString& sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    ASSERT_EQ(rc, SQLITE_OK) << (err ? err : "") << " in " << sql.toStdString();
}

// Returns the standard output alone. A program that cannot be started also ends in the failure
// branch, and the exit code is not looked at, so callers judge by the output or by the file that
// should have been made.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A Gaussian blur of a grey image, sigma in pixels, over three sigmas each side; the border
// is taken as repeated.
QImage blurred(const QImage& source, qreal sigma)
{
    // A Gaussian can be applied along the rows and then along the columns with the same result,
    // which costs two short sums per pixel in place of one over a whole square. With sigma 1.5 the
    // radius is 5 and the kernel has 11 values.
    const QImage in = source.convertToFormat(QImage::Format_Grayscale8);
    const int radius = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<double> kernel(size_t(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[size_t(i + radius)] = std::exp(-(i * i) / (2 * sigma * sigma));
    // With weights that sum to 1 an even area keeps its grey value.
    for (double& k : kernel)
        k /= sum;
    const int w = in.width(), h = in.height();
    // The result of the first pass stays in double, so rounding happens once, at the end.
    std::vector<double> across(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uchar* line = in.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            double v = 0;
            for (int i = -radius; i <= radius; ++i)
                v += kernel[size_t(i + radius)] * line[std::clamp(x + i, 0, w - 1)];
            across[size_t(y) * size_t(w) + size_t(x)] = v;
        }
    }
    QImage out(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        uchar* line = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            double v = 0;
            for (int i = -radius; i <= radius; ++i)
                v += kernel[size_t(i + radius)] * across[size_t(std::clamp(y + i, 0, h - 1)) * size_t(w) + size_t(x)];
            line[x] = uchar(std::clamp(int(std::lround(v)), 0, 255));
        }
    }
    return out;
}

// The distances from a page's edges to what `marks` holds, in mm; the page's size each way
// when it holds nothing.
QMarginsF marginsOf(const QRectF& marks, const QSizeF& page)
{
    if (marks.isNull())
        return QMarginsF(page.width(), page.height(), page.width(), page.height());
    // The right and bottom of a QRectF are its true edges, so no pixel correction is needed here.
    return QMarginsF(marks.left(), marks.top(), page.width() - marks.right(),
                     page.height() - marks.bottom());
}

}  // namespace

QStringList bankSlipColumns()
{
    return commonBlock() << numbered("FEE_AMT_DESC_", 1, 7)
                         << QStringList{"BAR_CODE_DESC", "BAR_CODE_YN", "STUD_AMT", "STUD_AMT_01",
                                        "STUD_AMT_02"};
}

// Two slips in one row: the second block repeats the columns with "_A" and shares the keys of the
// first.
QStringList schoolSlipColumns() { return commonBlock() << commonBlock("_A", false); }

QStringList feeSlipColumns()
{
    QStringList c{"CORP_TITLE", "CLASS_TERM_TITLE", "LIST_TITLE", "DATA_SEQ", "STUD_NAME",
                  "STUD_NO", "CLASS_NAME", "CORP_TEL", "RECE_DUE_DATE"};
    c << numbered("FEE_CODE_", 1, 12) << numbered("FEE_AMT_", 1, 12);
    c << "TTL_AMT" << "PRN_MARK" << "SIGN_CAPT" << numbered("SIGN_TITLE_", 1, 3)
      << numbered("SIGN_NAME_", 1, 3) << numbered("LIST_MARK_", 1, 3);
    return c;
}

QStringList cardColumns()
{
    return {"SORT_NO", "BRANCH_DESC", "STUD_NO", "ID_NO", "NAME_CHI", "NAME_ENG", "BIRTH_DATE",
            "ARRI_DATE", "OFF_DATE", "SEX_TYPE_DESC", "BLOOD_TYPE_DESC", "STATUS_CODE",
            "INTR_DATE", "ENTER_COND", "INTR_NAME", "REMK_1", "REMK", "STUD_CARD_NO", "NATI_CODE",
            "BROTHER_NUM", "BROTHER_DESC", "ADDR_DOMI", "ADDR_CONT", "CONT_APPL_CODE_1",
            "CONT_NAME_1", "CONT_TEL_H_1", "CONT_CORP_NAME_1", "CONT_CELL_1", "CONT_TEL_O_1",
            "CONT_EMAIL_1", "CONT_APPL_CODE_2", "CONT_NAME_2", "CONT_TEL_H_2", "CONT_CORP_NAME_2",
            "CONT_CELL_2", "CONT_TEL_O_2", "CONT_EMAIL_2", "REMK_2", "PIC_OLE"};
}

// 97 columns: SORT_NO and four fields for 24 labels. They are grouped by field, BRANCH_DESC_1 to
// BRANCH_DESC_24 before ADDR_DOMI_1, and the numbers are not padded.
QStringList labelColumns()
{
    QStringList c{"SORT_NO"};
    for (const char* stem : {"BRANCH_DESC_", "ADDR_DOMI_", "CONT_NAME_", "DESC_"})
        for (int n = 1; n <= 24; ++n)
            c << QString::fromLatin1(stem) + QString::number(n);
    return c;
}

// Replaces the table if it is there. A record names just the columns it fills; the others stay
// null.
void writeTable(const QString& dbPath, const QString& table, const QStringList& columns,
                const QList<Record>& records)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dbPath).constData(), &db), SQLITE_OK);
    QStringList defs;
    for (const QString& c : columns) {
        // The values of these two columns go into the SQL without quotes, so a record must give
        // them as valid numbers; an empty text would break the statement.
        const bool number = c == "LIST_SEQ" || c == "SORT_NO";
        defs << '"' + c + "\" " + (c == "PIC_OLE" ? "BLOB" : number ? "NUMERIC" : "TEXT COLLATE NOCASE");
    }
    exec(db, "DROP TABLE IF EXISTS \"" + table + '"');
    exec(db, "CREATE TABLE \"" + table + "\" (" + defs.join(", ") + ")");
    exec(db, "BEGIN");
    for (const Record& r : records) {
        QStringList names, values;
        for (auto it = r.begin(); it != r.end(); ++it) {
            // A misspelt key is reported by name here, before SQLite refuses the INSERT for it.
            EXPECT_TRUE(columns.contains(it.key())) << it.key().toStdString() << " not in " << table.toStdString();
            names << '"' + it.key() + '"';
            QString v = it.value();
            // A quote inside a value is doubled, so that it does not end the SQL text: O'Neil
            // becomes O''Neil.
            v.replace('\'', "''");
            values << ((it.key() == "LIST_SEQ" || it.key() == "SORT_NO") ? v : '\'' + v + '\'');
        }
        // SQLite accepts no empty column list, so a record without entries needs this form to make
        // a row.
        exec(db, "INSERT INTO \"" + table + "\" "
                     + (names.isEmpty() ? QString("DEFAULT VALUES")
                                        : "(" + names.join(',') + ") VALUES (" + values.join(',') + ")"));
    }
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// Makes printed text comparable whatever its layout. Compatibility normalisation turns full-width
// "Ａ１" into "A1", and spaces and line breaks are dropped. Expected text that contains either has
// to pass through here too.
QString squash(const QString& text)
{
    const QString s = text.normalized(QString::NormalizationForm_KC);
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (!c.isSpace())
            out += c;
    return out;
}

QString pdfText(const QString& pdf) { return run("pdftotext", {"-enc", "UTF-8", pdf, "-"}); }

QStringList pdfPages(const QString& pdf)
{
    const QString text = pdfText(pdf);
    QStringList pages = text.split('\f');
    // pdftotext ends each page with a form feed, so splitting leaves one blank part after the last
    // page. Just one is removed, so a last page that is truly blank still counts: "A\f\f" gives
    // two pages.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString& p : pages)
        p = squash(p);
    return pages;
}

// Returns one list of codes per area, in the order of the areas. Pages are rendered, blurred if
// asked, and cut into one image per area; a single zbarimg run then reads the images, and its XML
// is assigned back by file name.
QList<QStringList> scanCode39(const QString& pdf, const QList<ScanArea>& areas, int dpi, qreal blurPx)
{
    QList<QStringList> found(areas.size());
    if (areas.isEmpty())
        return found;
    QTemporaryDir dir;
    // An inch is 25.4 mm: at 300 dpi, 10 mm are 118.11 pixels, rounded to 118.
    auto px = [&](qreal mm) { return qRound(mm * dpi / 25.4); };
    auto pixels = [&](const QRectF& mm) {
        return QRect(px(mm.x()), px(mm.y()), px(mm.width()), px(mm.height()));
    };

    // Each page once, over the smallest rectangle that holds its areas (the whole page when
    // one of them is the whole page).
    QMap<int, QRect> bounds;
    QSet<int> wholePages;
    for (const ScanArea& a : areas) {
        // An empty rectangle stands for the whole page.
        if (a.cropMm.isEmpty())
            wholePages.insert(a.page);
        else
            bounds[a.page] = bounds.value(a.page).united(pixels(a.cropMm));
    }
    QSet<int> pages = wholePages;
    for (auto it = bounds.cbegin(); it != bounds.cend(); ++it)
        pages.insert(it.key());
    QMap<int, QImage> images;
    QMap<int, QPoint> origins;
    for (int page : pages) {
        const QString stem = dir.filePath(QString("page%1").arg(page));
        QStringList args{"-r", QString::number(dpi), "-f", QString::number(page), "-l",
                         QString::number(page), "-gray", "-singlefile"};
        QPoint origin;
        // A page asked for both whole and in part is rendered whole, and its origin stays at (0,
        // 0).
        if (!wholePages.contains(page)) {
            const QRect r = bounds[page];
            origin = r.topLeft();
            args << "-x" << QString::number(r.x()) << "-y" << QString::number(r.y()) << "-W"
                 << QString::number(r.width()) << "-H" << QString::number(r.height());
        }
        run("pdftoppm", args << pdf << stem);
        QImage image(stem + ".pgm");
        if (image.isNull()) {
            ADD_FAILURE() << "pdftoppm made no image of page " << page;
            return found;
        }
        // The blur runs before the areas are cut out, so pixels just outside an area still act on
        // its edge.
        images[page] = blurPx > 0 ? blurred(image, blurPx) : image;
        origins[page] = origin;
    }

    // The areas cut out, all read by one zbarimg run.
    QStringList files;
    for (int i = 0; i < areas.size(); ++i) {
        const QImage& image = images[areas[i].page];
        // Areas are measured from the page's corner, but the image may start further in. With an
        // origin at x = 450, an area at x = 500 begins 50 pixels into the image.
        const QImage cut = areas[i].cropMm.isEmpty()
            ? image
            : image.copy(pixels(areas[i].cropMm).translated(-origins[areas[i].page]));
        const QString file = dir.filePath(QString("area%1.pgm").arg(i));
        if (!cut.save(file, "PGM")) {
            ADD_FAILURE() << "cannot write " << file.toStdString();
            return found;
        }
        files << file;
    }
    // The order of the options matters: first all kinds of code are switched off, then Code 39
    // alone is switched on.
    const QString xml =
        run("zbarimg", QStringList{"--quiet", "--xml", "-Sdisable", "-Scode39.enable"} << files);
    QXmlStreamReader reader(xml);
    // The area whose source element is being read. It is -1 before the first one and for a file
    // name not in the list, and data found then is skipped.
    int current = -1;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("source"))
            current = files.indexOf(reader.attributes().value("href").toString());
        else if (reader.name() == QLatin1String("data") && current >= 0)
            found[current] << reader.readElementText().trimmed();
    }
    if (reader.hasError())
        ADD_FAILURE() << "zbarimg output: " << reader.errorString().toStdString();
    // Sorting makes the result independent of the order in which the codes were found. A code
    // found twice stays twice.
    for (QStringList& codes : found)
        codes.sort();
    return found;
}

QStringList scanCode39(const QString& pdf, int page, const QRectF& cropMm, int dpi, qreal blurPx)
{
    return scanCode39(pdf, QList<ScanArea>{{page, cropMm}}, dpi, blurPx).value(0);
}

// Finds barcodes as stacks of rows with exactly the same dark runs, at least 2 mm high, and gives
// the narrowest bar of each in mm. The match is to the pixel: one edge shifted by a pixel starts
// another band, so the bars must be upright and sharp.
QList<qreal> narrowBarsMm(const QImage& image, qreal dpi)
{
    const QImage g = image.convertToFormat(QImage::Format_Grayscale8);
    const int w = g.width();
    const int minBand = qRound(2.0 * dpi / 25.4);
    const int maxGap = qRound(2.0 * dpi / 25.4);  // wider than any space inside a barcode
    struct Band {
        int rows = 0;
        // At -2 a new band cannot pass for the continuation of a row before: in row 0 the row
        // before is -1.
        int lastRow = -2;
        int narrowest = 0;
    };
    std::map<std::vector<int>, Band> bands;  // by the runs (start, length, ...) of a group
    QList<qreal> out;
    // Ends the bands last seen before row - 1. Those high enough give their narrowest bar; shorter
    // ones, such as a line of text, are dropped.
    auto closeBefore = [&](int row) {
        for (auto it = bands.begin(); it != bands.end();) {
            if (it->second.lastRow >= row - 1) {
                ++it;
                continue;
            }
            if (it->second.rows >= minBand)
                out << it->second.narrowest * 25.4 / dpi;
            it = bands.erase(it);
        }
    };
    // Runs one step past the last row so that bands reaching the bottom of the image are closed
    // too; y + 2 lies beyond what any band can have as its last row.
    for (int y = 0; y <= g.height(); ++y) {
        if (y == g.height()) {
            closeBefore(y + 2);
            break;
        }
        // The dark runs of the row in groups apart by more than maxGap: a rule or a text beside
        // a barcode is a group of its own.
        const uchar* line = g.constScanLine(y);
        std::vector<int> runs;
        int narrowest = w;
        auto group = [&] {
            // Each dark run takes two entries, so 40 entries are 20 bars. Code 39 has five bars to
            // a character, which makes this four characters, start and stop included.
            if (runs.size() >= 40) {
                Band& b = bands[runs];
                b.rows = b.lastRow == y - 1 ? b.rows + 1 : 1;
                b.lastRow = y;
                b.narrowest = narrowest;
            }
            runs.clear();
            narrowest = w;
        };
        for (int x = 0; x < w;) {
            if (line[x] >= 128) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < w && line[x] < 128)
                ++x;
            // The last two entries are the start and length of the run before, so their sum is
            // where it ended and the difference is the white gap.
            if (!runs.empty() && from - (runs[runs.size() - 2] + runs.back()) > maxGap)
                group();
            runs.push_back(from);
            runs.push_back(x - from);
            narrowest = std::min(narrowest, x - from);
        }
        // The last group of a row has no gap after it to end it.
        group();
        closeBefore(y);
    }
    return out;
}

// Smoothing is switched off for the rendering, because grey edges would change the widths of the
// bars being measured.
QList<qreal> narrowBarsMm(const QString& pdf, int page, const QRectF& cropMm, int dpi)
{
    QTemporaryDir dir;
    auto px = [&](qreal mm) { return QString::number(qRound(mm * dpi / 25.4)); };
    const QString stem = dir.filePath("bars");
    run("pdftoppm", {"-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page),
                     "-gray", "-aa", "no", "-aaVector", "no", "-singlefile", "-x", px(cropMm.x()), "-y",
                     px(cropMm.y()), "-W", px(cropMm.width()), "-H", px(cropMm.height()), pdf, stem});
    // A whole A4 page at 1200 dpi is about 9921 by 14031 pixels, some 139 million bytes in grey,
    // which is above the default limit of Qt 6. The new limit stays in force for the whole
    // process.
    QImageReader::setAllocationLimit(std::max(QImageReader::allocationLimit(), 1024));  // MB, for 1200 dpi
    const QImage image(stem + ".pgm");
    if (image.isNull()) {
        ADD_FAILURE() << "pdftoppm made no image of page " << page;
        return {};
    }
    return narrowBarsMm(image, dpi);
}

QList<QMarginsF> inkMargins(const QString& pdf, int dpi)
{
    QList<QMarginsF> out;
    QTemporaryDir dir;
    run("pdftoppm", {"-r", QString::number(dpi), "-gray", pdf, dir.filePath("page")});
    // pdftoppm pads the page numbers to one width, so the names sort in page order.
    const QStringList files = QDir(dir.path()).entryList({"page*.pgm"}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        const QImage image = QImage(dir.filePath(f)).convertToFormat(QImage::Format_Grayscale8);
        // The start values lie outside the image the wrong way round, so the first dark pixel sets
        // all four. If right is still -1 afterwards, the page is blank.
        int left = image.width(), top = image.height(), right = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            const uchar* line = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x)
                if (line[x] < 250) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        }
        const qreal mm = 25.4 / dpi;
        // The last dark pixel has a width of its own, hence the + 1. At 254 dpi a pixel is 0.1 mm:
        // ink from pixel 100 to 1999 spans 10 to 200 mm, and on a page 2100 pixels wide both side
        // margins are 10 mm.
        const QRectF marks = right < 0 ? QRectF()
                                       : QRectF(left * mm, top * mm, (right + 1 - left) * mm,
                                                (bottom + 1 - top) * mm);
        out << marginsOf(marks, QSizeF(image.width() * mm, image.height() * mm));
    }
    return out;
}

// Measures from the word boxes in the PDF, so lines, barcodes drawn as shapes and pictures do not
// count, unlike in inkMargins().
QList<QMarginsF> textMargins(const QString& pdf)
{
    QList<QMarginsF> out;
    QTemporaryDir dir;
    const QString html = dir.filePath("words.html");
    run("pdftotext", {"-bbox", "-enc", "UTF-8", pdf, html});
    QFile file(html);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "pdftotext -bbox wrote nothing";
        return out;
    }
    constexpr qreal mm = 25.4 / 72;  // the boxes are in points
    QXmlStreamReader reader(&file);
    QSizeF page;
    QRectF words;
    auto attr = [&](const char* name) { return reader.attributes().value(QLatin1String(name)).toDouble() * mm; };
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType t = reader.readNext();
        if (t == QXmlStreamReader::StartElement && reader.name() == QLatin1String("page")) {
            page = QSizeF(attr("width"), attr("height"));
            // Each page starts with a null rectangle, which united() ignores, so the first word
            // alone sets the box.
            words = QRectF();
        } else if (t == QXmlStreamReader::StartElement && reader.name() == QLatin1String("word")) {
            words = words.united(QRectF(QPointF(attr("xMin"), attr("yMin")), QPointF(attr("xMax"), attr("yMax"))));
        } else if (t == QXmlStreamReader::EndElement && reader.name() == QLatin1String("page")) {
            // Added at the end of the page element, so a page without words gets an entry too and
            // the list stays in step with the pages.
            out << marginsOf(words, page);
        }
    }
    if (reader.hasError())
        ADD_FAILURE() << "pdftotext -bbox output: " << reader.errorString().toStdString();
    return out;
}

// Does nothing unless the environment variable names a folder. QFile::copy() does not overwrite,
// so the copy of an earlier run is removed first; the folder itself has to exist.
void keepForLooking(const QString& pdf, const QString& name)
{
    const QString folder = qEnvironmentVariable("DOVURA_PRINT_KEEP");
    if (folder.isEmpty())
        return;
    const QString target = QDir(folder).filePath(name + ".pdf");
    QFile::remove(target);
    QFile::copy(pdf, target);
}

QStringList pdfFonts(const QString& pdf)
{
    // pdffonts prints a line of headings and a line of dashes first; after those two there is one
    // line per font.
    return run("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
}

}  // namespace PrintFixture
