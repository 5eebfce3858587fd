#pragma once
// The slip work table WorkFeeResultVirtual of the slips' work database, made again empty in
// the layout a print needs, and the rows a print writes into it.
#include "DbEngine.h"

#include <QList>
#include <QMap>
#include <QString>
#include <memory>

// The 67 fields of the bank layout, in order (all text but LIST_SEQ, a currency field).
const QList<dbe::Field>& BankSlipWorkFields();

// The 108 fields of the school layout: the first 55 of the bank layout, then their twins ending
// "_A" (the second slip of a page) but for CLASS_NO and LIST_SEQ.
const QList<dbe::Field>& SchoolSlipWorkFields();

// The slips' work database (that of the report automation; the per-user default otherwise).
QString SlipWorkDatabasePath();

// Throws the table away and makes it again, empty, with `fields` (zero-length texts allowed).
// False after telling the user ("列印工作檔開啟失敗！" or "列印工作檔初始化失敗！" and the
// engine's message, title "檢查"); the old table is then left as it was.
bool CreateSlipWorkTable(const QString& dbPath, const QString& table, const QList<dbe::Field>& fields);
inline bool CreateBankSlipWorkTable(const QString& dbPath)
{
    return CreateSlipWorkTable(dbPath, QStringLiteral("WorkFeeResultVirtual"), BankSlipWorkFields());
}

// Writes rows into one work table inside one transaction of the work database.
class SlipWorkWriter {
public:
    using Row = QMap<QString, QString>;  // fields not named stay NULL
    SlipWorkWriter(const QString& dbPath, const QString& table, const QList<dbe::Field>& fields);
    bool ok() const { return ok_; }
    bool add(const Row& row);
    bool commit();
    QString error() const { return error_; }
private:
    std::unique_ptr<dbe::Database> db_;
    QString sql_;
    QList<dbe::Field> fields_;
    bool ok_ = false;
    QString error_;
};
