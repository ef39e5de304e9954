// A seeded random hand at the person's seat: it clicks the display's buttons
// and the wheel, the buttons of the screen on top, the board, and presses Esc
// and Space, at short and at long frames. Whatever it brings up over what,
// the game never stands still: the days go on and the wheel comes back to
// the person.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "layout/ButtonWidget.h"

namespace {

using namespace playtest;

constexpr int kKeyEscape = 0x1B;
constexpr int kKeySpace = 0x20;

class RandomHandTest : public PlayFixture, public ::testing::WithParamInterface<int> {
protected:
    // Buttons the hand may press on the screen: shown and enabled. Leaving
    // for the main menu and starting the city again end the game it plays;
    // the options screen belongs to the main menu, which stands in here.
    static std::vector<engLayoutObject*> Buttons(LayoutWrapper* screen) {
        std::vector<engLayoutObject*> out;
        engLayout* layout = screen ? screen->GetLayout() : nullptr;
        if (!layout) return out;
        layout->ForEach(
            [&](engLayoutObject* object, void*) {
                const std::string& var = object->GetVar();
                if (dynamic_cast<engLayoutButton*>(object) && object->IsVisible() && object->IsEnabled() &&
                    var != "return_MM" && var != "restart" && !(var == "options" && screen->GetName() == "OptionsMenu"))
                    out.push_back(object);
                return true;
            },
            nullptr);
        return out;
    }

    // The buttons of the screens that hear the mouse, the display and the
    // wheel aside: a dialog, and the tutorial's panel over it.
    static std::vector<engLayoutObject*> ScreenButtons() {
        std::vector<engLayoutObject*> out;
        for (const ScreenEntry& e : ScreenManager::Instance()->Entries()) {
            if (!e.screen || e.flags[SCREEN_FLAG_MOUSE] != 1 || e.screen == g_userInterface || e.screen == g_world->wheel)
                continue;
            const std::vector<engLayoutObject*> own = Buttons(e.screen);
            out.insert(out.end(), own.begin(), own.end());
        }
        return out;
    }

    void ClickOn(engLayoutObject* object, float dt) {
        const engPointF at = object->GetOBB().GetCenter();
        ClickAt(static_cast<int>(at.x), static_cast<int>(at.y), dt);
    }

    void ClickAt(int x, int y, float dt) {
        engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, x, y});
        engine::test::DrawFrames(1, dt);
        engine::test::PushEvent(EngineEvent{2, MOUSE_PRESS_1, x, y});
        engine::test::PushEvent(EngineEvent{2, MOUSE_RELEASE_1, x, y});
        engine::test::DrawFrames(1, dt);
    }

    void Key(int key, float dt) {
        engine::test::PushEvent(EngineEvent{3, key, key == kKeySpace ? ' ' : 0, KEYFLAG_DOWN});
        engine::test::PushEvent(EngineEvent{3, key, 0, 0});
        engine::test::DrawFrames(1, dt);
    }

    // What the hand can press besides the display, for a failure message.
    static std::string Reach() {
        std::string out = " buttons:";
        for (engLayoutObject* b : ScreenButtons()) out += " " + b->GetVar();
        return out;
    }

    // One move of the hand: the display (the wheel's button as often as all
    // the others), the screens' buttons, Esc, Space or a point of the board.
    void Act(std::mt19937& rng, float dt) {
        auto pick = [&](const std::vector<engLayoutObject*>& from) -> engLayoutObject* {
            if (from.empty()) return nullptr;
            return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
        };
        const int roll = std::uniform_int_distribution<int>(0, 19)(rng);
        if (roll < 6) {
            const std::vector<engLayoutObject*> wheel = Buttons(world->wheel);
            engLayoutObject* button = roll % 2 && !wheel.empty() ? wheel.front() : pick(Buttons(g_userInterface));
            if (button) ClickOn(button, dt);
        } else if (roll < 14) {
            if (engLayoutObject* button = pick(ScreenButtons())) ClickOn(button, dt);
        } else if (roll == 14) {
            Key(kKeyEscape, dt);
        } else if (roll == 15) {
            Key(kKeySpace, dt);
        } else {
            ClickAt(std::uniform_int_distribution<int>(0, 1023)(rng), std::uniform_int_distribution<int>(0, 767)(rng),
                    dt);
        }
    }

    // The hand plays at frames of `dt` until `days` more game days have
    // passed and the wheel has come back to the person on each of them. It
    // clicks in bursts, a click every frame or two, now and then.
    void PlayDays(std::mt19937& rng, float dt, int days, float seconds) {
        const int until = world->days + days;
        int wheelDays = 0;
        int lastWheelDay = -1;
        int burst = 0;
        const int limit = static_cast<int>(seconds / dt);
        for (int frame = 0; frame < limit && (world->days < until || wheelDays < days); ++frame) {
            if (HumanWaitsForTheWheel() && world->days != lastWheelDay) {
                lastWheelDay = world->days;
                ++wheelDays;
            }
            if (burst == 0 && std::uniform_real_distribution<float>(0.0f, 1.0f)(rng) < dt)
                burst = std::uniform_int_distribution<int>(2, 6)(rng);
            if (burst > 0) {
                --burst;
                Act(rng, dt);
            } else if (frame % 50 == 0) {
                engine::test::DrawFrames(1, dt);
            } else {
                app->OnUpdate(dt);
            }
        }
        EXPECT_GE(world->days, until) << "the days stood still: " << State() << Reach();
        EXPECT_GE(wheelDays, days) << "the wheel did not come back to the person: " << State() << Reach();
    }
};

TEST_P(RandomHandTest, TheGameGoesOnWhateverTheHandClicks) {
    const int city = GetParam();
    EnterCampaign(city);
    ASSERT_TRUE(RunUntil([&] { return !world->loading; }, 100)) << "the level never loaded";
    std::mt19937 rng(1234u + static_cast<unsigned>(city));
    SCOPED_TRACE("frames of 1/60 s");
    ASSERT_NO_FATAL_FAILURE(PlayDays(rng, 1.0f / 60.0f, 1, 300.0f));
    SCOPED_TRACE("frames of 0.25 s");
    ASSERT_NO_FATAL_FAILURE(PlayDays(rng, 0.25f, 2, 900.0f));
}

INSTANTIATE_TEST_SUITE_P(Cities, RandomHandTest, ::testing::Values(0, 1, 2));

}  // namespace
