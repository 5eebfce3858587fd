#pragma once
// Where a report writer puts the cells of its data rows: the frame's sheet, or a CellTable that
// tests read. Amounts and counts go in as numbers, texts from the database as text (never a
// formula, whatever they begin with). An empty text writes nothing: the cell stays empty, as a
// spreadsheet counts a cell holding "" as filled.
#include <QHash>
#include <QString>
#include <utility>

namespace reports {

class CellSink {
public:
    virtual ~CellSink() = default;
    virtual void number(int row, int col, double value) = 0;
    void text(int row, int col, const QString& t)
    {
        if (!t.isEmpty())
            putText(row, col, t);
    }

protected:
    virtual void putText(int row, int col, const QString& text) = 0;
};

// The cells written, by (row, column), for the row-to-cell mappings' tests.
class CellTable : public CellSink {
public:
    struct Cell {
        bool isNumber = false;
        double number = 0;
        QString text;
        bool operator==(const Cell&) const = default;
    };
    void number(int row, int col, double value) override { cells_.insert({row, col}, Cell{true, value, {}}); }
    bool has(int row, int col) const { return cells_.contains({row, col}); }
    Cell at(int row, int col) const { return cells_.value({row, col}); }
    // The number of a number cell; NaN when the cell is missing or holds text.
    double num(int row, int col) const;
    // The text of a text cell; "<n>" for a number cell n, "<missing>" for none.
    QString str(int row, int col) const;
    int size() const { return int(cells_.size()); }

protected:
    void putText(int row, int col, const QString& t) override { cells_.insert({row, col}, Cell{false, 0, t}); }

private:
    QHash<std::pair<int, int>, Cell> cells_;
};

}  // namespace reports
