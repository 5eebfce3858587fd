// The three workbooks printed through the real windows offscreen, read back with openpyxl.
#include "ReadBack.h"
#include "ReportSchool.h"
#include "StatusWatch.h"

#include "ChannelReportWindows.h"
#include "ProgramDispatch.h"
#include "ReportTemplates.h"
#include "basDate.h"
#include "frmReportC.h"
#include "frmReportE.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <memory>

namespace {

QJsonValue V(const QJsonObject& sheet, const QString& ref) { return ReadBack::cell(sheet, ref)["v"]; }
QString S(const QJsonObject& sheet, const QString& ref) { return V(sheet, ref).toString(); }
QString T(const QJsonObject& sheet, const QString& ref) { return ReadBack::cell(sheet, ref)["t"].toString(); }
// A row's values from column A on: numbers as numbers, texts as texts, empty cells as "".
QVariantList Row(const QJsonObject& sheet, int row, int cols)
{
    QVariantList out;
    for (int c = 0; c < cols; ++c) {
        const QJsonValue v = V(sheet, QString(QChar('A' + c)) + QString::number(row));
        out << (v.isDouble() ? QVariant(v.toDouble()) : QVariant(v.toString()));
    }
    return out;
}

class Books : public ReportSchool {
protected:
    void SetUp() override
    {
        ReportSchool::SetUp();
        if (HasFatalFailure())
            return;
        SetDateClock([] { return QDateTime(QDate(2024, 9, 30), QTime(10, 20, 30)); });
        for (const char* id : {"Report_12", "Report_13", "Report_14", "Report_15", "Report_16", "Report_21"})
            ASSERT_TRUE(templates::MakeShippedTemplate(id, templates));
        for (const char* id : {"Report_12", "Report_21"})
            exec(QStringLiteral("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('CLERK', '%1', 'P')").arg(id));
    }
    void openChannels()
    {
        gRptTitle = QStringLiteral("依繳費來源(便利超商、銀行、郵局、學校自收、總表)分析");
        gRptID = QStringLiteral("Report_12");
        c = std::make_unique<frmReportC>();
        activate(c.get());
    }
    QLineEdit* box(const char* name) { return c->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    void typeAndLeave(const char* name, const QString& text)
    {
        box(name)->setFocus();
        box(name)->setText(text);
        QTest::keyClick(box(name), Qt::Key_Tab);
    }
    // The September payment window, the channel at that list position, the signers.
    void choose(int channel, const QString& endDay = "30")
    {
        typeAndLeave("txtST_DATE_YY", "113");
        typeAndLeave("txtST_DATE_MM", "9");
        typeAndLeave("txtST_DATE_DD", "1");
        typeAndLeave("txtEND_DATE_YY", endDay.isEmpty() ? "" : "113");
        typeAndLeave("txtEND_DATE_MM", endDay.isEmpty() ? "" : "09");
        typeAndLeave("txtEND_DATE_DD", endDay);
        c->findChild<QComboBox*>("cboRECE_CODE")->setCurrentIndex(channel);
        box("txtRPT_SIGN")->setText("園長,主任");
    }
    QString signOf(const QString& id)
    {
        return fetch(QStringLiteral("Select SIGN_TEXT || '|' || ENTRY_DATE || '|' || ENTRY_TIME From UserSign Where "
                                    "USER_ID = 'CLERK' And PROG_ID = '%1' And REPT_ID = '%1'").arg(id));
    }
    std::unique_ptr<frmReportC> c;
    std::unique_ptr<frmReportE> e;
};

}  // namespace

TEST_F(Books, ReceiptsOfOneChannel)
{
    openChannels();
    choose(0);   // 便利超商
    rec.clear();
    StatusWatch status(c.get());
    c->mnuPrint_Click();
    EXPECT_EQ(status.shown, QStringList());   // no status text in a successful run
    EXPECT_EQ(gRptID, "Report_12");
    const QString path = c->lastWorkbook();
    ASSERT_FALSE(path.isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(QFileInfo(path).fileName(), gRptTitle + "_1130930_001.xlsx");
    EXPECT_EQ(rec.openedPaths(), QStringList{path});
    ReadBack rb(path);
    const QJsonObject s = rb.first();
    // one line: the two fee months of one payment, count 2
    EXPECT_EQ(Row(s, 7, 9), (QVariantList{1.0, "便利超商", "向日葵班", "S001", "王小明", 2.0, 9500.0, "113/09/05", ""}));
    for (const char* ref : {"A7", "F7", "G7"})
        EXPECT_EQ(T(s, ref), "n") << ref;
    EXPECT_EQ(T(s, "D7"), "s");
    EXPECT_TRUE(V(s, "I7").isNull());   // no remark: no cell
    EXPECT_EQ(S(s, "A1"), "快樂幼兒園");
    EXPECT_EQ(S(s, "A3"), "班級：全部班級");
    EXPECT_EQ(S(s, "A4"), "繳款日期：113/09/01 ～ 113/09/30");
    for (const char* ref : {"A3", "A4", "A5"})   // A5 too, though nothing is written there
        EXPECT_EQ(ReadBack::cell(s, ref)["h"].toString(), "left") << ref;
    EXPECT_EQ(S(s, "I3"), "列印日期：113/09/30");
    EXPECT_EQ(S(s, "I4"), "列印時間：10:20:30");
    EXPECT_EQ(ReadBack::merges(s).filter("12"), QStringList{"A12:K12"});
    EXPECT_TRUE(S(s, "A12").startsWith("園長"));
    EXPECT_EQ(ReadBack::cell(s, "G7")["fmt"].toString(), "#,##0");
    // stored under the channel's report id, not the opening one
    EXPECT_EQ(signOf("Report_13"), "園長,主任|20240930|102030");
    EXPECT_EQ(signOf("Report_12"), "");

    // the bank for one class, no end date: three lines, the template's rows as they are
    typeAndLeave("txtCLASS_NO", "C01");
    choose(1, "");
    c->mnuPrint_Click();
    ReadBack bank(c->lastWorkbook());
    const QJsonObject b = bank.first();
    EXPECT_EQ(QFileInfo(c->lastWorkbook()).fileName(), gRptTitle + "_1130930_002.xlsx");
    EXPECT_EQ(S(b, "A3"), "班級：C01-向日葵班");
    EXPECT_EQ(S(b, "A4"), "繳款日期：113/09/01 ～ ");
    EXPECT_EQ(Row(b, 9, 9), (QVariantList{3.0, "自動轉帳", "向日葵班", "S002", "陳美麗", 1.0, 1000.0, "113/09/10", "A"}));
    EXPECT_EQ(S(b, "A10"), "");
    EXPECT_EQ(ReadBack::merges(b).filter("14"), QStringList{"A14:K14"});
    EXPECT_EQ(signOf("Report_14"), "園長,主任|20240930|102030");

    // nothing in the window: the message, no workbook, no signer row
    const int files = int(outputFiles().size());
    choose(2);
    typeAndLeave("txtCLASS_NO", "C01");   // the post office receipt is of C02
    rec.clear();
    c->mnuPrint_Click();
    EXPECT_EQ(messages(), QStringList{"無符合條件之資料！"});
    EXPECT_EQ(outputFiles().size(), files);
    EXPECT_EQ(signOf("Report_15"), "");
    EXPECT_EQ(gRptID, "Report_12");
}

TEST_F(Books, ChannelSummaryAndItsDetail)
{
    openChannels();
    choose(4, "");   // 總表, September on
    box("txtRPT_SIGN")->clear();   // no signers' row, but the memory is still rewritten
    StatusWatch status(c.get());
    c->mnuPrint_Click();
    // each sheet's row counter; the detail's last one stays
    EXPECT_EQ(status.shown, (QStringList{"總表：6／6", "明細：8／8"}));
    EXPECT_EQ(status.now(), "明細：8／8");
    ASSERT_FALSE(c->lastWorkbook().isEmpty()) << messages().join('|').toStdString();
    ReadBack rb(c->lastWorkbook());
    EXPECT_EQ(rb.sheetNames(), (QStringList{"總表", "明細"}));
    EXPECT_EQ(rb.active(), "總表");
    const QJsonObject sum = rb.sheet("總表");
    const QJsonObject det = rb.sheet("明細");
    const QList<QVariantList> wantSum = {
        {1.0, "學校自收", 1.0, 300.0}, {2.0, "銀行代收", 2.0, 3200.0}, {3.0, "郵局代收", 1.0, 700.0},
        {4.0, "便利超商", 2.0, 9500.0}, {5.0, "自動轉帳", 1.0, 1000.0}, {6.0, "", 1.0, 50.0},
    };
    for (int i = 0; i < wantSum.size(); ++i)
        EXPECT_EQ(Row(sum, 7 + i, 4), wantSum[i]) << i;
    EXPECT_EQ(S(sum, "A3"), "班級：全部班級");
    EXPECT_EQ(S(sum, "A4"), "繳款日期：113/09/01 ～ ");
    EXPECT_EQ(S(sum, "E3"), "列印日期：113/09/30");
    EXPECT_EQ(S(sum, "E4"), "列印時間：10:20:30");
    for (const char* ref : {"A3", "A4", "A5"})
        EXPECT_EQ(ReadBack::cell(sum, ref)["h"].toString(), "left") << ref;
    EXPECT_NE(ReadBack::cell(det, "A5")["h"].toString(), "left");   // the detail has no condition lines
    EXPECT_EQ(S(det, "I3"), "列印日期：113/09/30");
    EXPECT_EQ(S(det, "A3"), "");
    EXPECT_EQ(S(det, "A1"), "快樂幼兒園");
    EXPECT_EQ(Row(det, 7, 9),
              (QVariantList{1.0, "學校自收", "向日葵班", "S001", "王小明", "12345678901234", 300.0, "113/11/05", ""}));
    EXPECT_EQ(T(det, "F7"), "s");
    EXPECT_EQ(Row(det, 14, 9), (QVariantList{8.0, "", "玫瑰班", "S002", "陳美麗", "", 50.0, "113/10/01", ""}));
    // no source description, account or remark: the cells stay empty
    for (const char* ref : {"I7", "B14", "F14", "I14"})
        EXPECT_TRUE(V(det, ref).isNull()) << ref;
    EXPECT_TRUE(ReadBack::merges(sum).filter(QRegularExpression("^A1[0-9]")).isEmpty());
    // each source's count and amount are those of its detail lines
    for (int r = 7; r <= 12; ++r) {
        double amount = 0;
        int lines = 0;
        for (int d = 7; d <= 14; ++d)
            if (S(det, QString("B%1").arg(d)) == S(sum, QString("B%1").arg(r))) {
                amount += V(det, QString("G%1").arg(d)).toDouble();
                ++lines;
            }
        EXPECT_EQ(amount, V(sum, QString("D%1").arg(r)).toDouble()) << r;
        EXPECT_EQ(lines, V(sum, QString("C%1").arg(r)).toDouble()) << r;   // one receipt per line here
    }
    EXPECT_EQ(signOf("Report_16"), "|20240930|102030");
}

TEST_F(Books, FeeItemBook)
{
    // two descriptions equal in their first 31 characters of the sheet name, one of 40 characters
    const QString forty = QString("一二三四五六七八九十").repeated(4);
    exec(QStringLiteral("Insert Into CodeFee (FEE_CODE, FEE_DESC) Values ('M', '%1')").arg(forty));
    addFeeLine("202410", "C01", "S002", "M", 100, 0, 100);
    exec(QStringLiteral("Insert Into CodeFee (FEE_CODE, FEE_DESC) Values ('M2', '%1甲')").arg(forty.left(35)));
    exec(QStringLiteral("Insert Into CodeFee (FEE_CODE, FEE_DESC) Values ('M2', '%1乙')").arg(forty.left(35)));
    addFeeLine("202409", "C02", "S003", "M2", 50, 0, 50);
    gRptTitle = QStringLiteral("依收費項目分析");
    gRptID = QStringLiteral("Report_21");
    e = std::make_unique<frmReportE>();
    activate(e.get());
    // rows: A B D E M M2 M2; choose A, B, D, M and both M2; the months the other way round
    for (int r : {1, 2, 3, 5, 6, 7})
        e->grdPROG_Click(r, 1);
    ASSERT_EQ(e->chosenCodes(), (QStringList{"A", "B", "D", "M", "M2", "M2"}));
    e->findChild<QComboBox*>("cboFEE_YM_St")->setCurrentText("113/10");
    e->findChild<QComboBox*>("cboFEE_YM_End")->setCurrentText("113/09");
    e->findChild<QLineEdit*>("txtRPT_SIGN")->setText("園長");
    rec.clear();
    e->mnuPrint_Click();
    const QString path = e->lastWorkbook();
    ASSERT_FALSE(path.isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(QFileInfo(path).fileName(), "依收費項目分析_1130930_001.xlsx");
    ReadBack rb(path);
    const QString m2 = "M2-" + forty.left(28);
    EXPECT_EQ(rb.sheetNames(), (QStringList{"總表", "B-餐費", "D-車費", "M-" + forty.left(29), m2,
                                            m2.left(27) + " (2)", "無資料收費項目"}));
    EXPECT_EQ(rb.active(), "總表");

    const QJsonObject sum = rb.sheet("總表");
    const QList<QVariantList> want = {
        {1.0, "113/09", "B", "餐費", "S001", "王小明", "向日葵班", 1500.0, -300.0, 1200.0, "兄弟優惠", "兄弟姊妹"},
        {2.0, "113/09", "B", "餐費", "S002", "陳美麗", "向日葵班", 1500.0, 0.0, 1500.0, "", ""},
        {3.0, "113/10", "B", "餐費", "S001", "王小明", "向日葵班", 1500.0, 0.0, 1500.0, "", ""},
        {4.0, "113/10", "D", "車費", "S003", "", "玫瑰班", 1200.0, 0.0, 1200.0, "", ""},
        {5.0, "113/10", "M", forty, "S002", "陳美麗", "向日葵班", 100.0, 0.0, 100.0, "", ""},
    };
    for (int i = 0; i < want.size(); ++i)
        EXPECT_EQ(Row(sum, 7 + i, 12), want[i]) << i;
    // no adjustment text or remark: K and L stay empty
    for (const char* ref : {"K8", "L8", "F10"})
        EXPECT_TRUE(V(sum, ref).isNull()) << ref;
    // the running number goes on over the items: M2's line once per entry
    EXPECT_EQ(V(sum, "A13").toDouble(), 7.0);
    EXPECT_EQ(S(sum, "A3"), "學費年月：113/09～113/10");
    EXPECT_EQ(S(sum, "K3"), "列印日期：113/09/30");
    EXPECT_EQ(S(sum, "K4"), "列印時間：10:20:30");
    EXPECT_EQ(S(sum, "A4"), "");
    EXPECT_EQ(ReadBack::merges(sum).filter("A18"), QStringList{"A18:K18"});

    const QJsonObject d = rb.sheet("D-車費");
    QVariantList dLine = want[3];
    dLine[0] = 1.0;   // every item sheet counts from 1
    EXPECT_EQ(Row(d, 7, 12), dLine);
    EXPECT_EQ(S(d, "A4"), "收費項目：D-車費");
    EXPECT_EQ(S(d, "A3"), "學費年月：113/09～113/10");
    EXPECT_EQ(S(d, "K3"), "列印日期：113/09/30");
    EXPECT_EQ(ReadBack::merges(d).filter("A12"), QStringList{"A12:K12"});
    const QJsonObject bSheet = rb.sheet("B-餐費");
    EXPECT_EQ(V(bSheet, "A9").toDouble(), 3.0);
    EXPECT_EQ(T(bSheet, "I7"), "n");
    EXPECT_EQ(S(bSheet, "A10"), "");

    const QJsonObject none = rb.sheet("無資料收費項目");
    EXPECT_EQ(Row(none, 7, 4), (QVariantList{1.0, "A", "學費", "每月收"}));
    EXPECT_EQ(S(none, "A8"), "");
    EXPECT_EQ(S(none, "D3"), "列印日期：113/09/30");
    EXPECT_EQ(S(none, "A3"), "學費年月：113/09～113/10");
    // the sheet is not fitted: A3's month range (115/12～116/01 at its widest) stays within A to
    // C, the right-aligned print date and time within D
    const QJsonObject widths = none["widths"].toObject();
    const auto wide = [](const QString& t) {
        double w = 0.75;   // a cell's padding
        for (QChar ch : t)
            w += ch.unicode() >= 0x2E80 ? 2 : 1;
        return w;
    };
    EXPECT_GE(widths["A"].toDouble() + widths["B"].toDouble() + widths["C"].toDouble(), wide("學費年月：115/12～116/01"));
    EXPECT_GE(widths["D"].toDouble(), wide(S(none, "D3")));
    EXPECT_GE(widths["D"].toDouble(), wide(S(none, "D4")));
    EXPECT_EQ(ReadBack::merges(none).filter("A12"), QStringList{"A12:K12"});
    EXPECT_EQ(signOf("Report_21"), "園長|20240930|102030");
}

TEST_F(Books, FeeItemBookWithoutAnyLineIsStillMade)
{
    gRptTitle = QStringLiteral("依收費項目分析");
    gRptID = QStringLiteral("Report_21");
    e = std::make_unique<frmReportE>();
    activate(e.get());
    e->grdPROG_Click(4, 1);   // E has no line at all
    e->findChild<QComboBox*>("cboFEE_YM_St")->setCurrentText("113/09");
    e->findChild<QComboBox*>("cboFEE_YM_End")->setCurrentText("113/09");
    e->mnuPrint_Click();
    ASSERT_FALSE(e->lastWorkbook().isEmpty()) << messages().join('|').toStdString();
    ReadBack rb(e->lastWorkbook());
    EXPECT_EQ(rb.sheetNames(), (QStringList{"總表", "無資料收費項目"}));
    const QJsonObject sum = rb.sheet("總表");
    EXPECT_EQ(S(sum, "A3"), "學費年月：113/09");
    EXPECT_EQ(S(sum, "A6"), "序號");
    EXPECT_EQ(S(sum, "A7"), "");   // the sample rows are gone
    EXPECT_EQ(Row(rb.sheet("無資料收費項目"), 7, 4), (QVariantList{1.0, "E", "雜費", ""}));
}

TEST_F(Books, FeeItemLinesAreMatchedToTheirItemWithoutRegardToLetterCase)
{
    addFeeLine("202409", "C02", "S003", "b", 800, 0, 800);  // typed in small letters
    gRptTitle = QStringLiteral("依收費項目分析");
    gRptID = QStringLiteral("Report_21");
    e = std::make_unique<frmReportE>();
    activate(e.get());
    e->grdPROG_Click(2, 1);   // B
    e->grdPROG_Click(3, 1);   // D
    e->findChild<QComboBox*>("cboFEE_YM_St")->setCurrentText("113/09");
    e->findChild<QComboBox*>("cboFEE_YM_End")->setCurrentText("113/10");
    e->mnuPrint_Click();
    ASSERT_FALSE(e->lastWorkbook().isEmpty()) << messages().join('|').toStdString();
    ReadBack rb(e->lastWorkbook());
    EXPECT_EQ(rb.sheetNames(), (QStringList{"總表", "B-餐費", "D-車費", "無資料收費項目"}));
    // B: September's three lines by student, then October's; D after all of B in the summary
    const QJsonObject b = rb.sheet("B-餐費");
    EXPECT_EQ(Row(b, 9, 12), (QVariantList{3.0, "113/09", "B", "餐費", "S003", "", "玫瑰班", 800.0, 0.0, 800.0, "", ""}));
    EXPECT_EQ(V(b, "A10").toDouble(), 4.0);
    EXPECT_EQ(S(b, "A11"), "");
    const QJsonObject sum = rb.sheet("總表");
    EXPECT_EQ(S(sum, "E9"), "S003");
    EXPECT_EQ(S(sum, "C11"), "D");
    EXPECT_EQ(V(sum, "A11").toDouble(), 5.0);
    EXPECT_EQ(S(sum, "A12"), "");
}

TEST_F(Books, TheMenuOpensTheWindowsOfTheirIds)
{
    RegisterChannelReportWindows();
    QStringList opened;
    rec.onModal = [&opened](QDialog* d) {
        opened << d->objectName() + "|" + gRptID + "|" + d->windowTitle();
        return 0;
    };
    for (const char* id : {"Report_12", "Report_15", "Report_16", "Report_21"})
        DispatchProgram(QString::fromLatin1(id), nullptr);
    EXPECT_EQ(opened, (QStringList{"frmReportC|Report_12|依繳費來源(便利超商、銀行、郵局、學校自收、總表)分析列印",
                                   "frmReportC|Report_15|依繳費來源（郵局代收）分析列印",
                                   "frmReportC|Report_16|依繳費來源（總表）分析列印",
                                   "frmReportE|Report_21|依收費項目分析列印"}));
}
