// Pictures of the newspaper, the standings, the tutorial and the in-game menu
// filled as in a game, for looking at them:
// VELMORA_SHOTS=<dir> test_screens --gtest_filter=GameScreenShots.* writes one
// PNG per screen. Without the variable there is nothing to do.
#include <cstdlib>

#include "DialogTestUtil.h"
#include "engine/EngineTest.h"
#include "layout/FontManager.h"
#include "layout/TextWidget.h"
#include "screens/Newspaper.h"
#include "screens/StatisticDialog.h"

namespace {

// Renders game screens to PNG files for a visual check. It skips entirely unless VELMORA_SHOTS
// names an output prefix.
class GameScreenShots : public dlgtest::DialogTest {
protected:
    void SetUp() override {
        out = ShotsDir();
        // Skipping before DialogTest::SetUp means no world is built when no pictures are wanted.
        if (out.empty()) GTEST_SKIP() << "VELMORA_SHOTS is not set";
        DialogTest::SetUp();
        // The fonts are loaded after the world exists, so each text of the newspaper is given its
        // own font name again to pick the loaded font up.
        engFontManager::Instance()->Load();
        // The world made its newspaper before the fonts were there.
        world->newspaper->GetLayout()->ForEach(
            [](engLayoutObject* o, void*) {
                if (auto* text = dynamic_cast<engLayoutText*>(o)) text->SetFont(text->GetFontName().c_str());
                return true;
            },
            nullptr);
        // The first name is as long as a name may be.
        const wchar_t* names[] = {L"Zo\u00EB \u00C5ngstr\u00F6m Maximili\u00E1n Barro\u0161ek", L"Rex", L"Mona"};
        const char* faces[] = {"gfx/Players/face03", "gfx/Players/face07", "gfx/Players/face05"};
        const TBaseColor<int> colours[] = {{255, 102, 107, 255}, {85, 170, 255, 255}, {120, 220, 120, 255}};
        for (int i = 0; i < 3; ++i) {
            // Money of 180000, 245000 and 310000; only the first player gets true as the third
            // argument.
            Counter* c = AddPlayer(names[i], 180000 + 65000 * i, i == 0);
            c->colour = colours[i];
            // Without an image manager the players keep no face or vehicle picture, and the shots
            // are still taken.
            if (engImageManager* images = GlobalData::Instance()->imageManager) {
                c->SetFace(images->LoadImageA(faces[i], nullptr));
                c->vehicle.image = images->LoadImageA(i == 1 ? "gfx/vehicles/truck" : "gfx/vehicles/van", nullptr);
            }
        }
        const wchar_t* stops[] = {L"Fish Market", L"Old Mill", L"Harbour Depot", L"Rope Works", L"Grain Store",
                                  L"Tool Shop", L"Cloth Hall", L"Coffee House", L"Radio Factory", L"Pharmacy"};
        for (int i = 0; i < 10; ++i) {
            Stop* stop = AddStop(STOP_TRADE, stops[i], 40000 + 5000 * i);
            // Stops 0–6 go to player 0, stops 7–8 to player 1, and stop 9 to player 2.
            const int owner = i < 7 ? 0 : (i < 9 ? 1 : 2);
            Own(players[static_cast<size_t>(owner)].get(), stop, i % 4, i == 3);
        }
    }

    void TearDown() override {
        // The base TearDown runs only when SetUp ran it too; a skipped test never set up the
        // world.
        if (!out.empty()) DialogTest::TearDown();
    }

    // Writes out + name + ".png", so VELMORA_SHOTS acts as a path prefix and should end with a
    // separator.
    void Shoot(const std::string& name) { DialogTest::Shoot(out + name + ".png", 1.5f); }

    std::string out;
};

TEST_F(GameScreenShots, Newspaper) {
    world->ShowNews(GameWorld::NEWS_FINANCE, L"Good deal: Ann earned $40,000 with the investors.", "");
    Shoot("newspaper_finance");
    // Hiding and two seconds of updates let one newspaper leave before the next is shown.
    Click(world->newspaper, "but_hide");
    Run(2.0f);
    // The win page is shown after the winner is set.
    world->winner = players[0].get();
    world->ShowNews(GameWorld::NEWS_WIN, L"Ann wins with 61% of Seattle!", "");
    Shoot("newspaper_win");
    Click(world->newspaper, "but_hide");
    Run(2.0f);
    world->ShowNews(GameWorld::NEWS_STATISTIC, L"", "");
    Shoot("newspaper_league");
    Click(world->newspaper, "but_hide");
    Run(2.0f);
    world->ShowNews(GameWorld::NEWS_LOSE, L"Rex wins with 51% of Seattle.", "");
    Shoot("newspaper_lose");
}

TEST_F(GameScreenShots, Statistics) {
    ASSERT_TRUE(world->ShowStatistics());
    Shoot("statistic");
    // Builds the same push_button click event a real click posts, and sends it to the second row's
    // button.
    LayoutRequest click;
    click.type = REQUEST_EVENT;
    click.name.Set("push_button");
    click.value = engVariant("click");
    world->statisticDialog->Rows().at(1)->button->PostRequest(click);
    Shoot("statistic_second_open");
}

}  // namespace
