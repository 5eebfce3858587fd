#pragma once
// The check of a save that replaces rows it loaded (delete and insert again): the rows a select
// returns are stamped when the window loads them and read again inside the save's transaction;
// when another office seat changed them in between, the save writes nothing.
//     RowsStamp loaded = StampRows(sql);                       // at load, on pair 1
//     SaveTransaction tx;
//     if (!CheckRowsUnchanged(tx, sql, loaded)) return;        // message shown, tx failed
//     tx.exec("Delete ..."); ...
#include <QByteArray>
#include <QString>
#include <QStringList>

class OdbcReader;
class SaveTransaction;

struct RowsStamp {
    QByteArray digest;  // of every column of every row, in the select's order
    qint64 rows = 0;
    bool ok = false;    // the select ran and every row was read
};

// Adds one row to a stamp being made (for a load that reads the rows itself).
class RowsStamper {
public:
    void add(const QStringList& row);
    // The reader's current row, NULL told apart from "".
    void addRow(const OdbcReader& r);
    RowsStamp finish(bool readWhole) const;

private:
    QByteArray state_;
    qint64 rows_ = 0;
};

// Reads the select on pair 1 and stamps its rows.
RowsStamp StampRows(const QString& selectSql);

// The same on pair 2 inside a save (after its statements: what the save leaves, to stamp the
// window's rows anew once it commits).
RowsStamp StampRowsInSave(const QString& selectSql);

// The message of a save refused because the rows changed since they were loaded.
inline const QString kRowsChangedMessage = QStringLiteral("資料已被其他使用者異動，請重新查詢後再存檔！");

// Inside tx: reads the select again on pair 2 (the transaction holds the write lock, so nobody
// changes the rows after this read). True when they are still as stamped; otherwise, or when the
// read or the stamp failed, shows kRowsChangedMessage (a failed read shows its statement box),
// fails tx and returns false.
bool CheckRowsUnchanged(SaveTransaction& tx, const QString& selectSql, const RowsStamp& atLoad);
