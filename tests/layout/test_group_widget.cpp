// Groups (grid placement, radio sets, sub-groups, var reports) and targets
// (announcing themselves, keeping to an edge of a resized parent).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Xml.h"
#include "WidgetLayoutFixture.h"

using widtest::Event;

namespace {

// Builds layouts from XML strings through the widget fixture; the helpers below make the children
// and look up buttons by var.
class GroupTest : public widtest::WidgetLayoutTest {
protected:
    // Makes n objects c0, c1, ... of 10 by 10 with no centre, so any placement they get comes from
    // the group.
    std::string Children(int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += "<obj class='object' var='c" + std::to_string(i) + "' size='10|10'/>";
        return out;
    }
    engLayoutButton* Button(const std::string& var) { return Find<engLayoutButton>(var); }
};

// One grid case: the cols attribute as written, how many children, and the centre expected for
// each child in order, relative to the group's centre.
struct GridCase {
    const char* cols;
    int children;
    std::vector<engPointF> centres;
};

TEST_F(GroupTest, AlignedGroupPutsItsChildrenOnTheInnerGridLines) {
    // With 3 columns across 400 the inner lines sit 100 apart from -200, giving x of -100, 0 and
    // 100; two rows across 300 give y of -50 and 50.
    const GridCase cases[] = {
        {"3", 6, {{-100, -50}, {0, -50}, {100, -50}, {-100, 50}, {0, 50}, {100, 50}}},
        // The seventh starts a row of its own on the lower edge.
        {"3", 7, {{-100, -50}, {0, -50}, {100, -50}, {-100, 50}, {0, 50}, {100, 50}, {-100, 150}}},
        // A column count below 1 reads as one column.
        {"0", 2, {{0, -50}, {0, 50}}},
        {"-2", 2, {{0, -50}, {0, 50}}},
        // The largest count: one row on the lower edge, cells too thin to see.
        {"2147483647", 2, {{-200, 150}, {-200, 150}}},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(std::string("cols ") + c.cols + ", " + std::to_string(c.children) + " children");
        ASSERT_TRUE(Build("grid", std::string("<obj class='group' var='grid' center='512|384' size='400|300' "
                                              "align='1' cols='") +
                                      c.cols + "'>" + Children(c.children) + "</obj>"));
        for (int i = 0; i < c.children; ++i) {
            const engPointF at = layout.FindObject("c" + std::to_string(i))->GetCenter();
            EXPECT_FLOAT_EQ(at.x, c.centres[i].x) << i;
            EXPECT_FLOAT_EQ(at.y, c.centres[i].y) << i;
        }
        // Released after each case so the next Build starts without the last grid.
        layout.Release();
    }
}

// Without align the child keeps its own centre of 7|9, and the group counts as visible while none
// of the drawn, mouse-aware or updated flags is set.
TEST_F(GroupTest, GroupWithoutAlignLeavesItsChildrenAndDrawsNothing) {
    ASSERT_TRUE(Build("loose", "<obj class='group' var='grid' center='512|384' size='400|300' cols='3'>"
                               "<obj class='object' var='c0' center='7|9' size='10|10'/></obj>"));
    engLayoutGroup* group = Find<engLayoutGroup>("grid");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(layout.FindObject("c0")->GetCenter().x, 7);
    EXPECT_TRUE(group->IsVisible());
    EXPECT_FALSE(group->GetFlag(engLayoutObject::FLAG_DRAWN));
    EXPECT_FALSE(group->GetFlag(engLayoutObject::FLAG_MOUSE_AWARE));
    EXPECT_FALSE(group->GetFlag(engLayoutObject::FLAG_UPDATED));
}

// Three radio buttons 160 wide at x 312, 512, 712 (y 384), values a, b, c.
class RadioTest : public GroupTest {
protected:
    // Builds a group with the given role around three checkable buttons placed at -200, 0 and 200
    // from it; extra is put inside each button, which the sub-group test uses.
    bool MakeRadio(int role, const std::string& extra = "") {
        std::string buttons;
        const char* values[3] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            buttons += std::string("<obj class='button' var='opt_") + values[i] + "' center='" +
                       std::to_string(-200 + 200 * i) + "|0' checkable='1' value='" + values[i] +
                       "' image0='gfx/UI/common/btn' image2='gfx/UI/common/btn_down'>" + extra + "</obj>";
        }
        return Build("radio", "<obj class='group' var='choice' center='512|384' size='600|100' role='" +
                                  std::to_string(role) + "'>" + buttons + "</obj>");
    }
    // Sends the pointer codes 512, 8 and 1 in that order at x on row 384.
    void Press(int x) {
        Mouse(512, x, 384);
        Mouse(8, x, 384);
        Mouse(1, x, 384);
    }
    std::vector<bool> Checked() {
        return {Button("opt_a")->IsChecked(), Button("opt_b")->IsChecked(), Button("opt_c")->IsChecked()};
    }
};

// Calling Events() before each press takes what came before, so the names checked after it belong
// to that press.
TEST_F(RadioTest, PressingOneButtonChecksItAndUnchecksTheOthers) {
    ASSERT_TRUE(MakeRadio(1));
    Events();
    Press(312);
    EXPECT_EQ(Checked(), (std::vector<bool>{true, false, false}));
    Events();
    Press(512);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, true, false}));
    // Choosing b reports the group's var with the value, choice/b, and the value with its new
    // state, b/true.
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"choice/b", "b/true"}));

    // Pressing the chosen option again keeps it and reports a click of it.
    Press(512);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"choice/b", "opt_b/click", "b/true"}));
    EXPECT_EQ(Find<engLayoutGroup>("choice")->GetLastSelected(), Button("opt_b"));
}

// REQUEST_VALUE picks the option whose value matches and reports it as a press does; a value no
// option has leaves the set as it is, and REQUEST_WIDGET + 1 unchecks all three.
TEST_F(RadioTest, RequestsPickAnOptionByValueOrClearTheSet) {
    ASSERT_TRUE(MakeRadio(1));
    Events();
    layout.ThrowRequest(REQUEST_VALUE, "choice", engVariant("c"));
    EXPECT_EQ(Checked(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"choice/c", "c/true"}));
    layout.ThrowRequest(REQUEST_VALUE, "choice", engVariant("a"));
    EXPECT_EQ(Checked(), (std::vector<bool>{true, false, false}));
    Events();

    layout.ThrowRequest(REQUEST_VALUE, "choice", engVariant("no such option"));
    EXPECT_EQ(Checked(), (std::vector<bool>{true, false, false}));
    layout.ThrowRequest(REQUEST_WIDGET + 1, "choice", engVariant(1));
    EXPECT_EQ(Checked(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(Events().empty()) << "clearing is quiet";
}

// Role 3: each button holds a hidden sub-group, and pressing a button shows its own sub-group and
// hides the one shown before.
TEST_F(RadioTest, SubGroupsOfTheSelectedOptionShow) {
    ASSERT_TRUE(MakeRadio(3, "<obj class='group' name='more' var='more' visible='0'/>"));
    // The sub-groups are taken as each button's first child before any press.
    const std::vector<engLayoutObject*> subs = [&] {
        std::vector<engLayoutObject*> out;
        for (const char* v : {"opt_a", "opt_b", "opt_c"}) out.push_back(layout.FindObject(v)->GetChild(0));
        return out;
    }();
    Press(512);
    EXPECT_FALSE(subs[0]->IsVisible());
    EXPECT_TRUE(subs[1]->IsVisible());
    EXPECT_FALSE(subs[2]->IsVisible());
    Press(712);
    EXPECT_FALSE(subs[1]->IsVisible());
    EXPECT_TRUE(subs[2]->IsVisible());
}

// Role 2 posts a REQUEST_VALUE named after the group for each child's var at build; the child
// without a var adds nothing, leaving first and second.
TEST_F(GroupTest, VarReporterPostsTheVarOfEveryChildAtInit) {
    ASSERT_TRUE(Build("report", "<obj class='group' var='items' role='2'>"
                                "<obj class='object' var='first'/><obj class='object'/>"
                                "<obj class='object' var='second'/></obj>"));
    std::vector<std::string> reports;
    for (const Event& e : Events())
        if (e.name == "items" && e.type == REQUEST_VALUE) reports.push_back(e.text);
    EXPECT_EQ(reports, (std::vector<std::string>{"first", "second"}));
}

TEST_F(GroupTest, AttributesAreWrittenAsTheyAreRead) {
    ASSERT_TRUE(Build("attrs", "<obj class='group' var='g' role='3' align='1' cols='4'/>"
                               "<obj class='target' var='t' once='0' anchor='1' invX='1'/>"));
    engXml xml;
    engXmlElement g = xml.SetRoot("obj");
    layout.FindObject("g")->Save(g);
    EXPECT_STREQ(g.GetAttributeText("role"), "3");
    EXPECT_STREQ(g.GetAttributeText("align"), "1");
    EXPECT_STREQ(g.GetAttributeText("cols"), "4");
    engXml xml2;
    engXmlElement t = xml2.SetRoot("obj");
    layout.FindObject("t")->Save(t);
    EXPECT_STREQ(t.GetAttributeText("once"), "0");
    EXPECT_STREQ(t.GetAttributeText("anchor"), "1");
    EXPECT_STREQ(t.GetAttributeText("invX"), "1");
    // invY was never set, so Save writes no attribute for it.
    EXPECT_EQ(t.GetAttributeText("invY"), nullptr);
}

// ---------------------------------------------------------------------------
// Target

TEST_F(GroupTest, TargetAnnouncesItselfOnceOrAfterEveryMove) {
    // The recorder stands for the parent and collects the var of each child that announces itself;
    // a new target announces once, on its first update.
    laytest::Recorder parent("parent");
    auto* target = new engLayoutTarget();
    target->SetVar("tail");
    parent.AddChild(target);
    parent.Update(0.0f);
    EXPECT_EQ(parent.childEvents, std::vector<std::string>{"tail"});
    target->SetCenterXY(5, 5);
    parent.Update(0.0f);
    EXPECT_EQ(parent.childEvents.size(), 1u) << "once: only the first transform";

    // Not once: each of the three moves announces, 1 + 3 = 4.
    target->SetOnce(false);
    for (int i = 1; i <= 3; ++i) {
        target->SetCenterXY(float(10 * i), 0);
        parent.Update(0.0f);
    }
    EXPECT_EQ(parent.childEvents.size(), 4u);
    target->SetOnce(true);  // armed again for one more
    target->SetCenterXY(0, 0);
    parent.Update(0.0f);
    target->SetCenterXY(1, 0);
    parent.Update(0.0f);
    // Armed again, the target announces for the first move only, so two moves add one: 5.
    EXPECT_EQ(parent.childEvents.size(), 5u);
}

// The panel grows from 200|100 to 300|140 about its centre, so each edge moves 50 sideways and 20
// up or down; the target at 80|15 keeps its distance to the right and bottom edges at 130|35, to
// the left edge at 30, and to the top edge at -5.
TEST_F(GroupTest, AnchoredTargetKeepsItsDistanceToTheParentsEdge) {
    struct Case {
        const char* flags;
        float x, y;
    } cases[] = {
        {"", 130, 35},                      // right and bottom edges
        {"invX='1'", 30, 35},               // left edge
        {"invX='1' invY='1'", 30, -5},      // left and top edges
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ASSERT_TRUE(Build("anchor", std::string("<obj class='object' var='panel' center='512|384' size='200|100'>"
                                                "<obj class='target' var='t' center='80|15' anchor='1' ") +
                                        c.flags + "/></obj>"));
        engLayoutObject* panel = layout.FindObject("panel");
        panel->SetSizeXY(300, 140);  // grows around its centre
        const engPointF at = layout.FindObject("t")->GetCenter();
        EXPECT_FLOAT_EQ(at.x, c.x);
        EXPECT_FLOAT_EQ(at.y, c.y);
        panel->SetSizeXY(200, 100);  // and back
        // Shrinking back returns the target to 80|15, so the distance is kept both ways.
        EXPECT_FLOAT_EQ(layout.FindObject("t")->GetCenter().x, 80);
        EXPECT_FLOAT_EQ(layout.FindObject("t")->GetCenter().y, 15);
        layout.Release();
    }
    // Not anchored: it stays.
    ASSERT_TRUE(Build("free", "<obj class='object' var='panel' center='512|384' size='200|100'>"
                              "<obj class='target' var='t' center='80|15'/></obj>"));
    layout.FindObject("panel")->SetSizeXY(300, 140);
    EXPECT_FLOAT_EQ(layout.FindObject("t")->GetCenter().x, 80);
}

}  // namespace
