/*
 * Tests the ScreenManager returned by ScreenManager::Instance(): a name-to-screen registry, a
 * bottom-to-top stack of shown screens that each carry five flag values, saves and restores of
 * that stack, and the update, draw, key, char and mouse passes over it. Probe screens add each
 * call they receive to a shared journal. scrtest::Stack() prints the stack as the name plus the
 * flag digits, in the order Show takes them. Take() and Stack() are then compared against literal
 * lists. Every test uses the same manager instance, so each fixture hides all screens before and
 * after a test. The last tests run two layout-file screens through the engine's own loop, with
 * clicks pushed as input events.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ScreenTestUtil.h"
#include "app/GameApp.h"
#include "app/Input.h"
#include "layout/AppServices.h"
#include "support/EngineFixture.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

using scrtest::Probe;
using scrtest::Stack;
using Journal = std::vector<std::string>;

namespace {

// Owns the Probes it registers, so deleting them at the end of each test takes their names out of
// the registry; journal collects their calls in order.
class ScreenManagerTest : public ::testing::Test {
protected:
    // Hiding everything on both sides keeps a stack left by another test, or by a failed
    // assertion, out of the next test's expectations.
    void SetUp() override { sm->HideAll(); }
    void TearDown() override { sm->HideAll(); }

    // A screen registered under `name`; deleted (and so unregistered) with the test.
    Probe* Add(const std::string& name) {
        screens.push_back(std::make_unique<Probe>(name, &journal));
        sm->Register(name, screens.back().get());
        return screens.back().get();
    }
    // Swapping hands back everything logged since the last call and leaves the journal empty, so
    // each check sees only the calls made after the previous Take().
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }

    ScreenManager* sm = ScreenManager::Instance();
    Journal journal;
    // Probes are held through unique_ptr, so the addresses the manager keeps stay fixed as the
    // vector grows.
    std::vector<std::unique_ptr<Probe>> screens;
};

// ---------------------------------------------------------------------------
// Registry

TEST_F(ScreenManagerTest, RegisterNamesTheScreenAndReplacesUnderAKnownName) {
    // Both Probes outlive every use in this test; Register renames each one to the name it is
    // registered under, whatever name it was built with.
    Probe first("first", &journal), second("second", &journal);
    EXPECT_TRUE(sm->Register("smt_screen", &first));
    EXPECT_EQ(first.GetName(), "smt_screen");
    EXPECT_EQ(sm->Find("smt_screen"), &first);
    EXPECT_EQ(sm->Find("SMT_SCREEN"), nullptr);  // names keep their case
    EXPECT_EQ(sm->Find("smt_scree"), nullptr);

    // Registering under a known name returns false, yet it still replaces the entry and renames
    // the new screen.
    EXPECT_FALSE(sm->Register("smt_screen", &second));
    EXPECT_EQ(second.GetName(), "smt_screen");
    EXPECT_EQ(sm->Find("smt_screen"), &second);
    // A null screen is refused and leaves no entry.
    EXPECT_FALSE(sm->Register("smt_null", nullptr));
    EXPECT_EQ(sm->Find("smt_null"), nullptr);

    sm->Show("smt_screen", 1, 1, 1, 1, 1);
    EXPECT_TRUE(sm->IsShown("smt_screen"));
    // Unregistering a shown screen also takes it off the stack, and a later Show of the now
    // unknown name adds nothing.
    sm->Unregister("smt_screen");
    EXPECT_FALSE(sm->IsShown("smt_screen"));
    EXPECT_EQ(sm->Find("smt_screen"), nullptr);
    sm->Unregister("smt_screen");  // twice: nothing
    sm->Show("smt_screen", 1, 1, 1, 1, 1);
    EXPECT_TRUE(Stack().empty());
}

// Deleting a screen drops every name it was registered under and its stack entry, and a saved
// stack that still lists it restores without it.
TEST_F(ScreenManagerTest, ADeletedScreenLeavesNoEntryBehind) {
    Probe* keep = Add("smt_keep");
    auto* gone = new Probe("gone", &journal);
    bool destroyed = false;
    gone->destroyed = &destroyed;
    sm->Register("smt_gone", gone);
    sm->Register("smt_gone_alias", gone);
    sm->Show("smt_keep", 1, 1, 1, 1, 1);
    sm->Show("smt_gone", 1, 1, 1, 1, 1);
    std::vector<ScreenEntry> saved;
    sm->SaveState(saved);

    delete static_cast<LayoutWrapper*>(gone);  // through the base: the screen's own destructor runs
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(sm->Find("smt_gone"), nullptr);
    EXPECT_EQ(sm->Find("smt_gone_alias"), nullptr);
    // Only the surviving screen remains, with its flags untouched.
    EXPECT_EQ(Stack(), std::vector<std::string>{"smt_keep 11111"});

    // A stack saved while it was shown comes back without it.
    sm->RestoreState(saved);
    EXPECT_EQ(Stack(), std::vector<std::string>{"smt_keep 11111"});
    Take();
    // Each pass still reaches the survivor: draw logs draw, below and above for it, and mouse
    // action 8 goes to it.
    sm->Update(0.1f);
    sm->Draw();
    sm->OnMouse(8, 1, 1);
    EXPECT_EQ(Take(), (Journal{"smt_keep:update", "smt_keep:draw", "smt_keep:below", "smt_keep:above",
                               "smt_keep:mouse 8"}));
    EXPECT_EQ(sm->Find("smt_keep"), keep);
}

// Deleting a screen removes only the names still mapped to it; smt_slot, mapped to the successor,
// stays registered and shown.
TEST_F(ScreenManagerTest, DeletingAReplacedScreenKeepsItsSuccessor) {
    Probe* successor = Add("smt_slot");
    {
        Probe old("old", &journal);
        sm->Register("smt_slot_old", &old);
        sm->Register("smt_slot", successor);  // "smt_slot_old" still maps to old
        sm->Show("smt_slot", 1, 1, 1, 1, 1);
    }
    EXPECT_EQ(sm->Find("smt_slot"), successor);
    EXPECT_EQ(sm->Find("smt_slot_old"), nullptr);
    EXPECT_TRUE(sm->IsShown("smt_slot"));
}

// A screen deleted by a lower screen's update handler during a pass is left out of the rest of
// that pass, and the pass goes on to the screen above it.
TEST_F(ScreenManagerTest, ScreenDeletedDuringAPassIsSkippedSafely) {
    Add("smt_a");
    auto* b = new Probe("smt_b", &journal);
    sm->Register("smt_b", b);
    Add("smt_c");
    // screens[0] is smt_a, the bottom of the stack, so its handler runs before smt_b is reached.
    screens[0]->onUpdate = [&] { delete b; };
    for (const char* n : {"smt_a", "smt_b", "smt_c"}) sm->Show(n, 1, 1, 1, 1, 1);
    sm->Update(0.1f);
    EXPECT_EQ(Take(), (Journal{"smt_a:update", "smt_c:update"}));
    EXPECT_EQ(sm->Find("smt_b"), nullptr);
    // Cleared so that no later update pass deletes b a second time.
    screens[0]->onUpdate = nullptr;
}

// The name table holds 57 entries with no duplicates, so a set built from it has the same size;
// each listed name must be present exactly as spelled.
TEST(ScreenNames, FiftySevenDistinctNames) {
    EXPECT_EQ(ScreenName::kCount, 57);
    std::set<std::string> names(std::begin(ScreenName::kAll), std::end(ScreenName::kAll));
    EXPECT_EQ(names.size(), 57u);
    for (const char* n : {"GameWorld", "UI", "wheel", "DialogStop", "ChooseLevel", "Tutoial", "g_DialogTips",
                          "prompt_warning", "NoModeDialog", "Logo"}) {
        EXPECT_EQ(names.count(n), 1u) << n;
    }
}

// ---------------------------------------------------------------------------
// Showing and flags

TEST_F(ScreenManagerTest, ShowAboveAndBelowPlaceNextToTheAnchor) {
    // ShowAbove and ShowBelow take the anchor first and the new screen second. Trace: the stack
    // starts as a, b. c goes above the top (b) and becomes last. d goes below the bottom (a) and
    // becomes first. e goes above a and lands between a and b. f goes below b and lands between e
    // and b.
    for (const char* n : {"smt_a", "smt_b", "smt_c", "smt_d", "smt_e", "smt_f"}) Add(n);
    sm->Show("smt_a", 1, 1, 1, 1, 1);
    sm->Show("smt_b", 0, 1, 0, 1, 0);
    sm->ShowAbove("smt_b", "smt_c", 1, 0, 0, 0, 0);  // anchor on top: becomes the top
    sm->ShowBelow("smt_a", "smt_d", 0, 0, 1, 0, 0);  // anchor at the bottom: becomes the bottom
    sm->ShowAbove("smt_a", "smt_e", 1, 1, 1, 1, 1);  // between two
    sm->ShowBelow("smt_b", "smt_f", 0, 0, 0, 0, 1);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"smt_d 00100", "smt_a 11111", "smt_e 11111", "smt_f 00001",
                                                 "smt_b 01010", "smt_c 10000"}));

    // Already shown: keeps its flags and place. Missing anchor or name: nothing.
    sm->Hide("smt_f");
    // Showing a screen that is already shown, through any of the three calls, changes neither its
    // flags nor its place. An unknown anchor, or smt_f as its own anchor while it is hidden, adds
    // nothing, and so does an unregistered name.
    sm->Show("smt_a", 0, 0, 0, 0, 0);
    sm->ShowAbove("smt_c", "smt_a", 0, 0, 0, 0, 0);
    sm->ShowAbove("smt_nobody", "smt_f", 1, 1, 1, 1, 1);
    sm->ShowBelow("smt_f", "smt_f", 1, 1, 1, 1, 1);
    sm->Show("smt_unregistered", 1, 1, 1, 1, 1);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"smt_d 00100", "smt_a 11111", "smt_e 11111", "smt_b 01010",
                                                 "smt_c 10000"}));
    EXPECT_FALSE(sm->IsShown("smt_f"));
    // Hide reports whether the screen was on the stack.
    EXPECT_FALSE(sm->Hide("smt_f"));
    EXPECT_TRUE(sm->Hide("smt_a"));
    EXPECT_FALSE(sm->IsShown("smt_a"));
    sm->Show("smt_a", 1, 0, 1, 0, 1);  // shown again: on top with the new flags
    EXPECT_EQ(Stack().back(), "smt_a 10101");
}

// SetScreenFlag changes one position of one screen, and it ignores unknown names and flags outside
// the range, such as 5 and -1. SetFlagExclusive gives the named screen the value and every other
// shown screen its opposite. SetFlagForAll sets one position to 1 on each shown screen.
TEST_F(ScreenManagerTest, FlagSetters) {
    for (const char* n : {"smt_a", "smt_b", "smt_c"}) Add(n);
    sm->Show("smt_a", 1, 1, 1, 1, 1);
    sm->Show("smt_b", 0, 0, 0, 0, 0);
    sm->Show("smt_c", 1, 0, 1, 0, 1);

    sm->SetScreenFlag("smt_b", SCREEN_FLAG_DRAW, 1);
    sm->SetScreenFlag("smt_nobody", SCREEN_FLAG_DRAW, 0);
    sm->SetScreenFlag("smt_a", 5, 0);   // no such flag
    sm->SetScreenFlag("smt_a", -1, 0);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"smt_a 11111", "smt_b 00100", "smt_c 10101"}));

    // On the first position, b's 00100 becomes 10100, while a (11111) and c (10101) lose theirs.
    sm->SetFlagExclusive("smt_b", SCREEN_FLAG_MOUSE, 1);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"smt_a 01111", "smt_b 10100", "smt_c 00101"}));
    // With 0, the other screens get 1. c's second digit is already 0 and a's is already 1, while
    // b's 0 becomes 1, giving 11100.
    sm->SetFlagExclusive("smt_c", SCREEN_FLAG_KEY, 0);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"smt_a 01111", "smt_b 11100", "smt_c 00101"}));
    // This sets the fourth digit to 1: b goes from 11100 to 11110 and c from 00101 to 00111.
    sm->SetFlagForAll(SCREEN_FLAG_UPDATE);
    // Neither SCREEN_FLAG_COUNT nor 7 names a flag position, so this call and the SetFlagExclusive
    // below change nothing.
    sm->SetFlagForAll(SCREEN_FLAG_COUNT);
    sm->SetFlagExclusive("smt_c", 7, 1);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"smt_a 01111", "smt_b 11110", "smt_c 00111"}));
}

// SaveState records the order and all five flag values, a value of 2 included. RestoreState hides
// what was shown since then (d, and b re-shown below a). It also puts b back in its place and
// undoes the SetFlagForAll change.
TEST_F(ScreenManagerTest, SaveAndRestoreBringBackTheSameStack) {
    for (const char* n : {"smt_a", "smt_b", "smt_c", "smt_d"}) Add(n);
    sm->Show("smt_a", 1, 0, 1, 0, 1);
    sm->Show("smt_b", 0, 1, 0, 1, 0);
    sm->Show("smt_c", 2, 1, 1, 1, 1);
    std::vector<ScreenEntry> saved;
    saved.resize(3);  // SaveState starts from an empty vector
    sm->SaveState(saved);
    const std::vector<std::string> before = Stack();

    sm->Hide("smt_b");
    sm->Show("smt_d", 1, 1, 1, 1, 1);
    sm->SetFlagForAll(SCREEN_FLAG_MOUSE);
    sm->ShowBelow("smt_a", "smt_b", 1, 1, 1, 1, 1);
    sm->RestoreState(saved);
    EXPECT_EQ(Stack(), before);
    EXPECT_EQ(before, (std::vector<std::string>{"smt_a 10101", "smt_b 01010", "smt_c 21111"}));
}

// Two modal screens, the second taken over the first, close in either
// order: the first to close takes away only what it brought, and the game
// gets back its own flags from the last.
TEST_F(ScreenManagerTest, ModalScreensOverEachOtherCloseInEitherOrder) {
    for (const char* n : {"smt_game", "smt_hud", "smt_first", "smt_shade", "smt_second"}) Add(n);
    // Modal stands for a dialog: Open saves the stack before changing it, and Close restores that
    // save.
    struct Modal {
        const char* name;
        std::vector<ScreenEntry> saved;
        // Takes the input as a dialog does: a shade below it, the game switched off.
        void Open(ScreenManager* m, bool shade) {
            m->SaveState(saved);
            if (shade && !m->IsShown("smt_shade")) m->Show("smt_shade", 0, 0, 1, 0, 0);
            m->Show(name, 1, 1, 1, 1, 1);
            // The two exclusive calls clear the first and fourth digits on every other shown
            // screen, which is why the game reads 01101 and the hud 00100 below.
            m->SetFlagExclusive(name, SCREEN_FLAG_MOUSE, 1);
            m->SetFlagExclusive(name, SCREEN_FLAG_UPDATE, 1);
        }
        void Close(ScreenManager* m) { m->RestoreState(saved); }
    };
    struct Case {
        const char* why;
        bool firstClosesFirst;
    };
    // Both closing orders must end on exactly the stack shown before either modal opened.
    for (const Case& c : {Case{"the last opened closes first", false}, Case{"the first opened closes first", true}}) {
        SCOPED_TRACE(c.why);
        sm->HideAll();
        sm->Show("smt_game", 1, 1, 1, 1, 1);
        sm->Show("smt_hud", 1, 0, 1, 1, 0);
        const std::vector<std::string> game = Stack();
        Modal first{"smt_first", {}};
        Modal second{"smt_second", {}};
        first.Open(sm, true);
        second.Open(sm, false);
        if (c.firstClosesFirst) {
            // Restoring the first save while the second modal is open is not a plain rewind. What
            // the first brought (itself and the shade) goes, but the second stays on top with its
            // flags, and the game's digits stay cleared.
            first.Close(sm);
            // The second keeps the input; the first and its shade are gone.
            EXPECT_EQ(Stack(), (std::vector<std::string>{"smt_game 01101", "smt_hud 00100", "smt_second 11111"}));
            second.Close(sm);
        } else {
            // Closing the top modal first is a plain rewind to the stack the second one saved,
            // shade included.
            second.Close(sm);
            EXPECT_EQ(Stack(), (std::vector<std::string>{"smt_game 01101", "smt_hud 00100", "smt_shade 00100",
                                                         "smt_first 11111"}));
            first.Close(sm);
        }
        EXPECT_EQ(Stack(), game);
    }

    // A screen taken again before it gave the stack back keeps the game's
    // stack of its first save.
    sm->HideAll();
    sm->Show("smt_game", 1, 1, 1, 1, 1);
    const std::vector<std::string> game = Stack();
    Modal paper{"smt_first", {}};
    // Opening the same modal twice calls SaveState again on the same vector, yet one Close still
    // returns to the game's stack.
    paper.Open(sm, false);
    paper.Open(sm, false);
    paper.Close(sm);
    EXPECT_EQ(Stack(), game);

    // A dialog that gives way to another passes its save on with its stack.
    Modal dialog{"smt_first", {}};
    Modal trade{"smt_second", {}};
    // The dialog saves the game's stack, hides itself, and trade opens with a save that still
    // holds the shade. Trade's save is then overwritten with a copy of the dialog's and handed
    // over. Trade's Close, after a menu has opened over it, must still lead back to the game once
    // the menu closes.
    dialog.Open(sm, true);
    sm->Hide("smt_first");
    trade.Open(sm, false);
    trade.saved = dialog.saved;
    sm->HandOverState(dialog.saved, trade.saved);
    Modal menu{"smt_hud", {}};
    menu.Open(sm, false);
    trade.Close(sm);
    menu.Close(sm);
    EXPECT_EQ(Stack(), game);
}

// Handed the game's stack after another screen took the input from it, the
// screen left on top hears the player again: the game waits for it to close.
TEST_F(ScreenManagerTest, TheScreenLeftHoldingTheGamesStackGetsTheInputBack) {
    // smt_first takes the input again after smt_second has taken it, with no save of its own.
    // Restoring the first save then removes smt_first and leaves smt_second on top with the input.
    // The game's digits stay cleared until smt_second's save is restored.
    for (const char* n : {"smt_game", "smt_first", "smt_second"}) Add(n);
    sm->Show("smt_game", 1, 1, 1, 1, 1);
    const std::vector<std::string> game = Stack();
    std::vector<ScreenEntry> first, second;
    auto takeInput = [&](const char* name) {
        sm->SetFlagExclusive(name, SCREEN_FLAG_MOUSE, 1);
        sm->SetFlagExclusive(name, SCREEN_FLAG_UPDATE, 1);
    };
    sm->SaveState(first);
    sm->Show("smt_first", 1, 1, 1, 1, 1);
    takeInput("smt_first");
    sm->SaveState(second);
    sm->Show("smt_second", 1, 1, 1, 1, 1);
    takeInput("smt_second");
    takeInput("smt_first");  // without a save of its own
    sm->RestoreState(first);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"smt_game 01101", "smt_second 11111"}));
    sm->RestoreState(second);
    EXPECT_EQ(Stack(), game);
}

// ---------------------------------------------------------------------------
// Passes

TEST_F(ScreenManagerTest, PassesFollowTheFlagsAndTheirDirections) {
    Probe* bottom = Add("smt_bottom");
    Probe* middle = Add("smt_middle");
    Probe* top = Add("smt_top");
    // Digit 0 gates the mouse (value 1 only), digit 2 draw and digit 4 char. Digits 1 and 3 both
    // read 1, 0, 1 across bottom, middle and top, so update and key each reach bottom and top.
    sm->Show("smt_bottom", 1, 1, 1, 1, 0);
    sm->Show("smt_middle", 1, 0, 1, 0, 1);
    sm->Show("smt_top", 2, 1, 0, 1, 1);  // a mouse flag of 2 is not "on"

    sm->Update(0.1f);
    EXPECT_EQ(Take(), (Journal{"smt_bottom:update", "smt_top:update"}));
    // Draw runs bottom to top and logs draw, below and above for each screen whose draw digit is
    // set.
    sm->Draw();
    EXPECT_EQ(Take(), (Journal{"smt_bottom:draw", "smt_bottom:below", "smt_bottom:above", "smt_middle:draw",
                               "smt_middle:below", "smt_middle:above"}));
    sm->OnKey(65, true);
    EXPECT_EQ(Take(), (Journal{"smt_bottom:key 65 down", "smt_top:key 65 down"}));
    sm->OnChar('a');
    EXPECT_EQ(Take(), (Journal{"smt_middle:char 97", "smt_top:char 97"}));

    // The mouse goes down from the top until a screen takes it.
    sm->OnMouse(8, 10, 20);
    // With every answer 0, action 8 walks from the top down. The top is skipped because its mouse
    // digit is 2, so middle and then bottom hear it.
    EXPECT_EQ(Take(), (Journal{"smt_middle:mouse 8", "smt_bottom:mouse 8"}));
    // A nonzero answer stops the walk at the screen that gave it.
    middle->mouseAnswer = 1;
    sm->OnMouse(1, 10, 20);
    EXPECT_EQ(Take(), (Journal{"smt_middle:mouse 1"}));

    // Keys reach every flagged screen, whatever the screens answer to the mouse.
    top->mouseAnswer = 1;
    bottom->mouseAnswer = 1;
    sm->OnKey(66, false);
    EXPECT_EQ(Take(), (Journal{"smt_bottom:key 66 up", "smt_top:key 66 up"}));

    // An inactive screen stays in the stack but hears nothing.
    middle->Deactivate();
    // The deactivated middle stays on the stack. It still logs draw, but it logs neither below,
    // above nor the mouse.
    sm->OnMouse(8, 10, 20);
    sm->Draw();
    EXPECT_EQ(Take(), (Journal{"smt_bottom:mouse 8", "smt_bottom:draw", "smt_bottom:below", "smt_bottom:above",
                               "smt_middle:draw"}));
}

TEST_F(ScreenManagerTest, HidingFromInsideTheUpdatePass) {
    // Each case: the screen that acts, what it does, which screens the pass
    // reached, and whether the next frame's pass reaches all that remain.
    struct Case {
        const char* what;
        int actor;
        std::function<void(ScreenManager*, std::vector<ScreenEntry>&)> act;
        Journal expected;
    };
    // Hiding itself or a lower screen leaves the pass reaching every screen above. Hiding the
    // screen just above skips it. HideAll and RestoreState stop the pass after the acting screen.
    // A screen shown on top during the pass is updated in it.
    const Case cases[] = {
        {"the middle screen hides itself", 1, [](ScreenManager* m, auto&) { m->Hide("smt_b"); },
         {"smt_a:update", "smt_b:update", "smt_c:update", "smt_d:update"}},
        {"the bottom screen hides itself", 0, [](ScreenManager* m, auto&) { m->Hide("smt_a"); },
         {"smt_a:update", "smt_b:update", "smt_c:update", "smt_d:update"}},
        {"the top screen hides itself", 3, [](ScreenManager* m, auto&) { m->Hide("smt_d"); },
         {"smt_a:update", "smt_b:update", "smt_c:update", "smt_d:update"}},
        {"a screen hides the one above it", 1, [](ScreenManager* m, auto&) { m->Hide("smt_c"); },
         {"smt_a:update", "smt_b:update", "smt_d:update"}},
        {"a screen hides one below it", 2, [](ScreenManager* m, auto&) { m->Hide("smt_a"); },
         {"smt_a:update", "smt_b:update", "smt_c:update", "smt_d:update"}},
        {"HideAll ends the pass", 1, [](ScreenManager* m, auto&) { m->HideAll(); },
         {"smt_a:update", "smt_b:update"}},
        {"RestoreState ends the pass", 1, [](ScreenManager* m, auto& saved) { m->RestoreState(saved); },
         {"smt_a:update", "smt_b:update"}},
        {"a screen shown on top is reached", 3, [](ScreenManager* m, auto&) { m->Show("smt_e", 1, 1, 1, 1, 1); },
         {"smt_a:update", "smt_b:update", "smt_c:update", "smt_d:update", "smt_e:update"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing deletes the last case's Probes, which unregisters them, before five fresh
        // Probes are added under the same names. Only a to d are shown, which leaves e for the
        // case that shows it mid-pass.
        screens.clear();
        sm->HideAll();
        for (const char* n : {"smt_a", "smt_b", "smt_c", "smt_d", "smt_e"}) Add(n);
        for (const char* n : {"smt_a", "smt_b", "smt_c", "smt_d"}) sm->Show(n, 1, 1, 1, 1, 1);
        std::vector<ScreenEntry> saved;
        sm->SaveState(saved);
        bool acted = false;
        // The action runs on the actor's first update only, so the next frame's pass can be
        // compared in full.
        screens[c.actor]->onUpdate = [&] {
            if (acted) return;  // once
            acted = true;
            c.act(sm, saved);
        };
        Take();
        sm->Update(0.1f);
        EXPECT_EQ(Take(), c.expected);

        // The next frame runs in full over what is shown.
        const std::vector<std::string> stack = Stack();
        sm->Update(0.1f);
        Journal all;
        for (const std::string& line : stack) all.push_back(line.substr(0, line.find(' ')) + ":update");
        // After HideAll the stack is empty; the check is skipped whenever one screen or none
        // remains.
        if (stack.size() > 1) {
            EXPECT_EQ(Take(), all);
        }
        Take();
    }
}

// smt_b, hidden by smt_a's handler during the pass, is not updated in it.
TEST_F(ScreenManagerTest, WithTwoScreensHidingTheOtherEndsTheUpdatePass) {
    Add("smt_a");
    Add("smt_b");
    sm->Show("smt_a", 1, 1, 1, 1, 1);
    sm->Show("smt_b", 1, 1, 1, 1, 1);
    screens[0]->onUpdate = [&] { sm->Hide("smt_b"); };
    sm->Update(0.1f);
    EXPECT_EQ(Take(), (Journal{"smt_a:update"}));
    screens[0]->onUpdate = nullptr;
}

// A HideAll between passes, followed by new Shows, must not stop the next mouse or update pass
// early: all three screens hear each pass.
TEST_F(ScreenManagerTest, HideAllOutsideAPassDoesNotCutTheNextPassShort) {
    for (const char* n : {"smt_a", "smt_b", "smt_c"}) Add(n);
    sm->Show("smt_a", 1, 1, 1, 1, 1);
    sm->HideAll();  // as a screen fade does between two frames
    for (const char* n : {"smt_a", "smt_b", "smt_c"}) sm->Show(n, 1, 1, 1, 1, 1);
    Take();
    sm->OnMouse(8, 0, 0);
    // The mouse pass runs from the top down, so c hears it first.
    EXPECT_EQ(Take(), (Journal{"smt_c:mouse 8", "smt_b:mouse 8", "smt_a:mouse 8"}));
    sm->HideAll();
    for (const char* n : {"smt_a", "smt_b", "smt_c"}) sm->Show(n, 1, 1, 1, 1, 1);
    sm->Update(0.1f);
    EXPECT_EQ(Take(), (Journal{"smt_a:update", "smt_b:update", "smt_c:update"}));
}

// KeyHider restores the full stack from inside its key and mouse handlers. That stops the current
// pass right after it, even though the restored stack matches the one shown.
TEST_F(ScreenManagerTest, StopPassEndsKeyAndMousePassesAfterTheActingScreen) {
    for (const char* n : {"smt_a", "smt_b", "smt_c"}) Add(n);
    std::vector<ScreenEntry> full;
    auto showAll = [&] {
        sm->HideAll();
        for (const char* n : {"smt_a", "smt_b", "smt_c"}) sm->Show(n, 1, 1, 1, 1, 1);
        sm->SaveState(full);
    };
    showAll();

    struct KeyHider : Probe {
        using Probe::Probe;
        std::function<void()> onKey;
        void OnKey(int key, bool down) override {
            Probe::OnKey(key, down);
            if (onKey) onKey();
        }
        int OnMouse(int action, int x, int y) override {
            const int r = Probe::OnMouse(action, x, y);
            if (onKey) onKey();
            return r;
        }
    } b("smt_b", &journal);
    // Registering b under smt_b replaces the Probe that Add put there, so showAll runs again to
    // put b on the stack and save it into full.
    sm->Register("smt_b", &b);
    showAll();
    b.onKey = [&] { sm->RestoreState(full); };
    Take();

    // The key pass runs bottom up, so a and b hear it and c does not; the mouse pass runs top
    // down, so c and b hear it and a does not.
    sm->OnKey(13, true);
    EXPECT_EQ(Take(), (Journal{"smt_a:key 13 down", "smt_b:key 13 down"}));
    sm->OnMouse(8, 0, 0);
    EXPECT_EQ(Take(), (Journal{"smt_c:mouse 8", "smt_b:mouse 8"}));
    // The flag does not outlive its pass.
    b.onKey = nullptr;
    // With the handler cleared, a char pass reaches all three screens.
    sm->OnChar('x');
    EXPECT_EQ(Take(), (Journal{"smt_a:char 120", "smt_b:char 120", "smt_c:char 120"}));
}

// A mouse handler that hides its own screen and answers 0 lets the walk continue to c, b and a,
// and that screen is off the stack afterwards.
TEST_F(ScreenManagerTest, MouseHandlerHidingItselfLetsTheScreenBelowHearIt) {
    for (const char* n : {"smt_a", "smt_b", "smt_c"}) Add(n);
    for (const char* n : {"smt_a", "smt_b", "smt_c"}) sm->Show(n, 1, 1, 1, 1, 1);
    struct SelfHider : Probe {
        using Probe::Probe;
        int OnMouse(int action, int x, int y) override {
            Probe::OnMouse(action, x, y);
            ScreenManager::Instance()->Hide(GetName());
            return 0;
        }
    } top("smt_top", &journal);
    sm->Register("smt_top", &top);
    sm->Show("smt_top", 1, 1, 1, 1, 1);
    Take();
    sm->OnMouse(8, 0, 0);
    EXPECT_EQ(Take(), (Journal{"smt_top:mouse 8", "smt_c:mouse 8", "smt_b:mouse 8", "smt_a:mouse 8"}));
    EXPECT_FALSE(sm->IsShown("smt_top"));
}

}  // namespace

// ---------------------------------------------------------------------------
// Two screens over layout files, run by the engine like the game runs them

namespace {

// Registry names of the two layout screens; the menu's OnEvent shows the dialog by kDialog.
const char kMenu[] = "smt_menu";
const char kDialog[] = "smt_dialog";

// A screen over one layout file; notes its button events as
// "<screen>:<object>/<event>" and reacts as a menu (opens the dialog) or a
// dialog (closes itself).
class FileScreen : public LayoutWrapper {
public:
    FileScreen(std::string file, Journal* journal) : file(std::move(file)), journal(journal) {}

    // Creates a layout only when none exists yet, then loads the file into it and calls Acquire.
    void Init() override {
        if (!layout) layout = new engLayout();
        layout->Load(file);
        layout->Acquire();
    }
    // Reads the event's value as text and keeps only click and unclick, logging both. Only a click
    // acts: on the object named open it shows the dialog with every flag set, and on close it
    // hides this screen by its registered name.
    void OnEvent(LayoutRequest* event) override {
        std::string text;
        event->value.GetString(text);
        if (text != "click" && text != "unclick") return;
        const std::string object = event->name.GetName();
        journal->push_back(GetName() + ":" + object + "/" + text);
        ScreenManager* sm = ScreenManager::Instance();
        if (object == "open" && text == "click") sm->Show(kDialog, 1, 1, 1, 1, 1);
        if (object == "close" && text == "click") sm->Hide(GetName());
    }

private:
    std::string file;
    Journal* journal;
};

// Hands the frame's calls to the screen manager, as the game's application does.
class ScreensApp : public engGameApp {
public:
    std::function<void()> onInit;
    std::function<void(int frame)> onFrame;
    int frames = 0;

    void OnInit() override {
        if (onInit) onInit();
    }
    // frames rises after the manager's update, so onFrame sees 1 on the first frame; the test
    // drives clicks and the quit by that number.
    void OnUpdate(float dt) override {
        ScreenManager::Instance()->Update(dt);
        ++frames;
        if (onFrame) onFrame(frames);
    }
    void OnRender() override { ScreenManager::Instance()->Draw(); }
    void OnMouse(int action, int x, int y) override { ScreenManager::Instance()->OnMouse(action, x, y); }
    void OnKey(int key, bool down) override { ScreenManager::Instance()->OnKey(key, down); }
    void OnChar(int character) override { ScreenManager::Instance()->OnChar(character); }
};

class ScreenLoopTest : public support::EngineFixture {
protected:
    // Input is reset and app services installed before each test, and TearDown restores a default
    // engAppServices and resets input again, so pushed events and services do not carry over
    // between tests.
    void SetUp() override {
        support::EngineFixture::SetUp();
        engInput::ResetInstance();
        engInstallAppServices();
        ScreenManager::Instance()->HideAll();
    }
    void TearDown() override {
        ScreenManager::Instance()->HideAll();
        engSetAppServices(engAppServices());
        engInput::ResetInstance();
        support::EngineFixture::TearDown();
    }

    // The menu's button and the dialog's, in screen pixels.
    static constexpr int kOpenX = 300, kOpenY = 424, kCloseX = 720, kCloseY = 434;

    // Pushes a move, a press and a release at one point; in the loop test each such click yields a
    // click and an unclick event on the object there.
    static void Click(int x, int y) {
        engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, x, y});
        engine::test::PushEvent(EngineEvent{2, MOUSE_PRESS_1, x, y});
        engine::test::PushEvent(EngineEvent{2, MOUSE_RELEASE_1, x, y});
    }

    // Creates, registers and shows the two screens; the menu goes on view.
    void Open() {
        menu = std::make_unique<FileScreen>("test_screen_a", &journal);
        dialog = std::make_unique<FileScreen>("test_screen_b", &journal);
        ScreenManager* sm = ScreenManager::Instance();
        sm->Register(kMenu, menu.get());
        sm->Register(kDialog, dialog.get());
        menu->Show();
        dialog->Show();
        sm->Show(kMenu, 1, 1, 1, 1, 1);
    }

    Journal journal;
    // Released before the app, which owns the image manager.
    std::unique_ptr<FileScreen> menu, dialog;
};

// Each frame notes which screen is on view before any click made in that frame, so a click's
// effect shows in the next entry. The click in frame 1 brings the dialog at 2, the close in 5
// brings the menu back at 6, and the click in 7 brings the dialog at 8.
TEST_F(ScreenLoopTest, ClicksBetweenTwoScreensThroughTheEngineLoop) {
    ScreenManager* sm = ScreenManager::Instance();
    ScreensApp app;
    Journal shown;
    app.onInit = [&] { Open(); };
    app.onFrame = [&](int frame) {
        shown.push_back(std::to_string(frame) + ":" + (sm->IsShown(kDialog) ? "dialog" : "menu"));
        switch (frame) {
            case 1: Click(kOpenX, kOpenY); break;     // opens the dialog
            case 3: Click(kOpenX, kOpenY); break;     // under the dialog's shade: nobody hears it
            case 5: Click(kCloseX, kCloseY); break;   // closes the dialog
            case 7: Click(kOpenX, kOpenY); break;     // opens it again
            case 9: app.Quit(); break;
            default: break;
        }
    };
    app.Run();

    // The click in frame 3 leaves no journal entry, so three clicks are logged, each as a click
    // and an unclick.
    EXPECT_EQ(app.frames, 9);
    EXPECT_EQ(journal, (Journal{"smt_menu:open/click", "smt_menu:open/unclick", "smt_dialog:close/click",
                                "smt_dialog:close/unclick", "smt_menu:open/click", "smt_menu:open/unclick"}));
    EXPECT_EQ(shown, (Journal{"1:menu", "2:dialog", "3:dialog", "4:dialog", "5:dialog", "6:menu", "7:menu",
                              "8:dialog", "9:dialog"}));
    // app is a local destroyed at the end of this body, before the fixture's members, so both
    // screens are released here first. Deleting them also clears their names and the stack.
    menu.reset();
    dialog.reset();
    EXPECT_EQ(sm->Find(kMenu), nullptr);
    EXPECT_TRUE(Stack().empty());
}

// Runs engine frames by hand and reads pixels, where a point is lit when its red, green and blue
// sum past 30. The dialog's point must be dark before the dialog opens and after it closes, while
// the menu's point stays lit throughout.
TEST_F(ScreenLoopTest, TheDialogIsDrawnOnlyWhileShown) {
    ScreensApp app;
    app.Init();  // the engine's callbacks, without entering its loop
    Open();
    auto lit = [](const engine::test::Frame& f, int x, int y) {
        const EngineColor c = f.At(x, y);
        return c.r + c.g + c.b > 30;
    };
    const int dialogX = 720, dialogY = 300, menuX = 300, menuY = 300;

    const engine::test::Frame& before = RunFrames(2);
    EXPECT_TRUE(lit(before, menuX, menuY));
    EXPECT_FALSE(lit(before, dialogX, dialogY));

    Click(kOpenX, kOpenY);
    const engine::test::Frame& open = RunFrames(2);
    EXPECT_TRUE(lit(open, menuX, menuY));
    EXPECT_TRUE(lit(open, dialogX, dialogY));
    // The frame with the dialog open is written as a PNG under the user directory.
    open.SavePng(UserDir() + "screen_loop_dialog.png");

    Click(kCloseX, kCloseY);
    const engine::test::Frame& closed = RunFrames(2);
    EXPECT_TRUE(lit(closed, menuX, menuY));
    EXPECT_FALSE(lit(closed, dialogX, dialogY));
    // Released before app goes out of scope, as in the loop test.
    menu.reset();
    dialog.reset();
}

}  // namespace
