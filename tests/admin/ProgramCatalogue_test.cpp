/*
 * Checks which programs the catalogue should hold for two flags, and the rebuild that writes them
 * to ProgMaster with Admin's rights in UserProgFunc. The first two tests compare lists in memory;
 * those on Catalogue run RebuildProgramCatalogue on a database. It returns false when no wanted
 * row is missing and then changes nothing; otherwise it replaces the whole list and returns true,
 * even if a statement failed on the way.
 */
#include "ProgramCatalogue.h"
#include "LoginDb.h"

#include <gtest/gtest.h>

namespace {

// Joins id and number in list order, so one comparison covers both the order and the numbering.
QString IdsOf(const QList<CatalogueRow>& rows, const QString& type)
{
    QStringList out;
    for (const auto& r : rows)
        if (r.progType == type)
            out << QStringLiteral("%1=%2").arg(r.progId).arg(r.dataSeq);
    return out.join(' ');
}

class Catalogue : public LoginDb {
protected:
    long long adminRights() { return count("Select Count(*) From UserProgFunc Where USER_ID='Admin'"); }
};

}  // namespace

TEST(ProgramCatalogue, WantedListFollowsTheFlags)
{
    // The first flag adds one row, 58 against 57; the second adds 18, 57 against 39.
    EXPECT_EQ(WantedCatalogue(true, true).size(), 58);
    EXPECT_EQ(WantedCatalogue(false, false).size(), 39);
    EXPECT_EQ(WantedCatalogue(false, true).size(), 57);
    const auto with = WantedCatalogue(true, false);
    // Skips the eleven reports before Report_19. Report_20 takes number 13 and moves the four
    // after it up by one, so the numbers have no gap either way.
    EXPECT_EQ(IdsOf(with, "Report").split(' ').mid(11).join(' '),
              "Report_19=12 Report_20=13 Report_10=14 Report_11=15 Report_17=16 Report_18=17");
    const auto without = WantedCatalogue(false, false);
    EXPECT_EQ(IdsOf(without, "Report").split(' ').mid(11).join(' '),
              "Report_19=12 Report_10=13 Report_11=14 Report_17=15 Report_18=16");
    EXPECT_EQ(IdsOf(without, "Permission"), "UserMaster=1 UserProgFunc=2");
    EXPECT_EQ(without.first().progDesc, "開班資料");
    EXPECT_EQ(without.last().progId, "ProgUpdate");
}

TEST(ProgramCatalogue, StoredRowsCountByTrimmedCaseFreeTextAndExactNumber)
{
    const QList<CatalogueRow> wanted{{"Fee", 1, "FeeResult", "學費計算資料"}};
    // Spaces and case in the texts do not matter, and neither does the extra row X.
    EXPECT_FALSE(CatalogueMissesRow(wanted, {{" fee ", 1, "FEERESULT ", "學費計算資料"}, {"X", 9, "Other", "x"}}));
    EXPECT_TRUE(CatalogueMissesRow(wanted, {{"Fee", 2, "FeeResult", "學費計算資料"}}));
    EXPECT_TRUE(CatalogueMissesRow(wanted, {{"Fee", 1, "FeeResult", "學費計算"}}));
    EXPECT_TRUE(CatalogueMissesRow(wanted, {{"Fee", 0, "FeeResult", "學費計算資料"}}));
}

TEST_F(Catalogue, EmptyCatalogueIsFilledAndAdminOnlyWhenAdminHasRights)
{
    EXPECT_TRUE(RebuildProgramCatalogue(false, false));
    EXPECT_EQ(count("Select Count(*) From ProgMaster"), 39);
    // Admin had no rights before, so the rebuild gives none.
    EXPECT_EQ(adminRights(), 0);
    EXPECT_EQ(fetch("Select DATA_SEQ From ProgMaster Where PROG_ID='Report_18'"), "16");
    // Second run: nothing to do.
    EXPECT_FALSE(RebuildProgramCatalogue(false, false));
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|').toStdString();
}

TEST_F(Catalogue, RewriteGivesAdminExactlyFiveLettersOnEveryProgram)
{
    // This row is for a program not in the list, yet it makes Admin a user with rights. It has to
    // go, while MARY's row for the same program stays.
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('Admin','Gone','A')");
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('MARY','Gone','A')");
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('admin','ClassMaster','Q')");
    EXPECT_TRUE(RebuildProgramCatalogue(true, true));
    EXPECT_EQ(count("Select Count(*) From ProgMaster"), 58);
    // 58 programs with five letters each.
    EXPECT_EQ(adminRights(), 290);
    EXPECT_EQ(count("Select Count(*) From UserProgFunc Where USER_ID='Admin' And PROG_ID='Gone'"), 0);
    EXPECT_EQ(count("Select Count(*) From UserProgFunc Where USER_ID='MARY'"), 1);
    EXPECT_EQ(count("Select Count(Distinct ENTRY_DATE || ENTRY_TIME) From UserProgFunc Where USER_ID='Admin'"), 1);
    EXPECT_EQ(count("Select Count(*) From UserProgFunc Where USER_ID='Admin' And ENTRY_ID='Qel System' "
                    "And MODIFY_ID='Qel System' And REMK=''"),
              290);
    EXPECT_EQ(fetch("Select group_concat(FUNC_ID, '') From UserProgFunc Where PROG_ID='ProgUpdate'"), "AUDQP");
}

TEST_F(Catalogue, CompleteCatalogueWithExtraRowsIsLeftAlone)
{
    RebuildProgramCatalogue(false, false);
    exec("Insert Into ProgMaster Values ('Fee', 9, 'FeeResultPrint', '收費單列印')");
    exec("Update ProgMaster Set PROG_DESC = ' 開班資料 ', PROG_TYPE='CLASS' Where PROG_ID='ClassMaster'");
    EXPECT_FALSE(RebuildProgramCatalogue(false, false));
    // The 39 wanted rows and the extra one.
    EXPECT_EQ(count("Select Count(*) From ProgMaster"), 40);
    // The Ovra code appears: Report_20 and the four after it are missing.
    EXPECT_TRUE(RebuildProgramCatalogue(true, false));
    // Again 40, but now 39 and Report_20; the extra row went with the rewrite.
    EXPECT_EQ(count("Select Count(*) From ProgMaster"), 40);
    EXPECT_EQ(count("Select Count(*) From ProgMaster Where PROG_ID='FeeResultPrint'"), 0);
    // ... and goes again.
    EXPECT_TRUE(RebuildProgramCatalogue(false, false));
    // Report_20 alone would be just an extra row and change nothing. The rebuild runs because the
    // four reports after it are wanted with numbers one lower.
    EXPECT_EQ(count("Select Count(*) From ProgMaster Where PROG_ID='Report_20'"), 0);
}

TEST_F(Catalogue, FailedStatementLeavesTheOldCatalogueWhole)
{
    exec("Insert Into ProgMaster Values ('Fee', 1, 'FeeResult', '學費計算資料')");
    const QString trigger = failOn("ProgMaster", "INSERT", "NEW.PROG_ID = 'CodeBank'");
    EXPECT_TRUE(RebuildProgramCatalogue(false, false));
    // The old row is back, so clearing and filling the table succeed or fail together.
    EXPECT_EQ(count("Select Count(*) From ProgMaster"), 1);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.contains("refused"));
    exec("Drop Trigger " + trigger);
    EXPECT_TRUE(RebuildProgramCatalogue(false, false));
    EXPECT_EQ(count("Select Count(*) From ProgMaster"), 39);
}
