/*
 * Keeps ProgMaster in line with a built-in list of programs. WantedCatalogue filters the list by
 * two flags and numbers its reports, and CatalogueMissesRow compares the result with the stored
 * rows. When a wanted row has no match, RebuildProgramCatalogue prepares the statements for the
 * whole table, and for Admin's rights if there are some, and runs them in one transaction. Without
 * a missing row nothing is written.
 */
#include "ProgramCatalogue.h"

#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QApplication>
#include <QCursor>

namespace {

struct Entry {
    const char* type;
    int seq;  // 0: numbered in list order among the wanted Report rows
    const char* id;
    const char* desc;
    // Always rows are wanted under both flags; OvraCode and NewProg rows need their own flag to be
    // set.
    enum When { Always, OvraCode, NewProg } when;
};

// The order matters for the Report rows, whose numbers are counted from their place here:
// Report_12 follows Report_09 and so gets 10. Moving or inserting one renumbers those after it,
// and a stored catalogue then no longer matches and is rewritten. Rows of other types carry their
// number themselves.
const Entry kCatalogue[] = {
    {"Class", 1, "ClassMaster", "開班資料", Entry::Always},
    {"Class", 2, "ClassAutoAdd", "升班作業", Entry::Always},
    {"Class", 3, "CodeClassType", "班級類別代碼資料", Entry::Always},
    {"Class", 4, "CodeClassGrade", "學年度學期代碼資料", Entry::Always},
    {"Student", 1, "StudentMaster", "建立學生資料", Entry::Always},
    {"Student", 2, "StudentClass", "學生編班資料", Entry::Always},
    {"Student", 3, "CodeSexType", "性別代碼資料", Entry::Always},
    {"Fee", 1, "FeeResult", "學費計算資料", Entry::Always},
    {"Fee", 2, "FeeResultVirtualAcct", "產生虛擬帳號繳款帳單", Entry::Always},
    {"Fee", 3, "CodeFee", "收費項目代碼資料", Entry::Always},
    {"Fee", 4, "CodeAdjust", "費用調整原因代碼資料", Entry::Always},
    {"Fee", 5, "CodeBank", "銀行代碼資料", Entry::Always},
    {"Fee", 6, "CorpBankSetting", "幼稚園各銀行虛擬帳號設定資料", Entry::Always},
    {"Receive", 1, "FeeReceive", "學校自收學費資料（依學生銷帳）", Entry::Always},
    {"Receive", 2, "FeeReceiveClass", "學校自收學費資料（依班級整批銷帳）", Entry::Always},
    {"Receive", 3, "FeeReceiveUpdate", "學校自收學費資料修改", Entry::Always},
    {"Receive", 4, "FeeReceiveDownLoad", "代收管道收費檔案轉入", Entry::Always},
    {"Receive", 5, "CodeReceive", "入帳來源代碼資料", Entry::Always},
    {"Report", 0, "Report_01", "每日入帳表列印", Entry::Always},
    {"Report", 0, "Report_02", "每月入帳表列印", Entry::Always},
    {"Report", 0, "Report_03", "每期入帳表列印", Entry::Always},
    {"Report", 0, "Report_04", "未銷帳（依學生）分析列印", Entry::Always},
    {"Report", 0, "Report_05", "未銷帳（依班級）分析列印", Entry::Always},
    {"Report", 0, "Report_06", "未銷帳（依班別）分析列印", Entry::Always},
    {"Report", 0, "Report_07", "已銷帳（依學生）分析列印", Entry::Always},
    {"Report", 0, "Report_08", "已銷帳（依班級）分析列印", Entry::Always},
    {"Report", 0, "Report_09", "已銷帳（依班別）分析列印", Entry::Always},
    {"Report", 0, "Report_12", "依繳費來源(便利超商、銀行、郵局、學校自收、總表)分析列印", Entry::Always},
    {"Report", 0, "Report_21", "依收費項目分析列印", Entry::Always},
    {"Report", 0, "Report_19", "學費代收明細表", Entry::Always},
    {"Report", 0, "Report_20", "Ovra銀行存摺對帳表", Entry::OvraCode},
    {"Report", 0, "Report_10", "依學校整體分析列印", Entry::Always},
    {"Report", 0, "Report_11", "每月學費計算資料分析列印", Entry::Always},
    {"Report", 0, "Report_17", "學校自收學費資料修改分析列印", Entry::Always},
    {"Report", 0, "Report_18", "班級學費已銷未銷總表列印", Entry::Always},
    {"Employee", 1, "QT11010", "員工基本資料", Entry::NewProg},
    {"Employee", 2, "QT11020", "員工請假/加班資料維護", Entry::NewProg},
    {"Employee", 3, "QT11040", "員工發薪作業", Entry::NewProg},
    {"Employee", 4, "QT11030", "員工異動作業", Entry::NewProg},
    {"Employee", 5, "QT11010_1", "員工綜合查詢", Entry::NewProg},
    {"Employee", 6, "QT91010", "籍貫/國籍代碼資料", Entry::NewProg},
    {"Employee", 7, "QT91040", "學歷等級代碼資料", Entry::NewProg},
    {"Employee", 8, "QT91060", "員工身份別代碼資料", Entry::NewProg},
    {"Employee", 9, "QT91070", "出缺勤代碼資料", Entry::NewProg},
    {"Employee", 10, "QT91080", "職稱代碼資料", Entry::NewProg},
    {"Employee", 11, "QT91120", "離職類別代碼資料", Entry::NewProg},
    {"Employee", 12, "QT91130", "敘薪代碼資料", Entry::NewProg},
    {"Finance", 1, "QM11010", "每日收入登錄", Entry::NewProg},
    {"Finance", 2, "QM11020", "每日支出登錄", Entry::NewProg},
    {"Finance", 3, "QM11030", "損益表", Entry::NewProg},
    {"Finance", 4, "QM11040", "日記帳", Entry::NewProg},
    {"Finance", 5, "QM91010", "收入項目代碼資料(第一次用要修改,往後不可改)", Entry::NewProg},
    {"Finance", 6, "QM91020", "支出項目代碼資料(第一次用要修改,往後不可改)", Entry::NewProg},
    {"Backup", 1, "ProgBackup", "系統備份", Entry::Always},
    {"Backup", 2, "ProgRestore", "系統還原", Entry::Always},
    {"Permission", 1, "UserMaster", "使用者資料", Entry::Always},
    {"Permission", 2, "UserProgFunc", "權限資料", Entry::Always},
    {"Update", 1, "ProgUpdate", "系統更新", Entry::Always},
};

// Puts both sides of a comparison into one form, so that outer blanks and letter case in the
// stored text do not cause a rewrite.
QString Key(const QString& text) { return text.trimmed().toUpper(); }

// The destructor restores the cursor, so every way out of the rebuild, early returns included,
// ends the wait cursor. Qt stacks override cursors, so each set needs exactly one restore.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

QList<CatalogueRow> WantedCatalogue(bool hasOvraCode, bool newProgRegistered)
{
    QList<CatalogueRow> rows;
    int reportSeq = 0;
    for (const Entry& e : kCatalogue) {
        if ((e.when == Entry::OvraCode && !hasOvraCode) || (e.when == Entry::NewProg && !newProgRegistered))
            continue;
        // The counter moves only for rows that passed the filter, so report numbers have no gaps.
        // With the Ovra code Report_20 is 13 and Report_10 is 14; without it Report_10 becomes 13.
        const int seq = e.seq ? e.seq : ++reportSeq;
        // The table holds narrow string literals with Chinese text, so they must reach this point
        // as UTF-8.
        rows.append({QString::fromUtf8(e.type), seq, QString::fromUtf8(e.id), QString::fromUtf8(e.desc)});
    }
    return rows;
}

bool CatalogueMissesRow(const QList<CatalogueRow>& wanted, const QList<CatalogueRow>& stored)
{
    // The search goes one way: stored rows that are not wanted do not count as a difference. An
    // empty stored list misses every wanted row, so a new table is filled at the first comparison.
    for (const CatalogueRow& w : wanted) {
        bool found = false;
        for (const CatalogueRow& s : stored) {
            // The number is part of the match. When the Ovra flag changes, Report_10 moves between
            // 13 and 14, finds no twin under its new number and so brings about a rewrite.
            if (Key(s.progType) == Key(w.progType) && Key(s.progId) == Key(w.progId) &&
                Key(s.progDesc) == Key(w.progDesc) && s.dataSeq == w.dataSeq) {
                found = true;
                break;
            }
        }
        if (!found)
            return true;
    }
    return false;
}

bool RebuildProgramCatalogue(bool hasOvraCode, bool newProgRegistered)
{
    BusyCursor busy;
    const QString date = CurrentDateText();
    const QString time = CurrentTimeText();
    const QList<CatalogueRow> wanted = WantedCatalogue(hasOvraCode, newProgRegistered);

    QList<CatalogueRow> stored;
    {
        // The inner block ends the reader before any of the writing below begins.
        OdbcReader r(QStringLiteral(
            "Select PROG_TYPE, PROG_ID, PROG_DESC, DATA_SEQ  From ProgMaster  Order By PROG_TYPE, DATA_SEQ "));
        // A NULL number reads as "" and so as 0, which no wanted row has.
        while (r.next())
            stored.append({r.text(1), int(r.text(4).toDouble()), r.text(2), r.text(3)});
    }
    // The usual way out, with the table and Admin's rights untouched.
    if (!CatalogueMissesRow(wanted, stored))
        return false;

    // The statements are collected first and run later. The Delete must stay in front, since the
    // Inserts write the whole wanted list and not just the missing rows.
    QStringList statements{QStringLiteral("Delete From ProgMaster ")};
    for (const CatalogueRow& w : wanted) {
        statements << QStringLiteral("Insert Into ProgMaster (  PROG_TYPE, DATA_SEQ, PROG_ID, PROG_DESC  ) Values ( ") +
                          SqlLiteral(w.progType) + QStringLiteral(" , ") + QString::number(w.dataSeq) +
                          QStringLiteral(" , ") + SqlLiteral(w.progId) + QStringLiteral(" , ") +
                          SqlLiteral(w.progDesc) + QStringLiteral(" ) ");
    }
    // Admin's rights are replaced only when Admin already has some.
    if (FetchSingleValue(QStringLiteral("Select Count(*) From UserProgFunc Where USER_ID = 'Admin' ")).toDouble() != 0) {
        // The old rights go first, then each wanted program gets one row for each letter: 58
        // programs make 290 rows, 39 make 195. Rights on programs outside the wanted list are not
        // written again.
        statements << QStringLiteral("Delete From UserProgFunc  Where USER_ID = 'Admin' ");
        static const char* letters[] = {"A", "U", "D", "Q", "P"};
        for (const CatalogueRow& w : wanted) {
            for (const char* letter : letters) {
                // The ten values must stay in the order of the ten columns. The entry and modify
                // columns get the same name, date and time.
                statements << QStringLiteral(
                                  "Insert Into UserProgFunc (  USER_ID, PROG_ID, FUNC_ID, REMK,  "
                                  "ENTRY_ID, ENTRY_DATE, ENTRY_TIME,  MODIFY_ID, MODIFY_DATE, MODIFY_TIME  ) Values ( ") +
                                  QStringList{SqlLiteral(QStringLiteral("Admin")), SqlLiteral(w.progId),
                                              SqlLiteral(QString::fromLatin1(letter)), SqlLiteral(QString()),
                                              SqlLiteral(QStringLiteral("Qel System")), SqlLiteral(date),
                                              SqlLiteral(time), SqlLiteral(QStringLiteral("Qel System")),
                                              SqlLiteral(date), SqlLiteral(time)}
                                      .join(QStringLiteral(" , ")) +
                                  QStringLiteral(" ) ");
            }
        }
    }
    // One transaction: a failed statement leaves the old catalogue and rights whole.
    SaveTransaction tx;
    // Stops at the first failed statement, as the later ones build on the Deletes before them.
    for (const QString& sql : statements)
        if (!tx.exec(sql))
            break;
    tx.commit();
    return true;
}

void RebuildProgramCatalogue()
{
    // Picks the overload with two parameters, so this is no recursion; its result is dropped.
    RebuildProgramCatalogue(gHasOvraCode, gNewProgRegistered);
}
