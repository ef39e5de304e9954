/*
 * Tests engLog against FakeEngine, an in-memory engine with files, strings, a settable clock,
 * debug output and open counts, installed through ScopedEngine. The tests cover the log file name
 * built from the app name, a header written on the first write that opens a file, time-stamped and
 * tagged lines, mask filtering, listeners, and the fallback when the user directory is unwritable.
 * Other tests cover logging with no engine and the engStringUtil conversions and placeholder
 * formatters. A final test runs against the real engine and is skipped when there is none.
 */
#include <gtest/gtest.h>

#include "FakeEngine.h"
#include "app/Log.h"

using coretest::FakeEngine;
using coretest::ScopedEngine;

namespace {

const wchar_t* kUserDir = L"/home/player/.local/share/velmora/";
const char* kUserDirNarrow = "/home/player/.local/share/velmora/";

struct Recorded {
    std::wstring text;
    int type;
};

class RecordingListener : public engLogListener {
public:
    std::vector<Recorded> records;
    void OnLogRecord(const std::wstring& text, int type) override { records.push_back({text, type}); }
};

class LogTest : public ::testing::Test {
protected:
    // The engine is declared before the scope, so it is built before the scope installs it and
    // destroyed after the scope is gone.
    LogTest() : scope(&engine) {
        engine.strings[ENG_STR_USER_DIR] = kUserDir;
        engine.strings[ENG_STR_ENGINE_VERSION] = L"2.1";
        engine.strings[ENG_STR_APP_NAME2] = L"Velmora";
        engine.strings[ENG_STR_VERSION] = L"1.0";
        engine.strings[ENG_STR_LANGUAGE] = L"en";
        // A fixed clock makes every time stamp and header date predictable.
        engine.SetTime(2011, 3, 7, 13, 5, 9);
    }

    std::string FileAt(const std::wstring& path) {
        auto it = engine.files.find(path);
        // A missing file yields a marker string, so a failed lookup shows up as a readable
        // mismatch.
        return it == engine.files.end() ? std::string("<missing>") : it->second;
    }

    static std::string Header() {
        // The date comes from the clock set in the constructor, in day.month.year form, and the
        // remaining lines come from the engine strings.
        return "Log Started (07.03.2011)\n"
               "Engine version: 2.1\n"
               "App: 'Velmora', version 1.0\n"
               "Language: en\n"
               "--------------------------------------\n";
    }

    FakeEngine engine;
    ScopedEngine scope;
};

}  // namespace

TEST_F(LogTest, BeforeSetNameWritesToEngineLogInUserDir) {
    engLog log;
    // Before SetName, the log uses the name engine.log inside the user directory.
    EXPECT_EQ(log.GetName(), L"engine.log");
    EXPECT_EQ(log.GetPath(), std::wstring(kUserDir) + L"engine.log");
    log.Write(engLogRecord(LOG_SYSTEM, "early"));
    EXPECT_EQ(FileAt(std::wstring(kUserDir) + L"engine.log"), Header() + "13:05:09: early\n");
}

TEST_F(LogTest, HeaderOnFirstWriteThenTaggedLinesAppended) {
    engLog log;
    log.SetName(L"Velmora");
    EXPECT_EQ(log.GetPath(), std::wstring(kUserDir) + L"Velmora.log");
    EXPECT_TRUE(log.IsHeaderPending());

    log.Write(engLogRecord(LOG_DEBUG, "d"));
    log.Trace(L"t");
    log.Write(engLogRecord(LOG_WARNING, std::string("w")));
    log.Write(engLogRecord(LOG_ERROR, L"e"));
    log.Write(engLogRecord(LOG_CRITICAL, std::wstring(L"c")));
    log.Write(engLogRecord(LOG_SYSTEM, "s"));
    EXPECT_FALSE(log.IsHeaderPending());

    // Each line is time, colon, then a one-letter tag and a space for debug, warning, error and
    // critical. For example, warning w becomes "13:05:09: w w", while trace and system lines carry
    // no tag.
    const std::string expected = Header() +
                                 "13:05:09: d d\n"
                                 "13:05:09: t\n"
                                 "13:05:09: w w\n"
                                 "13:05:09: e e\n"
                                 "13:05:09: c c\n"
                                 "13:05:09: s\n";
    EXPECT_EQ(FileAt(log.GetPath()), expected);
    ASSERT_EQ(engine.debugLines.size(), 6u);
    EXPECT_EQ(engine.debugLines[2], L"13:05:09: w w");
    // The file is closed between lines.
    EXPECT_FALSE(engine.HasOpenFiles());
    // Six lines mean six opens, because each write opens and closes the file.
    EXPECT_EQ(engine.opens, 6);
}

TEST_F(LogTest, SetNameAgainStartsANewFileWithHeader) {
    engLog log;
    log.SetName(L"Velmora");
    log.Trace("first");
    // SetName again resets the header and starts the file anew, so the line written before it is
    // gone.
    log.SetName(L"Velmora");
    engine.SetTime(2012, 12, 24, 0, 0, 1);
    log.Trace("second");
    EXPECT_EQ(FileAt(log.GetPath()).rfind("Log Started (24.12.2012)\n", 0), 0u);
    EXPECT_NE(FileAt(log.GetPath()).find("00:00:01: second\n"), std::string::npos);
    EXPECT_EQ(FileAt(log.GetPath()).find("first"), std::string::npos);
}

TEST_F(LogTest, ReleaseMaskDropsDebugAndTraceEntirely) {
    engLog log;
    RecordingListener listener;
    log.AddListener(&listener);
    // The default mask lets everything through.
    EXPECT_EQ(log.GetMask(), 0xffff);
    log.SetReleaseMask();
    EXPECT_EQ(log.GetMask(), 60);

    log.Write(engLogRecord(LOG_DEBUG, "hidden"));
    log.Trace("hidden too");
    EXPECT_TRUE(listener.records.empty());
    EXPECT_TRUE(engine.debugLines.empty());
    // Filtered records never reach listeners or debug output, and no file is even opened.
    EXPECT_EQ(engine.opens, 0);

    for (int type : {LOG_WARNING, LOG_ERROR, LOG_CRITICAL, LOG_SYSTEM}) log.Write(engLogRecord(type, "shown"));
    EXPECT_EQ(listener.records.size(), 4u);
    EXPECT_EQ(engine.debugLines.size(), 4u);
    // Listeners get the bare text, before the time and tag are added.
    EXPECT_EQ(listener.records[1].text, L"shown");
    EXPECT_EQ(listener.records[1].type, LOG_ERROR);
    log.RemoveListener(&listener);
}

TEST_F(LogTest, FileNameKeepsOnlyLettersAndDigits) {
    struct Case {
        const wchar_t* app;
        const wchar_t* file;
    } cases[] = {
        {L"Velmora", L"Velmora.log"},
        {L"Velmora 2: Deluxe!", L"Velmora2Deluxe.log"},
        {L"../../etc/passwd", L"etcpasswd.log"},
        {L"C:\\x\\y.z", L"Cxyz.log"},
        {L"", L".log"},
    };
    engLog log;
    for (const Case& c : cases) {
        log.SetName(c.app);
        EXPECT_EQ(log.GetName(), c.file);
        EXPECT_EQ(log.GetPath(), std::wstring(kUserDir) + c.file);
    }
    log.SetAppName("My-Game 3");
    // The narrow SetAppName builds the name the same way.
    EXPECT_EQ(log.GetName(), L"MyGame3.log");
}

// An unwritable user directory is told once, on the terminal and as the first
// line of the log wherever it lands, instead of every save failing unseen.
TEST_F(LogTest, UnwritableUserDirFallsBackToBareName) {
    engine.unwritablePrefixes.push_back(kUserDir);
    engLog log;
    log.SetName(L"Velmora");
    testing::internal::CaptureStderr();
    log.Trace("one");
    log.Trace("two");
    const std::string note = "Can't write in the user directory '" + std::string(kUserDirNarrow) +
                             "': the log, options, profiles and saved games are not kept";
    // Two traces give one stderr note, so the note is printed only once.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), note + "\n");
    EXPECT_EQ(log.GetPath(), L"Velmora.log");
    // The note becomes the first line after the header, tagged e but without a time.
    EXPECT_EQ(FileAt(L"Velmora.log"), Header() + "e " + note + "\n13:05:09: one\n13:05:09: two\n");
    EXPECT_EQ(engine.files.count(std::wstring(kUserDir) + L"Velmora.log"), 0u);
}

TEST_F(LogTest, NoFileAtAllKeepsHeaderPendingUntilOneOpens) {
    // An empty prefix matches every path, so no file can be opened.
    engine.unwritablePrefixes = {L""};  // every open fails
    engLog log;
    log.SetName(L"Velmora");
    log.Trace("lost");
    EXPECT_TRUE(log.IsHeaderPending());
    // The debug output still receives the line, but nothing is written and the header stays
    // pending.
    EXPECT_EQ(engine.debugLines.size(), 1u);  // still reaches the debug output
    EXPECT_TRUE(engine.files.empty());

    engine.unwritablePrefixes.clear();
    log.Trace("kept");
    EXPECT_FALSE(log.IsHeaderPending());
    // The note on the directory comes first in the file that finally opens.
    EXPECT_EQ(FileAt(L"Velmora.log"), Header() + "e Can't write in the user directory '" + kUserDirNarrow +
                                          "': the log, options, profiles and saved games are not kept\n"
                                          "13:05:09: kept\n");
}

TEST_F(LogTest, MissingEngineStringsGiveEmptyHeaderValues) {
    engine.strings.erase(ENG_STR_ENGINE_VERSION);
    engine.strings.erase(ENG_STR_LANGUAGE);
    engLog log;
    log.Trace("x");
    const std::string file = FileAt(log.GetPath());
    // Missing engine strings leave their header values blank, and writing still succeeds.
    EXPECT_NE(file.find("Engine version: \n"), std::string::npos);
    EXPECT_NE(file.find("Language: \n"), std::string::npos);
}

TEST(LogNoEngine, WritesReachOnlyListeners) {
    ScopedEngine scope(nullptr);
    engLog log;
    // Without an engine there is no user directory, so the path is the bare name. Records reach
    // listeners only, and the header is never written.
    EXPECT_EQ(log.GetPath(), L"engine.log");
    RecordingListener listener;
    log.AddListener(&listener);
    log.Trace(L"wide");
    log.Write(engLogRecord(LOG_ERROR, L"err"));
    ASSERT_EQ(listener.records.size(), 2u);
    EXPECT_EQ(listener.records[1].text, L"err");
    EXPECT_TRUE(log.IsHeaderPending());
}

TEST(LogSingleton, InstanceIsCreatedOnce) {
    engLog* a = engLog::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, engLog::Instance());
    // engStringUtil is a singleton as well.
    EXPECT_EQ(engStringUtil::Instance(), engStringUtil::Instance());
}

// --- Text conversion ---------------------------------------------------------

TEST(StringUtilConversion, CutsAt511AndNeedsAnEngine) {
    FakeEngine engine;
    {
        ScopedEngine scope(&engine);
        engStringUtil* util = engStringUtil::Instance();
        EXPECT_EQ(util->ToWide("abc"), L"abc");
        EXPECT_EQ(util->ToNarrow(L"abc"), "abc");
        // Both conversions cut their result to 511 characters.
        EXPECT_EQ(util->ToWide(std::string(600, 'x')).size(), 511u);
        EXPECT_EQ(util->ToNarrow(std::wstring(600, L'y')).size(), 511u);
        EXPECT_EQ(util->ToNarrow(static_cast<const wchar_t*>(nullptr)), "");
    }
    ScopedEngine none(nullptr);
    // With no engine installed, both conversions return empty strings.
    EXPECT_EQ(engStringUtil::Instance()->ToWide("abc"), L"");
    EXPECT_EQ(engStringUtil::Instance()->ToNarrow(L"abc"), "");
}

TEST(StringUtilConversion, PlaceholderNumberFormatters) {
    std::string s = "%1.%2.%3 %4 [%5]";
    // Each formatter fills the first placeholder still left. Two digits is a minimum width, so 7
    // becomes 07 while 255 stays three digits.
    StringArgTwoDigits(s, 7);
    StringArgTwoDigits(s, 255);
    StringArgFormatInt(s, "%04d", 2011);
    StringArgFormatFloat(s, "%.2f", 3.14159f);
    StringArgNumber(s, "%u", 65535);
    EXPECT_EQ(s, "07.255.2011 3.14 [65535]");

    std::string none = "no placeholder";
    StringArgTwoDigits(none, 1);
    StringArgFormatInt(none, "%d", 1);
    StringArgFormatFloat(none, "%f", 1.0f);
    StringArgNumber(none, "%u", 1);
    // With no placeholder present, every formatter leaves the text unchanged.
    EXPECT_EQ(none, "no placeholder");
}

// --- Against the real engine -------------------------------------------------

TEST(LogRealEngine, WritesHeaderAndLinesIntoTheUserDirectory) {
    // The test runs only when a real engine is set up.
    if (!g_engine) GTEST_SKIP() << "no engine";
    const wchar_t* userDir = g_engine->GetString(ENG_STR_USER_DIR);
    ASSERT_NE(userDir, nullptr);

    engLog log;
    log.SetName(L"Velmora Log-Check");
    EXPECT_EQ(log.GetPath(), std::wstring(userDir) + L"VelmoraLogCheck.log");
    log.Trace("hello");
    log.Write(engLogRecord(LOG_ERROR, "engXml::Load() Can't open file 'x.xml'"));
    EXPECT_EQ(log.GetPath(), std::wstring(userDir) + L"VelmoraLogCheck.log");

    // The file is read back through the engine's own file calls, from the path the log reports.
    const int file = g_engine->OpenFile(log.GetPath().c_str(), 1);
    ASSERT_GE(file, 0);
    std::string text(static_cast<size_t>(g_engine->GetFileSize(file)), '\0');
    g_engine->ReadFile(file, text.data(), 1, static_cast<int>(text.size()));
    g_engine->CloseFile(file);

    EXPECT_EQ(text.rfind("Log Started (", 0), 0u) << text;
    EXPECT_NE(text.find("\nEngine version: "), std::string::npos);
    EXPECT_NE(text.find("\n--------------------------------------\n"), std::string::npos);
    const std::string tail = ": hello\n";
    const size_t hello = text.find(tail);
    ASSERT_NE(hello, std::string::npos);
    // "HH:MM:SS" before it.
    ASSERT_GE(hello, 8u);
    // Colons three and six places before the match show the time shape without depending on the
    // clock.
    EXPECT_EQ(text[hello - 3], ':');
    EXPECT_EQ(text[hello - 6], ':');
    EXPECT_NE(text.find(": e engXml::Load() Can't open file 'x.xml'\n"), std::string::npos);
}
