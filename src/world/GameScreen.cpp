/*
 * Keeps the camera's centre, zoom and shift in step: the shift is half the visible size minus the
 * centre, and the visible size is the screen size divided by the scale. CenterOn and ApplyScale
 * are the paths that change them. Each may clamp to the map, then publishes to the globals the map
 * drawing reads, then tells the listener. FlyTo, Follow and KeepInView only arm a timed flight or
 * zoom. Update then advances it through those two paths, and also runs edge scrolling and the
 * nudge toward a followed piece.
 */
#include "world/GameScreen.h"

#include <algorithm>
#include <cmath>

#include "app/Engine.h"
#include "app/GameApp.h"
#include "app/Input.h"
#include "board/Counter.h"
#include "board/GameObject.h"
#include "board/GlobalData.h"
#include "layout/ImageManager.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kEdgeSpeed = 350.0f;

bool Finite(const engPointF& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

void GameScreen::Setup() {
    // Without an app the screen is taken as 1024x768.
    engPoint size{1024, 768};
    if (g_app) size = g_app->GetScreenSize();
    screenSize = {static_cast<float>(size.x), static_cast<float>(size.y)};
    visibleSize = screenSize;
    centre = {screenSize.x / 2, screenSize.y / 2};
    // At scale 1 the visible size equals the screen, so a centre in the middle goes with a shift
    // of 0.
    scale = previousScale = {1, 1};
    shift = {0, 0};
    if (g_app && g_app->GetImageManager())
        waypointImage = g_app->GetImageManager()->LoadImage(L"gfx\\EditorDialogs\\waypoint", nullptr);
    // Publishing here makes the globals match the camera before anything is drawn.
    Publish();
}

engPointF GameScreen::ToScreen(float x, float y) const {
    return {(x + shift.x) * scale.x, (y + shift.y) * scale.y};
}

void GameScreen::Publish() {
    g_cameraShift = shift;
    g_cameraScale = scale;
}

void GameScreen::StopAnimation() {
    flying = zooming = eased = false;
}

void GameScreen::CenterOn(float x, float y) {
    const engPointF newCentre{x, y};
    // The shift puts map point x in the middle of the visible area: with a visible width of 1024
    // and x = 800, shift.x = -288 and (800 - 288) x 1 = 512, the screen's middle.
    const engPointF newShift{visibleSize.x / 2 - x, visibleSize.y / 2 - y};
    // A degenerate input (a zero-length vector, a map of size 0) keeps the view.
    if (!Finite(newCentre) || !Finite(newShift)) return;
    centre = newCentre;
    shift = newShift;
    // Clamping may move the centre and the shift again, so the listener only ever sees the clamped
    // shift.
    if (clamp) ClampToBounds();
    Publish();
    if (listener) listener->OnShiftChanged(shift);
}

void GameScreen::MoveBy(float dx, float dy) { CenterOn(centre.x + dx, centre.y + dy); }

void GameScreen::SetShift(float x, float y) {
    // This inverts the shift formula: a wanted shift s gives the centre visible/2 - s.
    CenterOn(visibleSize.x / 2 - x, visibleSize.y / 2 - y);
}

engPointF GameScreen::GetMinScale() const {
    // Fits the map height, less the bottom border and a 4-unit margin, to the screen height.
    // Screen 768, map 1600 and border 60 give 768 / 1536 = 0.5 on both axes.
    const float m = screenSize.y / (mapSize.y - (bottomBorder + 4));
    return {m, m};
}

void GameScreen::ApplyScale(float sx, float sy) {
    const float m = GetMinScale().x;
    // If either axis is under the minimum, both snap to it, so the zoom stays uniform at the
    // floor: with a minimum of 0.5, a request of (0.4, 0.6) becomes (0.5, 0.5).
    engPointF next = (sx >= m && sy >= m) ? engPointF{sx, sy} : engPointF{m, m};
    // A map without size gives no usable minimum; keep the zoom then.
    if (!Finite(next) || next.x <= 0 || next.y <= 0) return;
    previousScale = scale;
    scale = next;
    visibleSize = {screenSize.x / scale.x, screenSize.y / scale.y};
    // The centre is held fixed while zooming; only the shift is recomputed for the new visible
    // size.
    shift = {visibleSize.x / 2 - centre.x, visibleSize.y / 2 - centre.y};
    if (clamp) ClampToBounds();
    Publish();
    if (listener) {
        listener->OnScaleChanged(scale);
        listener->OnShiftChanged(shift);
    }
}

void GameScreen::ClampToBounds() {
    const float left = centre.x - visibleSize.x / 2;
    const float right = centre.x + visibleSize.x / 2;
    const float top = centre.y - visibleSize.y / 2;
    const float bottom = centre.y + visibleSize.y / 2;
    // The lower limit scales the bottom border by the current zoom.
    const float lower = mapSize.y - bottomBorder * scale.y;
    // Centre and shift move by opposite amounts, so visible/2 - centre still equals the shift.
    auto moveView = [this](float dx, float dy) {
        centre.x += dx;
        centre.y += dy;
        shift.x -= dx;
        shift.y -= dy;
    };
    // Left and top keep a 4-unit margin. Right and bottom are checked after them, so when the view
    // is wider than the map, the right-hand correction wins.
    if (left < 4) moveView(4 - left, 0);
    if (top < 4) moveView(0, 4 - top);
    if (right > mapSize.x) moveView(-(right - mapSize.x), 0);
    if (bottom > lower) moveView(0, -(bottom - lower));
}

void GameScreen::Update(float dt) {
    if (flying || zooming) {
        clock += dt;
        // An animTime of 0 or less jumps straight to the end.
        float e = animTime > 0 ? clock / animTime : 1.0f;
        if (e > 1) e = 1;
        // Ease-in: it starts slowly and still reaches 1 when e is 1. For example, e = 0.5 gives
        // about 0.29.
        if (eased) e = 1 - std::cos(e * kHalfPi);
        // The zoom is applied before the centre, so CenterOn works with the new visible size.
        if (zooming)
            ApplyScale(zoomStart.x + e * (zoomTarget.x - zoomStart.x), zoomStart.y + e * (zoomTarget.y - zoomStart.y));
        if (flying)
            CenterOn(flightStart.x + e * (flightTarget.x - flightStart.x),
                     flightStart.y + e * (flightTarget.y - flightStart.y));
        // The final step used e = 1, so the view lands exactly on its targets before the flags
        // clear.
        if (clock >= animTime) {
            StopAnimation();
            if (listener) listener->HideGameHints();
        }
    }

    GlobalData* gd = GlobalData::Instance();
    const bool triggerClear = gd->triggers.empty() || gd->triggers[0] == 0;
    bool windowed = true;
    if (g_engine) g_engine->GetVideoMode(nullptr, nullptr, &windowed);
    // Edge scrolling needs the first trigger to be clear or absent and a full-screen mode. With no
    // engine, windowed stays true, so it never scrolls.
    if (triggerClear && g_engine && !windowed) {
        const engInput* input = engInput::Instance();
        const int mx = input->mouseX;
        const int my = input->mouseY;
        // Scrolling drops any follow and flight so that neither pulls the view back.
        auto scroll = [this](float dx, float dy) {
            followTarget = nullptr;
            StopAnimation();
            MoveBy(dx, dy);
        };
        // The pointer must be within 10 pixels of an edge. The speed is 350 map units a second, so
        // dt = 0.02 moves 7 units.
        if (mx < 10) scroll(-kEdgeSpeed * dt, 0);
        if (mx > 1014) scroll(kEdgeSpeed * dt, 0);
        // Vertical steps are cut to whole units: dt = 0.01 gives 3.5, which becomes 3.
        if (my < 10) scroll(0, std::trunc(-kEdgeSpeed * dt));
        if (my > 758) scroll(0, std::trunc(kEdgeSpeed * dt));
    }

    if (followTarget) {
        const engPointF p = followTarget->pos;
        const engPointF s = ToScreen(p.x, p.y);
        float dx = 0, dy = 0;
        // The view moves only once the piece leaves the focus rectangle (150 to 854 by 230 to 638
        // on screen). The step is how far past that edge it is, limited to 800 units a second
        // while it is on screen and 1000 when it is off.
        if (!IsInView(p.x, p.y)) {
            const float v = (IsOnScreen(p.x, p.y) ? 800.0f : 1000.0f) * dt;
            if (s.x < 150) dx = s.x - 150;
            if (s.y < 230) dy = s.y - 230;
            if (s.x > 854) dx = s.x - 854;
            if (s.y > 638) dy = s.y - 638;
            // For example, dt = 0.02 on screen gives v = 16. A piece at s.x = 900 has dx = 46,
            // which is cut to 16.
            if (std::fabs(dx) > v) dx = dx < 0 ? -v : v;
            if (std::fabs(dy) > v) dy = dy < 0 ? -v : v;
        }
        // This runs every frame while following, even for a zero move, so the globals are
        // republished and the listener is told each time.
        CenterOn(centre.x + dx, centre.y + dy);
    }
}

void GameScreen::FlyTo(std::optional<engPointF> target, std::optional<engPointF> zoom, float time, bool ease) {
    followTarget = nullptr;
    bool started = false;
    // A target equal to the current centre or scale starts nothing. The flight and the zoom share
    // one clock, time and easing.
    if (target && (target->x != centre.x || target->y != centre.y)) {
        flying = true;
        flightStart = centre;
        flightTarget = *target;
        started = true;
    }
    if (zoom && (zoom->x != scale.x || zoom->y != scale.y)) {
        zooming = true;
        zoomStart = scale;
        zoomTarget = *zoom;
        started = true;
    }
    if (started) {
        clock = 0;
        eased = ease;
        animTime = time;
    }
}

void GameScreen::OnKey(int key, bool down) {
    if (down) {
        switch (key) {
            // Each press moves the view 30 map units. Any key event, up or down, hides the hints.
            case 37: CenterOn(centre.x - 30, centre.y); break;
            case 39: CenterOn(centre.x + 30, centre.y); break;
            case 38: CenterOn(centre.x, centre.y - 30); break;
            case 40: CenterOn(centre.x, centre.y + 30); break;
            default: break;
        }
    }
    if (listener) listener->HideGameHints();
}

bool GameScreen::IsInView(float x, float y) const {
    const engPointF p = ToScreen(x, y);
    // focus holds x, y, width and height in screen pixels.
    return p.x >= focus[0] && p.x <= focus[0] + focus[2] && p.y >= focus[1] && p.y <= focus[1] + focus[3];
}

bool GameScreen::IsOnScreen(float x, float y) const {
    const engPointF p = ToScreen(x, y);
    return p.x >= 0 && p.x <= 1012 && p.y >= 0 && p.y <= 768;
}

void GameScreen::Follow(Counter* piece) {
    if (!piece) return;
    // A piece already in focus is not flown to; the listener is asked to keep it clear instead.
    if (IsInView(piece->pos.x, piece->pos.y)) {
        if (listener) listener->KeepCounterClear(piece);
        return;
    }
    followTarget = nullptr;
    FlyTo(piece->pos, std::nullopt, 1.0f, true);
}

void GameScreen::KeepInView(engPointF a, engPointF b) {
    if (IsInView(a.x, a.y) && IsInView(b.x, b.y)) return;
    const engPointF d{b.x - a.x, b.y - a.y};
    const engPointF mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    float zx = 1, zy = 1;
    // An axis is zoomed only when the span at the current scale is wider than the screen. It is
    // then fitted with 600 extra units: screen 1024, d.x 1000 and scale 1.2 give 1200 > 1024, so
    // zx = 1024 / 1600 = 0.64.
    if (screenSize.x < std::fabs(d.x) * scale.x) zx = screenSize.x / (std::fabs(d.x) + 600);
    if (screenSize.y < std::fabs(d.y) * scale.y) zy = screenSize.y / (std::fabs(d.y) + 600);
    // When both factors are equal (typically both 1), only a flight to the midpoint is started.
    if (zx == zy) {
        followTarget = nullptr;
        FlyTo(mid, std::nullopt, 0.4f, false);
        return;
    }
    float z = std::min(zx, zy);
    // The target is the smaller of the fit and the minimum scale. ApplyScale lifts any value under
    // the minimum back to it while the zoom runs.
    z = std::min(z, GetMinScale().x);
    FlyTo(mid, engPointF{z, z}, 0.4f, false);
}

void GameScreen::BeginClip() {
    if (!g_engine) return;
    g_engine->SetColor(255, 255, 255, 255);
    // The clip is a fixed 1024x768 rectangle, drawn in opaque white.
    g_engine->SetClipRect(0, 0, 1024, 768);
}

void GameScreen::EndClip() {
    // A zero rectangle ends the clip.
    if (g_engine) g_engine->SetClipRect(0, 0, 0, 0);
}
