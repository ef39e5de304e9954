/*
 * Keeps the mouse, key and modifier state that the app shell feeds from each engine event, and
 * forwards each key and mouse event to the registered listeners. The screen-size singleton
 * re-reads the video mode only after SetDirty. The rest are value helpers, quad translation and
 * row-major 3x3 matrices, and drawing wrappers that do nothing while g_engine is null.
 */
#include "app/Input.h"

#include <algorithm>
#include <cmath>

// ---- engInput ----

namespace {
// Created lazily by Instance; only the input singleton can be deleted again, through
// ResetInstance.
engInput* g_input = nullptr;
engScreenSize* g_screenSize = nullptr;
}  // namespace

engInput* engInput::Instance() {
    if (!g_input) g_input = new engInput();
    return g_input;
}

void engInput::ResetInstance() {
    delete g_input;
    g_input = nullptr;
}

void engInput::Feed(const EngineEvent& event) {
    if (event.type == 2) {
        OnMouseEvent(event.a, event.b, event.c);
    } else if (event.type == 3) {
        int flags = event.c;
        // Each modifier holds the masked bit rather than 0 or 1: Shift held stores 2, the second
        // modifier 4, the third 8.
        modifiers[0] = flags & KEYFLAG_SHIFT;
        modifiers[1] = flags & KEYFLAG_MOD2;
        modifiers[2] = flags & KEYFLAG_MOD3;
        bool down = (flags & KEYFLAG_DOWN) != 0;
        // Keys outside 0..255 still reach the listeners but leave no state.
        if (event.a >= 0 && event.a < 256) keys[event.a] = down ? 1 : 0;
        // A listener may leave the list while being told.
        std::vector<engInputListener*> snapshot = listeners;
        for (engInputListener* l : snapshot) l->OnKey(event.a, down);
    }
}

void engInput::OnMouseEvent(int code, int x, int y) {
    // Releases clear and presses or second presses set the matching button; only move and drag
    // store the position. Every code, known or not, still goes to the listeners.
    switch (code) {
        case MOUSE_RELEASE_1: buttons[0] = 0; break;
        case MOUSE_RELEASE_2: buttons[1] = 0; break;
        case MOUSE_RELEASE_3: buttons[2] = 0; break;
        case MOUSE_PRESS_1:
        case MOUSE_SECOND_PRESS_1: buttons[0] = 1; break;
        case MOUSE_PRESS_2:
        case MOUSE_SECOND_PRESS_2: buttons[1] = 1; break;
        case MOUSE_PRESS_3:
        case MOUSE_SECOND_PRESS_3: buttons[2] = 1; break;
        case MOUSE_MOVE:
        case MOUSE_DRAG:
            mouseX = x;
            mouseY = y;
            break;
        default: break;
    }
    std::vector<engInputListener*> snapshot = listeners;
    for (engInputListener* l : snapshot) l->OnMouse(code, x, y);
}

wchar_t engInput::VirtualKeyToChar(int key) const {
    const bool shift = modifiers[0] != 0;
    if (key == 32) return L' ';
    // Letters 65..90 unshifted gain 32, so 'A' (65) becomes 'a' (97).
    if (key >= 65 && key <= 90) return static_cast<wchar_t>(shift ? key : key + 32);
    if (key >= 48 && key <= 57) {
        // Indexed by digit: shifted key 50 ('2') gives shifted[2], which is '@'.
        static const wchar_t shifted[] = L")!@#$%^&*(";
        return shift ? shifted[key - 48] : static_cast<wchar_t>(key);
    }
    // Keypad keys 96..105 give '0'..'9' unshifted and no character when shifted.
    if (key >= 96 && key <= 105) return shift ? 0 : static_cast<wchar_t>(L'0' + key - 96);
    struct Pair {
        int key;
        wchar_t plain, shifted;
    };
    static const Pair table[] = {
        {106, L'*', L'*'}, {107, L'+', L'+'}, {109, L'-', L'-'}, {110, L'.', L'.'}, {111, L'/', L'/'},
        {186, L';', L':'}, {187, L'=', L'+'}, {188, L',', L'<'}, {189, L'-', L'_'}, {190, L'.', L'>'},
        {191, L'/', L'?'}, {192, L'`', L'~'}, {219, L'[', L'{'}, {220, L'\\', L'|'}, {221, L']', L'}'},
        {222, L'\'', L'"'},
    };
    // Linear search over the remaining punctuation; the keypad operators have the same character
    // in both columns.
    for (const Pair& p : table)
        if (p.key == key) return shift ? p.shifted : p.plain;
    return 0;
}

void engInput::AddListener(engInputListener* listener) {
    // Null and duplicate listeners are ignored, so each listener is told once per event.
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

// Removing a listener that is not registered does nothing.
void engInput::RemoveListener(engInputListener* listener) { std::erase(listeners, listener); }

// ---- engScreenSize ----

engScreenSize* engScreenSize::Instance() {
    if (!g_screenSize) g_screenSize = new engScreenSize();
    return g_screenSize;
}

engPoint engScreenSize::GetSize() {
    // Without an engine the flag stays set and the stored size, initially 0 x 0, is returned.
    if (dirty && g_engine) {
        dirty = false;
        g_engine->GetVideoMode(&width, &height, nullptr);
    }
    return {width, height};
}

// ---- engQuad ----

engQuad engQuad::Translated(float dx, float dy) const {
    // Texture and u,v are kept; only positions move.
    engQuad q = *this;
    for (engVertex& vertex : q.v) {
        vertex.x += dx;
        vertex.y += dy;
    }
    return q;
}

// ---- engMatrix3 ----

engMatrix3 engMatrix3::Scale(float sx, float sy) { return {sx, 0, 0, 0, sy, 0, 0, 0, 1}; }

engMatrix3 engMatrix3::Rotation(float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    // With TransformPoint's x' = c*x + s*y, an angle of pi/2 maps (1, 0) to (0, -1).
    return {c, s, 0, -s, c, 0, 0, 0, 1};
}

// Degrees times pi/180, so 90 gives about 1.5708 radians.
engMatrix3 engMatrix3::RotationDegrees(float degrees) { return Rotation(degrees * 0.017453292f); }

engMatrix3 engMatrix3::Translation(float tx, float ty) { return {1, 0, tx, 0, 1, ty, 0, 0, 1}; }

engMatrix3 engMatrix3::Transpose(const engMatrix3& o) {
    return {o.m[0], o.m[3], o.m[6], o.m[1], o.m[4], o.m[7], o.m[2], o.m[5], o.m[8]};
}

// Row-major product: r[row][col] sums a[row][k] * b[k][col], so a point transformed by a * b gets
// b first, then a.
engMatrix3 operator*(const engMatrix3& a, const engMatrix3& b) {
    engMatrix3 r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) sum += a.m[row * 3 + k] * b.m[k * 3 + col];
            r.m[row * 3 + col] = sum;
        }
    return r;
}

// Puts other after the existing transform for points passed through TransformPoint.
void engMatrix3::MultiplyLeft(const engMatrix3& other) { *this = other * *this; }

engPointF engMatrix3::TransformPoint(const engPointF& p) const {
    // The last row is not used, so the matrix acts as an affine transform.
    return {m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]};
}

// ---- drawing ----

void SetDrawColor(const TBaseColor<int>& color) { SetDrawColor(color.r, color.g, color.b, color.a); }

void SetDrawColor(int r, int g, int b, int a) {
    if (g_engine) g_engine->SetColor(r, g, b, a);
}

void DrawLine(const engPointF& a, const engPointF& b) {
    if (g_engine) g_engine->DrawLine(a.x, a.y, b.x, b.y);
}

void DrawLine(int x1, int y1, int x2, int y2) {
    if (g_engine)
        g_engine->DrawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                           static_cast<float>(y2));
}

void DrawQuad(const engQuad& quad) {
    if (!g_engine) return;
    float xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        xs[i] = quad.v[i].x;
        ys[i] = quad.v[i].y;
    }
    // A negative texture draws flat in the current colour, and the u,v values are never read.
    if (quad.texture < 0) {
        g_engine->DrawQuad(xs, ys);
        return;
    }
    float us[4], vs[4];
    for (int i = 0; i < 4; ++i) {
        us[i] = quad.v[i].u;
        vs[i] = quad.v[i].v;
    }
    g_engine->DrawTexturedQuad(xs, ys, quad.texture, us, vs);
}

int DrawQuads(const std::vector<engQuad>& quads) {
    for (const engQuad& q : quads) DrawQuad(q);
    // The count of quads submitted, not one the engine reports.
    return static_cast<int>(quads.size());
}

void DrawFullScreenQuad() {
    // Untextured, so the 0..1 u,v values go unused; it covers 1024 x 768 whatever the current
    // video size.
    DrawQuad(engQuad({0, 0, 0, 0}, {1024, 0, 1, 0}, {1024, 768, 1, 1}, {0, 768, 0, 1}));
}

void ClearScreen() {
    if (g_engine) g_engine->Clear();
}

void SetAdditiveBlend(int on) {
    if (g_engine) g_engine->SetAdditiveBlend(on != 0);
}

void ClipRect(int x, int y, int w, int h) {
    if (g_engine) g_engine->SetClipRect(x, y, w, h);
}

void ClipScreen() { ClipRect(0, 0, 1024, 768); }

// A zero-sized rectangle is what this passes for turning clipping off.
void ClipOff() { ClipRect(0, 0, 0, 0); }

void SetCursorImage(int texture) {
    // Any negative handle is passed as -1.
    if (g_engine) g_engine->SetCursor(texture < 0 ? -1 : texture, 0, 0);
}

void SetWindowed(int on) {
    if (!g_engine) return;
    int w = 0, h = 0;
    g_engine->GetVideoMode(&w, &h, nullptr);
    g_engine->SetVideoMode(w, h, on != 0);
}

bool IsWindowed() {
    if (!g_engine) return true;
    bool windowed = true;
    g_engine->GetVideoMode(nullptr, nullptr, &windowed);
    return windowed;
}

int GetFps() { return g_engine ? g_engine->GetInt(ENG_INT_FPS) : 0; }
