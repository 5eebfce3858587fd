/*
 * Builds a school database of a chosen size for benchmarks and can drop or rebuild its work
 * indexes. MakeSyntheticSchool has the schema created, then fills it over its own connection with
 * prepared inserts inside one transaction: codes first, then classes with their fees, then each
 * student's enrolments, bills, slips and receipts. The inserted values come from loop counters and
 * the fee table, with no random part, so equal sizes give equal rows. The index work opens a
 * separate connection and therefore runs after the commit.
 */
#include "SyntheticSchool.h"

#include "SchemaCatalog.h"
#include "SchemaUpkeep.h"

#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace bench {
namespace {

// A fee that is not monthly is charged in the first month only. The code also serves as a key in
// the fill, where "03" is singled out.
struct Fee {
    const char* code;
    const char* desc;
    int amount;
    bool monthly;
};
const Fee kFees[] = {{"01", "學費", 5000, true},  {"02", "餐費", 1500, true}, {"03", "車費", 1200, true},
                     {"04", "材料費", 600, true}, {"06", "才藝費", 800, true}, {"07", "註冊費", 3000, false},
                     // the extra items, only when asked for
                     {"08", "活動費", 300, true}, {"09", "保險費", 100, true}};
// Must equal the number of extra entries at the end of kFees, since FeesOf takes a run from the
// front of the table.
constexpr int kExtraFees = 2;

// The items a school of this size charges: the usual ones and the extras asked for.
std::vector<Fee> FeesOf(const bench::SchoolSize& size)
{
    // With eight entries, 0 extras gives 6 fees and 1 gives 7; a request for 5 is cut to 2 and
    // gives 8, and a negative one counts as 0.
    const int n = int(std::size(kFees)) - kExtraFees + std::clamp(size.extraMonthlyFees, 0, kExtraFees);
    return std::vector<Fee>(std::begin(kFees), std::begin(kFees) + n);
}

// Owns the connection. Declare it before any Insert that uses it: locals are destroyed in reverse
// order, and sqlite3_close refuses to close while statements are still open.
struct Db {
    sqlite3* db = nullptr;
    QString error;
    ~Db() { sqlite3_close(db); }
    bool exec(const QString& sql)
    {
        char* msg = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK)
            return true;
        error = QString::fromUtf8(msg ? msg : "") + " in " + sql;
        sqlite3_free(msg);
        return false;
    }
};

// One prepared insert, bound by position with texts and numbers.
class Insert {
public:
    // A failed prepare leaves stmt_ null, which ok() reports; check it before binding.
    Insert(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Insert() { sqlite3_finalize(stmt_); }
    bool ok() const { return stmt_ != nullptr; }
    // Positions count from 1. SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed
    // because b is gone when this returns.
    Insert& text(int i, const QString& v)
    {
        const QByteArray b = v.toUtf8();
        sqlite3_bind_text(stmt_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& num(int i, double v)
    {
        sqlite3_bind_double(stmt_, i, v);
        return *this;
    }
    // The reset makes the statement ready for the next row but keeps its bindings, so a position
    // that is not bound again repeats its last value.
    bool run()
    {
        const int rc = sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
        return rc == SQLITE_DONE;
    }
private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Counts k months on from first (YYYYMM). The month is held from 0 during the division: 202209 and
// k = 5 give 13, so the year goes up by 1 and the result is 202302.
QString monthText(int first, int k)
{
    int y = first / 100;
    int m = first % 100 - 1 + k;
    y += m / 12;
    m = m % 12 + 1;
    return QStringLiteral("%1%2").arg(y, 4, 10, QChar('0')).arg(m, 2, 10, QChar('0'));
}

// Stops at the first failure. There is no transaction around the loop, so indexes already dropped
// or made stay that way.
bool workIndexes(const QString& path, bool make)
{
    Db d;
    if (sqlite3_open(path.toUtf8().constData(), &d.db) != SQLITE_OK)
        return false;
    for (const schema::TableIndex& ti : schema::WorkIndexes()) {
        // The name contains a dot, so it has to be quoted to be read as one identifier and not as
        // schema and name.
        const QString name = "\"" + ti.table + "." + ti.index.name + "\"";
        if (!make) {
            if (!d.exec("DROP INDEX IF EXISTS " + name))
                return false;
            continue;
        }
        if (!d.exec("CREATE INDEX IF NOT EXISTS " + name + " ON \"" + ti.table + "\" (\""
                    + ti.index.fields.join("\", \"") + "\")"))
            return false;
    }
    // Refreshes the planner's statistics to suit the changed set of indexes.
    return d.exec("ANALYZE");
}

}  // namespace

// i counts from 0, so 0 gives S00001; class numbers below work the same way.
QString SchoolStudentNo(int i) { return QStringLiteral("S%1").arg(i + 1, 5, 10, QChar('0')); }
QString SchoolClassNo(int c) { return QStringLiteral("C%1").arg(c + 1, 4, 10, QChar('0')); }

bool DropWorkIndexes(const QString& path) { return workIndexes(path, false); }
bool MakeWorkIndexes(const QString& path) { return workIndexes(path, true); }

// error and counts may be null, and counts is filled only after the commit. A failure after
// creation leaves the file in place, and the next call with that path is refused until it is
// removed.
bool MakeSyntheticSchool(const QString& path, const SchoolSize& size, bool withIndexes, SchoolCounts* counts,
                         QString* error)
{
    SchoolCounts c;
    auto fail = [&](const QString& e) {
        if (error)
            *error = e;
        return false;
    };
    // The fill relies on these minimums: it takes the first and last month and divides by the
    // number of classes.
    if (size.students < 1 || size.classes < 1 || size.months < 1)
        return fail(QStringLiteral("empty school"));
    if (QFileInfo::exists(path))
        return fail(QStringLiteral("the file exists: ") + path);
    QString e;
    if (!schema::CreateSchoolDatabase(path, true, &e))
        return fail(e);
    Db d;
    if (sqlite3_open(path.toUtf8().constData(), &d.db) != SQLITE_OK)
        return fail(QStringLiteral("cannot open ") + path);
    // Both settings must come before BEGIN, as SQLite does not change them inside a transaction.
    // Without a journal a failed fill cannot be rolled back, so its file should be thrown away.
    d.exec("PRAGMA journal_mode=OFF");
    d.exec("PRAGMA synchronous=OFF");
    if (!d.exec("BEGIN"))
        return fail(d.error);
    for (int k = 0; k < size.months; ++k)
        c.months << monthText(size.firstMonth, k);

    bool ok = d.exec("INSERT INTO CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE) VALUES ('00','前期餘額','2')")
              && d.exec("INSERT INTO CodeBank (BANK_NO, BANK_NICK, BANK_NAME) VALUES ('812','台新','台新銀行'),"
                        "('SCH','學校','學校自收')");
    for (const Fee& f : FeesOf(size))
        ok = ok && d.exec(QStringLiteral("INSERT INTO CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE) VALUES ('%1','%2','%3')")
                              .arg(f.code, QString::fromUtf8(f.desc), f.monthly ? "2" : "1"));
    if (!ok)
        return fail(d.error);

    Insert cls(d.db, "INSERT INTO ClassMaster (CLASS_NO, CLASS_NAME_CHI, CLASS_TYPE, ST_DATE, END_DATE, END_YN) "
                     "VALUES (?,?,'1',?,?,'N')");
    Insert classFee(d.db, "INSERT INTO ClassFee (CLASS_NO, FEE_CODE, ST_YM, END_YM, FEE_AMT) VALUES (?,?,?,?,?)");
    Insert detail(d.db, "INSERT INTO ClassFeeDetail (CLASS_NO, FEE_CODE, FEE_YM, FEE_AMT) VALUES (?,?,?,?)");
    Insert stud(d.db, "INSERT INTO StudentMaster (STUD_NO, NAME_CHI, ID_NO, SEX_TYPE, BIRTH_DATE, END_YN, VRTL_ACCT_NO) "
                      "VALUES (?,?,?,'1','20200101','N',?)");
    Insert enrol(d.db, "INSERT INTO StudentClass (STUD_NO, CLASS_NO, ST_DATE, END_DATE) VALUES (?,?,?,?)");
    Insert fee(d.db, "INSERT INTO FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, ORI_FEE_AMT, ADJ_AMT, FEE_AMT, "
                     "LAST_YM) VALUES (?,?,?,?,?,0,?,'')");
    Insert bill(d.db, "INSERT INTO FeeResultVirtualAcct (FEE_YM, STUD_NO, CLASS_NO, LIST_SEQ, FEE_CODE, FEE_AMT, "
                      "BANK_NO, LIST_TITLE, DUE_DATE, DATA_SOUR) VALUES (?,?,?,1,?,?,'812','繳費單',?,?)");
    Insert rece(d.db, "INSERT INTO FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, REMK, "
                      "RECE_NO) VALUES (?,?,?,?,'812',?,?,?)");
    Insert print(d.db, "INSERT INTO FeeResultPrint (STUD_NO, CLASS_NO, FEE_YM, RECE_NO, DUE_DATE, FEE_AMT) "
                       "VALUES (?,?,?,?,?,?)");
    Insert printLine(d.db, "INSERT INTO FeeResultPrintDetail (STUD_NO, CLASS_NO, FEE_YM, RECE_NO, DUE_DATE, "
                           "FEE_AMT, DATA_SEQ, FEE_AMT_D) VALUES (?,?,?,?,?,?,?,?)");
    Insert history(d.db, "INSERT INTO FeeReceiveHistory (STUD_NO, CLASS_NO, FEE_YM, RECE_DATE, RECE_CODE, "
                         "RECE_AMT, RECE_NO, REMK) VALUES (?,?,?,?,'812',?,?,?)");
    // Checks all the statements once here, so the loops below only have to look at run().
    for (Insert* i : {&cls, &classFee, &detail, &stud, &enrol, &fee, &bill, &rece, &print, &printLine, &history})
        if (!i->ok())
            return fail(QString::fromUtf8(sqlite3_errmsg(d.db)));

    const QString first = c.months.first();
    const QString last = c.months.last();
    const std::vector<Fee> fees = FeesOf(size);
    for (int k = 0; k < size.classes; ++k) {
        const QString no = SchoolClassNo(k);
        // Day 28 exists in every month, so the end date is valid whatever the last month is. After
        // a failure, ok short-circuits the remaining statements.
        ok = ok && cls.text(1, no).text(2, QStringLiteral("班級%1").arg(k + 1)).text(3, first + "01")
                        .text(4, last + "28").run();
        for (const Fee& f : fees) {
            ok = ok && classFee.text(1, no).text(2, f.code).text(3, first).text(4, last).num(5, f.amount).run();
            for (int m = 0; m < size.months; ++m)
                if (f.monthly || m == 0)
                    ok = ok && detail.text(1, no).text(2, f.code).text(3, c.months[m]).num(4, f.amount).run();
        }
    }
    for (int s = 0; s < size.students && ok; ++s) {
        const QString no = SchoolStudentNo(s);
        ok = stud.text(1, no).text(2, QStringLiteral("學生%1").arg(s + 1))
                 .text(3, QStringLiteral("A%1").arg(100000000 + s)).num(4, s + 1).run();
        // Every tenth student attends a second class.
        std::vector<int> classesOf{s % size.classes};
        // The second class is the next one round: with 4 classes, s = 9 gets classes 1 and 2. With
        // a single class it would be the same class again.
        if (s % 10 == 9 && size.classes > 1)
            classesOf.push_back((s + 1) % size.classes);
        for (int k : classesOf) {
            const QString classNo = SchoolClassNo(k);
            ok = ok && enrol.text(1, no).text(2, classNo).text(3, first + "01").text(4, last + "28").run();
            for (int m = 0; m < size.months && ok; ++m) {
                const QString ym = c.months[m];
                const QString due = ym + "10";
                // Fifteen digits: a 9, six for the student, six for the month, two for the class.
                // s = 9, 202209 and k = 2 give 900001020220902.
                const QString slip = QStringLiteral("9%1%2%3").arg(s + 1, 6, 10, QChar('0')).arg(ym).arg(k % 100, 2, 10, QChar('0'));
                int total = 0;
                int seq = 0;
                for (const Fee& f : fees) {
                    // The term fee in the first month only; the bus fee for half the school.
                    if ((!f.monthly && m != 0) || (QByteArray(f.code) == "03" && s % 2 == 1))
                        continue;
                    ok = ok && fee.text(1, ym).text(2, classNo).text(3, no).text(4, f.code).num(5, f.amount)
                                   .num(6, f.amount).run();
                    ok = ok && bill.text(1, ym).text(2, no).text(3, classNo).text(4, f.code).num(5, f.amount)
                                   .text(6, due).text(7, QString()).run();
                    // With no extras, an even s comes to 12100 in the first month and 9100 later;
                    // an odd s, without the bus fee, to 10900 and 7900.
                    total += f.amount;
                    ++c.feeLines;
                    ++c.billLines;
                    // The total is not known until the loop ends, so FEE_AMT is 0 here and the sum
                    // goes into the print row below.
                    ok = ok && printLine.text(1, no).text(2, classNo).text(3, ym).text(4, slip).text(5, due)
                                   .num(6, 0).text(7, QString::number(++seq)).num(8, f.amount).run();
                }
                ok = ok && print.text(1, no).text(2, classNo).text(3, ym).text(4, slip).text(5, due).num(6, total).run();
                // Every month but the last is paid.
                if (m + 1 < size.months) {
                    const QString file = QStringLiteral("PAY%1.txt").arg(ym);
                    ok = ok && rece.text(1, no).text(2, ym).text(3, classNo).text(4, ym + "08").num(5, total)
                                   .text(6, file).text(7, slip).run();
                    // The negative line brings the month's bill lines to zero, for example 9100 in
                    // fees and -9100 here. FEE_CODE holds the bank code.
                    ok = ok && bill.text(1, ym).text(2, no).text(3, classNo).text(4, "812").num(5, -total)
                                   .text(6, due).text(7, "FeeReceive").run();
                    // The order differs from rece: class comes before month, and slip before file
                    // name.
                    ok = ok && history.text(1, no).text(2, classNo).text(3, ym).text(4, ym + "08").num(5, total)
                                   .text(6, slip).text(7, file).run();
                    ++c.receipts;
                    ++c.billLines;
                }
            }
        }
    }
    // Nothing has run on the connection since the failing statement, so the message is still the
    // one that belongs to it.
    if (!ok)
        return fail(QString::fromUtf8(sqlite3_errmsg(d.db)));
    if (!d.exec("COMMIT"))
        return fail(d.error);
    d.exec("ANALYZE");
    c.students = size.students;
    c.classes = size.classes;
    if (counts)
        *counts = c;
    // Uses a second connection while d is still open, so the commit must already have released the
    // write lock.
    if (!withIndexes && !DropWorkIndexes(path))
        return fail(QStringLiteral("cannot drop the indexes"));
    return true;
}

}  // namespace bench
