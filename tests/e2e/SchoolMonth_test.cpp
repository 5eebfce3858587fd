// A school's month from a new installation to the next month's previous balances, through the
// windows as the office uses them: the institution and its banks, the code tables, the classes
// with their fee items, the students and their classes, the fee calculation of every class, the
// bills, the slips, payments at the school and at both banks, a correction, and the next month.
//
// The school (month 113/09, due 113/09/30; classes run 113/09/01 to 114/07/31):
//   K1 大班  01 學費 5000, 02 餐費 1000   S01 S02 S03 S04   -> 6000 each
//   K2 中班  01 學費 4000                 S05 S06 S07 S08   -> 4000 each
//   A1 才藝班 05 才藝費 1000               S01 S09 S10       -> 1000 each
// S01 is in K1 and A1: 7000 in all. Bills: K1 and A1 at Velmont (950), K2 at Ovra (951).
#include "BillSave.h"
#include "BillDialogs.h"
#include "BillRows.h"
#include "ColumnTable.h"
#include "DetailData.h"
#include "DetailGrid.h"
#include "FeeCalc.h"
#include "FeeCalcGrid.h"
#include "GridTyping.h"
#include "InstallFixture.h"
#include "LayoutCheck.h"
#include "ListLoaders.h"
#include "ListGrid.h"
#include "DovuraWiring.h"
#include "LoginServices.h"
#include "RunState.h"
#include "ShippedDatabases.h"
#include "ReceiptCorrection.h"
#include "ReadBack.h"
#include "ReportTemplates.h"
#include "BankReports.h"
#include "frmReportA.h"
#include "frmReportB.h"
#include "frmReportC.h"
#include "frmReportD.h"
#include "frmReportE.h"
#include "frmSystemUpdate.h"
#include "MessageLog.h"
#include "UpdateSigning.h"
#include "ReportAutomation.h"
#include "StudentReceiptWindow.h"
#include "SlipReports.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basProcess.h"
#include "frmClassMaster.h"
#include "frmClassMasterSelect.h"
#include "frmCodeMatain.h"
#include "frmCalendarSelect.h"
#include "frmFeeResultChn.h"
#include "frmUserMasterBrowse.h"
#include "ProgramDispatch.h"
#include "frmBackUp.h"
#include "frmRestore.h"
#include "frmCorpMaster.h"
#include "frmFeeReceiveVirtualAcct.h"
#include "frmFeeResult.h"
#include "frmFeeResultPrint.h"
#include "frmFeeResultVirtualAcct.h"
#include "frmFeeResultVirtualPrint.h"
#include "frmLogin.h"
#include "frmMenu.h"
#include "frmStudentClass.h"
#include "frmStudentMaster.h"
#include "../platform/print/PrintFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <tuple>

using namespace feecalc;

// Texts in failure messages.
static std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

namespace {

class SchoolMonth : public InstallFixture {
protected:
    void SetUp() override
    {
        InstallFixture::SetUp();
        gUserID = QStringLiteral("Admin");
        SetDateClock([] { return QDateTime(QDate(2024, 9, 5), QTime(9, 0, 0)); });
        // The slip prints write PDF files.
        RegisterSlipReports();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path() + QStringLiteral("/user"));
        pdfDir = tmp.path() + QStringLiteral("/pdf");
        QDir().mkpath(pdfDir);
        useOwnWorkDatabases();
        ReportApplication::instance().setOutput(ReportOutput::PdfFile, pdfDir);
        gRptTemplateDir = root + QStringLiteral("/報表格式");
        gCorpNo = QStringLiteral("00");
    }
    void TearDown() override
    {
        if (login && login->menu())
            login->menu()->close();
        login.reset();
        Services() = LoginServices();
        SetEndProgramHandler({});
        SetDateClock({});
        InstallFixture::TearDown();
    }

    // A new installation as the setup makes it, then the school's settings and tables.
    void install()
    {
        QFile::remove(dbFile());
        schema::ShippedOptions options;
        options.adminPassword = "0000";
        options.velmontBankNo = "950";
        options.ovraBankNo = "951";
        const auto report = schema::InstallShippedDatabases(root, options);
        ASSERT_TRUE(report.ok()) << report.failed.join('|').toStdString();
        QFile ini(root + QStringLiteral("/ExeFile/Dovura.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Settings]\nVelmontBankNo=950\nOvraBankNo=951\nPostalGiroAccount=24681357\n"
                  "ServerAddress=file:FileServer\n");
        ini.close();
        QDir().mkpath(root + QStringLiteral("/FileServer"));
        writeConnect("APP.PATH=(LOCAL)\r\n");
        InitServerPaths();
        InitMenuFolders();
        ASSERT_TRUE(EnsureWorkFolders());
        ASSERT_TRUE(OpenDatabase()) << rec.texts().join('|').toStdString();
        rec.clear();
    }
    void exec(const QString& sql) { ASSERT_TRUE(ExecWrite(sql)) << sql << " " << gOdbcErrMsg; }
    QString fetch(const QString& sql) { return FetchSingleValue(sql); }
    QStringList rows(const QString& sql)
    {
        QStringList out;
        OdbcReader r(sql);
        while (r.next()) {
            QStringList cols;
            for (int c = 1; c <= r.columns(); ++c)
                cols << r.text(c, QStringLiteral("<NULL>"));
            out << cols.join(u'|');
        }
        return out;
    }

    // Shows a window offscreen as the menu would and lets it settle.
    static void showWindow(QWidget* w)
    {
        w->show();
        QApplication::processEvents();
    }
    // Leaves a box as the user does: the focus moves on.
    static void leave(QLineEdit* box)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    }
    static void pick(QComboBox* box, const QString& text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text;
        box->setCurrentIndex(i);
    }
    // Presses Save and expects the window's success message alone.
    void expectSaved(const std::function<void()>& save, const QString& success, const QString& what)
    {
        rec.clear();
        save();
        ASSERT_EQ(rec.texts(), QStringList{success}) << what;
        rec.clear();
    }

    // Dovura started and Admin logged in with the password the setup was given: the menu opens
    // with no message.
    void logIn()
    {
        if (login && login->menu())
            login->menu()->close();
        login.reset();
        CloseDatabase();
        Services() = LoginServices();
        WireDovuraServices();
        SetEndProgramHandler([this] { ++ended; });
        ended = 0;
        rec.clear();
        login = std::make_unique<frmLogin>(QStringLiteral("AUTO"));
        ASSERT_TRUE(login->loaded()) << rec.texts().join('|');
        login->findChild<QLineEdit*>("txtPSWD")->setText(QStringLiteral("0000"));
        login->lblLOGIN_Click();
        ASSERT_NE(login->menu(), nullptr) << rec.texts().join('|');
        EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|');
        EXPECT_EQ(ended, 0);
        useOwnWorkDatabases();  // the login wired the per-user ones
        rec.clear();
    }

    // Two long lists compared so that a failure is short enough to read: the lines each side
    // holds that the other does not.
    static void expectNoDifference(const QStringList& got, const QStringList& wanted)
    {
        QStringList onlyGot = got, onlyWanted = wanted;
        for (const QString& line : wanted)
            onlyGot.removeOne(line);
        for (const QString& line : got)
            onlyWanted.removeOne(line);
        EXPECT_EQ(onlyGot, QStringList{});
        EXPECT_EQ(onlyWanted, QStringList{});
    }
    // Every table of a database file read straight from the file: the schema, then each table's
    // rows in rowid order, every value with its storage class.
    static QStringList dumpDatabase(const QString& path)
    {
        QStringList out;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << path;
            sqlite3_close(db);
            return out;
        }
        auto each = [db, &out](const QByteArray& sql, const std::function<void(sqlite3_stmt*)>& row) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
                out << QStringLiteral("<error> ") + QString::fromUtf8(sqlite3_errmsg(db));
            while (st && sqlite3_step(st) == SQLITE_ROW)
                row(st);
            sqlite3_finalize(st);
        };
        auto value = [](sqlite3_stmt* st, int c) {
            const char* const kinds[] = {"", "i:", "f:", "t:", "b:", "null"};
            const int kind = sqlite3_column_type(st, c);
            QString v = QString::fromLatin1(kinds[kind]);
            if (kind == SQLITE_BLOB)
                v += QString::fromLatin1(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)),
                                                    sqlite3_column_bytes(st, c)).toHex());
            else if (kind != SQLITE_NULL)
                v += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            return v;
        };
        QList<QByteArray> tables;
        each("Select type, name, tbl_name, sql From sqlite_master Order By type, name", [&](sqlite3_stmt* st) {
            QStringList cols;
            for (int c = 0; c < 4; ++c)
                cols << value(st, c);
            out << cols.join(u'|');
            if (cols[0] == QStringLiteral("t:table"))
                tables << cols[1].mid(2).toUtf8();
        });
        for (const QByteArray& table : tables)
            each("Select rowid, * From \"" + table + "\" Order By rowid", [&](sqlite3_stmt* st) {
                QStringList cols{QString::fromUtf8(table)};
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    cols << value(st, c);
                out << cols.join(u'|');
            });
        sqlite3_close(db);
        return out;
    }
    // Opens a program from the menu by its category and id; `use` works the window it opened.
    void openFromMenu(const QString& category, const QString& id, const std::function<void(QDialog*)>& use)
    {
        frmMenu* menu = login->menu();
        auto* grid = menu->findChild<QTableWidget*>("grdPROG");
        menu->CategoryClick(category);
        int row = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 2) && grid->item(r, 2)->text() == id)
                row = r;
        ASSERT_GE(row, 0) << id;
        grid->setCurrentCell(row, 1);
        int opened = 0;
        rec.onModal = [&](QDialog* d) {
            if (opened++ == 0) {  // a window it opens in turn is only closed again
                showWindow(d);
                use(d);
            }
            return int(QDialog::Rejected);
        };
        rec.clear();
        menu->grdPROG_DblClick();
        rec.onModal = {};
        EXPECT_EQ(opened, 1) << id << ": " << rec.texts().join('|');
    }
    // The school backed up through the menu's backup window into a folder; a receipt, a student
    // and a correction record changed; the backup restored through the menu's restore window. The
    // database is then the backed-up one, table by table and row by row, the changed data kept
    // only in the restore's safety copy, and the office logs in again.
    void backUpChangeRestore()
    {
        const QString folder = tmp.path() + QStringLiteral("/備份");
        ASSERT_TRUE(QDir().mkpath(folder));
        // Today is 2024-11-05 (ROC 113/11/05), 09:00.
        const QString backup = folder + QStringLiteral("/School_1131105.mdb");
        openFromMenu(QStringLiteral("Backup"), QStringLiteral("ProgBackup"), [&](QDialog* d) {
            auto* w = qobject_cast<frmBackUp*>(d);
            ASSERT_TRUE(w);
            // The folder opened in the folder tree: chosen, then Enter.
            auto* tree = w->findChild<QTreeView*>("Dir1");
            ASSERT_TRUE(tree);
            auto* folders = qobject_cast<QFileSystemModel*>(tree->model());
            ASSERT_TRUE(folders);
            const QModelIndex at = folders->index(folder);
            ASSERT_TRUE(at.isValid());
            tree->setCurrentIndex(at);
            QTest::keyClick(tree, Qt::Key_Return);
            EXPECT_EQ(w->folder(), folder);
            rec.clear();
            w->findChild<QPushButton*>("cmdNEXT_STEP")->click();
            ASSERT_EQ(rec.texts(), QStringList{QStringLiteral("處理完成")});
            EXPECT_EQ(rec.shown[0].title, QStringLiteral("訊息"));
        });
        ASSERT_FALSE(HasFatalFailure());
        const QStringList backedUp = dumpDatabase(dbFile());
        EXPECT_GT(backedUp.filter(QRegularExpression("^FeeReceive\\|")).size(), 0);
        EXPECT_EQ(dumpDatabase(backup), backedUp);

        // A payment at the school, a telephone number and a deleted correction record.
        const QString s08 = "Select Count(*) From FeeReceive Where STUD_NO = 'S08'";
        const QString paidBefore = fetch(s08);
        const QString telephone = "Select CONT_TEL From StudentMaster Where STUD_NO = 'S01'";
        const QString telephoneBefore = fetch(telephone);
        {
            frmFeeReceive w;
            showWindow(&w);
            w.box("txtSTUD")->setText("S08");
            w.txtSTUD_LostFocus();
            ASSERT_EQ(w.box("txtSTUD_NO")->text(), "S08") << rec.texts().join('|');
            w.box("txtRECE_DATE_DD")->setText("05");
            expectSaved([&w] { w.mnuSave_Click(); }, QStringLiteral("存檔完畢！"), QStringLiteral("S08 pays"));
        }
        EXPECT_GT(fetch(s08).toInt(), paidBefore.toInt());
        {
            frmStudentMaster w;
            showWindow(&w);
            w.LoadStudent(QStringLiteral("S01"));
            w.findChild<QLineEdit*>("txtCONT_TEL_2")->setText(QStringLiteral("11112222"));
            expectSaved([&w] { w.tbrList_ButtonClick(QStringLiteral("Save")); }, QStringLiteral("存檔完畢"),
                        QStringLiteral("S01's telephone"));
        }
        EXPECT_EQ(fetch(telephone), QStringLiteral("02-11112222"));
        EXPECT_NE(telephoneBefore, QStringLiteral("02-11112222"));
        const QString corrections = "Select STUD_NO || '|' || CAST(RECE_AMT AS INTEGER) From FeeReceiveUpdate";
        const QStringList corrected = rows(corrections);
        EXPECT_FALSE(corrected.isEmpty());
        exec("Delete From FeeReceiveUpdate");
        const QStringList changed = dumpDatabase(dbFile());
        EXPECT_NE(changed, backedUp);

        int restarts = 0;
        Services().restartProgram = [&restarts] { ++restarts; };
        openFromMenu(QStringLiteral("Backup"), QStringLiteral("ProgRestore"), [&](QDialog* d) {
            auto* w = qobject_cast<frmRestore*>(d);
            ASSERT_TRUE(w);
            rec.files.enqueue(backup);
            w->findChild<QPushButton*>("Command1")->click();  // 選擇檔案
            EXPECT_EQ(w->source(), backup);
            rec.clear();
            w->findChild<QPushButton*>("cmdNEXT_STEP")->click();
            ASSERT_EQ(rec.texts(), QStringList{QStringLiteral("系統還原處理完成！程式即將重新啟動！\n請按確定鈕！\n")});
            EXPECT_EQ(rec.shown[0].title, QStringLiteral("檢查"));
        });
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(restarts, 1);
        EXPECT_EQ(ended, 1);  // the program ends for its restart
        Services().restartProgram = {};
        const QStringList restored = dumpDatabase(dbFile());
        EXPECT_TRUE(restored == backedUp) << "restored and backed up differ";
        expectNoDifference(restored, backedUp);
        // What the restore replaced is kept beside the database.
        EXPECT_EQ(dumpDatabase(root + QStringLiteral("/Database/還原前_1131105_090000.mdb")), changed);

        // The restarted program: the office logs in and finds the school as it was backed up.
        logIn();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(fetch(s08), paidBefore);
        EXPECT_EQ(fetch(telephone), telephoneBefore);
        EXPECT_EQ(rows(corrections), corrected);
    }

    // The separately installed employee and income-expense module programs, as stand-ins that
    // write their name and the words they were given to root/modules. Returns their ids.
    QStringList installModulePrograms()
    {
        const QStringList modules{"QT11010", "QT11020", "QT11040", "QT11030", "QT11010_1", "QT91010",
                                  "QT91040", "QT91060", "QT91070", "QT91080", "QT91120", "QT91130",
                                  "QM11010", "QM11020", "QM11030", "QM11040", "QM91010", "QM91020"};
        for (const QString& m : modules)
            WriteFile(root + "/ExeFile/" + m + ".EXE",
                      "#!/bin/sh\nprintf '%s|%s\\n' \"$(basename \"$0\" .EXE)\" \"$*\" >> \"$(dirname \"$0\")/../modules\"\n",
                      true);
        return modules;
    }

    // What a double click in the menu reached: the class and title of the window it opened, or
    // "open" and the address handed to the desktop.
    struct Reached {
        QString window, title;
    };
    // Every program row of every category the catalogue holds, double clicked in the menu. Each
    // window is shown as the user sees it, recorded by program id (the windows it opens in turn
    // only in `titles`, class -> title) and closed again. A message of any kind fails the test.
    QMap<QString, Reached> openEveryProgram(QMap<QString, QString>* titles = nullptr)
    {
        frmMenu* menu = login->menu();
        auto* grid = menu->findChild<QTableWidget*>("grdPROG");
        EXPECT_TRUE(grid);
        QMap<QString, Reached> reached;
        if (!grid)
            return reached;
        QString id;
        int depth = 0;
        rec.onModal = [&](QDialog* d) {
            ++depth;
            d->show();
            QApplication::processEvents();
            const QString window = QString::fromLatin1(d->metaObject()->className());
            if (titles)
                titles->insert(window, d->windowTitle());
            if (depth == 1)
                reached.insert(id, {window, d->windowTitle()});
            d->close();
            --depth;
            return int(QDialog::Rejected);
        };
        for (const QString& category : rows("Select Distinct PROG_TYPE From ProgMaster Order By PROG_TYPE")) {
            menu->CategoryClick(category);
            EXPECT_GT(grid->rowCount(), 0) << category;
            for (int r = 0; r < grid->rowCount(); ++r) {
                const QTableWidgetItem* item = grid->item(r, 2);
                EXPECT_TRUE(item) << category << " " << r;
                if (!item)
                    continue;
                id = item->text();
                grid->setCurrentCell(r, 1);
                rec.clear();
                menu->grdPROG_DblClick();
                for (const MsgPort::Shown& s : rec.shown) {
                    if (s.kind == QStringLiteral("open"))
                        reached.insert(id, {QStringLiteral("open"), s.text});
                    else
                        EXPECT_EQ(s.kind, QStringLiteral("modal")) << id << ": " << s.text;
                }
            }
        }
        rec.onModal = {};
        rec.clear();
        return reached;
    }

    // The institution with both banks' first tiers, typed into Corp's window and saved; then the
    // program list and Admin's rights as the first login of Dovura writes them.
    void saveInstitution()
    {
        CloseDatabase();  // Corp opens its own connections
        {
            frmCorpMaster w;
            ASSERT_TRUE(w.Form_Load()) << rec.texts().join('|');
            const QList<QPair<const char*, const char*>> typed = {
                {"txtUNIF_NO", "22099131"}, {"txtCORP_NAME_CHI", "快樂幼兒園"}, {"txtCORP_NICK_CHI", "快樂"},
                {"txtCONT_ZIP", "100"}, {"txtCONT_ADDR", "台北市中正區"}, {"txtCONT_TEL_1_1", "02"},
                {"txtCONT_TEL_1_2", "23456789"}, {"txtCHRG_PRSN", "林園長"}, {"txtCHRG_TEL_1_1", "02"},
                {"txtCHRG_TEL_1_2", "23456789"}, {"txtCHRG_MOB_1", "0912345678"}, {"txtCA_NO", "05"},
                {"txtCORP_CODE_1", "9876543"}, {"txtBANK_CODE_1", "6C0"}, {"txt_CORP_AMT_1", "5"},
                {"txt_STUD_AMT_1", "15"}, {"txtCORP_CODE_2", "9876544"}, {"txtBANK_CODE_2", "6C1"},
                {"txt_CORP_AMT_2", "5"}, {"txt_STUD_AMT_2", "15"}, {"txtCORP_CODE_OVRA", "95127"}, {"txtBANK_CODE_OVRA", "AI3"},
                {"txt_CORP_AMT_OVRA", "6"}, {"txt_STUD_AMT_OVRA", "10"}};
            for (const auto& [name, text] : typed) {
                QLineEdit* box = w.box(QString::fromLatin1(name));
                ASSERT_TRUE(box) << name;
                box->setText(QString::fromUtf8(text));
            }
            expectSaved([&w] { w.mnuSave_Click(); }, QStringLiteral("存檔完畢"), QStringLiteral("Corp"));
        }
        // Corp starts Dovura: the first login of Admin, with the password the setup was given.
        logIn();
    }
    // The report work databases of this test's own folder, not the user's.
    void useOwnWorkDatabases()
    {
        ReportApplication::instance().setWorkDatabases({tmp.path() + QStringLiteral("/QelWork/WorkData.Mdb"),
                                                        tmp.path() + QStringLiteral("/qeleducwk/Data.Mdb")});
    }
    // Rows typed after the last row of a code table's grid, field by field, and saved.
    void saveCodeRows(const QString& table, const QStringList& fields, const QList<QStringList>& lines)
    {
        gCurrentProgId = table;
        frmCodeMatain w;
        showWindow(&w);
        int row = 1;
        while (!gDetailData.lineEmpty(row))
            ++row;
        for (const QStringList& line : lines) {
            for (int k = 0; k < fields.size(); ++k) {
                TypeIntoCell(w.detailGrid(), row, FieldIndex(fields[k]), line[k]);
                ASSERT_FALSE(HasFatalFailure()) << table;
            }
            ++row;
        }
        expectSaved([&w] { w.tbrList_ButtonClick(QStringLiteral("Save")); }, QStringLiteral("存檔完畢"), table);
    }
    // A class from 113/09/01 to 114/07/31 with its monthly fee items typed into the fee grid.
    void saveClass(const QString& no, const QString& name, const QString& type,
                   const QList<QPair<QString, int>>& fees)
    {
        frmClassMaster w;
        showWindow(&w);
        auto box = [&w](const char* n) { return w.findChild<QLineEdit*>(QString::fromLatin1(n)); };
        box("txtCLASS_NO")->setText(no);
        box("txtCLASS_NAME_CHI")->setText(name);
        pick(w.findChild<QComboBox*>("cboCLASS_TYPE"), type);
        pick(w.findChild<QComboBox*>("cboCLASS_GRD"), QStringLiteral("113上"));
        const QStringList dates{"113", "09", "01", "114", "07", "31"};
        const char* const names[] = {"txtST_DATE_YY", "txtST_DATE_MM", "txtST_DATE_DD",
                                     "txtEND_DATE_YY", "txtEND_DATE_MM", "txtEND_DATE_DD"};
        for (int k = 0; k < 6; ++k)
            box(names[k])->setText(dates[k]);
        for (int r = 0; r < fees.size(); ++r) {
            TypeIntoCell(w.detailGrid(), r + 1, FieldIndex("FEE_CODE"), fees[r].first);
            TypeIntoCell(w.detailGrid(), r + 1, FieldIndex("FEE_AMT"), QString::number(fees[r].second));
            ASSERT_FALSE(HasFatalFailure()) << no;
        }
        expectSaved([&w] { w.tbrList_ButtonClick(QStringLiteral("Save")); }, QStringLiteral("存檔完畢"), no);
    }
    // Students typed one after another into the student window: number, name, identity, sex.
    void saveStudents(const QList<QStringList>& students)
    {
        frmStudentMaster w;
        showWindow(&w);
        for (const QStringList& s : students) {
            w.mnuClear_Click();
            const QList<QPair<const char*, QString>> typed = {
                {"txtSTUD_NO", s[0]}, {"txtNAME_CHI", s[1]}, {"txtID_NO", s[2]}, {"txtCONT_ZIP", "100"},
                {"txtCONT_ADDR", QStringLiteral("台北市中正區")}, {"txtCONT_TEL_1", "02"}, {"txtCONT_TEL_2", "23456789"},
                {"txtFIRST_DATE_YY", "113"}, {"txtFIRST_DATE_MM", "09"}, {"txtFIRST_DATE_DD", "01"}};
            for (const auto& [name, text] : typed)
                w.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(text);
            pick(w.findChild<QComboBox*>("cboSEX_TYPE"), s[3]);
            expectSaved([&w] { w.tbrList_ButtonClick(QStringLiteral("Save")); }, QStringLiteral("存檔完畢"), s[0]);
            ASSERT_FALSE(HasFatalFailure());
        }
    }
    // The students of a class typed into the enrolment window from 113/09/01.
    void enrol(const QString& cls, const QStringList& students)
    {
        frmStudentClass w;
        showWindow(&w);
        auto* classBox = w.findChild<QLineEdit*>("txtCLASS_NO");
        classBox->setText(cls);
        w.txtCLASS_NO_LostFocus();
        for (int r = 0; r < students.size(); ++r) {
            TypeIntoCell(w.detailGrid(), r + 1, FieldIndex("STUD_NO"), students[r]);
            TypeIntoCell(w.detailGrid(), r + 1, FieldIndex("ST_DATE"), QStringLiteral("1130901"));
            ASSERT_FALSE(HasFatalFailure()) << cls;
        }
        expectSaved([&w] { w.tbrList_ButtonClick(QStringLiteral("Save")); }, QStringLiteral("存檔完畢"), cls);
    }

    // The bills of a month of ROC year 113 in the bill window: reloaded, the due date given to every
    // row, every class at Velmont, then K2 at Ovra, and saved.
    void makeBills(const QString& mm, const QString& dueDate, int lines)
    {
        frmFeeResultVirtualAcct bills;
        showWindow(&bills);
        auto box = [&bills](const char* n) { return bills.findChild<QLineEdit*>(QString::fromLatin1(n)); };
        box("txtFEE_YM_YY")->setText("113");
        leave(box("txtFEE_YM_YY"));
        box("txtFEE_YM_MM")->setText(mm);
        leave(box("txtFEE_YM_MM"));
        rec.clear();
        QTest::mouseClick(bills.findChild<QPushButton*>("cmdReLoad"), Qt::LeftButton);
        EXPECT_EQ(box("txtSAVE_STATUS")->text(), QStringLiteral("尚未存檔")) << rec.texts().join('|');
        const int stud = FieldIndex("STUD_NO") + 1;
        int used = 0;
        while (used < gDetailData.rows() && !gDetailData.cell(used + 1, stud).isEmpty())
            ++used;
        if (lines >= 0) {
            EXPECT_EQ(used, lines) << mm;  // one row per fee line
        }

        rec.onModal = [dueDate](QDialog* d) {
            auto* due = qobject_cast<frmDueDateInput*>(d);
            EXPECT_TRUE(due);
            if (!due)
                return int(QDialog::Rejected);
            due->dateBox()->setText(dueDate);
            due->cmdNEXT_STEP_Click();
            return int(QDialog::Accepted);
        };
        QTest::mouseClick(bills.findChild<QPushButton*>("cmdDUE_DATE"), Qt::LeftButton);
        auto bankOf = [this](bool all, const QString& nick) {
            rec.onModal = [all, nick](QDialog* d) {
                auto* bank = qobject_cast<frmFeeResultVirtualBank*>(d);
                EXPECT_TRUE(bank);
                if (!bank)
                    return int(QDialog::Rejected);
                bank->option(all ? 0 : 1)->click();
                if (!all)
                    pick(bank->classBox(), QStringLiteral("中班"));
                pick(bank->bankBox(all ? 0 : 1), nick);
                bank->cmdNEXT_STEP_Click();
                return int(QDialog::Accepted);
            };
        };
        bankOf(true, QStringLiteral("Velmont"));
        QTest::mouseClick(bills.findChild<QPushButton*>("cmdBANK"), Qt::LeftButton);
        bankOf(false, QStringLiteral("Ovra"));
        rec.answers.enqueue(MsgPort::Answer::No);  // no other class to set
        QTest::mouseClick(bills.findChild<QPushButton*>("cmdBANK"), Qt::LeftButton);
        rec.onModal = {};
        rec.answers.clear();
        rec.clear();
        bills.tbrList_ButtonClick(QStringLiteral("Save"));
        EXPECT_EQ(rec.lastText(), QStringLiteral("存檔完畢！")) << rec.texts().join('|');
        EXPECT_EQ(box("txtSAVE_STATUS")->text(), QStringLiteral("已存檔"));
        rec.clear();
    }

    // The fee calculation of a class month and its save through the fee window: the month and the
    // class typed and left, then Save.
    void calcAndSave(const QString& cls, const QString& yy, const QString& mm)
    {
        frmFeeResult w;
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.box("txtFEE_YM_YY")->setText(yy);
        w.txtFEE_YM_YY_LostFocus();
        w.box("txtFEE_YM_MM")->setText(mm);
        w.txtFEE_YM_MM_LostFocus();
        w.box("txtCLASS_NO")->setText(cls);
        w.txtCLASS_NO_LostFocus();
        ASSERT_FALSE(GridLines().isEmpty()) << cls << " " << rec.texts().join('|');
        rec.clear();
        w.tbrList_ButtonClick("Save");
        ASSERT_EQ(rec.texts().value(0), QStringLiteral("存檔完畢")) << cls << " " << rec.texts().join('|');
        rec.clear();
    }

    // A small school for the windows to show: its code tables, a class of a five-character name
    // with a student born on 108/01/15 and its fees of 113/09, and a class of a seven-character name.
    void fillSmallSchool()
    {
        saveCodeRows("CodeSexType", {"SEX_TYPE", "SEX_TYPE_DESC"}, {{"F", "女"}, {"M", "男"}});
        saveCodeRows("CodeClassType", {"CLASS_TYPE", "CLASS_TYPE_DESC"}, {{"1", "幼兒班"}});
        saveCodeRows("CodeClassGrade", {"CLASS_GRD", "CLASS_GRD_DESC"}, {{"1131", "113上"}});
        saveCodeRows("CodeFee", {"FEE_CODE", "FEE_DESC", "PERD_TYPE"}, {{"01", "學費", "2"}});
        saveClass("K1", "小班蘋果班", "幼兒班", {{"01", 5000}});
        saveClass("K2", "中班向日葵二班", "幼兒班", {{"01", 4000}});
        saveStudents({{"S01", "王小明", "A100000001", "男"}});
        ASSERT_FALSE(HasFatalFailure());
        exec("Update StudentMaster Set BIRTH_DATE = '20190115' Where STUD_NO = 'S01'");
        enrol("K1", {"S01"});
        calcAndSave("K1", "113", "9");
    }

    // The fee calculation of a month of ROC year 113 saved for every class, on the 5th of that month.
    void calculateMonth(int month)
    {
        SetDateClock([month] { return QDateTime(QDate(2024, month, 5), QTime(9, 0, 0)); });
        for (const QString cls : {"K1", "K2", "A1"}) {
            calcAndSave(cls, QStringLiteral("113"), QString::number(month));
            ASSERT_FALSE(HasFatalFailure()) << cls << " " << month;
        }
    }
    // The previous-balance lines of a month that are not zero: "CLASS|STUD|amount".
    QStringList previousBalances(const QString& ym)
    {
        return rows("Select CLASS_NO || '|' || STUD_NO || '|' || CAST(FEE_AMT AS INTEGER) From FeeResult Where FEE_YM = " +
                    SqlLiteral(ym) + " And FEE_CODE = '00' And FEE_AMT <> 0 Order By CLASS_NO, STUD_NO");
    }
    // Prints the month's slips of a bank through the slip window.
    void printSlips(const QString& bankNick, const QString& ym)
    {
        gPrintFeeYm = ym;
        frmFeeResultVirtualPrint w;
        auto* bank = w.findChild<QComboBox*>("cboBANK_NO");
        ASSERT_TRUE(bank);
        QStringList items;
        for (int i = 0; i < bank->count(); ++i)
            items << bank->itemText(i);
        const int i = bank->findText(bankNick);
        ASSERT_GE(i, 0) << items.join('|');
        bank->setCurrentIndex(i);
        emit bank->activated(i);
        rec.clear();
        w.findChild<QPushButton*>("cmdNEXT_STEP")->click();
        EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|');
    }
    // The slips of a month at Velmont, then at Ovra.
    void printBothBanks(const QString& ym)
    {
        for (const char* bankNo : {"950", "951"}) {
            const QString nick = fetch("Select BANK_NICK From CodeBank Where BANK_NO = " + SqlLiteral(QLatin1String(bankNo)));
            printSlips(nick, ym);
            ASSERT_FALSE(HasFatalFailure()) << bankNo;
        }
    }
    // Each page of a slip PDF: the student's name in its text, the slip's number among its barcodes.
    void checkSlips(const QString& report, const QString& bankNo)
    {
        const QString file = pdfDir + u'/' + report + QStringLiteral(".pdf");
        const QStringList slips = rows("Select P.STUD_NO || '|' || S.NAME_CHI || '|' || P.RECE_NO From FeeResultPrint P "
                                       "Join StudentMaster S On S.STUD_NO = P.STUD_NO Where P.FEE_YM = '202409' And "
                                       "P.BANK_CODE In (Select BANK_CODE From CorpBankSetting Where BANK_NO = " +
                                       SqlLiteral(bankNo) + ") Order By P.STUD_NO");
        const QStringList pages = PrintFixture::pdfPages(file);
        ASSERT_EQ(pages.size(), slips.size()) << file;
        for (int k = 0; k < slips.size(); ++k) {
            const QStringList f = slips[k].split('|');
            EXPECT_TRUE(pages[k].contains(PrintFixture::squash(f[1]))) << f[0];
            const QStringList codes = PrintFixture::scanCode39(file, k + 1);
            EXPECT_TRUE(codes.contains(f[2])) << f[0] << " " << codes.join(',');
            EXPECT_TRUE(codes.contains("24681357")) << f[0];
            EXPECT_EQ(PrintFixture::scanCode39(file, k + 1, QRectF(), PrintFixture::kDegradedDpi,
                                               PrintFixture::kDegradedBlurPx),
                      codes)
                << f[0] << " from a degraded scan";
        }
    }
    // The slip number of a student's slip.
    QString slipNo(const QString& stud, const QString& ym = QStringLiteral("202409"))
    {
        return fetch("Select RECE_NO From FeeResultPrint Where FEE_YM = " + SqlLiteral(ym) + " And STUD_NO = " +
                     SqlLiteral(stud));
    }

    // What each student owes in a month: "STUD|charged", the previous balance included.
    QStringList charged(const QString& ym)
    {
        return rows("Select STUD_NO || '|' || CAST(Sum(FEE_AMT) AS INTEGER) From FeeResult Where FEE_YM = " +
                    SqlLiteral(ym) + " Group By STUD_NO Order By STUD_NO");
    }
    // What each student paid for a month, by class: "STUD|CLASS|received".
    QStringList received(const QString& ym)
    {
        return rows("Select STUD_NO || '|' || CLASS_NO || '|' || CAST(Sum(RECE_AMT) AS INTEGER) From FeeReceive "
                    "Where FEE_YM = " + SqlLiteral(ym) + " Group By STUD_NO, CLASS_NO Order By STUD_NO, CLASS_NO");
    }

    // The student-class pairs whose previous balance in month `next` is not what month `ym` charged
    // less what was received for it.
    QStringList notCarried(const QString& ym, const QString& next)
    {
        return rows("Select C.STUD_NO || '|' || C.CLASS_NO From (Select STUD_NO, CLASS_NO, Sum(FEE_AMT) AS AMT From "
                    "FeeResult Where FEE_YM = " + SqlLiteral(ym) + " Group By STUD_NO, CLASS_NO) C Left Join (Select "
                    "STUD_NO, CLASS_NO, Sum(RECE_AMT) AS AMT From FeeReceive Where FEE_YM = " + SqlLiteral(ym) +
                    " Group By STUD_NO, CLASS_NO) R On R.STUD_NO = C.STUD_NO And R.CLASS_NO = C.CLASS_NO Where "
                    "C.AMT - IfNull(R.AMT, 0) <> IfNull((Select Sum(FEE_AMT) From FeeResult N Where N.FEE_YM = " +
                    SqlLiteral(next) + " And N.FEE_CODE = '00' And N.STUD_NO = C.STUD_NO And N.CLASS_NO = C.CLASS_NO), 0)");
    }


    // A saved workbook's first sheet read back: from row 7 down to the first empty A, columns A to
    // `lastCol`, numbers as integers.
    static QList<QStringList> sheetRows(const QString& path, int lastCol)
    {
        if (path.isEmpty()) {
            ADD_FAILURE() << "no workbook";
            return {};
        }
        return bookRows(ReadBack(path), {}, lastCol);
    }
    // Types each text into its box and leaves the box; false when a box is missing.
    static bool typeBoxes(QWidget* w, const QList<QPair<const char*, const char*>>& typed)
    {
        for (const auto& [name, text] : typed) {
            QLineEdit* box = w->findChild<QLineEdit*>(QString::fromLatin1(name));
            EXPECT_TRUE(box) << name;
            if (!box)
                return false;
            box->setText(QString::fromLatin1(text));
            leave(box);
        }
        return true;
    }
    // Grants Admin the print right of a report that the catalogue may not list yet.
    void grantPrint(const QString& report)
    {
        exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Select 'Admin', " + SqlLiteral(report) +
             ", 'P' Where Not Exists (Select 1 From UserProgFunc Where USER_ID = 'Admin' And PROG_ID = " +
             SqlLiteral(report) + " And FUNC_ID = 'P')");
    }
    // The monthly posting table of every class from 113/09 to 113/10, printed through its window.
    QString printMonthlyPostingTable()
    {
        EXPECT_TRUE(templates::MakeShippedTemplate(QStringLiteral("Report_02"), gRptTemplateDir));
        grantPrint(QStringLiteral("Report_02"));
        gRptID = QStringLiteral("Report_02");
        gRptTitle = QStringLiteral("每月入帳表");
        frmReportA w;
        showWindow(&w);
        const QList<QPair<const char*, const char*>> typed = {{"txtCLASS_NO", ""},
                                                              {"txtST_DATE_YY_1", "113"}, {"txtST_DATE_MM_1", "09"},
                                                              {"txtEND_DATE_YY_1", "113"}, {"txtEND_DATE_MM_1", "10"}};
        if (!typeBoxes(&w, typed))
            return {};
        rec.clear();
        w.findChild<QAction*>("mnuPrint")->trigger();
        EXPECT_EQ(rec.texts(), QStringList{w.lastWorkbook()});  // no message; the saved workbook opened
        return w.lastWorkbook();
    }
    // The bank-collected payment list of 113/09/01 to 113/10/31, every class, through the analysis
    // window.
    QString printCollectionList()
    {
        EXPECT_TRUE(templates::MakeShippedTemplate(QStringLiteral("Report_19"), gRptTemplateDir));
        grantPrint(QStringLiteral("Report_19"));
        const QString path = printReportB(QStringLiteral("Report_19"), QStringLiteral("學費代收明細表"), {}, {},
                                          {{"txtST_DATE_YY", "113"}, {"txtST_DATE_MM", "09"}, {"txtST_DATE_DD", "01"},
                                           {"txtEND_DATE_YY", "113"}, {"txtEND_DATE_MM", "10"}, {"txtEND_DATE_DD", "31"}});
        EXPECT_EQ(rec.texts(), QStringList{path});
        return path;
    }

    // An analysis of the analysis window for the fee month 113/09, payments of 113/09/01 to
    // 113/11/30, every class: the path of the workbook it opened.
    QString printAnalysis(const QString& id, const QString& title)
    {
        EXPECT_TRUE(templates::MakeShippedTemplate(id, gRptTemplateDir));
        grantPrint(id);
        const QString opened = printReportB(id, title, QStringLiteral("113/09"), {},
                                            {{"txtST_DATE_YY", "113"}, {"txtST_DATE_MM", "09"}, {"txtST_DATE_DD", "01"},
                                             {"txtEND_DATE_YY", "113"}, {"txtEND_DATE_MM", "11"}, {"txtEND_DATE_DD", "30"}});
        EXPECT_EQ(rec.texts(), QStringList{opened}) << id;  // no message, only the workbook opened
        EXPECT_FALSE(opened.isEmpty()) << id;
        return opened;
    }

    // The other reports of the two months, each printed through its window, read back and held
    // against the school's receipts and balances (defined beside the test).
    static QList<QStringList> bookRows(const ReadBack& book, const QString& sheet, int lastCol, int first = 7,
                                       int key = 1);
    QString printPostingTable(const QString& id, const QString& title,
                              const QList<QPair<const char*, const char*>>& typed, const QString& term = {});
    QString printChannel(int channel, const char* cls = "");
    QString printFeeItemBook(const QStringList& codes);
    QString printReportB(const QString& id, const QString& title, const QString& feeMonth, const QString& classType,
                         const QList<QPair<const char*, const char*>>& dates);
    QString previewFeeCalculation(const QString& cls, const QString& mm);
    void checkPostingTables();
    void checkChannels();
    void checkFeeItemBook();
    void checkClassAnalyses();
    void checkWholeSchool();
    void checkClassBook();
    void checkCorrectionsAndPassbook();
    void checkFeeCalculationAnalysis();
    void checkSecondMonthAnalyses();
    static QStringList classBookStudents(const ReadBack& book, const QString& sheet, QStringList* receipts,
                                         QMap<QString, QPair<qint64, qint64>>* byMonth = nullptr);

    QString pdfDir;
    std::unique_ptr<frmLogin> login;
    int ended = 0;  // EndProgram calls
};

// A Velmont transfer record: date 19-26, channel 40-43, tenths 44-55, kind 57, account number
// 58-73, payer's bank 84-86.
QByteArray VelmontTransfer(const QString& date, const QString& number, int amount)
{
    QByteArray b(90, ' ');
    auto put = [&b](int at, const QByteArray& f) { b.replace(at - 1, f.size(), f); };
    put(1, "000000000000000000");
    put(19, date.toLatin1());
    put(40, "ATM");
    put(44, QByteArray::number(amount * 10).rightJustified(12, '0'));
    put(57, "C");
    put(58, number.toLatin1());
    put(84, "950");
    return b + "\r\n";
}

// An Ovra collection record: number 1-16, ROC date 17-24, channel 25, amount 50-58, fee 59-61,
// ROC payment date 74-81.
QByteArray OvraCollection(const QString& number, const QString& rocDate, int amount)
{
    QByteArray b(90, ' ');
    auto put = [&b](int at, const QByteArray& f) { b.replace(at - 1, f.size(), f); };
    put(1, number.toLatin1());
    put(17, rocDate.toLatin1());
    put(25, "C");
    put(50, QByteArray::number(amount).rightJustified(9, '0'));
    put(59, "000");
    put(74, rocDate.toLatin1());
    return b + "\r\n";
}

// ---- The reports of the school's two months beyond those checked in the test itself.

// A sheet of a saved workbook ("" the first) from row `first` down to the first row whose column
// `key` is empty: columns A to `lastCol` as texts, numbers as integers.
QList<QStringList> SchoolMonth::bookRows(const ReadBack& book, const QString& sheet, int lastCol, int first, int key)
{
    QList<QStringList> out;
    const QJsonObject s = sheet.isEmpty() ? book.first() : book.sheet(sheet);
    auto value = [&s](int col, int row) {
        const QJsonValue v = ReadBack::cell(s, QStringLiteral("%1%2").arg(QChar(u'A' + col - 1)).arg(row))["v"];
        return v.isDouble() ? QString::number(qint64(v.toDouble())) : v.toString();
    };
    for (int r = first; !value(key, r).isEmpty(); ++r) {
        QStringList cols;
        for (int c = 1; c <= lastCol; ++c)
            cols << value(c, r);
        out << cols;
    }
    return out;
}
// The rows joined with "|".
static QStringList Joined(const QList<QStringList>& rows)
{
    QStringList out;
    for (const QStringList& r : rows)
        out << r.join(u'|');
    return out;
}
// The sum of a column of rows (0-based).
static qint64 ColumnSum(const QList<QStringList>& rows, int col)
{
    qint64 sum = 0;
    for (const QStringList& r : rows)
        sum += r.value(col).toLongLong();
    return sum;
}
// A header cell of a saved sheet.
static QString HeaderCell(const ReadBack& book, const QString& sheet, const QString& ref)
{
    return ReadBack::cell(sheet.isEmpty() ? book.first() : book.sheet(sheet), ref)["v"].toString();
}

// A posting table of every class through the posting window: the boxes typed and left, the term
// picked when one is given.
QString SchoolMonth::printPostingTable(const QString& id, const QString& title,
                                       const QList<QPair<const char*, const char*>>& typed, const QString& term)
{
    gRptID = id;
    gRptTitle = title;
    frmReportA w;
    showWindow(&w);
    if (!typeBoxes(&w, typed))
        return {};
    if (!term.isEmpty())
        pick(w.findChild<QComboBox*>("cboCLASS_GRD"), term);
    rec.clear();
    w.findChild<QAction*>("mnuPrint")->trigger();
    EXPECT_EQ(rec.texts(), QStringList{w.lastWorkbook()}) << id;  // no message; the saved workbook opened
    return w.lastWorkbook();
}
// A channel of the collection-channel window (its list position) for the payments of 113/09/01 to
// 113/10/31, of a class ("" every class); the messages are left in `rec`.
QString SchoolMonth::printChannel(int channel, const char* cls)
{
    gRptID = QStringLiteral("Report_12");
    gRptTitle = QStringLiteral("依繳費來源(便利超商、銀行、郵局、學校自收、總表)分析");
    frmReportC w;
    showWindow(&w);
    if (!typeBoxes(&w, {{"txtCLASS_NO", cls}, {"txtST_DATE_YY", "113"}, {"txtST_DATE_MM", "09"}, {"txtST_DATE_DD", "01"},
                        {"txtEND_DATE_YY", "113"}, {"txtEND_DATE_MM", "10"}, {"txtEND_DATE_DD", "31"}}))
        return {};
    w.findChild<QComboBox*>("cboRECE_CODE")->setCurrentIndex(channel);
    rec.clear();
    w.mnuPrint_Click();
    EXPECT_EQ(gRptID, QStringLiteral("Report_12"));
    return w.lastWorkbook();
}
// The fee-item book of 113/09 to 113/10 for the fee items given (in the grid's order).
QString SchoolMonth::printFeeItemBook(const QStringList& codes)
{
    gRptID = QStringLiteral("Report_21");
    gRptTitle = QStringLiteral("依收費項目分析");
    frmReportE w;
    showWindow(&w);
    auto* grid = w.findChild<QTableWidget*>("grdPROG");
    for (int r = 1; grid && r <= grid->rowCount(); ++r)
        if (grid->item(r - 1, 2) && codes.contains(grid->item(r - 1, 2)->text()))
            w.grdPROG_Click(r, 1);
    EXPECT_EQ(w.chosenCodes(), codes);
    pick(w.findChild<QComboBox*>("cboFEE_YM_St"), QStringLiteral("113/09"));
    pick(w.findChild<QComboBox*>("cboFEE_YM_End"), QStringLiteral("113/10"));
    rec.clear();
    w.mnuPrint_Click();
    EXPECT_EQ(rec.texts(), QStringList{w.lastWorkbook()});
    return w.lastWorkbook();
}
// A report of the analysis window: the fee month and the class type picked when given, the date
// boxes typed and left, every class. The path of the workbook it opened ("" none); the messages
// are left in `rec`.
QString SchoolMonth::printReportB(const QString& id, const QString& title, const QString& feeMonth,
                                  const QString& classType, const QList<QPair<const char*, const char*>>& dates)
{
    gRptID = id;
    gRptTitle = title;
    frmReportB w;
    showWindow(&w);
    if (!feeMonth.isEmpty())
        pick(w.findChild<QComboBox*>("cboFEE_YM"), feeMonth);
    if (!classType.isEmpty())
        pick(w.findChild<QComboBox*>("cboCLASS_TYPE"), classType);
    if (!typeBoxes(&w, dates))
        return {};
    rec.clear();
    const qsizetype before = rec.openedPaths().size();
    w.mnuPrint_Click();
    const QString opened = rec.openedPaths().size() > before ? rec.openedPaths().last() : QString();
    EXPECT_TRUE(opened.isEmpty() || QFileInfo(opened).fileName().startsWith(title)) << opened;
    return opened;
}
// The fee preview of a class month of 113 in the fee-calculation analysis window.
QString SchoolMonth::previewFeeCalculation(const QString& cls, const QString& mm)
{
    EXPECT_TRUE(templates::MakeShippedTemplate(QStringLiteral("Preview_01"), gRptTemplateDir));
    gRptID = QStringLiteral("Report_11");
    gRptTitle = QStringLiteral("每月學費計算資料分析");
    frmReportD w;
    showWindow(&w);
    w.box(QStringLiteral("txtFEE_YM_YY"))->setText(QStringLiteral("113"));
    w.txtFEE_YM_YY_LostFocus();
    w.box(QStringLiteral("txtFEE_YM_MM"))->setText(mm);
    w.txtFEE_YM_MM_LostFocus();
    w.box(QStringLiteral("txtCLASS_NO"))->setText(cls);
    w.txtCLASS_NO_LostFocus();
    EXPECT_EQ(w.saveStatusText(), QStringLiteral("已存檔")) << rec.texts().join('|');
    rec.clear();
    w.findChild<QPushButton*>("cmdPreview")->click();
    const QString opened = rec.openedPaths().value(rec.openedPaths().size() - 1);
    EXPECT_EQ(rec.texts(), QStringList{opened});
    return opened;
}

// The daily posting table of 113/09/20 to 113/09/21 and the per-term table of 113上: a row per
// receipt, "n|source|class|STUD|name|account|due|received|left|excess|date|remark"; what they say
// was received is what the receipts hold.
void SchoolMonth::checkPostingTables()
{
    const QString daily = printPostingTable(QStringLiteral("Report_01"), QStringLiteral("每日入帳表"),
                                            {{"txtCLASS_NO", ""}, {"txtST_DATE_YY_0", "113"}, {"txtST_DATE_MM_0", "09"},
                                             {"txtST_DATE_DD_0", "20"}, {"txtEND_DATE_YY_0", "113"},
                                             {"txtEND_DATE_MM_0", "09"}, {"txtEND_DATE_DD_0", "21"}});
    ASSERT_FALSE(daily.isEmpty());
    {
        ReadBack book(daily);
        EXPECT_EQ(HeaderCell(book, {}, "A4"), QStringLiteral("繳款日期：113/09/20 ～ 113/09/21"));
        const QList<QStringList> table = bookRows(book, {}, 12);
        EXPECT_EQ(Joined(table), (QStringList{"1|ATM|才藝班|S01|王小明|1|1000|1000|0|0|113/09/20|VA20240920.txt",
                                             "2|ATM|才藝班|S09|吳甲|9|1000|500|500|0|113/09/21|VA20240920.txt",
                                             "3|ATM|大班|S01|王小明|1|6000|6000|0|0|113/09/20|VA20240920.txt",
                                             "4|ATM|大班|S03|陳大同|3|6000|6000|0|0|113/09/20|VA20240920.txt",
                                             "5|超商|中班|S05|張一|5|4000|4000|0|0|113/09/20|OV1130920.txt",
                                             "6|超商|中班|S06|張二|6|4000|4000|0|0|113/09/20|OV1130920.txt"}));
        EXPECT_EQ(ColumnSum(table, 7), 21500);
        EXPECT_EQ(fetch("Select CAST(Sum(RECE_AMT) AS INTEGER) From FeeReceive Where RECE_DATE Between '20240920' And "
                        "'20240921'"),
                  "21500");
    }
    const QString term = printPostingTable(QStringLiteral("Report_03"), QStringLiteral("每期入帳表"),
                                           {{"txtCLASS_NO", ""}}, QStringLiteral("113上"));
    ASSERT_FALSE(term.isEmpty());
    ReadBack book(term);
    EXPECT_EQ(HeaderCell(book, {}, "A4"), QStringLiteral("學年度學期：113上"));
    const QList<QStringList> table = bookRows(book, {}, 12);
    // Every class is of 113上: every receipt of the two months, S04 and S07 paying 113/10's
    // charge with what 113/09 left them owing.
    EXPECT_EQ(Joined(table), (QStringList{"1|ATM|才藝班|S01|王小明|1|1000|1000|0|0|113/09/20|VA20240920.txt",
                                         "2|ATM|才藝班|S09|吳甲|9|1000|500|500|0|113/09/21|VA20240920.txt",
                                         "3|ATM|大班|S01|王小明|1|6000|6000|0|0|113/09/20|VA20240920.txt",
                                         "4|現場收費|大班|S02|李小華|2|6000|5500|500|0|113/09/10|",
                                         "5|ATM|大班|S03|陳大同|3|6000|6000|0|0|113/09/20|VA20240920.txt",
                                         "6|ATM|大班|S04|林美美|4|12000|12000|0|0|113/10/20|VA20241020.txt",
                                         "7|超商|中班|S05|張一|5|4000|4000|0|0|113/09/20|OV1130920.txt",
                                         "8|超商|中班|S06|張二|6|4000|4000|0|0|113/09/20|OV1130920.txt",
                                         "9|超商|中班|S07|張三|7|8000|8000|0|0|113/10/20|OV1131020.txt"}));
    QStringList listed;
    for (const QStringList& r : table)
        listed << r[3] + u'|' + r[2] + u'|' + r[7] + u'|' + r[10];
    listed.sort();
    EXPECT_EQ(listed, rows("Select R.STUD_NO || '|' || C.CLASS_NAME_CHI || '|' || CAST(R.RECE_AMT AS INTEGER) || '|' || "
                           "(CAST(Substr(R.RECE_DATE, 1, 4) AS INTEGER) - 1911) || '/' || Substr(R.RECE_DATE, 5, 2) || "
                           "'/' || Substr(R.RECE_DATE, 7, 2) From FeeReceive R Join ClassMaster C On C.CLASS_NO = "
                           "R.CLASS_NO Order By 1"));
}

// The four channels and their summary for 113/09/01 to 113/10/31: each channel's lines
// "n|source|class|STUD|name|count|amount|date|remark" are the receipts of its sources; the
// summary's lines are the sums of its detail, source by source, and together the receipts.
void SchoolMonth::checkChannels()
{
    const QList<QStringList> expected = {
        // 便利超商
        {"1|超商|中班|S05|張一|1|4000|113/09/20|OV1130920.txt", "2|超商|中班|S06|張二|1|4000|113/09/20|OV1130920.txt",
         "3|超商|中班|S07|張三|1|8000|113/10/20|OV1131020.txt"},
        // 銀行: ATM and the bank counter
        {"1|ATM|才藝班|S01|王小明|1|1000|113/09/20|VA20240920.txt", "2|ATM|才藝班|S09|吳甲|1|500|113/09/21|VA20240920.txt",
         "3|ATM|大班|S01|王小明|1|6000|113/09/20|VA20240920.txt", "4|ATM|大班|S03|陳大同|1|6000|113/09/20|VA20240920.txt",
         "5|ATM|大班|S04|林美美|1|12000|113/10/20|VA20241020.txt"},
        // 郵局: none
        {},
        // 學校自收
        {"1|現場收費|大班|S02|李小華|1|5500|113/09/10|"}};
    QMap<QString, QStringList> byChannel;  // "source|class|STUD|name|amount|date|remark" by source
    for (int channel = 0; channel < expected.size(); ++channel) {
        const QString path = printChannel(channel);
        if (expected[channel].isEmpty()) {
            EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("無符合條件之資料！")}) << channel;
            EXPECT_TRUE(path.isEmpty());
            continue;
        }
        EXPECT_EQ(rec.texts(), QStringList{path}) << channel;
        if (path.isEmpty())
            continue;
        const QList<QStringList> lines = bookRows(ReadBack(path), {}, 9);
        EXPECT_EQ(Joined(lines), QStringList(expected[channel])) << channel;
        for (const QStringList& l : lines)
            byChannel[l[1]] << QStringList{l[1], l[2], l[3], l[4], l[6], l[7], l[8]}.join(u'|');
    }

    const QString path = printChannel(4);  // 總表
    EXPECT_EQ(rec.texts(), QStringList{path});
    ASSERT_FALSE(path.isEmpty());
    ReadBack book(path);
    EXPECT_EQ(book.sheetNames(), (QStringList{"總表", "明細"}));
    const QList<QStringList> summary = bookRows(book, QStringLiteral("總表"), 4);
    const QList<QStringList> detail = bookRows(book, QStringLiteral("明細"), 9);
    EXPECT_EQ(Joined(summary), (QStringList{"1|現場收費|1|5500", "2|ATM|5|25500", "3|超商|3|16000"}));
    EXPECT_EQ(Joined(detail), (QStringList{"1|現場收費|大班|S02|李小華|2|5500|113/09/10|",
                                           "2|ATM|才藝班|S01|王小明|1|1000|113/09/20|VA20240920.txt",
                                           "3|ATM|才藝班|S09|吳甲|9|500|113/09/21|VA20240920.txt",
                                           "4|ATM|大班|S01|王小明|1|6000|113/09/20|VA20240920.txt",
                                           "5|ATM|大班|S03|陳大同|3|6000|113/09/20|VA20240920.txt",
                                           "6|ATM|大班|S04|林美美|4|12000|113/10/20|VA20241020.txt",
                                           "7|超商|中班|S05|張一|5|4000|113/09/20|OV1130920.txt",
                                           "8|超商|中班|S06|張二|6|4000|113/09/20|OV1130920.txt",
                                           "9|超商|中班|S07|張三|7|8000|113/10/20|OV1131020.txt"}));
    // The summary's count and amount of a source are its detail's; its detail is that channel's lines.
    for (const QStringList& s : summary) {
        QStringList lines;
        qint64 amount = 0;
        for (const QStringList& d : detail)
            if (d[1] == s[1]) {
                lines << QStringList{d[1], d[2], d[3], d[4], d[6], d[7], d[8]}.join(u'|');
                amount += d[6].toLongLong();
            }
        EXPECT_EQ(QString::number(lines.size()), s[2]) << s[1];
        EXPECT_EQ(QString::number(amount), s[3]) << s[1];
        EXPECT_EQ(lines, byChannel.value(s[1])) << s[1];
    }
    EXPECT_EQ(ColumnSum(summary, 3), 47000);
    EXPECT_EQ(fetch("Select CAST(Sum(RECE_AMT) AS INTEGER) || '|' || Count(*) From FeeReceive Where RECE_DATE Between "
                    "'20240901' And '20241031'"),
              "47000|9");

    // K1 alone: its detail is K1's lines of every class's, its summary their sums.
    const QString k1 = printChannel(4, "K1");
    EXPECT_EQ(rec.texts(), QStringList{k1});
    ASSERT_FALSE(k1.isEmpty());
    ReadBack one(k1);
    QStringList k1Lines;
    for (const QStringList& d : detail)
        if (d[2] == QStringLiteral("大班"))
            k1Lines << QStringList(d.mid(1)).join(u'|');
    QStringList gotLines;
    for (const QStringList& d : bookRows(one, QStringLiteral("明細"), 9))
        gotLines << QStringList(d.mid(1)).join(u'|');
    EXPECT_EQ(gotLines, k1Lines);
    EXPECT_EQ(HeaderCell(one, QStringLiteral("總表"), "A3"), QStringLiteral("班級：K1-大班"));
    EXPECT_EQ(Joined(bookRows(one, QStringLiteral("總表"), 4)), (QStringList{"1|現場收費|1|5500", "2|ATM|3|24000"}));
}

// The fee-item book of 113/09 to 113/10: a sheet per item with lines, "n|month|code|item|STUD|
// name|class|charged|adjusted|due", the summary their lines one after the other, the item
// without lines on its own sheet; each item's dues are its fee lines.
void SchoolMonth::checkFeeItemBook()
{
    const QString path = printFeeItemBook({"00", "00A", "01", "02", "05"});
    ASSERT_FALSE(path.isEmpty());
    ReadBack book(path);
    const QStringList items{"00-前期餘額", "01-學費", "02-餐費", "05-才藝費"};
    EXPECT_EQ(book.sheetNames(), QStringList{"總表"} + items + QStringList{"無資料收費項目"});
    EXPECT_EQ(Joined(bookRows(book, QStringLiteral("無資料收費項目"), 3)), QStringList{"1|00A|取消前期餘額"});
    // "month|STUD|class|due" of each item, by hand.
    const QStringList k1{"S01|大班", "S02|大班", "S03|大班", "S04|大班"}, k2{"S05|中班", "S06|中班", "S07|中班", "S08|中班"},
        a1{"S01|才藝班", "S09|才藝班", "S10|才藝班"};
    auto monthly = [](const QStringList& groups, int amount) {
        QStringList out;
        for (const char* month : {"113/09", "113/10"})
            for (const QString& g : groups)
                out << QString::fromLatin1(month) + u'|' + g + u'|' + QString::number(amount);
        return out;
    };
    QStringList tuition;
    for (const char* month : {"113/09", "113/10"})
        for (const QString& g : k1 + k2)
            tuition << QString::fromLatin1(month) + u'|' + g + u'|' + (g.endsWith(QStringLiteral("大班")) ? "5000" : "4000");
    const QList<QStringList> want = {{"113/10|S02|大班|500", "113/10|S04|大班|6000", "113/10|S07|中班|4000",
                                      "113/10|S08|中班|4000", "113/10|S09|才藝班|500", "113/10|S10|才藝班|1000"},
                                     tuition, monthly(k1, 1000), monthly(a1, 1000)};
    QStringList all;
    for (int i = 0; i < items.size(); ++i) {
        const QList<QStringList> lines = bookRows(book, items[i], 12);
        QStringList got;
        for (int k = 0; k < lines.size(); ++k) {
            const QStringList& l = lines[k];
            EXPECT_EQ(l[0], QString::number(k + 1)) << items[i];
            EXPECT_EQ(l[2] + u'-' + l[3], items[i]);
            EXPECT_EQ(l[7] + u'|' + l[8], l[9] + QStringLiteral("|0")) << items[i] << " " << k;  // no adjustment
            got << QStringList{l[1], l[4], l[6], l[9]}.join(u'|');
            all << QStringList(l.mid(1)).join(u'|');
        }
        EXPECT_EQ(got, QStringList(want[i])) << items[i];
        EXPECT_EQ(QString::number(ColumnSum(lines, 9)),
                  fetch("Select CAST(Sum(FEE_AMT) AS INTEGER) From FeeResult Where FEE_YM In ('202409', '202410') And "
                        "FEE_CODE = " + SqlLiteral(items[i].section(u'-', 0, 0))))
            << items[i];
    }
    const QList<QStringList> summary = bookRows(book, QStringLiteral("總表"), 12);
    QStringList summed;
    for (int k = 0; k < summary.size(); ++k) {
        EXPECT_EQ(summary[k][0], QString::number(k + 1));
        summed << QStringList(summary[k].mid(1)).join(u'|');
    }
    EXPECT_EQ(summed, all);
    // The two months' charges, 43,000 and 59,000.
    EXPECT_EQ(ColumnSum(summary, 9), 102000);
}

// The analyses of 113/09 by class and by class type. Unpaid by class: "n|source|class|STUD|name|
// account|due|received|owed|remark", each group's owed what 113/10 carried forward; unpaid by class
// type: "n|source|class|due|received|owed|remark", a class's owed the sum of its students'; paid
// by class: the groups paid off, as the paid analysis by student lists them; paid by class type:
// no class is paid off.
void SchoolMonth::checkClassAnalyses()
{
    const QString unpaid = printReportB(QStringLiteral("Report_05"), QStringLiteral("未銷帳（依班級）分析"),
                                        QStringLiteral("113/09"), {}, {});
    EXPECT_EQ(rec.texts(), QStringList{unpaid});
    ASSERT_FALSE(unpaid.isEmpty());
    const QList<QStringList> byClass = bookRows(ReadBack(unpaid), {}, 10);
    EXPECT_EQ(Joined(byClass), (QStringList{"1|ATM|才藝班|S09|吳甲|9|1000|500|500|VA20240920.txt",
                                            "2||才藝班|S10|吳乙|10|1000|0|1000|", "3|現場收費|大班|S02|李小華|2|6000|5500|500|",
                                            "4||大班|S04|林美美|4|6000|0|6000|", "5||中班|S07|張三|7|4000|0|4000|",
                                            "6||中班|S08|張四|8|4000|0|4000|"}));
    const QMap<QString, QString> classOf{{"大班", "K1"}, {"中班", "K2"}, {"才藝班", "A1"}};
    QStringList balances;
    QMap<QString, qint64> owedByClass;
    for (const QStringList& r : byClass) {
        balances << classOf.value(r[2]) + u'|' + r[3] + u'|' + r[8];
        owedByClass[r[2]] += r[8].toLongLong();
    }
    EXPECT_EQ(balances, previousBalances("202410"));

    const QList<QPair<QString, QStringList>> types = {
        {QStringLiteral("幼兒班"), {"1|現場收費|大班|24000|5500|0|", "2|ATM|大班|0|12000|6500|VA20240920.txt",
                                     "3|超商|中班|16000|8000|8000|OV1130920.txt"}},
        {QStringLiteral("才藝班"), {"1|ATM|才藝班|3000|1500|1500|VA20240920.txt"}}};
    for (const auto& [type, want] : types) {
        const QString path = printReportB(QStringLiteral("Report_06"), QStringLiteral("未銷帳（依班別）分析"),
                                          QStringLiteral("113/09"), type, {});
        EXPECT_EQ(rec.texts(), QStringList{path}) << type;
        if (path.isEmpty())
            continue;
        const QList<QStringList> lines = bookRows(ReadBack(path), {}, 7);
        EXPECT_EQ(Joined(lines), want) << type;
        // A class's last line owes what its students owe.
        QMap<QString, qint64> owed;
        for (const QStringList& l : lines)
            owed[l[2]] = l[5].toLongLong() ? l[5].toLongLong() : owed.value(l[2]);
        for (auto it = owed.cbegin(); it != owed.cend(); ++it)
            EXPECT_EQ(it.value(), owedByClass.value(it.key())) << it.key();
    }

    const QString paid = printReportB(QStringLiteral("Report_08"), QStringLiteral("已銷帳（依班級）分析"),
                                      QStringLiteral("113/09"), {}, {});
    EXPECT_EQ(rec.texts(), QStringList{paid});
    ASSERT_FALSE(paid.isEmpty());
    const QList<QStringList> paidRows = bookRows(ReadBack(paid), {}, 11);
    EXPECT_EQ(Joined(paidRows), (QStringList{"1|ATM|才藝班|S01|王小明|1|1000|1000|0|113/09/20|VA20240920.txt",
                                             "2|ATM|大班|S01|王小明|1|6000|6000|0|113/09/20|VA20240920.txt",
                                             "3|ATM|大班|S03|陳大同|3|6000|6000|0|113/09/20|VA20240920.txt",
                                             "4|超商|中班|S05|張一|5|4000|4000|0|113/09/20|OV1130920.txt",
                                             "5|超商|中班|S06|張二|6|4000|4000|0|113/09/20|OV1130920.txt"}));
    // The groups paid off and those still owing are every student-class group of the month.
    QStringList groups;
    for (const QStringList& r : paidRows + byClass)
        groups << classOf.value(r[2]) + u'|' + r[3];
    groups.sort();
    EXPECT_EQ(groups, rows("Select Distinct CLASS_NO || '|' || STUD_NO From FeeResult Where FEE_YM = '202409' Order By 1"));

    for (const QString type : {"幼兒班", "才藝班"}) {
        const QString path = printReportB(QStringLiteral("Report_09"), QStringLiteral("已銷帳（依班別）分析"),
                                          QStringLiteral("113/09"), type, {});
        EXPECT_TRUE(path.isEmpty()) << type;
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("無符合條件之資料！")}) << type;
    }
}

// The whole-school analysis of 113/09 with the payments of 113/09/01 to 113/11/30: every group of
// the month, "n|source|class|STUD|name|account|due|received|owed|excess|date|remark"; its receipts
// are the month's, its owed what 113/10 carried forward.
void SchoolMonth::checkWholeSchool()
{
    const QString path = printReportB(QStringLiteral("Report_10"), QStringLiteral("依學校整體分析"), QStringLiteral("113/09"),
                                      {},
                                      {{"txtST_DATE_YY", "113"}, {"txtST_DATE_MM", "09"}, {"txtST_DATE_DD", "01"},
                                       {"txtEND_DATE_YY", "113"}, {"txtEND_DATE_MM", "11"}, {"txtEND_DATE_DD", "30"}});
    EXPECT_EQ(rec.texts(), QStringList{path});
    ASSERT_FALSE(path.isEmpty());
    const QList<QStringList> school = bookRows(ReadBack(path), {}, 12);
    EXPECT_EQ(Joined(school), (QStringList{"1|ATM|才藝班|S01|王小明|1|1000|1000|0|0|113/09/20|VA20240920.txt",
                                           "2|ATM|才藝班|S09|吳甲|9|1000|500|500|0|113/09/21|VA20240920.txt",
                                           "3||才藝班|S10|吳乙|10|1000|0|1000|0||",
                                           "4|ATM|大班|S01|王小明|1|6000|6000|0|0|113/09/20|VA20240920.txt",
                                           "5|現場收費|大班|S02|李小華|2|6000|5500|500|0|113/09/10|",
                                           "6|ATM|大班|S03|陳大同|3|6000|6000|0|0|113/09/20|VA20240920.txt",
                                           "7||大班|S04|林美美|4|6000|0|6000|0||", "8|超商|中班|S05|張一|5|4000|4000|0|0|113/09/20|OV1130920.txt",
                                           "9|超商|中班|S06|張二|6|4000|4000|0|0|113/09/20|OV1130920.txt",
                                           "10||中班|S07|張三|7|4000|0|4000|0||", "11||中班|S08|張四|8|4000|0|4000|0||"}));
    EXPECT_EQ(ColumnSum(school, 7), 27000);
    EXPECT_EQ(fetch("Select CAST(Sum(RECE_AMT) AS INTEGER) From FeeReceive Where FEE_YM = '202409'"), "27000");
    const QMap<QString, QString> classOf{{"大班", "K1"}, {"中班", "K2"}, {"才藝班", "A1"}};
    QStringList owed;
    for (const QStringList& r : school)
        if (r[8] != "0")
            owed << classOf.value(r[2]) + u'|' + r[3] + u'|' + r[8];
    owed.sort();
    EXPECT_EQ(owed, previousBalances("202410"));
}

// The students of a sheet of the class paid and unpaid book, "STUD|balance|fees|received", its
// receipts, "STUD|amount|date", and when asked the fees and receipts by "STUD|fee month".
QStringList SchoolMonth::classBookStudents(const ReadBack& book, const QString& sheet, QStringList* receipts,
                                           QMap<QString, QPair<qint64, qint64>>* byMonth)
{
    QStringList students;
    QString stud, balance;
    qint64 fees = 0, got = 0;
    auto close = [&] {
        if (!stud.isEmpty())
            students << QStringLiteral("%1|%2|%3|%4").arg(stud, balance).arg(fees).arg(got);
    };
    for (const QStringList& r : bookRows(book, sheet, 10, 6, 4)) {
        if (!r[1].isEmpty()) {  // a student's first row; the others are merged under it
            close();
            stud = r[1], balance = r[7], fees = got = 0;
        }
        fees += r[5].toLongLong();
        got += r[6].toLongLong();
        if (!r[6].isEmpty())
            *receipts << stud + u'|' + r[6] + u'|' + r[8];
        if (byMonth) {
            QPair<qint64, qint64>& month = (*byMonth)[stud + u'|' + r[3]];
            month.first += r[5].toLongLong();
            month.second += r[6].toLongLong();
        }
    }
    close();
    return students;
}

// The class paid and unpaid book of every class, every receipt: two sheets a class; nobody has
// settled all three months. Each student's balance is what 113/11 carried forward plus its own
// fees; the fees listed are the student's lines, the receipts those of the class. K1 with the
// payments of 113/09 only: S04's payment of 113/10 neither listed nor counted. Its fee month
// 113/09 agrees with the analyses by student of that month.
void SchoolMonth::checkClassBook()
{
    const QString path = printReportB(QStringLiteral("Report_18"), QStringLiteral("班級學費已銷未銷總表"), {}, {}, {});
    EXPECT_EQ(rec.texts(), QStringList{path});
    ASSERT_FALSE(path.isEmpty());
    ReadBack book(path);
    EXPECT_EQ(book.sheetNames(), (QStringList{"1-才藝班(已銷)", "2-才藝班(未銷)", "3-大班(已銷)", "4-大班(未銷)",
                                              "5-中班(已銷)", "6-中班(未銷)"}));
    const QList<QPair<QString, QStringList>> classes = {
        {"A1", {"S01|2000|3000|1000", "S09|2500|3000|500", "S10|3000|3000|0"}},
        {"K1", {"S01|12000|18000|6000", "S02|12500|18000|5500", "S03|12000|18000|6000", "S04|6000|18000|12000"}},
        {"K2", {"S05|8000|12000|4000", "S06|8000|12000|4000", "S07|4000|12000|8000", "S08|12000|12000|0"}}};
    const QStringList names = book.sheetNames();
    QStringList september;  // "class|STUD|fees|received" of the fee month 113/09
    const QString receiptsOf = "Select STUD_NO || '|' || CAST(RECE_AMT AS INTEGER) || '|' || (CAST(Substr(RECE_DATE, 1, "
                               "4) AS INTEGER) - 1911) || '/' || Substr(RECE_DATE, 5, 2) || '/' || Substr(RECE_DATE, 7, 2) "
                               "From FeeReceive Where CLASS_NO = ";
    for (int k = 0; k < classes.size(); ++k) {
        const QString& cls = classes[k].first;
        EXPECT_TRUE(bookRows(book, names.value(2 * k), 10, 6, 4).isEmpty()) << cls;
        EXPECT_EQ(HeaderCell(book, names.value(2 * k + 1), "A3"), QStringLiteral("繳費狀況：未銷帳"));
        QStringList receipts;
        QMap<QString, QPair<qint64, qint64>> byMonth;
        const QStringList students = classBookStudents(book, names.value(2 * k + 1), &receipts, &byMonth);
        EXPECT_EQ(students, classes[k].second) << cls;
        for (auto it = byMonth.cbegin(); it != byMonth.cend(); ++it)
            if (it.key().endsWith(QStringLiteral("|113/09")))
                september << QStringLiteral("%1|%2|%3|%4").arg(cls, it.key().section(u'|', 0, 0)).arg(it.value().first)
                                 .arg(it.value().second);
        QStringList carried;
        for (const QString& s : students)
            carried << s.section(u'|', 0, 1);
        EXPECT_EQ(carried, rows("Select STUD_NO || '|' || CAST(Sum(FEE_AMT) AS INTEGER) From FeeResult Where FEE_YM = "
                                "'202411' And CLASS_NO = " + SqlLiteral(cls) + " Group By STUD_NO Order By STUD_NO"))
            << cls;
        EXPECT_EQ(receipts, rows(receiptsOf + SqlLiteral(cls) + " Order By STUD_NO, FEE_YM")) << cls;
    }
    // 113/09 of the book is what the unpaid and paid analyses by student say of that month.
    const QMap<QString, QString> classOf{{"大班", "K1"}, {"中班", "K2"}, {"才藝班", "A1"}};
    QMap<QString, QPair<qint64, qint64>> analysed;
    for (const auto& [id, title, lastCol] : {std::tuple{"Report_04", "未銷帳（依學生）分析", 9},
                                             std::tuple{"Report_07", "已銷帳（依學生）分析", 10}})
        for (const QStringList& r : sheetRows(printAnalysis(QString::fromLatin1(id), QString::fromUtf8(title)), lastCol)) {
            QPair<qint64, qint64>& group = analysed[classOf.value(r[2]) + u'|' + r[3]];
            group.first += r[6].toLongLong();
            group.second += r[7].toLongLong();
        }
    QStringList fromAnalyses;
    for (auto it = analysed.cbegin(); it != analysed.cend(); ++it)
        fromAnalyses << QStringLiteral("%1|%2|%3").arg(it.key()).arg(it.value().first).arg(it.value().second);
    september.sort();
    EXPECT_EQ(september, fromAnalyses);
    EXPECT_EQ(september, (QStringList{"A1|S01|1000|1000", "A1|S09|1000|500", "A1|S10|1000|0", "K1|S01|6000|6000",
                                      "K1|S02|6000|5500", "K1|S03|6000|6000", "K1|S04|6000|0", "K2|S05|4000|4000",
                                      "K2|S06|4000|4000", "K2|S07|4000|0", "K2|S08|4000|0"}));

    const QString k1 = printReportB(QStringLiteral("Report_18"), QStringLiteral("班級學費已銷未銷總表"), {}, {},
                                    {{"txtCLASS_NO", "K1"}, {"txtST_DATE_YY", "113"}, {"txtST_DATE_MM", "09"},
                                     {"txtST_DATE_DD", "01"}, {"txtEND_DATE_YY", "113"}, {"txtEND_DATE_MM", "09"},
                                     {"txtEND_DATE_DD", "30"}});
    EXPECT_EQ(rec.texts(), QStringList{k1});
    ASSERT_FALSE(k1.isEmpty());
    ReadBack one(k1);
    EXPECT_EQ(one.sheetNames(), (QStringList{"1-大班(已銷)", "2-大班(未銷)"}));
    EXPECT_EQ(HeaderCell(one, QStringLiteral("2-大班(未銷)"), "A4"), QStringLiteral("繳款日期：113/09/01 ～ 113/09/30"));
    QStringList receipts;
    EXPECT_EQ(classBookStudents(one, QStringLiteral("2-大班(未銷)"), &receipts),
              (QStringList{"S01|12000|18000|6000", "S02|12500|18000|5500", "S03|12000|18000|6000", "S04|18000|18000|0"}));
    EXPECT_EQ(receipts, rows(receiptsOf + "'K1' And RECE_DATE <= '20240930' Order By STUD_NO, FEE_YM"));
}

// The correction analysis of 113/09 (payments of 113/09/01 to 113/11/30) shows S02's one
// correction, "n|source|class|STUD|name|account|before|after|paid|filler|user|entered|remark", its
// amount the receipt's; the Ovra passbook of the deposits of 113/09/01 to 113/10/31: a line a
// deposit date, "n|date|payments|fees|amount", the sums of its detail, "n|bank|fee|paid|source|
// amount|name|classes|slip|traded|deposited", which is Ovra's payments.
void SchoolMonth::checkCorrectionsAndPassbook()
{
    const QList<QPair<const char*, const char*>> dates = {{"txtST_DATE_YY", "113"}, {"txtST_DATE_MM", "09"},
                                                          {"txtST_DATE_DD", "01"}, {"txtEND_DATE_YY", "113"},
                                                          {"txtEND_DATE_MM", "11"}, {"txtEND_DATE_DD", "30"}};
    const QString corrections = printReportB(QStringLiteral("Report_17"), QStringLiteral("學校自收學費資料修改分析"),
                                             QStringLiteral("113/09"), {}, dates);
    EXPECT_EQ(rec.texts(), QStringList{corrections});
    if (!corrections.isEmpty()) {
        const QString user = fetch("Select USER_NAME From UserMaster Where USER_ID = 'Admin'");
        EXPECT_EQ(Joined(bookRows(ReadBack(corrections), {}, 13)),
                  QStringList{"1|現場收費|大班|S02|李小華|2|6000|5500|113/09/10|林園長|" + user + "|113/09/05|金額登錄錯誤"});
        EXPECT_EQ(received("202409").filter("S02|"), QStringList{"S02|K1|5500"});
    }

    const QString passbook = printReportB(QStringLiteral("Report_20"), QStringLiteral("Ovra銀行存摺對帳表"), {}, {},
                                          {{"txtST_DATE_YY", "113"}, {"txtST_DATE_MM", "09"}, {"txtST_DATE_DD", "01"},
                                           {"txtEND_DATE_YY", "113"}, {"txtEND_DATE_MM", "10"}, {"txtEND_DATE_DD", "31"}});
    EXPECT_EQ(rec.texts(), QStringList{passbook});
    ASSERT_FALSE(passbook.isEmpty());
    ReadBack book(passbook);
    EXPECT_EQ(book.sheetNames(), (QStringList{"彙總", "明細"}));
    // Friday 113/09/20 is deposited on the Wednesday after, Sunday 113/10/20 on the Wednesday ten days on.
    const QList<QStringList> summary = bookRows(book, QStringLiteral("彙總"), 5);
    const QList<QStringList> detail = bookRows(book, QStringLiteral("明細"), 11);
    EXPECT_EQ(Joined(summary), (QStringList{"1|113/09/25|2|0|8000", "2|113/10/30|1|0|8000"}));
    EXPECT_EQ(Joined(detail), (QStringList{"1|Ovra|0|113/09/20|超商|4000|張一|中班|" + slipNo("S05") + "|113/09/20|113/09/25",
                                           "2|Ovra|0|113/09/20|超商|4000|張二|中班|" + slipNo("S06") + "|113/09/20|113/09/25",
                                           "3|Ovra|0|113/10/20|超商|8000|張三|中班|" + slipNo("S07", "202410") +
                                               "|113/10/20|113/10/30"}));
    for (const QStringList& s : summary) {
        qint64 count = 0, fees = 0, amount = 0;
        for (const QStringList& d : detail)
            if (d[10] == s[1])
                ++count, fees += d[2].toLongLong(), amount += d[5].toLongLong();
        EXPECT_EQ(QStringLiteral("%1|%2|%3").arg(count).arg(fees).arg(amount), s[2] + u'|' + s[3] + u'|' + s[4]) << s[1];
    }
    // K1's bills are all at Velmont: no Ovra payment of K1.
    EXPECT_TRUE(printReportB(QStringLiteral("Report_20"), QStringLiteral("Ovra銀行存摺對帳表"), {}, {},
                             {{"txtCLASS_NO", "K1"}, {"txtST_DATE_YY", "113"}, {"txtST_DATE_MM", "09"}, {"txtST_DATE_DD", "01"}})
                    .isEmpty());
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("無符合條件之資料！")});
    QStringList slips;
    for (const QStringList& d : detail)
        slips << d[8] + u'|' + d[5];
    EXPECT_EQ(slips, rows("Select RECE_NO || '|' || CAST(RECE_AMT AS INTEGER) From FeeReceiveHistory Where CORP_CODE = "
                          "'95127' Order By RECE_DATE, STUD_NO"));
}

// The analyses of 113/10 with the payments of 113/09/01 to 113/11/30: what the unpaid ones and
// the whole-school one leave owing, group by group, is what 113/11 carried forward; the paid ones
// list S04 and S07, who paid both months at their banks.
void SchoolMonth::checkSecondMonthAnalyses()
{
    const QList<QPair<const char*, const char*>> dates = {{"txtST_DATE_YY", "113"}, {"txtST_DATE_MM", "09"},
                                                          {"txtST_DATE_DD", "01"}, {"txtEND_DATE_YY", "113"},
                                                          {"txtEND_DATE_MM", "11"}, {"txtEND_DATE_DD", "30"}};
    const QMap<QString, QString> classOf{{"大班", "K1"}, {"中班", "K2"}, {"才藝班", "A1"}};
    const struct {
        const char* id;
        const char* title;
        int lastCol;
        bool paid;
    } reports[] = {{"Report_04", "未銷帳（依學生）分析", 9, false}, {"Report_05", "未銷帳（依班級）分析", 10, false},
                   {"Report_10", "依學校整體分析", 12, false},    {"Report_07", "已銷帳（依學生）分析", 10, true},
                   {"Report_08", "已銷帳（依班級）分析", 11, true}};
    for (const auto& r : reports) {
        const QString id = QString::fromLatin1(r.id);
        const QString path = printReportB(id, QString::fromUtf8(r.title), QStringLiteral("113/10"), {}, dates);
        EXPECT_EQ(rec.texts(), QStringList{path}) << id;
        if (path.isEmpty())
            continue;
        const QList<QStringList> table = bookRows(ReadBack(path), {}, r.lastCol);
        QStringList groups;
        for (const QStringList& l : table)
            if (r.paid)
                groups << classOf.value(l[2]) + u'|' + l[3] + u'|' + l[6] + u'|' + l[7];
            else if (l[8] != "0")
                groups << classOf.value(l[2]) + u'|' + l[3] + u'|' + l[8];
        groups.sort();
        if (r.paid)
            EXPECT_EQ(groups, (QStringList{"K1|S04|12000|12000", "K2|S07|8000|8000"})) << id;
        else
            EXPECT_EQ(groups, (QStringList{"A1|S01|1000", "A1|S09|1500", "A1|S10|2000", "K1|S01|6000", "K1|S02|6500",
                                           "K1|S03|6000", "K2|S05|4000", "K2|S06|4000", "K2|S08|8000"}))
                << id;
        if (!r.paid) {
            EXPECT_EQ(groups, previousBalances("202411")) << id;
        }
        if (id == QLatin1String("Report_10")) {
            EXPECT_EQ(ColumnSum(table, 7), 20000);  // S04's 12,000 and S07's 8,000
        }
    }
}

// The fee-calculation analysis of K1 for 113/10 and of A1 for 113/11, previewed: a row a
// student, its items by heading; each student's total is the saved calculation's, its previous
// balance what the month before left owing (the unpaid analyses of 113/09 and 113/10).
void SchoolMonth::checkFeeCalculationAnalysis()
{
    const struct {
        const char* cls;
        const char* mm;
        QStringList heads;
        QStringList lines;  // "STUD|name|amount under each heading"
    } cases[] = {{"K1", "10", {"學費", "餐費", "前期餘額", "總計"},
                  {"S01|王小明|5000|1000||6000", "S02|李小華|5000|1000|500|6500", "S03|陳大同|5000|1000||6000",
                   "S04|林美美|5000|1000|6000|12000"}},
                 {"A1", "11", {"才藝費", "前期餘額", "總計"},
                  {"S01|王小明|1000|1000|2000", "S09|吳甲|1000|1500|2500", "S10|吳乙|1000|2000|3000"}}};
    for (const auto& c : cases) {
        const QString cls = QString::fromLatin1(c.cls);
        const QString path = previewFeeCalculation(cls, QString::fromLatin1(c.mm));
        if (path.isEmpty())
            continue;
        ReadBack book(path);
        const QList<QStringList> heads = bookRows(book, {}, 12, 6, 1);
        ASSERT_FALSE(heads.isEmpty());
        QList<int> cols;
        for (const QString& h : c.heads) {
            cols << int(heads[0].indexOf(h));
            EXPECT_GE(cols.last(), 3) << h << " " << heads[0].join(u'|');
        }
        QStringList got, totals;
        for (const QStringList& r : bookRows(book, {}, 12, 7, 1)) {
            QStringList line{r[1], r[2]};
            for (int col : cols)
                line << r.value(col);
            got << line.join(u'|');
            totals << r[1] + u'|' + r.value(cols.last());
        }
        EXPECT_EQ(got, c.lines) << cls;
        EXPECT_EQ(totals, rows("Select STUD_NO || '|' || CAST(Sum(FEE_AMT) AS INTEGER) From FeeResult Where FEE_YM = "
                               "'2024" + QString::fromLatin1(c.mm) + "' And CLASS_NO = " + SqlLiteral(cls) +
                               " Group By STUD_NO Order By STUD_NO"))
            << cls;
    }
}

}  // namespace

TEST_F(SchoolMonth, FromANewInstallationToTheNextMonthsBalances)
{
    install();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(fetch("Select Count(*) From CodeBank Where BANK_NO In ('950', '951')"), "2");

    // ---- The institution and its banks in Corp's window.
    saveInstitution();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(rows("Select CORP_NO || '|' || UNIF_NO || '|' || CORP_NAME_CHI || '|' || CA_NO || '|' || CONT_TEL_1 "
                   "From CorpMaster"),
              QStringList{"00|22099131|快樂幼兒園|05|02-23456789"});
    EXPECT_EQ(rows("Select BANK_NO || '|' || CAST(AMT_ST AS INTEGER) || '-' || CAST(AMT_END AS INTEGER) || '|' || "
                   "CORP_CODE || '|' || BANK_CODE || '|' || CAST(CORP_AMT AS INTEGER) || '|' || "
                   "CAST(STUD_AMT AS INTEGER) From CorpBankSetting Where BANK_NO In ('950', '951') And CORP_CODE <> '' "
                   "Order By BANK_NO, AMT_ST"),
              (QStringList{"950|0-20000|9876543|6C0|5|15", "950|20001-40000|9876544|6C1|5|15",
                           "951|0-20000|95127|AI3|6|10"}));
    // A new installation's first login gives Admin every right on every program of the menu.
    EXPECT_EQ(fetch("Select Count(*) From UserProgFunc Where USER_ID = 'Admin' And PROG_ID = 'FeeReceiveUpdate'"), "5");

    // ---- The code tables.
    saveCodeRows("CodeSexType", {"SEX_TYPE", "SEX_TYPE_DESC"}, {{"F", "女"}, {"M", "男"}});
    saveCodeRows("CodeClassType", {"CLASS_TYPE", "CLASS_TYPE_DESC"}, {{"1", "幼兒班"}, {"2", "才藝班"}});
    saveCodeRows("CodeClassGrade", {"CLASS_GRD", "CLASS_GRD_DESC"}, {{"1131", "113上"}});
    saveCodeRows("CodeFee", {"FEE_CODE", "FEE_DESC", "PERD_TYPE"},
                 {{"01", "學費", "2"}, {"02", "餐費", "2"}, {"05", "才藝費", "2"}});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(rows("Select FEE_CODE || '|' || FEE_DESC || '|' || PERD_TYPE From CodeFee Order By FEE_CODE"),
              (QStringList{"00|前期餘額|2", "00A|取消前期餘額|1", "01|學費|2", "02|餐費|2", "05|才藝費|2"}));
    EXPECT_EQ(rows("Select SEX_TYPE || CLASS_TYPE || CLASS_GRD From CodeSexType, CodeClassType, CodeClassGrade "
                   "Order By 1"),
              (QStringList{"F11131", "F21131", "M11131", "M21131"}));

    // ---- Three classes with their monthly fee items.
    saveClass("K1", "大班", "幼兒班", {{"01", 5000}, {"02", 1000}});
    saveClass("K2", "中班", "幼兒班", {{"01", 4000}});
    saveClass("A1", "才藝班", "才藝班", {{"05", 1000}});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(rows("Select CLASS_NO || '|' || CLASS_NAME_CHI || '|' || CLASS_TYPE || '|' || CLASS_GRD || '|' || "
                   "ST_DATE || '|' || END_DATE || '|' || END_YN From ClassMaster Order By CLASS_NO"),
              (QStringList{"A1|才藝班|2|1131|20240901|20250731|N", "K1|大班|1|1131|20240901|20250731|N",
                           "K2|中班|1|1131|20240901|20250731|N"}));
    EXPECT_EQ(rows("Select CLASS_NO || '|' || FEE_CODE || '|' || ST_YM || '|' || END_YM || '|' || "
                   "CAST(FEE_AMT AS INTEGER) From ClassFee Order By CLASS_NO, FEE_CODE"),
              (QStringList{"A1|05|202409|202507|1000", "K1|01|202409|202507|5000", "K1|02|202409|202507|1000",
                           "K2|01|202409|202507|4000"}));
    // The monthly schedule: one row per item and month, eleven months.
    EXPECT_EQ(rows("Select CLASS_NO || '|' || FEE_CODE || '|' || Count(*) || '|' || Min(FEE_YM) || '|' || "
                   "Max(FEE_YM) || '|' || CAST(Sum(FEE_AMT) AS INTEGER) From ClassFeeDetail "
                   "Group By CLASS_NO, FEE_CODE Order By CLASS_NO, FEE_CODE"),
              (QStringList{"A1|05|11|202409|202507|11000", "K1|01|11|202409|202507|55000",
                           "K1|02|11|202409|202507|11000", "K2|01|11|202409|202507|44000"}));

    // ---- Ten students, then their classes; S01 in K1 and A1.
    saveStudents({{"S01", "王小明", "A100000001", "男"}, {"S02", "李小華", "A200000002", "女"},
                  {"S03", "陳大同", "A100000003", "男"}, {"S04", "林美美", "A200000004", "女"},
                  {"S05", "張一", "A100000005", "男"}, {"S06", "張二", "A200000006", "女"},
                  {"S07", "張三", "A100000007", "男"}, {"S08", "張四", "A200000008", "女"},
                  {"S09", "吳甲", "A100000009", "男"}, {"S10", "吳乙", "A200000010", "女"}});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(rows("Select STUD_NO || '|' || NAME_CHI || '|' || ID_NO || '|' || SEX_TYPE || '|' || FIRST_DATE || '|' "
                   "|| VRTL_ACCT_NO From StudentMaster Order By STUD_NO"),
              (QStringList{"S01|王小明|A100000001|M|20240901|1", "S02|李小華|A200000002|F|20240901|2",
                           "S03|陳大同|A100000003|M|20240901|3", "S04|林美美|A200000004|F|20240901|4",
                           "S05|張一|A100000005|M|20240901|5", "S06|張二|A200000006|F|20240901|6",
                           "S07|張三|A100000007|M|20240901|7", "S08|張四|A200000008|F|20240901|8",
                           "S09|吳甲|A100000009|M|20240901|9", "S10|吳乙|A200000010|F|20240901|10"}));
    EXPECT_EQ(fetch("Select Count(*) From StudentClass"), "0");
    enrol("K1", {"S01", "S02", "S03", "S04"});
    enrol("K2", {"S05", "S06", "S07", "S08"});
    enrol("A1", {"S01", "S09", "S10"});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(rows("Select CLASS_NO || '|' || group_concat(STUD_NO || '@' || ST_DATE || '@' || IfNull(END_DATE, ''), ',') "
                   "From (Select * From StudentClass Order By CLASS_NO, STUD_NO) Group By CLASS_NO Order By CLASS_NO"),
              (QStringList{"A1|S01@20240901@,S09@20240901@,S10@20240901@",
                           "K1|S01@20240901@,S02@20240901@,S03@20240901@,S04@20240901@",
                           "K2|S05@20240901@,S06@20240901@,S07@20240901@,S08@20240901@"}));

    // ---- The fee calculation of 113/09, saved for every class.
    calculateMonth(9);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(rows("Select CLASS_NO || '|' || STUD_NO || '|' || FEE_CODE || '|' || CAST(FEE_AMT AS INTEGER) "
                   "From FeeResult Where FEE_YM = '202409' And FEE_AMT <> 0 Order By CLASS_NO, STUD_NO, FEE_CODE"),
              (QStringList{"A1|S01|05|1000", "A1|S09|05|1000", "A1|S10|05|1000",
                           "K1|S01|01|5000", "K1|S01|02|1000", "K1|S02|01|5000", "K1|S02|02|1000",
                           "K1|S03|01|5000", "K1|S03|02|1000", "K1|S04|01|5000", "K1|S04|02|1000",
                           "K2|S05|01|4000", "K2|S06|01|4000", "K2|S07|01|4000", "K2|S08|01|4000"}));
    EXPECT_EQ(charged("202409"), (QStringList{"S01|7000", "S02|6000", "S03|6000", "S04|6000", "S05|4000", "S06|4000",
                                              "S07|4000", "S08|4000", "S09|1000", "S10|1000"}));

    // ---- The bills of 113/09 in the bill window: reloaded, due 113/09/30, every class at Velmont,
    // then K2 at Ovra, and saved.
    makeBills("9", "1130930", 15);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(rows("Select STUD_NO || '|' || BANK_NO || '|' || CAST(Sum(FEE_AMT) AS INTEGER) || '|' || Max(DUE_DATE) "
                   "From FeeResultVirtualAcct Where FEE_YM = '202409' Group By STUD_NO, BANK_NO Order By STUD_NO"),
              (QStringList{"S01|950|7000|20240930", "S02|950|6000|20240930", "S03|950|6000|20240930",
                           "S04|950|6000|20240930", "S05|951|4000|20240930", "S06|951|4000|20240930",
                           "S07|951|4000|20240930", "S08|951|4000|20240930", "S09|950|1000|20240930",
                           "S10|950|1000|20240930"}));
    QStringList changed;
    ASSERT_TRUE(CheckFeeChanged("202409", changed));
    EXPECT_TRUE(changed.isEmpty()) << changed.join(',');

    // ---- The slips of both banks to PDF, and the record of what was printed.
    printBothBanks(QStringLiteral("202409"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(rows("Select STUD_NO || '|' || CORP_CODE || '|' || CAST(FEE_AMT AS INTEGER) || '|' || DUE_DATE || '|' || "
                   "Length(RECE_NO) From FeeResultPrint Where FEE_YM = '202409' Order By STUD_NO"),
              (QStringList{"S01|9876543|7000|20240930|16", "S02|9876543|6000|20240930|16",
                           "S03|9876543|6000|20240930|16", "S04|9876543|6000|20240930|16",
                           "S05|95127|4000|20240930|16", "S06|95127|4000|20240930|16", "S07|95127|4000|20240930|16",
                           "S08|95127|4000|20240930|16", "S09|9876543|1000|20240930|16",
                           "S10|9876543|1000|20240930|16"}));
    // S01's slip carries both its classes, one row per fee line.
    EXPECT_EQ(rows("Select CLASS_NO || '|' || CAST(FEE_AMT_D AS INTEGER) From FeeResultPrintDetail Where "
                   "FEE_YM = '202409' And STUD_NO = 'S01' Order By DATA_SEQ"),
              (QStringList{"A1|1000", "K1|5000", "K1|1000"}));
    checkSlips("WorkFeeResultVirtual3", "950");
    checkSlips("WorkFeeResultVirtualOVRAktOnly3", "951");

    // ---- The school's own fee slips of the month: one per student, both classes of S01 on one.
    // The menu's catalogue does not list this window: an office that uses it grants the right itself.
    exec("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Select 'Admin', 'FeeResultPrint', 'P' "
         "Where Not Exists (Select 1 From UserProgFunc Where USER_ID = 'Admin' And PROG_ID = 'FeeResultPrint' "
         "And FUNC_ID = 'P')");
    {
        frmFeeResultPrint slip;
        slip.findChild<QLineEdit*>("txtFEE_YM_YY")->setText("113");
        slip.findChild<QLineEdit*>("txtFEE_YM_MM")->setText("09");
        slip.findChild<QPushButton*>("cmdQUERY")->click();
        slip.findChild<QPushButton*>("cmdALL")->click();
        rec.clear();
        slip.mnuPrint_Click();
        EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|');
        const QStringList pages = PrintFixture::pdfPages(pdfDir + QStringLiteral("/WorkFeeResult.pdf"));
        const QStringList names{"王小明", "李小華", "陳大同", "林美美", "張一", "張二", "張三", "張四", "吳甲", "吳乙"};
        ASSERT_EQ(pages.size(), names.size());
        for (int k = 0; k < names.size(); ++k)
            EXPECT_TRUE(pages[k].contains(PrintFixture::squash(names[k]))) << names[k];
        EXPECT_TRUE(pages[0].contains(PrintFixture::squash("柒仟零佰零拾零元整"))) << pages[0];
    }

    // ---- S02 pays K1 at the school: the receipt window, the student found by number.
    {
        frmFeeReceive w;
        showWindow(&w);
        w.box("txtSTUD")->setText("S02");
        w.txtSTUD_LostFocus();
        ASSERT_EQ(w.box("txtSTUD_NO")->text(), "S02") << rec.texts().join('|');
        EXPECT_EQ(w.box("txtTTL_FEE_AMT")->text(), "6,000");
        EXPECT_EQ(w.box("txtRECE_AMT")->text().remove(u','), "6000");  // the whole amount owed
        w.box("txtRECE_DATE_DD")->setText("10");
        expectSaved([&w] { w.mnuSave_Click(); }, QStringLiteral("存檔完畢！"), QStringLiteral("receipt"));
        EXPECT_EQ(rows("Select CLASS_NO || '|' || FEE_YM || '|' || RECE_DATE || '|' || RECE_CODE || '|' || "
                       "CAST(RECE_AMT AS INTEGER) From FeeReceive Where STUD_NO = 'S02'"),
                  QStringList{"K1|202409|20240910|00|6000"});
    }
    // ---- Payment files of both banks from the printed slips' numbers, imported by the window.
    const QByteArray velmont = VelmontTransfer("20240920", slipNo("S01"), 7000) +
                               VelmontTransfer("20240920", slipNo("S03"), 6000) +
                               VelmontTransfer("20240921", slipNo("S09"), 500);
    const QByteArray ovra = OvraCollection(slipNo("S05"), "01130920", 4000) +
                            OvraCollection(slipNo("S06"), "01130920", 4000);
    auto place = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
        f.write(bytes);
    };
    auto transfer = [this]() {
        frmFeeReceiveVirtualAcct win;
        win.show();
        QApplication::processEvents();
        rec.clear();
        win.findChild<QPushButton*>("cmdTransfer")->click();
    };
    place(gVelmontPayDir + "VA20240920.txt", velmont);
    place(gOvraPayDir + "OV1130920.txt", ovra);
    transfer();
    EXPECT_EQ(rec.texts(), QStringList{"檔案轉入完畢！\n\nVA20240920.txt：已轉入，入帳 3 筆\nOV1130920.txt：已轉入，入帳 2 筆"});
    const QStringList afterImport{"S01|A1|1000", "S01|K1|6000", "S02|K1|6000", "S03|K1|6000",
                                  "S05|K2|4000", "S06|K2|4000", "S09|A1|500"};
    EXPECT_EQ(received("202409"), afterImport);
    EXPECT_EQ(fetch("Select Count(*) From FeeReceiveHistory Where FEE_YM = '202409'"), "5");
    EXPECT_TRUE(QFile::exists(gVelmontDoneDir + "VA20240920.txt"));
    EXPECT_TRUE(QFile::exists(gOvraDoneDir + "OV1130920.txt"));

    // The same files offered again, under their names and under new ones, book nothing.
    place(gVelmontPayDir + "VA20240920.txt", velmont);
    place(gOvraPayDir + "OV1130920.txt", ovra);
    transfer();
    place(gVelmontPayDir + "VA20240920b.txt", velmont);
    place(gOvraPayDir + "OV1130920b.txt", ovra);
    transfer();
    EXPECT_EQ(received("202409"), afterImport);
    EXPECT_EQ(fetch("Select Count(*) From FeeReceiveHistory Where FEE_YM = '202409'"), "5");

    // ---- S02's receipt was 5500, not 6000: the correction window.
    {
        frmFeeReceiveUpdate w;
        showWindow(&w);
        w.box("txtSTUD")->setText("S02");
        w.txtSTUD_LostFocus();
        ASSERT_EQ(w.grid()->rows(), 2) << rec.texts().join('|');
        w.grid()->selectRows(1, 1);
        w.grdFEE_Click();
        EXPECT_EQ(w.box("txtORI_RECE_AMT")->text(), "6,000");
        w.box("txtRECE_AMT")->setText("5500");
        w.box("txtVERIFY_NAME")->setText(QStringLiteral("林園長"));
        w.box("txtREMK")->setText(QStringLiteral("金額登錄錯誤"));
        expectSaved([&w] { w.mnuSave_Click(); }, QStringLiteral("存檔完畢！"), QStringLiteral("correction"));
        EXPECT_EQ(rows("Select CLASS_NO || '|' || CAST(RECE_AMT AS INTEGER) From FeeReceive Where STUD_NO = 'S02'"),
                  QStringList{"K1|5500"});
        EXPECT_EQ(rows("Select STUD_NO || '|' || CLASS_NO || '|' || CAST(RECE_AMT_ORI AS INTEGER) || '|' || "
                       "CAST(RECE_AMT AS INTEGER) || '|' || VERIFY_NAME || '|' || REMK From FeeReceiveUpdate"),
                  QStringList{"S02|K1|6000|5500|林園長|金額登錄錯誤"});
    }

    // ---- 113/09's bills made again after the payments: each receipt is a line of its own, negated.
    makeBills("9", "1130930", -1);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(rows("Select STUD_NO || '|' || CAST(Sum(FEE_AMT) AS INTEGER) From FeeResultVirtualAcct "
                   "Where FEE_YM = '202409' Group By STUD_NO Order By STUD_NO"),
              (QStringList{"S01|0", "S02|500", "S03|0", "S04|6000", "S05|0", "S06|0", "S07|4000", "S08|4000",
                           "S09|500", "S10|1000"}));

    // Printed again: the unchanged bills add no record, each changed total a slip number of its own.
    printBothBanks(QStringLiteral("202409"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(rows("Select STUD_NO || '|' || CAST(FEE_AMT AS INTEGER) || '|' || Length(RECE_NO) From FeeResultPrint "
                   "Where FEE_YM = '202409' Order By STUD_NO, rowid"),
              (QStringList{"S01|7000|16", "S01|0|16", "S02|6000|16", "S02|500|16", "S03|6000|16", "S03|0|16",
                           "S04|6000|16", "S05|4000|16", "S05|0|16", "S06|4000|16", "S06|0|16", "S07|4000|16",
                           "S08|4000|16", "S09|1000|16", "S09|500|16", "S10|1000|16"}));
    EXPECT_EQ(fetch("Select Count(Distinct RECE_NO) From FeeResultPrint Where FEE_YM = '202409'"), "16");

    // ---- Mid-year the office changes S01's telephone in the student window: both classes stay.
    {
        const QString enrolment = "Select CLASS_NO || '|' || ST_DATE || '|' || IfNull(END_DATE, '') From StudentClass "
                                  "Where STUD_NO = 'S01' Order By CLASS_NO";
        const QStringList before = rows(enrolment);
        ASSERT_EQ(before.size(), 2);
        frmStudentMaster w;
        showWindow(&w);
        w.LoadStudent(QStringLiteral("S01"));
        EXPECT_EQ(FieldCell(1, "CLASS_NO") + "," + FieldCell(2, "CLASS_NO"), "A1,K1");
        w.findChild<QLineEdit*>("txtCONT_TEL_2")->setText(QStringLiteral("87654321"));
        expectSaved([&w] { w.tbrList_ButtonClick(QStringLiteral("Save")); }, QStringLiteral("存檔完畢"),
                    QStringLiteral("S01 again"));
        EXPECT_EQ(rows(enrolment), before);
        EXPECT_EQ(rows("Select CONT_TEL || '|' || VRTL_ACCT_NO From StudentMaster Where STUD_NO = 'S01'"),
                  QStringList{"02-87654321|1"});
        EXPECT_EQ(fetch("Select Count(*) From StudentMaster"), "10");
    }

    // ---- 113/10: every class again; each previous balance is the first month's charge less its receipts.
    calculateMonth(10);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(previousBalances("202410"),
              (QStringList{"A1|S09|500", "A1|S10|1000", "K1|S02|500", "K1|S04|6000", "K2|S07|4000", "K2|S08|4000"}));
    // Student by student and class by class, against the first month's rows.
    EXPECT_EQ(notCarried("202409", "202410"), QStringList{});
    EXPECT_EQ(charged("202410"), (QStringList{"S01|7000", "S02|6500", "S03|6000", "S04|12000", "S05|4000", "S06|4000",
                                              "S07|8000", "S08|8000", "S09|1500", "S10|2000"}));

    // The bills of 113/10 carry what is still owed: each student's total is the month's charge.
    makeBills("10", "1131031", -1);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(rows("Select STUD_NO || '|' || BANK_NO || '|' || CAST(Sum(FEE_AMT) AS INTEGER) || '|' || Max(DUE_DATE) "
                   "From FeeResultVirtualAcct Where FEE_YM = '202410' Group By STUD_NO, BANK_NO Order By STUD_NO"),
              (QStringList{"S01|950|7000|20241031", "S02|950|6500|20241031", "S03|950|6000|20241031",
                           "S04|950|12000|20241031", "S05|951|4000|20241031", "S06|951|4000|20241031",
                           "S07|951|8000|20241031", "S08|951|8000|20241031", "S09|950|1500|20241031",
                           "S10|950|2000|20241031"}));

    // ---- 113/10's slips, S04 and S07 pay both months at their banks, then 113/11 carries only what
    // the others still owe.
    printBothBanks(QStringLiteral("202410"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(rows("Select STUD_NO || '|' || CAST(FEE_AMT AS INTEGER) From FeeResultPrint Where FEE_YM = '202410' "
                   "And STUD_NO In ('S04', 'S07')"),
              (QStringList{"S04|12000", "S07|8000"}));
    EXPECT_NE(slipNo("S04", "202410"), slipNo("S04"));
    place(gVelmontPayDir + "VA20241020.txt", VelmontTransfer("20241020", slipNo("S04", "202410"), 12000));
    place(gOvraPayDir + "OV1131020.txt", OvraCollection(slipNo("S07", "202410"), "01131020", 8000));
    transfer();
    EXPECT_EQ(rec.texts(), QStringList{"檔案轉入完畢！\n\nVA20241020.txt：已轉入，入帳 1 筆\nOV1131020.txt：已轉入，入帳 1 筆"});
    EXPECT_EQ(received("202410"), (QStringList{"S04|K1|12000", "S07|K2|8000"}));
    EXPECT_EQ(received("202409").filter("S02|"), QStringList{"S02|K1|5500"});  // 113/09 as it was

    calculateMonth(11);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(previousBalances("202411"),
              (QStringList{"A1|S01|1000", "A1|S09|1500", "A1|S10|2000", "K1|S01|6000", "K1|S02|6500", "K1|S03|6000",
                           "K2|S05|4000", "K2|S06|4000", "K2|S08|8000"}));
    EXPECT_EQ(notCarried("202410", "202411"), QStringList{});
    EXPECT_EQ(charged("202411"), (QStringList{"S01|14000", "S02|12500", "S03|12000", "S04|6000", "S05|8000",
                                              "S06|8000", "S07|4000", "S08|12000", "S09|2500", "S10|3000"}));

    // ---- The reports of the two months, read back from their saved workbooks.
    // The monthly posting table: one row a receipt, "STUD|class|due|received|left|excess|date".
    {
        QStringList table;
        qint64 total = 0;
        for (const QStringList& r : sheetRows(printMonthlyPostingTable(), 12)) {
            table << QStringList{r[3], r[2], r[6], r[7], r[8], r[9], r[10]}.join(u'|');
            total += r[7].toLongLong();
        }
        table.sort();
        EXPECT_EQ(table, (QStringList{"S01|大班|6000|6000|0|0|113/09/20", "S01|才藝班|1000|1000|0|0|113/09/20",
                                      "S02|大班|6000|5500|500|0|113/09/10", "S03|大班|6000|6000|0|0|113/09/20",
                                      "S04|大班|12000|12000|0|0|113/10/20", "S05|中班|4000|4000|0|0|113/09/20",
                                      "S06|中班|4000|4000|0|0|113/09/20", "S07|中班|8000|8000|0|0|113/10/20",
                                      "S09|才藝班|1000|500|500|0|113/09/21"}));
        // What it says was received is what the receipts hold, receipt by receipt.
        EXPECT_EQ(total, 47000);
        EXPECT_EQ(fetch("Select CAST(Sum(RECE_AMT) AS INTEGER) From FeeReceive Where RECE_DATE Between '20240901' "
                        "And '20241031'"),
                  "47000");
        QStringList fromTable, fromReceipts;
        for (const QString& line : table) {
            const QStringList f = line.split(u'|');
            fromTable << f[0] + u'|' + f[1] + u'|' + f[3];
        }
        fromReceipts = rows("Select R.STUD_NO || '|' || C.CLASS_NAME_CHI || '|' || CAST(R.RECE_AMT AS INTEGER) From "
                            "FeeReceive R Join ClassMaster C On C.CLASS_NO = R.CLASS_NO Where R.RECE_DATE Between "
                            "'20240901' And '20241031' Order By 1");
        fromTable.sort();
        EXPECT_EQ(fromTable, fromReceipts);
        // What 113/09's rows leave owed is what 113/10 carried forward, student by student.
        const QMap<QString, QString> classOf{{"大班", "K1"}, {"中班", "K2"}, {"才藝班", "A1"}};
        QStringList left;
        for (const QString& line : table) {
            const QStringList f = line.split(u'|');
            if (f[6].startsWith("113/09") && f[4] != "0")
                left << classOf.value(f[1]) + u'|' + f[0] + u'|' + f[4];
        }
        left.sort();
        EXPECT_EQ(left, (QStringList{"A1|S09|500", "K1|S02|500"}));
        for (const QString& l : left)
            EXPECT_TRUE(previousBalances("202410").contains(l)) << l;
    }
    // The bank-collected list: every imported payment once, "name|amount|slip number".
    {
        QStringList listed;
        for (const QStringList& r : sheetRows(printCollectionList(), 9))
            listed << QStringList{r[6], r[5], r[8]}.join(u'|');
        listed.sort();
        QStringList paid{"王小明|7000|" + slipNo("S01"), "陳大同|6000|" + slipNo("S03"), "吳甲|500|" + slipNo("S09"),
                         "張一|4000|" + slipNo("S05"), "張二|4000|" + slipNo("S06"),
                         "林美美|12000|" + slipNo("S04", "202410"), "張三|8000|" + slipNo("S07", "202410")};
        paid.sort();
        EXPECT_EQ(listed, paid);
        QStringList history = rows("Select M.NAME_CHI || '|' || CAST(H.RECE_AMT AS INTEGER) || '|' || H.RECE_NO From "
                                   "FeeReceiveHistory H Join StudentMaster M On M.STUD_NO = H.STUD_NO Where "
                                   "H.RECE_DATE Between '20240901' And '20241031'");
        history.sort();
        EXPECT_EQ(listed, history);
    }
    // The unpaid analysis of 113/09 by student: what each student-class still owes is what 113/10
    // carried forward.
    {
        const QMap<QString, QString> classOf{{"大班", "K1"}, {"中班", "K2"}, {"才藝班", "A1"}};
        QStringList unpaid;
        for (const QStringList& r : sheetRows(printAnalysis("Report_04", "未銷帳（依學生）分析"), 9))
            unpaid << QStringList{classOf.value(r[2], r[2]), r[3], r[6], r[7], r[8]}.join(u'|');
        unpaid.sort();
        EXPECT_EQ(unpaid, (QStringList{"A1|S09|1000|500|500", "A1|S10|1000|0|1000", "K1|S02|6000|5500|500",
                                       "K1|S04|6000|0|6000", "K2|S07|4000|0|4000", "K2|S08|4000|0|4000"}));
        QStringList balances;
        for (const QString& line : unpaid) {
            const QStringList f = line.split(u'|');
            balances << f[0] + u'|' + f[1] + u'|' + f[4];
        }
        EXPECT_EQ(balances, previousBalances("202410"));
    }
    // The paid analysis of 113/09 by student lists the groups paid off, "STUD|class|due|received";
    // with what the unpaid analysis shows received (S02 5,500, S09 500) they are the month's receipts.
    {
        QStringList paid;
        qint64 total = 0;
        for (const QStringList& r : sheetRows(printAnalysis("Report_07", "已銷帳（依學生）分析"), 10)) {
            paid << QStringList{r[3], r[2], r[6], r[7]}.join(u'|');
            total += r[7].toLongLong();
        }
        paid.sort();
        EXPECT_EQ(paid, (QStringList{"S01|大班|6000|6000", "S01|才藝班|1000|1000", "S03|大班|6000|6000",
                                     "S05|中班|4000|4000", "S06|中班|4000|4000"}));
        EXPECT_EQ(total + 5500 + 500, 27000);
        EXPECT_EQ(fetch("Select CAST(Sum(RECE_AMT) AS INTEGER) From FeeReceive Where FEE_YM = '202409'"), "27000");
    }
    // The other reports of the two months, each against the receipts, the balances and each other.
    for (const char* id : {"Report_01", "Report_03", "Report_05", "Report_06", "Report_08", "Report_09", "Report_10",
                           "Report_12", "Report_13", "Report_14", "Report_15", "Report_16", "Report_17", "Report_18",
                           "Report_20", "Report_21", "Report_04", "Report_07"}) {
        EXPECT_TRUE(templates::MakeShippedTemplate(QString::fromLatin1(id), gRptTemplateDir)) << id;
        grantPrint(QString::fromLatin1(id));
    }
    checkPostingTables();
    checkChannels();
    checkFeeItemBook();
    checkClassAnalyses();
    checkWholeSchool();
    checkClassBook();
    checkCorrectionsAndPassbook();
    checkFeeCalculationAnalysis();
    checkSecondMonthAnalyses();
    backUpChangeRestore();
}

// A newcomer on a new installation, logged in as Admin, opens every program of every category
// from the menu: a double click on its row opens its window through the program dispatch, with
// no message; a module program is started with its words. The programs the menu's catalogue
// leaves out are listed once a program row and Admin's rights name them; the two bank sites open
// the bank's address.
TEST_F(SchoolMonth, ANewcomerReachesEveryWindowFromTheMenu)
{
    install();
    ASSERT_FALSE(HasFatalFailure());
    saveInstitution();
    ASSERT_FALSE(HasFatalFailure());
    {
        QFile ini(root + QStringLiteral("/ExeFile/Dovura.ini"));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("VelmontBusinessAddress=https://ebank.velmont.example/\n");
    }
    const struct {
        const char* category;
        const char* id;
    } hidden[] = {{"Student", "StudentUpload"}, {"Student", "StudBankUpload"}, {"Student", "StudentDownload"},
                  {"Fee", "FeePdfDownload"},    {"Fee", "FeeBankUpload"},      {"Fee", "FeeResultPrint"},
                  {"Fee", "FeeResultDownload"}, {"Report", "Report_13"},       {"Report", "Report_14"},
                  {"Report", "Report_15"},      {"Report", "Report_16"}};
    int seq = 90;
    for (const auto& h : hidden) {
        exec(QStringLiteral("Insert Into ProgMaster (PROG_TYPE, DATA_SEQ, PROG_ID, PROG_DESC) Values (%1, %2, %3, %3)")
                 .arg(SqlLiteral(QString::fromLatin1(h.category)))
                 .arg(++seq)
                 .arg(SqlLiteral(QString::fromLatin1(h.id))));
        for (const char* right : {"A", "U", "D", "Q", "P"})
            exec(QStringLiteral("Insert Into UserProgFunc (USER_ID, PROG_ID, FUNC_ID) Values ('Admin', %1, '%2')")
                     .arg(SqlLiteral(QString::fromLatin1(h.id)), QLatin1String(right)));
    }
    LoadUserPrograms();
    // The first login imported the employee and income-expense tables, so their modules are listed.
    EXPECT_EQ(rows("Select Distinct PROG_TYPE From ProgMaster Order By PROG_TYPE"),
              (QStringList{"Backup", "Class", "Employee", "Fee", "Finance", "Permission", "Receive", "Report",
                           "Student", "Update"}));
    const QStringList modules = installModulePrograms();

    // Program id, the window it opens and the window's caption.
    const char* const expected[][3] = {
        {"ClassMaster", "frmClassMaster", "開班資料"},
        {"ClassAutoAdd", "frmClassAutoAdd", "升班作業"},
        {"CodeClassType", "frmCodeMatain", "班級類別代碼資料"},
        {"CodeClassGrade", "frmCodeMatain", "學年度學期代碼資料"},
        {"StudentMaster", "frmStudentMaster", "建立學生資料"},
        {"StudentClass", "frmStudentClass", "學生編班資料"},
        {"CodeSexType", "frmCodeMatain", "性別代碼資料"},
        {"StudentUpload", "frmStudentUpload", "產生學生資料上傳Velmont銀行"},
        {"StudBankUpload", "open", "https://ebank.velmont.example/"},
        {"StudentDownload", "frmStudentDownLoad", "Velmont銀行學生帳卡號檔案轉入"},
        {"FeeResult", "frmFeeResult", "學費計算資料"},
        {"FeeResultVirtualAcct", "frmFeeResultVirtualAcct", "產生虛擬帳號繳款帳單"},
        {"CodeFee", "frmCodeMatain", "收費項目代碼資料"},
        {"CodeAdjust", "frmCodeMatain", "費用調整原因代碼資料"},
        {"CodeBank", "frmCodeMatain", "銀行代碼資料"},
        {"CorpBankSetting", "frmCodeMatain", "幼稚園各銀行虛擬帳號設定資料"},
        {"FeePdfDownload", "frmFeePdfDownload", "下載PDF"},
        {"FeeBankUpload", "open", "https://ebank.velmont.example/"},
        {"FeeResultPrint", "frmFeeResultPrint", "收費單列印"},
        {"FeeResultDownload", "frmFeeResultDownLoad", "電子帳單授權檔案作業"},
        {"FeeReceive", "frmFeeReceive", "學校自收學費資料（依學生銷帳）"},
        {"FeeReceiveClass", "frmFeeReceiveClass", "學校自收學費資料（依班級整批銷帳）"},
        {"FeeReceiveUpdate", "frmFeeReceiveUpdate", "學校自收學費資料修改"},
        {"FeeReceiveDownLoad", "frmFeeReceiveVirtualAcct", "代收管道收費檔案轉入"},
        {"CodeReceive", "frmCodeMatain", "入帳來源代碼資料"},
        {"Report_01", "frmReportA", "每日入帳表列印"},
        {"Report_02", "frmReportA", "每月入帳表列印"},
        {"Report_03", "frmReportA", "每期入帳表列印"},
        {"Report_04", "frmReportB", "未銷帳（依學生）分析列印"},
        {"Report_05", "frmReportB", "未銷帳（依班級）分析列印"},
        {"Report_06", "frmReportB", "未銷帳（依班別）分析列印"},
        {"Report_07", "frmReportB", "已銷帳（依學生）分析列印"},
        {"Report_08", "frmReportB", "已銷帳（依班級）分析列印"},
        {"Report_09", "frmReportB", "已銷帳（依班別）分析列印"},
        {"Report_10", "frmReportB", "依學校整體分析列印"},
        {"Report_11", "frmReportD", "每月學費計算資料分析列印"},
        {"Report_12", "frmReportC", "依繳費來源(便利超商、銀行、郵局、學校自收、總表)分析列印"},
        {"Report_13", "frmReportC", "依繳費來源（便利超商）分析列印"},
        {"Report_14", "frmReportC", "依繳費來源（自動轉帳＆銀行代收）分析列印"},
        {"Report_15", "frmReportC", "依繳費來源（郵局代收）分析列印"},
        {"Report_16", "frmReportC", "依繳費來源（總表）分析列印"},
        {"Report_17", "frmReportB", "學校自收學費資料修改分析列印"},
        {"Report_18", "frmReportB", "班級學費已銷未銷總表列印"},
        {"Report_19", "frmReportB", "學費代收明細表列印"},
        {"Report_20", "frmReportB", "Ovra銀行存摺對帳表列印"},
        {"Report_21", "frmReportE", "依收費項目分析列印"},
        {"ProgBackup", "frmBackUp", "系統備份"},
        {"ProgRestore", "frmRestore", "系統還原"},
        {"UserMaster", "frmUserMaster", "使用者資料"},
        {"UserProgFunc", "frmUserProgFunc", "權限資料"},
        {"ProgUpdate", "frmSystemUpdate", "系統更新"}};
    QStringList wanted;
    for (const auto& e : expected)
        wanted << QString::fromUtf8(e[0]) + u'|' + QString::fromUtf8(e[1]) + u'|' + QString::fromUtf8(e[2]);

    // A module gets the user id (upper case) twice, the institution's branch "AA" and its name.
    for (const QString& m : modules)
        wanted << m + QStringLiteral("|module|ADMIN ADMIN AA 快樂幼兒園");
    wanted.sort();

    const QMap<QString, Reached> reached = openEveryProgram();
    QStringList got;
    for (auto it = reached.cbegin(); it != reached.cend(); ++it)
        got << it.key() + u'|' + it->window + u'|' + it->title;
    for (const QString& line : QString::fromUtf8(ReadFile(root + "/modules")).split(u'\n', Qt::SkipEmptyParts))
        got << line.section(u'|', 0, 0) + QStringLiteral("|module|") + line.section(u'|', 1);
    got.sort();
    EXPECT_EQ(got, wanted);
    expectNoDifference(got, wanted);
    // Every program of the catalogue was reached, each once.
    QStringList catalogue = rows("Select PROG_ID From ProgMaster");
    QStringList ids;
    for (const QString& line : got)
        ids << line.section(u'|', 0, 0);
    catalogue.sort();
    ids.sort();
    EXPECT_EQ(ids, catalogue);
}

// Every window the system is made of exists in the built programs with its caption: the windows
// the menu opens (above), the login and the menu, Corp's window, and the dialogs other windows
// open (pickers, searches, the bill dialogs, the fee changes, the student leaving and return),
// each opened through its registered name where it has one, else made as its opener makes it.
TEST_F(SchoolMonth, EveryWindowOfTheSystemExists)
{
    // Each window and its caption; nullptr where the caption is made from the program opened.
    const char* const windows[][2] = {
        {"frmBackUp", "系統備份"},
        {"frmBirthPrint", "慶生會壽星資料列印"},
        {"frmCalendarSelect", "請選擇一個日期"},
        {"frmCalendarYMSelect", "請選擇一個年月"},
        {"frmChangePassword", "變更密碼"},
        {"frmClassAutoAdd", "升班作業"},
        {"frmClassMaster", "開班資料"},
        {"frmClassMasterSelect", "請挑選一筆符合條件的班級資料"},
        {"frmCodeMatain", nullptr},
        {"frmCorpMaster", "Pelmora"},
        {"frmDueDateInput", "輸入繳款期限"},
        {"frmFeePdfDownload", "下載PDF"},
        {"frmFeeReceive", "學校自收學費資料（依學生銷帳）"},
        {"frmFeeReceiveClass", "學校自收學費資料（依班級整批銷帳）"},
        {"frmFeeReceiveDownLoad", "代收管道收費檔案轉入"},
        {"frmFeeReceiveUpdate", "學校自收學費資料修改"},
        {"frmFeeReceiveVirtualAcct", "代收管道收費檔案轉入"},
        {"frmFeeResult", "學費計算資料"},
        {"frmFeeResultChnAmt", "收費金額變更"},
        {"frmFeeResultChnCode", "收費項目變更"},
        {"frmFeeResultDownLoad", "電子帳單授權檔案作業"},
        {"frmFeeResultPrint", "收費單列印"},
        {"frmFeeResultUpload", "產生電子帳單上傳至Velmont銀行"},
        {"frmFeeResultVirtualAcct", "產生虛擬帳號繳款帳單"},
        {"frmFeeResultVirtualBank", "設定代收銀行"},
        {"frmFeeResultVirtualCombineCond", "請挑選要放在同一帳單的收費項目"},
        {"frmFeeResultVirtualPrint", "列印代收繳款單據"},
        {"frmFeeResultVirtualRemk", "請輸入電子帳單上相關人員的【職稱】、【姓名】及【備註】"},
        {"frmLogin", "Fenwarra"},
        {"frmMenu", "Fenwarra"},
        {"frmRemark", "請輸入【常用備註】"},
        {"frmReportA", nullptr},
        {"frmReportB", nullptr},
        {"frmReportC", nullptr},
        {"frmReportD", "每月學費計算資料分析列印"},
        {"frmReportE", "依收費項目分析列印"},
        {"frmRestore", "系統還原"},
        {"frmStudentClass", "學生編班資料"},
        {"frmStudentDownLoad", "Velmont銀行學生帳卡號檔案轉入"},
        {"frmStudentEnd", "學生離校作業"},
        {"frmStudentMaster", "建立學生資料"},
        {"frmStudentMasterBrowse", "學生資料瀏覽"},
        {"frmStudentReback", "學生復學作業"},
        {"frmStudentUpload", "產生學生資料上傳Velmont銀行"},
        {"frmSystemUpdate", "系統更新"},
        {"frmUserMaster", "使用者資料"},
        {"frmUserMasterBrowse", "使用者資料瀏覽"},
        {"frmUserProgFunc", "權限資料"}};
    install();
    ASSERT_FALSE(HasFatalFailure());
    QMap<QString, QString> found;  // window class -> caption as shown
    CloseDatabase();
    {
        frmCorpMaster corp;
        ASSERT_TRUE(corp.Form_Load());
        showWindow(&corp);
        found.insert(QString::fromLatin1(corp.metaObject()->className()), corp.windowTitle());
    }
    saveInstitution();
    ASSERT_FALSE(HasFatalFailure());
    for (QWidget* w : {static_cast<QWidget*>(login.get()), static_cast<QWidget*>(login->menu())})
        found.insert(QString::fromLatin1(w->metaObject()->className()), w->windowTitle());
    installModulePrograms();
    openEveryProgram(&found);

    // The dialogs the windows open, by their registered names.
    rec.onModal = [&](QDialog* d) {
        showWindow(d);
        found.insert(QString::fromLatin1(d->metaObject()->className()), d->windowTitle());
        d->close();
        return int(QDialog::Rejected);
    };
    for (const auto& w : windows) {
        const QString name = QString::fromLatin1(w[0]);
        if (!found.contains(name) && IsWindowBuilt(name)) {
            rec.clear();
            OpenWindow(name, name);
            EXPECT_EQ(rec.shown.size(), 1) << name << ": " << rec.texts().join('|');
        }
    }
    rec.onModal = {};
    // Those made by their openers themselves.
    const QList<std::function<QDialog*()>> made = {
        [] { return new frmCalendarSelect(nullptr, QDate(2024, 9, 5)); },
        [] { return new frmCalendarYMSelect(nullptr, QDate(2024, 9, 5)); },
        [] { return new frmDueDateInput; },
        [] { return new frmFeeResultVirtualBank; },
        [] { return new frmFeeResultVirtualCombineCond; },
        [] { return new frmFeeResultVirtualRemk; },
        [] { return new frmRemark; },
        [] { return new frmFeeResultChnCode; },
        [] { return new frmFeeResultChnAmt; },
        [] { return new frmUserMasterBrowse; }};
    for (const auto& make : made) {
        rec.clear();
        std::unique_ptr<QDialog> d(make());
        showWindow(d.get());
        const QString name = QString::fromLatin1(d->metaObject()->className());
        EXPECT_FALSE(found.contains(name)) << name << " is opened by its name";
        found.insert(name, d->windowTitle());
        EXPECT_TRUE(rec.shown.isEmpty()) << name << ": " << rec.texts().join('|');
    }

    QStringList missing;
    for (const auto& w : windows) {
        const QString name = QString::fromLatin1(w[0]);
        if (!found.contains(name))
            missing << name;
        else if (w[1])
            EXPECT_EQ(found.value(name), QString::fromUtf8(w[1])) << name;
        else
            EXPECT_FALSE(found.value(name).isEmpty()) << name;
    }
    EXPECT_EQ(missing, QStringList{});
}

// Every window at its own size with the shipped font shows its texts whole: Corp, the login, the
// menu, and each window the menu opens (every category), with the dialogs they open first; its
// lists and grids too, headings and cells, over a small school, with the enrolment of its class
// and the bills of its month loaded.
TEST_F(SchoolMonth, EveryWindowShowsItsTextsWhole)
{
    install();
    ASSERT_FALSE(HasFatalFailure());
    QStringList problems;
    CloseDatabase();
    {
        frmCorpMaster corp;
        ASSERT_TRUE(corp.Form_Load());
        corp.show();
        QApplication::processEvents();
        problems << LayoutProblems(&corp);
    }
    saveInstitution();
    ASSERT_FALSE(HasFatalFailure());
    fillSmallSchool();
    ASSERT_FALSE(HasFatalFailure());
    frmMenu* menu = login->menu();
    menu->show();
    QApplication::processEvents();
    problems << LayoutProblems(menu);

    auto* grid = menu->findChild<QTableWidget*>("grdPROG");
    ASSERT_TRUE(grid);
    rec.onModal = [&](QDialog* d) {
        d->show();
        QApplication::processEvents();
        problems << LayoutProblems(d);
        d->close();
        return int(QDialog::Rejected);
    };
    for (const char* category : {"Class", "Student", "Fee", "Receive", "Report", "Backup", "Permission", "Update"}) {
        menu->CategoryClick(QString::fromLatin1(category));
        for (int r = 0; r < grid->rowCount(); ++r) {
            grid->setCurrentCell(r, 1);
            menu->grdPROG_DblClick();
        }
    }
    rec.onModal = {};
    // The class pick list of the "..." buttons.
    {
        frmClassMasterSelect pick;
        pick.show();
        QApplication::processEvents();
        problems << LayoutProblems(&pick);
    }
    // The enrolment of the class, and the bills of the month reloaded.
    {
        frmStudentClass w;
        showWindow(&w);
        w.findChild<QLineEdit*>("txtCLASS_NO")->setText("K1");
        w.txtCLASS_NO_LostFocus();
        ASSERT_EQ(gDetailData.cell(1, FieldIndex("BIRTH_DATE") + 1), "108/01/15");
        problems << LayoutProblems(&w);
    }
    {
        frmFeeResultVirtualAcct bills;
        showWindow(&bills);
        for (const auto& [name, text] : {std::pair{"txtFEE_YM_YY", "113"}, std::pair{"txtFEE_YM_MM", "9"}}) {
            bills.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
            leave(bills.findChild<QLineEdit*>(QString::fromLatin1(name)));
        }
        QTest::mouseClick(bills.findChild<QPushButton*>("cmdReLoad"), Qt::LeftButton);
        ASSERT_EQ(gDetailData.cell(1, FieldIndex("CLASS_NAME_CHI") + 1), "小班蘋果班") << rec.texts().join('|');
        QApplication::processEvents();
        problems << LayoutProblems(&bills);
    }
    problems.removeDuplicates();
    // The fee-calculation analysis is locked to the height of its boxes: its line buttons lie
    // below that edge on purpose, never seen but still reached with Tab.
    for (const char* button : {"cmdADD_LINE", "cmdDEL_LINE"})
        problems.removeOne(QStringLiteral("frmReportD: QPushButton %1 reaches past the window's edge").arg(QLatin1String(button)));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n');
}

// The maker's update on the installation's own file server: a new Dovura and a new program. The
// update window fetches and checks them and starts the launcher, which runs DownLoad and starts
// the new Dovura; the office then logs in as before.
TEST_F(SchoolMonth, AnUpdateFromTheFileServerThroughTheWindowTheLauncherAndDownLoad)
{
    install();
    ASSERT_FALSE(HasFatalFailure());
    saveInstitution();
    ASSERT_FALSE(HasFatalFailure());
    const QString exe = root + QStringLiteral("/ExeFile/");
    ASSERT_TRUE(QFile::copy(UPDATE_EXE, exe + "Update"));
    ASSERT_TRUE(QFile::copy(DOWNLOAD_EXE, exe + "DownLoad"));
    ASSERT_TRUE(QFile::copy(Maker().publicKey, exe + "update-key.pub"));
    // Each Dovura writes who it is and its arguments beside the installation.
    WriteFile(exe + "Dovura", "#!/bin/sh\nprintf 'old %s' \"$*\" > \"$(dirname \"$0\")/../started\"\n", true);
    const QByteArray newDovura = "#!/bin/sh\nprintf 'new %s' \"$*\" > \"$(dirname \"$0\")/../started\"\n";
    WriteFile(root + QStringLiteral("/更新/本機/Dovura.txt"), "20240301\r\n\\\r\nDovura\r\n");
    const QString server = root + QStringLiteral("/FileServer/Fendrel/Data/系統更新/");
    const QList<QPair<QString, QByteArray>> offered = {{"Dovura.txt", "20240901\r\n\\\r\nDovura\r\n"},
                                                       {"Dovura", newDovura},
                                                       {"Report.txt", "20240901\r\n\\\r\nReport.exe\r\n"},
                                                       {"Report.exe", "the new report program"}};
    for (const auto& [name, content] : offered)
        WriteFile(server + name, content);
    // The maker signs the folder with its command.
    SignUpdateWithScript(server, 20240901);
    // The updater's programs find the installation through the per-user record and keep their
    // locks and messages in this test's folders.
    const QString config = tmp.path() + QStringLiteral("/config"), runtime = tmp.path() + QStringLiteral("/run");
    WriteFile(config + "/Dravik/Fenwarra.conf", "[General]\nInstallPath=" + root.toUtf8() + "\n");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString log = tmp.path() + QStringLiteral("/messages.txt");
    const QList<QPair<const char*, QString>> env = {
        {"XDG_CONFIG_HOME", config}, {"XDG_RUNTIME_DIR", runtime}, {"DOVURA_MESSAGE_LOG", log}};
    QList<QPair<const char*, QByteArray>> saved;
    for (const auto& [name, value] : env) {
        saved.append({name, qgetenv(name)});
        qputenv(name, value.toUtf8());
    }
    {
        frmSystemUpdate w;
        showWindow(&w);
        rec.clear();
        w.findChild<QPushButton*>("cmdOK")->click();
        EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|');
        EXPECT_EQ(ended, 1);  // Dovura ends so that its files can be replaced
    }
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(root + "/started") && t.elapsed() < 30000)
        QThread::msleep(50);
    for (const auto& [name, value] : saved)
        qputenv(name, value);

    EXPECT_EQ(ReadFile(root + "/started"), QByteArray("new RESTART"));
    EXPECT_EQ(ReadFile(exe + "Dovura"), newDovura);
    EXPECT_TRUE(QFileInfo(exe + "Dovura").isExecutable());
    EXPECT_EQ(ReadFile(exe + "Report.exe"), QByteArray("the new report program"));
    EXPECT_EQ(ReadFile(root + QStringLiteral("/更新/本機/Dovura.txt")), QByteArray("20240901\r\n\\\r\nDovura\r\n"));
    EXPECT_EQ(ReadFile(root + QStringLiteral("/更新/本機/Report.txt")), QByteArray("20240901\r\n\\\r\nReport.exe\r\n"));
    EXPECT_EQ(ReadFile(exe + "update-version"), QByteArray("version 20240901\n"));
    EXPECT_EQ(QString::fromUtf8(ReadFile(log)).split(u'\n', Qt::SkipEmptyParts),
              QStringList{MessageLogLine(QStringLiteral("更新程式"), QStringLiteral("更新完畢！"))});

    // The installation still starts: the login opens the menu over the school's data.
    logIn();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(fetch("Select CORP_NAME_CHI From CorpMaster"), QStringLiteral("快樂幼兒園"));
}
