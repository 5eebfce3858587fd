/*
 * Writes ini files into a test installation and reads them back by setting name, which pins how
 * values are parsed, which lines the installed file must carry and how seconds become a
 * millisecond budget. A test first puts its file at SettingsFilePath() and then reads, in a
 * fixture object of its own that supplies root and tmp. Choices remembered per window take another
 * path, through QSettings into a file under tmp.
 */
#include "InstallFixture.h"
#include "MenuStartChecks.h"
#include "Settings.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>

namespace {
// Only TheShippedFileHoldsEverySetting loops over these names, so a new setting is checked there
// once it is added here.
const QStringList kSettingNames = {
    QStringLiteral("ServerAddress"),     QStringLiteral("VelmontBankNo"),      QStringLiteral("OvraBankNo"),
    QStringLiteral("VelmontWebAddress"), QStringLiteral("OvraWebAddress"),     QStringLiteral("VelmontBusinessAddress"),
    QStringLiteral("PortalWebAddress"),  QStringLiteral("PartnerWebAddress"),  QStringLiteral("VelmontMailAddress"),
    QStringLiteral("PostalGiroAccount"), QStringLiteral("AdminStartPassword"),
};
}

using SettingsStore = InstallFixture;

TEST_F(SettingsStore, SettingsAreReadByNameFromTheProgramFolder)
{
    EXPECT_EQ(SettingsFilePath(), root + QStringLiteral("/ExeFile/Dovura.ini"));
    EXPECT_EQ(ReadSetting(QStringLiteral("VelmontBankNo")), QString());  // no file yet
    QFile f(SettingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Settings]\nVelmontBankNo=123\nVelmontWebAddress=https://bank.example/教育\nPostalGiroAccount=00012345\n");
    f.close();
    EXPECT_EQ(ReadSetting(QStringLiteral("VelmontBankNo")), QStringLiteral("123"));
    EXPECT_EQ(ReadSetting(QStringLiteral("VelmontWebAddress")), QStringLiteral("https://bank.example/教育"));
    // The value stays text: taken as a number, 00012345 would lose its three leading zeros.
    EXPECT_EQ(ReadSetting(QStringLiteral("PostalGiroAccount")), QStringLiteral("00012345"));
    EXPECT_EQ(ReadSetting(QStringLiteral("OvraBankNo")), QString());
}

TEST_F(SettingsStore, ValuesAreReadExactlyAsWritten)
{
    QFile f(SettingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text starts with a UTF-8 byte order mark and has CRLF line ends. AdminStartPassword
    // stands in two sections, and the read must give ab;c#d from [Settings], not other. The
    // character after \xBF must not be a hex digit, or it would become part of the escape.
    f.write("\xEF\xBB\xBF; comment\r\n[Other]\r\nAdminStartPassword=other\r\n[Settings]\r\n"
            "# another comment\r\n"
            "PartnerWebAddress=https://partner.example/?a=1,2\r\n"
            "AdminStartPassword=ab;c#d\r\n"
            "ServerAddress = file:D:\\Fendrel\\Server \r\n"
            "VelmontMailAddress=\"edu@bank.example\"\r\n"
            "OvraBankNo=\r\n");
    f.close();
    // The comma is data here; QSettings' own ini reader would split this value into a list of two
    // strings.
    EXPECT_EQ(ReadSetting(QStringLiteral("PartnerWebAddress")), QStringLiteral("https://partner.example/?a=1,2"));
    EXPECT_EQ(ReadSetting(QStringLiteral("AdminStartPassword")), QStringLiteral("ab;c#d"));
    // Blanks around the name and the value go, while each backslash stays a plain character and
    // starts no escape.
    EXPECT_EQ(ReadSetting(QStringLiteral("ServerAddress")), QStringLiteral("file:D:\\Fendrel\\Server"));
    EXPECT_EQ(ReadSetting(QStringLiteral("VelmontMailAddress")), QStringLiteral("edu@bank.example"));
    EXPECT_EQ(ReadSetting(QStringLiteral("OvraBankNo")), QString());
    EXPECT_EQ(ReadSetting(QStringLiteral("VelmontBankNo")), QString());
}

TEST_F(SettingsStore, TheShippedFileHoldsEverySetting)
{
    const QString shipped = QStringLiteral(DOVURA_SOURCE_DIR "/install/ExeFile/Dovura.ini");
    ASSERT_TRUE(QFile::copy(shipped, SettingsFilePath()));
    const QString postal = QStringLiteral("PostalGiroAccount");
    for (const QString& name : kSettingNames) {
        if (name == postal)
            continue;
        EXPECT_FALSE(ReadSetting(name).isEmpty()) << name.toStdString();
    }
    EXPECT_EQ(ReadSetting(QStringLiteral("VelmontBankNo")).size(), 3);
    EXPECT_EQ(ReadSetting(QStringLiteral("OvraBankNo")).size(), 3);
    // The school's own post-office account: the line is there to fill in, with no account made up.
    QFile f(shipped);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // ReadSetting gives the same empty result for a blank line and a missing one, so the raw text
    // is searched instead. The multiline option lets ^ and $ match at each line, and \s* takes up
    // a carriage return.
    const QRegularExpression emptyLine(QStringLiteral("^PostalGiroAccount=\\s*$"),
                                       QRegularExpression::MultilineOption);
    EXPECT_TRUE(emptyLine.match(QString::fromUtf8(f.readAll())).hasMatch());
    EXPECT_EQ(ReadSetting(postal), QString());
    EXPECT_TRUE(ReadSetting(QStringLiteral("VelmontBusinessAddress")).endsWith(u'/'));
    // The shipped file server is a folder of the installation itself.
    EXPECT_TRUE(ReadSetting(QStringLiteral("ServerAddress")).startsWith(QStringLiteral("file:")));
}

TEST_F(SettingsStore, TimeLimitsInSeconds)
{
    QFile f(SettingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Settings]\nA=7\nB=0\nC=-3\nD=ten\nE= 12 \n");
    f.close();
    EXPECT_EQ(ReadSecondsSettingMs(QStringLiteral("A"), 20), 7000);
    // Zero, a negative number and a word all fall back to the default: 20 seconds, or 20000 ms.
    EXPECT_EQ(ReadSecondsSettingMs(QStringLiteral("B"), 20), 20000);
    EXPECT_EQ(ReadSecondsSettingMs(QStringLiteral("C"), 20), 20000);
    EXPECT_EQ(ReadSecondsSettingMs(QStringLiteral("D"), 20), 20000);
    EXPECT_EQ(ReadSecondsSettingMs(QStringLiteral("E"), 20), 12000);
    EXPECT_EQ(ReadSecondsSettingMs(QStringLiteral("Missing"), 180), 180000);
}

// The file says the limits of the start's checks and of the import's fetch, as the programs
// take them when the lines are gone.
TEST_F(SettingsStore, TheShippedFileStatesTheServerTimeLimits)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(DOVURA_SOURCE_DIR "/install/ExeFile/Dovura.ini"), SettingsFilePath()));
    // The constants, the shipped lines and the milliseconds below must agree, so a new limit is
    // changed in all three.
    EXPECT_EQ(ReadSetting(QStringLiteral("StartCheckTimeoutSeconds")), QString::number(kStartCheckTimeoutSeconds));
    EXPECT_EQ(ReadSetting(QStringLiteral("ImportTimeoutSeconds")), QString::number(kImportTimeoutSeconds));
    EXPECT_EQ(StartCheckBudgetMs(), 20000);
    EXPECT_EQ(ImportFetchBudgetMs(), 180000);
}

TEST_F(SettingsStore, RememberedChoicesArePerUserAndPerWindow)
{
    // setPath affects only QSettings objects made after it, so it comes before the first read; it
    // holds for the whole process.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
    EXPECT_EQ(GetRemembered(QStringLiteral("frmFeeResult"), QStringLiteral("Month")), QString());
    EXPECT_EQ(GetRemembered(QStringLiteral("frmFeeResult"), QStringLiteral("Month"), QStringLiteral("d")), QStringLiteral("d"));
    SaveRemembered(QStringLiteral("frmFeeResult"), QStringLiteral("Month"), QStringLiteral("202405"));
    SaveRemembered(QStringLiteral("frmPrint"), QStringLiteral("Month"), QStringLiteral("202312"));
    EXPECT_EQ(GetRemembered(QStringLiteral("frmFeeResult"), QStringLiteral("Month")), QStringLiteral("202405"));
    EXPECT_EQ(GetRemembered(QStringLiteral("frmPrint"), QStringLiteral("Month")), QStringLiteral("202312"));
    // On Unix the native format is an ini file at organization/application.conf, and the window
    // name becomes the key's section.
    QSettings raw(tmp.path() + QStringLiteral("/Dovura/Dovura.conf"), QSettings::IniFormat);
    EXPECT_EQ(raw.value(QStringLiteral("frmFeeResult/Month")).toString(), QStringLiteral("202405"));
}
