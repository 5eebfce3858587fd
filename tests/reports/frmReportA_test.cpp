#include "ClassPick.h"
#include "ReadBack.h"
#include "ReportTemplates.h"
#include "ReportsFixture.h"
#include "RunState.h"
#include "StatusWatch.h"
#include "basDate.h"
#include "frmReportA.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QString Str(const QJsonObject& sheet, const QString& ref) { return ReadBack::cell(sheet, ref)["v"].toString(); }
double Num(const QJsonObject& sheet, const QString& ref) { return ReadBack::cell(sheet, ref)["v"].toDouble(); }
QString Type(const QJsonObject& sheet, const QString& ref) { return ReadBack::cell(sheet, ref)["t"].toString(); }

struct Report {
    const char* id;
    const char* title;
};
const Report kReports[] = {{"Report_01", "每日入帳表"}, {"Report_02", "每月入帳表"}, {"Report_03", "每期入帳表"}};

// A school of two classes of two terms; S1 owes 3000 for March in K1 and paid it in two parts,
// S2 paid 200 in February for K3; a receipt of April lies outside every range typed here.
class PostingWindow : public ReportsFixture {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        for (const char* s : {
                 "Insert Into CodeClassGrade (CLASS_GRD, CLASS_GRD_DESC) Values ('113A', '113學年度上學期')",
                 "Insert Into CodeClassGrade (CLASS_GRD, CLASS_GRD_DESC) Values ('113B', '113學年度下學期')",
                 "Insert Into CodeClassType (CLASS_TYPE, CLASS_TYPE_DESC) Values ('A', '幼幼班')",
                 "Insert Into ClassMaster (CLASS_NO, CLASS_NAME_CHI, CLASS_TYPE, CLASS_GRD, ST_DATE, END_DATE, END_YN) "
                 "Values ('K1', '大班', 'A', '113A', '20240801', '20250731', 'N')",
                 "Insert Into ClassMaster (CLASS_NO, CLASS_NAME_CHI, CLASS_TYPE, CLASS_GRD, ST_DATE, END_DATE, END_YN) "
                 "Values ('K3', '小班', 'A', '113B', '20250201', '20250731', 'Y')",
                 "Insert Into ClassMaster (CLASS_NO, CLASS_NAME_CHI, CLASS_TYPE, CLASS_GRD) Values ('K4', '舊班', 'A', 'ZZZ')",
                 "Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) Values ('S1', '王小明', 12)",
                 "Insert Into StudentMaster (STUD_NO, NAME_CHI, VRTL_ACCT_NO) Values ('S2', '李小華', 0)",
                 "Insert Into CodeReceive (RECE_CODE, RECE_DESC) Values ('00', '學校自收')",
                 "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values ('202503', 'K1', 'S1', '01', 2500)",
                 "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values ('202503', 'K1', 'S1', '00', 500)",
                 "Insert Into FeeResult (FEE_YM, CLASS_NO, STUD_NO, FEE_CODE, FEE_AMT) Values ('202502', 'K3', 'S2', '01', 100)",
                 "Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, REMK) Values "
                 "('S1', '202503', 'K1', '20250310', '00', 1500, '=補繳'), ('S1', '202503', 'K1', '20250305', '00', 1000, ''), "
                 "('S2', '202502', 'K3', '20250220', '00', 200, ''), ('S1', '202504', 'K1', '20250401', '00', 9, '')",
             })
            exec(s);
        for (const Report& r : kReports) {
            ASSERT_TRUE(templates::MakeShippedTemplate(r.id, templates));
            exec(QStringLiteral("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('CLERK', '%1', 'P')").arg(r.id));
        }
    }
    // Opens the window as the menu does for the report.
    std::unique_ptr<frmReportA> open(const Report& r)
    {
        gRptID = r.id;
        gRptTitle = r.title;
        auto w = std::make_unique<frmReportA>();
        w->show();
        QApplication::setActiveWindow(w.get());
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    static QLineEdit* box(QWidget* w, const QString& name) { return w->findChild<QLineEdit*>(name); }
    // Types into a box as a user does and leaves it with Tab.
    static void type(QWidget* w, const QString& name, const QString& text)
    {
        QLineEdit* e = box(w, name);
        e->setFocus();
        e->selectAll();
        bool ascii = true;
        for (QChar ch : text)
            ascii = ascii && ch.unicode() < 128;
        if (ascii)
            QTest::keyClicks(e, text);
        else
            e->insert(text);  // as an input method would
        QTest::keyClick(e, Qt::Key_Tab);
    }
    static void print(QWidget* w) { w->findChild<QAction*>("mnuPrint")->trigger(); }
    // The saved workbook of the last print, read back.
    QJsonObject printed(frmReportA& w)
    {
        EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
        EXPECT_FALSE(w.lastWorkbook().isEmpty());
        EXPECT_EQ(rec.openedPaths().value(rec.openedPaths().size() - 1), w.lastWorkbook());
        ReadBack rb(w.lastWorkbook());
        return rb.first();
    }
    // The look every posting table shares: the title, headings, print set-up, number types.
    static void expectPostingSheet(const QJsonObject& s, const char* title, int n, bool signers = false)
    {
        EXPECT_EQ(Str(s, "A1"), "快樂幼兒園");
        EXPECT_EQ(Str(s, "A2"), title);
        EXPECT_EQ(Str(s, "K6"), "繳款日期");
        EXPECT_EQ(Str(s, "G6"), "應繳金額");
        EXPECT_EQ(Str(s, "L3"), "列印日期：114/03/15");
        EXPECT_EQ(Str(s, "L4"), "列印時間：14:05:09");
        EXPECT_EQ(ReadBack::cell(s, "A3")["h"].toString(), "left");
        EXPECT_EQ(ReadBack::cell(s, "A4")["h"].toString(), "left");
        EXPECT_EQ(s["selection"].toString(), "A1");
        for (int r = 7; r < 7 + n; ++r) {
            const QString row = QString::number(r);
            EXPECT_EQ(Num(s, "A" + row), r - 6);
            for (const char* c : {"A", "G", "H", "I", "J"})
                EXPECT_EQ(Type(s, c + row), "n") << c << r;
            for (const char* c : {"G", "H", "I", "J"})
                EXPECT_EQ(ReadBack::cell(s, c + row)["fmt"].toString(), "#,##0") << c << r;
            for (const char* c : {"B", "C", "D", "E", "K"})
                EXPECT_EQ(Type(s, c + row), "s") << c << r;
        }
        QStringList merges{"A1:L1", "A2:L2"};
        if (signers) {
            const QString signer = QString("A%1").arg(n + 11);
            merges << QString("A%1:L%1").arg(n + 11);
            EXPECT_EQ(ReadBack::cell(s, signer)["h"].toString(), "left");
            EXPECT_EQ(ReadBack::cell(s, signer)["vert"].toString(), "center");
            EXPECT_FALSE(ReadBack::cell(s, signer)["wrap"].toBool());
        }
        merges.sort();
        EXPECT_EQ(ReadBack::merges(s), merges);  // sorted by the reader
        const QJsonObject page = s["page"].toObject();
        EXPECT_EQ(page["paper"].toInt(), 9);
        EXPECT_EQ(page["orientation"].toString(), "landscape");
        EXPECT_EQ(page["fit_width"].toInt(), 1);
        EXPECT_EQ(page["fit_height"].toInt(), 0);
        EXPECT_EQ(s["print_titles"].toString(), "$1:$6");
    }
};

}  // namespace

TEST_F(PostingWindow, TheDailyTableOfTheTypedClassAndDates)
{
    exec("Insert Into UserSign (USER_ID, PROG_ID, REPT_ID, SIGN_TEXT) Values ('CLERK', 'Report_01', 'Report_01', '園長,主任')");
    auto w = open(kReports[0]);
    EXPECT_EQ(w->windowTitle(), "每日入帳表列印");
    EXPECT_EQ(box(w.get(), "txtRPT_SIGN")->text(), "園長,主任");
    EXPECT_EQ(box(w.get(), "txtST_DATE_YY_0")->text(), "114");
    EXPECT_EQ(box(w.get(), "txtST_DATE_MM_0")->text(), "03");
    EXPECT_EQ(box(w.get(), "txtST_DATE_DD_0")->text(), "01");
    EXPECT_EQ(box(w.get(), "txtEND_DATE_DD_0")->text(), "15");
    EXPECT_EQ(w->findChild<QLabel*>("lblCAPT_0")->text(), "(例如：民國114/03/15)");
    EXPECT_FALSE(box(w.get(), "txtST_DATE_YY_1")->isVisible());
    EXPECT_FALSE(w->findChild<QComboBox*>("cboCLASS_GRD")->isVisible());
    EXPECT_TRUE(w->findChild<QPushButton*>("cmdDATE_SEL_ST")->isVisible());

    type(w.get(), "txtCLASS_NO", "K1");
    EXPECT_EQ(box(w.get(), "txtCLASS_NAME_CHI")->text(), "大班");
    EXPECT_EQ(box(w.get(), "txtCLASS_TYPE_DESC")->text(), "幼幼班");
    EXPECT_EQ(box(w.get(), "txtST_DATE")->text(), "113/08/01");
    EXPECT_EQ(box(w.get(), "txtEND_YN_DESC")->text(), "否");
    type(w.get(), "txtST_DATE_MM_0", "3");
    EXPECT_EQ(box(w.get(), "txtST_DATE_MM_0")->text(), "03");
    type(w.get(), "txtRPT_SIGN", "園長,主任,經辦");
    StatusWatch status(w.get());
    print(w.get());
    EXPECT_EQ(status.shown, QStringList());   // no status text of the window's or the frame's own
    const QJsonObject s = printed(*w);
    expectPostingSheet(s, "每日入帳表", 2, true);
    EXPECT_EQ(Str(s, "A3"), "班級：K1-大班");
    EXPECT_EQ(Str(s, "A4"), "繳款日期：114/03/01 ～ 114/03/15");
    // owed 3000, paid 1000 on the 5th and 1500 on the 10th: 500 still owed on the group's last row
    const struct {
        const char* ref;
        QVariant v;
    } cells[] = {{"B7", "學校自收"}, {"C7", "大班"}, {"D7", "S1"}, {"E7", "王小明"}, {"F7", "12"}, {"G7", 3000},
                 {"H7", 1000}, {"I7", 0}, {"J7", 0}, {"K7", "114/03/05"}, {"G8", 0}, {"H8", 1500}, {"I8", 500},
                 {"J8", 0}, {"K8", "114/03/10"}, {"L8", "=補繳"}};
    for (const auto& c : cells) {
        if (c.v.typeId() == QMetaType::Int)
            EXPECT_EQ(Num(s, c.ref), c.v.toInt()) << c.ref;
        else
            EXPECT_EQ(Str(s, c.ref), c.v.toString()) << c.ref;
    }
    EXPECT_EQ(Type(s, "L8"), "s");
    EXPECT_TRUE(ReadBack::cell(s, "A9")["v"].isNull());
    const QString gap(18, QChar(0x3000));
    EXPECT_EQ(Str(s, "A13"), "園長" + gap + "主任" + gap + "經辦" + gap);
    EXPECT_EQ(fetch("Select SIGN_TEXT From UserSign Where USER_ID = 'CLERK' And REPT_ID = 'Report_01'"), "園長,主任,經辦");

    // empty end boxes: no upper bound, the April receipt comes in
    rec.clear();
    for (const char* b : {"txtEND_DATE_YY_0", "txtEND_DATE_MM_0", "txtEND_DATE_DD_0"})
        box(w.get(), b)->clear();
    print(w.get());
    const QJsonObject open = printed(*w);
    EXPECT_EQ(Str(open, "A4"), "繳款日期：114/03/01 ～ ");
    EXPECT_EQ(Str(open, "K9"), "114/04/01");
    EXPECT_TRUE(QFileInfo(w->lastWorkbook()).fileName().endsWith("_002.xlsx"));
}

// A bank payment in tenths: S2 owed 100 for February and paid 250.5 on 12 March. The amounts
// that are not whole show their decimals; whole ones keep the template's "#,##0". Texts the
// table has not (S2's account sequence 0, empty remarks) leave their cells empty.
TEST_F(PostingWindow, TheDailyTableShowsAPaymentInTenthsAndLeavesEmptyTextsUnwritten)
{
    exec("Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, REMK) Values "
         "('S2', '202502', 'K3', '20250312', '00', 250.5, '')");
    auto w = open(kReports[0]);
    print(w.get());
    const QJsonObject s = printed(*w);
    // K1/S1 in rows 7 and 8, K3/S2 in row 9
    EXPECT_EQ(Str(s, "D9"), "S2");
    const struct {
        const char* ref;
        double v;
        const char* fmt;
    } cells[] = {{"G9", 100, "#,##0"},    {"H9", 250.5, "#,##0.0"}, {"I9", 0, "#,##0"},
                 {"J9", -150.5, "#,##0.0"}, {"H8", 1500, "#,##0"},  {"I8", 500, "#,##0"}};
    for (const auto& c : cells) {
        EXPECT_EQ(Type(s, c.ref), "n") << c.ref;
        EXPECT_EQ(Num(s, c.ref), c.v) << c.ref;
        EXPECT_EQ(ReadBack::cell(s, c.ref)["fmt"].toString(), c.fmt) << c.ref;
    }
    EXPECT_EQ(Str(s, "F7"), "12");
    EXPECT_EQ(Str(s, "L8"), "=補繳");
    for (const char* ref : {"F9", "L7", "L9"})
        EXPECT_TRUE(ReadBack::cell(s, ref)["v"].isNull()) << ref;
}

TEST_F(PostingWindow, TheMonthlyTableCoversWholeMonths)
{
    auto w = open(kReports[1]);
    EXPECT_FALSE(box(w.get(), "txtST_DATE_DD_1")->isVisible());
    EXPECT_TRUE(box(w.get(), "txtST_DATE_MM_1")->isVisible());
    EXPECT_EQ(w->findChild<QLabel*>("lblCAPT_3")->text(), "(例如：民國114/03)");
    type(w.get(), "txtST_DATE_MM_1", "2");
    type(w.get(), "txtEND_DATE_MM_1", "02");  // February passes the check with the day 01
    print(w.get());
    const QJsonObject s = printed(*w);
    expectPostingSheet(s, "每月入帳表", 1);
    EXPECT_EQ(Str(s, "A3"), "班級：全部班級");
    EXPECT_EQ(Str(s, "A4"), "入帳年月：114/02 ～ 114/02");
    // 200 paid of 100 owed: J holds the excess as a negative number
    EXPECT_EQ(Str(s, "D7"), "S2");
    EXPECT_EQ(Str(s, "F7"), "");
    EXPECT_EQ(Num(s, "G7"), 100);
    EXPECT_EQ(Num(s, "I7"), 0);
    EXPECT_EQ(Num(s, "J7"), -100);
    EXPECT_EQ(box(w.get(), "txtEND_DATE_DD_1")->text(), "31");
    // no signers: no signer row (checked above), the remembered text empty
    EXPECT_EQ(count("Select Count(*) From UserSign Where REPT_ID = 'Report_02' And SIGN_TEXT = ''"), 1);
}

TEST_F(PostingWindow, TheTermTableOfTheChosenTerm)
{
    auto w = open(kReports[2]);
    auto* term = w->findChild<QComboBox*>("cboCLASS_GRD");
    EXPECT_TRUE(term->isVisible());
    EXPECT_EQ(term->count(), 2);
    EXPECT_EQ(term->currentIndex(), -1);
    print(w.get());
    EXPECT_EQ(messages(), QStringList{"【學年度學期】不可空白！"});
    EXPECT_EQ(QApplication::focusWidget(), term);
    rec.clear();
    // a class picked from the pick list selects its term
    rec.onModal = [](QDialog* d) {
        EXPECT_EQ(d->objectName(), "frmClassMasterSelect");
        gPickClassNo = "K3";
        return 1;
    };
    box(w.get(), "txtCLASS_NO")->setText("小");
    w->cmdCLASS_NO_Click();
    EXPECT_EQ(term->currentText(), "113學年度下學期");
    box(w.get(), "txtCLASS_NO")->clear();  // every class of the term
    print(w.get());
    const QJsonObject s = printed(*w);
    expectPostingSheet(s, "每期入帳表", 1);
    EXPECT_EQ(Str(s, "A3"), "班級：全部班級");
    EXPECT_EQ(Str(s, "A4"), "學年度學期：113學年度下學期");
    EXPECT_EQ(Str(s, "C7"), "小班");
    // a class of a term not in the list keeps the term chosen; no term code selects the first
    w->QueryClassInfo("K4");
    EXPECT_EQ(term->currentText(), "113學年度下學期");
    w->QueryClassInfo("NONE");
    EXPECT_EQ(term->currentIndex(), 0);
    EXPECT_EQ(box(w.get(), "txtCLASS_NAME_CHI")->text(), "");
}

TEST_F(PostingWindow, ChecksRightsAndNoRows)
{
    auto w = open(kReports[0]);
    // start year and day filled, month blank: the focus on the month
    box(w.get(), "txtST_DATE_MM_0")->clear();
    print(w.get());
    EXPECT_EQ(messages(), QStringList{"【起始日期】輸入不完整，請更正！"});
    EXPECT_EQ(QApplication::focusWidget(), box(w.get(), "txtST_DATE_MM_0"));
    rec.clear();
    box(w.get(), "txtST_DATE_MM_0")->setText("02");
    box(w.get(), "txtST_DATE_DD_0")->setText("30");
    print(w.get());
    EXPECT_EQ(messages(), QStringList{"【起始日期】輸入錯誤，請更正！"});
    rec.clear();
    // a class that names no class: no row
    box(w.get(), "txtST_DATE_DD_0")->setText("01");
    box(w.get(), "txtCLASS_NO")->setText("NONE");
    print(w.get());
    EXPECT_EQ(messages(), QStringList{"無符合條件之資料！"});
    EXPECT_TRUE(outputFiles().isEmpty());
    EXPECT_EQ(count("Select Count(*) From UserSign"), 0);
    rec.clear();
    // without the print right: once, from the menu or from the toolbar
    exec("Delete From UserProgFunc");
    w.reset();
    w = open(kReports[0]);
    print(w.get());
    EXPECT_EQ(messages(), QStringList{"無列印權限！"});
    rec.clear();
    w->findChild<QAction*>("tbrPrint")->trigger();
    EXPECT_EQ(messages(), QStringList{"無列印權限！"});
    EXPECT_TRUE(outputFiles().isEmpty());
}

TEST_F(PostingWindow, TheClassSearchAndTheDatePicker)
{
    auto w = open(kReports[0]);
    // no match: the message, no pick list
    int lists = 0;
    rec.onModal = [&](QDialog*) {
        ++lists;
        return 0;
    };
    box(w.get(), "txtCLASS_NO")->setText("無此班");
    w->cmdCLASS_NO_Click();
    EXPECT_EQ(messages(), QStringList{"無符合條件的班級資料！"});
    EXPECT_EQ(lists, 0);
    rec.clear();
    // two matches: the pick list of those; cancelled: the focus on "..." and nothing changes
    QString where;
    rec.onModal = [&](QDialog*) {
        where = gClassPickWhere;
        gPickClassNo.clear();
        return 0;
    };
    box(w.get(), "txtCLASS_NO")->setText("K");
    w->cmdCLASS_NO_Click();
    EXPECT_EQ(where, classes::ClassPickClause(classes::ClassTextCondition("K")));
    EXPECT_EQ(box(w.get(), "txtCLASS_NO")->text(), "K");
    EXPECT_EQ(QApplication::focusWidget(), w->findChild<QPushButton*>("cmdCLASS_NO"));
    // the picker puts its day into the end row
    rec.onModal = [](QDialog*) {
        gPickDate = "20250307";
        return 1;
    };
    w->cmdDATE_SEL_END_Click();
    EXPECT_EQ(box(w.get(), "txtEND_DATE_YY_0")->text(), "114");
    EXPECT_EQ(box(w.get(), "txtEND_DATE_MM_0")->text(), "03");
    EXPECT_EQ(box(w.get(), "txtEND_DATE_DD_0")->text(), "07");
}

// 23 receipts fill page 1 (A4 landscape, 0.5" margins, 523 points of rows) to row 30 with the
// rows at their 16.5 points: the rows between the table and the signers must be low enough for
// the signers' row to follow the table on that page.
TEST_F(PostingWindow, TheSignersOfTwentyThreeRowsPrintWithTheTable)
{
    for (int d = 1; d <= 21; ++d)
        exec(QStringLiteral("Insert Into FeeReceive (STUD_NO, FEE_YM, CLASS_NO, RECE_DATE, RECE_CODE, RECE_AMT, REMK) "
                            "Values ('S%1', '202503', 'K1', '202503%2', '00', 100, '')")
                 .arg(10 + d)
                 .arg(qMin(d, 15), 2, 10, QLatin1Char('0')));
    auto w = open(kReports[0]);
    type(w.get(), "txtRPT_SIGN", "園長,主任,經辦");
    print(w.get());
    const QJsonObject s = printed(*w);
    EXPECT_EQ(Num(s, "A29"), 23);
    EXPECT_TRUE(Str(s, "A34").startsWith("園長"));
    const QJsonObject heights = s["heights"].toObject();
    auto height = [&heights](int r) {
        const QString key = QString::number(r);
        return heights.contains(key) ? heights[key].toDouble() : 16.5;  // the sheet's default
    };
    double rows = 0;
    for (int r = 1; r <= 34; ++r)
        rows += height(r);
    const QJsonObject page = s["page"].toObject();
    const QJsonArray margins = page["margins"].toArray();
    const double printable = 595.3 - 72 * (margins[2].toDouble() + margins[3].toDouble());
    EXPECT_LE(rows, printable);
    for (int r = 30; r <= 33; ++r)
        EXPECT_LE(height(r), 3) << r;
}
