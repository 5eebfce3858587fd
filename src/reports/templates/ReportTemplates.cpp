/*
 * Builds spreadsheet templates from layouts held in code and keeps a folder of them current
 * without overwriting files that someone edited. A table pairs each template id with the function
 * that returns its sheets, and Save turns those sheets into a workbook. InstallShippedTemplates
 * reads a text record of digests first, uses it to decide for each file whether to make, replace
 * or keep it, and writes the record back last. Where the record cannot decide, or a rebuilt layout
 * must be compared, the helpers look into the file as a zip package.
 */
#include "ReportTemplates.h"

#include "ShippedTemplates.h"
#include "TemplateLook.h"
#include "Workbook.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryDir>
#include <zip.h>

#include <functional>

namespace templates {

namespace {

struct Entry {
    const char* id;
    QList<SheetLayout> (*layout)();
};

// The order here is the order of ShippedTemplateIds and of the paths in the install result. The
// layout is a function pointer, so no sheet is built until a template is written.
const Entry kEntries[] = {
    {"Report_01", LayoutReport01}, {"Report_02", LayoutReport02}, {"Report_03", LayoutReport03},
    {"Report_04", LayoutReport04}, {"Report_05", LayoutReport05}, {"Report_06", LayoutReport06},
    {"Report_07", LayoutReport07}, {"Report_08", LayoutReport08}, {"Report_09", LayoutReport09},
    {"Report_10", LayoutReport10}, {"Report_11", LayoutReport11}, {"Report_12", LayoutReport12},
    {"Report_13", LayoutReport13}, {"Report_14", LayoutReport14}, {"Report_15", LayoutReport15},
    {"Report_16", LayoutReport16}, {"Report_17", LayoutReport17}, {"Report_18", LayoutReport18},
    {"Report_19", LayoutReport19}, {"Report_20", LayoutReport20}, {"Report_21", LayoutReport21},
    {"Preview_01", LayoutPreview01}, {"Birthday", LayoutBirthday},
};

// A workbook of the given sheets, the first active.
bool Save(const QList<SheetLayout>& sheets, const QString& path, QString* error)
{
    xlsx::Workbook wb;
    for (int i = 0; i < sheets.size(); ++i) {
        // The new workbook already has sheet 1, so the first layout takes it over and only later
        // layouts add sheets. With two layouts the result has two sheets, not three.
        xlsx::Sheet s = i == 0 ? wb.sheet(1) : wb.addSheet(sheets[i].name);
        if (i == 0)
            wb.renameSheet(1, sheets[i].name);
        LayOut(s, sheets[i]);
        s.selectCell(1, 1);
    }
    wb.setActiveSheet(1);
    if (wb.saveAs(path))
        return true;
    if (error)
        *error = wb.errorText();
    return false;
}

// SHA-256 as 64 hex digits, or empty when the file cannot be opened. ReadRecord never yields an
// empty digest, so an unreadable file does not match its entry and is kept.
QByteArray Digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

// The exists flag tells an empty record from one that could not be opened; InstallShippedTemplates
// judges unlisted files differently in the two cases.
QHash<QString, QByteArray> ReadRecord(const QString& folder, bool* exists)
{
    QHash<QString, QByteArray> record;
    QFile f(QDir(folder).filePath(kShippedRecordName));
    *exists = f.open(QIODevice::ReadOnly);
    if (!*exists)
        return record;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // Trimming also drops a carriage return. A blank line, or a name with nothing after its
        // tab, gives one part and is skipped; for a repeated name the last line wins.
        const QList<QByteArray> parts = line.trimmed().split('\t');
        if (parts.size() == 2)
            record.insert(QString::fromUtf8(parts[0]), parts[1]);
    }
    return record;
}

bool WriteRecord(const QString& folder, const QHash<QString, QByteArray>& record)
{
    // A QHash has no fixed order, so the names are sorted to give the same record the same bytes
    // on each run.
    QStringList names = record.keys();
    names.sort();
    QByteArray text;
    for (const QString& n : names)
        text += n.toUtf8() + '\t' + record.value(n) + '\n';
    // QSaveFile replaces the old record only on commit, so a failed open or write leaves the
    // previous one in place.
    QSaveFile f(QDir(folder).filePath(kShippedRecordName));
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() && f.commit();
}

// A package that no office program saved: our own writer leaves out the document properties.
bool NeverSavedByAnOfficeProgram(const QString& path)
{
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    // A file that does not open as a zip cannot be shown to be the setup's, so it counts as
    // someone else's and is kept.
    if (!za)
        return false;
    bool props = false;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n && !props; ++i) {
        const char* name = zip_get_name(za, zip_uint64_t(i), 0);
        props = name && QByteArray(name).startsWith("docProps/");
    }
    zip_close(za);
    return !props;
}

// The same parts in the same order with the same contents (sizes and checksums): what differs
// between two makings of one layout is only the packing time.
bool SameParts(const QString& a, const QString& b)
{
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(a).constData(), ZIP_RDONLY, &err);
    zip_t* zb = za ? zip_open(QFile::encodeName(b).constData(), ZIP_RDONLY, &err) : nullptr;
    // Any failure to open or stat gives false, which makes the caller write the template again.
    // Equal entry counts are checked first, so one index serves both packages.
    bool same = za && zb && zip_get_num_entries(za, 0) == zip_get_num_entries(zb, 0);
    for (zip_int64_t i = 0; same && i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t sa, sb;
        same = zip_stat_index(za, zip_uint64_t(i), 0, &sa) == 0 && zip_stat_index(zb, zip_uint64_t(i), 0, &sb) == 0 &&
               qstrcmp(sa.name, sb.name) == 0 && sa.size == sb.size && sa.crc == sb.crc;
    }
    if (zb) zip_close(zb);
    if (za) zip_close(za);
    return same;
}

}  // namespace

QStringList ShippedTemplateIds()
{
    QStringList ids;
    for (const Entry& e : kEntries)
        ids << QString::fromLatin1(e.id);
    return ids;
}

// The id is compared with case. The folder must already exist; both callers that take a folder
// from outside create it first.
bool MakeShippedTemplate(const QString& id, const QString& folder, QString* error)
{
    for (const Entry& e : kEntries)
        if (id == QLatin1String(e.id))
            return Save(e.layout(), QDir(folder).filePath(xlsx::TemplateFileName(id)), error);
    if (error)
        *error = QString("沒有報表格式「%1」。").arg(id);
    return false;
}

bool MakeShippedTemplates(const QString& folder, QString* error)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QString("無法建立資料夾「%1」。").arg(folder);
        return false;
    }
    // Starts empty, so the record ends up with the shipped names only. It is written after the
    // last template is saved; the first failure returns before that.
    QHash<QString, QByteArray> record;
    for (const Entry& e : kEntries) {
        const QString id = QString::fromLatin1(e.id);
        if (!MakeShippedTemplate(id, folder, error))
            return false;
        const QString name = xlsx::TemplateFileName(id);
        // The digest is taken from the saved file, since the packing time makes the bytes differ
        // from one making to the next.
        record.insert(name, Digest(QDir(folder).filePath(name)));
    }
    if (!WriteRecord(folder, record)) {
        if (error)
            *error = QString("無法寫入「%1」。").arg(QDir(folder).filePath(kShippedRecordName));
        return false;
    }
    return true;
}

// A failure on one template is noted in the result and the loop goes on to the next.
TemplateInstall InstallShippedTemplates(const QString& folder)
{
    TemplateInstall out;
    if (!QDir().mkpath(folder)) {
        out.failed << folder + QStringLiteral(": 無法建立資料夾");
        return out;
    }
    bool recorded = false;
    QHash<QString, QByteArray> record = ReadRecord(folder, &recorded);
    for (const Entry& e : kEntries) {
        const QString id = QString::fromLatin1(e.id);
        const QString name = xlsx::TemplateFileName(id);
        const QString file = QDir(folder).filePath(name);
        const bool exists = QFileInfo::exists(file);
        if (exists) {
            // A listed file must still match its digest. An unlisted one is the setup's only when
            // there was no record at all and its package has no document properties.
            const bool ours = record.contains(name) ? record.value(name) == Digest(file)
                                                    : !recorded && NeverSavedByAnOfficeProgram(file);
            if (!ours) {
                out.kept << file;
                // While the file exists, later runs find it unlisted and keep it. Once it is
                // deleted it counts as missing and is made and recorded anew.
                record.remove(name);  // the school's file: never the setup's again
                continue;
            }
        }
        QString error;
        if (exists) {
            // The setup's own file is made again only when the current layout differs from it.
            QTemporaryDir scratch;
            if (!scratch.isValid() || !MakeShippedTemplate(id, scratch.path(), &error)) {
                out.failed << file + ": " + (error.isEmpty() ? QStringLiteral("無法建立暫存資料夾") : error);
                continue;
            }
            if (SameParts(scratch.filePath(name), file)) {
                // Gives a file from a folder without a record its first entry. The file itself is
                // untouched, so it appears in no result list.
                record.insert(name, Digest(file));
                continue;
            }
        }
        if (!MakeShippedTemplate(id, folder, &error)) {
            out.failed << file + ": " + error;
            continue;
        }
        record.insert(name, Digest(file));
        (exists ? out.replaced : out.made) << file;
    }
    if (!WriteRecord(folder, record))
        out.failed << QDir(folder).filePath(kShippedRecordName) + QStringLiteral(": 無法寫入");
    return out;
}

}  // namespace templates
