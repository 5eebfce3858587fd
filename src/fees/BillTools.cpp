/*
 * Works on the bill rows kept in the shared table gDetailData, whose rows count from 1 and whose
 * columns come from bill::Cols. The combine, split and apply functions write into those rows at
 * once, so a later call works on what an earlier one left. The two functions that list fee items
 * and classes only read the rows, and their results give the codes and class texts which the apply
 * functions take back. Due dates and remark texts are worked out apart from the rows, so the
 * dialogs can show them before anything is applied.
 */
#include "BillTools.h"

#include "BillRows.h"
#include "CellChecks.h"
#include "DetailData.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "ListLoaders.h"
#include "basOdbc.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <vector>

// Rows with a blank class keep the bill number they have.
void CombineAllBills()
{
    const bill::Cols c;
    for (int r = 1; r <= gDetailData.rows(); ++r)
        if (!TrimText(gDetailData.cell(r, c.classNo)).isEmpty())
            gDetailData.setCell(r, c.listSeq, QStringLiteral("1"));
}

// Numbers classes per student by their place in a list built from that student's rows. Rows with
// classes A, B, a get 1, 2, 1, because class texts are compared trimmed and in upper case.
void SplitBillsByClass()
{
    const bill::Cols c;
    const int rows = gDetailData.rows();
    // Every row of a student, wherever it stands.
    QHash<QString, std::vector<int>> byStudent;
    for (int r = 1; r <= rows; ++r) {
        const QString key = TrimText(gDetailData.cell(r, c.studNo)).toUpper();
        if (!key.isEmpty())
            byStudent[key].push_back(r);
    }
    QString previous;
    // The walk ends at the first row without a student or class. A student met before that point
    // still has rows further down numbered, since byStudent was filled from the whole table.
    for (int r = 1; r <= rows; ++r) {
        const QString stud = TrimText(gDetailData.cell(r, c.studNo)).toUpper();
        if (stud.isEmpty() || TrimText(gDetailData.cell(r, c.classNo)).isEmpty())
            break;
        // The first row of a run has already numbered all rows of the student. One who turns up
        // again after others is numbered again with the same result, as byStudent keeps the row
        // order.
        if (r > 1 && stud == previous)
            continue;
        previous = stud;
        QStringList classes;
        for (int s : byStudent.value(stud)) {
            const QString cls = TrimText(gDetailData.cell(s, c.classNo)).toUpper();
            int at = int(classes.indexOf(cls));
            if (at < 0) {
                classes << cls;
                at = int(classes.size()) - 1;
            }
            gDetailData.setCell(s, c.listSeq, QString::number(at + 1));
        }
    }
}

// Case is ignored only for the comparison; the code returned is spelled as in its first row,
// without outer blanks.
QList<QPair<QString, QString>> BillFeeItems()
{
    const bill::Cols c;
    QList<QPair<QString, QString>> items;
    QSet<QString> seen;
    for (int r = 1; r <= gDetailData.rows(); ++r) {
        const QString code = TrimText(gDetailData.cell(r, c.feeCode));
        if (code.isEmpty() || seen.contains(code.toUpper()))
            continue;
        seen.insert(code.toUpper());
        items << qMakePair(code, TrimText(gDetailData.cell(r, c.feeDesc)));
    }
    return items;
}

// An empty list of codes changes no row. The number in listSeq is stored as passed.
void ApplyChosenItems(const QStringList& codes, const QString& listSeq)
{
    QSet<QString> chosen;
    for (const QString& code : codes)
        chosen.insert(TrimText(code).toUpper());
    const bill::Cols c;
    for (int r = 1; r <= gDetailData.rows(); ++r)
        if (chosen.contains(TrimText(gDetailData.cell(r, c.feeCode)).toUpper()))
            gDetailData.setCell(r, c.listSeq, listSeq);
}

// The class text is returned untrimmed on purpose: ApplyBank and ApplyTexts compare it exactly
// with the cell. The test against the row before only saves lookups in a run of equal classes; the
// set is what keeps the entries distinct.
QList<QPair<QString, QString>> BillClasses()
{
    const bill::Cols c;
    QList<QPair<QString, QString>> classes;
    QSet<QString> seen;
    QString before;
    for (int r = 1; r <= gDetailData.rows(); ++r) {
        const QString cls = gDetailData.cell(r, c.classNo);
        const QString key = TrimText(cls).toUpper();
        if (r > 1 && key == before)
            continue;
        before = key;
        if (key.isEmpty() || seen.contains(key))
            continue;
        seen.insert(key);
        classes << qMakePair(cls, gDetailData.cell(r, c.className));
    }
    return classes;
}

void ApplyBank(bool onlyClass, const QString& classNo, const QString& bankNo, const QString& bankNick)
{
    const bill::Cols c;
    for (int r = 1; r <= gDetailData.rows(); ++r) {
        const QString cls = gDetailData.cell(r, c.classNo);
        // One test serves both modes: with onlyClass a row must hold exactly classNo, otherwise it
        // just needs a class that is not blank.
        if (onlyClass ? cls != classNo : TrimText(cls).isEmpty())
            continue;
        gDetailData.setCell(r, c.bankNo, bankNo);
        gDetailData.setCell(r, c.bankNick, bankNick);
    }
}

QList<QPair<QString, QString>> OfferedBanks()
{
    QList<QPair<QString, QString>> banks;
    // Must come before the loop, which walks the bank arrays by index from 1.
    LoadBankCodeList();
    for (int k = 1; k <= UBound(gCodeBankNo); ++k) {
        // Max folds any number of settings of a bank into one value, so an empty answer means that
        // the bank has no code and is not offered.
        const QString code = FetchSingleValue(QStringLiteral("Select Max(CORP_CODE) From CorpBankSetting Where BANK_NO = ")
                                              + SqlLiteral(gCodeBankNo[k]));
        if (!code.isEmpty())
            banks << qMakePair(gCodeBankNo[k], gCodeBankNick.value(k));
    }
    return banks;
}

// Goes to the first of a later month and steps back one day, so month lengths, leap years and the
// turn of the year need no cases. 20240510 gives 1 June less a day, 20240531; 20240516 gives 1
// July less a day, 20240630.
QString SuggestedDueDate(const QString& today)
{
    const int year = today.left(4).toInt();
    const int month = today.mid(4, 2).toInt();
    const int day = today.right(2).toInt();
    const QDate first(year, month, 1);
    const QDate last = first.addMonths(day <= 15 ? 1 : 2).addDays(-1);
    return last.toString(QStringLiteral("yyyyMMdd"));
}

QString DueDateExample(const QString& suggested)
{
    // The ROC year is the Gregorian year less 1911, so 2024 is shown as 113.
    const QDate d = QDate::fromString(suggested, QStringLiteral("yyyyMMdd"));
    return QStringLiteral("例如：民國 ") + QString::number(d.year() - 1911) + QStringLiteral(" 年 ")
         + QString::number(d.month()) + QStringLiteral(" 月 ") + QString::number(d.day()) + QStringLiteral(" 日輸入 ")
         + AdToRocDate(suggested);
}

// The date is checked before the first row is touched, so a refusal cannot leave some rows
// changed. What goes into the rows is the text returned by CheckDateText, not the typed one.
bool ApplyDueDate(const QString& typed)
{
    QString text = TrimText(typed);
    const QString shown = CheckDateText(text);
    if (shown.isEmpty())
        return false;
    const bill::Cols c;
    for (int r = 1; r <= gDetailData.rows(); ++r)
        if (!TrimText(gDetailData.cell(r, c.studNo)).isEmpty())
            gDetailData.setCell(r, c.dueDate, shown);
    return true;
}

// All eight text fields are overwritten in a matching row, so an empty text in t blanks its field.
void ApplyTexts(bool onlyClass, const QString& classNo, const BillTexts& t)
{
    const bill::Cols c;
    for (int r = 1; r <= gDetailData.rows(); ++r) {
        if (TrimText(gDetailData.cell(r, c.studNo)).isEmpty())
            continue;
        if (onlyClass && gDetailData.cell(r, c.classNo) != classNo)
            continue;
        gDetailData.setCell(r, c.listTitle, t.title);
        gDetailData.setCell(r, c.vocaDesc1, t.vocaDesc[0]);
        gDetailData.setCell(r, c.vocaDesc2, t.vocaDesc[1]);
        gDetailData.setCell(r, c.vocaDesc3, t.vocaDesc[2]);
        gDetailData.setCell(r, c.vocaName1, t.vocaName[0]);
        gDetailData.setCell(r, c.vocaName2, t.vocaName[1]);
        gDetailData.setCell(r, c.vocaName3, t.vocaName[2]);
        gDetailData.setCell(r, c.pdfRemk, t.remark);
    }
}

// With "abcd", selStart 1, selLength 2 and remark "XY" the result is "aXYd" with the caret at 3,
// just behind the remark.
RemarkEdit InsertRemark(const QString& text, int selStart, int selLength, const QString& remark)
{
    // The start is bounded first, because the room left for the length depends on it.
    selStart = qBound(0, selStart, int(text.size()));
    selLength = qBound(0, selLength, int(text.size()) - selStart);
    RemarkEdit e;
    e.text = text.left(selStart) + remark + text.mid(selStart + selLength);
    e.caret = selStart + int(remark.size());
    return e;
}

// Searches the original text and not the shortened one, so a match that arises only by joining the
// pieces stays: taking "ab" out of "aabb" leaves "ab".
RemarkEdit RemoveRemark(const QString& text, int caret, const QString& remark)
{
    RemarkEdit e;
    // An empty remark would be found at each position without moving the search on, and the loop
    // below would not end.
    if (remark.isEmpty()) {
        e.text = text;
        e.caret = qBound(0, caret, int(text.size()));
        return e;
    }
    int removedBefore = 0;
    int from = 0;
    while (true) {
        const int at = int(text.indexOf(remark, from, Qt::CaseSensitive));
        if (at < 0) {
            e.text += text.mid(from);
            break;
        }
        e.text += text.mid(from, at - from);
        // Only occurrences that end at or before the caret move it back. Taking "X" out of
        // "abXcdX" with the caret at 4 gives "abcd" and caret 3, still behind the "c".
        if (at + remark.size() <= caret)
            removedBefore += int(remark.size());
        from = at + int(remark.size());
    }
    e.caret = qBound(0, caret - removedBefore, int(e.text.size()));
    return e;
}
