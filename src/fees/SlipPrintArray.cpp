/*
 * Loads a month's fee lines into one flat list, then answers from that list which keys can be
 * picked and which bills a print covers. LoadBillsForPrint fills the list and finishes with
 * ComputeListClassAmt, so the class totals are in place before FillKeyList and GatherSlips walk
 * the lines in query order. Lines are tied together by trimmed, upper-cased keys, and a line
 * without a student number belongs to no bill. The bank's amount ranges and the student sequence
 * numbers are read separately by LoadSlipBankSettings and looked up in memory afterwards.
 */
#include "SlipPrintArray.h"

#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QCursor>
#include <QGuiApplication>
#include <QSet>
#include "Settings.h"

namespace {

// For comparing only: " a01" and "A01" match, while the lines keep their text as read.
QString up(const QString& s) { return s.trimmed().toUpper(); }

QString keyOf(const PrintLine& l, KeyField f)
{
    switch (f) {
    case KeyField::Bank: return l.bankNo;
    case KeyField::Class: return l.classNo;
    case KeyField::Student: return l.studNo;
    }
    return QString();
}

QString descOf(const PrintLine& l, KeyField f)
{
    switch (f) {
    case KeyField::Bank: return l.bankNick;
    case KeyField::Class: return l.className;
    case KeyField::Student: return l.nameChi;
    }
    return QString();
}

// One bill is one student, bank and list number; the class is left out, so a bill may span
// classes. The 0x1f separator keeps neighbouring parts apart: student "A1" with bank "2" would
// otherwise equal student "A" with bank "12".
QString billKey(const PrintLine& l)
{
    return up(l.studNo) + QChar(0x1f) + up(l.bankNo) + QChar(0x1f) + QString::number(l.seq);
}

}  // namespace

// Returns false when the read failed; lines read before the failure stay in the list, so callers
// must check the result.
bool LoadBillsForPrint(const QString& feeYm, PrintLines* lines)
{
    lines->clear();
    // The literal fills both %1 places, since arg() replaces every occurrence of the lowest
    // marker. Each look-up is grouped by its join columns and so gives at most one row per fee
    // line; a second row would repeat the line and inflate the totals.
    const QString ym = SqlLiteral(feeYm);
    // The names come from grouped look-ups joined once, not a sub-select per line.
    const QString sql =
        QStringLiteral("Select A.STUD_NO, S.NAME_CHI, A.CLASS_NO, C.CLASS_NAME_CHI, A.LIST_SEQ, A.FEE_CODE, "
                       "F.FEE_DESC, A.FEE_AMT, A.BANK_NO, B.BANK_NICK, R.REMK, A.DUE_DATE, A.LIST_TITLE, "
                       "A.PDF_VOCA_DESC_1, A.PDF_VOCA_DESC_2, A.PDF_VOCA_DESC_3, "
                       "A.PDF_VOCA_NAME_1, A.PDF_VOCA_NAME_2, A.PDF_VOCA_NAME_3, "
                       "A.PDF_REMK, A.FEE_YM, A.DATA_SOUR "
                       "From FeeResultVirtualAcct A "
                       "Left Join (Select STUD_NO, Max(NAME_CHI) As NAME_CHI From StudentMaster Group By STUD_NO) S "
                       "On S.STUD_NO = A.STUD_NO "
                       "Left Join (Select CLASS_NO, Max(CLASS_NAME_CHI) As CLASS_NAME_CHI From ClassMaster Group By CLASS_NO) C "
                       "On C.CLASS_NO = A.CLASS_NO "
                       "Left Join (Select FEE_CODE, Max(FEE_DESC) As FEE_DESC From CodeFee Group By FEE_CODE) F "
                       "On F.FEE_CODE = A.FEE_CODE "
                       "Left Join (Select BANK_NO, Max(BANK_NICK) As BANK_NICK From CodeBank Group By BANK_NO) B "
                       "On B.BANK_NO = A.BANK_NO "
                       "Left Join (Select STUD_NO, CLASS_NO, FEE_CODE, Max(REMK) As REMK From FeeResult "
                       "Where FEE_YM = %1 Group By STUD_NO, CLASS_NO, FEE_CODE) R "
                       "On R.STUD_NO = A.STUD_NO And R.CLASS_NO = A.CLASS_NO And R.FEE_CODE = A.FEE_CODE "
                       "Where A.FEE_YM = %1 "
                       "Order By A.STUD_NO, A.CLASS_NO, A.FEE_CODE, A.DATA_SOUR")
            .arg(ym);
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    OdbcReader r(sql);
    while (r.next()) {
        PrintLine l;
        l.row = int(lines->size()) + 1;
        l.studNo = r.text(1);
        l.nameChi = r.text(2);
        l.classNo = r.text(3);
        l.className = r.text(4);
        l.seq = Currency::fromText(r.text(5)).wholeUnits(Currency::Rounding::HalfAwayFromZero);
        l.listSeq = QString::number(l.seq);
        l.feeCode = r.text(6);
        l.feeDesc = r.text(7);
        l.feeAmt = Currency::fromText(r.text(8)).format(0);
        // Read back from the formatted text, so the totals add up the rounded amounts that are
        // shown; "1,200" loses its comma and counts as 1200.
        l.amount = Currency::fromText(QString(l.feeAmt).remove(u','));
        l.bankNo = r.text(9);
        l.bankNick = r.text(10);
        l.remk = r.text(11);
        l.dueDate = FormatRocDate(r.text(12));
        l.listTitle = r.text(13);
        for (int k = 0; k < 3; ++k) {
            l.vocaDesc[k] = r.text(14 + k);
            l.vocaName[k] = r.text(17 + k);
        }
        l.pdfRemk = r.text(20);
        l.feeYm = r.text(21);
        l.dataSour = r.text(22);
        // Lines from this source take a fixed text in place of the CodeFee description, chosen by
        // whether the fee code is "00".
        if (l.dataSour == QLatin1String("FeeReceive"))
            l.feeDesc = l.feeCode == QLatin1String("00") ? QStringLiteral("現場繳費") : QStringLiteral("代收繳費");
        lines->push_back(l);
    }
    const bool ok = r.ok();
    r.close();
    ComputeListClassAmt(*lines);
    QGuiApplication::restoreOverrideCursor();
    return ok;
}

// Gives every line the total of its bill within its own class. Two passes are needed because a
// line's total includes lines after it. Lines of 500 and 300 in one class both get 800, and a line
// of 200 in another class of the same bill gets 200.
void ComputeListClassAmt(PrintLines& lines)
{
    QHash<QString, Currency> totals;
    auto key = [](const PrintLine& l) { return billKey(l) + QChar(0x1f) + up(l.classNo); };
    for (const PrintLine& l : lines)
        if (!l.studNo.isEmpty())
            totals[key(l)] += l.amount;
    for (PrintLine& l : lines) {
        if (l.studNo.isEmpty())
            continue;
        l.classAmount = totals.value(key(l));
        l.listClassAmt = l.classAmount.toString();
    }
}

// Keys and descriptions are parallel lists in line order. The first line with a key supplies its
// spelling and description; later ones differing only in case or outer spaces are skipped. An
// empty classKey means no class filter.
KeyList FillKeyList(const PrintLines& lines, KeyField field, const QString& classKey)
{
    KeyList list;
    QSet<QString> seen;
    const QString cls = up(classKey);
    for (const PrintLine& l : lines) {
        const QString k = keyOf(l, field);
        if (k.isEmpty())
            continue;
        if (!cls.isEmpty() && up(l.classNo) != cls)
            continue;
        const QString u = up(k);
        if (seen.contains(u))
            continue;
        seen.insert(u);
        list.keys << k;
        list.descs << descOf(l, field);
    }
    return list;
}

bool PrintTakesLine(const PrintLine& l, const PrintChoice& c)
{
    if (l.studNo.isEmpty() || up(l.bankNo) != up(c.bank))
        return false;
    switch (c.scope) {
    case PrintScope::All: return true;
    case PrintScope::OneClass: return up(l.classNo) == up(c.classKey);
    case PrintScope::OneStudent: return up(l.studNo) == up(c.studKey);
    }
    return false;
}

std::vector<PrintSlip> GatherSlips(const PrintLines& lines, const PrintChoice& choice)
{
    // Every line of a bill of the chosen bank, whatever the scope, in print order.
    QHash<QString, std::vector<int>> bills;
    for (int i = 0; i < int(lines.size()); ++i) {
        const PrintLine& l = lines[size_t(i)];
        if (!l.studNo.isEmpty() && up(l.bankNo) == up(choice.bank))
            bills[billKey(l)].push_back(i);
    }
    std::vector<PrintSlip> slips;
    QSet<QString> taken;
    for (int i = 0; i < int(lines.size()); ++i) {
        const PrintLine& l = lines[size_t(i)];
        if (!PrintTakesLine(l, choice))
            continue;
        const QString k = billKey(l);
        if (taken.contains(k))
            continue;
        taken.insert(k);
        slips.push_back({i, bills.value(k)});
    }
    return slips;
}

// Both ends of a range are inclusive and the first match wins, so with ranges 1 to 1000 and 1000
// to 2000 an amount of 1000 takes the first. An amount in no range gives nullopt.
std::optional<SlipTier> SlipBankSettings::tierFor(Currency amount) const
{
    for (const SlipTier& t : tiers)
        if (t.amountFrom <= amount && t.amountTo >= amount)
            return t;
    return std::nullopt;
}

// Gives 0 for an unknown student; the key must be folded just as LoadSlipBankSettings stores it.
qint64 SlipBankSettings::sequenceOf(const QString& studNo) const
{
    return sequences.value(up(studNo), 0);
}

SlipBankSettings LoadSlipBankSettings(const QString& bank, const QString& ovraBank)
{
    SlipBankSettings s;
    {
        OdbcReader r(QStringLiteral("Select AMT_ST, AMT_END, CORP_CODE, BANK_CODE, STUD_AMT, CORP_AMT "
                                    "From CorpBankSetting Where BANK_NO = %1 Order By AMT_ST, AMT_END")
                         .arg(SqlLiteral(bank)));
        while (r.next())
            s.tiers.push_back({Currency::fromText(r.text(1)), Currency::fromText(r.text(2)), r.text(3),
                               r.text(4), Currency::fromText(r.text(5)), Currency::fromText(r.text(6))});
        // Joined with the earlier result, here and below, so a later successful read cannot hide a
        // failed one.
        s.ok = s.ok && r.ok();
    }
    s.postalAccount = ReadSetting(QStringLiteral("PostalGiroAccount"));
    bool ok = true;
    const QString post = FetchSingleValue(QStringLiteral("Select STUD_AMT From CorpBankSetting "
                                                         "Where BANK_NO = '700' Order By AMT_ST, AMT_END Limit 1"),
                                          &ok);
    s.ok = s.ok && ok;
    s.postFee = Currency::fromUnits(Currency::fromText(post).wholeUnits(Currency::Rounding::HalfAwayFromZero));
    // Without an Ovra bank the ceiling keeps its default and no query is run.
    if (!ovraBank.isEmpty()) {
        const QString max = FetchSingleValue(QStringLiteral("Select Max(AMT_END) From CorpBankSetting Where BANK_NO = %1")
                                                 .arg(SqlLiteral(ovraBank)),
                                             &ok);
        s.ok = s.ok && ok;
        s.ceiling = Currency::fromText(max);
    }
    {
        OdbcReader r(QStringLiteral("Select STUD_NO, VRTL_ACCT_NO From StudentMaster"));
        while (r.next()) {
            const QString k = up(r.text(1));
            // The first row read for a student is kept. Halves round to the even number here, so
            // 2.5 becomes 2, unlike the postal fee above, where it becomes 3.
            if (!s.sequences.contains(k))
                s.sequences.insert(k, Currency::fromText(r.text(2)).wholeUnits(Currency::Rounding::HalfEven));
        }
        s.ok = s.ok && r.ok();
    }
    return s;
}
