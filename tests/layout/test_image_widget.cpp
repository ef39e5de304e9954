/*
 * Builds image, button and scroll widgets from layout XML and checks how they slice, draw, save
 * and answer requests. SetUp paints small test pictures into a scratch directory and writes slice
 * files beside some of them. Each test calls Build with layout markup and fetches widgets by their
 * var name with Find. It then inspects their slices and state, or renders a frame with Shot and
 * samples its pixels. A sliced picture is split by six numbers, three widths then three heights,
 * taken from the .txt beside the picture or derived from its size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "WidgetTestUtil.h"
#include "engine/EngineTest.h"
#include "layout/ButtonWidget.h"
#include "layout/ImageWidget.h"
#include "media/ParticleEmitterRef.h"

using widtest::WidgetTest;

namespace {

// Pure colours make each corner of the quad picture identifiable in a capture.
const TBaseColor<int> kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255),
    kYellow(255, 255, 0, 255), kGrey(128, 128, 128, 255);

// Only red, green and blue are compared; alpha is ignored.
bool Same(const EngineColor& c, const TBaseColor<int>& want) {
    return c.r == want.r && c.g == want.g && c.b == want.b;
}

// Formats a captured colour for failure messages.
std::string Show(const EngineColor& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

class ImageWidgetTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        dir = ScratchDir();
        // 60 x 60 in a 3 x 3 grid of 20-pixel cells: coloured corners, grey elsewhere.
        MakePicture("quad", 60, 60, [](engImage& p) {
            p.Fill(kGrey);
            p.FillRect(kRed, engRect{0, 0, 20, 20});
            p.FillRect(kGreen, engRect{40, 0, 20, 20});
            p.FillRect(kBlue, engRect{0, 40, 20, 20});
            p.FillRect(kYellow, engRect{40, 40, 20, 20});
        });
        // Six 20s give 20-pixel left, middle and right columns and top, middle and bottom rows,
        // matching the painted grid.
        support::WriteFile(dir + "quad.txt", "20 20 20 20 20 20\n");
        MakePicture("copy", 60, 60, [](engImage& p) { p.Fill(kGrey); });
        // Sizes are chosen to hit the derived rules: tall is 30 by 90 and odd 61 by 40.
        MakePicture("tall", 30, 90, [](engImage& p) { p.Fill(kGrey); });
        MakePicture("odd", 61, 40, [](engImage& p) { p.Fill(kGrey); });
        MakePicture("short", 61, 40, [](engImage& p) { p.Fill(kGrey); });
        // short is sized like odd, but its three-number file is too short and must be ignored.
        support::WriteFile(dir + "short.txt", "5 6 7\n");
        MakePicture("plain", 60, 60, [](engImage& p) { p.Fill(kGrey); });
        // Six distinct numbers let a read slice file be told apart from derived slices.
        support::WriteFile(dir + "plain.txt", "1 2 3 4 5 6\n");
        MakePicture("band", 100, 20, [](engImage& p) { p.Fill(kGrey); });
        MakePicture("broken", 60, 60, [](engImage& p) { p.Fill(kGrey); });
        // Values at both int limits, a negative and one beyond the int range exercise clamping.
        support::WriteFile(dir + "broken.txt", "-2147483648 2147483647 9 -5 1 99999999999\n");
    }

    template <typename Paint>
    void MakePicture(const std::string& name, int w, int h, Paint paint) {
        engImage picture(w, h);
        ASSERT_TRUE(picture.Init());
        ASSERT_TRUE(picture.Acquire());
        paint(picture);
        ASSERT_TRUE(picture.SaveToFileA(dir + name + ".png"));
        picture.Release();
    }

    // Paths carry no extension, the form the widgets take picture names in.
    std::string Pic(const std::string& name) const { return dir + name; }

    engine::test::Frame Shot() {
        // Draws the whole layout once and returns the captured frame.
        return engine::test::RenderOnce([&] { layout.Draw(); });
    }

    std::string dir;
};

TEST_F(ImageWidgetTest, SlicesComeFromTheFileBesideThePictureOrFromItsSize) {
    Build("<obj class='image' var='tall' image0='" + Pic("tall") + "' resize='1' size='100|100'/>"
          "<obj class='image' var='odd' image0='" + Pic("odd") + "' resize='1' size='100|100'/>"
          "<obj class='image' var='short' image0='" + Pic("short") + "' resize='1' size='100|100'/>"
          "<obj class='image' var='old' image0='" + Pic("plain") + ".png.old' resize='1' size='100|100'/>"
          "<obj class='image' var='broken' image0='" + Pic("broken") + "' resize='1' size='100|100'/>"
          "<obj class='button' var='pair' image0='" + Pic("quad") + "' image1='" + Pic("copy") +
          "' image2='" + Pic("tall") + "' resize='1' size='100|100'/>");
    // Each case names a widget, an image slot and the six slices wanted; for odd, 20-pixel borders
    // leave 21 for a 61-pixel middle, and 40 high splits into 13, 14, 13 with the remainder in the
    // middle.
    struct Case {
        const char* var;
        int slot;
        std::vector<int> want;
    } cases[] = {
        {"tall", 0, {10, 10, 10, 20, 50, 20}},  // under 60: thirds
        {"odd", 0, {20, 21, 20, 13, 14, 13}},   // 61 wide: 20-pixel borders; 40 high: thirds
        {"short", 0, {20, 21, 20, 13, 14, 13}}, // a short slice file falls back
        {"old", 0, {1, 2, 3, 4, 5, 6}},         // "plain.png.old" reads plain.txt
        {"broken", 0, {0, 16384, 9, 0, 1, 16384}},  // held to pixel counts a picture can have
        {"pair", 0, {20, 20, 20, 20, 20, 20}},
        {"pair", 1, {20, 20, 20, 20, 20, 20}},  // same size as the slot before: copied
        {"pair", 2, {10, 10, 10, 20, 50, 20}},
    };
    for (const Case& c : cases) {
        engLayoutImageHolder* holder = Find<engLayoutImageHolder>(c.var);
        ASSERT_NE(holder, nullptr);
        // GetSlices returns a pointer to the slot's six values.
        const int* s = holder->GetSlices(c.slot);
        EXPECT_EQ(std::vector<int>(s, s + 6), c.want) << c.var << " slot " << c.slot;
    }
}

TEST_F(ImageWidgetTest, SlicedPictureKeepsItsCornersAtEverySize) {
    struct Case {
        int w, h;
    } sizes[] = {{100, 80}, {220, 150}, {61, 61}};
    for (const Case& s : sizes) {
        layout.Release();
        Build("<obj class='image' var='frame' center='300|300' size='" + std::to_string(s.w) + "|" +
              std::to_string(s.h) + "' image0='" + Pic("quad") + "' resize='1'/>");
        const engine::test::Frame f = Shot();
        // For 100 by 80 centred on (300,300), left is 250, top 260, right 349 and bottom 339.
        const int left = 300 - s.w / 2, top = 300 - s.h / 2;
        const int right = left + s.w - 1, bottom = top + s.h - 1;
        const std::string at = std::to_string(s.w) + "x" + std::to_string(s.h);
        // Points 2 and 17 pixels in from each corner both fall within its 20-pixel corner cell.
        EXPECT_TRUE(Same(f.At(left + 2, top + 2), kRed)) << at << " " << Show(f.At(left + 2, top + 2));
        EXPECT_TRUE(Same(f.At(left + 17, top + 17), kRed)) << at;
        EXPECT_TRUE(Same(f.At(right - 2, top + 2), kGreen)) << at << " " << Show(f.At(right - 2, top + 2));
        EXPECT_TRUE(Same(f.At(left + 2, bottom - 2), kBlue)) << at << " " << Show(f.At(left + 2, bottom - 2));
        EXPECT_TRUE(Same(f.At(right - 2, bottom - 2), kYellow)) << at << " " << Show(f.At(right - 2, bottom - 2));
        EXPECT_TRUE(Same(f.At(right - 17, bottom - 17), kYellow)) << at;
        // Past the corners the grey middle repeats, and nothing is drawn outside the box.
        EXPECT_TRUE(Same(f.At(left + 24, top + 2), kGrey)) << at << " " << Show(f.At(left + 24, top + 2));
        EXPECT_TRUE(Same(f.At(300, 300), kGrey)) << at;
        // Two pixels outside the box must still be the cleared black.
        EXPECT_TRUE(Same(f.At(left - 2, top + 2), TBaseColor<int>(0, 0, 0, 255))) << at;
        EXPECT_TRUE(Same(f.At(right + 2, bottom + 2), TBaseColor<int>(0, 0, 0, 255))) << at;
    }
}

TEST_F(ImageWidgetTest, SlicedPictureIsNeverSmallerThanItsBorders) {
    Build("<obj class='image' var='frame' center='300|300' size='30|100' image0='" + Pic("quad") + "' resize='1'/>");
    engLayoutImage* frame = Find<engLayoutImage>("frame");
    // left + right + min(middle, 20) = 60 wide; the height was enough.
    EXPECT_EQ(frame->GetSize().x, 60.0f);
    EXPECT_EQ(frame->GetSize().y, 100.0f);
    // The test expects the widget to carry FLAG_WIDGET_OWNED while sliced and lose it once slicing
    // is off.
    EXPECT_TRUE(frame->GetFlag(engLayoutObject::FLAG_WIDGET_OWNED));

    // Switching slicing off gives the picture its own size again.
    frame->SetResize(false);
    // Unsliced, the box takes the 60-pixel picture height in place of the 100 asked for.
    EXPECT_EQ(frame->GetSize().y, 60.0f);
    EXPECT_FALSE(frame->GetFlag(engLayoutObject::FLAG_WIDGET_OWNED));
}

TEST_F(ImageWidgetTest, FlipsMirrorThePictureAndBothTurnIt) {
    // The 60 by 60 box spans 270 to 329; red covers 270 to 289 unflipped, probed at 273, and a
    // flip moves it to 310 to 329, probed at 327; both flips put it bottom right.
    struct Case {
        const char* flip;
        int x, y;  // where the red corner lands
    } cases[] = {{"0|0", 273, 273}, {"1|0", 327, 273}, {"0|1", 273, 327}, {"1|1", 327, 327}};
    // Every flip is checked with slicing off and on.
    for (const char* resize : {"0", "1"}) {
        for (const Case& c : cases) {
            layout.Release();
            Build(std::string("<obj class='image' var='pic' center='300|300' size='60|60' resize='") + resize +
                  "' flip='" + c.flip + "' image0='" + Pic("quad") + "'/>");
            const engine::test::Frame f = Shot();
            EXPECT_TRUE(Same(f.At(c.x, c.y), kRed)) << "flip " << c.flip << " resize " << resize << " "
                                                    << Show(f.At(c.x, c.y));
        }
    }
}

TEST_F(ImageWidgetTest, SizesNoScreenCouldShowAreHeldWhenSliced) {
    // A float attribute parses "1e12", "inf" and "nan" too.
    Build("<obj class='image' var='wide' center='300|300' size='1e12|60' image0='" + Pic("quad") + "' resize='1'/>"
          "<obj class='image' var='nan' center='300|300' size='nan|nan' image0='" + Pic("quad") + "' resize='1'/>"
          "<obj class='scroll' var='band' center='300|300' size='inf|20' image0='" + Pic("band") + "'/>");
    struct Case {
        const char* var;
        // Over-large sizes are expected to end at 4096 pixels, for the sliced image and for the
        // scroll given an infinite width alike.
        float right;  // the right edge of the last slice
    } cases[] = {{"wide", 4096.0f}, {"band", 4096.0f}, {"nan", 20.0f}};  // NaN: sliced as size 0, left piece only
    for (const Case& c : cases) {
        const auto& slices = Find<engLayoutImageHolder>(c.var)->GetLocalSlices();
        float right = 0.0f;
        // Each quad's v[1].x is taken as its right edge; the largest is where the last slice ends.
        for (const engQuad& q : slices) right = std::max(right, q.v[1].x);
        EXPECT_EQ(right, c.right) << c.var;
    }
}

// A one-pixel middle tiled a screen-sized panel into 786,000 quads; past a
// few dozen copies the middle is stretched instead.
TEST_F(ImageWidgetTest, ThinMiddleIsStretchedNotTiledWithoutEnd) {
    MakePicture("thin", 41, 41, [](engImage& p) {
        p.Fill(kGrey);
        p.FillRect(kRed, engRect{0, 0, 20, 20});
        p.FillRect(kYellow, engRect{21, 21, 20, 20});
    });
    // The middle column and row are one pixel, between 20-pixel borders.
    support::WriteFile(dir + "thin.txt", "20 1 20 20 1 20\n");
    struct Case {
        int w, h;
        // At 80 by 60 the middle spans 40 by 20 and is tiled pixel by pixel: 42 columns and 22
        // rows with the borders, 924 quads; at 1024 by 768 it is stretched, leaving nine.
        size_t quads;
    } cases[] = {{1024, 768, 9}, {80, 60, 42 * 22}};  // small: tiled as before
    for (const Case& c : cases) {
        layout.Release();
        Build("<obj class='image' var='panel' center='512|384' size='" + std::to_string(c.w) + "|" +
              std::to_string(c.h) + "' image0='" + Pic("thin") + "' resize='1'/>");
        EXPECT_EQ(Find<engLayoutImageHolder>("panel")->GetLocalSlices().size(), c.quads) << c.w;
        const engine::test::Frame f = Shot();
        const int left = 512 - c.w / 2, top = 384 - c.h / 2;
        EXPECT_TRUE(Same(f.At(left + 2, top + 2), kRed)) << c.w;
        // The centre shows grey whether the middle was tiled or stretched.
        EXPECT_TRUE(Same(f.At(512, 384), kGrey)) << c.w << " " << Show(f.At(512, 384));
        EXPECT_TRUE(Same(f.At(left + c.w - 3, top + c.h - 3), kYellow)) << c.w;
    }
}

// A sliced picture that is all one colour is drawn as one quad over the box,
// and a clear one not at all: the hover frames of the heads-up display tiled
// thousands of invisible quads a frame. A button shows its other pictures as before.
TEST_F(ImageWidgetTest, OneColourPicturesAreOneQuadAndClearOnesNone) {
    // Alpha 0 makes this picture fully clear even though its colour is not black.
    MakePicture("clear", 60, 60, [](engImage& p) { p.Fill(TBaseColor<int>(200, 10, 10, 0)); });
    Build("<obj class='image' var='plain' center='300|300' size='100|80' image0='" + Pic("plain") +
          "' resize='1'/><obj class='button' var='button' center='600|300' size='100|80' resize='1' image0='" +
          Pic("clear") + "' image1='" + Pic("quad") + "'/>");
    // Over a hundred slices are built for plain, yet the shot below records one draw for the whole
    // layout: plain as a single quad and the clear button as none.
    ASSERT_GT(Find<engLayoutImageHolder>("plain")->GetScreenSlices().size(), 100u);
    std::vector<engine::test::DrawRecord> records;
    // Recording is on only around the shot, so only its draws are counted.
    engine::test::RecordDraws(&records);
    const engine::test::Frame f = Shot();
    engine::test::RecordDraws(nullptr);
    EXPECT_EQ(records.size(), 1u);
    // The 100 by 80 box around (300,300) spans x 250 to 349 and y 260 to 339; probes sit on its
    // edges and just past them, and (600,300), the clear button's centre, must stay black.
    for (const auto& [x, y, inside] : {std::tuple{250, 260, true}, {349, 339, true}, {300, 300, true},
                                       {249, 300, false}, {350, 300, false}, {300, 259, false}, {300, 340, false},
                                       {600, 300, false}})
        EXPECT_TRUE(Same(f.At(x, y), inside ? kGrey : TBaseColor<int>(0, 0, 0, 255)))
            << x << "," << y << " " << Show(f.At(x, y));

    // Hovered, the button's sliced picture shows as always.
    engLayoutButton* button = Find<engLayoutButton>("button");
    button->OnHover(true);
    const engine::test::Frame hovered = Shot();
    // The test expects hover to show image1, the quad; (552,262) is two pixels inside the button's
    // top left, in the red corner.
    EXPECT_TRUE(Same(hovered.At(552, 262), kRed)) << Show(hovered.At(552, 262));
    EXPECT_TRUE(Same(hovered.At(600, 300), kGrey)) << Show(hovered.At(600, 300));
}

// The save tested the drawn offset and wrote the set one: a scroll that had
// not moved yet lost its "pos".
TEST_F(ImageWidgetTest, ScrollKeepsItsPositionWhenSaved) {
    // still sets pos 30 but is saved before any update; zero sets no pos.
    Build("<obj class='scroll' var='still' center='300|300' size='250|20' pos='30' image0='" + Pic("band") + "'/>"
          "<obj class='scroll' var='zero' center='300|300' size='250|20' image0='" + Pic("band") + "'/>");
    struct Case {
        const char* var;
        const char* pos;  // null: not written
    } cases[] = {{"still", "30"}, {"zero", nullptr}};
    for (const Case& c : cases) {
        // A fresh element for each case keeps one save's attributes out of the next.
        engXml xml;
        engXmlElement e = xml.SetRoot("obj");
        Find<engLayoutImageScroll>(c.var)->Save(e);
        const char* pos = e.GetAttributeText("pos");
        if (c.pos)
            EXPECT_STREQ(pos, c.pos) << c.var;
        else
            EXPECT_EQ(pos, nullptr) << c.var;
    }
}

TEST_F(ImageWidgetTest, ScrollCoversItsWidthFromTheOffset) {
    Build("<obj class='scroll' var='band' center='300|300' size='250|5' image0='" + Pic("band") + "'/>");
    engLayoutImageScroll* band = Find<engLayoutImageScroll>("band");
    // The layout asked for height 5.
    EXPECT_EQ(band->GetSize().y, 20.0f);  // as tall as its picture
    // The 100-wide band with offset 30 shows its last 30 pixels, two full copies, then its first
    // 20: 30 + 100 + 100 + 20 = 250.
    band->SetScrollOffset(30.0f);
    std::vector<float> widths;
    for (const engQuad& q : band->GetLocalSlices()) widths.push_back(q.v[1].x - q.v[0].x);
    EXPECT_EQ(widths, (std::vector<float>{30.0f, 100.0f, 100.0f, 20.0f}));
    // u 0.7 is pixel 70 of 100; the fourth quad ends at u 0.2, 20 pixels in.
    EXPECT_FLOAT_EQ(band->GetLocalSlices()[0].v[0].u, 0.7f);  // the last 30 pixels of the picture
    EXPECT_FLOAT_EQ(band->GetLocalSlices()[3].v[1].u, 0.2f);

    // Speed 0 refuses play; setting it to 0 stops play.
    band->SetPlay(true);
    EXPECT_FALSE(band->IsPlay());
    band->SetSpeed(50.0f);
    band->SetPlay(true);
    EXPECT_TRUE(band->IsPlay());
    // Half a second at speed 50 adds 25 to the offset of 30, giving 55.
    layout.Update(0.5f);
    EXPECT_FLOAT_EQ(band->GetCurrentOffset(), 55.0f);
    band->SetSpeed(0.0f);
    EXPECT_FALSE(band->IsPlay());

    // Requests: a bool plays or stops; no value makes it tell.
    band->SetSpeed(10.0f);
    band->ApplyRequest(REQUEST_VALUE, engVariant(true));
    EXPECT_TRUE(band->IsPlay());
    band->ApplyRequest(REQUEST_VALUE, engVariant());
    // The empty request is answered with an event giving the play state.
    EXPECT_EQ(Events(), (std::vector<std::string>{"band/true"}));
}

TEST_F(ImageWidgetTest, ImageRequestsNameThePictureOrAskForIt) {
    Build("<obj class='image' var='pic' center='300|300' image0='" + Pic("quad") + "'/>");
    engLayoutImage* pic = Find<engLayoutImage>("pic");
    pic->ApplyRequest(REQUEST_VALUE, engVariant(Pic("band")));
    EXPECT_EQ(pic->GetImageName(0), Pic("band"));
    // The named picture is acquired at once.
    EXPECT_TRUE(pic->GetImage(0)->IsAcquired());

    // A number converts to text like any value, so it names a picture too.
    pic->ApplyRequest(REQUEST_VALUE, engVariant(5));
    EXPECT_EQ(pic->GetImageName(0), "5");
    // Naming a picture raises no event.
    EXPECT_TRUE(Events().empty());

    // Only a value without text makes the image answer with its picture's name.
    pic->ApplyRequest(REQUEST_VALUE, engVariant(Pic("quad")));
    pic->ApplyRequest(REQUEST_VALUE, engVariant());
    EXPECT_EQ(Events(), (std::vector<std::string>{"pic/" + Pic("quad")}));
}

TEST_F(ImageWidgetTest, MissingPictureIsNeverAcquiredNorDrawn) {
    Build("<obj class='image' var='none' center='300|300' image0='" + Pic("no_such_picture") + "'/>");
    engLayoutImage* none = Find<engLayoutImage>("none");
    EXPECT_FALSE(none->IsAcquired());
    // Slot 0 has no loaded picture, so drawing it reports false.
    EXPECT_FALSE(none->DrawImage(0));
}

TEST_F(ImageWidgetTest, EffectsPlayWhileHoveredAndSoundsComeFromTheCache) {
    Build("<obj class='image' var='star' center='300|300' image0='" + Pic("quad") + "' effect='glow'/>"
          "<obj class='image' var='nofx' center='500|300' image0='" + Pic("quad") + "' effect='no_such_effect'/>"
          "<obj class='button' var='b' center='700|300' image0='" + Pic("quad") + "' sound0='sounds/ui_hover'/>");
    engLayoutImage* star = Find<engLayoutImage>("star");
    // A known effect gives an emitter that stays idle until hovered.
    ASSERT_NE(star->GetEmitter(), nullptr);
    EXPECT_FALSE(star->GetEmitter()->IsPlaying());
    // The mouse at the widget's centre starts the effect; moving away leaves the PLAYING state.
    Mouse(MOUSE_MOVE, 300, 300);
    EXPECT_TRUE(star->GetEmitter()->IsPlaying());
    Mouse(MOUSE_MOVE, 10, 10);
    EXPECT_NE(star->GetEmitter()->GetState(), engParticleEmitterRef::PLAYING);

    // An unknown effect name gives no emitter at all.
    EXPECT_EQ(Find<engLayoutImage>("nofx")->GetEmitter(), nullptr);

    engLayoutButton* b = Find<engLayoutButton>("b");
    EXPECT_TRUE(b->PlaySound(0));
    EXPECT_FALSE(b->PlaySound(1));  // no file in that slot
    std::vector<std::string> resources;
    // Both widgets append to one list in call order: the image's picture and effect, then the
    // button's picture and sound.
    star->CollectResources(resources);
    b->CollectResources(resources);
    EXPECT_EQ(resources, (std::vector<std::string>{Pic("quad"), "gfx/particles/glow", Pic("quad"), "sounds/ui_hover"}));

    // Unacquired, the button lets its sounds go.
    b->Unacquire();
    // Once the button is unacquired, the sound that played before no longer plays.
    EXPECT_FALSE(b->PlaySound(0));
}

}  // namespace
