/*
 * Compacts the school database, then adds what the catalogue lists and the file lacks: columns,
 * tables and indexes. RunSchemaUpkeep and ApplyStartAdditions walk the same list from sequence()
 * and end in the same helpers. The first works on a path, opens the file anew for each step, shows
 * column and table failures and goes on; the second works on an open database, stays silent and
 * stops at the first failure. The helpers look before they add, so a repeated run skips what is
 * done and tries again what failed.
 */
#include "SchemaUpkeep.h"

#include "DbEngine.h"
#include "Folders.h"
#include "MessagePort.h"
#include "SchemaCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>

namespace schema {

namespace {

// The hourglass while a table step works, when there is a screen.
class WaitCursor {
public:
    WaitCursor()
    {
        // The cast gives null both without an application object and under a plain
        // QCoreApplication, where there is no cursor to change.
        active_ = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        if (active_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }
private:
    bool active_ = false;
};

// Runs `work` inside a savepoint: all of it or nothing.
template <typename F>
bool atomically(dbe::Database& db, F work)
{
    if (!db.exec("SAVEPOINT upkeep_step"))
        return false;
    if (!work()) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so the RELEASE has to end
        // it. Both run before the caller can ask lastError(), which is why work() must keep its
        // own error text before it returns false.
        db.exec("ROLLBACK TO upkeep_step");
        db.exec("RELEASE upkeep_step");
        return false;
    }
    return db.exec("RELEASE upkeep_step");
}

// Adds what the step's tables lack, with one savepoint per table: when a column or one of its two
// labels fails, that table gets none of the step's columns, while tables done earlier in the loop
// keep theirs.
bool addStepColumns(dbe::Database& db, int step, QString* error)
{
    for (const ColumnStep& cs : ColumnSteps()) {
        if (cs.step != step)
            continue;
        const TableDef* def = FindSchoolTable(cs.table);
        const QString stored = db.findTable(cs.table);
        if (stored.isEmpty()) {
            if (error) *error = QStringLiteral("no table %1").arg(cs.table);
            return false;
        }
        const QStringList existing = db.fieldNames(stored);
        QString failure;
        const bool ok = atomically(db, [&] {
            for (const ColumnDef& c : def->addedColumns(step)) {
                // The database resolves column names without regard to case, so a field that
                // differs only in case already serves every statement.
                if (existing.contains(c.name, Qt::CaseInsensitive))
                    continue;
                // The field has to exist before its labels can be set. A column that was already
                // there is skipped together with its labels.
                if (!db.addField(stored, {c.name, c.type, c.size}) ||
                    !db.setProperty(stored, c.name, "Description", dbe::PropType::Text, c.label) ||
                    !db.setProperty(stored, c.name, "Caption", dbe::PropType::Memo, c.label)) {
                    failure = db.lastError();
                    return false;
                }
            }
            return true;
        });
        if (!ok) {
            // An empty `failure` means the savepoint statements themselves failed, so their error
            // is still the last one.
            if (error) *error = failure.isEmpty() ? db.lastError() : failure;
            return false;
        }
    }
    return true;
}

// Makes the table with its step 0 columns only; later columns come from addStepColumns when the
// sequence reaches their step. A table that exists is left as it is, whatever columns it has.
bool makeSystemTable(dbe::Database& db, const TableDef& def, QString* error)
{
    if (db.hasTable(def.name))
        return true;
    QString failure;
    const bool ok = atomically(db, [&] {
        if (!db.createTable(def.name, def.firstFields())) {
            failure = db.lastError();
            return false;
        }
        // The property goes on the text and memo fields once the table exists. Its result is not
        // looked at, so a refusal does not undo the table.
        if (def.name == QLatin1String("RemarkSave")) {
            for (const dbe::Field& f : db.fields(def.name))
                if (f.type == dbe::FieldType::Text || f.type == dbe::FieldType::Memo)
                    db.setProperty(def.name, f.name, "UnicodeCompression", dbe::PropType::Boolean, true);
        }
        return true;
    });
    if (!ok && error)
        *error = failure.isEmpty() ? db.lastError() : failure;
    return ok;
}

// Works without a savepoint: indexes made before a refused one stay, and the next run skips them
// by name and goes on from there.
bool makeStudentIndexes(dbe::Database& db, QString* error)
{
    const QString stored = db.findTable("StudentMaster");
    if (stored.isEmpty()) {
        if (error) *error = QStringLiteral("no table StudentMaster");
        return false;
    }
    const QStringList names = db.indexNames(stored);
    for (const dbe::Index& idx : StudentIndexes()) {
        if (names.contains(idx.name))
            continue;
        if (!db.createIndex(stored, idx)) {
            if (error) *error = db.lastError();
            return false;
        }
    }
    return true;
}

// missingTables: a table that does not exist is no failure (an older database without it).
bool makeWorkIndexes(dbe::Database& db, bool missingTables, QString* error)
{
    for (const RetiredIndex& ri : RetiredWorkIndexes()) {
        if (!db.indexNames(ri.table).contains(ri.name, Qt::CaseInsensitive))
            continue;
        if (!db.dropIndex(ri.table, ri.name)) {
            if (error) *error = db.lastError();
            return false;
        }
    }
    for (const TableIndex& ti : WorkIndexes()) {
        const QString stored = db.findTable(ti.table);
        if (stored.isEmpty()) {
            // The upkeep passes true and skips the table; a new database passes false, because
            // there a missing table is an error.
            if (missingTables)
                continue;
            if (error) *error = QStringLiteral("no table ") + ti.table;
            return false;
        }
        if (db.indexNames(stored).contains(ti.index.name, Qt::CaseInsensitive))
            continue;
        if (!db.createIndex(stored, ti.index)) {
            if (error) *error = db.lastError();
            return false;
        }
    }
    return true;
}

const TableStep* tableStep(const QString& table)
{
    for (const TableStep& ts : TableSteps())
        if (ts.table.compare(table, Qt::CaseInsensitive) == 0)
            return &ts;
    return nullptr;
}

// Gives the first table of the step, enough to tell column steps from the rest and to head the
// failure text. Empty means no column step has this number.
QString columnStepTable(int step)
{
    for (const ColumnStep& cs : ColumnSteps())
        if (cs.step == step)
            return cs.table;
    return QString();
}

// The sequence of steps 3 to 19: a column step, a table step or the index step.
struct Step {
    enum Kind { Columns, Table, Indexes, WorkIndexes } kind;
    int number;
    // Only Table steps act on this name. Columns steps go by `number`, and the two index kinds use
    // it just for error text.
    QString table;
};

QList<Step> sequence()
{
    // For n = 3 a column step is found and the table steps are not asked. For n = 9 there is no
    // column step, so the table steps of that number are added. For n = 19 two entries follow, the
    // StudentMaster indexes before the work indexes.
    QList<Step> out;
    for (int n = 3; n <= 19; ++n) {
        if (n == 19) {
            out << Step{Step::Indexes, n, "StudentMaster"};
            out << Step{Step::WorkIndexes, n, "FeeResult"};
            continue;
        }
        const QString columnTable = columnStepTable(n);
        if (!columnTable.isEmpty()) {
            out << Step{Step::Columns, n, columnTable};
            continue;
        }
        for (const TableStep& ts : TableSteps())
            if (ts.step == n)
                out << Step{Step::Table, n, ts.table};
    }
    return out;
}

}  // namespace

QString CompactionTempPath(const QString& dbPath, const QDate& day)
{
    // For "D/dovura.mdb" `at` is 2, so left(2) keeps "D/" and the copy lands in the same folder as
    // the database.
    const int at = dbPath.indexOf(QLatin1String("Dovura.mdb"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    return dbPath.left(at) + "School_" + day.toString("yyyyMMdd") + ".mdb";
}

bool CompactSchoolDatabase(const QString& dbPath, const QDate& day)
{
    const QString temp = CompactionTempPath(dbPath, day);
    if (temp.isEmpty())
        return false;
    return dbe::compactInPlace(dbPath, temp);
}

bool EnsureColumnsOfStep(int step, const QString& dbPath, QString* shown)
{
    const QString table = columnStepTable(step);
    if (table.isEmpty() || !QFileInfo(dbPath).isFile())
        return true;  // nothing to work on; the connection that follows reports a missing file
    QString error;
    bool ok = false;
    // `db` lives only in this if statement, so the file is closed again before the box below is
    // shown.
    if (auto db = dbe::Database::open(dbPath, &error))
        ok = addStepColumns(*db, step, &error);
    if (!ok) {
        const QString text = table + QStringLiteral(" 欄位初始化失敗！") + "\r" + error;
        if (shown) *shown = text;
        ShowMessage(text, QStringLiteral("檢查"), MsgPort::Icon::Information);
    }
    return ok;
}

bool EnsureCorpCaNoField(const QString& p) { return EnsureColumnsOfStep(3, p); }
bool EnsureFeeReceiveFields(const QString& p) { return EnsureColumnsOfStep(4, p); }
bool EnsureFeeResultFields(const QString& p) { return EnsureColumnsOfStep(5, p); }
bool EnsureFeeResultVirtualAcctFields(const QString& p) { return EnsureColumnsOfStep(6, p); }
bool EnsureStudentMasterFields(const QString& p) { return EnsureColumnsOfStep(7, p); }
bool EnsureOriReceAmtField(const QString& p) { return EnsureColumnsOfStep(8, p); }
bool EnsureFeeReceiveHistoryFields(const QString& p) { return EnsureColumnsOfStep(13, p); }
bool EnsureFeeResultPrintFields(const QString& p) { return EnsureColumnsOfStep(16, p); }

bool EnsureSystemTable(const QString& table, const QString& dbPath, const QString& databaseFolder,
                       QString* shown)
{
    const TableStep* step = tableStep(table);
    const TableDef* def = FindSchoolTable(table);
    // A name without a table step or a definition returns false with no box and leaves `shown`
    // untouched.
    if (!step || !def)
        return false;
    if (!QFileInfo(databaseFolder).isDir() || !QFileInfo(dbPath).isFile())
        return true;
    WaitCursor wait;
    QString error;
    bool ok = false;
    if (auto db = dbe::Database::open(dbPath, &error))
        ok = makeSystemTable(*db, *def, &error);
    if (!ok) {
        const QString text = def->name + QStringLiteral(" Table初始化失敗！") + "\r" + error;
        if (shown) *shown = text;
        ShowMessage(text, QStringLiteral("檢查"), MsgPort::Icon::Information);
    }
    return ok;
}

bool EnsureFeeReceiveUpdateTable(const QString& p, const QString& f) { return EnsureSystemTable("FeeReceiveUpdate", p, f); }
bool EnsureClassUpgradeTable(const QString& p, const QString& f) { return EnsureSystemTable("ClassUpgrade", p, f); }
bool EnsureFixRecordTable(const QString& p, const QString& f) { return EnsureSystemTable("FixRecord", p, f); }
bool EnsureFeeReceiveHistoryTable(const QString& p, const QString& f) { return EnsureSystemTable("FeeReceiveHistory", p, f); }
bool EnsureFeeResultPrintTable(const QString& p, const QString& f) { return EnsureSystemTable("FeeResultPrint", p, f); }
bool EnsureFeeResultPrintDetailTable(const QString& p, const QString& f) { return EnsureSystemTable("FeeResultPrintDetail", p, f); }
bool EnsureVersionUpdateTable(const QString& p, const QString& f) { return EnsureSystemTable("VersionUpdate", p, f); }
bool EnsureRemarkSaveTable(const QString& p, const QString& f) { return EnsureSystemTable("RemarkSave", p, f); }

bool EnsureWorkIndexes(const QString& dbPath)
{
    if (!QFileInfo(dbPath).isFile())
        return true;
    auto db = dbe::Database::open(dbPath);
    return db && makeWorkIndexes(*db, true, nullptr);
}

void EnsureStudentIndexes(const QString& dbPath)
{
    if (!QFileInfo(dbPath).isFile())
        return;
    if (auto db = dbe::Database::open(dbPath))
        makeStudentIndexes(*db, nullptr);
}

UpkeepReport RunSchemaUpkeep(const QString& dbPath, const QString& folder)
{
    const QString databaseFolder = folder.isEmpty() ? InstallPath(FolderName::Database) : folder;
    UpkeepReport report;
    report.compacted = CompactSchoolDatabase(dbPath);
    // A file that is no database at all gets one message instead of one per step.
    if (QFileInfo(dbPath).isFile()) {
        QString error;
        // The opened database is a temporary that ends with this condition, so no handle is held
        // while the steps open the file themselves. A missing file skips this test, and the steps
        // then find nothing to do.
        if (!dbe::Database::open(dbPath, &error)) {
            const QString text = dbPath + QStringLiteral(" 資料庫無法開啟！") + "\r" + error;
            ShowMessage(text, QStringLiteral("檢查"), MsgPort::Icon::Information);
            report.failures << text;
            return report;
        }
    }
    for (const Step& s : sequence()) {
        QString shown;
        bool ok = true;
        switch (s.kind) {
        case Step::Columns: ok = EnsureColumnsOfStep(s.number, dbPath, &shown); break;
        case Step::Table: ok = EnsureSystemTable(s.table, dbPath, databaseFolder, &shown); break;
        // The index steps leave `ok` true, so a refused index does not reach the report.
        case Step::Indexes: EnsureStudentIndexes(dbPath); break;
        case Step::WorkIndexes: EnsureWorkIndexes(dbPath); break;
        }
        if (!ok)
            report.failures << shown;
    }
    return report;
}

// Same order as RunSchemaUpkeep, but an index failure counts here too. Steps already done are not
// undone, so after false the caller holds a partly extended database.
bool ApplyStartAdditions(dbe::Database& db, QString* error)
{
    for (const Step& s : sequence()) {
        QString e;
        bool ok = true;
        switch (s.kind) {
        case Step::Columns: ok = addStepColumns(db, s.number, &e); break;
        case Step::Table: ok = makeSystemTable(db, *FindSchoolTable(s.table), &e); break;
        case Step::Indexes: ok = makeStudentIndexes(db, &e); break;
        case Step::WorkIndexes: ok = makeWorkIndexes(db, false, &e); break;
        }
        if (!ok) {
            // The two-text arg() fills %2 and %3 in one pass, so a percent sign inside the reason
            // is not taken for a placeholder.
            if (error) *error = QStringLiteral("step %1 (%2): %3").arg(s.number).arg(s.table, e);
            return false;
        }
    }
    return true;
}

}  // namespace schema
