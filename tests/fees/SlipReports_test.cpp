// Slips written to PDF and read back: every printed field on its own record's page, the
// barcodes scanned back exactly.
#include "../platform/print/PrintFixture.h"
#include "ReportCatalog.h"
#include "SlipReports.h"
#include "StudentReportLayouts.h"
#include "TempDir.h"

#include <QPrinter>
#include <gtest/gtest.h>

using namespace PrintFixture;

namespace {

// The slip layouts join the report catalogue as the program registers them.
const bool kRegistered = (RegisterSlipReports(), true);

// A bank slip of the Velmont print, with every field it fills.
Record velmontSlip(int i)
{
    // The number goes into texts that must differ, so a field printed on the wrong page shows:
    // slip 1 has phone 02-23456781 and a remark ending in 1, slip 2 has 02-23456782 and a remark
    // ending in 2. `i` must be 1 or 2, since the choices below know two slips.
    const QString n = QString::number(i);
    Record r{
        {"CORP_TITLE", "快樂幼兒園"},
        {"CLASS_TERM_TITLE", "99　年　3　月"},
        {"LIST_TITLE", "三月份學費繳費單" + n},
        {"DATA_SEQ", n},
        {"STUD_NAME", i == 1 ? "王小明" : "陳美麗"},
        {"STUD_NO", "S0000" + n},
        {"CLASS_NO", "C01"},
        {"CLASS_NAME", i == 1 ? "大象班" : "長頸鹿班"},
        {"LIST_SEQ", "1"},
        {"CORP_TEL", "02-2345678" + n},
        {"RECE_DUE_DATE", "99/05/3" + n},
        {"FEE_CODE_01", "學費"},
        {"FEE_AMT_01", "2,500"},
        {"FEE_CODE_02", "餐點費"},
        {"FEE_AMT_02", "500"},
        {"TTL_AMT", i == 1 ? "合計新台幣：參仟零佰零拾零元整" : "合計新台幣：參仟壹佰零拾零元整"},
        {"TTL_AMT_C", i == 1 ? "3,000" : "3,100"},
        {"PRN_MARK", "請於期限內繳費" + n},
        {"SIGN_CAPT", "收款銀行及經辦人"},
        {"SIGN_TITLE_01", "園長"},
        {"SIGN_NAME_01", "林園長" + n},
        {"SIGN_TITLE_02", "會計"},
        {"SIGN_NAME_02", "張會計"},
        {"LIST_MARK_01", "第一聯：收執聯"},
        {"LIST_MARK_02", "第二聯：學校收執聯"},
        {"LIST_MARK_03", "第三聯：代收單位留存聯"},
        {"BAR_CODE_11", i == 1 ? "0009156C0" : "0009156A1"},
        {"BAR_CODE_12", i == 1 ? "9876543050001235" : "9876543050001242"},
        {"BAR_CODE_13", i == 1 ? "00091X000003015" : "000923000003100"},
        {"BAR_CODE_21", "50012345"},
        {"BAR_CODE_22", i == 1 ? "9876543050001235" : "9876543050001242"},
        {"BAR_CODE_23", i == 1 ? "00000003010" : "00000003110"},
        {"BAR_CODE_YN", "Y"},
        {"STUD_AMT", "15"},
        {"STUD_AMT_01", "15"},
        {"STUD_AMT_02", "25"},
    };
    return r;
}

// The barcodes of a slip as printed, in order: the store codes, then the postal codes.
QStringList codesOf(const Record& r, bool store, bool postal)
{
    // Duplicates stay in: slip 1 carries 9876543050001235 in both BAR_CODE_12 and BAR_CODE_22, so
    // with both groups this gives six codes, one for each symbol on the page.
    QStringList c;
    if (store)
        c << r["BAR_CODE_11"] << r["BAR_CODE_12"] << r["BAR_CODE_13"];
    if (postal)
        c << r["BAR_CODE_21"] << r["BAR_CODE_22"] << r["BAR_CODE_23"];
    return c;
}

// What zbarimg names from an area holding `codes`: each text once, sorted.
QStringList scanned(QStringList codes)
{
    // For slip 1 the six codes shrink to five, as the text shared by the store and postal groups
    // is named once. Sorting takes the printed order out of the comparison.
    codes.removeDuplicates();
    codes.sort();
    return codes;
}

// The barcodes of a slip page scan back exactly from its last part, from a clean rendering and
// from a degraded scan (150 dpi, blurred), and every barcode's narrow bar is at least 0.34 mm.
// Without barcodes the whole page is scanned. `barDpi` is the rendering the bars are measured
// in: the PDF's own resolution.
void expectCodes(const QString& pdf, int page, const Record& r, bool store, bool postal,
                 int parts = 3, int barDpi = 600)
{
    auto join = [](const QStringList& l) { return l.join(' ').toStdString(); };
    if (!store && !postal) {
        EXPECT_EQ(join(scanCode39(pdf, page)), "");
        return;
    }
    // In millimetres on A4: three parts put the top of the last one at 297 * 2 / 3 = 198, four
    // parts at 297 * 3 / 4 = 222.75. With a wrong `parts` the area would miss codes or take in
    // another part.
    const qreal top = 297.0 * (parts - 1) / parts;
    const QRectF last(0, top, 210, 297.0 - top);
    const QStringList codes = codesOf(r, store, postal);
    EXPECT_EQ(join(scanCode39(pdf, page, last)), join(scanned(codes)));
    EXPECT_EQ(join(scanCode39(pdf, page, last, kDegradedDpi, kDegradedBlurPx)), join(scanned(codes)))
        << "from a degraded scan";
    // One width is measured per printed symbol, so the count is held against `codes` with its
    // duplicates. This catches a missing second copy of a shared text, which the scans above
    // cannot see.
    const QList<qreal> bars = narrowBarsMm(pdf, page, last, barDpi);
    EXPECT_EQ(bars.size(), codes.size());
    for (qreal mm : bars)
        EXPECT_GE(mm, 0.34);
}

// Carries a set of records through the whole path: work table, report, PDF file, page texts. Each
// test has its own object and so its own directory, but within a test every print() writes the
// same out.pdf, so barcodes have to be scanned before the next print.
class SlipPdf : public ::testing::Test {
protected:
    TempDir dir;
    QString db() const { return dir.file("WorkData.Mdb"); }
    QString pdf() const { return dir.file("out.pdf"); }

    QStringList print(const QString& report, const QString& table, const QStringList& columns,
                      const QList<Record>& records)
    {
        writeTable(db(), table, columns, records);
        auto r = CreateReport(report);
        EXPECT_TRUE(r) << report.toStdString();
        // An unknown report ends in an empty list instead of a call through a null pointer; EXPECT
        // is used because ASSERT needs a void function. Callers therefore check the number of
        // pages with ASSERT before they index into the list.
        if (!r)
            return {};
        QString error;
        EXPECT_TRUE(r->load(db(), &error)) << error.toStdString();
        EXPECT_TRUE(r->writePdf(pdf(), &error)) << error.toStdString();
        keepForLooking(pdf(), r->reportName());
        return pdfPages(pdf());
    }
};

// Only the value goes through squash() here, so `page` must come from pdfPages() in the same form.
// The fields listed must have a value in `r`: a missing one reads as an empty text, which every
// page contains.
void expectOnPage(const QString& page, const Record& r, const QStringList& fields)
{
    for (const QString& f : fields)
        EXPECT_TRUE(page.contains(squash(r.value(f)))) << f.toStdString() << " = "
                                                        << r.value(f).toStdString();
}

}  // namespace

TEST_F(SlipPdf, VelmontSlipPrintsEveryFieldOnItsOwnPageAndItsBarcodesScanBack)
{
    const QList<Record> slips{velmontSlip(1), velmontSlip(2)};
    const QStringList pages =
        print("WorkFeeResultVirtual3.rpt", "WorkFeeResultVirtual", bankSlipColumns(), slips);
    ASSERT_EQ(pages.size(), 2);
    // DATA_SEQ is left out because a bare 1 or 2 would be found in other fields too; it is checked
    // below together with its label. RECE_DUE_DATE is filled but must not appear.
    const QStringList printed{"CORP_TITLE", "CLASS_TERM_TITLE", "LIST_TITLE", "STUD_NAME",
                              "STUD_NO", "CLASS_NAME", "CORP_TEL", "FEE_CODE_01", "FEE_AMT_01",
                              "FEE_CODE_02", "FEE_AMT_02", "TTL_AMT", "TTL_AMT_C", "PRN_MARK",
                              "SIGN_CAPT", "SIGN_TITLE_01", "SIGN_NAME_01", "SIGN_TITLE_02",
                              "SIGN_NAME_02", "LIST_MARK_01", "LIST_MARK_02", "LIST_MARK_03",
                              "BAR_CODE_11", "BAR_CODE_12", "BAR_CODE_13", "BAR_CODE_21",
                              "BAR_CODE_22", "BAR_CODE_23"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        expectOnPage(pages[i], slips[i], printed);
        EXPECT_TRUE(pages[i].contains(squash("序號：" + slips[i]["DATA_SEQ"])));
        // The handling fees of the slip and of both tiers.
        EXPECT_TRUE(pages[i].contains(squash("本單 15 元"))) << pages[i].toStdString();
        // An amount of exactly 20000 is in the first tier: the second begins above it.
        EXPECT_TRUE(pages[i].contains(squash("兩萬元以下 15 元，逾兩萬元至四萬元 25 元")));
        // Nothing of the other slip, and no due date on this layout.
        const Record& other = slips[1 - i];
        // Just fields whose values differ between the two slips can serve here; CORP_TITLE or
        // SIGN_CAPT are the same on both and would fail.
        for (const char* f : {"STUD_NAME", "STUD_NO", "PRN_MARK", "BAR_CODE_12", "LIST_TITLE"})
            EXPECT_FALSE(pages[i].contains(squash(other[f]))) << f;
        EXPECT_FALSE(pages[i].contains(squash(slips[i]["RECE_DUE_DATE"])));
        EXPECT_FALSE(pages[i].contains(squash("繳費期限")));
        expectCodes(pdf(), i + 1, slips[i], true, true);
    }
}

// The twelve bank and school layouts, each a test of its own so that they run side by side.
struct LayoutCase {
    // Also the name of the test case, so it may hold only letters, digits and underscores, and
    // must be unique among the cases.
    const char* report;
    // Captions printed on the page, and at the same time the divisor that places the last part for
    // the barcode scan.
    int parts;
    bool dueDate;
    bool store;
    // Stands for BAR_CODE_21 to 23, as `store` does for 11 to 13. With both false, the page must
    // scan to nothing.
    bool postal;
};

// Names the case by its report in test output.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.report; }

class SlipLayout : public SlipPdf, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(SlipLayout, ShowsItsPartsDueDateAndBarcodes)
{
    const LayoutCase& c = GetParam();
    Record slip = velmontSlip(1);
    // Always filled, so a layout of three parts has to leave the fourth caption out by itself
    // instead of merely having nothing to print.
    slip["LIST_MARK_04"] = "第四聯：代收單位留存聯";
    const QStringList pages = print(c.report, "WorkFeeResultVirtual", bankSlipColumns(), {slip});
    ASSERT_EQ(pages.size(), 1);
    // With parts = 3, captions 1 to 3 must be there and caption 4 must not; with parts = 4, all of
    // them.
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(pages[0].contains(squash(slip["LIST_MARK_0" + QString::number(k)])), k <= c.parts)
            << "part " << k;
    EXPECT_EQ(pages[0].contains(squash(slip["RECE_DUE_DATE"])), c.dueDate);
    expectCodes(pdf(), 1, slip, c.store, c.postal, c.parts);
}

// The names follow a pattern the flags must agree with: the digit is the number of parts, _1 adds
// the due date, SMkt has store codes alone and SCH has no codes. The last argument turns the
// report into the case name, ending in /WorkFeeResultVirtual3_1 for example, so one layout can be
// run by filter.
INSTANTIATE_TEST_SUITE_P(
    EachLayout, SlipLayout,
    ::testing::Values(LayoutCase{"WorkFeeResultVirtual3", 3, false, true, true},
                      LayoutCase{"WorkFeeResultVirtual3_1", 3, true, true, true},
                      LayoutCase{"WorkFeeResultVirtual4", 4, false, true, true},
                      LayoutCase{"WorkFeeResultVirtual4_1", 4, true, true, true},
                      LayoutCase{"WorkFeeResultVirtualOVRAktOnly3", 3, false, true, true},
                      LayoutCase{"WorkFeeResultVirtualOVRAktOnly3_1", 3, true, true, true},
                      LayoutCase{"WorkFeeResultVirtualOVRAktOnly4", 4, false, true, true},
                      LayoutCase{"WorkFeeResultVirtualOVRAktOnly4_1", 4, true, true, true},
                      LayoutCase{"WorkFeeResultVirtualSMktOnly3", 3, false, true, false},
                      LayoutCase{"WorkFeeResultVirtualSMktOnly4", 4, false, true, false},
                      LayoutCase{"WorkFeeResultVirtualSCH3", 3, false, false, false},
                      LayoutCase{"WorkFeeResultVirtualSCH3_1", 3, true, false, false}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.report); });

TEST_F(SlipPdf, OvraSlipShowsTheTotalDigitByDigitAndThePaymentNote)
{
    Record slip = velmontSlip(1);
    slip.remove("STUD_AMT_01");
    slip.remove("STUD_AMT_02");
    slip["TTL_AMT"] = "合計新台幣：壹萬貳仟參佰肆拾伍元整";
    slip["TTL_AMT_C"] = "12,345";
    const char* digits[] = {"伍", "肆", "參", "貳", "壹", "零", "零"};  // units first
    // 12,345 read from the units: FEE_AMT_DESC_01 gets 伍 (5), 02 肆 (4), 03 參 (3), 04 貳 (2), 05 壹
    // (1), and 06 and 07 get 零 for the empty higher places.
    for (int k = 1; k <= 7; ++k)
        slip["FEE_AMT_DESC_0" + QString::number(k)] = QString::fromUtf8(digits[k - 1]);
    slip["BAR_CODE_DESC"] = "應繳金額： 12,345元  (透過超商另收10元)";
    slip["BAR_CODE_11"] = "150315AI3";
    const QStringList pages = print("WorkFeeResultVirtualOVRAktOnly3_1", "WorkFeeResultVirtual",
                                    bankSlipColumns(), {slip});
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(squash(slip["BAR_CODE_DESC"])));
    // The place names from millions down, each with its digit.
    for (const char* unit : {"佰萬", "拾萬", "萬", "仟", "佰", "拾", "元"})
        EXPECT_TRUE(pages[0].contains(squash(unit))) << unit;
    EXPECT_TRUE(pages[0].contains(squash("應繳金額：")));
    EXPECT_FALSE(pages[0].contains(squash("超商代收手續費")));
    expectCodes(pdf(), 1, slip, true, true);
}

TEST_F(SlipPdf, SlipWithoutBarcodeMarkPrintsNoBarcodes)
{
    Record slip = velmontSlip(1);
    // All six codes stay in the record, so their absence from the page comes from this mark alone.
    slip["BAR_CODE_YN"] = "N";
    const QStringList pages =
        print("WorkFeeResultVirtual3", "WorkFeeResultVirtual", bankSlipColumns(), {slip});
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(squash("本繳款單不列印代收條碼")));
    EXPECT_TRUE(scanCode39(pdf(), 1).isEmpty());
}

// Only the code that fails falls back to text; the other two must still scan. This layout has no
// postal codes, so two texts are the whole expected result.
TEST_F(SlipPdf, CodeThatCode39CannotCarryIsPrintedAsTextWithANote)
{
    Record slip = velmontSlip(1);
    slip["BAR_CODE_13"] = "00091x000003015";  // lower case would scan back as another text
    const QStringList pages =
        print("WorkFeeResultVirtualSMktOnly3", "WorkFeeResultVirtual", bankSlipColumns(), {slip});
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(squash("條碼無法產生")));
    EXPECT_TRUE(pages[0].contains(squash("00091x000003015")));
    QStringList expected{slip["BAR_CODE_11"], slip["BAR_CODE_12"]};
    expected.sort();
    EXPECT_EQ(scanCode39(pdf(), 1).join(' ').toStdString(), expected.join(' ').toStdString());
}

TEST_F(SlipPdf, LongRemarkKeepsEveryCharacter)
{
    Record slip = velmontSlip(1);
    QString remark;
    // The running number makes each sentence different, so a lost or repeated one cannot pass for
    // its neighbour. Ten sentences of 18 characters and two of 19 give a remark of 218.
    for (int i = 0; i < 12; ++i)
        remark += QString("第%1項：請家長於繳費期限前完成繳費。").arg(i);
    slip["PRN_MARK"] = remark;
    const QStringList pages =
        print("WorkFeeResultVirtualSCH3", "WorkFeeResultVirtual", bankSlipColumns(), {slip});
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(squash(remark))) << pages[0].toStdString();
}

// One record holds two slips: the plain columns the first, those ending in _A the second. Three
// slips therefore need two records, and the last record leaves its second half empty.
TEST_F(SlipPdf, SchoolSlipsTwoPerPageTakeTheSecondSlipFromTheAFields)
{
    // Builds the columns of one slip; `s` is added to every column name and `i` goes into the
    // values that must differ, so half("_A", 2) sets STUD_NO_A to ST2.
    auto half = [](const QString& s, int i) {
        const QString n = QString::number(i);
        return Record{{"CORP_TITLE" + s, "快樂幼兒園"},
                      {"CLASS_TERM_TITLE" + s, "113　年　9　月"},
                      {"LIST_TITLE" + s, "九月學費" + n},
                      {"DATA_SEQ" + s, n},
                      {"STUD_NAME" + s, "學生" + n + "號"},
                      {"STUD_NO" + s, "ST" + n},
                      {"CLASS_NAME" + s, "班級" + n},
                      {"CORP_TEL" + s, "03-555000" + n},
                      {"RECE_DUE_DATE" + s, "113/09/1" + n},
                      {"FEE_CODE_01" + s, "學費" + n},
                      {"FEE_AMT_01" + s, "1,50" + n},
                      {"FEE_CODE_12" + s, "雜費" + n},
                      {"FEE_AMT_12" + s, "-10" + n},
                      {"TTL_AMT" + s, "合計新台幣：壹仟伍佰零拾零元整"},
                      {"TTL_AMT_C" + s, "1,40" + n},
                      {"PRN_MARK" + s, "備註內容" + n},
                      {"SIGN_CAPT" + s, "收款銀行及經辦人"},
                      {"SIGN_TITLE_01" + s, "園長"},
                      {"SIGN_NAME_01" + s, "園長姓名" + n},
                      {"LIST_MARK_01" + s, "第一聯：收執聯"},
                      {"LIST_MARK_02" + s, "第二聯：學校收執聯"},
                      {"LIST_MARK_03" + s, "第三聯：代收單位留存聯"},
                      {"LIST_MARK_04" + s, ""}};
    };
    Record page1 = half("", 1);
    // The suffix keeps the two sets of keys apart, so the merge overwrites nothing.
    page1.insert(half("_A", 2));
    page1["CLASS_NO"] = "C1";
    page1["LIST_SEQ"] = "1";
    const Record page2 = half("", 3);
    const QStringList fields{"LIST_TITLE", "STUD_NAME", "STUD_NO", "CLASS_NAME", "CORP_TEL",
                             "RECE_DUE_DATE", "FEE_CODE_01", "FEE_AMT_01", "FEE_CODE_12",
                             "FEE_AMT_12", "TTL_AMT_C", "PRN_MARK", "SIGN_NAME_01"};
    // Turns the list into the names of one slip, STUD_NO to STUD_NO_A for example, so the same
    // checks serve both halves.
    auto fieldsOf = [&](const QString& s) {
        QStringList out;
        for (const QString& f : fields)
            out << f + s;
        return out;
    };
    const QStringList pages = print("WorkFeeResultVirtualSCH4_1", "WorkFeeResultVirtual",
                                    schoolSlipColumns(), {page1, page2});
    ASSERT_EQ(pages.size(), 2);
    expectOnPage(pages[0], page1, fieldsOf(""));
    expectOnPage(pages[0], page1, fieldsOf("_A"));
    expectOnPage(pages[1], page2, fieldsOf(""));
    EXPECT_FALSE(pages[1].contains(squash("學生2號")));
    // Two parts to a slip: the third caption is not printed.
    EXPECT_EQ(pages[0].count(squash("第一聯：收執聯")), 2);
    EXPECT_EQ(pages[0].count(squash("第二聯：學校收執聯")), 2);
    EXPECT_FALSE(pages[0].contains(squash("第三聯")));
    // A count of 1 shows that the empty half prints no caption of its own.
    EXPECT_EQ(pages[1].count(squash("第一聯：收執聯")), 1);
    // Has to come before the next print, which writes out.pdf again.
    EXPECT_TRUE(scanCode39(pdf(), 1).isEmpty());

    // Without "_1" the due date stays off the slip.
    const QStringList plain = print("WorkFeeResultVirtualSCH4", "WorkFeeResultVirtual",
                                    schoolSlipColumns(), {page1});
    ASSERT_EQ(plain.size(), 1);
    EXPECT_FALSE(plain[0].contains(squash(page1["RECE_DUE_DATE"])));
    EXPECT_FALSE(plain[0].contains(squash("繳費期限")));
}

TEST_F(SlipPdf, FeeSlipHeadsItsLinesWithTheListTitleAndShowsTheDueDate)
{
    Record r{{"CORP_TITLE", "名稱：快樂幼兒園"},
             {"CLASS_TERM_TITLE", "113　學年度　9　月"},
             {"LIST_TITLE", "學習項目"},
             {"DATA_SEQ", "4"},
             {"STUD_NAME", "李大同"},
             {"STUD_NO", "113090001"},
             {"CLASS_NAME", "小班"},
             {"CORP_TEL", "04-1234567"},
             {"RECE_DUE_DATE", "2024/10/15"},
             {"FEE_CODE_01", "學費"},
             {"FEE_AMT_01", "12,000"},
             {"FEE_CODE_02", "前期溢繳"},
             {"FEE_AMT_02", "500"},
             {"TTL_AMT", "合計新台幣：壹萬壹仟伍佰零拾零元整"},
             {"PRN_MARK", "  請準時繳費  "},
             {"SIGN_CAPT", "收款銀行及經辦人"},
             {"SIGN_TITLE_03", "經辦"},
             {"SIGN_NAME_03", "吳經辦"},
             {"LIST_MARK_01", "第一聯：收執聯"},
             {"LIST_MARK_02", "第二聯：收執聯"},
             {"LIST_MARK_03", "第三聯：代收單位留存聯"}};
    // The leading backslash and the .Rpt ending check that CreateReport() finds the layout by its
    // bare name.
    const QStringList pages = print("\\WorkFeeResult.Rpt", "WorkFeeResult", feeSlipColumns(), {r});
    ASSERT_EQ(pages.size(), 1);
    expectOnPage(pages[0], r, {"CORP_TITLE", "CLASS_TERM_TITLE", "STUD_NAME", "STUD_NO",
                               "CLASS_NAME", "CORP_TEL", "RECE_DUE_DATE", "FEE_CODE_01",
                               "FEE_AMT_01", "FEE_CODE_02", "FEE_AMT_02", "TTL_AMT", "PRN_MARK",
                               "SIGN_TITLE_03", "SIGN_NAME_03", "LIST_MARK_01", "LIST_MARK_03"});
    EXPECT_EQ(pages[0].count(squash("學習項目")), 3 * 2);  // over both columns of lines in each part
    EXPECT_EQ(pages[0].count(squash("第二聯：收執聯")), 1);
    // The table has no total in figures, so no label stands empty beside the total in words.
    EXPECT_FALSE(pages[0].contains(squash("合計："))) << pages[0].toStdString();
}

// Goes through print() with a QPrinter instead of writePdf(). Setting the printer to PDF keeps the
// result readable by the same helpers.
TEST_F(SlipPdf, PrinterAtItsOwnResolutionGetsTheSamePagesAndScannableBarcodes)
{
    const QList<Record> slips{velmontSlip(1), velmontSlip(2)};
    writeTable(db(), "WorkFeeResultVirtual", bankSlipColumns(), slips);
    WorkFeeResultVirtual4_1 report;
    ASSERT_TRUE(report.load(db()));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf());
    QString error;
    ASSERT_TRUE(report.print(&printer, &error)) << error.toStdString();
    const QStringList pages = pdfPages(pdf());
    ASSERT_EQ(pages.size(), 2);
    for (int i = 0; i < 2; ++i) {
        expectOnPage(pages[i], slips[i], {"STUD_NO", "FEE_AMT_01", "TTL_AMT_C", "RECE_DUE_DATE",
                                          "BAR_CODE_11", "BAR_CODE_23"});
        // QPrinter in high resolution mode writes PDF at 1200 dpi, so the bars are measured at
        // that figure instead of the default 600; the layout has four parts.
        expectCodes(pdf(), i + 1, slips[i], true, true, 4, 1200);
    }
}

TEST(SlipCatalog, EveryReportFileTheSlipPrintsNameHasALayout)
{
    RegisterStudentReports();  // the card and label layouts live with the student prints
    for (const char* name :
         {"WorkFeeResult.Rpt", "WorkFeeResultVirtual3.rpt", "WorkFeeResultVirtual3_1.rpt",
          "WorkFeeResultVirtual4.rpt", "WorkFeeResultVirtual4_1.rpt",
          "WorkFeeResultVirtualOVRAktOnly3.rpt", "WorkFeeResultVirtualOVRAktOnly3_1.rpt",
          "WorkFeeResultVirtualOVRAktOnly4.rpt", "WorkFeeResultVirtualOVRAktOnly4_1.rpt",
          "WorkFeeResultVirtualSMktOnly3.rpt", "WorkFeeResultVirtualSMktOnly4.rpt",
          "WorkFeeResultVirtualSCH3.rpt", "WorkFeeResultVirtualSCH3_1.rpt",
          "WorkFeeResultVirtualSCH4.rpt", "WorkFeeResultVirtualSCH4_1.rpt", "QS11010_2.Rpt",
          "QS11010_4.Rpt"}) {
        // A full Windows path checks that the directory is cut off before the lookup. Comparing in
        // lower case leaves the spelling of the registered name free.
        auto r = CreateReport(QString("C:\\Dovura\\Report\\") + name);
        ASSERT_TRUE(r) << name;
        EXPECT_EQ(r->reportName().toLower(), ReportNameOf(name).toLower());
        const QString table = r->workTableName();
        // QS11010_4 reads WK_QS11010_3, so a table name cannot be derived from the report name.
        const QString expected = r->reportName() == "WorkFeeResult" ? "WorkFeeResult"
                                 : r->reportName() == "QS11010_2"   ? "WK_QS11010_2"
                                 : r->reportName() == "QS11010_4"   ? "WK_QS11010_3"
                                                                    : "WorkFeeResultVirtual";
        EXPECT_EQ(table, expected);
    }
    // Forward slashes and another letter case are accepted too, and reportName() gives the
    // registered spelling back.
    EXPECT_EQ(CreateReport("/opt/x/workfeeresultvirtual3_1.RPT")->reportName(),
              "WorkFeeResultVirtual3_1");
    EXPECT_EQ(CreateReport("WorkFeeResultVirtual5.rpt"), nullptr);
    EXPECT_EQ(CreateReport(""), nullptr);
}

// A layout must cope with columns it cannot find and with NULLs, and still give each record a
// page: two records in, two pages out.
TEST(SlipCatalog, EveryLayoutPrintsRecordsOfNullsAndTablesWithoutItsColumns)
{
    TempDir dir;
    for (const QString& name : ReportNames()) {
        SCOPED_TRACE(name.toStdString());
        auto r = CreateReport(name);
        ASSERT_TRUE(r);
        // A table of some other layout: none of the report's fields, one record all NULL.
        writeTable(dir.file("w.db"), r->workTableName(), {"OTHER_FIELD", "SORT_NO"},
                   {Record{}, Record{{"OTHER_FIELD", "x"}, {"SORT_NO", "2"}}});
        QString error;
        ASSERT_TRUE(r->load(dir.file("w.db"), &error)) << error.toStdString();
        ASSERT_TRUE(r->writePdf(dir.file(name + ".pdf"), &error)) << error.toStdString();
        EXPECT_EQ(pdfPages(dir.file(name + ".pdf")).size(), 2);
    }
}

namespace {
// The columns a report's table is written with.
QStringList columnsFor(const PrintedReport& r)
{
    // Fee, card and label tables are recognised by table name. Bank and school slips share
    // WorkFeeResultVirtual, so those are told apart by SCH in the report name:
    // WorkFeeResultVirtualSCH4_1 gets the school columns, WorkFeeResultVirtual4_1 the bank
    // columns.
    const QString table = r.workTableName();
    if (table == "WorkFeeResult")
        return feeSlipColumns();
    if (table == "WK_QS11010_2")
        return cardColumns();
    if (table == "WK_QS11010_3")
        return labelColumns();
    return r.reportName().contains("SCH") ? schoolSlipColumns() : bankSlipColumns();
}

// Every column written, and written long: texts that fill their boxes, the longest barcode.
Record fullRecord(const QStringList& columns)
{
    // 17 characters three times over: 51, and 153 in the remark and address columns, which repeat
    // it again.
    const QString text = QString("測試用的長文字一二三四五六七八九十").repeated(3);
    Record r;
    for (const QString& c : columns) {
        // Left out of the record and so NULL in the table, as the filler below is text.
        if (c == "PIC_OLE")
            continue;
        // Prefixes are compared so that columns ending in _A are covered as well. The order of the
        // branches matters: FEE_AMT_DESC_01 also starts with FEE_AMT_, and tested later it would
        // get 9,999,999 instead of one digit.
        if (c == "LIST_SEQ" || c == "SORT_NO")
            r[c] = "1";
        else if (c.startsWith("BAR_CODE_1") || c.startsWith("BAR_CODE_2"))
            r[c] = "9876543050001235";
        else if (c.startsWith("BAR_CODE_YN"))
            r[c] = "Y";
        else if (c.startsWith("FEE_AMT_DESC_"))
            r[c] = "玖";
        else if (c.startsWith("FEE_AMT_") || c.startsWith("TTL_AMT_C") || c.startsWith("STUD_AMT"))
            r[c] = "9,999,999";
        else
            r[c] = c.startsWith("PRN_MARK") || c.startsWith("REMK") || c.startsWith("ADDR")
                       ? text.repeated(3)
                       : text;
    }
    return r;
}
}  // namespace

TEST(SlipCatalog, EveryLayoutKeepsEveryMarkSixMillimetresInsideThePaper)
{
    // Needed before ReportNames() is read, so that the card and label layouts are in the loop; two
    // tests call it, so it has to bear repetition.
    RegisterStudentReports();
    TempDir dir;
    for (const QString& name : ReportNames()) {
        SCOPED_TRACE(name.toStdString());
        auto r = CreateReport(name);
        ASSERT_TRUE(r);
        const QStringList columns = columnsFor(*r);
        writeTable(dir.file("w.db"), r->workTableName(), columns, {fullRecord(columns)});
        const QString pdf = dir.file(name + ".pdf");
        QString error;
        ASSERT_TRUE(r->load(dir.file("w.db"), &error)) << error.toStdString();
        ASSERT_TRUE(r->writePdf(pdf, &error)) << error.toStdString();
        keepForLooking(pdf, name + "_full");
        // Drawn marks and words are measured apart, and `what` names the one that went over the
        // limit.
        const QList<QMarginsF> ink = inkMargins(pdf);
        const QList<QMarginsF> words = textMargins(pdf);
        ASSERT_EQ(ink.size(), 1);
        ASSERT_EQ(words.size(), 1);
        // The lower limit holds for each side, the upper one for left and right together: margins
        // of 15 and 20 mm pass with 35, while 20 and 20 fail at 40. On paper 210 mm wide that
        // leaves more than 170 mm in use.
        for (const auto& [what, m] : {std::pair{"ink", ink[0]}, std::pair{"text", words[0]}}) {
            EXPECT_GE(m.left(), 6.0) << what;
            EXPECT_GE(m.top(), 6.0) << what;
            EXPECT_GE(m.right(), 6.0) << what;
            EXPECT_GE(m.bottom(), 6.0) << what;
            // Something is printed near every edge: the page is used, not shrunk to its middle.
            EXPECT_LT(m.left() + m.right(), 40.0) << what;
        }
    }
}
