// profiles.xml taken away, garbled or cut in half under a running game, met as
// the player meets it: the game saves its turns and a won level all the same,
// every profile stays, the damaged file is kept aside, and the player hears of
// it only when a write truly cannot be made. Also a file swapped for one
// without the player, another copy of the game on the same folder, and names
// that agree in their first characters.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "app/Log.h"
#include "board/Level.h"
#include "layout/TextWidget.h"
#include "screens/MessageDialog.h"
#include "support/AnotherCopy.h"
#include "support/ErrorLog.h"

namespace {

using namespace playtest;
namespace fs = std::filesystem;

// Ann plays; she has won the first city, and so has Bob, whose game on the
// second city is under way.
const char* kProfiles =
    "<profiles curProfileId='0' version='1'>"
    "<profile name='Ann' color='0' face='0' isEmpty='0' visitedFirstLevel='1' tutCustGameWasShowed='0' bShowTip='0' "
    "curTip='0'>"
    "<level0 state='2' numComp='2' playTime='9' property='61' required='0.6' stars='15'>"
    "<compaign/><custom/></level0>"
    "<level1 state='0'><compaign/><custom/></level1><level2 state='0'><compaign/><custom/></level2></profile>"
    "<profile name='Bob' color='1' face='1' isEmpty='0' visitedFirstLevel='1' tutCustGameWasShowed='0' bShowTip='1' "
    "curTip='3'>"
    "<level0 state='2' numComp='1' playTime='20' property='70' required='0.6' stars='1' name0='Rex'>"
    "<compaign/><custom/></level0>"
    "<level1 state='1' numComp='2' playTime='7' property='23' required='0.5'>"
    "<compaign><saves_data curLevel='1' laps='5'/></compaign><custom/></level1></profile>"
    "<profile name='Cid' color='2' face='2' isEmpty='0' visitedFirstLevel='0' tutCustGameWasShowed='0' bShowTip='1' "
    "curTip='0'><level0 state='0'><compaign/><custom/></level0></profile>"
    "</profiles>";

enum class Fault { Gone, Garbled, CutInHalf, Emptied, Rootless };

const char* NameOf(Fault fault) {
    switch (fault) {
        case Fault::Gone: return "Gone";
        case Fault::Garbled: return "Garbled";
        case Fault::CutInHalf: return "CutInHalf";
        case Fault::Emptied: return "Emptied";
        case Fault::Rootless: return "Rootless";
    }
    return "Unknown";
}
std::string FaultName(const testing::TestParamInfo<Fault>& info) { return NameOf(info.param); }
void PrintTo(Fault fault, std::ostream* out) { *out << NameOf(fault); }

// A won city as the game records it: state, figures, stars and the rival.
void RecordWin(engXmlElement& profile, const char* levelName) {
    engXmlElement level = profile.FirstChildNamed(levelName);
    if (level.IsNull()) level = profile.AddChild(levelName);
    level.RemoveAllAttributes();
    level.SetInt("state", 2);
    level.SetInt("numComp", 1);
    level.SetInt("playTime", 42);
    level.SetInt("property", 77);
    level.SetFloat("required", 0.4f);
    level.SetString("stars", "15");
    level.SetString("name0", "Rex");
}
constexpr const char* kRecordedWin = "[state=2,numComp=1,playTime=42,property=77,required=0.4,stars=15,name0=Rex]";

class ProfileFaultTest : public PlayFixture {
protected:
    void BeforeTheApp() override {
        engLog::Instance()->AddListener(&errors);
        WriteProfiles(Profiles());
    }
    void TearDown() override {
        engLog::Instance()->RemoveListener(&errors);
        PlayFixture::TearDown();
    }
    virtual std::string Profiles() const { return kProfiles; }

    // Does the damage; the damaged text, empty when the file is gone.
    std::string Damage(Fault fault) {
        std::string text;
        switch (fault) {
            case Fault::Gone: fs::remove(ProfilesPath()); return {};
            case Fault::Garbled: text = "\x7f" "ELF garbage\x01\x02 where the profiles were\n"; break;
            case Fault::CutInHalf: text = ProfilesText().substr(0, ProfilesText().size() / 2); break;
            case Fault::Emptied: break;
            case Fault::Rootless: text = "<?xml version=\"1.0\" ?>\n<!-- profiles -->\n"; break;
        }
        WriteProfiles(text);
        return text;
    }

    // The parse reports of this run that show `text`'s first line.
    int ReportsOf(const std::string& text) const {
        if (text.empty()) return 0;
        const std::string firstLine = text.substr(0, text.find('\n'));
        int n = 0;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fs::path(dir) / "_temp", ec))
            n += boardtest::ReadText(entry.path().string()).find(firstLine.substr(0, 40)) != std::string::npos;
        return n;
    }

    // Every profile of the fixture with its options and won levels, and
    // Ann's game on the second city in its slot.
    void ExpectEveryProfileAndAnnsSave() const {
        const std::string ann = DumpProfileAt(0);
        EXPECT_EQ(ann.rfind("profile[name=Ann,color=0,face=0,isEmpty=0,visitedFirstLevel=1,", 0), 0u) << ann;
        EXPECT_NE(ann.find("level0[state=2,numComp=2,playTime=9,property=61,required=0.6,stars=15]"),
                  std::string::npos)
            << ann;
        EXPECT_NE(ann.find("level1[state=1,"), std::string::npos) << ann;
        EXPECT_NE(ann.find("compaign[](saves_data["), std::string::npos) << ann;
        const std::string bob = DumpProfileAt(1);
        EXPECT_EQ(bob.rfind("profile[name=Bob,color=1,face=1,isEmpty=0,visitedFirstLevel=1,tutCustGameWasShowed=0,"
                            "bShowTip=1,curTip=3]",
                            0),
                  0u)
            << bob;
        EXPECT_NE(bob.find("level0[state=2,numComp=1,playTime=20,property=70,required=0.6,stars=1,name0=Rex]"),
                  std::string::npos)
            << bob;
        ExpectBobsGameUnderWay();
        EXPECT_EQ(DumpProfileAt(2).rfind("profile[name=Cid,color=2,face=2,", 0), 0u) << DumpProfileAt(2);
        EXPECT_EQ(DumpProfileAt(3), "<none>");
    }

    // Another player's game under way, which only the file held.
    void ExpectBobsGameUnderWay() const {
        const std::string bob = DumpProfileAt(1);
        EXPECT_NE(bob.find("level1[state=1,numComp=2,playTime=7,property=23,required=0.5]"
                           "(compaign[](saves_data[curLevel=1,laps=5]()),custom[]())"),
                  std::string::npos)
            << bob;
    }

    // The copies kept beside the file by number ("profiles.xml.bak" is 0),
    // each with its text.
    std::map<int, std::string> Backups() const {
        std::map<int, std::string> kept;
        const std::string backup = "profiles.xml.bak";
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name == backup)
                kept[0] = boardtest::ReadText(entry.path().string());
            else if (name.rfind(backup + ".", 0) == 0)
                kept[std::stoi(name.substr(backup.size() + 1))] = boardtest::ReadText(entry.path().string());
        }
        return kept;
    }

    // The backup holds the damaged text; a file that went leaves none.
    void ExpectTheDamagedFileKept(const std::string& damaged) const {
        const std::string backup = ProfilesPath() + ".bak";
        if (damaged.empty()) {
            EXPECT_FALSE(fs::exists(backup));
        } else {
            EXPECT_EQ(boardtest::ReadText(backup), damaged);
            EXPECT_FALSE(fs::exists(backup + ".1")) << "kept once";
        }
    }

    // The player leaves the game for the main menu by the heads-up display's menu.
    void LeaveForTheMenu() {
        ASSERT_NO_FATAL_FAILURE(AskToLeaveForTheMenu());
        ASSERT_TRUE(ClickObject(g_userInterface->optionsMenu->GetDialog(), "yes"));
        ASSERT_TRUE(RunUntil([&] { return BlackoutScreen::Instance()->active; }, 100)) << State();
        ASSERT_NO_FATAL_FAILURE(ReachTheMainMenu());
    }

    // A newspaper, or the notice of a failed save, in the way of the game.
    static LayoutWrapper* SomethingToRead() {
        ScreenManager* screens = ScreenManager::Instance();
        if (screens->IsShown("Newspaper")) return screens->Find("Newspaper");
        if (screens->IsShown(ScreenName::kSaveFailed)) return screens->Find(ScreenName::kSaveFailed);
        return nullptr;
    }

    // Frames until `done` holds; the newspapers that come meanwhile are read
    // and put away, and so is the notice of a failed save (counted).
    template <class F>
    bool RunReadingNewspapers(F done, int limit) {
        for (int papers = 0; papers < 10; ++papers) {
            if (!RunUntil([&] { return done() || SomethingToRead(); }, limit)) return false;
            if (done()) return true;
            LayoutWrapper* paper = SomethingToRead();
            RunFrames(90, kDt);  // it comes in
            const bool notice = paper->GetName() != "Newspaper";
            noticesRead += notice;
            if (!ClickObject(paper, notice ? "yes" : "but_hide")) return false;
            if (!RunUntil([&] { return SomethingToRead() != paper; }, 300)) return false;
        }
        return done();
    }

    // The human spins and answers the stop: buys it when `buy` and it can
    // (`beforeBuying` runs first), else closes the dialog. Then the computers
    // play until the wheel waits again or the level ends.
    template <class F>
    void PlayRound(bool buy, F beforeBuying) {
        ASSERT_TRUE(RunReadingNewspapers([&] { return HumanWaitsForTheWheel(); }, 600)) << State();
        const int day = world->days;
        ASSERT_TRUE(ClickObject(world->wheel, "but_rotate_wheel"));
        LayoutWrapper* dialog = nullptr;
        ASSERT_TRUE(RunReadingNewspapers([&] { return (dialog = OpenDialog()) != nullptr; }, 600)) << State();
        RunFrames(40, kDt);
        engLayoutObject* buyButton = dialog->GetLayout()->FindObject("but_buy_place");
        if (buy && buyButton && buyButton->IsVisible() && buyButton->IsEnabled()) {
            beforeBuying();
            ASSERT_TRUE(ClickObject(dialog, "but_buy_place"));
            ASSERT_TRUE(RunUntil([&] { return ScreenManager::Instance()->IsShown(ScreenName::kDialogBuyPlace); }, 50));
            ASSERT_TRUE(AnswerScreen(ScreenName::kDialogBuyPlace, "but_buy"));
        } else {
            ASSERT_TRUE(ClickObject(dialog, "but_close") || ClickObject(dialog, "but_pay") || ClickObject(dialog, "but_ok") ||
                        ClickObject(dialog, "but_hide"))
                << dialog->GetName() << " " << State();
        }
        ASSERT_TRUE(RunReadingNewspapers(
            [&] { return world->winner || (world->days > day && HumanWaitsForTheWheel()); }, 6000))
            << State();
    }
    void PlayRound() {
        PlayRound(false, [] {});
    }

    // The level choice enters the city again: a fresh world in place of the one left.
    void EnterSecondCityAgain() {
        ComandManager::Instance()->Clear();
        if (g_world == world) g_world = nullptr;
        delete world;
        world = nullptr;
        g_gameWorld = nullptr;
        EnterSecondCity();
    }

    // The name as drawn on the human's panel of the heads-up display.
    static std::wstring NameOnTheDisplay() {
        auto* text = dynamic_cast<engLayoutText*>(g_userInterface->GetLayout()->FindObject("name0"));
        if (!text) return L"<no name0>";
        std::wstring shown;
        for (const engLayoutText::Run& run : text->GetRuns()) shown += run.text;
        return shown;
    }

    support::ErrorLog errors;
    int noticesRead = 0;
};

class ProfileFaultBeforeTheFirstSave : public ProfileFaultTest, public testing::WithParamInterface<Fault> {};

TEST_P(ProfileFaultBeforeTheFirstSave, TheTurnsAreSavedWithEveryProfileAndTheDamagedFileKept) {
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    ASSERT_FALSE(world->document.IsParsed()) << "the game saved before the fault";
    const std::string damaged = Damage(GetParam());

    // The first turn's save finds no file to read: the profiles the game
    // holds go back to disk with it at once.
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    ExpectEveryProfileAndAnnsSave();
    ExpectTheDamagedFileKept(damaged);
    EXPECT_LE(ReportsOf(damaged), 1);
    const int reports = ReportsOf(damaged);

    // Later turns and leaving for the menu write as ever, with nothing to tell.
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    ASSERT_NO_FATAL_FAILURE(LeaveForTheMenu());
    ExpectEveryProfileAndAnnsSave();
    ExpectTheDamagedFileKept(damaged);
    EXPECT_TRUE(ProfileFile::Instance()->HasSavedGame(GlobalData::kGameCampaign, 1, L"Ann"));
    EXPECT_EQ(ReportsOf(damaged), reports) << "the damaged file is reported once";
    EXPECT_FALSE(SaveFailureShown());
    EXPECT_EQ(noticesRead, 0);
    EXPECT_EQ(errors.Count("the player is told once"), 0);
}

TEST_P(ProfileFaultBeforeTheFirstSave, AWonLevelIsRecordedWithEveryProfile) {
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    // The fault comes as Ann buys the stop that wins her the city.
    std::string damaged;
    for (int turn = 0; turn < 12 && !world->winner; ++turn) {
        ASSERT_NO_FATAL_FAILURE(PlayRound(true, [&] {
            world->level->winPercent = 0.001f;
            world->document.Clear();
            damaged = Damage(GetParam());
        }));
    }
    ASSERT_NE(world->winner, nullptr) << "Ann never stood on a stop for sale";
    ASSERT_EQ(world->winner, world->players[0]) << State();
    RunFrames(30, kDt);

    const std::string ann = DumpProfileAt(0);
    EXPECT_NE(ann.find("level0[state=2,numComp=2,playTime=9,property=61,required=0.6,stars=15]"),
              std::string::npos)
        << ann;
    const std::string level1 = ann.substr(std::min(ann.find("level1["), ann.size()));
    EXPECT_EQ(level1.rfind("level1[state=2,numComp=", 0), 0u) << ann;
    EXPECT_NE(level1.find(",stars=1"), std::string::npos) << ann;
    EXPECT_EQ(DumpProfileAt(1).rfind("profile[name=Bob,", 0), 0u);
    ExpectBobsGameUnderWay();
    EXPECT_EQ(DumpProfileAt(2).rfind("profile[name=Cid,", 0), 0u);
    ExpectTheDamagedFileKept(damaged);
    EXPECT_FALSE(SaveFailureShown());
    EXPECT_EQ(noticesRead, 0);
    EXPECT_EQ(errors.Count("the player is told once"), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, ProfileFaultBeforeTheFirstSave,
                         testing::Values(Fault::Gone, Fault::Garbled, Fault::CutInHalf), FaultName);

// Where no new file can be written, the damaged file stays and the player
// is told, once.
TEST_F(ProfileFaultTest, AFileThatCannotBeReplacedIsToldOnce) {
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    const std::string damaged = Damage(Fault::CutInHalf);
    // A folder where the save writes first (a test run as root writes into
    // read-only folders).
    const fs::path blocker = engXml::TempPathOf(ProfilesPath().c_str());
    fs::create_directories(blocker);
    support::WriteFile((blocker / "keep").string(), "not empty, so not taken for a stale save");
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    EXPECT_EQ(noticesRead, 1);
    EXPECT_EQ(ProfilesText(), damaged);
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    EXPECT_EQ(noticesRead, 1);
    EXPECT_EQ(errors.Count("the player is told once"), 1);
}

// A thousand copies of earlier damage lie beside the file: the damaged file
// is kept aside all the same and the game saved; only the newest copies stay,
// oldest first under the lowest numbers.
TEST_F(ProfileFaultTest, OldCopiesWithoutEndMakeRoomForTheNewest) {
    const std::string backup = ProfilesPath() + ".bak";
    support::WriteFile(backup, "copy 0");
    for (int n = 1; n < 1000; ++n) support::WriteFile(backup + "." + std::to_string(n), "copy " + std::to_string(n));
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    const std::string garbled = Damage(Fault::Garbled);
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    ExpectEveryProfileAndAnnsSave();
    std::map<int, std::string> kept = Backups();
    ASSERT_EQ(kept.size(), 10u);
    for (int n = 0; n < 9; ++n) EXPECT_EQ(kept[n], "copy " + std::to_string(991 + n)) << n;
    EXPECT_EQ(kept[9], garbled);

    // Damage again, met as the game is left: still ten, the newest last.
    const std::string cut = Damage(Fault::CutInHalf);
    ASSERT_NO_FATAL_FAILURE(LeaveForTheMenu());
    ExpectEveryProfileAndAnnsSave();
    kept = Backups();
    ASSERT_EQ(kept.size(), 10u);
    EXPECT_EQ(kept[0], "copy 992");
    EXPECT_EQ(kept[8], garbled);
    EXPECT_EQ(kept[9], cut);
    EXPECT_FALSE(SaveFailureShown());
    EXPECT_EQ(noticesRead, 0);
}

// A file torn while it held 402 profiles, then ten files of random bytes,
// each met by the game's next write: ten copies stay, and the torn one, the
// only one that holds profiles, is among them.
TEST_F(ProfileFaultTest, JunkNeverPushesOutTheOnlyCopyOfProfiles) {
    std::string torn = "<?xml version='1.0' ?><profiles curProfileId='0' version='1'>";
    for (int i = 0; i < 402; ++i)
        torn += "<profile name='Player " + std::to_string(i) +
                "' color='1' face='1' isEmpty='0'><level0 state='1' numComp='2'><compaign><saves_data curLevel='0' "
                "laps='" + std::to_string(i) + "'/></compaign><custom/></level0></profile>";
    torn.resize(torn.size() * 38 / 100);
    std::vector<std::string> damage{torn};
    std::mt19937 random(63);
    for (int i = 0; i < 10; ++i) {
        std::string junk(3000, '\0');
        for (char& c : junk) c = static_cast<char>(random());
        damage.push_back(junk);
    }
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    for (const std::string& text : damage) {
        WriteProfiles(text);
        // The game writes what its turns saved, a while into the play.
        world->savePending = true;
        world->saveTimer = 299.0f;
        ASSERT_TRUE(RunUntil([&] { return !world->savePending; }, 60)) << State();
    }
    std::map<int, std::string> kept = Backups();
    ASSERT_EQ(kept.size(), 10u);
    EXPECT_EQ(kept[0], torn) << "the copy with the profiles went";
    for (int n = 1; n < 10; ++n) EXPECT_EQ(kept[n], damage[n + 1]) << n;
    ExpectEveryProfileAndAnnsSave();
    EXPECT_FALSE(SaveFailureShown());
    EXPECT_EQ(noticesRead, 0);
}

// A copy of the game died while it saved, and its process number now belongs
// to another program: the temporary file it left goes at the game's next write.
TEST_F(ProfileFaultTest, ATemporaryLeftUnderANumberNowInUseGoesAtTheNextWrite) {
    const pid_t program = fork();
    if (program == 0) {
        pause();
        _exit(0);
    }
    ASSERT_GT(program, 0);
    struct Ender {
        pid_t pid;
        ~Ender() {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } ender{program};
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    const std::string leftover = ProfilesPath() + "." + std::to_string(program) + ".tmp";
    support::WriteFile(leftover, std::string(kProfiles).substr(0, 200));

    world->saveTimer = 299.0f;
    ASSERT_TRUE(RunUntil([&] { return !world->savePending; }, 60)) << State();
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_EQ(kill(program, 0), 0) << "the program no longer runs";
    ExpectEveryProfileAndAnnsSave();
}

// A valid file without the player put in place of the old one while she plays.
TEST_F(ProfileFaultTest, APlayerMissingFromTheFileIsPutBackWithHerSave) {
    const std::string others =
        "<profiles curProfileId='0' version='1'>"
        "<profile name='Dan' color='3' face='3'><level0 state='2' stars='1'><compaign/><custom/></level0></profile>"
        "</profiles>";
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    WriteProfiles(others);
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    ASSERT_NO_FATAL_FAILURE(LeaveForTheMenu());
    EXPECT_EQ(DumpProfileAt(0), "profile[name=Dan,color=3,face=3](level0[state=2,stars=1](compaign[](),custom[]()))");
    const std::string ann = DumpProfileAt(1);
    EXPECT_EQ(ann.rfind("profile[name=Ann,", 0), 0u) << ann;
    EXPECT_NE(ann.find("level1[state=1,"), std::string::npos) << ann;
    EXPECT_NE(ann.find("compaign[](saves_data["), std::string::npos) << ann;
    EXPECT_FALSE(SaveFailureShown());
    EXPECT_EQ(noticesRead, 0);

    // Once the game is left, a player the menus delete stays deleted.
    ASSERT_TRUE(ProfileFile::Instance()->DeleteProfile(L"Ann"));
    app->OnClose();
    EXPECT_EQ(DumpProfileAt(1), "<none>");
}

// Another copy of the game on the same user directory; Bob plays in this one.
class AnotherCopyTest : public ProfileFaultTest {
protected:
    std::string Profiles() const override {
        std::string text = kProfiles;
        const std::string first = "curProfileId='0'";
        return text.replace(text.find(first), first.size(), "curProfileId='1'");
    }
};

TEST_F(AnotherCopyTest, AProfileDeletedThereLeavesThisCopysPlayerCurrent) {
    ASSERT_EQ(GlobalData::Instance()->GetCurrentProfile()->name, L"Bob");
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    // There Ann, listed before Bob, is deleted; the file's current index stays 1.
    ASSERT_TRUE(ProfileFile::Instance()->DeleteProfile(L"Ann"));
    const std::string cid = DumpProfileAt(1);
    ASSERT_EQ(cid.rfind("profile[name=Cid,", 0), 0u);
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    ASSERT_NO_FATAL_FAILURE(LeaveForTheMenu());
    EXPECT_EQ(GlobalData::Instance()->GetCurrentProfile()->name, L"Bob");

    // The next game is Bob's own, continued from his save and saved into his slot.
    ASSERT_NO_FATAL_FAILURE(EnterSecondCityAgain());
    EXPECT_EQ(NameOnTheDisplay(), L"Bob");
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    ASSERT_NO_FATAL_FAILURE(LeaveForTheMenu());
    const std::string bob = DumpProfileAt(0);
    EXPECT_EQ(bob.rfind("profile[name=Bob,", 0), 0u) << bob;
    EXPECT_NE(bob.find("level1[state=1,"), std::string::npos) << bob;
    EXPECT_NE(bob.find("compaign[](saves_data["), std::string::npos) << bob;
    EXPECT_EQ(DumpProfileAt(1), cid) << "saved into another player's slot";
}

// There Bob wins the second city while this copy plays it on: the saves of
// this copy keep the figures of that win.
TEST_F(AnotherCopyTest, AWinThereKeepsItsFiguresWhenThisCopySaves) {
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    const std::string won = std::string("level1") + kRecordedWin;
    ASSERT_TRUE(ProfileFile::Instance()->EditProfile(L"Bob", [](engXmlElement& profile) {
        RecordWin(profile, "level1");
        return true;
    }));
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    ASSERT_NO_FATAL_FAILURE(LeaveForTheMenu());
    const std::string bob = DumpProfileAt(1);
    EXPECT_NE(bob.find(won + "(compaign[](saves_data["), std::string::npos) << bob;
    // The level choice shows the win.
    const ProfileLevel* level = GlobalData::Instance()->GetCurrentProfile()->GetLevel(1);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->state, 2);
    EXPECT_FLOAT_EQ(level->property, 77.0f);
    EXPECT_EQ(level->playTime, 42);
}

// The game's own copy of the file is taken at its first save. Then, in
// another copy of the game, a new player is made and Bob wins the third city;
// this copy reads the file with its next write, and then the file is damaged:
// what is written in its place keeps both, with every game under way.
class AnotherCopyThenDamage : public ProfileFaultTest, public testing::WithParamInterface<Fault> {};

TEST_P(AnotherCopyThenDamage, TheOtherCopysNewPlayerAndWinAreKept) {
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    ASSERT_TRUE(world->document.IsParsed());
    ASSERT_TRUE(support::AsAnotherCopy([] {
        ProfileFile* file = ProfileFile::Instance();
        file->WriteNewProfile(L"Dan", 3, 3, 0);
        return file->EditProfile(L"Bob", [](engXmlElement& bob) {
            RecordWin(bob, "level2");
            return true;
        });
    }));
    const std::string dan = DumpProfileAt(3);
    ASSERT_EQ(dan.rfind("profile[name=Dan,", 0), 0u) << DumpProfiles();
    world->saveTimer = 299.0f;
    ASSERT_TRUE(RunUntil([&] { return !world->savePending; }, 60)) << State();

    Damage(GetParam());
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    ASSERT_NO_FATAL_FAILURE(LeaveForTheMenu());
    EXPECT_EQ(DumpProfileAt(3), dan);
    EXPECT_NE(DumpProfileAt(1).find(std::string("level2") + kRecordedWin), std::string::npos) << DumpProfileAt(1);
    ExpectBobsGameUnderWay();
    const std::string ann = DumpProfileAt(0);
    EXPECT_EQ(ann.rfind("profile[name=Ann,", 0), 0u) << ann;
    EXPECT_NE(ann.find("level1[state=1,"), std::string::npos) << ann;
    EXPECT_NE(ann.find("compaign[](saves_data["), std::string::npos) << ann;
    EXPECT_EQ(DumpProfileAt(2).rfind("profile[name=Cid,", 0), 0u);
    EXPECT_EQ(GlobalData::Instance()->GetCurrentProfile()->name, L"Ann");
    EXPECT_FALSE(SaveFailureShown());
    EXPECT_EQ(noticesRead, 0);
}

// There Cid is deleted and Bob renamed; this copy reads the file with its
// next write, and then the file is damaged: what is written in its place
// has neither back, nor does the next start list them.
TEST_P(AnotherCopyThenDamage, WhatTheOtherCopyDeletedOrRenamedStaysSo) {
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    ASSERT_TRUE(support::AsAnotherCopy([] {
        ProfileFile* file = ProfileFile::Instance();
        file->RenameProfile(L"Bob", L"Rob");
        return file->DeleteProfile(L"Cid");
    }));
    world->saveTimer = 299.0f;
    ASSERT_TRUE(RunUntil([&] { return !world->savePending; }, 60)) << State();

    Damage(GetParam());
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    ASSERT_NO_FATAL_FAILURE(LeaveForTheMenu());
    const std::string ann = DumpProfileAt(0);
    EXPECT_EQ(ann.rfind("profile[name=Ann,", 0), 0u) << ann;
    EXPECT_NE(ann.find("compaign[](saves_data["), std::string::npos) << ann;
    const std::string rob = DumpProfileAt(1);
    EXPECT_EQ(rob.rfind("profile[name=Rob,color=1,face=1,", 0), 0u) << rob;
    EXPECT_NE(rob.find("level1[state=1,numComp=2,playTime=7,property=23,required=0.5]"
                       "(compaign[](saves_data[curLevel=1,laps=5]()),custom[]())"),
              std::string::npos)
        << rob;
    EXPECT_EQ(DumpProfileAt(2), "<none>") << DumpProfiles();

    GlobalData* data = GlobalData::Instance();
    data->profiles.clear();
    data->LoadProfiles();
    ASSERT_EQ(data->profiles.size(), 2u);
    EXPECT_EQ(data->profiles[1].name, L"Rob");
    EXPECT_EQ(data->GetCurrentProfile()->name, L"Ann");
    EXPECT_FALSE(SaveFailureShown());
    EXPECT_EQ(noticesRead, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, AnotherCopyThenDamage,
                         testing::Values(Fault::Gone, Fault::Garbled, Fault::CutInHalf, Fault::Emptied,
                                         Fault::Rootless),
                         FaultName);

// Ann, who plays here, is deleted in another copy of the game. She stays the
// player here: she is put back and her next game is saved as hers, and no
// other player's entry changes by a byte.
class PlayerDeletedThereTest : public ProfileFaultTest {
protected:
    // The profile's element as the file holds it, "" when there is none.
    std::string Entry(const std::string& name) const {
        const std::string text = ProfilesText();
        const size_t from = text.find("<profile name=\"" + name + "\"");
        if (from == std::string::npos) return {};
        const std::string end = "</profile>";
        return text.substr(from, text.find(end, from) + end.size() - from);
    }

    void DeletedThere() {
        ASSERT_TRUE(support::AsAnotherCopy([] { return ProfileFile::Instance()->DeleteProfile(L"Ann"); }));
        ASSERT_EQ(Entry("Ann"), "");
        bob = Entry("Bob");
        cid = Entry("Cid");
        ASSERT_NE(bob, "");
        ASSERT_NE(cid, "");
    }

    // A round of her game, saved as hers, and the game left.
    void PlayedOnAsHers() {
        EXPECT_EQ(NameOnTheDisplay(), L"Ann");
        ASSERT_NO_FATAL_FAILURE(PlayRound());
        ASSERT_NO_FATAL_FAILURE(LeaveForTheMenu());
        EXPECT_EQ(GlobalData::Instance()->GetCurrentProfile()->name, L"Ann");
        EXPECT_TRUE(ProfileFile::Instance()->HasSavedGame(GlobalData::kGameCampaign, 1, L"Ann"));
        EXPECT_EQ(Entry("Bob"), bob);
        EXPECT_EQ(Entry("Cid"), cid);
        EXPECT_FALSE(SaveFailureShown());
        EXPECT_EQ(noticesRead, 0);
    }

    std::string bob, cid;
};

// Her game was written and nothing waits to be written when she restarts it.
TEST_F(PlayerDeletedThereTest, ARestartKeepsHerThePlayer) {
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    world->saveTimer = 299.0f;
    ASSERT_TRUE(RunUntil([&] { return !world->savePending; }, 60)) << State();
    ASSERT_NO_FATAL_FAILURE(DeletedThere());

    ASSERT_NO_FATAL_FAILURE(AskByTheMenu("restart"));
    ASSERT_TRUE(ClickObject(g_userInterface->optionsMenu->GetDialog(), "yes"));
    ASSERT_TRUE(RunUntil([&] { return world->loading; }, 200)) << State();
    ASSERT_TRUE(RunUntil([&] { return !world->loading && !world->notReady; }, 200)) << State();
    EXPECT_EQ(GlobalData::Instance()->GetCurrentProfile()->name, L"Ann");
    EXPECT_NE(Entry("Ann"), "") << "she is put back at once";
    Press(512, 300);
    ASSERT_TRUE(RunUntil([&] { return !world->touring; }, 1000)) << "the flight never ended";
    ASSERT_TRUE(CloseTipOfTheDay());
    ASSERT_NO_FATAL_FAILURE(PlayedOnAsHers());
}

// She leaves before her game was ever written.
TEST_F(PlayerDeletedThereTest, LeavingForTheMenuKeepsHerThePlayer) {
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    ASSERT_TRUE(RunUntil([&] { return HumanWaitsForTheWheel(); }, 600)) << State();
    ASSERT_FALSE(world->document.IsParsed());
    ASSERT_NO_FATAL_FAILURE(DeletedThere());
    ASSERT_NO_FATAL_FAILURE(LeaveForTheMenu());
    EXPECT_EQ(GlobalData::Instance()->GetCurrentProfile()->name, L"Ann");
    EXPECT_NE(Entry("Ann"), "") << "she is put back at once";
    ASSERT_NO_FATAL_FAILURE(EnterSecondCityAgain());
    ASSERT_NO_FATAL_FAILURE(PlayedOnAsHers());
}

// Another copy holds the folder as this one starts (it saves on a slow disk,
// or was stopped while it saved): the start reads the profiles without
// waiting and tells the player nothing. A file whose names must be mended is
// read mended though it cannot be written so: the game's writes mend it as
// they edit it, so her tip state and her game are saved as hers, and the next
// start lists the same players.
struct HeldAtTheStart {
    const char* name;
    std::string file;
    std::wstring player;
    std::wstring other;  // whose slot her game must not take
    int waits;           // for the folder, to write a mended file
    int nextTip;         // hers once the city is entered
};

void PrintTo(const HeldAtTheStart& held, std::ostream* out) { *out << held.name; }

// Two players named Ann; the second, who plays and wants tips, reads as "Ann.1".
const std::string kSharedNames =
    "<profiles curProfileId='2' version='1'>"
    "<profile name='Ann' color='0' face='0' isEmpty='0' visitedFirstLevel='1' tutCustGameWasShowed='0' bShowTip='0' "
    "curTip='0'><level0 state='2' stars='15'><compaign/><custom/></level0>"
    "<level1 state='0'><compaign/><custom/></level1></profile>"
    "<profile name='Bob' color='1' face='1' isEmpty='0' visitedFirstLevel='1' tutCustGameWasShowed='0' bShowTip='0' "
    "curTip='0'><level0 state='2' stars='1'><compaign/><custom/></level0></profile>"
    "<profile name='Ann' color='2' face='2' isEmpty='0' visitedFirstLevel='1' tutCustGameWasShowed='0' bShowTip='1' "
    "curTip='3'><level0 state='2' stars='1'><compaign/><custom/></level0>"
    "<level1 state='0'><compaign/><custom/></level1></profile>"
    "</profiles>";

class StartWhileAnotherCopyHoldsTheFolder : public ProfileFaultTest,
                                            public testing::WithParamInterface<HeldAtTheStart> {
protected:
    std::string Profiles() const override { return GetParam().file; }
    void BeforeTheApp() override {
        ProfileFaultTest::BeforeTheApp();
        other = std::make_unique<support::StoppedCopy>(dir);
    }
    std::unique_ptr<support::StoppedCopy> other;
};

TEST_P(StartWhileAnotherCopyHoldsTheFolder, TheStartReadsWithoutWaitingOrANotice) {
    const HeldAtTheStart& held = GetParam();
    ASSERT_TRUE(other->stopped);
    ASSERT_FALSE(app->IsLoading());
    RunFrames(30, kDt);
    EXPECT_FALSE(SaveFailureShown());
    EXPECT_EQ(errors.Count("another copy of the game holds"), held.waits);
    GlobalData* data = GlobalData::Instance();
    EXPECT_EQ(data->profiles.size(), 3u);
    ASSERT_EQ(data->GetCurrentProfile()->name, held.player);
    std::vector<std::wstring> names;
    for (const Profile& p : data->profiles) names.push_back(p.name);

    other->End();
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    EXPECT_EQ(NameOnTheDisplay(), held.player);
    // The tip of the day, for a player who wants it, was put away: the next tip is hers.
    const int nextTip = data->GetCurrentProfile()->curTip;
    ASSERT_EQ(nextTip, held.nextTip);
    if (held.nextTip > 0) {
        // Written as the tip was put away, into her own entry.
        engXml file;
        ASSERT_TRUE(ProfileFile::Load(file));
        int written = -1;
        profiles::FindProfile(file, held.player).GetInt("curTip", written);
        EXPECT_EQ(written, nextTip) << DumpProfiles();
    }
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    ASSERT_NO_FATAL_FAILURE(LeaveForTheMenu());
    EXPECT_TRUE(ProfileFile::Instance()->HasSavedGame(GlobalData::kGameCampaign, 1, held.player));
    EXPECT_FALSE(ProfileFile::Instance()->HasSavedGame(GlobalData::kGameCampaign, 1, held.other));
    EXPECT_EQ(errors.Count("the player is told once"), 0);
    EXPECT_EQ(noticesRead, 0);

    // The next start: the same players, her tip where she left it.
    data->profiles.clear();
    data->LoadProfiles();
    std::vector<std::wstring> after;
    for (const Profile& p : data->profiles) after.push_back(p.name);
    EXPECT_EQ(after, names);
    ASSERT_EQ(data->GetCurrentProfile()->name, held.player);
    EXPECT_EQ(data->GetCurrentProfile()->curTip, nextTip);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartWhileAnotherCopyHoldsTheFolder,
    testing::Values(HeldAtTheStart{"AsTheGameWritesIt", kProfiles, L"Ann", L"Cid", 0, 0},
                    HeldAtTheStart{"NamesToMend",
                                   boardtest::ReadText(std::string(VELMORA_TEST_FIXTURES) + "profiles-names-not-utf8.xml"),
                                   L"Ann\uFFFD.1", L"Ann\uFFFD", 1, 0},
                    HeldAtTheStart{"NamesShared", kSharedNames, L"Ann.1", L"Ann", 1, 4}),
    [](const testing::TestParamInfo<HeldAtTheStart>& info) { return std::string(info.param.name); });

// A file written elsewhere: the first and the current player's names differ
// only in a byte that is not UTF-8, and the second's ends in the first byte
// of a character, which made the whole file unreadable.
class NotUtf8NamesTest : public ProfileFaultTest {
protected:
    std::string Profiles() const override { return boardtest::ReadText(Fixture()); }
    static std::string Fixture() { return std::string(VELMORA_TEST_FIXTURES) + "profiles-names-not-utf8.xml"; }
};

TEST_F(NotUtf8NamesTest, PlayersWhoseNamesReadAlikeKeepSlotsOfTheirOwn) {
    const std::wstring bad(1, L'\uFFFD');
    const std::wstring her = L"Ann" + bad + L".1";
    GlobalData* data = GlobalData::Instance();
    ASSERT_EQ(data->profiles.size(), 3u) << "the file was not read";
    EXPECT_EQ(data->profiles[0].name, L"Ann" + bad);
    EXPECT_EQ(data->profiles[1].name, L"Bob" + bad);
    ASSERT_EQ(data->GetCurrentProfile()->name, her);
    EXPECT_EQ(boardtest::ReadText(ProfilesPath() + ".bak"), Profiles()) << "the file as it was is kept";

    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    EXPECT_EQ(NameOnTheDisplay(), her);
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    const engine::test::Frame frame = RunFrames(1, kDt);
    if (const char* shots = std::getenv("VELMORA_SHOTS")) frame.SavePng(std::string(shots) + "/name_not_utf8.png");
    ASSERT_NO_FATAL_FAILURE(LeaveForTheMenu());
    ProfileFile* file = ProfileFile::Instance();
    EXPECT_TRUE(file->HasSavedGame(GlobalData::kGameCampaign, 1, her));
    EXPECT_FALSE(file->HasSavedGame(GlobalData::kGameCampaign, 1, L"Ann" + bad)) << "saved into the other's slot";
    const std::string other = DumpProfileAt(0);
    EXPECT_NE(other.find("level0[state=2,numComp=2,playTime=9,property=61,required=0.6,stars=15](compaign[](),custom[]()),"
                         "level1[state=0](compaign[](),custom[]())"),
              std::string::npos)
        << other;
    // Once more, as the next start reads it: the same three, nothing renamed again.
    data->LoadProfiles();
    ASSERT_EQ(data->profiles.size(), 3u);
    EXPECT_EQ(data->GetCurrentProfile()->name, her);
    EXPECT_FALSE(fs::exists(ProfilesPath() + ".bak.1"));
}

// The current player's name is 600 letters; another's is its first 32.
class LongNameTest : public ProfileFaultTest {
protected:
    std::string Profiles() const override {
        const std::string shortName(32, 'N');
        const std::string longName(600, 'N');
        return "<profiles curProfileId='1' version='1'>"
               "<profile name='" + shortName + "' color='1' face='1' bShowTip='0'>"
               "<level0 state='2' stars='1'><compaign/><custom/></level0>"
               "<level1 state='0'><compaign/><custom/></level1></profile>"
               "<profile name='" + longName + "' color='0' face='0' bShowTip='0'>"
               "<level0 state='2' stars='15'><compaign/><custom/></level0>"
               "<level1 state='0'><compaign/><custom/></level1></profile>"
               "</profiles>";
    }
};

TEST_F(LongNameTest, NamesThatShareTheirFirstLettersStayApart) {
    const std::wstring shortName(32, L'N');
    const std::wstring longName(600, L'N');
    ASSERT_EQ(GlobalData::Instance()->GetCurrentProfile()->name, longName);
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    ASSERT_NO_FATAL_FAILURE(LeaveForTheMenu());
    ProfileFile* file = ProfileFile::Instance();
    EXPECT_TRUE(file->HasSavedGame(GlobalData::kGameCampaign, 1, longName));
    EXPECT_FALSE(file->HasSavedGame(GlobalData::kGameCampaign, 1, shortName)) << "saved into the other's slot";
    EXPECT_EQ(DumpProfileAt(0),
              "profile[name=" + std::string(32, 'N') +
                  ",color=1,face=1,bShowTip=0](level0[state=2,stars=1](compaign[](),custom[]()),"
                  "level1[state=0](compaign[](),custom[]()))");
    EXPECT_NE(DumpProfileAt(1).find("level1[state=1,"), std::string::npos);
}

}  // namespace
