/*
 * Checks the layout engine: a singleton registry that turns class tags into factories, loading a
 * layout file into a tree of objects found by var, and the request queue that objects post events
 * into and tests drain. Requests can also be thrown straight at an object by var, a listener can
 * veto queued events and per-object drawing, and focus is set along the path from the top down to
 * one object. Several tests call Load, then Acquire, before sending requests or updates. A last
 * test runs the separate layout-shot tool and reads the PNG it writes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>


#include "app/FileSystem.h"
#include "app/Log.h"
#include "layout/Layout.h"
#include "layout/LayoutFactory.h"
#include "LayoutTestUtil.h"
#include "support/LayoutShot.h"

using laytest::DrainEvents;
using laytest::MakeObject;
using laytest::Recorder;

namespace {

class LayoutTest : public ::testing::Test {
protected:
    // Runs before every fixture test so each starts with the pointer in the same place; the tests
    // declared with plain TEST skip it.
    void SetUp() override { laytest::ParkPointer(); }
};

// ---------------------------------------------------------------------------
// Factory registry

class TaggedObject : public engLayoutObject {};

// The registry is a singleton, so factories registered here stay registered for every later test
// in the same run.
TEST(LayoutFactory, TagsIgnoreCaseAndKeepFifteenCharacters) {
    engLayoutFactoryRegistry* registry = engLayoutFactoryRegistry::Instance();
    EXPECT_EQ(registry->FindIndex("object"), 0);
    EXPECT_EQ(registry->FindIndex("OBJECT"), 0);
    EXPECT_EQ(registry->FindIndex("no_such_class"), -1);
    EXPECT_EQ(registry->Find(nullptr), nullptr);

    registry->Register(new engLayoutFactoryConcrete<TaggedObject>("a_long_tag_name_one"));
    const int index = registry->FindIndex("a_long_tag_name_one");
    ASSERT_GE(index, 0);
    // Only 15 characters count: both names begin with "a_long_tag_name", exactly 15 characters,
    // and differ only after it, so they land on one index.
    EXPECT_EQ(registry->FindIndex("A_LONG_TAG_NAME_two"), index);  // same first 15 characters

    // A second factory under a known tag replaces the first in place.
    registry->Register(new engLayoutFactoryConcrete<engLayoutObject>("A_Long_Tag_Name_One"));
    EXPECT_EQ(registry->FindIndex("a_long_tag_name_one"), index);
    // The unique_ptr deletes the created object when the test ends.
    std::unique_ptr<engLayoutObject> made(registry->Find("a_long_tag_name_one")->Create("made"));
    // The replacing factory builds a plain engLayoutObject, so the cast fails, and the class name
    // is the tag as spelled by the latest registration.
    EXPECT_EQ(dynamic_cast<TaggedObject*>(made.get()), nullptr);
    EXPECT_EQ(made->GetClassName(), "A_Long_Tag_Name_One");
    EXPECT_EQ(made->GetName(), "made");
}

// ---------------------------------------------------------------------------
// A layout loaded from a file

TEST_F(LayoutTest, SampleLayoutBuildsObjectsByClassAndFindsThemByVar) {
    engLayout layout;
    ASSERT_TRUE(layout.Load("sample"));
    EXPECT_EQ(layout.GetName(), "sample");
    EXPECT_TRUE(layout.IsLoaded());
    // The layout itself has no class tag, though its root object is tagged "object".
    EXPECT_EQ(layout.GetClassName(), "");
    EXPECT_EQ(layout.GetSize().x, 1024.0f);
    EXPECT_EQ(layout.GetSize().y, 768.0f);

    engLayoutObject* base = layout.GetRoot();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetName(), "base");
    EXPECT_EQ(base->GetClassName(), "object");
    EXPECT_EQ(base->GetLayout(), &layout);

    // Lookups by var ignore case; the class tag is stored as registered.
    EXPECT_EQ(layout.FindObject("BASE"), base);
    engLayoutObject* marker = layout.FindObject("marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetParent(), base);
    EXPECT_FLOAT_EQ(marker->GetAngle(), 45.0f);
    EXPECT_EQ(*marker->GetColor(), TBaseColor<int>(255, 200, 0, 255));
    engLayoutObject* second = layout.FindObject("second_badge");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetClassName(), "object");
    EXPECT_EQ(second->GetName(), "badge1");  // the file repeats "badge"
    EXPECT_EQ(layout.FindObject("skipped"), nullptr);
    engLayoutObject* badge = layout.FindObject("badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->IsVisible());
    EXPECT_TRUE(badge->GetFlag(engLayoutObject::FLAG_LOCKED));

    // Every object with a var announced itself, children before parents.
    const std::vector<std::string> events = DrainEvents(layout);
    // Gives an event's position in the drained list, or the list size when it is absent, which is
    // why the first check makes sure "marker/init" is there.
    auto at = [&](const std::string& e) { return std::find(events.begin(), events.end(), e) - events.begin(); };
    ASSERT_LT(at("marker/init"), static_cast<long>(events.size()));
    EXPECT_LT(at("marker/init"), at("base/init"));
    EXPECT_LT(at("base/init"), at("badge/init"));
}

TEST_F(LayoutTest, ThrowRequestReachesTheObjectAtOnce) {
    engLayout layout;
    ASSERT_TRUE(layout.Load("sample"));
    layout.Acquire();
    // Type 2 with false hides the object at once, without waiting for an update, and type 4 with a
    // point moves its center.
    EXPECT_TRUE(layout.ThrowRequest(2, "marker", engVariant(false)));
    EXPECT_FALSE(layout.FindObject("marker")->IsVisible());
    layout.ShowObject("marker", true);
    EXPECT_TRUE(layout.FindObject("marker")->IsVisible());
    EXPECT_TRUE(layout.ThrowRequest(4, "Marker", engVariant(engPointF{1.0f, 2.0f})));
    EXPECT_EQ(layout.FindObject("marker")->GetCenter().x, 1.0f);
    // A var that is unknown or empty is not delivered and returns false.
    EXPECT_FALSE(layout.ThrowRequest(2, "nobody", engVariant(false)));
    EXPECT_FALSE(layout.ThrowRequest(2, "", engVariant(false)));
}

TEST_F(LayoutTest, VarMapIsBuiltByLoadOnly) {
    engLayout layout;
    ASSERT_TRUE(layout.Load("sample"));
    engLayoutObject* marker = layout.FindObject("marker");
    // Lookups go through the map Load built, so the old var still finds the object after SetVar.
    marker->SetVar("renamed");
    EXPECT_EQ(layout.FindObject("renamed"), nullptr);
    EXPECT_EQ(layout.FindObject("marker"), marker);
    Recorder* late = new Recorder("late");
    late->SetVar("late");
    layout.GetRoot()->AddChild(late);
    // A child added after Load gets no entry in the map, even with a var set.
    EXPECT_EQ(layout.FindObject("late"), nullptr);
}

// A layout after Release must not hand out the objects it destroyed.
TEST_F(LayoutTest, ReleasedLayoutAnswersRequestsSafely) {
    engLayout layout;
    ASSERT_TRUE(layout.Load("sample"));
    ASSERT_NE(layout.FindObject("marker"), nullptr);  // now also the cached answer
    layout.AddLibraryAnimation("HintAnim", false, layout.FindObject("marker"));
    ASSERT_TRUE(layout.IsAnimating());
    // Release must drop the cached lookup, the running animation and the objects together.
    layout.Release();

    EXPECT_EQ(layout.FindObject("marker"), nullptr);
    EXPECT_EQ(layout.FindObject("base"), nullptr);
    EXPECT_FALSE(layout.ThrowRequest(2, "marker", engVariant(false)));
    EXPECT_FALSE(layout.AddAnimationTo("HintAnim", false, "marker"));
    EXPECT_FALSE(layout.IsAnimating());
    layout.Update(0.1f);  // nothing left to touch the freed objects

    // Popping an empty queue gives an empty request.
    EXPECT_EQ(layout.RequestCount(), 0);
    const LayoutRequest r = layout.PopRequest();
    EXPECT_EQ(r.type, 0);
    EXPECT_EQ(r.sender, nullptr);

    // Loading again brings the objects back.
    ASSERT_TRUE(layout.Load("sample"));
    EXPECT_NE(layout.FindObject("marker"), nullptr);
}

TEST_F(LayoutTest, MissingFileLeavesTheLayoutEmptyAndUnloaded) {
    engLayout layout;
    EXPECT_FALSE(layout.Load("no_such_layout"));
    EXPECT_EQ(layout.GetRoot(), nullptr);
    EXPECT_FALSE(layout.ThrowRequest(2, "base", engVariant(true)));
}

TEST_F(LayoutTest, ListenerSeesEventsPointerAndDrawing) {
    struct Spy : engLayout::Listener {
        bool keep = true;
        std::vector<std::string>* log;
        explicit Spy(std::vector<std::string>* l) : log(l) {}
        // Returning false here keeps the posted event out of the queue.
        bool Request(const LayoutRequest&) override { return keep; }
        void OnObjectEnter(engLayoutObject* o) override { log->push_back("enter " + o->GetName()); }
        void OnObjectLeave(engLayoutObject* o) override { log->push_back("leave " + o->GetName()); }
        bool DrawObject(engLayoutObject* o, bool before) override {
            if (before) log->push_back("draw " + o->GetName());
            // Returning false before drawing skips the object; this spy refuses "base" and any
            // hidden object.
            return before ? o->GetName() != "base" && o->IsVisible() : true;
        }
    };
    std::vector<std::string> log;
    engLayout layout;
    ASSERT_TRUE(layout.Load("sample"));
    Spy* spy = new Spy(&log);
    layout.SetListener(spy);
    EXPECT_EQ(spy->GetLayout(), &layout);
    layout.Acquire();
    DrainEvents(layout);

    // Events are dropped when the listener says so.
    spy->keep = false;
    layout.GetRoot()->PostEvent(1, engVariant("click"));
    EXPECT_EQ(layout.RequestCount(), 0);
    spy->keep = true;
    layout.GetRoot()->PostEvent(1, engVariant("click"));
    EXPECT_EQ(DrainEvents(layout), std::vector<std::string>{"base/click"});

    // Pointer: presses over a visible object are taken, others pass on.
    const int onBase[2] = {512, 384}, onNothing[2] = {10, 700};
    // Across these calls the listener is told the pointer entered and left "base"; the press code
    // over the empty spot at (10, 700) is not taken.
    EXPECT_FALSE(layout.Mouse(512, onBase));
    EXPECT_TRUE(layout.Mouse(8, onBase));
    EXPECT_FALSE(layout.Mouse(8, onNothing));
    EXPECT_NE(std::find(log.begin(), log.end(), "enter base"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "leave base"), log.end());

    // The listener's "no" before "base" keeps its whole subtree from drawing.
    log.clear();
    layout.Draw();
    EXPECT_NE(std::find(log.begin(), log.end(), "draw base"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "draw marker"), log.end());

    // Release destroys the listener.
    layout.Release();
    EXPECT_EQ(layout.GetListener(), nullptr);
}

TEST_F(LayoutTest, QueueOrderEraseAndClear) {
    engLayout layout;
    Recorder* a = new Recorder("a");
    layout.AddChild(a);
    // Three events in order, so the queue holds them at indexes 0, 1 and 2.
    for (const char* e : {"one", "two", "three"}) a->PostEvent(1, engVariant(e), "a");
    ASSERT_EQ(layout.RequestCount(), 3);
    // Removes "two", which moves "three" to index 1.
    layout.EraseRequest(1);
    layout.EraseRequest(7);  // out of range: nothing
    EXPECT_EQ(layout.GetRequest(1).sender, a);
    EXPECT_EQ(DrainEvents(layout), (std::vector<std::string>{"a/one", "a/three"}));
    a->PostEvent(1, engVariant("x"), "a");
    layout.ClearRequests();
    EXPECT_EQ(layout.RequestCount(), 0);
}

TEST_F(LayoutTest, FocusPathFollowsTheTreeDownToTheTarget) {
    engLayout layout;
    Recorder* root = new Recorder("root");
    Recorder* panel = new Recorder("panel");
    Recorder* field = new Recorder("field");
    layout.AddChild(root);
    root->AddChild(panel);
    panel->AddChild(field);
    // Setting focus on "field" makes each ancestor point at the next step down: root to panel,
    // panel to field.
    EXPECT_TRUE(layout.SetFocusChild(field));
    EXPECT_EQ(root->GetFocusChild(), panel);
    EXPECT_EQ(panel->GetFocusChild(), field);
    // Clearing the focus returns false and empties the focus child along the whole former path.
    EXPECT_FALSE(layout.SetFocusChild(nullptr));
    EXPECT_EQ(root->GetFocusChild(), nullptr);
    EXPECT_EQ(panel->GetFocusChild(), nullptr);
}

TEST_F(LayoutTest, SaveAsWritesAnotherFileAndKeepsTheName) {
    engLayout layout;
    ASSERT_TRUE(layout.Load("sample"));
    // The copy goes to another file while the layout keeps its own name.
    layout.SaveAs("lay_test_copy", false);
    EXPECT_EQ(layout.GetName(), "sample");

    engLayout copy;
    ASSERT_TRUE(copy.Load("lay_test_copy"));
    // The copy is already in memory, so its file is removed before any assert can end the test and
    // leave it behind.
    std::remove(engStringUtil::Instance()->ToNarrow(copy.FilePath()).c_str());
    engLayoutObject* marker = copy.FindObject("marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_FLOAT_EQ(marker->GetAngle(), 45.0f);
    EXPECT_EQ(marker->GetParent()->GetName(), "base");
    ASSERT_NE(copy.FindObject("second_badge"), nullptr);
    EXPECT_EQ(copy.FindObject("second_badge")->GetName(), "badge1");
}

TEST_F(LayoutTest, UpdateAndDrawVisitOnlyAcquiredLiveObjects) {
    struct Counting : engLayoutObject {
        int updates = 0, draws = 0;
        // Sets loaded so an object built in code counts as live, as if it came from a file.
        Counting() { loaded = 1; }
        void OnUpdate(float) override { ++updates; }
        void OnDraw() override { ++draws; }
    };
    engLayout layout;
    Counting* a = new Counting();
    Counting* paused = new Counting();
    Counting* underPaused = new Counting();
    layout.AddChild(a);
    layout.AddChild(paused);
    paused->AddChild(underPaused);
    paused->SetFlag(engLayoutObject::FLAG_PAUSED, true);

    layout.Draw();  // nothing acquired yet: nothing drawn
    EXPECT_EQ(a->draws, 0);
    layout.Acquire();  // acquires and runs one zero update
    layout.Update(0.016f);
    // Two updates: the zero update run by Acquire plus this one.
    EXPECT_EQ(a->updates, 2);
    // The paused flag stops updates for the object and for everything under it.
    EXPECT_EQ(paused->updates, 0);
    EXPECT_EQ(underPaused->updates, 0);
    layout.Draw();
    EXPECT_EQ(a->draws, 1);
    // A fully transparent object is skipped by Draw, so the count stays at one.
    a->SetAlpha(0.0f);
    layout.Draw();
    EXPECT_EQ(a->draws, 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// The authoring tool renders a layout file into a PNG.

namespace {

TEST(LayoutShot, RendersTheSampleLayoutToAPng) {
    // The test needs the built tool, so it is skipped rather than failed when the tool is missing.
    if (support::LayoutShotTool().empty()) GTEST_SKIP() << "layout-shot is not built";
    const std::string out = support::ShotOutput("lay_shot.png");

    support::Picture shot;
    // A size argument sets the picture size: "600x400" gives 600 by 400, while without it the next
    // run gives the layout's 1024 by 768.
    ASSERT_EQ(support::RunLayoutShot("Layouts/sample.xml", out, "600x400 --boxes"), 0);
    ASSERT_TRUE(support::LoadPng(out, shot));
    EXPECT_EQ(shot.w, 600);
    EXPECT_EQ(shot.h, 400);

    ASSERT_EQ(support::RunLayoutShot("Layouts/sample.xml", out), 0);
    ASSERT_TRUE(support::LoadPng(out, shot));
    EXPECT_EQ(shot.w, 1024);
    EXPECT_EQ(shot.h, 768);

    // The dialog's pictures are drawn: its frame and its buttons, nothing around it.
    EXPECT_EQ(shot.Rgb(10, 10), (std::vector<int>{0, 0, 0}));
    const std::vector<int> frame = shot.Rgb(512, 300), button = shot.Rgb(380, 452);
    EXPECT_GT(frame[0] + frame[1] + frame[2], 30);
    EXPECT_GT(button[2], button[0] + 40);  // the blue button picture

    // A missing layout file and the unreadable size "12by7" both make the tool exit nonzero; the
    // extra argument sends its error output to /dev/null.
    EXPECT_NE(support::RunLayoutShot("Layouts/no_such_layout.xml", out, "2>/dev/null"), 0);
    EXPECT_NE(support::RunLayoutShot("Layouts/sample.xml", out, "12by7 2>/dev/null"), 0);
    // Removes the PNG so the run leaves no picture behind.
    std::filesystem::remove(out);
}

}  // namespace
