// The notes over a stop and the start-of-turn banner: placement under the
// camera, the rent shown, hiding once, the sale note's own clock, and the
// banner's state kept in a saved game.
#include <gtest/gtest.h>

#include "GameScreensFixture.h"
#include "app/StringUtil.h"
#include "board/GameObject.h"
#include "screens/NoteStartTurn.h"
#include "screens/StopNotes.h"
#include "world/ScreenNames.h"
#include "world/ScreenTestUtil.h"

using namespace scrfix;

namespace {

// A buy note whose anchor the test chooses.
class AnchoredNote : public NoteBuyStop {
public:
    // The method overwrites the inherited anchor, which is the point of the note that gets placed
    // on the stop.
    void SetAnchor(engPointF a) { anchor = a; }
};

// The tests change the camera's global shift and scale, so SetUp saves both and TearDown restores
// them. The world is registered and shown under its screen name.
class NotesTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        savedShift = g_cameraShift;
        savedScale = g_cameraScale;
        ScreenManager::Instance()->Register(ScreenName::kGameWorld, world.get());
        ScreenManager::Instance()->Show(ScreenName::kGameWorld, 1, 1, 1, 1, 1);
    }
    void TearDown() override {
        g_cameraShift = savedShift;
        g_cameraScale = savedScale;
        ScreensFixture::TearDown();
    }

    // Runs a screen's frames until the predicate holds; false when it never does.
    template <typename Pred>
    bool RunUntil(LayoutWrapper& screen, Pred done, float seconds) {
        // The predicate is checked after every 0.05 s frame. The function returns true as soon as
        // it holds.
        for (float t = 0; t < seconds; t += 0.05f) {
            screen.Update(0.05f);
            if (done()) return true;
        }
        return false;
    }

    engPointF savedShift, savedScale;
};

// The centre is traced as (stop position + stop anchor + shift − note anchor) × scale. Without a
// shift, 525−40 = 485 and 410−90 = 320. With shift −100,50 the centre is 385,370. At half scale
// that becomes 192.5,185.
TEST_F(NotesTest, ANoteStandsWithItsAnchorOnTheStopWhereTheCameraShowsIt) {
    TradeStop* stop = AddStop({});
    stop->position = engPoint{500, 400};
    stop->anchor = engPoint{25, 10};
    AnchoredNote note;
    note.LayoutWrapper::Show();
    note.SetAnchor(engPointF{40.0f, 90.0f});
    struct Case {
        engPointF shift, scale, centre;
    } cases[] = {{{0, 0}, {1, 1}, {485, 320}},
                 {{-100, 50}, {1, 1}, {385, 370}},
                 {{-100, 50}, {0.5f, 0.5f}, {192.5f, 185}}};
    for (const Case& c : cases) {
        g_cameraShift = c.shift;
        g_cameraScale = c.scale;
        note.Show(stop);
        EXPECT_FLOAT_EQ(note.GetLayout()->GetCenter().x, c.centre.x);
        EXPECT_FLOAT_EQ(note.GetLayout()->GetCenter().y, c.centre.y);
    }
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kNoteBuyStop));
    EXPECT_TRUE(note.IsMousePassThrough());
}

TEST_F(NotesTest, ANoteNearTheScreensEdgeMovesWhollyIntoSight) {
    TradeStop* stop = AddStop({});
    stop->anchor = engPoint{0, 0};
    NoteBuyStop note;
    note.LayoutWrapper::Show();
    g_cameraShift = {0, 0};
    g_cameraScale = {1, 1};
    // Stops in the corners and at the edges of the window.
    for (engPoint at : {engPoint{10, 10}, engPoint{1015, 40}, engPoint{512, 760}, engPoint{5, 500}, engPoint{512, 400}}) {
        stop->position = at;
        note.Show(stop);
        // Five seconds of updates let the grow animation finish, so the bubble is measured at full
        // size.
        note.GetLayout()->Update(5.0f);  // grown to full size
        const float* b = note.GetLayout()->FindObject("bubble")->GetOBB().GetBounds();
        // Each edge may stick out by half a pixel at most.
        EXPECT_GE(b[0], -0.5f) << at.x << "," << at.y;
        EXPECT_GE(b[1], -0.5f) << at.x << "," << at.y;
        EXPECT_LE(b[0] + b[2], 1024.5f) << at.x << "," << at.y;
        EXPECT_LE(b[1] + b[3], 768.5f) << at.x << "," << at.y;
    }
}

// The stop is priced 50000. The rent is 5,000 at level 0, 9,000 at level 2 and 176,500 at level 7,
// shown with separators.
TEST_F(NotesTest, TheRentNoteShowsWhatTheStopChargesAtItsLevel) {
    Counter* payer = AddPlayer(100000, 5);
    Counter* owner = AddPlayer(100000, 5);
    TradeStop* stop = AddStop({}, 50000);
    stop->SetOwner(owner);
    NoteRent note;
    note.LayoutWrapper::Show();
    struct Case {
        int level;
        const wchar_t* rent;
    } cases[] = {{0, L"5,000"}, {2, L"9,000"}, {7, L"176,500"}};
    for (const Case& c : cases) {
        stop->SetLevel(c.level);
        note.ShowRent(payer, stop);
        EXPECT_EQ(Param(note.GetLayout(), "rent"), c.rent) << c.level;
    }
    EXPECT_TRUE(note.IsShown());
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kNoteRent));
}

TEST_F(NotesTest, HidingTwicePlaysTheShrinkOnceAndTheNoteLeavesWhenItEnds) {
    TradeStop* stop = AddStop({});
    NoteBuyStop note;
    note.LayoutWrapper::Show();
    note.Show(stop);
    // The test waits for the grow animation to end so that the only animation counted is the
    // shrink started by Hide.
    ASSERT_TRUE(RunUntil(note, [&] { return !note.GetLayout()->IsAnimating(); }, 2.0f));
    note.Hide();
    note.Hide();
    EXPECT_EQ(note.GetLayout()->AnimationCount(), 1);
    EXPECT_TRUE(RunUntil(note, [] { return !ScreenManager::Instance()->IsShown(ScreenName::kNoteBuyStop); }, 2.0f));
}

TEST_F(NotesTest, ARentNoteLeavesByItselfOnlyWhenArmed) {
    Counter* payer = AddPlayer(100000, 5);
    TradeStop* stop = AddStop({});
    stop->SetOwner(AddPlayer(100000, 5));
    NoteRent note;
    note.LayoutWrapper::Show();
    note.ShowRent(payer, stop);
    // Without StartTimedHide the note is still not hiding after 5 seconds.
    EXPECT_FALSE(RunUntil(note, [&] { return note.IsHiding(); }, 5.0f));
    note.StartTimedHide(2.0f);
    note.Update(1.9f);
    EXPECT_FALSE(note.IsHiding());
    // The total of 1.9 + 0.2 = 2.1 s passes the 2 s timer.
    note.Update(0.2f);
    EXPECT_TRUE(note.IsHiding());
    EXPECT_TRUE(RunUntil(note, [] { return !ScreenManager::Instance()->IsShown(ScreenName::kNoteRent); }, 2.0f));
    EXPECT_FALSE(note.IsShown());
}

TEST_F(NotesTest, ASaleNoteClosesFourSecondsAfterItShowedPlusItsShrink) {
    AddStop({});
    AddPlayer(100000, 5);
    NoteSellStop note;
    note.LayoutWrapper::Show();
    // Passed null, the note takes the world's first stop.
    note.Show(nullptr);
    EXPECT_EQ(note.GetStop(), world->stops[0]);
    float t = 0;
    // The loop stops at 10 seconds in case the note never closes.
    while (!note.IsClosed() && t < 10.0f) {
        note.Update(0.05f);
        t += 0.05f;
    }
    EXPECT_TRUE(note.IsClosed());
    // The note should close after 4 s plus the 0.3 s shrink. The lower bound allows 0.01 for float
    // drift, and the upper bound allows up to 0.2 s more.
    EXPECT_GE(t, 4.0f + 0.3f - 0.01f);
    EXPECT_LE(t, 4.0f + 0.3f + 0.2f);
}

TEST_F(NotesTest, TheBannerNeverTakesTheMouseAndWaitsUnderTheTutorial) {
    NoteStartTurn banner;
    banner.LayoutWrapper::Show();
    ScreenManager* screens = ScreenManager::Instance();
    scrtest::Probe tutorial("tutorial", nullptr), hud("hud", nullptr);
    screens->Register(ScreenName::kTutorial, &tutorial);
    screens->Register(ScreenName::kUI, &hud);
    screens->Show(ScreenName::kTutorial, 1, 1, 1, 1, 1);
    screens->Show(ScreenName::kUI, 1, 1, 1, 1, 1);
    // The first flag is 0 and the others are 1.
    const std::string entry = std::string(ScreenName::kNoteStartTurn) + " 01111";

    banner.Show();
    EXPECT_EQ(scrtest::Stack().back(), entry);
    // Hiding the banner between the two calls makes the second Show place it afresh.
    screens->Hide(ScreenName::kNoteStartTurn);

    GlobalData::Instance()->triggers[18] = 1;  // the tutorial runs
    banner.Show();
    const std::vector<std::string> stack = scrtest::Stack();
    ASSERT_EQ(stack.size(), 4u);
    // With the tutorial running, the banner sits directly under the tutorial's entry instead of at
    // the top of the stack.
    EXPECT_EQ(stack[1], entry);
    EXPECT_EQ(stack[2], std::string(ScreenName::kTutorial) + " 11111");
}

TEST_F(NotesTest, TheBannerComesBackFromASavedGameAsItWas) {
    struct Case {
        bool hiding;
        bool effect;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        NoteStartTurn saved;
        saved.LayoutWrapper::Show();
        // The text includes a non-ASCII letter to check that wide text survives the XML round
        // trip.
        saved.SetText(L"Zo\u00eb, spin the wheel!");
        saved.ShowEffect(c.effect);
        saved.Show();
        if (c.hiding) saved.Hide();
        engXml doc;
        engXmlElement root = doc.SetRoot("saves_data");
        // Save writes into the "saves_data" root, and Load reads the same element back into a
        // fresh banner.
        saved.Save(root);

        NoteStartTurn loaded;
        loaded.LayoutWrapper::Show();
        loaded.Load(root);
        EXPECT_EQ(loaded.GetText(), L"Zo\u00eb, spin the wheel!");
        EXPECT_EQ(Param(loaded.GetLayout(), "text"), L"Zo\u00eb, spin the wheel!");
        EXPECT_EQ(loaded.IsEffectShown(), c.effect);
        EXPECT_EQ(Visible(loaded.GetLayout(), "effect"), c.effect);
        EXPECT_EQ(loaded.IsHiding(), c.hiding);
    }
}

}  // namespace
