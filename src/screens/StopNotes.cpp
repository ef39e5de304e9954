#include "screens/StopNotes.h"

#include <algorithm>
#include <array>
#include <vector>

#include "app/Input.h"
#include "app/StringUtil.h"
#include "board/Counter.h"
#include "board/Stop.h"
#include "layout/Layout.h"
#include "screens/NoteStartTurn.h"
#include "screens/ScreenTools.h"
#include "screens/Tutorial.h"
#include "world/CameraView.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

namespace {

constexpr float kGrowTime = 0.6f;

// Loads a note's layout and reads the anchor "pos" (left as it was when missing).
engLayout* LoadNote(engLayout* layout, const char* name, engPointF& anchor) {
    if (!layout) layout = new engLayout();
    layout->Load(name);
    layout->Acquire();
    layout->UpdateWorldMatrix();
    layout->Update(0.0f);
    if (engLayoutObject* pos = layout->FindObject("pos")) anchor = pos->GetOBB().GetCenter();
    return layout;
}

// What is drawn over the map's top besides the bar, as screen boxes (x, y, w,
// h), lowest last: the turn's banner and the tutorial's skip button, while up.
std::vector<std::array<float, 4>> Covers() {
    std::vector<std::array<float, 4>> out;
    std::array<float, 4> box{};
    if (auto* banner = dynamic_cast<NoteStartTurn*>(ScreenManager::Instance()->Find(ScreenName::kNoteStartTurn)))
        if (banner->GetCover(box.data())) out.push_back(box);
    if (Tutorial* tutorial = Tutorial::Existing())
        if (tutorial->GetSkipButtonBox(box.data())) out.push_back(box);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a[1] + a[3] < b[1] + b[3]; });
    return out;
}

// A box on the screen.
struct Box {
    float l, t, r, b;
};

bool Overlap(const Box& a, const std::array<float, 4>& c) {
    return a.l < c[0] + c[2] && c[0] < a.r && a.t < c[1] + c[3] && c[1] < a.b;
}

// How far the bubble must move to be read whole: inside the window, between
// the display's top bar and its lowest panels, and clear of what is drawn
// over the map.
engPointF IntoSight(const Box& box) {
    const float w = float(engScreenSize::Instance()->GetSize().x);
    engPointF move{0.0f, 0.0f};
    if (box.l < 0.0f) move.x = -box.l;
    else if (box.r > w) move.x = w - box.r;
    const float mapTop = VisibleMapTop(), mapBottom = VisibleMapBottom();
    if (box.t < mapTop) move.y = mapTop - box.t;
    else if (box.b > mapBottom) move.y = mapBottom - box.b;
    // Below every cover it would lie under; lowest last, so one pass does.
    for (const auto& cover : Covers()) {
        const Box moved{box.l + move.x, box.t + move.y, box.r + move.x, box.b + move.y};
        if (Overlap(moved, cover)) move.y = cover[1] + cover[3] - box.t;
    }
    return move;
}

engPointF ToScreen(float mapX, float mapY) {
    return {(mapX + g_cameraShift.x) * g_cameraScale.x, (mapY + g_cameraShift.y) * g_cameraScale.y};
}

// The tail reaches the stop: over it the tip touches its building, under it
// the bottom of its click area.
engPointF TopOfStop(const Stop* stop) {
    const engRect& r = stop->baseRect.w > 0 ? stop->baseRect : stop->hitRect;
    return ToScreen(r.x + r.w / 2.0f, r.y + r.h * 0.2f);
}
engPointF BottomOfStop(const Stop* stop) {
    const engRect& r = stop->hitRect;
    return ToScreen(r.x + r.w / 2.0f, r.y + r.h * 0.8f);
}

// The tail's picture overlaps the bubble's edge by this much (unscaled), and
// keeps this far from its rounded corners.
constexpr float kTailOverlap = 3.0f;
constexpr float kCornerRoom = 12.0f;
// The tail's picture as drawn (note_tail, rent_tail), tip at the bottom.
constexpr engPointF kTailSize{32.0f, 27.0f};

// Sets the note over its stop: the bubble above the stop with the tail down
// to it; where the bubble would not be read whole there, below the stop with
// the tail up; where neither is, above and moved into sight, the tail
// stretched to reach the stop.
void PlaceOver(engLayout* layout, Stop* stop, engPointF anchor) {
    if (!layout || !stop) return;
    engLayoutObject* pos = layout->FindObject("pos");
    engLayoutObject* bubble = layout->FindObject("bubble");
    engLayoutObject* tail = layout->FindObject("tail");
    if (!pos || !bubble || !tail) {
        const engPointF at = stop->GetAnchorPoint();
        layout->SetCenterXY((at.x - anchor.x + g_cameraShift.x) * g_cameraScale.x,
                            (at.y - anchor.y + g_cameraShift.y) * g_cameraScale.y);
        layout->Update(0.0f);
        return;
    }
    const engPointF k = layout->GetScale();
    const engPointF at = pos->GetCenter(), c = bubble->GetCenter(), size = bubble->GetSize();
    const engPointF tailSize = kTailSize;
    const float reach = (tailSize.y - kTailOverlap) * k.y;  // from the bubble's edge to the tip
    const float halfW = size.x * k.x / 2.0f, h = size.y * k.y;
    const engPointF top = TopOfStop(stop), bottom = BottomOfStop(stop);
    // The bubble's box centred over x, its top at y, kept inside the window.
    const auto bubbleAt = [&](float x, float y) {
        Box box{x - halfW, y, x + halfW, y + h};
        const float w = float(engScreenSize::Instance()->GetSize().x);
        const float dx = box.l < 0.0f ? -box.l : (box.r > w ? w - box.r : 0.0f);
        box.l += dx;
        box.r += dx;
        return box;
    };
    const Box above = bubbleAt(top.x, top.y - reach - h);
    const Box below = bubbleAt(bottom.x, bottom.y + reach);
    const auto readWhole = [](const Box& box) {
        const engPointF move = IntoSight(box);
        return move.x == 0.0f && move.y == 0.0f;
    };
    Box box = above;
    if (!readWhole(above)) {
        if (readWhole(below)) {
            box = below;
        } else {
            const engPointF move = IntoSight(above);
            box = {above.l + move.x, above.t + move.y, above.r + move.x, above.b + move.y};
        }
    }

    // The layout's centre that puts the bubble on the box.
    const float cx = (box.l + box.r) / 2.0f - (at.x + c.x) * k.x;
    const float cy = box.t - (at.y + c.y - size.y / 2.0f) * k.y;
    layout->SetCenterXY(cx, cy);

    // The tail from the bubble's edge facing the stop to the stop; none
    // when the bubble lies over the stop itself.
    const bool down = top.y >= box.b + kTailOverlap * k.y;
    const bool up = !down && bottom.y <= box.t - kTailOverlap * k.y;
    tail->SetVisible(down || up);
    if (down || up) {
        const float edge = down ? box.b - kTailOverlap * k.y : box.t + kTailOverlap * k.y;
        const engPointF tip = down ? top : bottom;
        const float room = halfW - (kCornerRoom + tailSize.x / 2.0f) * k.x;
        const float middle = (box.l + box.r) / 2.0f;
        const float x = std::clamp(tip.x, middle - std::max(room, 0.0f), middle + std::max(room, 0.0f));
        const float length = std::abs(tip.y - edge);
        tail->SetSizeXY(tailSize.x, length / k.y);
        tail->SetAngle(down ? 0.0f : 180.0f);
        tail->SetCenterXY((x - cx) / k.x - at.x, ((edge + tip.y) / 2.0f - cy) / k.y - at.y);
    }
    layout->Update(0.0f);
}

void SetFace(engLayout* layout, const char* faceVar, const char* colorVar, Counter* counter) {
    if (!layout || !counter) return;
    layout->ThrowRequest(REQUEST_VALUE, faceVar, engVariant(counter->GetFaceName()));
    layout->ThrowRequest(REQUEST_COLOR, colorVar, engVariant(counter->GetColor()));
}

Counter* CurrentPlayer() { return g_world ? g_world->CurrentPlayer() : nullptr; }

}  // namespace

// ---------------------------------------------------------------------------
// NoteBuyStop

NoteBuyStop::NoteBuyStop() { name = ScreenName::kNoteBuyStop; }

void NoteBuyStop::Init() {
    layout = LoadNote(layout, LayoutName(), anchor);
    mousePassThrough = true;
    if (RegistersScreen()) {
        ScreenManager::Instance()->Register(name, this);
        stop = nullptr;
    }
}

void NoteBuyStop::Draw() {
    if (!layout) return;
    // The banner or the skip button may have come or gone since it was placed.
    PlaceOverStop();
    layout->Draw();
}

void NoteBuyStop::SetText(const std::wstring& text) {
    if (layout) layout->ThrowRequest(REQUEST_VALUE, "text", engVariant(text));
}

void NoteBuyStop::PlaceOverStop() { PlaceOver(layout, stop, anchor); }

void NoteBuyStop::StartGrow(engLayoutObject* target) {
    layout->ClearAnimations();
    screens::AnimateValue(layout, target, engLayoutAnimation::kScale, 0.0f, 1.0f, kGrowTime, "SineIn");
}

void NoteBuyStop::Show(Stop* at) {
    screens::Trace("Show BUY STOP DIALOG");
    stop = at;
    if (!layout) return;
    Counter* face = stop && stop->GetOwner() ? stop->GetOwner() : CurrentPlayer();
    SetFace(layout, "face", "color", face);
    StartGrow(layout->FindObject("pos"));
    PlaceOverStop();
    hiding = false;
    ScreenManager::Instance()->ShowAbove(ScreenName::kGameWorld, name, 1, 1, 1, 1, 1);
}

void NoteBuyStop::Hide() {
    if (hiding || !layout) return;
    hiding = true;
    layout->AddLibraryAnimation("hide_dialog", false, layout->FindObject("pos"));
}

void NoteBuyStop::OnEvent(LayoutRequest* event) {
    if (hiding && LayoutRequest::IsAnimEnd(*event)) ScreenManager::Instance()->Hide(name);
}

NoteStartStop::NoteStartStop() { name = ScreenName::kNoteStartStop; }

// ---------------------------------------------------------------------------
// NoteSellStop

NoteSellStop::NoteSellStop() : NoteSellStop("note_sell_stop") {}

NoteSellStop::NoteSellStop(const std::string& layoutName) : layoutName(layoutName) { name.clear(); }

void NoteSellStop::Show(Stop* /*unused*/) {
    Counter* player = CurrentPlayer();
    stop = player ? player->CurrentStop() : nullptr;
    if (!layout) return;
    SetFace(layout, "face", "color", player);
    StartGrow(nullptr);
    timer = 0.0f;
    closed = false;
    hiding = false;
}

void NoteSellStop::OnUpdate(float dt) {
    if (timer < kStayTime)
        timer += dt;
    else
        Hide();
}

void NoteSellStop::Draw() {
    if (!layout) return;
    layout->SetScaleXY(g_cameraScale.x, g_cameraScale.y);
    PlaceOverStop();
    layout->Update(0.0f);
    layout->Draw();
}

void NoteSellStop::OnEvent(LayoutRequest* event) {
    if (hiding && LayoutRequest::IsAnimEnd(*event)) closed = true;
}

// ---------------------------------------------------------------------------
// NoteRent

NoteRent::NoteRent() { name = ScreenName::kNoteRent; }

void NoteRent::Init() {
    layout = LoadNote(layout, "note_rent", anchor);
    mousePassThrough = true;
    ScreenManager::Instance()->Register(name, this);
    stop = nullptr;
}

void NoteRent::Draw() {
    if (!layout) return;
    PlaceOverStop();
    layout->Draw();
}

void NoteRent::PlaceOverStop() { PlaceOver(layout, stop, anchor); }

void NoteRent::ShowRent(Counter* payer, Stop* at) {
    screens::Trace("Show RENT DIALOG");
    stop = at;
    if (!layout) return;
    if (stop) layout->ThrowRequest(REQUEST_VALUE, "rent", engVariant(FormatMoney(stop->GetRent())));
    SetFace(layout, "face1", "color1", payer);
    SetFace(layout, "face2", "color2", stop ? stop->GetOwner() : nullptr);
    layout->ClearAnimations();
    screens::AnimateValue(layout, layout->FindObject("pos"), engLayoutAnimation::kScale, 0.0f, 1.0f, kGrowTime,
                          "SineIn");
    PlaceOverStop();
    hiding = false;
    ScreenManager::Instance()->ShowAbove(ScreenName::kGameWorld, name, 1, 1, 1, 1, 1);
    shown = true;
}

void NoteRent::Hide() {
    if (hiding || !layout) return;
    hiding = true;
    layout->AddLibraryAnimation("hide_dialog", false, layout->FindObject("pos"));
}

void NoteRent::StartTimedHide(float seconds) {
    timer = 0.0f;
    timedHide = true;
    timeLimit = seconds;
}

void NoteRent::OnUpdate(float dt) {
    if (!timedHide || !shown) return;
    timer += dt;
    if (timer >= timeLimit) {
        timedHide = false;
        Hide();
    }
}

void NoteRent::OnEvent(LayoutRequest* event) {
    if (!LayoutRequest::IsAnimEnd(*event)) return;
    if (hiding) {
        ScreenManager::Instance()->Hide(name);
        shown = false;
    } else {
        shown = true;
    }
}
