// The shared pieces of the print layer: the work-table reader, Code 39, the report font, the
// report automation object.
#include "Code39.h"
#include "PrintFixture.h"
#include "PdfToUnicode.h"
#include "PrintedReport.h"
#include "ReportAutomation.h"
#include "ReportCatalog.h"
#include "ReportPage.h"
#include "TempDir.h"
#include "WorkTable.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace PrintFixture;

// ---- Work tables ----------------------------------------------------------------------

TEST(WorkTable, ReadsRowsInWrittenOrderWithNullsNumbersAndAnyLetterCase)
{
    TempDir dir;
    const QString db = dir.file("WorkData.Mdb");
    // The rows are out of key order, so the checks below can tell written order from sorting. One
    // PRN_MARK is empty text, the other is not named and so stays NULL. "1.0" goes into a numeric
    // column.
    writeTable(db, "WorkFeeResultVirtual", bankSlipColumns(),
               {{{"STUD_NO", "B"}, {"LIST_SEQ", "2"}, {"PRN_MARK", ""}},
                {{"STUD_NO", "A"}, {"LIST_SEQ", "1.0"}}});
    WorkTable t;
    QString error;
    // The table was created in mixed case and is asked for in lower case. The empty order column
    // means the rows come back as written.
    ASSERT_TRUE(t.read(db, "workfeeresultvirtual", QString(), &error)) << error.toStdString();
    EXPECT_EQ(t.columns().size(), 67);
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t.row(0).text("stud_no"), "B");  // written order, not key order
    EXPECT_EQ(t.row(1).text("STUD_NO"), "A");
    EXPECT_EQ(t.row(1).text("LIST_SEQ"), "1");  // a whole number prints without decimals
    EXPECT_FALSE(t.row(0).isNull("PRN_MARK"));  // the empty text is not NULL
    EXPECT_EQ(t.row(0).text("PRN_MARK"), "");
    EXPECT_TRUE(t.row(1).isNull("PRN_MARK"));
    // A field the table does not have reads as NULL and as empty text, so a layout can ask for it
    // without a check of its own.
    EXPECT_TRUE(t.row(0).isNull("NO_SUCH_FIELD"));
    EXPECT_EQ(t.row(0).text("NO_SUCH_FIELD"), "");
}

TEST(WorkTable, OrdersByTheReportsColumn)
{
    TempDir dir;
    const QString db = dir.file("Data.Mdb");
    // Written as 3, 1, 2, so neither written nor reversed order would put "first" at the top. With
    // three rows, checking both ends settles the middle one too.
    writeTable(db, "WK_QS11010_2", cardColumns(),
               {{{"SORT_NO", "3"}, {"STUD_NO", "third"}},
                {{"SORT_NO", "1"}, {"STUD_NO", "first"}},
                {{"SORT_NO", "2"}, {"STUD_NO", "second"}}});
    WorkTable t;
    ASSERT_TRUE(t.read(db, "WK_QS11010_2", "SORT_NO"));
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t.row(0).text("STUD_NO"), "first");
    EXPECT_EQ(t.row(2).text("STUD_NO"), "third");
}

TEST(WorkTable, MissingFileOrTableIsAFailureAndCreatesNothing)
{
    TempDir dir;
    WorkTable t;
    QString error;
    const QString missing = dir.file("QelWork/WorkData.Mdb");
    EXPECT_FALSE(t.read(missing, "WorkFeeResult", QString(), &error));
    EXPECT_TRUE(error.contains("報表工作檔不存在")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));

    const QString db = dir.file("WorkData.Mdb");
    // An empty record list still creates the table, so this is a valid database that only lacks
    // the table asked for. The existing table's name is the beginning of the missing one, so a
    // match on part of the name would not do.
    writeTable(db, "WorkFeeResult", feeSlipColumns(), {});
    EXPECT_FALSE(t.read(db, "WorkFeeResultVirtual", QString(), &error));
    // The same string still held the message of the read before. Comparing the whole text shows
    // that a new failure replaces the old message and is not appended to it.
    EXPECT_EQ(error, "報表工作檔缺少資料表：WorkFeeResultVirtual");

    // This file exists, so a check for existence lets it through. The failure has to come from
    // SQLite finding that the content is not a database.
    QFile junk(dir.file("junk.Mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is no database at all, just some bytes to fill the header page....");
    junk.close();
    EXPECT_FALSE(t.read(junk.fileName(), "WorkFeeResult", QString(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(t.size(), 0);
}

TEST(WorkTable, TableNameCannotReachBeyondItsQuotes)
{
    TempDir dir;
    const QString db = dir.file("WorkData.Mdb");
    writeTable(db, "WorkFeeResult", feeSlipColumns(), {{{"STUD_NO", "1"}}});
    WorkTable t;
    QString error;
    // A double quote ends a quoted SQL name. Put into a statement as it stands, this one would
    // close the name early and leave DROP TABLE as a statement of its own. The read that follows
    // finds the table and its row still there.
    EXPECT_FALSE(t.read(db, "WorkFeeResult\"; DROP TABLE \"WorkFeeResult", QString(), &error));
    ASSERT_TRUE(t.read(db, "WorkFeeResult"));
    EXPECT_EQ(t.size(), 1);
}

// ---- Code 39 ----------------------------------------------------------------------------

TEST(Code39, CarriesDigitsUpperCaseAndItsSymbolsOnly)
{
    // Lower case is refused, not raised to upper case. "*" is the start and stop character and
    // cannot be data, and full-width digits are not taken for ASCII ones. An empty text has no
    // symbol either.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"0009156C0", true}, {"9876543050001235", true}, {"00091X000003015", true},
        {"A-1. $/+%", true}, {"", false}, {"00091x000003015", false}, {"*12*", false},
        {"12_3", false}, {"１２３", false}, {"學號", false},
    };
    for (const auto& c : cases) {
        // isEncodable() and encode() have to agree on each text, so that a caller can ask first
        // and rely on the answer.
        EXPECT_EQ(Code39::isEncodable(QString::fromUtf8(c.text)), c.ok) << c.text;
        Code39::Symbol s;
        QString error;
        EXPECT_EQ(Code39::encode(QString::fromUtf8(c.text), &s, &error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

TEST(Code39, SymbolHasStartStopAndNarrowAndWideBars)
{
    Code39::Symbol s;
    ASSERT_TRUE(Code39::encode("9876543050001235", &s));
    // 18 characters (with the start and stop "*") of 13 modules, less the last gap.
    EXPECT_EQ(s.modules, 18 * 13 - 1);
    // A Code 39 character has nine elements, five bars and four spaces, and the list holds the
    // bars alone: 18 * 5 = 90 of them within 233 modules.
    EXPECT_EQ(s.bars.size(), 18u * 5);
    int narrow = 0, wide = 0;
    for (const auto& b : s.bars) {
        EXPECT_GE(b.start, 0);
        EXPECT_LE(b.start + b.width, s.modules);
        (b.width == 1 ? narrow : wide)++;
    }
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, 0);
    EXPECT_EQ(narrow + wide, int(s.bars.size()));
}

// The narrow bar is the fewest whole dots at least 0.34 mm wide, narrower only when the area
// cannot hold the symbol and its quiet zones. 16 characters with start and stop are 18 of 7
// narrow and 3 wide elements with a narrow gap between, and 20 narrow elements of quiet zone:
// 2547 dots at 9 (wide 23), 2240 at 8 (wide 20), 1427 at 5 (wide 13), 1120 at 4 (wide 10).
TEST(ReportPageBarcode, NarrowBarIsWholeDotsNotNarrowerThanAskedUnlessTheAreaIsTooNarrow)
{
    // The last case cannot fit: with wide elements of even 2 dots the symbol and its quiet zones
    // take 253 dots, and 5 mm at 600 dpi is 118. One dot is the floor all the same, and barcode()
    // still has to return true.
    const struct {
        qreal dpi;
        qreal areaMm;
        qreal moduleMm;
        int dots;
    } cases[] = {
        {600, 110, 0.34, 9},     // 8.03 dots: 8 would be 0.339 mm
        {1200, 110, 0.34, 17},   // 16.06 dots
        {600, 107.9, 0.34, 9},   // 2548.8 dots: just fits
        {600, 107.7, 0.34, 8},   // 2544.1 dots: one dot less
        {600, 60, 0.34, 4},      // 1417.3 dots
        {254, 110, 0.3, 3},      // exactly 3 dots, not taken as a hair more
        {600, 5, 0.34, 1},       // never under one dot
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, " << c.areaMm << " mm");
        const qreal dpmm = c.dpi / 25.4;
        // The area in the middle of an image wide enough for any of the symbols.
        QImage image(int(std::ceil(120 * dpmm)), int(std::ceil(12 * dpmm)), QImage::Format_Grayscale8);
        // A new QImage has undefined pixels. Without the fill, stray dark ones could be read as
        // bars.
        image.fill(Qt::white);
        QPainter painter(&image);
        ReportPage page(painter, c.dpi);
        EXPECT_TRUE(page.barcode(QRectF((120 - c.areaMm) / 2, 1, c.areaMm, 10), "9876543050001235", 6, 2.5,
                                 c.moduleMm));
        // Painting has to be finished before the pixels are measured.
        painter.end();
        const QList<qreal> bars = narrowBarsMm(image, c.dpi);
        ASSERT_EQ(bars.size(), 1);
        // narrowBarsMm() answers in mm. Multiplying by the dots per mm gives the count back, and
        // rounding takes off the floating-point remainder: 9 dots at 600 dpi are 0.381 mm, and
        // 0.381 * 23.622 is 9 again.
        EXPECT_EQ(qRound(bars[0] * dpmm), c.dots);
    }
}

// ---- Fonts ------------------------------------------------------------------------------

namespace {
// A plain layout over the student-card work table: the cards' own layout lives with the print
// that fills it, outside this layer.
class PlainCard final : public PrintedReport {
public:
    QString reportName() const override { return QStringLiteral("QS11010_2"); }
    QString workTableName() const override { return QStringLiteral("WK_QS11010_2"); }
    WorkDatabase workDatabase() const override { return WorkDatabase::StudentReports; }
protected:
    QString orderColumn() const override { return QStringLiteral("SORT_NO"); }
    void paintRecord(ReportPage& page, const WorkRow& record) const override
    {
        // The two fields are drawn as separate texts, so a test can see whether trouble in the
        // name harms the one after it.
        page.text(QRectF(10, 10, 190, 10), record.text(QStringLiteral("NAME_CHI")), 5);
        page.text(QRectF(10, 25, 190, 10), record.text(QStringLiteral("STUD_NO")), 5);
    }
};
}  // namespace

TEST(ReportFonts, MingTypefaceMapsToTheInstalledTraditionalChineseFontAndPdfsEmbedIt)
{
    // The typeface names are mapped here, so this comes before any font is resolved.
    ReportFonts::install();
    const QString installed = ReportFonts::resolvedFamily();
    ASSERT_FALSE(installed.isEmpty());
    EXPECT_TRUE(installed.contains("CJK TC") || installed.contains("UMing TW"));
    // QFontInfo tells the family really used, not the one asked for. The Chinese and the English
    // name of the typeface both have to lead to the same installed font.
    EXPECT_EQ(QFontInfo(QFont("新細明體")).family(), installed);
    EXPECT_EQ(QFontInfo(QFont("PMingLiU")).family(), installed);

    TempDir dir;
    writeTable(dir.file("Data.Mdb"), "WK_QS11010_2", cardColumns(),
               {{{"SORT_NO", "1"}, {"NAME_CHI", "王小明"}}});
    PlainCard cards;
    ASSERT_TRUE(cards.load(dir.file("Data.Mdb")));
    ASSERT_TRUE(cards.writePdf(dir.file("cards.pdf")));
    const QStringList fonts = pdfFonts(dir.file("cards.pdf"));
    ASSERT_FALSE(fonts.isEmpty());
    // A fallback font used for some characters would appear here as a further line with another
    // name.
    for (const QString& line : fonts) {
        const QStringList cols = line.simplified().split(' ');
        EXPECT_TRUE(line.contains("CJK", Qt::CaseInsensitive) || line.contains("UMing")) << line.toStdString();
        EXPECT_TRUE(cols.contains("yes")) << "not embedded: " << line.toStdString();
    }
}

TEST(ReportFonts, PdfTextReadsBackAsTheCharactersPrintedNotTheirLookAlikeRadicals)
{
    TempDir dir;
    // Several of these characters, such as 一, 月 and 小, have a twin among the Kangxi radicals that
    // looks the same. A font may use one glyph for both, and a PDF that maps the glyph to the
    // radical prints correctly but cannot be searched.
    const QString name = "園長林一月小明　鈞啟";
    writeTable(dir.file("Data.Mdb"), "WK_QS11010_2", cardColumns(),
               {{{"SORT_NO", "1"}, {"NAME_CHI", name}}});
    PlainCard cards;
    ASSERT_TRUE(cards.load(dir.file("Data.Mdb")));
    ASSERT_TRUE(cards.writePdf(dir.file("cards.pdf")));
    // The raw text is needed here: the NFKC step in pdfPages() turns Kangxi radicals into the
    // ordinary characters and would hide the very thing looked for.
    const QString text = pdfText(dir.file("cards.pdf"));
    EXPECT_TRUE(text.contains("園長林一月小明")) << text.toStdString();
    // The full-width space in the name may read back differently, so the parts on its two sides
    // are looked for separately.
    EXPECT_TRUE(text.contains("鈞啟"));
    // U+2E80 to U+2FDF spans the CJK Radicals Supplement and the Kangxi Radicals.
    for (QChar c : text)
        EXPECT_FALSE(c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF) << "radical U+" << std::hex << int(c.unicode());
}

TEST(ReportFonts, CharacterTheFontLacksDoesNotLoseTheRestOfTheText)
{
    TempDir dir;
    // The emoji lies beyond U+FFFF and takes two QChars. The characters on both sides of it have
    // to survive, and so does the next field.
    writeTable(dir.file("Data.Mdb"), "WK_QS11010_2", cardColumns(),
               {{{"SORT_NO", "1"}, {"NAME_CHI", "王\U0001F600明"}, {"STUD_NO", "113050001"}}});
    PlainCard cards;
    ASSERT_TRUE(cards.load(dir.file("Data.Mdb")));
    ASSERT_TRUE(cards.writePdf(dir.file("cards.pdf")));
    const QStringList pages = pdfPages(dir.file("cards.pdf"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("王"));
    EXPECT_TRUE(pages[0].contains("明"));
    EXPECT_TRUE(pages[0].contains("113050001"));
}

// ---- Report automation ------------------------------------------------------------------

namespace {

// A plain layout registered under a slip report's name: the slips' own layouts live with the
// prints that fill them, outside this layer.
class PlainSlip final : public PrintedReport {
public:
    PlainSlip(const char* name, const char* table) : name_(name), table_(table) {}
    QString reportName() const override { return QString::fromLatin1(name_); }
    QString workTableName() const override { return QString::fromLatin1(table_); }
    WorkDatabase workDatabase() const override { return WorkDatabase::Slips; }
protected:
    void paintRecord(ReportPage& page, const WorkRow& record) const override
    {
        page.text(QRectF(10, 10, 190, 10), record.text(QStringLiteral("STUD_NAME")), 5);
    }
private:
    // The pointers are kept without copying the text, so the names have to outlive the report. The
    // string literals passed in do.
    const char* name_;
    const char* table_;
};

void registerPlainSlips()
{
    // The lambda captures the pointer by value. It runs long after the loop has ended, when only
    // the literal it points to is still there.
    for (const char* name : {"WorkFeeResultVirtualSCH3", "WorkFeeResultVirtualSCH3_1"})
        RegisterReportLayout(QString::fromLatin1(name),
                             [name] { return std::make_unique<PlainSlip>(name, "WorkFeeResultVirtual"); });
    RegisterReportLayout(QStringLiteral("WorkFeeResult"),
                         [] { return std::make_unique<PlainSlip>("WorkFeeResult", "WorkFeeResult"); });
    RegisterReportLayout(QStringLiteral("QS11010_2"), [] { return std::make_unique<PlainCard>(); });
}

// The application object set up for one test: its own work databases and PDF folder, the
// failures it reports collected.
class Automation : public ::testing::Test {
protected:
    TempDir dir;
    QStringList failures;
    // The one application object is shared by all tests of the program, so whatever SetUp()
    // changes in it, TearDown() has to put back.
    ReportApplication& app = ReportApplication::instance();

    void SetUp() override
    {
        // This runs again before each test, so registering a name a second time has to be
        // harmless.
        registerPlainSlips();
        app.setWorkDatabases({dir.file("QelWork/WorkData.Mdb"), dir.file("qeleducwk/Data.Mdb")});
        // The "out" folder is deliberately not created below: the application makes it, and a test
        // checks the permissions it gets.
        app.setOutput(ReportOutput::PdfFile, dir.file("out"));
        // The reporter captures the fixture, which is gone after the test while the application
        // object lives on. TearDown() therefore has to clear it.
        app.setFailureReporter([this](const QString& m) { failures << m; });
        app.setModalRunner({});
        // SQLite creates a missing database file but not the folder it belongs in.
        QDir().mkpath(dir.file("QelWork"));
        QDir().mkpath(dir.file("qeleducwk"));
    }
    void TearDown() override
    {
        app.setFailureReporter({});
        app.setModalRunner({});
        app.setOutput(ReportOutput::Preview);
        app.setWorkDatabases(WorkDatabasePaths::defaults());
    }
    void fillSlips(int count)
    {
        QList<Record> rows;
        for (int i = 1; i <= count; ++i)
            rows << Record{{"STUD_NAME", QString("學生%1").arg(i)}, {"DATA_SEQ", QString::number(i)},
                           {"LIST_MARK_01", "第一聯：收執聯"}};
        writeTable(app.workDatabases().slips, "WorkFeeResultVirtual", schoolSlipColumns(), rows);
    }
};

}  // namespace

TEST_F(Automation, TheFiveCallsPutTheReportOut)
{
    fillSlips(3);
    // The folder and the extension are dropped and the layout is found by the bare name. Other
    // tests pass slashes, no folder at all and ".Rpt".
    std::unique_ptr<ReportDocument> report =
        app.OpenReport("C:\\Dovura\\報表格式\\WorkFeeResultVirtualSCH3.rpt");
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->ReadRecords());
    qint16 job = report->JobNumber();
    EXPECT_NE(job, 0);
    EXPECT_EQ(app.PrintOut(job), 1);
    // Releasing the report ends its job, but the PDF stays and is examined below.
    report.reset();
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_EQ(app.lastPdfPath(), QDir(dir.file("out")).filePath("WorkFeeResultVirtualSCH3.pdf"));
    // Personal data: the folder made for the output and the file are the user's alone.
    const auto onlyOwner = [](const QString& path) {
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                            | QFile::WriteOther | QFile::ExeOther;
        return (QFile::permissions(path) & others) == 0;
    };
    EXPECT_TRUE(onlyOwner(app.lastPdfPath()));
    EXPECT_TRUE(onlyOwner(dir.file("out")));
    const QStringList pages = pdfPages(app.lastPdfPath());
    ASSERT_EQ(pages.size(), 3);
    // One record makes one page, so the third student is on the third page. pdfPages() returns
    // normalised text, so the expected text goes through squash() too.
    EXPECT_TRUE(pages[2].contains(squash("學生3")));

    // A released report's job is gone.
    EXPECT_EQ(app.PrintOut(job), 0);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith("報表工作不存在"));
}

TEST_F(Automation, EachOpenReportHasItsOwnJobAndStudentReportsReadTheirOwnDatabase)
{
    fillSlips(1);
    writeTable(app.workDatabases().studentReports, "WK_QS11010_2", cardColumns(),
               {{{"SORT_NO", "1"}, {"NAME_CHI", "卡片學生"}}});
    auto slips = app.OpenReport("/x/WorkFeeResultVirtualSCH3_1.rpt");
    auto cards = app.OpenReport("/x/QS11010_2.Rpt");
    ASSERT_TRUE(slips && cards);
    EXPECT_NE(slips->JobNumber(), cards->JobNumber());
    EXPECT_EQ(cards->workDatabasePath(), app.workDatabases().studentReports);
    qint16 job = cards->JobNumber();
    EXPECT_EQ(app.PrintOut(job), 1);  // reads its records when the print did not
    // value(0) gives an empty string when there are no pages, so the check fails instead of
    // reading past the list.
    EXPECT_TRUE(pdfPages(app.lastPdfPath()).value(0).contains(squash("卡片學生")));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(Automation, FailuresAreToldAndTheCallsGoOnHarmlessly)
{
    // No such layout.
    EXPECT_EQ(app.OpenReport("C:\\Dovura\\報表格式\\NoSuchReport.rpt"), nullptr);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains("NoSuchReport.rpt"));

    // No work table yet: told once, nothing written.
    auto report = app.OpenReport("WorkFeeResult.Rpt");
    ASSERT_TRUE(report);
    // fillSlips() was not called, so the work database does not exist.
    EXPECT_FALSE(report->ReadRecords());
    qint16 job = report->JobNumber();
    EXPECT_EQ(app.PrintOut(job), 0);
    // One failure for the unknown layout and one for the failed read. PrintOut() reads the records
    // itself when nobody has, yet it must not report the same trouble again.
    EXPECT_EQ(failures.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.file("out")).filePath("WorkFeeResult.pdf")));
}

TEST_F(Automation, PreviewShowsEveryPageAndExportsAPdf)
{
    fillSlips(2);
    app.setOutput(ReportOutput::Preview);
    const QString exported = dir.file("exported.pdf");
    QStringList shown;
    // -1 stands for a preview that never came up, which a count of 0 pages would not show.
    int previewPages = -1;
    // The runner takes the place of showing a dialog and is entered twice: first for the preview,
    // then, from inside that call, for the file dialog that the export action opens.
    app.setModalRunner([&](QDialog* d) {
        shown << d->objectName();
        if (auto* files = qobject_cast<QFileDialog*>(d)) {
            files->selectFile(exported);
            return int(QDialog::Accepted);
        }
        auto* preview = qobject_cast<QPrintPreviewDialog*>(d);
        if (!preview)
            return int(QDialog::Rejected);
        auto* widget = preview->findChild<QPrintPreviewWidget*>();
        // The dialog is never shown, so the pages have to be laid out by hand before they can be
        // counted.
        widget->updatePreview();
        previewPages = widget->pageCount();
        QAction* exportPdf = preview->findChild<QAction*>("actExportPdf");
        if (exportPdf)
            exportPdf->trigger();
        return int(QDialog::Rejected);
    });
    auto report = app.OpenReport("WorkFeeResultVirtualSCH3.rpt");
    ASSERT_TRUE(report);
    report->ReadRecords();
    qint16 job = report->JobNumber();
    // In preview mode PrintOut() hands back the dialog's result, here the value the runner
    // returned for the preview.
    EXPECT_EQ(app.PrintOut(job), int(QDialog::Rejected));
    // The order shows that the file dialog came from the preview's export action.
    EXPECT_EQ(shown, QStringList({"frmReportPreview", "dlgExportPdf"}));
    EXPECT_EQ(previewPages, 2);
    EXPECT_EQ(pdfPages(exported).size(), 2);
    EXPECT_TRUE(failures.isEmpty());
}
