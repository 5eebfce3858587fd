/*
 * Tests the printed and exported student lists: cards, mailing labels, the student workbook and
 * the birthday list. Cards and labels are first written to a work database and then printed to a
 * PDF, so the tests read both the work rows and the text of the PDF. Workbooks are opened by an
 * external reader script whose JSON the cell helpers pick apart. The birthday tests add their own
 * classes and children on top of the shared setup. Clock, report output and work database paths
 * are process-wide, so they are set for each test and put back afterwards.
 */
#include "StudentFixture.h"

#include "DbEngine.h"
#include "ReportAutomation.h"
#include "ReportTemplates.h"
#include "ClassPick.h"
#include "StudentLists.h"
#include "WindowConventions.h"
#include "basDate.h"
#include "frmBirthPrint.h"
#include "frmStudentMasterBrowse.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QUrl>

namespace {

// Runs the Python reader on the workbook and parses what it prints. If the script fails or prints
// nothing, the result is an empty object, and the cell checks of the caller then fail on empty
// texts.
QJsonObject readWorkbook(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(DOVURA_SOURCE_DIR "/tests/codetables/read_workbook.py"), path});
    p.waitForFinished(30000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}
// Cell (row, col) of the reader's output, both from 1: its value as text.
QString cellText(const QJsonObject& book, int row, int col)
{
    // Indexes from 1 become array positions from 0, and the value is element 0 of the cell. A row
    // or column outside the data gives an undefined value and so an empty text, which the check
    // for left-over sample rows can rely on.
    const QJsonValue v = book["cells"].toArray().at(row - 1).toArray().at(col - 1).toArray().at(0);
    return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
}
// The type is element 2 of the cell. It is needed next to cellText because a number 125 and a text
// "125" give the same string there.
QString cellType(const QJsonObject& book, int row, int col)
{
    return book["cells"].toArray().at(row - 1).toArray().at(col - 1).toArray().at(2).toString();
}

class StudentListsTest : public StudentFixture {
protected:
    void SetUp() override
    {
        StudentFixture::SetUp();
        // 6 May 2024 is year 113 in the Republic of China calendar, hence 1130506 in the file
        // names and 113/05/06 in the headers below.
        SetDateClock([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
        ReportApplication& app = ReportApplication::instance();
        // The report application is a single shared instance, so its paths are kept here for
        // TearDown to restore.
        previous_ = app.workDatabases();
        app.setWorkDatabases({tmp.file("work/WorkData.Mdb"), tmp.file("work/qeleducwk/Data.Mdb")});
        app.setOutput(ReportOutput::PdfFile, tmp.file("pdf"));
        QDir().mkpath(tmp.file("pdf"));
        gRptOutputDir = root + QStringLiteral("/分析報表");
        gRptTemplateDir = root + QStringLiteral("/報表格式");
        // The folder has to exist before the template is made in it; the birthday workbook is
        // built from that template.
        QDir().mkpath(gRptTemplateDir);
        ASSERT_TRUE(templates::MakeShippedTemplate("Birthday", gRptTemplateDir));
        gCorpNameChi = QStringLiteral("快樂幼兒園");
        exec("Insert Into CorpMaster (CORP_NO, CORP_NAME_CHI) Values ('00', '快樂幼兒園')");
    }
    void TearDown() override
    {
        ReportApplication::instance().setWorkDatabases(previous_);
        ReportApplication::instance().setOutput(ReportOutput::Preview);
        SetDateClock({});
        StudentFixture::TearDown();
    }
    QList<QVariantList> workRows(const QString& sql)
    {
        // Opens the work database again on each call, so the rows are those on disk after the fill
        // or print before it. If it cannot be opened or read, a failure is recorded and the list
        // comes back empty.
        auto db = dbe::Database::open(StudentReportDatabase());
        QList<QVariantList> rows;
        EXPECT_TRUE(db && db->query(sql, &rows)) << sql.toStdString();
        return rows;
    }
    QString pdfText(const QString& pdf)
    {
        QProcess p;
        // The final "-" sends the extracted text to standard output, from where it is read back as
        // UTF-8.
        p.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    WorkDatabasePaths previous_;
};

TEST_F(StudentListsTest, CardsHoldExactlyTheWrittenFields)
{
    // S001 carries the hard cases: a 35-digit emergency phone number, a postal code without an
    // address, and two classes with different end dates.
    addStudent({"S001", "王小明", "A1", "M", "20100105", "100", "", "02-1", "王大明", QString(35, '9'), "20120105", "Y", "",
                "備註"});
    // Sex type X has no row in CodeSexType, so the description is expected to be NULL while the
    // card is still written.
    addStudent({"S002", "李小華", "", "X", "", "", "新竹市", "", "", "", "", "N"});
    addStudent({"S003", "陳大同", "", "M", "", "", "", "", "", "", "", ""});
    enrol("S001", "C1", "20090801", "20100131");
    enrol("S001", "C2", "20100201", "20100630");
    exec("Update StudentMaster Set CONT_ZIP = NULL Where STUD_NO = 'S003'");
    // The blank second entry produces no card but uses up its number, so the rows are numbered 1,
    // 3 and 4.
    ASSERT_TRUE(FillStudentCardWorkTable({"S001", " ", "S002", "S003"}));
    const auto rows = workRows("Select SORT_NO, BRANCH_DESC, STUD_NO, ID_NO, NAME_CHI, BIRTH_DATE, ARRI_DATE, OFF_DATE, "
                               "SEX_TYPE_DESC, STATUS_CODE, REMK, ADDR_CONT, CONT_NAME_1, CONT_TEL_H_1, CONT_TEL_H_2, "
                               "NAME_ENG, PIC_OLE From WK_QS11010_2 Order By SORT_NO");
    ASSERT_EQ(rows.size(), 3);
    // Writes NULL as <NULL>, since an empty string and a NULL would otherwise look alike in the
    // joined text.
    auto show = [](const QVariantList& r) {
        QStringList out;
        for (const QVariant& v : r)
            out << (v.isNull() ? QStringLiteral("<NULL>") : v.toString());
        return out.join('|');
    };
    // The phone number is cut from 35 to 30 digits. The leaving date 99/06/30 is the end of the
    // later class, 20100630, and not that of the first, 20100131.
    EXPECT_EQ(show(rows[0]), "1|快樂幼兒園|S001|A1|王小明|99/01/05|101/01/05|99/06/30|男||備註|100|王大明|" + QString(30, '9') +
                                 "|02-1|<NULL>|<NULL>");
    EXPECT_EQ(show(rows[1]), "3|快樂幼兒園|S002|<NULL>|李小華|<NULL>|<NULL>||<NULL>||<NULL>|新竹市|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>");
    EXPECT_EQ(show(rows[2]), "4|快樂幼兒園|S003|<NULL>|陳大同|<NULL>|<NULL>|<NULL>|男||<NULL>|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>");
    auto db = dbe::Database::open(StudentReportDatabase());
    // The table must have its full set of 39 fields, although the query above reads only 17 of
    // them.
    EXPECT_EQ(db->fields("WK_QS11010_2").size(), 39);
    EXPECT_TRUE(db->property("WK_QS11010_2", "PIC_OLE", "AllowZeroLength").toBool());

    PrintStudentReport("QS11010_2.Rpt");
    const QString pdf = ReportApplication::instance().lastPdfPath();
    // An empty path means that no PDF was made; the messages shown are printed to tell why.
    ASSERT_FALSE(pdf.isEmpty()) << messages().join('|').toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("王小明"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("陳大同")));
    EXPECT_TRUE(text.contains(QStringLiteral("99/06/30")));

    // Nothing listed: the table is made anew and stays empty; nothing prints.
    EXPECT_FALSE(FillStudentCardWorkTable({""}));
    EXPECT_TRUE(workRows("Select * From WK_QS11010_2").isEmpty());
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(StudentListsTest, LabelsAfterACardPrintMadeTheWorkDatabase)
{
    // The card print made a new, empty work database: the labels make their table again.
    addStudent({"S001", "王小明", "", "M"});
    ASSERT_TRUE(FillStudentCardWorkTable({"S001"}));
    QList<LabelSource> labels;
    for (int i = 1; i <= 25; ++i)
        labels << LabelSource{QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("學生%1").arg(i), "100", "台北市"};
    // The blank entry is inserted first, so positions 2 to 4 hold S002 to S004 when they are
    // replaced. Unlike on the cards, the blank entry takes no place: S002 still lands in slot 2.
    labels.insert(1, LabelSource{" ", "空白", "1", "2"});
    labels[2] = LabelSource{"S002", "", "", "新竹市"};
    labels[3] = LabelSource{"S003", "乙", "300", ""};
    labels[4] = LabelSource{"S004", "丙", "", ""};
    ASSERT_TRUE(FillMailingLabelWorkTable(labels));
    const auto rows = workRows("Select SORT_NO, BRANCH_DESC_1, ADDR_DOMI_1, CONT_NAME_1, DESC_1, ADDR_DOMI_2, CONT_NAME_2, "
                               "ADDR_DOMI_3, ADDR_DOMI_4, CONT_NAME_4, DESC_4, CONT_NAME_24, CONT_NAME_2 Is Null, "
                               "BRANCH_DESC_2 From WK_QS11010_3 Order By SORT_NO");
    // A row holds 24 labels, so the 25 students need two rows, and the second uses only its first
    // slot.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toInt(), 1);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("快樂幼兒園"));
    EXPECT_EQ(rows[0][2].toString(), QStringLiteral("100 台北市"));
    EXPECT_EQ(rows[0][3].toString(), QStringLiteral("學生1"));
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("鈞啟"));
    EXPECT_EQ(rows[0][5].toString(), QStringLiteral("新竹市"));       // no postal code: no leading blank
    EXPECT_EQ(rows[0][6].toString(), QString());                       // an empty name is written empty
    // Column 12 is the result of "CONT_NAME_2 Is Null". It is needed because a NULL would also
    // read as an empty string in the check above.
    EXPECT_EQ(rows[0][12].toInt(), 0);
    EXPECT_EQ(rows[0][7].toString(), QStringLiteral("300 "));         // a postal code without address
    EXPECT_TRUE(rows[0][8].isNull());                                  // neither: no address written
    EXPECT_EQ(rows[0][9].toString(), QStringLiteral("丙"));
    EXPECT_EQ(rows[0][10].toString(), QStringLiteral("鈞啟"));
    EXPECT_EQ(rows[0][11].toString(), QStringLiteral("學生24"));
    EXPECT_EQ(rows[1][0].toInt(), 2);
    EXPECT_TRUE(rows[1][6].isNull());  // the last row's later slots stay empty

    PrintStudentReport("QS11010_4.Rpt");
    const QString pdf = ReportApplication::instance().lastPdfPath();
    ASSERT_FALSE(pdf.isEmpty()) << messages().join('|').toStdString();
    // Student 25 sits alone in the second row, so finding the name shows that the print goes past
    // the first 24 labels.
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("學生25")));

    // Nothing printable empties the table and says so.
    EXPECT_FALSE(FillMailingLabelWorkTable({LabelSource{"", "x", "", ""}}));
    EXPECT_EQ(messages(), QStringList{"無資料"});
    EXPECT_EQ(rec.shown.last().title, "訊息");
    EXPECT_TRUE(workRows("Select * From WK_QS11010_3").isEmpty());
}

TEST_F(StudentListsTest, ThousandsOfLabelsPrintWhole)
{
    QList<LabelSource> labels;
    // 33000 is more than a signed 16-bit counter can hold (32767), so the labels are counted
    // correctly only with a wider one.
    for (int i = 1; i <= 33000; ++i)
        labels << LabelSource{QString::number(i), QStringLiteral("名"), "1", "a"};
    ASSERT_TRUE(FillMailingLabelWorkTable(labels));
    const auto rows = workRows("Select Count(*), Max(SORT_NO) From WK_QS11010_3");
    EXPECT_EQ(rows[0][0].toInt(), 1375);  // 33000 / 24
    EXPECT_EQ(rows[0][1].toInt(), 1375);
}

TEST_F(StudentListsTest, AWorkDatabaseThatCannotBeMadeStopsThePrint)
{
    QDir().mkpath(StudentReportDatabase());  // a folder where the file should be
    EXPECT_FALSE(FillStudentCardWorkTable({"S001"}));
    // Just the start of the message is compared, because the text after the colon depends on the
    // error reported.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("起始暫存檔時發生錯誤：")));
    // Messages pile up in rec, so it is cleared to count those of the label fill alone.
    rec.clear();
    EXPECT_FALSE(FillMailingLabelWorkTable({LabelSource{"S001", "a", "1", "b"}}));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("起始暫存檔時發生錯誤：")));
}

TEST_F(StudentListsTest, TheStudentListWorkbookKeepsEveryCellAsText)
{
    // The titles are padded with full-width spaces, which must survive, and the student number
    // begins with a zero, which a numeric cell would lose.
    const QList<QStringList> grid{{"　序號　", "學號　　　　", "生日　　　", "虛擬帳號　　"},
                                  {"1", "099010001", "99/01/05", "125"},
                                  {"2", "S2", "", ""}};
    const QString path = WriteStudentListWorkbook(grid, QStringLiteral("新細明體"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.startsWith(gRptOutputDir));
    // 1130506 is the fixed date and 001 the running number of the first file.
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("學生基本資料萬用表_1130506_001")));
    EXPECT_EQ(rec.openedPaths(), QStringList{path});
    const QJsonObject book = readWorkbook(path);
    EXPECT_EQ(book["freeze"].toString(), "A2");
    EXPECT_EQ(book["selected"].toString(), "A1");
    EXPECT_EQ(book["font"].toArray().at(0).toString(), QStringLiteral("新細明體"));
    EXPECT_EQ(book["font"].toArray().at(1).toDouble(), 12);
    EXPECT_EQ(cellText(book, 1, 2), QStringLiteral("學號　　　　"));  // full-width spaces are no blanks
    EXPECT_EQ(cellText(book, 2, 2), "099010001");
    // The number, the account and even the serial number must be text cells; comparing only the
    // displayed value would not show a conversion.
    EXPECT_EQ(cellType(book, 2, 2), "str");
    EXPECT_EQ(cellText(book, 2, 3), "99/01/05");
    EXPECT_EQ(cellText(book, 2, 4), "125");
    EXPECT_EQ(cellType(book, 2, 4), "str");
    EXPECT_EQ(cellType(book, 2, 1), "str");
    // One title row and two students make three rows.
    EXPECT_EQ(book["max_row"].toInt(), 3);
}

TEST_F(StudentListsTest, ThePrintMenuWorksOnTheListedStudents)
{
    addStudent({"S001", "王小明", "", "M", "", "100", "台北市"});
    addStudent({"S002", "李小華", "", "F", "", "300", "新竹市"});
    // Must be false before the window is built, so that it opens without a query and the first
    // print finds an empty list.
    gStudPickAutoQuery = false;
    frmStudentMasterBrowse w;
    const QString pdfFolder = tmp.file("pdf");
    w.mnuPrint_01_Click();  // before any query: nothing to print, no message
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(QDir(pdfFolder).entryList(QDir::Files).isEmpty());
    w.mnuQuery_Click();
    w.mnuPrint_01_Click();
    EXPECT_EQ(workRows("Select STUD_NO From WK_QS11010_2 Order By SORT_NO").size(), 2);
    EXPECT_TRUE(pdfText(ReportApplication::instance().lastPdfPath()).contains(QStringLiteral("李小華")));
    w.mnuPrint_03_Click();
    // S002 is second in the list, so its address is in slot 2, with the postal code and a blank in
    // front.
    EXPECT_EQ(workRows("Select ADDR_DOMI_2 From WK_QS11010_3")[0][0].toString(), QStringLiteral("300 新竹市"));
    w.mnuPrint_02_Click();
    ASSERT_EQ(rec.openedPaths().size(), 1);
    // Row 1 holds the titles, so the second student is in row 3.
    EXPECT_EQ(cellText(readWorkbook(rec.openedPaths()[0]), 3, 3), QStringLiteral("李小華"));
    EXPECT_EQ(readWorkbook(rec.openedPaths()[0])["max_col"].toInt(), 18);
    // Without the right "P" the export is refused with a message, and the count of opened files
    // stays at one.
    gUserRights = QStringList{"Q"};
    w.mnuPrint_02_Click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("無列印權限！")});
    EXPECT_EQ(rec.openedPaths().size(), 1);
}

TEST(BirthdayMonths, ListOfTheRange)
{
    // A first month after the last one runs over the turn of the year: 11, 12, 01, 02. Single
    // digits are padded to two, so "05" and "5" are the same month and give a list of one.
    EXPECT_EQ(BuildMonthList("11", "02"), "('11','12','01','02')");
    EXPECT_EQ(BuildMonthList("3", "5"), "('03','04','05')");
    EXPECT_EQ(BuildMonthList("05", "5"), "('05')");
}

class BirthdayTest : public StudentListsTest {
protected:
    void SetUp() override
    {
        StudentListsTest::SetUp();
        addClass("K1", "大班", "A", "20230801", "20240731");
        addClass("K2", "中班", "A", "20230801", "20240731", QString());  // NULL counts as not ended
        addClass("K9", "舊班", "A", "20220801", "20230731", "Y");
        // Each child tests one rule: S01 is in two classes, S04 has left, S05 has no birthday, S06
        // is only in the ended class K9, and S07 gets a NULL END_YN below.
        const struct {
            const char *no, *birth, *endYn;
            QStringList classes;
        } kids[] = {{"S01", "20190105", "N", {"K1", "K2"}}, {"S02", "20191205", "N", {"K1"}},
                    {"S03", "20190305", "N", {"K1"}},       {"S04", "20191105", "Y", {"K1"}},
                    {"S05", "", "N", {"K1"}},                {"S06", "20190205", "N", {"K9"}},
                    {"S07", "20190206", "", {"K2"}}};
        for (const auto& k : kids) {
            addStudent({k.no, QStringLiteral("生") + k.no, "", "M", k.birth, "1", "a", "1-2", "", "", "20230801", k.endYn});
            for (const QString& c : k.classes)
                enrol(k.no, c);
        }
        // The empty endYn of S07 is not a null QString, so addStudent does not write the keyword
        // NULL for it; this statement does.
        exec("Update StudentMaster Set END_YN = NULL Where STUD_NO = 'S07'");
    }
    QStringList listed(const QString& first, const QString& last, const QString& cls = QString())
    {
        // Each row becomes class:student, so the comparisons cover both who is listed and the
        // order, by class and then by student.
        QStringList out;
        for (const BirthdayRow& r : ReadBirthdayRows(BuildMonthList(first, last), cls))
            out << r.classNo + ":" + r.studNo;
        return out;
    }
};

TEST_F(BirthdayTest, WhoIsListed)
{
    // The range covers November to February. S04 is born in November but has left, and S06 is born
    // in February but belongs to an ended class, so neither appears; S01 appears once for each
    // class.
    EXPECT_EQ(listed("11", "2"), (QStringList{"K1:S01", "K1:S02", "K2:S01", "K2:S07"}));
    EXPECT_EQ(listed("1", "12"), (QStringList{"K1:S01", "K1:S02", "K1:S03", "K2:S01", "K2:S07"}));
    EXPECT_EQ(listed("2", "2", "K9"), QStringList{"K9:S06"});  // a chosen ended class is listed
    EXPECT_EQ(listed("3", "3"), QStringList{"K1:S03"});
}

TEST_F(BirthdayTest, TheWorkbookFitsTheTemplateRows)
{
    // Different row counts are used because the template brings its own sample rows: the list may
    // be shorter or longer than they are.
    for (int n : {1, 3, 5, 9}) {
        QList<BirthdayRow> rows;
        for (int i = 1; i <= n; ++i)
            rows << BirthdayRow{QStringLiteral("0%1").arg(i), QStringLiteral("名%1").arg(i), "20190305", "K1", "大班"};
        const QString path = WriteBirthdayWorkbook(rows, {"11", "02", "", ""});
        ASSERT_FALSE(path.isEmpty()) << messages().join('|').toStdString();
        const QJsonObject book = readWorkbook(path);
        // Data starts in row 7, so child n is in row 6 + n and the row after it, 7 + n, must be
        // empty. With n = 3 that means rows 7 to 9 filled and row 10 empty.
        EXPECT_EQ(cellText(book, 7, 1), "1") << n;
        EXPECT_EQ(cellText(book, 6 + n, 2), QStringLiteral("0%1").arg(n)) << n;
        EXPECT_EQ(cellType(book, 6 + n, 2), "str");
        // 2019 minus 1911 is 108, so 20190305 is shown as 108/03/05.
        EXPECT_EQ(cellText(book, 6 + n, 4), "108/03/05");
        EXPECT_EQ(cellText(book, 6 + n, 6), QStringLiteral("大班"));
        EXPECT_EQ(cellText(book, 7 + n, 2), "") << n;  // no sample row is left over
        EXPECT_EQ(cellText(book, 1, 1), QStringLiteral("快樂幼兒園"));
        EXPECT_EQ(cellText(book, 4, 1), QStringLiteral("生日月份：11 月 ～ 02 月"));
        EXPECT_EQ(cellText(book, 5, 1), QStringLiteral("班級：全部班級"));
        EXPECT_EQ(cellText(book, 3, 6), QStringLiteral("列印日期：113/05/06"));
        EXPECT_EQ(cellText(book, 4, 6), QStringLiteral("列印時間：07:08:09"));
    }
    // The loop wrote four workbooks on the same fixed day, so the last one has the running number
    // 004.
    EXPECT_TRUE(QFileInfo(rec.openedPaths().last()).fileName().startsWith(QStringLiteral("慶生會壽星資料表_1130506_004")));
    // "05" and "5" are one month, so the header names it once and not as a range. The birthday is
    // left empty, and a chosen class is shown as number and name.
    const QString one = WriteBirthdayWorkbook({BirthdayRow{"1", "a", "", "K1", "大班"}}, {"05", "5", "K1", "大班"});
    const QJsonObject book = readWorkbook(one);
    EXPECT_EQ(cellText(book, 4, 1), QStringLiteral("生日月份：05 月"));
    EXPECT_EQ(cellText(book, 5, 1), QStringLiteral("班級：K1-大班"));
    EXPECT_EQ(gRptID, "Birthday");
}

TEST_F(BirthdayTest, TheWindowRefusesARejectedMonthAgain)
{
    frmBirthPrint w;
    activate(&w);
    auto* first = w.findChild<QLineEdit*>("txtST_DATE_MM");
    auto* last = w.findChild<QLineEdit*>("txtEND_DATE_MM");
    w.PrintBirthdayList();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("【生日月份】不可空白！")});
    first->setFocus();
    // Leaving the box with an impossible month must not alter what was typed; the text is still
    // there to be refused again on printing.
    first->setText("13");
    last->setFocus();
    EXPECT_EQ(first->text(), "13");
    // The clearing comes before the events are processed, so a message raised by a queued event
    // would also show up in the check below, which allows exactly one.
    rec.clear();
    QApplication::processEvents();
    last->setText("5");
    w.PrintBirthdayList();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("月份輸入錯誤！")});
    EXPECT_TRUE(rec.openedPaths().isEmpty());
    first->setText("3");
    rec.clear();
    w.PrintBirthdayList();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    ASSERT_EQ(rec.openedPaths().size(), 1);
    const QJsonObject book = readWorkbook(rec.openedPaths()[0]);
    // March to May leaves only S03, born on 5 March.
    EXPECT_EQ(cellText(book, 7, 2), "S03");
    // A class that matches nothing: no workbook.
    w.findChild<QLineEdit*>("txtCLASS_NO")->setText("NONE");
    w.PrintBirthdayList();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("無符合條件之資料！")});
}

// Records the text a label is painted with (the status panel repaints at once on each change).
class PaintedTexts : public QObject {
public:
    QStringList texts;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // A text is noted only if it differs from the last one, so a repaint without a change adds
        // nothing.
        if (e->type() == QEvent::Paint)
            if (auto* l = qobject_cast<QLabel*>(o); l && (texts.isEmpty() || texts.last() != l->text()))
                texts << l->text();
        // Returning false passes the event on, so the label is still painted as usual.
        return false;
    }
};

TEST_F(BirthdayTest, TheFetchStatusCountsTheRowsAsTheyCome)
{
    QList<int> counts;
    // The callback gets the running row number, and the five rows are those that the test of who
    // is listed finds for the whole year.
    const QList<BirthdayRow> rows = ReadBirthdayRows(BuildMonthList("1", "12"), "", nullptr, [&](int n) { counts << n; });
    EXPECT_EQ(rows.size(), 5);
    EXPECT_EQ(counts, (QList<int>{1, 2, 3, 4, 5}));

    frmBirthPrint w;
    activate(&w);
    QLabel* status = w.findChild<QStatusBar*>("stbStatus")->findChild<QLabel*>();
    ASSERT_TRUE(status);
    PaintedTexts painted;
    // The filter is installed before the print starts. The label's own text afterwards would show
    // only the final state, not the steps in between.
    status->installEventFilter(&painted);
    w.findChild<QLineEdit*>("txtST_DATE_MM")->setText("1");
    w.findChild<QLineEdit*>("txtEND_DATE_MM")->setText("12");
    w.PrintBirthdayList();
    // All five texts must have been painted one after the other, which happens only if the label
    // is repainted during the fetch and not just at its end.
    EXPECT_EQ(painted.texts.filter(QStringLiteral("正在抓取")),
              (QStringList{QStringLiteral("正在抓取資料，第 1 筆"), QStringLiteral("正在抓取資料，第 2 筆"),
                           QStringLiteral("正在抓取資料，第 3 筆"), QStringLiteral("正在抓取資料，第 4 筆"),
                           QStringLiteral("正在抓取資料，第 5 筆")}));
    EXPECT_TRUE(painted.texts.contains(QStringLiteral("將資料寫入 Excel 中......( 5 / 5 )")));
    // The status line is emptied once the work is finished.
    EXPECT_EQ(status->text(), "");
    EXPECT_EQ(rec.openedPaths().size(), 1);
}

TEST_F(BirthdayTest, TheWindowKeepsItsSize)
{
    frmBirthPrint w;
    activate(&w);
    // The division gives 521 by 375 pixels. With minimum and maximum both at that size, the resize
    // below has no effect.
    const QSize designed(7815 / 15, 5625 / 15);
    EXPECT_EQ(w.size(), designed);
    EXPECT_EQ(w.minimumSize(), designed);
    EXPECT_EQ(w.maximumSize(), designed);
    w.resize(300, 200);
    EXPECT_EQ(w.size(), designed);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    // what the layout needs fits into it: the buttons stand inside the window
    EXPECT_LE(w.layout()->minimumSize().height(), designed.height());
    for (const char* b : {"cmdNEXT_STEP", "cmdCANCEL"}) {
        QWidget* button = w.findChild<QPushButton*>(b);
        // The button may sit inside another container, so its corner is converted to window
        // coordinates before the comparison.
        const QRect inWindow(button->mapTo(&w, QPoint(0, 0)), button->size());
        EXPECT_TRUE(w.rect().contains(inWindow)) << b;
    }
}

TEST_F(BirthdayTest, AClassPickedFromThePickListFillsTheBoxesAndTheHeader)
{
    frmBirthPrint w;
    activate(&w);
    auto* cls = w.findChild<QLineEdit*>("txtCLASS_NO");
    QStringList wheres;
    // Takes the place of the pick dialog: it records the filter the window prepared, leaves K2 in
    // the global as a real choice would, and returns 1 for accepted.
    rec.onModal = [&](QDialog* d) {
        EXPECT_EQ(d->objectName(), "frmClassMasterSelect");
        wheres << gClassPickWhere;
        gPickClassNo = QStringLiteral("K2");
        return 1;
    };
    cls->setText(QStringLiteral("中"));  // one match: every class is offered
    w.cmdCLASS_NO_Click();
    ASSERT_EQ(wheres.size(), 1);
    EXPECT_EQ(wheres[0], classes::ClassPickClause());
    EXPECT_EQ(cls->text(), "K2");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtCLASS_NAME_CHI")->text(), QStringLiteral("中班"));
    // 20230801 is shown as 112/08/01, since 2023 minus 1911 is 112.
    EXPECT_EQ(w.findChild<QLineEdit*>("txtST_DATE")->text(), "112/08/01");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtEND_DATE")->text(), "113/07/31");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtEND_YN_DESC")->text(), "");  // NULL: neither 是 nor 否
    // a cancelled pick keeps the class and puts the focus on "..."
    rec.onModal = [&](QDialog*) {
        // A cancelled dialog leaves no class number and returns 0. The typed "K" must then stay as
        // it is, and so must the name of the class picked before.
        gPickClassNo.clear();
        return 0;
    };
    cls->setText("K");
    w.cmdCLASS_NO_Click();
    EXPECT_EQ(cls->text(), "K");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtCLASS_NAME_CHI")->text(), QStringLiteral("中班"));
    EXPECT_EQ(QApplication::focusWidget(), w.findChild<QPushButton*>("cmdCLASS_NO"));
    cls->setText("K2");
    w.findChild<QLineEdit*>("txtST_DATE_MM")->setText("1");
    w.findChild<QLineEdit*>("txtEND_DATE_MM")->setText("2");
    rec.clear();
    w.PrintBirthdayList();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    ASSERT_EQ(rec.openedPaths().size(), 1);
    const QJsonObject book = readWorkbook(rec.openedPaths()[0]);
    EXPECT_EQ(cellText(book, 5, 1), QStringLiteral("班級：K2-中班"));
    // In January and February K2 has S01 and S07, which fill rows 7 and 8 in the order of their
    // numbers.
    EXPECT_EQ(cellText(book, 7, 2), "S01");
    EXPECT_EQ(cellText(book, 8, 2), "S07");
}

TEST_F(BirthdayTest, HelpOpensTheDocumentOrSaysItIsMissing)
{
    frmBirthPrint w;
    activate(&w);
    // The help folder has not been filled yet, so the first click must report the missing
    // document.
    w.mnuHelp_Click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("輔助說明檔遺失！")});
    EXPECT_EQ(rec.shown[0].title, QStringLiteral("檢查"));
    QDir().mkpath(HelpFolder());
    const QString doc = QDir(HelpFolder()).filePath(QStringLiteral("慶生會壽星資料表列印.doc"));
    QFile f(doc);
    // An empty file is enough, because the test checks only which path gets opened.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    rec.clear();
    w.mnuHelp_Click();
    for (const MsgPort::Shown& shown : rec.shown)
        EXPECT_NE(shown.kind, "message") << shown.text.toStdString();
    const QStringList opened = rec.openedPaths();
    ASSERT_EQ(opened.size(), 1);
    // Canonical paths are compared, since the same file can be reached through differently written
    // paths or symbolic links.
    EXPECT_EQ(QFileInfo(opened[0]).canonicalFilePath(), QFileInfo(doc).canonicalFilePath());
}

}  // namespace

