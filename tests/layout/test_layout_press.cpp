// Which presses a layout keeps from the screens below it: those on something
// it shows or that answers the pointer, not those on the empty box of a frame
// that only holds other objects.
#include <gtest/gtest.h>

#include "WidgetLayoutFixture.h"
#include "app/Input.h"

namespace {

using widtest::WidgetLayoutTest;

class LayoutPressTest : public WidgetLayoutTest {
protected:
    // Sends one press to the whole layout at screen point (x, y). True means the layout kept the
    // press instead of letting it fall to the screens below.
    bool Takes(int x, int y) {
        const int p[2] = {x, y};
        return layout.Mouse(MOUSE_PRESS_1, p);
    }
};

TEST_F(LayoutPressTest, APressIsKeptOnlyWhereSomethingShowsOrAnswersThePointer) {
    // The frame is 1000 by 700 about (512, 384), spanning x 12..1012 and y 34..734. Child centres
    // are offsets from that, so the row at -300 lies on y = 84 and each step of 100 moves x by
    // 100, from 112 for the picture to 812 for the hidden one.
    ASSERT_TRUE(Build("press",
                      "<obj class='object' name='frame' var='frame' center='512|384' size='1000|700'>"
                      "  <obj class='image' name='picture' var='picture' center='-400|-300' size='60|60'"
                      "       image0='gfx/UI/common/frame' resize='1'/>"
                      "  <obj class='image' name='place' var='place' center='-300|-300' size='60|60'/>"
                      "  <obj class='text' name='words' var='words' center='-200|-300' size='60|30' font='system'"
                      "       string='41'/>"
                      "  <obj class='text' name='blank' var='blank' center='-100|-300' size='60|30' font='system'"
                      "       string='0'/>"
                      "  <obj class='button' name='clear_button' var='clear_button' center='0|-300' size='60|60'"
                      "       image0='gfx/Game_UI/hud/clear' resize='1'/>"
                      "  <obj class='input' name='field' var='field' center='100|-300' size='60|30' font='system'/>"
                      "  <obj class='image' name='faded' var='faded' center='200|-300' size='60|60'"
                      "       image0='gfx/UI/common/frame' resize='1'/>"
                      "  <obj class='image' name='hidden' var='hidden' center='300|-300' size='60|60' visible='0'"
                      "       image0='gfx/UI/common/frame' resize='1'/>"
                      "  <obj class='group' name='group' var='group' center='-400|0' size='60|60'/>"
                      "  <obj class='object' name='inner' var='inner' center='0|100' size='300|200'>"
                      "    <obj class='image' name='inner_picture' var='inner_picture' center='0|0' size='40|40'"
                      "         image0='gfx/UI/common/frame' resize='1'/>"
                      "  </obj>"
                      "</obj>"));
    // A zero alpha keeps the picture in place but faded out, and the blank text's value is set to
    // an empty string. The update applies both before any press.
    layout.FindObject("faded")->SetAlpha(0.0f);
    layout.ThrowRequest(REQUEST_VALUE, "blank", engVariant(L""));
    layout.Update(0.0f);
    struct Case {
        const char* what;
        int x, y;
        bool kept;
    };
    // inner lies at (512, 484), 300 by 200, so (652, 574) is 140 and 90 from its centre: inside
    // its half extents of 150 and 100, but far outside the 40 by 40 picture in its middle. (700,
    // 600) is outside inner but inside the frame, and (1020, 764) is past the frame's right and
    // bottom edges.
    const Case cases[] = {
        {"a picture", 112, 84, true},
        {"an image with no picture", 212, 84, false},
        {"a text", 312, 84, true},
        {"a text whose value is empty", 412, 84, false},
        {"a see-through button", 512, 84, true},
        {"an empty input field", 612, 84, true},
        {"a faded-out picture", 712, 84, false},
        {"a hidden picture", 812, 84, false},
        {"a group", 112, 384, false},
        {"the empty frame", 700, 600, false},
        {"a frame's empty corner", 512 + 140, 484 + 90, false},
        {"a picture in a frame in a frame", 512, 484, true},
        {"nothing at all", 1020, 764, false},
    };
    // Each case presses separately; the message names the case that gave the wrong answer.
    for (const Case& c : cases) EXPECT_EQ(Takes(c.x, c.y), c.kept) << c.what;

    // Text given later shows, and is then pressed.
    layout.ThrowRequest(REQUEST_VALUE, "place", engVariant("gfx/UI/common/frame"));
    layout.ThrowRequest(REQUEST_VALUE, "blank", engVariant(L"now some"));
    // The update applies both new values before the two refused points are pressed again.
    layout.Update(0.0f);
    EXPECT_TRUE(Takes(212, 84)) << "the image got its picture";
    EXPECT_TRUE(Takes(412, 84)) << "the text got words";
}

}  // namespace
