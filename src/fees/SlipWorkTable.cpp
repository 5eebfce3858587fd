/*
 * Builds the two field layouts, and makes and fills a work table from whichever layout the caller
 * passes. The same list should go to CreateSlipWorkTable and then to a SlipWorkWriter, because the
 * writer's INSERT names the fields of its list one by one. The writer opens the database for
 * itself and holds one transaction from its constructor to commit(), so the table has to be made
 * before the writer exists.
 */
#include "SlipWorkTable.h"

#include "MessagePort.h"
#include "ReportAutomation.h"
#include "WorkDatabases.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

using dbe::Field;
using dbe::FieldType;

// The list is built on the first call and shared afterwards. Its order matters beyond this table:
// the school layout takes its fields from here by position.
const QList<Field>& BankSlipWorkFields()
{
    static const QList<Field> fields = [] {
        QList<Field> f;
        auto text = [&f](const QString& name, int size = 50) { f.append({name, FieldType::Text, size}); };
        // Pads the counter to two digits: 1 gives 01 and 12 stays 12, so the first fee code is
        // FEE_CODE_01.
        auto two = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
        for (const char* n : {"CORP_TITLE", "CLASS_TERM_TITLE", "LIST_TITLE", "DATA_SEQ", "STUD_NAME", "STUD_NO"})
            text(QLatin1String(n));
        text(QStringLiteral("CLASS_NO"), 20);
        text(QStringLiteral("CLASS_NAME"));
        f.append({QStringLiteral("LIST_SEQ"), FieldType::Currency, 0});
        text(QStringLiteral("CORP_TEL"));
        text(QStringLiteral("RECE_DUE_DATE"));
        for (int k = 1; k <= 12; ++k)
            text(QStringLiteral("FEE_CODE_") + two(k));
        for (int k = 1; k <= 12; ++k)
            text(QStringLiteral("FEE_AMT_") + two(k));
        text(QStringLiteral("TTL_AMT"));
        text(QStringLiteral("TTL_AMT_C"));
        text(QStringLiteral("PRN_MARK"), 250);
        text(QStringLiteral("SIGN_CAPT"));
        for (int k = 1; k <= 3; ++k)
            text(QStringLiteral("SIGN_TITLE_") + two(k));
        for (int k = 1; k <= 3; ++k)
            text(QStringLiteral("SIGN_NAME_") + two(k));
        for (int k = 1; k <= 4; ++k)
            text(QStringLiteral("LIST_MARK_") + two(k));
        for (const char* n : {"BAR_CODE_11", "BAR_CODE_12", "BAR_CODE_13", "BAR_CODE_21", "BAR_CODE_22", "BAR_CODE_23"})
            text(QLatin1String(n));
        // From here on the fields lie past position 55, outside the part the school layout copies.
        // A field inserted above this line would push BAR_CODE_23 out of that copy.
        for (int k = 1; k <= 7; ++k)
            text(QStringLiteral("FEE_AMT_DESC_") + two(k));
        text(QStringLiteral("BAR_CODE_DESC"), 250);
        text(QStringLiteral("BAR_CODE_YN"), 1);
        text(QStringLiteral("STUD_AMT"), 10);
        text(QStringLiteral("STUD_AMT_01"), 10);
        text(QStringLiteral("STUD_AMT_02"), 10);
        return f;
    }();
    return fields;
}

const QList<Field>& SchoolSlipWorkFields()
{
    static const QList<Field> fields = [] {
        QList<Field> f = BankSlipWorkFields().mid(0, 55);
        // The loop walks this copy because it appends to f, and appending to a list while
        // iterating over it would invalidate the iteration.
        const QList<Field> common = f;
        for (Field c : common) {
            // These two have no twin, so 53 of the 55 fields are doubled: 55 + 53 = 108.
            if (c.name == QLatin1String("CLASS_NO") || c.name == QLatin1String("LIST_SEQ"))
                continue;
            c.name += QStringLiteral("_A");
            f.append(c);
        }
        return f;
    }();
    return fields;
}

QString SlipWorkDatabasePath()
{
    const QString configured = ReportApplication::instance().workDatabases().slips;
    return configured.isEmpty() ? schema::WorkDataMdbPath() : configured;
}

bool CreateSlipWorkTable(const QString& dbPath, const QString& table, const QList<Field>& fields)
{
    // The folder has to exist before a database file can be made in it.
    QDir().mkpath(QFileInfo(dbPath).absolutePath());
    if (!QFileInfo::exists(dbPath))
        schema::EnsureMdbFile(dbPath);
    // Override cursors stack, so each way out below restores exactly once, and does so before a
    // message box appears.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    auto done = [](bool result) {
        QGuiApplication::restoreOverrideCursor();
        return result;
    };
    QString error;
    std::unique_ptr<dbe::Database> db = dbe::Database::open(dbPath, &error);
    if (!db) {
        QGuiApplication::restoreOverrideCursor();
        ShowMessage(QStringLiteral("列印工作檔開啟失敗！"), QStringLiteral("檢查"), MsgPort::Icon::Information);
        return false;
    }
    // In one transaction: a failure leaves the old table as it was.
    bool ok = db->begin();
    if (ok && db->hasTable(table))
        ok = db->dropTable(table);
    ok = ok && db->createTable(table, fields);
    // AllowZeroLength applies to text fields, so LIST_SEQ is passed over. Without it a text field
    // can refuse "", which is a different value from NULL.
    for (int i = 0; ok && i < fields.size(); ++i)
        if (fields[i].type == FieldType::Text)
            ok = db->setProperty(table, fields[i].name, QStringLiteral("AllowZeroLength"), dbe::PropType::Boolean, true);
    ok = ok && db->commit();
    if (!ok) {
        // Taken before the rollback, whose own engine call could replace the message.
        const QString message = db->lastError();
        db->rollback();
        QGuiApplication::restoreOverrideCursor();
        ShowMessage(QStringLiteral("列印工作檔初始化失敗！") + QChar(13) + message, QStringLiteral("檢查"),
                    MsgPort::Icon::Information);
        return false;
    }
    return done(true);
}

// If opening or begin() fails, ok_ stays false and error_ holds the reason; add() and commit()
// then return false without touching the database.
SlipWorkWriter::SlipWorkWriter(const QString& dbPath, const QString& table, const QList<Field>& fields)
    : fields_(fields)
{
    db_ = dbe::Database::open(dbPath, &error_);
    if (!db_)
        return;
    // Names and marks grow in step, so a list of three fields gives three names and (?,?,?). add()
    // must bind its values in this same order.
    QStringList names, marks;
    for (const Field& f : fields) {
        names << dbe::quoteName(f.name);
        marks << QStringLiteral("?");
    }
    sql_ = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(dbe::quoteName(table), names.join(u','), marks.join(u','));
    ok_ = db_->begin();
    if (!ok_)
        error_ = db_->lastError();
}

// One failed row rolls back the rows added before it as well, and the writer refuses further work.
// Keys of the row that are not in the field list are ignored.
bool SlipWorkWriter::add(const Row& row)
{
    if (!ok_)
        return false;
    QVariantList values;
    values.reserve(fields_.size());
    for (const Field& f : fields_) {
        auto it = row.constFind(f.name);
        // A missing key binds NULL, while a key holding "" binds the empty text. Currency text is
        // read as a whole number: "12" gives 12, and text that is not a whole number gives 0.
        if (it == row.constEnd())
            values << QVariant();
        else if (f.type == FieldType::Currency)
            values << QVariant(it->toLongLong());
        else
            values << QVariant(*it);
    }
    if (!db_->exec(sql_, values)) {
        error_ = db_->lastError();
        db_->rollback();
        ok_ = false;
    }
    return ok_;
}

bool SlipWorkWriter::commit()
{
    if (!ok_)
        return false;
    if (!db_->commit()) {
        error_ = db_->lastError();
        db_->rollback();
        ok_ = false;
    }
    return ok_;
}
