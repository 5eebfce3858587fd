#pragma once
// The bill tools over the rows in memory: combining and splitting bills, one due date for all
// rows, a bank and texts for all classes or one, and the helpers of their dialogs.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Refusal of a bill number that is no whole number of 1 or more (grid and dialogs).
inline const QString kBillNumberRefusal = QStringLiteral("【單據序號】必須為 1 以上的整數！");

// Every row with a class onto bill 1.
void CombineAllBills();
// Each student one bill per class, numbered in the order the student's classes come in the rows.
void SplitBillsByClass();

// The fee codes of the rows (receipt sources too), distinct without regard to case, with the
// name of the first row that bears each.
QList<QPair<QString, QString>> BillFeeItems();
// Every row of a chosen code (trimmed, any case) gets the bill number.
void ApplyChosenItems(const QStringList& codes, const QString& listSeq);

// The classes of the rows in the order of their first row (CLASS_NO as that row holds it) with
// their names.
QList<QPair<QString, QString>> BillClasses();
// Bank code and short name into every row with a class, or only into the rows of classNo
// (compared exactly) when onlyClass is true.
void ApplyBank(bool onlyClass, const QString& classNo, const QString& bankNo, const QString& bankNick);
// The banks at which the institution has a code in any tier, in BANK_NO order: code and short name.
QList<QPair<QString, QString>> OfferedBanks();

// The due-date dialog's suggestion for today ("YYYYMMDD"): the last day of this month up to the
// 15th, else the last day of next month; Gregorian "YYYYMMDD".
QString SuggestedDueDate(const QString& today);
// "例如：民國 113 年 5 月 31 日輸入 1130531".
QString DueDateExample(const QString& suggested);
// Applies a typed due date to every row with a student; false (rows unchanged) when the date
// is refused by CheckDateText.
bool ApplyDueDate(const QString& typed);

// The texts of the titles dialog in the order of the bill fields LIST_TITLE, PDF_VOCA_DESC_1..3,
// PDF_VOCA_NAME_1..3, PDF_REMK.
struct BillTexts {
    QString title;
    QString vocaDesc[3];
    QString vocaName[3];
    QString remark;
};
void ApplyTexts(bool onlyClass, const QString& classNo, const BillTexts& texts);

// The check boxes of the common remarks: the text put in at the caret (replacing the
// selection) or every occurrence taken out. caret is where the caret ends.
struct RemarkEdit {
    QString text;
    int caret = 0;
};
RemarkEdit InsertRemark(const QString& text, int selStart, int selLength, const QString& remark);
RemarkEdit RemoveRemark(const QString& text, int caret, const QString& remark);
