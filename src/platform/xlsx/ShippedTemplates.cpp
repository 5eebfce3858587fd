// Layouts of the shipped report templates. Report writers rely on: A1 the institution, row 2
// the report heading, rows 3 to 5 the condition lines with print date and time at the right,
// row 6 the column headings, rows 7 to 9 the three sample data rows (first, middle, last),
// rows 10 to 13 under the data and row 14 for the signers.
#include "ShippedTemplates.h"
#include "Workbook.h"
#include <QDir>
#include <functional>

namespace xlsx {
namespace {

struct SheetLayout {
    QString name = "Sheet1";
    QString title;             // row 2, merged over the layout; empty: no heading row
    QStringList headings;      // from column A
    QList<int> amountCols;     // "#,##0" in the sample rows, or the whole column without them
    int lastCol = 12;          // width of the layout (L)
    int headingRow = 6;
    int sampleRows = 3;        // from the row under the headings
    bool mergeTitleRows = true;
};

const QColor kHeadingFill(0xD9, 0xD9, 0xD9);

void LayOut(Sheet s, const SheetLayout& l)
{
    int last = std::max<int>(l.lastCol, int(l.headings.size()));
    CellFormat titleLook;
    titleLook.bold = true;
    // a title not merged over the layout would be cut off at the sheet's left edge when centred
    titleLook.hAlign = l.mergeTitleRows ? HAlign::Center : HAlign::Left;
    titleLook.vAlign = VAlign::Center;
    titleLook.fontSize = 16;
    s.format(CellRange(1, 1), titleLook);
    titleLook.fontSize = 14;
    s.format(CellRange(2, 1), titleLook);
    if (!l.title.isEmpty()) s.setText(2, 1, l.title);
    if (l.mergeTitleRows) {
        s.merge(CellRange(1, 1, 1, last));
        s.merge(CellRange(2, 1, 2, last));
    }
    s.setRowHeight(1, 24);
    s.setRowHeight(2, 21);
    for (int c = 1; c <= int(l.headings.size()); ++c) s.setText(l.headingRow, c, l.headings[c - 1]);
    CellFormat head;
    head.bold = true;
    head.hAlign = HAlign::Center;
    head.vAlign = VAlign::Center;
    head.thinBorder = true;
    head.fillColor = kHeadingFill;
    s.format(CellRange(l.headingRow, 1, l.headingRow, last), head);
    if (l.sampleRows > 0) {
        int first = l.headingRow + 1, lastSample = l.headingRow + l.sampleRows;
        CellFormat body;
        body.thinBorder = true;
        body.vAlign = VAlign::Center;
        s.format(CellRange(first, 1, lastSample, last), body);
        CellFormat amount;
        amount.numberFormat = "#,##0";
        amount.hAlign = HAlign::Right;
        for (int c : l.amountCols) s.format(CellRange(first, c, lastSample, c), amount);
    } else {
        for (int c : l.amountCols) s.setColumnNumberFormat(c, "#,##0");
    }
    // The print date and time of the condition lines stand right-aligned in the last column,
    // inside the table rather than running off the page.
    s.setHorizontalAlignment(CellRange(3, last, 5, last), HAlign::Right);
    // One page wide with the heading rows on every page, well inside what printers can print.
    PageSetup page;
    page.landscape = last > 8;
    page.repeatFirstRow = 1;
    page.repeatLastRow = l.headingRow;
    s.setPageSetup(page);
}

// A workbook of the given sheets, the first active.
bool Save(const QList<SheetLayout>& sheets, const QString& path, QString* error)
{
    Workbook wb;
    for (int i = 0; i < sheets.size(); ++i) {
        Sheet s = i == 0 ? wb.sheet(1) : wb.addSheet(sheets[i].name);
        if (i == 0) wb.renameSheet(1, sheets[i].name);
        LayOut(s, sheets[i]);
        s.selectCell(1, 1);
    }
    wb.setActiveSheet(1);
    if (wb.saveAs(path)) return true;
    if (error) *error = wb.errorText();
    return false;
}

const QStringList kPostingHeadings = {"序號", "繳費來源", "班級", "學號", "姓名", "虛擬帳號",
                                      "應繳金額", "實繳金額", "未繳金額", "溢繳金額", "繳款日期", "備註"};

struct Entry {
    QString id;
    std::function<QList<SheetLayout>()> layout;
};

SheetLayout Plain(const QString& title)
{
    SheetLayout l;
    l.title = title;
    return l;
}

SheetLayout Posting(const QString& title)
{
    SheetLayout l = Plain(title);
    l.headings = kPostingHeadings;
    l.amountCols = {7, 8, 9, 10};
    return l;
}

const std::vector<Entry>& Entries()
{
    static const std::vector<Entry> e = {
        {"Report_01", [] { return QList<SheetLayout>{Posting("每日入帳表")}; }},
        {"Report_02", [] { return QList<SheetLayout>{Posting("每月入帳表")}; }},
        {"Report_03", [] { return QList<SheetLayout>{Posting("每期入帳表")}; }},
        {"Report_04", [] { return QList<SheetLayout>{Plain("未銷帳（依學生）分析")}; }},
        {"Report_05", [] { return QList<SheetLayout>{Plain("未銷帳（依班級）分析")}; }},
        {"Report_06", [] { return QList<SheetLayout>{Plain("未銷帳（依班別）分析")}; }},
        {"Report_07", [] { return QList<SheetLayout>{Plain("已銷帳（依學生）分析")}; }},
        {"Report_08", [] { return QList<SheetLayout>{Plain("已銷帳（依班級）分析")}; }},
        {"Report_09", [] { return QList<SheetLayout>{Plain("已銷帳（依班別）分析")}; }},
        {"Report_10", [] { return QList<SheetLayout>{Plain("依學校整體分析")}; }},
        {"Report_11", [] { return QList<SheetLayout>{Plain("每月學費計算資料分析")}; }},
        {"Report_12", [] { return QList<SheetLayout>{Plain("依繳費來源(便利超商、銀行、郵局、學校自收、總表)分析")}; }},
        {"Report_13", [] { return QList<SheetLayout>{Plain("依繳費來源（便利超商）分析")}; }},
        {"Report_14", [] { return QList<SheetLayout>{Plain("依繳費來源（自動轉帳＆銀行代收）分析")}; }},
        {"Report_15", [] { return QList<SheetLayout>{Plain("依繳費來源（郵局代收）分析")}; }},
        {"Report_16", [] {
             SheetLayout sum;
             sum.name = "總表";
             sum.title = "依繳費來源（總表）分析";
             sum.headings = {"序號", "繳費來源", "筆數", "金額"};
             sum.amountCols = {3, 4};
             sum.lastCol = 5;   // print date and time in E
             SheetLayout detail;
             detail.name = "明細";
             detail.title = "依繳費來源（明細）分析";
             detail.headings = {"序號", "繳費來源", "班級", "學號", "姓名", "虛擬帳號", "金額", "繳款日期", "備註"};
             detail.amountCols = {7};
             detail.lastCol = 9;
             return QList<SheetLayout>{sum, detail};
         }},
        {"Report_17", [] { return QList<SheetLayout>{Plain("學校自收學費資料修改分析")}; }},
        {"Report_18", [] {
             // A1 to A4 and J3, J4 are written by the report; data from row 6 in A to J
             SheetLayout l;
             l.headings = {"序號", "學號", "姓名", "學費年月", "收費項目", "應繳金額", "已繳金額", "餘額",
                           "繳款日期", "繳費來源"};
             l.amountCols = {6, 7, 8};
             l.lastCol = 10;
             l.headingRow = 5;
             l.sampleRows = 0;
             l.mergeTitleRows = false;
             return QList<SheetLayout>{l};
         }},
        {"Report_19", [] { return QList<SheetLayout>{Plain("學費代收明細表")}; }},
        {"Report_20", [] {
             SheetLayout sum;
             sum.name = "彙總";
             sum.title = "Ovra銀行存摺對帳表（彙總）";
             sum.headings = {"序號", "存入日期", "筆數", "手續費", "入帳金額"};
             sum.amountCols = {3, 4, 5};
             sum.lastCol = 7;   // print date and time in G
             SheetLayout detail;
             detail.name = "明細";
             detail.title = "Ovra銀行存摺對帳表（明細）";
             detail.headings = {"序號", "銀行", "手續費", "繳款日期", "繳費來源", "金額", "姓名", "班級",
                                "銷帳編號", "交易日期", "存入日期"};
             detail.amountCols = {3, 6};
             detail.lastCol = 11;
             return QList<SheetLayout>{sum, detail};
         }},
        {"Report_21", [] {
             SheetLayout items;
             items.title = "依收費項目分析";
             items.headings = {"序號", "學費年月", "收費代碼", "收費項目", "學號", "姓名", "班級",
                               "原始金額", "調整金額", "應繳金額", "調整原因", "備註"};
             items.amountCols = {8, 9, 10};
             SheetLayout none;
             none.name = "Sheet2";
             none.title = "無資料收費項目";
             none.headings = {"序號", "收費代碼", "收費項目", "備註"};
             none.lastCol = 4;
             return QList<SheetLayout>{items, none};
         }},
        {"Preview_01", [] {
             // the preview merges rows 1 and 2 itself and copies column D to every fee column
             SheetLayout l;
             l.title = "學費預覽表";
             l.headings = {"序號", "學號", "姓名", "收費項目"};
             l.amountCols = {4};
             l.lastCol = 4;
             l.mergeTitleRows = false;
             return QList<SheetLayout>{l};
         }},
        {"Birthday", [] {
             SheetLayout l;
             l.title = "慶生會壽星資料表";
             l.headings = {"序號", "學號", "姓名", "生日", "班級代號", "班級名稱"};
             l.lastCol = 6;
             return QList<SheetLayout>{l};
         }},
    };
    return e;
}

} // namespace

QStringList ShippedTemplateIds()
{
    QStringList ids;
    for (const Entry& e : Entries()) ids << e.id;
    return ids;
}

QString TemplateFileName(const QString& id) { return id + ".xlsx"; }

bool MakeShippedTemplate(const QString& id, const QString& folder, QString* error)
{
    for (const Entry& e : Entries())
        if (e.id == id) return Save(e.layout(), QDir(folder).filePath(TemplateFileName(id)), error);
    if (error) *error = QString("沒有報表格式「%1」。").arg(id);
    return false;
}

bool MakeShippedTemplates(const QString& folder, QString* error)
{
    if (!QDir().mkpath(folder)) {
        if (error) *error = QString("無法建立資料夾「%1」。").arg(folder);
        return false;
    }
    for (const Entry& e : Entries())
        if (!MakeShippedTemplate(e.id, folder, error)) return false;
    return true;
}

} // namespace xlsx
