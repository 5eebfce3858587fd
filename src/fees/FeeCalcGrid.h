#pragma once
// The fee grid of the monthly fee calculation: its sixteen fields, one fee line as text cells,
// and the moves between lines and the grid's row store gDetailData.
#include <QString>
#include <QStringList>
#include <QVector>

class Currency;

namespace feecalc {

// One fee line: the sixteen cells of a grid row, display text (amounts "1,500", "" for zero).
struct FeeLine {
    QString updateYn, studNo, nameChi, idNo, feeCode, feeDesc, oriFeeAmt, adjAmt, feeAmt, adjCode,
        adjDesc, remk, uploadDate, uploadFile, feeYm, saveYn;
    bool operator==(const FeeLine&) const = default;
};

// The field names in grid order.
const QStringList& FeeFieldNames();

// Builds the column table of the fee grid from nothing (markers "$", "@", "#" first).
void DefineGridFields();

// The amount in display form: grouped thousands, whole units, "" for zero.
QString AmountCell(const Currency& amount);
// The amount a cell or a fetched column holds ("" and NULL as 0; commas ignored).
Currency AmountOf(const QString& text);

// Row r of gDetailData as a line, and back (the row number in column 1 stays).
FeeLine LineAt(int row);
void SetLine(int row, const FeeLine& line);
// Empties gDetailData (rows numbered again, at least `rows` rows) and writes the lines from row 1.
void PutLinesIntoGrid(const QVector<FeeLine>& lines, int rows = 1000);
// The rows of gDetailData whose STUD_NO is not blank, in order.
QVector<FeeLine> GridLines();

// Field shortcuts on gDetailData.
QString Cell(int row, const QString& field);
void SetCell(int row, const QString& field, const QString& text);

}  // namespace feecalc
