/*
 * Moves the institution's entry between the window and the tables CorpMaster and CorpBankSetting.
 * Loading first settles the unified number, then reads the row with that number and one row for
 * each bank tier. Saving runs in one transaction: the master row is replaced with its signer
 * fields carried over, Velmont tiers are updated or made, Ovra tiers are replaced, and the branch
 * is renamed. The school collection is brought into step only after the commit.
 */
#include "CorpSave.h"

#include "RunState.h"
#include "SchoolSeeding.h"
#include "Settings.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QStringList>

namespace {
QString lit(const QString& v) { return SqlLiteral(v); }

struct TierPlace {
    bool velmont;
    bool low;  // up to 20,000
};
// The order must match the CorpTier enum, because one index picks both the place here and the
// entry in CorpEntry::tiers.
constexpr std::array<TierPlace, 4> kTiers{{{true, true}, {true, false}, {false, true}, {false, false}}};

QString bankOf(const TierPlace& t) { return t.velmont ? VelmontBankNo() : OvraBankNo(); }

// A low tier is known by its upper bound and a high tier by its lower one. Both must agree with
// the bounds tierInsert writes, or a saved row would not be found again.
QString tierWhere(const TierPlace& t)
{
    return QStringLiteral(" Where BANK_NO = ") + lit(bankOf(t))
        + (t.low ? QStringLiteral(" And AMT_END = 20000") : QStringLiteral(" And AMT_ST = 20001"));
}

QString tierInsert(const TierPlace& t, const CorpTierEntry& e, const QString& date, const QString& time)
{
    // The values must follow this column list, which names STUD_AMT before CORP_AMT although the
    // entry holds them the other way round. The amount bounds and shares are bare numbers; the
    // other values go through lit.
    return QStringLiteral("Insert Into CorpBankSetting (CORP_NO, BANK_NO, AMT_ST, AMT_END, CORP_CODE, "
                          "BANK_CODE, STUD_AMT, CORP_AMT, REMK, ENTRY_ID, ENTRY_DATE, ENTRY_TIME, "
                          "MODIFY_ID, MODIFY_DATE, MODIFY_TIME) Values (")
        + QStringList{lit(gCorpNo), lit(bankOf(t)),
                      t.low ? QStringLiteral("0") : QStringLiteral("20001"),
                      t.low ? QStringLiteral("20000") : QStringLiteral("40000"),
                      lit(CorpCodeValue(e.corpCode)), lit(e.bankCode), ShareNumberText(e.studAmt),
                      ShareNumberText(e.corpAmt), lit(QString()), lit(gUserID), lit(date), lit(time),
                      lit(gUserID), lit(date), lit(time)}
              .join(QStringLiteral(", "))
        + u')';
}

// Used for both the Select in readSigners and the Insert in SaveCorpEntry, so one order serves
// both and each value returns to its own column.
const QStringList kSignerColumns{
    QStringLiteral("PDF_VOCA_DESC_1"), QStringLiteral("PDF_VOCA_DESC_2"), QStringLiteral("PDF_VOCA_DESC_3"),
    QStringLiteral("PDF_NAME_CHI_1"),  QStringLiteral("PDF_NAME_CHI_2"),  QStringLiteral("PDF_NAME_CHI_3"),
    QStringLiteral("PDF_REMK")};

// The signer values of the stored row as literals (NULL where it held none or there is no row).
// False when they could not be read.
bool readSigners(QStringList* literals)
{
    *literals = QStringList();
    // Filling the list with NULL first keeps it at seven literals even without a row, so the
    // Insert's values still match its columns.
    for (int i = 0; i < kSignerColumns.size(); ++i)
        literals->append(QStringLiteral("NULL"));
    // Reads on pair 2, the pair the save's transaction uses. The largest UNIF_NO also decides
    // which row LoadCorpEntry shows.
    OdbcReader r(QStringLiteral("Select ") + kSignerColumns.join(QStringLiteral(", "))
                     + QStringLiteral(" From CorpMaster Order By UNIF_NO Desc LIMIT 1"),
                 gDbc2, gStmt2);
    if (r.next()) {
        // Result columns count from 1 and the list from 0, hence i + 1.
        for (int i = 0; i < kSignerColumns.size(); ++i)
            if (!r.isNull(i + 1))
                (*literals)[i] = lit(r.text(i + 1));
    }
    return r.ok();
}
}  // namespace

QString VelmontBankNo() { return ReadSetting(QStringLiteral("VelmontBankNo")); }
QString OvraBankNo() { return ReadSetting(QStringLiteral("OvraBankNo")); }

int CorpMasterRowCount()
{
    bool ok = false;
    const QString n = FetchSingleValue(QStringLiteral("Select Count(*) From CorpMaster "), &ok);
    // -1 keeps a failed count apart from an empty table, which gives 0.
    return ok ? n.toInt() : -1;
}

CorpLoadResult LoadCorpEntry(CorpEntry& e)
{
    CorpLoadResult result;
    // A value that cannot be read leaves its box as it was.
    auto largest = [](const char* column, QString* box, bool keepOnEmpty) {
        bool ok = false;
        const QString v = FetchSingleValue(QStringLiteral("Select Max(%1) From CorpMaster ").arg(QLatin1String(column)), &ok);
        // With keepOnEmpty an empty result leaves the box alone; without it the empty text
        // overwrites the box.
        if (ok && !(keepOnEmpty && v.isEmpty()))
            *box = v;
    };
    largest("CORP_NAME_CHI", &e.nameChi, false);
    largest("CA_NO", &e.caNo, true);
    largest("MRCH_NO", &e.mrchNo, true);
    // Must come before the row query below, which searches by e.unifNo. If this read fails, the
    // number already in the entry is used.
    largest("UNIF_NO", &e.unifNo, false);

    {
        OdbcReader r(QStringLiteral("Select UNIF_NO, CORP_NAME_CHI, CORP_NICK_CHI, CONT_ADDR, CONT_ZIP, "
                                    "CONT_TEL_1, CONT_TEL_2, CONT_FAX, CHRG_PRSN, CHRG_TEL_1, CHRG_TEL_2, "
                                    "CHRG_MOB_1, CHRG_MOB_2, REMK From CorpMaster Where UNIF_NO = ")
                     + lit(e.unifNo));
        if (r.next()) {
            result.rowFound = true;
            e.nameChi = r.text(2);
            e.nickChi = r.text(3);
            e.contAddr = r.text(4);
            e.contZip = r.text(5);
            // The numbers are column positions in the Select above. Position 9 is missing because
            // CHRG_PRSN stands between the fax and the other telephones.
            const std::array<std::pair<int, TelephoneParts*>, 5> tels{
                {{6, &e.contTel1}, {7, &e.contTel2}, {8, &e.contFax}, {10, &e.chrgTel1}, {11, &e.chrgTel2}}};
            for (const auto& [col, parts] : tels)
                if (const auto split = SplitTelephone(r.text(col)))
                    *parts = *split;
            e.chrgPrsn = r.text(9);
            e.chrgMob1 = r.text(12);
            e.chrgMob2 = r.text(13);
            e.remk = r.text(14);
        }
    }

    for (size_t i = 0; i < kTiers.size(); ++i) {
        OdbcReader r(QStringLiteral("Select CORP_CODE, BANK_CODE, CORP_AMT, STUD_AMT From CorpBankSetting")
                     + tierWhere(kTiers[i]));
        if (r.next()) {
            result.tierFound[i] = true;
            // The Select lists its columns in the member order of CorpTierEntry; changing one
            // without the other would swap values silently, since all four are strings.
            e.tiers[i] = {r.text(1), r.text(2), r.text(3), r.text(4)};
        }
    }
    return result;
}

bool SaveCorpEntry(const CorpEntry& e)
{
    // Date and time are taken once, so the rows made by one save carry the same stamp.
    const QString date = CurrentDateText();
    const QString time = CurrentTimeText();

    SaveTransaction tx;
    if (!tx.ok())
        return false;

    // The institution's row: signer fields carried over, every row replaced by the one new row.
    QStringList signers;
    // The signer fields must be read before the Delete below removes the row that holds them. A
    // failed read fails the transaction, since the new row would otherwise lose them.
    if (!readSigners(&signers))
        tx.fail();
    tx.exec(QStringLiteral("Delete From CorpMaster "));
    // These 23 values match the 23 columns written out in the Insert, and the seven signers follow
    // for 30 in all. A new column needs its value at the same position.
    const QStringList values{
        lit(gCorpNo),         lit(e.unifNo),        lit(e.mrchNo),        lit(e.nameChi),
        lit(e.nickChi),       lit(e.contAddr),      lit(e.contZip),       lit(JoinTelephone(e.contTel1)),
        lit(JoinTelephone(e.contTel2)), lit(JoinTelephone(e.contFax)), lit(e.chrgPrsn),
        lit(JoinTelephone(e.chrgTel1)), lit(JoinTelephone(e.chrgTel2)), lit(e.chrgMob1),
        lit(e.chrgMob2),      lit(e.remk),          lit(e.caNo),          lit(gUserID),
        lit(date),            lit(time),            lit(gUserID),         lit(date),
        lit(time)};
    tx.exec(QStringLiteral("Insert Into CorpMaster (CORP_NO, UNIF_NO, MRCH_NO, CORP_NAME_CHI, CORP_NICK_CHI, "
                           "CONT_ADDR, CONT_ZIP, CONT_TEL_1, CONT_TEL_2, CONT_FAX, CHRG_PRSN, CHRG_TEL_1, "
                           "CHRG_TEL_2, CHRG_MOB_1, CHRG_MOB_2, REMK, CA_NO, ENTRY_ID, ENTRY_DATE, ENTRY_TIME, "
                           "MODIFY_ID, MODIFY_DATE, MODIFY_TIME, ")
            + kSignerColumns.join(QStringLiteral(", ")) + QStringLiteral(") Values (")
            + (values + signers).join(QStringLiteral(", ")) + u')');

    // Velmont: the tiers' rows are updated in place (their audit columns stay), or made.
    for (int i : {int(TierVelmontLow), int(TierVelmontHigh)}) {
        // The count below does not go through tx, so the loop itself has to stop once a statement
        // has failed.
        if (!tx.ok())
            break;
        const TierPlace& t = kTiers[i];
        const CorpTierEntry& v = e.tiers[i];
        bool ok = false;
        const int rows = FetchSingleValue(QStringLiteral("Select Count(*) From CorpBankSetting") + tierWhere(t), &ok)
                             .toInt();
        // A failed count would turn into 0 and look like a tier without rows, so ok is tested
        // before the number is used.
        if (!ok) {
            tx.fail();
            break;
        }
        if (rows > 0)
            tx.exec(QStringLiteral("Update CorpBankSetting Set CORP_CODE = ") + lit(CorpCodeValue(v.corpCode))
                    + QStringLiteral(", BANK_CODE = ") + lit(v.bankCode) + QStringLiteral(", CORP_AMT = ")
                    + ShareNumberText(v.corpAmt) + QStringLiteral(", STUD_AMT = ") + ShareNumberText(v.studAmt)
                    + tierWhere(t));
        else
            tx.exec(tierInsert(t, v, date, time));
    }

    // Ovra: each tier's rows replaced by one new row.
    for (int i : {int(TierOvraLow), int(TierOvraHigh)}) {
        // A tier without a code is written too, with an empty code, and the new row gets fresh
        // entry columns.
        tx.exec(QStringLiteral("Delete From CorpBankSetting") + tierWhere(kTiers[i]));
        tx.exec(tierInsert(kTiers[i], e.tiers[i], date, time));
    }

    tx.exec(QStringLiteral("Update QTM00 Set BRANCH_DESC = ") + lit(e.nameChi) + QStringLiteral(", BRANCH_NICK = ")
            + lit(e.nickChi) + QStringLiteral(" Where BRANCH = 'AA'"));

    if (!tx.commit())
        return false;
    // Runs only after the commit, and its outcome does not change the result: the entry is already
    // saved.
    schema::EnsureSchoolCollection();
    return true;
}
