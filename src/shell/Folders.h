#pragma once
// The installation's folder layout, the file server's folder paths and the per-user work folders.
// Every local folder sits under the installation root, the parent of the program folder.
#include <QString>

// The folder of the running program (ExeFile in an installation). Tests point it elsewhere.
QString ProgramFolder();
void SetProgramFolder(const QString& folder);  // empty: back to the running program's folder
// Parent of the program folder.
QString InstallRoot();
// A path under the installation root, e.g. InstallPath("Database/Dovura.mdb").
QString InstallPath(const QString& relative);

// Names of the installation's folders.
namespace FolderName {
inline const QString ExeFile = QStringLiteral("ExeFile");
inline const QString Database = QStringLiteral("Database");
inline const QString Report = QStringLiteral("Report");
inline const QString Help = QStringLiteral("說明");
inline const QString RptTemplate = QStringLiteral("報表格式");
inline const QString RptOutput = QStringLiteral("分析報表");
inline const QString Pdf = QStringLiteral("Velmont銀行電子繳費單PDF");
inline const QString Update = QStringLiteral("更新");
inline const QString UpdServer = QStringLiteral("更新/伺服器");
inline const QString UpdLocal = QStringLiteral("更新/本機");
inline const QString UpdNew = QStringLiteral("更新/本次更新");
inline const QString Upload = QStringLiteral("上傳");
inline const QString StudUpload = QStringLiteral("上傳/學生資料上傳");
inline const QString FeeUpload = QStringLiteral("上傳/學費資料上傳");
inline const QString Download = QStringLiteral("下載");
inline const QString StudDownload = QStringLiteral("下載/學生資料下載");
inline const QString AuthDownload = QStringLiteral("下載/授權資料下載");
inline const QString PayDownload = QStringLiteral("下載/收款資料下載");
inline const QString VelmontPay = QStringLiteral("銷帳資料");
inline const QString VelmontDone = QStringLiteral("銷帳資料/已銷帳資料");
inline const QString OvraPay = QStringLiteral("銷帳資料/Ovra銀行");
inline const QString OvraDone = QStringLiteral("銷帳資料/Ovra銀行/已銷帳資料");
inline const QString Partner = QStringLiteral("Kestova");
}  // namespace FolderName

// Sets gServerAddr (the setting ServerAddress) and the server and local folder variables.
// Local folders end with "/", server folders keep their server form ending with "\".
void InitServerPaths();
// The file server's address: a "file:" address with a relative path (the shipped
// "file:FileServer") names a folder under the installation root; others stay as written.
QString ResolveServerAddress(const QString& address);

// Makes the installation root owner-only and creates the missing folders of the login list,
// parents first. On a folder that cannot be created: message "無法建立資料夾：" with the path
// (title "注意") and false.
bool EnsureWorkFolders();

// Menu start: sets the seven menu folder variables (no trailing separator) and creates the two
// report folders when missing, ignoring errors.
void InitMenuFolders();

// Per-user private folders (owner-only permissions), created when missing.
// WorkDataFolder() holds the fee-slip work database, ReportDataFolder() the student-card one.
QString WorkDataFolder();
QString ReportDataFolder();
// Creates (when missing) a folder readable and writable by its owner only; false on failure.
bool EnsurePrivateFolder(const QString& path);
