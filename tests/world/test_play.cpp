// A game played by hand: a campaign level with one person and two computer
// rivals, the wheel clicked with the mouse, the stop's dialog answered, and
// the turn going round the computers and back, each move ending the turn of
// the player who made it and the display telling whose turn comes next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "app/StringUtil.h"
#include "board/Level.h"
#include "board/Stop.h"
#include "engine/Text.h"
#include "layout/Image.h"
#include "layout/Font.h"
#include "layout/ImageWidget.h"
#include "layout/Layout.h"
#include "layout/TextWidget.h"
#include "media/ParticleEmitterRef.h"
#include "screens/NoteStartTurn.h"
#include "screens/UserInterface.h"

namespace {

using namespace playtest;

class PlayTest : public PlayFixture {
protected:
    // The world put away with its screens and commands, for the next entry
    // to make a new one as the level choice does.
    void DropTheWorld() {
        ScreenManager::Instance()->HideAll();
        ComandManager::Instance()->Clear();
        delete world;
        world = nullptr;
        g_gameWorld = nullptr;
        g_world = nullptr;
    }

    // The start-of-turn note's line and whose panel stands out, once the
    // panels have moved: what tells a player whose turn it is.
    std::wstring TurnNote() const {
        engLayout* layout = world->noteStartTurn ? world->noteStartTurn->GetLayout() : nullptr;
        auto* text = dynamic_cast<engLayoutText*>(layout ? layout->FindObject("text") : nullptr);
        return text ? text->GetParameter(1) : L"<none>";
    }
    int BigPanel() {
        RunFrames(45, kDt);
        engLayout* hud = g_userInterface ? g_userInterface->GetLayout() : nullptr;
        int biggest = -1;
        float most = 0.0f;
        for (int i = 0; hud && i < static_cast<int>(world->players.size()); ++i) {
            engLayoutObject* panel = hud->FindObject(("player_base" + std::to_string(i)).c_str());
            if (panel && panel->GetScale().x > most) {
                most = panel->GetScale().x;
                biggest = i;
            }
        }
        return biggest;
    }
};

TEST_F(PlayTest, APersonSpinsTheWheelAnswersTheStopAndTheTurnComesBackAfterTheComputers) {
    // A click cuts the opening flight short; the tip of the day is closed.
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    ASSERT_EQ(world->players.size(), 3u);
    EXPECT_EQ(world->players[0]->owner, Counter::OWNER_HUMAN);
    EXPECT_EQ(world->players[1]->owner, Counter::OWNER_COMPUTER);
    EXPECT_EQ(world->players[2]->owner, Counter::OWNER_COMPUTER);
    ASSERT_NE(world->wheel, nullptr);
    ASSERT_TRUE(ScreenManager::Instance()->IsShown("wheel"));
    ASSERT_TRUE(ScreenManager::Instance()->IsShown("UI"));

    // The wheel rises at the end of the opening flight and waits for the click.
    ASSERT_TRUE(RunUntil([&] { return HumanWaitsForTheWheel(); }, 200)) << State();
    Counter* ann = world->players[0];
    const int startStop = ann->stationId;
    const int rivalStops[] = {world->players[1]->stationId, world->players[2]->stationId};
    ASSERT_TRUE(ClickObject(world->wheel, "but_rotate_wheel"));
    EXPECT_TRUE(world->wheel->flRotating);
    EXPECT_TRUE(world->wheel->flBlocking);

    // The wheel turns, pauses, goes down and the piece drives to its stop,
    // where the stop's dialog opens.
    LayoutWrapper* dialog = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (dialog = OpenDialog()) != nullptr; }, 600)) << "no dialog opened: " << State();
    EXPECT_TRUE(world->wheel->flIsDown);
    EXPECT_NE(ann->stationId, startStop);
    const Stop* stop = ann->CurrentStop();
    ASSERT_NE(stop, nullptr);
    if (stop->kind == STOP_TRADE) {
        EXPECT_EQ(dialog->GetName(), "DialogStop");
    }

    // Closing it passes the turn to the first computer, whose wheel spins by itself.
    RunFrames(40, kDt);  // the dialog's fade-in
    ASSERT_TRUE(ClickObject(dialog, "but_close") || ClickObject(dialog, "but_pay"));
    ASSERT_TRUE(RunUntil([&] { return world->curPlayer == 1; }, 300)) << State();
    const std::wstring rob = world->players[1]->GetName();
    EXPECT_EQ(TurnNote(), rob + L" is on the move.");
    ASSERT_TRUE(RunUntil([&] { return world->wheel->flRotating; }, 300)) << "the computer's wheel never spun: " << State();
    EXPECT_EQ(BigPanel(), 1);
    EXPECT_FALSE(world->wheel->flIsDown);

    // Both computers play; the turn comes back and the wheel waits for the person again.
    ASSERT_TRUE(RunUntil([&] { return world->curPlayer == 2; }, 3000)) << State();
    EXPECT_EQ(TurnNote(), world->players[2]->GetName() + L" is on the move.");
    ASSERT_TRUE(RunUntil([&] { return HumanWaitsForTheWheel(); }, 3000)) << "the turn never came back: " << State();
    EXPECT_EQ(TurnNote(), ann->GetName() + L", spin the wheel!");
    EXPECT_EQ(BigPanel(), 0);
    EXPECT_EQ(world->days, 1);
    EXPECT_NE(world->players[1]->stationId, rivalStops[0]);
    EXPECT_NE(world->players[2]->stationId, rivalStops[1]);
    ASSERT_NE(world->noteStartTurn, nullptr);
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("NoteStartTurn"));
    EXPECT_FALSE(world->noteStartTurn->IsHiding());
}

// The turn banner first shows as the opening flight ends. Its picture, the
// wheel beside it and its text's font reach the renderer with the city, so
// the frame that first draws the banner hands none of them over.
TEST_F(PlayTest, TheTurnBannersPicturesComeWithTheCityNotWithItsFirstShow) {
    EnterCampaign(1);
    ASSERT_TRUE(RunUntil([&] { return !world->loading; }, 100)) << "the level never loaded";
    engLayout* note = world->noteStartTurn->GetLayout();
    const auto pictureOf = [&](const char* var) {
        auto* holder = dynamic_cast<engLayoutImageHolder*>(note->FindObject(var));
        return holder && holder->GetImage(0) ? holder->GetImage(0)->GetTextureHandle() : -1;
    };
    auto* text = dynamic_cast<engLayoutText*>(note->FindObject("text"));
    ASSERT_TRUE(text && text->GetFont() && text->GetFont()->GetPicture());
    const struct {
        const char* what;
        int texture;
    } pictures[] = {
        {"banner", pictureOf("banner")},
        {"wheel picture", pictureOf("effect")},
        {"font", text->GetFont()->GetPicture()->GetTextureHandle()},
    };
    uint64_t ready[3] = {};
    for (int i = 0; i < 3; ++i) {
        ASSERT_GE(pictures[i].texture, 0) << pictures[i].what;
        ready[i] = engine::test::TextureVersion(pictures[i].texture);
        EXPECT_NE(ready[i], 0u) << "the " << pictures[i].what << " waits for its first draw";
    }

    // A click cuts the flight short; the banner grows in as it ends.
    Press(512, 300);
    ASSERT_TRUE(RunUntil([&] { return !world->touring; }, 1000)) << "the flight never ended";
    ASSERT_TRUE(CloseTipOfTheDay());
    SDL_Texture* const banner = engine::test::TextureOf(pictures[0].texture);
    bool seen = false;
    for (int frame = 0; frame < 300 && !seen; ++frame) {
        std::vector<engine::test::DrawRecord> records;
        engine::test::RecordDraws(&records);
        engine::test::DrawFrames(1, kDt);
        engine::test::RecordDraws(nullptr);
        seen = std::any_of(records.begin(), records.end(),
                           [&](const engine::test::DrawRecord& r) { return r.texture == banner; });
    }
    ASSERT_TRUE(seen) << "the banner never showed: " << State();
    EXPECT_EQ(TurnNote(), world->players[0]->GetName() + L", spin the wheel!");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(engine::test::TextureVersion(pictures[i].texture), ready[i])
            << "the " << pictures[i].what << " went to the renderer again";
}

// The city's pictures go to the renderer while the loading screen still
// draws, over several of its frames: the frame that ends the loading, the
// first to draw the city, hands none over, the map among what it draws. So
// for a new game and for the same game continued in a new world.
TEST_F(PlayTest, TheCitysFirstFrameFindsItsPicturesReady) {
    // Each frame's uploads, the loading's frames drawn one by one to the
    // frame that ends it; whether that frame drew the map.
    const auto loadTheCity = [&](std::vector<uint64_t>& uploads, bool& mapDrawn) {
        uploads.clear();
        std::vector<engine::test::DrawRecord> records;
        for (int i = 0; i < 100 && world->loading; ++i) {
            const uint64_t before = engine::test::Uploads();
            records.clear();
            engine::test::RecordDraws(&records);
            RunFrames(1, kDt);
            engine::test::RecordDraws(nullptr);
            uploads.push_back(engine::test::Uploads() - before);
        }
        ASSERT_FALSE(world->loading) << "the level never loaded";
        ASSERT_NE(world->level->background, nullptr);
        SDL_Texture* map = engine::test::TextureOf(world->level->background->GetTextureHandle());
        mapDrawn = std::any_of(records.begin(), records.end(),
                               [&](const engine::test::DrawRecord& r) { return r.texture == map; });
    };
    const auto framesWithUploads = [](const std::vector<uint64_t>& uploads) {
        return std::count_if(uploads.begin(), uploads.end() - 1, [](uint64_t n) { return n > 0; });
    };

    std::vector<uint64_t> uploads;
    bool mapDrawn = false;
    EnterCampaign(1);
    ASSERT_TRUE(RunUntil([&] { return world->loading && world->loadFramesDrawn > 0; }, 100));
    ASSERT_NO_FATAL_FAILURE(loadTheCity(uploads, mapDrawn));
    EXPECT_TRUE(mapDrawn) << "the first frame did not draw the city";
    EXPECT_EQ(uploads.back(), 0u) << "the city's first frame handed pictures to the renderer";
    EXPECT_GE(framesWithUploads(uploads), 3) << "the loading handed its pictures over in fewer frames";

    // Played a round and written, the game is continued in a new world.
    Press(512, 300);
    ASSERT_TRUE(RunUntil([&] { return !world->touring; }, 1000)) << "the flight never ended";
    ASSERT_TRUE(CloseTipOfTheDay());
    ASSERT_NO_FATAL_FAILURE(PlayHumanTurnAndRound());
    world->saveTimer = 299.0f;
    ASSERT_TRUE(RunUntil([&] { return !world->savePending; }, 60)) << State();
    DropTheWorld();
    EnterCampaign(1);
    ASSERT_TRUE(RunUntil([&] { return world->loading && world->loadFramesDrawn > 0; }, 100));
    ASSERT_NO_FATAL_FAILURE(loadTheCity(uploads, mapDrawn));
    EXPECT_TRUE(world->justLoaded) << "the game was not continued";
    EXPECT_TRUE(mapDrawn) << "the first frame of the continued game did not draw the city";
    EXPECT_EQ(uploads.back(), 0u) << "the continued city's first frame handed pictures to the renderer";
}

// Money set outright stands on the person's panel at once, with no counting up.
TEST_F(PlayTest, MoneySetOutrightShowsOnThePersonsPanelAtOnce) {
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    ASSERT_TRUE(RunUntil([&] { return HumanWaitsForTheWheel(); }, 300)) << State();
    auto* ann = dynamic_cast<PlayersCounter*>(world->players[0]);
    ASSERT_NE(ann, nullptr);
    const auto panelMoney = [] {
        engLayout* hud = g_userInterface ? g_userInterface->GetLayout() : nullptr;
        auto* money = dynamic_cast<engLayoutText*>(hud ? hud->FindObject("money0") : nullptr);
        return money ? money->GetParameter(1) : L"<none>";
    };
    ASSERT_NE(ann->money, 123456);
    ann->SetMoneyShown(123456);
    EXPECT_EQ(ann->money, 123456);
    EXPECT_EQ(panelMoney(), FormatMoney(123456));
    RunFrames(30, kDt);
    EXPECT_EQ(panelMoney(), FormatMoney(123456));
}

TEST_F(PlayTest, TheSpinClickedRightAfterTheMorningPaperIsPutAwaySpinsTheWheel) {
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    // Money enough for a crisis: its paper opens as the next day begins, at Ann's turn.
    world->levelSumOfTheCrisis = 0;
    ScreenManager* screens = ScreenManager::Instance();
    ASSERT_TRUE(RunUntil([&] { return HumanWaitsForTheWheel(); }, 300)) << State();
    ASSERT_TRUE(ClickObject(world->wheel, "but_rotate_wheel"));
    LayoutWrapper* dialog = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (dialog = OpenDialog()) != nullptr; }, 600)) << State();
    RunFrames(40, kDt);
    ASSERT_TRUE(ClickObject(dialog, "but_close") || ClickObject(dialog, "but_pay") || ClickObject(dialog, "but_ok"));
    ASSERT_TRUE(RunUntil([&] { return screens->IsShown("Newspaper"); }, 6000)) << State();
    EXPECT_EQ(world->curPlayer, 0) << "the paper opens at Ann's turn";
    EXPECT_TRUE(screens->IsShown("NoteStartTurn")) << "her turn is announced under it";

    // Read on, and the hand goes straight to the wheel while the paper spins away.
    LayoutWrapper* paper = screens->Find("Newspaper");
    RunFrames(60, kDt);
    ASSERT_TRUE(ClickObject(paper, "but_hide"));
    RunFrames(6, kDt);
    engLayoutObject* image = world->wheel->GetLayout()->FindObject("img_wheel");
    const float before = image->GetAngle();
    ASSERT_TRUE(ClickObject(world->wheel, "but_rotate_wheel"));
    ASSERT_TRUE(RunUntil([&] { return !screens->IsShown("Newspaper"); }, 300)) << State();
    RunFrames(10, kDt);
    EXPECT_NE(image->GetAngle(), before) << "the click was lost: " << State();

    // The turn plays on from the spin to the stop and round to Ann again.
    ASSERT_TRUE(RunUntil([&] { return (dialog = OpenDialog()) != nullptr; }, 600)) << State();
    RunFrames(40, kDt);
    const int day = world->days;
    ASSERT_TRUE(ClickObject(dialog, "but_close") || ClickObject(dialog, "but_pay") || ClickObject(dialog, "but_ok"));
    ASSERT_TRUE(RunUntil([&] { return world->days > day && world->curPlayer == 0; }, 6000)) << State();
}

// The wheel stops on a section and rests there while the result shows: it is
// turned once then, and each frame of the rest copies it, with the picture a
// player sees the same as the triangles drew it (up to a level or two of a
// colour channel where its edges blend into the map).
TEST_F(PlayTest, TheWheelAtRestIsTurnedOnceAndLooksAsItDidTurnedEveryFrame) {
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    ASSERT_TRUE(RunUntil([&] { return HumanWaitsForTheWheel(); }, 200)) << State();
    Wheel* wheel = world->wheel;
    auto* image = dynamic_cast<engLayoutImageHolder*>(wheel->GetLayout()->FindObject("img_wheel"));
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->GetImage(0), nullptr);
    SDL_Texture* const turned = engine::test::TextureOf(image->GetImage(0)->GetTexture());
    ASSERT_NE(turned, nullptr);
    using engine::test::DrawRecord;
    // The wheel's quads drawn turned (as triangles) in `frames` frames of `dt`.
    const engPointF middle = image->GetOBB().GetCenter();
    const auto turnedQuads = [&](int frames, float dt) {
        std::vector<DrawRecord> records;
        engine::test::RecordDraws(&records);
        RunFrames(frames, dt);
        engine::test::RecordDraws(nullptr);
        return std::count_if(records.begin(), records.end(),
                             [&](const DrawRecord& r) { return r.kind == DrawRecord::GEOMETRY && r.texture == turned; });
    };

    ASSERT_TRUE(ClickObject(wheel, "but_rotate_wheel"));
    EXPECT_EQ(turnedQuads(1, kDt), 1) << "the turning wheel is drawn as it turns";
    const auto pausing = [&] {
        for (const auto& a : wheel->animations.Animations())
            if (a->name == "paused") return true;
        return false;
    };
    ASSERT_TRUE(RunUntil(pausing, 400)) << State();
    ASSERT_NE(wheel->curSection % 4, 0) << "the wheel rests upright or upside down, which needs no turning";
    RunFrames(1, kDt);
    EXPECT_EQ(turnedQuads(20, kDt), 0);
    ASSERT_TRUE(pausing()) << "the wheel went on before the frames were counted";

    // The same moment drawn both ways: nothing moves in a frame of no time.
    engine::test::KeepTurnedPictures(false);
    RunFrames(1, 0.0f);
    const engine::test::Frame triangles = engine::test::LastFrame();
    engine::test::KeepTurnedPictures(true);
    RunFrames(2, 0.0f);
    const engine::test::Frame& kept = engine::test::LastFrame();
    ASSERT_EQ(kept.rgba.size(), triangles.rgba.size());
    int most = 0, differ = 0, inWheel = 0;
    for (int y = 0; y < kept.height; ++y)
        for (int x = 0; x < kept.width; ++x) {
            const EngineColor a = kept.At(x, y), b = triangles.At(x, y);
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            most = std::max(most, d);
            differ += d > 0;
            inWheel += d > 0 && std::hypot(x - middle.x, y - middle.y) < 240.0f;
        }
    EXPECT_LE(most, 2);
    EXPECT_EQ(inWheel, differ) << "pixels away from the wheel differ";
}


// What tells the player whose turn it is, each as the index of the player
// it names (-1 for none): the banner's words, the colour of the wheel's ring,
// the panel that stands out; and whether the banner is up.
struct TurnShown {
    int banner = -1, ring = -1, panel = -1;
    bool bannerUp = false;
    // The scale the banner was last drawn at, and the one its grow has set.
    float bannerDrawn = 0.0f, bannerSet = 0.0f;
};

class ContinuedTurnTest : public PlayTest {
protected:
    TurnShown Shown() const {
        TurnShown out;
        NoteStartTurn* note = world->noteStartTurn;
        out.bannerUp = note && ScreenManager::Instance()->IsShown("NoteStartTurn") && !note->IsHiding();
        if (engLayoutObject* base = note ? note->GetLayout()->FindObject("base") : nullptr) {
            out.bannerDrawn = base->GetOBB().GetScale().x;
            out.bannerSet = base->GetScale().x;
        }
        const std::wstring words = TurnNote();
        engLayoutObject* ring = world->wheel->GetLayout()->FindObject("player_color");
        engLayout* hud = g_userInterface->GetLayout();
        float most = 0.0f;
        size_t longestName = 0;
        for (int i = 0; i < static_cast<int>(world->players.size()); ++i) {
            const Counter* p = world->players[static_cast<size_t>(i)];
            const std::wstring name = p->GetName();
            if (words.find(name) != std::wstring::npos && name.size() > longestName) {
                out.banner = i;
                longestName = name.size();
            }
            const TBaseColor<int> colour = p->GetColor();
            const TBaseColor<int>* drawn = ring ? ring->GetColor() : nullptr;
            if (drawn && drawn->r == colour.r && drawn->g == colour.g && drawn->b == colour.b) out.ring = i;
            engLayoutObject* panel = hud->FindObject("player_base" + std::to_string(i));
            if (panel && panel->GetScale().x > most + 0.01f) {
                most = panel->GetScale().x;
                out.panel = i;
            }
        }
        return out;
    }

    // The game left as written to disk, then continued in a new world as
    // the level choice enters it, to its first drawn frame.
    void Continue() {
        DropTheWorld();
        EnterCampaign(1);
        ASSERT_TRUE(RunUntil([&] { return world->loading && world->loadFramesDrawn > 0; }, 100));
        for (int i = 0; i < 100 && world->loading; ++i) RunFrames(1, kDt);
        ASSERT_FALSE(world->loading) << "the level never loaded";
        ASSERT_TRUE(world->justLoaded) << "the game was not continued";
    }

    void Shot(const std::string& name) const {
        if (const char* dir = std::getenv("VELMORA_JOURNEY_SHOTS"))
            engine::test::LastFrame().SavePng(std::string(dir) + "/" + name + ".png");
    }
};

// A game is saved as a turn passes and continued from there: from its first
// frame the banner, the wheel's ring and the raised panel name the player
// whose turn comes, and once the tip of the day is closed that turn runs.
// Continued as the person's turn passes to a rival, then as the last rival's
// passes back to the person.
TEST_F(ContinuedTurnTest, FromItsFirstFrameAContinuedGameShowsWhoseTurnItIs) {
    constexpr float kBannerScale = 0.45f;  // the banner's size at rest
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    ASSERT_EQ(world->players.size(), 3u);
    ASSERT_NO_FATAL_FAILURE(PlayHumanTurn());
    for (const int coming : {1, 0}) {
        SCOPED_TRACE("continued at the turn of player " + std::to_string(coming));
        ASSERT_TRUE(PlayUntil([&] { return world->curPlayer == coming; }, 6000)) << State();
        world->saveTimer = 299.0f;
        ASSERT_TRUE(RunUntil([&] { return !world->savePending; }, 60)) << State();
        ASSERT_NO_FATAL_FAILURE(Continue());

        for (int shot = 0; shot < 2; ++shot) {
            const TurnShown shown = Shown();
            EXPECT_EQ(shown.banner, coming) << "the banner reads \"" << engine::WideToUtf8(TurnNote()) << "\"";
            EXPECT_TRUE(shown.bannerUp);
            // Growing in or grown, never the layout's own full size.
            EXPECT_GE(shown.bannerSet, 0.0f);
            EXPECT_LE(shown.bannerSet, kBannerScale);
            EXPECT_NEAR(shown.bannerDrawn, shown.bannerSet, 0.001f) << "the banner is drawn at another size";
            EXPECT_EQ(shown.ring, coming);
            EXPECT_EQ(shown.panel, coming);
            Shot("continued-" + std::to_string(coming) + (shot ? "-grown" : "-first-frame"));
            RunFrames(30, kDt);
        }

        // The tip read, the saved queue hands the turn on: to that player.
        ASSERT_TRUE(CloseTipOfTheDay());
        ASSERT_TRUE(RunUntil([&] { return !world->justLoaded; }, 600)) << State();
        EXPECT_EQ(world->curPlayer, coming);
        ASSERT_TRUE(RunUntil([&] { return Shown().bannerUp; }, 300)) << State();
        RunFrames(20, kDt);
        const TurnShown started = Shown();
        EXPECT_EQ(started.banner, coming);
        EXPECT_EQ(started.ring, coming);
        EXPECT_EQ(started.panel, coming);
    }
}

}  // namespace

namespace {

using namespace playtest;

class PlayKeysTest : public PlayFixture {
protected:
    // The second city, its opening flight cut short and the tip closed, the
    // person's wheel waiting.
    void ReadyToSpin() {
        ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
        ASSERT_TRUE(RunUntil([&] { return HumanWaitsForTheWheel(); }, 300)) << State();
    }
    void Key(int key) {
        engine::test::PushEvent(EngineEvent{3, key, 0, KEYFLAG_DOWN});
        engine::test::PushEvent(EngineEvent{3, key, 0, 0});
        RunFrames(2, kDt);
    }
    void TearDown() override {
        g_developerKeys = false;
        PlayFixture::TearDown();
    }
};

TEST_F(PlayKeysTest, F6ShowsTheLeagueTableOnlyWithTheDeveloperKeysAndTheTurnGoesOn) {
    ASSERT_NO_FATAL_FAILURE(ReadyToSpin());
    ScreenManager* screens = ScreenManager::Instance();
    g_developerKeys = false;
    Key(0x75);
    EXPECT_FALSE(screens->IsShown("Newspaper"));

    g_developerKeys = true;
    Key(0x75);
    ASSERT_TRUE(RunUntil([&] { return screens->IsShown("Newspaper"); }, 30));
    LayoutWrapper* paper = screens->Find("Newspaper");
    EXPECT_TRUE(paper->GetLayout()->FindObject("statistic")->IsVisible());
    EXPECT_FALSE(paper->GetLayout()->FindObject("base_win")->IsVisible());
    RunFrames(90, kDt);  // the paper spins in
    ASSERT_TRUE(ClickObject(paper, "but_hide"));
    ASSERT_TRUE(RunUntil([&] { return !screens->IsShown("Newspaper"); }, 300)) << State();
    ASSERT_TRUE(RunUntil([&] { return HumanWaitsForTheWheel(); }, 300)) << "the turn did not go on: " << State();
}

TEST_F(PlayKeysTest, TheStopLightFollowsTheCameraAcrossTheMap) {
    ASSERT_NO_FATAL_FAILURE(ReadyToSpin());
    ASSERT_NE(world->lightStop, nullptr);
    ASSERT_NE(world->stopHighlight, nullptr);
    const engPointF before = world->stopHighlight->GetPosition();
    for (int i = 0; i < 3; ++i) Key(39);  // the arrow key moves the view
    RunFrames(5, kDt);
    const engPoint stop = world->lightStop->position;
    const engPointF expected = world->ToScreen({static_cast<float>(stop.x), static_cast<float>(stop.y)});
    const engPointF after = world->stopHighlight->GetPosition();
    EXPECT_NE(after.x, before.x) << "the view did not move";
    EXPECT_NEAR(after.x, expected.x, 0.5f);
    EXPECT_NEAR(after.y, expected.y, 0.5f);
}

}  // namespace
