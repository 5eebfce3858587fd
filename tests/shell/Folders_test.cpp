/*
 * Checks the paths the program works out for server and local folders, and the folders it creates
 * on disk. InstallFixture supplies a temporary installation, so expected local paths are built
 * from its root. InitServerPaths and InitMenuFolders fill globals that are compared as text, while
 * EnsureWorkFolders is judged by the folders found afterwards and by the messages the recorder
 * holds. The skeleton test looks at the source tree instead.
 */
#include "InstallFixture.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {
// Names relative to the installation root, shared by the login test and the skeleton test. A
// folder left out here is covered by neither loop, so the list has to grow with the work folders.
QStringList loginFolders()
{
    using namespace FolderName;
    return {RptTemplate, RptOutput, Pdf, Update, UpdServer, UpdLocal, UpdNew, Upload, StudUpload, FeeUpload,
            Download, StudDownload, AuthDownload, PayDownload, VelmontPay, VelmontDone, OvraPay, OvraDone};
}
}  // namespace

using Folders = InstallFixture;

TEST_F(Folders, ServerPathsAndLocalFolders)
{
    // The address must be in the settings before InitServerPaths runs. Nothing else is written
    // there, so the D: paths expected below do not come from the settings.
    QFile f(SettingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Settings]\nServerAddress=https://files.example\n");
    f.close();
    InitServerPaths();
    EXPECT_EQ(gServerAddr, QStringLiteral("https://files.example"));
    EXPECT_EQ(gSrvPdfDir, QStringLiteral("D:\\Fendrel\\Data\\電子繳費單PDF\\"));
    EXPECT_EQ(gSrvUpdateDir, QStringLiteral("D:\\Fendrel\\Data\\系統更新\\"));
    EXPECT_EQ(gSrvVelmontDir, QStringLiteral("D:\\Fendrel\\"));
    EXPECT_EQ(gSrvOvraDir, QStringLiteral("D:\\Fendrel-Ovra\\"));
    const QString r = root + u'/';
    EXPECT_EQ(gPdfDir, r + QStringLiteral("Velmont銀行電子繳費單PDF/"));
    EXPECT_EQ(gUpdServerDir, r + QStringLiteral("更新/伺服器/"));
    EXPECT_EQ(gUpdLocalDir, r + QStringLiteral("更新/本機/"));
    EXPECT_EQ(gUpdNewDir, r + QStringLiteral("更新/本次更新/"));
    EXPECT_EQ(gVelmontPayDir, r + QStringLiteral("銷帳資料/"));
    EXPECT_EQ(gVelmontDoneDir, r + QStringLiteral("銷帳資料/已銷帳資料/"));
    EXPECT_EQ(gOvraPayDir, r + QStringLiteral("銷帳資料/Ovra銀行/"));
    EXPECT_EQ(gOvraDoneDir, r + QStringLiteral("銷帳資料/Ovra銀行/已銷帳資料/"));

    InitMenuFolders();
    // These globals carry no closing slash, unlike the ones filled by InitServerPaths, so code
    // joining a file name to them has to add the separator.
    EXPECT_EQ(gStudUploadDir, r + QStringLiteral("上傳/學生資料上傳"));
    EXPECT_EQ(gFeeUploadDir, r + QStringLiteral("上傳/學費資料上傳"));
    EXPECT_EQ(gStudDownloadDir, r + QStringLiteral("下載/學生資料下載"));
    EXPECT_EQ(gAuthDownloadDir, r + QStringLiteral("下載/授權資料下載"));
    EXPECT_EQ(gPayDownloadDir, r + QStringLiteral("下載/收款資料下載"));
    EXPECT_EQ(gRptTemplateDir, r + QStringLiteral("報表格式"));
    EXPECT_EQ(gRptOutputDir, r + QStringLiteral("分析報表"));
    // The fixture makes only ExeFile and Database, so these two were created by the calls above.
    EXPECT_TRUE(QFileInfo(gRptTemplateDir).isDir());
    EXPECT_TRUE(QFileInfo(gRptOutputDir).isDir());
}

TEST_F(Folders, ServerAddressNamingALocalFolder)
{
    // A relative file: address is taken from the installation root, so file:FileServer becomes the
    // URL of root/FileServer. An absolute one and another scheme come back unchanged.
    EXPECT_EQ(ResolveServerAddress(QStringLiteral("file:FileServer")),
              QUrl::fromLocalFile(root + QStringLiteral("/FileServer")).toString());
    EXPECT_EQ(ResolveServerAddress(QStringLiteral("file:///srv/files")), QStringLiteral("file:///srv/files"));
    EXPECT_EQ(ResolveServerAddress(QStringLiteral("sftp://files.example")), QStringLiteral("sftp://files.example"));
}

TEST_F(Folders, LoginCreatesTheMissingFoldersAndLeavesTheOthers)
{
    InitServerPaths();
    QDir().mkpath(root + QStringLiteral("/更新/本機"));
    // This marker shows that an existing folder keeps its contents.
    QFile keep(root + QStringLiteral("/更新/本機/Update.ini"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("x");
    keep.close();
    ASSERT_TRUE(EnsureWorkFolders());
    for (const QString& f : loginFolders())
        EXPECT_TRUE(QFileInfo(InstallPath(f)).isDir()) << f.toStdString();
    EXPECT_TRUE(QFileInfo::exists(keep.fileName()));
    ASSERT_TRUE(EnsureWorkFolders());  // everything there: nothing to do
    EXPECT_TRUE(rec.shown.isEmpty());
}

// The root holds the school's workbooks, bills and lists: the login makes it the owner's alone.
TEST_F(Folders, LoginMakesTheInstallationRootTheOwnersAlone)
{
    // Starting from mode 0755 makes the test fail unless the login takes the group and other
    // rights away, ending at 0700.
    ASSERT_TRUE(QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(EnsureWorkFolders());
    // Qt also reports the current user's rights as separate flags, so the mask keeps only the
    // owner, group and other bits for the comparison.
    EXPECT_EQ(QFileInfo(root).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                               QFile::WriteOther | QFile::ExeOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(Folders, AFolderThatCannotBeCreatedIsReported)
{
    // The Velmont and Ovra payment folders and their done folders lie at or beneath this name, so
    // four folders cannot be made, yet one message is expected.
    QFile blocker(root + QStringLiteral("/銷帳資料"));  // a file where the folder belongs
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(EnsureWorkFolders());
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.startsWith(QStringLiteral("無法建立資料夾："))) << rec.shown[0].text.toStdString();
    EXPECT_TRUE(rec.shown[0].text.contains(QStringLiteral("銷帳資料")));
}

// The first folder blocked: every later one is made all the same, and the message lists each
// folder that could not be made.
TEST_F(Folders, OneBlockedFolderLeavesNoOtherMissing)
{
    for (const QString& name : {FolderName::RptTemplate, FolderName::Update}) {
        QFile blocker(InstallPath(name));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(EnsureWorkFolders());
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.contains(FolderName::RptTemplate));
    EXPECT_TRUE(rec.shown[0].text.contains(FolderName::Update));
    for (const QString& name : {FolderName::RptOutput, FolderName::Upload, FolderName::PayDownload,
                                FolderName::VelmontDone, FolderName::OvraDone})
        EXPECT_TRUE(QFileInfo(InstallPath(name)).isDir()) << name.toStdString();
}

TEST_F(Folders, TheInstallationSkeletonHasThePartsFolders)
{
    // DOVURA_SOURCE_DIR has to be a string literal, because it is joined to the literal that
    // follows it.
    const QString skeleton = QStringLiteral(DOVURA_SOURCE_DIR "/install/");
    QStringList all = loginFolders();
    all << FolderName::ExeFile << FolderName::Database << FolderName::Report << FolderName::Help;
    for (const QString& f : all)
        EXPECT_TRUE(QFileInfo(skeleton + f).isDir()) << f.toStdString();
    EXPECT_TRUE(QFileInfo(skeleton + QStringLiteral("ExeFile/Connect.txt")).isFile());
}

TEST_F(Folders, WorkFoldersArePrivateToTheUser)
{
    // Test mode moves the standard locations away from the user's real folders. It holds for the
    // whole process, so it is switched off at the end; the checks between are EXPECTs, which do
    // not leave the test early.
    QStandardPaths::setTestModeEnabled(true);
    for (const QString& path : {WorkDataFolder(), ReportDataFolder()}) {
        EXPECT_TRUE(QFileInfo(path).isDir()) << path.toStdString();
        EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                   QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                  QFile::Permissions());
    }
    EXPECT_TRUE(WorkDataFolder().endsWith(QStringLiteral("/QelWork")));
    EXPECT_TRUE(ReportDataFolder().endsWith(QStringLiteral("/qeleducwk")));
    QStandardPaths::setTestModeEnabled(false);
}
