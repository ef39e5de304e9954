// The arrange container: rows and columns with spacing, borders, alignment,
// minimum and maximum sizes, and the mode in which it sizes its parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Xml.h"
#include "WidgetLayoutFixture.h"

using widtest::Event;

namespace {

class ArrangeTest : public widtest::WidgetLayoutTest {
protected:
    // A row of three plain objects 40x20, 60x30 and 40x10 at the screen's centre.
    engLayoutArrange* Row(const std::string& attributes) {
        // The attributes are spliced into the opening tag, ahead of the three children; a failed
        // Build gives nullptr, which every caller checks with ASSERT_NE.
        if (!Build("row", "<obj class='arrange' name='list' var='list' center='512|384' " + attributes +
                              "><obj class='object' name='a' var='a' size='40|20'/>"
                              "<obj class='object' name='b' var='b' size='60|30'/>"
                              "<obj class='object' name='c' var='c' size='40|10'/></obj>"))
            return nullptr;
        return Find<engLayoutArrange>("list");
    }
    // Centres read here are relative to the arrange, so the middle child of a row at 512|384 reads
    // 0.
    engPointF At(const char* var) { return layout.FindObject(var)->GetCenter(); }
    // Keeps only the REQUEST_VALUE posts named list; each placement that changes the box posts
    // one, with the new width and height in point.
    std::vector<Event> SizeEvents() {
        std::vector<Event> out;
        for (const Event& e : Events())
            if (e.name == "list" && e.type == REQUEST_VALUE) out.push_back(e);
        return out;
    }
};

struct RowCase {
    const char* attributes;
    float width, height;
    float x[3], y[3];
};

TEST_F(ArrangeTest, RowPlacesChildrenByAlignmentAndSizeLimits) {
    // A row is 40 + 5 + 60 + 5 + 40 = 150 wide and as high as its tallest child, 30, so a centres
    // at -75 + 20 = -55; align 0 puts tops on -15 (a: -15 + 10 = -5), align 2 puts bottoms on 15
    // (c: 15 - 5 = 10).
    const RowCase cases[] = {
        {"spacing='5' align='1'", 150, 30, {-55, 0, 55}, {0, 0, 0}},
        {"spacing='5' align='0'", 150, 30, {-55, 0, 55}, {-5, 0, -10}},
        {"spacing='5' align='2'", 150, 30, {-55, 0, 55}, {5, 0, 10}},
        {"spacing='5'", 150, 30, {-55, 0, 55}, {0, 0, 0}},  // any other alignment: the centre line
        {"spacing='5' align='1' min='200|0'", 200, 30, {-55, 0, 55}, {0, 0, 0}},
        {"spacing='5' align='1' max='100|0'", 100, 30, {-30, 25, 80}, {0, 0, 0}},
        {"spacing='5' align='0' border='10|4|6|2'", 166, 36, {-53, 2, 57}, {-4, 1, -9}},
        // Bottom alignment keeps the bottoms on the bottom border (17 - 4).
        {"spacing='5' align='2' border='0|0|0|4'", 150, 34, {-55, 0, 55}, {3, -2, 8}},
    };
    // A minimum of 200 widens the box and keeps the children centred. A maximum of 100 lays them
    // from the left edge -50, so c ends at 100, past the box. Border 10|4|6|2 is
    // left|top|right|bottom: 166 x 36, with a at -83 + 10 + 20 = -53.
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        engLayoutArrange* list = Row(c.attributes);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetSize().x, c.width);
        EXPECT_EQ(list->GetSize().y, c.height);
        const char* vars[3] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(At(vars[i]).x, c.x[i]) << vars[i];
            EXPECT_FLOAT_EQ(At(vars[i]).y, c.y[i]) << vars[i];
        }
        const std::vector<Event> sizes = SizeEvents();
        // Exactly one size post per build; layout.Release at the end of each pass clears the tree,
        // so the next case builds afresh.
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes[0].point.x, c.width);
        EXPECT_EQ(sizes[0].point.y, c.height);
        layout.Release();
    }
}

TEST_F(ArrangeTest, ColumnKeepsChildrenInsideItsBorders) {
    // Widths 40 and 60 plus borders 5 and 7: 72 wide; heights 20 + 10 + 30 plus 6 and 8: 74 high.
    struct Case {
        int align;
        float xa, xb;
    } cases[] = {{0, -11, -1}, {1, -1, -1}, {2, 9, -1}};
    // Alignment works across the column within the inner span -31..29: centring puts both at -1,
    // left puts a at -31 + 20 = -11, and right puts it at 29 - 20 = 9.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        ASSERT_TRUE(Build("column", "<obj class='arrange' name='list' var='list' center='512|384' orient='1' "
                                    "spacing='10' border='5|6|7|8' align='" +
                                        std::to_string(c.align) +
                                        "'><obj class='object' var='a' size='40|20'/>"
                                        "<obj class='object' var='b' size='60|30'/></obj>"));
        engLayoutArrange* list = Find<engLayoutArrange>("list");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetSize().x, 72);
        EXPECT_EQ(list->GetSize().y, 74);
        // Children stack down from the top border at -37 + 6 = -31: a spans -31..-11, then 10 of
        // spacing puts b's top at -1 and its centre at 14.
        EXPECT_FLOAT_EQ(At("a").y, -21);
        EXPECT_FLOAT_EQ(At("b").y, 14);
        EXPECT_FLOAT_EQ(At("a").x, c.xa);
        EXPECT_FLOAT_EQ(At("b").x, c.xb);
        // Every child stays inside the borders: left edge >= -36 + 5, right edge <= 36 - 7.
        for (const char* v : {"a", "b"}) {
            const engLayoutObject* o = layout.FindObject(v);
            EXPECT_GE(o->GetCenter().x - o->GetSize().x / 2, -31) << v;
            EXPECT_LE(o->GetCenter().x + o->GetSize().x / 2, 29) << v;
        }
        layout.Release();
    }
}

// A 10 x 10 child still gets a 30 x 30 box and sits from its left edge: -15 + 5 = -10, not at the
// centre.
TEST_F(ArrangeTest, OneSmallChildGetsTheMinimumBoxWithRoomOnTheRight) {
    ASSERT_TRUE(Build("one", "<obj class='arrange' var='list' center='512|384'>"
                             "<obj class='object' var='a' size='10|10'/></obj>"));
    EXPECT_EQ(Find<engLayoutArrange>("list")->GetSize().x, 30);
    EXPECT_EQ(Find<engLayoutArrange>("list")->GetSize().y, 30);
    EXPECT_FLOAT_EQ(At("a").x, -10);
}

TEST_F(ArrangeTest, HiddenChildLeavesTheRowAtTheNextUpdateAndComesBack) {
    engLayoutArrange* list = Row("spacing='5' align='1'");
    ASSERT_NE(list, nullptr);
    // Drains the build's posts, so only those caused by hiding and showing b are counted at the
    // end.
    Events();
    layout.FindObject("b")->SetVisible(false);
    EXPECT_FLOAT_EQ(At("c").x, 55) << "nothing moves before the update";
    layout.Update(0.0f);
    // Without b the row is 40 + 5 + 40 = 85 wide, so a sits at -42.5 + 20 = -22.5.
    EXPECT_EQ(list->GetSize().x, 85);
    EXPECT_FLOAT_EQ(At("a").x, -22.5f);
    EXPECT_FLOAT_EQ(At("c").x, 22.5f);
    layout.FindObject("b")->SetVisible(true);
    layout.Update(0.0f);
    EXPECT_EQ(list->GetSize().x, 150);
    EXPECT_FLOAT_EQ(At("c").x, 55);
    // One size post for the hide and one for the show.
    EXPECT_EQ(SizeEvents().size(), 2u);
}

TEST_F(ArrangeTest, ChildrenCannotBeMovedAwayAndNothingChangedPostsNothing) {
    engLayoutArrange* list = Row("spacing='5' align='1'");
    ASSERT_NE(list, nullptr);
    Events();
    // The arrange puts a child moved from code straight back into its slot.
    layout.FindObject("b")->SetCenterXY(300, 200);
    EXPECT_FLOAT_EQ(At("b").x, 0) << "jumps back at once";
    EXPECT_FLOAT_EQ(At("b").y, 0);
    layout.Update(0.0f);
    list->Arrange();
    // A size is posted only when it changes, so neither Update nor a direct Arrange posts here.
    EXPECT_TRUE(SizeEvents().empty());

    // A child that grows is placed again.
    layout.FindObject("a")->SetSizeXY(50, 20);
    layout.Update(0.0f);
    // With a 50 wide the row is 50 + 5 + 60 + 5 + 40 = 160; a centres at -80 + 25 = -55 and c at
    // 80 - 20 = 60.
    EXPECT_EQ(list->GetSize().x, 160);
    EXPECT_FLOAT_EQ(At("a").x, -55);
    EXPECT_FLOAT_EQ(At("c").x, 60);
}

TEST_F(ArrangeTest, ChildrenAddedInCodeAreArrangedToo) {
    ASSERT_TRUE(Build("empty", "<obj class='arrange' var='list' center='512|384' spacing='4' align='1'/>"));
    engLayoutArrange* list = Find<engLayoutArrange>("list");
    ASSERT_NE(list, nullptr);
    // Children added after the build are placed at the next Update; the 0|0 centres given here are
    // overwritten.
    list->AddChild(laytest::MakeObject("x", 0, 0, 20, 20));
    list->AddChild(laytest::MakeObject("y", 0, 0, 20, 40));
    layout.Update(0.0f);
    // 20 + 4 + 20 = 44 wide and 40 high, from the taller child; the centres are -22 + 10 = -12 and
    // 12.
    EXPECT_EQ(list->GetSize().x, 44);
    EXPECT_EQ(list->GetSize().y, 40);
    EXPECT_FLOAT_EQ(list->GetChild(0)->GetCenter().x, -12);
    EXPECT_FLOAT_EQ(list->GetChild(1)->GetCenter().x, 12);
    // RemoveChild hands the child back, so the test deletes it. The lone 20-wide child then gets
    // the 30 minimum box and sits at -15 + 10 = -5.
    delete list->RemoveChild(list->GetChild(0));
    layout.Update(0.0f);
    EXPECT_EQ(list->GetSize().x, 30);
    EXPECT_FLOAT_EQ(list->GetChild(0)->GetCenter().x, -5);
}

TEST_F(ArrangeTest, ResizeParentModeSizesMovesAndTurnsThePanel) {
    ASSERT_TRUE(Build("respar", "<obj class='object' name='panel' var='panel' center='512|384' size='10|10'>"
                                "<obj class='arrange' var='list' spacing='5' align='1' respar='1'>"
                                "<obj class='object' var='a' size='100|40'/>"
                                "<obj class='object' var='b' size='100|40'/></obj></obj>"));
    engLayoutObject* panel = layout.FindObject("panel");
    engLayoutArrange* list = Find<engLayoutArrange>("list");
    ASSERT_NE(list, nullptr);
    // The arrange's own 100 + 5 + 100 = 205 by 40 is given to the panel, replacing its 10 x 10.
    EXPECT_EQ(panel->GetSize().x, 205);
    EXPECT_EQ(panel->GetSize().y, 40);
    // Moving the arrange moves the panel by the same 10|-20 and leaves the arrange at the panel's
    // centre; angle and scale are passed on the same way.
    list->SetCenterXY(10, -20);
    EXPECT_EQ(panel->GetCenter().x, 522);
    EXPECT_EQ(panel->GetCenter().y, 364);
    EXPECT_EQ(list->GetCenter().x, 0);
    list->SetAngle(30);
    EXPECT_EQ(panel->GetAngle(), 30);
    EXPECT_EQ(list->GetAngle(), 0);
    list->SetScaleXY(2, 1);
    // Scale 2 in x doubles the panel's width: 2 x 205 = 410.
    EXPECT_EQ(panel->GetSize().x, 410);
}

TEST_F(ArrangeTest, ResizeParentIsRefusedInsideAnotherArrange) {
    ASSERT_TRUE(Build("nested", "<obj class='arrange' var='outer' center='512|384'/>"));
    engLayoutArrange* outer = Find<engLayoutArrange>("outer");
    ASSERT_NE(outer, nullptr);
    auto* inner = new engLayoutArrange();
    outer->AddChild(inner);
    // Set after the arrange is inside another arrange, the flag is refused and stays false.
    inner->SetResizeParent(true);
    EXPECT_FALSE(inner->GetResizeParent());

    // Read on from a file, it goes off when the arrange is put into another.
    engXml xml;
    ASSERT_TRUE(xml.Parse("<obj respar='1'/>"));
    auto* moved = new engLayoutArrange();
    moved->Load(xml.GetRoot());
    EXPECT_TRUE(moved->GetResizeParent());
    outer->AddChild(moved);
    EXPECT_FALSE(moved->GetResizeParent());
}

TEST_F(ArrangeTest, MinimumAndMaximumLimitEachOther) {
    engLayoutArrange list;
    // The minimum is clamped into 0..max, and a smaller maximum is raised back to the minimum; a
    // maximum of 0 is still accepted as no limit.
    list.SetMaxSize(engPoint{100, 0});
    list.SetMinSize(engPoint{150, -5});
    EXPECT_EQ(list.GetMinSize(), (engPoint{100, 0})) << "not above the maximum, not below 0";
    list.SetMaxSize(engPoint{50, 0});
    EXPECT_EQ(list.GetMaxSize(), (engPoint{100, 0})) << "not below the minimum";
    list.SetMaxSize(engPoint{0, 0});
    EXPECT_EQ(list.GetMaxSize(), (engPoint{0, 0})) << "0 still means no maximum";
}

TEST_F(ArrangeTest, AttributesAreWrittenAsTheyAreRead) {
    // respar='0' is read but, being off, is not written back; every other attribute comes back as
    // the same text.
    engLayoutArrange* list = Row("orient='1' spacing='3' border='1|2|3|4' respar='0' align='2' min='10|20' max='300|0'");
    ASSERT_NE(list, nullptr);
    engXml xml;
    engXmlElement e = xml.SetRoot("obj");
    list->Save(e);
    auto text = [&](const char* name) {
        const char* t = e.GetAttributeText(name);
        return std::string(t ? t : "(none)");
    };
    EXPECT_EQ(text("orient"), "1");
    EXPECT_EQ(text("spacing"), "3");
    EXPECT_EQ(text("align"), "2");
    EXPECT_EQ(text("min"), "10|20");
    EXPECT_EQ(text("max"), "300|0");
    EXPECT_EQ(text("respar"), "(none)");
    float border[4] = {};
    // GetBorder fills left|top|right|bottom, so index 3 holds the bottom 4.
    EXPECT_TRUE(e.GetBorder(border));
    EXPECT_EQ(border[3], 4);
}

}  // namespace
