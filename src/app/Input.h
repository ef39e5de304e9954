// Input state mirrored from the engine's events, the cached screen size, the
// quad record and 2D matrices, and thin drawing wrappers over the engine.
#pragma once

#include <vector>

#include "app/Engine.h"
#include "app/Types.h"

// Mouse action codes of the engine's type-2 events.
enum engMouseCode : int {
    MOUSE_RELEASE_1 = 1,
    MOUSE_RELEASE_2 = 2,
    MOUSE_RELEASE_3 = 4,
    MOUSE_PRESS_1 = 8,
    MOUSE_PRESS_2 = 16,
    MOUSE_PRESS_3 = 32,
    MOUSE_SECOND_PRESS_1 = 64,
    MOUSE_SECOND_PRESS_2 = 128,
    MOUSE_SECOND_PRESS_3 = 256,
    MOUSE_MOVE = 512,
    MOUSE_WHEEL = 1024,
    MOUSE_DRAG = 2048,
};

// Flags of the engine's type-3 events.
enum engKeyFlag : int {
    KEYFLAG_DOWN = 1,
    KEYFLAG_SHIFT = 2,
    KEYFLAG_MOD2 = 4,  // the modifier the developer keys require
    KEYFLAG_MOD3 = 8,
};

class engInputListener {
public:
    virtual ~engInputListener() = default;
    virtual void OnKey(int key, bool down) = 0;
    virtual void OnMouse(int code, int x, int y) = 0;
};

class engInput {
public:
    static engInput* Instance();
    // Deletes the singleton; the next Instance() starts from a clean state.
    static void ResetInstance();

    // Every engine event passes here before the application sees it.
    void Feed(const EngineEvent& event);
    void OnMouseEvent(int code, int x, int y);

    // Flag bit 1 (Shift) and bit 2 of the last key event, as masked values.
    int GetModifier1() const { return modifiers[0]; }
    int GetModifier2() const { return modifiers[1]; }

    // The character of a key on a US keyboard, shifted while the first
    // modifier is held; 0 for keys without one.
    wchar_t VirtualKeyToChar(int key) const;

    // Not owned.
    void AddListener(engInputListener* listener);
    void RemoveListener(engInputListener* listener);

    // Read directly by their users.
    int buttons[3] = {};
    int mouseX = 0;
    int mouseY = 0;
    int keys[256] = {};
    int modifiers[3] = {};

private:
    engInput() = default;
    std::vector<engInputListener*> listeners;
};

// The video mode's size, read from the engine again only after a change.
class engScreenSize {
public:
    static engScreenSize* Instance();

    engPoint GetSize();
    void SetDirty() { dirty = true; }
    bool IsDirty() const { return dirty; }

private:
    engScreenSize() = default;
    bool dirty = true;
    int width = 0;
    int height = 0;
};

// Four vertices in drawing order and a texture (-1: untextured).
struct engQuad {
    engVertex v[4];
    int texture = -1;

    engQuad() = default;
    engQuad(const engVertex& a, const engVertex& b, const engVertex& c, const engVertex& d, int tex = -1)
        : v{a, b, c, d}, texture(tex) {}

    engQuad Translated(float dx, float dy) const;
};

// Row-major 3x3; for 2D affine transforms the translation sits in m[2] and
// m[5] and the last row is (0, 0, 1). Default: identity.
struct engMatrix3 {
    float m[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    engMatrix3() = default;
    engMatrix3(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8)
        : m{m0, m1, m2, m3, m4, m5, m6, m7, m8} {}

    static engMatrix3 Identity() { return engMatrix3(); }
    static engMatrix3 Scale(float sx, float sy);
    // Rows (cos, sin, 0), (-sin, cos, 0): counter-clockwise on a y-down screen.
    static engMatrix3 Rotation(float radians);
    static engMatrix3 RotationDegrees(float degrees);
    static engMatrix3 Translation(float tx, float ty);
    static engMatrix3 Transpose(const engMatrix3& other);

    // a x b.
    friend engMatrix3 operator*(const engMatrix3& a, const engMatrix3& b);
    // this := other x this.
    void MultiplyLeft(const engMatrix3& other);
    engPointF TransformPoint(const engPointF& p) const;

    const float* Data() const { return m; }
    float operator[](int i) const { return m[i]; }
    float& operator[](int i) { return m[i]; }
};

// Drawing and video, all doing nothing without an engine.
void SetDrawColor(const TBaseColor<int>& color);
void SetDrawColor(int r, int g, int b, int a);
void DrawLine(const engPointF& a, const engPointF& b);
void DrawLine(int x1, int y1, int x2, int y2);
void DrawQuad(const engQuad& quad);
int DrawQuads(const std::vector<engQuad>& quads);
// The fixed 1024 x 768 screen in the current colour.
void DrawFullScreenQuad();
void ClearScreen();
void SetAdditiveBlend(int on);
void ClipRect(int x, int y, int w, int h);
void ClipScreen();
void ClipOff();
// A texture handle as the cursor, hot spot at its top-left corner; a negative
// handle gives back the system cursor.
void SetCursorImage(int texture);
void SetWindowed(int on);
bool IsWindowed();
int GetFps();
