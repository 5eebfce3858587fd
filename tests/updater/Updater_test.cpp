#include "UpdateSignature.h"
#include "TempDir.h"
#include "UpdateSigning.h"
#include "basDownLoad.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(UpdateSignatures, OnlyTheMakersSignatureOfTheWholeFilePasses)
{
    TempDir dir;
    const QString file = dir.file("Dovura");
    struct Case {
        const char* name;
        std::function<void()> spoil;
        QString key;
        bool valid;
    } cases[] = {
        {"signed by the maker", [] {}, Maker().publicKey, true},
        {"signed with the openssl tool", [&] { SignFileWithTool(file); }, Maker().publicKey, true},
        {"one byte changed", [&] { WriteFile(file, "prograM bytes\n"); }, Maker().publicKey, false},
        {"a byte added", [&] { WriteFile(file, "program bytes\n\n"); }, Maker().publicKey, false},
        {"no signature", [&] { QFile::remove(file + ".sig"); }, Maker().publicKey, false},
        {"a signature cut short", [&] { WriteFile(file + ".sig", ReadFile(file + ".sig").left(63)); }, Maker().publicKey, false},
        {"signed by another maker", [&] { SignFile(file, OtherMaker()); }, Maker().publicKey, false},
        {"checked against another key", [] {}, OtherMaker().publicKey, false},
        {"no key installed", [] {}, dir.file("missing.pub"), false},
        {"the private key given as the key", [] {}, Maker().privateKey, false},
        {"a key file that is no key", [&] { WriteFile(dir.file("junk.pub"), "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"); },
         dir.file("junk.pub"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(file, "program bytes\n");
        SignFile(file);
        c.spoil();
        EXPECT_EQ(VerifyUpdateFile(file, c.key), c.valid);
    }
    WriteFile(file, "");
    SignFile(file);
    EXPECT_TRUE(VerifyUpdateFile(file, Maker().publicKey)) << "an empty file";
    WriteFile(file, "x");
    EXPECT_FALSE(VerifyUpdateFile(file, Maker().publicKey)) << "the empty file's signature";
}

TEST(UpdaterSource, ProgramFilesAndDescriptorsInNameOrder)
{
    TempDir dir;
    const QString s = dir.path() + "/src";
    WriteFile(s + "/Dovura", "p", true);
    WriteFile(s + "/Report.EXE", "p");
    WriteFile(s + "/Corp", "p", true);
    WriteFile(s + "/notes.md", "data");
    WriteFile(s + "/Dovura.TXT", "d", true);
    WriteFile(s + "/Corp.txt", "d");
    WriteFile(s + "/Dovura.sig", "s", true);
    WriteFile(s + "/DownLoad", "updater", true);
    WriteFile(s + "/download.exe", "updater");
    WriteFile(s + "/DownLoad.TXT", "updater's descriptor");
    WriteFile(s + "/DownLoad2", "a copy under another name", true);
    WriteFile(s + "/update-key.pub", "key", true);
    WriteFile(s + "/.Dovura.part", "p", true);
    QDir().mkpath(s + "/Tools.exe");
    QFile::link(s + "/Dovura", s + "/Linked");
    const updater::SourceFiles f = updater::ListSourceFolder(s);
    EXPECT_EQ(f.programs, QStringList({"Corp", "Dovura", "DownLoad2", "Report.EXE"}));
    EXPECT_EQ(f.descriptors, QStringList({"Corp.txt", "Dovura.TXT"}));
}
