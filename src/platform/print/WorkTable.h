#pragma once
// The rows of one work table of a report work database (an SQLite file), read whole.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class WorkTable;

// One record; fields are found by name without regard to case. A field the table lacks reads
// as NULL.
class WorkRow {
public:
    QString text(const QString& field) const;  // "" for NULL or a missing field
    bool isNull(const QString& field) const;
    bool has(const QString& field) const { return !isNull(field); }
private:
    friend class WorkTable;
    const WorkTable* table_ = nullptr;
    std::vector<QString> values_;
    std::vector<bool> nulls_;
};

class WorkTable {
public:
    WorkTable() = default;
    WorkTable(const WorkTable&) = delete;  // rows point back at their table
    WorkTable& operator=(const WorkTable&) = delete;

    // Reads every row of `table` in `dbPath`, ordered by `orderBy` (a column name) or, when empty,
    // in the order the rows were written. The file is opened read-only and never created.
    // On failure returns false and, when given, sets *error to a message for the user.
    bool read(const QString& dbPath, const QString& table, const QString& orderBy = QString(),
              QString* error = nullptr);

    const QStringList& columns() const { return columns_; }
    int columnIndex(const QString& field) const;  // -1 when absent
    int size() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    const WorkRow& row(int i) const { return rows_[size_t(i)]; }

private:
    void setColumns(const QStringList& columns);
    WorkRow& appendRow();

    QStringList columns_;
    QHash<QString, int> index_;
    std::vector<WorkRow> rows_;
};
