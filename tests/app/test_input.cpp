/*
 * Exercises the engInput singleton by feeding it synthetic EngineEvent records and reading its
 * key, button, modifier and pointer fields after each Feed. It also checks the virtual-key to
 * character table and the listener fan-out. Each InputTest resets the singleton before and after
 * it runs, so no state carries from one test to the next. Two further groups check the engMatrix3
 * and engQuad value helpers. The DrawTest group renders through the engine fixture and samples
 * pixels from the finished frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Input.h"
#include "support/EngineFixture.h"

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        engInput::ResetInstance();
        // The pointer is taken after the reset, so each test works on the instance that Instance
        // returns from then on.
        input = engInput::Instance();
    }
    void TearDown() override { engInput::ResetInstance(); }

    // Key events use kind 3, with the key code in the second field and the flags in the fourth.
    // Mouse events use kind 2, with the code followed by the coordinates.
    void Key(int key, int flags) { input->Feed(EngineEvent{3, key, 0, flags}); }
    void Mouse(int code, int x, int y) { input->Feed(EngineEvent{2, code, x, y}); }

    engInput* input = nullptr;
};

// A press carries coordinates, but only move and drag events update mouseX and mouseY. The press
// at 100,100 leaves the pointer at 50,50 and only sets the button.
TEST_F(InputTest, PressesDoNotMoveThePointer) {
    Mouse(MOUSE_MOVE, 50, 50);
    Mouse(MOUSE_PRESS_1, 100, 100);
    EXPECT_EQ(input->mouseX, 50);
    EXPECT_EQ(input->mouseY, 50);
    EXPECT_EQ(input->buttons[0], 1);
    Mouse(MOUSE_DRAG, 70, 80);
    EXPECT_EQ(input->mouseX, 70);
    EXPECT_EQ(input->mouseY, 80);
    Mouse(MOUSE_WHEEL, 300, 1);  // the wheel changes nothing here
    EXPECT_EQ(input->mouseX, 70);
}

// Both the plain and the second-press codes map to the same button index. Each case relies on the
// previous release having cleared its button, so that the check just after the press sees only one
// button held.
TEST_F(InputTest, EveryPressCodeHoldsItsButtonUntilRelease) {
    struct Case {
        int press, release, button;
    } cases[] = {
        {MOUSE_PRESS_1, MOUSE_RELEASE_1, 0},        {MOUSE_PRESS_2, MOUSE_RELEASE_2, 1},
        {MOUSE_PRESS_3, MOUSE_RELEASE_3, 2},        {MOUSE_SECOND_PRESS_1, MOUSE_RELEASE_1, 0},
        {MOUSE_SECOND_PRESS_2, MOUSE_RELEASE_2, 1}, {MOUSE_SECOND_PRESS_3, MOUSE_RELEASE_3, 2},
    };
    for (const Case& c : cases) {
        Mouse(c.press, 0, 0);
        for (int b = 0; b < 3; ++b) EXPECT_EQ(input->buttons[b], b == c.button ? 1 : 0) << c.press;
        // A move between press and release must not clear the held button.
        Mouse(MOUSE_MOVE, 10, 10);
        EXPECT_EQ(input->buttons[c.button], 1) << c.press;
        Mouse(c.release, 0, 0);
        EXPECT_EQ(input->buttons[c.button], 0) << c.press;
    }
}

// The keys array holds per-key state. The modifier values, however, follow the flags of the latest
// key event and are not accumulated across keys.
TEST_F(InputTest, KeyFlagsSetStateAndModifiers) {
    Key(65, KEYFLAG_DOWN | KEYFLAG_SHIFT);
    EXPECT_EQ(input->keys[65], 1);
    EXPECT_EQ(input->GetModifier1(), 2);
    // Flags 5: held, no Shift, second modifier.
    Key(66, 5);
    EXPECT_EQ(input->keys[66], 1);
    EXPECT_EQ(input->GetModifier1(), 0);
    EXPECT_EQ(input->GetModifier2(), 4);
    // Releasing 65 with flags 0 clears the second modifier, even though key 66 is still down.
    Key(65, 0);
    EXPECT_EQ(input->keys[65], 0);
    EXPECT_EQ(input->keys[66], 1);
    EXPECT_EQ(input->GetModifier2(), 0);
    Key(70, KEYFLAG_DOWN | KEYFLAG_MOD3);
    EXPECT_EQ(input->modifiers[2], 8);
}

// A 0 in the table means no character. The numpad digits 96, 101 and 105 give nothing when
// shifted, while the codes -1, 1000, 13, 108, 112 and 255 give 0 both plain and shifted.
TEST_F(InputTest, KeysToCharactersOnAUsLayout) {
    struct Case {
        int key;
        wchar_t plain, shifted;
    } cases[] = {
        {32, L' ', L' '},   {65, L'a', L'A'},   {90, L'z', L'Z'},   {48, L'0', L')'},   {49, L'1', L'!'},
        {50, L'2', L'@'},   {51, L'3', L'#'},   {54, L'6', L'^'},   {56, L'8', L'*'},   {57, L'9', L'('},
        {96, L'0', 0},      {101, L'5', 0},     {105, L'9', 0},     {106, L'*', L'*'},  {107, L'+', L'+'},
        {109, L'-', L'-'},  {110, L'.', L'.'},  {111, L'/', L'/'},  {186, L';', L':'},  {187, L'=', L'+'},
        {188, L',', L'<'},  {189, L'-', L'_'},  {190, L'.', L'>'},  {191, L'/', L'?'},  {192, L'`', L'~'},
        {219, L'[', L'{'},  {220, L'\\', L'|'}, {221, L']', L'}'},  {222, L'\'', L'"'}, {13, 0, 0},
        {108, 0, 0},        {112, 0, 0},        {255, 0, 0},        {-1, 0, 0},         {1000, 0, 0},
    };
    for (const Case& c : cases) {
        // Key 16 with flags 0 clears the Shift left set by the previous iteration, before the
        // plain look-up.
        Key(16, 0);
        EXPECT_EQ(input->VirtualKeyToChar(c.key), c.plain) << c.key;
        Key(16, KEYFLAG_DOWN | KEYFLAG_SHIFT);
        EXPECT_EQ(input->VirtualKeyToChar(c.key), c.shifted) << c.key << " shifted";
    }
}

TEST_F(InputTest, ListenersHearEveryKeyAndMouseEvent) {
    // The recorder stores each call as text, so one vector comparison checks the order, the count
    // and the arguments together.
    struct Recorder : engInputListener {
        std::vector<std::string> seen;
        void OnKey(int key, bool down) override { seen.push_back("key " + std::to_string(key) + (down ? " down" : " up")); }
        void OnMouse(int code, int x, int y) override {
            seen.push_back("mouse " + std::to_string(code) + " " + std::to_string(x) + "," + std::to_string(y));
        }
    } recorder;
    input->AddListener(&recorder);
    input->AddListener(&recorder);  // once only
    Key(27, KEYFLAG_DOWN);
    Mouse(MOUSE_PRESS_1, 3, 4);
    input->Feed(EngineEvent{1, 2, 0, 0});  // not input: ignored
    Key(27, 0);
    input->RemoveListener(&recorder);
    Key(28, KEYFLAG_DOWN);
    // The single key 27 down entry shows that the duplicate AddListener registered once. Key 28,
    // sent after removal, is absent.
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"key 27 down", "mouse 8 3,4", "key 27 up"}));
}

TEST(Matrix3, BuildsAndCombinesTransforms) {
    const float pi = 3.14159265f;
    // A positive quarter turn maps (1,0) to (0,-1), so the rotation runs clockwise in y-up terms.
    engPointF p = engMatrix3::Rotation(pi / 2).TransformPoint({1.0f, 0.0f});
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, -1.0f, 1e-6f);
    p = engMatrix3::RotationDegrees(90.0f).TransformPoint({1.0f, 0.0f});
    EXPECT_NEAR(p.y, -1.0f, 1e-6f);

    // translation x scale: scale first, then move.
    engMatrix3 m = engMatrix3::Scale(2.0f, 3.0f);
    // MultiplyLeft puts the translation on the left, so the scale acts first: (1,1) becomes (2,3)
    // and then (12,23).
    m.MultiplyLeft(engMatrix3::Translation(10.0f, 20.0f));
    p = m.TransformPoint({1.0f, 1.0f});
    EXPECT_FLOAT_EQ(p.x, 12.0f);
    EXPECT_FLOAT_EQ(p.y, 23.0f);
    // Indices 2 and 5 hold the translation, and the transpose check below confirms that the nine
    // values are stored row by row.
    EXPECT_FLOAT_EQ(m[2], 10.0f);
    EXPECT_FLOAT_EQ(m[5], 20.0f);

    engMatrix3 t = engMatrix3::Transpose(engMatrix3(1, 2, 3, 4, 5, 6, 7, 8, 9));
    const float expected[9] = {1, 4, 7, 2, 5, 8, 3, 6, 9};
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(t[i], expected[i]);
    // A default matrix is the identity: diagonal index 4 is 1 and off-diagonal index 1 is 0.
    EXPECT_FLOAT_EQ(engMatrix3()[4], 1.0f);
    EXPECT_FLOAT_EQ(engMatrix3()[1], 0.0f);
}

TEST(Quad, TranslatedMovesPositionsOnly) {
    engQuad q({0, 0, 0, 0}, {10, 0, 1, 0}, {10, 10, 1, 1}, {0, 10, 0, 1}, 7);
    // Only x and y shift, so vertex 2 moves from (10,10) to (15,8). Its u coordinate and the
    // texture id are copied unchanged, and a default quad has texture -1.
    engQuad moved = q.Translated(5.0f, -2.0f);
    EXPECT_FLOAT_EQ(moved.v[2].x, 15.0f);
    EXPECT_FLOAT_EQ(moved.v[2].y, 8.0f);
    EXPECT_FLOAT_EQ(moved.v[2].u, 1.0f);
    EXPECT_EQ(moved.texture, 7);
    EXPECT_EQ(engQuad().texture, -1);
}

}  // namespace

namespace {

class DrawTest : public support::EngineFixture {};

// Alpha is not compared.
bool IsColor(const EngineColor& c, int r, int g, int b) { return c.r == r && c.g == g && c.b == b; }

TEST_F(DrawTest, QuadsClipAndFullScreen) {
    // Render runs the lambda inside a frame and returns the pixels for sampling afterwards.
    engine::test::Frame frame = Render([] {
        SetDrawColor(TBaseColor<int>(0, 0, 255, 255));
        DrawFullScreenQuad();
        // The red fill is clipped to the square from 100 to 150, so the sample at 120,120 is red
        // and the one at 160,120 stays blue.
        ClipRect(100, 100, 50, 50);
        SetDrawColor(255, 0, 0, 255);
        DrawFullScreenQuad();
        // The clip is switched off before the quads, or they would fall outside the red square and
        // be cut away.
        ClipOff();
        int tex = g_engine->CreateTexture(4, 4);
        g_engine->FillTextureRect(tex, 0, 255, 0, 255, 0, 0, 4, 4);
        SetDrawColor(255, 255, 255, 255);
        engQuad green({300, 300, 0, 0}, {340, 300, 1, 0}, {340, 340, 1, 1}, {300, 340, 0, 1}, tex);
        // The two green quads span 300 to 340 and 400 to 440, which leaves the sample at 370 on
        // the blue background. DrawQuads returns the number of quads drawn.
        EXPECT_EQ(DrawQuads({green, green.Translated(100.0f, 0.0f)}), 2);
        ClipScreen();
    });
    EXPECT_TRUE(IsColor(frame.At(10, 10), 0, 0, 255));
    EXPECT_TRUE(IsColor(frame.At(1020, 760), 0, 0, 255));
    EXPECT_TRUE(IsColor(frame.At(120, 120), 255, 0, 0));
    EXPECT_TRUE(IsColor(frame.At(160, 120), 0, 0, 255));
    EXPECT_TRUE(IsColor(frame.At(320, 320), 0, 255, 0));
    EXPECT_TRUE(IsColor(frame.At(420, 320), 0, 255, 0));
    EXPECT_TRUE(IsColor(frame.At(370, 320), 0, 0, 255));
}

TEST_F(DrawTest, VideoWrappers) {
    EXPECT_TRUE(IsWindowed());
    SetWindowed(0);
    EXPECT_FALSE(IsWindowed());
    SetWindowed(1);
    EXPECT_TRUE(IsWindowed());
    EXPECT_GT(GetFps(), 0);
    // After SetDirty, GetSize still reports the fixture's 1024x768 screen, and the dirty flag is
    // clear once the size has been read.
    engScreenSize::Instance()->SetDirty();
    EXPECT_EQ(engScreenSize::Instance()->GetSize(), (engPoint{1024, 768}));
    EXPECT_FALSE(engScreenSize::Instance()->IsDirty());
}

}  // namespace
