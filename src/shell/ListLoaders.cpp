/*
 * Copies query rows into parallel global lists, so that one index picks the same row in every list
 * filled by the same select. Most loaders only hand a select and their target lists to loadLists,
 * which matches lists to columns by position. LoadFeeMonths and LoadSavedRemarks read their rows
 * themselves, because they derive a value on the way. LoadUserPrograms needs gUserID set
 * beforehand, and ProgramDescOf searches only what that load left behind.
 */
#include "ListLoaders.h"

#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"
#include "basProcess.h"
#include "NumberText.h"

#include <QRegularExpression>
#include <cmath>
#include <initializer_list>

namespace {
// Runs the select on pair 1 and fills the lists, one per selected column.
void loadLists(const QString& sql, std::initializer_list<QStringList*> lists, bool hourglass = true)
{
    if (hourglass)
        SetHourglass();
    // The empty entry 0 puts the first row at index 1, and a select without rows leaves lists of
    // size 1. The order of the lists must follow the order of the selected columns.
    for (QStringList* l : lists)
        *l = QStringList{QString()};
    {
        // The inner block ends the reader's life before the pointer goes back to normal.
        OdbcReader r(sql);
        while (r.next()) {
            int c = 1;
            for (QStringList* l : lists)
                l->append(r.text(c++));
        }
    }
    if (hourglass)
        SetNormalPointer();
}

// The whole number a text begins with (the system's number reading), rounded half to even.
int leadingInteger(const QString& text)
{
    // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    const double v = std::nearbyint(NumberText::read(text));
    // Infinity, NaN and values beyond plus or minus 2147483647 give 0, since converting them to
    // int could be undefined.
    return std::isfinite(v) && std::fabs(v) <= 2147483647.0 ? int(v) : 0;
}
}  // namespace

void LoadUserPrograms()
{
    loadLists(QStringLiteral("Select PROG_TYPE, PROG_ID, PROG_DESC From ProgMaster "
                             "Where PROG_ID In (Select PROG_ID From UserProgFunc Where USER_ID = ")
                  + SqlLiteral(gUserID) + QStringLiteral(") Order By PROG_TYPE, DATA_SEQ"),
              {&gProgType, &gProgID, &gProgDesc}, false);
}

QString ProgramDescOf(const QString& progId)
{
    const QString wanted = TrimText(progId).toUpper();
    // Starts at 1 to pass over the empty entry, so an empty id does not match it.
    for (int i = 1; i <= UBound(gProgID); ++i)
        if (TrimText(gProgID[i]).toUpper() == wanted)
            return i < gProgDesc.size() ? gProgDesc[i] : QString();
    return QString();
}

void LoadFeeMonths(const QString& tableName)
{
    // A table name cannot be passed as a quoted literal, so this pattern is what keeps other SQL
    // out of the joined select.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    SetHourglass();
    gFeeYmList = QStringList{QString()};
    gFeeYmDisp = QStringList{QString()};
    if (plainName.match(tableName).hasMatch()) {
        OdbcReader r(QStringLiteral("Select FEE_YM From ") + tableName
                     + QStringLiteral(" Group By FEE_YM Order By FEE_YM Desc"));
        while (r.next()) {
            const QString ym = r.text(1);
            QString disp;
            // For example "202405" becomes "11305", and the slash goes in at 5 - 2 = 3, giving
            // "113/05". An empty month keeps an empty display text and is still appended, so both
            // lists stay in step.
            if (!ym.isEmpty()) {
                disp = AdToRocYearMonth(ym);
                if (disp.size() >= 2)
                    disp.insert(disp.size() - 2, u'/');
            }
            gFeeYmList.append(ym);
            gFeeYmDisp.append(disp);
        }
    }
    SetNormalPointer();
}

void LoadFeeCodeList()
{
    loadLists(QStringLiteral("Select FEE_CODE, PERD_TYPE From CodeFee Order By FEE_CODE"),
              {&gCodeFeeCode, &gCodeFeePerdType});
}

void LoadBankCodeList()
{
    loadLists(QStringLiteral("Select BANK_NO, BANK_NICK From CodeBank Order By BANK_NO"),
              {&gCodeBankNo, &gCodeBankNick});
}

void LoadSexCodeList()
{
    loadLists(QStringLiteral("Select SEX_TYPE, SEX_TYPE_DESC From CodeSexType Order By SEX_TYPE"),
              {&gCodeSexType, &gCodeSexTypeDesc});
}

void LoadGradeCodeList()
{
    loadLists(QStringLiteral("Select CLASS_GRD, CLASS_GRD_DESC From CodeClassGrade Order By CLASS_GRD"),
              {&gCodeClassGrd, &gCodeClassGrdDesc});
}

void LoadClassTypeCodeList()
{
    loadLists(QStringLiteral("Select CLASS_TYPE, CLASS_TYPE_DESC From CodeClassType Order By CLASS_TYPE"),
              {&gCodeClassType, &gCodeClassTypeDesc});
}

void LoadInstitutionGlobals()
{
    // Cleared first, so that values of an earlier load do not survive when the table has no row.
    gCorpNo.clear();
    gMrchNo.clear();
    gCorpNameChi.clear();
    OdbcReader r(QStringLiteral("Select CORP_NO, MRCH_NO, CORP_NAME_CHI From CorpMaster"), gDbc2, gStmt2);
    if (r.next()) {
        gCorpNo = r.text(1);
        gMrchNo = r.text(2);
        gCorpNameChi = r.text(3);
    }
}

void LoadSavedRemarks(const QString& progId, QList<int>& seqs, QStringList& texts)
{
    SetHourglass();
    seqs = QList<int>{0};
    texts = QStringList{QString()};
    {
        OdbcReader r(QStringLiteral("Select DATA_SEQ, REMK From RemarkSave Where PROG_ID = ") + SqlLiteral(progId)
                     + QStringLiteral(" Order By DATA_SEQ"));
        while (r.next()) {
            // A null sequence number is stored as 0, the same value as the placeholder in entry 0;
            // the text is appended regardless, to keep the indexes equal.
            seqs.append(r.isNull(1) ? 0 : leadingInteger(r.text(1)));
            texts.append(r.text(2));
        }
    }
    SetNormalPointer();
}
