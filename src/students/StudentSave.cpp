#include "StudentRecord.h"

#include "ColumnTable.h"
#include "DetailData.h"
#include "MessagePort.h"
#include "RunState.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

namespace {
const QString kCheck = QStringLiteral("檢查");
void inform(const QString& text) { ShowMessage(text, kCheck, MsgPort::Icon::Information); }
QString lit(const QString& v) { return SqlLiteral(v); }
bool blank(const QString& t) { return t.trimmed().isEmpty(); }

// How many times a claim tries the next candidate before it gives up.
constexpr int kClaimTries = 50;

// A single value read inside the transaction; a failed read fails the transaction.
QString readIn(SaveTransaction& tx, const QString& sql)
{
    bool ok = false;
    const QString v = FetchSingleValue(sql, &ok);
    if (!ok)
        tx.fail();
    return v;
}
}  // namespace

QString NextStudentNo(SaveTransaction& tx)
{
    const QString d = CurrentDateText();
    const QString t = CurrentTimeText();
    const QString u = gUserID;
    const QString prefix = QStringLiteral("%1").arg(LeadingNumber(d.left(4)) - 1911, 3, 10, QLatin1Char('0')) + d.mid(4, 2);
    long long lastTried = 0;
    for (int attempt = 0; attempt < kClaimTries && tx.ok(); ++attempt) {
        const QString max = readIn(tx, QStringLiteral("Select Max(STUD_NO) From StudentMaster Where substr(STUD_NO, 1, 5) = ") +
                                           lit(prefix) + QStringLiteral(" And length(STUD_NO) = 9"));
        if (!tx.ok())
            break;
        long long serial = max.isEmpty() ? 1 : LeadingNumber(max.mid(5, 4)) + 1;
        // A largest number whose serial is no number would give the same candidate again.
        if (serial <= lastTried)
            serial = lastTried + 1;
        if (serial > 9999) {
            inform(QStringLiteral("本月的自動學號已用完，請自行輸入【學號】！"));
            tx.fail();
            break;
        }
        lastTried = serial;
        const QString candidate = prefix + QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
        if (!tx.exec(QStringLiteral("Insert Into StudentMaster (STUD_NO, ENTRY_ID, ENTRY_DATE, ENTRY_TIME, NAME_CHI, "
                                    "VRTL_ACCT_NO) Values (%1, %2, %3, %4, 'XXX', 0)")
                         .arg(lit(candidate), lit(u), lit(d), lit(t))))
            break;
        const QString n = readIn(tx, QStringLiteral("Select Count(*) From StudentMaster Where STUD_NO = ") + lit(candidate));
        if (!tx.ok())
            break;
        if (LeadingNumber(n) == 1)
            return candidate;
        tx.exec(QStringLiteral("Delete From StudentMaster Where STUD_NO = %1 And ENTRY_ID = %2 And ENTRY_DATE = %3 And "
                               "ENTRY_TIME = %4")
                    .arg(lit(candidate), lit(u), lit(d), lit(t)));
    }
    tx.fail();
    return QString();
}

QString StudentDigest(const QString& studNo, bool* ok)
{
    QString digest;
    bool good = true;
    {
        OdbcReader r(QStringLiteral("Select ifnull(MODIFY_DATE, ''), ifnull(MODIFY_TIME, ''), ifnull(MODIFY_ID, '') From "
                                    "StudentMaster Where STUD_NO = ") + lit(studNo),
                     gDbc2, gStmt2);
        while (r.next())
            digest += r.text(1) + '|' + r.text(2) + '|' + r.text(3) + ';';
        good = good && r.ok();
    }
    {
        OdbcReader r(QStringLiteral("Select CLASS_NO, ST_DATE, END_DATE, REMK, MODIFY_DATE, MODIFY_TIME From StudentClass "
                                    "Where STUD_NO = ") + lit(studNo) +
                         QStringLiteral(" Order By CLASS_NO, ST_DATE, END_DATE, REMK, MODIFY_DATE, MODIFY_TIME"),
                     gDbc2, gStmt2);
        while (r.next())
            for (int c = 1; c <= 6; ++c)
                digest += r.text(c, QStringLiteral("\x01")) + '|';
        good = good && r.ok();
    }
    if (ok)
        *ok = good;
    return digest;
}

QString StoredStudentName(const QString& studNo, bool* exists, bool* ok)
{
    *exists = false;
    OdbcReader r(QStringLiteral("Select NAME_CHI From StudentMaster Where STUD_NO = ") + lit(studNo), gDbc2, gStmt2);
    QString name;
    if (r.next()) {
        *exists = true;
        name = r.text(1);
    }
    *ok = r.ok();
    return name;
}

SaveResult SaveStudent(const StudentForm& f, const QString& loadDigest)
{
    SaveResult result;
    const QString date = CurrentDateText();
    const QString time = CurrentTimeText();
    const int colNo = FieldIndex(QStringLiteral("CLASS_NO")) + 1;
    const int colSt = FieldIndex(QStringLiteral("ST_DATE")) + 1;
    const int colEnd = FieldIndex(QStringLiteral("END_DATE")) + 1;
    const int colRemk = FieldIndex(QStringLiteral("REMK")) + 1;

    SaveTransaction tx;
    QString no = f.studNo.trimmed();
    if (!no.isEmpty()) {
        const QString n = readIn(tx, QStringLiteral("Select Count(*) From StudentMaster Where STUD_NO = ") + lit(no));
        if (!tx.ok())
            return result;
        if (LeadingNumber(n) == 0) {
            tx.exec(QStringLiteral("Insert Into StudentMaster (STUD_NO, ENTRY_ID, ENTRY_DATE, ENTRY_TIME, NAME_CHI, "
                                   "VRTL_ACCT_NO) Values (%1, %2, %3, %4, 'XXX', 0)")
                        .arg(lit(no), lit(gUserID), lit(date), lit(time)));
        } else if (!loadDigest.isNull()) {
            bool ok = false;
            const QString now = StudentDigest(no, &ok);
            if (!ok)
                return result;
            if (now != loadDigest) {
                tx.rollback();
                inform(QStringLiteral("此學生資料已被其他使用者異動，請重新查詢後再存檔！"));
                return result;
            }
        }
    } else {
        no = NextStudentNo(tx);
        if (no.isEmpty())
            return result;
    }

    const QString sex = f.sexIndex >= 0 && f.sexIndex + 1 <= UBound(gCodeSexType) ? gCodeSexType[f.sexIndex + 1] : QString();
    const QString birth = blank(f.birth.yy) ? QString() : AdDateOfBoxes(f.birth);
    // Built by joining, not by arg(): a value holding "%1" must stay as typed.
    tx.exec(QStringLiteral("Update StudentMaster Set STUD_NO = ") + lit(no) + QStringLiteral(", NAME_CHI = ") + lit(f.name) +
            QStringLiteral(", ID_NO = ") + lit(f.idNo) + QStringLiteral(", SEX_TYPE = ") + lit(sex) +
            QStringLiteral(", BIRTH_DATE = ") + lit(birth) + QStringLiteral(", CONT_ZIP = ") + lit(f.zip) +
            QStringLiteral(", CONT_ADDR = ") + lit(f.addr) + QStringLiteral(", CONT_TEL = ") +
            lit(JoinStudentTelephone(f.tel1, f.tel2, f.tel3)) + QStringLiteral(", EMER_NAME = ") + lit(f.emerName) +
            QStringLiteral(", EMER_TEL = ") + lit(JoinStudentTelephone(f.emer1, f.emer2, f.emer3)) +
            QStringLiteral(", FIRST_DATE = ") + lit(AdDateOfBoxes(f.first)) + QStringLiteral(", END_YN = ") +
            lit(f.endYnText.trimmed().left(1)) + QStringLiteral(", REMK = ") + lit(f.remk) +
            QStringLiteral(", MODIFY_ID = ") + lit(gUserID) + QStringLiteral(", MODIFY_DATE = ") + lit(date) +
            QStringLiteral(", MODIFY_TIME = ") + lit(time) + QStringLiteral(" Where STUD_NO = ") + lit(no));
    // The sequence number in one statement under the transaction's write lock: two seats never
    // read the same maximum.
    tx.exec(QStringLiteral("Update StudentMaster Set VRTL_ACCT_NO = (Select ifnull(Max(VRTL_ACCT_NO), 0) + 1 From "
                           "StudentMaster) Where STUD_NO = %1 And ifnull(VRTL_ACCT_NO, 0) = 0")
                .arg(lit(no)));
    const QString vrtl = readIn(tx, QStringLiteral("Select VRTL_ACCT_NO From StudentMaster Where STUD_NO = ") + lit(no));

    tx.exec(QStringLiteral("Delete From StudentClass Where STUD_NO = ") + lit(no));
    QStringList listed;
    for (int r = 1; r <= gDetailData.rows() && tx.ok(); ++r) {
        const QString cls = gDetailData.cell(r, colNo).trimmed();
        if (cls.isEmpty())
            continue;
        listed << lit(cls);
        tx.exec(QStringLiteral("Insert Into StudentClass (STUD_NO, CLASS_NO, ST_DATE, END_DATE, REMK, ENTRY_ID, ENTRY_DATE, "
                               "ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME) Values (%1, %2, %3, %4, %5, %6, %7, %8, "
                               "%6, %7, %8)")
                    .arg(lit(no), lit(cls), lit(RocToAdDate(gDetailData.cell(r, colSt).trimmed())),
                         lit(RocToAdDate(gDetailData.cell(r, colEnd).trimmed())), lit(gDetailData.cell(r, colRemk).trimmed()),
                         lit(gUserID), lit(date), lit(time)));
    }
    const QString notListed = listed.isEmpty() ? QString()
                                               : QStringLiteral(" And CLASS_NO Not In (") + listed.join(',') + QStringLiteral(")");
    tx.exec(QStringLiteral("Delete From FeeResult Where STUD_NO = ") + lit(no) + notListed);
    tx.exec(QStringLiteral("Delete From FeeResultVirtualAcct Where STUD_NO = ") + lit(no) + notListed);
    if (!tx.commit())
        return result;
    result.saved = true;
    result.studNo = no;
    result.vrtl = vrtl.isEmpty() ? QString() : QString::number(LeadingNumber(vrtl));
    return result;
}

QString StudentDeleteRefusal(const QString& studNo, bool* ok)
{
    *ok = true;
    auto read = [ok](const QString& sql) {
        bool good = false;
        const QString v = FetchSingleValue(sql, &good);
        if (!good)
            *ok = false;
        return v;
    };
    const QString where = QStringLiteral(" Where STUD_NO = ") + lit(studNo);
    const QString card = read(QStringLiteral("Select Max(CARD_NO) From StudentMaster") + where);
    if (!*ok)
        return QString();
    if (!card.isEmpty())
        return QStringLiteral("已有【Velmont銀行學生帳卡號】資料，不可刪除！");
    const struct {
        const char* table;
        const char* message;
    } checks[] = {{"StudentClass", "已有【編班】資料，不可刪除！"},
                  {"FeeResult", "已有【學費計算】資料，不可刪除！"},
                  {"FeeReceive", "已有【收費】資料，不可刪除！"}};
    for (const auto& c : checks) {
        const QString n = read(QStringLiteral("Select Count(*) From ") + QString::fromLatin1(c.table) + where);
        if (!*ok)
            return QString();
        if (LeadingNumber(n) > 0)
            return QString::fromUtf8(c.message);
    }
    return QString();
}

bool DeleteStudent(const QString& studNo)
{
    SaveTransaction tx;
    for (const char* table : {"StudentMaster", "StudentClass", "FeeResult", "FeeReceive"})
        tx.exec(QStringLiteral("Delete From ") + QString::fromLatin1(table) + QStringLiteral(" Where STUD_NO = ") + lit(studNo));
    return tx.commit();
}
