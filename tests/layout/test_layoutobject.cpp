/*
 * Checks the base layout object through small trees of Recorder objects made by MakeObject. Each
 * test adds children, runs Update on the root so the world boxes follow the parent chain, then
 * drives transforms, hit tests, mouse codes, requests, naming, lookups, loading, saving, init
 * events and release. Recorder counts hooks such as rotations and moves, keeps the requests and
 * child events it receives and, when given a log, appends entries like "a:enter" or "a:press0", so
 * the tests can compare the exact order of hooks. The fixture parks the pointer before every test,
 * and the hover tests re-park or move it themselves.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/Xml.h"
#include "layout/Layout.h"
#include "layout/LayoutFactory.h"
#include "LayoutTestUtil.h"

using laytest::MakeObject;
using laytest::Recorder;

namespace {

class LayoutObjectTest : public ::testing::Test {
protected:
    // Every test starts with the pointer parked by the shared helper, so no hover left over from
    // an earlier test reaches the new tree.
    void SetUp() override { laytest::ParkPointer(); }
};

// Compares both coordinates within a thousandth, enough for sums of rotated and scaled floats.
void ExpectPoint(engPointF p, float x, float y) {
    EXPECT_NEAR(p.x, x, 1e-3f);
    EXPECT_NEAR(p.y, y, 1e-3f);
}

// Both the centre and the box of the child are world values, so they only change when Update walks
// the tree from the root.
TEST_F(LayoutObjectTest, ChildTransformFollowsTheParentChain) {
    Recorder root("root");
    Recorder* parent = MakeObject("parent", 100, 100, 40, 40);
    Recorder* child = MakeObject("child", 10, 0, 10, 4);
    root.AddChild(parent);
    parent->AddChild(child);
    parent->SetAngle(90.0f);
    parent->SetScaleUniform(2.0f);
    root.Update(0.0f);

    // The parent turns counter-clockwise on screen and doubles: (10, 0) lands 20 px above it.
    float origin[2] = {0, 0}, out[2];
    // Local (0, 0) here is the child's own centre as placed in the parent. At 90 degrees the
    // parent's x axis maps to (cos, -sin) = (0, -1), doubled by the scale, so (10, 0) moves 20 up
    // from (100, 100) to (100, 80).
    child->LocalToWorld(out, origin);
    EXPECT_NEAR(out[0], 100.0f, 1e-3f);
    EXPECT_NEAR(out[1], 80.0f, 1e-3f);
    ExpectPoint(child->GetOBB().GetCenter(), 100.0f, 80.0f);
    EXPECT_NEAR(child->GetOBB().GetAngle(), 90.0f, 1e-2f);
    ExpectPoint(child->GetOBB().GetScale(), 2.0f, 2.0f);

    // A change on the parent alone reaches the child at the next update.
    parent->SetCenterXY(300.0f, 100.0f);
    root.Update(0.0f);
    // Only the parent moved to (300, 100), yet the child's world centre follows it to (300, 80)
    // because Update recomputes the whole chain.
    ExpectPoint(child->GetOBB().GetCenter(), 300.0f, 80.0f);

    // WorldToLocal measures from the top-left corner in unscaled units.
    const float screen[2] = {300.0f, 80.0f};
    child->WorldToLocal(out, screen);
    // The child is 10 by 4, so its world centre (300, 80) is (5, 2) from its top-left corner. That
    // holds even though the box is doubled and turned, because the result is given in unscaled
    // local units.
    EXPECT_NEAR(out[0], 5.0f, 1e-3f);
    EXPECT_NEAR(out[1], 2.0f, 1e-3f);
}

// SetAngle keeps the angle in [0, 360): -90 becomes 270, 720 becomes 0, 370 becomes 10 and -450
// becomes 270. Setting a value already held calls no hook.
TEST_F(LayoutObjectTest, AngleIsKeptInOneTurnAndSameValuesCallNoHook) {
    struct Case {
        float set, stored;
    } cases[] = {{-90.0f, 270.0f}, {720.0f, 0.0f}, {370.0f, 10.0f}, {-450.0f, 270.0f}, {45.0f, 45.0f}};
    for (const Case& c : cases) {
        Recorder o("o");
        o.SetAngle(c.set);
        EXPECT_FLOAT_EQ(o.GetAngle(), c.stored) << c.set;
    }
    Recorder o("o");
    o.SetAngle(30.0f);
    // 390 wraps to 30, which equals the stored angle, so the rotation hook fires only for the
    // first call.
    o.SetAngle(390.0f);  // the same angle after wrapping
    EXPECT_EQ(o.rotations, 1);
    o.SetCenterXY(5.0f, 5.0f);
    o.SetCenterXY(5.0f, 5.0f);
    EXPECT_EQ(o.moves, 1);
}

// A 100 by 20 bar turned 90 degrees stands 20 wide and 100 tall about (200, 200). Points 40 above
// or below the centre are inside, and 40 to the side are outside. x = 205 is inside, while x = 210
// lies on the outline and counts as outside.
TEST_F(LayoutObjectTest, HitTestOnRotatedObjects) {
    Recorder root("root");
    Recorder* bar = MakeObject("bar", 200, 200, 100, 20);
    root.AddChild(bar);
    bar->SetAngle(90.0f);
    root.Update(0.0f);

    struct Case {
        int x, y;
        bool inside;
    } cases[] = {{200, 240, true}, {200, 160, true}, {240, 200, false}, {205, 200, true}, {210, 200, false}};
    for (const Case& c : cases) {
        const int p[2] = {c.x, c.y};
        EXPECT_EQ(bar->OnHitTest(p), c.inside) << c.x << "," << c.y;
        // Click gives the same answer as OnHitTest for every case, so a click lands only inside
        // the turned box, not inside its unrotated shape.
        EXPECT_EQ(bar->Click(p), c.inside) << c.x << "," << c.y;
    }
    // ChildAt finds the rotated bar, never the parentless root.
    const float p[2] = {200.0f, 240.0f};
    EXPECT_EQ(root.ChildAt(p), bar);
    const float away[2] = {500.0f, 500.0f};
    // A point outside every child yields nullptr, never the root itself.
    EXPECT_EQ(root.ChildAt(away), nullptr);
}

// above, added last, overlaps below at (105, 100). ChildAt answers the later child first, steps
// past a locked one to the child under it, and returns nothing once that one is hidden too.
TEST_F(LayoutObjectTest, ChildAtAnswersTheTopmostAndSkipsHiddenAndLocked) {
    Recorder root("root");
    Recorder* below = MakeObject("below", 100, 100, 50, 50);
    Recorder* above = MakeObject("above", 110, 100, 50, 50);
    root.AddChild(below);
    root.AddChild(above);
    root.Update(0.0f);
    const float p[2] = {105.0f, 100.0f};
    EXPECT_EQ(root.ChildAt(p), above);
    above->SetFlag(engLayoutObject::FLAG_LOCKED, true);
    EXPECT_EQ(root.ChildAt(p), below);
    below->SetVisible(false);
    EXPECT_EQ(root.ChildAt(p), nullptr);
}

// Hooks of entering, moving, pressing and leaving, in order.
TEST_F(LayoutObjectTest, MouseEnterMovePressLeaveOrder) {
    std::vector<std::string> log;
    Recorder root("root");
    Recorder* a = MakeObject("a", 100, 100, 50, 50, &log);
    root.AddChild(a);
    root.Update(0.0f);

    const int inside[2] = {100, 100}, inside2[2] = {110, 100}, outside[2] = {300, 300};
    root.Mouse(512, inside);
    root.Mouse(512, inside2);
    root.Mouse(8, inside2);
    root.Mouse(1, inside2);
    root.Mouse(1024, inside2);  // the wheel neither tests nor moves
    root.Mouse(512, outside);
    root.Mouse(8, outside);
    const std::vector<std::string> expected = {"a:enter", "a:move",                // entering
                                               "a:move", "a:move",                 // moving within: twice
                                               "a:move", "a:press0", "a:focus",    // press takes the focus
                                               "a:move", "a:release0",             //
                                               "a:leave"};
    EXPECT_EQ(log, expected);
    // The focus stays on a after the pointer leaves and after a press outside it, while the hover
    // ends with the leave.
    EXPECT_EQ(root.GetFocusChild(), a);
    EXPECT_FALSE(a->IsHovered());
}

// The panel is 200 by 200 at (200, 200), and its children are 40 by 40 at (150, 200) and (250,
// 200). (200, 260) therefore hits the panel alone, and each other point hits one child.
TEST_F(LayoutObjectTest, PressMovesTheFocusDownToTheFocusableObject) {
    std::vector<std::string> log;
    Recorder root("root");
    Recorder* panel = MakeObject("panel", 200, 200, 200, 200, &log);
    Recorder* first = MakeObject("first", -50, 0, 40, 40, &log);
    Recorder* second = MakeObject("second", 50, 0, 40, 40, &log);
    root.AddChild(panel);
    panel->AddChild(first);
    panel->AddChild(second);
    // With focus-on-press turned off the panel cannot take the focus by being pressed itself, only
    // through a child below it.
    panel->SetFlag(engLayoutObject::FLAG_FOCUS_ON_PRESS, false);
    root.Update(0.0f);

    // A press on the panel itself does not focus it...
    const int onPanel[2] = {200, 260};
    // Mouse returns false here because nothing took the focus.
    EXPECT_FALSE(root.Mouse(8, onPanel));
    EXPECT_EQ(root.GetFocusChild(), nullptr);

    // ...but a press on its child focuses the child and, through the answers, the panel.
    const int onFirst[2] = {150, 200};
    EXPECT_TRUE(root.Mouse(8, onFirst));
    // The root's focus child is the panel, not the grandchild: each level keeps only its direct
    // child in the chain.
    EXPECT_EQ(root.GetFocusChild(), panel);
    EXPECT_EQ(panel->GetFocusChild(), first);

    // A second press on the focused child: the panel no longer answers true.
    EXPECT_FALSE(panel->Mouse(8, onFirst));

    // Pressing the sibling moves the focus over.
    log.clear();
    const int onSecond[2] = {250, 200};
    root.Mouse(8, onSecond);
    EXPECT_EQ(panel->GetFocusChild(), second);
    EXPECT_NE(std::find(log.begin(), log.end(), "first:unfocus"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "second:focus"), log.end());

    // SetFocus(false) forgets the chain below.
    root.SetFocus(false);
    EXPECT_EQ(root.GetFocusChild(), nullptr);
    EXPECT_EQ(panel->GetFocusChild(), nullptr);
}

// Disabling keeps the hover but blocks input; hiding ends the hover and calls the leave hook once.
TEST_F(LayoutObjectTest, HidingClearsHoverDisablingDoesNot) {
    std::vector<std::string> log;
    Recorder root("root");
    Recorder* a = MakeObject("a", 100, 100, 50, 50, &log);
    root.AddChild(a);
    root.Update(0.0f);
    const int p[2] = {100, 100};
    root.Mouse(512, p);
    ASSERT_TRUE(a->IsHovered());

    a->SetEnabled(false);
    EXPECT_TRUE(a->IsHovered());
    log.clear();
    root.Mouse(8, p);  // disabled: nothing reaches it
    EXPECT_TRUE(log.empty());

    a->SetVisible(false);
    EXPECT_FALSE(a->IsHovered());
    EXPECT_EQ(log, std::vector<std::string>{"a:leave"});

    // Showing again re-tests against the resting pointer.
    a->SetEnabled(true);
    laytest::ParkPointer(100, 100);
    a->SetVisible(true);
    EXPECT_TRUE(a->IsHovered());
}

// Request types 2 to 8 set visible, enabled, centre, angle, scale, colour and alpha, converting
// what they can. A value of the wrong kind, such as a number for the centre, a word for the angle
// or a number for the colour, leaves the property unchanged.
TEST_F(LayoutObjectTest, RequestsTwoToEightAndTheirConversions) {
    Recorder o("o");
    o.ApplyRequest(2, engVariant(false));
    EXPECT_FALSE(o.IsVisible());
    // The string "1" converts to true, and the integer 0 to false for enabled.
    o.ApplyRequest(2, engVariant("1"));
    EXPECT_TRUE(o.IsVisible());
    o.ApplyRequest(3, engVariant(0));
    EXPECT_FALSE(o.IsEnabled());

    o.ApplyRequest(4, engVariant(engPointF{12.5f, -3.0f}));
    ExpectPoint(o.GetCenter(), 12.5f, -3.0f);
    o.ApplyRequest(4, engVariant(7.0f));  // not a point: ignored
    ExpectPoint(o.GetCenter(), 12.5f, -3.0f);

    // The angle request wraps like SetAngle: -90 is stored as 270.
    o.ApplyRequest(5, engVariant(-90));
    EXPECT_FLOAT_EQ(o.GetAngle(), 270.0f);
    o.ApplyRequest(5, engVariant("left"));  // not a number: ignored
    EXPECT_FLOAT_EQ(o.GetAngle(), 270.0f);

    // A single number scales both axes evenly; a point sets each axis.
    o.ApplyRequest(6, engVariant(2));
    ExpectPoint(o.GetScale(), 2.0f, 2.0f);
    o.ApplyRequest(6, engVariant(engPointF{2.0f, 3.0f}));
    ExpectPoint(o.GetScale(), 2.0f, 3.0f);

    o.ApplyRequest(7, engVariant(TBaseColor3<int>(10, 20, 30)));
    // A three-part colour gains a full alpha of 255.
    EXPECT_EQ(*o.GetColor(), TBaseColor<int>(10, 20, 30, 255));
    o.ApplyRequest(7, engVariant(5));  // not a colour
    EXPECT_EQ(*o.GetColor(), TBaseColor<int>(10, 20, 30, 255));

    o.ApplyRequest(8, engVariant(0.25f));
    EXPECT_FLOAT_EQ(o.GetAlpha(), 0.25f);

    // Types 1 and 9 up go to the object's handler, with no sender and no name.
    o.ApplyRequest(9, engVariant("text"));
    o.SetProperty(engVariant(3), 1);
    // The second recorded request comes from SetProperty with 1 and arrives as type 10.
    ASSERT_EQ(o.requests.size(), 2u);
    EXPECT_EQ(o.requests[0].type, 9);
    EXPECT_EQ(o.requests[0].sender, nullptr);
    EXPECT_EQ(o.requests[0].name.GetHash(), 0u);
    EXPECT_EQ(o.requests[1].type, 10);
}

// SetAlpha on a parent overwrites each descendant's own alpha: b's 0.8 is replaced by 0.5, so the
// values are not multiplied.
TEST_F(LayoutObjectTest, AlphaReachesEveryDescendant) {
    Recorder root("root");
    Recorder* a = MakeObject("a", 0, 0, 1, 1);
    Recorder* b = MakeObject("b", 0, 0, 1, 1);
    root.AddChild(a);
    a->AddChild(b);
    b->SetAlpha(0.8f);
    root.SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(a->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(b->GetAlpha(), 0.5f);
}

// The third argument of AddChild asks for a unique name. A taken name ending in digits counts up
// until it is free: item7 exists, item8 too, so the second item7 becomes item9. btn12 becomes
// btn13, and btn1, already taken, becomes btn2.
TEST_F(LayoutObjectTest, UniqueNamesWithinALayout) {
    engLayout layout;
    struct Case {
        const char* added;
        const char* named;
    } cases[] = {
        {"btn", "btn"},     {"btn", "btn1"},     {"btn", "btn1"},  // no digits: plain "1", no further check
        {"btn12", "btn12"}, {"btn12", "btn13"},  {"btn1", "btn2"},  //
        {"item7", "item7"}, {"item8", "item8"},  {"item7", "item9"},
    };
    for (const Case& c : cases) {
        Recorder* o = new Recorder(c.added);
        layout.AddChild(o, false, true);
        EXPECT_EQ(o->GetName(), c.named) << c.added;
    }
    // Without the flag the name is kept as given.
    Recorder* plain = new Recorder("btn");
    // Plain AddChild keeps "btn" although two objects of the layout already use that name.
    layout.AddChild(plain);
    EXPECT_EQ(plain->GetName(), "btn");
}

// AddChild with true turns the child's world centre into a local one by subtracting the parent's
// rounded centre: 300 - 100 = 200 and 300 - 51 = 249. RemoveChild with true adds it back and hands
// the child out with no parent.
TEST_F(LayoutObjectTest, KeepPositionMovesBetweenFrames) {
    Recorder root("root");
    Recorder* panel = MakeObject("panel", 100.4f, 50.6f, 10, 10);
    root.AddChild(panel);
    Recorder* child = MakeObject("child", 300, 300, 10, 10);
    panel->AddChild(child, true);
    ExpectPoint(child->GetCenter(), 200.0f, 249.0f);  // 300 - round(100.4), 300 - round(50.6)
    EXPECT_EQ(panel->RemoveChild(child, true), child);
    ExpectPoint(child->GetCenter(), 300.0f, 300.0f);
    EXPECT_EQ(child->GetParent(), nullptr);
    // Removing a child that is no longer there returns nullptr. The test then deletes the child
    // itself, since no parent holds it.
    EXPECT_EQ(panel->RemoveChild(child), nullptr);
    delete child;
}

TEST_F(LayoutObjectTest, LookupsByNameAndVar) {
    Recorder root("root");
    Recorder* a = MakeObject("a", 0, 0, 1, 1);
    Recorder* deep = MakeObject("target", 0, 0, 1, 1);
    Recorder* b = MakeObject("b", 0, 0, 1, 1);
    Recorder* shallow = MakeObject("target", 0, 0, 1, 1);
    root.AddChild(a);
    a->AddChild(deep);
    root.AddChild(b);
    b->AddChild(shallow);
    // Direct children are searched before any subtree.
    EXPECT_EQ(root.FindChild("target"), deep);
    EXPECT_EQ(root.FindChild("Target"), nullptr);  // names keep case

    deep->SetVar("v");
    b->SetVar("v");
    // b is a direct child of root, yet deep is found first because a and its whole subtree come
    // before b.
    EXPECT_EQ(root.FindByVar("v"), deep);  // depth first, parent before children
    std::vector<engLayoutObject*> all;
    EXPECT_EQ(root.FindAllByVar("v", all), 2);
    EXPECT_EQ(all, (std::vector<engLayoutObject*>{deep, b}));
    EXPECT_EQ(b->GetIndex(), 1);
    // IndexOfChild looks only at direct children, so a grandchild gives -1.
    EXPECT_EQ(root.IndexOfChild(shallow), -1);
}

// The XML has one panel holding three children; only the one whose class "OBJECT" matches
// case-insensitively is made. The child with no class and the one with an unknown class are
// dropped.
TEST_F(LayoutObjectTest, LoadAndSaveObjectAttributes) {
    engXml xml;
    ASSERT_TRUE(xml.Parse(
        "<root><obj class=\"object\" name=\"panel\" var=\"panel_var\" center=\"10|20\" size=\"30|40\" angle=\"-90\""
        " scale=\"2|3\" color=\"1|2|3\" visible=\"0\" enabled=\"0\" locked=\"1\" paused=\"1\">"
        "<obj class=\"OBJECT\" name=\"inner\"/><obj name=\"no_class\"/><obj class=\"nosuch\" name=\"x\"/>"
        "</obj></root>"));
    // holder reads only the children of the element it is given; the root element itself gets no
    // object.
    engLayoutObject holder;  // made directly: reads only the children
    holder.Load(xml.GetRoot());
    ASSERT_EQ(holder.ChildCount(), 1);
    engLayoutObject* panel = holder.GetChild(0);
    EXPECT_EQ(panel->GetClassName(), "object");
    EXPECT_EQ(panel->GetName(), "panel");
    EXPECT_EQ(panel->GetVar(), "panel_var");
    ExpectPoint(panel->GetCenter(), 10, 20);
    ExpectPoint(panel->GetSize(), 30, 40);
    // Load keeps -90 as written, unlike SetAngle, which would store 270, and Save writes it back
    // as "-90".
    EXPECT_FLOAT_EQ(panel->GetAngle(), -90.0f);  // not normalised when loaded
    ExpectPoint(panel->GetScale(), 2, 3);
    EXPECT_EQ(*panel->GetColor(), TBaseColor<int>(1, 2, 3, 255));
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(panel->IsEnabled());
    EXPECT_TRUE(panel->GetFlag(engLayoutObject::FLAG_LOCKED));
    EXPECT_TRUE(panel->GetFlag(engLayoutObject::FLAG_PAUSED));
    ASSERT_EQ(panel->ChildCount(), 1);  // no class and unknown classes are skipped
    EXPECT_EQ(panel->GetChild(0)->GetClassName(), "object");
    EXPECT_TRUE(panel->IsLoaded());

    engXml out;
    engXmlElement root = out.SetRoot("root");
    holder.Save(root);
    engXmlElement saved = root.FirstChild();
    ASSERT_TRUE(saved.IsValid());
    EXPECT_STREQ(saved.GetAttributeText("class"), "object");
    EXPECT_STREQ(saved.GetAttributeText("center"), "10|20");
    EXPECT_STREQ(saved.GetAttributeText("angle"), "-90");
    EXPECT_STREQ(saved.GetAttributeText("color"), "1|2|3");
    EXPECT_STREQ(saved.GetAttributeText("visible"), "0");
    EXPECT_STREQ(saved.GetAttributeText("locked"), "1");
    EXPECT_STREQ(saved.GetAttributeText("var"), "panel_var");
    // hint was never set, so Save writes no hint attribute at all.
    EXPECT_EQ(saved.GetAttributeText("hint"), nullptr);
    EXPECT_TRUE(saved.FirstChild().IsValid());
    // The object made directly writes no attributes of its own.
    EXPECT_EQ(root.GetAttributeText("class"), nullptr);
    EXPECT_EQ(root.GetAttributeText("center"), nullptr);
}

// Init works bottom-up: each child posts its init event before its parent, and the parent is told
// of each child that posted. An object with no var posts nothing and is not reported.
TEST_F(LayoutObjectTest, InitPostsChildrenBeforeParentsAndTellsTheParent) {
    engLayout layout;
    Recorder* parent = new Recorder("parent");
    Recorder* child = new Recorder("child");
    Recorder* silent = new Recorder("silent");  // no var: posts nothing
    layout.AddChild(parent);
    parent->AddChild(child);
    parent->AddChild(silent);
    parent->SetVar("p");
    child->SetVar("c");
    parent->Init();
    EXPECT_EQ(laytest::DrainEvents(layout), (std::vector<std::string>{"c/init", "p/init"}));
    EXPECT_EQ(parent->childEvents, std::vector<std::string>{"c"});
    // An explicit name wins over the var; objects outside a layout post nothing.
    child->PostEvent(1, engVariant("click"), "other");
    EXPECT_EQ(laytest::DrainEvents(layout), std::vector<std::string>{"other/click"});
    Recorder loose("loose");
    loose.SetVar("loose");
    // loose belongs to no layout, so its event has nowhere to go; nothing here drains or checks
    // it.
    loose.PostEvent(1, engVariant("click"));
}

// Update acquires the tree; Release then empties it and leaves it unloaded. After that, Acquire
// fails rather than loading again.
TEST_F(LayoutObjectTest, ReleaseFreesTheChildrenAndUnloads) {
    Recorder root("root");
    root.AddChild(MakeObject("a", 0, 0, 1, 1));
    root.GetChild(0)->AddChild(MakeObject("b", 0, 0, 1, 1));
    root.Update(0.0f);
    EXPECT_TRUE(root.IsAcquired());
    root.Release();
    EXPECT_EQ(root.ChildCount(), 0);
    EXPECT_FALSE(root.IsLoaded());
    EXPECT_FALSE(root.IsAcquired());
    EXPECT_FALSE(root.Acquire());
}

TEST_F(LayoutObjectTest, SetFocusChildOnlyForDirectChildren) {
    std::vector<std::string> log;
    Recorder root("root");
    Recorder* a = MakeObject("a", 0, 0, 1, 1, &log);
    Recorder* b = MakeObject("b", 0, 0, 1, 1, &log);
    root.AddChild(a);
    a->AddChild(b);
    // Setting the same focus child twice logs "a:focus" only once.
    EXPECT_TRUE(root.SetFocusChild(a));
    EXPECT_TRUE(root.SetFocusChild(a));
    // A child that is not direct is refused, and the focus already held is dropped with it, so a
    // gets its unfocus hook.
    EXPECT_FALSE(root.SetFocusChild(b));  // a grandchild: the focus is dropped
    EXPECT_EQ(root.GetFocusChild(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a:focus", "a:unfocus"}));
}

}  // namespace
