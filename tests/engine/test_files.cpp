/*
 * Exercises engine::Files, which finds files under a resource and a user directory whatever the
 * letter case, separators, doubled slashes or dot segments. It refuses paths whose .. climbs out
 * of their root and reads mounted zip packs behind loose files. FilesTest gives each test a
 * scratch root holding res/, user/ and an outside.txt beside them. Handles from Open are driven
 * through Read, Write, Seek, Size and IsEof. Later tests cover List and ListDirectories, listings
 * kept between look-ups, WildcardMatch, and the same operations through the engine's wide-string
 * interface.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Messages.h"
#include "engine/Text.h"
#include "support/EngineFixture.h"

namespace {

using support::WriteFile;

// Returns "<missing>" when ReadAll fails, so a missing file can be told apart from an empty one,
// which reads as "".
std::string Read(engine::Files& files, const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!files.ReadAll(path, bytes)) return "<missing>";
    return std::string(bytes.begin(), bytes.end());
}

// Builds a zip of everything under `dir` with the zip tool.
std::string MakeZip(const std::string& dir, const std::string& zipPath) {
    // Changing into dir first keeps entry names relative to it; an empty result tells the caller
    // that the zip tool failed.
    std::string cmd = "cd '" + dir + "' && zip -q -r '" + zipPath + "' . >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return "";
    return zipPath;
}

class FilesTest : public support::EngineFixture {
protected:
    // The base fixture is set up first because ScratchDir comes from it. The loose files use mixed
    // case on disk so that look-ups in other cases are tested, and outside.txt sits above both
    // roots for the climbing tests.
    void SetUp() override {
        support::EngineFixture::SetUp();
        root = ScratchDir();
        res = root + "res/";
        user = root + "user/";
        std::filesystem::create_directories(user);
        files.SetResourceDir(res);
        files.SetUserDir(user);
        WriteFile(res + "Data/Strings.XML", "loose strings");
        WriteFile(res + "data/only_loose.txt", "loose only");
        WriteFile(res + "gfx/ui/Button.png", "png bytes");
        WriteFile(res + "top.txt", "top");
        WriteFile(user + "profiles.xml", "profiles");
        WriteFile(root + "outside.txt", "secret");
    }

    std::string root, res, user;
    engine::Files files;
};

TEST_F(FilesTest, ResolvesSeparatorsDoubledSlashesAndLetterCase) {
    struct Case {
        std::string path;
        std::string content;
    };
    // A .. is allowed while it stays inside the root, as in gfx/ui/../../top.txt; an empty path
    // and a directory both count as missing.
    const std::vector<Case> cases = {
        {"Data/Strings.XML", "loose strings"},
        {"data/strings.xml", "loose strings"},
        {"DATA\\STRINGS.xml", "loose strings"},
        {"data//strings.xml", "loose strings"},
        {"data\\\\strings.xml", "loose strings"},
        {"./data/./strings.xml", "loose strings"},
        {"gfx//UI\\button.PNG", "png bytes"},
        {"gfx/ui/../../top.txt", "top"},
        {"", "<missing>"},
        {"data/missing.xml", "<missing>"},
        {"data", "<missing>"},  // a directory is no file
    };
    for (const auto& c : cases) EXPECT_EQ(Read(files, c.path), c.content) << c.path;
    // A path under the resource directory is a resource path, found the same way.
    EXPECT_EQ(Read(files, res + "DATA/strings.xml"), "loose strings");
    // A path under the user directory likewise finds profiles.xml when asked in another case.
    EXPECT_EQ(Read(files, user + "Profiles.xml"), "profiles");
    EXPECT_TRUE(files.Exists("data\\Only_Loose.txt"));
    EXPECT_FALSE(files.Exists("data/nothing.txt"));
}

TEST_F(FilesTest, PathsThatClimbOutOfTheirRootAreRefused) {
    // Each path climbs above res or user, whether relative, with backslashes, or behind an
    // absolute prefix. Each is refused for reading, for Exists and for opening in mode 0.
    for (const std::string& p : std::vector<std::string>{"../outside.txt", "data/../../outside.txt", "..\\outside.txt", res + "../outside.txt",
                          user + "..//outside.txt"}) {
        EXPECT_EQ(Read(files, p), "<missing>") << p;
        EXPECT_FALSE(files.Exists(p)) << p;
        EXPECT_LT(files.Open(p, 0), 0) << p;
    }
    // A plain absolute path elsewhere is the caller's choice.
    EXPECT_EQ(Read(files, root + "outside.txt"), "secret");
}

// Read and Write count whole items of the given size. Seek takes 0, 1 and 2 as start, current
// position and end, and returns the new offset or -1. Here 4 one-byte items give "0123", seeking
// -2 from the end of 10 gives 8, and asking for 8 more bytes yields 2 and sets end-of-file.
TEST_F(FilesTest, ReadSeekAndEndOfFile) {
    WriteFile(res + "ten.bin", "0123456789");
    int h = files.Open("TEN.BIN", 1);
    ASSERT_GE(h, 0);
    EXPECT_EQ(files.Size(h), 10);
    char buf[8] = {};
    EXPECT_EQ(files.Read(h, buf, 1, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "0123");
    EXPECT_EQ(files.Seek(h, 0, 1), 4);
    EXPECT_EQ(files.IsEof(h), 0);
    EXPECT_EQ(files.Seek(h, -2, 2), 8);
    EXPECT_EQ(files.Read(h, buf, 1, 8), 2);  // a short read counts what came
    EXPECT_EQ(files.IsEof(h), 1);
    // A target before the start fails with -1; one 4-byte item with no bytes left reads as 0.
    EXPECT_EQ(files.Seek(h, -1, 0), -1);
    EXPECT_EQ(files.Read(h, buf, 4, 1), 0);
    files.Close(h);
    // A closed or unknown handle is harmless.
    EXPECT_EQ(files.Read(h, buf, 1, 1), 0);
    EXPECT_EQ(files.IsEof(h), 1);
    EXPECT_EQ(files.Seek(h, 0, 0), -1);
    files.Close(h);
    // Mode 3 is refused; this file uses 0, 1 and 2 for writing, reading and appending.
    EXPECT_LT(files.Open("ten.bin", 3), 0);
}

TEST_F(FilesTest, WritesGoToTheUserDirectoryOrTheGivenPath) {
    // Relative names are never written beside the game's data.
    int h = files.Open("logs/Velmora.log", 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(files.Write(h, "one\n", 1, 4), 4);
    files.Close(h);
    h = files.Open("logs/velmora.log", 2);  // another case appends to the same file
    ASSERT_GE(h, 0);
    EXPECT_EQ(files.Write(h, "two\n", 4, 1), 1);
    // The size counts the 4 bytes already there plus the 4 appended.
    EXPECT_EQ(files.Size(h), 8);
    files.Close(h);
    EXPECT_EQ(Read(files, user + "logs/Velmora.log"), "one\ntwo\n");
    EXPECT_FALSE(std::filesystem::exists(res + "logs"));

    // An existing file is rewritten under its own name, whatever case is asked for.
    h = files.Open(user + "PROFILES.XML", 0);
    ASSERT_GE(h, 0);
    files.Write(h, "new", 1, 3);
    files.Close(h);
    EXPECT_EQ(Read(files, user + "profiles.xml"), "new");
    EXPECT_FALSE(std::filesystem::exists(user + "PROFILES.XML"));

    // The resource directory is writable when named (the layout editor saves there).
    h = files.Open(res + "DATA/STRINGS.XML", 0);
    ASSERT_GE(h, 0);
    files.Close(h);
    // Opening in mode 0 and closing without writing empties Strings.XML. The DATA in the path
    // resolves to the existing Data folder instead of making a new one.
    EXPECT_EQ(Read(files, "Data/Strings.XML"), "");
    EXPECT_FALSE(std::filesystem::exists(res + "DATA"));
}

TEST_F(FilesTest, ZipPackIsReadAndNeverHidesALooseFile) {
    std::string packSrc = root + "packsrc/";
    WriteFile(packSrc + "data/strings.xml", "packed strings");
    WriteFile(packSrc + "Data/Packed.txt", "packed only");
    WriteFile(packSrc + "gfx/Ui/Icon.png", "icon");
    std::string zip = MakeZip(packSrc, res + "main.pak");
    ASSERT_FALSE(zip.empty()) << "the zip tool is needed to build the test pack";

    // Before mounting, the packed entry is missing. Mount finds the pack name under res in any
    // case, and mounting it again still returns true.
    EXPECT_EQ(Read(files, "data/packed.txt"), "<missing>");
    ASSERT_TRUE(files.Mount("MAIN.PAK"));
    EXPECT_TRUE(files.Mount("main.pak"));  // twice is fine
    EXPECT_EQ(Read(files, "data/packed.txt"), "packed only");
    EXPECT_EQ(Read(files, "DATA\\PACKED.TXT"), "packed only");
    EXPECT_EQ(Read(files, res + "gfx//ui/icon.png"), "icon");
    EXPECT_EQ(Read(files, "data/strings.xml"), "loose strings");  // loose first
    EXPECT_TRUE(files.Exists("gfx/UI/ICON.png"));
    EXPECT_FALSE(files.Exists("gfx/ui/none.png"));

    // A pack entry opens by handle like a loose file. "packed only" is 11 bytes, so seeking to the
    // end gives 11, while Write returns 0.
    int h = files.Open("data/packed.txt", 1);
    ASSERT_GE(h, 0);
    char buf[6];
    EXPECT_EQ(files.Read(h, buf, 1, 6), 6);
    EXPECT_EQ(files.Seek(h, 0, 1), 6);
    EXPECT_EQ(files.IsEof(h), 0);
    EXPECT_EQ(files.Seek(h, 0, 2), 11);
    EXPECT_EQ(files.IsEof(h), 1);
    EXPECT_EQ(files.Write(h, "x", 1, 1), 0);  // pack entries are read-only
    files.Close(h);

    // A pack that is not there is reported and ignored.
    EXPECT_FALSE(files.Mount("nothing.pak"));
    EXPECT_FALSE(files.Mount(res + "data/strings.xml"));  // not a zip
    EXPECT_EQ(Read(files, "data/packed.txt"), "packed only");

    // UnmountAll drops the packs, so the packed-only entry is gone.
    files.UnmountAll();
    EXPECT_FALSE(files.Exists("data/packed.txt"));
}

TEST_F(FilesTest, EveryEntryOfABigPackReadsBackWhole) {
    // Enough entries that the pack's directory spans several reads, entries
    // larger than a read, stored and deflated ones, and a comment long enough
    // to push the end record away from the file's last bytes.
    std::string packSrc = root + "bigsrc/";
    std::vector<std::pair<std::string, std::string>> entries;
    uint32_t noise = 12345;
    for (int i = 0; i < 400; ++i) {
        std::string body;
        // Entries where i % 50 == 7 (i = 7, 57, …, 357) are over 150000 bytes; the rest are i * 37
        // % 900 bytes, so entry 0 is empty.
        const size_t size = i % 50 == 7 ? 150000 + i : static_cast<size_t>(i * 37 % 900);
        for (size_t k = 0; k < size; ++k) {
            // Even entries get pseudo-random bytes from a fixed seed and odd ones a repeating
            // alphabet, so the content is the same on every run and the two kinds compress
            // differently.
            noise = noise * 1103515245u + 12345u;
            body += i % 2 ? static_cast<char>('a' + k % 26) : static_cast<char>(noise >> 24);
        }
        // i % 9 spreads the entries over dir0 to dir8; dir3 holds i = 3, 12, …, 399, which is 45
        // entries.
        const std::string name = "dir" + std::to_string(i % 9) + "/Entry_" + std::to_string(i) + ".bin";
        WriteFile(packSrc + name, body);
        entries.emplace_back(name, body);
    }
    const std::string comment(6000, 'c');
    WriteFile(root + "comment.txt", comment);
    const std::string zip = root + "big.pak";
    // The second zip call reads the archive comment from comment.txt on standard input.
    const std::string cmd = "cd '" + packSrc + "' && zip -q -r '" + zip + "' . && zip -q -z '" + zip + "' < '" + root +
                            "comment.txt' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "the zip tool is needed to build the test pack";

    ASSERT_TRUE(files.Mount(zip));
    for (const auto& [name, body] : entries) {
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Names are asked for in lower case although they are stored with a capital letter.
        ASSERT_EQ(Read(files, lower), body) << name;
    }
    EXPECT_EQ(files.List("dir3/*.bin").size(), 45u);
    EXPECT_EQ(files.ListDirectories("dir*").size(), 9u);
}

TEST_F(FilesTest, APackWithADamagedDirectoryIsReportedAndReadsNothing) {
    std::string packSrc = root + "packsrc/";
    WriteFile(packSrc + "data/one.txt", "one");
    WriteFile(packSrc + "data/two.txt", "two");
    const std::string zip = MakeZip(packSrc, root + "broken.pak");
    ASSERT_FALSE(zip.empty()) << "the zip tool is needed to build the test pack";
    // Spoil every central directory record's signature; the end record stays.
    std::string bytes;
    {
        std::ifstream in(zip, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Turning the third byte of each central directory signature into 'X' leaves the entry data
    // and the end record in place but spoils every directory record.
    const std::string central("PK\x01\x02", 4);
    int spoiled = 0;
    for (size_t at = bytes.find(central); at != std::string::npos; at = bytes.find(central, at + 4), ++spoiled)
        bytes[at + 2] = 'X';
    ASSERT_EQ(spoiled, 3);  // two files and their directory
    std::ofstream(zip, std::ios::binary | std::ios::trunc) << bytes;

    std::vector<std::string> said;
    // The sink lambda captures nothing, so it reaches the vector through a static pointer, which
    // is cleared afterwards.
    static std::vector<std::string>* sink = nullptr;
    sink = &said;
    engine::SetMessageSink([](const wchar_t* text) { sink->push_back(engine::WideToUtf8(text)); });
    files.Mount(zip);
    EXPECT_EQ(Read(files, "data/one.txt"), "<missing>");
    EXPECT_FALSE(files.Exists("data/two.txt"));
    EXPECT_EQ(files.List("data/*.txt"), std::vector<std::string>{"only_loose.txt"});
    EXPECT_EQ(Read(files, "data/strings.xml"), "loose strings");
    engine::SetMessageSink(nullptr);
    sink = nullptr;
    int reported = 0;
    // Counts the reports of the unreadable pack across the read, Exists, List and read calls
    // above.
    for (const std::string& line : said) reported += line.find("can't read") != std::string::npos;
    EXPECT_EQ(reported, 1) << "said once, however often the pack is asked";
}

// The pack holds a.xml beside the loose A.xml, and c.XML under Levels. The results list each name
// once in sorted order, keep the loose spelling, merge Levels with levels, and leave out files in
// subfolders.
TEST_F(FilesTest, SearchMergesLooseFilesAndPacksSorted) {
    WriteFile(res + "levels/b.xml", "");
    WriteFile(res + "levels/A.xml", "");
    WriteFile(res + "levels/notes.txt", "");
    WriteFile(res + "levels/sub/c.xml", "");
    std::string packSrc = root + "packsrc/";
    WriteFile(packSrc + "Levels/c.XML", "");
    WriteFile(packSrc + "levels/a.xml", "");  // same name as a loose file
    WriteFile(packSrc + "levels/deep/d.xml", "");
    ASSERT_FALSE(MakeZip(packSrc, root + "extra.zip").empty());
    ASSERT_TRUE(files.Mount(root + "extra.zip"));

    using V = std::vector<std::string>;
    EXPECT_EQ(files.List("levels/*.xml"), (V{"A.xml", "b.xml", "c.XML"}));
    EXPECT_EQ(files.List("LEVELS\\*.XML"), (V{"A.xml", "b.xml", "c.XML"}));
    // ? matches one character, so the absolute prefix with ?.xml finds the same three names.
    EXPECT_EQ(files.List(res + "levels/?.xml"), (V{"A.xml", "b.xml", "c.XML"}));
    EXPECT_EQ(files.List("levels/*"), (V{"A.xml", "b.xml", "c.XML", "notes.txt"}));
    EXPECT_EQ(files.List("levels/*.*"), (V{"A.xml", "b.xml", "c.XML", "notes.txt"}));
    EXPECT_EQ(files.List("levels/n*s.t?t"), (V{"notes.txt"}));
    EXPECT_EQ(files.List("*.txt"), (V{"top.txt"}));
    EXPECT_EQ(files.List("levels/*.png"), V{});
    EXPECT_EQ(files.List("nowhere/*.xml"), V{});
    EXPECT_EQ(files.List("../*.txt"), V{});

    // Directories: loose ones and those a pack's paths pass through, once each.
    WriteFile(packSrc + "levels/deep/e.xml", "");
    WriteFile(packSrc + "levels/Sub/f.xml", "");
    ASSERT_FALSE(MakeZip(packSrc, root + "more.zip").empty());
    ASSERT_TRUE(files.Mount(root + "more.zip"));
    // deep comes from both packs, and sub from the loose folder and the Sub in more.zip; each
    // appears once, with the loose spelling.
    EXPECT_EQ(files.ListDirectories("levels/*"), (V{"deep", "sub"}));
    EXPECT_EQ(files.ListDirectories("levels\\d*"), (V{"deep"}));
    EXPECT_EQ(files.ListDirectories("levels/*.xml"), V{});
    EXPECT_EQ(files.List("levels/*"), (V{"A.xml", "b.xml", "c.XML", "notes.txt"})) << "files only";
}

// Look-ups walk listings of the resource folders kept from earlier ones: a
// file made since, in a folder listed already or in a new one, is found once
// it was written through the engine or the write was announced.
TEST_F(FilesTest, KeptListingsSeeFilesWrittenSince) {
    struct Case {
        const char* how;
        std::function<void(const std::string& path)> write;
    };
    const std::vector<Case> cases = {
        {"through the engine",
         [this](const std::string& path) {
             int h = files.Open(path, 0);
             ASSERT_GE(h, 0);
             files.Write(h, "new", 1, 3);
             files.Close(h);
         }},
        {"announced",
         [](const std::string& path) {
             WriteFile(path, "new");
             engine::FilesWritten();
         }},
    };
    // Each case uses its own folder (Levels0 or Levels1) and its own data file name, so the first
    // case's files cannot answer the second's look-ups.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].how);
        const std::string folder = "Levels" + std::to_string(i);
        // Every folder on the way is listed by these.
        EXPECT_EQ(Read(files, folder + "/new.xml"), "<missing>");
        EXPECT_EQ(Read(files, "data/new" + std::to_string(i) + ".txt"), "<missing>");
        EXPECT_EQ(Read(files, "data/only_loose.txt"), "loose only");

        // Written as New through the absolute res path, then asked for in other cases below.
        cases[i].write(res + folder + "/New.xml");
        cases[i].write(res + "data/New" + std::to_string(i) + ".txt");
        EXPECT_EQ(Read(files, "LEVELS" + std::to_string(i) + "/new.XML"), "new");
        EXPECT_EQ(Read(files, "DATA/new" + std::to_string(i) + ".txt"), "new");
        EXPECT_TRUE(files.Exists(folder + "/New.xml"));
        EXPECT_EQ(files.List(folder + "/*.xml"), std::vector<std::string>{"New.xml"});
    }
}

// ? matches the two-byte UTF-8 é, so it counts characters, not bytes. Letters match in any case,
// an empty pattern does not match a name, and *.* matches a name without a dot.
TEST(Wildcard, MatchesLikeTheFileSearch) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const std::vector<Case> cases = {
        {"*.xml", "a.xml", true},   {"*.xml", "A.XML", true},    {"*.xml", "a.xmlx", false},
        {"a?c", "abc", true},       {"a?c", "ac", false},        {"*", "", true},
        {"*a*b", "xxaYYb", true},   {"*a*b", "xxaYYbc", false},  {"pe*.dump", "pe001.dump", true},
        {"*.*", "noext", true},     {"?", "\xc3\xa9", true},     {"", "a", false},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

class EngineFiles : public support::EngineFixture {};

// The user directory must have a _temp subfolder, and when VELMORA_TEST_USERDIR is set, the user
// directory must start with it.
TEST_F(EngineFiles, DirectoriesEndInASlashAndTheUserDirectoryExists) {
    std::string user = UserDir(), res = ResourceDir();
    ASSERT_FALSE(user.empty());
    EXPECT_EQ(user.back(), '/');
    EXPECT_EQ(res.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(user));
    EXPECT_TRUE(std::filesystem::is_directory(user + "_temp"));
    if (const char* env = std::getenv("VELMORA_TEST_USERDIR")) {
        EXPECT_EQ(user.rfind(env, 0), 0u);
    }

    // Setting a directory without the slash adds it.
    std::string dir = ScratchDir() + "other";
    // A directory set without a slash is stored with one, and _temp is created in it too.
    engine->SetString(ENG_STR_USER_DIR, engine::Utf8ToWide(dir).c_str());
    EXPECT_EQ(engine::WideToUtf8(engine->GetString(ENG_STR_USER_DIR)), dir + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/_temp"));
}

// "<layout/>" is 9 bytes, so asking for 16 reads 9 and reaches end-of-file. FindFirstFile and
// FindNextFile step through the sorted matches and keep returning null after the last one.
TEST_F(EngineFiles, FileOperationsThroughTheInterface) {
    std::string dir = ScratchDir();
    engine->SetString(ENG_STR_RESOURCE_DIR, engine::Utf8ToWide(dir).c_str());
    WriteFile(dir + "Layouts/Main.xml", "<layout/>");
    WriteFile(dir + "Layouts/Options.xml", "<layout/>");

    EXPECT_EQ(engine->FileExists(L"layouts\\main.XML"), 1);
    EXPECT_EQ(engine->FileExists(L"layouts/none.xml"), 0);
    int h = engine->OpenFile(L"Layouts//main.xml", 1);
    ASSERT_GE(h, 0);
    EXPECT_EQ(engine->GetFileSize(h), 9);
    char buf[16] = {};
    EXPECT_EQ(engine->ReadFile(h, buf, 1, 16), 9);
    EXPECT_EQ(engine->IsEndOfFile(h), 1);
    engine->CloseFile(h);
    int h2 = engine->OpenFile(L"Layouts/main.xml", 1);
    EXPECT_NE(h2, h);  // handle numbers are not reused
    engine->CloseFile(h2);

    const wchar_t* n = engine->FindFirstFile(L"layouts/*.xml");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(std::wstring(n), L"Main.xml");
    n = engine->FindNextFile();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(std::wstring(n), L"Options.xml");
    EXPECT_EQ(engine->FindNextFile(), nullptr);
    EXPECT_EQ(engine->FindNextFile(), nullptr);
    engine->FindClose();
    EXPECT_EQ(engine->FindFirstFile(L"layouts/*.png"), nullptr);

    EXPECT_EQ(engine->MountPack(L"main.pak", 0), 0);  // missing: logged, not fatal
}

}  // namespace
