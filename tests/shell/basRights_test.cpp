/*
 * Checks how the rights of one user for one program are loaded and asked for. Each test opens a
 * database seeded from the same statements, calls LoadUserRights to fill the global gUserRights,
 * then reads that list or asks HasRight or HasSaveRight, which answer from the last load. Message
 * boxes land in the fixture's recorder, so a test can tell a silent refusal from one that is
 * shown. The load has to come before the questions, and a new load replaces the old letters.
 */
#include "InstallFixture.h"
#include "basRights.h"

namespace {
// The rows are uneven on purpose: a lower-case p, an a with a trailing blank, letters out of order
// and a NULL, so that loading has something to tidy.
const QStringList kRights = {
    QStringLiteral("Create Table UserProgFunc (USER_ID TEXT COLLATE NOCASE, PROG_ID TEXT COLLATE NOCASE, "
                   "FUNC_ID TEXT COLLATE NOCASE)"),
    QStringLiteral("Insert Into UserProgFunc Values ('Admin', 'ClassMaster', 'Q')"),
    QStringLiteral("Insert Into UserProgFunc Values ('Admin', 'ClassMaster', 'p')"),
    QStringLiteral("Insert Into UserProgFunc Values ('Admin', 'FeeResult', 'a ')"),
    QStringLiteral("Insert Into UserProgFunc Values ('Admin', 'FeeResult', 'D')"),
    QStringLiteral("Insert Into UserProgFunc Values ('Admin', 'FeeResult', 'U')"),
    QStringLiteral("Insert Into UserProgFunc Values ('Admin', 'FeeResult', 'Q')"),
    QStringLiteral("Insert Into UserProgFunc Values ('Admin', 'FeeResult', 'P')"),
    QStringLiteral("Insert Into UserProgFunc Values ('Admin', 'Odd', NULL)"),
    QStringLiteral("Insert Into UserProgFunc Values ('Other', 'ClassMaster', 'A')"),
};
}  // namespace

using Rights = InstallFixture;

TEST_F(Rights, LettersAreLoadedTrimmedUpperAndInOrder)
{
    openWith(kRights);
    LoadUserRights(QStringLiteral("FeeResult"), QStringLiteral("ADMIN"));  // ids compare without case
    // The rows went in as a, D, U, Q, P and come back sorted. The list starts with an empty entry
    // even when there are letters.
    EXPECT_EQ(gUserRights, QStringList({QString(), QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("P"),
                                        QStringLiteral("Q"), QStringLiteral("U")}));
    // A program without rows leaves just the empty entry, which also shows that the five letters
    // of the load before are gone.
    LoadUserRights(QStringLiteral("Nothing"), QStringLiteral("ADMIN"));
    EXPECT_EQ(gUserRights, QStringList{QString()});
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(Rights, EveryActionWordAndRefusal)
{
    openWith(kRights);
    LoadUserRights(QStringLiteral("ClassMaster"), QStringLiteral("ADMIN"));  // Q and P
    struct Case {
        const char* action;
        bool granted;
        // Empty when no box may appear: the action is granted, or the word is not a known one.
        const char* refusal;
    } cases[] = {
        {"Query", true, ""},    {"first", true, ""},    {"PREVIOUS", true, ""},  {"Next", true, ""},
        {"last", true, ""},     {"Browse", true, ""},   {"Print", true, ""},     {"EXCEL", true, ""},
        {"Add", false, "無新增權限！"},   {"update", false, "無修改權限！"}, {"DELETE", false, "無刪除權限！"},
        {"SAVE", false, ""},    {"", false, ""},
    };
    for (const Case& c : cases) {
        // Asking to show the refusal must change only the box, not the answer.
        for (bool show : {false, true}) {
            rec.clear();
            EXPECT_EQ(HasRight(QString::fromUtf8(c.action), show), c.granted) << c.action;
            if (show && *c.refusal) {
                ASSERT_EQ(rec.shown.size(), 1) << c.action;
                EXPECT_EQ(rec.shown[0].text, QString::fromUtf8(c.refusal));
                EXPECT_EQ(rec.shown[0].title, QStringLiteral("檢查"));
                EXPECT_EQ(rec.shown[0].icon, MsgPort::Icon::Information);
            } else {
                EXPECT_TRUE(rec.shown.isEmpty()) << c.action << show;
            }
        }
    }
    // ADMIN holds Q and P here, so the refusal texts for those two need a user without them.
    LoadUserRights(QStringLiteral("ClassMaster"), QStringLiteral("OTHER"));  // A only
    rec.clear();
    EXPECT_FALSE(HasRight(QStringLiteral("Query"), true));
    EXPECT_FALSE(HasRight(QStringLiteral("Print"), true));
    EXPECT_EQ(rec.texts(), QStringList({QStringLiteral("無查詢權限！"), QStringLiteral("無列印權限！")}));
}

TEST_F(Rights, SaveNeedsAddUpdateOrDelete)
{
    openWith(kRights);
    LoadUserRights(QStringLiteral("ClassMaster"), QStringLiteral("ADMIN"));
    EXPECT_FALSE(HasSaveRight());
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("無存檔權限！")});
    // OTHER has only A for this program, and that one letter is enough to save.
    LoadUserRights(QStringLiteral("ClassMaster"), QStringLiteral("OTHER"));
    rec.clear();
    EXPECT_TRUE(HasSaveRight());
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(Rights, NullRowUnknownWordAndFailedLoadGrantNothing)
{
    openWith(kRights);
    LoadUserRights(QStringLiteral("Odd"), QStringLiteral("ADMIN"));
    // The NULL row becomes a second empty entry beside the leading one.
    EXPECT_EQ(gUserRights, QStringList({QString(), QString()}));
    EXPECT_FALSE(HasRight(QStringLiteral("SAVE"), true));  // an empty entry grants no unknown word
    EXPECT_TRUE(rec.shown.isEmpty());

    LoadUserRights(QStringLiteral("FeeResult"), QStringLiteral("ADMIN"));
    // With the table gone the next load fails, and the letters loaded just before must not survive
    // it.
    ExecWrite(QStringLiteral("Drop Table UserProgFunc"));
    LoadUserRights(QStringLiteral("FeeResult"), QStringLiteral("ADMIN"));
    EXPECT_EQ(rec.shown.size(), 1);  // the statement error box
    EXPECT_EQ(gUserRights, QStringList{QString()});
    EXPECT_FALSE(HasRight(QStringLiteral("Query"), false));
}

TEST_F(Rights, QuotesInIdsCannotChangeTheStatement)
{
    openWith(kRights);
    LoadUserRights(QStringLiteral("FeeResult"), QStringLiteral("X' Or '1'='1"));
    // Were the quote to end the text early, the condition would match every row and load letters,
    // or the statement would fail and show a box. Neither may happen.
    EXPECT_EQ(gUserRights, QStringList{QString()});
    EXPECT_TRUE(rec.shown.isEmpty());
}
