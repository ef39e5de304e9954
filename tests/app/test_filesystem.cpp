/*
 * Tests engFile, engTextFile and engFileSystem against a fake engine that also records what
 * reaches it. They cover line reading in byte and 2-byte form: line ends, embedded NULs and
 * over-long lines. They also cover how open modes map to engine modes, neutral answers from files
 * that are closed or never opened, reads, writes and seeks, the cut on wide writes, and the
 * file-system services with and without an engine. Each test gets a fresh engine, installed
 * through the fixture's ScopedEngine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeEngine.h"
#include "app/FileSystem.h"

namespace {

using coretest::FakeEngine;
using coretest::ScopedEngine;

// Records what reaches the engine's file calls.
class RecordingEngine : public FakeEngine {
public:
    std::vector<int> openModes;
    // Counts the handle-based calls (everything except open) so a test can prove that a closed
    // file made none.
    int fileCalls = 0;
    std::vector<std::wstring> listing;
    // The cursor into `listing`; FindFirstFile resets it, so each search starts from the first
    // name.
    size_t listed = 0;
    int findCloses = 0;
    std::vector<std::pair<std::wstring, int>> mounts;

    int OpenFile(const wchar_t* path, int mode) override {
        openModes.push_back(mode);
        return FakeEngine::OpenFile(path, mode);
    }
    void CloseFile(int file) override {
        ++fileCalls;
        FakeEngine::CloseFile(file);
    }
    int SeekFile(int file, int offset, int origin) override {
        ++fileCalls;
        return FakeEngine::SeekFile(file, offset, origin);
    }
    int ReadFile(int file, void* buffer, int size, int count) override {
        ++fileCalls;
        return FakeEngine::ReadFile(file, buffer, size, count);
    }
    int WriteFile(int file, const void* buffer, int size, int count) override {
        ++fileCalls;
        return FakeEngine::WriteFile(file, buffer, size, count);
    }
    int IsEndOfFile(int file) override {
        ++fileCalls;
        return FakeEngine::IsEndOfFile(file);
    }
    int GetFileSize(int file) override {
        ++fileCalls;
        return FakeEngine::GetFileSize(file);
    }
    const wchar_t* FindFirstFile(const wchar_t* /*pattern*/) override {
        listed = 0;
        return FindNextFile();
    }
    // Hands out names in order and gives nullptr once the list is used up.
    const wchar_t* FindNextFile() override { return listed < listing.size() ? listing[listed++].c_str() : nullptr; }
    void FindClose() override { ++findCloses; }
    // Records the path and flags and always reports success.
    int MountPack(const wchar_t* path, int flags) override {
        mounts.emplace_back(path, flags);
        return 1;
    }
};

class FileSystemTest : public ::testing::Test {
protected:
    // Declared before `scoped`, so the engine is built before it is installed and destroyed only
    // after the previous engine is restored.
    RecordingEngine engine;
    ScopedEngine scoped{&engine};
};

// Text stored as single bytes, or as 2-byte little-endian units.
std::string Bytes(const std::wstring& units, bool wide) {
    std::string out;
    for (wchar_t u : units) {
        out.push_back(static_cast<char>(u & 0xff));
        if (wide) out.push_back(static_cast<char>((u >> 8) & 0xff));
    }
    return out;
}

// Cycles through a to z, so Pattern(28) is the alphabet followed by "ab".
std::wstring Pattern(size_t count) {
    std::wstring s;
    for (size_t i = 0; i < count; ++i) s.push_back(static_cast<wchar_t>(L'a' + i % 26));
    return s;
}

// Every ReadLine until the end of the file, as wide text.
std::vector<std::wstring> ReadAll(engTextFile& file, bool wide) {
    std::vector<std::wstring> lines;
    // The guard stops after 100 lines if the end is never reported. Each ReadLine's return value
    // must equal the length of the line it produced.
    for (int guard = 0; guard < 100 && !file.IsEof(); ++guard) {
        std::wstring line;
        if (wide) {
            const int n = file.ReadLine(line);
            EXPECT_EQ(n, static_cast<int>(line.size()));
        } else {
            std::string narrow;
            const int n = file.ReadLine(narrow);
            EXPECT_EQ(n, static_cast<int>(narrow.size()));
            // Widened through unsigned char so that a byte such as 0xE9 stays 0xE9 instead of
            // turning negative.
            for (char c : narrow) line.push_back(static_cast<unsigned char>(c));
        }
        lines.push_back(line);
    }
    return lines;
}

TEST_F(FileSystemTest, ReadLineInBothForms) {
    // In the 600-unit case, the second line is made of units 512 to 599, that is 88 units.
    const std::wstring line600 = Pattern(600);
    struct Case {
        const char* label;
        std::wstring content;
        std::vector<std::wstring> lines;
    };
    const std::vector<Case> cases = {
        {"CR LF and no final line end", L"one\r\ntwo\r\n\r\nthree", {L"one", L"two", L"", L"three"}},
        {"CR anywhere is skipped", L"a\rb\nc\r", {L"ab", L"c"}},
        {"final line end", L"x\n", {L"x"}},
        // 511 kept, the 512th dropped, the rest is the next line.
        {"600 units", line600 + L"\nnext", {line600.substr(0, 511), line600.substr(512), L"next"}},
        {"511 units then a line end", Pattern(511) + L"\nz", {Pattern(511), L"z"}},
        {"NUL ends the text, the line is still consumed", std::wstring(L"ab\0cd\nef", 8), {L"ab", L"ef"}},
    };
    // Every case runs once in byte form and once in 2-byte form, and the file is rewritten before
    // each run.
    for (bool wide : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (wide ? " (wide)" : " (narrow)"));
            engine.files[L"lines.txt"] = Bytes(c.content, wide);
            engTextFile file(L"lines.txt", engFile::READ);
            ASSERT_TRUE(file.IsLoaded());
            EXPECT_EQ(ReadAll(file, wide), c.lines);
            // At the end: 0, and the file says so.
            std::string rest;
            // Reading past the last line returns 0 and still leaves the file at its end.
            EXPECT_EQ(file.ReadLine(rest), 0);
            EXPECT_TRUE(file.IsEof());
        }
    }
}

// In wide form the line end is matched on whole 16-bit units. The byte 0x0A inside U+010A
// therefore splits nothing, and only the real "\n" ends the first line.
TEST_F(FileSystemTest, WideReadLineComparesWholeUnits) {
    // U+010A and U+0D0D hold a line feed and a carriage return in one byte.
    const std::wstring content = L"\x010A\x0D0D\xE9\x4E2D\n2";
    engine.files[L"wide.txt"] = Bytes(content, true);
    engTextFile file(L"wide.txt", engFile::READ);
    EXPECT_EQ(ReadAll(file, true), (std::vector<std::wstring>{L"\x010A\x0D0D\xE9\x4E2D", L"2"}));
}

TEST_F(FileSystemTest, OpenModesMapToTheEngine) {
    engine.files[L"f"] = "data";
    struct Case {
        int mode;
        int engineMode;  // -1: the engine is not asked
    };
    // READ, APPEND and WRITE map to engine modes 1, 2 and 0. Modes 3 and -1 are refused before the
    // engine is ever asked.
    for (const Case c : {Case{engFile::READ, 1}, Case{engFile::APPEND, 2}, Case{engFile::WRITE, 0}, Case{3, -1}, Case{-1, -1}}) {
        SCOPED_TRACE(c.mode);
        engine.openModes.clear();
        engFile file;
        const bool opened = file.Open(L"f", c.mode);
        EXPECT_EQ(opened, c.engineMode >= 0);
        EXPECT_EQ(file.IsLoaded(), opened);
        EXPECT_EQ(file.IsValid(), opened);
        EXPECT_EQ(file.GetPath(), opened ? L"f" : L"");
        EXPECT_EQ(engine.openModes, c.engineMode >= 0 ? std::vector<int>{c.engineMode} : std::vector<int>{});
        // WRITE (engine mode 0) empties the fake file, so the content is put back for the next
        // case.
        engine.files[L"f"] = "data";
    }
    // Reopening a file by its own path, in another mode.
    engine.openModes.clear();
    engFile reopened(L"f", engFile::READ);
    // Passes the file's own stored path. The result shows that the path survives the close that
    // Open performs first, and that the engine sees a read and then an append.
    EXPECT_TRUE(reopened.Open(reopened.GetPath(), engFile::APPEND));
    EXPECT_EQ(reopened.GetPath(), L"f");
    EXPECT_EQ(engine.openModes, (std::vector<int>{1, 2}));
    reopened.Close();

    // The narrow-path constructor reads.
    engine.openModes.clear();
    engFile narrow("f");
    EXPECT_TRUE(narrow.IsLoaded());
    EXPECT_EQ(engine.openModes, std::vector<int>{1});
}

// Runs the same checks on four files: one never opened, one whose open failed, one closed, and one
// opened with no engine. The preset count of 7 proves it is reset to 0, and the "kept" lines prove
// ReadLine leaves its output untouched.
TEST_F(FileSystemTest, ClosedFileGivesNeutralAnswersWithoutTheEngine) {
    auto check = [&](engTextFile& file) {
        char buffer[4] = {};
        int count = 7;
        EXPECT_FALSE(file.IsLoaded());
        EXPECT_FALSE(file.Read(buffer, 4, &count));
        EXPECT_EQ(count, 0);
        count = 7;
        EXPECT_FALSE(file.Write("abcd", 4, &count));
        EXPECT_EQ(count, 0);
        EXPECT_EQ(file.Seek(2), -1);
        EXPECT_EQ(file.Tell(), -1);
        EXPECT_EQ(file.GetSize(), 0);
        EXPECT_TRUE(file.IsEof());
        EXPECT_FALSE(file.WriteText("x"));
        EXPECT_FALSE(file.WriteText(L"x"));
        std::string line = "kept";
        std::wstring wline = L"kept";
        EXPECT_EQ(file.ReadLine(line), 0);
        EXPECT_EQ(file.ReadLine(wline), 0);
        EXPECT_EQ(line, "kept");
        EXPECT_EQ(wline, L"kept");
        EXPECT_TRUE(file.GetPath().empty());
        file.Close();
    };

    engTextFile never;
    check(never);
    engTextFile missing(L"missing.txt", engFile::READ);  // fails to open
    check(missing);
    engine.files[L"f"] = "data";
    engTextFile closed(L"f", engFile::READ);
    ASSERT_TRUE(closed.IsLoaded());
    closed.Close();
    const int callsAfterClose = engine.fileCalls;
    check(closed);
    // An unchanged count proves that a closed file answers without any engine call.
    EXPECT_EQ(engine.fileCalls, callsAfterClose);
    EXPECT_FALSE(engine.HasOpenFiles());

    // Without an engine nothing opens.
    ScopedEngine none(nullptr);
    engTextFile noEngine(L"f", engFile::READ);
    check(noEngine);
}

TEST_F(FileSystemTest, ReadWriteSeekTellAndSize) {
    {
        // Writes 10 digits, then "été " narrowed to 4 bytes, then "-42" and "7" as decimal text
        // with nothing between them: 18 bytes in all. WriteInt returns the file, which allows the
        // chained call.
        engTextFile out(L"out.txt", engFile::WRITE);
        ASSERT_TRUE(out.IsLoaded());
        EXPECT_TRUE(out.WriteText("0123456789"));
        EXPECT_TRUE(out.WriteText(L"\xe9t\xe9 "));
        out.WriteInt(-42).WriteInt(7);
    }  // the destructor closes
    EXPECT_FALSE(engine.HasOpenFiles());
    EXPECT_EQ(engine.files[L"out.txt"], "0123456789\xe9t\xe9 -427");

    engFile in(L"out.txt", engFile::READ);
    EXPECT_EQ(in.GetSize(), 18);
    char buffer[32] = {};
    int got = 0;
    EXPECT_TRUE(in.Read(buffer, 10, &got));
    EXPECT_EQ(got, 10);
    EXPECT_EQ(in.Tell(), 10);
    // After seeking to 4 and reading "45", the position is 6 and 12 bytes remain. Asking for 30
    // therefore reads 12 and reports failure.
    EXPECT_EQ(in.Seek(4), 4);
    EXPECT_TRUE(in.Read(buffer, 2, nullptr));
    EXPECT_EQ(std::string(buffer, 2), "45");
    // A short read is reported, with the count.
    EXPECT_FALSE(in.Read(buffer, 30, &got));
    EXPECT_EQ(got, 12);
    EXPECT_TRUE(in.IsEof());

    // Append adds behind; a new Open closes the old file first.
    engTextFile append(L"out.txt", engFile::APPEND);
    EXPECT_TRUE(append.WriteText("!"));
    EXPECT_TRUE(append.Open(L"other.txt", engFile::WRITE));
    EXPECT_EQ(append.GetPath(), L"other.txt");
    // The '!' at the very end shows that APPEND writes behind the existing data.
    EXPECT_EQ(engine.files[L"out.txt"].back(), '!');
    in.Close();
    append.Close();
    EXPECT_FALSE(engine.HasOpenFiles());
}

// 600 wide units come out as exactly 511 single bytes.
TEST_F(FileSystemTest, WideWriteTextIsCutAt511Bytes) {
    engTextFile out(L"long.txt", engFile::WRITE);
    EXPECT_TRUE(out.WriteText(std::wstring(600, L'w')));
    out.Close();
    EXPECT_EQ(engine.files[L"long.txt"], std::string(511, 'w'));
}

TEST_F(FileSystemTest, FileSystemServicesGoThroughTheEngine) {
    // Instance returns the same object on each call.
    engFileSystem* fs = engFileSystem::Instance();
    ASSERT_EQ(fs, engFileSystem::Instance());
    engine.strings[ENG_STR_USER_DIR] = L"/home/p/.local/share/velmora/";
    engine.strings[ENG_STR_RESOURCE_DIR] = L"/opt/velmora/res/";
    EXPECT_EQ(fs->GetUserDir(), L"/home/p/.local/share/velmora/");
    EXPECT_EQ(fs->GetDataDir(), L"/opt/velmora/res/");

    engine.files[L"data/cards.xml"] = "<cards/>";
    EXPECT_TRUE(fs->FileExists("data/cards.xml"));
    EXPECT_TRUE(fs->FileExists(L"data/cards.xml"));
    EXPECT_FALSE(fs->FileExists("data/none.xml"));

    fs->MountPak("main.pak");
    fs->MountPak(L"extra.pak");
    // Both the narrow and the wide overload mount with flags 0.
    EXPECT_EQ(engine.mounts, (std::vector<std::pair<std::wstring, int>>{{L"main.pak", 0}, {L"extra.pak", 0}}));

    engine.listing = {L"en.xml", L"de.xml"};
    // ListFiles gathers every name the engine lists and ends the search with exactly one
    // FindClose.
    EXPECT_EQ(fs->ListFiles("data/strings/*.xml"), (std::vector<std::string>{"en.xml", "de.xml"}));
    EXPECT_EQ(engine.findCloses, 1);
    EXPECT_STREQ(fs->FindFirst(L"*"), "en.xml");
    EXPECT_STREQ(fs->FindNext(), "de.xml");
    EXPECT_EQ(fs->FindNext(), nullptr);
    engine.listing.clear();
    // An empty listing gives an empty vector.
    EXPECT_TRUE(fs->ListFiles(L"*").empty());

    // With no engine, every service gives an empty or null answer instead of failing.
    ScopedEngine none(nullptr);
    EXPECT_TRUE(fs->GetUserDir().empty());
    EXPECT_FALSE(fs->FileExists("data/cards.xml"));
    EXPECT_EQ(fs->FindFirst("*"), nullptr);
    EXPECT_TRUE(fs->ListFiles("*").empty());
}

}  // namespace
