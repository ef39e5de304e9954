// The wheel of fortune: where a spin stops, the first-day and forced-card
// rules, spinning to a section, what the landed section does, going up and
// down, and saving.
#include <gtest/gtest.h>

#include <set>

#include "ScreensFixture.h"
#include "app/Variant.h"
#include "screens/Wheel.h"
#include "world/GameWorld.h"

namespace {

using scrtest::ScreensFixture;

// Section types 0 to 5 are moves; in these tests type 10 brings a random event and type 11 a card.
bool IsMove(int type) { return type >= 0 && type <= 5; }

// Fixture with a shown Wheel; helpers drive it by fixed 1/60 s frames.
class WheelTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        wheel = std::make_unique<Wheel>();
        wheel->Show();
        ASSERT_NE(wheel->GetLayout(), nullptr);
    }
    void TearDown() override {
        wheel.reset();
        // Tests fix the clock the spin reads; it is released so each test starts on the real
        // clock.
        engine::test::ReleaseClock();
        ScreensFixture::TearDown();
    }

    // The wheel's picture angle; at rest it is the current section times 45 degrees.
    float WheelAngle() { return wheel->GetLayout()->FindObject("img_wheel")->GetAngle(); }
    // The height of the whole wheel group, compared with kUpY and kDownY for rising and lowering.
    float WheelY() { return wheel->GetLayout()->FindObject("all_wheel")->GetCenter().y; }

    // Frames of 1/60 s for about `seconds`.
    void Run(float seconds) {
        // The frame count is rounded to nearest: 0.8 s runs 48 frames, 1.8 s runs 108.
        for (int i = 0, n = static_cast<int>(seconds * 60.0f + 0.5f); i < n; ++i) wheel->Update(1.0f / 60.0f);
    }
    // Spins with the clock at `seconds` and runs the spin and its pause out.
    void SpinAt(long long seconds, float time = 1.0f) {
        engine::test::FixClock(seconds);
        // Cleared so the spin is not refused by a block left from an earlier spin.
        wheel->flBlocking = false;
        wheel->Spin(time);
        // The spin's own time plus 1.8 s covers the turn and the pause after it.
        Run(time + 1.8f);
        // Reset with the animations so the next spin starts up and idle.
        wheel->flIsDown = false;
        wheel->animations.Clear();
    }

    std::unique_ptr<Wheel> wheel;
};

TEST_F(WheelTest, SpinTurnsFollowThePartsTable) {
    // From section 7 a card lands after k + 1 whole turns less six sections.
    EXPECT_EQ(Wheel::CardOrEventTurn(7, 0, true), 2);
    EXPECT_EQ(Wheel::CardOrEventTurn(7, 2, true), 18);
    EXPECT_EQ(Wheel::CardOrEventTurn(0, 1, false), 21);
    // From section 4 with r = 1 the move would land on the card and passes on
    // to section 2 after fourteen sections.
    const std::vector<int> types = {0, 11, 3, 4, 2, 10, 1, 5};
    // From section 4, fourteen sections land on section 2, whose type 3 is a move: 4 + 14 = 18,
    // and 18 mod 8 = 2.
    EXPECT_EQ(Wheel::MoveTurn(4, 1, types), 14);
    EXPECT_EQ((4 + 14) % 8, 2);
    // No move from any section lands on the card or the event.
    for (int from = 0; from < 8; ++from)
        for (int r = 0; r < 9; ++r) {
            const int turn = Wheel::MoveTurn(from, r, types);
            EXPECT_GT(turn, 0);
            EXPECT_TRUE(IsMove(types[(from + turn) % 8])) << from << " " << r;
        }
}

TEST_F(WheelTest, SpinToSectionTurnsTwoWholeTurnsFromTheOldToTheNewSection) {
    struct Case {
        int from, type, section;
        float degrees;
    } cases[] = {
        {0, 10, 5, 945.0f}, {0, 0, 0, 720.0f}, {3, 11, 1, 630.0f}, {7, 5, 7, 720.0f}, {2, 2, 4, 810.0f},
    };
    auto ann = Human(L"Ann", 1000);
    world.current = ann.get();
    for (const Case& c : cases) {
        wheel->SetSectionIndex(c.from);
        // Both flags are cleared so each case's spin is accepted.
        wheel->flRotating = wheel->flBlocking = false;
        wheel->animations.Clear();
        wheel->SpinToSection(c.type);
        EXPECT_FLOAT_EQ(wheel->anlge, c.degrees) << c.from << " to type " << c.type;
        EXPECT_EQ(wheel->curSection, c.section);
        EXPECT_EQ(wheel->CurrentSectionType(), c.type);
        // A spin to a section marks the wheel rotating and blocks further spins.
        EXPECT_TRUE(wheel->flRotating);
        EXPECT_TRUE(wheel->flBlocking);
    }
}

TEST_F(WheelTest, APlayersFirstSpinAlwaysMoves) {
    g_gameplay.wheel.cardEventFrec = 100;  // every later spin would give a card or an event
    auto ann = Human(L"Ann", 1000);
    world.current = ann.get();
    // Day 0 is the player's first spin.
    ann->day = 0;
    for (long long t = 0; t < 40; ++t) {
        wheel->SetSectionIndex(static_cast<int>(t % 8));
        // Forty clock values with eight start sections; each first spin still lands on a move and
        // rests at its section's angle.
        SpinAt(t * 7919);
        EXPECT_TRUE(IsMove(wheel->CurrentSectionType())) << t;
        EXPECT_EQ(static_cast<int>(WheelAngle()), wheel->curSection * 45);
    }
    // From day 1 the frequency of 100 applies, so the spin lands on a card or event.
    ann->day = 1;
    SpinAt(5);
    EXPECT_FALSE(IsMove(wheel->CurrentSectionType()));
}

TEST_F(WheelTest, AForcedSpinGivesACardOrEventUnlessTheRulesGiveNone) {
    auto bob = Rival(L"Bob", 1000);
    world.current = bob.get();
    struct Case {
        int frequency;
        bool cardOrEvent;
    } cases[] = {{0, false}, {20, true}};
    for (const Case& c : cases) {
        g_gameplay.wheel.cardEventFrec = c.frequency;
        for (long long t = 0; t < 30; ++t) {
            // Reset every spin so each one is past the first day and forced by twice the allowed
            // spins without a card.
            bob->day = 3;
            bob->numTurnsWithoutCard = 2 * g_gameplay.wheel.maxTurnsWithoutCard;
            SpinAt(t * 104729);
            // The forced spin gives a card or event only when the frequency is above zero; at 0 it
            // is a move.
            EXPECT_EQ(!IsMove(wheel->CurrentSectionType()), c.cardOrEvent) << c.frequency << " " << t;
            // The count of spins without a card is reset whether or not a card came.
            EXPECT_EQ(bob->numTurnsWithoutCard, 0);
        }
    }
}

TEST_F(WheelTest, ARandomSpinTurnsAtLeastAHalfTurnAndRestsOnItsSection) {
    auto ann = Human(L"Ann", 1000);
    world.current = ann.get();
    ann->day = 2;
    for (long long t = 0; t < 30; ++t) {
        const int before = wheel->curSection;
        engine::test::FixClock(t * 31337);
        wheel->flBlocking = false;
        wheel->Spin(3.0f);
        // A random spin turns more than 180 degrees; sectionIndex is the number of sections
        // turned, so the start plus it, mod 8, is the new section.
        EXPECT_GT(wheel->anlge, 180.0f);
        EXPECT_EQ((before + wheel->sectionIndex) % 8, wheel->curSection);
        Run(3.05f);
        // After its 3 s turn the wheel rests on its section's angle; after the pause it has
        // stopped rotating.
        EXPECT_EQ(static_cast<int>(WheelAngle()), wheel->curSection * 45);
        Run(1.8f);
        EXPECT_FALSE(wheel->flRotating);
        wheel->flIsDown = false;
        wheel->animations.Clear();
    }
}

TEST_F(WheelTest, SpinsAreRefusedWhileOneRunsOrTrigger10IsSet) {
    auto ann = Human(L"Ann", 1000);
    world.current = ann.get();
    // While this trigger is set a spin is refused and the wheel does not rotate.
    Trigger(10) = 1;
    wheel->Spin(1.0f);
    EXPECT_FALSE(wheel->flRotating);
    Trigger(10) = 0;
    wheel->Spin(1.0f);
    const float angle = wheel->anlge;
    // A spin while one runs keeps the angle and adds no second animation.
    wheel->Spin(1.0f);
    EXPECT_FLOAT_EQ(wheel->anlge, angle);
    EXPECT_EQ(wheel->animations.Animations().size(), 1u);
}

TEST_F(WheelTest, AComputersSectionTakesEffectAfterThePauseWithoutLowering) {
    auto bob = Rival(L"Bob", 1000);
    world.current = bob.get();
    wheel->SpinToSection(10);
    // 2.05 s in, the event section has not acted yet; it acts after the pause, by 3.75 s.
    Run(2.05f);
    EXPECT_EQ(world.Count("WheelRandomEvent"), 0);
    Run(1.7f);
    EXPECT_EQ(world.Count("WheelRandomEvent"), 1);
    EXPECT_EQ(world.Count("HideTurnNotes"), 1);
    // For a computer player the wheel stays up.
    EXPECT_FALSE(wheel->flIsDown);

    wheel->flBlocking = false;
    wheel->SpinToSection(11);
    // The card section gives the card straight to the computer player, with a card drawn.
    Run(3.75f);
    ASSERT_NE(world.Last("WheelGiveCard"), nullptr);
    EXPECT_EQ(world.Last("WheelGiveCard")->a, bob.get());
    EXPECT_NE(world.Last("WheelGiveCard")->b, nullptr);
}

TEST_F(WheelTest, AHumansMoveStartsWhenTheWheelIsDownAndTheCountOfSpinsWithoutCardGrows) {
    auto ann = Human(L"Ann", 1000);
    world.current = ann.get();
    ann->numTurnsWithoutCard = 3;
    // Section 2 holds type 3, a move of three steps.
    wheel->SpinToSection(2);  // three steps
    Run(3.75f);
    EXPECT_TRUE(wheel->flIsDown);
    // After the pause the wheel is marked down and starts lowering; the move has not started yet.
    EXPECT_TRUE(wheel->flMoving);
    EXPECT_EQ(ann->startTurns, 0);
    Run(0.8f);
    EXPECT_FALSE(wheel->flMoving);
    // Once lowered, the three steps start and the count of spins without a card grows from 3 to 4.
    EXPECT_EQ(ann->startTurns, 3);
    EXPECT_EQ(ann->numTurnsWithoutCard, 4);
    EXPECT_NEAR(WheelY(), Wheel::kDownY, 0.5f);
}

TEST_F(WheelTest, AHumanInHospitalLowersTheWheelWithoutExecuting) {
    auto ann = Human(L"Ann", 1000);
    world.current = ann.get();
    ann->state = Counter::STATE_HOSPITAL;
    wheel->SpinToSection(0);
    Run(3.75f);
    // In hospital the section is kept for when the wheel is down.
    EXPECT_TRUE(wheel->flExecuteWhenDown);
    Run(0.8f);
    EXPECT_TRUE(wheel->flIsDown);
    EXPECT_FALSE(wheel->flMoving);
    EXPECT_FALSE(wheel->flExecuteWhenDown);
    // Once lowered the flag is cleared, no steps start and the count of spins without a card stays
    // 0.
    EXPECT_EQ(ann->startTurns, 0);
    EXPECT_EQ(ann->numTurnsWithoutCard, 0);
}

TEST_F(WheelTest, WithTurnCardsTheMoveStartsAtThePauseAndExecuteOnlyClearsTheFlag) {
    auto ann = Human(L"Ann", 1000);
    world.current = ann.get();
    ann->AddCard(Card(CARD_TURNS, -1.0f), false);
    auto hud = std::make_unique<UserInterface>();
    hud->Show();
    // Set so the wheel can reach the turn-card panel; reset at the end because the HUD is
    // destroyed with the test.
    g_userInterface = hud.get();
    wheel->SpinToSection(3);  // four steps
    Run(3.75f);
    // Holding a turn card, the move starts at the pause with the piece stopped and the panel open
    // for four steps.
    EXPECT_TRUE(wheel->flMovePause);
    EXPECT_FLOAT_EQ(ann->speed, 0.0f);
    EXPECT_EQ(ann->startTurns, 4);
    EXPECT_TRUE(hud->flTurnCardsShowing);
    EXPECT_EQ(hud->playerTurns, 4);
    ann->turns = 3;  // on its way: a second start would put the full count back
    Run(0.8f);  // lowered: Execute clears the flag and starts nothing new
    EXPECT_FALSE(wheel->flMovePause);
    EXPECT_EQ(ann->turns, 3);
    g_userInterface = nullptr;
}

// A card section for a human offers two different cards for each of twenty clock values.
TEST_F(WheelTest, TheHumansTwoCardsDifferAndAThinDeckGivesTheOneCardThereIs) {
    auto ann = Human(L"Ann", 1000);
    world.current = ann.get();
    for (long long t = 0; t < 20; ++t) {
        engine::test::FixClock(t);
        wheel->SetSectionIndex(1);
        wheel->flMovePause = false;
        wheel->Execute();
        const auto* offer = world.Last("WheelOfferCards");
        ASSERT_NE(offer, nullptr);
        EXPECT_NE(offer->a, nullptr);
        EXPECT_NE(offer->b, nullptr);
        EXPECT_NE(offer->a, offer->b);
    }
    // A card section resets the count of spins without a card.
    EXPECT_EQ(ann->numTurnsWithoutCard, 0);

    struct Case {
        const char* deck;
        bool card;
    } cases[] = {
        {"<cards><card type=\"turns\" value=\"1\" coef=\"5\" price=\"1\"/></cards>", true},
        {"<cards><card type=\"turns\" value=\"1\" coef=\"5\" price=\"1\"/>"
         "<card type=\"turns\" value=\"2\" coef=\"0\" price=\"1\"/></cards>", true},
        {"<cards/>", false},
    };
    for (const Case& c : cases) {
        LoadCards(c.deck);
        world.calls.clear();
        wheel->Execute();
        EXPECT_EQ(world.Count("WheelOfferCards"), 0) << c.deck;
        ASSERT_EQ(world.Count("WheelGiveCard"), 1) << c.deck;
        EXPECT_EQ(world.Last("WheelGiveCard")->b != nullptr, c.card) << c.deck;
    }
}

TEST_F(WheelTest, MovingUpAndDownAndPuttingDown) {
    // PutDown places the wheel down at once, with no movement.
    wheel->PutDown();
    EXPECT_TRUE(wheel->flIsDown);
    EXPECT_FLOAT_EQ(WheelY(), Wheel::kDownY);
    wheel->flWaitsToRise = true;
    // Rising takes about 0.8 s; at its end the waiting flag is cleared and the start-turn note
    // shown.
    wheel->MoveUp();
    EXPECT_TRUE(wheel->flMoving);
    Run(0.8f);
    EXPECT_NEAR(WheelY(), Wheel::kUpY, 0.5f);
    EXPECT_FALSE(wheel->flMoving);
    EXPECT_FALSE(wheel->flWaitsToRise);
    EXPECT_EQ(world.Count("ShowStartTurnNote"), 1);
    // Up already: the rise ends at once.
    wheel->flWaitsToRise = true;
    // Already up, MoveUp ends the rise at once and still shows the note.
    wheel->MoveUp();
    EXPECT_FALSE(wheel->flWaitsToRise);
    EXPECT_EQ(world.Count("ShowStartTurnNote"), 2);
}

TEST_F(WheelTest, SaveAndLoadRoundTrip) {
    auto ann = Human(L"Ann", 1000);
    ann->colour = TBaseColor<int>(10, 200, 30, 255);
    world.current = ann.get();
    // Copies the current player's colour into the wheel; the loaded wheel keeps its green of 200.
    wheel->SetPlayerColor();
    wheel->SpinToSection(4);
    Run(1.0f);  // half way through the turn
    // Saved while rotating and not down, so the mid-turn state is what is restored.
    wheel->flIsDown = false;
    engXml doc;
    doc.Parse("<saves_data/>");
    wheel->Save(doc.GetRoot());

    Wheel loaded;
    loaded.Show();
    loaded.Load(doc.GetRoot());
    EXPECT_FLOAT_EQ(loaded.anlge, wheel->anlge);
    EXPECT_EQ(loaded.sectionIndex, wheel->sectionIndex);
    EXPECT_EQ(loaded.curSection, wheel->curSection);
    EXPECT_EQ(loaded.flRotating, wheel->flRotating);
    EXPECT_EQ(loaded.flBlocking, wheel->flBlocking);
    EXPECT_EQ(loaded.flIsDown, wheel->flIsDown);
    EXPECT_EQ(loaded.color.g, 200);
    ASSERT_EQ(loaded.animations.Animations().size(), 1u);
    // The loaded wheel has the running rotation named "rotate".
    EXPECT_EQ(loaded.animations.Animations().front()->name, "rotate");
    // The rotation goes on from where it was saved and ends on its section.
    for (int i = 0; i < 62; ++i) loaded.Update(1.0f / 60.0f);
    EXPECT_EQ(static_cast<int>(loaded.GetLayout()->FindObject("img_wheel")->GetAngle()), loaded.curSection * 45);

    // A wheel saved down and at rest is placed down.
    wheel->animations.Clear();
    wheel->flIsDown = true;
    wheel->flMoving = false;
    engXml down;
    down.Parse("<saves_data/>");
    wheel->Save(down.GetRoot());
    Wheel again;
    again.Show();
    again.Load(down.GetRoot());
    // A wheel saved down and at rest is placed at kDownY on load without moving.
    EXPECT_FLOAT_EQ(again.GetLayout()->FindObject("all_wheel")->GetCenter().y, Wheel::kDownY);
}

}  // namespace
