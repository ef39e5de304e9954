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

// The bubble's picture: its body's edge lies this far inside the picture's
// top and bottom (the rest is its shadow).
constexpr float kBodyTop = 4.0f;
constexpr float kBodyBottom = 6.0f;
// The tail's picture (note_tail, rent_tail): its open top overlaps the body's
// edge by kTailOverlap, its tip lies kTailTip below its top; it keeps
// kCornerRoom from the body's rounded corners.
constexpr engPointF kTailSize{32.0f, 27.0f};
constexpr float kTailTip = 24.0f;
constexpr float kTailOverlap = 3.0f;
constexpr float kCornerRoom = 12.0f;

// Sets the note over its stop: its anchor on the stop's base button, the
// bubble above with the tail down to the stop's building. Where the bubble is
// not read whole there, it stands below the stop with the tail up to it;
// where it is not read whole there either, above, moved into sight, the tail
// stretched to reach the stop.
void PlaceOver(engLayout* layout, Stop* stop, engPointF anchor) {
    if (!layout || !stop) return;
    const float x = static_cast<float>(stop->position.x + stop->anchor.x) - anchor.x + g_cameraShift.x;
    const float y = static_cast<float>(stop->position.y + stop->anchor.y) - anchor.y + g_cameraShift.y;
    const engPointF placed{x * g_cameraScale.x, y * g_cameraScale.y};
    engLayoutObject* pos = layout->FindObject("pos");
    engLayoutObject* bubble = layout->FindObject("bubble");
    engLayoutObject* tail = layout->FindObject("tail");
    if (!pos || !bubble || !tail) {
        layout->SetCenterXY(placed.x, placed.y);
        layout->Update(0.0f);
        return;
    }
    const engPointF k = layout->GetScale();
    const engPointF at = pos->GetCenter(), c = bubble->GetCenter(), size = bubble->GetSize();
    const float w = float(engScreenSize::Instance()->GetSize().x);
    // The bubble's box with its middle at x and its top at y, kept inside the window.
    const auto bubbleAt = [&](float x, float y) {
        Box box{x - size.x * k.x / 2.0f, y, x + size.x * k.x / 2.0f, y + size.y * k.y};
        const float dx = box.l < 0.0f ? -box.l : (box.r > w ? w - box.r : 0.0f);
        return Box{box.l + dx, box.t, box.r + dx, box.b};
    };
    const Box laidOut = bubbleAt(placed.x + (at.x + c.x) * k.x, placed.y + (at.y + c.y - size.y / 2.0f) * k.y);
    // Where the tail touches the stop from above (as laid out) and from below.
    const float tailReach = kTailTip - kTailOverlap;
    const engPointF top{placed.x + (at.x + c.x) * k.x, laidOut.b + (tailReach - kBodyBottom) * k.y};
    const engRect& hit = stop->hitRect;
    const engPointF bottom{top.x, (hit.y + hit.h * 0.8f + g_cameraShift.y) * g_cameraScale.y};
    const auto readWhole = [](const Box& box) {
        const engPointF move = IntoSight(box);
        return move.x == 0.0f && move.y == 0.0f;
    };
    Box box = laidOut;
    if (!readWhole(laidOut)) {
        const Box below = bubbleAt(top.x, bottom.y + (tailReach - kBodyTop) * k.y);
        if (readWhole(below)) {
            box = below;
        } else {
            const engPointF move = IntoSight(laidOut);
            box = {laidOut.l + move.x, laidOut.t + move.y, laidOut.r + move.x, laidOut.b + move.y};
        }
    }
    const float cx = (box.l + box.r) / 2.0f - (at.x + c.x) * k.x;
    const float cy = box.t - (at.y + c.y - size.y / 2.0f) * k.y;
    layout->SetCenterXY(cx, cy);

    // The tail from the bubble's edge facing the stop to the stop; none
    // when the bubble lies over the stop itself, and none when the stop lies
    // beyond the window's edge or under the top bar: the tail would end on
    // another house or on the bar.
    const float edgeDown = box.b - (kBodyBottom + kTailOverlap) * k.y;
    const float edgeUp = box.t + (kBodyTop + kTailOverlap) * k.y;
    const bool down = top.y > edgeDown;
    const bool up = !down && bottom.y < edgeUp;
    const float tip = down ? top.y : bottom.y;
    const float h = float(engScreenSize::Instance()->GetSize().y);
    const bool inSight = top.x >= 0.0f && top.x <= w && tip >= VisibleMapTop() && tip <= h;
    tail->SetVisible((down || up) && inSight);
    if ((down || up) && inSight) {
        const float edge = down ? edgeDown : edgeUp;
        const float picture = std::abs(tip - edge) * kTailSize.y / kTailTip;
        const float room = std::max(0.0f, (size.x / 2.0f - kCornerRoom - kTailSize.x / 2.0f) * k.x);
        const float middle = (box.l + box.r) / 2.0f;
        const float tx = std::clamp(top.x, middle - room, middle + room);
        const float ty = down ? edge + picture / 2.0f : edge - picture / 2.0f;
        tail->SetSizeXY(kTailSize.x, picture / k.y);
        tail->SetAngle(down ? 0.0f : 180.0f);
        tail->SetCenterXY((tx - cx) / k.x - at.x, (ty - cy) / k.y - at.y);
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
