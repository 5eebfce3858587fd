/*
 * Checks the loaders that copy database rows into global lists used by the program. The tests
 * create the tables, insert rows through openWith, call a loader and compare whole lists, slot
 * zero included. The lists count from one: slot zero is an empty filler, and UBound gives the
 * number of loaded entries. The recorder is checked as well, because a normal load, even an empty
 * one, must show no message.
 */
#include "InstallFixture.h"
#include "ListLoaders.h"

namespace {
QString t(const char* s) { return QString::fromUtf8(s); }
// Builds an expected list in the loaders' layout, with the filler in front: L({"F", "M"}) has
// three elements and UBound 2, and L({}) is the filler alone, which is what an empty load must
// leave.
QStringList L(std::initializer_list<const char*> items)
{
    QStringList l{QString()};
    for (const char* s : items)
        l << QString::fromUtf8(s);
    return l;
}
// Only the columns these tests need. COLLATE NOCASE makes SQLite compare the text without regard
// to ASCII case, which the user and program matches below depend on.
const QStringList kTables = {
    t("Create Table ProgMaster (PROG_TYPE TEXT COLLATE NOCASE, DATA_SEQ NUMERIC, PROG_ID TEXT COLLATE NOCASE, "
      "PROG_DESC TEXT COLLATE NOCASE)"),
    t("Create Table UserProgFunc (USER_ID TEXT COLLATE NOCASE, PROG_ID TEXT COLLATE NOCASE, FUNC_ID TEXT COLLATE NOCASE)"),
    t("Create Table CodeFee (FEE_CODE TEXT COLLATE NOCASE, FEE_DESC TEXT COLLATE NOCASE, PERD_TYPE TEXT COLLATE NOCASE)"),
    t("Create Table CodeBank (BANK_NO TEXT COLLATE NOCASE, BANK_TRNS_NO TEXT COLLATE NOCASE, "
      "BANK_NAME TEXT COLLATE NOCASE, BANK_NICK TEXT COLLATE NOCASE)"),
    t("Create Table CodeSexType (SEX_TYPE TEXT COLLATE NOCASE, SEX_TYPE_DESC TEXT COLLATE NOCASE)"),
    t("Create Table CodeClassGrade (CLASS_GRD TEXT COLLATE NOCASE, CLASS_GRD_DESC TEXT COLLATE NOCASE)"),
    t("Create Table CodeClassType (CLASS_TYPE TEXT COLLATE NOCASE, CLASS_TYPE_DESC TEXT COLLATE NOCASE)"),
    t("Create Table CorpMaster (CORP_NO TEXT COLLATE NOCASE, MRCH_NO TEXT COLLATE NOCASE, "
      "CORP_NAME_CHI TEXT COLLATE NOCASE, UNIF_NO TEXT COLLATE NOCASE)"),
    t("Create Table RemarkSave (PROG_ID TEXT COLLATE NOCASE, USER_ID TEXT COLLATE NOCASE, DATA_SEQ NUMERIC, "
      "REMK TEXT COLLATE NOCASE)"),
    t("Create Table FeeResult (STUD_NO TEXT COLLATE NOCASE, FEE_YM TEXT COLLATE NOCASE)"),
};
}  // namespace

using ListLoaders = InstallFixture;

TEST_F(ListLoaders, UserProgramsOncePerProgramInMenuOrder)
{
    QStringList db = kTables;
    // Rows go in out of menu order. FeeResult has two rights rows, 'A' and 'Q', yet must be listed
    // once; feeresult gets in through the same rights because the ids compare without case;
    // Report_01 has no rights row and must stay out.
    db << t("Insert Into ProgMaster Values ('Fee', 2, 'FeeResult', '學費計算資料')")
       << t("Insert Into ProgMaster Values ('Class', 1, 'ClassMaster', '班級資料')")
       << t("Insert Into ProgMaster Values ('Fee', 1, 'FeeReceive', '收費資料')")
       << t("Insert Into ProgMaster Values ('Fee', 3, 'feeresult', '重複')")
       << t("Insert Into ProgMaster Values ('Report', 1, 'Report_01', '報表')")
       << t("Insert Into UserProgFunc Values ('Admin', 'FeeResult', 'A')")
       << t("Insert Into UserProgFunc Values ('Admin', 'FeeResult', 'Q')")
       << t("Insert Into UserProgFunc Values ('Admin', 'ClassMaster', 'Q')")
       << t("Insert Into UserProgFunc Values ('Admin', 'FeeReceive', 'P')");
    openWith(db);
    // Differs in case from the stored 'Admin' and must still find that user's rights.
    gUserID = t("ADMIN");
    LoadUserPrograms();
    // Class comes before Fee, and within Fee the DATA_SEQ values 1, 2 and 3 decide, giving
    // FeeReceive, FeeResult, feeresult.
    EXPECT_EQ(gProgID, L({"ClassMaster", "FeeReceive", "FeeResult", "feeresult"}));
    EXPECT_EQ(gProgType, L({"Class", "Fee", "Fee", "Fee"}));
    EXPECT_EQ(UBound(gProgDesc), 4);
    // The lookup ignores case and surrounding blanks. Two entries match, and the one with the
    // lower DATA_SEQ wins because it stands first in the list.
    EXPECT_EQ(ProgramDescOf(t("  FEERESULT ")), t("學費計算資料"));  // first of two with that id
    EXPECT_EQ(ProgramDescOf(t("Report_01")), QString());
    LoadUserPrograms();  // loading again replaces, never doubles
    EXPECT_EQ(UBound(gProgID), 4);

    // A user without rights must empty the lists, so that nothing of the previous user's menu
    // remains.
    gUserID = t("NOBODY");
    LoadUserPrograms();
    EXPECT_EQ(UBound(gProgID), 0);
    EXPECT_EQ(ProgramDescOf(t("FeeResult")), QString());
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(ListLoaders, CodeListsHoldEveryRowInCodeOrder)
{
    QStringList db = kTables;
    db << t("Insert Into CodeFee Values ('02', '月費', '2')") << t("Insert Into CodeFee Values ('00', '前期餘額', NULL)")
       << t("Insert Into CodeFee Values ('01', '學費', '1')")
       << t("Insert Into CodeBank Values ('SCH', '', '本園', '自收')")
       << t("Insert Into CodeBank Values ('700', '', '郵局', ' 郵局 ')")
       << t("Insert Into CodeSexType Values ('M', '男')") << t("Insert Into CodeSexType Values ('F', '女')")
       << t("Insert Into CodeClassGrade Values ('1', '小班')")
       << t("Insert Into CodeClassType Values ('A', '全日')");
    openWith(db);
    LoadFeeCodeList();
    EXPECT_EQ(gCodeFeeCode, L({"00", "01", "02"}));
    // The lists run parallel by index: code 00 has a NULL period type, which has to hold its slot
    // as an empty string or the later types would shift.
    EXPECT_EQ(gCodeFeePerdType, L({"", "1", "2"}));
    LoadBankCodeList();
    EXPECT_EQ(gCodeBankNo, L({"700", "SCH"}));
    // The blanks stored around the first nickname are trimmed.
    EXPECT_EQ(gCodeBankNick, L({"郵局", "自收"}));
    LoadSexCodeList();
    EXPECT_EQ(gCodeSexType, L({"F", "M"}));
    EXPECT_EQ(gCodeSexTypeDesc, L({"女", "男"}));
    LoadGradeCodeList();
    EXPECT_EQ(gCodeClassGrdDesc, L({"小班"}));
    LoadClassTypeCodeList();
    EXPECT_EQ(gCodeClassType, L({"A"}));
    LoadFeeCodeList();
    EXPECT_EQ(UBound(gCodeFeeCode), 3);

    ExecWrite(t("Delete From CodeClassType"));
    LoadClassTypeCodeList();
    EXPECT_EQ(gCodeClassType, L({}));
    EXPECT_EQ(gCodeClassTypeDesc, L({}));
    EXPECT_TRUE(rec.shown.isEmpty());

    // A failed read differs from an empty table: it shows one message, and the list still drops
    // the F and M loaded earlier.
    ExecWrite(t("Drop Table CodeSexType"));
    LoadSexCodeList();
    EXPECT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(UBound(gCodeSexType), 0);
}

TEST_F(ListLoaders, FeeMonthsOnceEachNewestFirst)
{
    QStringList db = kTables;
    // Three of the five rows share 202405, which must appear once.
    for (const char* ym : {"202405", "202405", "202312", "201105", "202405"})
        db << t("Insert Into FeeResult Values ('S', '%1')").arg(t(ym));
    db << t("Insert Into FeeResult Values ('S', NULL)");
    openWith(db);
    LoadFeeMonths(t("FeeResult"));
    // The row with a NULL month counts as one entry, an empty string sorted last, so four entries
    // are expected.
    EXPECT_EQ(gFeeYmList, L({"202405", "202312", "201105", ""}));
    // The display form uses the year minus 1911: 202405 gives 2024 - 1911 = 113, hence 113/05.
    EXPECT_EQ(gFeeYmDisp, L({"113/05", "112/12", "100/05", ""}));
    // Text that is more than a table name yields an empty list without a message. The next load
    // finding four months again proves the table was not dropped.
    LoadFeeMonths(t("FeeResult; Drop Table FeeResult"));
    EXPECT_EQ(UBound(gFeeYmList), 0);
    LoadFeeMonths(t("FeeResult"));
    EXPECT_EQ(UBound(gFeeYmList), 4);
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(ListLoaders, InstitutionFieldsFromTheFirstRow)
{
    openWith(kTables);
    // With no row in CorpMaster the loader must clear this value rather than keep it.
    gCorpNo = t("stale");
    LoadInstitutionGlobals();
    EXPECT_EQ(gCorpNo, QString());
    EXPECT_EQ(gCorpNameChi, QString());
    // The blanks around C01 are to be trimmed and the NULL merchant number read as an empty
    // string.
    ExecWrite(t("Insert Into CorpMaster Values (' C01 ', NULL, '快樂幼兒園', '12345675')"));
    ExecWrite(t("Insert Into CorpMaster Values ('C02', 'M2', '第二列', '')"));
    LoadInstitutionGlobals();
    EXPECT_EQ(gCorpNo, t("C01"));
    EXPECT_EQ(gMrchNo, QString());
    EXPECT_EQ(gCorpNameChi, t("快樂幼兒園"));
    // Pair 2 is free afterwards.
    EXPECT_TRUE(ExecWrite(t("Delete From CorpMaster Where CORP_NO = 'C02'")));
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(ListLoaders, SavedRemarksForEveryUser)
{
    QStringList db = kTables;
    db << t("Insert Into RemarkSave Values ('FeeResultVirtualAcct', 'A', 2, ' 請於期限內繳費 ')")
       << t("Insert Into RemarkSave Values ('FeeResultVirtualAcct', 'B', 1, '逾期加收')")
       << t("Insert Into RemarkSave Values ('FeeResultVirtualAcct', 'B', NULL, NULL)")
       << t("Insert Into RemarkSave Values ('Other', 'A', 1, 'x')");
    openWith(db);
    // Old contents of unequal length, which the loader must replace in both lists.
    QList<int> seqs{7, 8};
    QStringList texts{t("old")};
    LoadSavedRemarks(t("FeeResultVirtualAcct"), seqs, texts);
    // Slot zero, then the NULL sequence read as 0, then 1 from user B and 2 from user A: the order
    // follows DATA_SEQ across users, and the program 'Other' is left out.
    EXPECT_EQ(seqs, QList<int>({0, 0, 1, 2}));
    EXPECT_EQ(texts, L({"", "逾期加收", "請於期限內繳費"}));
    // The apostrophe would end an SQL literal early if passed on as it is; here it must just match
    // no row, without a message.
    LoadSavedRemarks(t("O'Brien"), seqs, texts);
    EXPECT_EQ(seqs, QList<int>{0});
    EXPECT_EQ(texts, L({}));
    EXPECT_TRUE(rec.shown.isEmpty());
}
