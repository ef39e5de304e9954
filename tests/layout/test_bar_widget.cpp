// Bars (a fraction filled with one picture, a second fraction with another)
// and sliders (a thumb dragged along a track).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Xml.h"
#include "WidgetLayoutFixture.h"

using widtest::Event;

namespace {

// The frame, fill and second pictures. One test leaves out the second picture to show that the
// second value then draws nothing.
const char* kBarPictures =
    "image0='gfx/UI/common/bar_frame' image1='gfx/UI/common/bar_fill' image2='gfx/UI/common/bar_second'";

// Leftmost and rightmost x of the slices that carry a texture; empty when none do.
struct Span {
    bool any = false;
    float from = 0, to = 0;
};

// Slices are quads in the bar's own coordinates: v[0] gives a slice's left x and v[1] its right x.
// Only slices with a matching texture handle count, so the pictures must be acquired for their
// handles to tell them apart.
Span SpanOf(const engLayoutBar& bar, int texture) {
    Span s;
    for (const engQuad& q : bar.GetLocalSlices()) {
        if (q.texture != texture) continue;
        if (!s.any || q.v[0].x < s.from) s.from = q.v[0].x;
        if (!s.any || q.v[1].x > s.to) s.to = q.v[1].x;
        s.any = true;
    }
    return s;
}

class BarTest : public widtest::WidgetLayoutTest {
protected:
    // A 200 x 24 bar at the screen centre; extra attributes go before the closing slash, and a
    // failed build gives nullptr.
    engLayoutBar* MakeBar(const std::string& extra = "") {
        if (!Build("bar", std::string("<obj class='bar' name='bar' var='bar' center='512|384' size='200|24' ") +
                              kBarPictures + " " + extra + "/>"))
            return nullptr;
        return Find<engLayoutBar>("bar");
    }
    // The texture handle of the picture in a slot, which is what the slices carry.
    int Texture(engLayoutBar* bar, int picture) { return bar->GetImage(picture)->GetTextureHandle(); }
};

struct FillCase {
    float value, second;
    bool fill;
    float fillFrom, fillTo;
    bool secondShown;
    float secondFrom, secondTo;
};

TEST_F(BarTest, FillsUpToTheValueAndShowsTheSecondValueBetweenThem) {
    // Bar 200 wide (x -100..100), deadzone 10: fraction f cuts at -90 + 180 f.
    const FillCase cases[] = {
        {0.5f, 0.0f, true, -100, 0, false, 0, 0},
        {0.25f, 0.0f, true, -100, -45, false, 0, 0},
        {1.0f, 0.0f, true, -100, 90, false, 0, 0},
        {0.0f, 0.0f, false, 0, 0, false, 0, 0},
        {0.0f, 0.5f, true, -100, -90, true, -90, 0},
        {0.3f, 0.7f, true, -100, -36, true, -36, 36},
        {0.7f, 0.3f, true, -100, -36, true, -36, 36},
        {0.5f, 0.5f, true, -100, 0, false, 0, 0},
    };
    engLayoutBar* bar = MakeBar("deadzone='10'");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsAcquired());
    for (const FillCase& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value) + " second " + std::to_string(c.second));
        bar->SetValue(c.value);
        bar->SetSecondValue(c.second);
        const Span fill = SpanOf(*bar, Texture(bar, engLayoutBar::PICTURE_FILL));
        const Span second = SpanOf(*bar, Texture(bar, engLayoutBar::PICTURE_SECOND));
        const Span frame = SpanOf(*bar, Texture(bar, engLayoutBar::PICTURE_FRAME));
        // The fill covers the smaller fraction and the second picture the gap up to the larger,
        // whichever is which: 0.3 with 0.7 and 0.7 with 0.3 both give fill to -36 and second to
        // 36. A value of 0 alone shows no fill, yet with a second of 0.5 the deadzone -100..-90 is
        // filled; equal values show no second.
        ASSERT_EQ(fill.any, c.fill);
        if (c.fill) {
            EXPECT_NEAR(fill.from, c.fillFrom, 1e-3);
            EXPECT_NEAR(fill.to, c.fillTo, 1e-3);
        }
        ASSERT_EQ(second.any, c.secondShown);
        if (c.secondShown) {
            EXPECT_NEAR(second.from, c.secondFrom, 1e-3);
            EXPECT_NEAR(second.to, c.secondTo, 1e-3);
        }
        // The frame shows beyond the larger fraction, up to the right end.
        ASSERT_TRUE(frame.any);
        EXPECT_EQ(frame.to, 100);
        // -100 stands in for a fraction that is not shown, so the frame must start at or beyond
        // the larger shown cut.
        const float larger = std::max(c.fill ? c.fillTo : -100.0f, c.secondShown ? c.secondTo : -100.0f);
        for (const engQuad& q : bar->GetLocalSlices()) {
            if (q.texture == Texture(bar, engLayoutBar::PICTURE_FRAME)) {
                EXPECT_GE(q.v[0].x, larger - 1e-3);
            }
        }
    }
}

TEST_F(BarTest, SplitSliceKeepsItsPictureContinuousAtTheCut) {
    engLayoutBar* bar = MakeBar();
    ASSERT_NE(bar, nullptr);
    bar->SetValue(0.37f);  // cuts inside a middle slice: x = -26
    const std::vector<engQuad>& slices = bar->GetLocalSlices();
    int cuts = 0;
    // Without a deadzone the cut is -100 + 200 x 0.37 = -26; a cut is a slice ending at -26
    // followed by one starting at the same x.
    for (size_t i = 0; i + 1 < slices.size(); ++i) {
        if (std::fabs(slices[i].v[1].x - (-26.0f)) > 1e-3 || slices[i + 1].v[0].x != slices[i].v[1].x) continue;
        ++cuts;
        // The texture coordinate matches on both sides of the cut, so the picture does not jump
        // where the fill meets the frame.
        EXPECT_FLOAT_EQ(slices[i].v[1].u, slices[i + 1].v[0].u);
        EXPECT_NE(slices[i].texture, slices[i + 1].texture);
    }
    EXPECT_EQ(cuts, 3) << "one cut in each of the three rows";
}

TEST_F(BarTest, RequestsSetTheValuesClampedAndAnswerWhenTheyCannot) {
    engLayoutBar* bar = MakeBar();
    ASSERT_NE(bar, nullptr);
    // Drains the build's posts, so only answers to the requests below are seen.
    Events();

    // REQUEST_VALUE sets the value and REQUEST_WIDGET the second value; both are clamped into
    // 0..1, so 1.5 becomes 1 and -0.5 becomes 0.
    layout.ThrowRequest(REQUEST_VALUE, "bar", engVariant(1.5f));
    EXPECT_EQ(bar->GetValue(), 1.0f);
    const size_t slices = bar->GetLocalSlices().size();
    bar->SetValue(1.2f);  // still 1: nothing to rebuild
    // The slice count stays the same after a set that clamps to the current value.
    EXPECT_EQ(bar->GetLocalSlices().size(), slices);
    layout.ThrowRequest(REQUEST_WIDGET, "bar", engVariant(-0.5f));
    EXPECT_EQ(bar->GetSecondValue(), 0.0f);
    layout.ThrowRequest(REQUEST_WIDGET, "bar", engVariant("0.25"));
    EXPECT_FLOAT_EQ(bar->GetSecondValue(), 0.25f);
    EXPECT_TRUE(Events().empty()) << "values that convert post nothing";

    // A text with no number and an empty variant cannot convert; each request is answered, in
    // order, with the current value of its kind: 1 and 0.25.
    layout.ThrowRequest(REQUEST_VALUE, "bar", engVariant("full"));
    layout.ThrowRequest(REQUEST_WIDGET, "bar", engVariant());
    const std::vector<Event> answers = Events();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].type, REQUEST_VALUE);
    EXPECT_FLOAT_EQ(answers[0].number, 1.0f);
    EXPECT_EQ(answers[1].type, REQUEST_WIDGET);
    EXPECT_FLOAT_EQ(answers[1].number, 0.25f);
}

TEST_F(BarTest, WithoutSecondPictureOnlyTheValueShows) {
    ASSERT_TRUE(Build("bar_two", "<obj class='bar' var='bar' center='512|384' size='200|24' "
                                 "image0='gfx/UI/common/bar_frame' image1='gfx/UI/common/bar_fill'/>"));
    engLayoutBar* bar = Find<engLayoutBar>("bar");
    ASSERT_NE(bar, nullptr);
    // With no deadzone the cut is -100 + 200 x 0.5 = 0. The second value 0.8 draws nothing without
    // its picture, so the frame starts right at the cut.
    bar->SetValue(0.5f);
    bar->SetSecondValue(0.8f);
    const Span fill = SpanOf(*bar, Texture(bar, engLayoutBar::PICTURE_FILL));
    ASSERT_TRUE(fill.any);
    EXPECT_EQ(fill.to, 0);
    EXPECT_EQ(SpanOf(*bar, Texture(bar, engLayoutBar::PICTURE_FRAME)).from, 0);
}

TEST_F(BarTest, DeadzoneAndValueAreReadAndWritten) {
    engLayoutBar* bar = MakeBar("deadzone='6'");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetDeadzone(), 6);
    EXPECT_TRUE(bar->GetResize()) << "a bar is always sliced";
    engXml xml;
    engXmlElement e = xml.SetRoot("obj");
    bar->Save(e);
    int deadzone = 0;
    // The deadzone is saved as an int, and no resize attribute is written at all.
    EXPECT_TRUE(e.GetInt("deadzone", deadzone));
    EXPECT_EQ(deadzone, 6);
    EXPECT_EQ(e.GetAttributeText("resize"), nullptr);
}

TEST_F(BarTest, DrawsTheFillLeftOfTheCutAndTheFrameRightOfIt) {
    engLayoutBar* bar = MakeBar();
    ASSERT_NE(bar, nullptr);
    bar->SetValue(0.5f);
    // Samples 50 pixels either side of the bar's centre: one point inside the filled half, one
    // inside the empty half.
    const engine::test::Frame frame = Render([&] { layout.Draw(); });
    const EngineColor filled = frame.At(512 - 50, 384);
    const EngineColor empty = frame.At(512 + 50, 384);
    EXPECT_GT(filled.g, 120) << "green fill";
    EXPECT_LT(empty.g, 60) << "dark groove";
}

// ---------------------------------------------------------------------------
// Slider: track 200 x 14, thumb 20 x 28, centred at (512, 384).

class SliderTest : public widtest::WidgetLayoutTest {
protected:
    // thumb names the picture in slot 1; passing the track picture gives a thumb as wide as the
    // track.
    engLayoutSlider* MakeSlider(const std::string& thumb = "gfx/UI/common/slider_thumb", const std::string& extra = "") {
        if (!Build("slider", "<obj class='slider' name='volume' var='volume' center='512|384' "
                             "image0='gfx/UI/common/slider_track' image1='" +
                                 thumb + "' " + extra + "/>"))
            return nullptr;
        return Find<engLayoutSlider>("volume");
    }
};

TEST_F(SliderTest, TakesTheTrackWidthAndTheThumbHeight) {
    engLayoutSlider* slider = MakeSlider("gfx/UI/common/slider_thumb", "value='0.5'");
    ASSERT_NE(slider, nullptr);
    // The width comes from the track (200) and the height from the thumb (28); the track sits (28
    // - 14) / 2 = 7 down inside it.
    EXPECT_EQ(slider->GetSize().x, 200);
    EXPECT_EQ(slider->GetSize().y, 28);
    EXPECT_EQ(slider->GetOffset(), 7);
    EXPECT_EQ(slider->GetCenter().y, 384) << "the centre stays";
    // Thumb centre: (200 - 20) x 0.5 + 10 - 100 = 0.
    EXPECT_FLOAT_EQ(slider->GetThumbOffset().x, 0.0f);
    slider->SetValue(1.0f);
    // (200 - 20) x 1 + 10 - 100 = 90, and with value 0 the same sum gives -90.
    EXPECT_FLOAT_EQ(slider->GetThumbOffset().x, 90.0f);
    slider->SetValue(0.0f);
    EXPECT_FLOAT_EQ(slider->GetThumbOffset().x, -90.0f);
}

TEST_F(SliderTest, DragFromPressThroughMovesToReleasePostsTheValues) {
    engLayoutSlider* slider = MakeSlider();
    ASSERT_NE(slider, nullptr);
    // Building posts the starting value 0 before any input.
    const std::vector<Event> init = Events();
    ASSERT_FALSE(init.empty());
    EXPECT_EQ(init[0].type, REQUEST_VALUE) << "the initial value is posted";
    EXPECT_EQ(init[0].number, 0.0f);

    // The widget spans x 412..612; the thumb's centre follows the pointer
    // over 180 pixels of travel (from 422 to 602).
    Mouse(512, 512, 384);
    // The press at 512 sets (512 - 422) / 180 = 0.5 and posts it before Click; the move to 557
    // posts (557 - 422) / 180 = 0.75.
    Mouse(8, 512, 384);
    EXPECT_TRUE(slider->IsDragging());
    Mouse(512, 557, 384);
    Mouse(512, 611, 384);  // past the end of the travel: held at 1
    Mouse(512, 413, 384);  // before its start: held at 0
    Mouse(1, 413, 384);
    EXPECT_FALSE(slider->IsDragging());
    Mouse(512, 470, 384);  // moving without the button changes nothing

    const std::vector<Event> events = Events();
    std::vector<std::string> seen;
    for (const Event& e : events) {
        EXPECT_EQ(e.name, "volume");
        seen.push_back(e.type == REQUEST_VALUE ? std::to_string(e.number) : e.text);
    }
    // Moves past either end post the clamped 1 and 0, and the move without the button posts
    // nothing, so the value stays 0.
    const std::vector<std::string> expected = {std::to_string(0.5f), "Click", std::to_string(0.75f),
                                               std::to_string(1.0f), std::to_string(0.0f), "Unclick"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(slider->GetValue(), 0.0f);
}

TEST_F(SliderTest, LeavingWhileDraggingEndsTheDrag) {
    engLayoutSlider* slider = MakeSlider();
    ASSERT_NE(slider, nullptr);
    // The press at 500 starts a drag; the value it posts is drained below.
    Mouse(512, 500, 384);
    Mouse(8, 500, 384);
    Events();
    Mouse(512, 500, 300);  // off the slider
    // y 300 is far outside the 28-high widget, so the drag ends and only Unclick is posted, with
    // no value.
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(EventNames(), std::vector<std::string>{"volume/Unclick"});
    Mouse(512, 560, 384);  // back over it without the button
    EXPECT_TRUE(Events().empty());
}

TEST_F(SliderTest, SetValueComparesBeforeLimiting) {
    engLayoutSlider* slider = MakeSlider();
    ASSERT_NE(slider, nullptr);
    Events();
    slider->SetValue(0.0f);
    EXPECT_TRUE(Events().empty()) << "the same value posts nothing";
    // -1 differs from the current 0 before it is clamped, so it posts, carrying the clamped 0.
    slider->SetValue(-1.0f);
    std::vector<Event> events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].number, 0.0f);

    layout.ThrowRequest(REQUEST_VALUE, "volume", engVariant(0.25f));
    // 'loud' has no number, so the request is answered with the current 0.25.
    layout.ThrowRequest(REQUEST_VALUE, "volume", engVariant("loud"));
    events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FLOAT_EQ(events[0].number, 0.25f);
    EXPECT_FLOAT_EQ(events[1].number, 0.25f) << "a value without a number is answered";
}

TEST_F(SliderTest, ThumbAsWideAsTheTrackStaysAtTheMinimum) {
    // No travel left for the thumb: the drag must not divide by zero.
    engLayoutSlider* slider = MakeSlider("gfx/UI/common/slider_track");
    ASSERT_NE(slider, nullptr);
    // Presses at the left end, the centre and the right end; with zero travel each one leaves the
    // value at 0.
    for (int x : {413, 512, 611}) {
        Mouse(512, x, 384);
        Mouse(8, x, 384);
        Mouse(1, x, 384);
        EXPECT_EQ(slider->GetValue(), 0.0f) << "pressed at " << x;
        EXPECT_FALSE(std::isnan(slider->GetThumbOffset().x));
    }
}

TEST_F(SliderTest, ThumbMovesAlongTheSlidersOwnAxis) {
    // Value 1 puts the thumb at the far end, 90 along the slider's axis, which after the turn
    // reads as -90 in y.
    engLayoutSlider* slider = MakeSlider("gfx/UI/common/slider_thumb", "value='1' angle='90'");
    ASSERT_NE(slider, nullptr);
    // Turned a quarter counter-clockwise: the far end is up the screen.
    EXPECT_NEAR(slider->GetThumbOffset().x, 0.0f, 1e-3);
    EXPECT_NEAR(slider->GetThumbOffset().y, -90.0f, 1e-3);
}

}  // namespace
