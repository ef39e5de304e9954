/*
 * Tests engLocal, which serves keyed texts from data/local.xml plus the files in data/local, and
 * indexed sNNN strings from data/strings.xml. It keeps a use count per index and rewrites the
 * strings file when entries are added or their last use is released. Each test gets its own
 * temporary resource directory, points the engine at it and resets the singleton. The files
 * written before the first Instance call are the ones it reads. Warnings and errors are caught
 * through a log listener, so tests can count the messages they expect.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Engine.h"
#include "app/Local.h"
#include "app/Log.h"
#include "app/Xml.h"
#include "engine/EngineTest.h"

namespace fs = std::filesystem;

namespace {

struct LocalLogCatcher : engLogListener {
    std::vector<std::wstring> lines;
    // Only warnings and errors are kept, so information lines never affect the counts.
    void OnLogRecord(const std::wstring& text, int type) override {
        if (type == LOG_WARNING || type == LOG_ERROR) lines.push_back(text);
    }
    // Counts lines, not occurrences, so a line that holds the part twice adds one.
    int CountContaining(const std::wstring& part) const {
        int n = 0;
        for (const auto& l : lines)
            if (l.find(part) != std::wstring::npos) ++n;
        return n;
    }
};

// A resource directory of its own, with the files each test writes.
class LocalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(g_engine, nullptr);
        // The process id and test name keep parallel runs and separate tests apart. The remove_all
        // call clears anything left by an earlier run that stopped midway.
        root = fs::temp_directory_path() / ("velmora-local-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "data" / "local");
        // The resource directory must be set before the reset and the next Instance call, so that
        // the new engLocal reads from this root.
        g_engine->SetString(ENG_STR_RESOURCE_DIR, root.wstring().c_str());
        engLocal::ResetInstance();
        engLog::Instance()->AddListener(&log);
    }
    void TearDown() override {
        // The listener is removed before the fixture and its catcher are destroyed, since the log
        // singleton lives on across tests.
        engLog::Instance()->RemoveListener(&log);
        engLocal::ResetInstance();
        engine::test::Reset();
        fs::remove_all(root);
    }

    void Write(const std::string& relative, const std::string& text) {
        // Binary mode writes the bytes as given. Only data and data/local are created, so relative
        // paths must stay inside them.
        std::ofstream(root / relative, std::ios::binary) << text;
    }
    std::string Read(const std::string& relative) {
        // Reads the whole file as raw bytes, for byte-exact before-and-after comparisons.
        std::ifstream in(root / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The entries of the written strings file, as "sNNN=text".
    std::vector<std::string> SavedEntries() {
        // Returns an empty list when the file is missing. Texts are narrowed char by char, which
        // holds for the ASCII texts these tests use.
        engXml xml;
        std::vector<std::string> out;
        if (!xml.Load((root / "data/strings.xml").string().c_str())) return out;
        for (engXmlElement e = xml.GetRoot().FirstChild(); e.IsValid(); e = e.NextSibling()) {
            std::wstring text;
            e.GetText(text);
            out.push_back(std::string(e.GetName()) + "=" + std::string(text.begin(), text.end()));
        }
        return out;
    }

    fs::path root;
    LocalLogCatcher log;
};

TEST_F(LocalTest, LaterFileWinsWithOneWarningAndKeysIgnoreCase) {
    // Keys match case-insensitively, so GREETING in a.xml overrides Greeting from local.xml. The
    // prefix attribute in b.xml makes its keys hud.money and hud.empty.
    Write("data/local.xml", "<local><Greeting>Hello</Greeting><Bye>Bye</Bye></local>");
    Write("data/local/a.xml", "<local><GREETING>Hi there</GREETING></local>");
    Write("data/local/b.xml", "<more prefix=\"hud.\"><money>Cash</money><empty/></more>");
    engLocal* local = engLocal::Instance();
    EXPECT_EQ(local->Localize("greeting"), L"Hi there");
    EXPECT_EQ(local->Localize("Bye"), L"Bye");
    EXPECT_EQ(local->Localize("hud.money"), L"Cash");
    EXPECT_EQ(local->Localize("HUD.MONEY"), L"Cash");
    EXPECT_EQ(local->Localize("hud.empty"), L"");
    EXPECT_EQ(local->Localize("money"), L"NOT_FOUND");
    // The 4 entries are Greeting, Bye, hud.money and hud.empty, so the overridden key counts once.
    EXPECT_EQ(local->GetLocalCount(), 4);
    EXPECT_EQ(log.CountContaining(L"Duplicate text"), 1);
    // The warning names the key as first spelled and the later file that repeats it.
    EXPECT_EQ(log.CountContaining(L"Duplicate text Greeting in 'data/local/a.xml'"), 1);
}

// The locale files are read when first needed, by a look-up or by the count.
TEST_F(LocalTest, LocaleFilesAreReadWhenFirstNeeded) {
    Write("data/local.xml", "<local><One>1</One><Two>2</Two></local>");
    Write("data/local/extra.xml", "<local><Three>3</Three></local>");
    // Both orders are run to show that either GetLocalCount or Localize triggers the read. The
    // count stays 3, so a second trigger reads nothing again.
    for (bool countFirst : {true, false}) {
        SCOPED_TRACE(countFirst ? "count first" : "look-up first");
        engLocal::ResetInstance();
        engLocal* local = engLocal::Instance();
        if (countFirst) {
            EXPECT_EQ(local->GetLocalCount(), 3);
        }
        EXPECT_EQ(local->Localize("three"), L"3");
        EXPECT_EQ(local->Localize("One"), L"1");
        EXPECT_EQ(local->GetLocalCount(), 3);
    }
}

TEST_F(LocalTest, KeysAreCutTo31Characters) {
    // The tag is exactly 31 characters, and the 40-character look-up key matches it once cut to
    // the same length.
    Write("data/local.xml",
          "<local><abcdefghijklmnopqrstuvwxyz01234>Long</abcdefghijklmnopqrstuvwxyz01234></local>");
    EXPECT_EQ(engLocal::Instance()->Localize("abcdefghijklmnopqrstuvwxyz01234_and_more"), L"Long");
}

TEST_F(LocalTest, MissingKeyGivesMissTextAndLogsOnce) {
    Write("data/local.xml", "<local><Known>Yes</Known></local>");
    engLocal* local = engLocal::Instance();
    // The empty key before any lookup hits the empty cache.
    EXPECT_EQ(local->Localize(""), L"");
    // The NOT_FOUND error is logged only once, even with the Known look-ups in between, so the
    // once-only logging does not depend on the last key asked for.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(local->Localize("NoSuchKey"), L"NOT_FOUND");
        EXPECT_EQ(local->Localize("Known"), L"Yes");
    }
    EXPECT_EQ(log.CountContaining(L"engLocal::Localize() Can't find string 'NoSuchKey'"), 1);
}

TEST_F(LocalTest, MissingFilesAreLoggedAndLeaveTablesEmpty) {
    // With no files present, both tables stay empty and the constructor logs the missing strings
    // file once. AddString still returns 0 but writes nothing.
    engLocal* local = engLocal::Instance();
    EXPECT_FALSE(local->AreStringsLoaded());
    EXPECT_EQ(local->GetEntryCount(), 0);
    EXPECT_EQ(log.CountContaining(L"engLocal::engLocal() Can't load local strings 'data/strings.xml' file"), 1);
    EXPECT_EQ(local->AddString(-1, L"New"), 0);
    EXPECT_FALSE(fs::exists(root / "data/strings.xml"));  // never written in this run
}

TEST_F(LocalTest, IndexedStringsReadWithGapsAndCountUses) {
    // The entry count is the highest index plus one, so 1000 gives 1001. The gaps are empty
    // entries.
    Write("data/strings.xml", "<strings><s000>%1</s000><s002>Two</s002><s1000>Thousand</s1000></strings>");
    engLocal* local = engLocal::Instance();
    EXPECT_TRUE(local->AreStringsLoaded());
    EXPECT_EQ(local->GetEntryCount(), 1001);
    EXPECT_EQ(local->GetEntry(2), L"Two");
    EXPECT_EQ(local->GetEntry(1000), L"Thousand");
    EXPECT_EQ(local->GetEntry(-1), L"");
    EXPECT_EQ(local->GetEntry(5000), L"");
    // UseString returns the index for a non-empty entry and -1 for an empty or out-of-range one.
    EXPECT_EQ(local->UseString(2), 2);
    EXPECT_EQ(local->UseString(1), -1);  // empty entry
    EXPECT_EQ(local->UseString(1001), -1);
    EXPECT_EQ(local->GetUseCount(2), 1);
    // FindString matches exactly, case included.
    EXPECT_EQ(local->FindString(L"Thousand"), 1000);
    EXPECT_EQ(local->FindString(L"thousand"), -1);
}

TEST_F(LocalTest, AddingExistingTextCountsWithoutRewriting) {
    Write("data/strings.xml", "<strings><s000>%1</s000><s001>Close</s001></strings>");
    engLocal* local = engLocal::Instance();
    // Adding a text that is already stored returns its index and counts a use. The byte-equal file
    // shows no rewrite happened.
    std::string before = Read("data/strings.xml");
    EXPECT_EQ(local->AddString(-1, L"Close"), 1);
    EXPECT_EQ(local->GetUseCount(1), 1);
    EXPECT_EQ(Read("data/strings.xml"), before);
    EXPECT_EQ(local->AddString(-1, L""), -1);
    EXPECT_EQ(local->AddString(-1, static_cast<const wchar_t*>(nullptr)), -1);
}

// Only one layout is loaded, yet editing its hint must keep the texts that
// other layouts keep in the same file.
TEST_F(LocalTest, RewriteKeepsEntriesOfLayoutsNotLoaded) {
    Write("data/strings.xml",
          "<strings><s000>%1</s000><s001>Other screen</s001><s002>My hint</s002><s003>Another</s003></strings>");
    engLocal* local = engLocal::Instance();
    ASSERT_EQ(local->UseString(2), 2);
    // The hint changes: release the old index, add the new text preferring it.
    local->ReleaseString(2);
    EXPECT_EQ(local->AddString(2, L"Edited hint"), 2);
    EXPECT_EQ(SavedEntries(),
              (std::vector<std::string>{"s000=%1", "s001=Other screen", "s002=Edited hint", "s003=Another"}));
    // A further new text takes no slot that holds another layout's text.
    EXPECT_EQ(local->AddString(-1, L"Fresh"), 4);
    EXPECT_EQ(SavedEntries().size(), 5u);
}

// Setting a hint to the text it already has releases and re-adds the same
// entry: the entry must still be in the file afterwards.
// The strings file is rewritten from what was read: a text cut or condensed on
// reading would be stored damaged for good.
TEST_F(LocalTest, RewriteKeepsLongTextsAndTheirWhiteSpace) {
    // The fixture file holds a text of 40 repeats of an 18-character sentence, 720 characters in
    // all, plus texts with line breaks, runs of blanks and edge spaces.
    std::ifstream in(std::string(VELMORA_TEST_FIXTURES) + "strings-long-and-spaced.xml", std::ios::binary);
    Write("data/strings.xml", std::string(std::istreambuf_iterator<char>(in), {}));
    std::wstring longText;
    for (int i = 0; i < 40; ++i) longText += L"A very long hint. ";
    const std::vector<std::wstring> expected = {L"%1", longText, L"First line\n  second line,   three blanks",
                                                L"  edges kept  "};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "as read" : "after a rewrite");
        engLocal* local = engLocal::Instance();
        ASSERT_GE(local->GetEntryCount(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(local->GetEntry(i), expected[size_t(i)]) << i;
            local->UseString(i);
        }
        // The reset after this rewrite makes round 1 read back the rewritten file rather than
        // memory.
        local->AddString(-1, L"new");  // rewrites the file
        engLocal::ResetInstance();
    }
}

TEST_F(LocalTest, UnchangedHintStaysInTheFile) {
    Write("data/strings.xml", "<strings><s000>%1</s000><s001>Keep me</s001></strings>");
    engLocal* local = engLocal::Instance();
    ASSERT_EQ(local->UseString(1), 1);
    local->ReleaseString(1);
    // The release took the use count to 0. Re-adding the same text at its index restores the count
    // to 1, and the entry must survive the rewrite that the release triggered.
    EXPECT_EQ(local->AddString(1, L"Keep me"), 1);
    EXPECT_EQ(local->GetUseCount(1), 1);
    EXPECT_EQ(SavedEntries(), (std::vector<std::string>{"s000=%1", "s001=Keep me"}));
}

TEST_F(LocalTest, FreedSlotWithoutTextIsReused) {
    // Slots 1 and 2 are gaps with no text.
    Write("data/strings.xml", "<strings><s000>%1</s000><s003>Three</s003></strings>");
    engLocal* local = engLocal::Instance();
    // The first gap, 1, takes the text.
    EXPECT_EQ(local->AddString(-1, L"Into the gap"), 1);
    // Slot 3 holds text but has no users, so the preferred index is honoured and Three is
    // replaced.
    EXPECT_EQ(local->AddString(3, L"Not over a used one"), 3);  // unused: the preferred slot is taken
    local->UseString(3);
    // Slot 3 is in use now, so the text falls back to the first remaining gap, 2.
    EXPECT_EQ(local->AddString(3, L"Busy slot"), 2);
    EXPECT_EQ(SavedEntries(), (std::vector<std::string>{"s000=%1", "s001=Into the gap", "s002=Busy slot",
                                                        "s003=Not over a used one"}));
}

TEST_F(LocalTest, BadIndexTagsAreSkipped) {
    // Tags with a negative or oversized index are dropped. The count of 2 shows that the huge
    // index reserved no entries.
    Write("data/strings.xml", "<strings><s001>One</s001><s-5>Bad</s-5><s99999999>Huge</s99999999></strings>");
    engLocal* local = engLocal::Instance();
    EXPECT_EQ(local->GetEntryCount(), 2);
    EXPECT_EQ(local->GetEntry(1), L"One");
}

}  // namespace

namespace {

// Only the release that takes an entry from 1 to 0 rewrites the file; a
// release of an entry nobody used leaves it alone.
TEST_F(LocalTest, ReleaseRewritesOnlyWhenTheLastUseGoes) {
    // The hand-written XML comment lets the test tell a rewrite from an untouched file.
    const std::string original = "<!-- by hand --><strings><s000>%1</s000><s001>Hint</s001></strings>";
    Write("data/strings.xml", original);
    engLocal* local = engLocal::Instance();
    local->ReleaseString(0);  // 0 -> -1
    // A negative index is ignored.
    local->ReleaseString(-1);
    EXPECT_EQ(Read("data/strings.xml"), original);
    ASSERT_EQ(local->UseString(1), 1);
    ASSERT_EQ(local->UseString(1), 1);
    local->ReleaseString(1);  // 2 -> 1
    EXPECT_EQ(Read("data/strings.xml"), original);
    local->ReleaseString(1);  // 1 -> 0
    // Only the rewrite drops the hand-written comment, while both entries stay.
    EXPECT_EQ(Read("data/strings.xml").find("by hand"), std::string::npos);
    EXPECT_EQ(SavedEntries(), (std::vector<std::string>{"s000=%1", "s001=Hint"}));
}

}  // namespace
