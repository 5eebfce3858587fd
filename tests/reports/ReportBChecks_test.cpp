/*
 * Runs the input side of these reports without a window or database. ReportBSetupOf tells from a
 * report id which inputs are shown, ReportBInput holds their raw texts and derives filter, dates
 * and heading line from them, and CheckReportInputs decides whether the report may run. A refused
 * check returns one message and the name of the box to go to, or an empty name if there is none.
 * Box texts are kept as typed, so trimming and padding happen in the derived values.
 */
#include "ReportBInput.h"
#include "ReportBSetup.h"

#include <gtest/gtest.h>

namespace {

// One input state and its expected answer. The flags and texts are copied into a ReportBInput,
// while mode is handed to the check separately.
struct CheckCase {
    const char* what;
    const char* rptId;
    // The cases with mode 2 ask for a class type and leave the dates alone; those with mode 0 go
    // on to the dates.
    int mode;
    bool feeShown;
    const char* feeText;
    const char* typeText;
    DateBoxes start, end;
    const char* message;  // "" = passes
    const char* focus;
};

// A valid window for cases that are about something else, and swapped for the one where the start
// lies after the end.
const DateBoxes kMay1{"113", "05", "01"};
const DateBoxes kMay20{"113", "05", "20"};

}  // namespace

TEST(CheckReportInputs, OneRowPerMessageWithItsFocus)
{
    // With several boxes of a date empty, the focus goes to the last one: only a month gives the
    // day box, only a day gives the month box. Report_18 accepts a missing start where Report_10
    // refuses it, but an end begun must still be complete. A blank year counts as 0 and becomes
    // 1911, while a blank month becomes month 0, which no calendar has. ROC 113 is 2024, so 29
    // February passes and 30 February does not.
    const CheckCase cases[] = {
        {"no fee month", "Report_05", 0, true, "", "", kMay1, kMay20, "【學費年月】不可空白！", "cboFEE_YM"},
        {"blank fee month text", "Report_06", 2, true, "  ", "幼幼班", kMay1, kMay20, "【學費年月】不可空白！", "cboFEE_YM"},
        {"hidden fee month is not asked", "Report_18", 0, false, "", "", {}, {}, "", ""},
        {"no class type", "Report_06", 2, true, "113/05", "", kMay1, kMay20, "【班級類別】不可空白！", "cboCLASS_TYPE"},
        {"class type: dates not looked at", "Report_09", 2, true, "113/05", "幼幼班", {"99", "2", "30"}, {"1", "", ""}, "", ""},
        {"impossible start", "Report_04", 0, true, "113/05", "", {"99", "2", "30"}, {}, "【起始日期】輸入錯誤，請更正！", ""},
        {"start without day", "Report_04", 0, true, "113/05", "", {"113", "05", ""}, {}, "【起始日期】輸入不完整，請更正！", "txtST_DATE_DD"},
        {"start month only", "Report_07", 0, true, "113/05", "", {"", "05", ""}, {}, "【起始日期】輸入不完整，請更正！", "txtST_DATE_DD"},
        {"start without month", "Report_07", 0, true, "113/05", "", {"113", "", "05"}, {}, "【起始日期】輸入不完整，請更正！", "txtST_DATE_MM"},
        {"start day only", "Report_07", 0, true, "113/05", "", {"", "", "05"}, {}, "【起始日期】輸入不完整，請更正！", "txtST_DATE_MM"},
        {"no start", "Report_10", 0, true, "113/05", "", {}, kMay20, "【起始日期】不可空白，請更正！", ""},
        {"no start for the class workbook", "Report_18", 0, false, "", "", {}, kMay20, "", ""},
        {"no start, end incomplete", "Report_18", 0, false, "", "", {}, {"113", "", ""}, "【結束日期】輸入不完整，請更正！", "txtEND_DATE_DD"},
        {"open end", "Report_04", 0, true, "113/05", "", kMay1, {}, "", ""},
        {"start after end", "Report_04", 0, true, "113/05", "", kMay20, kMay1, "", ""},
        {"impossible end", "Report_10", 0, true, "113/05", "", kMay1, {"113", "02", "30"}, "【結束日期】輸入錯誤，請更正！", ""},
        {"leap day", "Report_10", 0, true, "113/05", "", {"113", "02", "29"}, {}, "", ""},
        {"ROC 98 is 2009", "Report_10", 0, true, "113/05", "", {"98", "3", "1"}, {}, "", ""},
        {"blank year is 1911", "Report_10", 0, true, "113/05", "", {" ", "1", "1"}, {}, "", ""},
        {"blank month is 0", "Report_10", 0, true, "113/05", "", {"113", " ", "1"}, {}, "【起始日期】輸入錯誤，請更正！", ""},
        {"presets of a hidden window pass", "Report_08", 0, true, "113/05", "", kMay1, kMay20, "", ""},
    };
    for (const CheckCase& c : cases) {
        ReportBInput in;
        in.rptId = c.rptId;
        // A fee month that is not shown cannot be filled in, so the check must skip it when this
        // is false.
        in.feeMonthShown = c.feeShown;
        in.feeYmText = c.feeText;
        in.classTypeText = c.typeText;
        in.start = c.start;
        in.end = c.end;
        const ReportCheck r = CheckReportInputs(in, c.mode);
        EXPECT_EQ(r.ok, QString(c.message).isEmpty()) << c.what;
        EXPECT_EQ(r.message, QString(c.message)) << c.what;
        EXPECT_EQ(r.focus, QString(c.focus)) << c.what;
    }
}

TEST(ReportBInput, WindowBoundsAndTheirLine)
{
    ReportBInput in;
    // A class of blanks means no class filter, not a class with a blank number.
    in.classNo = "   ";
    EXPECT_EQ(in.classFilter(), "");
    in.start = {" 113", "5", "01"};
    // The line shows the boxes as typed apart from outer blanks, so the month stays 5. The date
    // below is padded for comparing: 113 + 1911 = 2024 and 5 becomes 05, giving 20240501.
    EXPECT_EQ(in.paymentWindowLine(), "繳款日期：113/5/01 ～ ");
    EXPECT_EQ(in.startDate(), "20240501");
    EXPECT_EQ(in.endDate(), "");
    in.end = {"113", "06", "3"};
    EXPECT_EQ(in.paymentWindowLine(), "繳款日期：113/5/01 ～ 113/06/3");
    EXPECT_EQ(in.endDate(), "20240603");
    in.start = {};
    // An end without a start still gives a line, with the left side left open.
    EXPECT_EQ(in.paymentWindowLine(), "繳款日期： ～ 113/06/3");
    in.start = {" ", "1", "1"};  // a blank year takes part (1911) but is left out of the line
    EXPECT_EQ(in.startDate(), "19110101");
    EXPECT_EQ(in.paymentWindowLine(), "繳款日期： ～ 113/06/3");
}

TEST(ReportBSetup, WhatEachIdShows)
{
    // The eight flags stand in the order of the list compared below, so a new flag has to be added
    // at the same place in both. Report_99 is an id without a setup of its own and shows the
    // fallback: fee month, signer and preset dates, with FeeResult as the table.
    struct Row {
        const char* id;
        bool feeMonth, classType, student, dates, calendar, signer, preset, black;
        const char* table;
    } rows[] = {
        {"Report_04", true, false, true, true, true, true, true, false, "FeeResult"},
        {"Report_05", true, false, false, false, false, true, true, false, "FeeResult"},
        {"Report_06", true, true, false, false, false, true, true, false, "FeeResult"},
        {"Report_07", true, false, true, true, true, true, true, false, "FeeResult"},
        {"Report_08", true, false, false, false, false, true, true, false, "FeeResult"},
        {"Report_09", true, true, false, false, false, true, true, false, "FeeResult"},
        {"Report_10", true, false, false, true, true, true, true, false, "FeeResult"},
        {"Report_11", true, false, false, false, false, false, true, false, "FeeResult"},
        {"Report_17", true, false, false, true, true, true, true, false, "FeeReceiveUpdate"},
        {"Report_18", false, false, false, true, true, false, false, true, "FeeResult"},
        {"Report_19", false, false, false, true, false, true, true, true, "FeeResult"},
        {"Report_20", false, false, false, true, false, true, true, true, "FeeResult"},
        {"Report_99", true, false, false, false, false, true, true, false, "FeeResult"},
    };
    for (const Row& r : rows) {
        const ReportBSetup s = ReportBSetupOf(r.id);
        // Comparing the flags as one list prints all eight when one differs, which shows at once
        // which input moved.
        EXPECT_EQ(QList<bool>({s.feeMonth, s.classType, s.student, s.dates, s.calendar, s.signer, s.presetDates,
                               s.blackDateLabels}),
                  QList<bool>({r.feeMonth, r.classType, r.student, r.dates, r.calendar, r.signer, r.preset, r.black}))
            << r.id;
        EXPECT_EQ(s.feeMonthTable, QString(r.table)) << r.id;
        // Derived from the id instead of a column, as Report_20 alone has these labels.
        EXPECT_EQ(s.depositLabels, QString(r.id) == "Report_20") << r.id;
    }
}
