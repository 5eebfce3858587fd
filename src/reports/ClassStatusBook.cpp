/*
 * Builds one workbook showing, for each chosen class, the students who have settled and those who
 * still owe. The class list is fetched first; then each sheet gets its own query, its place in the
 * book, its headings and its rows, in that order. The SQL, sheet names and row layout come from
 * the classbook functions, while the report frame handles the book and the common sheet setup.
 */
#include "AnalysisReports.h"

#include "AnalysisRows.h"
#include "ClassStatusRows.h"
#include "ReportBInput.h"
#include "ReportFrame.h"
#include "Workbook.h"

#include <QColor>

// Two sheets a class, each filled whole before the next is begun; the template's own sheet
// stays last and becomes the owing sheet of the last class.
void WriteClassStatusBook(const ReportBInput& in)
{
    reports::ReportRun run = reports::BeginRun(QString(), QString(), QString(), in.status);
    run.rememberSigner = false;
    FetchedRows classes;
    if (in.classFilter().isEmpty()) {
        bool ok = false;
        classes = analysis::ReadRows(QStringLiteral("Select CLASS_NO, CLASS_NAME_CHI From ClassMaster Order By CLASS_NO"), &ok);
        if (!ok)
            return;
    } else {
        // A single chosen class takes its name from the input, so ClassMaster is not read.
        classes << QStringList{in.classFilter(), in.className.trimmed()};
    }
    const QString window = in.start.yy.isEmpty() && in.end.yy.isEmpty() ? QString() : in.paymentWindowLine();
    reports::WriteReportBook(run, [&](xlsx::Workbook& book) {
        const int n = int(classes.size());
        for (int k = 1; k <= n; ++k) {
            const QString classNo = classes[k - 1][0], className = classes[k - 1][1];
            in.reportStatus(QStringLiteral("班級：%1，報表產生中......( %2 / %3 )").arg(className).arg(k).arg(n));
            for (const bool settled : {true, false}) {
                // Class k takes positions 2k - 1 (settled) and 2k (owing). With two classes,
                // positions 1 to 3 are clones and position 4 is the template itself, renamed.
                const int position = 2 * k - (settled ? 1 : 0);
                bool ok = false;
                const FetchedRows rows = analysis::ReadRows(classbook::ClassStatusSql(in, classNo, settled), &ok);
                // A class without rows still gets its two sheets, with headings only. A failed
                // read abandons the whole book.
                if (!ok || (!rows.isEmpty() && !reports::ReadyToWrite(true, rows.size(), run)))
                    return false;
                const QString name = classbook::StatusSheetName(position, className, settled);
                if (position < 2 * n)
                    book.cloneSheet(position, name, position);  // the template moves one on
                else
                    book.renameSheet(position, name);
                reports::SheetSpec s;
                s.rows = int(rows.size());
                s.sampleRows = 0;
                s.printCol = 10;
                s.classLineRow = 0;
                s.headers = {{2, 1, QStringLiteral("班級：") + className, false},
                             {3, 1, settled ? QStringLiteral("繳費狀況：已銷帳") : QStringLiteral("繳費狀況：未銷帳"), false},
                             {4, 1, window, false}};
                // The rows are written through shape because merging cells needs the sheet itself.
                // The captured rows live only for this pass of the loop, so the sheet must be
                // filled within it.
                s.shape = [&rows, settled](xlsx::Sheet& sheet) {
                    classbook::WriteStatusRows(sheet, rows);
                    if (!settled)
                        sheet.setFontColor(xlsx::CellRange(3, 1), QColor(0xFF, 0, 0));
                };
                reports::FillReportSheet(book.sheet(position), s, run);
            }
        }
        return true;
    });
    // Clears the progress text whether or not the book was completed.
    in.reportStatus(QString());
}
