#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Xml.h"
#include "board/GlobalData.h"
#include "board/ProfileFile.h"
#include "ProfileTestUtil.h"

namespace {

using boardtest::Dump;
using boardtest::ReadText;

// Three profiles, each with a campaign game under way on level 0, a won level
// 1 with a custom game saved on it, and a custom game on level 2.
std::string ThreeProfiles() {
    std::string text = "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<profiles curProfileId='1' version='1'>\n";
    for (const char* name : {"Ann", "Bob", "Cid"}) {
        text += std::string("<profile name='") + name +
                "' color='2' face='1' isEmpty='0' visitedFirstLevel='1' tutCustGameWasShowed='0' bShowTip='1' curTip='3'>"
                "<level0 state='1' numComp='2' playTime='14' property='31' required='0.6'>"
                "<compaign><saves_data curLevel='0' laps='4'><Trigers num='1' t0='7'/></saves_data></compaign><custom/></level0>"
                "<level1 state='2' numComp='1' playTime='40' property='62' required='0.6' stars='15' name0='Rex'>"
                "<compaign/><custom><saves_data curLevel='1' laps='2'/></custom></level1>"
                "<level2 state='0' required='0.5'><compaign/><custom><saves_data curLevel='2' laps='9'/></custom></level2>"
                "</profile>\n";
    }
    return text + "</profiles>\n";
}

class ProfileFileTest : public boardtest::UserDirFixture {
protected:
    ProfileFile* file = ProfileFile::Instance();
};

TEST_F(ProfileFileTest, FirstProfileWritesTheWholeLayoutWithVersionOne) {
    GlobalData::Instance()->curProfileId = 0;
    file->WriteNewProfile(L"Ann", 3, 2, 1);
    const std::string levels = "level0[state=0](compaign[](),custom[]()),level1[state=0](compaign[](),custom[]()),"
                               "level2[state=0](compaign[](),custom[]())";
    EXPECT_EQ(DumpProfiles(),
              "profiles[curProfileId=0,version=1](profile[name=Ann,color=3,face=2,isEmpty=1,visitedFirstLevel=0,"
              "tutCustGameWasShowed=0,bShowTip=1,curTip=0](" + levels + "))");
    EXPECT_EQ(ProfilesText().rfind("<?xml", 0), 0u) << "the file starts with its declaration";

    // A later profile records the current index the program holds and keeps the first.
    GlobalData::Instance()->curProfileId = 1;
    file->WriteNewProfile(L"Bob", 0, 0, 0);
    TiXmlDocument doc;
    doc.Parse(ProfilesText().c_str());
    EXPECT_STREQ(doc.RootElement()->Attribute("curProfileId"), "1");
    EXPECT_STREQ(doc.RootElement()->Attribute("version"), "1");
    EXPECT_EQ(DumpProfileAt(1).rfind("profile[name=Bob,", 0), 0u);
    EXPECT_EQ(DumpProfileAt(0).rfind("profile[name=Ann,", 0), 0u);
}

TEST_F(ProfileFileTest, WithoutAFileNothingIsReadOrWrittenExceptByANewProfile) {
    EXPECT_FALSE(file->DeleteProfile(L"Ann"));
    EXPECT_FALSE(file->HasSavedGame(1, 0, L"Ann"));
    EXPECT_FALSE(file->ClearSavedGame(1, 0, L"Ann"));
    file->RenameProfile(L"Ann", L"Bob");
    file->SetCurProfileId();
    file->SetTipState(L"Ann", 0, 4);
    file->SetVisitedFirstLevel(L"Ann");
    file->SetTutCustGameShowed(L"Ann");
    EXPECT_FALSE(std::filesystem::exists(ProfilesPath()));

    // The first start: no profiles anywhere, and none are made up.
    GlobalData::Instance()->LoadProfiles();
    EXPECT_TRUE(GlobalData::Instance()->profiles.empty());
    EXPECT_FALSE(std::filesystem::exists(ProfilesPath()));
}

// The file goes while the game runs: what it held when last read is written
// back whole, games under way and saves included. Without such a read (here:
// another user directory) the profiles the program holds are the only copy
// left and are written back with what they carry.
TEST_F(ProfileFileTest, AFileGoneWhileTheGameRunsIsWrittenBackWhole) {
    WriteProfiles(ThreeProfiles());
    GlobalData* data = GlobalData::Instance();
    data->LoadProfiles();
    const std::string whole = DumpProfiles();
    std::filesystem::remove(ProfilesPath());
    data->LoadProfiles();
    ASSERT_EQ(data->profiles.size(), 3u);
    EXPECT_EQ(data->curProfileId, 1);
    EXPECT_EQ(DumpProfiles(), whole);
    EXPECT_EQ(data->profiles[1].levels[0].state, 1) << "the list agrees with the file";
    EXPECT_TRUE(file->HasSavedGame(1, 0, L"Bob"));
    EXPECT_TRUE(file->HasSavedGame(0, 2, L"Cid"));

    const std::string elsewhere = dir + "elsewhere/";
    std::filesystem::create_directories(elsewhere);
    engine->SetString(ENG_STR_USER_DIR, engine::Utf8ToWide(elsewhere).c_str());
    data->LoadProfiles();
    ASSERT_EQ(data->profiles.size(), 3u);
    TiXmlDocument written;
    written.Parse(ReadText(elsewhere + "profiles.xml").c_str());
    const TiXmlElement* bob = written.RootElement() ? written.RootElement()->FirstChildElement("profile") : nullptr;
    if (bob) bob = bob->NextSiblingElement();
    EXPECT_EQ(Dump(bob),
              "profile[name=Bob,color=2,face=1,isEmpty=0,visitedFirstLevel=1,tutCustGameWasShowed=0,bShowTip=1,"
              "curTip=3](level0[state=0](compaign[](),custom[]()),"
              "level1[state=2,numComp=1,playTime=40,property=62,required=0.6,stars=15,name0=Rex]"
              "(compaign[](),custom[]()),level2[state=0](compaign[](),custom[]()))");
    engine->SetString(ENG_STR_USER_DIR, engine::Utf8ToWide(dir).c_str());

    // The file is the one the writers edit from here on.
    file->SetTipState(L"Cid", 0, 7);
    data->LoadProfiles();
    EXPECT_EQ(data->profiles[2].curTip, 7);

    // An unreadable file is not a vanished one: it stays for the writers to keep a copy of.
    const std::string broken = "<profiles curProfileId='0' version='1'><profile name='Ann'";
    WriteProfiles(broken);
    data->LoadProfiles();
    EXPECT_EQ(ProfilesText(), broken);
    EXPECT_EQ(data->profiles.size(), 3u);
}

// Every writer that edits the file in place meets it gone or unreadable: the
// file as last read goes back first (an unreadable file kept as the backup),
// then the edit; nothing is dropped without a word.
TEST_F(ProfileFileTest, EditsOfAFileGoneOrUnreadableLandOnTheProfilesHeld) {
    struct Writer {
        const char* name;
        std::function<void(ProfileFile*)> write;
        const char* bobAfter;  // the start of Bob's element after the edit
    } writers[] = {
        {"tips", [](ProfileFile* f) { f->SetTipState(L"Bob", 0, 8); },
         "profile[name=Bob,color=2,face=1,isEmpty=0,visitedFirstLevel=1,tutCustGameWasShowed=0,bShowTip=0,curTip=8]"},
        {"rename", [](ProfileFile* f) { f->RenameProfile(L"Bob", L"Bert"); }, "profile[name=Bert,"},
        {"tutorial", [](ProfileFile* f) { f->SetTutCustGameShowed(L"Bob"); },
         "profile[name=Bob,color=2,face=1,isEmpty=0,visitedFirstLevel=1,tutCustGameWasShowed=1,"},
        {"clear", [](ProfileFile* f) { EXPECT_TRUE(f->ClearSavedGame(0, 1, L"Bob")); },
         "profile[name=Bob,color=2,face=1,isEmpty=0,visitedFirstLevel=1,tutCustGameWasShowed=0,bShowTip=1,curTip=3]("
         "level0[state=1,numComp=2,playTime=14,property=31,required=0.6](compaign[](saves_data[curLevel=0,laps=4]("
         "Trigers[num=1,t0=7]())),custom[]()),level1[state=2,numComp=1,playTime=40,property=62,required=0.6,"
         "stars=15,name0=Rex](compaign[](),custom[]())"},
        {"current", [](ProfileFile* f) { f->SetCurProfileId(); }, "profile[name=Bob,"},
    };
    const std::string broken = "<profiles curProfileId='0' version='1'><profile name='Ann'";
    for (const Writer& w : writers) {
        for (bool gone : {true, false}) {
            SCOPED_TRACE(std::string(w.name) + (gone ? " gone" : " unreadable"));
            std::filesystem::remove(ProfilesPath() + ".bak");
            WriteProfiles(ThreeProfiles());
            GlobalData::Instance()->LoadProfiles();
            if (gone)
                std::filesystem::remove(ProfilesPath());
            else
                WriteProfiles(broken);
            w.write(file);
            EXPECT_EQ(DumpProfileAt(0).rfind("profile[name=Ann,", 0), 0u) << DumpProfiles();
            EXPECT_EQ(DumpProfileAt(1).rfind(w.bobAfter, 0), 0u) << DumpProfileAt(1);
            EXPECT_EQ(DumpProfileAt(2).rfind("profile[name=Cid,", 0), 0u);
            EXPECT_EQ(DumpProfiles().rfind("profiles[curProfileId=1,version=1]", 0), 0u);
            EXPECT_EQ(std::filesystem::exists(ProfilesPath() + ".bak"), !gone);
            if (!gone) EXPECT_EQ(ReadText(ProfilesPath() + ".bak"), broken);
        }
    }
}

// A file that holds one name twice: a write acts on the first, and names the
// second as a read names it ("Bob.1"), so that the two stay apart in the
// file as in the list. Saved games are sought in both.
TEST_F(ProfileFileTest, DuplicateNamesActOnTheFirstAndAreMendedAsTheyAreRead) {
    const std::string level = "<level0 state='0'><compaign/><custom/></level0>";
    const std::string saved = "<level0 state='0'><compaign/><custom><saves_data/></custom></level0>";
    const std::string fixture = "<profiles curProfileId='0' version='1'>"
                                "<profile name='Bob' curTip='1'>" + level + "</profile>"
                                "<profile name='Ann' curTip='2'>" + level + "</profile>"
                                "<profile name='Bob' curTip='3'>" + saved + "</profile></profiles>";
    struct Case {
        const char* what;
        std::function<void(ProfileFile*)> run;
        int changed;  // position of the profile that must change, -1 none
        bool writes;
    } cases[] = {
        {"delete", [](ProfileFile* f) { EXPECT_TRUE(f->DeleteProfile(L"Bob")); }, 0, true},
        {"rename", [](ProfileFile* f) { f->RenameProfile(L"Bob", L"Rob"); }, 0, true},
        {"tips", [](ProfileFile* f) { f->SetTipState(L"Bob", 0, 9); }, 0, true},
        {"visited", [](ProfileFile* f) { f->SetVisitedFirstLevel(L"Bob"); }, 0, true},
        {"clear", [](ProfileFile* f) { EXPECT_TRUE(f->ClearSavedGame(0, 0, L"Bob")); }, -1, true},
        {"has", [](ProfileFile* f) { EXPECT_TRUE(f->HasSavedGame(0, 0, L"Bob")); }, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteProfiles(fixture);
        std::string before[3] = {DumpProfileAt(0), DumpProfileAt(1), DumpProfileAt(2)};
        if (c.writes) before[2].replace(before[2].find("name=Bob,"), 9, "name=Bob.1,");
        c.run(file);
        if (std::string(c.what) == "delete") {
            EXPECT_EQ(DumpProfileAt(0), before[1]);
            EXPECT_EQ(DumpProfileAt(1), before[2]);
            EXPECT_EQ(DumpProfileAt(2), "<none>");
            continue;
        }
        for (int i = 0; i < 3; ++i)
            if (i != c.changed) {
                EXPECT_EQ(DumpProfileAt(i), before[i]) << i;
            }
        if (c.changed >= 0) {
            EXPECT_NE(DumpProfileAt(c.changed), before[c.changed]);
        }
    }
    // The first Bob has no save of his own, and the second's is found.
    EXPECT_TRUE(file->HasSavedGame(0, 0, L"Bob"));
}

TEST_F(ProfileFileTest, ClearingASavedGameKeepsAWonLevelAndTheOtherSlot) {
    for (int gameType : {0, 1}) {
        for (int state : {1, 2}) {
            SCOPED_TRACE("game type " + std::to_string(gameType) + ", state " + std::to_string(state));
            WriteProfiles("<profiles curProfileId='0' version='1'><profile name='Ann'>"
                          "<level0 state='" + std::to_string(state) +
                          "' numComp='2' playTime='5' property='40' required='0.6' stars='12' name0='Rex' name1='Max'>"
                          "<compaign><saves_data laps='1'/></compaign><custom><saves_data laps='2'/></custom>"
                          "</level0></profile></profiles>");
            EXPECT_TRUE(file->ClearSavedGame(gameType, 0, L"Ann"));
            const std::string attributes =
                state == 1 ? "state=0"
                           : "state=2,numComp=2,playTime=5,property=40,required=0.6,stars=12,name0=Rex,name1=Max";
            const std::string compaign = gameType == 1 ? "compaign[]()" : "compaign[](saves_data[laps=1]())";
            const std::string custom = gameType == 1 ? "custom[](saves_data[laps=2]())" : "custom[]()";
            EXPECT_EQ(DumpProfileAt(0), "profile[name=Ann](level0[" + attributes + "](" + compaign + "," + custom + "))");
        }
    }
    EXPECT_FALSE(file->ClearSavedGame(1, 0, L"Nobody"));
}

TEST_F(ProfileFileTest, AFileWithoutAReadableVersionKeepsItsProfiles) {
    for (const char* version : {"", " version='abc'", " version='2'"}) {
        SCOPED_TRACE(version);
        const std::string text = std::string("<profiles curProfileId='1'") + version +
                                 "><profile name='Ann'/><profile name='Bob'/></profiles>";
        WriteProfiles(text);
        GlobalData* data = GlobalData::Instance();
        data->LoadProfiles();
        ASSERT_EQ(data->profiles.size(), 2u);
        EXPECT_EQ(data->profiles[1].name, L"Bob");
        EXPECT_EQ(data->curProfileId, 1);
        EXPECT_EQ(ProfilesText(), text);
        EXPECT_FALSE(std::filesystem::exists(ProfilesPath() + ".bak"));
    }
}

TEST_F(ProfileFileTest, AnOlderVersionIsReplacedOnlyAfterACopyIsKept) {
    const std::string text = "<profiles curProfileId='0' version='0'><profile name='Ann'/></profiles>";
    WriteProfiles(text);
    GlobalData* data = GlobalData::Instance();
    data->profiles.clear();
    data->LoadProfiles();
    EXPECT_TRUE(data->profiles.empty());
    EXPECT_EQ(ReadText(ProfilesPath() + ".bak"), text);
    EXPECT_EQ(ProfilesText(), "");

    // The emptied file is then replaced by a new profile without further copies.
    file->WriteNewProfile(L"Bob", 0, 0, 0);
    EXPECT_EQ(DumpProfileAt(0).rfind("profile[name=Bob,", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(ProfilesPath() + ".bak.1"));
}

TEST_F(ProfileFileTest, AnUnreadableFileIsKeptBeforeItIsReplaced) {
    const std::string broken = "<profiles curProfileId='0' version='1'><profile name='Ann' color='1'";
    WriteProfiles(broken);
    // The readers leave it alone.
    EXPECT_FALSE(file->HasSavedGame(1, 0, L"Ann"));
    GlobalData::Instance()->LoadProfiles();
    EXPECT_EQ(ProfilesText(), broken);

    file->WriteNewProfile(L"Bob", 1, 1, 0);
    EXPECT_EQ(ReadText(ProfilesPath() + ".bak"), broken);
    EXPECT_EQ(DumpProfiles().rfind("profiles[curProfileId=0,version=1](profile[name=Bob,", 0), 0u);

    // A second broken file does not overwrite the first copy.
    const std::string broken2 = "<profiles><profile name='Cid'";
    WriteProfiles(broken2);
    file->WriteNewProfile(L"Dan", 1, 1, 0);
    EXPECT_EQ(ReadText(ProfilesPath() + ".bak"), broken);
    EXPECT_EQ(ReadText(ProfilesPath() + ".bak.1"), broken2);
}

TEST_F(ProfileFileTest, NamesRoundTripExactlyAndStayReachable) {
    const std::wstring cyrillic = L"\u0416\u0430\u043d\u043d\u0430 \u674e\u5a1c";  // letters outside Latin-1
    const std::wstring tooLong(kMaxProfileNameLength + 8, L'\u00e9');
    const std::wstring unpaired = std::wstring(L"Ann") + wchar_t(0xD800) + L"e";  // no valid code point
    for (const std::wstring& name : {cyrillic, tooLong, unpaired}) {
        SCOPED_TRACE(engine::WideToUtf8(ProfileFile::StoredName(name)));
        // A first profile in a fresh user directory.
        dir += "fresh/";
        std::filesystem::create_directories(dir);
        engine->SetString(ENG_STR_USER_DIR, engine::Utf8ToWide(dir).c_str());
        GlobalData* data = GlobalData::Instance();
        data->profiles.clear();
        file->WriteNewProfile(name, 0, 0, 0);
        data->LoadProfiles();
        ASSERT_EQ(data->profiles.size(), 1u);
        const std::wstring loaded = data->profiles[0].name;
        EXPECT_EQ(loaded, ProfileFile::StoredName(name));
        EXPECT_LE(loaded.size(), static_cast<size_t>(kMaxProfileNameLength));
        // Found under the name typed (when it was stored whole) and under the
        // name read back; a longer name is another name.
        file->SetTipState(name, 0, 5);
        file->SetVisitedFirstLevel(loaded);
        data->LoadProfiles();
        EXPECT_EQ(data->profiles[0].curTip, name == tooLong ? 0 : 5);
        EXPECT_EQ(data->profiles[0].visitedFirstLevel, 1);
    }
    // Stored as UTF-8 text.
    dir += "fresh/";
    std::filesystem::create_directories(dir);
    engine->SetString(ENG_STR_USER_DIR, engine::Utf8ToWide(dir).c_str());
    GlobalData::Instance()->profiles.clear();
    file->WriteNewProfile(cyrillic, 0, 0, 0);
    EXPECT_NE(ProfilesText().find(engine::WideToUtf8(cyrillic)), std::string::npos);
    EXPECT_EQ(ProfileFile::StoredName(cyrillic), cyrillic);
}

// Files written elsewhere, with names the text conversion cannot read whole.
// Profile i of each has curTip i and a custom game of i laps on level 0.
TEST_F(ProfileFileTest, NamesTheReaderCannotTellApartGetSlotsOfTheirOwn) {
    const std::wstring bad(1, L'\uFFFD');
    const struct Case {
        const char* fixture;
        std::vector<std::wstring> names;  // as read in
    } cases[] = {
        // Two names that differ only in a byte that is not UTF-8.
        {"profiles-latin1-names.xml", {L"Ann" + bad, L"Ann" + bad + L".1"}},
        // A name that ends in the first byte of a character made the whole file unreadable.
        {"profiles-name-ends-in-lead-byte.xml", {L"Ann" + bad, L"Bob"}},
        {"profiles-name-ends-in-four-byte-lead.xml", {L"Zo" + bad, L"Bob"}},
        {"profiles-one-name-twice.xml", {L"Bob", L"Bob.1"}},
        {"profiles-numbered-name-taken.xml", {L"Ann" + bad, L"Ann" + bad + L".1", L"Ann" + bad + L".2"}},
    };
    GlobalData* data = GlobalData::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string original = ReadText(std::string(VELMORA_TEST_FIXTURES) + c.fixture);
        WriteProfiles(original);
        data->profiles.clear();
        data->LoadProfiles();

        ASSERT_EQ(data->profiles.size(), c.names.size());
        engXml disk;
        ASSERT_TRUE(disk.Load(ProfileFile::GetPath()));
        for (size_t i = 0; i < c.names.size(); ++i) {
            const Profile& profile = data->profiles[i];
            EXPECT_EQ(profile.name, c.names[i]) << i;
            EXPECT_EQ(profile.curTip, static_cast<int>(i));
            // Her name leads to her own slot, no one else's.
            int laps = -1;
            profiles::FindProfile(disk, profile.name).FirstChildNamed("level0").FirstChildNamed("custom")
                .FirstChildNamed("saves_data").GetInt("laps", laps);
            EXPECT_EQ(laps, static_cast<int>(i)) << i;
        }
        // The file as it was is kept; once mended it is read as it stands.
        EXPECT_EQ(ReadText(ProfilesPath() + ".bak"), original);
        const std::string mended = ProfilesText();
        data->LoadProfiles();
        EXPECT_EQ(ProfilesText(), mended);
        EXPECT_FALSE(std::filesystem::exists(ProfilesPath() + ".bak.1"));
        ASSERT_EQ(data->profiles.size(), c.names.size());
        EXPECT_EQ(data->profiles.back().name, c.names.back());
    }
}

// Read again while a game runs, the file may list the profiles otherwise.
TEST_F(ProfileFileTest, ReadingAgainKeepsThePlayerInPlayCurrent) {
    WriteProfiles(ThreeProfiles());
    GlobalData* data = GlobalData::Instance();
    data->LoadProfiles();
    ASSERT_EQ(data->GetCurrentProfile()->name, L"Bob");
    // Another copy of the game: Ann deleted, Cid chosen.
    ASSERT_TRUE(file->DeleteProfile(L"Ann"));
    data->LoadProfiles();
    EXPECT_EQ(data->GetCurrentProfile()->name, L"Bob");
    // She is gone from the file: she is put back, and Cid keeps his own place.
    const std::string cid = DumpProfileAt(1);
    ASSERT_TRUE(file->DeleteProfile(L"Bob"));
    data->LoadProfiles();
    EXPECT_EQ(data->GetCurrentProfile()->name, L"Bob");
    EXPECT_EQ(DumpProfileAt(0), cid);
    EXPECT_EQ(DumpProfileAt(1).rfind("profile[name=Bob,", 0), 0u);
    EXPECT_EQ(DumpProfiles().rfind("profiles[curProfileId=1,", 0), 0u);
}

TEST_F(ProfileFileTest, IndexesReadFromTheFileAreHeldToTheirTables) {
    WriteProfiles("<profiles curProfileId='7' version='1'>"
                  "<profile name='Ann' color='99' face='-3'/><profile name='Bob' color='-1' face='50'/></profiles>");
    GlobalData* data = GlobalData::Instance();
    data->LoadProfiles();
    ASSERT_EQ(data->profiles.size(), 2u);
    ASSERT_NE(data->GetCurrentProfile(), nullptr);
    EXPECT_EQ(data->GetCurrentProfile()->name, L"Bob");
    data->competitors.resize(4);
    EXPECT_EQ(data->GetProfileColor(data->profiles[0]), GlobalData::kColorCount - 1);
    EXPECT_EQ(data->GetProfileFace(data->profiles[0]), 0);
    EXPECT_EQ(data->GetProfileColor(data->profiles[1]), 0);
    EXPECT_EQ(data->GetProfileFace(data->profiles[1]), 3);
    EXPECT_EQ(data->profiles[0].GetLevel(0), nullptr);
    data->competitors.clear();
    data->profiles.clear();
    EXPECT_EQ(data->GetCurrentProfile(), nullptr);
}

TEST_F(ProfileFileTest, LoadProfilesReadsLevelResultsOnlyForPlayedLevels) {
    WriteProfiles(ThreeProfiles());
    GlobalData* data = GlobalData::Instance();
    data->LoadProfiles();
    ASSERT_EQ(data->profiles.size(), 3u);
    EXPECT_EQ(data->curProfileId, 1);
    const Profile& bob = data->profiles[1];
    EXPECT_EQ(bob.name, L"Bob");
    EXPECT_EQ(bob.color, 2);
    EXPECT_EQ(bob.face, 1);
    EXPECT_EQ(bob.visitedFirstLevel, 1);
    EXPECT_EQ(bob.curTip, 3);
    ASSERT_EQ(bob.levels.size(), 3u);
    EXPECT_EQ(bob.levels[0].state, 1);
    EXPECT_EQ(bob.levels[0].playTime, 14);
    EXPECT_FLOAT_EQ(bob.levels[0].property, 31);
    EXPECT_FLOAT_EQ(bob.levels[1].required, 0.6f);
    EXPECT_EQ(bob.levels[1].stars, "15");
    // Only the names present are read, though numComp is larger.
    EXPECT_EQ(bob.levels[1].competitorNames, std::vector<std::wstring>{L"Rex"});
    // State 0: its required is not read.
    EXPECT_FLOAT_EQ(bob.levels[2].required, 0);
}

// Every operation on a file of three profiles with saved games changes only
// the profile it was asked to change.
TEST_F(ProfileFileTest, NoOperationTouchesAProfileItWasNotAskedAbout) {
    struct Case {
        const char* what;
        std::function<void(ProfileFile*)> run;
        bool bobChanges;
    } cases[] = {
        {"new", [](ProfileFile* f) { f->WriteNewProfile(L"Dan", 1, 1, 0); }, false},
        {"delete", [](ProfileFile* f) { EXPECT_TRUE(f->DeleteProfile(L"Bob")); }, true},
        {"rename", [](ProfileFile* f) { f->RenameProfile(L"Bob", L"Bo"); }, true},
        {"current", [](ProfileFile* f) { f->SetCurProfileId(); }, false},
        {"has", [](ProfileFile* f) { EXPECT_TRUE(f->HasSavedGame(1, 0, L"Bob")); }, false},
        {"clear campaign", [](ProfileFile* f) { EXPECT_TRUE(f->ClearSavedGame(1, 0, L"Bob")); }, true},
        {"clear custom", [](ProfileFile* f) { EXPECT_TRUE(f->ClearSavedGame(0, 1, L"Bob")); }, true},
        {"visited", [](ProfileFile* f) { f->SetVisitedFirstLevel(L"Bob"); }, false},  // already 1
        {"tutorial", [](ProfileFile* f) { f->SetTutCustGameShowed(L"Bob"); }, true},
        {"tips", [](ProfileFile* f) { f->SetTipState(L"Bob", 0, 8); }, true},
        {"merge", [](ProfileFile* f) {
             engXml document;
             ASSERT_TRUE(document.Load(ProfileFile::GetPath()));
             engXmlElement slot = profiles::FindProfile(document, L"Bob").FirstChildNamed("level2").FirstChildNamed("custom");
             slot.Clear();
             slot.AddChild("saves_data").SetInt("laps", 10);
             EXPECT_TRUE(f->MergeSavedGame(document, 0, 2, L"Bob"));
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteProfiles(ThreeProfiles());
        GlobalData::Instance()->curProfileId = 1;
        const std::string ann = DumpProfileAt(0), bob = DumpProfileAt(1), cid = DumpProfileAt(2);
        c.run(file);
        EXPECT_EQ(DumpProfileAt(0), ann);
        const bool deleted = std::string(c.what) == "delete";
        EXPECT_EQ(DumpProfileAt(deleted ? 1 : 2), cid);
        if (!deleted) {
            EXPECT_EQ(DumpProfileAt(1) != bob, c.bobChanges) << DumpProfileAt(1);
        }
    }
}

// The game world saves into its own copy of the file; writing that copy must
// not undo what the menus did to the file since the copy was taken.
TEST_F(ProfileFileTest, MergingASavedGameKeepsEditsMadeSinceTheCopyWasTaken) {
    WriteProfiles(ThreeProfiles());
    engXml document;
    ASSERT_TRUE(document.Load(ProfileFile::GetPath()));

    // A turn is saved into the copy: Bob's campaign on level 0, and on level 1,
    // which the file holds as won (won by another copy since the copy was taken).
    for (int level : {0, 1}) {
        engXmlElement levelElement = profiles::FindProfile(document, L"Bob").FirstChildNamed(profiles::LevelElementName(level).c_str());
        levelElement.SetInt("state", 1);
        levelElement.SetInt("numComp", 3);
        levelElement.SetFloat("playTime", 21);
        levelElement.SetInt("property", 44);
        levelElement.SetString("playerWinNewspaperCapture", "Bob wins");
        engXmlElement slot = levelElement.FirstChildNamed("compaign");
        slot.Clear();
        slot.AddChild("saves_data").SetInt("laps", 5 + level);
    }
    profiles::FindProfile(document, L"Bob").SetInt("curTip", 4);

    // Meanwhile the menus edit the file.
    GlobalData::Instance()->curProfileId = 1;
    file->WriteNewProfile(L"Dan", 0, 0, 0);
    file->RenameProfile(L"Ann", L"Anna");
    EXPECT_TRUE(file->DeleteProfile(L"Cid"));
    file->SetTipState(L"Bob", 0, 9);
    file->ClearSavedGame(0, 2, L"Bob");
    {
        // A level result written straight to the file.
        engXml disk;
        ASSERT_TRUE(disk.Load(ProfileFile::GetPath()));
        profiles::FindProfile(disk, L"Bob").FirstChildNamed("level2").SetString("stars", "1");
        ASSERT_TRUE(disk.Save(ProfileFile::GetPath()));
    }

    ASSERT_TRUE(file->MergeSavedGame(document, 1, 0, L"Bob"));
    ASSERT_TRUE(file->MergeSavedGame(document, 1, 1, L"Bob"));

    EXPECT_EQ(DumpProfileAt(0).rfind("profile[name=Anna,", 0), 0u);
    EXPECT_EQ(DumpProfileAt(2).rfind("profile[name=Dan,", 0), 0u);
    EXPECT_EQ(DumpProfileAt(3), "<none>") << "a deleted profile stays deleted";
    EXPECT_EQ(DumpProfileAt(1),
              "profile[name=Bob,color=2,face=1,isEmpty=0,visitedFirstLevel=1,tutCustGameWasShowed=0,bShowTip=0,curTip=9]("
              "level0[state=1,numComp=3,playTime=21,property=44,required=0.6,playerWinNewspaperCapture=Bob wins]("
              "compaign[](saves_data[laps=5]()),custom[]()),"
              "level1[state=2,numComp=1,playTime=40,property=62,required=0.6,stars=15,name0=Rex,playerWinNewspaperCapture=Bob wins]("
              "compaign[](saves_data[laps=6]()),custom[](saves_data[curLevel=1,laps=2]())),"
              "level2[state=0,required=0.5,stars=1](compaign[](),custom[]()))");

    // A profile gone from the file (another file put in its place) comes
    // back whole from the copy, its save with it; the others stay.
    EXPECT_TRUE(file->DeleteProfile(L"Bob"));
    EXPECT_TRUE(file->MergeSavedGame(document, 1, 0, L"Bob"));
    EXPECT_EQ(DumpProfileAt(0).rfind("profile[name=Anna,", 0), 0u);
    EXPECT_EQ(DumpProfileAt(1).rfind("profile[name=Dan,", 0), 0u);
    EXPECT_NE(DumpProfileAt(2).find("level0[state=1,numComp=3,playTime=21,property=44,"), std::string::npos)
        << DumpProfileAt(2);
    EXPECT_NE(DumpProfileAt(2).find("compaign[](saves_data[laps=5]())"), std::string::npos) << DumpProfileAt(2);
}

// Two copies of the game on one user directory, each saving its own player's
// game turn after turn while reading the file as the menus do.
constexpr int kCopyTurns = 40;
const char kCopyRole[] = "VELMORA_PROFILE_COPY";

// The laps of the player's campaign save on level 0, -1 when there is none.
int LapsOnDisk(const std::wstring& name) {
    engXml disk;
    int laps = -1;
    if (disk.Load(ProfileFile::GetPath()))
        profiles::FindProfile(disk, name).FirstChildNamed("level0").FirstChildNamed("compaign")
            .FirstChildNamed("saves_data").GetInt("laps", laps);
    return laps;
}

// One copy's part, in a process of its own (a forked test process would share
// the locks its other threads held): "name|user directory" in the variable.
// Exits 0 when nothing went missing, 3 when its last save was written over,
// 4 when a save failed.
TEST_F(ProfileFileTest, OneCopySavingTurnAfterTurn) {
    const char* role = std::getenv(kCopyRole);
    if (!role) GTEST_SKIP() << "a part of TwoProcessesSavingAtOnceLoseNothing";
    const std::string text = role;
    const std::wstring name = engine::Utf8ToWide(text.substr(0, text.find('|')));
    engine->SetString(ENG_STR_USER_DIR, engine::Utf8ToWide(text.substr(text.find('|') + 1)).c_str());
    engXml document;
    if (!document.Load(ProfileFile::GetPath())) _exit(2);
    for (int turn = 1; turn <= kCopyTurns; ++turn) {
        if (turn > 1 && LapsOnDisk(name) != turn - 1) _exit(3);
        engXmlElement slot = profiles::FindProfile(document, name).FirstChildNamed("level0").FirstChildNamed("compaign");
        slot.Clear();
        slot.AddChild("saves_data").SetInt("laps", turn);
        if (!file->MergeSavedGame(document, 1, 0, name)) _exit(4);
        file->HasSavedGame(1, 2, L"Cid");
    }
    _exit(0);
}

// Every save of each copy stays on disk until that copy's next one, none
// fails, and no temporary file is left.
TEST_F(ProfileFileTest, TwoProcessesSavingAtOnceLoseNothing) {
    WriteProfiles(ThreeProfiles());
    std::vector<pid_t> copies;
    for (const char* name : {"Ann", "Bob"}) {
        const std::string role = std::string(kCopyRole) + "=" + name + "|" + dir;
        std::vector<std::string> env = {role};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, kCopyRole, sizeof(kCopyRole) - 1) != 0) env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=ProfileFileTest.OneCopySavingTurnAfterTurn";
        char* argv[] = {self.data(), filter.data(), nullptr};
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            execve(self.c_str(), argv, envp.data());
            _exit(127);
        }
        copies.push_back(child);
    }
    for (pid_t child : copies) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "3: a save was written over, 4: a save failed";
    }
    EXPECT_EQ(LapsOnDisk(L"Ann"), kCopyTurns);
    EXPECT_EQ(LapsOnDisk(L"Bob"), kCopyTurns);
    EXPECT_EQ(LapsOnDisk(L"Cid"), 4);
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path() << " left behind";
}

TEST_F(ProfileFileTest, MergingOverAnUnreadableFileKeepsItFirst) {
    WriteProfiles(ThreeProfiles());
    GlobalData::Instance()->LoadProfiles();
    engXml document;
    ASSERT_TRUE(ProfileFile::Load(document));
    const std::string broken = "<profiles><profile name='Bob'";
    WriteProfiles(broken);
    ASSERT_TRUE(file->MergeSavedGame(document, 1, 0, L"Bob"));
    EXPECT_EQ(ReadText(ProfilesPath() + ".bak"), broken);
    EXPECT_EQ(DumpProfiles(), Dump(document.GetDocument().RootElement()));
}

// The game's periodic write takes the tip state along in its one merge, over
// a readable file and over one that is replaced.
TEST_F(ProfileFileTest, AMergedGameCarriesTheTipStateInTheSameWrite) {
    for (const bool unreadable : {false, true}) {
        WriteProfiles(ThreeProfiles());
        GlobalData::Instance()->LoadProfiles();
        engXml document;
        ASSERT_TRUE(ProfileFile::Load(document));
        profiles::FindProfile(document, L"Bob").FirstChildNamed("level0").FirstChildNamed("compaign").Clear();
        if (unreadable) WriteProfiles("<profiles><profile name='Bob'");
        ASSERT_TRUE(file->MergeSavedGame(document, 1, 0, L"Bob", 0, 6)) << unreadable;
        engXml disk;
        ASSERT_TRUE(disk.Load(ProfileFile::GetPath()));
        engXmlElement bob = profiles::FindProfile(disk, L"Bob");
        int show = -1, tip = -1;
        EXPECT_TRUE(bob.GetInt("bShowTip", show) && bob.GetInt("curTip", tip));
        EXPECT_EQ(show, 0) << unreadable;
        EXPECT_EQ(tip, 6) << unreadable;
        EXPECT_TRUE(bob.FirstChildNamed("level0").FirstChildNamed("compaign").FirstChildNamed("saves_data").IsNull());
        // Ann's tips are hers.
        profiles::FindProfile(disk, L"Ann").GetInt("curTip", tip);
        EXPECT_EQ(tip, 3) << unreadable;
    }
}

}  // namespace
