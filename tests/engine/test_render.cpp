#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "engine/Messages.h"
#include "engine/Text.h"
#include "support/EngineFixture.h"

namespace {

struct Rgb {
    int r, g, b;
};

::testing::AssertionResult Near(const engine::test::Frame& f, int x, int y, Rgb want, int tol = 8) {
    EngineColor c = f.At(x, y);
    if (std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << int(c.r) << "," << int(c.g) << ","
                                         << int(c.b) << ", want " << want.r << "," << want.g << "," << want.b;
}

const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kGreen{0, 255, 0};

class Drawing : public support::EngineFixture {
protected:
    // A texture whose left half is red and right half blue.
    int Halves(int w, int h) {
        int t = engine->CreateTexture(w, h);
        engine->FillTextureRect(t, 255, 0, 0, 255, 0, 0, w / 2, h);
        engine->FillTextureRect(t, 0, 0, 255, 255, w / 2, 0, w - w / 2, h);
        return t;
    }
    int Solid(int w, int h, int r, int g, int b, int a = 255) {
        int t = engine->CreateTexture(w, h);
        engine->FillTextureRect(t, r, g, b, a, 0, 0, w, h);
        return t;
    }
};

TEST_F(Drawing, TexturedRotatedMirroredTintedAdditiveAndClipped) {
    int halves = Halves(40, 20);
    int white = Solid(10, 10, 255, 255, 255);
    auto frame = Render([&] {
        // Plain: top-left at (10, 10).
        engine->DrawTexture(halves, 10, 10, 0);
        // Mirrored horizontally: blue comes first.
        engine->DrawTexture(halves, 100, 10, 1);
        // Centred at (200, 200), a quarter turn clockwise: the red half ends on top.
        engine->DrawTextureRotated(halves, 200, 200, 90, 1, 1, 0);
        // A negative scale mirrors about the centre, at twice the size.
        engine->DrawTextureRotated(halves, 400, 200, 0, -2, 2, 0);
        // Half a turn about the centre flips both ways.
        engine->DrawTextureRotated(halves, 300, 100, 180, 1, 1, 0);
        // Top-left anchored, turned about its own top-left corner.
        engine->DrawTextureEx(white, 600, 100, 90, 1, 1, 0, 0, 0);
        // Tinted: the colour modulates the texture.
        engine->SetColor(0, 255, 0, 255);
        engine->DrawTexture(white, 10, 300, 0);
        engine->SetColor(255, 255, 255, 128);
        engine->DrawTexture(white, 30, 300, 0);
        // Additive: blue over red makes magenta.
        engine->SetColor(255, 255, 255, 255);
        engine->DrawTextureRotated(halves, 500, 400, 0, 1, 1, 2);
        engine->SetAdditiveBlend(true);
        engine->SetColor(0, 0, 255, 255);
        engine->DrawTexture(white, 480, 392, 0);
        engine->SetAdditiveBlend(false);
        // Clipped: only the part inside (700, 300, 10, 10) shows.
        engine->SetColor(0, 255, 0, 255);
        engine->SetClipRect(700, 300, 10, 10);
        const float xs[4] = {650, 800, 800, 650}, ys[4] = {250, 250, 400, 400};
        engine->DrawQuad(xs, ys);
        engine->SetClipRect(0, 0, 0, 0);
        const float low[4] = {500, 500, 510, 510};
        engine->DrawQuad(xs, low);
        // A textured diamond through the quad path.
        engine->SetColor(255, 255, 255, 255);
        const float dx[4] = {900, 950, 900, 850}, dy[4] = {550, 600, 650, 600};
        const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        engine->DrawTexturedQuad(dx, dy, white, us, vs);
    });
    ASSERT_EQ(frame.width, 1024);
    ASSERT_EQ(frame.height, 768);

    EXPECT_TRUE(Near(frame, 12, 15, kRed));
    EXPECT_TRUE(Near(frame, 45, 15, kBlue));
    EXPECT_TRUE(Near(frame, 8, 15, kBlack));

    EXPECT_TRUE(Near(frame, 102, 15, kBlue));
    EXPECT_TRUE(Near(frame, 137, 15, kRed));

    EXPECT_TRUE(Near(frame, 200, 185, kRed));
    EXPECT_TRUE(Near(frame, 200, 215, kBlue));
    EXPECT_TRUE(Near(frame, 185, 200, kBlack));  // the unturned extent stays empty

    EXPECT_TRUE(Near(frame, 370, 200, kBlue));   // 80 wide, mirrored
    EXPECT_TRUE(Near(frame, 430, 200, kRed));
    EXPECT_TRUE(Near(frame, 400, 225, kBlack));  // 40 high

    EXPECT_TRUE(Near(frame, 285, 100, kBlue));
    EXPECT_TRUE(Near(frame, 315, 100, kRed));

    EXPECT_TRUE(Near(frame, 595, 105, kWhite));
    EXPECT_TRUE(Near(frame, 605, 105, kBlack));

    EXPECT_TRUE(Near(frame, 15, 305, kGreen));
    EXPECT_TRUE(Near(frame, 35, 305, Rgb{128, 128, 128}, 12));

    EXPECT_TRUE(Near(frame, 485, 395, Rgb{255, 0, 255}));  // red half + blue
    EXPECT_TRUE(Near(frame, 505, 395, kBlue));

    EXPECT_TRUE(Near(frame, 705, 305, kGreen));
    EXPECT_TRUE(Near(frame, 695, 305, kBlack));
    EXPECT_TRUE(Near(frame, 715, 315, kBlack));
    EXPECT_TRUE(Near(frame, 780, 505, kGreen));  // clipping is off again

    EXPECT_TRUE(Near(frame, 900, 600, kWhite));
    EXPECT_TRUE(Near(frame, 860, 560, kBlack));

    if (const char* out = std::getenv("VELMORA_SAVE_FRAMES")) frame.SavePng(std::string(out) + "/render.png");
}

TEST_F(Drawing, PartsOfATextureAndTheirPivot) {
    int halves = Halves(40, 20);
    EngineRect right{20, 0, 20, 20};
    auto frame = Render([&] {
        engine->DrawTexturePart(halves, 10, 10, right, 0);
        engine->DrawTexturePartRotated(halves, 100, 100, 0, 2, 2, right, 0);
        // A glyph-like draw: top-left at (200, 200), scaled, turned about its middle.
        engine->DrawTexturePartEx(halves, 200, 200, 180, 1, 1, 10, 10, EngineRect{0, 0, 40, 20}, 0);
    });
    EXPECT_TRUE(Near(frame, 15, 15, kBlue));
    EXPECT_TRUE(Near(frame, 25, 15, kBlue));
    EXPECT_TRUE(Near(frame, 32, 15, kBlack));
    EXPECT_TRUE(Near(frame, 81, 81, kBlue));
    EXPECT_TRUE(Near(frame, 119, 119, kBlue));
    EXPECT_TRUE(Near(frame, 78, 100, kBlack));
    // Half a turn about (210, 210): the 40x20 rectangle now spans x 180..220.
    EXPECT_TRUE(Near(frame, 185, 210, kBlue));
    EXPECT_TRUE(Near(frame, 215, 210, kRed));
}

TEST_F(Drawing, ChangedPixelsReachTheScreenBeforeTheNextDraw) {
    int t = Solid(8, 8, 255, 0, 0);
    auto frame = Render([&] {
        engine->DrawTexture(t, 10, 10, 0);
        engine->FillTextureRect(t, 0, 0, 255, 255, 0, 0, 8, 8);
        engine->DrawTexture(t, 30, 10, 0);
        int other = Solid(8, 8, 0, 255, 0);
        engine->CopyTextureRect(t, 4, 0, other, 0, 0, 8, 8);  // cut at the right edge
        engine->DrawTexture(t, 50, 10, 0);
    });
    EXPECT_TRUE(Near(frame, 12, 12, kRed));
    EXPECT_TRUE(Near(frame, 32, 12, kBlue));
    EXPECT_TRUE(Near(frame, 51, 12, kBlue));
    EXPECT_TRUE(Near(frame, 56, 12, kGreen));
}

TEST_F(Drawing, ClearIgnoresTheClipAndTheCursorIsDrawnLast) {
    int cursor = Solid(4, 4, 0, 255, 0);
    engine->SetCursor(cursor, 1, 1);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 300;
    move.motion.y = 300;
    engine::test::PushSdlEvent(move);
    auto frame = Render([&] {
        engine->SetClipRect(0, 0, 10, 10);
        engine->SetColor(0, 0, 255, 255);
        engine->Clear();
    });
    EXPECT_TRUE(Near(frame, 500, 500, kBlue));
    EXPECT_TRUE(Near(frame, 300, 300, kGreen));
    EXPECT_TRUE(Near(frame, 298, 298, kBlue));
}

// A window opened away from the pointer does not know where it is: the cursor
// shows once the pointer moves over the window, not in its corner before.
TEST_F(Drawing, TheCursorWaitsForThePointerToComeOverTheWindow) {
    int cursor = Solid(4, 4, 0, 255, 0);
    engine->SetCursor(cursor, 0, 0);
    auto black = [&] {
        engine->SetColor(0, 0, 0, 255);
        engine->Clear();
    };
    EXPECT_TRUE(Near(Render(black), 1, 1, kBlack)) << "no pointer event yet";

    SDL_Event enter{};
    enter.type = SDL_WINDOWEVENT;
    enter.window.event = SDL_WINDOWEVENT_ENTER;
    engine::test::PushSdlEvent(enter);
    EXPECT_TRUE(Near(Render(black), 1, 1, kBlack)) << "entered, but nowhere in particular";

    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 200;
    move.motion.y = 100;
    engine::test::PushSdlEvent(move);
    auto frame = Render(black);
    EXPECT_TRUE(Near(frame, 201, 101, kGreen));
    EXPECT_TRUE(Near(frame, 1, 1, kBlack));

    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    engine::test::PushSdlEvent(leave);
    EXPECT_TRUE(Near(Render(black), 201, 101, kBlack)) << "the pointer left the window";
}

TEST_F(Drawing, ATranslucentClearCoversWhatIsDrawnAtItsOpacity) {
    struct Case {
        int alpha;
        int red;  // of a red screen covered in black
    };
    for (const Case& c : {Case{255, 0}, Case{0, 255}, Case{128, 127}}) {
        auto frame = Render([&] {
            engine->SetColor(255, 0, 0, 255);
            engine->Clear();
            engine->SetClipRect(0, 0, 10, 10);
            engine->SetColor(0, 0, 0, c.alpha);
            engine->Clear();
            engine->SetClipRect(0, 0, 0, 0);
        });
        EXPECT_NEAR(frame.At(500, 500).r, c.red, 2) << c.alpha;
        EXPECT_NEAR(frame.At(5, 5).r, c.red, 2) << c.alpha;
    }
}

TEST_F(Drawing, StatisticsCountTheLastFrame) {
    int t = Solid(16, 16, 1, 2, 3);
    EXPECT_EQ(engine->GetInt(ENG_INT_TEXTURES), 1);
    EXPECT_EQ(engine->GetInt(ENG_INT_TEXTURE_BYTES), 16 * 16 * 4);
    Render([&] {
        engine->DrawTexture(t, 0, 0, 0);
        engine->DrawTextureRotated(t, 50, 50, 30, 1, 1, 0);
        engine->DrawLine(0, 0, 10, 10);
    });
    engine->UpdateStatistics();
    EXPECT_EQ(engine->GetInt(ENG_INT_DRAW_CALLS), 3);
    EXPECT_EQ(engine->GetInt(ENG_INT_VERTICES), 10);
    EXPECT_EQ(engine->GetInt(ENG_INT_TRIANGLES), 4);
    engine->ReleaseTexture(t);
    EXPECT_EQ(engine->GetInt(ENG_INT_TEXTURES), 0);
}

TEST_F(Drawing, EachDrawShowsItsOwnColourAndBlend) {
    // One texture drawn in turn straight, turned, tinted and additive: no
    // draw may keep the tint or blend of the one before.
    int white = Solid(10, 10, 255, 255, 255);
    auto frame = Render([&] {
        engine->SetColor(0, 0, 255, 255);
        engine->DrawTexture(white, 0, 0, 0);  // blue background for the additive one
        engine->SetColor(128, 128, 128, 255);
        engine->DrawTexture(white, 100, 100, 0);
        engine->DrawTextureRotated(white, 205, 105, 30, 1, 1, 0);
        engine->DrawTexture(white, 300, 100, 0);
        engine->SetColor(255, 255, 255, 255);
        engine->DrawTexture(white, 400, 100, 0);
        engine->SetColor(255, 0, 0, 255);
        engine->SetAdditiveBlend(true);
        engine->DrawTexture(white, 0, 0, 0);
        engine->SetAdditiveBlend(false);
        engine->DrawTexture(white, 500, 100, 0);
        float xs[4] = {600, 610, 610, 600}, ys[4] = {100, 100, 110, 110};
        engine->SetColor(0, 255, 0, 255);
        engine->DrawQuad(xs, ys);
        engine->SetColor(128, 128, 128, 255);
        engine->DrawTexture(white, 700, 100, 0);
    });
    const Rgb gray{128, 128, 128};
    EXPECT_TRUE(Near(frame, 105, 105, gray));
    EXPECT_TRUE(Near(frame, 205, 105, gray));
    EXPECT_TRUE(Near(frame, 305, 105, gray));
    EXPECT_TRUE(Near(frame, 405, 105, kWhite));
    EXPECT_TRUE(Near(frame, 5, 5, Rgb{255, 0, 255}));
    EXPECT_TRUE(Near(frame, 505, 105, kRed));
    EXPECT_TRUE(Near(frame, 605, 105, kGreen));
    EXPECT_TRUE(Near(frame, 705, 105, gray));
}

// Quads that cannot change a pixel never reach SDL; every other one does, and
// the picture is the same either way.
TEST_F(Drawing, QuadsThatChangeNoPixelNeverReachTheRenderer) {
    const int white = Solid(10, 10, 255, 255, 255);
    const int clear = Solid(10, 10, 255, 255, 255, 0);
    struct Case {
        const char* what;
        std::function<void()> draw;
        bool reaches;
    };
    const float inX[4] = {50, 60, 60, 50}, inY[4] = {50, 50, 60, 60};
    const float turnedX[4] = {50, 60, 55, 45}, turnedY[4] = {50, 52, 62, 60};
    const float offX[4] = {-30, -2, -2, -30}, offY[4] = {50, 50, 60, 60};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    const Case cases[] = {
        {"a picture in view", [&] { engine->DrawTexture(white, 50, 50, 0); }, true},
        {"a picture a pixel over the left edge", [&] { engine->DrawTexture(white, -9.5f, 50, 0); }, true},
        {"a fully transparent picture", [&] { engine->DrawTexture(clear, 50, 50, 0); }, false},
        {"a fully transparent picture, turned", [&] { engine->DrawTextureRotated(clear, 50, 50, 30, 1, 1, 0); }, false},
        {"a picture in a colour of alpha 0", [&] { engine->SetColor(255, 255, 255, 0); engine->DrawTexture(white, 50, 50, 0); }, false},
        {"a picture right of the screen", [&] { engine->DrawTexture(white, 1030, 50, 0); }, false},
        {"a picture below the screen", [&] { engine->DrawTextureRotated(white, 50, 800, 30, 1, 1, 0); }, false},
        {"a picture outside the clip", [&] { engine->SetClipRect(0, 0, 40, 40); engine->DrawTexture(white, 50, 50, 0); }, false},
        {"a picture inside the clip", [&] { engine->SetClipRect(0, 0, 55, 55); engine->DrawTexture(white, 50, 50, 0); }, true},
        {"a textured quad off screen", [&] { engine->DrawTexturedQuad(offX, offY, white, us, vs); }, false},
        {"a filled box", [&] { engine->DrawQuad(inX, inY); }, true},
        {"a filled box of alpha 0", [&] { engine->SetColor(9, 9, 9, 0); engine->DrawQuad(inX, inY); }, false},
        {"a turned box of alpha 0", [&] { engine->SetColor(9, 9, 9, 0); engine->DrawQuad(turnedX, turnedY); }, false},
        {"a filled box off screen", [&] { engine->DrawQuad(offX, offY); }, false},
        {"a line off screen", [&] { engine->DrawLine(-50, -50, -20, -5); }, false},
        {"an additive picture of alpha 0", [&] { engine->SetAdditiveBlend(true); engine->SetColor(255, 0, 0, 0); engine->DrawTexture(white, 50, 50, 0); }, false},
    };
    const engine::test::Frame empty = Render([] {});
    for (const Case& c : cases) {
        std::vector<engine::test::DrawRecord> records;
        engine::test::RecordDraws(&records);
        const engine::test::Frame frame = Render([&] {
            engine->SetColor(255, 255, 255, 255);
            c.draw();
            engine->SetClipRect(0, 0, 0, 0);
            engine->SetAdditiveBlend(false);
        });
        engine::test::RecordDraws(nullptr);
        size_t drawn = 0;
        for (const auto& r : records) drawn += r.kind != engine::test::DrawRecord::CLIP;
        EXPECT_EQ(drawn, c.reaches ? 1u : 0u) << c.what;
        if (!c.reaches) {
            EXPECT_EQ(frame.rgba, empty.rgba) << c.what;
        }
    }
}

// A picture is skipped as transparent only when no pixel shows, and copied as
// opaque only when every pixel is: the odd last pixel of a picture counts too.
TEST_F(Drawing, OnePixelDecidesWhetherAPictureIsClearOrOpaque) {
    struct Case {
        int w, h;
        int x, y;  // the one pixel of another alpha
        int alpha, otherAlpha;
        bool reaches, copied;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 0, 0, false, false},    {1, 1, 0, 0, 255, 255, true, true},
        {3, 1, 2, 0, 0, 1, true, false},     {3, 1, 2, 0, 255, 254, true, false},
        {3, 3, 2, 2, 0, 255, true, false},   {5, 5, 0, 0, 0, 7, true, false},
        {5, 5, 2, 2, 255, 0, true, false},   {4, 2, 3, 1, 255, 128, true, false},
        {4, 2, 3, 1, 255, 255, true, true},  {7, 5, 6, 4, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " alpha " << c.alpha << ", at " << c.x << ","
                                        << c.y << " " << c.otherAlpha);
        const int t = engine->CreateTexture(c.w, c.h);
        engine->FillTextureRect(t, 255, 255, 255, c.alpha, 0, 0, c.w, c.h);
        engine->FillTextureRect(t, 255, 255, 255, c.otherAlpha, c.x, c.y, 1, 1);
        std::vector<engine::test::DrawRecord> records;
        engine::test::RecordDraws(&records);
        Render([&] { engine->DrawTexture(t, 50, 50, 0); });
        engine::test::RecordDraws(nullptr);
        std::erase_if(records, [](const auto& r) { return r.kind != engine::test::DrawRecord::COPY; });
        ASSERT_EQ(records.size(), c.reaches ? 1u : 0u);
        if (c.reaches) {
            SDL_BlendMode blend = SDL_BLENDMODE_INVALID;
            ASSERT_EQ(SDL_GetTextureBlendMode(records[0].texture, &blend), 0);
            EXPECT_EQ(blend == SDL_BLENDMODE_NONE, c.copied);
        }
        engine->ReleaseTexture(t);
    }
}

// A copy a rounding error away from the picture's own size is drawn at it,
// the renderer's fast way, not scaled by a pixel.
TEST_F(Drawing, ACopyWithinAHundredthOfAPixelOfItsSizeIsNotScaled) {
    const int t = Halves(40, 20);
    std::vector<engine::test::DrawRecord> records;
    engine::test::RecordDraws(&records);
    const auto frame = Render([&] { engine->DrawTextureEx(t, 100.25f, 100, 0, 0.99999f, 1.00001f, 0, 0, 0); });
    engine::test::RecordDraws(nullptr);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].dst.w, 40.0f);
    EXPECT_EQ(records[0].dst.h, 20.0f);
    EXPECT_TRUE(Near(frame, 101, 110, kRed));
    EXPECT_TRUE(Near(frame, 139, 110, kBlue));
    EXPECT_TRUE(Near(frame, 141, 110, kBlack));
}

// The largest difference of one colour channel between two frames, and how
// many pixels differ at all.
struct Difference {
    int most = 0;
    int pixels = 0;
};
Difference Compare(const engine::test::Frame& a, const engine::test::Frame& b) {
    Difference d;
    if (a.rgba.size() != b.rgba.size()) return Difference{256, -1};
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int most = 0;
        for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        d.most = std::max(d.most, most);
        d.pixels += most > 0;
    }
    return d;
}

// A large quad drawn turned the same way frame after frame is turned once and
// copied from then on; the picture stays what the triangles drew, up to the
// rounding of SDL's two ways of blending (a level or two in a channel, where
// a pixel is translucent).
TEST_F(Drawing, ATurnedQuadThatStaysIsTurnedOnceAndLooksTheSame) {
    // Stripes of every opacity, and a background of colours to blend over.
    const int picture = engine->CreateTexture(160, 120);
    for (int x = 0; x < 160; x += 8)
        engine->FillTextureRect(picture, 255 - x, x, (x * 7) % 256, (x * 13) % 256, x, 0, 8, 120);
    engine->FillTextureRect(picture, 250, 240, 10, 255, 40, 40, 30, 30);
    const int back = engine->CreateTexture(64, 64);
    for (int y = 0; y < 64; y += 4)
        engine->FillTextureRect(back, y * 4, 255 - y * 4, 128, 255, 0, y, 64, 4);
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    const float quadX[4] = {420.5f, 560.25f, 540.0f, 410.75f}, quadY[4] = {300.3f, 330.0f, 450.5f, 420.0f};
    struct Case {
        const char* what;
        std::function<void()> draw;
    };
    const Case cases[] = {
        {"an eighth of a turn", [&] { engine->DrawTextureRotated(picture, 512, 384, 45, 1, 1, 0); }},
        {"a quarter turn, off the pixel grid", [&] { engine->DrawTextureRotated(picture, 300.4f, 200.7f, 90, 1, 1, 0); }},
        {"turned, scaled and mirrored", [&] { engine->DrawTextureRotated(picture, 600.5f, 400, 315, 1.5f, 0.75f, 1); }},
        {"tinted and translucent", [&] { engine->SetColor(200, 120, 255, 160); engine->DrawTextureRotated(picture, 512, 384, 135, 1, 1, 0); }},
        {"additive", [&] { engine->SetAdditiveBlend(true); engine->DrawTextureRotated(picture, 512, 384, 30, 1, 1, 0); }},
        {"clipped", [&] { engine->SetClipRect(450, 330, 100, 70); engine->DrawTextureRotated(picture, 512, 384, 225, 1, 1, 0); }},
        {"over the right and bottom edges", [&] { engine->DrawTextureRotated(picture, 1000, 740, 60, 1, 1, 0); }},
        {"a textured quad", [&] { engine->DrawTexturedQuad(quadX, quadY, picture, us, vs); }},
    };
    const auto frame = [&](const Case& c) {
        return Render([&] {
            for (int y = 0; y < 768; y += 64)
                for (int x = 0; x < 1024; x += 64) engine->DrawTexture(back, float(x), float(y), 0);
            c.draw();
            engine->SetColor(255, 255, 255, 255);
            engine->SetAdditiveBlend(false);
            engine->SetClipRect(0, 0, 0, 0);
        });
    };
    SDL_Texture* const turned = engine::test::TextureOf(picture);
    const auto count = [&](const std::vector<engine::test::DrawRecord>& records, engine::test::DrawRecord::Kind kind) {
        return std::count_if(records.begin(), records.end(), [&](const engine::test::DrawRecord& r) {
            return r.kind == kind && (kind != engine::test::DrawRecord::GEOMETRY || r.texture == turned);
        });
    };
    for (const Case& c : cases) {
        engine::test::KeepTurnedPictures(false);
        const engine::test::Frame triangles = frame(c);
        engine::test::KeepTurnedPictures(true);
        for (int i = 0; i < 3; ++i) {
            std::vector<engine::test::DrawRecord> records;
            engine::test::RecordDraws(&records);
            const engine::test::Frame kept = frame(c);
            engine::test::RecordDraws(nullptr);
            // The first frame draws triangles; the quad comes back unchanged in
            // the second, which turns it once and copies it, as the third does.
            EXPECT_EQ(count(records, engine::test::DrawRecord::GEOMETRY), i == 0 ? 1 : 0) << c.what << ", frame " << i;
            const Difference d = Compare(kept, triangles);
            EXPECT_LE(d.most, 2) << c.what << ", frame " << i << ": " << d.pixels << " pixels differ";
        }
    }
}

// A kept picture goes with what it was made of: the quad turned further, or
// its pixels changed, is drawn as triangles again and shows the change.
TEST_F(Drawing, ATurnedPictureGoesWhenItsQuadOrItsPixelsChange) {
    const int picture = Solid(120, 120, 255, 0, 0);
    SDL_Texture* turned = engine::test::TextureOf(picture);
    struct Step {
        const char* what;
        float angle;
        std::function<void()> before;
        int geometry;  // triangles drawn
        Rgb centre;
    };
    const Step steps[] = {
        {"first drawn", 45, [] {}, 1, kRed},
        {"again", 45, [] {}, 0, kRed},
        {"turned further", 135, [] {}, 1, kRed},
        {"at rest again", 135, [] {}, 0, kRed},
        {"repainted", 135, [&] { engine->FillTextureRect(picture, 0, 0, 255, 255, 0, 0, 120, 120); }, 1, kBlue},
        {"at rest repainted", 135, [] {}, 0, kBlue},
        {"one frame away", 135, [&] { engine::test::DrawOnce([] {}); }, 1, kBlue},
    };
    for (const Step& s : steps) {
        s.before();
        turned = engine::test::TextureOf(picture);
        std::vector<engine::test::DrawRecord> records;
        engine::test::RecordDraws(&records);
        const auto f = Render([&] { engine->DrawTextureRotated(picture, 512, 384, s.angle, 1, 1, 0); });
        engine::test::RecordDraws(nullptr);
        const auto geometry = std::count_if(records.begin(), records.end(), [&](const engine::test::DrawRecord& r) {
            return r.kind == engine::test::DrawRecord::GEOMETRY && r.texture == turned;
        });
        EXPECT_EQ(geometry, s.geometry) << s.what;
        EXPECT_TRUE(Near(f, 512, 384, s.centre, 0)) << s.what;
        EXPECT_TRUE(Near(f, 512, 384 - 80, s.centre, 0)) << s.what;  // a corner turned into view
        EXPECT_TRUE(Near(f, 512 - 80, 384 - 80, kBlack, 0)) << s.what;
    }
}

// A scaled picture reaching past the screen or the clip reaches SDL cut to
// what shows (SDL would scale the whole of it into a surface of its own
// first), and each pixel shows the texel under it, or at most its neighbour.
TEST_F(Drawing, AScaledPictureIsCutToWhatShows) {
    // Columns and rows of 8 texels, each column a red and each row a green of its own.
    const int w = 400, h = 240;
    const int picture = engine->CreateTexture(w, h);
    for (int x = 0; x < w; x += 8)
        for (int y = 0; y < h; y += 8) engine->FillTextureRect(picture, x / 2, y, 255, 255, x, y, 8, 8);
    struct Case {
        const char* what;
        float x, y, scale;
        int flags;
        EngineRect clip;  // w 0: none
    };
    const Case cases[] = {
        {"zoomed in over the top left corner", -130.3f, -77.6f, 2.5f, 0, {}},
        {"zoomed out over the right and bottom", 820.7f, 600.2f, 0.9f, 0, {}},
        {"larger than the screen", -100.5f, -60.5f, 3.2f, 0, {}},
        {"mirrored over the left edge", -150.25f, 300, 1.3f, 1, {}},
        {"mirrored both ways", -30.5f, -20.25f, 0.75f, 3, {}},
        {"inside the screen, over the clip", 100.4f, 100.8f, 1.7f, 0, {200, 150, 300, 200}},
    };
    for (const Case& c : cases) {
        std::vector<engine::test::DrawRecord> records;
        engine::test::RecordDraws(&records);
        const auto frame = Render([&] {
            if (c.clip.w > 0) engine->SetClipRect(c.clip.x, c.clip.y, c.clip.w, c.clip.h);
            engine->DrawTextureEx(picture, c.x, c.y, 0, c.scale, c.scale, 0, 0, c.flags);
            engine->SetClipRect(0, 0, 0, 0);
        });
        engine::test::RecordDraws(nullptr);
        std::erase_if(records, [](const auto& r) { return r.kind != engine::test::DrawRecord::COPY; });
        ASSERT_EQ(records.size(), 1u) << c.what;
        const SDL_FRect& d = records[0].dst;
        SDL_Rect view{0, 0, 1024, 768};
        if (c.clip.w > 0) view = SDL_Rect{c.clip.x, c.clip.y, c.clip.w, c.clip.h};
        EXPECT_TRUE(d.x >= view.x && d.y >= view.y && d.x + d.w <= view.x + view.w && d.y + d.h <= view.y + view.h)
            << c.what << ": " << d.x << "," << d.y << " " << d.w << "x" << d.h;
        // Every visible pixel whose texel lies away from a column's or row's
        // edge, where SDL puts the whole picture: on whole pixels towards zero.
        const int left = static_cast<int>(c.x), top = static_cast<int>(c.y);
        const float across = static_cast<int>(w * c.scale), down = static_cast<int>(h * c.scale);
        int checked = 0, wrong = 0;
        for (int py = view.y; py < view.y + view.h; py += 3)
            for (int px = view.x; px < view.x + view.w; px += 3) {
                float u = (px + 0.5f - left) * w / across, v = (py + 0.5f - top) * h / down;
                if (u < 0 || v < 0 || u >= w || v >= h) continue;
                if (c.flags & 1) u = w - u;
                if (c.flags & 2) v = h - v;
                const float inColumn = std::fmod(u, 8.0f), inRow = std::fmod(v, 8.0f);
                if (inColumn < 1.5f || inColumn > 6.5f || inRow < 1.5f || inRow > 6.5f) continue;
                ++checked;
                wrong += !Near(frame, px, py, Rgb{static_cast<int>(u) / 8 * 4, static_cast<int>(v) / 8 * 8, 255}, 0);
            }
        EXPECT_GT(checked, 1000) << c.what;
        EXPECT_EQ(wrong, 0) << c.what << " (of " << checked << ")";
    }
}

// A picture drawn opaque that is given translucent pixels blends them.
TEST_F(Drawing, APictureThatTurnsTranslucentBlends) {
    const int back = Solid(100, 100, 0, 0, 255);
    const int picture = Solid(40, 40, 255, 0, 0);
    const auto draw = [&] {
        return Render([&] {
            engine->DrawTexture(back, 0, 0, 0);
            engine->DrawTexture(picture, 10, 10, 0);
            engine->DrawTextureEx(picture, 50, 10, 0, 1.5f, 1.5f, 0, 0, 0);
        });
    };
    auto frame = draw();
    EXPECT_TRUE(Near(frame, 20, 20, kRed, 0));
    EXPECT_TRUE(Near(frame, 70, 30, kRed, 0));
    engine->FillTextureRect(picture, 255, 0, 0, 0, 0, 0, 40, 40);
    frame = draw();
    EXPECT_TRUE(Near(frame, 20, 20, kBlue, 0));
    EXPECT_TRUE(Near(frame, 70, 30, kBlue, 0));
    engine->FillTextureRect(picture, 0, 255, 0, 255, 0, 0, 40, 40);
    frame = draw();
    EXPECT_TRUE(Near(frame, 20, 20, kGreen, 0));
    EXPECT_TRUE(Near(frame, 70, 30, kGreen, 0));
}

class Textures : public support::EngineFixture {};

TEST_F(Textures, APictureLoadedTwiceIsHeldOnceUntilOneCopyIsChanged) {
    std::string dir = ScratchDir();
    engine->SetString(ENG_STR_RESOURCE_DIR, engine::Utf8ToWide(dir).c_str());
    int made = engine->CreateTexture(3, 2);
    engine->FillTextureRect(made, 200, 100, 50, 255, 0, 0, 3, 2);
    ASSERT_TRUE(engine->SaveTexture(made, engine::Utf8ToWide(dir + "gfx/strip.png").c_str()));
    engine->ReleaseTexture(made);

    int a = engine->LoadTexture(L"gfx/strip");
    int b = engine->LoadTexture(L"gfx/strip");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(engine->GetInt(ENG_INT_TEXTURES), 2);
    EXPECT_EQ(engine->GetInt(ENG_INT_TEXTURE_BYTES), 3 * 2 * 4);

    // Writing to one handle leaves the other, and later loads, as the file is.
    engine->FillTextureRect(a, 0, 255, 0, 255, 0, 0, 1, 1);
    EngineColor c;
    ASSERT_TRUE(engine->GetPixel(a, 0, 0, &c));
    EXPECT_EQ(c.g, 255);
    ASSERT_TRUE(engine->GetPixel(b, 0, 0, &c));
    EXPECT_EQ(c.r, 200);
    EXPECT_EQ(engine->GetInt(ENG_INT_TEXTURE_BYTES), 2 * 3 * 2 * 4);
    int again = engine->LoadTexture(L"gfx/strip");
    ASSERT_TRUE(engine->GetPixel(again, 0, 0, &c));
    EXPECT_EQ(c.r, 200);
    auto frame = Render([&] {
        engine->DrawTexture(a, 10, 10, 0);
        engine->DrawTexture(b, 20, 10, 0);
    });
    EXPECT_TRUE(Near(frame, 10, 10, kGreen));
    EXPECT_TRUE(Near(frame, 20, 10, Rgb{200, 100, 50}));

    // Releasing one sharer leaves the picture to the others.
    engine->ReleaseTexture(b);
    ASSERT_TRUE(engine->GetPixel(again, 1, 1, &c));
    EXPECT_EQ(c.b, 50);
    frame = Render([&] { engine->DrawTexture(again, 30, 10, 0); });
    EXPECT_TRUE(Near(frame, 30, 10, Rgb{200, 100, 50}));

    // A picture written again is read again.
    engine->ReleaseTexture(a);
    int green = engine->CreateTexture(3, 2);
    engine->FillTextureRect(green, 0, 255, 0, 255, 0, 0, 3, 2);
    ASSERT_TRUE(engine->SaveTexture(green, engine::Utf8ToWide(dir + "gfx/strip.png").c_str()));
    int fresh = engine->LoadTexture(L"gfx/strip");
    ASSERT_TRUE(engine->GetPixel(fresh, 0, 0, &c));
    EXPECT_EQ(c.g, 255);
    EXPECT_EQ(c.r, 0);
}

std::vector<std::string> g_messages;

// A full-screen picture drawn before the first frame is decoded straight into
// its texture; its pixels, when asked for, are read from its file again, and
// stay as loaded when the file is written over.
TEST_F(Textures, ALargePictureDrawnFirstKeepsItsPixelsInItsFile) {
    std::string dir = ScratchDir();
    engine->SetString(ENG_STR_RESOURCE_DIR, engine::Utf8ToWide(dir).c_str());
    const int w = 1024, h = 512;
    int made = engine->CreateTexture(w, h);
    engine->FillTextureRect(made, 255, 0, 0, 255, 0, 0, w / 2, h);
    engine->FillTextureRect(made, 0, 0, 255, 255, w / 2, 0, w / 2, h);
    engine->FillTextureRect(made, 0, 255, 0, 255, 1000, 500, 1, 1);
    ASSERT_TRUE(engine->SaveTexture(made, engine::Utf8ToWide(dir + "gfx/big.png").c_str()));
    engine->ReleaseTexture(made);

    const int big = engine->LoadTexture(L"gfx/big");
    ASSERT_GE(big, 0);
    std::vector<engine::test::DrawRecord> records;
    engine::test::RecordDraws(&records);
    auto frame = Render([&] { engine->DrawTexture(big, 0, 100, 0); });
    engine::test::RecordDraws(nullptr);
    std::erase_if(records, [](const auto& r) { return r.kind != engine::test::DrawRecord::COPY; });
    ASSERT_EQ(records.size(), 1u);
    int access = -1;
    ASSERT_EQ(SDL_QueryTexture(records[0].texture, nullptr, &access, nullptr, nullptr), 0);
    EXPECT_EQ(access, SDL_TEXTUREACCESS_STREAMING);
    EXPECT_TRUE(Near(frame, 10, 110, kRed, 0));
    EXPECT_TRUE(Near(frame, 1000, 600, kGreen, 0));
    EXPECT_TRUE(Near(frame, 1001, 600, kBlue, 0));
    EXPECT_EQ(engine->GetInt(ENG_INT_TEXTURE_BYTES), w * h * 4);

    // Another picture written over its file leaves it as it was loaded.
    const int other = engine->CreateTexture(w, h);
    engine->FillTextureRect(other, 9, 9, 9, 255, 0, 0, w, h);
    ASSERT_TRUE(engine->SaveTexture(other, engine::Utf8ToWide(dir + "gfx/big.png").c_str()));
    EngineColor c{};
    ASSERT_TRUE(engine->GetPixel(big, 1000, 500, &c));
    EXPECT_EQ(c.g, 255);
    ASSERT_TRUE(engine->GetPixel(big, 3, 3, &c));
    EXPECT_EQ(c.r, 255);

    // Changed, it draws as changed.
    engine->FillTextureRect(big, 255, 255, 255, 255, 0, 0, 8, 8);
    frame = Render([&] { engine->DrawTexture(big, 0, 100, 0); });
    EXPECT_TRUE(Near(frame, 4, 104, kWhite, 0));
    EXPECT_TRUE(Near(frame, 20, 110, kRed, 0));
    EXPECT_TRUE(Near(frame, 1000, 600, kGreen, 0));

    // Once a frame was shown, large pictures are decoded ahead as any other.
    const int again = engine->LoadTexture(L"gfx/big");
    ASSERT_TRUE(engine->GetPixel(again, 3, 3, &c));
    EXPECT_EQ(c.r, 9);
    records.clear();
    engine::test::RecordDraws(&records);
    frame = Render([&] { engine->DrawTexture(again, 0, 100, 0); });
    engine::test::RecordDraws(nullptr);
    std::erase_if(records, [](const auto& r) { return r.kind != engine::test::DrawRecord::COPY; });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(Near(frame, 10, 110, Rgb{9, 9, 9}, 0));
    // Its pixels stay here: the file is not read again.
    std::filesystem::remove(dir + "gfx/big.png");
    g_messages.clear();
    engine::SetMessageSink([](const wchar_t* text) { g_messages.push_back(engine::WideToUtf8(text)); });
    ASSERT_TRUE(engine->GetPixel(again, 1000, 500, &c));
    engine::SetMessageSink(nullptr);
    EXPECT_EQ(c.r, 9);
    EXPECT_TRUE(g_messages.empty()) << g_messages.front();
}

// The pictures the first frame draws are decoded straight into their textures
// and read from their files once, however often they are drawn; those it does
// not draw are decoded ahead from the second frame on, as any other.
TEST_F(Textures, PicturesOfTheFirstFrameGoStraightIntoTheirTexturesOnce) {
    std::string dir = ScratchDir();
    engine->SetString(ENG_STR_RESOURCE_DIR, engine::Utf8ToWide(dir).c_str());
    for (const auto& [name, colour] : {std::pair{"drawn", kRed}, std::pair{"later", kBlue}}) {
        const int made = engine->CreateTexture(6, 4);
        engine->FillTextureRect(made, colour.r, colour.g, colour.b, 255, 0, 0, 6, 4);
        ASSERT_TRUE(engine->SaveTexture(made, engine::Utf8ToWide(dir + "gfx/" + name + ".png").c_str()));
        engine->ReleaseTexture(made);
    }
    const int drawn = engine->LoadTexture(L"gfx/drawn"), later = engine->LoadTexture(L"gfx/later");
    ASSERT_GE(drawn, 0);
    ASSERT_GE(later, 0);
    g_messages.clear();
    engine::SetMessageSink([](const wchar_t* text) { g_messages.push_back(engine::WideToUtf8(text)); });
    auto accessOf = [](const std::vector<engine::test::DrawRecord>& records, size_t i) {
        int access = -1;
        SDL_QueryTexture(records[i].texture, nullptr, &access, nullptr, nullptr);
        return access;
    };

    std::vector<engine::test::DrawRecord> records;
    engine::test::RecordDraws(&records);
    auto frame = Render([&] {
        engine->DrawTexture(drawn, 10, 10, 0);
        engine->DrawTexture(drawn, 30, 10, 0);
    });
    std::erase_if(records, [](const auto& r) { return r.kind != engine::test::DrawRecord::COPY; });
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(accessOf(records, 0), SDL_TEXTUREACCESS_STREAMING);
    EXPECT_TRUE(Near(frame, 12, 12, kRed, 0));
    EXPECT_TRUE(Near(frame, 32, 12, kRed, 0));

    // Its file gone, it draws on as it was read, and nothing asks for the file.
    std::filesystem::remove(dir + "gfx/drawn.png");
    for (int i = 0; i < 2; ++i) {
        records.clear();
        frame = Render([&] {
            engine->DrawTexture(drawn, 10, 10, 0);
            engine->DrawTexture(later, 50, 10, 0);
        });
    }
    engine::test::RecordDraws(nullptr);
    std::erase_if(records, [](const auto& r) { return r.kind != engine::test::DrawRecord::COPY; });
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(Near(frame, 12, 12, kRed, 0));
    EXPECT_TRUE(Near(frame, 52, 12, kBlue, 0));
    EXPECT_TRUE(g_messages.empty()) << g_messages.front();

    // The one decoded ahead keeps its pixels: its file is not needed again.
    std::filesystem::remove(dir + "gfx/later.png");
    EngineColor held{};
    ASSERT_TRUE(engine->GetPixel(later, 0, 0, &held));
    EXPECT_EQ(held.b, 255);
    EXPECT_TRUE(g_messages.empty()) << g_messages.front();

    // Its pixels, asked for, come from the file.
    EngineColor c{};
    engine->GetPixel(drawn, 0, 0, &c);
    engine::SetMessageSink(nullptr);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_NE(g_messages[0].find("gfx/drawn"), std::string::npos) << g_messages[0];
}

// A picture made ready ahead of its first draw (what a screen shown mid-play
// does as the game loads) is in the renderer already: its draws upload
// nothing more and show its pixels, whether it came from a file, small or
// large, or was written.
TEST_F(Textures, APictureMadeReadyAheadIsDrawnWithoutAnotherUpload) {
    std::string dir = ScratchDir();
    engine->SetString(ENG_STR_RESOURCE_DIR, engine::Utf8ToWide(dir).c_str());
    const struct {
        const char* name;  // null: a texture written, not read
        int w, h;
        bool afterAFrame;
    } cases[] = {
        {"large_first", 1024, 512, false},  // before the program's first frame
        {"small", 64, 32, true},
        {"large", 1024, 512, true},
        {nullptr, 64, 32, true},
    };
    for (const auto& c : cases) {
        const std::string name = c.name ? c.name : "written";
        int picture = engine->CreateTexture(c.w, c.h);
        engine->FillTextureRect(picture, 0, 255, 0, 255, 0, 0, c.w, c.h);
        if (c.name) {
            ASSERT_TRUE(engine->SaveTexture(picture, engine::Utf8ToWide(dir + "gfx/" + name + ".png").c_str()));
            engine->ReleaseTexture(picture);
            if (c.afterAFrame) Render([] {});
            picture = engine->LoadTexture(engine::Utf8ToWide("gfx/" + name).c_str());
            ASSERT_GE(picture, 0) << name;
        }
        EXPECT_EQ(engine::test::TextureVersion(picture), 0u) << name;
        EXPECT_EQ(engine->TextureOp47(picture), 1) << name;
        const uint64_t ready = engine::test::TextureVersion(picture);
        EXPECT_NE(ready, 0u) << name;
        const auto frame = Render([&] { engine->DrawTexture(picture, 0, 100, 0); });
        EXPECT_EQ(engine::test::TextureVersion(picture), ready) << name;
        EXPECT_TRUE(Near(frame, 10, 110, kGreen, 0)) << name;
        engine->ReleaseTexture(picture);
    }
    EXPECT_EQ(engine->TextureOp47(12345), 0);
}

TEST_F(Textures, PixelsFillCopyAndStaleHandles) {
    int t = engine->CreateTexture(4, 3);
    ASSERT_GE(t, 0);
    int w = 0, h = 0;
    EXPECT_TRUE(engine->GetTextureSize(t, &w, &h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    EngineColor c{9, 9, 9, 9};
    ASSERT_TRUE(engine->GetPixel(t, 3, 2, &c));
    EXPECT_EQ(c.a, 0);  // new textures are transparent black
    engine->FillTextureRect(t, 10, 20, 30, 40, 2, 1, 100, 100);  // cut at the edges
    ASSERT_TRUE(engine->GetPixel(t, 3, 2, &c));
    EXPECT_EQ(c.r, 10);
    EXPECT_EQ(c.a, 40);
    ASSERT_TRUE(engine->GetPixel(t, 1, 1, &c));
    EXPECT_EQ(c.r, 0);
    EXPECT_FALSE(engine->GetPixel(t, 4, 0, &c));
    EXPECT_FALSE(engine->GetPixel(t, -1, 0, &c));

    // Overlapping copy within one texture.
    engine->CopyTextureRect(t, 0, 0, t, 2, 1, 2, 2);
    ASSERT_TRUE(engine->GetPixel(t, 0, 0, &c));
    EXPECT_EQ(c.g, 20);

    EXPECT_LT(engine->CreateTexture(0, 5), 0);
    engine->ReleaseTexture(t);
    engine->ReleaseTexture(t);
    EXPECT_FALSE(engine->GetTextureSize(t, &w, &h));
    EXPECT_FALSE(engine->GetPixel(t, 0, 0, &c));
    engine->FillTextureRect(t, 1, 1, 1, 1, 0, 0, 1, 1);
    engine->DrawTexture(t, 0, 0, 0);
    EXPECT_NE(engine->CreateTexture(1, 1), t);  // numbers are not reused
}

TEST_F(Textures, SavedPicturesLoadBackUnderEveryNameForm) {
    std::string dir = ScratchDir();
    engine->SetString(ENG_STR_RESOURCE_DIR, engine::Utf8ToWide(dir).c_str());
    int t = engine->CreateTexture(3, 2);
    engine->FillTextureRect(t, 200, 100, 50, 255, 0, 0, 3, 2);
    engine->FillTextureRect(t, 0, 0, 0, 0, 2, 1, 1, 1);
    ASSERT_TRUE(engine->SaveTexture(t, engine::Utf8ToWide(dir + "gfx/Icon.png").c_str()));
    ASSERT_TRUE(engine->SaveTexture(t, engine::Utf8ToWide(dir + "gfx/_Packed.png").c_str()));

    for (const wchar_t* name : {L"gfx/Icon.png", L"gfx/icon", L"GFX\\ICON.PNG", L"gfx//icon.jpg", L"gfx\\packed"}) {
        int l = engine->LoadTexture(name);
        ASSERT_GE(l, 0) << engine::WideToUtf8(name);
        int w = 0, h = 0;
        engine->GetTextureSize(l, &w, &h);
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
        EngineColor c;
        ASSERT_TRUE(engine->GetPixel(l, 0, 0, &c));
        EXPECT_EQ(c.r, 200);
        EXPECT_EQ(c.g, 100);
        EXPECT_EQ(c.b, 50);
        EXPECT_EQ(c.a, 255);
        ASSERT_TRUE(engine->GetPixel(l, 2, 1, &c));
        EXPECT_EQ(c.a, 0);
        engine->ReleaseTexture(l);
    }
    EXPECT_LT(engine->LoadTexture(L"gfx/none"), 0);
    support::WriteFile(dir + "gfx/broken.png", "not a picture");
    EXPECT_LT(engine->LoadTexture(L"gfx/broken"), 0);
    EXPECT_FALSE(engine->SaveTexture(t, L"../escape.png"));
}

// A picture that is no PNG (here a bitmap under a .jpg name, as older packs
// hold them) is decoded by SDL_image, which the engine opens when first needed.
TEST_F(Textures, APictureThatIsNoPngDecodesThroughSdlImage) {
    std::string dir = ScratchDir();
    engine->SetString(ENG_STR_RESOURCE_DIR, engine::Utf8ToWide(dir).c_str());
    std::filesystem::create_directories(dir + "gfx");
    SDL_Surface* bitmap = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(bitmap, nullptr);
    SDL_FillRect(bitmap, nullptr, SDL_MapRGB(bitmap->format, 200, 100, 50));
    const SDL_Rect corner{2, 1, 1, 1};
    SDL_FillRect(bitmap, &corner, SDL_MapRGB(bitmap->format, 10, 20, 30));
    ASSERT_EQ(SDL_SaveBMP(bitmap, (dir + "gfx/photo.jpg").c_str()), 0);
    SDL_FreeSurface(bitmap);

    const int t = engine->LoadTexture(L"gfx/photo");
    ASSERT_GE(t, 0);
    int w = 0, h = 0;
    engine->GetTextureSize(t, &w, &h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    const struct {
        int x, y;
        uint8_t r, g, b;
    } pixels[] = {{0, 0, 200, 100, 50}, {1, 1, 200, 100, 50}, {2, 1, 10, 20, 30}};
    for (const auto& p : pixels) {
        EngineColor c{};
        ASSERT_TRUE(engine->GetPixel(t, p.x, p.y, &c));
        EXPECT_EQ(c.r, p.r);
        EXPECT_EQ(c.g, p.g);
        EXPECT_EQ(c.b, p.b);
        EXPECT_EQ(c.a, 255);
    }
    const auto frame = Render([&] { engine->DrawTextureRotated(t, 100, 100, 0, 30, 20, 0); });
    EXPECT_TRUE(Near(frame, 100, 88, Rgb{200, 100, 50}));
    engine->ReleaseTexture(t);
}

// Every kind of PNG (palette with and without transparency, interlaced or in
// four bits, grey, grey and alpha, one bit, RGB, RGBA in 8 and 16 bits,
// interlaced) comes out as SDL_image and an RGBA conversion give it, whether
// a draw or a pixel read needs it first.
TEST_F(Textures, EveryKindOfPngReadsAsSdlImageDecodesIt) {
    std::string dir = ScratchDir();
    engine->SetString(ENG_STR_RESOURCE_DIR, engine::Utf8ToWide(dir).c_str());
    std::filesystem::create_directories(dir + "gfx");
    const char* kinds[] = {"pal",  "paltrns", "palinter", "pal4",   "grayd", "grayalpha8",
                           "mono", "rgb",     "rgba8",    "rgba16", "inter"};
    bool drawFirst = false;
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        const std::string file = dir + "gfx/" + kind + ".png";
        std::filesystem::copy_file(std::string(VELMORA_TEST_FIXTURES) + "pictures/" + kind + ".png", file);
        SDL_Surface* decoded = IMG_Load(file.c_str());
        ASSERT_NE(decoded, nullptr);
        SDL_Surface* want = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(decoded);
        ASSERT_NE(want, nullptr);

        const int t = engine->LoadTexture(engine::Utf8ToWide(std::string("gfx/") + kind).c_str());
        ASSERT_GE(t, 0);
        int w = 0, h = 0;
        engine->GetTextureSize(t, &w, &h);
        EXPECT_EQ(w, want->w);
        EXPECT_EQ(h, want->h);
        if ((drawFirst = !drawFirst)) Render([&] { engine->DrawTexture(t, 0, 0, 0); });
        int differ = 0;
        for (int y = 0; y < want->h; ++y)
            for (int x = 0; x < want->w; ++x) {
                const auto* p = static_cast<const uint8_t*>(want->pixels) + y * want->pitch + x * 4;
                EngineColor c{};
                if (!engine->GetPixel(t, x, y, &c) || c.r != p[0] || c.g != p[1] || c.b != p[2] || c.a != p[3])
                    ++differ;
            }
        EXPECT_EQ(differ, 0);
        SDL_FreeSurface(want);
        engine->ReleaseTexture(t);
    }
}

// A picture whose file ends early still has its size (layouts placed by it
// stay put) and draws as nothing.
TEST_F(Textures, APictureCutShortKeepsItsSizeAndDrawsNothing) {
    std::string dir = ScratchDir();
    engine->SetString(ENG_STR_RESOURCE_DIR, engine::Utf8ToWide(dir).c_str());
    std::ifstream in(std::string(VELMORA_TEST_FIXTURES) + "pictures/rgba8.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    support::WriteFile(dir + "gfx/cut.png", bytes.substr(0, bytes.size() / 2));
    const int t = engine->LoadTexture(L"gfx/cut");
    ASSERT_GE(t, 0);
    int w = 0, h = 0;
    engine->GetTextureSize(t, &w, &h);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 5);
    const auto frame = Render([&] { engine->DrawTextureRotated(t, 100, 100, 0, 8, 8, 0); });
    EXPECT_TRUE(Near(frame, 100, 100, kBlack));
    EngineColor c{1, 1, 1, 1};
    ASSERT_TRUE(engine->GetPixel(t, 3, 2, &c));
    EXPECT_EQ(c.a, 0);
}

// A picture whose header reads but whose body is cut short is decoded once,
// told once and drawn as nothing, whichever decoder meets it first: its first
// draw (a large one, or any before the first frame) or the thread.
TEST_F(Textures, APictureWithADamagedBodyIsDecodedOnce) {
    std::string dir = ScratchDir();
    engine->SetString(ENG_STR_RESOURCE_DIR, engine::Utf8ToWide(dir).c_str());
    const struct {
        const char* name;
        int w, h;
        bool afterAFrame;
    } cases[] = {
        {"large", 1024, 512, false},
        {"small", 64, 32, false},
        {"large_later", 1024, 512, true},
        {"small_later", 64, 32, true},
    };
    for (const auto& c : cases) {
        const int made = engine->CreateTexture(c.w, c.h);
        // Noise, so that the compressed body is long enough to cut.
        for (int y = 0; y < c.h; y += 4)
            for (int x = 0; x < c.w; x += 4)
                engine->FillTextureRect(made, (x * 7 + y) & 255, (y * 13) & 255, (x ^ y) & 255, 255, x, y, 4, 4);
        const std::string file = dir + "gfx/" + c.name + ".png";
        ASSERT_TRUE(engine->SaveTexture(made, engine::Utf8ToWide(file).c_str()));
        engine->ReleaseTexture(made);
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        support::WriteFile(file, bytes.substr(0, bytes.size() / 2));
    }
    g_messages.clear();
    engine::SetMessageSink([](const wchar_t* text) { g_messages.push_back(engine::WideToUtf8(text)); });
    for (const auto& c : cases) {
        if (c.afterAFrame) Render([] {});
        const int before = engine::test::PictureDecodes();
        const size_t told = g_messages.size();
        const int picture = engine->LoadTexture(engine::Utf8ToWide(std::string("gfx/") + c.name).c_str());
        ASSERT_GE(picture, 0) << c.name;
        engine::test::Frame frame;
        for (int i = 0; i < 3; ++i) frame = Render([&] { engine->DrawTexture(picture, 0, 100, 0); });
        EXPECT_EQ(engine::test::PictureDecodes() - before, 1) << c.name;
        EXPECT_TRUE(Near(frame, 10, 110, kBlack, 0)) << c.name;
        ASSERT_EQ(g_messages.size(), told + 1) << c.name;
        EXPECT_NE(g_messages.back().find(std::string("can't decode picture 'gfx/") + c.name), std::string::npos)
            << g_messages.back();
        engine->ReleaseTexture(picture);
    }
    engine::SetMessageSink(nullptr);
}

}  // namespace
