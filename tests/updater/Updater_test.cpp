/*
 * Checks which signatures, lists and file names the updater accepts, and where it will put a file.
 * The larger tests are tables whose loops run the same checks on every case, with SCOPED_TRACE
 * adding the case's name to a failure. Where cases change files, the loop first rebuilds the
 * starting state and then runs the case's callback, so one case does not inherit the damage of
 * another.
 */
#include "FileReplace.h"
#include "UpdateList.h"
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
        // Runs after the file has been written and signed by Maker, so an empty callback leaves a
        // good signature in place.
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
        // Writing and signing afresh undoes the last case, such as a removed or foreign signature.
        // The spoiling must come after SignFile, or the new signature would cover the changed
        // bytes.
        WriteFile(file, "program bytes\n");
        SignFile(file);
        c.spoil();
        EXPECT_EQ(VerifyUpdateFile(file, c.key), c.valid);
    }
    // Zero bytes are a valid message, so empty content must not be taken for a failed read.
    WriteFile(file, "");
    SignFile(file);
    EXPECT_TRUE(VerifyUpdateFile(file, Maker().publicKey)) << "an empty file";
    // The .sig file still belongs to the empty content, so one added byte must make it fail.
    WriteFile(file, "x");
    EXPECT_FALSE(VerifyUpdateFile(file, Maker().publicKey)) << "the empty file's signature";
}

TEST(UpdaterSource, ProgramFilesAndDescriptorsInNameOrder)
{
    TempDir dir;
    const QString s = dir.path() + "/src";
    WriteFile(s + "/Dovura", "p", true);
    // Not runnable, yet expected among the programs: the ending is enough, in any letter case.
    WriteFile(s + "/Report.EXE", "p");
    WriteFile(s + "/Corp", "p", true);
    WriteFile(s + "/notes.md", "data");
    // Runnable, yet expected among the descriptors: the run permission does not turn a .TXT into a
    // program.
    WriteFile(s + "/Dovura.TXT", "d", true);
    WriteFile(s + "/Corp.txt", "d");
    WriteFile(s + "/Dovura.sig", "s", true);
    // The updater's own files are expected in neither list, whatever their letter case or ending.
    // DownLoad2 is expected, so the match is on the whole name and not on its beginning.
    WriteFile(s + "/DownLoad", "updater", true);
    WriteFile(s + "/download.exe", "updater");
    WriteFile(s + "/DownLoad.TXT", "updater's descriptor");
    WriteFile(s + "/DownLoad2", "a copy under another name", true);
    WriteFile(s + "/update-key.pub", "key", true);
    // All are made runnable, so that nothing but the name can keep them out of the programs.
    for (const char* kept : {"Dovura.ini", "DOVURA.INI", "Update-Key.PUB", "update-version", "update-list"})
        WriteFile(s + "/" + kept, "not a program", true);
    WriteFile(s + "/.Dovura.part", "p", true);
    // A folder with a program's ending and a link to a runnable program must both be left out.
    QDir().mkpath(s + "/Tools.exe");
    QFile::link(s + "/Dovura", s + "/Linked");
    const updater::SourceFiles f = updater::ListSourceFolder(s);
    // The files were created in another order, so this also checks the sorting: Dovura comes
    // before DownLoad2 because v sorts before w.
    EXPECT_EQ(f.programs, QStringList({"Corp", "Dovura", "DownLoad2", "Report.EXE"}));
    EXPECT_EQ(f.descriptors, QStringList({"Corp.txt", "Dovura.TXT"}));
}

TEST(UpdateLists, OnlyAListInItsFormIsRead)
{
    // Both are 64 characters, the length of a SHA-256 in hex, and they differ so that a digest
    // stored under the wrong name shows up.
    const QByteArray a(64, 'a');
    const QByteArray b = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    struct Case {
        const char* name;
        QByteArray text;
        bool valid;
        // Leading zeros are dropped, so 0012 gives 12, and 20240302120000 needs more than 32 bits.
        // The rejected 1234567890123456789 would still fit a qint64, so it is refused for its 19
        // digits and not for overflow.
        qint64 version;
        QHash<QString, QByteArray> files;
    } cases[] = {
        {"two files", "version 7\n" + a + "  Dovura\n" + b + "  學費 2.txt\n", true, 7,
         {{"Dovura", a}, {"學費 2.txt", b}}},
        {"no line feed at the end", "version 0012\n" + a + "  Dovura", true, 12, {{"Dovura", a}}},
        {"only the version", "version 20240302120000\n", true, 20240302120000, {}},
        {"nothing", "", false, -1, {}},
        {"no version line", a + "  Dovura\n", false, -1, {}},
        {"a version that is no number", "version 1.2\n", false, -1, {}},
        {"a negative version", "version -1\n", false, -1, {}},
        {"a version too long", "version 1234567890123456789\n", false, -1, {}},
        {"carriage returns", "version 7\r\n" + a + "  Dovura\r\n", false, -1, {}},
        {"an upper-case digest", "version 7\n" + QByteArray(64, 'A') + "  Dovura\n", false, -1, {}},
        {"a digest cut short", "version 7\n" + a.left(63) + "  Dovura\n", false, -1, {}},
        {"one space", "version 7\n" + a + " Dovura\n", false, -1, {}},
        {"no name", "version 7\n" + a + "  \n", false, -1, {}},
        {"a name twice", "version 7\n" + a + "  Dovura\n" + b + "  Dovura\n", false, -1, {}},
        {"a blank line", "version 7\n\n" + a + "  Dovura\n", false, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateList list;
        EXPECT_EQ(ParseUpdateList(c.text, &list), c.valid);
        // For refused text only the return value is checked; the -1 and the empty map in those
        // rows are fillers.
        if (c.valid) {
            EXPECT_EQ(list.version, c.version);
            EXPECT_EQ(list.sha256, c.files);
        }
    }
}

TEST(UpdateLists, KeptFilesInAnyLetterCase)
{
    for (const char* name : {"Dovura.ini", "dovura.INI", "Connect.txt", "CONNECT.TXT", "update-key.pub", "Update-Key.Pub",
                             "update-version", "UPDATE-VERSION"})
        EXPECT_TRUE(IsKeptFileName(name)) << name;
    // A kept name with something added, such as Dovura.ini.bak, is not kept. Neither is
    // update-list, although the source folder test leaves it out of the programs.
    for (const char* name : {"Dovura", "Dovura.ini.bak", "Connect.txt.sig", "update-list", "Dovura.txt"})
        EXPECT_FALSE(IsKeptFileName(name)) << name;
}

// The file goes only where the folder's real path leads at the moment it is put in place.
TEST(FileReplace, PutThroughTheFoldersWithoutFollowingALink)
{
    TempDir dir;
    // The temporary folder may itself be reached through a link. Without the resolved path, even
    // the plain folder could then end as PutOutcome::Link.
    const QString real = QFileInfo(dir.path()).canonicalFilePath();
    const QString exe = real + "/ExeFile";
    WriteFile(dir.file("new"), "new bytes");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString folder;
        PutOutcome outcome;
    } cases[] = {
        {"a plain folder", [] {}, exe + "/tools", PutOutcome::Done},
        {"the folder swapped for a link",
         [&] {
             // The real folder is moved aside first because QFile::link does not replace an
             // existing entry. The path passed in stays the same but now leads to outside.
             QDir().rename(exe + "/tools", exe + "/tools.old");
             QFile::link(real + "/outside", exe + "/tools");
         },
         exe + "/tools", PutOutcome::Link},
        {"a link further up", [&] { QFile::link(exe, real + "/again"); }, real + "/again/tools", PutOutcome::Link},
        {"the target a link", [&] { QFile::link(real + "/outside/x", exe + "/tools/x"); }, exe + "/tools", PutOutcome::Link},
        {"a missing folder", [] {}, exe + "/gone", PutOutcome::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with empty tools and outside folders. Removing again deletes just the
        // link, not the ExeFile folder it leads to.
        QDir(exe).removeRecursively();
        QDir(real + "/outside").removeRecursively();
        QFile::remove(real + "/again");
        QDir().mkpath(exe + "/tools");
        QDir().mkpath(real + "/outside");
        c.arrange();
        EXPECT_EQ(PutFileInPlaceNoFollow(dir.file("new"), c.folder, "x", kDataMode), c.outcome);
        // A put that followed a link would leave its file here. When the target is a link, it
        // points to outside/x, which does not exist yet, so writing through it would create that
        // file.
        EXPECT_EQ(FilesUnder(real + "/outside"), (QMap<QString, QString>{}));
        if (c.outcome == PutOutcome::Done) {
            EXPECT_EQ(ReadFile(exe + "/tools/x"), "new bytes");
            // Qt keeps owner, current user, group and others in one hex digit each. The mask
            // 0x7077 drops the current user's digit, which Qt fills in when reading, and compares
            // the other three.
            EXPECT_EQ(QFile::permissions(exe + "/tools/x") & 0x7077, kDataMode);
        }
        // Checked after failures as well as success: no partial file may stay behind in tools.
        EXPECT_FALSE(QFileInfo::exists(exe + "/tools/.x.part"));
    }
}
